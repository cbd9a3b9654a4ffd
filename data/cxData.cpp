/*
 * Creates the controller already active and returns a data field's item object.
 */
#include "data/cxData.h"

TcxDataController::TcxDataController(TComponent* AOwner) : TcxCustomDataController(AOwner) { SetActive(true); }

TObject* TcxDataController::GetItem(Integer AIndex) const { return GetItemField(AIndex)->Item(); }
