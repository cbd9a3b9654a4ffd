/*
 * Computes and paints the layout and state of an editor and its buttons. A view-data object turns
 * style, properties, focus and pointer position into a view-info record of rects, colours, border
 * data and per-button states. The view info then paints itself, and it compares itself with an
 * earlier record so that only the changed areas are invalidated. ComputeViewInfo runs in a fixed
 * order: container state, border style, buttons-only mode, copied flags, rects and colours,
 * buttons, client rect and then popup border. Sizing reuses the same pipeline on a throwaway view
 * info laid out over a huge rectangle, and two free routines lay a view info out at the origin and
 * paint it back at its place.
 */
#include "editors/cxEditViewInfo.h"

#include <algorithm>

#include "foundation/qzOffice11.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/graphics.h"

namespace {
// The theme property of a part's fill colour.
constexpr Integer kThemeFillColorProperty = 3802;
}  // namespace

// ---------------------------------------------------------------------------
// TcxEditButtonViewInfo

void TcxEditButtonViewInfo::Assign(TPersistent* Source) {
  // Copies geometry, end marks, index, style and data from another button view info; any other
  // kind of source falls back to the base Assign.
  auto* source = dynamic_cast<TcxEditButtonViewInfo*>(Source);
  if (!source) return TPersistent::Assign(Source);
  Bounds = source->Bounds;
  VisibleBounds = source->VisibleBounds;
  ContentRect = source->ContentRect;
  LeftEndMark = source->LeftEndMark;
  RightEndMark = source->RightEndMark;
  ButtonIndex = source->ButtonIndex;
  ButtonStyle = source->ButtonStyle;
  Data = source->Data;
}

// A null old record counts as changed; the rects are not compared here, only the style, the button
// data and the two end marks.
bool TcxEditButtonViewInfo::Differs(const TcxEditButtonViewInfo* AOld) const {
  return !AOld || ButtonStyle != AOld->ButtonStyle || !(Data == AOld->Data) ||
         LeftEndMark != AOld->LeftEndMark || RightEndMark != AOld->RightEndMark;
}

// The caller owns the returned region, which is either the whole button bounds or empty, so
// callers can always union it without a null check.
TcxRegion* TcxEditButtonViewInfo::GetUpdateRegion(TcxEditButtonViewInfo* AOld) const {
  return Differs(AOld) ? new TcxRegion(Bounds) : new TcxRegion();
}

// ---------------------------------------------------------------------------
// TcxCustomEditViewInfo

TcxCustomEditViewInfo::~TcxCustomEditViewInfo() = default;

// Negative counts become zero. Shrinking drops the tail entries. Growing creates objects of the
// class from GetButtonViewInfoClass so that a subclass gets its own button type; if the created
// object is not a button view info, it is deleted and a plain one is used. Entries that are kept
// retain their old data.
void TcxCustomEditViewInfo::SetButtonCount(Integer ACount) {
  ACount = std::max<Integer>(ACount, 0);
  if (static_cast<size_t>(ACount) < FButtons.size()) FButtons.resize(static_cast<size_t>(ACount));
  while (FButtons.size() < static_cast<size_t>(ACount)) {
    TObject* created = GetButtonViewInfoClass()->Create();
    auto* button = dynamic_cast<TcxEditButtonViewInfo*>(created);
    if (!button) {
      delete created;
      button = new TcxEditButtonViewInfo();
    }
    FButtons.emplace_back(button);
  }
}

// Tests VisibleBounds, so the clipped-off part of a partly shown button is never hit; the lowest
// matching index wins, and -1 means no button.
Integer TcxCustomEditViewInfo::GetButtonIndexAt(const TPoint& P) const {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (PtInRect(Button(i)->VisibleBounds, P)) return i;
  return -1;
}

// The frame is drawn first because it yields the content rect; that rect is stored on the button
// before the content is drawn, so the button records the area actually used.
void TcxCustomEditViewInfo::DrawButton(TcxCanvas* ACanvas, Integer AIndex) {
  TRect content;
  DrawButtonFrame(ACanvas, AIndex, content);
  Button(AIndex)->ContentRect = content;
  DrawButtonContent(ACanvas, AIndex, content);
}

void TcxCustomEditViewInfo::DrawButtonFrame(TcxCanvas* ACanvas, Integer AIndex, TRect& AContentRect) {
  const TcxEditButtonViewInfo* button = Button(AIndex);
  TcxEditButtonStyle style = button->ButtonStyle;
  const TcxEditButtonState state = button->Data.State;
  // A simple, unthemed button is drawn flat while pressed or hot to give feedback; only the local
  // style changes, and the button's stored ButtonStyle is untouched.
  if (style == btsSimple && (state == ebsPressed || state == ebsSelected) && button->Data.ThemePart == 0)
    style = btsFlat;
  DrawEditButtonFrame(ACanvas, this, AIndex, AContentRect, style);
}

void TcxCustomEditViewInfo::DrawButtonContent(TcxCanvas* ACanvas, Integer AIndex, const TRect& AContentRect) {
  DrawEditButtonContent(ACanvas, this, AIndex, AContentRect);
}

// Clears the text and discards the rect; the base QueryHintWithRect always returns false with an
// empty rect, so no hint appears unless a derived view overrides it.
bool TcxCustomEditViewInfo::QueryHint(const TPoint& P, String& AText) {
  AText.clear();
  TRect rect{};
  return QueryHintWithRect(P, AText, rect);
}

bool TcxCustomEditViewInfo::QueryHintWithRect(const TPoint&, String&, TRect& ARect, const TRect*) {
  ARect = TRect{};
  return false;
}

void TcxCustomEditViewInfo::DrawBackground(TcxCanvas* ACanvas) { DrawEditBackgroundAndButtons(ACanvas, this); }

// Runs the base Assign first; the edit fields are copied only when the source is an edit view
// info. The button list is resized to the source's count before each button is assigned.
// PressedButton and HotButton are copied after the buttons because they are indexes into that
// list.
void TcxCustomEditViewInfo::Assign(TObject* Source) {
  TcxContainerViewInfo::Assign(Source);
  auto* source = dynamic_cast<TcxCustomEditViewInfo*>(Source);
  if (!source) return;
  BackgroundColor = source->BackgroundColor;
  BorderColor = source->BorderColor;
  BorderStyle = source->BorderStyle;
  EditBorderStyle = source->EditBorderStyle;
  StyleBorderStyle = source->StyleBorderStyle;
  ContainerState = source->ContainerState;
  NativeState = source->NativeState;
  Transparent = source->Transparent;
  SetButtonCount(source->ButtonCount());
  for (Integer i = 0; i < ButtonCount(); ++i) Button(i)->Assign(source->Button(i));
  PressedButton = source->PressedButton;
  HotButton = source->HotButton;
}

// The caller owns the result. Without an old record, or when native state, background colour,
// button count or (for views that repaint on state change) the container state differ, the whole
// bounds are returned. Otherwise the region starts empty, gains the whole bounds on a border
// colour change (only when there is a border) or a border style change, and then gains each
// button's own update region.
TcxRegion* TcxCustomEditViewInfo::GetChangedRegion(TcxCustomEditViewInfo* AOld) {
  if (!AOld) return new TcxRegion(Bounds);
  if (NativeState != AOld->NativeState || BackgroundColor != AOld->BackgroundColor ||
      ButtonCount() != AOld->ButtonCount() ||
      (NeedsRepaintOnStateChange() && ContainerState != AOld->ContainerState))
    return new TcxRegion(Bounds);
  auto* region = new TcxRegion();
  if ((EditBorderStyle != ebsNone && BorderColor != AOld->BorderColor) || EditBorderStyle != AOld->EditBorderStyle)
    CombineRegionsUnion(region, std::unique_ptr<TcxRegion>(new TcxRegion(Bounds)).get());
  // The button counts are already known to be equal here, so AOld->Button(i) always refers to an
  // existing slot.
  for (Integer i = 0; i < ButtonCount(); ++i) {
    std::unique_ptr<TcxRegion> part(Button(i)->GetUpdateRegion(AOld->Button(i)));
    CombineRegionsUnion(region, part.get());
  }
  return region;
}

TcxRegion* TcxCustomEditViewInfo::CreateRepaintRegion(TcxContainerViewInfo* AOther) {
  // Any other kind of view info casts to null, which GetChangedRegion treats as a full repaint.
  return GetChangedRegion(dynamic_cast<TcxCustomEditViewInfo*>(AOther));
}

bool TcxCustomEditViewInfo::InvalidateChanges(TWinControl* AControl, TcxCustomEditViewInfo* AOld,
                                              const TRect& AInnerRect) {
  // The changed region minus AInnerRect; a non-empty inner rect is subtracted so that area is not
  // invalidated.
  std::unique_ptr<TcxRegion> region(GetChangedRegion(AOld));
  if (!IsRectEmpty(AInnerRect)) {
    std::unique_ptr<TcxRegion> inner(new TcxRegion(AInnerRect));
    region->CombineWith(inner.get(), roSubtract, false);
  }
  // Returns false only when nothing changed; it still returns true when the control has no window
  // handle, even though nothing was invalidated.
  if (IsRegionEmpty(region->Handle())) return false;
  if (AControl && AControl->HandleAllocated()) InvalidateRgn(AControl->Handle(), region->Handle(), false);
  return true;
}

// Moves every stored rect, including each button's three rects, by the same amount; for example,
// with DX 10 and DY 5, Bounds {0,0,100,20} becomes {10,5,110,25}.
void TcxCustomEditViewInfo::OffsetBy(Integer DX, Integer DY) {
  OffsetRect(Bounds, DX, DY);
  OffsetRect(BorderRect, DX, DY);
  OffsetRect(ClientRect, DX, DY);
  OffsetRect(InnerEditRect, DX, DY);
  OffsetRect(ShadowRect, DX, DY);
  for (auto& button : FButtons) {
    OffsetRect(button->Bounds, DX, DY);
    OffsetRect(button->VisibleBounds, DX, DY);
    OffsetRect(button->ContentRect, DX, DY);
  }
}

// ---------------------------------------------------------------------------
// TcxCustomEditViewData

namespace {

// Converts by value, so each edit border style maps to the container border style with the same
// ordinal.
Integer EditBorderWidth(TcxEditBorderStyle AStyle) {
  return ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(AStyle));
}

// True when any bit of AFlag is set in AShift.
bool Has(TShiftState AShift, TShiftState AFlag) { return (AShift & AFlag) != 0; }

}  // namespace

TcxCustomEditViewData::TcxCustomEditViewData(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle,
                                             bool AIsInplace)
    : FProperties(AProperties), FStyle(AStyle), FIsInplace(AIsInplace) {
  // The qualified call names this class's version explicitly, because it runs during construction.
  TcxCustomEditViewData::CacheProperties();
}

TcxCustomEditViewData::~TcxCustomEditViewData() = default;

// Resets the content offset and the enabled flag, then refreshes the cached alignment from the
// properties.
void TcxCustomEditViewData::InitState() {
  ContentOffset = TRect{};
  Enabled = true;
  CacheProperties();
}

void TcxCustomEditViewData::CacheProperties() {
  // Without properties, the cached alignments keep whatever values they already had.
  if (!FProperties) return;
  TcxEditAlignment* alignment = FProperties->GetAlignment();
  HorzAlignment = alignment->Horz();
  VertAlignment = alignment->Vert();
}

TcxLookAndFeelKind TcxCustomEditViewData::LookAndFeelKind() const {
  TcxLookAndFeel* lookAndFeel = FStyle ? FStyle->LookAndFeel() : nullptr;
  return lookAndFeel ? lookAndFeel->Kind() : cxDefaultLookAndFeelKind;
}

bool TcxCustomEditViewData::IsNativeLookAndFeel(TcxLookAndFeel* ALookAndFeel) const {
  // A null look and feel is never treated as native.
  return ALookAndFeel && NativeThemeAvailable(ALookAndFeel->NativeStyle(), 3);
}

// A native-style editor never has a shadow, even when the style asks for one.
bool TcxCustomEditViewData::HasShadow() const { return FStyle && FStyle->Shadow() && !NativeStyle; }

// In-place editors have no border of their own. The ultra-flat and Office11 styles are measured as
// a single line; their colour comes from ComputeBorderColor.
TcxEditBorderStyle TcxCustomEditViewData::ComputeBorderStyle() const {
  if (FIsInplace || !FStyle) return ebsNone;
  const TcxEditBorderStyle style = FStyle->BorderStyle();
  return (style == ebsUltraFlat || style == ebsOffice11) ? ebsSingle : style;
}

// Ultra-flat and Office11 borders use the highlight colour while focused or while hot-tracked and
// selected, and the button shadow colour otherwise; every other style uses the style's own border
// colour.
TColor TcxCustomEditViewData::ComputeBorderColor() const {
  if (!FStyle) return clWindowFrame;
  const TcxEditBorderStyle style = FStyle->BorderStyle();
  if (style != ebsUltraFlat && style != ebsOffice11) return FStyle->BorderColor();
  if (Focused || (IsSelected && FStyle->HotTrack())) return GetHighlightBorderColor(style == ebsOffice11);
  return clBtnShadow;
}

// An explicit style always wins. In-place editors follow the look-and-feel kind, and standalone
// editors derive the style from their border style, for example a single border gives btsHotFlat.
// Unmatched values fall back to bts3D.
TcxEditButtonStyle TcxCustomEditViewData::ComputeButtonStyle() const {
  const TcxEditButtonStyle style = FStyle ? FStyle->ButtonStyle() : btsDefault;
  if (style != btsDefault) return style;
  if (FIsInplace) {
    switch (LookAndFeelKind()) {
      case lfFlat: return btsFlat;
      case lfStandard: return bts3D;
      case lfUltraFlat: return btsUltraFlat;
      case lfOffice11: return btsOffice11;
    }
    return bts3D;
  }
  switch (FStyle ? FStyle->BorderStyle() : ebsNone) {
    case ebsNone: return btsSimple;
    case ebsSingle: return btsHotFlat;
    case ebsThick: return bts3D;
    case ebsFlat: return btsFlat;
    case ebs3D: return bts3D;
    case ebsUltraFlat: return btsUltraFlat;
    case ebsOffice11: return btsOffice11;
  }
  return bts3D;
}

// An explicit popup border style wins. In-place editors follow the look-and-feel kind (single for
// any other kind), while standalone editors use flat for no border or a flat border and single
// otherwise.
TcxEditPopupBorderStyle TcxCustomEditViewData::ComputePopupBorderStyle(TcxEditBorderStyle ABorderStyle) const {
  const TcxEditPopupBorderStyle style = FStyle ? FStyle->PopupBorderStyle() : epbsDefault;
  if (style != epbsDefault) return style;
  if (FIsInplace) {
    switch (LookAndFeelKind()) {
      case lfFlat: return epbsFlat;
      case lfStandard: return epbsFrame3D;
      default: return epbsSingle;
    }
  }
  return (ABorderStyle == ebsNone || ABorderStyle == ebsFlat) ? epbsFlat : epbsSingle;
}

// Returns per-side border thickness as a rect of margins. In-place editors use ContentOffset; a
// transparent border is 2 on each side, a disallowed border is zero, and native style is 2 unless
// there is no border. Otherwise each enabled edge takes the border width, and a shadow adds to the
// right and bottom; for example, width 1 with only left and right edges and shadow width s gives
// {1,0,1+s,s}.
TRect TcxCustomEditViewData::CalcBorderExtent() const {
  if (FIsInplace) return ContentOffset;
  if (!FStyle) return TRect{};
  if (FStyle->TransparentBorder()) return TRect{2, 2, 2, 2};
  const TcxEditBorderStyle style = ComputeBorderStyle();
  if (!FStyle->BorderAllowed()) return TRect{};
  if (NativeStyle) return style == ebsNone ? TRect{} : TRect{2, 2, 2, 2};
  const Integer w = EditBorderWidth(style);
  const TcxBorders edges = FStyle->Edges();
  TRect r{(edges & BorderBit(bLeft)) ? w : 0, (edges & BorderBit(bTop)) ? w : 0,
          (edges & BorderBit(bRight)) ? w : 0, (edges & BorderBit(bBottom)) ? w : 0};
  if (HasShadow()) {
    r.Right += cxContainerShadowWidth;
    r.Bottom += cxContainerShadowWidth;
  }
  return r;
}

// Non-native editors use the plain extent. The native case measures the theme margins, falling
// back to the plain extent when no theme is open or the call fails.
TRect TcxCustomEditViewData::CalcThemedBorderExtent(TcxCanvas*) const {
  if (FIsInplace) return ContentOffset;
  if (!NativeStyle) return CalcBorderExtent();
  if (!FStyle || !FStyle->BorderAllowed() || FStyle->BorderStyle() == ebsNone) return TRect{};
  // The theme's edit content margins, measured on a probe rectangle; the
  // plain native border without a theme.
  const HTHEME theme = OpenThemeClass(thcEdit);
  constexpr TRect kProbe{0, 0, 100, 100};
  TRect content = kProbe;
  if (!theme || FAILED(GetThemeBackgroundContentRect(theme, nullptr, 1, 1, kProbe, content))) return CalcBorderExtent();
  // For example, a content rect of {2,2,98,98} on the 100 by 100 probe gives margins {2,2,2,2}.
  return TRect{content.Left - kProbe.Left, content.Top - kProbe.Top, kProbe.Right - content.Right,
               kProbe.Bottom - content.Bottom};
}

TRect TcxCustomEditViewData::CalcClientMargins(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) const {
  // Only buttons-only style uses the themed extent; the buttons then add their visible widths on
  // their own sides, so a button clipped to zero width adds nothing.
  TRect margins = ButtonsOnlyStyle ? CalcThemedBorderExtent(ACanvas) : CalcBorderExtent();
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    const TcxEditButtonViewInfo* button = AViewInfo->Button(i);
    const Integer width = WidthOfRect(button->VisibleBounds);
    if (button->Data.LeftAlignment)
      margins.Left += width;
    else
      margins.Right += width;
  }
  // The editor's bars lie inside its window at the right and the bottom:
  // they take room only from bounds that still reach there (not from bounds
  // that already leave them out).
  const TRect window = Edit ? Edit->VisibleBounds() : AViewInfo->Bounds;
  // For example, with bounds bottom 200 and window bottom 180, the bounds already leave the bar
  // out, so its height is not added.
  if (HScrollBar && HScrollBar->Visible() && AViewInfo->Bounds.Bottom >= window.Bottom)
    margins.Bottom += HScrollBar->Height();
  if (VScrollBar && VScrollBar->Visible() && AViewInfo->Bounds.Right >= window.Right)
    margins.Right += VScrollBar->Width();
  return margins;
}

void TcxCustomEditViewData::ComputeButtonThemeState(TcxEditButtonViewInfo* AButtonViewInfo) {
  TcxEditButtonViewInfoData& data = AButtonViewInfo->Data;
  // Non-native buttons get theme part and state 0, which DrawButtonFrame and ComputeButtonMarks
  // test to recognise an unthemed button.
  if (!NativeStyle) {
    data.ThemePart = 0;
    data.ThemeState = 0;
    return;
  }
  // The push button part (a single down button uses the drop-down part);
  // states normal 1, hot 2, pressed 3, disabled 4.
  data.ThemePart = 1;
  static constexpr Integer kStates[] = {4, 1, 3, 2};
  // The state is clamped to 0..3 before indexing the table; for example, State 2 yields theme
  // state 3, and State 3 yields 2.
  data.ThemeState = kStates[std::clamp<Integer>(data.State, 0, 3)];
}

// AIndex is the view-info slot and AButtonIndex is the collection index. The data is reset to
// defaults and refilled from the collection button, and the end marks are cleared, so
// ComputeButtonMarks and ComputeButtonStates must run afterwards. IsSingleDownButton counts
// view-info slots, so SetButtonCount must come first. FProperties is dereferenced without a check;
// ComputeButtonsViewInfo only calls this once it has a button collection.
void TcxCustomEditViewData::FillButtonViewInfo(TcxCustomEditViewInfo* AViewInfo, Integer AIndex,
                                               Integer AButtonIndex) {
  TcxEditButtonViewInfo* vi = AViewInfo->Button(AIndex);
  const TcxEditButton* button = FProperties->Buttons()->GetButton(AButtonIndex);
  vi->ButtonIndex = AButtonIndex;
  vi->LeftEndMark = false;
  vi->RightEndMark = false;
  TcxEditButtonViewInfoData& data = vi->Data;
  data = TcxEditButtonViewInfoData{};
  data.Kind = button->Kind();
  data.Caption = button->Caption();
  data.VisibleCaption = button->VisibleCaption();
  data.TextColor = button->TextColor();
  data.Default = button->Default();
  data.Glyph = button->HasGlyph() ? const_cast<TcxEditButton*>(button)->Glyph() : nullptr;
  data.LeftAlignment = button->LeftAlignment();
  data.Stretchable = button->Stretchable();
  data.Width = button->Width();
  data.Enabled = button->Enabled();
  data.IsInplace = FIsInplace;
  data.IsSingleDownButton = AViewInfo->ButtonCount() == 1 && button->Kind() == bkDown;
  const TcxEditButtonTransparency transparency = FStyle ? FStyle->ButtonTransparency() : ebtNone;
  const bool active = (AViewInfo->ContainerState & csActive) != 0;
  // The button is transparent always under ebtAlways, and only while the container is not active
  // under ebtInactive.
  data.Transparent = transparency == ebtAlways || (transparency == ebtInactive && !active);
}

// Carves the button from the left or right end of AArea. Bounds keep the full width while
// VisibleBounds are clipped to the remaining area, which shrinks only by the visible part. For
// example, with area {0,0,50,20} and a right button of width 18, Bounds become {32,0,50,20} and
// the area's right edge becomes 32; a width of 60 would give Bounds left -10, visible {0,0,50,20}
// and an empty area, so later buttons get empty rects.
void TcxCustomEditViewData::PlaceButton(TcxCustomEditViewInfo* AViewInfo, Integer AIndex, TRect& AArea,
                                        Integer AWidth) {
  TcxEditButtonViewInfo* vi = AViewInfo->Button(AIndex);
  if (IsRectEmpty(AArea)) {
    vi->Bounds = TRect{};
    vi->VisibleBounds = TRect{};
    return;
  }
  const Integer visible = std::min(AWidth, WidthOfRect(AArea));
  if (vi->Data.LeftAlignment) {
    vi->Bounds = TRect{AArea.Left, AArea.Top, AArea.Left + AWidth, AArea.Bottom};
    vi->VisibleBounds = TRect{AArea.Left, AArea.Top, AArea.Left + visible, AArea.Bottom};
    AArea.Left += visible;
    // The first button placed on a side sits at its outer edge and the last one placed is the
    // innermost, hence the leftmost and rightmost bookkeeping.
    if (LeftSideLeftmostButtonIndex < 0) LeftSideLeftmostButtonIndex = AIndex;
    LeftSideRightmostButtonIndex = AIndex;
  } else {
    vi->Bounds = TRect{AArea.Right - AWidth, AArea.Top, AArea.Right, AArea.Bottom};
    vi->VisibleBounds = TRect{AArea.Right - visible, AArea.Top, AArea.Right, AArea.Bottom};
    AArea.Right -= visible;
    if (RightSideRightmostButtonIndex < 0) RightSideRightmostButtonIndex = AIndex;
    RightSideLeftmostButtonIndex = AIndex;
  }
  vi->ContentRect = vi->Bounds;
}

// Spreads AFree extra pixels over the stretchable buttons, or over all buttons when none is
// stretchable, in proportion to their widths; the last chosen button takes the remainder, so the
// total added is exactly AFree. For example, widths 20 and 40 with 10 free give 10*20/60 = 3 and
// the remaining 7, so the widths become 23 and 47. AWidths is indexed by view-info slot.
void TcxCustomEditViewData::StretchButtons(TcxCustomEditViewInfo* AViewInfo, std::vector<Integer>& AWidths,
                                           Integer AFree) const {
  if (AFree <= 0 || AWidths.empty()) return;
  std::vector<Integer> chosen;
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i)
    if (AViewInfo->Button(i)->Data.Stretchable) chosen.push_back(i);
  if (chosen.empty())
    for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) chosen.push_back(i);
  long long total = 0;
  for (Integer i : chosen) total += std::max<Integer>(AWidths[static_cast<size_t>(i)], 0);
  Integer rest = AFree;
  for (size_t n = 0; n < chosen.size(); ++n) {
    const size_t i = static_cast<size_t>(chosen[n]);
    Integer extra;
    if (n + 1 == chosen.size())
      extra = rest;
    else if (total > 0)
      extra = static_cast<Integer>(static_cast<long long>(AFree) * std::max<Integer>(AWidths[i], 0) / total);
    else
      extra = AFree / static_cast<Integer>(chosen.size());
    AWidths[i] += extra;
    rest -= extra;
  }
}

// Disabled view or button gives disabled; a button neither held nor under the pointer is normal; a
// hovered button with no keys or mouse buttons down is hot, unless it is the captured button being
// re-entered; the pressed cases cover a held button, re-entry with the left button, a left click,
// the previously pressed index, and an already pressed button while the left button stays down. A
// hovered button that matches none of these stays normal.
void TcxCustomEditViewData::ComputeButtonStates(TcxCustomEditViewInfo* AViewInfo, const TPoint& P,
                                                TcxMouseButton AButton, TShiftState AShift, bool AIsMouseEvent,
                                                const std::vector<TcxEditButtonState>& AOldStates,
                                                Integer AOldPressed) {
  const Integer captured = GetCapturedButtonIndex();
  // The double-click bit is removed so that a double click compares equal to a plain left press.
  const TShiftState mouseShift = AShift & ~ssDouble;
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* vi = AViewInfo->Button(i);
    TcxEditButtonViewInfoData& data = vi->Data;
    const TcxEditButtonState old = static_cast<size_t>(i) < AOldStates.size() ? AOldStates[static_cast<size_t>(i)]
                                                                               : ebsNormal;
    TcxEditButtonState state = ebsNormal;
    if (!AViewInfo->Enabled || !data.Enabled) {
      state = ebsDisabled;
    } else {
      const bool held = IsButtonHeldPressed(AViewInfo, i);
      const bool over = !IsDesigning && PtInRect(vi->VisibleBounds, P);
      // The captured button, with the left button still down and the pointer back over it.
      const bool reentered = i == captured && Has(AShift, ssLeft) && over;
      if (!held && !over) {
        state = ebsNormal;
      } else if (!held && AShift == 0 && !reentered) {
        state = ebsSelected;
      } else if (held || (reentered && old == ebsNormal && IsButtonPressedByMouse(AViewInfo, i)) ||
                 (mouseShift == ssLeft &&
                  ((AIsMouseEvent && AButton == cxmbLeft && IsButtonPressedByMouse(AViewInfo, i)) ||
                   i == AOldPressed)) ||
                 (old == ebsPressed && Has(AShift, ssLeft))) {
        state = ebsPressed;
      }
    }
    data.State = state;
    data.Hot = state == ebsSelected;
    data.Pressed = state == ebsPressed;
    // HotButton and PressedButton end up as the last matching index; the caller resets them to -1
    // before this runs.
    if (state == ebsSelected) AViewInfo->HotButton = i;
    if (state == ebsPressed) {
      AViewInfo->PressedButton = i;
      AViewInfo->IsButtonReallyPressed = true;
    }
    // Recomputed after the state because the theme state is looked up from it.
    ComputeButtonThemeState(vi);
  }
}

// AOrder is the placement order, so the first button of each side is its outer one and the last is
// its inner one. Outer buttons get an end mark on the edge side and inner buttons get one facing
// the text; a side with one button gets both marks on it. In buttons-only style an inner mark is
// set only when the other side is empty, because the two groups meet.
void TcxCustomEditViewData::ComputeButtonMarks(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                               const std::vector<Integer>& AOrder) {
  Integer leftOuter = -1, leftInner = -1, rightOuter = -1, rightInner = -1;
  for (Integer i : AOrder) {
    if (AViewInfo->Button(i)->Data.LeftAlignment) {
      if (leftOuter < 0) leftOuter = i;
      leftInner = i;
    } else {
      if (rightOuter < 0) rightOuter = i;
      rightInner = i;
    }
  }
  if (leftOuter >= 0) AViewInfo->Button(leftOuter)->LeftEndMark = true;
  if (rightOuter >= 0) AViewInfo->Button(rightOuter)->RightEndMark = true;
  if (leftInner >= 0 && (!ButtonsOnlyStyle || rightOuter < 0)) AViewInfo->Button(leftInner)->RightEndMark = true;
  if (rightInner >= 0 && (!ButtonsOnlyStyle || leftOuter < 0)) AViewInfo->Button(rightInner)->LeftEndMark = true;
  if (ButtonsOnlyStyle) {
    // In buttons-only style every button is treated as right-aligned from here on, after the marks
    // have been chosen.
    for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) AViewInfo->Button(i)->Data.LeftAlignment = false;
    return;
  }
  const TRect inside = DeflateRectByMargins(Bounds, CalcThemedBorderExtent(ACanvas));
  // Widens an inner unthemed hot-flat button by one pixel towards the text. Its visible bounds are
  // widened too only when the opposite group is empty and the widened rect stays within the
  // border.
  auto widen = [&](Integer AIndex, bool ALeftGroup, bool AOtherEmpty) {
    if (AIndex < 0) return;
    TcxEditButtonViewInfo* vi = AViewInfo->Button(AIndex);
    if (IsRectEmpty(vi->Bounds) || vi->ButtonStyle != btsHotFlat || vi->Data.ThemePart != 0) return;
    if (ALeftGroup)
      ++vi->Bounds.Right;
    else
      --vi->Bounds.Left;
    if (!AOtherEmpty) return;
    TRect visible = vi->VisibleBounds;
    if (ALeftGroup)
      ++visible.Right;
    else
      --visible.Left;
    if (visible.Left >= inside.Left && visible.Right <= inside.Right) vi->VisibleBounds = visible;
  };
  widen(leftInner, true, rightOuter < 0);
  widen(rightInner, false, leftOuter < 0);
}

// Saves the old states before anything else so that pressing can survive the pointer leaving and
// re-entering. It then resets the pressed, hot and per-side indexes, sizes the slot list, measures
// widths, places the buttons from the last visible one to the first, and sets states and marks.
// ButtonsCalculated runs on both the hidden path and the full path.
void TcxCustomEditViewData::ComputeButtonsViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                   const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                                   bool AIsMouseEvent) {
  std::vector<TcxEditButtonState> oldStates;
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) oldStates.push_back(AViewInfo->Button(i)->Data.State);
  // Only a mouse event keeps the earlier pressed index, so other recomputes cannot keep a button
  // pressed through the old-index case.
  const Integer oldPressed = AIsMouseEvent ? AViewInfo->PressedButton : -1;
  AViewInfo->PressedButton = -1;
  AViewInfo->HotButton = -1;
  AViewInfo->IsButtonReallyPressed = false;
  LeftSideLeftmostButtonIndex = LeftSideRightmostButtonIndex = -1;
  RightSideLeftmostButtonIndex = RightSideRightmostButtonIndex = -1;

  TcxEditButtons* buttons = FProperties ? FProperties->Buttons() : nullptr;
  VisibleButtonCount = buttons ? buttons->VisibleCount() : 0;
  const TcxEditButtonTransparency transparency = FStyle ? FStyle->ButtonTransparency() : ebtNone;
  const bool active = (AViewInfo->ContainerState & csActive) != 0;
  // Buttons are hidden entirely when none is visible, when they hide while inactive and the
  // container is not active, or when they hide while unselected and the view is not selected.
  if (VisibleButtonCount == 0 || (transparency == ebtHideInactive && !active) ||
      (transparency == ebtHideUnselected && !AViewInfo->IsSelected)) {
    AViewInfo->SetButtonCount(0);
    ButtonsCalculated(AViewInfo);
    return;
  }
  AViewInfo->SetButtonCount(VisibleButtonCount);
  const TcxEditButtonStyle buttonStyle = ComputeButtonStyle();

  // Visible buttons in collection order; view info index = visible rank.
  std::vector<Integer> buttonIndexes;
  // buttons is non-null here because a positive visible count requires it. Slot i maps to
  // collection index buttonIndexes[i].
  for (Integer i = 0; i < buttons->Count(); ++i)
    if (buttons->GetButton(i)->Visible()) buttonIndexes.push_back(i);

  std::vector<Integer> widths(buttonIndexes.size(), 0);
  bool canvasPrepared = false;
  for (Integer i = static_cast<Integer>(buttonIndexes.size()) - 1; i >= 0; --i) {
    TcxEditButtonViewInfo* vi = AViewInfo->Button(i);
    vi->ButtonStyle = buttonStyle;
    FillButtonViewInfo(AViewInfo, i, buttonIndexes[static_cast<size_t>(i)]);
    ComputeButtonThemeState(vi);  // a themed button's width takes the theme's margins
    // The canvas font is prepared once, at the first text button met, because only text buttons
    // measure a caption.
    if (vi->Data.Kind == bkText && !canvasPrepared && ACanvas) {
      if (AViewInfo->Font) ACanvas->SetFont(AViewInfo->Font);
      AViewInfo->PrepareMeasureCanvas(ACanvas);
      canvasPrepared = true;
    }
    widths[static_cast<size_t>(i)] = CalcEditButtonWidth(ACanvas, vi);
  }

  const TRect start = DeflateRectByMargins(Bounds, ButtonsOnlyStyle ? CalcThemedBorderExtent(ACanvas)
                                                                    : CalcBorderExtent());
  if (ButtonsOnlyStyle) {
    long long used = 0;
    for (Integer w : widths) used += w;
    // For example, a start area 100 wide with widths 20 and 40 leaves 40 pixels to stretch; the
    // free space is clamped at zero when the buttons already overflow.
    StretchButtons(AViewInfo, widths, static_cast<Integer>(std::max<long long>(0, WidthOfRect(start) - used)));
  }
  TRect area = start;
  std::vector<Integer> order;
  // The last visible button in the collection is placed first, at the outer edge of its side.
  for (Integer i = static_cast<Integer>(buttonIndexes.size()) - 1; i >= 0; --i) {
    PlaceButton(AViewInfo, i, area, widths[static_cast<size_t>(i)]);
    order.push_back(i);
  }

  ComputeButtonStates(AViewInfo, P, AButton, AShift, AIsMouseEvent, oldStates, oldPressed);
  ComputeButtonMarks(ACanvas, AViewInfo, order);
  ButtonsCalculated(AViewInfo);
}

// NativeState is picked in priority order: disabled, read-only, active, hot, then the default;
// non-native views use 0. ClientRect here is provisional: ComputeViewInfo replaces it once the
// buttons are known.
void TcxCustomEditViewData::CalculateEditViewInfoRects(TcxCanvas*, TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomEditViewInfo& vi = *AViewInfo;
  vi.NativeStyle = NativeStyle;
  if (NativeStyle) {
    const TcxContainerState s = vi.ContainerState;
    vi.NativeState = (s & csDisabled) ? 4 : (FProperties && FProperties->ReadOnly()) ? 6 : (s & csActive) ? 5
                     : (s & csHotTrack) ? 2 : 1;
  } else {
    vi.NativeState = 0;
  }
  vi.ThemeState = vi.NativeState;
  vi.ClientRect = DeflateRectByMargins(Bounds, CalcBorderExtent());
  // Inside the border (and the shadow beyond it).
  vi.BorderRect = vi.ClientRect;
  vi.HasContentOffsets = ContentOffset.Left != 0 || ContentOffset.Top != 0 || ContentOffset.Right != 0 ||
                         ContentOffset.Bottom != 0;
  // In-place views keep whatever border colour they already hold.
  if (!FIsInplace) vi.BorderColor = ComputeBorderColor();
  vi.TextColor = FStyle ? FStyle->TextColor() : clWindowText;
  vi.BackgroundColor = FStyle ? FStyle->Color() : clWindow;
  // A disabled native editor takes the edit theme's fill colour (the
  // button face without a theme).
  if (NativeStyle && !Enabled) {
    TColor fill = clBtnFace;
    if (const HTHEME theme = OpenThemeClass(thcEdit)) GetThemeColor(theme, 1, vi.ThemeState, kThemeFillColorProperty, fill);
    vi.BackgroundColor = fill;
  }
  // Reads vi.Shadow, which ComputeViewInfo sets before calling this, so the copy step must stay
  // ahead of this one.
  vi.ShadowRect = vi.Shadow ? TRect{Bounds.Left + cxContainerShadowWidth, Bounds.Top + cxContainerShadowWidth,
                                    Bounds.Right, Bounds.Bottom}
                            : TRect{};
}

// Stores the bounds and recomputes native style and focus on each call, then fills the view info
// in the numbered order; later steps read values that earlier ones set, such as Shadow,
// ContainerState and the button widths.
void TcxCustomEditViewData::ComputeViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                            TcxMouseButton AButton, TShiftState AShift,
                                            TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  Bounds = ABounds;
  TcxCustomEditViewInfo& vi = *AViewInfo;
  TcxLookAndFeel* lookAndFeel = FStyle ? FStyle->LookAndFeel() : nullptr;
  NativeStyle = IsNativeLookAndFeel(lookAndFeel);
  if (Edit) Focused = Edit->IsFocusedEditor();

  // 1. Container state.
  TcxContainerState state;
  if (!Enabled)
    state = csDisabled;
  else if (IsDesigning)
    state = csNormal;
  else
    state = Focused ? csActive : csNormal;
  TRect hotArea = ABounds;
  if (Edit) IntersectRect(hotArea, hotArea, Edit->VisibleBounds());
  const bool mouseFree = (AShift & (ssLeft | ssRight | ssMiddle)) == 0;
  const bool noPoint = P == TPoint{-1, -1};
  // Because ?: binds looser than &&, the pointer case reads as: the pointer lies in the hot area
  // and either no mouse button is down or the editor holds the capture. Without a pointer, the
  // stored IsHot flag decides.
  if (noPoint ? IsHot : PtInRect(hotArea, P) && (mouseFree || (Edit && Edit->HasMouseCapture())))
    state |= csHotTrack;
  vi.ContainerState = state;
  // Selected means active or hot-tracked, and that value drives the hot-track state, the border
  // colour and button hiding.
  IsSelected = (state & (csActive | csHotTrack)) != 0;
  const bool hotTrack = FStyle && FStyle->HotTrack();
  vi.HotState = (IsDesigning || !hotTrack || FIsInplace) ? cxEditHotTrackOff
                : IsSelected                              ? cxEditHotTrackSelected
                                                          : cxEditHotTrackNormal;

  // 2. Border style.
  vi.EditBorderStyle = ComputeBorderStyle();
  vi.StyleBorderStyle = FStyle ? FStyle->BorderStyle() : ebsNone;
  vi.BorderStyle = static_cast<TcxContainerBorderStyle>(vi.EditBorderStyle);
  vi.BorderWidth = EditBorderWidth(vi.EditBorderStyle);
  vi.Edges = FStyle ? FStyle->Edges() : cxAllBorders;

  // 3. Buttons-only style.
  const TcxEditButtonsViewStyle viewStyle = FProperties ? FProperties->ButtonsViewStyle() : TcxEditButtonsViewStyle(cxbvsNormal);
  // In-place editors use buttons-only mode when bounded and the view style is anything but normal;
  // standalone editors use it only for cxbvsButtonsOnly.
  ButtonsOnlyStyle = FIsInplace ? (IsBounded() && viewStyle != cxbvsNormal) : viewStyle == cxbvsButtonsOnly;

  // 4. Copy.
  vi.Bounds = ABounds;
  vi.Enabled = Enabled;
  vi.Focused = Focused;
  vi.IsHot = (state & csHotTrack) != 0;
  vi.IsInnerEditVisible = InnerEdit != nullptr && InnerEdit->Visible();
  vi.IsDesigning = IsDesigning;
  vi.IsInplace = FIsInplace;
  vi.IsSelected = IsSelected;
  vi.PaintOptions = PaintOptions;
  if (FStyle) vi.Font = FStyle->GetVisibleFont();
  vi.Shadow = !FIsInplace && HasShadow();
  vi.WindowHandle = WindowHandle;

  // 5. - 7.
  CalculateEditViewInfoRects(ACanvas, AViewInfo);
  ComputeButtonsViewInfo(ACanvas, AViewInfo, P, AButton, AShift, AIsMouseEvent);
  // Recomputed after the buttons so their visible widths and any scroll bars shrink the client
  // area.
  vi.ClientRect = DeflateRectByMargins(ABounds, CalcClientMargins(ACanvas, AViewInfo));
  vi.InnerEditRect = InnerEdit ? InnerEdit->BoundsRect() : vi.ClientRect;

  // 8. Popup border style.
  vi.PopupBorderStyle = ComputePopupBorderStyle(vi.StyleBorderStyle);
}

// Returns the extra height the buttons need beyond a text line, and only for in-place or
// auto-sized editors. The tallest glyph or text button, including its frame, is compared with the
// height of "Zg" plus the content margins; for example, a glyph of 16 with a frame of 4 against
// text 13 plus margin 2 adds 5. It also sets the canvas font.
TSize TcxCustomEditViewData::CalcNonTextExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) {
  if (!(FIsInplace || AutoSize) || !AViewInfo) return TSize{0, 0};
  Integer tallest = 0;
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    const TcxEditButtonViewInfoData& data = AViewInfo->Button(i)->Data;
    Integer h = 0;
    if (data.Kind == bkGlyph && IsGlyphUsable(data.Glyph))
      h = data.Glyph->Height();
    else if (data.Kind == bkText && ACanvas)
      h = ACanvas->GetTextHeight(data.VisibleCaption);
    else
      continue;
    h += EditButtonFrameExtent(AViewInfo->Button(i)->ButtonStyle);
    tallest = std::max(tallest, h);
  }
  if (tallest == 0) return TSize{0, 0};
  // The border surrounds the button and the text alike: only the button's
  // excess over the text and its margins is added.
  if (FStyle && ACanvas) ACanvas->SetFont(FStyle->GetVisibleFont());
  const Integer text = ACanvas ? ACanvas->GetTextHeight(u"Zg") + GetEditContentMargins(this).Y : 0;
  return TSize{0, std::max(0, tallest - text)};
}

// Lays the view info out over a huge rect so no button is clipped, with no pointer and no mouse
// button. Bounds is restored afterwards, but the other values ComputeViewInfo derives, such as
// NativeStyle and ButtonsOnlyStyle, stay as computed.
std::unique_ptr<TcxCustomEditViewInfo> TcxCustomEditViewData::CreateMeasuringViewInfo(TcxCanvas* ACanvas) {
  std::unique_ptr<TcxCustomEditViewInfo> info;
  // Of the kind's own class: its view data may take it for one.
  if (FProperties && FProperties->GetViewInfoClass())
    info.reset(dynamic_cast<TcxCustomEditViewInfo*>(FProperties->GetViewInfoClass()->Create()));
  if (!info) info = std::make_unique<TcxCustomEditViewInfo>();
  const TRect savedBounds = Bounds;
  ComputeViewInfo(ACanvas, TRect{0, 0, cxMaxRectSize, cxMaxRectSize}, TPoint{-1, -1}, cxmbNone, 0, info.get(), false);
  Bounds = savedBounds;
  return info;
}

// The sum of opposite margins; for example, margins {2,2,20,2} give a frame of 22 by 4.
TSize TcxCustomEditViewData::CalcFrameExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) {
  std::unique_ptr<TcxCustomEditViewInfo> temp;
  if (!AViewInfo) {
    temp = CreateMeasuringViewInfo(ACanvas);
    AViewInfo = temp.get();
  }
  const TRect m = CalcClientMargins(ACanvas, AViewInfo);
  return TSize{m.Left + m.Right, m.Top + m.Bottom};
}

TSize TcxCustomEditViewData::CalcContentExtent(TcxCanvas* ACanvas, const Variant& AEditValue,
                                               const TcxEditSizeProperties&) {
  // Buttons-only editors need one text line plus margins and no width; the limits are not used.
  if (ButtonsOnlyStyle) {
    if (FStyle && ACanvas) ACanvas->SetFont(FStyle->GetVisibleFont());
    const Integer text = ACanvas ? ACanvas->GetTextHeight(u"Zg") : 0;
    return TSize{0, text + GetEditContentMargins(this).Y};
  }
  return CalcTextExtent(ACanvas, AEditValue);
}

// When a height limit is smaller than the frame, the content size is zero. Otherwise the limits
// lose the frame, the content plus the buttons' extra height is measured and then capped at the
// remaining height; for example, a limit of 30 with a frame of 4 caps the content at 26. A zero
// limit means no limit on that axis, and the result is combined with the incoming ASize through
// MaxSize.
void TcxCustomEditViewData::CalcEditorSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                           const TcxEditSizeProperties& ALimits, TcxCustomEditViewInfo* AViewInfo,
                                           TSize& ASize) {
  std::unique_ptr<TcxCustomEditViewInfo> temp;
  if (!AViewInfo && (FIsInplace || AutoSize)) {
    temp = CreateMeasuringViewInfo(ACanvas);
    AViewInfo = temp.get();
  }
  const TSize frame = CalcFrameExtent(ACanvas, AViewInfo);
  TcxEditSizeProperties limits = ALimits;
  TSize content{0, 0};
  if (ALimits.Height > 0 && ALimits.Height < frame.cy) {
    content = TSize{0, 0};
  } else {
    if (ALimits.Height > 0) limits.Height = ALimits.Height - frame.cy;
    if (ALimits.Width > 0) limits.Width = std::max(0, ALimits.Width - frame.cx);
    content = CalcContentExtent(ACanvas, AEditValue, limits);
    content.cy += CalcNonTextExtent(ACanvas, AViewInfo).cy;
    if (limits.Height > 0) content.cy = std::min(content.cy, limits.Height);
  }
  ASize = MaxSize(ASize, TSize{frame.cx + content.cx, frame.cy + content.cy});
}

void TcxCustomEditViewData::DoGetDisplayText(const Variant& AEditValue, String& AText) {
  EditValueToDisplayText(AEditValue, AText);
  // The handler runs after the conversion and may rewrite the text.
  if (OnGetDisplayText) OnGetDisplayText(this, AText);
}

// ---------------------------------------------------------------------------
// Routines

void CalcViewInfoAtOrigin(TcxCustomEditViewData* AViewData, TcxCanvas* ACanvas, const TRect& ARect, const TPoint& P,
                          TcxMouseButton AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                          bool AIsMouseEvent) {
  // Lays the view info out in local coordinates and records the offset for painting; for example,
  // rect {100,50,200,70} with P (110,60) lays out {0,0,100,20} with the pointer at (10,10).
  const TRect atOrigin{0, 0, WidthOfRect(ARect), HeightOfRect(ARect)};
  const TPoint relative{P.X - ARect.Left, P.Y - ARect.Top};
  AViewData->ComputeViewInfo(ACanvas, atOrigin, relative, AButton, AShift, AViewInfo, AIsMouseEvent);
  AViewInfo->Left = ARect.Left;
  AViewInfo->Top = ARect.Top;
}

void PaintViewInfoAtOrigin(TcxCustomEditViewInfo* AViewInfo, TcxCanvas* ACanvas) {
  HDC dc = ACanvas->GetHandle();
  TPoint previous{};
  GetWindowOrgEx(dc, previous);
  // Moving the window origin back by Left and Top makes local coordinates draw at the view info's
  // place; with origin (0,0) and Left 100, local x 0 lands on device x 100.
  SetWindowOrgEx(dc, previous.X - AViewInfo->Left, previous.Y - AViewInfo->Top, nullptr);
  try {
    AViewInfo->Render(ACanvas);
  } catch (...) {
    // The origin is restored before the exception is rethrown, so the canvas is not left shifted.
    SetWindowOrgEx(dc, previous.X, previous.Y, nullptr);
    throw;
  }
  SetWindowOrgEx(dc, previous.X, previous.Y, nullptr);
}
