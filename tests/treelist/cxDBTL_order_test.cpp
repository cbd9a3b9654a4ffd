// The order of a dataset-bound tree's nodes across loads and sort changes,
// the image and state indexes it reads from fields, and its columns'
// summary footers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editors/cxTextEdit.h"
#include "tests/treelist/dbtreelist_fixture.h"
#include "treelist/cxTLOptions.h"

namespace {

// Every node depth first, ignoring expansion, by name.
std::string Order(const TcxDBTreeList* ATree) {
  std::string Result;
  for (TcxTreeListNode* N = ATree->Nodes()->Root()->GetFirstChild(); N; N = N->GetNext())
    Result += (Result.empty() ? "" : " ") + StringToUTF8(VarToStr(N->Values(NameItem)));
  return Result;
}

// Records come in code order; by name descending the tree reads otherwise.
constexpr const char* RecordOrder = "other o1 root b a a1 a11 a2";
constexpr const char* NameDescending = "root b a a2 a1 a11 other o1";

// A sorted tree stays sorted through every load while its column keeps its
// sort order: the nodes a load makes take their sorted places.
TEST(DBTreeListOrder, ASortedTreeStaysSortedThroughReloads) {
  TBoundTree B;
  ASSERT_EQ(Order(B.Tree.get()), RecordOrder);
  TcxTreeListColumn* Name = B.Tree->GetColumn(NameItem);
  Name->SetPropertiesClass(TcxTextEditProperties::StaticClass());
  Name->SetSortOrder(soDescending);
  ASSERT_EQ(Order(B.Tree.get()), NameDescending);

  struct {
    const char* Name;
    std::function<void()> Reload;
    const char* Expected;
  } Cases[] = {
      {"dataset closed and opened", [&] { B.Fixture.Query->Close(), B.Fixture.Query->Open(); }, NameDescending},
      {"a row added", [&] { B.Exec("INSERT INTO node VALUES (9, 1, 'a0', 'c')"), B.Fixture.Query->Close(),
                           B.Fixture.Query->Open(); },
       "root c b a a2 a1 a11 other o1"},
      {"the tree reloaded", [&] { B.Tree->Reload(); }, "root c b a a2 a1 a11 other o1"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Case.Reload();
    EXPECT_EQ(Order(B.Tree.get()), Case.Expected);
    EXPECT_EQ(Name->SortOrder(), soDescending);
  }
}

// When the last sorted column loses its order the nodes come back in record
// order, each record's node expanded or collapsed as it was.
TEST(DBTreeListOrder, ClearingTheSortBringsBackTheRecordOrder) {
  TBoundTree B;
  B.Tree->ExpandAllNodes();
  TcxTreeListColumn* Name = B.Tree->GetColumn(NameItem);
  TcxTreeListColumn* Code = B.Tree->GetColumn(CodeItem);
  for (TcxTreeListColumn* C : {Name, Code}) C->SetPropertiesClass(TcxTextEditProperties::StaticClass());
  Name->SetSortOrder(soDescending);
  Code->SetSortOrder(soAscending);
  ASSERT_EQ(Order(B.Tree.get()), NameDescending);
  B.Node(4)->Collapse(false);  // "a1"
  B.Tree->SetFocusedNode(B.Node(5));  // "a2"
  // With one sorted column left the tree stays sorted by it.
  Code->SetSortOrder(soNone);
  EXPECT_EQ(Order(B.Tree.get()), NameDescending);
  ASSERT_EQ(B.Tree->FocusedNode(), B.Node(5));
  Name->SetSortOrder(soNone);
  EXPECT_EQ(Order(B.Tree.get()), RecordOrder);
  EXPECT_EQ(B.TreeShape(), B.TableShape());
  EXPECT_EQ(B.Tree->FocusedNode(), B.Node(5)) << "the focus stays on its record";
  for (const auto& [Key, Expanded] : {std::pair{1, true}, std::pair{2, true}, std::pair{4, false}, std::pair{7, true}}) {
    SCOPED_TRACE(Key);
    ASSERT_NE(B.Node(Key), nullptr);
    EXPECT_EQ(B.Node(Key)->Expanded(), Expanded);
  }
}

// A sorted column that goes takes its sort order along: the tree goes back
// to the data's order.
TEST(DBTreeListOrder, DestroyingTheSortedColumnBringsBackTheRecordOrder) {
  TBoundTree B;
  TcxTreeListColumn* Code = B.Tree->GetColumn(CodeItem);
  Code->SetPropertiesClass(TcxTextEditProperties::StaticClass());
  Code->SetSortOrder(soDescending);
  ASSERT_NE(Order(B.Tree.get()), RecordOrder);
  delete Code;
  EXPECT_EQ(B.Tree->ColumnCount(), 1);
  EXPECT_EQ(Order(B.Tree.get()), RecordOrder);
  EXPECT_EQ(B.TreeShape(), B.TableShape());
}

// A record's image and state index come from their fields wherever the
// value reads as an integer, a text one included; anything else is -1.
TEST(DBTreeListOrder, ImageAndStateIndexesReadIntegersFromAnyField) {
  TBoundTree B(
      "CREATE TABLE node (id INTEGER PRIMARY KEY, parent_id INTEGER, code TEXT, name TEXT, img TEXT, st INTEGER);"
      "INSERT INTO node VALUES (1, -1, 'a', 'text six', '6', 2), (2, -1, 'b', 'not a number', 'x', NULL),"
      " (3, -1, 'c', 'empty', NULL, 7), (4, -1, 'd', 'twelve', '12', 0), (5, -1, 'e', 'a fraction', '1.5', 4);");
  B.Tree->DBDataController()->SetImageIndexFieldName(u"img");
  B.Tree->DBDataController()->SetStateIndexFieldName(u"st");
  struct {
    Integer Key, Image, State;
  } Cases[] = {{1, 6, 2}, {2, -1, -1}, {3, -1, 7}, {4, 12, 0}, {5, -1, 4}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Key);
    TcxTreeListDataNode* Node = B.Node(Case.Key);
    ASSERT_NE(Node, nullptr);
    EXPECT_EQ(Node->StoredImageIndex(tlitImageIndex), Case.Image);
    EXPECT_EQ(Node->StoredImageIndex(tlitSelectedIndex), Case.Image);
    EXPECT_EQ(Node->StoredImageIndex(tlitStateIndex), Case.State);
  }
}

// A bound column's summary footer names the field of its summary: the name
// stays through a change of kind and is copied with the footer's settings.
TEST(DBTreeListOrder, ABoundColumnsSummaryFooterNamesItsField) {
  TBoundTree B;
  auto* Column = dynamic_cast<TcxDBTreeListColumn*>(B.Tree->GetColumn(NameItem));
  ASSERT_NE(Column, nullptr);
  TcxDBTreeListColumnSummaryFooter* Footer = Column->SummaryFooter();
  ASSERT_NE(dynamic_cast<TcxDBTreeListColumnSummaryFooter*>(Footer), nullptr);
  EXPECT_EQ(Footer->FieldName(), u"");
  EXPECT_FALSE(Footer->IsFieldNameStored());
  Footer->SetFieldName(u"code");
  Footer->SetKind(skCount);
  EXPECT_EQ(Footer->FieldName(), u"code");
  EXPECT_TRUE(Footer->IsFieldNameStored());
  auto* Other = dynamic_cast<TcxDBTreeListColumn*>(B.Tree->GetColumn(CodeItem));
  Other->SummaryFooter()->Assign(Footer);
  EXPECT_EQ(Other->SummaryFooter()->FieldName(), u"code");
  EXPECT_EQ(Other->SummaryFooter()->Kind(), skCount);
  Footer->SetFieldName(u"");
  EXPECT_FALSE(Footer->IsFieldNameStored());
}

}  // namespace
