#pragma once
// The time editor (unit cxTimeEdit): a spin editor over a fixed mask that
// shows hours, minutes and seconds in a 24-hour or 12-hour form. The spin
// buttons, arrow keys and wheel step the part of the time under the caret.
//
// Inside the spin machinery values are seconds of the day (0..86399). A text
// that does not read as a time (a blank digit, an hour out of range, a
// blank or unknown AM/PM designator) is never taken as midnight, as the
// afternoon or as the current time: it cannot be stepped, validation refuses
// it ("Could not convert to time"), and a value that cannot be shown gives
// an empty text.
#include "editors/cxSpinEdit.h"

inline constexpr TResourceString cxSEditTimeConvertError{65182, u"Could not convert to time"};

enum TcxTimeEditTimeFormat : Integer { tfHourMinSec, tfHourMin, tfHour };
// The part of a time text: hours, minutes, seconds, the AM/PM designator.
enum TcxTimePart : Integer { tpHour = 0, tpMin = 1, tpSec = 2, tpAMPM = 3 };

// Seconds of a day less one: the largest time value.
inline constexpr Integer cxTimeEditMaxSeconds = 86399;
// Seconds of half a day: the step between AM and PM.
inline constexpr Integer cxTimeEditHalfDay = 43200;

// Display format and edit mask of (ATimeFormat, AUse24Hour). The 12-hour
// masks are shared by every time editor (see cxTimeEditRebuild12HourMasks).
String cxTimeEditDisplayFormat(TcxTimeEditTimeFormat ATimeFormat, bool AUse24Hour);
String cxTimeEditMask(TcxTimeEditTimeFormat ATimeFormat, bool AUse24Hour);
// Rebuilds the shared 12-hour masks from ALocale: its noon in the format
// "hh:mm:ss AMPM", of which every character after the eighth gives a blank
// for a blank and "c" otherwise (trailing blanks dropped), follows the
// time digits. Built from the process locale on first use when nothing
// built them before.
void cxTimeEditRebuild12HourMasks(const TFormatSettings& ALocale);

// Keeps the shared 12-hour masks in step with the locale: it rebuilds them
// when made and on every change of the formats, and is registered with the
// format controller while it lives. One is made at unit start-up
// (cxTimeEditInitialize) and freed at unit end.
class TcxTimeEditFormatListener : public TcxInterfacedPersistent, public IcxFormatControllerListener {
  KORVANE_CLASS(TcxTimeEditFormatListener, TcxInterfacedPersistent)
  explicit TcxTimeEditFormatListener(TPersistent* AOwner = nullptr);
  ~TcxTimeEditFormatListener() override;
  void FormatsChanged() override;
};
// The listener of the unit (nullptr outside start-up and end).
TcxTimeEditFormatListener* cxTimeEditFormatListener();
// Characters of the time digits and separators (8, 5 or 2).
Integer cxTimeEditTimeLength(TcxTimeEditTimeFormat ATimeFormat);

class TcxCustomTimeEditProperties : public TcxCustomSpinEditProperties {
  KORVANE_CLASS(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)
  explicit TcxCustomTimeEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  // The 12-hour masks follow the locale's designators.
  void FormatsChanged() override;

  TcxTimeEditTimeFormat TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(TcxTimeEditTimeFormat Value);
  bool Use24HourFormat() const { return FUse24HourFormat; }
  void SetUse24HourFormat(bool Value);
  bool ShowDate() const { return FShowDate; }
  void SetShowDate(bool Value) { SetValue(FShowDate, Value); }
  bool UseTimeFormatWhenUnfocused() const { return FUseTimeFormatWhenUnfocused; }
  void SetUseTimeFormatWhenUnfocused(bool Value) { SetValue(FUseTimeFormatWhenUnfocused, Value); }
  static TcxCustomEditClass GetEditorClass();

  bool ClampsAtBounds() const override { return false; }
  bool ChecksTextWhileTyping() const override { return false; }
  bool KeepsSelectionAfterStep() const override { return true; }
  // Seconds as the editing text.
  String ValueText(const Variant& AValue) const override;

  // ---- Reading and writing time texts ----
  // The seconds of a shown text; false when a digit is blank, a part is out
  // of range, or (12-hour) the designator is neither AM nor PM.
  bool ReadSeconds(const String& AText, Integer& ASeconds) const;
  String TextOfSeconds(Integer ASeconds) const;
  // The text of an edit value (AIsEditing: the editing format); empty for a
  // value that cannot be read as a date and time.
  String EditValueToText(const Variant& AValue, bool AIsEditing) const;
  String ValueToDisplayText(const Variant& AValue) const override { return EditValueToText(AValue, false); }
  // The part of ATextLength-long text at the caret ASelStart.
  TcxTimePart PartAt(Integer ASelStart) const;
  // The step of AKind in APart from ASeconds.
  double PartStep(TcxTimePart APart, Integer AKind, Integer ASeconds) const;
  // An unreadable text is an error "Could not convert to time"; then
  // OnValidate.
  void CheckDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError, IcxCustomEdit* AEdit) override;
  // Time texts and dates are values here, not numbers only: the spin
  // editor's number check does not apply.
  // A blank value, a date, a number, or a string the locale's date-time
  // conversion reads.
  bool AcceptsEditValue(Variant& AValue, bool AIsEditing) const override;
  // A text from outside is taken when the locale's date-time conversion
  // reads it; it comes back as that time of day in the editing format. No
  // text reads as no time and is refused.
  bool IsOutsideTextAcceptable(String& AText) const override;

private:
  void UpdateMask();

  TcxTimeEditTimeFormat FTimeFormat = tfHourMinSec;
  bool FUse24HourFormat = true;
  bool FShowDate = false;
  bool FUseTimeFormatWhenUnfocused = true;
};

class TcxTimeEditProperties : public TcxCustomTimeEditProperties {
  KORVANE_CLASS(TcxTimeEditProperties, TcxCustomTimeEditProperties)
  using TcxCustomTimeEditProperties::TcxCustomTimeEditProperties;
};

// Typed characters meet the time rules of the part under the caret; in the
// designator a letter of the other half switches to it.
class TcxTimeEditModel : public TcxSpinEditModel {
public:
  explicit TcxTimeEditModel(TcxCustomTimeEditProperties* AProperties) : TcxSpinEditModel(AProperties) {}
  TcxCustomTimeEditProperties* TimeProperties() const;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  // Shows ASeconds and selects the last digit of APart (or the designator).
  void ShowSeconds(Integer ASeconds, TcxTimePart APart);
  // In the AM/PM part, whether AChar (after what is typed of the designator
  // before the caret) begins the other half of the day's designator.
  bool BeginsOtherDesignator(Char AChar) const;
  // Such a character is dropped with a beep (true); any other is left alone.
  bool DropForOtherHalf(Char AChar);

private:
  struct TDesignatorMatch {
    Char Own = 0;        // the designator's own character at the caret (0: none)
    bool Other = false;  // begins the other half's designator
    bool Read = false;   // the text reads as a time
    Integer Seconds = 0;
  };
  TDesignatorMatch MatchDesignator(Char AChar) const;
  bool IsDigitAcceptable(Char AChar) const;
  // A printable character in the designator; false when it is dropped.
  bool TypeDesignatorChar(Char& AChar);
  // Shift+Backspace in the designator moved the caret left on its key-down:
  // the Backspace character that follows erases nothing.
  bool FSwallowBackspace = false;
};

class TcxCustomTimeEdit : public TcxCustomSpinEdit {
public:
  KORVANE_CLASS(TcxCustomTimeEdit, TcxCustomSpinEdit)
  explicit TcxCustomTimeEdit(TComponent* AOwner) : TcxCustomTimeEdit(AOwner, false) {}
  TcxCustomTimeEdit(TComponent* AOwner, bool AIsInplace);

  static TcxCustomEditPropertiesClass GetPropertiesClass() { return TcxTimeEditProperties::StaticClass(); }
  TcxCustomTimeEditProperties* ActiveTimeProperties();

  // Seconds of the typed text (focused) or of the edit value; null when the
  // text cannot be read.
  Variant GetValue() override;
  double GetIncrement(Integer AKind) override;
  // Nothing for a text that cannot be read; the stepped part stays selected.
  bool DoStep(Integer AKind) override;
  void UpdateDisplayValue() override;
  // An unfocused editor shows its value again in the new settings, caret at the end.
  void PropertiesChanged(TObject* Sender) override;
  // The time of day of the text or value; null when it cannot be read.
  Variant Time();
  // Keeps the date part of the value.
  void SetTime(TDateTime AValue);
  // Clearing sets the time to midnight: the date part stays.
  void ClearEditValue() override { SetTime(0); }

protected:
  std::unique_ptr<TcxTextEditModel> CreateModel(TcxCustomTextEditProperties* AProperties) override;
  // A character beginning the other half's designator steps up to that half
  // (DoStep) and is dropped with a beep.
  void HandleKeyPressed(Char& Key) override;

  // A readable text becomes the date part plus its time (a date variant).
  void InternalSetDisplayValue(const Variant& Value) override;

private:
  TcxTimeEditModel* TimeModel() { return static_cast<TcxTimeEditModel*>(Model()); }
  // Whole days of the edit value (0 for null or unreadable values); a
  // string is read in the properties' locale, as its time is.
  double DatePart();
};

class TcxTimeEdit : public TcxCustomTimeEdit {
  KORVANE_CLASS(TcxTimeEdit, TcxCustomTimeEdit)
  using TcxCustomTimeEdit::TcxCustomTimeEdit;
};

// Registers the time editor kind (repeated calls do nothing) / removes it.
void cxTimeEditInitialize();
void cxTimeEditFinalize();
