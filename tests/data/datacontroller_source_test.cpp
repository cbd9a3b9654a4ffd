// Loading from an outside record source: records known by handles, values
// read and written through the source, reloads deferred under a lock, and
// selection kept by key across a full update.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "data/cxDBData.h"
#include "tests/data/datacontroller_test_double.h"

namespace {

// Rows of (key, text); a row's handle is its id, its identity the key.
class TTestSource : public TcxCustomDataSource {
public:
  // One source row: Id is the handle given to providers, Key is what item 0 reads and writes, and
  // Text is what every other item uses.
  struct TRow {
    Integer Id;
    Variant Key;
    Variant Text;
  };

  // Ids count up from NextId, so the fixture's rows get handles 100, 101 and 102.
  void Add(Integer AKey, const String& AText) { Rows.push_back({NextId++, Variant(AKey), Variant(AText)}); }
  // Maps a handle to the row's current position, or to -1 if no row has that handle. Positions
  // shift with inserts, deletes and reordering, but handles do not.
  Integer PosOf(Integer AHandle) const {
    for (size_t I = 0; I < Rows.size(); ++I)
      if (Rows[I].Id == AHandle) return Integer(I);
    return -1;
  }
  // Tells every linked provider that everything changed.
  void Changed(TcxCustomDataProvider* AProvider) { AProvider->DataChanged(dcTotal, -1, cxNoRecordIndex); }

  Integer GetRecordCount(TcxCustomDataProvider*) override { return Integer(Rows.size()); }
  // Callers pass positions from 0 to GetRecordCount - 1, and the handle returned is that row's id.
  Integer GetRecordHandle(TcxCustomDataProvider*, Integer APosition) override { return Rows[size_t(APosition)].Id; }
  // SourceKeepsSelection reads this flag, as the test with KeepsSelection false shows.
  bool GetFlag(TcxCustomDataProvider*) override { return KeepsSelection; }
  // New rows start with a Null key and text; the returned handle is the new row's id.
  Integer AppendRecord(TcxCustomDataProvider*) override {
    Rows.push_back({NextId, Null(), Null()});
    return NextId++;
  }
  Integer InsertRecord(TcxCustomDataProvider*, Integer AHandle) override {
    // The new row goes before the row with AHandle; an unknown handle gives -1, which clamps to 0
    // and inserts at the front.
    Rows.insert(Rows.begin() + std::max(PosOf(AHandle), 0), {NextId, Null(), Null()});
    return NextId++;
  }
  // An unknown handle deletes nothing.
  void DeleteRecord(TcxCustomDataProvider*, Integer AHandle) override {
    const Integer P = PosOf(AHandle);
    if (P >= 0) Rows.erase(Rows.begin() + P);
  }
  Variant GetValue(TcxCustomDataProvider* AProvider, Integer AHandle, TcxCustomDataField* AField) override {
    const Integer P = PosOf(AHandle);
    if (P < 0) return Null();
    // The field is mapped to a column by its item index: item 0 reads the key, and every other
    // item reads the text.
    return AProvider->DataController()->GetItemIndexOfField(AField) == 0 ? Rows[size_t(P)].Key : Rows[size_t(P)].Text;
  }
  void SetValue(TcxCustomDataProvider* AProvider, Integer AHandle, TcxCustomDataField* AField,
                const Variant& AValue) override {
    const Integer P = PosOf(AHandle);
    if (P < 0) return;
    (AProvider->DataController()->GetItemIndexOfField(AField) == 0 ? Rows[size_t(P)].Key : Rows[size_t(P)].Text) = AValue;
  }
  // The row's key is its identity, which GetRecordValues returns when no key fields are set.
  Variant GetRecordId(TcxCustomDataProvider*, Integer AHandle) override {
    const Integer P = PosOf(AHandle);
    return P < 0 ? Null() : Rows[size_t(P)].Key;
  }

  std::vector<TRow> Rows;
  Integer NextId = 100;
  bool KeepsSelection = true;
};

class SourceTest : public ::testing::Test {
protected:
  // Keys 3, 1 and 2 are added in that order, so records 0, 1 and 2 hold keys 3, 1 and 2, handles
  // 100, 101 and 102, and texts "r3", "r1" and "r2".
  SourceTest() : C({TcxIntegerValueType::StaticClass(), TcxWideStringValueType::StaticClass()}) {
    for (Integer K : {3, 1, 2}) Source.Add(K, u"r" + IntToStr(K));
    C.SetRecordSource(&Source);
  }
  // Reads item 0 of every record in record order.
  std::vector<Integer> Keys() {
    std::vector<Integer> Result;
    for (Integer R = 0; R < C.GetRecordCount(); ++R) Result.push_back(C.GetValue(R, 0).AsInteger());
    return Result;
  }

  TTestSource Source;
  TTestControlDataController C;
};

using Ints = std::vector<Integer>;

TEST_F(SourceTest, AttachingLoadsOneRecordPerSourceRecordAndDetachingDropsThem) {
  EXPECT_EQ(C.RecordSource(), &Source);
  // Attaching links the controller's provider to the source, which ProviderCount counts.
  EXPECT_EQ(Source.ProviderCount(), 1);
  ASSERT_NE(C.RecordHandleField(), nullptr);
  // Attaching also adds an internal field that holds each record's handle.
  EXPECT_TRUE(C.RecordHandleField()->IsInternal());
  EXPECT_EQ(Keys(), (Ints{3, 1, 2}));
  EXPECT_EQ(C.GetDisplayText(2, 1), u"r2");
  // Record 1 has handle 101; 7 is not a handle the source gave out.
  EXPECT_EQ(C.Provider()->GetRecordHandle(1), 101);
  EXPECT_EQ(C.Provider()->GetRecordIndexByHandle(102), 2);
  EXPECT_EQ(C.Provider()->GetRecordIndexByHandle(7), -1);
  // Without key fields the source's identity of a record is its key.
  EXPECT_EQ(C.GetRecordValues(1, {}).AsInteger(), 1);

  C.SetItemSortOrder(0, soAscending);
  // Ascending by key: key 1 is record 1, key 2 is record 2 and key 3 is record 0.
  EXPECT_EQ(C.RowRecords(), (Ints{1, 2, 0}));

  // Detaching unlinks the provider and drops the records and the handle field.
  C.SetRecordSource(nullptr);
  EXPECT_EQ(Source.ProviderCount(), 0);
  EXPECT_EQ(C.GetRecordCount(), 0);
  EXPECT_EQ(C.RecordHandleField(), nullptr);
  EXPECT_TRUE(VarIsNull(C.GetRecordValues(0, {})));
}

TEST_F(SourceTest, RecordChangesGoThroughTheSourceAndKeepHandlesInStep) {
  // The value goes straight to the source row at the same position, here Rows[1].
  C.SetValue(1, 1, Variant(String(u"changed")));
  EXPECT_EQ(Source.Rows[1].Text.AsString(), u"changed");

  const Integer Appended = C.AppendRecord();
  // Appending gives record 3 and a new source row whose id, 103, is that record's handle.
  EXPECT_EQ(Appended, 3);
  EXPECT_EQ(Integer(Source.Rows.size()), 4);
  EXPECT_EQ(C.Provider()->GetRecordHandle(Appended), Source.Rows[3].Id);
  C.SetValue(Appended, 0, Variant(Integer(9)));
  EXPECT_EQ(Source.Rows[3].Key.AsInteger(), 9);

  // Inserting before record 0 asks the source to insert before handle 100, so the new row lands at
  // position 0 and every later record moves down by one.
  const Integer Inserted = C.InsertRecord(0);
  EXPECT_EQ(Inserted, 0);
  C.SetValue(Inserted, 0, Variant(Integer(7)));
  EXPECT_EQ(Keys(), (Ints{7, 3, 1, 2, 9}));

  // Deleting record 2 removes the row with key 1 from the source too.
  C.DeleteRecord(2);
  EXPECT_EQ(Keys(), (Ints{7, 3, 2, 9}));
  EXPECT_EQ(Integer(Source.Rows.size()), 4);

  // Shrinking the record count deletes the trailing records through the source as well.
  C.SetRecordCount(2);
  EXPECT_EQ(Keys(), (Ints{7, 3}));
  EXPECT_EQ(Integer(Source.Rows.size()), 2);
}

TEST_F(SourceTest, AChangeOfTheSourceReloadsAndWaitsForTheLastEndUpdate) {
  Source.Add(5, u"r5");
  // Outside an update, the reload happens at once.
  Source.Changed(C.Provider());
  EXPECT_EQ(Keys(), (Ints{3, 1, 2, 5}));

  C.Notices.clear();
  C.BeginUpdate();
  // Removing the row with key 3 while the update is open only marks a reload as pending.
  Source.Rows.erase(Source.Rows.begin());
  Source.Changed(C.Provider());
  EXPECT_TRUE(C.StructureReloadPending());
  EXPECT_EQ(C.GetRecordCount(), 4);  // the storage work waits
  C.EndUpdate();
  EXPECT_FALSE(C.StructureReloadPending());
  EXPECT_EQ(Keys(), (Ints{1, 2, 5}));
  ASSERT_FALSE(C.Notices.empty());
  // The deferred reload is noticed only after EndUpdate, as the first notice and only once.
  EXPECT_EQ(C.Notices.front(), "data(4,-1,none)");
  EXPECT_EQ(std::count(C.Notices.begin(), C.Notices.end(), std::string("data(4,-1,none)")), 1);
}

TEST_F(SourceTest, ANoticeFromTheSourcePostsThePendingEditBeforeReloading) {
  // The value is still in the open editor.
  C.FocusRecord(1);
  C.Edit();
  ASSERT_EQ(C.GetEditState(), dceEdit | dceChanging);
  // The typed value sits only in EditorItem and EditorValue, not yet in record 1.
  C.EditorItem = 1;
  C.EditorValue = Variant(String(u"typed"));
  Source.Add(8, u"r8");
  // The source notice first posts the edit, which writes "typed" to source row 1 and leaves the
  // editing state. Only then does it reload, taking in the added key 8 as a fourth record.
  Source.Changed(C.Provider());
  EXPECT_EQ(C.GetEditState(), 0);
  EXPECT_EQ(Source.Rows[1].Text.AsString(), u"typed");
  EXPECT_EQ(C.GetDisplayText(1, 1), u"typed");
  EXPECT_EQ(C.GetRecordCount(), 4);
}

TEST_F(SourceTest, AFullUpdateKeepsTheSelectionByKey) {
  C.SetMultiSelect(true);
  C.ChangeRowSelection(0, true);  // key 3
  C.ChangeRowSelection(2, true);  // key 2
  // Between BeginFullUpdate and EndFullUpdate, the selection is remembered by the source's record
  // identity, here the key, and not by record index.
  C.BeginFullUpdate();
  // The source reorders its rows and drops the row with key 2.
  std::reverse(Source.Rows.begin(), Source.Rows.end());
  // After reversing, the rows hold keys 2, 1 and 3; erasing the first row drops key 2 and leaves 1
  // and 3.
  Source.Rows.erase(Source.Rows.begin());
  Source.Changed(C.Provider());
  C.EndFullUpdate();
  EXPECT_EQ(Keys(), (Ints{1, 3}));
  // Key 2 is gone, so only key 3 stays selected.
  ASSERT_EQ(C.GetSelectedCount(), 1);
  EXPECT_EQ(C.GetRowInfo(C.GetSelectedRowIndex(0)).RecordIndex, 1);  // key 3 at its new place
}

TEST_F(SourceTest, ASourceThatDoesNotKeepTheSelectionIsNotSaved) {
  Source.KeepsSelection = false;
  // SourceKeepsSelection reads the source's GetFlag, which returns KeepsSelection.
  EXPECT_FALSE(C.SourceKeepsSelection());
  TcxSaveObject Saved;
  C.SetMultiSelect(true);
  C.ChangeRowSelection(0, true);
  Saved.Save(&C);
  // The save object therefore stores no selected keys, even with a row selected.
  EXPECT_EQ(Saved.SelectedKeys()->Count(), 0);
}

TEST(SourceReload, RecreatingTheStorageOfAnUnboundControllerKeepsItsRecords) {
  TTestControlDataController C({TcxIntegerValueType::StaticClass()});
  C.AddRecord({Variant(Integer(4))});
  C.AddRecord({Variant(Integer(5))});
  // Recreating the storage of a controller with no source keeps its two records and adds no handle
  // field.
  C.RecreateStorage();
  ASSERT_EQ(C.GetRecordCount(), 2);
  EXPECT_EQ(C.GetValue(1, 0).AsInteger(), 5);
  EXPECT_EQ(C.RecordHandleField(), nullptr);
}

// A source that orders its records itself, by key, and counts its sorts.
class TSortingSource : public TTestSource {
public:
  // Returning true from CanSort hands the ordering to Sort, which receives the handles to reorder.
  bool CanSort(TcxCustomDataProvider*) override { return true; }
  void Sort(TcxCustomDataProvider*, std::vector<Integer>& AHandles,
            const std::vector<TcxDataSortInfo>& AEntries) override {
    ++Sorts;
    // Only the first sort entry's order is used, and rows are compared by key through PosOf.
    const bool Descending = AEntries.front().SortOrder == soDescending;
    std::stable_sort(AHandles.begin(), AHandles.end(), [&](Integer A, Integer B) {
      const Integer KA = Rows[size_t(PosOf(A))].Key.AsInteger(), KB = Rows[size_t(PosOf(B))].Key.AsInteger();
      return Descending ? KA > KB : KA < KB;
    });
  }
  Integer Sorts = 0;
};

// A source that can sort orders the rows; one that cannot is compared.
TEST(SourceSorting, ASourceThatCanSortOrdersTheRowsItself) {
  TSortingSource Sorting;
  TTestSource Plain;
  for (TTestSource* S : {static_cast<TTestSource*>(&Sorting), &Plain})
    for (Integer K : {3, 1, 2}) S->Add(K, u"r" + IntToStr(K));
  for (TTestSource* S : {static_cast<TTestSource*>(&Sorting), &Plain}) {
    TTestControlDataController C({TcxIntegerValueType::StaticClass(), TcxWideStringValueType::StaticClass()});
    C.SetRecordSource(S);
    C.SetItemSortOrder(0, soDescending);
    // Descending by key gives records 0 (key 3), 2 (key 2) and 1 (key 1), the same for both
    // sources.
    EXPECT_EQ(C.RowRecords(), (Ints{0, 2, 1}));
    C.SetItemSortOrder(0, soAscending);
    EXPECT_EQ(C.RowRecords(), (Ints{1, 2, 0}));
  }
  // Each sort change called Sort once on the sorting source, two calls in all; the plain source is
  // ordered by the controller's own comparison.
  EXPECT_EQ(Sorting.Sorts, 2);
}

// A controller whose provider cannot use a record source refuses one
// loudly, and keeps none.
TEST(SourceRefused, AttachingASourceWhereNoneCanBeUsedRaises) {
  TTestSource Source;
  Source.Add(1, u"r1");
  // The refusal comes before any link to the source, as ProviderCount stays 0 afterwards.
  TcxDBDataController C(nullptr);
  try {
    C.SetRecordSource(&Source);
    FAIL() << "no error";
  } catch (const EcxInvalidDataControllerOperation& E) {
    EXPECT_EQ(E.Message, u"This data controller cannot use a record source");
  }
  EXPECT_EQ(C.RecordSource(), nullptr);
  EXPECT_EQ(Source.ProviderCount(), 0);
  // Detaching with nullptr is accepted here without raising.
  C.SetRecordSource(nullptr);
}

// A change of data that does not come under the data-changed lock ends the
// editing state: the changing and modified flags are cleared.
TEST(ProviderDataChanged, AChangeOutsideTheLockEndsTheEditingState) {
  TTestControlDataController C({TcxIntegerValueType::StaticClass()});
  C.AddRecord({Variant(1)});
  TcxCustomDataProvider* P = C.Provider();
  // Both flags are set by hand, and the DataChanged call below is made with no data-changed lock
  // held.
  P->SetChanging();
  P->SetModified();
  P->DataChanged(dcTotal, -1, cxNoRecordIndex);
  EXPECT_FALSE(P->IsChanging());
  EXPECT_FALSE(P->IsModified());
  EXPECT_FALSE(P->IsEditing());
}

}  // namespace
