// The tree list control's node and column half: inserting, moving and
// deleting with the focus kept in place, the delete-selection rule, column
// places, widths, fitting and sorting through the columns.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/cxDataStorage.h"
#include "editors/cxTextEdit.h"
#include "platform/gui/imagelist.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/sysutils.h"
#include "treelist/cxTLBands.h"
#include "treelist/cxTLControl.h"

namespace {

struct TTree {
  TcxCustomTreeListControl List;
  TcxTreeListColumn* Name;
  TTree() {
    Name = List.CreateColumn();
    Name->Caption()->SetText(u"Name");
  }
  TcxTreeListNode* Make(TcxTreeListNode* AParent, const std::string& AName) {
    TcxTreeListNode* N = List.AddNode(nullptr, AParent, tlamAddChild);
    N->SetValues(0, Variant(UTF8ToString(AName)));
    return N;
  }
  static std::string NameOf(const TcxTreeListNode* N) {
    return N ? StringToUTF8(VarToStr(N->Values(0))) : std::string("none");
  }
  // Depth first: names, "*" after the focused one, "+" for a collapsed parent.
  std::string Shape(const TcxTreeListNode* P = nullptr) {
    if (!P) P = List.Nodes()->Root();
    std::string Result;
    for (TcxTreeListNode* C = P->GetFirstChild(); C; C = C->GetNextSibling()) {
      if (!Result.empty()) Result += ",";
      Result += NameOf(C) + (C == List.FocusedNode() ? "*" : "");
      if (C->Count() > 0) Result += std::string(C->Expanded() ? "" : "+") + "(" + Shape(C) + ")";
    }
    return Result;
  }
};

// a(b,c), d, e with every parent expanded.
struct TFiveNodes : TTree {
  TcxTreeListNode *A, *B, *C, *D, *E;
  TFiveNodes() {
    A = Make(nullptr, "a");
    B = Make(A, "b");
    C = Make(A, "c");
    D = Make(nullptr, "d");
    E = Make(nullptr, "e");
    A->Expand(false);
  }
};

TEST(TreeListControl, TheEditingControlsDataControllerHoldsTheNodes) {
  TFiveNodes T;
  TcxEditingControl& Editing = T.List;
  ASSERT_EQ(Editing.ItemCount(), 1);
  EXPECT_EQ(Editing.Items(0), T.Name);
  EXPECT_EQ(T.Name->EditingControl()->GetControlDataController(), T.List.DataController());
  EXPECT_EQ(Editing.DataController()->GetRecordCount(), 5);
  EXPECT_EQ(Editing.DataController()->GetValue(T.D->RecordIndex(), 0), Variant(String(u"d")));
  // The editing controller's focus is the focused node, both ways.
  Editing.Controller()->ChangeFocusedRecord(T.C->RecordIndex());
  EXPECT_EQ(T.List.FocusedNode(), T.C);
  T.List.SetFocusedNode(T.E);
  EXPECT_EQ(Editing.Controller()->GetFocusedRecordIndex(), T.E->RecordIndex());
  // A removed node's record leaves that data controller; the rest keep their values.
  T.B->Delete();
  EXPECT_EQ(Editing.DataController()->GetRecordCount(), 4);
  EXPECT_EQ(T.C->Texts(0), u"c");
  EXPECT_EQ(T.List.Width(), TcxCustomTreeListControl::DefaultWidth);
  EXPECT_EQ(T.List.Height(), TcxCustomTreeListControl::DefaultHeight);
}

TEST(TreeListControl, DeletingNodesFocusesTheNodeAtTheFocusedPosition) {
  struct TCase {
    const char* Focus;
    std::vector<const char*> Delete;
    std::string Expected;
  };
  const TCase Cases[] = {
      {"b", {"b"}, "a(c*),d,e"},           // the next row moves up into the place
      {"e", {"e"}, "a(b,c),d*"},           // the last row: the new last one
      {"a", {"a"}, "d*,e"},                // a parent with its children
      {"c", {"b", "a"}, "d,e*"},           // child before its parent in the list: freed once
      {"c", {"a", "b"}, "d,e*"},           // parent listed after child: child leaves the list
      {"b", {"d"}, "a(b*,c),e"},           // focus untouched elsewhere
      {"a", {"a", "d", "e"}, ""},          // everything
  };
  for (const TCase& Case : Cases) {
    TFiveNodes T;
    auto ByName = [&](const std::string& N) {
      for (TcxTreeListNode* X : {T.A, T.B, T.C, T.D, T.E})
        if (TTree::NameOf(X) == N) return X;
      return static_cast<TcxTreeListNode*>(nullptr);
    };
    T.List.SetFocusedNode(ByName(Case.Focus));
    std::vector<TcxTreeListNode*> List;
    for (const char* N : Case.Delete) List.push_back(ByName(N));
    T.List.DeleteNodes(List);
    EXPECT_EQ(T.Shape(), Case.Expected) << Case.Focus;
    EXPECT_EQ(T.List.DataController()->GetRecordCount(), T.List.AbsoluteNodeCount());
  }
}

// Whoever frees the focused node, and inside an update too, the node that
// then stands at its visible position takes the focus (not the one whose
// record follows in the data).
TEST(TreeListControl, AFreedFocusedNodeLeavesTheFocusToTheNodeAtItsPosition) {
  struct TCase {
    const char* Name;
    std::function<void(TcxCustomTreeListControl&, TcxTreeListNode*)> Free;
  };
  const TCase Cases[] = {
      {"the node's Delete", [](TcxCustomTreeListControl&, TcxTreeListNode* N) { N->Delete(); }},
      {"inside an update",
       [](TcxCustomTreeListControl& L, TcxTreeListNode* N) {
         L.BeginUpdate();
         N->Delete();
         L.EndUpdate();
       }},
      {"DeleteNodes", [](TcxCustomTreeListControl& L, TcxTreeListNode* N) { L.DeleteNodes({N}); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTree T;
    // Shown a, b, c with the records 1, 2, 0.
    TcxTreeListNode* C = T.Make(nullptr, "c");
    T.Make(nullptr, "a");
    TcxTreeListNode* B = T.Make(nullptr, "b");
    C->MoveTo(B, tlamAdd);
    ASSERT_EQ(T.Shape(), "a,b,c");
    T.List.SetFocusedNode(B);
    Case.Free(T.List, B);
    EXPECT_EQ(T.Shape(), "a,c*");
  }
}

TEST(TreeListControl, DeleteSelectionTakesTheSelectionOrElseTheFocusedNode) {
  {  // single selection: the focused node
    TFiveNodes T;
    T.List.SetFocusedNode(T.D);
    T.List.DeleteSelection();
    EXPECT_EQ(T.Shape(), "a(b,c),e*");
  }
  {  // selected nodes only; the focused, unselected node stays
    TFiveNodes T;
    T.List.SetMultiSelect(true);
    T.List.SetFocusedNode(T.E);
    // The program's focus move left e alone selected.
    ASSERT_TRUE(T.E->Selected());
    T.E->SetSelected(false);
    T.List.SelectNode(T.B);
    T.List.SelectNode(T.D);
    T.List.DeleteSelection();
    EXPECT_EQ(T.Shape(), "a(c),e*");
  }
  {  // multi-selection with nothing selected: the focused node
    TFiveNodes T;
    T.List.SetMultiSelect(true);
    T.List.SetFocusedNode(T.C);
    T.List.DeleteSelection();
    EXPECT_EQ(T.Shape(), "a(b),d*,e");  // the row that moved up into its place
  }
  {  // nothing focused, nothing selected
    TFiveNodes T;
    T.List.DeleteSelection();
    EXPECT_EQ(T.List.AbsoluteNodeCount(), 5);
  }
}

// DeleteSelection hands its list to DeleteNodes inside an update of its own,
// so that the whole deletion is laid out once; the focus still moves to the
// row that takes the deleted one's place.
class TDeleteNotingList : public TcxCustomTreeListControl {
  KORVANE_CLASS(TDeleteNotingList, TcxCustomTreeListControl)
  using TcxCustomTreeListControl::TcxCustomTreeListControl;
  void DeleteNodes(std::vector<TcxTreeListNode*> AList) override {
    LocksSeen.push_back(LockCount());
    TcxCustomTreeListControl::DeleteNodes(std::move(AList));
  }
  std::vector<Integer> LocksSeen;
};

TEST(TreeListControl, DeleteSelectionDeletesInsideAnUpdate) {
  TDeleteNotingList List(nullptr);
  List.CreateColumn();
  TcxTreeListNode* A = List.AddNode(nullptr, nullptr, tlamAddChild);
  List.AddNode(nullptr, nullptr, tlamAddChild);
  List.AddNode(nullptr, nullptr, tlamAddChild);
  List.SetFocusedNode(A);
  List.DeleteSelection();
  EXPECT_EQ(List.LocksSeen, std::vector<Integer>{1});
  EXPECT_EQ(List.LockCount(), 0);
  EXPECT_EQ(List.AbsoluteNodeCount(), 2);
  EXPECT_EQ(List.FocusedNode(), List.GetFirstNode());
}

TEST(TreeListControl, SelectNodeNeedsMultiSelection) {
  TFiveNodes T;
  EXPECT_THROW(T.List.SelectNode(T.A), EcxTreeList);
  EXPECT_TRUE(T.List.SelectionList().empty());
}

TEST(TreeListControl, SelectionsWholeAndInOneGo) {
  TFiveNodes T;
  T.List.SetFocusedNode(T.D);
  EXPECT_EQ(T.List.SelectionCount(), 1);  // single selection: the focused node
  EXPECT_EQ(T.List.Selections(0), T.D);
  EXPECT_EQ(T.List.Selections(1), nullptr);
  T.List.SetMultiSelect(true);
  Integer Changes = 0;
  T.List.OnSelectionChanged = TcxTreeListNotifyEvent(&T, [&](TcxTreeListNodesOwner*) { ++Changes; });
  T.List.OnCanSelectNode =
      TcxTreeListNodeAllowEvent(&T, [&](TcxTreeListNodesOwner*, TcxTreeListNode* N, bool& Allow) { Allow = N != T.E; });
  T.A->Collapse(false);
  T.List.SelectAll();  // collapsed children too, not the refused one, no event
  std::string Names;
  for (Integer I = 0; I < T.List.SelectionCount(); ++I) Names += TTree::NameOf(T.List.Selections(I));
  EXPECT_EQ(Names, "abcd");
  EXPECT_EQ(Changes, 0);
  T.List.SelectNodes({T.C, T.E, T.A});
  EXPECT_EQ(T.List.SelectionList(), std::vector<TcxTreeListNode*>({T.C, T.A}));
  EXPECT_EQ(Changes, 1);
  T.List.SetMultiSelect(false);
  EXPECT_THROW(T.List.SelectNodes({T.A}), EcxTreeList);
  T.List.SetMultiSelect(true);
  T.List.SelectNode(T.B);  // the lock was given back after the failure
  EXPECT_EQ(Changes, 2);
}

TEST(TreeListControl, GetSelectionsAnswersBySelectionMode) {
  TFiveNodes T;
  struct TCase {
    const char* Name;
    bool MultiSelect;
    TcxTreeListNode* TFiveNodes::*Focused;
    std::vector<TcxTreeListNode* TFiveNodes::*> Selected, Expected;
  };
  const TCase Cases[] = {
      {"single, focused", false, &TFiveNodes::D, {}, {&TFiveNodes::D}},
      // The program's focus move selects the focused node first.
      {"multi, in the order selected",
       true,
       &TFiveNodes::A,
       {&TFiveNodes::E, &TFiveNodes::B},
       {&TFiveNodes::A, &TFiveNodes::E, &TFiveNodes::B}},
      {"multi, nothing selected", true, &TFiveNodes::A, {}, {}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    T.List.SetMultiSelect(Case.MultiSelect);
    T.List.SetFocusedNode(T.*Case.Focused);
    for (auto Node : Case.Selected) T.List.SelectNode(T.*Node);
    std::vector<TcxTreeListNode*> Expected;
    for (auto Node : Case.Expected) Expected.push_back(T.*Node);
    std::vector<TcxTreeListNode*> List{T.C};  // whatever the list held goes
    T.List.GetSelections(List);
    EXPECT_EQ(List, Expected);
    T.List.UnselectAllNodes();
  }
}

TEST(TreeListControl, UnselectingEmptiesTheSelectionWithOneChange) {
  TFiveNodes T;
  T.List.SetMultiSelect(true);
  Integer Changes = 0;
  T.List.OnSelectionChanged = TcxTreeListNotifyEvent(&T, [&](TcxTreeListNodesOwner*) { ++Changes; });
  T.List.UnselectAllNodes();  // nothing selected: no change
  EXPECT_EQ(Changes, 0);
  T.List.SelectNodes({T.A, T.C, T.E});
  T.List.UnselectNode(T.C);
  T.List.UnselectNode(nullptr);
  T.List.UnselectNode(T.D);  // not selected: no change
  EXPECT_EQ(T.List.SelectionList(), std::vector<TcxTreeListNode*>({T.A, T.E}));
  EXPECT_EQ(Changes, 2);
  T.List.UnselectAllNodes();
  EXPECT_TRUE(T.List.SelectionList().empty());
  EXPECT_FALSE(T.A->Selected());
  EXPECT_EQ(Changes, 3);
}

TEST(TreeListControl, SetSelectionTakesTheListWithOneChange) {
  TFiveNodes T;
  TFiveNodes Other;
  Integer Changes = 0;
  T.List.OnSelectionChanged = TcxTreeListNotifyEvent(&T, [&](TcxTreeListNodesOwner*) { ++Changes; });
  // The program may set the list without multi-selection too.
  T.List.SetSelection({T.C, T.A});
  EXPECT_EQ(T.List.SelectionList(), std::vector<TcxTreeListNode*>({T.C, T.A}));
  EXPECT_EQ(Changes, 1);
  T.List.SetSelection({});
  EXPECT_EQ(Changes, 2);
  Changes = 0;
  T.List.SetMultiSelect(true);
  T.List.SelectNode(T.B);
  // Repeats, none and another tree's nodes stay out; the order is the list's.
  T.List.SetSelection({T.E, nullptr, T.A, T.E, Other.A});
  EXPECT_EQ(T.List.SelectionList(), std::vector<TcxTreeListNode*>({T.E, T.A}));
  EXPECT_TRUE(T.A->Selected());
  EXPECT_FALSE(T.B->Selected());
  EXPECT_EQ(Changes, 2);
  T.List.SetSelection({T.E, T.A});  // the same selection: no change
  EXPECT_EQ(Changes, 2);
  T.List.SetSelection({});
  EXPECT_TRUE(T.List.SelectionList().empty());
  EXPECT_EQ(Changes, 3);
}

TEST(TreeListControl, SetNodeFocusedTakesTheFocusAwayOnlyFromTheFocusedNode) {
  TFiveNodes T;
  T.List.SetNodeFocused(T.D, true);
  EXPECT_EQ(T.List.FocusedNode(), T.D);
  T.List.SetNodeFocused(T.E, false);
  EXPECT_EQ(T.List.FocusedNode(), T.D);
  T.List.SetNodeFocused(nullptr, false);
  EXPECT_EQ(T.List.FocusedNode(), T.D);
  T.List.SetNodeFocused(T.E, true);
  EXPECT_EQ(T.List.FocusedNode(), T.E);
  T.List.SetNodeFocused(T.E, false);
  EXPECT_EQ(T.List.FocusedNode(), nullptr);
}

std::string SelectedNames(const TcxCustomTreeListControl& AList) {
  std::string Result;
  for (TcxTreeListNode* N : AList.SelectionList()) Result += TTree::NameOf(N);
  return Result;
}

TEST(TreeListControl, SelectNodeByShiftSelectsAsTheMouseOrKeySays) {
  struct TCase {
    const char* Name;
    TShiftState Shift;
    const char* Selected;
  };
  // e and then b Ctrl+clicked (b the anchor, focused), then d reached with:
  const TCase Cases[] = {
      {"Shift: the range from the anchor alone", ssShift, "bcd"},
      {"Shift+Ctrl: the range added to the selection", ssShift | ssCtrl, "ebcd"},
      {"Ctrl+click: the node toggled", ssCtrl | ssLeft, "ebd"},
      {"Ctrl without a button: nothing toggled", ssCtrl, "eb"},
      {"neither: the focused node alone", 0, "b"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TFiveNodes T;
    T.List.SetMultiSelect(true);
    T.List.SetFocusedNode(T.B);
    T.List.UnselectAllNodes();
    T.List.SelectNodeByShift(T.E, ssCtrl | ssLeft);
    T.List.SelectNodeByShift(T.B, ssCtrl | ssLeft);
    ASSERT_EQ(SelectedNames(T.List), "eb");
    T.List.SelectNodeByShift(T.D, Case.Shift);
    EXPECT_EQ(SelectedNames(T.List), Case.Selected);
  }
  TFiveNodes T;
  T.List.SetMultiSelect(true);
  T.List.SetFocusedNode(T.B);
  T.List.UnselectAllNodes();
  T.List.SelectNodeByShift(T.B, ssCtrl | ssLeft);
  T.List.SelectNodeByShift(T.B, ssCtrl | ssLeft);  // b toggled off: the anchor stays b
  T.List.SelectNodeByShift(T.D, ssCtrl);           // d is not selected: not the anchor
  T.List.SelectNodeByShift(T.E, ssShift);
  EXPECT_EQ(SelectedNames(T.List), "bcde");
  // Collapsing a moves the focus from b to a (the program's move: a alone
  // stays selected); a node under a collapsed parent is left as it is.
  T.A->Collapse(false);
  EXPECT_EQ(SelectedNames(T.List), "a");
  T.List.SelectNodeByShift(T.C, ssCtrl | ssLeft);
  EXPECT_FALSE(T.C->Selected());
  T.List.SelectNodeByShift(T.C, ssShift);
  EXPECT_EQ(SelectedNames(T.List), "a");
  // Without multi-selection nothing is selected.
  T.List.SetMultiSelect(false);
  T.List.SelectNodeByShift(T.E, ssCtrl | ssLeft);
  EXPECT_FALSE(T.E->Selected());
}

TEST(TreeListControl, MultiSelectionFirstNodeAndImagesWidthAsTheSettingsSay) {
  TFiveNodes T;
  EXPECT_EQ(T.List.GetFirstNode(), T.A);
  EXPECT_FALSE(T.List.IsMultiSelect());
  T.List.OptionsSelection()->SetMultiSelect(true);
  EXPECT_TRUE(T.List.IsMultiSelect());
  // One indent width for each image list the control has.
  std::unique_ptr<TImageList> Images = TImageList::CreateSize(30, 30);
  std::unique_ptr<TImageList> StateImages = TImageList::CreateSize(12, 12);
  EXPECT_EQ(T.List.GetImagesWidth(), 0);
  T.List.SetStateImages(StateImages.get());
  const Integer Indent = T.List.BandSettings().IndentWidth;
  EXPECT_EQ(T.List.GetImagesWidth(), Indent);
  T.List.SetImages(Images.get());  // wider pictures widen the indent
  EXPECT_EQ(T.List.BandSettings().IndentWidth, 33);
  EXPECT_EQ(T.List.GetImagesWidth(), 2 * 33);
  T.List.SetStateImages(nullptr);
  T.List.SetImages(nullptr);
  T.List.Clear();
  EXPECT_EQ(T.List.GetFirstNode(), nullptr);
}

// An image list in use tells each tree using it of its changes (the indent
// follows the images' width); one no longer used tells nothing, and one that
// goes leaves no link behind.
TEST(TreeListControl, AChangedImageListLaysEachTreeUsingItOut) {
  struct TCountingTree : TcxCustomTreeListControl {
    void LayoutChanged() override {
      ++Layouts;
      TcxCustomTreeListControl::LayoutChanged();
    }
    Integer Layouts = 0;
  };
  TCountingTree First, Second;
  std::unique_ptr<TImageList> Images = TImageList::CreateSize(16, 16);
  First.SetImages(Images.get());
  Second.SetStateImages(Images.get());
  const Integer Before[] = {First.Layouts, Second.Layouts};
  Images->SetWidth(40);
  EXPECT_GT(First.Layouts, Before[0]);
  EXPECT_GT(Second.Layouts, Before[1]);
  EXPECT_EQ(First.BandSettings().IndentWidth, 43);
  First.SetImages(nullptr);
  const Integer Unused = First.Layouts;
  Images->SetWidth(20);
  EXPECT_EQ(First.Layouts, Unused);
  Images.reset();
  EXPECT_EQ(Second.StateImages(), nullptr);
}

TEST(TreeListControl, StructureIsOutdatedOnlyWhenTheRecordsMovedOn) {
  // A control whose records may change behind its nodes.
  struct TOutOfStepTree : TcxCustomTreeListControl {
    bool InStep = true;
    bool IsDataInStep() const override { return InStep; }
  };
  TOutOfStepTree List;
  List.CreateColumn();
  TcxTreeListNode* Parent = List.AddNode(nullptr, nullptr, tlamAddChild);
  List.AddNode(nullptr, Parent, tlamAddChild);
  EXPECT_FALSE(List.IsStructureOutdated());
  List.InStep = false;
  // Refreshing finds the same records: the nodes still match, the node expands.
  EXPECT_FALSE(List.IsStructureOutdated());
  Parent->Expand(false);
  EXPECT_TRUE(Parent->Expanded());
  List.SetLoading(true);
  EXPECT_FALSE(List.IsStructureOutdated());
  List.SetLoading(false);
}

TEST(TreeListControl, InsertNodeAddsAndFocusesTheNewNode) {
  TFiveNodes T;
  EXPECT_FALSE(T.List.InsertNode(false));  // nothing focused: nothing made
  EXPECT_EQ(T.List.AbsoluteNodeCount(), 5);
  // Nothing focused: a new last top-level node, focused, and the answer is
  // still false (no focused node had a node made beside it).
  EXPECT_FALSE(T.List.InsertNode(true));
  ASSERT_NE(T.List.FocusedNode(), nullptr);
  T.List.FocusedNode()->SetValues(0, Variant(String(u"f")));
  EXPECT_EQ(T.Shape(), "a(b,c),d,e,f*");
  T.List.SetFocusedNode(T.D);
  EXPECT_TRUE(T.List.InsertNode(false));  // a child of the collapsed focused node, shown
  T.List.FocusedNode()->SetValues(0, Variant(String(u"g")));
  EXPECT_EQ(T.Shape(), "a(b,c),d(g*),e,f");
  T.List.SetFocusedNode(T.D);
  EXPECT_TRUE(T.List.InsertNode(true));  // top level: before the focused node
  T.List.FocusedNode()->SetValues(0, Variant(String(u"h")));
  EXPECT_EQ(T.Shape(), "a(b,c),h*,d(g),e,f");
  T.List.SetFocusedNode(T.C);
  EXPECT_TRUE(T.List.InsertNode(true));  // below: before the focused node's parent
  T.List.FocusedNode()->SetValues(0, Variant(String(u"i")));
  EXPECT_EQ(T.Shape(), "i*,a(b,c),h,d(g),e,f");
}

TEST(TreeListControl, MoveNodesKeepsTheFocusAndDropsTheTargetsAncestors) {
  {
    TFiveNodes T;
    T.List.SetFocusedNode(T.D);
    T.List.MoveNodes(T.B, tlamAddChild, false, {T.A, T.D, T.E});  // a is b's parent: dropped
    // d went under the collapsed b: the focus went to b, its nearest shown ancestor.
    T.B->Expand(false);
    EXPECT_EQ(T.Shape(), "a(b*(d,e),c)");
  }
  {
    TFiveNodes T;
    T.List.MoveNodes(T.A, tlamAddChildFirst, false, {T.D, T.E});  // first children, order kept
    EXPECT_EQ(T.Shape(), "a(d,e,b,c)");
  }
  {
    TFiveNodes T;
    T.List.MoveNodes(T.D, tlamInsert, false, {T.D, T.E});  // the target itself: dropped
    EXPECT_EQ(T.Shape(), "a(b,c),e,d");
  }
  {
    TFiveNodes T;
    T.List.MoveNodes(T.C, tlamAddChild, false, {T.A});  // only an ancestor: nothing
    EXPECT_EQ(T.Shape(), "a(b,c),d,e");
  }
  {
    TFiveNodes T;
    T.List.SetFocusedNode(T.E);
    T.List.MoveNodes(T.D, tlamAddChild, true, {T.A});  // a copy, subtree included
    T.D->Expand(true);
    EXPECT_EQ(T.Shape(), "a(b,c),d(a(b,c)),e*");
    EXPECT_EQ(T.List.AbsoluteNodeCount(), 8);
  }
}

TEST(TreeListControl, FindNodeWalksFromTheStartAndLoadsChildrenOnDemand) {
  TFiveNodes T;
  T.D->SetHasChildren(true);  // its child comes when it first expands
  T.List.OnExpanding = TcxTreeListNodeAllowEvent(&T, [&](TcxTreeListNodesOwner*, TcxTreeListNode* N, bool&) {
    if (N == T.D && N->Count() == 0) T.Make(N, "d1");
  });
  T.A->Collapse(false);
  auto Named = [](const char* AName) {
    return [AName](TcxTreeListNode* N) { return TTree::NameOf(N) == AName; };
  };
  struct TCase {
    const char* Name;
    TcxTreeListNode* Start;
    bool Forward;
    bool ExpandedOnly;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"c", nullptr, true, false, "c"},  // inside a collapsed parent
      {"c", nullptr, true, true, "none"},  // only shown nodes
      {"a", T.D, true, false, "none"},   // not behind the start
      {"a", T.D, false, false, "a"},     // backward
      {"d", T.D, true, true, "d"},       // the start itself
      {"d1", nullptr, true, true, "none"},
      {"d1", nullptr, true, false, "d1"},  // loaded on the way, collapsed again
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(TTree::NameOf(T.List.FindNode(Named(Case.Name), Case.Start, Case.Forward, Case.ExpandedOnly)),
              Case.Expected)
        << Case.Name;
  EXPECT_EQ(T.Shape(), "a+(b,c),d+(d1),e");
}

TEST(TreeListColumn, WidthsKeepToTheMinimum) {
  TTree T;
  TcxTreeListColumn* C = T.Name;
  EXPECT_EQ(C->Width(), 100);
  EXPECT_EQ(C->MinWidth(), 20);
  C->SetWidth(5);
  EXPECT_EQ(C->Width(), 20);
  C->SetMinWidth(150);  // above the width: widens the column
  EXPECT_EQ(C->Width(), 150);
  C->SetMinWidth(-3);
  EXPECT_EQ(C->MinWidth(), 0);
  EXPECT_EQ(C->Width(), 150);
  C->RestoreDefaults();
  EXPECT_EQ(C->Width(), 100);
  EXPECT_EQ(C->MinWidth(), 20);
}

TEST(TreeListColumn, PositionsInsertIntoRowsAndStayConsecutive) {
  TTree T;
  TcxTreeListColumn* B = T.List.CreateColumn();
  TcxTreeListColumn* C = T.List.CreateColumn();
  B->Caption()->SetText(u"B");
  C->Caption()->SetText(u"C");
  auto Layout = [&] {
    std::string Result;
    for (TcxTreeListColumn* X : T.List.VisibleColumns())
      Result += StringToUTF8(X->Caption()->Text()) + ":" + std::to_string(X->Position().RowIndex) + "." +
                std::to_string(X->Position().ColIndex) + " ";
    return Result;
  };
  T.List.SetColumnPosition(B, 0, false, 0);
  T.List.SetColumnPosition(C, 1, false, 0);
  EXPECT_EQ(Layout(), "B:0.0 C:0.1 Name:0.2 ");
  T.List.SetColumnPosition(T.Name, 0, true, 0);  // a new first row
  EXPECT_EQ(Layout(), "Name:0.0 B:1.0 C:1.1 ");
  T.List.SetColumnPosition(C, 7, false, 0);  // past the end of the row: appended
  EXPECT_EQ(Layout(), "Name:0.0 C:0.1 B:1.0 ");
  T.List.SetColumnPosition(B, -2, false, -1);  // negatives: the first place of the first row
  EXPECT_EQ(Layout(), "B:0.0 Name:0.1 C:0.2 ");
  C->SetVisible(false);
  EXPECT_EQ(Layout(), "B:0.0 Name:0.1 ");
}

TEST(TreeListColumn, AutoWidthFitsEachRowIntoTheWidth) {
  TTree T;
  TcxTreeListColumn* B = T.List.CreateColumn();
  TcxTreeListColumn* C = T.List.CreateColumn();
  T.List.SetColumnPosition(B, 1, false, 0);
  T.List.SetColumnPosition(C, 2, false, 0);
  T.Name->SetWidth(100);
  B->SetWidth(100);
  C->SetWidth(200);
  EXPECT_EQ(T.List.ApplyAutoWidth(200), 200);
  EXPECT_EQ(std::vector<Integer>({T.Name->DisplayWidth(), B->DisplayWidth(), C->DisplayWidth()}),
            std::vector<Integer>({50, 50, 100}));
  EXPECT_EQ(C->Width(), 200);  // the own width is kept for the next fit
  C->Options()->SetSizing(false);         // fixed: keeps its width, the others share the rest
  T.List.ApplyAutoWidth(400);
  EXPECT_EQ(std::vector<Integer>({T.Name->DisplayWidth(), B->DisplayWidth(), C->DisplayWidth()}),
            std::vector<Integer>({100, 100, 200}));
  C->Options()->SetSizing(true);
  T.List.ApplyAutoWidth(10);  // below the minimums: each gets its minimum
  EXPECT_EQ(std::vector<Integer>({T.Name->DisplayWidth(), B->DisplayWidth(), C->DisplayWidth()}),
            std::vector<Integer>({20, 20, 20}));
}

TEST(TreeListColumn, SortOrderSortsTheNodesUnlessSortingIsOff) {
  TTree T;
  T.Name->SetPropertiesClass(TcxTextEditProperties::StaticClass());
  for (const char* N : {"c", "a", "b"}) T.Make(nullptr, N);
  T.Name->SetSortOrder(soAscending);
  EXPECT_EQ(T.Shape(), "a,b,c");
  T.Name->SetSortOrder(soDescending);
  EXPECT_EQ(T.Shape(), "c,b,a");
  T.Make(nullptr, "d");
  T.List.Resort();
  EXPECT_EQ(T.Shape(), "d,c,b,a");
  T.Name->SetSortOrder(soNone);
  EXPECT_EQ(T.Name->SortOrder(), soNone);
  T.Name->Options()->Sorting = false;
  T.Name->SetSortOrder(soAscending);
  EXPECT_EQ(T.Name->SortOrder(), soNone);
  EXPECT_EQ(T.Shape(), "d,c,b,a");
}

namespace {
struct TTaggedPosition : TcxTreeListColumnPosition {};
struct TTaggedFooter : TcxTreeListColumnSummaryFooter {
  using TcxTreeListColumnSummaryFooter::TcxTreeListColumnSummaryFooter;
};
class TOwnPartsColumn : public TcxTreeListColumn {
public:
  using TcxTreeListColumn::TcxTreeListColumn;

protected:
  std::unique_ptr<TcxTreeListColumnPosition> CreatePosition() override { return std::make_unique<TTaggedPosition>(); }
  std::unique_ptr<TcxTreeListColumnSummaryFooter> CreateSummaryFooter() override {
    return std::make_unique<TTaggedFooter>(this);
  }
};
class TOwnPartsTree : public TcxCustomTreeListControl {
protected:
  std::unique_ptr<TcxTreeListColumn> NewColumn() override { return std::make_unique<TOwnPartsColumn>(this); }
};
}  // namespace

// A column class makes its own position and summary footer classes, and
// they serve as the column's own.
TEST(TreeListColumn, ADescendantMakesItsOwnPositionAndFooter) {
  TOwnPartsTree Tree;
  TcxTreeListColumn* A = Tree.CreateColumn();
  TcxTreeListColumn* B = Tree.CreateColumn();
  EXPECT_NE(dynamic_cast<const TTaggedPosition*>(&A->Position()), nullptr);
  EXPECT_NE(dynamic_cast<TTaggedFooter*>(A->SummaryFooter()), nullptr);
  EXPECT_NE(dynamic_cast<const TTaggedPosition*>(&B->Position()), nullptr);
  B->SetLineCount(3);
  EXPECT_EQ(B->Position().LineCount, 3);
  A->SummaryFooter()->SetKind(skCount);
  EXPECT_EQ(A->SummaryFooter()->Kind(), skCount);
}

// A column takes part in fitting its band row with its width and minimum;
// without Options.Sizing it keeps its width (fixed).
TEST(TreeListColumn, AutoWidthItemCarriesWidthMinimumAndSizing) {
  TTree T;
  T.Name->SetMinWidth(30);
  T.Name->SetWidth(120);
  for (bool Sizing : {true, false}) {
    T.Name->Options()->SetSizing(Sizing);
    const TcxTreeListAutoWidthItem Item = T.Name->GetAutoWidthItem();
    EXPECT_EQ(Item.Width, 120);
    EXPECT_EQ(Item.MinWidth, 30);
    EXPECT_EQ(Item.Fixed, !Sizing);
  }
}

TEST(TreeListColumn, FreeingAColumnKeepsTheOtherColumnsSortOrders) {
  TTree T;
  TcxTreeListColumn* Key = T.List.CreateColumn();
  Key->DataBinding()->SetValueTypeClass(TcxIntegerValueType::StaticClass());
  for (TcxTreeListColumn* C : {T.Name, Key}) C->SetPropertiesClass(TcxTextEditProperties::StaticClass());
  Integer K = 3;
  for (const char* N : {"a", "b", "c"}) T.Make(nullptr, N)->SetValues(1, Variant(K--));
  T.Name->SetSortOrder(soDescending);
  Key->SetSortOrder(soAscending);
  EXPECT_EQ(T.Shape(), "c,b,a");
  delete T.Name;  // Key becomes item 0 and stays the one sort column
  EXPECT_EQ(T.List.ColumnCount(), 1);
  EXPECT_EQ(Key->ItemIndex(), 0);
  EXPECT_EQ(Key->SortOrder(), soAscending);
  T.List.Nodes()->Root()->GetFirstChild()->SetValues(0, Variant(Integer(9)));
  T.List.Resort();
  std::vector<Integer> Keys;
  for (TcxTreeListNode* N = T.List.Nodes()->Root()->GetFirstChild(); N; N = N->GetNextSibling())
    Keys.push_back(N->Values(0).AsInteger());
  EXPECT_EQ(Keys, std::vector<Integer>({2, 3, 9}));
}

TEST(TreeListColumn, DisplayTextPassesThroughTheHandler) {
  TTree T;
  TcxTreeListNode* N = T.Make(nullptr, "河流");
  EXPECT_EQ(T.Name->GetDisplayText(N), String(u"河流"));
  T.Name->OnGetDisplayText = TcxTreeListOnGetDisplayTextEvent(
      &T, [](TcxTreeListColumn*, TcxTreeListNode*, String& Value) { Value = u"[" + Value + u"]"; });
  EXPECT_EQ(T.Name->GetDisplayText(N), String(u"[河流]"));
}

namespace {

// A column of a descendant class stores one more property after the
// column's own.
class TNotedColumn : public TcxTreeListColumn {
  KORVANE_CLASS(TNotedColumn, TcxTreeListColumn)
  using TcxTreeListColumn::TcxTreeListColumn;
  void GetStoredPropertyNames(std::vector<String>& ANames) const override {
    TcxTreeListColumn::GetStoredPropertyNames(ANames);
    ANames.emplace_back(u"Note");
  }
};

}  // namespace

TEST(TreeListColumn, StoredPropertyNamesAreAddedToAList) {
  TcxCustomTreeListControl L;
  TcxTreeListColumn* Plain = L.CreateColumn();
  TNotedColumn Noted(nullptr);
  const std::vector<String> Own{u"Visible",   u"Index",   u"LineCount", u"ColIndex",  u"RowIndex",    u"BandIndex",
                                u"Caption",   u"SortOrder", u"SortIndex", u"RealMinWidth", u"RealWidth"};
  std::vector<String> Names{u"Kept"};
  Plain->GetStoredPropertyNames(Names);
  std::vector<String> Expected{u"Kept"};
  Expected.insert(Expected.end(), Own.begin(), Own.end());
  EXPECT_EQ(Names, Expected);
  Names.clear();
  static_cast<TcxTreeListColumn&>(Noted).GetStoredPropertyNames(Names);
  Expected = Own;
  Expected.emplace_back(u"Note");
  EXPECT_EQ(Names, Expected);
}

TEST(TreeListColumn, StoredPropertiesRoundTripByName) {
  TTree T;
  TcxTreeListColumn* C = T.Name;
  C->SetStoredPropertyValue(u"realwidth", Variant(Integer(140)));
  C->SetStoredPropertyValue(u"RowIndex", Variant(Integer(-4)));
  C->SetStoredPropertyValue(u"Caption", Variant(String(u"名称")));
  C->SetStoredPropertyValue(u"SortOrder", Variant(Integer(9)));  // not an order: ignored
  EXPECT_EQ(C->GetStoredPropertyValue(u"RealWidth").AsInteger(), 140);
  EXPECT_EQ(C->GetStoredPropertyValue(u"ROWINDEX").AsInteger(), 0);
  EXPECT_EQ(VarToStr(C->GetStoredPropertyValue(u"Caption")), String(u"名称"));
  EXPECT_EQ(C->GetStoredPropertyValue(u"SortOrder").AsInteger(), Integer(soNone));
  EXPECT_TRUE(VarIsNull(C->GetStoredPropertyValue(u"SortIndex")));
  EXPECT_TRUE(VarIsNull(C->GetStoredPropertyValue(u"NoSuchName")));
  // Stored under its name, or its class name and item index without one.
  EXPECT_EQ(C->GetStoredName(), u"TcxTreeListColumn" + IntToStr(C->ItemIndex()));
  C->SetName(u"colName");
  EXPECT_EQ(C->GetStoredName(), u"colName");
}

// The control is stored under its name with its columns and bands as the
// stored children; a stored column it lacks is made only for the class of
// its own columns.
TEST(TreeListControl, StoredLayoutNamesChildrenAndMissingColumns) {
  TTree T;
  T.List.SetName(u"tlMeta");
  EXPECT_EQ(T.List.GetStoredName(), u"tlMeta");
  TcxTreeListColumn* Second = T.List.CreateColumn();
  std::vector<TPersistent*> Children;
  T.List.GetStoredChildren(Children);
  ASSERT_EQ(T.List.Bands()->Count(), 1);
  EXPECT_EQ(Children, (std::vector<TPersistent*>{T.Name, Second, T.List.Bands()}));
  // The bands collection, stored as "Bands", holds the bands; a stored
  // child "TcxTreeListBand" makes a band, any other name none.
  TcxTreeListBands* Bands = T.List.Bands();
  EXPECT_EQ(Bands->GetStoredName(), u"Bands");
  Children.clear();
  Bands->GetStoredChildren(Children);
  EXPECT_EQ(Children, (std::vector<TPersistent*>{Bands->Items(0)}));
  TcxTreeListBand* Band = Bands->CreateStoredChild(u"TcxTreeListBand");
  ASSERT_NE(Band, nullptr);
  EXPECT_EQ(Bands->Count(), 2);
  EXPECT_EQ(Bands->Items(1), Band);
  EXPECT_EQ(Bands->CreateStoredChild(u"Band1"), nullptr);
  EXPECT_EQ(Bands->Count(), 2);

  TcxTreeListColumn* Made = T.List.CreateStoredColumn(u"colNote", u"TcxTreeListColumn");
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->GetStoredName(), u"colNote");
  EXPECT_EQ(T.List.ColumnCount(), 3);
  EXPECT_EQ(T.List.GetColumn(2), Made);
  EXPECT_EQ(T.List.LockCount(), 0);
  // Another class, or a name no component may carry: no column is left.
  EXPECT_EQ(T.List.CreateStoredColumn(u"colOther", u"TcxOtherColumn"), nullptr);
  EXPECT_THROW(T.List.CreateStoredColumn(u"not a name", u"TcxTreeListColumn"), EComponentError);
  EXPECT_EQ(T.List.ColumnCount(), 3);
  EXPECT_EQ(T.List.ItemCount(), 3);
  EXPECT_EQ(T.List.LockCount(), 0);
}

}  // namespace
