// The control controller on a shown tree list driven by test input: the
// scroll bars and header drags asked of it, the navigator's row step, the
// focus steps at the end of a mouse operation, and a focus change while the
// control loads.
#include "treelist/cxControlController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gui/testinput.h"
#include "tests/treelist/treelist_view_fixture.h"
#include "treelist/cxTLController.h"

namespace {

struct TControllerFixture : TTreeViewFixture {
  TControllerFixture() {
    Tree->Controller()->FocusRecordAndItem(A->RecordIndex(), Column(0));
    Application->ProcessMessages();
  }
  TRect HeaderRect(Integer AColumn) const { return Layout()->ColumnHeader(Column(AColumn))->DisplayRect(); }
  void Key(Word AKey, const String& AText = u"", Cardinal AModifiers = 0) {
    TestKey(AKey, AText, AModifiers);
    Application->ProcessMessages();
  }
  // Drags column 0's header by 30 pixels to the right and lets go.
  void DragHeader() {
    const TRect R = HeaderRect(0);
    const TPoint P{R.Left + 20, (R.Top + R.Bottom) / 2};
    TestMousePress(Tree->Handle(), P);
    TestMouseMove(Tree->Handle(), TPoint{P.X + 15, P.Y});
    TestMouseMove(Tree->Handle(), TPoint{P.X + 30, P.Y});
    EXPECT_EQ(Tree->DragAndDropState(), ddsInProcess) << "the tree list controller starts it";
    TestMouseRelease(Tree->Handle(), TPoint{P.X + 30, P.Y});
    Application->ProcessMessages();
  }
};

}  // namespace




// A move by row (Down in a cell) takes the row the navigator's MoveRow
// gives: the next or previous shown node; none before the first.
TEST(ControlController, TheNavigatorsMoveRowGivesTheRowOfAMoveByRow) {
  TControllerFixture F;
  ASSERT_TRUE(F.Tree->OptionsSelection()->CellSelect());
  F.Key(VK_DOWN);
  EXPECT_EQ(F.Tree->FocusedNode(), F.A1);
  F.Key(VK_DOWN);
  EXPECT_EQ(F.Tree->FocusedNode(), F.A2);
  F.Key(VK_UP);
  F.Key(VK_UP);
  EXPECT_EQ(F.Tree->FocusedNode(), F.A);
  F.Key(VK_UP);
  EXPECT_EQ(F.Tree->FocusedNode(), F.A);
  EXPECT_EQ(F.Tree->Controller()->FocusedItem(), F.Column(0));
}

// The tree list's scroll bars and its header drags are its controller's:
// a wide column shows the horizontal bar, and a header drag moves it.
TEST(ControlController, TheTreeListsBarsAndHeaderDragsComeFromItsController) {
  TControllerFixture F;
  EXPECT_FALSE(F.Tree->IsHScrollBarVisible());
  F.Column(1)->SetWidth(400);
  Application->ProcessMessages();
  EXPECT_TRUE(F.Tree->IsHScrollBarVisible());
  F.DragHeader();
  EXPECT_EQ(F.Tree->DragAndDropState(), ddsNone);
}

// With AlwaysShowEditor an editor that a header drag closed opens again
// once the mouse operation ends.
TEST(ControlController, TheEndOfAMouseOperationRunsTheFocusSteps) {
  TControllerFixture F;
  F.Tree->OptionsBehavior()->AlwaysShowEditor = true;
  F.Tree->Controller()->RefreshEditor();
  ASSERT_TRUE(F.Tree->Controller()->IsEditing());
  F.DragHeader();
  EXPECT_TRUE(F.Tree->Controller()->IsEditing());
  EXPECT_EQ(F.Tree->Controller()->FocusedItem(), F.Column(0));
}

// While the control loads a change of the focused item leaves a running
// search alone; afterwards it stops it.
TEST(ControlController, AFocusedItemChangeWhileLoadingKeepsTheSearch) {
  TControllerFixture F;
  F.Tree->OptionsBehavior()->SetIncSearch(true);
  F.Key('B', u"b");
  ASSERT_TRUE(F.Tree->Controller()->IsIncSearching());
  static_cast<TComponent*>(F.Tree)->SetLoading(true);  // read from a form
  F.Tree->Controller()->ChangeFocusedItem(F.Column(1));
  EXPECT_TRUE(F.Tree->Controller()->IsIncSearching());
  static_cast<TComponent*>(F.Tree)->SetLoading(false);
  F.Tree->Controller()->ChangeFocusedItem(F.Column(0));
  EXPECT_FALSE(F.Tree->Controller()->IsIncSearching());
}
