/*
 * Implements the message-text replacement used by LoadResourceText, the owned-instance factory of
 * the persistent metaclass, the design-time link slots of the component base, the owning object
 * list, the class registry, the column-width distributor, and thin wrappers over weak references
 * and free notifications. Every library text passes through ApplyTextReplacement, which consults a
 * file-local table that InstallTextReplacementTable replaces as a whole and
 * UninstallTextReplacementTable drops. The component base fills its three link slots after Loaded
 * and asks each linked component for a free notification. On an opRemove notification it clears
 * any slot that still holds the removed component. DistributeWidth pins items whose proportional
 * share is at or below their minimum, pass after pass, then hands out what is left in one last
 * proportional pass.
 */
#include "foundation/cxClasses.h"

#include <algorithm>
#include <memory>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

// ---- Message texts ----------------------------------------------------------------------

namespace {

// Parallel lists: Texts[i] is shown as Replacements[i]. Both always hold the same count, because
// the installer truncates to the shorter list.
struct TTextReplacementTable {
  std::vector<String> Texts;
  std::vector<String> Replacements;
};

// Absent unless installed; freed at program end by the unique_ptr.
std::unique_ptr<TTextReplacementTable> TextReplacementTable;

}  // namespace

String LoadResourceText(const TResourceString& AResString) {
  String Result;
  ApplyTextReplacement(LoadResString(AResString), Result);
  return Result;
}

void ApplyTextReplacement(const String& AText, String& AResult) {
  AResult = AText;
  if (!TextReplacementTable) return;
  const auto& Texts = TextReplacementTable->Texts;
  // A linear search finds the first exact match, so when Texts holds duplicates the earliest one's
  // replacement wins.
  const auto It = std::find(Texts.begin(), Texts.end(), AText);
  if (It != Texts.end()) AResult = TextReplacementTable->Replacements[It - Texts.begin()];
}

void InstallTextReplacementTable(const std::vector<String>& ATexts,
                                 const std::vector<String>& AReplacements) {
  auto Table = std::make_unique<TTextReplacementTable>();
  // Surplus entries of the longer list are dropped; for example, 3 texts and 2 replacements keep 2
  // pairs.
  const size_t Count = std::min(ATexts.size(), AReplacements.size());
  Table->Texts.assign(ATexts.begin(), ATexts.begin() + Count);
  Table->Replacements.assign(AReplacements.begin(), AReplacements.begin() + Count);
  // The table is built completely before it is swapped in, so an exception while copying leaves
  // the previous table installed.
  TextReplacementTable = std::move(Table);
}

void UninstallTextReplacementTable() { TextReplacementTable.reset(); }

// ---- TcxInterfacedPersistent ---------------------------------------------------------------

TcxInterfacedPersistent* TcxInterfacedPersistentMetaClass::Create(TPersistent* AOwner) const {
  // The metaclass builds no factory for an abstract class or for one that cannot be constructed
  // from an owner; CannotCreate is reached for those classes.
  if (!FCreateOwned) CannotCreate();
  return FCreateOwned(AOwner);
}

// ---- TcxComponent -------------------------------------------------------------------------

TcxComponent::~TcxComponent() { ClearObjectLinks(this); }

void TcxComponent::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // Destroying is entered only when the component is not already marked as destroying.
  if (!IsDestroying()) Destroying();
}

void TcxComponent::Loaded() {
  TComponent::Loaded();
  // Link slots are refreshed once the streamed properties are in place.
  RefreshLinkProperties();
}

void TcxComponent::CollectLinkedComponents(TList*) {}

void TcxComponent::RefreshLinkProperties() {
  if (!IsDesigning() || IsDestroying() || !Owner()) return;
  TList Linked;
  CollectLinkedComponents(&Linked);
  // Slots beyond the collected count are set to nullptr, and linked components after the third are
  // ignored.
  for (int I = 0; I < 3; ++I)
    SetFakeComponentLink(I, I < Linked.Count() ? static_cast<TComponent*>(Linked.Items(I)) : nullptr);
}

void TcxComponent::SetFakeComponentLink(int AIndex, TComponent* AValue) {
  TComponent*& Link = FFakeComponentLinks[AIndex];
  // An unchanged value returns early, so no repeated free-notification request is made.
  if (Link == AValue) return;
  Link = AValue;
  if (AValue) AValue->FreeNotification(this);
}

void TcxComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Every slot holding the removed component is cleared, including when one component fills
  // several slots.
  for (TComponent*& Link : FFakeComponentLinks)
    if (Link == AComponent) Link = nullptr;
}

// ---- TcxObjectList -------------------------------------------------------------------------

TcxObjectList::~TcxObjectList() { Clear(); }

void TcxObjectList::Clear() {
  // The list is emptied first, so that an item whose destruction looks at
  // the list finds no freed objects in it.
  std::vector<TObject*> Objects;
  for (void* Item : *this) Objects.push_back(static_cast<TObject*>(Item));
  TList::Clear();
  for (TObject* Object : Objects)
    if (Object) Object->Free();
}

// ---- TcxRegisteredClasses --------------------------------------------------------------------

void TcxRegisteredClasses::AddClass(TClass AClass, const String& ADescription) {
  // Duplicates and nullptr are ignored, so RegisterClass runs at most once per class in this
  // registry.
  if (!AClass || IndexOfClass(AClass) != -1) return;
  FItems.push_back({ADescription, AClass});
  if (FRegisterClasses) RegisterClass(AClass);
}

void TcxRegisteredClasses::RemoveClass(TClass AClass) {
  const Integer Index = IndexOfClass(AClass);
  if (Index != -1) FItems.erase(FItems.begin() + Index);
}

Integer TcxRegisteredClasses::IndexOfClass(TClass AClass) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].Class == AClass) return static_cast<Integer>(I);
  return -1;
}

TClass TcxRegisteredClasses::FindByClassName(const String& AClassName) const {
  for (const TItem& Item : FItems)
    if (Item.Class->ClassName() == AClassName) return Item.Class;
  return nullptr;
}

void TcxRegisteredClasses::CheckIndex(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count())
    throw EListError(u"List index out of bounds (" + IntToStr(AIndex) + u")");
}

TClass TcxRegisteredClasses::ClassAt(Integer AIndex) const {
  CheckIndex(AIndex);
  return FItems[AIndex].Class;
}

const String& TcxRegisteredClasses::Descriptions(Integer AIndex) const {
  CheckIndex(AIndex);
  return FItems[AIndex].Description;
}

// ---- TcxAutoWidthObject ------------------------------------------------------------------------

TcxAutoWidthObject::TcxAutoWidthObject(Integer ACapacity) { FItems.SetCapacity(std::max(ACapacity, 0)); }

TcxAutoWidthObject::~TcxAutoWidthObject() {
  // Frees the items from last to first.
  for (Integer I = Count() - 1; I >= 0; --I) ItemAt(I)->Free();
}

TcxAutoWidthItem* TcxAutoWidthObject::NewItem() {
  auto* Item = new TcxAutoWidthItem();
  FItems.Add(Item);
  return Item;
}

Integer TcxAutoWidthObject::TotalWidth() const {
  Integer Result = 0;
  for (Integer I = 0; I < Count(); ++I) Result += ItemAt(I)->Width;
  return Result;
}

void TcxAutoWidthObject::DistributeWidth() {
  Integer Pool = AvailableWidth;
  Integer Total = TotalWidth();
  for (Integer I = 0; I < Count(); ++I) {
    TcxAutoWidthItem* Item = ItemAt(I);
    // Every item starts undecided (-1). A fixed item takes its own Width out of both the pool and
    // the weight total.
    Item->AutoWidth = -1;
    if (!Item->Fixed) continue;
    Item->AutoWidth = Item->Width;
    Pool -= Item->AutoWidth;
    Total -= Item->Width;
  }
  // P * Part / T, with no width to weigh by (T = 0) giving nothing.
  auto Portion = [](Integer Part, Integer P, Integer T) { return T == 0 ? 0 : MulDiv(Part, P, T); };
  bool FinalPass = false;
  bool Pinned;
  // Example: pool 100, widths 30 and 70, minimums 40 and 0. In the first pass the first share is
  // 30, which is at most 40, so that item is pinned at 40, leaving pool 60 and total 70. The
  // second pass pins nothing, so it turns FinalPass on. The third pass gives the second item 60
  // and the loop ends.
  do {
    // P and T stay frozen during a pass, so its shares are consistent while Pool and Total shrink
    // for the next pass.
    const Integer P = Pool, T = Total;
    Integer Sum = 0;
    Pinned = false;
    for (Integer I = 0; I < Count(); ++I) {
      TcxAutoWidthItem* Item = ItemAt(I);
      if (Item->AutoWidth != -1) continue;
      // The running sum makes the shares of a pass add up to P exactly.
      const Integer Share = Portion(Sum + Item->Width, P, T) - Portion(Sum, P, T);
      if (FinalPass) {
        Item->AutoWidth = Share;
      } else if (Item->MinWidth >= Share) {
        Item->AutoWidth = Item->MinWidth;
        Pool -= Item->MinWidth;
        Total -= Item->Width;
        Pinned = true;
      }
      Sum += Item->Width;
    }
    // A pass that pins nothing toggles FinalPass. The first such pass switches on the assigning
    // pass, and the pass after it stops the loop.
    if (!Pinned) FinalPass = !FinalPass;
  } while (Total != 0 && (Pinned || FinalPass));
}

// ---- Object links -------------------------------------------------------------------------------

TcxObjectLink* AddObjectLink(TObject* AObject) {
  auto* Link = new TcxObjectLink();
  // Target is a weak reference that becomes nullptr when the object dies, so a nullptr argument
  // gives a link that is already empty.
  Link->Target = AObject;
  return Link;
}

void RemoveObjectLink(TcxObjectLink* ALink) {
  if (ALink) ALink->Free();
}

void ClearObjectLinks(TObject* AObject) {
  if (AObject) AObject->ClearWeakReferences();
}

// ---- TcxFreeNotificator -------------------------------------------------------------------------

void TcxFreeNotificator::AddSender(TComponent* AComponent) {
  if (AComponent) AComponent->FreeNotification(this);
}

void TcxFreeNotificator::RemoveSender(TComponent* AComponent) {
  if (AComponent) AComponent->RemoveFreeNotification(this);
}

void TcxFreeNotificator::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Only removals are relayed to OnComponentRemoved; other operations reach just the base handler.
  if (Operation == opRemove) OnComponentRemoved(this, AComponent);
}
