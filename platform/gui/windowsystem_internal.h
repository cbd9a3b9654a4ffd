#pragma once
// Inside the platform's window system only (its .cpp files): the native
// widget behind a window handle, as an untyped pointer so this header stays
// free of the toolkit's headers.
#include "platform/gui/messages.h"

// The rectangle a maximised top-level window takes when the window manager
// (or SW_RESTORE) restores it; an empty one: the window's rectangle from
// before it was maximised.
void SetWindowRestoreRect(HWND Wnd, const TRect& Rect);
// The widget of the window (nullptr when Wnd names none).
void* NativeWidgetOf(HWND Wnd);
// Input arriving from the window system is queued, then (unless a loop
// collects it) handled at once.
void DrainQueueIfIdle();
// The keys typed ahead of a dialog of the window system (a message box, a
// file dialog) that the program opens while they wait: keyboard input
// waiting in the queue up to the first press of a mouse button (the keys
// behind a click are for the window it was made on). Taking one out sets
// the keyboard state to its own, as handling it would.
bool TypedAheadKeyWaits();
bool TakeTypedAheadKey(TMsg& Msg);
// A dialog of the window system running as a modal box of this program.
class TNativeModalDialog {
public:
  // Keyboard input that reached one of our windows while it runs (the
  // window had the focus until the window manager gave it to the dialog);
  // false: the dialog has closed and leaves it to the queue.
  virtual bool Key(const TMsg& M) = 0;
  // One of our windows was activated: the dialog takes the activation
  // (false: it has closed, the window keeps it).
  virtual bool Activate() = 0;

protected:
  ~TNativeModalDialog() = default;
};
// While alive, Dialog runs: our windows take no mouse input (a press
// beeps), the keyboard input reaching them is the dialog's, and a capture
// is cancelled first.
class TNativeModalScope {
public:
  explicit TNativeModalScope(TNativeModalDialog& Dialog);
  ~TNativeModalScope();
  TNativeModalScope(const TNativeModalScope&) = delete;
  TNativeModalScope& operator=(const TNativeModalScope&) = delete;

private:
  TNativeModalDialog* FOuter;
};
// Drops a queued WM_TIMER of one timer.
void RemoveQueuedTimer(HWND Wnd, WPARAM IdEvent);
// The window the mouse is over (its cursor shape is the one SetCursor sets).
void SetCursorWindow(HWND Wnd);
void ForgetCursorWindow(HWND Wnd);
// While alive, input arriving from the window system is handled at once
// again, even inside a loop that collects it (the scripted input of a test
// run by a modal loop arrives as a user's would outside any loop).
class TImmediateInputScope {
public:
  TImmediateInputScope();
  ~TImmediateInputScope();
  TImmediateInputScope(const TImmediateInputScope&) = delete;
  TImmediateInputScope& operator=(const TImmediateInputScope&) = delete;

private:
  Integer FQueueScopes;
  bool FDraining;
};
