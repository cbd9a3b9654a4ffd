// What a node tells of its place on a shown tree list: a group row of the
// categorized style, the row the mouse hot-tracks, its cells' rectangle;
// and a band's best fit, which measures the rows on screen only.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/testinput.h"
#include "foundation/cxGraphics.h"
#include "tests/treelist/treelist_view_fixture.h"
#include "treelist/cxTLOptions.h"

namespace {

TEST(TreeListNodeQueries, AGroupNodeIsAParentOfTheCategorizedStyleUnlessTheHandlerSays) {
  struct {
    const char* Name;
    TcxTreeListPaintStyle Style;
    int Handler;  // -1 none, else the handler's answer
    bool A, B;    // "a" has children, "b" none
  } Cases[] = {
      {"standard", tlpsStandard, -1, false, false},
      {"standard, the handler says yes", tlpsStandard, 1, false, false},
      {"categorized", tlpsCategorized, -1, true, false},
      {"categorized, the handler says no", tlpsCategorized, 0, false, false},
      {"categorized, the handler says yes", tlpsCategorized, 1, true, true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTreeViewFixture F;
    F.View()->SetPaintStyle(Case.Style);
    const int Answer = Case.Handler;
    if (Answer >= 0)
      F.Tree->OnIsGroupNode = TcxTreeListIsGroupNodeEvent(
          &F, [Answer](TcxCustomTreeListControl*, TcxTreeListNode*, bool& AIsGroup) { AIsGroup = Answer == 1; });
    EXPECT_EQ(F.A->IsGroupNode(), Case.A);
    EXPECT_EQ(F.B->IsGroupNode(), Case.B);
  }
}

TEST(TreeListNodeQueries, TheHotTrackedNodeIsTheOneUnderTheMouse) {
  for (const bool HotTrack : {true, false}) {
    SCOPED_TRACE(HotTrack ? "hot tracking" : "no hot tracking");
    TTreeViewFixture F;
    F.Tree->OptionsBehavior()->SetHotTrack(HotTrack);
    TestMouseMove(F.Tree->Handle(), F.CellCenter(F.B, 0));
    Application->ProcessMessages();
    EXPECT_EQ(F.B->IsHotTrack(), HotTrack);
    EXPECT_FALSE(F.A->IsHotTrack());
    TestMouseMove(F.Tree->Handle(), F.CellCenter(F.A, 1));
    Application->ProcessMessages();
    EXPECT_EQ(F.A->IsHotTrack(), HotTrack);
    EXPECT_FALSE(F.B->IsHotTrack());
  }
}

TEST(TreeListNodeQueries, NodeCellsBoundsAreItsCellsOrItsRowOnScreen) {
  TTreeViewFixture F;
  F.View()->SetIndicator(true);
  F.Tree->LayoutChanged();
  for (TcxTreeListNode* Node : {F.A, F.A21, F.C}) {
    SCOPED_TRACE(TTreeViewFixture::Name(Node));
    TcxTreeListNodeViewInfo* Row = F.Row(Node);
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Node->NodeCellsBounds(true), Row->CellsArea);
    EXPECT_EQ(Node->NodeCellsBounds(false), Row->RowRect);
    // The row also holds the indicator and the indents left of the cells.
    EXPECT_LT(Node->NodeCellsBounds(false).Left, Node->NodeCellsBounds(true).Left);
    EXPECT_EQ(Node->NodeCellsBounds(false).Top, Row->RowRect.Top);
  }
  // A node without a row on screen has no rectangle.
  F.A2->Collapse(false);
  EXPECT_TRUE(IsRectEmpty(F.A21->NodeCellsBounds(true)));
  EXPECT_TRUE(IsRectEmpty(F.A21->NodeCellsBounds(false)));
}

// A band's best fit measures the rows the view shows: a wide cell out of
// sight below widens nothing until it is scrolled into view.
TEST(TreeListBandBestFit, OnlyTheRowsOnScreenAreMeasured) {
  TTreeViewFixture F;
  F.Tree->BeginUpdate();
  TcxTreeListNode* Last = nullptr;
  for (Integer I = 0; I < 40; ++I) Last = F.Make(nullptr, "n" + std::to_string(I));
  const String Wide = u"a very long text that no column of this tree shows whole";
  Last->SetValues(TTreeViewFixture::NameItem, Variant(Wide));
  F.Tree->EndUpdate();
  F.Tree->LayoutChanged();
  ASSERT_EQ(F.Row(Last), nullptr) << "the wide cell is out of sight";
  TcxTreeListBand* Band = F.Tree->Bands()->Items(0);
  const Integer WideNeed = TextWidthInFont(F.Tree->Font(), Wide);

  Band->ApplyBestFit();
  EXPECT_LT(F.Column(0)->Width(), WideNeed);
  const Integer Fitted = F.Column(0)->Width();
  EXPECT_GE(Fitted, TextWidthInFont(F.Tree->Font(), u"note a21") / 2);

  F.Tree->SetTopVisibleIndex(F.Tree->Nodes()->ShownNodeCount() - 1);
  F.Tree->LayoutChanged();
  ASSERT_NE(F.Row(Last), nullptr);
  Band->ApplyBestFit();
  EXPECT_GT(F.Column(0)->Width(), WideNeed);
}

}  // namespace
