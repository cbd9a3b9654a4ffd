/*
 * Draws and lays out four controls: a panel with bevels and a caption, an image that can stretch,
 * keep its proportions or centre its picture, a splitter that resizes the sibling it touches while
 * the mouse drags it, and a cool bar of bands laid out in rows. For the cool bar, the order of
 * FBands and each band's FBreak flag are the only record of the rows. Rows() reads rows from them
 * and SetRows writes them back. Layout turns rows into rectangles, which AlignControls, Paint and
 * the grip hit tests use. The mouse handlers drag bands through DragTo and MoveBand.
 */
#include "platform/gui/extctrls.h"

#include <algorithm>

// ---- TPanel ------------------------------------------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // Assigns the style rather than adding to it, so this exact set of flags replaces whatever the
  // base constructor set.
  FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks;
  SetBounds(0, 0, 185, 41);
  SetParentColor(false);
  SetColor(clBtnFace);
}

// Realign comes first so that aligned children refit the inner area, which the new bevel or border
// values have changed; only then is the panel repainted.
void TPanel::Changed() {
  Realign();
  Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut Value) { FBevelOuter = Value; Changed(); }
void TPanel::SetBevelInner(TBevelCut Value) { FBevelInner = Value; Changed(); }
// The bevel width is at least 1 and the border width at least 0, so InnerRect never grows beyond
// the client area.
void TPanel::SetBevelWidth(Integer Value) { FBevelWidth = std::max(1, Value); Changed(); }
void TPanel::SetBorderWidth(Integer Value) { FBorderWidth = std::max(0, Value); Changed(); }
// Alignment only affects how the caption is drawn, so a repaint is enough and no realign is
// needed.
void TPanel::SetAlignment(TAlignment Value) { FAlignment = Value; Invalidate(); }

void TPanel::CMTextChanged(TMessage& M) {
  TCustomControl::CMTextChanged(M);
  Invalidate();
}

// Insets the client area by the border plus one bevel width for each bevel that is not bvNone, the
// same amount Paint uses. Example: border 2, a raised outer bevel, no inner bevel and width 1 give
// an inset of 3, so a 185x41 client becomes 3,3 to 182,38.
TRect TPanel::InnerRect() const {
  TRect r = ClientRect();
  Integer inset = FBorderWidth + (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
  InflateRect(r, -inset, -inset);
  return r;
}

// Aligned children get at most the area inside the bevels and border, so they never cover the
// frame.
void TPanel::AlignControls(TControl* AControl, TRect& Rect) {
  TRect inner = InnerRect();
  IntersectRect(Rect, Rect, inner);
  TCustomControl::AlignControls(AControl, Rect);
}

namespace {
// One bevel of Width pixels on the edge of R (R shrinks to its inside).
void Bevel(TCanvas* C, TRect& R, TBevelCut Cut, Integer Width) {
  // bvNone draws nothing and leaves R as it was. Lowered puts the shadow on the top-left and the
  // highlight on the bottom-right; raised swaps them. bvSpace paints both sides in the face colour
  // but still uses up the width. Each pass draws a one-pixel frame and then shrinks R by 1, so
  // after Width passes R has moved in by Width on every side.
  if (Cut == bvNone) return;
  TColor topLeft = Cut == bvLowered ? clBtnShadow : clBtnHighlight;
  TColor bottomRight = Cut == bvLowered ? clBtnHighlight : clBtnShadow;
  if (Cut == bvSpace) topLeft = bottomRight = clBtnFace;
  for (Integer i = 0; i < Width; ++i) {
    C->Pen()->SetColor(topLeft);
    C->MoveTo(R.Left, R.Bottom - 1);
    C->LineTo(R.Left, R.Top);
    C->LineTo(R.Right - 1, R.Top);
    C->Pen()->SetColor(bottomRight);
    C->LineTo(R.Right - 1, R.Bottom - 1);
    C->LineTo(R.Left - 1, R.Bottom - 1);
    InflateRect(R, -1, -1);
  }
}
}  // namespace

// Works inward in the same order InnerRect counts: outer bevel, a border gap left in the fill
// colour, inner bevel, and then the caption in whatever rectangle is left.
void TPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  c->Pen()->SetStyle(psSolid);
  Bevel(c, r, FBevelOuter, FBevelWidth);
  InflateRect(r, -FBorderWidth, -FBorderWidth);
  Bevel(c, r, FBevelInner, FBevelWidth);
  // With an empty caption, only the background and bevels are drawn.
  if (Caption().empty()) return;
  c->Font()->Assign(Font());
  // A clear brush lets the text draw without painting a box over the fill.
  c->Brush()->SetStyle(bsClear);
  // Any alignment other than left or right justify is centred.
  Cardinal align = FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
  c->Realize();  // the text calls through the handle use the context's colours
  ::DrawText(c->Handle(), Caption(), r, align | DT_VCENTER | DT_SINGLELINE);
  // The solid brush is restored so that later fills on this canvas are not transparent.
  c->Brush()->SetStyle(bsSolid);
}

// ---- TImage ------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  FControlStyle |= csReplicatable;
  SetBounds(0, 0, 105, 105);
  // Every change to the picture goes through PictureChanged, so auto-size and repainting follow
  // loads and edits.
  FPicture->OnChange = MakeEvent(this, &TImage::PictureChanged);
}

TImage::~TImage() = default;

void TImage::SetStretch(bool Value) { FStretch = Value; Invalidate(); }
void TImage::SetProportional(bool Value) { FProportional = Value; Invalidate(); }
void TImage::SetCenter(bool Value) { FCenter = Value; Invalidate(); }

// Runs PictureChanged at once, so turning auto-size on resizes the control right away.
void TImage::SetAutoSize(bool Value) {
  FAutoSize = Value;
  PictureChanged(this);
}

// Resizes only when the picture has both dimensions above zero; an empty picture leaves the bounds
// as they were.
void TImage::PictureChanged(TObject*) {
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  Invalidate();
}

// Without stretching, the picture keeps its natural size at the origin. Stretch without
// proportional fills the whole client area. Proportional compares aspect ratios by
// cross-multiplying and fits the tighter side. Example: a 200x100 picture in a 100x100 control
// gives 200*100 > 100*100, so ph = 100*100/200 = 50 and pw = 100; centring then offsets it by
// (0,25). Proportional stretching can also enlarge small pictures. When the picture is larger than
// the control, a centred offset is negative, so the middle part shows.
TRect TImage::DestRect() const {
  Integer pw = FPicture->Width(), ph = FPicture->Height(), cw = Width(), ch = Height();
  if (FStretch && pw > 0 && ph > 0) {
    if (!FProportional) return TRect{0, 0, cw, ch};
    if (pw * ch > ph * cw) ph = ph * cw / pw, pw = cw;
    else pw = pw * ch / ph, ph = ch;
  }
  TRect r{0, 0, pw, ph};
  if (FCenter) OffsetRect(r, (cw - pw) / 2, (ch - ph) / 2);
  return r;
}

void TImage::Paint() {
  // Nothing is drawn without a non-empty graphic. When DestRect has the natural size, StretchDraw
  // draws the picture unscaled.
  if (FPicture->Graphic() && !FPicture->Graphic()->Empty()) Canvas()->StretchDraw(DestRect(), FPicture->Graphic());
}

// ---- TSplitter ---------------------------------------------------------------------------

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Starts left-aligned, 3 pixels wide, with the horizontal-split cursor.
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
}

// Looks for the first visible sibling with the same alignment whose facing edge touches the
// splitter. Example: a left-aligned splitter at Left 120 matches a left-aligned control whose
// Right is 120. Returns null without a parent or a match.
TControl* TSplitter::FindControl() const {
  if (!Parent()) return nullptr;
  TRect me = BoundsRect();
  for (Integer i = 0; i < Parent()->ControlCount(); ++i) {
    TControl* c = Parent()->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    TRect b = c->BoundsRect();
    bool beside = (Align() == alLeft && b.Right == me.Left) || (Align() == alRight && b.Left == me.Right) ||
                  (Align() == alTop && b.Bottom == me.Top) || (Align() == alBottom && b.Top == me.Bottom);
    if (beside) return c;
  }
  return nullptr;
}

void TSplitter::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// The target and its size are fixed at the press. The press point is stored in screen coordinates
// because the splitter itself moves while the control resizes.
void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FControl = FindControl();
  FDownPos = ClientToScreen(TPoint{X, Y});
  if (FControl) FStartSize = Horizontal() ? FControl->Height() : FControl->Width();
}

void TSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  // Only resizes while the left button is held and a target was found at the press.
  if (!FControl || !(Shift & ssLeft)) return;
  TPoint p = ClientToScreen(TPoint{X, Y});
  Integer delta = Horizontal() ? p.Y - FDownPos.Y : p.X - FDownPos.X;
  // For right or bottom alignment, moving toward the control's side must enlarge it, so the sign
  // is flipped. Example: dragging a right-aligned splitter 30 pixels left gives delta -30, which
  // becomes +30.
  if (Align() == alRight || Align() == alBottom) delta = -delta;
  // The resized control may not push the splitter out of its parent.
  Integer limit = Horizontal() ? Parent()->ClientHeight() - Height() : Parent()->ClientWidth() - Width();
  // The upper bound is raised to at least FMinSize so std::clamp always gets low <= high. Example:
  // parent 400 wide, splitter 3 wide, start 100, delta 350: the limit is 397 and the size is 397.
  Integer size = std::clamp(FStartSize + delta, FMinSize, std::max(FMinSize, limit));
  if (Horizontal()) FControl->SetHeight(size);
  else FControl->SetWidth(size);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FControl) return;
  // OnMoved fires on every left release that had a target, even if the size never changed.
  FControl = nullptr;
  if (OnMoved) OnMoved(this);
}

// ---- TCoolBar ----------------------------------------------------------------------------

namespace {
// A band without a control still shows its grip this tall.
constexpr Integer EmptyBandHeight = 20;
// The etched line along the bar's top and bottom.
constexpr Integer BarEdge = 2;
}  // namespace

// FreeNotification makes the bar's Notification clear this pointer when the control is destroyed.
// A band with width 0 gets grip + control width + 2 margins, and the control is reparented into
// the bar. A null control only clears the band.
void TCoolBand::SetControl(TControl* Value) {
  if (FControl == Value) return;
  FControl = Value;
  if (Value) {
    Value->FreeNotification(FBar);
    if (FWidth == 0) FWidth = TCoolBar::GripWidth + Value->Width() + 2 * TCoolBar::BandMargin;
    if (Value->Parent() != FBar) Value->SetParent(FBar);
  }
  FBar->BandsChanged();
}

void TCoolBand::SetBreak(bool Value) {
  if (FBreak == Value) return;
  FBreak = Value;
  FBar->BandsChanged();
}

void TCoolBand::SetWidth(Integer Value) {
  FWidth = std::max(0, Value);
  FBar->BandsChanged();
}

void TCoolBand::SetMinHeight(Integer Value) {
  FMinHeight = std::max(0, Value);
  FBar->BandsChanged();
}

// Linear search through the bar; -1 means the band is not in it.
Integer TCoolBand::Index() const {
  for (Integer i = 0; i < FBar->BandCount(); ++i)
    if (FBar->Bands(i) == this) return i;
  return -1;
}

TCoolBar::TCoolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle |= csAcceptsControls | csCaptureMouse;
  SetAlign(alTop);
  SetBounds(0, 0, 150, 30);
  SetParentColor(false);
  SetColor(clBtnFace);
}

TCoolBar::~TCoolBar() {
  // The drag pointer is cleared before the bands are destroyed, so it never names a freed band.
  FDragged = nullptr;
  FBands.clear();
}

TCoolBand* TCoolBar::Bands(Integer Index) const {
  // An out-of-range index yields null instead of throwing.
  return Index >= 0 && Index < BandCount() ? FBands[static_cast<size_t>(Index)].get() : nullptr;
}

TCoolBand* TCoolBar::AddBand(TControl* AControl) {
  // New bands go after every existing one, so they land in the last row unless their break flag
  // starts a new row.
  FBands.push_back(std::make_unique<TCoolBand>(this));
  TCoolBand* band = FBands.back().get();
  band->SetControl(AControl);
  BandsChanged();
  return band;
}

void TCoolBar::DeleteBand(TCoolBand* ABand) {
  // The band is taken out of the row structure first and empty rows are dropped. SetRows then sets
  // the break flags again, so if the deleted band opened a row, its next row-mate opens it instead
  // of merging into the row above. Only after that is the owning pointer erased, which destroys
  // the band.
  TRows rows = Rows();
  for (auto& row : rows) row.erase(std::remove(row.begin(), row.end(), ABand), row.end());
  rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& row) { return row.empty(); }), rows.end());
  if (FDragged == ABand) FDragged = nullptr;
  SetRows(rows);  // the band's row-mates keep their row
  FBands.erase(std::remove_if(FBands.begin(), FBands.end(), [&](const auto& b) { return b.get() == ABand; }),
               FBands.end());
  BandsChanged();
}

TCoolBand* TCoolBar::FindBand(TControl* AControl) const {
  // A null AControl never matches, even against bands that have no control.
  for (const auto& b : FBands)
    if (AControl && b->FControl == AControl) return b.get();
  return nullptr;
}

// The first band always starts a row, whatever its flag; after that, each FBreak band starts one.
// Example: bands A,B,C,D with breaks F,T,F,T give {A},{B,C},{D}.
TCoolBar::TRows TCoolBar::Rows() const {
  TRows rows;
  for (const auto& b : FBands) {
    if (rows.empty() || b->FBreak) rows.emplace_back();
    rows.back().push_back(b.get());
  }
  return rows;
}

// Rebuilds FBands in the order ARows gives and sets FBreak true only on each row's first entry.
// Pointers not owned by the bar are skipped, and so is a repeated pointer, because its first
// occurrence has already been moved out of FBands.
void TCoolBar::SetRows(const TRows& ARows) {
  std::vector<std::unique_ptr<TCoolBand>> ordered;
  for (const auto& row : ARows)
    for (size_t i = 0; i < row.size(); ++i) {
      auto it = std::find_if(FBands.begin(), FBands.end(), [&](const auto& b) { return b.get() == row[i]; });
      if (it == FBands.end()) continue;
      (*it)->FBreak = i == 0;
      ordered.push_back(std::move(*it));
      FBands.erase(it);
    }
  for (auto& rest : FBands) ordered.push_back(std::move(rest));  // bands left out keep their place at the end
  FBands = std::move(ordered);
}

// Rebuilds the whole row list on every call.
Integer TCoolBar::RowCount() const { return static_cast<Integer>(Rows().size()); }

Integer TCoolBar::RowOf(const TCoolBand* ABand) const {
  const TRows rows = Rows();
  for (size_t r = 0; r < rows.size(); ++r)
    if (std::find(rows[r].begin(), rows[r].end(), ABand) != rows[r].end()) return static_cast<Integer>(r);
  return -1;
}

// Takes the band out of its row. The target row is clamped to 0..rows.size() for a new row (so one
// can be appended) or 0..rows.size()-1 for an existing one. If the band was alone, its emptied row
// is removed and a later target index moves down by one. Example: rows {A},{B},{C}, move A to row
// 2: row 0 is erased, row becomes 1, and A joins C's row at the clamped place.
void TCoolBar::MoveBand(TCoolBand* ABand, Integer ARow, Integer APlace, bool ANewRow) {
  TRows rows = Rows();
  const Integer from = RowOf(ABand);
  if (from < 0) return;
  auto& own = rows[static_cast<size_t>(from)];
  own.erase(std::find(own.begin(), own.end(), ABand));
  Integer row = std::clamp(ARow, 0, static_cast<Integer>(rows.size()) - (ANewRow ? 0 : 1));
  if (own.empty()) {
    // Nothing changes and BandsChanged is not called.
    if (!ANewRow && row == from) return;  // alone in its row: it stays there
    rows.erase(rows.begin() + from);
    if (from < row) --row;
  }
  if (ANewRow) {
    rows.insert(rows.begin() + row, std::vector<TCoolBand*>{ABand});
  } else {
    auto& target = rows[static_cast<size_t>(row)];
    target.insert(target.begin() + std::clamp(APlace, 0, static_cast<Integer>(target.size())), ABand);
  }
  SetRows(rows);
  BandsChanged();
}

// A band with width 0 still needs room for its grip and margins.
Integer TCoolBar::BandNeed(const TCoolBand* ABand) const {
  return ABand->FWidth > 0 ? ABand->FWidth : GripWidth + 2 * BandMargin;
}

// The tallest of each band's minimum height and its content height (the control plus two margins,
// or EmptyBandHeight without a control). An empty row is 0.
Integer TCoolBar::RowHeight(const std::vector<TCoolBand*>& ARow) const {
  Integer h = 0;
  for (const TCoolBand* b : ARow)
    h = std::max({h, b->FMinHeight, b->FControl ? b->FControl->Height() + 2 * BandMargin : EmptyBandHeight});
  return h;
}

// Stacks rows from BarEdge downward with no gaps, giving each row's top and bottom y. Example:
// with row heights 24 and 30 the spans are [BarEdge, BarEdge+24] and [BarEdge+24, BarEdge+54].
std::vector<std::pair<Integer, Integer>> TCoolBar::RowSpans() {
  std::vector<std::pair<Integer, Integer>> spans;
  Integer y = BarEdge;
  for (const auto& row : Rows()) {
    const Integer h = RowHeight(row);
    spans.emplace_back(y, y + h);
    y += h;
  }
  return spans;
}

// Places bands left to right at their needed widths. Example: client width 300 and needs 80 and
// 100 give [0,80] and [80,300]. When the needs exceed the width, the rectangles run past the right
// edge, because max keeps the larger value.
std::vector<TCoolBar::TBandPlace> TCoolBar::Layout() {
  std::vector<TBandPlace> places;
  const TRows rows = Rows();
  const auto spans = RowSpans();
  for (size_t r = 0; r < rows.size(); ++r) {
    Integer x = 0;
    for (size_t i = 0; i < rows[r].size(); ++i) {
      TCoolBand* b = rows[r][i];
      Integer right = x + BandNeed(b);
      if (i + 1 == rows[r].size()) right = std::max(right, ClientWidth());  // the last takes the rest
      places.push_back({b, TRect{x, spans[r].first, right, spans[r].second}});
      x = right;
    }
  }
  return places;
}

// Recomputes the whole layout on each call; a band not in the bar gets an empty rectangle.
TRect TCoolBar::BandRect(const TCoolBand* ABand) {
  for (const TBandPlace& p : Layout())
    if (p.Band == ABand) return p.Bounds;
  return TRect{};
}

TRect TCoolBar::GripRect(const TCoolBand* ABand) {
  TRect r = BandRect(ABand);
  if (IsRectEmpty(r)) return r;
  r.Right = std::min(r.Right, r.Left + GripWidth);
  return r;
}

// The grip is the leftmost GripWidth pixels of a band, or the whole band if it is narrower. The
// first band in layout order that contains P wins.
TCoolBand* TCoolBar::BandAtGrip(const TPoint& P) {
  for (const TBandPlace& p : Layout()) {
    TRect grip = p.Bounds;
    grip.Right = std::min(grip.Right, grip.Left + GripWidth);
    if (PtInRect(grip, P)) return p.Band;
  }
  return nullptr;
}

void TCoolBar::SetAutoSize(bool Value) {
  FAutoSize = Value;
  BandsChanged();
}

void TCoolBar::BandsChanged() {
  // Band changes made while the bar is being destroyed trigger no realign or repaint.
  if (ComponentState() & csDestroying) return;
  Realign();
  Invalidate();
}

void TCoolBar::AlignControls(TControl* AControl, TRect& Rect) {
  // The inherited alignment runs first; the band controls are then placed over its result.
  TCustomControl::AlignControls(AControl, Rect);
  if (FLayingOut || FBands.empty()) return;
  // Setting child bounds and the bar's own height can lead back here. The flag stops that
  // recursion, and TDone clears it on every way out, including exceptions.
  FLayingOut = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FLayingOut};
  for (const TBandPlace& p : Layout()) {
    TControl* c = p.Band->FControl;
    if (!c) continue;
    const Integer h = c->Height();
    // The control keeps its own height and is centred vertically in its band. Its width fills the
    // band after the grip and margins and never goes below 0.
    const Integer top = p.Bounds.Top + (p.Bounds.Bottom - p.Bounds.Top - h) / 2;
    const Integer width = std::max(0, p.Bounds.Right - p.Bounds.Left - GripWidth - 2 * BandMargin);
    c->SetBounds(p.Bounds.Left + GripWidth + BandMargin, top, width, h);
  }
  if (FAutoSize) {
    const auto spans = RowSpans();
    // The height is the bottom of the last row plus the bottom edge. Example: BarEdge 2 with rows
    // 24 and 30 gives spans ending at 56, so the height is 58.
    SetHeight((spans.empty() ? BarEdge : spans.back().second) + BarEdge);
  }
}

void TCoolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Each band holding the removed control becomes an empty band; the band itself stays.
  for (const auto& b : FBands)
    if (b->FControl == AComponent) {
      b->FControl = nullptr;
      BandsChanged();
    }
}

void TCoolBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // the OnMouseDown handler may free the bar
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // A drag starts only with the left button, when the order is not fixed and, through BandAtGrip,
  // the press is on a grip; elsewhere FDragged becomes null.
  if (!guard.Alive() || Button != mbLeft || FFixedOrder) return;
  FDragged = BandAtGrip(TPoint{X, Y});
  FDragMoved = false;
}

void TCoolBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // the OnMouseMove handler may free the bar
  TCustomControl::MouseMove(Shift, X, Y);
  if (!guard.Alive()) return;
  if (FDragged) {
    DragTo(TPoint{X, Y});
    return;
  }
  // When no drag is in progress, the move cursor shows over grips only if bands can be reordered.
  SetCursor(!FFixedOrder && BandAtGrip(TPoint{X, Y}) ? crSizeAll : crDefault);
}

void TCoolBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // the OnMouseUp handler may free the bar
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (guard.Alive() && Button == mbLeft && FDragged) EndDrag();
}

void TCoolBar::WndProc(TMessage& Message) {
  // The mouse taken away mid-drag: the bands stay where they were brought.
  if ((Message.Msg == WM_CANCELMODE || Message.Msg == WM_CAPTURECHANGED) && FDragged) {
    TcxDestroyGuard guard(this);  // the OnChange handler may free the bar
    EndDrag();
    if (!guard.Alive()) return;
  }
  TCustomControl::WndProc(Message);
}

// Above the first row or below the last the band makes a row of its own;
// in a row it goes before the first other band whose middle lies right of
// the mouse.
void TCoolBar::DragTo(const TPoint& P) {
  const auto spans = RowSpans();
  if (spans.empty()) return;
  const TRows before = Rows();
  // The dragged band's own current rectangle is in Layout, so it is excluded when counting places.
  if (P.Y < spans.front().first) {
    MoveBand(FDragged, 0, 0, true);
  } else if (P.Y >= spans.back().second) {
    MoveBand(FDragged, static_cast<Integer>(spans.size()), 0, true);
  } else {
    // The loop ends inside the spans because the earlier branches have handled P.Y above the first
    // row and at or below the last.
    Integer row = 0;
    while (P.Y >= spans[static_cast<size_t>(row)].second) ++row;
    Integer place = 0;
    for (const TBandPlace& p : Layout())
      if (p.Band != FDragged && RowOf(p.Band) == row && (p.Bounds.Left + p.Bounds.Right) / 2 < P.X) ++place;
    MoveBand(FDragged, row, place, false);
  }
  // Once any step changes the rows, the flag stays set until EndDrag, even if later steps move the
  // band back.
  if (Rows() != before) FDragMoved = true;
}

// Drag state is cleared before OnChange runs, so the handler sees no drag and may free the bar.
void TCoolBar::EndDrag() {
  const bool moved = FDragMoved;
  FDragged = nullptr;
  FDragMoved = false;
  if (moved && OnChange) OnChange(this);
}

// Etched lines run along the bar's top and bottom. Each band gets an etched top when it is below
// the first row and an etched left edge when it is not first in its row. Its grip is two adjacent
// 3-pixel raised ridges, at band.Left+2 and band.Left+5, inset 3 pixels from the band's top and
// bottom.
void TCoolBar::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  DrawEdge(c->Handle(), r, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
  for (const TBandPlace& p : Layout()) {
    TRect band = p.Bounds;
    if (band.Top > BarEdge) DrawEdge(c->Handle(), band, EDGE_ETCHED, BF_TOP);  // between rows
    if (band.Left > 0) DrawEdge(c->Handle(), band, EDGE_ETCHED, BF_LEFT);     // between bands
    // The grip: two raised ridges.
    for (Integer k = 0; k < 2; ++k) {
      TRect ridge{band.Left + 2 + 3 * k, band.Top + 3, band.Left + 5 + 3 * k, band.Bottom - 3};
      DrawEdge(c->Handle(), ridge, BDR_RAISEDINNER, BF_RECT);
    }
  }
}
