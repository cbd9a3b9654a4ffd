/*
 * A three-state check-box editor. Free helpers pick the glyph image, the theme state number and
 * the box and caption rectangles. The properties map any edit value onto unchecked, checked or
 * grayed, and map each state back to a value and a display text. The control turns space and mouse
 * input into draw states and toggles, and keeps a linked action in step. To paint, view data fills
 * a view info (layout, colours, focus frame); UpdateThemeState must run after State, DrawState or
 * NullStyle change and before the view info renders.
 */
#include "editors/cxCheckBox.h"

#include <algorithm>

#include "data/cxVariants.h"
#include "editors/cxEditPaintUtils.h"
#include "foundation/cxLookAndFeelPainters.h"
#include "foundation/cxLookAndFeels.h"
#include "foundation/qzThemeManager.h"
#include "editors/cxGroupBox.h"
#include "platform/gui/sysmetrics.h"

namespace {

// Images of one row of a user strip: unchecked, checked, grayed.
constexpr Integer StateImageCount = 3;
// The stand-alone frame keeps this much from the bounds.
constexpr Integer StandAloneInset = 2;
// The face lies this far inside the box frame.
constexpr Integer FaceInset = 2;
// The check-box part of the buttons' theme class, and the theme state the
// part is measured in (unchecked, normal).
constexpr Integer CheckBoxThemePart = 3;
constexpr Integer CheckBoxThemeMeasureState = 1;

// Returns a copy shrunk by ABy on every side; a 13x13 box deflated by 2 becomes 9x9.
TRect Deflated(TRect ARect, Integer ABy) {
  InflateRect(ARect, -ABy, -ABy);
  return ARect;
}

// These two border styles share the flat face painting in DrawBox.
bool IsUltraFlatFamily(TcxEditBorderStyle AStyle) { return AStyle == ebsUltraFlat || AStyle == ebsOffice11; }

// Any draw state other than hot, pressed or disabled paints as a normal button.
TcxButtonState PainterStateOf(TcxCheckBoxDrawState ADrawState) {
  switch (ADrawState) {
    case cxcdsHot: return cxbsHot;
    case cxcdsPressed: return cxbsPressed;
    case cxcdsDisabled: return cxbsDisabled;
    default: return cxbsNormal;
  }
}

}  // namespace

// ---- Pure rules ------------------------------------------------------------------------------

Integer cxCheckBoxGlyphIndex(TcxCheckBoxState AState, TcxCheckBoxDrawState ADrawState, Integer AGlyphCount) {
  // The first three strip cells hold the states and the next three their pressed look, so pressing
  // adds StateImageCount to the state's index.
  Integer index = Integer(AState) + (ADrawState == cxcdsPressed ? StateImageCount : 0);
  // Only an index past both the strip and the first row is folded back. With three glyphs, a
  // pressed state of value 2 gives 5, and 5 % 3 = 2 is its unpressed image.
  if (index >= AGlyphCount && index >= StateImageCount) index %= StateImageCount;
  // Any index still outside the strip takes the first image. With two glyphs, state value 2
  // unpressed stays 2, which is not below 2, so the result is 0.
  return index < AGlyphCount ? index : 0;
}

Integer cxCheckBoxThemeState(TcxCheckBoxState AState, TcxCheckBoxDrawState ADrawState,
                             TcxCheckBoxNullValueShowingStyle ANullStyle) {
  if (AState == cbsGrayed) {
    // An inactive null always draws as the disabled look of state value 0, whatever the draw state
    // is.
    if (ANullStyle == nssInactive) return 1 + cxcdsDisabled;
    if (ANullStyle == nssUnchecked) AState = cbsUnchecked;
  }
  // Each state owns a row of four draw states, numbered from 1. State value 1 drawn with draw
  // state value 2 gives 1 + 4 + 2 = 7. The row numbers start at 1, which keeps 0 free to mean "not
  // themed" in UpdateThemeState.
  return 1 + 4 * Integer(AState) + Integer(ADrawState);
}

bool cxIsCheckBoxThemed(TcxLookAndFeel* ALookAndFeel) {
  // A null look-and-feel counts as unthemed.
  return ALookAndFeel && NativeThemeAvailable(ALookAndFeel->NativeStyle(), thcButton);
}

TcxCheckBoxLayout cxCalcCheckBoxLayout(const TRect& ABounds, const TSize& AGlyphSize, TAlignment AAlignment,
                                       bool AIsInplace, bool ANative, bool AEnabled, bool AAlignsInPlace,
                                       bool AKeepsLevel) {
  // Worked case: stand-alone, left-justified, not native, bounds (0,0,121,21), glyph 13x13. The
  // text becomes (2,2,119,19), then (2,1,119,18) after the lift. The box (2,2,119,19) centres to
  // top 4 and bottom 17, then ends at x 15. The text then starts at 15 plus the caption gap.
  TcxCheckBoxLayout l;
  // In place, the box is centred unless the properties let it follow the alignment.
  l.Alignment = AIsInplace && !AAlignsInPlace ? taCenter : AAlignment;
  TRect& t = l.TextRect;
  TRect& b = l.CheckBoxRect;
  t = ABounds;
  if (!AIsInplace) {
    InflateRect(t, -StandAloneInset, -StandAloneInset);
    // A stand-alone caption is lifted by one pixel unless the properties keep it level.
    if (!AKeepsLevel) OffsetRect(t, 0, -1);
  } else if (l.Alignment == taLeftJustify) {
    // In place, the caption keeps a two-pixel margin on the side away from the box.
    t.Right -= 2;
  } else if (l.Alignment == taRightJustify) {
    t.Left += 2;
  }
  b = ABounds;
  // A native stand-alone box uses the full bounds, so the theme part is centred in the whole
  // control.
  if (!AIsInplace && !ANative) InflateRect(b, -StandAloneInset, -StandAloneInset);
  // The box only shrinks to the glyph height and never grows past the bounds.
  if (AGlyphSize.cy < b.Bottom - b.Top) {
    b.Top += (b.Bottom - b.Top - AGlyphSize.cy) / 2;
    b.Bottom = b.Top + AGlyphSize.cy;
  }
  if (AGlyphSize.cx < b.Right - b.Left) {
    switch (l.Alignment) {
      case taCenter:
        b.Left += (b.Right - b.Left - AGlyphSize.cx) / 2;
        b.Right = b.Left + AGlyphSize.cx;
        break;
      case taLeftJustify:
        b.Right = b.Left + AGlyphSize.cx;
        t.Left = b.Left + AGlyphSize.cx + cxCheckBoxCaptionGap;
        break;
      case taRightJustify:
        b.Left = b.Right - AGlyphSize.cx;
        t.Right = b.Right - AGlyphSize.cx - cxCheckBoxCaptionGap + (AIsInplace ? 1 : 0);
        break;
    }
  } else {
    // When the glyph is at least as wide as the box area, the caption gets no room (zero width).
    t.Right = t.Left;
  }
  if (!AEnabled) {
    ++t.Right;
    ++t.Bottom;
  }
  return l;
}

// ---- TcxCustomCheckBoxProperties -------------------------------------------------------------

TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner),
      FDisplayChecked(LoadResourceText(cxSCheckBoxChecked)),
      FDisplayGrayed(LoadResourceText(cxSCheckBoxGrayed)),
      FDisplayUnchecked(LoadResourceText(cxSCheckBoxUnchecked)),
      FValueChecked(true),
      FValueGrayed(Null()),
      FValueUnchecked(false) {}

TcxCustomCheckBoxProperties::~TcxCustomCheckBoxProperties() = default;

void TcxCustomCheckBoxProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomCheckBoxProperties*>(Source);
  // A source of any other class is handled by the base class alone.
  if (!s) return TcxCustomEditProperties::Assign(Source);
  TcxUpdateScope update(this);
  TcxCustomEditProperties::Assign(Source);
  SetAllowGrayed(s->FAllowGrayed);
  SetDisplayChecked(s->FDisplayChecked);
  SetDisplayGrayed(s->FDisplayGrayed);
  SetDisplayUnchecked(s->FDisplayUnchecked);
  SetFullFocusRect(s->FFullFocusRect);
  SetGlyph(s->FGlyph.get());
  SetGlyphCount(s->FGlyphCount);
  SetMultiLine(s->FMultiLine);
  SetNullStyle(s->FNullStyle);
  // The source's three values are distinct already; copied one by one
  // through the setters, values that the two sets hold in other roles
  // (checked and unchecked swapped) would be refused.
  if (!VariantsEqualSameType(FValueChecked, s->FValueChecked) ||
      !VariantsEqualSameType(FValueGrayed, s->FValueGrayed) ||
      !VariantsEqualSameType(FValueUnchecked, s->FValueUnchecked)) {
    // Assigned directly, so none of the setters' null and duplicate checks run. One notification
    // is sent, and only when some value differs.
    FValueChecked = s->FValueChecked;
    FValueGrayed = s->FValueGrayed;
    FValueUnchecked = s->FValueUnchecked;
    NotifyChanged();
  }
}

TcxCustomEditClass TcxCustomCheckBoxProperties::GetEditorClass() { return TcxCheckBox::StaticClass(); }

void TcxCustomCheckBoxProperties::SetCaption(const String& Value) {
  // FCaptionChanged is read and cleared by the control's PropertiesChanged, which copies the
  // caption onto the control.
  if (Value == FCaption) return;
  FCaption = Value;
  FCaptionChanged = true;
  NotifyChanged();
}

TBitmap* TcxCustomCheckBoxProperties::GetGlyph() {
  // Reading the glyph creates an empty bitmap on demand. Its OnChange is hooked up so that edits
  // to the bitmap reach GlyphChanged.
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->OnChange = TNotifyEvent(this, &TcxCustomCheckBoxProperties::GlyphChanged);
  }
  return FGlyph.get();
}

void TcxCustomCheckBoxProperties::SetGlyph(TBitmap* Value) {
  // A null value drops the bitmap. Otherwise the source is assigned into the properties' own
  // bitmap. Either way, listeners are notified, even when nothing changed.
  if (!Value)
    FGlyph.reset();
  else
    GetGlyph()->Assign(Value);
  NotifyChanged();
}

void TcxCustomCheckBoxProperties::SetGlyphCount(Integer Value) {
  if (Value == FGlyphCount) return;
  FGlyphCount = Value;
  // The count only matters for a strip, so without a glyph no one is told.
  if (FGlyph) NotifyChanged();
}

TSize TcxCustomCheckBoxProperties::UserGlyphSize() const {
  // A zero or negative count, or no glyph, gives 0x0. CheckBoxGlyphSize reads that as "no user
  // glyph".
  if (FGlyphCount <= 0 || !HasGlyph()) return {};
  // Every cell has the same width: a 48x12 strip with a count of 4 gives 12x12 cells.
  return {FGlyph->Width() / FGlyphCount, FGlyph->Height()};
}

bool TcxCustomCheckBoxProperties::EqualsAnyValue(const Variant& AValue) const {
  return VariantsEqualSameType(AValue, FValueChecked) || VariantsEqualSameType(AValue, FValueGrayed) ||
         VariantsEqualSameType(AValue, FValueUnchecked);
}

void TcxCustomCheckBoxProperties::SetValueChecked(const Variant& Value) {
  // Checked and unchecked refuse Null and any value already held in any of the three roles, their
  // own included, so the three values stay distinct.
  if (VarIsNull(Value) || EqualsAnyValue(Value)) return;
  FValueChecked = Value;
  NotifyChanged();
}

void TcxCustomCheckBoxProperties::SetValueUnchecked(const Variant& Value) {
  if (VarIsNull(Value) || EqualsAnyValue(Value)) return;
  FValueUnchecked = Value;
  NotifyChanged();
}

void TcxCustomCheckBoxProperties::SetValueGrayed(const Variant& Value) {
  // Unlike the other two, the grayed value may be Null, which is its default.
  if (EqualsAnyValue(Value)) return;
  FValueGrayed = Value;
  NotifyChanged();
}

bool TcxCustomCheckBoxProperties::IsValueCheckedStored() const {
  // Only a checked value other than the default true needs streaming.
  return !VariantsEqualSameType(FValueChecked, Variant(true));
}

bool TcxCustomCheckBoxProperties::IsValueUncheckedStored() const {
  return !VariantsEqualSameType(FValueUnchecked, Variant(false));
}

TcxCheckBoxState TcxCustomCheckBoxProperties::GetState(const Variant& AValue) const {
  // Checked is tested first. Any value matching neither the checked nor the unchecked value, Null
  // included, reads as grayed.
  if (SameVariantValues(AValue, FValueChecked)) return cbsChecked;
  if (SameVariantValues(AValue, FValueUnchecked)) return cbsUnchecked;
  return cbsGrayed;
}

Variant TcxCustomCheckBoxProperties::GetValueByState(TcxCheckBoxState AState) const {
  switch (AState) {
    case cbsChecked: return FValueChecked;
    case cbsGrayed: return FValueGrayed;
    // Any state other than checked or grayed yields the unchecked value.
    default: return FValueUnchecked;
  }
}

bool TcxCustomCheckBoxProperties::AreEditValuesEqual(const Variant& A, const Variant& B) const {
  // Two values count as equal when they map to the same state, so two different unknown values
  // (both grayed) are equal here.
  return GetState(A) == GetState(B);
}

String TcxCustomCheckBoxProperties::GetDisplayTextOfValue(const Variant& AValue) const {
  switch (GetState(AValue)) {
    case cbsChecked: return FDisplayChecked;
    case cbsUnchecked: return FDisplayUnchecked;
    default: return FDisplayGrayed;
  }
}

bool TcxCustomCheckBoxProperties::AcceptsEditValue(Variant& AValue, bool AIsEditing) const {
  // Only the three configured values are accepted, and only when the base class accepts as well.
  return TcxCustomEditProperties::AcceptsEditValue(AValue, AIsEditing) && EqualsAnyValue(AValue);
}

TcxCustomEditStyleClass TcxCustomCheckBoxProperties::GetStyleClass() const { return TcxCheckBoxStyle::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomCheckBoxProperties::GetViewDataClass() const {
  return TcxCustomCheckBoxViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomCheckBoxProperties::GetViewInfoClass() const {
  return TcxCustomCheckBoxViewInfo::StaticClass();
}

TSize TcxCustomCheckBoxProperties::CheckBoxGlyphSize(bool AThemed, TcxCanvas* ACanvas) const {
  // A user strip wins, then the theme's measured check-box part, then the system's menu-check
  // size.
  const TSize user = UserGlyphSize();
  if (user.cx > 0) return user;
  if (AThemed) {
    TSize part{};
    const HTHEME theme = OpenThemeClass(thcButton);
    // With no canvas, the part is measured without a device context. A failed call or a zero-sized
    // part falls through to the system metrics.
    if (theme && SUCCEEDED(GetThemePartSize(theme, ACanvas ? ACanvas->GetHandle() : nullptr, CheckBoxThemePart,
                                            CheckBoxThemeMeasureState, TS_TRUE, part)) &&
        part.cx > 0 && part.cy > 0)
      return part;
  }
  return {GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK)};
}

TcxTextFlags TcxCustomCheckBoxProperties::CaptionTextFlags(bool AIsInplace) const {
  const TcxTextFlags flags = cxAlignLeft | cxShowPrefix;
  // A multi-line caption wraps without clipping. It is centred vertically in place and aligned to
  // the top when stand-alone. A single-line caption is always centred vertically.
  if (FMultiLine) return flags | cxWordBreak | cxDontClip | (AIsInplace ? cxAlignVCenter : cxAlignTop);
  return flags | cxSingleLine | cxAlignVCenter;
}

// The master style does not hot-track by default; every other style follows its master.
bool TcxCheckBoxStyle::DefaultHotTrack() const { return IsMasterStyle() ? false : MasterStyle()->HotTrack(); }

// ---- TcxCustomCheckBox -----------------------------------------------------------------------

TcxCustomCheckBox::TcxCustomCheckBox(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) {
  // Without double-click style, quick clicks each arrive as their own press, so every click can
  // toggle.
  SetControlStyle(ControlStyle() & ~csDoubleClicks);
  if (!AIsInplace) SetParentColor(true);
  SetWidth(121);
  // A new box starts unchecked. FShownState is seeded so the first StateChanged compares against
  // that state.
  SetEditValue(ActiveProperties()->ValueUnchecked());
  FShownState = State();
}

// The state is not stored: it is derived from the edit value on each call.
TcxCheckBoxState TcxCustomCheckBox::State() { return ActiveProperties()->GetState(EditValue()); }

void TcxCustomCheckBox::SetState(TcxCheckBoxState Value) {
  // While loading, the request waits and Loaded applies it after the other properties have been
  // read.
  if (IsLoading()) {
    FStatePending = true;
    FPendingState = Value;
    return;
  }
  if (Value != State()) SetEditValue(ActiveProperties()->GetValueByState(Value));
}

void TcxCustomCheckBox::Loaded() {
  TcxCustomEdit::Loaded();
  // Change events stay locked while the loaded state is applied.
  LockChangeEvents(true);
  if (FStatePending)
    SetState(FPendingState);
  else if (!IsDataAware())
    SetState(cbsUnchecked);
  FStatePending = false;
  LockChangeEvents(false);
}

void TcxCustomCheckBox::Toggle() {
  // A modified editor counts as editing already; read-only still wins.
  if (!CanModifyValue() || !DoEditing()) return;
  TcxCustomCheckBoxProperties* properties = ActiveProperties();
  // The cycle is unchecked, grayed (only when AllowGrayed), checked, then unchecked again.
  TcxCheckBoxState next = cbsUnchecked;
  switch (State()) {
    case cbsUnchecked: next = properties->AllowGrayed() ? cbsGrayed : cbsChecked; break;
    case cbsGrayed: next = cbsChecked; break;
    case cbsChecked: next = cbsUnchecked; break;
  }
  LockChangeEvents(true);
  // StateChanged reads this flag to push a user toggle on to a linked action.
  FToggling = true;
  TcxDestroyGuard guard(this);  // the click handler may free the box
  try {
    SetEditValue(properties->GetValueByState(next));
    // Once the box is freed, no member may be touched, so the method leaves without clearing the
    // flag or the lock.
    if (!guard.Alive()) return;
    SetModified(true);
    // An immediate post happens only when the editor counts as modified for posting and validation
    // passes.
    if (properties->ImmediatePost() && IsModifiedForPost() && ValidateEdit(false)) PostEditValue(false);
  } catch (...) {
    // The flag and the lock are restored before rethrowing, but only on a box that still exists.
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

void TcxCustomCheckBox::InternalSetEditValue(const Variant& Value, bool AValidateFirst) {
  TcxCustomEdit::InternalSetEditValue(Value, AValidateFirst);
  // Only a change of derived state fires StateChanged. Moving between two values that both read as
  // grayed fires nothing.
  if (State() != FShownState) StateChanged();
}

void TcxCustomCheckBox::PropertiesChanged(TObject* Sender) {
  TcxCustomCheckBoxProperties* properties = ActiveProperties();
  // The caption is copied before the base class reacts, so the rest of the update sees the new
  // caption.
  if (properties->CaptionChanged()) {
    properties->ClearCaptionChanged();
    SetCaption(properties->Caption());
  }
  TcxCustomEdit::PropertiesChanged(Sender);
  // New value mappings can change the state with no change to the edit value, so the state is
  // compared again.
  if (State() != FShownState) StateChanged();
  Invalidate();
}

void TcxCustomCheckBox::StateChanged() {
  // The shown state and the repaint are updated before any early return, so the painting stays
  // current even when no click fires.
  FShownState = State();
  Invalidate();
  // No click fires while destroying, while loading a box that is not data-aware, or while an
  // action is setting the state. This last case keeps action changes from echoing back.
  if (IsDestroying() || (IsLoading() && !IsDataAware()) || FActionSettingCount > 0) return;
  // The user's toggle is the action's new Checked (a grayed box says nothing).
  if (auto* action = dynamic_cast<TCustomAction*>(Action()); action && FToggling && FShownState != cbsGrayed) {
    // The action's SetChecked may free the box.
    TcxDestroyGuard guard(this);
    action->SetChecked(FShownState == cbsChecked);
    if (!guard.Alive()) return;
  }
  TcxContainer::Click();
}

bool TcxCustomCheckBox::IsStateStored() {
  const TcxCheckBoxState state = State();
  if (auto* action = dynamic_cast<TCustomAction*>(Action()))
    return state == cbsGrayed || (state == cbsChecked) != action->Checked();
  // Without an action, only a state other than the default unchecked is stored.
  return state != cbsUnchecked;
}

TControlActionLinkClass TcxCustomCheckBox::GetActionLinkClass() const { return TcxCheckBoxActionLink::StaticClass(); }

void TcxCustomCheckBox::ActionChange(TObject* Sender, bool CheckDefaults) {
  TcxCustomEdit::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  // While loading with a streamed state pending, the action does not override it.
  if (!action || (IsLoading() && FStatePending)) return;
  // When defaults are being checked, only a box still unchecked takes the action's Checked.
  if (!CheckDefaults || State() == cbsUnchecked) SetCheckedByAction(action->Checked());
}

void TcxCustomCheckBox::SetCheckedByAction(bool Value) {
  LockChangeEvents(true);
  // A counter rather than a flag, so nested calls keep click events suppressed until the outermost
  // call ends.
  ++FActionSettingCount;
  try {
    SetChecked(Value);
  } catch (...) {
    // The counter and the lock are undone before the exception propagates.
    --FActionSettingCount;
    LockChangeEvents(false);
    throw;
  }
  --FActionSettingCount;
  LockChangeEvents(false);
}

// ---- TcxCheckBoxActionLink -------------------------------------------------------------------

bool TcxCheckBoxActionLink::IsCheckedLinked() const {
  // The link is live only while the box is not grayed and already agrees with the action. A box
  // the user moved away from the action stays unlinked.
  return TControlActionLink::IsCheckedLinked() && CheckBox() && CheckBox()->State() != cbsGrayed &&
         CheckBox()->Checked() == CustomAction()->Checked();
}

void TcxCheckBoxActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) CheckBox()->SetCheckedByAction(Value);
}

void TcxCustomCheckBox::SetDrawState(TcxCheckBoxDrawState Value) {
  // Repaints only on a real change.
  if (Value == FDrawState) return;
  FDrawState = Value;
  Invalidate();
}

TcxCheckBoxDrawState TcxCustomCheckBox::DrawStateAt(const TPoint& P, TShiftState AShift, bool ALeftButtonEvent) const {
  // Checks run in priority order: disabled, then a keyboard press, then designing or outside the
  // client area, then the mouse buttons.
  if (!Enabled()) return cxcdsDisabled;
  if (FSpacePressed) return cxcdsPressed;
  if (IsDesigning() || !PtInRect(ClientRect(), P)) return cxcdsNormal;
  const TShiftState buttons = AShift & (ssLeft | ssRight | ssMiddle);
  // With no button held, a point inside the client area is hot.
  if (buttons == 0) return cxcdsHot;
  // Left alone counts as a press only on the button event itself or while already pressed. Leaving
  // with the button held drops to normal, and coming back stays normal, so the release then does
  // not toggle.
  if (buttons == ssLeft && (ALeftButtonEvent || FDrawState == cxcdsPressed)) return cxcdsPressed;
  return cxcdsNormal;
}

void TcxCustomCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_SPACE) {
    // A repeated key down or a disabled box starts no new press, but the key is still swallowed.
    if (FDrawState != cxcdsPressed && Enabled()) {
      FSpacePressed = true;
      SetDrawState(cxcdsPressed);
    }
    Key = 0;
    return;
  }
  TcxCustomEdit::KeyDown(Key, Shift);
}

void TcxCustomCheckBox::KeyUp(Word& Key, TShiftState Shift) {
  // Only a press started by KeyDown toggles, on release, after the pressed look is cleared.
  if (Key == VK_SPACE && FSpacePressed) {
    FSpacePressed = false;
    SetDrawState(cxcdsNormal);
    Key = 0;
    Toggle();
    return;
  }
  TcxCustomEdit::KeyUp(Key, Shift);
}

void TcxCustomCheckBox::KeyPress(Char& Key) {
  if (Key == u' ') {
    // In place the activating space arrives without its key down.
    if (IsInplace() && FDrawState == cxcdsNormal && !FSpacePressed) Toggle();
    // The space is consumed in every case, so the base class never sees it.
    Key = 0;
    return;
  }
  TcxCustomEdit::KeyPress(Key);
}

void TcxCustomCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // the OnMouseDown handler may free the box
  TcxCustomEdit::MouseDown(Button, Shift, X, Y);
  if (!guard.Alive()) return;
  // The pressing button is added to the shift state and flagged as the button event, so a left
  // press inside turns into the pressed look.
  SetDrawState(DrawStateAt(Point(X, Y), Shift | (Button == mbLeft ? TShiftState(ssLeft) : TShiftState(0)), Button == mbLeft));
}

void TcxCustomCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // the OnMouseUp handler may free the box
  TcxCustomEdit::MouseUp(Button, Shift, X, Y);
  if (!guard.Alive()) return;
  const TcxCheckBoxDrawState old = FDrawState;
  // The released button no longer counts as held, so a release inside with no other button held
  // yields hot.
  const TShiftState after = Button == mbLeft ? Shift & ~ssLeft : Shift;
  SetDrawState(DrawStateAt(Point(X, Y), after, false));
  // A toggle happens only when a left press ends inside the box, that is, when pressed turns into
  // hot.
  if (Button == mbLeft && old == cxcdsPressed && FDrawState == cxcdsHot) Toggle();
}

void TcxCustomCheckBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomEdit::MouseMove(Shift, X, Y);
  SetDrawState(DrawStateAt(Point(X, Y), Shift, false));
}

void TcxCustomCheckBox::HandleExit() {
  // Losing focus cancels a space press without toggling.
  FSpacePressed = false;
  SetDrawState(Enabled() ? cxcdsNormal : cxcdsDisabled);
  TcxCustomEdit::HandleExit();
}

void TcxCustomCheckBox::Dispatch(TMessage& Message) {
  TcxDestroyGuard guard(this);  // the message's handlers may free the box
  TcxCustomEdit::Dispatch(Message);
  // The base handlers run first; the draw state is then adjusted only on a box that still exists.
  if (!guard.Alive()) return;
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      // Coming back with a button held is no press: only a free mouse is hot.
      if (!FSpacePressed && Enabled() && !IsDesigning())
        SetDrawState((KeyboardStateToShiftState() & (ssLeft | ssRight | ssMiddle)) ? cxcdsNormal : cxcdsHot);
      break;
    case CM_MOUSELEAVE:
      // A held space press keeps its pressed look when the mouse leaves.
      if (!FSpacePressed && Enabled()) SetDrawState(cxcdsNormal);
      break;
    case CM_ENABLEDCHANGED:
      // Enabling or disabling cancels any space press.
      FSpacePressed = false;
      SetDrawState(Enabled() ? cxcdsNormal : cxcdsDisabled);
      break;
    default: break;
  }
}

bool TcxCustomCheckBox::IsCheckBoxThemed() {
  return cxIsCheckBoxThemed(static_cast<TcxCustomEditStyle*>(GetCurrentStyle())->LookAndFeel());
}

TSize TcxCustomCheckBox::GlyphSize() { return ActiveProperties()->CheckBoxGlyphSize(IsCheckBoxThemed()); }

TcxCheckBoxLayout TcxCustomCheckBox::Layout() {
  TcxCustomCheckBoxProperties* properties = ActiveProperties();
  return cxCalcCheckBoxLayout(ClientRect(), GlyphSize(), properties->CheckBoxAlignment(), IsInplace(),
                              IsCheckBoxThemed(), Enabled(), properties->AlignsCheckBoxInPlace(),
                              properties->KeepsCheckBoxLevel());
}

TcxEditSizeRequest TcxCustomCheckBox::GetSizeRequest() {
  return {!ActiveProperties()->MultiLine(), Layout().TextRect.Width()};
}

// A disabled control always paints with the disabled draw state, whatever the tracked state is.
void TcxCustomCheckBox::Paint() { PaintCheckBox(cxCanvas(), Enabled() ? FDrawState : cxcdsDisabled); }

std::unique_ptr<TcxCustomCheckBoxViewInfo> TcxCustomCheckBox::CreateCheckBoxViewInfo(TcxCanvas* ACanvas,
                                                                                      TcxCheckBoxDrawState ADrawState) {
  TcxCustomCheckBoxProperties* properties = ActiveProperties();
  // The view data lives only during this call. The returned view info is owned by the caller.
  std::unique_ptr<TcxCustomEditViewData> data(
      properties->CreateViewData(static_cast<TcxCustomEditStyle*>(GetCurrentStyle()), IsInplace()));
  auto info = std::make_unique<TcxCustomCheckBoxViewInfo>();
  data->Enabled = Enabled();
  data->Focused = Focused();
  data->Edit = this;
  data->WindowHandle = HandleAllocated() ? Handle() : 0;
  // Computed with no mouse point and no button, so the draw state comes from the control; the next
  // lines then replace it.
  data->ComputeViewInfo(ACanvas, ClientRect(), TPoint{-1, -1}, cxmbNone, 0, info.get(), false);
  info->BackgroundColor = GetCurrentStyle()->EffectiveColor();
  info->DrawState = ADrawState;
  // The draw state was just replaced, so the theme state is derived again from it.
  info->UpdateThemeState();
  return info;
}

void TcxCustomCheckBox::PaintCheckBox(TcxCanvas* ACanvas, TcxCheckBoxDrawState ADrawState) {
  CreateCheckBoxViewInfo(ACanvas, ADrawState)->Render(ACanvas);
}

void TcxCustomCheckBox::CMDialogChar(TMessage& Message) {
  // Any other character, or a box that cannot take focus, goes to the base class.
  if (!IsCaptionAccelerator(static_cast<Char>(Message.WParam), Caption()) || !CanFocus()) {
    TcxCustomEdit::CMDialogChar(Message);
    return;
  }
  TcxDestroyGuard guard(this);
  SetFocus();
  if (!guard.Alive()) return;
  // The box toggles only if focus really arrived. Result 1 marks the character as handled.
  if (Focused()) Toggle();
  Message.Result = 1;
}

// ---- TcxCustomCheckBoxViewData ---------------------------------------------------------------

TcxEditBorderStyle cxCheckBoxBorderStyle(TcxEditBorderStyle AStyle, Integer ARow) {
  // Rows 0 and 1 keep the style. Row 2 and above strengthen it: none becomes flat, single becomes
  // thick, flat becomes 3D. Thick, 3D and the other styles stay as they are.
  if (ARow < 2) return AStyle;
  switch (AStyle) {
    case ebsNone: return ebsFlat;
    case ebsSingle:
    case ebsThick: return ebsThick;
    case ebsFlat:
    case ebs3D: return ebs3D;
    default: return AStyle;
  }
}

void TcxCustomCheckBoxViewData::ComputeViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                TcxMouseButton AButton, TShiftState AShift,
                                                TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* properties = static_cast<TcxCustomCheckBoxProperties*>(Properties());
  auto* info = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  // With no check-box control behind the data, the caption is empty, the state is grayed and the
  // draw state is normal.
  auto* edit = dynamic_cast<TcxCustomCheckBox*>(Edit);
  const TcxCheckBoxLayout layout =
      cxCalcCheckBoxLayout(ABounds, properties->CheckBoxGlyphSize(NativeStyle, ACanvas),
                           properties->CheckBoxAlignment(), IsInplace(), NativeStyle, Enabled,
                           properties->AlignsCheckBoxInPlace(), properties->KeepsCheckBoxLevel());
  info->Alignment = layout.Alignment;
  info->CheckBoxRect = layout.CheckBoxRect;
  info->TextRect = layout.TextRect;
  info->TextFlags = properties->CaptionTextFlags(IsInplace());
  info->Caption = edit && layout.Alignment != taCenter ? edit->Caption() : String();
  info->Glyph = properties->HasGlyph() && properties->GlyphCount() > 0 ? properties->Glyph() : nullptr;
  info->GlyphCount = properties->GlyphCount();
  info->FullFocusRect = properties->FullFocusRect();
  info->NullStyle = properties->NullStyle();
  info->State = edit ? edit->State() : cbsGrayed;
  info->DrawState = !Enabled ? cxcdsDisabled : edit ? edit->DrawState() : cxcdsNormal;
  info->UpdateThemeState();
  info->DrawParentBackground = NativeStyle && !IsInplace() && edit && edit->ParentBackground();
  // A selected hot state paints like the strongest row, 2.
  const Integer row = info->HotState == cxEditHotTrackSelected ? 2 : info->HotState;
  info->CheckBoxBorderStyle = cxCheckBoxBorderStyle(Style() ? Style()->BorderStyle() : ebsNone, row);
  info->BorderColor = Style() ? Style()->BorderColor() : clWindowFrame;
  if (IsInplace() && info->CheckBoxBorderStyle == ebsSingle)
    info->BorderColor = info->DrawState == cxcdsHot || (IsDesigning && Enabled) ? clHighlight : clBtnShadow;
  info->IsTextColorAssigned = Style() && Style()->IsValueAssigned(csvTextColor);
  // A background of clNone means nothing is filled behind the box or caption.
  info->Transparent = info->BackgroundColor == clNone;
  // The focus frame: around the measured caption (or the whole text area).
  info->FocusRect = TRect{};
  // A focus frame exists only when focused, with a caption, not centred, and with a canvas to
  // measure on.
  if (!Focused || layout.Alignment == taCenter || info->Caption.empty() || !ACanvas) return;
  TRect focus = layout.TextRect;
  if (!info->FullFocusRect) {
    if (info->Font) ACanvas->SetFont(info->Font);
    // Measured from zero height to get the caption's real height within the text width. With text
    // top 1, bottom 18 and a measured height of 13, a centred frame starts at 1 + (17 - 13) / 2 =
    // 3.
    TRect measured = Rect(focus.Left, 0, focus.Right, 0);
    ACanvas->MeasureTextRect(info->Caption, measured, info->TextFlags);
    const Integer h = measured.Bottom - measured.Top;
    const Integer top =
        (info->TextFlags & cxAlignVCenter) ? focus.Top + (focus.Bottom - focus.Top - h) / 2 : focus.Top;
    focus = Rect(focus.Left, top, std::min(focus.Right, focus.Left + measured.Right - measured.Left), top + h);
  }
  // The frame grows by a pixel and is then clipped to the text area. That area is widened by one
  // pixel on each side; in place it is also shrunk by one pixel vertically, and stand-alone it is
  // grown.
  InflateRect(focus, 1, 1);
  TRect limit = layout.TextRect;
  InflateRect(limit, 1, IsInplace() ? -1 : 1);
  IntersectRect(focus, focus, limit);
  // The frame never passes the right edge of the bounds.
  focus.Right = std::min(focus.Right, ABounds.Right);
  info->FocusRect = focus;
}

void TcxCustomCheckBoxViewData::EditValueToDrawValue(TcxCanvas*, const Variant& AEditValue,
                                                     TcxCustomEditViewInfo* AViewInfo) {
  auto* info = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  // Only the state and the theme state follow the new value; the layout is kept.
  info->State = static_cast<TcxCustomCheckBoxProperties*>(Properties())->GetState(AEditValue);
  info->UpdateThemeState();
}

TSize TcxCustomCheckBoxViewData::CalcContentExtent(TcxCanvas* ACanvas, const Variant&, const TcxEditSizeProperties&) {
  auto* properties = static_cast<TcxCustomCheckBoxProperties*>(Properties());
  const bool themed = IsNativeLookAndFeel(Style() ? Style()->LookAndFeel() : nullptr);
  TSize glyph = properties->CheckBoxGlyphSize(themed, ACanvas);
  // A stand-alone unthemed box reserves the frame inset on each side, as the layout does. A 13x13
  // glyph becomes 17x17, and a 40x15 caption then gives a width of 17 + 40 + gap and a height of
  // 17.
  if (!IsInplace() && !themed) glyph = TSize{glyph.cx + 2 * StandAloneInset, glyph.cy + 2 * StandAloneInset};
  auto* edit = dynamic_cast<TcxCustomCheckBox*>(Edit);
  // In place, centred, or without a control, only a sample string is measured, giving the font's
  // height and no real caption width.
  const bool sample = IsInplace() || properties->CheckBoxAlignment() == taCenter || !edit;
  const TSize text = ACanvas ? ACanvas->GetTextSize(sample ? String(u"Gg") : RemoveAccelChars(edit->Caption()))
                             : TSize{0, 0};
  return TSize{glyph.cx + text.cx + cxCheckBoxCaptionGap, std::max(glyph.cy, text.cy)};
}

TSize TcxCustomCheckBoxViewData::CalcTextExtent(TcxCanvas* ACanvas, const Variant& AEditValue) {
  // The style's visible font is set first, so the text is measured in the font it will be drawn
  // in.
  if (ACanvas && Style()) ACanvas->SetFont(Style()->GetVisibleFont());
  return CalcContentExtent(ACanvas, AEditValue, TcxEditSizeProperties{});
}

// ---- TcxCustomCheckBoxViewInfo ---------------------------------------------------------------

void TcxCustomCheckBoxViewInfo::Assign(TObject* Source) {
  TcxCustomEditViewInfo::Assign(Source);
  auto* s = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Source);
  if (!s) return;
  Caption = s->Caption;
  TextRect = s->TextRect;
  TextFlags = s->TextFlags;
  Alignment = s->Alignment;
  CheckBoxBorderStyle = s->CheckBoxBorderStyle;
  // The glyph pointer is shared with the source; the bitmap stays owned by the properties.
  Glyph = s->Glyph;
  GlyphCount = s->GlyphCount;
  FullFocusRect = s->FullFocusRect;
  NullStyle = s->NullStyle;
  State = s->State;
  DrawState = s->DrawState;
  ThemeState = s->ThemeState;
  DrawParentBackground = s->DrawParentBackground;
  CheckBoxRect = s->CheckBoxRect;
  FocusRect = s->FocusRect;
  IsTextColorAssigned = s->IsTextColorAssigned;
  Transparent = s->Transparent;
}

void TcxCustomCheckBoxViewInfo::OffsetBy(Integer DX, Integer DY) {
  // The three check-box rectangles move along with the base rectangles.
  TcxCustomEditViewInfo::OffsetBy(DX, DY);
  OffsetRect(TextRect, DX, DY);
  OffsetRect(CheckBoxRect, DX, DY);
  OffsetRect(FocusRect, DX, DY);
}

TcxRegion* TcxCustomCheckBoxViewInfo::GetChangedRegion(TcxCustomEditViewInfo* AOld) {
  TcxRegion* region = TcxCustomEditViewInfo::GetChangedRegion(AOld);
  auto* old = dynamic_cast<TcxCustomCheckBoxViewInfo*>(AOld);
  // The box is repainted whenever its state, theme state or draw state differs, even if the base
  // class sees no change.
  if (old && (old->State != State || old->ThemeState != ThemeState || old->DrawState != DrawState)) {
    region->CombineWith(new TcxRegion(CheckBoxRect), roUnion, true);
  }
  return region;
}

void TcxCustomCheckBoxViewInfo::UpdateThemeState() {
  // A zero theme state makes DrawBackground and DrawBox take their unthemed paths.
  ThemeState = NativeStyle ? cxCheckBoxThemeState(State, DrawState, NullStyle) : 0;
}

void TcxCustomCheckBoxViewInfo::DrawBackground(TcxCanvas* ACanvas) {
  // The box covers its rectangle, unless a themed part lets the background
  // show through it.
  TcxRegion* saved = ACanvas->CopyClipRegion();
  // Without a theme state, no theme is opened, so the box area is always clipped out and DrawBox
  // fills it itself.
  const HTHEME theme = ThemeState != 0 ? OpenThemeClass(thcButton) : 0;
  // A user strip or a partly transparent theme part needs the background painted under the box
  // too.
  const bool seeThrough =
      theme && ((Glyph && GlyphCount > 0) || IsThemeBackgroundPartiallyTransparent(theme, CheckBoxThemePart, ThemeState));
  if (!seeThrough) ACanvas->ClipOutRect(CheckBoxRect);
  if (!NativeStyle) {
    if (!Transparent) TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, Bounds, BackgroundColor);
  } else if (DrawParentBackground) {
    DrawThemeParentBackground(WindowHandle, ACanvas->GetHandle(), &Bounds);
  } else if (!Transparent) {
    TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, Bounds, BackgroundColor);
  }
  // The saved clip is put back, so the later drawing is not kept out of the box.
  ACanvas->ApplyClipRegion(saved, roCopy, true);
}

void TcxCustomCheckBoxViewInfo::Render(TcxCanvas* ACanvas) {
  // The order matters: the box and caption go over the background, and the focus frame goes over
  // the caption.
  DrawBackground(ACanvas);
  DrawBox(ACanvas);
  if (Alignment != taCenter && !Caption.empty()) {
    if (Font) ACanvas->SetFont(Font);
    ACanvas->GetFont()->SetColor(TextColor);
    ACanvas->GetBrush()->SetStyle(bsClear);
    // The draw call's third argument is false only for disabled, non-native captions with no
    // assigned text colour.
    const bool embossed = DrawState == cxcdsDisabled && !NativeStyle && !IsTextColorAssigned;
    ACanvas->DrawTextWithFlags(Caption, TextRect, !embossed, TextFlags);
  }
  if (!IsRectEmpty(FocusRect)) ACanvas->DrawFocusFrame(FocusRect);
}

void TcxCustomCheckBoxViewInfo::DrawBox(TcxCanvas* ACanvas) {
  const TRect& box = CheckBoxRect;
  TcxCheckBoxState state = State;
  // A null shown as unchecked draws exactly like unchecked.
  if (state == cbsGrayed && NullStyle == nssUnchecked) state = cbsUnchecked;
  // Nothing under the box where the parent's background shows through.
  const TColor background = Transparent || (NativeStyle && DrawParentBackground) ? TColor(clNone) : BackgroundColor;

  if (Glyph && GlyphCount > 0) {
    // The cell is cut at its strip position and centred vertically. With 12-pixel cells, index 2
    // starts at x 24; a 16-pixel-high strip in a 12-pixel box starts 2 pixels down.
    const Integer cellWidth = Glyph->Width() / GlyphCount;
    const Integer index = cxCheckBoxGlyphIndex(state, DrawState, GlyphCount);
    const Integer w = box.Right - box.Left, h = box.Bottom - box.Top;
    TBitmap image(w, h, pf24bit);
    const Integer top = (Glyph->Height() - h) / 2;
    image.Canvas()->CopyRect(Rect(0, 0, w, h), Glyph->Canvas(), ::Bounds(index * cellWidth, top, w, h));
    image.SetTransparentColor(Glyph->TransparentColor());
    ACanvas->DrawGlyphBitmap(box.Left, box.Top, background, DrawState != cxcdsDisabled, &image);
    return;
  }

  if (ThemeState != 0) {
    // If the theme cannot be opened, drawing falls through to the unthemed frame.
    if (const HTHEME theme = OpenThemeClass(thcButton)) {
      DrawThemeBackground(theme, ACanvas->GetHandle(), CheckBoxThemePart, ThemeState, box, nullptr);
      return;
    }
  }

  const TcxEditBorderStyle border = CheckBoxBorderStyle;
  const bool hotOrPressed = DrawState == cxcdsHot || DrawState == cxcdsPressed;
  if (background != clNone) TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, box, background);
  switch (border) {
    case ebsNone: break;
    case ebsSingle:
    case ebsThick:
      ACanvas->DrawBorderBands(box, BorderColor, cxAllBorders, Integer(border == ebsThick ? 2 : 1));
      break;
    case ebsFlat: {
      ACanvas->DrawEdgeRing(box, true, true, cxAllBorders);
      ACanvas->DrawBorderBands(Deflated(box, 1), clBtnFace, cxAllBorders, 1);
      break;
    }
    case ebs3D:
      ACanvas->DrawEdgeRing(box, true, true, cxAllBorders);
      ACanvas->DrawEdgeRing(Deflated(box, 1), true, false, cxAllBorders);
      break;
    case ebsUltraFlat:
    case ebsOffice11: {
      const bool office = border == ebsOffice11;
      TColor frame = clBtnShadow;
      // The flat frame highlights when active, focused, or designing an enabled box. An idle
      // Office11 frame uses the button text colour; any other case uses the shadow.
      if (DrawState != cxcdsDisabled && (hotOrPressed || Focused || (IsDesigning && Enabled)))
        frame = GetHighlightBorderColor(office);
      else if (office && DrawState == cxcdsNormal)
        frame = clBtnText;
      ACanvas->DrawBorderBands(box, frame, cxAllBorders, 1);
      break;
    }
  }

  // The face and the mark, through the painter of the box's family.
  const TRect face = Deflated(box, FaceInset);
  // An inactive null draws an empty face. A grayed-checked null draws the mark in shadow on a
  // disabled-looking face.
  const bool inactive = state == cbsGrayed && NullStyle == nssInactive;
  const bool dimmedMark = state == cbsGrayed && NullStyle == nssGrayedChecked;
  const bool marked = state == cbsChecked || dimmedMark;
  const TColor mark = state == cbsChecked && DrawState != cxcdsDisabled ? clBtnText : clBtnShadow;
  if (IsUltraFlatFamily(border)) {
    // The flat face is the window colour, or the button face when disabled or inactive. When hot
    // or pressed, it is the family painter's button face if that painter exists.
    TColor faceColor = DrawState == cxcdsDisabled || inactive ? TColor(clBtnFace) : TColor(clWindow);
    if (hotOrPressed && DrawState != cxcdsDisabled) {
      TcxCustomLookAndFeelPainterClass painter =
          LookAndFeelPainterOfKind(border == ebsOffice11 ? lfOffice11 : lfUltraFlat);
      if (painter) faceColor = PainterOf(painter)->ButtonFaceColor(PainterStateOf(DrawState));
    }
    TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, face, faceColor);
    if (marked) TcxCustomLookAndFeelPainter::DrawCheckMark(ACanvas, face, mark);
    return;
  }
  // The other styles draw the standard face: the window colour, the button
  // face while pushed, disabled, inactive or dimmed.
  TcxButtonState faceState = cxbsNormal;
  if (DrawState == cxcdsDisabled || inactive || dimmedMark)
    faceState = cxbsDisabled;
  else if (DrawState == cxcdsPressed)
    faceState = cxbsPressed;
  // Only 3D uses the standard painter; every other style draws a flat face.
  const TcxLookAndFeelKind kind = border == ebs3D ? lfStandard : lfFlat;
  if (TcxCustomLookAndFeelPainterClass painter = LookAndFeelPainterOfKind(kind))
    PainterOf(painter)->PaintCheckFace(ACanvas, face, mark, marked, faceState);
  else {
    // With no painter for the kind, the face is filled plainly and the mark is drawn directly.
    TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, face, faceState == cxbsNormal ? clWindow : clBtnFace);
    if (marked) TcxCustomLookAndFeelPainter::DrawCheckMark(ACanvas, face, mark);
  }
}

// ---- Registration ----------------------------------------------------------------------------

void cxCheckBoxRegister() {
  // Makes the check-box properties available in the properties registry under their resource name.
  GetEditPropertiesRegistry()->AddClass(TcxCheckBoxProperties::StaticClass(), LoadResourceText(cxSEditCheckBoxKind));
}

void cxCheckBoxUnregister() { GetEditPropertiesRegistry()->RemoveClass(TcxCheckBoxProperties::StaticClass()); }
