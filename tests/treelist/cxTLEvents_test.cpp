// The tree list's events and delayed change notice (on the test clock), the
// keys it handles itself (through the real key path), the navigator link,
// listeners, and copying rows to the clipboard as text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/cxTextEdit.h"
#include "platform/gui/application.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/gui/timers.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "tests/platform/gui/guitestutil.h"
#include "treelist/cxTLBands.h"
#include "treelist/cxTLControl.h"
#include "treelist_view_fixture.h"

namespace {

// a(b, c), d, e with a expanded; columns "Name" and "Note".
struct TTree {
  // The control the tree is built in: the one passed to the constructor, or else the one held by
  // Own.
  TcxCustomTreeListControl* List;
  // Set only when no control was passed in, so a borrowed control (a form's child or a descendant
  // on the stack) is never freed by TTree.
  std::unique_ptr<TcxCustomTreeListControl> Own;
  TcxTreeListColumn *Name, *Note;
  TcxTreeListNode *A, *B, *C, *D, *E;
  explicit TTree(TcxCustomTreeListControl* AList = nullptr) : List(AList) {
    if (!List) {
      Own = std::make_unique<TcxCustomTreeListControl>();
      List = Own.get();
    }
    // Name must be created first: Make and NameOf read and write column index 0, and the tests use
    // index 1 for Note.
    Name = List->CreateColumn();
    Name->Caption()->SetText(u"Name");
    Note = List->CreateColumn();
    Note->Caption()->SetText(u"Note");
    // A, D and E are roots in that order and B and C are A's children, so the depth-first walk of
    // Shape reads a,b,c,d,e.
    A = Make(nullptr, "a");
    B = Make(A, "b");
    C = Make(A, "c");
    D = Make(nullptr, "d");
    E = Make(nullptr, "e");
    A->Expand(false);
  }
  // AParent nullptr adds at root level. tlamAddChild appends after the parent's existing children,
  // and the name goes into column 0.
  TcxTreeListNode* Make(TcxTreeListNode* AParent, const std::string& AName) {
    TcxTreeListNode* N = List->AddNode(nullptr, AParent, tlamAddChild);
    N->SetValues(0, Variant(UTF8ToString(AName)));
    return N;
  }
  // A null node reads "none", so a focus change that starts from no node is logged as "none>d".
  static std::string NameOf(const TcxTreeListNode* N) {
    return N ? StringToUTF8(VarToStr(N->Values(0))) : std::string("none");
  }
  // Depth first: names, "*" after the focused one.
  std::string Shape() const {
    // Walks from the root's first child through GetNext. With d focused, the result is
    // "a,b,c,d*,e".
    std::string Result;
    for (TcxTreeListNode* N = List->Nodes()->Root()->GetFirstChild(); N; N = N->GetNext())
      Result += (Result.empty() ? "" : ",") + NameOf(N) + (N == List->FocusedNode() ? "*" : "");
    return Result;
  }
};

// ---- Change notice ----

TEST(TreeListEvents, ChangeDelayGathersABurstIntoOneNoticeAtTheNextTick) {
  EnsureGuiRuntime();
  TTestClock Clock;
  TTree T;
  Integer Changes = 0;
  T.List->OnChange = TcxTreeListNotifyEvent(&T, [&](TcxTreeListNodesOwner*) { ++Changes; });
  T.List->OptionsBehavior()->SetChangeDelay(250);
  // Collapse, expand, focus and sort each mark a change, but with a 250 delay they give no notice
  // at once and only one notice when the tick comes.
  T.A->Collapse(false);
  T.A->Expand(false);
  T.List->SetFocusedNode(T.D);
  T.Name->SetSortOrder(soDescending);  // a sort that moves nodes: not at once while delayed
  EXPECT_EQ(Changes, 0);
  Clock.Advance(249);
  EXPECT_EQ(Changes, 0);
  // The 249 and 1 steps add up to exactly the 250 delay. That is when the single gathered notice
  // fires.
  Clock.Advance(1);
  EXPECT_EQ(Changes, 1);
  Clock.Advance(1000);  // nothing happened since
  EXPECT_EQ(Changes, 1);
  // A new change after the tick starts a fresh wait. The next 250 gives the second notice.
  T.List->SetFocusedNode(T.E);
  Clock.Advance(250);
  EXPECT_EQ(Changes, 2);
}

TEST(TreeListEvents, WithoutDelayASortTellsAtOnceAndOnlyAfterSomethingHappened) {
  TTree T;
  Integer Changes = 0;
  T.List->OnChange = TcxTreeListNotifyEvent(&T, [&](TcxTreeListNodesOwner*) { ++Changes; });
  // Text cells can be sorted.
  T.Name->SetPropertiesClass(TcxTextEditProperties::StaticClass());
  // No delay is set, so the sort notifies at once. The roots go e,d,a and a's children go c,b,
  // both reversed.
  T.Name->SetSortOrder(soDescending);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(T.Shape(), "e,d,a,c,b");
  // The after-sorting and layout events that followed are told by the next
  // notice; a notice without anything having happened since stays silent.
  T.List->DoChange(false);
  // The first DoChange reports what the sort left marked. The second finds nothing new and stays
  // silent.
  EXPECT_EQ(Changes, 2);
  T.List->DoChange(false);
  EXPECT_EQ(Changes, 2);
  // NoteChange sets the mark by hand, so the next DoChange reports again.
  T.List->NoteChange();
  T.List->DoChange(false);
  EXPECT_EQ(Changes, 3);
}

// Opening an editor, typing into it and accepting it each give a delayed
// OnChange at the next tick.
TEST(TreeListEvents, EditingNoticesGiveADelayedChange) {
  TTestClock Clock;
  TTreeViewFixture F;
  F.Tree->Controller()->FocusRecordAndItem(F.A->RecordIndex(), F.Column(0));
  Integer Changes = 0;
  F.Tree->OnChange = TcxTreeListNotifyEvent(&F, [&](TcxTreeListNodesOwner*) { ++Changes; });
  F.Tree->OptionsBehavior()->SetChangeDelay(100);
  // Flushes the notice left by focusing, so the steps below start from a quiet tree.
  Clock.Advance(100);  // what focusing did
  struct TStep {
    const char* Name;
    std::function<void()> Act;
  };
  // Each step is checked on its own. The count is reset, the action plus the message pump must
  // leave it at 0, and only the 100 tick may raise it to exactly 1.
  const TStep Steps[] = {
      {"opening", [] { TestKey(VK_F2); }},
      {"typing", [] { TestKey('X', u"x"); }},
      {"accepting", [] { TestKey(VK_RETURN); }},
  };
  for (const TStep& Step : Steps) {
    SCOPED_TRACE(Step.Name);
    Changes = 0;
    Step.Act();
    Application->ProcessMessages();
    EXPECT_EQ(Changes, 0);
    Clock.Advance(100);
    EXPECT_EQ(Changes, 1);
  }
  // Enter, the last step, closed the editor.
  EXPECT_FALSE(F.Tree->Controller()->IsEditing());
}

TEST(TreeListEvents, RaisersMarkTheChangeAndPassTheirParameters) {
  TTree T;
  std::vector<std::string> Log;
  T.List->OnFocusedNodeChanged = TcxTreeListFocusedChangedEvent(
      &T, [&](TcxCustomTreeListControl*, TcxTreeListNode* P, TcxTreeListNode* N) {
        Log.push_back("focus " + TTree::NameOf(P) + ">" + TTree::NameOf(N));
      });
  T.List->OnNodeChanged = TcxTreeListNodeDataChangedEvent(
      &T, [&](TcxCustomTreeListControl*, TcxTreeListNode* N, TcxTreeListColumn* C) {
        Log.push_back("node " + TTree::NameOf(N) + " " + (C ? StringToUTF8(C->Caption()->Text()) : std::string("all")));
      });
  T.List->OnSelectionChanged = TcxTreeListNotifyEvent(&T, [&](TcxTreeListNodesOwner*) { Log.push_back("selection"); });
  T.List->DoChange(false);  // clears the mark
  T.List->SetFocusedNode(T.D);
  T.List->SetFocusedNode(T.B);
  T.C->SetValues(1, Variant(String(u"x")));
  // In single selection each focus change comes before its selection notice. SetValues on column 1
  // names the column by its caption, Note.
  EXPECT_EQ(Log, (std::vector<std::string>{"focus none>d", "selection", "focus d>b", "selection", "node c Note"}));
  EXPECT_TRUE(T.List->ChangeHappened());
  // With multi-selection the program's focus change leaves the focused node alone selected.
  Log.clear();
  T.List->SetMultiSelect(true);
  T.List->SetFocusedNode(T.E);
  // With multi-selection the order flips: the selection notice comes before the focus change.
  EXPECT_EQ(Log, (std::vector<std::string>{"selection", "focus b>e"}));
}

TEST(TreeListEvents, MoveToSeesTheFilteredListAndMayTakeOverOrCopy) {
  struct TCase {
    const char* Name;
    bool Done;
    bool Copy;
    std::string Expected;
  };
  // The target d is also in the moved list. Moving e before d gives a,b,c,e,d. Done leaves the
  // order alone, and a copy keeps e and adds a second e.
  const TCase Cases[] = {
      {"left alone: moved", false, false, "a,b,c,e,d"},
      {"done by the handler: nothing", true, false, "a,b,c,d,e"},
      {"turned into a copy", false, true, "a,b,c,d,e,e"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTree T;
    std::vector<std::string> Seen;
    T.List->OnMoveTo = TcxTreeListMoveToEvent(
        &T, [&](TcxCustomTreeListControl*, TcxTreeListNode* Target, TcxTreeListNodeAttachMode,
                const std::vector<TcxTreeListNode*>& Nodes, bool& IsCopy, bool& Done) {
          Seen.push_back(TTree::NameOf(Target));
          for (TcxTreeListNode* N : Nodes) Seen.push_back(TTree::NameOf(N));
          IsCopy = Case.Copy;
          Done = Case.Done;
        });
    // The handler sees the target d and then only e, because d was dropped from its own list.
    T.List->MoveNodes(T.D, tlamInsert, false, {T.D, T.E});  // the target itself is dropped first
    EXPECT_EQ(Seen, (std::vector<std::string>{"d", "e"}));
    EXPECT_EQ(T.Shape(), Case.Expected);
  }
}

TEST(TreeListEvents, ImageIndexesAndGroupNodes) {
  TTree T;
  // A selected index of -1 falls back to the image index (4) while UseImageIndexForSelected is on.
  // Turning it off gives -1, and a null node gives -1 too.
  T.A->SetStoredImageIndex(tlitImageIndex, 4);
  T.A->SetStoredImageIndex(tlitSelectedIndex, -1);
  EXPECT_EQ(T.List->GetNodeImageIndex(T.A, tlitSelectedIndex), 4);  // the image index stands in
  T.List->OptionsView()->SetUseImageIndexForSelected(false);
  EXPECT_EQ(T.List->GetNodeImageIndex(T.A, tlitSelectedIndex), -1);
  EXPECT_EQ(T.List->GetNodeImageIndex(nullptr, tlitImageIndex), -1);
  T.List->OnGetNodeImageIndex = TcxTreeListGetNodeImageIndexEvent(
      &T, [](TcxCustomTreeListControl*, TcxTreeListNode*, TcxTreeListImageIndexType, Integer& I) { I += 10; });
  // The handler adds 10 to the 4 already found, giving 14.
  EXPECT_EQ(T.List->GetNodeImageIndex(T.A, tlitImageIndex), 14);

  EXPECT_FALSE(T.List->IsGroupNode(T.A));  // standard paint style: never
  T.List->OptionsView()->SetPaintStyle(tlpsCategorized);
  // In the categorized style a counts as a group node and b does not. A handler that sets IsGroup
  // then decides alone.
  EXPECT_TRUE(T.List->IsGroupNode(T.A));
  EXPECT_FALSE(T.List->IsGroupNode(T.B));
  T.List->OnIsGroupNode = TcxTreeListIsGroupNodeEvent(
      &T, [&](TcxCustomTreeListControl*, TcxTreeListNode* N, bool& IsGroup) { IsGroup = N == T.B; });
  EXPECT_FALSE(T.List->IsGroupNode(T.A));
  EXPECT_TRUE(T.List->IsGroupNode(T.B));
}

// A descendant that reroutes the control's raisers and hooks: every event
// and every step on the way must go through them.
class TRoutedTreeList : public TcxCustomTreeListControl {
  KORVANE_CLASS(TRoutedTreeList, TcxCustomTreeListControl)
  std::vector<std::string> Log;
  static std::string NameOf(const TcxTreeListNode* N) { return TTree::NameOf(N); }
  // Each override appends to Log in call order, so a test can compare exact sequences. Expanding
  // is refused for d only, and collapsing is refused for every node.
  bool DoExpanding(TcxTreeListNode* N) override { Log.push_back("expanding " + NameOf(N)); return NameOf(N) != "d"; }
  bool DoCollapsing(TcxTreeListNode* N) override { Log.push_back("collapsing " + NameOf(N)); return false; }
  void DoExpanded(TcxTreeListNode* N) override { Log.push_back("expanded " + NameOf(N)); }
  void DoDeletion(TcxTreeListNode* N) override { Log.push_back("deletion " + NameOf(N)); }
  void NodeRemoving(TcxTreeListNode* N) override { Log.push_back("removing " + NameOf(N)); }
  // Logs the call and then calls the base, so the record is still queued and later freed.
  void QueueFreedRecord(Integer R) override {
    Log.push_back("queued " + std::to_string(R));
    TcxCustomTreeListControl::QueueFreedRecord(R);
  }
  void DeleteFreedRecords(const std::vector<Integer>& Records) override {
    Log.push_back("freed " + std::to_string(Records.size()));
    TcxCustomTreeListControl::DeleteFreedRecords(Records);
  }
  // b can never be selected, which keeps SelectAll from taking it.
  bool DoCanSelectNode(TcxTreeListNode* N) override { return NameOf(N) != "b"; }
  void DoSelectionChanged() override { Log.push_back("selection"); }
  void DoSorting() override { Log.push_back("sorting"); }
  void DoAfterSorting() override { Log.push_back("sorted"); }
  // Names backwards.
  void DoCompare(TcxTreeListNode* N1, TcxTreeListNode* N2, Integer& R) override {
    // R is the reversed comparison of the names. Under ascending order, e sorts before a.
    R = NameOf(N2).compare(NameOf(N1));
  }
  void DoIsGroupNode(TcxTreeListNode* N, bool& IsGroup) override { IsGroup = NameOf(N) == "e"; }
  // Every move is turned into a copy, and Done is left as it came.
  void DoMoveTo(TcxTreeListNode* Target, TcxTreeListNodeAttachMode, const std::vector<TcxTreeListNode*>&, bool& Copy,
                bool&) override {
    Log.push_back("move to " + NameOf(Target));
    Copy = true;
  }
  void ClearNodes() override {
    Log.push_back("clear");
    TcxCustomTreeListControl::ClearNodes();
  }
  void DoBandSizeChanged(TObject* Band) override {
    Log.push_back("band " + std::to_string(static_cast<TcxTreeListBand*>(Band)->Width()));
  }
  // Written as the first four bytes of a saved stream. The test below reads it back from there.
  Cardinal GetStreamVersion() const override { return 0x00050001; }
};

TEST(TreeListEvents, ADescendantsRaisersAndHooksAreThePathTaken) {
  TRoutedTreeList List;
  TTree T(&List);
  // d gets a child so that expanding it is possible, and only the raiser's refusal keeps it
  // collapsed.
  T.D->AddChild();
  List.Log.clear();
  T.D->Expand(false);  // refused by the raiser
  T.A->Collapse(false);
  EXPECT_EQ(List.Log, (std::vector<std::string>{"expanding d", "collapsing a"}));
  EXPECT_FALSE(T.D->Expanded());
  EXPECT_TRUE(T.A->Expanded());

  List.Log.clear();
  List.SetMultiSelect(true);
  List.SelectAll();
  EXPECT_EQ(List.SelectionCount(), 5);  // a, c, d, e and d's child: b is refused
  List.UnselectAllNodes();
  // Across SelectAll and UnselectAllNodes the log holds a single "selection" entry.
  EXPECT_EQ(List.Log, (std::vector<std::string>{"selection"}));

  List.Log.clear();
  // This handler leaves R untouched, yet e still comes first, so the override's reversed order is
  // what decides.
  List.OnCompare = TcxTreeListCompareEvent(&T, [](TcxTreeListNodesOwner*, TcxTreeListNode*, TcxTreeListNode*,
                                                  Integer&) {});
  T.Name->SetSortOrder(soAscending);
  EXPECT_EQ(List.Log, (std::vector<std::string>{"sorting", "sorted"}));
  EXPECT_EQ(TTree::NameOf(List.GetFirstNode()), "e");

  List.OptionsView()->SetPaintStyle(tlpsCategorized);
  EXPECT_TRUE(List.IsGroupNode(T.E));
  EXPECT_FALSE(List.IsGroupNode(T.A));

  List.Log.clear();
  List.MoveNodes(T.A, tlamAddChild, false, {T.E});
  EXPECT_EQ(List.Log.front(), "move to a");
  EXPECT_EQ(T.E->Parent(), List.Nodes()->Root());  // turned into a copy: e stays

  List.Log.clear();
  T.B->Delete();
  // Removal is told before deletion, then the freed record is queued and one record is freed.
  EXPECT_EQ(List.Log, (std::vector<std::string>{"removing b", "deletion b", "queued 1", "freed 1"}));

  // The band's width, set on a shown band, is told through the control.
  List.Log.clear();
  // Only the band's own hook should log. The new width, 180, is read back from the band.
  List.Bands()->Items(0)->SetWidth(180);
  EXPECT_EQ(List.Log, (std::vector<std::string>{"band 180"}));

  TMemoryStream Stream;
  List.Nodes()->SaveToStream(&Stream);
  Stream.SetPosition(0);
  Cardinal Version = 0;
  Stream.ReadBuffer(&Version, sizeof(Version));
  EXPECT_EQ(Version, 0x00050001u);
  Stream.SetPosition(0);
  // Loading reads the header written by SaveToStream, which holds this control's version, from the
  // start of the stream.
  List.Nodes()->LoadFromStream(&Stream);  // the header this control wrote is its own

  List.Log.clear();
  // Clear goes through the ClearNodes override first and leaves the root with no children.
  List.Clear();
  EXPECT_EQ(List.Log.front(), "clear");
  EXPECT_EQ(List.Nodes()->Root()->Count(), 0);
}

TEST(TreeListEvents, BandSizeChangedIsToldForAShownBandOnly) {
  TTree T;
  std::vector<Integer> Widths;
  T.List->OnBandSizeChanged = TcxTreeListItemChangedEvent(&T, [&](TcxCustomTreeListControl*, TObject* Band) {
    Widths.push_back(static_cast<TcxTreeListBand*>(Band)->Width());
  });
  TcxTreeListBand* Band = T.List->Bands()->Items(0);
  // Only this first change is told. The repeated same width, the hidden band and the change inside
  // BeginUpdate/EndUpdate add nothing, not even when EndUpdate runs.
  Band->SetWidth(150);
  Band->SetWidth(150);  // unchanged: nothing
  TcxTreeListBand* Hidden = T.List->Bands()->Add();
  Hidden->SetVisible(false);
  Hidden->SetWidth(90);
  T.List->BeginUpdate();
  Band->SetWidth(170);  // inside an update: not told
  T.List->EndUpdate();
  EXPECT_EQ(Widths, (std::vector<Integer>{150}));
}

// ---- Listeners ----

struct TListener : IcxTreeListListener {
  std::vector<std::string> Heard;
  void TreeListChanged(TcxCustomTreeListControl*) override { Heard.push_back("changed"); }
  void TreeListRemoved(TcxCustomTreeListControl*) override { Heard.push_back("removed"); }
};

TEST(TreeListEvents, ListenersHearLayoutsOutsideUpdatesAndTheEnd) {
  // The listener outlives the list, so it is still there to hear "removed" when the list is
  // destroyed at the end of the block.
  TListener L;
  {
    TcxCustomTreeListControl List;
    List.AddListener(&L);
    // The second registration is ignored, so each event is heard once.
    List.AddListener(&L);  // once
    // A column and a node added inside the update are held back. EndUpdate gives a single
    // "changed".
    List.BeginUpdate();
    List.CreateColumn();
    List.Add();
    EXPECT_TRUE(L.Heard.empty());
    List.EndUpdate();
    EXPECT_EQ(L.Heard, std::vector<std::string>{"changed"});
  }
  EXPECT_EQ(L.Heard, (std::vector<std::string>{"changed", "removed"}));
}

// ---- Text export ----

TEST(TreeListExport, CopiesRowsAsTabSeparatedText) {
  EnsureGuiRuntime();
  struct TCase {
    const char* Name;
    bool Headers;
    bool SelectedOnly;
    bool Empty;
    std::string Expected;
  };
  // Rows are joined by CRLF with no trailing break, and fields by tabs. Without headers the text
  // opens with an empty line. Selected only gives b and d. An empty result leaves the clipboard
  // untouched.
  const TCase Cases[] = {
      {"headers", true, false, false, "名称\tNote\r\n甲\t\r\nb\t注\r\nc\t\r\nd\t\r\ne\t"},
      {"no headers: a leading line break", false, false, false, "\r\n甲\t\r\nb\t注\r\nc\t\r\nd\t\r\ne\t"},
      {"selected only", true, true, false, "名称\tNote\r\nb\t注\r\nd\t"},
      {"selected only, no headers", false, true, false, "\r\nb\t注\r\nd\t"},
      {"no nodes, no headers: nothing", false, false, true, ""},
      {"no nodes, headers", true, false, true, "名称\tNote"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTree T;
    T.Name->Caption()->SetText(u"名称");
    T.A->SetValues(0, Variant(String(u"甲")));
    T.B->SetValues(1, Variant(String(u"注")));
    // b and c are still exported under the collapsed a.
    T.A->Collapse(false);  // expansion does not matter
    T.List->SetMultiSelect(true);
    T.List->SelectNode(T.B);
    T.List->SelectNode(T.D);
    if (Case.Empty) T.List->Clear();
    T.List->OptionsView()->SetHeaders(Case.Headers);
    Clipboard()->SetAsText(u"before");
    const String Text = T.List->CopyToClipboard(Case.SelectedOnly);
    EXPECT_EQ(StringToUTF8(Text), Case.Expected);
    // The clipboard is written only when there is text, so an empty export leaves "before" in it.
    EXPECT_EQ(StringToUTF8(Clipboard()->AsText()), Case.Expected.empty() ? "before" : Case.Expected);
  }
}

TEST(TreeListExport, LinesFollowTheVisibleColumnsInDisplayOrder) {
  TTree T;
  TcxTreeListColumn* Hidden = T.List->CreateColumn();
  Hidden->Caption()->SetText(u"Hidden");
  Hidden->SetVisible(false);
  T.List->SetColumnPosition(T.Note, 0, false, 0);  // Note before Name
  T.B->SetValues(1, Variant(String(u"n")));
  // The display-text hook also shapes exported text, so b's name reads <b>. The hidden column is
  // left out of both lines.
  T.Name->OnGetDisplayText = TcxTreeListOnGetDisplayTextEvent(
      &T, [](TcxTreeListColumn*, TcxTreeListNode*, String& Value) { Value = u"<" + Value + u">"; });
  EXPECT_EQ(T.List->GetHeaderLineText(), u"Note\tName");
  EXPECT_EQ(T.List->GetNodeLineText(T.B), u"n\t<b>");
}

// An empty field keeps its place: the fields after it stay under their own
// headings (a first column without caption or text still gets its tab).
TEST(TreeListExport, EmptyFieldsKeepTheirColumns) {
  EnsureGuiRuntime();
  TTree T;
  // The empty caption, the empty names of b and c, and c's unset Note show that empty fields still
  // keep their tab separators.
  T.Name->Caption()->SetText(u"");
  T.B->SetValues(0, Variant(String()));
  T.B->SetValues(1, Variant(String(u"z")));
  T.C->SetValues(0, Variant(String()));
  struct TCase {
    const char* Name;
    std::function<String()> Line;
    std::string Expected;
  };
  const TCase Cases[] = {
      {"header with an empty first caption", [&] { return T.List->GetHeaderLineText(); }, "\tNote"},
      {"empty first field", [&] { return T.List->GetNodeLineText(T.B); }, "\tz"},
      {"every field empty", [&] { return T.List->GetNodeLineText(T.C); }, "\t"},
      {"whole copy", [&] { return T.List->CopyToClipboard(false); }, "\tNote\r\na\t\r\n\tz\r\n\t\r\nd\t\r\ne\t"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(StringToUTF8(Case.Line()), Case.Expected);
  }
}

// ---- Keys and the navigator on a shown form ----

class TAnsweringDialogs : public TDialogService {
public:
  // Every MessageBox returns Answer and records "Caption: Text" in Asked.
  Integer Answer = IDOK;
  std::vector<String> Asked;
  Integer MessageBox(HWND, const String& Text, const String& Caption, Cardinal) override {
    Asked.push_back(Caption + u": " + Text);
    return Answer;
  }
  // File dialogs are answered with an empty result.
  TFileDialogResult OpenFile(HWND, const TFileDialogRequest&) override { return {}; }
  TFileDialogResult SaveFile(HWND, const TFileDialogRequest&) override { return {}; }
};

struct TShownTree : TTestForm {
  TAnsweringDialogs Dialogs;
  TDialogService* OldDialogs;
  TcxCustomTreeListControl* List;
  std::unique_ptr<TTree> T;
  // The dialog service is swapped before the control exists, so any confirmation reaches Dialogs.
  // The form is shown and the list focused before the pump, so S.Key reaches the list.
  TShownTree() : TTestForm(400, 300) {
    OldDialogs = SetDialogService(&Dialogs);
    List = new TcxCustomTreeListControl(Form);
    List->SetParent(Form);
    T = std::make_unique<TTree>(List);
    Form->Show();
    List->SetFocus();
    Application->ProcessMessages();
  }
  // The form is freed while Dialogs is still installed, and only then is the old service put back.
  ~TShownTree() {
    FreeForm();
    SetDialogService(OldDialogs);
  }
};

TEST(TreeListKeys, CtrlDeleteTakesTheSelectionOrElseTheFocusedNode) {
  struct TCase {
    const char* Name;
    std::vector<const char*> Selected;  // with multi-selection when not empty
    Cardinal Modifiers;
    bool Confirm;
    Integer Answer;
    bool Deleting;
    std::string Expected;
  };
  // e is focused in each case. With b and d selected only they go, so the result is a,c,e*.
  // Without a selection e goes and focus lands on d.
  const TCase Cases[] = {
      {"selection only; the focused node stays", {"b", "d"}, tkCtrl, false, IDOK, true, "a,c,e*"},
      {"nothing selected: the focused node", {}, tkCtrl, false, IDOK, true, "a,b,c,d*"},
      {"asked and answered OK", {}, tkCtrl, true, IDOK, true, "a,b,c,d*"},
      {"asked and cancelled", {}, tkCtrl, true, IDCANCEL, true, "a,b,c,d,e*"},
      {"plain Delete deletes nothing", {"b"}, 0, false, IDOK, true, "a,b,c,d,e*"},
      {"deleting not allowed", {}, tkCtrl, false, IDOK, false, "a,b,c,d,e*"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TShownTree S;
    TTree& T = *S.T;
    S.List->OptionsBehavior()->SetConfirmDelete(Case.Confirm);
    S.List->OptionsData()->SetDeleting(Case.Deleting);
    S.Dialogs.Answer = Case.Answer;
    S.List->SetFocusedNode(T.E);
    if (!Case.Selected.empty()) S.List->SetMultiSelect(true);
    for (const char* N : Case.Selected) S.List->SelectNode(N == std::string("b") ? T.B : T.D);
    S.Key(VK_DELETE, Case.Modifiers);
    EXPECT_EQ(T.Shape(), Case.Expected);
    // The dialog is asked only when confirmation is on, deleting is allowed and Ctrl is held.
    EXPECT_EQ(S.Dialogs.Asked.size(), Case.Confirm && Case.Deleting && Case.Modifiers ? 1u : 0u);
    if (!S.Dialogs.Asked.empty()) {
      EXPECT_EQ(S.Dialogs.Asked[0], u"Confirm: Delete record(s)?");
    }
  }
}

TEST(TreeListKeys, InsertAddsANodeWhenInsertingIsAllowed) {
  TShownTree S;
  TTree& T = *S.T;
  // d is focused, so the plain Insert adds under d and the Ctrl Insert adds next to d.
  S.List->SetFocusedNode(T.D);
  S.Key(VK_INSERT, 0);
  EXPECT_EQ(S.List->AbsoluteNodeCount(), 5);  // Inserting is off by default
  S.List->OptionsData()->SetInserting(true);
  S.Key(VK_INSERT, 0);  // a child of the focused node
  ASSERT_EQ(S.List->AbsoluteNodeCount(), 6);
  EXPECT_EQ(S.List->FocusedNode()->Parent(), T.D);
  S.Key(VK_INSERT, tkCtrl);  // before the focused node's parent
  EXPECT_EQ(S.List->FocusedNode()->GetNextSibling(), T.D);
}

// Counts RefreshNavigator calls so a test can see that data changes reached the navigator.
struct TNavigator : IcxNavigator {
  Integer Refreshes = 0;
  void RefreshNavigator() override { ++Refreshes; }
};

TEST(TreeListNavigator, ActionsMoveTheFocusInsertAndDelete) {
  TTree T;
  TcxCustomTreeListControl& L = *T.List;
  // With a expanded the order is a,b,c,d,e. Last gives e, two Priors give c, and Next gives d.
  L.DoNavigatorAction(nbLast);
  EXPECT_EQ(L.FocusedNode(), T.E);
  L.DoNavigatorAction(nbPrior);
  L.DoNavigatorAction(nbPrior);
  EXPECT_EQ(L.FocusedNode(), T.C);
  L.DoNavigatorAction(nbNext);
  EXPECT_EQ(L.FocusedNode(), T.D);
  L.DoNavigatorAction(nbFirst);
  L.DoNavigatorAction(nbPrior);  // nothing before the first
  EXPECT_EQ(L.FocusedNode(), T.A);
  // With a collapsed, its children drop out of the order, and Next from e stays on e.
  T.A->Collapse(false);
  L.DoNavigatorAction(nbLast);
  L.DoNavigatorAction(nbNext);  // nothing after the last
  EXPECT_EQ(L.FocusedNode(), T.E);
  L.DoNavigatorAction(nbInsert);  // before the focused node, focused
  EXPECT_EQ(L.FocusedNode()->GetNextSibling(), T.E);
  // Deleting removes the inserted node and leaves focus back on e.
  L.DoNavigatorAction(nbDelete);
  EXPECT_EQ(T.Shape(), "a,b,c,d,e*");
  // The bookmark holds e, so after moving to the first node, going to the bookmark returns to e.
  L.DoNavigatorAction(nbSaveBookmark);
  L.DoNavigatorAction(nbFirst);
  L.DoNavigatorAction(nbGotoBookmark);
  EXPECT_EQ(L.FocusedNode(), T.E);
}

TEST(TreeListNavigator, ButtonStatesAndRefreshes) {
  TcxCustomTreeListControl L;
  TNavigator N;
  // The navigator is registered so the refreshes below are counted, and it is removed before L is
  // destroyed at the end of the test.
  L.NavigatorNotifier()->AddNavigator(&N);
  // No data: insert needs only the option; delete needs data.
  EXPECT_FALSE(L.IsNavigatorButtonEnabled(nbInsert));
  L.OptionsData()->SetInserting(true);
  EXPECT_TRUE(L.IsNavigatorButtonEnabled(nbInsert));
  EXPECT_FALSE(L.IsNavigatorButtonEnabled(nbDelete));
  EXPECT_TRUE(L.IsNavigatorButtonEnabled(nbEdit));  // no data, but insert is enabled
  EXPECT_FALSE(L.IsNavigatorButtonEnabled(nbGotoBookmark));
  L.CreateColumn();
  TcxTreeListNode* A = L.Add();
  EXPECT_TRUE(L.HasNavigatorData());
  // One node is enough data for delete, while insert still needs a focused node.
  EXPECT_TRUE(L.IsNavigatorButtonEnabled(nbDelete));
  EXPECT_FALSE(L.IsNavigatorButtonEnabled(nbInsert));  // data but no focused node
  L.SetFocusedNode(A);
  EXPECT_TRUE(L.IsNavigatorButtonEnabled(nbInsert));
  L.OptionsData()->SetDeleting(false);
  EXPECT_FALSE(L.IsNavigatorButtonEnabled(nbDelete));
  // Data changes outside updates refresh the navigators.
  N.Refreshes = 0;
  // A value change outside an update refreshes registered navigators at least once.
  A->SetValues(0, Variant(String(u"x")));
  EXPECT_GT(N.Refreshes, 0);
  L.NavigatorNotifier()->RemoveNavigator(&N);
}

}  // namespace
