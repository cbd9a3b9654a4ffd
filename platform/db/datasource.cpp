/*
 * TDataSource passes a dataset's events on to the TDataLink objects registered with it and keeps a
 * copy of the dataset's state. TDataLink turns those events into virtual notices and keeps a
 * window of FBufferCount rows that starts at FFirstRecord. A source registers with its dataset
 * through AddDataSource and FreeNotification, so freeing the dataset clears FDataSet through
 * Notification. A link registers through SetDataSource and AddDataLink. State changes run from
 * SetDataSet, SetEnabled or deUpdateState through UpdateState and SetState to each link's
 * UpdateActive and UpdateEditing. The source's loops walk weak copies of the links, re-check each
 * with IsLinked, and stop once the destroy guard reports the source gone.
 */
#include "platform/db/datasource.h"

#include <algorithm>

#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/basicaction.h"

using namespace dbconsts;

// ---- TDataSource ---------------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  // From here on IsDestroying holds, so SetState, reached below through the links and SetDataSet,
  // returns before OnStateChange and OnDataChange fire.
  Destroying();  // no events from here on
  // A link told it went inactive may free other links.
  for (const TWeakRef<TDataLink>& link : WeakLinks())
    if (link && IsLinked(link.Get())) link->SetDataSource(nullptr);
  // Each registered link has been detached above through its SetDataSource(nullptr) and
  // RemoveDataLink, so FDataLinks is empty by now. Leaving the dataset last makes UpdateState set
  // dsInactive with no link left to notify.
  SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  // The check runs before the current dataset is detached, so a refused assignment leaves the old
  // binding in place.
  if (Value && Value->IsLinkedTo(this)) DatabaseError(SCircularDataLink, this);
  if (FDataSet) {
    // The source leaves the old dataset's source list and drops its free notification, so that
    // dataset no longer reaches this source.
    FDataSet->RemoveDataSource(this);
    FDataSet->RemoveFreeNotification(this);
  }
  FDataSet = Value;
  if (FDataSet) {
    // FreeNotification makes the dataset's destruction call Notification with opRemove, which
    // clears FDataSet.
    FDataSet->FreeNotification(this);
    FDataSet->AddDataSource(this);
  }
  // The state is recomputed from the new dataset, or set to dsInactive without one, and this sends
  // deUpdateState to every link.
  UpdateState();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The dataset is being freed, so RemoveDataSource is not called. FDataSet is cleared before
  // SetState so that links calling DataSet() during the notice get null.
  if (Operation == opRemove && AComponent == FDataSet) {
    FDataSet = nullptr;
    SetState(dsInactive);
  }
}

void TDataSource::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateState();
}

// Example: when disabled with the dataset in dsEdit, the state is dsInactive. When enabled with
// the dataset in dsBrowse, the state is dsBrowse.
void TDataSource::UpdateState() { SetState(FEnabled && FDataSet ? FDataSet->State() : dsInactive); }

void TDataSource::SetState(TDataSetState Value) {
  // Links and handlers hear only real changes, so a repeated deUpdateState with the same state
  // costs nothing.
  if (Value == FState) return;
  TDataSetState prior = FState;
  // FState is set before the notices, so each link's UpdateActive and UpdateEditing read the new
  // state through State().
  FState = Value;
  // A link's notice may free other links or the source itself.
  TcxDestroyGuard guard(this);
  for (const TWeakRef<TDataLink>& link : WeakLinks()) {
    if (link && IsLinked(link.Get())) link->DataEvent(deUpdateState, 0);
    // If a link's notice freed the source, the loop stops here without touching the source's
    // members.
    if (!guard.Alive()) return;
  }
  if (IsDestroying()) return;
  if (OnStateChange) OnStateChange(this);
  // Only a move out of dsInactive, into any state, reports a whole-record change with a null
  // field.
  if (prior == dsInactive && OnDataChange) OnDataChange(this, nullptr);
}

void TDataSource::Edit() {
  // This acts only from dsBrowse. Without AutoEdit, without a dataset, or when already editing or
  // inactive, nothing happens.
  if (FAutoEdit && FState == dsBrowse && FDataSet) FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* DataSet) const {
  // A null dataset gives false. The const_cast is needed because the dataset's check takes a
  // non-const source.
  return DataSet && DataSet->IsLinkedTo(const_cast<TDataSource*>(this));
}

void TDataSource::AddDataLink(TDataLink* Link) {
  // A second add of the same link is ignored, so each link appears once. The dataset still
  // recomputes its buffer count so it can serve the link's BufferCount.
  if (std::find(FDataLinks.begin(), FDataLinks.end(), Link) == FDataLinks.end()) FDataLinks.push_back(Link);
  if (FDataSet) FDataSet->UpdateBufferCount();
}

std::vector<TWeakRef<TDataLink>> TDataSource::WeakLinks() const { return WeakCopy(FDataLinks); }

bool TDataSource::IsLinked(const TDataLink* Link) const {
  return std::find(FDataLinks.begin(), FDataLinks.end(), Link) != FDataLinks.end();
}

void TDataSource::RemoveDataLink(TDataLink* Link) {
  // Erase-remove drops every occurrence; removing an unregistered link changes nothing.
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), Link), FDataLinks.end());
}

void TDataSource::DataEvent(TDataEvent Event, NativeInt Info) {
  // deUpdateState is handled even while inactive, because it is the event that ends the inactive
  // state.
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  // Every other event is dropped while the source is inactive, for links and handlers alike.
  if (FState == dsInactive) return;
  // Links of other datasets (details) hear first, then the controls. A
  // link's notice may free other links (they are skipped) or the source.
  TcxDestroyGuard guard(this);
  // The snapshot is taken once for both passes, so a link added during dispatch hears nothing this
  // round.
  const std::vector<TWeakRef<TDataLink>> links = WeakLinks();
  for (int visual = 0; visual < 2; ++visual) {
    for (const TWeakRef<TDataLink>& link : links) {
      // A link is skipped if it was freed, if it was removed from this source, or if it belongs to
      // the other pass (pass 0 for non-visual links, pass 1 for visual ones).
      if (!link || !IsLinked(link.Get()) || link->VisualControl() != (visual == 1)) continue;
      link->DataEvent(Event, Info);
      if (!guard.Alive()) return;
      // For deFocusControl, Info points to a TField* variable. Once a link sets that variable to
      // null, no later link hears the event and the source's handlers are skipped.
      if (Event == deFocusControl && *reinterpret_cast<TFieldRef>(Info) == nullptr) return;
    }
  }
  // The source's own handlers run only after every link has been notified.
  switch (Event) {
    case deFieldChange:
      // For deFieldChange, Info carries the changed TField pointer.
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(Info));
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

// ---- TDataLink ----------------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  // Unregistering here keeps the source from holding a pointer to a freed link.
  if (FDataSource) FDataSource->RemoveDataLink(this);
  FDataSource = nullptr;
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  if (FDataSource) FDataSource->RemoveDataLink(this);
  FDataSource = Value;
  if (FDataSource) FDataSource->AddDataLink(this);
  // UpdateActive runs before UpdateEditing, because editing requires FActive.
  UpdateActive();
  UpdateEditing();
}

void TDataLink::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  UpdateEditing();
}

void TDataLink::UpdateActive() {
  // The link is active only with a source whose state is not dsInactive and which has a dataset.
  bool active = FDataSource && FDataSource->State() != dsInactive && DataSet();
  if (active == FActive) return;
  FActive = active;
  // The window goes back to the top on any change of activity. On activation, AdjustWindow then
  // brings the current row into view.
  FFirstRecord = 0;
  if (FActive) AdjustWindow(false);
  ActiveChanged();
}

void TDataLink::UpdateEditing() {
  TDataSetState state = FDataSource ? FDataSource->State() : dsInactive;
  // A read-only link never reports editing, even while the dataset is in dsEdit or dsInsert.
  bool editing = FActive && (state == dsEdit || state == dsInsert) && !FReadOnly;
  if (editing == FEditing) return;
  FEditing = editing;
  EditingChanged();
}

// AdjustWindow computes a new FFirstRecord and returns how far it moved. Example with BufferCount
// 5, first 0, current 7 and ViewCount 20: 7 is at or past 0+5, so first becomes 7-5+1=3 and 3 is
// returned. With Center set, first becomes 7-(4/2)=5.
Integer TDataLink::AdjustWindow(bool Center) {
  TDataSet* ds = DataSet();
  if (!ds) return 0;
  Integer n = ds->ViewCount();
  Integer c = ds->CurrentView();
  Integer old = FFirstRecord;
  Integer first = old;
  if (c < 0) {
    first = 0;
  } else if (Center) {
    first = c - (FBufferCount - 1) / 2;
  } else {
    if (c < first) first = c;
    if (c >= first + FBufferCount) first = c - FBufferCount + 1;
  }
  // The upper bound never goes below 0. Example: with ViewCount 3 and BufferCount 5, max(0,-2)=0,
  // so first is 0.
  first = std::clamp(first, 0, std::max(0, n - FBufferCount));
  FFirstRecord = first;
  // A positive result means the window moved toward later rows; DataSetScrolled receives it.
  return first - old;
}

void TDataLink::SetBufferCount(Integer Value) {
  // Values below 1 become 1, so the window always holds at least one row.
  if (Value < 1) Value = 1;
  if (Value == FBufferCount) return;
  FBufferCount = Value;
  if (FActive) AdjustWindow(false);
  // The dataset recomputes its buffers even while the link is inactive.
  if (TDataSet* ds = DataSet()) ds->UpdateBufferCount();
}

Integer TDataLink::ActiveRecord() const {
  TDataSet* ds = DataSet();
  if (!FActive || !ds) return 0;
  // A view set through SetActiveRecord (ActiveView >= 0) takes precedence over the current view.
  // Example: with FFirstRecord 3 and CurrentView 7, the result is 4.
  Integer idx = ds->ActiveView() >= 0 ? ds->ActiveView() : ds->CurrentView();
  return idx < 0 ? 0 : idx - FFirstRecord;
}

void TDataLink::SetActiveRecord(Integer Value) {
  TDataSet* ds = DataSet();
  // The window-relative index is turned into an absolute view index.
  if (FActive && ds) ds->SetActiveView(FFirstRecord + Value);
}

Integer TDataLink::RecordCount() const {
  TDataSet* ds = DataSet();
  if (!FActive || !ds) return 0;
  // Example: ViewCount 20, first 18 and BufferCount 5 give 2. A first row past the end gives 0.
  return std::clamp(ds->ViewCount() - FFirstRecord, 0, FBufferCount);
}

bool TDataLink::Bof() const {
  TDataSet* ds = DataSet();
  // Without a dataset both Bof and Eof report true, as for an empty set.
  return ds ? ds->Bof() : true;
}

bool TDataLink::Eof() const {
  TDataSet* ds = DataSet();
  return ds ? ds->Eof() : true;
}

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  // The result is FEditing, which becomes true only if the dataset's Edit sent deUpdateState; it
  // stays false for a read-only link.
  return FEditing;
}

void TDataLink::UpdateRecord() {
  // While FUpdating is set, DataEvent skips RecordChanged, so the field changes that UpdateData
  // writes do not echo back into this link. The flag is also cleared when UpdateData throws.
  FUpdating = true;
  try {
    UpdateData();
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TDataLink::DataEvent(TDataEvent Event, NativeInt Info) {
  if (Event == deUpdateState) {
    UpdateActive();
    UpdateEditing();
    return;
  }
  // Apart from deUpdateState, events reach an inactive link not at all.
  if (!FActive) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
      TDataSet* ds = DataSet();
      // The window moves before the notice, so handlers see the new FirstRecord. Only
      // DataSetScrolled gets the distance.
      Integer distance = AdjustWindow(ds && ds->CenterRequested());
      if (Event == deDataSetChange)
        DataSetChanged();
      else if (Event == deDataSetScroll)
        DataSetScrolled(distance);
      else
        LayoutChanged();
      break;
    }
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      FocusControl(reinterpret_cast<TFieldRef>(Info));
      break;
    default:
      break;
  }
}

bool TDataLink::ExecuteAction(TBasicAction* Action) {
  // Without an action or a source, or when the action does not target this source, nothing runs
  // and false is returned.
  if (!Action || !FDataSource || !Action->HandlesTarget(FDataSource)) return false;
  Action->ExecuteTarget(FDataSource);
  return true;
}

bool TDataLink::UpdateAction(TBasicAction* Action) {
  // The check matches ExecuteAction's, but UpdateTarget only refreshes the action's state for the
  // source.
  if (!Action || !FDataSource || !Action->HandlesTarget(FDataSource)) return false;
  Action->UpdateTarget(FDataSource);
  return true;
}
