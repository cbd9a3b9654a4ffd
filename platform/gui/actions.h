#pragma once
// Actions: a command with a caption, a checked mark, an enabled and a
// visible flag, a hint and a handler (OnExecute), shared by the controls
// that show it.
//
// A control takes an action through TControl::SetAction; it then holds an
// action link (TControlActionLink, or the link class its GetActionLinkClass
// names) that the action knows as one of its clients. When a property of
// the action changes, each link is first told the new value (SetCaption,
// SetChecked, ...) and passes it to its control only while that control
// still shows the action's old value (IsCaptionLinked, IsCheckedLinked,
// ...); then the action reports the change (Change), and every linked
// control takes the action's properties again (TControl::ActionChange).
// A click on a linked control executes the action.
//
// Either side may be freed first: a dying action leaves its links without
// an action (and their controls drop them when told of its death); a dying
// control's link leaves the action's clients.
#include <vector>

#include "platform/gui/controls.h"
#include "platform/rtl/basicaction.h"
#include "platform/rtl/component.h"
#include "platform/rtl/events.h"

class TCustomAction;
class TImageList;

// ---- Links --------------------------------------------------------------------------------

// A link that hears each property of a TCustomAction as it changes.
class TActionLink : public TBasicActionLink {
  KORVANE_CLASS(TActionLink, TBasicActionLink)
  using TBasicActionLink::TBasicActionLink;

  // The action as a TCustomAction (nullptr when it is none).
  TCustomAction* CustomAction() const;

  // Whether the client shows the action's value of that property now.
  virtual bool IsCaptionLinked() const { return CustomAction() != nullptr; }
  virtual bool IsCheckedLinked() const { return CustomAction() != nullptr; }
  virtual bool IsEnabledLinked() const { return CustomAction() != nullptr; }
  virtual bool IsHintLinked() const { return CustomAction() != nullptr; }
  virtual bool IsVisibleLinked() const { return CustomAction() != nullptr; }

  // The action's new value, before the action keeps it.
  virtual void SetCaption(const String&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetHint(const String&) {}
  virtual void SetVisible(bool) {}
};

// The link of a control: passes caption, enabled, hint and visible on to it.
class TControlActionLink : public TActionLink {
  KORVANE_CLASS(TControlActionLink, TActionLink)
  explicit TControlActionLink(TObject* AClient);

  TControl* Client() const { return FClient; }

  bool IsCaptionLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsVisibleLinked() const override;
  bool IsOnExecuteLinked() const override;
  void SetCaption(const String& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const String& Value) override;
  void SetVisible(bool Value) override;

private:
  TControl* FClient;
};

// ---- Actions ------------------------------------------------------------------------------

// A list the actions of a form share; its Images hold the pictures the
// actions' ImageIndex values name.
class TCustomActionList : public TComponent {
  KORVANE_CLASS(TCustomActionList, TComponent)
  using TComponent::TComponent;

  TImageList* Images() const { return FImages; }
  // Not owned; a freed image list leaves the property empty.
  void SetImages(TImageList* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TImageList* FImages = nullptr;
};

class TActionList : public TCustomActionList {
  KORVANE_CLASS(TActionList, TCustomActionList)
  using TCustomActionList::TCustomActionList;
};

class TCustomAction : public TBasicAction {
  KORVANE_CLASS(TCustomAction, TBasicAction)
  explicit TCustomAction(TComponent* AOwner) : TBasicAction(AOwner) {}

  // The list the action belongs to (not owned; a freed list leaves none).
  TCustomActionList* ActionList() const { return FActionList; }
  void SetActionList(TCustomActionList* Value);
  // The index of the action's picture in the list's Images (-1: none).
  // A change is reported to the linked controls.
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

private:
  // Each TActionLink client hears the new value first (through ASetter).
  template <class T, class S>
  void ChangeProperty(T& AField, const T& Value, S ASetter);

  String FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  String FHint;
  bool FVisible = true;
  TCustomActionList* FActionList = nullptr;
  Integer FImageIndex = -1;
};

class TAction : public TCustomAction {
  KORVANE_CLASS(TAction, TCustomAction)
  using TCustomAction::TCustomAction;
};
