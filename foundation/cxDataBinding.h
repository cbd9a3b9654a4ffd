#pragma once
// The data binding of a simple data-aware control and the binding of a
// control bound to no data. The list box holds one; the data layer derives
// its bound bindings from it.
#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/rtl/object.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

// The data binding of a simple data-aware control. Every operation has a
// do-nothing default; descendants override what they bind.
class TcxCustomDataBinding : public TPersistent {
public:
  using MetaClass = TConstructorMetaClass<TcxCustomDataBinding, TComponent*, TObject*>;
  KORVANE_CLASS(TcxCustomDataBinding, TPersistent)

  using TcxDataBindingNotifyEvent = TEvent<void(Integer AParam1, Integer AParam2)>;

  TcxCustomDataBinding(TComponent* AOwner, TObject* AData);

  TPersistent* GetOwner() const override { return FOwner; }
  TComponent* Owner() const { return FOwner; }
  TObject* Data() const { return FData; }

  // The three handlers a control passes to its binding.
  TcxDataBindingNotifyEvent OnValueToControl;
  TcxDataBindingNotifyEvent OnDataChanged;
  TcxDataBindingNotifyEvent OnControlToValue;

  // Value to control: calls OnValueToControl when assigned.
  virtual void ValueToControl(Integer AParam1, Integer AParam2);
  // Calls OnDataChanged when assigned.
  virtual void DataChanged(Integer AParam1, Integer AParam2);
  // Control to value: calls OnControlToValue when assigned.
  virtual void ControlToValue(Integer AParam1, Integer AParam2);
  virtual bool ExecuteAction(TObject* AAction);  // false
  virtual bool UpdateAction(TObject* AAction);   // false
  // Hooks for bound descendants: two answers (0) and two notices (nothing).
  virtual Integer FirstStateHook() { return 0; }
  virtual Integer SecondStateHook() { return 0; }
  virtual void FirstNoticeHook() {}
  virtual void SecondNoticeHook() {}
  virtual bool CanModify();                      // true
  // The value to show: for editing when AEditing, else for display. Null: an
  // unbound binding has no value.
  virtual Variant GetDisplayValue(bool AEditing);
  virtual bool CanGiveValue();  // true
  // A query for bound descendants (0).
  virtual Integer ValueStateQuery() { return 0; }
  // Asked on Escape.
  virtual void Reset();
  // Asked before a key may change the control's value.
  virtual bool CanEdit();  // true
  virtual void StoreValue(const Variant& AValue);
  // Writes the control's value when the control is left.
  virtual void UpdateData();

private:
  TComponent* FOwner;
  TObject* FData;
};

// The binding of a simple control bound to no data (the list box's): every
// answer is the base's, so it gives a Null value, and Escape and leaving the
// control change nothing.
class TcxDataBinding : public TcxCustomDataBinding {
  KORVANE_CLASS(TcxDataBinding, TcxCustomDataBinding)
  using TcxCustomDataBinding::TcxCustomDataBinding;
};

using TcxCustomDataBindingClass = const TcxCustomDataBinding::MetaClass*;
