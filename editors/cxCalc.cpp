/*
 * Implements a push-button calculator control and a text editor whose drop-down popup hosts it.
 * The calculator keeps its operand, pending operator, memory and entry status in fields, but holds
 * the current number only as display text. Most button clicks therefore parse that text, compute,
 * and show the result again. Mouse and keyboard input both end in ButtonClick, which dispatches to
 * the entry, operator, unary and memory handlers. The popup subclass makes the editor's text its
 * display. The editor's properties parse, check and format numbers with the control's locale,
 * precision and display options. Handlers fired by a change may free the control, so those calls
 * are wrapped in destroy guards.
 */
#include "editors/cxCalc.h"

#include <cfloat>
#include <cmath>

#include "foundation/cxGraphics.h"
#include "foundation/cxLookAndFeelPainters.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/sysutils.h"

namespace {

// Relies on the four arithmetic kinds being consecutive from cbDiv to cbAdd, as the captions table
// in CreateLayout lists them; IsMemory relies on the same for cbMC to cbMP.
bool IsArithmetic(TcxCalcButtonKind AKind) { return AKind >= cbDiv && AKind <= cbAdd; }
// Operators are the kinds that end an operand: the four arithmetic ones, percent and equals, all
// handled by PerformOperator.
bool IsOperator(TcxCalcButtonKind AKind) { return IsArithmetic(AKind) || AKind == cbPercent || AKind == cbEqual; }
bool IsMemory(TcxCalcButtonKind AKind) { return AKind >= cbMC && AKind <= cbMP; }

// A result the display can show: finite and within the range of a double.
bool IsShowable(long double AValue) { return std::isfinite(AValue) && std::fabs(AValue) <= DBL_MAX; }

// Grid placement of the buttons below the top row: {row, column}; column 0
// is the memory column.
struct TGridPlace {
  TcxCalcButtonKind Kind;
  Integer Row, Column;
};
// Rows start at 1 because row 0 holds Back, CE and C, which LayoutButtons places separately,
// right-aligned above the grid.
constexpr TGridPlace kGrid[] = {
    {cbMC, 1, 0},   {cbNum7, 1, 1}, {cbNum8, 1, 2}, {cbNum9, 1, 3},    {cbDiv, 1, 4}, {cbSqrt, 1, 5},
    {cbMR, 2, 0},   {cbNum4, 2, 1}, {cbNum5, 2, 2}, {cbNum6, 2, 3},    {cbMul, 2, 4}, {cbPercent, 2, 5},
    {cbMS, 3, 0},   {cbNum1, 3, 1}, {cbNum2, 3, 2}, {cbNum3, 3, 3},    {cbSub, 3, 4}, {cbRev, 3, 5},
    {cbMP, 4, 0},   {cbNum0, 4, 1}, {cbSign, 4, 2}, {cbDecimal, 4, 3}, {cbAdd, 4, 4}, {cbEqual, 4, 5},
};

}  // namespace

// CreateLayout must run before Init, because Init grays memory buttons in FButtons. The final
// SetBounds applies the design size, which CalcSize reshapes whenever it runs.
TcxCustomCalculator::TcxCustomCalculator(TComponent* AOwner) : TcxControl(AOwner) {
  // Opaque (it paints every pixel) and without double clicks: each click of
  // a quick pair is a press of its own.
  SetControlStyle((ControlStyle() | csOpaque | csCaptureMouse) & ~csDoubleClicks);
  SetBorderStyle(cxcbsNone);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetTabStop(true);
  CreateLayout();
  Init();
  SetBounds(Left(), Top(), cxCalcDesignWidth, cxCalcDesignHeight);
}

TcxCustomCalculator::~TcxCustomCalculator() = default;

// Fills FButtons in kind order: index i gets kind i and the i-th caption, so the captions array
// must follow the enum order. Colors go by group: kinds up to cbClear are maroon; memory,
// arithmetic and equals are red; the remaining kinds from cbSqrt on are navy; the rest are blue.
void TcxCustomCalculator::CreateLayout() {
  static const char16_t* const captions[cxCalcButtonCount] = {
      u"Back", u"CE", u"C", u"MC", u"MR", u"MS", u"M+", u"0", u"1", u"2", u"3", u"4", u"5", u"6",
      u"7", u"8", u"9", u"+/-", u"", u"/", u"*", u"-", u"+", u"sqrt", u"%", u"1/x", u"="};
  for (Integer i = 0; i < cxCalcButtonCount; ++i) {
    TcxCalcButtonInfo& b = FButtons[static_cast<size_t>(i)];
    b.Kind = i;
    b.Text = captions[i];
    if (i <= cbClear)
      b.FontColor = clMaroon;
    else if (IsMemory(i) || IsArithmetic(i) || i == cbEqual)
      b.FontColor = clRed;
    else if (i >= cbSqrt)
      b.FontColor = clNavy;
    else
      b.FontColor = clBlue;
  }
  // The decimal caption comes from the locale's separator at layout time, replacing the empty
  // caption in the table.
  FButtons[cbDecimal].Text = String(1, FormatSettings().DecimalSeparator);
}

// Returns to a fresh state: cbEqual as the pending operator means the next operator computes
// nothing, the memory is empty, and the next digit starts a new number. The display text is not
// touched.
void TcxCustomCalculator::Init() {
  FStatus = csNewNumber;
  FOperator = cbEqual;
  FOperand = 0;
  FMemory = 0;
  UpdateMemoryButtons();
}

void TcxCustomCalculator::SetAutoFontSize(bool Value) {
  if (FAutoFontSize == Value) return;
  FAutoFontSize = Value;
  CalcSize();
}

void TcxCustomCalculator::SetShowFocusRect(bool Value) {
  if (FShowFocusRect == Value) return;
  FShowFocusRect = Value;
  // Only the equals button carries the focus frame, so only it is repainted.
  InvalidateButton(cbEqual);
}

// ---- Layout --------------------------------------------------------------------------------

void TcxCustomCalculator::Resize() {
  TcxControl::Resize();
  CalcSize();
}

// Derives every size from one button height h, scaled from the design metrics with MulDiv. With
// AutoFontSize, the available height is the client height or the width scaled to the design
// aspect, whichever is smaller. h then grows while the estimated column height (five buttons plus
// six gaps) gets nearer to that space. Otherwise h is twice the font's height for a digit. The
// client area is then set to the computed size.
void TcxCustomCalculator::CalcSize() {
  // SetBounds below may raise Resize, which calls back here; the flag makes that nested call
  // return at once.
  if (FSizing) return;
  Integer h = cxCalcDesignButtonHeight;
  if (FAutoFontSize) {
    const Integer available = std::min(ClientHeight(), MulDiv(ClientWidth(), cxCalcDesignHeight, cxCalcDesignWidth));
    auto distance = [&](Integer H) { return std::abs(5 * H + 6 * (3 * H / cxCalcDesignButtonHeight) - available); };
    while (distance(h + 1) < distance(h)) ++h;
  } else {
    TcxScreenCanvas canvas;
    canvas.SetFont(Font());
    h = std::max(1, 2 * canvas.GetTextHeight(u"0"));
  }
  FBtnHeight = h;
  FBtnWidth = MulDiv(h, cxCalcDesignButtonWidth, cxCalcDesignButtonHeight);
  FXOffset = FYOffset = MulDiv(h, cxCalcDesignGap, cxCalcDesignButtonHeight);
  // Back, CE and C in the top row are 1.7 times as wide as the other buttons.
  FLargeBtnWidth = MulDiv(FBtnWidth, 17, 10);
  FFontSize = MulDiv(h, cxCalcDesignFontSize, cxCalcDesignButtonHeight);
  FCalcHeight = 5 * FBtnHeight + 6 * FYOffset;
  // Matches LayoutButtons: six button widths, a margin on each side, the gaps between columns, and
  // the extra x + 4 after the memory column. For example, x = 4 and w = 40 give 240 + 32 + 4 =
  // 276.
  FCalcWidth = 6 * FBtnWidth + 8 * FXOffset + 4;
  LayoutButtons();
  if (ClientWidth() != FCalcWidth || ClientHeight() != FCalcHeight) {
    FSizing = true;
    SetBounds(Left(), Top(), Width() - ClientWidth() + FCalcWidth, Height() - ClientHeight() + FCalcHeight);
    FSizing = false;
  }
  Invalidate();
}

// Column 0 sits at the left margin, and the other columns start after a wider gutter g. With x = 4
// and w = 40, g = 52, so column 1 begins at 56 and column 2 at 100. Row R spans from R * (h + y) +
// y to (R + 1) * (h + y), exactly h tall.
void TcxCustomCalculator::LayoutButtons() {
  const Integer x = FXOffset, y = FYOffset, w = FBtnWidth, h = FBtnHeight;
  const Integer g = w + 2 * x + 4;
  auto rowTop = [&](Integer R) { return R * (h + y) + y; };
  for (const TGridPlace& p : kGrid) {
    const Integer left = p.Column == 0 ? x : x + g + (p.Column - 1) * (x + w);
    FButtons[static_cast<size_t>(p.Kind)].BtnRect = TRect{left, rowTop(p.Row), left + w, (p.Row + 1) * (h + y)};
  }
  // The top row is filled right to left from the equals button's right edge: C, then CE, then
  // Back. Each is FLargeBtnWidth wide, separated by the gap y.
  Integer right = FButtons[cbEqual].BtnRect.Right;
  for (TcxCalcButtonKind kind : {cbClear, cbCancel, cbBack}) {
    FButtons[static_cast<size_t>(kind)].BtnRect = TRect{right - FLargeBtnWidth, y, right, y + h};
    right -= FLargeBtnWidth + y;
  }
}

// Returns the kind of the first button whose rectangle contains P, or cbNone when none does.
TcxCalcButtonKind TcxCustomCalculator::ButtonAt(const TPoint& P) const {
  for (const TcxCalcButtonInfo& b : FButtons)
    if (PtInRect(b.BtnRect, P)) return b.Kind;
  return cbNone;
}

// ---- Display -------------------------------------------------------------------------------

long double TcxCustomCalculator::GetDisplayValue() {
  if (FStatus == csError) return 0;
  String text = Trim(GetDisplay());
  if (text.empty()) text = u"0";
  std::erase(text, FormatSettings().ThousandSeparator);
  double value = 0;
  return TryStrToFloat(text, value) ? value : 0;
}

void TcxCustomCalculator::SetDisplayValue(long double Value) { (void)ShowValue(Value); }

// Infinities, NaN and results beyond the double range become the error display. Other values are
// shown in general format with at most MaxDisplayLength significant digits. Returns false only
// when the control was freed on the way.
bool TcxCustomCalculator::ShowValue(long double Value) {
  if (!IsShowable(Value)) return SetError();
  return ShowText(FloatToStrF(static_cast<double>(Value), ffGeneral, MaxDisplayLength(), 0));
}

bool TcxCustomCalculator::ShowText(const String& AText) {
  // Unchanged text returns early, so OnDisplayChange fires only on a real change.
  if (AText == GetDisplay()) return true;
  TcxDestroyGuard guard(this);  // the popup's editor hears of the text and may free us
  SetDisplay(AText);
  if (guard.Alive() && OnDisplayChange) OnDisplayChange(this);
  // Tells the caller whether this object still exists; a caller that goes on to use members must
  // stop when it is false.
  return guard.Alive();
}

bool TcxCustomCalculator::SetError() {
  FStatus = csError;
  // FBeepOnError is read before ShowText because the object may already be freed when the beep
  // sounds.
  const bool beep = FBeepOnError;
  const bool alive = ShowText(cxCalcErrorText);
  if (beep) MessageBeep(0);
  return alive;
}

// The first entry key after an operator or a result starts the number from "0" and switches to
// entering. While already entering, it does nothing and reports true.
bool TcxCustomCalculator::StartNumber() {
  if (FStatus != csNewNumber) return true;
  FStatus = csEntering;
  return ShowText(u"0");
}

// ---- Buttons -------------------------------------------------------------------------------

void TcxCustomCalculator::ButtonClick(TcxCalcButtonKind AKind) {
  // The handler sees every click first, including kinds outside the button range, and sees the
  // state as it was before the press.
  if (OnButtonClick) {
    TcxDestroyGuard Alive(this);  // the handler may free the calculator
    OnButtonClick(this, AKind);
    if (!Alive.Alive()) return;
  }
  if (AKind < 0 || AKind >= cxCalcButtonCount) return;
  // In the error state only CE and C work; any other button shows the error again and beeps again
  // when beeping is on.
  if (FStatus == csError && AKind != cbCancel && AKind != cbClear) {
    (void)SetError();
    return;
  }
  // CE and C act alike here: both drop the pending operator and show 0, while the memory is kept.
  if (AKind == cbCancel || AKind == cbClear) {
    FStatus = csNewNumber;
    FOperator = cbEqual;
    (void)ShowText(u"0");
  } else if (IsOperator(AKind)) {
    PerformOperator(AKind);
  } else if (IsMemory(AKind)) {
    PerformMemory(AKind);
  } else if (AKind == cbSqrt || AKind == cbRev) {
    PerformUnary(AKind);
  } else if (AKind == cbSign) {
    (void)ShowValue(-GetDisplayValue());
  } else {
    PerformEntry(AKind);
  }
}

// Edits the shown text character by character for Back, the decimal separator and digits, after
// StartNumber has replaced a finished result with "0".
void TcxCustomCalculator::PerformEntry(TcxCalcButtonKind AKind) {
  if (!StartNumber()) return;
  String text = GetDisplay();
  if (AKind == cbBack) {
    // A single character, or a minus sign with one digit, erases to "0" rather than to an empty or
    // lone "-" display.
    const bool last = text.size() <= 1 || (text.size() == 2 && text[0] == u'-');
    (void)ShowText(last ? String(u"0") : text.substr(0, text.size() - 1));
    return;
  }
  if (AKind == cbDecimal) {
    const Char separator = FormatSettings().DecimalSeparator;
    // A second separator is ignored, without a beep.
    if (text.find(separator) == String::npos) (void)ShowText(text + separator);
    return;
  }
  // A lone zero is replaced, so typing 5 on "0" gives "5", not "05".
  if (text == u"0") text.clear();
  const Integer minus = !text.empty() && text[0] == u'-' ? 1 : 0;
  // The limit does not count a leading minus. With a limit of 3, "-12" has size 3, which is still
  // below 3 + 1, so one more digit gives "-123".
  if (static_cast<Integer>(text.size()) < MaxDisplayLength() + minus)
    (void)ShowText(text + Char(u'0' + (AKind - cbNum0)));
  else if (FBeepOnError)
    MessageBeep(0);
}

void TcxCustomCalculator::PerformUnary(TcxCalcButtonKind AKind) {
  // Set before the value is read. With an arithmetic operator pending, the result stays the
  // entered operand, so the next operator or equals combines it. Otherwise it counts as a finished
  // result and the next digit starts afresh.
  FStatus = IsArithmetic(FOperator) ? csEntering : csNewNumber;
  const long double x = GetDisplayValue();
  // The square root of a negative number and the reciprocal of zero are errors; other results can
  // still become errors inside ShowValue.
  if (AKind == cbSqrt)
    (void)(x < 0 ? SetError() : ShowValue(std::sqrt(x)));
  else
    (void)(x == 0 ? SetError() : ShowValue(1 / x));
}

// Combines only when an operand has been entered since the last operator, so pressing operators in
// a row just replaces the pending one. Afterwards the shown value becomes FOperand, the left side
// of the next operation.
void TcxCustomCalculator::PerformOperator(TcxCalcButtonKind AKind) {
  if (FStatus == csEntering) {
    FStatus = csNewNumber;
    long double x = GetDisplayValue();
    // Percent rescales the entered value by the pending operator. For * and / it becomes a
    // fraction: 50 % gives 0.5. For + and - it becomes a share of the left operand: 200 + 10 %
    // gives x = 200 * 10 / 100 = 20 and shows 220. With no operator pending, it stays as typed.
    if (AKind == cbPercent) {
      if (FOperator == cbDiv || FOperator == cbMul)
        x = x / 100;
      else if (FOperator == cbSub || FOperator == cbAdd)
        x = FOperand * x / 100;
    }
    // An error (division by zero, overflow) still takes this button as the
    // pending operator and still reports the result below.
    if (IsArithmetic(FOperator)) {
      const bool alive = FOperator == cbDiv && x == 0 ? SetError()
                                                      : ShowValue(FOperator == cbDiv   ? FOperand / x
                                                                  : FOperator == cbMul ? FOperand * x
                                                                  : FOperator == cbSub ? FOperand - x
                                                                                       : FOperand + x);
      // The control was freed, so no member may be touched.
      if (!alive) return;
    }
  }
  FOperator = AKind;
  // Read back from the display, so the operand is the shown value rounded to MaxDisplayLength
  // digits, not the exact result; after an error it is 0.
  FOperand = GetDisplayValue();
  // Only percent and equals report a result; the four arithmetic operators show an intermediate
  // one.
  if ((AKind == cbPercent || AKind == cbEqual) && OnResult) OnResult(this);
}

void TcxCustomCalculator::PerformMemory(TcxCalcButtonKind AKind) {
  switch (AKind) {
    case cbMS:
      // MS and M+ end the entry, so the next digit starts a new number.
      FStatus = csNewNumber;
      FMemory = GetDisplayValue();
      break;
    case cbMP: {
      FStatus = csNewNumber;
      const long double sum = FMemory + GetDisplayValue();
      // An overflowing sum is an error; the memory keeps what it had.
      if (!IsShowable(sum)) {
        (void)SetError();
        return;
      }
      FMemory = sum;
      break;
    }
    case cbMR:
      FStatus = csNewNumber;
      // MR shows the memory as an entered number. The status ends as entering, so further digits
      // extend it and the next operator uses it as its right operand. The memory is unchanged, so
      // the buttons need no update.
      if (StartNumber()) (void)ShowValue(FMemory);
      return;
    default:
      // MC clears the memory.
      FMemory = 0;
  }
  UpdateMemoryButtons();
}

// MC and MR are grayed while the memory is zero, which makes MouseDown ignore them; keyboard
// shortcuts still reach ButtonClick.
void TcxCustomCalculator::UpdateMemoryButtons() {
  for (TcxCalcButtonKind kind : {cbMC, cbMR}) {
    FButtons[static_cast<size_t>(kind)].Grayed = FMemory == 0;
    InvalidateButton(kind);
  }
}

// ---- Clipboard -----------------------------------------------------------------------------

void TcxCustomCalculator::CopyToClipboard() { Clipboard()->SetAsText(GetDisplay()); }

// Only clipboard text is read. Every occurrence of the locale's currency symbol is removed, and
// unreadable text becomes 0. The value then replaces the display as an entered number, so a
// following operator uses it.
void TcxCustomCalculator::PasteFromClipboard() {
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  String text = Clipboard()->AsText();
  const String currency = FormatSettings().CurrencyString;
  if (!currency.empty())
    for (size_t at = text.find(currency); at != String::npos; at = text.find(currency, at))
      text.erase(at, currency.size());
  double value = 0;
  if (!TryStrToFloat(Trim(text), value)) value = 0;
  FStatus = csEntering;
  SetDisplayValue(value);
}

// ---- Keyboard ------------------------------------------------------------------------------

void TcxCustomCalculator::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  const bool ctrl = (Shift & ssCtrl) != 0;
  TcxCalcButtonKind kind = cbNone;
  switch (Key) {
    case VK_DELETE: kind = cbCancel; break;
    case VK_ESCAPE: kind = cbClear; break;
    case VK_F9: kind = cbSign; break;
    case VK_RETURN: kind = cbEqual; break;
    // Plain C clears; Ctrl+C is left unmapped so that KeyPress receives it as a control character
    // and copies.
    case 'C': kind = ctrl ? cbNone : cbClear; break;
    case 'R': kind = ctrl ? cbMR : cbRev; break;
    case 'L': kind = ctrl ? cbMC : cbNone; break;
    case 'M': kind = ctrl ? cbMS : cbNone; break;
    case 'P': kind = ctrl ? cbMP : cbNone; break;
    default: break;
  }
  // Recorded for KeyPress, which follows this key down but has only the character. It needs the
  // key code to register the held key, and needs to know whether this is an auto-repeat.
  FLastKey = Key;
  // A key already in the held list is an auto-repeat.
  FLastKeyRepeats = IsKeyHeld(Key);
  if (kind == cbNone) return;
  const Word key = Key;
  // Consumed only when mapped, so other keys go on to the character stage.
  Key = 0;
  KeyButton(key, FLastKeyRepeats, kind);
}

void TcxCustomCalculator::KeyPress(Char& Key) {
  TcxControl::KeyPress(Key);
  constexpr Char kCtrlC = 3, kCtrlV = 22, kBackspace = 8;
  // Ctrl+C and Ctrl+V arrive as characters 3 and 22.
  if (Key == kCtrlC) return CopyToClipboard();
  if (Key == kCtrlV) return PasteFromClipboard();
  TcxCalcButtonKind kind = cbNone;
  if (Key >= u'0' && Key <= u'9')
    kind = cbNum0 + (Key - u'0');
  else if (Key == FormatSettings().DecimalSeparator)
    kind = cbDecimal;
  else if (Key == kBackspace)
    kind = cbBack;
  else {
    static const std::pair<Char, TcxCalcButtonKind> chars[] = {{u'/', cbDiv}, {u'*', cbMul}, {u'-', cbSub},
                                                               {u'+', cbAdd}, {u'@', cbSqrt}, {u'%', cbPercent},
                                                               {u'=', cbEqual}};
    for (const auto& [c, k] : chars)
      if (Key == c) kind = k;
  }
  if (kind == cbNone) return;
  Key = 0;
  // Uses the key code recorded by the matching KeyDown, so releasing that key raises the button
  // again.
  KeyButton(FLastKey, FLastKeyRepeats, kind);
}

void TcxCustomCalculator::KeyUp(Word& Key, TShiftState Shift) {
  TcxControl::KeyUp(Key, Shift);
  ReleaseKey(Key);
}

bool TcxCustomCalculator::IsKeyHeld(Word AKey) const {
  return std::any_of(FHeldKeys.begin(), FHeldKeys.end(), [AKey](const THeldKey& H) { return H.Key == AKey; });
}

// Auto-repeat presses only Back again: holding a digit or operator acts once, while holding Back
// keeps erasing. A first press is recorded so that ReleaseKey can raise the button on key up.
void TcxCustomCalculator::KeyButton(Word AKey, bool ARepeats, TcxCalcButtonKind AKind) {
  if (ARepeats && AKind != cbBack) return;  // held down: acts once
  if (!ARepeats) FHeldKeys.push_back(THeldKey{AKey, AKind});
  SetButtonDown(AKind, true);
  ButtonClick(AKind);
}

void TcxCustomCalculator::ReleaseKey(Word AKey) {
  const auto held = std::find_if(FHeldKeys.begin(), FHeldKeys.end(), [AKey](const THeldKey& H) { return H.Key == AKey; });
  if (held == FHeldKeys.end()) return;
  const TcxCalcButtonKind button = held->Button;
  FHeldKeys.erase(held);
  // Another held key may still show the same button ("=" and Enter).
  const bool shared = std::any_of(FHeldKeys.begin(), FHeldKeys.end(),
                                  [button](const THeldKey& H) { return H.Button == button; });
  if (!shared) SetButtonDown(button, false);
}

// Each ReleaseKey call removes one entry, so the loop ends.
void TcxCustomCalculator::ReleaseAllKeys() {
  while (!FHeldKeys.empty()) ReleaseKey(FHeldKeys.back().Key);
}

// ---- Mouse ---------------------------------------------------------------------------------

void TcxCustomCalculator::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  // Only left presses on an ungrayed button start a press; the capture keeps the release coming
  // here even outside the control.
  if (Button != mbLeft) return;
  const TcxCalcButtonKind kind = ButtonAt(TPoint{X, Y});
  if (kind == cbNone || FButtons[static_cast<size_t>(kind)].Grayed) return;
  // FDownButton is the button the press began on. FPressedButton is that button while the pointer
  // stays over it, and cbNone once it leaves.
  FDownButton = FPressedButton = kind;
  SetMouseCapture(true);
  InvalidateButton(kind);
}

void TcxCustomCalculator::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  const TcxCalcButtonKind at = ButtonAt(TPoint{X, Y});
  // During a press, only the pressed look toggles as the pointer leaves or re-enters the button;
  // hot tracking is suspended.
  if (FDownButton != cbNone) {
    const TcxCalcButtonKind pressed = at == FDownButton ? FDownButton : cbNone;
    if (pressed == FPressedButton) return;
    FPressedButton = pressed;
    return InvalidateButton(FDownButton);
  }
  const TcxCustomLookAndFeelPainter* painter = PainterOf(PainterClass());
  // Hot tracking happens only when the painter supports it; both the old and the new hot button
  // are repainted.
  if (!painter || !painter->HotTracksButtons() || at == FHotButton) return;
  InvalidateButton(FHotButton);
  FHotButton = at;
  InvalidateButton(FHotButton);
}

void TcxCustomCalculator::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || FDownButton == cbNone) return;
  const TcxCalcButtonKind kind = FDownButton;
  // A click happens only when the release is over the button where the press began, so dragging
  // off cancels it.
  const bool over = ButtonAt(TPoint{X, Y}) == kind;
  FDownButton = FPressedButton = cbNone;
  SetMouseCapture(false);
  InvalidateButton(kind);
  // ButtonClick comes last, after the press state is cleared and the mouse freed, because its
  // handlers may free the control.
  if (over) ButtonClick(kind);
}

void TcxCustomCalculator::HandleMouseLeave(TControl* AControl) {
  TcxControl::HandleMouseLeave(AControl);
  InvalidateButton(FHotButton);
  FHotButton = cbNone;
}

void TcxCustomCalculator::HandleFocusChange() {
  TcxControl::HandleFocusChange();
  // A key released elsewhere never reaches us: forget it.
  ReleaseAllKeys();
  // The equals button shows the default look and the focus frame only while the control is
  // focused.
  InvalidateButton(cbEqual);
}

// ---- Painting ------------------------------------------------------------------------------

void TcxCustomCalculator::SetButtonDown(TcxCalcButtonKind AKind, bool ADown) {
  FButtons[static_cast<size_t>(AKind)].Down = ADown;
  InvalidateButton(AKind);
}

// Out-of-range kinds such as cbNone, and a control without a window, are ignored. This lets
// callers pass FHotButton freely and lets Init run from the constructor.
void TcxCustomCalculator::InvalidateButton(TcxCalcButtonKind AKind) {
  if (AKind < 0 || AKind >= cxCalcButtonCount || !HandleAllocated()) return;
  InvalidateArea(FButtons[static_cast<size_t>(AKind)].BtnRect, false);
}

// The first matching state wins. Disabled comes first, then pressed by key or mouse. Then hot,
// unless the mouse press began on this very button. Last is the default look for equals while
// focused.
TcxButtonState TcxCustomCalculator::ButtonState(TcxCalcButtonKind AKind) {
  const TcxCalcButtonInfo& b = FButtons[static_cast<size_t>(AKind)];
  if (b.Grayed || !Enabled()) return cxbsDisabled;
  if (b.Down || FPressedButton == AKind) return cxbsPressed;
  if (FHotButton == AKind && FDownButton != AKind) return cxbsHot;
  if (AKind == cbEqual && Focused()) return cxbsDefault;
  return cxbsNormal;
}

void TcxCustomCalculator::Paint() {
  TcxCanvas* canvas = cxCanvas();
  canvas->SetBrushColor(Color());
  canvas->Canvas()->FillRect(ClientRect());
  canvas->SetFont(Font());
  if (FAutoFontSize) {
    canvas->GetFont()->SetSize(FFontSize);
    // Auto-sized fonts turn bold once they reach cxCalcBoldFontSize; below it the style is
    // cleared.
    canvas->GetFont()->SetStyle(FFontSize >= cxCalcBoldFontSize ? TFontStyles(fsBold) : TFontStyles());
  }
  const TcxCustomLookAndFeelPainter* painter = PainterOf(PainterClass());
  // Without a painter, only the background is drawn.
  if (!painter) return;
  for (const TcxCalcButtonInfo& b : FButtons) {
    const TcxButtonState state = ButtonState(b.Kind);
    painter->PaintButton(canvas, b.BtnRect, state);
    TRect text = b.BtnRect;
    // Pressed captions shift by the painter's amount, so the text moves with the sunken face.
    if (state == cxbsPressed) OffsetRect(text, painter->PressedContentShift(), painter->PressedContentShift());
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->GetFont()->SetColor(state == cxbsDisabled ? clGrayText : b.FontColor);
    canvas->DrawTextWithFlags(b.Text, text, state != cxbsDisabled, cxAlignHCenter | cxAlignVCenter | cxSingleLine);
  }
  if (Focused() && FShowFocusRect) {
    TRect focus = FButtons[cbEqual].BtnRect;
    // Inset 3 pixels so the frame sits inside the button's edge.
    InflateRect(focus, -3, -3);
    canvas->DrawFocusFrame(focus);
  }
}

// ---------------------------------------------------------------------------
// The calculator editor

namespace {

// Magnitudes a number may have: the smallest positive double and the
// largest one.
constexpr double cxCalcMinMagnitude = DBL_TRUE_MIN;
constexpr double cxCalcMaxMagnitude = DBL_MAX;

// Returns a copy of AText with every AChar removed; used to drop thousand separators before
// parsing.
String WithoutChar(const String& AText, Char AChar) {
  String result;
  for (Char c : AText)
    if (c != AChar) result += c;
  return result;
}

// "1.50000E+003" -> "1.5E+003": trailing zeros of the mantissa, then a
// trailing decimal separator, go.
String TrimMantissa(const String& AText, Char ASeparator) {
  // Only the mantissa (the part before the first E or e) is trimmed, and only when it holds a
  // separator, so "1500" keeps its zeros.
  const size_t e = AText.find_first_of(u"Ee");
  String mantissa = AText.substr(0, e);
  const String exponent = e == String::npos ? String() : AText.substr(e);
  if (mantissa.find(ASeparator) != String::npos) {
    while (!mantissa.empty() && mantissa.back() == u'0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == ASeparator) mantissa.pop_back();
  }
  return mantissa + exponent;
}

}  // namespace

TcxPopupCalculator::TcxPopupCalculator(TComponent* AOwner, TcxCustomCalcEdit* AEdit)
    : TcxCustomCalculator(AOwner), FEdit(AEdit) {
  // Tab leaves the editor rather than the popup's own focus order.
  SetKeys(dkTab);
}

// The popup has no display of its own: the editor's text is the display, so GetDisplayValue and
// ShowText work on it.
String TcxPopupCalculator::GetDisplay() const { return FEdit->Text(); }

// Changes go through the editor, which may refuse them; GetDisplay then still returns the old
// text.
void TcxPopupCalculator::SetDisplay(const String& AText) { FEdit->CalculatorDisplayChanged(AText); }

// Follows the editor's look and feel, falling back to the calculator's own painter class when the
// style provides none.
TcxCustomLookAndFeelPainterClass TcxPopupCalculator::PainterClass() const {
  TcxCustomLookAndFeelPainterClass painter = FEdit->Style()->LookAndFeel()->GetPainterClass();
  return painter ? painter : TcxCustomCalculator::PainterClass();
}

void TcxPopupCalculator::RequestHide() {
  if (OnHidePopup) OnHidePopup(this);
}

void TcxPopupCalculator::KeyDown(Word& Key, TShiftState Shift) {
  const bool alt = Shift & ssAlt, ctrl = Shift & ssCtrl, shift = Shift & ssShift;
  // Escape, F4 without Alt, and Alt+Up or Alt+Down close the popup through OnHidePopup, which the
  // editor wires to ClosePopup(true).
  if (Key == VK_ESCAPE || (Key == VK_F4 && !alt) || ((Key == VK_UP || Key == VK_DOWN) && alt)) {
    Key = 0;
    return RequestHide();
  }
  // Shift+Insert pastes and Ctrl+Insert copies; with both held, Shift wins.
  if (Key == VK_INSERT && (shift || ctrl)) {
    if (shift) PasteFromClipboard();
    else CopyToClipboard();
    Key = 0;
    return;
  }
  if (Key == VK_TAB && !alt && !ctrl) {
    // As Tab in the editor: the popup closes keeping the calculator's
    // result, and the focus moves on from the editor.
    Key = 0;
    // Kept locally because closing the popup may free this calculator before SelectNext runs.
    TcxCustomCalcEdit* edit = FEdit;
    TcxDestroyGuard guard(edit);  // closing validates; a handler may free the editor
    RequestHide();
    if (!guard.Alive()) return;
    // Moves forward, or backward with Shift, from the editor within its parent.
    if (TWinControl* parent = edit->Parent()) parent->SelectNext(edit, !shift, true);
    return;
  }
  // Read before the base handler, which zeroes Key after mapping Enter to equals.
  const bool enter = Key == VK_RETURN;
  TcxDestroyGuard guard(this);  // "=" changes the editor's text: its handlers may free it and us
  TcxCustomCalculator::KeyDown(Key, Shift);
  // Enter computes the result and then always closes the popup.
  if (enter && guard.Alive()) RequestHide();
}

void TcxPopupCalculator::KeyPress(Char& Key) {
  const bool equal = Key == u'=';
  TcxDestroyGuard guard(this);
  TcxCustomCalculator::KeyPress(Key);
  // A typed "=" closes only when QuickClose is on; the Enter key closes regardless.
  if (equal && guard.Alive() && FEdit->ActiveCalcProperties()->QuickClose()) RequestHide();
}

// ---- Properties ----------------------------------------------------------------------------

void TcxCalcEditPropertiesValues::Assign(TPersistent* Source) {
  TcxUpdateScope update(this);
  TcxTextEditPropertiesValues::Assign(Source);
  // The precision is copied only from a source of the same kind.
  if (auto* source = dynamic_cast<TcxCalcEditPropertiesValues*>(Source)) FPrecision = source->FPrecision;
}

void TcxCalcEditPropertiesValues::RestoreDefaults() {
  TcxUpdateScope update(this);
  TcxTextEditPropertiesValues::RestoreDefaults();
  // Clears the assigned flag, so Precision falls back to the default provider or the built-in
  // default.
  SetPrecision(false);
}

void TcxCalcEditPropertiesValues::SetPrecision(bool Value) {
  if (FPrecision == Value) return;
  FPrecision = Value;
  Changed();
}

TcxCustomCalcEditProperties::TcxCustomCalcEditProperties(TPersistent* AOwner)
    : TcxCustomPopupEditProperties(AOwner) {
  TcxUpdateScope update(this);
  SetBeepOnError(true);
  SetPopupSizeable(false);
  SetImmediateDropDown(false);
  SetPopupAutoSize(true);
}

TcxCustomEditClass TcxCustomCalcEditProperties::GetEditorClass() { return TcxCalcEdit::StaticClass(); }

void TcxCustomCalcEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomCalcEditProperties*>(Source);
  TcxUpdateScope update(this);
  TcxCustomPopupEditProperties::Assign(Source);
  // Sources of another kind, and self-assignment, copy only the base settings.
  if (!source || source == this) return;
  SetBeepOnError(source->BeepOnError());
  // Precision is copied only when the source set it explicitly, so an inherited precision in the
  // source is not made explicit here.
  if (source->CalcAssignedValues()->Precision()) SetPrecision(source->FPrecision);
  SetQuickClose(source->FQuickClose);
  SetScientificFormat(source->FScientificFormat);
  SetUseThousandSeparator(source->FUseThousandSeparator);
}

// Takes the explicit value, else the provider's, else cxCalcDefaultPrecision. Any result that is
// zero, negative or above cxCalcDefaultPrecision falls back to cxCalcDefaultPrecision, so the
// result lies in 1 to cxCalcDefaultPrecision.
Integer TcxCustomCalcEditProperties::Precision() const {
  Integer precision = cxCalcDefaultPrecision;
  if (CalcAssignedValues()->Precision())
    precision = FPrecision;
  else if (DefaultValuesProvider())
    precision = DefaultValuesProvider()->ProvidePrecision();
  return precision >= cxCalcDefaultPrecision + 1 || precision <= 0 ? cxCalcDefaultPrecision : precision;
}

void TcxCustomCalcEditProperties::SetPrecision(Integer Value) {
  TcxUpdateScope update(this);
  // Marks the value as explicit before storing it, so Precision prefers it over the provider's.
  CalcAssignedValues()->SetPrecision(true);
  SetValue(FPrecision, Value);
}

bool TcxCustomCalcEditProperties::ReadNumber(const String& AText, double& ANumber) const {
  return ReadNumber(AText, ANumber, UsesThousandSeparators());
}

// Parses with the control's locale. Infinities, NaN and nonzero magnitudes outside the double
// range are rejected, and ANumber is left unchanged on failure. Zero is always accepted.
bool TcxCustomCalcEditProperties::ReadNumber(const String& AText, double& ANumber, bool AStripSeparators) const {
  const String text = AStripSeparators ? WithoutChar(AText, Locale().ThousandSeparator) : AText;
  double number = 0;
  if (!TryStrToFloat(Trim(text), number, Locale()) || !std::isfinite(number)) return false;
  const double magnitude = std::fabs(number);
  if (number != 0 && (magnitude < cxCalcMinMagnitude || magnitude > cxCalcMaxMagnitude)) return false;
  ANumber = number;
  return true;
}

bool TcxCustomCalcEditProperties::IsCharAcceptable(const String& AText, Integer ASelStart, Integer ASelLength,
                                                   Char AChar) const {
  const bool allowed = (AChar >= u'0' && AChar <= u'9') || AChar == u'+' || AChar == u'-' || AChar == u'E' ||
                       AChar == u'e' || AChar == Locale().DecimalSeparator;
  if (!allowed) return false;
  // Judges the text as it would be after the keystroke, with the selection replaced by the
  // character. For "12" with a selection at 1 of length 1, typing 5 gives "15".
  const String text = AText.substr(0, ASelStart) + String(1, AChar) + AText.substr(ASelStart + ASelLength);
  double number = 0;
  // A typed character is judged without the separators whatever the setting.
  return text == u"-" || ReadNumber(text, number, !FScientificFormat);
}

Variant TcxCustomCalcEditProperties::DisplayToEditValue(const String& AText) const {
  double number = 0;
  // Blank or unreadable text becomes Null rather than 0.
  if (Trim(AText).empty() || !ReadNumber(AText, number)) return Null();
  return Variant(number);
}

String TcxCustomCalcEditProperties::EditValueToText(const Variant& AValue, bool AIsEditing) const {
  if (VarIsNullOrEmpty(AValue)) return String();
  double number = 0;
  if (VarIsNumeric(AValue))
    number = AValue.AsDouble();
  else if (!ReadNumber(VarToStr(AValue), number))
    return VarToStr(AValue);  // shown as it is rather than lost
  // A display format applies only when not editing, so while editing the plain number shows.
  const String format = DisplayFormat();
  if (!AIsEditing && !format.empty()) return FormatFloat(format, number, Locale());
  if (FScientificFormat)
    return TrimMantissa(FloatToStrF(number, ffExponent, Precision(), 0, Locale()), Locale().DecimalSeparator);
  String text = FloatToStrF(number, ffGeneral, Precision(), 0, Locale());
  // Thousands are grouped in the general format only.
  if (FUseThousandSeparator) cxRegroupThousands(text, Locale());
  return text;
}

void TcxCustomCalcEditProperties::CheckDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                                                    IcxCustomEdit* AEdit) {
  const String text = Trim(VarToStr(ADisplayValue));
  double number = 0;
  // Blank text passes this check. Unreadable text sets the error before the base check, which runs
  // either way.
  if (!text.empty() && !ReadNumber(text, number)) {
    AError = true;
    AErrorText = LoadResourceText(cxSEditNumericValueConvertError);
  }
  TcxCustomPopupEditProperties::CheckDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

bool TcxCustomCalcEditProperties::AcceptsEditValue(Variant& AValue, bool) const {
  // Null, empty and numeric values are accepted as they are; strings are accepted only when empty
  // or readable as a number.
  if (VarIsNullOrEmpty(AValue) || VarIsNumeric(AValue)) return true;
  double number = 0;
  return VarIsStr(AValue) && (VarToStr(AValue).empty() || ReadNumber(VarToStr(AValue), number));
}

void TcxCalcEditModel::KeyPress(Char& Key) {
  auto* properties = static_cast<TcxCustomCalcEditProperties*>(Properties());
  // Both comma and period type the locale's decimal separator, so either key works in any locale.
  if (Key == u',' || Key == u'.') Key = properties->Locale().DecimalSeparator;
  // Control characters below 32, such as Backspace, skip the check and go straight to the base
  // model.
  if (Key >= 32 && !properties->IsCharAcceptable(Text(), SelStart(), SelLength(), Key)) {
    Key = 0;
    Beep();
    return;
  }
  TcxMaskEditModel::KeyPress(Key);
}

// ---- Editor --------------------------------------------------------------------------------

TcxCustomCalcEdit::TcxCustomCalcEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomPopupEdit(AOwner, AIsInplace) {
  // The calculator lives in the popup window and reaches back to this editor for its display.
  FCalculator = new TcxPopupCalculator(PopupWindow(), this);
  // The button size follows the editor's font, set in PreparePopup, rather than the popup's size.
  FCalculator->SetAutoFontSize(false);
  FCalculator->SetParent(PopupWindow());
  // Every close request from the calculator accepts the result.
  FCalculator->OnHidePopup = TNotifyEvent(this, &TcxCustomCalcEdit::CalculatorHide);
  static_cast<TcxCustomPopupEditProperties*>(Properties())->SetPopupControl(FCalculator);
  // A new editor starts at 0.
  SetEditValue(Variant(0.0));
}

TcxCustomCalcEditProperties* TcxCustomCalcEdit::ActiveCalcProperties() {
  return static_cast<TcxCustomCalcEditProperties*>(ActiveProperties());
}

std::unique_ptr<TcxTextEditModel> TcxCustomCalcEdit::CreateModel(TcxCustomTextEditProperties* AProperties) {
  return std::make_unique<TcxCalcEditModel>(static_cast<TcxCustomCalcEditProperties*>(AProperties));
}

// Drops down only when the value may be changed, since the calculator writes into the text.
bool TcxCustomCalcEdit::CanDropDown() const {
  auto* self = const_cast<TcxCustomCalcEdit*>(this);
  return !self->ActiveProperties()->ReadOnly() && self->CanModifyValue();
}

TSize TcxCustomCalcEdit::GetPopupContentSize() { return TSize{FCalculator->Width(), FCalculator->Height()}; }

void TcxCustomCalcEdit::PopupClientRectChanged(const TRect& AClientRect) {
  // Moves the calculator into the popup's client area but keeps the size CalcSize gave it.
  FCalculator->SetBounds(AClientRect.Left, AClientRect.Top, FCalculator->Width(), FCalculator->Height());
}

void TcxCustomCalcEdit::ApplyCalculatorSettings() {
  TcxCustomCalcEditProperties* p = ActiveCalcProperties();
  FCalculator->SetBeepOnError(p->BeepOnError());
  FCalculator->SetPrecision(p->Precision());
}

// Order matters: settings and font come first, then CalcSize so the size follows the font. Then
// Init, so each popup starts with a clear state and empty memory. The text and modified flag are
// saved so that DropErrorResult can restore them.
void TcxCustomCalcEdit::PreparePopup() {
  TcxCustomPopupEdit::PreparePopup();
  ApplyCalculatorSettings();
  FCalculator->SetFont(Style()->GetVisibleFont());
  FCalculator->CalcSize();
  FCalculator->Init();
  FTextBeforePopup = Text();
  FModifiedBeforePopup = IsModified();
}

void TcxCustomCalcEdit::LayoutPopupWindow() { TcxCustomDropDownEdit::LayoutPopupWindow(); }

void TcxCustomCalcEdit::CalculatorDisplayChanged(const String& AText) {
  TcxDestroyGuard guard(this);  // the OnEditing handler may free the editor
  // The editing check may refuse; then the display keeps its old text.
  if (!DoEditing() || !guard.Alive()) return;
  Model()->SetText(AText);
  SyncInnerEdit();
  SetModified(true);
  DoChangeNotice();
}

void TcxCustomCalcEdit::CalculatorHide(TObject*) { ClosePopup(true); }

void TcxCustomCalcEdit::DropErrorResult() {
  // Acts only when the calculator is in error or the text is the error text; otherwise the
  // calculated text stays.
  if (FCalculator->Status() != csError && Text() != cxCalcErrorText) return;
  // Init leaves the error state, so a second call changes nothing.
  FCalculator->Init();
  Model()->SetText(FTextBeforePopup);
  SyncInnerEdit();
  SetModified(FModifiedBeforePopup);
}

void TcxCustomCalcEdit::ClosePopup(bool AAccept) {
  // Called only while the popup is open, so closing with no popup leaves the text alone.
  if (HasOpenPopup()) DropErrorResult();
  TcxCustomPopupEdit::ClosePopup(AAccept);
}

void TcxCustomCalcEdit::PopupWindowClosed(TObject* Sender) {
  DropErrorResult();
  TcxCustomPopupEdit::PopupWindowClosed(Sender);
  // After closing, either the whole text is selected or the caret goes to its end.
  if (ActiveProperties()->AutoSelect())
    SelectWholeText();
  else
    SetSelection(Model()->Length(), 0);
}

void TcxCustomCalcEdit::UpdateDisplayValue() {
  // Focus counts as editing, so the display format shows only while the editor is unfocused.
  Model()->SetText(ActiveCalcProperties()->EditValueToText(EditValue(), Focused()));
  SyncInnerEdit();
}

void TcxCustomCalcEdit::InternalSetDisplayValue(const Variant& Value) {
  ApplyEditValue(ActiveCalcProperties()->DisplayToEditValue(VarToStr(Value)));
}

void TcxCustomCalcEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomPopupEdit::PropertiesChanged(Sender);
  // Keeps the calculator's beep and precision in step with the properties, except while the editor
  // is being destroyed.
  if (!IsDestroying()) ApplyCalculatorSettings();
}

void TcxCustomCalcEdit::PasteFromClipboard() {
  // Paste goes through the calculator, so the currency symbol is stripped and the number arrives
  // through CalculatorDisplayChanged.
  if (DoEditing()) FCalculator->PasteFromClipboard();
}

void cxCalcEditInitialize() {
  // Registers the properties class under its resource-text name; cxCalcEditFinalize removes it
  // again.
  GetEditPropertiesRegistry()->AddClass(TcxCalcEditProperties::StaticClass(), LoadResourceText(cxSEditCalcEditKind));
}

void cxCalcEditFinalize() { GetEditPropertiesRegistry()->RemoveClass(TcxCalcEditProperties::StaticClass()); }
