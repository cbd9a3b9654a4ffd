/*
 * Exercises the data controller's building blocks one by one: fields and their list, relations
 * with their per-record detail objects, the sorting and grouping lists, the group tree and its row
 * numbering, focus, expansion and selection state. FakeController stands in for the controller
 * these pieces call back into. Its overrides only count calls or record arguments, so each test
 * checks which callbacks a change causes, not just the resulting state. The field and relation
 * lists both take the fake as their controller, and every field's value definition lives in the
 * fake's shared TcxDataStorage, so definition counts and stored values can be read straight from
 * Storage.
 */
#include "data/cxCustomData.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace {

// A data controller as far as the fields, relations and selection need one.
class FakeController : public IcxCustomDataController {
public:
  // Holds the value definitions the fields create; the tests read ValueDefs()->Count() and stored
  // values here to see when a definition is shared, replaced or handed over.
  TcxDataStorage Storage;
  std::unique_ptr<TcxCustomDataFieldList> Fields;
  std::unique_ptr<TcxCustomDataRelationList> Relations;
  // NotifyLocked makes RequestReload a no-op (DefinitionsFollowTypeAndTextSettings counts one
  // reload for two requests); OwnRecords false makes a field without a type report no values.
  bool NotifyLocked = false, OwnRecords = true;
  // Each counter is raised by one override and nothing else, so an expected count of 1 means
  // exactly one such callback.
  Integer Reloads = 0, Updates = 0, RelationChanges = 0, DetailLayouts = 0, MasterResets = 0, Unlinks = 0;
  std::vector<TcxCustomDataField*> Removed;
  // Record indexes IsRecordInRowList reports as present; leaving it empty makes every record entry
  // stale for DropStaleEntries.
  std::set<Integer> Listed;
  // Returned for any link object; pointing it at a detail fake lets the relation list reach that
  // fake's ResetMasterLink.
  IcxCustomDataController* DetailOfLink = nullptr;

  FakeController() {
    Fields = std::make_unique<TcxCustomDataFieldList>(this);
    Relations = std::make_unique<TcxCustomDataRelationList>(this);
  }
  // Relations is reset before Fields, so when the remaining fields are freed their FieldRemoved
  // callbacks find Relations null and skip RemoveDataField.
  ~FakeController() override {
    Relations.reset();
    Fields.reset();
  }
  TcxDataStorage* GetDataStorage() override { return &Storage; }
  bool OwnsRecords() override { return OwnRecords; }
  bool IsProviderNotifyLocked() override { return NotifyLocked; }
  void ProviderRequestReload(bool) override { ++Reloads; }
  // Forwarding to the relation list lets it drop any reference to the freed field, such as its
  // detail field.
  void FieldRemoved(TcxCustomDataField* AField) override {
    Removed.push_back(AField);
    if (Relations) Relations->RemoveDataField(AField);
  }
  // The relation list asks for this to make its detail field; it is marked internal and added like
  // any other field.
  TcxCustomDataField* CreateInternalField() override {
    auto* Field = new TcxCustomDataField(Fields.get());
    Field->SetInternal(true);
    Fields->Add(Field);
    return Field;
  }
  void BeginUpdate() override { ++Updates; }
  void EndUpdate() override {}
  // Accepts 0 to RecordCount()-1; with two records, GetDetailObject(5) throws through this check.
  void CheckRecordIndex(Integer ARecordIndex) override {
    if (ARecordIndex < 0 || ARecordIndex >= Storage.RecordCount())
      throw EcxInvalidDataControllerOperation(u"RecordIndex out of range");
  }
  IcxCustomDataController* GetDetailReferenceController() override { return this; }
  TcxCustomDataRelationList* GetRelationsIfAny() override { return Relations.get(); }
  // Zero makes a new detail object start with relation 0 active, as asserted in
  // DetailFieldAndObjects.
  Integer GetDefaultActiveRelationIndex() override { return 0; }
  IcxCustomDataController* GetDetailDataController(TObject*) override { return DetailOfLink; }
  void ResetMasterLink() override { ++MasterResets; }
  void DetailsChanged() override { ++DetailLayouts; }
  void RelationChanged(TcxCustomDataRelation*) override { ++RelationChanges; }
  void ClearRelationDetails(TcxCustomDataRelation*) override {}
  void UnlinkDetail(TcxCustomDataRelation*) override { ++Unlinks; }
  bool IsRecordInRowList(Integer ARecordIndex) override { return Listed.count(ARecordIndex) != 0; }

  // The internal flag is set before Add so the list can place the field among the internal ones;
  // the type is set last, once the field is in the list and can reach the storage.
  TcxCustomDataField* AddField(TcxValueTypeClass AType, bool AInternal = false) {
    auto* Field = new TcxCustomDataField(Fields.get());
    Field->SetInternal(AInternal);
    Fields->Add(Field);
    Field->SetValueTypeClass(AType);
    return Field;
  }
};

// ---- Fields -------------------------------------------------------------------------------

TEST(DataFields, DefinitionsFollowTypeAndTextSettings) {
  FakeController C;
  TcxCustomDataField* Name = C.AddField(TcxWideStringValueType::StaticClass());
  ASSERT_NE(Name->ValueDef(), nullptr);
  EXPECT_EQ(Name->ValueDef()->LinkObject(), Name);
  // A visible field's definition is not stored, an internal one's is.
  EXPECT_FALSE(Name->ValueDef()->Stored());
  EXPECT_EQ(C.Storage.ValueDefs()->Count(), 1);
  TcxCustomDataField* Id = C.AddField(TcxIntegerValueType::StaticClass(), true);
  EXPECT_TRUE(Id->ValueDef()->Stored());

  Name->SetTextStored(true);
  EXPECT_TRUE(Name->ValueDef()->TextStored());
  Name->SetValueTypeClass(TcxFloatValueType::StaticClass());
  EXPECT_EQ(Name->ValueDef()->ValueTypeClass(), TcxFloatValueType::StaticClass());
  // Still two: Name's new definition replaced its old one instead of joining it.
  EXPECT_EQ(C.Storage.ValueDefs()->Count(), 2);

  // One recreation for several changes.
  Name->BeginRecreate();
  // Between BeginRecreate and EndRecreate the field has no definition, so both changes below are
  // applied in one rebuild at EndRecreate.
  EXPECT_EQ(Name->ValueDef(), nullptr);
  Name->SetValueTypeClass(TcxDateTimeValueType::StaticClass());
  Name->SetTextStored(false);
  Name->EndRecreate();
  EXPECT_EQ(Name->ValueDef()->ValueTypeClass(), TcxDateTimeValueType::StaticClass());
  EXPECT_FALSE(Name->ValueDef()->TextStored());

  EXPECT_TRUE(Name->HasValues());
  // A field with no type set still reports values while the controller owns its records; the next
  // lines show it reports none once OwnRecords is false.
  TcxCustomDataField Bare(C.Fields.get());
  EXPECT_TRUE(Bare.HasValues());
  C.OwnRecords = false;
  EXPECT_FALSE(Bare.HasValues());

  Name->RequestReload();
  C.NotifyLocked = true;
  Name->RequestReload();
  EXPECT_EQ(C.Reloads, 1);
}

TEST(DataFields, ReferencesShareStorage) {
  FakeController C;
  TcxCustomDataField* Owner = C.AddField(TcxIntegerValueType::StaticClass());
  TcxCustomDataField* A = C.AddField(TcxWideStringValueType::StaticClass());
  TcxCustomDataField* B = C.AddField(TcxWideStringValueType::StaticClass());
  // One record holding 42 in Owner's definition, to check later that the value survives Owner's
  // deletion.
  C.Storage.SetRecordCount(1);
  C.Storage.WriteValue(0, Owner->ValueDef(), 42);

  A->SetReferenceField(Owner);
  EXPECT_EQ(A->ValueDef(), Owner->ValueDef());
  EXPECT_EQ(A->ValueTypeClass(), TcxIntegerValueType::StaticClass());
  B->SetReferenceField(A);  // the chain is followed to its end
  EXPECT_EQ(B->ReferenceField(), Owner);
  // A and B gave up their own definitions when they began referring, leaving only Owner's.
  EXPECT_EQ(C.Storage.ValueDefs()->Count(), 1);
  A->SetValueTypeClass(TcxFloatValueType::StaticClass());  // no effect on a referring field
  EXPECT_EQ(A->ValueTypeClass(), TcxIntegerValueType::StaticClass());

  // A chain that would lead back to the field is refused.
  Owner->SetReferenceField(B);
  // B leads through to Owner, so Owner referring to B would make a cycle and the call changes
  // nothing.
  EXPECT_EQ(Owner->ReferenceField(), nullptr);
  A->SetReferenceField(nullptr);
  TcxCustomDataField* D = C.AddField(TcxIntegerValueType::StaticClass());
  D->SetReferenceField(B);
  // D refers to B, so B referring to D would also close a cycle; the call is refused.
  B->SetReferenceField(D);
  EXPECT_EQ(B->ReferenceField(), Owner);  // kept its old reference

  // The owner goes: the first referring field takes its storage and values.
  delete Owner;
  ASSERT_EQ(C.Removed.size(), 1u);
  EXPECT_EQ(B->ReferenceField(), nullptr);
  ASSERT_NE(B->ValueDef(), nullptr);
  EXPECT_EQ(B->ValueDef()->LinkObject(), B);
  EXPECT_EQ(C.Storage.ReadValue(0, B->ValueDef()).AsInteger(), 42);
  EXPECT_EQ(D->ReferenceField(), B);
  EXPECT_EQ(D->ValueDef(), B->ValueDef());
  EXPECT_TRUE(C.Fields->FieldDestroyed());
}

TEST(DataFields, ListKeepsInternalFieldsLast) {
  FakeController C;
  TcxCustomDataField* Internal = C.AddField(TcxIntegerValueType::StaticClass(), true);
  TcxCustomDataField* A = C.AddField(TcxIntegerValueType::StaticClass());
  TcxCustomDataField* B = C.AddField(TcxIntegerValueType::StaticClass());
  ASSERT_EQ(C.Fields->Count(), 3);
  // Internal was added first yet sits last: externals come first, internals after them.
  EXPECT_EQ(C.Fields->Items(0), A);
  EXPECT_EQ(C.Fields->Items(1), B);
  EXPECT_EQ(C.Fields->Items(2), Internal);
  EXPECT_EQ(C.Fields->InternalCount(), 1);
  EXPECT_EQ(C.Fields->ExternalCount(), 2);
  B->SetIndex(0);
  EXPECT_EQ(A->Index(), 1);
  TObject Item;
  A->SetItem(&Item);
  EXPECT_EQ(C.Fields->FindByItem(&Item), A);
  Internal->SetInternal(false);
  EXPECT_EQ(C.Fields->InternalCount(), 0);
  // Three fields, so index 3 is out of range.
  EXPECT_THROW(C.Fields->Items(3), EListError);
  // The counts follow a field turning internal and a field leaving: the
  // controllers take their item count from them.
  A->SetInternal(true);
  EXPECT_EQ(C.Fields->InternalCount(), 1);
  EXPECT_EQ(C.Fields->ExternalCount(), 2);
  delete B;
  EXPECT_EQ(C.Fields->ExternalCount(), 1);
  EXPECT_EQ(C.Fields->InternalCount(), 1);

  // Counts the RemoveNotification it receives, to show BroadcastComponentRemoved reaches fields in
  // the list.
  class Listening : public TcxCustomDataField {
  public:
    using TcxCustomDataField::TcxCustomDataField;
    Integer Heard = 0;
    void RemoveNotification(TComponent*) override { ++Heard; }
  };
  auto* L = new Listening(C.Fields.get());
  C.Fields->Add(L);
  C.Fields->BroadcastComponentRemoved(nullptr);
  EXPECT_EQ(L->Heard, 1);
}

// ---- Details ---------------------------------------------------------------------------------

TEST(DetailObjects, InfosAndLinks) {
  TcxDetailObject Object;
  Object.SetInfoCount(0);
  // With no infos there is no active relation.
  EXPECT_EQ(Object.ActiveRelationIndex(), -1);
  Object.SetActiveRelationIndex(5);
  Object.SetInfoCount(3);
  EXPECT_EQ(Object.InfoCount(), 3);
  // The active index set earlier as 5 is clamped to 2, the last of three infos.
  EXPECT_EQ(Object.ActiveRelationIndex(), 2);
  // Asking for fewer infos keeps all three yet still clamps the active index to the requested
  // count minus one.
  Object.SetInfoCount(2);  // never shrinks, but clamps the active index
  EXPECT_EQ(Object.InfoCount(), 3);
  EXPECT_EQ(Object.ActiveRelationIndex(), 1);

  EXPECT_TRUE(Object.HasNoLinks());
  // Reading past the infos returns null rather than throwing.
  EXPECT_EQ(Object.InfoAt(7), nullptr);
  EXPECT_EQ(Object.LinkObjectAt(1), nullptr);
  auto* Link = new TObject;
  // Setting a link at index 4 grows the infos to five.
  Object.SetLinkObject(4, Link);
  EXPECT_EQ(Object.InfoCount(), 5);
  EXPECT_EQ(Object.LinkObjectAt(4), Link);
  EXPECT_FALSE(Object.HasNoLinks());
  Object.InfoAt(4)->SetChanged(true);
  // TakeChanges reports a change once and resets it, so the second call returns false.
  EXPECT_TRUE(Object.TakeChanges());
  EXPECT_FALSE(Object.TakeChanges());
  Object.FreeInfo(4);
  EXPECT_EQ(Object.InfoAt(4), nullptr);
  EXPECT_TRUE(Object.HasNoLinks());
}

TEST(DetailRelations, DetailFieldAndObjects) {
  FakeController C;
  C.AddField(TcxIntegerValueType::StaticClass());
  C.Storage.SetRecordCount(2);
  TObject ItemA, ItemB;
  auto* A = new TcxCustomDataRelation(C.Relations.get(), &ItemA);
  C.Relations->Add(A);
  // Adding the first relation creates an internal field of object type to hold each record's
  // detail object.
  ASSERT_NE(C.Relations->DetailField(), nullptr);
  EXPECT_EQ(C.Relations->DetailField()->ValueTypeClass(), TcxObjectValueType::StaticClass());
  EXPECT_TRUE(C.Relations->DetailField()->Internal());
  EXPECT_EQ(C.RelationChanges, 1);
  auto* B = new TcxCustomDataRelation(C.Relations.get(), &ItemB);
  C.Relations->Add(B);
  // By the second relation DetailsChanged has been told once.
  EXPECT_EQ(C.DetailLayouts, 1);
  EXPECT_EQ(C.Relations->FindByItem(&ItemB), B);
  EXPECT_EQ(B->Index(), 1);

  // Without a linked detail controller no detail object is kept.
  EXPECT_EQ(C.Relations->GetDetailObject(0), nullptr);
  EXPECT_THROW(C.Relations->GetDetailObject(5), EcxInvalidDataControllerOperation);

  FakeController Detail;
  A->SetDetailDataController(&Detail);
  TcxDetailObject* Object = C.Relations->GetDetailObject(0);
  ASSERT_NE(Object, nullptr);
  // One info for each of the two relations, with relation 0 active from the fake's default.
  EXPECT_EQ(Object->InfoCount(), 2);
  EXPECT_EQ(Object->ActiveRelationIndex(), 0);
  EXPECT_EQ(C.Relations->GetDetailObject(0), Object);
  EXPECT_EQ(C.Relations->DetailObjectOf(1), nullptr);
  // Index -1 asks whether any relation of record 0 is linked.
  EXPECT_FALSE(C.Relations->IsDetailLinked(0, -1));
  Object->SetLinkObject(1, new TObject);
  EXPECT_TRUE(C.Relations->IsDetailLinked(0, -1));
  EXPECT_TRUE(C.Relations->IsDetailLinked(0, 1));
  EXPECT_FALSE(C.Relations->IsDetailLinked(0, 0));
  // True because a link at relation 1 was cleared; record 1 has no detail object, so its clear
  // returns false.
  EXPECT_TRUE(C.Relations->ClearDetails(0, 1));
  EXPECT_FALSE(C.Relations->IsDetailLinked(0, -1));
  EXPECT_FALSE(C.Relations->ClearDetails(1, -1));

  // Once no relation has a detail controller the object goes, and the
  // detail controllers it names forget their master.
  Object->SetLinkObject(0, new TObject);
  C.DetailOfLink = &Detail;
  // No relation has a detail controller now, so the object is freed and Detail is told once to
  // reset its master.
  A->SetDetailDataController(nullptr);
  EXPECT_EQ(C.Relations->GetDetailObject(0), nullptr);
  EXPECT_EQ(Detail.MasterResets, 1);
  EXPECT_EQ(C.Relations->DetailObjectOf(0), nullptr);

  // Objects still stored go with their record.
  A->SetDetailDataController(&Detail);
  C.Relations->GetDetailObject(1);
  // Record 1's new detail object is still stored; deleting the record frees it with the record.
  C.Storage.DeleteRecordAt(1);

  B->SetDetailDataController(&Detail);
  // Freeing a relation that has a detail controller unlinks that detail once and leaves the list
  // one relation shorter.
  delete B;
  EXPECT_EQ(C.Unlinks, 1);
  EXPECT_EQ(C.Relations->Count(), 1);
  C.Relations->Clear();
  // Clearing the last relations removes the detail field, which was the only internal field.
  EXPECT_EQ(C.Relations->DetailField(), nullptr);
  EXPECT_EQ(C.Fields->InternalCount(), 0);
}

// ---- Sorting and grouping lists ------------------------------------------------------------

TEST(SortLists, ChangeSortingAndMoves) {
  FakeController C;
  TcxCustomDataField* F[4];
  for (auto& Field : F) Field = C.AddField(TcxIntegerValueType::StaticClass());
  TcxSortingFieldList Sorting;
  Integer Changes = 0;
  Sorting.OnChanged = TcxDataChangeEvent(&Changes, [&Changes] { ++Changes; });

  Sorting.ChangeSorting(F[0], soAscending);
  Sorting.ChangeSorting(F[1], soDescending);
  // F[2] is not in the list and soNone asks for its removal, so neither an entry nor a notice
  // results.
  Sorting.ChangeSorting(F[2], soNone);  // absent and none: nothing
  EXPECT_EQ(Sorting.Count(), 2);
  EXPECT_EQ(Changes, 2);
  // Setting an order the field already has sends no notice.
  Sorting.ChangeSorting(F[1], soDescending);  // unchanged: no notice
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Sorting.OrderOf(F[1]), soDescending);
  EXPECT_EQ(Sorting.OrderOf(F[3]), soNone);
  Sorting.ChangeSorting(F[0], soNone);
  EXPECT_EQ(Sorting.Find(F[0]), -1);
  Sorting.CheckField(F[3]);
  Sorting.CheckField(F[1]);
  // Of the two CheckField calls together, one sends a notice; F[1] stays in the list, as its
  // descending order is synced below.
  EXPECT_EQ(Changes, 4);

  // One entry (F[1]) is in the list, so the end is index 1 whatever larger index is asked for.
  Sorting.MoveField(F[2], 9);  // absent: inserted ascending at the end
  EXPECT_EQ(Sorting.Find(F[2]), 1);
  EXPECT_EQ(Sorting.OrderOf(F[2]), soAscending);
  Sorting.MoveField(F[2], 0);
  EXPECT_EQ(Sorting.Items(0).Field, F[2]);
  Sorting.MoveField(F[2], 7);  // clamped to the last place
  EXPECT_EQ(Sorting.Items(1).Field, F[2]);
  // A negative position removes the field, leaving only F[1].
  Sorting.MoveField(F[2], -1);
  EXPECT_EQ(Sorting.Count(), 1);

  TcxGroupingFieldList Grouping;
  // A grouping entry always has a direction: soNone turns into ascending.
  Grouping.ChangeSorting(F[3], soNone);
  EXPECT_EQ(Grouping.OrderOf(F[3]), soAscending);
  Grouping.ChangeSorting(F[1], soAscending);
  // F[1] takes its descending order from the sorting list; F[3], absent there, keeps ascending.
  Grouping.SyncOrders(&Sorting);
  EXPECT_EQ(Grouping.OrderOf(F[1]), soDescending);
  EXPECT_EQ(Grouping.OrderOf(F[3]), soAscending);

  // F[3] is grouped but not sorted, so it is appended after F[1].
  Sorting.AddMissing(&Grouping);
  EXPECT_EQ(Sorting.Count(), 2);
  EXPECT_EQ(Sorting.Items(1).Field, F[3]);
  Changes = 0;
  Sorting.Clear();
  // Clearing two entries gives two notices.
  EXPECT_EQ(Changes, 2);
  EXPECT_THROW(Sorting.Items(0), EListError);
}

// ---- Group tree ---------------------------------------------------------------------------

// Records by country and city: (CN BJ) (CN BJ) (CN SH) (US NY).
void BuildTwoLevels(TcxDataGroups& AGroups) {
  AGroups.AddField(nullptr);
  AGroups.AddField(nullptr);
  // Each row is {level, first, last}. Above the deepest level the range names the groups under a
  // group (CN: groups 1 to 2, US: group 4); at the deepest level it names records (BJ: records 0
  // to 1).
  const Integer Layout[][3] = {{0, 1, 2}, {1, 0, 1}, {1, 2, 2}, {0, 4, 4}, {1, 3, 3}};
  for (const auto& L : Layout) {
    TcxDataGroupInfo* Group = AGroups.AddGroup();
    Group->Level = L[0];
    Group->FirstIndex = L[1];
    Group->LastIndex = L[2];
  }
  AGroups.Renumber();
}

TEST(GroupTree, RowsFollowExpansion) {
  TcxDataGroups Groups;
  EXPECT_EQ(Groups.RowCount(), 0);
  EXPECT_EQ(Groups.ChildCount(-1), 0);
  BuildTwoLevels(Groups);
  // All collapsed, only CN and US show, as rows 0 and 1.
  EXPECT_EQ(Groups.RowCount(), 2);
  EXPECT_EQ(Groups.Items(2)->RowIndex, 0);  // hidden under its collapsed parent
  EXPECT_EQ(Groups.GroupOfRow(1), 3);
  EXPECT_FALSE(Groups.IsRowOwner(4));

  Groups.Items(0)->Expanded = true;
  Groups.Items(1)->Expanded = true;
  Groups.Renumber();
  // CN and BJ expanded: CN, BJ, records 0 and 1 of BJ, SH, US make six rows.
  EXPECT_EQ(Groups.RowCount(), 6);
  struct RowCase {
    Integer Row;
    bool Expanded;
    Integer Level, Position, Group;
  };
  const RowCase Rows[] = {
      {0, true, 0, 0, 0},  {1, true, 1, 0, 1},   {2, false, 2, 0, 1},
      {3, false, 2, 1, 1}, {4, false, 1, 2, 2},  {5, false, 0, 3, 3},
  };
  for (const RowCase& R : Rows) {
    bool Expanded;
    Integer Level, Position;
    Groups.RowInfo(R.Row, Expanded, Level, Position);
    EXPECT_EQ(Expanded, R.Expanded) << "row " << R.Row;
    EXPECT_EQ(Level, R.Level) << "row " << R.Row;
    EXPECT_EQ(Position, R.Position) << "row " << R.Row;
    EXPECT_EQ(Groups.GroupOfRow(R.Row), R.Group) << "row " << R.Row;
  }
  // With a level, the group at that level is returned: row 5 (US) at level 1 gives NY (4), and row
  // 3 (a record of BJ) at level 0 gives CN (0).
  EXPECT_EQ(Groups.GroupOfRow(5, 1), 4);
  EXPECT_EQ(Groups.GroupOfRow(3, 0), 0);

  EXPECT_EQ(Groups.ChildCount(-1), 2);
  EXPECT_EQ(Groups.ChildCount(0), 2);
  EXPECT_EQ(Groups.ChildCount(1), 2);
  EXPECT_EQ(Groups.ChildCount(9), 0);
  // CN's second child group is SH (2); index 2 is past its two children, and BJ (1) has records,
  // not child groups, so both give -1.
  EXPECT_EQ(Groups.ChildGroup(0, 1), 2);
  EXPECT_EQ(Groups.ChildGroup(0, 2), -1);
  EXPECT_EQ(Groups.ChildGroup(1, 0), -1);
  EXPECT_EQ(Groups.ChildGroup(-1, 1), 3);
  // BJ starts at record 0, so its second record is record 1; position 2 is past its end, and CN
  // has groups rather than records.
  EXPECT_EQ(Groups.ChildRecordPosition(1, 1), 1);
  EXPECT_EQ(Groups.ChildRecordPosition(1, 2), -1);
  EXPECT_EQ(Groups.ChildRecordPosition(0, 0), -1);
  EXPECT_EQ(Groups.LevelOf(4), 1);
  EXPECT_EQ(Groups.LevelOf(5), -1);
  EXPECT_TRUE(Groups.IsRowOwner(3));

  // Expands US so NY shows as a seventh row; a second call has nothing to expand and returns
  // false.
  EXPECT_TRUE(Groups.MakeVisible(4, false));
  EXPECT_FALSE(Groups.MakeVisible(4, false));
  EXPECT_EQ(Groups.RowCount(), 7);
  Groups.SetAllExpanded(true);
  // All expanded: five groups plus four records make nine rows.
  EXPECT_EQ(Groups.RowCount(), 9);
  Groups.SetAllExpanded(false);
  EXPECT_EQ(Groups.RowCount(), 2);
}

// Three levels: (A (x 0-1, 2) (y 3-4)) (B (z 5)).
void BuildThreeLevels(TcxDataGroups& AGroups) {
  for (int I = 0; I < 3; ++I) AGroups.AddField(nullptr);
  const Integer Layout[][3] = {{0, 1, 5}, {1, 2, 3}, {2, 0, 1}, {2, 2, 2}, {1, 5, 5},
                               {2, 3, 4}, {0, 7, 8}, {1, 8, 8}, {2, 5, 5}};
  for (const auto& L : Layout) {
    TcxDataGroupInfo* Group = AGroups.AddGroup();
    Group->Level = L[0];
    Group->FirstIndex = L[1];
    Group->LastIndex = L[2];
  }
  AGroups.Renumber();
}

// MakeVisible counts again only the rows of what it expands: the rows must
// equal those of a full renumbering, from every expansion state.
TEST(GroupTree, MakeVisibleNumbersRowsAsAFullRenumbering) {
  // Two levels give 5 groups (32 expansion masks), three levels give 9 groups (512 masks); every
  // mask, target and Self flag is compared with a full Renumber.
  for (void (*Build)(TcxDataGroups&) : {BuildTwoLevels, BuildThreeLevels}) {
    TcxDataGroups Probe;
    Build(Probe);
    const Integer Count = Probe.Count();
    for (Integer Mask = 0; Mask < (1 << Count); ++Mask)
      for (Integer Target = 0; Target < Count; ++Target)
        for (bool Self : {false, true}) {
          TcxDataGroups Shown, Expected;
          Build(Shown);
          Build(Expected);
          // Bit G of Mask sets group G's expansion before MakeVisible changes any of it.
          for (Integer G = 0; G < Count; ++G) Shown.Items(G)->Expanded = (Mask >> G) & 1;
          Shown.Renumber();
          Shown.MakeVisible(Target, Self);
          // Expected copies the expansion MakeVisible produced, so only the row numbering can
          // differ between the two.
          for (Integer G = 0; G < Count; ++G) Expected.Items(G)->Expanded = Shown.Items(G)->Expanded;
          Expected.Renumber();
          for (Integer G = 0; G < Count; ++G)
            ASSERT_EQ(Shown.Items(G)->RowIndex, Expected.Items(G)->RowIndex)
                << "levels " << Count << " mask " << Mask << " target " << Target << " self " << Self
                << " group " << G;
          ASSERT_EQ(Shown.RowCount(), Expected.RowCount());
        }
  }
}

TEST(GroupTree, SortBySummary) {
  TcxDataGroups Groups;
  Groups.AddField(nullptr);
  const Integer Totals[] = {5, 1, 3};
  for (Integer I = 0; I < 3; ++I) {
    TcxDataGroupInfo* Group = Groups.AddGroup();
    Group->FirstIndex = Group->LastIndex = I;
    // Summary index 1 carries the totals; index 0 is null and is not used for the sort.
    Group->SummaryValues = VarArrayOf({Null(), Totals[I]});
  }
  Groups.SetSummarySort(1, soAscending);
  Groups.SortBySummary();
  // Ascending totals 1, 3, 5 put the groups first covering records 1, 2, then 0.
  EXPECT_EQ(Groups.Items(0)->FirstIndex, 1);
  EXPECT_EQ(Groups.Items(2)->FirstIndex, 0);
  // Rows are renumbered after the sort: the group now third is row 2.
  EXPECT_EQ(Groups.Items(2)->RowIndex, 2);
  Groups.SetSummarySort(1, soDescending);
  Groups.SortBySummary();
  EXPECT_EQ(Groups.Items(0)->FirstIndex, 0);

  // A second grouping field makes the groups nested; the ascending sort leaves the descending
  // order from before, group 0 first.
  Groups.AddField(nullptr);  // two levels: left alone
  Groups.SetSummarySort(1, soAscending);
  Groups.SortBySummary();
  EXPECT_EQ(Groups.Items(0)->FirstIndex, 0);
}

// Groups are sorted by the list's quicksort around the middle element:
// equal totals do not keep their order.
TEST(GroupTree, SortBySummaryTiesFollowTheQuicksort) {
  struct Case {
    std::vector<Integer> Totals;
    TcxDataSortOrder Order;
    std::vector<Integer> FirstIndexes;  // of the groups after sorting
  };
  const Case Cases[] = {
      {{7, 7, 7}, soAscending, {2, 1, 0}},        // A B C come out C B A
      {{7, 7, 7}, soDescending, {2, 1, 0}},
      {{2, 7, 7, 1}, soAscending, {3, 0, 2, 1}},
      {{4, 4, 9, 4}, soDescending, {2, 3, 0, 1}},
      {{3}, soAscending, {0}},
  };
  for (const Case& C : Cases) {
    TcxDataGroups Groups;
    Groups.AddField(nullptr);
    for (size_t I = 0; I < C.Totals.size(); ++I) {
      TcxDataGroupInfo* Group = Groups.AddGroup();
      Group->FirstIndex = Group->LastIndex = Integer(I);
      Group->SummaryValues = VarArrayOf({C.Totals[I]});
    }
    Groups.SetSummarySort(0, C.Order);
    Groups.SortBySummary();
    std::vector<Integer> Got;
    for (Integer G = 0; G < Groups.Count(); ++G) Got.push_back(Groups.Items(G)->FirstIndex);
    EXPECT_EQ(Got, C.FirstIndexes) << "case " << (&C - Cases);
  }
}

// ---- Focus, expansion and selection ----------------------------------------------------------

class FakeInfo : public IcxDataControllerInfo {
public:
  bool SortingPending = false;
  Integer SyncRecord = 7;
  bool IsSortingChangePending() override { return SortingPending; }
  Integer GetSyncFocusedRecordIndex() override { return SyncRecord; }
  // Level alternates 0 and 1 by row, and the record is ten times the row: row 3 gives level 1 and
  // record 30.
  void GetRowInfo(Integer ARowIndex, bool& AExpanded, Integer& ALevel, Integer& ARecordIndex) override {
    AExpanded = false;
    ALevel = ARowIndex % 2;
    ARecordIndex = ARowIndex * 10;
  }
};

TEST(FocusingInfo, RecordsAndComparisons) {
  FakeInfo Info;
  TcxDataFocusingInfo Focus(&Info), Other(&Info);
  EXPECT_EQ(Focus.RowIndex(), -1);
  EXPECT_EQ(Focus.RecordIndex(), -1);
  Focus.UpdateFromRow(3);
  EXPECT_EQ(Focus.Level(), 1);
  EXPECT_EQ(Focus.RecordIndex(), 30);
  // Takes record 7 from the info, drops the level and keeps 30 as the previous record.
  Focus.TakeControllerRecord();
  EXPECT_EQ(Focus.Level(), -1);
  EXPECT_EQ(Focus.RecordIndex(), 7);
  EXPECT_EQ(Focus.PrevRecordIndex(), 30);
  Focus.SetRowIndex(4);
  Focus.SetChanged(true);
  // Assign copies record and row, but not the changed flag.
  Other.Assign(&Focus);
  EXPECT_EQ(Other.RecordIndex(), 7);
  EXPECT_EQ(Other.RowIndex(), 4);
  EXPECT_FALSE(Other.Changed());
  Other.SetRowIndex(5);
  // Same record, different rows: they count as the same until a sorting change is pending.
  EXPECT_TRUE(Focus.SameAs(&Other));
  Info.SortingPending = true;
  EXPECT_FALSE(Focus.SameAs(&Other));
  Other.Clear();
  EXPECT_EQ(Other.RecordIndex(), -1);
  // Clear keeps the record it cleared as the previous one.
  EXPECT_EQ(Other.PrevRecordIndex(), 7);
  Focus.UpdateFromRow(-1);
  EXPECT_EQ(Focus.Level(), -1);
  EXPECT_EQ(Focus.RecordIndex(), -1);
}

TEST(ExpandingInfos, FieldsAndItems) {
  FakeController C;
  TcxCustomDataField* A = C.AddField(TcxIntegerValueType::StaticClass());
  TcxCustomDataField* B = C.AddField(TcxIntegerValueType::StaticClass());
  TcxDataExpandingInfos Infos;
  Infos.AddField(A);
  Infos.AddItem(0, 5, 1);
  Infos.SetSaveStates(3);
  try {
    // A field already saved throws "Item already exists" and leaves the saved item in place.
    Infos.AddField(A);
    FAIL() << "a field saved twice";
  } catch (const EcxInvalidDataControllerOperation& E) {
    EXPECT_EQ(E.Message, u"Item already exists");
  }
  EXPECT_EQ(Infos.Count(), 1);
  // A new level drops the items saved so far; B becomes field 1.
  Infos.AddField(B);  // a new level clears the items
  EXPECT_EQ(Infos.Count(), 0);
  EXPECT_EQ(Infos.IndexOfField(B), 1);
  Infos.AddItem(1, u"x", 2);
  Infos.CheckField(nullptr);
  EXPECT_EQ(Infos.Count(), 1);
  // Checking a saved field clears the fields, the items and the save states; checking null changes
  // nothing.
  Infos.CheckField(A);
  EXPECT_EQ(Infos.FieldCount(), 0);
  EXPECT_EQ(Infos.Count(), 0);
  EXPECT_EQ(Infos.SaveStates(), 0);
}

// A listener told of a dropped entry may free the selection (its view
// goes, and the controller with it): the drop stops there.
TEST(Selection, AListenerFreeingTheSelectionEndsTheDropOfStaleEntries) {
  FakeController C;
  auto* Selection = new TcxDataSelection(&C);
  // Three record entries at rows 2, 5 and 9, level 1, records 20, 50 and 90.
  for (Integer Row : {2, 5, 9}) Selection->Add(Selection->Count(), Row, 1, Row * 10);
  Integer Changes = 0;
  Selection->OnChanged = TcxDataChangeEvent(&Changes, [&] {
    ++Changes;
    delete Selection;
  });
  // No record is listed, so all three entries are stale, yet only one notice may arrive before the
  // drop stops.
  C.Listed = {};
  Selection->DropStaleEntries();
  EXPECT_EQ(Changes, 1);
}

TEST(Selection, EntriesAnchorAndNotices) {
  FakeController C;
  TcxDataSelection Selection(&C);
  Integer Changes = 0;
  Selection.OnChanged = TcxDataChangeEvent(&Changes, [&Changes] { ++Changes; });
  for (Integer Row : {2, 5, 9}) {
    Integer At;
    // FindRow fails for each new row and gives the position that keeps entries ordered by row.
    ASSERT_FALSE(Selection.FindRow(Row, At));
    Selection.Add(At, Row, 1, Row * 10);
  }
  Integer At;
  EXPECT_TRUE(Selection.FindRow(5, At));
  EXPECT_EQ(At, 1);
  EXPECT_FALSE(Selection.FindRow(6, At));
  // Row 6 is absent; position 2, before row 9, is where it would go.
  EXPECT_EQ(At, 2);
  // A group row: level -1 and no position in the list, so it is appended; the fourth notice.
  Selection.Add(-1, 1, -1, 0);  // a group row
  EXPECT_EQ(Changes, 4);
  Selection.SortByRow();
  EXPECT_EQ(Selection.Items(0).Level, -1);
  EXPECT_EQ(Selection.FindGroupEntry(0), 0);
  // The group entry's record 0 does not count as a record entry; record 50 is the third entry once
  // sorted by row.
  EXPECT_EQ(Selection.FindRecordEntry(0), -1);
  EXPECT_EQ(Selection.FindRecordEntry(50), 2);
  EXPECT_TRUE(Selection.IsRecordSelected(90));

  Selection.SetAnchorRowIndex(5);
  Selection.DeleteAt(2);
  // Deleting the anchor's entry (row 5) clears the anchor.
  EXPECT_EQ(Selection.AnchorRowIndex(), -1);
  EXPECT_EQ(Changes, 5);

  C.Listed = {};
  // Records 20 and 90 are gone, and each deletion is told as a DeleteAt
  // tells it; the group entry stays.
  Selection.DropStaleEntries();
  EXPECT_EQ(Selection.Count(), 1);
  EXPECT_EQ(Changes, 7);

  // New internal entries get Index and RowIndex equal to their place, and setting the count sends
  // no notice.
  Selection.SetInternalCount(4);
  EXPECT_EQ(Selection.Count(), 4);
  EXPECT_EQ(Selection.Items(3).Index, 3);
  EXPECT_EQ(Selection.Items(3).RowIndex, 3);
  Selection.SetInternalCount(1);
  EXPECT_EQ(Selection.Count(), 1);
  EXPECT_EQ(Changes, 7);  // no notice from the internal count

  Selection.SetAnchorRowIndex(1);
  Selection.Clear();
  // Clear leaves the anchor; ClearAll resets it to -1. Each sends one notice, taking the count
  // from seven to nine.
  EXPECT_EQ(Selection.AnchorRowIndex(), 1);
  Selection.ClearAll();
  EXPECT_EQ(Selection.AnchorRowIndex(), -1);
  EXPECT_EQ(Changes, 9);
  EXPECT_THROW(Selection.Items(0), EListError);
}

}  // namespace
