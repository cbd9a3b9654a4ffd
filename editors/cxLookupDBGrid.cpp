/*
 * Binds lookup-grid columns to dataset fields by name, and lets the vertical scroll bar follow the
 * dataset's record number in grid mode over a sequenced dataset. Each column keeps its field name
 * in the data controller item at its own index, and takes its caption, width, repository item and
 * default values from the field that name resolves to. On each data change the grid binds every
 * column's default-values provider again. The data controller calls back into the owning grid
 * after a sequenced scroll, so the scroll bar is recalculated.
 */
#include "editors/cxLookupDBGrid.h"

#include <algorithm>

#include "data/cxDB.h"
#include "editors/cxEditDBRegisteredRepositoryItems.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/rtl/sysutils.h"

namespace {

// Room beside the digits of a field's display width.
constexpr Integer FieldWidthMargin = 4;

}  // namespace

// ---------------------------------------------------------------------------
// TcxLookupGridDBDataController

TcxLookupGridDBDataController::TcxLookupGridDBDataController(TComponent* AOwner) : TcxDBDataController(AOwner) {
  DataModeController()->SetSyncMode(false);
  DataModeController()->SetInsertInSync(false);
}

void TcxLookupGridDBDataController::GridModeSequencedScrolled() {
  // The owner may not be a dataset lookup grid. A grid being destroyed is skipped, because its
  // scroll bars may no longer be usable.
  if (auto* grid = dynamic_cast<TcxCustomLookupDBGrid*>(Owner()); grid && !grid->IsDestroying()) grid->RecalcScrollBars();
}

// ---------------------------------------------------------------------------
// TcxLookupDBGridColumn

TcxLookupDBGridColumn::TcxLookupDBGridColumn(TCollection* ACollection)
    : TcxLookupGridColumn(ACollection),
      FDefaultValuesProvider(std::make_unique<TcxLookupDBGridDefaultValuesProvider>(this)) {}

void TcxLookupDBGridColumn::Assign(TPersistent* ASource) {
  // The field name is set before the base Assign, so settings copied afterwards apply to a column
  // that is already bound to its field.
  if (auto* source = dynamic_cast<TcxLookupDBGridColumn*>(ASource)) SetFieldName(source->FieldName());
  TcxLookupGridColumn::Assign(ASource);
}

TcxCustomLookupDBGrid* TcxLookupDBGridColumn::DBGrid() const { return static_cast<TcxCustomLookupDBGrid*>(Grid()); }

String TcxLookupDBGridColumn::FieldName() const {
  TcxCustomLookupDBGrid* grid = DBGrid();
  // A column whose index has no data controller item yet has no field name. It reads as empty
  // rather than indexing past the items.
  if (!grid || Index() >= grid->DataController()->GetItemCount()) return String();
  return grid->DBDataController()->GetItemFieldName(Index());
}

void TcxLookupDBGridColumn::SetFieldName(const String& Value) {
  TcxCustomLookupDBGrid* grid = DBGrid();
  // Setting the same name again does nothing, so there is no rebinding and no change notification.
  if (!grid || FieldName() == Value) return;
  grid->DBDataController()->SetItemFieldName(Index(), Value);
  // Rebinding first means that PropertiesChanged and Changed already see the new field's defaults.
  BindDefaultValuesProvider();
  PropertiesChanged();  // the field's default editor may be another kind
  Changed();
}

TField* TcxLookupDBGridColumn::Field() const {
  TcxCustomLookupDBGrid* grid = DBGrid();
  if (!grid || Index() >= grid->DataController()->GetItemCount()) return nullptr;
  return grid->DBDataController()->GetItemField(Index());
}

String TcxLookupDBGridColumn::DefaultCaption() const {
  TField* field = Field();
  return field ? field->DisplayName() : FieldName();
}

Integer TcxLookupDBGridColumn::DefaultWidth() const {
  TField* field = Field();
  TcxCustomLookupDBGrid* grid = DBGrid();
  if (!field || !grid) return TcxLookupGridColumn::DefaultWidth();
  TcxScreenCanvas canvas;
  canvas.SetFont(grid->Font());
  // Room for DisplayWidth digits. For example, a "0" 7 pixels wide and a DisplayWidth of 10 give 7
  // * 10 + 4 = 74.
  Integer width = canvas.GetTextWidth(u"0") * field->DisplayWidth() + FieldWidthMargin;
  if (grid->Options()->ShowHeader())
    width = std::max(width, grid->LookAndFeelPainter()->HeaderWidthForText(&canvas, cxAllBorders, grid->Font(),
                                                                           Caption()));
  // Whatever the field and caption give, the result never drops below the column's MinWidth.
  return std::max(width, MinWidth());
}

TcxEditRepositoryItem* TcxLookupDBGridColumn::DefaultRepositoryItem() const {
  return GetEditDBRegisteredRepositoryItems()->GetItemByField(Field());
}

// ---------------------------------------------------------------------------
// TcxCustomLookupDBGrid

TcxCustomLookupDBGrid::TcxCustomLookupDBGrid(TComponent* AOwner) : TcxCustomLookupGrid(AOwner) {
  RecreateColumns();
  RecreateDataController();
}

void TcxCustomLookupDBGrid::SetColumnsFromFieldNames(const String& AFieldNames) {
  std::vector<String> names;
  SplitFieldNames(AFieldNames, names);
  Columns()->BeginUpdate();
  Columns()->Clear();
  // The names become columns in their order, and the update bracket gives the collection a single
  // change notification.
  for (const String& name : names) CreateColumn()->SetFieldName(name);
  Columns()->EndUpdate();
}

TcxLookupDBGridColumn* TcxCustomLookupDBGrid::GetColumnByFieldName(const String& AFieldName) const {
  // The comparison is made against each column's current FieldName, which is empty for a column
  // that has no data controller item.
  for (Integer i = 0; i < ColumnCount(); ++i)
    if (AnsiSameText(Column(i)->FieldName(), AFieldName)) return Column(i);
  return nullptr;
}

void TcxCustomLookupDBGrid::DataChanged() {
  for (Integer i = 0; i < ColumnCount(); ++i) {
    // Each column looks up its field again and renews its properties before the base class reacts
    // to the change.
    Column(i)->BindDefaultValuesProvider();
    Column(i)->PropertiesChanged();
  }
  TcxCustomLookupGrid::DataChanged();
}

bool TcxCustomLookupDBGrid::ScrollsByRecordNumber() const {
  return DataController()->IsGridMode() && DBDataController()->IsDataSetSequenced();
}

void TcxCustomLookupDBGrid::ComputeScrollBarParams() {
  if (!ScrollsByRecordNumber()) {
    TcxCustomLookupGrid::ComputeScrollBarParams();
    return;
  }
  const Integer visible = ViewInfo()->VisibleRowCount;
  // In this mode the horizontal bar gets a zero range.
  SetScrollBarParams(sbHorizontal, 0, 0, 0, 0, 1, false, true);
  // The range is 0 to count + visible - 2 with a page of visible, so the thumb can reach count -
  // 1, which is RecNo - 1 of the last record. For example, 100 records and 10 visible rows give a
  // max of 108, a page of 10 and positions 0 to 99.
  SetScrollBarParams(sbVertical, 0, DBDataController()->GetDataSetRecordCount() + visible - 2,
                     DBDataController()->GetDataSetRecNo() - 1, visible, 1, true, true);
}

void TcxCustomLookupDBGrid::ScrollContent(TScrollBarKind AKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (AKind != sbVertical || !ScrollsByRecordNumber()) {
    TcxCustomLookupGrid::ScrollContent(AKind, AScrollCode, AScrollPos);
    return;
  }
  switch (AScrollCode) {
    case scLineUp:
    case scLineDown: FocusNextRow(AScrollCode == scLineDown); break;
    case scPageUp: PageUp(); break;
    case scPageDown: PageDown(); break;
    // The thumb position is zero-based, while RecNo counts from one.
    case scPosition: DBDataController()->SetDataSetRecNo(AScrollPos + 1); break;
    default: TcxCustomLookupGrid::ScrollContent(AKind, AScrollCode, AScrollPos); break;
  }
  // After any code, the caller gets the record number the dataset actually reached, so a clamped
  // or refused move still leaves the thumb in the right place.
  AScrollPos = DBDataController()->GetDataSetRecNo() - 1;
}
