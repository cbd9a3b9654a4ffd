/*
 * Implements a combo-style editor that picks a row from a list control supplied by its properties,
 * with completion as the user types and optional incremental filtering of the list. The properties
 * own the list data controller and answer locating and change notifications. The lookup data
 * object keeps the current key, here a record index of the list, and between Open and Close it
 * drives the list's focus, filter and popup height. The editor converts between edit value and
 * text through that object, and the model intercepts keys to complete the text or step through the
 * list. Open and Close must come in pairs, because they hook and unhook the list events and take
 * and release the list's change-handling lock.
 */
#include "editors/cxLookupEdit.h"

#include <algorithm>

#include "data/cxDataGuards.h"
#include "data/cxVariants.h"
#include "platform/gui/sysmetrics.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/sysutils.h"

namespace {
// The width a lookup editor starts with.
constexpr Integer cxLookupEditDefaultWidth = 145;
constexpr Char cxKeyBackspace = 8;
// The UTF-16 surrogate range. A single half of a pair is not treated as a typed character that can
// be completed.
bool IsSurrogate(Char C) { return C >= 0xD800 && C <= 0xDFFF; }
}  // namespace

// ---------------------------------------------------------------------------
// TcxCustomLookupEditProperties

TcxCustomLookupEditProperties::TcxCustomLookupEditProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner) {
  // The scope groups the default settings below into one change rather than four.
  TcxUpdateScope update(this);
  SetDropDownListStyle(lsEditFixedList);
  SetFixedListSelectMode(true);
  SetPopupSizeable(false);
  SetDropDownAutoSize(false);
}

TcxCustomLookupEditProperties::~TcxCustomLookupEditProperties() = default;

TcxCustomEditClass TcxCustomLookupEditProperties::GetEditorClass() { return TcxCustomLookupEdit::StaticClass(); }

TcxCustomTextEditLookupDataClass TcxCustomLookupEditProperties::GetLookupDataClass() const {
  return TcxCustomLookupEditLookupData::StaticClass();
}

void TcxCustomLookupEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomLookupEditProperties*>(Source);
  TcxUpdateScope update(this);
  TcxCustomComboBoxProperties::Assign(Source);
  if (source && source != this) {
    // A list field index defined by a lookup field is left as it is, and only a freely set index
    // is copied.
    if (!IsDefinedByLookupField()) FListFieldIndex = source->FListFieldIndex;
    FIncrementalFiltering = source->FIncrementalFiltering;
    NotifyChanged();
  }
}

Integer TcxCustomLookupEditProperties::GetListFieldIndex() {
  const Integer count = GetListColumnCount();
  const Integer stored = GetStoredListFieldIndex();
  // An index that is stored but out of range falls back to the last column. For example, 3 columns
  // with 5 stored give 2, while no columns give -1, which callers treat as "no list field".
  return stored >= 0 && stored < count ? stored : count - 1;
}

void TcxCustomLookupEditProperties::SetListFieldIndex(Integer Value) {
  // The value is clamped to the columns. For example, 7 with 3 columns becomes 2, and with no
  // columns the result is 0.
  Value = std::max(std::min(Value, GetListColumnCount() - 1), 0);
  SetValue(FListFieldIndex, Value);
}

Integer TcxCustomLookupEditProperties::Locate(Integer AListIndex, const String& AText, bool APartial) {
  TcxCustomDataController* list = GetListDataController();
  // A missing list or a column outside the list gives -1, the same answer as "not found".
  if (!list || AListIndex < 0 || AListIndex >= GetListColumnCount()) return -1;
  return list->FindRecordIndexByText(0, AListIndex, AText, APartial, true, false);
}

bool TcxCustomLookupEditProperties::IsTextInList(const String& AText) {
  const Integer index = GetListFieldIndex();
  // Only an exact match counts here, not a text that merely starts a row.
  return index >= 0 && GetListDataController() && Locate(index, AText, false) >= 0;
}

bool TcxCustomLookupEditProperties::IsListChangeHandlingLocked() {
  TcxCustomDataController* list = GetListDataController();
  return list && list->IsChangeHandlingLocked();
}

void TcxCustomLookupEditProperties::BeginListLocate() {
  if (TcxCustomDataController* list = GetListDataController()) list->LockChangeHandling();
}

void TcxCustomLookupEditProperties::EndListLocate() {
  if (TcxCustomDataController* list = GetListDataController()) list->UnlockChangeHandling();
}

void TcxCustomLookupEditProperties::AddListDataListener() {
  if (TcxCustomDataController* list = GetListDataController())
    list->AddDataChangedListener(this, TNotifyEvent(this, &TcxCustomLookupEditProperties::ListDataChanged));
}

void TcxCustomLookupEditProperties::RemoveListDataListener() {
  if (TcxCustomDataController* list = GetListDataController())
    list->RemoveDataChangedListener(this, TNotifyEvent(this, &TcxCustomLookupEditProperties::ListDataChanged));
}

void TcxCustomLookupEditProperties::ListDataChanged(TObject*) {
  // FNotifying stops re-entry when NotifyChanged causes another list data change. Locked
  // properties, or a list whose change handling is locked (as between BeginListLocate and
  // EndListLocate), send no notification.
  if (FNotifying || IsLocked() || IsListChangeHandlingLocked()) return;
  TcxFlagGuard notifying(FNotifying, true);
  NotifyChanged();
}

bool TcxCustomLookupEditProperties::IsListNavigationKey(Word Key, TShiftState Shift) const {
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    // The vertical keys count only without Alt. Home and End count only with Ctrl, so plain Home
    // and End still move the caret in the text.
    case VK_DOWN: return !(Shift & ssAlt);
    case VK_HOME:
    case VK_END: return (Shift & ssCtrl) != 0;
    default: return false;
  }
}

Integer TcxCustomLookupEditProperties::GetValueKind(bool) const {
  // When the key field is the list field, the value is the text itself. Otherwise it is a separate
  // key.
  return const_cast<TcxCustomLookupEditProperties*>(this)->IsKeyFieldListField() ? cxEditValueKindText
                                                                                  : cxEditValueKindValue;
}

TcxEditEditorFeatures TcxCustomLookupEditProperties::GetEditorFeatures() const {
  // 256: the editor keeps a value (a key) that is not its text.
  constexpr TcxEditEditorFeatures cKeyValueFeature = 256;
  TcxEditEditorFeatures features = TcxCustomComboBoxProperties::GetEditorFeatures();
  if (GetValueKind(false) == cxEditValueKindValue) features |= cKeyValueFeature;
  return features;
}

bool TcxCustomLookupEditProperties::AreEditValuesEqual(const Variant& A, const Variant& B) const {
  // Arrays are compared element by element. A null and a non-null value are never equal, whatever
  // VariantsEqual would say.
  if (VarIsArray(A) || VarIsArray(B)) return CompareVariantArrays(A, B) == 0;
  return VarIsNull(A) == VarIsNull(B) && VariantsEqual(A, B);
}

String TcxCustomLookupEditProperties::GetDisplayTextOfValue(const Variant& AValue) const {
  Variant text;
  NormalizeEditValue(AValue, text, false);
  return VarToStr(text);
}

void TcxCustomLookupEditProperties::NormalizeEditValue(const Variant& AValue, Variant& ANormalized,
                                                       bool AIsEditing) const {
  auto* self = const_cast<TcxCustomLookupEditProperties*>(this);
  // Key-is-text properties, and lookup-field bindings outside editing, keep the combo box
  // normalisation. Otherwise the key is turned into the row's text.
  if (self->IsKeyFieldListField() || (self->IsBoundToLookupField() && !AIsEditing))
    return TcxCustomComboBoxProperties::NormalizeEditValue(AValue, ANormalized, AIsEditing);
  ANormalized = Variant(self->GetDisplayTextByKey(AValue));
}

bool TcxCustomLookupEditProperties::IsDisplayValueAcceptable(String& AText) const {
  const TcxEditEditingStyle style = EditingStyle();
  // Empty text, and styles that are not list styles, accept anything.
  if (AText.empty() || (style != esEditList && style != esFixedList)) return true;
  auto* self = const_cast<TcxCustomLookupEditProperties*>(this);
  const Integer index = self->GetListFieldIndex();
  TcxCustomDataController* list = self->GetListDataController();
  if (index < 0 || !list) return false;
  TcxListLocateScope locate(self);
  // An exact match only. The text is then replaced by the row's own display text, so the editor
  // shows the list's spelling.
  const Integer record = self->Locate(index, AText, false);
  if (record < 0) return false;
  AText = list->GetDisplayText(record, index);
  return true;
}

// ---------------------------------------------------------------------------
// TcxCustomLookupEditLookupData

TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData(TcxCustomTextEditProperties* AProperties,
                                                             TcxCustomTextEdit* AOwnerEditor)
    : TcxInterfacedPersistent(AOwnerEditor),
      FOwnerEditor(AOwnerEditor),
      FProperties(dynamic_cast<TcxCustomLookupEditProperties*>(AProperties)) {
  // The object depends on lookup properties for everything it does, so any other kind is refused
  // at construction.
  if (!FProperties) throw EInvalidOperation(u"The lookup data of a lookup editor needs lookup properties");
}

TcxCustomLookupEditLookupData::~TcxCustomLookupEditLookupData() = default;

TcxCustomLookupEdit* TcxCustomLookupEditLookupData::Owner() const {
  // Looked up when asked: the model may be made while the editor is built.
  return dynamic_cast<TcxCustomLookupEdit*>(FOwnerEditor);
}

TcxCustomLookupEditProperties* TcxCustomLookupEditLookupData::Properties() const {
  TcxCustomLookupEdit* owner = Owner();
  // The editor's active properties take precedence. The ones passed at construction serve only
  // while there is no lookup editor owner.
  return owner ? owner->ActiveLookupProperties() : FProperties;
}

bool TcxCustomLookupEditLookupData::AdjustDropDownHeight(Integer& AHeight) {
  AHeight = AdjustHeight(AHeight);
  return true;
}

void TcxCustomLookupEditLookupData::SetListParent(TWinControl* AParent) {
  if (TWinControl* list = Properties()->GetListControl()) list->SetParent(AParent);
}

void TcxCustomLookupEditLookupData::PositionList(const TRect& ABounds) {
  TWinControl* list = Properties()->GetListControl();
  if (!list) return;
  list->SetBoundsRect(ABounds);
  list->HandleNeeded();
  Properties()->MakeFocusedRowVisible();
}

void TcxCustomLookupEditLookupData::AssignCurrentKey(const Variant& AKey) {
  FCurrentKey = AKey;
  SyncListToKey();
  Properties()->MakeFocusedRowVisible();
}

bool TcxCustomLookupEditLookupData::IsEmpty() {
  TcxCustomDataController* list = ListDataController();
  // The list counts as empty with no list field, no list data controller, or no records.
  return Properties()->GetListFieldIndex() < 0 || !list || list->GetRecordCount() == 0;
}

TSize TcxCustomLookupEditLookupData::GetPreferredSize() {
  TcxCustomLookupEditProperties* p = Properties();
  TcxCustomDataController* list = ListDataController();
  // The popup shows at most DropDownRows rows, and never fewer than one, even for an empty list.
  Integer rows = p->DropDownRows();
  if (list) rows = std::min(rows, list->GetRowCount());
  rows = std::max(rows, 1);
  return {p->GetListPreferredWidth(), p->GetListHeightForRows(rows)};
}

Integer TcxCustomLookupEditLookupData::AdjustHeight(Integer AHeight) {
  TcxCustomLookupEditProperties* p = Properties();
  // When the properties require it, the height is rounded to whole rows.
  return p->SnapsPopupHeightToRows() ? p->SnapHeightToRows(AHeight) : AHeight;
}

bool TcxCustomLookupEditLookupData::IsMouseOverListRow(const TPoint& P) {
  TWinControl* list = Properties()->GetListControl();
  return list && Properties()->IsPointOverListRow(list->ScreenToClient(P));
}

void TcxCustomLookupEditLookupData::MarkFocusedRow(bool ASelected) {
  TcxCustomDataController* list = ListDataController();
  // Only a focused row can be marked. Without one, nothing changes.
  if (list && list->GetFocusedRowIndex() >= 0) list->SetFocusedSelected(ASelected);
}

bool TcxCustomLookupEditLookupData::HasChosenRow() {
  TcxCustomDataController* list = ListDataController();
  if (!list) return false;
  const Integer row = list->GetFocusedRowIndex();
  // A chosen row is one that is both focused and selected.
  return row >= 0 && list->IsRowSelected(row);
}

String TcxCustomLookupEditLookupData::FocusedRowText() {
  TcxCustomDataController* list = ListDataController();
  const Integer record = list ? list->GetFocusedRecordIndex() : -1;
  const Integer index = Properties()->GetListFieldIndex();
  return record >= 0 && index >= 0 ? list->GetDisplayText(record, index) : String();
}

void TcxCustomLookupEditLookupData::SetCurrentKeyByRecord(Integer ARecordIndex) {
  // The key is the list's record index, and a negative index stands for no key.
  FCurrentKey = ARecordIndex < 0 ? Null() : Variant(ARecordIndex);
}

void TcxCustomLookupEditLookupData::SyncListToKey() {
  TcxCustomDataController* list = ListDataController();
  if (!list) return;
  // A null or non-ordinal key cannot be a record index, so no row is focused.
  if (VarIsNull(FCurrentKey) || !VarIsOrdinal(FCurrentKey)) {
    list->FocusRow(-1);
    return;
  }
  const Integer record = FCurrentKey.AsInteger();
  // A key that is not one of the list's records also leaves no row focused.
  if (record >= 0 && record < list->GetRecordCount())
    list->FocusRecord(record);
  else
    list->FocusRow(-1);
}

void TcxCustomLookupEditLookupData::ResetListFilter() {
  if (TcxCustomDataController* list = ListDataController()) list->ResetIncrementalFilter();
}

bool TcxCustomLookupEditLookupData::FindCompletion(String& AText, String& ATail) {
  TcxCustomLookupEditProperties* p = Properties();
  TcxCustomDataController* list = ListDataController();
  const Integer index = p->GetListFieldIndex();
  // The tail is cleared first, so a failed lookup never leaves an old tail behind.
  ATail.clear();
  if (!list || index < 0) return false;
  TcxLookupPropertiesLock lock(p);
  Integer record = -1;
  // Incremental filtering applies only while the popup is open.
  if (FVisible && p->IsIncrementalFilteringActive()) {
    if (!AText.empty()) {
      const String previous = list->GetIncrementalFilterText();
      record = list->ApplyIncrementalFilter(index, AText);
      // A text that matches no row puts the previous filter back, unless the style is lsEditList,
      // so the list keeps showing the rows of the last text that matched.
      if (record < 0 && p->DropDownListStyle() != lsEditList) {
        if (previous.empty())
          list->ResetIncrementalFilter();
        else
          list->ApplyIncrementalFilter(index, previous);
      }
    } else {
      list->ResetIncrementalFilter();
      // An empty text clears the filter and locates on the empty prefix instead.
      record = p->Locate(index, AText, true);
    }
    FitPopupToRows();
  } else {
    record = p->Locate(index, AText, true);
  }
  if (record < 0) {
    MarkFocusedRow(false);
    return false;
  }
  list->FocusRecord(record);
  SetCurrentKeyByRecord(record);
  const String text = list->GetDisplayText(record, index);
  // The typed part takes the row's own characters and the tail is the rest. For example, "ber"
  // typed against the row "Berlin" gives AText "Ber" and ATail "lin".
  AText = text.substr(0, AText.size());
  ATail = text.substr(AText.size());
  MarkFocusedRow(true);
  Properties()->MakeFocusedRowVisible();
  return true;
}

bool TcxCustomLookupEditLookupData::MoveInList(TcxLookupStep ADirection, bool AWrap) {
  TcxCustomLookupEditProperties* p = Properties();
  TcxCustomDataController* list = ListDataController();
  if (!list || list->GetRecordCount() == 0) return false;
  const Variant before = FCurrentKey;
  // The properties lock is held from here to the end of the method. The locate scope closes at the
  // end of the inner block.
  TcxLookupPropertiesLock lock(p);
  {
    TcxListLocateScope locate(p);
    // Stepping always works on the whole list, so any incremental filter is dropped and the popup
    // is fitted to the full row count.
    list->ResetIncrementalFilter();
    FitPopupToRows();
    switch (ADirection) {
      case lsFirst: list->FocusFirstRow(); break;
      case lsLast: list->FocusLastRow(); break;
      default: {
        // Moves start from the row of the current key, not from wherever the list's focus happens
        // to be.
        SyncListToKey();
        const bool forward = ADirection == lsNext || ADirection == lsPageForward;
        const bool page = ADirection == lsPageBack || ADirection == lsPageForward;
        if (list->GetFocusedRowIndex() < 0)
          forward ? list->FocusFirstRow() : list->FocusLastRow();  // no row yet: the move starts at an end
        else if (AWrap && forward && list->IsLastRowFocused())
          list->FocusFirstRow();
        else if (AWrap && !forward && list->IsFirstRowFocused())
          list->FocusLastRow();
        else if (page)
          list->MoveFocusBy(forward ? p->DropDownRows() : -p->DropDownRows());
        else
          forward ? list->FocusNextRow() : list->FocusPriorRow();
      }
    }
  }
  SetCurrentKeyByRecord(list->GetFocusedRecordIndex());
  MarkFocusedRow(list->GetFocusedRecordIndex() >= 0);
  p->MakeFocusedRowVisible();
  // The change is worked out before OnSelectItem runs, so nothing of this object is read after the
  // handler.
  const bool changed = !p->AreEditValuesEqual(before, FCurrentKey);
  // The handler may free the editor, and this data with it.
  if (OnSelectItem) OnSelectItem(this);
  return changed;
}

void TcxCustomLookupEditLookupData::TextChanged() {
  TcxCustomLookupEditProperties* p = Properties();
  TcxCustomDataController* list = ListDataController();
  const Integer index = p->GetListFieldIndex();
  TcxCustomLookupEdit* owner = Owner();
  if (!list || index < 0 || !owner) return;
  TcxLookupPropertiesLock lock(p);
  const String text = owner->Text();
  // A completed tail is selected up to the end: the list stays filtered by
  // what the user typed, not by the row it completed to.
  TcxTextEditModel* model = owner->Model();
  // For example, with the text "Berlin", SelStart 3 and SelLength 3, the selection reaches the
  // end, so typed is "Ber".
  const bool tailSelected = model->SelLength() > 0 && model->SelStart() + model->SelLength() == model->Length();
  const String typed = tailSelected ? text.substr(0, model->SelStart()) : text;
  // The filter is updated only when it is already on and its text differs, which avoids
  // refiltering on every change.
  if (FVisible && p->IsIncrementalFilteringActive() && list->IsIncrementalFilterActive() &&
      list->GetIncrementalFilterText() != typed) {
    if (typed.empty())
      list->ResetIncrementalFilter();
    else
      list->SetIncrementalFilterText(typed);
    FitPopupToRows();
  }
  // While the popup is open, a focused row whose text already equals the whole text, ignoring
  // case, is kept. This keeps one of several rows with the same text.
  bool found = FVisible && list->GetFocusedRecordIndex() >= 0 && AnsiSameText(FocusedRowText(), text);
  if (!found) {
    // Otherwise an exact match moves the focus and the key. With no match, the key is left as it
    // was and the focused row is unmarked.
    const Integer record = p->Locate(index, text, false);
    found = record >= 0;
    if (found) {
      list->FocusRecord(record);
      SetCurrentKeyByRecord(record);
    }
  }
  MarkFocusedRow(found);
}

bool TcxCustomLookupEditLookupData::LocateText(const String& AText) {
  TcxCustomLookupEditProperties* p = Properties();
  TcxCustomDataController* list = ListDataController();
  const Integer index = p->GetListFieldIndex();
  if (!list || index < 0) return false;
  // An exact match only. On a miss, the focus and the key stay as they were and only the focused
  // row's mark is cleared.
  const Integer record = p->Locate(index, AText, false);
  if (record < 0) {
    MarkFocusedRow(false);
    return false;
  }
  list->FocusRecord(record);
  SetCurrentKeyByRecord(record);
  MarkFocusedRow(true);
  return true;
}

void TcxCustomLookupEditLookupData::SelectFocusedRow() {
  TcxCustomDataController* list = ListDataController();
  // Nothing is selected unless exactly one row is selected and that row is the focused one.
  if (!list || list->GetSelectedCount() != 1 || !list->IsRowSelected(list->GetFocusedRowIndex())) return;
  SetCurrentKeyByRecord(list->GetFocusedRecordIndex());
  if (OnSelectItem) OnSelectItem(this);
}

void TcxCustomLookupEditLookupData::FitPopupToRows() {
  TcxCustomDataController* list = ListDataController();
  TWinControl* control = Properties()->GetListControl();
  TcxCustomLookupEdit* owner = Owner();
  if (!FVisible || !list || !control || !owner || !owner->HandleAllocated()) return;
  // The target is the row count, clamped to between 1 and DropDownRows. The popup is laid out
  // again only when the list's client height differs from the height for that many rows.
  const Integer rows = std::max(std::min(list->GetRowCount(), Properties()->DropDownRows()), 1);
  if (control->ClientHeight() != Properties()->GetListHeightForRows(rows)) owner->ResetPopupHeight();
}

void TcxCustomLookupEditLookupData::ListClick(TObject*) { SelectFocusedRow(); }

void TcxCustomLookupEditLookupData::ListKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (!FVisible || !Properties()->IsListNavigationKey(Key, Shift)) return;
  // The row only; the text follows when the popup accepts.
  TcxLookupStep step = lsNext;
  LookupStepOfKey(Key, Shift, step);
  // Setting the key to 0 consumes it, so the list control does not move its focus a second time.
  Key = 0;
  MoveInList(step, false);
}

void TcxCustomLookupEditLookupData::ListCloseUp(TObject*, bool AAccept) {
  // A release over a row is a choice of that row.
  if (AAccept) MarkFocusedRow(true);
  if (TcxCustomLookupEdit* owner = Owner()) owner->ClosePopup(AAccept);
}

void TcxCustomLookupEditLookupData::Open() {
  TcxCustomLookupEdit* owner = Owner();
  if (!owner) return;  // only an editor's list opens
  TcxCustomLookupEditProperties* p = Properties();
  TcxLookupPropertiesLock lock(p);
  // Paired with EndListLocate in Close, so the list's change handling stays locked while the popup
  // is open.
  p->BeginListLocate();
  p->ListPopupOpening();
  p->SetListEvents(TNotifyEvent(this, &TcxCustomLookupEditLookupData::ListClick),
                   TNotifyEvent(this, &TcxCustomLookupEditLookupData::ListFocusedRowChanged),
                   TcxLookupListCloseUpEvent(this, &TcxCustomLookupEditLookupData::ListCloseUp));
  p->SetListKeyEvent(TKeyEvent(this, &TcxCustomLookupEditLookupData::ListKeyDown));
  TcxCustomContainerStyle* style = owner->GetCurrentStyle();
  // The list looks like the drop-down's other popup controls.
  p->SetListAppearance(owner->PopupControlsLookAndFeel(), style->Color(), style->GetVisibleFont());
  p->LockListMouseMove();
  // The properties that were hooked are remembered, so Close unhooks the same list even if the
  // editor's active properties change meanwhile.
  FOpenedOn = p;
  FVisible = true;
  SyncListToKey();
  p->MakeFocusedRowVisible();
  // Applies the current text to the freshly opened list, filtering it and marking the matching
  // row.
  TextChanged();
}

void TcxCustomLookupEditLookupData::Close() {
  if (!FVisible) return;
  // Close undoes Open's steps on the same properties in reverse order, ending with the list-locate
  // lock that Open took first.
  TcxCustomLookupEditProperties* p = FOpenedOn ? FOpenedOn : Properties();
  FOpenedOn = nullptr;
  TcxLookupPropertiesLock lock(p);
  // The filter is cleared while the popup still counts as open, so the list shows all its rows the
  // next time it opens.
  if (TcxCustomDataController* list = p->GetListDataController()) list->ResetIncrementalFilter();
  FVisible = false;
  p->SetListEvents(nullptr, nullptr, nullptr);
  p->SetListKeyEvent(TKeyEvent());
  p->UnlockListMouse();
  p->ListPopupClosed();
  p->EndListLocate();
}

// ---------------------------------------------------------------------------
// TcxCustomLookupEdit

TcxCustomLookupEdit::TcxCustomLookupEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomComboBox(AOwner, AIsInplace) {
  SetWidth(cxLookupEditDefaultWidth);
  // The list control takes the list box's place in the popup.
  ListBox()->SetVisible(false);
}

TcxCustomLookupEdit::~TcxCustomLookupEdit() {
  TcxTextEditModel* model = MadeModel();
  auto* lookup = model ? dynamic_cast<TcxCustomLookupEditLookupData*>(model->LookupDataObject()) : nullptr;
  // An open lookup is closed first, so the list loses its handlers on this editor and its
  // change-handling lock is released.
  if (lookup && lookup->Visible()) lookup->Close();
}

TcxCustomLookupEditProperties* TcxCustomLookupEdit::ActiveLookupProperties() {
  return static_cast<TcxCustomLookupEditProperties*>(ActiveProperties());
}

TcxCustomLookupEditLookupData* TcxCustomLookupEdit::LookupData() {
  return dynamic_cast<TcxCustomLookupEditLookupData*>(Model()->LookupDataObject());
}

std::unique_ptr<TcxTextEditModel> TcxCustomLookupEdit::CreateModel(TcxCustomTextEditProperties* AProperties) {
  auto model = std::make_unique<TcxLookupEditModel>(static_cast<TcxCustomMaskEditProperties*>(AProperties), this);
  // As every drop-down: in place the keys step only in the open list (the
  // container moves on with them while it is closed).
  model->SetAllowsLookupStepping(!IsInplace());
  return model;
}

Variant TcxCustomLookupEdit::DisplayValueToEditValue(const Variant& ADisplayValue) {
  TcxCustomLookupEditProperties* p = ActiveLookupProperties();
  if (p->IsKeyFieldListField()) return ADisplayValue;
  const String text = VarToStr(ADisplayValue);
  TcxCustomLookupEditLookupData* lookup = LookupData();
  // When the current key already shows this text, that key is kept, so of several rows with the
  // same text the chosen one stays.
  if (lookup->GetDisplayText(lookup->CurrentKey()) == text) return lookup->CurrentKey();
  {
    TcxListLocateScope locate(p);
    if (lookup->LocateText(text)) return lookup->CurrentKey();
  }
  // Text that matches no row gives the properties' null key.
  return p->GetNullKey();
}

void TcxCustomLookupEdit::InternalSetDisplayValue(const Variant& Value) {
  String text = VarToStr(Value);
  TcxCustomLookupEditProperties* p = ActiveLookupProperties();
  if (!p->IsKeyFieldListField() && !p->IsDisplayValueAcceptable(text)) {
    // The list styles take only a row's text: the value stays, and so
    // does its text.
    UpdateDisplayValue();
    return;
  }
  ApplyEditValue(DisplayValueToEditValue(Variant(text)));
}

void TcxCustomLookupEdit::UpdateDisplayValue() {
  TcxCustomLookupEditLookupData* lookup = LookupData();
  // While the popup is open, the list's focus follows the new key as well.
  if (lookup->Visible())
    lookup->AssignCurrentKey(EditValue());
  else
    lookup->SetCurrentKey(EditValue());
  TcxCustomLookupEditProperties* p = ActiveLookupProperties();
  // When the key field is the list field, the value itself is the text. Otherwise the text is the
  // key's row text.
  const String text = p->IsKeyFieldListField() ? VarToStr(EditValue()) : lookup->GetDisplayText(EditValue());
  Model()->SetText(text);
  SyncInnerEdit();
}

void TcxCustomLookupEdit::PropertiesChanged(TObject* Sender) {
  // Text the user is editing in a focused editor is not overwritten by a properties change.
  if (!IsDestroying() && (!Focused() || !IsModified())) UpdateDisplayValue();
  TcxCustomComboBox::PropertiesChanged(Sender);
}

void TcxCustomLookupEdit::EnterPostState() {
  // The properties stay locked while the value is posted. LeavePostState unlocks them after the
  // base class, in the reverse order.
  ActiveLookupProperties()->Lock();
  TcxCustomComboBox::EnterPostState();
}

void TcxCustomLookupEdit::LeavePostState() {
  TcxCustomComboBox::LeavePostState();
  ActiveLookupProperties()->Unlock();
}

bool TcxCustomLookupEdit::CanDropDown() const { return !const_cast<TcxCustomLookupEdit*>(this)->LookupData()->IsEmpty(); }

void TcxCustomLookupEdit::SetupPopupWindow() {
  TcxCustomComboBox::SetupPopupWindow();
  // The popup always measures the list (GetPopupContentSize): DropDownAutoSize
  // decides only whether the list's columns may widen it.
  PopupWindow()->SetPopupAutoSize(true);
  TWinControl* list = ActiveLookupProperties()->GetListControl();
  // The list is moved into the popup only if it is not already there.
  if (list && list->Parent() != PopupWindow()) list->SetParent(PopupWindow());
}

void TcxCustomLookupEdit::BeforeRepositoryItemChange() {
  // The base call may free the editor, and the guard tells whether it is still alive.
  TcxDestroyGuard guard(this);
  TcxCustomComboBox::BeforeRepositoryItemChange();
  if (!guard.Alive() || !PopupWindow()) return;
  TWinControl* list = ActiveLookupProperties()->GetListControl();
  // The list is taken out of the popup before the properties change, so it does not stay attached
  // to a popup whose properties no longer own it.
  if (list && list->Parent() == PopupWindow()) {
    list->SetVisible(false);
    list->SetParent(nullptr);
  }
}

TSize TcxCustomLookupEdit::GetPopupContentSize() {
  TcxCustomLookupEditProperties* p = ActiveLookupProperties();
  TSize size = LookupData()->GetPreferredSize();
  TcxCustomDataController* list = p->GetListDataController();
  // For example, a preferred width of 120 with 20 rows and DropDownRows 8 leaves room for a
  // vertical scroll bar, giving 120 plus the system scroll bar width.
  if (list && list->GetRowCount() > p->DropDownRows()) size.cx += GetSystemMetrics(SM_CXVSCROLL);
  size.cx = p->DropDownAutoSize() ? std::max(size.cx, Width()) : Width();
  // An explicit drop-down width wins over both the measured width and the editor's width. An
  // explicit height is still snapped to rows.
  if (p->DropDownWidth() > 0) size.cx = p->DropDownWidth();
  if (p->DropDownHeight() > 0) size.cy = LookupData()->AdjustHeight(p->DropDownHeight());
  return size;
}

void TcxCustomLookupEdit::PopupClientRectChanged(const TRect& AClientRect) {
  TWinControl* list = ActiveLookupProperties()->GetListControl();
  if (!list) return;
  list->SetBoundsRect(AClientRect);
  list->SetVisible(true);
  ActiveLookupProperties()->MakeFocusedRowVisible();
}

bool TcxCustomLookupEdit::AdjustPopupClientSize(TSize& AClientSize, Integer AAvailableHeight) {
  // The height is capped by the space available (at least 1) before it is rounded to rows, so
  // rounding can only shrink it further.
  AClientSize.cy = LookupData()->AdjustHeight(std::min(AClientSize.cy, std::max(AAvailableHeight, 1)));
  return true;
}

void TcxCustomLookupEdit::ResetPopupHeight() {
  if (HasOpenPopup()) LayoutPopupWindow();
}

void TcxCustomLookupEdit::ClosePopup(bool AAccept) {
  if (!HasOpenPopup()) return;
  TcxCustomLookupEditLookupData* lookup = LookupData();
  // The popup's choice is taken only when a row is chosen and DoEditing allows the edit. Otherwise
  // the text and key are left as they were.
  if (AAccept && lookup->HasChosenRow() && DoEditing()) {
    TcxCustomDataController* list = lookup->ListDataController();
    lookup->SetCurrentKeyByRecord(list->GetFocusedRecordIndex());
    const String text = lookup->GetDisplayText(lookup->CurrentKey());
    if (text != Text()) {
      Model()->SetText(text);
      SyncInnerEdit();
      SetModified(true);
    }
    // The text may be the same for another key: the key is what counts.
    if (!ActiveLookupProperties()->AreEditValuesEqual(lookup->CurrentKey(), EditValue())) SetModified(true);
  }
  TcxCustomComboBox::ClosePopup(AAccept);
}

void TcxCustomLookupEdit::HandleInnerEditChange() {
  TcxCustomDropDownEdit::HandleInnerEditChange();
  // Runs after the base handling, so the lookup sees the inner edit's new text.
  LookupData()->TextChanged();
}

void TcxCustomLookupEdit::DoPopup() {
  // The popup cleared the selection: a completion typed meanwhile keeps
  // its tail selected, so the next character goes on completing.
  static_cast<TcxLookupEditModel*>(Model())->RestoreCompletion();
  SyncInnerEdit();
  LookupData()->Open();
  TcxDestroyGuard guard(this);  // an OnPopup handler may free the editor
  TcxCustomDropDownEdit::DoPopup();
  if (!guard.Alive() || !HasOpenPopup()) return;
  // The list opens on the row of the stored value; with ImmediateDropDown
  // the text before the caret is looked up in the shown list instead (with
  // incremental filtering it filters the list down to the rows it starts).
  if (ActiveLookupProperties()->ImmediateDropDown())
    LookUpTextBeforeCaret();
  else
    LookupData()->AssignCurrentKey(EditValue());
}

void TcxCustomLookupEdit::LookUpTextBeforeCaret() {
  // A negative SelStart is taken as 0, so only the text before the caret is looked up.
  String typed = Text().substr(0, static_cast<size_t>(std::max<Integer>(SelStart(), 0)));
  String tail;
  LookupData()->FindCompletion(typed, tail);
}

void TcxCustomLookupEdit::DoCloseUp() {
  LookupData()->Close();
  TcxCustomDropDownEdit::DoCloseUp();
}

// ---------------------------------------------------------------------------
// TcxLookupEditModel

void TcxLookupEditModel::ShowCompletion(const String& ATyped, const String& ATail) {
  // The completion counts as shown only when there is a tail. FTypedLength lets RestoreCompletion
  // select the same tail later.
  FCompleted = !ATail.empty();
  FTypedLength = static_cast<Integer>(ATyped.size());
  // The caret goes after the typed part and the tail is selected, so the next key replaces it.
  ChangeText(ATyped + ATail, static_cast<Integer>(ATyped.size()), static_cast<Integer>(ATail.size()));
}

bool TcxLookupEditModel::TypeChar(Char AChar) {
  // Completion works on the text before the caret; typing inside the text
  // without a selection to its end is plain typing.
  if (SelStart() + SelLength() != Length() && SelLength() == 0) return false;
  // The selection and anything after it are dropped. The lookup sees only the text before it plus
  // the new character.
  String typed = Text().substr(0, SelStart()) + AChar;
  String tail;
  if (FEdit->LookupData()->FindCompletion(typed, tail)) {
    ShowCompletion(typed, tail);
    return true;
  }
  FCompleted = false;
  const TcxEditEditingStyle style = Properties()->EditingStyle();
  if (style == esEditList || style == esFixedList) {
    Beep();  // the list styles take only texts that start a row
    return true;
  }
  return false;
}

bool TcxLookupEditModel::BackspaceCompletion() {
  if (!FCompleted || SelLength() == 0 || SelStart() + SelLength() != Length() || SelStart() == 0) return false;
  // For example, "Ber" typed with "lin" selected gives "Be", which is completed again or, if
  // nothing matches, left as plain text with the caret at its end.
  String typed = Text().substr(0, PrevCharPos(SelStart()));
  String tail;
  // An empty remainder is not completed, because it would match the first row.
  if (!typed.empty() && FEdit->LookupData()->FindCompletion(typed, tail))
    ShowCompletion(typed, tail);
  else {
    FCompleted = false;
    ChangeText(typed, static_cast<Integer>(typed.size()));
  }
  return true;
}

void TcxLookupEditModel::RestoreCompletion() {
  // The tail is selected again only when the completion is still there and longer than what was
  // typed.
  if (FCompleted && FTypedLength < Length()) SetSelection(FTypedLength, Length() - FTypedLength);
}

void TcxLookupEditModel::KeyPress(Char& Key) {
  // In read-only mode, or whenever Mode() is set, keys go through the mask model untouched.
  if (ReadOnly() || Mode()) return TcxMaskEditModel::KeyPress(Key);
  if (Key == cxKeyBackspace) {
    if (BackspaceCompletion()) Key = 0;
  } else if (cxIsTextInputChar(Key) && !IsSurrogate(Key)) {
    if (TypeChar(Key)) Key = 0;
  }
  // Any key that is not consumed here ends the completion before normal handling.
  if (Key != 0) {
    FCompleted = false;
    TcxMaskEditModel::KeyPress(Key);
  }
}

void TcxLookupEditModel::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomLookupEditProperties* p = FEdit->ActiveLookupProperties();
  // Keys that are not list navigation keys, and every key while lookup stepping is off, go to the
  // mask model.
  if (ReadOnly() || !AllowsLookupStepping() || !p->IsListNavigationKey(Key, Shift))
    return TcxMaskEditModel::KeyDown(Key, Shift);
  // Closed list: the key steps to the neighbouring row at once.
  TcxLookupStep step = lsNext;
  switch (Key) {
    case VK_UP: step = lsPrevious; break;
    case VK_PRIOR: step = lsPageBack; break;
    case VK_NEXT: step = lsPageForward; break;
    case VK_HOME: step = lsFirst; break;
    case VK_END: step = lsLast; break;
    default: break;
  }
  TcxCustomLookupEditLookupData* lookup = FEdit->LookupData();
  Key = 0;
  // The key is consumed even over an empty list, so it does not move the caret.
  if (lookup->IsEmpty()) return;
  lookup->MoveInList(step, false);
  FCompleted = false;
  const String text = lookup->GetDisplayText(lookup->CurrentKey());
  // The row's text replaces the whole text only when it differs, and afterwards everything is
  // selected so the next typed character starts over.
  if (text != Text()) ChangeText(text, 0, Length());
  SetSelection(0, Length());
}
