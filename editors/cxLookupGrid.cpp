/*
 * Implements a lookup grid control. An options object, a column collection and a grid control work
 * together, with a view-info that lays out headers, rows and cells and a painter that draws only
 * from that layout. Options and columns report edits through Changed(lgcLayout); the grid collects
 * these as pending flags and applies them when its update lock count is back at zero, through
 * Refresh, then SetTopRowIndex, then the view-info's Calculate and UpdateLayout. Each column is
 * tied to the data controller item with the same index, which holds its sort order and text-edit
 * flag. Data controller notifications arrive in DataControllerChanged. Mouse and keyboard move the
 * focused row through the controller, whose focus notification repaints the affected rows.
 * BeginUpdate and EndUpdate must be called in pairs.
 */
#include "editors/cxLookupGrid.h"

#include <algorithm>

#include "editors/cxBlobEdit.h"
#include "editors/cxEditDataRegisteredRepositoryItems.h"
#include "editors/cxEditRepositoryItems.h"
#include "editors/cxEditViewInfo.h"
#include "editors/cxTextEdit.h"
#include "foundation/cxClasses.h"
#include "foundation/cxLookAndFeelPainters.h"
#include "platform/gui/messages.h"
#include "platform/gui/windowing.h"

namespace {

// A cell's text keeps one pixel off its grid lines on every side.
constexpr Integer CellContentInset = 1;
// The plain text editor's content height above its text: one pixel of
// margin above and below the text.
constexpr Integer EditorTextMargins = 2;
// The row adds this to the largest editor content height.
constexpr Integer RowHeightExtra = 2;
// The colour of the grid lines.
constexpr TColor GridLineColor = clBtnFace;

// Gives AMin whenever AMax is below AMin, so an empty range never yields a negative index. For
// example, Clamp(7, 0, 4) is 4, and Clamp(5, 0, -1) is 0.
Integer Clamp(Integer AValue, Integer AMin, Integer AMax) { return std::max(AMin, std::min(AValue, AMax)); }

}  // namespace

// ---------------------------------------------------------------------------
// TcxLookupGridOptions

TPersistent* TcxLookupGridOptions::GetOwner() const { return FGrid; }

// Each setter fires its own Changed. Doing all six inside one grid update means their layout
// requests only collect as pending flags, and they are applied once at EndUpdate. OnChanged still
// fires once for each option that actually changed. A source that is not a lookup grid options
// object goes to the base Assign.
void TcxLookupGridOptions::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TcxLookupGridOptions*>(ASource);
  if (!source) {
    TPersistent::Assign(ASource);
    return;
  }
  FGrid->BeginUpdate();
  SetAnsiSort(source->AnsiSort());
  SetCaseInsensitive(source->CaseInsensitive());
  SetColumnSorting(source->ColumnSorting());
  SetGridLines(source->GridLines());
  SetRowSelect(source->RowSelect());
  SetShowHeader(source->ShowHeader());
  FGrid->EndUpdate();
}

// The two compare options are not stored here. They are bits in the data controller's options, so
// this object and the controller always read the same value.
bool TcxLookupGridOptions::AnsiSort() const { return FGrid->DataController()->HasOption(dcoCompareLocaleAware); }
void TcxLookupGridOptions::SetAnsiSort(bool Value) { SetCompareOption(dcoCompareLocaleAware, Value); }
bool TcxLookupGridOptions::CaseInsensitive() const { return FGrid->DataController()->HasOption(dcoCompareIgnoreCase); }
void TcxLookupGridOptions::SetCaseInsensitive(bool Value) { SetCompareOption(dcoCompareIgnoreCase, Value); }

// Does nothing when the bit already matches. Otherwise it sets or clears only this bit and keeps
// the others; for example, clearing 0b0100 from 0b0101 leaves 0b0001.
void TcxLookupGridOptions::SetCompareOption(Word AOption, bool Value) {
  TcxCustomDataController* controller = FGrid->DataController();
  if (controller->HasOption(AOption) == Value) return;
  controller->SetOptions(Value ? (controller->GetOptions() | AOption) : (controller->GetOptions() & ~AOption));
  Changed();
}

void TcxLookupGridOptions::SetColumnSorting(bool Value) {
  if (FColumnSorting == Value) return;
  FColumnSorting = Value;
  Changed();
}

void TcxLookupGridOptions::SetGridLines(TcxGridLines Value) {
  if (FGridLines == Value) return;
  FGridLines = Value;
  Changed();
}

void TcxLookupGridOptions::SetRowSelect(bool Value) {
  if (FRowSelect == Value) return;
  FRowSelect = Value;
  // The flag is set before clearing the focused column. SetFocusedColumn also forces null while
  // RowSelect is on, so no column can stay focused in row-select mode.
  if (Value) FGrid->SetFocusedColumn(nullptr);
  Changed();
}

void TcxLookupGridOptions::SetShowHeader(bool Value) {
  if (FShowHeader == Value) return;
  FShowHeader = Value;
  Changed();
}

// Requests a layout first, which happens now or at the end of the grid's update, and only then
// notifies listeners.
void TcxLookupGridOptions::Changed() {
  FGrid->Changed(lgcLayout);
  OnChanged(this);
}

// ---------------------------------------------------------------------------
// TcxLookupGridColumn

TcxLookupGridDefaultValuesProvider::TcxLookupGridDefaultValuesProvider(TcxLookupGridColumn* AColumn)
    : TcxCustomEditDefaultValuesProvider(nullptr), FColumn(AColumn) {}

// Uses the column's collection index as the data item index. It reports false when the column is
// in no grid or has no matching item in the controller.
bool TcxLookupGridDefaultValuesProvider::HasDisplayFormat(bool) {
  TcxCustomLookupGrid* grid = FColumn->Grid();
  if (!grid || FColumn->Index() >= grid->DataController()->GetItemCount()) return false;
  return grid->DataController()->GetItemTextStored(FColumn->Index());
}

TcxLookupGridColumn::TcxLookupGridColumn(TCollection* ACollection)
    : TCollectionItem(ACollection), FLookupValuesProvider(std::make_unique<TcxLookupGridDefaultValuesProvider>(this)) {}

// Stops listening before anything else, so the repository item cannot call back into a column that
// is being torn down.
TcxLookupGridColumn::~TcxLookupGridColumn() {
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  // Leaves the columns while still a column: the grid is told of the
  // removal with this object whole. The grid is told while this column is
  // still listed but its data item is gone, so it is laid out only at the
  // end of its update, over the columns that stay.
  TcxCustomLookupGrid* grid = Grid();
  // BeginUpdate and EndUpdate go through the data controller, so the update bracket is skipped
  // when the grid has no controller.
  if (grid && !grid->DataController()) grid = nullptr;
  if (grid) grid->BeginUpdate();
  SetCollection(nullptr);
  if (grid) grid->EndUpdate();
}

// Relies on the collection being a TcxLookupGridColumns. A column that is not in a collection has
// no grid.
TcxCustomLookupGrid* TcxLookupGridColumn::Grid() const {
  auto* columns = static_cast<TcxLookupGridColumns*>(Collection());
  return columns ? columns->Grid() : nullptr;
}

// RestoreDefaults runs first, so a caption or width the source left unset is also unset here
// rather than kept from before. MinWidth is copied before Width, so the copied width is clamped
// against the copied minimum. The collection update also locks the grid, so the many Changed calls
// lead to one layout.
void TcxLookupGridColumn::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TcxLookupGridColumn*>(ASource);
  if (!source) {
    TCollectionItem::Assign(ASource);
    return;
  }
  TCollection* columns = Collection();
  if (columns) columns->BeginUpdate();
  RestoreDefaults();
  if (source->IsCaptionStored()) SetCaption(source->Caption());
  SetHeaderAlignment(source->HeaderAlignment());
  SetMinWidth(source->MinWidth());
  SetFixed(source->Fixed());
  SetSorting(source->Sorting());
  SetSortOrder(source->SortOrder());
  SetRepositoryItem(source->RepositoryItem());
  if (source->IsWidthStored()) SetWidth(source->Width());
  if (columns) columns->EndUpdate();
}

// Always marks the caption as assigned and fires Changed, even for the same text. This way an
// explicitly set empty caption counts as stored.
void TcxLookupGridColumn::SetCaption(const String& Value) {
  FCaption = Value;
  FCaptionAssigned = true;
  Changed();
}

void TcxLookupGridColumn::SetFixed(bool Value) {
  if (FFixed == Value) return;
  FFixed = Value;
  Changed();
}

void TcxLookupGridColumn::SetHeaderAlignment(TAlignment Value) {
  if (FHeaderAlignment == Value) return;
  FHeaderAlignment = Value;
  Changed();
}

// A negative minimum becomes 0. An assigned width below the new minimum is raised to it: an
// assigned width of 30 becomes 50 when the minimum is set to 50. A width that was never assigned
// is left alone, because Width() applies the minimum when it is read.
void TcxLookupGridColumn::SetMinWidth(Integer Value) {
  Value = std::max(Value, 0);
  if (FMinWidth == Value) return;
  FMinWidth = Value;
  if (FWidthAssigned && FWidth < FMinWidth) FWidth = FMinWidth;
  Changed();
}

void TcxLookupGridColumn::SetSorting(bool Value) {
  if (FSorting == Value) return;
  FSorting = Value;
  Changed();
}

// The sort order lives in the data controller under this column's item index. It is soNone when
// the column has no grid, the grid has no controller, or the item does not exist.
TcxDataSortOrder TcxLookupGridColumn::SortOrder() const {
  TcxCustomLookupGrid* grid = Grid();
  if (!grid || !grid->DataController() || ItemIndex() >= grid->DataController()->GetItemCount()) return soNone;
  return grid->DataController()->GetItemSortOrder(ItemIndex());
}

void TcxLookupGridColumn::SetSortOrder(TcxDataSortOrder Value) {
  TcxCustomLookupGrid* grid = Grid();
  // Without a grid the order is silently dropped. An unchanged order causes no Changed call.
  if (!grid || SortOrder() == Value) return;
  grid->DataController()->SetItemSortOrder(ItemIndex(), Value);
  Changed();
}

// The listener moves from the old item to the new one, so callbacks come only from the current
// item. PropertiesChanged then refreshes the controller's text-edit flag for the new editor.
void TcxLookupGridColumn::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (FRepositoryItem == Value) return;
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = Value;
  if (FRepositoryItem) FRepositoryItem->AddListener(this);
  PropertiesChanged();
  Changed();
}

// The minimum wins over both an assigned width and the default width. For example, a default of 40
// with a minimum of 60 reads as 60.
Integer TcxLookupGridColumn::Width() const {
  return std::max(FWidthAssigned ? FWidth : DefaultWidth(), FMinWidth);
}

// The value is clamped to the minimum before it is compared: setting 10 with a minimum of 20
// stores 20. The first assignment always marks the width as assigned, even when it equals the
// default.
void TcxLookupGridColumn::SetWidth(Integer Value) {
  Value = std::max(Value, FMinWidth);
  if (FWidthAssigned && FWidth == Value) return;
  FWidth = Value;
  FWidthAssigned = true;
  Changed();
}

// Resets only the layout fields. The repository item and the sort order, which the data controller
// holds, are kept.
void TcxLookupGridColumn::RestoreDefaults() {
  FCaption.clear();
  FCaptionAssigned = false;
  FWidth = 0;
  FWidthAssigned = false;
  FHeaderAlignment = taLeftJustify;
  FMinWidth = cxLookupGridDefaultMinWidth;
  FFixed = false;
  FSorting = true;
  Changed();
}

// Compares the index read back before and after the base call rather than trusting Value. The
// matching data controller field is then moved to the same place, so the column index and the item
// index stay equal.
void TcxLookupGridColumn::SetIndex(Integer Value) {
  const Integer old = Index();
  TCollectionItem::SetIndex(Value);
  const Integer now = Index();
  TcxCustomLookupGrid* grid = Grid();
  if (old == now || !grid || !grid->DataController()) return;
  grid->DataController()->Fields()->Move(old, now);
  grid->DataController()->UpdateItemIndexes();
}

// Picks the repository item registered for the value type of this column's data item. It is null
// when the column has no grid or no matching item.
TcxEditRepositoryItem* TcxLookupGridColumn::DefaultRepositoryItem() const {
  TcxCustomLookupGrid* grid = Grid();
  if (!grid || ItemIndex() >= grid->DataController()->GetItemCount()) return nullptr;
  return GetEditDataRegisteredRepositoryItems()->GetItemByValueType(
      grid->DataController()->GetItemValueTypeClass(ItemIndex()));
}

// Resolution order: the item set on the column, then the default for the data type, then a text
// item. The column creates and owns that text item on first need and reuses it afterwards.
TcxEditRepositoryItem* TcxLookupGridColumn::GetRepositoryItem() {
  if (FRepositoryItem) return FRepositoryItem;
  if (TcxEditRepositoryItem* item = DefaultRepositoryItem()) return item;
  // Nothing registered for the data: the column shows it as text.
  if (!FInternalItem) FInternalItem = std::make_unique<TcxEditRepositoryTextItem>(nullptr);
  return FInternalItem.get();
}

// Only the removal of the column's own item matters. After it, the column falls back to the
// default and text items of GetRepositoryItem.
void TcxLookupGridColumn::ItemRemoved(TcxEditRepositoryItem* Sender) {
  if (Sender != FRepositoryItem) return;
  FRepositoryItem = nullptr;
  PropertiesChanged();
  Changed();
}

void TcxLookupGridColumn::PropertiesChanged(TcxEditRepositoryItem*) {
  PropertiesChanged();
  Changed();
}

// Tells the data controller whether the column's current properties are text-edit properties. It
// is skipped when the column has no grid, no controller or no matching item.
void TcxLookupGridColumn::PropertiesChanged() {
  TcxCustomLookupGrid* grid = Grid();
  TcxCustomDataController* data = grid ? grid->DataController() : nullptr;
  if (!data || ItemIndex() >= data->GetItemCount()) return;
  data->SetItemIsTextEdit(ItemIndex(), cxIsTextEditProperties(GetProperties()));
}

// Reports a change of this item only. The collection passes it to Update, which requests a grid
// layout.
void TcxLookupGridColumn::Changed() { TCollectionItem::Changed(false); }

// ---------------------------------------------------------------------------
// TcxLookupGridColumns

TPersistent* TcxLookupGridColumns::GetOwner() const { return FGrid; }

// The grid lock makes the layout request from ColumnAdded pend until the add is complete. It is
// then applied once.
TcxLookupGridColumn* TcxLookupGridColumns::Add() {
  FGrid->BeginUpdate();
  auto* column = static_cast<TcxLookupGridColumn*>(TCollection::Add());
  FGrid->EndUpdate();
  return column;
}

void TcxLookupGridColumns::BeginUpdate() {
  TCollection::BeginUpdate();
  FGrid->BeginUpdate();
}

// The collection ends first. Its update notice then arrives while the grid is still locked, so it
// only pends, and the grid's EndUpdate applies it once.
void TcxLookupGridColumns::EndUpdate() {
  TCollection::EndUpdate();
  FGrid->EndUpdate();
}

void TcxLookupGridColumns::Update(TCollectionItem*) {
  // Changes made while loading are not laid out here. Loaded requests a layout once the whole
  // control is read.
  if (!FGrid->IsLoading()) FGrid->Changed(lgcLayout);
}

// The base handler runs first. An add becomes ColumnAdded; every other action becomes
// ColumnRemoved.
void TcxLookupGridColumns::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TCollection::Notify(Item, Action);
  auto* column = static_cast<TcxLookupGridColumn*>(Item);
  if (Action == cnAdded)
    FGrid->ColumnAdded(column);
  else
    FGrid->ColumnRemoved(column);
}

// ---------------------------------------------------------------------------
// TcxLookupGridViewInfo

bool TcxLookupGridViewInfo::HasHorzLines() const {
  const TcxGridLines lines = FGrid->Options()->GridLines();
  return lines == glBoth || lines == glHorizontal;
}

bool TcxLookupGridViewInfo::HasVertLines() const {
  const TcxGridLines lines = FGrid->Options()->GridLines();
  return lines == glBoth || lines == glVertical;
}

// The order matters. Headers come first because the rows start at the header bottom, and the row
// height must be known before rows are placed from the current top row.
void TcxLookupGridViewInfo::Calculate() {
  BorderSize = FGrid->BorderThickness();
  ClientBounds = FGrid->ContentBounds();
  CalculateHeaders();
  CalculateRowHeight();
  RowsBounds = Rect(ClientBounds.Left, HeadersBounds.Bottom, ClientBounds.Right, ClientBounds.Bottom);
  CalculateRows(FGrid->TopRowIndex());
}

// The header band has zero height when headers are hidden or there are no columns. Otherwise its
// height comes from the look-and-feel painter for the font's text height.
void TcxLookupGridViewInfo::CalculateHeaders() {
  Columns.clear();
  HeadersBounds = Rect(ClientBounds.Left, ClientBounds.Top, ClientBounds.Right, ClientBounds.Top);
  const Integer count = FGrid->ColumnCount();
  if (count == 0) return;
  const TcxCustomLookAndFeelPainter* painter = FGrid->LookAndFeelPainter();
  if (FGrid->Options()->ShowHeader()) {
    TcxScreenCanvas canvas;
    canvas.SetFont(FGrid->Font());
    HeadersBounds.Bottom += painter->HeaderHeightForText(canvas.GetTextHeight(u"Wg"));
  }
  // Each column's width, minimum and fixed flag feed the distribution over the client width.
  // Columns are then placed left to right at their distributed AutoWidth.
  TcxAutoWidthObject widths(count);
  for (Integer i = 0; i < count; ++i) {
    TcxLookupGridColumn* column = FGrid->Column(i);
    TcxAutoWidthItem* item = widths.NewItem();
    item->Width = column->Width();
    item->MinWidth = column->MinWidth();
    item->Fixed = column->Fixed();
  }
  widths.AvailableWidth = ClientBounds.Right - ClientBounds.Left;
  widths.DistributeWidth();
  Integer left = ClientBounds.Left;
  for (Integer i = 0; i < count; ++i) {
    TcxLookupGridColumn* column = FGrid->Column(i);
    TcxLookupGridColumnViewInfo info;
    info.ColumnIndex = i;
    info.Bounds = Rect(left, HeadersBounds.Top, left + widths.ItemAt(i)->AutoWidth, HeadersBounds.Bottom);
    left = info.Bounds.Right;
    info.Alignment = column->HeaderAlignment();
    // With three columns, the first gets only a right neighbour, the middle one both, and the last
    // only a left neighbour. A single column gets neither.
    info.Neighbors = (i > 0 ? TcxNeighbors(nLeft) : 0u) | (i < count - 1 ? TcxNeighbors(nRight) : 0u);
    info.Borders = painter->HeaderVisibleBorders(info.Neighbors);
    info.ContentBounds = painter->HeaderContentRect(info.Bounds, info.Borders);
    info.SortOrder = column->SortOrder();
    info.Text = column->Caption();
    Columns.push_back(info);
  }
}

TcxLookupGridViewInfo::~TcxLookupGridViewInfo() = default;

// Rebuilt on every layout. Both vectors get exactly one entry per column, with empty entries for
// columns without properties, so they can be indexed by column index. The style objects live in
// FColumnStyles for as long as the view data made from them.
void TcxLookupGridViewInfo::PrepareColumnViewData() {
  FColumnViewData.clear();
  FColumnStyles.clear();
  for (Integer i = 0; i < FGrid->ColumnCount(); ++i) {
    TcxLookupGridColumn* column = FGrid->Columns()->Items(i);
    TcxEditRepositoryItem* item = column->GetRepositoryItem();
    TcxCustomEditProperties* properties = item ? item->Properties() : nullptr;
    if (!properties) {
      FColumnStyles.emplace_back();
      FColumnViewData.emplace_back();
      continue;
    }
    // The editor's own style class; its buttons show only in an active editor.
    auto* style = static_cast<TcxCustomEditStyle*>(properties->GetStyleClass()->Create(nullptr, true));
    FColumnStyles.emplace_back(style);
    style->SetButtonTransparency(ebtHideInactive);
    style->SetFont(FGrid->Font());
    properties->BeginUpdate();
    properties->SetDefaultValuesProvider(column->GetDefaultValuesProvider());
    properties->EndUpdate(false);
    FColumnViewData.emplace_back(properties->CreateViewData(style, true));
  }
}

// Example: with a 13-pixel font line and no columns, content is 15 and RowHeight 17. Once any
// column's view data is measured, that default is replaced rather than kept as a floor. A single
// column measuring 17 gives RowHeight 19. RowStep adds a line width only when horizontal lines are
// drawn.
void TcxLookupGridViewInfo::CalculateRowHeight() {
  PrepareColumnViewData();
  TcxScreenCanvas canvas;
  canvas.SetFont(FGrid->Font());
  // The tallest of the column editors' content for no value (a text
  // editor's line, a check box's glyph); a plain line without columns.
  Integer content = canvas.GetTextHeight(u"Wg") + EditorTextMargins;
  bool measured = false;
  for (const auto& data : FColumnViewData) {
    if (!data) continue;
    const Integer height = data->CalcContentExtent(&canvas, Null(), TcxEditSizeProperties{}).cy;
    content = measured ? std::max(content, height) : height;
    measured = true;
  }
  RowHeight = content + RowHeightExtra;
  RowStep = RowHeight + (HasHorzLines() ? cxLookupGridLineWidth : 0);
}

// Fills a laid-out row from the data controller. A cell is focused only in the focused row, only
// without row select, and only for the focused column. A negative record index leaves every cell
// with empty text and no editor view. Cell editor views are rebuilt on every call.
void TcxLookupGridViewInfo::FillRow(TcxLookupGridRowViewInfo& ARow) {
  TcxCustomDataController* controller = FGrid->DataController();
  ARow.RecordIndex = controller->GetRowInfo(ARow.RowIndex).RecordIndex;
  ARow.Focused = ARow.RowIndex == controller->GetFocusedRowIndex();
  ARow.Selected = controller->IsRowSelected(ARow.RowIndex);
  for (auto& cell : ARow.Cells) {
    cell.Focused = ARow.Focused && !FGrid->Options()->RowSelect() && FGrid->FocusedColumn() &&
                   FGrid->FocusedColumn()->Index() == cell.ColumnIndex;
    cell.Text = ARow.RecordIndex >= 0 ? controller->GetDisplayText(ARow.RecordIndex, cell.ColumnIndex) : String();
    cell.EditViewInfo.reset();
    TcxCustomEditViewData* data =
        cell.ColumnIndex < Integer(FColumnViewData.size()) ? FColumnViewData[size_t(cell.ColumnIndex)].get() : nullptr;
    if (!data || ARow.RecordIndex < 0) continue;
    // A plain text editor (or one working on text) shows the data's display
    // text; the others show the value their own way.
    TcxCustomEditProperties* properties = data->Properties();
    const bool showsText =
        dynamic_cast<TcxTextEditProperties*>(properties) || properties->GetValueKind(false) == cxEditValueKindText;
    // Text editors get the display text already read for the cell. Other editors get the raw
    // value.
    const Variant value = showsText
                              ? Variant(cell.Text)
                              : controller->GetValue(ARow.RecordIndex, cell.ColumnIndex);
    auto* info = dynamic_cast<TcxCustomEditViewInfo*>(properties->GetViewInfoClass()->Create());
    if (!info) continue;
    cell.EditViewInfo.reset(info);
    if (auto* text = dynamic_cast<TcxCustomTextEditViewData*>(data)) text->EditValue = value;
    TcxScreenCanvas canvas;
    // Laid out at the cell's content bounds with a pointer outside the control and no button
    // pressed.
    CalcViewInfoAtOrigin(data, &canvas, cell.ContentBounds, TPoint{-1, -1}, cxmbNone, 0, info, false);
    info->Font = FGrid->Font();
    data->EditValueToDrawValue(&canvas, value, info);
    // Without a live editor the text view draws the text itself.
    if (auto* text = dynamic_cast<TcxCustomTextEditViewInfo*>(info)) text->DrawsText = true;
  }
}

// Places rows from AFirstRow until the data or the room runs out. The last row may overhang the
// bottom and then counts as partly visible. For example, with RowsBounds 0 to 100 and a RowStep of
// 20, five rows fit exactly. With a RowStep of 21, four rows fit and a fifth overhangs.
void TcxLookupGridViewInfo::CalculateRows(Integer AFirstRow) {
  Rows.clear();
  VisibleRowCount = 0;
  PartVisibleRowCount = 0;
  const Integer rowCount = FGrid->RowCount();
  const Integer right = Columns.empty() ? RowsBounds.Left : Columns.back().Bounds.Right;
  Integer top = RowsBounds.Top;
  for (Integer row = std::max(AFirstRow, 0); row < rowCount && top < RowsBounds.Bottom; ++row) {
    TcxLookupGridRowViewInfo info;
    info.RowIndex = row;
    const bool lastOfData = row == rowCount - 1;
    // Horizontal lines give every row a bottom line. With vertical lines only, the last data row
    // alone gets one, to close the table, unless it ends exactly at the bottom edge.
    const bool bottomLine =
        HasHorzLines() || (FGrid->Options()->GridLines() == glVertical && lastOfData &&
                           top + RowHeight != RowsBounds.Bottom);
    info.Bounds = Rect(RowsBounds.Left, top, right, top + RowHeight + (bottomLine ? cxLookupGridLineWidth : 0));
    info.Borders = bottomLine ? BorderBit(bBottom) : 0;
    info.ContentBounds = info.Bounds;
    if (bottomLine) info.ContentBounds.Bottom -= cxLookupGridLineWidth;
    for (const auto& column : Columns) {
      TcxLookupGridCellViewInfo cell;
      cell.ColumnIndex = column.ColumnIndex;
      cell.Bounds = Rect(column.Bounds.Left, info.Bounds.Top, column.Bounds.Right, info.Bounds.Bottom);
      const bool lastCell = column.ColumnIndex == Integer(Columns.size()) - 1;
      // Vertical lines give every cell a right line. With horizontal lines only, the last column
      // alone gets one.
      const bool rightLine = HasVertLines() || (FGrid->Options()->GridLines() == glHorizontal && lastCell);
      cell.Borders = info.Borders | (rightLine ? BorderBit(bRight) : 0);
      cell.ContentBounds = cell.Bounds;
      if (rightLine) cell.ContentBounds.Right -= cxLookupGridLineWidth;
      if (bottomLine) cell.ContentBounds.Bottom -= cxLookupGridLineWidth;
      InflateRect(cell.ContentBounds, -CellContentInset, -CellContentInset);
      info.Cells.push_back(cell);
    }
    FillRow(info);
    if (info.Bounds.Bottom <= RowsBounds.Bottom)
      ++VisibleRowCount;
    else
      ++PartVisibleRowCount;
    top = info.Bounds.Bottom;
    Rows.push_back(std::move(info));
  }
  // When only a partial row fits, it still counts as one visible row, so paging and focus handling
  // always have at least one row to move by.
  if (VisibleRowCount == 0 && PartVisibleRowCount > 0) VisibleRowCount = 1;
  VisibleRowsBounds = Rect(RowsBounds.Left, RowsBounds.Top, RowsBounds.Right, std::min(top, RowsBounds.Bottom));
  // EmptyRight covers the header band and the rows to the right of the last column. EmptyBottom
  // covers the space below the last row, up to that column edge.
  EmptyRight = Rect(right, HeadersBounds.Top, ClientBounds.Right, ClientBounds.Bottom);
  EmptyBottom = Rect(RowsBounds.Left, std::min(top, RowsBounds.Bottom), right, RowsBounds.Bottom);
}

// Walks back from ALastRow while one more whole RowStep still fits. For example, with a height of
// 100, a RowStep of 20 and ALastRow 10, it returns 6, so rows 6 to 10 fill the area.
Integer TcxLookupGridViewInfo::FirstRowForLastRow(Integer ALastRow) {
  const Integer height = RowsBounds.Bottom - RowsBounds.Top;
  Integer first = ALastRow;
  Integer used = RowStep;
  while (first > 0 && used + RowStep <= height) {
    --first;
    used += RowStep;
  }
  return std::max(first, 0);
}

void TcxLookupGridViewInfo::RecalculateRow(Integer ARowIndex) {
  if (TcxLookupGridRowViewInfo* row = FindRow(ARowIndex)) FillRow(*row);
}

const TcxLookupGridColumnViewInfo* TcxLookupGridColumnsViewInfo::FindColumn(Integer AColumnIndex) const {
  for (const auto& column : *this)
    if (column.ColumnIndex == AColumnIndex) return &column;
  return nullptr;
}

TcxLookupGridRowViewInfo* TcxLookupGridRowsViewInfo::FindRow(Integer ARowIndex) {
  for (auto& row : *this)
    if (row.RowIndex == ARowIndex) return &row;
  return nullptr;
}

// The column is matched by X alone. A header hit needs a column under the point. A row hit ignores
// the overhanging part of a partial row below RowsBounds. Both indexes stay -1 when nothing
// matches.
TcxLookupGridHitKind TcxLookupGridViewInfo::HitTest(const TPoint& P, Integer& ARowIndex,
                                                    Integer& AColumnIndex) const {
  ARowIndex = -1;
  AColumnIndex = -1;
  for (const auto& column : Columns)
    if (P.X >= column.Bounds.Left && P.X < column.Bounds.Right) AColumnIndex = column.ColumnIndex;
  if (PtInRect(HeadersBounds, P)) return AColumnIndex >= 0 ? lghtHeader : lghtNone;
  for (const auto& row : Rows)
    if (PtInRect(row.Bounds, P) && P.Y < RowsBounds.Bottom) {
      ARowIndex = row.RowIndex;
      return lghtRow;
    }
  return lghtNone;
}

// ---------------------------------------------------------------------------
// TcxLookupGridPainter

void TcxLookupGridPainter::Paint(TcxCanvas* ACanvas) {
  // Headers are drawn first, then the empty areas in the grid colour, then the rows.
  TcxLookupGridViewInfo* info = FGrid->ViewInfo();
  ACanvas->GetFont()->Assign(FGrid->Font());
  for (const auto& column : info->Columns) PaintHeader(ACanvas, column);
  ACanvas->SetBrushColor(FGrid->Color());
  ACanvas->FillRectOrTileBitmap(info->EmptyRight, nullptr);
  ACanvas->FillRectOrTileBitmap(info->EmptyBottom, nullptr);
  for (const auto& row : info->Rows) PaintRow(ACanvas, row);
}

void TcxLookupGridPainter::PaintHeader(TcxCanvas* ACanvas, const TcxLookupGridColumnViewInfo& AColumn) {
  const TcxCustomLookAndFeelPainter* painter = FGrid->LookAndFeelPainter();
  TRect textArea = AColumn.ContentBounds;
  TRect markArea{};
  // The sort mark takes its width from the right of the header content, and the caption is drawn
  // in what remains.
  if (AColumn.SortOrder != soNone) {
    const TPoint size = painter->SortMarkAreaSize();
    markArea = Rect(textArea.Right - size.X, textArea.Top, textArea.Right, textArea.Bottom);
    textArea.Right = markArea.Left;
  }
  painter->PaintHeader(ACanvas, AColumn.Bounds, textArea, AColumn.Neighbors, AColumn.Borders, cxbsNormal,
                       AColumn.Alignment, vaCenter, false, true, AColumn.Text, FGrid->Font(),
                       painter->HeaderTextColor(), painter->HeaderColor(), TcxDrawBackgroundEvent{});
  if (AColumn.SortOrder != soNone) painter->PaintSortMark(ACanvas, markArea, AColumn.SortOrder == soAscending);
}

void TcxLookupGridPainter::PaintRow(TcxCanvas* ACanvas, const TcxLookupGridRowViewInfo& ARow) {
  const TcxCustomLookAndFeelPainter* painter = FGrid->LookAndFeelPainter();
  for (const auto& cell : ARow.Cells) {
    // The focused cell of a selected focused row keeps the normal colours. Only the other cells
    // are drawn highlighted.
    const bool highlighted = ARow.Selected && ARow.Focused && !cell.Focused;
    const TColor color = highlighted ? painter->SelectionColor() : FGrid->Color();
    const TColor textColor = highlighted ? painter->SelectionTextColor() : FGrid->Font()->Color();
    TRect inner = cell.Bounds;
    // The fill stays inside the line bands, which are drawn over the full cell bounds afterwards.
    if (cell.Borders & BorderBit(bRight)) inner.Right -= cxLookupGridLineWidth;
    if (cell.Borders & BorderBit(bBottom)) inner.Bottom -= cxLookupGridLineWidth;
    ACanvas->SetBrushColor(color);
    ACanvas->FillRectOrTileBitmap(inner, nullptr);
    ACanvas->DrawBorderBands(cell.Bounds, GridLineColor, cell.Borders, cxLookupGridLineWidth);
    ACanvas->GetBrush()->SetColor(color);
    ACanvas->GetFont()->SetColor(textColor);
    if (TcxCustomEditViewInfo* info = cell.EditViewInfo.get()) {
      // The cell through its column editor's look, in the row's colours.
      info->BackgroundColor = color;
      info->TextColor = textColor;
      info->IsSelected = highlighted;
      PaintViewInfoAtOrigin(info, ACanvas);
      if (auto* text = dynamic_cast<TcxCustomTextEditViewInfo*>(info)) text->TextOutPrepared = false;
      continue;
    }
    ACanvas->DrawTextWithFlags(cell.Text, cell.ContentBounds, true,
                               cxAlignLeft | cxAlignVCenter | cxSingleLine | cxShowEndEllipsis);
  }
  // The focus frame is drawn only while the grid has the focus or works as a popup list.
  if (ARow.Focused && (FGrid->IsPopupList() || FGrid->HasFocus())) ACanvas->DrawFocusFrame(ARow.ContentBounds);
}

// ---------------------------------------------------------------------------
// TcxCustomLookupGrid

TcxCustomLookupGrid::TcxCustomLookupGrid(TComponent* AOwner) : TcxControl(AOwner) {
  // Options, view-info and painter, and columns exist before the data controller. Hooking the
  // controller routes its notifications to DataControllerChanged. The property setters that follow
  // run once all parts exist.
  FOptions = std::make_unique<TcxLookupGridOptions>(this);
  CreateViewInfoAndPainter();
  RecreateColumns();
  FDataController = CreateDataController();
  HookDataController();
  SetParentColor(false);
  SetColor(clWindow);
  SetBorderStyle(cxcbsDefault);
  SetScrollBars(ssVertical);
  SetBounds(Left(), Top(), 250, 200);
  SetKeys(dkArrows);
}

// The timer stops and the controller is unhooked, so nothing calls back during teardown. Raising
// the lock count makes every later Changed only pend, never refresh.
TcxCustomLookupGrid::~TcxCustomLookupGrid() {
  FScrollTimer.reset();
  FDataController->OnUpdateControl = TcxUpdateControlEvent();
  ++FLockCount;
  // The columns go while the data controller and the column collection are
  // whole: each one leaves them as a removed column does.
  FColumns->Clear();
  FColumns.reset();
  FDataController.reset();
}

std::unique_ptr<TcxCustomDataController> TcxCustomLookupGrid::CreateDataController() {
  return std::unique_ptr<TcxCustomDataController>(GetDataControllerClass()->Create(this));
}

void TcxCustomLookupGrid::DestroyDataController() { FDataController.reset(); }

// The hook sits on the controller instance, so a new controller must be hooked again.
void TcxCustomLookupGrid::RecreateDataController() {
  DestroyDataController();
  FDataController = CreateDataController();
  HookDataController();
}

// Any previous pair is freed first. The painter is made before the view-info.
void TcxCustomLookupGrid::CreateViewInfoAndPainter() {
  DestroyViewInfoAndPainter();
  FPainter.reset(GetPainterClass()->Create(this));
  FViewInfo.reset(GetViewInfoClass()->Create(this));
}

void TcxCustomLookupGrid::DestroyViewInfoAndPainter() {
  FViewInfo.reset();
  FPainter.reset();
}

void TcxCustomLookupGrid::RecreateColumns() {
  FColumns.reset(GetColumnsClass()->Create(this, GetColumnClass()));
}

void TcxCustomLookupGrid::HookDataController() {
  FDataController->OnUpdateControl = MakeEvent(this, &TcxCustomLookupGrid::DataControllerChanged);
}

// Falls back to the base custom painter when the look-and-feel class gives none.
const TcxCustomLookAndFeelPainter* TcxCustomLookupGrid::LookAndFeelPainter() const {
  const TcxCustomLookAndFeelPainter* painter = PainterOf(GetLookAndFeelPainterClass());
  return painter ? painter : PainterOf(cxCustomLookAndFeelPainter());
}

// An empty grid ignores the request. Otherwise the index is clamped: with 10 rows, 12 focuses row
// 9 and -3 focuses row 0. The change comes back as a controller focus notification.
void TcxCustomLookupGrid::SetFocusedRowIndex(Integer Value) {
  if (RowCount() == 0) return;
  FDataController->FocusRow(Clamp(Value, 0, RowCount() - 1));
}

// Only the focused row is repainted, because only its cells can show the column focus.
void TcxCustomLookupGrid::SetFocusedColumn(TcxLookupGridColumn* Value) {
  if (FOptions->RowSelect()) Value = nullptr;
  if (FFocusedColumn == Value) return;
  FFocusedColumn = Value;
  InvalidateFocusedRow();
}

// In grid mode, an out-of-range top may first scroll the data buffer. The top is then clamped and
// the layout computed. If a gap of at least one RowStep is left below the rows, the top is pulled
// back so the last shown row ends at the bottom. For example, with 10 rows, room for 5 and a top
// of 8, rows 8 and 9 leave a gap, and the top becomes FirstRowForLastRow(9), which is 5.
void TcxCustomLookupGrid::SetTopRowIndex(Integer Value) {
  Value = CheckGridModeTopRow(Value);
  Value = Clamp(Value, 0, std::max(RowCount() - 1, 0));
  const Integer previous = FTopRowIndex;
  FTopRowIndex = Value;
  FViewInfo->Calculate();
  const bool gapBelow = FViewInfo->EmptyBottom.Bottom - FViewInfo->EmptyBottom.Top >= FViewInfo->RowStep;
  if (gapBelow && FTopRowIndex > 0) {
    const Integer last = std::min(FTopRowIndex + std::max(FViewInfo->VisibleRowCount, 1) - 1, RowCount() - 1);
    FTopRowIndex = FViewInfo->FirstRowForLastRow(last);
    FViewInfo->Calculate();
  }
  // A popup list that scrolled ignores the next mouse move, so a still pointer does not pick the
  // row that moved under it.
  if (FTopRowIndex != previous && FIsPopupList) FPopupMouseMoveLock = true;
  UpdateLayout();
}

// Outside grid mode the index passes through unchanged. In grid mode an overshoot scrolls the
// buffer by that distance and returns the index shifted back. For example, with 20 rows, 22
// scrolls by 3 and returns 19, and -2 scrolls by -2 and returns 0.
Integer TcxCustomLookupGrid::CheckGridModeTopRow(Integer ARowIndex) {
  if (!FDataController->IsGridMode()) return ARowIndex;
  Integer distance = 0;
  if (ARowIndex < 0)
    distance = ARowIndex;
  else if (ARowIndex > RowCount() - 1)
    distance = ARowIndex - (RowCount() - 1);
  if (distance == 0) return ARowIndex;
  FDataController->ScrollGridModeBuffer(distance);
  return ARowIndex - distance;
}

// A row above the top becomes the top row. A row below the visible rows becomes the last visible
// one. For example, with top 10, 5 visible rows and row 17, the new top is 13.
void TcxCustomLookupGrid::MakeFocusedRowVisible() {
  const Integer row = FocusedRowIndex();
  if (row < 0) return;
  const Integer visible = std::max(FViewInfo->VisibleRowCount, 1);
  if (row < FTopRowIndex)
    SetTopRowIndex(row);
  else if (row >= FTopRowIndex + visible)
    SetTopRowIndex(row - visible + 1);
}

void TcxCustomLookupGrid::BeginUpdate() {
  ++FLockCount;
  FDataController->BeginUpdate();
}

// The controller ends first. Any notification it sends while the grid is still locked becomes
// pending lgcData, and the outermost EndUpdate then applies all pending changes together.
void TcxCustomLookupGrid::EndUpdate() {
  FDataController->EndUpdate();
  if (--FLockCount == 0) ApplyChanges();
}

void TcxCustomLookupGrid::Changed(TcxLookupGridChanges AChanges) {
  FPendingChanges |= AChanges;
  if (!IsLocked()) ApplyChanges();
}

// The flags are cleared before refreshing, so a Changed call made during the refresh starts a new
// set. Only layout, data and size flags cause a refresh; any other flag is simply dropped.
void TcxCustomLookupGrid::ApplyChanges() {
  const TcxLookupGridChanges changes = FPendingChanges;
  FPendingChanges = 0;
  if (changes & (lgcLayout | lgcData | lgcSize)) Refresh();
}

// A popup list draws no border, and BorderThickness reports 0 for it as well.
void TcxCustomLookupGrid::SetIsPopupList(bool Value) {
  if (FIsPopupList == Value) return;
  FIsPopupList = Value;
  SetBorderStyle(Value ? cxcbsNone : cxcbsDefault);
  Changed(lgcLayout);
}

// Adds everything above the rows (border and header) to whole row steps. For example, an offset of
// 20 with a RowStep of 18 and 8 rows gives 164.
Integer TcxCustomLookupGrid::GetHeightForRows(Integer ARowCount) {
  FViewInfo->Calculate();
  return ARowCount * FViewInfo->RowStep + (FViewInfo->RowsBounds.Top - DrawingBounds().Top);
}

// Rounds down to whole rows, with at least one row and at most RowCount rows (one when the grid is
// empty). For example, with an offset of 20, a RowStep of 18 and a height of 100, it gives 4 rows
// and a height of 92.
Integer TcxCustomLookupGrid::SnapHeightToRows(Integer AHeight) {
  FViewInfo->Calculate();
  const Integer above = FViewInfo->RowsBounds.Top - DrawingBounds().Top;
  const Integer rows = Clamp((AHeight - above) / std::max(FViewInfo->RowStep, 1), 1, std::max(RowCount(), 1));
  return GetHeightForRows(rows);
}

// Sums the columns' own widths, not the widths distributed over the client area.
Integer TcxCustomLookupGrid::GetPreferredWidth() {
  Integer width = 0;
  for (Integer i = 0; i < ColumnCount(); ++i) width += Column(i)->Width();
  return width;
}

void TcxCustomLookupGrid::ColumnAdded(TcxLookupGridColumn* AColumn) {
  // The data item is added before PropertiesChanged, so that call finds the column's item in
  // range.
  FDataController->AddItemField(AColumn);
  AColumn->PropertiesChanged();
  Changed(lgcLayout);
}

void TcxCustomLookupGrid::ColumnRemoved(TcxLookupGridColumn* AColumn) {
  // The focus reference is dropped even when there is no controller left to update.
  if (FFocusedColumn == AColumn) FFocusedColumn = nullptr;
  if (!FDataController) return;
  FDataController->RemoveItem(AColumn);
  Changed(lgcLayout);
}

void TcxCustomLookupGrid::RowClick(Integer ARowIndex, TcxLookupGridColumn* AColumn, TShiftState) {
  if (ARowIndex >= 0) SetFocusedRowIndex(ARowIndex);
  if (AColumn) SetFocusedColumn(AColumn);
}

// Ctrl removes this column's sort. Shift keeps the other sorts and flips this one. A plain click
// clears every sort first. The previous order is read before clearing, so a plain click on an
// ascending column makes it descending. Rows may reorder, so the focused row is brought into view
// after the update ends.
void TcxCustomLookupGrid::HeaderClick(TcxLookupGridColumn* AColumn, TShiftState AShift) {
  if (!FOptions->ColumnSorting() || !AColumn->Sorting()) return;
  BeginUpdate();
  if (AShift & ssCtrl) {
    AColumn->SetSortOrder(soNone);
  } else {
    const TcxDataSortOrder previous = AColumn->SortOrder();
    if (!(AShift & ssShift)) FDataController->ClearSorting(false);
    AColumn->SetSortOrder(previous == soAscending ? soDescending : soAscending);
  }
  Changed(lgcLayout);
  EndUpdate();
  MakeFocusedRowVisible();
}

// In grid mode, a buffer that does not start at the data's beginning adds one scroll position
// before the first row. RowsAfterEnd does the same after the last row, so the scroll bar can move
// past the buffer.
Integer TcxCustomLookupGrid::RowsBeforeStart() {
  return FDataController->IsGridMode() && !FDataController->Provider()->IsBOF() ? 1 : 0;
}

Integer TcxCustomLookupGrid::RowsAfterEnd() {
  return FDataController->IsGridMode() && !FDataController->Provider()->IsEOF() ? 1 : 0;
}

// Each active mode gets a new timer. lgsmNone only frees the old one.
void TcxCustomLookupGrid::SetScrollMode(TcxLookupGridScrollMode AMode) {
  if (FScrollMode == AMode) return;
  FScrollMode = AMode;
  FScrollTimer.reset();
  if (AMode == lgsmNone) return;
  FScrollTimer = std::make_unique<TTimer>(nullptr);
  FScrollTimer->SetInterval(cxLookupGridAutoScrollInterval);
  FScrollTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomLookupGrid::AutoScrollTick));
}

// Does nothing on an empty grid. Below the rows, it aims at the row after the one just below the
// last fully visible row.
void TcxCustomLookupGrid::AutoScrollTick(TObject*) {
  if (RowCount() == 0) return;
  // Where the pointer is now (the rows may have moved or grown under a
  // still pointer): above the rows the row just above the top row; below
  // them the row after the one just below the last fully visible row; over
  // them nothing.
  TPoint pointer;
  GetCursorPos(pointer);
  pointer = ScreenToClient(pointer);
  const TRect& rows = FViewInfo->VisibleRowsBounds;
  Integer row;
  if (pointer.Y < rows.Top)
    row = FTopRowIndex - 1;
  else if (pointer.Y >= rows.Bottom)
    row = FTopRowIndex + FViewInfo->VisibleRowCount + 1;
  else
    return;
  // The focused-row handler may free the grid.
  TcxDestroyGuard guard(this);
  SetFocusedRowIndex(row);
  if (!guard.Alive()) return;
  MakeFocusedRowVisible();
  if (guard.Alive()) SetFocusedSelected(false);
}

// Only rows that are currently laid out are affected. Recomputing refills the row's cells from the
// data, and the repaint needs a window handle.
void TcxCustomLookupGrid::InvalidateRow(Integer ARowIndex, bool ARecompute) {
  TcxLookupGridRowViewInfo* row = FViewInfo->FindRow(ARowIndex);
  if (!row) return;
  if (ARecompute) FViewInfo->RecalculateRow(ARowIndex);
  if (HandleAllocated()) InvalidateArea(row->Bounds, false);
}

// Without a handle nothing is laid out. CreateWnd requests the layout once the window exists.
void TcxCustomLookupGrid::UpdateLayout() {
  if (!HandleAllocated()) return;
  FViewInfo->Calculate();
  RecalcScrollBars();
  // A scroll bar that appeared or went away changed the room of the columns.
  if (ContentBounds() != FViewInfo->ClientBounds) FViewInfo->Calculate();
  Invalidate();
}

void TcxCustomLookupGrid::DataChanged() {
  Refresh();
  OnDataChanged(this);
}

// A newly focused row inside the visible rows only repaints the old and new rows. Otherwise the
// whole grid refreshes and scrolls the row into view. The focused-row event fires in both cases.
void TcxCustomLookupGrid::FocusedRowChanged(Integer APrevRow, Integer ARow) {
  const bool visible = ARow >= FTopRowIndex && ARow < FTopRowIndex + FViewInfo->VisibleRowCount;
  if (visible) {
    InvalidateRow(APrevRow, true);
    InvalidateRow(ARow, true);
  } else {
    Refresh();
    MakeFocusedRowVisible();
  }
  DoFocusedRowChanged();
}

// Recalculates by setting the current top row again, which clamps it, lays out and repaints.
void TcxCustomLookupGrid::Refresh() {
  if (IsDestroying()) return;
  SetTopRowIndex(FTopRowIndex);
}

// An empty change list stands for every row, so all laid-out rows are refilled.
void TcxCustomLookupGrid::SelectionChanged(TcxSelectionChangedInfo* AInfo) {
  if (AInfo->Count() == 0) {
    for (auto& row : FViewInfo->Rows) InvalidateRow(row.RowIndex, true);
    return;
  }
  for (Integer i = 0; i < AInfo->Count(); ++i) InvalidateRow(AInfo->RowIndexes(i), true);
}

// While the grid is locked, every notification except a focus change collapses into pending
// lgcData. Focus changes are handled at once. Notification types not listed here are ignored.
void TcxCustomLookupGrid::DataControllerChanged(TcxUpdateControlInfo* AInfo) {
  if (IsLocked() && !dynamic_cast<TcxFocusedRowChangedInfo*>(AInfo)) {
    Changed(lgcData);
    return;
  }
  if (dynamic_cast<TcxDataChangedInfo*>(AInfo) || dynamic_cast<TcxUpdateRecordInfo*>(AInfo))
    DataChanged();
  else if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo))
    LayoutChanged();
  else if (auto* focus = dynamic_cast<TcxFocusedRowChangedInfo*>(AInfo))
    FocusedRowChanged(focus->PrevFocusedRowIndex, focus->FocusedRowIndex);
  else if (auto* selection = dynamic_cast<TcxSelectionChangedInfo*>(AInfo))
    SelectionChanged(selection);
}

Integer TcxCustomLookupGrid::BorderThickness() { return FIsPopupList ? 0 : TcxControl::BorderThickness(); }

// The horizontal bar has no range. The vertical range counts the grid-mode extra positions. For
// example, 50 buffered rows that are at neither data end give a range of 0 to 51 and a position of
// 1 for top row 0.
void TcxCustomLookupGrid::ComputeScrollBarParams() {
  const Integer before = RowsBeforeStart();
  SetScrollBarParams(sbHorizontal, 0, 0, 0, 0, 1, false, true);
  SetScrollBarParams(sbVertical, 0, RowCount() - 1 + before + RowsAfterEnd(), FTopRowIndex + before,
                     FViewInfo->VisibleRowCount, 1, true, true);
}

// Grid mode follows the thumb only when it is released (scPosition). Otherwise it follows while
// tracking. The position reported back is always the actual top row plus the extra position before
// the first row.
void TcxCustomLookupGrid::ScrollContent(TScrollBarKind AKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (AKind != sbVertical) return;
  const bool gridMode = FDataController->IsGridMode();
  switch (AScrollCode) {
    case scLineUp: SetTopRowIndex(FTopRowIndex - 1); break;
    case scLineDown: SetTopRowIndex(FTopRowIndex + 1); break;
    case scPageUp: ScrollPage(false); break;
    case scPageDown: ScrollPage(true); break;
    case scPosition:
      if (gridMode) SetTopRowIndex(AScrollPos - RowsBeforeStart());
      break;
    case scTrack:
      if (!gridMode) SetTopRowIndex(AScrollPos);
      break;
    default: break;
  }
  AScrollPos = FTopRowIndex + RowsBeforeStart();
}

void TcxCustomLookupGrid::HandleFontChange() {
  TcxControl::HandleFontChange();
  Refresh();
}

void TcxCustomLookupGrid::HandleFocusChange() {
  TcxControl::HandleFocusChange();
  InvalidateFocusedRow();
}

void TcxCustomLookupGrid::EndMouseOperation() {
  TcxControl::EndMouseOperation();
  SetScrollMode(lgsmNone);
  FRowPressed = false;
}

void TcxCustomLookupGrid::ApplyLookAndFeelChange(TcxLookAndFeel*, TcxLookAndFeelValues) { Changed(lgcLayout); }

void TcxCustomLookupGrid::Loaded() {
  TcxControl::Loaded();
  Changed(lgcLayout);
}

// Keeps one row in view across a page, but always moves by at least one row. For example, 6
// visible rows give a page of 5.
Integer TcxCustomLookupGrid::PageSize() const { return std::max(FViewInfo->VisibleRowCount - 1, 1); }

void TcxCustomLookupGrid::ScrollPage(bool ADown) { SetTopRowIndex(FTopRowIndex + (ADown ? PageSize() : -PageSize())); }

// A focus already on the top row first scrolls a page up. The focus then moves to the top row.
void TcxCustomLookupGrid::PageUp() {
  MakeFocusedRowVisible();
  if (FocusedRowIndex() == FTopRowIndex) ScrollPage(false);
  SetFocusedRowIndex(FTopRowIndex);
}

// A focus already on the last visible row first scrolls a page down. The focus then moves to the
// last visible row, which SetFocusedRowIndex clamps to the data.
void TcxCustomLookupGrid::PageDown() {
  MakeFocusedRowVisible();
  const Integer lastVisible = [&] { return FTopRowIndex + std::max(FViewInfo->VisibleRowCount, 1) - 1; }();
  if (FocusedRowIndex() == lastVisible) ScrollPage(true);
  SetFocusedRowIndex(FTopRowIndex + std::max(FViewInfo->VisibleRowCount, 1) - 1);
}

// In grid mode, stepping past either edge scrolls the buffer first. The focused index is then read
// again. With no focused row (-1), row 0 gets the focus.
void TcxCustomLookupGrid::FocusNextRow(bool AForward) {
  if (RowCount() == 0) return;
  const Integer row = FocusedRowIndex();
  const bool atEdge = AForward ? row == RowCount() - 1 : row == 0;
  if (FDataController->IsGridMode() && atEdge) FDataController->ScrollGridModeBuffer(AForward ? 1 : -1);
  const Integer current = FocusedRowIndex();
  SetFocusedRowIndex(current < 0 ? 0 : current + (AForward ? 1 : -1));
}

void TcxCustomLookupGrid::FocusRowAndSelect(Integer ARowIndex) {
  TcxDestroyGuard guard(this);
  SetFocusedRowIndex(ARowIndex);
  if (guard.Alive()) SetFocusedSelected(true);
}

void TcxCustomLookupGrid::Paint() {
  TcxControl::Paint();
  cxCanvas()->Canvas()->Font()->Assign(Font());
  FPainter->Paint(cxCanvas());
}

void TcxCustomLookupGrid::CreateWnd() {
  TcxControl::CreateWnd();
  Changed(lgcLayout);
}

void TcxCustomLookupGrid::Resize() {
  TcxControl::Resize();
  Changed(lgcSize);
}

// Return closes up and reports whether a row is focused. Home and End move between rows when Ctrl
// is held or RowSelect is on, and between columns otherwise. Left and Right start from column 0
// when no column is focused and clamp at the ends, so Left then focuses column 0 and Right focuses
// column 1.
void TcxCustomLookupGrid::KeyDown(Word& Key, TShiftState Shift) {
  // The key and focused-row handlers may free the grid.
  TcxDestroyGuard guard(this);
  TcxControl::KeyDown(Key, Shift);
  if (!guard.Alive()) return;
  const bool wholeRows = (Shift & ssCtrl) || FOptions->RowSelect();
  const Integer focusedColumn = FFocusedColumn ? FFocusedColumn->Index() : 0;
  switch (Key) {
    case VK_RETURN: DoCloseUp(FocusedRowIndex() != -1); break;
    case VK_PRIOR: PageUp(); break;
    case VK_NEXT: PageDown(); break;
    case VK_UP:
    case VK_DOWN:
      FocusNextRow(Key == VK_DOWN);
      if (guard.Alive()) SetFocusedSelected(true);
      break;
    case VK_HOME:
    case VK_END:
      if (wholeRows)
        SetFocusedRowIndex(Key == VK_HOME ? 0 : RowCount() - 1);
      else if (ColumnCount() > 0)
        SetFocusedColumn(Column(Key == VK_HOME ? 0 : ColumnCount() - 1));
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (ColumnCount() > 0)
        SetFocusedColumn(Column(Clamp(focusedColumn + (Key == VK_RIGHT ? 1 : -1), 0, ColumnCount() - 1)));
      break;
    default: break;
  }
}

void TcxCustomLookupGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The focus, mouse and focused-row handlers may free the grid.
  TcxDestroyGuard guard(this);
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (!guard.Alive()) return;
  // Any button presses a header or a row.
  Integer row, column;
  // A header hit sorts by that column. A row hit focuses the row and the column under the pointer,
  // and marks the row as pressed for the later moves and release.
  switch (FViewInfo->HitTest(TPoint{X, Y}, row, column)) {
    case lghtHeader: HeaderClick(Column(column), Shift); break;
    case lghtRow:
      RowClick(row, column >= 0 ? Column(column) : nullptr, Shift);
      if (guard.Alive()) FRowPressed = true;
      break;
    default: break;
  }
}

// Without mouse capture only a popup list follows the pointer. When a press that started on a row
// drags above or below the visible rows, auto scrolling starts. Otherwise the row under the
// pointer is focused and selected.
void TcxCustomLookupGrid::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);
  TcxControl::MouseMove(Shift, X, Y);
  if (!guard.Alive()) return;
  if (!MouseCapture() && FPopupMouseMoveLock) {
    // The first move after the list opened or scrolled under the mouse.
    FPopupMouseMoveLock = false;
    return;
  }
  if (!MouseCapture() && !FIsPopupList) return;
  const TRect& rows = FViewInfo->VisibleRowsBounds;
  if (FRowPressed && MouseCapture() && Y < rows.Top) {
    SetScrollMode(lgsmUp);
  } else if (FRowPressed && MouseCapture() && Y >= rows.Bottom) {
    SetScrollMode(lgsmDown);
  } else {
    SetScrollMode(lgsmNone);
    Integer row, column;
    if (FViewInfo->HitTest(TPoint{X, Y}, row, column) == lghtRow) FocusRowAndSelect(row);
  }
}

// Scrolling stops and the pressed flag is read and cleared before the base handler runs. Only a
// press that started on a row goes on to fire a click, if released over a row, and to close up,
// passing whether it was released over a row.
void TcxCustomLookupGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  SetScrollMode(lgsmNone);
  const bool pressed = FRowPressed;
  FRowPressed = false;
  // The mouse and click handlers may free the grid.
  TcxDestroyGuard guard(this);
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (!pressed || !guard.Alive()) return;
  Integer row, column;
  const bool overRow = FViewInfo->HitTest(TPoint{X, Y}, row, column) == lghtRow;
  if (overRow) FireClick();
  if (guard.Alive()) DoCloseUp(overRow);
}
