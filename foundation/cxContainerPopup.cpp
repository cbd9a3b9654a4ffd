// Popup windows of the container controls, the thread hooks that close them,
// and the inner list box.
#include "foundation/cxContainerPopup.h"

#include <algorithm>

#include "platform/gui/application.h"
#include "platform/gui/hooks.h"
#include "platform/gui/sysmetrics.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/sysutils.h"

// ---- Unit state ----------------------------------------------------------------------------

struct TcxPopupHooks {
  // Popups the hooks treat as open. The back entry is the most recently opened popup, which the
  // message hook consults for system keys.
  std::vector<TcxCustomPopupWindow*> Shown;  // in the order they opened
  // Set by cxContainerPopupInitialize and cleared by cxContainerPopupFinalize, so the three hooks
  // are installed at most once at a time.
  bool Installed = false;
  // True while HandleClick runs, including nested calls. While it is set, KeepsCaptionActive keeps
  // every caption from turning inactive.
  bool HandlingClick = false;
  // Handles returned by SetWindowsHookEx, passed back to CallNextHookEx and UnhookWindowsHookEx.
  // They are zero while no hooks are installed.
  HHOOK CallWndProcHook = 0;
  HHOOK GetMessageHook = 0;
  HHOOK MouseHook = 0;

  // The state is allocated once and never deleted, so hooks and popup destructors that run late at
  // program exit can still reach it.
  static TcxPopupHooks& State() {
    static TcxPopupHooks* s = new TcxPopupHooks;
    return *s;
  }
  bool Contains(const TcxCustomPopupWindow* AWindow) const {
    return std::find(Shown.begin(), Shown.end(), AWindow) != Shown.end();
  }
  // Ignores a popup that is already listed, so CreateWnd and Popup can both add the same window
  // without making a duplicate entry.
  void Add(TcxCustomPopupWindow* AWindow) {
    if (!Contains(AWindow)) Shown.push_back(AWindow);
  }
  void Remove(const TcxCustomPopupWindow* AWindow) {
    // Erases every copy of the pointer, so removing one that is not listed does nothing; the
    // destructor and BeforeDestruction both call it for this reason.
    Shown.erase(std::remove(Shown.begin(), Shown.end(), AWindow), Shown.end());
  }

  // Hook callbacks. Each one acts only on HC_ACTION codes while a popup is shown, and otherwise
  // passes straight on to the next hook.
  static LRESULT CallWndProc(Integer Code, WPARAM WParam, LPARAM LParam);
  static LRESULT GetMessage(Integer Code, WPARAM WParam, LPARAM LParam);
  static LRESULT Mouse(Integer Code, WPARAM WParam, LPARAM LParam);

  // Hook actions; each answers whether the message is eaten.
  static void WindowDestroyed(HWND AWnd);
  static void WindowClosed(HWND AWnd);
  static void WindowHidden(HWND AWnd);
  static void ApplicationDeactivated();
  static void WindowMoved(HWND AWnd);
  static bool KeepsCaptionActive(HWND AWnd);
  // Returns false when the mouse press must be swallowed. Mouse then returns 1 without calling the
  // next hook.
  static bool HandleClick(HWND ATarget, UINT AMsg, const TPoint& AScreenPos);
};

namespace {

// Still among the shown popups (a popup leaves the list when it closes or dies).
bool IsListed(const TcxCustomPopupWindow* AWindow) { return TcxPopupHooks::State().Contains(AWindow); }

// A popup without an owner control has no owner form. Callers treat a null form as "no form to
// compare against".
TCustomForm* OwnerForm(const TcxCustomPopupWindow* AWindow) {
  return AWindow->OwnerControl() ? GetParentForm(AWindow->OwnerControl()) : nullptr;
}

// A null control counts as destroying, so callers can skip both a missing owner and a dying one
// with a single test.
bool ControlDestroying(const TControl* AControl) {
  return !AControl || (AControl->ComponentState() & csDestroying) != 0;
}

// The window is the control's window or lies inside it.
bool WindowIn(TWinControl* AControl, HWND AWnd) {
  // A missing control, an unallocated handle or a null window never matches, so a null target from
  // a hook is rejected here.
  if (!AControl || !AControl->HandleAllocated() || !AWnd) return false;
  HWND h = AControl->Handle();
  return h == AWnd || IsChild(h, AWnd);
}

// The shown popups for a loop whose closing calls may free some: a popup
// freed meanwhile reads nullptr.
std::vector<TWeakRef<TcxCustomPopupWindow>> ShownCopy() {
  // Weak references let the hook actions close popups inside a loop: a popup freed by a close
  // handler reads as nullptr instead of a dangling pointer.
  return WeakCopy(TcxPopupHooks::State().Shown);
}

}  // namespace

// ---- Hooks ---------------------------------------------------------------------------------

LRESULT TcxPopupHooks::CallWndProc(Integer Code, WPARAM WParam, LPARAM LParam) {
  TcxPopupHooks& s = State();
  // Decodes the sent message only while some popup is shown. Otherwise the hook costs nothing
  // beyond passing the message on.
  if (Code == HC_ACTION && !s.Shown.empty()) {
    auto* cwp = reinterpret_cast<TCWPStruct*>(LParam);
    switch (cwp->message) {
      case WM_DESTROY: WindowDestroyed(cwp->hwnd); break;
      case WM_CLOSE: WindowClosed(cwp->hwnd); break;
      case WM_SHOWWINDOW:
        // A zero wParam in WM_SHOWWINDOW means the window is being hidden. Showing a window never
        // closes a popup.
        if (cwp->wParam == 0) WindowHidden(cwp->hwnd);
        break;
      case WM_ACTIVATEAPP:
        // A zero wParam in WM_ACTIVATEAPP means this application is losing activation to another
        // program.
        if (cwp->wParam == 0) ApplicationDeactivated();
        break;
      case WM_WINDOWPOSCHANGED: WindowMoved(cwp->hwnd); break;
      case WM_NCACTIVATE:
        // An owner form losing its caption activation while it owns a shown popup returns 1 here
        // and skips the next hook.
        if (cwp->wParam == 0 && KeepsCaptionActive(cwp->hwnd)) return 1;
        break;
      default: break;
    }
  }
  // Every other case is passed to the next hook with the original arguments.
  return CallNextHookEx(s.CallWndProcHook, Code, WParam, LParam);
}

LRESULT TcxPopupHooks::GetMessage(Integer Code, WPARAM WParam, LPARAM LParam) {
  TcxPopupHooks& s = State();
  // Only messages that are being removed from the queue count, so a message that is merely peeked
  // is not altered and then seen again later.
  if (Code == HC_ACTION && (WParam & PM_REMOVE) && !s.Shown.empty()) {
    auto* msg = reinterpret_cast<TMsg*>(LParam);
    // The most recently opened popup decides. Earlier popups play no part in filtering system
    // keys.
    TcxCustomPopupWindow* last = s.Shown.back();
    // A system key press becomes WM_NULL and does nothing, unless the top popup runs its own loop
    // while holding focus or allows that key.
    if (msg->message == WM_SYSKEYDOWN && !(last->TakesFocus() && last->OwnLoop()) &&
        !last->LetsSystemKeyPass(static_cast<Word>(msg->wParam)))
      msg->message = WM_NULL;
  }
  return CallNextHookEx(s.GetMessageHook, Code, WParam, LParam);
}

LRESULT TcxPopupHooks::Mouse(Integer Code, WPARAM WParam, LPARAM LParam) {
  TcxPopupHooks& s = State();
  // Only left-button presses and double clicks, in both client and non-client areas, are checked
  // against the shown popups.
  if (Code == HC_ACTION && !s.Shown.empty()) {
    switch (WParam) {
      case WM_NCLBUTTONDOWN:
      case WM_NCLBUTTONDBLCLK:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        auto* info = reinterpret_cast<TMouseHookStruct*>(LParam);
        // A false result swallows the press: the hook returns 1 and the next hook never sees it.
        if (!HandleClick(info->hwnd, static_cast<UINT>(WParam), info->pt)) return 1;
        break;
      }
      default: break;
    }
  }
  return CallNextHookEx(s.MouseHook, Code, WParam, LParam);
}

void TcxPopupHooks::WindowDestroyed(HWND AWnd) {
  for (const TWeakRef<TcxCustomPopupWindow>& ref : ShownCopy()) {
    TcxCustomPopupWindow* p = ref.Get();
    // The destroyed window must be the popup's own window. A popup already being destroyed is
    // skipped, so Close is not called on it twice.
    if (!p || !IsListed(p) || p->FBeingDestroyed || !p->HandleAllocated() || p->Handle() != AWnd) continue;
    p->Close();
    return;
  }
}

void TcxPopupHooks::WindowClosed(HWND AWnd) {
  for (const TWeakRef<TcxCustomPopupWindow>& ref : ShownCopy()) {
    TcxCustomPopupWindow* p = ref.Get();
    // Popups are checked in the order they opened. The loop returns after the first popup that
    // decides the outcome.
    if (!p || !IsListed(p) || p->FBeingDestroyed) continue;
    if (p->HandleAllocated() && p->Handle() == AWnd) {
      TcxDestroyGuard closed(p);  // the close handlers may free the popup
      p->Close();
      // The owner's form is asked to close only when the popup really left the list (a close
      // handler may have vetoed the close), takes focus, and its owner is alive.
      if (closed.Alive() && !IsListed(p) && p->TakesFocus()) {
        TCustomForm* form = OwnerForm(p);
        if (form && form->HandleAllocated() && !ControlDestroying(p->OwnerControl()))
          SendMessage(form->Handle(), WM_CLOSE, 0, 0);
      }
      return;
    }
    // Popups that take focus are closed through deactivation instead, so another window closing
    // leaves them alone and the scan moves on.
    if (p->TakesFocus()) continue;
    if (ControlDestroying(p->OwnerControl())) continue;
    TCustomForm* form = OwnerForm(p);
    // The first popup that doesn't take focus and still has a live owner decides alone. It closes
    // when its owner form has no window or is the window being closed.
    if (!form || !form->HandleAllocated() || form->Handle() == AWnd) p->ClosePopup(false);
    return;
  }
}

void TcxPopupHooks::WindowHidden(HWND AWnd) {
  const std::vector<TWeakRef<TcxCustomPopupWindow>> shown = ShownCopy();
  // The scan runs from the newest popup back to the oldest, and the inner loop closes the matching
  // popup together with every popup opened after it. Example: with popups A, B and C shown and B's
  // owner hidden, C closes and then B; A stays open.
  for (auto i = static_cast<Integer>(shown.size()) - 1; i >= 0; --i) {
    TcxCustomPopupWindow* p = shown[static_cast<size_t>(i)].Get();
    if (!p) continue;
    TWinControl* owner = p->OwnerControl();
    if (p->FBeingDestroyed || ControlDestroying(owner) || !owner->HandleAllocated()) continue;
    // The owner's window, or a window holding it (its form), was hidden.
    HWND h = owner->Handle();
    if (h != AWnd && !IsChild(AWnd, h)) continue;
    for (auto j = static_cast<Integer>(shown.size()) - 1; j >= i; --j) {
      TcxCustomPopupWindow* q = shown[static_cast<size_t>(j)].Get();
      if (q && IsListed(q)) q->ClosePopup(false);
    }
    return;
  }
}

void TcxPopupHooks::ApplicationDeactivated() {
  // The window system here keeps the active window when another program
  // takes over (no deactivation reaches the popup), so every shown popup
  // closes, the latest first; the owners' forms take their inactive look.
  const std::vector<TWeakRef<TcxCustomPopupWindow>> shown = ShownCopy();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    TcxCustomPopupWindow* p = it->Get();
    if (!p || !IsListed(p) || p->FBeingDestroyed) continue;
    TCustomForm* form = OwnerForm(p);
    if (form && form->HandleAllocated()) PostMessage(form->Handle(), WM_NCACTIVATE, 0, 0);
    // Setting FClosingByMessage makes Deactivate return early, so closing this popup doesn't also
    // close the other shown popups out of turn.
    p->FClosingByMessage = true;
    TcxDestroyGuard closed(p);  // the close handlers may free the popup
    p->ClosePopup(false);
    // A popup that was freed, or that is still listed because its close was refused, keeps its
    // flag and skips the owner's focus update.
    if (!closed.Alive() || IsListed(p)) continue;
    p->FClosingByMessage = false;
    // Only TcxControl owners are told about the focus change. Other owner types are left alone.
    if (auto* owner = dynamic_cast<TcxControl*>(p->OwnerControl()); owner && !ControlDestroying(owner))
      owner->HandleFocusChange();
  }
}

void TcxPopupHooks::WindowMoved(HWND AWnd) {
  // Every close may change the list, so the scan starts again after each one and stops when a full
  // pass closes nothing.
  for (bool found = true; found;) {
    found = false;
    for (const TWeakRef<TcxCustomPopupWindow>& ref : ShownCopy()) {
      TcxCustomPopupWindow* p = ref.Get();
      if (!p || !IsListed(p) || p->FBeingDestroyed || !p->HandleAllocated()) continue;
      TWinControl* owner = p->OwnerControl();
      if (ControlDestroying(owner) || !owner->HandleAllocated() || owner->Handle() != AWnd) continue;
      // The popup closes only when its owner's own window has become invisible. A plain move or
      // resize of a visible owner keeps it open.
      if (IsWindowVisible(AWnd)) continue;
      p->ClosePopup(false);
      found = true;
      break;
    }
  }
}

bool TcxPopupHooks::KeepsCaptionActive(HWND AWnd) {
  // While a click is handled, every caption stays active, because closing popups during the click
  // would otherwise make the owner form flicker.
  if (State().HandlingClick) return true;
  // The raw list is safe to walk here because nothing in this loop closes a popup.
  for (TcxCustomPopupWindow* p : State().Shown) {
    TCustomForm* form = OwnerForm(p);
    if (form && form->HandleAllocated() && form->Handle() == AWnd) return true;
  }
  return false;
}

bool TcxPopupHooks::HandleClick(HWND ATarget, UINT AMsg, const TPoint& AScreenPos) {
  TcxPopupHooks& s = State();
  bool result = true;
  // The previous flag is saved and restored by TRestore on every exit, so a nested HandleClick
  // doesn't clear the flag for the call that encloses it.
  bool wasHandling = s.HandlingClick;
  s.HandlingClick = true;
  struct TRestore {
    bool& Flag;
    bool Value;
    ~TRestore() { Flag = Value; }
  } restore{s.HandlingClick, wasHandling};
  // Each close may change the shown list, so the scan restarts after every close until a full pass
  // closes nothing.
  for (bool again = true; again;) {
    again = false;
    for (const TWeakRef<TcxCustomPopupWindow>& ref : ShownCopy()) {
      TcxCustomPopupWindow* p = ref.Get();
      if (!p || !IsListed(p) || p->FBeingDestroyed) continue;
      // A popup that takes focus but is not the active window is left to its deactivation
      // handling.
      if (p->TakesFocus() && !p->Active()) continue;
      // A press inside the popup itself never closes it.
      if (WindowIn(p, ATarget)) continue;
      TWinControl* owner = p->OwnerControl();
      TCustomForm* form = OwnerForm(p);
      // Besides windows inside the owner form, a top-level owner form also counts every window
      // that shares its root ancestor, such as its own owned windows.
      bool inOwnerForm = form && form->HandleAllocated() &&
                         (WindowIn(form, ATarget) ||
                          (!form->Parent() && GetAncestorRoot(ATarget) == GetAncestorRoot(form->Handle())));
      auto* formPopup = dynamic_cast<TcxCustomPopupWindow*>(form);
      // A press outside the owner form leaves the popup open. The exceptions are an owner form
      // that is itself a popup no longer shown (handled below) and the MDI frame case in this
      // block.
      if (!inOwnerForm && !(formPopup && !IsPopupShown(formPopup))) {
        // The owner lies on a multiple-document child: a click in the
        // frame, its client window or another child closes the popup.
        TCustomForm* frame = form && form->FormStyle() == fsMDIChild && Application ? Application->MainForm() : nullptr;
        if (frame && frame->HandleAllocated() && (ATarget == frame->ClientHandle() || WindowIn(frame, ATarget))) {
          p->ClosePopup(false);
          again = true;
          break;
        }
        continue;
      }
      bool onOwner = false;
      // Only client-area presses can land on the owner. Non-client presses always count as off the
      // owner.
      if ((AMsg == WM_LBUTTONDOWN || AMsg == WM_LBUTTONDBLCLK) && WindowIn(owner, ATarget)) {
        // OwnerBounds is in OwnerParent's client coordinates. Example: bounds (10,20,110,40) in a
        // parent whose client origin is at screen (300,200) become (310,220,410,240).
        TRect bounds = p->OwnerBounds();
        if (TControl* ref = p->OwnerParent()) {
          TPoint tl = ref->ClientToScreen(TPoint{bounds.Left, bounds.Top});
          TPoint br = ref->ClientToScreen(TPoint{bounds.Right, bounds.Bottom});
          bounds = TRect{tl.X, tl.Y, br.X, br.Y};
        }
        onOwner = PtInRect(bounds, AScreenPos);
      }
      // The flag records that this close came from a press on the owner.
      if (onOwner) p->FClosedByOwnerClick = true;
      p->FClosingByMessage = true;
      TcxDestroyGuard closed(p), ownerAlive(owner);  // the close handlers may free the popup and its owner
      p->ClosePopup(false);
      if (closed.Alive() && !p->IsShown()) p->FClosingByMessage = false;
      // A press on an owner that the close freed, started destroying or hid is swallowed, so it
      // never reaches that control.
      if (onOwner && (!ownerAlive.Alive() || ControlDestroying(owner) || !owner->Visible())) result = false;
      again = true;
      break;
    }
  }
  return result;
}

void cxContainerPopupInitialize() {
  TcxPopupHooks& s = TcxPopupHooks::State();
  // Calling this again while the hooks are installed does nothing. Each TcxCustomPopupWindow
  // constructor relies on this.
  if (s.Installed) return;
  s.Installed = true;
  s.CallWndProcHook = SetWindowsHookEx(WH_CALLWNDPROC, &TcxPopupHooks::CallWndProc);
  s.GetMessageHook = SetWindowsHookEx(WH_GETMESSAGE, &TcxPopupHooks::GetMessage);
  s.MouseHook = SetWindowsHookEx(WH_MOUSE, &TcxPopupHooks::Mouse);
}

void cxContainerPopupFinalize() {
  TcxPopupHooks& s = TcxPopupHooks::State();
  if (!s.Installed) return;
  // Unhooks in the reverse order of installation and zeroes the handles, so a later Initialize
  // installs a fresh set.
  UnhookWindowsHookEx(s.MouseHook);
  UnhookWindowsHookEx(s.GetMessageHook);
  UnhookWindowsHookEx(s.CallWndProcHook);
  s.MouseHook = s.GetMessageHook = s.CallWndProcHook = 0;
  s.Installed = false;
  // The list is emptied without closing the popups in it; they stay on screen but are no longer
  // tracked as shown.
  s.Shown.clear();
}

bool cxContainerPopupHooksInstalled() { return TcxPopupHooks::State().Installed; }

bool IsPopupShown(const TcxCustomPopupWindow* AWindow) { return IsListed(AWindow); }
Integer ShownPopupCount() { return static_cast<Integer>(TcxPopupHooks::State().Shown.size()); }
// std::vector::at throws std::out_of_range for an index past the end. A negative index converts to
// a huge size_t and throws as well.
TcxCustomPopupWindow* ShownPopup(Integer AIndex) { return TcxPopupHooks::State().Shown.at(static_cast<size_t>(AIndex)); }

void PostClosePopup(TcxCustomPopupWindow* AWindow) {
  // A null window is ignored. Otherwise the close happens later, when the popup's Dispatch handles
  // CXM_CLOSEPOPUP through CloseByMessage.
  if (AWindow) PostMessage(AWindow->Handle(), CXM_CLOSEPOPUP, 0, 0);
}

void PostShowPopup(TcxCustomPopupWindow* AWindow, TWinControl* AFocusedControl) {
  if (!AWindow) return;
  // The control is sent as its window handle, or 0 when none was given. Dispatch turns it back
  // into a control with FindControl.
  HWND focused = AFocusedControl ? AFocusedControl->Handle() : 0;
  // Keys typed behind the one that asked for the popup go into it: the show
  // is not overtaken by input that waits in the queue.
  PostMessageAheadOfInput(AWindow->Handle(), CXM_SHOWPOPUP, static_cast<WPARAM>(focused), 0);
}

// ---- TcxCustomPopupWindow ------------------------------------------------------------------

TcxCustomPopupWindow::TcxCustomPopupWindow(TWinControl* AOwnerControl,
                                           std::unique_ptr<TcxContainerViewInfo> AViewInfo)
    : TcxPopupWindow(AOwnerControl), FOwnerControl(AOwnerControl), FViewInfo(std::move(AViewInfo)) {
  // Installs the thread hooks before the popup can be shown, so the first popup is already covered
  // by them.
  cxContainerPopupInitialize();
  // The free notification lets Notification close the popup and forget the owner when the owner
  // control is freed first.
  if (FOwnerControl) FOwnerControl->FreeNotification(this);
  SetVisible(false);
  SetFormStyle(fsNormal);
  SetKeyPreview(true);
  // The style is created before the view info because Paint reads its color. Its OnChanged event
  // is cleared again in the destructor.
  FStyle.reset(StyleClass()->Create(this, false));
  FStyle->OnChanged = TNotifyEvent(this, &TcxCustomPopupWindow::StyleChanged);
  // A default view info is created only when the caller passed none. CalculateViewInfo then sizes
  // it to the current client area.
  if (!FViewInfo) FViewInfo.reset(static_cast<TcxContainerViewInfo*>(ViewInfoClass()->Create()));
  CalculateViewInfo();
}

TcxCustomPopupWindow::~TcxCustomPopupWindow() {
  ClearObjectLinks(this);
  // BeforeDestruction has normally removed the popup already. Removing it again is harmless,
  // because Remove ignores a popup that isn't listed.
  TcxPopupHooks::State().Remove(this);
  if (FOwnerControl) FOwnerControl->RemoveFreeNotification(this);
  // The style's callback is detached before the owned style is destroyed along with the popup's
  // members.
  if (FStyle) FStyle->OnChanged = TNotifyEvent();
}

void TcxCustomPopupWindow::BeforeDestruction() {
  // The popup counts as freed for every guard from here on.
  ClearObjectLinks(this);
  // Set after the links are cleared. The hook actions skip popups with this flag, so a popup in
  // teardown is never closed again.
  FBeingDestroyed = true;
  TcxPopupHooks::State().Remove(this);
  TcxPopupWindow::BeforeDestruction();
}

void TcxCustomPopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TcxPopupWindow::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The owner's removal closes the popup first, while FOwnerControl still points at the owner, and
  // only then clears the pointer.
  if (AComponent == FOwnerControl) {
    ClosePopup(false);
    FOwnerControl = nullptr;
  }
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
}

bool TcxCustomPopupWindow::IsShown() const { return IsListed(this); }

bool TcxCustomPopupWindow::Focused() const {
  // Only a shown popup that takes focus and has a window can be focused. Focus on any child window
  // of the popup also counts.
  if (!IsShown() || !FTakesFocus || !HandleAllocated()) return false;
  HWND focus = GetFocus();
  return focus && (focus == FHandle || IsChild(FHandle, focus));
}

bool TcxCustomPopupWindow::OwnerFormIsTopmost() const {
  TCustomForm* form = OwnerForm(this);
  // With no owner form the popup is treated as topmost. Otherwise either a stay-on-top form style
  // or the WS_EX_TOPMOST flag on the form's window is enough.
  return !form || form->FormStyle() == fsStayOnTop ||
         (form->HandleAllocated() && (GetWindowExStyle(form->Handle()) & WS_EX_TOPMOST));
}

void TcxCustomPopupWindow::CreateParams(TCreateParams& Params) {
  TcxPopupWindow::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
  // The popup is a top-level popup window, never a child, so it can extend beyond its owner's
  // bounds.
  Params.Style &= ~WS_CHILD;
  Params.Style |= WS_POPUP;
  if (FTakesFocus) {
    TCustomForm* form = OwnerForm(this);
    // A popup that takes focus is owned by the owner form's window, which keeps it above that
    // form.
    if (form && form->HandleAllocated()) Params.WndParent = form->Handle();
    // Topmost is set only when both FOwnerTopmost is set and the owner form is topmost; otherwise
    // the flag is removed.
    if (FOwnerTopmost && OwnerFormIsTopmost()) Params.ExStyle |= WS_EX_TOPMOST;
    else Params.ExStyle &= ~WS_EX_TOPMOST;
  } else {
    // A popup that does not take focus gets no taskbar button and is not activated when clicked,
    // so the owner keeps its activation.
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  }
}

void TcxCustomPopupWindow::CreateWnd() {
  // The hooks treat the popup as shown while its window is made.
  TcxPopupHooks& s = TcxPopupHooks::State();
  // The entry added here is removed afterwards only if the popup wasn't already listed, so
  // recreating a shown popup's window keeps it shown.
  bool wasShown = s.Contains(this);
  s.Add(this);
  try {
    TcxPopupWindow::CreateWnd();
  } catch (...) {
    if (!wasShown) s.Remove(this);
    throw;
  }
  if (!wasShown) s.Remove(this);
  CalculateViewInfo();
}

void TcxCustomPopupWindow::AdjustToWorkArea(TRect& ABounds) {
  if (!LimitToWorkArea()) return;
  // The start corner comes inside the work area, then the size shrinks to
  // what is left; the popup never leaves the work area (moving a shrunk
  // popup down from the top edge would push it past the bottom).
  TRect work = MonitorWorkAreaAt(TPoint{ABounds.Left, ABounds.Top});
  // Example: bounds (-50,900,150,1200) in work area (0,0,1920,1040) give left 0 and top 900, width
  // min(200,1920) = 200 and height min(300,140) = 140, so the result is (0,900,200,1040).
  Integer left = std::max(ABounds.Left, work.Left);
  Integer top = std::max(ABounds.Top, work.Top);
  Integer width = std::max(0, std::min(ABounds.Right - ABounds.Left, work.Right - left));
  Integer height = std::max(0, std::min(ABounds.Bottom - ABounds.Top, work.Bottom - top));
  ABounds = TRect{left, top, left + width, top + height};
}

void TcxCustomPopupWindow::NotifyClosed() {
  if (OnAfterClose) OnAfterClose(this);
}
void TcxCustomPopupWindow::NotifyClosing() {
  if (OnBeforeClose) OnBeforeClose(this);
}
void TcxCustomPopupWindow::NotifyShown() {
  if (OnAfterShow) OnAfterShow(this);
}

bool TcxCustomPopupWindow::LetsSystemKeyPass(Word AKey) {
  // Allows the range from VK_PRIOR to VK_DOWN (Page Up and Down, End, Home and the arrow keys)
  // plus F4, so shortcuts such as Alt+Down and Alt+F4 still get through.
  return (AKey >= VK_PRIOR && AKey <= VK_DOWN) || AKey == VK_F4;
}

void TcxCustomPopupWindow::Popup(TWinControl* AFocusedControl) {
  // Opening a popup that is already shown does nothing.
  if (IsShown()) return;
  TakeOwnerFont();
  FitToChildren();
  TPoint p;
  CalculatePosition(p);
  TRect bounds{p.X, p.Y, p.X + Width(), p.Y + Height()};
  AdjustToWorkArea(bounds);
  SetBounds(bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
  // The popup is listed before OnBeforeShow and Show run, so the hooks already treat it as shown
  // and a close handler can close it.
  TcxPopupHooks::State().Add(this);
  // The show and close handlers may free the popup.
  TcxDestroyGuard guard(this);
  if (OnBeforeShow) OnBeforeShow(this);
  if (!guard.Alive()) return;
  // Activation follows FTakesFocus, matching the styles chosen in CreateParams.
  SetNoActivate(!FTakesFocus);
  Show();
  // A handler that closed the popup during Show removed it from the list, so the remaining opening
  // steps are skipped.
  if (!guard.Alive() || !IsShown()) return;  // closed while it was being shown
  FocusOnShow(AFocusedControl);
  if (!guard.Alive()) return;
  PlaceOnTop();
  if (!guard.Alive()) return;
  // ModalResult is reset before the own loop starts, so a value left over from the last time the
  // popup was open doesn't close it at once.
  SetModalResult(mrNone);
  NotifyShown();
  // The own loop blocks until the popup closes, so Popup returns only after the popup has gone
  // away in that mode.
  if (guard.Alive() && FTakesFocus && FOwnLoop) RunOwnLoop();
}

void TcxCustomPopupWindow::FocusOnShow(TWinControl* AFocusedControl) {
  TWinControl* target = nullptr;
  // A popup that takes focus uses the given control only if it can be focused and is a tab stop;
  // otherwise it focuses its first control in tab order. A popup that doesn't take focus uses the
  // given control as it is.
  if (FTakesFocus) {
    if (AFocusedControl && AFocusedControl->CanFocus() && AFocusedControl->TabStop()) target = AFocusedControl;
    else target = FindNextControl(nullptr, true, true, false);
  } else {
    target = AFocusedControl;
  }
  // The popup itself is the last fallback. FFocusedControl stays null in that case, so Reopen and
  // ChangeTakesFocus reopen without a control.
  if (!target || !target->CanFocus()) target = this;
  FFocusedControl = target == this ? nullptr : target;
  // The free notification clears FFocusedControl if that control is freed while the popup is open.
  if (FFocusedControl) FFocusedControl->FreeNotification(this);
  if (target->CanFocus()) target->SetFocus();
}

void TcxCustomPopupWindow::PlaceOnTop() {
  if (!HandleAllocated()) return;
  bool topmost = OwnerFormIsTopmost();
  // A popup that doesn't take focus and has a non-topmost owner is still raised topmost when the
  // scan below finds another form with fsStayOnTop.
  if (!FTakesFocus && !topmost && Screen) {
    for (Integer i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* f = Screen->Forms(i);
      if (f != this && f->FormStyle() == fsStayOnTop && !f->Visible()) topmost = true;
    }
  }
  // The z-order is changed and the window shown without moving, resizing or activating it.
  SetWindowPos(Handle(), topmost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TcxCustomPopupWindow::RunOwnLoop() {
  // The loop ends when the popup leaves the list, is hidden or the application terminates.
  while (IsShown() && Visible() && Application && !Application->Terminated()) {
    TMsg msg;
    // A waiting Alt+Enter, Alt+Space or Alt press is taken out of the queue before it is handled,
    // so none of these keys reaches the window's default system key handling.
    if (PeekMessage(msg, 0, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
        (msg.wParam == VK_RETURN || msg.wParam == VK_MENU || msg.wParam == VK_SPACE))
      PeekMessage(msg, 0, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
    // A nonzero ModalResult closes with a CloseQuery. If the query refuses, ClosePopup resets
    // ModalResult to mrNone, so the loop does not retry the close on every pass.
    if (ModalResult() != mrNone) {
      ClosePopup(true);
      continue;
    }
    Application->HandleMessage();
  }
}

void TcxCustomPopupWindow::ClosePopup(bool AAsk) {
  // Closing a popup that isn't listed does nothing, so nested or repeated closes return here.
  if (!IsShown()) return;
  // Only a close that asks can be refused. It then also clears ModalResult so that RunOwnLoop
  // stops asking.
  if (AAsk && !CloseQuery()) {
    SetModalResult(mrNone);
    return;
  }
  // The popup leaves the list before any handler runs, so handlers see IsShown false and
  // VisibleChanged does not send the notifications a second time.
  TcxPopupHooks::State().Remove(this);
  // The close handlers may free the popup.
  TcxDestroyGuard guard(this);
  NotifyClosing();
  if (!guard.Alive()) return;
  // The window is hidden directly and then through Hide, which reaches VisibleChanged and hands
  // focus back to the owner.
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  Hide();
  if (!guard.Alive()) return;
  NotifyClosed();
  if (!guard.Alive()) return;
  // The mouse capture is released only when the popup or one of its child windows holds it.
  HWND capture = GetCapture();
  if (capture && HandleAllocated() && (capture == Handle() || IsChild(Handle(), capture))) ReleaseCapture();
}

void TcxCustomPopupWindow::ReturnFocusToOwner() {
  TWinControl* owner = FOwnerControl;
  if (!owner || ControlDestroying(owner) || owner->IsDesigning() || !owner->CanFocus()) return;
  TCustomForm* form = OwnerForm(this);
  HWND focus = GetFocus();
  // Focus returns to the owner only when no window has focus or focus is on the owner form or
  // inside the popup; focus already elsewhere is left where it is.
  bool focusOnForm = focus == 0 || (form && form->HandleAllocated() && focus == form->Handle()) ||
                     (HandleAllocated() && (focus == Handle() || IsChild(Handle(), focus)));
  if (focusOnForm) owner->SetFocus();
}

void TcxCustomPopupWindow::VisibleChanged() {
  if (Visible()) return;
  // Hidden by someone else (Close, Hide): the popup is closed all the same.
  TcxDestroyGuard guard(this);  // the close handlers may free the popup
  // The popup is removed from the list before the handlers run, which keeps them from running a
  // second time if a handler hides the popup again.
  if (IsShown()) {
    TcxPopupHooks::State().Remove(this);
    NotifyClosing();
    if (guard.Alive()) NotifyClosed();
  }
  if (guard.Alive()) ReturnFocusToOwner();
}

void TcxCustomPopupWindow::Reopen() {
  TcxDestroyGuard guard(this);  // the close handlers may free the popup
  bool shown = IsShown();
  if (shown) ClosePopup(false);
  if (!guard.Alive()) return;
  // Recreating the window applies the current CreateParams, such as the topmost flag. A popup
  // without a window needs nothing recreated.
  if (HandleAllocated()) RecreateWnd();
  if (shown) Popup(FFocusedControl);
}

void TcxCustomPopupWindow::ChangeTakesFocus(bool Value) {
  if (FTakesFocus == Value) return;
  // Closed before the window is recreated (which hides it) so that it can
  // open again for the same control.
  // The close handlers may free the popup or the focused control (which
  // the free notification then clears).
  TcxDestroyGuard guard(this);
  const bool shown = IsShown();
  if (shown) ClosePopup(false);
  if (!guard.Alive()) return;
  FTakesFocus = Value;
  SetNoActivate(!Value);
  // FFocusedControl may have been cleared by a close handler freeing that control; the popup then
  // opens as if no control was given.
  if (shown) Popup(FFocusedControl);
}

void TcxCustomPopupWindow::ChangeOwnerTopmost(bool Value) {
  if (FOwnerTopmost == Value) return;
  FOwnerTopmost = Value;
  // Reopen recreates the window, because the topmost style is only chosen in CreateParams.
  Reopen();
}

void TcxCustomPopupWindow::CloseByMessage() {
  FClosingByMessage = true;
  TcxDestroyGuard guard(this);  // the close handlers may free the popup
  // TClear clears the flag on every exit, including exceptions, but only while the popup is still
  // alive.
  struct TClear {
    TcxCustomPopupWindow* W;
    const TcxDestroyGuard& G;
    ~TClear() {
      if (G.Alive()) W->FClosingByMessage = false;
    }
  } clear{this, guard};
  ClosePopup(false);
  if (!guard.Alive()) return;
  if (FOwnerControl && !ControlDestroying(FOwnerControl) && FOwnerControl->CanFocus()) FOwnerControl->SetFocus();
}

void TcxCustomPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CXM_CLOSEPOPUP:
      CloseByMessage();
      return;
    case CXM_SHOWPOPUP:
      // The control travels as its window: one freed while the message
      // waited is no longer found, and the popup opens as if none was given.
      Popup(TWinControl::FindControl(static_cast<HWND>(Message.WParam)));
      return;
    case WM_ERASEBKGND:
      // Returning 1 reports the background as erased, so painting alone fills the window.
      if (!ErasesBackground()) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_ACTIVATE:
      // The window that receives activation is stored for Deactivate, which keeps open the popups
      // that contain it.
      if (TWMActivate(Message).Active() == WA_INACTIVE) FNewActiveWindow = TWMActivate(Message).ActiveWindow();
      break;
    default: break;
  }
  TcxPopupWindow::Dispatch(Message);
}

// Deactivation of the application is handled by the CallWndProc hook, so this handler only sets
// the result to 0 and doesn't call the base handler.
void TcxCustomPopupWindow::WMActivateApp(TMessage& Message) { Message.Result = 0; }

void TcxCustomPopupWindow::Deactivate() {
  TcxDestroyGuard guard(this);  // the OnDeactivate handler or closing the others may free it
  TForm::Deactivate();
  // A close started by a message or a click has set FClosingByMessage, so the other popups stay
  // open and the close runs its own course.
  if (!guard.Alive() || FClosingByMessage) return;
  HWND active = FNewActiveWindow;
  FNewActiveWindow = 0;
  const std::vector<TWeakRef<TcxCustomPopupWindow>> shown = ShownCopy();
  // Popups are closed from the newest back until the one that holds the newly active window; that
  // popup and every earlier one stay open.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    TcxCustomPopupWindow* p = it->Get();
    if (!p || !IsListed(p)) continue;
    // A null active window matches no popup, so the scan then closes every enabled popup above
    // this one.
    if (WindowIn(p, active)) break;
    if (p->Enabled()) p->ClosePopup(false);
  }
  // This popup closes last, unless a close handler freed it or it has already left the list.
  if (guard.Alive() && IsShown()) ClosePopup(false);
}

void TcxCustomPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && IsShown()) {
    HWND capture = GetCapture();
    // The first Escape only releases a capture held by the popup or its children, and the key goes
    // no further.
    if (capture && HandleAllocated() && (capture == Handle() || IsChild(Handle(), capture))) {
      ReleaseCapture();
      Key = 0;
      return;
    }
  }
  TcxPopupWindow::KeyDown(Key, Shift);
}

void TcxCustomPopupWindow::Paint() {
  // The view info draws with the style's current color, so a style change takes effect at the next
  // paint.
  FViewInfo->SetBackgroundColor(FStyle->Color());
  FViewInfo->Render(cxCanvas());
}

// Before the view info exists (while the popup is built) the window's area.
TRect TcxCustomPopupWindow::ClientRect() const {
  return FViewInfo ? FViewInfo->ClientRect : TcxPopupWindow::ClientRect();
}

void TcxCustomPopupWindow::CalculateViewInfo() {
  if (!FViewInfo) return;
  // The base client rect is used because this class's ClientRect returns the view info's rect. The
  // bounds, border and client rects all cover the whole client area.
  const TRect r = TcxPopupWindow::ClientRect();
  FViewInfo->Bounds = r;
  FViewInfo->BorderRect = r;
  FViewInfo->ClientRect = r;
}

// Without a window the size arrives here before the children are aligned;
// with one, through WMSize.
void TcxCustomPopupWindow::Resize() {
  CalculateViewInfo();
  TcxPopupWindow::Resize();
}

void TcxCustomPopupWindow::WMSize(TMessage& Message) {
  CalculateViewInfo();
  TcxPopupWindow::WMSize(Message);
}

// ---- TcxCustomInnerListBox -----------------------------------------------------------------

namespace {

// The container's protected handlers, reached through pointers to members
// (the inner control passes its input on to them).
struct TcxContainerAccess : TcxContainer {
  using TcxContainer::DoContextPopup;
  using TcxContainer::DoMouseWheel;
  using TcxContainer::DragOver;
  using TcxContainer::KeyDown;
  using TcxContainer::KeyPress;
  using TcxContainer::KeyUp;
  using TcxContainer::MouseDown;
  using TcxContainer::MouseMove;
  using TcxContainer::MouseUp;
};

// Clamps to the range 0 to ACount - 1. With ACount 0 it returns 0, so callers check for an empty
// list first.
Integer ClampIndex(Integer AIndex, Integer ACount) { return std::max(0, std::min(AIndex, ACount - 1)); }

}  // namespace

TcxCustomInnerListBox::TcxCustomInnerListBox(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TStringList>()) {
  FcxCanvas = std::make_unique<TcxCanvas>(Canvas());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxCustomInnerListBox::LookAndFeelChanged);
  // Duplicate strings are allowed, and every change runs through ItemsChanged so that the
  // selection flags follow the item count.
  FItems->SetDuplicates(dupAccept);
  FItems->OnChange = TNotifyEvent(this, &TcxCustomInnerListBox::ItemsChanged);
  // With csClickEvents removed, Click comes from SelectionChangedByUser instead of from every
  // mouse click.
  SetControlStyle((ControlStyle() | csDoubleClicks) & ~(csOpaque | csClickEvents));
  SetParentColor(false);
  SetColor(clWindow);
  SetParentFont(true);
  SetTabStop(true);
  SetBounds(0, 0, 121, 97);
  // Both bars are created without an owner and freed in the destructor. Their free notifications
  // null FHScrollBar or FVScrollBar if something else frees a bar first.
  for (TcxScrollBar** bar : {&FHScrollBar, &FVScrollBar}) {
    *bar = new TcxScrollBar(nullptr);
    (*bar)->SetKind(bar == &FHScrollBar ? sbHorizontal : sbVertical);
    (*bar)->SetSmallChange(1);
    (*bar)->SetVisible(false);
    (*bar)->SetTabStop(false);
    (*bar)->LookAndFeel()->SetMaster(FLookAndFeel.get());
    (*bar)->OnScroll = TScrollEvent(this, &TcxCustomInnerListBox::BarScroll);
    (*bar)->FreeNotification(this);
  }
}

TcxCustomInnerListBox::~TcxCustomInnerListBox() {
  // The bars are the list's even while a parent shows them: they go with
  // the list, so that none is left calling a freed list.
  for (TcxScrollBar** bar : {&FHScrollBar, &FVScrollBar}) {
    if (!*bar) continue;
    TcxScrollBar* b = *bar;
    *bar = nullptr;
    // The pointer is cleared and the notification removed before Free, so Notification never runs
    // on a list that is being destroyed.
    b->RemoveFreeNotification(this);
    b->OnScroll = TScrollEvent();
    b->Free();
  }
  // Detached so that freeing the items doesn't call ItemsChanged on a list being destroyed.
  FItems->OnChange = TNotifyEvent();
}

void TcxCustomInnerListBox::BeforeDestruction() {
  // The lock is never released, so UpdateScrollBars returns at once during the rest of the
  // teardown.
  ++FScrollBarLock;
  TCustomControl::BeforeDestruction();
}

void TcxCustomInnerListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Both comparisons run, so a component that is freed clears whichever pointer matches it.
  if (AComponent == FHScrollBar) FHScrollBar = nullptr;
  if (AComponent == FVScrollBar) FVScrollBar = nullptr;
}

void TcxCustomInnerListBox::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  if (HandleAllocated()) Invalidate();
}

// ---- Items ----

Integer TcxCustomInnerListBox::ItemCount() const {
  // Both virtual styles count FVirtualCount, which SetCount sets; every other style counts the
  // string list.
  return (FListStyle == lbVirtual || FListStyle == lbVirtualOwnerDraw) ? FVirtualCount : FItems->Count();
}

void TcxCustomInnerListBox::SetCount(Integer Value) {
  // A negative count is stored as 0.
  FVirtualCount = std::max(0, Value);
  ItemsChanged(this);
}

String TcxCustomInnerListBox::ItemText(Integer Index) const {
  // An index out of range gives an empty string. For virtual styles without an OnData handler
  // every item reads empty.
  if (Index < 0 || Index >= ItemCount()) return String();
  if (FListStyle == lbVirtual || FListStyle == lbVirtualOwnerDraw) {
    String data;
    // The handler receives a non-const list because OnData takes one, while the call itself
    // changes nothing in the list.
    if (OnData) OnData(const_cast<TcxCustomInnerListBox*>(this), Index, data);
    return data;
  }
  return FItems->Strings(Index);
}

void TcxCustomInnerListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // Sorting reorders the items, so every flag and the item index are dropped rather than left on
  // the wrong items.
  FSelection.assign(FSelection.size(), false);
  FItemIndex = -1;
  FItems->SetSorted(Value);
  ItemsChanged(this);
}

void TcxCustomInnerListBox::ItemsChanged(TObject*) {
  // The flags are resized before the layout and the notice, so both already see one flag per item.
  SyncSelectionSize();
  LayoutChanged();
  // LB_ADDSTRING and LB_INSERTSTRING defer the notice until they have moved the new item's flag
  // into place.
  if (!FItemsNoticeDeferred) ItemsChangedNotice();
}

void TcxCustomInnerListBox::SyncSelectionSize() {
  auto count = static_cast<size_t>(ItemCount());
  // Growing appends false flags at the end and shrinking drops flags from the end. The handlers
  // for LB_ADDSTRING, LB_INSERTSTRING and LB_DELETESTRING move a flag to or from the right
  // position themselves.
  FSelection.resize(count, false);
  // An item index or anchor past the new end becomes -1.
  if (FItemIndex >= static_cast<Integer>(count)) FItemIndex = -1;
  if (FAnchor >= static_cast<Integer>(count)) FAnchor = -1;
}

void TcxCustomInnerListBox::SetColumns(Integer Value) {
  Value = std::max(0, Value);
  if (FColumns == Value) return;
  FColumns = Value;
  // The horizontal offset is dropped because, with columns, scrolling sideways moves whole columns
  // through FTopIndex instead.
  FHorzOffset = 0;
  LayoutChanged();
  MakeVisible(FItemIndex);
}

void TcxCustomInnerListBox::LayoutChanged() {
  LayoutChanging();
  // Clamped so that the last page of items stays full.
  FTopIndex = std::max(0, std::min(FTopIndex, MaxTopIndex()));
  // In columns the top index falls back to the first item of its column. Example: with 5 rows, a
  // top index of 12 becomes 10.
  if (InColumns()) FTopIndex -= FTopIndex % RowsPerColumn();
  // Example: a scroll width of 500 in an items area 300 wide allows offsets from 0 to 200.
  Integer maxOffset = std::max(0, FScrollWidth - (ItemsArea().Right - ItemsArea().Left));
  FHorzOffset = std::max(0, std::min(FHorzOffset, maxOffset));
  UpdateScrollBars();
  Invalidate();
}

// ---- Look ----

void TcxCustomInnerListBox::SetListStyle(TListBoxStyle Value) {
  if (FListStyle == Value) return;
  FListStyle = Value;
  ItemsChanged(this);
}

Integer TcxCustomInnerListBox::ItemHeight() const {
  // Owner-drawn styles take the height set by SetItemHeight; the other styles measure the font.
  if (FListStyle == lbOwnerDrawFixed || FListStyle == lbOwnerDrawVariable || FListStyle == lbVirtualOwnerDraw)
    return FItemHeight;
  // At least 1, so the callers that divide by the item height never divide by zero.
  return std::max(1, SharedScreenCanvas()->MeasureFontHeight(Font()));
}

void TcxCustomInnerListBox::SetItemHeight(Integer Value) {
  // Heights of zero or below are ignored, and so is setting the current height.
  if (Value <= 0 || FItemHeight == Value) return;
  FItemHeight = Value;
  LayoutChanged();
}

void TcxCustomInnerListBox::MeasureItem(Integer Index, Integer& AHeight) const {
  if (OnMeasureItem) OnMeasureItem(const_cast<TcxCustomInnerListBox*>(this), Index, AHeight);
}

Integer TcxCustomInnerListBox::ItemHeightOf(Integer Index) const {
  Integer h = ItemHeight();
  // Only lbOwnerDrawVariable asks OnMeasureItem, starting from the common item height, and the
  // answer is raised to at least 1.
  if (FListStyle == lbOwnerDrawVariable && Index >= 0 && Index < ItemCount()) MeasureItem(Index, h);
  return std::max(1, h);
}

void TcxCustomInnerListBox::SetScrollWidth(Integer Value) {
  Value = std::max(0, Value);
  if (FScrollWidth == Value) return;
  FScrollWidth = Value;
  LayoutChanged();
}

// ---- Selection ----

void TcxCustomInnerListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  // Switching the mode clears every flag. In single selection the current item becomes selected
  // again, so the selection matches the item index.
  FSelection.assign(FSelection.size(), false);
  if (!Value && FItemIndex >= 0) FSelection[static_cast<size_t>(FItemIndex)] = true;
  Invalidate();
}

Integer TcxCustomInnerListBox::ItemIndex() const { return FItemIndex; }

void TcxCustomInnerListBox::SetItemIndex(Integer Value) {
  // Any index outside -1 to ItemCount() - 1 becomes -1.
  if (Value < -1 || Value >= ItemCount()) Value = -1;
  // Single selection clears the other flags, while multiple selection keeps them and only adds the
  // new item.
  if (!FMultiSelect) FSelection.assign(FSelection.size(), false);
  FItemIndex = Value;
  FAnchor = Value;
  if (Value >= 0) {
    FSelection[static_cast<size_t>(Value)] = true;
    MakeVisible(Value);
  }
  UpdateScrollBars();
  Invalidate();
}

bool TcxCustomInnerListBox::Selected(Integer Index) const {
  return Index >= 0 && Index < static_cast<Integer>(FSelection.size()) && FSelection[static_cast<size_t>(Index)];
}

void TcxCustomInnerListBox::SetSelected(Integer Index, bool Value) {
  if (Index < 0 || Index >= static_cast<Integer>(FSelection.size())) return;
  if (!FMultiSelect) {
    // In single selection this goes through SetItemIndex. Deselecting an item that isn't current
    // keeps the current one: with index 3 current, SetSelected(5, false) sets index 3 again.
    SetItemIndex(Value ? Index : (FItemIndex == Index ? -1 : FItemIndex));
    return;
  }
  FSelection[static_cast<size_t>(Index)] = Value;
  Invalidate();
}

Integer TcxCustomInnerListBox::SelCount() const {
  return static_cast<Integer>(std::count(FSelection.begin(), FSelection.end(), true));
}

void TcxCustomInnerListBox::ClearSelection() {
  FSelection.assign(FSelection.size(), false);
  if (!FMultiSelect) FItemIndex = -1;
  Invalidate();
}

void TcxCustomInnerListBox::SelectAll() {
  if (!FMultiSelect) return;
  FSelection.assign(FSelection.size(), true);
  Invalidate();
}

void TcxCustomInnerListBox::SelectRange(Integer AFrom, Integer ATo, bool AValue) {
  // The range is swapped if reversed and clipped to the flags that exist. It does not repaint; its
  // caller does.
  if (AFrom > ATo) std::swap(AFrom, ATo);
  for (Integer i = std::max(0, AFrom); i <= ATo && i < static_cast<Integer>(FSelection.size()); ++i)
    FSelection[static_cast<size_t>(i)] = AValue;
}

void TcxCustomInnerListBox::MoveFocusTo(Integer AIndex, TShiftState AShift, bool AByMouse) {
  Integer count = ItemCount();
  if (count == 0) return;
  AIndex = ClampIndex(AIndex, count);
  // The old state is copied so that SelectionChangedByUser fires only when the flags or the item
  // index really changed.
  std::vector<bool> before = FSelection;
  Integer oldIndex = FItemIndex;
  if (!FMultiSelect) {
    FSelection.assign(FSelection.size(), false);
    FSelection[static_cast<size_t>(AIndex)] = true;
  } else if (!FExtendedSelect) {
    if (AByMouse) FSelection[static_cast<size_t>(AIndex)] = !FSelection[static_cast<size_t>(AIndex)];
  } else if ((AShift & ssShift) && FAnchor >= 0) {
    if (!(AShift & ssCtrl)) FSelection.assign(FSelection.size(), false);
    SelectRange(FAnchor, AIndex, true);
  } else if (AShift & ssCtrl) {
    if (AByMouse) FSelection[static_cast<size_t>(AIndex)] = !FSelection[static_cast<size_t>(AIndex)];
    FAnchor = AIndex;
  } else {
    // A plain move selects the item alone and makes it the new anchor.
    FSelection.assign(FSelection.size(), false);
    FSelection[static_cast<size_t>(AIndex)] = true;
    FAnchor = AIndex;
  }
  // Unless Shift extends a range from an anchor, a missing anchor, or any anchor in single
  // selection, moves to the item; any other anchor stays.
  if (!FMultiSelect || !(AShift & ssShift) || FAnchor < 0) FAnchor = (FAnchor < 0 || !FMultiSelect) ? AIndex : FAnchor;
  FItemIndex = AIndex;
  MakeVisible(AIndex);
  UpdateScrollBars();
  Invalidate();
  if (before != FSelection || oldIndex != FItemIndex) SelectionChangedByUser();
}

void TcxCustomInnerListBox::SelectionChangedByUser() {
  // Parents that use the list see the same LBN_SELCHANGE notification that a standard list box
  // sends, sent before Click.
  if (Parent() && Parent()->HandleAllocated() && HandleAllocated())
    SendMessage(Parent()->Handle(), WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE), static_cast<LPARAM>(Handle()));
  Click();
}

// ---- Geometry ----

Integer TcxCustomInnerListBox::ScrollBarSize(TScrollBarKind AKind) const {
  return AKind == sbVertical ? GetSystemMetrics(SM_CXVSCROLL) : GetSystemMetrics(SM_CYHSCROLL);
}

Integer TcxCustomInnerListBox::ContentHeight() const {
  Integer count = ItemCount();
  // Fixed heights multiply; variable heights add up every item's measured height.
  if (FListStyle != lbOwnerDrawVariable) return count * ItemHeight();
  Integer h = 0;
  for (Integer i = 0; i < count; ++i) h += ItemHeightOf(i);
  return h;
}

Integer TcxCustomInnerListBox::ColumnsFor(Integer ARows) const {
  ARows = std::max(1, ARows);
  // A ceiling division. Example: 23 items in 5 rows need 5 columns. A row count below 1 is treated
  // as 1.
  return (ItemCount() + ARows - 1) / ARows;
}

Integer TcxCustomInnerListBox::RowsPerColumn() const {
  Integer h = ItemHeight();
  Integer rows = std::max(1, Height() / h);
  // Rows are counted first without a horizontal bar. If the items then need more columns than are
  // shown, the bar takes room and rows are counted again. Example: height 100, item height 16, bar
  // height 17 and 40 items: 6 rows need 7 columns, which is more than 3, so (100 - 17) / 16 = 5
  // rows.
  if (ColumnsFor(rows) > FColumns) rows = std::max(1, (Height() - ScrollBarSize(sbHorizontal)) / h);
  return rows;
}

// A column count of 0 is treated as 1, and the width never falls below 1.
Integer TcxCustomInnerListBox::ColumnWidth() const { return std::max(1, Width() / std::max(1, FColumns)); }

bool TcxCustomInnerListBox::NeedsVScrollBar() const {
  if (InColumns()) return false;
  Integer height = Height();
  // The list needs a vertical bar when the content is taller than the list, or when a horizontal
  // bar for a wide scroll width takes away the height that was just enough.
  if (ContentHeight() > height) return true;
  bool h = FScrollWidth > Width();
  return h && ContentHeight() > height - ScrollBarSize(sbHorizontal);
}

bool TcxCustomInnerListBox::NeedsHScrollBar() const {
  // In columns a horizontal bar is needed whenever the items need more columns than are shown.
  // Otherwise it is needed when the scroll width exceeds the width left beside a vertical bar.
  if (InColumns()) return ColumnsFor(Height() / ItemHeight()) > FColumns;
  Integer width = Width() - (NeedsVScrollBar() ? ScrollBarSize(sbVertical) : 0);
  return FScrollWidth > width;
}

TRect TcxCustomInnerListBox::ItemsArea() const {
  TRect r{0, 0, Width(), Height()};
  // The area never gets a negative size, even when the list is smaller than the bars.
  if (NeedsVScrollBar()) r.Right = std::max(r.Left, r.Right - ScrollBarSize(sbVertical));
  if (NeedsHScrollBar()) r.Bottom = std::max(r.Top, r.Bottom - ScrollBarSize(sbHorizontal));
  return r;
}

TRect TcxCustomInnerListBox::GetSizeGripRect() const {
  // The corner square only exists when both bars are shown; otherwise the result is an empty rect.
  if (!NeedsVScrollBar() || !NeedsHScrollBar()) return TRect{};
  return TRect{Width() - ScrollBarSize(sbVertical), Height() - ScrollBarSize(sbHorizontal), Width(), Height()};
}

Integer TcxCustomInnerListBox::ItemTop(Integer Index) const {
  // The result is relative to the top index and is negative above it. Example: top 4, item 7 and
  // height 16 give 48.
  if (FListStyle != lbOwnerDrawVariable) return (Index - FTopIndex) * ItemHeight();
  Integer y = 0;
  // In the variable case, exactly one of these two loops runs, depending on whether the item is
  // below or above the top index.
  for (Integer i = FTopIndex; i < Index; ++i) y += ItemHeightOf(i);
  for (Integer i = Index; i < FTopIndex; ++i) y -= ItemHeightOf(i);
  return y;
}

TRect TcxCustomInnerListBox::ItemRect(Integer Index) const {
  TRect area = ItemsArea();
  if (InColumns()) {
    Integer rows = RowsPerColumn(), h = ItemHeight(), w = ColumnWidth();
    // Columns are counted from the first shown column. Example: with 5 rows, width 80 and top 10,
    // item 17 is in column 3, which is 1 past the first shown column, so its left edge is the
    // area's left plus 80 and its top is 2 rows down.
    Integer left = area.Left + (Index / rows - FTopIndex / rows) * w;
    Integer top = area.Top + Index % rows * h;
    return TRect{left, top, left + w, top + h};
  }
  Integer top = area.Top + ItemTop(Index);
  Integer left = area.Left - FHorzOffset;
  // The item is as wide as the area or the scroll width, whichever is larger, and shifted left by
  // the horizontal offset.
  Integer width = std::max(area.Right - area.Left, FScrollWidth);
  return TRect{left, top, left + width, top + ItemHeightOf(Index)};
}

Integer TcxCustomInnerListBox::ItemAtPos(const TPoint& Pos, bool Existing) const {
  TRect area = ItemsArea();
  Integer count = ItemCount();
  // When Existing is true the result is an item that exists under the point, or -1; when it is
  // false the result is the nearest insert position, up to count.
  if (Existing && !PtInRect(area, Pos)) return -1;
  if (InColumns()) {
    Integer rows = RowsPerColumn();
    Integer dx = Pos.X - area.Left, dy = Pos.Y - area.Top;
    Integer column = dx < 0 ? -1 : dx / ColumnWidth();
    Integer row = dy < 0 ? -1 : dy / ItemHeight();
    // Rows are clamped only when Existing is false, so a point below the last row still maps to an
    // item there.
    if (Existing && row >= rows) return -1;
    row = std::max(0, std::min(row, rows - 1));
    Integer index = FTopIndex + column * rows + row;
    if (Existing) return index < count ? index : -1;
    // A point past the last item gives count, the position after the last item.
    return std::max(0, std::min(index, count));
  }
  Integer y = area.Top;
  for (Integer i = FTopIndex; i < count; ++i) {
    Integer h = ItemHeightOf(i);
    // When Existing is false, a point above the area gives the item before the top index, which is
    // 0 at the top.
    if (Pos.Y < y + h) return Pos.Y < area.Top && !Existing ? std::max(0, FTopIndex - 1) : i;
    y += h;
  }
  // A point below every item gives -1, or count when Existing is false.
  return Existing ? -1 : count;
}

Integer TcxCustomInnerListBox::VisibleItemCount() const {
  if (InColumns()) return RowsPerColumn() * FColumns;
  TRect area = ItemsArea();
  Integer count = ItemCount();
  Integer n = 0;
  // Only items that fit completely are counted, and the result is at least 1, which keeps the page
  // sizes derived from it positive.
  for (Integer i = FTopIndex, y = area.Top; i < count; ++i) {
    y += ItemHeightOf(i);
    if (y > area.Bottom) break;
    ++n;
  }
  return std::max(1, n);
}

Integer TcxCustomInnerListBox::MaxTopIndex() const {
  if (InColumns()) {
    Integer rows = RowsPerColumn();
    // Example: 23 items in 5 rows need 5 columns, so with 3 shown the highest top index is (5 - 3)
    // * 5 = 10.
    return std::max(0, ColumnsFor(rows) - FColumns) * rows;
  }
  Integer count = ItemCount();
  TRect area = ItemsArea();
  Integer room = area.Bottom - area.Top;
  Integer top = count;
  // The loop packs items from the end until the room is full, and the result is the first item of
  // the last full page. Example: 10 items of height 16 in room 50 fit 3 items, so the result is 7.
  for (Integer used = 0; top > 0;) {
    Integer h = ItemHeightOf(top - 1);
    if (used + h > room) break;
    used += h;
    --top;
  }
  // An empty list gives 0, and a list whose last item is taller than the room still gives its last
  // index.
  return std::max(0, std::min(top, count - 1));
}

void TcxCustomInnerListBox::SetTopIndex(Integer Value) {
  Value = std::max(0, std::min(Value, MaxTopIndex()));
  // Applied after the clamp; the clamped value is already a column start, because MaxTopIndex is a
  // multiple of the row count.
  if (InColumns()) Value -= Value % RowsPerColumn();  // a column's first item
  if (FTopIndex == Value) return;
  FTopIndex = Value;
  UpdateScrollBars();
  Invalidate();
}

void TcxCustomInnerListBox::SetHorzOffset(Integer Value) {
  // Uses the same limit as LayoutChanged: the offset stays within the scroll width that lies
  // beyond the items area.
  Integer maxOffset = std::max(0, FScrollWidth - (ItemsArea().Right - ItemsArea().Left));
  Value = std::max(0, std::min(Value, maxOffset));
  if (FHorzOffset == Value) return;
  FHorzOffset = Value;
  UpdateScrollBars();
  Invalidate();
}

void TcxCustomInnerListBox::MakeVisible(Integer Index) {
  if (Index < 0 || Index >= ItemCount()) return;
  if (InColumns()) {
    Integer rows = RowsPerColumn();
    Integer column = Index / rows, first = FTopIndex / rows;
    // In columns the list scrolls by whole columns, just enough to bring the item's column into
    // view. Example: 5 rows, 3 columns shown starting at column 0, and item 17 in column 3 give a
    // top index of (3 - 3 + 1) * 5 = 5.
    if (column < first) SetTopIndex(column * rows);
    else if (column >= first + FColumns) SetTopIndex((column - FColumns + 1) * rows);
    return;
  }
  if (Index < FTopIndex) {
    SetTopIndex(Index);
    return;
  }
  TRect area = ItemsArea();
  Integer top = FTopIndex;
  // Move the top down until the item's bottom fits.
  while (top < Index) {
    Integer bottom = area.Top;
    for (Integer i = top; i <= Index; ++i) bottom += ItemHeightOf(i);
    if (bottom <= area.Bottom) break;
    ++top;
  }
  SetTopIndex(top);
}

void TcxCustomInnerListBox::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  // Skipped while the string list doesn't exist yet or the list is being destroyed.
  if (FItems && !IsDestroying()) LayoutChanged();
}

void TcxCustomInnerListBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FItems) LayoutChanged();
}

void TcxCustomInnerListBox::Resize() {
  // Also reached when the window system sized the list (no SetBounds).
  LayoutChanging();
  TCustomControl::Resize();
  // The bars follow any size change, including a size the window system sets without SetBounds.
  UpdateScrollBars();
}

// ---- Scroll bars ----

void TcxCustomInnerListBox::PlaceBar(TcxScrollBar* ABar, bool AVisible, const TRect& ABounds) {
  if (!ABar) return;
  // The lock keeps UpdateScrollBars from running while the bar is moved, and TUnlock releases it
  // on every exit.
  ++FScrollBarLock;
  struct TUnlock {
    Integer& L;
    ~TUnlock() { --L; }
  } unlock{FScrollBarLock};
  if (!AVisible) {
    ABar->SetVisible(false);
    // A hidden bar is also shrunk to nothing.
    ABar->SetBounds(0, 0, 0, 0);
    return;
  }
  // The bars are siblings of the list, placed in the list's parent over its right and bottom
  // edges.
  if (ABar->Parent() != Parent()) ABar->SetParent(Parent());
  ABar->SetBoundsRect(ABounds);
  // A bar is enabled only when both the parent and the list are enabled.
  ABar->SetEnabled(Parent()->Enabled() && Enabled());
  ABar->SetVisible(true);
  // Brought to the front so the bar is drawn above the list that it overlaps.
  ABar->BringToFront();
}

void TcxCustomInnerListBox::UpdateScrollBars() {
  // Returns during a PlaceBar, inside an update already running, without a parent, and during
  // destruction.
  if (FScrollBarLock > 0 || FCalculating || !Parent() || IsDestroying()) return;
  FCalculating = true;
  struct TDone {
    bool& F;
    ~TDone() { F = false; }
  } done{FCalculating};
  bool v = NeedsVScrollBar(), h = NeedsHScrollBar();
  TRect list = BoundsRect();
  Integer vw = ScrollBarSize(sbVertical), hh = ScrollBarSize(sbHorizontal);
  // The bounds use the list's position in its parent. The vertical bar stops above the horizontal
  // bar, which leaves the corner square free.
  PlaceBar(FVScrollBar, v, TRect{list.Right - vw, list.Top, list.Right, list.Bottom - (h ? hh : 0)});
  PlaceBar(FHScrollBar, h, TRect{list.Left, list.Bottom - hh, list.Right - (v ? vw : 0), list.Bottom});
  if (FVScrollBar && v) {
    // The vertical range is in items, from 0 to count - 1, with the position at the top index.
    Integer max = std::max(0, ItemCount() - 1);
    Integer page = std::min(VisibleItemCount(), max);
    FVScrollBar->SetLargeChange(std::max(1, page));
    FVScrollBar->SetScrollValues(0, max, true, page, FTopIndex);
  }
  if (FHScrollBar && h && InColumns()) {
    Integer rows = RowsPerColumn();
    FHScrollBar->SetLargeChange(FColumns);
    // In columns the horizontal bar counts columns, and its position is the first shown column.
    FHScrollBar->SetScrollValues(0, ColumnsFor(rows) - 1, true, FColumns, FTopIndex / rows);
  } else if (FHScrollBar && h) {
    Integer max = std::max(0, FScrollWidth - 1);
    Integer page = std::min(ItemsArea().Right - ItemsArea().Left, max);
    FHScrollBar->SetLargeChange(std::max(1, page));
    FHScrollBar->SetScrollValues(0, max, true, page, FHorzOffset);
  }
}

// The bars scroll as the list's own scroll messages do (a line is 8 pixels
// across, a page one row less than the visible rows); a line up or down
// takes the row the bar moved to.
void TcxCustomInnerListBox::BarScroll(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos) {
  const bool vertical = Sender == FVScrollBar;
  if (vertical && (ScrollCode == scLineUp || ScrollCode == scLineDown))
    SetTopIndex(ScrollPos);
  else
    Perform(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(ScrollCode, ScrollPos), 0);
  // The value is written back from the list's own state, so the bar's thumb shows where the list
  // really scrolled after clamping.
  ScrollPos = vertical ? FTopIndex : InColumns() ? FTopIndex / RowsPerColumn() : FHorzOffset;
}

// ---- Painting ----

void TcxCustomInnerListBox::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetColor(Color());
  // The whole client area is filled first, so the space below the last item and behind the bars
  // shows the list color.
  c->FillRect(ClientRect());
  TRect area = ItemsArea();
  Integer count = ItemCount();
  bool focused = Focused();
  for (Integer i = FTopIndex; i < count; ++i) {
    TRect r = ItemRect(i);
    // Painting stops at the first item that starts below or to the right of the items area.
    if (r.Top >= area.Bottom || r.Left >= area.Right) break;
    TOwnerDrawState state = 0;
    if (Selected(i)) state |= odSelected;
    if (focused && i == FItemIndex) state |= odFocused;
    if (!Enabled()) state |= odDisabled;
    // The font is reset for every item, so changes made by one OnDrawItem call don't carry over to
    // the next item.
    c->Font()->Assign(Font());
    if (!DoDrawItem(i, r, state)) DrawItem(i, r, state);
  }
  // The corner between the two bars is filled with the button face color.
  TRect grip = GetSizeGripRect();
  if (!RectIsEmpty(grip)) {
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(grip);
  }
}

bool TcxCustomInnerListBox::DoDrawItem(Integer Index, const TRect& ARect, TOwnerDrawState AState) {
  bool ownerDraw = FListStyle == lbOwnerDrawFixed || FListStyle == lbOwnerDrawVariable ||
                   FListStyle == lbVirtualOwnerDraw;
  if (!ownerDraw || !OnDrawItem) return false;
  TCanvas* c = Canvas();
  // The brush and font colors are set up before OnDrawItem, so the handler starts from the default
  // colors for the item's state.
  c->Brush()->SetColor((AState & odSelected) ? clHighlight : Color());
  c->Font()->SetColor((AState & odSelected) ? clHighlightText : Font()->Color());
  OnDrawItem(this, Index, ARect, AState);
  return true;
}

void TcxCustomInnerListBox::DrawItemText(Integer Index, const TRect& ARect) {
  String text = ItemText(Index);
  if (FTabWidth > 0) {
    String expanded;
    // Each tab becomes FTabWidth / 4 + 1 spaces. Example: a tab width of 8 gives 3 spaces.
    for (Char ch : text) expanded += ch == u'\t' ? String(static_cast<size_t>(FTabWidth / 4 + 1), u' ') : String(1, ch);
    text = expanded;
  }
  Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top, text);
}

void TcxCustomInnerListBox::DrawItem(Integer Index, const TRect& ARect, TOwnerDrawState AState) {
  TCanvas* c = Canvas();
  bool selected = (AState & odSelected) != 0;
  c->Brush()->SetColor(selected ? clHighlight : Color());
  c->Font()->SetColor(selected ? clHighlightText : ((AState & odDisabled) ? clGrayText : Font()->Color()));
  c->FillRect(ARect);
  if (Index >= 0) DrawItemText(Index, ARect);
  // The focus rectangle is drawn only when there is no OnDrawItem handler.
  if ((AState & odFocused) && !OnDrawItem) c->DrawFocusRect(ARect);
}

// ---- Input ----

TPoint TcxCustomInnerListBox::ToContainer(Integer X, Integer Y) const { return TPoint{X + Left(), Y + Top()}; }

void TcxCustomInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && CanFocus() && !Focused()) SetFocus();
  bool handle = Button == mbLeft;
  // Automatic drag applies to the container's drag mode. The list's own drag mode is set to manual
  // for the press in WndProc.
  bool autoDrag = FContainer && FContainer->DragMode() == dmAutomatic && !IsDesigning() && Button == mbLeft;
  if (autoDrag) {
    Integer index = ItemAtPos(TPoint{X, Y}, true);
    // The button flags ride in Shift: only the keys decide "Shift alone".
    if (FMultiSelect && index >= 0 && Selected(index) && (Shift & (ssShift | ssCtrl | ssAlt)) != ssShift) {
      handle = false;
      FContainer->BeginDrag(false);
    }
  }
  // Left presses change the selection, unless the press above started a drag or
  // CanChangeSelectionByMouse refuses.
  if (handle && CanChangeSelectionByMouse()) ListMouseDown(Shift, X, Y);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (FContainer) {
    TPoint p = ToContainer(X, Y);
    (FContainer->*(&TcxContainerAccess::MouseDown))(Button, Shift, p.X, p.Y);
  }
  // With Ctrl or Shift in multiple selection, no drag starts, so such a press only changes the
  // selection.
  if (autoDrag && handle && FContainer && !(FMultiSelect && (Shift & (ssCtrl | ssShift))))
    FContainer->BeginDrag(false);
}

void TcxCustomInnerListBox::WndProc(TMessage& Message) {
  const bool press = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
  if (!press || !FContainer || FContainer->DragMode() != dmAutomatic || IsDesigning()) {
    TCustomControl::WndProc(Message);
    return;
  }
  // The platform would start the list's own drag before MouseDown runs;
  // MouseDown lets the container decide instead, after the list saw the
  // press.
  const TDragMode saved = DragMode();
  SetDragMode(dmManual);
  TcxDestroyGuard guard(this);  // a press handler may free the list
  try {
    TCustomControl::WndProc(Message);
  } catch (...) {
    // The saved drag mode is restored even when the base handler throws, provided the list still
    // exists.
    if (guard.Alive()) SetDragMode(saved);
    throw;
  }
  if (guard.Alive()) SetDragMode(saved);
}

void TcxCustomInnerListBox::ListMouseDown(TShiftState Shift, Integer X, Integer Y) {
  Integer index = ItemAtPos(TPoint{X, Y}, true);
  if (index < 0) return;
  // Only single selection tracks the mouse, so dragging with the button held moves the selected
  // item along.
  FTracking = !FMultiSelect;
  MoveFocusTo(index, Shift, true);
}

void TcxCustomInnerListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FTracking && (Shift & ssLeft)) {
    Integer index = ItemAtPos(TPoint{X, Y}, false);
    // A point past the last item tracks the last item; an empty list gives -1 and moves nothing.
    if (index >= ItemCount()) index = ItemCount() - 1;
    if (index >= 0 && index != FItemIndex) MoveFocusTo(index, 0, true);
  }
  TCustomControl::MouseMove(Shift, X, Y);
  if (FContainer) {
    TPoint p = ToContainer(X, Y);
    (FContainer->*(&TcxContainerAccess::MouseMove))(Shift, p.X, p.Y);
  }
}

void TcxCustomInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FTracking = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (FContainer) {
    TPoint p = ToContainer(X, Y);
    (FContainer->*(&TcxContainerAccess::MouseUp))(Button, Shift, p.X, p.Y);
  }
}

void TcxCustomInnerListBox::Click() {
  // The bar position is synced only while its maximum can hold the top index.
  if (FVScrollBar && FVScrollBar->Visible() && FTopIndex <= FVScrollBar->Max()) FVScrollBar->SetPosition(FTopIndex);
  TCustomControl::Click();
  if (FContainer) FContainer->Click();
}

void TcxCustomInnerListBox::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  if (!FContainer) {
    TCustomControl::DragOver(Source, X, Y, State, Accept);
    return;
  }
  // The point is moved into container coordinates by the list's Left and Top before being passed
  // on.
  TPoint p = ToContainer(X, Y);
  (FContainer->*(&TcxContainerAccess::DragOver))(Source, p.X, p.Y, State, Accept);
}

void TcxCustomInnerListBox::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (!FContainer) {
    TCustomControl::DragDrop(Source, X, Y);
    return;
  }
  TPoint p = ToContainer(X, Y);
  FContainer->DragDrop(Source, p.X, p.Y);
}

void TcxCustomInnerListBox::DblClick() {
  TCustomControl::DblClick();
  if (FContainer) FContainer->DblClick();
}

bool TcxCustomInnerListBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  if (FContainer && (FContainer->*(&TcxContainerAccess::DoMouseWheel))(Shift, WheelDelta, MousePos)) return true;
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // A notch scrolls lines, or a column when the items stand in columns.
  Integer lines = InColumns() ? RowsPerColumn() : Mouse ? Mouse->WheelScrollLines() : 3;
  // WHEEL_DELTA is one notch. Example: a delta of 120 with 3 lines moves the top up 3 items, and a
  // negative delta scrolls down.
  SetTopIndex(FTopIndex - WheelDelta * lines / WHEEL_DELTA);
  return true;
}

void TcxCustomInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  // The container's KeyDown runs first and can eat the key by setting it to 0.
  TcxDestroyGuard guard(this);  // the container's handler may free the container and the list
  if (FContainer) (FContainer->*(&TcxContainerAccess::KeyDown))(Key, Shift);
  // If the handler freed the list, the key is eaten so that nothing more runs on the freed object.
  if (!guard.Alive()) Key = 0;
  if (Key == 0) return;
  TCustomControl::KeyDown(Key, Shift);
  if (Key != 0) ListKeyDown(Key, Shift);
}

void TcxCustomInnerListBox::ListKeyDown(Word& Key, TShiftState Shift) {
  Integer count = ItemCount();
  if (count == 0) return;
  // Keys still move when there is no current item: Up, Left and Page Up start at item 0.
  Integer current = FItemIndex < 0 ? -1 : FItemIndex;
  // A page is one item less than the visible count and at least 1.
  Integer page = std::max(1, VisibleItemCount() - 1);
  Integer target;
  switch (Key) {
    case VK_UP: target = current < 0 ? 0 : current - 1; break;
    case VK_DOWN: target = current + 1; break;
    // Sideways: the next column's item in the same row.
    case VK_LEFT: target = current < 0 ? 0 : current - (InColumns() ? RowsPerColumn() : 1); break;
    // In columns, Left and Right move by a full column, which keeps the row. MoveFocusTo clamps
    // any target to the existing items.
    case VK_RIGHT: target = std::max(0, current + (InColumns() ? RowsPerColumn() : 1)); break;
    case VK_PRIOR: target = current < 0 ? 0 : current - page; break;
    case VK_NEXT: target = std::max(0, current) + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    case VK_SPACE:
      if (FMultiSelect && current >= 0) {
        // In extended selection, Space without Ctrl neither toggles nor consumes the key.
        if (FExtendedSelect && !(Shift & ssCtrl)) return;
        FSelection[static_cast<size_t>(current)] = !FSelection[static_cast<size_t>(current)];
        Invalidate();
        SelectionChangedByUser();
        Key = 0;
      }
      return;
    default: return;
  }
  MoveFocusTo(target, Shift, false);
  Key = 0;
}

void TcxCustomInnerListBox::KeyPress(Char& Key) {
  // Tab is dropped before anyone sees it, so the container and the base class never receive it.
  if (Key == u'\t') Key = 0;
  TcxDestroyGuard guard(this);  // the container's handler may free the container and the list
  if (FContainer && Key != 0) (FContainer->*(&TcxContainerAccess::KeyPress))(Key);
  // Enter is dropped after the container has seen it, so the list's own KeyPress never gets it.
  if (!guard.Alive() || Key == u'\r') Key = 0;
  if (Key == 0) return;
  TCustomControl::KeyPress(Key);
  if (Key != 0) ListKeyPress(Key);
}

void TcxCustomInnerListBox::ListKeyPress(Char& Key) {
  // Characters below 32 never search.
  if (!FAutoComplete || Key < 32) return;
  Integer count = ItemCount();
  if (count == 0) return;
  String prefix(1, Key);
  Integer found = -1;
  if ((FListStyle == lbVirtual || FListStyle == lbVirtualOwnerDraw) && OnDataFind) {
    found = OnDataFind(this, prefix);
  } else {
    String up = AnsiUpperCase(prefix);
    for (Integer k = 1; k <= count && found < 0; ++k) {
      // The search starts after the current item and wraps around. Example: with 5 items and index
      // 3 it tries 4, 0, 1, 2 and then 3.
      Integer i = (std::max(FItemIndex, -1) + k) % count;
      String text = AnsiUpperCase(ItemText(i));
      // Matches the start of the item's text against the typed character, ignoring case through
      // AnsiUpperCase.
      if (text.compare(0, up.size(), up) == 0) found = i;
    }
  }
  if (found >= 0 && found < count) MoveFocusTo(found, 0, false);
  Key = 0;
}

void TcxCustomInnerListBox::KeyUp(Word& Key, TShiftState Shift) {
  // Tab is dropped here as it is in KeyPress.
  if (Key == VK_TAB) Key = 0;
  TcxDestroyGuard guard(this);  // the container's handler may free the container and the list
  if (FContainer && Key != 0) (FContainer->*(&TcxContainerAccess::KeyUp))(Key, Shift);
  if (!guard.Alive()) Key = 0;
  if (Key != 0) TCustomControl::KeyUp(Key, Shift);
}

void TcxCustomInnerListBox::DoEnter() { TCustomControl::DoEnter(); }
void TcxCustomInnerListBox::DoExit() { TCustomControl::DoExit(); }

void TcxCustomInnerListBox::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  Invalidate();
  // Focus arriving from the container's own window isn't reported to the container again; focus
  // from anywhere else is.
  bool fromContainer = FContainer && FContainer->HandleAllocated() && TWMSetFocus(Message).FocusedWnd() == FContainer->Handle();
  if (FContainer && !fromContainer) FContainer->HandleFocusChange();
}

void TcxCustomInnerListBox::WMKillFocus(TMessage& Message) {
  TCustomControl::WMKillFocus(Message);
  Invalidate();
  if (FContainer) FContainer->HandleFocusChange();
}

void TcxCustomInnerListBox::CMMouseEnter(TMessage& Message) {
  TCustomControl::CMMouseEnter(Message);
  if (FContainer) FContainer->HandleMouseEnter(this);
}

void TcxCustomInnerListBox::CMMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  if (FContainer) FContainer->HandleMouseLeave(this);
}

// ---- Messages ----

LRESULT TcxCustomInnerListBox::HandleListMessage(TMessage& Message, bool& AHandled) {
  AHandled = true;
  Integer count = ItemCount();
  // The index comes from wParam as a signed value, so -1 reads as -1.
  auto index = static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam));
  auto text = [&]() { return Message.LParam ? String(reinterpret_cast<const Char*>(Message.LParam)) : String(); };
  switch (Message.Msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      Integer at;
      FItemsNoticeDeferred = true;
      try {
        // Sorted lists and LB_ADDSTRING let the string list choose the position. An index that is
        // negative or past the end appends.
        if (Message.Msg == LB_ADDSTRING || FSorted) {
          at = FItems->Add(text());
        } else {
          at = index < 0 || index > FItems->Count() ? FItems->Count() : index;
          FItems->Insert(at, text());
        }
      } catch (...) {
        FItemsNoticeDeferred = false;
        throw;
      }
      FItemsNoticeDeferred = false;
      // The list appended a free selection flag; move it to the new item.
      if (!FSelection.empty()) FSelection.pop_back();
      FSelection.insert(FSelection.begin() + at, false);
      // Items at or after the insert position move down one, and the item index and anchor follow
      // them. Example: with an item index of 1, inserting at 0 makes it 2.
      if (FItemIndex >= at) ++FItemIndex;
      if (FAnchor >= at) ++FAnchor;
      Invalidate();
      ItemsChangedNotice();
      return at;
    }
    case LB_DELETESTRING: {
      // Out-of-range indexes return LB_ERR and change nothing.
      if (index < 0 || index >= FItems->Count()) return LB_ERR;
      FSelection.erase(FSelection.begin() + index);
      FSelection.push_back(false);  // the list's change trims one flag
      if (FItemIndex == index) FItemIndex = -1;
      else if (FItemIndex > index) --FItemIndex;
      // Deleting the anchor item clears the anchor; an anchor below the deleted item moves up one.
      if (FAnchor >= index) FAnchor = FAnchor == index ? -1 : FAnchor - 1;
      FItems->Delete(index);
      return FItems->Count();  // the selection moved first: the notice sees it
    }
    // Clears the selection, the indexes and the scroll position before the items, so ItemsChanged
    // starts from an empty state.
    case LB_RESETCONTENT:
      FSelection.clear();
      FItemIndex = FAnchor = -1;
      FTopIndex = 0;
      FItems->Clear();
      ItemsChanged(this);
      return 0;
    case LB_SETCURSEL:
      // As in a standard list box, multiple selection rejects this message and -1 returns LB_ERR
      // after clearing the selection.
      if (FMultiSelect) return LB_ERR;
      SetItemIndex(index);
      return index < 0 || index >= count ? LB_ERR : index;
    // In multiple selection the focused item is returned only while it is selected.
    case LB_GETCURSEL: return FMultiSelect ? (FItemIndex >= 0 && Selected(FItemIndex) ? FItemIndex : LB_ERR) : FItemIndex;
    case LB_SETSEL: {
      // wParam chooses select or deselect, and an lParam of -1 applies that choice to every item.
      if (!FMultiSelect) return LB_ERR;
      auto item = static_cast<Integer>(Message.LParam);
      if (item == -1) {
        FSelection.assign(FSelection.size(), Message.WParam != 0);
      } else {
        if (item < 0 || item >= count) return LB_ERR;
        FSelection[static_cast<size_t>(item)] = Message.WParam != 0;
      }
      Invalidate();
      return 0;
    }
    case LB_GETSEL: return index < 0 || index >= count ? LB_ERR : (Selected(index) ? 1 : 0);
    case LB_GETSELCOUNT: return FMultiSelect ? SelCount() : LB_ERR;
    case LB_GETTEXT: {
      if (index < 0 || index >= count) return LB_ERR;
      String s = ItemText(index);
      if (Message.LParam) {
        auto* buffer = reinterpret_cast<Char*>(Message.LParam);
        // The caller's buffer must hold the text plus its terminating zero. The return value is
        // the text length without the terminator.
        std::copy(s.begin(), s.end(), buffer);
        buffer[s.size()] = 0;
      }
      return static_cast<LRESULT>(s.size());
    }
    case LB_GETTEXTLEN: return index < 0 || index >= count ? LB_ERR : static_cast<LRESULT>(ItemText(index).size());
    case LB_GETCOUNT: return count;
    case LB_GETTOPINDEX: return FTopIndex;
    case LB_SETTOPINDEX:
      // With no items, index 0 is still accepted.
      if (index < 0 || index >= std::max(count, 1)) return LB_ERR;
      SetTopIndex(index);
      return 0;
    case LB_GETITEMRECT: {
      // With no items, the rect of item 0 can still be asked for.
      if (index < 0 || (index >= count && count > 0)) return LB_ERR;
      if (Message.LParam) *reinterpret_cast<TRect*>(Message.LParam) = ItemRect(index);
      return 1;
    }
    case LB_SETCARETINDEX:
      if (index < 0 || index >= count) return LB_ERR;
      FItemIndex = index;
      MakeVisible(index);
      Invalidate();
      return 0;
    // With no focused item the caret index reads as 0.
    case LB_GETCARETINDEX: return FItemIndex < 0 ? 0 : FItemIndex;
    case LB_SETITEMHEIGHT:
      // Heights outside 1 to 255 are rejected.
      if (Message.LParam <= 0 || Message.LParam > 255) return LB_ERR;
      SetItemHeight(static_cast<Integer>(Message.LParam));
      return 0;
    case LB_GETITEMHEIGHT: return ItemHeightOf(index);
    // The extent arrives in wParam.
    case LB_SETHORIZONTALEXTENT: SetScrollWidth(index); return 0;
    case LB_GETHORIZONTALEXTENT: return FScrollWidth;
    case LB_ITEMFROMPOINT: {
      TPoint p = LParamToPoint(Message.LParam);
      Integer item = ItemAtPos(p, true);
      bool outside = item < 0;
      // Outside any item, the low word holds the nearest item and the high word is 1.
      if (outside) item = std::max(0, std::min(ItemAtPos(p, false), count - 1));
      return MAKELPARAM(item, outside ? 1 : 0);
    }
    // Unhandled messages leave AHandled false, and Dispatch then passes them on to the base class.
    default: AHandled = false; return 0;
  }
}

void TcxCustomInnerListBox::Dispatch(TMessage& Message) {
  // The container may handle any message first. After that, only messages in the numeric range of
  // list messages reach HandleListMessage.
  if (FContainer && !IsDestroying() && FContainer->HandleInnerMessage(Message)) return;
  bool handled = false;
  if (Message.Msg >= LB_ADDSTRING && Message.Msg <= LB_ITEMFROMPOINT) {
    Message.Result = HandleListMessage(Message, handled);
    if (handled) {
      UpdateScrollBars();
      return;
    }
  }
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      // The list asks for arrows and characters. Inside a container it asks for Tab too, except
      // while Ctrl is held (the high bit of the key state).
      if (FContainer && !(GetKeyState(VK_CONTROL) & 0x8000)) Message.Result |= DLGC_WANTTAB;
      return;
    case WM_VSCROLL: {
      TWMScroll s(Message);
      Integer page = std::max(1, VisibleItemCount() - 1);
      switch (s.ScrollCode()) {
        case SB_LINEUP: SetTopIndex(FTopIndex - 1); break;
        case SB_LINEDOWN: SetTopIndex(FTopIndex + 1); break;
        case SB_PAGEUP: SetTopIndex(FTopIndex - page); break;
        case SB_PAGEDOWN: SetTopIndex(FTopIndex + page); break;
        case SB_THUMBPOSITION: case SB_THUMBTRACK: SetTopIndex(s.Pos()); break;
        case SB_TOP: SetTopIndex(0); break;
        // The item count is clamped to the highest top index.
        case SB_BOTTOM: SetTopIndex(ItemCount()); break;
        default: break;
      }
      UpdateScrollBars();
      return;
    }
    case WM_HSCROLL: {
      TWMScroll s(Message);
      if (InColumns()) {
        // Sideways a column (a line) or the columns shown (a page) at a time.
        Integer rows = RowsPerColumn();
        switch (s.ScrollCode()) {
          case SB_LINELEFT: SetTopIndex(FTopIndex - rows); break;
          case SB_LINERIGHT: SetTopIndex(FTopIndex + rows); break;
          case SB_PAGELEFT: SetTopIndex(FTopIndex - rows * FColumns); break;
          case SB_PAGERIGHT: SetTopIndex(FTopIndex + rows * FColumns); break;
          // The thumb position counts columns, and it is multiplied by the row count to give a top
          // index.
          case SB_THUMBPOSITION: case SB_THUMBTRACK: SetTopIndex(s.Pos() * rows); break;
          case SB_LEFT: SetTopIndex(0); break;
          case SB_RIGHT: SetTopIndex(ItemCount()); break;
          default: break;
        }
        UpdateScrollBars();
        return;
      }
      // A page sideways is the items area's width; a line is 8 pixels.
      Integer page = std::max(1, ItemsArea().Right - ItemsArea().Left);
      switch (s.ScrollCode()) {
        case SB_LINELEFT: SetHorzOffset(FHorzOffset - 8); break;
        case SB_LINERIGHT: SetHorzOffset(FHorzOffset + 8); break;
        case SB_PAGELEFT: SetHorzOffset(FHorzOffset - page); break;
        case SB_PAGERIGHT: SetHorzOffset(FHorzOffset + page); break;
        case SB_THUMBPOSITION: case SB_THUMBTRACK: SetHorzOffset(s.Pos()); break;
        case SB_LEFT: SetHorzOffset(0); break;
        case SB_RIGHT: SetHorzOffset(FScrollWidth); break;
        default: break;
      }
      UpdateScrollBars();
      return;
    }
    case WM_SETREDRAW:
      TCustomControl::Dispatch(Message);
      // The bars are refreshed once redraw is turned back on.
      if (Message.WParam) UpdateScrollBars();
      return;
    case WM_WINDOWPOSCHANGED:
      TCustomControl::Dispatch(Message);
      // The bars are parented to the list's parent, so they are repositioned every time the list
      // moves or changes size.
      UpdateScrollBars();
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}
