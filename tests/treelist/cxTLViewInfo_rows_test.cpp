// The tree list's rows at their real heights and the parts of a row: rows
// with a preview reach the last node (Ctrl+End, Down, making a node visible,
// the scroll bar's end), indents close with a grid line only above the next
// row's cells, a cells group knows its cells, the footer's outer items keep
// clear of its frame, and an indent answers its band.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/cxLookAndFeels.h"
#include "platform/gui/imagelist.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"
#include "tests/treelist/treelist_view_fixture.h"
#include "treelist/cxTLOptions.h"

namespace {

// The fixture's tree followed by 40 top-level nodes, every third with a
// preview text of several lines, the preview shown under the cells.
struct TPreviewTree : TTreeViewFixture {
  TPreviewTree() {
    Tree->BeginUpdate();
    for (Integer I = 0; I < 40; ++I) {
      TcxTreeListNode* N = Make(nullptr, "n" + std::to_string(I));
      if (I % 3 == 0)
        N->SetValues(NoteItem, Variant(UTF8ToString("a longer note that wraps over several lines of the preview "
                                                    "below the cells of node " + std::to_string(I))));
    }
    Tree->EndUpdate();
    Tree->Preview()->SetColumn(Column(1));
    Tree->Preview()->SetVisible(true);
    Tree->Preview()->SetMaxLineCount(0);
    Tree->Controller()->FocusRecordAndItem(A->RecordIndex(), Column(0));
  }
  void Key(Word AKey, Cardinal AModifiers = 0) {
    TestKey(AKey, u"", AModifiers);
    Application->ProcessMessages();
  }
  TcxTreeListNode* Last() const { return Tree->Nodes()->Root()->GetLastChild(); }
  // The focused node's row lies wholly in the rows area.
  bool FocusedRowWhole() const {
    TcxTreeListNodeViewInfo* R = Row(Tree->FocusedNode());
    return R && R->RowRect.Top >= Layout()->NodesAreaRect().Top &&
           R->RowRect.Bottom <= Layout()->NodesAreaRect().Bottom;
  }
};

}  // namespace

TEST(TreeListTallRows, RowsWithAPreviewReachTheLastNode) {
  {
    TPreviewTree F;
    Integer FirstLong = 6;
    ASSERT_NE(F.Row(F.A)->RowHeight, F.Row(F.Tree->Nodes()->GetNodeByVisibleIndex(FirstLong))->RowHeight)
        << "rows differ in height";
    F.Key(VK_END, tkCtrl);
    EXPECT_EQ(F.Tree->FocusedNode(), F.Last());
    EXPECT_TRUE(F.FocusedRowWhole());
    // The last page is full: the node above the top row would not fit too.
    TcxTreeListViewInfo* VI = F.Layout();
    const TcxTreeListNodeViewInfo* Bottom = VI->Rows(VI->RowCount() - 1);
    EXPECT_EQ(Bottom->Node, F.Last());
    const Integer Top = F.Tree->TopVisibleIndex();
    EXPECT_EQ(VI->TopIndexForBottom(F.Last()), Top);
    Integer Used = 0;
    for (Integer I = 0; I < VI->RowCount(); ++I) Used += VI->Rows(I)->RowHeight;
    EXPECT_LE(Used, VI->NodesAreaRect().Height());
    // No top index further down: the scroll bar's end is this page.
    F.Tree->SetTopVisibleIndex(Top + 1);
    EXPECT_EQ(F.Tree->TopVisibleIndex(), Top);
    // One row more from above would not fit.
    ASSERT_GT(Top, 0);
    F.Tree->SetTopVisibleIndex(Top - 1);
    VI = F.Layout();
    EXPECT_GT(Used + VI->Rows(0)->RowHeight, VI->NodesAreaRect().Height());
  }
  {
    // Down from the top walks every node with its row on screen.
    TPreviewTree F;
    const Integer Count = F.Tree->Nodes()->ShownNodeCount();
    for (Integer I = 1; I < Count; ++I) {
      F.Key(VK_DOWN);
      ASSERT_EQ(F.Tree->FocusedNode()->VisibleIndex(), I);
      ASSERT_TRUE(F.FocusedRowWhole()) << "node " << I;
    }
    // The program's focus move and the scroll bar's end show the last node too.
    F.Tree->SetFocusedNode(F.A);
    F.Tree->SetTopVisibleIndex(0);
    F.Tree->SetFocusedNode(F.Last());
    EXPECT_TRUE(F.FocusedRowWhole());
    F.Tree->SetTopVisibleIndex(0);
    Integer Position = 0;
    F.Tree->TreeListController()->ScrollContent(sbVertical, scBottom, Position);
    EXPECT_EQ(F.Tree->GetLastDisplayedNode(), F.Last());
  }
}

// A picture of a preview tree scrolled to its end.
TEST(TreeListTallRows, PictureOfAPreviewTreeAtItsEnd) {
  TPreviewTree F;
  F.View()->SetGridLines(tlglBoth);
  F.Key(VK_END, tkCtrl);
  std::unique_ptr<TBitmap> Picture = F.Shot();
  Picture->SaveToFile(u"/tmp/korvane_tl_preview_end.png");
  // The last node's name is drawn in the bottom row.
  const TRect Cell = F.Row(F.Last())->CellOfColumn(F.Column(0))->DisplayRect();
  Integer Dark = 0;
  for (Integer Y = Cell.Top; Y < Cell.Bottom; ++Y)
    for (Integer X = Cell.Left; X < Cell.Right; ++X) Dark += (Picture->PixelColor(X, Y) & 0xFF) < 0x60;
  EXPECT_GT(Dark, 5);
}

// With horizontal grid lines indent i (from the left) of a row gets its
// bottom line only when the next row has i indents or fewer: the tree's
// levels run on unbroken into the rows below.
TEST(TreeListLayout, IndentsCloseOnlyAboveTheNextRowsCells) {
  TTreeViewFixture F;
  F.View()->SetGridLines(tlglHorz);
  const std::pair<TcxTreeListNode* TTreeViewFixture::*, const char*> Cases[] = {
      {&TTreeViewFixture::A, "0"},     {&TTreeViewFixture::A1, "00"}, {&TTreeViewFixture::A2, "00"},
      {&TTreeViewFixture::A21, "011"}, {&TTreeViewFixture::B, "0"},   {&TTreeViewFixture::C, "1"},
  };
  for (const auto& [Node, Expected] : Cases) {
    TcxTreeListNodeViewInfo* Row = F.Row(F.*Node);
    SCOPED_TRACE(TTreeViewFixture::Name(F.*Node));
    std::string Lines;
    for (const auto& Indent : Row->Indents) Lines += (Indent->Borders & BorderBit(bBottom)) ? "1" : "0";
    EXPECT_EQ(Lines, Expected);
  }
  // Without horizontal grid lines no indent is closed.
  F.View()->SetGridLines(tlglVert);
  EXPECT_EQ(F.Row(F.C)->Indents.front()->Borders, 0u);
}

// A shown node marked as having children (children that load later) shows
// its expand button at once, and loses it with the mark.
TEST(TreeListLayout, TheHasChildrenMarkOfAShownNodeShowsAtOnce) {
  TTreeViewFixture F;
  ASSERT_FALSE(F.Row(F.C)->ButtonShown);
  F.C->SetHasChildren(true);
  Application->ProcessMessages();
  EXPECT_TRUE(F.Row(F.C)->ButtonShown);
  F.C->SetHasChildren(false);
  Application->ProcessMessages();
  EXPECT_FALSE(F.Row(F.C)->ButtonShown);
}

// A cells group holds the run of the row's cells under its band; each
// cell knows its group and its column's layout.
TEST(TreeListLayout, ACellsGroupKnowsItsCells) {
  TTreeViewFixture F;
  auto Groups = [&F] {
    std::string Result;
    for (const auto& Group : F.Row(F.B)->CellsGroups)
      Result += "[" + std::to_string(Group->FirstCell) + "," + std::to_string(Group->LastCell) + "]";
    return Result;
  };
  EXPECT_EQ(Groups(), "[0,1]");
  F.Tree->BeginUpdate();
  F.View()->SetBands(true);
  TcxTreeListBand* Second = F.Tree->Bands()->Add();
  F.Tree->SetColumnPosition(F.Column(1), 1, 0, false, 0);
  F.Tree->EndUpdate();
  F.Tree->LayoutChanged();
  EXPECT_EQ(Groups(), "[0,0][1,1]");
  TcxTreeListEditCellViewInfo* Note = F.Row(F.B)->CellOfColumn(F.Column(1));
  EXPECT_EQ(Note->CellsGroupIndex, 1);
  ASSERT_NE(Note->ColumnViewInfo, nullptr);
  EXPECT_EQ(Note->ColumnViewInfo->Column, F.Column(1));
  EXPECT_EQ(F.Row(F.B)->CellsGroups[1]->BandViewInfo->Band, Second);
}

// A column on the band's second line: its cells stand one row line lower
// in the row, under the first column's, and know that line.
TEST(TreeListLayout, ACellOnTheBandsSecondLineKnowsItsLine) {
  TTreeViewFixture F;
  F.Tree->SetColumnPosition(F.Column(1), 0, true, 1);
  F.Tree->LayoutChanged();
  TcxTreeListNodeViewInfo* Row = F.Row(F.B);
  ASSERT_NE(Row, nullptr);
  const Integer Line = F.Layout()->RowLineHeight();
  struct TCase {
    Integer Column;
    Integer ColumnLine;
    Integer Top;
  };
  const TCase Cases[] = {{0, 0, Row->CellsTop}, {1, 1, Row->CellsTop + Line}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Column);
    TcxTreeListEditCellViewInfo* Cell = Row->CellOfColumn(F.Column(Case.Column));
    EXPECT_EQ(Cell->CellsGroupIndex, 0);
    ASSERT_NE(Cell->ColumnViewInfo, nullptr);
    EXPECT_EQ(Cell->ColumnViewInfo->Column, F.Column(Case.Column));
    EXPECT_EQ(Cell->ColumnViewInfo->ColumnLine, Case.ColumnLine);
    EXPECT_EQ(Cell->DisplayRect().Top, Case.Top);
    EXPECT_EQ(Cell->DisplayRect().Height(), Line);
  }
  EXPECT_EQ(Row->CellsHeight, 2 * Line);
}

// Grid lines are shared, not doubled: a cell on a later band line reaches
// up over the horizontal grid line above it, and a cell after the first of
// its line starts on its left neighbour's vertical grid line.
TEST(TreeListLayout, CellsOverlapTheGridLinesTheyShare) {
  TTreeViewFixture F;
  TcxTreeListColumn* Third = F.Tree->CreateColumn();
  F.Tree->DataController()->SetItemValueTypeClass(Third->ItemIndex(), TcxStringValueType::StaticClass());
  Third->SetPropertiesClass(TTreeTextProperties::StaticClass());
  Third->SetWidth(60);
  // Name and Note on the first line, the third column alone on the second.
  F.Tree->SetColumnPosition(Third, 0, true, 1);
  struct TCase {
    TcxTreeListGridLines Lines;
    Integer Raise;  // how much higher the second line's cell starts
    Integer Shift;  // how much further left Note's cell starts
  };
  const TCase Cases[] = {{tlglNone, 0, 0}, {tlglHorz, 1, 0}, {tlglVert, 0, 1}, {tlglBoth, 1, 1}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(static_cast<int>(Case.Lines));
    F.View()->SetGridLines(Case.Lines);
    F.Tree->LayoutChanged();
    TcxTreeListNodeViewInfo* Row = F.Row(F.B);
    ASSERT_NE(Row, nullptr);
    const Integer Line = F.Layout()->RowLineHeight();
    const TRect Name = Row->CellOfColumn(F.Column(0))->DisplayRect();
    const TRect Note = Row->CellOfColumn(F.Column(1))->DisplayRect();
    const TRect Below = Row->CellOfColumn(Third)->DisplayRect();
    EXPECT_EQ(Name.Top, Row->CellsTop);
    EXPECT_EQ(Note.Left, F.Layout()->ColumnHeader(F.Column(1))->DisplayRect().Left - Case.Shift);
    EXPECT_EQ(Note.Right, F.Layout()->ColumnHeader(F.Column(1))->DisplayRect().Right);
    EXPECT_EQ(Below.Top, Row->CellsTop + Line - Case.Raise);
    EXPECT_EQ(Below.Bottom, Row->CellsTop + 2 * Line);
    EXPECT_EQ(Below.Left, Name.Left) << "the first cell of its line starts after the indents";
  }
}

// The footer items of the leftmost and rightmost columns are narrowed by
// the footer's frame on their outer side.
TEST(TreeListLayout, TheOuterFooterItemsKeepClearOfTheFrame) {
  TTreeViewFixture F;
  F.View()->SetFooter(true);
  F.Column(0)->Options()->SetFooter(true);
  F.Column(1)->Options()->SetFooter(true);
  TcxTreeListViewInfo* VI = F.Layout();
  const Integer Frame = VI->LookAndFeelPainter()->FooterFrameWidth();
  const Integer Spacing = VI->LookAndFeelPainter()->FooterCellSpacing();
  ASSERT_GT(Frame, 0);
  const TRect Name = VI->ColumnHeader(F.Column(0))->DisplayRect();
  const TRect Note = VI->ColumnHeader(F.Column(1))->DisplayRect();
  ASSERT_EQ(VI->FooterItems().size(), 2u);
  const TRect First = VI->FooterItems()[0]->DisplayRect();
  const TRect Second = VI->FooterItems()[1]->DisplayRect();
  EXPECT_EQ(First.Left, Name.Left + Frame + Spacing);
  EXPECT_EQ(First.Right, Name.Right - Spacing);
  EXPECT_EQ(Second.Left, Note.Left + Spacing);
  EXPECT_EQ(Second.Right, Note.Right - Frame - Spacing);
}

// A point on an indent is within the first band; a column header reaches
// out by the sizing edge only when the column itself may be sized.
TEST(TreeListHitTest, IndentsAnswerTheirBandAndHeadersTheirOwnSizingReach) {
  TTreeViewFixture F;
  TcxTreeListHitTest* Hit = F.Tree->HitTest();
  const TRect Indent = F.Row(F.A21)->Indents.front()->DisplayRect();
  Hit->HitTestAtPoint(Indent.Left + 2, (Indent.Top + Indent.Bottom) / 2, 0);
  EXPECT_TRUE(Hit->HitAtCode(tlhcIndent));
  EXPECT_TRUE(Hit->HitAtCode(tlhcBand));
  EXPECT_EQ(Hit->BandAtPoint(), F.Column(0)->Band());
  // Two pixels right of Note's header (the last one): its reach, or nothing.
  const TRect Note = F.Layout()->ColumnHeader(F.Column(1))->DisplayRect();
  F.Tree->OptionsCustomizing()->SetColumnVertSizing(false);
  for (bool Sizing : {true, false}) {
    SCOPED_TRACE(Sizing);
    F.Column(1)->Options()->SetSizing(Sizing);
    F.Tree->LayoutChanged();
    F.Layout();
    Hit->HitTestAtPoint(Note.Right + 2, Note.Top + 3, 0);
    EXPECT_EQ(Hit->HitAtCode(tlhcColumnHeader), Sizing);
  }
}

// The reach goes round the whole header: just below a sizable header on the
// band's first line, the point is still that header's (its bottom edge).
TEST(TreeListHitTest, AColumnHeadersReachGoesBelowItToo) {
  TTreeViewFixture F;
  F.Tree->SetColumnPosition(F.Column(1), 0, true, 1);
  TcxTreeListHitTest* Hit = F.Tree->HitTest();
  for (bool Sizing : {true, false}) {
    SCOPED_TRACE(Sizing);
    F.Tree->OptionsCustomizing()->SetColumnVertSizing(Sizing);
    F.Column(0)->Options()->SetSizing(Sizing);
    F.Tree->LayoutChanged();
    const TRect Name = F.Layout()->ColumnHeader(F.Column(0))->DisplayRect();
    const TRect Note = F.Layout()->ColumnHeader(F.Column(1))->DisplayRect();
    ASSERT_EQ(Note.Top, Name.Bottom);
    Hit->HitTestAtPoint(Name.Left + 10, Name.Bottom + 2, 0);
    EXPECT_EQ(Hit->ColumnAtPoint(), Sizing ? F.Column(0) : F.Column(1));
  }
}

// So does a band header's: just below a band that may be sized the point is
// on the band header (its lower edge), not on the column header under it.
TEST(TreeListHitTest, ABandHeadersReachGoesBelowItToo) {
  TTreeViewFixture F;
  F.View()->SetBands(true);
  TcxTreeListHitTest* Hit = F.Tree->HitTest();
  TcxTreeListBand* Band = F.Column(0)->Band();
  for (bool Sizing : {true, false}) {
    SCOPED_TRACE(Sizing);
    Band->Options()->SetSizing(Sizing);
    F.Tree->LayoutChanged();
    TRect Header{};
    for (const auto& H : F.Layout()->BandHeaders())
      if (H->Band == Band) Header = H->DisplayRect();
    ASSERT_FALSE(IsRectEmpty(Header));
    Hit->HitTestAtPoint(Header.Left + 10, Header.Bottom + 2, 0);
    EXPECT_EQ(Hit->HitAtCode(tlhcBandHeader), Sizing);
    EXPECT_EQ(Hit->HitAtCode(tlhcColumnHeader), !Sizing);
    EXPECT_EQ(Hit->BandAtPoint(), Band);
  }
}

namespace {

// Text cells with editor buttons (their look follows the mouse).
class TButtonTextProperties : public TTreeTextProperties {
  KORVANE_CLASS(TButtonTextProperties, TTreeTextProperties)
  using TTreeTextProperties::TTreeTextProperties;
  TcxEditEditorFeatures GetEditorFeatures() const override { return cxEditFeatureHasButtons; }
};

}  // namespace

// A cell that looks selected keeps its buttons' look under the mouse; the
// cells that do not look selected follow it.
TEST(TreeListLayout, OnlyCellsThatDoNotLookSelectedAreHotTrackable) {
  TTreeViewFixture F;
  F.Tree->LookAndFeel()->SetKind(lfUltraFlat);
  for (Integer I = 0; I < 2; ++I) F.Column(I)->SetPropertiesClass(TButtonTextProperties::StaticClass());
  F.Tree->Controller()->FocusRecordAndItem(F.B->RecordIndex(), F.Column(0));
  F.Tree->OptionsSelection()->SetInvertSelect(true);
  struct TCase {
    TcxTreeListNode* TTreeViewFixture::*Node;
    Integer Column;
  };
  for (const TCase& Case : {TCase{&TTreeViewFixture::B, 1}, TCase{&TTreeViewFixture::C, 1},
                            TCase{&TTreeViewFixture::B, 0}}) {
    TcxTreeListEditCellViewInfo* Cell = F.Row(F.*Case.Node)->CellOfColumn(F.Column(Case.Column));
    SCOPED_TRACE(TTreeViewFixture::Name(F.*Case.Node) + " " + std::to_string(Case.Column));
    Cell->InitProperties();
    EXPECT_EQ(Cell->IsHotTrackable(), !Cell->IsSelectedLook());
  }
  EXPECT_TRUE(F.Row(F.B)->CellOfColumn(F.Column(1))->IsSelectedLook()) << "the case that matters is there";
  EXPECT_FALSE(F.Row(F.B)->CellOfColumn(F.Column(1))->IsHotTrackable());
  EXPECT_TRUE(F.Row(F.C)->CellOfColumn(F.Column(1))->IsHotTrackable());
}

// Nodes deleted inside an update leave no row behind: a paint or a mouse
// move before the update ends meets only the nodes that are left.
TEST(TreeListLayout, NodesDeletedInAnUpdateLeaveNoRowBehind) {
  struct TCase {
    const char* Name;
    bool Paint;
  };
  const TCase Cases[] = {{"painted during the update", true}, {"hit during the update", false}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTreeViewFixture F;
    TcxTreeListViewInfo* VI = F.Tree->TreeListViewInfo();
    const TPoint AtB = F.CellCenter(F.B, 0);
    auto Rows = [VI] {
      std::string Result;
      for (Integer I = 0; I < VI->RowCount(); ++I)
        Result += (Result.empty() ? "" : ",") + TTreeViewFixture::Name(VI->Rows(I)->Node);
      return Result;
    };
    F.Tree->BeginUpdate();
    TcxTreeListNode* Gone = F.B;
    F.A2->Delete();
    F.B->Delete();
    if (Case.Paint) {
      F.Shot();
      EXPECT_EQ(Rows().find("b"), std::string::npos) << Rows();
      EXPECT_EQ(Rows().find("a2"), std::string::npos) << Rows();
    } else {
      TestMouseMove(F.Tree->Handle(), AtB);
      Application->ProcessMessages();
      EXPECT_NE(F.Tree->HitTest()->NodeAtPoint(), Gone);
    }
    F.Tree->EndUpdate();
    F.Tree->LayoutChanged();
    EXPECT_EQ(Rows(), "a,a1,c");
  }
}

// ---- The rows' pool, pattern and links --------------------------------------------------------

// The pool grows 32 rows at a time and keeps its rows; the laid-out rows
// are linked in order and know their node's level and shown part.
TEST(TreeListRows, ThePoolGrowsBy32AndTheRowsAreLinkedInOrder) {
  TTreeViewFixture F;
  TcxTreeListNodesViewInfo* Nodes = F.Layout()->NodesViewInfo();
  ASSERT_EQ(Nodes->RowCount(), 6);
  EXPECT_EQ(Nodes->Capacity(), 32);
  EXPECT_EQ(Nodes->FirstRowNode(), F.A);
  const TRect Area = F.Layout()->NodesAreaRect();
  for (Integer I = 0; I < Nodes->RowCount(); ++I) {
    SCOPED_TRACE(I);
    TcxTreeListNodeViewInfo* Row = Nodes->Rows(I);
    EXPECT_EQ(Row->RowIndex, I);
    EXPECT_EQ(Row->PrevRow, I > 0 ? Nodes->Rows(I - 1) : nullptr);
    EXPECT_EQ(Row->NextRow, I + 1 < Nodes->RowCount() ? Nodes->Rows(I + 1) : nullptr);
    EXPECT_EQ(Row->RowLevel, Row->Node->Level());
    EXPECT_TRUE(Row->RowShown);
    EXPECT_TRUE(Row->CellsReady);
    EXPECT_EQ(Row->RowClip.Top, Row->RowTop);
    EXPECT_LE(Row->RowClip.Bottom, Area.Bottom);
  }
  // Forty rows on a tall tree: the pool holds 64.
  F.Tree->BeginUpdate();
  for (Integer I = 0; I < 60; ++I) F.Make(nullptr, "n" + std::to_string(I));
  F.Tree->EndUpdate();
  F.Form->SetBounds(0, 0, 500, 1200);
  F.Tree->SetBounds(0, 0, 320, 40 * F.Layout()->RowLineHeight() + F.Layout()->NodesAreaRect().Top);
  Nodes = F.Layout()->NodesViewInfo();
  ASSERT_GE(Nodes->RowCount(), 40);
  EXPECT_EQ(Nodes->Capacity(), 64);
}

// Filling from a node near the end: the nodes end before the area is full,
// so rows are added above it while they fit, and the last page stays full.
TEST(TreeListRows, RowsGoAboveTheTopNodeWhenTheNodesEndFirst) {
  TTreeViewFixture F;
  F.Tree->BeginUpdate();
  for (Integer I = 0; I < 100; ++I) F.Make(nullptr, "n" + std::to_string(I));
  F.Tree->EndUpdate();
  TcxTreeListViewInfo* VI = F.Layout();
  TcxTreeListNodesViewInfo* Nodes = VI->NodesViewInfo();
  const Integer Capacity = VI->VisibleRowCapacity();
  TcxTreeListNode* Last = F.Tree->Nodes()->Root()->GetLastChild();
  Nodes->FillRows(Last->GetPrevSibling());
  EXPECT_FALSE(Nodes->FillingUpward());
  EXPECT_LE(Nodes->FillBottom(), VI->NodesAreaRect().Bottom);
  EXPECT_EQ(Nodes->RowCount(), Capacity);
  Nodes->UpdatePositions();
  EXPECT_EQ(Nodes->Rows(Nodes->RowCount() - 1)->Node, Last);
  EXPECT_EQ(Nodes->FirstRowNode()->VisibleIndex(), Last->VisibleIndex() - Capacity + 1);
  EXPECT_EQ(Nodes->Rows(0)->RowTop, VI->NodesAreaRect().Top);
  for (Integer I = 1; I < Nodes->RowCount(); ++I)
    EXPECT_EQ(Nodes->Rows(I)->RowTop, Nodes->Rows(I - 1)->RowTop + Nodes->Rows(I - 1)->RowHeight);
}

// Every row's cells and cells groups are the pattern's, moved to the row;
// the tree column's cell starts after the row's indents.
TEST(TreeListRows, EveryRowCopiesThePatternsCellsAndGroups) {
  TTreeViewFixture F;
  F.View()->SetBands(true);
  F.Tree->LayoutChanged();
  TcxTreeListViewInfo* VI = F.Layout();
  const TcxTreeListNodeViewInfo* Pattern = VI->NodesViewInfo()->RowPattern();
  ASSERT_NE(Pattern, nullptr);
  ASSERT_EQ(Pattern->Cells.size(), 2u);
  for (TcxTreeListNode* Node : {F.A, F.A21, F.C}) {
    SCOPED_TRACE(TTreeViewFixture::Name(Node));
    TcxTreeListNodeViewInfo* Row = F.Row(Node);
    ASSERT_NE(Row, nullptr);
    const Integer Shift = Row->CellsTop - Pattern->CellsTop;
    const Integer Indents = Integer(Row->Indents.size()) * VI->IndentStep();
    for (size_t I = 0; I < Row->Cells.size(); ++I) {
      TRect Expected = Pattern->Cells[I]->DisplayRect();
      OffsetRect(Expected, 0, Shift);
      if (I == 0) Expected.Left += Indents;
      EXPECT_EQ(Row->Cells[I]->DisplayRect(), Expected) << I;
    }
    ASSERT_EQ(Row->CellsGroups.size(), Pattern->CellsGroups.size());
    const TRect Group = Row->CellsGroups[0]->DisplayRect();
    EXPECT_EQ(Group.Left, Pattern->CellsGroups[0]->DisplayRect().Left);
    EXPECT_EQ(Group.Right, Pattern->CellsGroups[0]->DisplayRect().Right);
    EXPECT_EQ(Group.Top, Row->CellsTop);
  }
}

// The focus moving between two rows gives both their focus look without a
// new layout.
TEST(TreeListRows, RefreshingTheRowsOfAFocusMoveRedoesTheirIndicators) {
  TTreeViewFixture F;
  F.View()->SetIndicator(true);
  F.Tree->SetFocusedNode(F.A);
  F.Tree->LayoutChanged();
  TcxTreeListNodeViewInfo* Row = F.Row(F.A);
  ASSERT_EQ(Row->Indicator->Kind, ikArrow);
  Row->Indicator->Kind = ikNone;
  F.Row(F.B)->Indicator->Kind = ikArrow;
  F.Layout()->NodesViewInfo()->RefreshRows(F.A, F.B);
  EXPECT_EQ(F.Row(F.A)->Indicator->Kind, ikArrow);
  EXPECT_EQ(F.Row(F.B)->Indicator->Kind, ikNone);
}

// Edges of headers: the kind of edge under the point, whether the header
// may be moved from there, and the header held down.
TEST(TreeListHitTest, SizingEdgesMovableHeadersAndTheHeaderHeldDown) {
  TTreeViewFixture F;
  TcxTreeListHitTest* Hit = F.Tree->HitTest();
  const TRect Name = F.Layout()->ColumnHeader(F.Column(0))->DisplayRect();
  F.Tree->OptionsCustomizing()->SetColumnVertSizing(true);
  struct TCase {
    TPoint P;
    bool Moving;  // ColumnMoving
    bool Horz;    // ColumnHorzSizing
    bool OnEdge;
    Integer Kind;
    bool CanMove;
  };
  const Integer MidY = (Name.Top + Name.Bottom) / 2;
  const TCase Cases[] = {
      {{Name.Right - 1, MidY}, true, true, true, 0, false},
      {{Name.Left + 20, Name.Bottom - 1}, true, true, true, 1, false},
      {{Name.Left + 20, MidY}, true, true, false, 0, true},
      {{Name.Left + 20, MidY}, false, true, false, 0, false},
      // In the corner the right edge decides: a width that may not be
      // sized leaves no edge, though the height may be.
      {{Name.Right - 1, Name.Bottom - 1}, true, true, true, 0, false},
      {{Name.Right - 1, Name.Bottom - 1}, true, false, false, 0, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.P.X << "," << Case.P.Y << " moving " << Case.Moving << " horz "
                                    << Case.Horz);
    F.Tree->OptionsCustomizing()->SetColumnMoving(Case.Moving);
    F.Tree->OptionsCustomizing()->SetColumnHorzSizing(Case.Horz);
    Hit->HitTestAtPoint(Case.P.X, Case.P.Y, 0);
    Integer Kind = -1;
    EXPECT_EQ(Hit->IsOnSizingEdge(Kind), Case.OnEdge);
    if (Case.OnEdge) {
      EXPECT_EQ(Kind, Case.Kind);
    }
    EXPECT_EQ(Hit->CanMoveHeader(), Case.CanMove);
  }
  EXPECT_EQ(Hit->DownHeader(), nullptr);
  TestMousePress(F.Tree->Handle(), TPoint{Name.Left + 20, MidY});
  ASSERT_NE(Hit->DownHeader(), nullptr);
  EXPECT_EQ(Hit->DownHeader()->Column, F.Column(0));
  TestMouseRelease(F.Tree->Handle(), TPoint{Name.Left + 20, MidY});
  EXPECT_EQ(Hit->DownHeader(), nullptr);
}

// The indicator is part of the content's width: scrolled to the end, the
// last column's right edge meets the client's right edge.
TEST(TreeListLayout, ScrolledToItsEndTheContentEndsAtTheClientsRight) {
  TTreeViewFixture F;
  F.View()->SetIndicator(true);
  F.Column(1)->SetWidth(400);
  TcxTreeListViewInfo* VI = F.Layout();
  const TRect Client = F.Tree->ContentBounds();
  ASSERT_GT(VI->ContentWidth(), Client.Width());
  Integer Position = 0;
  F.Tree->TreeListController()->ScrollContent(sbHorizontal, scBottom, Position);
  VI = F.Layout();
  EXPECT_EQ(VI->ColumnHeader(F.Column(1))->DisplayRect().Right, Client.Right);
  EXPECT_EQ(Position, VI->LeftPos());
  // Widened so that the content would end left of the client's right edge:
  // the view starts again at the left.
  ASSERT_GT(VI->LeftPos(), 60);
  F.Tree->SetWidth(F.Tree->Width() + 60);
  F.Tree->LayoutChanged();
  EXPECT_EQ(F.Layout()->LeftPos(), 0);
}

// Scrolled sideways, a row's preview and a group row's cell show only right
// of the indicator, like the cells: nothing of theirs is drawn over it.
TEST(TreeListLayout, APreviewAndAGroupCellStayRightOfTheIndicatorWhenScrolled) {
  TTreeViewFixture F;
  F.View()->SetIndicator(true);
  // The nodes area spans the bands; the rows area the client, indicator included.
  const TRect Client = F.Tree->ContentBounds();
  const TRect Band = F.Layout()->BandRects().front().second;
  ASSERT_LT(Band.Right, Client.Right);
  EXPECT_EQ(F.Layout()->NodesAreaRect().Left, Client.Left + F.View()->IndicatorWidth());
  EXPECT_EQ(F.Layout()->NodesAreaRect().Right, Band.Right);
  EXPECT_EQ(F.Layout()->RowsAreaRect().Left, Client.Left);
  EXPECT_EQ(F.Layout()->RowsAreaRect().Right, Client.Right);
  F.Column(1)->SetWidth(400);
  F.Tree->Preview()->SetColumn(F.Column(1));
  F.Tree->Preview()->SetVisible(true);
  F.Tree->TreeListViewInfo()->SetLeftPos(40);
  F.Tree->LayoutChanged();
  ASSERT_EQ(F.Layout()->LeftPos(), 40);
  EXPECT_EQ(F.Layout()->NodesAreaRect().Left, Client.Left + F.View()->IndicatorWidth() - 40);
  EXPECT_EQ(F.Layout()->NodesAreaRect().Right, Client.Right);
  const Integer IndicatorRight = Client.Left + F.View()->IndicatorWidth();
  TcxTreeListNodeViewInfo* Row = F.Row(F.B);
  ASSERT_TRUE(Row->PreviewShown);
  ASSERT_LT(Row->PreviewCell->DisplayRect().Left, IndicatorRight);
  EXPECT_EQ(Row->PreviewCell->ClipRect().Left, IndicatorRight);
  EXPECT_EQ(Row->Indicator->ClipRect().Right, IndicatorRight);
  F.Tree->Preview()->SetVisible(false);
  F.View()->SetPaintStyle(tlpsCategorized);
  F.Tree->LayoutChanged();
  Row = F.Row(F.A);
  ASSERT_TRUE(Row->GroupRow);
  ASSERT_TRUE(Row->GroupCell);
  ASSERT_LT(Row->GroupCell->DisplayRect().Left, IndicatorRight);
  EXPECT_EQ(Row->GroupCell->ClipRect().Left, IndicatorRight);
  // The hit test there answers the indicator, not the group cell under it.
  TcxTreeListHitTest* Hit = F.Tree->HitTest();
  Hit->HitTest(TPoint{IndicatorRight - 2, Row->RowTop + 2});
  EXPECT_TRUE(Hit->HitAtCode(tlhcIndicator));
  EXPECT_FALSE(Hit->HitAtCode(tlhcColumn));
}

// A row leaves a pixel above and below its tallest node image, as it does
// around its text; images lower than the text change nothing.
TEST(TreeListRowHeight, TallNodeImagesMakeTheRowsTallerWithRoomAroundThem) {
  TTreeViewFixture F;
  F.View()->SetGridLines(tlglBoth);
  const Integer Text = F.Layout()->RowLineHeight();
  std::unique_ptr<TImageList> Small = TImageList::CreateSize(8, 8);
  std::unique_ptr<TImageList> Tall = TImageList::CreateSize(16, Text + 10);
  std::unique_ptr<TImageList> Taller = TImageList::CreateSize(16, Text + 20);
  struct TCase {
    const char* What;
    TImageList* Images;
    TImageList* StateImages;
    Integer Height;
  };
  // The grid line's pixel comes on top.
  const TCase Cases[] = {
      {"no images", nullptr, nullptr, Text},
      {"images lower than the text", Small.get(), nullptr, Text},
      {"tall images", Tall.get(), nullptr, Text + 10 + 2 + 1},
      {"taller state images", Tall.get(), Taller.get(), Text + 20 + 2 + 1},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    F.Tree->SetImages(Case.Images);
    F.Tree->SetStateImages(Case.StateImages);
    EXPECT_EQ(F.Layout()->RowLineHeight(), Case.Height);
    EXPECT_EQ(F.Row(F.B)->RowHeight, Case.Height);
  }
  F.Tree->SetImages(nullptr);
  F.Tree->SetStateImages(nullptr);
}

// A row cut off at the bottom is laid out but not counted whole; Down from
// the last whole row scrolls by exactly one row, whatever the cut.
TEST(TreeListRows, DownFromTheLastWholeRowScrollsByOneRow) {
  for (const Integer Cut : {1, 5}) {
    SCOPED_TRACE(Cut);
    TTreeViewFixture F;
    F.Tree->BeginUpdate();
    for (Integer I = 0; I < 40; ++I) F.Make(nullptr, "n" + std::to_string(I));
    F.Tree->EndUpdate();
    const Integer Line = F.Layout()->RowLineHeight();
    const Integer Chrome = F.Tree->Height() - F.Layout()->NodesAreaRect().Height();
    F.Tree->SetBounds(10, 10, 320, Chrome + 8 * Line + Cut);
    TcxTreeListViewInfo* VI = F.Layout();
    ASSERT_EQ(VI->FullRowCount(), 8);
    ASSERT_EQ(VI->RowCount(), 9);
    F.Tree->SetFocus();
    F.Tree->SetFocusedNode(VI->Rows(7)->Node);
    TestKey(VK_DOWN, u"");
    Application->ProcessMessages();
    VI = F.Layout();
    EXPECT_EQ(F.Tree->TopVisibleIndex(), 1);
    EXPECT_EQ(VI->Rows(7)->Node, F.Tree->FocusedNode());
  }
}

// A row's indicator follows the state of its record and node, and a change of
// kind asks for the indicator to be drawn again.
TEST(TreeListRows, AChangeOfIndicatorKindRepaintsIt) {
  TTreeViewFixture F;
  F.View()->SetIndicator(true);
  F.Tree->OptionsSelection()->SetMultiSelect(true);
  F.Tree->SetFocusedNode(F.A);
  F.Tree->LayoutChanged();
  auto Check = [&](const char* AName, const std::function<void()>& AChange, TcxTreeListNode* ANode,
                   TcxIndicatorKind AKind) {
    SCOPED_TRACE(AName);
    F.Tree->Repaint();
    Application->ProcessMessages();
    TRect Pending{};
    ASSERT_FALSE(GetUpdateRect(F.Tree->Handle(), Pending));
    AChange();
    TcxTreeListNodeViewInfo* Row = F.Row(ANode);
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Row->Indicator->Kind, AKind);
    const TRect Cell = Row->Indicator->DisplayRect();
    ASSERT_TRUE(GetUpdateRect(F.Tree->Handle(), Pending));
    TRect Both{};
    EXPECT_TRUE(IntersectRect(Both, Pending, Cell) && Both == Cell);
  };
  Check("editing the focused record", [&] { F.Tree->DataController()->Edit(); }, F.A, ikEdit);
  Check("cancelling the edit", [&] { F.Tree->DataController()->CancelRecord(); }, F.A, ikArrow);
  Check("a second node selected", [&] { F.B->SetSelected(true); }, F.B, ikMultiDot);
}

// Where a header may be moved to: its kind's strip of the header area right of
// the indicator, ten pixels taller above and below.
TEST(TreeListLayout, AHeadersMovingAreaIsItsKindsStripRightOfTheIndicator) {
  TTreeViewFixture F;
  const TRect Client = F.Tree->ContentBounds();
  struct TCase {
    bool Bands;
    bool Indicator;
  };
  for (const TCase Case : {TCase{true, false}, TCase{true, true}, TCase{false, true}}) {
    SCOPED_TRACE(testing::Message() << "bands " << Case.Bands << " indicator " << Case.Indicator);
    F.View()->SetBands(Case.Bands);
    F.View()->SetIndicator(Case.Indicator);
    F.Tree->LayoutChanged();
    const Integer Left = Client.Left + (Case.Indicator ? F.View()->IndicatorWidth() : 0);
    const TcxTreeListColumnHeaderViewInfo* Column = F.Layout()->ColumnHeader(F.Column(1));
    const Integer ColumnsTop = Column->DisplayRect().Top;
    EXPECT_EQ(Column->MovingArea(), (TRect{Left, ColumnsTop - 10, Client.Right, F.Layout()->HeadersBottom() + 10}));
    if (Case.Bands) {
      ASSERT_FALSE(F.Layout()->BandHeaders().empty());
      const TcxTreeListHeaderViewInfo* Band = F.Layout()->BandHeaders().front().get();
      EXPECT_EQ(Band->DisplayRect().Bottom, ColumnsTop);
      EXPECT_EQ(Band->MovingArea(), (TRect{Left, Client.Top - 10, Client.Right, ColumnsTop + 10}));
    } else {
      EXPECT_EQ(ColumnsTop, Client.Top);
    }
  }
}
