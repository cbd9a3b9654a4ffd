#pragma once
// The data controller bound to a dataset through a data source: a data
// link hears the dataset's events, a provider reads and writes its fields,
// moves its cursor and keeps positions as bookmark strings. Records are
// found by key fields; after a post one record can be reread (smart
// refresh); grid mode holds only the link's window of records; a detail
// controller follows its master's key.
//
// Outside grid mode record index i is the dataset's i-th record (in the
// dataset's order) at the last load; in grid mode it is row i of the link's
// window.
#include <memory>
#include <vector>

#include "data/cxCustomDataController.h"
#include "data/cxDB.h"
#include "data/cxDBFilter.h"
#include "data/cxDataFilterBinding.h"
#include "data/cxDataSummary.h"
#include "platform/db/datasource.h"

class TcxDBDataController;
class TcxDBDataProvider;
class TcxValueDefDBReader;

inline constexpr TResourceString cxSDBKeyFieldNotFound{65270, u"Key Field not found"};
inline constexpr TResourceString cxSDBNotInGridMode{65271, u"DataController not in GridMode"};
inline constexpr TResourceString cxSDBDetailFilterControllerNotFound{65272, u"DetailFilterController not found"};

// The value type that holds a dataset field's values (string for none).
TcxValueTypeClass ValueTypeClassOfField(TField* AField);

// ---- Mode options -----------------------------------------------------------------------

using TcxDBDataDetailFirstEvent = TEvent<void(TcxDBDataController* ADataController, TDataSet* ADataSet,
                                               const String& AMasterDetailKeyFieldNames,
                                               const Variant& AMasterDetailKeyValues, bool& AReopened)>;
using TcxDBDataDetailIsCurrentQueryEvent =
    TEvent<void(TcxDBDataController* ADataController, TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                const Variant& AMasterDetailKeyValues, bool& AIsCurrent)>;

// Whether a master record has rows in the detail (AHasRows comes in False).
using TcxDBDataDetailHasRowsEvent = TEvent<void(TcxDBDataController* ADataController, Integer AMasterRecordIndex,
                                                Integer ARelationIndex, bool& AHasRows)>;

class TcxDBDataModeController : public TPersistent {
  KORVANE_CLASS(TcxDBDataModeController, TPersistent)
  explicit TcxDBDataModeController(TcxDBDataController* ADataController) : FDataController(ADataController) {}
  void Assign(TPersistent* ASource) override;

  TcxDBDataController* DataController() const { return FDataController; }
  bool SyncMode() const { return FSyncMode; }
  void SetSyncMode(bool AValue);
  bool GridMode() const { return FGridMode; }
  void SetGridMode(bool AValue);
  // 0 means the controller's default window (100).
  Integer GridModeBufferCount() const { return FGridModeBufferCount; }
  void SetGridModeBufferCount(Integer AValue);
  bool SmartRefresh() const { return FSmartRefresh; }
  void SetSmartRefresh(bool AValue);
  bool InsertInSync() const { return FInsertInSync; }
  void SetInsertInSync(bool AValue) { FInsertInSync = AValue; }
  bool DetailSyncToMaster() const { return FDetailSyncToMaster; }
  void SetDetailSyncToMaster(bool AValue) { FDetailSyncToMaster = AValue; }
  bool DetailInSQLMode() const { return FDetailInSQLMode; }
  void SetDetailInSQLMode(bool AValue) { FDetailInSQLMode = AValue; }

  // The detail dataset brought to the master's key: OnDetailFirst when
  // assigned, else the detail filter adapter's first operation. Answers
  // whether it re-queried.
  bool DetailFirst(TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames, const Variant& AMasterDetailKeyValues);
  // Whether the detail dataset is the query of the master's key:
  // OnDetailIsCurrentQuery when assigned, else the adapter's answer.
  bool DetailIsCurrentQuery(TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                            const Variant& AMasterDetailKeyValues);

  TcxDBDataDetailFirstEvent OnDetailFirst;
  TcxDBDataDetailIsCurrentQueryEvent OnDetailIsCurrentQuery;

private:
  TcxDBDataController* FDataController;
  bool FSyncMode = true;
  bool FGridMode = false;
  Integer FGridModeBufferCount = 0;
  bool FSmartRefresh = false;
  bool FInsertInSync = true;
  bool FDetailSyncToMaster = true;
  bool FDetailInSQLMode = false;
};

// ---- Data link ----------------------------------------------------------------------------

class TcxDBDataLink : public TDataLink {
  KORVANE_CLASS(TcxDBDataLink, TDataLink)
  explicit TcxDBDataLink(TcxDBDataProvider* AProvider);
  TcxDBDataProvider* Provider() const { return FProvider; }
  void DataEvent(TDataEvent Event, NativeInt Info) override;

protected:
  friend class TcxDBDataProvider;
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(Integer Distance) override;
  void EditingChanged() override;
  void FocusControl(TFieldRef Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

private:
  TcxDBDataProvider* FProvider;
  bool FLayoutChanged = false;
};

// ---- Provider ------------------------------------------------------------------------------

class TcxDBDataProvider : public TcxCustomDataProvider {
  KORVANE_CLASS(TcxDBDataProvider, TcxCustomDataProvider)
  explicit TcxDBDataProvider(TcxCustomDataController* AOwner);
  ~TcxDBDataProvider() override;

  TcxDBDataController* DBDataController() const;
  TcxDBDataLink* DataLink() const { return FDataLink.get(); }
  TDataSet* DataSet() const { return FDataLink->DataSet(); }

  // ---- State ----
  // The dataset is the records: no outside record source.
  bool CanUseRecordSource() override { return false; }
  bool IsGridMode() override;
  bool IsSourceActive() override;
  bool IsOtherInserting() override;
  bool IsSyncMode() override;
  bool IsActive() override;
  bool IsModified() override;
  bool CanModify() override;
  bool CanDelete() override;
  bool HasStructure() override;
  bool IsDataSetEditing() const;
  // The dataset's state: editing for edit, insert or set-key (a read-only
  // controller gives the generic answer), inserting for insert. Whether the
  // controller has a record in edit is HasEditingRecord.
  bool IsEditing() override;
  bool IsInserting() override;
  // A key field is bound and grid mode is off.
  bool IsKeysInUse();
  bool IsSmartRefresh();
  // The dataset record the controller's record index stands for.
  Integer CurrentRecordIndex() override;

  // ---- Editing ----
  bool Edit() override;
  void Append() override;
  void Insert() override;
  void Post() override;
  void Cancel() override;
  void FlushEdits() override;
  void DeleteFocused() override;
  void DeleteRecords(const std::vector<Integer>& AList) override;
  void DeleteSelection() override;
  Variant ReadFieldValue(Integer ARecordIndex, TcxCustomDataField* AField) override;
  bool WriteFieldValue(Integer ARecordIndex, TcxCustomDataField* AField, bool AIsText,
                       const Variant& AValue) override;
  // When the dataset is being edited, every provider on it takes the change
  // that the locate's post brings as a change of data (pending post-locate).
  void BeginLocate() override;
  // The pending edit is posted (generic), the dataset's controls disabled;
  // a dataset still being edited gives every provider a pending post-locate.
  void LockNotify() override;
  void UnlockNotify() override;
  bool HasPendingPostLocate() const { return FPendingPostLocate; }
  void ClearPendingPostLocate() { FPendingPostLocate = false; }
  // The editing steps (the dataset's Edit, Insert or Append and the
  // controller's record) are running.
  bool IsInitializingEditing() const { return FInitializingEditing; }
  // The dataset's Edit (the generic answer for a read-only controller).
  void StartEditing() override;
  // The last end of a locate hands the providers that waited on it their
  // data-changed handling.
  void EndLocate() override;
  // Whether master record A has rows in the dataset detail of relation B:
  // the detail's OnDetailHasRows when assigned, else (outside grid mode and
  // SQL mode) the master key is located in the detail's dataset under the
  // detail's notice lock, its position kept (the other controllers on that
  // dataset wait on the lock and only rebind their fields). A detail dataset
  // being edited is not moved: it answers True.
  bool SourceQuery(Integer A, Integer B) override;
  void InitInsertedRecord(Integer ARecordIndex, const std::vector<Variant>& AGroupValues) override;
  void StoreValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) override;

  // ---- Cursor ----
  void First() override;
  void Prior() override;
  void Next() override;
  void Last() override;
  void MoveBy(Integer ADistance) override;
  // Grid mode: the next window starts right after (or before) the current one.
  void Scroll(Integer ADistance) override;
  bool IsBOF() override;
  bool IsEOF() override;
  // The dataset is at its beginning (or the link is inactive).
  bool IsSourceIdle() override;
  bool IsGridModeUpdating() override { return IsGridMode() && FLoading; }
  // Grid mode: a record of the link's window read in place (as its column's
  // value type gives it back, the display text of a text-stored column from
  // its field); Null and empty outside the window.
  Variant ValueOf(Integer ARecordIndex, TcxCustomDataField* AField) override;
  String DisplayTextOf(Integer ARecordIndex, TcxCustomDataField* AField) override;
  TClass ReaderClass() override;
  // The record that takes a record ID: the record being inserted (outside a
  // window refill), the focused record in a refill with a new item row, else
  // the current record.
  Integer RecordIdField() override;
  void ActiveChanged(bool AActive) override;
  void FocusMoved() override { FocusMoved(0); }
  // Not a detail (or grid mode): the dataset is at its end (or the link is
  // inactive); a detail: no master key set or the dataset at its end, false
  // while editing, else whether the dataset's detail key differs from the
  // master key (it has gone past the master's rows).
  bool IsSourceInSync() override;
  void ClearNearestRecord() override;
  // Rebinds the fields only (when active) while a detail controller on the
  // same dataset holds a lock; else the controller reloads.
  void RequestReload(bool AFlag) override;
  // A detail controller (one under a master relation, this one too) on this
  // dataset holds a lock.
  bool IsDetailLockHeld();

  // ---- Loading and position ----
  // Reads every record (or the window in grid mode) anew and focuses the
  // dataset's current record.
  void ReloadData();
  void SavePosition() override;
  // Only when the saved bookmark is still valid; database errors are swallowed.
  void RestorePosition() override;
  // The dataset moved: the focus follows (distance 0: resynchronise).
  void FocusMoved(Integer ADistance);
  void FollowDataSet(Integer ADistance);
  // Smart refresh of the record being updated; false when a full reload is needed.
  bool RefreshUpdatingRecord();
  // The dataset's row after a post is not the updated record ARecord's:
  // AHolder is the record holding the row's key (-1 none). With a holder
  // nothing is reread and the focus follows the dataset (true); with none
  // the answer is false (a full reload).
  bool RefocusOnRecordOfRow(Integer ARecord, Integer AHolder);
  // Before an append or insert: a row the dataset edits is posted (one
  // without changes cancelled); with smart refresh the posted row is read
  // back into its record.
  void EndDataSetEditBeforeInsert();
  // The controller has exactly one key field, and it is an auto-increment field.
  bool IsAutoIncrementKey();
  Integer UpdatingRecordIndex() const { return FUpdatingRecordIndex; }
  // The data-changed handling of the link (also run for a waiting provider).
  void DoDataSetChanged();
  // Another provider on the dataset locates while this one has no pending
  // post-locate: the dataset's change is a move of its cursor.
  bool IsOtherLocating();
  // A detail in SQL mode whose dataset does not hold its master's key yet.
  bool IsDetailQueryPending();
  // Other providers on the same dataset.
  std::vector<TcxDBDataProvider*> ProvidersOnSameDataSet();
  bool IsLocked() const { return IsNotifyLocked(); }
  // The dataset was last positioned (re-queried) for this provider's
  // controller: a detail sharing its dataset with others is in sync only
  // while the mark is its own.
  bool IsDataSetCurrent() const { return FDataSetCurrent; }
  void MarkDataSetCurrent();
  // The current mark of this provider is being set or cleared: the
  // controller's DataSetCurrentChanged runs (and may move the focus).
  bool IsResettingDataSetCurrent() const { return FResettingDataSetCurrent; }
  // A data field lost its dataset field: when that happens while the open
  // dataset moves to its first record, the fields were recreated.
  void FieldUnbound();

  // Every provider, program-wide.
  static const std::vector<TcxDBDataProvider*>& Providers();

  // While the position is frozen (counted), a move of the dataset is not
  // followed by the focus: the controller is moving it to a record itself.
  void FreezePosition() { ++FPositionFreezeCount; }
  void UnfreezePosition() { --FPositionFreezeCount; }
  bool IsPositionFrozen() const { return FPositionFreezeCount > 0; }
  // The focused record remembered by a delete with smart refresh (-1 when
  // none); the focus returns to it after the delete while it exists.
  Integer PrevFocusedRecordIndex() const { return FPrevFocusedRecordIndex; }

protected:
  friend class TcxDBDataLink;
  friend class TcxDBDataController;
  friend class TcxDBDataSelection;
  void RecordChangedFromDataSet(TField* AField);
  // Sets the current mark; a change tells the controller.
  void SetDataSetCurrent(bool AValue);
  void EditingChanged();
  void RunDeferred();
  // The data-changed handling of the providers that waited on this one,
  // from the last to the first, once it neither locks nor locates.
  void RunWaiting();
  void LoadRecords();
  // Grid mode: runs ARead with the dataset's fields on the record's row of
  // the link's window, the current row kept; false outside the window.
  template <class TRead>
  bool ReadWindowRow(Integer ARecordIndex, TRead&& ARead);
  bool MoveToFocusedRecord();
  // A record being edited (not inserted) that holds unbound data gets the
  // controller's copy of its values: the dataset gives back only its own
  // fields on cancel.
  void PrepareEditing() override;
  // Some data field holds unbound data (the controller keeps its values).
  bool HasUnboundData() const;
  // Writes the open editor's text into the edited row before the dataset
  // leaves it for a new one.
  void FlushBeforeLeaving();
  // Grid mode: reads the window again after the dataset began a new row,
  // with the focus on that row.
  void ReloadGridWindow();
  // Grid mode, on a change of the dataset: reads the window again, drops the
  // selection's stale bookmarks (multi-select) and checks the bookmark.
  void RefillGridWindow();
  // The dataset left its edit state: with smart refresh, an inserted record
  // is remembered as the new record and focused.
  void RememberNewRecord();
  // A row the dataset began inserting becomes the controller's new record
  // (outside grid mode, in sync, with InsertInSync on, once).
  bool CanInsertFromDataSet();
  void InsertFromDataSet();

  std::unique_ptr<TcxDBDataLink> FDataLink;
  String FSavedBookmark;
  Integer FSavedActiveRecord = 0;
  bool FSavedBof = false;
  bool FSavedEof = false;
  Integer FUpdatingRecordIndex = cxNoRecordIndex;
  bool FUpdatingInserting = false;
  Integer FNewRecordIndex = -1;
  Integer FPrevFocusedRecordIndex = -1;
  Integer FPositionFreezeCount = 0;
  std::vector<TcxDBDataProvider*> FWaiting;
  // Guards: the provider itself changes the dataset.
  Integer FOwnChange = 0;
  bool FPendingChange = false;
  bool FSyncingFocus = false;
  bool FLoading = false;
  bool FWasInserting = false;
  bool FInFirst = false;
  bool FDataSetCurrent = false;
  bool FResettingDataSetCurrent = false;
  Integer FFocusMovedDepth = 0;
  bool FPendingPostLocate = false;
  bool FInitializingEditing = false;
};

// ---- Data field -----------------------------------------------------------------------

class TcxDBDataField : public TcxCustomDataField {
  KORVANE_CLASS(TcxDBDataField, TcxCustomDataField)
  explicit TcxDBDataField(TcxCustomDataFieldList* AFieldList) : TcxCustomDataField(AFieldList) {}
  ~TcxDBDataField() override;

  void RemoveNotification(TComponent* AComponent) override;
  bool HasValues() override;
  // Unbound data: a value definition without a field name, a dataset field
  // or the internal flag; the controller keeps its values itself.
  bool IsSpecial() override;

  const String& FieldName() const { return FFieldName; }
  // The TField, following the reference field.
  TField* GetField() const;
  TField* Field() const { return GetField(); }
  // Binds the field (and its value type) to AField.
  void SetField(TField* AField);
  TcxDBDataField* ParentField() const { return FParentField; }
  Integer FieldCount() const { return Integer(FFields.size()); }
  TcxDBDataField* Fields(Integer AIndex) const { return FFields.at(size_t(AIndex)); }
  bool IsLookup() const;
  // Every field it names is found in the dataset.
  bool IsBound() const;
  bool CanModify(TcxDataEditValueSource AKind) const;
  // Value of the current row of the dataset (sub-fields: a variant array).
  Variant DataSetValue() const;
  // A text editor shows the display texts of raw and Boolean fields: they
  // are stored then (and read anew).
  void SetIsTextEdit(bool AValue) override;

protected:
  friend class TcxDBDataController;
  void SetFieldName(const String& AValue) { FFieldName = AValue; }
  void AddField(TcxDBDataField* ADataField);
  void ClearFields();
  void UpdateValueType();

private:
  String FFieldName;
  TField* FField = nullptr;
  TcxDBDataField* FParentField = nullptr;
  std::vector<TcxDBDataField*> FFields;
};

// ---- Relation --------------------------------------------------------------------------------

// A master-detail relation between dataset controllers: the master key is
// the master's values of the detail's MasterFieldNames.
class TcxDBDataRelation : public TcxCustomDataRelation {
  KORVANE_CLASS(TcxDBDataRelation, TcxCustomDataRelation)
  using TcxCustomDataRelation::TcxCustomDataRelation;
  ~TcxDBDataRelation() override;
  void RemoveDataField(TcxCustomDataField* AField) override;
  // The detail's MasterFieldNames and DetailKeyFieldNames are both set.
  // ADetail: a detail bound to one master record (nullptr: the relation's
  // own detail controller).
  bool IsLinked(TcxDBDataController* ADetail = nullptr);
  // One value or a variant array; Null when the relation is not linked.
  Variant GetMasterKeyValue(Integer AMasterRecordIndex, TcxDBDataController* ADetail = nullptr);
  // The detail controller's MasterFieldNames or DetailKeyFieldNames changed:
  // the master key field is bound anew and the master hears of the change
  // (its details are made again with the new key).
  void FieldNamesChanged();

private:
  TcxDBDataController* MasterController() const;
  TcxDBDataController* DetailController(TcxDBDataController* ADetail) const;
  TcxDBDataField* FMasterKeyField = nullptr;
};

// ---- Filter -------------------------------------------------------------------------------

using TcxDBDataFilterBeforeChangeEvent =
    TEvent<void(TcxFilterCriteria* Sender, TDataSet* ADataSet, const String& AFilterText)>;
using TcxDBDataFilterFormatFilterTextValueEvent =
    TEvent<void(TcxFilterCriteria* Sender, TcxFilterCriteriaItem* AItem, const Variant& AValue, String& AValueText)>;

class TcxDBDataFilterCriteriaItem : public TcxDataFilterCriteriaItem {
  KORVANE_CLASS(TcxDBDataFilterCriteriaItem, TcxDataFilterCriteriaItem)
  using TcxDataFilterCriteriaItem::TcxDataFilterCriteriaItem;
  String GetFieldName() override;
  TcxFilterOperatorClass GetFilterOperatorClass() override;
};

class TcxDBDataFilterCriteria : public TcxDataFilterCriteria {
  KORVANE_CLASS(TcxDBDataFilterCriteria, TcxDataFilterCriteria)
  // Made for a dataset controller only.
  explicit TcxDBDataFilterCriteria(TcxCustomDataController* ADataController);

  void Assign(TPersistent* ASource) override;
  void AssignEvents(TPersistent* ASource) override;
  TcxFilterCriteriaItemClass ItemClass() override;
  void AdjustValueText(TcxFilterCriteriaItem* AItem, const Variant& AValue, String& AText) override;
  void NotifyChanged() override;
  void RestoreDefaults() override;

  TcxDBDataController* DBDataController() const;
  bool AutoDataSetFilter() const { return FAutoDataSetFilter; }
  void SetAutoDataSetFilter(bool AValue);
  bool IgnoreOrigin() const { return FIgnoreOrigin; }
  void SetIgnoreOrigin(bool AValue);
  // AutoDataSetFilter on and smart refresh not in effect.
  bool IsDataSetFilterUsed();
  // The in-memory filter is off while the dataset filters, or while an
  // OnBeforeChange handler takes the condition over.
  bool IsFiltering() override;

  TcxDBDataFilterBeforeChangeEvent OnBeforeChange;
  TcxDBDataFilterFormatFilterTextValueEvent OnFormatFilterTextValue;

private:
  void ApplyToDataSet();
  void ReleaseDataSetFilter(TDataSet* ADataSet);
  bool FAutoDataSetFilter = false;
  // The filter text last written to the dataset, while it may still be there.
  bool FDataSetFilterSet = false;
  String FDataSetFilterText;
  bool FIgnoreOrigin = true;
};

// ---- Summary item bound by field name -------------------------------------------------------

class TcxDBDataSummaryItem : public TcxDataSummaryItem {
  KORVANE_CLASS(TcxDBDataSummaryItem, TcxDataSummaryItem)
  explicit TcxDBDataSummaryItem(TCollection* ACollection) : TcxDataSummaryItem(ACollection) {}
  ~TcxDBDataSummaryItem() override;
  void Assign(TPersistent* ASource) override;
  // The hidden field bound to FieldName when it is bound, else the linked item's field.
  TcxCustomDataField* SourceField() const override;
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& AValue);

private:
  String FFieldName;
  TcxDBDataField* FDataField = nullptr;
};

// ---- Grid-mode selection --------------------------------------------------------------------

// The dataset controller's selection: the generic row entries, and in grid
// mode the selected rows as dataset bookmark strings, kept sorted by the
// dataset's order.
class TcxDBDataSelection : public TcxDataSelection {
  KORVANE_CLASS(TcxDBDataSelection, TcxDataSelection)
  // AController is a TcxDBDataController.
  explicit TcxDBDataSelection(IcxCustomDataController* AController);

  Integer BookmarkCount() const { return Integer(FBookmarks.size()); }
  const String& Bookmarks(Integer AIndex) const { return FBookmarks.at(size_t(AIndex)); }
  const String& AnchorBookmark() const { return FAnchorBookmark; }
  bool AnchorSet() const { return !FAnchorBookmark.empty(); }
  void SetAnchor(const String& ABookmark) { FAnchorBookmark = ABookmark; }
  // The bookmark of a row of the link's window ("" outside it).
  String GetRowBookmark(Integer ARowIndex);
  // Found, and the index or the insertion point.
  bool Find(const String& ABookmark, Integer& AIndex) const;
  bool IsSelected(const String& ABookmark) const;
  void Select(const String& ABookmark, bool ASelect);
  void SelectAll();
  // From the anchor to ABookmark; AKeep keeps the rows selected before.
  // Without AKeep, a run that only grows or shrinks by one row at one end
  // has that end adjusted (one move of the dataset from it); otherwise the
  // dataset is walked over the range.
  void SelectFromAnchor(const String& ABookmark, bool AKeep);
  // Empty or no longer valid bookmarks are dropped.
  void ClearStale();
  void ClearBookmarks();

private:
  TDataSet* DataSet() const;
  Integer Compare(const String& A, const String& B) const;
  // The bookmark of the row ADirection (1 or -1) from ABookmark; "" at an end.
  String NeighbourRow(const String& ABookmark, Integer ADirection);
  // The run AFrom..ATo differs from the selected run by at most its last
  // or first row: that end is adjusted. False when it differs more.
  bool AdjustRunEnd(const String& AFrom, const String& ATo);
  TcxDBDataController* FDataController;
  std::vector<String> FBookmarks;
  String FAnchorBookmark;
  // The bookmarks are one unbroken run of the dataset's rows: made by a
  // range or by select all, the selection not changed since, and (checked
  // at use) the dataset holding as many rows as it did then.
  bool FRun = false;
  Integer FRunRecordCount = 0;
};

// ---- Detail filter adapter -------------------------------------------------------------------

// How a detail dataset is brought to its master's key.
class TcxDBProviderDetailFilterAdapter : public TcxDBAdapterItem {
  KORVANE_CLASS(TcxDBProviderDetailFilterAdapter, TcxDBAdapterItem)
  TcxDBProviderDetailFilterAdapter() = default;
  // The dataset's parameters named by AFieldNames hold AValues.
  virtual bool IsCurrentQuery(TDataSet* ADataSet, const String& AFieldNames, const Variant& AValues);
  // Reopens the dataset with the parameters set to AValues (controls
  // disabled); a dataset already at the key only goes to First. A dataset
  // without those parameters is not closed: it goes to the first row of the
  // key. Answers whether it reopened.
  virtual bool ReopenSQL(TDataSet* ADataSet, const String& AFieldNames, const Variant& AValues);
};

TcxDBAdapterList* cxDetailFilterControllers();

// ---- Reader ----------------------------------------------------------------------------------

// Reads the dataset's current row through the bound fields.
class TcxValueDefDBReader : public TcxValueDefReader {
  KORVANE_CLASS(TcxValueDefDBReader, TcxValueDefReader)
  TcxValueDefDBReader() = default;
  String GetDisplayText(TcxValueDef* AValueDef) override;
  Variant GetValue(TcxValueDef* AValueDef) override;
  bool IsInternal(TcxValueDef* AValueDef) override;
};

// ---- Controller ------------------------------------------------------------------------------

class TcxDBDataController : public TcxCustomDataController {
  KORVANE_CLASS(TcxDBDataController, TcxCustomDataController)
  explicit TcxDBDataController(TComponent* AOwner);
  ~TcxDBDataController() override;

  void Assign(TPersistent* ASource) override;
  TObject* GetItem(Integer AIndex) const override;
  TcxCustomDataProviderClass ProviderClass() const override { return TcxDBDataProvider::StaticClass(); }
  TcxCustomDataFieldClass FieldClass() const override;
  TcxDataFilterCriteriaClass FilterCriteriaClass() const override { return TcxDBDataFilterCriteria::StaticClass(); }
  TcxDataSelectionClass SelectionClass() const override { return TcxDBDataSelection::StaticClass(); }
  TCollectionItemClass SummaryItemClass() const override { return TcxDBDataSummaryItem::StaticClass(); }
  TClass RelationClass() const override;
  // Reloads from the dataset through the provider.
  void ReloadData() override;
  // The storage is loaded from the dataset (not through the record-source
  // cursor); a pending post-locate has then been taken.
  void RestructureStorage() override;
  // Outside grid mode the link holds one record.
  void RecreateStorage() override;

  // ---- Binding ----
  TDataSource* GetDataSource() const;
  void SetDataSource(TDataSource* AValue);
  TDataSource* DataSource() const { return GetDataSource(); }
  TDataSet* GetDataSet() const;
  TcxDBDataProvider* GetDBProvider() const { return static_cast<TcxDBDataProvider*>(FProvider.get()); }
  TcxDBDataModeController* DataModeController() const { return FDataModeController.get(); }
  TcxDBDataFilterCriteria* DBFilter() const;
  const String& KeyFieldNames() const { return FKeyFieldNames; }
  void SetKeyFieldNames(const String& AValue);
  const String& DetailKeyFieldNames() const { return FDetailKeyFieldNames; }
  void SetDetailKeyFieldNames(const String& AValue);
  const String& MasterFieldNames() const { return FMasterFieldNames; }
  void SetMasterFieldNames(const String& AValue);
  // The hidden data field bound to KeyFieldNames (nullptr: none).
  TcxDBDataField* KeyField() const { return FKeyField; }

  // ---- Items ----
  void SetItemFieldName(Integer AItemIndex, const String& AFieldNames);
  TField* GetItemField(Integer AItemIndex) const;
  String GetItemFieldName(Integer AItemIndex) const;
  TcxDBDataField* GetItemDBField(Integer AItemIndex) const;
  // The item bound to a dataset field (-1: none).
  Integer GetItemIndexByField(TField* AField) const;
  // A view focuses the item's editor when asked by a field (base: not handled).
  virtual bool FocusItem(Integer) { return false; }
  // Binds every data field again (after the dataset opened), each through InitField.
  void RecreateFields() override;
  // Binds the data field to its field name.
  void InitField(TcxCustomDataField* AField) override;

  // ---- Records and keys ----
  Integer GetDataSetRecordCount() const;
  Integer GetDataSetRecNo() const;
  void SetDataSetRecNo(Integer AValue);
  bool IsDataSetSequenced() const;
  Variant GetKeyValue(Integer ARecordIndex);
  // The key of the dataset's current row.
  Variant GetDataSetKeyValue();
  void GetKeyFields(std::vector<TcxCustomDataField*>& AList) override;
  // A record's identity is its key value (Null without key fields).
  Variant GetRecordId(Integer ARecordIndex) override;
  // An item bound to a dataset field takes its value type from the field.
  void SetItemValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValue) override;
  Integer FindRecordIndexByKey(const Variant& AKeyValue);
  bool LocateByKey(const Variant& AKeyValue);
  // Rereads the dataset's current row into the record.
  void ReloadRecord(Integer ARecordIndex);
  void RefreshSource() override;
  Integer GridModeBufferCount() const;

  // ---- Grid mode ----
  // Grid mode: the link's active record (its row of the window).
  Integer GetFocusedRecordIndex() const override;
  TcxDBDataSelection* DBSelection() const;
  // Raises "DataController not in GridMode" outside grid mode and "RowIndex
  // out of range" for an index outside the selection.
  String GetSelectedBookmark(Integer AIndex) const;
  String GetAnchorBookmark() const;
  // Scrolls the window by ADistance rows.
  void GridModeScroll(Integer ADistance);
  // With multi-select in grid mode the selection is the bookmark list of
  // DBSelection (rows outside the window stay selected); otherwise the
  // generic row selection.
  Integer GetSelectedCount() const override;
  // Grid mode with multi-select: the window row of the selected bookmark
  // (-1 outside the window).
  Integer GetSelectedRowIndex(Integer AIndex) const override;
  bool IsRowSelected(Integer ARowIndex) const override;
  void ChangeRowSelection(Integer ARowIndex, bool ASelect) override;
  void ClearSelection() override;
  void SelectAll() override;
  void SetSelectionAnchor(Integer ARowIndex) override;
  void ClearSelectionAnchor() override;
  // Grid mode: -1; the anchor is a bookmark (IsSelectionAnchorSet).
  Integer GetSelectionAnchorRowIndex() const override;
  bool IsSelectionAnchorSet() const override;
  void SelectFromAnchor(Integer ARowIndex, bool AKeepSelection) override;
  // Grid mode: the dataset stands on each row in turn (the selected
  // bookmarks, or the whole dataset from its first row); the row index
  // given is the row of the window, -1 for a row outside it.
  void ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc) override;
  // Grid mode: the dataset goes to the selected bookmark (the focused row
  // with focused-row-only selection); false without a dataset.
  bool FocusSelectedRow(Integer ASelectedIndex) override;
  // Grid mode: the row's bookmark string.
  Variant GetRowKey(Integer ARowIndex) const override;
  // Grid mode: the bookmark is the dataset's bookmark string of the row
  // (stored from the dataset's current row, focused by moving the dataset
  // there, gone when no longer valid), so that it outlives the window.
  void StoreBookmark() override;
  void FocusBookmark() override;
  bool IsBookmarkedRecordGone(Integer ARecordIndex) override;
  void ClearBookmark() override;
  bool IsBookmarkAvailable() const override;
  bool IsBookmarkRow(Integer ARowIndex) const override;

  // ---- Master-detail ----
  // The generic binding; bound through a TcxDBDataRelation to a record of a
  // dataset master, the detail then takes that record's key and follows it
  // (TakeMasterKey).
  void SetMasterRelation(TcxCustomDataRelation* ARelation, Integer ARecordIndex) override;
  const Variant& MasterKeyValues() const { return FMasterKeyValues; }
  // The dataset's fields named by DetailKeyFieldNames, looked up on first
  // use and kept until the names or the dataset change or one of the
  // fields is freed (BroadcastComponentRemoved).
  const std::vector<TField*>& MasterDetailKeyFields();
  // The values of those fields in the dataset's current row: one value, a
  // variant array for several, Null for none.
  Variant MasterDetailKeyValues();
  // Whether the dataset holds the master's key.
  bool IsDetailCurrentQuery();
  // A detail that follows its master: its dataset is the query of the
  // master's key (in SQL mode), or stands on that key.
  bool IsMasterQueryCurrent();
  // A detail that follows its master brings its dataset back to the
  // master's key when it left it (the provider's first-record operation),
  // and the focus follows.
  void CheckMasterCurrentQuery();
  // Every dataset detail of this controller's relations whose dataset left
  // its master's key is located on it again, and so on down the chain.
  void FollowDetails();
  // The generic handling; then the details follow this controller.
  void DetailDataChanged() override;
  // A detail that follows its master re-checks the master's current query.
  void SelectionChanged() override;
  // Within an update: the generic handling; then, in step with the dataset,
  // the focus follows its current row.
  void RefreshFocusFromSource() override;
  TcxDBDataDetailHasRowsEvent OnDetailHasRows;

  // ---- Hooks for the views (in this order) ----
  // The dataset was marked current for this controller's provider, or the
  // mark went to another provider on the same dataset (nothing here).
  virtual void DataSetCurrentChanged(bool /*AIsCurrent*/) {}
  // A new data source was bound (nothing here).
  virtual void DataSourceChanged() {}
  // A record the dataset inserted, before it is read (a view fills its own
  // values, such as a tree's key and parent, here).
  virtual void InitInsertedRecord(Integer) {}
  virtual Integer GetDefaultGridModeBufferCount() const { return 100; }
  // The grid-mode window scrolled by a distance: the rows show other
  // records (a layout change).
  virtual void GridModeScrolled() { Change(dccLayout); }
  // The record holding the dataset's current row (-1: not loaded).
  virtual Integer GetRecordIndexByDataSetCurrent();
  virtual bool MoveDataSetToRecord(Integer ARecordIndex);
  // Runs after the dataset moved in grid mode when it is sequenced (nothing here).
  virtual void GridModeSequencedScrolled() {}
  // The adapter for the dataset's class; raises "DetailFilterController not found".
  virtual TcxDBProviderDetailFilterAdapter* GetDetailFilterAdapter();

  // ---- Overrides ----
  bool LeaveRecord(Integer ARecordIndex) override;
  Variant GetFilterItemValue(Integer ARecordIndex, TcxCustomDataField* AField) override;
  bool FilterReadsStoredTexts(TcxCustomDataField* AField, bool ASourceRecord) override;
  String GetFilterItemCaption(Integer AItemIndex) override;
  // A field bound to several names: a variant array of its sub-fields'
  // values (one name: that sub-field's value).
  Variant GetItemValue(Integer ARecordIndex, TcxCustomDataField* AField) override;
  bool ExecuteAction(TObject* AAction) override;
  bool UpdateAction(TObject* AAction) override;
  bool GetCanModifyItem(Integer AItemIndex) override;
  // A bound key outside grid mode: selection and expansion survive a reload by key.
  bool SourceKeepsSelection() override;
  bool NeedsReloadOnActivate() override { return true; }
  // The first time only: a dataset with a structure is read (the settings
  // loaded meanwhile apply to it); then the generic handling.
  void Loaded() override;
  bool IsInsertThroughSource() override { return GetDBProvider()->IsSmartRefresh(); }
  // While OnAfterSummary runs; in grid mode also for a detail whose dataset
  // stands on a row off its master's key (a reload is to come); never for
  // a detail without a master key, which no reload brings to one.
  bool IsGridReloadPending() override;
  void DetailsRecordDeleted(Integer ARecordIndex) override;
  // Walks the dataset for a row whose display text of the search item
  // begins with AText (ANext: from the next row on, wrapping once).
  bool GridModeLocateByText(const String& AText, bool AForward, bool ANext) override;
  // The dataset posts or cancels a pending edit as it does itself; the
  // controller then takes the change.
  void CheckBrowseMode();
  void CheckDetailsBeforeChange() override { CheckBrowseMode(); }
  // A dataset detail leaves its record only when its master may leave its
  // own and both datasets have settled their pending edits (a handler that
  // frees either controller refuses the move).
  bool CanFocusRecord(Integer ARecordIndex) override;
  // Grid mode: details follow the dataset's current row, so a record is
  // focused before its details expand (False when it cannot be).
  bool ChangeDetailExpanding(Integer ARecordIndex, bool AExpanded) override;
  // Hands the providers that waited on this one their data-changed handling.
  void AfterStructureChanged() override { GetDBProvider()->RunWaiting(); }
  // The generic handling; a freed field of the master-detail key also drops
  // the list of those fields (it is looked up again on next use).
  void BroadcastComponentRemoved(TComponent* AComponent) override;
  // While held (counted), the focus notices go to one pair of notices sent
  // when the last hold ends: a reload and its refocus, or a controls bracket,
  // tell the view of the focus once, from where it was to where it is.
  void HoldFocusNotices() { ++FFocusHold; }
  void ReleaseFocusNotices();
  void NotifyControl(TcxUpdateControlInfo* AUpdateControlInfo) override;

protected:
  friend class TcxDBDataProvider;
  friend class TcxDBDataField;
  // The generic answer, or the data field is bound to a dataset field (a
  // hidden key field too: in grid mode it is read from the window).
  bool IsSourceField(TcxCustomDataField* AField) const override;
  void BindField(TcxDBDataField* AField, const String& AFieldNames);
  friend class TcxDBDataSummaryItem;
  friend class TcxDBDataRelation;
  void UpdateInternalField(const String& AFieldNames, TcxDBDataField*& AField);
  // The relation this controller is the detail of hears of new field names.
  void UpdateRelation();

private:
  // The master key of the master record this detail is bound to through its
  // dataset relation (with this detail's own field names; Null when the
  // relation is not linked) becomes the current master key. With a key and
  // detail key names the dataset is brought to the key (re-queried in SQL
  // mode; located when following the master); the data is then reloaded.
  void TakeMasterKey();
  // LeaveRecord's move while the position is frozen: the master's current
  // query re-checked, then the dataset moved to the record when in sync.
  bool MoveDataSetForLeave(Integer ARecordIndex);
  // Grid mode with multi-select: rows are selected by bookmark.
  bool IsBookmarkSelection() const { return IsGridMode() && !IsFocusedRowOnlySelection(); }
  // The dataset's bookmark of a window row ("" outside the window).
  String RowBookmark(Integer ARowIndex) const { return DBSelection()->GetRowBookmark(ARowIndex); }
  // Owned parts, declared in reverse order of destruction; the destructor
  // frees them one by one before the generic parts go, the field notifier
  // last, so that the data fields freed afterwards find it cleared.
  std::unique_ptr<TcxDBDataModeController> FDataModeController;
  String FKeyFieldNames;
  String FDetailKeyFieldNames;
  String FMasterFieldNames;
  TcxDBDataField* FKeyField = nullptr;
  Variant FMasterKeyValues;
  // MasterDetailKeyFields: the list (none until first used) and the dataset
  // it was looked up in.
  std::unique_ptr<std::vector<TField*>> FMasterDetailKeyFields;
  TDataSet* FMasterDetailKeyFieldsDataSet = nullptr;
  bool FResettingFields = false;
  bool FLoadedOnce = false;
  // The grid-mode bookmark ("" when none).
  String FGridBookmark;
  // The focus notices held (HoldFocusNotices): the first "from", the last "to".
  struct THeldFocus {
    bool RowSeen = false, RecordSeen = false, NewItemRowChanged = false;
    Integer PrevRow = -1, Row = -1, PrevRecord = -1, Record = -1;
  };
  Integer FFocusHold = 0;
  THeldFocus FHeldFocus;
};
