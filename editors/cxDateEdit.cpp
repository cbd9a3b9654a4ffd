/*
 * The date editor: its properties pick the input kind (standard mask, regular-expression mask or
 * free typing) and build the edit mask from the format controller, convert between date values and
 * texts, and check typed text against parsing, validate handlers, the DateOnError setting and the
 * MinDate..MaxDate range. The editing model limits what may be typed into hour, minute, second and
 * AM/PM places of the standard date-time mask. The popup window hands keys to a popup calendar.
 * The editor fills that calendar on each drop-down and writes the chosen day back. For the
 * date-only kind it keeps a saved time of day between values.
 */
#include "editors/cxDateEdit.h"

#include <cmath>

#include "editors/cxDateUtils.h"
#include "editors/cxEditRegisteredRepositoryItems.h"
#include "editors/cxFormats.h"
#include "platform/gui/messages.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace {

// Null, Empty and a zero-length string count as no value; a string of spaces does not, and goes on
// to be parsed.
bool IsBlankValue(const Variant& AValue) {
  return VarIsNullOrEmpty(AValue) || (VarIsStr(AValue) && AValue.AsString().empty());
}

// ADay's whole day plus ATime (a fraction of a day) in ADay's sign.
TDateTime WithTime(TDateTime ADay, TDateTime ATime) { return ADay < 0 ? ADay - ATime : ADay + ATime; }

// The date-time kind takes the current moment; the others take only the current day, with no time
// part.
TDateTime Today(TcxCalendarKind AKind) { return AKind == ckDateTime ? Now() : Date(); }

}  // namespace

// ---------------------------------------------------------------------------
// TcxDateEditPropertiesValues

void TcxDateEditPropertiesValues::Assign(TPersistent* Source) {
  // The base values are copied first; a source that is not a date values object stops there. The
  // update scope turns both flag writes into a single change notice.
  TcxTextEditPropertiesValues::Assign(Source);
  auto* source = dynamic_cast<TcxDateEditPropertiesValues*>(Source);
  if (!source) return;
  TcxUpdateScope update(this);
  FDateButtons = source->FDateButtons;
  FInputKind = source->FInputKind;
}

// With both flags false, DateButtons and InputKind fall back to the defaults that the properties
// derive from Kind.
void TcxDateEditPropertiesValues::RestoreDefaults() {
  TcxTextEditPropertiesValues::RestoreDefaults();
  TcxUpdateScope update(this);
  FDateButtons = false;
  FInputKind = false;
}

void TcxDateEditPropertiesValues::SetDateButtons(bool Value) {
  if (Value == FDateButtons) return;
  FDateButtons = Value;
  Changed();
}

void TcxDateEditPropertiesValues::SetInputKind(bool Value) {
  if (Value == FInputKind) return;
  FInputKind = Value;
  Changed();
}

// ---------------------------------------------------------------------------
// TcxCustomDateEditProperties

TcxCustomDateEditProperties::TcxCustomDateEditProperties(TPersistent* AOwner)
    : TcxCustomPopupEditProperties(AOwner) {
  // The change lock keeps NotifyChanged from rebuilding the mask after each of the four setters;
  // the mask is then built once, below.
  SetChangeLock(true);
  SetCaseInsensitive(true);
  SetImmediateDropDown(false);
  SetPopupSizeable(false);
  SetChangeLock(false);
  UpdateEditMask();
}

TcxCustomEditClass TcxCustomDateEditProperties::GetEditorClass() { return TcxCustomDateEdit::StaticClass(); }

// Only in masked time entry does TimePartAt return a part; there, hour, minute and second places
// blank to '0', so a cleared hour reads 00.
Char TcxCustomDateEditProperties::BlankCharAt(Integer APos) const {
  const TcxDateEditTimePart part = TimePartAt(APos);
  if (part.IsNumeric()) return u'0';
  if (part.Kind == fikAmPm) return 0;  // the designator is never blanked
  return u' ';
}

// Only the standard mask kind gets the date mode with its time-part handling; every other kind
// gets the base mode.
std::unique_ptr<TcxMaskEditCustomMode> TcxCustomDateEditProperties::CreateModeOfKind(TcxMaskEditModel* AEdit) {
  if (MaskKind() == emkStandard) return std::make_unique<TcxDateEditMaskStandardMode>(AEdit, this);
  return TcxCustomPopupEditProperties::CreateModeOfKind(AEdit);
}

TcxCustomEditPropertiesValuesClass TcxCustomDateEditProperties::GetAssignedValuesClass() const {
  return TcxDateEditPropertiesValues::StaticClass();
}

TcxDateEditPropertiesValues* TcxCustomDateEditProperties::DateAssignedValues() const {
  return static_cast<TcxDateEditPropertiesValues*>(AssignedValues());
}

// A source that is not date properties goes to the base Assign alone. The assigned flags are
// cleared and then set again only when the source had them, so a value left unassigned on the
// source stays derived from Kind here too.
void TcxCustomDateEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDateEditProperties*>(Source);
  if (!source) return TcxCustomPopupEditProperties::Assign(Source);
  TcxUpdateScope update(this);
  TcxCustomPopupEditProperties::Assign(Source);
  FArrowsForYear = source->FArrowsForYear;
  DateAssignedValues()->SetDateButtons(false);
  if (source->DateAssignedValues()->DateButtons()) SetDateButtons(source->FDateButtons);
  FDateOnError = source->FDateOnError;
  DateAssignedValues()->SetInputKind(false);
  if (source->DateAssignedValues()->InputKind()) SetInputKind(source->FInputKind);
  FKind = source->FKind;
  FSaveTime = source->FSaveTime;
  FShowTime = source->FShowTime;
  FYearsInMonthList = source->FYearsInMonthList;
}

TDateButtons TcxCustomDateEditProperties::DateButtons() const {
  if (DateAssignedValues()->DateButtons()) return FDateButtons;
  // Unassigned: Clear plus Today for the date kind, or Clear plus Now for the date-time kind.
  return DateButtonBit(btnClear) | DateButtonBit(FKind == ckDate ? btnToday : btnNow);
}

void TcxCustomDateEditProperties::SetDateButtons(TDateButtons Value) {
  // An equal value returns early only when it is already assigned. An equal default value still
  // sets the flag, so it stops following Kind.
  if (DateAssignedValues()->DateButtons() && Value == FDateButtons) return;
  FDateButtons = Value;
  TcxUpdateScope update(this);  // one notice, also when the flag was set
  DateAssignedValues()->SetDateButtons(true);
}

TcxInputKind TcxCustomDateEditProperties::InputKind() const {
  if (DateAssignedValues()->InputKind()) return FInputKind;
  // Unassigned: the date kind types against a regular expression, and the date-time kind types
  // against the standard mask.
  return FKind == ckDate ? ikRegExpr : ikMask;
}

void TcxCustomDateEditProperties::SetInputKind(TcxInputKind Value) {
  if (DateAssignedValues()->InputKind() && Value == FInputKind) return;
  FInputKind = Value;
  TcxUpdateScope update(this);  // one notice, also when the flag was set
  DateAssignedValues()->SetInputKind(true);
}

void TcxCustomDateEditProperties::NotifyChanged() {
  // The mask is rebuilt before the base class notifies, so listeners see the new mask; while the
  // change lock is on, the rebuild is skipped.
  if (!IsChangeLocked()) UpdateEditMask();
  TcxCustomPopupEditProperties::NotifyChanged();
}

void TcxCustomDateEditProperties::FormatsChanged() {
  // Locale formats changed: the masks are read again from the format controller.
  UpdateEditMask();
  TcxCustomPopupEditProperties::FormatsChanged();
}

void TcxCustomDateEditProperties::UpdateEditMask() {
  // FUpdatingMask stops reentry, since setting the mask kind or the mask can lead back here
  // through NotifyChanged.
  if (FUpdatingMask) return;
  // The rebuild does not report itself: an update bracket closed without a
  // notice (whatever happens).
  struct TMaskRebuild {
    TcxCustomDateEditProperties* Properties;
    ~TMaskRebuild() {
      Properties->EndUpdate(false);
      Properties->FUpdatingMask = false;
    }
  } rebuild{this};
  FUpdatingMask = true;
  BeginUpdate();
  const TcxFormatController* controller = GetFormatController();
  const bool dateTime = FKind == ckDateTime;
  // Example: date-time kind with ikMask gives emkStandard with StandardDateTimeMask. ikStandard
  // removes the mask but leaves the mask kind as it was.
  switch (InputKind()) {
    case ikMask:
      SetMaskKindAndEditMask(emkStandard, dateTime ? controller->StandardDateTimeMask : controller->StandardDateMask);
      break;
    case ikRegExpr:
      SetMaskKindAndEditMask(emkRegExprEx, dateTime ? controller->RegExprDateTimeMask : controller->RegExprDateMask);
      break;
    case ikStandard:
      SetEditMask(String());
      break;
  }
}

void TcxCustomDateEditProperties::SetMaskKindAndEditMask(TcxEditMaskKind AKind, const String& AMask) {
  if (AKind != MaskKind()) {
    // A new kind checks the mask in force: the old one is dropped first (a
    // blank mask suits every kind), so the kind never meets a mask written
    // for the other one.
    SetEditMask(String());
    SetMaskKind(AKind);
  }
  SetEditMask(AMask);
}

// ---- Text and dates ------------------------------------------------------------------------

String TcxCustomDateEditProperties::EmptyText() const {
  // Unmasked, there is no empty picture. Otherwise a temporary mode with no edit supplies the
  // mask's empty text; CreateMode is not const, hence the cast.
  if (!IsMasked()) return String();
  auto* self = const_cast<TcxCustomDateEditProperties*>(this);
  std::unique_ptr<TcxMaskEditCustomMode> mode = self->CreateMode(nullptr);
  return mode ? mode->EmptyText() : String();
}

bool TcxCustomDateEditProperties::IsDateTextAcceptable(const String& AText) const {
  // Any text is accepted here under a mask, and so is a blank or empty picture. Free typing must
  // parse to a real date.
  if (InputKind() != ikStandard || Trim(AText).empty() || IsEmptyText(AText)) return true;
  TDateTime date = NullDate;
  return ParseDateText(AText, date) && date != NullDate;
}

bool TcxCustomDateEditProperties::IsOutsideTextAcceptable(String& AText) const {
  // Under a mask its empty picture as it stands (the mask would read letters
  // as blanks); free typing reads no text as no date and refuses it.
  const bool empty = InputKind() != ikStandard &&
                     (Trim(AText).empty() || AText == EmptyText() ||
                      (UsesMaskedTimeEntry() && AText == DateEditValueToText(Null(), true)));
  // A text that is not empty must parse to a non-null date; after that the base class decides.
  if (!empty) {
    TDateTime date = NullDate;
    if (!ParseDateText(AText, date) || date == NullDate) return false;
  }
  return TcxCustomPopupEditProperties::IsOutsideTextAcceptable(AText);
}

bool TcxCustomDateEditProperties::IsEmptyText(const String& AText) const {
  String text = AText;
  // The picture being edited (blank characters in the empty places) stands
  // for the mask's empty text too.
  if (IsMasked() && MaskKind() == emkStandard)
    text = const_cast<TcxCustomDateEditProperties*>(this)->CreateMode(nullptr)->ValueFromText(AText);
  // In masked time entry, the null date-time picture, which has a zero time, also counts as empty.
  return text == EmptyText() || (UsesMaskedTimeEntry() && text == DateEditValueToText(Null(), true));
}

bool TcxCustomDateEditProperties::TextToDate(const String& AText, TDateTime& ADate) const {
  // An empty text gives false with NullDate. An unparseable text gives false unless DateOnError is
  // deToday; then it gives today, with the current time for the date-time kind.
  ADate = NullDate;
  if (IsEmptyText(AText)) return false;
  TDateTime date = NullDate;
  if (ParseDateText(AText, date) && date != NullDate) {
    ADate = date;
    return true;
  }
  if (FDateOnError != deToday) return false;
  ADate = Today(FKind);
  return true;
}

bool TcxCustomDateEditProperties::ShowsTime(TDateTime AValue, bool AIsEditing) const {
  const bool hasTime = RemoveDatePart(AValue) != 0;
  // Shown, not edited: time appears unless the kind is date without ShowTime, even for a zero
  // time. While editing, the date kind shows time only with ShowTime, a nonzero time and free
  // typing. Example: date kind, ShowTime on, value 45000.5 under a regular expression: false, so
  // the value is cut to the day.
  if (!AIsEditing) return !(FKind == ckDate && !FShowTime);
  if (FKind == ckDateTime) return hasTime || InputKind() == ikMask;
  return FShowTime && hasTime && InputKind() == ikStandard;
}

String TcxCustomDateEditProperties::DateEditValueToText(const Variant& AValue, bool AIsEditing) const {
  // The mask's picture is used only while editing with ikMask.
  const bool masked = AIsEditing && InputKind() == ikMask;
  if (IsBlankValue(AValue)) {
    String text = EmptyText();
    if (masked && FKind == ckDateTime && !text.empty()) {
      // The empty date-time picture shows a zero time.
      const TcxFormatController* controller = GetFormatController();
      // The trailing timeLength characters of the empty picture are swapped for the tail of a
      // formatted zero time. The size checks keep the replace inside both strings.
      const size_t timeLength = size_t(controller->GetDateTimeFormatTextLength(controller->TimeFormatInfo));
      String zero;
      FormatDateValueText(true, true, zero, 0);
      if (timeLength <= text.size() && timeLength <= zero.size())
        text.replace(text.size() - timeLength, timeLength, zero.substr(zero.size() - timeLength));
    }
    return text;
  }
  TDateTime value = NullDate;
  if (VarIsStr(AValue)) {
    // Text is converted through TextToDate, so under deToday an unparseable text becomes today.
    // Any other text that will not convert raises EConvertError.
    if (!TextToDate(AValue.AsString(), value)) throw EConvertError(LoadResourceText(cxSEditDateConvertError));
  } else if (VarIsNumeric(AValue) || VarIsType(AValue, varDate)) {
    value = AValue.AsDouble();
  } else {
    throw EConvertError(LoadResourceText(cxSEditDateConvertError));
  }
  // NaN and infinities are refused along with NullDate.
  if (value == NullDate || !std::isfinite(value)) throw EConvertError(LoadResourceText(cxSEditDateConvertError));
  const bool withTime = ShowsTime(value, AIsEditing);
  if (!withTime) value = TruncDateTimeToDay(value);
  String text;
  // Under a mask, time is included by Kind alone, so the text always fits the mask's places;
  // otherwise ShowsTime decides. TrimRight drops any trailing padding.
  FormatDateValueText(masked, masked ? FKind == ckDateTime : withTime, text, value);
  return TrimRight(text);
}

bool TcxCustomDateEditProperties::AcceptsEditValue(Variant& AValue, bool) const {
  // A text counts only if it converts to a real date, and any Exception while parsing counts as
  // refusal. Blank, numeric and date variants pass with no range check.
  if (VarIsStr(AValue)) {
    try {
      TDateTime date = NullDate;
      return TextToDate(AValue.AsString(), date) && date != NullDate;
    } catch (const Exception&) {
      return false;
    }
  }
  return IsBlankValue(AValue) || VarIsNumeric(AValue) || VarIsType(AValue, varDate);
}

// The result is always a string variant: the formatted editing text, or the value's own text when
// it will not convert.
void TcxCustomDateEditProperties::NormalizeEditValue(const Variant& AValue, Variant& ANormalized,
                                                     bool AIsEditing) const {
  String text;
  try {
    text = DateEditValueToText(AValue, AIsEditing);
  } catch (const EConvertError&) {
    text = VarToStr(AValue);  // shown as it is rather than lost
  }
  ANormalized = Variant(text);
}

// The default error text is the date error; a handler or the range check may replace it.
void TcxCustomDateEditProperties::CheckDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                                                    IcxCustomEdit* AEdit) {
  auto* edit = dynamic_cast<TcxCustomDateEdit*>(AEdit);
  AErrorText = LoadResourceText(cxSDateError);
  AError = false;
  const String empty = EmptyText();
  const bool handler = AEdit && AEdit->HasValidateHandler();
  bool settled = false;
  TDateTime date = NullDate;
  bool isEmpty = IsEmptyText(VarToStr(ADisplayValue));
  try {
    if (!isEmpty && !ParseDateText(VarToStr(ADisplayValue), date)) AError = true;
    // With validate handlers, a parsed date is first reformatted to the editing text. Handlers may
    // change the value or the error. If they clear the error, the result is parsed again, and
    // settled keeps it from being reverted below.
    if (handler) {
      if (!isEmpty && !AError) ADisplayValue = Variant(DateEditValueToText(VarFromDateTime(date), true));
      AEdit->RunValidateHandlers(ADisplayValue, AErrorText, AError);
      settled = !AError;
      if (!AError) {
        isEmpty = IsEmptyText(VarToStr(ADisplayValue));
        date = NullDate;
        if (!isEmpty && !ParseDateText(VarToStr(ADisplayValue), date)) AError = true;
      }
    } else if (AError && FDateOnError != deNoChange) {
      date = FDateOnError == deToday ? Today(FKind) : NullDate;
      isEmpty = false;
      AError = false;
    }
  } catch (const Exception&) {
    AError = true;
  }
  // Only a real date reaches the range check and the time-of-day handling in AcceptDate.
  if (!AError && date != NullDate && !isEmpty) AcceptDate(date, ADisplayValue, AErrorText, AError, edit);
  if (!AError && (date == NullDate || isEmpty)) {
    // No date: null, whatever time of day was kept.
    ADisplayValue = Variant(empty);
    if (edit) edit->SetSavedTime(0);
  }
  // On an error not already accepted by a handler, the text goes back to what the editor currently
  // shows.
  if (AError && !(handler && settled) && AEdit) ADisplayValue = Variant(AEdit->GetCurrentDisplayText());
}

void TcxCustomDateEditProperties::AcceptDate(TDateTime ADate, Variant& ADisplayValue, TCaption& AErrorText,
                                             bool& AError, TcxCustomDateEdit* AEdit) {
  // The range applies only when MaxDate is above MinDate; for example, both at 0 means no bounds.
  if (MaxDate() > MinDate() && (ADate < MinDate() || ADate > MaxDate())) {
    AError = true;
    AErrorText = LoadResourceText(cxSEditValueOutOfBounds);
    return;
  }
  // Date kind: a typed time becomes the saved time. A day with no time gets the saved time back
  // when SaveTime is on; otherwise the saved time is cleared.
  if (FKind == ckDate && AEdit) {
    const TDateTime time = RemoveDatePart(ADate);
    if (time != 0)
      AEdit->SetSavedTime(time);
    else if (FSaveTime)
      ADate = WithTime(ADate, AEdit->SavedTime());
    else
      AEdit->SetSavedTime(0);
  }
  ADisplayValue = Variant(DateEditValueToText(VarFromDateTime(ADate), true));
}

// ---------------------------------------------------------------------------
// TcxCustomDateEdit

// ---- Masked date-time entry ----------------------------------------------------------------

bool TcxCustomDateEditProperties::UsesMaskedTimeEntry() const {
  // Time-part handling applies only when the mask is exactly the standard date-time mask; a mask
  // of any other text turns it off.
  return FKind == ckDateTime && InputKind() == ikMask && IsMasked() &&
         EditMask() == GetFormatController()->StandardDateTimeMask;
}

// Returns a default-constructed part outside masked time entry, and for literals and date items.
// Format items count places from 1 and the edit counts from 0, hence the +1 and the -1.
TcxDateEditTimePart TcxCustomDateEditProperties::TimePartAt(Integer APos) const {
  TcxDateEditTimePart part;
  if (!UsesMaskedTimeEntry()) return part;
  TcxDateTimeFormatItemKind kind = fikLiteral;
  Integer start = 0, length = 0;
  TcxAmPmStyle style = apsAP;
  if (!FindDateTimeFormatItemAt(GetFormatController()->DateTimeFormatInfo, APos + 1, kind, start, length, style))
    return part;
  if (kind != fikHour && kind != fikMinute && kind != fikSecond && kind != fikAmPm) return part;
  part.Kind = kind;
  part.Start = start - 1;
  part.Length = length;
  part.AmPmStyle = style;
  return part;
}

namespace {

bool IsTwelveHourClock() {
  // The first hour item decides: its text starting with "12" means a 12-hour clock.
  for (const TcxDateTimeFormatItem& item : GetFormatController()->DateTimeFormatInfo.Items)
    if (item.Kind == fikHour) return item.Text.rfind(u"12", 0) == 0;
  return false;
}

void DesignatorsOf(TcxAmPmStyle AStyle, String& AAm, String& APm) {
  switch (AStyle) {
    case apsAP:
      AAm = u"A";
      APm = u"P";
      break;
    case apsAMPM:
      AAm = u"AM";
      APm = u"PM";
      break;
    // Only the locale style reads the designators from the format controller; the other two are
    // fixed letters.
    case apsLocale:
      AAm = GetFormatController()->TimeAMString;
      APm = GetFormatController()->TimePMString;
      break;
  }
}

// Upper-cases one character by way of a one-character string.
Char Upper(Char C) { return UpperCase(String(1, C))[0]; }

}  // namespace

TcxCustomDateEditProperties* TcxDateEditModel::DateProperties() const {
  return static_cast<TcxCustomDateEditProperties*>(MaskProperties());
}

void TcxDateEditModel::KeyPress(Char& Key) {
  // Only printable keys, in a mask mode and not read-only, pass through the time-part checks. A
  // check that returns false has refused or already written the key, so the base class never sees
  // it.
  if (Key >= u' ' && Mode() && !ReadOnly()) {
    const TcxDateEditTimePart part = DateProperties()->TimePartAt(SelStart());
    if (part.IsNumeric() && Key >= u'0' && Key <= u'9' && !TypeTimeDigit(Key, part)) return;
    if (part.Kind == fikAmPm && !TypeDesignatorLetter(Key, part)) return;
  }
  TcxMaskEditModel::KeyPress(Key);
  ZeroTimeBlanks();  // a Backspace leaves 0 in a time part
}

void TcxDateEditModel::KeyDown(Word& Key, TShiftState Shift) {
  // Delete and other edit keys can leave blanks in time places; these become zeros again.
  TcxMaskEditModel::KeyDown(Key, Shift);
  ZeroTimeBlanks();
}

String TcxDateEditModel::CutText() {
  String text = TcxMaskEditModel::CutText();
  ZeroTimeBlanks();
  return text;
}

void TcxDateEditModel::ZeroTimeBlanks() {
  TcxCustomDateEditProperties* properties = DateProperties();
  // Spaces in numeric time places become '0'. The text is shown again only if something changed,
  // and the selection is kept.
  if (!Mode() || !properties->UsesMaskedTimeEntry()) return;
  String text = Text();
  bool changed = false;
  for (Integer i = 0; i < Integer(text.size()); ++i)
    if (text[size_t(i)] == u' ' && properties->TimePartAt(i).IsNumeric()) {
      text[size_t(i)] = u'0';
      changed = true;
    }
  if (changed) ShowUserText(text, SelStart(), SelLength());
}

void TcxDateEditModel::Rewrite(Integer AStart, const String& AText, Integer ACaret) {
  String text = Text();
  // A write that would run outside the text is dropped. AText overwrites the same number of
  // characters, and the caret is left with an empty selection.
  if (AStart < 0 || AStart + Integer(AText.size()) > Integer(text.size())) return;
  text.replace(size_t(AStart), AText.size(), AText);
  ShowUserText(text, ACaret);
  SelectionMovedByUser(ACaret, 0);
}

void TcxDateEditModel::Refuse(Char& Key) {
  // Clearing Key stops any later handler from typing it.
  Key = 0;
  Beep();
}

bool TcxDateEditModel::TypeTimeDigit(Char& Key, const TcxDateEditTimePart& APart) {
  const String text = Text();
  const Integer pos = SelStart(), offset = pos - APart.Start;
  // Returns true when the caret is outside the part, so the mask handles the key as usual.
  if (APart.Start + APart.Length > Integer(text.size()) || offset < 0 || offset >= APart.Length) return true;
  String candidate = text.substr(size_t(APart.Start), size_t(APart.Length));
  candidate[size_t(offset)] = Key;
  Integer value = 0;
  for (const Char c : candidate) {
    if (c < u'0' || c > u'9') return true;  // a blank part: the mask decides
    value = value * 10 + (c - u'0');
  }
  // Ranges: 12-hour hours 1..12, 24-hour hours 0..23, minutes and seconds 0..59.
  const bool twelve = APart.Kind == fikHour && IsTwelveHourClock();
  const Integer lowest = twelve ? 1 : 0;
  const Integer highest = APart.Kind == fikHour ? (twelve ? 12 : 23) : 59;
  if (value >= lowest && value <= highest) return true;
  // Second digit out of range, for example hour "2_" plus 5 giving 25: the first digit becomes 0
  // and the mask then types 5, giving 05. A 0 there can only be too low (00 on a 12-hour clock),
  // so it is refused.
  if (offset > 0) {
    if (Key == u'0') {
      Refuse(Key);
      return false;
    }
    Rewrite(pos - 1, u"0", pos);  // the digit still fits after a leading 0
    return true;
  }
  const String first = text.substr(size_t(APart.Start), 1);
  // First digit '0' making the value too low, for example "10" on a 12-hour clock giving 00: the
  // old first digit moves to second place, giving 01, and the caret moves past it.
  if (Key == u'0') {
    Rewrite(APart.Start, u"0" + first, pos + 1);
  } else if (Key > IntToStr(highest)[0]) {
    Rewrite(pos, u"0", pos + 1);  // 5 into the first hour digit gives 05
    return true;
  } else {
    Rewrite(APart.Start, String(1, Key) + u"0", pos + 1);
  }
  Key = 0;
  return false;
}

bool TcxDateEditModel::TypeDesignatorLetter(Char& Key, const TcxDateEditTimePart& APart) {
  String am, pm;
  DesignatorsOf(APart.AmPmStyle, am, pm);
  const String text = Text();
  // differ is the length of the case-insensitive prefix the two designators share; for "AM" and
  // "PM" it is 0.
  const Integer offset = SelStart() - APart.Start;
  size_t differ = 0;
  while (differ < am.size() && differ < pm.size() && Upper(am[differ]) == Upper(pm[differ])) ++differ;
  const Char key = Upper(Key);
  const size_t at = size_t(offset);
  // Before that position, the key must match the shared letters. After it, the key must match the
  // letter already shown.
  if (at < differ) {
    if (key == Upper(am[at])) return true;
  } else if (at > differ) {
    if (at < text.size() - size_t(APart.Start) && key == Upper(text[size_t(APart.Start) + at])) return true;
  } else {
    // At the first differing letter the key picks AM or PM. For example, 'p' at offset 0 writes
    // "PM", padded with spaces to the part length, and puts the caret after the part.
    const String* designator = at < am.size() && key == Upper(am[at])   ? &am
                               : at < pm.size() && key == Upper(pm[at]) ? &pm
                                                                        : nullptr;
    if (designator) {
      String written = *designator;
      written.resize(size_t(APart.Length), u' ');
      Rewrite(APart.Start, written, APart.Start + APart.Length);
      Key = 0;
      return false;
    }
  }
  Refuse(Key);
  return false;
}

// ---------------------------------------------------------------------------
// TcxDateEditPopupWindow

TcxDateEditPopupWindow::TcxDateEditPopupWindow(TcxCustomDropDownEdit* AEdit)
    : TcxPopupEditPopupWindow(AEdit, AEdit), FEdit(AEdit) {
  // The popup takes the focus but runs no loop of its own.
  SetOwnLoop(false);
}

TcxCustomDateEdit* TcxDateEditPopupWindow::Edit() const { return static_cast<TcxCustomDateEdit*>(FEdit); }

bool TcxDateEditPopupWindow::PassesToCalendar(Word Key, TShiftState Shift) const {
  // Alt+Up, Alt+Down and F4 without Alt always go to the calendar. Esc goes there only when focus
  // is inside one of its buttons, or inside its time editor with no changes since entering. The
  // parent chain is walked up from the focused window.
  TcxPopupCalendar* calendar = Edit()->Calendar();
  if ((Key == VK_UP || Key == VK_DOWN) && Shift == ssAlt) return true;
  if (Key == VK_F4 && (Shift & ssAlt) == 0) return true;
  if (Key != VK_ESCAPE) return false;
  TWinControl* focused = TWinControl::FindControl(GetFocus());
  for (TWinControl* c = focused; c; c = c->Parent()) {
    if (c == calendar->TimeEdit()) return !calendar->TimeEdit()->ModifiedAfterEnter();
    if (c == calendar->TodayButton() || c == calendar->NowButton() || c == calendar->ClearButton() ||
        c == calendar->OKButton())
      return true;
  }
  return false;
}

void TcxDateEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomDateEdit* edit = Edit();
  // Applies only to the date kind and to Tab or Shift+Tab without Alt or Ctrl.
  if (Key == VK_TAB && (Shift & (ssAlt | ssCtrl)) == 0 && edit->ActiveDateProperties()->Kind() == ckDate) {
    // The calendar takes the selected day when it posts on Tab; the focus
    // moves on from the editor either way.
    edit->Calendar()->KeyDown(Key, Shift);
    edit->ClosePopup(false);
    // Shift+Tab moves the focus backward, and plain Tab moves it forward.
    if (TWinControl* parent = edit->Parent()) parent->SelectNext(edit, (Shift & ssShift) == 0, true);
    Key = 0;
    return;
  }
  if (PassesToCalendar(Key, Shift)) {
    Edit()->Calendar()->KeyDown(Key, Shift);
    Key = 0;
    return;
  }
  // Any other Esc belongs to the focused control (the calendar closes the
  // popup itself; a time editor with changes of its own keeps the key).
  if (Key == VK_ESCAPE) TcxCustomEditPopupWindow::KeyDown(Key, Shift);
  else TcxPopupEditPopupWindow::KeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------
// TcxCustomDateEdit

namespace {

TcxTimeEditTimeFormat LocaleTimeFormat(bool& AUse24Hour) {
  // The last hour item decides 24-hour use, since the loop does not stop at the first. The format
  // is the finest defined item, and hour-minute-second when none is defined.
  const TcxDateTimeFormatInfo& info = GetFormatController()->TimeFormatInfo;
  AUse24Hour = true;
  for (const TcxDateTimeFormatItem& item : info.Items)
    if (item.Kind == fikHour) AUse24Hour = item.Text.rfind(u"24", 0) == 0;
  if (info.Defined[fikSecond]) return tfHourMinSec;
  if (info.Defined[fikMinute]) return tfHourMin;
  if (info.Defined[fikHour]) return tfHour;
  return tfHourMinSec;
}

}  // namespace

TcxCustomEditPopupWindowClass TcxCustomDateEditProperties::GetPopupWindowClass() { return TcxDateEditPopupWindow::StaticClass(); }

TcxCustomDateEdit::TcxCustomDateEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomPopupEdit(AOwner, AIsInplace, TcxCustomDateEdit::GetPropertiesClass()) {
  // Without csSetCaption the control's text is not set from its name.
  SetControlStyle(ControlStyle() & ~csSetCaption);
  // The calendar lives inside the popup window and asks through CalendarCloseRequest to close it.
  FCalendar = std::make_unique<TcxPopupCalendar>(this);
  FCalendar->SetParent(PopupWindow());
  FCalendar->OnCloseRequest = TNotifyEvent(this, &TcxCustomDateEdit::CalendarCloseRequest);
}

TcxCustomDateEdit::~TcxCustomDateEdit() {
  // The calendar leaves the popup window before the editor frees that.
  FCalendar.reset();
}

TcxCustomDateEditProperties* TcxCustomDateEdit::ActiveDateProperties() {
  return static_cast<TcxCustomDateEditProperties*>(ActiveProperties());
}

TDateTime TcxCustomDateEdit::DisplayTextToDate(const String& AText) {
  // NullDate when the text does not convert. For the date kind with SaveTime, the saved time
  // replaces any typed time.
  TcxCustomDateEditProperties* properties = ActiveDateProperties();
  TDateTime date = NullDate;
  if (!properties->TextToDate(AText, date)) return NullDate;
  if (properties->Kind() == ckDate && properties->SaveTime()) date = WithTime(TruncDateTimeToDay(date), FSavedTime);
  return date;
}

TDateTime TcxCustomDateEdit::EditValueAsDate() {
  const Variant& value = EditValue();
  // Numeric and date values are used as they are, strings go through the display-text conversion,
  // and anything else is NullDate.
  if (VarIsNumeric(value) || VarIsType(value, varDate)) return value.AsDouble();
  if (VarIsStr(value)) return DisplayTextToDate(value.AsString());
  return NullDate;
}

TDateTime TcxCustomDateEdit::Date() {
  // While the user is typing and has changed the text, the text is the source; otherwise the edit
  // value is.
  if (IsEditingText() && ModifiedAfterEnter()) return DisplayTextToDate(Model()->Text());
  return EditValueAsDate();
}

void TcxCustomDateEdit::SetDate(TDateTime Value) {
  // For the date kind, a day with no time gets the saved time with SaveTime, else none. A value
  // that carries a time is kept as it is.
  if (Value == NullDate) return SetEditValue(Null());
  TcxCustomDateEditProperties* properties = ActiveDateProperties();
  if (properties->Kind() == ckDate && RemoveDatePart(Value) == 0)
    Value = WithTime(TruncDateTimeToDay(Value), properties->SaveTime() ? FSavedTime : 0);
  SetEditValue(VarFromDateTime(Value));
}

void TcxCustomDateEdit::CheckEditorValueBounds() {
  TcxCustomDateEditProperties* properties = ActiveDateProperties();
  // With no range, or with no date, nothing is clamped. A date below MinDate becomes MinDate, and
  // one above MaxDate becomes MaxDate.
  if (properties->MaxDate() <= properties->MinDate()) return;
  const TDateTime date = Date();
  if (date == NullDate) return;
  TDateTime bound;
  if (date < properties->MinDate())
    bound = properties->MinDate();
  else if (date > properties->MaxDate())
    bound = properties->MaxDate();
  else
    return;
  // The modified state is pushed before the write and popped after it on both the normal and the
  // exception path.
  PushModifiedState();
  try {
    SetEditValue(VarFromDateTime(bound));
    if (IsEditingText()) UpdateDisplayValue();
  } catch (...) {
    PopModifiedState();
    throw;
  }
  PopModifiedState();
}

void TcxCustomDateEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomPopupEdit::PropertiesChanged(Sender);
  // Clamping follows a property change only for modified editors that are not data aware.
  if (!IsDestroying() && IsModified() && !IsDataAware()) CheckEditorValueBounds();
}

void TcxCustomDateEdit::UpdateDisplayValue() {
  TcxCustomDateEditProperties* properties = ActiveDateProperties();
  String text;
  try {
    text = properties->DateEditValueToText(EditValue(), IsEditingText());
  } catch (const EConvertError&) {
    text = VarToStr(EditValue());  // shown as it is rather than lost
  }
  // Editing text goes into the mask; a shown value is displayed unformatted.
  if (IsEditingText())
    MaskModel()->SetText(text);
  else
    MaskModel()->ShowUnformatted(text);
  SyncInnerEdit();
}

std::unique_ptr<TcxTextEditModel> TcxCustomDateEdit::CreateModel(TcxCustomTextEditProperties* AProperties) {
  return std::make_unique<TcxDateEditModel>(static_cast<TcxCustomDateEditProperties*>(AProperties));
}

void TcxCustomDateEdit::InternalSetEditValue(const Variant& Value, bool AValidateFirst) {
  if (IsDestroying()) return;
  TcxCustomDateEditProperties* properties = ActiveDateProperties();
  // Date kind: every incoming value resets the saved time, and with SaveTime takes its time part.
  // The date-time kind leaves the saved time alone.
  if (properties->Kind() == ckDate) {
    FSavedTime = 0;
    if (properties->SaveTime()) {
      if (VarIsNumeric(Value) || VarIsType(Value, varDate)) {
        FSavedTime = RemoveDatePart(Value.AsDouble());
      } else if (VarIsStr(Value)) {
        TDateTime date = NullDate;
        if (ParseDateText(Value.AsString(), date) && date != NullDate) FSavedTime = RemoveDatePart(date);
      }
    }
  }
  TcxCustomPopupEdit::InternalSetEditValue(Value, AValidateFirst);
}

void TcxCustomDateEdit::InternalSetDisplayValue(const Variant& Value) {
  // A text refused by the properties leaves the value unchanged. An accepted text that converts to
  // no date gives Null.
  if (!ActiveDateProperties()->IsDateTextAcceptable(VarToStr(Value))) return;
  const TDateTime date = DisplayTextToDate(VarToStr(Value));
  ApplyEditValue(date == NullDate ? Null() : VarFromDateTime(date));
}

TSize TcxCustomDateEdit::GetPopupContentSize() { return TSize{FCalendar->Width(), FCalendar->Height()}; }

void TcxCustomDateEdit::PopupClientRectChanged(const TRect& AClientRect) {
  // The calendar keeps its own size and only moves to the client origin.
  FCalendar->SetBounds(AClientRect.Left, AClientRect.Top, FCalendar->Width(), FCalendar->Height());
}

void TcxCustomDateEdit::SetupPopupWindow() {
  TcxCustomPopupEdit::SetupPopupWindow();
  TcxCustomDateEditProperties* properties = ActiveDateProperties();
  TcxPopupCalendar* c = FCalendar.get();
  // The calendar lays itself out only with a window.
  c->HandleNeeded();
  // The handler is detached while dates are being set, so filling the calendar reports no choice;
  // it is attached again below.
  c->OnDateChosen = nullptr;
  c->SetColor(Style()->Color());
  // The calendar's buttons and its time editor take the popup controls'
  // look and feel.
  TcxLookAndFeel* look = PopupControlsLookAndFeel();
  c->SetFlat(look->Kind() != lfStandard);
  for (TcxButton* b : {c->TodayButton(), c->NowButton(), c->ClearButton(), c->OKButton()}) b->LookAndFeel()->Assign(look);
  c->TimeEdit()->Style()->LookAndFeel()->Assign(look);
  c->SetButtons(properties->DateButtons());
  // The value at drop-down, or today when there is none. Its time is also what CalendarDateChosen
  // gives back to the date kind under SaveTime.
  FDateAtDropDown = Date();
  if (FDateAtDropDown == NullDate) FDateAtDropDown = ::Date();
  // Only the date-time kind sets the calendar's time.
  if (properties->Kind() == ckDateTime) c->SetTime(RemoveDatePart(FDateAtDropDown));
  const TDateTime day = TruncDateTimeToDay(FDateAtDropDown);
  c->SetFirstDate(day);
  c->SetSelectDate(day);
  c->SetEditorDate(day);
  c->Font()->Assign(Style()->GetVisibleFont());
  c->Font()->SetColor(clBtnText);
  c->OnDateChosen = TNotifyEvent(this, &TcxCustomDateEdit::CalendarDateChosen);
  c->SetArrowsForYear(properties->ArrowsForYear());
  c->SetKind(properties->Kind());
  bool use24Hour = true;
  c->SetTimeFormat(LocaleTimeFormat(use24Hour));
  c->SetUse24HourFormat(use24Hour);
  c->SetYearsInMonthList(properties->YearsInMonthList());
  c->SetPostPopupValueOnTab(properties->PostPopupValueOnTab());
  // The layout is computed here and again once the popup has been shown.
  c->RecalcLayout();
}

void TcxCustomDateEdit::PopupWindowShowed(TObject* Sender) {
  TcxCustomPopupEdit::PopupWindowShowed(Sender);
  FCalendar->RecalcLayout();
  FCalendar->SetEditorPopupOpen(true);
}

void TcxCustomDateEdit::PopupWindowClosed(TObject* Sender) {
  FCalendar->SetEditorPopupOpen(false);
  TcxCustomPopupEdit::PopupWindowClosed(Sender);
}

void TcxCustomDateEdit::CalendarCloseRequest(TObject*) {
  // Closing is posted, not done at once, and only while the popup is open.
  if (HasOpenPopup()) PostClosePopup(PopupWindow());
}

void TcxCustomDateEdit::CalendarDateChosen(TObject*) {
  TcxCustomDateEditProperties* properties = ActiveDateProperties();
  TDateTime date = FCalendar->SelectDate();
  if (date != NullDate) {
    // The date-time kind takes the calendar's time. The date kind with SaveTime keeps the time the
    // value had at drop-down.
    if (properties->Kind() == ckDateTime)
      date = WithTime(TruncDateTimeToDay(date), FCalendar->Time());
    else if (properties->SaveTime())
      date = WithTime(TruncDateTimeToDay(date), RemoveDatePart(FDateAtDropDown));
  }
  const Variant value = date == NullDate ? Null() : VarFromDateTime(date);
  String text;
  try {
    // A value that cannot be formatted is dropped without any change.
    text = properties->DateEditValueToText(value, true);
  } catch (const EConvertError&) {
    return;
  }
  // Choosing the same date with the same text changes nothing and fires no editing event.
  if (date == Date() && text == Model()->Text()) return;
  // An editing handler that refuses aborts the choice.
  if (!DoEditing()) return;
  // The calendar holds the focus: the value the editor had at focus-in
  // stays what Esc goes back to.
  SetEditValue(value);
  if (date != NullDate) SelectWholeText();
  SetModified(true);
}

void cxDateEditInitialize() {
  // Registers the date edit properties under its resource-text name; cxDateEditFinalize removes
  // the entry again.
  GetEditPropertiesRegistry()->AddClass(TcxDateEditProperties::StaticClass(), LoadResourceText(cxSEditDateEditKind));
}

void cxDateEditFinalize() { GetEditPropertiesRegistry()->RemoveClass(TcxDateEditProperties::StaticClass()); }
