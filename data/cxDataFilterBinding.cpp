/*
 * Binds the generic filter criteria to a data controller. Criteria items resolve their link to a
 * data field and read each record's value or text through the controller. The criteria turns item
 * objects into their fields, maps links to item IDs and back, and on a change of the main filter
 * posts the pending edit and tells the controller. Value lists are filled by scanning records.
 * Locate objects collect searched values in an unbound reader, load them into a lazily acquired
 * internal storage record, and let the controller find a matching record; the extra filter list
 * owns its criteria.
 */
#include "data/cxDataFilterBinding.h"

#include <algorithm>

#include "data/cxCustomDataController.h"
#include "data/cxFilterConsts.h"
#include "platform/rtl/streams.h"

// ---- Criteria item ----------------------------------------------------------------------

TcxCustomDataField* TcxDataFilterCriteriaItem::Field() const {
  // The cast is redone only when ItemLink changes. A link that is not a data field caches null, so
  // the item then reads Null for every record.
  TObject* Link = ItemLink();
  if (Link != FCachedLink) {
    FCachedLink = Link;
    FCachedField = dynamic_cast<TcxCustomDataField*>(Link);
  }
  return FCachedField;
}

TcxCustomDataController* TcxDataFilterCriteriaItem::DataController() const {
  // Once found, the controller is kept; while no data criteria owns the item, the cache stays null
  // and the lookup is repeated on each call.
  if (!FCachedController) {
    auto* Criteria = dynamic_cast<TcxDataFilterCriteria*>(GetCriteria());
    FCachedController = Criteria ? Criteria->DataController() : nullptr;
  }
  return FCachedController;
}

Variant TcxDataFilterCriteriaItem::GetDataValue(Integer ARecordIndex) {
  TcxCustomDataField* F = Field();
  TcxCustomDataController* C = DataController();
  // Without a field or a controller, every record reads as Null, so the condition sees only
  // blanks.
  return F && C ? C->GetFilterItemValue(ARecordIndex, F) : Null();
}

std::optional<std::u16string_view> TcxDataFilterCriteriaItem::GetDataTextView(Integer ARecordIndex) {
  TcxCustomDataField* F = Field();
  TcxCustomDataController* C = DataController();
  return F && C ? C->GetFilterItemTextView(ARecordIndex, F) : std::nullopt;
}

String TcxDataFilterCriteriaItem::GetFieldCaption() {
  TcxCustomDataField* F = Field();
  TcxCustomDataController* C = DataController();
  if (!F || !C) return String();
  // A field that belongs to no controller item gets an empty caption.
  const Integer Item = C->GetItemIndexOfField(F);
  return Item >= 0 ? C->GetFilterItemCaption(Item) : String();
}

// ---- Criteria ---------------------------------------------------------------------------

TcxDataFilterCriteria::TcxDataFilterCriteria(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

TcxDataFilterCriteria::~TcxDataFilterCriteria() {
  // The flag is set first, so NotifyChanged returns at once if it is reached during teardown; an
  // extra criteria also leaves the controller's extra list.
  FDestroying = true;
  if (FExtra && FDataController) FDataController->RemoveExtraFilter(this);
  // Nothing is acted on while destroying: the criteria only stops filtering.
  SetActive(false);
}

TObject* TcxDataFilterCriteria::FieldOfLink(TObject* AItemLink) const {
  // Null links and data fields pass through unchanged; any other object is looked up as the owner
  // of a field, and it is kept as is when it owns none.
  if (!AItemLink || dynamic_cast<TcxCustomDataField*>(AItemLink)) return AItemLink;
  TcxCustomDataField* F = FDataController->Fields()->FindByItem(AItemLink);
  return F ? static_cast<TObject*>(F) : AItemLink;
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::AddItem(TcxFilterCriteriaItemList* AList, TObject* AItemLink,
                                                      TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                      const String& ADisplayValue) {
  // Conditions store the field rather than the owning item, so later finds and IdOfItemLink
  // compare fields.
  return inherited::AddItem(AList, FieldOfLink(AItemLink), AOperatorKind, AValue, ADisplayValue);
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::FindItemByItemLink(TObject* AItemLink) {
  return inherited::FindItemByItemLink(FieldOfLink(AItemLink));
}

TcxFilterCriteriaItemClass TcxDataFilterCriteria::ItemClass() { return TcxDataFilterCriteriaItem::StaticClass(); }
TcxFilterValueListClass TcxDataFilterCriteria::ValueListClass() { return TcxDataFilterValueList::StaticClass(); }

// Only field links get an ID, namely that of the controller item holding the field; anything else
// gives -1.
Integer TcxDataFilterCriteria::IdOfItemLink(TObject* AItemLink) {
  auto* F = dynamic_cast<TcxCustomDataField*>(AItemLink);
  if (!F) return -1;
  const Integer Item = FDataController->GetItemIndexOfField(F);
  return Item >= 0 ? FDataController->GetItemID(FDataController->GetItem(Item)) : -1;
}

TObject* TcxDataFilterCriteria::ItemLinkOfId(Integer AId) {
  // The inverse of IdOfItemLink; an ID no item has gives null.
  const Integer Item = FDataController->FindItemByID(AId);
  return Item >= 0 ? FDataController->GetItemField(Item) : nullptr;
}

bool TcxDataFilterCriteria::IsFiltering() { return FActive && !IsEmpty() && !FDataController->IsGridMode(); }

// Only a change of the main filter is acted on, and not while it or the
// owner goes or the owner loads: then the pending edit is posted, the
// controller hears of the change and OnChanged fires.
void TcxDataFilterCriteria::NotifyChanged() {
  if (FExtra || FDestroying || FDataController->IsOwnerDestroying() || FDataController->IsOwnerLoading()) return;
  // The pending edit is posted first, so that the new filter neither hides
  // nor drops it; an active outside source posts through its own steps.
  TcxCustomDataProvider* Provider = FDataController->Provider();
  if (Provider && !Provider->IsSourceActive() && Provider->HasEditingRecord()) FDataController->PostRecord();
  FDataController->FilterChanged();
  inherited::NotifyChanged();
}

void TcxDataFilterCriteria::DefineProperties(TFiler* AFiler) {
  inherited::DefineProperties(AFiler);
  AFiler->DefineBinaryProperty(
      u"Criteria", [this](TStream* AStream) { ReadData(AStream); }, [this](TStream* AStream) { WriteData(AStream); },
      true);
}

void TcxDataFilterCriteria::SetActive(bool AValue) {
  // An unchanged value raises no Changed, so repeated calls do not notify.
  if (AValue == FActive) return;
  FActive = AValue;
  Changed();
}

void TcxDataFilterCriteria::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxDataFilterCriteria*>(ASource);
  if (!Source) {
    inherited::Assign(ASource);
    return;
  }
  // The update bracket makes the items and the active flag land as one change. The catch still
  // ends the update before rethrowing. A source that is not a data criteria takes only the base
  // assignment and leaves FActive as it is.
  BeginUpdate();
  try {
    inherited::Assign(ASource);
    SetActive(Source->FActive);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxDataFilterCriteria::AssignEvents(TPersistent* ASource) {
  inherited::AssignEvents(ASource);
  // The value-list handler is copied only from another data criteria.
  if (auto* Source = dynamic_cast<TcxDataFilterCriteria*>(ASource)) OnGetValueList = Source->OnGetValueList;
}

// ---- Value list --------------------------------------------------------------------------

void TcxDataFilterValueList::Load(Integer AItemIndex) {
  // With a criteria that is not bound to a controller, the list is left untouched, not even
  // cleared.
  auto* Criteria = dynamic_cast<TcxDataFilterCriteria*>(this->Criteria());
  if (!Criteria) return;
  TcxCustomDataController* C = Criteria->DataController();
  TcxCustomDataField* Field = C->GetItemField(AItemIndex);
  Clear();
  SetSortByDisplayText(C->IsItemSortedByDisplayTextOrString(AItemIndex));
  // Entries are added as All and Custom, then one value entry per non-null record value, then
  // Blanks and NonBlanks when blanks were seen. For example, records holding 5, null and 7 add
  // All, Custom, 5, 7, Blanks and NonBlanks.
  AddItem(fviAll, Null(), false, cxGetFilterText(cxSFilterBoxAllCaption));
  AddItem(fviCustom, Null(), false, cxGetFilterText(cxSFilterBoxCustomCaption));
  // In grid mode no record is scanned and both blank entries are always offered.
  bool Blanks = C->IsGridMode();
  if (!C->IsGridMode())
    for (Integer R = 0; R < C->GetRecordCount(); ++R) {
      const Variant V = C->GetFilterItemValue(R, Field);
      if (Criteria->IsNullValue(V))
        Blanks = true;
      else
        AddItem(fviValue, V, false, C->GetFilterDisplayText(R, AItemIndex));
    }
  if (Blanks) {
    AddItem(fviBlanks, Null(), false, cxGetFilterText(cxSFilterBoxBlanksCaption));
    AddItem(fviNonBlanks, Null(), false, cxGetFilterText(cxSFilterBoxNonBlanksCaption));
  }
  // The handler runs last, so it can change the filled list.
  Criteria->OnGetValueList(Criteria, AItemIndex, this);
}

// ---- Locate objects --------------------------------------------------------------------------

TcxDataControllerLocateObject::TcxDataControllerLocateObject(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

TcxDataControllerLocateObject::~TcxDataControllerLocateObject() { ReleaseInternalRecord(); }

TcxValueDefUnboundReader* TcxDataControllerLocateObject::Reader() {
  if (!FReader) FReader = std::make_unique<TcxValueDefUnboundReader>();
  return FReader.get();
}

Integer TcxDataControllerLocateObject::LoadInternalRecord() {
  // The values are loaded on every search, so values set since the previous search take part.
  const Integer Result = RecordIndex();
  FDataController->DataStorage()->LoadRecord(Result, Reader(), false);
  return Result;
}

Integer TcxDataControllerLocateObject::RecordIndex() {
  // Zero means no internal record is held; one is acquired on first use and kept until
  // ReleaseInternalRecord.
  if (FRecordIndex == 0) FRecordIndex = FDataController->DataStorage()->AcquireInternalRecord();
  return FRecordIndex;
}

void TcxDataControllerLocateObject::SetValue(TcxCustomDataField* AField, const Variant& AValue) {
  // Fields without a value definition are ignored.
  if (AField && AField->ValueDef()) Reader()->SetValue(AField->ValueDef(), AValue);
}

void TcxDataControllerLocateObject::ReleaseInternalRecord() {
  if (FRecordIndex == 0) return;
  TcxDataStorage* S = FDataController->DataStorage();
  // The record is deleted only while -FRecordIndex does not exceed the storage's internal record
  // count; for example, index -3 needs at least 3 internal records. FRecordIndex returns to 0
  // either way, so the next RecordIndex acquires a new record.
  if (S && -FRecordIndex <= S->InternalRecordCount()) S->DeleteRecordAt(FRecordIndex);
  FRecordIndex = 0;
}

Integer TcxDataControllerKeyLocateObject::FindRecordIndex() {
  // Records are matched only on the fields listed in FFields.
  return FDataController->FindRecordByFields(LoadInternalRecord(), FFields);
}

Integer TcxDataControllerGroupLocateObject::FindRecordIndex() {
  TcxGroupingFieldList* Levels = FDataController->DataControllerInfo()->GroupingFields();
  // A level outside the grouping returns -1 before any internal record is acquired.
  if (FLevel < 0 || FLevel >= Levels->Count()) return -1;
  const Integer Record = LoadInternalRecord();
  bool ByText = false;
  // Every grouping level is checked, including those deeper than FLevel.
  for (Integer L = 0; L < Levels->Count(); ++L) ByText = ByText || FDataController->ComparesDisplayText(Levels->Items(L).Field);
  // The level count is FLevel + 1: FLevel 1 compares levels 0 and 1.
  if (!ByText) return FDataController->FindGroupRecord(Record, FLevel + 1);
  std::vector<TcxCustomDataField*> Fields;
  for (Integer L = 0; L <= FLevel; ++L) Fields.push_back(Levels->Items(L).Field);
  // The guard restores the previous InternalFind flag on every exit, including an exception thrown
  // by the search.
  struct TInternalFind {
    TcxCustomDataController* C;
    bool Old;
    ~TInternalFind() { C->SetInternalFind(Old); }
  } Guard{FDataController, FDataController->InternalFind()};
  FDataController->SetInternalFind(true);
  const Integer Result = FDataController->FindRecordByFields(Record, Fields);
  return Result;
}

// ---- Readers ----------------------------------------------------------------------------------

TcxValueDefUnboundReader::~TcxValueDefUnboundReader() { Clear(); }

Integer TcxValueDefUnboundReader::IndexOf(TcxValueDef* AValueDef) const {
  // An internal definition maps to its base, so values set under either share one slot.
  if (auto* Internal = dynamic_cast<TcxInternalValueDef*>(AValueDef)) AValueDef = Internal->BaseValueDef();
  for (size_t I = 0; I < FValueDefs.size(); ++I)
    if (FValueDefs[I] == AValueDef) return Integer(I);
  return -1;
}

Variant TcxValueDefUnboundReader::GetValue(TcxValueDef* AValueDef) {
  const Integer I = IndexOf(AValueDef);
  return I < 0 ? Null() : *FValues[size_t(I)];
}

void TcxValueDefUnboundReader::SetValue(TcxValueDef* AValueDef, const Variant& AValue) {
  const Integer I = IndexOf(AValueDef);
  if (I >= 0) {
    *FValues[size_t(I)] = AValue;
    return;
  }
  // A new definition is appended to both vectors, keeping them parallel by index.
  FValueDefs.push_back(AValueDef);
  FValues.push_back(new Variant(AValue));
}

void TcxValueDefUnboundReader::Truncate(Integer ACount) {
  // A negative count acts as 0. Values are freed from the end, and both vectors shrink together.
  while (Integer(FValues.size()) > std::max(ACount, 0)) {
    delete FValues.back();
    FValues.pop_back();
    FValueDefs.pop_back();
  }
}

TcxCustomDataField* TcxValueDefRecordReader::FieldOf(TcxValueDef* AValueDef) const {
  // Only a value definition linked to a data field reads a value; others read Null.
  return AValueDef ? dynamic_cast<TcxCustomDataField*>(AValueDef->LinkObject()) : nullptr;
}

Variant TcxValueDefRecordReader::GetValue(TcxValueDef* AValueDef) {
  TcxCustomDataField* Field = FieldOf(AValueDef);
  return Field ? FDataController->GetRecordValue(FRecordIndex, Field) : Null();
}

String TcxValueDefRecordReader::GetDisplayText(TcxValueDef* AValueDef) {
  TcxCustomDataField* Field = FieldOf(AValueDef);
  if (!Field || Field->IsInternal()) return String();
  return FDataController->GetRecordDisplayText(FRecordIndex, Field);
}

// ---- Extra criteria -------------------------------------------------------------------------

void TcxDataFilterList::Add(TcxDataFilterCriteria* ACriteria) {
  // Null and duplicate criteria are ignored, so each is owned once.
  if (ACriteria && std::find(FItems.begin(), FItems.end(), ACriteria) == FItems.end()) FItems.push_back(ACriteria);
}

void TcxDataFilterList::Remove(TcxDataFilterCriteria* ACriteria) {
  // Every occurrence is taken out; the criteria is not freed.
  FItems.erase(std::remove(FItems.begin(), FItems.end(), ACriteria), FItems.end());
}

void TcxDataFilterList::Clear() {
  while (!FItems.empty()) {
    // The pointer leaves the list before its destructor runs, so the list never holds a criteria
    // being destroyed.
    TcxDataFilterCriteria* Criteria = FItems.back();
    FItems.pop_back();
    delete Criteria;
  }
}

void TcxDataFilterList::RemoveComponent(TObject* AComponent) {
  // The loop walks a copy, so changes to the list made while conditions are removed do not disturb
  // it.
  const std::vector<TcxDataFilterCriteria*> Items = FItems;
  for (TcxDataFilterCriteria* Criteria : Items) Criteria->RemoveItemByItemLink(AComponent);
}

TcxDataFilterCriteria* TcxDataFilterList::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(AIndex) + u")");
  return FItems[size_t(AIndex)];
}
