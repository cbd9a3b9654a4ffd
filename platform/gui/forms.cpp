/*
 * Runs form windows: building window styles, showing and hiding with placement and maximising,
 * tracking focus through chains of exit and enter messages, closing and the modal message loop,
 * shortcuts and dialog keys. An MDI frame is the application's main form with fsMDIForm. Its
 * children are the forms in Screen's list whose parent window is the frame's client window.
 * Caption and close-button chrome follow from whichever child is active. TScreen keeps the list of
 * forms, custom cursors and the active form and control. User handlers may free a form at many
 * points, so TcxDestroyGuard is checked after each one before the form is touched again.
 */
#include "platform/gui/forms.h"

#include <algorithm>

#include "platform/gui/application.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/windowsystem_internal.h"
#include "platform/rtl/exceptions.h"

namespace {
// Rises on every SetFocusedControl call; an enter or exit handler that changed focus again is
// detected by comparing against this count.
Integer GFocusCount = 0;

// The button at the right end of a frame's menu bar that closes the
// frame's maximised child.
class TMDICloseButton : public TGraphicControl {
public:
  static constexpr Integer Side = 16;  // a caption button of the menu bar's height

  // The frame is both owner and target: MDIChildCloseButton finds the button among the frame's
  // components, and a click closes the frame's active child. The height is Side-2.
  TMDICloseButton(TComponent* AOwner, TCustomForm* AFrame) : TGraphicControl(AOwner), FFrame(AFrame) {
    FControlStyle |= csCaptureMouse;
    SetBounds(0, 0, Side, Side - 2);
  }

protected:
  // Drawn sunken while pressed, with the cross moved down and right by one pixel. Example: 16x14
  // gives size min(16,14)-8 = 6, starting at (4,3); each stroke is drawn twice, one pixel apart.
  void Paint() override {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    DrawEdge(c, r, FDown ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // The cross, two pixels thick, moved with the pressed button.
    const Integer shift = FDown ? 1 : 0;
    const Integer left = r.Left + 4 + shift, top = r.Top + 3 + shift;
    const Integer size = std::min(r.Right - r.Left, r.Bottom - r.Top) - 8;
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetColor(clBtnText);
    for (Integer d = 0; d < 2; ++d) {
      c->MoveTo(left + d, top);
      c->LineTo(left + d + size, top + size);
      c->MoveTo(left + d + size - 1, top);
      c->LineTo(left + d - 1, top + size);
    }
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    FDown = true;
    Invalidate();
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    // Acts only on a release that follows its own press. A release outside the button cancels,
    // which works because the button has csCaptureMouse.
    if (Button != mbLeft || !FDown) return;
    FDown = false;
    Invalidate();
    if (!PtInRect(ClientRect(), TPoint{X, Y})) return;
    if (TCustomForm* child = FFrame->ActiveMDIChild()) child->Close();
  }

private:
  TCustomForm* FFrame;
  bool FDown = false;
};

}  // namespace

// Returns the frame's close button only while it is visible and the frame has a menu; otherwise
// null.
TControl* MDIChildCloseButton(TCustomForm* Frame) {
  if (!Frame || !Frame->Menu()) return nullptr;
  for (Integer i = 0; i < Frame->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TMDICloseButton*>(Frame->Components(i)); b && b->Visible()) return b;
  return nullptr;
}

// With TopForm false, the walk stops at the first form, which can be Control itself. With TopForm
// true, it goes to the root. The result is null when the control where the walk stops is not a
// form.
TCustomForm* GetParentForm(const TControl* Control, bool TopForm) {
  if (!Control) return nullptr;
  const TControl* c = Control;
  while ((TopForm || !dynamic_cast<const TCustomForm*>(c)) && c->Parent()) c = c->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void RaiseCannotFocus() { throw EInvalidOperation(u"Cannot focus a disabled or invisible window"); }

// ---- TCustomForm ---------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  // Assigns the style set outright. Registering with Screen is what lets MDIChildList and
  // ShowModal find this form.
  FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  SetVisible(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  DestroyHandle();  // while this is still a form: its client window's procedure is the form's
  // The frame's remembered active child is cleared so it does not point at a destroyed form.
  if (Application)
    if (TCustomForm* frame = Application->MainForm(); frame && frame->FActiveMDIChild == this)
      frame->FActiveMDIChild = nullptr;
  if (Screen) Screen->RemoveForm(this);
  if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
  // Refreshes the frame's title and close button once this child is no longer registered.
  if (TCustomForm* frame = MDIFrame(); frame && FFormStyle == fsMDIChild) frame->UpdateMDIChrome();
}

// Only the application's main form can be an MDI frame, and never for itself.
TCustomForm* TCustomForm::MDIFrame() const {
  TCustomForm* frame = Application ? Application->MainForm() : nullptr;
  return frame && frame != this && frame->FormStyle() == fsMDIForm ? frame : nullptr;
}

// While a visible child exists, the frame's title is "Frame - [Child]". The close button is
// created on the first child, owned by the frame and parented to the menu bar, then right-aligned
// with a 2-pixel gap and centred vertically. Example: a menu bar 400 wide and a 16-wide button
// give Left 382. The button shows only while there is a child.
void TCustomForm::UpdateMDIChrome() {
  if (FFormStyle != fsMDIForm || !HandleAllocated()) return;
  TCustomForm* child = ActiveMDIChild();
  SetWindowTitle(FHandle, child ? Caption() + u" - [" + child->Caption() + u"]" : String());
  if (!FMenuBar) return;
  if (child && !FMDICloseButton) {
    auto* button = new TMDICloseButton(this, this);
    button->SetParent(FMenuBar);
    FMDICloseButton = button;
  }
  if (!FMDICloseButton) return;
  FMDICloseButton->SetLeft(FMenuBar->ClientWidth() - FMDICloseButton->Width() - 2);
  FMDICloseButton->SetTop((FMenuBar->ClientHeight() - FMDICloseButton->Height()) / 2);
  FMDICloseButton->SetVisible(child != nullptr);
}

// A caption change, on either the frame or a child, refreshes the frame's combined title.
void TCustomForm::CMTextChanged(TMessage& M) {
  TWinControl::CMTextChanged(M);
  if (FFormStyle == fsMDIForm) UpdateMDIChrome();
  else if (TCustomForm* frame = FFormStyle == fsMDIChild ? MDIFrame() : nullptr) frame->UpdateMDIChrome();
}

// Border icons, form style, border style and no-activate all go into CreateParams, so a window
// that already exists is recreated.
void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::BeforeDestruction() {
  // OnDestroy runs before the inherited teardown starts, while the form is still whole.
  if (OnDestroy) OnDestroy(this);
  TWinControl::BeforeDestruction();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetNoActivate(bool Value) {
  if (FNoActivate == Value) return;
  FNoActivate = Value;
  if (HandleAllocated()) RecreateWnd();
}

namespace {

// Bounds of that size placed on the work area: centred, and no larger.
TRect PlacedOn(const TRect& Area, const TRect& Bounds) {
  // Only Bounds' size matters. Example: area 0,0,1920,1040 and an 800x2000 form give 800x1040 at
  // left 560, top 0.
  const Integer width = std::min(Bounds.Right - Bounds.Left, Area.Right - Area.Left);
  const Integer height = std::min(Bounds.Bottom - Bounds.Top, Area.Bottom - Area.Top);
  const Integer left = Area.Left + (Area.Right - Area.Left - width) / 2;
  const Integer top = Area.Top + (Area.Bottom - Area.Top - height) / 2;
  return TRect{left, top, left + width, top + height};
}

// Maximises a top-level form's window; restored, the window has the form's
// size from before, placed on the screen.
void ShowMaximizedOnScreen(TCustomForm* Form) {
  const TRect Area = ::MonitorWorkAreaAt(Form->ClientOrigin());
  // The restore rectangle is set only when the form does not already fill the work area.
  if (Form->BoundsRect() != Area) SetWindowRestoreRect(Form->Handle(), PlacedOn(Area, Form->BoundsRect()));
  // The work area until the window manager says what maximised means.
  Form->SetBoundsRect(Area);
  if (Form->Visible()) ShowWindow(Form->Handle(), SW_SHOWMAXIMIZED);
}

}  // namespace

// A top-level form without a window only records the state. Maximising from normal goes through
// the screen path; any other maximise fills the work area. Restoring calls SW_RESTORE only for a
// visible top-level form going from maximised to normal. Other changes only store the state.
void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  const TWindowState Old = FWindowState;
  FWindowState = Value;
  const bool TopLevel = !Parent() && FFormStyle != fsMDIChild;
  if (Value == wsMaximized) {
    // A top-level form without its window keeps its bounds until it shows:
    // restored, it has them back.
    if (TopLevel && !HandleAllocated()) return;
    if (TopLevel && Old == wsNormal) ShowMaximizedOnScreen(this);
    else SetBoundsRect(::MonitorWorkAreaAt(ClientOrigin()));  // the work area until the window manager says
    return;
  }
  if (Value == wsNormal && Old == wsMaximized && TopLevel && HandleAllocated() && Visible())
    ShowWindow(Handle(), SW_RESTORE);  // to the bounds from before
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  // An MDI child needs the main form to be an MDI frame. The frame's handle is created if needed,
  // which also creates its client window, and the child's window becomes a child of that client
  // window.
  if (FFormStyle == fsMDIChild && !Parent()) {
    auto* frame = Application ? Application->MainForm() : nullptr;
    if (!frame || frame == this || frame->FormStyle() != fsMDIForm)
      throw EInvalidOperation(u"Cannot create form. No MDI forms are currently active");
    SetParentWindow(frame->ClientHandle() ? frame->ClientHandle() : (frame->HandleNeeded(), frame->ClientHandle()));
  }
  TWinControl::CreateParams(Params);
  if (Parent()) return;  // a form placed inside another control
  if (FFormStyle == fsMDIChild) {
    Params.Style = (Params.Style & ~(WS_POPUP | WS_VISIBLE)) | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    TRect r;
    GetClientRect(ParentWindow(), r);
    // An MDI child starts out filling the client window from its origin.
    Params.X = 0, Params.Y = 0, Params.Width = r.Right, Params.Height = r.Bottom;
    return;
  }
  // The tab-stop and group bits mean the minimise and maximise boxes here.
  Params.Style &= ~(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP);
  // A form given a parent window becomes a child window.
  if (ParentWindow()) Params.Style |= WS_CHILD;
  Cardinal icons = 0;
  if (FBorderIcons & biSystemMenu) {
    icons = WS_SYSMENU;
    if (FBorderIcons & biMinimize) icons |= WS_MINIMIZEBOX;
    if (FBorderIcons & biMaximize) icons |= WS_MAXIMIZEBOX;
  }
  // Dialogs and tool windows keep only the system-menu bit from icons; bsSingle and bsSizeable
  // keep all of them.
  switch (FBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle: Params.Style |= WS_POPUP | WS_CAPTION | icons; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION | (icons & WS_SYSMENU);
      Params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsSizeable: Params.Style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | icons; break;
    case bsToolWindow: case bsSizeToolWin:
      Params.Style |= WS_POPUP | WS_CAPTION | (icons & WS_SYSMENU) | (FBorderStyle == bsSizeToolWin ? WS_THICKFRAME : 0u);
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (FNoActivate) Params.ExStyle |= WS_EX_NOACTIVATE;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  // The client window can only be created after the frame's own window exists.
  if (FFormStyle == fsMDIForm) CreateClientWindow();
}

void TCustomForm::DestroyWnd() {
  if (FClientHandle) {
    // The children live in the client window: their windows go first.
    for (TCustomForm* c : MDIChildList()) c->DestroyHandle();
    HWND h = FClientHandle;
    // The handle is zeroed before DestroyWindow, so MDIChildList reports no children during the
    // destruction.
    FClientHandle = 0;
    DestroyWindow(h);
  }
  TWinControl::DestroyWnd();
}

namespace {

// The part of a frame's client area that its client window fills.
TRect MDIClientArea(const TCustomForm* Form) {
  // Aligned controls (tool bars) take their room first; the client window fills the rest.
  TRect rest = Form->ClientRect();
  for (Integer i = 0; i < Form->ControlCount(); ++i) {
    TControl* c = Form->Controls(i);
    if (!c->Visible()) continue;
    switch (c->Align()) {
      case alTop: rest.Top = std::max(rest.Top, c->Top() + c->Height()); break;
      case alBottom: rest.Bottom = std::min(rest.Bottom, c->Top()); break;
      case alLeft: rest.Left = std::max(rest.Left, c->Left() + c->Width()); break;
      case alRight: rest.Right = std::min(rest.Right, c->Left()); break;
      default: break;
    }
  }
  return rest;
}

}  // namespace

// Messages for the client window go to ClientWndProc. It is put at the bottom of the z-order so
// that the frame's aligned controls stay above it.
void TCustomForm::CreateClientWindow() {
  TCreateParams p;
  p.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  // Tool bars made before the window take their room from the start.
  TRect r = MDIClientArea(this);
  p.X = r.Left;
  p.Y = r.Top;
  p.Width = r.Right - r.Left;
  p.Height = r.Bottom - r.Top;
  p.WndParent = FHandle;
  p.WinClassName = u"MDICLIENT";
  ::CreateWindowHandle(p, MakeEvent(this, &TCustomForm::ClientWndProc), &FClientHandle);
  SetWindowPos(FClientHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::ClientWndProc(TMessage& M) {
  // The background is painted in the application-workspace colour, and Result 1 reports it as
  // erased. Every other message, resizes included, reaches the default procedure.
  if (M.Msg == WM_ERASEBKGND) {
    if (auto dc = reinterpret_cast<HDC>(M.WParam)) {
      TRect r;
      GetClientRect(FClientHandle, r);
      ::FillRect(dc, r, GetSysColorBrush(COLOR_APPWORKSPACE));
    }
    M.Result = 1;
    return;
  }
  if (M.Msg == WM_SIZE) {
    // Each child is resized to fill the resized client window.
    for (TCustomForm* c : MDIChildList()) c->PlaceMDIChild();
  }
  DefWindowProc(FClientHandle, M);
}

// Children are the registered MDI-child forms parented to this client window, in Screen's order,
// which SetActiveForm reorders so the most recently activated comes first. The list is empty
// without a client window or Screen.
std::vector<TCustomForm*> TCustomForm::MDIChildList() const {
  std::vector<TCustomForm*> list;
  if (!FClientHandle || !Screen) return list;
  for (Integer i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (f->FormStyle() == fsMDIChild && f->ParentWindow() == FClientHandle) list.push_back(f);
  }
  return list;
}

Integer TCustomForm::MDIChildCount() const { return static_cast<Integer>(MDIChildList().size()); }

TCustomForm* TCustomForm::MDIChildren(Integer Index) const {
  auto list = MDIChildList();
  // Unlike the cool bar's Bands, a bad index throws.
  if (Index < 0 || Index >= static_cast<Integer>(list.size())) throw EListError(u"List index out of bounds");
  return list[static_cast<size_t>(Index)];
}

// The remembered child wins if it is still a child and visible; otherwise the first visible child,
// otherwise null.
TCustomForm* TCustomForm::ActiveMDIChild() const {
  auto list = MDIChildList();
  if (FActiveMDIChild && std::find(list.begin(), list.end(), FActiveMDIChild) != list.end() &&
      FActiveMDIChild->Visible())
    return FActiveMDIChild;
  for (TCustomForm* f : list)
    if (f->Visible()) return f;
  return nullptr;
}

// Steps forward with wrap-around; with no active child it starts from index 0. Example: three
// children with the active one at 2 show index 0. Hidden children are in the list, and Show makes
// them visible. Fewer than two children do nothing.
void TCustomForm::Next() {
  auto list = MDIChildList();
  if (list.size() < 2) return;
  auto it = std::find(list.begin(), list.end(), ActiveMDIChild());
  size_t i = it == list.end() ? 0 : static_cast<size_t>(it - list.begin());
  list[(i + 1) % list.size()]->Show();
}

void TCustomForm::Previous() {
  auto list = MDIChildList();
  if (list.size() < 2) return;
  auto it = std::find(list.begin(), list.end(), ActiveMDIChild());
  size_t i = it == list.end() ? 0 : static_cast<size_t>(it - list.begin());
  list[(i + list.size() - 1) % list.size()]->Show();
}

// A child without a handle or parent window is left alone; otherwise it fills its parent's client
// area.
void TCustomForm::PlaceMDIChild() {
  if (!HandleAllocated() || !ParentWindow()) return;
  TRect r;
  GetClientRect(ParentWindow(), r);
  SetBounds(0, 0, r.Right, r.Bottom);
}

void TCustomForm::WMSize(TMessage& M) {
  if (FClientHandle) {
    // The inherited handler realigns the tool bars first, so the client window then gets the area
    // they leave.
    TWinControl::WMSize(M);
    TRect rest = MDIClientArea(this);
    MoveWindow(FClientHandle, rest.Left, rest.Top, rest.Right - rest.Left, rest.Bottom - rest.Top);
    UpdateMDIChrome();
    return;
  }
  TWinControl::WMSize(M);
}


void TCustomForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_ACTIVATE: WMActivate(M); return;
    case WM_ACTIVATEAPP: {
      // The focused control inside the form hears too that the program went
      // to the background or came back (the focus itself stays).
      HWND focus = GetFocus();
      const bool forward = HandleAllocated() && focus && focus != Handle() && IsChild(Handle(), focus);
      TWinControl::Dispatch(M);
      // The inherited dispatch may have destroyed the focus window, so it is checked again before
      // forwarding.
      if (forward && IsWindow(focus)) SendMessage(focus, WM_ACTIVATEAPP, M.WParam, M.LParam);
      return;
    }
    case WM_NCCALCSIZE:
      TWinControl::Dispatch(M);
      // After the default calculation, the client rectangle shrinks by the border width on each
      // side, leaving a band that WM_NCPAINT fills.
      if (auto* p = reinterpret_cast<TNCCalcSizeParams*>(M.LParam); p && FBorderWidth > 0)
        InflateRect(p->Rgrc[0], -FBorderWidth, -FBorderWidth);
      return;
    case WM_NCPAINT:
      TWinControl::Dispatch(M);
      if (auto* dc = reinterpret_cast<HDC>(M.WParam); dc && FBorderWidth > 0) PaintBorderBand(dc);
      return;
    case WM_CLOSE: WMClose(M); return;
    case CM_RELEASE: CMRelease(M); return;
    case CM_ACTIVATE: CMActivate(M); return;
    case CM_DEACTIVATE: CMDeactivate(M); return;
    default: TWinControl::Dispatch(M); return;
  }
}

// SWP_FRAMECHANGED makes the window recalculate its non-client area; Realign follows because the
// client area has shrunk or grown.
void TCustomForm::SetBorderWidth(Integer Value) {
  Value = std::max(0, Value);
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  if (HandleAllocated())
    SetWindowPos(Handle(), 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  Realign();
}

// Fills the four strips between the whole window and the client area with the form's colour. The
// top and bottom strips span the full width and the side strips only the client height, so they
// never overlap. The brush is created and deleted on every paint.
void TCustomForm::PaintBorderBand(HDC DC) {
  const TRect client = GetClientArea(Handle());
  TRect window;
  GetWindowRect(Handle(), window);
  const TRect all{0, 0, window.Right - window.Left, window.Bottom - window.Top};
  HBRUSH brush = CreateSolidBrush(Color());
  for (const TRect& band : {TRect{all.Left, all.Top, all.Right, client.Top}, TRect{all.Left, client.Bottom, all.Right, all.Bottom},
                            TRect{all.Left, client.Top, client.Left, client.Bottom},
                            TRect{client.Right, client.Top, all.Right, client.Bottom}})
    if (!IsRectEmpty(band)) ::FillRect(DC, band, brush);
  DeleteObject(brush);
}

// Before the window exists, this predicts its client size. Example: 320x240 with border 4 gives
// 312x232, clamped at 0.
TRect TCustomForm::ClientRect() const {
  if (HandleAllocated()) return TWinControl::ClientRect();
  // Before the window exists: as its client area will be.
  TRect r = TWinControl::ClientRect();
  r.Right = std::max(0, r.Right - 2 * FBorderWidth);
  r.Bottom = std::max(0, r.Bottom - 2 * FBorderWidth);
  return r;
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  // While loading, a control that cannot be focused, or that belongs to another form, is still
  // accepted. Focus moves at once only when the form is visible, has a handle and is active.
  if (Control && (!Control->CanFocus() || ::GetParentForm(Control) != this) && !IsLoading()) RaiseCannotFocus();
  FActiveControl = Control;
  if (Control && Visible() && HandleAllocated() && FActive) ::SetFocus(Control->Handle());
}

// Unlike SetActiveControl, this does not check which form the control belongs to or whether the
// form is active.
void TCustomForm::FocusControl(TWinControl* Control) {
  if (Control && !Control->CanFocus()) RaiseCannotFocus();
  FActiveControl = Control;
  if (Control && Visible()) ::SetFocus(Control->Handle());
}

// Control is dereferenced without a check. The control is marked as focusing so a nested call for
// the same control returns at once. CM_EXIT goes up from the old focused control until one
// contains Control, then CM_ENTER goes down to Control. Example: Edit1 in Panel1 to Edit2 in
// Panel2 exits Edit1 and Panel1, then enters Panel2 and Edit2. The call stops with false if the
// form or control dies, or if a handler started another focus change.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  ++GFocusCount;
  if (Control != this) FActiveControl = Control;
  if (Screen) {
    Screen->SetActiveControl(Control);
    Screen->SetActiveForm(this);
  }
  if (Control->ControlState() & csFocusing) return true;
  Control->SetControlState(Control->ControlState() | csFocusing);
  // The exit and enter handlers may free the form or the control.
  TcxDestroyGuard formAlive(this);
  struct TLeave {
    TWinControl* C;
    TcxDestroyGuard Alive{C};
    ~TLeave() {
      if (Alive.Alive()) C->SetControlState(C->ControlState() & ~csFocusing);
    }
  } leave{Control};
  auto gone = [&] { return !formAlive.Alive() || !leave.Alive.Alive(); };
  // When nothing is focused yet, the form itself counts as focused.
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl == Control) return true;
  while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
    TWinControl* exiting = FFocusedControl;
    FFocusedControl = exiting->Parent();
    Integer count = GFocusCount;
    exiting->Perform(CM_EXIT);
    if (gone() || count != GFocusCount) return false;
  }
  while (FFocusedControl != Control) {
    TWinControl* t = Control;
    while (t->Parent() != FFocusedControl) t = t->Parent();
    FFocusedControl = t;
    Integer count = GFocusCount;
    t->Perform(CM_ENTER);
    if (gone() || count != GFocusCount) return false;
  }
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  return true;
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (!Control) return;
  // When a control holding the focus record is being removed, the record moves up to that
  // control's parent.
  if (Removing && FFocusedControl && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

void TCustomForm::Show() {
  TcxDestroyGuard guard(this);  // the show and activation handlers may free the form
  SetVisible(true);
  // BringToFront runs only if the show handlers left the form alive.
  if (guard.Alive()) BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

// A form inside another control uses the inherited handling. An MDI child gets a handle, fills the
// client window, becomes the frame's active child, runs OnShow, shows on top without activation
// and takes focus if the frame is the active window. A top-level form is placed once, runs OnShow
// and then shows maximised or normally. Hiding runs OnHide before hiding the window; a form
// without a handle does nothing when hidden.
void TCustomForm::CMVisibleChanged(TMessage& M) {
  if (Parent()) {
    TWinControl::CMVisibleChanged(M);
    return;
  }
  if (Visible() && FFormStyle == fsMDIChild) {
    HandleNeeded();
    PlaceMDIChild();
    if (auto* frame = Application ? Application->MainForm() : nullptr) frame->FActiveMDIChild = this;
    // A form with no active control takes the first one FindNextControl returns from the start.
    if (!FActiveControl) FActiveControl = FindNextControl(nullptr, true, true, false);
    TcxDestroyGuard guard(this);  // an OnShow handler may free the form
    DoShow();
    if (!guard.Alive()) return;
    if (Visible() && HandleAllocated()) {
      ShowWindow(Handle(), SW_SHOW);
      SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    TCustomForm* frame = MDIFrame();
    if (frame) frame->UpdateMDIChrome();
    // A child shown in the active frame is the one the user works in.
    if (frame && Visible() && HandleAllocated() && frame->HandleAllocated() && GetActiveWindow() == frame->Handle())
      TakeFocusOnShow();
    return;
  }
  if (Visible()) {
    if (!FPlaced) PlaceOnScreen();
    HandleNeeded();
    if (!FActiveControl) FActiveControl = FindNextControl(nullptr, true, true, false);
    TcxDestroyGuard guard(this);  // an OnShow handler may free the form
    DoShow();
    if (!guard.Alive()) return;
    if (Visible() && HandleAllocated() && FWindowState == wsMaximized && FFormStyle != fsMDIChild)
      ShowMaximizedOnScreen(this);
    else if (Visible() && HandleAllocated())
      ShowWindow(Handle(), FNoActivate ? SW_SHOWNA : FWindowState == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOW);
    if (!guard.Alive()) return;  // showing activates the form: an OnActivate handler may free it
    if (FFormStyle == fsMDIForm) UpdateMDIChrome();
  } else if (HandleAllocated()) {
    TcxDestroyGuard guard(this);  // an OnHide handler may free the form
    DoHide();
    if (!guard.Alive()) return;
    ShowWindow(Handle(), SW_HIDE);
    if (TCustomForm* frame = FFormStyle == fsMDIChild ? MDIFrame() : nullptr) frame->UpdateMDIChrome();
  }
}

void TCustomForm::TakeFocusOnShow() {
  HWND focus = GetFocus();
  // Returns when focus is already on a control inside this form, though not on the form window
  // itself.
  if (focus && (focus == Handle() || IsChild(Handle(), focus)) && focus != Handle()) return;
  if (PendingFocusWindow()) return;
  if (!FActiveControl || !FActiveControl->CanFocus()) FActiveControl = FindNextControl(nullptr, true, true, false);
  if (FActiveControl && FActiveControl->CanFocus()) ::SetFocus(FActiveControl->Handle());
  else if (CanFocus()) ::SetFocus(Handle());
}

// Runs only once per form because of FPlaced. All four centring positions use the desktop work
// area. Example: work area 0,0,1920,1040 and a 320x240 form give 800,400. Other positions keep the
// bounds.
void TCustomForm::PlaceOnScreen() {
  FPlaced = true;
  switch (FPosition) {
    case poScreenCenter: case poDesktopCenter: case poMainFormCenter: case poOwnerFormCenter: {
      TRect wa = DesktopWorkArea();
      SetBounds(wa.Left + (wa.Right - wa.Left - Width()) / 2, wa.Top + (wa.Bottom - wa.Top - Height()) / 2, Width(),
                Height());
      break;
    }
    default:
      break;
  }
}

void TCustomForm::SetFocus() {
  if (!CanFocus()) RaiseCannotFocus();
  if (FActiveControl && FActiveControl != this && FActiveControl->CanFocus()) ::SetFocus(FActiveControl->Handle());
  else ::SetFocus(Handle());
}

void TCustomForm::WMSetFocus(TMessage& M) {
  // Focus given to the form window is passed on to its active control unless another focus change
  // is pending.
  if (FActiveControl && FActiveControl != this && FActiveControl->CanFocus() && PendingFocusWindow() == 0) {
    ::SetFocus(FActiveControl->Handle());
    return;
  }
  TWinControl::WMSetFocus(M);
}

// When activated, the form becomes Screen's active form. If focus is not already inside and none
// is pending, focus goes to the frame's active child, else the active control, else the form
// window; OnActivate follows. Deactivation only clears FActive and fires OnDeactivate.
void TCustomForm::WMActivate(TMessage& M) {
  TWMActivate a(M);
  if (a.Active() != WA_INACTIVE) {
    FActive = true;
    TcxDestroyGuard guard(this);  // a handler of the change of active form may free it
    if (Screen) Screen->SetActiveForm(this);
    if (!guard.Alive()) return;
    HWND pending = PendingFocusWindow();
    HWND focus = GetFocus();
    bool inside = focus && (focus == FHandle || IsChild(FHandle, focus));
    if (!pending && !inside) {
      TCustomForm* child = FFormStyle == fsMDIForm ? ActiveMDIChild() : nullptr;
      if (child) child->SetFocus();
      else if (FActiveControl && FActiveControl->CanFocus()) ::SetFocus(FActiveControl->Handle());
      else ::SetFocus(FHandle);
      if (!guard.Alive()) return;
    }
    Activate();
  } else {
    FActive = false;
    Deactivate();
  }
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::CMActivate(TMessage&) {}
void TCustomForm::CMDeactivate(TMessage&) {}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

bool TCustomForm::CloseQuery() {
  // A nonzero reply to CM_CLOSEQUERY from the active control vetoes closing before OnCloseQuery is
  // even asked.
  if (FActiveControl && FActiveControl->Perform(CM_CLOSEQUERY, 0, 0) != 0) return false;
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TCustomForm::Close() {
  // A modal form only sets its result; the ShowModal loop does the closing.
  if (FFormState & fsModal) {
    FModalResult = mrCancel;
    return;
  }
  TcxDestroyGuard guard(this);  // the close handlers may free the form
  if (!CloseQuery() || !guard.Alive()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone || !guard.Alive()) return;
  // Closing the main form ends the application whatever action was chosen, unless it was caNone.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  if (action == caHide || action == caMinimize) Hide();
  else if (action == caFree) Release();
}

// Posting defers the Free until this message is dispatched, after the current handlers have
// returned.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::CMRelease(TMessage&) { Free(); }

void TCustomForm::WMClose(TMessage&) { Close(); }

// Refuses forms that are visible, disabled or already modal. Mouse capture is cancelled, and every
// other visible, enabled form is disabled and held through weak references. TRestore's destructor
// runs on every way out, returns included: it re-enables the forms still alive, clears the modal
// flag, hides the form and reactivates the window that was active before.
TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || (FFormState & fsModal))
    throw EInvalidOperation(u"Cannot make a visible window modal");
  if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  FFormState |= fsModal;
  HWND activeBefore = GetActiveWindow();
  std::vector<TWeakRef<TCustomForm>> disabled;
  if (Screen)
    for (Integer i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* f = Screen->Forms(i);
      if (f != this && f->Visible() && f->HandleAllocated() && IsWindowEnabled(f->Handle())) {
        EnableWindow(f->Handle(), false);
        disabled.emplace_back(f);
      }
    }
  FModalResult = mrNone;
  // A handler in the loop may free this form or one of the disabled ones:
  // the restore step touches only the living, and a freed form answers
  // mrCancel.
  TcxDestroyGuard guard(this);
  struct TRestore {
    TCustomForm* Self;
    const TcxDestroyGuard& SelfAlive;
    std::vector<TWeakRef<TCustomForm>> Disabled;
    HWND Active;
    ~TRestore() {
      for (const TWeakRef<TCustomForm>& f : Disabled)
        if (f && f->HandleAllocated()) EnableWindow(f->Handle(), true);
      if (SelfAlive.Alive()) {
        Self->FFormState &= ~fsModal;
        if (Self->Visible()) Self->Hide();
      }
      if (Active && IsWindow(Active)) SetActiveWindow(Active);
    }
  } restore{this, guard, std::move(disabled), activeBefore};
  Show();
  for (;;) {
    if (!guard.Alive()) return mrCancel;
    if (Application->Terminated()) {
      FModalResult = mrCancel;
      break;
    }
    if (FModalResult != mrNone) {
      // Closing the modal form: it may refuse.
      TCloseAction action = caNone;
      if (CloseQuery() && guard.Alive()) {
        action = caHide;
        DoClose(action);
      }
      if (!guard.Alive()) return mrCancel;
      // Only caNone keeps the dialog open; every other action, caFree included, ends the loop with
      // the result that was set.
      if (action == caNone) FModalResult = mrNone;
      else break;
    }
    // A form hidden from outside ends the loop; with no result set, the answer is mrCancel.
    if (!Visible()) {
      if (FModalResult == mrNone) FModalResult = mrCancel;
      break;
    }
    Application->HandleMessage();
  }
  return FModalResult;
}

// Tried in order: OnShortCut, the form's main menu, the popup menus from the active control up to
// the form, and then for an MDI child its own Ctrl+F4 and the frame's shortcuts. Bit 0x8000 of
// GetKeyState means the key is down.
bool TCustomForm::IsShortCut(TMessage& Message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(Message, handled);
  if (handled) return true;
  if (TMainMenu* menu = Menu(); menu && menu->IsShortCut(Message)) return true;
  for (TControl* c = FActiveControl; c; c = c == this ? nullptr : c->Parent())
    if (auto* popup = dynamic_cast<TPopupMenu*>(c->PopupMenu()); popup && popup->IsShortCut(Message)) return true;
  if (FFormStyle == fsMDIChild && MDIFrame()) {
    // Ctrl+F4 closes the child, as its close button on the frame's menu bar does.
    if (TWMKey(Message).CharCode() == VK_F4 && (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000)) {
      Close();
      return true;
    }
    return MDIFrame()->IsShortCut(Message);
  }
  return false;
}

TMainMenu* TCustomForm::Menu() const { return FMenuBar ? MenuBarMenu(FMenuBar) : nullptr; }

// The menu bar is created the first time a menu is set; clearing the menu keeps the bar, and
// clearing when there is no bar does nothing.
void TCustomForm::SetMenu(TMainMenu* Value) {
  if (!FMenuBar && !Value) return;
  if (!FMenuBar) FMenuBar = CreateMenuBar(this);
  SetMenuBarMenu(FMenuBar, Value);
  if (Value) FMenuBar->SetTop(-1);  // above every other top-aligned control
}

// Without Alt held: Tab (without Ctrl) cycles through the form, backward with Shift. Arrow keys
// move within the active control's parent, forward for right and down. Result 1 marks the key as
// handled; any other key goes to the inherited handler.
void TCustomForm::CMDialogKey(TMessage& M) {
  if (!(GetKeyState(VK_MENU) & 0x8000)) {
    Word key = TWMKey(M).CharCode();
    if (key == VK_TAB && !(GetKeyState(VK_CONTROL) & 0x8000)) {
      SelectNext(FActiveControl, !(GetKeyState(VK_SHIFT) & 0x8000), true);
      M.Result = 1;
      return;
    }
    if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
      if (FActiveControl && FActiveControl->Parent()) {
        const TWinControl* group = FActiveControl->Parent();
        FActiveControl->Parent()->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN, false);
        M.Result = 1;
        // A radio button the arrows reach is checked, from whichever control
        // they came (the move may have freed that one: only the control
        // focused now is looked at).
        auto* radio = dynamic_cast<TRadioButton*>(TWinControl::FindControl(GetFocus()));
        if (radio && radio->Parent() == group && !radio->Checked()) {
          radio->SetChecked(true);
          radio->Click();
        }
      }
      return;
    }
  }
  TWinControl::CMDialogKey(M);
}

// ---- TScreen -------------------------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner),
      FMenuFont(std::make_unique<TFont>()),
      FHintFont(std::make_unique<TFont>()),
      FIconFont(std::make_unique<TFont>()) {
  FHintFont->SetColor(clInfoText);
}

TScreen::~TScreen() = default;

// A registered cursor comes first. crNone yields a null handle and unknown indices fall back to
// the arrow. Stock cursors are loaded on every call.
HCURSOR TScreen::Cursors(TCursor Index) const {
  auto it = FCursors.find(Index);
  if (it != FCursors.end()) return it->second;
  Integer id = 0;
  switch (Index) {
    case crNone: return 0;
    case crArrow: case crDefault: id = IDC_ARROW; break;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass: id = IDC_WAIT; break;
    case crDrag: id = IDC_DRAG; break;
    case crNoDrop: id = IDC_NODROP; break;
    case crHSplit: id = IDC_HSPLIT; break;
    case crVSplit: id = IDC_VSPLIT; break;
    case crMultiDrag: id = IDC_MULTIDRAG; break;
    case crSQLWait: id = IDC_SQLWAIT; break;
    case crNo: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    default: id = IDC_ARROW; break;
  }
  return LoadCursor(id);
}

void TScreen::SetCursors(TCursor Index, HCURSOR Handle) {
  // A null handle removes the registration, so the stock cursor is used again.
  if (Handle) FCursors[Index] = Handle;
  else FCursors.erase(Index);
}

// A non-default cursor is set directly. crDefault asks the window under the pointer to choose its
// own, by sending a hit test and then WM_SETCURSOR as if the mouse had moved.
void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  if (Value != crDefault) {
    ::SetCursor(Cursors(Value));
    return;
  }
  TPoint p;
  GetCursorPos(p);
  if (HWND h = WindowFromPoint(p)) {
    LRESULT ht = SendMessage(h, WM_NCHITTEST, 0, PointToLParam(p));
    SendMessage(h, WM_SETCURSOR, h, MAKELPARAM(static_cast<Integer>(ht), WM_MOUSEMOVE));
  }
}

Integer TScreen::Width() const {
  // Measures the monitor that contains point 0,0.
  TRect r = MonitorRectAt(TPoint{0, 0});
  return r.Right - r.Left;
}

Integer TScreen::Height() const {
  TRect r = MonitorRectAt(TPoint{0, 0});
  return r.Bottom - r.Top;
}

TRect TScreen::WorkAreaRect() const { return DesktopWorkArea(); }

TRect TScreen::MonitorWorkAreaAt(const TPoint& Point) const { return ::MonitorWorkAreaAt(Point); }

void TScreen::AddForm(TCustomForm* Form) {
  // Adding a form twice keeps a single entry.
  if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  if (FActiveForm == Form) FActiveForm = nullptr;
  // Clears the screen's active form and control when they belong to the form being removed.
  if (FActiveControl && ::GetParentForm(FActiveControl) == Form) FActiveControl = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* Form) {
  if (FActiveForm == Form) return;
  FActiveForm = Form;
  // Moving the form to the front keeps Forms(0), and with it MDIChildList's order, most recently
  // activated first; the event fires only on an actual change.
  if (Form) MoveFormToFront(Form);
  if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  FActiveControl = Control;
  if (OnActiveControlChange) OnActiveControlChange(this);
}

void TScreen::MoveFormToFront(TCustomForm* Form) {
  auto it = std::find(FForms.begin(), FForms.end(), Form);
  if (it == FForms.end()) return;
  FForms.erase(it);
  FForms.insert(FForms.begin(), Form);
}
