/*
 * Finds the edit cell under a point and passes mouse-driven results to hot tracking, and carries
 * the drag machinery of an editing control: a sizing drag that snaps to whole increments,
 * timer-driven auto-scrolling, translucent drag pictures and a process-wide mouse hook that moves
 * such a picture. A hit test recalculates a dirty view info before testing, and only a test
 * started by HitTestAtPoint passes its item on to the hot-track controller. The sizing object
 * either applies each snapped step at once (dynamic update) or shows a line and applies the whole
 * delta when the drag ends accepted. Drag pictures are painted once into a bitmap whose window
 * origin is moved to the dragged bounds, then shown in an overlay window offset by a hot spot from
 * the mouse.
 */
#include "treelist/cxHitTest.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/bitmap.h"
#include "platform/gui/hooks.h"
#include "treelist/cxEditingControl.h"

// ---- Hit test -----------------------------------------------------------------------------

TcxCustomHitTestController::TcxCustomHitTestController(TcxCustomControlController* AController)
    : FController(AController) {}

TcxEditCellViewInfo* TcxCustomHitTestController::HitEditCell() const {
  return dynamic_cast<TcxEditCellViewInfo*>(FHitItem);
}

void TcxCustomHitTestController::HitTest(const TPoint& P) {
  // Keeps only the mouse-event flag and clears every other state bit, so a HitTest called outside
  // HitTestAtPoint does not drive hot tracking.
  FState &= htsMouseEvent;
  TcxEditingControl* Control = FController->EditingControl();
  // While updates are locked, the previous hit point and hit item stay as they were.
  if (Control->IsUpdateLocked()) return;
  FHitPoint = P;
  // A dirty view info is recalculated first, so the cells tested have current clip rectangles.
  if (Control->ViewInfo()->IsDirty()) Control->ViewInfo()->Calculate();
  DoHitTest();
}

void TcxCustomHitTestController::HitTestAtPoint(Integer X, Integer Y, TShiftState AShift) {
  FShiftState = AShift;
  FState |= htsMouseEvent;
  // Clears the mouse-event flag on every way out, an exception from the hit test or hot tracking
  // included; otherwise the flag would survive into later plain HitTest calls.
  struct TClear {
    Cardinal& State;
    ~TClear() { State &= ~Cardinal(htsMouseEvent); }
  } Clear{FState};
  HitTest(TPoint{X, Y});
}

// Runs an ordinary mouse hit test and always answers false.
bool TcxCustomHitTestController::DesignHitTest(Integer X, Integer Y, TShiftState AShift) {
  HitTestAtPoint(X, Y, AShift);
  return false;
}

// A null or hidden item is never hit; the point is tested against the item's clip rectangle, and
// PtInRect excludes its right and bottom edges.
bool TcxCustomHitTestController::IsPointInItem(TcxCustomViewInfoItem* AItem, const TPoint& P) {
  return AItem && AItem->Visible() && PtInRect(AItem->ClipRect(), P);
}

// The first cell in the view info's order that contains the point wins; when none does, the hit
// item becomes nullptr.
void TcxCustomHitTestController::DoHitTest() {
  for (TcxEditCellViewInfo* Cell : FController->EditingControl()->ViewInfo()->EditCells())
    if (IsPointInItem(Cell, FHitPoint)) return SetHitItem(Cell);
  SetHitItem(nullptr);
}

// Hot tracking hears every mouse-event test, even with the same item, so it sees each new point,
// and hint enabling is read from the options each time; HitItemChanged runs only on a real change
// and gets the previous item.
void TcxCustomHitTestController::SetHitItem(TcxCustomViewInfoItem* AItem) {
  TcxCustomViewInfoItem* Old = FHitItem;
  FHitItem = AItem;
  if (FState & htsMouseEvent) {
    TcxHotTrackController* HotTrack = FController->HotTrackController();
    HotTrack->SetHintsEnabled(FController->EditingControl()->OptionsBehavior()->CellHints);
    HotTrack->HotTrack(AItem, FHitPoint);
  }
  if (Old != AItem) HitItemChanged(Old);
}

// Reset runs only when the removed cell is the hit item, but hot tracking is always told.
void TcxCustomHitTestController::CellRemoved(TcxCustomViewInfoItem* ACell) {
  if (ACell == FHitItem) Reset();
  // The hot tracking may still hold a cell the hit test has already let go of.
  FController->HotTrackController()->ElementRemoved(ACell);
}

void TcxCustomHitTestController::Reset() {
  FHitItem = nullptr;
  FState = 0;
}

// ---- Sizing -------------------------------------------------------------------------------

Integer cxSizingSteps(Integer ADistance, Integer AIncrement) {
  // A zero or negative increment counts as 1. Example: distance 25 with increment 10 gives 2.5,
  // which rounds to 2; distance 35 gives 3.5, rounding to 4; distance -15 gives -2.
  if (AIncrement <= 0) AIncrement = 1;
  // The default rounding mode rounds halves to even.
  return Integer(std::nearbyint(double(ADistance) / AIncrement));
}

TcxSizingDragAndDropObject::TcxSizingDragAndDropObject(TcxControl* AControl) : TcxDragAndDropObject(AControl) {}

TcxSizingDragAndDropObject::~TcxSizingDragAndDropObject() = default;

TCursor TcxSizingDragAndDropObject::GetCursor(bool) {
  return FDirection == cxsdHorizontal ? crHSplit : crVSplit;
}

// Fixes the bounds, the increment (at least 1) and the start for the drag; FDragPos starts at the
// start point, so moves that snap back to it change nothing.
void TcxSizingDragAndDropObject::BeginSizing(IcxDragSizing* AElement, TcxSizingDirection ADirection,
                                             const TPoint& AStart) {
  FElement = AElement;
  FDirection = ADirection;
  FBounds = AElement->GetSizingBoundsRect(ADirection);
  FIncrement = std::max<Integer>(1, AElement->GetSizingIncrement(ADirection));
  FStartPos = AStart;
  FDragPos = AStart;
  FSizeDelta = 0;
  FDynamicUpdate = AElement->IsDynamicUpdate();
  FCancelled = false;
}

// Without an editing control or a sizing element from its controller, EAbort is thrown before the
// base class starts the drag.
void TcxSizingDragAndDropObject::BeginDragAndDrop() {
  auto* Control = dynamic_cast<TcxEditingControl*>(this->Control());
  IcxDragSizing* Element = Control ? Control->Controller()->GetSizingElement() : nullptr;
  if (!Element) throw EAbort(u"");
  BeginSizing(Element, Control->Controller()->GetResizeDirection(), CurMousePos());
  TcxDragAndDropObject::BeginDragAndDrop();
}

TPoint TcxSizingDragAndDropObject::SnapToIncrement(const TPoint& P) const {
  const bool Horz = FDirection == cxsdHorizontal;
  const Integer Min = Horz ? FBounds.Left : FBounds.Top;
  const Integer Max = Horz ? FBounds.Right : FBounds.Bottom;
  const Integer Start = Along(FStartPos);
  // The point is clamped into the bounds, whichever way round they are given, then rounded to
  // steps. Example: start 200, bounds 100 to 250, increment 30, mouse at 400: clamped to 250,
  // distance 50 gives 1.67, rounded to 2 steps, 260 exceeds 250, so the loop below cuts it to 1
  // step and the result is 230.
  Integer Steps = cxSizingSteps(std::clamp(Along(P), std::min(Min, Max), std::max(Min, Max)) - Start, FIncrement);
  // A fast drag beyond the bounds stops at the last whole step inside them.
  while (Steps > 0 && Start + Steps * FIncrement > Max) --Steps;
  while (Steps < 0 && Start + Steps * FIncrement < Min) ++Steps;
  // The coordinate across the sizing direction stays at the start point's.
  TPoint Result = FStartPos;
  (Horz ? Result.X : Result.Y) = Start + Steps * FIncrement;
  return Result;
}

void TcxSizingDragAndDropObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  const TPoint Snapped = SnapToIncrement(P);
  // Snapped lies a whole number of increments from FStartPos, so this division is exact.
  const Integer Steps = (Along(Snapped) - Along(FStartPos)) / FIncrement;
  // Only a move into another step does anything here; moves within a step only reach the base
  // class.
  if (Along(Snapped) != Along(FDragPos)) {
    FDragPos = Snapped;
    if (FDynamicUpdate) {
      // Each step applies its own delta and the next one counts from the
      // snapped position, so the element never runs ahead of the mouse.
      FElement->SetSizeDelta(FDirection, Steps);
      FStartPos = Snapped;
      FSizeDelta = 0;
    } else {
      // Without dynamic update FStartPos stays put, so FSizeDelta holds the total steps since the
      // drag began.
      FSizeDelta = Steps;
    }
    SetDirty(true);
  }
  TcxDragAndDropObject::DragAndDrop(P, Accepted);
}

void TcxSizingDragAndDropObject::BeforeEndDragAndDrop() {
  TcxDragAndDropObject::BeforeEndDragAndDrop();
  FLine.reset();
  // A drag that Esc or a cancel-mode message cut short (the control's
  // controller has its Esc flag set meanwhile, and the drag ends as not
  // accepted) applies nothing.
  auto* Control = dynamic_cast<TcxEditingControl*>(this->Control());
  // A drag not accepted, or one during which the controller saw Esc, counts as cancelled.
  if (!EndAccepted() || (Control && Control->Controller() && Control->Controller()->EscapePressed()))
    FCancelled = true;
  // Only a non-dynamic drag applies its total here; a dynamic drag applied its steps as it went,
  // and a cancel leaves them applied.
  if (!FDynamicUpdate && FSizeDelta != 0 && !FCancelled && FElement) FElement->SetSizeDelta(FDirection, FSizeDelta);
  FSizeDelta = 0;
}

// A one-pixel band just left of, or above, the drag position, spanning the sizing bounds in the
// other direction.
TRect TcxSizingDragAndDropObject::GetSizingLineRect() const {
  TRect Result = FBounds;
  if (FDirection == cxsdHorizontal) {
    Result.Left = FDragPos.X - 1;
    Result.Right = FDragPos.X;
  } else {
    Result.Top = FDragPos.Y - 1;
    Result.Bottom = FDragPos.Y;
  }
  return Result;
}

void TcxSizingDragAndDropObject::DirtyChanged() {
  // Dynamic updates show no line; the line is redrawn only while the object is dirty.
  if (FDynamicUpdate || !Dirty()) return;
  ShowLine();
}

void TcxSizingDragAndDropObject::ShowLine() {
  TRect Line;
  // The line is clipped to the control's content bounds and hides when nothing is left of it.
  if (!IntersectRect(Line, GetSizingLineRect(), Control()->ContentBounds())) {
    if (FLine) FLine->Hide();
    return;
  }
  // The black overlay window is made on first use and reused for every later position.
  if (!FLine) {
    FLine = std::make_unique<TOverlayWindow>();
    FLine->SetColor(clBlack);
  }
  const TPoint Origin = Control()->ClientToScreen(TPoint{0, 0});
  OffsetRect(Line, Origin.X, Origin.Y);
  FLine->SetBounds(Line);
  FLine->Show();
}

// ---- Auto-scrolling -----------------------------------------------------------------------

TcxAutoScrollingObject::TcxAutoScrollingObject(TObject* AOwner)
    : FOwner(AOwner), FTimer(std::make_unique<TTimer>(nullptr)) {
  FTimer->SetEnabled(false);
  FTimer->SetInterval(cxAutoScrollInterval);
  FTimer->SetOnTimer(TNotifyEvent(this, [this](TObject*) { TimerTick(); }));
}

TcxAutoScrollingObject::~TcxAutoScrollingObject() = default;

// The step's sign follows the direction: toward the end it scrolls by +AIncrement, toward the
// start by -AIncrement.
void TcxAutoScrollingObject::SetParams(const TRect& AArea, TScrollBarKind AKind, Integer AIncrement, bool AToEnd) {
  FArea = AArea;
  FKind = AKind;
  FToEnd = AToEnd;
  FIncrement = AToEnd ? AIncrement : -AIncrement;
}

// The timer runs only while the point is inside the area; a point outside stops scrolling.
bool TcxAutoScrollingObject::CheckPoint(const TPoint& P) {
  const bool Inside = PtInRect(FArea, P);
  if (Inside != FTimer->Enabled()) FTimer->SetEnabled(Inside);
  return Inside;
}

void TcxAutoScrollingObject::Stop() { FTimer->SetEnabled(false); }

bool TcxAutoScrollingObject::Active() const { return FTimer->Enabled(); }

TcxScrollBar* TcxAutoScrollingObject::GetScrollBar(TScrollBarKind AKind) const {
  TcxEditingControl* Control = GetControl();
  if (!Control) return nullptr;
  return AKind == sbHorizontal ? Control->HScrollBar() : Control->VScrollBar();
}

void TcxAutoScrollingObject::Scroll() { ScrollBar(FKind, FIncrement); }

void TcxAutoScrollingObject::ScrollBar(TScrollBarKind AKind, Integer ADelta) {
  TcxScrollBar* Bar = GetScrollBar(AKind);
  if (!Bar) return;
  // Last is the highest position that still fills a page: Min 0, Max 99, PageSize 10 gives 90; a
  // page larger than the range gives Min.
  const Integer Last = std::max(Bar->Min(), Bar->Max() - Bar->PageSize() + 1);
  Integer Position = std::clamp(Bar->Position() + ADelta, Bar->Min(), Last);
  // A hidden bar, or a clamped position equal to the current one, scrolls nothing, so a drag held
  // at the end stops quietly; otherwise the clamped position goes to ScrollContent with a line
  // code chosen by the delta's sign.
  if (!Bar->Visible() || Position == Bar->Position()) return;
  GetControl()->Controller()->ScrollContent(AKind, ADelta > 0 ? scLineDown : scLineUp, Position);
}

TcxEditingControl* TcxDragDropObjectAutoScrollingObject::GetControl() const {
  // The owner is the drag-and-drop object that created this scroller; a control that is not an
  // editing control gives nullptr.
  return dynamic_cast<TcxEditingControl*>(static_cast<TcxDragAndDropObject*>(Owner())->Control());
}

TcxControllerAutoScrollingObject::TcxControllerAutoScrollingObject(TcxCustomControlController* AOwner)
    : TcxAutoScrollingObject(AOwner) {}

TcxEditingControl* TcxControllerAutoScrollingObject::GetControl() const {
  return static_cast<TcxCustomControlController*>(Owner())->EditingControl();
}

void TcxControllerAutoScrollingObject::Scroll() {
  // Outside bounds mode the one kind and increment from SetParams apply; in bounds mode each
  // direction flag set scrolls its bar by Amount, in the order left, up, right, down.
  if (!FBoundsMode) return TcxAutoScrollingObject::Scroll();
  struct TStep {
    TcxAutoScrollDirection Direction;
    TScrollBarKind Kind;
    Integer Sign;
  };
  static constexpr TStep Steps[] = {
      {asdLeft, sbHorizontal, -1}, {asdUp, sbVertical, -1}, {asdRight, sbHorizontal, 1}, {asdDown, sbVertical, 1}};
  // A step's scroll may end in a handler that frees the control, and this
  // object with its controller: no further step then.
  TcxDestroyGuard Guard(this);
  for (const TStep& Step : Steps) {
    if (!(FDirections & cxAutoScrollDirection(Step.Direction))) continue;
    ScrollBar(Step.Kind, Step.Sign * Amount());
    if (!Guard.Alive()) return;
  }
}

// ---- Drag-and-drop objects of a control ---------------------------------------------------

TCursor TcxBaseDragAndDropObject::GetCursor(bool Accepted) { return Accepted ? Control()->DragCursor() : crNoDrop; }

TcxCustomControlDragAndDropObject::TcxCustomControlDragAndDropObject(TcxControl* AControl)
    : TcxBaseDragAndDropObject(AControl) {}

TcxCustomControlDragAndDropObject::~TcxCustomControlDragAndDropObject() = default;

TCursor TcxCustomControlDragAndDropObject::GetCursor(bool Accepted) {
  return Accepted ? TCursor(crDefault) : TCursor(crcxNoDrop);
}

void TcxCustomControlDragAndDropObject::BeginDragAndDrop() {
  TcxBaseDragAndDropObject::BeginDragAndDrop();
  BuildDragImage();
}

void TcxCustomControlDragAndDropObject::BuildDragImage() {
  const TRect Bounds = GetDragItemBounds();
  FPictureRect = TRect{0, 0, Bounds.Width(), Bounds.Height()};
  const TPoint Start = CurMousePos();
  // The hot spot is the offset from the mouse to the item's top-left, so the picture keeps its
  // place under the cursor.
  FHotSpot = TPoint{Bounds.Left - Start.X, Bounds.Top - Start.Y};
  FDragImage = std::make_unique<TOverlayWindow>();
  // The overlay window exists even for empty bounds, but nothing is painted or shown for them.
  if (IsRectEmpty(FPictureRect)) return;
  TBitmap Picture(FPictureRect.Width(), FPictureRect.Height());
  TcxCanvas Canvas(Picture.Canvas());
  TPoint Previous{};
  // With the origin at the item's top-left, PaintDragImage draws in control coordinates into a
  // bitmap the item's size; the origin is restored whether painting returns or throws.
  SetWindowOrgEx(Picture.Canvas()->Handle(), Bounds.Left, Bounds.Top, &Previous);
  try {
    PaintDragImage(&Canvas);
  } catch (...) {
    SetWindowOrgEx(Picture.Canvas()->Handle(), Previous.X, Previous.Y, nullptr);
    throw;
  }
  SetWindowOrgEx(Picture.Canvas()->Handle(), Previous.X, Previous.Y, nullptr);
  // The window takes the picture at its own size: it gets the picture's
  // size first (a later resize would blank it).
  FDragImage->SetBounds(FPictureRect);
  FDragImage->SetImage(&Picture);
  FDragImage->SetAlpha(cxDragImageAlpha);
  MoveDragImage(Start);
}

void TcxCustomControlDragAndDropObject::MoveDragImage(const TPoint& P) {
  if (!FDragImage || IsRectEmpty(FPictureRect)) return;
  const TPoint Origin = Control()->ClientToScreen(TPoint{0, 0});
  TRect R = FPictureRect;
  // Example: control at screen (100, 50), mouse at (30, 40), hot spot (-10, -5): the picture's
  // top-left lands at (120, 85).
  OffsetRect(R, Origin.X + P.X + FHotSpot.X, Origin.Y + P.Y + FHotSpot.Y);
  FDragImage->SetBounds(R);
  FDragImage->Show();
}

void TcxCustomControlDragAndDropObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  MoveDragImage(P);
  // Each scroller starts or stops its timer by whether P lies in its area; FAccepted then records
  // the answer as passed in, before the base class call.
  for (auto& Scroller : FAutoScrollObjects) Scroller->CheckPoint(P);
  FAccepted = Accepted;
  TcxBaseDragAndDropObject::DragAndDrop(P, Accepted);
}

void TcxCustomControlDragAndDropObject::BeforeEndDragAndDrop() {
  // Scroll timers stop and the picture hides before the base class ends the drag.
  for (auto& Scroller : FAutoScrollObjects) Scroller->Stop();
  HideDragImage();
  TcxBaseDragAndDropObject::BeforeEndDragAndDrop();
}

void TcxCustomControlDragAndDropObject::ShowDragImage() {
  if (FDragImage && !IsRectEmpty(FPictureRect)) FDragImage->Show();
}

void TcxCustomControlDragAndDropObject::HideDragImage() {
  if (FDragImage) FDragImage->Hide();
}

std::unique_ptr<TcxAutoScrollingObject> TcxCustomControlDragAndDropObject::CreateAutoScrollingObject() {
  return std::make_unique<TcxDragDropObjectAutoScrollingObject>(this);
}

TcxAutoScrollingObject* TcxCustomControlDragAndDropObject::AddAutoScrollingObject(const TRect& AArea,
                                                                                 TScrollBarKind AKind, bool AToEnd) {
  // The scroller is owned here; the returned pointer stays valid while this object lives, since
  // growing the vector moves only the unique_ptrs.
  FAutoScrollObjects.push_back(CreateAutoScrollingObject());
  TcxAutoScrollingObject* Result = FAutoScrollObjects.back().get();
  Result->SetParams(AArea, AKind, AKind == sbVertical ? GetVertScrollIncrement() : GetHorzScrollIncrement(), AToEnd);
  return Result;
}

// ---- Drag picture -------------------------------------------------------------------------

TcxDragImageHelper::TcxDragImageHelper(TcxEditingControl* AControl, const TPoint& ADragStart)
    : FControl(AControl), FDragStart(ADragStart) {}

TcxDragImageHelper::~TcxDragImageHelper() = default;

TRect TcxDragImageHelper::GetDragPictureBounds() { return FControl->GetDragImageBounds(); }

// Built on the first MoveTo, with the control's drag-image bounds and the same origin shift as the
// drag object's picture; empty bounds leave a window that is never shown.
void TcxDragImageHelper::InitImage() {
  FBounds = GetDragPictureBounds();
  FHotSpot = TPoint{FBounds.Left - FDragStart.X, FBounds.Top - FDragStart.Y};
  FWindow = std::make_unique<TOverlayWindow>();
  if (IsRectEmpty(FBounds)) return;
  TBitmap Picture(FBounds.Width(), FBounds.Height());
  TCanvas* Canvas = Picture.Canvas();
  TPoint Previous{};
  SetWindowOrgEx(Canvas->Handle(), FBounds.Left, FBounds.Top, &Previous);
  try {
    FControl->DrawDragPicture(Canvas);
  } catch (...) {
    SetWindowOrgEx(Canvas->Handle(), Previous.X, Previous.Y, nullptr);
    throw;
  }
  SetWindowOrgEx(Canvas->Handle(), Previous.X, Previous.Y, nullptr);
  // The window takes the picture at its own size: it gets the picture's
  // size first (a later resize would blank it).
  FWindow->SetBounds(TRect{0, 0, FBounds.Width(), FBounds.Height()});
  FWindow->SetImage(&Picture);
  FWindow->SetAlpha(cxDragImageAlpha);
}

void TcxDragImageHelper::MoveTo(const TPoint& AScreenPoint) {
  if (!FWindow) InitImage();
  DrawImage(AScreenPoint);
}

void TcxDragImageHelper::DrawImage(const TPoint& AScreenPoint) {
  if (!FWindow || IsRectEmpty(FBounds)) return;
  TRect R{0, 0, FBounds.Width(), FBounds.Height()};
  OffsetRect(R, AScreenPoint.X + FHotSpot.X, AScreenPoint.Y + FHotSpot.Y);
  FWindow->SetBounds(R);
  FWindow->Show();
}

void TcxDragImageHelper::Hide() {
  if (FWindow) FWindow->Hide();
}

void TcxDragImageHelper::Show() {
  if (FWindow && !IsRectEmpty(FBounds)) FWindow->Show();
}

bool TcxDragImageHelper::Visible() const { return FWindow && FWindow->Visible(); }

// ---- Drag mouse hook ----------------------------------------------------------------------

namespace {

HHOOK GDragMouseHook = 0;
TcxEditingControl* GDragMouseHookControl = nullptr;

LRESULT DragMouseHookProc(Integer Code, WPARAM WParam, LPARAM LParam) {
  // The next hook is called first and its answer returned unchanged, so this hook watches mouse
  // messages without swallowing any.
  const LRESULT Result = CallNextHookEx(GDragMouseHook, Code, WParam, LParam);
  TcxEditingControl* Control = GDragMouseHookControl;
  // Only actions, and only while a control is hooked and still has a drag image, are handled.
  if (Code != HC_ACTION || !Control || !Control->DragImage()) return Result;
  const auto* Mouse = reinterpret_cast<const TMouseHookStruct*>(LParam);
  switch (WParam) {
    case WM_MOUSEMOVE: Control->DragImage()->MoveTo(Mouse->pt); break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // The hook and its globals go first; the control was read into a local before, so
      // EndDragImage still reaches it, and later messages find no control.
      RemoveDragMouseHook();
      Control->EndDragImage();
      break;
    default: break;
  }
  return Result;
}

}  // namespace

// One hook serves the whole process: a second install only retargets it to the new control.
void InstallDragMouseHook(TcxEditingControl* AControl) {
  GDragMouseHookControl = AControl;
  if (!GDragMouseHook) GDragMouseHook = SetWindowsHookEx(WH_MOUSE, DragMouseHookProc);
}

// Both globals are cleared, so the hook procedure ignores any message still on its way.
void RemoveDragMouseHook() {
  if (GDragMouseHook) UnhookWindowsHookEx(GDragMouseHook);
  GDragMouseHook = 0;
  GDragMouseHookControl = nullptr;
}

TcxEditingControl* DragMouseHookControl() { return GDragMouseHookControl; }
