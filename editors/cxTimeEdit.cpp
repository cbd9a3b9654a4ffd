/*
 * Implements a time-of-day spin editor whose edited value is a count of seconds, shown through an
 * edit mask of two-digit parts that may be followed by the locale's AM/PM designator. The
 * properties class turns masked text into seconds (ReadSeconds) and values into text
 * (TextOfSeconds, EditValueToText). It takes its mask from a shared table of 12-hour masks, which
 * a format listener rebuilds when the formats change. The model filters keystrokes by the time
 * part under the caret, and the editor steps that part and rewrites the text with it reselected. A
 * value written back keeps the whole-day part of the previous edit value and replaces only the
 * time of day.
 */
#include "editors/cxTimeEdit.h"

#include <cmath>
#include <utility>

#include "editors/cxEditRegisteredRepositoryItems.h"
#include "platform/gui/messages.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace {

// Converts between a count of seconds and the fraction of a day that TDateTime uses.
constexpr double cxSecondsPerDay = 86400.0;
// 1-based character positions of the time parts' digits.
constexpr Integer cxHourPos = 1, cxMinPos = 4, cxSecPos = 7;

// Only ASCII digits count; locale digits are rejected.
bool IsDigit(Char C) { return C >= u'0' && C <= u'9'; }

// The two-digit number at the 0-based index AIndex; -1 when not two digits.
Integer TwoDigitsAt(const String& AText, size_t AIndex) {
  // Both characters must exist and be digits, e.g. "7:30" at index 0 gives -1, while "09:30" at
  // index 3 gives 30.
  if (AText.size() < AIndex + 2 || !IsDigit(AText[AIndex]) || !IsDigit(AText[AIndex + 1])) return -1;
  return (AText[AIndex] - u'0') * 10 + (AText[AIndex + 1] - u'0');
}

// Removes trailing spaces only; other blanks and leading spaces stay.
String TrimRightBlanks(String AText) {
  while (!AText.empty() && AText.back() == u' ') AText.pop_back();
  return AText;
}

}  // namespace

// Counts the characters of the digit part: "hh:nn:ss" is 8, "hh:nn" is 5, and any other format
// gets the 2 of "hh".
Integer cxTimeEditTimeLength(TcxTimeEditTimeFormat ATimeFormat) {
  return ATimeFormat == tfHourMinSec ? 8 : ATimeFormat == tfHourMin ? 5 : 2;
}

String cxTimeEditDisplayFormat(TcxTimeEditTimeFormat ATimeFormat, bool AUse24Hour) {
  // Indexed by the format value, in the same order as cxTimeDigits and the mask table; the 12-hour
  // forms append " ampm" for FormatDateTime to replace with a designator.
  static const char16_t* const formats[3] = {u"hh:nn:ss", u"hh:nn", u"hh"};
  return String(formats[ATimeFormat]) + (AUse24Hour ? u"" : u" ampm");
}

namespace {

const char16_t* const cxTimeDigits[3] = {u"00:00:00", u"00:00", u"00"};
constexpr const char16_t* cxTimeMaskEnd = u";1;0";

// One 12-hour mask per time format, filled by cxTimeEditRebuild12HourMasks; Built tells
// cxTimeEditMask whether it must build them first.
struct TTwelveHourMasks {
  bool Built = false;
  String Masks[3];
};

// A function-local static, created on first use and shared by every editor.
TTwelveHourMasks& TwelveHourMasks() {
  static TTwelveHourMasks masks;
  return masks;
}

// Freed by the unit's end only: a program that never ends the unit keeps it
// to the exit, where the format controller may already be gone.
TcxTimeEditFormatListener*& UnitFormatListener() {
  static TcxTimeEditFormatListener* listener = nullptr;
  return listener;
}

}  // namespace

void cxTimeEditRebuild12HourMasks(const TFormatSettings& ALocale) {
  // Noon of any day shows the PM designator.
  constexpr TDateTime cxNoon = 1.5;
  // Length of the "hh:mm:ss" digits, so everything after it is the separating space and the
  // designator.
  constexpr size_t cxDigitsLength = 8;
  const String noon = FormatDateTime(u"hh:mm:ss AMPM", cxNoon, ALocale);
  String suffix;
  // Each non-space character of the PM text becomes a 'c' mask position and spaces stay literal,
  // so a noon text "12:00:00 PM" gives the suffix " cc".
  for (size_t i = cxDigitsLength; i < noon.size(); ++i) suffix += noon[i] == u' ' ? u' ' : u'c';
  // A designator with trailing blanks adds no trailing literals to the mask.
  suffix = TrimRightBlanks(suffix);
  TTwelveHourMasks& table = TwelveHourMasks();
  // For example, the hour-minute format gets its digits, then the suffix, then cxTimeMaskEnd, as
  // in "00:00 cc" followed by ";1;0".
  for (Integer format = tfHourMinSec; format <= tfHour; ++format)
    table.Masks[format] = String(cxTimeDigits[format]) + suffix + cxTimeMaskEnd;
  // Set only after all three masks are written.
  table.Built = true;
}

String cxTimeEditMask(TcxTimeEditTimeFormat ATimeFormat, bool AUse24Hour) {
  // 24-hour masks need no locale, so they are built on each call.
  if (AUse24Hour) return String(cxTimeDigits[ATimeFormat]) + cxTimeMaskEnd;
  // Builds lazily from the global format settings when no listener has built the table yet.
  if (!TwelveHourMasks().Built) cxTimeEditRebuild12HourMasks(FormatSettings());
  return TwelveHourMasks().Masks[ATimeFormat];
}

// ---------------------------------------------------------------------------
// TcxTimeEditFormatListener

TcxTimeEditFormatListener::TcxTimeEditFormatListener(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  // Registering makes later format changes call FormatsChanged; the immediate call fills the table
  // so masks exist before any change.
  GetFormatController()->AddListener(this);
  FormatsChanged();
}

TcxTimeEditFormatListener::~TcxTimeEditFormatListener() { GetFormatController()->RemoveListener(this); }

// Uses the global FormatSettings, not any single editor's Locale.
void TcxTimeEditFormatListener::FormatsChanged() { cxTimeEditRebuild12HourMasks(FormatSettings()); }

// Null before cxTimeEditInitialize and after cxTimeEditFinalize.
TcxTimeEditFormatListener* cxTimeEditFormatListener() { return UnitFormatListener(); }

// ---------------------------------------------------------------------------
// TcxCustomTimeEditProperties

TcxCustomTimeEditProperties::TcxCustomTimeEditProperties(TPersistent* AOwner) : TcxCustomSpinEditProperties(AOwner) {
  // The setters below run between BeginUpdate and EndUpdate so their changes are reported
  // together.
  BeginUpdate();
  // The value is a float number of seconds, limited to 0..cxTimeEditMaxSeconds.
  SetValueType(vtFloat);
  SetIgnoreMaskBlank(true);
  SetAlwaysShowBlanksAndLiterals(true);
  SetMinValue(0);
  SetMaxValue(cxTimeEditMaxSeconds);
  UpdateMask();
  EndUpdate();
}

void TcxCustomTimeEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomTimeEditProperties*>(Source);
  BeginUpdate();
  TcxCustomSpinEditProperties::Assign(Source);
  // A source of another class still goes through the base Assign; only the time fields are
  // skipped.
  if (source) {
    FShowDate = source->FShowDate;
    FTimeFormat = source->FTimeFormat;
    FUse24HourFormat = source->FUse24HourFormat;
    FUseTimeFormatWhenUnfocused = source->FUseTimeFormatWhenUnfocused;
    // The mask depends on the copied format fields, so it is rebuilt after them.
    UpdateMask();
  }
  EndUpdate();
}

void TcxCustomTimeEditProperties::FormatsChanged() {
  // The designator may have changed with the locale, so the mask is rebuilt before the base class
  // reacts.
  UpdateMask();
  TcxCustomSpinEditProperties::FormatsChanged();
}

void TcxCustomTimeEditProperties::SetTimeFormat(TcxTimeEditTimeFormat Value) {
  FTimeFormat = Value;
  // Rebuilds the mask and notifies even when the value is unchanged.
  UpdateMask();
}

void TcxCustomTimeEditProperties::SetUse24HourFormat(bool Value) {
  FUse24HourFormat = Value;
  UpdateMask();
}

void TcxCustomTimeEditProperties::UpdateMask() {
  SetMaskKind(emkStandard);
  // The mask kind is set first so the mask is read as a standard edit mask.
  SetEditMask(cxTimeEditMask(FTimeFormat, FUse24HourFormat));
  NotifyChanged();
}

TcxCustomEditClass TcxCustomTimeEditProperties::GetEditorClass() { return TcxTimeEdit::StaticClass(); }

String TcxCustomTimeEditProperties::ValueText(const Variant& AValue) const {
  // The value's seconds are truncated toward zero before formatting.
  return TextOfSeconds(static_cast<Integer>(ToValueType(AValue).AsDouble()));
}

bool TcxCustomTimeEditProperties::ReadSeconds(const String& AText, Integer& ASeconds) const {
  // Reads fixed positions of the masked text; parts the format lacks count as 0.
  const Integer hour = TwoDigitsAt(AText, cxHourPos - 1);
  const Integer minute = FTimeFormat == tfHour ? 0 : TwoDigitsAt(AText, cxMinPos - 1);
  const Integer second = FTimeFormat == tfHourMinSec ? TwoDigitsAt(AText, cxSecPos - 1) : 0;
  if (hour < 0 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  Integer seconds = minute * 60 + second;
  if (FUse24HourFormat) {
    if (hour > 23) return false;
    // The comma expression stores the seconds, then returns true.
    return ASeconds = seconds + hour * 3600, true;
  }
  if (hour < 1 || hour > 12) return false;
  // The designator is the trimmed text after the digit part; std::min keeps substr inside the
  // string.
  const String designator = Trim(AText.substr(std::min<size_t>(AText.size(), cxTimeEditTimeLength(FTimeFormat))));
  if (designator.empty()) return false;  // a blank designator is neither half of the day
  if (AnsiSameText(designator, Locale().TimePMString))
    seconds += cxTimeEditHalfDay;
  else if (!AnsiSameText(designator, Locale().TimeAMString))
    return false;
  // hour % 12 maps 12 to 0, so 12 AM reads as midnight and 12 PM as noon; e.g. "07:45" with the PM
  // string gives 45*60 + half a day + 7*3600.
  ASeconds = seconds + (hour % 12) * 3600;
  return true;
}

namespace {
// The time of day of a text read by the locale's date-time conversion, in
// seconds; false when it cannot be read.
bool ReadTimeOfDay(const String& AText, const TFormatSettings& ALocale, Integer& ASeconds) {
  TDateTime value = 0;
  // Any text the locale's date-time conversion accepts is read; a date part is discarded below.
  if (!TryStrToDateTime(Trim(AText), value, ALocale) || !std::isfinite(value)) return false;
  // Uses the fraction of the absolute value, so -1.25 gives 0.25, which is 6:00.
  const double dayFraction = std::fabs(value) - std::floor(std::fabs(value));
  // Rounds to the nearest second; the modulo keeps the result within 0..cxTimeEditMaxSeconds.
  ASeconds = static_cast<Integer>(std::lround(dayFraction * 86400.0)) % (cxTimeEditMaxSeconds + 1);
  return true;
}
}  // namespace

bool TcxCustomTimeEditProperties::AcceptsEditValue(Variant& AValue, bool) const {
  // Null, date and numeric values pass unchecked; a string passes only if it reads as a time, and
  // AValue is never altered.
  if (VarIsNullOrEmpty(AValue) || VarIsType(AValue, varDate) || VarIsNumeric(AValue)) return true;
  Integer seconds = 0;
  return VarIsStr(AValue) && ReadTimeOfDay(AValue.AsString(), Locale(), seconds);
}

bool TcxCustomTimeEditProperties::IsOutsideTextAcceptable(String& AText) const {
  if (!TcxCustomSpinEditProperties::IsOutsideTextAcceptable(AText)) return false;
  Integer seconds = 0;
  // Text that passes the base check but is no readable time is refused.
  if (!ReadTimeOfDay(AText, Locale(), seconds)) return false;
  // Rewritten in the editor's own format, e.g. "7:05 pm" becomes "19:05:00" for a 24-hour
  // hour-minute-second editor.
  AText = TextOfSeconds(seconds);
  return true;
}

String TcxCustomTimeEditProperties::TextOfSeconds(Integer ASeconds) const {
  // Negative seconds show as midnight and larger ones as cxTimeEditMaxSeconds.
  const Integer seconds = std::clamp<Integer>(ASeconds, 0, cxTimeEditMaxSeconds);
  // Trailing blanks are dropped, as the mask suffix is built without them.
  return TrimRightBlanks(
      FormatDateTime(cxTimeEditDisplayFormat(FTimeFormat, FUse24HourFormat), seconds / cxSecondsPerDay, Locale()));
}

String TcxCustomTimeEditProperties::EditValueToText(const Variant& AValue, bool AIsEditing) const {
  // While editing, an empty value shows midnight so the mask has digits; unfocused it shows
  // nothing.
  if (VarIsNullOrEmpty(AValue)) return AIsEditing ? TextOfSeconds(0) : String();
  TDateTime value = 0;
  if (VarIsStr(AValue)) {
    // An unreadable string shows as empty text.
    if (!TryStrToDateTime(AValue.AsString(), value, Locale())) return String();
  } else if (VarIsNumeric(AValue) || VarIsType(AValue, varDate)) {
    value = AValue.AsDouble();
  } else {
    return String();
  }
  if (!std::isfinite(value)) return String();
  // Truncation toward zero keeps the sign of the whole-day part, e.g. -2 for -2.25.
  const double days = std::trunc(value);
  // The date is shown only when ShowDate is set and the day is not day zero.
  const bool hasDay = FShowDate && days != 0;
  if (AIsEditing || (FUseTimeFormatWhenUnfocused && !hasDay)) {
    // Takes the fraction's magnitude, so -2.25 shows 06:00:00; the rounded count is capped at
    // cxTimeEditMaxSeconds.
    const double seconds = std::round(std::fabs(value - days) * cxSecondsPerDay);
    return TextOfSeconds(static_cast<Integer>(std::min(seconds, double(cxTimeEditMaxSeconds))));
  }
  // Unfocused without the time format, the locale's own date-time or time text is used.
  return hasDay ? DateTimeToStr(value, Locale()) : TimeToStr(value, Locale());
}

TcxTimePart TcxCustomTimeEditProperties::PartAt(Integer ASelStart) const {
  // Turns the 0-based caret into a 1-based position, capped by a positive MaxLength.
  Integer position = ASelStart + 1;
  if (IsMaxLengthAssigned() && MaxLength() > 0) position = std::min(position, MaxLength());
  // In 12-hour mode every position after the digit part is the designator.
  if (!FUse24HourFormat && position > cxTimeEditTimeLength(FTimeFormat)) return tpAMPM;
  const String format = UpperCase(cxTimeEditDisplayFormat(FTimeFormat, true));
  // Scans forward from the caret to the next part letter, so a caret on a colon belongs to the
  // following part; e.g. caret 2 gives position 3, ':' then 'N', so minutes.
  for (size_t i = static_cast<size_t>(std::max(position, 1)) - 1; i < format.size(); ++i) {
    if (format[i] == u'H') return tpHour;
    if (format[i] == u'N') return tpMin;
    if (format[i] == u'S') return tpSec;
  }
  // A caret past the format's end belongs to its last part.
  return static_cast<TcxTimePart>(FTimeFormat == tfHourMinSec ? tpSec : FTimeFormat == tfHourMin ? tpMin : tpHour);
}

double TcxCustomTimeEditProperties::PartStep(TcxTimePart APart, Integer AKind, Integer ASeconds) const {
  const bool up = AKind == skUp || AKind == skFastUp;
  const bool fast = AKind == skFastDown || AKind == skFastUp;
  // Towards the other half of the day, in the key's direction: an up step
  // after noon and a down step before noon go back (and, unless circular,
  // stop at the day's ends).
  if (APart == tpAMPM) return up == (ASeconds >= cxTimeEditHalfDay) ? -cxTimeEditHalfDay : cxTimeEditHalfDay;
  double step = APart == tpHour ? 3600 : APart == tpMin ? 60 : 1;
  // A fast step moves minutes or seconds by ten, but hours still by one.
  if (fast && APart != tpHour) step *= 10;
  return up ? step : -step;
}

void TcxCustomTimeEditProperties::CheckDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                                                    IcxCustomEdit* AEdit) {
  Integer seconds = 0;
  // An unreadable text is an error; the default message is used only if none was set, and the base
  // check still runs.
  if (!ReadSeconds(VarToStr(ADisplayValue), seconds)) {
    AError = true;
    if (AErrorText.empty()) AErrorText = LoadResourceText(cxSEditTimeConvertError);
  }
  TcxCustomEditProperties::CheckDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// ---------------------------------------------------------------------------
// TcxTimeEditModel

TcxCustomTimeEditProperties* TcxTimeEditModel::TimeProperties() const {
  // The cast holds because CreateModel builds this model with time-edit properties.
  return static_cast<TcxCustomTimeEditProperties*>(Properties());
}

void TcxTimeEditModel::ShowSeconds(Integer ASeconds, TcxTimePart APart) {
  TcxCustomTimeEditProperties* properties = TimeProperties();
  const String text = properties->TextOfSeconds(ASeconds);
  const Integer timeLength = cxTimeEditTimeLength(properties->TimeFormat());
  // Selects the designator from the index after the space to the end; the min and max guard a text
  // shorter than expected.
  if (APart == tpAMPM)
    ShowUserText(text, std::min<Integer>(timeLength + 1, static_cast<Integer>(text.size())),
                 std::max<Integer>(0, static_cast<Integer>(text.size()) - timeLength - 1));
  else
    ShowUserText(text, APart * 3 + 1, 1);
}

void TcxTimeEditModel::KeyDown(Word& Key, TShiftState Shift) {
  // The swallow flag lasts only from one key down to its key press.
  FSwallowBackspace = false;
  const bool inDesignator = TimeProperties()->PartAt(SelStart()) == tpAMPM;
  // Delete is ignored in the designator, which only typing or stepping changes.
  if (Key == VK_DELETE && inDesignator) {
    Key = 0;
    return;
  }
  // Shift+Backspace in the designator always moves left (it never reaches
  // back into the seconds).
  if (Key == VK_BACK && inDesignator && (Shift & (ssShift | ssCtrl | ssAlt)) == ssShift) {
    Word left = VK_LEFT;
    // Moves the caret through the mask model's handling, bypassing the spin editor's; the flag
    // then drops this Backspace's key press.
    TcxMaskEditModel::KeyDown(left, 0);
    Key = 0;
    FSwallowBackspace = true;
    return;
  }
  TcxSpinEditModel::KeyDown(Key, Shift);
}

bool TcxTimeEditModel::IsDigitAcceptable(Char AChar) const {
  TcxCustomTimeEditProperties* properties = TimeProperties();
  const Integer position = SelStart() + 1;
  if (properties->PartAt(SelStart()) == tpHour) {
    // With fewer than two characters the hour can't be checked, so only digit-ness counts.
    if (!IsDigit(AChar) || Length() < 2) return IsDigit(AChar);
    String hourText = Text().substr(0, 2);
    // Places the typed digit where the caret is, e.g. in 24-hour mode "15" with '3' typed first
    // gives 35, refused.
    hourText[position - 1] = AChar;
    const Integer hour = TwoDigitsAt(hourText, 0);
    return properties->Use24HourFormat() ? hour <= 23 : hour >= 1 && hour <= 12;
  }
  // The first digit of minutes or seconds can only be 0 to 5.
  if (position == cxMinPos || position == cxSecPos) return AChar >= u'0' && AChar <= u'5';
  return true;
}

TcxTimeEditModel::TDesignatorMatch TcxTimeEditModel::MatchDesignator(Char AChar) const {
  TDesignatorMatch match;
  TcxCustomTimeEditProperties* properties = TimeProperties();
  // 0-based index of the designator, after the digit part and its space.
  const Integer start = cxTimeEditTimeLength(properties->TimeFormat()) + 1;
  if (SelStart() < start) return match;
  // The typed prefix is the designator text before the caret plus the new character, compared
  // without case.
  const String typed = AnsiUpperCase(Text().substr(start, SelStart() - start) + String(1, AChar));
  auto begins = [&typed](const String& ADesignator) {
    return AnsiUpperCase(ADesignator).compare(0, typed.size(), typed) == 0;
  };
  match.Read = properties->ReadSeconds(Text(), match.Seconds);
  const bool isPM = match.Read && match.Seconds >= cxTimeEditHalfDay;
  // When the text is unreadable, AM is treated as the current half.
  const String& current = isPM ? properties->Locale().TimePMString : properties->Locale().TimeAMString;
  const String& other = isPM ? properties->Locale().TimeAMString : properties->Locale().TimePMString;
  // A blank designator may become either.
  if (begins(current) || (!match.Read && begins(other))) {
    const String& designator = begins(current) ? current : other;
    // Own takes the locale's spelling of the character, so "p" becomes "P" if the designator is
    // written so.
    match.Own = designator[typed.size() - 1];
  } else {
    // Other is set only when the text was read, so there is a half to switch from.
    match.Other = match.Read && begins(other);
  }
  return match;
}

bool TcxTimeEditModel::BeginsOtherDesignator(Char AChar) const {
  return TimeProperties()->PartAt(SelStart()) == tpAMPM && MatchDesignator(AChar).Other;
}

bool TcxTimeEditModel::TypeDesignatorChar(Char& AChar) {
  const TDesignatorMatch match = MatchDesignator(AChar);
  if (match.Own) {
    AChar = match.Own;
    return true;
  }
  // A model alone switches its text; an editor steps before the character
  // gets here (TcxCustomTimeEdit::HandleKeyPressed).
  if (match.Other) ShowSeconds((match.Seconds + cxTimeEditHalfDay) % (2 * cxTimeEditHalfDay), tpAMPM);
  return false;
}

bool TcxTimeEditModel::DropForOtherHalf(Char AChar) {
  if (!BeginsOtherDesignator(AChar)) return false;
  // Only beeps and reports; the caller performs the step.
  Beep();
  return true;
}

void TcxTimeEditModel::KeyPress(Char& Key) {
  TcxCustomTimeEditProperties* properties = TimeProperties();
  // std::exchange consumes the flag set by KeyDown, so only one Backspace is dropped.
  if (Key == 8 && std::exchange(FSwallowBackspace, false)) {
    Key = 0;
    return;
  }
  FSwallowBackspace = false;
  const bool inDesignator = properties->PartAt(SelStart()) == tpAMPM;
  if (Key == 8 && inDesignator) {
    const Integer designatorStart = cxTimeEditTimeLength(properties->TimeFormat()) + 1;
    // Inside the designator Backspace moves left; only at the designator's start does it reach the
    // normal deletion.
    if (SelStart() + SelLength() != designatorStart) {
      Word left = VK_LEFT;
      TcxMaskEditModel::KeyDown(left, 0);
      Key = 0;
      return;
    }
  }
  // Control keys and '.' pass through; designator characters may be rewritten by
  // TypeDesignatorChar, other characters pass the digit check.
  const bool accepted = Key < 32 || Key == 8 || Key == u'.' ||
                        (inDesignator ? TypeDesignatorChar(Key) : IsDigitAcceptable(Key));
  if (!accepted) {
    Key = 0;
    Beep();
    return;
  }
  // Accepted keys go to the mask model, bypassing the spin model's key press.
  TcxMaskEditModel::KeyPress(Key);
}

// ---------------------------------------------------------------------------
// TcxCustomTimeEdit

// Like every spin editor it starts at the integer 0 (midnight), set here
// for the property set is made of the class being constructed.
TcxCustomTimeEdit::TcxCustomTimeEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomSpinEdit(AOwner, AIsInplace) {
  SetEditValue(Variant(Int64(0)));
}

TcxCustomTimeEditProperties* TcxCustomTimeEdit::ActiveTimeProperties() {
  return static_cast<TcxCustomTimeEditProperties*>(ActiveProperties());
}

std::unique_ptr<TcxTextEditModel> TcxCustomTimeEdit::CreateModel(TcxCustomTextEditProperties* AProperties) {
  // TimeModel relies on this editor always creating a TcxTimeEditModel.
  return std::make_unique<TcxTimeEditModel>(static_cast<TcxCustomTimeEditProperties*>(AProperties));
}

double TcxCustomTimeEdit::DatePart() {
  const Variant& value = EditValue();
  TDateTime dateTime = 0;
  // Strings read through the locale; unreadable, non-finite or other values give day 0, and -1.25
  // gives -1.
  if (VarIsNumeric(value) || VarIsType(value, varDate))
    dateTime = value.AsDouble();
  else if (VarIsStr(value) && !TryStrToDateTime(value.AsString(), dateTime, ActiveTimeProperties()->Locale()))
    dateTime = 0;
  return std::isfinite(dateTime) ? std::trunc(dateTime) : 0;
}

void TcxCustomTimeEdit::HandleKeyPressed(Char& Key) {
  // The other half's designator typed: a step up to that half (the editing
  // check, bounds and ImmediatePost of any step); the character is dropped.
  if (Key >= u' ' && ActiveSpinProperties()->CanEdit() && TimeModel()->DropForOtherHalf(Key)) {
    Key = 0;
    DoStep(skUp);
    return;
  }
  TcxCustomSpinEdit::HandleKeyPressed(Key);
}

Variant TcxCustomTimeEdit::GetValue() {
  TcxCustomTimeEditProperties* properties = ActiveTimeProperties();
  // Unfocused, the value is formatted as editing text and read back, so the result is always
  // seconds of the day; e.g. 1.5 reads as 12:00:00, 43200.
  const String text = Focused() ? Model()->Text() : properties->EditValueToText(EditValue(), true);
  Integer seconds = 0;
  if (!properties->ReadSeconds(text, seconds)) return Null();
  return Variant(double(seconds));
}

double TcxCustomTimeEdit::GetIncrement(Integer AKind) {
  const Variant value = GetValue();
  // An unreadable text counts as midnight when choosing the designator step's direction.
  const Integer seconds = VarIsNull(value) ? 0 : static_cast<Integer>(value.AsDouble());
  return ActiveTimeProperties()->PartStep(ActiveTimeProperties()->PartAt(SelStart()), AKind, seconds);
}

bool TcxCustomTimeEdit::DoStep(Integer AKind) {
  if (VarIsNull(GetValue())) {
    // With unreadable text no step is made; the selection is reapplied unchanged.
    TimeModel()->SetSelection(SelStart(), SelLength());
    return false;
  }
  // The part is taken before the step, which may move the caret or rewrite the text.
  const TcxTimePart part = ActiveTimeProperties()->PartAt(SelStart());
  const bool changed = TcxCustomSpinEdit::DoStep(AKind);
  const Variant value = GetValue();
  if (changed && !VarIsNull(value)) {
    // Rewrites the text with the stepped part selected so repeated steps keep acting on it.
    TimeModel()->ShowSeconds(static_cast<Integer>(value.AsDouble()), part);
    SyncInnerEdit();
  }
  return changed;
}

void TcxCustomTimeEdit::UpdateDisplayValue() {
  const String text = ActiveTimeProperties()->EditValueToText(EditValue(), Focused());
  // Focused editors get the masked text; unfocused ones show the formatted text without the mask.
  if (Focused())
    TimeModel()->SetText(text);
  else
    TimeModel()->ShowUnformatted(text);
  SyncInnerEdit();
}

void TcxCustomTimeEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomSpinEdit::PropertiesChanged(Sender);
  // The new mask was laid over the old text; the value is shown afresh.
  if (IsDestroying() || Focused()) return;
  DataBinding()->UpdateDisplayValue();
  // Leaves the caret after the reformatted text.
  SetSelection(Model()->Length(), 0);
}

void TcxCustomTimeEdit::InternalSetDisplayValue(const Variant& Value) {
  Integer seconds = 0;
  if (!ActiveTimeProperties()->ReadSeconds(VarToStr(Value), seconds)) return;  // validation refuses such a text
  const double date = DatePart();
  // A negative date subtracts the time so the fraction keeps its sign, e.g. day -2 at 6:00 gives
  // -2.25, which reads back as 06:00:00.
  const double result = date + (date < 0 ? -1 : 1) * seconds / 86400.0;
  // A zero result is stored as float 0.0 rather than as a date value.
  ApplyEditValue(result != 0 ? VarFromDateTime(result) : Variant(0.0));
}

Variant TcxCustomTimeEdit::Time() {
  const Variant value = GetValue();
  if (VarIsNull(value)) return Null();
  // Only the time of day as a day fraction; the date part is left out.
  return Variant(value.AsDouble() / 86400.0);
}

void TcxCustomTimeEdit::SetTime(TDateTime AValue) {
  const double date = DatePart();
  // Only the fraction of AValue is used, its date is ignored and the fraction's sign follows the
  // current date.
  const double time = std::fabs(AValue - std::trunc(AValue));
  SetEditValue(VarFromDateTime(date + (date < 0 ? -time : time)));
}

void cxTimeEditInitialize() {
  // A second call keeps the existing listener.
  if (!UnitFormatListener()) UnitFormatListener() = new TcxTimeEditFormatListener();
  GetEditPropertiesRegistry()->AddClass(TcxTimeEditProperties::StaticClass(), LoadResourceText(cxSEditTimeEditKind));
}

void cxTimeEditFinalize() {
  GetEditPropertiesRegistry()->RemoveClass(TcxTimeEditProperties::StaticClass());
  // Deletes the listener and nulls the pointer, so a later initialize can create it again.
  delete std::exchange(UnitFormatListener(), nullptr);
}
