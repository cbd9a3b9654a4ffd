#include "treelist/cxEditingControl.h"

#include <algorithm>
#include <utility>

#include "editors/cxEditStyles.h"
#include "editors/cxEditTextUtils.h"
#include "editors/cxEditViewInfo.h"
#include "editors/cxTextEdit.h"
#include "foundation/cxLookAndFeelPainters.h"
#include "foundation/cxLookAndFeels.h"
#include "platform/gui/actions.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/exceptions.h"

// ---- Styles -------------------------------------------------------------------------------

TcxCustomControlStyles::TcxCustomControlStyles(TcxEditingControl* AControl)
    : TcxStyles(AControl), FControl(AControl), FDefaultStyle(std::make_unique<TcxStyle>(nullptr)) {}

TcxCustomControlStyles::TcxCustomControlStyles(TPersistent* AOwner)
    : TcxStyles(AOwner),
      FControl(dynamic_cast<TcxEditingControl*>(AOwner)),
      FDefaultStyle(std::make_unique<TcxStyle>(nullptr)) {}

TcxCustomControlStyles::~TcxCustomControlStyles() = default;

void TcxCustomControlStyles::Assign(TPersistent* ASource) {
  if (auto* Source = dynamic_cast<TcxCustomControlStyles*>(ASource)) {
    for (Integer I = ContentIndex; I <= SelectionIndex; ++I) SetIndexedStyle(I, Source->GetIndexedStyle(I));
  }
  inherited::Assign(ASource);
  ItemChanged(ContentIndex);
}

TcxViewParams TcxCustomControlStyles::Params(Integer AIndex) {
  TcxViewParams Result;
  ResolveStyleParams(AIndex, nullptr, Result);
  return Result;
}

TcxViewParams TcxCustomControlStyles::GetBackgroundParams() { return Params(BackgroundIndex); }
TcxViewParams TcxCustomControlStyles::GetContentParams() { return Params(ContentIndex); }

TcxViewParams TcxCustomControlStyles::GetContentParams(TcxCustomInplaceEditContainer* AItem, Integer ARecordIndex) {
  TcxViewParams Result = Params(ContentIndex);
  TcxStyle* Style = nullptr;
  if (FControl) OnGetContentStyle(FControl, AItem, ARecordIndex, Style);
  if (!Style || Style->IsDestroying()) return Result;
  const TcxStyleValues Values = Style->AssignedValues();
  if (Values & svBitmap) Result.Bitmap = Style->Bitmap();
  if (Values & svColor) Result.Color = Style->Color();
  if (Values & svFont) Result.Font = Style->Font();
  if (Values & svTextColor) Result.TextColor = Style->TextColor();
  return Result;
}

TcxViewParams TcxCustomControlStyles::GetSelectionParams() {
  return Params(FControl && FControl->IsSelectionActive() ? SelectionIndex : InactiveIndex);
}

void TcxCustomControlStyles::GetDefaultStyleParams(Integer AIndex, void* AData, TcxStyleParams& AParams) {
  TcxStyles::GetDefaultStyleParams(AIndex, AData, AParams);
  const TcxCustomLookAndFeelPainter* Painter = FControl ? PainterOf(FControl->LookAndFeel()->Painter()) : nullptr;
  if (!Painter) Painter = PainterOf(cxCustomLookAndFeelPainter());
  if (FControl) AParams.Font = FControl->Font();
  switch (AIndex) {
    case InactiveIndex:
      AParams.Color = Painter->InactiveColor();
      AParams.TextColor = Painter->InactiveTextColor();
      break;
    case SelectionIndex:
      AParams.Color = Painter->SelectionColor();
      AParams.TextColor = Painter->SelectionTextColor();
      break;
    default:
      AParams.Color = Painter->ContentColor();
      AParams.TextColor = Painter->ContentTextColor();
      break;
  }
}

TcxViewParams TcxCustomControlStyles::CollectViewParams(Integer AIndex, void* AData,
                                                        const std::vector<TcxStyle*>& AStyles) {
  TcxViewParams Result;
  TcxStyleValues Taken = 0;
  for (TcxStyle* Style : AStyles) {
    if (Taken == cxAllStyleValues) return Result;
    if (!Style || Style->IsDestroying()) continue;
    const TcxStyleValues New = Style->AssignedValues() & ~Taken;
    if (New & svBitmap) Result.Bitmap = Style->Bitmap();
    if (New & svColor) Result.Color = Style->Color();
    if (New & svFont) Result.Font = Style->Font();
    if (New & svTextColor) Result.TextColor = Style->TextColor();
    Taken |= New;
  }
  if (Taken == cxAllStyleValues) return Result;
  TcxViewParams Defaults;
  GetDefaultStyleParams(AIndex, AData, Defaults);
  if (!(Taken & svBitmap)) Result.Bitmap = Defaults.Bitmap;
  if (!(Taken & svColor)) Result.Color = Defaults.Color;
  if (!(Taken & svFont)) Result.Font = Defaults.Font;
  if (!(Taken & svTextColor)) Result.TextColor = Defaults.TextColor;
  return Result;
}

void TcxCustomControlStyles::ItemChanged(Integer) {
  if (FControl && !FControl->IsDestroying()) FControl->LayoutChangedWithStyles();
}

// ---- View info items ----------------------------------------------------------------------

void TcxCustomViewInfoItem::SetBounds(const TRect& ARect, const TRect& AClip) {
  FDisplayRect = ARect;
  FVisible = IntersectRect(FClipRect, ARect, AClip);
}

void TcxCustomViewInfoItem::SetBoundsInClient(const TRect& ARect) { SetBounds(ARect, FOwner->ClientRect()); }

TcxEditingControl* TcxCustomViewInfoItem::GetControl() const { return FOwner->Control(); }

void TcxCustomViewInfoItem::Invalidate(bool ARecalculate) {
  if (ARecalculate) Calculate();
  if (FVisible) GetControl()->InvalidateArea(FClipRect, false);
}

void TcxCustomViewInfoItem::Assign(const TcxCustomViewInfoItem* ASource) {
  if (!ASource) return;
  FDisplayRect = ASource->FDisplayRect;
  FClipRect = ASource->FClipRect;
  FVisible = ASource->FVisible;
  FViewParams = ASource->FViewParams;
}

// ---- Edit cells ---------------------------------------------------------------------------

void TcxEditCellViewInfo::Assign(const TcxCustomViewInfoItem* ASource) {
  TcxCustomViewInfoItem::Assign(ASource);
  const auto* Cell = dynamic_cast<const TcxEditCellViewInfo*>(ASource);
  if (!Cell) return;
  FContentRect = Cell->FContentRect;
  FEditRect = Cell->FEditRect;
  FTextRect = Cell->FTextRect;
  FBorders = Cell->FBorders;
}

TcxEditCellViewInfo::TcxEditCellViewInfo(TcxCustomControlViewInfo* AOwner, TcxCustomInplaceEditContainer* AItem)
    : TcxCustomViewInfoItem(AOwner), FItem(AItem) {}

TcxEditCellViewInfo::~TcxEditCellViewInfo() {
  if (TcxEditingControl* Control = GetControl()) {
    if (Control->Controller() && Control->Controller()->HitTestController())
      Control->Controller()->HitTestController()->CellRemoved(this);
  }
}

void TcxEditCellViewInfo::SetBounds(const TRect& ARect, const TRect& AClip) {
  TcxCustomViewInfoItem::SetBounds(ARect, AClip);
  FContentRect = ARect;
  if (FBorders & BorderBit(bLeft)) ++FContentRect.Left;
  if (FBorders & BorderBit(bTop)) ++FContentRect.Top;
  if (FBorders & BorderBit(bRight)) --FContentRect.Right;
  if (FBorders & BorderBit(bBottom)) --FContentRect.Bottom;
  // The text takes the whole cell, also where the cell is cut off by the
  // control's edge: painting clips to ClipRect. (Laid out in the clipped
  // part, a partly shown row's text would stand in the wrong place, shifted
  // up against the row above.) The editor, a window of its own, takes only
  // the shown part, so that it never covers the indicator, the footer or a
  // neighbour band.
  const TRect Offset = GetContentOffset();
  const auto Narrow = [&Offset](TRect R) {
    R.Left += Offset.Left;
    R.Top += Offset.Top;
    R.Right -= Offset.Right;
    R.Bottom -= Offset.Bottom;
    return R;
  };
  FTextRect = FVisible ? Narrow(FContentRect) : TRect{};
  FEditRect = TRect{};
  if (!FVisible) return;
  TRect Shown = ClipRect();
  if (FBorders && !IntersectRect(Shown, ClipRect(), FContentRect)) return;
  FEditRect = Narrow(Shown);
}

bool TcxEditCellViewInfo::IsFocusedCell() const {
  TcxCustomControlController* Controller = GetControl()->Controller();
  return Controller->FocusedItem() == FItem && Controller->GetFocusedRecordIndex() == GetRecordIndex();
}

Variant TcxEditCellViewInfo::GetDisplayValue() const {
  const Integer Record = GetRecordIndex();
  if (Record < 0 || Record >= FItem->CountRecords()) return Null();
  return FItem->GetCellValue(FProperties, Record);
}

TcxEditButtonTransparency TcxEditCellViewInfo::GetButtonTransparency() const {
  switch (FItem->Options()->ShowEditButtons()) {
    case eisbAlways: return ebtNone;
    case eisbNever: return ebtHideInactive;
    default: break;
  }
  switch (GetControl()->OptionsView()->ShowEditButtons()) {
    case ecsbAlways: return ebtNone;
    case ecsbFocused: return IsFocusedCell() ? ebtNone : ebtHideInactive;
    default: return ebtHideInactive;
  }
}

TcxViewParams TcxEditCellViewInfo::GetViewParams() const { return Owner()->BackgroundParams(); }

String TcxEditCellViewInfo::GetDisplayText() const {
  return FProperties ? FProperties->GetDisplayTextOfValue(FValue) : String();
}

void TcxEditCellViewInfo::CalculateIncSearch() {
  FIncSearchLength = 0;
  TcxCustomControlController* Controller = GetControl()->Controller();
  if (!Controller || !Controller->IsIncSearching() || Controller->GetIncSearchingItem() != FItem) return;
  if (GetRecordIndex() != Controller->GetFocusedRecordIndex()) return;
  FItem->ApplyIncSearchColors(FViewData, FViewParams.TextColor, FViewParams.Color);
  FIncSearchLength = Integer(Controller->IncSearchText().size());
}

void TcxEditCellViewInfo::InitProperties() { FItem->InitCellProperties(this); }

void TcxEditCellViewInfo::Calculate() {
  // The height the cell is laid out with, for RefreshCellParams to compare
  // with: the default one; an auto-height cell's is recorded where the
  // layout measures it.
  if (!IsAutoHeight()) SetCellHeight(Owner()->DefaultEditHeight());
  CalculateAt(TPoint{-1, -1});
}

void TcxEditCellViewInfo::CalculateAt(const TPoint& P) {
  FItem->InitCellProperties(this);
  FItem->CalculateEditViewInfo(this, P);
}

bool TcxEditCellViewInfo::IsHotTrackable() const {
  if (!FProperties || !FViewData || GetControl()->InDesignMode()) return false;
  if (!(FProperties->GetEditorFeatures() & cxEditFeatureHasButtons)) return false;
  TcxCustomEditStyle* Style = FViewData->Style();
  TcxLookAndFeel* LookAndFeel = Style ? Style->LookAndFeel() : nullptr;
  if (!LookAndFeel) LookAndFeel = GetControl()->LookAndFeel();
  const TcxCustomLookAndFeelPainter* Painter = PainterOf(LookAndFeel->Painter());
  return Painter && Painter->HotTracksButtons();
}

void TcxEditCellViewInfo::UpdateHotTrackState(const TPoint& P) {
  if (!Visible() || !FEditViewInfo || !IsHotTrackable()) return;
  // The buttons as they look now, to repaint only those that change.
  std::vector<std::unique_ptr<TcxEditButtonViewInfo>> Old;
  for (Integer I = 0; I < FEditViewInfo->ButtonCount(); ++I) {
    Old.push_back(std::make_unique<TcxEditButtonViewInfo>());
    Old.back()->Assign(FEditViewInfo->Button(I));
  }
  CalculateAt(P);
  TcxEditingControl* Control = GetControl();
  if (!Control->HandleAllocated() || !FEditViewInfo) return;
  for (Integer I = 0; I < FEditViewInfo->ButtonCount(); ++I) {
    TcxEditButtonViewInfo* Button = FEditViewInfo->Button(I);
    if (I < Integer(Old.size()) && !Button->Differs(Old[static_cast<size_t>(I)].get())) continue;
    TRect Bounds = Button->Bounds;
    OffsetRect(Bounds, FEditViewInfo->Left, FEditViewInfo->Top);
    TRect Changed;
    if (IntersectRect(Changed, Bounds, FClipRect)) InvalidateRect(Control->Handle(), &Changed, false);
  }
}

void TcxEditCellViewInfo::ApplyViewParams() {
  FEditViewInfo->BackgroundColor = FViewParams.Color;
  FEditViewInfo->TextColor = FViewParams.TextColor;
  FEditViewInfo->Font = FViewParams.Font;
  // A background picture (HasBackgroundBitmap) shows through the editor
  // view, which then leaves the background to it (a selected cell
  // shows the selection colour instead of the picture).
  FEditViewInfo->Transparent = HasBackgroundBitmap() && !IsSelectedLook();
  // A cell is never hot or active; its view info tells whether it shows the
  // selection instead.
  FEditViewInfo->IsSelected = IsSelectedLook();
}

Integer TcxEditCellViewInfo::GetMaxLineCount() const { return GetControl()->OptionsView()->CellTextMaxLineCount(); }
bool TcxEditCellViewInfo::IsAutoHeight() const { return GetControl()->OptionsView()->CellAutoHeight(); }
bool TcxEditCellViewInfo::IsEndEllipsis() const { return GetControl()->OptionsView()->CellEndEllipsis(); }

Cardinal TcxEditCellViewInfo::GetTextFlags() const {
  Cardinal Flags = IsAutoHeight() ? Cardinal(cxtlWordBreak | cxtlAlignTop) : Cardinal(cxtlSingleLine | cxtlAlignVCenter);
  if (IsEndEllipsis()) Flags |= cxtlEndEllipsis;
  return Flags;
}

bool TcxEditCellViewInfo::SetCellHeight(Integer AValue) {
  if (AValue == FCellHeight) return false;
  FCellHeight = AValue;
  return true;
}

bool TcxEditCellViewInfo::RefreshCellParams(bool ARecalculate) {
  bool HeightChanged = false;
  if (ARecalculate) {
    Integer Height = Owner()->DefaultEditHeight();
    if (IsAutoHeight()) {
      InitProperties();
      Height = FItem->CalcCellHeight(this);
    }
    HeightChanged = SetCellHeight(Height);
    if (!HeightChanged) Calculate();
  } else {
    RefreshViewParams();
  }
  if (!HeightChanged) Invalidate();
  return HeightChanged;
}

void TcxEditCellViewInfo::RefreshViewParams() {
  if (!FEditViewInfo) return;
  FViewParams = GetViewParams();
  ApplyViewParams();
}

bool TcxEditCellViewInfo::NeedShowHint(TcxCanvas* ACanvas, const TPoint& P, String& AText, bool& AIsHintBelowCursor,
                                       TRect& ATextRect) {
  AIsHintBelowCursor = false;
  if (!Visible() || !FEditViewInfo) return false;
  // The hint shows the text in the cell's font.
  if (ACanvas && FEditViewInfo->Font) ACanvas->SetFont(FEditViewInfo->Font);
  TPoint At = P;
  At.X -= FEditViewInfo->Left;
  At.Y -= FEditViewInfo->Top;
  // Only the part of the cell inside the control's content shows: text
  // beyond it counts as cut.
  TRect Shown;
  if (!IntersectRect(Shown, FClipRect, GetControl()->ClientRect())) return false;
  OffsetRect(Shown, -FEditViewInfo->Left, -FEditViewInfo->Top);
  return FEditViewInfo->QueryHintWithRect(At, AText, ATextRect, &Shown);
}

// ---- Control view info --------------------------------------------------------------------

TcxCustomControlViewInfo::TcxCustomControlViewInfo(TcxEditingControl* AControl)
    : FControl(AControl), FBackgroundBrush(std::make_unique<TBrush>()), FSelectionBrush(std::make_unique<TBrush>()) {
  FPainter = CreatePainter();
  FEditCells.reserve(InitialCellCapacity);
}

std::unique_ptr<TcxCustomControlPainter> TcxCustomControlViewInfo::CreatePainter() { return FControl->CreatePainter(); }

TcxCustomControlViewInfo::~TcxCustomControlViewInfo() = default;

void TcxCustomControlViewInfo::Calculate() {
  TcxBrushCache* Brushes = FControl->BrushCache();
  Brushes->Lock();
  try {
    CalculateUnderLock();
  } catch (...) {
    Brushes->Unlock();
    throw;
  }
  Brushes->Unlock();
}

void TcxCustomControlViewInfo::CalculateUnderLock() {
  if (FState & cvisStylesChanged) {
    FState &= ~cvisStylesChanged;
    CalcDefaultEditHeight();
    FBackgroundParams = FControl->Styles()->GetBackgroundParams();
    FBackgroundBrush->SetColor(FBackgroundParams.Color);
    UpdateSelectionParams();
    FControl->Invalidate();
  }
  FClientRect = FControl->ClientRect();
  CalculateCells();
  ClearDirty();
}

void TcxCustomControlViewInfo::InvalidateOrRecalc(bool ARecalculate) {
  if (ARecalculate)
    FControl->LayoutChanged();
  else
    FControl->InvalidateArea(FClientRect, false);
}

Integer TcxCustomControlViewInfo::GetDefaultEditHeight() const {
  Integer Height = 0;
  for (Integer I = 0; I < FControl->ItemCount(); ++I)
    Height = std::max(Height, FControl->Items(I)->GetDefaultEditHeight());
  return Height;
}

void TcxCustomControlViewInfo::CalcDefaultEditHeight() { FDefaultEditHeight = GetDefaultEditHeight(); }

void TcxCustomControlViewInfo::UpdateSelectionParams() {
  FSelectionParams = FControl->Styles()->GetSelectionParams();
  FSelectionBrush->SetColor(FSelectionParams.Color);
}

void TcxCustomControlViewInfo::CalculateCells() {
  for (TcxEditCellViewInfo* Cell : FEditCells)
    if (Cell->Visible()) Cell->Calculate();
}

// ---- The control --------------------------------------------------------------------------

TcxEditingControl::TcxEditingControl(TComponent* AOwner) : TcxControl(AOwner) {
  SetKeys(Keys() | dkArrows | dkChars);
  SetBorderStyle(cxcbsDefault);
}

void TcxEditingControl::CreateSubobjects() {
  FStyles = CreateStyles();
  FBrushCache = std::make_unique<TcxBrushCache>();
  // The style the cells' editor views share; its look and feel follows the
  // control's. Editors are measured in a style of the same class.
  FEditStyle = CreateEditStyle();
  if (TcxLookAndFeel* EditLookAndFeel = FEditStyle->LookAndFeel()) EditLookAndFeel->SetMaster(LookAndFeel());
  FMeasureEditStyle = CreateEditStyle();
  if (TcxLookAndFeel* EditLookAndFeel = FMeasureEditStyle->LookAndFeel()) EditLookAndFeel->SetMaster(LookAndFeel());
  FController = CreateController();
  FController->CreateSubobjects();
  FDataController = CreateDataController();
  RecreateViewInfo();
}

void TcxEditingControl::RecreateViewInfo() {
  if (FController) {
    EditingController()->SwitchEditedItem(nullptr);
    FController->ResetMouseState();
  }
  const bool Buffered = FViewInfo && BufferedPaint();
  FViewInfo.reset();
  // What pointed into the old view info is forgotten; the editor, if one
  // opens again, is placed on the new cells.
  if (FController) {
    FController->ResetMouseState();
    EditingController()->MarkEditorUpdateNeeded();
  }
  FViewInfo = CreateViewInfo();
  // Not calculated yet: the next paint or layout calculates it.
  FViewInfo->SetDirty();
  if (Buffered) FViewInfo->Painter()->SetBuffered(true);
}

std::unique_ptr<TcxCustomDataController> TcxEditingControl::CreateDataController() {
  return std::make_unique<TcxControlDataController>(this, this);
}

void TcxEditingControl::ReplaceDataController(std::unique_ptr<TcxCustomDataController> AValue) {
  if (FDataController) AValue->Assign(FDataController.get());
  FDataController = std::move(AValue);
}

// The data controller takes an action only while the control (or its open
// editor) has the focus: an action meant for the focused control is not
// carried out on the records of an unfocused one.
bool TcxEditingControl::ExecuteAction(TBasicAction* Action) {
  return inherited::ExecuteAction(Action) ||
         (FDataController && IsFocused() && FDataController->ExecuteAction(Action));
}

bool TcxEditingControl::UpdateAction(TBasicAction* Action) {
  return inherited::UpdateAction(Action) ||
         (FDataController && IsFocused() && FDataController->UpdateAction(Action));
}

TcxEditingControl::~TcxEditingControl() { DestroyControl(); }

void TcxEditingControl::DestroyControl() {
  if (std::exchange(FDestroyed, true)) return;
  FDestroying = true;
  EndDragImage();
  if (FController) FController->EditingController()->EndCellEdit(false);
  // Items outlive the control only detached.
  for (TcxCustomInplaceEditContainer* Item : std::vector<TcxCustomInplaceEditContainer*>(FItems))
    Item->SetEditingControl(nullptr);
  DestroySubobjects();
}

void TcxEditingControl::DestroySubobjects() {
  FViewInfo.reset();
  FBrushCache.reset();
  FController.reset();
  FMeasureEditStyle.reset();
  FEditStyle.reset();
  FDataController.reset();
  FStyles.reset();
}

TcxCustomEditStyle* TcxEditingControl::GetMeasureEditStyle(TFont* AFont, TcxEditButtonTransparency ATransparency) {
  TcxCustomEditStyle* Style = FMeasureEditStyle.get();
  if (!Style) return nullptr;
  // Nothing listens to this style: setting its values lays nothing out.
  if (AFont) Style->SetFont(AFont);
  Style->SetButtonTransparency(ATransparency);
  return Style;
}

std::unique_ptr<TcxCustomEditStyle> TcxEditingControl::CreateEditStyle() {
  return std::make_unique<TcxEditStyle>(nullptr, false);
}

std::unique_ptr<TcxCustomControlStyles> TcxEditingControl::CreateStyles() {
  return std::make_unique<TcxCustomControlStyles>(this);
}

// ---- The control that owns its options ----------------------------------------------------

TcxExtEditingControl::~TcxExtEditingControl() {
  // The companions still read the options while they go.
  DestroyControl();
}

void TcxExtEditingControl::CreateSubobjects() {
  FOptionsBehavior = CreateOptionsBehavior();
  FOptionsData = CreateOptionsData();
  FOptionsView = CreateOptionsView();
  TcxEditingControl::CreateSubobjects();
}

void TcxExtEditingControl::DestroySubobjects() {
  TcxEditingControl::DestroySubobjects();
  FOptionsView.reset();
  FOptionsData.reset();
  FOptionsBehavior.reset();
}

std::unique_ptr<TcxControlOptionsBehavior> TcxExtEditingControl::CreateOptionsBehavior() {
  return std::make_unique<TcxControlOptionsBehavior>(nullptr, this);
}

void TcxExtEditingControl::ReplaceOptionsData(std::unique_ptr<TcxControlOptionsData> AValue) {
  if (FOptionsData) AValue->Assign(FOptionsData.get());
  FOptionsData = std::move(AValue);
}

std::unique_ptr<TcxControlOptionsData> TcxExtEditingControl::CreateOptionsData() {
  return std::make_unique<TcxControlOptionsData>(nullptr, this);
}

std::unique_ptr<TcxControlOptionsView> TcxExtEditingControl::CreateOptionsView() {
  return std::make_unique<TcxControlOptionsView>(nullptr, this);
}

std::unique_ptr<TcxCustomControlViewInfo> TcxEditingControl::CreateViewInfo() {
  return std::make_unique<TcxCustomControlViewInfo>(this);
}

std::unique_ptr<TcxCustomControlPainter> TcxEditingControl::CreatePainter() {
  return std::make_unique<TcxCustomControlPainter>(this);
}

// ---- Items --------------------------------------------------------------------------------

void TcxEditingControl::AddContainerItem(TcxCustomInplaceEditContainer* AItem) {
  FItems.push_back(AItem);
  AItem->SetItemIndex(ItemCount() - 1);
  FDataController->AddItemField(AItem);
  // The new item's cells show at once.
  LayoutChanged();
}

void TcxEditingControl::RemoveItem(TcxCustomInplaceEditContainer* AItem) {
  auto It = std::find(FItems.begin(), FItems.end(), AItem);
  if (It == FItems.end()) return;
  if (FController) {
    if (EditingController()->EditingItem() == AItem) EditingController()->EndCellEdit(false);
    if (FController->FocusedItem() == AItem) FController->ChangeFocusedItem(nullptr);
    EditingController()->FreeEditData(AItem);
  }
  {
    // The data controller's notices wait until the items are numbered
    // like its fields again.
    ++FLockCount;
    struct TUnlock {
      Integer& Count;
      ~TUnlock() { --Count; }
    } Unlock{FLockCount};
    FDataController->BeginUpdate();
    FItems.erase(It);
    FDataController->RemoveItem(AItem);
    for (Integer I = 0; I < ItemCount(); ++I) FItems[size_t(I)]->SetItemIndex(I);
    FDataController->EndUpdate();
  }
  if (!FDestroying) LayoutChanged();
}

void TcxEditingControl::ExchangeContainerItems(Integer AIndex1, Integer AIndex2) {
  if (AIndex1 == AIndex2 || AIndex1 < 0 || AIndex2 < 0 || AIndex1 >= ItemCount() || AIndex2 >= ItemCount()) return;
  const Integer Low = std::min(AIndex1, AIndex2);
  const Integer High = std::max(AIndex1, AIndex2);
  std::swap(FItems[size_t(Low)], FItems[size_t(High)]);
  FItems[size_t(Low)]->SetItemIndex(Low);
  FItems[size_t(High)]->SetItemIndex(High);
  // A field's index is its item's: the fields trade places the same way.
  TcxCustomDataFieldList* Fields = FDataController->Fields();
  Fields->Move(Low, High);
  Fields->Move(High - 1, Low);
  FDataController->UpdateItemIndexes();
}

TcxCustomInplaceEditContainer* TcxEditingControl::EditingItem() const {
  return FController ? EditingController()->EditingItem() : nullptr;
}

void TcxEditingControl::SwitchEditedItem(TcxCustomInplaceEditContainer* AItem) {
  if (FController) EditingController()->SwitchEditedItem(AItem);
}

TcxCustomInplaceEditContainer* TcxEditingControl::IncSearchItem() const {
  return FController ? FController->GetIncSearchingItem() : nullptr;
}

void TcxEditingControl::CancelIncSearch() {
  if (FController) FController->CancelIncSearch();
}

void TcxEditingControl::EditPropertiesRemoved(TcxCustomEditProperties* AProperties) {
  if (FController) EditingController()->PropertiesRemoved(AProperties);
}

void TcxEditingControl::BehaviorChanged() { SelectionLookChanged(); }

void TcxEditingControl::SetWantsTabKey(bool AValue) { SetKeys(AValue ? (Keys() | dkTab) : (Keys() & ~dkTab)); }

// ---- Editing events -----------------------------------------------------------------------

void TcxEditingControl::DoEditChanged(TcxCustomInplaceEditContainer* AItem) { OnEditChanged(this, AItem); }

void TcxEditingControl::DoEdited(TcxCustomInplaceEditContainer* AItem) { OnEdited(this, AItem); }

bool TcxEditingControl::DoEditing(TcxCustomInplaceEditContainer* AItem) {
  bool Allow = true;
  OnEditing(this, AItem, Allow);
  return Allow;
}

void TcxEditingControl::DoEditValueChanged(TcxCustomInplaceEditContainer* AItem) { OnEditValueChanged(this, AItem); }

void TcxEditingControl::DoInitEdit(TcxCustomInplaceEditContainer* AItem, TcxCustomEdit* AEdit) {
  OnInitEdit(this, AItem, AEdit);
}

// ---- Data ---------------------------------------------------------------------------------

void TcxEditingControl::ApplyDataChange(TcxUpdateControlInfo* AInfo) {
  if (!FController || FDestroying) return;
  if (auto* Focus = dynamic_cast<TcxFocusedRecordChangedInfo*>(AInfo)) {
    // The focused row's notice comes with the record's (which names both
    // records): the controller hears of one focus move once.
    TcxDestroyGuard Alive(this);  // the focus and selection handlers may free the control
    FController->FocusedRecordChanged(Focus->PrevFocusedRecordIndex, Focus->FocusedRecordIndex);
    if (Alive.Alive() && FController->Navigator()) FController->Navigator()->Refresh();
  } else if (dynamic_cast<TcxDataChangedInfo*>(AInfo)) {
    DataChanged();
  } else if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo)) {
    DataLayoutChanged();
  } else if (dynamic_cast<TcxSelectionChangedInfo*>(AInfo)) {
    SelectionChanged();
  } else if (auto* Updated = dynamic_cast<TcxUpdateRecordInfo*>(AInfo)) {
    FController->RecordUpdated(Updated->RecordIndex);
  }
}

void TcxEditingControl::DataLayoutChanged() {
  EditingController()->LoadEditorValue();
  if (!IsLocked()) FController->RefreshFocusedCells();
}

void TcxEditingControl::DataChanged() {
  BeginUpdate();
  try {
    for (TcxCustomInplaceEditContainer* Item : FItems) Item->DataChanged();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxEditingControl::StoreCellEditorValue() {
  // A store that failed keeps the editor open; the record is not posted.
  if (FController && !EditingController()->StoreEditorValue()) throw EAbort(u"");
}

bool TcxEditingControl::CanLeaveFocusedRecord() {
  if (!FController || FDestroying) return true;
  TcxEditingController* Editing = EditingController();
  // An editor kept open across records only gives up its text; it then
  // shows the next record's value.
  if (Editing->IsEditing() && !Editing->MustCloseEditorOnRecordChange()) return Editing->StoreBeforeRecordChange();
  return Editing->EndCellEdit(true);
}

// ---- Layout -------------------------------------------------------------------------------

void TcxEditingControl::BeginUpdate() {
  ++FLockCount;
  // The data controller's notices wait for the end of the update too.
  if (FDataController) FDataController->BeginUpdate();
}

void TcxEditingControl::EndUpdate() {
  // Its notices come while the control still counts as updating; the
  // update ends even when one of them raises, and stops when one freed
  // the control.
  TcxDestroyGuard Alive(this);
  try {
    if (FDataController) FDataController->EndUpdate();
  } catch (...) {
    if (Alive.Alive()) --FLockCount;
    throw;
  }
  if (!Alive.Alive() || --FLockCount > 0) return;
  ContentChanged();
  LayoutChanged();
}

void TcxEditingControl::LayoutChanged() {
  if (!FViewInfo) return;
  FViewInfo->SetDirty();
  if (IsUpdateLocked()) return;
  ++FLayoutCount;
  try {
    FController->ResetMouseState();
    EditingController()->MarkEditorUpdateNeeded();
    CalculateViewInfoLocked();
  } catch (...) {
    --FLayoutCount;
    UpdateScrollBarsAfterLayout();
    throw;
  }
  UpdateScrollBarsAfterLayout();
  if (--FLayoutCount == 0) {
    FController->RecalcHitTest();
    EditingController()->MarkEditorUpdateNeeded();
    FFullRepaint = true;
    AfterLayoutChanged();
    Invalidate();
  }
}

void TcxEditingControl::CalculateViewInfoLocked() {
  // Inside the control's own update: a layout asked for meanwhile only
  // marks the view info, and the data controller's notices wait until the
  // view info stands. The update ends without a layout of its own.
  BeginUpdate();
  FLayoutLocked = true;
  const auto EndLayoutUpdate = [this] {
    FViewInfo->ClearDirty();
    const auto DropCounter = [this] {
      FLayoutLocked = false;
      --FLockCount;
    };
    try {
      if (FDataController) FDataController->EndUpdate();
    } catch (...) {
      DropCounter();
      throw;
    }
    DropCounter();
  };
  try {
    CalculateViewInfo();
  } catch (...) {
    EndLayoutUpdate();
    throw;
  }
  EndLayoutUpdate();
}

void TcxEditingControl::UpdateScrollBarsAfterLayout() {
  // The bars follow the new layout, also when its calculation failed.
  PlaceScrollBars();
  RecalcScrollBars();
}

void TcxEditingControl::ApplyLookAndFeelChange(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChanged) {
  TcxControl::ApplyLookAndFeelChange(Sender, AChanged);
  if (FDestroying || !FController) return;
  TcxEditingController* Editing = FController->EditingController();
  const bool Reopen = Editing->IsEditing();
  // A value the editor cannot give up keeps it open in the old look.
  if (Reopen && !Editing->EndCellEdit(true)) return;
  BeginUpdate();
  try {
    for (TcxCustomInplaceEditContainer* Item : FItems) Item->PropertiesChanged();
    LayoutChangedWithStyles();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (Reopen && !FDestroying) Editing->ActivateCellEditor(nullptr);
}

void TcxEditingControl::LayoutChangedWithStyles() {
  if (FViewInfo) FViewInfo->StylesChanged();
  LayoutChanged();
}

void TcxEditingControl::CMFontChanged(TMessage& Message) {
  TcxControl::CMFontChanged(Message);
  LayoutChangedWithStyles();
}

void TcxEditingControl::Loaded() {
  TcxControl::Loaded();
  if (FDataController) FDataController->Loaded();
  LayoutChanged();
}

void TcxEditingControl::SizeOrBorderChanged() {
  LayoutChanged();
  TcxControl::SizeOrBorderChanged();
}

void TcxEditingControl::ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  EditingController()->MarkEditorUpdateNeeded();
  FController->ScrollContent(AKind, ACode, APosition);
}

// The controller is made after the control's own construction, which may
// already ask for the bars.
void TcxEditingControl::ComputeScrollBarParams() {
  if (FController) FController->ComputeScrollBarParams();
}

bool TcxEditingControl::CanReclaimScrollBarSpace(TScrollBarKind AKind) {
  return FController && FController->CanReclaimScrollBarSpace(AKind);
}

void TcxEditingControl::AfterMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // ending a drag and drop may free the control
  TcxControl::AfterMouseUp(Button, Shift, X, Y);
  if (guard.Alive() && !IsDestroying() && FController) FController->ControlFocusChanged();
}

bool TcxEditingControl::ConfirmBox(const String& AText, const String& ACaption) {
  return MessageBox(0, AText, ACaption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// ---- Painting -----------------------------------------------------------------------------

void TcxEditingControl::Paint() {
  if (FDragImage) FDragImage->Hide();
  FController->BeforePaint();
  TcxControl::Paint();
  if (FViewInfo->IsDirty()) FViewInfo->Calculate();
  FViewInfo->Painter()->PaintControl();
  FController->AfterPaint();
  if (FDragImage) FDragImage->Show();
}

bool TcxEditingControl::BufferedPaint() const { return FViewInfo->Painter()->Buffered(); }

void TcxEditingControl::SetBufferedPaint(bool AValue) {
  if (AValue == BufferedPaint()) return;
  FViewInfo->Painter()->SetBuffered(AValue);
  InvalidateArea(ClientRect(), false);
}

// ---- Input --------------------------------------------------------------------------------

void TcxEditingControl::WndProc(TMessage& Message) {
  if (FController && FController->HandleMessage(Message)) return;
  TcxControl::WndProc(Message);
}

void TcxEditingControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FController->HideHint();
  FController->BeforeMouseDown(Button, Shift, X, Y);
  FDragPos = TPoint{X, Y};
  // An open editor with an invalid text does not let the focus go: the
  // user is told and the press is dropped, the editor keeps the text.
  try {
    MayFocus();
  } catch (...) {
    EditingController()->EditorExitRefused();
    cxShowEditError();
    return;
  }
  TcxDestroyGuard guard(this);  // the OnMouseDown handler may free the control
  TcxControl::MouseDown(Button, Shift, X, Y);
  // An editor that kept the focus (its value was refused) keeps the cell.
  if (!guard.Alive() || (FocusWhenClicked() && !Focused())) return;
  FController->HandleMouseDown(Button, Shift, X, Y);
}

void TcxEditingControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  // The hit test follows the mouse also while a drag-and-drop runs (the
  // controller's move handling, only outside one, hit-tests itself).
  if (DragAndDropState() == ddsNone)
    FController->HandleMouseMove(Shift, X, Y);
  else
    FController->HitTestController()->HitTestAtPoint(X, Y, Shift);
}

void TcxEditingControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // an OnMouseUp handler may free the control
  // A drag-and-drop of the control ends first; a plain click is handled
  // (an editor may open) before the control's OnMouseUp hears of it.
  if (DragAndDropState() != ddsNone) {
    TcxControl::MouseUp(Button, Shift, X, Y);
    if (guard.Alive()) FController->HandleMouseUp(Button, Shift, X, Y);
    return;
  }
  EndMouseOperation();  // the button is up: a hint may show at the release
  FController->HandleMouseUp(Button, Shift, X, Y);
  if (guard.Alive()) TcxControl::MouseUp(Button, Shift, X, Y);
}

void TcxEditingControl::HandleMouseEnter(TControl* AControl) {
  TcxDestroyGuard guard(this);  // an OnMouseEnter handler may free the control
  TcxControl::HandleMouseEnter(AControl);
  if (guard.Alive() && FController && !FDestroying) FController->RecalcHitTest();
}

void TcxEditingControl::HandleMouseLeave(TControl* AControl) {
  TcxControl::HandleMouseLeave(AControl);
  if (FController) FController->MouseLeave();
}

template <class F> void TcxEditingControl::WithEscapeFlag(bool AValue, F AHandler) {
  if (!FController) return AHandler();
  TcxDestroyGuard guard(this);  // a handler may free the control
  const bool Old = std::exchange(FController->FEscapePressed, AValue);
  try {
    AHandler();
  } catch (...) {
    if (guard.Alive() && FController) FController->FEscapePressed = Old;
    throw;
  }
  if (guard.Alive() && FController) FController->FEscapePressed = Old;
}

void TcxEditingControl::KeyDown(Word& Key, TShiftState Shift) {
  const bool Escape = Key == VK_ESCAPE;
  WithEscapeFlag(Escape || (FController && FController->EscapePressed()), [&] {
    TcxDestroyGuard guard(this);  // an OnKeyDown handler may free the control
    TcxControl::KeyDown(Key, Shift);
    if (guard.Alive() && Key != 0) FController->KeyDown(Key, Shift);
  });
}

void TcxEditingControl::WMCancelMode(TMessage& Message) {
  WithEscapeFlag(true, [&] { TcxControl::WMCancelMode(Message); });
}

void TcxEditingControl::KeyPress(Char& Key) {
  TcxDestroyGuard guard(this);  // the OnKeyPress handler may free the control
  TcxControl::KeyPress(Key);
  if (guard.Alive() && Key != 0) FController->KeyPress(Key);
}

void TcxEditingControl::KeyUp(Word& Key, TShiftState Shift) {
  TcxDestroyGuard guard(this);  // the OnKeyUp handler may free the control
  TcxControl::KeyUp(Key, Shift);
  if (guard.Alive() && Key != 0) FController->KeyUp(Key, Shift);
}

void TcxEditingControl::DblClick() {
  FController->DblClick();
  TcxControl::DblClick();
}

void TcxEditingControl::DoExit() {
  FController->ControlExit();
  TcxControl::DoExit();
}

void TcxEditingControl::HandleFocusChange() {
  TcxControl::HandleFocusChange();
  if (!FController || FDestroying) return;
  FController->FocusChanged();
  SelectionLookChanged();
}

void TcxEditingControl::SelectionLookChanged() {
  // The selected cells switch between the focused and the inactive look;
  // they take it when painted next.
  if (!FViewInfo) return;
  FViewInfo->UpdateSelectionParams();
  FViewInfo->SetDirty();
  Invalidate();
}

bool TcxEditingControl::MayFocus() { return !FController || FController->MayTakeFocus(); }

TCursor TcxEditingControl::CursorAt(Integer X, Integer Y) {
  const TCursor Cursor = FController ? FController->GetCursorAt(X, Y) : crDefault;
  return Cursor != crDefault ? Cursor : TcxControl::CursorAt(X, Y);
}

Integer TcxEditingControl::WheelScrollBarKind() {
  const Integer Kind = TcxControl::WheelScrollBarKind();
  return Kind != cxWheelScrollNone || !FController ? Kind : FController->GetWheelScrollBarKind();
}

bool TcxEditingControl::IsSelectionActive() { return (FController && FController->IsControlFocused()) || IsFocused(); }

bool TcxEditingControl::HasFocus() { return TcxControl::HasFocus() || (FController && FController->EditorHasFocus()); }

// ---- Drag picture -------------------------------------------------------------------------

void TcxEditingControl::BeginDragImage() {
  EndDragImage();
  if (!CanShowDragImage()) return;
  FDragImage = std::make_unique<TcxDragImageHelper>(this, FDragPos);
  InstallDragMouseHook(this);
}

bool TcxEditingControl::CanShowDragImage() { return OptionsBehavior()->DragDropText; }

void TcxEditingControl::EndDragImage() {
  if (DragMouseHookControl() == this) RemoveDragMouseHook();
  FDragImage.reset();
}

void TcxEditingControl::DoStartDrag(TDragObject*& DragObject) {
  FController->HitTestController()->HitTest(FDragPos);
  FController->BeforeStartDrag();
  TcxControl::DoStartDrag(DragObject);
  FController->StartDrag(DragObject);
  BeginDragImage();
  if (DragObject) FController->AfterStartDrag();
}

bool TcxEditingControl::CanStartAutoDrag() { return TcxControl::CanStartAutoDrag() && FController->CanStartAutoDrag(); }

void TcxEditingControl::BeginAutoDrag() {
  FController->HideHint();
  TcxDestroyGuard guard(this);  // OnEdited may free the control
  // A value the editor refuses is shown to the user here; the editor keeps
  // its text and no drag begins.
  bool EditorEnded = false;
  try {
    EditorEnded = EditingController()->EndCellEdit(true);
  } catch (...) {
    if (!guard.Alive()) throw;
    cxShowEditError();
  }
  if (guard.Alive() && EditorEnded) TcxControl::BeginAutoDrag();
}

void TcxEditingControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // an OnEndDrag handler may free the control
  FController->EndDrag(X, Y);
  TcxControl::DoEndDrag(Target, X, Y);
  if (!guard.Alive()) return;
  // The release that ended the drag went to the drag, not to the control:
  // no button counts as held any more (hints show again).
  EndMouseOperation();
  EndDragImage();
  FDragPos = TPoint{-1, -1};
}

void TcxEditingControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  TcxControl::DragOver(Source, X, Y, State, Accept);
  FController->DragOver();
}

void TcxEditingControl::DragDrop(TObject* Source, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // a drop may free the control
  FController->DragDrop(Source, X, Y);
  if (guard.Alive()) TcxControl::DragDrop(Source, X, Y);
}

void TcxEditingControl::StartDragAndDrop(const TPoint& P) {
  FController->HideHint();
  // A value the editor refuses is shown to the user here (not left to the
  // application's error hook); the editor keeps its text.
  bool EditorEnded = false;
  try {
    EditorEnded = FController->BeforeStartDragAndDrop();
  } catch (...) {
    cxShowEditError();
  }
  if (!EditorEnded) {
    FinishDragAndDrop(false);
    return;
  }
  TcxControl::StartDragAndDrop(P);
}

bool TcxEditingControl::StartsDragAndDropAt(const TPoint& P) {
  return FController && FController->StartsDragAndDropAt(P);
}

TcxDragAndDropObjectClass TcxEditingControl::DragAndDropObjectClass() {
  TcxDragAndDropObjectClass Result = FController ? FController->GetDragAndDropObjectClass() : nullptr;
  return Result ? Result : TcxControl::DragAndDropObjectClass();
}

void TcxEditingControl::DoDragAndDrop(const TPoint& P, bool& Accepted) {
  TcxDestroyGuard guard(this);  // a move may end in the control's destruction
  if (FController) FController->DoDragAndDrop(P, Accepted);
  if (guard.Alive()) TcxControl::DoDragAndDrop(P, Accepted);
}

void TcxEditingControl::EndDragAndDrop(bool Accepted) {
  TcxDestroyGuard guard(this);
  if (FController) FController->EndDragAndDrop(Accepted);
  if (guard.Alive()) TcxControl::EndDragAndDrop(Accepted);
}

// ---- Painter ------------------------------------------------------------------------------

TcxCustomControlPainter::TcxCustomControlPainter(TcxEditingControl* AControl)
    : FControl(AControl), FCanvas(AControl->cxCanvas()) {}

TcxCustomControlPainter::~TcxCustomControlPainter() = default;

void TcxCustomControlPainter::SetBuffered(bool AValue) {
  if (AValue == FBuffered) return;
  FBuffered = AValue;
  if (AValue) {
    FBitmap = std::make_unique<TBitmap>();
    FBitmapCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
  } else {
    FBitmapCanvas.reset();
    FBitmap.reset();
  }
}

void TcxCustomControlPainter::PaintControl() {
  TcxCanvas* ControlCanvas = FControl->cxCanvas();
  const TRect Client = FControl->ViewInfo()->ClientRect();
  if (!ControlCanvas->IsRectVisible(Client)) return;
  if (FBuffered) {
    const TRect Bounds = FControl->ClientRect();
    FBitmap->SetSize(Bounds.Width(), Bounds.Height());
    if (FControl->FullRepaintNeeded()) {
      FControl->ClearFullRepaint();
      FBitmapCanvas->ApplyClipRegion(new TcxRegion(Client), roCopy, true);
    } else {
      FBitmapCanvas->ApplyClipRegion(ControlCanvas->CopyClipRegion(), roCopy, true);
    }
    FCanvas = FBitmapCanvas.get();
  }
  try {
    PaintContent();
  } catch (...) {
    FCanvas = ControlCanvas;
    throw;
  }
  FCanvas = ControlCanvas;
  if (FBuffered) {
    const TRect Bounds{0, 0, FBitmap->Width(), FBitmap->Height()};
    ControlCanvas->CopyRectFrom(Bounds, FBitmap->Canvas(), Bounds);
  }
}

void TcxCustomControlPainter::PaintContent() {
  TcxCustomControlViewInfo* ViewInfo = FControl->ViewInfo();
  TcxRegion* Saved = FCanvas->CopyClipRegion();
  for (TcxEditCellViewInfo* Cell : ViewInfo->EditCells()) PaintEditCell(Cell, true);
  FCanvas->SetBrushColor(ViewInfo->BackgroundBrush()->Color());
  FCanvas->FillRectOrTileBitmap(ViewInfo->ClientRect(), ViewInfo->BackgroundParams().Bitmap);
  FCanvas->ApplyClipRegion(Saved, roCopy, true);
}

void TcxCustomControlPainter::PaintEditCell(TcxEditCellViewInfo* ACell, bool AExclude) {
  if (!ACell->Visible() || !FCanvas->IsRectVisible(ACell->ClipRect())) return;
  bool Done = false;
  if (FControl->OnCustomDrawCell) FControl->OnCustomDrawCell(FControl, FCanvas, ACell, Done);
  if (!Done && ACell->EditViewInfo()) {
    PaintViewInfoAtOrigin(ACell->EditViewInfo(), FCanvas);
    if (!ACell->EditViewInfo()->PaintsOwnContent) PaintCellText(ACell);
  }
  if (AExclude) FCanvas->ClipOutRect(ACell->ClipRect());
}

void TcxCustomControlPainter::SaveAndApplyViewParams(TcxEditCellViewInfo* ACell) {
  FSavedFont = std::make_unique<TFont>();
  FSavedFont->Assign(FCanvas->GetFont());
  FSavedBrushColor = FCanvas->GetBrush()->Color();
  const TcxViewParams& Params = ACell->ViewParams();
  if (Params.Font) FCanvas->GetFont()->Assign(Params.Font);
  FCanvas->GetFont()->SetColor(Params.TextColor);
  FCanvas->SetBrushColor(Params.Color);
}

void TcxCustomControlPainter::RestoreViewParams(TcxEditCellViewInfo*) {
  if (FSavedFont) FCanvas->GetFont()->Assign(FSavedFont.get());
  FCanvas->SetBrushColor(FSavedBrushColor);
  FSavedFont.reset();
}

void TcxCustomControlPainter::PaintCellText(TcxEditCellViewInfo* ACell) {
  const String Text = ACell->GetDisplayText();
  if (Text.empty()) return;
  TRect R = ACell->TextRect();
  TcxRegion* Saved = FCanvas->CopyClipRegion();
  FCanvas->ClipToRect(ACell->ClipRect());
  SaveAndApplyViewParams(ACell);
  const Integer SelLength = std::min(ACell->IncSearchLength(), Integer(Text.size()));
  cxTextOut(FCanvas, Text, R, ACell->GetTextFlags(), SelLength > 0 ? 0 : -1, SelLength,
            ACell->GetSelectionBackgroundColor(), ACell->GetSelectionTextColor(),
            ACell->GetMaxLineCount());
  RestoreViewParams(ACell);
  FCanvas->ApplyClipRegion(Saved, roCopy, true);
}
