/*
 * Ties actions to the links of their clients. A link joins the action's client list through
 * SetAction and leaves it when it changes action or is destroyed; the action's destructor empties
 * the list by clearing each link's action. When a link runs the action, the running component is
 * recorded with a free notification, so ActionComponent falls back to nullptr when that component
 * dies. Change tells OnChange, then each link still registered.
 */
#include "platform/rtl/basicaction.h"

#include <algorithm>

// ---- TBasicActionLink ---------------------------------------------------------------------

TBasicActionLink::TBasicActionLink(TObject*) {}

TBasicActionLink::~TBasicActionLink() {
  if (FAction) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (FAction) FAction->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!FAction) return false;
  FAction->SetActionComponent(AComponent);
  // The handler may free the component that executed it.
  return FAction->Execute();
}

void TBasicActionLink::Change() {
  if (OnChange) OnChange(FAction);
}

// ---- TBasicAction -------------------------------------------------------------------------

TBasicAction::~TBasicAction() {
  // Each link leaves the list through SetAction.
  while (!FClients.empty()) FClients.back()->SetAction(nullptr);
  // Drops the free notification on the last executing component, so it no longer points back at
  // this action.
  SetActionComponent(nullptr);
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::HandlesTarget(TObject*) { return false; }
void TBasicAction::ExecuteTarget(TObject*) {}
void TBasicAction::UpdateTarget(TObject*) {}

// The free notification moves from the old component to the new one, so Notification can clear
// FActionComponent when the component is destroyed.
void TBasicAction::SetActionComponent(TComponent* Value) {
  if (Value == FActionComponent) return;
  if (FActionComponent) FActionComponent->RemoveFreeNotification(this);
  FActionComponent = Value;
  if (FActionComponent) FActionComponent->FreeNotification(this);
}

void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  // nullptr and links already listed are ignored, so each link appears at most once and hears each
  // Change once.
  if (Value && std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) { std::erase(FClients, Value); }

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

void TBasicAction::Change() {
  if (OnChange) OnChange(this);
  // A client's handler may unlink clients (or link new ones): tell only
  // those still linked.
  const std::vector<TBasicActionLink*> clients = FClients;
  for (TBasicActionLink* link : clients)
    if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) link->Change();
}
