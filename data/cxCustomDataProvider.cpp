/*
 * Connects a data controller to an external record source, runs the controller's edit cycle, and
 * saves and restores expanded details and the selection by key. A TcxCustomDataSource keeps a list
 * of attached providers. Each TcxCustomDataProvider passes reads, writes, sorting, appends and
 * deletes to its source by record handle, and mirrors the source's records in the controller's
 * storage. The provider tracks one editing record through inserting, changing and modified flags
 * plus a saved internal copy; PrepareEditing, InsertRecordAt, Post, Cancel and EndEditing move it
 * through that cycle, and source notices arriving through DataChanged may post the edit first.
 * TcxKeys subclasses keep key values sorted by key, and TcxSaveObject runs both kinds, nesting
 * into detail controllers of the same class.
 */
#include "data/cxCustomDataProvider.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "data/cxCustomDataController.h"
#include "data/cxDataControllerInfo.h"
#include "data/cxVariants.h"
#include "data/cxDataGuards.h"

// ---- Record source -------------------------------------------------------------------

TcxCustomDataSource::~TcxCustomDataSource() {
  while (!FProviders.empty()) FProviders.back()->SetCustomDataSource(nullptr);
}

// Default ordering reads both values through GetValue and compares them as variants, so a source
// that only supplies values can still be sorted; the provider passes record handles here.
Integer TcxCustomDataSource::Compare(TcxCustomDataProvider* AProvider, Integer AHandle1, Integer AHandle2,
                                     TcxCustomDataField* AField) {
  return CompareVariantValues(GetValue(AProvider, AHandle1, AField), GetValue(AProvider, AHandle2, AField));
}

// Although the parameter is named ARecordIndex, SourceDisplayText passes a record handle; the text
// is simply the value converted by VarToStr.
String TcxCustomDataSource::GetDisplayText(TcxCustomDataProvider* AProvider, Integer ARecordIndex,
                                           TcxCustomDataField* AField) {
  return VarToStr(GetValue(AProvider, ARecordIndex, AField));
}

// ---- Provider --------------------------------------------------------------------------


TcxCustomDataProvider::TcxCustomDataProvider(TcxCustomDataController* AOwner) : FOwner(AOwner) {}

// The saved copy is released while the owner's storage is still reachable. Detaching then removes
// this provider from the source's list, which is what ends the loop in the source's destructor.
TcxCustomDataProvider::~TcxCustomDataProvider() {
  ReleaseSavedRecord();
  SetCustomDataSource(nullptr);
}

// Deleting is allowed whenever the owner holds at least one record.
bool TcxCustomDataProvider::CanDelete() { return FOwner->GetRecordCount() > 0; }

void TcxCustomDataProvider::SetCustomDataSource(TcxCustomDataSource* AValue) {
  // Setting the current source again is a no-op, so no storage rebuild happens.
  if (AValue == FCustomSource) return;
  // A caller must not take a refused source for an attached one.
  if (AValue && !CanUseRecordSource()) cxDataControllerError(cxSDataRecordSourceNotAllowed);
  // The old source must forget this provider; otherwise its destructor would call back into a
  // provider that no longer uses it.
  if (FCustomSource) {
    auto& L = FCustomSource->FProviders;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
  }
  FCustomSource = AValue;
  if (FCustomSource) {
    FCustomSource->FProviders.push_back(this);
    // Only a newly attached source is told of the change; detaching notifies no one.
    NotifySourceChanged();
  }
  // The storage is rebuilt to match the new source, except while the owner is being destroyed, as
  // happens when the destructor detaches.
  if (FOwner && !FOwner->IsDestroying()) FOwner->RecreateStorage();
}

Integer TcxCustomDataProvider::CurrentRecordIndex() { return FOwner->GetFocusedRecordIndex(); }

void TcxCustomDataProvider::NotifySourceChanged() {
  if (FCustomSource) FCustomSource->DataChanged(this);
}

// Without a source, every query answers false.
bool TcxCustomDataProvider::SourceQuery(Integer A, Integer B) { return FCustomSource && FCustomSource->Query(this, A, B); }

void TcxCustomDataProvider::SourceNotify(Integer A) {
  if (FCustomSource) FCustomSource->Notify(this, A);
}

Variant TcxCustomDataProvider::SourceRecordId(Integer ARecordIndex) {
  // The record index is turned into a handle because the source knows records only by handle;
  // without a source the id is Null.
  return FCustomSource ? FCustomSource->GetRecordId(this, GetRecordHandle(ARecordIndex)) : Null();
}

bool TcxCustomDataProvider::SourceCanSort() { return FCustomSource && FCustomSource->CanSort(this); }

// Records arrive as storage indices, are sorted by the source as handles, and are mapped back. For
// example, records {0,1,2} with handles {7,3,5} sort to handles {3,5,7}, which map back to records
// {1,2,0}.
void TcxCustomDataProvider::SourceSort(std::vector<Integer>& ARecords, const std::vector<TcxDataSortInfo>& AEntries) {
  if (!FCustomSource) return;
  std::vector<Integer> Handles;
  Handles.reserve(ARecords.size());
  for (Integer R : ARecords) Handles.push_back(GetRecordHandle(R));
  FCustomSource->Sort(this, Handles, AEntries);
  // The source answers the same records in its order.
  if (Handles.size() != ARecords.size()) return;
  std::vector<Integer> Sorted;
  Sorted.reserve(Handles.size());
  for (Integer H : Handles) {
    const Integer R = GetRecordIndexByHandle(H);
    // A handle that matches no record leaves ARecords in its old order, and the partial result is
    // dropped. Each lookup scans every record.
    if (R < 0) return;
    Sorted.push_back(R);
  }
  ARecords = std::move(Sorted);
}

Integer TcxCustomDataProvider::SourceCompare(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField) {
  // Without a source, all records compare equal (0).
  if (!FCustomSource) return 0;
  return FCustomSource->Compare(this, GetRecordHandle(ARecordIndex1), GetRecordHandle(ARecordIndex2), AField);
}

// Negative indices are internal records, such as the saved copy or the new item row, and they live
// only in the storage. If both sides are internal, the storage compares them, or they count as
// equal when the field has no value definition. If both are source records, the source compares
// their handles. A mixed pair, say -1 against record 4, reads -1 from the storage and 4 through
// SourceValue, then compares the two variants.
Integer TcxCustomDataProvider::CompareRecords(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField) {
  TcxDataStorage* S = FOwner->DataStorage();
  TcxValueDef* Def = AField->ValueDef();
  if (ARecordIndex1 < 0 && ARecordIndex2 < 0) return Def ? S->CompareRecordValues(ARecordIndex1, ARecordIndex2, Def) : 0;
  if (FCustomSource && ARecordIndex1 >= 0 && ARecordIndex2 >= 0) return SourceCompare(ARecordIndex1, ARecordIndex2, AField);
  // Each side from where it lives: an internal record in the storage, a
  // source record through the source.
  auto ValueOfSide = [&](Integer ARecordIndex) {
    if (ARecordIndex < 0 || !FCustomSource) return Def ? S->ReadValue(ARecordIndex, Def) : Null();
    return SourceValue(ARecordIndex, AField);
  };
  return CompareVariantValues(ValueOfSide(ARecordIndex1), ValueOfSide(ARecordIndex2));
}

// ---- Record handles ----

Integer TcxCustomDataProvider::GetRecordHandle(Integer ARecordIndex) {
  // Without a handle field, the handle is the index itself, as it also is for negative indices.
  // Otherwise the stored value is read: a stored 42 gives handle 42, and Null gives -1.
  TcxCustomDataField* Field = FOwner->RecordHandleField();
  if (!Field || !Field->ValueDef() || ARecordIndex < 0) return ARecordIndex;
  const Variant V = FOwner->DataStorage()->ReadValue(ARecordIndex, Field->ValueDef());
  return VarIsNull(V) ? -1 : Integer(V.AsInt64());
}

// This is a linear search that returns the first record with that handle, or -1.
Integer TcxCustomDataProvider::GetRecordIndexByHandle(Integer AHandle) {
  for (Integer R = 0; R < FOwner->GetRecordCount(); ++R)
    if (GetRecordHandle(R) == AHandle) return R;
  return -1;
}

// An index outside the storage, including -1, appends; an index inside it inserts there, so the
// records from that index on move up by one. The handle is written only when a handle field with a
// value definition exists.
Integer TcxCustomDataProvider::AddHandleRecord(Integer AIndex, Integer AHandle) {
  TcxDataStorage* S = FOwner->DataStorage();
  Integer Record = AIndex;
  if (AIndex < 0 || AIndex >= S->RecordCount())
    Record = S->AddRecord();
  else
    S->InsertRecordAt(AIndex);
  TcxCustomDataField* Field = FOwner->RecordHandleField();
  if (Field && Field->ValueDef()) S->WriteValue(Record, Field->ValueDef(), Variant(AHandle));
  return Record;
}

void TcxCustomDataProvider::LoadRecordHandles() {
  if (!FCustomSource) return;
  const Integer Count = FCustomSource->GetRecordCount(this);
  // Source positions are appended in the source's order, so storage record P holds the source's
  // P-th handle.
  for (Integer P = 0; P < Count; ++P) AddHandleRecord(-1, FCustomSource->GetRecordHandle(this, P));
}

// A failed append (-1), or no reader, returns at once and writes no values. Otherwise every item
// field that has a value definition takes the reader's value, written through the source.
Integer TcxCustomDataProvider::ReaderAppend(TcxValueDefReader* AReader) {
  const Integer Record = SourceAppend();
  if (Record >= 0 && AReader) {
    for (Integer I = 0; I < FOwner->GetItemCount(); ++I) {
      TcxCustomDataField* Field = FOwner->GetItemField(I);
      if (Field->ValueDef()) SourceSetValue(Record, Field, AReader->GetValue(Field->ValueDef()));
    }
  }
  return Record;
}

// ---- Notices from the source ----

void TcxCustomDataProvider::ActiveChanged(bool AActive) {
  FOwner->SetActive(AActive);
  // Both activation changes and focus moves clear the changing flag after the owner is updated.
  ResetChanging();
}

void TcxCustomDataProvider::FocusMoved() {
  FOwner->SyncFocusedRecord();
  ResetChanging();
}

// The flag is ignored; every request reloads all data.
void TcxCustomDataProvider::RequestReload(bool) { FOwner->ReloadData(); }

void TcxCustomDataProvider::StoreValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) {
  // A field that is not one of the owner's items is dropped without error.
  const Integer Item = FOwner->GetItemIndexOfField(AField);
  if (Item >= 0) FOwner->WriteRecordValue(ARecordIndex, Item, AValue);
}

void TcxCustomDataProvider::StoreRecordCount(Integer ACount) { FOwner->ChangeRecordCount(ACount); }

// Writing -1 means no nearest record is kept.
void TcxCustomDataProvider::ClearNearestRecord() { FOwner->SetNearestRecordIndex(-1); }

Integer TcxCustomDataProvider::SourceRecordCount() {
  return FCustomSource ? FCustomSource->GetRecordCount(this) : 0;
}
Variant TcxCustomDataProvider::SourceValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  return FCustomSource ? FCustomSource->GetValue(this, GetRecordHandle(ARecordIndex), AField) : Null();
}
void TcxCustomDataProvider::SourceSetValue(Integer ARecordIndex, TcxCustomDataField* AField,
                                           const Variant& AValue) {
  if (FCustomSource) FCustomSource->SetValue(this, GetRecordHandle(ARecordIndex), AField, AValue);
}
String TcxCustomDataProvider::SourceDisplayText(Integer ARecordIndex, TcxCustomDataField* AField) {
  return FCustomSource ? FCustomSource->GetDisplayText(this, GetRecordHandle(ARecordIndex), AField) : String();
}
// The storage mirrors the source: every record the source adds or drops
// is added or dropped in the storage too, with its handle.
Integer TcxCustomDataProvider::SourceAppend() {
  if (!FCustomSource) return -1;
  // The handle the source assigns to its new record is stored with a new storage record at the
  // end.
  return AddHandleRecord(-1, FCustomSource->AppendRecord(this));
}
void TcxCustomDataProvider::SourceDelete(Integer ARecordIndex) {
  if (!FCustomSource) return;
  // The handle is read from the storage before the storage record is deleted, because
  // GetRecordHandle reads it from that record. Out-of-range indices reach only the source.
  FCustomSource->DeleteRecord(this, GetRecordHandle(ARecordIndex));
  if (ARecordIndex >= 0 && ARecordIndex < FOwner->GetRecordCount()) FOwner->DataStorage()->DeleteRecordAt(ARecordIndex);
}
Integer TcxCustomDataProvider::SourceInsert(Integer ARecordIndex) {
  if (!FCustomSource) return -1;
  // The source inserts before the handle of the given record. The storage inserts at the same
  // index, or appends when the index is out of range.
  const Integer Handle = FCustomSource->InsertRecord(this, GetRecordHandle(ARecordIndex));
  return AddHandleRecord(ARecordIndex, Handle);
}
bool TcxCustomDataProvider::SourceFlag() { return FCustomSource && FCustomSource->GetFlag(this); }

// ---- Saved record ----

void TcxCustomDataProvider::SaveRecord(Integer ARecordIndex) {
  TcxDataStorage* S = FOwner->DataStorage();
  // Zero means no saved copy. The internal record is acquired once and reused by later saves until
  // it is released.
  if (FSavedRecordIndex == 0) FSavedRecordIndex = S->AcquireInternalRecord();
  FOwner->CopyRecordValues(ARecordIndex, FSavedRecordIndex);
}

void TcxCustomDataProvider::ReleaseSavedRecord() {
  if (FSavedRecordIndex == 0) return;
  TcxDataStorage* S = FOwner->DataStorage();
  // Saved internal indices are negative, so the copy is deleted only if it still lies within the
  // internal records (for example, -3 with only 2 internal records is skipped) and the storage is
  // not being destroyed. The field is reset in every case.
  if (S && !S->Destroying() && -FSavedRecordIndex <= S->InternalRecordCount())
    S->DeleteRecordAt(FSavedRecordIndex);
  FSavedRecordIndex = 0;
}

void TcxCustomDataProvider::RestoreSavedRecord(Integer ARecordIndex) {
  // Without a saved copy, nothing comes back.
  if (FSavedRecordIndex != 0) FOwner->CopyRecordValues(FSavedRecordIndex, ARecordIndex);
}

// ---- Editing ----

bool TcxCustomDataProvider::Edit() {
  // Editing starts only when no record is being edited. Changing is set only if a record is then
  // being edited, and the result is always true.
  if (!HasEditingRecord()) BeginEditing();
  if (HasEditingRecord()) SetChanging();
  return true;
}

bool TcxCustomDataProvider::UsesNewItemRow() const {
  return FOwner->NewItemRowInUse() && FOwner->NewItemRowFocused();
}

void TcxCustomDataProvider::PrepareEditing() {
  // On the focused new item row, editing begins as an insert instead.
  if (UsesNewItemRow() && !FInserting) {
    Insert();
    return;
  }
  FEditingRecordIndex = FOwner->GetEditingRecordIndex();
  // Without an editing record, no neighbours are found and nothing is saved.
  if (FEditingRecordIndex == cxNoRecordIndex) return;
  FOwner->CheckRecordRange(FEditingRecordIndex);
  TcxCustomDataControllerInfo* Info = FOwner->DataControllerInfo();
  const Integer Row = Info->GetFocusedRowIndex();
  FEditingPrevRecordIndex = cxNoRecordIndex;
  FEditingNextRecordIndex = cxNoRecordIndex;
  if (Row >= 0 && Row < Info->GetRowCount()) {
    // The neighbour is the next row, or else the previous one. With 3 rows and row 2 focused, Near
    // is 1 and becomes the previous record. With a single row, Near is row 0 itself, so the
    // previous record is the edited record.
    const Integer Near = Row + 1 < Info->GetRowCount() ? Row + 1 : std::max(Row - 1, 0);
    const Integer NearRecord = Info->GetRowInfo(Near).RecordIndex;
    if (Near > Row)
      FEditingNextRecordIndex = NearRecord;
    else
      FEditingPrevRecordIndex = NearRecord;
  }
  // An active source keeps the row as it was and gives it back on cancel,
  // unless its records are inserted through the controller's copy.
  if (!FInserting && (!IsSourceActive() || FOwner->IsInsertThroughSource())) SaveRecord(FEditingRecordIndex);
  // Listeners are told the edited record's state changed.
  FOwner->Change(dccUpdateRecord);
}

void TcxCustomDataProvider::Append() { InsertRecordAt(true); }
void TcxCustomDataProvider::Insert() { InsertRecordAt(false); }

void TcxCustomDataProvider::InsertRecordAt(bool AAppend) {
  // An active source (a dataset) has already posted or cancelled the
  // pending change and stands on its new row: posting here would post that.
  const bool SourceActive = IsSourceActive();
  // An untouched pending insert without an active source is kept as it is, and no second record is
  // started.
  if (IsInsertingRecord() && !FChanging && !FModified) {
    if (!SourceActive) return;
    // The source gave up its untouched new row for the one it has begun:
    // the controller's record of that row goes too (a grid-mode window read
    // anew holds it no more).
    const Integer Record = FEditingRecordIndex;
    if (!IsGridMode() && Record >= 0 && Record < FOwner->GetRecordCount()) FOwner->DeleteRecord(Record);
    EndEditing();
  }
  // Without a source, a touched edit is posted, with editor values flushed first; any other edit
  // simply ends.
  if (!SourceActive && HasEditingRecord() && (FChanging || FModified)) {
    if (FChanging) FlushEdits();
    Post();
  } else if (HasEditingRecord()) {
    EndEditing();
  }
  FOwner->DoBeforeInsert();
  Integer NewRecord;
  {
    // The bracket groups the insert's changes into one update.
    TcxUpdateBracket Bracket(FOwner);
    TcxCustomDataControllerInfo* Info = FOwner->DataControllerInfo();
    // An insert is positioned by the focused row, so row information is brought up to date first;
    // append skips this.
    if (!AAppend) Info->CheckUpdate();
    Integer Reference = -1;
    Integer Row = Info->GetFocusedRowIndex();
    if (UsesNewItemRow()) {
      // The new record stays in the new item row's internal record.
      Reference = FOwner->GetFocusedRecordIndex();
      // With no focused record, the first row's record supplies the group values.
      if (Reference < 0 && Info->GetRowCount() > 0) Reference = Info->GetRowInfo(0).RecordIndex;
      NewRecord = FOwner->NewItemRecordIndex();
      FEditingPrevRecordIndex = cxNoRecordIndex;
      FEditingNextRecordIndex = cxNoRecordIndex;
    } else if (IsGridMode()) {
      // The source's window already holds its new row where the focus is.
      Reference = FOwner->GetFocusedRecordIndex();
      NewRecord = Reference;
      FEditingPrevRecordIndex = cxNoRecordIndex;
      FEditingNextRecordIndex = cxNoRecordIndex;
    } else if (AAppend) {
      const Integer Rows = Info->GetRowCount();
      // The reference for group values is the last row's record. With no rows, the new record
      // counts as its own previous record.
      if (Rows > 0) Reference = Info->GetRowInfo(Rows - 1).RecordIndex;
      NewRecord = FOwner->AppendRecord();
      FEditingPrevRecordIndex = Reference == -1 ? cxNoRecordIndex : Reference;
      FEditingNextRecordIndex = cxNoRecordIndex;
      if (FEditingPrevRecordIndex == cxNoRecordIndex) FEditingPrevRecordIndex = NewRecord;
    } else {
      // With the focused row on record 5, the new record becomes 5 and the old record 5 becomes 6,
      // which is the reference and the next record when it exists.
      const Integer At = Row >= 0 ? Info->GetRowInfo(Row).RecordIndex : 0;
      NewRecord = FOwner->InsertRecord(std::max(At, 0));
      // The records from At on moved up by one; the record now after the new
      // one (record 0 when no row was focused) is the reference.
      Reference = NewRecord + 1;
      FEditingPrevRecordIndex = cxNoRecordIndex;
      FEditingNextRecordIndex = NewRecord + 1 < FOwner->GetRecordCount() ? NewRecord + 1 : cxNoRecordIndex;
      if (FEditingNextRecordIndex == cxNoRecordIndex) FEditingPrevRecordIndex = NewRecord;
    }
    FInsertAppends = AAppend;
    std::vector<Variant> GroupValues;
    // Group values come only from a reference inside the record range; otherwise the list stays
    // empty.
    if (Reference >= 0 && Reference < FOwner->GetRecordCount()) GroupValues = FOwner->GetGroupingValues(Reference);
    FEditingRecordIndex = NewRecord;
    InitInsertedRecord(NewRecord, GroupValues);
    // The new record starts untouched: inserting, but neither changing nor modified.
    FChanging = false;
    FInserting = true;
    FOwner->Change(dccUpdateRecord);
  }
  // A negative (internal) new record is not focused here.
  if (NewRecord >= 0) FOwner->FocusRecord(NewRecord);
  FOwner->DoAfterInsert();
}

// Group values are written level by level, stopping at the shorter of the levels and the saved
// values. DoNewRecord runs whether or not grouping applied.
void TcxCustomDataProvider::InitInsertedRecord(Integer ARecordIndex, const std::vector<Variant>& AGroupValues) {
  TcxCustomDataControllerInfo* Info = FOwner->DataControllerInfo();
  if (Info->IsGrouped() && FOwner->HasOption(dcoCopyGroupValuesToNewRecord)) {
    TcxGroupingFieldList* Levels = Info->GroupingFields();
    for (Integer L = 0; L < Levels->Count() && L < Integer(AGroupValues.size()); ++L) {
      const Integer Item = FOwner->GetItemIndexOfField(Levels->Items(L).Field);
      if (Item >= 0) FOwner->WriteRecordValue(ARecordIndex, Item, AGroupValues[L]);
    }
  }
  FOwner->DoNewRecord(ARecordIndex);
}

void TcxCustomDataProvider::Post() {
  // Editor values are pulled into the record before anything is decided.
  UpdateData();
  if (!HasEditingRecord()) return;
  const bool Inserting = IsInsertingRecord();
  Integer Record = FEditingRecordIndex;
  bool Posted = false;
  // An insert that was never modified is cancelled instead of posted, and it reports
  // cxNoRecordIndex.
  if (!Inserting || FModified) {
    FOwner->DoBeforePost();
    if (Inserting && Record < 0) {
      // A record typed into the new item row becomes a real record now; the
      // source's notice of the new record must not end this edit.
      TcxFlagGuard Lock(FDataChangedLocked, FDataChangedLocked || FCustomSource);
      const Integer Added = FOwner->AppendRecord();
      FOwner->CopyRecordValues(Record, Added);
      Record = Added;
      FInsertedRecordIndex = Added;
    }
    EndEditing();
    Posted = true;
  } else {
    Cancel();
    Record = cxNoRecordIndex;
  }
  // DataChanged is sent even after a cancel, with cxNoRecordIndex as the record.
  FOwner->DataChanged(dcRecord, -1, Record);
  if (Posted) FOwner->DoAfterPost();
}

void TcxCustomDataProvider::Cancel() {
  if (!HasEditingRecord()) return;
  FOwner->DoBeforeCancel();
  {
    TcxUpdateBracket Bracket(FOwner);
    const Integer Record = FEditingRecordIndex;
    // Internal (negative) records are skipped here and only end the edit.
    if (Record >= 0 && Record < FOwner->GetRecordCount()) {
      if (IsInsertingRecord()) {
        const Integer Focused = FOwner->GetFocusedRecordIndex();
        FOwner->DeleteRecord(Record);
        FEditingRecordIndex = cxNoRecordIndex;
        // If the focus sat at or past the new end, it moves to the last record. For example, with
        // 5 records and record 4 focused, the delete leaves 4 records and focuses record 3.
        if (Focused >= FOwner->GetRecordCount() && FOwner->GetRecordCount() > 0)
          FOwner->FocusRecord(FOwner->GetRecordCount() - 1);
      } else {
        // The values saved when editing began come back, whether the change
        // went through the editors or straight into the record.
        RestoreSavedRecord(Record);
        FOwner->DataChanged(dcRecord, -1, Record);
      }
    }
    EndEditing();
    FOwner->Change(dccUpdateRecord);
  }
  FOwner->DoAfterCancel();
}

void TcxCustomDataProvider::EndEditing() {
  // The index is read and cleared before the new item row's record is deleted.
  const Integer Record = FEditingRecordIndex;
  FEditingRecordIndex = cxNoRecordIndex;
  // The new item row's internal record is given up; the next one is fresh.
  if (Record < 0 && Record != cxNoRecordIndex && Record == FOwner->NewItemRecordIndexIfAny())
    FOwner->DeleteRecord(Record);
  FEditingPrevRecordIndex = cxNoRecordIndex;
  FEditingNextRecordIndex = cxNoRecordIndex;
  FInserting = false;
  FChanging = false;
  FModified = false;
  // The saved copy is released at the end of every edit, whether it was posted or cancelled.
  ReleaseSavedRecord();
}

void TcxCustomDataProvider::ForgetEditingRecord() { EndEditing(); }

void TcxCustomDataProvider::UpdateData() {
  // The guard stops UpdateControlData from re-entering this method.
  if (FInUpdate) return;
  TcxFlagGuard Guard(FInUpdate, true);
  if (FChanging) FOwner->UpdateControlData();
}

void TcxCustomDataProvider::FlushEdits() {
  UpdateData();
  ResetChanging();
}

void TcxCustomDataProvider::LockNotify() {
  // Only the first lock posts a pending edit; nested locks only count.
  if (FLockCount == 0 && HasEditingRecord()) {
    if (FChanging) FlushEdits();
    Post();
  }
  ++FLockCount;
}

void TcxCustomDataProvider::UnlockNotify() {
  // The count never drops below zero.
  if (FLockCount > 0) --FLockCount;
}

void TcxCustomDataProvider::DataChanged(Integer AKind, Integer AItemIndex, Integer ARecordIndex) {
  // A change from the source while a record is edited: the edit is posted
  // first, so that a reload of the records cannot drop it.
  if (!FDataChangedLocked && HasEditingRecord()) {
    if (FChanging) FlushEdits();
    Post();
  }
  // Changes are forwarded to the owner only while notices are unlocked.
  if (!IsNotifyLocked()) FOwner->DataChanged(AKind, AItemIndex, ARecordIndex);
  // Under the lock, as in Post's append or a delete, the edit survives and only changing is
  // cleared; otherwise the edit ends.
  if (FDataChangedLocked)
    ResetChanging();
  else
    EndEditing();
}

// ---- Values ----

Variant TcxCustomDataProvider::ReadFieldValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  // Only cxNoRecordIndex is rejected; other negative indices are internal records and read
  // normally.
  if (ARecordIndex == cxNoRecordIndex) cxDataControllerError(cxSDataRecordIndexError);
  return FOwner->GetRecordValue(ARecordIndex, AField);
}

bool TcxCustomDataProvider::WriteFieldValue(Integer ARecordIndex, TcxCustomDataField* AField, bool AIsText,
                                            const Variant& AValue) {
  Variant V = AValue;
  // Empty text becomes Null, so clearing a numeric cell stores Null instead of an empty string.
  if (AIsText && VarToStr(AValue).empty()) V = Null();
  const Integer Item = FOwner->GetItemIndexOfField(AField);
  if (Item >= 0) FOwner->WriteRecordValue(ARecordIndex, Item, V);
  // Modified is set even when the field is not an item and nothing was written, and the result is
  // always true.
  SetModified();
  return true;
}

// ---- Deleting ----

void TcxCustomDataProvider::Refocus() {
  // The nearest record is used only if it is in range and survives filtering (filtered index >=
  // 0). Otherwise, if nothing is focused, the last row takes the focus.
  const Integer Nearest = FOwner->NearestRecordIndex();
  if (Nearest >= 0 && Nearest < FOwner->GetRecordCount() && FOwner->GetFilteredIndexByRecordIndex(Nearest) >= 0)
    FOwner->FocusRecord(Nearest);
  else if (FOwner->GetFocusedRecordIndex() == -1 && FOwner->GetRowCount() > 0)
    FOwner->FocusRow(FOwner->GetRowCount() - 1);
}

void TcxCustomDataProvider::DeleteFocused() {
  const Integer Record = FOwner->GetFocusedRecordIndex();
  if (Record < 0) return;
  // Deleting without a focused record does nothing, not even the before-delete event.
  FOwner->DoBeforeDelete(Record);
  {
    // The source's notices of the deletion leave the edit state alone.
    TcxFlagGuard Lock(FDataChangedLocked, FDataChangedLocked || FCustomSource);
    FOwner->DeleteRecord(Record);
  }
  Refocus();
  FOwner->DoAfterDelete();
}

void TcxCustomDataProvider::DeleteRecords(const std::vector<Integer>& AList) {
  {
    TcxFlagGuard Lock(FDataChangedLocked, FDataChangedLocked || FCustomSource);
    TcxUpdateBracket Bracket(FOwner);
    // Deleting from the end keeps earlier indices valid when the list is ascending; for [2,5],
    // record 5 goes first, then record 2.
    for (auto It = AList.rbegin(); It != AList.rend(); ++It) {
      FOwner->DoBeforeDelete(*It);
      FOwner->DeleteRecord(*It);
      FOwner->DoAfterDelete();
    }
  }
  Refocus();
}

void TcxCustomDataProvider::DeleteSelection() {
  std::vector<Integer> List;
  TcxCustomDataControllerInfo* Info = FOwner->DataControllerInfo();
  TcxDataSelection* Selection = Info->Selection();
  for (Integer I = 0; I < Selection->Count(); ++I) {
    const TcxDataSelectionInfo& E = Selection->Items(I);
    // Entries with negative Level are groups, which expand to all of their records.
    if (E.Level < 0)
      Info->GetRecordsOfGroup(E.Index, List);
    else
      List.push_back(E.Index);
  }
  FOwner->DeleteRecords(List);
  // Row information is refreshed once after all deletions.
  Info->CheckUpdate();
}

void TcxCustomDataProvider::FindNearestRecord() {
  // A grid-mode window is reloaded after a delete; it keeps no nearest record.
  if (IsGridMode()) return;
  TcxCustomDataControllerInfo* Info = FOwner->DataControllerInfo();
  const Integer Row = Info->GetFocusedRowIndex();
  if (Row < 0) return;
  Integer Target = Row;
  // The focused row stays the target when it is not selected but other rows are, because it
  // survives the delete. Otherwise the nearest row is taken.
  if (FOwner->IsFocusedRowOnlySelection() || Info->IsRowSelected(Row) || Info->SelectedCount() == 0)
    Target = Info->GetNearestRowIndex(Row);
  if (Target != -1) FOwner->SetNearestRecordIndex(Info->GetRowInfo(Target).RecordIndex);
}

// ---- Saving selection and expanded details by key ----------------------------------------

TcxKeys::~TcxKeys() { TcxKeys::Clear(); }

void TcxKeys::Clear() {
  // Each key is removed from the list before it is disposed, so the list never holds a freed
  // pointer.
  while (!FKeys.empty()) {
    TcxKeyRecord* Key = FKeys.back();
    FKeys.pop_back();
    DisposeKey(Key);
  }
}

void TcxKeys::Delete(Integer AIndex) {
  // Out-of-range indices are ignored.
  if (AIndex < 0 || AIndex >= Count()) return;
  TcxKeyRecord* Key = FKeys[size_t(AIndex)];
  FKeys.erase(FKeys.begin() + AIndex);
  DisposeKey(Key);
}

// Key fields are read from the controller on every save and restore, so they follow its current
// key definition.
void TcxKeys::TakeKeyFields(TcxCustomDataController* ADataController) {
  FDataController = ADataController;
  FKeyFields.clear();
  if (FDataController) FDataController->GetKeyFields(FKeyFields);
}

// The key is the combined value of all key fields of the record.
Variant TcxKeys::KeyOf(Integer ARecordIndex) { return FDataController->GetRecordValues(ARecordIndex, FKeyFields); }

// Subclasses collect their keys, which are then stable-sorted by key value, so records with equal
// keys keep their save order.
void TcxKeys::Save(TcxCustomDataController* ADataController) {
  Clear();
  TakeKeyFields(ADataController);
  if (!FDataController) return;
  SaveKeys();
  std::stable_sort(FKeys.begin(), FKeys.end(), [](const TcxKeyRecord* A, const TcxKeyRecord* B) {
    return CompareVariantValues(A->KeyValue, B->KeyValue) < 0;
  });
}

// Restoring uses the keys once; they are cleared afterwards.
void TcxKeys::Restore(TcxCustomDataController* ADataController) {
  TakeKeyFields(ADataController);
  if (!FDataController || FKeys.empty()) return;
  RestoreKeys();
  Clear();
}

bool TcxKeys::FindRecord(Integer ARecordIndex, Integer& AKeyIndex) {
  AKeyIndex = -1;
  const Variant Key = KeyOf(ARecordIndex);
  // A record without a key (Null) matches nothing.
  if (VarIsNull(Key)) return false;
  // The search is linear and returns the first matching key in sorted order.
  for (Integer I = 0; I < Count(); ++I)
    if (SameVariantValues(FKeys[size_t(I)]->KeyValue, Key)) {
      AKeyIndex = I;
      return true;
    }
  return false;
}

namespace {

// Holds one expanded record: its active relation and, for a detail controller of the same class,
// an owned nested save of that detail.
struct TcxDetailKeyRecord : TcxKeyRecord {
  Integer RelationIndex = -1;
  std::unique_ptr<TcxSaveObject> SaveObject;
};

// Position is the entry's index in the selection when it was saved.
struct TcxSelectedKeyRecord : TcxKeyRecord {
  Integer Position = -1;
};

}  // namespace

void TcxDetailKeys::SaveKeys() {
  TcxCustomDataController* C = DataController();
  for (Integer R = 0; R < C->GetRecordCount(); ++R) {
    // Only expanded records are saved.
    if (!C->IsDetailExpanded(R)) continue;
    auto* Key = new TcxDetailKeyRecord;
    Key->KeyValue = KeyOf(R);
    Key->RelationIndex = C->GetDetailActiveRelationIndex(R);
    TcxCustomDataController* Detail = C->GetDetailDataController(C->GetDetailLinkObject(R, Key->RelationIndex));
    // Nesting happens only into detail controllers of this controller's own class.
    if (Detail && Detail->ClassType() == C->ClassType()) {
      Key->SaveObject = std::make_unique<TcxSaveObject>();
      Key->SaveObject->Save(Detail);
    }
    AddKey(Key);
  }
}

void TcxDetailKeys::RestoreKeys() {
  TcxCustomDataController* C = DataController();
  for (Integer R = 0; R < C->GetRecordCount(); ++R) {
    Integer Index;
    if (!FindRecord(R, Index)) continue;
    auto* Key = static_cast<TcxDetailKeyRecord*>(Items(Index));
    // Collapsing before switching the relation makes the expansion reopen the detail under the
    // saved relation.
    C->ChangeDetailExpanding(R, false);
    C->ChangeActiveRelationIndex(R, Key->RelationIndex);
    C->ChangeDetailExpanding(R, true);
    // The nested state is restored only if the saved relation actually became active.
    if (Key->SaveObject && C->GetDetailActiveRelationIndex(R) == Key->RelationIndex)
      if (TcxCustomDataController* Detail = C->GetDetailDataController(C->GetDetailLinkObject(R, Key->RelationIndex)))
        Key->SaveObject->Restore(Detail);
  }
}

void TcxSelectedKeys::SaveKeys() {
  TcxCustomDataController* C = DataController();
  TcxDataSelection* Selection = C->DataControllerInfo()->Selection();
  for (Integer I = 0; I < Selection->Count(); ++I) {
    const TcxDataSelectionInfo& E = Selection->Items(I);
    // Group entries and out-of-range records are skipped, so Position keeps the original entry
    // index even when there are gaps.
    if (E.Level < 0 || E.Index < 0 || E.Index >= C->GetRecordCount()) continue;
    auto* Key = new TcxSelectedKeyRecord;
    Key->KeyValue = KeyOf(E.Index);
    Key->Position = I;
    AddKey(Key);
  }
}

void TcxSelectedKeys::RestoreKeys() {
  TcxCustomDataController* C = DataController();
  TcxDataSelection* Selection = C->DataControllerInfo()->Selection();
  std::vector<bool> Found(size_t(Count()), false);
  for (Integer R = 0; R < C->GetRecordCount(); ++R) {
    Integer Index;
    // Each key is matched by at most one record: the first record carrying it.
    if (!FindRecord(R, Index) || Found[size_t(Index)]) continue;
    Found[size_t(Index)] = true;
    const Integer Position = static_cast<TcxSelectedKeyRecord*>(Items(Index))->Position;
    // The matched selection entry is pointed at the record's current index.
    if (Position < Selection->Count()) Selection->Items(Position).Index = R;
  }
  // Entries whose keys are gone leave the selection, the last first.
  std::vector<Integer> Gone;
  for (Integer I = 0; I < Count(); ++I)
    if (!Found[size_t(I)]) Gone.push_back(static_cast<TcxSelectedKeyRecord*>(Items(I))->Position);
  // Positions are removed from the highest down, so lower positions stay valid; for gone positions
  // {1,3}, entry 3 is deleted first, then entry 1.
  std::sort(Gone.begin(), Gone.end());
  for (auto It = Gone.rbegin(); It != Gone.rend(); ++It)
    if (*It < Selection->Count()) Selection->DeleteEntry(*It);
  // The selection is told that its records changed, after all entries are updated.
  C->DataControllerInfo()->SelectionRecordsChanged();
}

// Saving happens only when the controller is not creating a link object, its owner is not being
// destroyed, and its source keeps the selection.
bool TcxSaveObject::CanSave(TcxCustomDataController* ADataController) {
  return ADataController && !ADataController->CreatingLinkObject() && !ADataController->IsOwnerDestroying() &&
         ADataController->SourceKeepsSelection();
}

void TcxSaveObject::Save(TcxCustomDataController* ADataController) {
  if (!CanSave(ADataController)) return;
  FDetailKeys.Save(ADataController);
  FSelectedKeys.Save(ADataController);
}

void TcxSaveObject::Restore(TcxCustomDataController* ADataController) {
  if (!ADataController) return;
  // If the state cannot be restored, all details are collapsed instead, unless the owner is being
  // destroyed.
  if (!CanSave(ADataController)) {
    if (!ADataController->IsOwnerDestroying()) ADataController->CollapseAllDetails();
    return;
  }
  FDetailKeys.Restore(ADataController);
  FSelectedKeys.Restore(ADataController);
}
