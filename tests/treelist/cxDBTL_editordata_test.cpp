// What the user typed in an open in-place editor of the dataset-bound tree
// when the program moves the focus, deletes or clears nodes: the text goes
// into the row it was typed for, or with the node that goes, never into
// another row; no editor stays open out of sight.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editors/cxEditorsStartup.h"
#include "editors/cxTextEdit.h"
#include "platform/gui/application.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/rtl/encoding.h"
#include "tests/platform/db/dbtestutil.h"
#include "treelist/cxDBTL.h"
#include "treelist/cxEditingController.h"

namespace {

const char* const Schema =
    "CREATE TABLE item (id INTEGER PRIMARY KEY, parent_id INTEGER, name VARCHAR(40));"
    "INSERT INTO item VALUES (1, -1, 'first'), (2, 1, 'second'), (3, -1, 'third');";

struct TBoundEditFixture {
  TBoundEditFixture() {
    cxEditorsInitialize();
    EnsureGuiRuntime();
    Form = new TForm(nullptr);
    Form->SetBounds(50, 50, 500, 300);
    Source = new TDataSource(Fixture.Owner);
    Source->SetDataSet(Fixture.Query);
    Tree = new TcxDBTreeList(Form);
    Tree->SetBounds(0, 0, 480, 260);
    Tree->SetParent(Form);
    Name = Tree->CreateDBColumn(u"name");
    Tree->DBDataController()->SetKeyField(u"id");
    Tree->DBDataController()->SetParentField(u"parent_id");
    Fixture.Query->SQL()->SetText(u"SELECT * FROM item ORDER BY id");
    Tree->DBDataController()->SetDataSource(Source);
    Fixture.Query->Open();
    Tree->ExpandAllNodes();
    Form->Show();
    Tree->SetFocus();
    Application->ProcessMessages();
    Tree->LayoutChanged();
  }
  ~TBoundEditFixture() {
    ReleaseCapture();
    Form->Free();
    Application->ProcessMessages();
    cxEditorsFinalize();
  }
  TcxTreeListNode* Node(Integer AKey) const { return Tree->FindNodeByKeyValue(AKey); }
  // Opens the editor on a row's name and types over it.
  void Type(Integer AKey, const String& AText) {
    Tree->Controller()->FocusRecordAndItem(Node(AKey)->RecordIndex(), Name);
    TestKey(VK_F2);
    Application->ProcessMessages();
    ASSERT_TRUE(Tree->Controller()->IsEditing());
    // F2 leaves the caret after the text: the text is selected and typed over.
    TestKey(VK_HOME, u"", tkShift);
    TestTypeText(AText);
    Application->ProcessMessages();
  }
  std::string Stored(Integer AKey) const {
    return Fixture.Db.Value("SELECT name FROM item WHERE id = " + std::to_string(AKey));
  }
  std::string Shown(Integer AKey) const {
    TcxTreeListNode* N = Node(AKey);
    return N ? StringToUTF8(VarToStr(N->Values(Name->ItemIndex()))) : std::string("(none)");
  }
  Integer FocusedKey() const {
    auto* N = dynamic_cast<TcxTreeListDataNode*>(Tree->FocusedNode());
    return N ? N->KeyValue().AsInteger() : -1;
  }

  TQueryFixture Fixture{Schema};
  TDataSource* Source = nullptr;
  TForm* Form = nullptr;
  TcxDBTreeList* Tree = nullptr;
  TcxDBTreeListColumn* Name = nullptr;
};

}  // namespace

// Each way the program moves the focus (the program's record-node focusing
// calls SetFocusedNode) stores the typed text in its own row first.
TEST(DBTreeListEditorData, AFocusMovedByTheProgramKeepsTheTypedText) {
  struct TCase {
    const char* Way;
    std::function<void(TBoundEditFixture&)> Move;
  };
  const TCase Cases[] = {
      {"SetFocusedNode", [](TBoundEditFixture& F) { F.Tree->SetFocusedNode(F.Node(3)); }},
      {"node SetFocused", [](TBoundEditFixture& F) { F.Node(3)->SetFocused(true); }},
      {"FocusRecord", [](TBoundEditFixture& F) { F.Tree->DataController()->FocusRecord(F.Node(3)->RecordIndex()); }},
      {"the dataset moved",
       [](TBoundEditFixture& F) { F.Fixture.Query->Locate(u"id", Variant(3), TLocateOptions{}); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    TBoundEditFixture F;
    F.Type(2, u"typed");
    Case.Move(F);
    Application->ProcessMessages();
    EXPECT_EQ(F.Stored(2), "typed");
    EXPECT_EQ(F.Stored(3), "third");
    EXPECT_EQ(F.Shown(2), "typed");
    EXPECT_EQ(F.Shown(3), "third");
    EXPECT_EQ(F.FocusedKey(), 3);
    EXPECT_FALSE(F.Tree->Controller()->IsEditing());
  }
}

// Editing turned off (the column's or the tree's) while the user types:
// the typed text goes into its row, which the next focus move posts.
TEST(DBTreeListEditorData, TurningEditingOffKeepsTheTypedText) {
  struct TCase {
    const char* Way;
    std::function<void(TBoundEditFixture&)> TurnOff;
  };
  const TCase Cases[] = {
      {"column Options.Editing", [](TBoundEditFixture& F) { F.Name->Options()->SetEditing(false); }},
      {"OptionsData.Editing", [](TBoundEditFixture& F) { F.Tree->OptionsData()->SetEditing(false); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    TBoundEditFixture F;
    F.Type(2, u"typed");
    Case.TurnOff(F);
    Application->ProcessMessages();
    EXPECT_FALSE(F.Tree->Controller()->IsEditing());
    EXPECT_EQ(F.Shown(2), "typed");
    F.Tree->SetFocusedNode(F.Node(3));
    Application->ProcessMessages();
    EXPECT_EQ(F.Stored(2), "typed");
    EXPECT_EQ(F.Stored(3), "third");
  }
}

// The edited row is deleted, or every node goes: the text typed for it
// reaches no other row, and the editor is closed and out of the keys' way.
TEST(DBTreeListEditorData, DeletingOrClearingWhileEditingStoresNothingElsewhere) {
  struct TCase {
    const char* Way;
    std::function<void(TBoundEditFixture&)> Remove;
  };
  const TCase Cases[] = {
      {"DeleteNodes", [](TBoundEditFixture& F) { F.Tree->DeleteNodes({F.Node(2)}); }},
      {"Clear", [](TBoundEditFixture& F) { F.Tree->Nodes()->Clear(); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    TBoundEditFixture F;
    F.Type(2, u"typed");
    auto* Edit = dynamic_cast<TcxCustomTextEdit*>(F.Tree->Controller()->EditingController()->Edit());
    ASSERT_TRUE(Edit);
    Case.Remove(F);
    Application->ProcessMessages();
    EXPECT_FALSE(F.Tree->Controller()->IsEditing());
    EXPECT_FALSE(Edit->Visible());
    EXPECT_EQ(F.Stored(1), "first");
    EXPECT_EQ(F.Stored(3), "third");
    EXPECT_NE(F.Stored(2), "typed");
    // Keys go to the tree, not into the hidden editor.
    EXPECT_FALSE(Edit->Focused());
    EXPECT_TRUE(F.Tree->Focused());
  }
}
