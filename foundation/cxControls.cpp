/*
 * Implements a base custom control that owns a horizontal and a vertical scroll bar plus a size
 * grip, lays them out around a painted border, and runs a drag-and-drop state machine alongside
 * the class library's own dragging. Scroll data flows from ComputeScrollBarParams into each bar's
 * pending Data, is checked until stable, and only then is pushed to the real bars by ApplyData.
 * Handlers that may free the control are wrapped in TcxDestroyGuard, and each step after them
 * checks Alive first. The file also holds process-wide helpers that share global state: a settings
 * controller relaying metric changes to registered controls, timers that report when the cursor
 * leaves a tracked area, popup-menu routines and library cursors. cxControlsFinalize releases that
 * global state.
 */
#include "foundation/cxControls.h"
#include "foundation/cxPopupMenuMessages.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/gui/bitmap.h"
#include "platform/gui/forms.h"
#include "platform/gui/menus.h"
#include "platform/gui/sysmetrics.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/exceptions.h"

namespace {

// Looks up the painter object for the class and, when the class has none, uses the default custom
// painter's object instead.
const TcxCustomLookAndFeelPainter* PainterObject(TcxCustomLookAndFeelPainterClass APainterClass) {
  const TcxCustomLookAndFeelPainter* painter = PainterOf(APainterClass);
  return painter ? painter : PainterOf(cxCustomLookAndFeelPainter());
}

}  // namespace

// ---- TcxControlScrollBar -----------------------------------------------------------------

TcxControlScrollBar::TcxControlScrollBar(TComponent* AOwner) : TcxScrollBar(AOwner) {
  // The bar starts hidden and appears only when ApplyData finds its pending Data visible.
  SetColor(clBtnFace);
  SetTabStop(false);
  SetVisible(false);
  // Drops csFramed and adds csNoDesignVisible.
  FControlStyle = (FControlStyle & ~csFramed) | csNoDesignVisible;
}

// Pushes the pending Data to the real bar. Range values are sent only for a bar that is both
// visible and enabled, so a hidden or disabled bar keeps its previous range.
void TcxControlScrollBar::ApplyData() {
  if (Data.Visible && Data.Enabled) {
    SetScrollValues(Data.Min, Data.Max, true, Data.PageSize, Data.Position);
    SetSmallChange(Data.SmallChange);
    SetLargeChange(Data.LargeChange);
  }
  SetEnabled(Data.Enabled);
  SetVisible(Data.Visible);
}

// A bar owned by a control that wants focus on click focuses that control, or nothing if it cannot
// take focus. Otherwise a focusable parent gets focus, but only if that parent is not a
// TcxControl.
void TcxControlScrollBar::FocusControlOnMouseDown() {
  if (FOwnerControl && FOwnerControl->WantsFocusOnClick()) {
    if (FOwnerControl->CanFocus()) FOwnerControl->SetFocus();
    return;
  }
  TWinControl* parent = Parent();
  if (parent && !dynamic_cast<TcxControl*>(parent) && parent->CanFocus()) parent->SetFocus();
}

void TcxControlScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    // Moving focus runs other code that may free the bar, so the inherited handler runs only if
    // the bar survived.
    TcxDestroyGuard guard(this);
    FocusControlOnMouseDown();
    if (!guard.Alive()) return;
  }
  TcxScrollBar::MouseDown(Button, Shift, X, Y);
}

void TcxControlScrollBar::Dispatch(TMessage& M) {
  if (M.Msg == CM_DESIGNHITTEST) {
    // A result of 1 lets the bar take mouse input at design time.
    M.Result = 1;
    return;
  }
  TcxScrollBar::Dispatch(M);
}

// ---- TcxSizeGrip -------------------------------------------------------------------------

TcxSizeGrip::TcxSizeGrip(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  SetVisible(false);
  FControlStyle |= csNoDesignVisible;
}

void TcxSizeGrip::Paint() {
  // Fills the whole grip with its colour, which is clBtnFace unless changed.
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// ---- TcxControl: life --------------------------------------------------------------------

TcxControl::TcxControl(TComponent* AOwner)
    : TCustomControl(AOwner), FLookAndFeel(std::make_unique<TcxLookAndFeel>(this)) {
  // Registers the library cursors the first time any control is built.
  cxControlsInitialize();
  // Checked again in CreateWnd.
  if (ProvidesDragImages()) FControlStyle |= csDisplayDragImage;
  FcxCanvas = std::make_unique<TcxCanvas>(Canvas());
  // CursorAt answers this saved cursor; HandleCursorChange refreshes it when Cursor is set from
  // outside.
  FDefaultCursor = Cursor();
  FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxControl::LookAndFeelChanged);
  // Does nothing when UsesScrollBars is false.
  CreateScrollBars();
  SetTabStop(MayFocus());
  SetParentBackground(true);
}

TcxControl::~TcxControl() {
  // Freeing the bars also removes this control from the settings controller's listeners.
  // ClearObjectLinks comes last, after every owned object is gone.
  DestroyScrollBars();
  FFontListeners.clear();
  FcxCanvas.reset();
  FLookAndFeel.reset();
  ClearObjectLinks(this);
}

void TcxControl::BeforeDestruction() {
  // The control counts as destroyed for every guard from here on.
  ClearObjectLinks(this);
  TCustomControl::BeforeDestruction();
}

void TcxControl::CreateScrollBars() {
  // Idempotent. The bars and grip have no owner, so DestroyScrollBars must free them.
  if (FHScrollBar || !UsesScrollBars()) return;
  FHScrollBar = new TcxControlScrollBar(nullptr);
  FHScrollBar->SetKind(sbHorizontal);
  // Bar thickness follows the system metric; HandleNCSizeChanged resyncs it later.
  FHScrollBar->SetHeight(GetSystemMetrics(SM_CYHSCROLL));
  FVScrollBar = new TcxControlScrollBar(nullptr);
  FVScrollBar->SetKind(sbVertical);
  FVScrollBar->SetBounds(0, 0, GetSystemMetrics(SM_CXVSCROLL), 121);
  // Both bars report focus clicks to this control, take their look and feel from it, and route
  // scrolling to BarScroll.
  for (TcxControlScrollBar* bar : {FHScrollBar, FVScrollBar}) {
    bar->FOwnerControl = this;
    bar->LookAndFeel()->SetMaster(FLookAndFeel.get());
    bar->OnScroll = TScrollEvent(this, &TcxControl::BarScroll);
  }
  FSizeGrip = new TcxSizeGrip(nullptr);
  // Registration makes a change in non-client metrics reach this control as CXM_NCSIZECHANGED.
  cxSettingsController()->AddListener(this);
}

void TcxControl::DestroyScrollBars() {
  // FHScrollBar stands for all three objects, which are always created and freed together.
  if (!FHScrollBar) return;
  cxSettingsController()->RemoveListener(this);
  FSizeGrip->Free();
  FVScrollBar->Free();
  FHScrollBar->Free();
  FSizeGrip = nullptr;
  FVScrollBar = nullptr;
  FHScrollBar = nullptr;
}

void TcxControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Keeps the control's own painting from drawing over the bars and the grip.
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxControl::CreateWnd() {
  TCustomControl::CreateWnd();
  // The frame was computed (WM_NCCALCSIZE) while the window was being made,
  // before its handle was known; the bars take the system's sizes now, which
  // may have changed since they were built.
  PostMessage(Handle(), CXM_NCSIZECHANGED, 0, 0);
  // A descendant's answer is known only once it is fully built.
  if (ProvidesDragImages()) FControlStyle |= csDisplayDragImage;
  // Bars built in the constructor are dropped here if the finished descendant does not use them.
  if (!UsesScrollBars()) DestroyScrollBars();
  // Parenting is postponed until a window exists.
  InitScrollBarsParent();
}

void TcxControl::InitScrollBarsParent() {
  if (!FHScrollBar) return;
  FHScrollBar->SetParent(this);
  FVScrollBar->SetParent(this);
  FSizeGrip->SetParent(this);
}

bool TcxControl::IsOwnScrollControl(TControl* AControl) const {
  // A null control is never one of them.
  return AControl && (AControl == FHScrollBar || AControl == FVScrollBar || AControl == FSizeGrip);
}

// ---- Settings ----------------------------------------------------------------------------

void TcxControl::SetBorderStyle(TcxControlBorderStyle Value) {
  // Border thickness shrinks ContentBounds, so the layout is recalculated and the control
  // repainted.
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  SizeOrBorderChanged();
  Invalidate();
}

void TcxControl::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  SizeOrBorderChanged();
}

void TcxControl::SetPopupMenu(TComponent* Value) {
  // Any component that is not a popup menu is stored as no menu at all.
  TControl::SetPopupMenu(IsPopupMenuComponent(Value) ? Value : nullptr);
}

// An empty rectangle means DrawingBounds falls back to the client area.
void TcxControl::SetDrawingBounds(const TRect& Value) {
  if (FDrawingBounds == Value) return;
  FDrawingBounds = Value;
  SizeOrBorderChanged();
  Invalidate();
}

void TcxControl::AddFontListener(IcxFontListener* AListener) {
  // Null and already-registered listeners are ignored, so each listener is called at most once per
  // change.
  if (AListener && std::find(FFontListeners.begin(), FFontListeners.end(), AListener) == FFontListeners.end())
    FFontListeners.push_back(AListener);
}

void TcxControl::RemoveFontListener(IcxFontListener* AListener) {
  // Removing a listener that is not registered does nothing.
  FFontListeners.erase(std::remove(FFontListeners.begin(), FFontListeners.end(), AListener), FFontListeners.end());
}

// Capture follows whether an object is set. The previous object is cancelled only after the field
// already holds the new value.
void TcxControl::SetMouseCaptureObject(TObject* Value) {
  if (FMouseCaptureObject == Value) return;
  TObject* old = FMouseCaptureObject;
  FMouseCaptureObject = Value;
  if (auto* cancel = dynamic_cast<IcxMouseCaptureObject*>(old)) cancel->DoCancelMode();
  bool hadCapture = MouseCapture();
  SetMouseCapture(Value != nullptr);
  // Clearing capture while a drag is still waiting to start sends WM_CANCELMODE. WMCancelMode then
  // finishes that drag as not accepted.
  if (!Value && hadCapture && FDragAndDropState == ddsStarting) Perform(WM_CANCELMODE);
}

TcxDragAndDropObjectClass TcxControl::DragAndDropObjectClass() {
  return FDragAndDropObjectClass ? FDragAndDropObjectClass : TcxDragAndDropObject::StaticClass();
}

TcxDragAndDropObject* TcxControl::GetDragAndDropObject() {
  // Created lazily from DragAndDropObjectClass. It is owned here and released by
  // FinishDragAndDrop.
  if (!FDragAndDropObject) FDragAndDropObject.reset(DragAndDropObjectClass()->Create(this));
  return FDragAndDropObject.get();
}

void TcxControl::SetDragAndDropPhase(TcxDragAndDropState Value) {
  if (FDragAndDropState == Value) return;
  FDragAndDropState = Value;
  // Reaching ddsNone ends the mouse operation, except while FinishDragAndDrop is running.
  // EndDragAndDrop clears the capture object itself in that case.
  if (Value == ddsNone && !FFinishingDragAndDrop) EndMouseOperation();
}

void TcxControl::StartDragAndDrop(const TPoint&) {
  TcxDestroyGuard guard(this);
  // The object's begin notice may free the control, so nothing after it runs unless the control
  // survived.
  GetDragAndDropObject()->DoBeginDragAndDrop();
  if (!guard.Alive()) return;
  SetMouseCapture(true);
  // Saved so EndDragAndDrop can put the screen cursor back.
  FDragAndDropPrevCursor = Screen ? Screen->Cursor() : crDefault;
  SetDragAndDropPhase(ddsInProcess);
}

void TcxControl::DoDragAndDrop(const TPoint& P, bool& Accepted) { GetDragAndDropObject()->DoDragAndDrop(P, Accepted); }

// The order is: phase to ddsNone, cursor restored, capture released, capture object cleared, and
// only then the drag object told the outcome.
void TcxControl::EndDragAndDrop(bool Accepted) {
  TcxDestroyGuard guard(this);
  SetDragAndDropPhase(ddsNone);
  if (Screen) Screen->SetCursor(FDragAndDropPrevCursor);
  SetMouseCapture(false);
  if (!guard.Alive()) return;
  SetMouseCaptureObject(nullptr);
  if (!guard.Alive()) return;
  if (FDragAndDropObject) FDragAndDropObject->DoEndDragAndDrop(Accepted);
}

void TcxControl::FinishDragAndDrop(bool Accepted) {
  // Reentrant calls, for example from the capture change inside EndDragAndDrop, return at once.
  if (FFinishingDragAndDrop) return;
  FFinishingDragAndDrop = true;
  TcxDestroyGuard guard(this);
  try {
    // Only a running drag is ended with the outcome; a drag still in ddsStarting is simply
    // dropped.
    if (FDragAndDropState == ddsInProcess) EndDragAndDrop(Accepted);
    else SetDragAndDropPhase(ddsNone);
  } catch (...) {
    // On an exception the state is reset (if the control still exists) before the exception
    // propagates, so the next press starts clean.
    if (guard.Alive()) {
      FDragAndDropState = ddsNone;
      FDragAndDropObject.reset();
      FFinishingDragAndDrop = false;
    }
    throw;
  }
  if (!guard.Alive()) return;
  FDragAndDropObject.reset();
  FFinishingDragAndDrop = false;
}

void TcxControl::DragAndDropMouseDown(TMouseButton Button, TShiftState Shift, const TPoint& P) {
  // A left press that is not a double-click and lands where StartsDragAndDropAt agrees either
  // starts at once or waits in ddsStarting for the mouse to move. Any other press cancels a
  // pending drag.
  if (Button == mbLeft && !(Shift & ssDouble) && StartsDragAndDropAt(P)) {
    if (GetDragAndDropObject()->StartsImmediately()) StartDragAndDrop(P);
    else SetDragAndDropPhase(ddsStarting);
  } else {
    FinishDragAndDrop(false);
  }
}

void TcxControl::DragAndDropMouseMove(TShiftState, const TPoint& P) {
  TcxDestroyGuard guard(this);
  // The drag starts once the move leaves the threshold. With a threshold of 5 and a press at
  // (10,10), a move to (14,10) keeps waiting (4 < 5), while (15,10) starts the drag.
  if (FDragAndDropState == ddsStarting && !WithinDragThreshold(FMouseDownPos, P.X, P.Y)) StartDragAndDrop(P);
  if (!guard.Alive() || FDragAndDropState != ddsInProcess) return;
  bool accepted = false;
  // The accepted flag is set by the drag object and not used here.
  DoDragAndDrop(P, accepted);
}

// ---- Class-library drag and drop ---------------------------------------------------------

TcxDragControlObjectClass TcxControl::DragControlObjectClass() { return TcxDragControlObject::StaticClass(); }

TComponentClass TcxControl::DragImageListClass() { return TcxDragImageList::StaticClass(); }

void TcxControl::BuildDragImages(TcxDragImageList* AList) {
  // Draws the images through DrawDragImage at DragImageSize.
  cxBuildDragImages(AList, DragImageSize(), [this](TcxCanvas* C, const TRect& R) { DrawDragImage(C, R); });
}

TImageList* TcxControl::GetDragImages() {
  if (!ProvidesDragImages()) return nullptr;
  if (!FDragImages) {
    // The unique_ptr frees the component if its class is not a TcxDragImageList. Otherwise
    // ownership moves to FDragImages.
    std::unique_ptr<TComponent> made(DragImageListClass()->Create(nullptr));
    auto* list = dynamic_cast<TcxDragImageList*>(made.get());
    if (!list) return nullptr;
    made.release();
    FDragImages.reset(list);
    BuildDragImages(list);
  }
  return FDragImages.get();
}

void TcxControl::DoStartDrag(TDragObject*& DragObject) {
  TcxDestroyGuard guard(this);
  TCustomControl::DoStartDrag(DragObject);
  if (!guard.Alive()) return;
  // The inherited handler may already supply a drag object. Only an object made here is deleted on
  // refusal or given drag images.
  bool own = DragObject == nullptr;
  if (own) DragObject = DragControlObjectClass()->Create(this);
  if (!AcceptsStartDrag(DragObject)) {
    if (own) delete DragObject;
    DragObject = nullptr;
    CancelDrag();
    return;
  }
  // Drag images are attached only to an object created here.
  if (auto* obj = dynamic_cast<TcxDragControlObject*>(DragObject); obj && own) obj->SetDragImages(dynamic_cast<TcxDragImageList*>(GetDragImages()));
}

void TcxControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);
  TCustomControl::DoEndDrag(Target, X, Y);
  // The list is discarded after each drag, so the next drag rebuilds it with the current look.
  if (guard.Alive()) FDragImages.reset();
}

bool TcxControl::StillInDragArea(Integer X, Integer Y) {
  // In manual drag mode every point counts as still inside the drag area.
  return DragMode() == dmManual || WithinDragThreshold(FMouseDownPos, X, Y);
}

// ---- Geometry ----------------------------------------------------------------------------

TcxCustomLookAndFeelPainterClass TcxControl::PainterClass() const {
  TcxCustomLookAndFeelPainterClass painter = FLookAndFeel->GetPainterClass();
  // A look and feel with no painter class falls back to the default custom painter.
  return painter ? painter : cxCustomLookAndFeelPainter();
}

Integer TcxControl::BorderThickness() {
  // Any style other than cxcbsNone reserves the painter's thickness, though Paint draws a border
  // only for cxcbsDefault.
  return FBorderStyle == cxcbsNone ? 0 : PainterObject(PainterClass())->BorderThickness();
}

TRect TcxControl::DrawingBounds() {
  if (!IsRectEmpty(FDrawingBounds)) return FDrawingBounds;
  // Before a handle exists, the size comes from Width and Height.
  if (HandleAllocated()) return ClientRect();
  return Rect(0, 0, Width(), Height());
}

TRect TcxControl::ContentBounds() {
  // For example, drawing bounds (0,0,200,100), border 1, and both bars 17 thick and visible give
  // (1,1,199,99) after the border and then (1,1,182,82). The qualified calls run this class's
  // checks even in descendants.
  TRect r = DrawingBounds();
  Integer border = BorderThickness();
  InflateRect(r, -border, -border);
  if (TcxControl::IsHScrollBarVisible()) r.Bottom -= FHScrollBar->Height();
  if (TcxControl::IsVScrollBarVisible()) r.Right -= FVScrollBar->Width();
  return r;
}

TRect TcxControl::HScrollBarBounds() {
  TRect c = ContentBounds();
  // The bar sits under the content. With the ContentBounds example this gives (1,82,182,99).
  return Rect(c.Left, c.Bottom, c.Right, c.Bottom + (FHScrollBar ? FHScrollBar->Height() : 0));
}

TRect TcxControl::VScrollBarBounds() {
  TRect c = ContentBounds();
  // The bar sits right of the content. With the same example this gives (182,1,199,82).
  return Rect(c.Right, c.Top, c.Right + (FVScrollBar ? FVScrollBar->Width() : 0), c.Bottom);
}

TRect TcxControl::SizeGripBounds() {
  TRect h = HScrollBarBounds();
  TRect v = VScrollBarBounds();
  // Takes the corner left over by the two bars. In the example that is (182,82,199,99).
  return Rect(v.Left, h.Top, v.Right, h.Bottom);
}

TCursor TcxControl::CursorAt(Integer, Integer) { return FDefaultCursor; }

Integer TcxControl::WheelScrollBarKind() {
  // Only the vertical bar is offered to the wheel; horizontal wheel scrolling needs an override.
  return TcxControl::IsVScrollBarVisible() ? cxWheelScrollVertical : cxWheelScrollNone;
}

void TcxControl::InvalidateArea(const TRect& R, bool Erase) {
  // Without a handle there is nothing to invalidate.
  if (HandleAllocated()) ::InvalidateRect(Handle(), &R, Erase);
}

// ---- Scroll bars -------------------------------------------------------------------------

void TcxControl::SetScrollBarParams(TScrollBarKind Kind, Integer AMin, Integer AMax, Integer APosition,
                                    Integer APageSize, Integer ASmallChange, bool AAllowShow, bool AAllowHide) {
  // Only writes the bar's pending Data; ApplyData later moves it to the real bar.
  TcxControlScrollBar* bar = Kind == sbHorizontal ? FHScrollBar : FVScrollBar;
  if (!bar) return;
  TcxScrollBarData& d = bar->Data;
  TScrollStyle own = Kind == sbHorizontal ? ssHorizontal : ssVertical;
  // A bar may show only when the caller allows it and ScrollBars names its kind or ssBoth.
  d.MayShow = AAllowShow && (FScrollBars == ssBoth || FScrollBars == own);
  d.AllowHide = AAllowHide;
  if (!d.MayShow) {
    d.Visible = false;
    return;
  }
  // This is the case where there is nothing to scroll. For Min 0 and Max 99 (100 units), a page of
  // 100 or more lands here: the bar is hidden if it may hide, otherwise it is shown disabled. A
  // page of 60 goes on to enable it.
  if (AMax < AMin || APageSize >= AMax - AMin + 1 || APosition < AMin) {
    d.Visible = !AAllowHide;
    d.Enabled = false;
    return;
  }
  d.Visible = true;
  d.Enabled = true;
  d.Min = AMin;
  d.Max = AMax;
  d.Position = APosition;
  d.PageSize = APageSize;
  d.SmallChange = ASmallChange;
  // A page click moves by one page.
  d.LargeChange = APageSize;
}

bool TcxControl::IsHScrollBarVisible() const {
  if (!FHScrollBar) return false;
  // During ComputeScrollBarParamsUntilStable this answers the pending visibility, so ContentBounds
  // measures against the bars being computed rather than the ones on screen.
  return FCalculatingScrollBarsParams ? FHScrollBar->Data.Visible : FHScrollBar->Visible();
}

bool TcxControl::IsVScrollBarVisible() const {
  if (!FVScrollBar) return false;
  return FCalculatingScrollBarsParams ? FVScrollBar->Data.Visible : FVScrollBar->Visible();
}

void TcxControl::ComputeScrollBarParamsUntilStable() {
  FCalculatingScrollBarsParams = true;
  // The guard clears the flag even if the computation throws.
  struct TLeave {
    bool& Flag;
    ~TLeave() { Flag = false; }
  } leave{FCalculatingScrollBarsParams};
  // Every computation starts by assuming both bars hidden.
  FHScrollBar->Data.Visible = false;
  FVScrollBar->Data.Visible = false;
  // Each pass may show a bar that narrows the content; four passes reach
  // every combination of the two bars.
  for (Integer pass = 0; pass < 4; ++pass) {
    // Stops as soon as a pass leaves both pending visibilities unchanged.
    bool h = FHScrollBar->Data.Visible, v = FVScrollBar->Data.Visible;
    ComputeScrollBarParams();
    if (h == FHScrollBar->Data.Visible && v == FVScrollBar->Data.Visible) break;
  }
}

void TcxControl::ReclaimScrollBarSpace() {
  TcxScrollBarData& h = FHScrollBar->Data;
  TcxScrollBarData& v = FVScrollBar->Data;
  // Applies only when both bars are pending visible, enabled and allowed to hide.
  if (!(h.Visible && h.Enabled && h.AllowHide && v.Visible && v.Enabled && v.AllowHide)) return;
  // Each bar is shown only because the other one takes space. For example, a horizontal range of
  // 0..199 (200 units), a page of 190 and a vertical bar 17 wide give 207 >= 200.
  bool hMark = CanReclaimScrollBarSpace(sbHorizontal) && h.PageSize + FVScrollBar->Width() >= h.Max - h.Min + 1;
  bool vMark = CanReclaimScrollBarSpace(sbVertical) && v.PageSize + FHScrollBar->Height() >= v.Max - v.Min + 1;
  if (!hMark || !vMark) return;
  // Recomputing with the other bar's thickness added to each page puts both ranges inside one
  // page. Because hiding is allowed, both bars become hidden.
  TcxScrollBarData oldH = h, oldV = v;
  SetScrollBarParams(sbHorizontal, oldH.Min, oldH.Max, oldH.Position, oldH.PageSize + FVScrollBar->Width(),
                     oldH.SmallChange, true, true);
  SetScrollBarParams(sbVertical, oldV.Min, oldV.Max, oldV.Position, oldV.PageSize + FHScrollBar->Height(),
                     oldV.SmallChange, true, true);
}

bool TcxControl::ApplyPendingScrollBarParams(bool ANested) {
  // Returns whether either real bar's visibility differs after the step.
  bool hWas = FHScrollBar->Visible(), vWas = FVScrollBar->Visible();
  bool backToInitial = FHScrollBar->Data.Visible == FInitialHScrollBarVisible &&
                       FVScrollBar->Data.Visible == FInitialVScrollBarVisible;
  // A nested pass that would bring back the visibility the outer pass began
  // with would show and hide the bars for ever: the bar that changed stays
  // shown, disabled.
  if (ANested && (backToInitial || FScrollBarsNesting > 4)) {
    // Also makes later nested recalculations in the same outer call skip the computation.
    FInitialScrollBarsParams = true;
    for (auto [bar, initial] : {std::pair{FHScrollBar, FInitialHScrollBarVisible},
                                std::pair{FVScrollBar, FInitialVScrollBarVisible}}) {
      // Only a bar whose current visibility differs from where the outer pass began is pinned as
      // shown and disabled.
      if (bar->Visible() != initial) {
        bar->SetEnabled(false);
        bar->SetVisible(true);
      }
    }
  } else {
    FHScrollBar->ApplyData();
    FVScrollBar->ApplyData();
  }
  return hWas != FHScrollBar->Visible() || vWas != FVScrollBar->Visible();
}

void TcxControl::RecalcScrollBars() {
  // Does nothing without bars or while the control is being destroyed.
  if (!UsesScrollBars() || !FHScrollBar || IsDestroying()) return;
  // Only the outermost call records the starting visibility; calls made while it runs are nested.
  bool outer = !FUpdatingScrollBars;
  if (outer) {
    FInitialHScrollBarVisible = FHScrollBar->Visible();
    FInitialVScrollBarVisible = FVScrollBar->Visible();
    FUpdatingScrollBars = true;
  }
  ++FScrollBarsNesting;
  // The guard undoes the nesting count, and for the outermost call clears the update and pinning
  // flags, even on exceptions.
  struct TLeave {
    TcxControl* C;
    bool Outer;
    ~TLeave() {
      --C->FScrollBarsNesting;
      if (Outer) {
        C->FUpdatingScrollBars = false;
        C->FInitialScrollBarsParams = false;
      }
    }
  } leave{this, outer};
  TcxDestroyGuard guard(this);
  bool visibilityChanged = false;
  if (!FInitialScrollBarsParams) {
    ComputeScrollBarParamsUntilStable();
    if (!guard.Alive()) return;
    ReclaimScrollBarSpace();
    visibilityChanged = ApplyPendingScrollBarParams(!outer);
    if (!guard.Alive()) return;
  }
  // A change in visibility hands over to SizeOrBorderChanged, and the bars are not placed here.
  if (visibilityChanged) {
    SizeOrBorderChanged();
    return;
  }
  // The grip fills the corner only when both bars are shown.
  FSizeGrip->SetVisible(FHScrollBar->Visible() && FVScrollBar->Visible());
  PlaceScrollBars();
  // Raised above the control's other children so nothing covers them.
  for (TControl* c : {static_cast<TControl*>(FHScrollBar), static_cast<TControl*>(FVScrollBar),
                      static_cast<TControl*>(FSizeGrip)})
    if (c->Parent()) c->BringToFront();
}

void TcxControl::PlaceScrollBars() {
  if (!FHScrollBar) return;
  // Hidden parts keep their old bounds.
  if (FHScrollBar->Visible()) FHScrollBar->SetBoundsRect(HScrollBarBounds());
  if (FVScrollBar->Visible()) FVScrollBar->SetBoundsRect(VScrollBarBounds());
  if (FSizeGrip->Visible()) FSizeGrip->SetBoundsRect(SizeGripBounds());
}

void TcxControl::BarScroll(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos) {
  auto* bar = dynamic_cast<TcxScrollBar*>(Sender);
  // Senders other than TcxScrollBar are ignored.
  if (bar) ScrollContent(bar->Kind(), ScrollCode, ScrollPos);
}

void TcxControl::ScrollOneStep(TcxDirection Direction) {
  // Maps the direction to a bar and a line code. Left and up scroll back; right and down scroll
  // forward.
  if (!UsesScrollBars() || !FHScrollBar || Direction == dirNone) return;
  bool vertical = Direction == dirUp || Direction == dirDown;
  TScrollCode code = Direction == dirLeft || Direction == dirUp ? scLineUp : scLineDown;
  Integer pos = vertical ? FVScrollBar->Position() : FHScrollBar->Position();
  // Any position the handler writes back is not used.
  ScrollContent(vertical ? sbVertical : sbHorizontal, code, pos);
}

void TcxControl::HandleNCSizeChanged() {
  if (!UsesScrollBars() || !FHScrollBar) return;
  bool changed = false;
  // Compares each bar with the current system metrics and relayouts only if a size actually
  // changed.
  if (FHScrollBar->Height() != GetSystemMetrics(SM_CYHSCROLL)) {
    FHScrollBar->SetHeight(GetSystemMetrics(SM_CYHSCROLL));
    changed = true;
  }
  if (FVScrollBar->Width() != GetSystemMetrics(SM_CXVSCROLL)) {
    FVScrollBar->SetWidth(GetSystemMetrics(SM_CXVSCROLL));
    changed = true;
  }
  if (changed) SizeOrBorderChanged();
}

void TcxControl::Resize() {
  TCustomControl::Resize();
  // Each resize relayouts bars and content.
  SizeOrBorderChanged();
}

// ---- Painting ----------------------------------------------------------------------------

void TcxControl::Paint() {
  // The border is drawn over the whole drawing bounds first. Clipping then keeps the inherited
  // painting inside the content.
  if (FBorderStyle == cxcbsDefault) PainterObject(PainterClass())->PaintBorder(FcxCanvas.get(), DrawingBounds());
  FcxCanvas->ClipToRect(ContentBounds());
  TCustomControl::Paint();
}

// ---- Messages ----------------------------------------------------------------------------

TPoint TcxControl::MessagePoint(const TMessage& Message) {
  // A message's LParam holds signed 16-bit coordinates, which cannot reach every point of a larger
  // control. In that case the live cursor position is used instead.
  if (Width() > 32768 || Height() > 32768) {
    TPoint p;
    GetCursorPos(p);
    return ScreenToClient(p);
  }
  return LParamToPoint(Message.LParam);
}

void TcxControl::WndProc(TMessage& M) {
  TcxDestroyGuard guard(this);
  try {
    bool leftPress = M.Msg == WM_LBUTTONDOWN || M.Msg == WM_LBUTTONDBLCLK;
    bool special = false;
    if (leftPress && !Dragging()) {
      TPoint p = MessagePoint(M);
      // At design time the control's hit test decides; at run time automatic drag mode does.
      special = InDesignMode() ? HitTestAtDesignTime(p.X, p.Y, ssLeft) : DragMode() == dmAutomatic;
      TControl* child = special ? ControlAtPos(p, false) : nullptr;
      // A press over a non-windowed child goes the normal way.
      if (child && !dynamic_cast<TWinControl*>(child)) special = false;
    }
    if (M.Msg == WM_PAINT) {
      // Painting goes through the drag-image wrapper.
      PaintWithDragImageHidden(M);
    } else if (special) {
      // Handled here so that the class library does not start a drag of
      // its own; the control decides after the press (PrepareMouseDown).
      FControlState |= csLButtonDown;
      // Dispatch is called directly and csLButtonDown is set only while it runs.
      Dispatch(M);
      if (guard.Alive()) FControlState &= ~csLButtonDown;
    } else {
      TCustomControl::WndProc(M);
    }
  } catch (...) {
    // Post-processing also runs when handling throws, provided the control still exists.
    if (guard.Alive()) AfterMessage(M);
    throw;
  }
  if (guard.Alive()) AfterMessage(M);
}

void TcxControl::PaintWithDragImageHidden(TMessage& M) {
  // The image of a running drag is hidden while the control paints, so that
  // neither covers the other.
  TDragObject* drag = CurrentDragObject();
  if (drag) drag->HideDragImage();
  try {
    TCustomControl::WndProc(M);
  } catch (...) {
    // The image is shown again only if the same drag is still running.
    if (drag && CurrentDragObject() == drag) drag->ShowDragImage();
    throw;
  }
  if (drag && CurrentDragObject() == drag) drag->ShowDragImage();
}

// Runs after the message has been fully handled.
void TcxControl::AfterMessage(TMessage& M) {
  switch (M.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      HandleFocusChange();
      break;
    case WM_PAINT:
      // A change of ParentBackground is noticed only at the next paint.
      if (ParentBackground() != FLastParentBackground) {
        FLastParentBackground = ParentBackground();
        ParentBackgroundChanged();
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      TPoint p = MessagePoint(M);
      TMouseButton button = M.Msg == WM_LBUTTONDOWN ? mbLeft : M.Msg == WM_RBUTTONDOWN ? mbRight : mbMiddle;
      // For a button press this runs after MouseDown, at the message's position.
      PrepareMouseDown(button, p.X, p.Y);
      break;
    }
    default:
      break;
  }
}

void TcxControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_GETDLGCODE: {
      // The result is the sum of the dialog codes whose FKeys flags are set.
      LRESULT code = 0;
      if (FKeys & dkAll) code += DLGC_WANTALLKEYS;
      if (FKeys & dkArrows) code += DLGC_WANTARROWS;
      if (FKeys & dkChars) code += DLGC_WANTCHARS;
      if (FKeys & dkTab) code += DLGC_WANTTAB;
      M.Result = code;
      return;
    }
    case WM_ERASEBKGND:
      // Reporting 1 without erasing tells the system the background is already done.
      if (ErasesBackground()) TCustomControl::Dispatch(M);
      else M.Result = 1;
      return;
    case WM_NCCALCSIZE:
      TCustomControl::Dispatch(M);
      // Posted, so the bar sizes are checked after the frame change finishes.
      if (HandleAllocated()) PostMessage(Handle(), CXM_NCSIZECHANGED, 0, 0);
      return;
    case CXM_NCSIZECHANGED:
      HandleNCSizeChanged();
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      // At run time popup-menu shortcuts take key presses before normal key handling.
      if (!InDesignMode() && HandlePopupMenuKey(M)) {
        M.Result = 1;
        return;
      }
      TCustomControl::Dispatch(M);
      return;
    case CM_DESIGNHITTEST: {
      TCustomControl::Dispatch(M);
      // When the inherited handling does not claim the point, the control's own design-time hit
      // test decides.
      if (M.Result == 0) {
        TPoint p = LParamToPoint(M.LParam);
        M.Result = HitTestAtDesignTime(p.X, p.Y, KeysToShiftState(M.WParam)) ? 1 : 0;
      }
      return;
    }
    default:
      TCustomControl::Dispatch(M);
  }
}

bool TcxControl::HandlePopupMenuKey(TMessage& M) {
  // Walks from this control up through its parents. The first TcxControl whose popup menu takes
  // the shortcut wins.
  for (TWinControl* c = this; c; c = c->Parent()) {
    auto* control = dynamic_cast<TcxControl*>(c);
    if (control && control->PopupMenu() && HandlePopupMenuShortCut(control->PopupMenu(), M)) return true;
  }
  return false;
}

void TcxControl::WMContextMenu(TMessage& M) {
  // A menu already handled elsewhere is left alone.
  if (M.Result != 0) return;
  if (!InDesignMode()) {
    TPoint pt = LParamToPoint(M.LParam);
    bool keyboard = pt.X == -1 && pt.Y == -1;
    // A mouse request outside the client area, such as on the border, goes to the default handler
    // instead of showing the control's menu.
    if (!keyboard && !PtInRect(ClientRect(), ScreenToClient(pt))) {
      DefaultHandler(M);
      return;
    }
  }
  TCustomControl::WMContextMenu(M);
}

void TcxControl::DoContextPopup(const TPoint& MousePos, bool& Handled) {
  TCustomControl::DoContextPopup(MousePos, Handled);
  // Only when nothing else handled the request and a menu is set.
  if (Handled || !PopupMenu()) return;
  bool keyboard = MousePos.X == -1 && MousePos.Y == -1;
  // A keyboard request (both coordinates -1) shows the menu at the client's top-left corner.
  TPoint screen = ClientToScreen(keyboard ? TPoint{0, 0} : MousePos);
  Handled = ShowPopupMenu(PopupMenu(), screen.X, screen.Y);
}

bool TcxControl::ShowPopupMenu(TComponent* AMenu, Integer X, Integer Y) { return ShowPopupMenuAt(this, AMenu, X, Y); }

void TcxControl::WMCancelMode(TMessage& M) {
  TcxDestroyGuard guard(this);
  TCustomControl::WMCancelMode(M);
  if (!guard.Alive()) return;
  // After the inherited cancel, any drag is finished as not accepted and the mouse operation ends.
  FinishDragAndDrop(false);
  if (guard.Alive()) EndMouseOperation();
}

void TcxControl::WMSetCursor(TMessage& M) {
  TWMSetCursor s(M);
  // Applies only at design time, with no drag under way, and for the client area of this very
  // window.
  if (InDesignMode() && FDragAndDropState == ddsNone && s.CursorWnd() == Handle() && s.HitTest() == HTCLIENT) {
    TPoint p = GetMouseCursorPos();
    p = ScreenToClient(p);
    if (HitTestAtDesignTime(p.X, p.Y, ssLeft) && Screen) {
      ::SetCursor(Screen->Cursors(CursorAt(p.X, p.Y)));
      M.Result = 1;
      return;
    }
  }
  TCustomControl::WMSetCursor(M);
}

void TcxControl::CMColorChanged(TMessage& M) {
  TCustomControl::CMColorChanged(M);
  HandleColorChange();
}

void TcxControl::CMVisibleChanged(TMessage& M) {
  TCustomControl::CMVisibleChanged(M);
  HandleVisibleChange();
}

void TcxControl::CMFontChanged(TMessage& M) {
  TCustomControl::CMFontChanged(M);
  HandleFontChange();
}

void TcxControl::CMTextChanged(TMessage& M) {
  TCustomControl::CMTextChanged(M);
  HandleTextChange();
}

void TcxControl::CMCursorChanged(TMessage& M) {
  TCustomControl::CMCursorChanged(M);
  // Skipped while MouseMove sets the cursor itself, so FDefaultCursor keeps the user's choice.
  if (!FSettingCursor) HandleCursorChange();
}

void TcxControl::CMMouseEnter(TMessage& M) {
  // LParam names the control the mouse entered, zero meaning this one. The same control is passed
  // on to the parent so ancestors see it too.
  auto* control = M.LParam ? reinterpret_cast<TControl*>(M.LParam) : this;
  TcxDestroyGuard guard(this);
  HandleMouseEnter(control);
  if (guard.Alive() && Parent()) Parent()->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(control));
}

void TcxControl::CMMouseLeave(TMessage& M) {
  // Mirrors CMMouseEnter for leaving.
  auto* control = M.LParam ? reinterpret_cast<TControl*>(M.LParam) : this;
  TcxDestroyGuard guard(this);
  HandleMouseLeave(control);
  if (guard.Alive() && Parent()) Parent()->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(control));
}

void TcxControl::HandleMouseEnter(TControl* AControl) {
  if (OnMouseEnter) OnMouseEnter(AControl);
}

void TcxControl::HandleMouseLeave(TControl* AControl) {
  if (OnMouseLeave) OnMouseLeave(AControl);
}

void TcxControl::HandleCursorChange() { FDefaultCursor = Cursor(); }

void TcxControl::EndMouseOperation() {
  // Clears both the pressed flag and the capture object.
  FMouseButtonPressed = false;
  SetMouseCaptureObject(nullptr);
}

void TcxControl::HandleFocusChange() {
  if (OnFocusChanged) OnFocusChanged(this);
}

void TcxControl::HandleFontChange() {
  TcxDestroyGuard guard(this);
  // Iterates over weak copies, so listeners freed or removed by an earlier listener are skipped.
  // Iteration stops if the control itself is freed.
  for (const TWeakRef<IcxFontListener>& listener : WeakCopy(FFontListeners)) {
    if (!listener || !Contains(FFontListeners, listener.Get())) continue;
    listener->Changed(this, Font());
    if (!guard.Alive()) return;
  }
  Invalidate();
}

bool TcxControl::HitTestAtDesignTime(Integer, Integer, TShiftState) {
  // By default, at design time the control takes the mouse only while a drag runs or a button is
  // held.
  return FDragAndDropState != ddsNone || FMouseButtonPressed;
}

void TcxControl::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChanged) {
  ApplyLookAndFeelChange(Sender, AChanged);
}

// ---- Mouse and keys ----------------------------------------------------------------------

bool TcxControl::FocusWhenClicked() { return !InDesignMode() && FFocusOnClick && MayFocus() && CanFocus(); }

bool TcxControl::CanFocusNow() {
  if (!CanFocus()) return false;
  TCustomForm* form = GetParentForm();
  // Without a parent form, CanFocus alone decides; with one, the form must also be focusable,
  // enabled and visible.
  return !form || (form->CanFocus() && form->Enabled() && form->Visible());
}

void TcxControl::PrepareMouseDown(TMouseButton Button, Integer X, Integer Y) {
  if (Button == mbLeft) {
    // Automatic dragging starts only if the press kept capture, which MouseDown drops for refused
    // clicks. At design time AllowsDesignTimeDrag must also agree.
    if (DragMode() == dmAutomatic && MouseCapture() && (!InDesignMode() || AllowsDesignTimeDrag(X, Y, ssLeft)) &&
        CanStartAutoDrag())
      BeginAutoDrag();
  } else if (Button == mbMiddle) {
    TcxDestroyGuard guard(this);
    // FScrollingContent is set only for the panning loop and is cleared even if panning throws.
    FScrollingContent = true;
    try {
      cxPanContent(this);
    } catch (...) {
      if (guard.Alive()) FScrollingContent = false;
      throw;
    }
    if (guard.Alive()) FScrollingContent = false;
  }
}

void TcxControl::BeginAutoDrag() {
  // The detection dispatches the messages it takes, and their handlers may free this control.
  TcxDestroyGuard guard(this);
  // Any result other than cxddDrag leaves the press as an ordinary click.
  if (DragDetectLoop(Handle()) != cxddDrag || !guard.Alive()) return;
  // The press now belongs to the drag, which also takes its release.
  FMouseButtonPressed = false;
  BeginDrag(true, -1);
}

void TcxControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);
  // Saved for the drag threshold checks.
  FMouseDownPos = TPoint{X, Y};
  // A double-click does not move focus again.
  if (FocusWhenClicked() && !(Shift & ssDouble)) {
    SetFocus();
    if (!guard.Alive()) return;
    TCustomForm* form = GetParentForm();
    // When the form already names this control active but the window lacks focus, focus is set
    // through the system call.
    if (form && form->ActiveControl() == this && !Focused()) ::SetFocus(Handle());
    if (!guard.Alive()) return;
    // A click that could not take focus is dropped unless allowed. Clearing csClicked prevents
    // Click on release, and capture is released.
    if (!Focused() && !AllowsClickWithoutFocus()) {
      FControlState &= ~csClicked;
      SetMouseCapture(false);
      return;
    }
  }
  DragAndDropMouseDown(Button, Shift, TPoint{X, Y});
  if (!guard.Alive()) return;
  BeforeMouseDown(Button, Shift, X, Y);
  if (!guard.Alive()) return;
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Marked pressed only if the press still holds capture.
  if (guard.Alive() && MouseCapture()) FMouseButtonPressed = true;
}

void TcxControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);
  // The flag keeps CMCursorChanged from treating this as a user cursor change.
  FSettingCursor = true;
  SetCursor(CursorAt(X, Y));
  FSettingCursor = false;
  DragAndDropMouseMove(Shift, TPoint{X, Y});
  if (guard.Alive()) TCustomControl::MouseMove(Shift, X, Y);
}

void TcxControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);
  // Cleared before AfterMouseUp so the design-time hit test no longer counts the button as held.
  FMouseButtonPressed = false;
  AfterMouseUp(Button, Shift, X, Y);
  if (guard.Alive()) TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TcxControl::AfterMouseUp(TMouseButton, TShiftState, Integer, Integer) {
  TcxDestroyGuard guard(this);
  // A release accepts the drop; other paths finish with false.
  FinishDragAndDrop(true);
  if (guard.Alive()) SetMouseCaptureObject(nullptr);
}

void TcxControl::WMKeyDown(TMessage& M) {
  TcxDestroyGuard guard(this);
  // Key handlers return true when they consumed the key; otherwise the default handler runs if the
  // control survived. The same pattern is used for key up and characters.
  if (!DoKeyDown(M) && guard.Alive()) DefaultHandler(M);
}

void TcxControl::WMKeyUp(TMessage& M) {
  TcxDestroyGuard guard(this);
  if (!DoKeyUp(M) && guard.Alive()) DefaultHandler(M);
}

void TcxControl::WMChar(TMessage& M) {
  TcxDestroyGuard guard(this);
  if (!DoKeyPress(M) && guard.Alive()) DefaultHandler(M);
}

void TcxControl::WMMouseUp(TMessage& M, TMouseButton Button) {
  TcxDestroyGuard guard(this);
  TPoint p = MessagePoint(M);
  // Click fires only for a left release that follows a recorded press and lands inside the client
  // area.
  if (Button == mbLeft) {
    if (FControlStyle & csCaptureMouse) SetMouseCapture(false);
    if (FControlState & csClicked) {
      FControlState &= ~csClicked;
      if (PtInRect(ClientRect(), p)) Click();
      if (!guard.Alive()) return;
    }
  }
  // csNoStdEvents suppresses the MouseUp event but not the default handling.
  if (!(FControlStyle & csNoStdEvents)) MouseUp(Button, KeysToShiftState(M.WParam), p.X, p.Y);
  if (guard.Alive()) DefaultHandler(M);
}

void TcxControl::KeyDown(Word& Key, TShiftState Shift) {
  // Escape cancels any drag as not accepted before normal key handling.
  if (Key == VK_ESCAPE) {
    TcxDestroyGuard guard(this);
    FinishDragAndDrop(false);
    if (!guard.Alive()) return;
  }
  TCustomControl::KeyDown(Key, Shift);
}

bool TcxControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  TcxDestroyGuard guard(this);
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // A control freed by the inherited handler reports the wheel as handled.
  if (!guard.Alive()) return true;
  Integer kind = WheelScrollBarKind();
  if (kind == cxWheelScrollNone) return false;
  // Positive deltas scroll up or left. For example, a delta of 120 with the vertical bar shown and
  // 3 wheel lines gives three scLineUp steps on the vertical bar.
  TcxDirection direction = kind == cxWheelScrollVertical ? (WheelDelta > 0 ? dirUp : dirDown)
                                                         : (WheelDelta > 0 ? dirLeft : dirRight);
  // Falls back to 3 lines when there is no Mouse object.
  Integer lines = Mouse ? Mouse->WheelScrollLines() : 3;
  for (Integer i = 0; i < lines && guard.Alive(); ++i) ScrollOneStep(direction);
  return true;
}

// ---- TcxControlChildComponent ------------------------------------------------------------

TcxControlChildComponent::~TcxControlChildComponent() { SetControl(nullptr); }

void TcxControlChildComponent::SetControl(TcxControl* Value) {
  // Moves registration from the old control to the new one; setting the same control does nothing.
  if (FControl == Value) return;
  if (FControl) FControl->RemoveChildComponent(this);
  FControl = Value;
  if (FControl) FControl->AddChildComponent(this);
}

void TcxControlChildComponent::SetParentComponent(TComponent* Value) {
  // A parent that is not a TcxControl detaches the component.
  SetControl(dynamic_cast<TcxControl*>(Value));
}

// ---- Settings controller -----------------------------------------------------------------

namespace {
// Created on first use; cxControlsFinalize deletes it.
TcxSettingsController* GSettingsController = nullptr;
}

TcxSettingsController* cxSettingsController() {
  if (!GSettingsController) GSettingsController = new TcxSettingsController();
  return GSettingsController;
}

TcxSettingsController::~TcxSettingsController() {
  // Releases the hidden window if listeners were still registered.
  if (FWindow) DeallocateHWnd(FWindow);
}

void TcxSettingsController::AddListener(TWinControl* AListener) {
  if (!AListener || std::find(FListeners.begin(), FListeners.end(), AListener) != FListeners.end()) return;
  FListeners.push_back(AListener);
  // The hidden window that receives system broadcasts exists only while at least one listener is
  // registered.
  if (!FWindow) FWindow = AllocateHWnd(TWndMethod(this, &TcxSettingsController::WndProc));
}

void TcxSettingsController::RemoveListener(TWinControl* AListener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AListener), FListeners.end());
  // The last listener leaving releases the window.
  if (FListeners.empty() && FWindow) {
    DeallocateHWnd(FWindow);
    FWindow = 0;
  }
}

void TcxSettingsController::WndProc(TMessage& M) {
  try {
    // Only a non-client metrics change is relayed; each listener with a handle is sent
    // CXM_NCSIZECHANGED.
    if (M.Msg == WM_SETTINGCHANGE && M.WParam == SPI_SETNONCLIENTMETRICS) {
      // Iterates over a copy because handling may remove listeners.
      for (TWinControl* control : std::vector<TWinControl*>(FListeners)) {
        // A control freed by an earlier one's handling has left the list.
        if (std::find(FListeners.begin(), FListeners.end(), control) == FListeners.end()) continue;
        if (control->HandleAllocated()) SendNotifyMessage(control->Handle(), CXM_NCSIZECHANGED, 0, 0);
      }
      M.Result = 0;
      return;
    }
    // All other messages get default processing.
    DefWindowProc(FWindow, M);
  } catch (...) {
    // Exceptions are handled here and never leave the window procedure.
    HandleBoundaryException();
  }
}

// ---- Mouse tracking ----------------------------------------------------------------------

namespace {

// Polls the cursor every 10 ms. Once the cursor leaves the tracked area, the timer removes itself,
// notifies and deletes itself.
class TMouseTrackingTimer : public TTimer {
public:
  TMouseTrackingTimer(TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller)
      : TTimer(nullptr), Control(AControl), Caller(ACaller) {
    TPoint topLeft = AControl->ClientToScreen(ABounds.TopLeft());
    // The area is fixed in screen coordinates at construction, so moving the control later does
    // not move it for plain callers.
    ScreenBounds = Bounds(topLeft.X, topLeft.Y, ABounds.Width(), ABounds.Height());
    // A control freed while tracked ends its tracking.
    AControl->FreeNotification(this);
    SetInterval(10);
    SetOnTimer(TNotifyEvent(this, &TMouseTrackingTimer::Tick));
  }
  ~TMouseTrackingTimer() override {
    // Control is null when the control has already been freed.
    if (Control) Control->RemoveFreeNotification(this);
  }
  TWinControl* Control;
  IcxMouseTrackingCaller* Caller;
  TRect ScreenBounds;

protected:
  void Tick(TObject* Sender);
  void Notification(TComponent* AComponent, TOperation Operation) override;
};

// Holds at most one timer per caller, because BeginMouseTracking refuses duplicates.
std::vector<TMouseTrackingTimer*> GTrackingTimers;
// The timer whose leave notices are running (already out of the list): a
// caller freed by the control's notice is not called afterwards.
TMouseTrackingTimer* GLeavingTimer = nullptr;

TMouseTrackingTimer* FindTrackingTimer(IcxMouseTrackingCaller* ACaller) {
  for (TMouseTrackingTimer* t : GTrackingTimers)
    if (t->Caller == ACaller) return t;
  return nullptr;
}

void TMouseTrackingTimer::Tick(TObject*) {
  TPoint cursor = GetMouseCursorPos();
  bool inside;
  // Area callers decide from the cursor in client coordinates; plain callers use the fixed screen
  // rectangle.
  if (auto* area = dynamic_cast<IcxMouseTrackingAreaCaller*>(Caller))
    inside = Control->HandleAllocated() && area->PtInCaller(Control->ScreenToClient(cursor));
  else
    inside = PtInRect(ScreenBounds, cursor);
  if (inside) return;
  TWinControl* control = Control;
  // Out of the list first: the notices below may start tracking again.
  SetEnabled(false);
  GTrackingTimers.erase(std::remove(GTrackingTimers.begin(), GTrackingTimers.end(), this), GTrackingTimers.end());
  struct TLeaving {
    TMouseTrackingTimer* Outer;
    ~TLeaving() { GLeavingTimer = Outer; }
  } leaving{std::exchange(GLeavingTimer, this)};
  // The timer owns itself from here and is deleted when Tick returns.
  std::unique_ptr<TMouseTrackingTimer> self(this);
  // The control is told of leaving only if the cursor is outside its whole client area as well.
  if (control->HandleAllocated() && !PtInRect(control->ClientRect(), control->ScreenToClient(cursor)))
    control->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(control));
  // Caller may have been cleared by EndMouseTracking during the control's notice.
  if (Caller) Caller->MouseLeave();
}

void TMouseTrackingTimer::Notification(TComponent* AComponent, TOperation Operation) {
  TTimer::Notification(AComponent, Operation);
  // Control is cleared first so the destructor does not unregister from a dying control.
  // EndMouseTracking then deletes this timer.
  if (Operation == opRemove && AComponent == Control) {
    Control = nullptr;
    EndMouseTracking(Caller);
  }
}

}  // namespace

void BeginMouseTracking(TWinControl* AControl, const TRect& Bounds, IcxMouseTrackingCaller* ACaller) {
  // Null arguments or a caller already tracked leave things as they are, keeping the original
  // area.
  if (!AControl || !ACaller || FindTrackingTimer(ACaller)) return;
  GTrackingTimers.push_back(new TMouseTrackingTimer(AControl, Bounds, ACaller));
}

// Ends tracking so no timer calls a caller that no longer exists.
IcxMouseTrackingCaller::~IcxMouseTrackingCaller() { EndMouseTracking(this); }

void EndMouseTracking(IcxMouseTrackingCaller* ACaller) {
  // A caller whose leave notice is running is cleared, so Tick does not call it afterwards.
  if (GLeavingTimer && GLeavingTimer->Caller == ACaller) GLeavingTimer->Caller = nullptr;
  TMouseTrackingTimer* timer = FindTrackingTimer(ACaller);
  if (!timer) return;
  GTrackingTimers.erase(std::remove(GTrackingTimers.begin(), GTrackingTimers.end(), timer), GTrackingTimers.end());
  delete timer;
}

bool IsMouseTracking(IcxMouseTrackingCaller* ACaller) { return FindTrackingTimer(ACaller) != nullptr; }

Integer MouseTrackingCount() { return static_cast<Integer>(GTrackingTimers.size()); }

// ---- Routines ----------------------------------------------------------------------------

Cardinal GetDoubleClickInterval() { return GetDoubleClickTime(); }

TRect GetMonitorWorkArea(const TPoint& P) { return MonitorWorkAreaAt(P); }

TPoint GetMouseCursorPos() {
  TPoint p;
  GetCursorPos(p);
  return p;
}

// The high bit of the key state is set while the key is down.
bool IsCtrlKeyDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

bool WithinDragThreshold(const TPoint& Start, Integer X, Integer Y) {
  // Falls back to 5 pixels with no Mouse object. Both distances must be strictly below the
  // threshold.
  Integer threshold = Mouse ? Mouse->DragThreshold() : 5;
  return std::abs(X - Start.X) < threshold && std::abs(Y - Start.Y) < threshold;
}

TPoint MapPointBetweenWindows(const TPoint& P, HWND From, HWND To) {
  TPoint r = P;
  MapWindowPoints(From, To, &r, 1);
  return r;
}

TRect MapRectBetweenWindows(const TRect& R, HWND From, HWND To) {
  // Maps both corners in one call.
  TPoint points[2] = {R.TopLeft(), R.BottomRight()};
  MapWindowPoints(From, To, points, 2);
  return Rect(points[0].X, points[0].Y, points[1].X, points[1].Y);
}

void MarkDesignerModified(TComponent*) {}

Word TranslateVirtualKey(Word AKey) { return AKey; }

bool IsComponentLoading(TComponent* AComponent) { return AComponent && AComponent->IsLoading(); }

bool IsPopupMenuComponent(TComponent* AComponent) {
  if (!AComponent) return false;
  if (dynamic_cast<IcxPopupMenu*>(AComponent)) return true;
  // Any class in the ancestry named TPopupMenu counts, so descendants of it are accepted too.
  for (TClass c = AComponent->ClassType(); c; c = c->ClassParent())
    if (c->ClassName() == u"TPopupMenu") return true;
  return false;
}

Integer GetPopupMenuHeight(TMenu* AMenu) {
  constexpr Integer MenuFrame = 4, ItemPadding = 4;  // the menu's frame; room around an item's text
  // Default item height is the menu font's height of "Qg" plus padding.
  const Integer textItem = TextHeightInFont(Screen->MenuFont(), u"Qg") + ItemPadding;
  TcxScreenCanvas canvas;
  // Owner-drawn menus, menus with images and items with bitmaps are measured by MeasureItem, which
  // may change the height.
  const bool measuredMenu = AMenu->OwnerDraw() || AMenu->Images();
  Integer result = MenuFrame;
  TMenuItem* root = AMenu->Items();
  // Only visible top-level items count. For example, a text height of 15 gives items of 19, and
  // three such items give 4 + 57 = 61.
  for (Integer i = 0; i < root->Count(); ++i) {
    TMenuItem* item = root->Items(i);
    if (!item->Visible()) continue;
    Integer width = 0, height = textItem;
    if (measuredMenu || item->HasBitmap()) item->MeasureItem(canvas.Canvas(), width, height);
    result += height;
  }
  return result;
}

bool ShowPopupMenuAt(TControl* AControl, TComponent* AMenu, Integer X, Integer Y) {
  // Library popup menus always show.
  if (auto* menu = dynamic_cast<IcxPopupMenu*>(AMenu)) {
    menu->Popup(X, Y);
    return true;
  }
  auto* popup = dynamic_cast<TPopupMenu*>(AMenu);
  // A TPopupMenu shows only with AutoPopup on, and reports this control as its popup component.
  if (!popup || !popup->AutoPopup()) return false;
  popup->SetPopupComponent(AControl);
  popup->Popup(X, Y);
  return true;
}

bool HandlePopupMenuShortCut(TComponent* AMenu, TMessage& Message) {
  if (auto* menu = dynamic_cast<IcxPopupMenu*>(AMenu)) return menu->IsShortCutKey(Message);
  auto* popup = dynamic_cast<TPopupMenu*>(AMenu);
  return popup && popup->IsShortCut(Message);
}

namespace {

// The system marks a keyboard context-menu request with both coordinates -1.
bool IsKeyboardContextPoint(const TPoint& P) { return P.X == -1 && P.Y == -1; }

}  // namespace

bool IsContextRequestForClient(TControl* AControl, LPARAM APoint) {
  const TPoint pt = LParamToPoint(APoint);
  return IsKeyboardContextPoint(pt) || PtInRect(AControl->ClientRect(), AControl->ScreenToClient(pt));
}

bool ShowContextPopupMenu(TControl* AControl, TComponent* AMenu, const TPoint& AMousePos) {
  if (!AMenu) return false;
  // A keyboard request shows the menu at the client's top-left corner.
  const TPoint screen = AControl->ClientToScreen(IsKeyboardContextPoint(AMousePos) ? TPoint{0, 0} : AMousePos);
  return ShowPopupMenuAt(AControl, AMenu, screen.X, screen.Y);
}

bool HandlePopupMenuMessage(TControl* AControl, TComponent* AMenu, TcxPopupMenuShortCutKeys AKeys,
                            TMessage& Message) {
  // Never handled at design time.
  if (AControl->IsDesigning()) return false;
  switch (Message.Msg) {
    case CN_SYSKEYDOWN:
      // System key presses count only when AKeys includes them.
      if (AKeys != TcxPopupMenuShortCutKeys::KeyAndSystemKeyDown) return false;
      [[fallthrough]];
    case CN_KEYDOWN:
      if (!HandlePopupMenuShortCut(AMenu, Message)) return false;
      Message.Result = 1;
      return true;
    case WM_CONTEXTMENU:
      // Requests already handled, or aimed at the client area, are left to the caller. Others go
      // to the default handler and count as handled.
      if (Message.Result != 0 || IsContextRequestForClient(AControl, Message.LParam)) return false;
      AControl->DefaultHandler(Message);
      return true;
    default: return false;
  }
}

// ---- Cursors -----------------------------------------------------------------------------

namespace {

// Set once the cursors are registered, so registration runs only once.
bool GCursorsRegistered = false;

// Draws one of the library's cursors on a 32 x 32 image (white is
// transparent) and answers its hot spot.
TPoint DrawLibraryCursor(TCursor Id, TCanvas* C) {
  // For example, centre (16,16) and direction (0,-1) give the tip (16,8) and base corners (21,13)
  // and (11,13).
  auto arrow = [C](Integer cx, Integer cy, Integer dx, Integer dy) {
    // A filled triangle pointing (dx, dy) from the centre.
    Integer ex = cx + dx * 8, ey = cy + dy * 8;
    Integer px = -dy * 5, py = dx * 5;
    C->Polygon({TPoint{ex, ey}, TPoint{cx + dx * 3 + px, cy + dy * 3 + py}, TPoint{cx + dx * 3 - px, cy + dy * 3 - py}});
  };
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clBlack);
  switch (Id) {
    case crcxFullScroll:
      C->Ellipse(14, 14, 19, 19);
      arrow(16, 16, 0, -1), arrow(16, 16, 0, 1), arrow(16, 16, -1, 0), arrow(16, 16, 1, 0);
      return {16, 16};
    case crcxHorScroll:
      C->Ellipse(14, 14, 19, 19);
      arrow(16, 16, -1, 0), arrow(16, 16, 1, 0);
      return {16, 16};
    case crcxVerScroll:
      C->Ellipse(14, 14, 19, 19);
      arrow(16, 16, 0, -1), arrow(16, 16, 0, 1);
      return {16, 16};
    // Single arrows are offset from the centre so that each arrow spans the hot spot.
    case crcxUpScroll: arrow(16, 20, 0, -1); return {16, 16};
    case crcxDownScroll: arrow(16, 12, 0, 1); return {16, 16};
    case crcxLeftScroll: arrow(20, 16, -1, 0); return {16, 16};
    case crcxRightScroll: arrow(12, 16, 1, 0); return {16, 16};
    case crcxVertSize:
      C->FillRect(Rect(15, 6, 17, 26));
      arrow(16, 10, 0, -1), arrow(16, 22, 0, 1);
      return {16, 16};
    case crcxHorzSize:
      C->FillRect(Rect(6, 15, 26, 17));
      arrow(10, 16, -1, 0), arrow(22, 16, 1, 0);
      return {16, 16};
    case crcxRemove:
      C->Pen()->SetWidth(3);
      C->MoveTo(8, 8), C->LineTo(24, 24), C->MoveTo(24, 8), C->LineTo(8, 24);
      return {16, 16};
    case crcxNoDrop:
      C->Pen()->SetWidth(2);
      C->Brush()->SetStyle(bsClear);
      C->Ellipse(6, 6, 26, 26);
      C->MoveTo(10, 22), C->LineTo(22, 10);
      return {16, 16};
    default: {
      // Drag, copy and multi-drag: the arrow pointer with a page (and a plus
      // sign for copying, a second page for several).
      C->Polygon({TPoint{0, 0}, TPoint{0, 16}, TPoint{4, 12}, TPoint{11, 11}});
      C->Brush()->SetStyle(bsClear);
      C->Rectangle(12, 16, 24, 28);
      if (Id == crcxMultiDrag) C->Rectangle(15, 13, 27, 25);
      if (Id == crcxDragCopy) C->MoveTo(15, 22), C->LineTo(22, 22), C->MoveTo(18, 19), C->LineTo(18, 26);
      // The hot spot is the pointer's tip at the top-left.
      return {0, 0};
    }
  }
}

}  // namespace

void cxControlsInitialize() {
  if (GCursorsRegistered) return;
  EnsureGuiRuntime();
  // Without a Screen, nothing is marked, so a later call tries again.
  if (!Screen) return;
  GCursorsRegistered = true;
  // Draws every cursor id from crcxDragCopy through crcxDrag.
  for (TCursor id = crcxDragCopy; id <= crcxDrag; ++id) {
    TBitmap image(32, 32);
    image.Canvas()->Brush()->SetColor(clWhite);
    image.Canvas()->FillRect(Rect(0, 0, 32, 32));
    TPoint hot = DrawLibraryCursor(id, image.Canvas());
    // White pixels become transparent in the cursor.
    image.SetTransparentColor(clWhite);
    Screen->SetCursors(id, CreateCursorFromBitmap(&image, nullptr, hot.X, hot.Y));
  }
}

void cxControlsFinalize() {
  delete GSettingsController;
  GSettingsController = nullptr;
  // The timer list is emptied before the timers are deleted.
  for (TMouseTrackingTimer* t : std::exchange(GTrackingTimers, {})) delete t;
}
