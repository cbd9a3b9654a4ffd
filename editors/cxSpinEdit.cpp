/*
 * Implements a numeric spin editor whose value is either a 64-bit integer or a double. The
 * properties class converts, parses, range-checks and steps values, and keeps the button
 * collection at two or four buttons. The model filters typed characters, and the editor control
 * steps on arrow or page keys, buttons, the mouse wheel and an auto-repeat timer. Every step goes
 * through DoStep: it reads GetValue (the kept FLastValue while nothing is typed, otherwise the
 * parsed text), asks NewStepValue for the next value and writes its text back. The view data lays
 * out the spin buttons and the view info draws their arrows.
 */
#include "editors/cxSpinEdit.h"

#include <cmath>
#include <limits>

#include "editors/cxEditRegisteredRepositoryItems.h"
#include "foundation/cxLookAndFeelPainters.h"
#include "platform/gui/messages.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/sysutils.h"

namespace {

// The magnitude a float value may have (a little under the double maximum,
// so that a step from the edge cannot reach infinity unnoticed).
constexpr double cxSpinMaxFloat = 1.7e308;
// 2^63: the first double beyond the 64-bit integer range.
constexpr double cxSpinInt64Limit = 9223372036854775808.0;

// ANumber as a 64-bit integer, rounded, saturating at either end (NaN is 0).
Int64 SaturatedInt64(double ANumber) {
  // NaN is caught first because it has no integer value. nearbyint uses the current rounding mode,
  // so under the default mode 2.5 becomes 2 and 3.6 becomes 4.
  if (std::isnan(ANumber)) return 0;
  const double rounded = std::nearbyint(ANumber);
  // 2^63 itself does not fit in Int64, so the test is >=. -2^63 does fit, so only values below it
  // saturate.
  if (rounded >= cxSpinInt64Limit) return std::numeric_limits<Int64>::max();
  if (rounded < -cxSpinInt64Limit) return std::numeric_limits<Int64>::min();
  return static_cast<Int64>(rounded);
}

// A + B saturating at the 64-bit ends.
Int64 SaturatedAdd(Int64 A, Int64 B) {
  Int64 sum = 0;
  // This is the GCC/Clang overflow builtin. A sum can only overflow toward the sign of B, so B
  // picks the end: for example, max + 1 gives max.
  if (!__builtin_add_overflow(A, B, &sum)) return sum;
  return B > 0 ? std::numeric_limits<Int64>::max() : std::numeric_limits<Int64>::min();
}

bool IsStepUp(Integer AKind) { return AKind == skUp || AKind == skFastUp; }

// Whether AText is the start of a number as it is typed: a sign, digits,
// the decimal separator and an exponent, each part possibly unfinished.
bool IsNumberPrefix(const String& AText, Char ADecimalSeparator) {
  // Each part is optional and the scan is greedy, so the text passes only if every character was
  // consumed. "-", "1.", "1e-" and even "e" pass, while "1e5x" fails at the "x".
  size_t i = 0;
  auto digits = [&] {
    while (i < AText.size() && AText[i] >= u'0' && AText[i] <= u'9') ++i;
  };
  if (i < AText.size() && (AText[i] == u'+' || AText[i] == u'-')) ++i;
  digits();
  if (i < AText.size() && AText[i] == ADecimalSeparator) {
    ++i;
    digits();
  }
  if (i < AText.size() && (AText[i] == u'e' || AText[i] == u'E')) {
    ++i;
    if (i < AText.size() && (AText[i] == u'+' || AText[i] == u'-')) ++i;
    digits();
  }
  return i == AText.size();
}

}  // namespace

// ---------------------------------------------------------------------------
// TcxSpinEditButtons

void TcxSpinEditButtons::Assign(TPersistent* Source) {
  // A source of another class goes to the base Assign. Both fields are copied inside one
  // BeginUpdate/EndUpdate pair of the owner, so the owner hears a single change.
  auto* source = dynamic_cast<TcxSpinEditButtons*>(Source);
  if (!source) return TPersistent::Assign(Source);
  if (FOwner) FOwner->BeginUpdate();
  FPosition = source->FPosition;
  FShowFastButtons = source->FShowFastButtons;
  if (FOwner) {
    FOwner->NotifyChanged();
    FOwner->EndUpdate();
  }
}

void TcxSpinEditButtons::SetPosition(TcxSpinEditButtonsPosition Value) {
  // Nothing is notified when the value is unchanged. Otherwise the owner's NotifyChanged brings
  // its button count in line.
  if (FPosition == Value) return;
  FPosition = Value;
  if (FOwner) FOwner->NotifyChanged();
}

void TcxSpinEditButtons::SetShowFastButtons(bool Value) {
  if (FShowFastButtons == Value) return;
  FShowFastButtons = Value;
  if (FOwner) FOwner->NotifyChanged();
}

// ---------------------------------------------------------------------------
// TcxCustomSpinEditProperties

TcxCustomSpinEditProperties::TcxCustomSpinEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner), FSpinButtons(std::make_unique<TcxSpinEditButtons>(this)) {
  // While the flag is set, NotifyChanged skips the button resync. That keeps it from adding or
  // deleting buttons while these two are created.
  FSyncingButtons = true;  // each Add notifies; the count is made here
  Buttons()->Add();        // down
  Buttons()->Add();        // up
  FSyncingButtons = false;
}

// ---------------------------------------------------------------------------
// TcxSpinEditPropertiesValues

void TcxSpinEditPropertiesValues::Assign(TPersistent* Source) {
  // The base values are copied first. Only a spin values source also carries the value-type flag.
  TcxTextEditPropertiesValues::Assign(Source);
  auto* source = dynamic_cast<TcxSpinEditPropertiesValues*>(Source);
  if (!source) return;
  TcxUpdateScope update(this);
  FValueType = source->FValueType;
}

// Clearing the flag makes ValueType fall back to the default values provider again.
void TcxSpinEditPropertiesValues::RestoreDefaults() {
  TcxTextEditPropertiesValues::RestoreDefaults();
  TcxUpdateScope update(this);
  FValueType = false;
}

void TcxSpinEditPropertiesValues::SetValueType(bool Value) {
  if (Value == FValueType) return;
  FValueType = Value;
  Changed();
}

TcxCustomSpinEditProperties::~TcxCustomSpinEditProperties() = default;

// The provider is set before the value type so that ValueType resolves against the source's
// provider. The value type is copied only when the source has it assigned. The final
// NotifyChanged, still inside the update, resyncs the button count with the copied
// ShowFastButtons.
void TcxCustomSpinEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomSpinEditProperties*>(Source);
  if (!source) return TcxCustomMaskEditProperties::Assign(Source);
  BeginUpdate();
  SetDefaultValuesProvider(source->DefaultValuesProvider());
  if (source->IsValueTypeAssigned()) SetValueType(source->FValueType);
  TcxCustomMaskEditProperties::Assign(Source);
  FCanEdit = source->FCanEdit;
  FCircular = source->FCircular;
  FExceptionOnInvalidInput = source->FExceptionOnInvalidInput;
  FIncrement = source->FIncrement;
  FLargeIncrement = source->FLargeIncrement;
  FSpinButtons->Assign(source->FSpinButtons.get());
  FUseCtrlIncrement = source->FUseCtrlIncrement;
  OnGetValue = source->OnGetValue;
  NotifyChanged();
  EndUpdate();
}

TcxCustomEditPropertiesValuesClass TcxCustomSpinEditProperties::GetAssignedValuesClass() const {
  return TcxSpinEditPropertiesValues::StaticClass();
}

TcxSpinEditPropertiesValues* TcxCustomSpinEditProperties::SpinAssignedValues() const {
  return static_cast<TcxSpinEditPropertiesValues*>(AssignedValues());
}

// An assigned type wins. Otherwise the type is integer only when a provider exists and reports a
// non-float field; with no provider it is float.
TcxSpinEditValueType TcxCustomSpinEditProperties::ValueType() const {
  if (IsValueTypeAssigned()) return FValueType;
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  if (provider && !provider->ProvideIsFloat()) return vtInt;
  return vtFloat;
}

// Setting the same value still marks the type assigned when it was not assigned before.
void TcxCustomSpinEditProperties::SetValueType(TcxSpinEditValueType Value) {
  if (IsValueTypeAssigned() && FValueType == Value) return;
  FValueType = Value;
  // Marking the flag tells the change; an assigned type tells it here.
  if (IsValueTypeAssigned())
    NotifyChanged();
  else
    SpinAssignedValues()->SetValueType(true);
}

TcxCustomEditClass TcxCustomSpinEditProperties::GetEditorClass() { return TcxSpinEdit::StaticClass(); }

void TcxCustomSpinEditProperties::NotifyChanged() {
  // The resync is skipped while FSpinButtons is not set. Buttons are added or removed at the end
  // until there are 4 with fast buttons or 2 without.
  if (!FSyncingButtons && FSpinButtons) {
    FSyncingButtons = true;  // adding buttons notifies again
    const Integer wanted = FSpinButtons->ShowFastButtons() ? 4 : 2;
    while (Buttons()->Count() < wanted) Buttons()->Add();
    while (Buttons()->Count() > wanted) Buttons()->Delete(Buttons()->Count() - 1);
    FSyncingButtons = false;
  }
  TcxCustomMaskEditProperties::NotifyChanged();
}

TcxCustomEditViewDataClass TcxCustomSpinEditProperties::GetViewDataClass() const {
  return TcxSpinEditViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomSpinEditProperties::GetViewInfoClass() const {
  return TcxSpinEditViewInfo::StaticClass();
}

// Circular means wrap. Otherwise ClampsAtBounds picks between clamping at the bound and refusing
// the step.
TcxSpinEditBoundsMode TcxCustomSpinEditProperties::BoundsMode() const {
  if (FCircular) return bmWrap;
  return ClampsAtBounds() ? bmClamp : bmNoStep;
}

// Under vtInt an ordinal keeps its exact Int64 value. Numbers and dates go through double. A
// string is first read with range checks and otherwise parsed without them. Anything else, Null
// included, becomes 0.
Variant TcxCustomSpinEditProperties::ToValueType(const Variant& AValue) const {
  double number = 0;
  if (VarIsOrdinal(AValue) && ValueType() == vtInt) return Variant(AValue.AsInt64());
  if (VarIsNumeric(AValue) || VarIsType(AValue, varDate))
    number = AValue.AsDouble();
  else if (VarIsStr(AValue)) {
    Variant read;
    if (ReadValue(AValue.AsString(), read)) return read;
    if (!TryStrToFloat(AValue.AsString(), number, Locale())) number = 0;  // saturates below when out of range
  }
  // Integers round and saturate; for example, 3.6 becomes 4. Floats drop NaN to 0 and are clamped
  // to ±cxSpinMaxFloat.
  if (ValueType() == vtInt) return Variant(SaturatedInt64(number));
  if (std::isnan(number)) number = 0;
  return Variant(std::fmax(-cxSpinMaxFloat, std::fmin(cxSpinMaxFloat, number)));
}

double TcxCustomSpinEditProperties::StepOf(Integer AKind) const {
  // Fast kinds use LargeIncrement and the others use Increment. Under vtInt the step is rounded,
  // so an Increment of 0.6 steps by 1, and skDown makes it -1.
  double step = (AKind == skFastDown || AKind == skFastUp) ? FLargeIncrement : FIncrement;
  if (ValueType() == vtInt) step = std::nearbyint(step);
  return IsStepUp(AKind) ? step : -step;
}

bool TcxCustomSpinEditProperties::NewStepValue(const Variant& ACurrent, Integer AKind, double AStep,
                                               Variant& AResult) const {
  // Without bounds, integers add with saturation, so stepping up from the maximum stays at the
  // maximum. Floats add in double and then clamp through ToValueType.
  if (!HasBounds()) {
    Variant current = ToValueType(ACurrent);
    AResult = ValueType() == vtInt ? Variant(SaturatedAdd(current.AsInt64(), SaturatedInt64(AStep)))
                                   : ToValueType(Variant(current.AsDouble() + AStep));
    return true;
  }
  return NewBoundedValue(ACurrent, AKind, AStep, AResult);
}

// Bounded stepping. Integers are computed in long double, which holds every
// 64-bit integer exactly, so no sum or period can overflow.
bool TcxCustomSpinEditProperties::NewBoundedValue(const Variant& ACurrent, Integer AKind, double AStep,
                                                  Variant& AResult) const {
  // A value already outside the bounds moves toward them. A step toward the range lands on the
  // nearer bound, and a step away from it wraps to the far bound only in bmWrap; otherwise no step
  // is made.
  const bool isInt = ValueType() == vtInt;
  auto number = [isInt](const Variant& V) -> long double {
    return isInt ? static_cast<long double>(V.AsInt64()) : V.AsDouble();
  };
  const long double lo = number(MinValueOfType());
  const long double hi = number(MaxValueOfType());
  const long double value = number(ToValueType(ACurrent));
  const TcxSpinEditBoundsMode mode = BoundsMode();
  long double result;
  if (value < lo) {
    if (IsStepUp(AKind))
      result = lo;
    else if (mode == bmWrap)
      result = hi;
    else
      return false;
  } else if (value > hi) {
    if (!IsStepUp(AKind))
      result = hi;
    else if (mode == bmWrap)
      result = lo;
    else
      return false;
  } else {
    // Inside the bounds the step is added, and a result past either bound is refused, clamped or
    // wrapped according to the mode.
    result = value + AStep;
    if (result < lo || result > hi) {
      if (mode == bmNoStep) return false;
      if (mode == bmClamp) {
        result = result < lo ? lo : hi;
      } else {
        // The values repeat every (hi - lo + Increment): one Increment past
        // the maximum is the minimum. A step of any size lands inside.
        long double unit = std::fabs(isInt ? std::nearbyint(FIncrement) : FIncrement);
        const long double period = hi - lo + unit;
        // Take lo 0, hi 9 and Increment 1, so the period is 10. Stepping 8 by +3 gives 11, and 11
        // mod 10 = 1. Stepping 0 by -1 gives -1: fmod gives -1, +10 gives 9, and fmod 9 gives 9.
        // The inner fmod plus period keeps negative offsets positive. A period of zero or less
        // falls back to lo.
        result = period > 0 ? lo + std::fmod(std::fmod(result - lo, period) + period, period) : lo;
        if (result > hi) result = hi;  // a float period's rounding at the very edge
      }
    }
  }
  // Every integer result is lo, hi or a value between them, all of which are Int64 values, so the
  // cast back is exact. Float results still pass through ToValueType's clamp.
  AResult = isInt ? Variant(static_cast<Int64>(result)) : ToValueType(Variant(static_cast<double>(result)));
  return true;
}

// Under vtInt an exact Int64 parse is tried first, so long digit strings keep digits that a double
// would lose. Otherwise the locale's float parse must succeed and the number must lie in the
// type's range. Under vtInt, "2.5" therefore reads and is rounded by ToValueType.
bool TcxCustomSpinEditProperties::ReadValue(const String& AText, Variant& AValue) const {
  const String text = Trim(AText);
  Int64 integer = 0;
  if (ValueType() == vtInt && TryStrToInt64(text, integer)) {
    AValue = Variant(integer);
    return true;
  }
  double number = 0;
  if (!TryStrToFloat(text, number, Locale())) return false;
  const bool inRange = IsInTypeRange(number);
  if (inRange) AValue = ToValueType(Variant(number));
  return inRange;
}

String TcxCustomSpinEditProperties::ValueText(const Variant& AValue) const {
  const Variant value = ToValueType(AValue);
  if (ValueType() == vtInt) return IntToStr(value.AsInt64());
  return FloatToStr(value.AsDouble(), Locale());
}

// Control characters pass, except backspace (8). A non-editable editor admits only characters
// above 255. An OnGetValue handler lets everything through, since it may parse any text. The
// decimal separator passes only for floats, and any other character is left to the provider
// (rejected when there is none).
bool TcxCustomSpinEditProperties::IsCharValid(Char AChar) const {
  if (AChar < 32 && AChar != 8) return true;
  if (!FCanEdit) return AChar > 255;
  if (OnGetValue) return true;
  if (AChar == 8 || (AChar >= u'0' && AChar <= u'9')) return true;
  if (AChar == u'+' || AChar == u'-' || AChar == u'E' || AChar == u'e') return true;
  if (AChar == Locale().DecimalSeparator) return ValueType() == vtFloat;
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider && provider->AcceptsChar(AChar);
}

bool TcxCustomSpinEditProperties::AcceptsEditValue(Variant& AValue, bool) const {
  // Blank values and dates always pass. Numeric variants must fit the type's range, strings must
  // read, and any other variant type is refused. The second parameter is not used.
  const bool blank = VarIsNullOrEmpty(AValue) || (VarIsStr(AValue) && Trim(AValue.AsString()).empty());
  if (blank || VarIsType(AValue, varDate)) return true;
  if (VarIsOrdinal(AValue)) return true;  // every 64-bit integer lies within both types' ranges
  if (VarIsNumeric(AValue)) return IsInTypeRange(AValue.AsDouble());
  Variant read;
  return VarIsStr(AValue) && ReadValue(AValue.AsString(), read);
}

bool TcxCustomSpinEditProperties::IsInTypeRange(double ANumber) const {
  if (std::isnan(ANumber)) return false;
  // The integer range is half-open, [-2^63, 2^63). The float range is ±cxSpinMaxFloat, inclusive.
  return ValueType() == vtInt ? ANumber >= -cxSpinInt64Limit && ANumber < cxSpinInt64Limit
                              : std::fabs(ANumber) <= cxSpinMaxFloat;
}

bool TcxCustomSpinEditProperties::IsOutsideTextAcceptable(String& AText) const {
  if (!TcxCustomMaskEditProperties::IsOutsideTextAcceptable(AText)) return false;
  const String text = Trim(AText);
  // Empty text, editors that do not check text while typing, and editors with an OnGetValue
  // handler all pass. Other text must read as a number of the type.
  if (text.empty() || !ChecksTextWhileTyping() || OnGetValue) return true;
  Variant read;
  return ReadValue(text, read);
}

bool TcxCustomSpinEditProperties::IsDisplayValueAcceptable(String& AText) const {
  if (!TcxCustomMaskEditProperties::IsDisplayValueAcceptable(AText)) return false;
  const String text = Trim(AText);
  if (text.empty() || !ChecksTextWhileTyping() || OnGetValue) return true;
  Variant read;
  if (ReadValue(text, read)) return true;
  // A number still being typed passes; a finished one (ending in a digit)
  // that did not read lies outside the value type's range.
  const bool finished = text.back() >= u'0' && text.back() <= u'9';
  // Under vtInt, "99999999999999999999" ends in a digit and its value 1e20 is out of range, so it
  // is rejected. "1e" and "-" are unfinished prefixes and pass.
  return !finished && IsNumberPrefix(text, Locale().DecimalSeparator);
}

bool TcxCustomSpinEditProperties::IsOutOfBounds(const Variant& ANumber) const {
  // Without bounds nothing is out of bounds. With bounds, the value is compared in its own type,
  // as Int64 or as double.
  if (!HasBounds()) return false;
  const Variant value = ToValueType(ANumber);
  if (ValueType() == vtInt)
    return value.AsInt64() < MinValueOfType().AsInt64() || value.AsInt64() > MaxValueOfType().AsInt64();
  return value.AsDouble() < MinValueOfType().AsDouble() || value.AsDouble() > MaxValueOfType().AsDouble();
}

void TcxCustomSpinEditProperties::CheckDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                                                    IcxCustomEdit* AEdit) {
  const String text = Trim(VarToStr(ADisplayValue));
  auto* spin = dynamic_cast<TcxCustomSpinEdit*>(AEdit);
  Variant value;
  // Using the kept value when nothing was typed keeps a stepped float exact instead of re-reading
  // it from its shown digits.
  if (spin && !spin->TypedSinceLastValue() && VarIsNumeric(spin->LastValidValue())) {
    // Nothing typed: the value the editor was given or stepped to.
    value = spin->LastValidValue();
  } else if (!text.empty()) {
    double number = 0;
    // When reading fails, the text is either a float beyond the type's range or not a number at
    // all. Only the latter is offered to the OnGetValue handlers, which may supply a value and
    // clear AError.
    if (!ReadValue(text, value)) {
      AError = true;
      if (TryStrToFloat(text, number, Locale()) && !std::isnan(number)) {
        // This is text that parses as a float yet did not read, for example "1e20" under vtInt.
        AErrorText = LoadResourceText(cxSEditValueOutOfBounds);
      } else {
        AErrorText = String();
        if (spin)
          spin->RunGetValueHandlers(text, value, AErrorText, AError);
        else if (OnGetValue)
          OnGetValue(this, text, value, AErrorText, AError);
      }
    }
    if (AError) {
      if (AErrorText.empty()) AErrorText = LoadResourceText(cxSEditInvalidNumericValue);
      // With FExceptionOnInvalidInput set, the message is thrown. Otherwise the error stays
      // flagged but its text is cleared, and the base check runs on the display value as typed,
      // without reformatting.
      if (FExceptionOnInvalidInput) throw Exception(AErrorText);
      AErrorText = String();
      return TcxCustomEditProperties::CheckDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
    }
  }
  // When the text is empty and nothing was kept, value is still unassigned, which ToValueType
  // turns into 0.
  value = ToValueType(value);  // nothing typed is 0
  ADisplayValue = Variant(ValueText(value));
  if (IsOutOfBounds(value)) {
    AError = true;
    AErrorText = LoadResourceText(cxSEditValueOutOfBounds);
  }
  TcxCustomEditProperties::CheckDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// ---------------------------------------------------------------------------
// TcxSpinEditModel

TcxCustomSpinEditProperties* TcxSpinEditModel::SpinProperties() const {
  return static_cast<TcxCustomSpinEditProperties*>(Properties());
}

void TcxSpinEditModel::KeyPress(Char& Key) {
  // Either '.' or ',' types the locale's decimal separator, whichever key the user presses.
  if (Key == u',' || Key == u'.') Key = SpinProperties()->Locale().DecimalSeparator;
  if (!SpinProperties()->IsCharValid(Key)) {
    // A rejected key is swallowed (set to 0) and the editor beeps.
    Key = 0;
    Beep();
    return;
  }
  TcxMaskEditModel::KeyPress(Key);
}

void TcxSpinEditModel::PasteText(const String& AText) {
  // With Mode() set, pasting goes to the mask base. Otherwise a read-only editor ignores the
  // paste, and an editable one commits the whole text at once.
  if (Mode()) return TcxMaskEditModel::PasteText(AText);
  if (ReadOnly()) return;
  CommitText(AText);
}

// ---------------------------------------------------------------------------
// TcxCustomSpinEdit

TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomMaskEdit(AOwner, AIsInplace), FLastValue(Int64(0)) {}

TcxCustomSpinEdit::~TcxCustomSpinEdit() = default;

// Set here, not in the base: the property set is made on first use, of the
// class of the object being constructed at that moment.
TcxSpinEdit::TcxSpinEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomSpinEdit(AOwner, AIsInplace) {
  SetEditValue(Variant(Int64(0)));
}

TcxCustomSpinEditProperties* TcxCustomSpinEdit::ActiveSpinProperties() {
  return static_cast<TcxCustomSpinEditProperties*>(ActiveProperties());
}

std::unique_ptr<TcxTextEditModel> TcxCustomSpinEdit::CreateModel(TcxCustomTextEditProperties* AProperties) {
  return std::make_unique<TcxSpinEditModel>(static_cast<TcxCustomSpinEditProperties*>(AProperties));
}

// While focused and untyped, the kept FLastValue is used. While typed, the text is read, and a
// failed read leaves the value Null. Unfocused, a number or string edit value is used. Every path
// ends in ToValueType, so a Null becomes 0.
Variant TcxCustomSpinEdit::GetValue() {
  TcxCustomSpinEditProperties* properties = ActiveSpinProperties();
  Variant value;
  if (Focused()) {
    if (!FTyped)
      value = FLastValue;
    else
      properties->ReadValue(Text(), value);
  } else if (VarIsNumeric(EditValue()) || VarIsStr(EditValue())) {
    value = EditValue();
  }
  return properties->ToValueType(value);
}

void TcxCustomSpinEdit::SetValue(const Variant& AValue) {
  Variant value = AValue;
  // Only numeric variants within the type's range are taken; strings and anything else are
  // ignored.
  if (!VarIsNumeric(value) || !ActiveSpinProperties()->AcceptsEditValue(value, Focused())) return;
  SetEditValue(ActiveSpinProperties()->ToValueType(value));
}

void TcxCustomSpinEdit::InternalSetEditValue(const Variant& Value, bool AValidateFirst) {
  // A value that is no number ("abc" from a text field or a cell) is not
  // kept: the editor shows none rather than a text it could never post as a
  // number, and the last value of another record does not stay behind.
  Variant given = Value;
  // Until the properties exist every value passes unchecked. After that, a value that is not
  // accepted is replaced by Null.
  const bool accepted = !PropertiesCreated() || ActiveSpinProperties()->AcceptsEditValue(given, Focused());
  TcxCustomMaskEdit::InternalSetEditValue(accepted ? Value : Null(), AValidateFirst);
  if (!PropertiesCreated()) return;
  // A step or a validation without typing starts from this value; an empty
  // one counts as none (a step from 0), never as the previous record's.
  Variant value = EditValue();
  const bool number = !VarIsNull(value) && ActiveSpinProperties()->AcceptsEditValue(value, Focused());
  // Blank strings are accepted and convert to 0, while Null keeps FLastValue Null. Either way the
  // next step starts from 0 through GetValue.
  FLastValue = number ? ActiveSpinProperties()->ToValueType(value) : Null();
  FTyped = false;
}

void TcxCustomSpinEdit::InternalSetDisplayValue(const Variant& Value) {
  const String text = Trim(VarToStr(Value));
  TcxCustomSpinEditProperties* properties = ActiveSpinProperties();
  // The text of the last valid value stands for that value itself (a
  // stepped float is kept exactly, not read back from its shown digits).
  const bool isLast = VarIsNumeric(FLastValue) && text == Trim(properties->ValueText(FLastValue));
  // Empty text gives Null and leaves FLastValue as it was. Other text that is not the kept value's
  // text is converted with ToValueType.
  const Variant value = text.empty() ? Null() : isLast ? FLastValue : properties->ToValueType(Variant(text));
  if (!VarIsNull(value)) FLastValue = value;
  FTyped = false;
  ApplyEditValue(value);
}

double TcxCustomSpinEdit::GetIncrement(Integer AKind) { return ActiveSpinProperties()->StepOf(AKind); }

// Change events stay locked while the step runs and are unlocked on both the normal and the
// exception path.
bool TcxCustomSpinEdit::DoStep(Integer AKind) {
  TcxCustomSpinEditProperties* properties = ActiveSpinProperties();
  LockChangeEvents(true);
  bool changed = false;
  try {
    Variant value;
    // DoEditing must allow editing. NewStepValue returns false when a bound refuses the step, and
    // nothing changes then.
    if (DoEditing() && properties->NewStepValue(GetValue(), AKind, GetIncrement(AKind), value)) {
      const String text = ValueDisplayText(value);
      // The selection is saved before the text is replaced, so that it can be restored if
      // KeepsSelectionAfterStep is set.
      const Integer selStart = SelStart(), selLength = SelLength();
      FLastValue = value;
      // A step that leaves the text the same, such as stepping up while clamped at the maximum,
      // returns false and does not mark the editor modified.
      changed = text != Model()->Text();
      SetDisplayValue(Variant(text));
      // FTyped is reset after the text change, since that change may have marked the editor as
      // typed.
      FTyped = false;
      if (changed) {
        SetModifiedAfterEnter(true);
        SetModified(true);
        if (properties->KeepsSelectionAfterStep())
          SetSelection(selStart, selLength);
        else
          SetSelection(static_cast<Integer>(text.size()), 0);
      }
      // Only an in-place editor with ImmediatePost posts each step, and only after it validates.
      if (properties->ImmediatePost() && IsInplace() && ValidateEdit(false)) {
        PostEditValue(false);
        UpdateDisplayValue();
      }
    }
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
  return changed;
}

Integer TcxCustomSpinEdit::StepKindOfKey(Word Key) {
  // Other keys give -1, which callers test with >= 0.
  switch (Key) {
    case VK_UP: return skUp;
    case VK_DOWN: return skDown;
    case VK_PRIOR: return skFastUp;
    case VK_NEXT: return skFastDown;
    default: return -1;
  }
}

bool TcxCustomSpinEdit::IsTextChangingKey(Word Key, TShiftState Shift) {
  // These keys change the text without typing a character: Delete, Shift+Insert for paste, and
  // Ctrl+X or Ctrl+V.
  if (Key == VK_DELETE) return true;
  if (Key == VK_INSERT) return (Shift & ssShift) != 0;
  return (Shift & ssCtrl) && (Key == 'X' || Key == 'V');
}

void TcxCustomSpinEdit::RunGetValueHandlers(const TCaption& AText, Variant& AValue, TCaption& AErrorText,
                                            bool& AError) {
  // The editor's own handler runs before the repository item's. Both share the same output
  // parameters, so the later handler sees, and may overwrite, what the first one set.
  auto run = [&](TcxCustomEditProperties* AProperties) {
    auto* properties = static_cast<TcxCustomSpinEditProperties*>(AProperties);
    if (properties->OnGetValue) properties->OnGetValue(this, AText, AValue, AErrorText, AError);
  };
  run(Properties());
  if (RepositoryItem()) run(RepositoryItem()->Properties());
}

void TcxCustomSpinEdit::CheckEditorValueBounds() {
  TcxCustomSpinEditProperties* properties = ActiveSpinProperties();
  // An out-of-bounds value is replaced by the nearer bound, compared as doubles. The modified
  // state is saved before and restored afterwards, on the exception path as well.
  if (!properties->HasBounds()) return;
  const Variant value = GetValue();
  if (!VarIsNumeric(value) || !properties->IsOutOfBounds(value)) return;
  const Variant bound = value.AsDouble() < properties->MinValueOfType().AsDouble() ? properties->MinValueOfType()
                                                                                  : properties->MaxValueOfType();
  PushModifiedState();
  try {
    SetValue(bound);
  } catch (...) {
    PopModifiedState();
    throw;
  }
  PopModifiedState();
}

void TcxCustomSpinEdit::CutToClipboard() {
  // When editing is not allowed, cut falls back to a plain copy.
  if (!ActiveSpinProperties()->CanEdit()) return CopyToClipboard();
  TcxCustomMaskEdit::CutToClipboard();
}

void TcxCustomSpinEdit::PasteFromClipboard() {
  if (!ActiveSpinProperties()->CanEdit()) return;
  TcxCustomMaskEdit::PasteFromClipboard();
}

bool TcxCustomSpinEdit::IsValueChangingKey(Word Key, TShiftState Shift) {
  return StepKindOfKey(Key) >= 0 || TcxCustomMaskEdit::IsValueChangingKey(Key, Shift);
}

void TcxCustomSpinEdit::EditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomSpinEditProperties* properties = ActiveSpinProperties();
  const Integer kind = StepKindOfKey(Key);
  // Under UseCtrlIncrement a step key steps only with Ctrl held. The pressed state is kind + 1, so
  // that 0 means no button is pressed.
  if (kind >= 0 && (!properties->UseCtrlIncrement() || (Shift & ssCtrl))) {
    if (DataBinding()->IsEditing() || DoEditing()) {
      SetPressedState(kind + 1);
      // A button held by the mouse lets go: the key steps now.
      if (HasMouseCapture()) ReleaseCapture();
      DoStep(kind);
    }
    // The step key is consumed even when editing is refused.
    Key = 0;
    return;
  }
  // Any other key (a step key without Ctrl under UseCtrlIncrement too) ends
  // a held button's press and its auto-repeat.
  SetPressedState(0);
  StopRepeat();
  // OnKeyDown has heard the key already; it changes nothing here.
  if (!properties->CanEdit() && IsTextChangingKey(Key, Shift)) {
    Key = 0;
    return;
  }
  // Every key other than Escape marks the text as typed, so GetValue then reads the text instead
  // of FLastValue.
  if (Key != VK_ESCAPE) FTyped = true;
  TcxCustomMaskEdit::EditKeyDown(Key, Shift);
}

bool TcxCustomSpinEdit::PreviewInnerMessage(TMessage& Message) {
  // Releasing a step key clears the pressed look. A clear message returns true, without being
  // passed on, when editing is not allowed.
  if (Message.Msg == WM_KEYUP && StepKindOfKey(static_cast<Word>(Message.WParam)) >= 0) SetPressedState(0);
  if (Message.Msg == WM_CLEAR && !ActiveSpinProperties()->CanEdit()) return true;
  return TcxCustomMaskEdit::PreviewInnerMessage(Message);
}

void TcxCustomSpinEdit::ButtonDown(Integer AButtonIndex) {
  // Indexes outside skDown..skFastUp are ignored. The first step happens at once; repeating starts
  // only when the editor can be modified.
  if (AButtonIndex < skDown || AButtonIndex > skFastUp) return;
  DoStep(AButtonIndex);
  if (ActiveProperties()->ReadOnly() || !DataBinding()->CanModify()) return;
  FRepeatKind = AButtonIndex;
  // The timer is created once, with no owner, and reused. The first tick waits cxSpinRepeatDelay,
  // and RepeatTimerFired then switches the interval to cxSpinRepeatRate.
  if (!FRepeatTimer) {
    FRepeatTimer = std::make_unique<TTimer>(nullptr);
    FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomSpinEdit::RepeatTimerFired));
  }
  FRepeatTimer->SetInterval(cxSpinRepeatDelay);
  FRepeatTimer->SetEnabled(true);
}

void TcxCustomSpinEdit::ButtonUp(Integer) {
  SetPressedState(0);
  StopRepeat();
  // Moved off a held button the mouse lets go of it for good: coming back
  // over it, still held down, steps no more.
  if (HasMouseCapture()) ReleaseCapture();
}

void TcxCustomSpinEdit::SetPressedState(Integer Value) {
  // The view is refreshed only when the state really changes.
  if (Value == FPressedState) return;
  FPressedState = Value;
  RefreshViewStateAtCursor();
}

void TcxCustomSpinEdit::RepeatTimerFired(TObject*) {
  // A negative FRepeatKind means repeating was stopped, so a tick that arrives late only turns the
  // timer off.
  if (FRepeatKind < 0) return StopRepeat();
  FRepeatTimer->SetInterval(cxSpinRepeatRate);
  DoStep(FRepeatKind);
}

void TcxCustomSpinEdit::StopRepeat() {
  FRepeatKind = -1;
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
}

bool TcxCustomSpinEdit::DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos) {
  // The base gets the wheel first. An unfocused editor returns false and does not step.
  if (TcxCustomMaskEdit::DoMouseWheelDown(Shift, MousePos)) return true;
  if (!Focused()) return false;
  DoStep(skDown);
  return true;
}

bool TcxCustomSpinEdit::DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos) {
  if (TcxCustomMaskEdit::DoMouseWheelUp(Shift, MousePos)) return true;
  if (!Focused()) return false;
  DoStep(skUp);
  return true;
}

void TcxCustomSpinEdit::HandleInnerEditChange() {
  // Every change of the inner text counts as typing, so a later GetValue reads the text.
  FTyped = true;
  TcxCustomMaskEdit::HandleInnerEditChange();
}

void TcxCustomSpinEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomMaskEdit::PropertiesChanged(Sender);
  if (IsDestroying()) return;
  // The button count or position may have changed, so the inner control is placed again. Only a
  // modified editor that is not data-aware is pulled back into bounds.
  PlaceInnerControl();
  if (IsModified() && !IsDataAware()) CheckEditorValueBounds();
}

void TcxCustomSpinEdit::HandleExit() {
  // Leaving the editor ends a held press, its repeat and any mouse capture.
  SetPressedState(0);
  StopRepeat();
  if (HasMouseCapture()) ReleaseCapture();
  TcxCustomMaskEdit::HandleExit();
}

// ---------------------------------------------------------------------------
// View data and view info

namespace {

// The set counts as spin buttons only when there are exactly 2 or 4 buttons and each ButtonIndex
// equals its position. Otherwise every view method below falls back to the text editor's handling.
bool IsSpinButtonSet(TcxCustomEditViewInfo* AViewInfo) {
  const Integer count = AViewInfo->ButtonCount();
  if (count != 2 && count != 4) return false;
  for (Integer i = 0; i < count; ++i)
    if (AViewInfo->Button(i)->ButtonIndex != i) return false;
  return true;
}

bool IsLeftSpinButton(TcxSpinEditButtonsPosition APosition, Integer AButtonIndex) {
  return APosition == sbpHorzLeftRight && (AButtonIndex == skDown || AButtonIndex == skFastDown);
}

}  // namespace

// Fast buttons always get double horizontal arrows. Up and down get vertical arrows in sbpVert and
// horizontal arrows in every other layout.
TcxSpinArrow cxSpinButtonArrow(TcxSpinEditButtonsPosition APosition, Integer AButtonIndex) {
  switch (AButtonIndex) {
    case skFastDown:
      return saDoubleLeft;
    case skFastUp:
      return saDoubleRight;
    case skUp:
      return APosition == sbpVert ? saUp : saRight;
    default:
      return APosition == sbpVert ? saDown : saLeft;
  }
}

TcxSpinEditButtonsPosition TcxSpinEditViewData::Position() const {
  auto* properties = dynamic_cast<TcxCustomSpinEditProperties*>(Properties());
  // Properties that are not spin properties lay out as sbpVert.
  return properties ? properties->SpinButtons()->Position() : sbpVert;
}

void TcxSpinEditViewData::PlaceButton(TcxCustomEditViewInfo* AViewInfo, Integer AIndex, TRect& AArea, Integer AWidth) {
  if (!IsSpinButtonSet(AViewInfo)) return TcxCustomTextEditViewData::PlaceButton(AViewInfo, AIndex, AArea, AWidth);
  const Integer count = AViewInfo->ButtonCount();
  if (AIndex == count - 1) {
    // The first call lays out all buttons at once (the stacked pair shares a column).
    const TRect area = AArea;
    // Take an area from 0 to 100, w 15 and f 10 with fast buttons. In sbpVert this gives fastUp
    // 90–100, the up/down pair 75–90 split at the middle height, fastDown 65–75, and a text area
    // of 0–65. In sbpHorzLeftRight it gives fastDown 0–10, down 10–25, fastUp 90–100, up 75–90,
    // and a text area of 25–75.
    const Integer w = AWidth, f = cxSpinFastButtonWidth(AWidth);
    const bool fast = count == 4;
    FPlaced.assign(4, TRect{});
    auto column = [&](Integer ALeft, Integer AWidthOf) { return TRect{ALeft, area.Top, ALeft + AWidthOf, area.Bottom}; };
    Integer left = area.Left, right = area.Right;
    switch (Position()) {
      case sbpVert: {
        if (fast) FPlaced[skFastUp] = column(right -= f, f);
        const TRect pair = column(right -= w, w);
        const Integer middle = area.Top + HeightOfRect(area) / 2;
        FPlaced[skUp] = TRect{pair.Left, area.Top, pair.Right, middle};
        FPlaced[skDown] = TRect{pair.Left, middle, pair.Right, area.Bottom};
        if (fast) FPlaced[skFastDown] = column(right -= f, f);
        break;
      }
      case sbpHorzRight:
        if (fast) FPlaced[skFastUp] = column(right -= f, f);
        FPlaced[skUp] = column(right -= w, w);
        FPlaced[skDown] = column(right -= w, w);
        if (fast) FPlaced[skFastDown] = column(right -= f, f);
        break;
      case sbpHorzLeftRight:
        if (fast) {
          FPlaced[skFastDown] = column(left, f);
          left += f;
        }
        FPlaced[skDown] = column(left, w);
        left += w;
        if (fast) FPlaced[skFastUp] = column(right -= f, f);
        FPlaced[skUp] = column(right -= w, w);
        break;
    }
    // When the buttons are wider than the area, left is capped at the right edge and right never
    // falls below left. The text area is then empty rather than inverted.
    AArea.Left = std::min(left, area.Right);
    AArea.Right = std::max(right, AArea.Left);
    // The side indices are reset on every layout. Only sbpHorzLeftRight has buttons on the left.
    LeftSideLeftmostButtonIndex = LeftSideRightmostButtonIndex = -1;
    RightSideLeftmostButtonIndex = RightSideRightmostButtonIndex = -1;
    if (Position() == sbpHorzLeftRight) {
      LeftSideLeftmostButtonIndex = fast ? skFastDown : skDown;
      LeftSideRightmostButtonIndex = skDown;
    }
    RightSideRightmostButtonIndex = fast ? skFastUp : skUp;
    RightSideLeftmostButtonIndex = Position() == sbpHorzLeftRight ? skUp : fast ? skFastDown : skDown;
    FPlacedArea = area;
  }
  TcxEditButtonViewInfo* vi = AViewInfo->Button(AIndex);
  // Every index reads the rectangle stored by the call for the last index, so that call must come
  // first.
  vi->Bounds = FPlaced[static_cast<size_t>(AIndex)];
  // A button pushed past the area has an empty VisibleBounds, and CalcClientMargins then skips it.
  IntersectRect(vi->VisibleBounds, vi->Bounds, FPlacedArea);
  vi->ContentRect = vi->Bounds;
  vi->Data.LeftAlignment = IsLeftSpinButton(Position(), AIndex);
}

void TcxSpinEditViewData::ButtonsCalculated(TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomTextEditViewData::ButtonsCalculated(AViewInfo);
  if (auto* info = dynamic_cast<TcxSpinEditViewInfo*>(AViewInfo)) info->ButtonsPosition = Position();
}

bool TcxSpinEditViewData::IsButtonHeldPressed(TcxCustomEditViewInfo* AViewInfo, Integer AIndex) {
  auto* edit = dynamic_cast<TcxCustomSpinEdit*>(Edit);
  // The pressed state stores the button index + 1, as EditKeyDown sets it.
  return edit && edit->PressedState() == AViewInfo->Button(AIndex)->ButtonIndex + 1;
}

TRect TcxSpinEditViewData::CalcClientMargins(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) const {
  if (!IsSpinButtonSet(AViewInfo)) return TcxCustomTextEditViewData::CalcClientMargins(ACanvas, AViewInfo);
  // Each side takes the span its buttons cover (measured from the buttons
  // alone: the caller's Bounds may be gone by now).
  TRect margins = ButtonsOnlyStyle ? CalcThemedBorderExtent(ACanvas) : CalcBorderExtent();
  TRect sides[2]{};  // the span of the left and of the right buttons
  bool used[2] = {false, false};
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    const TcxEditButtonViewInfo* button = AViewInfo->Button(i);
    if (IsRectEmpty(button->VisibleBounds)) continue;
    const Integer s = button->Data.LeftAlignment ? 0 : 1;
    const TRect& r = button->VisibleBounds;
    // Only the horizontal span matters here: Top and Bottom stay 0. In the sbpVert example from
    // PlaceButton, the right buttons cover 65–100, which adds 35 to the right margin.
    sides[s] = used[s] ? TRect{std::min(sides[s].Left, r.Left), 0, std::max(sides[s].Right, r.Right), 0}
                       : TRect{r.Left, 0, r.Right, 0};
    used[s] = true;
  }
  margins.Left += sides[0].Right - sides[0].Left;
  margins.Right += sides[1].Right - sides[1].Left;
  return margins;
}

void TcxSpinEditViewInfo::Assign(TObject* Source) {
  TcxCustomTextEditViewInfo::Assign(Source);
  if (auto* source = dynamic_cast<TcxSpinEditViewInfo*>(Source)) ButtonsPosition = source->ButtonsPosition;
}

void TcxSpinEditViewInfo::DrawBackground(TcxCanvas* ACanvas) {
  TcxCustomTextEditViewInfo::DrawBackground(ACanvas);
  // The separator line is drawn only in the native style and not in sbpHorzLeftRight. It is the up
  // button's bottom row when vertical and its left column when horizontal.
  if (!NativeStyle || !IsSpinButtonSet(this) || ButtonsPosition == sbpHorzLeftRight) return;
  const TRect up = Button(skUp)->VisibleBounds;
  if (IsRectEmpty(up)) return;
  // The native look keeps a line of the background between up and down.
  const TRect line = ButtonsPosition == sbpVert ? TRect{up.Left, up.Bottom - 1, up.Right, up.Bottom}
                                                : TRect{up.Left, up.Top, up.Left + 1, up.Bottom};
  ACanvas->SetBrushColor(BackgroundColor);
  ACanvas->Canvas()->FillRect(line);
}

void TcxSpinEditViewInfo::DrawButtonContent(TcxCanvas* ACanvas, Integer AIndex, const TRect& AContentRect) {
  if (!IsSpinButtonSet(this)) return TcxCustomTextEditViewInfo::DrawButtonContent(ACanvas, AIndex, AContentRect);
  const TcxEditButtonViewInfo* button = Button(AIndex);
  const TcxSpinArrow arrow = cxSpinButtonArrow(ButtonsPosition, button->ButtonIndex);
  const TcxCustomLookAndFeelPainter* painter = PainterOf(cxCustomLookAndFeelPainter());
  // The table is indexed by the arrow's enum value. A double arrow is painted as two arrows in the
  // left and right halves of the rectangle.
  static constexpr TcxArrowDirection directions[] = {adUp, adDown, adLeft, adRight, adLeft, adRight};
  const bool twin = arrow == saDoubleLeft || arrow == saDoubleRight;
  auto paint = [&](TRect R, TColor AColor) {
    if (!twin) return painter->PaintArrow(ACanvas, R, AColor, directions[arrow]);
    const Integer middle = (R.Left + R.Right) / 2;
    painter->PaintArrow(ACanvas, TRect{R.Left, R.Top, middle, R.Bottom}, AColor, directions[arrow]);
    painter->PaintArrow(ACanvas, TRect{middle, R.Top, R.Right, R.Bottom}, AColor, directions[arrow]);
  };
  TRect r = AContentRect;
  // The clip region is saved so that clipping to the content rectangle can be undone at the end.
  TcxRegion* saved = ACanvas->CopyClipRegion();
  ACanvas->ClipToRect(AContentRect);
  // A disabled arrow is painted twice: in highlight colour offset by one pixel, then in shadow
  // colour on top of it. A pressed arrow shifts by one pixel.
  if (button->Data.State == ebsDisabled) {
    TRect shadow = r;
    OffsetRect(shadow, 1, 1);
    paint(shadow, clBtnHighlight);
    paint(r, clBtnShadow);
  } else {
    if (button->Data.State == ebsPressed) OffsetRect(r, 1, 1);
    paint(r, button->Data.TextColor);
  }
  ACanvas->ApplyClipRegion(saved, roCopy, true);
}

void cxSpinEditInitialize() {
  // Registers the properties class under its resource caption. cxSpinEditFinalize removes it
  // again.
  GetEditPropertiesRegistry()->AddClass(TcxSpinEditProperties::StaticClass(), LoadResourceText(cxSEditSpinEditKind));
}

void cxSpinEditFinalize() { GetEditPropertiesRegistry()->RemoveClass(TcxSpinEditProperties::StaticClass()); }
