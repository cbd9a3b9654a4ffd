/*
 * Lays out and paints group boxes and button groups. Free layout functions turn sizes into the
 * caption rectangle, frame rectangle, client margins and item cells; both the live controls and
 * the view data call them, so painted cells and live buttons line up. A group box paints its frame
 * through the theme or as border bands, with the caption rectangle clipped out. It then draws the
 * caption area off-screen into a cached bitmap and copies it in. A button group keeps one child
 * button per item of its properties' item collection. The collection records whether a notice
 * concerns one added, deleted or changed item, so SetButtonCount can insert or free a single
 * button instead of rebuilding. Button events are forwarded to the group in group coordinates.
 */
#include "editors/cxGroupBox.h"

#include <algorithm>

#include "editors/cxEditPaintUtils.h"
#include "editors/cxTextEdit.h"
#include "foundation/cxLookAndFeelPainters.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"

namespace {

// Font orientations of vertical captions, in tenths of a degree.
constexpr Integer LeftCaptionOrientation = 900;
// 900 makes text read upward and 2700 downward, which is why PaintCaption starts left captions at
// the bottom and right captions at the top.
constexpr Integer RightCaptionOrientation = 2700;
// Bottom captions stand this much above the control's bottom.
constexpr Integer BottomCaptionRaise = 2;

// Top, bottom and centre captions all count as horizontal.
bool IsVertical(TcxCaptionSide ASide) { return ASide == cxcsLeft || ASide == cxcsRight; }

// The group-box part of the theme's button class and its states.
constexpr Integer kThemeGroupBoxPart = 4;
constexpr Integer kThemeGroupBoxNormal = 1;
constexpr Integer kThemeGroupBoxDisabled = 2;
// The theme's text colour property.
constexpr Integer kThemeTextColorProperty = 3803;

}  // namespace

// Finds the first "&" that is not part of a "&&" pair and compares the character after it with
// AChar, folding only ASCII a to z. Example: "Save && &Exit" with 'e' skips the "&&", reaches "&E"
// and returns true. Only that first accelerator decides; any later single "&" is never looked at.
bool IsCaptionAccelerator(Char AChar, const String& ACaption) {
  auto upper = [](Char C) { return C >= u'a' && C <= u'z' ? Char(C - u'a' + u'A') : C; };
  // The loop stops one short of the end, so a lone "&" as the last character is never an
  // accelerator.
  for (size_t i = 0; i + 1 < ACaption.size(); ++i) {
    if (ACaption[i] != u'&') continue;
    // "&&" stands for a literal ampersand: both characters are skipped.
    if (ACaption[i + 1] == u'&') {
      ++i;
      continue;
    }
    // Returns at the first real accelerator, whether it matches or not.
    return upper(ACaption[i + 1]) == upper(AChar);
  }
  return false;
}

// Relies on the enum order: the top alignments up to alTopRight, then bottom, left and right.
// Anything after alRightBottom, alCenterCenter included, gives cxcsCenter.
TcxCaptionSide CaptionSideOf(TcxCaptionAlignment AAlignment) {
  if (AAlignment <= alTopRight) return cxcsTop;
  if (AAlignment <= alBottomRight) return cxcsBottom;
  if (AAlignment <= alLeftBottom) return cxcsLeft;
  if (AAlignment <= alRightBottom) return cxcsRight;
  return cxcsCenter;
}

// An inplace group takes its item style from the look-and-feel kind, a standalone one from its
// border style. cbsSingle, cbsThick and cbsFlat all give flat items, and cbsNone and cbs3D fall to
// bts3D.
TcxEditButtonStyle cxButtonGroupItemStyle(bool AIsInplace, TcxLookAndFeelKind AKind,
                                          TcxContainerBorderStyle ABorderStyle) {
  if (AIsInplace) {
    switch (AKind) {
      case lfFlat: return btsFlat;
      case lfUltraFlat: return btsUltraFlat;
      case lfOffice11: return btsOffice11;
      default: return bts3D;
    }
  }
  switch (ABorderStyle) {
    case cbsUltraFlat: return btsUltraFlat;
    case cbsOffice11: return btsOffice11;
    case cbsSingle:
    case cbsThick:
    case cbsFlat: return btsFlat;
    default: return bts3D;
  }
}

// ---- Layout rules ----------------------------------------------------------------------------

TRect cxGroupBoxCaptionRect(TcxCaptionAlignment AAlignment, const TSize& AControl, const TSize& AText,
                            bool AShadow) {
  // The shadow band is kept out of the space the caption is centred or end-aligned in.
  const Integer s = AShadow ? cxGroupBoxShadowWidth : 0;
  const Integer W = AControl.cx, H = AControl.cy, w = AText.cx, h = AText.cy;
  const Integer indent = cxGroupBoxCaptionIndent;
  // Position along the caption's side: 0 start, 1 centre, 2 end.
  const Integer place = AAlignment == alCenterCenter ? 1 : Integer(AAlignment) % 3;
  switch (CaptionSideOf(AAlignment)) {
    case cxcsLeft: {
      // Along the left side the text width w runs vertically and the text height h horizontally,
      // starting one pixel left of the control. Example: H 105, no shadow, w 40, centred: top
      // (105-40)/2 = 32, rect (-1, 32, h-1, 72).
      const Integer top = place == 0 ? indent : place == 1 ? (H - s - w) / 2 : H - s - indent - w;
      return Rect(-1, top, h - 1, top + w);
    }
    case cxcsRight: {
      // Right captions ignore the shadow, because ShowsShadow never reports one for the right
      // side. The rect reaches one pixel past the right edge.
      const Integer top = place == 0 ? indent : place == 1 ? (H - w) / 2 : H - indent - w;
      return Rect(W - h + 1, top, W + 1, top + w);
    }
    default: break;
  }
  // Top, bottom and centre captions run horizontally. Example: W 185, no shadow, w 51, centred:
  // left (185-51)/2 = 67.
  const Integer left = place == 0 ? indent : place == 1 ? (W - s - w) / 2 : W - indent - s - w;
  TRect r = Rect(left, 0, left + w, h);
  // A centred caption is also centred vertically, in the height left after the shadow band.
  if (AAlignment == alCenterCenter) {
    r.Top = (H - s - h) / 2;
    r.Bottom = r.Top + h;
  } else if (CaptionSideOf(AAlignment) == cxcsBottom) {
    r.Top = H - h - BottomCaptionRaise;
    r.Bottom = H - BottomCaptionRaise;
  }
  return r;
}

TRect cxGroupBoxFrameRect(TcxCaptionAlignment AAlignment, const TSize& AControl, Integer ASampleHeight,
                          Integer ABorderWidth) {
  TRect r = Rect(0, 0, AControl.cx, AControl.cy);
  // The frame edge on the caption side is moved in by half the sample text height, less the border
  // width, plus one, so the line runs through the caption's middle. Example: sample height 16,
  // border 1: d = 8, so a top caption's frame starts at y 8. Left and right are shifted one pixel
  // further out, matching the caption rects at -1 and W+1.
  const Integer d = ASampleHeight / 2 - ABorderWidth + 1;
  switch (CaptionSideOf(AAlignment)) {
    case cxcsTop: r.Top = d; break;
    case cxcsBottom: r.Bottom = AControl.cy - d; break;
    case cxcsLeft: r.Left = d - 1; break;
    case cxcsRight: r.Right = AControl.cx - d + 1; break;
    case cxcsCenter: break;
  }
  return r;
}

TRect cxGroupBoxClientMargins(TcxCaptionAlignment AAlignment, Integer ASampleHeight, Integer ABorderWidth,
                              bool AIsInplace) {
  // Inplace groups have no margins at all.
  if (AIsInplace) return TRect{};
  TRect m = Rect(ABorderWidth, ABorderWidth, ABorderWidth, ABorderWidth);
  // On the caption side the margin is the caption band, which replaces the border width. Example:
  // sample height 16 gives a band of 19.
  const Integer band = ASampleHeight + 3;
  switch (CaptionSideOf(AAlignment)) {
    case cxcsTop: m.Top = band; break;
    case cxcsBottom: m.Bottom = band; break;
    case cxcsLeft: m.Left = band; break;
    case cxcsRight: m.Right = band; break;
    case cxcsCenter: break;
  }
  return m;
}

// Ceiling division: 7 items in 3 columns need 3 rows. Zero or negative input gives 0 rows.
Integer cxButtonGroupRowCount(Integer ACount, Integer AColumns) {
  if (ACount <= 0 || AColumns <= 0) return 0;
  return (ACount + AColumns - 1) / AColumns;
}

// Cells fill column by column, with every row the same height and every column the same width.
// Margins, PlacementWidthAdjustment and the gaps between columns are taken off the width before it
// is divided among the columns.
std::vector<TRect> cxButtonGroupItemRects(const TRect& B, const TRect& M, Integer ACount, Integer AColumns,
                                          const TcxButtonGroupMetrics& AMetrics) {
  std::vector<TRect> result;
  const Integer rows = cxButtonGroupRowCount(ACount, AColumns);
  if (rows == 0) return result;
  const Integer spacing = AMetrics.ColumnSpacing;
  const Integer columnWidth =
      (B.Right + AMetrics.PlacementWidthAdjustment - B.Left - M.Left - M.Right - (AColumns - 1) * spacing) /
      AColumns;
  // The clamp keeps a box smaller than its margins from producing negative row heights.
  const Integer area = std::max(0, B.Bottom - B.Top - M.Top - M.Bottom);
  // Half of the height left over by the row division goes above the first row, centring the grid.
  // Example: area 101 in 3 rows gives rows of 33 and the first top 1 below the margin.
  const Integer firstTop = B.Top + M.Top + (area % rows) / 2;
  const Integer rowHeight = area / rows;
  result.reserve(static_cast<size_t>(ACount));
  for (Integer i = 0; i < ACount; ++i) {
    // Column-major order: with 3 rows, item 4 sits in column 1, row 1.
    const Integer column = i / rows, row = i % rows;
    const Integer left = B.Left + M.Left + (columnWidth + spacing) * column + AMetrics.LeftOffset;
    const Integer top = rowHeight * row + firstTop;
    result.push_back(Rect(left, top, left + columnWidth, top + rowHeight));
  }
  return result;
}

// Moves over the column-major grid without wrapping: Left and Right jump a whole column (ARows
// items), Up and Down move one item. An invalid index or row count returns AIndex unchanged.
// Example: 7 items in 3 rows, index 5 (column 1, row 2): Right gives 8, which is past the end, so
// 5 stays; Down is refused because row 2 is the last row.
Integer cxButtonGroupNavigate(Integer AIndex, Word AKey, Integer ACount, Integer ARows) {
  if (AIndex < 0 || AIndex >= ACount || ARows <= 0) return AIndex;
  const Integer column = AIndex / ARows, row = AIndex % ARows;
  switch (AKey) {
    case VK_LEFT: return column > 0 ? AIndex - ARows : AIndex;
    case VK_UP: return row > 0 ? AIndex - 1 : AIndex;
    case VK_RIGHT: return AIndex + ARows < ACount ? AIndex + ARows : AIndex;
    // The last column may be short, so Down also checks that the next item exists.
    case VK_DOWN: return row < ARows - 1 && AIndex + 1 < ACount ? AIndex + 1 : AIndex;
    default: return AIndex;
  }
}

// ---- Items -----------------------------------------------------------------------------------

void TcxButtonGroupItem::Assign(TPersistent* Source) {
  // Copies caption, enabled state and tag, then raises a single ItemChanged for all three. Any
  // other source goes to the base class.
  if (auto* s = dynamic_cast<TcxButtonGroupItem*>(Source)) {
    FCaption = s->FCaption;
    FEnabled = s->FEnabled;
    FTag = s->FTag;
    ItemChanged();
    return;
  }
  TCollectionItem::Assign(Source);
}

void TcxButtonGroupItem::SetCaption(const String& Value) {
  // An unchanged value raises no notice.
  if (Value == FCaption) return;
  FCaption = Value;
  ItemChanged();
}

void TcxButtonGroupItem::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  ItemChanged();
}

void TcxButtonGroupItems::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TOwnedCollection::Notify(Item, Action);
  // Only the extraction that follows a cnDeleting is recorded, so a deletion is counted once.
  if (Action == cnDeleting) return;  // cnExtracting follows
  // A notice is pending only outside a BeginUpdate batch. Inside a batch the later Update treats
  // the change as a general one.
  FNoticePending = UpdateCount() == 0;
  FChangedIndex = Item->Index();
  // Every action other than cnAdded is recorded as a deletion. The index is the one the item has
  // when the notice arrives.
  FChangedKind = Action == cnAdded ? bgicAdded : bgicDeleted;
}

void TcxButtonGroupItems::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  // A notice that follows one item's arrival or leaving, or one item's own
  // change, concerns that item alone.
  FSingleChange = FNoticePending || Item != nullptr;
  // A change to a given item with no pending add or delete is recorded as a change at that item's
  // index.
  if (Item && !FNoticePending) {
    FChangedIndex = Item->Index();
    FChangedKind = bgicChanged;
  }
  FNoticePending = false;
  // Clears the single-change flag when Update returns, even by exception. The flag is therefore
  // only set during the owner's NotifyChanged call.
  struct TEndNotice {
    bool& Flag;
    ~TEndNotice() { Flag = false; }
  } endNotice{FSingleChange};
  // Only an owner that is edit properties hears the change; any other owner is not notified.
  if (auto* properties = dynamic_cast<TcxCustomEditProperties*>(GetOwner())) properties->NotifyChanged();
}

// ---- TcxCustomButtonGroupProperties ----------------------------------------------------------

TcxCustomButtonGroupProperties::TcxCustomButtonGroupProperties(TPersistent* AOwner)
    : TcxCustomGroupBoxProperties(AOwner) {}

TcxCustomButtonGroupProperties::~TcxCustomButtonGroupProperties() = default;

void TcxCustomButtonGroupProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomButtonGroupProperties*>(Source);
  // A source that is not a button-group properties object is handled by the base class alone.
  if (!s) return TcxCustomGroupBoxProperties::Assign(Source);
  // The base settings, columns, items and word wrap are all copied inside one update scope.
  TcxUpdateScope update(this);
  TcxCustomGroupBoxProperties::Assign(Source);
  SetColumns(s->FColumns);
  Items()->Assign(s->Items());
  SetWordWrap(s->FWordWrap);
}

// Column counts below 1 are stored as 1.
void TcxCustomButtonGroupProperties::SetColumns(Integer Value) { SetValue(FColumns, std::max(Value, 1)); }

TcxButtonGroupItems* TcxCustomButtonGroupProperties::Items() {
  // The item collection is created on first access and owned by FItems.
  if (!FItems) FItems.reset(CreateItems());
  return FItems.get();
}

TcxButtonGroupItems* TcxCustomButtonGroupProperties::CreateItems() {
  return new TcxButtonGroupItems(this, TcxButtonGroupItem::StaticClass());
}

// Clips the column setting to 1..count, then recomputes the columns from the resulting row count,
// so the column-major fill leaves no column empty. Example: 7 items, 5 columns: 2 rows, so only
// ceil(7/2) = 4 columns are used. An empty collection gives 1.
Integer TcxCustomButtonGroupProperties::GetEffectiveColumns() {
  const Integer count = Items()->Count();
  if (count == 0) return 1;
  const Integer columns = std::max(1, std::min(FColumns, count));
  const Integer rows = cxButtonGroupRowCount(count, columns);
  return (count + rows - 1) / rows;
}

// ---- TcxCustomGroupBox -----------------------------------------------------------------------

TcxCustomGroupBox::TcxCustomGroupBox(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) {
  RecreateStylesAndViewInfo();  // the state styles are TcxGroupBoxStyleEx
  SetControlStyle(ControlStyle() | csAcceptsControls);
  SetParentColor(true);
  // Default size 185 by 105. A plain group box is no tab stop; the button group turns this back
  // on.
  SetBounds(0, 0, 185, 105);
  SetTabStop(false);
  SetAutoSize(false);
}

void TcxCustomGroupBox::CMDialogChar(TMessage& Message) {
  // If the key is not this caption's accelerator, or the box cannot take focus, the message goes
  // to the base handler unchanged.
  if (!IsCaptionAccelerator(static_cast<Char>(Message.WParam), Caption()) || !CanFocus()) {
    TcxCustomEdit::CMDialogChar(Message);
    return;
  }
  FSelectingFirstChild = true;
  // Focusing a child can destroy this control, so members are touched again only if the guard
  // reports it still alive.
  TcxDestroyGuard guard(this);
  const bool selected = SelectFirstChild();
  if (!guard.Alive()) return;
  FSelectingFirstChild = false;
  // Result 1 marks the key as handled only when a child was focused. If no child qualifies, Result
  // is left as it was.
  if (selected) Message.Result = 1;
}

// Picks, among windowed children that can take focus and are tab stops, the one with the lowest
// TabOrder. On a tie the one earlier in Controls is kept, because the comparison is strict.
bool TcxCustomGroupBox::SelectFirstChild() {
  TWinControl* first = nullptr;
  for (Integer i = 0; i < ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(Controls(i));
    if (!child || !child->CanFocus() || !child->TabStop()) continue;
    if (!first || child->TabOrder() < first->TabOrder()) first = child;
  }
  if (!first) return false;
  first->SetFocus();
  return true;
}

void TcxCustomGroupBox::SetAlignment(TcxCaptionAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  // Realign is needed because the alignment decides which side the caption band and its margin go
  // on.
  Realign();
  Invalidate();
}

bool TcxCustomGroupBox::Ctl3D() const {
  // The setting is only inherited from a parent that is itself a group box; under any other parent
  // FCtl3D applies even while FParentCtl3D is set.
  if (FParentCtl3D)
    if (auto* parent = dynamic_cast<TcxCustomGroupBox*>(Parent())) return parent->Ctl3D();
  return FCtl3D;
}

void TcxCustomGroupBox::SetCtl3D(bool Value) {
  // Setting a value detaches the box from its parent, and Ctl3DChanged runs only when the
  // effective value actually changed.
  const bool before = Ctl3D();
  FCtl3D = Value;
  FParentCtl3D = false;
  if (Ctl3D() != before) Ctl3DChanged();
}

void TcxCustomGroupBox::SetParentCtl3D(bool Value) {
  if (Value == FParentCtl3D) return;
  const bool before = Ctl3D();
  FParentCtl3D = Value;
  if (Ctl3D() != before) Ctl3DChanged();
}

// Repaints, then passes the change down to child group boxes that follow their parent's setting,
// recursively.
void TcxCustomGroupBox::Ctl3DChanged() {
  Invalidate();
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* child = dynamic_cast<TcxCustomGroupBox*>(Controls(i)); child && child->ParentCtl3D()) child->Ctl3DChanged();
}

void TcxCustomGroupBox::Dispatch(TMessage& Message) {
  // Answers WM_ERASEBKGND before the base class sees it, so only EraseBackground fills the
  // background.
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    EraseBackground(reinterpret_cast<HDC>(Message.WParam));
    return;
  }
  TcxCustomEdit::Dispatch(Message);
  // After the base class has handled a text or font change, the controls are realigned, because
  // the caption height and so the margins may have changed.
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) Realign();
}

void TcxCustomGroupBox::EraseBackground(HDC ADC) {
  if (!ADC) return;
  // The theme paints the parent's background only for a standalone native-frame box with parent
  // background and a window handle. If that call fails, the plain colour fill below is used
  // instead.
  if (!IsInplace() && ParentBackground() && IsNativeFrame() && HandleAllocated() &&
      SUCCEEDED(DrawThemeParentBackground(Handle(), ADC, nullptr)))
    return;
  TcxCanvas canvas(ADC);
  TcxCustomLookAndFeelPainter::FillRectColor(&canvas, ClientRect(), GetCurrentStyle()->EffectiveColor());
}

bool TcxCustomGroupBox::IsNativeFrame() {
  TcxLookAndFeel* lookAndFeel = GetCurrentStyle()->LookAndFeel();
  // Native when the look and feel uses native style or the Office11 kind, and the theme's button
  // class is available.
  return (lookAndFeel->NativeStyle() || lookAndFeel->Kind() == lfOffice11) && ThemeClassAvailable(thcButton);
}

TRect TcxCustomGroupBox::ThemedFrameRect() {
  TRect r = Rect(0, 0, Width(), Height());
  const Integer half = CaptionSampleHeight() / 2;
  // Without a caption no side is moved, as in the classic frame.
  switch (Caption().empty() ? cxcsCenter : CaptionSideOf(FAlignment)) {
    case cxcsTop: r.Top += half; break;
    case cxcsBottom: r.Bottom -= half; break;
    case cxcsLeft: r.Left += half; break;
    case cxcsRight: r.Right -= half; break;
    case cxcsCenter: break;
  }
  return r;
}

Integer TcxCustomGroupBox::CaptionSampleHeight() {
  // Leaves the visible font selected on the control's canvas, as a side effect.
  cxCanvas()->SetFont(GetCurrentStyle()->GetVisibleFont());
  return cxCanvas()->GetTextHeight(cxGroupBoxCaptionSample);
}

Integer TcxCustomGroupBox::BorderWidth() { return ContainerBorderWidth(GetCurrentStyle()->BorderStyle()); }

TRect TcxCustomGroupBox::CaptionRect() {
  const String caption = Caption();
  if (caption.empty()) return TRect{};
  TcxCanvas* canvas = cxCanvas();
  canvas->SetFont(GetCurrentStyle()->GetVisibleFont());
  TSize text;
  if (IsVertical(CaptionSideOf(FAlignment))) {
    // Vertical captions are drawn by TextOut with the accelerator marks removed, so they are
    // measured the same way. Horizontal ones are measured with prefix processing from a zero-width
    // rect at the indent.
    text = canvas->GetTextSize(RemoveAccelChars(caption));
  } else {
    TRect r = Rect(cxGroupBoxCaptionIndent, 0, cxGroupBoxCaptionIndent, 0);
    canvas->MeasureTextRect(caption, r, cxSingleLine | cxShowPrefix);
    text = {r.Right - r.Left, r.Bottom - r.Top};
  }
  // An empty caption returns an empty rect before this point, which is how PaintGroupBox and
  // ClientMargins know there is no caption.
  return cxGroupBoxCaptionRect(FAlignment, TSize{Width(), Height()}, text, ShowsShadow());
}

bool TcxCustomGroupBox::ShowsShadow() {
  const TcxCaptionSide side = CaptionSideOf(FAlignment);
  // A shadow is shown only for top, left and centre captions, even when the style asks for one.
  return GetCurrentStyle()->Shadow() && (side == cxcsTop || side == cxcsLeft || side == cxcsCenter);
}

void TcxCustomGroupBox::AlignControls(TControl* AControl, TRect& Rect) {
  // Nothing is aligned while the container is being destroyed.
  if (IsContainerDestroying()) return;
  const TRect margins = ClientMargins();
  Rect = ClientRect();
  Rect.Left += margins.Left;
  Rect.Top += margins.Top;
  // The clamps keep the right and bottom edges from crossing the left and top when the margins are
  // wider than the box.
  Rect.Right = std::max(Rect.Left, Rect.Right - margins.Right);
  Rect.Bottom = std::max(Rect.Top, Rect.Bottom - margins.Bottom);
  TcxControl::AlignControls(AControl, Rect);
}

TRect TcxCustomGroupBox::ClientMargins() {
  // A centred caption or no caption gives no caption band: each side is just the border width.
  TRect margins = FAlignment == alCenterCenter || Caption().empty()
                      ? cxGroupBoxClientMargins(alCenterCenter, 0, BorderWidth(), IsInplace())
                      : cxGroupBoxClientMargins(FAlignment, CaptionSampleHeight(), BorderWidth(), IsInplace());
  // The shadow takes its band on the right and at the bottom.
  if (!IsInplace() && ShowsShadow()) {
    margins.Right += cxGroupBoxShadowWidth;
    margins.Bottom += cxGroupBoxShadowWidth;
  }
  return margins;
}

// Paints the frame with the caption rect clipped out. The caption area is then drawn off-screen,
// frame piece and text together, and copied in at once.
void TcxCustomGroupBox::PaintGroupBox(TcxCanvas* ACanvas) {
  ACanvas->SetFont(GetCurrentStyle()->GetVisibleFont());
  const TRect caption = CaptionRect();
  if (IsRectEmpty(caption)) return PaintFrame(ACanvas);
  // The frame around the caption, then the caption area drawn off-screen
  // (the same frame piece and the text) and copied in one go.
  TcxRegion* saved = ACanvas->CopyClipRegion();
  ACanvas->ClipOutRect(caption);
  PaintFrame(ACanvas);
  ACanvas->ApplyClipRegion(saved, roCopy, true);
  const Integer w = caption.Right - caption.Left, h = caption.Bottom - caption.Top;
  // The bitmap is kept between paints and only resized when the caption's size changes.
  if (!FCaptionBitmap) FCaptionBitmap = std::make_unique<TBitmap>(w, h, pf32bit);
  if (FCaptionBitmap->Width() != w || FCaptionBitmap->Height() != h) FCaptionBitmap->SetSize(w, h);
  TcxCanvas bitmapCanvas(FCaptionBitmap->Canvas());
  HDC dc = bitmapCanvas.GetHandle();
  TPoint previous{};
  GetWindowOrgEx(dc, previous);
  // Moving the window origin to the caption's corner lets PaintFrame and PaintCaption draw in
  // control coordinates. Only the caption's part then lands in the bitmap.
  SetWindowOrgEx(dc, caption.Left, caption.Top, nullptr);
  bitmapCanvas.SetFont(GetCurrentStyle()->GetVisibleFont());
  PaintFrame(&bitmapCanvas);
  PaintCaption(&bitmapCanvas, caption);
  // The origin is put back before the bitmap is copied to the target canvas.
  SetWindowOrgEx(dc, previous.X, previous.Y, nullptr);
  ACanvas->CopyRectFrom(caption, FCaptionBitmap->Canvas(), Rect(0, 0, w, h));
}

// Only left and right captions are changed. A font that is not an outline font is swapped for the
// vertical caption font, because only outline fonts can be drawn at an angle.
void cxGroupBoxPrepareCaptionFont(TFont* AFont, TcxCaptionAlignment AAlignment) {
  const TcxCaptionSide side = CaptionSideOf(AAlignment);
  if (!IsVertical(side)) return;
  if (!IsOutlineFont(*AFont)) AFont->SetName(cxGroupBoxVerticalCaptionFontName);
  AFont->SetOrientation(side == cxcsLeft ? LeftCaptionOrientation : RightCaptionOrientation);
}

void TcxCustomGroupBox::PaintNativeFrame(TcxCanvas* ACanvas) {
  const HTHEME theme = OpenThemeClass(thcButton);
  const Integer state = Enabled() ? kThemeGroupBoxNormal : kThemeGroupBoxDisabled;
  HDC dc = ACanvas->GetHandle();
  // The parent's background is drawn through the theme only when the box shows its parent's
  // background, has a handle, and the group-box part is partly transparent. Otherwise the client
  // area is filled with the parent's colour, or the style's colour when there is no parent.
  const bool parentTheme = ParentBackground() && HandleAllocated() &&
                           IsThemeBackgroundPartiallyTransparent(theme, kThemeGroupBoxPart, state) &&
                           SUCCEEDED(DrawThemeParentBackground(Handle(), dc, nullptr));
  if (!parentTheme)
    TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, ClientRect(),
                                               Parent() ? Parent()->Color() : GetCurrentStyle()->EffectiveColor());
  // With no border, only the background is painted.
  if (GetCurrentStyle()->BorderStyle() == cbsNone) return;
  TcxRegion* saved = ACanvas->CopyClipRegion();
  // A centred caption is not clipped out, so the themed frame runs under it.
  if (FAlignment != alCenterCenter) ACanvas->ClipOutRect(CaptionRect());
  DrawThemeBackground(theme, dc, kThemeGroupBoxPart, state, ThemedFrameRect(), nullptr);
  ACanvas->ApplyClipRegion(saved, roCopy, true);
}

void TcxCustomGroupBox::PaintFrame(TcxCanvas* ACanvas) {
  if (IsNativeFrame()) return PaintNativeFrame(ACanvas);
  TcxCustomContainerStyle* style = GetCurrentStyle();
  const TColor background = style->EffectiveColor();
  const TRect bounds = ClientRect();
  TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, bounds, background);
  // A box without a caption is laid out as centred, which moves no frame side.
  const TcxCaptionAlignment alignment = Caption().empty() ? alCenterCenter : FAlignment;
  TRect frame = cxGroupBoxFrameRect(alignment, TSize{Width(), Height()}, CaptionSampleHeight(), BorderWidth());
  const bool shadow = ShowsShadow();
  if (shadow) {
    // The shadow takes the last pixels on the right and at the bottom.
    frame.Right -= cxGroupBoxShadowWidth;
    frame.Bottom -= cxGroupBoxShadowWidth;
  }
  const TcxBorders edges = style->Edges();
  switch (style->BorderStyle()) {
    case cbsNone: break;
    case cbsSingle:
    case cbsThick:
      ACanvas->DrawBorderBands(frame, style->BorderColor(), edges, BorderWidth());
      break;
    case cbsFlat: {
      // Flat: a shadow-coloured outer band and a highlight band one pixel inside it. The second
      // inflate restores the frame for the shadow code below.
      ACanvas->DrawBorderBands(frame, clBtnShadow, edges, 1);
      InflateRect(frame, -1, -1);
      ACanvas->DrawBorderBands(frame, clBtnHighlight, edges, 1);
      InflateRect(frame, 1, 1);
      break;
    }
    case cbs3D: {
      if (!Ctl3D()) {
        // 3D without Ctl3D: a window-frame line with a background-coloured line inside it.
        ACanvas->DrawBorderBands(frame, clWindowFrame, edges, 1);
        InflateRect(frame, -1, -1);
        ACanvas->DrawBorderBands(frame, background, edges, 1);
        InflateRect(frame, 1, 1);
        break;
      }
      // Etched: the highlight frame one pixel right and down under the
      // shadow frame; the two corners neither reaches keep the background.
      TRect light = frame;
      light.Left += 1;
      light.Top += 1;
      ACanvas->DrawBorderBands(light, clBtnHighlight, edges, 1);
      TRect dark = frame;
      dark.Right -= 1;
      dark.Bottom -= 1;
      ACanvas->DrawBorderBands(dark, clBtnShadow, edges, 1);
      // These two single pixels are where only one of the etched frames would otherwise leave
      // colour; they are set back to the background.
      TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, Bounds(frame.Right - 1, frame.Top, 1, 1), background);
      TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, Bounds(frame.Left, frame.Bottom - 1, 1, 1), background);
      break;
    }
    case cbsUltraFlat:
    case cbsOffice11: {
      // Ultra flat and Office11 use the highlight border colour while enabled and the
      // button-shadow colour while disabled.
      const TColor color =
          Enabled() ? GetHighlightBorderColor(style->BorderStyle() == cbsOffice11) : TColor(clBtnShadow);
      ACanvas->DrawBorderBands(frame, color, edges, 1);
      break;
    }
  }
  if (!shadow) return;
  // The shadow bands (below the caption band's middle, from one shadow width
  // in), and the parent's colour in the corners they leave open.
  const Integer w = cxGroupBoxShadowWidth;
  const TColor parent = Parent() ? Parent()->Color() : background;
  using Painter = TcxCustomLookAndFeelPainter;
  // The right band starts one shadow width below the frame top and the bottom band one shadow
  // width right of the frame left, so the shadow looks offset. The two corner squares they leave
  // open take the parent's colour.
  Painter::FillRectColor(ACanvas, Rect(frame.Right, frame.Top + w, frame.Right + w, frame.Bottom + w), clBtnShadow);
  Painter::FillRectColor(ACanvas, Rect(frame.Left + w, frame.Bottom, frame.Right, frame.Bottom + w), clBtnShadow);
  Painter::FillRectColor(ACanvas, Rect(frame.Right, frame.Top, frame.Right + w, frame.Top + w), parent);
  Painter::FillRectColor(ACanvas, Rect(frame.Left, frame.Bottom, frame.Left + w, frame.Bottom + w), parent);
}

void TcxCustomGroupBox::PaintCaption(TcxCanvas* ACanvas, const TRect& ACaption) {
  const String caption = Caption();
  TcxCustomContainerStyle* style = GetCurrentStyle();
  // Native, the caption stands on the frame's background as painted.
  const bool native = IsNativeFrame();
  // A classic caption gets its own background fill; a native one stands on the frame painted
  // beneath it.
  if (!native) TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, ACaption, style->EffectiveColor());
  TColor textColor = style->GetTextColor();
  // Native, the caption takes the group-box part's text colour.
  if (native) {
    const Integer state = Enabled() ? kThemeGroupBoxNormal : kThemeGroupBoxDisabled;
    // Starts from the style's text colour and replaces it with the theme's group-box text colour
    // for the current enabled state.
    GetThemeColor(OpenThemeClass(thcButton), kThemeGroupBoxPart, state, kThemeTextColorProperty, textColor);
  }
  ACanvas->GetFont()->SetColor(textColor);
  ACanvas->GetBrush()->SetStyle(bsClear);
  const TcxCaptionSide side = CaptionSideOf(FAlignment);
  if (!IsVertical(side)) {
    // Native, a disabled caption is shown by the theme's disabled text colour.
    ACanvas->DrawTextWithFlags(caption, ACaption, Enabled() || native, cxSingleLine | cxShowPrefix | cxAlignLeft);
    return;
  }
  // Works on a copy of the canvas font, so the rotation and any name change do not touch the
  // canvas's own font object.
  TFont font;
  font.Assign(ACanvas->GetFont());
  cxGroupBoxPrepareCaptionFont(&font, FAlignment);
  ACanvas->SetFont(&font);
  TcxRegion* saved = ACanvas->CopyClipRegion();
  // The rotated text is clipped to the caption rect.
  ACanvas->ClipToRect(ACaption);
  const String text = RemoveAccelChars(caption);
  // A left caption reads upward from its bottom-left corner; a right caption reads downward from
  // its top-right corner.
  if (side == cxcsLeft)
    ACanvas->Canvas()->TextOut(ACaption.Left, ACaption.Bottom - 1, text);
  else
    ACanvas->Canvas()->TextOut(ACaption.Right, ACaption.Top + 1, text);
  ACanvas->ApplyClipRegion(saved, roCopy, true);
}

// ---- TcxCustomButtonGroup --------------------------------------------------------------------

TcxCustomButtonGroup::TcxCustomButtonGroup(TComponent* AOwner, bool AIsInplace)
    : TcxCustomGroupBox(AOwner, AIsInplace) {
  // Unlike a plain group box, a button group is a tab stop.
  SetTabStop(true);
}

TcxCustomButtonGroup::~TcxCustomButtonGroup() {
  // The buttons go while the whole group still stands (their events point
  // at it).
  FButtons.Clear();
}

// Returns -1 for any control that is not one of the buttons, nullptr included.
Integer TcxCustomButtonGroup::IndexOfButton(const TControl* AControl) const {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (Buttons(i) == AControl) return i;
  return -1;
}

// The group counts as focused when it or any of its buttons has focus.
bool TcxCustomButtonGroup::Focused() const {
  if (TcxCustomGroupBox::Focused()) return true;
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (Buttons(i)->Focused()) return true;
  return false;
}

void TcxCustomButtonGroup::FreeButton(Integer AIndex) {
  FButtons.Delete(AIndex);
}

// Turns off the button's own hint inheritance, makes the group its parent, and routes every key,
// mouse, wheel and drag event to the group's handlers below.
void TcxCustomButtonGroup::AttachButton(TWinControl* AButton) {
  AButton->SetParentShowHint(false);
  AButton->SetParent(this);
  AButton->OnKeyDown = TKeyEvent(this, &TcxCustomButtonGroup::ButtonKeyDown);
  AButton->OnKeyPress = TKeyPressEvent(this, &TcxCustomButtonGroup::ButtonKeyPress);
  AButton->OnKeyUp = TKeyEvent(this, &TcxCustomButtonGroup::ButtonKeyUp);
  AButton->OnMouseDown = TMouseEvent(this, &TcxCustomButtonGroup::ButtonMouseDown);
  AButton->OnMouseMove = TMouseMoveEvent(this, &TcxCustomButtonGroup::ButtonMouseMove);
  AButton->OnMouseUp = TMouseEvent(this, &TcxCustomButtonGroup::ButtonMouseUp);
  AButton->OnMouseWheel = TMouseWheelEvent(this, &TcxCustomButtonGroup::ButtonMouseWheel);
  AButton->OnDragOver = TDragOverEvent(this, &TcxCustomButtonGroup::ButtonDragOver);
  AButton->OnDragDrop = TDragDropEvent(this, &TcxCustomButtonGroup::ButtonDragDrop);
}

// Fast path: when the items just reported a single add or delete that matches the change in count,
// one button is inserted or freed at that index. Example: 3 buttons, an item added at index 1:
// AValue 4 = 3+1 and 1 ≤ 3, so a new button is inserted at 1 and the others keep their order
// relative to their items. Otherwise buttons are trimmed from the end or appended.
void TcxCustomButtonGroup::SetButtonCount(Integer AValue) {
  AValue = std::max(AValue, 0);
  TcxButtonGroupItems* items = ButtonGroupProperties()->Items();
  if (items->IsSingleChange() && items->ChangedItemKind() != bgicChanged) {
    const Integer index = items->ChangedItemIndex();
    if (items->ChangedItemKind() == bgicAdded && AValue == ButtonCount() + 1 && index >= 0 && index <= ButtonCount()) {
      AttachButton(FButtons.Insert(index, CreateButton()));
      return;
    }
    if (items->ChangedItemKind() == bgicDeleted && AValue == ButtonCount() - 1 && index >= 0 && index < ButtonCount())
      return FreeButton(index);
  }
  while (ButtonCount() > AValue) FreeButton(ButtonCount() - 1);
  while (ButtonCount() < AValue) {
    AttachButton(FButtons.Add(CreateButton()));
  }
}

void TcxCustomButtonGroup::SynchronizeButtons() {
  if (IsDestroying()) return;
  // The counter is raised for the whole synchronization and lowered by TLeave on return, even by
  // exception.
  ++FSynchronizingButtons;
  struct TLeave {
    Integer& Count;
    ~TLeave() { --Count; }
  } leave{FSynchronizingButtons};
  TcxButtonGroupItems* items = ButtonGroupProperties()->Items();
  // The count is set first, because the loop below reads item i for each button.
  SetButtonCount(items->Count());
  for (Integer i = 0; i < ButtonCount(); ++i) {
    TWinControl* button = Buttons(i);
    // A button is enabled only when both the group and its item are enabled.
    button->SetEnabled(Enabled() && items->Item(i)->Enabled());
    button->SetCursor(Cursor());
    button->SetDragMode(DragMode());
    button->SetParentBackground(ParentBackground());
  }
  // After the per-button settings: place the buttons, then apply the style colours and font, then
  // the value.
  PlaceButtons();
  UpdateButtonStyles();
  SynchronizeButtonValue();
}

void TcxCustomButtonGroup::PlaceButtons() {
  const std::vector<TRect> rects = ItemRects();
  // Stops at the shorter of the cell list and the button list, so a count mismatch leaves the
  // extra buttons where they are.
  for (Integer i = 0; i < static_cast<Integer>(rects.size()) && i < ButtonCount(); ++i) {
    const TRect& r = rects[static_cast<size_t>(i)];
    Buttons(i)->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  }
}

void TcxCustomButtonGroup::UpdateButtonStyles() {
  TcxCustomContainerStyle* style = GetCurrentStyle();
  for (Integer i = 0; i < ButtonCount(); ++i) {
    TWinControl* button = Buttons(i);
    button->SetColor(style->EffectiveColor());
    button->Font()->Assign(Style()->GetVisibleFont());
    button->Font()->SetColor(style->GetTextColor());
  }
}

void TcxCustomButtonGroup::PropertiesChanged(TObject* Sender) {
  TcxCustomGroupBox::PropertiesChanged(Sender);
  // Skipped while loading; Loaded synchronizes once loading ends.
  if (!IsLoading()) SynchronizeButtons();
}

void TcxCustomButtonGroup::Resize() {
  TcxCustomGroupBox::Resize();
  // A resize only moves the buttons. The changes handled below (window creation, loading, style,
  // enabled state, cursor) each resynchronize everything.
  PlaceButtons();
}

void TcxCustomButtonGroup::CreateWnd() {
  TcxCustomGroupBox::CreateWnd();
  SynchronizeButtons();
}

void TcxCustomButtonGroup::Loaded() {
  TcxCustomGroupBox::Loaded();
  SynchronizeButtons();
}

void TcxCustomButtonGroup::ApplyStyle(TObject* Sender) {
  TcxCustomGroupBox::ApplyStyle(Sender);
  SynchronizeButtons();
}

void TcxCustomButtonGroup::CMEnabledChanged(TMessage& Message) {
  TcxCustomGroupBox::CMEnabledChanged(Message);
  SynchronizeButtons();
}

void TcxCustomButtonGroup::HandleCursorChange() {
  TcxCustomGroupBox::HandleCursorChange();
  SynchronizeButtons();
}

void TcxCustomButtonGroup::SetDragMode(TDragMode Value) {
  TcxCustomGroupBox::SetDragMode(Value);
  // Buttons take the group's drag mode at once, not only at the next synchronization.
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->SetDragMode(Value);
}

void TcxCustomButtonGroup::AlignControls(TControl* AControl, TRect& Rect) {
  TcxCustomGroupBox::AlignControls(AControl, Rect);
  // The buttons are placed after the base class has aligned any other child controls.
  PlaceButtons();
}

// ButtonMouseDown sets FButtonMouseDown for exactly the duration of the group's MouseDown call.
bool TcxCustomButtonGroup::FocusWhenClicked() {
  // A press in a button focuses the button, not the group behind it.
  return !FButtonMouseDown && TcxCustomGroupBox::FocusWhenClicked();
}

void TcxCustomButtonGroup::NavigateButtons(Integer AIndex, Word AKey) {
  TcxCustomButtonGroupProperties* properties = ButtonGroupProperties();
  // Navigation uses the properties' row count. A target that is unchanged, out of range or not
  // focusable moves nothing.
  const Integer to = cxButtonGroupNavigate(AIndex, AKey, ButtonCount(), properties->RowCount());
  if (to == AIndex || to < 0 || to >= ButtonCount()) return;
  if (Buttons(to)->CanFocus()) Buttons(to)->SetFocus();
}

// Turns button-relative coordinates into group coordinates by adding the button's position; a
// sender that is not a control is passed through unchanged.
TPoint TcxCustomButtonGroup::ToGroup(TObject* Sender, Integer X, Integer Y) const {
  auto* button = dynamic_cast<TControl*>(Sender);
  return button ? TPoint{X + button->Left(), Y + button->Top()} : TPoint{X, Y};
}

void TcxCustomButtonGroup::ButtonKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  const Integer index = IndexOfButton(dynamic_cast<TControl*>(Sender));
  // Arrow keys move focus between buttons unless Ctrl or Alt is held; Shift is allowed. The
  // group's KeyDown sees the key afterwards in every case.
  if (index >= 0 && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) &&
      !(Shift & (ssCtrl | ssAlt))) {
    // Moving focus can destroy the group, so KeyDown runs only if the guard reports it alive.
    TcxDestroyGuard guard(this);
    NavigateButtons(index, Key);
    if (!guard.Alive()) return;
  }
  KeyDown(Key, Shift);
}

void TcxCustomButtonGroup::ButtonKeyPress(TObject*, Char& Key) { KeyPress(Key); }
void TcxCustomButtonGroup::ButtonKeyUp(TObject*, Word& Key, TShiftState Shift) { KeyUp(Key, Shift); }

void TcxCustomButtonGroup::ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                           Integer Y) {
  const TPoint p = ToGroup(Sender, X, Y);
  TcxDestroyGuard guard(this);
  FButtonMouseDown = true;
  // The flag is cleared after MouseDown, on normal return and on exception alike, but only while
  // the group still exists.
  try {
    MouseDown(Button, Shift, p.X, p.Y);
  } catch (...) {
    if (guard.Alive()) FButtonMouseDown = false;
    throw;
  }
  if (guard.Alive()) FButtonMouseDown = false;
}

void TcxCustomButtonGroup::ButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
  const TPoint p = ToGroup(Sender, X, Y);
  MouseMove(Shift, p.X, p.Y);
}

void TcxCustomButtonGroup::ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                         Integer Y) {
  const TPoint p = ToGroup(Sender, X, Y);
  MouseUp(Button, Shift, p.X, p.Y);
}

void TcxCustomButtonGroup::ButtonMouseWheel(TObject*, TShiftState Shift, Integer WheelDelta, TPoint MousePos,
                                            bool& Handled) {
  DoMouseWheel(Shift, WheelDelta, MousePos);
  // Handled is always reported false, whatever the group did with the wheel.
  Handled = false;
}

void TcxCustomButtonGroup::ButtonDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State,
                                          bool& Accept) {
  const TPoint p = ToGroup(Sender, X, Y);
  // Accepted only if the group's OnDragOver handler accepts. The handler receives the group as
  // sender and group coordinates.
  Accept = false;
  if (OnDragOver) OnDragOver(this, Source, p.X, p.Y, State, Accept);
}

void TcxCustomButtonGroup::ButtonDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y) {
  const TPoint p = ToGroup(Sender, X, Y);
  if (OnDragDrop) OnDragDrop(this, Source, p.X, p.Y);
}

TSize TcxCustomButtonGroup::CalcAutoSize() {
  std::unique_ptr<TcxCustomEditViewData> viewData = CreateViewData();
  TSize size{0, 0};
  // Measured through view data with no size limits; the result is 0 by 0 when no view data is
  // created.
  if (viewData) viewData->CalcEditorSize(cxCanvas(), EditValue(), TcxEditSizeProperties{}, nullptr, size);
  return size;
}

std::vector<TRect> TcxCustomButtonGroup::ItemRects() {
  TcxCustomButtonGroupProperties* properties = ButtonGroupProperties();
  // The same cell computation as the view data, fed with the live client rect and margins.
  return cxButtonGroupItemRects(ClientRect(), ClientMargins(), properties->Items()->Count(),
                                properties->GetEffectiveColumns(), GetButtonMetrics());
}

// Returns the first cell that contains P, or -1 when none does.
Integer TcxCustomButtonGroup::ItemAt(const TPoint& P) {
  const std::vector<TRect> rects = ItemRects();
  for (size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(rects[i], P)) return static_cast<Integer>(i);
  return -1;
}

void TcxCustomButtonGroup::Dispatch(TMessage& Message) {
  TcxCustomGroupBox::Dispatch(Message);
  // Only a CM_CHANGED whose LParam is this group copies ParentBackground to the buttons.
  if (Message.Msg != CM_CHANGED || Message.LParam != reinterpret_cast<LPARAM>(this)) return;
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->SetParentBackground(ParentBackground());
}

void TcxCustomButtonGroup::EraseBackground(HDC ADC) {
  // Draws nothing unless the group is standalone, shows its parent's background and has a native
  // frame with an available theme.
  if (!ADC || IsInplace() || !ParentBackground() || !IsNativeFrame()) return;
  const HTHEME theme = OpenThemeClass(thcButton);
  if (!theme) return;
  const Integer state = Enabled() ? kThemeGroupBoxNormal : kThemeGroupBoxDisabled;
  if (IsThemeBackgroundPartiallyTransparent(theme, kThemeGroupBoxPart, state) && HandleAllocated())
    DrawThemeParentBackground(Handle(), ADC, nullptr);
  // The themed frame is drawn here only when DrawsThemedFrame agrees for this device context.
  if (DrawsThemedFrame(ADC)) DrawThemeBackground(theme, ADC, kThemeGroupBoxPart, state, ThemedFrameRect(), nullptr);
}

void TcxCustomButtonGroup::PaintGroupBox(TcxCanvas* ACanvas) {
  // When the group paints its own view data, the items are painted with the frame instead of
  // coming from live buttons.
  if (PaintsOwnViewData()) return PaintGroupBoxWithItems(ACanvas);
  TcxCustomGroupBox::PaintGroupBox(ACanvas);
}

void TcxCustomButtonGroup::PaintGroupBoxWithItems(TcxCanvas* ACanvas) {
  const std::vector<TRect> rects = ItemRects();
  // An opaque themed glyph is kept out of the background; a partly
  // transparent one is drawn over it.
  TcxRegion* background = ACanvas->CopyClipRegion();
  const TcxButtonGroupMetrics metrics = GetButtonMetrics();
  // Opaque glyph rects are clipped out so the frame and background are not painted under them.
  // Partly transparent glyphs are drawn over the painted background.
  for (size_t i = 0; i < rects.size(); ++i)
    if (ItemGlyphIsOpaque(static_cast<Integer>(i))) ACanvas->ClipOutRect(cxButtonGroupGlyphRect(rects[i], metrics));
  TcxCustomGroupBox::PaintGroupBox(ACanvas);
  ACanvas->ApplyClipRegion(background, roCopy, true);
  // The items are painted last, with the full clip region restored.
  for (size_t i = 0; i < rects.size(); ++i) PaintItem(ACanvas, static_cast<Integer>(i), rects[i]);
}

// ---- View data and view info -----------------------------------------------------------------

TcxContainerBorderStyle TcxGroupBoxStyleEx::DefaultBorderStyle() const {
  // A style that is not the master follows the master's flat border; otherwise the usual default
  // applies.
  if (!IsMasterStyle() && MasterStyle()->BorderStyle() == cbsFlat) return cbsFlat;
  return TcxEditStyleEx::DefaultBorderStyle();
}

TcxCustomEditViewDataClass TcxCustomGroupBoxProperties::GetViewDataClass() const {
  return TcxGroupBoxViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomGroupBoxProperties::GetViewInfoClass() const {
  return TcxGroupBoxViewInfo::StaticClass();
}

TcxCustomEditStyleClass TcxCustomGroupBoxProperties::GetStyleExClass() const {
  return TcxGroupBoxStyleEx::StaticClass();
}

TcxCustomEditViewDataClass TcxCustomButtonGroupProperties::GetViewDataClass() const {
  return TcxButtonGroupViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomButtonGroupProperties::GetViewInfoClass() const {
  return TcxButtonGroupViewInfo::StaticClass();
}

void TcxGroupBoxViewInfo::Assign(TObject* Source) {
  TcxCustomEditViewInfo::Assign(Source);
  // The caption fields are copied only from another group-box view info; other sources get only
  // the base copy.
  if (auto* s = dynamic_cast<TcxGroupBoxViewInfo*>(Source)) {
    Caption = s->Caption;
    CaptionRect = s->CaptionRect;
    Alignment = s->Alignment;
  }
}

void TcxGroupBoxViewInfo::OffsetBy(Integer DX, Integer DY) {
  TcxCustomEditViewInfo::OffsetBy(DX, DY);
  // The caption rect moves with the rest of the view info.
  OffsetRect(CaptionRect, DX, DY);
}

void TcxGroupBoxViewInfo::Render(TcxCanvas* ACanvas) {
  DrawBackground(ACanvas);
  // The client rect is filled over the drawn background only when a background colour is set (not
  // clNone).
  if (BackgroundColor != clNone) TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, ClientRect, BackgroundColor);
}

void TcxButtonGroupViewInfo::Assign(TObject* Source) {
  TcxGroupBoxViewInfo::Assign(Source);
  if (auto* s = dynamic_cast<TcxButtonGroupViewInfo*>(Source)) {
    ButtonsInfo = s->ButtonsInfo;
    ItemTextFlags = s->ItemTextFlags;
    Metrics = s->Metrics;
  }
}

void TcxButtonGroupViewInfo::OffsetBy(Integer DX, Integer DY) {
  TcxGroupBoxViewInfo::OffsetBy(DX, DY);
  // Each button's bounds move with the group.
  for (TcxGroupBoxButtonViewInfo& button : ButtonsInfo) OffsetRect(button.Bounds, DX, DY);
}

// The glyph sits at the cell's left edge, centred vertically. Example: cell from 10 to 30 with
// glyph height 13 gives top 10 + (20-13)/2 = 13.
TRect cxButtonGroupGlyphRect(const TRect& ACell, const TcxButtonGroupMetrics& AMetrics) {
  return Bounds(ACell.Left, ACell.Top + (ACell.Bottom - ACell.Top - AMetrics.GlyphHeight) / 2, AMetrics.GlyphWidth,
                AMetrics.GlyphHeight);
}

TRect TcxButtonGroupViewInfo::GlyphRect(Integer AIndex) const {
  // at() throws for an index outside ButtonsInfo.
  return cxButtonGroupGlyphRect(ButtonsInfo.at(static_cast<size_t>(AIndex)).Bounds, Metrics);
}

void TcxButtonGroupViewInfo::Render(TcxCanvas* ACanvas) {
  TcxRegion* background = ACanvas->CopyClipRegion();
  // A non-zero ThemeState marks a themed glyph; opaque ones are clipped out of the background, as
  // in PaintGroupBoxWithItems.
  for (size_t i = 0; i < ButtonsInfo.size(); ++i)
    if (ButtonsInfo[i].ThemeState != 0 && !ButtonsInfo[i].ThemeBackgroundPartlyTransparent)
      ACanvas->ClipOutRect(GlyphRect(static_cast<Integer>(i)));
  TcxGroupBoxViewInfo::Render(ACanvas);
  ACanvas->ApplyClipRegion(background, roCopy, true);
  TcxRegion* saved = ACanvas->CopyClipRegion();
  // Buttons are drawn clipped to the client rect.
  ACanvas->ClipToRect(ClientRect);
  for (size_t i = 0; i < ButtonsInfo.size(); ++i) DrawButtonItem(ACanvas, static_cast<Integer>(i));
  ACanvas->ApplyClipRegion(saved, roCopy, true);
}

void TcxButtonGroupViewData::ComputeViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                             TcxMouseButton AButton, TShiftState AShift,
                                             TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  auto* info = static_cast<TcxButtonGroupViewInfo*>(AViewInfo);
  // The button that showed pressed stays pressed while the left button is
  // held over it; another becomes pressed only by a left press on it.
  std::vector<bool> wasPressed;
  // Pressed states are recorded before AssignItemCells rebuilds ButtonsInfo with default entries,
  // which would otherwise lose them.
  for (const TcxGroupBoxButtonViewInfo& button : info->ButtonsInfo) wasPressed.push_back(button.State == cxbsPressed);
  TcxGroupBoxViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // The metrics must be stored before PlaceItemButtons, which reads AViewInfo->Metrics.
  info->Metrics = GetButtonMetrics();
  info->ItemTextFlags = GetItemTextFlags();
  info->CaptionRect = GetCaptionRect(ACanvas);
  AssignItemCells(info);
  PlaceItemButtons(info);
  constexpr TShiftState MouseButtons = ssLeft | ssRight | ssMiddle;
  // Only the left mouse button is held, with no right or middle button.
  const bool leftAlone = (AShift & MouseButtons) == ssLeft;
  const bool leftPress = AIsMouseEvent && AButton == cxmbLeft;
  for (size_t i = 0; i < info->ButtonsInfo.size(); ++i) {
    TcxGroupBoxButtonViewInfo& button = info->ButtonsInfo[i];
    // Disabled when either the whole group or the item is disabled. Disabled buttons, and all
    // buttons at design time, never turn hot or pressed.
    button.State = !Enabled || !button.Enabled ? cxbsDisabled : cxbsNormal;
    if (button.State != cxbsDisabled && !IsDesigning && PtInRect(button.Bounds, P)) {
      // A button is pressed under the left button alone when this call is a left press or it
      // showed pressed before. The size check covers a button list that grew since the last call.
      const bool pressed = leftAlone && (leftPress || (i < wasPressed.size() && wasPressed[i]));
      // Hot only when no mouse button is held. A button entered with the left button held that was
      // not pressed stays normal.
      button.State = pressed ? cxbsPressed : (AShift & MouseButtons) == 0 ? cxbsHot : cxbsNormal;
    }
    SetItemButtonState(info, static_cast<Integer>(i));
  }
}

TcxTextFlags TcxButtonGroupViewData::GetItemTextFlags() const {
  const bool wrapped = static_cast<TcxCustomButtonGroupProperties*>(Properties())->WordWrap() &&
                       (PaintOptions & cxEditPaintAutoHeight) != 0;
  return wrapped ? cxButtonGroupWrappedItemTextFlags : cxButtonGroupItemTextFlags;
}

bool TcxButtonGroupViewData::IsThemedButtonGroup() const { return NativeStyle && ThemeClassAvailable(thcButton); }

void TcxButtonGroupViewData::AssignItemCells(TcxButtonGroupViewInfo* AViewInfo) {
  auto* properties = static_cast<TcxCustomButtonGroupProperties*>(Properties());
  TcxButtonGroupItems* items = properties->Items();
  const Integer rows = properties->RowCount();
  const TcxLookAndFeelKind kind = LookAndFeelKind();
  const TcxContainerBorderStyle border =
      Style() ? static_cast<TcxContainerBorderStyle>(Style()->BorderStyle()) : cbsNone;
  AViewInfo->ButtonsInfo.assign(static_cast<size_t>(items->Count()), TcxGroupBoxButtonViewInfo{});
  for (Integer i = 0; i < items->Count(); ++i) {
    TcxGroupBoxButtonViewInfo& button = AViewInfo->ButtonsInfo[static_cast<size_t>(i)];
    button.Caption = items->Item(i)->Caption();
    button.Enabled = items->Item(i)->Enabled();
    // Column-major, as in cxButtonGroupItemRects; a row count of 0 puts every item in column 0,
    // row 0.
    button.Column = rows > 0 ? i / rows : 0;
    button.Row = rows > 0 ? i % rows : 0;
    button.ButtonStyle = cxButtonGroupItemStyle(IsInplace(), kind, border);
  }
}

void TcxButtonGroupViewData::PlaceItemButtons(TcxButtonGroupViewInfo* AViewInfo) {
  auto* properties = static_cast<TcxCustomButtonGroupProperties*>(Properties());
  const TRect& b = AViewInfo->Bounds;
  const TRect& c = AViewInfo->ClientRect;
  // The margins are the distances between the bounds and the client rect, so the shared cell
  // function sees the same inputs as the live control.
  const TRect margins = Rect(c.Left - b.Left, c.Top - b.Top, b.Right - c.Right, b.Bottom - c.Bottom);
  const std::vector<TRect> cells = cxButtonGroupItemRects(b, margins, properties->Items()->Count(),
                                                          properties->GetEffectiveColumns(), AViewInfo->Metrics);
  for (size_t i = 0; i < cells.size() && i < AViewInfo->ButtonsInfo.size(); ++i)
    AViewInfo->ButtonsInfo[i].Bounds = cells[i];
}

TSize TcxButtonGroupViewData::CalcButtonGroupSize(TcxCanvas* ACanvas, Integer AWidth, bool AAutoHeight) {
  auto* properties = static_cast<TcxCustomButtonGroupProperties*>(Properties());
  const TcxButtonGroupMetrics m = GetButtonMetrics();
  TcxButtonGroupItems* items = properties->Items();
  const Integer count = items->Count();
  const Integer columns = properties->GetEffectiveColumns();
  const Integer rows = cxButtonGroupRowCount(count, columns);
  if (Style()) ACanvas->SetFont(Style()->GetVisibleFont());
  const Integer textHeight = ACanvas->GetTextHeight(u"Zg");
  constexpr Integer VerticalMargins = 2;
  // Each row is as tall as the glyph or one text line plus 2, whichever is larger.
  Integer rowHeight = std::max(m.GlyphHeight, textHeight + VerticalMargins);
  // With no items the size is one line high and AWidth wide, or 0 wide when AWidth is not
  // positive.
  if (count == 0) return TSize{AWidth > 0 ? AWidth : 0, textHeight + VerticalMargins};
  if (AWidth <= 0) {
    Integer widest = 0;
    for (Integer i = 0; i < count; ++i)
      widest = std::max(widest, ACanvas->GetTextWidth(RemoveAccelChars(items->Item(i)->Caption())));
    // Natural width from the widest caption without accelerator marks. Example: widest 60,
    // GlyphTextGap 4, GlyphWidth 13, 2 columns, ColumnSpacing 6, AutoWidthExtra 0: (60+4+13)*2+6 =
    // 160.
    const Integer width = (widest + m.GlyphTextGap + m.GlyphWidth) * columns + (columns - 1) * m.ColumnSpacing +
                          m.AutoWidthExtra;
    return TSize{width, rowHeight * rows};
  }
  const Integer captionWidth =
      std::max(1, (AWidth + m.WidthAdjustment - ContentOffset.Left - ContentOffset.Right -
                   (columns - 1) * m.ColumnSpacing) / columns - m.GlyphWidth - m.TextWidthReserve);
  // Only with word wrap and auto height do the rows grow to the tallest wrapped caption plus 2.
  // All rows share that height.
  if (properties->WordWrap() && AAutoHeight) {
    for (Integer i = 0; i < count; ++i) {
      TRect r = Rect(0, 0, captionWidth, 0);
      ACanvas->MeasureTextRect(items->Item(i)->Caption(), r, cxWordBreak | cxAlignTop | cxShowPrefix);
      rowHeight = std::max(rowHeight, r.Bottom - r.Top + VerticalMargins);
    }
  }
  return TSize{AWidth, rowHeight * rows};
}

TSize TcxButtonGroupViewData::CalcTextExtent(TcxCanvas* ACanvas, const Variant&) {
  if (Style()) ACanvas->SetFont(Style()->GetVisibleFont());
  // A single line's height and no width.
  return TSize{0, ACanvas->GetTextHeight(u"Zg")};
}

TSize TcxButtonGroupViewData::CalcContentExtent(TcxCanvas* ACanvas, const Variant&,
                                                const TcxEditSizeProperties& ALimits) {
  TSize size = CalcButtonGroupSize(ACanvas, ALimits.Width > 0 ? ALimits.Width : 0, true);
  // A live group's caption band lies beyond its border.
  if (auto* group = dynamic_cast<TcxCustomGroupBox*>(Edit); group && !IsInplace()) {
    const TRect margins = group->ClientMargins();
    const Integer border = group->BorderWidth();
    size.cx += margins.Left + margins.Right - 2 * border;
    size.cy += margins.Top + margins.Bottom - 2 * border;
  }
  return size;
}
