/*
 * Keeps a table of rows in a record store and shows them through a cursor over a filtered and
 * sorted view. Each field is bound to a slot in that store. Open builds the field definitions,
 * binds fields to slots, loads rows into FRecords and derives FView from them. Navigation,
 * bookmarks and locate all work on view positions. Edits go into a separate buffer, FEditValues,
 * until Post writes it to the store and moves the row to its sorted place. Every state or data
 * change reaches the linked data sources through DataEvent, which DisableControls can hold back.
 * Lookups by id and by key use caches that are rebuilt lazily after any change to the view.
 */
#include "platform/db/dataset.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/db/datasource.h"
#include "platform/db/viewsort.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/sysutils.h"

using namespace dbconsts;

namespace {

// Null and Empty count as the same blank, so locate matching and key texts treat both kinds alike.
bool IsBlank(const Variant& v) { return VarIsNull(v) || VarIsEmpty(v); }

// Unlike the checks elsewhere that test only dsEdit and dsInsert, this one also counts dsSetKey as
// an edit state.
bool IsEditState(TDataSetState s) { return s == dsEdit || s == dsInsert || s == dsSetKey; }

// Total order of two values for sorting: Null first, then by value; values
// of kinds that do not compare order by their type code.
int CompareSortValues(const Variant& a, const Variant& b) {
  TVarType ta = a.Type(), tb = b.Type();
  // Two OLE strings compare ordinally by code unit, with no locale, so "B" (66) sorts before "a"
  // (97).
  if (ta == varOleStr && tb == varOleStr) {
    int c = a.RawString().compare(b.RawString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // Both integer kinds compare through RawInt, so a varInteger 5 and a varInt64 5 tie.
  if ((ta == varInteger || ta == varInt64) && (tb == varInteger || tb == varInt64))
    return a.RawInt() < b.RawInt() ? -1 : (a.RawInt() > b.RawInt() ? 1 : 0);
  // Null and Empty tie with each other and sort before any value.
  bool an = ta == varEmpty || ta == varNull, bn = tb == varEmpty || tb == varNull;
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  // Other string kinds go through AnsiCompareStr.
  if (VarIsStr(a) && VarIsStr(b)) return AnsiCompareStr(a.AsString(), b.AsString());
  // VarCompareValue may throw or answer "not equal" for kinds it cannot order. Both cases fall
  // through to the type-code order, which keeps the order total.
  try {
    switch (VarCompareValue(a, b)) {
      case vrEqual: return 0;
      case vrLessThan: return -1;
      case vrGreaterThan: return 1;
      default: break;
    }
  } catch (const Exception&) {
  }
  return VarType(a) < VarType(b) ? -1 : (VarType(a) > VarType(b) ? 1 : 0);
}

// Text of one key value for the locate index: equal values give equal texts.
void AppendKeyText(String& key, const Variant& v) {
  // One marker unit stands for both blank kinds, so Null and Empty produce the same key.
  if (IsBlank(v)) {
    key += u'\x01';
    return;
  }
  // Texts are tagged 'S' and end with a terminator unit, so a text's end is marked before the next
  // key field's text begins.
  if (VarIsStr(v)) {
    key += u'S';
    key += v.AsString();
    key += u'\x02';
    return;
  }
  // Every other value becomes a double, so integer 5, Int64 5 and float 5.0 all produce the same
  // text and meet in the index.
  double d;
  try {
    d = v.AsDouble();
  } catch (const Exception&) {
    key += u'?';
    key += VarToStr(v);
    return;
  }
  // Negative zero compares equal to zero, so this assignment turns -0.0 into +0.0. Without it the
  // two zeros would have different bits and never meet in the map.
  if (d == 0) d = 0;  // one zero
  UInt64 bits;
  // memcpy copies the IEEE bit pattern without breaking aliasing rules.
  std::memcpy(&bits, &d, sizeof bits);
  key += u'N';
  // The 64 bits become four 16-bit units, low word first. For example, 1.0 has the bits
  // 0x3FF0000000000000 and gives the units 0, 0, 0 and 0x3FF0.
  for (int i = 0; i < 4; ++i) key += Char((bits >> (16 * i)) & 0xFFFF);
}

// A bookmark is the decimal text of a record id. Any other text parses to 0, which every caller
// treats as naming no record.
UInt64 ParseBookmark(const String& s) {
  UInt64 id = 0;
  // At most 19 digits are accepted, and 9999999999999999999 is still below 2^64, so id * 10 +
  // digit cannot overflow.
  if (s.empty() || s.size() > 19) return 0;
  for (Char c : s) {
    // A sign, a space or any other non-digit rejects the whole text.
    if (c < u'0' || c > u'9') return 0;
    id = id * 10 + (c - u'0');
  }
  return id;
}

}  // namespace

// Maps the key text of the named fields to rows. It is a multimap because several rows can share a
// key. Fields keeps the name string exactly as passed in, so a later locate with the same string
// reuses the index. KeyFields holds field pointers, which is why removing a field drops the index.
struct TDataSet::TKeyIndex {
  String Fields;
  std::vector<TField*> KeyFields;
  std::unordered_multimap<String, TRowHandle> Map;
};

// Makes a record the one fields read and write (and, with a state, the
// dataset's state) for as long as it lives.
class TDataSet::TTempRecord {
public:
  // Saves the current temporary record and state. Nested guards therefore restore in reverse order
  // of creation.
  TTempRecord(TDataSet& DataSet, TRecordRef Record)
      : FDataSet(DataSet), FSavedRecord(DataSet.FTemp), FSavedState(DataSet.FState) {
    DataSet.FTemp = Record;
  }
  // The state is switched by direct assignment, not through SetState, so neither the switch nor
  // its restore sends deUpdateState or clears FModified.
  TTempRecord(TDataSet& DataSet, TRecordRef Record, TDataSetState State) : TTempRecord(DataSet, Record) {
    DataSet.FState = State;
  }
  // Restores both the record and the state, including when a handler run under the guard throws.
  ~TTempRecord() {
    FDataSet.FTemp = FSavedRecord;
    FDataSet.FState = FSavedState;
  }
  // Copying is deleted because a copy would restore the same saved values a second time.
  TTempRecord(const TTempRecord&) = delete;
  TTempRecord& operator=(const TTempRecord&) = delete;

private:
  TDataSet& FDataSet;
  TRecordRef FSavedRecord;
  TDataSetState FSavedState;
};

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() {
  // A quiet close: the descendant is already gone, so no events and no
  // InternalClose here (descendants close in their own destructors).
  // A source's links may free other sources while they hear it.
  if (FState != dsInactive) {
    // FState is set directly rather than through SetState, so the disable-count logic in DataEvent
    // is bypassed and every source hears deUpdateState.
    FState = dsInactive;
    // The loop runs over a weak copy and re-checks membership, so a source freed or removed while
    // an earlier one handles the event is skipped.
    for (const TWeakRef<TDataSource>& src : WeakCopy(FDataSources))
      if (src && Contains(FDataSources, src.Get())) src->DataEvent(deUpdateState, 0);
  }
  // Detaches every source that is still linked, so none keeps a pointer to this dataset.
  for (const TWeakRef<TDataSource>& src : WeakCopy(FDataSources))
    if (src && Contains(FDataSources, src.Get())) src->SetDataSet(nullptr);
  // The list is emptied before any field is told, so no field is reached through FFields while the
  // fields are being destroyed.
  std::vector<TField*> fields(FFields.begin(), FFields.end());
  FFields.Clear();
  for (TField* f : fields) {
    f->DataSetDestroying();
    // Only fields made by CreateFields are deleted here. Other fields are only told that the
    // dataset is going away.
    if (f->DefaultField()) delete f;
  }
}

void TDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
}

void TDataSet::CheckInactive() const {
  // The check passes during dsOpening, so calls made inside Open's own steps do not raise.
  if (Active() && FState != dsOpening) DatabaseError(SDataSetOpen, this);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError(SDataSetClosed, this);
}

// ---- Fields -----------------------------------------------------------------------

void TDataSet::FieldAdded(TField* Field) { FFields.Add(Field); }

// The key index holds TField pointers, so it must not outlive a field that leaves the dataset.
void TDataSet::FieldRemoved(TField* Field) {
  FFields.Remove(Field);
  if (FKeyIndex) FKeyIndex.reset();
}

TField* TDataSet::FieldByName(const String& FieldName) const { return FFields.FieldByName(FieldName); }

namespace {

// One name with nothing to split or trim, the common case of the lookups
// made for every row: such a name is found as it stands.
bool IsPlainFieldName(const String& FieldNames) {
  // A name is plain when it contains no ';' and its first and last units are above space. "Name"
  // is found as it stands, while "A;B" and " Name" go through SplitFieldNames.
  return !FieldNames.empty() && FieldNames.find(u';') == String::npos && FieldNames.front() > u' ' &&
         FieldNames.back() > u' ';
}

}  // namespace

// Appends one entry per name, in the given order, and does not clear List first.
void TDataSet::GetFieldList(std::vector<TField*>& List, const String& FieldNames) const {
  if (IsPlainFieldName(FieldNames)) {
    List.push_back(FieldByName(FieldNames));
    return;
  }
  for (const String& name : SplitFieldNames(FieldNames)) List.push_back(FieldByName(name));
}

// Appends to List without clearing it.
void TDataSet::GetFieldNames(std::vector<String>& List) const {
  for (TField* f : FFields) List.push_back(f->FieldName());
}

// This overload clears the list first. EndUpdate runs on both the normal and the exception path,
// so the BeginUpdate is always paired.
void TDataSet::GetFieldNames(TStrings* List) const {
  List->BeginUpdate();
  try {
    List->Clear();
    for (TField* f : FFields) List->Add(f->FieldName());
  } catch (...) {
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
}

// One name gives that field's value, several names give a variant array in name order, and an
// empty name list gives Null.
Variant TDataSet::FieldValues(const String& FieldNames) const {
  if (IsPlainFieldName(FieldNames)) return FieldByName(FieldNames)->Value();
  std::vector<TField*> fields;
  GetFieldList(fields, FieldNames);
  if (fields.empty()) return Null();
  if (fields.size() == 1) return fields[0]->Value();
  std::vector<Variant> values;
  for (TField* f : fields) values.push_back(f->Value());
  return VarArrayOf(values);
}

// A single field takes the scalar, or the array's first element. Several fields take array
// elements in order from the low bound: with bounds 1..2, "A;B" gives A element 1 and B element 2.
void TDataSet::SetFieldValues(const String& FieldNames, const Variant& Value) {
  std::vector<TField*> fields;
  GetFieldList(fields, FieldNames);
  if (fields.size() == 1) {
    fields[0]->SetValue(VarIsArray(Value) ? Value.GetElement(VarArrayLowBound(Value)) : Value);
    return;
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    Variant v = VarIsArray(Value) ? Value.GetElement(VarArrayLowBound(Value) + Integer(i)) : Null();
    fields[i]->SetValue(v);
  }
}

// A data field's slot equals its index among the field definitions, so Column is that index. Other
// field kinds are never returned.
TField* TDataSet::FieldOfColumn(Integer Column) const {
  for (TField* f : FFields)
    if (f->FieldKind() == fkData && f->Slot() == Column) return f;
  return nullptr;
}

// Creates one default field per definition, using a wide string field when the data type has no
// registered class.
void TDataSet::CreateFields() {
  for (const TFieldDef& def : FFieldDefs) {
    TComponentClass cls = DefaultFieldClass(def.DataType);
    if (!cls) cls = TWideStringField::StaticClass();
    auto* field = static_cast<TField*>(cls->Create(this));
    field->SetFieldName(def.Name);
    // The size is set whenever the definition gives one, and on every string field even when the
    // size is 0.
    if (def.Size > 0 || dynamic_cast<TStringField*>(field)) field->SetSize(def.Size);
    if (auto* f = dynamic_cast<TFloatField*>(field); f && def.Precision > 0) f->SetPrecision(def.Precision);
    if (auto* f = dynamic_cast<TBCDField*>(field); f && def.Precision > 0) f->SetPrecision(def.Precision);
    field->SetRequired(def.Required);
    if (def.ReadOnly) field->SetReadOnly(true);
    field->SetOrigin(def.Origin);
    // Marking the field as default lets DestroyDefaultFields and the destructor delete it.
    field->SetDefaultField(true);
    field->SetDataSet(this);
  }
  FDefaultFields = true;
}

// Data fields take slots 0..FColumnCount-1 by definition index. Calculated and internal calc
// fields follow in field order. Other kinds get -1 and are read through field code. For example, 3
// definitions and 2 calculated fields give data slots 0-2, calculated slots 3 and 4, and
// FSlotCount 5.
void TDataSet::BindFields() {
  FColumnCount = FFieldDefs.Count();
  Integer slot = FColumnCount;
  FHasCalcFields = false;
  for (TField* f : FFields) {
    switch (f->FieldKind()) {
      case fkData: {
        Integer i = FFieldDefs.IndexOf(f->FieldName());
        // A data field with no matching definition cannot be bound, so it raises.
        if (i < 0) DatabaseError(FormatDbMessage(SFieldNotFound, {f->FieldName()}), this);
        f->Bind(FFieldDefs[i].FieldNo, i);
        // The definition's origin is used only when the field has none of its own.
        if (f->Origin().empty()) f->SetOrigin(FFieldDefs[i].Origin);
        break;
      }
      case fkCalculated:
      case fkInternalCalc:
        f->Bind(0, slot++);
        FHasCalcFields = true;
        break;
      default:
        f->Bind(0, -1);
        break;
    }
  }
  // FSlotCount sets the width of every store row and of the edit buffer.
  FSlotCount = slot;
}

void TDataSet::DestroyDefaultFields() {
  // Persistent fields are left alone. Only fields built by CreateFields are destroyed, so they are
  // rebuilt on the next Open.
  if (!FDefaultFields) return;
  std::vector<TField*> fields(FFields.begin(), FFields.end());
  FFields.Clear();
  for (TField* f : fields) {
    f->DataSetDestroying();
    delete f;
  }
  FDefaultFields = false;
}

// ---- Opening and closing --------------------------------------------------------------

void TDataSet::SetActive(bool Value) {
  if (Value)
    Open();
  else
    Close();
}

void TDataSet::Open() {
  if (Active()) return;
  // The order matters. InternalOpen supplies the definitions, fields are created only when none
  // exist, slots are bound before the store is sized, InternalLoad fills rows, calculated fields
  // run per row, and only then is the view filtered and sorted.
  Fire(BeforeOpen);
  FState = dsOpening;
  try {
    InternalOpen();
    if (FFields.Count() == 0) CreateFields();
    BindFields();
    FStore.Reset(FSlotCount);
    InternalLoad();
    if (FHasCalcFields && OnCalcFields)
      for (TRowHandle rec : FRecords) CalculateFields(rec);
    BuildView();
  } catch (...) {
    FState = dsInactive;
    CleanUpAfterClose();
    try {
      InternalClose();
    } catch (...) {
    }
    throw;
  }
  // The cursor starts on the first row, and FEof is true only when the view is empty.
  FCurrent = FView.empty() ? -1 : 0;
  FActiveView = -1;
  FBof = true;
  FEof = FView.empty();
  // Sources hear deUpdateState before AfterOpen fires.
  SetState(dsBrowse);
  Fire(AfterOpen);
  DoAfterScroll();
}

void TDataSet::CleanUpAfterClose() {
  // Clears all per-open state. Default fields are destroyed and the definitions cleared;
  // persistent fields stay but are unbound to slot -1.
  FInsertRecord = NoRow;
  FEditValues.clear();
  FView.clear();
  FRecords.clear();
  FStore.Reset(0);
  FKeyIndex.reset();
  InvalidateIndexes();
  FCurrent = FActiveView = -1;
  FBof = FEof = true;
  FFilterBound = false;
  FSortKeys.clear();
  FModified = false;
  DestroyDefaultFields();
  FFieldDefs.Clear();
  for (TField* f : FFields) f->Bind(0, -1);
}

void TDataSet::Close() {
  if (!Active()) return;
  // While the component is being destroyed, no Before/AfterClose events fire.
  bool events = !IsDestroying();
  if (events) Fire(BeforeClose);
  SetState(dsInactive);
  // The cleanup runs whether InternalClose returns or throws.
  try {
    InternalClose();
  } catch (...) {
    CleanUpAfterClose();
    throw;
  }
  CleanUpAfterClose();
  if (events) Fire(AfterClose);
}

TRowHandle TDataSet::AppendRecord(bool HasRowId, Int64 RowId) {
  // During Reload, a row whose row id was seen before gets its old id back, so bookmarks, which
  // are ids, survive Refresh. If row id 42 had id 7, the reloaded row with row id 42 keeps id 7.
  // Otherwise the row gets a new id.
  auto kept = HasRowId && !FKeptIds.empty() ? FKeptIds.find(RowId) : FKeptIds.end();
  UInt64 id = kept != FKeptIds.end() ? kept->second : FNextId++;
  TRowHandle row = FStore.NewRow(id, HasRowId, RowId);
  FRecords.push_back(row);
  return row;
}

void TDataSet::AddRecord(std::vector<Variant>&& Values, bool HasRowId, Int64 RowId) {
  // Allocates the row and writes all its values in one step.
  FStore.WriteRow(AppendRecord(HasRowId, RowId), Values);
}

void TDataSet::Refresh() {
  // Any pending edit is posted or cancelled before the rows are reloaded.
  CheckBrowseMode();
  Reload(true);
}

void TDataSet::Reload(bool KeepPosition) {
  Integer index = KeepPosition ? FCurrent : 0;
  // The current row's id is read while FView still holds it, so the same record can be found again
  // after the load.
  UInt64 currentId = KeepPosition && FCurrent >= 0 ? FStore.Id(FView[FCurrent]) : 0;
  FKeptIds.clear();
  // Collects row id to id pairs, which AppendRecord consults while InternalLoad runs.
  for (TRowHandle rec : FRecords)
    if (FStore.HasRowId(rec)) FKeptIds.emplace(FStore.RowId(rec), FStore.Id(rec));
  FView.clear();
  // The rows stay until their successors are read: a file that cannot be
  // read just now leaves them as they were rather than no rows at all.
  std::vector<TRowHandle> previous = std::move(FRecords);
  TRecordStore previousStore = std::move(FStore);
  FRecords.clear();
  FStore = TRecordStore();
  FStore.Reset(FSlotCount);
  FKeyIndex.reset();
  InvalidateIndexes();
  // If the load fails, the previous rows and store are restored, the view is rebuilt and the
  // cursor put back on the same record before the exception propagates.
  try {
    InternalLoad();
  } catch (...) {
    FKeptIds.clear();
    FRecords = std::move(previous);
    FStore = std::move(previousStore);
    FKeyIndex.reset();
    InvalidateIndexes();
    BuildView();
    TRowHandle same = currentId ? FindRecordById(currentId) : NoRow;
    Integer pos = ViewIndexOf(same);
    FCurrent = FView.empty() ? -1 : std::max(pos, 0);
    Resync(false);
    throw;
  }
  FKeptIds.clear();
  // The old store is released only after the new load has succeeded.
  previousStore = TRecordStore();
  if (FHasCalcFields && OnCalcFields)
    for (TRowHandle rec : FRecords) CalculateFields(rec);
  BuildView();
  // The same record by id comes first; otherwise the old index is clamped to the new count. At
  // position 5 with the record gone and 4 rows left, the cursor goes to 3.
  TRowHandle same = currentId ? FindRecordById(currentId) : NoRow;
  Integer pos = ViewIndexOf(same);
  if (pos < 0) pos = std::min(index, ViewCount() - 1);
  FCurrent = FView.empty() ? -1 : std::max(pos, 0);
  FBof = FView.empty() || !KeepPosition;
  FEof = FView.empty();
  Resync(false);
}

void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  FState = Value;
  // Every state change clears FModified, so entering or leaving an edit state starts unmodified.
  FModified = false;
  DataEvent(deUpdateState, 0);
}

// ---- Notification ------------------------------------------------------------------------

void TDataSet::AddDataSource(TDataSource* Source) {
  // A source that is already linked is not added a second time.
  if (std::find(FDataSources.begin(), FDataSources.end(), Source) == FDataSources.end())
    FDataSources.push_back(Source);
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* Source) {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), Source), FDataSources.end());
}

void TDataSet::UpdateBufferCount() {}

// Follows the master chain upward and returns true if Source appears anywhere on it, not just as
// the direct master.
bool TDataSet::IsLinkedTo(TDataSource* Source) const {
  for (TDataSource* master = MasterSource(); master; ) {
    if (master == Source) return true;
    TDataSet* ds = master->DataSet();
    master = ds ? ds->MasterSource() : nullptr;
  }
  return false;
}

void TDataSet::DataEvent(TDataEvent Event, NativeInt Info) {
  // Only data and internal calc fields mark the record as modified. While editing, calculated
  // fields are then recomputed into the edit buffer under dsCalcFields.
  if (Event == deFieldChange) {
    auto* field = reinterpret_cast<TField*>(Info);
    if (field && (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc)) FModified = true;
    if (FHasCalcFields && OnCalcFields && IsEditState(FState)) {
      // Calculated slots are set to Null first, so a slot the handler leaves unset does not keep
      // its old value.
      TTempRecord calculating(*this, {&FEditValues, NoRow}, dsCalcFields);
      for (TField* f : FFields)
        if (f->FieldKind() == fkCalculated && f->Slot() >= 0 && f->Slot() < Integer(FEditValues.size()))
          FEditValues[f->Slot()] = Null();
      OnCalcFields(this);
    }
  }
  // A dataset closed while its controls are disabled tells its links so at
  // once, and then also that it opened again (the links go active again).
  if (FDisableCount > 0 && Event == deUpdateState && FState == dsInactive) FClosedWhileDisabled = true;
  // While controls are disabled, only disable notices and some state changes pass: closing, having
  // been inactive when disabled, or a close seen during the disable.
  bool pass = FDisableCount == 0 || Event == deDisabledStateChange ||
              (Event == deUpdateState && (FState == dsInactive || FDisableState == dsInactive || FClosedWhileDisabled));
  if (!pass) return;
  // A source's links may free other sources or the dataset itself.
  TcxDestroyGuard guard(this);
  for (const TWeakRef<TDataSource>& src : WeakCopy(FDataSources)) {
    if (!src || !Contains(FDataSources, src.Get())) continue;
    src->DataEvent(Event, Info);
    // Stops at once if a source's handler freed this dataset.
    if (!guard.Alive()) return;
  }
}

void TDataSet::DisableControls() {
  // Calls nest. Only the first records the state and tells the sources; later calls just count.
  if (FDisableCount == 0) {
    FDisableState = FState;
    DataEvent(deDisabledStateChange, 1);
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  // Extra calls at zero are ignored. Only the call that brings the count to zero resumes
  // notification.
  if (FDisableCount == 0) return;
  if (--FDisableCount > 0) return;
  FClosedWhileDisabled = false;
  DataEvent(deDisabledStateChange, 0);
  // Sources hear a state change only if the state differs from when controls were disabled. They
  // get a full data change only when the dataset was open both then and now.
  if (FState != FDisableState) DataEvent(deUpdateState, 0);
  if (FState != dsInactive && FDisableState != dsInactive) DataEvent(deDataSetChange, 0);
}

void TDataSet::Resync(bool Center) {
  // FCenterRequested is true only while the event runs, so links can read it during the event. It
  // is reset even when a handler throws.
  FActiveView = -1;
  FCenterRequested = Center;
  try {
    DataEvent(deDataSetChange, 0);
  } catch (...) {
    FCenterRequested = false;
    throw;
  }
  FCenterRequested = false;
}

void TDataSet::DoBeforeScroll() { Fire(BeforeScroll); }

void TDataSet::DoAfterScroll() { Fire(AfterScroll); }

// ---- Record access ------------------------------------------------------------------------

TDataSet::TRecordRef TDataSet::ActiveRecord() const {
  // Precedence is the temporary record, then the row chosen by SetActiveView, then the current
  // row. The current row reads from the edit buffer while editing or inserting. With no row, the
  // result is unset.
  if (FTemp.IsSet()) return FTemp;
  Integer idx = FActiveView >= 0 ? FActiveView : FCurrent;
  if (idx < 0 || idx >= ViewCount()) return {};
  if (idx == FCurrent && (FState == dsEdit || FState == dsInsert))
    return {const_cast<std::vector<Variant>*>(&FEditValues), NoRow};
  return {nullptr, FView[idx]};
}

bool TDataSet::HasActiveRecord() const { return ActiveRecord().IsSet(); }

Variant TDataSet::GetSlotValue(const TField* Field) const {
  TRecordRef record = ActiveRecord();
  Integer slot = Field->Slot();
  // A store row is read directly. Buffer slots beyond the buffer's size read as Null.
  if (!record.Buffer) return FStore.Get(record.Row, slot);
  if (slot < 0 || slot >= Integer(record.Buffer->size())) return Null();
  return (*record.Buffer)[slot];
}

Variant TDataSet::GetOldSlotValue(const TField* Field) const {
  // Gives the stored value and ignores the edit buffer. A record being inserted has no stored
  // past, so it gives Null.
  if (FCurrent < 0 || (FState == dsInsert && FInsertRecord != NoRow && FView[FCurrent] == FInsertRecord))
    return Null();
  return FStore.Get(FView[FCurrent], Field->Slot());
}

// Fields with slot -1 are ignored. A temporary row is written straight into the store, which is
// how calculated fields reach each loaded row. Otherwise the write goes to a temporary buffer or
// to the edit buffer, and outside edit states it raises.
void TDataSet::SetSlotValue(TField* Field, const Variant& Value) {
  Integer slot = Field->Slot();
  if (slot < 0) return;
  if (FTemp.Row != NoRow) {
    FStore.Set(FTemp.Row, slot, Value);
    return;
  }
  std::vector<Variant>* values = FTemp.Buffer;
  if (!values) {
    if (FState != dsEdit && FState != dsInsert) DatabaseError(SNotEditing, this);
    values = &FEditValues;
  }
  // The buffer grows with Null to fit the slot.
  if (slot >= Integer(values->size())) values->resize(slot + 1, Null());
  (*values)[slot] = Value;
}

void TDataSet::SetActiveView(Integer ViewIndex) {
  // Storing -1 for the current row keeps ActiveRecord on its edit-buffer path.
  FActiveView = ViewIndex == FCurrent ? -1 : ViewIndex;
}

// Slotted fields are read from the store directly. Fields without a slot are evaluated by making
// the record active for a moment.
Variant TDataSet::ValueOfRecord(TRowHandle Record, TField* Field) {
  if (Field->Slot() >= 0) return FStore.Get(Record, Field->Slot());
  TTempRecord reading(*this, {nullptr, Record});
  return Field->Value();
}

// Copies the row's values and identity, so the values handed to InternalPost and InternalDelete
// are not the store's own.
TRecordData TDataSet::RecordData(TRowHandle Record) const {
  TRecordData data;
  FStore.ReadRow(Record, data.Values);
  data.Id = FStore.Id(Record);
  data.HasRowId = FStore.HasRowId(Record);
  data.RowId = FStore.RowId(Record);
  return data;
}

void TDataSet::CalculateFields(TRowHandle Record) {
  // Calculated slots are cleared, then the handler writes into the row through the temporary
  // reference.
  if (!FHasCalcFields || !OnCalcFields) return;
  TTempRecord calculating(*this, {nullptr, Record}, dsCalcFields);
  for (TField* f : FFields)
    if (f->FieldKind() == fkCalculated && f->Slot() >= 0) FStore.Set(Record, f->Slot(), Null());
  OnCalcFields(this);
}

// ---- Positions and bookmarks ---------------------------------------------------------------

void TDataSet::InvalidateIndexes() {
  // Both caches are rebuilt on their next lookup.
  FViewIndexValid = false;
  FByIdValid = false;
}

Integer TDataSet::ViewIndexOf(TRowHandle Record) const {
  // The table is indexed by id and sized FNextId, since every id is below it. A view of [id 4, id
  // 1] sets entry 4 to 0 and entry 1 to 1; all other entries stay -1.
  if (!FViewIndexValid) {
    FViewIndexById.assign(FNextId, -1);
    for (size_t i = 0; i < FView.size(); ++i) FViewIndexById[FStore.Id(FView[i])] = Integer(i);
    FViewIndexValid = true;
  }
  if (Record == NoRow) return -1;
  UInt64 id = FStore.Id(Record);
  return id < FViewIndexById.size() ? FViewIndexById[id] : -1;
}

TRowHandle TDataSet::FindRecordById(UInt64 Id) const {
  // Also covers the record being inserted, which is not in FRecords until it is posted.
  if (!FByIdValid) {
    FRowById.assign(FNextId, NoRow);
    for (TRowHandle rec : FRecords) FRowById[FStore.Id(rec)] = rec;
    if (FInsertRecord != NoRow) FRowById[FStore.Id(FInsertRecord)] = FInsertRecord;
    FByIdValid = true;
  }
  return Id < FRowById.size() ? FRowById[Id] : NoRow;
}

Integer TDataSet::StorageIndexOf(TRowHandle Record) const {
  // A linear search over storage order.
  auto it = std::find(FRecords.begin(), FRecords.end(), Record);
  return it == FRecords.end() ? -1 : Integer(it - FRecords.begin());
}

Integer TDataSet::RecordCount() const {
  if (!Active()) return 0;
  Integer n = ViewCount();
  // The row being inserted sits in the view but is not counted.
  if (FState == dsInsert && FInsertRecord != NoRow) --n;
  return n;
}

Integer TDataSet::RecNo() const {
  // Positions are 1-based, and -1 means no row.
  if (!Active() || FCurrent < 0) return -1;
  return FCurrent + 1;
}

void TDataSet::SetRecNo(Integer Value) {
  CheckActive();
  if (ViewCount() == 0) return;
  // Clamped to the view, so with 10 rows a request for 15 moves to 10.
  Value = std::clamp(Value, 1, ViewCount());
  if (Value != RecNo()) MoveBy(Value - RecNo());
}

String TDataSet::Bookmark() const {
  // The row a link made active for reading (SetActiveView), else the current one.
  const Integer idx = FActiveView >= 0 ? FActiveView : FCurrent;
  if (!Active() || idx < 0 || idx >= ViewCount()) return String();
  // The bookmark is the record's id written in decimal.
  return IntToStr(Int64(FStore.Id(FView[idx])));
}

bool TDataSet::BookmarkAvailable() const { return Active() && FCurrent >= 0; }

bool TDataSet::BookmarkValid(const String& Value) const {
  // A bookmark is valid only if its record is visible in the current view; a filtered-out record
  // gives false.
  if (!Active()) return false;
  UInt64 id = ParseBookmark(Value);
  return id && ViewIndexOf(FindRecordById(id)) >= 0;
}

void TDataSet::GotoBookmark(const String& Value) {
  // Pending edits are posted or cancelled first. An unknown or hidden record raises before any
  // scroll event fires.
  CheckBrowseMode();
  UInt64 id = ParseBookmark(Value);
  Integer pos = id ? ViewIndexOf(FindRecordById(id)) : -1;
  if (pos < 0) DatabaseError(SRecordNotFound, this);
  DoBeforeScroll();
  FCurrent = pos;
  FBof = FEof = false;
  Resync(true);
  DoAfterScroll();
}

Integer TDataSet::CompareBookmarks(const String& A, const String& B) const {
  // An empty bookmark sorts before any other. Two visible records compare by view position,
  // otherwise by id: id 9 at position 0 against id 3 at position 2 gives -1.
  if (A.empty() || B.empty()) return A.empty() == B.empty() ? 0 : (A.empty() ? -1 : 1);
  UInt64 a = ParseBookmark(A), b = ParseBookmark(B);
  if (a == b) return 0;
  Integer pa = a ? ViewIndexOf(FindRecordById(a)) : -1;
  Integer pb = b ? ViewIndexOf(FindRecordById(b)) : -1;
  if (pa >= 0 && pb >= 0) return pa < pb ? -1 : 1;
  return a < b ? -1 : 1;
}

// ---- Navigation ------------------------------------------------------------------------------

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  // With an empty view the cursor is -1 and both ends are flagged.
  FCurrent = FView.empty() ? -1 : 0;
  FBof = true;
  FEof = FView.empty();
  Resync(false);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  // An empty view gives -1.
  FCurrent = ViewCount() - 1;
  FEof = true;
  FBof = FView.empty();
  Resync(false);
  DoAfterScroll();
}

Integer TDataSet::MoveBy(Integer Distance) {
  // Returns the distance actually moved. For 10 rows at position 7, MoveBy(5) targets 12, moves 2
  // to position 9 and sets FEof. The target is 64-bit so a huge distance cannot overflow.
  // BeforeScroll fires even when nothing moves, but the scroll event and AfterScroll fire only on
  // a move.
  CheckBrowseMode();
  Integer result = 0;
  DoBeforeScroll();
  if ((Distance > 0 && !FEof) || (Distance < 0 && !FBof)) {
    FBof = FEof = false;
    Integer n = ViewCount();
    Int64 target = Int64(FCurrent) + Distance;
    if (target >= n) {
      result = n - 1 - FCurrent;
      FCurrent = n - 1;
      FEof = true;
    } else if (target < 0) {
      result = -FCurrent;
      FCurrent = 0;
      FBof = true;
    } else {
      result = Distance;
      FCurrent = Integer(target);
    }
    FActiveView = -1;
    DataEvent(deDataSetScroll, result);
    DoAfterScroll();
  }
  return result;
}

void TDataSet::Next() { MoveBy(1); }

void TDataSet::Prior() { MoveBy(-1); }

// ---- Editing ---------------------------------------------------------------------------------

void TDataSet::RunWithErrorHandler(const TDataSetErrorEvent& Handler, const std::function<void()>& Operation) {
  // Only EDatabaseError reaches the handler. daFail rethrows, daAbort ends through Abort(), and
  // any other action runs Operation again.
  for (;;) {
    try {
      Operation();
      return;
    } catch (EDatabaseError& e) {
      TDataAction action = daFail;
      if (Handler) Handler(this, &e, action);
      if (action == daFail) throw;
      if (action == daAbort) Abort();
    }
  }
}

void TDataSet::Edit() {
  // Already editing returns at once, and an empty view turns Edit into Insert.
  if (FState == dsEdit || FState == dsInsert) return;
  CheckActive();
  if (FView.empty()) {
    Insert();
    return;
  }
  if (!CanModify()) DatabaseError(SDataSetReadOnly, this);
  Fire(BeforeEdit);
  RunWithErrorHandler(OnEditError, [] {});
  // The stored values are copied into the buffer, which receives all writes until Post or Cancel.
  FStore.ReadRow(FView[FCurrent], FEditValues);
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  Fire(AfterEdit);
}

void TDataSet::BeginInsertAppend(bool Append) {
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(SDataSetReadOnly, this);
  Fire(BeforeInsert);
  DoBeforeScroll();
  // The new row gets a fresh id in the store but enters FRecords only when posted. Insert places
  // it at the cursor, Append at the end.
  FInsertRecord = FStore.NewRow(FNextId++, false, 0);
  Integer pos = Append || FCurrent < 0 ? ViewCount() : FCurrent;
  FView.insert(FView.begin() + pos, FInsertRecord);
  InvalidateIndexes();
  FKeyIndex.reset();
  FCurrent = pos;
  FActiveView = -1;
  FBof = FEof = false;
  // The buffer starts with Null in every slot.
  FEditValues.assign(size_t(FSlotCount), Null());
  SetState(dsInsert);
  try {
    if (OnNewRecord) OnNewRecord(this);
  } catch (...) {
    DropInsertRecord();
    SetState(dsBrowse);
    Resync(false);
    throw;
  }
  // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels a new row nobody
  // touched.
  FModified = false;
  Resync(false);
  Fire(AfterInsert);
  DoAfterScroll();
}

void TDataSet::Insert() { BeginInsertAppend(false); }

void TDataSet::Append() { BeginInsertAppend(true); }

void TDataSet::DropInsertRecord() {
  // Removes the unposted row from the view and the store, then clamps the cursor.
  if (FInsertRecord == NoRow) return;
  auto it = std::find(FView.begin(), FView.end(), FInsertRecord);
  if (it != FView.end()) FView.erase(it);
  FStore.FreeRow(FInsertRecord);
  FInsertRecord = NoRow;
  InvalidateIndexes();
  FKeyIndex.reset();
  FEditValues.clear();
  if (FCurrent >= ViewCount()) FCurrent = ViewCount() - 1;
  FBof = FEof = FView.empty();
}

void TDataSet::UpdateRecord() {
  if (!IsEditState(FState)) DatabaseError(SNotEditing, this);
  // Sources hear deUpdateRecord and can write pending control values into the buffer.
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::CheckRequiredFields() {
  for (TField* f : FFields) {
    // The first required, writable data field that is null gets focus and raises.
    if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull()) {
      f->FocusControl();
      DatabaseError(FormatDbMessage(SFieldRequired, {f->DisplayName()}), this);
    }
  }
}

// The base hooks do nothing; the values are kept only in the store.
void TDataSet::InternalPost(TRecordData&, std::vector<Variant>&, bool) {}

void TDataSet::InternalDelete(TRecordData&) {}

void TDataSet::Post() {
  UpdateRecord();
  // dsSetKey passes UpdateRecord but has nothing to post.
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  Fire(BeforePost);
  bool inserting = FState == dsInsert;
  TRowHandle rec = FView[FCurrent];
  TRecordData data = RecordData(rec);
  // A retry from OnPostError runs the required check again. InternalPost may set the row id in
  // data, which is copied into the store afterwards.
  RunWithErrorHandler(OnPostError, [&] {
    CheckRequiredFields();
    InternalPost(data, FEditValues, inserting);
  });
  FStore.SetRowId(rec, data.HasRowId, data.RowId);
  FinishPost();
  Fire(AfterPost);
}

void TDataSet::FinishPost() {
  // The edit buffer becomes the stored row.
  TRowHandle rec = FView[FCurrent];
  FStore.WriteRow(rec, FEditValues);
  FEditValues.clear();
  if (FState == dsInsert && FInsertRecord != NoRow) {
    // A new record takes its place in storage before the record that
    // follows it in the cursor's order.
    Integer next = FCurrent + 1 < ViewCount() ? StorageIndexOf(FView[FCurrent + 1]) : -1;
    auto where = next < 0 ? FRecords.end() : FRecords.begin() + next;
    FRecords.insert(where, FInsertRecord);
    FInsertRecord = NoRow;
  }
  // Calculated fields are recomputed from the stored values.
  CalculateFields(rec);
  FKeyIndex.reset();
  InvalidateIndexes();
  SetState(dsBrowse);
  RepositionAfterPost(rec);
  Resync(false);
}

void TDataSet::RepositionAfterPost(TRowHandle Record) {
  Integer pos = FCurrent;
  // A row the filter now rejects leaves the view but stays in FRecords.
  if (FFiltered && !PassesActiveFilter(Record)) {
    FView.erase(FView.begin() + pos);
    InvalidateIndexes();
    FCurrent = std::min(pos, ViewCount() - 1);
    FBof = FEof = FView.empty();
    return;
  }
  if (FSortKeys.empty()) return;
  // Where it still sorts between its neighbours it stays: the place the
  // search below would give it again, found without moving the view.
  const bool afterPrevious = pos == 0 || CompareRecords(FView[pos - 1], Record) <= 0;
  const bool beforeNext = pos + 1 >= ViewCount() || CompareRecords(Record, FView[pos + 1]) < 0;
  if (afterPrevious && beforeNext) {
    InvalidateIndexes();
    return;
  }
  FView.erase(FView.begin() + pos);
  // upper_bound on the view without the row gives its sorted place. CompareRecords breaks ties by
  // id, so the place is unique.
  auto it = std::upper_bound(FView.begin(), FView.end(), Record,
                             [this](TRowHandle a, TRowHandle b) { return CompareRecords(a, b) < 0; });
  FCurrent = Integer(it - FView.begin());
  FView.insert(it, Record);
  InvalidateIndexes();
}

void TDataSet::Cancel() {
  // Does nothing outside edit states. For an insert, the unposted row is discarded; for an edit,
  // the buffer is dropped.
  if (!IsEditState(FState)) return;
  DataEvent(deCheckBrowseMode, 0);
  Fire(BeforeCancel);
  if (FState == dsInsert) DropInsertRecord();
  FEditValues.clear();
  SetState(dsBrowse);
  Resync(false);
  Fire(AfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  // Deleting during insert or set-key only cancels.
  if (FState == dsInsert || FState == dsSetKey) {
    Cancel();
    return;
  }
  if (FView.empty()) DatabaseError(SDataSetEmpty, this);
  DataEvent(deCheckBrowseMode, 0);
  Fire(BeforeDelete);
  DoBeforeScroll();
  TRowHandle rec = FView[FCurrent];
  TRecordData data = RecordData(rec);
  // InternalDelete runs before anything is removed, so a failure leaves the row in place.
  RunWithErrorHandler(OnDeleteError, [&] { InternalDelete(data); });
  FView.erase(FView.begin() + FCurrent);
  Integer storage = StorageIndexOf(rec);
  // The row leaves both the view and storage before its store row is freed.
  if (storage >= 0) FRecords.erase(FRecords.begin() + storage);
  FStore.FreeRow(rec);
  InvalidateIndexes();
  FKeyIndex.reset();
  FEditValues.clear();
  if (FCurrent >= ViewCount()) FCurrent = ViewCount() - 1;
  FBof = FEof = FView.empty();
  SetState(dsBrowse);
  Resync(false);
  Fire(AfterDelete);
  DoAfterScroll();
}

void TDataSet::CheckBrowseMode() {
  // Modified edits are posted and untouched ones cancelled. dsSetKey simply returns to browse.
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  if (FState == dsEdit || FState == dsInsert) {
    UpdateRecord();
    if (FModified)
      Post();
    else
      Cancel();
  } else if (FState == dsSetKey) {
    SetState(dsBrowse);
  }
}

void TDataSet::ClearFields() {
  // Only data fields are cleared; calculated slots keep their values.
  if (FState != dsEdit && FState != dsInsert) DatabaseError(SNotEditing, this);
  for (TField* f : FFields)
    if (f->FieldKind() == fkData && f->Slot() >= 0) FEditValues[f->Slot()] = Null();
  FModified = true;
  DataEvent(deDataSetChange, 0);
}

// Writes values for one data field directly into the given view positions, outside edit state.
// Every position is checked before anything is written, so a bad position leaves no partial write.
void TDataSet::StoreHeldValues(TField* Field, const std::vector<std::pair<Integer, Variant>>& Values) {
  CheckActive();
  if (FState != dsBrowse) DatabaseError(SNotBrowsing, this);
  const Integer slot = Field && Field->DataSet() == this && Field->FieldKind() == fkData ? Field->Slot() : -1;
  if (slot < 0 || slot >= FColumnCount)
    DatabaseError(FormatDbMessage(SFieldReadOnly, {Field ? Field->DisplayName() : String()}), this);
  for (const auto& value : Values)
    if (value.first < 0 || value.first >= ViewCount()) DatabaseError(SRecordNotFound, this);
  const bool calculated = FHasCalcFields && OnCalcFields;
  for (const auto& [position, value] : Values) {
    const TRowHandle record = FView[size_t(position)];
    // ReadStoredValue converts each value to the field's own kind.
    FStore.Set(record, slot, Field->ReadStoredValue(value));
    if (calculated) CalculateFields(record);
  }
  FKeyIndex.reset();
  // The order changes only where the filter or a sort key may read the
  // values changed: the stored field or a calculated one.
  const bool sortedByIt = std::any_of(FSortKeys.begin(), FSortKeys.end(), [&](const TSortKey& Key) {
    // Slots at or above FColumnCount are calculated and may depend on the stored field.
    return Key.Slot == slot || Key.Slot >= FColumnCount;
  });
  // Sort text with no parsed keys has not been parsed yet, so the view is rebuilt in that case
  // too.
  if (FFiltered || (!FSortText.empty() && (FSortKeys.empty() || sortedByIt))) {
    const TRowHandle current = FCurrent >= 0 ? FView[size_t(FCurrent)] : NoRow;
    BuildView();
    const Integer pos = ViewIndexOf(current);
    // The current record stays current if it is still visible; otherwise the cursor goes to the
    // first row.
    FCurrent = pos >= 0 ? pos : (FView.empty() ? -1 : 0);
    if (pos < 0) {
      FBof = true;
      FEof = FView.empty();
    }
  }
  Resync(false);
}

// ---- Location -------------------------------------------------------------------------------

bool TDataSet::MatchKey(const Variant& RecordValue, const Variant& Key, const TLocateOptions& Options) const {
  // A blank key matches only blank values.
  if (IsBlank(Key)) return IsBlank(RecordValue);
  if (IsBlank(RecordValue)) return false;
  bool partial = Options.count(loPartialKey) > 0;
  bool noCase = Options.count(loCaseInsensitive) > 0;
  // Strings, and any value under a partial key, compare as text. With loPartialKey, "Sm" matches
  // "Smith"; loCaseInsensitive upper-cases both sides with AnsiUpperCase. Other values compare
  // with VarSameValue.
  if (VarIsStr(RecordValue) || partial) {
    String a = VarToStr(RecordValue), b = VarToStr(Key);
    if (noCase) {
      a = AnsiUpperCase(a);
      b = AnsiUpperCase(b);
    }
    return partial ? a.compare(0, b.size(), b) == 0 && a.size() >= b.size() : a == b;
  }
  return VarSameValue(RecordValue, Key);
}

String TDataSet::KeyText(const std::vector<Variant>& Values) const {
  String key;
  for (const Variant& v : Values) AppendKeyText(key, v);
  return key;
}

bool TDataSet::LocateRecord(const String& KeyFields, const Variant& KeyValues, const TLocateOptions& Options,
                            Integer& ViewIndex) {
  // Repeated locates on the indexed fields skip looking the names up.
  std::vector<TField*> named;
  // The index's own field list is reused only for the same name string with no options.
  bool sameIndex = Options.empty() && FKeyIndex && FKeyIndex->Fields == KeyFields;
  if (!sameIndex) GetFieldList(named, KeyFields);
  const std::vector<TField*>& fields = sameIndex ? FKeyIndex->KeyFields : named;
  if (fields.empty()) return false;
  std::vector<Variant> keys;
  keys.reserve(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    Variant v;
    if (VarIsArray(KeyValues)) {
      Integer idx = VarArrayLowBound(KeyValues) + Integer(i);
      v = idx <= VarArrayHighBound(KeyValues) ? KeyValues.GetElement(idx) : Null();
    } else {
      v = i == 0 ? KeyValues : Null();
    }
    // The key takes the field's own kind ("5" locates the integer 5).
    keys.push_back(Options.count(loPartialKey) ? v : fields[i]->ReadStoredValue(v));
  }
  // The hashed path needs no options and a slot on every field. Partial and case-insensitive keys
  // need the full scan.
  bool indexable = Options.empty() && std::all_of(fields.begin(), fields.end(), [](TField* f) { return f->Slot() >= 0; });
  if (indexable) {
    if (!FKeyIndex || FKeyIndex->Fields != KeyFields) {
      FKeyIndex = std::make_unique<TKeyIndex>();
      FKeyIndex->Fields = KeyFields;
      FKeyIndex->KeyFields = fields;
      FKeyIndex->Map.reserve(FView.size());
      for (TRowHandle rec : FView) {
        // The row being inserted is left out, because its values are still in the edit buffer.
        if (rec == FInsertRecord) continue;
        String key;
        for (TField* f : fields) AppendKeyText(key, FStore.Get(rec, f->Slot()));
        FKeyIndex->Map.emplace(std::move(key), rec);
      }
    }
    // Rows that share a key text are checked again with MatchKey, and the earliest view position
    // wins.
    auto [lo, hi] = FKeyIndex->Map.equal_range(KeyText(keys));
    Integer best = -1;
    for (auto it = lo; it != hi; ++it) {
      // A row no longer in the view is skipped.
      Integer pos = ViewIndexOf(it->second);
      if (pos < 0) continue;
      bool same = true;
      for (size_t i = 0; i < fields.size() && same; ++i)
        same = MatchKey(FStore.Get(it->second, fields[i]->Slot()), keys[i], Options);
      if (same && (best < 0 || pos < best)) best = pos;
    }
    ViewIndex = best;
    return best >= 0;
  }
  // The scan returns the first match in view order, reading values through ValueOfRecord so fields
  // without slots work too.
  for (Integer pos = 0; pos < ViewCount(); ++pos) {
    TRowHandle rec = FView[pos];
    bool same = true;
    for (size_t i = 0; i < fields.size() && same; ++i) same = MatchKey(ValueOfRecord(rec, fields[i]), keys[i], Options);
    if (same) {
      ViewIndex = pos;
      return true;
    }
  }
  return false;
}

bool TDataSet::Locate(const String& KeyFields, const Variant& KeyValues, const TLocateOptions& Options) {
  CheckActive();
  DoBeforeScroll();
  // Pending edits are posted or cancelled before the search. When nothing is found the cursor
  // stays where it was.
  CheckBrowseMode();
  Integer pos;
  if (!LocateRecord(KeyFields, KeyValues, Options, pos)) return false;
  FCurrent = pos;
  FBof = FEof = false;
  Resync(true);
  DoAfterScroll();
  return true;
}

Variant TDataSet::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) {
  // The cursor does not move. Null means the dataset is inactive or no record matched.
  if (!Active()) return Null();
  Integer pos;
  if (!LocateRecord(KeyFields, KeyValues, {}, pos)) return Null();
  TRowHandle rec = FView[pos];
  if (IsPlainFieldName(ResultFields)) return ValueOfRecord(rec, FieldByName(ResultFields));
  std::vector<TField*> fields;
  GetFieldList(fields, ResultFields);
  if (fields.size() == 1) return ValueOfRecord(rec, fields[0]);
  std::vector<Variant> values;
  for (TField* f : fields) values.push_back(ValueOfRecord(rec, f));
  return VarArrayOf(values);
}

// ---- Filtering ------------------------------------------------------------------------------

void TDataSet::BindFilter() {
  if (FFilterBound) return;
  // Names in the expression are resolved once to indexes in FFields; a new filter text clears
  // FFilterBound so they are resolved again.
  FFilterExpr.Bind([this](const String& name) -> Integer {
    TField* f = FindField(name);
    if (!f) {
      // An origin written as "table.column" names the column.
      size_t dot = name.rfind(u'.');
      // For example, "orders.qty" resolves to the field named qty.
      if (dot != String::npos) f = FindField(name.substr(dot + 1));
    }
    return f ? FFields.IndexOf(f) : -1;
  });
  FFilterBound = true;
}

bool TDataSet::PassesFilter(TRowHandle Record, const TFilterExpression* Expr) {
  TFilterEvalOptions options;
  // foNoPartialCompare turns partial comparison off, so partial comparison is on by default.
  options.CaseInsensitive = FFilterOptions.count(foCaseInsensitive) > 0;
  options.PartialCompare = FFilterOptions.count(foNoPartialCompare) == 0;
  // The record is made active in dsFilter, so OnFilterRecord reads that record's field values.
  TTempRecord filtering(*this, {nullptr, Record}, dsFilter);
  bool accept = true;
  if (Expr) accept = Expr->Evaluate([&](Integer i) { return ValueOfRecord(Record, FFields.Fields(i)); }, options);
  // The handler runs only when the expression accepts the row, and it can still reject it.
  if (accept && OnFilterRecord) OnFilterRecord(this, accept);
  return accept;
}

bool TDataSet::PassesActiveFilter(TRowHandle Record) {
  if (!FFiltered) return true;
  BindFilter();
  return PassesFilter(Record, &FFilterExpr);
}

void TDataSet::BuildView() {
  FView.clear();
  FView.reserve(FRecords.size());
  // Records are filtered in storage order and then sorted. Filtered with neither an expression nor
  // a handler shows every record.
  if (FFiltered && (!FFilterExpr.IsEmpty() || OnFilterRecord)) {
    BindFilter();
    for (TRowHandle rec : FRecords)
      if (PassesFilter(rec, &FFilterExpr)) FView.push_back(rec);
  } else {
    FView = FRecords;
  }
  SortView();
  InvalidateIndexes();
  FKeyIndex.reset();
}

// Rebuilds the cursor's order after a change of filter or sort, keeping the
// current record when it is still there.
void TDataSet::SetFilter(const String& Value) {
  // The expression is built before any state changes.
  TFilterExpression expr(Value);
  if (Active() && FFiltered) CheckBrowseMode();
  FFilterExpr = std::move(expr);
  FFilterText = Value;
  FFilterBound = false;
  if (Active() && FFiltered) {
    TRowHandle current = FCurrent >= 0 ? FView[FCurrent] : NoRow;
    BuildView();
    Integer pos = ViewIndexOf(current);
    FCurrent = pos >= 0 ? pos : (FView.empty() ? -1 : 0);
    // FBof is set when the current record was lost and the cursor restarted at the first row.
    FBof = pos < 0;
    FEof = FView.empty();
    Resync(false);
  }
}

void TDataSet::SetFiltered(bool Value) {
  if (Value == FFiltered) return;
  if (Active()) CheckBrowseMode();
  FFiltered = Value;
  if (Active()) {
    TRowHandle current = FCurrent >= 0 ? FView[FCurrent] : NoRow;
    try {
      BuildView();
    } catch (...) {
      // If the rebuild fails, the old Filtered value and its view are restored before the
      // exception propagates.
      FFiltered = !Value;
      BuildView();
      throw;
    }
    Integer pos = ViewIndexOf(current);
    FCurrent = pos >= 0 ? pos : (FView.empty() ? -1 : 0);
    FBof = pos < 0;
    FEof = FView.empty();
    Resync(false);
  }
}

void TDataSet::SetFilterOptions(const TFilterOptions& Value) {
  if (Value == FFilterOptions) return;
  if (Active() && FFiltered) CheckBrowseMode();
  FFilterOptions = Value;
  if (Active() && FFiltered) {
    BuildView();
    // A change of options always puts the cursor back on the first row.
    FCurrent = FView.empty() ? -1 : 0;
    FBof = true;
    FEof = FView.empty();
    Resync(false);
  }
}

bool TDataSet::FindRecord(bool Restart, bool GoForward) {
  // Uses the filter expression and OnFilterRecord whether or not Filtered is set, searching the
  // current view. When nothing matches the cursor stays. Prior from position 0 starts at -1 and
  // finds nothing.
  CheckBrowseMode();
  DoBeforeScroll();
  BindFilter();
  Integer n = ViewCount();
  Integer step = GoForward ? 1 : -1;
  Integer pos = Restart ? (GoForward ? 0 : n - 1) : FCurrent + step;
  FFound = false;
  for (; pos >= 0 && pos < n; pos += step) {
    if (PassesFilter(FView[pos], &FFilterExpr)) {
      FFound = true;
      break;
    }
  }
  if (FFound) {
    FCurrent = pos;
    FBof = FEof = false;
    Resync(true);
    DoAfterScroll();
  }
  return FFound;
}

bool TDataSet::FindFirst() { return FindRecord(true, true); }

bool TDataSet::FindLast() { return FindRecord(true, false); }

bool TDataSet::FindNext() { return FindRecord(false, true); }

bool TDataSet::FindPrior() { return FindRecord(false, false); }

// ---- Sorting ----------------------------------------------------------------------------------

void TDataSet::ParseSort(const String& Value) {
  std::vector<TSortKey> keys;
  String text = Value;
  for (Char& c : text)
    if (c == u';') c = u',';
  // ';' and ',' both separate keys, and empty parts such as a trailing comma are skipped. The loop
  // runs to size() inclusive so the last part is read.
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(u',', start);
    String part = Trim(text.substr(start, comma == String::npos ? String::npos : comma - start));
    start = comma == String::npos ? text.size() + 1 : comma + 1;
    if (part.empty()) continue;
    bool desc = false;
    String upper = UpperCase(part);
    auto endsWith = [&](const char16_t* word) {
      String w = word;
      // The word must follow whitespace. "[Name] desc; Id" gives Name descending and Id ascending,
      // while a field named DESC alone is not stripped because the text must be longer than the
      // word.
      return upper.size() > w.size() && upper.compare(upper.size() - w.size(), w.size(), w) == 0 &&
             upper[upper.size() - w.size() - 1] <= u' ';
    };
    if (endsWith(u"DESC")) {
      desc = true;
      part = Trim(part.substr(0, part.size() - 4));
    } else if (endsWith(u"ASC")) {
      part = Trim(part.substr(0, part.size() - 3));
    }
    if (part.size() >= 2 && part.front() == u'[' && part.back() == u']') part = part.substr(1, part.size() - 2);
    TField* f = FieldByName(part);
    // A field without a slot cannot be read from the store, so it cannot be a sort key.
    if (f->Slot() < 0) DatabaseError(FormatDbMessage(SInvalidSort, {Value}), this);
    keys.push_back({f->Slot(), desc});
  }
  FSortKeys = std::move(keys);
}

// The order of CompareSortValues, read from the cells: texts and integers
// compare in place, every other pair as the values they hold.
Integer TDataSet::CompareSlots(TRowHandle A, TRowHandle B, Integer Slot) const {
  using K = TRecordStore::TCellKind;
  K ka = FStore.KindOf(A, Slot), kb = FStore.KindOf(B, Slot);
  bool ta = ka == K::ShortText || ka == K::Text, tb = kb == K::ShortText || kb == K::Text;
  if (ta && tb) {
    int c = FStore.TextOf(A, Slot).compare(FStore.TextOf(B, Slot));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (ka == K::Integer && kb == K::Integer) {
    // An Integer cell kind may hold other variant types, so the types are checked before comparing
    // as integers.
    TVarType xa = FStore.TypeOf(A, Slot), xb = FStore.TypeOf(B, Slot);
    if ((xa == varInteger || xa == varInt64) && (xb == varInteger || xb == varInt64)) {
      Int64 a = FStore.IntOf(A, Slot), b = FStore.IntOf(B, Slot);
      return a < b ? -1 : (a > b ? 1 : 0);
    }
  }
  bool na = ka == K::Null || ka == K::Empty, nb = kb == K::Null || kb == K::Empty;
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  return CompareSortValues(FStore.Get(A, Slot), FStore.Get(B, Slot));
}

Integer TDataSet::CompareRecords(TRowHandle A, TRowHandle B) const {
  for (const TSortKey& key : FSortKeys) {
    int c = CompareSlots(A, B, key.Slot);
    if (c != 0) return key.Descending ? -c : c;
  }
  // Ties go to the id, so distinct records never compare equal and every sort gives one result.
  UInt64 a = FStore.Id(A), b = FStore.Id(B);
  return a < b ? -1 : (a > b ? 1 : 0);
}

namespace {

// How the first sort key of the records compares: texts and integers by an
// order-keeping image of their start kept beside the record, which spares
// most comparisons a step through memory; other kinds as values.
enum class TSortPath { General, Text, Integer };

struct TSortItem {
  UInt64 Hi = 0, Lo = 0;  // Text: the first eight code units; Integer: the value
  bool Blank = false;     // Null or Empty: before every value
  TRowHandle Record = NoRow;
};

// Blanks are ignored. The fast paths apply only when every other value is text, or every one an
// integer.
TSortPath SortPathOf(const TRecordStore& Store, const std::vector<TRowHandle>& View, Integer Slot) {
  bool text = true, integer = true;
  for (TRowHandle rec : View) {
    TVarType t = Store.TypeOf(rec, Slot);
    if (t == varNull || t == varEmpty) continue;
    text &= t == varOleStr;
    integer &= t == varInteger || t == varInt64;
    if (!text && !integer) break;
  }
  return text ? TSortPath::Text : integer ? TSortPath::Integer : TSortPath::General;
}

void FillSortImage(TSortItem& Item, const TRecordStore& Store, Integer Slot, TSortPath Path) {
  TVarType t = Store.TypeOf(Item.Record, Slot);
  Item.Blank = t == varNull || t == varEmpty;
  if (Item.Blank) return;
  if (Path == TSortPath::Integer) {
    // Flipping the sign bit turns signed order into unsigned order: -1 becomes 0x7FFFFFFFFFFFFFFF
    // and 0 becomes 0x8000000000000000.
    Item.Hi = UInt64(Store.IntOf(Item.Record, Slot)) ^ (UInt64(1) << 63);
  } else if (Path == TSortPath::Text) {
    std::u16string_view text = Store.TextOf(Item.Record, Slot);
    for (size_t i = 0; i < 8; ++i) {
      // Unit 0 fills the top 16 bits of Hi, and missing units are 0. "ab" therefore images below
      // "abc", and equal images fall back to a full compare.
      UInt64 unit = i < text.size() ? text[i] : 0;
      (i < 4 ? Item.Hi : Item.Lo) |= unit << (16 * (3 - i % 4));
    }
  }
}

// Added once per sort, so a sort on another thread is counted whole.
std::atomic<Int64> ViewSortComparisonCount{0};

}  // namespace

// Returns the running total of comparisons over all sorts since start-up.
Int64 ViewSortComparisons() { return ViewSortComparisonCount; }

void TDataSet::SortView() {
  if (FSortText.empty()) {
    FSortKeys.clear();
    return;
  }
  // Keys are parsed lazily, on the first sort after they are cleared.
  if (FSortKeys.empty()) ParseSort(FSortText);
  const TSortKey first = FSortKeys.front();
  TSortPath path = SortPathOf(FStore, FView, first.Slot);
  std::vector<TSortItem> items(FView.size());
  for (size_t i = 0; i < FView.size(); ++i) {
    items[i].Record = FView[i];
    FillSortImage(items[i], FStore, first.Slot, path);
  }
  auto compareFirst = [this, first, path](const TSortItem& a, const TSortItem& b) -> int {
    if (path == TSortPath::General) return CompareSlots(a.Record, b.Record, first.Slot);
    if (a.Blank || b.Blank) return a.Blank == b.Blank ? 0 : (a.Blank ? -1 : 1);
    if (a.Hi != b.Hi) return a.Hi < b.Hi ? -1 : 1;
    if (a.Lo != b.Lo) return a.Lo < b.Lo ? -1 : 1;
    // An integer image is the whole value, so equal images mean equal values.
    if (path == TSortPath::Integer) return 0;
    int c = FStore.TextOf(a.Record, first.Slot).compare(FStore.TextOf(b.Record, first.Slot));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  };
  Int64 comparisons = 0;
  auto less = [&](const TSortItem& a, const TSortItem& b) {
    ++comparisons;
    int c = compareFirst(a, b);
    // The first key's direction applies only to its own result; the later keys and the id go
    // through CompareRecords.
    if (c != 0) return first.Descending ? c > 0 : c < 0;
    return CompareRecords(a.Record, b.Record) < 0;
  };
  // Records tie only on the same record, so the order is total: rows a
  // select already returned in it (the usual case) are left where they are.
  const bool ordered = std::is_sorted(items.begin(), items.end(), less);
  if (!ordered) std::sort(items.begin(), items.end(), less);
  // The count includes the comparisons made by the is_sorted check.
  ViewSortComparisonCount += comparisons;
  if (ordered) return;
  for (size_t i = 0; i < items.size(); ++i) FView[i] = items[i].Record;
}

void TDataSet::SetSort(const String& Value) {
  if (!Active()) {
    // While inactive, the text is only stored and is parsed at the next open.
    FSortText = Value;
    FSortKeys.clear();
    return;
  }
  CheckBrowseMode();
  String old = FSortText;
  FSortText = Value;
  FSortKeys.clear();
  TRowHandle current = FCurrent >= 0 ? FView[FCurrent] : NoRow;
  try {
    BuildView();
  } catch (...) {
    // If the new sort fails, for example on a field without a slot, the old sort text and view are
    // restored before the exception propagates.
    FSortText = old;
    FSortKeys.clear();
    BuildView();
    throw;
  }
  Integer pos = ViewIndexOf(current);
  FCurrent = pos >= 0 ? pos : (FView.empty() ? -1 : 0);
  // The current record is kept if still visible; FBof and FEof are set only when the view is
  // empty.
  FBof = FView.empty();
  FEof = FView.empty();
  Resync(false);
}
