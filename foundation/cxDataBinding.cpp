/*
 * Supplies the base binding's defaults. The three notify methods pass their two integers to the
 * matching handler only when one is assigned. Every other operation answers permissively or does
 * nothing, so a control holding an unbound binding edits freely and shows a Null value.
 */
#include "foundation/cxDataBinding.h"

// ---- TcxCustomDataBinding ---------------------------------------------------------

TcxCustomDataBinding::TcxCustomDataBinding(TComponent* AOwner, TObject* AData)
    : FOwner(AOwner), FData(AData) {}

// With no handler assigned the call is dropped; the list box clears all three handlers in its
// destructor, so calls made after that reach nothing.
void TcxCustomDataBinding::ValueToControl(Integer AParam1, Integer AParam2) {
  if (OnValueToControl) OnValueToControl(AParam1, AParam2);
}

void TcxCustomDataBinding::DataChanged(Integer AParam1, Integer AParam2) {
  if (OnDataChanged) OnDataChanged(AParam1, AParam2);
}

void TcxCustomDataBinding::ControlToValue(Integer AParam1, Integer AParam2) {
  if (OnControlToValue) OnControlToValue(AParam1, AParam2);
}

bool TcxCustomDataBinding::ExecuteAction(TObject*) { return false; }
bool TcxCustomDataBinding::UpdateAction(TObject*) { return false; }
bool TcxCustomDataBinding::CanModify() { return true; }
Variant TcxCustomDataBinding::GetDisplayValue(bool) { return Null(); }
bool TcxCustomDataBinding::CanGiveValue() { return true; }
void TcxCustomDataBinding::Reset() {}
bool TcxCustomDataBinding::CanEdit() { return true; }
void TcxCustomDataBinding::StoreValue(const Variant&) {}
void TcxCustomDataBinding::UpdateData() {}
