/*
 * Chooses the editor repository item for a database field: a lookup field gets the first
 * registered lookup item, a numeric field flagged as currency gets the first currency item, and
 * any other field gets the item registered for its data type in the inherited keyed registry. A
 * null field or an empty list gives the default item. Lookup and currency items sit in two lists
 * of their own, so removal and membership checks consult the inherited registry and both lists.
 * One shared instance is created on first request and freed by the finalize function, after which
 * a later request creates a new one.
 */
#include "editors/cxEditDBRegisteredRepositoryItems.h"

#include <algorithm>

#include "editors/cxDBEdit.h"

namespace {

// A function-local static holds the shared instance; returning a reference lets both the getter
// and the finalize function write to the same slot.
TcxEditDBRegisteredRepositoryItems*& RegistrySlot() {
  static TcxEditDBRegisteredRepositoryItems* s = nullptr;
  return s;
}

}  // namespace

TcxEditDBRegisteredRepositoryItems::~TcxEditDBRegisteredRepositoryItems() {
  SetDestroyingRegistry();
  Clear();
  // Always removes the last index, so the index stays valid as each list shrinks to empty.
  for (TcxEditRegisteredEntries* list : {&FLookupItems, &FCurrencyItems})
    while (!list->empty()) RemoveEntry(*list, static_cast<Integer>(list->size()) - 1);
}

bool TcxEditDBRegisteredRepositoryItems::IsCurrencyField(TField* AField) {
  return AField && FieldCurrency(AField);
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetItemByField(TField* AField) const {
  if (!AField) return GetDefaultItem();
  // The lookup test comes first, so a lookup field of a currency type still gets the lookup item.
  if (AField->Lookup()) return GetLookupItem();
  if (dynamic_cast<TNumericField*>(AField) && IsCurrencyField(AField)) return GetCurrencyItem();
  return GetItemByFieldType(AField->DataType());
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetItemByFieldType(TFieldType AFieldType) const {
  return GetItem(cxEditFieldTypeKey(AFieldType));
}

void TcxEditDBRegisteredRepositoryItems::RegisterItemByFieldType(TFieldType AFieldType, Integer ASubKey,
                                                                 TcxEditRepositoryItem* AItem) {
  RegisterItem(cxEditFieldTypeKey(AFieldType), ASubKey, AItem);
}

void TcxEditDBRegisteredRepositoryItems::UnregisterItemByFieldType(TFieldType AFieldType, Integer ASubKey) {
  UnregisterItem(cxEditFieldTypeKey(AFieldType), ASubKey);
}

void TcxEditDBRegisteredRepositoryItems::RegisterCurrencyItem(Integer ASubKey, TcxEditRepositoryItem* AItem) {
  // The key is 0 because the list itself marks the kind; only the list's front entry is ever
  // returned, so where AddEntry places an entry decides which item wins.
  AddEntry(FCurrencyItems, 0, AItem, ASubKey);
}

void TcxEditDBRegisteredRepositoryItems::RegisterLookupItem(Integer ASubKey, TcxEditRepositoryItem* AItem) {
  AddEntry(FLookupItems, 0, AItem, ASubKey);
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::FirstOrDefault(const TcxEditRegisteredEntries& AList) const {
  // An empty list falls back to the default item rather than returning null.
  return AList.empty() ? GetDefaultItem() : AList.front().Item;
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetCurrencyItem() const {
  return FirstOrDefault(FCurrencyItems);
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetLookupItem() const {
  return FirstOrDefault(FLookupItems);
}

void TcxEditDBRegisteredRepositoryItems::UnregisterRepositoryItem(TcxEditRepositoryItem* AItem) {
  TcxEditRegisteredRepositoryItems::UnregisterRepositoryItem(AItem);
  // Both lists are purged after the base registry, so no list keeps the removed item.
  RemoveEntriesOf(FLookupItems, AItem);
  RemoveEntriesOf(FCurrencyItems, AItem);
}

bool TcxEditDBRegisteredRepositoryItems::HoldsItem(const TcxEditRepositoryItem* AItem) const {
  // Entries match by pointer identity only.
  auto holds = [AItem](const TcxEditRegisteredEntry& E) { return E.Item == AItem; };
  return TcxEditRegisteredRepositoryItems::HoldsItem(AItem) ||
         std::any_of(FCurrencyItems.begin(), FCurrencyItems.end(), holds) ||
         std::any_of(FLookupItems.begin(), FLookupItems.end(), holds);
}

TcxEditDBRegisteredRepositoryItems* GetEditDBRegisteredRepositoryItems() {
  TcxEditDBRegisteredRepositoryItems*& slot = RegistrySlot();
  if (!slot) slot = new TcxEditDBRegisteredRepositoryItems(nullptr);
  return slot;
}

// FreeAndNil deletes the instance and nulls the slot, so a later
// GetEditDBRegisteredRepositoryItems call creates a fresh one.
void cxEditDBRegisteredRepositoryItemsFinalize() { FreeAndNil(RegistrySlot()); }
