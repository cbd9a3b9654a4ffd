// The window system over Qt widgets: one widget per window, the queue, the
// dispatcher, focus, capture, activation, painting into back buffers.
#include "platform/gui/windowing.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <map>
#include <memory>

#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/sysmetrics.h"
#include "platform/gui/hooks.h"
#include "platform/gui/keymap.h"
#include "platform/gui/timers.h"
#include "platform/gui/windowmanager.h"
#include "platform/gui/windowsystem_internal.h"

namespace {

class TWindowWidget;

// The record of one window, owned by GWindows and reached only through Find, so a handle whose
// window is gone gives null rather than a dangling record. It owns the back buffer and the window
// region, and points at the toolkit widget through a QPointer that goes null when the widget is
// deleted.
struct TWindowRec {
  HWND Handle = 0;
  // The method SendMessage calls for this window; when it is empty, SendMessage falls back to
  // DefWindowProc.
  TWndMethod Proc;
  QPointer<TWindowWidget> Widget;
  HWND Parent = 0;  // child windows
  HWND Owner = 0;   // top-level windows
  // Kept without WS_VISIBLE, which CreateWindowHandle and SetWindowStyle strip. Visibility and the
  // disabled state live in Visible and Enabled, and GetWindowStyle adds their bits back.
  Cardinal Style = 0;
  Cardinal ExStyle = 0;
  Cardinal ClassStyle = 0;
  String Text;
  String Title;      // top-level: the title shown instead of Text (empty: Text)
  TRect Rect;        // parent client coordinates (screen for top-level)
  TRect ClientArea;  // window coordinates
  bool Visible = false;
  bool Enabled = true;
  // Set by DestroyWindow and DestroyTree before any destroy message is sent, so a second
  // DestroyWindow on the same window from inside a handler returns false.
  bool Destroying = false;
  // Set by WM_SETREDRAW with a zero wParam. PaintInvalid does nothing while it is set and leaves
  // the invalid flags as they are, so painting resumes once it is cleared.
  bool RedrawOff = false;
  // Both flags start true so that the first paint draws the frame and the whole client area.
  bool FrameInvalid = true;
  bool ClientInvalid = true;
  TRect UpdateRect;  // client coordinates, valid while ClientInvalid
  // Sized to the whole window rectangle, frame included (EnsureBuffer). Painting draws into it,
  // and the widget's Paint copies it to the screen.
  std::unique_ptr<TBitmap> Buffer;
  // Owned by the record: it is deleted when SetWindowRgn replaces it with another region and in
  // Forget.
  HRGN WindowRgn = nullptr;
  // New children are inserted at the front, so a child created or re-parented last is on top.
  // DeepestAt searches in this order.
  std::vector<HWND> Children;  // z-order, topmost first
  HCURSOR Cursor = 0;
  std::vector<TSystemCommand> SystemMenu;  // top-level: the window manager's menu of the window
  TRect RestoreRect;                        // top-level: restored from maximised (empty: none given)
};

// Every window record, keyed by handle. Records are erased only in Forget.
std::map<HWND, std::unique_ptr<TWindowRec>> GWindows;
std::vector<HWND> GTopLevels;  // z-order, front first
// The next handle to hand out. CreateWindowHandle only ever increments it, so this counter does
// not give out the same handle twice.
HWND GNextHandle = 0x10000;
std::deque<TMsg> GQueue;
// The number of live TQueueInputScope objects. While it is above zero, input stays queued for the
// loop that holds the scope instead of being drained at once.
Integer GQueueScopes = 0;
// True while a wake event is posted and not yet handled, so at most one is in flight at a time.
bool GWakePending = false;
// Guards DrainQueueIfIdle against re-entering itself from a handler that pumps events.
bool GDraining = false;
HWND GFocus = 0;
HWND GCapture = 0;
HWND GActive = 0;
// The window SetFocus is moving the focus to while it activates that window's root.
// DefWindowProc's WM_ACTIVATE checks it so that it does not set a focus of its own meanwhile.
HWND GSettingFocus = 0;
bool GAppActive = true;
// True between a queued WM_IME_STARTCOMPOSITION and its WM_IME_ENDCOMPOSITION.
bool GComposing = false;
// The dialog of the window system that runs as a modal box, if any.
TNativeModalDialog* GNativeModal = nullptr;
// A cache of the cursor position, filled from mouse and wheel events, SetCursorPos, or one query
// in GetCursorPos when nothing is known yet.
TPoint GCursorPos;
bool GCursorPosKnown = false;
// Counts MessageBeep calls, including on the headless platform where no sound is made.
Integer GBeeps = 0;
// The device contexts handed out by GetDC and GetWindowDC. ReleaseDC deletes only a context it
// finds here.
std::map<HDC, HWND> GWindowDCs;
// The keyboard state as input arrives from the window system (each input
// message keeps a snapshot: a new table is made when a key changes while
// queued messages hold the current one), and as of the input taken out of
// the queue so far, which is what GetKeyState answers.
std::shared_ptr<TKeyboardState> GArrivedKeys = std::make_shared<TKeyboardState>();
// A const table that is replaced as a whole and never changed in place, so a message's KeyState
// can become it directly when that message is taken.
std::shared_ptr<const TKeyboardState> GTakenKeys = std::make_shared<TKeyboardState>();

// A new top-level window's system menu, from the top.
const std::vector<TSystemCommand> DefaultSystemMenu = {SC_RESTORE,  SC_MOVE,      SC_SIZE, SC_MINIMIZE,
                                                       SC_MAXIMIZE, SC_SEPARATOR, SC_CLOSE};

// A null handle gives null without a lookup.
TWindowRec* Find(HWND Wnd) {
  if (!Wnd) return nullptr;
  auto it = GWindows.find(Wnd);
  return it == GWindows.end() ? nullptr : it->second.get();
}

// Converts the client area from window coordinates to client coordinates; for example ClientArea
// {2,2,98,48} gives {0,0,96,46}.
TRect ClientRectOf(const TWindowRec& R) {
  return TRect{0, 0, R.ClientArea.Right - R.ClientArea.Left, R.ClientArea.Bottom - R.ClientArea.Top};
}

Integer WidthOf(const TRect& R) { return R.Right - R.Left; }
Integer HeightOf(const TRect& R) { return R.Bottom - R.Top; }

// Screen position of a window's top-left corner.
TPoint WindowOrigin(const TWindowRec& R) {
  // Recurses up the parents, adding each parent's client offset. Example: a parent at screen
  // (100,50) with ClientArea.Left/Top (2,20), and a child at Rect (10,5), gives (112,75). A child
  // whose parent record is gone is treated as if its Rect were in screen coordinates.
  if (!R.Parent) return TPoint{R.Rect.Left, R.Rect.Top};
  TWindowRec* p = Find(R.Parent);
  if (!p) return TPoint{R.Rect.Left, R.Rect.Top};
  TPoint o = WindowOrigin(*p);
  return TPoint{o.X + p->ClientArea.Left + R.Rect.Left, o.Y + p->ClientArea.Top + R.Rect.Top};
}

TPoint ClientOriginOf(const TWindowRec& R) {
  TPoint o = WindowOrigin(R);
  return TPoint{o.X + R.ClientArea.Left, o.Y + R.ClientArea.Top};
}

// Follows parents only, not owners, and is also true when Wnd is Parent itself.
bool IsInside(HWND Parent, HWND Wnd) {
  for (TWindowRec* r = Find(Wnd); r; r = Find(r->Parent))
    if (r->Handle == Parent) return true;
  return false;
}


// The headless platform has no stacking order and no grabs.
bool Headless() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }
TPoint FromQ(const QPoint& P) { return TPoint{P.x(), P.y()}; }

// Marks the cache as known, so GetCursorPos stops asking the toolkit.
void RememberCursorPos(const TPoint& P) {
  GCursorPos = P;
  GCursorPosKnown = true;
}

// ---- Keys --------------------------------------------------------------------------------

// A key's state after it went down or up.
SmallInt KeyAfter(SmallInt K, bool Down) {
  // Bit 0x8000 is "down" and bit 1 is the toggle. Releasing keeps only the toggle. A press flips
  // the toggle only when the key was up, so auto-repeat does not flip it. Example: 0 pressed gives
  // 0x8001, pressed again stays 0x8001, released gives 1.
  if (!Down) return static_cast<SmallInt>(K & 1);
  if (!(K & 0x8000)) K = static_cast<SmallInt>(K ^ 1);  // toggles on each press
  return static_cast<SmallInt>(K | static_cast<SmallInt>(0x8000));
}

// A key went down or up in the window system: input arriving from now on
// carries it.
void SetKeyDown(Integer Vk, bool Down) {
  // Only key codes 1 to 255 fit the table; other codes are ignored.
  if (Vk <= 0 || Vk > 255) return;
  const SmallInt k = KeyAfter(GArrivedKeys->Keys[Vk], Down);
  // An unchanged state makes no copy.
  if (k == GArrivedKeys->Keys[Vk]) return;
  // Copy on write: queued messages share this table through KeyState. When anyone else holds it, a
  // fresh copy is made, so earlier input keeps the snapshot it arrived with.
  if (GArrivedKeys.use_count() > 1) GArrivedKeys = std::make_shared<TKeyboardState>(*GArrivedKeys);
  GArrivedKeys->Keys[Vk] = k;
}

// Modifier states come from each toolkit event's modifier flags, so a modifier pressed or released
// while another window had the keyboard is caught up with the next event.
void SyncModifiers(Qt::KeyboardModifiers Mods) {
  SetKeyDown(VK_SHIFT, (Mods & Qt::ShiftModifier) != 0);
  SetKeyDown(VK_CONTROL, (Mods & Qt::ControlModifier) != 0);
  SetKeyDown(VK_MENU, (Mods & Qt::AltModifier) != 0);
}

void SyncButtons(Qt::MouseButtons Buttons) {
  SetKeyDown(VK_LBUTTON, (Buttons & Qt::LeftButton) != 0);
  SetKeyDown(VK_RBUTTON, (Buttons & Qt::RightButton) != 0);
  SetKeyDown(VK_MBUTTON, (Buttons & Qt::MiddleButton) != 0);
}

// Builds the MK_ flags of a mouse message's wParam from the event itself; Alt has no flag here.
WPARAM KeysOf(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Mods) {
  WPARAM k = 0;
  if (Buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (Buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (Buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (Mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (Mods & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

// ---- Queue -------------------------------------------------------------------------------

class TWakeObject : public QObject {
public:
  // Only the User event posted by Wake is handled here. The pending flag is cleared before
  // draining, so a message posted during the drain can post a new wake.
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    GWakePending = false;
    DrainQueueIfIdle();
    return true;
  }
};

// Also used as the context object of the application-state connection in ConnectApplicationState,
// which depends on it never being deleted.
TWakeObject* WakeObject() {
  static TWakeObject* obj = nullptr;
  if (!obj) obj = new TWakeObject;  // lives as long as the process
  return obj;
}

void Wake() {
  // Without an application object there is no event loop to post to, so nothing is posted.
  if (GWakePending || !QCoreApplication::instance()) return;
  GWakePending = true;
  QCoreApplication::postEvent(WakeObject(), new QEvent(QEvent::User));
}

void Enqueue(TMsg Msg) {
  // Stamps the time. A point of (0,0) is taken as "not given" and replaced with the cursor
  // position.
  Msg.time = GetTickCount();
  if (Msg.pt.X == 0 && Msg.pt.Y == 0) GetCursorPos(Msg.pt);
  GQueue.push_back(std::move(Msg));
}

// Input from the window system: queued with the keyboard state it arrived
// with, then handled unless a loop collects it.
void QueueInput(TMsg Msg) {
  // Attaches the keyboard table as it stands now; SetKeyDown copies it before changing it while
  // this message holds it.
  Msg.KeyState = GArrivedKeys;
  if (GNativeModal && Msg.FollowsFocus) {
    // Typed while a dialog of the window system runs, at a window of ours
    // that it blocks (before the window manager gives the dialog the focus).
    TMsg key = Msg;
    // The dialog receives the key with GTakenKeys set to the key's own state, as if it had been
    // taken out of the queue. If the dialog takes the key, that state stays taken. If not, the
    // previous state is restored and the key is queued as usual.
    key.FollowsFocus = false;
    const std::shared_ptr<const TKeyboardState> taken = GTakenKeys;
    GTakenKeys = key.KeyState;
    if (GNativeModal->Key(key)) return;
    GTakenKeys = taken;
  }
  Enqueue(std::move(Msg));
  // Handled at once unless a loop holds a queue scope or a drain is already running.
  DrainQueueIfIdle();
}

// The window a queued message goes to when taken out now: keyboard input
// follows the focus (the active window when nothing has it; the window it
// arrived at when neither is left).
HWND TargetOf(const TMsg& M) {
  // Evaluated when the message is taken, not when it arrives, so keys typed ahead go to whatever
  // window earlier messages have given the focus to.
  if (!M.FollowsFocus) return M.hwnd;
  if (HWND focus = GetFocus()) return focus;
  if (HWND active = GetActiveWindow()) return active;
  return M.hwnd;
}

bool Matches(const TMsg& M, HWND Wnd, UINT Min, UINT Max) {
  // A window filter also accepts messages for that window's descendants.
  if (Wnd) {
    const HWND target = TargetOf(M);
    if (target != Wnd && !IsInside(Wnd, target)) return false;
  }
  // Min and Max both zero means every message.
  if (Min == 0 && Max == 0) return true;
  return M.message >= Min && M.message <= Max;
}

bool IsMouseMessage(UINT M) {
  // Both the client and the non-client mouse ranges count.
  return (M >= WM_MOUSEFIRST && M <= WM_MOUSELAST) || (M >= WM_NCMOUSEMOVE && M <= WM_NCMBUTTONDBLCLK);
}

// Takes the first matching message out of the queue, running the
// get-message and mouse hooks; messages to dead windows and swallowed ones
// are skipped.
bool TakeMessage(TMsg& Msg, HWND Wnd, UINT Min, UINT Max, bool SkipQuit) {
  // After a skipped message the search starts again from the front of the queue, since hooks and
  // handlers may have changed it.
  for (;;) {
    auto it = std::find_if(GQueue.begin(), GQueue.end(), [&](const TMsg& m) {
      return Matches(m, Wnd, Min, Max) && !(SkipQuit && m.message == WM_QUIT);
    });
    if (it == GQueue.end()) return false;
    Msg = std::move(*it);
    GQueue.erase(it);
    // The final target is fixed now, and the message no longer follows the focus.
    Msg.hwnd = TargetOf(Msg);
    Msg.FollowsFocus = false;
    // The input is taken: the keys are as they were when it arrived (also
    // for input that goes no further).
    if (Msg.KeyState) GTakenKeys = Msg.KeyState;
    if (Msg.hwnd && !Find(Msg.hwnd)) continue;  // its window died meanwhile
    if (HasHooks(WH_GETMESSAGE)) {
      // A non-zero answer from a get-message hook eats the message, and a hook may also turn it
      // into WM_NULL to drop it.
      if (CallHookChain(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&Msg)) != 0) continue;
      if (Msg.message == WM_NULL) continue;
    }
    if (IsMouseMessage(Msg.message) && HasHooks(WH_MOUSE)) {
      TMouseHookStruct mh;
      mh.pt = Msg.pt;
      mh.hwnd = Msg.hwnd;
      // Client messages report HTCLIENT; non-client messages carry their hit-test code in wParam,
      // as Mouse builds them.
      mh.wHitTestCode = Msg.message >= WM_MOUSEFIRST ? static_cast<UINT>(HTCLIENT) : static_cast<UINT>(Msg.wParam);
      if (CallHookChain(WH_MOUSE, HC_ACTION, Msg.message, reinterpret_cast<LPARAM>(&mh)) != 0) continue;
    }
    return true;
  }
}

bool IsKeyMessage(UINT M) { return M >= WM_KEYFIRST && M <= WM_KEYLAST; }

// Input as the window system delivered it (not the characters a handled key
// was translated into).
bool IsArrivedInput(const TMsg& M) { return M.FollowsFocus || IsMouseMessage(M.message); }

// Where what a handled input produces is queued: ahead of the input waiting
// behind it (keys and their characters, clicks, a composition's start and
// end), so it happens before the input that came later.
std::deque<TMsg>::iterator FirstQueuedInput() {
  // The position of the first key message or window-system input in the queue, or the end when
  // there is none. Messages inserted here run before that input.
  return std::find_if(GQueue.begin(), GQueue.end(),
                      [](const TMsg& m) { return IsKeyMessage(m.message) || IsArrivedInput(m); });
}

// The control's own look at a key before it is translated and dispatched
// (dialog keys, shortcuts, dialog characters): a non-zero answer eats it.
bool PreTranslate(const TMsg& Msg) {
  // The window itself gets CN_BASE plus the message, and only for the six key-down, key-up and
  // character messages listed.
  if (!IsKeyMessage(Msg.message) || !Msg.hwnd) return false;
  if (Msg.message != WM_KEYDOWN && Msg.message != WM_KEYUP && Msg.message != WM_CHAR &&
      Msg.message != WM_SYSKEYDOWN && Msg.message != WM_SYSCHAR && Msg.message != WM_SYSKEYUP)
    return false;
  return SendMessage(Msg.hwnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

// ---- Painting ----------------------------------------------------------------------------

TBitmap* EnsureBuffer(TWindowRec& R) {
  // The buffer is at least 1 by 1 even for an empty window, and is resized whenever the window
  // rectangle has changed.
  Integer w = std::max<Integer>(1, WidthOf(R.Rect)), h = std::max<Integer>(1, HeightOf(R.Rect));
  if (!R.Buffer) {
    R.Buffer = std::make_unique<TBitmap>(w, h, pf32bit);
  } else if (R.Buffer->Width() != w || R.Buffer->Height() != h) {
    R.Buffer->SetSize(w, h);
  }
  return R.Buffer.get();
}

void ShowBuffer(TWindowRec& R);

// Paints what is invalid into the buffer (no showing).
void PaintInvalid(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  // The invalid flags are left set, so the window is painted once redraw is on again or the window
  // is no longer being destroyed.
  if (!r || r->RedrawOff || r->Destroying) return;
  if (!r->FrameInvalid && !r->ClientInvalid) return;
  TBitmap* buf = EnsureBuffer(*r);
  if (r->FrameInvalid) {
    r->FrameInvalid = false;
    // The frame is painted only when the client area is smaller than the window. A client area of
    // {0,0,width,height} sends no WM_NCPAINT and still clears the flag.
    if (r->ClientArea.Left > 0 || r->ClientArea.Top > 0 || r->ClientArea.Right < WidthOf(r->Rect) ||
        r->ClientArea.Bottom < HeightOf(r->Rect)) {
      TCanvas dc(buf);
      SendMessage(Wnd, WM_NCPAINT, reinterpret_cast<WPARAM>(&dc), 0);
      // The handler may have destroyed the window, so the record is looked up again.
      if (!(r = Find(Wnd))) return;
    }
  }
  if (r->ClientInvalid) {
    // The update rectangle is copied and the flag cleared before the messages are sent, so an
    // InvalidateRect made during WM_PAINT starts a fresh rectangle for the next paint instead of
    // being lost.
    TRect upd = r->UpdateRect;
    r->ClientInvalid = false;
    TRect cr = ClientRectOf(*r);
    IntersectRect(upd, upd, cr);
    if (!IsRectEmpty(upd)) {
      TCanvas dc(buf);
      // Moves the origin past the frame, so the handlers draw in client coordinates, and clips
      // them to the update rectangle.
      SetViewportOrgEx(&dc, r->ClientArea.Left, r->ClientArea.Top, nullptr);
      IntersectClipRect(&dc, upd.Left, upd.Top, upd.Right, upd.Bottom);
      // Erase and paint share one canvas, so WM_PAINT draws over what WM_ERASEBKGND left.
      SendMessage(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
      if (!Find(Wnd)) return;
      SendMessage(Wnd, WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
    }
  }
}

// ---- The widget --------------------------------------------------------------------------

class TWindowWidget : public QWidget {
public:
  // Mouse tracking delivers moves with no button held. NoFocus keeps the toolkit's own focus out
  // of the way, since GFocus decides where keys go. The opaque and no-background attributes leave
  // every pixel to Paint, which draws the back buffer.
  TWindowWidget(HWND AHandle, QWidget* AParent, Qt::WindowFlags Flags) : QWidget(AParent, Flags), FHandle(AHandle) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
  }
  HWND Handle() const { return FHandle; }

protected:
  // An exception never reaches the toolkit's event loop: it goes to HandleBoundaryException, and
  // the event counts as handled.
  bool event(QEvent* e) override {
    try {
      return HandleEvent(e);
    } catch (...) {
      HandleBoundaryException();
      return true;
    }
  }
  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override {
    // Always reports input methods as enabled, so composition events reach InputMethod whatever
    // window has the program's focus.
    if (Query == Qt::ImEnabled) return true;
    return QWidget::inputMethodQuery(Query);
  }

private:
  bool HandleEvent(QEvent* e);
  void Mouse(QMouseEvent* e, bool Double);
  void Wheel(QWheelEvent* e);
  void Key(QKeyEvent* e, bool Down);
  // Keyboard input arriving here: it goes to the window with the focus when
  // it is taken out of the queue (TargetOf); this window is its last resort.
  TMsg KeyboardInput(UINT Message) const;
  // Each UTF-16 unit of Text as a character message (control characters
  // left out when PrintableOnly).
  void QueueChars(const QString& Text, bool PrintableOnly);
  void QueueTypedText(const QString& Text, Qt::KeyboardModifiers Modifiers);
  void InputMethod(QInputMethodEvent* e);
  void Paint();
  void GeometryChanged();

  // The record is looked up again on each event, since the window may have been forgotten while
  // the widget waits for deletion.
  HWND FHandle;
};

// Only schedules a toolkit repaint; the widget's Paint then paints what is invalid and copies the
// buffer.
void ShowBuffer(TWindowRec& R) {
  if (R.Widget) R.Widget->update();
}

// Relies on the up and double-click messages following each button's down message. For example,
// WM_LBUTTONDOWN+1 is the up and +2 the double click. A double click on a class without CS_DBLCLKS
// comes as a second down, and any button other than right or middle maps to left.
UINT ButtonMessage(Qt::MouseButton B, QEvent::Type T, bool DoubleClicks) {
  Integer base = B == Qt::RightButton ? WM_RBUTTONDOWN : B == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  if (T == QEvent::MouseButtonRelease) return static_cast<UINT>(base + 1);
  if (T == QEvent::MouseButtonDblClick && DoubleClicks) return static_cast<UINT>(base + 2);
  return static_cast<UINT>(base);
}

bool TWindowWidget::HandleEvent(QEvent* e) {
  TWindowRec* r = Find(FHandle);
  // With no record, the widget behaves as a plain widget.
  if (!r) return QWidget::event(e);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      Mouse(static_cast<QMouseEvent*>(e), false);
      return true;
    case QEvent::MouseButtonDblClick:
      Mouse(static_cast<QMouseEvent*>(e), true);
      return true;
    case QEvent::Wheel:
      Wheel(static_cast<QWheelEvent*>(e));
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      Key(static_cast<QKeyEvent*>(e), e->type() == QEvent::KeyPress);
      return true;
    case QEvent::ShortcutOverride:
      // Accepting the override makes the toolkit deliver the key as a KeyPress here instead of
      // running a shortcut with it.
      e->accept();
      return true;
    case QEvent::InputMethod:
      InputMethod(static_cast<QInputMethodEvent*>(e));
      return true;
    case QEvent::Paint:
      Paint();
      return true;
    case QEvent::Leave: {
      // Queued as input, so it stays in order with the moves before it.
      TMsg m;
      m.hwnd = FHandle;
      m.message = WM_MOUSELEAVE;
      QueueInput(m);
      return true;
    }
    case QEvent::Close:
      // Ignored, so the toolkit does not close the widget itself. A top-level window gets
      // WM_CLOSE, whose default handling destroys it.
      e->ignore();
      if (!r->Parent) PostMessage(FHandle, WM_CLOSE, 0, 0);
      return true;
    case QEvent::WindowActivate:
      // A window blocked by a dialog of the window system does not take activation.
      if (GNativeModal && !r->Parent && !Headless() && GNativeModal->Activate()) return true;
      // Children, windows of an inactive application, no-activate and hidden windows, and the
      // window that is already active ignore the toolkit's activation.
      if (r->Parent || !GAppActive || (r->ExStyle & WS_EX_NOACTIVATE) || !r->Visible || GActive == FHandle) return true;
      if (!r->Enabled) {
        // A disabled window (the owner of a modal form) does not take activation.
        if (TWindowRec* a = Find(GActive); a && a->Widget && !Headless()) a->Widget->activateWindow();
        return true;
      }
      // The program's own activation sends the activation messages and raises the window in
      // GTopLevels.
      SetActiveWindow(FHandle);
      return true;
    case QEvent::Resize:
    case QEvent::Move:
      // Only top-level widgets are moved or sized by the window manager. Child geometry always
      // comes from the program through ApplyGeometry.
      if (!r->Parent && isWindow()) GeometryChanged();
      return true;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      return true;  // the program keeps its own focus
    default:
      return QWidget::event(e);
  }
}

void TWindowWidget::Mouse(QMouseEvent* e, bool Double) {
  // The key tables are updated before routing, so the message's KeyState snapshot includes this
  // event's buttons and modifiers.
  SyncModifiers(e->modifiers());
  SyncButtons(e->buttons());
  TPoint screen = FromQ(e->globalPosition().toPoint());
  RememberCursorPos(screen);
  TWindowRec* r = Find(FHandle);
  if (!r) return;
  TMsg m;
  m.pt = screen;
  WPARAM keys = KeysOf(e->buttons(), e->modifiers());
  HWND target = FHandle;
  bool isMove = e->type() == QEvent::MouseMove;
  bool isDown = e->type() == QEvent::MouseButtonPress || Double;
  if (GNativeModal) {
    // Our windows are blocked by the dialog that runs, as disabled ones are.
    if (isDown) MessageBeep();
    return;
  }
  // Capture skips hit testing and the enabled check. The message goes to the capturing window in
  // its client coordinates, even when the cursor is outside it.
  if (GCapture && Find(GCapture)) {
    target = GCapture;
    TWindowRec* c = Find(GCapture);
    TPoint co = ClientOriginOf(*c);
    m.hwnd = target;
    m.message = isMove ? WM_MOUSEMOVE : ButtonMessage(e->button(), e->type(), (c->ClassStyle & CS_DBLCLKS) != 0);
    m.wParam = keys;
    m.lParam = MAKELPARAM(screen.X - co.X, screen.Y - co.Y);
    QueueInput(m);
    return;
  }
  if (!IsWindowEnabled(target)) {
    if (isDown) MessageBeep();
    return;
  }
  // The hit test is sent synchronously, before queuing, so the window decides at once between
  // client and frame. Its handler may destroy the window, hence the lookup after it.
  LRESULT ht = SendMessage(target, WM_NCHITTEST, 0, PointToLParam(screen));
  if (!(r = Find(target))) return;
  UINT cm = isMove ? WM_MOUSEMOVE : ButtonMessage(e->button(), e->type(), (r->ClassStyle & CS_DBLCLKS) != 0);
  // The cursor shape is set on moves and presses only, with the hit code in the low word and the
  // mouse message in the high word.
  if (isMove || isDown) {
    SetCursorWindow(target);
    SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(static_cast<Integer>(ht), static_cast<Integer>(cm)));
    if (!(r = Find(target))) return;
  }
  m.hwnd = target;
  // These hit codes count as client, so they get client messages in client coordinates.
  if (ht == HTCLIENT || ht == HTNOWHERE || ht == HTTRANSPARENT) {
    TPoint co = ClientOriginOf(*r);
    m.message = cm;
    m.wParam = keys;
    m.lParam = MAKELPARAM(screen.X - co.X, screen.Y - co.Y);
  } else {
    // Shifts the message from the client range onto the non-client range, relying on both ranges
    // keeping the same order; for example WM_LBUTTONDOWN becomes WM_NCLBUTTONDOWN. The hit code
    // goes in wParam and the screen point in lParam.
    m.message = cm - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    m.wParam = static_cast<WPARAM>(ht);
    m.lParam = PointToLParam(screen);
  }
  QueueInput(m);
}

void TWindowWidget::Wheel(QWheelEvent* e) {
  SyncModifiers(e->modifiers());
  TPoint screen = FromQ(e->globalPosition().toPoint());
  RememberCursorPos(screen);
  // The vertical delta is used when it is non-zero, otherwise the horizontal one, and both are
  // sent as WM_MOUSEWHEEL. A zero delta sends nothing.
  Integer delta = e->angleDelta().y();
  if (delta == 0) delta = e->angleDelta().x();
  if (delta == 0 || GNativeModal) return;
  TMsg m;
  // Goes to the window with the focus, not the one under the cursor; without a focus it goes to
  // this window.
  m.hwnd = (GFocus && Find(GFocus)) ? GFocus : FHandle;
  m.message = WM_MOUSEWHEEL;
  // The button and key flags go in the low word and the delta in the high word.
  m.wParam = MAKEWPARAM(static_cast<Integer>(KeysOf(e->buttons(), e->modifiers())), delta);
  m.lParam = PointToLParam(screen);
  m.pt = screen;
  QueueInput(m);
}

void TWindowWidget::Key(QKeyEvent* e, bool Down) {
  // The keypad flag separates keypad keys from their twins on the main block.
  Word vk = VirtualKeyOfToolkitKey(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0);
  if (!vk) {
    // A key of a layout with no key code of its own (Greek, Cyrillic typed
    // without an input method) still types its text.
    if (Down) QueueTypedText(e->text(), e->modifiers());
    return;
  }
  SyncModifiers(e->modifiers());
  // The modifiers are synced first and the key itself second, so a modifier key's own press or
  // release, which the event reports as already flipped, ends in the right state.
  SetKeyDown(vk, Down);  // after: a modifier key's own event reports its state flipped
  bool alt = (e->modifiers() & Qt::AltModifier) != 0;
  bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  // Alt without Ctrl, or F10, makes a system key, the same rule Windows uses.
  bool sys = (alt && !ctrl) || vk == VK_F10;
  TMsg m = KeyboardInput(Down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP));
  m.wParam = vk;
  // Repeat count 1. Bit 30 is set on auto-repeat and on release (the key was down before), and bit
  // 31 is set on release.
  LPARAM lp = 1;
  if (alt) lp |= KF_ALTDOWN_LPARAM;
  if (e->isAutoRepeat() || !Down) lp |= 0x40000000;
  if (!Down) lp |= static_cast<LPARAM>(0x80000000u);
  m.lParam = lp;
  if (Down) {
    QString t = e->text();
    // The characters are worked out now, while the toolkit's text for this key is at hand.
    // TranslateMessage queues them later, when the key is taken out.
    m.Chars = CharactersOfKey(vk, String(reinterpret_cast<const Char*>(t.utf16()), static_cast<size_t>(t.size())), ctrl);
  }
  QueueInput(m);
}

TMsg TWindowWidget::KeyboardInput(UINT Message) const {
  TMsg m;
  m.hwnd = FHandle;
  m.message = Message;
  m.FollowsFocus = true;
  return m;
}

void TWindowWidget::QueueChars(const QString& Text, bool PrintableOnly) {
  for (QChar c : Text) {
    if (PrintableOnly && (c.unicode() < 0x20 || c.unicode() == 0x7F)) continue;
    TMsg m = KeyboardInput(WM_CHAR);
    m.wParam = c.unicode();
    m.lParam = 1;
    QueueInput(m);
  }
}

void TWindowWidget::QueueTypedText(const QString& Text, Qt::KeyboardModifiers Modifiers) {
  // Text typed with Ctrl or Alt held is dropped, and control characters are left out.
  if ((Modifiers & Qt::ControlModifier) || (Modifiers & Qt::AltModifier)) return;
  QueueChars(Text, true);
}

void TWindowWidget::InputMethod(QInputMethodEvent* e) {
  // The start of a composition is queued when pre-edit text first appears, and its end when the
  // pre-edit is empty again. A commit that ends a composition queues its characters before the end
  // message; for example a commit of one character with no pre-edit left gives WM_CHAR, then
  // WM_IME_ENDCOMPOSITION.
  if (!e->preeditString().isEmpty() && !GComposing) {
    GComposing = true;
    QueueInput(KeyboardInput(WM_IME_STARTCOMPOSITION));
  }
  QueueChars(e->commitString(), false);
  if (e->preeditString().isEmpty() && GComposing) {
    GComposing = false;
    QueueInput(KeyboardInput(WM_IME_ENDCOMPOSITION));
  }
}

void TWindowWidget::Paint() {
  // Invalid parts are painted into the buffer first, so the copy below shows the latest drawing.
  PaintInvalid(FHandle);
  TWindowRec* r = Find(FHandle);
  if (!r || !r->Buffer) return;
  Integer stride = 0;
  const Cardinal* px = r->Buffer->PixelData(stride);
  if (!px) return;
  // The image wraps the buffer's pixels without copying them and must not outlive this paint.
  // RGB32 ignores the fourth byte.
  QImage img(reinterpret_cast<const uchar*>(px), r->Buffer->Width(), r->Buffer->Height(), stride,
             QImage::Format_RGB32);
  QPainter p(this);
  p.drawImage(0, 0, img);
}

// Turns a window-manager move or resize into SetWindowPos, flagging whatever did not change. When
// ApplyGeometry's own setGeometry echoes back as Move and Resize events, the rectangle is already
// equal and this returns early.
void TWindowWidget::GeometryChanged() {
  TWindowRec* r = Find(FHandle);
  if (!r) return;
  QRect g = geometry();
  TRect nr{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
  if (nr == r->Rect) return;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (nr.Left == r->Rect.Left && nr.Top == r->Rect.Top) flags |= SWP_NOMOVE;
  if (WidthOf(nr) == WidthOf(r->Rect) && HeightOf(nr) == HeightOf(r->Rect)) flags |= SWP_NOSIZE;
  SetWindowPos(FHandle, 0, nr.Left, nr.Top, WidthOf(nr), HeightOf(nr), flags);
}

// ---- Geometry and creation helpers -------------------------------------------------------

void ApplyGeometry(TWindowRec& R) {
  if (!R.Widget) return;
  if (!R.Parent) {
    // A top-level window is placed in screen coordinates, and is at least 1 by 1.
    const int w = std::max(1, WidthOf(R.Rect)), h = std::max(1, HeightOf(R.Rect));
    // A title bar without a sizing frame: the window manager offers
    // neither sizing nor maximising.
    if ((R.Style & WS_CAPTION) == WS_CAPTION && !(R.Style & WS_THICKFRAME)) R.Widget->setFixedSize(w, h);
    R.Widget->setGeometry(R.Rect.Left, R.Rect.Top, w, h);
    return;
  }
  // The parent widget covers the whole parent window, so a child is offset by the parent's client
  // origin. For example, a parent ClientArea.Left of 2 and a child Rect.Left of 10 put the widget
  // at x 12.
  TWindowRec* p = Find(R.Parent);
  TPoint o = p ? TPoint{p->ClientArea.Left, p->ClientArea.Top} : TPoint{};
  R.Widget->setGeometry(o.X + R.Rect.Left, o.Y + R.Rect.Top, std::max(0, WidthOf(R.Rect)),
                        std::max(0, HeightOf(R.Rect)));
}

void ApplyChildrenGeometry(TWindowRec& R) {
  for (HWND c : R.Children)
    if (TWindowRec* cr = Find(c)) ApplyGeometry(*cr);
}

void ApplyMask(TWindowRec& R) {
  if (!R.Widget) return;
  if (!R.WindowRgn) {
    R.Widget->clearMask();
    return;
  }
  QRegion q;
  // Region rectangles are in window coordinates, the same as the widget's own. No region clears
  // the mask.
  for (const TRect& t : GetRegionRects(R.WindowRgn)) q += QRect(t.Left, t.Top, WidthOf(t), HeightOf(t));
  R.Widget->setMask(q);
}

// Sends WM_NCCALCSIZE and takes the client area it answers.
void RecalcClientArea(HWND Wnd) {
  // The handler answers the client rectangle in the same coordinates as Rect, and it is kept
  // relative to the window. Example: Rect {100,50,300,250} answered as {102,52,298,248} gives
  // ClientArea {2,2,198,198}. Inverted answers are clamped to an empty area.
  TWindowRec* r = Find(Wnd);
  if (!r) return;
  TNCCalcSizeParams p;
  p.Rgrc[0] = r->Rect;
  SendMessage(Wnd, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&p));
  if (!(r = Find(Wnd))) return;
  TRect c = p.Rgrc[0];
  r->ClientArea = TRect{c.Left - r->Rect.Left, c.Top - r->Rect.Top, c.Right - r->Rect.Left, c.Bottom - r->Rect.Top};
  if (r->ClientArea.Right < r->ClientArea.Left) r->ClientArea.Right = r->ClientArea.Left;
  if (r->ClientArea.Bottom < r->ClientArea.Top) r->ClientArea.Bottom = r->ClientArea.Top;
  // Children are placed again, since the client origin they hang from may have moved.
  ApplyChildrenGeometry(*r);
}

void InvalidateAll(TWindowRec& R) {
  R.FrameInvalid = true;
  R.ClientInvalid = true;
  // The whole client area becomes the update rectangle, replacing any partial one.
  R.UpdateRect = ClientRectOf(R);
  ShowBuffer(R);
}

QString ShownTitle(const TWindowRec& R) {
  // An empty Title falls back to Text.
  const String& t = R.Title.empty() ? R.Text : R.Title;
  return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
}

bool HasCommand(const std::vector<TSystemCommand>& Menu, TSystemCommand Command) {
  return std::find(Menu.begin(), Menu.end(), Command) != Menu.end();
}

// What the window manager may do with a window of this style whose system
// menu holds these items.
TWindowActions ActionsOf(Cardinal Style, Cardinal ExStyle, const std::vector<TSystemCommand>& Menu) {
  if ((Style & WS_CAPTION) != WS_CAPTION) return 0;  // no title bar: nothing is offered
  TWindowActions actions = 0;
  if (HasCommand(Menu, SC_MOVE)) actions |= waMove;
  // Sizing needs both a thick frame and SC_SIZE in the menu.
  if ((Style & WS_THICKFRAME) && HasCommand(Menu, SC_SIZE)) actions |= waSize;
  if (!(Style & WS_SYSMENU)) return actions;  // the box bits mean something else without a system menu
  if (HasCommand(Menu, SC_CLOSE)) actions |= waClose;
  // A tool window and a dialog frame are neither minimised nor maximised.
  if (ExStyle & (WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME)) return actions;
  if ((Style & WS_MINIMIZEBOX) && HasCommand(Menu, SC_MINIMIZE)) actions |= waMinimize;
  if ((Style & WS_MAXIMIZEBOX) && HasCommand(Menu, SC_MAXIMIZE)) actions |= waMaximize;
  // Restore is offered only when minimising or maximising is.
  if ((actions & (waMinimize | waMaximize)) && HasCommand(Menu, SC_RESTORE)) actions |= waRestore;
  return actions;
}

Qt::WindowFlags QtFlagsOf(const TWindowManagerHints& H) {
  Qt::WindowFlags f = Qt::Window;
  // A tool window's flags outrank a dialog's, following WindowManagerHintsOf.
  if (H.Kind == wkTool) f = Qt::Tool;
  else if (H.Kind == wkDialog) f = Qt::Dialog;
  if (H.Frameless) {
    f |= Qt::FramelessWindowHint;
  } else {
    // Exactly the buttons asked for: without the customise hint the toolkit
    // would add the ones it thinks the window kind should have.
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (H.SystemMenu) f |= Qt::WindowSystemMenuHint;
    if (H.CloseBox) f |= Qt::WindowCloseButtonHint;
    if (H.MinimizeBox) f |= Qt::WindowMinimizeButtonHint;
    if (H.MaximizeBox) f |= Qt::WindowMaximizeButtonHint;
  }
  if (H.StaysOnTop) f |= Qt::WindowStaysOnTopHint;
  if (H.NoActivate) f |= Qt::WindowDoesNotAcceptFocus;
  return f;
}

Qt::WindowFlags TopLevelFlags(const TWindowRec& R) {
  return QtFlagsOf(WindowManagerHintsOf(R.Style, R.ExStyle, ActionsOf(R.Style, R.ExStyle, R.SystemMenu)));
}

// The window manager reads the hints when the flags are set; the toolkit
// hides a window whose flags change, so a shown one is shown again.
void ApplyTopLevelFlags(TWindowRec& R) {
  if (R.Parent || !R.Widget) return;
  const Qt::WindowFlags f = TopLevelFlags(R);
  // Unchanged flags skip setWindowFlags, which would hide the window and show it again.
  if (R.Widget->windowFlags() == f) return;
  const bool vis = R.Widget->isVisible();
  R.Widget->setWindowFlags(f);
  if (vis) R.Widget->show();
}

void MakeWidget(TWindowRec& R) {
  EnsureGuiRuntime();
  QWidget* parentWidget = nullptr;
  if (R.Parent)
    if (TWindowRec* p = Find(R.Parent)) parentWidget = p->Widget;
  auto* w = new TWindowWidget(R.Handle, parentWidget, R.Parent ? Qt::Widget : TopLevelFlags(R));
  // A no-activate top-level is shown without the toolkit activating it.
  if (!R.Parent && (R.ExStyle & WS_EX_NOACTIVATE)) w->setAttribute(Qt::WA_ShowWithoutActivating, true);
  if (!R.Parent) w->setWindowTitle(ShownTitle(R));
  // Hidden until ShowWindow says otherwise: a child widget the toolkit has
  // not been told to hide is shown together with its parent.
  w->hide();
  R.Widget = w;
}

// Moves the window to the front of GTopLevels, adding it if it is missing.
void RaiseTop(HWND Wnd) {
  auto it = std::find(GTopLevels.begin(), GTopLevels.end(), Wnd);
  if (it != GTopLevels.end()) GTopLevels.erase(it);
  GTopLevels.insert(GTopLevels.begin(), Wnd);
}

void LoseFocusAndCaptureIn(HWND Wnd) {
  // The focus is cleared before WM_KILLFOCUS, so the handler already sees no focus; no window gets
  // WM_SETFOCUS in its place.
  if (GFocus && (GFocus == Wnd || IsInside(Wnd, GFocus))) {
    HWND old = GFocus;
    GFocus = 0;
    SendMessage(old, WM_KILLFOCUS, 0, 0);
  }
  if (GCapture && (GCapture == Wnd || IsInside(Wnd, GCapture))) ReleaseCapture();
}

// WM_DESTROY goes to a parent before its children, and WM_NCDESTROY after them. The child list is
// copied because handlers may change it. Each child is marked Destroying before its turn, so a
// DestroyWindow on it from a handler returns false.
void DestroyTree(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  if (!r) return;
  SendMessage(Wnd, WM_DESTROY, 0, 0);
  if (!(r = Find(Wnd))) return;
  std::vector<HWND> children = r->Children;
  for (HWND c : children) {
    if (TWindowRec* cr = Find(c); cr && !cr->Destroying) {
      cr->Destroying = true;
      DestroyTree(c);
    }
  }
  SendMessage(Wnd, WM_NCDESTROY, 0, 0);
}

void Forget(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  if (!r) return;
  // Children are forgotten first, from a copy, since each one removes itself from this record's
  // list.
  for (HWND c : std::vector<HWND>(r->Children)) Forget(c);
  if (TWindowRec* p = Find(r->Parent)) {
    auto& ch = p->Children;
    ch.erase(std::remove(ch.begin(), ch.end(), Wnd), ch.end());
  }
  GTopLevels.erase(std::remove(GTopLevels.begin(), GTopLevels.end(), Wnd), GTopLevels.end());
  // GFocus and GCapture are left as they are; GetFocus and GetCapture answer 0 once the handle is
  // no longer in GWindows.
  if (GActive == Wnd) GActive = 0;
  ForgetCursorWindow(Wnd);
  if (r->WindowRgn) DeleteObject(r->WindowRgn);
  if (r->Widget) {
    QWidget* w = r->Widget;
    w->hide();
    // The widget is deleted from the event loop, not here, since this may run inside one of its
    // own event handlers. A child widget is detached from its parent first.
    if (!r->Parent) w->deleteLater();
    else {
      w->setParent(nullptr);
      w->deleteLater();
    }
  }
  // Erasing the record frees the buffer.
  GWindows.erase(Wnd);
}

void ConnectApplicationState() {
  static bool connected = false;
  // Runs once and needs the application object; CreateWindowHandle calls it on each window
  // creation, so the first window sets it up.
  if (connected || !qApp) return;
  connected = true;
  // The toolkit's double-click interval follows GetDoubleClickTime, so the toolkit reports double
  // clicks at the same interval.
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(static_cast<int>(GetDoubleClickTime()));
  // The toolkit's application state drives SetApplicationActive. Exceptions are stopped at this
  // boundary, as in the widget's event.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, WakeObject(), [](Qt::ApplicationState s) {
    try {
      if (s == Qt::ApplicationActive) SetApplicationActive(true);
      else if (s == Qt::ApplicationInactive) SetApplicationActive(false);
    } catch (...) {
      HandleBoundaryException();
    }
  });
}

// Only child windows lose a default frame, since a top-level's frame is the window manager's.
// Example: WS_BORDER with WS_EX_CLIENTEDGE shrinks each side by 1+2=3.
TRect DefaultNCClient(const TWindowRec& R, TRect W) {
  if (R.Parent) {
    if (R.Style & WS_BORDER) InflateRect(W, -1, -1);
    if (R.ExStyle & WS_EX_CLIENTEDGE) InflateRect(W, -2, -2);
    else if (R.ExStyle & WS_EX_STATICEDGE) InflateRect(W, -1, -1);
  }
  return W;
}

void DefaultNCPaint(HWND Wnd, const TWindowRec& R, HDC DC) {
  // Draws the frame DefaultNCClient left room for: a one-pixel border first, then the sunken edge
  // inside it.
  if (!R.Parent || !DC) return;
  TRect w{0, 0, WidthOf(R.Rect), HeightOf(R.Rect)};
  if (R.Style & WS_BORDER) {
    HBRUSH b = CreateSolidBrush(clWindowFrame);
    FrameRect(DC, w, b);
    DeleteObject(b);
    InflateRect(w, -1, -1);
  }
  if (R.ExStyle & WS_EX_CLIENTEDGE) DrawEdge(DC, w, EDGE_SUNKEN, BF_RECT);
  else if (R.ExStyle & WS_EX_STATICEDGE) DrawEdge(DC, w, BDR_SUNKENOUTER, BF_RECT);
  (void)Wnd;
}

}  // namespace

// ---- Internal ------------------------------------------------------------------------------

void* NativeWidgetOf(HWND Wnd) {
  // Null for an unknown window, or one whose widget has been deleted.
  TWindowRec* r = Find(Wnd);
  return r ? static_cast<QWidget*>(r->Widget.data()) : nullptr;
}

void DrainQueueIfIdle() {
  // Does nothing while a loop holds a queue scope or a drain is running, for example when a
  // handler pumps events. The reset clears the flag on every exit, an exception included.
  if (GQueueScopes > 0 || GDraining) return;
  GDraining = true;
  struct TReset {
    ~TReset() { GDraining = false; }
  } reset;
  TMsg m;
  // WM_QUIT is skipped and stays queued for GetMessage or ProcessOneMessage.
  while (TakeMessage(m, 0, 0, 0, true)) {
    try {
      bool handled = false;
      if (Application && Application->OnMessage) Application->OnMessage(m, handled);
      // Application's OnMessage sees the message first; then the control's PreTranslate; only when
      // neither takes it is it translated and dispatched.
      if (!handled && !PreTranslate(m)) {
        TranslateMessage(m);
        DispatchMessage(m);
      }
    } catch (...) {
      // An exception ends only the message that threw it; the drain goes on with the rest.
      HandleBoundaryException();
    }
  }
}

namespace {

// A press of a mouse button (on the window it was made on or its frame).
bool IsMousePress(UINT M) {
  // Button presses and double clicks, in the client and the non-client range.
  switch (M) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
      return true;
    default: return false;
  }
}

std::deque<TMsg>::iterator FirstTypedAheadKey() {
  // The first keyboard input counts only when no mouse press is queued before it. For example, a
  // queue of a move and then a key gives the key, but a button-down and then a key gives the end.
  auto it = std::find_if(GQueue.begin(), GQueue.end(),
                         [](const TMsg& m) { return m.FollowsFocus || IsMousePress(m.message); });
  return it != GQueue.end() && it->FollowsFocus ? it : GQueue.end();
}

}  // namespace

TNativeModalScope::TNativeModalScope(TNativeModalDialog& Dialog) : FOuter(GNativeModal) {
  // Whatever holds the capture is told to cancel its mode before the capture is released, then the
  // dialog becomes the one that blocks input.
  if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  GNativeModal = &Dialog;
}

// Scopes nest: the dialog that was running before this one is restored.
TNativeModalScope::~TNativeModalScope() { GNativeModal = FOuter; }

bool TypedAheadKeyWaits() { return FirstTypedAheadKey() != GQueue.end(); }

// Unlike TakeMessage, this runs no hooks and does not resolve the focus: the key keeps the window
// it arrived at. It does make its keyboard state the taken one.
bool TakeTypedAheadKey(TMsg& Msg) {
  auto it = FirstTypedAheadKey();
  if (it == GQueue.end()) return false;
  Msg = std::move(*it);
  GQueue.erase(it);
  Msg.FollowsFocus = false;
  if (Msg.KeyState) GTakenKeys = Msg.KeyState;
  return true;
}

// Drops every queued WM_TIMER for this window and id.
void RemoveQueuedTimer(HWND Wnd, WPARAM IdEvent) {
  GQueue.erase(std::remove_if(GQueue.begin(), GQueue.end(),
                              [&](const TMsg& m) { return m.message == WM_TIMER && m.hwnd == Wnd && m.wParam == IdEvent; }),
               GQueue.end());
}

// Must be called from inside a catch block. Without an Application, the current exception is
// rethrown and swallowed here.
void HandleBoundaryException() {
  if (Application) {
    Application->HandleException(nullptr);
    return;
  }
  try {
    throw;
  } catch (...) {
  }
}

// ---- Windows -------------------------------------------------------------------------------

HWND CreateWindowHandle(const TCreateParams& Params, TWndMethod Proc, HWND* Created) {
  EnsureGuiRuntime();
  ConnectApplicationState();
  bool child = (Params.Style & WS_CHILD) != 0;
  // A child needs an existing parent; otherwise nothing is created and 0 is returned.
  if (child && !Find(Params.WndParent)) return 0;
  auto rec = std::make_unique<TWindowRec>();
  HWND h = GNextHandle++;
  rec->Handle = h;
  rec->Proc = Proc;
  // Visibility comes only from the ShowWindow at the end, so WS_VISIBLE is not kept in Style.
  rec->Style = Params.Style & ~WS_VISIBLE;
  rec->ExStyle = Params.ExStyle;
  rec->ClassStyle = Params.ClassStyle;
  rec->Text = Params.Caption;
  rec->Enabled = (Params.Style & WS_DISABLED) == 0;
  rec->Rect = TRect{Params.X, Params.Y, Params.X + std::max(0, Params.Width), Params.Y + std::max(0, Params.Height)};
  rec->ClientArea = TRect{0, 0, WidthOf(rec->Rect), HeightOf(rec->Rect)};
  if (child) rec->Parent = Params.WndParent;
  else rec->Owner = Find(Params.WndParent) ? Params.WndParent : 0;
  if (!child) rec->SystemMenu = DefaultSystemMenu;
  // The reference stays valid after the move below: moving the unique_ptr does not move the
  // record.
  TWindowRec& r = *rec;
  GWindows[h] = std::move(rec);
  // The handle is handed out before any message, so the caller can recognise this window during
  // WM_NCCREATE and WM_CREATE.
  if (Created) *Created = h;
  // A new child goes on top of its siblings, and a new top-level in front.
  if (child) Find(r.Parent)->Children.insert(Find(r.Parent)->Children.begin(), h);
  else GTopLevels.insert(GTopLevels.begin(), h);
  MakeWidget(r);
  // The record and widget exist before the first message, and every message after may destroy the
  // window, so each step looks the record up again and answers 0 once it is gone.
  SendMessage(h, WM_NCCREATE, 0, 0);
  RecalcClientArea(h);
  TWindowRec* p = Find(h);
  if (!p) return 0;
  ApplyGeometry(*p);
  SendMessage(h, WM_CREATE, 0, 0);
  if (!(p = Find(h))) return 0;
  // SW_SHOWNA: a window created visible is shown without being activated.
  if (Params.Style & WS_VISIBLE) ShowWindow(h, SW_SHOWNA);
  return h;
}

bool DestroyWindow(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  if (!r || r->Destroying) return false;
  r->Destroying = true;
  // Owned windows are collected before any is destroyed, since destroying erases them from
  // GWindows, and they go before their owner.
  std::vector<HWND> owned;
  for (auto& [h, w] : GWindows)
    if (w->Owner == Wnd) owned.push_back(h);
  for (HWND o : owned) DestroyWindow(o);
  LoseFocusAndCaptureIn(Wnd);
  // Being active is dropped without deactivation messages; the window is going away.
  if (GActive == Wnd) GActive = 0;
  DestroyTree(Wnd);
  Forget(Wnd);
  return true;
}

bool IsWindow(HWND Wnd) { return Find(Wnd) != nullptr; }

// A hidden popup with no parent that only runs Method.
HWND AllocateHWnd(TWndMethod Method) {
  TCreateParams p;
  p.Style = WS_POPUP;
  p.WinClassName = u"TPUtilWindow";
  HWND h = CreateWindowHandle(p, Method);
  return h;
}

void DeallocateHWnd(HWND Wnd) { DestroyWindow(Wnd); }

// Returns the previous method, or null for an unknown window.
TWndMethod SetWindowProc(HWND Wnd, TWndMethod Proc) {
  TWindowRec* r = Find(Wnd);
  if (!r) return nullptr;
  TWndMethod old = r->Proc;
  r->Proc = Proc;
  return old;
}

TWndMethod GetWindowProc(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  return r ? r->Proc : TWndMethod();
}

LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  DefWindowProc(Wnd, m);
  return m.Result;
}

void DefWindowProc(HWND Wnd, TMessage& M) {
  TWindowRec* r = Find(Wnd);
  if (!r) return;
  switch (M.Msg) {
    case WM_NCCALCSIZE: {
      auto* p = reinterpret_cast<TNCCalcSizeParams*>(M.LParam);
      if (p) p->Rgrc[0] = DefaultNCClient(*r, p->Rgrc[0]);
      M.Result = 0;
      break;
    }
    case WM_NCPAINT:
      DefaultNCPaint(Wnd, *r, reinterpret_cast<HDC>(M.WParam));
      break;
    case WM_NCHITTEST: {
      // Outside the window gives HTNOWHERE, inside the client rectangle HTCLIENT, and anything
      // else in the window HTBORDER.
      TPoint p = LParamToPoint(M.LParam);
      TRect wr;
      GetWindowRect(Wnd, wr);
      if (!PtInRect(wr, p)) {
        M.Result = HTNOWHERE;
        break;
      }
      TPoint co = ClientOriginOf(*r);
      TRect cr = ClientRectOf(*r);
      OffsetRect(cr, co.X, co.Y);
      M.Result = PtInRect(cr, p) ? HTCLIENT : HTBORDER;
      break;
    }
    case WM_SETCURSOR: {
      // The parent gets the first say. A non-zero answer from it stops here; otherwise the arrow
      // is set only over the client area.
      if (r->Parent && SendMessage(r->Parent, WM_SETCURSOR, M.WParam, M.LParam) != 0) {
        M.Result = 1;
        break;
      }
      if (static_cast<SmallInt>(LOWORD(M.LParam)) == HTCLIENT) SetCursor(LoadCursor(IDC_ARROW));
      M.Result = 0;
      break;
    }
    case WM_CONTEXTMENU:
      if (r->Parent) M.Result = SendMessage(r->Parent, WM_CONTEXTMENU, M.WParam, M.LParam);
      break;
    case WM_RBUTTONUP: {
      // A right-button release is turned into WM_CONTEXTMENU at the screen point.
      TPoint p = LParamToPoint(M.LParam);
      ClientToScreen(Wnd, p);
      SendMessage(Wnd, WM_CONTEXTMENU, Wnd, PointToLParam(p));
      break;
    }
    case WM_KEYUP:
      // The menu key gives WM_CONTEXTMENU at (-1,-1), the mark of a keyboard-invoked menu;
      // Shift+F10 below does the same.
      if (M.WParam == VK_APPS) SendMessage(Wnd, WM_CONTEXTMENU, Wnd, MAKELPARAM(-1, -1));
      break;
    case WM_SYSKEYDOWN:
      if (M.WParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000))
        SendMessage(Wnd, WM_CONTEXTMENU, Wnd, MAKELPARAM(-1, -1));
      else if (M.WParam == VK_F4 && (M.LParam & KF_ALTDOWN_LPARAM))
        SendMessage(GetAncestorRoot(Wnd), WM_CLOSE, 0, 0);
      break;
    case WM_MOUSEWHEEL:
      // Wheel input bubbles up the parents until one answers.
      if (r->Parent) M.Result = SendMessage(r->Parent, WM_MOUSEWHEEL, M.WParam, M.LParam);
      break;
    case WM_CANCELMODE:
      if (GCapture == Wnd) ReleaseCapture();
      break;
    case WM_CLOSE:
      DestroyWindow(Wnd);
      break;
    case WM_ACTIVATE:
      // An activated window takes the focus itself, unless SetFocus is activating it for a window
      // of its own or the focus is already inside it.
      if (LOWORD(M.WParam) != WA_INACTIVE && GSettingFocus == 0 && !(GFocus == Wnd || IsInside(Wnd, GFocus)))
        SetFocus(Wnd);
      break;
    case WM_SETTEXT:
      r->Text = M.LParam ? String(reinterpret_cast<const Char*>(M.LParam)) : String();
      if (!r->Parent && r->Widget) r->Widget->setWindowTitle(ShownTitle(*r));
      M.Result = 1;
      break;
    case WM_GETTEXTLENGTH:
      M.Result = static_cast<LRESULT>(r->Text.size());
      break;
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<Char*>(M.LParam);
      // WParam is the buffer size, terminator included. For example WParam 4 with text "hello"
      // copies "hel" and a zero, and answers 3. A WParam of 0 writes nothing.
      size_t n = M.WParam > 0 ? std::min<size_t>(M.WParam - 1, r->Text.size()) : 0;
      if (buf && M.WParam > 0) {
        std::copy_n(r->Text.data(), n, buf);
        buf[n] = 0;
      }
      M.Result = static_cast<LRESULT>(n);
      break;
    }
    case WM_SETREDRAW:
      r->RedrawOff = M.WParam == 0;
      break;
    case WM_MOUSEACTIVATE:
      M.Result = MA_ACTIVATE;
      break;
    default:
      break;
  }
}

HWND GetParent(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  // Answers the owner for a top-level window.
  return r ? (r->Parent ? r->Parent : r->Owner) : 0;
}

HWND SetParent(HWND Wnd, HWND NewParent) {
  TWindowRec* r = Find(Wnd);
  if (!r) return 0;
  // Refuses the window itself, its descendants and unknown windows, and answers 0, the same as for
  // a window that had no parent.
  if (NewParent && (NewParent == Wnd || IsInside(Wnd, NewParent) || !Find(NewParent))) return 0;
  HWND old = r->Parent;
  if (TWindowRec* p = Find(old)) p->Children.erase(std::remove(p->Children.begin(), p->Children.end(), Wnd), p->Children.end());
  GTopLevels.erase(std::remove(GTopLevels.begin(), GTopLevels.end(), Wnd), GTopLevels.end());
  r->Parent = NewParent;
  if (NewParent) {
    r->Style = (r->Style | WS_CHILD) & ~WS_POPUP;
    TWindowRec* p = Find(NewParent);
    p->Children.insert(p->Children.begin(), Wnd);
    if (r->Widget) {
      r->Widget->setParent(p->Widget, Qt::Widget);
      // The toolkit hides a widget whose parent changes, so its visibility is set again from the
      // record.
      r->Widget->setVisible(r->Visible);
    }
  } else {
    r->Style &= ~WS_CHILD;
    GTopLevels.insert(GTopLevels.begin(), Wnd);
    if (r->Widget) {
      r->Widget->setParent(nullptr, TopLevelFlags(*r));
      r->Widget->setVisible(r->Visible);
    }
  }
  ApplyGeometry(*r);
  return old;
}

// A window is not its own child.
bool IsChild(HWND Parent, HWND Wnd) { return Parent && Wnd != Parent && IsInside(Parent, Wnd); }

HWND GetAncestorRoot(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  while (r && r->Parent) r = Find(r->Parent);
  return r ? r->Handle : 0;
}

Cardinal GetWindowStyle(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  if (!r) return 0;
  // Puts the visible and disabled bits back from the record.
  return r->Style | (r->Visible ? WS_VISIBLE : 0u) | (r->Enabled ? 0u : WS_DISABLED);
}

Cardinal GetWindowExStyle(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  return r ? r->ExStyle : 0;
}

void SetWindowStyle(HWND Wnd, Cardinal Style) {
  // The visible and disabled bits are ignored. Unlike SetWindowExStyle, this leaves the toolkit's
  // window flags as they are.
  if (TWindowRec* r = Find(Wnd)) r->Style = Style & ~(WS_VISIBLE | WS_DISABLED);
}

void SetWindowExStyle(HWND Wnd, Cardinal ExStyle) {
  TWindowRec* r = Find(Wnd);
  if (!r) return;
  r->ExStyle = ExStyle;
  ApplyTopLevelFlags(*r);
}

std::vector<HWND> GetChildWindows(HWND Parent) {
  TWindowRec* r = Find(Parent);
  return r ? r->Children : std::vector<HWND>();
}

namespace {

// Before the window is maximised: what the window manager restores it to
// is its rectangle now, so it takes the restore rectangle first.
void PrepareMaximize(TWindowRec& R) {
  if (!R.Widget || R.Parent || (R.Widget->windowState() & Qt::WindowMaximized) || IsRectEmpty(R.RestoreRect)) return;
  R.Widget->setGeometry(R.RestoreRect.Left, R.RestoreRect.Top, WidthOf(R.RestoreRect), HeightOf(R.RestoreRect));
}

}  // namespace

void SetWindowRestoreRect(HWND Wnd, const TRect& Rect) {
  if (TWindowRec* r = Find(Wnd)) r->RestoreRect = Rect;
}

bool ShowWindow(HWND Wnd, Integer Cmd) {
  TWindowRec* r = Find(Wnd);
  if (!r) return false;
  // The return value is the visibility before the call. Minimising counts as hiding.
  bool was = r->Visible;
  bool show = Cmd != SW_HIDE && Cmd != SW_MINIMIZE;
  if (show && !r->Parent && Cmd == SW_SHOWMAXIMIZED) PrepareMaximize(*r);
  // The visibility is unchanged: no messages are sent; only the maximised or restored state and
  // the activation are applied.
  if (was == show) {
    if (show && !r->Parent && Cmd == SW_SHOWMAXIMIZED && r->Widget) r->Widget->setWindowState(Qt::WindowMaximized);
    if (show && !r->Parent && Cmd == SW_RESTORE && r->Widget)
      r->Widget->setWindowState(r->Widget->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    if (show && !r->Parent && Cmd != SW_SHOWNA && Cmd != SW_SHOWNOACTIVATE && !(r->ExStyle & WS_EX_NOACTIVATE))
      SetActiveWindow(Wnd);
    return was;
  }
  // WM_SHOWWINDOW goes before the change, and hiding drops focus and capture inside the window
  // before it is marked hidden.
  SendMessage(Wnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
  if (!(r = Find(Wnd))) return was;
  if (!show) LoseFocusAndCaptureIn(Wnd);
  if (!(r = Find(Wnd))) return was;
  r->Visible = show;
  if (r->Widget) {
    if (show) {
      // Everything is invalid when shown, so the first paint draws the whole window.
      InvalidateAll(*r);
      if (!r->Parent && Cmd == SW_SHOWMAXIMIZED) r->Widget->showMaximized();
      else r->Widget->show();
      if (!r->Parent) RaiseTop(Wnd);
    } else {
      r->Widget->hide();
    }
  }
  TWindowPos wp;
  wp.hwnd = Wnd;
  wp.x = r->Rect.Left;
  wp.y = r->Rect.Top;
  wp.cx = WidthOf(r->Rect);
  wp.cy = HeightOf(r->Rect);
  // Reports only the visibility change: the position, size and z-order stay as they are.
  wp.flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  if (!(r = Find(Wnd))) return was;
  // Hiding the active window deactivates it and hands activation to its owner when the owner is
  // visible.
  if (!show && GActive == Wnd) {
    GActive = 0;
    SendMessage(Wnd, WM_NCACTIVATE, 0, 0);
    SendMessage(Wnd, WM_ACTIVATE, WA_INACTIVE, 0);
    if (TWindowRec* o = Find(r ? r->Owner : 0); o && o->Visible) SetActiveWindow(o->Handle);
  }
  if (show && (r = Find(Wnd)) && !r->Parent && Cmd != SW_SHOWNA && Cmd != SW_SHOWNOACTIVATE &&
      !(r->ExStyle & WS_EX_NOACTIVATE))
    SetActiveWindow(Wnd);
  return was;
}

bool IsWindowVisible(HWND Wnd) {
  // Every ancestor must be visible. A child whose parent record is gone counts as hidden.
  for (TWindowRec* r = Find(Wnd); r; r = Find(r->Parent)) {
    if (!r->Visible) return false;
    if (!r->Parent) return true;
  }
  return false;
}

bool EnableWindow(HWND Wnd, bool Enable) {
  TWindowRec* r = Find(Wnd);
  if (!r) return false;
  // Returns whether the window was disabled before. Disabling drops focus and capture inside the
  // window, and WM_ENABLE goes out after the change.
  bool wasDisabled = !r->Enabled;
  if (r->Enabled == Enable) return wasDisabled;
  r->Enabled = Enable;
  if (!Enable) LoseFocusAndCaptureIn(Wnd);
  SendMessage(Wnd, WM_ENABLE, Enable ? 1 : 0, 0);
  return wasDisabled;
}

bool IsWindowEnabled(HWND Wnd) {
  // A window is disabled when it or any ancestor is.
  for (TWindowRec* r = Find(Wnd); r; r = Find(r->Parent))
    if (!r->Enabled) return false;
  return Find(Wnd) != nullptr;
}

bool SetWindowPos(HWND Wnd, HWND InsertAfter, Integer X, Integer Y, Integer CX, Integer CY, UINT Flags) {
  TWindowRec* r = Find(Wnd);
  if (!r) return false;
  TWindowPos wp{Wnd, InsertAfter, X, Y, std::max(0, CX), std::max(0, CY), Flags};
  // The fields kept by NOMOVE and NOSIZE are filled with the current values, so the
  // WM_WINDOWPOSCHANGING handler sees the real rectangle and may change any field.
  if (Flags & SWP_NOMOVE) wp.x = r->Rect.Left, wp.y = r->Rect.Top;
  if (Flags & SWP_NOSIZE) wp.cx = WidthOf(r->Rect), wp.cy = HeightOf(r->Rect);
  SendMessage(Wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (!(r = Find(Wnd))) return false;
  TRect nr{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
  bool moved = nr.Left != r->Rect.Left || nr.Top != r->Rect.Top;
  bool sized = WidthOf(nr) != WidthOf(r->Rect) || HeightOf(nr) != HeightOf(r->Rect);
  r->Rect = nr;
  // The client area is recomputed only when the size changed or the frame is declared changed.
  if (sized || (Flags & SWP_FRAMECHANGED)) {
    RecalcClientArea(Wnd);
    if (!(r = Find(Wnd))) return false;
  }
  ApplyGeometry(*r);
  if (!(Flags & SWP_NOZORDER)) {
    std::vector<HWND>& list = r->Parent ? Find(r->Parent)->Children : GTopLevels;
    list.erase(std::remove(list.begin(), list.end(), Wnd), list.end());
    // Only HWND_BOTTOM goes to the back; any other InsertAfter, a window handle included, puts the
    // window in front.
    if (InsertAfter == HWND_BOTTOM) list.push_back(Wnd);
    else list.insert(list.begin(), Wnd);
    if (r->Widget && !Headless()) {
      if (InsertAfter == HWND_BOTTOM) r->Widget->lower();
      else r->Widget->raise();
    }
    // Topmost state goes through SetWindowExStyle, which applies the stay-on-top flag to the
    // toolkit window.
    if (!r->Parent && (InsertAfter == HWND_TOPMOST || InsertAfter == HWND_NOTOPMOST)) {
      Cardinal ex = InsertAfter == HWND_TOPMOST ? (r->ExStyle | WS_EX_TOPMOST) : (r->ExStyle & ~WS_EX_TOPMOST);
      if (ex != r->ExStyle) SetWindowExStyle(Wnd, ex);
    }
  }
  if (sized || (Flags & SWP_FRAMECHANGED)) InvalidateAll(*r);
  if (Flags & SWP_SHOWWINDOW) ShowWindow(Wnd, (Flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (Flags & SWP_HIDEWINDOW) ShowWindow(Wnd, SW_HIDE);
  if (!(r = Find(Wnd))) return true;
  if (moved || sized || !(Flags & SWP_NOZORDER) || (Flags & SWP_FRAMECHANGED)) {
    wp.x = r->Rect.Left, wp.y = r->Rect.Top, wp.cx = WidthOf(r->Rect), wp.cy = HeightOf(r->Rect);
    SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(r = Find(Wnd))) return true;
    // WM_MOVE carries the client origin in parent coordinates. For example, Rect at (10,20) with
    // ClientArea.Left/Top (2,2) gives (12,22).
    if (moved) SendMessage(Wnd, WM_MOVE, 0, MAKELPARAM(r->Rect.Left + r->ClientArea.Left, r->Rect.Top + r->ClientArea.Top));
    if (!(r = Find(Wnd))) return true;
    if (sized) {
      TRect cr = ClientRectOf(*r);
      // WM_SIZE carries the client size, always as SIZE_RESTORED.
      SendMessage(Wnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cr.Right, cr.Bottom));
    }
  }
  return true;
}

bool MoveWindow(HWND Wnd, Integer X, Integer Y, Integer Width, Integer Height, bool Repaint) {
  (void)Repaint;
  // Repaint is ignored; a size change invalidates the window in SetWindowPos anyway.
  return SetWindowPos(Wnd, 0, X, Y, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool BringWindowToTop(HWND Wnd) { return SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

bool GetWindowRect(HWND Wnd, TRect& Rect) {
  TWindowRec* r = Find(Wnd);
  if (!r) return false;
  TPoint o = WindowOrigin(*r);
  // Screen coordinates, through the parent chain.
  Rect = TRect{o.X, o.Y, o.X + WidthOf(r->Rect), o.Y + HeightOf(r->Rect)};
  return true;
}

bool GetClientRect(HWND Wnd, TRect& Rect) {
  TWindowRec* r = Find(Wnd);
  if (!r) return false;
  Rect = ClientRectOf(*r);
  return true;
}

// In window coordinates, unlike GetClientRect, whose origin is always (0,0).
TRect GetClientArea(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  return r ? r->ClientArea : TRect{};
}

bool ClientToScreen(HWND Wnd, TPoint& Point) {
  TWindowRec* r = Find(Wnd);
  if (!r) return false;
  TPoint o = ClientOriginOf(*r);
  Point.X += o.X;
  Point.Y += o.Y;
  return true;
}

bool ScreenToClient(HWND Wnd, TPoint& Point) {
  TWindowRec* r = Find(Wnd);
  if (!r) return false;
  TPoint o = ClientOriginOf(*r);
  Point.X -= o.X;
  Point.Y -= o.Y;
  return true;
}

void MapWindowPoints(HWND From, HWND To, TPoint* Points, Integer Count) {
  // A zero handle on either side means screen coordinates.
  for (Integer i = 0; i < Count; ++i) {
    if (From) ClientToScreen(From, Points[i]);
    if (To) ScreenToClient(To, Points[i]);
  }
}

namespace {
HWND DeepestAt(HWND Wnd, const TPoint& P) {
  // A hidden window hides its children from the search. A window region is tested in window
  // coordinates. Children are searched front to back, and the window itself answers when no child
  // contains the point. Enabled state is not checked.
  TWindowRec* r = Find(Wnd);
  if (!r || !r->Visible) return 0;
  TRect wr;
  GetWindowRect(Wnd, wr);
  if (!PtInRect(wr, P)) return 0;
  if (r->WindowRgn) {
    TPoint o = WindowOrigin(*r);
    if (!PtInRegion(r->WindowRgn, P.X - o.X, P.Y - o.Y)) return 0;
  }
  for (HWND c : r->Children)
    if (HWND d = DeepestAt(c, P)) return d;
  return Wnd;
}
}  // namespace

HWND WindowFromPoint(const TPoint& ScreenPoint) {
  // Stay-on-top windows first, then the others, front to back.
  for (int pass = 0; pass < 2; ++pass)
    for (HWND t : GTopLevels) {
      TWindowRec* r = Find(t);
      if (!r || ((r->ExStyle & WS_EX_TOPMOST) != 0) != (pass == 0)) continue;
      if (r->ExStyle & WS_EX_TRANSPARENT) continue;
      if (HWND d = DeepestAt(t, ScreenPoint)) return d;
    }
  return 0;
}

bool SetWindowText(HWND Wnd, const String& Text) {
  // Goes through WM_SETTEXT, so a window method can handle or refuse it. The pointer is valid only
  // during the send.
  return Find(Wnd) && SendMessage(Wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str())) != 0;
}

String GetWindowText(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  // Reads the record directly; no WM_GETTEXT is sent.
  return r ? r->Text : String();
}

void SetWindowTitle(HWND Wnd, const String& Title) {
  TWindowRec* r = Find(Wnd);
  if (!r) return;
  // An empty title makes the window manager show Text again.
  r->Title = Title;
  if (!r->Parent && r->Widget) r->Widget->setWindowTitle(ShownTitle(*r));
}

TNativeWindowState GetNativeWindowState(HWND Wnd) {
  TNativeWindowState st;
  TWindowRec* r = Find(Wnd);
  // Read from the toolkit widget, not from the record. Children report only whether they are
  // shown.
  if (!r || !r->Widget) return st;
  QWidget* w = r->Widget;
  st.Shown = w->isVisible();
  if (r->Parent) return st;
  const Qt::WindowFlags f = w->windowFlags();
  st.Maximized = (w->windowState() & Qt::WindowMaximized) != 0;
  st.Frameless = (f & Qt::FramelessWindowHint) != 0;
  // Without the customise hint the window manager chooses the buttons: all of them.
  const bool custom = (f & Qt::CustomizeWindowHint) != 0;
  st.CloseBox = !st.Frameless && (!custom || (f & Qt::WindowCloseButtonHint));
  st.MinimizeBox = !st.Frameless && (!custom || (f & Qt::WindowMinimizeButtonHint));
  st.MaximizeBox = !st.Frameless && (!custom || (f & Qt::WindowMaximizeButtonHint));
  const QString t = w->windowTitle();
  st.Title = String(reinterpret_cast<const Char*>(t.utf16()), static_cast<size_t>(t.size()));
  return st;
}

TWindowManagerHints WindowManagerHintsOf(Cardinal Style, Cardinal ExStyle, TWindowActions Actions) {
  TWindowManagerHints h;
  // A tool window outranks a dialog frame.
  if (ExStyle & WS_EX_TOOLWINDOW) h.Kind = wkTool;
  else if (ExStyle & WS_EX_DLGMODALFRAME) h.Kind = wkDialog;
  h.Frameless = (Style & WS_CAPTION) != WS_CAPTION;
  h.SystemMenu = !h.Frameless && (Style & WS_SYSMENU);
  h.CloseBox = !h.Frameless && (Actions & waClose);
  h.MinimizeBox = !h.Frameless && (Actions & waMinimize);
  h.MaximizeBox = !h.Frameless && (Actions & waMaximize);
  h.StaysOnTop = ExStyle & WS_EX_TOPMOST;
  h.NoActivate = ExStyle & WS_EX_NOACTIVATE;
  return h;
}

bool DeleteSystemMenuPosition(HWND Wnd, Integer Position) {
  TWindowRec* r = Find(Wnd);
  // Counts separators as positions. Deleting the entry that removes an action updates the buttons:
  // for example, position 6 in the default menu is SC_CLOSE, and removing it drops waClose and the
  // close button with it.
  if (!r || Position < 0 || Position >= static_cast<Integer>(r->SystemMenu.size())) return false;
  r->SystemMenu.erase(r->SystemMenu.begin() + Position);
  ApplyTopLevelFlags(*r);
  return true;
}

bool DeleteSystemMenuCommand(HWND Wnd, TSystemCommand Command) {
  TWindowRec* r = Find(Wnd);
  // Separators cannot be deleted by command, and only the first match goes.
  if (!r || Command == SC_SEPARATOR) return false;
  auto it = std::find(r->SystemMenu.begin(), r->SystemMenu.end(), Command);
  if (it == r->SystemMenu.end()) return false;
  r->SystemMenu.erase(it);
  ApplyTopLevelFlags(*r);
  return true;
}

std::vector<TSystemCommand> GetSystemMenuItems(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  return r ? r->SystemMenu : std::vector<TSystemCommand>();
}

TWindowActions GetWindowActions(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  // Child windows offer no actions.
  return r && !r->Parent ? ActionsOf(r->Style, r->ExStyle, r->SystemMenu) : 0;
}

bool SetWindowRgn(HWND Wnd, HRGN Rgn, bool Redraw) {
  TWindowRec* r = Find(Wnd);
  // The region is owned from here on: it is deleted even when the window is unknown. Setting the
  // same region again keeps it.
  if (!r) {
    if (Rgn) DeleteObject(Rgn);
    return false;
  }
  if (r->WindowRgn && r->WindowRgn != Rgn) DeleteObject(r->WindowRgn);
  r->WindowRgn = Rgn;
  ApplyMask(*r);
  if (Redraw) InvalidateAll(*r);
  return true;
}

// ---- Painting ------------------------------------------------------------------------------

bool InvalidateRect(HWND Wnd, const TRect* Rect, bool Erase) {
  (void)Erase;
  TWindowRec* r = Find(Wnd);
  if (!r) return false;
  TRect cr = ClientRectOf(*r);
  TRect add = Rect ? *Rect : cr;
  IntersectRect(add, add, cr);
  // A given rectangle that misses the client area changes nothing. No rectangle marks the client
  // invalid even when it is empty.
  if (IsRectEmpty(add) && Rect) return true;
  if (r->ClientInvalid) UnionRect(r->UpdateRect, r->UpdateRect, add);
  else r->UpdateRect = add;
  r->ClientInvalid = true;
  ShowBuffer(*r);
  return true;
}

bool InvalidateRgn(HWND Wnd, HRGN Rgn, bool Erase) {
  if (!Rgn) return InvalidateRect(Wnd, nullptr, Erase);
  TRect box;
  // Only the region's bounding box is invalidated.
  GetRgnBox(Rgn, box);
  return InvalidateRect(Wnd, &box, Erase);
}

bool ValidateRect(HWND Wnd, const TRect* Rect) {
  TWindowRec* r = Find(Wnd);
  if (!r) return false;
  // A rectangle validates only when it covers the whole update rectangle. For example, an update
  // of {0,0,30,30} stays invalid after validating {0,0,10,10}.
  if (!Rect) r->ClientInvalid = false;
  else {
    TRect u = r->UpdateRect;
    TRect inter;
    if (IntersectRect(inter, u, *Rect) && inter == u) r->ClientInvalid = false;
  }
  return true;
}

bool GetUpdateRect(HWND Wnd, TRect& Rect) {
  TWindowRec* r = Find(Wnd);
  if (!r || !r->ClientInvalid) {
    Rect = TRect{};
    return false;
  }
  Rect = r->UpdateRect;
  // False also when the pending rectangle is empty.
  return !IsRectEmpty(Rect);
}

bool UpdateWindow(HWND Wnd) {
  if (!Find(Wnd)) return false;
  // Paints into the buffer now and only schedules the copy to the screen.
  PaintInvalid(Wnd);
  if (TWindowRec* r = Find(Wnd)) ShowBuffer(*r);
  return true;
}

bool RedrawFrame(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  if (!r) return false;
  r->FrameInvalid = true;
  ShowBuffer(*r);
  return true;
}

bool IsRedrawLocked(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  return r && r->RedrawOff;
}

// A canvas over the back buffer with its origin at the client area and clipped to it. It must be
// given back with ReleaseDC, which deletes it and schedules the window to be shown.
HDC GetDC(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  if (!r) return nullptr;
  auto* dc = new TCanvas(EnsureBuffer(*r));
  SetViewportOrgEx(dc, r->ClientArea.Left, r->ClientArea.Top, nullptr);
  TRect cr = ClientRectOf(*r);
  IntersectClipRect(dc, cr.Left, cr.Top, cr.Right, cr.Bottom);
  GWindowDCs[dc] = Wnd;
  return dc;
}

HDC GetWindowDC(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  if (!r) return nullptr;
  // No origin or clip: the canvas covers the whole window, frame included.
  auto* dc = new TCanvas(EnsureBuffer(*r));
  GWindowDCs[dc] = Wnd;
  return dc;
}

Integer ReleaseDC(HWND Wnd, HDC DC) {
  auto it = GWindowDCs.find(DC);
  // An unknown context returns 0 and is not deleted. Wnd is used only to schedule the repaint.
  if (it == GWindowDCs.end()) return 0;
  GWindowDCs.erase(it);
  delete DC;
  if (TWindowRec* r = Find(Wnd)) ShowBuffer(*r);
  return 1;
}

TBitmap* GetWindowBuffer(HWND Wnd) {
  TWindowRec* r = Find(Wnd);
  return r ? r->Buffer.get() : nullptr;
}

// ---- Queue ---------------------------------------------------------------------------------

// A message the program posts, stamped with the time and the cursor.
static TMsg PostedMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMsg m;
  m.hwnd = Wnd;
  m.message = Msg;
  m.wParam = WParam;
  m.lParam = LParam;
  m.time = GetTickCount();
  GetCursorPos(m.pt);
  return m;
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // A zero handle posts a thread message, and an unknown window is refused. Wake makes the
  // toolkit's event loop drain the queue.
  if (Wnd && !Find(Wnd)) return false;
  GQueue.push_back(PostedMessage(Wnd, Msg, WParam, LParam));
  Wake();
  return true;
}

bool PostMessageAheadOfInput(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Wnd && !Find(Wnd)) return false;
  // Runs before input that is already waiting, with the same rule as the characters in
  // TranslateMessage.
  GQueue.insert(FirstQueuedInput(), PostedMessage(Wnd, Msg, WParam, LParam));
  Wake();
  return true;
}

bool PostThreadMessage(UINT Msg, WPARAM WParam, LPARAM LParam) { return PostMessage(0, Msg, WParam, LParam); }

void PostQuitMessage(Integer ExitCode) { PostMessage(0, WM_QUIT, static_cast<WPARAM>(ExitCode), 0); }

void PostTimerMessage(HWND Wnd, WPARAM IdEvent, LPARAM Proc) {
  if (Wnd && !Find(Wnd)) return;
  // At most one WM_TIMER per window and id waits in the queue; later ticks are dropped until it is
  // taken.
  for (const TMsg& m : GQueue)
    if (m.message == WM_TIMER && m.hwnd == Wnd && m.wParam == IdEvent) return;
  TMsg m;
  m.hwnd = Wnd;
  m.message = WM_TIMER;
  m.wParam = IdEvent;
  // A non-zero Proc makes DispatchMessage call it instead of the window.
  m.lParam = Proc;
  Enqueue(m);
  Wake();
}

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Synchronous: the window's method, or DefWindowProc, runs before this returns. An unknown
  // window answers 0.
  TWindowRec* r = Find(Wnd);
  if (!r) return 0;
  TMessage m{Msg, WParam, LParam, 0};
  if (HasHooks(WH_CALLWNDPROC)) {
    TCWPStruct cwp{LParam, WParam, Msg, Wnd};
    // A call-window hook can answer non-zero to consume the message, or change its fields before
    // the window sees them.
    LRESULT res = CallHookChain(WH_CALLWNDPROC, HC_ACTION, 1, reinterpret_cast<LPARAM>(&cwp));
    if (res != 0) return res;
    if (!(r = Find(Wnd))) return 0;
    m = TMessage{cwp.message, cwp.wParam, cwp.lParam, 0};
  }
  TWndMethod proc = r->Proc;
  if (proc) proc(m);
  else DefWindowProc(Wnd, m);
  return m.Result;
}

bool SendNotifyMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!Find(Wnd)) return false;
  // Synchronous, like SendMessage; only the unknown-window check differs.
  SendMessage(Wnd, Msg, WParam, LParam);
  return true;
}

void SendToTopLevelWindows(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // A copy, since handlers may change the z-order or destroy windows.
  std::vector<HWND> tops = GTopLevels;
  for (HWND t : tops)
    if (Find(t)) SendMessage(t, Msg, WParam, LParam);
}

bool PeekMessage(TMsg& Msg, HWND Wnd, UINT Min, UINT Max, UINT Remove) {
  // The pump holds a queue scope, so input that arrives here is queued, not dispatched from inside
  // the peek.
  PumpWindowSystemEvents();
  if (Remove & PM_REMOVE) return TakeMessage(Msg, Wnd, Min, Max, false);
  // Without PM_REMOVE, the message is copied without running hooks or changing the taken keyboard
  // state. Messages for dead windows are passed over, and WM_QUIT is not.
  for (const TMsg& m : GQueue)
    if (const HWND target = TargetOf(m); Matches(m, Wnd, Min, Max) && (!target || Find(target))) {
      Msg = m;
      Msg.hwnd = target;
      Msg.FollowsFocus = false;
      return true;
    }
  return false;
}

bool GetMessage(TMsg& Msg, HWND Wnd, UINT Min, UINT Max) {
  // The scope keeps arriving input queued for this loop. The call blocks until a match arrives and
  // answers false on WM_QUIT.
  TQueueInputScope scope;
  for (;;) {
    if (TakeMessage(Msg, Wnd, Min, Max, false)) return Msg.message != WM_QUIT;
    WaitWindowSystemEvents(-1);
  }
}

bool TranslateMessage(const TMsg& Msg) {
  if ((Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) || Msg.Chars.empty()) return false;
  UINT cm = Msg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // The characters of a key come before any input queued after it: keys
  // that arrive together (a fast typist, a busy program) keep their order,
  // so "t" then Enter never becomes Enter then "t".
  auto at = FirstQueuedInput();
  for (Char c : Msg.Chars) {
    TMsg m;
    m.hwnd = Msg.hwnd;
    m.message = cm;
    m.wParam = c;
    m.lParam = Msg.lParam;
    m.pt = Msg.pt;
    m.time = GetTickCount();
    m.KeyState = Msg.KeyState;
    // Each character goes in after the one before it, so they keep their order ahead of the later
    // input.
    at = std::next(GQueue.insert(at, std::move(m)));
  }
  return true;
}

LRESULT DispatchMessage(const TMsg& Msg) {
  if (Msg.message == WM_NULL || Msg.message == WM_QUIT) return 0;
  // A timer with a procedure calls it directly with the current tick count and skips the window.
  if (Msg.message == WM_TIMER && Msg.lParam != 0) {
    auto proc = reinterpret_cast<TTimerProc>(Msg.lParam);
    proc(Msg.hwnd, WM_TIMER, Msg.wParam, GetTickCount());
    return 0;
  }
  if (!Msg.hwnd) return 0;
  return SendMessage(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
}

Integer RemoveMessages(HWND Wnd, UINT Msg) {
  Integer n = 0;
  for (auto it = GQueue.begin(); it != GQueue.end();) {
    // Focus-following input is matched at the window that has the focus now.
    if (it->message == Msg && (!Wnd || TargetOf(*it) == Wnd)) {
      it = GQueue.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

Integer RemoveKeyCharacters() {
  // The key's characters wait right ahead of the input that arrived after
  // it (TranslateMessage); that input, characters typed as text included,
  // is not the key's.
  Integer n = 0;
  // Stops at the first input from the window system, so only messages ahead of it are removed.
  for (auto it = GQueue.begin(); it != GQueue.end() && !IsArrivedInput(*it);) {
    if (it->message == WM_CHAR || it->message == WM_SYSCHAR) {
      it = GQueue.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

Integer QueuedMessageCount() { return static_cast<Integer>(GQueue.size()); }

void PumpWindowSystemEvents() {
  if (!QCoreApplication::instance()) return;
  // Input arriving while the toolkit's events are processed here stays queued; the scope's end
  // wakes a drain.
  TQueueInputScope scope;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitWindowSystemEvents(Integer TimeoutMs) {
  if (!QCoreApplication::instance()) return;
  TQueueInputScope scope;
  if (TimeoutMs < 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  else QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, TimeoutMs);
}

// Lets input be handled at once even inside queue scopes or a running drain, and restores both on
// destruction.
TImmediateInputScope::TImmediateInputScope() : FQueueScopes(GQueueScopes), FDraining(GDraining) {
  GQueueScopes = 0;
  GDraining = false;
}

TImmediateInputScope::~TImmediateInputScope() {
  GQueueScopes = FQueueScopes;
  GDraining = FDraining;
}

TQueueInputScope::TQueueInputScope() { ++GQueueScopes; }
TQueueInputScope::~TQueueInputScope() {
  // The last scope to end wakes a drain when messages are waiting.
  if (--GQueueScopes == 0 && !GQueue.empty()) Wake();
}

bool ProcessOneMessage(TMsg& Msg) {
  // Unlike the drain, this takes WM_QUIT and hands it back undispatched. False means the queue
  // held nothing.
  if (!TakeMessage(Msg, 0, 0, 0, false)) return false;
  if (Msg.message == WM_QUIT) return true;
  try {
    bool handled = false;
    if (Application && Application->OnMessage) Application->OnMessage(Msg, handled);
    if (!handled && !PreTranslate(Msg)) {
      TranslateMessage(Msg);
      DispatchMessage(Msg);
    }
  } catch (...) {
    HandleBoundaryException();
  }
  return true;
}

// ---- Focus, capture, activation ------------------------------------------------------------

HWND SetFocus(HWND Wnd) {
  // Refuses unknown and disabled windows. SetFocus(0) clears the focus.
  if (Wnd && !Find(Wnd)) return 0;
  if (Wnd && !IsWindowEnabled(Wnd)) return 0;
  if (Wnd == GFocus) return GFocus;
  if (Wnd) {
    HWND root = GetAncestorRoot(Wnd);
    TWindowRec* rr = Find(root);
    // The root window is activated first, with GSettingFocus marking Wnd, so WM_ACTIVATE does not
    // move the focus elsewhere meanwhile.
    if (root != GActive && rr && !(rr->ExStyle & WS_EX_NOACTIVATE)) {
      HWND saved = GSettingFocus;
      GSettingFocus = Wnd;
      SetActiveWindow(root);
      GSettingFocus = saved;
      if (!Find(Wnd)) return 0;
    }
  }
  HWND old = GFocus;
  // The focus is changed before WM_KILLFOCUS, which carries the new window.
  GFocus = Wnd;
  if (old && Find(old)) SendMessage(old, WM_KILLFOCUS, Wnd, 0);
  // WM_SETFOCUS goes only if the KILLFOCUS handler did not move the focus away again.
  if (Wnd && GFocus == Wnd && Find(Wnd)) {
    if (TWindowRec* r = Find(Wnd); r->Widget) r->Widget->setFocus(Qt::OtherFocusReason);
    SendMessage(Wnd, WM_SETFOCUS, old, 0);
  }
  return old;
}

HWND GetFocus() { return Find(GFocus) ? GFocus : 0; }

HWND PendingFocusWindow() { return GSettingFocus; }

HWND SetCapture(HWND Wnd) {
  HWND old = GetCapture();
  if (!Find(Wnd)) return old;
  GCapture = Wnd;
  TWindowRec* r = Find(Wnd);
  // The toolkit grab is taken only for a shown widget and not on the headless platform; otherwise
  // capture lives only in GCapture.
  if (r->Widget && r->Widget->isVisible() && !Headless()) r->Widget->grabMouse();
  // The window that loses the capture learns who took it.
  if (old && old != Wnd) SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(Wnd));
  return old;
}

bool ReleaseCapture() {
  HWND old = GetCapture();
  // Cleared before WM_CAPTURECHANGED, so the handler already sees no capture.
  GCapture = 0;
  if (!old) return true;
  if (TWindowRec* r = Find(old); r && r->Widget && !Headless()) r->Widget->releaseMouse();
  SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND GetCapture() { return Find(GCapture) ? GCapture : 0; }

HWND GetActiveWindow() { return Find(GActive) ? GActive : 0; }

HWND SetActiveWindow(HWND Wnd) {
  // Activation always lands on the root. A no-activate root is refused, and the call answers the
  // window that stays active.
  Wnd = GetAncestorRoot(Wnd);
  HWND old = GetActiveWindow();
  if (Wnd == old) return old;
  TWindowRec* r = Find(Wnd);
  if (r && (r->ExStyle & WS_EX_NOACTIVATE)) return old;
  GActive = Wnd;
  if (old) {
    SendMessage(old, WM_NCACTIVATE, 0, 0);
    // The old window is deactivated first, then the new one is raised and activated. GActive is
    // checked again because a deactivation handler may have activated another window.
    // SetActiveWindow(0) only deactivates.
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(Wnd));
  }
  if (Wnd && GActive == Wnd && (r = Find(Wnd))) {
    RaiseTop(Wnd);
    if (r->Widget && r->Visible && !Headless()) r->Widget->activateWindow();
    SendMessage(Wnd, WM_NCACTIVATE, 1, 0);
    SendMessage(Wnd, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(old));
  }
  return old;
}

HWND GetForegroundWindow() { return GAppActive ? GetActiveWindow() : 0; }

bool SetForegroundWindow(HWND Wnd) {
  if (!Find(Wnd)) return false;
  SetActiveWindow(Wnd);
  return true;
}

bool IsApplicationActive() { return GAppActive; }

void SetApplicationActive(bool Active) {
  if (GAppActive == Active) return;
  GAppActive = Active;
  // Losing the application ends any capture mode.
  if (!Active && GetCapture()) SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
  std::vector<HWND> tops = GTopLevels;
  for (HWND t : tops)
    if (Find(t)) SendMessage(t, WM_ACTIVATEAPP, Active ? 1 : 0, 0);
  // Only the active window's frame follows the application state.
  if (HWND a = GetActiveWindow()) SendMessage(a, WM_NCACTIVATE, Active ? 1 : 0, 0);
}

// ---- Keyboard and mouse state --------------------------------------------------------------

namespace {

// A key in a state table; the left and right modifier keys read as their pair.
SmallInt KeyStateIn(const TKeyboardState& State, Integer VirtualKey) {
  // Left and right modifier keys read the shared Shift, Control and Alt entries.
  if (VirtualKey <= 0 || VirtualKey > 255) return 0;
  if (VirtualKey == VK_LSHIFT || VirtualKey == VK_RSHIFT) return State.Keys[VK_SHIFT];
  if (VirtualKey == VK_LCONTROL || VirtualKey == VK_RCONTROL) return State.Keys[VK_CONTROL];
  if (VirtualKey == VK_LMENU || VirtualKey == VK_RMENU) return State.Keys[VK_MENU];
  return State.Keys[VirtualKey];
}

}  // namespace

// Answers as of the input taken out of the queue so far, not as of the latest input to arrive.
SmallInt GetKeyState(Integer VirtualKey) { return KeyStateIn(*GTakenKeys, VirtualKey); }

SmallInt GetAsyncKeyState(Integer VirtualKey) {
  // Off the headless platform, modifiers and mouse buttons are read live from the toolkit; other
  // keys come from the arrived table. Only the down bit is answered.
  if (QGuiApplication::instance() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
    Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    auto state = [](bool down) { return static_cast<SmallInt>(down ? 0x8000 : 0); };
    switch (VirtualKey) {
      case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: return state(mods & Qt::ShiftModifier);
      case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return state(mods & Qt::ControlModifier);
      case VK_MENU: case VK_LMENU: case VK_RMENU: return state(mods & Qt::AltModifier);
      case VK_LBUTTON: return state(buttons & Qt::LeftButton);
      case VK_RBUTTON: return state(buttons & Qt::RightButton);
      case VK_MBUTTON: return state(buttons & Qt::MiddleButton);
      default: break;
    }
  }
  return static_cast<SmallInt>(KeyStateIn(*GArrivedKeys, VirtualKey) & static_cast<SmallInt>(0x8000));
}

void SetKeyState(Integer VirtualKey, bool Down) {
  if (VirtualKey <= 0 || VirtualKey > 255) return;
  // Sets both tables. The taken table is always copied first, since queued messages may share it.
  SetKeyDown(VirtualKey, Down);
  auto taken = std::make_shared<TKeyboardState>(*GTakenKeys);
  taken->Keys[VirtualKey] = KeyAfter(taken->Keys[VirtualKey], Down);
  GTakenKeys = std::move(taken);
}

bool GetCursorPos(TPoint& Point) {
  // The toolkit is asked only once, when nothing is cached yet; the call always answers true.
  if (!GCursorPosKnown && QGuiApplication::instance()) RememberCursorPos(FromQ(QCursor::pos()));
  Point = GCursorPos;
  return true;
}

bool SetCursorPos(Integer X, Integer Y) {
  RememberCursorPos(TPoint{X, Y});
  if (QGuiApplication::instance()) QCursor::setPos(X, Y);
  return true;
}

WPARAM CurrentMouseKeys() {
  WPARAM k = 0;
  // Built from the taken keyboard state, unlike KeysOf, which reads the toolkit event.
  if (GetKeyState(VK_LBUTTON) & 0x8000) k |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) & 0x8000) k |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) & 0x8000) k |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) & 0x8000) k |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) & 0x8000) k |= MK_CONTROL;
  return k;
}

void MessageBeep(Cardinal) {
  ++GBeeps;
  // No sound on the headless platform, but the beep is still counted.
  if (QGuiApplication::instance() && QGuiApplication::platformName() != QLatin1String("offscreen"))
    QApplication::beep();
}

Integer BeepCount() { return GBeeps; }

