#pragma once
// The popup-menu part of the messages of a control that is no TcxControl
// but offers the library's popup menus (the push button, the stand-alone
// radio button). The routines it builds on are in cxControls.h.
#include "platform/gui/controls.h"

// Outside design time: a key (CN_KEYDOWN, CN_SYSKEYDOWN) offered to AMenu's
// shortcuts, taken with Result 1; a context request no handler answered and
// not for the client area (IsContextRequestForClient) passed to AControl's
// DefaultHandler. Answers whether the message is done (the caller
// dispatches it no further).
bool HandlePopupMenuMessage(TControl* AControl, TComponent* AMenu, TMessage& Message);
