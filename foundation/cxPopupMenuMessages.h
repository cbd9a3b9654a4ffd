#pragma once
// The popup-menu part of the messages of a control that is no TcxControl
// but offers the library's popup menus (the push button, the stand-alone
// radio button). The routines it builds on are in cxControls.h.
#include "platform/gui/controls.h"

// Which key messages a control offers to its popup menu's shortcuts: the
// push button only plain key downs (CN_KEYDOWN), the stand-alone radio
// button system key downs (CN_SYSKEYDOWN, Alt held) as well.
enum class TcxPopupMenuShortCutKeys { KeyDown, KeyAndSystemKeyDown };

// Outside design time: a key of AKeys offered to AMenu's shortcuts, taken
// with Result 1; a context request no handler answered and not for the
// client area (IsContextRequestForClient) passed to AControl's
// DefaultHandler. Answers whether the message is done (the caller
// dispatches it no further).
bool HandlePopupMenuMessage(TControl* AControl, TComponent* AMenu, TcxPopupMenuShortCutKeys AKeys,
                            TMessage& Message);
