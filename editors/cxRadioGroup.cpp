/*
 * Implements a radio-group editor whose edit value selects one item, the stand-alone radio button
 * painted by its look-and-feel, and the child button the group creates for each item. The value
 * and the index stay in step through IndexOf and GetValueByIndex. Setting ItemIndex writes the
 * item's value as the edit value. Setting the edit value looks the index back up, checks the
 * matching button and fires Click. Child buttons report entering and toggling back to the group,
 * which gates them through CanToggleButton and SelectByUser. The live control and the windowless
 * view info both paint their items through cxPaintRadioGroupItem.
 */
#include "editors/cxRadioGroup.h"

#include <algorithm>

#include "data/cxVariants.h"
#include "editors/cxEditPaintUtils.h"
#include "foundation/cxLookAndFeelPainters.h"
#include "foundation/cxPopupMenuMessages.h"
#include "foundation/cxNativePainter.h"
#include "foundation/cxPainterImages.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/forms.h"
#include "platform/gui/messages.h"

namespace {

// A caption's text flags with WordWrap or without.
TcxTextFlags ItemTextFlagsOf(bool AWordWrap) {
  return AWordWrap ? cxButtonGroupWrappedItemTextFlags : cxButtonGroupItemTextFlags;
}
// The radio-button part of the theme's button class and its unchecked
// normal state (the state whose size the glyph takes).
constexpr Integer kThemeRadioPart = 2;
constexpr Integer kThemeRadioNormal = 1;

}  // namespace

// Maps an edit button style to the painter kind of its glyph. For example, btsOffice11 gives
// lfOffice11, and any style not listed, such as the default style, falls to lfStandard.
TcxLookAndFeelKind cxRadioGlyphKind(TcxEditButtonStyle AButtonStyle) {
  switch (AButtonStyle) {
    case btsFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    default: return lfStandard;
  }
}

bool cxRadioButtonThemed(bool ANativeStyle) { return ANativeStyle && ThemeClassAvailable(thcButton); }

// The theme is asked for its part size only when AThemed is set and the button class opens. If the
// class cannot be opened or the size query fails, the fixed glyph geometry is returned instead, so
// a failed theme call still yields a size.
TSize cxRadioButtonGlyphSize(bool AThemed) {
  if (AThemed)
    if (HTHEME theme = OpenThemeClass(thcButton)) {
      TSize size{};
      if (SUCCEEDED(GetThemePartSize(theme, nullptr, kThemeRadioPart, kThemeRadioNormal, TS_TRUE, size))) return size;
    }
  const TcxRadioButtonGlyphGeometry& glyph = RadioButtonGlyphGeometry();
  return TSize{glyph.Width, glyph.Height};
}

TcxButtonGroupMetrics cxRadioGroupButtonMetrics(bool AIsInplace, bool AThemed) {
  // p is 1 in place and 0 otherwise, and the offsets below are linear in it. Not in place gives
  // WidthAdjustment -6, AutoWidthExtra 6, LeftOffset 6 and PlacementWidthAdjustment -6. In place
  // gives -5, 1, 1 and -2.
  const Integer p = AIsInplace ? 1 : 0;
  const TSize glyph = cxRadioButtonGlyphSize(AThemed);
  TcxButtonGroupMetrics m;
  // Themed glyphs get a smaller text reserve (1 against 3) and a smaller glyph-to-text gap (5
  // against 7).
  m.TextWidthReserve = AThemed ? 1 : 3;
  m.WidthAdjustment = p - 6;
  m.GlyphTextGap = AThemed ? 5 : 7;
  m.AutoWidthExtra = 6 - 5 * p;
  m.LeftOffset = 6 - 5 * p;
  m.PlacementWidthAdjustment = 4 * p - 6;
  m.ColumnSpacing = 0;
  m.GlyphWidth = glyph.cx;
  m.GlyphHeight = glyph.cy;
  return m;
}

// ---- Items -----------------------------------------------------------------------------------

void TcxRadioGroupItem::Assign(TPersistent* Source) {
  // The value is copied first, then the inherited Assign copies the shared item settings. A source
  // of another item class copies only those shared settings.
  if (auto* s = dynamic_cast<TcxRadioGroupItem*>(Source)) FValue = s->FValue;
  TcxButtonGroupItem::Assign(Source);
}

void TcxRadioGroupItem::SetValue(const Variant& AValue) {
  // Only a value that differs by VariantsEqualSameType is stored, and only then does ItemChanged
  // notify the owner.
  if (VariantsEqualSameType(AValue, FValue)) return;
  FValue = AValue;
  ItemChanged();
}

// ---- TcxCustomRadioGroupProperties -----------------------------------------------------------

TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties(TPersistent* AOwner)
    : TcxCustomButtonGroupProperties(AOwner), FDefaultCaption(LoadResourceText(cxSRadioGroupDefaultCaption)) {}

void TcxCustomRadioGroupProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomRadioGroupProperties*>(Source);
  // A source that is not a radio-group property set goes to the inherited Assign alone, and
  // DefaultValue and WordWrap are left as they are.
  if (!s) return TcxCustomButtonGroupProperties::Assign(Source);
  TcxUpdateScope update(this);
  TcxCustomButtonGroupProperties::Assign(Source);
  SetDefaultValue(s->FDefaultValue);
  SetWordWrap(s->WordWrap());
}

TcxCustomEditClass TcxCustomRadioGroupProperties::GetEditorClass() { return TcxRadioGroup::StaticClass(); }

void TcxCustomRadioGroupProperties::SetDefaultValue(const Variant& Value) {
  if (VariantsEqualSameType(Value, FDefaultValue)) return;
  FDefaultValue = Value;
  NotifyChanged();
}

// A Null value is "no selection": it never matches an item by caption (an
// item with an empty caption would otherwise swallow it).
Integer TcxCustomRadioGroupProperties::IndexOf(const Variant& AValue) const {
  // Items() is not const, so const_cast lets this const lookup reach the collection. The loop only
  // reads it.
  TcxRadioGroupItems* items = const_cast<TcxCustomRadioGroupProperties*>(this)->Items();
  // Items are tried in index order and the first match returns. Of two items with equal values, or
  // equal captions without values, the lower index is always found.
  for (Integer i = 0; i < items->Count(); ++i) {
    TcxRadioGroupItem* item = items->Item(i);
    // An item without its own Value matches by caption text. With items "Red" and "Blue" that have
    // no values, AValue "Blue" gives 1. A Null AValue never matches such an item.
    if (VarIsNull(item->Value())) {
      if (VarIsNull(AValue)) continue;
      try {
        // VarToStr can throw for a value with no text form. The catch treats that as no match, and
        // the scan goes on to the next item.
        if (VarToStr(AValue) == item->Caption()) return i;
      } catch (const Exception&) {
        // A value without a text matches no caption.
      }
    } else if (SameVariantValues(AValue, item->Value())) {
      return i;
    }
  }
  // Nothing matched, which includes an empty collection.
  return -1;
}

Integer TcxCustomRadioGroupProperties::GetIndexByValue(const Variant& AValue) { return IndexOf(AValue); }

Variant TcxCustomRadioGroupProperties::GetValueByIndex(Integer AIndex) {
  // Any index out of range, -1 included, yields DefaultValue. With three items, both 3 and -2
  // return it.
  if (AIndex < 0 || AIndex >= Items()->Count()) return FDefaultValue;
  TcxRadioGroupItem* item = Items()->Item(AIndex);
  // An item without a Value stands for its Caption. Looking this value up with IndexOf then finds
  // the item again, unless an earlier item matches the same value.
  return VarIsNull(item->Value()) ? Variant(item->Caption()) : item->Value();
}

Integer TcxCustomRadioGroupProperties::GetEffectiveColumns() {
  // Columns is clamped to 1 .. item count. Columns 4 with 2 items gives 2, and an empty group
  // still gives 1.
  return std::max(1, std::min(Columns(), Items()->Count()));
}

bool TcxCustomRadioGroupProperties::AreEditValuesEqual(const Variant& A, const Variant& B) const {
  // Values compare by the item they select. Two different values that match no item are equal
  // (both -1), and "A" equals the valueless item captioned "A".
  return IndexOf(A) == IndexOf(B);
}

String TcxCustomRadioGroupProperties::GetDisplayTextOfValue(const Variant& AValue) const {
  const Integer index = IndexOf(AValue);
  // A value that matches no item shows DefaultCaption.
  if (index < 0) return FDefaultCaption;
  return const_cast<TcxCustomRadioGroupProperties*>(this)->Items()->Item(index)->Caption();
}

void TcxCustomRadioGroupProperties::NormalizeEditValue(const Variant& AValue, Variant& ANormalized, bool) const {
  // The normalized form is the integer item index, -1 when nothing matches. The editing flag plays
  // no part.
  ANormalized = Variant(IndexOf(AValue));
}

TcxEditEditorFeatures TcxCustomRadioGroupProperties::GetEditorFeatures() const {
  // The feature set depends only on whether any item exists.
  return const_cast<TcxCustomRadioGroupProperties*>(this)->Items()->Count() > 0
             ? cxRadioGroupEditorFeaturesWithItems
             : cxRadioGroupEditorFeatures;
}

// ---- TcxCustomRadioGroup ---------------------------------------------------------------------

TcxCustomRadioGroup::TcxCustomRadioGroup(TComponent* AOwner, bool AIsInplace)
    : TcxCustomButtonGroup(AOwner, AIsInplace) {
  SetTabStop(true);
  // An in-place group takes its own colour rather than its parent's.
  if (AIsInplace) SetParentColor(false);
  SynchronizeButtons();
}

TWinControl* TcxCustomRadioGroup::CreateButton() { return new TcxCustomRadioGroupButton(this); }

void TcxCustomRadioGroup::SetItemIndex(Integer Value) {
  // While loading, the index is stored as given and applied by Loaded. It is therefore clamped
  // only against the loaded items.
  if (IsLoading()) {
    FIndexPending = true;
    FPendingIndex = Value;
    return;
  }
  TcxCustomRadioGroupProperties* properties = ActiveProperties();
  // Clamping example: with 3 items, 5 becomes 2 and -7 becomes -1.
  Value = std::clamp(Value, -1, properties->Items()->Count() - 1);
  // Reselecting the current index changes no value. Outside a user selection (FToggling), it also
  // clears the modified-after-enter flag.
  if (Value == FItemIndex) {
    if (!FToggling) SetModifiedAfterEnter(false);
    return;
  }
  // Handlers reached by setting the edit value may free the group, so nothing touches members once
  // the guard reports it gone.
  TcxDestroyGuard guard(this);
  SetEditValue(properties->GetValueByIndex(Value));
  if (!guard.Alive()) return;
  // Two items may share a value; the index asked for is the one selected.
  if (FItemIndex != Value && VariantsEqualSameType(EditValue(), properties->GetValueByIndex(Value))) {
    FItemIndex = Value;
    CheckSelectedButton();
    Invalidate();
  }
}

Integer TcxCustomRadioGroup::FocusedIndex() const {
  // Returns the first button, in index order, that reports the focus.
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (Buttons(i)->Focused()) return i;
  return -1;
}

void TcxCustomRadioGroup::CheckSelectedButton() {
  for (Integer i = 0; i < ButtonCount(); ++i) {
    TcxCustomRadioGroupButton* button = RadioButtons(i);
    const bool selected = i == FItemIndex;
    // Only buttons whose check state differs are set.
    if (button->Checked() != selected) button->SetChecked(selected);
    // Once an item is selected every button is a tab stop (while the group
    // is one); before that Tab stops at the group, which passes the focus on.
    button->SetTabStop(FItemIndex != -1 && TabStop());
  }
}

void TcxCustomRadioGroup::SynchronizeButtonValue() { CheckSelectedButton(); }

void TcxCustomRadioGroup::InternalSetEditValue(const Variant& Value, bool AValidateFirst) {
  TcxCustomButtonGroup::InternalSetEditValue(Value, AValidateFirst);
  // The index is looked up from EditValue() as the inherited call left it, not from the Value
  // passed in.
  const Integer index = ActiveProperties()->GetIndexByValue(EditValue());
  // An unchanged index ends here: no repaint, no Click and no DoChangeNotice.
  if (index == FItemIndex) return;
  FItemIndex = index;
  CheckSelectedButton();
  Invalidate();
  // Click fires only when a real item is selected, and never while loading or destroying. Clearing
  // to -1 gives just the change notice.
  if (index != -1 && !IsDestroying() && !IsLoading()) {
    TcxDestroyGuard guard(this);  // the click handler may free the group
    TcxContainer::Click();
    if (!guard.Alive()) return;
  }
  DoChangeNotice();
}

void TcxCustomRadioGroup::PropertiesChanged(TObject* Sender) {
  // Recomputed before the inherited handling, since new items or values can move the current edit
  // value to another index or to -1.
  FItemIndex = ActiveProperties()->GetIndexByValue(EditValue());
  TcxCustomButtonGroup::PropertiesChanged(Sender);
  Invalidate();
}

void TcxCustomRadioGroup::UpdateButtonStyles() {
  TcxCustomButtonGroup::UpdateButtonStyles();
  if (ButtonCount() == 0) return;
  TcxCustomContainerStyle* style = GetCurrentStyle();
  // One glyph kind, derived from the group's look-and-feel kind and border style, serves every
  // button.
  const TcxLookAndFeelKind kind =
      cxRadioGlyphKind(cxButtonGroupItemStyle(IsInplace(), style->LookAndFeel()->Kind(), style->BorderStyle()));
  for (Integer i = 0; i < ButtonCount(); ++i) {
    TcxCustomRadioGroupButton* button = RadioButtons(i);
    button->LookAndFeel()->SetKind(kind);
    // Button i shows item i's caption, and every button follows the properties' WordWrap.
    button->SetCaption(ActiveProperties()->Items()->Item(i)->Caption());
    button->SetWordWrap(ActiveProperties()->WordWrap());
  }
}

bool TcxCustomRadioGroup::DrawsThemedFrame(HDC ADC) {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (ADC && RadioButtons(i)->cxCanvas()->GetHandle() == ADC) return true;
  return false;
}

void TcxCustomRadioGroup::PlaceButtons() {
  TcxCustomButtonGroup::PlaceButtons();
  const Integer rows = ActiveProperties()->RowCount();
  // Buttons fill each column top to bottom. With 3 rows, items 0 to 2 go to column 0, and item 4
  // goes to column 1, row 1. When the row count is not positive, the cells are left unchanged.
  for (Integer i = 0; i < ButtonCount() && rows > 0; ++i) RadioButtons(i)->SetCell(i / rows, i % rows);
}

void TcxCustomRadioGroup::Loaded() {
  TcxCustomButtonGroup::Loaded();
  // The parked index is replayed once, now that loading is over, so SetItemIndex clamps and
  // applies it normally.
  if (!FIndexPending) return;
  FIndexPending = false;
  SetItemIndex(FPendingIndex);
}

Integer TcxCustomRadioGroup::ButtonToFocus() {
  // The selected item's button is preferred when it can take the focus. Otherwise the first
  // focusable button, in index order, is used.
  if (FItemIndex >= 0 && FItemIndex < ButtonCount() && Buttons(FItemIndex)->CanFocus()) return FItemIndex;
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (Buttons(i)->CanFocus()) return i;
  return -1;
}

void TcxCustomRadioGroup::FocusInner() {
  // Only a focus that stays on the group's own window goes on (it may have
  // been passed on already, out of the group or to a button).
  if (!TWinControl::Focused() || FocusedIndex() >= 0) return;
  const Integer index = ButtonToFocus();
  if (index >= 0) Buttons(index)->SetFocus();
}

bool TcxCustomRadioGroup::SelectFirstChild() {
  const Integer index = ButtonToFocus();
  // Fails without moving the focus when no button can take it or when the group itself cannot.
  if (index < 0 || !CanFocus()) return false;
  Buttons(index)->SetFocus();
  return true;
}

void TcxCustomRadioGroup::ActivateByMouse(TShiftState Shift, Integer X, Integer Y, TcxCustomEditData*& AEditData) {
  TcxDestroyGuard guard(this);
  // Activation may free the group, so the guard is checked before the point is used.
  ActivateInplace(AEditData);
  if (!guard.Alive()) return;
  TPoint p{X, Y};
  // X and Y are relative to the parent and are converted through screen coordinates into the
  // group's client area.
  if (Parent()) p = ScreenToClient(Parent()->ClientToScreen(p));
  const Integer item = ItemAt(p);
  // A point outside every item, or on an item with no created button, does nothing.
  if (item < 0 || item >= ButtonCount()) return;
  TWinControl* button = Buttons(item);
  const LPARAM centre = PointToLParam(TPoint{button->Width() / 2, button->Height() / 2});
  // The press goes straight to the button's window at its centre, so the button's own handling
  // runs. When the left button is no longer held, a matching release completes it as a click, but
  // only if the press handler left the group alive.
  SendMessage(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, centre);
  if (!(Shift & ssLeft) && guard.Alive()) SendMessage(button->Handle(), WM_LBUTTONUP, 0, centre);
}

bool TcxCustomRadioGroup::ItemEnabled(Integer AIndex) {
  TcxRadioGroupItems* items = ActiveProperties()->Items();
  return AIndex >= 0 && AIndex < items->Count() && items->Item(AIndex)->Enabled();
}

TcxButtonState TcxCustomRadioGroup::ItemState(Integer AIndex) {
  // A disabled group or item is always shown disabled. Hot and pressed come only from a live
  // button, and at design time the state stays normal.
  if (!Enabled() || !ItemEnabled(AIndex)) return cxbsDisabled;
  if (AIndex >= ButtonCount() || IsDesigning()) return cxbsNormal;
  switch (RadioButtons(AIndex)->DrawState()) {
    case rbdsHot: return cxbsHot;
    case rbdsPressed: return cxbsPressed;
    case rbdsDisabled: return cxbsDisabled;
    default: return cxbsNormal;
  }
}

bool TcxCustomRadioGroup::CanToggleButton(Integer AIndex) {
  // A click on the selected button is always accepted. Any other needs CanModifyValue and
  // DoEditing.
  return AIndex == FItemIndex || (CanModifyValue() && DoEditing());
}

void TcxCustomRadioGroup::ButtonEntered(Integer AIndex, bool AFocused) {
  // Entering the selected button, or entering during button synchronisation or destruction,
  // selects nothing. A focused entry also needs DoEditing to allow it.
  if (AIndex == FItemIndex || IsSynchronizingButtons() || IsDestroying()) return;
  if (AFocused && !DoEditing()) return;
  SelectByUser(AIndex);
}

void TcxCustomRadioGroup::SelectByUser(Integer AIndex) {
  // Disabled items, a disabled group and the current index are ignored, as is any case where the
  // value may not change.
  if (!ItemEnabled(AIndex) || !Enabled() || AIndex == FItemIndex) return;
  if (!CanModifyValue() || !DoEditing()) return;
  TcxCustomRadioGroupProperties* properties = ActiveProperties();
  TcxDestroyGuard guard(this);
  // Change events are locked around the selection and the post. FToggling keeps SetItemIndex's
  // unchanged-index path from clearing the modified-after-enter flag.
  LockChangeEvents(true);
  FToggling = true;
  try {
    SetItemIndex(AIndex);
    if (!guard.Alive()) return;  // freed by the click or change handler
    SetModified(true);
    // With ImmediatePost, the new value is posted at once if it is modified for posting and
    // validates.
    if (properties->ImmediatePost() && IsModifiedForPost() && ValidateEdit(false)) PostEditValue(false);
  } catch (...) {
    // On an exception, the flags are restored only if the group survived, and then the exception
    // is rethrown.
    if (guard.Alive()) {
      FToggling = false;
      LockChangeEvents(false);
    }
    throw;
  }
  if (!guard.Alive()) return;
  FToggling = false;
  LockChangeEvents(false);
}

void TcxCustomRadioGroup::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TABSTOPCHANGED:
      TcxCustomButtonGroup::Dispatch(Message);
      // After the group's own tab stop changes, the buttons' tab stops are refreshed, since they
      // follow it.
      CheckSelectedButton();
      return;
    case CM_FOCUSRADIOBUTTON: {
      const Integer index = static_cast<Integer>(Message.WParam);
      // The button index in WParam is bounds-checked, and only a focusable button gets the focus.
      // Any other request is dropped.
      if (index >= 0 && index < ButtonCount() && Buttons(index)->CanFocus()) Buttons(index)->SetFocus();
      return;
    }
    case WM_SETFOCUS: {
      // Shift+Tab from one of the buttons reaches the group behind them:
      // the focus goes on backwards, out of the group.
      const HWND from = TWMSetFocus(Message).FocusedWnd();
      // Only a focus coming from one of the group's own buttons is turned back. The message then
      // stops here, without the inherited handling.
      for (Integer i = 0; i < ButtonCount() && from; ++i)
        if (Buttons(i)->HandleAllocated() && Buttons(i)->Handle() == from) {
          if (TCustomForm* form = GetParentForm()) form->SelectNext(this, false, true);
          return;
        }
      break;
    }
    default: break;
  }
  TcxCustomButtonGroup::Dispatch(Message);
}

void TcxCustomRadioGroup::PaintItem(TcxCanvas* ACanvas, Integer AIndex, const TRect& ACell) {
  TcxCustomRadioGroupProperties* properties = ActiveProperties();
  TcxCustomContainerStyle* style = GetCurrentStyle();
  // FocusedIndex is -1 when no button has the focus, so no item then draws a focus frame.
  cxPaintRadioGroupItem(ACanvas, ACell, properties->Items()->Item(AIndex)->Caption(),
                        cxButtonGroupItemStyle(IsInplace(), style->LookAndFeel()->Kind(), style->BorderStyle()),
                        ItemState(AIndex), AIndex == FItemIndex, AIndex == FocusedIndex(),
                        ItemTextFlagsOf(properties->WordWrap()), GetButtonMetrics(), style->GetVisibleFont(), style->GetTextColor(),
                        style->EffectiveColor(), IsThemed());
}

bool TcxCustomRadioGroup::ItemGlyphIsOpaque(Integer AIndex) {
  // Unthemed, the glyph never counts as opaque. Themed, it is opaque when the part in the item's
  // state and checked state is not partly transparent.
  const HTHEME theme = IsThemed() ? OpenThemeClass(thcButton) : 0;
  return theme && !IsThemeBackgroundPartiallyTransparent(
                      theme, kThemeRadioPart, cxCheckBoxThemeState(ItemState(AIndex), AIndex == FItemIndex));
}

bool TcxCustomRadioGroup::IsThemed() { return cxRadioButtonThemed(GetCurrentStyle()->LookAndFeel()->NativeStyle()); }

void cxPaintRadioGroupItem(TcxCanvas* ACanvas, const TRect& ACell, const String& ACaption,
                           TcxEditButtonStyle AButtonStyle, TcxButtonState AState, bool AChecked, bool AFocused,
                           TcxTextFlags AItemTextFlags, const TcxButtonGroupMetrics& AMetrics, TFont* AFont,
                           TColor ATextColor, TColor ABkColor, bool AThemed) {
  // Themed, the native painter draws the theme's radio part in the state
  // of the item (unchecked 1 to 4, checked 5 to 8).
  const TcxCustomLookAndFeelPainterClass painter =
      AThemed && NativeLookAndFeelPainter() ? NativeLookAndFeelPainter()
                                            : LookAndFeelPainterOfKind(cxRadioGlyphKind(AButtonStyle));
  // The glyph is centred vertically: a cell from 0 to 20 with a 13-pixel glyph puts its top at 3.
  const Integer top = ACell.Top + (ACell.Bottom - ACell.Top - AMetrics.GlyphHeight) / 2;
  if (painter) PainterOf(painter)->PaintRadioButton(ACanvas, ACell.Left, top, AState, AChecked, AFocused, false, ABkColor);
  // Clipping the glyph out keeps the caption drawing from painting over it.
  ACanvas->ClipOutRect(Bounds(ACell.Left, top, AMetrics.GlyphWidth, AMetrics.GlyphHeight));
  // The caption starts after the glyph width plus GlyphTextGap and runs to the cell's right edge.
  const TRect text = Rect(ACell.Left + AMetrics.GlyphWidth + AMetrics.GlyphTextGap, ACell.Top, ACell.Right, ACell.Bottom);
  const TcxTextFlags flags = AItemTextFlags;
  if (AFont) ACanvas->SetFont(AFont);
  ACanvas->GetFont()->SetColor(ATextColor);
  ACanvas->GetBrush()->SetStyle(bsClear);
  ACanvas->DrawTextWithFlags(ACaption, text, AState != cxbsDisabled, flags);
  if (!AFocused || ACaption.empty()) return;
  // The measuring rectangle starts with zero height, and MeasureTextRect sets its bottom to the
  // caption's height with the same flags.
  TRect measured = Rect(text.Left, 0, text.Right, 0);
  ACanvas->MeasureTextRect(ACaption, measured, flags);
  const Integer h = measured.Bottom - measured.Top;
  // The frame is centred on the text area and limited to the measured width. With a 20-pixel text
  // area and h 14, its top is 3 below text.Top. It then grows by 1 on each side plus one extra
  // bottom pixel, and is cut to the cell.
  TRect focus = Rect(text.Left, text.Top + (text.Bottom - text.Top - h) / 2,
                     std::min(text.Right, text.Left + measured.Right - measured.Left), 0);
  focus.Bottom = focus.Top + h;
  InflateRect(focus, 1, 1);
  ++focus.Bottom;
  IntersectRect(focus, focus, ACell);
  if (!IsRectEmpty(focus)) ACanvas->DrawFocusFrame(focus);
}

// ---- View data and view info -----------------------------------------------------------------

TcxCustomEditViewDataClass TcxCustomRadioGroupProperties::GetViewDataClass() const {
  return TcxCustomRadioGroupViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomRadioGroupProperties::GetViewInfoClass() const {
  return TcxCustomRadioGroupViewInfo::StaticClass();
}

TcxButtonGroupMetrics TcxCustomRadioGroupViewData::GetButtonMetrics() const {
  return cxRadioGroupButtonMetrics(IsInplace(), IsThemedButtonGroup());
}

void TcxCustomRadioGroupViewData::SetItemButtonState(TcxButtonGroupViewInfo* AViewInfo, Integer AIndex) {
  auto* info = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  if (auto* group = dynamic_cast<TcxCustomRadioGroup*>(Edit)) {
    // Only a live radio group supplies the selection and states. Otherwise the view info keeps
    // what EditValueToDrawValue set.
    info->ItemIndex = group->ItemIndex();
    info->ButtonsInfo[static_cast<size_t>(AIndex)].State = group->ItemState(AIndex);
  }
  SetItemThemeState(info, AIndex);
}

void TcxCustomRadioGroupViewData::SetItemThemeState(TcxCustomRadioGroupViewInfo* AViewInfo, Integer AIndex) const {
  TcxGroupBoxButtonViewInfo& button = AViewInfo->ButtonsInfo[static_cast<size_t>(AIndex)];
  const HTHEME theme = IsThemedButtonGroup() ? OpenThemeClass(thcButton) : 0;
  // Unthemed, ThemeState is 0 and the part never counts as partly transparent.
  button.ThemeState = theme ? cxCheckBoxThemeState(button.State, AIndex == AViewInfo->ItemIndex) : 0;
  button.ThemeBackgroundPartlyTransparent =
      theme && IsThemeBackgroundPartiallyTransparent(theme, kThemeRadioPart, button.ThemeState);
}

void TcxCustomRadioGroupViewData::EditValueToDrawValue(TcxCanvas*, const Variant& AEditValue,
                                                       TcxCustomEditViewInfo* AViewInfo) {
  auto* info = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  info->ItemIndex = static_cast<TcxCustomRadioGroupProperties*>(Properties())->GetIndexByValue(AEditValue);
  // Every button's theme state is recomputed, since the new index changes which one is checked.
  for (size_t i = 0; i < info->ButtonsInfo.size(); ++i) SetItemThemeState(info, static_cast<Integer>(i));
}

void TcxCustomRadioGroupViewInfo::Assign(TObject* Source) {
  TcxButtonGroupViewInfo::Assign(Source);
  // ItemIndex is copied only from another radio view info.
  if (auto* s = dynamic_cast<TcxCustomRadioGroupViewInfo*>(Source)) ItemIndex = s->ItemIndex;
}

void TcxCustomRadioGroupViewInfo::DrawButtonItem(TcxCanvas* ACanvas, Integer AIndex) {
  const TcxGroupBoxButtonViewInfo& button = ButtonsInfo[static_cast<size_t>(AIndex)];
  // Windowless items are passed false for focus, so they never draw a focus frame.
  cxPaintRadioGroupItem(ACanvas, button.Bounds, button.Caption, button.ButtonStyle, button.State, AIndex == ItemIndex,
                        false, ItemTextFlags, Metrics, Font, TextColor, BackgroundColor, cxRadioButtonThemed(NativeStyle));
}

// ---- TcxRadioButton --------------------------------------------------------------------------

namespace {

TcxButtonState ButtonStateOf(TcxRadioButtonDrawState AState) {
  switch (AState) {
    case rbdsDisabled: return cxbsDisabled;
    case rbdsHot: return cxbsHot;
    case rbdsPressed: return cxbsPressed;
    default: return cxbsNormal;
  }
}

}  // namespace

TcxRadioButton::TcxRadioButton(TComponent* AOwner)
    : TRadioButton(AOwner),
      FLookAndFeel(std::make_unique<TcxLookAndFeel>(this)),
      FControlCanvas(std::make_unique<TControlCanvas>()),
      FCanvas(std::make_unique<TcxCanvas>(FControlCanvas.get())) {
  // The control canvas is bound to this button, so FCanvas draws on it.
  FControlCanvas->SetControl(this);
  FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxRadioButton::LookAndFeelChanged);
  // Double clicks are delivered, and the button is painted over the parent's background.
  SetControlStyle(ControlStyle() | csDoubleClicks | csParentBackground);
}

// The change handler is cleared so no look-and-feel notice reaches the button while it is torn
// down.
TcxRadioButton::~TcxRadioButton() { FLookAndFeel->OnChanged = nullptr; }

void TcxRadioButton::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Invalidate();
}

void TcxRadioButton::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  Invalidate();
}

TcxRadioButtonDrawState TcxRadioButton::DrawStateAt(const TPoint& P, TShiftState AShift, bool ACaptured) const {
  if (!Enabled()) return rbdsDisabled;
  if (IsDesigning()) return rbdsNormal;
  const bool inside = PtInRect(ClientRect(), P);
  // While the button holds the mouse, a point inside gives pressed and a point outside gives hot.
  if (ACaptured) return inside ? rbdsPressed : rbdsHot;
  // Any modifier key or held mouse button keeps the normal look, even over the button.
  if (!inside || (AShift & (ssShift | ssAlt | ssCtrl | ssLeft | ssRight | ssMiddle)) != 0) return rbdsNormal;
  return rbdsHot;
}

void TcxRadioButton::SetDrawState(TcxRadioButtonDrawState Value) {
  if (Value == FDrawState) return;
  FDrawState = Value;
  Invalidate();
}

bool TcxRadioButton::IsThemed() const { return cxRadioButtonThemed(FLookAndFeel->NativeStyle()); }

TRect TcxRadioButton::GlyphRect() const {
  const bool themed = IsThemed();
  const TSize glyph = cxRadioButtonGlyphSize(themed);
  const TRect client = ClientRect();
  // For example, a 17-pixel client with a 13-pixel glyph puts the glyph's top at 2.
  const Integer top = (client.Bottom - client.Top - glyph.cy) / 2;
  const Integer left = FAlignment == taRightJustify ? (themed || IsInplaceButton() ? 0 : 1) : client.Right - glyph.cx;
  return Bounds(left, top, glyph.cx, glyph.cy);
}

void TcxRadioButton::PaintRadioButton(TcxCanvas* ACanvas, TcxRadioButtonDrawState ADrawState) {
  const TRect client = ClientRect();
  // Themed over the parent's background, unless in place.
  if (!(IsThemed() && ParentBackground() && !IsInplaceButton() && HandleAllocated() &&
        SUCCEEDED(DrawThemeParentBackground(Handle(), ACanvas->GetHandle(), &client))))
    TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, client, Color());
  const TRect glyph = GlyphRect();
  if (TcxCustomLookAndFeelPainterClass painter = FLookAndFeel->Painter())
    PainterOf(painter)->PaintRadioButton(ACanvas, glyph.Left, glyph.Top, ButtonStateOf(ADrawState), Checked(),
                                         Focused(), false, Color());
  const String caption = Caption();
  if (caption.empty()) return;
  TRect text = client;
  // With taRightJustify, the caption starts cxRadioButtonCaptionGap (4) right of the glyph.
  // Otherwise it ends that gap before the glyph.
  if (FAlignment == taRightJustify)
    text.Left = glyph.Right + cxRadioButtonCaptionGap;
  else
    text.Right = glyph.Left - cxRadioButtonCaptionGap;
  const TcxTextFlags flags = ItemTextFlagsOf(FWordWrap);
  ACanvas->SetFont(Font());
  ACanvas->GetBrush()->SetStyle(bsClear);
  // Disabled: the caption in the button shadow colour, embossed unless themed.
  const bool disabled = ADrawState == rbdsDisabled;
  if (disabled) ACanvas->GetFont()->SetColor(clBtnShadow);
  // A disabled caption is drawn embossed only when not themed.
  ACanvas->DrawTextWithFlags(caption, text, !disabled || IsThemed(), flags);
  if (!Focused()) return;
  TRect measured = Rect(text.Left, 0, text.Right, 0);
  ACanvas->MeasureTextRect(caption, measured, flags);
  const Integer h = measured.Bottom - measured.Top;
  // The focus frame uses the same centring, growing and clipping as the group's items, here cut to
  // the client area.
  TRect focus = Rect(text.Left, text.Top + (text.Bottom - text.Top - h) / 2,
                     std::min(text.Right, text.Left + measured.Right - measured.Left), 0);
  focus.Bottom = focus.Top + h;
  InflateRect(focus, 1, 1);
  ++focus.Bottom;
  IntersectRect(focus, focus, client);
  if (!IsRectEmpty(focus)) ACanvas->DrawFocusFrame(focus);
}

void TcxRadioButton::SetPopupMenu(TComponent* Value) {
  TRadioButton::SetPopupMenu(IsPopupMenuComponent(Value) ? Value : nullptr);
}

void TcxRadioButton::DoContextPopup(const TPoint& MousePos, bool& Handled) {
  TRadioButton::DoContextPopup(MousePos, Handled);
  if (!Handled) Handled = ShowContextPopupMenu(this, PopupMenu(), MousePos);
}

void TcxRadioButton::Dispatch(TMessage& Message) {
  // Popup menu shortcuts are handled first, and a handled message goes no further.
  if (HandlePopupMenuMessage(this, PopupMenu(), TcxPopupMenuShortCutKeys::KeyAndSystemKeyDown, Message)) return;
  switch (Message.Msg) {
    case WM_PAINT:
      // Painting happens only when WParam supplies a DC. TLeave detaches the canvas afterwards,
      // even if painting throws.
      if (HDC dc = reinterpret_cast<HDC>(Message.WParam)) {
        FControlCanvas->Release();
        FControlCanvas->Attach(dc);
        struct TLeave {
          TControlCanvas* C;
          ~TLeave() { C->SetTarget(nullptr); }
        } leave{FControlCanvas.get()};
        PaintRadioButton(FCanvas.get(), Enabled() ? FDrawState : rbdsDisabled);
      }
      return;
    // Returning 1 skips erasing, since painting fills the background itself.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TcxDestroyGuard guard(this);
      // FMousePressing is set during the inherited press handling, so DoEnter, reached when the
      // press focuses the button, does not check and click by itself.
      FMousePressing = true;
      try {
        TRadioButton::Dispatch(Message);
      } catch (...) {
        if (guard.Alive()) FMousePressing = false;
        throw;
      }
      if (!guard.Alive()) return;
      FMousePressing = false;
      // After the press, the button counts as captured: pressed when the point is inside.
      SetDrawState(DrawStateAt(LParamToPoint(Message.LParam), KeysToShiftState(Message.WParam), true));
      return;
    }
    default: break;
  }
  // Handlers of the message may free the button, so the draw-state updates below run only if it
  // survives.
  TcxDestroyGuard guard(this);  // a handler of the message may free the button
  TRadioButton::Dispatch(Message);
  if (!guard.Alive()) return;
  switch (Message.Msg) {
    // The mouse messages carry the keys and buttons held (a held key or
    // button keeps the normal look).
    case WM_MOUSEMOVE:
      SetDrawState(DrawStateAt(LParamToPoint(Message.LParam), KeysToShiftState(Message.WParam),
                               FDrawState == rbdsPressed || MouseCapture()));
      break;
    case WM_LBUTTONUP:
      SetDrawState(DrawStateAt(LParamToPoint(Message.LParam), KeysToShiftState(Message.WParam), false));
      break;
    // Entering checks the client's top-left with no keys, which gives hot for an enabled button
    // outside design time.
    case CM_MOUSEENTER: SetDrawState(DrawStateAt(Point(ClientRect().Left, ClientRect().Top), 0, false)); break;
    case CM_MOUSELEAVE:
    case CM_ENABLEDCHANGED: SetDrawState(Enabled() ? rbdsNormal : rbdsDisabled); break;
    // The focus frame comes and goes with the focus.
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Invalidate(); break;
    // Drawn over the parent's themed background, which differs elsewhere.
    case WM_WINDOWPOSCHANGED:
      if (IsThemed() && ParentBackground() && !IsInplaceButton()) Invalidate();
      break;
    default: break;
  }
}

void TcxRadioButton::DoEnter() {
  TcxDestroyGuard guard(this);
  TRadioButton::DoEnter();
  // Nothing is done if the button was freed, is already checked, is loading or is being pressed,
  // so a press does not fire Click twice.
  if (!guard.Alive() || Checked() || IsLoading() || FMousePressing) return;
  SetChecked(true);
  Click();
}

// ---- TcxCustomRadioGroupButton ---------------------------------------------------------------

TcxCustomRadioGroupButton::TcxCustomRadioGroupButton(TcxCustomRadioGroup* AGroup)
    : TcxRadioButton(nullptr), FGroup(AGroup) {
  // The tab stop stays off until the group's CheckSelectedButton sets it.
  SetTabStop(false);
  // The group's look and feel leads the button's (its kind is set from the
  // items' button style).
  if (AGroup) LookAndFeel()->SetMaster(AGroup->Style()->LookAndFeel());
}

// The index is looked up in the group on each call, and is -1 without a group.
Integer TcxCustomRadioGroupButton::Index() const { return FGroup ? FGroup->IndexOfButton(this) : -1; }

bool TcxCustomRadioGroupButton::IsInplaceButton() const { return FGroup && FGroup->IsInplace(); }

void TcxCustomRadioGroupButton::DoEnter() {
  TcxDestroyGuard guard(this);
  // The group, not the button, decides what entering selects.
  TRadioButton::DoEnter();
  // TRadioButton::DoEnter is called directly, bypassing TcxRadioButton::DoEnter's check and Click.
  // The group gets the index and the focus state instead.
  if (guard.Alive() && FGroup) FGroup->ButtonEntered(Index(), Focused());
}

void TcxCustomRadioGroupButton::Toggle() {
  const Integer index = Index();
  // Without a group, or with the click refused by CanToggleButton, the button's check is left
  // alone.
  if (!FGroup || !FGroup->CanToggleButton(index)) return;
  FGroup->SelectByUser(index);
}

void TcxCustomRadioGroupButton::WndProc(TMessage& Message) {
  // A group that drags itself is dragged from its buttons too (before the
  // button's own automatic drag would start).
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FGroup &&
      FGroup->DragMode() == dmAutomatic && !FGroup->IsDesigning()) {
    // The press starts the group's drag and is not passed to the button.
    FGroup->BeginDrag(false);
    return;
  }
  TcxRadioButton::WndProc(Message);
}

void TcxCustomRadioGroupButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // The group moves among its buttons by columns and rows itself.
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_KEYDOWN:
    case WM_CHAR: {
      const Word key = static_cast<Word>(Message.WParam);
      // A group that cannot change its value swallows Space and Backspace. Other keys pass on.
      if ((key == VK_SPACE || key == VK_BACK) && FGroup && !FGroup->CanModifyValue()) return;
      break;
    }
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      // The group's menu is the buttons' menu.
      if (FGroup && !IsDesigning() && HandlePopupMenuShortCut(FGroup->PopupMenu(), Message)) {
        // A shortcut handled by the group's menu is marked handled and goes no further.
        Message.Result = 1;
        return;
      }
      break;

    default: break;
  }
  TcxRadioButton::Dispatch(Message);
}

// ---- Registration ----------------------------------------------------------------------------

void cxRadioGroupRegister() {
  // The properties class is registered under its resource caption, and cxRadioGroupUnregister
  // removes it by class.
  GetEditPropertiesRegistry()->AddClass(TcxRadioGroupProperties::StaticClass(), LoadResourceText(cxSEditRadioGroupKind));
}

void cxRadioGroupUnregister() { GetEditPropertiesRegistry()->RemoveClass(TcxRadioGroupProperties::StaticClass()); }
