/*
 * Binds a generic data controller to a dataset. TcxDBDataLink passes the dataset's events to
 * TcxDBDataProvider, which loads the dataset's rows into the controller's storage: every view row,
 * or only the link's window in grid mode. The provider keeps focus and cursor in step and carries
 * edits, inserts, posts and deletes into the dataset. Dataset calls the provider makes itself run
 * with FOwnChange raised, so their events are not handled a second time. Providers share one list,
 * and one that is locked or locating makes the others on its dataset wait in FWaiting. Fields,
 * filter, relation, selection and detail adapter bind names, filter text, master keys and grid
 * bookmarks to the dataset.
 */
#include "data/cxDBData.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "data/cxDataControllerInfo.h"
#include "data/cxDataUtils.h"
#include "data/cxVariants.h"
#include "data/cxDataGuards.h"
#include "platform/db/adodb.h"
#include "platform/db/params.h"
#include "platform/rtl/basicaction.h"
#include "platform/rtl/sysutils.h"

namespace {

// Counts a guard up for its lifetime.
class TCountGuard {
public:
  // The referenced counter must outlive the guard. Nested guards on one counter add up, so
  // FOwnChange of 2 means two own dataset calls are under way, and every test of it compares with
  // 0. The destructor lowers the counter on an exception too.
  explicit TCountGuard(Integer& ACount) : FCount(ACount) { ++FCount; }
  ~TCountGuard() { --FCount; }

private:
  Integer& FCount;
};

// The controller's focus notices held for the lifetime of the guard; the
// one pair for them goes out when it ends (not while an error unwinds).
class TFocusNoticeHold {
public:
  // Each guard brackets one HoldFocusNotices with one ReleaseFocusNotices. ReleaseFocusNotices
  // below sends the held row and record notices only when FFocusHold falls back to 0, so nested
  // holds send one pair, at the outermost end.
  explicit TFocusNoticeHold(TcxDBDataController* AController) : FController(AController) { FController->HoldFocusNotices(); }
  // A throw out of a destructor while another exception unwinds would end the program through
  // std::terminate, so the release error is swallowed in that case. On the normal path the error
  // still reaches the caller, hence noexcept(false).
  ~TFocusNoticeHold() noexcept(false) {
    if (std::uncaught_exceptions() > FExceptions) {
      try {
        FController->ReleaseFocusNotices();
      } catch (...) {
      }
    } else {
      FController->ReleaseFocusNotices();
    }
  }
  TFocusNoticeHold(const TFocusNoticeHold&) = delete;
  TFocusNoticeHold& operator=(const TFocusNoticeHold&) = delete;

private:
  TcxDBDataController* FController;
  // Taken at construction and compared with the count at destruction. A guard made inside a catch
  // block starts with a count of 1, so it can still tell its own unwinding from an outer one.
  int FExceptions = std::uncaught_exceptions();
};

// A provider's notice lock (LockNotify / UnlockNotify) for the lifetime of
// the guard; an unlock while an error unwinds does not replace it.
class TNotifyLockGuard {
public:
  // Same pattern as TFocusNoticeHold, applied to the provider's LockNotify and UnlockNotify.
  // UnlockNotify may run deferred changes, so its errors can surface on the normal path.
  explicit TNotifyLockGuard(TcxDBDataProvider* AProvider) : FProvider(AProvider) { FProvider->LockNotify(); }
  ~TNotifyLockGuard() noexcept(false) {
    if (std::uncaught_exceptions() > FExceptions) {
      try {
        FProvider->UnlockNotify();
      } catch (...) {
      }
    } else {
      FProvider->UnlockNotify();
    }
  }
  TNotifyLockGuard(const TNotifyLockGuard&) = delete;
  TNotifyLockGuard& operator=(const TNotifyLockGuard&) = delete;

private:
  TcxDBDataProvider* FProvider;
  int FExceptions = std::uncaught_exceptions();
};

// DisableControls for the lifetime of the guard.
class TControlsGuard {
public:
  // A null dataset is accepted and makes the guard do nothing, so callers need not test DataSet()
  // first.
  explicit TControlsGuard(TDataSet* ADataSet) : FDataSet(ADataSet) {
    if (FDataSet) FDataSet->DisableControls();
  }
  ~TControlsGuard() noexcept(false) {
    if (!FDataSet) return;
    if (std::uncaught_exceptions() > FExceptions) {
      try {
        FDataSet->EnableControls();
      } catch (...) {
      }
    } else {
      FDataSet->EnableControls();
    }
  }

private:
  TDataSet* FDataSet;
  int FExceptions = std::uncaught_exceptions();
};

// dsSetKey counts as an edit state here, so CheckBrowseMode and IsDataSetEditing treat key entry
// like an edit or an insert.
bool IsEditState(TDataSetState AState) { return AState == dsEdit || AState == dsInsert || AState == dsSetKey; }

// The list lives on the heap. The first provider creates it, and the last one destroyed deletes it
// and resets the pointer through the returned reference. A function-local static avoids depending
// on the order of static initialisation.
std::vector<TcxDBDataProvider*>*& ProviderList() {
  static std::vector<TcxDBDataProvider*>* List = nullptr;
  return List;
}

// AIndex counts from 0 whatever the array's low bound: for an array with bounds 1..3, AIndex 0
// reads element 1.
Variant ArrayElement(const Variant& AValue, Integer AIndex) {
  return VarArrayGet(AValue, {VarArrayLowBound(AValue) + AIndex});
}

// A value that is not an array counts as 0, so FindRecordIndexByKey rejects a single value given
// for two key fields. Bounds 0..2 give 2 - 0 + 1 = 3.
Integer ArrayCount(const Variant& AValue) {
  return VarIsArray(AValue) ? VarArrayHighBound(AValue) - VarArrayLowBound(AValue) + 1 : 0;
}

}  // namespace

// ---- Value type of a field -------------------------------------------------------------------

TcxValueTypeClass ValueTypeClassOfField(TField* AField) {
  // A missing field gets the string value type, the same as a text field.
  if (!AField) return TcxStringValueType::StaticClass();
  // Each data type maps to the value type that stores it. ftAutoInc shares the integer type and
  // ftBCD the currency type; every type not listed, blobs among them, is held as a plain variant.
  switch (AField->DataType()) {
    case ftString: case ftFixedChar: return TcxStringValueType::StaticClass();
    case ftSmallint: return TcxSmallintValueType::StaticClass();
    case ftInteger: case ftAutoInc: return TcxIntegerValueType::StaticClass();
    case ftWord: return TcxWordValueType::StaticClass();
    case ftBoolean: return TcxBooleanValueType::StaticClass();
    case ftFloat: return TcxFloatValueType::StaticClass();
    case ftCurrency: case ftBCD: return TcxCurrencyValueType::StaticClass();
    case ftDate: case ftTime: case ftDateTime: return TcxDateTimeValueType::StaticClass();
    case ftWideString: return TcxWideStringValueType::StaticClass();
    case ftLargeint: return TcxLargeIntValueType::StaticClass();
    case ftFMTBcd: return TcxFMTBcdValueType::StaticClass();
    default: return TcxVariantValueType::StaticClass();
  }
}

// ---- Mode options -----------------------------------------------------------------------

void TcxDBDataModeController::Assign(TPersistent* ASource) {
  // A source of any other class goes to the inherited Assign.
  auto* Source = dynamic_cast<TcxDBDataModeController*>(ASource);
  if (!Source) {
    inherited::Assign(ASource);
    return;
  }
  // The first four values go through their setters so that their side effects run: refocus, window
  // reload and storage rebuild. The buffer count is set before the grid mode, so a switch into
  // grid mode already sees the new size. The other values are copied without side effects.
  SetSyncMode(Source->FSyncMode);
  SetGridModeBufferCount(Source->FGridModeBufferCount);
  SetGridMode(Source->FGridMode);
  SetSmartRefresh(Source->FSmartRefresh);
  FInsertInSync = Source->FInsertInSync;
  FDetailSyncToMaster = Source->FDetailSyncToMaster;
  FDetailInSQLMode = Source->FDetailInSQLMode;
  OnDetailFirst = Source->OnDetailFirst;
  OnDetailIsCurrentQuery = Source->OnDetailIsCurrentQuery;
}

bool TcxDBDataModeController::DetailFirst(TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                                          const Variant& AMasterDetailKeyValues) {
  // An OnDetailFirst handler replaces the adapter entirely and reports through Reopened, which
  // starts false. True means the dataset was reopened; First then rebinds the fields and reloads.
  bool Reopened = false;
  if (OnDetailFirst)
    OnDetailFirst(FDataController, ADataSet, AMasterDetailKeyFieldNames, AMasterDetailKeyValues, Reopened);
  else
    Reopened = FDataController->GetDetailFilterAdapter()->ReopenSQL(ADataSet, AMasterDetailKeyFieldNames,
                                                                    AMasterDetailKeyValues);
  return Reopened;
}

bool TcxDBDataModeController::DetailIsCurrentQuery(TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                                                   const Variant& AMasterDetailKeyValues) {
  // As with DetailFirst, a handler decides alone. Without one, the adapter compares the dataset's
  // query parameters with the key values.
  bool Result = false;
  if (OnDetailIsCurrentQuery)
    OnDetailIsCurrentQuery(FDataController, ADataSet, AMasterDetailKeyFieldNames, AMasterDetailKeyValues, Result);
  else
    Result = FDataController->GetDetailFilterAdapter()->IsCurrentQuery(ADataSet, AMasterDetailKeyFieldNames,
                                                                       AMasterDetailKeyValues);
  return Result;
}

void TcxDBDataModeController::SetSyncMode(bool AValue) {
  // Switching sync refocuses from the dataset only while the dataset is open and its controls are
  // enabled.
  if (FSyncMode == AValue) return;
  FSyncMode = AValue;
  TDataSet* DS = FDataController->GetDataSet();
  if (DS && DS->Active() && !DS->ControlsDisabled()) FDataController->GetDBProvider()->FocusMoved(0);
}

void TcxDBDataModeController::SetGridMode(bool AValue) {
  if (FGridMode == AValue) return;
  // Old is the effective grid mode, which also depends on the dataset (unidirectional, load-all).
  // The storage is rebuilt only when the effective mode flips, not on every change of FGridMode.
  const bool Old = FDataController->IsGridMode();
  // A bookmark of one mode means nothing in the other.
  if (FDataController->GetDataSet()) FDataController->ClearBookmark();
  FGridMode = AValue;
  if (Old != FDataController->IsGridMode()) FDataController->RecreateStorage();
}

void TcxDBDataModeController::SetGridModeBufferCount(Integer AValue) {
  // Negative counts become 0, which the controller's GridModeBufferCount reads as "use the default
  // buffer count".
  AValue = std::max(AValue, 0);
  if (FGridModeBufferCount == AValue) return;
  FGridModeBufferCount = AValue;
  // Only a controller already in grid mode has a window whose size changed, so only then are the
  // rows read again.
  if (FDataController->IsGridMode()) FDataController->GetDBProvider()->ReloadData();
}

void TcxDBDataModeController::SetSmartRefresh(bool AValue) {
  if (FSmartRefresh == AValue) return;
  FSmartRefresh = AValue;
  // Outside grid mode the change can alter IsSmartRefresh, and with it how the current record is
  // found, so the focus is set again from the dataset.
  if (!FDataController->IsGridMode()) FDataController->GetDBProvider()->FocusMoved(0);
}

// ---- Data link ----------------------------------------------------------------------------

TcxDBDataLink::TcxDBDataLink(TcxDBDataProvider* AProvider) : FProvider(AProvider) { SetVisualControl(true); }

void TcxDBDataLink::DataEvent(TDataEvent Event, NativeInt Info) {
  inherited::DataEvent(Event, Info);
  // A disabled-state change reported with Info 0 only marks the layout as changed. The next
  // DataSetChanged then runs LayoutChanged instead of the plain data-change path.
  if (Event == deDisabledStateChange && Info == 0) FLayoutChanged = true;
}

void TcxDBDataLink::ActiveChanged() { FProvider->ActiveChanged(Active()); }

void TcxDBDataLink::DataSetChanged() {
  if (FLayoutChanged) {
    LayoutChanged();
    return;
  }
  FProvider->DoDataSetChanged();
}

void TcxDBDataLink::DataSetScrolled(Integer Distance) { FProvider->FocusMoved(Distance); }

void TcxDBDataLink::EditingChanged() { FProvider->EditingChanged(); }

void TcxDBDataLink::FocusControl(TFieldRef Field) {
  // Setting the field reference to null tells the dataset's focus-control request that it was
  // handled. The reference stays set when the field is not an item of the controller or the item
  // could not take focus.
  if (!Field || !*Field) return;
  TcxDBDataController* C = FProvider->DBDataController();
  const Integer Item = C->GetItemIndexByField(*Field);
  if (Item >= 0 && C->FocusItem(Item)) *Field = nullptr;
}

void TcxDBDataLink::LayoutChanged() {
  // The flag is cleared first, so a layout change is handled once. While the dataset inserts, a
  // full reload would throw away the new record, so the change goes down the data-change path
  // instead.
  FLayoutChanged = false;
  TDataSet* DS = DataSet();
  if (DS && DS->State() == dsInsert) {
    FProvider->DoDataSetChanged();
    return;
  }
  FProvider->RequestReload(false);
}

void TcxDBDataLink::RecordChanged(TField* Field) { FProvider->RecordChangedFromDataSet(Field); }

void TcxDBDataLink::UpdateData() {
  // With smart refresh the record is reread from the dataset at once (RecordChanged with no
  // field). The changing state is then reset for the next edit.
  FProvider->UpdateData();
  if (FProvider->IsSmartRefresh()) RecordChanged(nullptr);
  FProvider->ResetChanging();
}

// ---- Provider ------------------------------------------------------------------------------

TcxDBDataProvider::TcxDBDataProvider(TcxCustomDataController* AOwner) : TcxCustomDataProvider(AOwner) {
  // Every provider joins the shared list at construction; ProvidersOnSameDataSet and the waiting
  // logic search this list.
  FDataLink = std::make_unique<TcxDBDataLink>(this);
  if (!ProviderList()) ProviderList() = new std::vector<TcxDBDataProvider*>();
  ProviderList()->push_back(this);
}

TcxDBDataProvider::~TcxDBDataProvider() {
  // The data source is cleared first, so the link sends no more events into a provider being torn
  // down. The provider then leaves the list and every other provider's FWaiting, so RunWaiting
  // never calls it after destruction.
  FDataLink->SetDataSource(nullptr);
  FDataLink.reset();
  auto& L = *ProviderList();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  for (TcxDBDataProvider* P : L) P->FWaiting.erase(std::remove(P->FWaiting.begin(), P->FWaiting.end(), this), P->FWaiting.end());
  if (L.empty()) {
    delete ProviderList();
    ProviderList() = nullptr;
  }
}

// With no provider alive, the static empty list is returned, so callers can loop without a null
// test.
const std::vector<TcxDBDataProvider*>& TcxDBDataProvider::Providers() {
  static const std::vector<TcxDBDataProvider*> Empty;
  return ProviderList() ? *ProviderList() : Empty;
}

TcxDBDataController* TcxDBDataProvider::DBDataController() const { return static_cast<TcxDBDataController*>(FOwner); }

std::vector<TcxDBDataProvider*> TcxDBDataProvider::ProvidersOnSameDataSet() {
  // No dataset gives an empty list; the provider itself is never in the result.
  std::vector<TcxDBDataProvider*> Result;
  TDataSet* DS = DataSet();
  if (!DS) return Result;
  for (TcxDBDataProvider* P : Providers())
    if (P != this && P->DataSet() == DS) Result.push_back(P);
  return Result;
}

void TcxDBDataProvider::MarkDataSetCurrent() {
  // At most one provider per dataset is marked current: the others are cleared before this one is
  // set.
  for (TcxDBDataProvider* P : ProvidersOnSameDataSet()) P->SetDataSetCurrent(false);
  SetDataSetCurrent(true);
}

void TcxDBDataProvider::SetDataSetCurrent(bool AValue) {
  if (FDataSetCurrent == AValue) return;
  FDataSetCurrent = AValue;
  TcxDBDataController* C = DBDataController();
  // During the controller's destruction the flag changes but nothing is told.
  if (C->IsDestroying()) return;
  // FResettingDataSetCurrent lets the controller's CanFocusRecord and LeaveRecord pass focus
  // changes straight through while the controller reacts to the new state.
  TcxFlagGuard Guard(FResettingDataSetCurrent, true);
  C->DataSetCurrentChanged(AValue);
}

bool TcxDBDataProvider::IsGridMode() {
  TDataSet* DS = DataSet();
  TcxDBDataController* C = DBDataController();
  // Grid mode needs the option and a dataset that can move back. It is off whenever all records
  // must be loaded, through LoadAllNeeded or the controller's ForcesAllRecords.
  return C->DataModeController()->GridMode() && DS && !DS->IsUniDirectional() && !LoadAllNeeded() &&
         !C->ForcesAllRecords();
}

bool TcxDBDataProvider::IsSourceActive() { return DataSet() && DataSet()->State() != dsInactive; }

bool TcxDBDataProvider::IsOtherInserting() {
  for (TcxDBDataProvider* P : ProvidersOnSameDataSet())
    if (P->IsInsertingRecord()) return true;
  return false;
}

bool TcxDBDataProvider::IsSyncMode() {
  TDataSet* DS = DataSet();
  // Sync needs an open dataset that can move back, and either grid mode or the sync option. A
  // detail adds its own rules below.
  if (!DS || !DS->Active() || DS->IsUniDirectional()) return false;
  TcxDBDataModeController* M = DBDataController()->DataModeController();
  if (!M->GridMode() && !M->SyncMode()) return false;
  if (DBDataController()->IsDetailMode()) {
    if (!M->DetailSyncToMaster()) return false;
    // A detail in SQL mode follows the dataset only while its own query holds the dataset, as
    // MarkDataSetCurrent records.
    if (M->DetailInSQLMode()) return IsDataSetCurrent();
    // Without keys a detail's records are known by their place only, which
    // the window of grid mode gives.
    if (!IsKeysInUse()) return IsGridMode();
  }
  return true;
}

bool TcxDBDataProvider::IsActive() { return DataSet() && DataSet()->Active() && !DataSet()->ControlsDisabled(); }

bool TcxDBDataProvider::HasStructure() {
  TDataSet* DS = DataSet();
  // Fields are usable when the dataset is open, or when it is closed but has persistent fields
  // (DefaultFields false), which exist without opening.
  return DS && DS->FieldCount() > 0 && (DS->Active() || !DS->DefaultFields());
}

bool TcxDBDataProvider::IsDataSetEditing() const {
  TDataSet* DS = FDataLink->DataSet();
  return DS && IsEditState(DS->State());
}

// When edits go to the dataset, the dataset's state is the answer; otherwise the controller's own
// editing record is.
bool TcxDBDataProvider::IsEditing() { return CanModify() ? IsDataSetEditing() : HasEditingRecord(); }

bool TcxDBDataProvider::IsInserting() { return DataSet() && DataSet()->State() == dsInsert; }

bool TcxDBDataProvider::IsModified() {
  TDataSet* DS = DataSet();
  return TcxCustomDataProvider::IsModified() || (DS && DS->Modified());
}

bool TcxDBDataProvider::CanModify() {
  TDataSet* DS = DataSet();
  return DS && DS->Active() && DS->CanModify() && IsSyncMode();
}

// CanModify already proved DataSet() non-null, so IsEmpty is only reached with a dataset.
bool TcxDBDataProvider::CanDelete() { return CanModify() && !DataSet()->IsEmpty(); }

bool TcxDBDataProvider::IsKeysInUse() {
  TcxDBDataField* Key = DBDataController()->KeyField();
  // Keys identify records only outside grid mode. In grid mode the storage holds only the window,
  // and positions and bookmarks are used instead.
  return Key && Key->IsBound() && !IsGridMode();
}

bool TcxDBDataProvider::IsSmartRefresh() {
  return DBDataController()->DataModeController()->SmartRefresh() && IsKeysInUse();
}

Integer TcxDBDataProvider::CurrentRecordIndex() {
  TDataSet* DS = DataSet();
  // -1 stands for no current record: no dataset, or a closed one.
  if (!DS || !DS->Active()) return -1;
  if (IsGridMode()) return FDataLink->ActiveRecord();
  const Integer View = DS->CurrentView();
  TcxDBDataController* C = DBDataController();
  // While loading, the storage is being filled at the view index, so the view index is the answer.
  // With keys, the record at that index is checked against the dataset's key. A mismatch, say view
  // 3 holding another key, falls back to a key search, which gives -1 when no record holds the
  // key.
  if (!IsKeysInUse() || FLoading || View < 0 || View >= C->GetRecordCount()) return View;
  const Variant Key = C->GetDataSetKeyValue();
  if (VariantsEqual(C->GetKeyValue(View), Key)) return View;
  return C->FindRecordIndexByKey(Key);
}

// ---- Loading ----

void TcxDBDataProvider::ReloadData() {
  // A reload asked for while one runs is dropped.
  if (FLoading) return;
  // A reload that changed the record count reports the old focus on its own;
  // with the refocus below, the view hears of the focus once.
  TFocusNoticeHold Hold(DBDataController());
  {
    // FLoading is set for the load only. EndFullUpdate runs on the error path too, so the
    // controller is never left inside a full update.
    TcxFlagGuard Guard(FLoading, true);
    TcxDBDataController* C = DBDataController();
    C->BeginFullUpdate();
    try {
      LoadRecords();
    } catch (...) {
      C->EndFullUpdate();
      throw;
    }
    C->EndFullUpdate();
  }
  // Runs after FLoading is cleared, so the focus follows the dataset's current row. It stays
  // inside the notice hold, which merges its notice with the reload's.
  FocusMoved(0);
}

void TcxDBDataProvider::LoadRecords() {
  TcxDBDataController* C = DBDataController();
  TDataSet* DS = DataSet();
  TcxUpdateBracket Bracket(C);
  // The grid mode is read once, before the buffer count changes, so the branch taken matches the
  // buffer size just set.
  const bool Grid = IsGridMode();
  C->SettleStoredValuesOnly();
  // Outside grid mode the link holds one row, and the whole dataset is read through its views
  // instead.
  FDataLink->SetBufferCount(Grid ? C->GridModeBufferCount() : 1);
  // A missing or closed dataset leaves the storage with no records, still announced as a total
  // change.
  if (!DS || !DS->Active()) {
    StoreRecordCount(0);
    C->DataChanged(dcTotal, -1, cxNoRecordIndex);
    return;
  }
  TcxValueDefDBReader Reader;
  TcxDataStorage* Storage = C->DataStorage();
  if (Grid) {
    // A window of the same size is read over (its focus stays where it is
    // until the refocus below); another size is loaded anew.
    const Integer Count = FDataLink->RecordCount();
    if (Count != C->GetRecordCount()) StoreRecordCount(0);
    StoreRecordCount(Count);
    try {
      for (Integer I = 0; I < Count; ++I) {
        // Making a window row active makes the dataset's fields read that row, so LoadRecord takes
        // its values through the reader.
        FDataLink->SetActiveRecord(I);
        Storage->LoadRecord(I, &Reader, true);
      }
    } catch (...) {
      // The dataset's active view is reset on the error path as on the normal one, after the loop
      // moved it row by row.
      DS->SetActiveView(-1);
      throw;
    }
    DS->SetActiveView(-1);
  } else {
    // The records are read over the old ones, so that the selection (kept
    // by key) and the focus bookkeeping see the same indexes.
    const Integer Count = DS->ViewCount();
    StoreRecordCount(Count);
    try {
      for (Integer I = 0; I < Count; ++I) {
        DS->SetActiveView(I);
        Storage->LoadRecord(I, &Reader, true);
      }
    } catch (...) {
      DS->SetActiveView(-1);
      throw;
    }
    DS->SetActiveView(-1);
  }
  // The record indexes were just read anew, so the remembered updating record no longer names a
  // known record.
  FUpdatingRecordIndex = cxNoRecordIndex;
  C->DataChanged(dcTotal, -1, cxNoRecordIndex);
}

template <class TRead>
bool TcxDBDataProvider::ReadWindowRow(Integer ARecordIndex, TRead&& ARead) {
  TDataSet* DS = DataSet();
  // Returns false without calling ARead outside grid mode, with an inactive link, or for an index
  // outside the window. For a window of 10 rows, only 0..9 are read.
  if (!DS || !IsGridMode() || !FDataLink->Active() || ARecordIndex < 0 || ARecordIndex >= FDataLink->RecordCount())
    return false;
  // The active view is put back on both paths, so reading a row never moves what the dataset shows
  // as current.
  const Integer Saved = DS->ActiveView();
  FDataLink->SetActiveRecord(ARecordIndex);
  try {
    ARead();
  } catch (...) {
    DS->SetActiveView(Saved);
    throw;
  }
  DS->SetActiveView(Saved);
  return true;
}

Variant TcxDBDataProvider::ValueOf(Integer ARecordIndex, TcxCustomDataField* AField) {
  auto* F = dynamic_cast<TcxDBDataField*>(AField);
  Variant Result = Null();
  // Null for a field with no TField or a row that cannot be read; otherwise the dataset value
  // converted to the field's value type.
  if (F && F->GetField())
    ReadWindowRow(ARecordIndex, [&] { Result = VariantAsValueType(F->ValueTypeClass(), F->DataSetValue()); });
  return Result;
}

String TcxDBDataProvider::DisplayTextOf(Integer ARecordIndex, TcxCustomDataField* AField) {
  auto* F = dynamic_cast<TcxDBDataField*>(AField);
  if (!F || !F->GetField()) return String();
  // A column without stored texts shows its value as text.
  if (!F->TextStored() || F->FieldCount() > 1) return VarToStr(ValueOf(ARecordIndex, AField));
  String Result;
  ReadWindowRow(ARecordIndex, [&] { Result = F->GetField()->DisplayText(); });
  return Result;
}

void TcxDBDataProvider::FocusMoved(Integer ADistance) {
  // A move of the dataset runs the sequenced hook once: not again for the
  // moves made while following it (the refill's refocus).
  const bool Outermost = FFocusMovedDepth == 0;
  {
    // The depth counts nested FocusMoved calls. Only the outermost call, at depth 0 on entry, may
    // run the sequenced-scroll hook below.
    TCountGuard Depth(FFocusMovedDepth);
    FollowDataSet(ADistance);
  }
  TcxDBDataController* C = DBDataController();
  // The hook runs only in grid mode on a sequenced dataset, never during a load or the
  // controller's destruction.
  if (Outermost && IsGridMode() && !FLoading && !C->IsDestroying() && C->IsDataSetSequenced())
    C->GridModeSequencedScrolled();
}

void TcxDBDataProvider::FollowDataSet(Integer ADistance) {
  TcxDBDataController* C = DBDataController();
  // Nothing follows while the provider sets the focus itself, makes its own dataset call, or while
  // a walk freezes the position (SelectAll, the text search, LeaveRecord).
  if (FSyncingFocus || FOwnChange > 0 || IsPositionFrozen()) return;
  if (IsGridMode() && ADistance != 0 && !FLoading) {
    // The window shows other records: its stored values are read anew and
    // the view hears of the scroll within the same update.
    TcxUpdateBracket Bracket(C);
    ReloadData();
    C->GridModeScrolled();
    return;
  }
  // While the controller inserts a record, the dataset's row is that new record, not a stored one
  // to focus.
  if (!IsSyncMode() || IsInsertingRecord()) return;
  // With keys the record is found by the dataset's key value; without them, by the view index or
  // the window row.
  const Integer Record = IsKeysInUse() ? C->GetRecordIndexByDataSetCurrent() : CurrentRecordIndex();
  if (Record < 0 || Record >= C->GetRecordCount()) return;
  // The base class's focus is compared because this controller's override answers with the link's
  // active row in grid mode, which would always equal the record found here.
  if (C->TcxCustomDataController::GetFocusedRecordIndex() == Record) return;
  // FSyncingFocus makes LeaveRecord take its plain path, so focusing here does not move the
  // dataset back.
  TcxFlagGuard Guard(FSyncingFocus, true);
  C->FocusRecord(Record);
}

void TcxDBDataProvider::ActiveChanged(bool AActive) {
  TcxDBDataController* C = DBDataController();
  // FDataChangedLocked is held for the whole reaction, the early return included.
  TcxFlagGuard Guard(FDataChangedLocked, true);
  if (C->IsDestroying()) return;
  // The order matters. The controller learns the state, drops an edit of the old data, rebinds its
  // fields to the fields the dataset now has, and then reloads.
  FOwner->SetActive(AActive);
  if (HasEditingRecord()) EndEditing();
  C->RecreateFields();
  ReloadData();
  // The starting point for EditingChanged, which acts only on a change into dsInsert.
  FWasInserting = DataSet() && DataSet()->State() == dsInsert;
}

void TcxDBDataProvider::DoDataSetChanged() {
  TcxDBDataController* C = DBDataController();
  // Link events during destruction or while loading are dropped.
  if (C->IsDestroying() || FLoading) return;
  // A change caused by the provider's own dataset call is only flagged. The caller clears
  // FPendingChange, or RunDeferred replays it.
  if (FOwnChange > 0) {
    FPendingChange = true;
    return;
  }
  // Another provider on the dataset that is locked, or locating with keys, has moved the dataset
  // for itself. This provider joins that provider's FWaiting once and is called again by its
  // RunWaiting.
  for (TcxDBDataProvider* P : ProvidersOnSameDataSet()) {
    if (P->IsNotifyLocked() || (P->IsKeysInUse() && P->LocateCount() > 0)) {
      if (std::find(P->FWaiting.begin(), P->FWaiting.end(), this) == P->FWaiting.end()) P->FWaiting.push_back(this);
      return;
    }
  }
  // This provider's own lock defers the change to RunDeferred, which runs when UnlockNotify ends
  // the last lock.
  if (IsNotifyLocked()) {
    FPendingChange = true;
    return;
  }
  // A detail whose SQL query is not yet on the master's key ignores the change; the reopen of the
  // query brings the data.
  if (IsDetailQueryPending()) return;
  // Another provider's locate only moved the cursor, so the focus follows without a reload.
  if (IsOtherLocating()) {
    FocusMoved(0);
    return;
  }
  if (IsDataSetEditing()) {
    // The dataset began an insert or an edit of its own, or changed the row
    // it edits: the record shows it. In grid mode the window is read again;
    // a row the dataset inserted is the controller's new record.
    if (IsGridMode() && DataSet()->State() == dsInsert && !HasEditingRecord()) {
      ReloadGridWindow();
      TCountGuard Guard(FOwnChange);
      TcxCustomDataProvider::Insert();
      FPendingChange = false;
      return;
    }
    if (IsGridMode()) {
      RefillGridWindow();
      return;
    }
    if (DataSet()->State() == dsInsert && CanInsertFromDataSet()) {
      InsertFromDataSet();
      return;
    }
    if (DataSet()->State() == dsEdit || DataSet()->State() == dsInsert) FocusMoved(0);
    return;
  }
  // The dataset is in browse state again, so a controller edit still open is ended before the
  // records are read.
  if (HasEditingRecord()) EndEditing();
  if (IsGridMode()) {
    RefillGridWindow();
  } else if (IsSmartRefresh() && RefreshUpdatingRecord()) {
    FocusMoved(0);
  } else {
    ReloadData();
  }
  // The change is handled, so the remembered updating record and the post-locate mark are spent.
  FUpdatingRecordIndex = cxNoRecordIndex;
  FPendingPostLocate = false;
}

bool TcxDBDataProvider::IsOtherLocating() {
  // When an edit was open as a locate or lock began, the following change is its post rather than
  // a mere move, and it is handled as data.
  if (FPendingPostLocate) return false;
  for (TcxDBDataProvider* P : ProvidersOnSameDataSet())
    if (P->LocateCount() > 0) return true;
  return false;
}

bool TcxDBDataProvider::IsDetailQueryPending() {
  TcxDBDataController* C = DBDataController();
  return C->IsDetailMode() && C->DataModeController()->DetailInSQLMode() && !C->IsDetailCurrentQuery();
}

void TcxDBDataProvider::BeginLocate() {
  TcxCustomDataProvider::BeginLocate();
  // Only a locate that starts during a dataset edit marks a post-locate, on this provider and on
  // every other one on the dataset.
  if (!IsDataSetEditing()) return;
  FPendingPostLocate = true;
  for (TcxDBDataProvider* P : ProvidersOnSameDataSet()) P->FPendingPostLocate = true;
}

void TcxDBDataProvider::RunDeferred() {
  // The flag is cleared before the replay, so a change raised during the replay is recorded again
  // rather than lost.
  if (FPendingChange) {
    FPendingChange = false;
    DoDataSetChanged();
  }
  RunWaiting();
}

void TcxDBDataProvider::RunWaiting() {
  // Nothing runs while this provider is still locked or, with keys, still locating; the waiting
  // providers stay in FWaiting.
  if (FWaiting.empty() || IsNotifyLocked() || (IsKeysInUse() && LocateCount() > 0)) return;
  std::vector<TcxDBDataProvider*> Waiting;
  // The list is emptied before the calls, so a provider that must wait again is queued anew
  // instead of being run twice.
  Waiting.swap(FWaiting);
  // The waiting providers run from the last queued to the first.
  for (auto It = Waiting.rbegin(); It != Waiting.rend(); ++It) (*It)->DoDataSetChanged();
}

void TcxDBDataProvider::EndLocate() {
  TcxCustomDataProvider::EndLocate();
  // Only the end of the outermost locate releases the waiting providers.
  if (LocateCount() == 0) RunWaiting();
}

bool TcxDBDataProvider::RefreshUpdatingRecord() {
  TcxDBDataController* C = DBDataController();
  // Record starts as the record the last edit or insert touched.
  Integer Record = FUpdatingRecordIndex;
  // Only the focused record is reread; a new record is the one remembered
  // when its insert ended.
  const Integer Expected = FUpdatingInserting ? std::exchange(FNewRecordIndex, -1) : C->GetFocusedRecordIndex();
  // False sends the caller to a full reload: no record is remembered, it is out of range, or it is
  // not where the focus should be. Example: record 4 updated, focus on 4 and the keys equal, so
  // record 4 alone is reread.
  if (Record == cxNoRecordIndex || Record < 0 || Record >= C->GetRecordCount() || Record != Expected) return false;
  // Different stored and current keys mean the row's key changed at the post.
  const Variant Stored = C->GetKeyValue(Record);
  const Variant Current = C->GetDataSetKeyValue();
  if (!VariantsEqual(Stored, Current)) {
    const Integer Holder = C->FindRecordIndexByKey(Current);
    // A record that got its key (an auto-increment value) at the post.
    const bool Take = FUpdatingInserting && VarIsNull(Stored) && IsAutoIncrementKey() && Holder < 0;
    // When the record does not take the key, RefocusOnRecordOfRow decides between a refocus and a
    // full reload.
    if (!Take) return RefocusOnRecordOfRow(Record, Holder);
  }
  {
    // The reread, its notice and the refocus form one update of the controller. FSyncingFocus
    // keeps the focus change from moving the dataset.
    TcxUpdateBracket Bracket(C);
    C->ReloadRecord(Record);
    C->DataChanged(dcRecord, -1, Record);
    {
      TcxFlagGuard Guard(FSyncingFocus, true);
      C->FocusRecord(Record);
    }
  }
  // The reread handled the post, so a later change is no longer taken for one.
  FPendingPostLocate = false;
  return true;
}

bool TcxDBDataProvider::IsAutoIncrementKey() {
  std::vector<TcxCustomDataField*> Keys;
  DBDataController()->GetKeyFields(Keys);
  // Only a single key field of type ftAutoInc counts; a key of several fields never gets its value
  // this way.
  if (Keys.size() != 1) return false;
  auto* F = dynamic_cast<TcxDBDataField*>(Keys[0]);
  return F && F->GetField() && F->GetField()->DataType() == ftAutoInc;
}

bool TcxDBDataProvider::RefocusOnRecordOfRow(Integer ARecord, Integer AHolder) {
  // No record holds the row's key (the database gave the row another one):
  // the record would keep a key no row has, so the records are read anew.
  if (AHolder < 0) return false;
  // The dataset no longer has the row (its own filter dropped it at the
  // post): a record of a row that is gone is not kept, so the records are
  // read anew.
  if (DataSet()->ViewCount() != DBDataController()->GetRecordCount()) return false;
  // The dataset stands on a record's row (a handler moved it after the
  // post): nothing is reread, and the focus follows the dataset.
  if (AHolder == ARecord) {
    TcxFlagGuard Guard(FSyncingFocus, true);
    DBDataController()->FocusRecord(ARecord);
  }
  // Whether the focus moved or not, the dataset's current row then decides the focus through
  // FocusMoved.
  FPendingPostLocate = false;
  FocusMoved(0);
  return true;
}

void TcxDBDataProvider::RecordChangedFromDataSet(TField*) {
  TcxDBDataController* C = DBDataController();
  // Outside a dataset edit, or during a load, field changes do not belong to the edited record.
  if (FLoading || !IsDataSetEditing()) return;
  // Out of step with the dataset the focused record is not the dataset's row.
  if (!HasEditingRecord() && !IsSyncMode()) return;
  // The record the controller edits, else the focused one, which in sync mode is the dataset's
  // row.
  Integer Record = HasEditingRecord() ? EditingRecordIndex() : C->GetFocusedRecordIndex();
  if (Record == cxNoRecordIndex || Record >= C->GetRecordCount()) return;
  // Remembered for the smart refresh after the post, together with whether the row is new.
  FUpdatingRecordIndex = Record;
  FUpdatingInserting = DataSet()->State() == dsInsert;
  C->ReloadRecord(Record);
  ResetChanging();
}

void TcxDBDataProvider::EditingChanged() {
  TDataSet* DS = DataSet();
  const bool Inserting = DS && DS->State() == dsInsert;
  // The edit counts as the dataset's own only when no own call is under way and no record is being
  // edited. The focus is first brought to the dataset's row.
  if (DS && DS->State() == dsEdit && FOwnChange == 0 && !HasEditingRecord() && IsSyncMode()) {
    // The dataset began an edit of its own: the focused record, which is
    // the dataset's row in step with it, is edited.
    FocusMoved(0);
    if (DBDataController()->GetFocusedRecordIndex() >= 0) {
      TcxCustomDataProvider::Edit();
      // The edited record is remembered like one begun through Edit, so the post can reread it.
      FUpdatingRecordIndex = EditingRecordIndex();
      FUpdatingInserting = false;
    }
  }
  // Only the change into dsInsert (FWasInserting false) starts a controller insert; later events
  // of the same insert do not.
  if (Inserting && !FWasInserting && FOwnChange == 0 && CanInsertFromDataSet()) InsertFromDataSet();
  // Runs whenever the dataset is out of edit state, whatever ended the edit.
  if (!IsDataSetEditing()) {
    RememberNewRecord();
    // The dataset ended its edit on its own: so does the controller, before
    // anyone told of the new state can ask it for another edit. (Its own
    // post and cancel end the edit themselves once the dataset is done.)
    if (FOwnChange == 0 && HasEditingRecord()) EndEditing();
  }
  FWasInserting = Inserting;
}

void TcxDBDataProvider::RememberNewRecord() {
  // The record whose insert the dataset just ended is where the focus
  // belongs; the smart refresh after the post rereads it there.
  TcxDBDataController* C = DBDataController();
  // Only a smart refresh of a new, remembered record in range is handled. The index goes to
  // FNewRecordIndex, which RefreshUpdatingRecord uses once.
  const Integer Record = FUpdatingRecordIndex;
  if (!IsSmartRefresh() || !FUpdatingInserting || Record < 0 || Record >= C->GetRecordCount()) return;
  FNewRecordIndex = Record;
  TcxFlagGuard Guard(FSyncingFocus, true);
  C->FocusRecord(Record);
}

bool TcxDBDataProvider::CanInsertFromDataSet() {
  // A record the controller already edits (the one inserted when the insert
  // began) is not inserted a second time.
  return !IsInsertingRecord() && !HasEditingRecord() && DBDataController()->DataModeController()->InsertInSync() &&
         IsSyncMode() && !IsGridMode();
}

void TcxDBDataProvider::InsertFromDataSet() {
  // The dataset began an insert of its own: the controller shows the new record at once.
  TCountGuard Guard(FOwnChange);
  // A dataset at its end (Eof) gets an appended record, otherwise one inserted at the focus. This
  // matches where the dataset put the row.
  if (DataSet()->Eof())
    TcxCustomDataProvider::Append();
  else
    TcxCustomDataProvider::Insert();
  FPendingChange = false;
}

void TcxDBDataProvider::RequestReload(bool AFlag) {
  // During a load, a reload request is dropped, since the running load reads the data anyway.
  if (FLoading) return;
  // A detail controller on this dataset that holds a lock has moved the
  // dataset for its own rows: they are not this controller's data.
  if (IsDetailLockHeld()) {
    // Only the fields are rebound, without reading records, and only while the dataset is open
    // with its controls enabled.
    if (IsActive()) DBDataController()->RecreateFields();
    return;
  }
  TcxCustomDataProvider::RequestReload(AFlag);
}

bool TcxDBDataProvider::IsDetailLockHeld() {
  TDataSet* DS = DataSet();
  // Covers every provider on the dataset, this one included.
  if (!DS) return false;
  // A detail is any controller under a master relation: the relation's own
  // detail too, which has no master key of its own (it locks while it looks
  // for a master record's rows).
  for (TcxDBDataProvider* P : Providers())
    if (P->DataSet() == DS && P->IsNotifyLocked() && P->DBDataController()->GetMasterRelation()) return true;
  return false;
}

void TcxDBDataProvider::InitInsertedRecord(Integer ARecordIndex, const std::vector<Variant>& AGroupValues) {
  // The base initialisation runs first; the dataset part runs only when the dataset is in insert
  // state.
  TcxCustomDataProvider::InitInsertedRecord(ARecordIndex, AGroupValues);
  TcxDBDataController* C = DBDataController();
  TDataSet* DS = DataSet();
  if (!DS || DS->State() != dsInsert) return;
  TCountGuard Guard(FOwnChange);
  // With dcoCopyMasterKeysToNewRecord, a detail's new row gets the master key values in its detail
  // key fields. This runs under the own-change count, so the field writes are not handled as
  // dataset changes.
  if (C->HasOption(dcoCopyMasterKeysToNewRecord) && C->IsDetailMode()) {
    SetFieldValues(DS, C->MasterDetailKeyFields(), C->MasterKeyValues());
  }
  C->InitInsertedRecord(ARecordIndex);
  FUpdatingRecordIndex = ARecordIndex;
  FUpdatingInserting = true;
  // The record is reread from the new row, so it shows what the dataset put there, the copied keys
  // included.
  C->ReloadRecord(ARecordIndex);
}

void TcxDBDataProvider::StoreValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) {
  auto* F = dynamic_cast<TcxDBDataField*>(AField);
  // While the dataset edits, a bound field's value goes into the dataset field and from there back
  // into the record. Otherwise it is stored in the controller only.
  if (F && F->GetField() && IsDataSetEditing()) {
    WriteFieldValue(ARecordIndex, AField, false, AValue);
    return;
  }
  TcxCustomDataProvider::StoreValue(ARecordIndex, AField, AValue);
}

// ---- Cursor ----

void TcxDBDataProvider::First() {
  TcxCustomDataProvider::First();
  // FInFirst marks the span in which FieldUnbound treats a freed field as a sign that the dataset
  // was reopened.
  TcxFlagGuard Guard(FInFirst, true);
  TDataSet* DS = DataSet();
  if (!DS) return;
  DS->First();
  TcxDBDataController* C = DBDataController();
  TcxDBDataModeController* M = C->DataModeController();
  // A detail synchronised to its master moves to, or reopens on, the master's key, provided it has
  // detail key names and a master key.
  if (M->DetailSyncToMaster() && !C->DetailKeyFieldNames().empty() && !VarIsNullOrEmpty(C->MasterKeyValues())) {
    bool Reopened = false;
    {
      TCountGuard Own(FOwnChange);
      Reopened = M->DetailFirst(DS, C->DetailKeyFieldNames(), C->MasterKeyValues());
    }
    // The reload below covers the dataset events of the own calls, so they are dropped.
    FPendingChange = false;
    if (Reopened) {
      C->RecreateFields();
      ReloadData();
    }
  }
  // Runs last, so the other providers on the dataset learn that this one's query now holds the
  // dataset.
  MarkDataSetCurrent();
}

void TcxDBDataProvider::FieldUnbound() {
  // Only a field freed while First runs on an open dataset marks the fields as recreated.
  if (FInFirst && DataSet() && DataSet()->Active()) SetFieldsRecreated(true);
}

void TcxDBDataProvider::Prior() {
  if (TDataSet* DS = DataSet()) DS->Prior();
}

void TcxDBDataProvider::Next() {
  if (TDataSet* DS = DataSet()) DS->Next();
}

void TcxDBDataProvider::Last() {
  if (TDataSet* DS = DataSet()) DS->Last();
}

void TcxDBDataProvider::MoveBy(Integer ADistance) {
  if (TDataSet* DS = DataSet()) DS->MoveBy(ADistance);
}

void TcxDBDataProvider::Scroll(Integer ADistance) {
  TDataSet* DS = DataSet();
  // Scrolling is for grid mode only; a distance of 0 or a closed dataset does nothing.
  if (!IsGridMode() || ADistance == 0 || !DS || !DS->Active()) return;
  // The dataset is moved past the window's edge, so the window shifts by exactly ADistance rows.
  // With a window of 10 rows, row 3 active and ADistance 2, the move is 10 - 3 + 2 - 1 = 8, two
  // rows past the last row; ADistance -2 moves by -2 - 3 = -5, two rows above the first.
  const Integer Active = FDataLink->ActiveRecord();
  if (ADistance > 0)
    DS->MoveBy(FDataLink->RecordCount() - Active + ADistance - 1);
  else
    DS->MoveBy(ADistance - Active);
}

bool TcxDBDataProvider::IsSourceInSync() {
  TcxDBDataController* C = DBDataController();
  // Outside detail mode, or in grid mode, the source is in step once the link is inactive or the
  // dataset is at its end.
  if (!C->IsDetailMode() || IsGridMode()) return !FDataLink->Active() || DataSet()->Eof();
  TDataSet* DS = DataSet();
  const Variant& MasterKey = C->MasterKeyValues();
  // No master key, or no open dataset with rows left, means there is nothing more to read.
  if (VarIsNull(MasterKey) || VarIsEmpty(MasterKey)) return true;
  if (!DS || !DS->Active() || DS->Eof()) return true;
  // A row being edited is never taken as past the master's rows.
  if (IsDataSetEditing()) return false;
  // In step once the dataset has gone past the master's rows.
  return !VariantsEqual(C->MasterDetailKeyValues(), MasterKey);
}

void TcxDBDataProvider::ClearNearestRecord() {
  TcxDBDataController* C = DBDataController();
  // The dataset is moved to the nearest record, if one in range is remembered, before the base
  // class forgets that record.
  const Integer Nearest = C->NearestRecordIndex();
  if (Nearest >= 0 && Nearest < C->GetRecordCount()) C->FocusRecord(Nearest);
  TcxCustomDataProvider::ClearNearestRecord();
}

Integer TcxDBDataProvider::RecordIdField() {
  TDataSet* DS = DataSet();
  // During a grid-mode update, the focused record identifies the row when the new-item row is in
  // use; otherwise the dataset's current record does.
  if (IsGridModeUpdating()) return FOwner->NewItemRowInUse() ? FOwner->GetFocusedRecordIndex() : CurrentRecordIndex();
  // A row the controller is inserting is its editing record.
  if (DS && DS->State() == dsInsert && IsInsertingRecord()) return EditingRecordIndex();
  return CurrentRecordIndex();
}

TClass TcxDBDataProvider::ReaderClass() { return TcxValueDefDBReader::StaticClass(); }

bool TcxDBDataProvider::IsBOF() { return !DataSet() || DataSet()->Bof(); }
bool TcxDBDataProvider::IsEOF() { return !DataSet() || DataSet()->Eof(); }
bool TcxDBDataProvider::IsSourceIdle() { return !FDataLink->Active() || DataSet()->Bof(); }

// ---- Position ----

void TcxDBDataProvider::SavePosition() {
  TDataSet* DS = DataSet();
  // An empty bookmark marks "nothing to restore"; RestorePosition returns at once on it.
  FSavedBookmark = DS && DS->Active() && DS->BookmarkAvailable() ? DS->Bookmark() : String();
  // The window row and the Bof/Eof flags let RestorePosition put the row back at the same place in
  // the window, not only at the same row.
  FSavedActiveRecord = FDataLink->ActiveRecord();
  FSavedBof = DS && DS->Bof();
  FSavedEof = DS && DS->Eof();
}

void TcxDBDataProvider::RestorePosition() {
  TDataSet* DS = DataSet();
  // A missing dataset, no saved bookmark, or one no longer valid leaves the position where it is.
  if (!DS || FSavedBookmark.empty() || !DS->BookmarkValid(FSavedBookmark)) return;
  try {
    DS->SetBookmark(FSavedBookmark);
    const Integer S = FSavedActiveRecord;
    const Integer B = FDataLink->BufferCount();
    const Integer A = FDataLink->ActiveRecord();
    // The two moves rebuild the window around the row. With 10 buffers and saved row 2, a bookmark
    // landing on row 5 takes MoveBy(7) to the bottom edge and MoveBy(-7) back to row 2. A saved
    // row 6 with the row at 0 goes up 6 to the top edge, then down 6.
    if (S < A) {
      DS->MoveBy(B - S - 1);
      DS->MoveBy(S - B + 1);
    } else if (S > A) {
      DS->MoveBy(-S);
      DS->MoveBy(S);
    }
    // A saved begin or end of the data is restored by one step beyond the row.
    if (FSavedBof && !DS->Bof()) DS->Prior();
    if (FSavedEof && !DS->Eof()) DS->Next();
    // A move cut short at an end of the data makes its way back overshoot:
    // the saved record wins over its place in the window.
    if (DS->CompareBookmarks(DS->Bookmark(), FSavedBookmark) != 0) DS->SetBookmark(FSavedBookmark);
  } catch (EDatabaseError&) {
  }
}

// ---- Editing ----

bool TcxDBDataProvider::MoveToFocusedRecord() {
  TcxDBDataController* C = DBDataController();
  const Integer Record = C->GetFocusedRecordIndex();
  // No focused record means nothing to move to, which counts as success.
  if (Record < 0) return true;
  // The move is an own change, so its scroll events are not followed.
  TCountGuard Guard(FOwnChange);
  return C->MoveDataSetToRecord(Record);
}

bool TcxDBDataProvider::HasUnboundData() const {
  TcxCustomDataFieldList* Fields = FOwner->Fields();
  // Special fields hold values the dataset does not have, so PrepareEditing keeps a copy of the
  // record for Cancel.
  for (Integer I = 0; I < Fields->Count(); ++I)
    if (Fields->Items(I)->IsSpecial()) return true;
  return false;
}

void TcxDBDataProvider::PrepareEditing() {
  TcxCustomDataProvider::PrepareEditing();
  const Integer Record = EditingRecordIndex();
  // Only an existing record is copied, and only while no copy is saved yet, so the copy holds the
  // values from before the first edit.
  if (Record >= 0 && !IsInsertingRecord() && SavedRecordIndex() == 0 && HasUnboundData())
    SaveRecord(Record);
}

bool TcxDBDataProvider::Edit() {
  // Without dataset edits, or with a record already being edited, the base class edits the
  // controller's record alone.
  if (!CanModify()) return TcxCustomDataProvider::Edit();
  if (HasEditingRecord()) return TcxCustomDataProvider::Edit();
  // With a new-item row and no dataset insert, editing means inserting.
  if (UsesNewItemRow() && !IsInserting()) {
    Insert();
    return true;
  }
  // The dataset must stand on the focused record before it can edit it; when it cannot get there,
  // nothing is edited.
  if (!IsDataSetEditing() && !MoveToFocusedRecord()) return false;
  TcxFlagGuard Initializing(FInitializingEditing, true);
  // Started records whether this call put the dataset into edit, so only such an edit is cancelled
  // when no record can be edited.
  const bool Started = !IsDataSetEditing();
  if (Started) StartEditing();
  // Editing begins once the dataset edits the row.
  TcxCustomDataProvider::Edit();
  if (!HasEditingRecord()) {
    // No record to edit after all: the dataset's edit begun here goes too.
    if (Started && IsDataSetEditing()) {
      TCountGuard Guard(FOwnChange);
      DataSet()->Cancel();
      FPendingChange = false;
    }
    return false;
  }
  // The edited record is remembered as an update, not an insert, for the smart refresh after the
  // post.
  FUpdatingRecordIndex = EditingRecordIndex();
  FUpdatingInserting = false;
  return true;
}

void TcxDBDataProvider::StartEditing() {
  if (!CanModify()) {
    TcxCustomDataProvider::StartEditing();
    return;
  }
  // The dataset's Edit is an own change, so the edit event it raises does not start a second
  // controller edit.
  TCountGuard Guard(FOwnChange);
  DataSet()->Edit();
}

void TcxDBDataProvider::RefillGridWindow() {
  TcxDBDataController* C = DBDataController();
  // The refill is a full update of its own (one summary, one focus notice).
  ReloadData();
  // With a bookmark selection, rows deleted meanwhile leave the selection, and the stored bookmark
  // is checked.
  if (!C->IsFocusedRowOnlySelection()) C->DBSelection()->ClearStale();
  C->CheckBookmarkValid();
}

void TcxDBDataProvider::ReloadGridWindow() {
  if (!IsGridMode()) return;
  // The reload runs with the own-change count raised, so it does not follow the dataset by itself.
  TCountGuard Guard(FOwnChange);
  ReloadData();
  // The focus follows the dataset's new row (the own-change guard keeps
  // the reload from following it).
  const Integer Active = FDataLink->ActiveRecord();
  if (Active >= 0 && Active < FOwner->GetRecordCount()) FOwner->FocusRecord(Active);
}

void TcxDBDataProvider::FlushBeforeLeaving() {
  // Values still being changed in a record are written out before the dataset leaves the row.
  if (HasEditingRecord() && IsChanging()) TcxCustomDataProvider::FlushEdits();
}

void TcxDBDataProvider::EndDataSetEditBeforeInsert() {
  TDataSet* DS = DataSet();
  if (!IsDataSetEditing()) return;
  // With smart refresh the row posted here is read back into its record (a
  // new row gets its key from the database at the post).
  const bool ReadBack = IsSmartRefresh() && DS->Modified() && HasEditingRecord();
  if (ReadBack) {
    FUpdatingRecordIndex = EditingRecordIndex();
    FUpdatingInserting = DS->State() == dsInsert;
  }
  // With smart refresh the post and the read back run with the dataset's
  // controls disabled.
  std::optional<TControlsGuard> Controls;
  // The guard is built only with smart refresh; std::optional keeps it alive to the end of the
  // method in that case alone.
  if (IsSmartRefresh()) Controls.emplace(DS);
  {
    TCountGuard Guard(FOwnChange);
    // CheckBrowseMode posts the pending edit. Its events are own changes, and FPendingChange is
    // cleared right after.
    DS->CheckBrowseMode();
  }
  FPendingChange = false;
  if (!ReadBack) return;
  EndEditing();
  // A reread that fails falls back to reading all records.
  if (!RefreshUpdatingRecord()) ReloadData();
  FUpdatingRecordIndex = cxNoRecordIndex;
}

void TcxDBDataProvider::Append() {
  TDataSet* DS = DataSet();
  if (!DS || !CanModify()) return;
  // The order matters: open values reach the record, the dataset's current edit ends, and then the
  // new row is made.
  FlushBeforeLeaving();
  EndDataSetEditBeforeInsert();
  TcxFlagGuard Initializing(FInitializingEditing, true);
  {
    TCountGuard Guard(FOwnChange);
    DS->Append();
  }
  // What follows covers the dataset's insert events, so they are dropped.
  FPendingChange = false;
  // In grid mode the window is read with the new row in it before the controller's own record is
  // added.
  ReloadGridWindow();
  TcxCustomDataProvider::Append();
  FUpdatingRecordIndex = EditingRecordIndex();
  FUpdatingInserting = true;
}

void TcxDBDataProvider::Insert() {
  TDataSet* DS = DataSet();
  if (!DS || !CanModify()) return;
  FlushBeforeLeaving();
  EndDataSetEditBeforeInsert();
  TcxFlagGuard Initializing(FInitializingEditing, true);
  {
    TCountGuard Guard(FOwnChange);
    // The new row goes in at the focused record's place, so the dataset is moved there first.
    MoveToFocusedRecord();
    DS->Insert();
  }
  FPendingChange = false;
  ReloadGridWindow();
  TcxCustomDataProvider::Insert();
  FUpdatingRecordIndex = EditingRecordIndex();
  FUpdatingInserting = true;
}

void TcxDBDataProvider::Post() {
  TDataSet* DS = DataSet();
  if (!DS || !CanModify()) {
    TcxCustomDataProvider::Post();
    return;
  }
  // Pending values go into the dataset first. When that leaves the dataset outside edit state, the
  // controller's edit just ends.
  UpdateData();
  if (!IsDataSetEditing()) {
    if (HasEditingRecord()) EndEditing();
    return;
  }
  FOwner->DoBeforePost();
  // Without a controller edit, the record of the last dataset-side edit is the one posted.
  const Integer Record = HasEditingRecord() ? EditingRecordIndex() : FUpdatingRecordIndex;
  FUpdatingRecordIndex = Record;
  // The insert flag is updated only when a record in range is known; otherwise the earlier value
  // stays.
  if (FOwner->GetRecordCount() > 0 && Record >= 0) FUpdatingInserting = DS->State() == dsInsert;
  {
    TCountGuard Guard(FOwnChange);
    DS->Post();
  }
  FPendingChange = false;
  if (HasEditingRecord()) EndEditing();
  // A successful smart refresh rereads only the posted record; otherwise every record is read
  // anew.
  if (!(IsSmartRefresh() && RefreshUpdatingRecord())) ReloadData();
  FUpdatingRecordIndex = cxNoRecordIndex;
  FOwner->DoAfterPost();
}

void TcxDBDataProvider::Cancel() {
  TDataSet* DS = DataSet();
  if (!DS || !CanModify() || !IsDataSetEditing()) {
    TcxCustomDataProvider::Cancel();
    return;
  }
  // Taken before the cancel, which returns the dataset to browse state.
  const bool WasInserting = DS->State() == dsInsert;
  const Integer Record = HasEditingRecord() ? EditingRecordIndex() : cxNoRecordIndex;
  // The controller's copy of the record's unbound values comes back first.
  if (!WasInserting && Record >= 0 && SavedRecordIndex() != 0) RestoreSavedRecord(Record);
  {
    TCountGuard Guard(FOwnChange);
    DS->Cancel();
  }
  FPendingChange = false;
  // The edited row as the dataset has it again.
  if (!WasInserting && SavedRecordIndex() == 0) DBDataController()->ReloadRecord(Record);
  // A cancel handler may free the controller, and this provider with it.
  TcxDestroyGuard Guard(FOwner);
  TcxCustomDataProvider::Cancel();
  // Nothing more is touched once the handler has freed the controller.
  if (!Guard.Alive()) return;
  FUpdatingRecordIndex = cxNoRecordIndex;
  // A cancelled insert removes a row, so every record is read again. A cancelled edit keeps the
  // rows, and only the focus follows.
  if (WasInserting) {
    ReloadData();
  } else {
    FocusMoved(0);
  }
}

void TcxDBDataProvider::FlushEdits() {
  TcxCustomDataProvider::FlushEdits();
}

void TcxDBDataProvider::DeleteFocused() {
  TcxDBDataController* C = DBDataController();
  const Integer Record = C->GetFocusedRecordIndex();
  TDataSet* DS = DataSet();
  // No focused record or no dataset: nothing is deleted and no handler runs.
  if (Record < 0 || !DS) return;
  FOwner->DoBeforeDelete(Record);
  if (HasEditingRecord()) EndEditing();
  // Only smart refresh keeps the deleted record's place; -1 means no place is restored.
  FPrevFocusedRecordIndex = IsSmartRefresh() ? Record : -1;
  {
    TCountGuard Guard(FOwnChange);
    if (IsDataSetEditing()) DS->Cancel();
    // When the dataset cannot reach the record, nothing is deleted and the method returns without
    // a reload or the after-delete handler.
    if (!C->MoveDataSetToRecord(Record)) return;
    // Declared after the move, so controls are off only for the delete. They come back before the
    // reload, while the own-change count is still raised, so events from EnableControls are only
    // flagged.
    TControlsGuard Controls(DS);
    DS->Delete();
  }
  FPendingChange = false;
  ReloadData();
  // The dataset moves to the controller's nearest record (the next row in
  // the controller's own order), not to the row the dataset's delete left
  // it on.
  ClearNearestRecord();
  // With smart refresh the focus stays at the place of the deleted record
  // while a record is there (a handler may have forgotten it meanwhile).
  const Integer Prev = std::exchange(FPrevFocusedRecordIndex, -1);
  // The place is restored only while a record still exists there. Deleting the last of 5 records
  // (index 4) leaves 4 records, so there is no refocus.
  if (Prev >= 0 && Prev < C->GetRecordCount()) C->FocusRecord(Prev);
  FOwner->DoAfterDelete();
}

void TcxDBDataProvider::DeleteRecords(const std::vector<Integer>& AList) {
  TcxDBDataController* C = DBDataController();
  TDataSet* DS = DataSet();
  if (!DS) return;
  // A pending edit of a record that stays is posted first (the dataset's
  // cancel below would lose it); an edit of a record being deleted is dropped.
  if (HasEditingRecord() && std::find(AList.begin(), AList.end(), EditingRecordIndex()) == AList.end()) FOwner->PostRecord();
  // Keys of the records first: deleting moves the others.
  std::vector<Variant> Keys;
  std::vector<String> Bookmarks;
  // Records are identified by key when keys are in use, otherwise by the dataset bookmark reached
  // by moving to each record.
  const bool Keyed = IsKeysInUse();
  for (Integer R : AList) {
    // Indexes outside the records are skipped, and so are records the dataset cannot reach.
    if (R < 0 || R >= C->GetRecordCount()) continue;
    if (Keyed) {
      Keys.push_back(C->GetKeyValue(R));
    } else {
      TCountGuard Guard(FOwnChange);
      if (C->MoveDataSetToRecord(R)) Bookmarks.push_back(DS->Bookmark());
    }
  }
  // An edit still open at this point belongs to a record being deleted, so it is ended, not
  // posted.
  if (HasEditingRecord()) EndEditing();
  {
    TCountGuard Guard(FOwnChange);
    TControlsGuard Controls(DS);
    // A dataset edit still open is cancelled so the deletes can move the cursor.
    if (IsDataSetEditing()) DS->Cancel();
    // Keys and bookmarks are deleted from the last collected to the first. A key that Locate no
    // longer finds, or a bookmark no longer valid, is skipped.
    for (auto It = Keys.rbegin(); It != Keys.rend(); ++It)
      if (DS->Locate(C->KeyFieldNames(), *It, {})) DS->Delete();
    for (auto It = Bookmarks.rbegin(); It != Bookmarks.rend(); ++It)
      if (DS->BookmarkValid(*It)) {
        DS->GotoBookmark(*It);
        DS->Delete();
      }
  }
  FPendingChange = false;
  ReloadData();
}

void TcxDBDataProvider::DeleteSelection() {
  TcxDBDataController* C = DBDataController();
  // In grid mode the selection is a list of bookmarks. Each one still valid is deleted, from the
  // last in order to the first.
  if (IsGridMode()) {
    TDataSet* DS = DataSet();
    TcxDBDataSelection* Sel = C->DBSelection();
    if (!DS) return;
    // A row the dataset refuses to delete stops the walk and reaches the
    // caller; the rows deleted so far leave the selection and the window.
    auto Refresh = [&] {
      Sel->ClearStale();
      FPendingChange = false;
      ReloadData();
    };
    try {
      TCountGuard Guard(FOwnChange);
      TControlsGuard Controls(DS);
      for (Integer I = Sel->BookmarkCount() - 1; I >= 0; --I)
        if (DS->BookmarkValid(Sel->Bookmarks(I))) {
          DS->GotoBookmark(Sel->Bookmarks(I));
          DS->Delete();
        }
    } catch (...) {
      Refresh();
      throw;
    }
    Sel->ClearBookmarks();
    Refresh();
    return;
  }
  // Outside grid mode the selected rows become record indexes; group rows (RecordIndex below 0)
  // are left out.
  std::vector<Integer> Records;
  for (Integer I = 0; I < C->GetSelectedCount(); ++I) {
    const Integer Row = C->GetSelectedRowIndex(I);
    const TcxRowInfo Info = C->GetRowInfo(Row);
    if (Info.RecordIndex >= 0) Records.push_back(Info.RecordIndex);
  }
  // Sorted so that DeleteRecords gets the indexes in ascending order.
  std::sort(Records.begin(), Records.end());
  DeleteRecords(Records);
}

Variant TcxDBDataProvider::ReadFieldValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  auto* F = dynamic_cast<TcxDBDataField*>(AField);
  // The record being edited reads its bound fields straight from the dataset row, so values not
  // yet in the record show.
  if (F && F->GetField() && IsDataSetEditing() && ARecordIndex == EditingRecordIndex()) return F->DataSetValue();
  return TcxCustomDataProvider::ReadFieldValue(ARecordIndex, AField);
}

bool TcxDBDataProvider::WriteFieldValue(Integer ARecordIndex, TcxCustomDataField* AField, bool AIsText,
                                        const Variant& AValue) {
  auto* F = dynamic_cast<TcxDBDataField*>(AField);
  TField* Field = F ? F->GetField() : nullptr;
  // Unbound fields, and any field while the dataset is not editing, are written to the controller
  // only.
  if (!Field || !IsDataSetEditing()) return TcxCustomDataProvider::WriteFieldValue(ARecordIndex, AField, AIsText, AValue);
  {
    TCountGuard Guard(FOwnChange);
    // A field of several names takes an array, element i going to sub-field i, through
    // SetFieldValues.
    if (F->FieldCount() > 0) {
      std::vector<TField*> Fields;
      for (Integer I = 0; I < F->FieldCount(); ++I) Fields.push_back(F->Fields(I)->GetField());
      SetFieldValues(DataSet(), Fields, AValue);
    } else if (AIsText || Field->OnSetText) {
      // A text value, or a field with an OnSetText handler, goes through SetText so the handler
      // sees it.
      Field->SetText(VarToStr(AValue));
    } else {
      WriteFieldVariant(Field, AValue);
    }
  }
  // The record shows what the field took.
  TcxCustomDataProvider::WriteFieldValue(ARecordIndex, AField, false, F->DataSetValue());
  // The field writes' events are own changes already reflected in the record.
  FPendingChange = false;
  return true;
}

bool TcxDBDataProvider::SourceQuery(Integer A, Integer B) {
  // B picks the relation and A is the master record passed to GetMasterKeyValue. The answer is
  // whether that master record has detail rows.
  TcxCustomDataRelationList* Relations = FOwner->GetRelationsIfAny();
  auto* Relation = Relations && B >= 0 && B < Relations->Count()
                       ? dynamic_cast<TcxDBDataRelation*>(Relations->Items(B)) : nullptr;
  auto* Detail = Relation ? dynamic_cast<TcxDBDataController*>(Relation->DetailDataController()) : nullptr;
  // A relation without a dataset detail controller is answered by the base class.
  if (!Detail) return TcxCustomDataProvider::SourceQuery(A, B);
  // An OnDetailHasRows handler answers alone, starting from false.
  if (Detail->OnDetailHasRows) {
    bool HasRows = false;
    Detail->OnDetailHasRows(Detail, A, B, HasRows);
    return HasRows;
  }
  TcxDBDataProvider* P = Detail->GetDBProvider();
  TDataSet* DS = Detail->GetDataSet();
  // A closed dataset, a grid-mode detail or an SQL-mode detail is not searched and reports no
  // rows.
  if (!DS || !DS->Active() || P->IsGridMode() || Detail->DataModeController()->DetailInSQLMode()) return false;
  const Variant Key = Relation->GetMasterKeyValue(A);
  // A master record without a key has no rows.
  if (VarIsNullOrEmpty(Key)) return false;
  // A detail row being edited is not left for the search, and counts as present.
  if (P->IsDataSetEditing()) return true;
  // The detail's notices are locked while its dataset moves: the other
  // controllers on that dataset wait on the lock and keep their records.
  TNotifyLockGuard Lock(P);
  // The detail's position is saved and restored around Locate, so the search leaves cursor and
  // window where they were.
  P->SavePosition();
  const bool Found = DS->Locate(Detail->DetailKeyFieldNames(), Key, {});
  P->RestorePosition();
  return Found;
}

void TcxDBDataProvider::LockNotify() {
  // The base lock is taken first. The dataset's controls are disabled on every call, one
  // DisableControls per lock, matched by the EnableControls in UnlockNotify.
  TcxCustomDataProvider::LockNotify();
  TDataSet* DS = DataSet();
  if (!DS) return;
  DS->DisableControls();
  // An edit of the dataset that is not this controller's own stays: it is
  // the user's (cancelling it would lose it); its post is a change of data.
  if (!IsDataSetEditing()) return;
  // Marks the edit, so the change that follows its post is handled as data (see IsOtherLocating).
  FPendingPostLocate = true;
  for (TcxDBDataProvider* P : ProvidersOnSameDataSet()) P->FPendingPostLocate = true;
}

void TcxDBDataProvider::UnlockNotify() {
  // The deferred reload and the refocus make one focus notice.
  TFocusNoticeHold Hold(DBDataController());
  // EnableControls runs as an own change, so the events it may raise are only flagged.
  if (DataSet()) {
    TCountGuard Guard(FOwnChange);
    DataSet()->EnableControls();
  }
  TcxCustomDataProvider::UnlockNotify();
  // While an outer lock remains, deferred work waits for the last unlock.
  if (IsNotifyLocked()) return;
  // Deferred changes and waiting providers run before the refocus, within the same notice hold.
  RunDeferred();
  // The dataset may have moved while its controls were off: the focus follows.
  FocusMoved(0);
}

// ---- Data field -----------------------------------------------------------------------

TcxDBDataField::~TcxDBDataField() {
  // Sub-fields go first; the field then leaves its parent's list, so the parent never keeps a
  // pointer to it.
  ClearFields();
  if (FParentField) {
    auto& L = FParentField->FFields;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
  }
}

void TcxDBDataField::RemoveNotification(TComponent* AComponent) {
  inherited::RemoveNotification(AComponent);
  // The bound TField is being freed. The field forgets it, its value type is recomputed, and the
  // provider is told; the provider acts on it only while First runs.
  if (AComponent == FField) {
    FField = nullptr;
    UpdateValueType();
    auto* C = dynamic_cast<TcxDBDataController*>(DataController());
    if (C && C->GetDBProvider()) C->GetDBProvider()->FieldUnbound();
  }
  // Sub-fields are told too, and each drops the component if it is theirs.
  for (TcxDBDataField* F : FFields) F->RemoveNotification(AComponent);
}

bool TcxDBDataField::HasValues() { return inherited::HasValues(); }

// A field that has a value definition but no field name, no TField and is not internal.
bool TcxDBDataField::IsSpecial() { return ValueDef() && FFieldName.empty() && !GetField() && !IsInternal(); }

TField* TcxDBDataField::GetField() const {
  // The field's own TField comes first. A field of several names has none and answers with its
  // first sub-field's field.
  if (FField) return FField;
  if (!FFields.empty()) return FFields[0]->GetField();
  return nullptr;
}

bool TcxDBDataField::IsBound() const {
  // Several sub-fields count as bound only when each has a TField. With one sub-field or none, the
  // field's own answer counts.
  if (FFields.size() > 1) {
    for (TcxDBDataField* F : FFields)
      if (!F->GetField()) return false;
    return true;
  }
  return GetField() != nullptr;
}

bool TcxDBDataField::IsLookup() const { return FField && FField->Lookup(); }

void TcxDBDataField::SetField(TField* AField) {
  if (FField == AField) return;
  FField = AField;
  UpdateValueType();
}

void TcxDBDataField::UpdateValueType() {
  // Several sub-fields hold one variant array, so they take the variant value type whatever their
  // fields are.
  TcxValueTypeClass Type =
      FFields.size() > 1 ? TcxVariantValueType::StaticClass() : ValueTypeClassOfField(GetField());
  // Texts are stored only for a single field whose display text differs from its value text.
  const bool Text = FFields.size() <= 1 && FieldHasTextFormatting(GetField(), IsTextEdit());
  // The value type and the text flag change within one recreate bracket.
  BeginRecreate();
  SetValueTypeClass(Type);
  SetTextStored(Text);
  EndRecreate();
}

void TcxDBDataField::SetIsTextEdit(bool AValue) {
  if (IsTextEdit() == AValue) return;
  inherited::SetIsTextEdit(AValue);
  // The reload runs only when the stored-text flag changed and the field is bound, since only then
  // do stored texts need reading.
  const bool Was = TextStored();
  UpdateValueType();
  if (TextStored() != Was && GetField()) RequestReload();
}

void TcxDBDataField::AddField(TcxDBDataField* ADataField) {
  // A sub-field belongs to one parent; a second parent is refused with an exception.
  if (ADataField->FParentField) throw EcxInvalidDataControllerOperation(u"ADataField.FParentField <> nil");
  ADataField->FParentField = this;
  FFields.push_back(ADataField);
}

void TcxDBDataField::ClearFields() {
  while (!FFields.empty()) {
    TcxDBDataField* F = FFields.back();
    FFields.pop_back();
    // The parent is cleared before deletion, so the sub-field's destructor does not search the
    // list being emptied.
    F->FParentField = nullptr;
    delete F;
  }
}

bool TcxDBDataField::CanModify(TcxDataEditValueSource AKind) const {
  // A lookup field is edited only through its key. A value edit is refused, and every key
  // sub-field and the lookup's key fields must be modifiable.
  if (IsLookup()) {
    if (AKind != evsKey) return false;
    for (TcxDBDataField* F : FFields)
      if (!F->CanModify(evsValue)) return false;
    return LookupKeyFieldsModifiable(FField);
  }
  if (!FFields.empty()) {
    for (TcxDBDataField* F : FFields)
      if (!F->CanModify(AKind)) return false;
    return true;
  }
  // A plain field asks FieldCanBeEdited, passing AAnyType true only for evsValue.
  return FieldCanBeEdited(GetField(), AKind == evsValue);
}

Variant TcxDBDataField::DataSetValue() const {
  // Several sub-fields, or a lookup with key sub-fields, read the sub-fields' values: an array for
  // several, the single value for one. A lookup thus yields its key, not its display value.
  if (FFields.size() > 1 || (IsLookup() && !FFields.empty())) {
    std::vector<TField*> Fields;
    for (TcxDBDataField* F : FFields) Fields.push_back(F->GetField());
    return GetFieldValues(nullptr, Fields);
  }
  return GetFieldVariant(GetField());
}

// ---- Reader --------------------------------------------------------------------------------

namespace {
TcxDBDataField* DBFieldOf(TcxValueDef* AValueDef) { return dynamic_cast<TcxDBDataField*>(AValueDef->LinkObject()); }
}  // namespace

Variant TcxValueDefDBReader::GetValue(TcxValueDef* AValueDef) {
  TcxDBDataField* F = DBFieldOf(AValueDef);
  // Null when the value definition's link object is not a bound dataset field.
  return F && F->GetField() ? F->DataSetValue() : Null();
}

String TcxValueDefDBReader::GetDisplayText(TcxValueDef* AValueDef) {
  TcxDBDataField* F = DBFieldOf(AValueDef);
  // Texts come only from a single bound field; a composite one reads as "".
  return F && F->GetField() && F->FieldCount() <= 1 ? F->GetField()->DisplayText() : String();
}

bool TcxValueDefDBReader::IsInternal(TcxValueDef* AValueDef) {
  TcxDBDataField* F = DBFieldOf(AValueDef);
  // Values not read from a dataset field count as internal for the reader.
  return !F || !F->GetField();
}

// ---- Filter -------------------------------------------------------------------------------

String TcxDBDataFilterCriteriaItem::GetFieldName() {
  TcxCustomDataField* F = Field();
  auto* C = dynamic_cast<TcxDBDataController*>(DataController());
  // "" when the criteria item has no field, its controller is not a dataset controller, or the
  // field is not an item.
  if (!F || !C) return String();
  const Integer Item = C->GetItemIndexOfField(F);
  return Item >= 0 ? C->GetFilterItemCaption(Item) : String();
}

TcxFilterOperatorClass TcxDBDataFilterCriteriaItem::GetFilterOperatorClass() {
  TcxFilterOperatorClass Result = inherited::GetFilterOperatorClass();
  auto* C = dynamic_cast<TcxDBDataController*>(DataController());
  TDataSet* DS = C ? C->GetDataSet() : nullptr;
  // A filter operator adapter found for the dataset may adjust the operator class; without one,
  // the inherited class stays.
  if (TcxDBFilterOperatorAdapter* A = GetDBFilterOperatorAdapter(DS)) A->PrepareOperatorClass(DS, Result);
  return Result;
}

TcxDBDataFilterCriteria::TcxDBDataFilterCriteria(TcxCustomDataController* ADataController)
    : TcxDataFilterCriteria(ADataController) {}

TcxDBDataController* TcxDBDataFilterCriteria::DBDataController() const {
  return static_cast<TcxDBDataController*>(DataController());
}

TcxFilterCriteriaItemClass TcxDBDataFilterCriteria::ItemClass() { return TcxDBDataFilterCriteriaItem::StaticClass(); }

void TcxDBDataFilterCriteria::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxDBDataFilterCriteria*>(ASource);
  // EndUpdate runs on both paths, so an Assign that throws does not leave the criteria inside an
  // update.
  BeginUpdate();
  try {
    inherited::Assign(ASource);
    if (Source) {
      // Only a dataset criteria source carries the two dataset options.
      FAutoDataSetFilter = Source->FAutoDataSetFilter;
      FIgnoreOrigin = Source->FIgnoreOrigin;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxDBDataFilterCriteria::AssignEvents(TPersistent* ASource) {
  inherited::AssignEvents(ASource);
  if (auto* Source = dynamic_cast<TcxDBDataFilterCriteria*>(ASource)) {
    OnBeforeChange = Source->OnBeforeChange;
    OnFormatFilterTextValue = Source->OnFormatFilterTextValue;
  }
}

void TcxDBDataFilterCriteria::AdjustValueText(TcxFilterCriteriaItem* AItem, const Variant& AValue, String& AText) {
  inherited::AdjustValueText(AItem, AValue, AText);
  // The handler sees the text after the inherited formatting and may change it again.
  if (OnFormatFilterTextValue) OnFormatFilterTextValue(this, AItem, AValue, AText);
}

void TcxDBDataFilterCriteria::RestoreDefaults() {
  inherited::RestoreDefaults();
  // By default the criteria filter in memory and use the quoted field names, not the fields'
  // Origin.
  FAutoDataSetFilter = false;
  FIgnoreOrigin = true;
}

void TcxDBDataFilterCriteria::SetAutoDataSetFilter(bool AValue) {
  if (FAutoDataSetFilter == AValue) return;
  FAutoDataSetFilter = AValue;
  Changed();
}

void TcxDBDataFilterCriteria::SetIgnoreOrigin(bool AValue) {
  if (FIgnoreOrigin == AValue) return;
  FIgnoreOrigin = AValue;
  Changed();
}

bool TcxDBDataFilterCriteria::IsDataSetFilterUsed() {
  // With smart refresh the criteria never filter through the dataset, whatever FAutoDataSetFilter
  // says.
  return FAutoDataSetFilter && !DBDataController()->GetDBProvider()->IsSmartRefresh();
}

bool TcxDBDataFilterCriteria::IsFiltering() {
  // In-memory filtering is off while the dataset filters, or while an OnBeforeChange handler is
  // assigned.
  return TcxDataFilterCriteria::IsFiltering() && !IsDataSetFilterUsed() && !OnBeforeChange;
}

void TcxDBDataFilterCriteria::ApplyToDataSet() {
  TcxDBDataController* C = DBDataController();
  TDataSet* DS = C->GetDataSet();
  if (!DS) return;
  // A pending edit is posted first. If the post fails, the criteria are turned off and the error
  // goes on.
  if (IsEditState(DS->State())) {
    try {
      C->CheckBrowseMode();
    } catch (...) {
      SetActive(false);
      throw;
    }
  }
  // Empty criteria give "", which turns the dataset filter off below.
  const String Text = IsEmpty() ? String() : FilterText();
  // A form that is still loading its settings changes nothing yet.
  if (OnBeforeChange && !C->IsOwnerLoading()) OnBeforeChange(this, DS, Text);
  // When the criteria do not filter through the dataset, the filter they left there is removed.
  if (!IsDataSetFilterUsed()) {
    ReleaseDataSetFilter(DS);
    return;
  }
  // The criteria's "=" never matches by prefix ("= 'ab*'" is the text ab*).
  TFilterOptions Options{foNoPartialCompare};
  // fcoCaseInsensitive adds case-insensitive matching to the options.
  if (HasOption(fcoCaseInsensitive)) Options.insert(foCaseInsensitive);
  const bool Filtered = Active() && !Text.empty();
  // Nothing is reset when the dataset already has this text, these options and this filtered
  // state, so an unchanged filter does not refilter the dataset.
  if (DS->Filter() == Text && DS->FilterOptions() == Options && DS->Filtered() == Filtered) return;
  TControlsGuard Controls(DS);
  DS->SetFilter(Text);
  DS->SetFilterOptions(Options);
  DS->SetFiltered(Filtered);
  // Remembered so that ReleaseDataSetFilter removes only the filter these criteria set.
  FDataSetFilterText = Text;
  FDataSetFilterSet = true;
}

// Once the criteria stop filtering through the dataset, the filter they left
// there would keep hiding records under the in-memory filter: it goes, unless
// something else has replaced it since.
void TcxDBDataFilterCriteria::ReleaseDataSetFilter(TDataSet* ADataSet) {
  if (!FDataSetFilterSet) return;
  FDataSetFilterSet = false;
  // Another filter text means it was replaced since, so the dataset keeps it.
  if (ADataSet->Filter() != FDataSetFilterText) return;
  TControlsGuard Controls(ADataSet);
  ADataSet->SetFiltered(false);
  ADataSet->SetFilter(String());
}

void TcxDBDataFilterCriteria::NotifyChanged() {
  // The dataset filter is set before the inherited notice, so records read after the notice are
  // already filtered.
  ApplyToDataSet();
  inherited::NotifyChanged();
  TcxDBDataProvider* P = DBDataController()->GetDBProvider();
  // The dataset's row may have changed under the new filter, so the focus follows it.
  if (P->IsSyncMode()) P->FocusMoved(0);
}

// ---- Relation --------------------------------------------------------------------------------

TcxDBDataRelation::~TcxDBDataRelation() {
  TcxDBDataField* F = FMasterKeyField;
  FMasterKeyField = nullptr;
  TcxDBDataController* Master = MasterController();
  // The key field is deleted only while the master exists and is not being destroyed.
  if (F && Master && !Master->IsDestroying()) delete F;
}

TcxDBDataController* TcxDBDataRelation::MasterController() const {
  return RelationList() ? dynamic_cast<TcxDBDataController*>(RelationList()->DataController()) : nullptr;
}

TcxDBDataController* TcxDBDataRelation::DetailController(TcxDBDataController* ADetail) const {
  // A detail passed in wins over the relation's own.
  return ADetail ? ADetail : dynamic_cast<TcxDBDataController*>(DetailDataController());
}

void TcxDBDataRelation::RemoveDataField(TcxCustomDataField* AField) {
  inherited::RemoveDataField(AField);
  if (AField == FMasterKeyField) FMasterKeyField = nullptr;
}

bool TcxDBDataRelation::IsLinked(TcxDBDataController* ADetail) {
  TcxDBDataController* Detail = DetailController(ADetail);
  // Linked only when the detail names both master fields and detail key fields.
  return Detail && !Detail->MasterFieldNames().empty() && !Detail->DetailKeyFieldNames().empty();
}

Variant TcxDBDataRelation::GetMasterKeyValue(Integer AMasterRecordIndex, TcxDBDataController* ADetail) {
  TcxDBDataController* Master = MasterController();
  if (!Master || !IsLinked(ADetail)) return Null();
  const String Names = DetailController(ADetail)->MasterFieldNames();
  // The internal key field is bound on first use, and again whenever the detail's master field
  // names differ from those it was bound to.
  if (!FMasterKeyField || FMasterKeyField->FieldName() != Names) Master->UpdateInternalField(Names, FMasterKeyField);
  // Out-of-range records give Null, after the field was brought up to date.
  if (AMasterRecordIndex < 0 || AMasterRecordIndex >= Master->GetRecordCount()) return Null();
  return Master->GetRecordValue(AMasterRecordIndex, FMasterKeyField);
}

void TcxDBDataRelation::FieldNamesChanged() {
  TcxDBDataController* Master = MasterController();
  TcxDBDataController* Detail = DetailController(nullptr);
  // Nothing is done during the master's destruction or without a detail.
  if (!Master || Master->IsDestroying() || !Detail) return;
  Master->UpdateInternalField(Detail->MasterFieldNames(), FMasterKeyField);
  Changed();
}

// ---- Summary item -----------------------------------------------------------------------

TcxDBDataSummaryItem::~TcxDBDataSummaryItem() {
  TcxDBDataField* F = FDataField;
  FDataField = nullptr;
  auto* C = dynamic_cast<TcxDBDataController*>(GetDataController());
  // Deleted only while the controller exists and is not being destroyed.
  if (F && C && !C->IsDestroying()) delete F;
}

void TcxDBDataSummaryItem::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxDBDataSummaryItem*>(ASource);
  if (!Source) return inherited::Assign(ASource);
  // One update of the controller, and within it of the items, for the
  // whole copy: the summary is calculated once, when the controller's
  // update ends.
  std::optional<TcxUpdateBracket> ControllerUpdate;
  if (GetDataController()) ControllerUpdate.emplace(GetDataController());
  std::optional<TcxUpdateScope<TCollection>> ItemsUpdate;
  if (Collection()) ItemsUpdate.emplace(Collection());
  inherited::Assign(ASource);
  // The field name is set last, inside both updates, so its rebinding and summary request join the
  // one recalculation.
  SetFieldName(Source->FFieldName);
}

TcxCustomDataField* TcxDBDataSummaryItem::SourceField() const {
  // A bound field named by FieldName wins over the inherited source field.
  if (FDataField && FDataField->IsBound()) return FDataField;
  return inherited::SourceField();
}

void TcxDBDataSummaryItem::SetFieldName(const String& AValue) {
  if (FFieldName == AValue) return;
  FFieldName = AValue;
  auto* C = dynamic_cast<TcxDBDataController*>(GetDataController());
  if (!C) return;
  // Rebinding and the recalculation request form one update of the controller.
  TcxUpdateBracket Bracket(C);
  C->UpdateInternalField(AValue, FDataField);
  C->RequestSummaryRecalculation(true);
}

// ---- Grid-mode selection --------------------------------------------------------------------

TcxDBDataSelection::TcxDBDataSelection(IcxCustomDataController* AController)
    : TcxDataSelection(AController), FDataController(dynamic_cast<TcxDBDataController*>(AController)) {
  // The selection needs dataset bookmarks, so any other controller is refused.
  if (!FDataController) throw EInvalidOperation(u"A dataset selection needs a dataset controller");
}

TDataSet* TcxDBDataSelection::DataSet() const { return FDataController->GetDataSet(); }

Integer TcxDBDataSelection::Compare(const String& A, const String& B) const {
  TDataSet* DS = DataSet();
  // Without a dataset, bookmarks are compared as strings.
  return DS ? DS->CompareBookmarks(A, B) : (A < B ? -1 : (A == B ? 0 : 1));
}

String TcxDBDataSelection::GetRowBookmark(Integer ARowIndex) {
  TcxDBDataLink* Link = FDataController->GetDBProvider()->DataLink();
  TDataSet* DS = DataSet();
  // "" for a row outside the window, an inactive link or no dataset.
  if (!DS || !Link->Active() || ARowIndex < 0 || ARowIndex >= Link->RecordCount()) return String();
  // The active row's bookmark is read directly.
  if (ARowIndex == Link->ActiveRecord()) return DS->Bookmark();
  // The dataset reads the row the link makes active; the cursor stays (also
  // while a row is being edited).
  const Integer Saved = DS->ActiveView();
  Link->SetActiveRecord(ARowIndex);
  String Result = DS->Bookmark();
  DS->SetActiveView(Saved);
  return Result;
}

bool TcxDBDataSelection::Find(const String& ABookmark, Integer& AIndex) const {
  // Binary search over FBookmarks, which stay sorted in dataset order: Select inserts at the index
  // found here, and SelectAll sorts.
  Integer Low = 0, High = BookmarkCount() - 1;
  while (Low <= High) {
    const Integer Mid = (Low + High) / 2;
    const Integer R = Compare(FBookmarks[size_t(Mid)], ABookmark);
    if (R == 0) {
      AIndex = Mid;
      return true;
    }
    if (R < 0)
      Low = Mid + 1;
    else
      High = Mid - 1;
  }
  // When nothing is found, AIndex is the insertion point. For [b1, b3, b5] and b4, Low ends at 2,
  // so b4 goes between b3 and b5.
  AIndex = Low;
  return false;
}

bool TcxDBDataSelection::IsSelected(const String& ABookmark) const {
  Integer I;
  // An empty bookmark is never selected.
  return !ABookmark.empty() && Find(ABookmark, I);
}

void TcxDBDataSelection::Select(const String& ABookmark, bool ASelect) {
  if (ABookmark.empty()) return;
  // Any single change ends the run recorded by SelectAll or SelectFromAnchor, so the next anchor
  // selection walks the rows again.
  FRun = false;
  Integer I;
  const bool Found = Find(ABookmark, I);
  // Selecting a selected bookmark, or deselecting an absent one, changes nothing.
  if (ASelect && !Found) FBookmarks.insert(FBookmarks.begin() + I, ABookmark);
  if (!ASelect && Found) {
    FBookmarks.erase(FBookmarks.begin() + I);
    // A deselected anchor is forgotten.
    if (FAnchorBookmark == ABookmark) FAnchorBookmark.clear();
  }
}

void TcxDBDataSelection::ClearBookmarks() {
  FBookmarks.clear();
  FRun = false;
}

void TcxDBDataSelection::SelectAll() {
  TDataSet* DS = DataSet();
  // A closed dataset leaves the selection as it is.
  if (!DS || !DS->Active()) return;
  TcxDBDataProvider* P = FDataController->GetDBProvider();
  // The walk is the selection's own: the focus does not follow it.
  TCountGuard Frozen(P->FPositionFreezeCount);
  // Controls are disabled and the position saved for the walk through every row. On an error the
  // list is cleared and the position restored.
  TControlsGuard Controls(DS);
  P->SavePosition();
  try {
    FBookmarks.clear();
    for (DS->First(); !DS->Eof(); DS->Next()) FBookmarks.push_back(DS->Bookmark());
    // Sorted into dataset order, which Find relies on.
    std::sort(FBookmarks.begin(), FBookmarks.end(),
              [this](const String& A, const String& B) { return Compare(A, B) < 0; });
  } catch (...) {
    FBookmarks.clear();
    FRun = false;
    P->RestorePosition();
    throw;
  }
  // The complete selection is a run. The record count is remembered, so SelectFromAnchor adjusts
  // the run only while the dataset holds as many rows.
  FRun = true;
  FRunRecordCount = DS->RecordCount();
  P->RestorePosition();
}

String TcxDBDataSelection::NeighbourRow(const String& ABookmark, Integer ADirection) {
  TDataSet* DS = DataSet();
  // Moves the dataset cursor; callers save and restore the position around it.
  if (ABookmark.empty() || !DS->BookmarkValid(ABookmark)) return String();
  DS->GotoBookmark(ABookmark);
  // "" when the move falls short at an end of the data.
  return DS->MoveBy(ADirection) == ADirection ? DS->Bookmark() : String();
}

bool TcxDBDataSelection::AdjustRunEnd(const String& AFrom, const String& ATo) {
  // Empty bookmarks never match.
  auto Same = [this](const String& A, const String& B) { return !A.empty() && !B.empty() && Compare(A, B) == 0; };
  // Called only with a non-empty list.
  const String First = FBookmarks.front(), Last = FBookmarks.back();
  if (Same(First, AFrom)) {
    if (Same(Last, ATo)) return true;
    // Extending or shrinking a run by one row at either end spares the walk. For run r3..r7 with
    // From r3: To r8 appends r8, since r7's next row is r8; To r6 drops r7, since r6's next row is
    // r7.
    if (Same(NeighbourRow(Last, 1), ATo)) {
      FBookmarks.push_back(ATo);
      return true;
    }
    // A run of one is never shrunk to nothing.
    if (FBookmarks.size() > 1 && Same(NeighbourRow(ATo, 1), Last)) {
      FBookmarks.pop_back();
      return true;
    }
  }
  if (Same(Last, ATo)) {
    // Same at the front. A From one row before the first is inserted; a From one row after it
    // drops the first.
    if (Same(NeighbourRow(First, -1), AFrom)) {
      FBookmarks.insert(FBookmarks.begin(), AFrom);
      return true;
    }
    if (FBookmarks.size() > 1 && Same(NeighbourRow(AFrom, -1), First)) {
      FBookmarks.erase(FBookmarks.begin());
      return true;
    }
  }
  // Any other change needs the walk.
  return false;
}

void TcxDBDataSelection::SelectFromAnchor(const String& ABookmark, bool AKeep) {
  TDataSet* DS = DataSet();
  // Needs an anchor still valid in the dataset and a non-empty target.
  if (!DS || !AnchorSet() || ABookmark.empty() || !DS->BookmarkValid(FAnchorBookmark)) return;
  String From = FAnchorBookmark, To = ABookmark;
  // From is always the earlier row in dataset order.
  if (Compare(From, To) > 0) std::swap(From, To);
  // Rows that came into the dataset since may stand inside the run.
  const bool Run = !AKeep && FRun && !FBookmarks.empty() && DS->RecordCount() == FRunRecordCount;
  TcxDBDataProvider* P = FDataController->GetDBProvider();
  // The walk is an own change with controls disabled; the position is restored afterwards on both
  // paths.
  TCountGuard Guard(P->FOwnChange);
  TControlsGuard Controls(DS);
  P->SavePosition();
  try {
    if (!(Run && AdjustRunEnd(From, To))) {
      // Without AKeep, the range replaces the old selection.
      if (!AKeep) FBookmarks.clear();
      DS->GotoBookmark(From);
      while (!DS->Eof()) {
        const String B = DS->Bookmark();
        Select(B, true);
        // The walk ends once the row at or past To is selected, or at the end of the data.
        if (Compare(B, To) >= 0) break;
        DS->Next();
      }
    }
  } catch (...) {
    FRun = false;
    P->RestorePosition();
    throw;
  }
  // A range kept together with an older selection is not a run.
  FRun = !AKeep;
  FRunRecordCount = DS->RecordCount();
  P->RestorePosition();
}

void TcxDBDataSelection::ClearStale() {
  TDataSet* DS = DataSet();
  // Walks backwards, so erasing an entry does not skip the one after it.
  for (Integer I = BookmarkCount() - 1; I >= 0; --I) {
    const String& B = FBookmarks[size_t(I)];
    // Empty bookmarks, every bookmark when there is no dataset, and bookmarks the dataset no
    // longer accepts are removed. The anchor goes with its bookmark, and the run ends.
    if (B.empty() || !DS || !DS->BookmarkValid(B)) {
      if (FAnchorBookmark == B) FAnchorBookmark.clear();
      FBookmarks.erase(FBookmarks.begin() + I);
      FRun = false;
    }
  }
}

// ---- Detail filter adapter -------------------------------------------------------------------

namespace {
TParams* ParamsOf(TDataSet* ADataSet) {
  // Only ADO datasets have parameters here; any other dataset gives nullptr.
  auto* Query = dynamic_cast<TCustomADODataSet*>(ADataSet);
  return Query ? Query->Parameters() : nullptr;
}
}  // namespace

bool TcxDBProviderDetailFilterAdapter::IsCurrentQuery(TDataSet* ADataSet, const String& AFieldNames,
                                                      const Variant& AValues) {
  // A dataset without parameters is never the current query.
  TParams* Params = ParamsOf(ADataSet);
  if (!Params) return false;
  std::vector<String> Names;
  SplitFieldNames(AFieldNames, Names);
  for (size_t I = 0; I < Names.size(); ++I) {
    TParam* Param = Params->FindParam(Names[I]);
    if (!Param) return false;
    const Variant Key = Names.size() == 1 ? AValues : ArrayElement(AValues, Integer(I));
    if (!VariantsEqual(Param->Value(), Key)) return false;
  }
  return true;
}

bool TcxDBProviderDetailFilterAdapter::ReopenSQL(TDataSet* ADataSet, const String& AFieldNames, const Variant& AValues) {
  // An open dataset already queried on these values goes to its first row and counts as not
  // reopened.
  if (ADataSet->Active() && IsCurrentQuery(ADataSet, AFieldNames, AValues)) {
    ADataSet->First();
    return false;
  }
  TParams* Params = ParamsOf(ADataSet);
  std::vector<String> Names;
  SplitFieldNames(AFieldNames, Names);
  bool HasParams = Params != nullptr;
  // Every name must be a parameter; if one is missing, the query is not used.
  for (size_t I = 0; HasParams && I < Names.size(); ++I) HasParams = Params->FindParam(Names[I]) != nullptr;
  if (!HasParams) {
    // Nothing to re-query with: the dataset stays open and goes to the key.
    if (ADataSet->Active()) ADataSet->Locate(AFieldNames, AValues, {});
    return false;
  }
  // The dataset is closed, its parameters set, and reopened with controls disabled.
  TControlsGuard Controls(ADataSet);
  ADataSet->Close();
  for (size_t I = 0; I < Names.size(); ++I)
    Params->ParamByName(Names[I])->SetValue(Names.size() == 1 ? AValues : ArrayElement(AValues, Integer(I)));
  ADataSet->Open();
  return true;
}

TcxDBAdapterList* cxDetailFilterControllers() {
  // Built on first use with one registration for TDataSet, which Find matches for any dataset
  // class derived from it.
  static std::unique_ptr<TcxDBAdapterList> List = [] {
    auto L = std::make_unique<TcxDBAdapterList>();
    L->Register(TDataSet::StaticClass(), TcxDBProviderDetailFilterAdapter::StaticClass());
    return L;
  }();
  return List.get();
}

// ---- Controller ------------------------------------------------------------------------------


TcxDBDataController::TcxDBDataController(TComponent* AOwner) : TcxCustomDataController(AOwner) {
  // The mode controller and the filter exist before the provider, summary and selection are made.
  FDataModeController = std::make_unique<TcxDBDataModeController>(this);
  FFilter.reset(FilterCriteriaClass()->Create(this));
  RecreateProvider();
  RecreateSummary();
  DataControllerInfo()->RecreateSelection();
}

void TcxDBDataController::ReloadData() { GetDBProvider()->ReloadData(); }

// After a restructure, the post-locate mark left from the old records is dropped.
void TcxDBDataController::RestructureStorage() {
  ReloadData();
  GetDBProvider()->ClearPendingPostLocate();
}

void TcxDBDataController::Loaded() {
  // Only the first Loaded reads data, and only when the dataset offers fields.
  if (!FLoadedOnce) {
    FLoadedOnce = true;
    if (GetDBProvider()->HasStructure()) ReloadData();
  }
  inherited::Loaded();
}

void TcxDBDataController::RecreateStorage() {
  // Outside grid mode the link goes back to one buffer before the storage is rebuilt.
  if (!IsGridMode()) GetDBProvider()->DataLink()->SetBufferCount(1);
  inherited::RecreateStorage();
}

TcxDBDataController::~TcxDBDataController() {
  // Set first, so the IsDestroying checks in the provider, relations and summary items skip their
  // work during teardown.
  FDestroying = true;
  // The link leaves the data source before the mode controller goes, so no dataset event arrives
  // after that.
  if (FProvider) GetDBProvider()->DataLink()->SetDataSource(nullptr);
  FDataModeController.reset();
}

TcxDBDataSelection* TcxDBDataController::DBSelection() const {
  return DataControllerInfo() ? static_cast<TcxDBDataSelection*>(DataControllerInfo()->Selection()) : nullptr;
}

TcxDBDataFilterCriteria* TcxDBDataController::DBFilter() const { return static_cast<TcxDBDataFilterCriteria*>(FFilter.get()); }

TObject* TcxDBDataController::GetItem(Integer AIndex) const { return inherited::GetItemField(AIndex)->Item(); }

TcxCustomDataFieldClass TcxDBDataController::FieldClass() const { return TcxDBDataField::StaticClass(); }
TClass TcxDBDataController::RelationClass() const { return TcxDBDataRelation::StaticClass(); }

void TcxDBDataController::Assign(TPersistent* ASource) {
  inherited::Assign(ASource);
  auto* Source = dynamic_cast<TcxDBDataController*>(ASource);
  if (!Source) return;
  // Modes come first, then the data source, then the names, so the fields bind against the new
  // source's dataset.
  FDataModeController->Assign(Source->DataModeController());
  SetDataSource(Source->GetDataSource());
  SetKeyFieldNames(Source->FKeyFieldNames);
  SetDetailKeyFieldNames(Source->FDetailKeyFieldNames);
  SetMasterFieldNames(Source->FMasterFieldNames);
  OnDetailHasRows = Source->OnDetailHasRows;
}

TDataSource* TcxDBDataController::GetDataSource() const { return GetDBProvider()->DataLink()->DataSource(); }

void TcxDBDataController::SetDataSource(TDataSource* AValue) {
  if (GetDataSource() == AValue) return;
  GetDBProvider()->DataLink()->SetDataSource(AValue);
  // With no source, the reload empties the records.
  if (!AValue) GetDBProvider()->ReloadData();
  DataSourceChanged();
}

TDataSet* TcxDBDataController::GetDataSet() const {
  TDataSource* S = GetDataSource();
  return S ? S->DataSet() : nullptr;
}


Integer TcxDBDataController::GridModeBufferCount() const {
  const Integer N = FDataModeController->GridModeBufferCount();
  return N > 0 ? N : GetDefaultGridModeBufferCount();
}

void TcxDBDataController::SetKeyFieldNames(const String& AValue) {
  if (FKeyFieldNames == AValue) return;
  FKeyFieldNames = AValue;
  // The key field is rebound, created or deleted to match the names.
  UpdateInternalField(AValue, FKeyField);
}

void TcxDBDataController::SetDetailKeyFieldNames(const String& AValue) {
  if (FDetailKeyFieldNames == AValue) return;
  FDetailKeyFieldNames = AValue;
  // The cached detail key fields belong to the old names.
  FMasterDetailKeyFields.reset();
  UpdateRelation();
}

void TcxDBDataController::SetMasterFieldNames(const String& AValue) {
  if (FMasterFieldNames == AValue) return;
  FMasterFieldNames = AValue;
  UpdateRelation();
}

void TcxDBDataController::UpdateRelation() {
  if (IsDestroying()) return;
  // The relation's own detail speaks for the relation.
  auto* Relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation());
  if (!Relation) return;
  // The relation's own detail passes the change to the relation, which rebinds its key field.
  if (Relation->DetailDataController() == static_cast<IcxCustomDataController*>(this)) {
    Relation->FieldNamesChanged();
    return;
  }
  // A clone bound to one master record takes that record's key anew with
  // its own names. The master's details are not made again: that would
  // free this clone inside its own setter.
  auto* Master = dynamic_cast<TcxDBDataController*>(GetMasterDataController());
  // Only a clone bound to a master record takes the key again.
  if (Master && GetMasterRecordIndex() >= 0) TakeMasterKey();
}

void TcxDBDataController::UpdateInternalField(const String& AFieldNames, TcxDBDataField*& AField) {
  // The changes, the reload and the data notice form one update.
  TcxUpdateBracket Bracket(this);
  // Empty names delete the field; a notice goes out only when a field existed.
  if (AFieldNames.empty()) {
    if (AField) {
      TcxDBDataField* F = AField;
      AField = nullptr;
      delete F;
      Change(dccData);
    }
    return;
  }
  if (!AField) AField = static_cast<TcxDBDataField*>(CreateInternalField());
  BindField(AField, AFieldNames);
  // The records are read anew, so the field's values fill its storage.
  GetDBProvider()->ReloadData();
}

void TcxDBDataController::BindField(TcxDBDataField* AField, const String& AFieldNames) {
  AField->SetFieldName(AFieldNames);
  // Old sub-fields are removed before binding anew.
  AField->ClearFields();
  TDataSet* DS = GetDataSet();
  std::vector<String> Names;
  SplitFieldNames(AFieldNames, Names);
  // Several names ("A;B") make a composite: no own TField, one sub-field per name, each bound by
  // this same method, then the value type for several.
  if (Names.size() > 1) {
    AField->FField = nullptr;
    for (const String& Name : Names) {
      auto* Sub = static_cast<TcxDBDataField*>(CreateInternalField());
      AField->AddField(Sub);
      BindField(Sub, Name);
    }
    AField->UpdateValueType();
    return;
  }
  TField* Field = nullptr;
  // Fields made by opening go when the dataset closes.
  if (DS && (DS->Active() || !DS->DefaultFields()) && !Names.empty() && !FResettingFields) {
    // A name is searched among the fields, then among the aggregate fields; when neither has it,
    // the field stays unbound.
    Field = DS->FindField(Names[0]);
    if (!Field) Field = DS->AggFields()->FindField(Names[0]);
  }
  // FField is cleared first, so SetField sees a change and recomputes the value type even when the
  // same TField is bound again.
  AField->FField = nullptr;
  AField->SetField(Field);
  // The field's freeing is then notified, which reaches RemoveNotification.
  if (Field && Notifier()) Field->FreeNotification(Notifier());
  // A lookup field gets one sub-field per name in its KeyFields, so its key values can be read and
  // edited.
  if (Field && Field->Lookup()) {
    std::vector<String> Keys;
    SplitFieldNames(Field->KeyFields(), Keys);
    for (const String& Key : Keys) {
      auto* Sub = static_cast<TcxDBDataField*>(CreateInternalField());
      AField->AddField(Sub);
      BindField(Sub, Key);
    }
  }
}

void TcxDBDataController::RecreateFields() {
  TcxUpdateBracket Bracket(this);
  std::vector<TcxDBDataField*> Roots;
  for (Integer I = 0; I < FFields->Count(); ++I) {
    auto* F = dynamic_cast<TcxDBDataField*>(FFields->Items(I));
    // Only top-level fields are rebound; BindField rebuilds their sub-fields.
    if (F && !F->ParentField()) Roots.push_back(F);
  }
  for (TcxDBDataField* F : Roots) InitField(F);
}

const std::vector<TField*>& TcxDBDataController::MasterDetailKeyFields() {
  TDataSet* DS = GetDataSet();
  // The cached list holds while the dataset is the one it was built for.
  if (FMasterDetailKeyFields && FMasterDetailKeyFieldsDataSet == DS) return *FMasterDetailKeyFields;
  auto List = std::make_unique<std::vector<TField*>>();
  // No dataset or no names give an empty list.
  if (DS && !FDetailKeyFieldNames.empty()) DS->GetFieldList(*List, FDetailKeyFieldNames);
  // Told when a field goes, so that the list never holds a freed one.
  if (Notifier())
    for (TField* F : *List) F->FreeNotification(Notifier());
  FMasterDetailKeyFields = std::move(List);
  FMasterDetailKeyFieldsDataSet = DS;
  return *FMasterDetailKeyFields;
}

Variant TcxDBDataController::MasterDetailKeyValues() {
  const std::vector<TField*>& Fields = MasterDetailKeyFields();
  // Null for no key fields, the single value for one, an array of values in field order for
  // several.
  if (Fields.empty()) return Null();
  if (Fields.size() == 1) return Fields[0]->Value();
  std::vector<Variant> Values;
  for (TField* F : Fields) Values.push_back(F->Value());
  return VarArrayOf(Values);
}

void TcxDBDataController::BroadcastComponentRemoved(TComponent* AComponent) {
  inherited::BroadcastComponentRemoved(AComponent);
  // A freed key field drops the cached list, which is rebuilt on next use.
  if (FMasterDetailKeyFields && std::find(FMasterDetailKeyFields->begin(), FMasterDetailKeyFields->end(),
                                          AComponent) != FMasterDetailKeyFields->end())
    FMasterDetailKeyFields.reset();
}

void TcxDBDataController::InitField(TcxCustomDataField* AField) {
  if (auto* F = dynamic_cast<TcxDBDataField*>(AField)) BindField(F, F->FieldName());
}

bool TcxDBDataController::IsSourceField(TcxCustomDataField* AField) const {
  // A field bound to a TField is a source field too.
  if (inherited::IsSourceField(AField)) return true;
  auto* F = dynamic_cast<TcxDBDataField*>(AField);
  return F && F->GetField();
}

void TcxDBDataController::SetItemFieldName(Integer AItemIndex, const String& AFieldNames) {
  TcxDBDataField* F = GetItemDBField(AItemIndex);
  if (!F || F->FieldName() == AFieldNames) return;
  TcxUpdateBracket Bracket(this);
  // Rebinding and reload form one update.
  BindField(F, AFieldNames);
  GetDBProvider()->ReloadData();
}

TcxDBDataField* TcxDBDataController::GetItemDBField(Integer AItemIndex) const {
  return dynamic_cast<TcxDBDataField*>(inherited::GetItemField(AItemIndex));
}

TField* TcxDBDataController::GetItemField(Integer AItemIndex) const {
  TcxDBDataField* F = GetItemDBField(AItemIndex);
  return F ? F->GetField() : nullptr;
}

String TcxDBDataController::GetItemFieldName(Integer AItemIndex) const {
  TcxDBDataField* F = GetItemDBField(AItemIndex);
  return F ? F->FieldName() : String();
}

Integer TcxDBDataController::GetItemIndexByField(TField* AField) const {
  if (!AField) return -1;
  for (Integer I = 0; I < GetItemCount(); ++I) {
    TcxDBDataField* F = GetItemDBField(I);
    // Internal fields such as keys and summary fields are skipped. The first item bound to the
    // field wins; -1 when none is.
    if (F && !F->Internal() && F->GetField() == AField) return I;
  }
  return -1;
}

Integer TcxDBDataController::GetDataSetRecordCount() const {
  TDataSet* DS = GetDataSet();
  // 0 for no dataset or a closed one; RecNo gives -1 then, and setting it does nothing.
  return DS && DS->Active() ? DS->RecordCount() : 0;
}

Integer TcxDBDataController::GetDataSetRecNo() const {
  TDataSet* DS = GetDataSet();
  return DS && DS->Active() ? DS->RecNo() : -1;
}

void TcxDBDataController::SetDataSetRecNo(Integer AValue) {
  TDataSet* DS = GetDataSet();
  if (DS && DS->Active()) DS->SetRecNo(AValue);
}

bool TcxDBDataController::IsDataSetSequenced() const {
  TDataSet* DS = GetDataSet();
  return DS && DS->IsSequenced();
}

void TcxDBDataController::GetKeyFields(std::vector<TcxCustomDataField*>& AList) {
  AList.clear();
  if (!FKeyField) return;
  // A composite key lists its sub-fields, one per name; a single key lists itself.
  if (FKeyField->FieldCount() > 1)
    for (Integer I = 0; I < FKeyField->FieldCount(); ++I) AList.push_back(FKeyField->Fields(I));
  else
    AList.push_back(FKeyField);
}

namespace {
void CheckKeyFieldsBound(TcxDBDataField* AKeyField) {
  if (!AKeyField) return;
  // cxSDBKeyFieldNotFound is reported through cxDataControllerError when any key part has no
  // TField.
  if (AKeyField->FieldCount() > 1) {
    for (Integer I = 0; I < AKeyField->FieldCount(); ++I)
      if (!AKeyField->Fields(I)->GetField()) cxDataControllerError(cxSDBKeyFieldNotFound);
  } else if (!AKeyField->GetField()) {
    cxDataControllerError(cxSDBKeyFieldNotFound);
  }
}
}  // namespace

Variant TcxDBDataController::GetRecordId(Integer ARecordIndex) {
  // The index is checked first; no keys give Null.
  CheckRecordRange(ARecordIndex);
  std::vector<TcxCustomDataField*> Keys;
  GetKeyFields(Keys);
  if (Keys.empty()) return Null();
  return GetRecordValues(ARecordIndex, Keys);
}

void TcxDBDataController::SetItemValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValue) {
  CheckItemRange(AItemIndex);
  // A bound item keeps the value type of its field, and the call is ignored.
  if (GetItemField(AItemIndex)) return;
  TcxCustomDataController::SetItemValueTypeClass(AItemIndex, AValue);
}

Variant TcxDBDataController::GetKeyValue(Integer ARecordIndex) {
  std::vector<TcxCustomDataField*> Keys;
  GetKeyFields(Keys);
  if (Keys.empty()) return Null();
  // Unbound keys are reported only while the dataset is open.
  if (GetDataSet() && GetDataSet()->Active()) CheckKeyFieldsBound(FKeyField);
  return GetRecordValues(ARecordIndex, Keys);
}

Variant TcxDBDataController::GetDataSetKeyValue() {
  // Null without a key field; otherwise the current row's key as the dataset holds it.
  if (!FKeyField) return Null();
  CheckKeyFieldsBound(FKeyField);
  return FKeyField->DataSetValue();
}

Variant TcxDBDataController::GetItemValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  auto* F = dynamic_cast<TcxDBDataField*>(AField);
  // A composite field's value is its sub-fields' values read together.
  if (F && F->FieldCount() > 1) {
    std::vector<TcxCustomDataField*> Subs;
    for (Integer I = 0; I < F->FieldCount(); ++I) Subs.push_back(F->Fields(I));
    return GetRecordValues(ARecordIndex, Subs);
  }
  return inherited::GetItemValue(ARecordIndex, AField);
}

Integer TcxDBDataController::FindRecordIndexByKey(const Variant& AKeyValue) {
  std::vector<TcxCustomDataField*> Keys;
  GetKeyFields(Keys);
  if (Keys.empty()) return -1;
  // Several key fields need an array with as many elements. For keys A;B, [1, "x"] is searched,
  // while a single 1 (ArrayCount 0) gives -1.
  if (Keys.size() > 1 && ArrayCount(AKeyValue) != Integer(Keys.size())) return -1;
  TcxDataControllerKeyLocateObject Locate(this);
  Locate.Fields() = Keys;
  for (size_t I = 0; I < Keys.size(); ++I)
    Locate.SetValue(Keys[I], Keys.size() == 1 ? AKeyValue : ArrayElement(AKeyValue, Integer(I)));
  // Each key field is set to its part, then the records are searched.
  return Locate.FindRecordIndex();
}

bool TcxDBDataController::LocateByKey(const Variant& AKeyValue) {
  const Integer Record = FindRecordIndexByKey(AKeyValue);
  if (Record >= 0) {
    FocusRecord(Record);
    return true;
  }
  TDataSet* DS = GetDataSet();
  // In grid mode the record may lie outside the window. The dataset itself locates it, and the row
  // it lands on is selected.
  if (IsGridMode() && DS && !FKeyFieldNames.empty()) {
    if (DS->Locate(FKeyFieldNames, AKeyValue, {})) {
      const Integer Row = GetFocusedRowIndex();
      if (Row >= 0) ChangeRowSelection(Row, true);
      return true;
    }
    return false;
  }
  // Not found outside grid mode: the focus is cleared.
  FocusRow(-1);
  return false;
}

bool TcxDBDataController::MoveDataSetToRecord(Integer ARecordIndex) {
  // A negative record or a closed dataset cannot be reached.
  if (ARecordIndex < 0) return false;
  TDataSet* DS = GetDataSet();
  if (!DS || !DS->Active()) return false;
  TcxDBDataProvider* P = GetDBProvider();
  if (P->IsKeysInUse()) {
    const Variant Key = GetKeyValue(ARecordIndex);
    // When the dataset is already on the record by key and by index, nothing moves.
    if (VariantsEqual(Key, GetDataSetKeyValue()) && P->CurrentRecordIndex() == ARecordIndex) return true;
    // The locate is an own change, and its event is dropped afterwards.
    TCountGuard Guard(P->FOwnChange);
    const bool Found = DS->Locate(FKeyFieldNames, Key, {});
    P->FPendingChange = false;
    return Found;
  }
  // Without keys the record is found by its distance; a move that falls
  // short (rows went while the controls were disabled) reached another row.
  const Integer Distance = ARecordIndex - P->CurrentRecordIndex();
  if (Distance == 0) return true;
  TCountGuard Guard(P->FOwnChange);
  // Example: record 7 with current record 4 moves by 3; if only 2 rows are moved, the answer is
  // false.
  const Integer Moved = DS->MoveBy(Distance);
  P->FPendingChange = false;
  return Moved == Distance;
}

Integer TcxDBDataController::GetRecordIndexByDataSetCurrent() {
  TcxDBDataProvider* P = GetDBProvider();
  // Without keys, the dataset's position is the record index.
  if (!P->IsKeysInUse()) return P->CurrentRecordIndex();
  TDataSet* DS = GetDataSet();
  // -1 for a closed or empty dataset.
  if (!DS || !DS->Active() || DS->IsEmpty()) return -1;
  return FindRecordIndexByKey(GetDataSetKeyValue());
}

void TcxDBDataController::ReloadRecord(Integer ARecordIndex) {
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return;
  TcxValueDefDBReader Reader;
  // The values come from the dataset's current row through the reader, so the dataset must stand
  // on that record.
  FDataStorage->LoadRecord(ARecordIndex, &Reader, true);
  DataChanged(dcRecord, -1, ARecordIndex);
  // The editing steps tell of the record themselves once they are done.
  if (!GetDBProvider()->IsInitializingEditing()) Change(dccUpdateRecord);
}

void TcxDBDataController::RefreshSource() {
  if (TDataSet* DS = GetDataSet()) DS->Refresh();
}

void TcxDBDataController::CheckBrowseMode() {
  TDataSet* DS = GetDataSet();
  // Only an open dataset in an edit state is affected.
  if (!DS || !DS->Active() || !IsEditState(DS->State())) return;
  TcxDBDataProvider* P = GetDBProvider();
  {
    // The post's events are own changes; a change they flagged is handled once the dataset is in
    // browse mode.
    TCountGuard Guard(P->FOwnChange);
    DS->CheckBrowseMode();
  }
  if (P->FPendingChange) {
    P->FPendingChange = false;
    P->DoDataSetChanged();
  }
}

bool TcxDBDataController::ChangeDetailExpanding(Integer ARecordIndex, bool AExpanded) {
  // Expanding in grid mode needs the record focused first.
  if (AExpanded && IsGridMode() && GetFocusedRecordIndex() != ARecordIndex) {
    // Focusing may scroll the window once more: a second try reaches the record.
    FocusRecord(ARecordIndex);
    if (GetFocusedRecordIndex() != ARecordIndex) FocusRecord(ARecordIndex);
    if (GetFocusedRecordIndex() != ARecordIndex) return false;
  }
  return inherited::ChangeDetailExpanding(ARecordIndex, AExpanded);
}

bool TcxDBDataController::CanFocusRecord(Integer ARecordIndex) {
  // While the data-set-current state is being reset, the focus always moves.
  if (GetDBProvider()->IsResettingDataSetCurrent()) return true;
  auto* Master = dynamic_cast<TcxDBDataController*>(GetMasterDataController());
  if (!Master || !IsDetailMode()) return inherited::CanFocusRecord(ARecordIndex);
  // A detail can move only when its master could keep its own focused record.
  if (!Master->CanFocusRecord(Master->GetFocusedRecordIndex())) return false;
  TcxDestroyGuard MasterAlive(Master), Alive(this);
  // Pending edits of the master and then of the detail are posted. A handler may free either
  // controller, which makes the answer false.
  Master->CheckBrowseMode();
  if (!MasterAlive.Alive() || !Alive.Alive()) return false;
  CheckBrowseMode();
  return MasterAlive.Alive() && Alive.Alive();
}

void TcxDBDataController::NotifyControl(TcxUpdateControlInfo* AUpdateControlInfo) {
  // While notices are held, focus notices are folded together: the first previous row or record is
  // kept, and the latest current one replaces earlier ones.
  if (FFocusHold > 0) {
    THeldFocus& H = FHeldFocus;
    if (auto* Row = dynamic_cast<TcxFocusedRowChangedInfo*>(AUpdateControlInfo)) {
      if (!H.RowSeen) H.PrevRow = Row->PrevFocusedRowIndex;
      H.Row = Row->FocusedRowIndex;
      H.RowSeen = true;
      return;
    }
    if (auto* Focus = dynamic_cast<TcxFocusedRecordChangedInfo*>(AUpdateControlInfo)) {
      if (!H.RecordSeen) {
        H.PrevRecord = Focus->PrevFocusedRecordIndex;
        // A record notice's previous row counts only when no row notice came first.
        if (!H.RowSeen) H.PrevRow = Focus->PrevFocusedRowIndex;
      }
      H.Record = Focus->FocusedRecordIndex;
      H.Row = Focus->FocusedRowIndex;
      H.NewItemRowChanged = H.NewItemRowChanged || Focus->NewItemRowFocusingChanged;
      H.RecordSeen = true;
      return;
    }
  }
  inherited::NotifyControl(AUpdateControlInfo);
}

void TcxDBDataController::ReleaseFocusNotices() {
  // Only the release that brings the count to 0 sends anything; an unpaired release does nothing.
  if (FFocusHold == 0 || --FFocusHold > 0) return;
  // The held state is reset before sending, so a notice handler that holds again starts fresh.
  const THeldFocus H = std::exchange(FHeldFocus, THeldFocus{});
  // Example: held rows 2→3 then 3→5 send one row notice 2→5, while 2→3→2 sends no row notice. A
  // record notice is sent whenever one came.
  if (H.RowSeen && H.PrevRow != H.Row) SendNotice(new TcxFocusedRowChangedInfo(H.PrevRow, H.Row));
  if (H.RecordSeen) SendNotice(new TcxFocusedRecordChangedInfo(H.PrevRecord, H.Record, H.PrevRow, H.Row, H.NewItemRowChanged));
}

Integer TcxDBDataController::GetFocusedRecordIndex() const {
  // A controller with no focused row answers -1 (a lookup list with nothing
  // chosen); the link's cursor is the focus only while one is focused.
  const Integer Focused = inherited::GetFocusedRecordIndex();
  TcxDBDataProvider* P = GetDBProvider();
  // Grid mode answers with the link's active row, except during a load, during a focus sync or
  // with an inactive link.
  if (Focused < 0 || !IsGridMode() || P->FLoading || P->FSyncingFocus || !P->DataLink()->Active()) return Focused;
  const Integer Active = P->DataLink()->ActiveRecord();
  // An active row outside the records falls back to the base focus.
  return Active >= 0 && Active < GetRecordCount() ? Active : Focused;
}

String TcxDBDataController::GetSelectedBookmark(Integer AIndex) const {
  // Only grid mode has selected bookmarks, and an index outside them is reported as an error.
  if (!IsGridMode()) cxDataControllerError(cxSDBNotInGridMode);
  if (AIndex < 0 || AIndex >= DBSelection()->BookmarkCount()) cxDataControllerError(cxSDataRowIndexError);
  return DBSelection()->Bookmarks(AIndex);
}

// ---- Grid-mode selection of the controller ----

namespace {
// The bookmarks of the window's rows, row by row.
std::vector<String> WindowBookmarks(const TcxDBDataController* AController, TcxDBDataSelection* ASelection) {
  // One dataset bookmark read per window row, through GetRowBookmark.
  std::vector<String> Result;
  for (Integer R = 0; R < AController->GetRecordCount(); ++R) Result.push_back(ASelection->GetRowBookmark(R));
  return Result;
}

Integer WindowRowOf(TDataSet* ADataSet, const std::vector<String>& AWindow, const String& ABookmark) {
  // The first window row with an equal bookmark; -1 when the bookmark lies outside the window.
  for (size_t R = 0; R < AWindow.size(); ++R)
    if (!AWindow[R].empty() && ADataSet->CompareBookmarks(AWindow[R], ABookmark) == 0) return Integer(R);
  return -1;
}
}  // namespace

Integer TcxDBDataController::GetSelectedCount() const {
  // A bookmark selection counts its bookmarks, those outside the window included.
  return IsBookmarkSelection() ? DBSelection()->BookmarkCount() : inherited::GetSelectedCount();
}

Integer TcxDBDataController::GetSelectedRowIndex(Integer AIndex) const {
  // With focused-row-only selection the selected row is the focused one, as
  // the selected count and IsRowSelected say.
  if (!IsBookmarkSelection()) return inherited::GetSelectedRowIndex(AIndex);
  TDataSet* DS = GetDataSet();
  if (!DS || AIndex < 0 || AIndex >= DBSelection()->BookmarkCount()) return -1;
  // A selected row outside the window gives -1.
  return WindowRowOf(DS, WindowBookmarks(this, DBSelection()), DBSelection()->Bookmarks(AIndex));
}

bool TcxDBDataController::IsRowSelected(Integer ARowIndex) const {
  if (!IsBookmarkSelection()) return inherited::IsRowSelected(ARowIndex);
  GetRowInfo(ARowIndex);  // "RowIndex out of range" for a row outside the window
  // The row's bookmark is looked up in the selection.
  return DBSelection()->IsSelected(RowBookmark(ARowIndex));
}

void TcxDBDataController::ChangeRowSelection(Integer ARowIndex, bool ASelect) {
  if (!IsBookmarkSelection()) return inherited::ChangeRowSelection(ARowIndex, ASelect);
  GetRowInfo(ARowIndex);
  // A row that may not be selected is left alone; deselecting is always allowed.
  if (ASelect && !CanSelectRow(ARowIndex)) return;
  const Integer Before = DBSelection()->BookmarkCount();
  DBSelection()->Select(RowBookmark(ARowIndex), ASelect);
  // A notice goes out only when the selection changed.
  if (DBSelection()->BookmarkCount() != Before) Change(dccSelection);
}

void TcxDBDataController::ClearSelection() {
  // Grid mode drops its bookmarks too, then the inherited selection is cleared.
  if (IsGridMode() && DBSelection()->BookmarkCount() > 0) {
    DBSelection()->ClearBookmarks();
    Change(dccSelection);
  }
  inherited::ClearSelection();
}

void TcxDBDataController::SelectAll() {
  if (!IsBookmarkSelection()) return inherited::SelectAll();
  DBSelection()->SelectAll();
  Change(dccSelection);
}

void TcxDBDataController::SetSelectionAnchor(Integer ARowIndex) {
  // In grid mode the anchor is the row's bookmark, so it survives scrolling.
  if (!IsGridMode()) return inherited::SetSelectionAnchor(ARowIndex);
  GetRowInfo(ARowIndex);
  DBSelection()->SetAnchor(RowBookmark(ARowIndex));
}

void TcxDBDataController::ClearSelectionAnchor() {
  // Both anchors are cleared.
  DBSelection()->SetAnchor(String());
  inherited::ClearSelectionAnchor();
}

Integer TcxDBDataController::GetSelectionAnchorRowIndex() const {
  // In grid mode the anchor has no row index.
  return IsGridMode() ? -1 : inherited::GetSelectionAnchorRowIndex();
}

bool TcxDBDataController::IsSelectionAnchorSet() const {
  return IsGridMode() ? DBSelection()->AnchorSet() : inherited::IsSelectionAnchorSet();
}

void TcxDBDataController::SelectFromAnchor(Integer ARowIndex, bool AKeepSelection) {
  if (!IsBookmarkSelection()) return inherited::SelectFromAnchor(ARowIndex, AKeepSelection);
  GetRowInfo(ARowIndex);
  DBSelection()->SelectFromAnchor(RowBookmark(ARowIndex), AKeepSelection);
  Change(dccSelection);
}

void TcxDBDataController::ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc) {
  TDataSet* DS = GetDataSet();
  // The inherited walk runs outside grid mode, for selected rows under focused-row-only selection,
  // and without an open dataset.
  if (!IsGridMode() || (ASelectedOnly && IsFocusedRowOnlySelection()) || !DS || !DS->Active())
    return inherited::ForEachRow(ASelectedOnly, AProc);
  // The window's bookmarks and the selection are copied first, since the walk moves the dataset.
  const std::vector<String> Window = WindowBookmarks(this, DBSelection());
  std::vector<String> Selected;
  for (Integer I = 0; I < DBSelection()->BookmarkCount(); ++I) Selected.push_back(DBSelection()->Bookmarks(I));
  TcxDBDataProvider* P = GetDBProvider();
  // Rows outside the window are visited with row -1 and empty row info.
  auto Visit = [&] {
    const Integer Row = WindowRowOf(DS, Window, DS->Bookmark());
    AProc(Row, Row >= 0 ? GetRowInfo(Row) : TcxRowInfo{});
  };
  P->SavePosition();
  {
    // The position is back before the controls are: the window the dataset
    // shows them then is the one it had.
    TCountGuard Guard(P->FOwnChange);
    TControlsGuard Controls(DS);
    try {
      // Selected rows are visited in selection order, skipping bookmarks no longer valid;
      // otherwise every row of the dataset is visited from first to last.
      if (ASelectedOnly) {
        for (const String& B : Selected)
          if (DS->BookmarkValid(B)) {
            DS->GotoBookmark(B);
            Visit();
          }
      } else {
        for (DS->First(); !DS->Eof(); DS->Next()) Visit();
      }
    } catch (...) {
      P->RestorePosition();
      throw;
    }
    P->RestorePosition();
  }
  // The walk's dataset events are dropped.
  P->FPendingChange = false;
}

bool TcxDBDataController::FocusSelectedRow(Integer ASelectedIndex) {
  if (!IsGridMode()) return inherited::FocusSelectedRow(ASelectedIndex);
  TDataSet* DS = GetDataSet();
  if (!DS) return false;
  // With focused-row-only selection the focused row's bookmark is used, whatever the index.
  const String B = IsFocusedRowOnlySelection() ? RowBookmark(GetFocusedRowIndex()) : GetSelectedBookmark(ASelectedIndex);
  // An unusable bookmark moves nothing and returns false.
  if (B.empty() || !DS->BookmarkValid(B)) return false;
  DS->GotoBookmark(B);
  return true;
}

Variant TcxDBDataController::GetRowKey(Integer ARowIndex) const {
  if (!IsGridMode()) return inherited::GetRowKey(ARowIndex);
  // In grid mode a row's key is its bookmark.
  return Variant(RowBookmark(ARowIndex));
}

String TcxDBDataController::GetAnchorBookmark() const {
  if (!IsGridMode()) cxDataControllerError(cxSDBNotInGridMode);
  return DBSelection()->AnchorBookmark();
}

void TcxDBDataController::GridModeScroll(Integer ADistance) { GetDBProvider()->Scroll(ADistance); }

// ---- Grid-mode bookmark ----

void TcxDBDataController::StoreBookmark() {
  TDataSet* DS = GetDataSet();
  if (!IsGridMode()) return inherited::StoreBookmark();
  // Stored only when the dataset offers a bookmark; otherwise "" means none.
  FGridBookmark = DS && DS->Active() && DS->BookmarkAvailable() ? DS->Bookmark() : String();
}

void TcxDBDataController::FocusBookmark() {
  if (!IsGridMode()) return inherited::FocusBookmark();
  TDataSet* DS = GetDataSet();
  // A missing or no longer valid bookmark leaves the dataset where it is.
  if (!DS || FGridBookmark.empty() || !DS->BookmarkValid(FGridBookmark)) return;
  DS->GotoBookmark(FGridBookmark);
  UpdateSelectionBookkeeping();
}

bool TcxDBDataController::IsBookmarkedRecordGone(Integer ARecordIndex) {
  if (!IsGridMode()) return inherited::IsBookmarkedRecordGone(ARecordIndex);
  TDataSet* DS = GetDataSet();
  // Gone when the dataset is missing or no longer accepts the bookmark.
  return !DS || !DS->BookmarkValid(FGridBookmark);
}

void TcxDBDataController::ClearBookmark() {
  // A notice goes out only when a bookmark was stored.
  if (!FGridBookmark.empty()) {
    FGridBookmark.clear();
    Change(dccBookmark);
  }
  inherited::ClearBookmark();
}

bool TcxDBDataController::IsBookmarkAvailable() const {
  return IsGridMode() ? !FGridBookmark.empty() : inherited::IsBookmarkAvailable();
}

bool TcxDBDataController::IsBookmarkRow(Integer ARowIndex) const {
  if (!IsGridMode()) return inherited::IsBookmarkRow(ARowIndex);
  TDataSet* DS = GetDataSet();
  if (!DS || FGridBookmark.empty()) return false;
  const String B = RowBookmark(ARowIndex);
  // An empty row bookmark never matches.
  return !B.empty() && DS->CompareBookmarks(B, FGridBookmark) == 0;
}

bool TcxDBDataController::LeaveRecord(Integer ARecordIndex) {
  TcxDBDataProvider* P = GetDBProvider();
  // Focus changes made by the provider, during a load or while resetting data-set-current take the
  // inherited path and do not move the dataset.
  if (P->FSyncingFocus || P->FLoading || P->IsResettingDataSetCurrent()) return inherited::LeaveRecord(ARecordIndex);
  // Leaving the record being inserted is allowed as it is.
  if (P->IsInsertingRecord() && ARecordIndex == P->EditingRecordIndex()) return true;
  // On the new-item row, leaving posts the record unless it is still being inserted.
  if (NewItemRowFocused() && ARecordIndex < 0) {
    if (!P->IsInsertingRecord()) PostRecord();
    return true;
  }
  // An edit of another record is posted before the focus moves.
  if (P->HasEditingRecord() && P->EditingRecordIndex() != ARecordIndex) PostRecord();
  bool Result;
  {
    // The dataset's moves below are the controller's own: the focus does
    // not follow them (released on an exception too).
    TCountGuard Frozen(P->FPositionFreezeCount);
    Result = MoveDataSetForLeave(ARecordIndex);
  }
  StructureChanged();
  return Result;
}

bool TcxDBDataController::MoveDataSetForLeave(Integer ARecordIndex) {
  TcxDBDataProvider* P = GetDBProvider();
  // A detail whose dataset is not on the master's key is brought there first.
  CheckMasterCurrentQuery();
  // No target record, or no sync: nothing to move.
  if (ARecordIndex < 0 || !P->IsSyncMode()) return true;
  if (IsGridMode()) {
    TCountGuard Guard(P->FOwnChange);
    // In grid mode the record index is a window row, reached by moving the distance from the
    // active row.
    const Integer Distance = ARecordIndex - P->DataLink()->ActiveRecord();
    if (Distance != 0) GetDataSet()->MoveBy(Distance);
    P->FPendingChange = false;
    return true;
  }
  return MoveDataSetToRecord(ARecordIndex);
}

Variant TcxDBDataController::GetFilterItemValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  auto* F = dynamic_cast<TcxDBDataField*>(AField);
  // Composite fields filter on the array of their sub-field values and never on stored texts.
  if (F && F->FieldCount() > 1) return GetRecordValue(ARecordIndex, F);
  return inherited::GetFilterItemValue(ARecordIndex, AField);
}

bool TcxDBDataController::FilterReadsStoredTexts(TcxCustomDataField* AField, bool ASourceRecord) {
  auto* F = dynamic_cast<TcxDBDataField*>(AField);
  if (F && F->FieldCount() > 1) return false;
  return inherited::FilterReadsStoredTexts(AField, ASourceRecord);
}

String TcxDBDataController::GetFilterItemCaption(Integer AItemIndex) {
  TcxDBDataField* F = GetItemDBField(AItemIndex);
  if (!F) return String();
  // IgnoreOrigin decides between each field's Origin and its quoted name.
  const bool Ignore = DBFilter()->IgnoreOrigin();
  // A composite caption joins its parts with ";": for fields named "A B" and "C", ignoring origin,
  // "[A B];C".
  if (F->FieldCount() > 1) {
    String Result;
    for (Integer I = 0; I < F->FieldCount(); ++I) {
      if (I > 0) Result += u";";
      Result += GetFilterFieldName(F->Fields(I)->GetField(), Ignore);
    }
    return Result;
  }
  if (F->GetField()) return GetFilterFieldName(F->GetField(), Ignore);
  // An unbound field uses its field name, quoted when needed.
  String Name = F->FieldName();
  QuoteFieldName(Name);
  return Name;
}

// An action the generic controller does not take goes to the data link: a
// dataset action of the bound source acts on the dataset, and the controller
// follows through the link's events.
bool TcxDBDataController::ExecuteAction(TObject* AAction) {
  if (inherited::ExecuteAction(AAction)) return true;
  auto* Action = dynamic_cast<TBasicAction*>(AAction);
  return Action && GetDBProvider()->DataLink()->ExecuteAction(Action);
}

bool TcxDBDataController::UpdateAction(TObject* AAction) {
  if (inherited::UpdateAction(AAction)) return true;
  auto* Action = dynamic_cast<TBasicAction*>(AAction);
  return Action && GetDBProvider()->DataLink()->UpdateAction(Action);
}

bool TcxDBDataController::SourceKeepsSelection() { return GetDBProvider()->IsKeysInUse(); }

void TcxDBDataController::DetailsRecordDeleted(Integer ARecordIndex) {
  inherited::DetailsRecordDeleted(ARecordIndex);
  TcxDBDataProvider* P = GetDBProvider();
  // Indexes remembered by the provider that name the deleted record are forgotten.
  if (P->FUpdatingRecordIndex == ARecordIndex) P->FUpdatingRecordIndex = cxNoRecordIndex;
  if (P->FNewRecordIndex == ARecordIndex) P->FNewRecordIndex = -1;
  if (P->FPrevFocusedRecordIndex == ARecordIndex) P->FPrevFocusedRecordIndex = -1;
}

bool TcxDBDataController::GetCanModifyItem(Integer AItemIndex) {
  // Modifiable only when bound and the field allows value edits.
  TcxDBDataField* F = GetItemDBField(AItemIndex);
  return F && F->GetField() && F->CanModify(evsValue);
}

bool TcxDBDataController::GridModeLocateByText(const String& AText, bool AForward, bool ANext) {
  TDataSet* DS = GetDataSet();
  TcxDBDataProvider* P = GetDBProvider();
  auto* Field = dynamic_cast<TcxDBDataField*>(IncrementalSearchField());
  // No search on a closed or empty dataset, during an edit, or without a bound search field.
  if (!DS || !DS->Active() || DS->IsEmpty() || P->IsDataSetEditing() || !Field || !Field->GetField()) return false;
  // Compares the search field's display text with AText through SameTextOrPrefix.
  auto Matches = [&] { return SameTextOrPrefix(Field->GetField()->DisplayText(), AText, true); };
  // Without ANext, the current row is tried first.
  if (!ANext && Matches()) return true;
  bool Found = false;
  {
    // The walk is the search's own: the focus does not follow it.
    TCountGuard Frozen(P->FPositionFreezeCount);
    P->SavePosition();
    TControlsGuard Controls(DS);
    const String Start = DS->Bookmark();
    // The walk wraps once from one end to the other, and stops when it comes back to its starting
    // row.
    bool Wrapped = false;
    for (;;) {
      if (AForward) DS->Next(); else DS->Prior();
      if (AForward ? DS->Eof() : DS->Bof()) {
        if (Wrapped) break;
        Wrapped = true;
        if (AForward) DS->First(); else DS->Last();
      }
      // Bookmarks are compared as strings here.
      if (DS->Bookmark() == Start) break;
      if (Matches()) {
        Found = true;
        break;
      }
    }
    // When nothing is found the position is restored. When a match is found the dataset stays on
    // it and the window is read again.
    if (!Found) P->RestorePosition();
  }
  if (Found) P->ReloadData();
  return Found;
}

// ---- Master-detail ----

TcxDBProviderDetailFilterAdapter* TcxDBDataController::GetDetailFilterAdapter() {
  TDataSet* DS = GetDataSet();
  Integer Index;
  // The registry must match the dataset's class, and the item found must be a detail filter
  // adapter.
  if (!DS || !cxDetailFilterControllers()->Find(DS->ClassType(), Index))
    cxDataControllerError(cxSDBDetailFilterControllerNotFound);
  auto* Adapter = dynamic_cast<TcxDBProviderDetailFilterAdapter*>(cxDetailFilterControllers()->Items(Index));
  if (!Adapter) cxDataControllerError(cxSDBDetailFilterControllerNotFound);
  return Adapter;
}

bool TcxDBDataController::IsGridReloadPending() {
  // A reload already due, or a summary in its after-stage, counts as pending.
  if (inherited::IsGridReloadPending() || Summary()->InAfterSummary()) return true;
  if (!IsGridMode() || !IsDetailMode()) return false;
  // Without a master key nothing brings the dataset to one: no reload is to
  // come, and waiting for it would leave the detail never summed.
  if (VarIsNullOrEmpty(FMasterKeyValues)) return false;
  // An empty dataset has no row off the key: it holds all there is for it.
  TDataSet* DS = GetDataSet();
  return DS && DS->Active() && !DS->IsEmpty() &&
         !VariantsEqual(MasterDetailKeyValues(), FMasterKeyValues);
}

bool TcxDBDataController::IsDetailCurrentQuery() {
  TDataSet* DS = GetDataSet();
  // No dataset or no master key counts as the current query.
  if (!DS || VarIsNullOrEmpty(FMasterKeyValues)) return true;
  return FDataModeController->DetailIsCurrentQuery(DS, FDetailKeyFieldNames, FMasterKeyValues);
}

bool TcxDBDataController::IsMasterQueryCurrent() {
  TDataSet* DS = GetDataSet();
  if (!DS || !DS->Active() || VarIsNullOrEmpty(FMasterKeyValues)) return true;
  // In SQL mode the query parameters decide; otherwise the current row's detail keys decide, or an
  // empty dataset.
  if (FDataModeController->DetailInSQLMode()) return IsDetailCurrentQuery();
  return DS->IsEmpty() || VariantsEqual(DS->FieldValues(FDetailKeyFieldNames), FMasterKeyValues);
}

void TcxDBDataController::CheckMasterCurrentQuery() {
  if (!IsDetailMode() || !FDataModeController->DetailSyncToMaster()) return;
  TcxDBDataProvider* P = GetDBProvider();
  // A dataset being edited is not moved.
  if (P->IsDataSetEditing() || IsMasterQueryCurrent()) return;
  // First reopens or relocates the detail on its key, then the focus follows.
  P->First();
  P->FocusMoved(0);
}

void TcxDBDataController::FollowDetails() {
  // Only a master in sync and not editing moves its details.
  if (!FRelations || !GetDBProvider()->IsSyncMode() || GetDBProvider()->IsDataSetEditing()) return;
  for (Integer I = 0; I < FRelations->Count(); ++I) {
    auto* Detail = dynamic_cast<TcxDBDataController*>(FRelations->Items(I)->DetailDataController());
    if (!Detail || Detail == this) continue;
    TDataSet* DS = Detail->GetDataSet();
    if (!DS || !DS->Active() || Detail->GetDBProvider()->IsDataSetEditing()) continue;
    // A detail synchronised in locate mode whose dataset stands on another key is brought to its
    // master key.
    if (Detail->DataModeController()->DetailSyncToMaster() && !Detail->DataModeController()->DetailInSQLMode() &&
        !Detail->DetailKeyFieldNames().empty() && !VarIsNullOrEmpty(Detail->MasterKeyValues()) &&
        !DS->IsEmpty() && !VariantsEqual(Detail->MasterDetailKeyValues(), Detail->MasterKeyValues()))
      DS->Locate(Detail->DetailKeyFieldNames(), Detail->MasterKeyValues(), {});
    // Then the detail's own details follow, down the chain.
    Detail->FollowDetails();
  }
}

void TcxDBDataController::DetailDataChanged() {
  inherited::DetailDataChanged();
  FollowDetails();
}

// A selection change may leave the detail off its master key.
void TcxDBDataController::SelectionChanged() { CheckMasterCurrentQuery(); }

void TcxDBDataController::RefreshFocusFromSource() {
  // The inherited refocus and the dataset follow form one update.
  TcxUpdateBracket Bracket(this);
  inherited::RefreshFocusFromSource();
  if (GetDBProvider()->IsSyncMode()) GetDBProvider()->FocusMoved(0);
}

void TcxDBDataController::SetMasterRelation(TcxCustomDataRelation* ARelation, Integer ARecordIndex) {
  TcxUpdateBracket Bracket(this);
  inherited::SetMasterRelation(ARelation, ARecordIndex);
  auto* Master = dynamic_cast<TcxDBDataController*>(GetMasterDataController());
  // Only a dataset relation with a master record sets the master key.
  if (dynamic_cast<TcxDBDataRelation*>(ARelation) && Master && ARecordIndex >= 0) TakeMasterKey();
}

void TcxDBDataController::TakeMasterKey() {
  TcxUpdateBracket Bracket(this);
  auto* Relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation());
  const Integer MasterRecord = GetMasterRecordIndex();
  // Null without a relation or a master record.
  const Variant Key = Relation && MasterRecord >= 0 ? Relation->GetMasterKeyValue(MasterRecord, this) : Null();
  FMasterKeyValues = Key;
  TDataSet* DS = GetDataSet();
  // Without a dataset, a key or detail key names, the records are just read again.
  if (!DS || VarIsNull(Key) || FDetailKeyFieldNames.empty()) {
    GetDBProvider()->ReloadData();
    return;
  }
  TcxDBDataProvider* P = GetDBProvider();
  // In SQL mode the dataset is requeried for the key, and this provider marks the query as its
  // own. A reopened dataset has new fields, so they are rebound.
  if (FDataModeController->DetailInSQLMode()) {
    TCountGuard Guard(P->FOwnChange);
    const bool Reopened = FDataModeController->DetailFirst(DS, FDetailKeyFieldNames, Key);
    P->FPendingChange = false;
    P->MarkDataSetCurrent();
    if (Reopened) RecreateFields();
  } else if (FDataModeController->DetailSyncToMaster() && DS->Active()) {
    // In locate mode an open dataset moves to the key only when its current row is off it.
    TCountGuard Guard(P->FOwnChange);
    if (!VariantsEqual(DS->FieldValues(FDetailKeyFieldNames), Key)) DS->Locate(FDetailKeyFieldNames, Key, {});
    P->FPendingChange = false;
  }
  // Every path ends with a reload of the records.
  P->ReloadData();
}
