/*
 * The tree list's customization window lists the bands and columns that are neither shown nor
 * hidden by their options. It draws each item as the tree list's own header and lets an item be
 * dragged out onto the tree list. TcxTreeListCustomizing creates the form lazily: SetVisible
 * builds it through CreateForm and MakeList, places it, registers as a listener of the tree list
 * and fills the lists, while hiding saves the position and selections and then destroys the form.
 * Mouse handlers on the inner list boxes start a drag through the tree list's drag-and-drop
 * object, and mouse-up, Escape or the check timer ends it. FBands and FColumns map list indices to
 * bands and columns, so they are refilled together with the list texts.
 */
#include "treelist/cxTLCustomizationForm.h"

#include <algorithm>
#include <utility>

#include "foundation/cxControls.h"
#include "foundation/cxListBox.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/timers.h"
#include "platform/gui/windowmanager.h"
#include "platform/gui/forms.h"
#include "treelist/cxTLBands.h"
#include "treelist/cxTLDragDrop.h"
#include "treelist/cxTLOptions.h"
#include "treelist/cxTLPainter.h"
#include "treelist/cxTLViewInfo.h"

TcxTreeListCustomizationForm::TcxTreeListCustomizationForm(TcxTreeListCustomizing* ACustomizing)
    : TForm(nullptr), FCustomizing(ACustomizing), FTimer(new TTimer(this)) {
  // The timer stays off until StartItemDrag finds that a drag really started; it then checks the
  // drag every DragCheckInterval.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(TcxTreeListCustomizing::DragCheckInterval);
}

TcxTreeListItemsCustomizeListBox::TcxTreeListItemsCustomizeListBox(TComponent* AOwner,
                                                                   TcxTreeListCustomizeListKind AKind,
                                                                   TcxCustomTreeListControl* ATreeList)
    : TcxListBox(AOwner), FKind(AKind), FTreeList(ATreeList) {}

TcxTreeListCustomizing::TcxTreeListCustomizing(TcxCustomTreeListControl* ATreeList) : FTreeList(ATreeList) {}

TcxTreeListCustomizing::~TcxTreeListCustomizing() {
  // The listener is only added right after the form exists, so a null form means there is no
  // listener to remove.
  if (FForm) FTreeList->RemoveListener(this);
  FBandList = FColumnList = nullptr;
  FForm.reset();
  // A form handed to a deferred release by DestroyForm, and still reachable through FReleasedForm,
  // is freed here instead.
  if (TcxTreeListCustomizationForm* Released = FReleasedForm.Get()) Released->Free();
}

// Values below MinRowCount are raised to it; CreateForm uses the count for the client height.
void TcxTreeListCustomizing::SetRowCount(Integer AValue) { FRowCount = std::max(AValue, MinRowCount); }

// FormClose only hides the form and clears FVisible, so the flag and the form's own visibility
// must both hold.
bool TcxTreeListCustomizing::Visible() const { return FVisible && FForm && FForm->Visible(); }

bool TcxTreeListCustomizing::CanShow() const {
  const TcxTreeListOptionsView* View = FTreeList->OptionsView();
  // A band list needs the bands view, the full box rather than the simple one, and at least one
  // band; a column list needs headers and at least one column.
  const bool BandsToList = View->Bands() && !View->SimpleCustomizeBox() && FTreeList->Bands()->Count() > 0;
  const bool ColumnsToList = View->Headers() && FTreeList->ColumnCount() > 0;
  return BandsToList || ColumnsToList;
}

void TcxTreeListCustomizing::SetVisible(bool AValue) {
  // Returns early when nothing changes or when there is nothing to list, so the notification at
  // the end fires only on a real change.
  if (AValue == Visible()) return;
  if (AValue) {
    if (!CanShow()) return;
    // A form that FormClose only hid is reused; its saved selections are restored just below.
    if (!FForm) CreateForm();
    FVisible = true;
    FTreeList->AddListener(this);
    PlaceForm();
    RefreshLists();
    // The selections of the last time, when they are still in range.
    if (FBandList && FLastBandIndex < FBandList->Count()) FBandList->SetItemIndex(FLastBandIndex);
    if (FColumnList && FLastColumnIndex < FColumnList->Count()) FColumnList->SetItemIndex(FLastColumnIndex);
    FForm->Show();
  } else {
    // SaveState must run first, because DestroyForm clears the lists and resets the saved indices.
    SaveState();
    DestroyForm();
    FVisible = false;
  }
  FTreeList->DoCustomizationFormVisibleChanged();
}

void TcxTreeListCustomizing::ShowBandsPage() {
  SetVisible(true);
  // SetVisible may refuse, and in the simple box there is no band list, so both cases leave the
  // page untouched.
  if (!Visible() || !FBandList) return;
  if (FPageControl && FBandsTab) FPageControl->SetActivePage(FBandsTab);
  if (FBandList->CanFocus()) FBandList->SetFocus();
}

void TcxTreeListCustomizing::ShowColumnsPage() {
  SetVisible(true);
  if (!Visible() || !FColumnList) return;
  if (FPageControl && FColumnsTab) FPageControl->SetActivePage(FColumnsTab);
  if (FColumnList->CanFocus()) FColumnList->SetFocus();
}

bool TcxTreeListCustomizing::PointInForm(const TPoint& AScreenPoint) const {
  if (!Visible()) return false;
  const TRect R = FForm->BoundsRect();
  // The bounds are half-open: for a form at Left 100 and width 200, X 100 to 299 is inside and X
  // 300 is outside.
  return AScreenPoint.X >= R.Left && AScreenPoint.X < R.Right && AScreenPoint.Y >= R.Top && AScreenPoint.Y < R.Bottom;
}

// ---- The window ----------------------------------------------------------------------------

TcxTreeListItemsCustomizeListBox* TcxTreeListCustomizing::MakeList(TcxTreeListCustomizeListKind AKind) {
  // The form owns the list, so the list is freed with the form.
  auto* List = new TcxTreeListItemsCustomizeListBox(FForm.get(), AKind, FTreeList);
  List->SetName(AKind == tlclBands ? u"BandList" : u"ColumnList");
  // Variable owner-draw lets MeasureItem give each item the header's height.
  List->SetListStyle(lbOwnerDrawVariable);
  List->SetOnMeasureItem(TcxListBoxMeasureItemEvent(
      this, [this](TcxListBox* AList, Integer AIndex, Integer& AHeight) { MeasureItem(AList, AIndex, AHeight); }));
  List->OnDrawItem = TcxListBoxDrawItemEvent(
      this, [this](TcxListBox* AList, TcxCanvas* ACanvas, Integer AIndex, TRect ARect, TOwnerDrawState AState) {
        DrawItem(AList, ACanvas, AIndex, ARect, AState);
      });
  TWinControl* Inner = List->InnerListBox();
  // The mouse events come from the inner list box, which is why ListOf compares against
  // InnerListBox.
  Inner->OnMouseDown = TMouseEvent(this, &TcxTreeListCustomizing::ListMouseDown);
  Inner->OnMouseMove = TMouseMoveEvent(this, &TcxTreeListCustomizing::ListMouseMove);
  Inner->OnMouseUp = TMouseEvent(this, &TcxTreeListCustomizing::ListMouseUp);
  return List;
}

namespace {

// The window is moved, sized and closed, never minimised or maximised: its
// system menu keeps only those items. By position the later item goes
// first, so the earlier one keeps its place: anything below close, then the
// line above close.
void TrimSystemMenu(HWND Wnd) {
  constexpr Integer BelowClosePosition = 7, LineAboveClosePosition = 5;
  DeleteSystemMenuPosition(Wnd, BelowClosePosition);
  DeleteSystemMenuPosition(Wnd, LineAboveClosePosition);
  for (TSystemCommand Command : {SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE}) DeleteSystemMenuCommand(Wnd, Command);
}

}  // namespace

void TcxTreeListCustomizing::CreateForm() {
  FForm = std::make_unique<TcxTreeListCustomizationForm>(this);
  TcxTreeListCustomizationForm* F = FForm.get();
  F->SetCaption(LoadResString(cxSTreeListCustomizeCaption));
  F->SetBorderStyle(bsSizeToolWin);
  F->SetBorderIcons(biSystemMenu);
  F->SetFormStyle(fsStayOnTop);
  F->Font()->Assign(FTreeList->Font());
  F->SetColor(clBtnFace);
  F->OnClose = TCloseEvent(this, &TcxTreeListCustomizing::FormClose);
  F->SetKeyPreview(true);
  F->OnKeyDown = TKeyEvent(this, &TcxTreeListCustomizing::FormKeyDown);
  TBitmap Measure(1, 1, pf32bit);
  Measure.Canvas()->Font()->Assign(F->Font());
  // The client size follows the font: with a text height of 13 and FRowCount 10, the height is (13
  // + LineMargin) * 11, and the width is WidthInDigits widths of the digit "0".
  const Integer LineHeight = Measure.Canvas()->TextHeight(u"Wg") + LineMargin;
  F->SetClientWidth(WidthInDigits * Measure.Canvas()->TextWidth(u"0"));
  F->SetClientHeight(LineHeight * (FRowCount + 1));
  TrimSystemMenu(F->Handle());
  F->Timer()->SetOnTimer(TNotifyEvent(this, &TcxTreeListCustomizing::DragTimerTick));
  const TcxTreeListOptionsView* View = FTreeList->OptionsView();
  const bool HasColumns = FTreeList->ColumnCount() > 0;
  auto Fill = [](TControl* AControl) {
    AControl->SetAlign(alClient);
    AControl->SetParentFont(true);
    AControl->SetParentColor(true);
  };
  // Tabs appear only when bands are listed; without a columns tab, the column list fills the form
  // directly.
  if (!View->SimpleCustomizeBox() && View->Bands()) {
    FPageControl = new TPageControl(F);
    FPageControl->SetHotTrack(true);
    FPageControl->SetParent(F);
    Fill(FPageControl);
    FBandsTab = new TTabSheet(F);
    FBandsTab->SetCaption(LoadResString(cxSTreeListBandsCaption));
    FBandsTab->SetPageControl(FPageControl);
    Fill(FBandsTab);
    FBandList = MakeList(tlclBands);
    FBandList->SetParent(FBandsTab);
    Fill(FBandList);
    if (HasColumns) {
      FColumnsTab = new TTabSheet(F);
      FColumnsTab->SetCaption(LoadResString(cxSTreeListColumnsCaption));
      FColumnsTab->SetPageControl(FPageControl);
      Fill(FColumnsTab);
    }
  }
  if (HasColumns) {
    FColumnList = MakeList(tlclColumns);
    FColumnList->SetParent(FColumnsTab ? static_cast<TWinControl*>(FColumnsTab) : F);
    Fill(FColumnList);
  }
}

void TcxTreeListCustomizing::PlaceForm() {
  TForm* F = FForm.get();
  // Either coordinate differing from NoPosition means a saved place, which is reused at the form's
  // current size.
  if (FLastPosition.X != NoPosition || FLastPosition.Y != NoPosition) {
    F->SetBounds(FLastPosition.X, FLastPosition.Y, F->Width(), F->Height());
    return;
  }
  // The first time: the bottom-right corner of the tree list's form, kept on the screen.
  Integer Right = F->Width(), Bottom = F->Height();
  if (TCustomForm* Owner = FTreeList->GetParentForm()) {
    const TRect R = Owner->BoundsRect();
    Right = R.Right;
    Bottom = R.Bottom;
  }
  // With the owner form ending at 1024 by 768 and a 200 by 300 window, the window goes to 824,
  // 468; without an owner form, both sums are zero and it goes to 0, 0.
  F->SetBounds(std::max(Right - F->Width(), 0), std::max(Bottom - F->Height(), 0), F->Width(), F->Height());
}

void TcxTreeListCustomizing::SaveState() {
  if (!FForm) return;
  // Only the position and selections are kept; the size comes from CreateForm again.
  FLastPosition = TPoint{FForm->Left(), FForm->Top()};
  // Kept while the window only hides; freeing it resets them.
  if (FBandList) FLastBandIndex = FBandList->ItemIndex();
  if (FColumnList) FLastColumnIndex = FColumnList->ItemIndex();
}

void TcxTreeListCustomizing::DestroyForm() {
  if (!FForm) return;
  FTreeList->RemoveListener(this);
  // Clearing the pressed and dragged lists and the item maps first stops any handler from using
  // the lists that are about to go.
  FPressedList = FDragList = nullptr;
  FBands.clear();
  FColumns.clear();
  TcxTreeListCustomizationForm* F = FForm.get();
  // The timer and the form's handlers are detached, so the hidden window can call nothing on this
  // object.
  F->Timer()->SetEnabled(false);
  F->Timer()->SetOnTimer(TNotifyEvent());
  F->OnClose = TCloseEvent();
  F->OnKeyDown = TKeyEvent();
  F->Hide();
  // The lists, the tabs and the page control are the window's: they go
  // with it, at once while the tree list is destroyed, otherwise by a
  // deferred release, so that a handler of the window that hides it
  // returns into a window still whole. The hidden window reaches nothing
  // of this object meanwhile.
  FBandList = FColumnList = nullptr;
  FBandsTab = FColumnsTab = nullptr;
  FPageControl = nullptr;
  FLastBandIndex = FLastColumnIndex = -1;
  if (FTreeList->IsDestroying())
    FForm.reset();
  else {
    // FReleasedForm remembers the form until the deferred release frees it, so the destructor can
    // free it if that has not yet happened; release() gives up ownership so the form is not freed
    // twice.
    FReleasedForm = FForm.get();
    FForm.release()->Release();
  }
}

// Unlike DestroyForm, this keeps FForm and the listener, so the next SetVisible(true) shows the
// same form again.
void TcxTreeListCustomizing::FormClose(TObject*, TCloseAction& Action) {
  // The window is freed here; the form itself only hides.
  Action = caHide;
  SaveState();
  FVisible = false;
  FTreeList->DoCustomizationFormVisibleChanged();
}

// ---- The lists -----------------------------------------------------------------------------

void TcxTreeListCustomizing::FillList(TcxListBox* AList, const std::vector<String>& ATexts) {
  if (!AList) return;
  // The old selection is kept, clamped to the new list: index 5 with 3 new items becomes 2, and an
  // empty list gives -1.
  const Integer Selected = AList->ItemIndex();
  AList->Items()->Clear();
  for (const String& Text : ATexts) AList->Items()->Add(Text);
  AList->SetItemIndex(std::min(Selected, AList->Count() - 1));
}

void TcxTreeListCustomizing::RefreshLists() {
  if (!FForm) return;
  FBands.clear();
  FColumns.clear();
  std::vector<String> BandTexts, ColumnTexts;
  TcxTreeListBands* Bands = FTreeList->Bands();
  for (Integer I = 0; I < Bands->Count(); ++I) {
    TcxTreeListBand* Band = Bands->Items(I);
    // Visible bands and those hidden by their options are left out; FBands gets exactly the bands
    // whose texts are listed, in the same order.
    if (Band->Visible() || Band->Options()->Hidden()) continue;
    FBands.push_back(Band);
    BandTexts.push_back(Band->Caption()->Text());
  }
  for (Integer I = 0; I < FTreeList->ColumnCount(); ++I) {
    TcxTreeListColumn* Column = FTreeList->GetColumn(I);
    // A column counts as shown only when its band exists and is visible as well.
    const bool Shown = Column->Visible() && Column->Band() && Column->Band()->Visible();
    if (Shown || Column->Options()->Hidden()) continue;
    FColumns.push_back(Column);
    ColumnTexts.push_back(Column->Caption()->Text());
  }
  FillList(FBandList, BandTexts);
  FillList(FColumnList, ColumnTexts);
}

void TcxTreeListCustomizing::TreeListChanged(TcxCustomTreeListControl*) {
  // Not while the tree list's drag runs: the drop refreshes the lists itself.
  if (FTreeList->DragAndDropState() == ddsNone) RefreshLists();
}

// Like hiding, but without the visibility notification.
void TcxTreeListCustomizing::TreeListRemoved(TcxCustomTreeListControl*) {
  SaveState();
  DestroyForm();
  FVisible = false;
}

// ---- Dragging an item out ------------------------------------------------------------------

TcxTreeListItemsCustomizeListBox* TcxTreeListCustomizing::ListOf(TObject* AInner) const {
  if (FBandList && FBandList->InnerListBox() == AInner) return FBandList;
  if (FColumnList && FColumnList->InnerListBox() == AInner) return FColumnList;
  return nullptr;
}

void TcxTreeListCustomizing::ListMouseDown(TObject* Sender, TMouseButton Button, TShiftState, Integer X, Integer Y) {
  // Only the left button arms a drag, and only when it presses on an item; a press on empty list
  // space disarms.
  FPressedList = Button == mbLeft ? ListOf(Sender) : nullptr;
  if (!FPressedList) return;
  FPressedList->PressedItem = FPressedList->InnerListBox()->ItemAtPos(TPoint{X, Y}, true);
  FPressedList->PressPoint = TPoint{X, Y};
  if (FPressedList->PressedItem < 0) FPressedList = nullptr;
}

void TcxTreeListCustomizing::ListMouseMove(TObject* Sender, TShiftState, Integer X, Integer Y) {
  if (!FPressedList || ListOf(Sender) != FPressedList) return;
  const Integer Under = FPressedList->InnerListBox()->ItemAtPos(TPoint{X, Y}, true);
  // The drag starts once the pointer leaves the drag threshold or moves onto another item.
  if (WithinDragThreshold(FPressedList->PressPoint, X, Y) && Under == FPressedList->PressedItem) return;
  // Disarming before starting keeps a nested mouse move from starting a second drag.
  TcxTreeListItemsCustomizeListBox* List = std::exchange(FPressedList, nullptr);
  StartItemDrag(List->Kind(), List->PressedItem);
}

void TcxTreeListCustomizing::ListMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  FPressedList = nullptr;
  // A release the list box still saw ends the tree list's drag with a drop.
  if (FTreeList->DragAndDropState() != ddsNone) FinishItemDrag(true);
}

void TcxTreeListCustomizing::FormKeyDown(TObject*, Word& Key, TShiftState) {
  // Escape is swallowed only while a drag runs, which it cancels without a drop.
  if (Key != VK_ESCAPE || FTreeList->DragAndDropState() == ddsNone) return;
  Key = 0;
  FinishItemDrag(false);
}

std::unique_ptr<TBitmap> TcxTreeListCustomizing::ItemPicture(TcxTreeListItemsCustomizeListBox* AList, const TRect& AItem) {
  if (IsRectEmpty(AItem)) return nullptr;
  TWinControl* Inner = AList->InnerListBox();
  // The whole inner list box is painted off screen, then only the item's rectangle is copied out;
  // an empty rectangle gives no picture.
  TBitmap Shown(Inner->ClientWidth(), Inner->ClientHeight(), pf32bit);
  Inner->PaintTo(Shown.Canvas()->Handle(), 0, 0);
  auto Picture = std::make_unique<TBitmap>(AItem.Width(), AItem.Height(), pf32bit);
  Picture->Canvas()->CopyRect(TRect{0, 0, AItem.Width(), AItem.Height()}, Shown.Canvas(), AItem);
  return Picture;
}

void TcxTreeListCustomizing::StartItemDrag(TcxTreeListCustomizeListKind AKind, Integer AIndex) {
  TcxTreeListColumn* Column = nullptr;
  TcxTreeListBand* Band = nullptr;
  // The index is checked against the item maps, so a stale press or one on a list of the other
  // kind starts nothing.
  if (AKind == tlclBands && AIndex >= 0 && AIndex < Integer(FBands.size())) Band = FBands[size_t(AIndex)];
  if (AKind == tlclColumns && AIndex >= 0 && AIndex < Integer(FColumns.size())) Column = FColumns[size_t(AIndex)];
  if (!Column && !Band) return;
  // Any drag still running in the tree list is cancelled without a drop before the new one is set
  // up.
  FTreeList->FinishDragAndDrop(false);
  TcxTreeListItemsCustomizeListBox* List = AKind == tlclBands ? FBandList : FColumnList;
  auto* Drag = static_cast<TcxTreeListDragAndDropObject*>(FTreeList->GetDragAndDropObject());
  Drag->SetDragged(Column, Band);
  if (List) {
    // The picture is the item as the list shows it, held where it was grabbed.
    const TRect Item = List->InnerListBox()->ItemRect(AIndex);
    const TPoint Press = List->PressPoint;
    // The hot spot is the press point relative to the item: an item with its top at 40, pressed at
    // 15, 52, gives 15, 12.
    Drag->SetPicture(ItemPicture(List, Item), TPoint{Press.X - Item.Left, Press.Y - Item.Top});
    List->DragObject = Drag;
    List->SavedCursor = Screen ? Screen->Cursor() : crDefault;
    List->Dropped = false;
    // Offset is the screen position of the tree list's client origin.
    List->Offset = FTreeList->ClientToScreen(TPoint{0, 0});
  }
  FDragList = List;
  FTreeList->StartDragAndDrop(FTreeList->ScreenToClient(Mouse->CursorPos()));
  // If the tree list did not enter a drag state, the timer stays off and nothing needs finishing.
  if (TTimer* Timer = DragTimer()) Timer->SetEnabled(FTreeList->DragAndDropState() != ddsNone);
}

void TcxTreeListCustomizing::FinishItemDrag(bool ADropped) {
  // FDragList is taken and cleared first, so a finish arriving again through the timer or a key
  // finds no list.
  TcxTreeListItemsCustomizeListBox* List = std::exchange(FDragList, nullptr);
  if (List) List->Dropped = ADropped;
  if (TTimer* Timer = DragTimer()) Timer->SetEnabled(false);
  FTreeList->FinishDragAndDrop(ADropped);
  // The list may be gone with the form (the drop emptied both lists).
  if (List && (List == FBandList || List == FColumnList)) {
    List->DragObject = nullptr;
    if (Screen) Screen->SetCursor(List->SavedCursor);
  }
}

void TcxTreeListCustomizing::DragTimerTick(TObject*) {
  // The drag ended elsewhere, so the timer stops and the dragged list is forgotten.
  if (FTreeList->DragAndDropState() == ddsNone) {
    if (TTimer* Timer = DragTimer()) Timer->SetEnabled(false);
    FDragList = nullptr;
    return;
  }
  // The tree list lost the mouse without a release reaching it.
  if (FTreeList->MouseCapture()) return;
  FinishItemDrag(false);
}

// ---- Items drawn as headers ----------------------------------------------------------------

void TcxTreeListCustomizing::MeasureItem(TcxListBox* AList, Integer, Integer& AHeight) {
  TcxTreeListViewInfo* VI = FTreeList->TreeListViewInfo();
  // Layout is recalculated only when it is stale and the tree list is not locked, so the heights
  // match the current headers.
  if (VI->IsDirty() && !FTreeList->IsLocked()) VI->Calculate();
  const Integer Height = AList == FBandList ? VI->BandLineHeight() : VI->HeaderLineHeight();
  // As high as the header itself: the picture takes its inset inside.
  AHeight = Height > 0 ? Height : AList->ItemHeight();
}

void TcxTreeListCustomizing::DrawItem(TcxListBox* AList, TcxCanvas* ACanvas, Integer AIndex, TRect ARect,
                                      Cardinal AState) {
  TcxTreeListColumn* Column = nullptr;
  TcxTreeListBand* Band = nullptr;
  if (AList == FBandList && AIndex >= 0 && AIndex < Integer(FBands.size()))
    Band = FBands[size_t(AIndex)];
  else if (AList == FColumnList && AIndex >= 0 && AIndex < Integer(FColumns.size()))
    Column = FColumns[size_t(AIndex)];
  auto* Painter = dynamic_cast<TcxTreeListControlPainter*>(FTreeList->ViewInfo()->Painter());
  if ((!Column && !Band) || !Painter || IsRectEmpty(ARect)) return;
  // The tree list's own header picture, drawn off screen inside the item.
  TBitmap Picture(ARect.Width(), ARect.Height(), pf32bit);
  TcxCanvas Canvas(Picture.Canvas());
  const TRect Item{0, 0, ARect.Width(), ARect.Height()};
  Canvas.SetBrushColor(AList->Color());
  // The list's colour fills the item first, so the inset around the header shows as list
  // background.
  Canvas.FillRectOrTileBitmap(Item, nullptr);
  TRect HeaderRect = Item;
  InflateRect(HeaderRect, -ItemInset, -ItemInset);
  std::unique_ptr<TcxTreeListHeaderViewInfo> Header =
      FTreeList->TreeListViewInfo()->MakeHeader(Column, Band, HeaderRect);
  // The selected item shows as a pressed header.
  if (AState & odSelected) Header->ButtonState = cxbsPressed;
  // Clipping keeps the header's painting inside the inset rectangle.
  Canvas.ClipToRect(HeaderRect);
  Painter->DrawHeader(&Canvas, Header.get(), HeaderRect);
  // The finished picture is copied at once to the item's place on the list canvas.
  ACanvas->Canvas()->Draw(ARect.Left, ARect.Top, &Picture);
}

// ---- The tree list's customizing object -----------------------------------------------------

TcxTreeListCustomizing* TcxCustomTreeListControl::Customizing() const {
  // The customizing object is created on first request, even through the const getter, and lives
  // as long as the tree list owns it.
  if (!FCustomizing) FCustomizing = std::make_unique<TcxTreeListCustomizing>(const_cast<TcxCustomTreeListControl*>(this));
  return FCustomizing.get();
}
