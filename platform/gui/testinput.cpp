// Test input: window-system events sent to our windows' widgets.
#include "platform/gui/testinput.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <deque>
#include <iterator>
#include <memory>

#include "platform/gui/keymap.h"
#include "platform/gui/windowing.h"
#include "platform/gui/windowsystem_internal.h"

namespace {

// Mouse buttons held down across calls: a press or double press adds its button and a release
// removes it. Every mouse and wheel event reports this set, so a move between a press and its
// release carries the held button.
Qt::MouseButtons GHeld;

// Steps for modal loops, run front first by RunModalTestStep, each exactly once.
std::deque<std::function<void()>> GModalSteps;
// Set by the first queued step and never reset, not even by TestClearModalSteps, so once a test
// has queued any step, an empty queue ends modal loops instead of waiting.
bool GModalStepsUsed = false;  // the program drives its modal loops by steps

QWidget* WidgetOf(HWND Wnd) { return static_cast<QWidget*>(NativeWidgetOf(Wnd)); }

// Bits other than tkShift, tkCtrl and tkAlt are ignored.
Qt::KeyboardModifiers Mods(Cardinal Modifiers) {
  Qt::KeyboardModifiers m;
  if (Modifiers & tkShift) m |= Qt::ShiftModifier;
  if (Modifiers & tkCtrl) m |= Qt::ControlModifier;
  if (Modifiers & tkAlt) m |= Qt::AltModifier;
  return m;
}

// Any value other than tbRight or tbMiddle, tbLeft included, becomes the left button.
Qt::MouseButton Button(Integer B) {
  return B == tbRight ? Qt::RightButton : B == tbMiddle ? Qt::MiddleButton : Qt::LeftButton;
}

// The point in widget (window) coordinates and on the screen.
bool Locate(HWND Wnd, const TPoint& ClientPos, QPointF& Local, QPointF& Global) {
  // Fails only when Wnd has no widget; callers then send nothing.
  if (!WidgetOf(Wnd)) return false;
  TRect area = GetClientArea(Wnd);
  TPoint screen = ClientPos;
  ClientToScreen(Wnd, screen);
  // The widget's origin is the window's, so the client point is shifted by the client area's
  // offset: client (5,5) with the client area at (2,20) becomes (7,25).
  Local = QPointF(ClientPos.X + area.Left, ClientPos.Y + area.Top);
  Global = QPointF(screen.X, screen.Y);
  return true;
}

void SendMouse(HWND Wnd, QEvent::Type Type, const TPoint& Pos, Qt::MouseButton B, Cardinal Modifiers) {
  QPointF local, global;
  if (!Locate(Wnd, Pos, local, global)) return;
  // The second press of a double click holds the button again until the matching release.
  if (Type == QEvent::MouseButtonPress || Type == QEvent::MouseButtonDblClick) GHeld |= B;
  if (Type == QEvent::MouseButtonRelease) GHeld &= ~Qt::MouseButtons(B);
  // For a move B is NoButton, so only GHeld tells which buttons are down.
  QMouseEvent e(Type, local, global, B, GHeld, Mods(Modifiers));
  QCoreApplication::sendEvent(WidgetOf(Wnd), &e);
}

// The focused window, else the active one; callers drop the key when no widget is found.
QWidget* KeyTarget() {
  HWND h = GetFocus();
  if (!h) h = GetActiveWindow();
  return WidgetOf(h);
}

QString QText(const String& Text) { return QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size())); }

QKeyEvent* MakeKey(QEvent::Type Type, Word Vk, const QString& Text, Cardinal Modifiers) {
  int key = ToolkitKeyOfVirtualKey(Vk);
  // A virtual key without a toolkit key takes the upper-cased single character of Text: "a" gives
  // 'A'; empty or longer Text leaves 0.
  if (!key && Text.size() == 1) key = Text.at(0).toUpper().unicode();
  return new QKeyEvent(Type, key, Mods(Modifiers), Text);
}

void SendKey(QEvent::Type Type, Word Vk, const String& Text, Cardinal Modifiers) {
  QWidget* w = KeyTarget();
  if (!w) return;
  // A sent event is owned here and freed after delivery; the posted events in PostKey are handed
  // to the queue, which takes them.
  std::unique_ptr<QKeyEvent> e(MakeKey(Type, Vk, QText(Text), Modifiers));
  QCoreApplication::sendEvent(w, e.get());
}

// The modifier keys of a set, in the order a user presses them.
struct TModifierKey {
  Cardinal Flag;
  Word Vk;
};
constexpr TModifierKey ModifierKeys[] = {{tkCtrl, VK_CONTROL}, {tkShift, VK_SHIFT}, {tkAlt, VK_MENU}};

// The events of one typed key, modifier keys around it, posted to Target.
void PostKey(QWidget* Target, Word Vk, const QString& Text, Cardinal Modifiers) {
  // Modifiers down so far. For Ctrl+Shift: Ctrl goes down reporting none, Shift reporting Ctrl,
  // then the key's press and release report both.
  Cardinal held = 0;
  for (const TModifierKey& m : ModifierKeys)
    if (Modifiers & m.Flag) {
      // The window system reports a modifier's own press without it, its release with it.
      QCoreApplication::postEvent(Target, MakeKey(QEvent::KeyPress, m.Vk, QString(), held));
      held |= m.Flag;
    }
  QCoreApplication::postEvent(Target, MakeKey(QEvent::KeyPress, Vk, Text, Modifiers));
  QCoreApplication::postEvent(Target, MakeKey(QEvent::KeyRelease, Vk, Text, Modifiers));
  // Releases run in reverse order. Each reports the modifiers still down including itself: Shift
  // up reports Ctrl+Shift, then Ctrl up reports Ctrl.
  for (auto it = std::rbegin(ModifierKeys); it != std::rend(ModifierKeys); ++it)
    if (Modifiers & it->Flag) {
      QCoreApplication::postEvent(Target, MakeKey(QEvent::KeyRelease, it->Vk, QString(), held));
      held &= ~it->Flag;
    }
}

}  // namespace

void TestMousePress(HWND Wnd, const TPoint& Pos, Integer B, Cardinal Modifiers) {
  SendMouse(Wnd, QEvent::MouseButtonPress, Pos, Button(B), Modifiers);
}

void TestMouseRelease(HWND Wnd, const TPoint& Pos, Integer B, Cardinal Modifiers) {
  SendMouse(Wnd, QEvent::MouseButtonRelease, Pos, Button(B), Modifiers);
}

void TestMouseDoublePress(HWND Wnd, const TPoint& Pos, Integer B, Cardinal Modifiers) {
  SendMouse(Wnd, QEvent::MouseButtonDblClick, Pos, Button(B), Modifiers);
}

void TestMouseMove(HWND Wnd, const TPoint& Pos, Cardinal Modifiers) {
  SendMouse(Wnd, QEvent::MouseMove, Pos, Qt::NoButton, Modifiers);
}

void TestClick(HWND Wnd, const TPoint& Pos, Integer B, Cardinal Modifiers) {
  TestMousePress(Wnd, Pos, B, Modifiers);
  TestMouseRelease(Wnd, Pos, B, Modifiers);
}

// Four events: press, release, double press, release.
void TestDoubleClick(HWND Wnd, const TPoint& Pos, Integer B, Cardinal Modifiers) {
  TestClick(Wnd, Pos, B, Modifiers);
  TestMouseDoublePress(Wnd, Pos, B, Modifiers);
  TestMouseRelease(Wnd, Pos, B, Modifiers);
}

void TestWheel(HWND Wnd, const TPoint& Pos, Integer Notches, Cardinal Modifiers) {
  QPointF local, global;
  if (!Locate(Wnd, Pos, local, global)) return;
  // Only an angle delta on the vertical axis: 2 notches give 2 * WHEEL_DELTA, with no pixel delta.
  QWheelEvent e(local, global, QPoint(), QPoint(0, Notches * WHEEL_DELTA), GHeld, Mods(Modifiers), Qt::NoScrollPhase,
                false);
  QCoreApplication::sendEvent(WidgetOf(Wnd), &e);
}

void TestMouseLeave(HWND Wnd) {
  if (QWidget* w = WidgetOf(Wnd)) {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
  }
}

void TestKeyPress(Word VirtualKey, const String& Text, Cardinal Modifiers) {
  SendKey(QEvent::KeyPress, VirtualKey, Text, Modifiers);
}

void TestKeyRelease(Word VirtualKey, const String& Text, Cardinal Modifiers) {
  SendKey(QEvent::KeyRelease, VirtualKey, Text, Modifiers);
}

void TestKey(Word VirtualKey, const String& Text, Cardinal Modifiers) {
  TestKeyPress(VirtualKey, Text, Modifiers);
  TestKeyRelease(VirtualKey, Text, Modifiers);
}

void TestPostKey(Word VirtualKey, const String& Text, Cardinal Modifiers) {
  // The target is chosen now, so the posted events stay addressed to this widget even if the focus
  // moves before they are handled.
  if (QWidget* w = KeyTarget()) PostKey(w, VirtualKey, QText(Text), Modifiers);
}

void TestPostTypeText(const String& Text) {
  QWidget* w = KeyTarget();
  if (!w) return;
  for (size_t i = 0; i < Text.size(); ++i) {
    const Char c = Text[i];
    // Only ASCII letters, digits, '.' and space map to a key. An upper-case letter adds Shift: 'Q'
    // posts Shift down, Q down and up with text "Q", then Shift up.
    const bool upper = c >= u'A' && c <= u'Z';
    Word vk = (c >= u'a' && c <= u'z') ? Word(c - u'a' + u'A') : (c >= u'0' && c <= u'9') || upper ? Word(c)
              : c == u'.' ? Word(VK_OEM_PERIOD) : c == u' ' ? Word(VK_SPACE) : Word(0);
    if (vk) {
      PostKey(w, vk, QText(String(1, c)), upper ? Cardinal(tkShift) : 0u);
      continue;
    }
    String s(1, c);
    // A high surrogate takes the next unit with it, so the pair commits as one string; a high
    // surrogate at the end goes alone.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size()) s += Text[++i];
    // Unlike TestInputMethodCommit, this posted commit does not check whether the widget takes
    // input methods.
    auto* e = new QInputMethodEvent;
    e->setCommitString(QText(s));
    QCoreApplication::postEvent(w, e);
  }
}

void TestTypeText(const String& Text) {
  for (size_t i = 0; i < Text.size(); ++i) {
    const Char c = Text[i];
    // Unlike TestPostTypeText, '.' and space get no virtual key here. Any character below 0x80
    // without one is still sent as a key, its code taken from its upper case: ' ' gives key 0x20
    // with text " ".
    Word vk = (c >= u'a' && c <= u'z') ? Word(c - u'a' + u'A') : (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ? Word(c) : Word(0);
    Cardinal mods = (c >= u'A' && c <= u'Z') ? Cardinal(tkShift) : 0u;
    String s(1, c);
    // No key of the keyboard types it (Chinese, for one): it arrives as the
    // input method commits it, a surrogate pair in one piece.
    if (!vk && c >= 0x80) {
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size()) s += Text[++i];
      TestInputMethodCommit(s);
      continue;
    }
    // Looked up for each character, and again before the release, because handling the press may
    // move the focus; with no target the typing stops.
    QWidget* w = KeyTarget();
    if (!w) return;
    QString text = QString::fromUtf16(s.data(), 1);
    int key = vk ? ToolkitKeyOfVirtualKey(vk) : text.toUpper().at(0).unicode();
    QKeyEvent press(QEvent::KeyPress, key, Mods(mods), text);
    QCoreApplication::sendEvent(w, &press);
    if (!(w = KeyTarget())) return;
    QKeyEvent release(QEvent::KeyRelease, key, Mods(mods), text);
    QCoreApplication::sendEvent(w, &release);
  }
}

// The input method reaches only a window that takes it (see inputmethod.h).
void TestInputMethodPreedit(const String& Text) {
  QWidget* w = KeyTarget();
  // Dropped when the target does not take input methods; the pre-edit carries no attributes.
  if (!w || !w->testAttribute(Qt::WA_InputMethodEnabled)) return;
  QInputMethodEvent e(QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size())), {});
  QCoreApplication::sendEvent(w, &e);
}

void TestInputMethodCommit(const String& Text) {
  QWidget* w = KeyTarget();
  if (!w || !w->testAttribute(Qt::WA_InputMethodEnabled)) return;
  QInputMethodEvent e;
  e.setCommitString(QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size())));
  QCoreApplication::sendEvent(w, &e);
}

void TestSetApplicationActive(bool Active) { SetApplicationActive(Active); }

void TestSystemSettingsChange() {
  // Without an application object nothing is sent.
  if (!qApp) return;
  QEvent e(QEvent::LocaleChange);
  QCoreApplication::sendEvent(qApp, &e);
}

void TestQueueModalStep(std::function<void()> Step) {
  GModalStepsUsed = true;
  GModalSteps.push_back(std::move(Step));
}

Integer TestPendingModalSteps() { return static_cast<Integer>(GModalSteps.size()); }

void TestClearModalSteps() { GModalSteps.clear(); }

TModalTestStep RunModalTestStep() {
  if (GModalSteps.empty()) {
    // With nothing queued, the loop ends only if steps were ever queued or the platform is
    // offscreen; otherwise mtNoStep lets it wait for the user.
    const bool headless = qApp && QGuiApplication::platformName() == QLatin1String("offscreen");
    return GModalStepsUsed || headless ? mtNoInputCanCome : mtNoStep;
  }
  // The step is taken off the queue before it runs, so one that queues more steps or opens a
  // nested modal loop sees the queue without itself.
  std::function<void()> step = std::move(GModalSteps.front());
  GModalSteps.pop_front();
  TImmediateInputScope immediate;
  step();
  return mtStepRun;
}
