/*
 * Maps a window handle to its toolkit widget and reads or sets that widget's input-method
 * attribute. A handle without a widget is ignored when setting and reads as enabled.
 */
#include "platform/gui/inputmethod.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

#include "platform/gui/windowsystem_internal.h"

void SetWindowInputMethodEnabled(HWND Wnd, bool AEnabled) {
  auto* widget = static_cast<QWidget*>(NativeWidgetOf(Wnd));
  // Returning early when the attribute already matches skips a needless update to the input
  // method.
  if (!widget || widget->testAttribute(Qt::WA_InputMethodEnabled) == AEnabled) return;
  widget->setAttribute(Qt::WA_InputMethodEnabled, AEnabled);
  // A focused window tells the input method at once.
  if (widget->hasFocus() && QGuiApplication::inputMethod()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

bool WindowInputMethodEnabled(HWND Wnd) {
  auto* widget = static_cast<QWidget*>(NativeWidgetOf(Wnd));
  return !widget || widget->testAttribute(Qt::WA_InputMethodEnabled);
}
