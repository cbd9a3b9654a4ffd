#pragma once
// The dataset-bound tree list: every row of a dataset is a node, the key
// field names the row and the parent field names the key of its parent;
// rows whose parent is RootValue (or no row) hang at the top.
//
// The tree's data controller is bound to the dataset: its records are the
// dataset's rows, read by its provider; the dataset stays the truth. Edits, deletions, moves and copies write the
// dataset first (several rows in one transaction) and the tree follows it;
// when a write fails the transaction is rolled back and the tree is loaded
// again from the data, so tree and dataset never disagree. Rows are only
// deleted by an explicit deletion: rebuilding the nodes never deletes one.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "data/cxDBData.h"
#include "editors/cxDBEdit.h"
#include "platform/db/datasource.h"
#include "treelist/cxTLData.h"

class TcxCustomDBTreeList;

// The dataset-bound data controller of the tree: the control's data
// controller (its items are the tree's columns, its notices go to the tree)
// and the binding of the tree to its dataset: the data source, the key field
// (the inherited key-field list) and the parent, image-index and
// state-index fields, each an owned data field bound to its name. A change
// of source or names reloads the records, and the tree follows them.
class TcxDBTreeListDataController : public TcxDBDataController {
  KORVANE_CLASS(TcxDBTreeListDataController, TcxDBDataController)
  explicit TcxDBTreeListDataController(TcxCustomDBTreeList* ATreeList);
  ~TcxDBTreeListDataController() override;
  // The inherited settings (the data source and key field among them), then
  // the parent, image-index and state-index field names.
  void Assign(TPersistent* ASource) override;

  TcxCustomDBTreeList* TreeList() const { return FTreeList; }
  // The inherited binding; a new source whose dataset is open as the old
  // one's was (which the binding does not hear of) reloads the records too.
  void SetDataSource(TDataSource* AValue);
  // The source's dataset (none without a source).
  TDataSet* DataSet() const { return GetDataSet(); }
  // The dataset is open and both the key and the parent field exist in it.
  bool IsBound() const;
  // The inherited key-field list (the key's data field is the inherited
  // KeyFieldNames binding; this answers its name).
  const String& KeyField() const { return KeyFieldNames(); }
  void SetKeyField(const String& AValue);
  const String& ParentField() const { return FParentFieldName; }
  void SetParentField(const String& AValue);
  const String& ImageIndexFieldName() const { return FImageIndexFieldName; }
  void SetImageIndexFieldName(const String& AValue);
  const String& StateIndexFieldName() const { return FStateIndexFieldName; }
  void SetStateIndexFieldName(const String& AValue);
  // The owned data fields bound to those names (nullptr: no name).
  TcxDBDataField* ParentDataField() const { return FParentField; }
  TcxDBDataField* ImageIndexDataField() const { return FImageIndexField; }
  TcxDBDataField* StateIndexDataField() const { return FStateIndexField; }
  // One column per dataset field, in the first band, named after the field.
  virtual void CreateAllItems();

  // ---- The tree as the control of this data controller ----
  // The tree list's column at that index.
  TObject* GetItem(Integer AIndex) const override;
  // A column's index in the tree (-1 for an object that is no column).
  Integer GetItemID(TObject* AItem) const override;
  // Every notice goes to the tree first (ForwardUpdateControl), then, when
  // the tree survived its handlers, to the inherited handling.
  void NotifyControl(TcxUpdateControlInfo* AInfo) override;
  // The tree applies the change (edits written to the dataset, reloads).
  virtual void ForwardUpdateControl(TcxUpdateControlInfo* AInfo);
  // A pending edit: the open in-place editor's value goes into the record.
  void UpdateControlData() override { FlushTreeListEditor(); }
  virtual void FlushTreeListEditor();
  // Leaving the focused record first ends an open editor, storing its text;
  // a value the editor or the record refuses keeps the focus.
  bool LeaveRecord(Integer ARecordIndex) override;
  // A post the dataset refuses cancels the record's edit (the row and the
  // record keep their values) and passes the error on.
  void PostRecord() override;
  // A record the dataset inserted for this controller (its append or
  // insert) is initialised by the tree (InitInsertingRecord).
  void InitInsertedRecord(Integer ARecordIndex) override;

private:
  // Rebinds an owned data field to ANewName; the tree reloads.
  void SetOwnedFieldName(String& AName, TcxDBDataField*& AField, const String& ANewName);
  TcxCustomDBTreeList* FTreeList;
  // The tree as the control of this data controller: its notices reach the
  // tree at every stage of its destruction through this interface.
  IcxControlDataControllerOwner* FControl;
  String FParentFieldName;
  String FImageIndexFieldName;
  String FStateIndexFieldName;
  // Owned data fields (made and freed through the inherited binding).
  TcxDBDataField* FParentField = nullptr;
  TcxDBDataField* FImageIndexField = nullptr;
  TcxDBDataField* FStateIndexField = nullptr;
};

// Options of the dataset-bound tree list.
class TcxDBTreeListOptionsData : public TcxVirtualTreeListOptionsData {
  KORVANE_CLASS(TcxDBTreeListOptionsData, TcxVirtualTreeListOptionsData)
  using TcxVirtualTreeListOptionsData::TcxVirtualTreeListOptionsData;
  void Assign(TPersistent* ASource) override;
  // New records (and copies) take GetUniqueKeyValue as key.
  bool AutoCalcKeyValue() const { return FAutoCalcKeyValue; }
  void SetAutoCalcKeyValue(bool AValue) { FAutoCalcKeyValue = AValue; }
  // With SmartLoad a node loaded on demand is marked as having children
  // only when some row names it as parent.
  bool CheckHasChildren() const { return FCheckHasChildren; }
  void SetCheckHasChildren(bool AValue) { FCheckHasChildren = AValue; }
  // Switching SmartLoad on switches SmartRefresh off.
  void SetSmartLoad(bool AValue) override;
  // Held in the data controller's data mode settings.
  bool SmartRefresh() const;
  void SetSmartRefresh(bool AValue);
  bool SyncMode() const;
  void SetSyncMode(bool AValue);

private:
  TcxDBDataModeController* DataModeController() const;
  bool FAutoCalcKeyValue = false;
  bool FCheckHasChildren = true;
};

class TcxDBTreeListColumn;
class TcxDBItemDataBinding;

// The editor defaults of a dataset-bound column come from its field; a
// display format is also defined while the column's OnGetDisplayText
// changes its texts.
class TcxDBTreeListDefaultValuesProvider : public TcxCustomDBEditDefaultValuesProvider {
  KORVANE_CLASS(TcxDBTreeListDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
  explicit TcxDBTreeListDefaultValuesProvider(TcxDBItemDataBinding* ABinding);
  // The field has a display format (with ACurrencyFormat a currency field
  // counts as one), or the column has an OnGetDisplayText handler.
  virtual bool IsDisplayFormatDefined(bool ACurrencyFormat);
  // IsDisplayFormatDefined.
  bool HasDisplayFormat(bool ACurrencyFormat) override { return IsDisplayFormatDefined(ACurrencyFormat); }

private:
  TcxDBItemDataBinding* FBinding;
};

// The binding of a column to a dataset field by name. The field's data
// type gives the column's value type, and the editor of a column that has
// neither own properties nor a repository item: the default editor of the
// field (the field-type registry's item; without a field, its default).
// The answer is read from the dataset's field each time the column
// resolves its properties, which it does when the field name is set and
// whenever the tree's data is loaded anew.
class TcxDBItemDataBinding : public TcxItemDataBinding {
  KORVANE_CLASS(TcxDBItemDataBinding, TcxItemDataBinding)
  explicit TcxDBItemDataBinding(TcxDBTreeListColumn* AColumn);
  // The value type and the field name of another dataset binding.
  void Assign(TPersistent* ASource) override;

  const String& FieldName() const { return FFieldName; }
  // The provider is bound to the field, the column's properties are
  // resolved anew and the tree reloads to show the field.
  void SetFieldName(const String& AValue);
  // The field of that name in the tree's dataset (nullptr: none).
  TField* Field() const;

  TcxEditRepositoryItem* GetDefaultRepositoryItem() const override;
  // The field's value type; without a field, the one set on the binding.
  TcxValueTypeClass CurrentValueTypeClass() const override;
  // The provider answers for the field the dataset has now.
  void Init() override;

private:
  TcxDBTreeListColumn* Column() const;
  String FFieldName;
};

// The summary footer of a dataset-bound column: besides the inherited
// settings it names the field its summary item totals. The name belongs to
// the summary item when that item can hold one; it is kept here too, so
// that it is there for an item made later and is read back either way.
class TcxDBTreeListColumnSummaryFooter : public TcxTreeListColumnSummaryFooter {
  KORVANE_CLASS(TcxDBTreeListColumnSummaryFooter, TcxTreeListColumnSummaryFooter)
  using TcxTreeListColumnSummaryFooter::TcxTreeListColumnSummaryFooter;
  // Field name and the inherited settings of another footer.
  void Assign(TPersistent* ASource) override;
  String FieldName() const;
  void SetFieldName(const String& AValue);
  // Stored only when not empty.
  bool IsFieldNameStored() const { return !FieldName().empty(); }

protected:
  // An item made after the name was set takes the kept name.
  void SummaryItemMade(TcxDataSummaryItem* AItem) override;

private:
  String FFieldName;
};

// A column bound to a dataset field by name (through its data binding).
class TcxDBTreeListColumn : public TcxTreeListColumn {
  KORVANE_CLASS(TcxDBTreeListColumn, TcxTreeListColumn)
  explicit TcxDBTreeListColumn(TcxCustomTreeListControl* ATreeList);
  TcxDBTreeListColumnSummaryFooter* SummaryFooter() const {
    return static_cast<TcxDBTreeListColumnSummaryFooter*>(TcxTreeListColumn::SummaryFooter());
  }
  TcxDBItemDataBinding* DataBinding() const {
    return static_cast<TcxDBItemDataBinding*>(TcxTreeListColumn::DataBinding());
  }
  const String& FieldName() const { return DataBinding()->FieldName(); }
  void SetFieldName(const String& AValue) { DataBinding()->SetFieldName(AValue); }

protected:
  // Its summary footer names a dataset field too.
  std::unique_ptr<TcxTreeListColumnSummaryFooter> CreateSummaryFooter() override {
    return std::make_unique<TcxDBTreeListColumnSummaryFooter>(this);
  }
};

// The tree's values of one record (or one dataset row): key, parent and
// index values.
struct TcxDBTreeListRow {
  Variant Key;
  Variant Parent;
  Integer ImageIndex = -1;
  Integer StateIndex = -1;
  // The values of the extra fields a dataset reader was asked for.
  std::vector<Variant> Extra;
};

// Builds the nodes from the data controller's records: all of them, or with
// SmartLoad the top level and the children of a node when it opens.
class TcxDBTreeListLoader : public TcxDataTreeListStructureLoader {
  KORVANE_CLASS(TcxDBTreeListLoader, TcxDataTreeListStructureLoader)
  explicit TcxDBTreeListLoader(TcxCustomDBTreeList* ATreeList);
  TcxCustomDBTreeList* DBTreeList() const;

protected:
  Variant GetRecordKey(Integer ARecord) override;
  Integer GetRecordImageIndex(Integer ARecord) override;
  Integer GetRecordStateIndex(Integer ARecord) override;
  Variant GetRecordParentValue(Integer ARecord) override;
  void LoadNodes() override;
  void LoadChildrenOf(TcxTreeListNode* ANode) override;
  void SmartLoadStructure() override;

private:
  // A node for every row whose parent value is AValue (whatever the
  // dataset's order), under AParent (none: the top level), in dataset order.
  std::vector<TcxTreeListDataNode*> LoadChildren(const Variant& AValue, TcxTreeListNode* AParent);
  // The tree's values of each record, read at the start of the last load.
  const std::vector<TcxDBTreeListRow>& Rows() const;
};

using TcxDBTreeListGetUniqueKeyValueEvent = TEvent<void(TcxCustomDBTreeList* Sender, Variant& AKeyValue)>;
using TcxDBTreeListInitInsertingRecordEvent =
    TEvent<void(TcxCustomDBTreeList* Sender, TcxTreeListDataNode* AFocusedNode, bool& AHandled)>;

class TcxCustomDBTreeList : public TcxCustomDataTreeList {
  KORVANE_CLASS(TcxCustomDBTreeList, TcxCustomDataTreeList)
  explicit TcxCustomDBTreeList(TComponent* AOwner = nullptr);
  // Ends editing and lets go of the data source first.
  ~TcxCustomDBTreeList() override;

  // The control's data controller, of the class this tree chooses.
  TcxDBTreeListDataController* DBDataController() const {
    return static_cast<TcxDBTreeListDataController*>(DataController());
  }
  TcxDBTreeListOptionsData* DBOptionsData() const { return static_cast<TcxDBTreeListOptionsData*>(DataOptions()); }
  TcxDBTreeListColumn* CreateDBColumn(const String& AFieldName);
  const Variant& RootValue() const { return FRootValue; }
  void SetRootValue(const Variant& AValue);

  // ---- Rows ----
  // The rows of the dataset, read anew in dataset order: key, parent and
  // index values, and those of AExtra.
  std::vector<TcxDBTreeListRow> ReadRows(const std::vector<TField*>& AExtra = {});
  // The key, parent and index values of every record of the data
  // controller, by record index.
  std::vector<TcxDBTreeListRow> RecordRows();
  TcxDBTreeListRow RecordRow(Integer ARecord);
  // A key for a new record: OnGetUniqueKeyValue decides when assigned;
  // otherwise (not with SmartLoad) the greatest numeric key of the loaded
  // records + 1 + AOffset. A key column that is not numeric leaves the key
  // unassigned: the dataset gives it.
  void GetUniqueKeyValue(Integer AOffset, Variant& AKeyValue);
  // Raises OnInitInsertingRecord (handled starts false): a handled new row
  // takes no key and parent from the tree.
  virtual bool DoInitInsertingRecord(TcxTreeListDataNode* ANode);
  // Initialises the dataset's row of a record the data controller inserts
  // at ARecordIndex. The reference node is that record index's node (an
  // appended record has none; with SmartLoad the focused record's node).
  // Unless DoInitInsertingRecord handles it, under AutoCalcKeyValue without
  // SmartLoad the row takes GetUniqueKeyValue(0) as key and the reference
  // node's parent value: a sibling of the node it was inserted at.
  void InitInsertingRecord(Integer ARecordIndex);
  // Detaches the data source and attaches it again: every record is read
  // anew from the dataset and the tree is built from them.
  void RefreshDataBinding() override;

  // ---- Changes written to the dataset ----
  // Moves write the new parent of every moved row, copies insert the
  // branches; then the tree follows.
  void MoveNodes(TcxTreeListNode* ATarget, TcxTreeListNodeAttachMode AMode, bool ACopy,
                 std::vector<TcxTreeListNode*> AList) override;
  // A new row, always (answers true): under AutoCalcKeyValue a sibling of
  // the focused node with GetUniqueKeyValue as key; otherwise where the
  // tree would put the new node (a child of the focused node; with AInsert
  // beside the focused node's parent) with the dataset's key; at the top
  // without a focused node. OnInitInsertingRecord may handle it instead.
  // Its node is focused.
  bool InsertNode(bool AInsert) override;
  // Deletes the rows of the nodes and of every row below them in the data.
  void DeleteNodes(std::vector<TcxTreeListNode*> AList) override;
  // A node removed while bound goes as DeleteNodes does, rows and all;
  // rebuilding the nodes or destroying the tree deletes no row.
  void DeleteNode(TcxTreeListNode* ANode) override;
  // Copies the branches (each once, in the order of their parent values)
  // as children or siblings of ATarget.
  void CopyNodes(TcxTreeListNode* ATarget, TcxTreeListNodeAttachMode AMode, std::vector<TcxTreeListNode*> AList);
  // The row of ANode gets AParentValue (one row; no transaction of its own).
  void MoveNodeRecord(TcxTreeListDataNode* ANode, const Variant& AParentValue);
  // The rows of ANode and of everything below it in the data.
  virtual void DeleteNodeRecords(TcxTreeListDataNode* ANode);

  // The dataset's current row becomes ANode's row; moving there does not
  // load the tree again. False when the row is not found.
  bool LocateNodeRecord(TcxTreeListDataNode* ANode);

  // The binding changed (a field name, the root): the records are read
  // again and the tree follows.
  void DataSetChanged();
  // With SyncMode the node of the dataset's current row is focused (with
  // SmartLoad its ancestors' children are loaded first so that it exists).
  void FocusCurrentRecord();
  // The focus stays on its row: with SyncMode the node of the dataset's
  // current row is focused, otherwise (or when that row has no node) the
  // node of the row focused before.
  void Reload() override;
  bool HasData() const override;
  // The tree hears its dataset through the data controller. Records read
  // anew: the nodes are built again, unless the records' keys, parents and
  // indexes are those of the last load (the dataset announces a jump of its
  // cursor as a change too); nothing is built while a row is being inserted
  // or edited in the dataset (its post or cancel tells again). A value set
  // on a node goes to its row; a record whose key or parent no longer is
  // its node's reloads the tree (the node's place and its children follow
  // the data) with the focus on the row. The node of a focused record is
  // shown; with SmartLoad the path down to it is loaded first.
  void ApplyDataChange(TcxUpdateControlInfo* AInfo) override;

  TcxDBTreeListGetUniqueKeyValueEvent OnGetUniqueKeyValue;
  TcxDBTreeListInitInsertingRecordEvent OnInitInsertingRecord;

protected:
  std::unique_ptr<TcxDataTreeListStructureLoader> CreateLoader() override;
  std::unique_ptr<TcxVirtualTreeListOptionsData> CreateDataOptions() override;
  std::unique_ptr<TcxTreeListColumn> NewColumn() override { return std::make_unique<TcxDBTreeListColumn>(this); }
  // The record of a node that goes stays while bound: it is a dataset row,
  // which only an explicit deletion deletes.
  void QueueFreedRecord(Integer ARecordIndex) override;

private:
  friend class TcxDBTreeListLoader;
  // The fields a dataset row is read from, looked up once for all the
  // rows: the key and parent fields must exist (a missing one raises the
  // dataset's field-not-found error); the index fields may have none.
  struct TRowFields {
    TField* Key = nullptr;
    TField* Parent = nullptr;
    TField* ImageIndex = nullptr;
    TField* StateIndex = nullptr;
  };
  TRowFields RowFields();
  // The key, parent and index values of the dataset's active record, and
  // the values of AExtra.
  TcxDBTreeListRow ReadActiveRow(const TRowFields& AFields, const std::vector<TField*>& AExtra) const;
  // Reads the dataset's rows in view order, handing each to AVisit with its
  // position until AVisit answers false; answers whether every row was
  // handed over. The dataset's cursor stays where it was.
  bool VisitRows(const std::vector<TField*>& AExtra, const std::function<bool(Integer, TcxDBTreeListRow&&)>& AVisit);
  // Runs AWrite inside one transaction with the dataset's controls
  // disabled; on failure rolls back, loads the tree from the data and
  // passes the error on.
  template <class F>
  void WriteDataSet(F&& AWrite);
  bool LocateKey(const Variant& AKey);
  // The key of the dataset's current row (none when empty or unbound).
  Variant CurrentKey() const;
  // The keys above AKey in ARows, nearest first, up to the one under
  // RootValue; empty when the chain does not reach RootValue (a missing
  // parent, a row that is its own parent, a cycle).
  std::vector<Variant> AncestorKeys(const std::vector<TcxDBTreeListRow>& ARows, const Variant& AKey) const;
  // AKey and the keys of the rows below it in the data, depth first, each once.
  std::vector<Variant> SubtreeKeys(const Variant& AKey);
  // Drops every node with an ancestor in the list.
  static std::vector<TcxTreeListNode*> Outermost(const std::vector<TcxTreeListNode*>& AList);
  // Writes the node's values (AItemIndex's only, when not negative) to its
  // row; true when the row then has another key or parent than the node.
  bool PostNodeValues(TcxTreeListDataNode* ANode, Integer AItemIndex);
  // The node of AKey gets the focus (none: the focus stays).
  void FocusKey(const Variant& AKey);
  // The records' key, parent and index values are those of the last load
  // (and there are nodes): the tree they make is the one there.
  bool RecordsMakeTheLoadedTree();

  Variant FRootValue = Variant(-1);
  // The dataset's current row at the last full load.
  Variant FCurrentKey;
  // The records' key, parent and index values at the last load (the loader
  // builds from them; loads on demand read them too).
  std::vector<TcxDBTreeListRow> FLoadedRows;
  Integer FWriting = 0;
};

class TcxDBTreeList : public TcxCustomDBTreeList {
  KORVANE_CLASS(TcxDBTreeList, TcxCustomDBTreeList)
  using TcxCustomDBTreeList::TcxCustomDBTreeList;
};
