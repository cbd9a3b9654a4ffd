#include "treelist/cxDBTL.h"

#include <algorithm>

#include "data/cxDBData.h"
#include "data/cxVariants.h"
#include "editors/cxEditDBRegisteredRepositoryItems.h"
#include "platform/db/adodb.h"

namespace {

bool IsKeyNumber(const Variant& AValue) { return VarIsNumeric(AValue) && AValue.Type() != varBoolean; }

// A value that reads as an integer (a number, or a text such as "6");
// anything else is -1.
Integer IndexValue(const Variant& AValue) {
  if (VarIsOrdinal(AValue) && AValue.Type() != varBoolean) return AValue.AsInteger();
  Integer Result = -1;
  if (VarIsStr(AValue) && TryStrToInt(AValue.AsString(), Result)) return Result;
  return -1;
}

// Rows sorted by parent value (dataset order among equal parents).
class TRowsByParent {
public:
  explicit TRowsByParent(const std::vector<TcxDBTreeListRow>& ARows) : FRows(ARows), FOrder(ARows.size()) {
    for (size_t I = 0; I < FOrder.size(); ++I) FOrder[I] = Integer(I);
    std::stable_sort(FOrder.begin(), FOrder.end(), [&](Integer A, Integer B) {
      return CompareVariantValues(FRows[size_t(A)].Parent, FRows[size_t(B)].Parent) < 0;
    });
  }
  // Every row whose parent value is AValue, in dataset order.
  std::vector<Integer> Children(const Variant& AValue) const {
    if (VarIsNull(AValue) || VarIsEmpty(AValue)) return {};
    auto Less = [&](Integer A, const Variant& V) { return CompareVariantValues(FRows[size_t(A)].Parent, V) < 0; };
    auto Greater = [&](const Variant& V, Integer A) { return CompareVariantValues(V, FRows[size_t(A)].Parent) < 0; };
    const auto First = std::lower_bound(FOrder.begin(), FOrder.end(), AValue, Less);
    const auto Last = std::upper_bound(First, FOrder.end(), AValue, Greater);
    return std::vector<Integer>(First, Last);
  }
  // The first row (in dataset order) with that key; -1 when none.
  Integer RowOfKey(const Variant& AKey) const {
    for (size_t I = 0; I < FRows.size(); ++I)
      if (CompareVariantValues(FRows[I].Key, AKey) == 0) return Integer(I);
    return -1;
  }

private:
  const std::vector<TcxDBTreeListRow>& FRows;
  std::vector<Integer> FOrder;
};

}  // namespace

// ---- Data controller ----

TcxDBTreeListDataController::TcxDBTreeListDataController(TcxCustomDBTreeList* ATreeList)
    : TcxDBDataController(ATreeList), FTreeList(ATreeList), FControl(ATreeList) {}

TcxDBTreeListDataController::~TcxDBTreeListDataController() = default;

void TcxDBTreeListDataController::Assign(TPersistent* ASource) {
  TcxDBDataController::Assign(ASource);
  auto* Source = dynamic_cast<TcxDBTreeListDataController*>(ASource);
  if (!Source) return;
  SetParentField(Source->FParentFieldName);
  SetImageIndexFieldName(Source->FImageIndexFieldName);
  SetStateIndexFieldName(Source->FStateIndexFieldName);
  FTreeList->DataSetChanged();
}

void TcxDBTreeListDataController::SetDataSource(TDataSource* AValue) {
  if (AValue == DataSource()) return;
  const bool WasActive = GetDBProvider()->DataLink()->Active();
  TcxDBDataController::SetDataSource(AValue);
  // A link that went active or inactive reloaded the records; from one open
  // dataset to another (or between closed ones) it says nothing.
  if (AValue && GetDBProvider()->DataLink()->Active() == WasActive) ReloadData();
}

bool TcxDBTreeListDataController::IsBound() const {
  TDataSet* D = DataSet();
  return D && D->Active() && D->FindField(KeyField()) && D->FindField(FParentFieldName);
}

void TcxDBTreeListDataController::SetKeyField(const String& AValue) {
  if (KeyField() == AValue) return;
  SetKeyFieldNames(AValue);
  FTreeList->DataSetChanged();
}

void TcxDBTreeListDataController::SetOwnedFieldName(String& AName, TcxDBDataField*& AField, const String& ANewName) {
  if (AName == ANewName) return;
  AName = ANewName;
  UpdateInternalField(ANewName, AField);
  FTreeList->DataSetChanged();
}

void TcxDBTreeListDataController::SetParentField(const String& AValue) {
  SetOwnedFieldName(FParentFieldName, FParentField, AValue);
}
void TcxDBTreeListDataController::SetImageIndexFieldName(const String& AValue) {
  SetOwnedFieldName(FImageIndexFieldName, FImageIndexField, AValue);
}
void TcxDBTreeListDataController::SetStateIndexFieldName(const String& AValue) {
  SetOwnedFieldName(FStateIndexFieldName, FStateIndexField, AValue);
}

TObject* TcxDBTreeListDataController::GetItem(Integer AIndex) const { return FControl->GetControlItem(AIndex); }

Integer TcxDBTreeListDataController::GetItemID(TObject* AItem) const {
  auto* Item = dynamic_cast<TcxCustomInplaceEditContainer*>(AItem);
  return Item ? Item->ItemIndex() : -1;
}

void TcxDBTreeListDataController::NotifyControl(TcxUpdateControlInfo* AInfo) {
  TcxDestroyGuard guard(this);  // the tree's handlers may free the tree and so this controller
  ForwardUpdateControl(AInfo);
  if (guard.Alive()) inherited::NotifyControl(AInfo);
}

void TcxDBTreeListDataController::ForwardUpdateControl(TcxUpdateControlInfo* AInfo) { FControl->ApplyDataChange(AInfo); }

void TcxDBTreeListDataController::FlushTreeListEditor() { FControl->StoreCellEditorValue(); }

void TcxDBTreeListDataController::PostRecord() {
  try {
    inherited::PostRecord();
  } catch (...) {
    // A refused row is given up: tree and dataset stay as they were.
    try {
      CancelRecord();
    } catch (...) {
    }
    throw;
  }
}

void TcxDBTreeListDataController::InitInsertedRecord(Integer ARecordIndex) {
  inherited::InitInsertedRecord(ARecordIndex);
  FTreeList->InitInsertingRecord(ARecordIndex);
}

bool TcxDBTreeListDataController::LeaveRecord(Integer ARecordIndex) {
  if (ARecordIndex != GetFocusedRecordIndex() && !FControl->CanLeaveFocusedRecord()) return false;
  return inherited::LeaveRecord(ARecordIndex);
}

void TcxDBTreeListDataController::CreateAllItems() {
  TDataSet* D = DataSet();
  if (!D || D->FieldCount() == 0) return;
  FTreeList->BeginUpdate();
  try {
    for (Integer I = 0; I < D->FieldCount(); ++I) {
      TField* F = D->Fields()->Fields(I);
      TcxDBTreeListColumn* C = FTreeList->CreateDBColumn(F->FieldName());
      C->Caption()->SetText(F->FieldName());
      C->SetVisible(F->Visible());
    }
  } catch (...) {
    FTreeList->EndUpdate();
    throw;
  }
  FTreeList->EndUpdate();
}

// ---- Options ----

TcxDBDataModeController* TcxDBTreeListOptionsData::DataModeController() const {
  return static_cast<TcxCustomDBTreeList*>(FTreeList)->DBDataController()->DataModeController();
}

bool TcxDBTreeListOptionsData::SmartRefresh() const { return DataModeController()->SmartRefresh(); }
void TcxDBTreeListOptionsData::SetSmartRefresh(bool AValue) { DataModeController()->SetSmartRefresh(AValue); }
bool TcxDBTreeListOptionsData::SyncMode() const { return DataModeController()->SyncMode(); }
void TcxDBTreeListOptionsData::SetSyncMode(bool AValue) { DataModeController()->SetSyncMode(AValue); }

void TcxDBTreeListOptionsData::Assign(TPersistent* ASource) {
  if (auto* Source = dynamic_cast<TcxDBTreeListOptionsData*>(ASource)) {
    SetSmartRefresh(Source->SmartRefresh());
    SetSyncMode(Source->SyncMode());
    FAutoCalcKeyValue = Source->FAutoCalcKeyValue;
    FCheckHasChildren = Source->FCheckHasChildren;
  }
  TcxVirtualTreeListOptionsData::Assign(ASource);
}

void TcxDBTreeListOptionsData::SetSmartLoad(bool AValue) {
  // One change notice for both settings.
  TcxDBTreeListDataController* C = static_cast<TcxCustomDBTreeList*>(FTreeList)->DBDataController();
  C->BeginUpdate();
  try {
    if (AValue) SetSmartRefresh(false);
    TcxVirtualTreeListOptionsData::SetSmartLoad(AValue);
  } catch (...) {
    C->EndUpdate();
    throw;
  }
  C->EndUpdate();
}

// ---- Column and its data binding ----

TcxDBTreeListDefaultValuesProvider::TcxDBTreeListDefaultValuesProvider(TcxDBItemDataBinding* ABinding)
    : TcxCustomDBEditDefaultValuesProvider(ABinding), FBinding(ABinding) {}

bool TcxDBTreeListDefaultValuesProvider::IsDisplayFormatDefined(bool ACurrencyFormat) {
  if (TcxCustomDBEditDefaultValuesProvider::HasDisplayFormat(ACurrencyFormat)) return true;
  auto* Column = dynamic_cast<TcxTreeListColumn*>(FBinding->Item());
  return Column && Column->OnGetDisplayText.Assigned();
}

TcxDBItemDataBinding::TcxDBItemDataBinding(TcxDBTreeListColumn* AColumn) : TcxItemDataBinding(AColumn) {
  FDefaultValuesProvider = std::make_unique<TcxDBTreeListDefaultValuesProvider>(this);
}

void TcxDBItemDataBinding::Assign(TPersistent* ASource) {
  TcxItemDataBinding::Assign(ASource);
  if (auto* Source = dynamic_cast<TcxDBItemDataBinding*>(ASource)) SetFieldName(Source->FieldName());
}

TcxDBTreeListColumn* TcxDBItemDataBinding::Column() const { return static_cast<TcxDBTreeListColumn*>(Item()); }

void TcxDBItemDataBinding::SetFieldName(const String& AValue) {
  if (FFieldName == AValue) return;
  FFieldName = AValue;
  auto* T = dynamic_cast<TcxCustomDBTreeList*>(Column()->TreeList());
  // The data controller keeps the name per item and reads the field's values.
  if (T) T->DBDataController()->SetItemFieldName(Column()->ItemIndex(), AValue);
  Column()->DataChanged();
  if (T) T->DataSetChanged();
}

TField* TcxDBItemDataBinding::Field() const {
  // Read through the base column: a column being destroyed clears its sort
  // from the base destructor, and the re-sort reaches its binding here.
  auto* T = dynamic_cast<TcxCustomDBTreeList*>(static_cast<TcxTreeListColumn*>(Item())->TreeList());
  TDataSet* D = T ? T->DBDataController()->DataSet() : nullptr;
  return D && !FFieldName.empty() ? D->FindField(FFieldName) : nullptr;
}

TcxEditRepositoryItem* TcxDBItemDataBinding::GetDefaultRepositoryItem() const {
  return GetEditDBRegisteredRepositoryItems()->GetItemByField(Field());
}

TcxValueTypeClass TcxDBItemDataBinding::CurrentValueTypeClass() const {
  TField* F = Field();
  return F ? ValueTypeClassOfField(F) : TcxItemDataBinding::CurrentValueTypeClass();
}

void TcxDBItemDataBinding::Init() {
  static_cast<TcxDBTreeListDefaultValuesProvider*>(FDefaultValuesProvider.get())->SetField(Field());
}

TcxDBTreeListColumn::TcxDBTreeListColumn(TcxCustomTreeListControl* ATreeList) : TcxTreeListColumn(ATreeList) {
  ReplaceDataBinding(std::make_unique<TcxDBItemDataBinding>(this));
}

void TcxDBTreeListColumnSummaryFooter::Assign(TPersistent* ASource) {
  TcxTreeListColumnSummaryFooter::Assign(ASource);
  if (auto* Source = dynamic_cast<TcxDBTreeListColumnSummaryFooter*>(ASource)) SetFieldName(Source->FieldName());
}

String TcxDBTreeListColumnSummaryFooter::FieldName() const {
  if (auto* Item = dynamic_cast<TcxDBDataSummaryItem*>(SummaryItem())) return Item->FieldName();
  return FFieldName;
}

void TcxDBTreeListColumnSummaryFooter::SummaryItemMade(TcxDataSummaryItem* AItem) {
  if (auto* Item = dynamic_cast<TcxDBDataSummaryItem*>(AItem)) Item->SetFieldName(FFieldName);
}

void TcxDBTreeListColumnSummaryFooter::SetFieldName(const String& AValue) {
  FFieldName = AValue;
  if (auto* Item = dynamic_cast<TcxDBDataSummaryItem*>(SummaryItem())) Item->SetFieldName(AValue);
}

// ---- Loader ----

TcxDBTreeListLoader::TcxDBTreeListLoader(TcxCustomDBTreeList* ATreeList) : TcxDataTreeListStructureLoader(ATreeList) {}

TcxCustomDBTreeList* TcxDBTreeListLoader::DBTreeList() const { return static_cast<TcxCustomDBTreeList*>(TreeList()); }

const std::vector<TcxDBTreeListRow>& TcxDBTreeListLoader::Rows() const { return DBTreeList()->FLoadedRows; }

Variant TcxDBTreeListLoader::GetRecordKey(Integer ARecord) { return Rows()[size_t(ARecord)].Key; }
Variant TcxDBTreeListLoader::GetRecordParentValue(Integer ARecord) { return Rows()[size_t(ARecord)].Parent; }
Integer TcxDBTreeListLoader::GetRecordImageIndex(Integer ARecord) { return Rows()[size_t(ARecord)].ImageIndex; }
Integer TcxDBTreeListLoader::GetRecordStateIndex(Integer ARecord) { return Rows()[size_t(ARecord)].StateIndex; }

void TcxDBTreeListLoader::LoadNodes() {
  TcxCustomDBTreeList* T = DBTreeList();
  // The records are the data controller's (read by its provider); the tree
  // takes their key, parent and index values, kept until the next load.
  T->FLoadedRows = T->RecordRows();
  if (!LoadingNode()) T->FCurrentKey = T->CurrentKey();
  if (T->SmartLoad()) {
    if (LoadingNode())
      LoadChildrenOf(LoadingNode());
    else
      SmartLoadStructure();
  } else {
    BuildNodesFromRecords();
  }
}

std::vector<TcxTreeListDataNode*> TcxDBTreeListLoader::LoadChildren(const Variant& AValue, TcxTreeListNode* AParent) {
  TcxCustomDBTreeList* T = DBTreeList();
  const TRowsByParent ByParent(Rows());
  std::vector<TcxTreeListDataNode*> Result;
  for (Integer Record : ByParent.Children(AValue)) {
    auto* Node = static_cast<TcxTreeListDataNode*>(T->CreateNode());
    T->Nodes()->AddNode(Node, AParent, tlamAddChild);
    const TcxDBTreeListRow& R = Rows()[size_t(Record)];
    Node->SetKeyValue(R.Key);
    Node->SetParentValue(R.Parent);
    InitNode(Node);
    AddNodeRecord(Node, Record);
    AddKeyedNode(Node);
    NodeCreated(Node);
    Result.push_back(Node);
  }
  for (TcxTreeListDataNode* Node : Result)
    Node->SetHasChildren(!T->DBOptionsData()->CheckHasChildren() || !ByParent.Children(Node->KeyValue()).empty());
  return Result;
}

void TcxDBTreeListLoader::LoadChildrenOf(TcxTreeListNode* ANode) {
  if (auto* Node = dynamic_cast<TcxTreeListDataNode*>(ANode)) LoadChildren(Node->KeyValue(), Node);
}

void TcxDBTreeListLoader::SmartLoadStructure() {
  TcxCustomDBTreeList* T = DBTreeList();
  LoadChildren(T->RootValue(), nullptr);
  // The path down to the dataset's current row, so that its node exists.
  if (SameText(T->DBDataController()->KeyField(), T->DBDataController()->ParentField())) return;
  const std::vector<Variant> Path = T->AncestorKeys(Rows(), T->FCurrentKey);
  for (auto It = Path.rbegin(); It != Path.rend(); ++It) {
    TcxTreeListDataNode* Node = NodeByKey(*It);
    if (!Node) return;
    if (Node->Count() == 0) LoadChildren(*It, Node);
  }
}

// ---- Tree list ----

TcxCustomDBTreeList::TcxCustomDBTreeList(TComponent* AOwner)
    : TcxCustomDataTreeList(AOwner) {
  ReplaceDataController(std::make_unique<TcxDBTreeListDataController>(this));
  CreateDataSubobjects();
}

TcxCustomDBTreeList::~TcxCustomDBTreeList() {
  if (Controller()->IsEditing()) Controller()->EditingController()->EndCellEdit(false);
  ++FWriting;
  DBDataController()->SetDataSource(nullptr);
}

std::unique_ptr<TcxDataTreeListStructureLoader> TcxCustomDBTreeList::CreateLoader() {
  return std::make_unique<TcxDBTreeListLoader>(this);
}

std::unique_ptr<TcxVirtualTreeListOptionsData> TcxCustomDBTreeList::CreateDataOptions() {
  return std::make_unique<TcxDBTreeListOptionsData>(this);
}

TcxDBTreeListColumn* TcxCustomDBTreeList::CreateDBColumn(const String& AFieldName) {
  auto* Column = static_cast<TcxDBTreeListColumn*>(CreateColumn());
  Column->SetFieldName(AFieldName);
  return Column;
}

void TcxCustomDBTreeList::SetRootValue(const Variant& AValue) {
  if (VarSameValue(FRootValue, AValue) && FRootValue.Type() == AValue.Type()) return;
  FRootValue = AValue;
  DataSetChanged();
}

bool TcxCustomDBTreeList::HasData() const {
  return DBDataController()->IsBound() && (DataController()->GetRecordCount() > 0 || SmartLoad());
}

bool TcxCustomDBTreeList::LocateNodeRecord(TcxTreeListDataNode* ANode) {
  if (!ANode || !DBDataController()->IsBound()) return false;
  ++FWriting;
  try {
    const bool Found = LocateKey(ANode->KeyValue());
    --FWriting;
    return Found;
  } catch (...) {
    --FWriting;
    throw;
  }
}

Variant TcxCustomDBTreeList::CurrentKey() const {
  if (!DBDataController()->IsBound()) return Variant();
  TDataSet* D = DBDataController()->DataSet();
  return D->IsEmpty() ? Variant() : D->FieldByName(DBDataController()->KeyField())->Value();
}

std::vector<Variant> TcxCustomDBTreeList::AncestorKeys(const std::vector<TcxDBTreeListRow>& ARows,
                                                      const Variant& AKey) const {
  const TRowsByParent ByParent(ARows);
  std::vector<Variant> Keys;
  std::vector<bool> Seen(ARows.size(), false);
  Integer Row = VarIsNull(AKey) || VarIsEmpty(AKey) ? -1 : ByParent.RowOfKey(AKey);
  while (Row >= 0) {
    const TcxDBTreeListRow& R = ARows[size_t(Row)];
    // A row that is its own parent, or a chain that comes back, is cut off.
    if (Seen[size_t(Row)] || VarIsNull(R.Parent) || VarIsEmpty(R.Parent) || VarSameValue(R.Key, R.Parent)) return {};
    Seen[size_t(Row)] = true;
    if (VarSameValue(R.Parent, FRootValue)) return Keys;
    Keys.push_back(R.Parent);
    Row = ByParent.RowOfKey(R.Parent);
  }
  return {};
}

void TcxCustomDBTreeList::Reload() {
  // Nodes are made anew: the focus is kept by key, not by record index.
  auto* Focused = dynamic_cast<TcxTreeListDataNode*>(FocusedNode());
  const Variant FocusedKey = Focused ? Focused->KeyValue() : Variant();
  TcxCustomDataTreeList::Reload();
  if (IsLoading()) return;
  const Variant Current = CurrentKey();
  if (DBOptionsData()->SyncMode() && !VarIsEmpty(Current)) FocusCurrentRecord();
  if (!DBOptionsData()->SyncMode() || !FindNodeByKeyValue(Current)) FocusKey(FocusedKey);
}

void TcxCustomDBTreeList::FocusKey(const Variant& AKey) {
  if (VarIsEmpty(AKey) || VarIsNull(AKey)) return;
  TcxTreeListDataNode* Node = FindNodeByKeyValue(AKey);
  if (!Node || Node == FocusedNode()) return;
  Node->MakeVisible();
  SetFocusedNode(Node);
}

void TcxCustomDBTreeList::FocusCurrentRecord() {
  if (!DBOptionsData()->SyncMode() || FWriting > 0 || IsDestroying() || IsLoading()) return;
  const Variant Key = CurrentKey();
  if (VarIsNull(Key) || VarIsEmpty(Key)) return;
  TcxTreeListDataNode* Node = FindNodeByKeyValue(Key);
  if (!Node && SmartLoad()) {
    const std::vector<Variant> Path = AncestorKeys(RecordRows(), Key);
    for (auto It = Path.rbegin(); It != Path.rend(); ++It) {
      TcxTreeListDataNode* Ancestor = FindNodeByKeyValue(*It);
      if (!Ancestor) break;
      if (Ancestor->Count() == 0) LoadStructure(Ancestor);
    }
    Node = FindNodeByKeyValue(Key);
  }
  if (!Node) return;
  Node->MakeVisible();
  if (Node != FocusedNode()) SetFocusedNode(Node);
}

void TcxCustomDBTreeList::DataSetChanged() {
  if (FWriting > 0 || IsDestroying() || !dynamic_cast<TcxDBTreeListDataController*>(DataController())) return;
  StructureChanged();
}

TcxCustomDBTreeList::TRowFields TcxCustomDBTreeList::RowFields() {
  TDataSet* D = DBDataController()->DataSet();
  TRowFields Result;
  Result.Key = D->FieldByName(DBDataController()->KeyField());
  Result.Parent = D->FieldByName(DBDataController()->ParentField());
  Result.ImageIndex = D->FindField(DBDataController()->ImageIndexFieldName());
  Result.StateIndex = D->FindField(DBDataController()->StateIndexFieldName());
  return Result;
}

TcxDBTreeListRow TcxCustomDBTreeList::ReadActiveRow(const TRowFields& AFields,
                                                    const std::vector<TField*>& AExtra) const {
  auto Index = [](TField* F) { return F ? IndexValue(F->Value()) : -1; };
  std::vector<Variant> Extra(AExtra.size());
  for (size_t I = 0; I < AExtra.size(); ++I)
    if (AExtra[I]) Extra[I] = AExtra[I]->Value();
  return {AFields.Key->Value(), AFields.Parent->Value(), Index(AFields.ImageIndex), Index(AFields.StateIndex),
          std::move(Extra)};
}

TcxDBTreeListRow TcxCustomDBTreeList::RecordRow(Integer ARecord) {
  TcxDBTreeListDataController* C = DBDataController();
  auto Value = [&](TcxDBDataField* AField) { return AField ? C->GetItemValue(ARecord, AField) : Variant(); };
  TcxDBTreeListRow Row;
  Row.Key = Value(C->TcxDBDataController::KeyField());
  Row.Parent = Value(C->ParentDataField());
  Row.ImageIndex = C->ImageIndexDataField() ? IndexValue(Value(C->ImageIndexDataField())) : -1;
  Row.StateIndex = C->StateIndexDataField() ? IndexValue(Value(C->StateIndexDataField())) : -1;
  return Row;
}

std::vector<TcxDBTreeListRow> TcxCustomDBTreeList::RecordRows() {
  std::vector<TcxDBTreeListRow> Rows;
  const Integer Count = DataController()->GetRecordCount();
  Rows.reserve(size_t(std::max(0, Count)));
  for (Integer R = 0; R < Count; ++R) Rows.push_back(RecordRow(R));
  return Rows;
}

std::vector<TcxDBTreeListRow> TcxCustomDBTreeList::ReadRows(const std::vector<TField*>& AExtra) {
  std::vector<TcxDBTreeListRow> Rows;
  if (DBDataController()->IsBound()) Rows.reserve(size_t(std::max(0, DBDataController()->DataSet()->ViewCount())));
  VisitRows(AExtra, [&](Integer, TcxDBTreeListRow&& ARow) {
    Rows.push_back(std::move(ARow));
    return true;
  });
  return Rows;
}

bool TcxCustomDBTreeList::VisitRows(const std::vector<TField*>& AExtra,
                                    const std::function<bool(Integer, TcxDBTreeListRow&&)>& AVisit) {
  if (!DBDataController()->IsBound()) return true;
  TDataSet* D = DBDataController()->DataSet();
  D->CheckBrowseMode();
  // Each row is read where it lies, as a grid reads its window: the cursor
  // stays, and the other controls of the dataset hear nothing of the reading.
  const Integer Count = D->ViewCount();
  if (Count <= 0) return true;
  const TRowFields Fields = RowFields();
  bool All = true;
  try {
    for (Integer I = 0; I < Count && All; ++I) {
      D->SetActiveView(I);
      All = AVisit(I, ReadActiveRow(Fields, AExtra));
    }
  } catch (...) {
    D->SetActiveView(-1);
    throw;
  }
  D->SetActiveView(-1);
  return All;
}

void TcxCustomDBTreeList::GetUniqueKeyValue(Integer AOffset, Variant& AKeyValue) {
  AKeyValue = Variant();
  if (OnGetUniqueKeyValue) {
    OnGetUniqueKeyValue(this, AKeyValue);
    return;
  }
  if (SmartLoad() || DBDataController()->KeyField().empty() || DBDataController()->ParentField().empty()) return;
  try {
    const std::vector<TcxDBTreeListRow> Rows = RecordRows();
    const Variant* Max = nullptr;
    for (const TcxDBTreeListRow& R : Rows)
      if (!VarIsNull(R.Key) && !VarIsEmpty(R.Key) && (!Max || CompareVariantValues(R.Key, *Max) > 0)) Max = &R.Key;
    // Keys that are not numbers are the dataset's business.
    if (Max && IsKeyNumber(*Max)) AKeyValue = *Max + Variant(1 + AOffset);
  } catch (const Exception&) {
    AKeyValue = Variant();
  }
}

bool TcxCustomDBTreeList::DoInitInsertingRecord(TcxTreeListDataNode* ANode) {
  bool Handled = false;
  if (OnInitInsertingRecord) OnInitInsertingRecord(this, ANode, Handled);
  return Handled;
}

void TcxCustomDBTreeList::InitInsertingRecord(Integer ARecordIndex) {
  // The tree's own records are not shifted yet: an inserted record's index
  // still names the node it was inserted at.
  Integer Reference = ARecordIndex;
  if (SmartLoad() && DataController()->GetFocusedRecordIndex() >= 0) Reference = DataController()->GetFocusedRecordIndex();
  auto* Node = dynamic_cast<TcxTreeListDataNode*>(GetNodeByRecord(Reference));
  if (DoInitInsertingRecord(Node) || !DBOptionsData()->AutoCalcKeyValue() || SmartLoad()) return;
  TDataSet* D = DBDataController()->DataSet();
  TField* KeyField = D->FieldByName(DBDataController()->KeyField());
  Variant Key;
  GetUniqueKeyValue(0, Key);
  if (!VarIsEmpty(Key) && KeyField->CanModify()) KeyField->SetValue(Key);
  if (Node) D->FieldByName(DBDataController()->ParentField())->SetValue(Node->ParentValue());
}

void TcxCustomDBTreeList::RefreshDataBinding() {
  TDataSource* Source = DBDataController()->DataSource();
  DBDataController()->SetDataSource(nullptr);
  DBDataController()->SetDataSource(Source);
}

bool TcxCustomDBTreeList::LocateKey(const Variant& AKey) {
  return DBDataController()->DataSet()->Locate(DBDataController()->KeyField(), AKey, TLocateOptions{});
}

template <class F>
void TcxCustomDBTreeList::WriteDataSet(F&& AWrite) {
  TDataSet* D = DBDataController()->DataSet();
  auto* Ado = dynamic_cast<TCustomADODataSet*>(D);
  TADOConnection* Connection = Ado ? Ado->Connection() : nullptr;
  BeginUpdate();
  ++FWriting;
  D->DisableControls();
  bool InTransaction = false;
  auto Leave = [&] {
    D->EnableControls();
    --FWriting;
  };
  try {
    if (Connection) {
      Connection->BeginTrans();
      InTransaction = true;
    }
    AWrite(D);
    if (InTransaction) Connection->CommitTrans();
  } catch (...) {
    // The dataset drops what it held of the failed write and reads the data
    // again; the tree is built from it.
    try {
      if (D->State() == dsEdit || D->State() == dsInsert) D->Cancel();
      if (InTransaction && Connection->InTransaction()) Connection->RollbackTrans();
      D->Refresh();
    } catch (...) {
    }
    Leave();
    try {
      Reload();
    } catch (...) {
    }
    EndUpdate();
    throw;
  }
  Leave();
  EndUpdate();
}

std::vector<TcxTreeListNode*> TcxCustomDBTreeList::Outermost(const std::vector<TcxTreeListNode*>& AList) {
  std::vector<TcxTreeListNode*> Result;
  for (TcxTreeListNode* N : AList) {
    const bool Inside = std::any_of(AList.begin(), AList.end(), [&](TcxTreeListNode* A) { return N->HasAsParent(A); });
    if (!Inside && std::find(Result.begin(), Result.end(), N) == Result.end()) Result.push_back(N);
  }
  return Result;
}

std::vector<Variant> TcxCustomDBTreeList::SubtreeKeys(const Variant& AKey) {
  const std::vector<TcxDBTreeListRow> Rows = ReadRows();
  const TRowsByParent ByParent(Rows);
  std::vector<Variant> Keys{AKey};
  std::vector<bool> Seen(Rows.size(), false);
  const Integer Own = ByParent.RowOfKey(AKey);
  if (Own >= 0) Seen[size_t(Own)] = true;
  std::vector<Variant> Stack{AKey};
  while (!Stack.empty()) {
    const Variant Parent = Stack.back();
    Stack.pop_back();
    const std::vector<Integer> Children = ByParent.Children(Parent);
    for (auto It = Children.rbegin(); It != Children.rend(); ++It) {
      if (Seen[size_t(*It)]) continue;
      Seen[size_t(*It)] = true;
      Keys.push_back(Rows[size_t(*It)].Key);
      Stack.push_back(Rows[size_t(*It)].Key);
    }
  }
  return Keys;
}

void TcxCustomDBTreeList::DeleteNodeRecords(TcxTreeListDataNode* ANode) {
  const std::vector<Variant> Keys = SubtreeKeys(ANode->KeyValue());
  for (auto It = Keys.rbegin(); It != Keys.rend(); ++It)
    if (LocateKey(*It)) DBDataController()->DataSet()->Delete();
}

void TcxCustomDBTreeList::DeleteNodes(std::vector<TcxTreeListNode*> AList) {
  if (!DBDataController()->IsBound()) return TcxCustomDataTreeList::DeleteNodes(std::move(AList));
  std::vector<TcxTreeListDataNode*> Nodes;
  for (TcxTreeListNode* N : Outermost(AList))
    if (auto* D = dynamic_cast<TcxTreeListDataNode*>(N)) Nodes.push_back(D);
  if (Nodes.empty()) return;
  WriteDataSet([&](TDataSet*) {
    for (TcxTreeListDataNode* N : Nodes) DeleteNodeRecords(N);
  });
  Reload();
}

void TcxCustomDBTreeList::DeleteNode(TcxTreeListNode* ANode) {
  if (IsDestroying() || IsRebuilding() || IsLoading() || !DBDataController()->IsBound() ||
      !dynamic_cast<TcxTreeListDataNode*>(ANode))
    return TcxCustomDataTreeList::DeleteNode(ANode);
  DeleteNodes({ANode});
}

void TcxCustomDBTreeList::MoveNodeRecord(TcxTreeListDataNode* ANode, const Variant& AParentValue) {
  if (!LocateKey(ANode->KeyValue())) return;
  TDataSet* D = DBDataController()->DataSet();
  D->Edit();
  D->FieldByName(DBDataController()->ParentField())->SetValue(AParentValue);
  D->Post();
}

void TcxCustomDBTreeList::MoveNodes(TcxTreeListNode* ATarget, TcxTreeListNodeAttachMode AMode, bool ACopy,
                                    std::vector<TcxTreeListNode*> AList) {
  auto* Target = dynamic_cast<TcxTreeListDataNode*>(ATarget);
  if (!Target || !DBDataController()->IsBound()) return TcxCustomDataTreeList::MoveNodes(ATarget, AMode, ACopy, AList);
  const bool Inside = AMode == tlamAddChild || AMode == tlamAddChildFirst || AMode == tlamInsert;
  std::erase_if(AList, [&](TcxTreeListNode* N) { return (Inside && N == ATarget) || ATarget->HasAsParent(N); });
  if (AList.empty()) return;
  if (ACopy) return CopyNodes(ATarget, AMode, std::move(AList));
  const Variant ParentValue =
      AMode == tlamAddChild || AMode == tlamAddChildFirst ? Target->KeyValue() : Target->ParentValue();
  std::vector<TcxTreeListDataNode*> Moved;
  for (TcxTreeListNode* N : AList)
    if (auto* D = dynamic_cast<TcxTreeListDataNode*>(N)) Moved.push_back(D);
  // The data controller's notices of the write come when the tree holds it.
  BeginUpdate();
  try {
    WriteDataSet([&](TDataSet*) {
      for (TcxTreeListDataNode* N : Moved) MoveNodeRecord(N, ParentValue);
    });
    // The records were read again when the write ended. While every row
    // kept its place, the tree follows keeping the drop position (a node
    // added beside the target goes under the target's parent, as its row
    // now says: the node store reads tlamAdd against the parent);
    // otherwise it is built anew.
    std::vector<TcxDBTreeListRow> Rows = RecordRows();
    const bool InPlace =
        Rows.size() == FLoadedRows.size() && std::equal(Rows.begin(), Rows.end(), FLoadedRows.begin(),
                                                        [](const auto& A, const auto& B) { return VarSameValue(A.Key, B.Key); });
    if (InPlace) {
      TcxCustomDataTreeList::MoveNodes(AMode == tlamAdd || AMode == tlamAddFirst ? ATarget->Parent() : ATarget, AMode,
                                       false, AList);
      for (TcxTreeListDataNode* N : Moved) N->SetParentValue(ParentValue);
      FLoadedRows = std::move(Rows);
    } else {
      Reload();
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomDBTreeList::CopyNodes(TcxTreeListNode* ATarget, TcxTreeListNodeAttachMode AMode,
                                    std::vector<TcxTreeListNode*> AList) {
  auto* Target = dynamic_cast<TcxTreeListDataNode*>(ATarget);
  if (!Target || !DBDataController()->IsBound()) return;
  TDataSet* D = DBDataController()->DataSet();
  TField* KeyField = D->FieldByName(DBDataController()->KeyField());
  TField* ParentField = D->FieldByName(DBDataController()->ParentField());
  // Every data field that can be written except the key and the parent.
  std::vector<TField*> Copied;
  for (Integer I = 0; I < D->FieldCount(); ++I) {
    TField* F = D->Fields()->Fields(I);
    if (F != KeyField && F != ParentField && F->FieldKind() == fkData && F->CanModify()) Copied.push_back(F);
  }
  if (Copied.empty()) return;
  const Variant ParentValue =
      AMode == tlamAddChild || AMode == tlamAddChildFirst ? Target->KeyValue() : Target->ParentValue();
  const std::vector<TcxDBTreeListRow> Rows = ReadRows(Copied);
  const TRowsByParent ByParent(Rows);
  const bool CalcKeys = DBOptionsData()->AutoCalcKeyValue() && KeyField->CanModify();
  // The branches go in the order of their parent values (list order among equals).
  std::vector<TcxTreeListNode*> Branches = Outermost(AList);
  std::stable_sort(Branches.begin(), Branches.end(), [](TcxTreeListNode* A, TcxTreeListNode* B) {
    auto* DA = dynamic_cast<TcxTreeListDataNode*>(A);
    auto* DB = dynamic_cast<TcxTreeListDataNode*>(B);
    return DA && DB && CompareVariantValues(DA->ParentValue(), DB->ParentValue()) < 0;
  });
  WriteDataSet([&](TDataSet*) {
    Integer Offset = 0;
    std::vector<bool> Copying(Rows.size(), false);
    for (TcxTreeListNode* N : Branches) {
      auto* Node = dynamic_cast<TcxTreeListDataNode*>(N);
      const Integer Row = Node ? ByParent.RowOfKey(Node->KeyValue()) : -1;
      if (Row < 0) continue;
      // Depth first: each copied row takes its copied parent's new key.
      std::vector<std::pair<Integer, Variant>> Stack{{Row, ParentValue}};
      Copying[size_t(Row)] = true;
      while (!Stack.empty()) {
        const auto [R, NewParent] = Stack.back();
        Stack.pop_back();
        D->Append();
        if (CalcKeys) {
          Variant Key;
          GetUniqueKeyValue(Offset++, Key);
          if (!VarIsEmpty(Key)) KeyField->SetValue(Key);
        }
        ParentField->SetValue(NewParent);
        for (size_t I = 0; I < Copied.size(); ++I) Copied[I]->SetValue(Rows[size_t(R)].Extra[I]);
        D->Post();
        const Variant NewKey = KeyField->Value();
        const std::vector<Integer> Children = ByParent.Children(Rows[size_t(R)].Key);
        for (auto It = Children.rbegin(); It != Children.rend(); ++It)
          if (!Copying[size_t(*It)]) {
            Copying[size_t(*It)] = true;
            Stack.push_back({*It, NewKey});
          }
      }
    }
  });
  Reload();
}

bool TcxCustomDBTreeList::PostNodeValues(TcxTreeListDataNode* ANode, Integer AItemIndex) {
  TDataSet* D = DBDataController()->DataSet();
  bool Replaced = false;
  WriteDataSet([&](TDataSet*) {
    if (!LocateKey(ANode->KeyValue())) return;
    D->Edit();
    for (Integer I = 0; I < ItemCount(); ++I) {
      if (AItemIndex >= 0 && I != AItemIndex) continue;
      auto* Column = dynamic_cast<TcxDBTreeListColumn*>(GetColumn(I));
      TField* F = Column ? D->FindField(Column->FieldName()) : nullptr;
      if (!F || F->FieldKind() != fkData) continue;
      const Variant Value = DataController()->GetValue(ANode->RecordIndex(), I);
      if (!VarSameValue(Value, F->Value())) F->SetValue(Value);
    }
    D->Post();
    Replaced = !VarSameValue(D->FieldByName(DBDataController()->KeyField())->Value(), ANode->KeyValue()) ||
               !VarSameValue(D->FieldByName(DBDataController()->ParentField())->Value(), ANode->ParentValue());
  });
  return Replaced;
}

void TcxCustomDBTreeList::ApplyDataChange(TcxUpdateControlInfo* AInfo) {
  auto* Data = dynamic_cast<TcxDataChangedInfo*>(AInfo);
  // (Until the constructor put it in place, the data controller is the base's.)
  const bool Follow = FWriting == 0 && !IsLoading() && !IsDestroying() &&
                      dynamic_cast<TcxDBTreeListDataController*>(DataController());
  // A row being inserted or edited in the dataset: building the nodes or
  // moving the focus would end that edit; its post or cancel tells again.
  // (The tree's own inserts write with the dataset's controls disabled.)
  TDataSet* D = Follow ? DBDataController()->DataSet() : nullptr;
  if (D && D->State() == dsInsert) return;
  if (Follow && Data && Data->Kind > dcRecord && DBDataController()->GetDBProvider()->IsDataSetEditing()) return;
  if (Follow && Data && Data->Kind > dcRecord) {
    // The records were read anew (or rows came or went): the columns take
    // their fields' editors again, and the nodes are built anew unless the
    // records still make the tree they made (the dataset also announces a
    // mere jump of its cursor as a change).
    // The nodes go first: no row may show a record that is no longer there.
    TcxDestroyGuard Alive(this);  // the columns' and reload handlers may free the tree
    const bool Keep = !HasSortedItems() && RecordsMakeTheLoadedTree();
    if (!Keep) StructureChanged();
    if (!Alive.Alive()) return;
    DataChanged();
    if (Keep && Alive.Alive()) LayoutChanged();
    return;
  }
  // The data controller's own edit of the dataset's row writes it itself.
  if (Follow && Data && DBDataController()->IsBound() && !DBDataController()->GetDBProvider()->IsDataSetEditing()) {
    auto* Node = dynamic_cast<TcxTreeListDataNode*>(GetNodeByRecord(Data->RecordIndex));
    bool Replaced = false;
    // (Writing the row may build the nodes anew: the node is not used after.)
    const bool WasFocused = Node && Node == FocusedNode();
    if (Node && Data->Kind == dcValue) {
      // A value set on a node goes to its row; one of a column without a
      // field stays in the tree.
      auto* Column = dynamic_cast<TcxDBTreeListColumn*>(GetColumn(Data->ItemIndex));
      if (Column && DBDataController()->DataSet()->FindField(Column->FieldName()))
        Replaced = PostNodeValues(Node, Data->ItemIndex);
    } else if (Node && Data->RecordIndex < DataController()->GetRecordCount()) {
      // A record read again: its node stays while it has the same key and parent.
      const TcxDBTreeListRow Row = RecordRow(Data->RecordIndex);
      Replaced = !VarSameValue(Row.Key, Node->KeyValue()) || !VarSameValue(Row.Parent, Node->ParentValue());
    }
    if (Replaced) {
      // The row's key is read from the dataset's current row, where the
      // post left it; the reload told the control of the change.
      const Variant Key = CurrentKey();
      Reload();
      if (WasFocused) FocusKey(Key);
      return;
    }
  }
  TcxDestroyGuard Alive(this);  // the focus and expand handlers may free the tree
  // The node of a record the data controller focuses is shown (its
  // ancestors expanded), so that the focus stays on it.
  auto* Focus = dynamic_cast<TcxFocusedRecordChangedInfo*>(AInfo);
  if (Focus && !IsLoading() && !IsDestroying())
    if (TcxTreeListNode* Node = GetNodeByRecord(Focus->FocusedRecordIndex); Node && !Node->IsVisible()) {
      Node->MakeVisible();
      if (!Alive.Alive()) return;
    }
  TcxCustomDataTreeList::ApplyDataChange(AInfo);
  // With SmartLoad the focused record may have no node yet: the path down
  // to the dataset's row is loaded.
  if (Alive.Alive() && Focus && SmartLoad() && Focus->FocusedRecordIndex >= 0 &&
      !GetNodeByRecord(Focus->FocusedRecordIndex))
    FocusCurrentRecord();
}

bool TcxCustomDBTreeList::RecordsMakeTheLoadedTree() {
  if (AbsoluteNodeCount() == 0) return false;
  const std::vector<TcxDBTreeListRow> Rows = RecordRows();
  auto Same = [](const Variant& A, const Variant& B) { return A.Type() == B.Type() && VarSameValue(A, B); };
  return Rows.size() == FLoadedRows.size() &&
         std::equal(Rows.begin(), Rows.end(), FLoadedRows.begin(), [&](const auto& A, const auto& B) {
           return Same(A.Key, B.Key) && Same(A.Parent, B.Parent) && A.ImageIndex == B.ImageIndex &&
                  A.StateIndex == B.StateIndex;
         });
}

void TcxCustomDBTreeList::QueueFreedRecord(Integer ARecordIndex) {
  // A bound record is a dataset row: only an explicit deletion deletes it.
  if (dynamic_cast<TcxDBTreeListDataController*>(DataController()) && DBDataController()->IsBound()) return;
  TcxCustomDataTreeList::QueueFreedRecord(ARecordIndex);
}

bool TcxCustomDBTreeList::InsertNode(bool AInsert) {
  if (!DBDataController()->IsBound()) return TcxCustomDataTreeList::InsertNode(AInsert);
  auto* Focused = dynamic_cast<TcxTreeListDataNode*>(FocusedNode());
  // With a calculated key the new row is a sibling of the focused node;
  // otherwise it goes where the tree puts a new node. Without a focused
  // node it goes to the top.
  const bool Calculated = DBOptionsData()->AutoCalcKeyValue() && !SmartLoad();
  Variant ParentValue = FRootValue;
  if (Focused && Calculated) {
    ParentValue = Focused->ParentValue();
  } else if (Focused && !AInsert) {
    ParentValue = Focused->KeyValue();
  } else if (Focused) {
    auto* Parent = dynamic_cast<TcxTreeListDataNode*>(Focused->Parent());
    ParentValue = Parent ? Parent->ParentValue() : Focused->ParentValue();
  }
  TDataSet* D = DBDataController()->DataSet();
  const Variant FocusedKey = Focused ? Focused->KeyValue() : Variant();
  Variant NewKey;
  WriteDataSet([&](TDataSet*) {
    D->Append();
    if (!DoInitInsertingRecord(Focused)) {
      TField* KeyField = D->FieldByName(DBDataController()->KeyField());
      if (Calculated && KeyField->CanModify()) {
        Variant Key;
        GetUniqueKeyValue(0, Key);
        if (!VarIsEmpty(Key)) KeyField->SetValue(Key);
      }
      D->FieldByName(DBDataController()->ParentField())->SetValue(ParentValue);
    }
    D->Post();
    NewKey = D->FieldByName(DBDataController()->KeyField())->Value();
  });
  // The write's notices may have built the nodes anew: the focused node is
  // found again by its key.
  if (Focused && VarSameValue(ParentValue, FocusedKey))
    if (TcxTreeListDataNode* Node = FindNodeByKeyValue(FocusedKey)) Node->Expand(false);
  Reload();
  if (TcxTreeListDataNode* Node = FindNodeByKeyValue(NewKey)) {
    Node->MakeVisible();
    SetFocusedNode(Node);
  }
  return true;
}
