/*
 * Keeps repository items and their repository in step. An item joins or leaves a repository only
 * through SetRepository, which calls the repository's private AddItem and RemoveItem, so both
 * sides always change together. An item builds its property set on first use and routes the set's
 * change callback to its listeners. Its destructor tells the listeners it is going and then leaves
 * the repository. The repository's destructor frees items from the back, and each item's removal
 * of itself is what shortens the list. A default repository is made on demand and is freed only by
 * cxEditRepositoryFinalize.
 */
#include "editors/cxEditRepository.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace {

// A function-local static gives GetDefaultEditRepository and cxEditRepositoryFinalize one shared
// slot, reached through this reference.
TcxEditRepository*& DefaultRepositorySlot() {
  static TcxEditRepository* s = nullptr;
  return s;
}

}  // namespace

// ---- TcxEditRepositoryItem -----------------------------------------------------------------

TcxEditRepositoryItem::TcxEditRepositoryItem(TComponent* AOwner) : TComponent(AOwner) {}

// Listeners are told while the item is still listed in its repository. The list is then cleared,
// so a listener added during ItemRemoved is dropped. SetRepository(nullptr) erases the item from
// the repository's FItems, and the repository's destructor loop depends on that.
TcxEditRepositoryItem::~TcxEditRepositoryItem() {
  ForEachListenerBackwards([this](IcxEditRepositoryItemListener* L) { L->ItemRemoved(this); });
  FListeners.clear();
  SetRepository(nullptr);
  FProperties.reset();
}

template <class F>
void TcxEditRepositoryItem::ForEachListenerBackwards(F AFunction) {
  // A listener may leave (or free others, or this item) while it is told:
  // each one of the list as it was is told once, when it is still listening.
  TcxDestroyGuard Alive(this);
  // The copy holds weak references, so a listener freed during the loop reads as empty.
  // HasListener skips one that was removed meanwhile.
  const std::vector<TWeakRef<IcxEditRepositoryItemListener>> listeners = WeakCopy(FListeners);
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
    if (!*it || !HasListener(it->Get())) continue;
    AFunction(it->Get());
    // If a listener freed this item, the loop stops before it touches FListeners again.
    if (!Alive.Alive()) return;
  }
}

TcxCustomEditProperties* TcxEditRepositoryItem::Properties() const {
  if (!FProperties) {
    // const_cast is needed because Properties is const, yet it creates the owned set. The item is
    // passed as the new set's argument.
    FProperties.reset(GetPropertiesClass()->Create(const_cast<TcxEditRepositoryItem*>(this)));
    // Wiring the set's change event here makes every later change of the set reach the listeners.
    FProperties->OnPropertiesChanged =
        TNotifyEvent(const_cast<TcxEditRepositoryItem*>(this), &TcxEditRepositoryItem::NotifyPropertiesChanged);
  }
  return FProperties.get();
}

// Properties() runs first, so an assignment made before any read still has a set to copy into.
// FProperties is not replaced, so Value stays with the caller.
void TcxEditRepositoryItem::SetProperties(TcxCustomEditProperties* Value) { Properties()->Assign(Value); }

// The early return for the same repository avoids a needless leave and rejoin. A move from A to B
// removes the item from A before FRepository changes and appends it to B afterwards. Passing
// nullptr only leaves.
void TcxEditRepositoryItem::SetRepository(TcxEditRepository* Value) {
  if (FRepository == Value) return;
  if (FRepository) FRepository->RemoveItem(this);
  FRepository = Value;
  if (FRepository) FRepository->AddItem(this);
}

void TcxEditRepositoryItem::AddListener(IcxEditRepositoryItemListener* AListener) {
  // Appending keeps the order of addition, and notification walks that order backwards.
  if (AListener && !HasListener(AListener)) FListeners.push_back(AListener);
}

void TcxEditRepositoryItem::RemoveListener(IcxEditRepositoryItemListener* AListener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AListener);
  // Only the first match is erased. AddListener never stores a duplicate, so that match is the
  // only one.
  if (it != FListeners.end()) FListeners.erase(it);
}

bool TcxEditRepositoryItem::HasListener(const IcxEditRepositoryItemListener* AListener) const {
  return std::find(FListeners.begin(), FListeners.end(), AListener) != FListeners.end();
}

void TcxEditRepositoryItem::NotifyPropertiesChanged(TObject*) {
  ForEachListenerBackwards([this](IcxEditRepositoryItemListener* L) { L->PropertiesChanged(this); });
}

TcxCustomEditPropertiesClass TcxEditRepositoryItem::GetPropertiesClass() const {
  return TcxCustomEditProperties::StaticClass();
}

TComponent* TcxEditRepositoryItem::GetParentComponent() const { return FRepository; }

void TcxEditRepositoryItem::SetParentComponent(TComponent* Value) {
  // dynamic_cast yields null for any other component, so the current repository is kept.
  if (auto* repository = dynamic_cast<TcxEditRepository*>(Value)) SetRepository(repository);
}

// ---- TcxEditRepository ---------------------------------------------------------------------

TcxEditRepository::TcxEditRepository(TComponent* AOwner) : TComponent(AOwner) {}

// Each Free runs the item's destructor, which erases the item from FItems. That removal is the
// only thing that ends the loop. Items owned by another component are freed here too.
TcxEditRepository::~TcxEditRepository() {
  while (!FItems.empty()) FItems.back()->Free();
}

TcxEditRepositoryItem* TcxEditRepository::CreateItem(TcxEditRepositoryItemClass ItemClass) {
  return CreateItemEx(ItemClass, this);
}

TcxEditRepositoryItem* TcxEditRepository::CreateItemEx(TcxEditRepositoryItemClass ItemClass, TComponent* AOwner) {
  // The class is checked before anything is created, so a null or unrelated class raises without
  // making an object.
  if (!ItemClass || !ItemClass->InheritsFrom(TcxEditRepositoryItem::StaticClass()))
    throw EInvalidOperation(u"Not a repository item class");
  // The static_cast is sound after the InheritsFrom check. Owner and repository may differ:
  // CreateItem passes this, while CreateItemEx lets another component own an item that is listed
  // here.
  auto* item = static_cast<TcxEditRepositoryItem*>(ItemClass->Create(AOwner));
  item->SetRepository(this);
  return item;
}

TcxEditRepositoryItem* TcxEditRepository::Items(Integer Index) const {
  // With Count 5, both -1 and 5 raise, and the message carries the index.
  if (Index < 0 || Index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FItems[static_cast<size_t>(Index)];
}

Integer TcxEditRepository::IndexOf(const TcxEditRepositoryItem* AItem) const {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  // Returns -1 when the item is absent; AddItem relies on this to refuse duplicates.
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

void TcxEditRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Iterating a copy lets Proc add or remove items without invalidating the loop.
  for (TcxEditRepositoryItem* item : std::vector<TcxEditRepositoryItem*>(FItems))
    if (item->Owner() == Root) Proc(item);
}

void TcxEditRepository::AddItem(TcxEditRepositoryItem* AItem) {
  if (IndexOf(AItem) < 0) FItems.push_back(AItem);
}

void TcxEditRepository::RemoveItem(TcxEditRepositoryItem* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it != FItems.end()) FItems.erase(it);
}

TcxEditRepository* GetDefaultEditRepository() {
  TcxEditRepository*& slot = DefaultRepositorySlot();
  // The repository is created without an owner, so nothing frees it except
  // cxEditRepositoryFinalize.
  if (!slot) slot = new TcxEditRepository(nullptr);
  return slot;
}

// FreeAndNil clears the slot, so a later GetDefaultEditRepository builds a fresh repository.
void cxEditRepositoryFinalize() { FreeAndNil(DefaultRepositorySlot()); }
