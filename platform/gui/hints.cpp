/*
 * Shows popup hints for controls under the mouse. HintMouseMessage finds the nearest hinted
 * control under the cursor, records its screen rect and starts a show timer; the delay is short if
 * a hint was showing or was hidden within HintHidePause. TimerFired then calls ActivateHint, which
 * asks the control through CM_HINTSHOW, sizes and places the shared THintWindow, installs a
 * WH_GETMESSAGE hook and starts the hide timer. While the hook is installed, key presses, clicks,
 * the wheel and app switches hide the hint, and leaving the holder window cancels it. FHintDone
 * keeps a dismissed hint from coming back until the mouse moves to another control, and TWatcher
 * clears FHintControl when that control is freed.
 */
#include "platform/gui/hints.h"

#include <algorithm>

#include "platform/gui/application.h"
#include "platform/gui/hooks.h"
#include "platform/gui/timers.h"

namespace {

// Room between the frame and the text.
constexpr Integer HintTextMargin = 2;
// DT_WORDBREAK wraps at the given width, so CalcHintRect and Paint break the text into the same
// lines; DT_NOPREFIX keeps '&' as a literal character.
constexpr UINT HintTextFlags = DT_LEFT | DT_NOPREFIX | DT_WORDBREAK;

// The range also covers button and wheel messages; HintMouseMessage filters WM_MOUSEWHEEL out
// itself.
bool IsHintMouseMessage(UINT Msg) { return Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST; }

// The control itself or the nearest parent that shows hints.
TControl* HintControlOf(TControl* Control) {
  while (Control && !Control->ShowHint()) Control = Control->Parent();
  // The search stops at the first control that shows hints, so a designing control yields no hint
  // even if a parent further up would show one.
  if (Control && Control->IsDesigning()) return nullptr;
  return Control;
}

// The control under a client point of Control, disabled ones included.
TControl* ControlUnder(TControl* Control, const TPoint& P) {
  // Only windowed controls have children to search; any other control is its own target.
  auto* parent = dynamic_cast<TWinControl*>(Control);
  if (!parent) return Control;
  TControl* child = parent->ControlAtPos(P, true);
  return child ? child : Control;
}

TRect ScreenRectOf(TControl* Control) {
  // The rect covers only the client area, anchored at the client origin in screen coordinates.
  const TPoint origin = Control->ClientToScreen(TPoint{0, 0});
  return TRect{origin.X, origin.Y, origin.X + Control->ClientWidth(), origin.Y + Control->ClientHeight()};
}

}  // namespace

// ---- THintWindow ---------------------------------------------------------------------------

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetVisible(false);
  SetParentColor(false);
  // Falls back to clInfoBk when there is no Application object.
  SetColor(Application ? Application->HintColor() : clInfoBk);
  SetParentFont(false);
  if (Screen) Font()->Assign(Screen->HintFont());
}

THintWindow::~THintWindow() = default;

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Assigning instead of OR-ing drops every inherited style bit; the extended styles keep the
  // popup topmost, off the taskbar and unable to take focus.
  Params.Style = WS_POPUP;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  Params.WndParent = 0;
}

TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& AHint) {
  TCanvas measure;
  measure.Font()->Assign(Font());
  // DT_CALCRECT keeps this width and sets the height. Example: text measuring 100 x 13 gives 106 x
  // 19, adding margin 2 plus one frame pixel on each side.
  TRect r{0, 0, std::max(1, MaxWidth), 0};
  ::DrawText(&measure, AHint, r, HintTextFlags | DT_CALCRECT);
  r.Right += 2 * (HintTextMargin + 1);
  r.Bottom += 2 * (HintTextMargin + 1);
  return r;
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint) {
  SetCaption(AHint);
  const TRect area = MonitorWorkAreaAt(TPoint{Rect.Left, Rect.Top});
  const Integer width = Rect.Right - Rect.Left, height = Rect.Bottom - Rect.Top;
  // Clamps the popup into the work area of the monitor under its top-left corner. Example: Right
  // 1920, width 200, Left 1800 gives min(1800, 1720) = 1720.
  Rect.Left = std::max(area.Left, std::min(Rect.Left, area.Right - width));
  Rect.Top = std::max(area.Top, std::min(Rect.Top, area.Bottom - height));
  SetBounds(Rect.Left, Rect.Top, width, height);
  // SetWindowPos needs a real handle; SWP_NOACTIVATE shows the window without moving focus.
  HandleNeeded();
  SetWindowPos(Handle(), HWND_TOPMOST, Rect.Left, Rect.Top, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
  UpdateWindow(Handle());
}

void THintWindow::ReleaseHandle() {
  // Only hides the window; the handle stays allocated so later hints reuse it.
  if (HandleAllocated() && IsWindowVisible(Handle())) ShowWindow(Handle(), SW_HIDE);
}

bool THintWindow::Showing() const { return HandleAllocated() && IsWindowVisible(const_cast<THintWindow*>(this)->Handle()); }

void THintWindow::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  c->Brush()->SetColor(clInfoText);
  c->FrameRect(r);
  // Insets by the same margin plus frame pixel that CalcHintRect added.
  InflateRect(r, -(HintTextMargin + 1), -(HintTextMargin + 1));
  c->Font()->Assign(Font());
  // A clear brush draws the text over the filled background; the style is set back to solid
  // afterwards.
  c->Brush()->SetStyle(bsClear);
  c->Realize();
  ::DrawText(c->Handle(), Caption(), r, HintTextFlags);
  c->Brush()->SetStyle(bsSolid);
}

// ---- THintHandler --------------------------------------------------------------------------

class THintHandler::TWatcher : public TComponent {
public:
  explicit TWatcher(THintHandler* AHandler) : TComponent(nullptr), FHandler(AHandler) {}
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // The pointer is cleared before HideHint so nothing touches the control being freed.
    if (Operation == opRemove && AComponent == FHandler->FHintControl) {
      FHandler->FHintControl = nullptr;
      FHandler->HideHint();
    }
  }

private:
  THintHandler* FHandler;
};

THintHandler::THintHandler()
    : FWatcher(std::make_unique<TWatcher>(this)), FTimer(std::make_unique<TTimer>(nullptr)) {
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer(TNotifyEvent(this, &THintHandler::TimerFired));
}

THintHandler::~THintHandler() {
  if (FHook) UnhookWindowsHookEx(FHook);
  SetHintControl(nullptr);
}

bool THintHandler::HintShowing() const { return FHintWindow && FHintWindow->Showing(); }

void THintHandler::SetHintControl(TControl* Control) {
  if (FHintControl == Control) return;
  // Moves the free notification from the old control to the new one, so only the current control
  // is watched.
  if (FHintControl) FHintControl->RemoveFreeNotification(FWatcher.get());
  FHintControl = Control;
  if (Control) Control->FreeNotification(FWatcher.get());
}

void THintHandler::StartTimer(Integer Interval, TTimerMode Mode) {
  FTimer->SetEnabled(false);
  FTimerMode = Mode;
  // The mode is recorded even when the timer stays off; StartTimer(0, None) is how the other
  // methods stop it.
  if (Interval <= 0 || Mode == TTimerMode::None) return;
  FTimer->SetInterval(static_cast<Cardinal>(Interval));
  FTimer->SetEnabled(true);
}

void THintHandler::TimerFired(TObject*) {
  // The mode is read before StartTimer resets it to None.
  const TTimerMode mode = FTimerMode;
  StartTimer(0, TTimerMode::None);
  if (mode == TTimerMode::Show) ActivateHint();
  else if (mode == TTimerMode::Hide) {
    HideHint();
    FHintDone = true;
  }
}

void THintHandler::HintMouseMessage(TControl* Control, const TMessage& Message) {
  if (!Application || !IsHintMouseMessage(Message.Msg) || Message.Msg == WM_MOUSEWHEEL) return;
  if (Message.Msg != WM_MOUSEMOVE) {
    // A press ends the hint; the control's hint does not come back while the mouse stays.
    if (HintShowing() || FTimerMode == TTimerMode::Show) {
      HideHint();
      FHintDone = true;
    }
    return;
  }
  const TPoint local = LParamToPoint(Message.LParam);
  const TPoint screen = Control->ClientToScreen(local);
  TControl* target = Application->ShowHint() ? HintControlOf(ControlUnder(Control, local)) : nullptr;
  if (!target) {
    CancelHint();
    return;
  }
  // The same control with the cursor still inside FCursorRect keeps the current timer or hint.
  if (target == FHintControl && PtInRect(FCursorRect, screen)) return;
  const bool wasShowing = HintShowing();
  HideHint();
  SetHintControl(target);
  FHintDone = false;
  FCursorRect = ScreenRectOf(target);
  // Unsigned tick subtraction survives wraparound. FLastHintTime 0 means no hint was shown or
  // hidden yet, so the full HintPause applies.
  const bool recent = wasShowing || GetTickCount() - FLastHintTime < static_cast<DWORD>(Application->HintHidePause());
  StartTimer(recent && FLastHintTime != 0 ? Application->HintShortPause() : Application->HintPause(), TTimerMode::Show);
}

void THintHandler::ActivateHint() {
  TControl* control = FHintControl;
  if (!control || FHintDone || !Application || !Application->ShowHint()) return;
  TPoint cursor;
  GetCursorPos(cursor);
  // The cursor may have left the control before the show timer fired.
  if (!PtInRect(ScreenRectOf(control), cursor)) {
    CancelHint();
    return;
  }
  THintInfo info;
  info.HintControl = control;
  info.CursorPos = control->ScreenToClient(cursor);
  info.CursorRect = control->ClientRect();
  info.HintPos = TPoint{cursor.X, cursor.Y + HintCursorHeight};
  info.HintMaxWidth = HintMaxWidthDefault;
  info.HintColor = Application->HintColor();
  info.HintStr = control->Hint();
  TcxDestroyGuard asked(control);  // the control may be freed while it answers
  // A nonzero CM_HINTSHOW result vetoes the hint, and the guard stops the method if the control
  // was freed meanwhile.
  if (control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0 || !asked.Alive()) return;
  if (info.HintStr.empty() || FHintControl != control) return;  // nothing to show, or another control's turn
  const TPoint origin = control->ClientToScreen(TPoint{0, 0});
  // The control may have changed CursorRect; converted to screen coordinates, it is the area in
  // which HintMouseMessage keeps this hint.
  FCursorRect = info.CursorRect;
  OffsetRect(FCursorRect, origin.X, origin.Y);
  if (!FHintWindow) FHintWindow = std::make_unique<THintWindow>(nullptr);
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr);
  OffsetRect(r, info.HintPos.X, info.HintPos.Y);
  FHintWindow->ActivateHint(r, info.HintStr);
  FLastHintTime = GetTickCount();
  // The hook exists only while a hint is shown; HideHint removes it.
  if (!FHook) FHook = SetWindowsHookEx(WH_GETMESSAGE, &THintHandler::GetMessageHook);
  StartTimer(Application->HintHidePause(), TTimerMode::Hide);
}

void THintHandler::HideHint() {
  StartTimer(0, TTimerMode::None);
  if (FHook) {
    UnhookWindowsHookEx(FHook);
    FHook = 0;
  }
  if (HintShowing()) {
    FHintWindow->ReleaseHandle();
    // The hide time counts as recent activity, so moving to a neighbouring control soon after uses
    // HintShortPause.
    FLastHintTime = GetTickCount();
  }
}

void THintHandler::CancelHint() {
  HideHint();
  SetHintControl(nullptr);
  FHintDone = false;
}

LRESULT THintHandler::GetMessageHook(Integer Code, WPARAM WParam, LPARAM LParam) {
  // The hook procedure is static, so it reaches the handler through Application.
  THintHandler* self = Application ? Application->Hints() : nullptr;
  // The next hook runs first and its result is returned unchanged on every path.
  const LRESULT result = CallNextHookEx(self ? self->FHook : 0, Code, WParam, LParam);
  const auto* msg = reinterpret_cast<const TMsg*>(LParam);
  if (Code != HC_ACTION || !msg || !self) return result;
  switch (msg->message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_MOUSEWHEEL: case WM_ACTIVATEAPP:
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
      self->HideHint();
      self->FHintDone = true;
      break;
    case WM_MOUSELEAVE: {
      // The mouse left the window that holds the hint control.
      TControl* c = self->FHintControl;
      while (c && !dynamic_cast<TWinControl*>(c)) c = c->Parent();
      // The mouse leaving the nearest windowed ancestor cancels the hint, so the next hover starts
      // afresh without FHintDone.
      auto* holder = static_cast<TWinControl*>(c);
      if (holder && holder->HandleAllocated() && holder->Handle() == msg->hwnd) self->CancelHint();
      break;
    }
    default:
      break;
  }
  return result;
}
