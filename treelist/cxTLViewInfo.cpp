/*
 * Lays out the tree list for painting and answers hit tests over that layout. CalculateCells runs
 * the steps in a fixed order: heights, then areas, then band and column headers with footer items,
 * then rows, because each step reads what the previous one stored. Rows come from a pool in
 * TcxTreeListNodesViewInfo; each row copies a pattern row, built once at top 0, and shifts it to
 * its own top, so the pattern must be built from the current headers before any row is calculated.
 * Scrolling or refreshing only marks row positions dirty, and UpdatePositions or the hit test lays
 * them out again on demand. The hit test walks headers and footer first, then rows, then sizing
 * edges.
 */
#include "treelist/cxTLViewInfo.h"

#include <algorithm>
#include <cstdlib>

#include "data/cxDataSummary.h"
#include "foundation/cxGraphics.h"
#include "platform/gui/imagelist.h"
#include "treelist/cxTLBands.h"
#include "treelist/cxTLControl.h"
#include "treelist/cxTLController.h"
#include "treelist/cxTLPainter.h"

namespace {

// A header's right or bottom edge grabs the mouse this close to it.
constexpr Integer SizingEdgeReach = 3;
// A row's lower edge reaches further into the row, as a row is short.
constexpr Integer RowSizingEdgeReach = 6;
// A press this far beside a band's header area still takes the band.
constexpr Integer BandPressReach = 10;
// An expand button answers the mouse this far around its box.
constexpr Integer ButtonReach = 3;
// Room between a header's frame and its text.
constexpr Integer HeaderTextMargin = 2;
// Room between a header's glyph and its text.
constexpr Integer HeaderGlyphGap = 2;
// The indent room around a node image: the image sits left of this margin.
constexpr Integer ImageMargin = 3;
// A row leaves a pixel above and below its tallest node image.
constexpr Integer ImageRowRoom = 2;
// A grid line is one pixel wide.
constexpr Integer GridLineWidth = 1;
// The indent is the expand box plus this room.
constexpr Integer IndentRoom = 6;
// Room above and below a preview's text.
constexpr Integer PreviewVertMargin = 1;
// Text measured for a line height (a capital and a descender).
const String LineHeightText = u"Wg";

// "Wg" reaches both above the x-height and below the baseline, so the height covers a full line.
Integer TextHeightOf(TcxCustomTreeListControl* ATreeList) { return TextHeightInFont(ATreeList->Font(), LineHeightText); }

// Half open: the right and bottom edges belong to the next rectangle, so a point at R.Right misses
// R.
bool PointIn(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

// Works on a copy, so the caller's rectangle is unchanged; negative amounts shrink it.
TRect Grown(TRect R, Integer DX, Integer DY) {
  InflateRect(R, DX, DY);
  return R;
}

}  // namespace

// Level 2 with ShowRoot on, an image list and a state index of 0 gives 2 + 1 + 1 + 1 = 5 indents;
// a state index below 0 adds no state indent.
Integer cxTreeListIndentCount(TcxCustomTreeListControl* ATreeList, TcxTreeListNode* ANode) {
  Integer Count = ANode->Level() + (ATreeList->BandSettings().ShowRoot ? 1 : 0);
  if (ATreeList->Images()) ++Count;
  if (ATreeList->StateImages() && ANode->StateIndex() >= 0) ++Count;
  return Count;
}

// ---- Items ------------------------------------------------------------------------------------

TcxTreeListViewInfoItem::TcxTreeListViewInfoItem(TcxTreeListViewInfo* AOwner) : TcxCustomViewInfoItem(AOwner) {}

// The owner passed to the constructor is always a TcxTreeListViewInfo, so the static cast holds.
TcxTreeListViewInfo* TcxTreeListViewInfoItem::ViewInfo() const { return static_cast<TcxTreeListViewInfo*>(Owner()); }
TcxCustomTreeListControl* TcxTreeListViewInfoItem::TreeList() const { return ViewInfo()->TreeList(); }

void TcxTreeListViewInfoItem::CalculateWithClip(const TRect& ARect, const TRect& AClip) {
  // Bounds are set first because Calculate reads the display and clip rectangles.
  SetBounds(ARect, AClip);
  Calculate();
}

void TcxTreeListHeaderViewInfo::Calculate() {
  TextArea = FDisplayRect;
  // The sort mark and the glyph are cut from this area in turn, so the text gets what both leave.
  InflateRect(TextArea, -HeaderTextMargin, -HeaderTextMargin);
  SortMarkArea = TRect{};
  if (Column && Column->SortOrder() != soNone) {
    const Integer Width = ViewInfo()->LookAndFeelPainter()->SortMarkAreaSize().X;
    SortMarkArea = TRect{TextArea.Right - Width, TextArea.Top, TextArea.Right, TextArea.Bottom};
    TextArea.Right = SortMarkArea.Left - HeaderTextMargin;
  }
  // A further pixel off each side after the sort mark was carved.
  InflateRect(TextArea, -1, 0);
  CalculateGlyph();
  // Pressed beats hot, which beats normal.
  ButtonState = Pressed ? cxbsPressed : IsHot() ? cxbsHot : cxbsNormal;
}

bool TcxTreeListHeaderViewInfo::IsHot() const {
  TcxCustomTreeListControl* C = TreeList();
  // Hot only while the painter tracks headers, no drag runs and the hit test's current item is
  // this header.
  return ViewInfo()->LookAndFeelPainter()->HotTracksHeaders() && C->DragAndDropState() == ddsNone &&
         C->HitTest()->HitItem() == this;
}

TRect TcxTreeListHeaderViewInfo::MovingArea() const {
  const TcxTreeListViewInfo* Layout = ViewInfo();
  const TcxTreeListViewSettings Settings = TreeList()->ViewSettings();
  const TcxTreeListBandSettings Bands = TreeList()->BandSettings();
  const TRect Headers = Layout->HeaderAreaRect();
  // Headers top 0, two band lines of 20 pixels give 40: band headers move above it and column
  // headers below.
  const Integer BandsBottom = Headers.Top + (Bands.Bands ? Bands.BandLineCount * Layout->BandLineHeight() : 0);
  const Integer Left = Headers.Left + (Settings.Indicator ? Settings.IndicatorWidth : 0);
  TRect Result = Column ? TRect{Left, BandsBottom, Headers.Right, Headers.Bottom}
                        : TRect{Left, Headers.Top, Headers.Right, BandsBottom};
  // MovingReach widens the strip up and down, so a drag slightly off the headers still counts.
  InflateRect(Result, 0, MovingReach);
  return Result;
}

TcxTreeListCaption* TcxTreeListHeaderViewInfo::Caption() const {
  // A column's caption wins; a header with neither column nor band answers null.
  if (Column) return Column->Caption();
  return Band ? Band->Caption() : nullptr;
}

void TcxTreeListHeaderViewInfo::CalculateGlyph() {
  GlyphRect = TRect{};
  GlyphClipped = false;
  TcxTreeListCaption* Settings = Caption();
  if (!Settings || !Settings->HasGlyph()) return;
  const Integer W = Settings->Glyph()->Width();
  const Integer H = Settings->Glyph()->Height();
  TPoint At{};
  // Left or right alignment takes the glyph's width plus a gap from the text area; centred glyphs
  // leave the text area as it is. TextArea 10 to 110 with a 16 pixel glyph on the left puts the
  // glyph at 10 and the text from 28.
  switch (Settings->GlyphAlignHorz()) {
    case taLeftJustify:
      At.X = TextArea.Left;
      TextArea.Left += W + HeaderGlyphGap;
      break;
    case taRightJustify:
      At.X = TextArea.Right - W;
      TextArea.Right = At.X - HeaderGlyphGap;
      break;
    default: At.X = (TextArea.Left + TextArea.Right - W) / 2; break;
  }
  switch (Settings->GlyphAlignVert()) {
    case vaTop: At.Y = TextArea.Top; break;
    case vaBottom: At.Y = TextArea.Bottom - H; break;
    default: At.Y = (TextArea.Top + TextArea.Bottom - H) / 2; break;
  }
  GlyphRect = TRect{At.X, At.Y, At.X + W, At.Y + H};
  TRect Inside;
  // Clipped when the glyph lies wholly outside the clip or only partly inside it.
  GlyphClipped = !IntersectRect(Inside, GlyphRect, FClipRect) || Inside != GlyphRect;
}

bool TcxTreeListHeaderViewInfo::NeedShowHint(TcxCanvas* ACanvas, const TPoint& P, String& AText,
                                             bool& AIsHintBelowCursor, TRect& ATextRect) {
  AIsHintBelowCursor = false;
  // FHintLock keeps a nested call during measuring from asking again.
  if (FHintLock > 0 || !Visible() || Text.empty() || !PointIn(TextArea, P)) return false;
  // The edges that size the header belong to the sizing, not to the hint.
  if (std::abs(FClipRect.Right - P.X) <= SizingEdgeReach || std::abs(FClipRect.Bottom - P.Y) <= SizingEdgeReach)
    return false;
  ++FHintLock;
  // The guard lowers the lock on every return and on an exception.
  struct TUnlock {
    Integer& Lock;
    ~TUnlock() { --Lock; }
  } Unlock{FHintLock};
  TcxTreeListCaption* Settings = Caption();
  // A caption's setting wins; without a caption the header's own MultiLine field decides.
  const bool Wraps = Settings ? Settings->MultiLine() : MultiLine;
  TcxScreenCanvas Own;
  // Without a canvas a screen canvas measures, so the text height matches the screen's fonts.
  TcxCanvas* Canvas = ACanvas ? ACanvas : &Own;
  Canvas->SetFont(ViewParams.Font ? ViewParams.Font : TreeList()->Font());
  TRect Needed{0, 0, TextArea.Width(), 0};
  // Measured at the text area's width: wrapped text grows in height, single-line text in width.
  Canvas->MeasureTextRect(Text, Needed, Wraps ? TcxTextFlags(cxWordBreak) : TcxTextFlags(cxSingleLine));
  // A hint appears only when the text needs more room than the area gives.
  if (Needed.Width() <= TextArea.Width() && Needed.Height() <= TextArea.Height()) return false;
  AText = Text;
  ATextRect = TextArea;
  return true;
}

TRect TcxTreeListColumnHeaderViewInfo::PaintRect() const {
  TRect R = FDisplayRect;
  // One pixel further left, so neighbouring headers paint over one shared line.
  if (DrawOneLeft) --R.Left;
  return R;
}

TRect TcxTreeListColumnHeaderViewInfo::PaintClipRect() const {
  TRect R = FClipRect;
  // Only when the clip starts at the header's left edge; a header cut off on the left keeps its
  // clip.
  if (DrawOneLeft && R.Left == FDisplayRect.Left) --R.Left;
  return R;
}

void TcxTreeListIndentViewInfo::Calculate() {
  HorzLine = VertLine = ButtonRect = TRect{};
  // Image and state image indents have no lines and no button.
  if (IndentKind != ikLevel) return;
  const TRect& R = FDisplayRect;
  const Integer CenterX = (R.Left + R.Right) / 2;
  // In an 18 by 20 indent at the origin, CenterX is 9 and CenterY 9.
  const Integer CenterY = (R.Top + R.Bottom) / 2 - 1;
  if (TreeLines & (tltlUpper | tltlLower)) {
    const Integer Top = TreeLines & tltlUpper ? R.Top : CenterY;
    // Without a lower line the vertical line stops one pixel below the centre, meeting the
    // horizontal line.
    const Integer Bottom = TreeLines & tltlLower ? R.Bottom : CenterY + 1;
    VertLine = TRect{CenterX, Top, CenterX + 1, Bottom};
  }
  if (TreeLines & tltlHorz) HorzLine = TRect{CenterX, CenterY, R.Right, CenterY + 1};
  if (!HasButton) return;
  const Integer Size = ViewInfo()->LookAndFeelPainter()->ExpandBoxSize();
  // With a 9 pixel box in the 18 by 20 indent, Left is 4 and Top is 4; both sides are even, so
  // both become 5.
  Integer Left = R.Left + (R.Width() - Size) / 2;
  Integer Top = R.Top + (R.Height() - Size) / 2 - 1;
  if (R.Width() % 2 == 0) ++Left;
  if (R.Height() % 2 == 0) ++Top;
  ButtonRect = TRect{Left, Top, Left + Size, Top + Size};
}

// ---- Cells ------------------------------------------------------------------------------------

TcxTreeListEditCellViewInfo::TcxTreeListEditCellViewInfo(TcxTreeListNodeViewInfo* ARow, TcxTreeListColumn* AColumn)
    : TcxEditCellViewInfo(ARow->ViewInfo(), AColumn), FRow(ARow) {}

// The item handed to the constructor is the column, so the static cast holds.
TcxTreeListColumn* TcxTreeListEditCellViewInfo::Column() const { return static_cast<TcxTreeListColumn*>(GetItem()); }

bool TcxTreeListEditCellViewInfo::IsEndEllipsis() const {
  // Both the base and the column's option must agree to show an ellipsis.
  return TcxEditCellViewInfo::IsEndEllipsis() && Column()->Options()->CellEndEllipsis();
}

Integer TcxTreeListEditCellViewInfo::GetRecordIndex() const {
  // -1 for a row that holds no node.
  return FRow->Node ? FRow->Node->RecordIndex() : -1;
}

bool TcxTreeListEditCellViewInfo::IsSelectedLook() const {
  if (!FRow->RowSelected && !FRow->RowFocused) return false;
  auto* TreeList = static_cast<TcxCustomTreeListControl*>(GetControl());
  const TcxTreeListViewSettings Settings = TreeList->ViewSettings();
  // Hidden while the control's selection is not active and HideSelection is on.
  if (Settings.HideSelection && !TreeList->IsSelectionActive()) return false;
  const bool FocusedColumn = TreeList->Controller()->FocusedItem() == GetItem();
  // The focused cell under CellSelect is the exception: without InvertSelect only that cell looks
  // selected, with it the whole row except that cell.
  if (FRow->RowFocused && Settings.CellSelect && FocusedColumn) return !Settings.InvertSelect;
  return Settings.InvertSelect;
}

bool TcxTreeListEditCellViewInfo::IsHotTrackable() const {
  // A cell that looks selected keeps its selection colours instead of hot-tracking.
  return !IsSelectedLook() && TcxEditCellViewInfo::IsHotTrackable();
}

TcxViewParams TcxTreeListEditCellViewInfo::GetViewParams() const {
  TcxTreeListStyles* Styles = static_cast<TcxCustomTreeListControl*>(GetControl())->Styles();
  TcxViewParams Params =
      FRow->Node ? Styles->GetContentParams(FRow->Node, Column()) : Styles->TcxCustomControlStyles::GetContentParams();
  if (!IsSelectedLook()) return Params;
  // The selection recolours the cell; its text keeps the content font, so
  // that a row does not change its letters when it is selected.
  const TcxViewParams Selection = Styles->GetSelectionParams();
  Params.Color = Selection.Color;
  Params.TextColor = Selection.TextColor;
  Params.Bitmap = Selection.Bitmap;
  return Params;
}

TcxEditButtonTransparency TcxTreeListEditCellViewInfo::GetButtonTransparency() const {
  const TcxEditItemShowEditButtons Own = Column()->Options()->ShowEditButtons();
  // The column's own option wins; only its default lets the control's option decide.
  if (Own != eisbDefault) return Own == eisbAlways ? ebtNone : ebtHideInactive;
  auto* TreeList = static_cast<TcxCustomTreeListControl*>(GetControl());
  switch (TreeList->OptionsView()->ShowEditButtons()) {
    case ecsbAlways: return ebtNone;
    // Buttons show in full only on the focused node's cells.
    case ecsbFocused: return FRow->Node && FRow->Node == TreeList->FocusedNode() ? ebtNone : ebtHideInactive;
    default: return ebtHideInactive;
  }
}

// ---- Rows -------------------------------------------------------------------------------------

TcxTreeListNodeViewInfo::TcxTreeListNodeViewInfo(TcxTreeListViewInfo* AViewInfo)
    : Indicator(std::make_unique<TcxTreeListIndicatorViewInfo>(AViewInfo)), FViewInfo(AViewInfo) {}

TcxTreeListNodeViewInfo::~TcxTreeListNodeViewInfo() {
  Cells.clear();
  CellsGroups.clear();
  Indents.clear();
}

TcxTreeListEditCellViewInfo* TcxTreeListNodeViewInfo::CellOfColumn(const TcxTreeListColumn* AColumn) const {
  // Linear search; null when the column has no cell in this row.
  for (const auto& Cell : Cells)
    if (Cell->GetItem() == AColumn) return Cell.get();
  return nullptr;
}

TcxTreeListEditCellViewInfo* TcxTreeListNodeViewInfo::FocusCell() const {
  TcxCustomTreeListControl* TreeList = FViewInfo->TreeList();
  // Only the focused row with cell selection has a focused cell.
  if (!RowFocused || !TreeList->ViewSettings().CellSelect) return nullptr;
  return CellOfColumn(static_cast<TcxTreeListColumn*>(TreeList->Controller()->FocusedItem()));
}

void TcxTreeListNodeViewInfo::Calculate(TcxTreeListNode* ANode, Integer ATop) {
  TcxCustomTreeListControl* TreeList = FViewInfo->TreeList();
  const TcxTreeListViewSettings Settings = TreeList->ViewSettings();
  Node = ANode;
  RowTop = ATop;
  // A button needs the Buttons option and a node with children; expanded follows only a shown
  // button.
  ButtonShown = Settings.Buttons && ANode->HasChildren();
  ButtonExpanded = ButtonShown && ANode->Expanded();
  RowFocused = ANode->Focused();
  RowSelected = ANode->Selected();
  // Group rows exist only in the categorized paint style.
  GroupRow = TreeList->OptionsView()->PaintStyle() == tlpsCategorized && TreeList->IsGroupNode(ANode);
  const TRect Area = FViewInfo->RowsAreaRect();
  const Integer IndicatorWidth = Settings.Indicator ? Settings.IndicatorWidth : 0;
  const auto& Bands = FViewInfo->BandViewInfos();
  // The indents stand in front of the first band's cells.
  const Integer GroupsLeft = Bands.empty() ? Area.Left + IndicatorWidth - FViewInfo->LeftPos()
                                           : Bands.front()->DisplayRect().Left;
  // Without bands the right edge equals the left, which leaves zero-width cells.
  const Integer GroupsRight = Bands.empty() ? GroupsLeft : Bands.back()->DisplayRect().Right;
  const Integer IndentCount = cxTreeListIndentCount(TreeList, ANode);
  const Integer IndentsWidth = IndentCount * FViewInfo->IndentStep();
  // Cells start after the row's indents, which widen with the node's level.
  CellsLeft = GroupsLeft + IndentsWidth;
  // Set before the preview is measured, since the preview height counts the bottom grid line.
  RowBorders = Settings.HorzGridLines ? BorderBit(bBottom) : 0;
  // Needs CellsLeft and RowBorders, which is why both are set above it.
  const Integer PreviewHeight = CalculatePreviewHeight();
  PreviewShown = PreviewHeight > 0;
  const bool PreviewOnTop = PreviewShown && TreeList->Preview()->Place() == tlppTop;
  CellsTop = RowTop + (PreviewOnTop ? PreviewHeight : 0);
  // At least one line, so a layout without header lines still has rows of one line.
  CellsHeight = FViewInfo->RowLineHeight() * std::max(FViewInfo->HeaderLineCount(), 1);
  // The right edge never falls left of CellsLeft, so the area never has a negative width.
  CellsArea = TRect{CellsLeft, CellsTop, std::max(CellsLeft, GroupsRight), CellsTop + CellsHeight};
  // The pattern must already exist: BuildRowPattern runs before any row is laid out.
  const TcxTreeListNodeViewInfo& Pattern = *FViewInfo->NodesViewInfo()->RowPattern();
  LeftFixedGroup = RightFixedGroup = nullptr;
  if (GroupRow) {
    Cells.clear();
    CellsGroups.clear();
    CalculateGroupCell();
    // With auto height a group row is as high as its group cell needs, at least an editor's height.
    if (FViewInfo->AutoRowHeight() && GroupCell) {
      GroupCell->InitProperties();
      const Integer Measured = GroupCell->GetItem()->CalcCellHeight(GroupCell.get());
      GroupCell->SetCellHeight(Measured);
      const Integer Height = std::max(FViewInfo->DefaultEditHeight(), Measured);
      if (Height != CellsHeight) {
        CellsHeight = Height;
        CellsArea.Bottom = CellsTop + CellsHeight;
        // Placed again so the group cell takes the new height.
        CalculateGroupCell();
      }
    }
  } else {
    GroupCell.reset();
    // Copied once to measure the cells at the pattern's height.
    CopyPatternCells(Pattern, IndentsWidth);
    if (FViewInfo->AutoRowHeight()) {
      const Integer Height = CalculateAutoCellsHeight(IndentsWidth);
      if (Height != CellsHeight) {
        CellsHeight = Height;
        CellsArea.Bottom = CellsTop + CellsHeight;
        // Copied again so each cell's bounds follow the measured height.
        CopyPatternCells(Pattern, IndentsWidth);
      }
    }
    CopyPatternGroups(Pattern);
  }
  // The upward pass of FillRows clears this flag again, making UpdatePositions lay that row out
  // anew.
  CellsReady = true;
  RowLevel = ANode->Level();
  RowHeight = CellsHeight + PreviewHeight;
  // From the area's left to the bands' right, but never narrower than the indicator.
  RowRect = TRect{Area.Left, RowTop, std::max(GroupsRight, Area.Left + IndicatorWidth), RowTop + RowHeight};
  RowShown = IntersectRect(RowClip, RowRect, Area);
  // A row outside the area keeps an empty clip.
  if (!RowShown) RowClip = TRect{};
  if (PreviewShown)
    PlacePreview(PreviewOnTop ? RowTop : CellsTop + CellsHeight, PreviewHeight);
  else
    PreviewCell.reset();
  // Runs after RowHeight is known, since each indent spans the whole row height.
  CalculateIndents(IndentCount, CellsLeft);
  // The fixed separators' pieces within the cells.
  LeftSeparatorPiece = RightSeparatorPiece = TRect{};
  if (!GroupRow) {
    // Group rows keep empty pieces; the group cell spans the row on its own.
    if (!IntersectRect(LeftSeparatorPiece, FViewInfo->LeftSeparatorRect(), CellsArea)) LeftSeparatorPiece = TRect{};
    if (!IntersectRect(RightSeparatorPiece, FViewInfo->RightSeparatorRect(), CellsArea)) RightSeparatorPiece = TRect{};
  }
  Indicator->Node = ANode;
  Indicator->Kind = ikNone;
  if (Settings.Indicator) {
    const Integer Selected = Integer(TreeList->SelectionList().size());
    if (RowFocused) {
      const Integer State = TreeList->DataController()->GetEditState();
      // Editing beats inserting; otherwise a focused row that is one of several selected shows the
      // multi-selection arrow, otherwise a plain arrow.
      Indicator->Kind = (State & dceEdit) ? ikEdit : (State & dceInsert) ? ikInsert
                        : RowSelected && Selected > 1 ? ikMultiArrow : ikArrow;
    } else if (RowSelected) {
      // A selected row that is not focused shows the dot.
      Indicator->Kind = ikMultiDot;
    }
    Indicator->SetViewParams(TreeList->Styles()->GetIndicatorParams());
    Indicator->SetBounds(TRect{Area.Left, RowTop, Area.Left + IndicatorWidth, RowTop + RowHeight}, Area);
  } else {
    Indicator->SetBounds(TRect{}, TRect{});
  }
  FViewInfo->NoteRowCalculated();
}

Integer TcxTreeListNodeViewInfo::CalculateAutoCellsHeight(Integer AIndentsWidth) {
  (void)AIndentsWidth;
  // Never lower than an editor's default height; cells not visible are skipped.
  Integer Height = FViewInfo->DefaultEditHeight();
  for (const auto& Cell : Cells) {
    if (!Cell->Visible()) continue;
    Cell->InitProperties();
    const Integer CellHeight = Cell->GetItem()->CalcCellHeight(Cell.get());
    // Recorded: a refresh of the cell compares its new height with it.
    Cell->SetCellHeight(CellHeight);
    Height = std::max(Height, CellHeight);
  }
  return Height;
}

Integer TcxTreeListNodeViewInfo::CalculatePreviewHeight() {
  TcxCustomTreeListControl* TreeList = FViewInfo->TreeList();
  TcxTreeListPreview* Preview = TreeList->Preview();
  if (!Preview->Active()) return 0;
  const TcxViewParams Params = TreeList->Styles()->GetPreviewParams(Node);
  TFont* Font = Params.Font ? Params.Font : TreeList->Font();
  const Integer LineHeight = TextHeightInFont(Font, LineHeightText);
  // A 15 pixel line with horizontal grid lines gives a frame of 3, so without auto height the
  // preview is 18 pixels high.
  const Integer Frame = 2 * PreviewVertMargin + ((RowBorders & BorderBit(bBottom)) ? 1 : 0);
  Integer Height = Frame + LineHeight;
  const Variant Value = Node->Values(Preview->Column()->ItemIndex());
  if (Preview->AutoHeight() && LineHeight > 0) {
    const auto& Bands = FViewInfo->BandViewInfos();
    const Integer Left = CellsLeft + Preview->LeftIndent();
    // The width the text wraps in is from the cells' left to the last band's right, less both
    // preview indents.
    const Integer Right = (Bands.empty() ? CellsLeft : Bands.back()->DisplayRect().Right) - Preview->RightIndent();
    const String Text = Preview->Column()->GetDisplayText(Node);
    Integer Measured = LineHeight;
    if (!Text.empty() && Right > Left) {
      TcxScreenCanvas Canvas;
      Canvas.SetFont(Font);
      TRect R{Left, 0, Right, 0};
      Canvas.MeasureTextRect(Text, R, cxWordBreak | cxAlignTop);
      Measured = std::max(R.Height(), LineHeight);
    }
    Integer Lines = Preview->MaxLineCount();
    // Measured 45 with 15 pixel lines gives (45 + 7) / 15 = 3 lines.
    if (Lines == 0) Lines = (Measured + LineHeight / 2) / LineHeight;
    // The cap counts the margins and borders once per line.
    Height = std::min(Frame + Measured, std::max(Lines, 1) * (LineHeight + Frame));
  }
  // The handler may change the height; the value is passed as read before it.
  TreeList->OnGetNodePreviewHeight(TreeList, Node, Value, Height);
  // Nothing left of the text: the row shows no preview.
  return Height > Frame ? Height : 0;
}

void TcxTreeListNodeViewInfo::PlacePreview(Integer ATop, Integer AHeight) {
  TcxCustomTreeListControl* TreeList = FViewInfo->TreeList();
  TcxTreeListPreview* Preview = TreeList->Preview();
  // A new cell only when the preview column changed; otherwise the existing one is reused.
  if (!PreviewCell || PreviewCell->GetItem() != Preview->Column())
    PreviewCell = std::make_unique<TcxTreeListNodePreviewViewInfo>(this, Preview->Column());
  const TRect R{CellsLeft, ATop, CellsArea.Right, ATop + AHeight};
  PreviewCell->SetBorders(RowBorders);
  PreviewCell->PreviewHeight = AHeight;
  PreviewCell->Text = Preview->Column()->GetDisplayText(Node);
  PreviewCell->SetBounds(R, FViewInfo->RowContentClip());
  TRect Text = R;
  // The bottom grid line's pixel is kept out of the text.
  if (RowBorders & BorderBit(bBottom)) --Text.Bottom;
  Text.Left += Preview->LeftIndent();
  Text.Right -= Preview->RightIndent();
  // Margins above and below, as counted in the preview's height.
  InflateRect(Text, 0, -PreviewVertMargin);
  PreviewCell->TextRect = Text;
}

void TcxTreeListNodeViewInfo::CalculateGroupCell() {
  TcxCustomTreeListControl* TreeList = FViewInfo->TreeList();
  TcxTreeListColumn* Column = TreeList->GroupColumn();
  // Without a group column the row keeps no group cell.
  if (!Column) return GroupCell.reset();
  if (!GroupCell || GroupCell->GetItem() != Column)
    GroupCell = std::make_unique<TcxTreeListGroupNodeEditViewInfo>(this, Column);
  GroupCell->Text = Column->GetDisplayText(Node);
  // A right border is added when vertical grid lines show, beside the row's own borders.
  GroupCell->SetBorders(RowBorders | (TreeList->BandSettings().VertGridLines ? BorderBit(bRight) : 0));
  GroupCell->SetBounds(CellsArea, FViewInfo->RowContentClip());
}

namespace {
// What a band's cells may show of a row: the band's cells clip within the nodes area.
TRect CellsClipOf(const TcxTreeListViewInfo* AViewInfo, const TcxTreeListBandViewInfo* ABand) {
  TRect Clip;
  // Cells of a scrolling band are cut off at the separators and at the area's edges.
  IntersectRect(Clip, ABand->CellsClip, AViewInfo->NodesAreaRect());
  return Clip;
}
}  // namespace

void TcxTreeListNodeViewInfo::SizeCellsGroups(size_t ACount) {
  TcxTreeListNodesViewInfo* Nodes = FViewInfo->NodesViewInfo();
  while (CellsGroups.size() > ACount) CellsGroups.pop_back();
  while (CellsGroups.size() < ACount) CellsGroups.push_back(Nodes->CreateCellsGroup(this));
}

void TcxTreeListNodeViewInfo::SizeCells(const std::vector<TcxTreeListColumn*>& AColumns) {
  TcxTreeListNodesViewInfo* Nodes = FViewInfo->NodesViewInfo();
  // Trimmed first, so the loop below only replaces or appends.
  if (Cells.size() > AColumns.size()) Cells.resize(AColumns.size());
  // A cell belongs to its column: a place that now shows another column takes a new cell.
  for (size_t I = 0; I < AColumns.size(); ++I)
    if (I >= Cells.size())
      Cells.push_back(Nodes->CreateEditCell(this, AColumns[I]));
    else if (Cells[I]->GetItem() != AColumns[I])
      Cells[I] = Nodes->CreateEditCell(this, AColumns[I]);
}

void TcxTreeListNodeViewInfo::CalculatePattern() {
  TcxCustomTreeListControl* TreeList = FViewInfo->TreeList();
  const auto& Bands = FViewInfo->BandViewInfos();
  // The pattern follows the visible columns of now, one cell per column in that order.
  const std::vector<TcxTreeListColumn*> Columns = TreeList->VisibleColumns();
  const bool Vert = TreeList->BandSettings().VertGridLines;
  const bool Horz = TreeList->ViewSettings().HorzGridLines;
  const Integer LineHeight = FViewInfo->RowLineHeight();
  // One header line: every cell is as high as the row (auto height may make it higher).
  const bool FollowRow = FViewInfo->HeaderLineCount() <= 1;
  SizeCells(Columns);
  for (size_t I = 0; I < Columns.size(); ++I) {
    TcxTreeListEditCellViewInfo* Cell = Cells[I].get();
    TcxTreeListColumnHeaderViewInfo* Header = FViewInfo->ColumnHeader(Columns[I]);
    TcxTreeListBandViewInfo* Band = FViewInfo->BandViewInfo(Columns[I]->Band());
    // A cell whose column has no header or band is left where it was.
    if (!Header || !Band) continue;
    const TcxTreeListColumnPosition& Pos = Columns[I]->Position();
    const Integer LineTop = FollowRow ? CellsTop : CellsTop + Pos.RowIndex * LineHeight;
    // Two band lines of 20 pixels: a column at RowIndex 1, one line high, spans 20 to 40.
    const Integer Bottom = FollowRow ? CellsTop + CellsHeight : LineTop + std::max(Pos.LineCount, 1) * LineHeight;
    // A cell on a later band line reaches up over the grid line of the line above.
    const Integer Top = LineTop - (!FollowRow && Pos.RowIndex > 0 && Horz ? GridLineWidth : 0);
    // A cell after the first of its line starts on its left neighbour's right border.
    const Integer Left = Header->DisplayRect().Left - (Pos.ColIndex > 0 && Vert ? GridLineWidth : 0);
    Cell->SetBorders((Vert ? BorderBit(bRight) : 0) | (Horz ? BorderBit(bBottom) : 0));
    Cell->SetBounds(TRect{Left, Top, Header->DisplayRect().Right, Bottom}, CellsClipOf(FViewInfo, Band));
  }
  SizeCellsGroups(Bands.size());
  for (size_t I = 0; I < Bands.size(); ++I) {
    TcxTreeListCellsGroupViewInfo* Group = CellsGroups[I].get();
    TcxTreeListBandViewInfo* Band = Bands[I].get();
    Group->BandViewInfo = Band;
    // The top border is never drawn: the row above closes it.
    Group->Borders = (Vert ? BorderBit(bLeft) | BorderBit(bRight) : 0) | (Horz ? BorderBit(bBottom) : 0);
    // The first band's group also loses its left border when horizontal grid lines are off.
    if (I == 0 && !Horz) Group->Borders &= ~BorderBit(bLeft);
    Group->SetBounds(TRect{Band->DisplayRect().Left, CellsTop, Band->DisplayRect().Right, CellsTop + CellsHeight},
                     CellsClipOf(FViewInfo, Band));
    // The group's cells: those of the band's columns, one run in the row's cells.
    Group->FirstCell = 0;
    // LastCell -1 means the band shows no cells in this row.
    Group->LastCell = -1;
    for (Integer C = 0; C < Integer(Cells.size()); ++C) {
      TcxTreeListEditCellViewInfo* Cell = Cells[size_t(C)].get();
      if (Cell->Column()->Band() != Band->Band) continue;
      if (Group->LastCell < 0) Group->FirstCell = C;
      Group->LastCell = C;
      Cell->CellsGroupIndex = Integer(I);
      Cell->ColumnViewInfo = nullptr;
      // Null when the band holds no view info for the cell's column.
      for (const auto& ColumnInfo : Band->Columns)
        if (ColumnInfo->Column == Cell->Column()) Cell->ColumnViewInfo = ColumnInfo.get();
    }
  }
}

void TcxTreeListNodeViewInfo::CopyPatternGroups(const TcxTreeListNodeViewInfo& APattern) {
  TcxCustomTreeListControl* TreeList = FViewInfo->TreeList();
  // One group per band, as many as the pattern holds.
  SizeCellsGroups(APattern.CellsGroups.size());
  LeftFixedGroup = RightFixedGroup = nullptr;
  for (size_t I = 0; I < CellsGroups.size(); ++I) {
    TcxTreeListCellsGroupViewInfo* Group = CellsGroups[I].get();
    const TcxTreeListCellsGroupViewInfo* From = APattern.CellsGroups[I].get();
    TcxTreeListBandViewInfo* Band = From->BandViewInfo;
    Group->BandViewInfo = Band;
    Group->Borders = From->Borders;
    Group->FirstCell = From->FirstCell;
    Group->LastCell = From->LastCell;
    // The band content look is resolved per node, because it depends on the row's parity and the
    // handler's answer for that node.
    Group->SetViewParams(TreeList->Styles()->GetBandContentParams(Band->Band, Band->Band->Styles()->Content(), Node));
    const TRect R = From->DisplayRect();
    // Moved down to this row's cells top and stretched to its cell height.
    Group->SetBounds(TRect{R.Left, CellsTop, R.Right, CellsTop + CellsHeight}, CellsClipOf(FViewInfo, Band));
    // Remembered so the fixed bands' groups can be found without a search.
    if (Band == FViewInfo->LeftFixedBand()) LeftFixedGroup = Group;
    if (Band == FViewInfo->RightFixedBand()) RightFixedGroup = Group;
  }
}

void TcxTreeListNodeViewInfo::CalculateIndents(Integer AIndentCount, Integer AIndentsRight) {
  TcxCustomTreeListControl* TreeList = FViewInfo->TreeList();
  const TcxTreeListViewSettings Settings = TreeList->ViewSettings();
  const bool ShowRoot = TreeList->BandSettings().ShowRoot;
  while (Integer(Indents.size()) > AIndentCount) Indents.pop_back();
  while (Integer(Indents.size()) < AIndentCount)
    Indents.push_back(FViewInfo->NodesViewInfo()->CreateIndent(this));
  const Integer Step = FViewInfo->IndentStep();
  TRect Clip = FViewInfo->NodesAreaRect();
  if (!FViewInfo->BandViewInfos().empty())
    IntersectRect(Clip, FViewInfo->BandViewInfos().front()->CellsClip, FViewInfo->NodesAreaRect());
  Integer Right = AIndentsRight;
  // Indents are filled right to left, so the image indent sits nearest to the cells.
  size_t Index = size_t(AIndentCount);
  // The horizontal grid line closes an indent only above the next row's
  // cells: indent i (from the left) when the next row has i indents or fewer.
  TcxTreeListNode* NextNode = Node->GetNextVisible();
  const size_t NextCount = NextNode ? size_t(cxTreeListIndentCount(TreeList, NextNode)) : 0;
  const TcxBorders Bottom = BorderBit(bBottom);
  auto Next = [&](TcxTreeListIndentViewInfo::TKind AKind) {
    TcxTreeListIndentViewInfo* Indent = Indents[--Index].get();
    Indent->IndentKind = AKind;
    Indent->Node = Node;
    Indent->Level = Node->Level();
    Indent->TreeLines = 0;
    Indent->HasButton = false;
    Indent->Images = nullptr;
    Indent->ImageIndex = -1;
    Indent->ImageValid = false;
    // This row with 4 indents over a next row with 2: indents 2 and 3 get the bottom border, 0 and
    // 1 do not; with no next node every indent gets it.
    Indent->Borders = (RowBorders & ~Bottom) | (NextCount <= Index ? (RowBorders & Bottom) : 0);
    const TcxViewParams IndentParams = TreeList->Styles()->GetNodeIndentParams(Node, Integer(Index));
    Indent->Color = IndentParams.Color;
    Indent->Bitmap = IndentParams.Bitmap;
    Indent->SetBounds(TRect{Right - Step, RowTop, Right, RowTop + RowHeight}, Clip);
    Right -= Step;
    return Indent;
  };
  auto SetImage = [](TcxTreeListIndentViewInfo* AIndent, TImageList* AImages, Integer AIndex) {
    AIndent->Images = AImages;
    AIndent->ImageIndex = AIndex;
    // Valid only inside the list's count; an index of -1 or past the end paints no image.
    AIndent->ImageValid = AIndex >= 0 && AIndex < AImages->Count();
  };
  if (TImageList* Images = TreeList->Images())
    SetImage(Next(TcxTreeListIndentViewInfo::ikImage), Images, RowSelected ? Node->SelectedIndex() : Node->ImageIndex());
  if (TImageList* StateImages = TreeList->StateImages(); StateImages && Node->StateIndex() >= 0)
    SetImage(Next(TcxTreeListIndentViewInfo::ikStateImage), StateImages, Node->StateIndex());
  // Level indents, from the node's own level up to the top one.
  TcxTreeListNode* Level = Node;
  // Stops at a node without a parent or when every indent slot is used.
  for (bool Own = true; Level && Level->Parent() && Index > 0; Level = Level->Parent(), Own = false) {
    // Without ShowRoot a node whose parent has no parent gets no level indent.
    if (!ShowRoot && !Level->Parent()->Parent()) break;
    TcxTreeListIndentViewInfo* Indent = Next(TcxTreeListIndentViewInfo::ikLevel);
    Indent->Level = Level->Level();
    Indent->Node = Level;
    if (Settings.TreeLines) {
      const bool HasNext = Level->GetNextSibling() != nullptr;
      if (Own) {
        // The node's own indent connects upward and across to the node, and downward while a later
        // sibling follows.
        Indent->TreeLines = tltlUpper | tltlHorz | (HasNext ? tltlLower : 0);
        // The first top-level node has nothing above it.
        if (!Level->Parent()->Parent() && Level->Index() == 0) Indent->TreeLines &= ~tltlUpper;
      } else if (HasNext) {
        // An ancestor's indent carries only the vertical line, and only while that ancestor has a
        // later sibling below.
        Indent->TreeLines = tltlUpper | tltlLower;
      }
    }
    // Only the node's own indent holds the expand button.
    Indent->HasButton = Own && ButtonShown;
    Indent->Calculate();
  }
}

void TcxTreeListNodeViewInfo::CopyPatternCells(const TcxTreeListNodeViewInfo& APattern, Integer AIndentsWidth) {
  TcxCustomTreeListControl* TreeList = FViewInfo->TreeList();
  std::vector<TcxTreeListColumn*> Columns;
  for (const auto& Cell : APattern.Cells) Columns.push_back(Cell->Column());
  SizeCells(Columns);
  const bool FollowRow = FViewInfo->HeaderLineCount() <= 1;
  // Pattern at 0 and this row's cells at 120 give a shift of 120.
  const Integer Shift = CellsTop - APattern.CellsTop;
  for (size_t I = 0; I < Cells.size(); ++I) {
    TcxTreeListEditCellViewInfo* Cell = Cells[I].get();
    const TcxTreeListEditCellViewInfo* From = APattern.Cells[I].get();
    Cell->CellsGroupIndex = From->CellsGroupIndex;
    Cell->ColumnViewInfo = From->ColumnViewInfo;
    Cell->SetBorders(From->Borders());
    TcxTreeListBandViewInfo* Band = FViewInfo->BandViewInfo(Cell->Column()->Band());
    if (!Band) continue;
    TRect R = From->DisplayRect();
    OffsetRect(R, 0, Shift);
    if (FollowRow) R.Bottom = CellsTop + CellsHeight;
    // The tree column starts after the indents, so only it narrows with the node's level.
    if (TreeList->Bands()->IsTreeColumn(Cell->Column())) R.Left += AIndentsWidth;
    Cell->SetBounds(R, CellsClipOf(FViewInfo, Band));
    // Cells that are not visible skip their calculation.
    if (Cell->Visible()) Cell->Calculate();
  }
}

// ---- The view info ----------------------------------------------------------------------------

TcxTreeListViewInfo::TcxTreeListViewInfo(TcxCustomTreeListControl* ATreeList)
    : TcxCustomControlViewInfo(ATreeList),
      FTreeList(ATreeList),
      FHeaderIndicator(std::make_unique<TcxTreeListIndicatorViewInfo>(this)),
      FFooterIndicator(std::make_unique<TcxTreeListIndicatorViewInfo>(this)),
      FNodesViewInfo(std::make_unique<TcxTreeListNodesViewInfo>(this)) {}

// Rows are released while the rest of this view info still exists, since each row holds a pointer
// to it.
TcxTreeListViewInfo::~TcxTreeListViewInfo() { FNodesViewInfo.reset(); }

const TcxCustomLookAndFeelPainter* TcxTreeListViewInfo::LookAndFeelPainter() const {
  return PainterOf(FTreeList->LookAndFeel()->GetPainterClass());
}

TColor TcxTreeListViewInfo::GridLineColor() const {
  const TColor Color = FTreeList->ViewSettings().GridLineColor;
  // clDefault falls back to the button shadow colour.
  return Color == clDefault ? clBtnShadow : Color;
}

TColor TcxTreeListViewInfo::TreeLineColor() const {
  const TColor Color = FTreeList->ViewSettings().TreeLineColor;
  // The tree line colour is turned into an RGB value, unlike the grid line colour.
  return ColorToRGB(Color == clDefault ? clBtnShadow : Color);
}

Integer TcxTreeListViewInfo::RowCount() const { return FNodesViewInfo->RowCount(); }
Integer TcxTreeListViewInfo::FullRowCount() const { return FNodesViewInfo->FullRowCount(); }
TcxTreeListNodeViewInfo* TcxTreeListViewInfo::Rows(Integer AIndex) const { return FNodesViewInfo->Rows(AIndex); }

void TcxTreeListViewInfo::NodeRemoved(const TcxTreeListNode* ANode) {
  // A node without a row leaves the layout as it is.
  if (!FNodesViewInfo->RowOfNode(ANode)) return;
  FNodesViewInfo->NodeRemoved(ANode);
  SetDirty();
}

TcxTreeListColumnHeaderViewInfo* TcxTreeListViewInfo::ColumnHeader(const TcxTreeListColumn* AColumn) const {
  for (const auto& Header : FColumnHeaders)
    if (Header->Column == AColumn) return Header.get();
  return nullptr;
}

void TcxTreeListViewInfo::CaptionChanged(TcxTreeListColumn* AColumn, TcxTreeListBand* ABand) {
  // A dirty layout rebuilds every header anyway.
  if (IsDirty()) return;
  TcxTreeListHeaderViewInfo* Header = AColumn ? ColumnHeader(AColumn) : nullptr;
  // Without a column the band header is searched; the last one matching wins.
  if (!AColumn)
    for (const auto& Band : FBandHeaders)
      if (Band->Band == ABand) Header = Band.get();
  if (!Header) return;
  SetUpHeader(Header, AColumn, AColumn ? AColumn->Band() : ABand);
  Header->Invalidate(true);
}

TcxTreeListNodeViewInfo* TcxTreeListViewInfo::RowOfNode(const TcxTreeListNode* ANode) const {
  return FNodesViewInfo->RowOfNode(ANode);
}

void TcxTreeListViewInfo::CalculateCells() {
  // Emptied first because it points into rows the recalculation may replace.
  FEditCells.clear();
  CalculateHeights();
  CalculateAreas();
  CalculateHeaders();
  FNodesViewInfo->Calculate();
  for (Integer I = 0; I < RowCount(); ++I)
    for (const auto& Cell : Rows(I)->Cells) FEditCells.push_back(Cell.get());
  // Synced last, once the row counts it reads are final.
  FNodesViewInfo->SyncScrollBar();
}

void TcxTreeListViewInfo::CalculateHeights() {
  const TcxCustomLookAndFeelPainter* Painter = LookAndFeelPainter();
  const TcxTreeListViewSettings Settings = FTreeList->ViewSettings();
  const TcxTreeListBandSettings BandSettings = FTreeList->BandSettings();
  TcxTreeListStyles* Styles = FTreeList->Styles();
  // Measured again only when the control's font changed.
  if (!FMeasuredFont || !FMeasuredFont->SameAs(*FTreeList->Font())) {
    if (!FMeasuredFont) FMeasuredFont = std::make_unique<TFont>();
    FMeasuredFont->Assign(FTreeList->Font());
    FTextHeight = TextHeightOf(FTreeList);
  }
  const Integer TextHeight = FTextHeight;
  // The header height for the control's font; LineFor returns it whenever a style gives no other
  // font.
  const Integer Line = Painter->HeaderHeightForText(TextHeight);
  // A header line for a style's font (the control's font when it sets none).
  auto LineFor = [&](const TcxViewParams& AParams) {
    if (!AParams.Font || AParams.Font->SameAs(*FTreeList->Font())) return Line;
    return Painter->HeaderHeightForText(TextHeightInFont(AParams.Font, LineHeightText));
  };
  FHeaderLineCount = 0;
  // The tallest band decides how many header lines there are.
  for (Integer I = 0; I < FTreeList->Bands()->VisibleItemCount(); ++I)
    FHeaderLineCount = std::max(FHeaderLineCount, FTreeList->Bands()->VisibleItems(I)->BandRows()->LineCount());
  const std::vector<TcxTreeListColumn*> Columns = FTreeList->VisibleColumns();
  // With no visible columns there are no header lines, which also removes the footer's height.
  if (Columns.empty()) FHeaderLineCount = 0;
  FHeaderLineHeight = 0;
  FFooterLineHeight = 0;
  for (TcxTreeListColumn* Column : Columns) {
    if (BandSettings.Headers) FHeaderLineHeight = std::max(FHeaderLineHeight, LineFor(Styles->GetColumnHeaderParams(Column)));
    if (Settings.Footer) FFooterLineHeight = std::max(FFooterLineHeight, LineFor(Styles->GetColumnFooterParams(Column)));
  }
  if (FHeaderLineHeight == 0) FHeaderLineHeight = Line;
  // Frame width 1 and a tallest footer line of 20 give 24; with no column footer the control's
  // line plus one frame width.
  FFooterLineHeight = FFooterLineHeight > 0 ? FFooterLineHeight + 4 * Painter->FooterCellFrameWidth()
                                            : Line + Painter->FooterCellFrameWidth();
  FBandLineHeight = Line;
  if (BandSettings.Bands)
    for (Integer I = 0; I < FTreeList->Bands()->VisibleItemCount(); ++I) {
      TcxTreeListBand* Band = FTreeList->Bands()->VisibleItems(I);
      FBandLineHeight = std::max(FBandLineHeight, LineFor(Styles->GetBandHeaderParams(Band, Band->Styles()->Header())));
    }
  // An editor's height, or the text's height when that is taller.
  Integer Row = std::max(DefaultEditHeight(), TextHeight);
  // A column whose content style sets its own font needs a line of that font.
  for (TcxTreeListColumn* Column : Columns)
    for (TcxViewParams Params : {Styles->GetContentEvenParams(), Styles->GetContentOddParams()}) {
      cxMergeStyle(Params, Column->Styles()->Content());
      if (Params.Font && !Params.Font->SameAs(*FTreeList->Font()))
        Row = std::max(Row, Column->GetDefaultEditHeight(Params.Font));
    }
  // The editor's height holds a pixel above and below the text; an image gets the same room.
  if (FTreeList->Images()) Row = std::max(Row, FTreeList->Images()->Height() + ImageRowRoom);
  if (FTreeList->StateImages()) Row = std::max(Row, FTreeList->StateImages()->Height() + ImageRowRoom);
  const Integer Assigned = FTreeList->AssignedRowHeight();
  // An assigned height wins as it stands, without the grid line's pixel.
  FRowLineHeight = Assigned > 0 ? Assigned : Row + (Settings.HorzGridLines ? 1 : 0);
  FIndentStep = CalculateIndentStep(FTreeList);
}

bool TcxTreeListViewInfo::AutoRowHeight() const {
  // Auto height works only with exactly one header line.
  return FTreeList->OptionsView()->CellAutoHeight() && FHeaderLineCount == 1;
}

Integer TcxTreeListViewInfo::MinRowHeight() const { return TextHeightOf(FTreeList); }

Integer TcxTreeListViewInfo::CalculateIndentStep(const TcxCustomTreeListControl* ATreeList) {
  // A 9 pixel box gives 15; a 16 pixel wide image list raises it to 19.
  Integer Step = PainterOf(ATreeList->LookAndFeel()->GetPainterClass())->ExpandBoxSize() + IndentRoom;
  if (ATreeList->Images()) Step = std::max(Step, ATreeList->Images()->Width() + ImageMargin);
  if (ATreeList->StateImages()) Step = std::max(Step, ATreeList->StateImages()->Width() + ImageMargin);
  return Step;
}

void TcxTreeListViewInfo::CalculateAreas() {
  const TcxTreeListBandSettings Bands = FTreeList->BandSettings();
  const TcxTreeListViewSettings Settings = FTreeList->ViewSettings();
  const TRect Client = FTreeList->ContentBounds();
  // Two band lines of 20 and one header line of 18 from client top 0 give 58.
  const Integer HeadersBottom = Client.Top + (Bands.Bands ? Bands.BandLineCount * FBandLineHeight : 0) +
                                (Bands.Headers ? FHeaderLineCount * FHeaderLineHeight : 0);
  const TcxCustomLookAndFeelPainter* Painter = LookAndFeelPainter();
  FFooterTop = Client.Bottom;
  if (Settings.Footer && FHeaderLineCount > 0)
    FFooterTop -= 2 * Painter->FooterFrameWidth() + FHeaderLineCount * FFooterLineHeight;
  // The footer never rises above the headers, so the rows' area never turns negative.
  FFooterTop = std::max(FFooterTop, HeadersBottom);
  FHeaderAreaRect = TRect{Client.Left, Client.Top, Client.Right, HeadersBottom};
  FRowsAreaRect = TRect{Client.Left, HeadersBottom, Client.Right, FFooterTop};
  // Narrowed to the bands once they are placed.
  FNodesAreaRect = FRowsAreaRect;
  FFooterRect = TRect{};
  // Without room for a footer its rectangle stays empty, which other parts test.
  if (FFooterTop < Client.Bottom) {
    FFooterRect = TRect{Client.Left + (Settings.Indicator ? Settings.IndicatorWidth : 0), FFooterTop, Client.Right,
                        Client.Bottom};
    // Shrunk by the frame on every side.
    InflateRect(FFooterRect, -Painter->FooterFrameWidth(), -Painter->FooterFrameWidth());
  }
  const Integer Indicator = Settings.Indicator ? Settings.IndicatorWidth : 0;
  // Without a window there is no client area to fit the bands into.
  FContentWidth = 0;
  if (FTreeList->HandleAllocated())
    FContentWidth = FTreeList->Bands()->CalculateBandWidths(Client.Width() - Indicator);
  else
    for (Integer I = 0; I < FTreeList->Bands()->VisibleItemCount(); ++I)
      FContentWidth += FTreeList->Bands()->VisibleItems(I)->DisplayWidth();
  // Each fixed band brings its separator.
  for (Integer I = 0; I < FTreeList->Bands()->VisibleItemCount(); ++I)
    if (FTreeList->Bands()->VisibleItems(I)->FixedKind() != tlbfNone)
      FContentWidth += FTreeList->OptionsView()->FixedSeparatorWidth();
  // The indicator is part of the content: scrolled to its end, the last
  // band's right edge meets the client's right edge.
  FContentWidth += Indicator;
  if (FTreeList->VisibleColumns().empty() && !Bands.Bands) FContentWidth = 0;
  const Integer Page = Client.Width();
  // Content that would end left of the client's right edge starts again
  // at the left.
  if (FContentWidth < Page + FLeftPos) FLeftPos = 0;
  // Content no wider than the page always shows from the left.
  FLeftPos = FContentWidth > Page ? std::clamp(FLeftPos, 0, FContentWidth - Page) : 0;
}

void TcxTreeListViewInfo::CalculateHeaders() {
  const TcxTreeListBandSettings Bands = FTreeList->BandSettings();
  const TcxTreeListViewSettings Settings = FTreeList->ViewSettings();
  TcxTreeListStyles* Styles = FTreeList->Styles();
  const TRect Client = FTreeList->ContentBounds();
  FBandRects.clear();
  // The hit test and the hot tracking let go of the items that go.
  if (TcxCustomControlController* Controller = FTreeList->Controller(); Controller && Controller->HitTestController()) {
    auto Forget = [Controller](const auto& AItems) {
      for (const auto& Item : AItems) Controller->HitTestController()->CellRemoved(Item.get());
    };
    Forget(FBandHeaders);
    Forget(FColumnHeaders);
    Forget(FFooterItems);
    Forget(FBandViewInfos);
  }
  // A pressed header stays pressed in the new layout.
  std::vector<std::unique_ptr<TcxTreeListHeaderViewInfo>> OldBandHeaders = std::move(FBandHeaders);
  FBandHeaders.clear();
  std::vector<std::unique_ptr<TcxTreeListColumnHeaderViewInfo>> OldHeaders = std::move(FColumnHeaders);
  FColumnHeaders.clear();
  FFooterItems.clear();
  FBandViewInfos.clear();
  FLeftFixedBand = FRightFixedBand = nullptr;
  const Integer Indicator = Settings.Indicator ? Settings.IndicatorWidth : 0;
  // The header clip excludes the indicator column.
  const TRect HeaderClip{Client.Left + Indicator, Client.Top, Client.Right, FHeaderAreaRect.Bottom};
  FHeaderIndicator->SetViewParams(Styles->GetIndicatorParams());
  FFooterIndicator->SetViewParams(Styles->GetIndicatorParams());
  // The header indicator shows only when there are bands or headers.
  FHeaderIndicator->SetBounds(Settings.Indicator && (Bands.Bands || Bands.Headers)
                                  ? TRect{Client.Left, Client.Top, Client.Left + Indicator, FHeaderAreaRect.Bottom}
                                  : TRect{},
                              Client);
  // The footer indicator shows only beside a footer that takes room.
  FFooterIndicator->SetBounds(Settings.Indicator && !IsRectEmpty(FFooterRect)
                                  ? TRect{Client.Left, FFooterTop, Client.Left + Indicator, Client.Bottom}
                                  : TRect{},
                              Client);
  const Integer BandTop = Client.Top;
  const Integer ColumnsTop = BandTop + (Bands.Bands ? Bands.BandLineCount * FBandLineHeight : 0);
  const Integer Start = Client.Left + Indicator;
  const Integer SeparatorWidth = FTreeList->OptionsView()->FixedSeparatorWidth();
  FLeftSeparatorRect = FRightSeparatorRect = TRect{};
  FScrollAreaRect = TRect{Start, Client.Top, std::max(Start, Client.Right), Client.Bottom};
  bool HasLeftFixed = false;
  for (Integer B = 0; B < FTreeList->Bands()->VisibleItemCount(); ++B)
    HasLeftFixed |= FTreeList->Bands()->VisibleItems(B)->FixedKind() == tlbfLeft;
  // A left fixed band stays; the bands after it scroll.
  Integer X = Start - (HasLeftFixed ? 0 : FLeftPos);
  const TcxCustomLookAndFeelPainter* Painter = LookAndFeelPainter();
  for (Integer B = 0; B < FTreeList->Bands()->VisibleItemCount(); ++B) {
    TcxTreeListBand* Band = FTreeList->Bands()->VisibleItems(B);
    const Integer Width = Band->DisplayWidth();
    Integer Left = X;
    if (Band->FixedKind() == tlbfRight) {
      // Client right 600, band 100, separator 2: X 300 gives 302, X 550 gives 500, flush with the
      // right edge.
      Left = std::min(X + SeparatorWidth, Client.Right - Width);
      // Never left of the left separator plus a separator's width, or the start when there is no
      // left fixed band.
      Left = std::max(Left, (HasLeftFixed ? FLeftSeparatorRect.Right : Start) + SeparatorWidth);
      FRightSeparatorRect = TRect{Left - SeparatorWidth, Client.Top, Left, Client.Bottom};
      // Scrolling bands show only up to the right separator.
      FScrollAreaRect.Right = FRightSeparatorRect.Left;
    }
    const TRect BandRect{Left, BandTop, Left + Width, FHeaderAreaRect.Bottom};
    if (Band->FixedKind() == tlbfLeft) {
      FLeftSeparatorRect = TRect{BandRect.Right, Client.Top, BandRect.Right + SeparatorWidth, Client.Bottom};
      FScrollAreaRect.Left = FLeftSeparatorRect.Right;
      // The next band starts after the separator, moved left by the scroll position.
      X = FLeftSeparatorRect.Right - FLeftPos;
    } else {
      X = BandRect.Right;
    }
    FBandRects.emplace_back(Band, BandRect);
    auto BandInfo = std::make_unique<TcxTreeListBandViewInfo>(this);
    BandInfo->Band = Band;
    BandInfo->SetViewParams(Styles->GetBandBackgroundParams(Band, Band->Styles()->HeaderBackground()));
    BandInfo->FooterParams = Styles->GetBandFooterParams(Band, Band->Styles()->Footer());
    FBandViewInfos.push_back(std::move(BandInfo));
  }
  // The scrolling bands show only between the separators.
  for (size_t Index = 0; Index < FBandViewInfos.size(); ++Index) {
    TcxTreeListBandViewInfo* Info = FBandViewInfos[Index].get();
    TcxTreeListBand* Band = Info->Band;
    const TRect BandRect = FBandRects[Index].second;
    const bool Fixed = Band->FixedKind() != tlbfNone;
    if (Band->FixedKind() == tlbfLeft) FLeftFixedBand = Info;
    if (Band->FixedKind() == tlbfRight) FRightFixedBand = Info;
    // A fixed band clips to itself; a scrolling band clips to the scroll area between the
    // separators.
    const TRect Horizontal = Fixed ? BandRect : FScrollAreaRect;
    Info->CellsClip = TRect{Horizontal.Left, Client.Top, Horizontal.Right, Client.Bottom};
    TRect Clip;
    IntersectRect(Clip, BandRect, HeaderClip);
    if (!Fixed) IntersectRect(Clip, Clip, Info->CellsClip);
    Info->SetBounds(BandRect, Clip);
    // Complete when the band holds as many lines as the tallest band.
    Info->Complete = Band->BandRows()->LineCount() >= FHeaderLineCount;
    if (!IsRectEmpty(FFooterRect)) {
      IntersectRect(Info->FooterRect, TRect{BandRect.Left, FFooterRect.Top, BandRect.Right, FFooterRect.Bottom},
                    FFooterRect);
      // A scrolling band's footer also stays between the separators.
      if (!Fixed) IntersectRect(Info->FooterRect, Info->FooterRect, Info->CellsClip);
    }
    const Integer X0 = BandRect.Left;
    const Integer Width = BandRect.Width();
    // In the ultra flat look without the extended paint style, neighbouring headers share their
    // border line.
    const bool SharesHeaderLines = Painter->Kind() == lfUltraFlat && !FTreeList->ViewSettings().ExtPaintStyle;
    if (Bands.Bands) {
      auto Header = std::make_unique<TcxTreeListHeaderViewInfo>(this);
      SetUpHeader(Header.get(), nullptr, Band);
      for (const auto& Old : OldBandHeaders)
        if (Old->Band == Band) Header->Pressed = Old->Pressed;
      Header->CalculateWithClip(TRect{X0, BandTop, X0 + Width, ColumnsTop}, Clip);
      Info->Header = Header.get();
      FBandHeaders.push_back(std::move(Header));
    }
    TcxTreeListBandRows* Rows = Band->BandRows();
    Integer Line = 0;
    // A band's rows stack down; each row's columns run left to right from the band's left.
    for (Integer R = 0; R < Rows->Count(); ++R) {
      TcxTreeListBandRow* Row = Rows->Items(R);
      Integer ColumnX = X0;
      for (Integer C = 0; C < Row->Count(); ++C) {
        TcxTreeListColumn* Column = Row->Items(C);
        std::unique_ptr<TcxTreeListColumnViewInfo> ColumnInfo = Column->CreateViewInfo();
        ColumnInfo->Column = Column;
        ColumnInfo->ColumnX = ColumnX;
        ColumnInfo->ColumnLine = Line;
        auto Header = std::make_unique<TcxTreeListColumnHeaderViewInfo>(this);
        SetUpHeader(Header.get(), Column, Band);
        // One neighbour flag: a right neighbour outweighs a left one (a
        // middle header keeps its left border). Recomputed from nothing, so
        // a column alone in its line has no neighbours.
        Header->Neighbors = C + 1 < Row->Count() ? TcxNeighbors(nRight) : C > 0 ? TcxNeighbors(nLeft) : 0u;
        for (const auto& Old : OldHeaders)
          if (Old->Column == Column) Header->Pressed = Old->Pressed;
        const Integer Lines = std::max(Column->Position().LineCount, 1);
        Header->DrawOneLeft = C > 0 && SharesHeaderLines;
        const TRect R2{ColumnX, ColumnsTop + Line * FHeaderLineHeight, ColumnX + Column->DisplayWidth(),
                       ColumnsTop + (Line + Lines) * FHeaderLineHeight};
        // With headers hidden the header gets an empty clip and shows nothing.
        Header->CalculateWithClip(R2, Bands.Headers ? Clip : TRect{});
        ColumnInfo->Header = Header.get();
        if (!IsRectEmpty(FFooterRect)) {
          auto Footer = std::make_unique<TcxTreeListFooterItemViewInfo>(this);
          Footer->Column = Column;
          Footer->SetViewParams(Styles->GetColumnFooterParams(Column));
          Footer->Text = FooterSummaryText(Column);
          Footer->AlignHorz = Column->SummaryFooter()->AlignHorz();
          Footer->AlignVert = Column->SummaryFooter()->AlignVert();
          Footer->MultiLine = Column->SummaryFooter()->MultiLine();
          // Footer items stack by the same lines as the headers, below the footer's frame.
          const Integer FooterTop = FFooterTop + Painter->FooterFrameWidth() + Line * FFooterLineHeight;
          TRect FR{ColumnX, FooterTop, ColumnX + Column->DisplayWidth(), FooterTop + Lines * FFooterLineHeight};
          // The outer columns' items keep clear of the footer's frame.
          if (Index == 0 && C == 0) FR.Left += Painter->FooterFrameWidth();
          if (Index + 1 == FBandViewInfos.size() && C + 1 == Row->Count()) FR.Right -= Painter->FooterFrameWidth();
          // Spacing shrinks each item on every side.
          InflateRect(FR, -Painter->FooterCellSpacing(), -Painter->FooterCellSpacing());
          // Only a column with its footer option on shows a footer cell.
          Footer->CalculateWithClip(FR, Column->Options()->Footer() ? Info->FooterRect : TRect{});
          ColumnInfo->Footer = Footer.get();
          FFooterItems.push_back(std::move(Footer));
        }
        FColumnHeaders.push_back(std::move(Header));
        Info->Columns.push_back(std::move(ColumnInfo));
        ColumnX += Column->DisplayWidth();
      }
      // A row's line count moves the next row's columns down.
      Line += Row->LineCount();
    }
  }
  // The nodes area spans the bands (none: the empty strip at their start).
  FNodesAreaRect.Left = FNodesAreaRect.Right = std::min(Start, Client.Right);
  for (size_t I = 0; I < FBandRects.size(); ++I) {
    const TRect& R = FBandRects[I].second;
    FNodesAreaRect.Left = I == 0 ? R.Left : std::min(FNodesAreaRect.Left, R.Left);
    FNodesAreaRect.Right = I == 0 ? R.Right : std::max(FNodesAreaRect.Right, R.Right);
  }
  // The bands' span never reaches past the client's right edge.
  FNodesAreaRect.Right = std::min(FNodesAreaRect.Right, Client.Right);
  CalculateSeparatorPieces();
}

TRect TcxTreeListViewInfo::RowContentClip() const {
  const TcxTreeListViewSettings Settings = FTreeList->ViewSettings();
  TRect Clip = FNodesAreaRect;
  // Rows never paint over the indicator column.
  Clip.Left = std::max(Clip.Left, FRowsAreaRect.Left + (Settings.Indicator ? Settings.IndicatorWidth : 0));
  return Clip;
}

namespace {
// The two separators' parts within AStrip (all zero where none).
std::pair<TRect, TRect> SeparatorPair(const TRect& ALeft, const TRect& ARight, const TRect& AStrip) {
  std::pair<TRect, TRect> Pair;
  // A separator that misses the strip gives an all-zero piece.
  if (!IntersectRect(Pair.first, ALeft, AStrip)) Pair.first = TRect{};
  if (!IntersectRect(Pair.second, ARight, AStrip)) Pair.second = TRect{};
  return Pair;
}
}  // namespace

void TcxTreeListViewInfo::CalculateSeparatorPieces() {
  FHeaderSeparatorPieces = SeparatorPair(FLeftSeparatorRect, FRightSeparatorRect, FHeaderAreaRect);
  // The footer's: the client moved down to the footer top, inside the footer's frame.
  const TRect Client = FTreeList->ContentBounds();
  const Integer Frame = LookAndFeelPainter()->FooterFrameWidth();
  const TRect Strip{Client.Left, FFooterTop + Frame, Client.Right, FFooterTop + Client.Height() - Frame};
  FFooterSeparatorPieces = SeparatorPair(FLeftSeparatorRect, FRightSeparatorRect, Strip);
}

void TcxTreeListViewInfo::SetUpHeader(TcxTreeListHeaderViewInfo* AHeader, TcxTreeListColumn* AColumn,
                                      TcxTreeListBand* ABand) const {
  TcxTreeListStyles* Styles = FTreeList->Styles();
  AHeader->Column = AColumn;
  AHeader->Band = ABand;
  // The text is the column's caption, else the band's.
  AHeader->Text = (AColumn ? AColumn->Caption() : ABand->Caption())->Text();
  // Band headers are always centred.
  AHeader->AlignHorz = AColumn ? AColumn->Caption()->AlignHorz() : taCenter;
  AHeader->SetViewParams(AColumn ? Styles->GetColumnHeaderParams(AColumn)
                                 : Styles->GetBandHeaderParams(ABand, ABand->Styles()->Header()));
}

std::unique_ptr<TcxTreeListHeaderViewInfo> TcxTreeListViewInfo::MakeHeader(TcxTreeListColumn* AColumn,
                                                                          TcxTreeListBand* ABand,
                                                                          const TRect& ARect) {
  std::unique_ptr<TcxTreeListHeaderViewInfo> Header;
  if (AColumn)
    Header = std::make_unique<TcxTreeListColumnHeaderViewInfo>(this);
  else
    Header = std::make_unique<TcxTreeListHeaderViewInfo>(this);
  // A column's header carries the column's band.
  SetUpHeader(Header.get(), AColumn, AColumn ? AColumn->Band() : ABand);
  // The clip equals the rectangle, so the whole header shows.
  Header->CalculateWithClip(ARect, ARect);
  return Header;
}

String TcxTreeListViewInfo::FooterSummaryText(TcxTreeListColumn* AColumn) const {
  TcxDataSummary* Summary = FTreeList->DataController()->Summary();
  // Empty when there is no summary or no footer summary item linked to the column.
  if (!Summary) return String();
  const Integer Index = Summary->FooterSummaryItems()->IndexOfItemLink(AColumn);
  return Index >= 0 ? Summary->FooterSummaryTexts(Index) : String();
}

TcxTreeListBandViewInfo* TcxTreeListViewInfo::BandViewInfo(const TcxTreeListBand* ABand) const {
  for (const auto& Info : FBandViewInfos)
    if (Info->Band == ABand) return Info.get();
  return nullptr;
}

TColor TcxTreeListViewInfo::FixedSeparatorColor() const {
  const TColor Color = FTreeList->OptionsView()->FixedSeparatorColor();
  // clDefault falls back to the button text colour.
  return Color == clDefault ? clBtnText : Color;
}

Integer TcxTreeListViewInfo::CharWidth() const { return TextWidthInFont(FTreeList->Font(), u"W"); }

bool TcxTreeListBandViewInfo::IsFixed() const { return Band && Band->FixedKind() != tlbfNone; }

bool TcxTreeListCellsGroupViewInfo::SelectedLook() const {
  auto* TreeList = static_cast<TcxCustomTreeListControl*>(GetControl());
  const TcxTreeListViewSettings Settings = TreeList->ViewSettings();
  // Groups look selected only under InvertSelect, and only while the selection shows.
  return FRow->RowSelected && Settings.InvertSelect && (!Settings.HideSelection || TreeList->IsSelectionActive());
}

TcxViewParams TcxTreeListNodePreviewViewInfo::GetViewParams() const {
  // The same look as GetPreviewParams, so paint and measure agree.
  return static_cast<TcxCustomTreeListControl*>(GetControl())->Styles()->GetPreviewParams(Row()->Node);
}

Integer TcxTreeListViewInfo::VisibleRowCapacity() const { return FNodesViewInfo->VisibleRowCapacity(); }
bool TcxTreeListViewInfo::RowsDiffer() const { return FNodesViewInfo->RowsDiffer(); }
Integer TcxTreeListViewInfo::TopIndexForBottom(TcxTreeListNode* ABottom) const {
  return FNodesViewInfo->TopIndexForBottom(ABottom);
}
Integer TcxTreeListViewInfo::LastPageTopIndex() const { return FNodesViewInfo->LastPageTopIndex(); }

Integer TcxTreeListViewInfo::TopIndex() const {
  // A laid-out view answers from its rows; a dirty one answers from the nodes' store.
  if (!IsDirty()) return FNodesViewInfo->TopIndex();
  TcxTreeListNodes* Nodes = FTreeList->Nodes();
  // Numbered first: the numbering brings back a top index an update kept aside.
  Nodes->ShownNodeCount();
  // Clamped so a store index past the last page shows a full page.
  return std::clamp(Nodes->ShownTopIndex(), 0, LastPageTopIndex());
}

Integer TcxTreeListViewInfo::ScrollingBandCount() const {
  Integer Count = 0;
  for (const auto& Band : FBandViewInfos) Count += Band->IsFixed() ? 0 : 1;
  return Count;
}

TcxTreeListBandViewInfo* TcxTreeListViewInfo::ScrollingBands(Integer AIndex) const {
  // The index counts only scrolling bands: with a left fixed band, A and B, index 1 is B.
  for (const auto& Band : FBandViewInfos)
    if (!Band->IsFixed() && AIndex-- == 0) return Band.get();
  return nullptr;
}

void TcxTreeListViewInfo::InvalidateRect(const TRect& ARect) {
  // While the control is locked the painting is left to the end of the update.
  if (FTreeList->IsLocked()) return;
  FTreeList->InvalidateArea(ARect, false);
}

Integer TcxTreeListViewInfo::ExpandBoxSize() const { return LookAndFeelPainter()->ExpandBoxSize(); }

// ---- The rows ---------------------------------------------------------------------------------

namespace {
// The row pool grows by this many rows at a time.
constexpr Integer RowPoolStep = 32;
}  // namespace

TcxTreeListNodesViewInfo::TcxTreeListNodesViewInfo(TcxTreeListViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}

TcxTreeListNodesViewInfo::~TcxTreeListNodesViewInfo() { Clear(); }

void TcxTreeListNodesViewInfo::Clear() {
  // Drops the rows, the pattern and the measuring row, and counts no row.
  FMeasureRow.reset();
  FRows.clear();
  FRowPattern.reset();
  FRowCount = FFullRowCount = 0;
  FFirstRowNode = nullptr;
}

std::unique_ptr<TcxTreeListCellsGroupViewInfo> TcxTreeListNodesViewInfo::CreateCellsGroup(
    TcxTreeListNodeViewInfo* ARow) {
  return std::make_unique<TcxTreeListCellsGroupViewInfo>(FViewInfo, ARow);
}

std::unique_ptr<TcxTreeListEditCellViewInfo> TcxTreeListNodesViewInfo::CreateEditCell(TcxTreeListNodeViewInfo* ARow,
                                                                                      TcxTreeListColumn* AColumn) {
  return std::make_unique<TcxTreeListEditCellViewInfo>(ARow, AColumn);
}

std::unique_ptr<TcxTreeListIndentViewInfo> TcxTreeListNodesViewInfo::CreateIndent(TcxTreeListNodeViewInfo*) {
  return std::make_unique<TcxTreeListIndentViewInfo>(FViewInfo);
}

void TcxTreeListNodesViewInfo::NodeRemoved(const TcxTreeListNode* ANode) {
  // The rows stay in the pool (items of theirs may still be hit or hot)
  // but none counts as laid out.
  (void)ANode;
  FRowCount = FFullRowCount = 0;
  FFirstRowNode = nullptr;
}

TcxTreeListNodeViewInfo* TcxTreeListNodesViewInfo::RowOfNode(const TcxTreeListNode* ANode) const {
  // Rows of a cleared or empty layout never match.
  if (!ANode || FRowCount == 0) return nullptr;
  // Rows as laid out: a node's row is as far below the first row as the
  // node is below the first row's node among the visible nodes.
  if (!FViewInfo->IsDirty() && ANode->IsVisible()) {
    // First row at visible index 10 and a node at 13 give row 3, taken only if it really holds
    // that node.
    const Integer Index = ANode->VisibleIndex() - FRows.front()->Node->VisibleIndex();
    if (Index < 0 || Index >= FRowCount) return nullptr;
    TcxTreeListNodeViewInfo* Row = FRows[size_t(Index)].get();
    if (Row->Node == ANode) return Row;
  }
  // The tree changed since (nodes added, moved or going away): the rows
  // still show the nodes of the last layout.
  for (Integer I = 0; I < FRowCount; ++I)
    if (FRows[size_t(I)]->Node == ANode) return FRows[size_t(I)].get();
  return nullptr;
}

TcxTreeListNodeViewInfo* TcxTreeListNodesViewInfo::TakeRow(bool AAtFront) {
  if (FRowCount == Capacity()) {
    // Full at 32 rows the pool grows to 64; the rows already there stay.
    const Integer Grown = (FRowCount / RowPoolStep + 1) * RowPoolStep;
    while (Capacity() < Grown) FRows.push_back(std::make_unique<TcxTreeListNodeViewInfo>(FViewInfo));
  }
  const auto First = FRows.begin();
  // Rows a, b, c laid out with unused x after them become x, a, b, c.
  if (AAtFront) std::rotate(First, First + FRowCount, First + FRowCount + 1);
  ++FRowCount;
  return AAtFront ? FRows.front().get() : FRows[size_t(FRowCount - 1)].get();
}

void TcxTreeListNodesViewInfo::DropFirstRow() {
  // The first row moves past the laid-out rows and stays in the pool.
  std::rotate(FRows.begin(), FRows.begin() + 1, FRows.begin() + FRowCount);
  --FRowCount;
}

Integer TcxTreeListNodesViewInfo::VisibleRowCapacity() const {
  const Integer Height = FViewInfo->RowLineHeight() * std::max(FViewInfo->HeaderLineCount(), 1);
  // A 200 pixel area with two lines of 20 gives 5; never less than 1, also when the height is 0.
  return Height > 0 ? std::max(FViewInfo->NodesAreaRect().Height() / Height, 1) : 1;
}

bool TcxTreeListNodesViewInfo::RowsDiffer() const {
  // Rows differ in height when a preview shows or cells size themselves.
  return FViewInfo->TreeList()->Preview()->Active() || FViewInfo->AutoRowHeight();
}

Integer TcxTreeListNodesViewInfo::TopIndexForBottom(TcxTreeListNode* ABottom) const {
  if (!ABottom) return 0;
  const Integer Bottom = ABottom->VisibleIndex();
  // Bottom 50 with room for 10 rows gives 41; never below 0.
  if (!RowsDiffer()) return std::max(Bottom - VisibleRowCapacity() + 1, 0);
  // Rows of their own heights (a preview, cells of auto height) are laid
  // out upward from the bottom node while they fit; the bottom one always counts.
  if (!FMeasureRow) FMeasureRow = std::make_unique<TcxTreeListNodeViewInfo>(FViewInfo);
  // Measured against the columns of now (the last layout's may be gone).
  const_cast<TcxTreeListNodesViewInfo*>(this)->BuildRowPattern();
  const TRect Area = FViewInfo->NodesAreaRect();
  Integer Used = 0;
  Integer Top = Bottom;
  for (TcxTreeListNode* N = ABottom; N; N = N->GetPrevVisible()) {
    FMeasureRow->Calculate(N, Area.Top);
    Used += FMeasureRow->RowHeight;
    // Area 100, rows 40, 30 and 40 upward: 40 takes the bottom, 70 one more, 110 stops, so the top
    // is one above the bottom.
    if (Used > Area.Height() && N != ABottom) break;
    Top = N == ABottom ? Bottom : Top - 1;
  }
  return std::max(Top, 0);
}

Integer TcxTreeListNodesViewInfo::LastPageTopIndex() const {
  TcxTreeListNodes* Nodes = FViewInfo->TreeList()->Nodes();
  const Integer Count = Nodes->ShownNodeCount();
  if (Count <= 0) return 0;
  // 100 nodes with room for 10 rows give 90.
  if (!RowsDiffer()) return std::max(Count - VisibleRowCapacity(), 0);
  Integer Last = Count - 1;
  return TopIndexForBottom(Nodes->GetNodeByVisibleIndex(Last));
}

void TcxTreeListNodesViewInfo::BuildRowPattern() {
  if (!FRowPattern) FRowPattern = std::make_unique<TcxTreeListNodeViewInfo>(FViewInfo);
  // Built at top 0, so a row's shift is its own cells top.
  FRowPattern->CellsTop = 0;
  // The pattern starts at the plain row height; auto height then only changes the copies.
  FRowPattern->CellsHeight = FViewInfo->RowLineHeight() * std::max(FViewInfo->HeaderLineCount(), 1);
  FRowPattern->CalculatePattern();
}

void TcxTreeListNodesViewInfo::Calculate() {
  // Counts and dirty flags reset first, so an early return leaves no rows.
  FRowCount = FFullRowCount = FTopIndex = 0;
  FFirstRowNode = nullptr;
  FPositionsDirty = FScrollBarDirty = false;
  FIndentStep = FViewInfo->IndentStep();
  FAutoRowHeight = FViewInfo->AutoRowHeight();
  TcxCustomTreeListControl* TreeList = FViewInfo->TreeList();
  // Rows exist only on screen: a control without a window lays none out.
  if (!TreeList->HandleAllocated()) return;
  TcxTreeListNodes* Nodes = TreeList->Nodes();
  const Integer Count = Nodes->ShownNodeCount();
  // No shown nodes, headers or bands: no rows.
  if (Count <= 0 || FViewInfo->ColumnHeaders().empty() || FViewInfo->BandViewInfos().empty()) return;
  BuildRowPattern();
  // A stored top past the end is clamped to the last node.
  Integer Top = std::clamp(Nodes->ShownTopIndex(), 0, Count - 1);
  FillRows(Nodes->GetNodeByVisibleIndex(Top));
  UpdatePositions();
  // The store's top follows the first row (rows added above the top node move it up).
  if (FFirstRowNode && !TreeList->IsLocked()) Nodes->SyncShownTop(FFirstRowNode, FTopIndex);
}

void TcxTreeListNodesViewInfo::FillRows(TcxTreeListNode* ATopNode) {
  const TRect Area = FViewInfo->NodesAreaRect();
  FRowCount = 0;
  FFillBottom = Area.Top;
  FFillingUpward = false;
  // Rows go down from the top node while the area has room.
  for (TcxTreeListNode* Node = ATopNode; Node && FFillBottom < Area.Bottom; Node = Node->GetNextVisible()) {
    TcxTreeListNodeViewInfo* Row = TakeRow(false);
    Row->Calculate(Node, FFillBottom);
    FFillBottom += Row->RowHeight;
  }
  // The nodes ended first: the last page stays full, rows go above the top node while they fit.
  FFillingUpward = true;
  for (TcxTreeListNode* Node = ATopNode ? ATopNode->GetPrevVisible() : nullptr; Node && FFillBottom < Area.Bottom;
       Node = Node->GetPrevVisible()) {
    TcxTreeListNodeViewInfo* Row = TakeRow(true);
    // Laid out at the area's top only to learn the height; UpdatePositions places it.
    Row->Calculate(Node, Area.Top);
    Row->CellsReady = false;
    // Area 100 with 30 pixel rows: three rows fill 90, a fourth from above would reach 120, so it
    // is dropped and 10 pixels stay empty.
    if (FFillBottom + Row->RowHeight > Area.Bottom) {
      DropFirstRow();
      break;
    }
    FFillBottom += Row->RowHeight;
  }
  FFillingUpward = false;
}

void TcxTreeListNodesViewInfo::UpdatePositions() {
  const TRect Area = FViewInfo->NodesAreaRect();
  Integer Y = Area.Top;
  Integer Full = 0;
  Integer Shown = 0;
  for (Integer I = 0; I < FRowCount; ++I) {
    TcxTreeListNodeViewInfo* Row = FRows[size_t(I)].get();
    // A row laid out elsewhere (above the top, or before a scroll) is laid out at its new place.
    if (Row->RowTop != Y || !Row->CellsReady) Row->Calculate(Row->Node, Y);
    Row->RowIndex = I;
    Row->PrevRow = I > 0 ? FRows[size_t(I - 1)].get() : nullptr;
    Row->NextRow = nullptr;
    if (Row->PrevRow) Row->PrevRow->NextRow = Row;
    Y += Row->RowHeight;
    ++Shown;
    // Area 100 with 30 pixel rows: three rows end within it, the fourth passes it, so 4 are shown
    // and 3 are full.
    if (Y <= Area.Bottom) ++Full;
    // The first row that passes the bottom is the last one counted.
    if (Y > Area.Bottom) break;
  }
  FRowCount = Shown;
  // A single row taller than the area still counts as one full row.
  FFullRowCount = FRowCount > 0 ? std::max(Full, 1) : 0;
  if (FRowCount > FFullRowCount + 1) FRowCount = FFullRowCount + 1;
  FFirstRowNode = FRowCount > 0 ? FRows.front()->Node : nullptr;
  // The top index follows the first row, which an upward fill may have moved.
  FTopIndex = FFirstRowNode ? FFirstRowNode->VisibleIndex() : 0;
  FPositionsDirty = false;
  // Positions changed, so the scroll bar must be synced.
  FScrollBarDirty = true;
}

void TcxTreeListNodesViewInfo::SyncScrollBar() {
  // Cleared before the update, which the bar's change may call back into.
  FScrollBarDirty = false;
  FViewInfo->UpdateScrollBars();
}

void TcxTreeListNodesViewInfo::CheckPositions() {
  if (FPositionsDirty) {
    // Items moved, so the hit test is taken again over the new places.
    UpdatePositions();
    if (TcxTreeListHitTest* HitTest = FViewInfo->TreeList()->HitTest()) HitTest->RecalcHitTest();
  }
  if (FScrollBarDirty) SyncScrollBar();
}

void TcxTreeListNodesViewInfo::ScrollRows(Integer ACount) {
  if (ACount == 0) return;
  TcxCustomTreeListControl* TreeList = FViewInfo->TreeList();
  TcxTreeListNodes* Nodes = TreeList->Nodes();
  const Integer Top = FViewInfo->TopIndex() + ACount;
  // Locked: kept for the end of the update, clamped only at 0.
  if (TreeList->IsLocked()) return Nodes->SetTopIndexAfterUpdate(std::max(Top, 0));
  FViewInfo->SetTopIndex(Top);
  // The rows are laid out again on the next check or hit test.
  FPositionsDirty = true;
}

void TcxTreeListNodesViewInfo::MakeNodeVisible(TcxTreeListNode* ANode) {
  if (!ANode || !ANode->IsVisible()) return;
  // Laid out first, so the top and the full row count are current.
  if (FViewInfo->IsDirty()) FViewInfo->Calculate();
  const Integer Index = ANode->VisibleIndex();
  const Integer Top = FViewInfo->TopIndex();
  // Top 10 with 5 full rows: node 8 becomes the top; node 12 is already shown.
  if (Index < Top) return FViewInfo->SetTopIndex(Index);
  if (Index < Top + FFullRowCount) return;
  // Just below the last whole row: one row down; further: the node becomes the bottom row.
  if (Index == Top + FFullRowCount && !RowsDiffer()) return ScrollRows(1);
  FViewInfo->SetTopIndex(TopIndexForBottom(ANode));
}

void TcxTreeListNodesViewInfo::RefreshRows(TcxTreeListNode* ANode1, TcxTreeListNode* ANode2) {
  // A dirty layout will redo every row anyway.
  if (FViewInfo->IsDirty()) return;
  for (TcxTreeListNode* Node : {ANode1, ANode2}) {
    TcxTreeListNodeViewInfo* Row = RowOfNode(Node);
    // Null nodes and nodes without a row are skipped.
    if (!Row) continue;
    const Integer Height = Row->RowHeight;
    Row->Calculate(Node, Row->RowTop);
    // A row of another height moves the rows under it.
    if (Row->RowHeight != Height) FPositionsDirty = true;
    // The row's old area is painted again at its new look.
    FViewInfo->InvalidateRect(Row->RowRect);
  }
}

void TcxTreeListViewInfo::SetTopIndex(Integer AIndex) {
  TcxTreeListNodes* Nodes = FTreeList->Nodes();
  // Numbers the nodes first, as TopIndex does.
  Nodes->ShownNodeCount();
  // Clamped between 0 and the last page's top.
  AIndex = std::clamp(AIndex, 0, LastPageTopIndex());
  // Skipped when nothing changes and the layout is current.
  if (AIndex == TopIndex() && !IsDirty()) return;
  Nodes->SetShownTopIndex(AIndex);
}

void TcxTreeListViewInfo::SetLeftPos(Integer AValue) {
  if (AValue == FLeftPos) return;
  // Not clamped here; CalculateAreas fits it to the content when the layout changes.
  FLeftPos = AValue;
  FTreeList->LayoutChanged();
}

void TcxTreeListViewInfo::MakeNodeVisible(TcxTreeListNode* ANode) { FNodesViewInfo->MakeNodeVisible(ANode); }

void TcxTreeListViewInfo::UpdateScrollBars() {
  // A bar that shows or hides lays the control out again from inside.
  // Inside a layout change the control recalculates the bars afterwards.
  if (FUpdatingScrollBars || !FTreeList->HandleAllocated() || FTreeList->IsLayoutChanging()) return;
  FUpdatingScrollBars = true;
  // The flag is cleared on an exception too, or later calls would never reach RecalcScrollBars
  // again.
  try {
    FTreeList->RecalcScrollBars();
  } catch (...) {
    FUpdatingScrollBars = false;
    throw;
  }
  FUpdatingScrollBars = false;
}

// ---- Hit test ---------------------------------------------------------------------------------

void TcxTreeListHitTest::DoHitTest() {
  // Every field the test fills is reset, so no answer survives from an earlier point.
  FHitCodes = 0;
  FBand = nullptr;
  FColumn = nullptr;
  FNode = nullptr;
  FEdgeNode = nullptr;
  FHeader = nullptr;
  auto* TreeList = static_cast<TcxCustomTreeListControl*>(Controller()->EditingControl());
  TcxTreeListViewInfo* ViewInfo = TreeList->TreeListViewInfo();
  const TPoint P = HitPoint();
  // A point outside the content has no item and no code.
  if (!PointIn(TreeList->ContentBounds(), P)) return SetHitItem(nullptr);
  // Rows scrolled or refreshed since the layout take their places first.
  if (ViewInfo->NodesViewInfo()->PositionsDirty()) ViewInfo->NodesViewInfo()->UpdatePositions();
  // The separator code is added, but testing goes on for the items under it.
  if (PointIn(ViewInfo->LeftSeparatorRect(), P) || PointIn(ViewInfo->RightSeparatorRect(), P)) SetCode(tlhcSeparator);
  // Points in the header or footer area never test rows.
  if (TestHeadersAndFooter(ViewInfo, P)) return TestSizingEdge(ViewInfo, P);
  for (Integer I = 0; I < ViewInfo->RowCount(); ++I)
    if (TestRow(ViewInfo->Rows(I), P)) break;
  TestSizingEdge(ViewInfo, P);
}

bool TcxTreeListHitTest::IsBandPress() const {
  if (!HitAtCode(tlhcBand) || !FBand) return false;
  auto* TreeList = static_cast<TcxCustomTreeListControl*>(Controller()->EditingControl());
  const TcxTreeListBandViewInfo* Info = TreeList->TreeListViewInfo()->BandViewInfo(FBand);
  // Within the band's clip, widened by 10 pixels to the left and right.
  return Info && PointIn(Grown(Info->ClipRect(), BandPressReach, 0), HitPoint());
}

bool TcxTreeListHitTest::TestHeadersAndFooter(TcxTreeListViewInfo* AViewInfo, const TPoint& P) {
  TcxCustomTreeListControl* TreeList = AViewInfo->TreeList();
  const bool InFooter = TreeList->ViewSettings().Footer && P.Y >= AViewInfo->FooterTop();
  // Points in the rows' area are left to the row test.
  if (P.Y >= AViewInfo->HeadersBottom() && !InFooter) return false;
  // The fixed bands first: a scrolling band may reach under them.
  std::vector<TcxTreeListBandViewInfo*> Order;
  for (TcxTreeListBandViewInfo* Fixed : {AViewInfo->LeftFixedBand(), AViewInfo->RightFixedBand()})
    if (Fixed) Order.push_back(Fixed);
  for (const auto& Info : AViewInfo->BandViewInfos())
    if (!Info->IsFixed()) Order.push_back(Info.get());
  for (TcxTreeListBandViewInfo* Info : Order) {
    if (!Info->Visible()) continue;
    TcxTreeListBand* Band = Info->Band;
    const TRect Rect = Info->ClipRect();
    // Only a band that can size takes the sizing reach past its right edge.
    const Integer Reach = Band->CanSize(cxsdHorizontal) ? SizingEdgeReach : 0;
    // The right edge itself counts, plus the reach.
    if (P.X < Rect.Left || P.X > Rect.Right + Reach) continue;
    SetCode(tlhcBand);
    FBand = Band;
    // The band header reaches out by the sizing edge on every side: just
    // below it the point still takes its lower edge.
    for (const auto& Header : AViewInfo->BandHeaders())
      if (Header->Band == Band && PointIn(Grown(Header->ClipRect(), Reach, Reach), P)) {
        SetCode(tlhcBandHeader);
        FHeader = Header.get();
        SetHitItem(Header.get());
        return true;
      }
    for (const auto& Footer : AViewInfo->FooterItems())
      if (Footer->Visible() && PointIn(Footer->ClipRect(), P) && InFooter) {
        SetCode(tlhcColumnFooter);
        SetCode(tlhcColumn);
        FColumn = Footer->Column;
        SetHitItem(Footer.get());
        return true;
      }
    for (const auto& Header : AViewInfo->ColumnHeaders()) {
      if (Header->Band != Band || !Header->Visible() || InFooter) continue;
      // The column's own sizing options give its header the reach of an edge
      // on every side (its bottom edge sizes it vertically).
      TcxTreeListColumn* Column = Header->Column;
      const bool Sizable = Column->CanSize(cxsdHorizontal) || Column->CanSize(cxsdVertical);
      const Integer ColumnReach = Sizable ? SizingEdgeReach : 0;
      if (!PointIn(Grown(Header->ClipRect(), ColumnReach, ColumnReach), P)) continue;
      SetCode(tlhcColumnHeader);
      SetCode(tlhcColumn);
      FColumn = Header->Column;
      FHeader = Header.get();
      SetHitItem(Header.get());
      return true;
    }
    // The band matched but none of its items did.
    SetCode(InFooter ? tlhcFooter : tlhcBandHeaderArea);
    SetHitItem(nullptr);
    return true;
  }
  // No band matched: the point is in an empty part of the headers or the footer.
  if (InFooter) SetCode(tlhcFooter);
  SetHitItem(nullptr);
  return true;
}

bool TcxTreeListHitTest::TestRow(TcxTreeListNodeViewInfo* ARow, const TPoint& P) {
  // Rows are tested only within their own vertical extent.
  if (P.Y < ARow->RowTop || P.Y >= ARow->RowTop + ARow->RowHeight) return false;
  bool Hit = false;
  for (const auto& Indent : ARow->Indents) {
    if (!Indent->Visible() || !PointIn(Indent->ClipRect(), P)) continue;
    Hit = true;
    SetHitItem(Indent.get());
    if (Indent->IndentKind == TcxTreeListIndentViewInfo::ikImage)
      SetCode(tlhcImage);
    else if (Indent->IndentKind == TcxTreeListIndentViewInfo::ikStateImage)
      SetCode(tlhcStateImage);
    else
      SetCode(tlhcIndent);
    // The button answers within 3 pixels around its box, on top of the indent's code.
    if (Indent->HasButton && PointIn(Grown(Indent->ButtonRect, ButtonReach, ButtonReach), P)) SetCode(tlhcButton);
    // The indents stand in the first band's part of the row.
    for (const auto& Group : ARow->CellsGroups)
      if (Group->Visible() && PointIn(Group->ClipRect(), P)) {
        SetCode(tlhcBand);
        FBand = Group->BandViewInfo->Band;
        break;
      }
    break;
  }
  // Cells only when no indent matched; the indicator only when neither did.
  if (!Hit) Hit = TestRowCells(ARow, P);
  if (!Hit && ARow->Indicator->Visible() && PointIn(ARow->Indicator->ClipRect(), P)) {
    Hit = true;
    SetCode(tlhcIndicator);
    SetHitItem(ARow->Indicator.get());
  }
  if (!Hit) return false;
  // Every hit within a row carries the node code and the row's node.
  SetCode(tlhcNode);
  FNode = ARow->Node;
  return true;
}

bool TcxTreeListHitTest::TestRowCells(TcxTreeListNodeViewInfo* ARow, const TPoint& P) {
  if (ARow->GroupRow) {
    TcxTreeListGroupNodeEditViewInfo* Cell = ARow->GroupCell.get();
    if (!Cell || !Cell->Visible() || !PointIn(Cell->ClipRect(), P)) return false;
    SetCode(tlhcBand);
    SetCode(tlhcColumn);
    FColumn = Cell->Column();
    auto* TreeList = static_cast<TcxCustomTreeListControl*>(Controller()->EditingControl());
    // A group cell spans the row; it reports the first visible band.
    FBand = TreeList->Bands()->VisibleItemCount() > 0 ? TreeList->Bands()->VisibleItems(0) : nullptr;
    SetHitItem(Cell);
    return true;
  }
  for (const auto& Cell : ARow->Cells) {
    if (!Cell->Visible() || !PointIn(Cell->ClipRect(), P)) continue;
    SetCode(tlhcBand);
    SetCode(tlhcColumn);
    FColumn = Cell->Column();
    FBand = FColumn->Band();
    SetHitItem(Cell.get());
    return true;
  }
  // Cells are tested before groups, since a group encloses its cells.
  for (const auto& Group : ARow->CellsGroups)
    if (Group->Visible() && PointIn(Group->ClipRect(), P)) {
      SetCode(tlhcBand);
      FBand = Group->BandViewInfo->Band;
      SetHitItem(Group.get());
      return true;
    }
  // The preview is tested last.
  if (ARow->PreviewShown && ARow->PreviewCell && ARow->PreviewCell->Visible() &&
      PointIn(ARow->PreviewCell->ClipRect(), P)) {
    SetCode(tlhcPreview);
    SetHitItem(ARow->PreviewCell.get());
    return true;
  }
  return false;
}

void TcxTreeListHitTest::TestSizingEdge(TcxTreeListViewInfo* AViewInfo, const TPoint& P) {
  // A node's cell never takes a sizing edge.
  if (HitAtCode(tlhcColumn) && HitAtCode(tlhcNode)) return;
  if (FHeader) {
    const TRect R = FHeader->ClipRect();
    auto CanSize = [this](TcxSizingDirection ADirection) {
      return FHeader->Column ? FHeader->Column->CanSize(ADirection) : FHeader->Band->CanSize(ADirection);
    };
    // The right edge comes first: near it the header sizes its width or
    // nothing, even where its bottom edge is near too.
    if (std::abs(R.Right - P.X) <= SizingEdgeReach) {
      if (CanSize(cxsdHorizontal)) SetCode(tlhcHorzSizingEdge);
    } else if (std::abs(R.Bottom - P.Y) <= SizingEdgeReach && CanSize(cxsdVertical)) {
      SetCode(tlhcVertSizingEdge);
    }
    return;
  }
  // No header: a row's lower edge may size the node.
  if (FNode) TestRowSizingEdge(AViewInfo, P);
}

void TcxTreeListHitTest::TestRowSizingEdge(TcxTreeListViewInfo* AViewInfo, const TPoint& P) {
  // Near a row's top the edge is the lower edge of the row above it.
  TcxTreeListNodeViewInfo* Row = AViewInfo->RowOfNode(FNode);
  if (!Row) return;
  TcxTreeListNode* Edge = FNode;
  // Row top 100 and a point at 102 take the lower edge of the row above; the first row has no row
  // above it.
  if (Row->RowIndex > 0 && P.Y <= Row->RowTop + SizingEdgeReach) {
    Edge = FNode->GetPrevVisible();
    Row = Edge ? AViewInfo->RowOfNode(Edge) : nullptr;
    if (!Row) return;
  }
  const Integer Bottom = Row->RowTop + Row->RowHeight;
  // Bottom 130: only points from 124 to 133 are on the edge, and only when the node can size.
  if (P.Y < Bottom - RowSizingEdgeReach || P.Y > Bottom + SizingEdgeReach || !Edge->CanSize(cxsdVertical)) return;
  FEdgeNode = Edge;
  SetCode(tlhcVertSizingEdge);
}

void TcxTreeListHitTest::NodeRemoved(const TcxTreeListNode* ANode) {
  // Cleared so no later test reads a node that is gone.
  if (FNode == ANode) FNode = nullptr;
  if (FEdgeNode == ANode) FEdgeNode = nullptr;
}

void TcxTreeListHitTest::HitItemChanged(TcxCustomViewInfoItem* AOld) {
  // The header left and the header entered take their hot look.
  auto* TreeList = static_cast<TcxCustomTreeListControl*>(Controller()->EditingControl());
  // During a drag headers keep their look.
  if (TreeList->DragAndDropState() != ddsNone) return;
  for (TcxCustomViewInfoItem* Item : {AOld, HitItem()})
    if (auto* Header = dynamic_cast<TcxTreeListHeaderViewInfo*>(Item)) Header->Invalidate(true);
}

TcxTreeListHeaderViewInfo* TcxTreeListHitTest::DownHeader() const {
  auto* TreeList = static_cast<TcxCustomTreeListControl*>(Controller()->EditingControl());
  const TcxTreeListViewInfo* ViewInfo = TreeList->TreeListViewInfo();
  // Column headers are searched before band headers.
  for (const auto& Header : ViewInfo->ColumnHeaders())
    if (Header->Pressed) return Header.get();
  for (const auto& Header : ViewInfo->BandHeaders())
    if (Header->Pressed) return Header.get();
  return nullptr;
}

bool TcxTreeListHitTest::IsOnSizingEdge(Integer& AKind) const {
  // Kind 0 is horizontal; 1 covers vertical and also no edge.
  AKind = HitAtCode(tlhcHorzSizingEdge) ? 0 : 1;
  return HitAtCode(tlhcHorzSizingEdge) || HitAtCode(tlhcVertSizingEdge);
}

bool TcxTreeListHitTest::CanMoveHeader() const {
  // Only a header can move, and never from its sizing edge.
  if (!FHeader || HitAtCode(tlhcHorzSizingEdge) || HitAtCode(tlhcVertSizingEdge)) return false;
  if (TcxTreeListColumn* Column = FHeader->Column) {
    return HitAtCode(tlhcColumnHeader) && Column->CanMove();
  }
  return HitAtCode(tlhcBandHeader) && FHeader->Band && FHeader->Band->CanMove();
}

TCursor TcxTreeListHitTest::GetHitCursor() {
  auto* TreeList = static_cast<TcxCustomTreeListControl*>(Controller()->EditingControl());
  const bool Dragging = TreeList->DragAndDropState() != ddsNone;
  // Another drag-and-drop keeps the base cursor.
  if (Dragging && !dynamic_cast<TcxSizingDragAndDropObject*>(TreeList->DragAndDropObject())) return crDefault;
  // A cursor the base gives wins.
  const TCursor Base = TcxCustomHitTestController::GetHitCursor();
  if (Base != crDefault) return Base;
  Integer Kind = 0;
  if (!IsOnSizingEdge(Kind)) return crDefault;
  // The library's sizing cursors over an edge; the platform's split cursors while sizing starts or runs.
  if (Dragging) return Kind == 0 ? crHSplit : crVSplit;
  return Kind == 0 ? crcxHorzSize : crcxVertSize;
}

// ---- The control's rows view --------------------------------------------------------------------

std::unique_ptr<TcxCustomControlViewInfo> TcxCustomTreeListControl::CreateViewInfo() {
  // The control builds its own view info and painter through these factories.
  return std::make_unique<TcxTreeListViewInfo>(this);
}

std::unique_ptr<TcxCustomControlPainter> TcxCustomTreeListControl::CreatePainter() {
  return std::make_unique<TcxTreeListControlPainter>(this);
}

TcxTreeListViewInfo* TcxCustomTreeListControl::TreeListViewInfo() const {
  return static_cast<TcxTreeListViewInfo*>(ViewInfo());
}

TcxTreeListController* TcxCustomTreeListControl::TreeListController() const {
  return static_cast<TcxTreeListController*>(Controller());
}

TcxTreeListHitTest* TcxCustomTreeListControl::HitTest() const {
  return static_cast<TcxTreeListHitTest*>(Controller()->HitTestController());
}

// A snapshot: later option changes do not reach the settings already taken.
TcxTreeListViewSettings TcxCustomTreeListControl::ViewSettings() const {
  TcxTreeListViewSettings Result;
  const TcxTreeListOptionsView* View = OptionsView();
  Result.Indicator = View->Indicator();
  Result.IndicatorWidth = View->IndicatorWidth();
  Result.Footer = View->Footer();
  Result.Buttons = View->Buttons();
  Result.HorzGridLines = View->HorzGridLines();
  Result.TreeLines = View->TreeLineStyle() != tllsNone;
  Result.SolidTreeLines = View->TreeLineStyle() == tllsSolid;
  Result.TreeLineColor = View->TreeLineColor();
  Result.GridLineColor = View->GridLineColor();
  Result.ExtPaintStyle = View->ExtPaintStyle();
  // Without selection options the selection fields keep their defaults.
  if (const TcxTreeListOptionsSelection* Selection = OptionsSelection()) {
    Result.CellSelect = Selection->CellSelect();
    Result.InvertSelect = Selection->InvertSelect();
    Result.HideSelection = Selection->HideSelection();
    Result.HideFocusRect = Selection->HideFocusRect();
  }
  const TcxTreeListOptionsBehavior* Behavior = OptionsBehavior();
  Result.Sorting = Behavior->Sorting();
  Result.MultiSort = Behavior->MultiSort();
  Result.ExpandOnDblClick = Behavior->ExpandOnDblClick();
  Result.ConfirmDelete = Behavior->ConfirmDelete();
  Result.Deleting = OptionsData()->Deleting();
  Result.Inserting = OptionsData()->Inserting();
  return Result;
}

void TcxCustomTreeListControl::LinkImages(TImageList* AList, TChangeLink* ALink) {
  // Unregistered from the old list first, so one link is never registered on two lists.
  if (TImageList* Old = ALink->Sender()) Old->UnRegisterChanges(ALink);
  ALink->OnChange = TNotifyEvent(this, [this](TObject*) { ImagesChanged(); });
  if (AList) AList->RegisterChanges(ALink);
}

void TcxCustomTreeListControl::SetImages(TImageList* AValue) {
  if (FImages == AValue) return;
  // The free notification stays while the same list also serves as the state images.
  if (FImages && FImages != FStateImages) FImages->RemoveFreeNotification(this);
  FImages = AValue;
  if (AValue) AValue->FreeNotification(this);
  LinkImages(AValue, FImagesLink.get());
  ImagesChanged();
}

void TcxCustomTreeListControl::SetStateImages(TImageList* AValue) {
  if (FStateImages == AValue) return;
  // The free notification stays while the same list also serves as the images.
  if (FStateImages && FStateImages != FImages) FStateImages->RemoveFreeNotification(this);
  FStateImages = AValue;
  if (AValue) AValue->FreeNotification(this);
  LinkImages(AValue, FStateImagesLink.get());
  ImagesChanged();
}

Integer TcxCustomTreeListControl::DefaultRowHeight() const {
  // An assigned height wins; otherwise the layout's row line height answers.
  if (FDefaultRowHeight > 0) return FDefaultRowHeight;
  TcxTreeListViewInfo* VI = TreeListViewInfo();
  if (!VI) return 0;
  // Calculated first only when that is possible: not locked and not being destroyed.
  if (VI->IsDirty() && !IsLocked() && !IsDestroying()) VI->Calculate();
  return VI->RowLineHeight();
}

void TcxCustomTreeListControl::SetDefaultRowHeight(Integer AValue) {
  // Negative values become 0, so the row height goes back to the computed one.
  AValue = std::max(AValue, 0);
  // A positive height is raised to one text line: 10 with 15 pixel text becomes 15.
  if (TcxTreeListViewInfo* VI = TreeListViewInfo(); VI && AValue > 0) AValue = std::max(AValue, VI->MinRowHeight());
  if (AValue == FDefaultRowHeight) return;
  FDefaultRowHeight = AValue;
  LayoutChanged();
}

void TcxCustomTreeListControl::Notification(TComponent* AComponent, TOperation Operation) {
  TcxTreeListNodesOwner::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The pointers are cleared before the layout, so it does not use a freed list.
  const bool Forget = AComponent == FImages || AComponent == FStateImages;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FStateImages) FStateImages = nullptr;
  // During destruction no layout runs.
  if (Forget && !IsDestroying()) LayoutChanged();
}

Integer TcxCustomTreeListControl::TopVisibleIndex() const { return TreeListViewInfo()->TopIndex(); }

void TcxCustomTreeListControl::SetTopVisibleIndex(Integer AValue) {
  if (!IsLocked()) return TreeListViewInfo()->SetTopIndex(AValue);
  // Applied when the update ends; a node to show from before gives way.
  Nodes()->SetTopIndexAfterUpdate(AValue);
  FNodeToShow = nullptr;
}

void TcxCustomTreeListControl::MakeNodeVisible(TcxTreeListNode* ANode) {
  if (!ANode || IsDestroying()) return;
  // Inside an update the top row stays; the node is scrolled into view from
  // there once the update ends.
  if (IsLocked())
    FNodeToShow = ANode;
  else
    TreeListViewInfo()->MakeNodeVisible(ANode);
}

void TcxCustomTreeListControl::MakeFocusedNodeVisible() {
  // Inside an update a node asked for by name keeps its turn.
  if (IsLocked() && FNodeToShow) return;
  if (TcxTreeListNode* Node = FocusedNode()) MakeNodeVisible(Node);
}

void TcxCustomTreeListControl::RepaintNode(TcxTreeListNode* ANode, bool ARecalculate) {
  // Recalculation lays out the whole control.
  if (ARecalculate) return LayoutChanged();
  TcxTreeListNodeViewInfo* Row = TreeListViewInfo()->RowOfNode(ANode);
  if (!Row) return;
  // A row laid out with another selection state takes its new look (cells, indicator) first.
  if (Row->RowSelected != ANode->Selected()) return LayoutChanged();
  // Only the row's area is painted again.
  InvalidateArea(Row->RowRect, false);
}

void TcxCustomTreeListControl::NodeChangedNotify(TcxTreeListNode* ANode) {
  // Nodes that are not visible, and changes during updates, loading or destruction, are skipped.
  if (IsLocked() || IsLoading() || IsDestroying() || !ANode->IsVisible()) return;
  RepaintNode(ANode, true);
}

TRect TcxCustomTreeListControl::NodeCellsBounds(TcxTreeListNode* ANode, bool ACellsOnly) {
  TcxTreeListViewInfo* VI = TreeListViewInfo();
  // Laid out first, so the row found matches the nodes of now.
  if (VI->IsDirty()) VI->Calculate();
  TcxTreeListNodeViewInfo* Row = VI->RowOfNode(ANode);
  // A node without a row gives an empty rectangle.
  if (!Row) return TRect{};
  return ACellsOnly ? Row->CellsArea : Row->RowRect;
}

void TcxTreeListController::ComputeScrollBarParams() {
  TcxCustomTreeListControl* C = TreeList();
  TcxTreeListViewInfo* VI = C->TreeListViewInfo();
  if (!VI) return;
  const Integer Count = C->Nodes()->ShownNodeCount();
  // The page is the rows shown whole; the bar is of use only while some
  // rows show but not every node does (no range: disabled).
  const Integer Page = VI->RowCount() > 0 ? VI->FullRowCount() : 0;
  if (Page > 0 && Page < Count)
    C->SetScrollBarParams(sbVertical, 0, Count - 1, VI->TopIndex(), Page, 1, true, true);
  else
    C->SetScrollBarParams(sbVertical, 0, -1, 0, 0, 1, true, true);
  // The horizontal bar ranges over the content width, pages by the client width and steps by the
  // width of a W.
  const Integer Width = C->ContentBounds().Width();
  C->SetScrollBarParams(sbHorizontal, 0, std::max(VI->ContentWidth() - 1, 0), VI->LeftPos(), Width,
                        TextWidthInFont(C->Font(), u"W"), true, true);
}
