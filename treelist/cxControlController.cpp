/*
 * Turns the mouse, keyboard and focus events of an editing control into changes of the focused
 * record and item, opening of the in-place editor, and incremental search. CreateSubobjects builds
 * four helpers through overridable factories: the editing, hit-test and hot-track controllers,
 * plus a cell navigator that the base class leaves empty. Mouse handlers hit-test again after
 * focusing, because focusing can lay the cells out anew. A key goes first to incremental search,
 * then to the navigator, then to the built-in Tab, Enter, Escape and paging handling. The flags
 * FAllowEditorRefresh, FSameCell and FEditorRefreshPending decide when the always-shown editor is
 * reopened, at once or after the next paint.
 */
#include "treelist/cxControlController.h"

#include <algorithm>
#include <utility>

#include "data/cxDataControllerSearch.h"
#include "data/cxDataGuards.h"
#include "platform/gui/windowing.h"
#include "treelist/cxEditingControl.h"

namespace {

// No modifier, or Shift alone.
bool ShiftAloneOrNone(TShiftState Shift) { return (Shift & (ssCtrl | ssAlt)) == 0; }

}  // namespace

// Only the control is stored here. CreateSubobjects must run before any handler, because the
// handlers dereference the editing, hit-test and hot-track controllers without checking them.
TcxCustomControlController::TcxCustomControlController(TcxEditingControl* AControl) : FControl(AControl) {}

TcxCustomControlController::~TcxCustomControlController() {
  // The helpers are released in the reverse of the order CreateSubobjects made them, so the
  // editing controller is the last to go.
  FNavigator.reset();
  FHotTrackController.reset();
  FHitTestController.reset();
  FEditingController.reset();
}

// The navigator is made last and may come back null. Every use of FNavigator in this file checks
// for that.
void TcxCustomControlController::CreateSubobjects() {
  FEditingController = CreateEditingController();
  FHitTestController = CreateHitTestController();
  FHotTrackController = CreateHotTrackController();
  FNavigator = CreateCellNavigator();
}

std::unique_ptr<TcxEditingController> TcxCustomControlController::CreateEditingController() {
  return std::make_unique<TcxEditingController>(this);
}

std::unique_ptr<TcxCustomHitTestController> TcxCustomControlController::CreateHitTestController() {
  return std::make_unique<TcxCustomHitTestController>(this);
}

std::unique_ptr<TcxHotTrackController> TcxCustomControlController::CreateHotTrackController() {
  return std::make_unique<TcxHotTrackController>(FControl);
}

// The base controller has no navigator, so arrows, Tab and Enter do not move between cells unless
// a subclass supplies one.
std::unique_ptr<TcxCustomCellNavigator> TcxCustomControlController::CreateCellNavigator() { return nullptr; }

// ---- Options ------------------------------------------------------------------------------

bool TcxCustomControlController::GetAlwaysShowEditor() const { return FControl->OptionsBehavior()->AlwaysShowEditor; }
bool TcxCustomControlController::GetGoToNextCellOnEnter() const {
  return FControl->OptionsBehavior()->GoToNextCellOnEnter;
}
bool TcxCustomControlController::GetGoToNextCellOnTab() const {
  return FControl->OptionsBehavior()->GoToNextCellOnTab();
}
bool TcxCustomControlController::GetFocusCellOnCycle() const { return FControl->OptionsBehavior()->FocusCellOnCycle; }

bool TcxCustomControlController::OpensEditorOnMouseDown() const {
  // The editor opens on a press only with ImmediateEditor or AlwaysShowEditor set, and only in
  // manual drag mode.
  return (FControl->OptionsBehavior()->ImmediateEditor || GetAlwaysShowEditor()) && FControl->DragMode() == dmManual;
}

bool TcxCustomControlController::CancelOnExitApplies() const {
  // Applies only to a newly inserted record that is still untouched. With the state dceInsert |
  // dceModified, the masked value is not dceInsert, so the record is kept.
  return FControl->OptionsData()->CancelOnExit &&
         (FControl->DataController()->GetEditState() & (dceInsert | dceChanging | dceModified)) == dceInsert;
}

bool TcxCustomControlController::MayTakeFocus() const {
  // Focus may leave freely unless the control is focused and editing. Then the editor must not be
  // always shown, and any open editor must validate its value first.
  if (!IsControlFocused() || !IsEditing()) return true;
  TcxCustomEdit* Edit = FEditingController->Edit();
  return !GetAlwaysShowEditor() && (!Edit || Edit->ValidateEdit(true));
}

Integer TcxCustomControlController::GetFocusedRecordIndex() const {
  return FControl->DataController()->GetFocusedRecordIndex();
}

TcxEditCellViewInfo* TcxCustomControlController::GetEditingCellViewInfo() {
  TcxCustomInplaceEditContainer* Item = FEditingController->EditingItem();
  return Item ? GetFocusedCellViewInfo(Item) : nullptr;
}

// A drop-down editor counts as focused while its popup is open: the focus
// in the popup (the memo's, after a click on its cell) is the editor's.
bool TcxCustomControlController::EditorHasFocus() const {
  TcxCustomEdit* Edit = FEditingController->Edit();
  return Edit && (Edit->Focused() || Edit->IsFocusedEditor());
}

// ---- Mouse --------------------------------------------------------------------------------

void TcxCustomControlController::BeforeMouseDown(TMouseButton, TShiftState, Integer, Integer) {
  // EndDrag uses this flag to reopen the editor after a drop if one was open when the drag began.
  FEditingAtMouseDown = IsEditing();
}

void TcxCustomControlController::HandleMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The record and item before the press are kept to detect a second click on a cell that was
  // already focused.
  const Integer PrevRecord = GetFocusedRecordIndex();
  TcxCustomInplaceEditContainer* PrevItem = FFocusedItem;
  FDblClick = (Shift & ssDouble) != 0;
  FClickedFocusedCell = false;
  // A delayed edit left over from an earlier click is dropped.
  FEditingController->FreeDelayTimer();
  // A press on an editor button of the cell under the mouse is replayed
  // into the editor it opens.
  // The cell is known by its record and item: focusing may lay the cells
  // out anew.
  TcxEditCellViewInfo* ButtonCell = FHitTestController->HitEditCell();
  // This hit cell comes from the last hit test, made before this press. The button test uses the
  // press point relative to the editor view's origin.
  TcxCustomEditViewInfo* EditView = ButtonCell ? ButtonCell->EditViewInfo() : nullptr;
  if (!EditView || FControl->DragMode() != dmManual ||
      !EditView->IsPointOverButton(TPoint{X - EditView->Left, Y - EditView->Top}))
    ButtonCell = nullptr;
  // The button cell is kept as a record and an item, not as a pointer, because focusing below may
  // free and rebuild cell view infos.
  const Integer ButtonRecord = ButtonCell ? ButtonCell->GetRecordIndex() : cxNoRecordIndex;
  TcxCustomInplaceEditContainer* ButtonItem = ButtonCell ? ButtonCell->GetItem() : nullptr;
  BeforeMouseDownHook(Button, Shift, X, Y);
  FHitTestController->HitTestAtPoint(X, Y, Shift);
  TcxEditCellViewInfo* Cell = FHitTestController->HitEditCell();
  if (Button == mbMiddle || !Cell) return;
  // False means a focus handler freed the control, so nothing here may be touched. A refused
  // editor close still returns true.
  if (!FocusRecordAndItem(Cell->GetRecordIndex(), Cell->GetItem())) return;
  // The hit test is run again because the focus change may have moved or rebuilt the cells.
  FHitTestController->HitTestAtPoint(X, Y, Shift);
  Cell = FHitTestController->HitEditCell();
  if (!Cell) return;
  // True only when the cell under the mouse after focusing is the same record and item whose
  // editor button was pressed.
  const bool OnButton = ButtonItem && Cell->GetItem() == ButtonItem && Cell->GetRecordIndex() == ButtonRecord;
  if ((OpensEditorOnMouseDown() || OnButton) && Button == mbLeft) {
    // On a button press, the editor gets the real point and modifier keys. Otherwise it gets no
    // modifiers and the point (-1, -1).
    if (OnButton)
      FEditingController->ActivateCellEditorByMouse(Cell->GetItem(), Shift, TPoint{X, Y});
    else
      FEditingController->ActivateCellEditorByMouse(Cell->GetItem(), 0, TPoint{-1, -1});
    return;
  }
  // True only when neither the focused record nor the focused item changed and some item is
  // focused. HandleMouseUp reads it.
  FClickedFocusedCell = PrevRecord == GetFocusedRecordIndex() && PrevItem == FFocusedItem && FFocusedItem;
  // Clicking elsewhere ends a running incremental search. A second click on the focused cell keeps
  // it.
  if (!FClickedFocusedCell && FFocusedItem) CancelIncSearch();
}

void TcxCustomControlController::HandleMouseMove(TShiftState Shift, Integer X, Integer Y) {
  BeforeMouseMove(Shift, X, Y);
  FHitTestController->HitTestAtPoint(X, Y, Shift);
}

void TcxCustomControlController::HandleMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  BeforeMouseUp(Button, Shift, X, Y);
  const bool OpenHere = ClickOpensEditor(X, Y);
  TcxEditCellViewInfo* Cell = FHitTestController->HitEditCell();
  // A single left click on the already focused cell starts the edit delay timer instead of opening
  // the editor at once.
  if (FClickedFocusedCell && !IsEditing() && !FDblClick && Cell && Button == mbLeft && OpenHere)
    FEditingController->CellEditDelayTimer(Cell->GetItem());
  FHitTestController->HitTestAtPoint(X, Y, Shift);
  Cell = FHitTestController->HitEditCell();
  // With ImmediateEditor, the release opens the editor directly, and the delay timer started just
  // above is freed so the editor is not opened twice.
  if (!IsEditing() && !FDblClick && Cell && FControl->OptionsBehavior()->ImmediateEditor && OpenHere) {
    FEditingController->FreeDelayTimer();
    if (Button == mbLeft) FEditingController->ActivateCellEditor(Cell->GetItem());
  }
  // If the editor is still closed in immediate or always-show mode and no drag is running,
  // AfterPaint reopens it through RefreshEditor.
  if (!IsEditing() && (FControl->OptionsBehavior()->ImmediateEditor || GetAlwaysShowEditor()) &&
      FControl->DragAndDropState() == ddsNone && FHitTestController->HitEditCell())
    FEditorRefreshPending = true;
}

void TcxCustomControlController::MouseLeave() {
  HideHint();
  FHitTestController->Reset();
  // A null cell and the point (-1, -1) clear any hot-tracked element.
  FHotTrackController->HotTrack(nullptr, TPoint{-1, -1});
}

void TcxCustomControlController::RecalcHitTest() { FHitTestController->RecalcHitTest(); }

void TcxCustomControlController::HideHint() { FHotTrackController->HideHint(); }

void TcxCustomControlController::ResetMouseState() {
  FHitTestController->Reset();
  FHotTrackController->Reset();
}

void TcxCustomControlController::BeforePaint() { FEditingController->UpdateEditorIfNeeded(); }

void TcxCustomControlController::AfterPaint() {
  if (FEditorRefreshPending) RefreshEditor();
}

// ---- Keyboard -----------------------------------------------------------------------------

bool TcxCustomControlController::IsNavigationKey(Word Key, TShiftState) const {
  // Tab counts as navigation only when GoToNextCellOnTab is set. Enter is not in this list.
  switch (Key) {
    case VK_TAB: return GetGoToNextCellOnTab();
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT: return true;
    default: return false;
  }
}

void TcxCustomControlController::KeyDownFromEditor(Word& Key, TShiftState Shift) {
  // The flag stays set only during the nested KeyDown. Keys passed on by the editor therefore skip
  // incremental search and the navigator and reach the switch directly.
  TcxFlagGuard FromEditor(FKeyFromEditor, true);
  KeyDown(Key, Shift);
}

void TcxCustomControlController::KeyDown(Word& Key, TShiftState Shift) {
  if (!FKeyFromEditor) {
    // A running incremental search has first claim on the key.
    if (IsIncSearching() && ProcessIncSearchKey(Key, Shift)) {
      Key = 0;
      return;
    }
    if (FNavigator) FNavigator->KeyDown(Key, Shift);
    // The navigator sets Key to 0 for a key it handled.
    if (Key == 0) return;
  }
  switch (Key) {
    case VK_TAB:
      // Ctrl or Alt with Tab is left alone, and Shift+Tab moves backward. Only Tab is consumed
      // here; Enter keeps its key.
      if (GetGoToNextCellOnTab() && ShiftAloneOrNone(Shift) && FNavigator) {
        FNavigator->SelectNextCell(!(Shift & ssShift), FNavigator->TabMovesByRow, Shift);
        Key = 0;
      }
      break;
    case VK_RETURN:
      if (GetGoToNextCellOnEnter() && ShiftAloneOrNone(Shift) && FNavigator)
        FNavigator->SelectNextCell(!(Shift & ssShift), FNavigator->EnterMovesByRow, Shift);
      break;
    // Escape abandons the changes to the current record.
    case VK_ESCAPE: FControl->DataController()->CancelRecord(); break;
    case VK_PRIOR:
    case VK_NEXT: ScrollPage(Key == VK_NEXT, Shift); break;
    default: break;
  }
}

void TcxCustomControlController::KeyPress(Char& Key) {
  // Swallows exactly one KeyPress after FEatKeyPress is set, and clears the flag as it does so.
  if (std::exchange(FEatKeyPress, false)) return;
  // Backspace and printable characters (codes above 31) feed incremental search. Other control
  // characters go to the navigator.
  if (Key == Char(VK_BACK) || Key > Char(31)) {
    TcxCustomInplaceEditContainer* Item = SearchItem();
    const Integer State = FControl->DataController()->GetEditState();
    // Search is not offered while a record is being inserted or edited. Backspace is swallowed
    // here without shortening the text, because ProcessIncSearchKey handles that on key down. For
    // example, with "ab" searched, typing 'c' asks for "abc".
    if (Item && Item->CanIncSearch() && !(State & (dceInsert | dceEdit))) {
      if (Key != Char(VK_BACK)) IncSearch(FIncSearchText + Key);
      Key = 0;
      return;
    }
  }
  if (FNavigator) FNavigator->KeyPress(Key);
}

bool TcxCustomControlController::HandleMessage(TMessage& Message) {
  // Only the start of an IME composition, outside editing and with a focused item, is acted on.
  // The message always goes on to default handling.
  if (Message.Msg != WM_IME_STARTCOMPOSITION || IsEditing() || !FFocusedItem) return false;
  // The editor opens and takes the focus, so the composed text that follows
  // reaches it.
  FEditingController->ActivateCellEditor(FFocusedItem);
  return false;
}

// ---- Focus --------------------------------------------------------------------------------

bool TcxCustomControlController::FocusRecordAndItem(Integer ARecordIndex, TcxCustomInplaceEditContainer* AItem) {
  // If the editor refuses to close, the focus stays put but true is returned. False means only
  // that the control was freed.
  if (!FEditingController->EndCellEdit(true)) return true;
  TcxDestroyGuard Alive(FControl);  // the focus handlers may free the control and this controller
  {
    // Both guards restore their flags on leaving this block. Editor refresh is held off so the
    // editor is reopened once, after the block. FSameCell starts true when the record does not
    // change.
    TcxFlagGuard NoRefresh(FAllowEditorRefresh, false, &Alive);
    TcxFlagGuard SameCell(FSameCell, ARecordIndex == GetFocusedRecordIndex(), &Alive);
    ChangeFocusedRecord(ARecordIndex);
    if (!Alive.Alive()) return false;
    // Narrowed so that it stays true only when both the record and the item stay the same. The
    // cell refreshes skip their work in that case.
    FSameCell = FSameCell && AItem == FFocusedItem;
    ChangeFocusedItem(AItem);
    if (!Alive.Alive()) return false;
  }
  RefreshEditor();
  return true;
}

bool TcxCustomControlController::ChangeFocusedRecord(Integer ARecordIndex) {
  TcxCustomDataController* DC = FControl->DataController();
  // Out-of-range indexes, including cxNoRecordIndex, are refused before any focus handler runs.
  if (ARecordIndex < 0 || ARecordIndex >= DC->GetRecordCount()) return false;
  if (!CanFocusRecord(ARecordIndex)) return false;
  TcxDestroyGuard Alive(FControl);  // the focus handlers may free the control and this controller
  DC->FocusRecord(ARecordIndex);
  // Fails if a handler freed the control, or moved the focus to some other record.
  if (!Alive.Alive() || ARecordIndex != GetFocusedRecordIndex()) return false;
  return MakeFocusedRecordVisible();
}

void TcxCustomControlController::ChangeFocusedItem(TcxCustomInplaceEditContainer* AItem) {
  if (!FEditingController->EndCellEdit(true)) return;
  // A null item is accepted and clears the focused item.
  if (AItem && !AItem->CanFocus()) return;
  if (AItem == FFocusedItem) {
    MakeFocusedCellVisible();
  } else {
    TcxCustomInplaceEditContainer* Prev = FFocusedItem;
    // The new item is set before the handler runs, so the handler sees it. The previous item is
    // passed along so its cell can be repainted.
    FFocusedItem = AItem;
    TcxDestroyGuard Alive(FControl);  // the focus handler may free the control and this controller
    FocusedItemChanged(Prev);
    if (!Alive.Alive()) return;
  }
  RefreshEditor();
}

void TcxCustomControlController::FocusedItemChanged(TcxCustomInplaceEditContainer* APrevItem) {
  // A control being read or torn down has no search or cells to update yet.
  if (FControl->IsLoading() || FControl->IsDestroying()) return;
  CancelIncSearch();
  MakeFocusedCellVisible();
  // Both the old and the new cell are repainted, so the focus mark moves between them.
  if (!FSameCell) {
    RefreshFocusedCell(APrevItem);
    RefreshFocusedCell(FFocusedItem);
  }
  if (FNavigator) FNavigator->Refresh();
}

void TcxCustomControlController::FocusedRecordChanged(Integer, Integer) {
  // If the editor must close on a record change but refuses, it keeps its value and is neither
  // refreshed nor reloaded.
  if (FEditingController->MustCloseEditorOnRecordChange() && !FEditingController->EndCellEdit(true)) return;
  RefreshEditor();
  FEditingController->LoadEditorValue();
}

void TcxCustomControlController::RefreshFocusedCell(TcxCustomInplaceEditContainer* AItem) {
  if (!AItem) return;
  if (TcxEditCellViewInfo* Cell = GetFocusedCellViewInfo(AItem)) Cell->Invalidate(true);
}

void TcxCustomControlController::FocusChanged() {
  // The control counts as focused when either it or its editor holds the focus.
  const bool Focused = FControl->Focused() || EditorHasFocus();
  if (Focused) {
    RefreshEditor();
    TcxCustomEdit* Edit = FEditingController->Edit();
    // When focus arrives, an always-shown editor takes it, a leftover editor that does not hold it
    // is closed, or a missing always-shown editor is opened.
    if (Edit && GetAlwaysShowEditor() && !EditorHasFocus() && Edit->CanFocus())
      Edit->SetFocus();
    else if (Edit && !EditorHasFocus() && !GetAlwaysShowEditor())
      FEditingController->EndCellEdit(true);
    else if (GetAlwaysShowEditor() && !Edit && OpensEditorOnMouseDown())
      FEditingController->ActivateCellEditor(nullptr);
  }
  // FocusStateChanged runs only on real transitions, not on every focus message.
  if (Focused != FControlFocused) {
    FControlFocused = Focused;
    FocusStateChanged();
  }
}

void TcxCustomControlController::FocusStateChanged() {
  if (!FControlFocused && FEditingController->CanEndEditOnExit()) FEditingController->EndCellEdit(true);
  // The selection takes the focused or the inactive look; the focus may have
  // left from the editor, which the control's own focus change never sees.
  FControl->SelectionLookChanged();
}

void TcxCustomControlController::ControlExit() {
  TcxCustomDataController* DC = FControl->DataController();
  // An untouched inserted record is dropped on exit. Otherwise the control's data is pushed down
  // and, if PostOnEndEdit says so, posted.
  if (CancelOnExitApplies()) {
    DC->CancelRecord();
    return;
  }
  DC->UpdateControlData();
  if (PostOnEndEdit()) DC->PostRecord();
}

void TcxCustomControlController::FocusControlFromEditor() {
  // The control takes the focus back only while the focus is on it or on one of its children, such
  // as its editor. Focus that has already moved elsewhere is left there.
  if (FEditingController->IsEditorUnfocused() || EditorHasFocus()) {
    TControl* Focused = TWinControl::FindControl(GetFocus());
    if (FControl->CanFocus() && Focused && (Focused == FControl || FControl->ContainsControl(Focused)))
      FControl->SetFocus();
  }
  // The editor refresh is deferred to AfterPaint, unless FocusRecordAndItem is currently holding
  // refreshes off.
  if (FAllowEditorRefresh) FEditorRefreshPending = true;
}

// ---- Editor -------------------------------------------------------------------------------

void TcxCustomControlController::RefreshEditor() {
  FEditorRefreshPending = false;
  // Clearing the pending flag first keeps AfterPaint from refreshing twice.
  if (FAllowEditorRefresh && GetAlwaysShowEditor()) FEditingController->ActivateCellEditor(nullptr);
}

void TcxCustomControlController::EditingItemChanged(TcxCustomInplaceEditContainer* AItem) {
  // Nothing needs repainting when the edit stayed on the same cell, or while the control is being
  // destroyed.
  if (FSameCell || !AItem || FControl->IsDestroying()) return;
  // The cell the editor covered shows its value again; a height that
  // changed with it lays the rows out anew.
  TcxEditCellViewInfo* Cell = GetFocusedCellViewInfo(AItem);
  // Only a height change, reported by RefreshCellParams, calls for a new layout, and never while
  // the control is locked.
  if (!Cell || !Cell->RefreshCellParams(true) || FControl->IsLocked()) return;
  FControl->ContentChanged();
  FControl->LayoutChanged();
}

void TcxCustomControlController::RefreshFocusedCells() {
  if (!FControl->ViewInfo() || FControl->IsDestroying()) return;
  bool HeightChanged = false;
  {
    // Counted as an update, but the layout is computed here only when a
    // height asks for it.
    ++FControl->FLockCount;
    // The unlock struct decrements the count when the block ends, even if a refresh throws.
    struct TUnlock {
      Integer& Count;
      ~TUnlock() { --Count; }
    } Unlock{FControl->FLockCount};
    for (Integer I = 0; I < FControl->ItemCount(); ++I)
      if (TcxEditCellViewInfo* Cell = GetFocusedCellViewInfo(FControl->Items(I)))
        HeightChanged = Cell->RefreshCellParams(true) || HeightChanged;
  }
  if (!HeightChanged || FControl->IsLocked()) return;
  FControl->ContentChanged();
  FControl->LayoutChanged();
}

// A drag may start only if the editor closes.
bool TcxCustomControlController::BeforeStartDragAndDrop() { return FEditingController->EndCellEdit(true); }

void TcxCustomControlController::DragOver() { FEditingController->EndCellEdit(true); }

void TcxCustomControlController::EndDrag(Integer X, Integer Y) {
  FHitTestController->HitTest(TPoint{X, Y});
  // The editor reopens after a drop if it was open at the press or is always shown.
  if (FEditingAtMouseDown || GetAlwaysShowEditor()) FEditingController->ActivateCellEditor(nullptr);
}

// ---- Incremental search -------------------------------------------------------------------

TcxCustomInplaceEditContainer* TcxCustomControlController::SearchItem() const {
  TcxControlOptionsBehavior* Behavior = FControl->OptionsBehavior();
  // The configured search item is used only while the IncSearch option is on. Otherwise the search
  // runs on the focused item.
  if (Behavior->IncSearch() && Behavior->IncSearchItem()) return Behavior->IncSearchItem();
  return FFocusedItem;
}

TcxCustomInplaceEditContainer* TcxCustomControlController::GetIncSearchingItem() const { return FIncSearchItem; }

void TcxCustomControlController::IncSearch(const String& AText) {
  if (AText == FIncSearchText) return;
  // A running search keeps its own item even if the focus moved to another item.
  TcxCustomInplaceEditContainer* Item = FIncSearchItem ? FIncSearchItem : SearchItem();
  if (!Item) return;
  if (AText.empty()) return CancelIncSearch();
  // A failed locate keeps the old text. With "ab" matching and "abx" failing, FIncSearchText stays
  // "ab" and the item is unchanged.
  if (IncSearchLocate(Item, AText)) {
    FIncSearchItem = Item;
    FIncSearchText = AText;
  }
  RefreshFocusedCell(Item);
}

bool TcxCustomControlController::IncSearchLocate(TcxCustomInplaceEditContainer* AItem, const String& AText) {
  return FControl->DataController()->Search()->Locate(AItem->ItemIndex(), AText);
}

bool TcxCustomControlController::IncSearchLocateNext(TcxCustomInplaceEditContainer*, bool AForward) {
  return FControl->DataController()->Search()->LocateNext(AForward);
}

void TcxCustomControlController::CancelIncSearch() {
  if (!FIncSearchItem) return;
  // The item is cleared first, so IncSearch called during the cancel starts over with SearchItem.
  TcxCustomInplaceEditContainer* Item = std::exchange(FIncSearchItem, nullptr);
  FIncSearchText.clear();
  FControl->DataController()->Search()->Cancel();
  RefreshFocusedCell(Item);
}

bool TcxCustomControlController::ProcessIncSearchKey(Word Key, TShiftState Shift) {
  if (!FIncSearchItem) return false;
  switch (Key) {
    case VK_BACK:
      // Backspace drops the last character. Shortening "a" gives empty text, which cancels the
      // search inside IncSearch.
      IncSearch(FIncSearchText.substr(0, FIncSearchText.empty() ? 0 : FIncSearchText.size() - 1));
      return true;
    case VK_ESCAPE: CancelIncSearch(); return true;
    case VK_UP:
    case VK_DOWN:
      // Only Ctrl alone with Up or Down steps to the next or previous match. Plain arrows fall
      // through to navigation.
      if (Shift != ssCtrl) return false;
      IncSearchLocateNext(FIncSearchItem, Key == VK_DOWN);
      return true;
    default: return false;
  }
}

// ---- Cell navigator -----------------------------------------------------------------------

void TcxCustomCellNavigator::KeyDown(Word& Key, TShiftState Shift) {
  // Left and Right move within the row, and Up and Down move by row. Enter and F2 with no modifier
  // focus the item, and the key is consumed only if editing began. Other keys keep their value.
  switch (Key) {
    case VK_TAB: SelectNextCell(!(Shift & ssShift), TabMovesByRow, Shift); break;
    case VK_RETURN:
    case VK_F2: {
      if (Shift != 0) return;
      TcxCustomInplaceEditContainer* Item = FController->FocusedItem();
      if (Item) Item->SetItemFocused(true);
      if (!FController->IsEditing()) return;
      break;
    }
    case VK_LEFT:
    case VK_RIGHT: SelectNextCell(Key == VK_RIGHT, false, Shift); break;
    case VK_UP:
    case VK_DOWN: SelectNextCell(Key == VK_DOWN, true, Shift); break;
    default: return;
  }
  Key = 0;
}

void TcxCustomCellNavigator::KeyPress(Char& Key) {
  // Swallows one KeyPress after EatKeyPress is set. Every other key press is consumed, whether or
  // not it opened the editor.
  if (std::exchange(EatKeyPress, false)) return;
  OpenEditorByChar(Key);
  Key = 0;
}

void TcxCustomCellNavigator::OpenEditorByChar(Char AKey) {
  // Backspace, the control characters 22 and 24, and printable characters open the focused item's
  // editor with that character.
  const bool Opens = AKey == Char(VK_BACK) || AKey == Char(22) || AKey == Char(24) || (AKey >= Char(32));
  if (!Opens || !FController->FocusedItem()) return;
  FController->EditingController()->ActivateCellEditorByKey(FController->FocusedItem(), AKey);
}

void TcxCustomCellNavigator::SelectNextCell(bool AForward, bool AByRow, TShiftState AShift) {
  Integer Row = -1, Cell = -1;
  GetFocusedCell(Row, Cell);
  // Does nothing without a focused row, and moves only when a different cell was found.
  if (Row < 0) return;
  Integer NewRow = Row, NewCell = Cell;
  if (!FindFocusableCell(NewRow, NewCell, AForward ? 1 : -1, AByRow)) return;
  if (NewRow != Row || NewCell != Cell) SetFocusedCell(NewRow, NewCell, AShift);
}

bool TcxCustomCellNavigator::FindFocusableCell(Integer& ARowIndex, Integer& ACellIndex, Integer ADirection,
                                               bool AByRow) {
  if (AByRow) {
    Integer Row = ARowIndex;
    MoveRow(ADirection > 0, Row);
    // A move that leaves the row unchanged or lands outside the rows fails. The cell index is
    // clamped to the new row, so cell 3 on a row of 2 cells becomes cell 1.
    if (Row == ARowIndex || Row < 0 || Row >= RowCount()) return false;
    ARowIndex = Row;
    ACellIndex = std::min(ACellIndex, GetCellCount(Row) - 1);
    // A row with no cells is accepted only if AllowsEmptyRow says so.
    return ACellIndex >= 0 || AllowsEmptyRow();
  }
  Integer Row = ARowIndex, Cell = ACellIndex;
  for (;;) {
    // Walks cell by cell and wraps to the next row only with FocusCellOnCycle. Forward from the
    // last cell of row 0, it tries row 1, cell 0. Items that cannot take the focus or are not tab
    // stops are skipped.
    Cell += ADirection;
    if (Cell < 0 || Cell >= GetCellCount(Row)) {
      if (!FController->GetFocusCellOnCycle()) return false;
      Row += ADirection;
      if (Row < 0 || Row >= RowCount()) return false;
      Cell = ADirection > 0 ? 0 : GetCellCount(Row) - 1;
      if (Cell < 0) return false;
    }
    TcxCustomInplaceEditContainer* Item = GetCellItem(Row, Cell);
    if (Item && Item->CanFocus() && Item->CanTabStop()) {
      ARowIndex = Row;
      ACellIndex = Cell;
      return true;
    }
  }
}
