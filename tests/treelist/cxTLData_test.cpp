// The structure loader over records held in the tree list's own data
// controller: key, parent and name items.
#include "treelist/cxTLData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "data/cxDataStorage.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/sysutils.h"

namespace {

// Item indices in the data controller; the constructor creates one column per index in this order,
// so column creation order equals item index.
enum { KeyItem = 0, ParentItem = 1, NameItem = 2 };

// Loader whose key and parent for record R are read straight from the data controller's KeyItem
// and ParentItem values of that record.
class TRecordLoader : public TcxDataTreeListStructureLoader {
  KORVANE_CLASS(TRecordLoader, TcxDataTreeListStructureLoader)
  using TcxDataTreeListStructureLoader::TcxDataTreeListStructureLoader;

protected:
  Variant GetRecordKey(Integer R) override;
  // A parent value equal to no record's key (-1 or 99 in the cases below) leaves the record at the
  // top level, as the expected shapes show.
  Variant GetRecordParentValue(Integer R) override { return TreeList()->DataController()->GetValue(R, ParentItem); }
};

class TRecordTreeList : public TcxCustomDataTreeList {
  KORVANE_CLASS(TRecordTreeList, TcxCustomDataTreeList)
  TRecordTreeList() {
    CreateDataSubobjects();
    // Value types follow KeyItem, ParentItem, NameItem: two Integer items, then one String item.
    for (auto* Type : {TcxValueTypeClass(TcxIntegerValueType::StaticClass()),
                       TcxValueTypeClass(TcxIntegerValueType::StaticClass()),
                       TcxValueTypeClass(TcxStringValueType::StaticClass())}) {
      CreateColumn();
      // ItemCount() - 1 is the column just created by CreateColumn, so the new column's item gets
      // this value type.
      DataController()->SetItemValueTypeClass(ItemCount() - 1, Type);
    }
  }
  struct TRow {
    Integer Key;
    Integer Parent;
  };
  // Replaces the records by ARows (name "n<key>") and reloads.
  void SetRows(const std::vector<TRow>& ARows) {
    // Nodes are cleared first. The record count then drops to 0 before the new count is set, so
    // the old records are not resized into the new set.
    ClearDataNodes();
    DataController()->SetRecordCount(0);
    DataController()->SetRecordCount(Integer(ARows.size()));
    for (size_t R = 0; R < ARows.size(); ++R) {
      DataController()->SetValue(Integer(R), KeyItem, ARows[R].Key);
      DataController()->SetValue(Integer(R), ParentItem, ARows[R].Parent);
      DataController()->SetValue(Integer(R), NameItem, u"n" + IntToStr(ARows[R].Key));
    }
    // Reload builds the nodes through the loader returned by CreateLoader.
    Reload();
  }

  // Whether the tree said it was loading while the loader read a key.
  bool LoadingSeen = false;

protected:
  // Makes every Reload of this tree use a TRecordLoader.
  std::unique_ptr<TcxDataTreeListStructureLoader> CreateLoader() override {
    return std::make_unique<TRecordLoader>(this);
  }
};

Variant TRecordLoader::GetRecordKey(Integer R) {
  auto* T = static_cast<TRecordTreeList*>(TreeList());
  // Sticky OR: one key read while IsLoading() is true keeps the flag true through all later reads.
  T->LoadingSeen = T->LoadingSeen || T->IsLoading();
  return T->DataController()->GetValue(R, KeyItem);
}

std::string Name(const TcxTreeListNode* N) { return StringToUTF8(VarToStr(N->Values(NameItem))); }

// "a(b,c)" in the children's order; with ASorted each level sorted by name.
std::string Shape(const TcxTreeListNode* ANode, bool ASorted = false) {
  std::vector<std::string> Parts;
  // Recurses into each child; a childless node gets no parentheses, so n1 with children n2
  // (holding n4) and n3 yields "n1(n2(n4),n3)".
  for (TcxTreeListNode* C = ANode->GetFirstChild(); C; C = C->GetNextSibling())
    Parts.push_back(Name(C) + (C->Count() ? "(" + Shape(C, ASorted) + ")" : ""));
  // Sorting each level removes sibling order from the result, which lets shuffled records compare
  // equal.
  if (ASorted) std::sort(Parts.begin(), Parts.end());
  std::string Result;
  // A comma goes only between parts, so a node without children yields an empty string.
  for (const auto& P : Parts) Result += (Result.empty() ? "" : ",") + P;
  return Result;
}

std::string Shape(TRecordTreeList& T, bool ASorted = false) { return Shape(T.Nodes()->Root(), ASorted); }

TEST(DataTreeList, ChildrenKeepRecordOrderWhereverTheirParentComes) {
  struct TCase {
    const char* Name;
    std::vector<TRecordTreeList::TRow> Rows;
    const char* Expected;
  };
  // Rows are (key, parent) pairs in record order. In "children before their parent", records 3 and
  // 2 both point to key 1, which comes last, yet they stay in record order: "n1(n3,n2)".
  const TCase Cases[] = {
      {"parents first", {{1, -1}, {2, 1}, {3, 1}, {4, 2}}, "n1(n2(n4),n3)"},
      {"children before their parent", {{3, 1}, {2, 1}, {1, -1}}, "n1(n3,n2)"},
      {"parent between its children", {{3, 1}, {1, -1}, {2, 1}}, "n1(n3,n2)"},
      {"grandchild first", {{4, 2}, {2, 1}, {1, -1}, {5, 1}}, "n1(n2(n4),n5)"},
      {"parent value of no record stays on top", {{1, 99}, {2, 1}}, "n1(n2)"},
      {"own key as parent stays on top", {{1, 1}, {2, 1}}, "n1(n2)"},
      {"duplicate key: the first takes the children", {{1, -1}, {1, -1}, {2, 1}}, "n1(n2),n1"},
      {"two-record cycle", {{1, 2}, {2, 1}, {3, 2}}, "n1(n2(n3))"},
      {"three-record cycle below a root", {{9, -1}, {1, 3}, {2, 1}, {3, 2}}, "n9,n1(n2(n3))"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecordTreeList T;
    T.SetRows(C.Rows);
    EXPECT_EQ(Shape(T), C.Expected);
    // Every record has exactly one node.
    EXPECT_EQ(T.AbsoluteNodeCount(), Integer(C.Rows.size()));
    for (Integer R = 0; R < Integer(C.Rows.size()); ++R) EXPECT_EQ(T.GetNodeByRecord(R)->RecordIndex(), R);
  }
}

TEST(DataTreeList, RowsInAnyOrderBuildTheSameTree) {
  // A random forest of 300 records with unique keys.
  std::mt19937 Random(20261210);
  std::vector<TRecordTreeList::TRow> Rows;
  for (Integer K = 1; K <= 300; ++K)
    Rows.push_back({K, K <= 5 ? -1 : Integer(std::uniform_int_distribution<Integer>(1, K - 1)(Random))});
  TRecordTreeList T;
  T.SetRows(Rows);
  const std::string Expected = Shape(T, true);
  ASSERT_EQ(T.Nodes()->Root()->Count(), 5);
  for (int Round = 0; Round < 20; ++Round) {
    // Only the record order changes; the sorted shape must match the one built from key order.
    std::shuffle(Rows.begin(), Rows.end(), Random);
    T.SetRows(Rows);
    ASSERT_EQ(Shape(T, true), Expected) << "round " << Round;
  }
}

TEST(DataTreeList, ExpandedKeysSurviveAReloadAndRecordsSurviveRebuilding) {
  TRecordTreeList T;
  T.SetRows({{1, -1}, {2, 1}, {3, 2}, {4, -1}, {5, 4}});
  T.FindNodeByKeyValue(1)->Expand(false);
  T.FindNodeByKeyValue(2)->Expand(false);
  ASSERT_TRUE(T.FindNodeByKeyValue(2)->Expanded());
  // The records move: key 2 is now the first record.
  T.DataController()->SetValue(0, KeyItem, 2);
  T.DataController()->SetValue(1, KeyItem, 1);
  T.DataController()->SetValue(1, ParentItem, -1);
  T.DataController()->SetValue(0, ParentItem, 1);
  T.Reload();
  EXPECT_EQ(T.DataController()->GetRecordCount(), 5);
  EXPECT_TRUE(T.FindNodeByKeyValue(1)->Expanded());
  EXPECT_TRUE(T.FindNodeByKeyValue(2)->Expanded());
  // Key 4 was never expanded, so the restore has to leave it collapsed.
  EXPECT_FALSE(T.FindNodeByKeyValue(4)->Expanded());
  T.ClearDataNodes();
  EXPECT_EQ(T.AbsoluteNodeCount(), 0);
  EXPECT_EQ(T.DataController()->GetRecordCount(), 5) << "clearing nodes deletes no record";
}

// There is data when there are records, or when they load on demand; the
// tree says it is loading while its loader runs, and not after.
TEST(DataTreeList, HasDataWithRecordsOrOnDemandAndIsLoadingWhileTheLoaderRuns) {
  TRecordTreeList T;
  EXPECT_FALSE(T.HasData());
  // SmartLoad alone makes HasData true, with zero records.
  T.DataOptions()->SetSmartLoad(true);
  EXPECT_TRUE(T.HasData()) << "records load on demand";
  T.DataOptions()->SetSmartLoad(false);
  // No load has run yet, so the loader has read no key.
  EXPECT_FALSE(T.LoadingSeen);
  T.SetRows({{1, -1}, {2, 1}});
  EXPECT_TRUE(T.HasData());
  EXPECT_TRUE(T.LoadingSeen);
  // True during the Reload inside SetRows, false once it has returned.
  EXPECT_FALSE(T.IsLoading());
}

TEST(DataTreeList, DataNodesTakeNoChildrenByHand) {
  TRecordTreeList T;
  T.SetRows({{1, -1}});
  // The root's first child is the node of the single record.
  auto* Node = static_cast<TcxTreeListDataNode*>(T.Nodes()->Root()->GetFirstChild());
  EXPECT_THROW(Node->AddChild(), EcxTreeList);
  EXPECT_THROW(Node->AddChildFirst(), EcxTreeList);
  EXPECT_THROW(Node->InsertChild(nullptr), EcxTreeList);
  // The same through the base class, as a caller holding any node does.
  TcxTreeListNode* Base = Node;
  // Unary + turns each captureless lambda into a plain function pointer, so the initializer list
  // has one element type.
  for (auto Add : {+[](TcxTreeListNode* N) { N->AddChild(); }, +[](TcxTreeListNode* N) { N->AddChildFirst(); },
                   +[](TcxTreeListNode* N) { N->InsertChild(nullptr); }}) {
    try {
      Add(Base);
      ADD_FAILURE() << "a child was added";
    } catch (const EcxTreeList& E) {
      EXPECT_EQ(E.Message, u"Operation not supported");
    }
  }
  // All six attempts threw without adding a node or a record.
  EXPECT_EQ(Node->Count(), 0);
  EXPECT_EQ(T.DataController()->GetRecordCount(), 1);
}

}  // namespace
