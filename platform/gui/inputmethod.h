#pragma once
// The input method of one window: whether the system's input method (the
// one that composes Chinese text) may deliver text to it. Windows take the
// input method by default.
#include "platform/gui/messages.h"

// The input-method mode a control asks for. Only imDisable changes
// anything here: it switches the input method off for the control's
// window. The others name conversion modes the desktop's input method
// chooses for itself, so they leave it on (imDontCare is the default).
enum TImeMode : Integer {
  imDisable,
  imClose,
  imOpen,
  imDontCare,
  imSAlpha,
  imAlpha,
  imHira,
  imSKata,
  imKata,
  imChinese,
  imSHanguel,
  imHanguel,
};

// Switches the input method on or off for Wnd (nothing when Wnd names no
// window). Switched off, no composition starts in it and no composed text
// reaches it.
void SetWindowInputMethodEnabled(HWND Wnd, bool AEnabled);
// False only for a window whose input method was switched off.
bool WindowInputMethodEnabled(HWND Wnd);
