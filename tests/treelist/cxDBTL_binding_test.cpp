// The dataset-bound tree list's binding: the root value, the columns made
// from the dataset, the data controller's own inserts and assignment, and
// the options held with the data controller.
#include "treelist/cxDBTL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/encoding.h"
#include "platform/rtl/sysutils.h"
#include "tests/platform/db/dbtestutil.h"
#include "tests/treelist/dbtreelist_fixture.h"
#include "treelist/cxTLBands.h"

namespace {

// Keys the table does not give itself: a new row's key comes from the tree.
const char* const PlainKeys =
    "CREATE TABLE node (id INTEGER, parent_id INTEGER, code TEXT, name TEXT);"
    "INSERT INTO node VALUES (1, -1, 'z1', 'root'), (2, 1, 'b2', 'a'), (3, 1, 'a3', 'b'),"
    " (4, 2, 'c4', 'a1'), (5, 2, 'c5', 'a2'), (6, 4, 'a6', 'a11'), (7, -1, 'y7', 'other'), (8, 7, 'd8', 'o1');";

TEST(DBTreeListBinding, TheRootValueChoosesTheTopLevelAndReloads) {
  TBoundTree B;
  EXPECT_EQ(VarToStr(B.Tree->RootValue()), u"-1");
  // A full load of all records puts every record whose parent is no record on top.
  B.Tree->SetRootValue(Variant(1));
  EXPECT_EQ(B.TreeShape(), "other(o1),root(a(a1(a11),a2),b)");
  // Loaded on demand, the tree starts from the root value's children.
  B.Tree->DBOptionsData()->SetSmartLoad(true);
  B.Tree->SetRootValue(Variant(2));
  EXPECT_EQ(B.TreeShape(), "a1,a2");
  // The focus on a1 moved the dataset there: the path down to it loads too.
  B.Tree->SetRootValue(Variant(1));
  EXPECT_EQ(B.TreeShape(), "a(a1,a2),b");
  B.Tree->SetRootValue(Variant(-1));
  EXPECT_EQ(B.TreeShape(), "other,root(a,b)");
}

// One column per dataset field, after the columns already there, in the
// first band: named and captioned after the field, shown as the field is.
TEST(DBTreeListBinding, CreateAllItemsMakesAColumnPerField) {
  TBoundTree B;
  B.Fixture.Query->FieldByName(u"parent_id")->SetVisible(false);
  auto T = std::make_unique<TcxDBTreeList>();
  T->DBDataController()->SetKeyField(u"id");
  T->DBDataController()->SetParentField(u"parent_id");
  ASSERT_EQ(T->Bands()->Count(), 0);
  T->DBDataController()->CreateAllItems();
  EXPECT_EQ(T->ColumnCount(), 0) << "no dataset, no columns";
  T->CreateDBColumn(u"name");
  T->DBDataController()->SetDataSource(B.Source);
  T->DBDataController()->CreateAllItems();
  const char* const Names[] = {"name", "id", "parent_id", "code", "name"};
  ASSERT_EQ(T->ColumnCount(), 5);
  for (Integer I = 0; I < 5; ++I) {
    auto* C = static_cast<TcxDBTreeListColumn*>(T->GetColumn(I));
    SCOPED_TRACE(I);
    EXPECT_EQ(StringToUTF8(C->FieldName()), Names[I]);
    if (I > 0) {
      EXPECT_EQ(StringToUTF8(C->Caption()->Text()), Names[I]);
    }
    EXPECT_EQ(C->Visible(), I != 2);
    EXPECT_EQ(C->Band(), T->Bands()->Items(0));
  }
  EXPECT_EQ(T->Bands()->Count(), 1);
  // The new columns show their fields.
  EXPECT_EQ(VarToStr(T->FindNodeByKeyValue(Variant(6))->Values(3)), u"a6");
  T.reset();
}

// A record the data controller inserts (the navigator's insert, a program's
// Append) is initialised by the tree: with a calculated key it takes the
// next key and becomes a sibling of the focused node, unless the tree's
// handler says it initialised the record itself.
TEST(DBTreeListBinding, ARecordInsertedByTheDataControllerIsInitialisedByTheTree) {
  struct TCase {
    const char* Name;
    bool Append;
    bool Handled;
    bool SmartLoad;
    const char* Row;  // id:parent_id of the new row, named "new"
    bool SeesFocused;  // the handler is given the focused node (else none)
  };
  const TCase Cases[] = {
      // An appended record is no record's node: it takes the key only.
      {"append", true, false, false, "9:NULL", false},
      {"insert", false, false, false, "9:1", true},
      {"handled by the event", true, true, false, "NULL:7", false},
      // Loaded on demand, the tree leaves key and parent to the dataset.
      {"append with smart load", true, false, true, "NULL:NULL", true},
      {"insert with smart load", false, false, true, "NULL:NULL", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBoundTree B(PlainKeys);
    B.Tree->DBOptionsData()->SetAutoCalcKeyValue(true);
    B.Tree->DBOptionsData()->SetSmartLoad(C.SmartLoad);
    B.Node(1)->Expand(false);
    B.Tree->SetFocusedNode(B.Node(3));
    TcxTreeListDataNode* const Focused = B.Node(3);
    TcxTreeListDataNode* Seen = nullptr;
    Integer Raised = 0;
    bool HandledAtStart = true;
    B.Tree->OnInitInsertingRecord = TcxDBTreeListInitInsertingRecordEvent(
        nullptr, [&](TcxCustomDBTreeList*, TcxTreeListDataNode* ANode, bool& AHandled) {
          Seen = ANode;
          ++Raised;
          HandledAtStart = AHandled;
          if (!C.Handled) return;
          B.Fixture.Query->FieldByName(u"parent_id")->SetValue(Variant(7));
          AHandled = true;
        });
    TcxCustomDataController* DC = B.Tree->DataController();
    if (C.Append)
      DC->Append();
    else
      DC->Insert();
    ASSERT_TRUE(DC->SetItemEditValue(NameItem, Variant(u"new")));
    DC->PostRecord();
    EXPECT_EQ(Seen, C.SeesFocused ? Focused : nullptr);
    EXPECT_EQ(Raised, 1);
    EXPECT_FALSE(HandledAtStart);
    EXPECT_EQ(B.Sql("SELECT coalesce(id, 'NULL') || ':' || coalesce(parent_id, 'NULL') FROM node WHERE name = 'new'"), C.Row);
    // (The table's shape is read by id: a row without one is left out.)
    if (!C.SmartLoad && !C.Handled) {
      EXPECT_EQ(B.TreeShape(), B.TableShape());
    }
  }
}

// The tree's own insert hands the record to the same handler: a handled
// record takes neither the calculated key nor the focused node's parent.
TEST(DBTreeListBinding, AnInsertTheHandlerInitialisesKeepsItsValues) {
  TBoundTree B(PlainKeys);
  B.Tree->DBOptionsData()->SetAutoCalcKeyValue(true);
  B.Node(1)->Expand(false);
  B.Tree->SetFocusedNode(B.Node(3));
  TcxTreeListDataNode* const Focused = B.Node(3);
  TcxTreeListDataNode* Seen = nullptr;
  Integer Raised = 0;
  B.Tree->OnInitInsertingRecord = TcxDBTreeListInitInsertingRecordEvent(
      nullptr, [&](TcxCustomDBTreeList*, TcxTreeListDataNode* ANode, bool& AHandled) {
        Seen = ANode;
        ++Raised;
        B.Fixture.Query->FieldByName(u"id")->SetValue(Variant(50));
        B.Fixture.Query->FieldByName(u"parent_id")->SetValue(Variant(7));
        AHandled = true;
      });
  ASSERT_TRUE(B.Tree->InsertNode(false));
  EXPECT_EQ(Seen, Focused);
  EXPECT_EQ(Raised, 1);
  EXPECT_EQ(B.Sql("SELECT parent_id FROM node WHERE id = 50"), "7");
  EXPECT_EQ(B.Sql("SELECT count(*) FROM node"), "9");
  EXPECT_EQ(B.TreeShape(), B.TableShape());
}

// Refreshing the binding reads the dataset again, even rows written while
// its controls were disabled (which tell the tree nothing).
TEST(DBTreeListBinding, RefreshingTheBindingReadsTheDatasetAgain) {
  TBoundTree B;
  B.Node(1)->Expand(false);
  TDataSet* D = B.Fixture.Query;
  D->DisableControls();
  ASSERT_TRUE(D->Locate(u"id", Variant(3), TLocateOptions{}));
  D->Edit();
  D->FieldByName(u"name")->SetValue(Variant(u"unheard"));
  D->FieldByName(u"parent_id")->SetValue(Variant(7));
  D->Post();
  B.Tree->RefreshDataBinding();
  EXPECT_EQ(B.TreeShape(), B.TableShape());
  EXPECT_TRUE(B.Node(1)->Expanded()) << "expanded nodes stay expanded";
  D->EnableControls();
  EXPECT_EQ(B.TreeShape(), B.TableShape());
}

// Assigning a data controller binds this tree as the other is bound.
TEST(DBTreeListBinding, AssigningTheDataControllerTakesTheBinding) {
  TBoundTree B;
  auto T = std::make_unique<TcxDBTreeList>();
  T->CreateDBColumn(u"name");
  T->DBDataController()->Assign(B.Tree->DBDataController());
  EXPECT_EQ(T->DBDataController()->DataSource(), B.Source);
  EXPECT_EQ(StringToUTF8(T->DBDataController()->KeyField()), "id");
  EXPECT_EQ(StringToUTF8(T->DBDataController()->ParentField()), "parent_id");
  EXPECT_EQ(TBoundTree::ShapeOf(T.get()), B.TreeShape());
  T.reset();
}

// A column that goes leaves the others bound to their own fields.
TEST(DBTreeListBinding, AColumnThatGoesLeavesTheOthersOnTheirFields) {
  TBoundTree B;
  delete B.Tree->GetColumn(NameItem);
  ASSERT_EQ(B.Tree->ColumnCount(), 1);
  EXPECT_EQ(VarToStr(B.Node(6)->Values(0)), u"a6");
  B.Node(6)->SetValues(0, Variant(u"q6"));
  EXPECT_EQ(B.Sql("SELECT code || '/' || name FROM node WHERE id = 6"), "q6/a11");
}

TEST(DBTreeListBinding, SmartLoadOptions) {
  TBoundTree B;
  TcxDBTreeListOptionsData* O = B.Tree->DBOptionsData();
  O->SetSmartRefresh(true);
  O->SetSmartLoad(true);
  EXPECT_FALSE(O->SmartRefresh()) << "smart load switches smart refresh off";
  EXPECT_EQ(B.TreeShape(), "other,root(a,b)");
  // Without the check every node loaded on demand may have children.
  EXPECT_FALSE(B.Node(3)->HasChildren());
  O->SetCheckHasChildren(false);
  B.Tree->Reload();
  EXPECT_TRUE(B.Node(3)->HasChildren());
  EXPECT_TRUE(B.Node(7)->HasChildren());
  // A key for a new record is left to the dataset while records load on demand.
  Variant Key = Variant(5);
  B.Tree->GetUniqueKeyValue(0, Key);
  EXPECT_TRUE(VarIsEmpty(Key));
}

// Copies are written in the order of their parent values, each branch once.
TEST(DBTreeListBinding, CopiesAreWrittenInTheOrderOfTheirParents) {
  TBoundTree B(PlainKeys);
  B.Tree->DBOptionsData()->SetAutoCalcKeyValue(true);
  B.Tree->MoveNodes(B.Node(5), tlamAdd, true, {B.Node(8), B.Node(3)});
  EXPECT_EQ(B.Sql("SELECT group_concat(name) FROM (SELECT name FROM node WHERE id > 8 ORDER BY id)"), "b,o1");
}

}  // namespace
