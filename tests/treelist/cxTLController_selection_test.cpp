// The tree list's presses, releases and keys against its multi-selection
// and focus, driven by test input on a shown control: a press on a selected
// node keeps the selection (so dragging moves every selected node), a plain
// click leaves only the clicked node selected, the editor opens only on a
// release over the cell pressed, a page key with Ctrl+Shift selects the
// anchor's range alone, entering the control focuses a node, a group row has
// one cell (the group column), a double click on a header sorts once, and a
// header pressed when the mouse leaves is let go unclicked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/stdctrls.h"
#include "platform/gui/testinput.h"
#include "platform/gui/timers.h"
#include "platform/gui/windowing.h"
#include "tests/treelist/treelist_view_fixture.h"
#include "treelist/cxTLOptions.h"

namespace {

struct TSelectFixture : TTreeViewFixture {
  TSelectFixture() {
    // A press on a cell opens no editor: keys stay with the tree list.
    Tree->OptionsBehavior()->ImmediateEditor = false;
    Tree->SetMultiSelect(true);
    Tree->Controller()->FocusRecordAndItem(A->RecordIndex(), Column(0));
  }
  ~TSelectFixture() { CancelDrag(); }
  void Key(Word AKey, Cardinal AModifiers = 0) {
    TestKey(AKey, u"", AModifiers);
    Application->ProcessMessages();
  }
  void Click(const TPoint& P, Cardinal AModifiers = 0) {
    TestClick(Tree->Handle(), P, tbLeft, AModifiers);
    Application->ProcessMessages();
  }
  std::string Selected() const {
    std::string Result;
    for (TcxTreeListNode* N : Tree->SelectionList()) Result += (Result.empty() ? "" : ",") + Name(N);
    return Result;
  }
  std::string Focused() const { return Name(Tree->FocusedNode()); }
  // The tree as "name(children) ..." depth first.
  static std::string Shape(TcxTreeListNode* AParent) {
    std::string S;
    for (TcxTreeListNode* N = AParent->GetFirstChild(); N; N = N->GetNextSibling()) {
      S += (S.empty() ? "" : " ") + Name(N);
      if (N->GetFirstChild()) S += "(" + Shape(N) + ")";
    }
    return S;
  }
  TPoint HeaderCenter(Integer AColumn) const {
    const TRect R = Layout()->ColumnHeader(Column(AColumn))->DisplayRect();
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
};

}  // namespace

// Two selected nodes, the press on the one not focused: both go where it
// is dropped. Without a drag the release leaves the pressed node alone
// selected.
TEST(TreeListMultiSelect, APressOnASelectedNodeDragsTheWholeSelection) {
  TSelectFixture F;
  F.Click(F.CellCenter(F.A1, 0));
  F.Click(F.CellCenter(F.B, 0), tkCtrl);
  ASSERT_EQ(F.Selected(), "a1,b");
  F.Tree->SetDragMode(dmAutomatic);
  const TPoint From = F.CellCenter(F.A1, 0);
  const HWND Handle = F.Tree->Handle();
  // The move the drag detection sees is queued before the press.
  F.Tree->OnMouseDown = TMouseEvent(F.Form, [Handle, From](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    PostMessage(Handle, WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(TPoint{From.X + 20, From.Y + 20}));
  });
  TestMousePress(Handle, From);
  F.Tree->OnMouseDown = TMouseEvent();
  EXPECT_EQ(F.Selected(), "a1,b") << "the press keeps the selection";
  EXPECT_EQ(F.Focused(), "a1");
  const TPoint To = F.CellCenter(F.C, 0);
  TestMouseMove(Handle, To);
  ASSERT_NE(CurrentDragObject(), nullptr);
  TestMouseMove(Handle, To);
  TestMouseRelease(Handle, To);
  Application->ProcessMessages();
  EXPECT_EQ(TSelectFixture::Shape(F.Tree->Nodes()->Root()), "a(a2(a21)) c(a1 b)");

  // A press and release without a drag: only the node clicked stays selected.
  TSelectFixture G;
  G.Click(G.CellCenter(G.A1, 0));
  G.Click(G.CellCenter(G.C, 0), tkCtrl);
  ASSERT_EQ(G.Selected(), "a1,c");
  G.Click(G.CellCenter(G.A1, 1));
  EXPECT_EQ(G.Selected(), "a1");
  EXPECT_EQ(G.Focused(), "a1");
}

// Who moves the focus decides what stays selected: the program or a plain
// key leaves the focused node alone; Ctrl keeps the selection.
TEST(TreeListMultiSelect, AFocusMoveKeepsTheSelectionOnlyWithShiftCtrlOrTheButton) {
  struct TCase {
    const char* Name;
    std::function<void(TSelectFixture&)> Move;
    const char* Selected;
  };
  const TCase Cases[] = {
      {"by the program", [](TSelectFixture& F) { F.Tree->SetFocusedNode(F.C); }, "c"},
      {"by a plain key", [](TSelectFixture& F) { F.Key(VK_DOWN); }, "a21"},
      {"by Ctrl+Down", [](TSelectFixture& F) { F.Key(VK_DOWN, tkCtrl); }, "a1,a2"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TSelectFixture F;
    F.Click(F.CellCenter(F.A1, 0));
    F.Click(F.CellCenter(F.A2, 0), tkCtrl);
    ASSERT_EQ(F.Selected(), "a1,a2");
    Case.Move(F);
    EXPECT_EQ(F.Selected(), Case.Selected);
  }
}

// A page or end key with Ctrl+Shift selects from the anchor to the new
// focused node and nothing else; an arrow with Ctrl+Shift adds its range.
TEST(TreeListMultiSelect, CtrlShiftPageKeysSelectTheAnchorsRangeAlone) {
  struct TCase {
    Word Key;
    const char* Selected;
  };
  const TCase Cases[] = {
      {VK_NEXT, "a2,a21,b,c"},
      {VK_END, "a2,a21,b,c"},
      {VK_DOWN, "a,a2,a21"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Key);
    TSelectFixture F;
    F.Click(F.CellCenter(F.A, 0));
    F.Click(F.CellCenter(F.A2, 0), tkCtrl);
    ASSERT_EQ(F.Selected(), "a,a2");
    EXPECT_EQ(F.Tree->TreeListController()->SelectionAnchor(), F.A2) << "a Ctrl+click anchors the range";
    F.Key(Case.Key, tkCtrl | tkShift);
    EXPECT_EQ(F.Selected(), Case.Selected);
  }
}

// A Shift+click ranges from the anchor; with Ctrl+Shift the selection
// already made stays and the clicked node anchors the next range, with
// Shift alone the anchor stays where it was.
TEST(TreeListMultiSelect, CtrlShiftClickKeepsTheSelectionAndMovesTheAnchor) {
  struct TCase {
    const char* Name;
    bool CtrlFirst;
    const char* AfterRange;
    const char* AfterShiftClick;
  };
  const TCase Cases[] = {
      {"Ctrl+Shift", true, "a,b,a21", "a21,b,c"},
      {"Shift alone", false, "a,a1,a2,a21", "a,a1,a2,a21,b,c"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TSelectFixture F;
    F.Click(F.CellCenter(F.A, 0));
    if (Case.CtrlFirst) {
      F.Click(F.CellCenter(F.B, 0), tkCtrl);
      ASSERT_EQ(F.Selected(), "a,b");
      F.Click(F.CellCenter(F.A21, 0), tkCtrl | tkShift);
    } else {
      F.Click(F.CellCenter(F.A21, 0), tkShift);
    }
    EXPECT_EQ(F.Selected(), Case.AfterRange);
    F.Click(F.CellCenter(F.C, 0), tkShift);
    EXPECT_EQ(F.Selected(), Case.AfterShiftClick);
  }
}

// The editor opens on a click only when the press and the release are on
// the same cell: not after a press beside the cells (opening at once), nor
// after a press on the focused cell released on another (opening after the
// delay).
TEST(TreeListMouse, TheEditorOpensOnlyOnAReleaseOverTheCellPressed) {
  struct TCase {
    const char* Name;
    bool Immediate;
    bool PressOnIndent;
    Integer ReleaseColumn;
    bool Opens;
  };
  const TCase Cases[] = {
      {"pressed on the indent, released on a cell", true, true, 0, false},
      {"focused cell pressed, another released", false, false, 1, false},
      {"focused cell pressed and released", false, false, 0, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTestClock Clock;
    TSelectFixture F;
    F.Tree->SetMultiSelect(false);
    F.Tree->OptionsBehavior()->ImmediateEditor = Case.Immediate;
    F.Tree->Controller()->FocusRecordAndItem(F.A1->RecordIndex(), F.Column(0));
    const TRect Indent = F.Row(F.A1)->Indents.front()->DisplayRect();
    const TPoint Press = Case.PressOnIndent ? TPoint{Indent.Left + 2, (Indent.Top + Indent.Bottom) / 2}
                                            : F.CellCenter(F.A1, 0);
    TestMousePress(F.Tree->Handle(), Press);
    EXPECT_EQ(F.Tree->TreeListController()->PressNode(), Case.PressOnIndent ? nullptr : F.A1);
    TestMouseRelease(F.Tree->Handle(), F.CellCenter(F.A1, Case.ReleaseColumn));
    Application->ProcessMessages();
    Clock.Advance(2000);
    Application->ProcessMessages();
    EXPECT_EQ(F.Tree->Controller()->IsEditing(), Case.Opens);
  }
}

// Entering a control with records and no focused node focuses the first
// selected node, else record 0, in the first visible column.
TEST(TreeListFocus, EnteringTheControlFocusesANode) {
  struct TCase {
    const char* Name;
    bool SelectC;
    const char* Focused;
  };
  const TCase Cases[] = {{"nothing selected", false, "a"}, {"c selected", true, "c"}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TSelectFixture F;
    auto* Before = new TEdit(F.Form);
    Before->SetBounds(340, 10, 100, 24);
    Before->SetParent(F.Form);
    Before->SetTabOrder(0);
    F.Tree->SetTabOrder(1);
    Before->SetFocus();
    Application->ProcessMessages();
    F.Tree->SetFocusedNode(nullptr);
    if (Case.SelectC) F.C->SetSelected(true);
    ASSERT_EQ(F.Tree->FocusedNode(), nullptr);
    F.Key(VK_TAB);
    ASSERT_TRUE(F.Tree->Focused());
    EXPECT_EQ(F.Focused(), Case.Focused);
    EXPECT_EQ(F.Tree->Controller()->FocusedItem(), F.Column(0));
  }
}

// A group row (categorized look) has one cell, the categorized column's:
// the focus takes that column on the row, by key and by the navigator.
TEST(TreeListFocus, AGroupRowTakesTheCategorizedColumn) {
  TSelectFixture F;
  F.Tree->SetMultiSelect(false);
  F.View()->SetPaintStyle(tlpsCategorized);
  F.View()->SetCategorizedColumn(F.Column(1));
  F.Tree->Controller()->FocusRecordAndItem(F.A1->RecordIndex(), F.Column(0));
  F.Key(VK_UP);
  EXPECT_EQ(F.Focused(), "a");
  EXPECT_EQ(F.Tree->Controller()->FocusedItem(), F.Column(1));
  // One cell: Right has nowhere to go in the row.
  F.Key(VK_RIGHT);
  EXPECT_EQ(F.Focused(), "a");
  EXPECT_EQ(F.Tree->Controller()->FocusedItem(), F.Column(1));
  // Back on a normal row the cells are the visible columns again.
  F.Key(VK_DOWN);
  EXPECT_EQ(F.Focused(), "a1");
  F.Key(VK_LEFT);
  EXPECT_EQ(F.Tree->Controller()->FocusedItem(), F.Column(0));
}

// With one visible column Left and Right open and close the focused node,
// also with Shift or Ctrl held.
TEST(TreeListKeys, OneColumnLeftAndRightExpandWithAnyModifier) {
  for (Cardinal Modifiers : {0u, Cardinal(tkShift), Cardinal(tkCtrl)}) {
    SCOPED_TRACE(Modifiers);
    TSelectFixture F;
    F.Column(1)->SetVisible(false);
    F.Key(VK_LEFT, Modifiers);
    EXPECT_FALSE(F.A->Expanded());
    F.Key(VK_RIGHT, Modifiers);
    EXPECT_TRUE(F.A->Expanded());
  }
}

// The second press of a double click on a header does not sort again; a
// header pressed when the mouse leaves the control is let go unclicked.
TEST(TreeListMouse, ADoubleClickOnAHeaderSortsOnceAndLeavingReleasesIt) {
  TSelectFixture F;
  Integer Clicks = 0;
  F.Tree->OnColumnHeaderClick =
      TcxTreeListColumnChangedEvent(F.Form, [&](TcxCustomTreeListControl*, TcxTreeListColumn*) { ++Clicks; });
  TestDoubleClick(F.Tree->Handle(), F.HeaderCenter(0));
  Application->ProcessMessages();
  EXPECT_EQ(F.Column(0)->SortOrder(), soAscending);
  EXPECT_EQ(Clicks, 1);
  TestMouseMove(F.Tree->Handle(), F.HeaderCenter(1));
  TestMousePress(F.Tree->Handle(), F.HeaderCenter(1));
  EXPECT_TRUE(F.Layout()->ColumnHeader(F.Column(1))->Pressed);
  // The mouse leaves once the control no longer holds it.
  ReleaseCapture();
  TestMouseLeave(F.Tree->Handle());
  Application->ProcessMessages();
  EXPECT_FALSE(F.Layout()->ColumnHeader(F.Column(1))->Pressed);
  TestMouseRelease(F.Tree->Handle(), F.HeaderCenter(1));
  Application->ProcessMessages();
  EXPECT_EQ(F.Column(1)->SortOrder(), soNone);
  EXPECT_EQ(Clicks, 1);
  F.Tree->OnColumnHeaderClick = nullptr;
}

// A header click handler that frees the tree list: the click is told once
// and nothing touches the freed control afterwards.
TEST(TreeListMouse, AHeaderClickHandlerMayFreeTheTree) {
  TSelectFixture F;
  Integer Clicks = 0;
  F.Tree->OnColumnHeaderClick = TcxTreeListColumnChangedEvent(F.Form, [&](TcxCustomTreeListControl* ASender, TcxTreeListColumn*) {
    ++Clicks;
    ASender->Free();
  });
  const HWND Handle = F.Tree->Handle();
  TestClick(Handle, F.HeaderCenter(0));
  Application->ProcessMessages();
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(F.Form->ControlCount(), 0);
}

// A sorting handler run by the header click (before or after the sort) may
// free the tree too: the click is then told to no one and nothing of the
// freed tree is touched.
TEST(TreeListMouse, ASortingHandlerOfAHeaderClickMayFreeTheTree) {
  for (const bool Before : {true, false}) {
    SCOPED_TRACE(Before ? "OnSorting" : "OnAfterSorting");
    TSelectFixture F;
    Integer Sorted = 0, Clicks = 0;
    F.Tree->OnColumnHeaderClick = TcxTreeListColumnChangedEvent(F.Form, [&](TcxCustomTreeListControl*, TcxTreeListColumn*) { ++Clicks; });
    const TcxTreeListNotifyEvent FreeIt(F.Form, [&](TcxTreeListNodesOwner* ASender) {
      ++Sorted;
      ASender->Free();
    });
    (Before ? F.Tree->OnSorting : F.Tree->OnAfterSorting) = FreeIt;
    TestClick(F.Tree->Handle(), F.HeaderCenter(0));
    Application->ProcessMessages();
    EXPECT_EQ(Sorted, 1);
    EXPECT_EQ(Clicks, 0);
    EXPECT_EQ(F.Form->ControlCount(), 0);
  }
}

// The same for a mouse-up handler: the tree list's own release handling is
// skipped once the handler has freed it.
TEST(TreeListMouse, AMouseUpHandlerMayFreeTheTree) {
  TSelectFixture F;
  F.Tree->OnMouseUp = TMouseEvent(F.Form, [&](TObject* ASender, TMouseButton, TShiftState, Integer, Integer) {
    static_cast<TcxCustomTreeListControl*>(ASender)->Free();
  });
  TestClick(F.Tree->Handle(), F.HeaderCenter(0));
  Application->ProcessMessages();
  EXPECT_EQ(F.Form->ControlCount(), 0);
}

// After the rows scroll under a resting mouse, the node now under it is hot.
TEST(TreeListMouse, HotTrackingFollowsTheRowsAScrollMoves) {
  TSelectFixture F;
  F.Tree->BeginUpdate();
  for (Integer I = 0; I < 40; ++I) F.Make(nullptr, "n" + std::to_string(I));
  F.Tree->EndUpdate();
  F.Tree->OptionsBehavior()->SetHotTrack(true);
  const TPoint At = F.CellCenter(F.B, 1);
  TestMouseMove(F.Tree->Handle(), At);
  Application->ProcessMessages();
  ASSERT_EQ(F.Tree->HotTrackNode(), F.B);
  TestWheel(F.Tree->Handle(), At, -1);
  Application->ProcessMessages();
  ASSERT_GT(F.Tree->TopVisibleIndex(), 0);
  F.Tree->HitTest()->HitTestAtPoint(At.X, At.Y, 0);
  EXPECT_EQ(F.Tree->HotTrackNode(), F.Tree->HitTest()->NodeAtPoint());
  EXPECT_NE(F.Tree->HotTrackNode(), F.B);
}

// The control's focus move ignores a node under a collapsed parent; with
// AlwaysShowEditor the focused column stays and the editor follows.
TEST(TreeListFocus, FocusNodeIgnoresAHiddenNodeAndKeepsTheColumnForTheEditor) {
  TSelectFixture F;
  F.Tree->SetMultiSelect(false);
  F.A2->Collapse(false);
  F.Tree->FocusNode(F.A21);
  EXPECT_EQ(F.Focused(), "a");
  F.Tree->OptionsBehavior()->AlwaysShowEditor = true;
  F.Tree->Controller()->FocusRecordAndItem(F.A->RecordIndex(), F.Column(1));
  F.Tree->FocusNode(F.C);
  EXPECT_EQ(F.Focused(), "c");
  EXPECT_EQ(F.Tree->Controller()->FocusedItem(), F.Column(1));
  F.Tree->FocusNode(nullptr);
  EXPECT_EQ(F.Tree->FocusedNode(), nullptr);
}
