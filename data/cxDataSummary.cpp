/*
 * Computes and formats summary values for a data controller: footer totals over all filtered
 * records and per-group totals at each grouping level, with kinds count, sum, min, max and
 * average. A TcxDataSummary owns one footer item collection, one default group item collection and
 * a list of summary groups; each summary group has its own item collection plus links to grouping
 * fields. Edits to items, links or options end in SummaryChanged, which asks the controller to
 * recalculate unless an update lock is held or OnAfterSummary is running. Calculate fills the
 * footer value array and each group's SummaryValues, then fires OnAfterSummary. Result arrays are
 * Variant arrays whose elements line up with the items of the collection that produced them.
 */
#include "data/cxDataSummary.h"

#include <cstring>
#include <vector>

#include "data/cxCustomDataController.h"
#include "data/cxDataUtils.h"
#include "data/cxVariants.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/sysutils.h"

// ---- Items ------------------------------------------------------------------------------------

TcxCustomDataController* TcxCustomDataSummaryItem::GetDataController() const {
  // The item may sit in no collection, or in one that is not a summary item collection; either way
  // there is no controller.
  auto* Items = dynamic_cast<TcxDataSummaryItems*>(Collection());
  return Items ? Items->Summary()->DataController() : nullptr;
}

// The owning collection is locked around the change so that its Update runs once, after both
// LinkChanging and the assignment. The catch ends the update before rethrowing so the lock count
// stays balanced.
void TcxCustomDataSummaryItem::SetField(TcxCustomDataField* AField) {
  if (AField == FField) return;
  TCollection* C = Collection();
  if (C) C->BeginUpdate();
  try {
    // Runs while FField still holds the old field, so an override sees the state before the
    // change.
    LinkChanging(AField);
    FField = AField;
  } catch (...) {
    if (C) C->EndUpdate();
    throw;
  }
  if (C) C->EndUpdate();
}

// Accepts either a field or an item object. An item is mapped to its field through the
// controller's field list. With no controller, or no matching field, the link becomes null.
void TcxCustomDataSummaryItem::SetItemLink(TObject* AItemLink) {
  TcxCustomDataController* C = GetDataController();
  auto* Field = dynamic_cast<TcxCustomDataField*>(AItemLink);
  if (!Field && AItemLink && C) Field = C->Fields()->FindByItem(AItemLink);
  SetField(Field);
}

TObject* TcxCustomDataSummaryItem::ItemLink() const { return FField ? FField->Item() : nullptr; }

// If the controller sorts by this item, that sort is cleared so the controller does not keep
// pointing at a deleted item. This is skipped while the controller itself is being destroyed.
TcxDataSummaryItem::~TcxDataSummaryItem() {
  TcxDataSummaryItems* Items = dynamic_cast<TcxDataSummaryItems*>(Collection());
  TcxCustomDataController* C = Items && Items->Summary() ? Items->Summary()->DataController() : nullptr;
  if (C && !C->IsDestroying() && C->SortBySummaryItem() == this) C->SetSortBySummary(nullptr, soNone);
}

TcxDataSummaryItems* TcxDataSummaryItem::SummaryItems() const {
  // Summary items live only in summary item collections.
  return static_cast<TcxDataSummaryItems*>(Collection());
}

TcxSummaryPosition TcxDataSummaryItem::Position() const {
  TcxDataSummaryItems* Items = SummaryItems();
  // The owning collection decides the position; its base version returns the stored position. Only
  // an item outside any collection uses FPosition directly.
  return Items ? Items->GetItemPosition(this) : FPosition;
}

void TcxDataSummaryItem::SetFormat(const String& AValue) {
  if (AValue == FFormat) return;
  FFormat = AValue;
  // Under the usual TCollection scheme, Changed(false) reports this one item, so Update receives
  // the item and passes true to SummaryChanged. SetKind's Changed(true) reports the whole
  // collection, so Update receives null and passes false.
  Changed(false);
}

void TcxDataSummaryItem::SetKind(TcxSummaryKind AValue) {
  if (AValue == FKind) return;
  FKind = AValue;
  Changed(true);
}

void TcxDataSummaryItem::SetPosition(TcxSummaryPosition AValue) {
  if (AValue == FPosition) return;
  FPosition = AValue;
  Changed(false);
}

void TcxDataSummaryItem::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxDataSummaryItem*>(ASource);
  if (!Source) {
    inherited::Assign(ASource);
    return;
  }
  // Items of another controller are matched by their item ID.
  TObject* Link = Source->ItemLink();
  TcxCustomDataController* C = GetDataController();
  TcxCustomDataController* SourceC = Source->GetDataController();
  // When the source belongs to another controller, the linked item is found through its item ID.
  // If this controller has no item with that ID, the link becomes null.
  if (Link && C && SourceC && C != SourceC) {
    const Integer Index = C->FindItemByID(SourceC->GetItemID(Link));
    Link = Index >= 0 ? C->GetItem(Index) : nullptr;
  }
  TCollection* Items = Collection();
  // All setters run under one collection update, so only one change notification results.
  if (Items) Items->BeginUpdate();
  try {
    SetItemLink(Link);
    SetFormat(Source->FFormat);
    SetKind(Source->FKind);
    SetPosition(Source->FPosition);
    OnGetText = Source->OnGetText;
  } catch (...) {
    if (Items) Items->EndUpdate();
    throw;
  }
  if (Items) Items->EndUpdate();
}

bool TcxDataSummaryItem::IsPositionStored() const {
  TcxDataSummaryItems* Items = SummaryItems();
  // Outside a collection, the position is written out only when it differs from spGroup.
  return Items ? Items->IsItemPositionStored(this) : FPosition != spGroup;
}

// Every kind needs a source field, except a count placed at group position, which counts records
// and needs no field.
bool TcxDataSummaryItem::IsCalculable() const { return SourceField() || (FKind == skCount && Position() == spGroup); }

// Non-numeric values (texts, Booleans, other kinds) are shown as text after
// the prefix of the kind; a number format is never applied to them.
static bool IsFormattableNumber(const Variant& AValue) { return IsNumericVariant(AValue) && !VarIsStr(AValue); }

// Without a custom format, a sum of 12.5 in a group row gets the default "SUM=0.00;SUM=-0.00" and
// becomes "SUM=12.50". A min over dates gets the prefix "MIN=" followed by the date text. Null or
// Empty values give an empty string. OnGetText always sees the result last and may replace it.
String TcxDataSummaryItem::FormatValue(const Variant& AValue, bool AIsFooter) {
  String Result;
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) {
    Result.clear();
  } else if (FKind == skNone) {
    Result = VarToStr(AValue);
  } else {
    TcxDataSummaryItems* Items = SummaryItems();
    // A count is always treated as a number, even when the summed field holds dates.
    const bool IsDate = IsDateTimeVariant(AValue) && FKind != skCount;
    const bool IsNumber = !IsDate && (FKind == skCount || IsFormattableNumber(AValue));
    String Format = FFormat;
    if (Format.empty() && Items) {
      // A value that is not a number asks for the date default, which for min, max and avg is only
      // a prefix such as "MIN=".
      const TVarType Type = IsNumber ? VarType(AValue) : varDate;
      Format = Items->DefaultFormatText(Type, FKind, AIsFooter);
    }
    try {
      if (IsNumber) {
        Result = FormatFloat(Format, AValue.AsDouble());
      } else if (IsDate) {
        const TDateTime D = VarToDateTime(AValue);
        // The time part is D minus its whole days. For example, 3.0 shows the date only, 0.25 the
        // time only, and 2.5 both date and time.
        const TDateTime Time = D - Integer(D);
        String Text = Time != 0 ? (Integer(D) != 0 ? DateTimeToStr(D) : TimeToStr(D)) : DateToStr(D);
        Result = Format + Text;
      } else {
        // Text kept after the prefix the kind shows for dates ("MIN=").
        const String Prefix = FFormat.empty() && Items ? Format : String();
        Result = Prefix + VarToStr(AValue);
      }
    } catch (const Exception&) {
      // If formatting or conversion throws, the raw value text is shown instead.
      Result = VarToStr(AValue);
    }
  }
  OnGetText(this, AValue, AIsFooter, Result);
  return Result;
}

// ---- Item collections ---------------------------------------------------------------------------

TcxDataSummaryItems::TcxDataSummaryItems(TcxDataSummary* ASummary, TCollectionItemClass AItemClass)
    : TCollection(AItemClass), FSummary(ASummary) {}

TcxDataSummaryItem* TcxDataSummaryItems::Add(TObject* AItemLink, TcxSummaryPosition APosition, TcxSummaryKind AKind,
                                             const String& AFormat) {
  // The update lock makes the four setters produce a single notification.
  BeginUpdate();
  TcxDataSummaryItem* Item = Add();
  Item->SetItemLink(AItemLink);
  Item->SetPosition(APosition);
  Item->SetKind(AKind);
  Item->SetFormat(AFormat);
  EndUpdate();
  return Item;
}

TcxSummaryPosition TcxDataSummaryItems::GetItemPosition(const TcxDataSummaryItem* AItem) const {
  // Base rule: an item keeps its own position. Derived collections can override this.
  return AItem->StoredPosition();
}

bool TcxDataSummaryItems::IsItemPositionStored(const TcxDataSummaryItem* AItem) const {
  // Base rule: spGroup is treated as the default and is not stored.
  return AItem->Position() != spGroup;
}

void TcxDataSummaryItems::AssignEvents(TPersistent* ASource) {
  if (auto* Source = dynamic_cast<TcxDataSummaryItems*>(ASource)) OnSummary = Source->OnSummary;
}

void TcxDataSummaryItems::Assign(TPersistent* ASource) {
  inherited::Assign(ASource);
  AssignEvents(ASource);
}

void TcxDataSummaryItems::Update(TCollectionItem* AItem) {
  // One item changed: only its look (layout); the collection: recalculate.
  if (FSummary) FSummary->SummaryChanged(AItem != nullptr);
}

// Builds FormatFloat patterns with a positive and a negative section. For example, skAverage on a
// double gives "AVG=0.00;AVG=-0.00". For min, max and avg the footer flag does not change the
// result; only count and sum drop their prefix in footers.
String TcxDataSummaryItems::DefaultFormatText(TVarType AVarType, TcxSummaryKind AKind, bool AIsFooter) const {
  const bool Currency = AVarType == varCurrency;
  const bool Date = AVarType == varDate;
  String Text;
  switch (AKind) {
    case skNone:
      return String();
    case skCount:
      // Count is formatted as a plain integer: "0" in the footer, "COUNT=0" elsewhere.
      return AIsFooter ? String(u"0") : String(u"COUNT=0");
    case skSum:
      if (Currency) {
        const String F = GetCurrencyDisplayFormat();
        return AIsFooter ? F + u";-" + F : u"SUM=" + F + u";SUM=-" + F;
      }
      // Dates get no number pattern. The footer result is empty, so the date text stands alone.
      if (Date) return AIsFooter ? String() : String(u"SUM=");
      return AIsFooter ? String(u"0.00;-0.00") : String(u"SUM=0.00;SUM=-0.00");
    case skMin:
      Text = u"MIN";
      break;
    case skMax:
      Text = u"MAX";
      break;
    case skAverage:
      Text = u"AVG";
      break;
  }
  if (Currency) {
    const String F = GetCurrencyDisplayFormat();
    return Text + u"=" + F + u";" + Text + u"=-" + F;
  }
  if (Date) return Text + u"=";
  return Text + u"=0.00;" + Text + u"=-0.00";
}

Integer TcxDataSummaryItems::IndexOfItemLink(TObject* AItemLink) const {
  // Compares against both the item link and the field itself, so callers may pass either one.
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->ItemLink() == AItemLink || Items(I)->Field() == AItemLink) return I;
  return -1;
}

Integer TcxDataSummaryItems::IndexOfItem(const TcxDataSummaryItem* AItem) const {
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I) == AItem) return I;
  return -1;
}

TcxDataSummaryItem* TcxDataSummaryItems::ItemOfField(TcxCustomDataField* AField) const {
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->Field() == AField) return Items(I);
  return nullptr;
}

TcxDataSummaryItem* TcxDataSummaryItems::FindItemForPosition(Integer AItemIndex, TcxSummaryPosition APosition) const {
  TcxCustomDataController* C = FSummary->DataController();
  // The index is range-checked before its field is looked up.
  C->CheckItemRange(AItemIndex);
  TcxCustomDataField* Field = C->GetItemField(AItemIndex);
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->Field() == Field && Items(I)->Position() == APosition) return Items(I);
  return nullptr;
}

bool TcxDataSummaryItems::AcceptsRecord(const TcxSummaryOptions& AOptions, bool AIsNull, bool ANotSelected) const {
  // Records are rejected only for the options that are set. With an empty option set, every record
  // is accepted.
  if (AOptions.count(soNullIgnore) && AIsNull) return false;
  if (AOptions.count(soSelectedRecords) && ANotSelected) return false;
  return true;
}

String TcxDataGroupSummaryItems::GetGroupText(const Variant& AValues) {
  String Result;
  if (!VarIsArray(AValues)) return Result;
  const Integer Low = VarArrayLowBound(AValues), High = VarArrayHighBound(AValues);
  for (Integer I = 0; I < Count(); ++I) {
    TcxDataSummaryItem* Item = Items(I);
    if (Item->Position() != spGroup || Low + I > High) continue;
    const String Text = Item->FormatValue(VarArrayGet(AValues, {Low + I}), false);
    if (Text.empty()) continue;
    Result = Result.empty() ? Text : Result + FSeparator + u" " + Text;
  }
  // The begin and end texts are added only when some item produced text.
  if (!Result.empty()) Result = FBeginText + Result + FEndText;
  return Result;
}

void TcxDataGroupSummaryItems::TextChanged() {
  // With no items, GetGroupText is empty regardless of these texts, so nothing is reported.
  if (Count() > 0) Summary()->SummaryChanged(true);
}

void TcxDataGroupSummaryItems::SetBeginText(const String& AValue) {
  if (AValue != FBeginText) FBeginText = AValue, TextChanged();
}
void TcxDataGroupSummaryItems::SetEndText(const String& AValue) {
  if (AValue != FEndText) FEndText = AValue, TextChanged();
}
void TcxDataGroupSummaryItems::SetSeparator(const String& AValue) {
  if (AValue != FSeparator) FSeparator = AValue, TextChanged();
}

// ---- Summary groups -------------------------------------------------------------------------------

TcxCustomDataController* TcxDataSummaryGroupItemLink::GetDataController() const {
  auto* Links = dynamic_cast<TcxDataSummaryGroupItemLinks*>(Collection());
  return Links ? Links->SummaryGroup()->Summary()->DataController() : nullptr;
}

// Any other link in any group that points to the same field is cleared. FField is written
// directly, which avoids the notifications of SetField and re-entering this method.
void TcxDataSummaryGroupItemLink::LinkChanging(TcxCustomDataField* AField) {
  // A grouping item belongs to at most one summary group.
  auto* Links = dynamic_cast<TcxDataSummaryGroupItemLinks*>(Collection());
  if (!Links || !AField) return;
  TcxDataSummaryGroups* Groups = Links->SummaryGroup()->Summary()->SummaryGroups();
  for (Integer G = 0; G < Groups->Count(); ++G) {
    TcxDataSummaryGroupItemLinks* L = Groups->Items(G)->Links();
    for (Integer I = 0; I < L->Count(); ++I)
      if (L->Items(I) != this && L->Items(I)->Field() == AField) L->Items(I)->FField = nullptr;
  }
}

// Any link change is reported without regard to which link changed.
void TcxDataSummaryGroupItemLinks::Update(TCollectionItem*) { FGroup->Summary()->SummaryChanged(false); }

TPersistent* TcxDataSummaryItems::GetOwner() const { return FSummary; }
TPersistent* TcxDataGroupSummaryItems::GetOwner() const {
  // A group's item collection is owned by its group. The default group collection has no group, so
  // it is owned by the summary.
  return FSummaryGroup ? static_cast<TPersistent*>(FSummaryGroup) : static_cast<TPersistent*>(Summary());
}
TPersistent* TcxDataSummaryGroupItemLinks::GetOwner() const { return FGroup; }
TPersistent* TcxDataSummaryGroups::GetOwner() const { return FSummary; }

TcxDataSummaryGroup::TcxDataSummaryGroup(TCollection* ACollection) : TCollectionItem(ACollection) {
  // Summary() goes through Collection(), so a group must be created inside a TcxDataSummaryGroups
  // collection. Item and link classes come from the controller.
  FLinks = new TcxDataSummaryGroupItemLinks(this, Summary()->SummaryGroupItemLinkClass());
  FSummaryItems = new TcxDataGroupSummaryItems(Summary(), Summary()->SummaryItemClass(), this);
}

TcxDataSummaryGroup::~TcxDataSummaryGroup() {
  // The group owns both collections and deletes them.
  delete FSummaryItems;
  delete FLinks;
}

TcxDataSummary* TcxDataSummaryGroup::Summary() const {
  return static_cast<TcxDataSummaryGroups*>(Collection())->Summary();
}

TcxDataSummaryGroup* TcxDataSummaryGroups::FindByItemLink(TObject* AItemLink) const {
  for (Integer G = 0; G < Count(); ++G) {
    TcxDataSummaryGroupItemLinks* L = Items(G)->Links();
    for (Integer I = 0; I < L->Count(); ++I)
      if (L->Items(I)->ItemLink() == AItemLink || L->Items(I)->Field() == AItemLink) return Items(G);
  }
  return nullptr;
}

void TcxDataSummaryGroups::Update(TCollectionItem*) { FSummary->SummaryChanged(false); }

// ---- Summary ---------------------------------------------------------------------------------------


TcxDataSummary::TcxDataSummary(TcxCustomDataController* ADataController) : FDataController(ADataController) {
  FDefaultGroupSummaryItems = new TcxDataGroupSummaryItems(this, SummaryItemClass());
  FFooterSummaryItems = new TcxDataFooterSummaryItems(this, SummaryItemClass());
  FSummaryGroups = new TcxDataSummaryGroups(this);
  // Footer values start as Null, so FooterSummaryValues returns Null until the first calculation.
  FFooterSummaryValues = Null();
}

TcxDataSummary::~TcxDataSummary() {
  // Set before the collections are deleted, so that change notifications raised while they are
  // torn down do not request a recalculation.
  FDestroying = true;
  delete FDefaultGroupSummaryItems;
  delete FFooterSummaryItems;
  delete FSummaryGroups;
}

void TcxDataSummary::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxDataSummary*>(ASource);
  if (!Source) {
    inherited::Assign(ASource);
    return;
  }
  // The lock keeps each assigned collection from requesting its own recalculation; EndUpdate
  // requests one for all of them.
  BeginUpdate();
  try {
    FDefaultGroupSummaryItems->Assign(Source->FDefaultGroupSummaryItems);
    FFooterSummaryItems->Assign(Source->FFooterSummaryItems);
    FSummaryGroups->Assign(Source->FSummaryGroups);
    // Options are copied directly, bypassing SetOptions and its notification; EndUpdate covers it.
    FOptions = Source->FOptions;
    AssignEvents(Source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxDataSummary::AssignEvents(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxDataSummary*>(ASource);
  if (!Source) return;
  OnAfterSummary = Source->OnAfterSummary;
  FDefaultGroupSummaryItems->AssignEvents(Source->FDefaultGroupSummaryItems);
  FFooterSummaryItems->AssignEvents(Source->FFooterSummaryItems);
}

TCollectionItemClass TcxDataSummary::SummaryGroupItemLinkClass() const {
  return FDataController->SummaryGroupItemLinkClass();
}

TCollectionItemClass TcxDataSummary::SummaryItemClass() const { return FDataController->SummaryItemClass(); }

void TcxDataSummary::SetOptions(const TcxSummaryOptions& AValue) {
  if (AValue == FOptions) return;
  FOptions = AValue;
  SummaryChanged(false);
}

void TcxDataSummary::BeginUpdate() {
  // The controller is locked as well, and FLockCount above zero suppresses SummaryChanged until
  // the matching EndUpdate.
  FDataController->BeginUpdate();
  ++FLockCount;
}

void TcxDataSummary::EndUpdate() {
  // The count is lowered before SummaryChanged, so the outermost EndUpdate gets through the lock
  // check. Inner calls are still blocked because the count stays above zero.
  --FLockCount;
  SummaryChanged(false);
  FDataController->EndUpdate();
}

// Releases both locks without reporting a change.
void TcxDataSummary::CancelUpdate() {
  FDataController->EndUpdate();
  --FLockCount;
}

void TcxDataSummary::SummaryChanged(bool AFieldsChanged) {
  // Changes made from an OnAfterSummary handler are ignored here, so the handler cannot trigger
  // another recalculation of the same summary.
  if (FInAfterSummary || FLockCount > 0) return;
  RequestRecalculation(AFieldsChanged);
}

void TcxDataSummary::RequestRecalculation(bool AFieldsChanged) {
  if (!FDestroying) FDataController->RequestSummaryRecalculation(AFieldsChanged);
}

bool TcxDataSummary::IsIndexInValueArray(const Variant& AValues, Integer AIndex) const {
  return VarIsArray(AValues) && AIndex >= VarArrayLowBound(AValues) && AIndex <= VarArrayHighBound(AValues);
}

// Unlinks the field from every footer, default-group and per-group item, and from every group
// link. The local lock turns the per-item notifications of SetField into a single one at the end,
// and only if something was unlinked.
void TcxDataSummary::FieldRemoved(TcxCustomDataField* AField) {
  bool Changed = false;
  auto Unlink = [&](TcxDataSummaryItems* AItems) {
    for (Integer I = 0; I < AItems->Count(); ++I)
      if (AItems->Items(I)->Field() == AField) {
        AItems->Items(I)->SetField(nullptr);
        Changed = true;
      }
  };
  ++FLockCount;
  Unlink(FFooterSummaryItems);
  Unlink(FDefaultGroupSummaryItems);
  for (Integer G = 0; G < FSummaryGroups->Count(); ++G) {
    Unlink(FSummaryGroups->Items(G)->SummaryItems());
    TcxDataSummaryGroupItemLinks* L = FSummaryGroups->Items(G)->Links();
    for (Integer I = 0; I < L->Count(); ++I)
      if (L->Items(I)->Field() == AField) {
        L->Items(I)->SetField(nullptr);
        Changed = true;
      }
  }
  --FLockCount;
  if (Changed) SummaryChanged(false);
}

TcxDataGroupSummaryItems* TcxDataSummary::GetGroupSummaryItems(Integer ALevel) const {
  TcxCustomDataControllerInfo* Info = FDataController->DataControllerInfo();
  // Levels are 0 to LevelCount-1; anything outside that range has no items.
  if (ALevel < 0 || ALevel >= Info->LevelCount()) return nullptr;
  TcxCustomDataField* Field = Info->GroupingFields()->Items(ALevel).Field;
  // A summary group that links the level's grouping field supplies the items; otherwise the
  // default group items are used.
  if (TcxDataSummaryGroup* G = FSummaryGroups->FindByItemLink(Field)) return G->SummaryItems();
  return FDefaultGroupSummaryItems;
}

Variant TcxDataSummary::FooterSummaryValues(Integer AIndex) const {
  // Returns Null for an index outside the array, and also before any calculation, when the values
  // are not an array.
  if (!IsIndexInValueArray(FFooterSummaryValues, AIndex)) return Null();
  return VarArrayGet(FFooterSummaryValues, {AIndex});
}

String TcxDataSummary::FooterSummaryTexts(Integer AIndex) {
  // The index is checked against the items, not the values; a missing value becomes Null and
  // formats to empty text.
  if (AIndex < 0 || AIndex >= FFooterSummaryItems->Count()) return String();
  return FFooterSummaryItems->Items(AIndex)->FormatValue(FooterSummaryValues(AIndex), true);
}

Variant TcxDataSummary::GroupSummaryValues(Integer AGroupIndex) const {
  TcxCustomDataControllerInfo* Info = FDataController->DataControllerInfo();
  if (AGroupIndex < 0 || AGroupIndex >= Info->DataGroups()->Count()) return Null();
  // Out-of-range group indexes yield Null rather than an error.
  return Info->DataGroups()->SummaryValuesOf(Info->DataGroups()->Items(AGroupIndex));
}

String TcxDataSummary::GroupSummaryText(Integer AGroupIndex) {
  TcxCustomDataControllerInfo* Info = FDataController->DataControllerInfo();
  if (AGroupIndex < 0 || AGroupIndex >= Info->DataGroups()->Count()) return String();
  const TcxDataGroupInfo* Group = Info->DataGroups()->Items(AGroupIndex);
  // The items are chosen by the group's level, so GetGroupText reads the values in the same order
  // the calculation used.
  TcxDataGroupSummaryItems* Items = GetGroupSummaryItems(Group->Level);
  return Items ? Items->GetGroupText(Info->DataGroups()->SummaryValuesOf(Group)) : String();
}

// ---- Calculation ---------------------------------------------------------------------------------

void TcxDataSummary::Calculate() {
  if (FCustomSummaryBeingSet) return;
  // These options are cached for the whole pass and read by RecordIndexOfPosition and
  // AccumulateValue.
  FNullIgnore = FOptions.count(soNullIgnore) != 0;
  FSelectedOnly = FOptions.count(soSelectedRecords) != 0;
  CalculateFooterSummary();
  CalculateGroupSummaries();
  FireAfterSummary();
}

void TcxDataSummary::PrepareValueArrays(TcxDataSummaryItems* AItems, TcxDataSummaryCountValues& ACounts,
                                        TcxDataSummaryValues& AValues) {
  // A null collection gives empty arrays. Unassigned marks "nothing accumulated yet", which
  // AccumulateValue and FinishValue treat differently from Null.
  const size_t N = AItems ? size_t(AItems->Count()) : 0;
  ACounts.assign(N, 0);
  AValues.assign(N, Unassigned());
}

Integer TcxDataSummary::RecordIndexOfPosition(Integer APosition) {
  // Maps a filtered row position to a record index. A result of -1 tells the caller to skip the
  // record.
  const Integer Record = FDataController->GetFilteredRecordIndex(APosition);
  if (!FSelectedOnly) return Record;
  // When only the focused row counts as selected, the focused record is used only if the selection
  // count is above zero.
  if (FDataController->IsFocusedRowOnlySelection())
    return Record == FDataController->GetFocusedRecordIndex() && FDataController->GetSelectedCount() > 0 ? Record : -1;
  return FDataController->DataControllerInfo()->IsRecordSelected(Record) ? Record : -1;
}

void TcxDataSummary::AccumulateRecords(TcxDataSummaryItems* AItems, Integer AFirstPosition,
                                       TcxDataSummaryValues& AValues, TcxDataSummaryCountValues& ACounts,
                                       Integer ALastPosition) {
  const Integer Count = AItems->Count();
  if (Count == 0) return;
  std::vector<TcxDataSummaryItem*> Items;
  // Calculability is checked once per call, not once per record.
  for (Integer I = 0; I < Count; ++I) Items.push_back(AItems->Items(I)->IsCalculable() ? AItems->Items(I) : nullptr);
  for (Integer P = AFirstPosition; P <= ALastPosition; ++P) {
    const Integer Record = RecordIndexOfPosition(P);
    if (Record == -1) continue;
    for (Integer I = 0; I < Count; ++I)
      if (Items[size_t(I)]) AccumulateValue(Items[size_t(I)], Record, ACounts[size_t(I)], AValues[size_t(I)]);
  }
}

// For example, an average over the values 4, Null, 8 without soNullIgnore goes: 4 (count 1), then
// Null leaves the sum and makes count 2, then 8 makes the sum 12 (count 3); FinishValue gives 12/3
// = 4. An OnSummary handler may rewrite the value and count and set Done to skip the built-in
// step.
void TcxDataSummary::AccumulateValue(TcxDataSummaryItem* AItem, Integer ARecordIndex, Integer& ACount,
                                     Variant& AValue) {
  if (!AItem->IsCalculable()) return;
  TcxCustomDataField* Field = AItem->SourceField();
  Variant Source = Field ? FDataController->GetRecordValue(ARecordIndex, Field) : Null();
  bool Done = false;
  TcxDataSummaryItems* Items = AItem->SummaryItems();
  if (Items && Items->OnSummary) {
    TcxSummaryEventArguments Args{ARecordIndex, AItem};
    TcxSummaryEventOutArguments Out{Source, AValue, ACount, false};
    Items->OnSummary(Items, Args, Out);
    AValue = Out.SummaryValue;
    ACount = Out.CountValue;
    Done = Out.Done;
  }
  const TcxSummaryKind Kind = AItem->Kind();
  const bool SourceNull = VarIsNull(Source);
  // When the kind is skNone, or Nulls are ignored and this value is Null, the record is not
  // counted.
  if (Done || Kind == skNone || (FNullIgnore && SourceNull)) return;
  if (VarIsEmpty(AValue)) {
    // A leading Null for min or max leaves the value Empty, so the first non-Null value becomes
    // the starting point.
    if (Kind != skCount && !(SourceNull && (Kind == skMin || Kind == skMax))) {
      AValue = Source;
      // An average counts Nulls as 0: the running sum starts at 0.
      if (VarIsNull(AValue) && (Kind == skSum || Kind == skAverage)) AValue = Variant(Integer(0));
    }
  } else if (!VarIsNull(AValue) && !SourceNull) {
    // Values that cannot be added or compared (texts among numbers) leave
    // the running value as it was.
    try {
      switch (Kind) {
        case skSum:
        case skAverage:
          AValue = AValue + Source;
          break;
        case skMin:
          if (CompareVariantValues(Source, AValue) < 0) AValue = Source;
          break;
        case skMax:
          if (CompareVariantValues(Source, AValue) > 0) AValue = Source;
          break;
        default:
          break;
      }
    } catch (const Exception&) {
    }
  }
  // Every record that reaches this point is counted, including those whose value could not be
  // combined.
  ++ACount;
}

Variant TcxDataSummary::FinishValue(TcxDataSummaryItem* AItem, const Variant& AValue, Integer ACount) {
  // A count ignores the accumulated value and returns the record count.
  if (AItem->Kind() == skCount) return Variant(ACount);
  // Nothing accumulated means no result: the value is Null.
  if (VarIsEmpty(AValue)) return Null();
  if (AItem->Kind() == skAverage && ACount > 0 && !VarIsNull(AValue)) {
    try {
      Variant Result = AValue / Variant(ACount);
      // The quotient of a date sum is turned back into a date, so an average of dates stays a
      // date.
      if (IsDateTimeVariant(AValue)) Result = VarFromDateTime(Result.AsDouble());
      return Result;
    } catch (const Exception&) {
      return Null();
    }
  }
  return AValue;
}

Variant TcxDataSummary::FinishAllValues(TcxDataSummaryItems* AItems, const TcxDataSummaryCountValues& ACounts,
                                        const TcxDataSummaryValues& AValues) {
  if (!AItems || AItems->Count() == 0) return Null();
  std::vector<Variant> Result;
  for (Integer I = 0; I < AItems->Count(); ++I)
    Result.push_back(AItems->Items(I)->IsCalculable() ? FinishValue(AItems->Items(I), AValues[I], ACounts[I]) : Null());
  return VarArrayOf(Result);
}

void TcxDataSummary::CalculateFooterSummary() {
  TcxDataSummaryCountValues Counts;
  TcxDataSummaryValues Values;
  PrepareValueArrays(FFooterSummaryItems, Counts, Values);
  // In grid mode no records are read, so count items finish as 0 and all others as Null.
  if (!FDataController->IsGridMode())
    AccumulateRecords(FFooterSummaryItems, 0, Values, Counts, FDataController->GetFilteredRecordCount() - 1);
  FFooterSummaryValues = FinishAllValues(FFooterSummaryItems, Counts, Values);
}

// Each group of a level adds up the records beneath it in record-list
// order: the group list is walked in order, a group of the level finishes
// the previous one's running values and starts afresh, and a group of the
// deepest level adds its records' positions.
void TcxDataSummary::CalculateGroupSummaries() {
  TcxCustomDataControllerInfo* Info = FDataController->DataControllerInfo();
  TcxDataGroups* Groups = Info->DataGroups();
  const Integer GroupCount = Groups->Count();
  // Earlier results are discarded before the levels are recalculated.
  Groups->SummaryTable().clear();
  // With no grouping levels, Deepest is -1 and no group gets values.
  const Integer Deepest = Info->LevelCount() - 1;
  for (Integer L = 0; L <= Deepest; ++L) {
    TcxDataGroupSummaryItems* Items = GetGroupSummaryItems(L);
    TcxDataSummaryCountValues Counts;
    TcxDataSummaryValues Values;
    TcxDataGroupInfo* Running = nullptr;
    // Stores the running group's results and resets its SummaryCount.
    auto Finish = [&] {
      if (!Running) return;
      Running->SummaryValues = FinishAllValues(Items, Counts, Values);
      Running->SummaryCount = 0;
    };
    for (Integer G = 0; G < GroupCount; ++G) {
      TcxDataGroupInfo* Group = Groups->Items(G);
      // Given the list A(0) a1(1) a2(1) B(0) b1(1) with two levels: at level 0, A runs while a1
      // and a2 add their records, and B finishes A. At level 1, each group is both the running
      // group and the one adding records.
      if (Group->Level == L) {
        Finish();
        Running = Group;
        PrepareValueArrays(Items, Counts, Values);
      }
      // Only deepest-level groups carry record position ranges, which they add to the running
      // group of level L above them.
      if (Group->Level == Deepest && Running && Items)
        AccumulateRecords(Items, Group->FirstIndex, Values, Counts, Group->LastIndex);
    }
    Finish();
  }
}

void TcxDataSummary::FireAfterSummary() {
  if (!OnAfterSummary) return;
  // While the owner is loading, the event is only marked pending; FireAfterSummaryIfPending fires
  // it later.
  if (FDataController->IsOwnerLoading()) {
    FAfterSummaryPending = true;
    return;
  }
  FAfterSummaryPending = false;
  // The pending mark is cleared even when the event is skipped for a pattern controller or a
  // pending grid reload.
  if (FDataController->IsPattern() || (FDataController->IsGridMode() && FDataController->IsGridReloadPending())) return;
  // The flag makes SummaryChanged ignore changes made by the handler. It is reset on both the
  // normal and the exception path.
  FInAfterSummary = true;
  try {
    OnAfterSummary(this);
  } catch (...) {
    FInAfterSummary = false;
    throw;
  }
  FInAfterSummary = false;
}

void TcxDataSummary::FireAfterSummaryIfPending() {
  // Fires only if an earlier call was deferred during loading.
  if (FAfterSummaryPending) FireAfterSummary();
}
