/*
 * Implements the setters and copying for the tree list's option objects. Most setters clamp the
 * value, return early when nothing changes, store it, and then report the change: through
 * Changed(), or straight to the control's LayoutChanged() for selection. Bit writes in customizing
 * and behavior report nothing. Assign copies fields from a source of the same class and maps any
 * column pointer to this control's column with the same item index. The column summary footer
 * keeps Kind and Format in the data controller's footer summary item, making or freeing that item
 * as the kind changes.
 */
#include "treelist/cxTLOptions.h"

#include <algorithm>

#include "data/cxDataSummary.h"
#include "platform/gui/timers.h"
#include "treelist/cxTLControl.h"

// ---- View -------------------------------------------------------------------------------------

namespace {

// Headers, ShowRoot, Buttons, UseNodeColorForIndent and UseImageIndexForSelected start on. With
// bits 3, 5, 7, 9 and 13 this is 8 + 32 + 128 + 512 + 8192 = 8872.
constexpr Cardinal ViewDefaultBits = (1u << TcxTreeListOptionsView::HeadersBit) |
                                     (1u << TcxTreeListOptionsView::ShowRootBit) |
                                     (1u << TcxTreeListOptionsView::ButtonsBit) |
                                     (1u << TcxTreeListOptionsView::UseNodeColorForIndentBit) |
                                     (1u << TcxTreeListOptionsView::UseImageIndexForSelectedBit);

}  // namespace

// Bits start from ViewDefaultBits, not from the Headers-only value that Reset() gives. The other
// fields take their initializers from the class.
TcxTreeListOptionsView::TcxTreeListOptionsView(TcxCustomTreeListControl* AControl)
    : TcxControlOptionsView(nullptr, AControl), FControl(AControl), FBits(ViewDefaultBits) {}

// Fields are copied raw, without their setters, so no per-field notice fires. One Changed() at the
// end reports everything, and it runs even when the source is of another class.
void TcxTreeListOptionsView::Assign(TPersistent* ASource) {
  if (auto* Source = dynamic_cast<TcxTreeListOptionsView*>(ASource)) {
    // Read before the bits are overwritten, so flattening happens only on an off-to-on change, as
    // in SetBit.
    const bool WasSingleLine = HeaderSingleLine();
    FBits = Source->FBits;
    // Turned on here as by its setter: every column to row 0, one line.
    if (!WasSingleLine && HeaderSingleLine()) FControl->FlattenColumnPositions();
    FBandLineCount = Source->FBandLineCount;
    // The column with the same item index in this control.
    FCategorizedColumn =
        Source->FCategorizedColumn ? FControl->GetColumn(Source->FCategorizedColumn->ItemIndex()) : nullptr;
    FDropArrowColor = Source->FDropArrowColor;
    FFixedSeparatorColor = Source->FFixedSeparatorColor;
    FFixedSeparatorWidth = Source->FFixedSeparatorWidth;
    FGridLineColor = Source->FGridLineColor;
    FGridLines = Source->FGridLines;
    FIndicatorWidth = Source->FIndicatorWidth;
    FPaintStyle = Source->FPaintStyle;
    FTreeLineColor = Source->FTreeLineColor;
    FTreeLineStyle = Source->FTreeLineStyle;
  }
  // Runs for any source, after this class's own fields.
  inherited::Assign(ASource);
  Changed();
}

// Only Headers survives (value 8), so ShowRoot, Buttons and the other defaults go off. Colors,
// grid lines and the remaining fields are left as they are.
void TcxTreeListOptionsView::Reset() {
  FBits.SetValue(1u << HeadersBit);
  FIndicatorWidth = DefaultIndicatorWidth;
  Changed();
}

// Set() answers false when the bit already had that value, so repeated writes report nothing.
// Turning HeaderSingleLine off does not flatten anything.
void TcxTreeListOptionsView::SetBit(Integer ABit, bool AValue) {
  if (!FBits.Set(ABit, AValue)) return;
  if (ABit == HeaderSingleLineBit && AValue) FControl->FlattenColumnPositions();
  Changed();
}

// For example, 0 or -3 become 1, and with a count already at 1 the call returns without a notice.
void TcxTreeListOptionsView::SetBandLineCount(Integer AValue) {
  AValue = std::max(AValue, 1);
  if (FBandLineCount == AValue) return;
  FBandLineCount = AValue;
  if (Bands()) Changed();
}

TcxTreeListColumn* TcxTreeListOptionsView::CategorizedColumn() const {
  if (FCategorizedColumn) return FCategorizedColumn;
  const std::vector<TcxTreeListColumn*> Columns = FControl->VisibleColumns();
  return Columns.empty() ? nullptr : Columns.front();
}

void TcxTreeListOptionsView::SetCategorizedColumn(TcxTreeListColumn* AValue) {
  if (FCategorizedColumn == AValue) return;
  FCategorizedColumn = AValue;
  Changed();
}

void TcxTreeListOptionsView::ColumnRemoved(TcxTreeListColumn* AColumn) {
  if (FCategorizedColumn == AColumn) FCategorizedColumn = nullptr;
}

void TcxTreeListOptionsView::SetDropArrowColor(TColor AValue) {
  if (FDropArrowColor == AValue) return;
  FDropArrowColor = AValue;
  Changed();
}

void TcxTreeListOptionsView::SetFixedSeparatorColor(TColor AValue) {
  if (FFixedSeparatorColor == AValue) return;
  FFixedSeparatorColor = AValue;
  Changed();
}

void TcxTreeListOptionsView::SetFixedSeparatorWidth(Integer AValue) {
  AValue = std::max(AValue, 0);
  if (FFixedSeparatorWidth == AValue) return;
  FFixedSeparatorWidth = AValue;
  Changed();
}

// The color is stored even while grid lines are off. SetGridLines reports a change whenever the
// style itself changes.
void TcxTreeListOptionsView::SetGridLineColor(TColor AValue) {
  if (FGridLineColor == AValue) return;
  FGridLineColor = AValue;
  if (FGridLines != tlglNone) Changed();
}

void TcxTreeListOptionsView::SetGridLines(TcxTreeListGridLines AValue) {
  if (FGridLines == AValue) return;
  FGridLines = AValue;
  Changed();
}

// The width is stored while Indicator is off, and turning Indicator on reports a change through
// SetBit.
void TcxTreeListOptionsView::SetIndicatorWidth(Integer AValue) {
  AValue = std::max(AValue, 0);
  if (FIndicatorWidth == AValue) return;
  FIndicatorWidth = AValue;
  if (Indicator()) Changed();
}

void TcxTreeListOptionsView::SetPaintStyle(TcxTreeListPaintStyle AValue) {
  if (FPaintStyle == AValue) return;
  FPaintStyle = AValue;
  Changed();
}

void TcxTreeListOptionsView::SetTreeLineColor(TColor AValue) {
  if (FTreeLineColor == AValue) return;
  FTreeLineColor = AValue;
  Changed();
}

void TcxTreeListOptionsView::SetTreeLineStyle(TcxTreeListTreeLineStyle AValue) {
  if (FTreeLineStyle == AValue) return;
  FTreeLineStyle = AValue;
  Changed();
}

// ---- Customizing ------------------------------------------------------------------------------

TcxTreeListOptionsCustomizing::TcxTreeListOptionsCustomizing(TcxCustomTreeListControl* AControl)
    : TcxOwnedPersistent(AControl), FBits(~((1u << DynamicSizingBit) | (1u << RowSizingBit))) {}

// Unlike the view, this reaches the inherited Assign only for a source of another class, and it
// reports no change.
void TcxTreeListOptionsCustomizing::Assign(TPersistent* ASource) {
  if (auto* Source = dynamic_cast<TcxTreeListOptionsCustomizing*>(ASource))
    FBits = Source->FBits;
  else
    inherited::Assign(ASource);
}

// ---- Selection --------------------------------------------------------------------------------

TcxTreeListOptionsSelection::TcxTreeListOptionsSelection(TcxCustomTreeListControl* AControl)
    : TcxOwnedPersistent(AControl),
      FControl(AControl),
      FBits((1u << CellSelectBit) | (1u << HideFocusRectBit) | (1u << InvertSelectBit)) {}

// MultiSelect is not one of the bits. It is the control's own mode, so it is copied through the
// control. Layout runs once, whether or not anything differed.
void TcxTreeListOptionsSelection::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxTreeListOptionsSelection*>(ASource);
  if (!Source) {
    inherited::Assign(ASource);
    return;
  }
  FBits = Source->FBits;
  // The control's setter is called directly rather than this class's, so no second LayoutChanged
  // runs.
  FControl->SetMultiSelect(Source->MultiSelect());
  FControl->LayoutChanged();
}

void TcxTreeListOptionsSelection::SetBit(Integer ABit, bool AValue) {
  if (FBits.Set(ABit, AValue)) FControl->LayoutChanged();
}

// Not stored here; answered from the control each time.
bool TcxTreeListOptionsSelection::MultiSelect() const { return FControl->IsMultiSelect(); }

void TcxTreeListOptionsSelection::SetMultiSelect(bool AValue) {
  if (FControl->IsMultiSelect() == AValue) return;
  FControl->SetMultiSelect(AValue);
  FControl->LayoutChanged();
}

// ---- Behavior ---------------------------------------------------------------------------------

TcxTreeListOptionsBehavior::TcxTreeListOptionsBehavior(TcxCustomTreeListControl* AControl)
    : TcxControlOptionsBehavior(nullptr, AControl),
      FControl(AControl),
      FBits((1u << DragCollapseBit) | (1u << DragExpandBit) | (1u << ShowHourGlassBit) | (1u << ConfirmDeleteBit) |
            (1u << MultiSortBit) | (1u << SortingBit) | (1u << AutomateLeftMostIndentBit) |
            (1u << ExpandOnDblClickBit)) {}

// ChangeDelay lives in the control's change timer, so it is copied through SetChangeDelay; the
// wait time is copied raw.
void TcxTreeListOptionsBehavior::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxTreeListOptionsBehavior*>(ASource);
  if (Source) {
    FBits = Source->FBits;
    FWaitForExpandNodeTime = Source->FWaitForExpandNodeTime;
    SetChangeDelay(Source->ChangeDelay());
  }
  inherited::Assign(ASource);
  // The search column of another control would outlive its control here:
  // this control's column of the same item index takes its place.
  if (Source)
    if (TcxCustomInplaceEditContainer* Item = Source->IncSearchItem())
      SetIncSearchItem(FControl->GetColumn(Item->ItemIndex()));
}

// For example, -20 is stored as 0. There is no early return and no notice.
void TcxTreeListOptionsBehavior::SetWaitForExpandNodeTime(Integer AValue) {
  FWaitForExpandNodeTime = std::max(AValue, 0);
}

// Stored as the timer's unsigned interval and read back as an Integer.
Integer TcxTreeListOptionsBehavior::ChangeDelay() const { return Integer(FControl->ChangeTimer()->Interval()); }

// For example, -50 becomes 0, leaving the timer disabled with interval 0. A value of 300 enables
// it with interval 300.
void TcxTreeListOptionsBehavior::SetChangeDelay(Integer AValue) {
  AValue = std::max(AValue, 0);
  TTimer* Timer = FControl->ChangeTimer();
  Timer->SetEnabled(AValue > 0);
  Timer->SetInterval(Cardinal(AValue));
}

// ---- Data -------------------------------------------------------------------------------------

TcxTreeListOptionsData::TcxTreeListOptionsData(TcxCustomTreeListControl* AControl)
    : TcxControlOptionsData(nullptr, AControl), FControl(AControl), FBits(1u << DeletingBit) {}

// SummaryNullIgnore lives in the summary's options, so it is copied through its setter, which
// already calls Changed(). Changed() then runs once more at the end.
void TcxTreeListOptionsData::Assign(TPersistent* ASource) {
  if (auto* Source = dynamic_cast<TcxTreeListOptionsData*>(ASource)) {
    FBits = Source->FBits;
    SetSummaryNullIgnore(Source->SummaryNullIgnore());
  }
  inherited::Assign(ASource);
  Changed();
}

// While the control is being destroyed nothing is notified. Otherwise layout runs and then the
// navigators are told.
void TcxTreeListOptionsData::Changed() {
  if (FControl->IsDestroying()) return;
  FControl->LayoutChanged();
  FControl->NavigatorNotifier()->Notify();
}

// The result of Set() is not checked, so even a write that changes nothing lays out and notifies.
void TcxTreeListOptionsData::SetBit(Integer ABit, bool AValue) {
  FBits.Set(ABit, AValue);
  Changed();
}

// This option is not kept here; it is answered from the data controller's compare options.
bool TcxTreeListOptionsData::AnsiSort() const { return FControl->DataController()->HasOption(dcoCompareLocaleAware); }

void TcxTreeListOptionsData::SetAnsiSort(bool AValue) { SetDataControllerOption(dcoCompareLocaleAware, AValue); }

bool TcxTreeListOptionsData::CaseInsensitive() const {
  return FControl->DataController()->HasOption(dcoCompareIgnoreCase);
}

void TcxTreeListOptionsData::SetCaseInsensitive(bool AValue) { SetDataControllerOption(dcoCompareIgnoreCase, AValue); }

// For example, options 0x0005 with option 0x0002 give 0x0007 when set and 0x0005 when cleared.
// SetOptions and Changed() run even when the value is unchanged.
void TcxTreeListOptionsData::SetDataControllerOption(Word AOption, bool AValue) {
  TcxCustomDataController* DC = FControl->DataController();
  const Word Options = DC->GetOptions();
  DC->SetOptions(AValue ? Word(Options | AOption) : Word(Options & ~AOption));
  Changed();
}

bool TcxTreeListOptionsData::SummaryNullIgnore() const {
  // The summary options form a set; membership of soNullIgnore is the answer.
  return FControl->DataController()->Summary()->Options().count(soNullIgnore) > 0;
}

// The whole option set is replaced: true leaves only soNullIgnore, and false clears any other
// summary option as well.
void TcxTreeListOptionsData::SetSummaryNullIgnore(bool AValue) {
  FControl->DataController()->Summary()->SetOptions(AValue ? TcxSummaryOptions{soNullIgnore} : TcxSummaryOptions{});
  Changed();
}

// ---- Preview ----------------------------------------------------------------------------------

TcxTreeListPreview::TcxTreeListPreview(TcxCustomTreeListControl* AControl)
    : TcxOwnedInterfacedPersistent(AControl), FControl(AControl) {}

// The column is mapped to this control's column with the same item index, or null. The other
// fields are copied raw, and one Changed() reports them all.
void TcxTreeListPreview::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxTreeListPreview*>(ASource);
  if (!Source) {
    inherited::Assign(ASource);
    return;
  }
  FAutoHeight = Source->FAutoHeight;
  FColumn = Source->FColumn ? FControl->GetColumn(Source->FColumn->ItemIndex()) : nullptr;
  FLeftIndent = Source->FLeftIndent;
  FMaxLineCount = Source->FMaxLineCount;
  FPlace = Source->FPlace;
  FRightIndent = Source->FRightIndent;
  FVisible = Source->FVisible;
  Changed();
}

// Skipped while the control is being destroyed.
void TcxTreeListPreview::Changed() {
  if (!FControl->IsDestroying()) FControl->LayoutChanged();
}

// Through SetValue, a change is reported only while Active() holds.
void TcxTreeListPreview::SetAutoHeight(bool AValue) { SetValue(FAutoHeight, AValue); }

// Column and Visible decide Active(), so their changes are always reported.
void TcxTreeListPreview::SetColumn(TcxTreeListColumn* AValue) {
  if (FColumn == AValue) return;
  FColumn = AValue;
  Changed();
}

// For example, an indent of -2 is stored as 0.
void TcxTreeListPreview::SetLeftIndent(Integer AValue) { SetValue(FLeftIndent, std::max(AValue, 0)); }

void TcxTreeListPreview::SetMaxLineCount(Integer AValue) { SetValue(FMaxLineCount, std::max(AValue, 0)); }

void TcxTreeListPreview::SetPlace(TcxTreeListPreviewPlace AValue) { SetValue(FPlace, AValue); }

void TcxTreeListPreview::SetRightIndent(Integer AValue) { SetValue(FRightIndent, std::max(AValue, 0)); }

void TcxTreeListPreview::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Changed();
}

// ---- Column options ---------------------------------------------------------------------------

namespace {

constexpr Cardinal ColumnDefaultBits = (1u << TcxTreeListColumnOptions::CellEndEllipsisBit) |
                                       (1u << TcxTreeListColumnOptions::SizingBit);

}  // namespace

// CellEndEllipsis and Sizing start on (bits 1 and 2, value 6); Footer starts off.
TcxTreeListColumnOptions::TcxTreeListColumnOptions(TcxTreeListColumn* AColumn)
    : TcxCustomEditContainerItemOptions(AColumn), FBits(ColumnDefaultBits) {}

// The source's bits and Hidden are copied before the inherited part runs.
void TcxTreeListColumnOptions::Assign(TPersistent* ASource) {
  if (auto* Source = dynamic_cast<TcxTreeListColumnOptions*>(ASource)) {
    FBits = Source->FBits;
    FHidden = Source->FHidden;
  }
  // The inherited part reports the change.
  inherited::Assign(ASource);
}

// Sorting, Customizing, TabStop, Focusing and Moving are inherited fields assigned directly, while
// Editing goes through its setter. Of the bits only Sizing is set: CellEndEllipsis, Footer and
// Hidden keep their values. One Changed() follows.
void TcxTreeListColumnOptions::RestoreDefaults() {
  Sorting = true;
  Customizing = true;
  TabStop = true;
  Focusing = true;
  Moving = true;
  SetEditing(true);
  FBits.Set(SizingBit, true);
  Changed();
}

// Reported only when the bit actually changed.
void TcxTreeListColumnOptions::SetBit(Integer ABit, bool AValue) {
  if (FBits.Set(ABit, AValue)) Changed();
}

void TcxTreeListColumnOptions::SetHidden(bool AValue) {
  if (FHidden == AValue) return;
  FHidden = AValue;
  Changed();
}

// ---- Column summary footer --------------------------------------------------------------------

TcxTreeListColumnSummaryFooter::TcxTreeListColumnSummaryFooter(TcxTreeListColumn* AColumn)
    : TcxOwnedInterfacedPersistent(AColumn), FColumn(AColumn) {}

// Format is set before Kind, so an item made by SetKind receives the source's format through
// FFormat. Either setter may report by itself before the final Changed().
void TcxTreeListColumnSummaryFooter::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxTreeListColumnSummaryFooter*>(ASource);
  if (!Source) return inherited::Assign(ASource);
  FAlignHorz = Source->FAlignHorz;
  FAlignVert = Source->FAlignVert;
  FMultiLine = Source->FMultiLine;
  SetFormat(Source->Format());
  SetKind(Source->Kind());
  Changed();
}

// Null when the column has no tree list or its data controller has no summary.
TcxDataFooterSummaryItems* TcxTreeListColumnSummaryFooter::Items() const {
  TcxCustomTreeListControl* TreeList = FColumn->TreeList();
  if (!TreeList || !TreeList->DataController()->Summary()) return nullptr;
  return TreeList->DataController()->Summary()->FooterSummaryItems();
}

// The item is found by its link to this column, and an index of -1 means none.
TcxDataSummaryItem* TcxTreeListColumnSummaryFooter::SummaryItem() const {
  TcxDataFooterSummaryItems* List = Items();
  if (!List) return nullptr;
  const Integer Index = List->IndexOfItemLink(FColumn);
  return Index >= 0 ? List->Items(Index) : nullptr;
}

TcxSummaryKind TcxTreeListColumnSummaryFooter::Kind() const {
  TcxDataSummaryItem* Item = SummaryItem();
  return Item ? Item->Kind() : skNone;
}

// ItemChanges is true only when an existing item would be freed (skNone) or a missing one made
// (any other kind). Changing the kind of an existing item does not require the typed text to be
// stored.
void TcxTreeListColumnSummaryFooter::SetKind(TcxSummaryKind AValue) {
  TcxDataSummaryItem* Item = SummaryItem();
  // A footer item made or freed changes the data controller's items under
  // an open editor: what was typed in it is kept (stored first; a value the
  // editor refuses keeps the kind as it is).
  const bool ItemChanges = AValue == skNone ? Item != nullptr : Item == nullptr;
  TcxCustomTreeListControl* TreeList = FColumn->TreeList();
  if (ItemChanges && TreeList && !TreeList->StoreTypedTextBeforeItemsChange()) return;
  if (AValue == skNone) {
    if (!Item) return;
    // The format is kept before the item is freed, so Format() still answers it and a later kind
    // reuses it.
    FFormat = Item->Format();
    Item->Free();
  } else if (Item) {
    // The same kind returns without calling Changed().
    if (Item->Kind() == AValue) return;
    Item->SetKind(AValue);
  } else {
    // A column outside a tree list has no data controller to keep the kind.
    TcxDataFooterSummaryItems* List = Items();
    if (!List) return;
    // The new item takes the kept format, and then the SummaryItemMade hook runs.
    SummaryItemMade(List->Add(FColumn, spFooter, AValue, FFormat));
  }
  Changed();
}

// While there is no item, the format answered is the one kept here.
String TcxTreeListColumnSummaryFooter::Format() const {
  TcxDataSummaryItem* Item = SummaryItem();
  return Item ? Item->Format() : FFormat;
}

// The comparison is with the effective format, which is the item's when one exists. FFormat is
// always updated so that the value outlives the item.
void TcxTreeListColumnSummaryFooter::SetFormat(const String& AValue) {
  if (Format() == AValue) return;
  FFormat = AValue;
  if (TcxDataSummaryItem* Item = SummaryItem()) Item->SetFormat(AValue);
  Changed();
}

void TcxTreeListColumnSummaryFooter::SetAlignHorz(TAlignment AValue) {
  if (FAlignHorz == AValue) return;
  FAlignHorz = AValue;
  Changed();
}

void TcxTreeListColumnSummaryFooter::SetAlignVert(TcxAlignmentVert AValue) {
  if (FAlignVert == AValue) return;
  FAlignVert = AValue;
  Changed();
}

void TcxTreeListColumnSummaryFooter::SetMultiLine(bool AValue) {
  if (FMultiLine == AValue) return;
  FMultiLine = AValue;
  Changed();
}

// The index is looked up here rather than through SummaryItem, because the summary's texts are
// fetched by index.
String TcxTreeListColumnSummaryFooter::Text() const {
  TcxDataFooterSummaryItems* List = Items();
  if (!List) return String();
  const Integer Index = List->IndexOfItemLink(FColumn);
  return Index >= 0 ? List->Summary()->FooterSummaryTexts(Index) : String();
}

// Layout is skipped when the column has no tree list, the view's footer is off, the tree list is
// locked, or it is being destroyed.
void TcxTreeListColumnSummaryFooter::Changed() {
  TcxCustomTreeListControl* TreeList = FColumn->TreeList();
  if (TreeList && TreeList->OptionsView()->Footer() && !TreeList->IsLocked() && !TreeList->IsDestroying())
    TreeList->LayoutChanged();
}
