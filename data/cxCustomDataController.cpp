/*
 * Implements the data controller: it owns the record storage, the field list, groups, filters,
 * search, summary, provider and row-list info, and turns their changes into notices for the
 * control it serves. Mutating calls record change flags through Change or InfoUpdated and merge
 * data changes in DataChanged. While an update bracket holds the info's lock no change notice goes
 * out; NotifyIfUnlocked first runs any deferred storage reload and then DeliverChanges, which
 * sends the notices in a fixed order. Values are read from the outside record source, then from
 * the grid-mode provider window, then from the storage. Master-detail links run through relations
 * whose detail controller is the pattern, and through clones that carry a master record index.
 */
#include "data/cxCustomDataController.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "data/cxDataControllerSearch.h"
#include "data/cxDataFilterBinding.h"
#include "data/cxDataSummary.h"
#include "data/cxDataUtils.h"
#include "data/cxVariants.h"
#include "data/cxDataGuards.h"
#include "platform/rtl/sysutils.h"

// ---- Notices ----------------------------------------------------------------------------

TcxSelectionChangedInfo::TcxSelectionChangedInfo(Integer ARow1, Integer ARow2) {
  // A row index of -1 is not listed, and the second row is left out when it equals the first, so
  // (3, 3) names one row and (-1, -1) names none.
  if (ARow1 != -1) FRowIndexes.push_back(ARow1);
  if (ARow2 != -1 && ARow2 != ARow1) FRowIndexes.push_back(ARow2);
}

// ---- Creation ----------------------------------------------------------------------------

TcxCustomDataController::TcxCustomDataController(TComponent* AOwner) : FOwner(AOwner) {
  // The storage comes first, and its clear-internal-records event is routed to StorageReset, which
  // forgets the new item row's internal record.
  FDataStorage = std::make_unique<TcxDataStorage>();
  FDataStorage->OnClearInternalRecords = TNotifyEvent(this, &TcxCustomDataController::StorageReset);
  FGroups = std::make_unique<TcxDataControllerGroups>(this);
  FFields = std::make_unique<TcxCustomDataFieldList>(static_cast<IcxCustomDataController*>(this));
  FFilterList = std::make_unique<TcxDataFilterList>();
  FFilter.reset(FilterCriteriaClass()->Create(this));
  FSearch = std::make_unique<TcxDataControllerSearch>(this);
  FSummary = std::make_unique<TcxDataSummary>(this);
  FProvider = std::make_unique<TcxCustomDataProvider>(this);
  FInfo = std::make_unique<TcxCustomDataControllerInfo>(this);
  FNotifier = std::make_unique<TcxDataControllerNotifier>(this);
  // Record IDs are switched on in the storage as RecordIDsSupported answers, once every part is in
  // place.
  SettleRecordIDs();
}

// Removals of other components go to the fields, the main filter and the extra filters through
// BroadcastComponentRemoved. Nothing is passed on while the notifier or the controller is being
// destroyed, or for the notifier itself.
void TcxDataControllerNotifier::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != this && !IsDestroying() && !FDataController->IsDestroying())
    FDataController->BroadcastComponentRemoved(AComponent);
}

TcxCustomDataController::~TcxCustomDataController() {
  // FDestroying is set first so that FieldRemoved, NotifyIfUnlocked and CheckGridMode do nothing
  // while the parts are torn down. Only a pattern (negative master record index) that is still its
  // relation's detail controller clears that link.
  FDestroying = true;
  ClearObjectLinks(this);
  FNotifier.reset();
  FSaveObject.reset();
  // A pattern leaves its relation; a clone's relation may be gone already
  // (its master frees it before the detail objects that hold the clone).
  if (FMasterRelation && FMasterRecordIndex < 0 && FMasterRelation->DetailDataController() == this)
    FMasterRelation->SetDetailDataController(nullptr);
  FMasterRelation = nullptr;
  FRelations.reset();
  FInfo.reset();
  FSummary.reset();
  FFilter.reset();
  FFilterList.reset();
  FProvider.reset();
  // The records are dropped while the fields still exist; then the fields go (each frees its value
  // definition unless it refers), and the storage itself goes last.
  FDataStorage->Reset(false);
  FFields.reset();
  FDataStorage.reset();
  FSearch.reset();
  FGroups.reset();
}

// A source that is no data controller goes to the inherited Assign. Otherwise options, filter,
// summary and every event handler are copied inside one update bracket, so the changes end in one
// round of notices. Fields, records and relations are not copied.
void TcxCustomDataController::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxCustomDataController*>(ASource);
  if (!Source) {
    inherited::Assign(ASource);
    return;
  }
  TcxUpdateBracket Bracket(this);
  SetOptions(Source->FOptions);
  FFilter->Assign(Source->Filter());
  FSummary->Assign(Source->Summary());
  OnAfterCancel = Source->OnAfterCancel;
  OnAfterDelete = Source->OnAfterDelete;
  OnAfterInsert = Source->OnAfterInsert;
  OnAfterPost = Source->OnAfterPost;
  OnBeforeCancel = Source->OnBeforeCancel;
  OnBeforeDelete = Source->OnBeforeDelete;
  OnBeforeInsert = Source->OnBeforeInsert;
  OnBeforePost = Source->OnBeforePost;
  OnFilterRecord = Source->OnFilterRecord;
  OnNewRecord = Source->OnNewRecord;
  OnCompare = Source->OnCompare;
  OnDataChanged = Source->OnDataChanged;
  OnRecordChanged = Source->OnRecordChanged;
  OnGroupingChanged = Source->OnGroupingChanged;
  OnSortingChanged = Source->OnSortingChanged;
  OnDetailExpanding = Source->OnDetailExpanding;
  OnDetailExpanded = Source->OnDetailExpanded;
  OnDetailCollapsing = Source->OnDetailCollapsing;
  OnDetailCollapsed = Source->OnDetailCollapsed;
}

TClass TcxCustomDataController::SummaryClass() const { return TcxDataSummary::StaticClass(); }
TClass TcxCustomDataController::RelationClass() const { return TcxCustomDataRelation::StaticClass(); }
TCollectionItemClass TcxCustomDataController::SummaryItemClass() const { return TcxDataSummaryItem::StaticClass(); }
TCollectionItemClass TcxCustomDataController::SummaryGroupItemLinkClass() const {
  return TcxDataSummaryGroupItemLink::StaticClass();
}

void TcxCustomDataController::RecreateProvider() {
  // The provider is replaced by a new one of ProviderClass; the reset frees the old one.
  FProvider.reset(ProviderClass()->Create(this));
}

void TcxCustomDataController::RecreateSummary() {
  // SummaryClass answers a plain TClass; anything that is not a summary meta class raises
  // EInvalidOperation before the current summary is touched.
  auto* Meta = dynamic_cast<TcxDataSummaryClass>(SummaryClass());
  if (!Meta) throw EInvalidOperation(u"Not a summary class");
  FSummary.reset(Meta->Create(this));
}

TcxDataFilterCriteria* TcxCustomDataController::CreateFilter() {
  // An extra filter is made with the main filter's criteria class, flagged extra and kept in the
  // filter list, from which RemoveExtraFilter takes it out again.
  TcxDataFilterCriteria* Result = FilterCriteriaClass()->Create(this);
  Result->SetExtra(true);
  FFilterList->Add(Result);
  return Result;
}

void TcxCustomDataController::RemoveExtraFilter(TcxDataFilterCriteria* ACriteria) {
  // The list may already be gone during destruction, hence the check.
  if (FFilterList) FFilterList->Remove(ACriteria);
}

void TcxCustomDataController::StorageReset(TObject*) {
  // Called when the storage clears its internal records: the provider's saved record index and the
  // new item row's record are forgotten. 0 means none is held, so the next NewItemRecordIndex
  // acquires a fresh internal record.
  if (FProvider) FProvider->ClearSavedRecordIndex();
  FNewItemRecordIndex = 0;
}

void TcxCustomDataController::SetOptions(TcxDataControllerOptions AValue) {
  // Any change of the options rebuilds the rows through RefreshRows.
  if (AValue == FOptions) return;
  FOptions = AValue;
  RefreshRows();
}

void TcxCustomDataController::SetMultiSelect(bool AValue) {
  if (AValue == FMultiSelect) return;
  // The selection is cleared before the mode flips, inside a bracket, so one selection notice
  // covers both.
  BeginUpdate();
  FInfo->ClearSelection();
  FMultiSelect = AValue;
  Change(dccSelection);
  EndUpdate();
}

// ---- State -------------------------------------------------------------------------------

bool TcxCustomDataController::IsOwnerLoading() const { return FOwner && FOwner->IsLoading(); }
// Reading is the streaming phase; while it lasts DeliverChanges skips the grouping and sorting
// events.
bool TcxCustomDataController::IsOwnerReading() const {
  return FOwner && (FOwner->ComponentState() & csReading) != 0;
}
// True while this controller is being destroyed, even when its owner is not.
bool TcxCustomDataController::IsOwnerDestroying() const { return FDestroying || (FOwner && FOwner->IsDestroying()); }

void TcxCustomDataController::Loaded() {
  // Runs the data-changed event that DoDataChanged deferred during loading, then the summary's
  // deferred after-summary event.
  if (FDataChangedPending) DoDataChanged();
  FSummary->FireAfterSummaryIfPending();
}

void TcxCustomDataController::ClearReorderFlags() {
  // Called once InfoUpdated has turned these flags into dcc flags, so each reorder is reported
  // once.
  FGroupingChanged = false;
  FSortingChanged = false;
  FLoadedStorage = false;
  FFilterChanged = false;
}

// ---- Update brackets and notices ---------------------------------------------------------

void TcxCustomDataController::BeginUpdate() { FInfo->Lock(); }

void TcxCustomDataController::EndUpdate() {
  // Unlocking may send notices whose handlers free the owning control and this controller with it;
  // the guard tells whether the controller still lives before the pending notices are delivered.
  TcxDestroyGuard Alive(this);  // the notices of the unlock may free the control that owns us
  FInfo->Unlock();
  if (Alive.Alive()) NotifyIfUnlocked();
}

bool TcxCustomDataController::IsUpdating() const { return FInfo->LockCount() > 0; }

void TcxCustomDataController::Change(Word AFlags) {
  // Flags accumulate in FChanges until a delivery takes them all; under a lock nothing is sent
  // yet.
  FChanges |= AFlags;
  NotifyIfUnlocked();
}

void TcxCustomDataController::NotifyIfUnlocked() {
  // Nothing is sent while locked or while the controller is being destroyed.
  if (!FInfo || FInfo->LockCount() > 0 || FDestroying) return;
  // Storage work deferred while locked runs before the notices.
  if (FStructureReloadPending) {
    // The flag is cleared before ReloadData, so that Reload restructures the storage instead of
    // skipping that work as still pending.
    FStructureReloadPending = false;
    ReloadData();
  }
  // The lock and the flags are read again: the reload's own update bracket ends with a delivery,
  // which may already have emptied FChanges.
  if (FChanges == 0 || FInfo->LockCount() > 0) return;
  DeliverChanges();
}

// Translates the info's dci mask into dcc flags: sorting or field changes give a layout change;
// record list, grouping or expanding changes a data change; any of the three focus bits a focus
// change. Example: dciGrouping | dciFocusedRow gives dccData | dccFocus. The pending reorder flags
// are added and then cleared here.
void TcxCustomDataController::InfoUpdated(Word AMask) {
  Word Flags = 0;
  if (AMask & (dciSorting | dciField)) Flags |= dccLayout;
  if (AMask & (dciRecordList | dciGrouping | dciExpanding)) Flags |= dccData;
  if (AMask & (dciFocusedRow | dciSyncFocus | dciFocusedRecord)) Flags |= dccFocus;
  if (AMask & dciSelection) Flags |= dccSelection;
  if (AMask & dciSummary) Flags |= dccSummary;
  if (FGroupingChanged) Flags |= dccGroupingChanged;
  if (FSortingChanged) Flags |= dccSortingChanged;
  ClearReorderFlags();
  // Sorting and expanding can move the single selected row, so its remembered row is read anew
  // before the next selection notice compares old and new.
  if (AMask & (dciSorting | dciExpanding)) UpdateSelectionBookkeeping();
  FChanges |= Flags;
}

namespace {
TcxSelectedCount SelectedCountOf(Integer ACount) {
  // 0 maps to None, 1 to One, 2 and above to Several.
  return ACount == 0 ? TcxSelectedCount::None : ACount == 1 ? TcxSelectedCount::One : TcxSelectedCount::Several;
}
}  // namespace

void TcxCustomDataController::UpdateSelectionBookkeeping() {
  // Only a remembered single selection needs refreshing: with None or Several the next selection
  // notice names no row taken from it.
  if (FPrevSelectedCount != TcxSelectedCount::One) return;
  const Integer Count = GetSelectedCount();
  FPrevSelectedCount = SelectedCountOf(Count);
  FPrevSelectedRow = Count == 1 ? GetSelectedRowIndex(0) : -1;
}

void TcxCustomDataController::SendNotice(TcxUpdateControlInfo* AInfo) {
  // Takes ownership of AInfo and frees it after the call, also on an exception. FInNotify marks
  // the delivery and goes back to its former value, so nested notices work; once the receiver has
  // freed the controller no member is touched.
  std::unique_ptr<TcxUpdateControlInfo> Holder(AInfo);
  TcxDestroyGuard guard(this);  // the receiver may free the controller
  const bool Old = std::exchange(FInNotify, true);
  try {
    NotifyControl(AInfo);
  } catch (...) {
    if (guard.Alive()) FInNotify = Old;
    throw;
  }
  if (guard.Alive()) FInNotify = Old;
}

void TcxCustomDataController::NotifyControl(TcxUpdateControlInfo* AUpdateControlInfo) {
  OnUpdateControl(AUpdateControlInfo);
}

void TcxCustomDataController::DeliverChanges() {
  // FChanges is taken and zeroed first, so changes raised by the handlers form a new round. A data
  // change outranks a layout, detail-layout or summary change, which outranks a record update:
  // only one of these notices goes out. Focus, selection, search, bookmark and the grouping and
  // sorting events follow in that order, each after checking that the controller still lives.
  const Word Flags = FChanges;
  FChanges = 0;
  // A notice's receiver or an event handler may free the controller.
  TcxDestroyGuard guard(this);
  if (Flags & dccData) {
    // Without a pending merged change (flags raised by InfoUpdated alone) the notice is a total
    // change.
    TcxDataChangeKind Kind = FDataChangePending ? FPendingKind : dcTotal;
    Integer Item = FDataChangePending ? FPendingItem : -1;
    Integer Record = FDataChangePending ? FPendingRecord : cxNoRecordIndex;
    // Example: a pending dcValue for record 5 with item -1 goes out as dcRecord for record 5; a
    // dcRecord for record -3 that is not the new item row's record goes out as dcTotal naming no
    // item or record.
    if (Kind == dcValue && Item == -1) Kind = dcRecord;
    // A value or record change that names no record (an internal record
    // other than the new item row's) is a change of everything.
    if (Kind < dcAdded && Record < 0 && Record != FNewItemRecordIndex) Kind = dcTotal;
    if (Kind == dcTotal) {
      Item = -1;
      Record = cxNoRecordIndex;
    }
    // The pending state is reset before the notice; the delivered kind, item and record are kept
    // for DoDataChanged, which runs after the notice and decides by them whether a record-changed
    // event goes out.
    FDataChangePending = false;
    FPendingKind = dcTotal;
    FPendingItem = -1;
    FPendingRecord = cxNoRecordIndex;
    FDeliveredKind = Kind;
    FDeliveredItem = Item;
    FDeliveredRecord = Record;
    SendNotice(new TcxDataChangedInfo(Kind, Item, Record));
    if (!guard.Alive()) return;
    DoDataChanged();
    if (!guard.Alive()) return;
  } else if (Flags & (dccLayout | dccDetailLayout | dccSummary)) {
    SendNotice(new TcxLayoutChangedInfo());
  } else if (Flags & dccUpdateRecord) {
    SendNotice(new TcxUpdateRecordInfo(GetFocusedRecordIndex()));
  }
  if (!guard.Alive()) return;
  if (Flags & dccFocus) {
    // The previous values come from the focus saved by the last delivery; TakeFocusAsPrevious then
    // makes the current focus the previous one for the next round.
    const Integer PrevRow = FInfo->PrevFocusingInfo()->RowIndex();
    const Integer Row = FInfo->GetFocusedRowIndex();
    const Integer PrevRecord = FInfo->PrevFocusingInfo()->RecordIndex();
    const Integer Record = FInfo->GetFocusedRecordIndex();
    const bool PrevChanged = FInfo->FocusingInfo()->Changed();
    if (PrevRow != Row) SendNotice(new TcxFocusedRowChangedInfo(PrevRow, Row));
    if (!guard.Alive()) return;
    // A record notice goes out when either side names a real record or the previous record had
    // been changed, so moving between rows with negative records sends only the row notice. A
    // search in progress is cancelled once the focused record may have moved.
    if (PrevRecord >= 0 || Record >= 0 || PrevChanged) {
      SendNotice(new TcxFocusedRecordChangedInfo(PrevRecord, Record, PrevRow, Row, PrevChanged));
      if (!guard.Alive()) return;
      FSearch->Cancel();
    }
    FInfo->TakeFocusAsPrevious();
  }
  if (Flags & dccSelection) {
    SelectionChanged();
    const Integer Count = GetSelectedCount();
    const Integer Row = Count == 1 ? GetSelectedRowIndex(0) : -1;
    // With at most one selected row now and none or one before, the notice names the rows: from
    // row 4 selected to row 7 selected it names 4 and 7. Otherwise it names no row.
    if (Count <= 1 && FPrevSelectedCount != TcxSelectedCount::Several)
      SendNotice(new TcxSelectionChangedInfo(FPrevSelectedCount == TcxSelectedCount::One ? FPrevSelectedRow : -1, Row));
    else
      SendNotice(new TcxSelectionChangedInfo());
    if (!guard.Alive()) return;
    // The remembered count and row are updated only after the notice went out and the controller
    // survived it.
    FPrevSelectedCount = SelectedCountOf(Count);
    FPrevSelectedRow = Row;
  }
  if (Flags & dccSearch) SendNotice(new TcxSearchChangedInfo());
  if (!guard.Alive()) return;
  if (Flags & dccBookmark) SendNotice(new TcxBookmarkChangedInfo());
  if (!guard.Alive()) return;
  if ((Flags & dccGroupingChanged) && !IsOwnerReading()) OnGroupingChanged(this);
  if (!guard.Alive()) return;
  // FInSortingChangedEvent keeps a handler that changes the sorting from re-entering the event; it
  // is reset on an exception too, unless the controller is gone.
  if ((Flags & dccSortingChanged) && !IsOwnerReading() && !FInSortingChangedEvent) {
    FInSortingChangedEvent = true;
    try {
      OnSortingChanged(this);
    } catch (...) {
      if (guard.Alive()) FInSortingChangedEvent = false;
      throw;
    }
    if (!guard.Alive()) return;
    FInSortingChangedEvent = false;
  }
  // A clone whose structure changed asks its pattern, reached through its master relation, to
  // refresh its focus from the record source.
  if ((Flags & dccStructure) && DetailMode() == TcxDetailMode::Clone)
    if (auto* Pattern = dynamic_cast<TcxCustomDataController*>(GetDetailReferenceController()))
      if (Pattern != this) Pattern->RefreshFocusFromSource();
}

// Merges a change into the pending one so that no change is lost: values of
// one record give a record change, changes of several records (or of no
// named record) a full change, and a record added stays "added" when its
// values change afterwards.
void TcxCustomDataController::DataChanged(Integer AKind, Integer AItemIndex, Integer ARecordIndex) {
  // The kinds are ordered with dcValue lowest and dcTotal highest; an out-of-range kind is clamped
  // into that range, and a value change without an item counts as a record change.
  TcxDataChangeKind Kind = TcxDataChangeKind(std::clamp<Integer>(AKind, dcValue, dcTotal));
  if (Kind == dcValue && AItemIndex == -1) Kind = dcRecord;
  // Example: dcValue (item 2, record 7) pending, then dcValue (item 3, record 7) gives dcRecord
  // for 7; a following dcValue for record 8 gives dcTotal. A pending dcAdded for 7 followed by
  // dcValue for 7 stays dcAdded.
  if (!FDataChangePending) {
    FDataChangePending = true;
    FPendingKind = Kind;
    FPendingItem = Kind == dcValue ? AItemIndex : -1;
    FPendingRecord = ARecordIndex;
  } else if (Kind == dcTotal || FPendingKind == dcTotal || ARecordIndex != FPendingRecord ||
             ARecordIndex == cxNoRecordIndex) {
    // A total change on either side, another record, or no named record widens the pending change
    // to total.
    FPendingKind = dcTotal;
    FPendingItem = -1;
    FPendingRecord = cxNoRecordIndex;
  } else if (Kind == dcValue && FPendingKind == dcValue && AItemIndex == FPendingItem) {
    // the same value again
  } else if (Kind <= dcRecord && FPendingKind <= dcRecord) {
    FPendingKind = dcRecord;
    FPendingItem = -1;
  } else if (Kind <= dcRecord && FPendingKind == dcAdded) {
    // an added record keeps its kind
  } else {
    FPendingKind = dcTotal;
    FPendingItem = -1;
    FPendingRecord = cxNoRecordIndex;
  }
  // A total change rebuilds through RefreshData, which may reload from the source; other kinds
  // only rebuild the row list, after the focus info is told the focused record changed when a
  // record was added or deleted.
  if (Kind == dcTotal) {
    RefreshData(false);
  } else {
    if (Kind == dcAdded || Kind == dcDeleted) FInfo->FocusedRecordChanged(false);
    TcxDestroyGuard guard(this);  // the notices sent meanwhile may free the controller
    FInfo->DataChanged();
    if (!guard.Alive()) return;
  }
  // A detail that is not being edited has its master take the changes of
  // its detail objects.
  if (FMasterRelation && (GetEditState() & (dceInsert | dceEdit)) == 0)
    if (TcxCustomDataController* Master = GetMasterDataController()) Master->DetailDataChanged();
}

void TcxCustomDataController::DoDataChanged() {
  // Nothing runs while the owner is being destroyed, or when no handler or listener would hear it.
  if (IsOwnerDestroying()) return;
  if (!OnDataChanged && !OnRecordChanged && FListeners.empty()) return;
  if (IsOwnerLoading()) {
    // Changes deferred to Loaded may name several records: Loaded reports
    // them as one change of the data, never as a change of the last record.
    FDataChangedPending = true;
    FDeliveredKind = dcTotal;
    FDeliveredItem = -1;
    FDeliveredRecord = cxNoRecordIndex;
    return;
  }
  FDataChangedPending = false;
  // A handler or listener may free the controller (its view with it).
  TcxDestroyGuard guard(this);
  // A pattern raises no record or data events of its own, though its listeners still hear. A
  // record-changed event goes out only for a value or record change of one named record: dcValue
  // of item 2 in record 7 calls DoRecordChanged(7, 2).
  if (!IsPattern()) {
    if (FDeliveredKind < dcAdded && FDeliveredRecord != cxNoRecordIndex)
      DoRecordChanged(FDeliveredRecord, FDeliveredItem);
    if (!guard.Alive()) return;
    OnDataChanged(this);
    if (!guard.Alive()) return;
  }
  // In grid mode the listeners are not told while the provider has a locate running.
  if (IsGridMode() && FProvider->LocateCount() > 0) return;
  // Listeners are called from a copy, each only while it is still registered, so a handler may add
  // or remove listeners (itself too) without disturbing the loop; a removed one is not called.
  const std::vector<TListener> Listeners = FListeners;
  for (const auto& L : Listeners) {
    bool Present = false;
    for (const auto& Now : FListeners) Present = Present || (Now.Owner == L.Owner && Now.Handler == L.Handler);
    if (Present) L.Handler(this);
    if (!guard.Alive()) return;
  }
}

void TcxCustomDataController::AddDataChangedListener(TObject* AOwner, TNotifyEvent AHandler) {
  // Duplicates are allowed, and each registration is called.
  FListeners.push_back({AOwner, AHandler});
}

void TcxCustomDataController::RemoveDataChangedListener(TObject* AOwner, TNotifyEvent AHandler) {
  // Removes only the first registration that matches both owner and handler.
  for (auto It = FListeners.begin(); It != FListeners.end(); ++It)
    if (It->Owner == AOwner && It->Handler == AHandler) {
      FListeners.erase(It);
      return;
    }
}

void TcxCustomDataController::BeginLocate() {
  // The controller's count and the provider's go up and down together; calls must pair.
  ++FLocateCount;
  FProvider->BeginLocate();
}

void TcxCustomDataController::EndLocate() {
  --FLocateCount;
  FProvider->EndLocate();
}

// ---- Items -------------------------------------------------------------------------------

Integer TcxCustomDataController::GetItemCount() const { return FFields->ExternalCount(); }

// The base controller answers -1 for every item.
Integer TcxCustomDataController::GetItemID(TObject*) const { return -1; }

Integer TcxCustomDataController::FindItemByID(Integer AID) const {
  for (Integer I = 0; I < GetItemCount(); ++I)
    if (GetItemID(GetItem(I)) == AID) return I;
  return -1;
}

Integer TcxCustomDataController::FindItemByFieldID(Integer AID) const {
  // Compares each item's field position with AID.
  for (Integer I = 0; I < GetItemCount(); ++I)
    if (GetItemField(I)->Index() == AID) return I;
  return -1;
}

void TcxCustomDataController::CheckItemRange(Integer AItemIndex) const {
  // Valid item indexes are 0 .. GetItemCount() - 1; the internal fields lie beyond them.
  if (AItemIndex < 0 || AItemIndex >= GetItemCount()) cxDataControllerError(cxSDataItemIndexError);
}

TcxCustomDataField* TcxCustomDataController::CreateField() { return FieldClass()->Create(FFields.get()); }

TcxCustomDataField* TcxCustomDataController::AddItemField(TObject* AItem) {
  // An item owns at most one field: a second AddItemField for it raises. The new field is
  // external, so the list places it before the internal fields and its index equals its item
  // index.
  if (FFields->FindByItem(AItem)) cxDataControllerError(cxSDataItemExistError);
  TcxCustomDataField* Field = CreateField();
  Field->SetItem(AItem);
  FFields->Add(Field);
  return Field;
}

void TcxCustomDataController::RemoveItem(TObject* AItem) {
  TcxCustomDataField* Field = FFields->FindByItem(AItem);
  // Unknown items are ignored. The delete runs inside a bracket, so the cleanup done by
  // FieldRemoved and the layout change are reported together.
  if (!Field) return;
  TcxUpdateBracket Bracket(this);
  delete Field;  // the field list reports it through FieldRemoved
  Change(dccLayout);
}

void TcxCustomDataController::FieldRemoved(TcxCustomDataField* AField) {
  // Drops every reference the controller's parts hold to the field (info, summary, filter, search,
  // incremental filter) before the field is freed; skipped during destruction, when those parts
  // are being torn down.
  if (FDestroying) return;
  FInfo->ForgetField(AField);
  FSummary->FieldRemoved(AField);
  FFilter->RemoveItemByItemLink(AField);
  if (FSearchField == AField) {
    FSearch->Cancel();
    FSearchField = nullptr;
  }
  if (FIncrementalFilterField == AField) FIncrementalFilterField = nullptr;
}

TcxCustomDataField* TcxCustomDataController::CreateInternalField() {
  // Internal fields sit after the items and are not counted by GetItemCount.
  TcxCustomDataField* Field = CreateField();
  Field->SetInternal(true);
  FFields->Add(Field);
  return Field;
}

bool TcxCustomDataController::IsRecordInRowList(Integer ARecordIndex) {
  // A record is in the row list when it has a record-list position, that is, when it passed the
  // filters.
  return FInfo->GetRecordListPosition(ARecordIndex) >= 0;
}

void TcxCustomDataController::UpdateItemIndexes() {
  // Each item's field moves to the item's place.
  const Integer Count = GetItemCount();
  for (Integer I = 0; I < Count; ++I) {
    TObject* Item = GetItem(I);
    for (Integer J = I + 1; J < Count; ++J)
      if (FFields->Items(J)->Item() == Item) {
        FFields->Move(J, I);
        break;
      }
  }
  Change(dccLayout);
}

TcxCustomDataField* TcxCustomDataController::GetItemField(Integer AItemIndex) const {
  // Item index and field index agree because the external fields precede the internal ones.
  CheckItemRange(AItemIndex);
  return FFields->Items(AItemIndex);
}

Integer TcxCustomDataController::GetItemIndexOfField(TcxCustomDataField* AField) const {
  // Null and internal fields answer -1.
  if (!AField || AField->IsInternal()) return -1;
  return AField->Index();
}

Integer TcxCustomDataController::GetItemIndexOf(TObject* AItem) const {
  TcxCustomDataField* Field = FFields->FindByItem(AItem);
  return Field ? GetItemIndexOfField(Field) : -1;
}

TcxValueTypeClass TcxCustomDataController::GetItemValueTypeClass(Integer AItemIndex) const {
  return GetItemField(AItemIndex)->ValueTypeClass();
}

void TcxCustomDataController::SetItemValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValue) {
  // With a record source the storage is rebuilt for the new type and ValueTypeChanged runs;
  // without one only the info learns of the field change.
  TcxCustomDataField* Field = GetItemField(AItemIndex);
  if (Field->ValueTypeClass() == AValue) return;
  Field->SetValueTypeClass(AValue);
  FInfo->FieldChanged(Field);
  if (HasRecordSource()) {
    RecreateStorage();
    ValueTypeChanged(AItemIndex);
  }
  FInfo->CheckUpdate();
  NotifyIfUnlocked();
}

// The plain controller compares values; a view that sorts by what it shows
// answers true here (the field keeps the flag that was set).
bool TcxCustomDataController::GetItemSortByDisplayText(Integer) const { return false; }

void TcxCustomDataController::SetItemSortByDisplayText(Integer AItemIndex, bool AValue) {
  // Only the field's flag changes; the info is told so that a rebuild can reorder, and
  // NotifyIfUnlocked sends what that raised.
  TcxCustomDataField* Field = GetItemField(AItemIndex);
  if (Field->SortByDisplayText() == AValue) return;
  Field->SetSortByDisplayText(AValue);
  FInfo->FieldChanged(Field);
  NotifyIfUnlocked();
}

// The base controller sorts no item by display text.
bool TcxCustomDataController::IsItemDisplayTextSorted(Integer, bool) const { return false; }

bool TcxCustomDataController::IsItemSortedByDisplayTextOrString(Integer AItemIndex) const {
  // True when the item is display-text sorted or its value definition holds text; a field without
  // a definition answers false.
  if (IsItemDisplayTextSorted(AItemIndex, HasOption(dcoCompareDisplayTexts))) return true;
  TcxValueDef* Def = GetItemField(AItemIndex)->ValueDef();
  return Def && Def->IsText();
}

void TcxCustomDataController::BroadcastComponentRemoved(TComponent* AComponent) {
  // The removed component is dropped from the fields, from the main filter's items and from every
  // extra filter.
  FFields->BroadcastComponentRemoved(AComponent);
  FFilter->RemoveItemByItemLink(AComponent);
  FFilterList->RemoveComponent(AComponent);
}

// In the base controller every item is editable.
bool TcxCustomDataController::CanEditItem(Integer) const { return true; }

// ---- Records and values ------------------------------------------------------------------

Integer TcxCustomDataController::GetRecordCount() const { return FDataStorage->RecordCount(); }

Integer TcxCustomDataController::NewItemRecordIndex() {
  // 0 means no internal record is held: the first call acquires one from the storage, and later
  // calls answer the same index until StorageReset or DeleteRecord sets it back to 0.
  if (FNewItemRecordIndex == 0) FNewItemRecordIndex = FDataStorage->AcquireInternalRecord();
  return FNewItemRecordIndex;
}

void TcxCustomDataController::CheckRecordRange(Integer ARecordIndex) {
  // Accepts 0 .. GetRecordCount() - 1 and the new item row's negative record; cxNoRecordIndex and
  // any other negative index raise. Checking a negative index acquires the new item row's record
  // when none is held yet.
  if (ARecordIndex >= 0 && ARecordIndex < GetRecordCount()) return;
  if (ARecordIndex < 0 && ARecordIndex != cxNoRecordIndex && ARecordIndex == NewItemRecordIndex()) return;
  cxDataControllerError(cxSDataRecordIndexError);
}

Integer TcxCustomDataController::AppendRecord() {
  // With appends through the source the record comes from LoadRecordFromSource; otherwise the
  // record source appends, or the storage adds one at the end, and a dcAdded change is recorded
  // for it.
  if (IsAppendThroughSource()) return LoadRecordFromSource();
  const Integer Result = HasRecordSource() ? FProvider->SourceAppend() : FDataStorage->AddRecord();
  DataChanged(dcAdded, -1, Result);
  return Result;
}

Integer TcxCustomDataController::LoadRecordFromSource() {
  const Integer Result = FProvider->SourceAppend();
  // A negative answer from the source means no record was appended, and no change is recorded.
  if (Result >= 0) DataChanged(dcAdded, -1, Result);
  return Result;
}

void TcxCustomDataController::DeleteRecordInSource(Integer ARecordIndex) { FProvider->SourceDelete(ARecordIndex); }

Integer TcxCustomDataController::InsertRecord(Integer ARecordIndex) {
  // ARecordIndex may equal the record count, inserting at the end. The source may answer another
  // index, which is then used; detail clones, the bookmark and the nearest record shift before the
  // change is recorded, so each held index names its record again.
  if (ARecordIndex < 0 || ARecordIndex > GetRecordCount()) cxDataControllerError(cxSDataRecordIndexError);
  if (HasRecordSource())
    ARecordIndex = FProvider->SourceInsert(ARecordIndex);
  else
    FDataStorage->InsertRecordAt(ARecordIndex);
  DetailsRecordInserted(ARecordIndex);
  RecordsShifting(ARecordIndex, 1);
  DataChanged(dcAdded, -1, ARecordIndex);
  return ARecordIndex;
}

void TcxCustomDataController::RecordsShifting(Integer ARecordIndex, Integer ADelta) {
  // Keeps the record indexes the controller holds in step with an insert (ADelta > 0) or a delete
  // at ARecordIndex. Example: bookmark at 5; an insert at 3 makes it 6, a delete of 5 clears it, a
  // delete of 3 makes it 4.
  if (ADelta > 0) {
    if (FNearestRecordIndex >= ARecordIndex) ++FNearestRecordIndex;
    if (FBookmarkRecordIndex >= ARecordIndex) ++FBookmarkRecordIndex;
  } else if (FBookmarkRecordIndex == ARecordIndex) {
    ClearBookmark();
  } else if (FBookmarkRecordIndex > ARecordIndex) {
    --FBookmarkRecordIndex;
  }
  // (After a delete the nearest record is moved by DeleteFocused.)
  FInfo->RecordsShifted(ARecordIndex, ADelta);
}

void TcxCustomDataController::DeleteRecord(Integer ARecordIndex) {
  // A record being edited is forgotten by the provider before it goes. An internal (negative)
  // record is deleted from the storage only and raises no change; when it was the new item row's
  // record, the next NewItemRecordIndex acquires a new one.
  CheckRecordRange(ARecordIndex);
  if (FProvider->EditingRecordIndex() == ARecordIndex) FProvider->ForgetEditingRecord();
  if (ARecordIndex >= 0 && HasRecordSource())
    DeleteRecordInSource(ARecordIndex);
  else
    FDataStorage->DeleteRecordAt(ARecordIndex);
  if (ARecordIndex < 0) {
    if (ARecordIndex == FNewItemRecordIndex) FNewItemRecordIndex = 0;
    return;
  }
  DetailsRecordDeleted(ARecordIndex);
  RecordsShifting(ARecordIndex, -1);
  DataChanged(dcDeleted, -1, ARecordIndex);
}

// In grid mode the records are the provider's window of the dataset: only
// the provider changes them (through ChangeRecordCount and WriteRecordValue).
void TcxCustomDataController::SetRecordCount(Integer AValue) {
  if (!IsGridMode()) ChangeRecordCount(AValue);
}

void TcxCustomDataController::ChangeRecordCount(Integer AValue) {
  // A negative count becomes 0. Inside a bracket, an editing record beyond the new count is
  // forgotten; the source then appends until the count fits or it refuses, and deletes from the
  // end, or the storage resizes without a source. The change names no record (cxNoRecordIndex).
  AValue = std::max(AValue, 0);
  const Integer Old = GetRecordCount();
  if (AValue == Old) return;
  TcxUpdateBracket Bracket(this);
  if (FProvider->HasEditingRecord() && FProvider->EditingRecordIndex() >= AValue) FProvider->ForgetEditingRecord();
  if (HasRecordSource()) {
    // The source adds or drops records (from the end) until the count fits.
    while (GetRecordCount() < AValue && FProvider->SourceAppend() >= 0) {
    }
    while (GetRecordCount() > AValue) FProvider->SourceDelete(GetRecordCount() - 1);
  } else {
    FDataStorage->SetRecordCount(AValue);
  }
  FInfo->CheckSelection();
  // A bookmark beyond the new end is cleared.
  if (FBookmarkRecordIndex >= AValue) ClearBookmark();
  DataChanged(AValue < Old ? dcDeleted : dcAdded, -1, cxNoRecordIndex);
}

bool TcxCustomDataController::IsSourceField(TcxCustomDataField* AField) const {
  // A field reads from the source when it is an item or refers to an item's field; an internal
  // field of its own, such as the record handle field, stays in the storage.
  if (!AField) return false;
  return !AField->IsInternal() || (AField->ReferenceField() && !AField->ReferenceField()->IsInternal());
}

Variant TcxCustomDataController::GetRecordValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  return GetItemValue(ARecordIndex, AField);
}

Variant TcxCustomDataController::GetItemValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  // Negative (internal) records are always read from the storage; a field without a value
  // definition answers Null there.
  if (!AField) return Null();
  if (ARecordIndex >= 0 && FProvider->CustomDataSource() && IsSourceField(AField))
    return FProvider->SourceValue(ARecordIndex, AField);
  // In grid mode the storage keeps no copy of the source's values: they are
  // read from the provider's window.
  if (ARecordIndex >= 0 && IsGridMode() && IsSourceField(AField)) return FProvider->ValueOf(ARecordIndex, AField);
  if (!AField->ValueDef()) return Null();
  return FDataStorage->ReadValue(ARecordIndex, AField->ValueDef());
}

String TcxCustomDataController::GetRecordDisplayText(Integer ARecordIndex, TcxCustomDataField* AField) {
  // The same order as GetItemValue: a storage field that keeps texts answers its stored text, any
  // other its value converted to a string.
  if (!AField) return String();
  if (ARecordIndex >= 0 && FProvider->CustomDataSource() && IsSourceField(AField))
    return FProvider->SourceDisplayText(ARecordIndex, AField);
  if (ARecordIndex >= 0 && IsGridMode() && IsSourceField(AField))
    return FProvider->DisplayTextOf(ARecordIndex, AField);
  TcxValueDef* Def = AField->ValueDef();
  if (!Def) return String();
  if (Def->KeepsText()) return FDataStorage->ReadText(ARecordIndex, Def);
  return VarToStr(FDataStorage->ReadValue(ARecordIndex, Def));
}

Variant TcxCustomDataController::GetValue(Integer ARecordIndex, Integer AItemIndex) {
  // The item index is checked before the record index; both raise on bad input.
  TcxCustomDataField* Field = GetItemField(AItemIndex);
  CheckRecordRange(ARecordIndex);
  return GetRecordValue(ARecordIndex, Field);
}

String TcxCustomDataController::GetDisplayText(Integer ARecordIndex, Integer AItemIndex) {
  TcxCustomDataField* Field = GetItemField(AItemIndex);
  CheckRecordRange(ARecordIndex);
  return GetRecordDisplayText(ARecordIndex, Field);
}

void TcxCustomDataController::SetValue(Integer ARecordIndex, Integer AItemIndex, const Variant& AValue) {
  // In grid mode values change only through the provider, so nothing happens here.
  if (!IsGridMode()) WriteRecordValue(ARecordIndex, AItemIndex, AValue);
}

void TcxCustomDataController::WriteRecordValue(Integer ARecordIndex, Integer AItemIndex, const Variant& AValue) {
  TcxCustomDataField* Field = GetItemField(AItemIndex);
  CheckRecordRange(ARecordIndex);
  // Source fields of source records are written to the source, any other field with a definition
  // to the storage; a field with neither is not written, yet the change is still recorded.
  if (ARecordIndex >= 0 && FProvider->CustomDataSource() && IsSourceField(Field))
    FProvider->SourceSetValue(ARecordIndex, Field, AValue);
  else if (Field->ValueDef())
    FDataStorage->WriteValue(ARecordIndex, Field->ValueDef(), AValue);
  DataChanged(dcValue, AItemIndex, ARecordIndex);
}

void TcxCustomDataController::SetDisplayText(Integer ARecordIndex, Integer AItemIndex, const String& AText) {
  if (IsGridMode()) return;
  TcxCustomDataField* Field = GetItemField(AItemIndex);
  CheckRecordRange(ARecordIndex);
  TcxValueDef* Def = Field->ValueDef();
  // Only a definition that keeps texts stores the text; the value stays as it was.
  if (Def && Def->KeepsText()) FDataStorage->WriteText(ARecordIndex, Def, AText);
  DataChanged(dcValue, AItemIndex, ARecordIndex);
}

Variant TcxCustomDataController::GetRecordValues(Integer ARecordIndex,
                                                 const std::vector<TcxCustomDataField*>& AFields) {
  // Without key fields the record source's identity of the record is its key.
  if (AFields.empty()) return ARecordIndex >= 0 ? FProvider->SourceRecordId(ARecordIndex) : Null();
  // One field answers its plain value; several answer a variant array in the fields' order.
  if (AFields.size() == 1) return GetRecordValue(ARecordIndex, AFields[0]);
  std::vector<Variant> Values;
  for (auto* F : AFields) Values.push_back(GetRecordValue(ARecordIndex, F));
  return VarArrayOf(Values);
}

std::vector<Variant> TcxCustomDataController::GetGroupingValues(Integer ARecordIndex) {
  // One value per grouping level, outermost first; an index outside the records gives Null for
  // every level.
  std::vector<Variant> Result;
  const bool Valid = ARecordIndex >= 0 && ARecordIndex < GetRecordCount();
  for (Integer L = 0; L < FInfo->GroupingFields()->Count(); ++L)
    Result.push_back(Valid ? GetRecordValue(ARecordIndex, FInfo->GroupingFields()->Items(L).Field) : Null());
  return Result;
}

void TcxCustomDataController::CopyRecordValues(Integer AFromRecordIndex, Integer AToRecordIndex) {
  // A record of the source keeps its values in the source: they are read
  // from it and written to it, not to the storage's shadow of the record.
  const bool FromSource = AFromRecordIndex >= 0 && HasRecordSource();
  const bool ToSource = AToRecordIndex >= 0 && HasRecordSource();
  // Every field is copied, the internal ones included.
  for (Integer I = 0; I < FFields->Count(); ++I) {
    TcxCustomDataField* Field = FFields->Items(I);
    TcxValueDef* Def = Field->ValueDef();
    // Source fields are read through GetRecordValue, which asks the source when the origin is a
    // source record; a storage target gets the value only when the field has a definition.
    if ((FromSource || ToSource) && IsSourceField(Field)) {
      const Variant Value = GetRecordValue(AFromRecordIndex, Field);
      if (ToSource)
        FProvider->SourceSetValue(AToRecordIndex, Field, Value);
      else if (Def)
        FDataStorage->WriteValue(AToRecordIndex, Def, Value);
      continue;
    }
    // Storage fields copy the value and, when the definition keeps them, the display text.
    if (!Def) continue;
    FDataStorage->WriteValue(AToRecordIndex, Def, FDataStorage->ReadValue(AFromRecordIndex, Def));
    if (Def->KeepsText()) FDataStorage->WriteText(AToRecordIndex, Def, FDataStorage->ReadText(AFromRecordIndex, Def));
  }
}

// ---- Rows and focus ----------------------------------------------------------------------

Integer TcxCustomDataController::GetRowCount() const { return FInfo->GetRowCount(); }
TcxRowInfo TcxCustomDataController::GetRowInfo(Integer ARowIndex) const { return FInfo->GetRowInfo(ARowIndex); }
Integer TcxCustomDataController::GetFilteredRecordCount() const { return FInfo->GetRecordListCount(); }

Integer TcxCustomDataController::GetFilteredRecordIndex(Integer APosition) const {
  // Positions outside the filtered record list answer -1.
  if (APosition < 0 || APosition >= FInfo->GetRecordListCount()) return -1;
  return FInfo->GetRecordListItem(APosition);
}

// A negative answer means the record is not in the row list, as IsRecordInRowList tests.
Integer TcxCustomDataController::GetFilteredIndexByRecordIndex(Integer ARecordIndex) const {
  return FInfo->GetRecordListPosition(ARecordIndex);
}

Integer TcxCustomDataController::GetRowIndexByRecordIndex(Integer ARecordIndex, bool AMakeVisible) {
  return FInfo->GetRowIndexByRecordIndex(ARecordIndex, AMakeVisible);
}

bool TcxCustomDataController::FocusRow(Integer ARowIndex) {
  // A provider in step with an outside source may refuse to leave its record.
  if (FProvider->IsSyncMode() && !FProvider->IsInserting() && ARowIndex != GetFocusedRowIndex()) {
    // The target is clamped to -1 .. GetRowCount() - 1 before its record is checked; no row gives
    // record -1.
    const Integer Row = std::clamp(ARowIndex, -1, GetRowCount() - 1);
    const Integer Record = Row == -1 ? -1 : GetRowInfo(Row).RecordIndex;
    if (!CanFocusRecord(Record)) return false;
  }
  // The focus notices' handlers may free this controller (with its control).
  TcxDestroyGuard Alive(this);
  FInfo->ChangeFocusedRow(ARowIndex, false);
  FInfo->CheckUpdate();  // may deliver the notices already
  if (Alive.Alive()) NotifyIfUnlocked();
  // When the controller was freed meanwhile the focus counts as done.
  if (!Alive.Alive()) return true;
  // In step with an outside source, the details already made for the newly focused record take
  // over its focus too.
  if (FProvider->IsSyncMode() && FocusDetailsOnFocus()) {
    const Integer Record = GetFocusedRecordIndex();
    if (Record >= 0) FocusDetails(Record);
  }
  return true;
}

void TcxCustomDataController::FocusDetails(Integer ARecordIndex) {
  // FInFocusDetails stops a detail's focus change from coming back here while the details are
  // visited.
  if (FInFocusDetails) return;
  TcxDetailObject* Object = DetailObjectOf(ARecordIndex);
  if (!Object) return;
  TcxFlagGuard Guard(FInFocusDetails, true);
  // Only details already made for the record: focusing makes none.
  for (Integer I = 0; I < Object->InfoCount(); ++I)
    if (TcxCustomDataController* Detail = GetDetailDataController(Object->LinkObjectAt(I)))
      Detail->SyncFocusedRecord();
}

void TcxCustomDataController::FocusRecord(Integer ARecordIndex) {
  CheckRecordRange(ARecordIndex);
  // The new item row's negative record passes the range check but has no row to focus. The row
  // list is brought up to date first, so the record's row, made visible, is current.
  if (ARecordIndex < 0) return;
  FInfo->CheckUpdate();
  FocusRow(GetRowIndexByRecordIndex(ARecordIndex, true));
}

Integer TcxCustomDataController::GetFocusedRowIndex() const { return FInfo->GetFocusedRowIndex(); }
Integer TcxCustomDataController::GetFocusedRecordIndex() const { return FInfo->GetFocusedRecordIndex(); }
// In grid mode the provider moves its cursor; the focus follows it.
void TcxCustomDataController::FocusFirstRow() {
  if (IsGridMode())
    FProvider->First();
  else
    FocusRow(0);
}
void TcxCustomDataController::FocusLastRow() {
  if (IsGridMode())
    FProvider->Last();
  else
    FocusRow(GetRowCount() - 1);
}
void TcxCustomDataController::FocusNextRow() {
  if (IsGridMode())
    FProvider->Next();
  else
    FocusRow(GetFocusedRowIndex() + 1);
}
void TcxCustomDataController::FocusPriorRow() {
  // A target before row 0 is clamped to row 0; MoveFocusBy clamps a negative target the same way.
  if (IsGridMode())
    FProvider->Prior();
  else
    FocusRow(std::max(GetFocusedRowIndex() - 1, 0));
}
void TcxCustomDataController::MoveFocusBy(Integer ADistance) {
  if (IsGridMode())
    FProvider->MoveBy(ADistance);
  else
    FocusRow(std::max(GetFocusedRowIndex() + ADistance, 0));
}
bool TcxCustomDataController::IsFirstRowFocused() const {
  if (IsGridMode()) return FProvider->IsBOF();
  // With no rows both IsFirstRowFocused and IsLastRowFocused answer true.
  return GetRowCount() == 0 || GetFocusedRowIndex() == 0;
}
bool TcxCustomDataController::IsLastRowFocused() const {
  if (IsGridMode()) return FProvider->IsEOF();
  return GetRowCount() == 0 || GetFocusedRowIndex() == GetRowCount() - 1;
}
void TcxCustomDataController::SetItemIsTextEdit(Integer AItemIndex, bool AValue) {
  CheckItemRange(AItemIndex);
  GetItemField(AItemIndex)->SetIsTextEdit(AValue);
}

void TcxCustomDataController::CheckGridMode() {
  if (!FProvider || FDestroying) return;
  const bool Was = IsGridMode();
  // The provider's load-all flag follows whether any grouping field exists; when that turns grid
  // mode on or off, the storage is rebuilt.
  FProvider->SetLoadAllNeeded(FInfo->GroupingFields()->Count() > 0);
  if (Was != IsGridMode()) RecreateStorage();
}

void TcxCustomDataController::ScrollGridModeBuffer(Integer ADistance) {
  if (IsGridMode()) FProvider->Scroll(ADistance);
}

void TcxCustomDataController::CheckFocusAfterClear() {
  // After a clear that left no focused row, row 0 takes the focus unless the new item row holds
  // it.
  if (GetFocusedRowIndex() == -1 && !FNewItemRowFocused) FocusRow(0);
}

bool TcxCustomDataController::LeaveRecord(Integer ARecordIndex) {
  // Without an active source, leaving a record other than the one being edited posts the edit. The
  // answer is always true.
  if (!FProvider->IsSourceActive() && FProvider->HasEditingRecord() && FProvider->EditingRecordIndex() != ARecordIndex)
    PostRecord();
  return true;
}

void TcxCustomDataController::ChangeExpanding(Integer ARowIndex, bool AExpanded, bool ARecursive) {
  // ChangeExpanding, FullExpand and FullCollapse change the info, let it rebuild, then deliver
  // what that raised.
  FInfo->ChangeExpanding(ARowIndex, AExpanded, ARecursive);
  FInfo->CheckUpdate();
  NotifyIfUnlocked();
}

void TcxCustomDataController::FullExpand() {
  FInfo->FullExpand();
  FInfo->CheckUpdate();
  NotifyIfUnlocked();
}

void TcxCustomDataController::FullCollapse() {
  FInfo->FullCollapse();
  FInfo->CheckUpdate();
  NotifyIfUnlocked();
}

// ---- Sorting and grouping ----------------------------------------------------------------

void TcxCustomDataController::PostPendingEdit() {
  // A pending insert or edit is posted before the sorting or grouping changes.
  if ((GetEditState() & (dceInsert | dceEdit)) != 0 && FProvider->HasEditingRecord()) PostRecord();
}

void TcxCustomDataController::SetItemSortOrder(Integer AItemIndex, TcxDataSortOrder AOrder) {
  TcxCustomDataField* Field = GetItemField(AItemIndex);
  // Setting the order the field already has does nothing. FSortingChanged makes the next
  // InfoUpdated add dccSortingChanged, so OnSortingChanged fires once per change.
  if (FInfo->SortingFields()->OrderOf(Field) == AOrder) return;
  PostPendingEdit();
  FSortingChanged = true;
  FInfo->ChangeSorting(Field, AOrder);
  NotifyIfUnlocked();
}

TcxDataSortOrder TcxCustomDataController::GetItemSortOrder(Integer AItemIndex) const {
  return FInfo->SortOrderOf(GetItemField(AItemIndex));
}

void TcxCustomDataController::ClearSorting(bool AKeepGrouping) {
  // Counts the sorting entries that would remain: with AKeepGrouping only grouped fields stay.
  // Example: sorting by A (grouped) and B gives Before 2 and After 1, so sorting is cleared;
  // sorting by A alone does nothing. Without AKeepGrouping After is 0, so any sorting is cleared.
  const Integer Before = FInfo->SortingFields()->Count();
  Integer After = 0;
  if (AKeepGrouping)
    for (Integer I = 0; I < Before; ++I)
      if (FInfo->GroupIndexOf(FInfo->SortingFields()->Items(I).Field) >= 0) ++After;
  if (After == Before) return;
  PostPendingEdit();
  FSortingChanged = true;
  FInfo->ClearSorting(AKeepGrouping);
  NotifyIfUnlocked();
}

void TcxCustomDataController::SetItemGroupIndex(Integer AItemIndex, Integer AGroupIndex) {
  TcxCustomDataField* Field = GetItemField(AItemIndex);
  const Integer Current = FInfo->GroupIndexOf(Field);
  // Any negative group index means ungrouped, so going from -1 to -2 changes nothing.
  if (Current == AGroupIndex || (Current < 0 && AGroupIndex < 0)) return;
  PostPendingEdit();
  FGroupingChanged = true;
  FInfo->ChangeGrouping(Field, AGroupIndex);
  NotifyIfUnlocked();
}

Integer TcxCustomDataController::GetItemGroupIndex(Integer AItemIndex) const {
  return FInfo->GroupIndexOf(GetItemField(AItemIndex));
}

void TcxCustomDataController::ClearGrouping() {
  // Fields are ungrouped from the deepest level up, inside one bracket, so one round of notices
  // covers them all.
  if (FInfo->GroupingFields()->Count() == 0) return;
  TcxUpdateBracket Bracket(this);
  while (FInfo->GroupingFields()->Count() > 0)
    SetItemGroupIndex(GetItemIndexOfField(FInfo->GroupingFields()->Items(FInfo->GroupingFields()->Count() - 1).Field), -1);
}

void TcxCustomDataController::CheckItemResort(Integer AItemIndex) {
  // -1 stands for any item and always rebuilds the rows; otherwise only a sorted item does.
  if (AItemIndex == -1 || GetItemSortOrder(AItemIndex) != soNone) RefreshRows();
}

void TcxCustomDataController::RefreshRows() {
  FInfo->DataChanged();
  NotifyIfUnlocked();
}

bool TcxCustomDataController::IsGrouped() const { return FInfo->IsGrouped(); }

// ---- Comparison ---------------------------------------------------------------------------

TcxCompareMode TcxCustomDataController::CompareModeOf(TcxCustomDataField* AField) const {
  for (const auto& M : FCompareModes)
    if (M.first == AField) return M.second;
  return TcxCompareMode::NotPrepared;
}

void TcxCustomDataController::PrepareCompare(const std::vector<TcxDataSortInfo>& AEntries) {
  // Fixes how each field of AEntries compares for a run of comparisons: by display texts, by
  // values, or by stored data through the storage or the source. The cache is emptied first, so
  // NeedsValueCompare decides from the options and not from old modes. Calls must pair with
  // UnprepareCompare.
  FCompareModes.clear();
  std::vector<std::pair<TcxCustomDataField*, TcxCompareMode>> Modes;
  for (const auto& E : AEntries) {
    TcxCompareMode Mode = TcxCompareMode::StoredData;
    if (NeedsValueCompare(E.Field))
      Mode = ComparesDisplayText(E.Field) ? TcxCompareMode::DisplayTexts : TcxCompareMode::Values;
    Modes.emplace_back(E.Field, Mode);
  }
  FCompareModes = std::move(Modes);
}

void TcxCustomDataController::UnprepareCompare() { FCompareModes.clear(); }

bool TcxCustomDataController::StringCompareApplies(TcxCustomDataField* AField) const {
  // The string options matter only for fields whose definitions hold text.
  return (FOptions & (dcoCompareLocaleAware | dcoCompareIgnoreCase)) != 0 && AField->ValueDef() &&
         AField->ValueDef()->IsText();
}

bool TcxCustomDataController::ComparesDisplayText(TcxCustomDataField* AField) const {
  // FInternalFind and internal fields always compare by value; other items by display text when
  // the view sorts them so.
  if (FInternalFind || AField->IsInternal()) return false;
  const Integer Item = GetItemIndexOfField(AField);
  return Item >= 0 && IsItemDisplayTextSorted(Item, HasOption(dcoCompareDisplayTexts));
}

bool TcxCustomDataController::NeedsValueCompare(TcxCustomDataField* AField) const {
  // A prepared mode decides when present; otherwise the string options and display-text sorting
  // do.
  const TcxCompareMode Mode = CompareModeOf(AField);
  if (Mode != TcxCompareMode::NotPrepared) return Mode != TcxCompareMode::StoredData;
  return StringCompareApplies(AField) || ComparesDisplayText(AField);
}

Variant TcxCustomDataController::GetGroupValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  // Fields prepared to compare display texts give their text as the grouping value; all others
  // give their value.
  if (CompareModeOf(AField) == TcxCompareMode::DisplayTexts) return Variant(GetRecordDisplayText(ARecordIndex, AField));
  return GetRecordValue(ARecordIndex, AField);
}

Integer TcxCustomDataController::CompareRecordsByField(Integer ARecordIndex1, Integer ARecordIndex2,
                                                       TcxCustomDataField* AField) {
  // Three ways: OnCompare or the value options on fetched values, the record source, or the
  // storage on stored data. Once the value path is taken, a set OnCompare handler decides, also
  // for an internal field that reached it through NeedsValueCompare.
  if ((OnCompare && !AField->IsInternal()) || NeedsValueCompare(AField)) {
    const Variant V1 = GetGroupValue(ARecordIndex1, AField);
    const Variant V2 = GetGroupValue(ARecordIndex2, AField);
    if (OnCompare) {
      Integer Result = 0;
      OnCompare(this, ARecordIndex1, ARecordIndex2, GetItemIndexOfField(AField), V1, V2, Result);
      return Result;
    }
    // Two strings follow the options: locale-aware with or without case, or case-free by comparing
    // upper-cased strings ordinally; with neither option, or with other types,
    // CompareVariantValues decides.
    if (VarIsStr(V1) && VarIsStr(V2)) {
      const String A = VarToStr(V1), B = VarToStr(V2);
      const bool Locale = HasOption(dcoCompareLocaleAware), IgnoreCase = HasOption(dcoCompareIgnoreCase);
      if (Locale && IgnoreCase) return AnsiCompareText(A, B);
      if (Locale) return AnsiCompareStr(A, B);
      if (IgnoreCase) return CompareStr(AnsiUpperCase(A), AnsiUpperCase(B));
    }
    return CompareVariantValues(V1, V2);
  }
  // Values of the record source are compared by the source (the provider
  // takes internal records from the storage).
  if (HasRecordSource() && IsSourceField(AField)) return FProvider->CompareRecords(ARecordIndex1, ARecordIndex2, AField);
  // A field without a definition makes all records equal by it.
  if (!AField->ValueDef()) return 0;
  return FDataStorage->CompareRecordValues(ARecordIndex1, ARecordIndex2, AField->ValueDef());
}

Integer TcxCustomDataController::CompareRecordsBySortEntry(Integer ARecordIndex1, Integer ARecordIndex2,
                                                           const TcxDataSortInfo& AEntry) {
  const Integer R = CompareRecordsByField(ARecordIndex1, ARecordIndex2, AEntry.Field);
  // A descending entry negates the field's result.
  return AEntry.SortOrder == soDescending ? -R : R;
}

Integer TcxCustomDataController::CompareRecords(Integer ARecordIndex1, Integer ARecordIndex2) {
  if (ARecordIndex1 == ARecordIndex2) return 0;
  const Integer Editing = FProvider->EditingRecordIndex();
  // The record being edited or inserted keeps its place beside the
  // neighbour taken when editing began, until it is posted.
  if (Editing != cxNoRecordIndex && (ARecordIndex1 == Editing || ARecordIndex2 == Editing)) {
    // Sign states the result from the editing record's side: 1 when it is the first argument, -1
    // when it is the second.
    const Integer Sign = ARecordIndex1 == Editing ? 1 : -1;
    const Integer Other = ARecordIndex1 == Editing ? ARecordIndex2 : ARecordIndex1;
    // With a previous neighbour recorded, the editing record orders after the other record.
    if (FProvider->EditingPrevRecordIndex() != cxNoRecordIndex) return Sign;
    const Integer Next = FProvider->EditingNextRecordIndex();
    // With only a next neighbour N, the editing record E orders before N, and otherwise as N
    // compares with the other record, a tie counting as before it. Example: N and O compare equal,
    // so CompareRecords(E, O) gives 1 * -1 = -1.
    if (Next != cxNoRecordIndex) {
      if (Other == Next) return -Sign;
      const Integer R = CompareRecords(Next, Other);
      return Sign * (R == 0 ? -1 : R);
    }
  }
  // Otherwise each total sorting entry decides in turn; records equal by all of them fall back to
  // CompareRecordIndexes, so no two distinct records compare equal.
  TcxSortingFieldList* Total = FInfo->TotalSortingFields();
  for (Integer I = 0; I < Total->Count(); ++I) {
    const Integer R = CompareRecordsBySortEntry(ARecordIndex1, ARecordIndex2, Total->Items(I));
    if (R != 0) return R;
  }
  return CompareRecordIndexes(ARecordIndex1, ARecordIndex2);
}

// ---- Selection -----------------------------------------------------------------------------

Integer TcxCustomDataController::GetSelectedCount() const {
  // In focused-row-only selection the focused row is the one selectable row; it counts when
  // FFocusedSelected is set and a row is focused.
  if (IsFocusedRowOnlySelection()) return FFocusedSelected && GetFocusedRowIndex() != -1 ? 1 : 0;
  return FInfo->SelectedCount();
}

Integer TcxCustomDataController::GetSelectedRowIndex(Integer AIndex) const {
  if (IsFocusedRowOnlySelection()) return AIndex == 0 && GetSelectedCount() == 1 ? GetFocusedRowIndex() : -1;
  if (AIndex < 0 || AIndex >= FInfo->SelectedCount()) return -1;
  return FInfo->SelectedRowIndex(AIndex);
}

bool TcxCustomDataController::IsRowSelected(Integer ARowIndex) const {
  if (IsFocusedRowOnlySelection()) return FFocusedSelected && ARowIndex != -1 && ARowIndex == GetFocusedRowIndex();
  return FInfo->IsRowSelected(ARowIndex);
}

void TcxCustomDataController::SetFocusedSelected(bool AValue) {
  // Remembering the focused row as the one selected row makes the next notice name it: selecting
  // gives (row, row), which names one row, and deselecting gives (row, -1). With no focused row no
  // notice is raised.
  if (AValue == FFocusedSelected) return;
  FFocusedSelected = AValue;
  if (GetFocusedRowIndex() != -1) {
    FPrevSelectedCount = TcxSelectedCount::One;
    FPrevSelectedRow = GetFocusedRowIndex();
    Change(dccSelection);
  }
}

void TcxCustomDataController::ChangeRowSelection(Integer ARowIndex, bool ASelect) {
  // Ignored in focused-row-only selection, where SetFocusedSelected governs.
  if (IsFocusedRowOnlySelection()) return;
  FInfo->ChangeRowSelection(ARowIndex, ASelect);
  FInfo->CheckUpdate();
  NotifyIfUnlocked();
}

void TcxCustomDataController::ClearSelection() {
  FInfo->ClearSelection();
  FInfo->CheckUpdate();
  NotifyIfUnlocked();
}

void TcxCustomDataController::SelectRows(Integer AFrom, Integer ATo) {
  // The bounds may come in either order; every row between them is selected inside one bracket.
  if (AFrom > ATo) std::swap(AFrom, ATo);
  TcxUpdateBracket Bracket(this);
  for (Integer R = AFrom; R <= ATo; ++R) ChangeRowSelection(R, true);
}

void TcxCustomDataController::SelectAll() {
  if (GetRowCount() > 0) SelectRows(0, GetRowCount() - 1);
}

void TcxCustomDataController::SetSelectionAnchor(Integer ARowIndex) {
  // The info checks the row index before it becomes the anchor.
  FInfo->CheckRowIndex(ARowIndex);
  FInfo->Selection()->SetAnchorRowIndex(ARowIndex);
}

void TcxCustomDataController::ClearSelectionAnchor() { FInfo->Selection()->SetAnchorRowIndex(-1); }
Integer TcxCustomDataController::GetSelectionAnchorRowIndex() const { return FInfo->Selection()->AnchorRowIndex(); }

void TcxCustomDataController::SelectFromAnchor(Integer ARowIndex, bool AKeepSelection) {
  // Without an anchor nothing happens. The anchor is set back afterwards, so it stays where the
  // range began whatever the calls in between did to it.
  const Integer Anchor = FInfo->Selection()->AnchorRowIndex();
  if (Anchor == -1) return;
  TcxUpdateBracket Bracket(this);
  if (!AKeepSelection) FInfo->ClearSelection();
  SelectRows(Anchor, ARowIndex);
  FInfo->Selection()->SetAnchorRowIndex(Anchor);
}

void TcxCustomDataController::SyncSelected() {
  // Leaves only the focused row selected, or nothing when no row is focused.
  if (IsFocusedRowOnlySelection()) return;
  TcxUpdateBracket Bracket(this);
  FInfo->ClearSelection();
  if (GetFocusedRowIndex() != -1) FInfo->ChangeRowSelection(GetFocusedRowIndex(), true);
}

void TcxCustomDataController::SelectFocusedOnly() { SyncSelected(); }

void TcxCustomDataController::ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc) {
  // Selected rows are collected before AProc runs, so a procedure that changes the selection does
  // not shift the walk; the all-rows walk reads GetRowCount on each step.
  if (ASelectedOnly) {
    std::vector<Integer> Rows;
    for (Integer I = 0; I < GetSelectedCount(); ++I) Rows.push_back(GetSelectedRowIndex(I));
    for (Integer R : Rows) AProc(R, GetRowInfo(R));
  } else {
    for (Integer R = 0; R < GetRowCount(); ++R) AProc(R, GetRowInfo(R));
  }
}

bool TcxCustomDataController::FocusSelectedRow(Integer ASelectedIndex) {
  // True only when the selected row exists and the focus really reached it, since FocusRow may
  // refuse.
  const Integer Row = GetSelectedRowIndex(ASelectedIndex);
  FocusRow(Row);
  return Row != -1 && GetFocusedRowIndex() == Row;
}

// ---- Editing ---------------------------------------------------------------------------------

Integer TcxCustomDataController::GetEditState() {
  // Insert or edit, plus the changing and modified bits, only while the provider edits; 0
  // otherwise.
  Integer Result = 0;
  if (FProvider->IsEditing()) {
    Result |= FProvider->IsInserting() ? dceInsert : dceEdit;
    if (FProvider->IsChanging()) Result |= dceChanging;
    if (FProvider->IsModified()) Result |= dceModified;
  }
  return Result;
}

Integer TcxCustomDataController::GetEditOperations() {
  Integer Result = 0;
  if (FProvider->CanAppend()) Result |= dceopAppend;
  if (FProvider->CanDelete()) Result |= dceopDelete;
  if (FProvider->CanModify()) Result |= dceopEdit;
  if (FProvider->CanInsert()) Result |= dceopInsert;
  // Items are editable without an active source, or in sync mode.
  if (!FProvider->IsSourceActive() || FProvider->IsSyncMode()) Result |= dceopItemsEditable;
  return Result;
}

void TcxCustomDataController::Append() {
  if (FProvider->CanAppend()) FProvider->Append();
}

void TcxCustomDataController::Insert() {
  if (FProvider->CanInsert()) FProvider->Insert();
}

void TcxCustomDataController::Edit() {
  if (FProvider->CanModify()) FProvider->Edit();
}

void TcxCustomDataController::PostRecord() {
  // FCheckFocusingAfterFilter is set before posting, as FilterChanged does; the inserted record
  // index is cleared only when the controller survived the post.
  FCheckFocusingAfterFilter = true;
  // A post handler may free the controller.
  TcxDestroyGuard Guard(this);
  if (FProvider->IsEditing()) FProvider->Post();
  if (Guard.Alive()) FProvider->ClearInsertedRecordIndex();
}

void TcxCustomDataController::CancelRecord() {
  // The focused row is read before cancelling; afterwards the focus goes back to it, clamped to
  // the last row when the rows shrank. Example: row 9 focused and 9 rows left gives row 8.
  const Integer Row = GetFocusedRowIndex();
  // A cancel handler may free the controller.
  TcxDestroyGuard Guard(this);
  if (FProvider->IsEditing()) FProvider->Cancel();
  if (!Guard.Alive()) return;
  FInfo->CheckUpdate();
  if (Row != -1) FocusRow(std::min(Row, GetRowCount() - 1));
}

void TcxCustomDataController::FlushPendingEdits() { FProvider->FlushEdits(); }

void TcxCustomDataController::DeleteFocused() {
  const Integer Row = GetFocusedRowIndex();
  // A group row deletes every record of its group. A data row lets the provider find the nearest
  // record, which moves down by one when it lies at or after the deleted record and above 0. The
  // update ends on an exception only while the controller lives.
  if (Row == -1 || !FProvider->CanDelete()) return;
  // A delete handler may free the controller: the bracket then ends with it.
  TcxDestroyGuard Guard(this);
  BeginUpdate();
  try {
    const TcxRowInfo Info = GetRowInfo(Row);
    if (Info.GroupIndex >= 0) {
      std::vector<Integer> List;
      FInfo->GetRecordsOfGroup(Info.GroupIndex, List);
      DeleteRecords(List);
    } else {
      FProvider->FindNearestRecord();
      if (FNearestRecordIndex >= Info.RecordIndex && FNearestRecordIndex > 0) --FNearestRecordIndex;
      FProvider->DeleteFocused();
    }
  } catch (...) {
    if (Guard.Alive()) EndUpdate();
    throw;
  }
  if (!Guard.Alive()) return;
  // The selection is cleared before the bracket ends, so one round of notices covers the delete
  // and the clear.
  FInfo->ClearSelection();
  EndUpdate();
}

void TcxCustomDataController::DeleteSelection() {
  if (GetSelectedCount() == 0 || !FProvider->CanDelete()) return;
  // Focused-row-only selection deletes the focused row; otherwise FInDeleteSelection is set for
  // the time of the provider's deletion.
  if (IsFocusedRowOnlySelection()) {
    DeleteFocused();
    return;
  }
  TcxFlagGuard Guard(FInDeleteSelection, true);
  FProvider->DeleteSelection();
}

void TcxCustomDataController::DeleteRecords(std::vector<Integer> AList) {
  // The list is sorted and freed of duplicates and of indexes outside the records. The nearest
  // record moves down once per deleted record at or before it: nearest 5 with [2, 5, 8] gives 3.
  std::sort(AList.begin(), AList.end());
  AList.erase(std::unique(AList.begin(), AList.end()), AList.end());
  AList.erase(std::remove_if(AList.begin(), AList.end(), [&](Integer R) { return R < 0 || R >= GetRecordCount(); }),
              AList.end());
  if (AList.empty()) return;
  const Integer Nearest = FNearestRecordIndex;
  for (Integer R : AList)
    if (R <= Nearest) --FNearestRecordIndex;
  FProvider->DeleteRecords(AList);
}

Integer TcxCustomDataController::GetEditingRecordIndex() {
  // The new item row's internal record when it is focused; otherwise the focused record, or
  // cxNoRecordIndex without a focused row or when its record is -1.
  if (FNewItemRowFocused) return NewItemRecordIndex();
  if (GetFocusedRowIndex() == -1) return cxNoRecordIndex;
  const Integer Record = GetFocusedRecordIndex();
  return Record == -1 ? cxNoRecordIndex : Record;
}

Integer TcxCustomDataController::GetEditingRecordIndexOrFocused() {
  if (FProvider->HasEditingRecord()) return FProvider->EditingRecordIndex();
  return GetEditingRecordIndex();
}

bool TcxCustomDataController::BeginRecordEdit(Integer AItemIndex) {
  CheckItemRange(AItemIndex);
  // Editing needs the provider's or the item's permission, CanEditItem and an editing target; the
  // answer is whether the provider then holds an editing record.
  if (!FProvider->CanModify() && !GetCanModifyItem(AItemIndex)) return false;
  if (!CanEditItem(AItemIndex)) return false;
  if (GetEditingRecordIndexOrFocused() == cxNoRecordIndex) return false;
  FProvider->Edit();
  return FProvider->HasEditingRecord();
}

Variant TcxCustomDataController::GetItemEditValue(Integer AItemIndex, TcxDataEditValueSource) {
  TcxCustomDataField* Field = GetItemField(AItemIndex);
  // With the new item row focused and no edit open, the value is Null.
  if (FNewItemRowFocused && !FProvider->IsEditing()) return Null();
  const Integer Record = GetEditingRecordIndexOrFocused();
  if (Record == cxNoRecordIndex) return Null();
  return FProvider->ReadFieldValue(Record, Field);
}

bool TcxCustomDataController::SetItemEditValue(Integer AItemIndex, const Variant& AValue,
                                               TcxDataEditValueSource AKind) {
  // evsText writes the value as text. After a successful write the record is posted when each
  // value is to be posted.
  if (!BeginRecordEdit(AItemIndex)) return false;
  const bool Done = FProvider->WriteFieldValue(FProvider->EditingRecordIndex(), GetItemField(AItemIndex),
                                               AKind == evsText, AValue);
  if (Done && PostsEachValue()) PostRecord();
  return Done;
}

// Also when the provider cannot modify, so each written value is posted at once.
bool TcxCustomDataController::PostsEachValue() { return HasOption(dcoPostEachValue) || !FProvider->CanModify(); }

void TcxCustomDataController::SetNewItemRowFocused(bool AValue) {
  // Focusing the new item row takes the focus off the data rows; leaving it posts the record
  // unless the owner is being destroyed. The insert asked for by dcoInsertOnNewRowFocus runs after
  // the bracket has ended.
  if (AValue == FNewItemRowFocused) return;
  {
    TcxUpdateBracket Bracket(this);
    if (AValue) {
      FInfo->ChangeFocusedRow(-1, false);
    } else if (!IsOwnerDestroying()) {
      PostRecord();
    }
    FNewItemRowFocused = AValue;
    FInfo->FocusedRecordChanged(true);
  }
  if (HasOption(dcoInsertOnNewRowFocus) && FNewItemRowFocused && !FProvider->IsInserting()) Insert();
}

bool TcxCustomDataController::DoFilterRecord(Integer ARecordIndex) {
  bool Accept = true;
  // Accepts unless OnFilterRecord clears Accept.
  OnFilterRecord(this, ARecordIndex, Accept);
  return Accept;
}

// ---- Filtering -------------------------------------------------------------------------------

bool TcxCustomDataController::IsFiltering() const { return FFilter->IsFiltering(); }

void TcxCustomDataController::FilterChanged() {
  FCheckFocusingAfterFilter = true;
  // A pending edit is never dropped here: the criteria posted it, or an
  // active outside source keeps it for its own steps.
  RefreshRows();
  // The remembered single selected row is read anew for the rows as they are after the filter
  // change.
  UpdateSelectionBookkeeping();
}

bool TcxCustomDataController::RecordPassesFilters(Integer ARecordIndex) {
  // The record handler (skipped in grid mode), the incremental filter and the criteria must all
  // accept; the first refusal ends the check.
  if (HasFilterRecordHandler() && !IsGridMode() && !DoFilterRecord(ARecordIndex)) return false;
  if (IsIncrementalFilterActive() && !IncrementalFilterAccepts(ARecordIndex)) return false;
  if (FFilter->IsFiltering() && !FFilter->Evaluate(ARecordIndex)) return false;
  return true;
}

bool TcxCustomDataController::IncrementalFilterAccepts(Integer ARecordIndex) {
  // The field's display text must match the typed text with partial matching on.
  return SameTextOrPrefix(GetRecordDisplayText(ARecordIndex, FIncrementalFilterField), FIncrementalFilterText, true);
}

Integer TcxCustomDataController::ApplyIncrementalFilter(Integer AItemIndex, const String& AText) {
  FIncrementalFilterField = GetItemField(AItemIndex);
  FIncrementalFilterText = AText;
  RefreshRows();
  // Answers the first filtered record after the rebuild, or -1 when none passes.
  return GetFilteredRecordCount() > 0 ? GetFilteredRecordIndex(0) : -1;
}

bool TcxCustomDataController::SetIncrementalFilterText(const String& AText) {
  // Works only once ApplyIncrementalFilter has set a field; the same text again answers false and
  // rebuilds nothing.
  if (!FIncrementalFilterField || AText == FIncrementalFilterText) return false;
  ApplyIncrementalFilter(GetItemIndexOfField(FIncrementalFilterField), AText);
  return true;
}

bool TcxCustomDataController::IsIncrementalFilterActive() const {
  // Empty text turns the incremental filter off even with a field set.
  return FIncrementalFilterField && !FIncrementalFilterText.empty();
}

void TcxCustomDataController::ResetIncrementalFilter() {
  const bool Was = IsIncrementalFilterActive();
  FIncrementalFilterField = nullptr;
  FIncrementalFilterText.clear();
  if (Was && !IsOwnerDestroying()) RefreshRows();
}

Variant TcxCustomDataController::GetFilterItemValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  return GetRecordValue(ARecordIndex, AField);
}

bool TcxCustomDataController::FilterReadsStoredTexts(TcxCustomDataField* AField, bool ASourceRecord) {
  // Stored texts can be read only for wide-string storage fields; a source field of a source
  // record, or a field without a definition, answers false.
  if (!AField || !AField->ValueDef() || (ASourceRecord && FProvider->CustomDataSource() && IsSourceField(AField)))
    return false;
  return AField->ValueDef()->ValueTypeClass() == TcxWideStringValueType::StaticClass();
}

Integer TcxCustomDataController::FilterByStoredTexts(std::vector<Integer>& ARecords, Integer AKeep) {
  // A fast pass for a filter made of one text condition, comparing stored texts directly instead
  // of evaluating the criteria per record. The early checks answer -1 when another filter is
  // active or the list does not hold every record; otherwise ARecords is filled from the front
  // with the passing record indexes and their count is answered. AKeep always passes.
  if (HasFilterRecordHandler() || IsIncrementalFilterActive() || !FFilter->IsFiltering()) return -1;
  if (FDataStorage->RecordCount() != Integer(ARecords.size())) return -1;
  auto* Item = dynamic_cast<TcxDataFilterCriteriaItem*>(FFilter->SingleTextCondition());
  TcxCustomDataField* Field = Item ? Item->Field() : nullptr;
  // The condition must belong to this controller and its field must have stored texts readable for
  // source records.
  if (!Field || Item->DataController() != this || !FilterReadsStoredTexts(Field, true)) return -1;
  TcxFilterOperator* Operator = Item->Operator();
  const Variant& Value = Item->Value();
  size_t Kept = 0;
  // The pattern is prepared once for the pass, not checked per record.
  Operator->BeginTextPass(Value);
  struct TPassEnd {
    TcxFilterOperator* Operator;
    ~TPassEnd() { Operator->EndTextPass(); }
  } PassEnd{Operator};
  const bool Read = FDataStorage->ForEachStoredText(Field->ValueDef(), [&](Integer R, const std::u16string_view* AText) {
    // A record without a stored text (Null) goes the general way.
    if (R == AKeep || (AText ? Operator->CompareText(*AText, Value) : FFilter->Evaluate(R))) ARecords[Kept++] = R;
  });
  // When the storage could not walk the texts the answer is -1, and the general filter runs.
  return Read ? Integer(Kept) : -1;
}

std::optional<std::u16string_view> TcxCustomDataController::GetFilterItemTextView(Integer ARecordIndex,
                                                                                   TcxCustomDataField* AField) {
  // A view into the stored string, valid only while the storage keeps that value; Null values and
  // unsupported fields give no view.
  if (!FilterReadsStoredTexts(AField, ARecordIndex >= 0)) return std::nullopt;
  bool IsNull = true;
  const void* Value = nullptr;
  FDataStorage->LocateValue(ARecordIndex, AField->ValueDef(), IsNull, Value);
  if (IsNull || !Value) return std::nullopt;
  return std::u16string_view(*static_cast<const String*>(Value));
}

// The base controller supplies no filter text.
String TcxCustomDataController::GetFilterItemText(Integer, TcxCustomDataField*) { return String(); }

String TcxCustomDataController::GetFilterDisplayText(Integer ARecordIndex, Integer AItemIndex) {
  return GetRecordDisplayText(ARecordIndex, GetItemField(AItemIndex));
}

String TcxCustomDataController::GetSearchDisplayText(Integer ARecordIndex, Integer AItemIndex) {
  return GetRecordDisplayText(ARecordIndex, GetItemField(AItemIndex));
}

// ---- Finding records ---------------------------------------------------------------------------

Integer TcxCustomDataController::FindRecordIndexByText(Integer AStartPosition, Integer AItemIndex,
                                                       const String& AText, bool APartial, bool AForward,
                                                       bool AWrap) {
  TcxCustomDataField* Field = GetItemField(AItemIndex);
  const Integer Count = GetFilteredRecordCount();
  // A start outside the filtered records finds nothing.
  if (AStartPosition < 0 || AStartPosition >= Count) return -1;
  auto Matches = [&](Integer APos) {
    return SameTextOrPrefix(GetRecordDisplayText(GetFilteredRecordIndex(APos), Field), AText, APartial);
  };
  auto Scan = [&](Integer AFrom, Integer ATo, Integer AStep) -> Integer {
    for (Integer P = AFrom; AStep > 0 ? P <= ATo : P >= ATo; P += AStep)
      if (Matches(P)) return GetFilteredRecordIndex(P);
    return -1;
  };
  // Example with 10 filtered records and start 4: forward scans positions 4..9, then 0..3;
  // backward 4..0, then 9..5. The answer is a record index, not a position.
  Integer Result = AForward ? Scan(AStartPosition, Count - 1, 1) : Scan(AStartPosition, 0, -1);
  // The wrapped scan covers what the first one did not: before the start
  // going forward, after it going backward (also from position 0).
  if (Result == -1 && AWrap) {
    if (AForward && AStartPosition != 0)
      Result = Scan(0, AStartPosition - 1, 1);
    else if (!AForward && AStartPosition != Count - 1)
      Result = Scan(Count - 1, AStartPosition + 1, -1);
  }
  return Result;
}

// Linear over all records, filtered-out ones too; the first record equal in every field wins, and
// that may be AFindRecordIndex itself. Empty fields find nothing.
Integer TcxCustomDataController::FindRecordByFields(Integer AFindRecordIndex,
                                                    const std::vector<TcxCustomDataField*>& AFields) {
  if (AFields.empty()) return -1;
  for (Integer R = 0; R < GetRecordCount(); ++R) {
    bool Equal = true;
    for (auto* F : AFields)
      if (CompareRecordsByField(R, AFindRecordIndex, F) != 0) {
        Equal = false;
        break;
      }
    if (Equal) return R;
  }
  return -1;
}

// Binary search of the filtered record list for a record equal to AFindRecordIndex in the first
// ALevelCount total sorting entries; it needs the list ordered by those entries. It stops at the
// first equal record met, which need not be the first of its group.
Integer TcxCustomDataController::FindGroupRecord(Integer AFindRecordIndex, Integer ALevelCount) {
  TcxSortingFieldList* Total = FInfo->TotalSortingFields();
  const Integer Levels = std::min<Integer>(ALevelCount, Total->Count());
  if (Levels <= 0) return -1;
  std::vector<TcxDataSortInfo> Entries;
  for (Integer I = 0; I < Levels; ++I) Entries.push_back(Total->Items(I));
  // The compare modes are prepared for the searched entries and released on every exit, exceptions
  // included.
  PrepareCompare(Entries);
  Integer Low = 0, High = FInfo->GetRecordListCount() - 1, Result = -1;
  try {
    while (Low <= High) {
      const Integer Mid = (Low + High) / 2;
      const Integer Record = FInfo->GetRecordListItem(Mid);
      Integer C = 0;
      for (const auto& E : Entries) {
        C = CompareRecordsBySortEntry(Record, AFindRecordIndex, E);
        if (C != 0) break;
      }
      if (C == 0) {
        Result = Record;
        break;
      }
      if (C < 0)
        Low = Mid + 1;
      else
        High = Mid - 1;
    }
  } catch (...) {
    UnprepareCompare();
    throw;
  }
  UnprepareCompare();
  return Result;
}

// ---- Summaries ---------------------------------------------------------------------------------

void TcxCustomDataController::RequestSummaryRecalculation(bool AFieldsChanged) {
  // Ignored before the info exists or after it is gone.
  if (!FInfo) return;
  FInfo->RequestSummary(AFieldsChanged);
  FInfo->CheckUpdate();
  NotifyIfUnlocked();
}

void TcxCustomDataController::SetSortBySummary(TcxDataSummaryItem* AItem, TcxDataSortOrder AOrder) {
  // The item and order are stored even while destroying; only the rebuild is skipped then. A
  // change adds grouping, sorting and summary to the info's changes.
  if (AItem == FSortBySummaryItem && AOrder == FSortBySummaryOrder) return;
  FSortBySummaryItem = AItem;
  FSortBySummaryOrder = AOrder;
  if (!FInfo || FDestroying) return;
  FInfo->AddChange(dciGrouping | dciSorting | dciSummary);
  FInfo->CheckUpdate();
  NotifyIfUnlocked();
}

bool TcxCustomDataController::HasSortBySummary() const {
  // Sorting by summary applies only with exactly one grouping level.
  return FSortBySummaryItem && FInfo->LevelCount() == 1;
}

void TcxCustomDataController::SortGroupsBySummary() { FInfo->SortGroupsBySummary(); }

// ---- Bookmark ------------------------------------------------------------------------------------

void TcxCustomDataController::SetBookmarkToFocused() {
  // Storing the bookmark it already holds changes nothing.
  const Integer Row = GetFocusedRowIndex();
  // With a bookmark, nothing happens when the focused row already is the bookmark row; without
  // one, nothing happens when no record is focused (a negative record index).
  if (IsBookmarkAvailable() ? Row >= 0 && IsBookmarkRow(Row) : GetFocusedRecordIndex() < 0) return;
  StoreBookmark();
  Change(dccBookmark);
}

void TcxCustomDataController::FocusBookmarkedRecord() {
  if (IsBookmarkAvailable()) FocusBookmark();
}

void TcxCustomDataController::ClearBookmark() {
  // -1 means no bookmark; clearing one raises dccBookmark.
  if (FBookmarkRecordIndex == -1) return;
  FBookmarkRecordIndex = -1;
  Change(dccBookmark);
}

bool TcxCustomDataController::IsBookmarkRow(Integer ARowIndex) const {
  // Group rows never match; only the data row of the bookmarked record does.
  if (FBookmarkRecordIndex == -1 || ARowIndex < 0 || ARowIndex >= GetRowCount()) return false;
  const TcxRowInfo Info = GetRowInfo(ARowIndex);
  return Info.GroupIndex < 0 && Info.RecordIndex == FBookmarkRecordIndex;
}

bool TcxCustomDataController::IsBookmarkedRecordGone(Integer) {
  // The argument is not used: the bookmarked record is gone when it has no filtered position.
  return GetFilteredIndexByRecordIndex(FBookmarkRecordIndex) < 0;
}

void TcxCustomDataController::CheckBookmarkValid() {
  if (IsBookmarkAvailable() && IsBookmarkedRecordGone(cxNoRecordIndex)) ClearBookmark();
}

// ---- Whole-state brackets and odds -----------------------------------------------------------

void TcxCustomDataController::BeginFullUpdate() {
  // Only the outermost call locks and saves the state; inner calls only count.
  if (FFullUpdateCount++ > 0) return;
  BeginUpdate();
  FSaveObject = std::make_unique<TcxSaveObject>();
  FSaveObject->Save(this);
}

void TcxCustomDataController::EndFullUpdate() {
  // An end without a begin does nothing.
  if (FFullUpdateCount == 0) return;
  if (--FFullUpdateCount > 0) return;
  // The save object leaves FSaveObject before EndUpdate, so a full update begun by the notices
  // gets its own.
  const std::unique_ptr<TcxSaveObject> Saved = std::move(FSaveObject);
  // The deferred storage work runs with the last EndUpdate; the saved state
  // is looked up in the records as they are then.
  EndUpdate();
  Saved->Restore(this);
}

Variant TcxCustomDataController::GetRecordId(Integer ARecordIndex) {
  // The record count itself is accepted and answers Null, as does storage without record IDs;
  // anything beyond raises.
  if (ARecordIndex < 0 || ARecordIndex > GetRecordCount()) cxDataControllerError(cxSDataRecordIndexError);
  if (!FDataStorage->UseRecordIDs() || ARecordIndex == GetRecordCount()) return Null();
  return Variant(FDataStorage->RecordIdOf(ARecordIndex));
}

void TcxCustomDataController::SetItemTextStored(Integer AItemIndex, bool AValue) {
  TcxCustomDataField* Field = GetItemField(AItemIndex);
  if (Field->TextStored() == AValue) return;
  Field->SetTextStored(AValue);
  // The info learns of the field change, and NotifyIfUnlocked sends what it raised.
  FInfo->FieldChanged(Field);
  NotifyIfUnlocked();
}

// ---- Loading from a record source -------------------------------------------------------------

bool TcxCustomDataController::HasRecordSource() { return FProvider && FProvider->CustomDataSource() != nullptr; }

// With a record source, the source owns the records.
bool TcxCustomDataController::OwnsRecords() { return !HasRecordSource(); }

// A record source is always reloaded; without one only the pending reload set by RecreateStorage
// asks for it.
bool TcxCustomDataController::NeedsReloadOnActivate() { return HasRecordSource() || FReloadPending; }

bool TcxCustomDataController::SourceKeepsSelection() { return HasRecordSource() && FProvider->SourceFlag(); }

void TcxCustomDataController::GetKeyFields(std::vector<TcxCustomDataField*>&) {}

void TcxCustomDataController::SettleRecordIDs() { FDataStorage->SetUseRecordIDs(RecordIDsSupported()); }

void TcxCustomDataController::SetRecordSource(TcxCustomDataSource* ASource) { FProvider->SetCustomDataSource(ASource); }

void TcxCustomDataController::RefreshData(bool AForce) {
  // FRefreshing stops a refresh from inside a refresh. Unforced and without a reload to do, only
  // the row list is rebuilt. Under a lock the field check still runs now, but the pending flag
  // makes Reload skip RestructureStorage until NotifyIfUnlocked runs it.
  if (FRefreshing) return;
  if (!AForce && !NeedsReloadOnActivate()) {
    FInfo->DataChanged();
    return;
  }
  // Under a lock the storage work waits for the last EndUpdate.
  if (FInfo->LockCount() > 0) FStructureReloadPending = true;
  Reload(AForce);
}

void TcxCustomDataController::ReloadData() { RefreshData(false); }

void TcxCustomDataController::Reload(bool AForce) {
  TcxFlagGuard Refreshing(FRefreshing, true);
  TcxUpdateBracket Bracket(this);
  CheckRecreateFields(AForce);
  // FReloadPending stays set while the storage work is deferred, so the later reload still counts
  // as needed.
  if (!FStructureReloadPending) {
    RestructureStorage();
    FReloadPending = false;
  }
  FInfo->DataChanged();
}

void TcxCustomDataController::CheckRecreateFields(bool AForce) {
  const bool Asked = FProvider->FieldsRecreated();
  // Runs when forced or when the provider asked; an unforced ask waits while a record is inserted.
  if (!AForce && !Asked) return;
  // The provider's ask waits while a record is being inserted: new fields
  // would drop the values typed so far. It stays set for the next reload.
  if (!AForce && FProvider->IsInsertingRecord()) return;
  FProvider->SetFieldsRecreated(false);
  // Under the grid-mode notify lock the recreate is only marked pending, for UnlockGridModeNotify.
  if (FGridModeNotifyLock > 0) {
    FFieldsRecreatePending = true;
    return;
  }
  FFieldsRecreatePending = false;
  RecreateFields();
}

void TcxCustomDataController::UnlockGridModeNotify() {
  // The last unlock runs a recreate that waited.
  if (FGridModeNotifyLock > 0) --FGridModeNotifyLock;
  if (FGridModeNotifyLock > 0 || !FFieldsRecreatePending) return;
  FFieldsRecreatePending = false;
  RecreateFields();
}

void TcxCustomDataController::RestructureStorage() {
  TcxUpdateBracket Bracket(this);
  // Records of an outside source are read anew; records the controller
  // keeps itself are never dropped here.
  if (!OwnsRecords() && !IsAppendThroughSource()) {
    if (FProvider->HasEditingRecord()) FProvider->ForgetEditingRecord();
    FDataStorage->Reset(FProvider->IsDataChangedLocked());
  }
  // Records load only with an active provider, and a pattern loads none; the selection, bookmark
  // and source focus are then checked against the loaded records.
  if (FProvider->IsActive() && !IsAppendThroughSource()) {
    if (!IsPattern()) LoadStorage();
    TcxFlagGuard InLoad(FInLoadStorage, true);
    FInfo->CheckSelection();
    if (FBookmarkRecordIndex >= GetRecordCount()) ClearBookmark();
    RefreshFocusFromSource();
  }
  // FLoadedStorage stays set until ClearReorderFlags, which InfoUpdated calls once it has taken
  // the changes.
  FLoadedStorage = true;
  Change(dccData);
  StructureChanged();
}

void TcxCustomDataController::LoadStorage() {
  // Grid mode only loads the provider's buffer. Otherwise a record source gives record handles,
  // and without one a reader walks the provider from first to end, appending one storage record
  // per source row. Begin and end calls pair on every exit, exceptions included.
  if (IsGridMode()) {
    BeginLoadFromSource();
    try {
      FProvider->LoadDataBuffer();
    } catch (...) {
      EndLoadFromSource();
      throw;
    }
    EndLoadFromSource();
    return;
  }
  ProviderBeginLoad();
  try {
    CheckRecreateFields(false);
    BeginLoadFromSource();
    try {
      if (HasRecordSource()) {
        FProvider->LoadRecordHandles();
      } else {
        std::unique_ptr<TObject> Object(FProvider->ReaderClass()->Create());
        auto* Reader = dynamic_cast<TcxValueDefReader*>(Object.get());
        FProvider->First();
        // Fields the source recreated while moving to its first record are
        // bound again before any record is read through them.
        CheckRecreateFields(false);
        while (Reader && !FProvider->IsEOF()) {
          RecordLoaded(AppendFromReader(Reader));
          FProvider->Next();
        }
      }
    } catch (...) {
      EndLoadFromSource();
      throw;
    }
    EndLoadFromSource();
  } catch (...) {
    ProviderEndLoad();
    throw;
  }
  ProviderEndLoad();
}

Integer TcxCustomDataController::AppendFromReader(TcxValueDefReader* AReader) {
  // The record is appended, then filled from the reader's current row.
  const Integer Record = FDataStorage->AddRecord();
  FDataStorage->LoadRecord(Record, AReader, true);
  return Record;
}

void TcxCustomDataController::RecreateStorage() {
  TcxUpdateBracket Bracket(this);
  // Rebuilds for a new structure: the provider's window is reset, source records go, and so does
  // the bookmark. The record handle field, an internal integer field, is made when a record source
  // appears and deleted when it is gone; FReloadPending makes the closing reload do the storage
  // work.
  FProvider->ResetWindow();
  // Records that came from a source (they carry handles) go with it.
  if (!OwnsRecords() || FRecordHandleField) {
    if (FProvider->HasEditingRecord()) FProvider->ForgetEditingRecord();
    FDataStorage->Reset(false);
  }
  ClearBookmark();
  FInfo->CheckSelection();
  SettleStoredValuesOnly();
  SettleRecordIDs();
  if (HasRecordSource() && !FRecordHandleField) {
    FRecordHandleField = CreateInternalField();
    FRecordHandleField->SetValueTypeClass(TcxIntegerValueType::StaticClass());
  } else if (!HasRecordSource() && FRecordHandleField) {
    // The member is cleared before the delete, so callbacks run by the delete no longer see the
    // field.
    TcxCustomDataField* Field = FRecordHandleField;
    FRecordHandleField = nullptr;
    delete Field;
  }
  FReloadPending = true;
  ReloadData();
}

void TcxCustomDataController::SettleStoredValuesOnly() {
  // With a record source or in grid mode the storage keeps stored values only.
  FDataStorage->SetStoredValuesOnly(HasRecordSource() || IsGridMode());
}

void TcxCustomDataController::StructureChanged() {
  AfterStructureChanged();
  // Clones also raise dccStructure, on which DeliverChanges refreshes the pattern's focus.
  if (DetailMode() == TcxDetailMode::Clone) Change(dccStructure);
}

void TcxCustomDataController::RefreshFocusFromSource() {
  if (FProvider->IsSourceActive() && FProvider->IsSyncMode()) FInfo->CheckFocusedRecord();
}

void TcxCustomDataController::SetActive(bool AValue) {
  FActive = AValue;
  // The reload applies only with a record source; the master is told so that its detail objects
  // are laid out anew.
  if (HasRecordSource()) ReloadData();
  if (TcxCustomDataController* Master = GetMasterDataController()) Master->DetailsChanged();
}

void TcxCustomDataController::SyncFocusedRecord() {
  // Skipped while locating while the info is moving the focus itself.
  if (IsLocating() && FInfo->IsFocusing()) return;
  FInfo->CheckFocusedRecord();
  FInfo->CheckUpdate();
  NotifyIfUnlocked();
}

Integer TcxCustomDataController::GetSyncFocusedRecordIndex() {
  // In sync mode with an active source, the source's current record wins.
  if (FProvider->IsSourceActive() && FProvider->IsSyncMode()) return FProvider->CurrentRecordIndex();
  return FInfo->GetFocusedRecordIndex();
}

// ---- Master-detail -------------------------------------------------------------------------------

TcxCustomDataRelationList* TcxCustomDataController::Relations() {
  // Made on first use; the detail methods below test FRelations so they never create it.
  if (!FRelations) FRelations = std::make_unique<TcxCustomDataRelationList>(this);
  return FRelations.get();
}

TcxCustomDataController* TcxCustomDataController::GetMasterDataController() const {
  // The master is the controller that owns the relation list of the master relation.
  if (!FMasterRelation || !FMasterRelation->RelationList()) return nullptr;
  return dynamic_cast<TcxCustomDataController*>(FMasterRelation->RelationList()->DataController());
}

TcxDetailMode TcxCustomDataController::DetailMode() const {
  // A master relation with a record index makes a clone, without one a pattern; with no relation
  // only the pattern flag counts.
  if (FMasterRelation) return FMasterRecordIndex >= 0 ? TcxDetailMode::Clone : TcxDetailMode::Pattern;
  return FIsPattern ? TcxDetailMode::Pattern : TcxDetailMode::None;
}

IcxCustomDataController* TcxCustomDataController::GetDetailReferenceController() {
  // A detail controller answers its relation's pattern; any other answers itself.
  if (FMasterRelation && FMasterRelation->DetailDataController()) return FMasterRelation->DetailDataController();
  return this;
}

void TcxCustomDataController::SetIsPattern(bool AValue) {
  // Becoming a pattern while linked to a master with FDataChangeRefCount above zero raises an
  // exception. A mode change rebuilds the storage unless the owner is being destroyed.
  if (AValue && FMasterRelation && FDataChangeRefCount > 0) throw Exception(u"!");
  if (AValue == FIsPattern) return;
  const TcxDetailMode OldMode = DetailMode();
  FIsPattern = AValue;
  if (DetailMode() != OldMode && !IsOwnerDestroying()) RecreateStorage();
}

void TcxCustomDataController::SetMasterRelation(TcxCustomDataRelation* ARelation, Integer ARecordIndex) {
  TcxUpdateBracket Bracket(this);
  // A former pattern registration is dropped first. Then a pattern (negative ARecordIndex) becomes
  // the relation's detail controller, while a clone is not registered; a null relation makes the
  // index -1.
  if (FMasterRelation && FMasterRecordIndex < 0 && FMasterRelation->DetailDataController() == this)
    FMasterRelation->SetDetailDataController(nullptr);
  FMasterRelation = ARelation;
  FMasterRecordIndex = ARelation ? ARecordIndex : -1;
  // The pattern of a relation is its detail controller; a clone is reached
  // through the link objects of its master record.
  if (FMasterRelation && FMasterRecordIndex < 0) FMasterRelation->SetDetailDataController(this);
  ReloadData();
}

void TcxCustomDataController::ResetMasterLink() {
  // Only a clone forgets its master; a pattern keeps its relation.
  if (FMasterRecordIndex >= 0) {
    FMasterRelation = nullptr;
    FMasterRecordIndex = -1;
  }
}

void TcxCustomDataController::UnlinkDetail(TcxCustomDataRelation* ARelation) {
  // The relation loses its detail controller; that controller forgets its master only when it
  // still points at this relation.
  auto* Detail = dynamic_cast<TcxCustomDataController*>(ARelation->DetailDataController());
  ARelation->SetDetailDataController(nullptr);
  if (Detail && Detail->FMasterRelation == ARelation) {
    Detail->FMasterRelation = nullptr;
    Detail->FMasterRecordIndex = -1;
  }
}

TcxDetailObject* TcxCustomDataController::DetailObjectOf(Integer ARecordIndex) {
  // Null without relations or for a record outside; for a valid record the object may be made or
  // dropped as GetDetailObject does.
  if (!FRelations || ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return nullptr;
  return FRelations->GetDetailObject(ARecordIndex);
}

void TcxCustomDataController::DetailsChanged() {
  if (!FRelations) return;
  // Every record's detail object is made or dropped as the relations now require.
  for (Integer R = 0; R < GetRecordCount(); ++R) FRelations->GetDetailObject(R);
  Change(dccDetailLayout);
}

void TcxCustomDataController::RelationChanged(TcxCustomDataRelation* ARelation) {
  // A relation of this list, or none, resets all details; a relation of another level is passed to
  // every detail controller made so far.
  if (!ARelation || ARelation->RelationList() == FRelations.get()) {
    ResetDetails();
    return;
  }
  // Another level's relation: the details pass it on.
  for (Integer R = 0; R < GetRecordCount() && FRelations; ++R)
    if (TcxDetailObject* Object = FRelations->DetailObjectOf(R))
      for (Integer I = 0; I < Object->InfoCount(); ++I)
        if (TcxCustomDataController* Detail = GetDetailDataController(Object->LinkObjectAt(I)))
          Detail->RelationChanged(ARelation);
}

void TcxCustomDataController::ClearRelationDetails(TcxCustomDataRelation* ARelation) {
  if (!FRelations) return;
  // Clears each record's details for the relation's index in the list.
  const Integer Index = FRelations->IndexOf(ARelation);
  for (Integer R = 0; R < GetRecordCount(); ++R) FRelations->ClearDetails(R, Index);
}

void TcxCustomDataController::ResetDetails() {
  // Needs relations with a detail field and its definition. For each record with a detail object,
  // its detail clones forget their master, the stored object value is set to 0 and the object is
  // freed.
  if (!FRelations || !FRelations->DetailField() || !FRelations->DetailField()->ValueDef()) return;
  TcxValueDef* Def = FRelations->DetailField()->ValueDef();
  for (Integer R = 0; R < GetRecordCount(); ++R) {
    TcxDetailObject* Object = FRelations->DetailObjectOf(R);
    if (!Object) continue;
    for (Integer I = 0; I < Object->InfoCount(); ++I)
      if (TcxCustomDataController* Detail = GetDetailDataController(Object->LinkObjectAt(I))) Detail->ResetMasterLink();
    FDataStorage->WriteValue(R, Def, Variant(Int64(0)));
    delete Object;
  }
  Change(dccDetailLayout);
}

TObject* TcxCustomDataController::GetDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex) {
  TcxDetailObject* Object = DetailObjectOf(ARecordIndex);
  // Relation indexes outside the list answer null. A missing link object is made by
  // CreateDetailLinkObject with FCreatingLinkObject set and stored only when made; later calls
  // answer the stored one.
  if (!Object || ARelationIndex < 0 || ARelationIndex >= FRelations->Count()) return nullptr;
  if (TObject* Link = Object->LinkObjectAt(ARelationIndex)) return Link;
  TObject* Link;
  {
    TcxFlagGuard Guard(FCreatingLinkObject, true);
    Link = CreateDetailLinkObject(FRelations->Items(ARelationIndex), ARecordIndex);
  }
  if (Link) Object->SetLinkObject(ARelationIndex, Link);
  return Link;
}

bool TcxCustomDataController::IsDetailExpanded(Integer ARecordIndex) {
  if (!FRelations || ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return false;
  // Reads without making a detail object.
  TcxDetailObject* Object = FRelations->DetailObjectOf(ARecordIndex);
  return Object && Object->Expanded();
}

Integer TcxCustomDataController::GetDetailActiveRelationIndex(Integer ARecordIndex) {
  TcxDetailObject* Object = DetailObjectOf(ARecordIndex);
  return Object ? Object->ActiveRelationIndex() : -1;
}

void TcxCustomDataController::ChangeActiveRelationIndex(Integer ARecordIndex, Integer ARelationIndex) {
  TcxDetailObject* Object = DetailObjectOf(ARecordIndex);
  // An index outside the object's slots, or the current one, changes nothing.
  if (!Object || ARelationIndex < 0 || ARelationIndex >= Object->InfoCount()) return;
  if (Object->ActiveRelationIndex() == ARelationIndex) return;
  Object->SetActiveRelationIndex(ARelationIndex);
  Change(dccDetailLayout);
}

bool TcxCustomDataController::DoDetailExpanding(Integer ARecordIndex) {
  bool Allow = true;
  OnDetailExpanding(this, ARecordIndex, Allow);
  return Allow;
}

bool TcxCustomDataController::DoDetailCollapsing(Integer ARecordIndex) {
  bool Allow = true;
  OnDetailCollapsing(this, ARecordIndex, Allow);
  return Allow;
}

bool TcxCustomDataController::ChangeDetailExpanding(Integer ARecordIndex, bool AExpanded) {
  // Raises for a record outside the range. Answers true when the state is reached, already or now;
  // false without a detail object or when the handler vetoes. The after-event comes once the
  // layout change is recorded.
  CheckRecordRange(ARecordIndex);
  TcxDetailObject* Object = DetailObjectOf(ARecordIndex);
  if (!Object) return false;
  if (Object->Expanded() == AExpanded) return true;
  if (!(AExpanded ? DoDetailExpanding(ARecordIndex) : DoDetailCollapsing(ARecordIndex))) return false;
  Object->SetExpanded(AExpanded);
  Change(dccDetailLayout);
  if (AExpanded)
    DoDetailExpanded(ARecordIndex);
  else
    DoDetailCollapsed(ARecordIndex);
  return true;
}

void TcxCustomDataController::CollapseAllDetails() {
  if (!FRelations) return;
  TcxUpdateBracket Bracket(this);
  // Each expanded record goes through ChangeDetailExpanding, so the collapsing handler may veto
  // per record; one bracket holds all the notices.
  for (Integer R = 0; R < GetRecordCount(); ++R)
    if (IsDetailExpanded(R)) ChangeDetailExpanding(R, false);
}

void TcxCustomDataController::DetailsRecordInserted(Integer ARecordIndex) {
  // The clones of later records follow their records up by one.
  if (!FRelations) return;
  // Runs after the storage inserted the record: the objects from R = ARecordIndex + 1 on are the
  // moved ones, and their clones take R as master record index.
  for (Integer R = ARecordIndex + 1; R < GetRecordCount(); ++R)
    if (TcxDetailObject* Object = FRelations->DetailObjectOf(R))
      for (Integer I = 0; I < Object->InfoCount(); ++I)
        if (TcxCustomDataController* Detail = GetDetailDataController(Object->LinkObjectAt(I)))
          if (Detail->FMasterRecordIndex >= 0) Detail->FMasterRecordIndex = R;
}

void TcxCustomDataController::DetailsRecordDeleted(Integer ARecordIndex) {
  if (!FRelations) return;
  // Runs after the storage deleted the record: the objects from ARecordIndex on are the moved
  // ones, and their clones take their new record index.
  for (Integer R = ARecordIndex; R < GetRecordCount(); ++R)
    if (TcxDetailObject* Object = FRelations->DetailObjectOf(R))
      for (Integer I = 0; I < Object->InfoCount(); ++I)
        if (TcxCustomDataController* Detail = GetDetailDataController(Object->LinkObjectAt(I)))
          if (Detail->FMasterRecordIndex >= 0) Detail->FMasterRecordIndex = R;
}

void TcxCustomDataController::DetailDataChanged() {
  if (!FRelations) return;
  bool Changed = false;
  for (Integer R = 0; R < GetRecordCount(); ++R)
    if (TcxDetailObject* Object = FRelations->DetailObjectOf(R)) Changed = Object->TakeChanges() || Changed;
  if (Changed) Change(dccLayout);
}
