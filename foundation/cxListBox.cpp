// The list box inside the container control.
#include "foundation/cxListBox.h"

#include <algorithm>

#include "platform/gui/sysmetrics.h"
#include "platform/gui/windowing.h"

// ---- TcxInnerListBox -----------------------------------------------------------------------

TcxListBox* TcxInnerListBox::ListBox() const { return dynamic_cast<TcxListBox*>(Container()); }

// A binding that refuses edits swallows the click, so no selection change or click notice happens;
// a list box with no container clicks normally.
void TcxInnerListBox::Click() {
  TcxListBox* listBox = ListBox();
  if (listBox && !listBox->CanEditValue()) return;
  TcxCustomInnerListBox::Click();
}

bool TcxInnerListBox::DoDrawItem(Integer Index, const TRect& ARect, TOwnerDrawState AState) {
  TcxListBox* listBox = ListBox();
  // Only the owner-draw styles go to the OnDrawItem event, with brush and font already set for the
  // selected state; without a handler the base draws the item.
  bool ownerDraw = ListStyle() == lbOwnerDrawFixed || ListStyle() == lbOwnerDrawVariable ||
                   ListStyle() == lbVirtualOwnerDraw;
  if (listBox && ownerDraw) {
    Canvas()->Brush()->SetColor((AState & odSelected) ? clHighlight : Color());
    Canvas()->Font()->SetColor((AState & odSelected) ? clHighlightText : Font()->Color());
    if (listBox->DrawItemByEvent(cxCanvas(), Index, ARect, AState)) return true;
  }
  return TcxCustomInnerListBox::DoDrawItem(Index, ARect, AState);
}

// Without a containing list box the mouse may always change the selection.
bool TcxInnerListBox::CanChangeSelectionByMouse() {
  TcxListBox* listBox = ListBox();
  return !listBox || listBox->CanEditValue();
}

// Item changes from the inner list reach the container, which reselects by the bound value.
void TcxInnerListBox::ItemsChangedNotice() {
  TcxListBox* listBox = ListBox();
  if (listBox) listBox->ItemsChanged();
}

// ---- TcxListBox ----------------------------------------------------------------------------

TcxListBox::TcxListBox(TComponent* AOwner) : TcxListBox(AOwner, nullptr) {}

TcxListBox::TcxListBox(TComponent* AOwner, const TComponentMetaClass* AInnerListBoxClass) : TcxContainer(AOwner) {
  // The binding exists before the inner list is made, so its answers are ready for any call during
  // construction.
  RecreateDataBinding();
  // A class passed in overrides InnerListBoxClass(); either way it must create a TcxInnerListBox,
  // as the static_cast assumes.
  const TComponentMetaClass* InnerClass = AInnerListBoxClass ? AInnerListBoxClass : InnerListBoxClass();
  FInnerListBox = static_cast<TcxInnerListBox*>(InnerClass->Create(this));
  FInnerListBox->SetContainer(this);
  FInnerListBox->SetTabStop(false);
  FInnerListBox->LookAndFeel()->SetMaster(Style()->LookAndFeel());
  FInnerListBox->SetParent(this);
  SetInnerControl(FInnerListBox);
  // The initial size goes through the overridden SetBounds, so integral height may trim the 97.
  SetBounds(Left(), Top(), 121, 97);
}

TcxListBox::~TcxListBox() {
  if (FDataBinding) {
    // The handlers point back at this control, so they are emptied before it is gone.
    FDataBinding->OnValueToControl = TcxCustomDataBinding::TcxDataBindingNotifyEvent();
    FDataBinding->OnDataChanged = TcxCustomDataBinding::TcxDataBindingNotifyEvent();
    FDataBinding->OnControlToValue = TcxCustomDataBinding::TcxDataBindingNotifyEvent();
  }
}

void TcxListBox::RecreateDataBinding() {
  // reset frees any earlier binding; the new one is owned by this control and bound to no data
  // object.
  FDataBinding.reset(DataBindingClass()->Create(this, nullptr));
  FDataBinding->OnValueToControl = TcxCustomDataBinding::TcxDataBindingNotifyEvent(this, &TcxListBox::ValueToControlHandler);
  FDataBinding->OnDataChanged = TcxCustomDataBinding::TcxDataBindingNotifyEvent(this, &TcxListBox::DataChangedHandler);
  FDataBinding->OnControlToValue = TcxCustomDataBinding::TcxDataBindingNotifyEvent(this, &TcxListBox::ControlToValueHandler);
}

void TcxListBox::SetItemHeight(Integer Value) {
  FInnerListBox->SetItemHeight(Value);
  ApplyIntegralHeight();
}

void TcxListBox::SetListStyle(TListBoxStyle Value) {
  FInnerListBox->SetListStyle(Value);
  ApplyIntegralHeight();
}

// ---- Integral height ----

void TcxListBox::SetIntegralHeight(bool Value) {
  if (FIntegralHeight == Value) return;
  FIntegralHeight = Value;
  ApplyIntegralHeight();
}

void TcxListBox::ApplyIntegralHeight() {
  // Re-applying the current bounds makes SetBounds trim the height again after row heights change.
  if (FIntegralHeight) SetBounds(Left(), Top(), Width(), Height());
}

Integer TcxListBox::RowHeight() const {
  switch (ListStyle()) {
    case lbOwnerDrawFixed:
    case lbVirtualOwnerDraw:
      return FInnerListBox->ItemHeight();
    case lbOwnerDrawVariable: {
      Integer h = FInnerListBox->ItemHeight();
      // A variable list uses its first item's height when it has items, and never less than 1.
      if (Count() > 0) h = FInnerListBox->ItemHeightOf(0);
      return std::max(1, h);
    }
    default:
      return FInnerListBox->ItemHeight();
  }
}

Integer TcxListBox::IntegralHeightFor(Integer ARequested) {
  // What the container keeps around its inner list, as it lays it out:
  // border, transparent border, shadow, for the edges that are drawn.
  const TRect margins = ContentMargins();
  Integer borders = margins.Top + margins.Bottom;
  Integer clientWidth = Width() - margins.Left - margins.Right;
  // A horizontal scroll bar is counted when the scroll width plus 4 does not fit beside a vertical
  // scroll bar.
  if (ScrollWidth() + 4 > clientWidth - GetSystemMetrics(SM_CXVSCROLL)) borders += GetSystemMetrics(SM_CYHSCROLL);
  Integer height = borders;
  // Variable rows are measured while there are items; rows past the last
  // item are ItemHeight high.
  const bool variable = ListStyle() == lbOwnerDrawVariable;
  // Example: margins 2 and 2, rows of 16, 60 asked: height goes 4, 20, 36, 52; the next row would
  // give 68, so 52 is returned.
  for (Integer i = 0;; ++i) {
    Integer row = !variable ? RowHeight()
                  : i < Count() ? FInnerListBox->ItemHeightOf(i)
                                : std::max(1, FInnerListBox->ItemHeight());
    if (height + row > ARequested) {
      // When even one row does not fit, the height is borders plus that row, which can exceed the
      // request.
      if (i == 0) height += row;  // never less than one row
      break;
    }
    height += row;
    // An exact fit stops the loop without trying another row.
    if (height == ARequested) break;
  }
  return height;
}

void TcxListBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Aligned left, right or client, the parent sets the height, so it is not trimmed.
  if (FIntegralHeight && FInnerListBox && Align() != alLeft && Align() != alRight && Align() != alClient)
    AHeight = IntegralHeightFor(AHeight);
  TcxContainer::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TcxListBox::HandleFontChange() {
  TcxContainer::HandleFontChange();
  if (FInnerListBox && !IsContainerDestroying()) {
    // The list's window is made anew for the new font (items, selection
    // and focus are the control's and stay).
    FInnerListBox->RecreateWnd();
    FInnerListBox->Invalidate();
    ApplyIntegralHeight();
  }
}

// ---- Items by position ----

Integer TcxListBox::ItemAtPos(const TPoint& APoint, bool AExisting) const {
  // Container coordinates become the inner list's by subtracting its position; ItemRect does the
  // reverse.
  return FInnerListBox->ItemAtPos(TPoint{APoint.X - FInnerListBox->Left(), APoint.Y - FInnerListBox->Top()},
                                  AExisting);
}

TRect TcxListBox::ItemRect(Integer AIndex) const {
  TRect r = FInnerListBox->ItemRect(AIndex);
  OffsetRect(r, FInnerListBox->Left(), FInnerListBox->Top());
  return r;
}

// ---- Data ----

void TcxListBox::DataToControl() {
  // -1 clears the selection when the binding gives nothing, gives Null or empty, or its text is
  // not among the items.
  Integer index = -1;
  if (FDataBinding->CanGiveValue()) {
    // When the control is focused the editing value is asked for, else the display value.
    Variant value = FDataBinding->GetDisplayValue(Focused());
    if (!VarIsNullOrEmpty(value)) index = Items()->IndexOf(VarToStr(value));
  }
  FInnerListBox->SetItemIndex(index);
}

void TcxListBox::ControlToData() {
  Integer index = ItemIndex();
  // An index outside the items stores an empty string.
  String text = index >= 0 && index < Count() ? FInnerListBox->ItemText(index) : String();
  FDataBinding->StoreValue(Variant(text));
}

bool TcxListBox::CanEditValue() { return FDataBinding->CanEdit(); }

void TcxListBox::ItemsChanged() {
  if (!FDataBinding || !FDataBinding->CanGiveValue()) return;
  // Without a value there is nothing to show, and clearing the selection
  // would undo what the change kept (an insert before the selected item).
  if (VarIsNullOrEmpty(FDataBinding->GetDisplayValue(Focused()))) return;
  // Rerunning ValueToControl reselects the item that matches the value after the list changed.
  FDataBinding->ValueToControl(0, 0);
}

bool TcxListBox::DrawItemByEvent(TcxCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  if (!OnDrawItem) return false;
  OnDrawItem(this, ACanvas, AIndex, ARect, AState);
  return true;
}

void TcxListBox::MeasureInnerItem(TWinControl*, Integer AIndex, Integer& AHeight) {
  if (FOnMeasureItem) FOnMeasureItem(this, AIndex, AHeight);
}

void TcxListBox::SetOnMeasureItem(const TcxListBoxMeasureItemEvent& Value) {
  FOnMeasureItem = Value;
  // The inner list measures through this control only while a handler is set.
  FInnerListBox->OnMeasureItem =
      Value ? TMeasureItemEvent(this, &TcxListBox::MeasureInnerItem) : TMeasureItemEvent();
  ApplyIntegralHeight();
}

void TcxListBox::PlaceInnerControl() {
  TRect before = FInnerListBox ? FInnerListBox->BoundsRect() : TRect{};
  TcxContainer::PlaceInnerControl();
  // Mouse moves already queued for the inner list carry coordinates for its old place, so they are
  // dropped when it moved.
  if (FInnerListBox && FInnerListBox->HandleAllocated() && !RectsEqual(before, FInnerListBox->BoundsRect()))
    RemoveMessages(FInnerListBox->Handle(), WM_MOUSEMOVE);
}

// ---- Keys and leaving ----

void TcxListBox::KeyDown(Word& Key, TShiftState Shift) {
  // Page, End, Home and arrow keys would change the selection; a binding that refuses edits gets
  // them zeroed.
  bool navigation = Key >= VK_PRIOR && Key <= VK_DOWN;
  if (navigation && !FDataBinding->CanEdit()) {
    Key = 0;
    return;
  }
  // Escape resets the binding before the container handles the key.
  if (Key == VK_ESCAPE) FDataBinding->Reset();
  TcxContainer::KeyDown(Key, Shift);
}

void TcxListBox::KeyPress(Char& Key) {
  // Printable characters would search and select an item, so they are swallowed too when editing
  // is refused.
  if (Key >= 32 && !FDataBinding->CanEdit()) {
    Key = 0;
    return;
  }
  TcxContainer::KeyPress(Key);
}

void TcxListBox::DoExit() {
  // The flag stops UpdateData from running again while it is already in progress.
  if (!FUpdatingData) {
    FUpdatingData = true;
    try {
      FDataBinding->UpdateData();
    } catch (...) {
      // The focus comes back while the guard still holds: the way back
      // does not write (and fail) a second time.
      struct TClear {
        bool& F;
        ~TClear() { F = false; }
      } clear{FUpdatingData};
      // TClear clears the flag when the block is left, even if SetFocus throws; the original
      // exception is then rethrown.
      if (CanFocus()) SetFocus();
      throw;
    }
    FUpdatingData = false;
  }
  TcxContainer::DoExit();
}

// ---- Messages ----

void TcxListBox::Dispatch(TMessage& Message) {
  // The list box message range is forwarded to the inner list, and its result is returned as this
  // control's.
  if (Message.Msg >= LB_ADDSTRING && Message.Msg <= 0x01B0 && FInnerListBox) {
    Message.Result = SendMessage(FInnerListBox->Handle(), Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == LBN_SELCHANGE && FInnerListBox) {
    // The selection change is handled by the container first; the inner list's scroll bars are
    // refreshed afterwards.
    TcxContainer::Dispatch(Message);
    FInnerListBox->UpdateScrollBars();
    return;
  }
  TcxContainer::Dispatch(Message);
}
