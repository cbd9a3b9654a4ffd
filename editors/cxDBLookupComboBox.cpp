/*
 * The combo box properties keep one dataset lookup grid, created hidden as a popup list, and serve
 * the dataset lookup edit's list hooks from it: columns, data source, key and display fields, hit
 * tests, events and appearance. Changes to the grid's options come back as NotifyChanged. The
 * editor's destructor takes that grid out of its popup so that the grid stays with the properties,
 * and Initialize and Finalize add and remove the editor kind in the registry.
 */
#include "editors/cxDBLookupComboBox.h"

#include "foundation/cxLookAndFeels.h"
#include "platform/gui/windowing.h"

// ---------------------------------------------------------------------------
// TcxLookupComboBoxProperties

TcxLookupComboBoxProperties::TcxLookupComboBoxProperties(TPersistent* AOwner)
    : TcxCustomDBLookupEditProperties(AOwner), FGrid(std::make_unique<TcxLookupDBGrid>(nullptr)) {
  // The grid starts hidden and flagged as a popup list; an editor's drop-down parents and shows
  // it.
  FGrid->SetIsPopupList(true);
  FGrid->SetVisible(false);
  // Option changes on the grid reach the properties as NotifyChanged, so editors that use these
  // properties are told.
  FGrid->Options()->OnChanged = TNotifyEvent(this, &TcxLookupComboBoxProperties::OptionsChanged);
  AddListDataListener();
}

TcxLookupComboBoxProperties::~TcxLookupComboBoxProperties() {
  // The listener and the OnChanged handler are dropped before FGrid is destroyed with the members,
  // so the grid cannot call back into properties being torn down.
  RemoveListDataListener();
  FGrid->Options()->OnChanged = nullptr;
}

TcxCustomEditClass TcxLookupComboBoxProperties::GetEditorClass() { return TcxLookupComboBox::StaticClass(); }

void TcxLookupComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxLookupComboBoxProperties*>(Source);
  TcxUpdateScope update(this);
  // Read before anything is copied: while a lookup field defines the list, the source's ListSource
  // and ListColumns are not taken here.
  const bool defined = IsDefinedByLookupField();
  if (source && source != this) {
    SetGridMode(source->GridMode());
    SetListOptions(source->ListOptions());
    if (!defined) {
      SetListSource(source->ListSource());
      SetListColumns(source->ListColumns());
    }
    // OnSortingChanged returns a reference into this grid's data controller, so this copies the
    // source's handler onto that controller.
    OnSortingChanged() = source->FGrid->DataController()->OnSortingChanged;
  }
  TcxCustomDBLookupEditProperties::Assign(Source);
  // Under a lookup field the columns are copied only after the dataset lookup settings are
  // assigned; SetListColumns then puts back the lookup result column.
  if (source && source != this && defined) SetListColumns(source->ListColumns());
}

TDataSource* TcxLookupComboBoxProperties::ListSource() {
  return IsDefinedByLookupField() ? nullptr : FGrid->DataSource();
}

void TcxLookupComboBoxProperties::SetListSource(TDataSource* Value) {
  // Raises while a lookup field defines the list, unless BindLookupField is running.
  CheckNotDefinedByLookupField();
  if (Value == FGrid->DataSource()) return;
  // A null source skips the circular-link check, so clearing the list source does not raise here.
  if (Value) CheckCircularLink(Value);
  FGrid->SetDataSource(Value);
  NotifyChanged();
}

void TcxLookupComboBoxProperties::EnsureListColumn(const String& AFieldName) {
  // An empty name or a column already present adds nothing; a new column is moved to the first
  // position.
  if (AFieldName.empty() || FGrid->GetColumnByFieldName(AFieldName)) return;
  TcxLookupDBGridColumn* column = FGrid->CreateColumn();
  column->SetFieldName(AFieldName);
  column->SetIndex(0);
}

void TcxLookupComboBoxProperties::SetListColumns(TcxLookupGridColumns* Value) {
  TcxUpdateScope update(this);
  FGrid->Columns()->Assign(Value);
  EnsureLookupResultColumn();
  // Example: with the columns cut to 3 and a stored index of 5, the index becomes 2; with no
  // columns it becomes -1.
  if (!IsDefinedByLookupField() && GetStoredListFieldIndex() >= GetListColumnCount())
    SetListFieldIndex(GetListColumnCount() - 1);
  NotifyChanged();
}

bool TcxLookupComboBoxProperties::IsPointOverListRow(const TPoint& P) {
  Integer row = -1, column = -1;
  // Only a hit on a data row counts; headers and empty space give false.
  return FGrid->ViewInfo()->HitTest(P, row, column) == lghtRow;
}

void TcxLookupComboBoxProperties::SetListEvents(TNotifyEvent AClick, TNotifyEvent AFocusedRowChanged,
                                                TcxLookupListCloseUpEvent ACloseUp) {
  FGrid->OnClick = AClick;
  FGrid->OnFocusedRowChanged = AFocusedRowChanged;
  FGrid->OnCloseUp = ACloseUp;
}

void TcxLookupComboBoxProperties::SetListAppearance(TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) {
  // A null look-and-feel or font keeps the grid's current one; the color is set on every call.
  if (ALookAndFeel) FGrid->LookAndFeel()->SetMaster(ALookAndFeel);
  FGrid->SetColor(AColor);
  if (AFont) FGrid->SetFont(AFont);
}

void TcxLookupComboBoxProperties::UnlockListMouse() {
  // Capture is released only when the grid holds it.
  if (FGrid->MouseCapture()) FGrid->SetMouseCapture(false);
}

TField* TcxLookupComboBoxProperties::GetListColumnField(Integer AIndex) {
  // Any index outside the columns, -1 included, gives null.
  return AIndex >= 0 && AIndex < FGrid->ColumnCount() ? FGrid->Column(AIndex)->Field() : nullptr;
}

String TcxLookupComboBoxProperties::GetListColumnFieldName(Integer AIndex) {
  return AIndex >= 0 && AIndex < FGrid->ColumnCount() ? FGrid->Column(AIndex)->FieldName() : String();
}

Integer TcxLookupComboBoxProperties::IndexOfListColumnField(const String& AName) {
  TcxLookupDBGridColumn* column = FGrid->GetColumnByFieldName(AName);
  return column ? column->Index() : -1;
}

// ---------------------------------------------------------------------------
// TcxCustomLookupComboBox

TcxCustomLookupComboBox::~TcxCustomLookupComboBox() {
  // Child controls die with their parent: the properties' grid must not go
  // with this editor's popup.
  if (PopupWindow()) {
    // Runs downwards because SetParent(nullptr) takes the control out of the popup's list and
    // shifts the later indices.
    for (Integer i = PopupWindow()->ControlCount() - 1; i >= 0; --i)
      if (auto* grid = dynamic_cast<TcxLookupDBGrid*>(PopupWindow()->Controls(i))) grid->SetParent(nullptr);
  }
}

void cxDBLookupComboBoxInitialize() {
  // The properties class is registered under a kind name loaded from the resources.
  GetEditPropertiesRegistry()->AddClass(TcxLookupComboBoxProperties::StaticClass(),
                                        LoadResourceText(cxSEditLookupComboBoxKind));
}

void cxDBLookupComboBoxFinalize() {
  GetEditPropertiesRegistry()->RemoveClass(TcxLookupComboBoxProperties::StaticClass());
}
