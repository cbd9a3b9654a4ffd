// What the user typed in an open in-place editor when the program, not the
// user, moves the focus, deletes or clears nodes, or ends an update that
// raises: the text lands in the node it was typed for or is refused with a
// message, never in another node, and no editor stays open out of sight.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "editors/cxDateEdit.h"
#include "platform/gui/testinput.h"
#include "tests/editors/isodatelocale.h"
#include "tests/treelist/treelist_view_fixture.h"
#include "treelist/cxEditingController.h"

namespace {

struct TEditFixture : TTreeViewFixture {
  // Opens the editor on a node's name cell and types over its text.
  void Type(TcxTreeListNode* ANode, const String& AText) {
    Tree->Controller()->FocusRecordAndItem(ANode->RecordIndex(), Column(0));
    TestKey(VK_F2);
    Application->ProcessMessages();
    ASSERT_TRUE(Tree->Controller()->IsEditing());
    // F2 leaves the caret after the text: the text is selected and typed over.
    TestKey(VK_HOME, u"", tkShift);
    TestTypeText(AText);
    Application->ProcessMessages();
  }
  TcxCustomEdit* Edit() const { return Tree->Controller()->EditingController()->Edit(); }
  std::string Focused() const { return Name(Tree->FocusedNode()); }
};

}  // namespace

// Each way the program moves the focus keeps the typed text in the node it
// was typed for and leaves the other node as it was.
TEST(TreeListEditorData, AFocusMovedByTheProgramKeepsTheTypedText) {
  struct TCase {
    const char* Way;
    std::function<void(TEditFixture&)> Move;
  };
  const TCase Cases[] = {
      {"SetFocusedNode", [](TEditFixture& F) { F.Tree->SetFocusedNode(F.C); }},
      {"SetNodeFocused", [](TEditFixture& F) { F.Tree->SetNodeFocused(F.C, true); }},
      {"node SetFocused", [](TEditFixture& F) { F.C->SetFocused(true); }},
      {"FocusRecord", [](TEditFixture& F) { F.Tree->DataController()->FocusRecord(F.C->RecordIndex()); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    TEditFixture F;
    F.Type(F.B, u"typed");
    Case.Move(F);
    Application->ProcessMessages();
    EXPECT_EQ(F.Name(F.B), "typed");
    EXPECT_EQ(F.Name(F.C), "c");
    EXPECT_EQ(F.Focused(), "c");
    EXPECT_FALSE(F.Tree->Controller()->IsEditing());
  }
  TEditFixture F;
  F.Type(F.A21, u"deep");
  F.Tree->CollapseAllNodes();
  Application->ProcessMessages();
  EXPECT_EQ(F.Name(F.A21), "deep");
  EXPECT_FALSE(F.Tree->Controller()->IsEditing());
  F.Tree->ExpandAllNodes();
  Application->ProcessMessages();
  F.Type(F.A1, u"deeper");
  F.A->Collapse(false);
  Application->ProcessMessages();
  EXPECT_EQ(F.Name(F.A1), "deeper");
  EXPECT_FALSE(F.Tree->Controller()->IsEditing());
}

// With the editor always shown, a focus moved by the program stores the
// typed text in its node and opens the editor on the newly focused one.
TEST(TreeListEditorData, AlwaysShownTheEditorFollowsAFocusMovedByTheProgram) {
  TEditFixture F;
  F.Tree->OptionsBehavior()->AlwaysShowEditor = true;
  F.Type(F.B, u"typed");
  F.Tree->SetFocusedNode(F.C);
  Application->ProcessMessages();
  EXPECT_EQ(F.Name(F.B), "typed");
  EXPECT_EQ(F.Name(F.C), "c");
  ASSERT_TRUE(F.Tree->Controller()->IsEditing());
  auto* Edit = dynamic_cast<TcxCustomTextEdit*>(F.Edit());
  ASSERT_TRUE(Edit);
  EXPECT_EQ(Edit->Text(), u"c");
  EXPECT_EQ(Edit->BoundsRect(), F.Row(F.C)->CellOfColumn(F.Column(0))->EditRect());
}

// With the editor always shown, a record change from the data side keeps
// the editor open: the typed text goes into its node, the editor shows the
// next node's value, and that value is not written back on the next move.
TEST(TreeListEditorData, AlwaysShownTheEditorStaysOpenAcrossARecordChange) {
  TEditFixture F;
  F.Tree->OptionsBehavior()->AlwaysShowEditor = true;
  F.Type(F.B, u"typed");
  TcxCustomEdit* Open = F.Edit();
  Integer Edited = 0;
  F.Tree->OnEdited = TcxEditingControlItemEvent(F.Form, [&](TcxEditingControl*, TcxCustomInplaceEditContainer*) {
    ++Edited;
  });
  F.Tree->DataController()->FocusRecord(F.C->RecordIndex());
  Application->ProcessMessages();
  EXPECT_EQ(F.Name(F.B), "typed");
  EXPECT_EQ(F.Focused(), "c");
  ASSERT_EQ(F.Edit(), Open);
  EXPECT_EQ(Edited, 0);
  auto* Edit = dynamic_cast<TcxCustomTextEdit*>(Open);
  ASSERT_TRUE(Edit);
  EXPECT_EQ(Edit->Text(), u"c");
  F.Tree->DataController()->FocusRecord(F.B->RecordIndex());
  Application->ProcessMessages();
  EXPECT_EQ(F.Name(F.C), "c");
  EXPECT_EQ(Edit->Text(), u"typed");
  EXPECT_EQ(F.Edit(), Open);
}

// The node being edited is deleted by the program: the text typed for it
// goes with it, the node that takes the focus keeps its own text, and the
// editor is closed.
TEST(TreeListEditorData, DeletingTheEditedNodeStoresItsTextNowhere) {
  struct TCase {
    const char* Way;
    std::function<void(TEditFixture&)> Delete;
  };
  const TCase Cases[] = {
      {"Delete", [](TEditFixture& F) { F.B->Delete(); }},
      {"DeleteNodes", [](TEditFixture& F) { F.Tree->DeleteNodes({F.B}); }},
      {"DeleteSelection", [](TEditFixture& F) { F.Tree->DeleteSelection(); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    TEditFixture F;
    F.Type(F.B, u"typed");
    Case.Delete(F);
    Application->ProcessMessages();
    EXPECT_EQ(F.Focused(), "c");
    EXPECT_EQ(F.Name(F.C), "c");
    EXPECT_EQ(F.Name(F.A), "a");
    EXPECT_FALSE(F.Tree->Controller()->IsEditing());
    EXPECT_FALSE(F.Edit());
  }
}

// The edited column trades places with another (by its Index, or by a
// stored layout's "Index"): the editor stays open on it with what was typed,
// and the text lands in the node's cell of that column.
TEST(TreeListEditorData, MovingTheEditedColumnsIndexKeepsTheTypedText) {
  struct TCase {
    const char* Way;
    std::function<void(TcxTreeListColumn*)> Move;
  };
  const TCase Cases[] = {
      {"SetIndex", [](TcxTreeListColumn* C) { C->SetIndex(1); }},
      {"stored Index", [](TcxTreeListColumn* C) { C->SetStoredPropertyValue(u"Index", Variant(Integer(1))); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    TEditFixture F;
    TcxTreeListColumn* Name = F.Column(0);
    F.Type(F.B, u"typed");
    Case.Move(Name);
    Application->ProcessMessages();
    ASSERT_EQ(Name->ItemIndex(), 1);
    ASSERT_TRUE(F.Tree->Controller()->IsEditing());
    EXPECT_EQ(F.Tree->Controller()->EditingController()->EditingItem(), Name);
    EXPECT_EQ(static_cast<TcxCustomTextEdit*>(F.Edit())->Text(), u"typed");
    TestKey(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_EQ(VarToStr(F.B->Values(Name->ItemIndex())), u"typed");
    EXPECT_EQ(VarToStr(F.B->Values(0)), u"note b");
  }
}

// A footer summary made or freed while an editor is open (of the edited
// column or another) leaves what was typed in the editor.
TEST(TreeListEditorData, AFooterSummaryMadeOrFreedKeepsTheTypedText) {
  struct TCase {
    const char* Way;
    Integer Column;
    TcxSummaryKind Before, After;
  };
  const TCase Cases[] = {
      {"edited column's summary made", 0, skNone, skCount},
      {"another column's summary made", 1, skNone, skCount},
      {"edited column's summary freed", 0, skCount, skNone},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    TEditFixture F;
    F.View()->SetFooter(true);
    F.Column(Case.Column)->SummaryFooter()->SetKind(Case.Before);
    F.Type(F.B, u"typed");
    F.Column(Case.Column)->SummaryFooter()->SetKind(Case.After);
    Application->ProcessMessages();
    EXPECT_EQ(F.Column(Case.Column)->SummaryFooter()->Kind(), Case.After);
    ASSERT_TRUE(F.Tree->Controller()->IsEditing());
    EXPECT_EQ(static_cast<TcxCustomTextEdit*>(F.Edit())->Text(), u"typed");
    TestKey(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_EQ(F.Name(F.B), "typed");
  }
}

// Editing turned off (the column's or the control's) while the user types:
// what was typed goes into the node first and the editor closes; a text
// the editor refuses keeps the editor open, editing on, and raises its
// reason.
TEST(TreeListEditorData, TurningEditingOffKeepsTheTypedText) {
  struct TCase {
    const char* Way;
    std::function<void(TEditFixture&, bool)> Set;
    std::function<bool(TEditFixture&)> Get;
  };
  const TCase Cases[] = {
      {"column Options.Editing", [](TEditFixture& F, bool V) { F.Column(0)->Options()->SetEditing(V); },
       [](TEditFixture& F) { return F.Column(0)->Options()->Editing(); }},
      {"OptionsData.Editing", [](TEditFixture& F, bool V) { F.Tree->OptionsData()->SetEditing(V); },
       [](TEditFixture& F) { return F.Tree->OptionsData()->Editing(); }},
  };
  TIsoDateScope Dates;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    {
      TEditFixture F;
      F.Type(F.B, u"typed");
      Case.Set(F, false);
      Application->ProcessMessages();
      EXPECT_FALSE(Case.Get(F));
      EXPECT_FALSE(F.Tree->Controller()->IsEditing());
      EXPECT_EQ(F.Name(F.B), "typed");
      EXPECT_EQ(F.Name(F.A), "a");
    }
    TEditFixture F;
    F.Column(0)->SetPropertiesClass(TcxDateEditProperties::StaticClass());
    F.Type(F.A21, u"2024-02-31");
    auto* Edit = dynamic_cast<TcxCustomTextEdit*>(F.Edit());
    ASSERT_TRUE(Edit);
    try {
      Case.Set(F, false);
      ADD_FAILURE() << "the refused date was let through";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message, u"Invalid Date");
    }
    EXPECT_TRUE(Case.Get(F));
    ASSERT_TRUE(F.Tree->Controller()->IsEditing());
    EXPECT_EQ(F.Edit(), Edit);
    EXPECT_EQ(Edit->Text(), u"2024-02-31");
    TestKey(VK_ESCAPE);
  }
}

// Every node goes while an editor is open: the editor closes, the control
// takes the focus back, and a key typed then reaches no hidden editor.
TEST(TreeListEditorData, ClearingTheNodesClosesTheEditor) {
  struct TCase {
    const char* Way;
    std::function<void(TEditFixture&)> Clear;
  };
  const TCase Cases[] = {
      {"Clear", [](TEditFixture& F) { F.Tree->Nodes()->Clear(); }},
      {"DeleteNodes", [](TEditFixture& F) { F.Tree->DeleteNodes({F.A, F.B, F.C}); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    TEditFixture F;
    F.Type(F.A21, u"typed");
    auto* Edit = dynamic_cast<TcxCustomTextEdit*>(F.Edit());
    ASSERT_TRUE(Edit);
    Case.Clear(F);
    Application->ProcessMessages();
    EXPECT_EQ(F.Tree->AbsoluteNodeCount(), 0);
    EXPECT_FALSE(F.Tree->Controller()->IsEditing());
    EXPECT_FALSE(Edit->Visible());
    EXPECT_FALSE(Edit->Focused());
    EXPECT_TRUE(F.Tree->Focused());
    TestTypeText(u"x");
    Application->ProcessMessages();
    EXPECT_EQ(Edit->Text().find(u"x"), String::npos);
  }
}

// A date the editor cannot read, then an operation that would hide the
// edited node: the operation stops with the editor's reason (for the caller
// to show), the editor stays open and in sight on the typed text, and the
// tree is not left inside an update.
TEST(TreeListEditorData, AnOperationThatEndsARefusingEditorRaisesItsReason) {
  struct TCase {
    const char* Way;
    std::function<void(TEditFixture&)> Run;
  };
  const TCase Cases[] = {
      {"CollapseAllNodes", [](TEditFixture& F) { F.Tree->CollapseAllNodes(); }},
      {"Collapse", [](TEditFixture& F) { F.A->Collapse(false); }},
      {"SetFocusedNode", [](TEditFixture& F) { F.Tree->SetFocusedNode(F.C); }},
      {"FocusRecord", [](TEditFixture& F) { F.Tree->DataController()->FocusRecord(F.C->RecordIndex()); }},
  };
  TIsoDateScope Dates;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    TEditFixture F;
    F.Column(0)->SetPropertiesClass(TcxDateEditProperties::StaticClass());
    F.Type(F.A21, u"2024-02-31");
    auto* Edit = dynamic_cast<TcxCustomTextEdit*>(F.Edit());
    ASSERT_TRUE(Edit);
    const String Typed = Edit->Text();
    ASSERT_EQ(Typed, u"2024-02-31");
    try {
      Case.Run(F);
      ADD_FAILURE() << "the refused date was let through";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message, u"Invalid Date");
    }
    EXPECT_FALSE(F.Tree->IsLocked());
    EXPECT_EQ(F.Focused(), "a21");
    EXPECT_TRUE(F.A21->IsVisible());
    ASSERT_TRUE(F.Tree->Controller()->IsEditing());
    EXPECT_EQ(F.Edit(), Edit);
    EXPECT_EQ(Edit->Text(), Typed);
    Application->ProcessMessages();
    EXPECT_TRUE(Edit->Visible());
    EXPECT_EQ(Edit->BoundsRect(), F.Row(F.A21)->CellOfColumn(F.Column(0))->EditRect());
    TestKey(VK_ESCAPE);
  }
}

// The editor, a window over the control, stands only in the shown part of
// its cell: scrolled half under the indicator, it starts at the indicator's
// edge; and no shown cell puts its editor over the indicator or the footer.
TEST(TreeListEditorPlace, TheEditorStaysInTheShownPartOfItsCell) {
  TEditFixture F;
  F.View()->SetIndicator(true);
  F.View()->SetFooter(true);
  F.Tree->SetBounds(10, 10, 150, 110);  // the last rows are cut by the footer
  F.Tree->TreeListViewInfo()->SetLeftPos(40);
  F.Tree->LayoutChanged();
  const Integer IndicatorRight = F.Tree->ContentBounds().Left + F.View()->IndicatorWidth();
  const TRect Footer = F.Layout()->FooterRect();
  ASSERT_FALSE(IsRectEmpty(Footer));
  for (TcxTreeListNode* N : {F.A, F.A1, F.A2, F.A21, F.B, F.C}) {
    TcxTreeListNodeViewInfo* Row = F.Row(N);
    if (!Row) continue;
    for (Integer I = 0; I < 2; ++I) {
      TcxEditCellViewInfo* Cell = Row->CellOfColumn(F.Column(I));
      if (!Cell || !Cell->Visible()) continue;
      SCOPED_TRACE(F.Name(N) + " column " + std::to_string(I));
      TRect Inside;
      IntersectRect(Inside, Cell->EditRect(), Cell->ClipRect());
      EXPECT_EQ(Inside, Cell->EditRect()) << "the edit rectangle leaves the shown cell";
      EXPECT_GE(Cell->EditRect().Left, IndicatorRight);
      EXPECT_LE(Cell->EditRect().Bottom, Footer.Top);
    }
  }
  F.Type(F.A, u"");
  const TRect Edit = F.Edit()->BoundsRect();
  EXPECT_GE(Edit.Left, IndicatorRight);
  EXPECT_GT(Edit.Width(), 0);
  // The text of a cut cell stands where the whole cell would put it.
  TcxEditCellViewInfo* Cell = F.Row(F.A)->CellOfColumn(F.Column(0));
  EXPECT_LT(Cell->TextRect().Left, Cell->EditRect().Left);
  if (const char* Dir = std::getenv("KORVANE_PICTURE_DIR")) {
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> Picture(new TBitmap(F.Form->ClientWidth(), F.Form->ClientHeight(), pf32bit));
    F.Form->PaintTo(Picture->Canvas()->Handle(), 0, 0);
    Picture->SaveToFile(UTF8ToString(std::string(Dir) + "/editor-after-horizontal-scroll.bmp"));
  }
}

// A new font lays the tree out at once: the rows take its height without
// waiting for another change.
TEST(TreeListEditorPlace, ANewFontGivesTheRowsItsHeightAtOnce) {
  TEditFixture F;
  const Integer Before = F.Row(F.A)->RowHeight;
  F.Tree->Font()->SetSize(F.Tree->Font()->Size() * 2);
  EXPECT_FALSE(F.Tree->TreeListViewInfo()->IsDirty());
  EXPECT_GT(F.Tree->TreeListViewInfo()->RowOfNode(F.A)->RowHeight, Before);
}

// The open editor looks like the tree it stands in, whatever its look.
TEST(TreeListEditorPlace, TheEditorTakesTheTreesLook) {
  for (TcxLookAndFeelKind Kind : {lfFlat, lfStandard, lfUltraFlat, lfOffice11}) {
    SCOPED_TRACE(static_cast<int>(Kind));
    TEditFixture F;
    F.Tree->LookAndFeel()->SetKind(Kind);
    F.Type(F.B, u"");
    EXPECT_EQ(F.Edit()->Style()->LookAndFeel()->Kind(), Kind);
  }
}

// The view options' scroll bars are the tree's own setting.
TEST(TreeListEditorPlace, TheScrollBarsOptionIsTheTreesSetting) {
  TEditFixture F;
  EXPECT_EQ(F.View()->ScrollBars(), ssBoth);
  F.View()->SetScrollBars(ssVertical);
  EXPECT_EQ(F.Tree->ScrollBars(), ssVertical);
  F.Tree->SetScrollBars(ssNone);
  EXPECT_EQ(F.View()->ScrollBars(), ssNone);
}

// The program takes the focus off the edited node, or hides it under a
// collapsed parent: the typed text is stored in that node and the editor
// closes.
TEST(TreeListEditorData, UnfocusingOrHidingTheEditedNodeStoresItsText) {
  struct TCase {
    const char* Way;
    std::function<void(TEditFixture&)> Move;
  };
  const TCase Cases[] = {
      {"SetFocusedNode(nullptr)", [](TEditFixture& F) { F.Tree->SetFocusedNode(nullptr); }},
      {"SetNodeFocused(false)", [](TEditFixture& F) { F.Tree->SetNodeFocused(F.B, false); }},
      {"node SetFocused(false)", [](TEditFixture& F) { F.B->SetFocused(false); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    TEditFixture F;
    F.Type(F.B, u"typed");
    Case.Move(F);
    Application->ProcessMessages();
    EXPECT_EQ(F.Name(F.B), "typed");
    EXPECT_FALSE(F.Tree->Controller()->IsEditing());
  }
  TEditFixture F;
  F.Type(F.A21, u"deep");
  F.Tree->CollapseAllNodes();
  Application->ProcessMessages();
  EXPECT_EQ(F.Name(F.A21), "deep");
  EXPECT_FALSE(F.Tree->Controller()->IsEditing());
  F.Tree->ExpandAllNodes();
  Application->ProcessMessages();
  F.Type(F.A1, u"deeper");
  F.A->Collapse(false);
  Application->ProcessMessages();
  EXPECT_EQ(F.Name(F.A1), "deeper");
  EXPECT_FALSE(F.Tree->Controller()->IsEditing());
}

// The program takes the pending values into the record while the editor
// stays open (as a post does first): the typed text is stored, not the
// value the editor opened with, and the editor still counts as changed, so
// Esc then closes only the editor and the record keeps the stored text; a
// second Esc, on the control, cancels the record.
TEST(TreeListEditorData, EscAfterAStoreClosesTheEditorAndKeepsTheStoredText) {
  TEditFixture F;
  F.Type(F.B, u"typed");
  F.Tree->DataController()->FlushPendingEdits();
  ASSERT_TRUE(F.Tree->Controller()->IsEditing());
  EXPECT_EQ(F.Name(F.B), "typed");
  EXPECT_FALSE(F.Edit()->IsModified());
  EXPECT_TRUE(F.Edit()->ModifiedAfterEnter());
  TestKey(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_FALSE(F.Tree->Controller()->IsEditing());
  EXPECT_EQ(F.Name(F.B), "typed");
  TestKey(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_EQ(F.Name(F.B), "b");
}
