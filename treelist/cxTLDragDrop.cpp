/*
 * Moves tree-list band and column headers by mouse drag. The controller picks a sizing drag or
 * this object at the press. BeginDragAndDrop fixes the dragged header and a target equal to its
 * current place, builds a translucent picture and, when the view scrolls horizontally, two edge
 * auto-scrollers. Each DragAndDrop stores the point in FInfo, and CalculateTarget hands the hit
 * test to the band or column calculation, which fills the target, sets FNoChange and shows the
 * arrow marker. EndDragAndDrop hides the header or applies the move. FInfo, FNoChange and the
 * marker state are shared by every step, including each auto-scroll step.
 */
#include "treelist/cxTLDragDrop.h"

#include <utility>
#include <vector>

#include "foundation/cxControls.h"
#include "foundation/cxLookAndFeelPainters.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/forms.h"
#include "treelist/cxTLBands.h"
#include "treelist/cxTLControl.h"
#include "treelist/cxTLCustomizationForm.h"
#include "treelist/cxTLOptions.h"
#include "treelist/cxTLPainter.h"
#include "treelist/cxTLStyles.h"
#include "treelist/cxTLViewInfo.h"

namespace {

// Colour keyed out of the arrow pictures.
constexpr TColor ArrowKeyColor = clFuchsia;

enum class TArrowDirection { Down, Up, Right, Left };

// Draws a triangle outlined in clBtnText and filled with AFill on an ArrowKeyColor background,
// which ShowMarker makes transparent so only the triangle shows. R and B are the last pixel column
// and row: a 20x10 Down arrow gets points (0,0), (19,0) and (9,9), with its base along the top and
// its tip at the bottom middle.
std::unique_ptr<TBitmap> MakeArrow(TArrowDirection ADirection, Integer AWidth, Integer AHeight, TColor AFill) {
  auto Picture = std::make_unique<TBitmap>(AWidth, AHeight, pf32bit);
  TCanvas* C = Picture->Canvas();
  C->Brush()->SetColor(ArrowKeyColor);
  C->FillRect(TRect{0, 0, AWidth, AHeight});
  const Integer R = AWidth - 1, B = AHeight - 1, MX = R / 2, MY = B / 2;
  std::vector<TPoint> Points;
  switch (ADirection) {
    case TArrowDirection::Down: Points = {{0, 0}, {R, 0}, {MX, B}}; break;
    case TArrowDirection::Up: Points = {{0, B}, {R, B}, {MX, 0}}; break;
    case TArrowDirection::Right: Points = {{0, 0}, {0, B}, {R, MY}}; break;
    case TArrowDirection::Left: Points = {{R, 0}, {R, B}, {0, MY}}; break;
  }
  C->Pen()->SetColor(clBtnText);
  C->Brush()->SetColor(AFill);
  C->Polygon(Points);
  return Picture;
}

// Linear search; nullptr when no band header view info belongs to ABand, and callers then fall
// back to BandRectOf or to the SetPicture picture.
TcxTreeListHeaderViewInfo* BandHeaderOf(TcxTreeListViewInfo* AViewInfo, TcxTreeListBand* ABand) {
  for (const auto& H : AViewInfo->BandHeaders())
    if (H->Band == ABand) return H.get();
  return nullptr;
}

// An empty rectangle when the view info lists no rectangle for ABand.
TRect BandRectOf(TcxTreeListViewInfo* AViewInfo, TcxTreeListBand* ABand) {
  for (const auto& [Band, R] : AViewInfo->BandRects())
    if (Band == ABand) return R;
  return TRect{};
}

Integer VisibleColumnCount(TcxCustomTreeListControl* ATreeList) { return Integer(ATreeList->VisibleColumns().size()); }

// Width of the picture of a band shown by nothing but the customization form.
constexpr Integer HiddenBandPictureWidth = 100;

}  // namespace

// Hides the marker before each scroll step and works the target out again
// at the resting mouse afterwards, as the headers moved under it.
class TcxTreeListDragAndDropObject::TAutoScroller : public TcxDragDropObjectAutoScrollingObject {
public:
  explicit TAutoScroller(TcxTreeListDragAndDropObject* AOwner)
      : TcxDragDropObjectAutoScrollingObject(AOwner), FDrag(AOwner) {}
  void Scroll() override {
    FDrag->HideMarker();
    TcxDragDropObjectAutoScrollingObject::Scroll();
    // CalculateTarget reads FInfo.DropPoint, the control point of the last DragAndDrop, so it sees
    // whatever header the scroll has brought under the resting mouse.
    FDrag->CalculateTarget();
  }

private:
  // Not owned: the drag object owns this scroller through FScrollers, so the pointer outlives
  // every Scroll call.
  TcxTreeListDragAndDropObject* FDrag;
};

TcxTreeListDragAndDropObject::TcxTreeListDragAndDropObject(TcxControl* AControl) : TcxDragAndDropObject(AControl) {}

TcxTreeListDragAndDropObject::~TcxTreeListDragAndDropObject() = default;

TcxCustomTreeListControl* TcxTreeListDragAndDropObject::TreeList() const {
  // Assumes the drag object was created for a tree list control.
  return static_cast<TcxCustomTreeListControl*>(Control());
}

void TcxTreeListDragAndDropObject::SetPicture(std::unique_ptr<TBitmap> APicture, const TPoint& AHotSpot) {
  FPicture = std::move(APicture);
  FPictureHotSpot = AHotSpot;
}

void TcxTreeListDragAndDropObject::SetDragged(TcxTreeListColumn* AColumn, TcxTreeListBand* ABand) {
  FColumn = AColumn;
  // A column wins, so at most one of FColumn and FBand is ever set.
  FBand = AColumn ? nullptr : ABand;
}

bool TcxTreeListDragAndDropObject::CanStartAt(TcxCustomTreeListControl* ATreeList, const TPoint& P) {
  // The hit test runs first because every query below reads the state it leaves.
  TcxTreeListHitTest* Hit = ATreeList->HitTest();
  Hit->HitTestAtPoint(P.X, P.Y, 0);
  Integer Kind = 0;
  // A press on a sizing edge belongs to sizing, not to a header move.
  if (Hit->IsOnSizingEdge(Kind)) return false;
  TcxTreeListHeaderViewInfo* Header = Hit->HeaderAtPoint();
  // A column header's movability is left to the hit test's own rule.
  if (Header && Header->Column) return Hit->CanMoveHeader();
  // The band header and the band's free header area below short columns.
  return Hit->IsBandPress() && Hit->BandAtPoint()->CanMove();
}

bool TcxTreeListDragAndDropObject::CustomizationFormOpen() const { return TreeList()->Customizing()->Visible(); }

bool TcxTreeListDragAndDropObject::OverCustomizationForm() const {
  // The form is its own window, so the drop point is compared in screen coordinates.
  return TreeList()->Customizing()->PointInForm(Control()->ClientToScreen(FInfo.DropPoint));
}

void TcxTreeListDragAndDropObject::BeginDragAndDrop() {
  TcxDragAndDropObject::BeginDragAndDrop();
  TcxCustomTreeListControl* C = TreeList();
  // Without a SetDragged call, the header under the mouse-down point is taken: its column when it
  // has one, otherwise its band. A band press outside any header takes the pressed band.
  if (!FColumn && !FBand) {
    TcxTreeListHitTest* Hit = C->HitTest();
    Hit->HitTestAtPoint(C->MouseDownPos().X, C->MouseDownPos().Y, 0);
    if (TcxTreeListHeaderViewInfo* Header = Hit->HeaderAtPoint())
      SetDragged(Header->Column, Header->Band);
    else if (Hit->IsBandPress())
      SetDragged(nullptr, Hit->BandAtPoint());
  }
  // The press no longer counts as a header click, and the header loses its pressed look.
  for (const auto& H : C->TreeListViewInfo()->ColumnHeaders()) H->Pressed = false;
  for (const auto& H : C->TreeListViewInfo()->BandHeaders()) H->Pressed = false;
  // Relayout so the headers repaint without their pressed state before the drag picture is taken
  // from them.
  C->LayoutChanged();
  // The target starts as the header's own place. A column at row 1, column 2 starts with
  // TargetRowIndex 1 and TargetColIndex 2, so nothing points elsewhere until the first move.
  FInfo.TargetBand = FColumn ? FColumn->Band() : FBand;
  FInfo.TargetColIndex = FColumn ? FColumn->Position().ColIndex : (FBand ? FBand->VisibleIndex() : -1);
  FInfo.TargetRowIndex = FColumn ? FColumn->Position().RowIndex : 0;
  if (CustomizationFormOpen()) {
    // The open form switches to the page that lists the dragged kind, so a drop on it can hide the
    // header there.
    if (FColumn) C->Customizing()->ShowColumnsPage();
    else C->Customizing()->ShowBandsPage();
  }
  // The picture is made only after the pressed states are cleared and the layout is redone.
  CreateDragImage();
  CreateAutoScrollers();
}

void TcxTreeListDragAndDropObject::CreateAutoScrollers() {
  TcxCustomTreeListControl* C = TreeList();
  // Without a horizontal scroll bar FScrollers stays empty, and DragAndDrop and EndDragAndDrop
  // skip the empty slots.
  if (!C->IsHScrollBarVisible()) return;
  // At the edges of the scrolling area: never over a fixed band.
  TRect R = C->ContentBounds();
  const TRect Scrolling = C->TreeListViewInfo()->ScrollAreaRect();
  // The areas take their height from the content bounds and their horizontal extent from the
  // scroll area. With a scroll area from 100 to 500 and AutoScrollAreaWidth 10, the areas cover x
  // 100..110 and 490..500.
  R.Left = Scrolling.Left;
  R.Right = Scrolling.Right;
  const TRect Areas[2] = {TRect{R.Left, R.Top, R.Left + AutoScrollAreaWidth, R.Bottom},
                          TRect{R.Right - AutoScrollAreaWidth, R.Top, R.Right, R.Bottom}};
  for (Integer I = 0; I < 2; ++I) {
    FScrollers[I] = std::make_unique<TAutoScroller>(this);
    FScrollers[I]->SetParams(Areas[I], sbHorizontal, 1, I == 1);
  }
}

void TcxTreeListDragAndDropObject::CreateDragImage() {
  // The picture path needs a dragged header. Past this point exactly one of FColumn and FBand is
  // set.
  if (!FColumn && !FBand) return;
  TcxCustomTreeListControl* C = TreeList();
  TcxTreeListViewInfo* VI = C->TreeListViewInfo();
  const TcxCustomLookAndFeelPainter* Painter = VI->LookAndFeelPainter();
  TcxTreeListHeaderViewInfo* Header = FColumn ? VI->ColumnHeader(FColumn) : BandHeaderOf(VI, FBand);
  // A header that is not in view and has a non-empty SetPicture picture uses that picture and its
  // hot spot as given. A zero-sized picture falls through, so a header is painted instead.
  if ((!Header || !Header->Visible()) && FPicture && FPicture->Width() > 0 && FPicture->Height() > 0) {
    FImageHotSpot = FPictureHotSpot;
    FDragImage = std::make_unique<TOverlayWindow>();
    FDragImage->SetBounds(TRect{0, 0, FPicture->Width(), FPicture->Height()});
    FDragImage->SetImage(FPicture.get());
    FDragImage->SetAlpha(cxDragImageAlpha);
    return;
  }
  TRect R{}, TextArea{}, SortMark{};
  String Text;
  // Under the picture: the background of the header's band as its styles
  // resolve it; a column that is not shown lies on the shadow colour.
  TcxTreeListBand* OwnBand = FColumn ? FColumn->Band() : FBand;
  // A column with no band lies on the painter's general band background.
  TColor Back = OwnBand ? C->Styles()->GetBandBackgroundParams(OwnBand, OwnBand->Styles()->HeaderBackground()).Color
                        : Painter->BandBackgroundColor();
  if (Header && Header->Visible()) {
    R = Header->DisplayRect();
    TextArea = Header->TextArea;
    SortMark = Header->SortMarkArea;
    Text = Header->Text;
    // The hot spot keeps the header's grab point under the mouse. A press at (130,40) on a header
    // at (100,30) gives (30,10).
    FImageHotSpot = TPoint{C->MouseDownPos().X - R.Left, C->MouseDownPos().Y - R.Top};
  } else {
    // Dragged in from the customization form: one header line, centred under the mouse.
    const Integer Width = FColumn ? std::max(FColumn->Width(), 1) : HiddenBandPictureWidth;
    R = TRect{0, 0, Width, std::max(VI->HeaderLineHeight(), 1)};
    FImageHotSpot = TPoint{R.Width() / 2, R.Height() / 2};
    TextArea = R;
    InflateRect(TextArea, -2, 0);
    // FBand is set whenever FColumn is not, because of the early return.
    Text = (FColumn ? FColumn->Caption() : FBand->Caption())->Text();
    if (FColumn) Back = clBtnShadow;
  }
  // A shown header with an empty display rectangle gets no picture. FDragImage stays empty and
  // MoveDragImage then does nothing.
  if (IsRectEmpty(R)) return;
  const TPoint Origin = R.TopLeft();
  // Everything is moved to the bitmap's origin. A header at (120,30,200,48) becomes (0,0,80,18),
  // and its text area and sort mark shift by the same (120,30).
  OffsetRect(R, -Origin.X, -Origin.Y);
  OffsetRect(TextArea, -Origin.X, -Origin.Y);
  OffsetRect(SortMark, -Origin.X, -Origin.Y);
  TBitmap Picture(R.Width(), R.Height());
  TcxCanvas Canvas(Picture.Canvas());
  Canvas.SetBrushColor(Back);
  Canvas.FillRectOrTileBitmap(R, nullptr);
  // The header as the tree list paints it (its style's colours and font,
  // alignment, glyph, sort mark), in its normal state.
  if (auto* TreePainter = dynamic_cast<TcxTreeListControlPainter*>(VI->Painter())) {
    // A fresh view info is built for the picture's rectangle, so the live header's state does not
    // carry over. Only the column or the band is passed, never both.
    std::unique_ptr<TcxTreeListHeaderViewInfo> Made = VI->MakeHeader(FColumn, FColumn ? nullptr : FBand, R);
    Made->ButtonState = cxbsNormal;
    Canvas.ClipToRect(R);
    TreePainter->DrawHeader(&Canvas, Made.get(), R);
  } else {
    // Other painters get a plain header with the caption text, and a column also gets its sort
    // mark when it has one.
    Painter->PaintHeader(&Canvas, R, TextArea, 0, cxAllBorders, cxbsNormal, taLeftJustify, vaCenter, false, true,
                         Text, C->Font(), Painter->HeaderTextColor(), Painter->HeaderColor(), TcxDrawBackgroundEvent());
    if (FColumn && !IsRectEmpty(SortMark))
      Painter->PaintSortMark(&Canvas, SortMark, FColumn->SortOrder() == soAscending);
  }
  FDragImage = std::make_unique<TOverlayWindow>();
  // The picture is taken at the window's size: bounds first.
  FDragImage->SetBounds(R);
  FDragImage->SetImage(&Picture);
  FDragImage->SetAlpha(cxDragImageAlpha);
}

void TcxTreeListDragAndDropObject::MoveDragImage(const TPoint& P) {
  if (!FDragImage) return;
  const TPoint Screen = Control()->ClientToScreen(P);
  TRect R = FDragImage->BoundsRect();
  // Only the position changes, not the size. A mouse at screen (500,300) with the hot spot (40,9)
  // puts the window's top-left at (460,291).
  OffsetRect(R, Screen.X - FImageHotSpot.X - R.Left, Screen.Y - FImageHotSpot.Y - R.Top);
  FDragImage->SetBounds(R);
  FDragImage->Show();
}

void TcxTreeListDragAndDropObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  // FMoved tells EndDragAndDrop that at least one move happened. A press and release without
  // moving applies nothing.
  FMoved = true;
  FInfo.DropPoint = P;
  // The target is worked out before the picture and scrollers move, so Accepted below carries the
  // DropAllowed of this very point.
  CalculateTarget();
  MoveDragImage(P);
  for (auto& Scroller : FScrollers)
    if (Scroller) Scroller->CheckPoint(P);
  Accepted = FInfo.DropAllowed;
  TcxDragAndDropObject::DragAndDrop(P, Accepted);
}

void TcxTreeListDragAndDropObject::CalculateTarget() {
  // Everything is reset first, so a point that matches no case leaves the drop refused and the
  // marker hidden.
  FInfo.DropAllowed = false;
  FInfo.NewRow = false;
  FNoChange = false;
  const TPoint P = FInfo.DropPoint;
  TcxTreeListHitTest* Hit = TreeList()->HitTest();
  Hit->HitTestAtPoint(P.X, P.Y, 0);
  FInfo.TargetHeader = Hit->HeaderAtPoint();
  if (FColumn) CalculateColumnTarget(Hit);
  else if (FBand) CalculateBandTarget(Hit);
  // The sub-calculations only ever show the marker. Hiding it here covers refused and no-op
  // targets.
  if (!FInfo.DropAllowed || FNoChange) HideMarker();
}

void TcxTreeListDragAndDropObject::CalculateBandTarget(TcxTreeListHitTest* AHit) {
  TcxTreeListViewInfo* VI = TreeList()->TreeListViewInfo();
  TcxTreeListBand* Target = AHit->BandAtPoint();
  // A band may land on a band header, on its free header area or on a column header inside it.
  FInfo.DropAllowed = Target && (AHit->HitAtCode(tlhcBandHeader) || AHit->HitAtCode(tlhcBandHeaderArea) ||
                                 AHit->HitAtCode(tlhcColumnHeader));
  FInfo.TargetBand = FInfo.DropAllowed ? Target : nullptr;
  if (!FInfo.DropAllowed) {
    // A refused point puts the index back to the band's own one, so no stale target remains. Then
    // the empty-view case gets its chance.
    FInfo.TargetColIndex = FBand->VisibleIndex();
    CalculateFirstBandTarget();
    return;
  }
  TcxTreeListHeaderViewInfo* Header = BandHeaderOf(VI, Target);
  const TRect R = Header ? Header->DisplayRect() : BandRectOf(VI, Target);
  // A fixed band keeps its edge of the view: a band dropped on one goes to
  // its inner side, wherever over it the mouse is.
  Integer X = FInfo.DropPoint.X;
  // A left-fixed band counts the point at its right edge, and a right-fixed one at its left edge.
  // A drop on a left-fixed band therefore always goes after it.
  if (Target->FixedKind() == tlbfLeft) X = R.Right;
  else if (Target->FixedKind() == tlbfRight) X = R.Left;
  // The band's middle decides the side. For a band spanning 100..300, a mouse at 250 is past 200,
  // so the target is the band's visible index plus 1.
  const bool After = X > (R.Left + R.Right) / 2;
  FInfo.TargetColIndex = Target->VisibleIndex() + (After ? 1 : 0);
  const Integer Own = FBand->VisibleIndex();
  // The band stays put when it is dropped on itself or right before or after its own place. With
  // its own index at 2, a target of 2 or 3 keeps the order.
  FNoChange = Target == FBand || (Own >= 0 && (FInfo.TargetColIndex == Own || FInfo.TargetColIndex == Own + 1));
  if (!FNoChange) ShowMarker(R, After ? tldeRight : tldeLeft);
}

void TcxTreeListDragAndDropObject::CalculateFirstBandTarget() {
  TcxCustomTreeListControl* C = TreeList();
  const TRect Client = Control()->ClientRect();
  // With every band hidden there is no header to aim at: the whole client
  // area takes the band into the first place.
  if (C->Bands()->VisibleItemCount() != 0 || !PtInRect(Client, FInfo.DropPoint)) return;
  FInfo.DropAllowed = true;
  FInfo.TargetColIndex = 0;
  const Integer Height = C->TreeListViewInfo()->BandLineHeight();
  // The marker lies along the top of a band line at the head of the client area.
  ShowMarker(TRect{Client.Left, Client.Top, Client.Right, Client.Top + Height}, tldeTop);
}

bool TcxTreeListDragAndDropObject::CanMoveColumnTo(TcxTreeListBand* ABand) const {
  TcxTreeListBand* Own = FColumn->Band();
  // A column may always stay in its own band. It may go to another band only when neither that
  // band nor its current band has OnlyOwnColumns. A column without a band is held back only by the
  // target's option.
  return ABand == Own || (!ABand->Options()->OnlyOwnColumns() && !(Own && Own->Options()->OnlyOwnColumns()));
}

void TcxTreeListDragAndDropObject::CalculateColumnTarget(TcxTreeListHitTest* AHit) {
  TcxCustomTreeListControl* C = TreeList();
  TcxTreeListViewInfo* VI = C->TreeListViewInfo();
  TcxTreeListBand* Target = AHit->BandAtPoint();
  FInfo.TargetBand = Target;
  // The target starts as the column's own place, so a refused point keeps it.
  FInfo.TargetRowIndex = FColumn->Position().RowIndex;
  FInfo.TargetColIndex = FColumn->Position().ColIndex;
  // With no visible columns there is no header to hit, so the client area stands in for the first
  // band.
  if (VisibleColumnCount(C) == 0) {
    CalculateFirstColumnTarget();
    return;
  }
  if (!Target || !CanMoveColumnTo(Target)) return;
  // Only a visible column in its own band can already be where it is dropped.
  const bool OwnPlace = Target == FColumn->Band() && FColumn->Visible();
  TcxTreeListHeaderViewInfo* Header = AHit->HeaderAtPoint();
  if (AHit->HitAtCode(tlhcColumnHeader) && Header && Header->Column) {
    const TcxTreeListColumnPosition& Pos = Header->Column->Position();
    const TRect R = Header->DisplayRect();
    // A column header's middle decides the side. For a header spanning 100..180, a mouse at 150 is
    // past 140, so the target is that header's ColIndex plus 1.
    const bool After = FInfo.DropPoint.X > (R.Left + R.Right) / 2;
    FInfo.DropAllowed = true;
    FInfo.TargetRowIndex = Pos.RowIndex;
    FInfo.TargetColIndex = Pos.ColIndex + (After ? 1 : 0);
    const Integer OwnCol = FColumn->Position().ColIndex;
    // In the column's own line, a target equal to its own index or one past it leaves the order
    // unchanged.
    FNoChange = OwnPlace && Pos.RowIndex == FColumn->Position().RowIndex &&
                (FInfo.TargetColIndex == OwnCol || FInfo.TargetColIndex == OwnCol + 1);
    if (!FNoChange) ShowMarker(R, After ? tldeRight : tldeLeft);
    return;
  }
  // Apart from column headers, a column may land only on the free space of a band, below the band
  // caption line and above the bottom of the headers.
  if (!AHit->HitAtCode(tlhcBandHeaderArea) && !AHit->HitAtCode(tlhcBand)) return;
  if (FInfo.DropPoint.Y >= VI->HeadersBottom()) return;
  const TRect BandRect = BandRectOf(VI, Target);
  const Integer Top = BandRect.Top + (C->OptionsView()->Bands() ? VI->BandLineHeight() : 0);
  if (FInfo.DropPoint.Y < Top) return;
  TcxTreeListBandRows* Rows = Target->BandRows();
  // A band with no lines yet takes the column as its first header.
  if (Rows->Count() == 0) {
    // The first column of an empty band.
    FInfo.DropAllowed = true;
    FInfo.TargetRowIndex = 0;
    FInfo.TargetColIndex = 0;
    ShowMarker(TRect{BandRect.Left, Top, BandRect.Right, Top + VI->HeaderLineHeight()}, tldeLeft);
    return;
  }
  // Headers held to a single line take no new lines, so this space refuses the drop.
  if (C->OptionsView()->HeaderSingleLine()) return;
  // The line after the one that holds the point; below them all, a line at the end.
  Integer Row = 0, LineTop = Top;
  while (Row < Rows->Count()) {
    const Integer Bottom = LineTop + Rows->Items(Row)->LineCount() * VI->HeaderLineHeight();
    ++Row;
    LineTop = Bottom;
    if (FInfo.DropPoint.Y < Bottom) break;
  }
  FInfo.DropAllowed = true;
  FInfo.NewRow = true;
  FInfo.TargetRowIndex = Row;
  FInfo.TargetColIndex = 0;
  ShowMarker(TRect{BandRect.Left, LineTop, BandRect.Right, LineTop + VI->HeaderLineHeight()}, tldeTop);
}

void TcxTreeListDragAndDropObject::CalculateFirstColumnTarget() {
  TcxCustomTreeListControl* C = TreeList();
  TcxTreeListViewInfo* VI = C->TreeListViewInfo();
  const TRect Client = Control()->ClientRect();
  // The column goes to the first visible band, at its first line and first place. This needs a
  // visible band, a point in the client area and the own-columns rule.
  if (C->Bands()->VisibleItemCount() == 0 || !PtInRect(Client, FInfo.DropPoint)) return;
  TcxTreeListBand* First = C->Bands()->VisibleItems(0);
  if (!CanMoveColumnTo(First)) return;
  FInfo.DropAllowed = true;
  FInfo.TargetBand = First;
  FInfo.TargetRowIndex = 0;
  FInfo.TargetColIndex = 0;
  // The marker lies below the band caption line when band captions are shown.
  const Integer Top = Client.Top + (C->OptionsView()->Bands() ? VI->BandLineHeight() : 0);
  ShowMarker(TRect{Client.Left, Top, Client.Right, Top + VI->HeaderLineHeight()}, tldeTop);
}

TCursor TcxTreeListDragAndDropObject::GetCursor(bool Accepted) {
  if (!Accepted && CustomizationFormOpen()) {
    // While the form is open, a refused point shows crcxRemove when a release would be meant to
    // hide the header: a column with Customizing on while more than one column shows, or any band
    // unless SimpleCustomizeBox is set.
    const bool Removes = FColumn ? FColumn->Options()->Customizing && VisibleColumnCount(TreeList()) > 1
                                 : !TreeList()->OptionsView()->SimpleCustomizeBox();
    return Removes ? TCursor(crcxRemove) : crArrow;
  }
  // A column the user may not customise is moved, but not as a drag that
  // the form could take: it shows the plain arrow.
  if (Accepted && FColumn && !FColumn->Options()->Customizing && CustomizationFormOpen() && !OverCustomizationForm())
    return crArrow;
  return TcxDragAndDropObject::GetCursor(Accepted);
}

void TcxTreeListDragAndDropObject::EndDragAndDrop(bool Accepted) {
  // Scrolling stops and the picture and marker go before the layout changes below.
  for (auto& Scroller : FScrollers)
    if (Scroller) Scroller->Stop();
  if (FDragImage) FDragImage->Hide();
  HideMarker();
  TcxCustomTreeListControl* C = TreeList();
  const bool Allowed = Accepted && FMoved && FInfo.DropAllowed;
  // While the form is open, an accepted release over the form or on a refused target hides the
  // header. The form test comes first, so a valid target under the form still hides.
  if (FMoved && Accepted && CustomizationFormOpen() && (!Allowed || OverCustomizationForm())) HideDragged();
  else if (Allowed && !FNoChange) ApplyMove();
  // Relayout and a form refresh follow every outcome, so the form's lists show any visibility
  // change.
  C->LayoutChanged();
  C->Customizing()->RefreshLists();
}

void TcxTreeListDragAndDropObject::HideDragged() {
  TcxCustomTreeListControl* C = TreeList();
  if (FColumn) {
    // A column is hidden only if Customizing allows it, it is shown, and another column stays
    // visible.
    if (FColumn->Options()->Customizing && FColumn->Visible() && VisibleColumnCount(C) > 1) FColumn->SetVisible(false);
  } else if (FBand && !C->OptionsView()->SimpleCustomizeBox()) {
    // The band refuses to hide when it is the last visible one.
    FBand->SetVisible(false);
  }
}

void TcxTreeListDragAndDropObject::ApplyMove() {
  TcxCustomTreeListControl* C = TreeList();
  C->BeginUpdate();
  try {
    // The own-columns rule is checked again at the release. SetVisible(true) afterwards shows a
    // hidden column dragged in from the form.
    if (FColumn && FInfo.TargetBand && CanMoveColumnTo(FInfo.TargetBand)) {
      C->SetColumnPosition(FColumn, FInfo.TargetBand->Index(), FInfo.TargetColIndex, FInfo.NewRow,
                           FInfo.TargetRowIndex);
      FColumn->SetVisible(true);
    } else if (FBand) {
      Integer Target = FInfo.TargetColIndex;
      const Integer Own = FBand->VisibleIndex();
      // Leaving its place frees one before the target.
      if (Own >= 0 && Own < Target) --Target;
      FBand->SetVisible(true);
      // The band is shown before clamping, so it counts in VisibleItemCount. With 3 visible bands
      // and a target of 3, a band with no visible index ends at 3 and band 0 ends at 2.
      FBand->SetVisibleIndex(std::clamp(Target, 0, C->Bands()->VisibleItemCount() - 1));
    }
  } catch (...) {
    // EndUpdate runs on both paths, so a throwing move still ends the update.
    C->EndUpdate();
    throw;
  }
  C->EndUpdate();
}

void TcxTreeListDragAndDropObject::ShowMarker(const TRect& ATarget, TcxTreeListDropEdge AEdge) {
  // The arrows are screen windows, so the target is converted to screen coordinates first.
  const TPoint TL = Control()->ClientToScreen(TPoint{ATarget.Left, ATarget.Top});
  const TPoint BR = Control()->ClientToScreen(TPoint{ATarget.Right, ATarget.Bottom});
  TRect Line{};
  switch (AEdge) {
    // The left-edge line sits one pixel left of the target. The right-edge line sits on its Right
    // coordinate.
    case tldeLeft: Line = TRect{TL.X - 1, TL.Y, TL.X - 1, BR.Y}; break;
    case tldeRight: Line = TRect{BR.X, TL.Y, BR.X, BR.Y}; break;
    case tldeTop: Line = TRect{TL.X, TL.Y, BR.X, TL.Y}; break;
    case tldeBottom: Line = TRect{TL.X, BR.Y, BR.X, BR.Y}; break;
  }
  // An unchanged visible marker is not rebuilt, since the target is worked out on every move.
  if (FMarkerVisible && Line == FMarkerLine) return;
  FMarkerLine = Line;
  const TColor Fill = TreeList()->OptionsView()->DropArrowColor();
  const bool Vertical = Line.Left == Line.Right;
  const Integer Half = ArrowWidth / 2;
  TRect Bounds[2];
  std::unique_ptr<TBitmap> Pictures[2];
  if (Vertical) {
    // The arrows sit at both ends of the line and point at it. A line at x=200 from y 30 to 48
    // gets arrows at (190,20,210,30) and (190,48,210,58).
    Bounds[0] = TRect{Line.Left - Half, Line.Top - ArrowLength, Line.Left + Half, Line.Top};
    Bounds[1] = TRect{Line.Left - Half, Line.Bottom, Line.Left + Half, Line.Bottom + ArrowLength};
    Pictures[0] = MakeArrow(TArrowDirection::Down, ArrowWidth, ArrowLength, Fill);
    Pictures[1] = MakeArrow(TArrowDirection::Up, ArrowWidth, ArrowLength, Fill);
  } else {
    Bounds[0] = TRect{Line.Left - ArrowLength, Line.Top - Half, Line.Left, Line.Top + Half};
    Bounds[1] = TRect{Line.Right, Line.Top - Half, Line.Right + ArrowLength, Line.Top + Half};
    Pictures[0] = MakeArrow(TArrowDirection::Right, ArrowLength, ArrowWidth, Fill);
    Pictures[1] = MakeArrow(TArrowDirection::Left, ArrowLength, ArrowWidth, Fill);
  }
  for (Integer I = 0; I < 2; ++I) {
    // The two arrow windows are made once and reused for every later marker.
    if (!FArrows[I]) FArrows[I] = std::make_unique<TOverlayWindow>();
    // The picture is taken at the window's size: bounds first.
    FArrows[I]->SetBounds(Bounds[I]);
    FArrows[I]->SetTransparentColor(ArrowKeyColor);
    FArrows[I]->SetImage(Pictures[I].get());
    FArrows[I]->Show();
  }
  FMarkerVisible = true;
}

void TcxTreeListDragAndDropObject::HideMarker() {
  for (auto& Arrow : FArrows)
    if (Arrow) Arrow->Hide();
  // Clearing the flag makes the next ShowMarker rebuild even when the line is the same.
  FMarkerVisible = false;
}

// ---- The control's choice of drag object ----------------------------------------------------

bool TcxTreeListController::StartsDragAndDropAt(const TPoint& P) {
  // GetDragAndDropObjectClass reads the flag set here, so this call must run first for the same
  // press.
  FSizingPress = PrepareSizing(P);
  return FSizingPress || TcxTreeListDragAndDropObject::CanStartAt(TreeList(), P);
}

TcxDragAndDropObjectClass TcxTreeListController::GetDragAndDropObjectClass() {
  if (FSizingPress) return TcxSizingDragAndDropObject::StaticClass();
  return TcxTreeListDragAndDropObject::StaticClass();
}
