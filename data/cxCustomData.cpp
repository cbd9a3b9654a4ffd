/*
 * Implements the data model behind a data controller: fields, relations with per-record detail
 * objects, sorting and grouping lists, a flat group tree, and focus, expansion and selection
 * bookkeeping. A field either owns a value definition in the controller's data storage or refers
 * to the last field of a reference chain and reads that field's definition. Type-class and
 * text-storage changes park the old definition in Begin/EndRecreate, build a new one, and copy the
 * values across when the type class is unchanged. The relation list keeps a pointer to each
 * record's detail object, cast to Int64, in an internal object-typed field, creating that field
 * with the first relation and deleting it with the last. The group tree keeps groups in one list
 * where each group is followed by its descendants; RenumberRange gives every group a RowIndex, and
 * FindRowOwner binary-searches those RowIndex values to map grid rows back to groups.
 */
#include "data/cxCustomData.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "data/cxVariants.h"
#include "foundation/cxClasses.h"
#include "platform/rtl/lists.h"

namespace {

// Raises TList::Error unless 0 <= AIndex < size; with 3 items, index 3 fails and index 2 passes.
template <class T>
void CheckListIndex(const std::vector<T>& AItems, Integer AIndex) {
  if (AIndex < 0 || AIndex >= Integer(AItems.size())) TList::Error(AIndex);
}

// Linear search by pointer identity that returns the first match, or -1 when the item is absent.
template <class T>
Integer IndexIn(const std::vector<T*>& AItems, const T* AItem) {
  for (size_t I = 0; I < AItems.size(); ++I)
    if (AItems[I] == AItem) return Integer(I);
  return -1;
}

template <class T>
void MoveItem(std::vector<T>& AItems, Integer ACurIndex, Integer ANewIndex) {
  // An equal pair returns before either index is checked, so even an out-of-range pair with equal
  // values passes without error.
  if (ACurIndex == ANewIndex) return;
  CheckListIndex(AItems, ACurIndex);
  CheckListIndex(AItems, ANewIndex);
  // The item is taken out and inserted at the new index in the shortened vector; for example,
  // moving 0 to 2 in [A,B,C] gives [B,C] and then [B,C,A].
  T Item = AItems[size_t(ACurIndex)];
  AItems.erase(AItems.begin() + ACurIndex);
  AItems.insert(AItems.begin() + ANewIndex, Item);
}

}  // namespace

// ---- Data fields -----------------------------------------------------------------------------

TcxCustomDataField* TcxCustomDataFieldMetaClass::Create(TcxCustomDataFieldList* AFieldList) const {
  // CannotCreate is reached when no factory function is set for this metaclass.
  if (!FCreateIn) CannotCreate();
  return FCreateIn(AFieldList);
}

// Leaving the list first lets Remove hand this field's value definition to a field that refers to
// it; Reassign nulls FValueDef here, so the following drop deletes nothing in that case.
TcxCustomDataField::~TcxCustomDataField() {
  if (FFieldList) FFieldList->Remove(this);
  if (!FReferenceField) DropValueDef();
  // A definition parked by an unfinished BeginRecreate is freed here as well.
  delete FDroppedValueDef;
}

IcxCustomDataController* TcxCustomDataField::DataController() const {
  return FFieldList ? FFieldList->DataController() : nullptr;
}

// Takes over ownership of ASource's definition. This field stops referring and drops its own
// definition first. The definition is relinked to this field, and ASource is left with no
// definition and no type class, so its destructor frees nothing.
void TcxCustomDataField::Reassign(TcxCustomDataField* ASource) {
  FReferenceField = nullptr;
  DropValueDef();
  FValueDef = ASource->FValueDef;
  FValueTypeClass = ASource->FValueTypeClass;
  FTextStored = ASource->FTextStored;
  if (FValueDef) FValueDef->SetLinkObject(this);
  ASource->FValueDef = nullptr;
  ASource->FValueTypeClass = nullptr;
}

void TcxCustomDataField::RemoveNotification(TComponent*) {}

// True when a definition is reachable, either owned or through the reference chain, or when the
// controller itself owns the records.
bool TcxCustomDataField::HasValues() {
  if (ValueDef()) return true;
  IcxCustomDataController* Controller = DataController();
  return Controller && Controller->OwnsRecords();
}

bool TcxCustomDataField::IsSpecial() { return false; }

// Returns -1 for a field that is in no list.
Integer TcxCustomDataField::Index() const { return FFieldList ? FFieldList->IndexOf(this) : -1; }

void TcxCustomDataField::SetIndex(Integer AValue) {
  // A field that is in no list ignores the call.
  if (FFieldList) FFieldList->Move(Index(), AValue);
}

TcxValueDef* TcxCustomDataField::ValueDef() const {
  // Follows the reference chain to the field that owns storage; SetReferenceField normally stores
  // the chain's end, so this is usually a single hop.
  return FReferenceField ? FReferenceField->ValueDef() : FValueDef;
}

TcxValueTypeClass TcxCustomDataField::ValueTypeClass() const {
  return FReferenceField ? FReferenceField->ValueTypeClass() : FValueTypeClass;
}

bool TcxCustomDataField::TextStored() const {
  return FReferenceField ? FReferenceField->TextStored() : FTextStored;
}

void TcxCustomDataField::SetValueTypeClass(TcxValueTypeClass AValue) {
  // A referring field has no type class of its own, so the call is ignored there. A real change is
  // wrapped in a recreate so that storage gets a definition of the new class.
  if (FReferenceField || FValueTypeClass == AValue) return;
  BeginRecreate();
  FValueTypeClass = AValue;
  EndRecreate();
}

void TcxCustomDataField::SetTextStored(bool AValue) {
  // Same pattern as SetValueTypeClass: a referring field or an unchanged value does nothing, and
  // otherwise the definition is rebuilt.
  if (FReferenceField || FTextStored == AValue) return;
  BeginRecreate();
  FTextStored = AValue;
  EndRecreate();
}

void TcxCustomDataField::SetInternal(bool AValue) {
  if (FInternal == AValue) return;
  // Only the list's internal count is refreshed; the field keeps its current position in the list.
  FInternal = AValue;
  if (FFieldList) FFieldList->RecountInternal();
}

void TcxCustomDataField::SetReferenceField(TcxCustomDataField* AValue) {
  if (FReferenceField == AValue) return;
  // The chain is walked to its end, so a field never points at a field that refers on. For
  // example, if B refers to A, C.SetReferenceField(B) stores A.
  TcxCustomDataField* End = AValue;
  while (End && End->FReferenceField) End = End->FReferenceField;
  // Accepting this would close a cycle. For example, A.SetReferenceField(B) while B refers to A
  // ends the walk at A and is ignored.
  if (End == this) return;
  // On first becoming a reference, clearing the type class runs a recreate whose EndRecreate finds
  // no class, so the field's own definition is freed and not rebuilt.
  if (!FReferenceField) SetValueTypeClass(nullptr);
  FReferenceField = End;
}

void TcxCustomDataField::DropValueDef() {
  // The member is cleared before the delete, so ValueDef() on this field already returns null
  // while the definition is being destroyed.
  TcxValueDef* Def = FValueDef;
  FValueDef = nullptr;
  delete Def;
}

void TcxCustomDataField::BeginRecreate() {
  // Only the outermost call of a nested recreate parks the definition; a referring field parks
  // nothing.
  if (FRecreateLock == 0 && !FReferenceField) {
    // The values stay in the storage until the new definition has them.
    FDroppedValueDef = FValueDef;
    FValueDef = nullptr;
  }
  ++FRecreateLock;
}

void TcxCustomDataField::EndRecreate() {
  // Extra EndRecreate calls never push the lock below zero; nothing happens until the outermost
  // call.
  if (FRecreateLock > 0) --FRecreateLock;
  if (FRecreateLock > 0) return;
  // The parked definition is freed when this scope ends, on every return path below, after its
  // values have had a chance to be copied.
  std::unique_ptr<TcxValueDef> Dropped(std::exchange(FDroppedValueDef, nullptr));
  // A referring field, a cleared type class, or a missing controller or storage leaves the field
  // without a definition.
  if (FReferenceField || !FValueTypeClass) return;
  IcxCustomDataController* Controller = DataController();
  TcxDataStorage* Storage = Controller ? Controller->GetDataStorage() : nullptr;
  if (!Storage) return;
  DropValueDef();
  // The field passes itself as the link object of the new definition.
  FValueDef = Storage->ValueDefs()->Add(FValueTypeClass, FInternal, this, FTextStored);
  // Switching text storage on or off changes no value: the records keep
  // showing what they showed (a new value type starts empty).
  if (Dropped && Dropped->ValueTypeClass() == FValueTypeClass) Storage->CopyColumnValues(Dropped.get(), FValueDef);
}

void TcxCustomDataField::RequestReload() {
  IcxCustomDataController* Controller = DataController();
  // No reload is asked for while the controller has provider notifications locked.
  if (Controller && !Controller->IsProviderNotifyLocked()) Controller->ProviderRequestReload(true);
}

// Field list ---------------------------------------------------------------------------------------

TcxCustomDataFieldList::~TcxCustomDataFieldList() {
  // With FDestroying set, Remove skips the controller notice and the heir handoff. Each field's
  // destructor removes it from FItems, so the loop shrinks the vector and ends.
  FDestroying = true;
  while (!FItems.empty()) delete FItems.back();
}

TcxCustomDataField* TcxCustomDataFieldList::FindByItem(TObject* AItem) const {
  for (TcxCustomDataField* Field : FItems)
    if (Field->Item() == AItem) return Field;
  return nullptr;
}

void TcxCustomDataFieldList::Add(TcxCustomDataField* AField) {
  // Null and already-listed fields are ignored.
  if (!AField || IndexOf(AField) >= 0) return;
  AField->FFieldList = this;
  // Internal fields are appended at the end; external ones are inserted at index ExternalCount().
  if (AField->Internal())
    FItems.push_back(AField);
  else
    FItems.insert(FItems.begin() + ExternalCount(), AField);
  RecountInternal();
}

void TcxCustomDataFieldList::Remove(TcxCustomDataField* AField) {
  const Integer Index = IndexOf(AField);
  if (Index < 0) return;
  if (!FDestroying) {
    // Records that a field has been removed before the controller is notified.
    FFieldDestroyed = true;
    if (FController) FController->FieldRemoved(AField);
    // The first field that shared the storage takes it over; the others
    // refer to that one from now on.
    TcxCustomDataField* Heir = nullptr;
    // For example, if B and C both refer to A and A is removed, B takes A's definition through
    // Reassign and C is re-pointed at B.
    for (TcxCustomDataField* Field : FItems) {
      if (Field == AField || Field->FReferenceField != AField) continue;
      if (!Heir) {
        Heir = Field;
        Heir->Reassign(AField);
      } else {
        Field->FReferenceField = Heir;
      }
    }
  }
  // The position is looked up again instead of reusing Index, because controller code and Reassign
  // ran in between.
  FItems.erase(FItems.begin() + IndexOf(AField));
  AField->FFieldList = nullptr;
  RecountInternal();
}

void TcxCustomDataFieldList::BroadcastComponentRemoved(TComponent* AComponent) {
  // The loop iterates over a copy, so a notification that adds or removes fields does not
  // invalidate it.
  const std::vector<TcxCustomDataField*> Fields = FItems;
  for (TcxCustomDataField* Field : Fields) Field->RemoveNotification(AComponent);
}

TcxCustomDataField* TcxCustomDataFieldList::Items(Integer AIndex) const {
  CheckListIndex(FItems, AIndex);
  return FItems[size_t(AIndex)];
}

Integer TcxCustomDataFieldList::IndexOf(const TcxCustomDataField* AField) const { return IndexIn(FItems, AField); }

void TcxCustomDataFieldList::Move(Integer ACurIndex, Integer ANewIndex) { MoveItem(FItems, ACurIndex, ANewIndex); }

// Full recount over all fields, called after every add, remove or Internal change.
void TcxCustomDataFieldList::RecountInternal() {
  FInternalCount = 0;
  for (TcxCustomDataField* Field : FItems)
    if (Field->Internal()) ++FInternalCount;
}

// ---- Details and relations ----------------------------------------------------------------

TcxDetailInfoObject::~TcxDetailInfoObject() { delete FLinkObject; }

// The info owns its link object: the previous one is deleted, and setting the same pointer again
// returns early so the current object is not deleted.
void TcxDetailInfoObject::SetLinkObject(TObject* AValue) {
  if (FLinkObject == AValue) return;
  delete FLinkObject;
  FLinkObject = AValue;
}

TcxDetailObject::~TcxDetailObject() { ClearInfos(); }

void TcxDetailObject::ClearInfos() {
  // Null slots left by FreeInfo are harmless here because deleting null does nothing.
  for (TcxDetailInfoObject* Info : FInfos) delete Info;
  FInfos.clear();
}

// Reports whether any info had changes and resets the flag on every changed info; it does not stop
// at the first one. Null slots are skipped.
bool TcxDetailObject::TakeChanges() {
  bool Result = false;
  for (TcxDetailInfoObject* Info : FInfos)
    if (Info && Info->HasChanges()) {
      Result = true;
      Info->SetChanged(false);
    }
  return Result;
}

void TcxDetailObject::FreeInfo(Integer AIndex) {
  if (AIndex < 0 || AIndex >= InfoCount()) return;
  // The slot stays as null instead of being erased, so infos of later relations keep their
  // indexes.
  delete FInfos[size_t(AIndex)];
  FInfos[size_t(AIndex)] = nullptr;
}

void TcxDetailObject::SetInfoCount(Integer ACount) {
  // The vector only grows here; a smaller ACount never removes infos.
  if (ACount > InfoCount()) FInfos.resize(size_t(ACount), nullptr);
  if (FInfos.empty())
    FActiveRelationIndex = -1;
  else
    FActiveRelationIndex = std::clamp(FActiveRelationIndex, 0, std::max(0, ACount - 1));
}

TcxDetailInfoObject* TcxDetailObject::InfoAt(Integer AIndex) const {
  // Returns null for an out-of-range index as well as for a freed slot.
  return AIndex >= 0 && AIndex < InfoCount() ? FInfos[size_t(AIndex)] : nullptr;
}

TObject* TcxDetailObject::LinkObjectAt(Integer AIndex) const {
  TcxDetailInfoObject* Info = InfoAt(AIndex);
  return Info ? Info->LinkObject() : nullptr;
}

// Also true when every slot is null or the vector is empty.
bool TcxDetailObject::HasNoLinks() const {
  for (TcxDetailInfoObject* Info : FInfos)
    if (Info && Info->LinkObject()) return false;
  return true;
}

void TcxDetailObject::SetLinkObject(Integer AIndex, TObject* AValue) {
  if (AIndex < 0) return;
  // Grows the vector to fit the index, and the info is created only on first use. For example,
  // index 4 on 2 infos gives 5 slots, with 2 and 3 left null.
  if (AIndex >= InfoCount()) FInfos.resize(size_t(AIndex) + 1, nullptr);
  if (!FInfos[size_t(AIndex)]) FInfos[size_t(AIndex)] = new TcxDetailInfoObject;
  FInfos[size_t(AIndex)]->SetLinkObject(AValue);
}

// Relations ----------------------------------------------------------------------------------------

TcxCustomDataRelation::TcxCustomDataRelation(TcxCustomDataRelationList* ARelationList, TObject* AItem)
    : FItem(AItem), FRelationList(ARelationList) {}

TcxCustomDataRelation::~TcxCustomDataRelation() {
  // The detail is unlinked only when this relation has a detail controller and its list is
  // attached to a controller; after that, the relation leaves the list.
  if (FRelationList && FDetailDataController && FRelationList->DataController())
    FRelationList->DataController()->UnlinkDetail(this);
  if (FRelationList) FRelationList->Remove(this);
}

void TcxCustomDataRelation::RemoveDataField(TcxCustomDataField*) {}

Integer TcxCustomDataRelation::Index() const { return FRelationList ? FRelationList->IndexOf(this) : -1; }

void TcxCustomDataRelation::Changed() {
  // A relation that is in no list notifies nothing.
  if (FRelationList) FRelationList->Changed(this);
}

TcxCustomDataRelationList::~TcxCustomDataRelationList() {
  FDestroying = true;
  while (!FItems.empty()) delete FItems.back();
}

void TcxCustomDataRelationList::BeginUpdate() { ++FLockCount; }

void TcxCustomDataRelationList::EndUpdate() {
  if (FLockCount > 0) --FLockCount;
  // The Changed(nullptr) fires when the count reaches zero, and also on an EndUpdate without a
  // matching BeginUpdate.
  if (FLockCount == 0) Changed(nullptr);
}

void TcxCustomDataRelationList::Clear() {
  // Deleting inside a lock sends a single Changed(nullptr) at the end instead of one per relation.
  BeginUpdate();
  while (!FItems.empty()) delete FItems.back();
  EndUpdate();
}

TcxCustomDataRelation* TcxCustomDataRelationList::FindByItem(TObject* AItem) const {
  for (TcxCustomDataRelation* Relation : FItems)
    if (Relation->Item() == AItem) return Relation;
  return nullptr;
}

void TcxCustomDataRelationList::Add(TcxCustomDataRelation* ARelation) {
  if (!ARelation || IndexOf(ARelation) >= 0) return;
  // A relation that belongs to another list is taken out of it first, so it lives in one list at a
  // time.
  if (ARelation->FRelationList && ARelation->FRelationList != this) ARelation->FRelationList->Remove(ARelation);
  FItems.push_back(ARelation);
  ARelation->FRelationList = this;
  Changed(ARelation);
}

void TcxCustomDataRelationList::Remove(TcxCustomDataRelation* ARelation) {
  const Integer Index = IndexOf(ARelation);
  if (Index < 0) return;
  // The controller clears this relation's details while the relation is still at its old index;
  // this is skipped during teardown.
  if (FController && !FDestroying) FController->ClearRelationDetails(ARelation);
  FItems.erase(FItems.begin() + Index);
  // The change is told while the relation still names this list, so that
  // the controller resets the details of its own records (the links of the
  // relations after it moved down a slot).
  struct TLeave {
    TcxCustomDataRelation* Relation;
    // The destructor clears the back pointer even when Changed throws.
    ~TLeave() { Relation->FRelationList = nullptr; }
  } Leave{ARelation};
  Changed(ARelation);
}

TcxCustomDataRelation* TcxCustomDataRelationList::Items(Integer AIndex) const {
  CheckListIndex(FItems, AIndex);
  return FItems[size_t(AIndex)];
}

Integer TcxCustomDataRelationList::IndexOf(const TcxCustomDataRelation* ARelation) const {
  return IndexIn(FItems, ARelation);
}

void TcxCustomDataRelationList::Changed(TcxCustomDataRelation* ARelation) {
  // Nothing is sent while locked, during teardown, or when no controller is attached.
  if (FLockCount > 0 || FDestroying || !FController) return;
  FController->BeginUpdate();
  try {
    if (FItems.empty()) {
      // With the last relation gone, the internal detail field is deleted; FDetailField is nulled
      // first, so the field's destruction never sees a dangling member.
      TcxCustomDataField* Field = FDetailField;
      FDetailField = nullptr;
      delete Field;
    } else if (FDetailField) {
      FController->DetailsChanged();
    } else {
      // The first relation creates an internal field of the object value type; its cells hold each
      // record's TcxDetailObject pointer.
      FDetailField = FController->CreateInternalField();
      if (FDetailField) FDetailField->SetValueTypeClass(TcxObjectValueType::StaticClass());
    }
    FController->RelationChanged(ARelation);
  } catch (...) {
    FController->EndUpdate();
    throw;
  }
  FController->EndUpdate();
}

// Returns the record's stored detail object, or null when there is no detail field, no definition,
// no controller or a null cell. Unlike GetDetailObject, it does not check the record index.
TcxDetailObject* TcxCustomDataRelationList::DetailObjectOf(Integer ARecordIndex) {
  if (!FDetailField || !FDetailField->ValueDef() || !FController) return nullptr;
  const Variant Value = FController->GetDataStorage()->ReadValue(ARecordIndex, FDetailField->ValueDef());
  if (VarIsNull(Value)) return nullptr;
  return reinterpret_cast<TcxDetailObject*>(std::intptr_t(Value.AsInt64()));
}

// Needs an existing detail field with a definition. Storing nullptr writes 0, which DetailObjectOf
// casts back to null.
void TcxCustomDataRelationList::StoreDetailObject(Integer ARecordIndex, TcxDetailObject* AObject) {
  FController->GetDataStorage()->WriteValue(ARecordIndex, FDetailField->ValueDef(),
                                            Variant(Int64(reinterpret_cast<std::intptr_t>(AObject))));
}

namespace {

// True when any relation of the given controller has a detail data controller.
bool HasLinkedDetailController(IcxCustomDataController* AController) {
  TcxCustomDataRelationList* Relations = AController ? AController->GetRelationsIfAny() : nullptr;
  if (!Relations) return false;
  for (Integer I = 0; I < Relations->Count(); ++I)
    if (Relations->Items(I)->DetailDataController()) return true;
  return false;
}

}  // namespace

TcxDetailObject* TcxCustomDataRelationList::GetDetailObject(Integer ARecordIndex) {
  if (!FController) return nullptr;
  // The record index is checked before the detail field is looked at.
  FController->CheckRecordIndex(ARecordIndex);
  if (!FDetailField || !FDetailField->ValueDef()) return nullptr;
  TcxDetailObject* Object = DetailObjectOf(ARecordIndex);
  // While the reference controller has linked detail controllers, the record's detail object is
  // created on demand and its infos grow to one slot per relation.
  if (HasLinkedDetailController(FController->GetDetailReferenceController())) {
    if (!Object) {
      Object = new TcxDetailObject;
      Object->SetActiveRelationIndex(FController->GetDefaultActiveRelationIndex());
      StoreDetailObject(ARecordIndex, Object);
    }
    Object->SetInfoCount(Count());
    return Object;
  }
  // Otherwise a leftover object is dismantled: each linked detail controller drops its master
  // link, and the cell is cleared before the object is deleted.
  if (Object) {
    for (Integer I = 0; I < Object->InfoCount(); ++I)
      if (TObject* Link = Object->LinkObjectAt(I))
        if (IcxCustomDataController* Detail = FController->GetDetailDataController(Link)) Detail->ResetMasterLink();
    StoreDetailObject(ARecordIndex, nullptr);
    delete Object;
  }
  return nullptr;
}

bool TcxCustomDataRelationList::IsDetailLinked(Integer ARecordIndex, Integer ARelationIndex) {
  TcxDetailObject* Object = DetailObjectOf(ARecordIndex);
  if (!Object) return false;
  // A relation index of -1 asks whether any relation of the record is linked.
  return ARelationIndex == -1 ? !Object->HasNoLinks() : Object->LinkObjectAt(ARelationIndex) != nullptr;
}

// Returns whether the record had a detail object. Index -1 frees every info, and any other index
// frees one slot and keeps its place.
bool TcxCustomDataRelationList::ClearDetails(Integer ARecordIndex, Integer ARelationIndex) {
  TcxDetailObject* Object = DetailObjectOf(ARecordIndex);
  if (!Object) return false;
  if (ARelationIndex == -1)
    Object->ClearInfos();
  else
    Object->FreeInfo(ARelationIndex);
  return true;
}

void TcxCustomDataRelationList::RemoveDataField(TcxCustomDataField* AField) {
  // Forgets the detail field without deleting it, then notifies each relation through a copy of
  // the list.
  if (AField == FDetailField) FDetailField = nullptr;
  const std::vector<TcxCustomDataRelation*> Relations = FItems;
  for (TcxCustomDataRelation* Relation : Relations) Relation->RemoveDataField(AField);
}

// ---- Sorting and grouping lists -------------------------------------------------------------

TcxSortingFieldList::~TcxSortingFieldList() {
  // The list owns its sort infos.
  for (TcxDataSortInfo* Info : FItems) delete Info;
}

void TcxSortingFieldList::Changed() {
  if (OnChanged) OnChanged();
}

// soNone removes the field, a listed field gets the new order, and an absent field is appended;
// each path that changes something fires Changed.
void TcxSortingFieldList::ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder) {
  const Integer Index = Find(AField);
  if (Index >= 0) {
    if (ASortOrder == soNone)
      Delete(Index);
    else
      SetOrder(Index, ASortOrder);
  } else if (ASortOrder != soNone) {
    Add(AField, ASortOrder);
  }
}

// Appends the fields of AList that are missing here, in AList's order and with their orders;
// fields already present keep their own order.
void TcxSortingFieldList::AddMissing(const TcxSortingFieldList* AList) {
  for (Integer I = 0; I < AList->Count(); ++I)
    if (Find(AList->Items(I).Field) < 0) Add(AList->Items(I).Field, AList->Items(I).SortOrder);
}

// Fires Changed without altering anything, and only when the field is sorted.
void TcxSortingFieldList::CheckField(TcxCustomDataField* AField) {
  if (Find(AField) >= 0) Changed();
}

// Changed fires once for each removed item.
void TcxSortingFieldList::Clear() {
  while (Count() > 0) Delete(0);
}

Integer TcxSortingFieldList::Find(const TcxCustomDataField* AField) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I]->Field == AField) return Integer(I);
  return -1;
}

// An unsorted field reports soNone.
TcxDataSortOrder TcxSortingFieldList::OrderOf(const TcxCustomDataField* AField) const {
  const Integer Index = Find(AField);
  return Index < 0 ? soNone : FItems[size_t(Index)]->SortOrder;
}

void TcxSortingFieldList::Add(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder) {
  InsertAt(Count(), AField, ASortOrder);
}

void TcxSortingFieldList::InsertAt(Integer AIndex, TcxCustomDataField* AField, TcxDataSortOrder ASortOrder) {
  // AIndex == Count() is allowed and appends.
  if (AIndex < 0 || AIndex > Count()) TList::Error(AIndex);
  FItems.insert(FItems.begin() + AIndex, new TcxDataSortInfo{AField, ASortOrder});
  Changed();
}

void TcxSortingFieldList::Delete(Integer AIndex) {
  CheckListIndex(FItems, AIndex);
  delete FItems[size_t(AIndex)];
  FItems.erase(FItems.begin() + AIndex);
  Changed();
}

void TcxSortingFieldList::Move(Integer ACurIndex, Integer ANewIndex) {
  // Moving to the same index fires no Changed.
  if (ACurIndex == ANewIndex) return;
  MoveItem(FItems, ACurIndex, ANewIndex);
  Changed();
}

void TcxSortingFieldList::Remove(TcxCustomDataField* AField) {
  const Integer Index = Find(AField);
  if (Index >= 0) Delete(Index);
}

void TcxSortingFieldList::SetOrder(Integer AIndex, TcxDataSortOrder ASortOrder) {
  CheckListIndex(FItems, AIndex);
  // An unchanged order fires no Changed.
  if (FItems[size_t(AIndex)]->SortOrder == ASortOrder) return;
  FItems[size_t(AIndex)]->SortOrder = ASortOrder;
  Changed();
}

// A negative index removes the field. An absent field is inserted ascending at min(AIndex,
// Count()), and a present one moves to at most the last index. For example, with 3 items, index 10
// inserts an absent field at 3 or moves a present one to 2.
void TcxSortingFieldList::MoveField(TcxCustomDataField* AField, Integer AIndex) {
  const Integer Index = Find(AField);
  if (AIndex < 0) {
    if (Index >= 0) Delete(Index);
  } else if (Index < 0) {
    InsertAt(std::min(AIndex, Count()), AField, soAscending);
  } else {
    Move(Index, std::min(AIndex, Count() - 1));
  }
}

const TcxDataSortInfo& TcxSortingFieldList::Items(Integer AIndex) const {
  CheckListIndex(FItems, AIndex);
  return *FItems[size_t(AIndex)];
}

void TcxGroupingFieldList::ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder) {
  // soNone becomes ascending, so this call never removes a field from a grouping list; it only
  // adds it or changes its order.
  TcxSortingFieldList::ChangeSorting(AField, ASortOrder == soNone ? soAscending : ASortOrder);
}

// Copies each grouped field's order from the sorting list, and grouped fields that are not sorted
// become ascending.
void TcxGroupingFieldList::SyncOrders(const TcxSortingFieldList* ASortingList) {
  for (Integer I = 0; I < Count(); ++I) {
    const TcxDataSortOrder Order = ASortingList->OrderOf(Items(I).Field);
    SetOrder(I, Order == soNone ? soAscending : Order);
  }
}

// ---- Group tree ---------------------------------------------------------------------------

TcxDataGroups::~TcxDataGroups() { Clear(); }

// Adds the field for the next deeper grouping level.
void TcxDataGroups::AddField(TcxCustomDataField* AField) { FFields.push_back(AField); }

TcxDataGroupInfo* TcxDataGroups::AddGroup() {
  // The group lives in FGroupStore, and FGroups holds its address in display order.
  FGroups.push_back(&FGroupStore.emplace_back());
  return FGroups.back();
}

void TcxDataGroups::Clear() {
  FGroups.clear();
  FGroupStore.clear();
  FFields.clear();
  FSummaryTable.clear();
}

// With SummaryCount > 0, the values are a slice of the shared table. For example, offset 4 and
// count 2 give an array of table[4] and table[5]. Otherwise the group's own SummaryValues variant
// is returned.
Variant TcxDataGroups::SummaryValuesOf(const TcxDataGroupInfo* AGroup) const {
  if (AGroup->SummaryCount <= 0) return AGroup->SummaryValues;
  const auto First = FSummaryTable.begin() + AGroup->SummaryOffset;
  return VarArrayOf(std::vector<Variant>(First, First + AGroup->SummaryCount));
}

Variant TcxDataGroups::SummaryValueOf(const TcxDataGroupInfo* AGroup, Integer AIndex) const {
  if (AGroup->SummaryCount > 0)
    return AIndex >= 0 && AIndex < AGroup->SummaryCount ? FSummaryTable[size_t(AGroup->SummaryOffset + AIndex)]
                                                        : Null();
  const Variant& Values = AGroup->SummaryValues;
  if (!VarIsArray(Values) || AIndex < VarArrayLowBound(Values) || AIndex > VarArrayHighBound(Values)) return Null();
  return Values.GetElement(AIndex);
}

TcxDataGroupInfo* TcxDataGroups::Items(Integer AIndex) const {
  CheckListIndex(FGroups, AIndex);
  return FGroups[size_t(AIndex)];
}

TcxCustomDataField* TcxDataGroups::Fields(Integer ALevel) const {
  CheckListIndex(FFields, ALevel);
  return FFields[size_t(ALevel)];
}

void TcxDataGroups::SetAllExpanded(bool AValue) {
  for (TcxDataGroupInfo* Group : FGroups) Group->Expanded = AValue;
  // Every group's row depends on its ancestors' expansion, so all groups are renumbered.
  Renumber();
}

Integer TcxDataGroups::ChildCount(Integer AGroup) const {
  // Group -1 stands for the root, whose children are the level-0 groups.
  if (AGroup == -1) return Level0Count();
  if (!IsValid(AGroup)) return 0;
  const TcxDataGroupInfo* Group = FGroups[size_t(AGroup)];
  // For a deepest group, FirstIndex..LastIndex are record positions; for example, 5..7 gives 3
  // children.
  if (IsDeepest(AGroup)) return Group->LastIndex - Group->FirstIndex + 1;
  Integer Result = 0;
  // For other groups the range spans descendant groups, and only those exactly one level deeper
  // count. For example, a level-0 group whose range holds levels 1,2,2,1 has 2 children.
  for (Integer I = Group->FirstIndex; I <= Group->LastIndex && I < Count(); ++I)
    if (FGroups[size_t(I)]->Level == Group->Level + 1) ++Result;
  return Result;
}

Integer TcxDataGroups::ChildGroup(Integer AGroup, Integer AIndex) const {
  if (AGroup == -1) return Level0Group(AIndex);
  if (!IsValid(AGroup) || IsDeepest(AGroup) || AIndex < 0) return -1;
  const TcxDataGroupInfo* Group = FGroups[size_t(AGroup)];
  // A child index larger than the range size cannot match, so it fails early.
  if (AIndex > Group->LastIndex - Group->FirstIndex) return -1;
  for (Integer I = Group->FirstIndex; I <= Group->LastIndex && I < Count(); ++I)
    if (FGroups[size_t(I)]->Level == Group->Level + 1 && AIndex-- == 0) return I;
  return -1;
}

Integer TcxDataGroups::ChildRecordPosition(Integer AGroup, Integer AIndex) const {
  if (!IsValid(AGroup) || !IsDeepest(AGroup)) return -1;
  const TcxDataGroupInfo* Group = FGroups[size_t(AGroup)];
  // Only deepest groups have record children. For example, FirstIndex 5 and AIndex 2 give position
  // 7; AIndex 3 with LastIndex 7 gives -1.
  return AIndex >= 0 && AIndex <= Group->LastIndex - Group->FirstIndex ? Group->FirstIndex + AIndex : -1;
}

Integer TcxDataGroups::Level0Count() const {
  Integer Result = 0;
  for (const TcxDataGroupInfo* Group : FGroups)
    if (Group->Level == 0) ++Result;
  return Result;
}

Integer TcxDataGroups::Level0Group(Integer AIndex) const {
  if (AIndex < 0) return -1;
  for (Integer I = 0; I < Count(); ++I)
    if (FGroups[size_t(I)]->Level == 0 && AIndex-- == 0) return I;
  return -1;
}

Integer TcxDataGroups::LevelOf(Integer AGroup) const { return IsValid(AGroup) ? FGroups[size_t(AGroup)]->Level : -1; }

// AGroup must be a valid index. Because descendants follow their group in the list, the nearest
// earlier group with a smaller level is the parent.
Integer TcxDataGroups::ParentOf(Integer AGroup) const {
  const Integer Level = FGroups[size_t(AGroup)]->Level;
  if (Level == 0) return -1;
  for (Integer I = AGroup - 1; I >= 0; --I)
    if (FGroups[size_t(I)]->Level < Level) return I;
  return -1;
}

Integer TcxDataGroups::FindRowOwner(Integer ARowIndex) const {
  // Binary search on RowIndex, which RenumberRange leaves non-decreasing along the list, because
  // hidden groups copy their collapsed ancestor's row.
  Integer Low = 0, High = Count() - 1, Found = -1;
  while (Low <= High) {
    const Integer Middle = (Low + High) / 2;
    const Integer Row = FGroups[size_t(Middle)]->RowIndex;
    if (Row == ARowIndex) {
      Found = Middle;
      break;
    }
    if (Row < ARowIndex)
      Low = Middle + 1;
    else
      High = Middle - 1;
  }
  if (Found < 0) {
    // A data row: the group row before it owns it.
    if (Low == 0) return -1;
    // Low - 1 is the last group whose row lies before ARowIndex. The row is resolved through that
    // group's own row, so a group hidden under a collapsed ancestor leads to that ancestor.
    return FindRowOwner(FGroups[size_t(Low - 1)]->RowIndex);
  }
  // Records sharing the row: the shallowest collapsed one owns it.
  Integer Result = Found;
  // Groups sharing a row are a collapsed group and its hidden descendants, and the search can land
  // on any of them. For example, groups 3 (level 0, collapsed), 4 and 5 all on row 2, with a hit
  // on 4, scan back to 3.
  for (Integer I = Found; I >= 0 && FGroups[size_t(I)]->RowIndex == ARowIndex; --I)
    if (!FGroups[size_t(I)]->Expanded && FGroups[size_t(I)]->Level < FGroups[size_t(Result)]->Level) Result = I;
  return Result;
}

Integer TcxDataGroups::GroupOfRow(Integer ARowIndex, Integer ALevel) const {
  Integer Group = FindRowOwner(ARowIndex);
  if (Group < 0 || ALevel < 0) return Group;
  while (Group < Count() - 1 && FGroups[size_t(Group)]->Level < ALevel) ++Group;
  while (Group > 0 && FGroups[size_t(Group)]->Level > ALevel) --Group;
  return Group;
}

bool TcxDataGroups::IsRowOwner(Integer AGroup) const {
  // False for a hidden group and for any group that shares a row it does not own.
  return IsValid(AGroup) && FindRowOwner(FGroups[size_t(AGroup)]->RowIndex) == AGroup;
}

bool TcxDataGroups::MakeVisible(Integer AGroup, bool AExpandSelf) {
  if (!IsValid(AGroup)) return false;
  // The first group that changes is visible (every ancestor of it stays
  // expanded) and keeps its row; rows before it do not move.
  Integer FirstChanged = -1;
  if (AExpandSelf && !FGroups[size_t(AGroup)]->Expanded) {
    FGroups[size_t(AGroup)]->Expanded = true;
    FirstChanged = AGroup;
  }
  // Ancestors are walked from nearest to farthest, so FirstChanged ends at the outermost group
  // that was expanded.
  for (Integer Parent = ParentOf(AGroup); Parent >= 0; Parent = ParentOf(Parent))
    if (!FGroups[size_t(Parent)]->Expanded) {
      FGroups[size_t(Parent)]->Expanded = true;
      FirstChanged = Parent;
    }
  // When nothing changed, the rows are left as they are and false is returned.
  if (FirstChanged < 0) return false;
  RenumberExpanded(FirstChanged);
  return true;
}

Integer TcxDataGroups::RowCount() const {
  if (FGroups.empty()) return 0;
  // The last group in the list may be hidden, so the owner of its row is what ends the grid.
  const Integer Owner = FindRowOwner(FGroups.back()->RowIndex);
  const TcxDataGroupInfo* Group = FGroups[size_t(Owner < 0 ? Count() - 1 : Owner)];
  // An expanded deepest group ends with its records. For example, RowIndex 6 and records 10..12
  // give 6 + 2 + 2 = 10 rows.
  if (Group->Expanded && Group->Level == FieldCount() - 1)
    return Group->RowIndex + (Group->LastIndex - Group->FirstIndex) + 2;
  return Group->RowIndex + 1;
}

void TcxDataGroups::RowInfo(Integer ARowIndex, bool& AExpanded, Integer& ALevel, Integer& ARecordPosition) const {
  AExpanded = false;
  ALevel = -1;
  ARecordPosition = -1;
  const Integer Owner = FindRowOwner(ARowIndex);
  if (Owner < 0) return;
  const TcxDataGroupInfo* Group = FGroups[size_t(Owner)];
  if (Group->RowIndex == ARowIndex) {
    AExpanded = Group->Expanded;
    ALevel = Group->Level;
    Integer First = Owner;
    // Follows FirstIndex down to the first deepest group, whose FirstIndex is a record position;
    // the bounds stop the walk on an index that does not point forward inside the list.
    while (!IsDeepest(First) && FGroups[size_t(First)]->FirstIndex > First &&
           FGroups[size_t(First)]->FirstIndex < Count())
      First = FGroups[size_t(First)]->FirstIndex;
    ARecordPosition = FGroups[size_t(First)]->FirstIndex;
    return;
  }
  // A data row sits one level below the deepest grouping level, and its position is counted from
  // the row under the group. For example, group row 6 with FirstIndex 10 puts row 8 at 11.
  ALevel = FieldCount();
  ARecordPosition = Group->FirstIndex + (ARowIndex - Group->RowIndex - 1);
}

void TcxDataGroups::Renumber() { RenumberRange(0, Count(), 0); }

void TcxDataGroups::RenumberExpanded(Integer AGroup) {
  // Only the group's own rows are counted again: every later group, shown or
  // hidden, moves by the number of rows the group gained.
  const TcxDataGroupInfo* Group = FGroups[size_t(AGroup)];
  // End is the first group after this group's block of descendants.
  const Integer End = IsDeepest(AGroup) ? AGroup + 1 : std::min(Group->LastIndex + 1, Count());
  const Integer Next = RenumberRange(AGroup, End, Group->RowIndex);
  if (End >= Count()) return;
  // For example, a collapsed deepest group on row 4 with 3 records and the next group on row 5 is
  // expanded: the range returns 8, so Delta is 3 and every later group moves down by 3.
  const Integer Delta = Next - FGroups[size_t(End)]->RowIndex;
  if (Delta == 0) return;
  for (auto It = FGroups.begin() + End; It != FGroups.end(); ++It) (*It)->RowIndex += Delta;
}

// Gives each visible group the next row and reserves one row per record under an expanded deepest
// group. Returns the next free row; for example, G0 (level 0, expanded), G1 (level 1, expanded, 3
// records) and G2 (level 1) get rows 0, 1 and 5, and 6 is returned.
Integer TcxDataGroups::RenumberRange(Integer AFirst, Integer AEnd, Integer AFirstRow) {
  Integer Counter = AFirstRow;
  Integer HiddenBelow = -1;  // the level of the collapsed group whose descendants are hidden
  Integer HiddenRow = 0;
  const Integer Deepest = FieldCount() - 1;
  for (auto It = FGroups.begin() + AFirst, End = FGroups.begin() + AEnd; It != End; ++It) {
    TcxDataGroupInfo* Group = *It;
    const Integer Level = Group->Level;
    if (HiddenBelow >= 0 && Level > HiddenBelow) {
      Group->RowIndex = HiddenRow;
      continue;
    }
    // A group at or above the hidden level ends the hidden run.
    HiddenBelow = -1;
    Group->RowIndex = Counter++;
    if (!Group->Expanded) {
      HiddenBelow = Level;
      HiddenRow = Group->RowIndex;
    } else if (Level == Deepest) {
      Counter += Group->LastIndex - Group->FirstIndex + 1;
    }
  }
  return Counter;
}

void TcxDataGroups::SetSummarySort(Integer AItemIndex, TcxDataSortOrder ASortOrder) {
  // Only stores the choice; SortBySummary reads it.
  FSummaryItemIndex = AItemIndex;
  FSummarySortOrder = ASortOrder;
}

namespace {

// The quicksort of the group list: the middle element is the pivot and
// equal elements are swapped across it, so groups with equal summaries do
// not keep their order (three equal ones come out reversed).
template <class TItem, class TCompare>
void QuickSortByMiddle(std::vector<TItem>& AItems, Integer L, Integer R, const TCompare& ACompare) {
  Integer I;
  do {
    I = L;
    Integer J = R, P = (L + R) / 2;
    do {
      while (ACompare(AItems[size_t(I)], AItems[size_t(P)]) < 0) ++I;
      while (ACompare(AItems[size_t(J)], AItems[size_t(P)]) > 0) --J;
      if (I <= J) {
        if (I != J) std::swap(AItems[size_t(I)], AItems[size_t(J)]);
        // P follows the pivot element when a swap moves it, so later comparisons in this pass use
        // the same pivot.
        if (P == I)
          P = J;
        else if (P == J)
          P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    // The left part is sorted by recursion and the right part by the next turn of the outer loop.
    if (L < J) QuickSortByMiddle(AItems, L, J, ACompare);
    L = I;
  } while (I < R);
}

}  // namespace

void TcxDataGroups::SortBySummary() {
  // Only a single grouping level is sorted: then every group is a level-0 deepest group, so
  // reordering the list cannot separate a group from its descendants.
  if (FieldCount() != 1 || FGroups.empty()) return;
  struct TSorted {
    TcxDataGroupInfo* Group;
    Variant Summary;
  };
  std::vector<TSorted> Items;
  Items.reserve(FGroups.size());
  // Each summary is read once before sorting; every group keeps its own FirstIndex, and so its
  // records.
  for (TcxDataGroupInfo* Group : FGroups) Items.push_back({Group, SummaryValueOf(Group, FSummaryItemIndex)});
  const bool Descending = FSummarySortOrder == soDescending;
  QuickSortByMiddle(Items, 0, Integer(Items.size()) - 1, [Descending](const TSorted& A, const TSorted& B) {
    const Integer Result = CompareVariantValues(A.Summary, B.Summary);
    // Descending order is made by negating the comparison.
    return Descending ? -Result : Result;
  });
  for (size_t I = 0; I < Items.size(); ++I) FGroups[I] = Items[I].Group;
  // The rows follow the new order of the groups.
  Renumber();
}

// ---- Focus, expansion and selection ----------------------------------------------------------

void TcxDataFocusingInfo::Assign(const TcxDataFocusingInfo* ASource) {
  FLevel = ASource->FLevel;
  FPrevRecordIndex = ASource->FPrevRecordIndex;
  FRecordIndex = ASource->FRecordIndex;
  FRowIndex = ASource->FRowIndex;
  // Change flags are reset instead of copied, and FInfo is not copied.
  FChanged = false;
  FPrevNewItemRowFocused = false;
}

void TcxDataFocusingInfo::Clear() {
  FLevel = -1;
  // Goes through SetRecordIndex, so the record that was focused before is kept as the previous
  // one.
  SetRecordIndex(-1);
  FRowIndex = -1;
}

bool TcxDataFocusingInfo::SameAs(const TcxDataFocusingInfo* AOther) const {
  if (FRecordIndex != AOther->FRecordIndex || FLevel != AOther->FLevel) return false;
  // Records and levels must match; row indexes are compared only while FInfo reports a pending
  // sorting change.
  return !(FInfo && FInfo->IsSortingChangePending()) || FRowIndex == AOther->FRowIndex;
}

void TcxDataFocusingInfo::TakeControllerRecord() {
  FLevel = -1;
  if (FInfo) SetRecordIndex(FInfo->GetSyncFocusedRecordIndex());
}

// A row of -1 or a missing FInfo clears the focus; otherwise the level and record come from the
// row's information.
void TcxDataFocusingInfo::UpdateFromRow(Integer ARowIndex) {
  if (ARowIndex == -1 || !FInfo) {
    FLevel = -1;
    SetRecordIndex(-1);
    return;
  }
  bool Expanded;
  Integer Level, Record;
  FInfo->GetRowInfo(ARowIndex, Expanded, Level, Record);
  FLevel = Level;
  SetRecordIndex(Record);
}

void TcxDataFocusingInfo::SetRecordIndex(Integer AValue) {
  // The previous index is updated only on a real change, so repeated sets do not erase it.
  if (FRecordIndex == AValue) return;
  FPrevRecordIndex = FRecordIndex;
  FRecordIndex = AValue;
}

TcxDataExpandingInfos::~TcxDataExpandingInfos() { Clear(); }

void TcxDataExpandingInfos::AddField(TcxCustomDataField* AField) {
  // A field may be added only once; adding one discards the stored expansion items.
  if (IndexOfField(AField) >= 0) cxDataControllerError(cxSDataItemExistError);
  FFields.push_back(AField);
  for (TcxDataExpandingInfo* Item : FItems) delete Item;
  FItems.clear();
}

void TcxDataExpandingInfos::AddItem(Integer ALevel, const Variant& AValue, Integer AState) {
  FItems.push_back(new TcxDataExpandingInfo{ALevel, AValue, AState});
}

void TcxDataExpandingInfos::CheckField(TcxCustomDataField* AField) {
  // Any change to a listed field clears the fields, the items and FSaveStates together.
  if (IndexOfField(AField) >= 0) Clear();
}

void TcxDataExpandingInfos::Clear() {
  FFields.clear();
  for (TcxDataExpandingInfo* Item : FItems) delete Item;
  FItems.clear();
  FSaveStates = 0;
}

Integer TcxDataExpandingInfos::IndexOfField(const TcxCustomDataField* AField) const { return IndexIn(FFields, AField); }

TcxCustomDataField* TcxDataExpandingInfos::Fields(Integer AIndex) const {
  CheckListIndex(FFields, AIndex);
  return FFields[size_t(AIndex)];
}

const TcxDataExpandingInfo& TcxDataExpandingInfos::Items(Integer AIndex) const {
  CheckListIndex(FItems, AIndex);
  return *FItems[size_t(AIndex)];
}


TcxDataSelection::~TcxDataSelection() {
  for (TcxDataSelectionInfo* Item : FItems) delete Item;
}

void TcxDataSelection::Changed() {
  if (OnChanged) OnChanged();
}

void TcxDataSelection::ClearAnchor() { FAnchorRowIndex = -1; }

void TcxDataSelection::InsertEntry(Integer APosition, Integer ARowIndex, Integer ALevel, Integer ARecordIndex) {
  // An out-of-range position appends. Entries added here fire no Changed.
  if (APosition < 0 || APosition > Count()) APosition = Count();
  FItems.insert(FItems.begin() + APosition, new TcxDataSelectionInfo{ALevel, ARecordIndex, ARowIndex});
}

void TcxDataSelection::ClearEntries() {
  for (TcxDataSelectionInfo* Item : FItems) delete Item;
  FItems.clear();
}

void TcxDataSelection::DeleteEntry(Integer AIndex) {
  CheckListIndex(FItems, AIndex);
  // Deleting the entry on the anchor row also clears the anchor.
  if (FItems[size_t(AIndex)]->RowIndex == FAnchorRowIndex) ClearAnchor();
  delete FItems[size_t(AIndex)];
  FItems.erase(FItems.begin() + AIndex);
}

// Trims entries from the end or appends entries whose row and record both equal I, at level 0; no
// Changed fires.
void TcxDataSelection::SetInternalCount(Integer ACount) {
  if (ACount < 0) ACount = 0;
  while (Count() > ACount) DeleteEntry(Count() - 1);
  for (Integer I = Count(); I < ACount; ++I) InsertEntry(-1, I, 0, I);
}

void TcxDataSelection::Add(Integer APosition, Integer ARowIndex, Integer ALevel, Integer ARecordIndex) {
  InsertEntry(APosition, ARowIndex, ALevel, ARecordIndex);
  Changed();
}

// Requires FItems to be sorted by RowIndex, as SortByRow leaves it. When the row is not found,
// AIndex is the insertion point; for example, rows [1,4,7] and row 5 give false and 2.
bool TcxDataSelection::FindRow(Integer ARowIndex, Integer& AIndex) const {
  Integer Low = 0, High = Count() - 1;
  while (Low <= High) {
    const Integer Middle = (Low + High) / 2;
    const Integer Row = FItems[size_t(Middle)]->RowIndex;
    if (Row == ARowIndex) {
      AIndex = Middle;
      return true;
    }
    if (Row < ARowIndex)
      Low = Middle + 1;
    else
      High = Middle - 1;
  }
  AIndex = Low;
  return false;
}

void TcxDataSelection::DeleteAt(Integer AIndex) {
  DeleteEntry(AIndex);
  Changed();
}

// Unlike ClearAll, Clear keeps the anchor row.
void TcxDataSelection::Clear() {
  ClearEntries();
  FFields.clear();
  Changed();
}

void TcxDataSelection::ClearAll() {
  ClearEntries();
  FFields.clear();
  ClearAnchor();
  Changed();
}

// The sort is stable, so entries with equal rows keep their order; no Changed is fired.
void TcxDataSelection::SortByRow() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const TcxDataSelectionInfo* A, const TcxDataSelectionInfo* B) { return A->RowIndex < B->RowIndex; });
}

// Group entries carry Level -1 with a group index in Index; record entries have Level >= 0 with a
// record index.
Integer TcxDataSelection::FindGroupEntry(Integer AGroupIndex) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I]->Level == -1 && FItems[I]->Index == AGroupIndex) return Integer(I);
  return -1;
}

Integer TcxDataSelection::FindRecordEntry(Integer ARecordIndex) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I]->Level >= 0 && FItems[I]->Index == ARecordIndex) return Integer(I);
  return -1;
}

void TcxDataSelection::DropStaleEntries() {
  // A notice's listener may change the selection, so the index is clamped
  // anew, or free it (with its controller), so the loop ends there.
  TcxDestroyGuard guard(this);
  // Scans from the end. Group entries are kept, and without a controller every entry stays.
  for (Integer I = Count() - 1; I >= 0; I = std::min(I - 1, Count() - 1)) {
    const TcxDataSelectionInfo* Item = FItems[size_t(I)];
    if (Item->Level < 0 || !FController || FController->IsRecordInRowList(Item->Index)) continue;
    DeleteAt(I);
    if (!guard.Alive()) return;
  }
}

// Returns a writable entry even through a const list.
TcxDataSelectionInfo& TcxDataSelection::Items(Integer AIndex) const {
  CheckListIndex(FItems, AIndex);
  return *FItems[size_t(AIndex)];
}
