/*
 * Links actions to the controls that show them, and lets an action tell each link a new property
 * value before storing it. A control link passes caption, enabled, hint and visible on to its
 * control only while the control still shows the action's current value, so a value set on the
 * control by hand survives. After the links have been told, the action stores the value and calls
 * Change. An action watches its action list, and a list watches its image list, through free
 * notifications, so a freed partner leaves a null pointer behind.
 */
#include "platform/gui/actions.h"

#include "platform/gui/imagelist.h"

#include <algorithm>

// ---- TActionLink --------------------------------------------------------------------------

TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

// ---- TControlActionLink -------------------------------------------------------------------

TControlActionLink::TControlActionLink(TObject* AClient)
    : TActionLink(AClient), FClient(dynamic_cast<TControl*>(AClient)) {}

bool TControlActionLink::IsCaptionLinked() const {
  // This runs before ChangeProperty stores the new value, so it compares the control with the
  // action's old caption. A control whose caption was changed by hand no longer matches and keeps
  // its own caption. FClient is null when the client is not a TControl.
  return TActionLink::IsCaptionLinked() && FClient && FClient->Caption() == CustomAction()->Caption();
}

bool TControlActionLink::IsEnabledLinked() const {
  return TActionLink::IsEnabledLinked() && FClient && FClient->Enabled() == CustomAction()->Enabled();
}

bool TControlActionLink::IsHintLinked() const {
  return TActionLink::IsHintLinked() && FClient && FClient->Hint() == CustomAction()->Hint();
}

bool TControlActionLink::IsVisibleLinked() const {
  return TActionLink::IsVisibleLinked() && FClient && FClient->Visible() == CustomAction()->Visible();
}

bool TControlActionLink::IsOnExecuteLinked() const {
  // The link counts as linked when the control's OnClick is the same handler as the action's
  // OnExecute.
  return Action() && FClient && FClient->OnClick == Action()->OnExecute;
}

void TControlActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TControlActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

// ---- TCustomAction ------------------------------------------------------------------------

template <class T, class S>
void TCustomAction::ChangeProperty(T& AField, const T& Value, S ASetter) {
  // When the value is unchanged, no link is told and Change is not called.
  if (AField == Value) return;
  // A copy of the client list is walked because a setter may change the live list. The find on the
  // next line skips any link that has left it meanwhile.
  const std::vector<TBasicActionLink*> clients = Clients();
  for (TBasicActionLink* client : clients) {
    if (std::find(Clients().begin(), Clients().end(), client) == Clients().end()) continue;
    // Only clients that are TActionLinks hear the value; other TBasicActionLink clients are passed
    // over.
    if (auto* link = dynamic_cast<TActionLink*>(client)) (link->*ASetter)(Value);
  }
  // The field is stored only after every link has run, so their Is*Linked checks compared against
  // the old value. Change comes last, so the linked controls read the stored value.
  AField = Value;
  Change();
}

void TCustomAction::SetCaption(const String& Value) { ChangeProperty(FCaption, Value, &TActionLink::SetCaption); }
void TCustomAction::SetChecked(bool Value) { ChangeProperty(FChecked, Value, &TActionLink::SetChecked); }
void TCustomAction::SetEnabled(bool Value) { ChangeProperty(FEnabled, Value, &TActionLink::SetEnabled); }
void TCustomAction::SetHint(const String& Value) { ChangeProperty(FHint, Value, &TActionLink::SetHint); }
void TCustomAction::SetVisible(bool Value) { ChangeProperty(FVisible, Value, &TActionLink::SetVisible); }

void TCustomAction::SetActionList(TCustomActionList* Value) {
  if (Value == FActionList) return;
  // The free notification moves from the old list to the new one, so Notification can clear
  // FActionList if the list is freed.
  if (FActionList) FActionList->RemoveFreeNotification(this);
  FActionList = Value;
  if (FActionList) FActionList->FreeNotification(this);
  Change();
}

void TCustomAction::SetImageIndex(Integer Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Change();
}

void TCustomAction::Notification(TComponent* AComponent, TOperation Operation) {
  TBasicAction::Notification(AComponent, Operation);
  // A freed action list leaves the action with no list; Change is not called here.
  if (Operation == opRemove && AComponent == FActionList) FActionList = nullptr;
}

// ---- TCustomActionList --------------------------------------------------------------------

void TCustomActionList::SetImages(TImageList* Value) {
  if (Value == FImages) return;
  // The same notification handover as for the action list: Notification clears FImages if the
  // image list is freed.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}
