// Keys of the toolkit as the platform's virtual keys and characters.
#include "platform/gui/keymap.h"

#include <Qt>
#include <algorithm>

// Letters, and digits typed off the keypad, have the same codes in both key sets, so they pass
// through unchanged. The ranges are tested before the switch.
Word VirtualKeyOfToolkitKey(Integer Key, bool Keypad) {
  if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return static_cast<Word>(Key);
  if (Key >= Qt::Key_0 && Key <= Qt::Key_9) {
    // Keypad digits are offset from VK_NUMPAD0: keypad 7 gives VK_NUMPAD0 + 7.
    if (Keypad) return static_cast<Word>(VK_NUMPAD0 + (Key - Qt::Key_0));
    return static_cast<Word>(Key);
  }
  // F1 to F24 are contiguous in both sets: F5 gives VK_F1 + 4.
  if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) return static_cast<Word>(VK_F1 + (Key - Qt::Key_F1));
  switch (Key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Meta: return VK_LWIN;
    case Qt::Key_Menu: return VK_APPS;
    // Off the keypad the asterisk answers the 8 key (0x38 is '8'), following the same pattern as
    // the shifted digits below.
    case Qt::Key_Asterisk: return Keypad ? Word(VK_MULTIPLY) : Word(0x38);
    // Keypad operators get their own virtual keys. Otherwise the key that carries the symbol on
    // the main keyboard is answered.
    case Qt::Key_Plus: return Keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return Keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period: return Keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash: return Keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    // The shifted and unshifted symbols of one physical key share a virtual key: ':' and ';' both
    // give VK_OEM_1.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash: case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    // Shifted digits of the common layout answer their digit key.
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_ParenLeft: return '9';
    default: break;
  }
  // Any other printable key has no key code of its own: its toolkit code
  // would read as a navigation key ("%" is 0x25, the code of Left), so it
  // arrives as its character alone.
  return 0;
}

// Not an exact inverse of VirtualKeyOfToolkitKey. Keypad digits come back as plain digit keys, and
// both VK_SUBTRACT and VK_OEM_MINUS give Key_Minus. VK_OEM_PLUS gives Key_Equal, so Plus →
// VK_OEM_PLUS → Equal. Only F1 to F12 map back, so F13 to F24 answer 0.
Integer ToolkitKeyOfVirtualKey(Word Vk) {
  // Letters and digits are their own codes in both sets, so they are returned unchanged.
  if ((Vk >= 'A' && Vk <= 'Z') || (Vk >= '0' && Vk <= '9')) return Vk;
  // VK_F3 gives Qt::Key_F1 + 2.
  if (Vk >= VK_F1 && Vk <= VK_F12) return Qt::Key_F1 + (Vk - VK_F1);
  // The Keypad distinction is dropped here: VK_NUMPAD4 gives plain Qt::Key_4.
  if (Vk >= VK_NUMPAD0 && Vk <= VK_NUMPAD9) return Qt::Key_0 + (Vk - VK_NUMPAD0);
  switch (Vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_CLEAR: return Qt::Key_Clear;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_PAUSE: return Qt::Key_Pause;
    case VK_CAPITAL: return Qt::Key_CapsLock;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_SNAPSHOT: return Qt::Key_Print;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_HELP: return Qt::Key_Help;
    case VK_LWIN: return Qt::Key_Meta;
    case VK_APPS: return Qt::Key_Menu;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_DECIMAL: return Qt::Key_Period;
    case VK_DIVIDE: return Qt::Key_Slash;
    case VK_NUMLOCK: return Qt::Key_NumLock;
    case VK_SCROLL: return Qt::Key_ScrollLock;
    case VK_OEM_1: return Qt::Key_Semicolon;
    case VK_OEM_PLUS: return Qt::Key_Equal;
    case VK_OEM_COMMA: return Qt::Key_Comma;
    case VK_OEM_MINUS: return Qt::Key_Minus;
    case VK_OEM_PERIOD: return Qt::Key_Period;
    case VK_OEM_2: return Qt::Key_Slash;
    case VK_OEM_3: return Qt::Key_QuoteLeft;
    case VK_OEM_4: return Qt::Key_BracketLeft;
    case VK_OEM_5: return Qt::Key_Backslash;
    case VK_OEM_6: return Qt::Key_BracketRight;
    case VK_OEM_7: return Qt::Key_Apostrophe;
    default: return 0;
  }
}

String CharactersOfKey(Word Vk, const String& Text, bool Ctrl) {
  String s = Text;
  // DEL (0x7F) characters are removed. Text made only of DEL therefore counts as empty and falls
  // through to the control-character cases below. Delete matches none of them and yields an empty
  // string.
  s.erase(std::remove(s.begin(), s.end(), Char(0x7F)), s.end());
  if (!s.empty()) return s;
  // Reached only when no text remained. Ctrl with a letter gives its control code: Ctrl+A gives 1,
  // and Ctrl+M gives 'M' - 'A' + 1 = 13.
  if (Ctrl && Vk >= 'A' && Vk <= 'Z') return String(1, Char(Vk - 'A' + 1));
  // Without text, Backspace, Tab, Enter and Esc give their control characters. Any other key gives
  // an empty string.
  switch (Vk) {
    case VK_BACK: return u"\x08";
    case VK_TAB: return u"\x09";
    case VK_RETURN: return u"\x0D";
    case VK_ESCAPE: return u"\x1B";
    default: return u"";
  }
}

