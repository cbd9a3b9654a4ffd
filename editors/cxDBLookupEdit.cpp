/*
 * The dataset lookup edit properties tie the generic lookup edit to a dataset list reached through
 * GetListDBDataController. When the edited field is a lookup field, BindLookupField points the
 * list at that field's lookup dataset through an owned data source and takes its key and result
 * fields; the setters for settings that the lookup field defines then raise. NotifyChanged drives
 * this: outside update locks and binding it clears the grid-mode cache, syncs grid mode, rebinds
 * and ensures the result column before passing the change on. In grid mode display texts come from
 * cached dataset Lookup calls and Locate searches the dataset directly.
 */
#include "editors/cxDBLookupEdit.h"

#include "data/cxDBData.h"
#include "data/cxDataGuards.h"
#include "editors/cxDBEdit.h"
#include "platform/db/datasource.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"


// ---------------------------------------------------------------------------
// TcxCustomDBLookupEditProperties

TcxCustomDBLookupEditProperties::TcxCustomDBLookupEditProperties(TPersistent* AOwner)
    : TcxCustomLookupEditProperties(AOwner) {}

TcxCustomDBLookupEditProperties::~TcxCustomDBLookupEditProperties() = default;

TcxCustomEditClass TcxCustomDBLookupEditProperties::GetEditorClass() { return TcxCustomDBLookupEdit::StaticClass(); }

// Editors with these properties get the dataset lookup data defined below.
TcxCustomTextEditLookupDataClass TcxCustomDBLookupEditProperties::GetLookupDataClass() const {
  return TcxCustomDBLookupEditLookupData::StaticClass();
}

void TcxCustomDBLookupEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDBLookupEditProperties*>(Source);
  // GridMode and KeyFieldNames go first, inside one update scope, so listeners see one change for
  // the whole copy.
  TcxUpdateScope update(this);
  if (source && source != this) {
    SetGridMode(source->GridMode());
    if (!IsDefinedByLookupField()) SetKeyFieldNames(source->KeyFieldNames());
  }
  TcxCustomLookupEditProperties::Assign(Source);
}

String TcxCustomDBLookupEditProperties::KeyFieldNames() {
  TcxDBDataController* list = GetListDBDataController();
  return list ? list->KeyFieldNames() : String();
}

void TcxCustomDBLookupEditProperties::SetKeyFieldNames(const String& Value) {
  CheckNotDefinedByLookupField();
  TcxDBDataController* list = GetListDBDataController();
  // With no list controller, or the same names, nothing is changed or notified.
  if (!list || list->KeyFieldNames() == Value) return;
  list->SetKeyFieldNames(Value);
  NotifyChanged();
}

void TcxCustomDBLookupEditProperties::SetListFieldIndex(Integer Value) {
  CheckNotDefinedByLookupField();
  TcxCustomLookupEditProperties::SetListFieldIndex(Value);
}

Integer TcxCustomDBLookupEditProperties::GetStoredListFieldIndex() {
  // Under a bound lookup field the stored index is the column of its result field, -1 when that
  // column is missing.
  if (TField* field = GetBoundLookupField()) return IndexOfListColumnField(field->LookupResultField());
  return TcxCustomLookupEditProperties::GetStoredListFieldIndex();
}

void TcxCustomDBLookupEditProperties::CheckNotDefinedByLookupField() {
  // FBinding lets BindLookupField set the key fields and list field index itself while the same
  // setters raise for other callers.
  if (!FBinding && IsDefinedByLookupField()) DatabaseError(LoadResourceText(cxSEditPropertyDefinedByLookupField));
}

TField* TcxCustomDBLookupEditProperties::GetBoundLookupField() {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  // Only a dataset default values provider yields a field, and only a lookup field is returned.
  auto* dataProvider = provider ? dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(provider->GetInstance()) : nullptr;
  TField* field = dataProvider ? dataProvider->Field() : nullptr;
  return field && field->Lookup() ? field : nullptr;
}

Integer TcxCustomDBLookupEditProperties::GetValueKind(bool AIsEditing) const {
  // 2: the value kind of an editor that edits a lookup field's key.
  constexpr Integer cLookupFieldEditingValueKind = 2;
  // Editing a lookup field uses value kind 2; showing it uses text.
  if (const_cast<TcxCustomDBLookupEditProperties*>(this)->IsBoundToLookupField())
    return AIsEditing ? cLookupFieldEditingValueKind : cxEditValueKindText;
  return TcxCustomLookupEditProperties::GetValueKind(AIsEditing);
}

void TcxCustomDBLookupEditProperties::BindLookupField() {
  TField* field = GetBoundLookupField();
  // The list is rewired only when the bound field changes; the circular check at the end runs on
  // each call.
  if (field != FLookupField) {
    FLookupField = field;
    if (!field) {
      // The list is detached only while it still uses the owned source, leaving a source set by
      // other code in place, and before that source is freed.
      if (TcxDBDataController* list = GetListDBDataController(); list && list->DataSource() == FLookupSource.get())
        list->SetDataSource(nullptr);
      FLookupSource.reset();
    } else {
      // The owned data source is created once and reused; only its dataset is swapped.
      if (!FLookupSource) FLookupSource = std::make_unique<TDataSource>(nullptr);
      FLookupSource->SetDataSet(field->LookupDataSet());
      if (TcxDBDataController* list = GetListDBDataController()) {
        // While FBinding is set, NotifyChanged skips rebinding, which prevents recursion, and the
        // setters below do not raise.
        TcxFlagGuard binding(FBinding, true);
        list->SetDataSource(FLookupSource.get());
        // SetListFieldNames replaces the columns with just the result field, and only when that
        // column is missing.
        if (IndexOfListColumnField(field->LookupResultField()) < 0) SetListFieldNames(field->LookupResultField());
        SetKeyFieldNames(field->LookupKeyFields());
        SetListFieldIndex(0);
      }
    }
  }
  // Checked on each call, so a master link changed since binding is still caught.
  if (TcxDBDataController* list = GetListDBDataController(); FLookupField && list && list->DataSource())
    CheckCircularLink(list->DataSource());
}

void TcxCustomDBLookupEditProperties::EnsureLookupResultColumn() {
  if (TField* field = GetBoundLookupField()) {
    // The guard keeps a NotifyChanged raised while the column is added from rebinding.
    TcxFlagGuard binding(FBinding, true);
    EnsureListColumn(field->LookupResultField());
  }
}

void TcxCustomDBLookupEditProperties::CheckCircularLink(TDataSource* ASource) {
  TField* field = GetBoundLookupField();
  TDataSet* listDataSet = ASource ? ASource->DataSet() : nullptr;
  if (!field || !listDataSet) return;
  // Walks from the edited dataset up through its master sources; for example, an edited detail
  // dataset whose master is the list dataset raises.
  for (TDataSet* dataSet = field->DataSet(); dataSet;) {
    if (dataSet == listDataSet) DatabaseError(dbconsts::SCircularDataLink);
    TDataSource* master = dataSet->MasterSource();
    dataSet = master ? master->DataSet() : nullptr;
  }
}

String TcxCustomDBLookupEditProperties::ListFieldNames() {
  String names;
  // Column field names joined by ';': columns code and cname give "code;cname", no columns an
  // empty string.
  for (Integer i = 0; i < GetListColumnCount(); ++i) {
    if (i > 0) names += u';';
    names += GetListColumnFieldName(i);
  }
  return names;
}

void TcxCustomDBLookupEditProperties::SetListFieldNames(const String& Value) {
  // Kept to notify only when the names really change.
  const String before = ListFieldNames();
  BeginListColumnsUpdate();
  try {
    SetListColumnsFromFieldNames(Value);
    // Example: 4 columns set to 2 with a stored index of 3 lower it to 1; this also runs while
    // binding.
    if ((IsBinding() || !IsDefinedByLookupField()) && GetStoredListFieldIndex() >= GetListColumnCount())
      SetListFieldIndex(GetListColumnCount() - 1);
    if (ListFieldNames() != before) NotifyChanged();
  } catch (...) {
    EndListColumnsUpdate();
    throw;
  }
  EndListColumnsUpdate();
}

void TcxCustomDBLookupEditProperties::SetGridMode(bool Value) {
  if (Value == FGridMode) return;
  FGridMode = Value;
  // The cache exists only in grid mode and starts empty on each switch.
  if (FGridMode)
    FLookupCache = std::make_unique<TcxLookupList>();
  else
    FLookupCache.reset();
  NotifyChanged();
}

void TcxCustomDBLookupEditProperties::NotifyChanged() {
  // Inside an update scope or binding only the base notification runs: no cache clearing, grid
  // mode sync or rebinding.
  if (!IsChangeLocked() && !FBinding) {
    if (FLookupCache) FLookupCache->Clear();
    if (TcxDBDataController* list = GetListDBDataController(); list && list->DataModeController()->GridMode() != FGridMode)
      list->DataModeController()->SetGridMode(FGridMode);
    BindLookupField();
    EnsureLookupResultColumn();
  }
  TcxCustomLookupEditProperties::NotifyChanged();
}

TDataSet* TcxCustomDBLookupEditProperties::GetListDataSet() {
  TcxDBDataController* list = GetListDBDataController();
  return list ? list->GetDataSet() : nullptr;
}

TField* TcxCustomDBLookupEditProperties::GetListField() {
  const Integer index = GetListFieldIndex();
  // A negative list field index gives no field.
  return index >= 0 ? GetListColumnField(index) : nullptr;
}

bool TcxCustomDBLookupEditProperties::IsIncrementalFilteringActive() const {
  // Incremental filtering is off in grid mode.
  return !FGridMode && TcxCustomLookupEditProperties::IsIncrementalFilteringActive();
}

bool TcxCustomDBLookupEditProperties::IsKeyFieldListField() {
  const std::vector<String> keys = SplitFieldNames(KeyFieldNames());
  TDataSet* dataSet = GetListDataSet();
  TField* listField = GetListField();
  // Only a single key field can be the list field; compound keys, or a missing dataset or list
  // field, give false.
  if (keys.size() != 1 || !dataSet || !listField) return false;
  return dataSet->FindField(keys[0]) == listField;
}

Variant TcxCustomDBLookupEditProperties::GetNullKey() {
  const std::vector<String> keys = SplitFieldNames(KeyFieldNames());
  // One key field, or none, gives Null; "a;b" gives an array of two Nulls.
  if (keys.size() <= 1) return Null();
  return VarArrayOf(std::vector<Variant>(keys.size(), Null()));
}

void TcxCustomDBLookupEditProperties::BeginListLocate() {
  TcxCustomLookupEditProperties::BeginListLocate();
  TcxDBDataController* list = GetListDBDataController();
  const bool open = list && list->IsGridMode();
  if (open) {
    list->BeginLocate();
  }
  // Each Begin records whether it opened a dataset locate, so each End closes only what its own
  // Begin opened, nested calls included.
  FLocateOpened.push_back(open);
}

void TcxCustomDBLookupEditProperties::EndListLocate() {
  const bool opened = !FLocateOpened.empty() && FLocateOpened.back();
  if (!FLocateOpened.empty()) FLocateOpened.pop_back();
  if (opened) {
    // An empty stack is tolerated and then only the base End runs.
    if (TcxDBDataController* list = GetListDBDataController()) list->EndLocate();
  }
  TcxCustomLookupEditProperties::EndListLocate();
}

TAlignment TcxCustomDBLookupEditProperties::GetDefaultHorzAlignment() const {
  // The list field's alignment and size, when there is a list field, set the defaults below.
  TField* field = const_cast<TcxCustomDBLookupEditProperties*>(this)->GetListField();
  return field ? field->Alignment() : TcxCustomLookupEditProperties::GetDefaultHorzAlignment();
}

Integer TcxCustomDBLookupEditProperties::GetDefaultMaxLength() const {
  TField* field = const_cast<TcxCustomDBLookupEditProperties*>(this)->GetListField();
  return field ? field->Size() : TcxCustomLookupEditProperties::GetDefaultMaxLength();
}

String TcxCustomDBLookupEditProperties::GridModeDisplayText(const Variant& AKey) {
  Integer position = 0;
  // A cached key returns its text; on a miss, position is where Insert puts the new entry.
  if (FLookupCache->Find(AKey, position)) return FLookupCache->GetItem(position).DisplayText;
  String text;
  TDataSet* dataSet = GetListDataSet();
  TField* field = GetListField();
  if (dataSet && dataSet->Active() && field) {
    // Asked without moving: a control bound to the list dataset keeps its
    // record.
    try {
      // Lookup, unlike Locate, leaves the dataset on its record. A failed lookup leaves the text
      // empty, and that empty text is cached too, so the key is not asked again until
      // NotifyChanged clears the cache.
      text = VarToStr(dataSet->Lookup(KeyFieldNames(), AKey, field->FieldName()));
    } catch (const EVariantError&) {
    } catch (const EDatabaseError&) {
    }
  }
  FLookupCache->Insert(position, AKey, text);
  return text;
}

String TcxCustomDBLookupEditProperties::GetDisplayTextByKey(const Variant& AKey) {
  const Integer index = GetListFieldIndex();
  TcxDBDataController* list = GetListDBDataController();
  if (index < 0 || !list) return String();
  if (FGridMode && FLookupCache) return GridModeDisplayText(AKey);
  Integer record = -1;
  try {
    // A key that raises a variant error counts as not found and gives an empty text.
    record = list->FindRecordIndexByKey(AKey);
  } catch (const EVariantError&) {
    record = -1;
  }
  return record >= 0 ? list->GetDisplayText(record, index) : String();
}

Integer TcxCustomDBLookupEditProperties::Locate(Integer AListIndex, const String& AText, bool APartial) {
  TcxDBDataController* list = GetListDBDataController();
  // Outside grid mode the base locates among the loaded records.
  if (!FGridMode || !list) return TcxCustomLookupEditProperties::Locate(AListIndex, AText, APartial);
  TcxListLocateScope locate(this);
  TDataSet* dataSet = list->GetDataSet();
  const String fieldName = GetListColumnFieldName(AListIndex);
  if (!dataSet || !dataSet->Active() || fieldName.empty()) return -1;
  // Case-insensitive; partial matching for text typed as a prefix.
  TLocateOptions options{loCaseInsensitive};
  if (APartial) options.insert(loPartialKey);
  try {
    if (!dataSet->Locate(fieldName, Variant(AText), options)) return -1;
  } catch (const EVariantError&) {
    return -1;
  } catch (const EDatabaseError&) {
    return -1;
  }
  // Locate moved the dataset, so its current record is the match.
  return list->GetRecordIndexByDataSetCurrent();
}

// ---------------------------------------------------------------------------
// TcxCustomDBLookupEditLookupData

void TcxCustomDBLookupEditLookupData::SetCurrentKeyByRecord(Integer ARecordIndex) {
  TcxDBDataController* list = DBProperties()->GetListDBDataController();
  // A negative record or no list sets a Null key.
  SetCurrentKey(ARecordIndex < 0 || !list ? Null() : list->GetKeyValue(ARecordIndex));
}

void TcxCustomDBLookupEditLookupData::SyncListToKey() {
  TcxDBDataController* list = DBProperties()->GetListDBDataController();
  if (!list) return;
  TcxListLocateScope locate(DBProperties());
  bool found = false;
  try {
    // A Null key skips the search; variant and database errors count as not found.
    found = !VarIsNull(CurrentKey()) && list->LocateByKey(CurrentKey());
  } catch (const EVariantError&) {
  } catch (const EDatabaseError&) {
  }
  // No row stands for a key that is not in the list: nothing is chosen.
  if (!found) list->FocusRow(-1);
}

// ---------------------------------------------------------------------------
// TcxCustomDBLookupEdit

bool TcxCustomDBLookupEdit::IsCharAccepted(Char AChar) {
  auto* p = static_cast<TcxCustomDBLookupEditProperties*>(ActiveLookupProperties());
  TField* field = p->GetListField();
  // A character must suit the list field, when there is one, and pass the base check.
  return (!field || field->IsValidChar(AChar)) && TcxCustomLookupEdit::IsCharAccepted(AChar);
}
