/*
 * Paints the tree list control from its view info: while the control is locked PaintContent leaves
 * everything to the base painter; otherwise it fills the background right of the bands, then
 * paints the headers, the footer and the rows. Most elements follow one pattern: skip when
 * invisible or off the canvas clip, save the clip with TClipScope, clip to the element, fire its
 * custom-draw event, and draw the default look unless the handler set Done. FRowsClipRegion exists
 * only while PaintRows runs, and ExcludeFromRows takes separators and indicator cells out of it.
 * PendingBackground hands one bitmap to the look-and-feel painter's callback. FCellFont and
 * FCellColor carry a cell handler's look into SaveAndApplyViewParams while PaintCell runs.
 */
#include "treelist/cxTLPainter.h"

#include <algorithm>
#include <utility>

#include "editors/cxEditViewInfo.h"
#include "foundation/cxGraphics.h"
#include "platform/gui/imagelist.h"
#include "treelist/cxTLBands.h"
#include "treelist/cxTLControl.h"
#include "treelist/cxTLViewInfo.h"

namespace {

// An image sits this far left of its indent's right edge.
constexpr Integer ImageRightMargin = 3;

// The clip region of a canvas, saved on entry and put back on exit.
class TClipScope {
public:
  // The destructor runs on every exit path, including the early returns after a custom-draw
  // handler sets Done, so nested scopes restore their clips in reverse order.
  explicit TClipScope(TcxCanvas* ACanvas) : FCanvas(ACanvas), FSaved(ACanvas->CopyClipRegion()) {}
  ~TClipScope() { FCanvas->ApplyClipRegion(FSaved, roCopy, true); }
  TClipScope(const TClipScope&) = delete;
  TClipScope& operator=(const TClipScope&) = delete;

private:
  TcxCanvas* FCanvas;
  TcxRegion* FSaved;
};

}  // namespace

// Keeps the control under its own tree-list type beside the base painter's pointer, so the
// tree-list view info, settings and events can be reached.
TcxTreeListControlPainter::TcxTreeListControlPainter(TcxCustomTreeListControl* ATreeList)
    : TcxCustomControlPainter(ATreeList), FTreeList(ATreeList) {}

// Asked of the control on each call and never cached, so a layout rebuilt between calls is always
// the one painted.
TcxTreeListViewInfo* TcxTreeListControlPainter::ViewInfo() const { return FTreeList->TreeListViewInfo(); }

void TcxTreeListControlPainter::PaintContent() {
  // Inside an update the headers, footer and rows wait for its end.
  if (FTreeList->IsLocked()) return TcxCustomControlPainter::PaintContent();
  // Restores the clip after headers, footer and rows, undoing their clip-outs (separators,
  // indicators, indents) before anything else paints.
  TClipScope Scope(Canvas());
  // The background shows only where no item lies: right of the bands
  // beside the headers here, then right of each row and below the last row.
  TcxTreeListViewInfo* VI = ViewInfo();
  // Rows refreshed to another height since the layout take their places first.
  if (!VI->IsDirty()) VI->NodesViewInfo()->CheckPositions();
  // Example: client 0..500 wide with bands ending at 320 gives a strip from 320 to 500, from the
  // client top down to the nodes area; with no bands it starts at Client.Left and covers the full
  // width.
  const TRect Client = FTreeList->ContentBounds();
  Integer BandsRight = Client.Left;
  for (const auto& Band : VI->BandViewInfos()) BandsRight = std::max(BandsRight, Band->DisplayRect().Right);
  // When the bands reach past Client.Right, std::min makes the strip empty and PaintBackground
  // returns without drawing.
  PaintBackground(TRect{std::min(BandsRight, Client.Right), Client.Top, Client.Right, VI->NodesAreaRect().Top});
  const TcxTreeListBandSettings Bands = FTreeList->BandSettings();
  // The footer and the rows are always called; each returns early on its own when its area is
  // empty.
  if (Bands.Bands || Bands.Headers) PaintHeaders();
  PaintFooter();
  PaintRows();
}

void TcxTreeListControlPainter::FillRect(const TRect& ARect, TColor AColor, TBitmap* ABitmap) {
  // An empty rectangle is skipped before the brush is changed, so the canvas brush is left as it
  // was.
  if (IsRectEmpty(ARect)) return;
  Canvas()->SetBrushColor(AColor);
  // An empty bitmap counts as none, so the rectangle gets the plain brush colour instead.
  Canvas()->FillRectOrTileBitmap(ARect, ABitmap && !ABitmap->Empty() ? ABitmap : nullptr);
}

void TcxTreeListControlPainter::PaintBackground(const TRect& ARect) {
  // Nothing is done, not even the event, for an empty area or one wholly outside the current clip.
  if (IsRectEmpty(ARect) || !Canvas()->IsRectVisible(ARect)) return;
  const TcxViewParams& Params = ViewInfo()->BackgroundParams();
  // The handler draws this area only, and nothing is drawn over it later.
  TClipScope Scope(Canvas());
  Canvas()->ClipToRect(ARect);
  bool Done = false;
  FTreeList->OnCustomDrawBackground(FTreeList, Canvas(), ARect, Params, Done);
  // A handler that set Done replaces the default fill entirely.
  if (!Done) FillRect(ARect, Params.Color, Params.Bitmap);
}

void TcxTreeListControlPainter::PaintBorderLines(const TRect& ARect, TcxBorders ABorders, TColor AColor,
                                                 TBitmap* ABitmap) {
  // The border strips are one pixel wide in the grid-line colour; an empty bitmap again counts as
  // none.
  Canvas()->DrawFramedFill(ARect, ABitmap && !ABitmap->Empty() ? ABitmap : nullptr, AColor, 1,
                           ViewInfo()->GridLineColor(), ABorders);
}

bool TcxTreeListControlPainter::TilePendingBitmap(void* AData, TcxCanvas* ACanvas, const TRect& ABounds) {
  auto* Self = static_cast<TcxTreeListControlPainter*>(AData);
  // PendingBitmap is cleared before it is checked, so each PendingBackground call tiles a bitmap
  // at most once; a second callback with no new bitmap returns false.
  TBitmap* Bitmap = std::exchange(Self->PendingBitmap, nullptr);
  if (!Bitmap || Bitmap->Empty()) return false;
  ACanvas->FillRectOrTileBitmap(ABounds, Bitmap);
  return true;
}

TcxDrawBackgroundEvent TcxTreeListControlPainter::PendingBackground(TBitmap* ABitmap) {
  // Stored even when null or empty; in that case the returned event is left default-constructed,
  // with no code or data.
  PendingBitmap = ABitmap;
  TcxDrawBackgroundEvent Result;
  if (ABitmap && !ABitmap->Empty()) {
    Result.Code = &TcxTreeListControlPainter::TilePendingBitmap;
    Result.Data = this;
  }
  return Result;
}

void TcxTreeListControlPainter::ExcludeFromRows(const TRect& ARect) {
  Canvas()->ClipOutRect(ARect);
  // Outside PaintRows FRowsClipRegion is null and only the canvas clip shrinks, which the caller's
  // TClipScope later restores.
  if (FRowsClipRegion) FRowsClipRegion->CombineWith(TcxRegion::CreateFromRect(ARect), roSubtract, true);
}

void TcxTreeListControlPainter::PaintSeparators(const TRect& ALeft, const TRect& ARight) {
  for (const TRect& R : {ALeft, ARight}) {
    if (IsRectEmpty(R)) continue;
    FillRect(R, ViewInfo()->FixedSeparatorColor(), nullptr);
    // Taken out of the clip so the cells painted after it in the same scope cannot cover the
    // separator.
    ExcludeFromRows(R);
  }
}

void TcxTreeListControlPainter::PaintBandsFixedFirst(void (TcxTreeListControlPainter::*APaint)(TcxTreeListBandViewInfo*)) {
  TcxTreeListViewInfo* VI = ViewInfo();
  // The fixed bands are painted first and without the scroll-area clip.
  for (TcxTreeListBandViewInfo* Fixed : {VI->LeftFixedBand(), VI->RightFixedBand()})
    if (Fixed) (this->*APaint)(Fixed);
  TClipScope Scope(Canvas());
  // The scroll-area clip is applied only when there are scrolling bands and the area is not empty;
  // Scope removes it on return.
  if (VI->ScrollingBandCount() > 0 && !IsRectEmpty(VI->ScrollAreaRect())) Canvas()->ClipToRect(VI->ScrollAreaRect());
  // The fixed bands are skipped by pointer, so each band is painted exactly once.
  for (const auto& Band : VI->BandViewInfos())
    if (Band.get() != VI->LeftFixedBand() && Band.get() != VI->RightFixedBand()) (this->*APaint)(Band.get());
}

// ---- Headers ------------------------------------------------------------------------------------

void TcxTreeListControlPainter::PaintHeaders() {
  TcxTreeListViewInfo* VI = ViewInfo();
  // An empty header area skips the indicator, the separators and all band headers.
  if (IsRectEmpty(VI->HeaderAreaRect())) return;
  TClipScope Scope(Canvas());
  Canvas()->ClipToRect(VI->HeaderAreaRect());
  PaintIndicator(VI->HeaderIndicatorCell());
  PaintSeparators(VI->HeaderSeparatorPieces().first, VI->HeaderSeparatorPieces().second);
  // Last is the right fixed band when there is one; otherwise the loop leaves it at the last
  // non-fixed band in order, or null when every band is fixed.
  TcxTreeListBandViewInfo* Last = VI->RightFixedBand();
  for (const auto& Band : VI->BandViewInfos())
    if (!VI->RightFixedBand() && !Band->IsFixed()) Last = Band.get();
  PaintBandsFixedFirst(&TcxTreeListControlPainter::PaintBandHeaders);
  // The header area ends with a line where the last band's columns leave
  // its background showing (its own column headers end in their frames).
  if (Last && !Last->Complete && Last->Visible()) {
    const TRect R = Last->ClipRect();
    const Integer Top = Last->Header ? std::max(R.Top, Last->Header->DisplayRect().Bottom) : R.Top;
    // Example: a clip rect of {0,0,200,40} with the band header ending at y 20 gives the one-pixel
    // line {199,20,200,40}.
    FillRect(TRect{R.Right - 1, Top, R.Right, R.Bottom}, clBtnShadow, nullptr);
  }
}

void TcxTreeListControlPainter::PaintBandHeaders(TcxTreeListBandViewInfo* ABand) {
  if (!ABand->Visible() || !Canvas()->IsRectVisible(ABand->ClipRect())) return;
  TClipScope Scope(Canvas());
  Canvas()->ClipToRect(ABand->ClipRect());
  bool Done = false;
  FTreeList->OnCustomDrawBandHeader(FTreeList, Canvas(), ABand, Done);
  // Done skips the band's background, its own header and every column header.
  if (Done) return;
  PaintBandBackground(ABand);
  if (ABand->Header) PaintHeader(ABand->Header);
  // Column headers are drawn only when the Headers setting is on; the band header does not depend
  // on it.
  if (!FTreeList->BandSettings().Headers) return;
  for (const auto& Column : ABand->Columns)
    if (Column->Header) PaintHeader(Column->Header);
}

void TcxTreeListControlPainter::PaintBandBackground(TcxTreeListBandViewInfo* ABand) {
  const TRect R = ABand->DisplayRect();
  FillRect(R, ABand->ViewParams.Color, ABand->ViewParams.Bitmap);
  // The bottom line under the columns that do not fill the band's lines.
  if (!ABand->Complete) FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, clBtnShadow, nullptr);
}

void TcxTreeListControlPainter::PaintHeader(TcxTreeListHeaderViewInfo* AHeader) {
  auto* Column = dynamic_cast<TcxTreeListColumnHeaderViewInfo*>(AHeader);
  // A column header is drawn at its paint rect and clip, which may differ from the rectangles
  // every header has.
  const TRect Bounds = Column ? Column->PaintRect() : AHeader->DisplayRect();
  const TRect Clip = Column ? Column->PaintClipRect() : AHeader->ClipRect();
  if (!AHeader->Visible() || !Canvas()->IsRectVisible(Clip)) return;
  TClipScope Scope(Canvas());
  Canvas()->ClipToRect(Clip);
  bool Done = false;
  // The Column field picks the event: the header-cell event for column headers, the header event
  // for the others.
  if (AHeader->Column)
    FTreeList->OnCustomDrawHeaderCell(FTreeList, Canvas(), AHeader, Done);
  else
    FTreeList->OnCustomDrawHeader(FTreeList, Canvas(), AHeader, Done);
  if (Done) return;
  DrawHeader(Canvas(), AHeader, Bounds);
}

void TcxTreeListControlPainter::DrawHeader(TcxCanvas* ACanvas, TcxTreeListHeaderViewInfo* AHeader,
                                           const TRect& ABounds) {
  auto* Column = dynamic_cast<TcxTreeListColumnHeaderViewInfo*>(AHeader);
  const TcxCustomLookAndFeelPainter* Painter = ViewInfo()->LookAndFeelPainter();
  // Only column headers pass neighbours to the look painter; other headers pass none.
  const TcxNeighbors Neighbors = Column ? Column->Neighbors : 0;
  const TcxViewParams& Params = AHeader->ViewParams;
  // Each header falls back to the control's font when its params carry none.
  TFont* Font = Params.Font ? Params.Font : FTreeList->Font();
  // The caption's own alignment, wrapping and ellipsis; its glyph beside the text.
  TcxTreeListCaption* Caption = AHeader->Caption();
  const TRect& TextArea = AHeader->TextArea;
  const TAlignment AlignHorz = Caption ? Caption->AlignHorz() : AHeader->AlignHorz;
  const TcxAlignmentVert AlignVert = Caption ? Caption->AlignVert() : AHeader->AlignVert;
  const bool MultiLine = Caption ? Caption->MultiLine() : AHeader->MultiLine;
  // Without a caption the end ellipsis is always on and the header's own alignment and wrapping
  // apply.
  const bool Ellipsis = !Caption || Caption->ShowEndEllipsis();
  // Each branch calls PendingBackground inside its argument list, so PendingBitmap is set before
  // the look painter can call TilePendingBitmap.
  if (FTreeList->ViewSettings().ExtPaintStyle)
    Painter->PaintHeaderPlain(ACanvas, ABounds, TextArea, Neighbors, cxAllBorders,
                              AHeader->ButtonState, AlignHorz, AlignVert, MultiLine, Ellipsis, AHeader->Text, Font,
                              Params.TextColor, Params.Color, PendingBackground(Params.Bitmap));
  else
    Painter->PaintHeader(ACanvas, ABounds, TextArea, Neighbors, cxAllBorders, AHeader->ButtonState,
                         AlignHorz, AlignVert, MultiLine, Ellipsis, AHeader->Text, Font, Params.TextColor,
                         Params.Color, PendingBackground(Params.Bitmap));
  // The glyph at its whole size; one that does not fit is cut at the
  // header's clip rectangle, which the caller clips to.
  if (Caption && Caption->HasGlyph() && !IsRectEmpty(AHeader->GlyphRect))
    ACanvas->Canvas()->Draw(AHeader->GlyphRect.Left, AHeader->GlyphRect.Top, Caption->Glyph());
  // The sort mark needs both a non-empty mark area and a column; the flag is true only for
  // ascending order.
  if (!IsRectEmpty(AHeader->SortMarkArea) && AHeader->Column)
    Painter->PaintSortMark(ACanvas, AHeader->SortMarkArea, AHeader->Column->SortOrder() == soAscending);
  // The pressed state is inverted last, over the look, glyph and sort mark.
  if (AHeader->ButtonState == cxbsPressed) Painter->InvertHeaderArea(ACanvas, ABounds);
}

void TcxTreeListControlPainter::PaintIndicator(TcxTreeListIndicatorViewInfo* AIndicator) {
  if (!AIndicator->Visible() || !Canvas()->IsRectVisible(AIndicator->ClipRect())) return;
  bool Done = false;
  // Unlike most elements here, the indicator's event runs before any clip is applied.
  FTreeList->OnCustomDrawIndicatorCell(FTreeList, Canvas(), AIndicator, Done);
  if (!Done) {
    TClipScope Scope(Canvas());
    Canvas()->ClipToRect(AIndicator->ClipRect());
    const TcxCustomLookAndFeelPainter* Painter = ViewInfo()->LookAndFeelPainter();
    const TcxViewParams& Params = AIndicator->ViewParams;
    const TRect R = AIndicator->DisplayRect();
    TFont* Font = Params.Font ? Params.Font : FTreeList->Font();
    // The plain paint style draws indicators, like headers, in the painter's plain variants.
    const bool Plain = FTreeList->ViewSettings().ExtPaintStyle;
    // A row's indicator (it has a Node) uses the indicator variants; header and footer indicators
    // are drawn as empty, left-aligned, unwrapped headers.
    if (AIndicator->Node && Plain)
      Painter->PaintIndicatorHeader(Canvas(), R, Params.Color, AIndicator->Kind);
    else if (AIndicator->Node)
      Painter->PaintIndicatorCell(Canvas(), R, Params.Color, AIndicator->Kind);
    else if (Plain)
      Painter->PaintHeaderPlain(Canvas(), R, R, 0, cxAllBorders, cxbsNormal, taLeftJustify, vaCenter, false, false,
                                String(), Font, Params.TextColor, Params.Color, PendingBackground(Params.Bitmap));
    else
      Painter->PaintHeader(Canvas(), R, R, 0, cxAllBorders, cxbsNormal, taLeftJustify, vaCenter, false, false,
                           String(), Font, Params.TextColor, Params.Color, PendingBackground(Params.Bitmap));
  }
  // Runs whether or not the handler drew the cell, so the indicator area is excluded from
  // everything painted after it in the same clip scope.
  ExcludeFromRows(AIndicator->ClipRect());
}

// ---- Footer ---------------------------------------------------------------------------------------

void TcxTreeListControlPainter::PaintFooter() {
  TcxTreeListViewInfo* VI = ViewInfo();
  if (IsRectEmpty(VI->FooterRect())) return;
  const TcxCustomLookAndFeelPainter* Painter = VI->LookAndFeelPainter();
  // The footer params are copied, so later style changes do not affect this paint.
  const TcxViewParams Params = FTreeList->Styles()->GetFooterParams();
  TRect Frame = VI->FooterRect();
  // Example: a footer of {0,300,500,330} with a frame width of 1 becomes {-1,299,501,331}.
  InflateRect(Frame, Painter->FooterFrameWidth(), Painter->FooterFrameWidth());
  {
    // The inner scope undoes the footer indicator's clip-out before the separator and frame are
    // drawn.
    TClipScope Scope(Canvas());
    PaintIndicator(VI->FooterIndicatorCell());
    FillRect(Frame, Params.Color, Params.Bitmap);
    PaintSeparators(VI->FooterSeparatorPieces().first, VI->FooterSeparatorPieces().second);
    PaintBandsFixedFirst(&TcxTreeListControlPainter::PaintBandFooter);
  }
  Painter->PaintFooterSeparator(Canvas(),
                                TRect{Frame.Left, Frame.Top, Frame.Right, Frame.Top + Painter->FooterFrameWidth()});
  Painter->PaintFooterFrame(Canvas(), Frame);
}

void TcxTreeListControlPainter::PaintBandFooter(TcxTreeListBandViewInfo* ABand) {
  // Both the empty and the off-clip footer are skipped before the event.
  if (IsRectEmpty(ABand->FooterRect) || !Canvas()->IsRectVisible(ABand->FooterRect)) return;
  TClipScope Scope(Canvas());
  Canvas()->ClipToRect(ABand->FooterRect);
  bool Done = false;
  FTreeList->OnCustomDrawFooter(FTreeList, Canvas(), ABand, Done);
  // Done skips the footer background and every footer cell of the band.
  if (Done) return;
  PaintBandFooterBackground(ABand->FooterRect, ABand);
  // Only columns that have a footer item get a footer cell.
  for (const auto& Column : ABand->Columns)
    if (Column->Footer) PaintFooterItem(Column->Footer);
}

void TcxTreeListControlPainter::PaintBandFooterBackground(const TRect& ARect, TcxTreeListBandViewInfo* ABand) {
  FillRect(ARect, ABand->FooterParams.Color, ABand->FooterParams.Bitmap);
}

void TcxTreeListControlPainter::PaintFooterItem(TcxTreeListFooterItemViewInfo* AItem) {
  if (!AItem->Visible() || !Canvas()->IsRectVisible(AItem->ClipRect())) return;
  TClipScope Scope(Canvas());
  Canvas()->ClipToRect(AItem->ClipRect());
  bool Done = false;
  FTreeList->OnCustomDrawFooterCell(FTreeList, Canvas(), AItem, Done);
  if (Done) return;
  const TcxViewParams& Params = AItem->ViewParams;
  // The item's own font, else the control's font; the item's colours are passed as they are.
  ViewInfo()->LookAndFeelPainter()->PaintFooterCell(Canvas(), AItem->DisplayRect(), AItem->AlignHorz,
                                                    AItem->AlignVert, AItem->MultiLine, true, AItem->Text,
                                                    Params.Font ? Params.Font : FTreeList->Font(), Params.TextColor,
                                                    Params.Color);
}

// ---- Rows -------------------------------------------------------------------------------------

void TcxTreeListControlPainter::PaintRows() {
  TcxTreeListViewInfo* VI = ViewInfo();
  const TRect Area = VI->RowsAreaRect();
  {
    TClipScope Scope(Canvas());
    Canvas()->ClipToRect(Area);
    // The region starts as the canvas clip cut to the rows area, so rows can never draw into the
    // headers or footer.
    FRowsClipRegion.reset(Canvas()->CopyClipRegion());
    struct TRelease {
      std::unique_ptr<TcxRegion>& Region;
      // Resets the region on every exit, so RowsClipRegion is null outside the row loop. Declared
      // after Scope, so it is destroyed before the clip is restored.
      ~TRelease() { Region.reset(); }
    } Release{FRowsClipRegion};
    for (Integer I = 0; I < VI->RowCount(); ++I) PaintNodeRow(VI->Rows(I));
  }
  // Right of each row's cells, then below the last row.
  const Integer Right = FTreeList->ContentBounds().Right;
  Integer Top = Area.Top;
  for (Integer I = 0; I < VI->RowCount(); ++I) {
    const TRect& Row = VI->Rows(I)->RowRect;
    const Integer Bottom = std::min(Row.Bottom, Area.Bottom);
    // A row that reaches the right edge gives an empty strip, which PaintBackground skips.
    PaintBackground(TRect{Row.Right, std::max(Row.Top, Area.Top), Right, Bottom});
    // Example: Area top 50, bottom 300, with rows ending at 70 and 90 leaves Top at 90, so the
    // final fill is 90..300; with no rows it covers the whole area.
    Top = std::max(Top, Bottom);
  }
  PaintBackground(TRect{FTreeList->ContentBounds().Left, Top, Right, Area.Bottom});
}

void TcxTreeListControlPainter::PaintNodeRow(TcxTreeListNodeViewInfo* ARow) {
  // A row outside the clip is skipped whole, its indicator and focus frame too.
  if (!Canvas()->IsRectVisible(ARow->RowRect)) return;
  TClipScope Scope(Canvas());
  PaintIndicator(ARow->Indicator.get());
  // The groups painted after the indents never cover them.
  for (auto It = ARow->Indents.rbegin(); It != ARow->Indents.rend(); ++It) {
    PaintIndent(It->get());
    if ((*It)->Visible()) Canvas()->ClipOutRect((*It)->ClipRect());
  }
  // A normal row's fixed groups first: they stand at the ends of its
  // groups, and the scrolling ones between them follow the preview.
  Integer FirstScrolling = 0;
  // With no groups this is -1, so no scrolling group is painted.
  Integer LastScrolling = Integer(ARow->CellsGroups.size()) - 1;
  // Group rows have no separators or fixed groups, and all their groups fall in the scrolling
  // range.
  if (!ARow->GroupRow) {
    PaintSeparators(ARow->LeftSeparatorPiece, ARow->RightSeparatorPiece);
    if (ARow->LeftFixedGroup) {
      PaintCellsGroup(ARow->LeftFixedGroup);
      // The code takes the fixed groups to be the first and last entries of CellsGroups. Example:
      // five groups with both fixed give the scrolling range 1..3.
      ++FirstScrolling;
    }
    if (ARow->RightFixedGroup) {
      PaintCellsGroup(ARow->RightFixedGroup);
      --LastScrolling;
    }
  }
  // The preview is painted before the scrolling groups, under the clip-outs made so far.
  if (ARow->PreviewShown && ARow->PreviewCell) PaintPreview(ARow->PreviewCell.get());
  PaintRowCells(ARow, FirstScrolling, LastScrolling);
  PaintFocusRect(ARow);
}

void TcxTreeListControlPainter::PaintRowCells(TcxTreeListNodeViewInfo* ARow, Integer AFirstGroup,
                                              Integer ALastGroup) {
  if (ARow->GroupRow) {
    // Group rows are not clipped to the scroll area, and the group cell is painted after its
    // groups, over them.
    for (Integer G = std::max(AFirstGroup, 0); G <= ALastGroup; ++G) PaintCellsGroup(ARow->CellsGroups[size_t(G)].get());
    PaintGroupCell(ARow);
    return;
  }
  TClipScope Scope(Canvas());
  // An empty scroll area leaves the clip as it is rather than clipping everything away.
  if (!IsRectEmpty(ViewInfo()->ScrollAreaRect())) Canvas()->ClipToRect(ViewInfo()->ScrollAreaRect());
  for (Integer G = std::max(AFirstGroup, 0); G <= ALastGroup; ++G) PaintCellsGroup(ARow->CellsGroups[size_t(G)].get());
}

void TcxTreeListControlPainter::PaintCellsGroup(TcxTreeListCellsGroupViewInfo* AGroup) {
  if (!AGroup->Visible() || !Canvas()->IsRectVisible(AGroup->ClipRect())) return;
  TClipScope Scope(Canvas());
  Canvas()->ClipToRect(AGroup->ClipRect());
  // A fixed group's copy keeps whatever is already there and draws only its cells and lines.
  if (!AGroup->FixedCopy) PaintCellsGroupBackground(AGroup);
  // The group's own cells, each within the group (a group row shows its
  // group cell instead).
  TcxTreeListNodeViewInfo* Row = AGroup->Row();
  if (!Row->GroupRow) {
    // The cell range is clamped to the row's cells. Example: FirstCell 2, LastCell 10 with six
    // cells paints cells 2..5.
    const Integer Last = std::min(AGroup->LastCell, Integer(Row->Cells.size()) - 1);
    for (Integer I = std::max(AGroup->FirstCell, 0); I <= Last; ++I) PaintCell(Row->Cells[size_t(I)].get());
  }
  // Last the group's grid lines alone, over whatever its cells left on them.
  Canvas()->DrawBorderBands(AGroup->DisplayRect(), ViewInfo()->GridLineColor(), AGroup->Borders, 1);
}

void TcxTreeListControlPainter::PaintCellsGroupBackground(TcxTreeListCellsGroupViewInfo* AGroup) {
  bool Done = false;
  FTreeList->OnCustomDrawCellsGroup(FTreeList, Canvas(), AGroup, Done);
  if (Done) return;
  if (AGroup->SelectedLook()) {
    const TcxViewParams Selection = FTreeList->Styles()->GetSelectionParams();
    // A selected-looking group uses the selection colour and no bitmap.
    Canvas()->DrawFramedFill(AGroup->DisplayRect(), nullptr, Selection.Color, 1, ViewInfo()->GridLineColor(),
                             AGroup->Borders);
  } else {
    Canvas()->DrawFramedFill(AGroup->DisplayRect(), AGroup->ViewParams.Bitmap, AGroup->Color, 1,
                             ViewInfo()->GridLineColor(), AGroup->Borders);
  }
}

void TcxTreeListControlPainter::PaintIndent(TcxTreeListIndentViewInfo* AIndent) {
  if (!AIndent->Visible() || !Canvas()->IsRectVisible(AIndent->ClipRect())) return;
  bool Done = false;
  FTreeList->OnCustomDrawIndentCell(FTreeList, Canvas(), AIndent, Done);
  // Done skips the borders, tree lines, button and image.
  if (Done) return;
  TClipScope Scope(Canvas());
  Canvas()->ClipToRect(AIndent->ClipRect());
  PaintBorderLines(AIndent->DisplayRect(), AIndent->Borders, AIndent->Color, AIndent->Bitmap);
  // Level indents draw tree lines and maybe a button; every other kind draws its image instead.
  if (AIndent->IndentKind == TcxTreeListIndentViewInfo::ikLevel) {
    PaintTreeLines(AIndent);
    if (AIndent->HasButton)
      PaintExpandButton(AIndent->ButtonRect, AIndent->Node->Expanded(), AIndent->Color, AIndent->Bitmap);
    return;
  }
  PaintImage(AIndent);
}

void TcxTreeListControlPainter::PaintImage(TcxTreeListIndentViewInfo* AIndent) {
  if (!AIndent->ImageValid) return;
  const TRect R = AIndent->DisplayRect();
  TImageList* Images = AIndent->Images;
  // Example: a 20-pixel-wide indent with a 16-pixel image gives (20 - 3 - 16) / 2 = 0, so X =
  // R.Left; a height of 18 gives Y = R.Top + 1.
  const Integer X = R.Left + (R.Width() - ImageRightMargin - Images->Width()) / 2;
  const Integer Y = R.Top + (R.Height() - Images->Height()) / 2;
  Images->Draw(Canvas()->Canvas(), X, Y, AIndent->ImageIndex);
}

void TcxTreeListControlPainter::PaintTreeLines(TcxTreeListIndentViewInfo* AIndent) {
  const TColor LineColor = ViewInfo()->TreeLineColor();
  const bool Solid = FTreeList->ViewSettings().SolidTreeLines;
  for (const TRect& Line : {AIndent->VertLine, AIndent->HorzLine}) {
    if (IsRectEmpty(Line)) continue;
    // Solid lines use the line colour alone; otherwise a halftone of the indent colour and the
    // line colour.
    if (Solid)
      FillRect(Line, LineColor, nullptr);
    else
      FillHalftoneRect(Canvas(), Line, AIndent->Color, LineColor);
  }
}

void TcxTreeListControlPainter::PaintExpandButton(const TRect& ARect, bool AExpanded, TColor AColor,
                                                  TBitmap* ABitmap) {
  // The button's area shows the indent's brush or bitmap; the box is drawn
  // over it without a fill of its own, so a bitmap shows inside the box.
  FillRect(ARect, AColor, ABitmap);
  const TColor LineColor = ViewInfo()->TreeLineColor();
  // The brush is set to the line colour before the look painter draws the box.
  Canvas()->SetBrushColor(LineColor);
  ViewInfo()->LookAndFeelPainter()->PaintExpandBox(Canvas(), ARect, clDefault, LineColor, AExpanded);
}

void TcxTreeListControlPainter::PaintCell(TcxTreeListEditCellViewInfo* ACell) {
  if (!ACell->Visible() || !Canvas()->IsRectVisible(ACell->ClipRect())) return;
  TClipScope Scope(Canvas());
  Canvas()->ClipToRect(ACell->ClipRect());
  const TcxViewParams& Params = ACell->ViewParams();
  // The borders and base colour are drawn before the handler runs, so a handler that draws the
  // cell draws over them.
  PaintBorderLines(ACell->DisplayRect(), ACell->Borders(), Params.Color);
  // The handler finds the cell's colours and font on the canvas; what it
  // leaves there, when it does not draw the cell itself, is the cell's look.
  Canvas()->SetBrushColor(Params.Color);
  Canvas()->SetFont(Params.Font ? Params.Font : FTreeList->Font());
  Canvas()->GetFont()->SetColor(Params.TextColor);
  bool Done = false;
  // The handler may be absent; then the canvas look set above is the cell's look.
  if (FTreeList->OnCustomDrawCell) FTreeList->OnCustomDrawCell(FTreeList, Canvas(), ACell, Done);
  TcxCustomEditViewInfo* View = ACell->EditViewInfo();
  // A cell with no edit view info gets only its borders and fill.
  if (Done || !View) return;
  FCellFont = std::make_unique<TFont>();
  FCellFont->Assign(Canvas()->GetFont());
  FCellColor = Canvas()->GetBrush()->Color();
  View->BackgroundColor = FCellColor;
  // The view takes its background and text colours from what the handler left on the canvas.
  View->TextColor = FCellFont->Color();
  // The view keeps its own font; the handler's is gone after this cell, even when painting fails.
  struct TCellLookScope {
    TcxTreeListControlPainter* Painter;
    TcxCustomEditViewInfo* View;
    TFont* OwnFont;
    ~TCellLookScope() {
      View->Font = OwnFont;
      Painter->FCellFont.reset();
    }
  } LookScope{this, View, View->Font};
  View->Font = FCellFont.get();
  // The bitmap is tiled only into the content rect, and never for a selected-looking cell, whose
  // colours stay plain.
  if (Params.Bitmap && !Params.Bitmap->Empty() && !ACell->IsSelectedLook())
    Canvas()->FillRectOrTileBitmap(ACell->ContentRect(), Params.Bitmap);
  PaintViewInfoAtOrigin(View, Canvas());
  // Text is drawn here only when the view does not paint its own content.
  if (!View->PaintsOwnContent) PaintCellText(ACell);
}

void TcxTreeListControlPainter::SaveAndApplyViewParams(TcxEditCellViewInfo* ACell) {
  // The base params are applied first, so the handler's look overrides them.
  TcxCustomControlPainter::SaveAndApplyViewParams(ACell);
  // FCellFont is set only between PaintCell's copy and its LookScope's end, so only calls made in
  // that span get the handler's look.
  if (!FCellFont) return;
  // The cell being painted takes the look its custom-draw handler left.
  Canvas()->GetFont()->Assign(FCellFont.get());
  Canvas()->SetBrushColor(FCellColor);
}

void TcxTreeListControlPainter::PaintGroupCell(TcxTreeListNodeViewInfo* ARow) {
  TcxTreeListGroupNodeEditViewInfo* Cell = ARow->GroupCell.get();
  // A row without a group cell, or with an invisible one, paints nothing here.
  if (!Cell || !Cell->Visible() || !Canvas()->IsRectVisible(Cell->ClipRect())) return;
  TClipScope Scope(Canvas());
  Canvas()->ClipToRect(Cell->ClipRect());
  bool Done = false;
  FTreeList->OnCustomDrawCell(FTreeList, Canvas(), Cell, Done);
  // Done skips the borders and the text.
  if (Done) return;
  const TcxViewParams Params = Cell->GetViewParams();
  PaintBorderLines(Cell->DisplayRect(), Cell->Borders(), Params.Color);
  TRect Text = Cell->DisplayRect();
  // Example: a 100-pixel-wide cell gets a 96-pixel text area, 2 pixels in from each side.
  InflateRect(Text, -2, 0);
  Canvas()->SetFont(Params.Font ? Params.Font : FTreeList->Font());
  Canvas()->GetFont()->SetColor(Params.TextColor);
  // One left-aligned, vertically centred line, cut with an ellipsis when too long.
  Canvas()->DrawTextWithFlags(Cell->Text, Text, true, cxAlignLeft | cxAlignVCenter | cxSingleLine | cxShowEndEllipsis);
}

void TcxTreeListControlPainter::PaintPreview(TcxTreeListNodePreviewViewInfo* APreview) {
  if (!APreview->Visible() || !Canvas()->IsRectVisible(APreview->ClipRect())) return;
  TClipScope Scope(Canvas());
  Canvas()->ClipToRect(APreview->ClipRect());
  bool Done = false;
  FTreeList->OnCustomDrawPreview(FTreeList, Canvas(), APreview, Done);
  // Done skips the borders, the bitmap and the text.
  if (Done) return;
  const TcxViewParams Params = APreview->GetViewParams();
  PaintBorderLines(APreview->DisplayRect(), APreview->Borders(), Params.Color);
  // The bitmap is tiled only into the text rect, after the borders.
  if (Params.Bitmap && !Params.Bitmap->Empty()) Canvas()->FillRectOrTileBitmap(APreview->TextRect, Params.Bitmap);
  Canvas()->SetFont(Params.Font ? Params.Font : FTreeList->Font());
  Canvas()->GetFont()->SetColor(Params.TextColor);
  // The preview text wraps at word breaks from the top of its text rect.
  Canvas()->DrawTextWithFlags(APreview->Text, APreview->TextRect, true, cxAlignLeft | cxAlignTop | cxWordBreak);
}

void TcxTreeListControlPainter::PaintFocusRect(TcxTreeListNodeViewInfo* ARow) {
  // Only the focused row gets a frame.
  if (!ARow->RowFocused) return;
  TRect R;
  if (TcxTreeListEditCellViewInfo* Cell = ARow->FocusCell()) {
    // While an editor is open no frame is drawn on the focused cell.
    if (FTreeList->Controller()->IsEditing()) return;
    R = Cell->ContentRect();
  } else {
    // Without a focused cell the frame spans the cells area across the full row height.
    R = TRect{ARow->CellsArea.Left, ARow->RowRect.Top, ARow->CellsArea.Right, ARow->RowRect.Bottom};
    // The frame stops above the row's bottom border line.
    if (ARow->RowBorders & BorderBit(bBottom)) --R.Bottom;
  }
  if (IsRectEmpty(R)) return;
  // A focused control draws a focus frame; an unfocused one inverts a one-pixel frame unless
  // HideFocusRect is set.
  if (FTreeList->IsFocused())
    Canvas()->DrawFocusFrame(R);
  else if (!FTreeList->ViewSettings().HideFocusRect)
    Canvas()->InvertFrame(R, 1);
}
