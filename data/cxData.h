#pragma once
// The plain data controller without a dataset: its records live in its own
// storage; each item is the object given to AddItemField.
#include "data/cxCustomDataController.h"

class TcxDataController : public TcxCustomDataController {
  KORVANE_CLASS(TcxDataController, TcxCustomDataController)

  // Active at once: its records are its own, there is no source to wait for.
  explicit TcxDataController(TComponent* AOwner);
  // The item object of the data field at AIndex.
  TObject* GetItem(Integer AIndex) const override;
};
