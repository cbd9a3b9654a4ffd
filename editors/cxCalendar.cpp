/*
 * Implements a month calendar control that can carry a time part, along with an analog clock face
 * and a drop-down month list. TcxCustomCalendar keeps the first shown month (FFirstDate) and the
 * selection (FSelectDate). Once a window exists, RecalcLayout derives the grid, header, arrow,
 * button and clock rectangles from the font, and painting, hit tests and keys all read those
 * rectangles. The mouse, keys and the Today/Now/Clear/OK buttons change the selection and report
 * through DateChosen; the time editor and the clock hold the time of day. TMonthListBox opens over
 * the month caption and moves the calendar's first month when the mouse is released.
 * TcxPopupCalendar adds close requests and popup-only key handling for a drop-down editor.
 */
#include "editors/cxCalendar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editors/cxDateUtils.h"
#include "editors/cxFormats.h"
#include "foundation/cxClasses.h"
#include "foundation/cxUltraFlatPainters.h"
#include "platform/gui/forms.h"
#include "platform/gui/messages.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/sysutils.h"

namespace {

// The calendar's range: 0001-01-01 .. 9999-12-31 (whole days).
constexpr TDateTime FirstCalendarDay = MinDateTime;
constexpr TDateTime LastCalendarDay = 2958465.0;
constexpr Word MinYear = 1;
constexpr Word MaxYear = 9999;
// The grid always holds 7 x 6 = 42 cells. That is enough for any month: a 31-day month with up to
// seven leading days takes at most 38 cells.
constexpr Integer DaysPerWeek = 7;
constexpr Integer GridWeeks = 6;
// Day numbers and week-day letters keep this gap to the cell's right edge.
constexpr Integer DayTextRightGap = 3;

bool IsNull(TDateTime ADate) { return ADate == NullDate; }

// Drops both the day and any time of day: 15 March 10:30 gives 1 March 00:00.
TDateTime FirstOfMonth(TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  return EncodeDate(y, m, 1);
}

String Digits(Integer AValue) { return IntToStr(AValue); }

// Text over what is already painted (no background of its own).
void DrawPlainText(TcxCanvas* ACanvas, const String& AText, const TRect& ARect, TColor AColor, TcxTextFlags AFlags) {
  ACanvas->GetFont()->SetColor(AColor);
  ACanvas->GetBrush()->SetStyle(bsClear);
  ACanvas->DrawTextWithFlags(AText, ARect, true, AFlags);
  // The brush goes back to solid so that later FillRect calls on the same canvas paint their
  // background again.
  ACanvas->GetBrush()->SetStyle(bsSolid);
}

}  // namespace

// An empty short name gives an empty letter.
String cxCalendarWeekDayLetter(const String& AShortName, TFontCharset ACharset) {
  if (AShortName.empty()) return String();
  constexpr TFontCharset Big5Charset = 136, ArabicCharset = 178;
  // An unspecified charset on a Far East system locale is handled like GB2312.
  if (ACharset == DEFAULT_CHARSET && SysLocaleFarEast()) ACharset = GB2312_CHARSET;
  // These three charsets take the name's last character; all others take its first.
  const bool last = ACharset == GB2312_CHARSET || ACharset == Big5Charset || ACharset == ArabicCharset;
  return String(1, last ? AShortName.back() : AShortName.front());
}

// ---- TcxClock ----------------------------------------------------------------------------

TcxClock::TcxClock(TComponent* AOwner) : TcxControl(AOwner) {
  // The clock takes no keys and is no tab stop; it is only a picture inside the calendar.
  SetKeys(0);
  SetTabStop(false);
  SetColor(clWindow);
}

void TcxClock::SetTime(TDateTime Value) {
  // Only the time of day is kept, so the same time on another day changes nothing and causes no
  // repaint.
  Value = TimeOf(Value);
  if (Value == FTime) return;
  FTime = Value;
  Invalidate();
}

void TcxClock::SetMinuteDotColor(TColor Value) {
  if (Value == FMinuteDotColor) return;
  FMinuteDotColor = Value;
  Invalidate();
}

void TcxClock::Paint() { PaintClock(cxCanvas(), ClientRect()); }

void TcxClock::PaintClock(TcxCanvas* ACanvas, const TRect& ARect) {
  ACanvas->SetBrushColor(Color());
  ACanvas->Canvas()->FillRect(ARect);
  const double cx = (ARect.Left + ARect.Right) / 2.0, cy = (ARect.Top + ARect.Bottom) / 2.0;
  // The radii keep a 2-pixel margin so the raised hour dots, which reach one pixel past their
  // centre, stay inside the rectangle.
  const double rx = ARect.Width() / 2.0 - 2, ry = ARect.Height() / 2.0 - 2;
  // Angle 0 points right, and because screen Y grows downward, angles grow clockwise. AScale is a
  // fraction of the radius in each axis.
  auto at = [&](double AAngle, double AScale) {
    return TPoint{Integer(std::lround(cx + rx * AScale * std::cos(AAngle))),
                  Integer(std::lround(cy + ry * AScale * std::sin(AAngle)))};
  };
  constexpr double FullTurn = 2 * std::numbers::pi;
  // Twelve dots, one for every five minutes of the dial.
  for (Integer i = 0; i < 60; i += 5) {
    // A raised dot: light edge above and left, dark edge below and right.
    const TPoint p = at(i * FullTurn / 60, 1.0);
    ACanvas->DrawTwoColorBorders(TRect{p.X - 1, p.Y - 1, p.X + 2, p.Y + 2}, clAqua, 1, cxAllBorders, clBtnText);
    ACanvas->SetPixel(p.X, p.Y, clTeal);
  }
  Word h, n, s, ms;
  DecodeTime(FTime, h, n, s, ms);
  // Each hand is a filled four-point polygon. The tip lies at ATip of the radius and the tail
  // ATail behind the centre. The two side points lie at right angles, scaled so they sit about
  // ABase/2 pixels from the centre.
  auto hand = [&](double AAngle, double ATail, double ATip, Integer ABase) {
    const double side = ABase / 2.0 / std::max(1.0, std::min(rx, ry));
    ACanvas->SetBrushColor(clTeal);
    ACanvas->GetPen()->SetColor(clTeal);
    ACanvas->DrawPolygon({at(AAngle, ATip), at(AAngle + std::numbers::pi / 2, side), at(AAngle + std::numbers::pi, ATail),
                          at(AAngle - std::numbers::pi / 2, side)});
  };
  // The angle is shifted back a quarter turn so that 12 points up: at 3:00:00 the offset is 3*3600
  // - 10800 = 0, which points right. The hour hand moves continuously with minutes and seconds.
  hand(((h % 12) * 3600 + n * 60 + s - 10800) * FullTurn / 43200, 0.15, 0.75, 9);
  // Here 900 seconds is the quarter turn, so at minute 15 the minute hand points right.
  hand((n * 60 + s - 900) * FullTurn / 3600, 0.2, 0.85, 7);
  ACanvas->GetPen()->SetColor(clRed);
  ACanvas->MovePenTo(Integer(cx), Integer(cy));
  // The second hand is a plain red line from the centre; second 15 points right.
  const TPoint tip = at((s - 15) * FullTurn / 60, 0.9);
  ACanvas->DrawLineTo(tip.X, tip.Y);
}

// ---- TMonthListBox -----------------------------------------------------------------------

TMonthListBox::TMonthListBox(TcxCustomCalendar* ACalendar)
    : TcxCustomPopupWindow(ACalendar), FCalendar(ACalendar), FTimer(std::make_unique<TTimer>(nullptr)) {
  // Never takes the focus, and stays above a topmost form it opens over
  // (the date editor's drop-down).
  ChangeTakesFocus(false);
  ChangeOwnerTopmost(true);
  SetAdjustable(false);
  UpdateControlStyle();
  // The timer runs only while the pointer is held above or below a year list; ScrollTick performs
  // each step.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(cxCalendarArrowRepeatInterval);
  FTimer->SetOnTimer(TNotifyEvent(this, &TMonthListBox::ScrollTick));
}

// A year list works by drag and release under mouse capture, so it takes no click events; the
// month-only list keeps them.
void TMonthListBox::UpdateControlStyle() {
  TControlStyle style = ControlStyle() | csCaptureMouse | csOpaque;
  SetControlStyle(ShowsYears() ? style & ~csClickEvents : style | csClickEvents);
}

void TMonthListBox::CreateParams(TCreateParams& Params) {
  TcxCustomPopupWindow::CreateParams(Params);
  // The system keeps the pixels under this short-lived list, so closing it restores them without
  // the calendar repainting.
  Params.ClassStyle |= CS_SAVEBITS;
}

// A plain list of twelve months appears only when the header has year arrows and YearsInMonthList
// is off; otherwise the items are month-and-year pairs.
bool TMonthListBox::ShowsYears() const { return !FCalendar->ArrowsForYear() || FCalendar->YearsInMonthList(); }

String TMonthListBox::ItemText(Integer AIndex) const {
  const auto& names = FormatSettings().LongMonthNames;
  // Month-only list: items 0..11 are the month names, and any other index is blank.
  if (!ShowsYears()) return AIndex >= 0 && AIndex < 12 ? names[AIndex] : String();
  Word y, m, d;
  DecodeDate(FTopDate, y, m, d);
  ShiftMonthBy(y, m, AIndex);
  // Year list: an item is FTopDate moved by its index in months, and items before year 1 or after
  // 9999 show blank.
  if (y < MinYear || y > MaxYear) return String();
  return names[m - 1] + u" " + Digits(y);
}

// Restyles, sizes and centres the list over the month caption, then shows it. A year list also
// takes the mouse capture, so the drag and release that follow come here even outside the list.
void TMonthListBox::OpenList() {
  UpdateControlStyle();
  SetFont(FCalendar->Font());
  // Items are two pixels shorter than the header. The 2 added to the width and height is the
  // one-pixel border on each side.
  FItemHeight = FCalendar->HeaderHeight() - 2;
  const Integer width = 6 * FCalendar->ColumnWidth() + 2;
  const Integer height = FItemHeight * ItemCount() + 2;
  Word y, m, d;
  DecodeDate(FCalendar->FirstDate(), y, m, d);
  // Starting cxMonthListCurrentItem months earlier puts the calendar's current month on that item,
  // which also starts out hot.
  ShiftMonthBy(y, m, -cxMonthListCurrentItem);
  // Near year 1 the months before it do not exist: the list starts at the
  // earliest month it can show.
  FTopDate = y < MinYear || y > MaxYear ? FirstCalendarDay : EncodeDate(y, m, 1);
  FItemIndex = cxMonthListCurrentItem;
  const TRect text = FCalendar->MonthTextRect();
  TPoint origin = FCalendar->ClientToScreen(TPoint{(text.Left + text.Right - width) / 2,
                                                   (text.Top + text.Bottom - height) / 2});
  SetBounds(origin.X, origin.Y, width, height);
  FScrollSign = 0;
  Popup(nullptr);
  if (ShowsYears()) SetCaptureControl(this);
}

// Releases the capture and stops scrolling before closing.
void TMonthListBox::CloseList() {
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  StopScrolling();
  const bool shown = Visible();
  if (shown) ClosePopup();
  // Only a visible year list with a hot item moves the calendar here. A month-only list is
  // committed by ReleaseMouse, and a list that was not visible changes nothing.
  if (!shown || !ShowsYears() || FItemIndex < 0) return;
  Word y, m, d;
  DecodeDate(FTopDate, y, m, d);
  ShiftMonthBy(y, m, FItemIndex);
  if (y >= MinYear && y <= MaxYear) FCalendar->SetFirstDate(EncodeDate(y, m, 1));
}

void TMonthListBox::StopScrolling() {
  FTimer->SetEnabled(false);
  FScrollSign = 0;
}

// Moves the top item one month in the scroll direction.
void TMonthListBox::ScrollTick(TObject*) {
  Word y, m, d;
  DecodeDate(FTopDate, y, m, d);
  ShiftMonthBy(y, m, FScrollSign);
  // The list's last item must stay a month of the calendar.
  Word ly = y, lm = m;
  // For example, near the end of 9999, a step that would push the last item past December 9999 is
  // skipped, and so is one that would put the top item before year 1.
  ShiftMonthBy(ly, lm, ItemCount() - 1);
  if (y < MinYear || ly > MaxYear) return;
  FTopDate = EncodeDate(y, m, 1);
  Invalidate();
}

void TMonthListBox::TrackMouse(const TPoint& P) {
  const Integer height = FItemHeight * ItemCount();
  // Inside the items' height, the hot item follows the pointer, or there is none while the pointer
  // is outside left or right, and scrolling stops.
  if (P.Y >= 0 && P.Y < height) {
    FItemIndex = P.X >= 0 && P.X < Width() ? P.Y / std::max(1, FItemHeight) : -1;
    StopScrolling();
    Invalidate();
    return;
  }
  FItemIndex = -1;
  if (!ShowsYears()) return;
  // Above or below the items, a year list scrolls toward the pointer, faster the farther away it
  // is. With 16-pixel items and the pointer 40 pixels below, the step is min(3, 40 / 16) = 2.
  FScrollSign = P.Y < 0 ? -1 : 1;
  const Integer distance = P.Y < 0 ? -P.Y : P.Y - height;
  const Integer step = std::min(3, distance / std::max(1, FItemHeight));
  const Cardinal interval = cxMonthListScrollIntervals[step];
  // The timer is only restarted when it is off or its interval changes, so holding still does not
  // keep resetting its period.
  if (!FTimer->Enabled() || FTimer->Interval() != interval) {
    FTimer->SetInterval(interval);
    FTimer->SetEnabled(true);
  }
  Invalidate();
}

void TMonthListBox::ReleaseMouse(const TPoint& P) {
  if (!ShowsYears()) {
    // A click on a month name shows that month of the shown year.
    const Integer index = P.Y >= 0 && P.X >= 0 && P.X < Width() ? P.Y / std::max(1, FItemHeight) : -1;
    // The index is worked out before CloseList hides the list.
    CloseList();
    if (index >= 0 && index < 12)
      FCalendar->SetFirstDate(EncodeDate(GetDateComponent(deYear, FCalendar->FirstDate()), Word(index + 1), 1));
    return;
  }
  // A year list commits through CloseList from FItemIndex, which TrackMouse left on the item under
  // the release point, or -1.
  CloseList();
}

void TMonthListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  // A year list holds the capture, so it also gets moves from outside its bounds, which TrackMouse
  // turns into scrolling.
  TrackMouse(TPoint{X, Y});
}

void TMonthListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  ReleaseMouse(TPoint{X, Y});
}

void TMonthListBox::Paint() {
  TcxCanvas canvas(Canvas());
  PaintList(&canvas);
}

// Draws a one-pixel border, then each item FItemHeight high starting one pixel in; the hot item is
// drawn inverted.
void TMonthListBox::PaintList(TcxCanvas* ACanvas) {
  const TRect bounds{0, 0, Width(), Height()};
  ACanvas->DrawBorderBands(bounds, clWindowText, cxAllBorders, 1);
  ACanvas->GetFont()->Assign(FCalendar->Font());
  for (Integer i = 0; i < ItemCount(); ++i) {
    const TRect r{1, 1 + i * FItemHeight, Width() - 1, 1 + (i + 1) * FItemHeight};
    const bool hot = i == FItemIndex;
    ACanvas->SetBrushColor(hot ? clWindowText : clWindow);
    ACanvas->Canvas()->FillRect(r);
    DrawPlainText(ACanvas, ItemText(i), r, hot ? clWindow : clWindowText, cxAlignHCenter | cxAlignVCenter | cxSingleLine);
  }
}

// ---- TcxCustomCalendar: construction and settings ------------------------------------------------

TcxCustomCalendar::TcxCustomCalendar(TComponent* AOwner) : TcxControl(AOwner) {
  SetControlStyle(csCaptureMouse | csOpaque);
  // Tab is taken here too until UpdateButtons settles the keys for the kind.
  SetKeys(dkAll | dkArrows | dkChars | dkTab);
  SetBorderStyle(cxcbsNone);
  SetColor(clWindow);
  // The calendar starts on today, showing today's month.
  FSelectDate = Date();
  FFirstDate = FirstOfMonth(FSelectDate);
  // A 20 x 20 placeholder until RecalcLayout can measure with a window.
  SetBounds(Left(), Top(), 20, 20);
  auto makeButton = [this](const TResourceString& ACaption, Integer ATabOrder) {
    auto* b = new TcxButton(this);
    b->SetCaption(LoadResourceText(ACaption));
    b->SetTabOrder(ATabOrder);
    b->SetUseSystemPaint(false);
    b->OnClick = TNotifyEvent(this, &TcxCustomCalendar::ButtonClick);
    return b;
  };
  // All four buttons report to ButtonClick, which tells them apart by Sender.
  FTodayButton = makeButton(cxSDateTodayButton, 1);
  FNowButton = makeButton(cxSDateNowButton, 2);
  FClearButton = makeButton(cxSDateClearButton, 3);
  FOKButton = makeButton(cxSDateOKButton, 4);
  FOKButton->SetDefault(true);
  FClock = new TcxClock(this);
  FTimeEdit = new TcxTimeEdit(this);
  FTimeEdit->SetTabOrder(0);
  TimeProperties()->SetCircular(true);
  // The time starts at midnight. Every later change in the time editor moves the clock hands
  // through TimeEditChanged.
  FTimeEdit->SetTime(0);
  FTimeEdit->Properties()->OnChange = TNotifyEvent(this, &TcxCustomCalendar::TimeEditChanged);
  FArrowTimer = std::make_unique<TTimer>(nullptr);
  FArrowTimer->SetEnabled(false);
  FArrowTimer->SetInterval(cxCalendarArrowRepeatInterval);
  FArrowTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomCalendar::ArrowTimerTick));
  // The month list is owned here and explicitly reset in the destructor.
  FMonthList = std::make_unique<TMonthListBox>(this);
  // Applies the visibility and tab rules for the initial kind and buttons.
  UpdateButtons();
}

// Lets mouse tracking clear the hot caption when the pointer leaves the tracked caption rectangle.
class TcxCustomCalendar::THotRegionTracker : public IcxMouseTrackingCaller {
public:
  explicit THotRegionTracker(TcxCustomCalendar* ACalendar) : FCalendar(ACalendar) {}
  void MouseLeave() override { FCalendar->SetHotRegion(chrNone); }

private:
  TcxCustomCalendar* FCalendar;
};

// Stops leave tracking and the repeat timer, and takes the capture back from the month list before
// destroying it. This way no tracker call, timer tick or captured mouse message reaches either of
// them as they go.
TcxCustomCalendar::~TcxCustomCalendar() {
  if (FHotTracker) EndMouseTracking(FHotTracker.get());
  FArrowTimer->SetEnabled(false);
  if (GetCaptureControl() == FMonthList.get()) SetCaptureControl(nullptr);
  FMonthList.reset();
}

// The buttons, clock and time editor get the calendar as parent only once its window exists.
void TcxCustomCalendar::CreateWnd() {
  TcxControl::CreateWnd();
  for (TControl* c : {static_cast<TControl*>(FTodayButton), static_cast<TControl*>(FNowButton),
                      static_cast<TControl*>(FClearButton), static_cast<TControl*>(FOKButton),
                      static_cast<TControl*>(FClock), static_cast<TControl*>(FTimeEdit)})
    c->SetParent(this);
  // Parenting appends to the tab order: the time editor comes first, then
  // Today, Now, Clear and OK.
  Integer order = 0;
  for (TWinControl* c : {static_cast<TWinControl*>(FTimeEdit), static_cast<TWinControl*>(FTodayButton),
                         static_cast<TWinControl*>(FNowButton), static_cast<TWinControl*>(FClearButton),
                         static_cast<TWinControl*>(FOKButton)})
    c->SetTabOrder(order++);
  // Only now can RecalcLayout measure and place anything, because it needs a window handle.
  RecalcLayout();
}

// Each layout setter ignores an unchanged value; otherwise it recomputes the whole size and
// layout.
void TcxCustomCalendar::SetArrowsForYear(bool Value) {
  if (Value == FArrowsForYear) return;
  FArrowsForYear = Value;
  RecalcLayout();
}

void TcxCustomCalendar::SetButtons(TDateButtons Value) {
  if (Value == FButtons) return;
  FButtons = Value;
  UpdateButtons();
  RecalcLayout();
}

void TcxCustomCalendar::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  RecalcLayout();
}

void TcxCustomCalendar::SetKind(TcxCalendarKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  const TControlStyle clicks = csClickEvents | csDoubleClicks;
  // Click and double-click events are wanted only in the date-time kind, where a double click on a
  // day chooses it (see DblClick).
  SetControlStyle(FKind == ckDateTime ? ControlStyle() | clicks : ControlStyle() & ~clicks);
  UpdateButtons();
  RecalcLayout();
}

// The time format and 24-hour settings live in the time editor's properties, not in the calendar.
TcxCustomTimeEditProperties* TcxCustomCalendar::TimeProperties() const {
  return static_cast<TcxCustomTimeEditProperties*>(FTimeEdit->Properties());
}

TcxTimeEditTimeFormat TcxCustomCalendar::TimeFormat() const { return TimeProperties()->TimeFormat(); }

void TcxCustomCalendar::SetTimeFormat(TcxTimeEditTimeFormat Value) {
  if (Value == TimeFormat()) return;
  TimeProperties()->SetTimeFormat(Value);
  RecalcLayout();
}

bool TcxCustomCalendar::Use24HourFormat() const { return TimeProperties()->Use24HourFormat(); }

void TcxCustomCalendar::SetUse24HourFormat(bool Value) {
  if (Value == Use24HourFormat()) return;
  TimeProperties()->SetUse24HourFormat(Value);
  RecalcLayout();
}

void TcxCustomCalendar::SetYearsInMonthList(bool Value) {
  if (Value == FYearsInMonthList) return;
  FYearsInMonthList = Value;
  RecalcLayout();
}

// Today and Clear follow their flags in both kinds, while Now also needs the date-time kind and
// OK, the clock and the time editor show only in it. Only the date-time kind makes the buttons and
// time editor tab stops; in the date kind the calendar takes Tab itself.
void TcxCustomCalendar::UpdateButtons() {
  const bool dt = FKind == ckDateTime;
  FClearButton->SetVisible((FButtons & DateButtonBit(btnClear)) != 0);
  FNowButton->SetVisible(dt && (FButtons & DateButtonBit(btnNow)) != 0);
  FTodayButton->SetVisible((FButtons & DateButtonBit(btnToday)) != 0);
  FOKButton->SetVisible(dt);
  FClock->SetVisible(dt);
  FTimeEdit->SetVisible(dt);
  for (TWinControl* c : {static_cast<TWinControl*>(FTodayButton), static_cast<TWinControl*>(FNowButton),
                         static_cast<TWinControl*>(FClearButton), static_cast<TWinControl*>(FOKButton),
                         static_cast<TWinControl*>(FTimeEdit)})
    c->SetTabStop(dt);
  const TcxControlDialogKeys keys = dkAll | dkArrows | dkChars;
  SetKeys(dt ? keys : keys | dkTab);
}

void TcxCustomCalendar::HandleFontChange() {
  TcxControl::HandleFontChange();
  // The time editor follows the calendar's font before the layout measures it.
  FTimeEdit->Style()->SetFont(Font());
  RecalcLayout();
}

// ---- Dates -------------------------------------------------------------------------------

bool TcxCustomCalendar::InRange(TDateTime ADate) const {
  // The upper end is half-open, so any time on 9999-12-31 is still inside.
  return ADate >= FirstCalendarDay && ADate < LastCalendarDay + 1;
}

Integer TcxCustomCalendar::WeekDayIndex(TDateTime ADate) {
  // DayOfWeek 1 (Sunday) .. 7; the locale's first day 0 (Sunday) .. 6. The
  // days before 0001-01-01 keep the weekly rhythm.
  const long long day = static_cast<long long>(std::floor(ADate));
  // The floored serial day gives DayOfWeek 1..7; the double modulo keeps negative days correct.
  const Integer dow = static_cast<Integer>(((day % 7 + 7) % 7 + 6) % 7) + 1;  // day 0 (1899-12-30) is a Saturday
  // Gives the day's column in the grid. For example, a Monday (dow 2) with a Monday first day (1)
  // gives d = 1 and index 0, and a Sunday (dow 1) then gives d = 0 and index 6.
  const Integer d = dow - GetFormatController()->FirstDayOfWeek % DaysPerWeek;
  return d > 0 ? d - 1 : d + 6;
}

TDateTime TcxCustomCalendar::FirstVisibleDate() const {
  const Integer index = WeekDayIndex(FFirstDate);
  // When the month starts on the first weekday, the grid starts a whole week earlier, so at least
  // one day of the previous month always leads.
  return FFirstDate - (index == 0 ? DaysPerWeek : index);
}

// The 42 consecutive days from the first visible one.
TDateTime TcxCustomCalendar::LastVisibleDate() const { return FirstVisibleDate() + DaysPerWeek * GridWeeks - 1; }

TDateTime TcxCustomCalendar::LastDateOfMonth() const {
  Word y, m, d;
  DecodeDate(FFirstDate, y, m, d);
  return EncodeDate(y, m, DaysInAMonth(y, m));
}

// Out-of-range values are ignored and any day snaps to the 1st; only a real month change repaints.
void TcxCustomCalendar::SetFirstDate(TDateTime Value) {
  if (!InRange(Value)) return;
  Value = FirstOfMonth(Value);
  if (Value == FFirstDate) return;
  FFirstDate = Value;
  Invalidate();
}

void TcxCustomCalendar::SetSelectDate(TDateTime Value) {
  if (Value == FSelectDate) return;
  // Null is accepted as no selection; any other value outside the calendar's range is ignored.
  if (!IsNull(Value) && !InRange(Value)) return;
  FSelectDate = Value;
  if (IsNull(Value)) {
    Invalidate();
    return;
  }
  const TDateTime day = std::floor(Value);
  // The shown month only moves when the day is not among the 42 visible cells, so picking a gray
  // leading or trailing day keeps the month.
  if (day > LastVisibleDate() || day < FirstVisibleDate()) FFirstDate = FirstOfMonth(day);
  Invalidate();
}

TDateTime TcxCustomCalendar::Time() const {
  // The time editor may be empty (null); the clock's time stands in then.
  const Variant time = FTimeEdit->Time();
  return VarIsNull(time) ? FClock->Time() : time.AsDouble();
}

// The time editor gets only the time of day, and the clock strips the date itself. The date-time
// line shows the time, so it is repainted.
void TcxCustomCalendar::SetTime(TDateTime Value) {
  FTimeEdit->SetTime(TimeOf(Value));
  FClock->SetTime(Value);
  InvalidateRect(FDateTimeHeaderRect);
}

// An empty time editor leaves the clock where it is.
void TcxCustomCalendar::TimeEditChanged(TObject*) {
  const Variant time = FTimeEdit->Time();
  if (!VarIsNull(time)) FClock->SetTime(time.AsDouble());
  InvalidateRect(FDateTimeHeaderRect);
}

// Points off the control or the grid give null, as do dates outside years 1..9999. With 21-pixel
// columns and 15-pixel rows, a point 50 right of and 32 below the grid's corner is column 2, row
// 2: offset 16, the 17th visible date.
TDateTime TcxCustomCalendar::DateAtPoint(const TPoint& P) const {
  if (P.X < 0 || P.Y < 0 || P.X >= Width() || P.Y >= Height()) return NullDate;
  if (!PtInRect(FDayGridRect, P) || FColWidth <= 0 || FRowHeight <= 0) return NullDate;
  const Integer column = (P.X - FDayGridRect.Left) / FColWidth;
  const Integer row = (P.Y - FDayGridRect.Top) / FRowHeight;
  const TDateTime date = FirstVisibleDate() + DaysPerWeek * row + column;
  return InRange(date) ? date : NullDate;
}

// The date's offset from the first visible date gives column offset % 7 and row offset / 7; a date
// off the grid gives an empty rectangle.
TRect TcxCustomCalendar::DayCellRect(TDateTime ADate) const {
  const Integer offset = static_cast<Integer>(std::floor(ADate) - FirstVisibleDate());
  if (offset < 0 || offset >= DaysPerWeek * GridWeeks) return TRect{};
  const Integer left = FDayGridRect.Left + (offset % DaysPerWeek) * FColWidth;
  const Integer top = FDayGridRect.Top + (offset / DaysPerWeek) * FRowHeight;
  return TRect{left, top, left + FColWidth, top + FRowHeight};
}

// Arrows are tested in index order; a point on none gives caNoArrow.
TcxCalendarArrow TcxCustomCalendar::ArrowAtPoint(const TPoint& P) const {
  for (Integer i = 0; i < ArrowCount(); ++i)
    if (PtInRect(FArrowRects[i], P)) return TcxCalendarArrow(i);
  return caNoArrow;
}

// Moves the shown month by one arrow, stopping at January of year 1 and December 9999. Year steps
// keep the month, and a step that changes nothing repaints nothing.
void TcxCustomCalendar::Scroll(TcxCalendarArrow AArrow) {
  Word y, m, d;
  DecodeDate(FFirstDate, y, m, d);
  const Word oldY = y, oldM = m;
  switch (AArrow) {
    case caPrevMonth:
      if (y > MinYear || m > 1) StepMonthBack(y, m);
      break;
    case caNextMonth:
      if (y < MaxYear || m < 12) StepMonthForward(y, m);
      break;
    case caPrevYear:
      if (y > MinYear) --y;
      break;
    case caNextYear:
      if (y < MaxYear) ++y;
      break;
    case caNoArrow:
      return;
  }
  if (y == oldY && m == oldM) return;
  FFirstDate = EncodeDate(y, m, 1);
  Invalidate();
}

void TcxCustomCalendar::DateChosen() {
  if (Assigned(OnDateChosen)) OnDateChosen(this);
}

// Stops the arrow repeat and closes an open month list. TcxPopupCalendar's version also asks for
// the popup to close.
void TcxCustomCalendar::HideMonthListAndTimers() {
  FArrowTimer->SetEnabled(false);
  FTimerArrow = caNoArrow;
  if (FMonthList->Visible()) FMonthList->CloseList();
}

// ---- Layout ------------------------------------------------------------------------------

TSize TcxCustomCalendar::TimeEditorSize() {
  TcxScreenCanvas* canvas = SharedScreenCanvas();
  canvas->GetFont()->Assign(Font());
  // The text of time 0 in the editor's own format is the sample that gets measured.
  const String zeroTime = TimeProperties()->EditValueToText(Variant(0.0), true);
  // Beside the text (and a digit's slack for the inner edit's own padding
  // and caret) the editor needs room for its border and spin buttons, or the
  // text would be cut.
  Integer frame = 0;
  // Without view data, no frame width is added.
  std::unique_ptr<TcxCustomEditViewData> viewData(TimeProperties()->CreateViewData(FTimeEdit->Style(), false));
  if (viewData) frame = viewData->CalcFrameExtent(canvas, nullptr).cx;
  // The font is set again, so the widths below are measured in the calendar's font whatever the
  // frame computation left on the shared canvas.
  canvas->GetFont()->Assign(Font());
  return TSize{canvas->GetTextWidth(zeroTime) + 2 * canvas->GetTextWidth(u"0") + frame, FTimeEdit->Height()};
}

// With font size 8, the margin is 6 and the bottom gap is 4.
Integer TcxCustomCalendar::TimeMargin() { return MulDiv(Font()->Size(), 3, 4); }

Integer TcxCustomCalendar::TimeBottomGap() { return Font()->Size() / 2; }

TSize TcxCustomCalendar::CalcSize() {
  const bool dt = FKind == ckDateTime;
  // With 21-pixel columns and 14-pixel sides, the date part is 2*14 + 7*21 = 175 pixels wide.
  const Integer dateWidth = 2 * FSideWidth + DaysPerWeek * FColWidth;
  Integer height = FDaysOfWeekHeight + GridWeeks * FRowHeight + FHeaderHeight + 1;
  const bool anyButton = FTodayButton->Visible() || FClearButton->Visible();
  // The button strip is added when it can hold something: always in the date-time kind (OK),
  // otherwise only with Today or Clear shown.
  if (dt || anyButton) height += FButtonsRegionHeight;
  height += dt ? TimeMargin() + FHeaderHeight + TimeBottomGap() : 1;
  Integer width = dateWidth;
  if (dt) {
    const TSize editor = TimeEditorSize();
    const Integer g = (FButtonsRegionHeight - FButtonsHeight - 1) / 2;
    // The clock is square. Its side is the height left after the header, margin, button strip,
    // time editor and three gaps, and the time column is as wide as the wider of the clock and the
    // editor.
    const Integer clock = height - FHeaderHeight - TimeMargin() - FButtonsRegionHeight - editor.cy - 3 * g;
    width += 2 * TimeMargin() + FColWidth + 2 * g + std::max(clock, editor.cx);
  }
  return TSize{width, height};
}

void TcxCustomCalendar::RecalcLayout() {
  // 20 x 20 until there is a window: its children are placed with it.
  if (!HandleAllocated()) return;
  TcxScreenCanvas* canvas = SharedScreenCanvas();
  canvas->GetFont()->Assign(Font());
  const TSize zero = canvas->GetTextSize(u"0");
  const Integer wg = canvas->GetTextHeight(u"Wg");
  const Integer fontSize = Font()->Size();
  const bool dt = FKind == ckDateTime;
  // All metrics come from the size of "0". For example, 7 x 13 gives 21-pixel columns, 14-pixel
  // sides, 15-pixel rows, an 18-pixel header and a 16-pixel day-name row.
  FColWidth = 3 * zero.cx;
  FSideWidth = 2 * zero.cx;
  FRowHeight = zero.cy + 2;
  FHeaderHeight = zero.cy + 5;
  FDaysOfWeekHeight = FRowHeight + 1;
  Integer widest = 0;
  for (TcxButton* b : {FTodayButton, FNowButton, FClearButton, FOKButton})
    widest = std::max(widest, canvas->GetTextWidth(b->Caption()));
  // Every button gets the widest caption plus a column, so all four are equally wide.
  FButtonWidth = widest + FColWidth;
  // A "Wg" height of 13 gives MulDiv(13, 20, 13) + 1 = 21.
  FButtonsHeight = MulDiv(wg, 20, 13) + 1;
  if (dt) {
    const Integer e = MulDiv(fontSize, 5, 4);
    // e + 1 + (e % 2) is always odd: font 8 gives e = 10, so 11, and with 21-pixel buttons the
    // strip is 32 high.
    FButtonsRegionHeight = e + 1 + (e % 2) + FButtonsHeight;
  } else {
    // Date kind: 6 + 20 + 4 = 30 for font 8 and a "Wg" height of 13.
    FButtonsRegionHeight = MulDiv(fontSize, 3, 4) + MulDiv(wg, 20, 13) + fontSize / 2;
  }
  const TSize size = CalcSize();
  // The control takes its computed size before the parts are placed inside it.
  SetBounds(Left(), Top(), size.cx, size.cy);

  // In the date-time kind everything sits inside a margin, and the date-time line takes a header's
  // height above the month header.
  const Integer ox = dt ? TimeMargin() : 0;
  Integer oy = dt ? TimeMargin() : 0;
  const Integer dateWidth = 2 * FSideWidth + DaysPerWeek * FColWidth;
  FDateTimeHeaderRect = dt ? TRect{ox, oy, size.cx - ox, oy + FHeaderHeight} : TRect{};
  if (dt) oy += FHeaderHeight;
  FHeaderRect = TRect{ox, oy, ox + dateWidth, oy + FHeaderHeight};
  // The header arrows sit one pixel in, except in a flat date calendar.
  LayoutHeader(FHeaderRect, dt || !FFlat ? 1 : 0);
  const Integer gridTop = FHeaderRect.Bottom + FDaysOfWeekHeight;
  FDayGridRect = TRect{ox + FSideWidth, gridTop, ox + FSideWidth + DaysPerWeek * FColWidth, gridTop + GridWeeks * FRowHeight};
  // Date-time: the strip spans the full width above the bottom gap. Date: it sits right under the
  // day grid, as wide as the date part.
  FButtonsRegionRect = dt ? TRect{0, size.cy - FButtonsRegionHeight - TimeBottomGap(), size.cx, size.cy - TimeBottomGap()}
                          : TRect{0, FDayGridRect.Bottom + 1, dateWidth, FDayGridRect.Bottom + 1 + FButtonsRegionHeight};
  LayoutButtons(FButtonsRegionRect);
  if (dt) {
    // g splits the strip's spare height: (32 - 21 - 1) / 2 = 5.
    const Integer g = (FButtonsRegionHeight - FButtonsHeight - 1) / 2;
    const TSize editor = TimeEditorSize();
    // The clock runs from a gap below the month header's top down to a gap above the time editor,
    // and never gets a negative size.
    const Integer clock = std::max(0, FButtonsRegionRect.Top - editor.cy - FHeaderRect.Top - 3 * g);
    const Integer right = size.cx - TimeMargin() - g;
    FClockRect = TRect{right - clock, FHeaderRect.Top + g, right, FHeaderRect.Top + g + clock};
    FClock->SetBounds(FClockRect.Left, FClockRect.Top, clock, clock);
    // The time editor is centred under the clock, one gap above the button strip.
    const Integer editLeft = (FClockRect.Left + FClockRect.Right - editor.cx) / 2;
    const Integer editTop = FButtonsRegionRect.Top - g - editor.cy;
    FTimeEditRect = TRect{editLeft, editTop, editLeft + editor.cx, editTop + editor.cy};
    FTimeEdit->SetBounds(editLeft, editTop, editor.cx, editor.cy);
  } else {
    // Date kind: empty clock and time editor areas, which PaintTimePart and the clock painting
    // then skip.
    FClockRect = TRect{};
    FTimeEditRect = TRect{};
  }
  Invalidate();
}

void TcxCustomCalendar::LayoutHeader(const TRect& AHeader, Integer AInset) {
  const Integer aw = FColWidth - 2, ah = FHeaderHeight - 1;
  auto arrowAt = [&](Integer ALeft) { return TRect{ALeft, AHeader.Top + AInset, ALeft + aw, AHeader.Top + AInset + ah}; };
  for (TRect& r : FArrowRects) r = TRect{};
  const Integer left = AHeader.Left + AInset, right = AHeader.Right - AInset;
  // Without year arrows, the previous and next month arrows sit at the two ends with the caption
  // (month and year) between them.
  if (!FArrowsForYear) {
    FArrowRects[caPrevMonth] = arrowAt(left);
    FArrowRects[caNextMonth] = arrowAt(right - aw);
    FMonthTextRect = TRect{left + aw, AHeader.Top, right - aw, AHeader.Bottom};
    FYearTextRect = TRect{};
    return;
  }
  TcxScreenCanvas* canvas = SharedScreenCanvas();
  Integer monthWidth = 0;
  for (const String& name : FormatSettings().LongMonthNames) monthWidth = std::max(monthWidth, canvas->GetTextWidth(name));
  const Integer yearWidth = canvas->GetTextWidth(u"9999");
  // The width beyond the widest month name, the year "9999" and four arrows is shared in
  // proportion. Month 60, year 28 and 44 spare give the month caption 60 + 44*60/88 = 90.
  const Integer free = std::max(0, (right - left) - monthWidth - yearWidth - 4 * aw);
  const Integer monthText = monthWidth + MulDiv(free, monthWidth, std::max(1, monthWidth + yearWidth));
  // Left to right: previous month, month caption, next month, previous year, year caption, next
  // year.
  FArrowRects[caPrevMonth] = arrowAt(left);
  FMonthTextRect = TRect{left + aw, AHeader.Top, left + aw + monthText, AHeader.Bottom};
  FArrowRects[caNextMonth] = arrowAt(FMonthTextRect.Right);
  FArrowRects[caPrevYear] = arrowAt(FMonthTextRect.Right + aw);
  FArrowRects[caNextYear] = arrowAt(right - aw);
  FYearTextRect = TRect{FMonthTextRect.Right + 2 * aw, AHeader.Top, right - aw, AHeader.Bottom};
}

void TcxCustomCalendar::LayoutButtons(const TRect& ARegion) {
  const Integer w = FButtonWidth + 1, h = FButtonsHeight;
  const Integer fontSize = Font()->Size();
  if (FKind == ckDate) {
    const Integer top = ARegion.Top + fontSize / 2;
    const Integer dateWidth = ARegion.Width();
    const bool today = FTodayButton->Visible(), clear = FClearButton->Visible();
    if (today && clear) {
      // Two buttons get three equal gaps: 175 pixels with 50-pixel buttons leaves gaps of 25.
      const Integer gap = (dateWidth - 2 * FButtonWidth) / 3;
      FTodayButton->SetBounds(ARegion.Left + gap, top, w, h);
      FClearButton->SetBounds(ARegion.Left + 2 * gap + FButtonWidth, top, w, h);
    } else if (today || clear) {
      (today ? FTodayButton : FClearButton)->SetBounds(ARegion.Left + (dateWidth - w) / 2, top, w, h);
    }
    return;
  }
  std::vector<TcxButton*> shown;
  for (TcxButton* b : {FTodayButton, FNowButton, FClearButton, FOKButton})
    if (b->Visible()) shown.push_back(b);
  if (shown.empty()) return;
  const Integer d = MulDiv(fontSize, 5, 4);
  const Integer top = ARegion.Top + (ARegion.Height() - h) / 2;
  // The last visible button is right-aligned, d pixels from the strip's edge.
  const Integer last = ARegion.Right - d - w;
  shown.back()->SetBounds(last, top, w, h);
  // With exactly two buttons, the first sits d to the left of the last. With three or four, all
  // but the last run from the left at d spacing. A single button needs nothing more.
  if (shown.size() == 2) {
    shown.front()->SetBounds(last - d - w, top, w, h);
  } else {
    for (size_t i = 0; i + 1 < shown.size(); ++i) shown[i]->SetBounds(d + Integer(i) * (w + d), top, w, h);
  }
}

// ---- Painting ----------------------------------------------------------------------------

void TcxCustomCalendar::Paint() { PaintCalendar(cxCanvas()); }

void TcxCustomCalendar::PaintCalendar(TcxCanvas* ACanvas) {
  ACanvas->GetFont()->Assign(Font());
  ACanvas->SetBrushColor(Color());
  ACanvas->Canvas()->FillRect(TRect{0, 0, Width(), Height()});
  // The order matters: the background first, then the header, days and time part over it.
  PaintHeader(ACanvas);
  PaintDays(ACanvas);
  PaintTimePart(ACanvas);
  // Without a window the buttons are no child windows yet: they are drawn
  // here so that a picture of the calendar shows them.
  if (HandleAllocated()) return;
  for (TcxButton* b : {FTodayButton, FNowButton, FClearButton, FOKButton}) {
    if (!b->Visible()) continue;
    const TPoint origin = ACanvas->GetWindowOrigin();
    TPoint shifted{origin.X - b->Left(), origin.Y - b->Top()};
    SetCanvasWindowOrigin(ACanvas, shifted);
    b->PaintButton(ACanvas, cxbsNormal);
    SetCanvasWindowOrigin(ACanvas, shifted);
  }
}

void TcxCustomCalendar::PaintHeader(TcxCanvas* ACanvas) {
  const TcxCustomLookAndFeelPainter* painter = PainterOf(cxUltraFlatLookAndFeelPainter());
  // Indexed by arrow: previous month, next month, previous year, next year.
  const TcxArrowDirection directions[4] = {adLeft, adRight, adLeft, adRight};
  // The month header stands on the calendar's colour; the date-time line
  // above it on the button face.
  if (FKind == ckDateTime) {
    ACanvas->SetBrushColor(clBtnFace);
    ACanvas->Canvas()->FillRect(FDateTimeHeaderRect);
    // The date-time line shows the selected day (today when none) with the time of day from the
    // editor or, when empty, the clock.
    TDateTime shown = IsNull(FSelectDate) ? Date() : std::floor(FSelectDate);
    ReplaceTime(shown, Time());
    DrawPlainText(ACanvas, DateTimeToStr(shown), FDateTimeHeaderRect, clBtnText,
                  cxAlignHCenter | cxAlignVCenter | cxSingleLine);
    if (FFlat)
      ACanvas->DrawBorderBands(FDateTimeHeaderRect, clBtnText, BorderBit(bBottom), 1);
    else
      ACanvas->DrawEdgeRing(FDateTimeHeaderRect, false, true, cxAllBorders);
  }
  for (Integer i = 0; i < ArrowCount(); ++i)
    if (painter) painter->PaintArrowButton(ACanvas, FArrowRects[i], true, directions[i], cxbsNormal);
  const Word year = GetDateComponent(deYear, FFirstDate), month = GetDateComponent(deMonth, FFirstDate);
  const String monthName = FormatSettings().LongMonthNames[month - 1];
  // The caption under the pointer (the hot region) is drawn in the hot-light colour.
  auto textColor = [this](TcxCalendarHotRegion ARegion) { return FHotRegion == ARegion ? clHotLight : clBtnText; };
  const TcxTextFlags centred = cxAlignHCenter | cxAlignVCenter | cxSingleLine;
  // Without year arrows the month caption carries the year too.
  DrawPlainText(ACanvas, FArrowsForYear ? monthName : monthName + u" " + Digits(year), FMonthTextRect,
                textColor(chrMonth), centred);
  if (FArrowsForYear) {
    DrawPlainText(ACanvas, Digits(year), FYearTextRect, textColor(chrYear), centred);
  }
  // Non-flat: a raised ring. Flat date-time: a shadow frame. Flat date: only a bottom line.
  if (!FFlat)
    ACanvas->DrawEdgeRing(FHeaderRect, false, true, cxAllBorders);
  else if (FKind == ckDateTime)
    ACanvas->DrawBorderBands(FHeaderRect, clBtnShadow, cxAllBorders, 1);
  else
    ACanvas->DrawBorderBands(FHeaderRect, clBtnText, BorderBit(bBottom), 1);
}

void TcxCustomCalendar::PaintDays(TcxCanvas* ACanvas) {
  const TFormatSettings& settings = FormatSettings();
  // Column i shows weekday (first + i) mod 7, the same order WeekDayIndex uses for the cells.
  const Integer first = GetFormatController()->FirstDayOfWeek % DaysPerWeek;
  const TcxTextFlags flags = cxAlignRight | cxAlignVCenter | cxSingleLine;
  const Integer rowTop = FHeaderRect.Bottom;
  for (Integer i = 0; i < DaysPerWeek; ++i) {
    const Integer left = FDayGridRect.Left + i * FColWidth;
    const TRect r{left, rowTop, left + FColWidth - DayTextRightGap, rowTop + FRowHeight};
    DrawPlainText(ACanvas, cxCalendarWeekDayLetter(settings.ShortDayNames[(first + i) % DaysPerWeek], Font()->Charset()), r,
                  clWindowText, flags);
  }
  // A shadow line under the day names, with a window-coloured line one pixel below it.
  const TRect line{FHeaderRect.Left + FSideWidth - 1, rowTop + FRowHeight - 1, FDayGridRect.Right + 1, rowTop + FRowHeight};
  ACanvas->DrawBorderBands(line, clBtnShadow, BorderBit(bBottom), 1);
  ACanvas->DrawBorderBands(TRect{line.Left, line.Top + 1, line.Right, line.Bottom + 1}, clWindow, BorderBit(bBottom), 1);
  // A date calendar with Today or Clear separates the buttons from the grid with a line.
  if (FKind == ckDate && (FTodayButton->Visible() || FClearButton->Visible()))
    ACanvas->DrawBorderBands(TRect{line.Left, FDayGridRect.Bottom, line.Right, FDayGridRect.Bottom + 1}, clBtnShadow,
                             BorderBit(bTop), 1);

  const TDateTime today = Date();
  // The marked day is the selected day, or today when nothing is selected.
  const TDateTime marked = IsNull(FSelectDate) ? today : std::floor(FSelectDate);
  const Word shownMonth = GetDateComponent(deMonth, FFirstDate);
  // Steps one day at a time over the 42 visible cells.
  for (TDateTime day = FirstVisibleDate(); day <= LastVisibleDate(); day += 1) {
    if (!InRange(day)) continue;  // blank cells before year 1 and after 9999
    TRect cell = DayCellRect(day);
    if (day == marked) {
      ACanvas->SetBrushColor(clHighlight);
      ACanvas->Canvas()->FillRect(cell);
    }
    // Today gets a maroon frame, and its text area shrinks by the frame's pixel.
    if (day == today) {
      ACanvas->DrawBorderBands(cell, clMaroon, cxAllBorders, 1);
      cell = TRect{cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1};
    }
    // The marked day's text uses the highlight text colour, and days of neighbouring months are
    // gray.
    const TColor color = day == marked ? clHighlightText
                         : GetDateComponent(deMonth, day) != shownMonth ? clGrayText
                                                                         : clWindowText;
    const TRect text{cell.Left, cell.Top, cell.Right - DayTextRightGap, cell.Bottom};
    DrawPlainText(ACanvas, Digits(GetDateComponent(deDay, day)), text, color, flags);
  }
}

void TcxCustomCalendar::PaintTimePart(TcxCanvas* ACanvas) {
  if (FKind != ckDateTime) return;
  ACanvas->DrawBorderBands(FButtonsRegionRect, clBtnText, BorderBit(bTop), 1);
  if (!FFlat) ACanvas->DrawEdgeRing(FButtonsRegionRect, false, true, cxAllBorders);
  // A vertical separator half a column right of the date part's side, running from the header's
  // top to the time editor's bottom.
  const Integer x = FDayGridRect.Right + FSideWidth + FColWidth / 2;
  ACanvas->DrawBorderBands(TRect{x, FHeaderRect.Top, x + 1, FTimeEditRect.Bottom}, clBtnShadow, BorderBit(bLeft), 1);
  // Skipped while the clock has no area.
  if (!IsRectEmpty(FClockRect)) FClock->PaintClock(ACanvas, FClockRect);
}

// ---- Keys, mouse, buttons ----------------------------------------------------------------

TDateTime TcxCustomCalendar::KeyTarget(Word Key, TShiftState Shift, TDateTime ADate) const {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  const Integer week = WeekDayIndex(ADate);
  switch (Key) {
    case VK_LEFT:
      return ADate - 1;
    case VK_RIGHT:
      return ADate + 1;
    case VK_UP:
      // Alt+Up/Down move nothing; TcxPopupCalendar closes the popup on them.
      return Shift == ssAlt ? NullDate : ADate - DaysPerWeek;
    case VK_DOWN:
      return Shift == ssAlt ? NullDate : ADate + DaysPerWeek;
    case VK_PRIOR:
    case VK_NEXT: {
      // Page Up/Down keep the day where the new month allows it; a step before year 1 or after
      // 9999 gives null.
      Key == VK_PRIOR ? StepMonthBack(y, m) : StepMonthForward(y, m);
      if (y < MinYear || y > MaxYear) return NullDate;
      return EncodeDate(y, m, Word(ClampDayOfMonth(y, m, d)));
    }
    case VK_HOME:
      // Home goes back by the week index to the start of the day's grid row, and Ctrl+Home to the
      // 1st of the month. End works alike toward the row's end or the month's last day.
      return Shift == ssCtrl ? EncodeDate(y, m, 1) : ADate - week;
    case VK_END:
      return Shift == ssCtrl ? EncodeDate(y, m, DaysInAMonth(y, m)) : ADate + (DaysPerWeek - 1 - week);
    default:
      return NullDate;
  }
}

void TcxCustomCalendar::KeyDown(Word& Key, TShiftState Shift) {
  // With no selection the keys start from the highlighted day: today.
  const TDateTime from = IsNull(FSelectDate) ? Date() : std::floor(FSelectDate);
  const TDateTime target = KeyTarget(Key, Shift, from);
  // A null or out-of-range target leaves the selection, and the key still goes on to the inherited
  // handling.
  if (!IsNull(target) && InRange(target)) SetSelectDate(target);
  TcxControl::KeyDown(Key, Shift);
}

void TcxCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  FMousePos = TPoint{X, Y};
  UpdateHotRegion(FMousePos);
  // Any button updates the hot caption; only the left button selects, scrolls or opens the month
  // list.
  if (Button != mbLeft) return;
  const TDateTime date = DateAtPoint(FMousePos);
  // A day cell takes precedence over the arrows and the caption.
  if (!IsNull(date)) {
    SetSelectDate(date);
    return;
  }
  const TcxCalendarArrow arrow = ArrowAtPoint(FMousePos);
  if (arrow != caNoArrow) {
    // One step happens at once, and the timer repeats it while the button is held.
    Scroll(arrow);
    FTimerArrow = arrow;
    FArrowTimer->SetEnabled(true);
    return;
  }
  // The caption's border pixels are trimmed, so a press on the frame line does not open the list.
  TRect month = FMonthTextRect;
  month.Bottom -= 1;
  if (!FFlat || FKind == ckDateTime) month.Top += 1;
  if (PtInRect(month, FMousePos)) FMonthList->OpenList();
}

void TcxCustomCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  FMousePos = TPoint{X, Y};
  UpdateHotRegion(FMousePos);
  // No drag selection while an arrow repeats.
  if (FArrowTimer->Enabled()) return;
  if ((Shift & ssLeft) == 0) return;
  const TDateTime date = DateAtPoint(FMousePos);
  if (!IsNull(date) && date != FSelectDate) {
    // Dragging assigns the field directly rather than through SetSelectDate, so the shown month
    // does not jump while the pointer crosses gray days.
    FSelectDate = date;
    InvalidateRect(FDayGridRect);
  }
}

void TcxCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  FMousePos = TPoint{X, Y};
  UpdateHotRegion(FMousePos);
  // A release after an arrow press only stops the repeat; no date is chosen.
  if (FArrowTimer->Enabled()) {
    FArrowTimer->SetEnabled(false);
    FTimerArrow = caNoArrow;
    return;
  }
  // Any button's release closes a date popup.
  if (FKind != ckDate) return;
  const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  // A release outside the control or on a caption does nothing more. Elsewhere the list and timers
  // are hidden, and a release on a day also chooses it.
  if (!inside || PtInRect(FMonthTextRect, FMousePos) || PtInRect(FYearTextRect, FMousePos)) return;
  const TDateTime date = DateAtPoint(FMousePos);
  HideMonthListAndTimers();
  if (!IsNull(date)) DateChosen();
}

// In the date-time kind a single release chooses nothing; a double click on a day selects it,
// hides the list and timers, and chooses it.
void TcxCustomCalendar::DblClick() {
  TcxControl::DblClick();
  if (FKind != ckDateTime) return;
  const TDateTime date = DateAtPoint(FMousePos);
  if (IsNull(date)) return;
  SetSelectDate(date);
  HideMonthListAndTimers();
  DateChosen();
}

bool TcxCustomCalendar::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  if (TcxControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // No wheel scrolling while the month list is open. Otherwise the wheel acts only over the month
  // or year caption, and turning it up goes back in time.
  if (FMonthList->Visible() || WheelDelta == 0) return false;
  const TPoint p = ScreenToClient(MousePos);
  const bool up = WheelDelta > 0;
  if (PtInRect(FMonthTextRect, p))
    Scroll(up ? caPrevMonth : caNextMonth);
  else if (FArrowsForYear && PtInRect(FYearTextRect, p))
    Scroll(up ? caPrevYear : caNextYear);
  else
    return false;
  return true;
}

// Uses the last pointer position, so moving off the arrow pauses scrolling without stopping the
// timer; MouseUp stops it.
void TcxCustomCalendar::ArrowTimerTick(TObject*) {
  // Each tick scrolls by the arrow now under the mouse (none: no step).
  Scroll(ArrowAtPoint(FMousePos));
}

void TcxCustomCalendar::UpdateHotRegion(const TPoint& P) {
  TcxCalendarHotRegion region = chrNone;
  // No caption is hot while the month list is open or any control holds the mouse capture.
  if (!FMonthList->Visible() && GetCaptureControl() == nullptr) {
    if (PtInRect(FMonthTextRect, P))
      region = chrMonth;
    else if (PtInRect(FYearTextRect, P))
      region = chrYear;
  }
  SetHotRegion(region);
}

void TcxCustomCalendar::HandleMouseLeave(TControl* AControl) {
  TcxDestroyGuard guard(this);  // an OnMouseLeave handler may free the calendar
  TcxControl::HandleMouseLeave(AControl);
  // A child's leave (time editor, button) comes on to us as well; the cursor
  // may well rest on the header text then, which stays hot.
  if (guard.Alive() && AControl == this) SetHotRegion(chrNone);
}

void TcxCustomCalendar::SetHotRegion(TcxCalendarHotRegion Value) {
  if (Value == FHotRegion) return;
  const TcxCalendarHotRegion old = FHotRegion;
  FHotRegion = Value;
  // The tracker is created on first use and kept for the calendar's lifetime.
  if (!FHotTracker) FHotTracker = std::make_unique<THotRegionTracker>(this);
  if (old != chrNone) {
    // Leaving a hot region: the watching ends and the cursor comes back.
    EndMouseTracking(FHotTracker.get());
    if (Value == chrNone && Screen) Screen->SetCursor(FCursorBeforeHot);
  }
  if (Value != chrNone) {
    // The cursor is saved only when entering from no hot region, so moving between the month and
    // year captions keeps the original.
    if (old == chrNone && Screen) FCursorBeforeHot = Screen->Cursor();
    // Tracking needs a window; the watched rectangle is the caption that is now hot.
    if (HandleAllocated())
      BeginMouseTracking(this, Value == chrMonth ? FMonthTextRect : FYearTextRect, FHotTracker.get());
  }
  // Both captions lie in the header, so that area is repainted.
  InvalidateRect(FHeaderRect);
}

void TcxCustomCalendar::ButtonClick(TObject* Sender) {
  TDateTime result = NullDate;
  const TDateTime time = Time();
  if (Sender == FNowButton) {
    result = Now();
  } else if (Sender == FTodayButton) {
    const TDateTime today = Date();
    // Negative dates store the time as a fraction subtracted from the day, hence the sign test.
    // Day -2 with time 0.25 gives -2.25.
    result = today >= 0 ? today + time : today - time;
  } else if (Sender == FOKButton) {
    // OK combines the selected day (today when none) with the time part's time.
    const TDateTime day = IsNull(FSelectDate) ? Date() : std::floor(FSelectDate);
    result = day >= 0 ? day + time : day - time;
  }
  // Clear takes the null date, whose time of day is 0.
  SetTime(IsNull(result) ? TDateTime(0) : result);
  // Time and selection are both set before DateChosen runs; hiding, which in the popup asks for it
  // to close, comes last.
  SetSelectDate(result);
  DateChosen();
  HideMonthListAndTimers();
}

// ---- TcxPopupCalendar --------------------------------------------------------------------

void TcxPopupCalendar::SetEditorPopupOpen(bool Value) {
  FEditorPopupOpen = Value;
  // Shown, the header text under the resting cursor is hot at once (no move
  // needed); closed, nothing is.
  TPoint cursor;
  // The pointer position is read at once so the caption under a resting cursor can become hot
  // without a move.
  if (Value && HandleAllocated() && GetCursorPos(cursor))
    UpdateHotRegion(ScreenToClient(cursor));
  else
    SetHotRegion(chrNone);
}

// While the editor's popup is closed, nothing is hot whatever the pointer does.
void TcxPopupCalendar::UpdateHotRegion(const TPoint& P) {
  if (FEditorPopupOpen)
    TcxCustomCalendar::UpdateHotRegion(P);
  else
    SetHotRegion(chrNone);
}

void TcxPopupCalendar::HideMonthListAndTimers() {
  TcxCustomCalendar::HideMonthListAndTimers();
  // Every path that hides the list and timers also asks the owner to close the popup: a release or
  // double click on a day, a button, Enter, Esc, Alt+Up/Down or F4.
  if (Assigned(OnCloseRequest)) OnCloseRequest(this);
}

void TcxPopupCalendar::KeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_TAB:
      // In a date popup, Tab can commit the date; the inherited handling still runs afterwards.
      if (Kind() == ckDate && FPostPopupValueOnTab) DateChosen();
      break;
    case VK_RETURN:
      // Enter while the month list is open goes to the inherited handling, which moves nothing for
      // it.
      if (MonthList()->Visible()) break;
      HideMonthListAndTimers();
      DateChosen();
      return;
    case VK_ESCAPE:
      // Esc first closes a month-only list; with a year list, or no list, it closes the whole
      // popup.
      if (MonthList()->Visible() && !MonthList()->ShowsYears()) {
        MonthList()->CloseList();
        return;
      }
      HideMonthListAndTimers();
      return;
    case VK_UP:
    case VK_DOWN:
      if (Shift == ssAlt) {
        HideMonthListAndTimers();
        return;
      }
      break;
    case VK_F4:
      // F4 without Alt closes the popup; Alt+F4 goes to the inherited handling.
      if ((Shift & ssAlt) == 0) {
        HideMonthListAndTimers();
        return;
      }
      break;
    default:
      break;
  }
  TcxCustomCalendar::KeyDown(Key, Shift);
}

void TcxPopupCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomCalendar::MouseMove(Shift, X, Y);
  const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  // Dragging out of the calendar with the left button held, when no arrow is repeating, puts the
  // selection back to the editor's date.
  if (!inside && (Shift & ssLeft) != 0 && !ArrowTimer()->Enabled()) SetSelectDate(FEditorDate);
}
