#pragma once
// The root of actions and of their links to clients: a command that
// components share and run (OnExecute), and that may act on a target of its
// own kind (HandlesTarget, ExecuteTarget, UpdateTarget). A component asked
// to carry out or bring up to date an action on its own terms (its
// ExecuteAction / UpdateAction) offers the action the object it works on as
// the target; an action that handles that target acts on it.
//
// The actions with a caption, a checked mark and the other properties a
// control shows are in platform/gui/actions.h.
#include <vector>

#include "platform/rtl/component.h"
#include "platform/rtl/events.h"

class TBasicAction;

// The tie between an action and one client.
class TBasicActionLink : public TObject {
public:
  using MetaClass = TConstructorMetaClass<TBasicActionLink, TObject*>;
  KORVANE_CLASS(TBasicActionLink, TObject)
  explicit TBasicActionLink(TObject* AClient);
  ~TBasicActionLink() override;
  TBasicActionLink(const TBasicActionLink&) = delete;
  TBasicActionLink& operator=(const TBasicActionLink&) = delete;

  TBasicAction* Action() const { return FAction; }
  // Leaves the old action's clients and joins the new one's (nullptr: none).
  void SetAction(TBasicAction* Value);
  // Runs the action for AComponent; false when there is no action or it
  // has no handler.
  virtual bool Execute(TComponent* AComponent = nullptr);
  // Whether the client's click handler is the action's OnExecute.
  virtual bool IsOnExecuteLinked() const { return true; }

  // Fired by Change (the action reported a change).
  TNotifyEvent OnChange;

protected:
  friend class TBasicAction;
  virtual void Change();

private:
  TBasicAction* FAction = nullptr;
};

using TBasicActionLinkClass = const TBasicActionLink::MetaClass*;

class TBasicAction : public TComponent {
  KORVANE_CLASS(TBasicAction, TComponent)
  explicit TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}
  // Leaves every link without an action.
  ~TBasicAction() override;

  // Calls OnExecute; false when there is none.
  virtual bool Execute();
  // Whether the action acts on Target (base: on none).
  virtual bool HandlesTarget(TObject* Target);
  // Acts on a target it handles (base: nothing).
  virtual void ExecuteTarget(TObject* Target);
  // Brings its own state up to date for a target it handles (base: nothing).
  virtual void UpdateTarget(TObject* Target);
  // The component that executed the action last (nullptr: none or freed).
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value);

  void RegisterChanges(TBasicActionLink* Value);
  void UnRegisterChanges(TBasicActionLink* Value);
  Integer ClientCount() const { return static_cast<Integer>(FClients.size()); }

  void Notification(TComponent* AComponent, TOperation Operation) override;

  TNotifyEvent OnExecute;
  TNotifyEvent OnChange;

protected:
  // Tells OnChange and every link.
  virtual void Change();
  const std::vector<TBasicActionLink*>& Clients() const { return FClients; }

private:
  std::vector<TBasicActionLink*> FClients;
  TComponent* FActionComponent = nullptr;
};
