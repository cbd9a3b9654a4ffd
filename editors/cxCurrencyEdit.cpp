/*
 * Implements a currency editor: its properties, its text model and the control. The properties
 * read typed text as a double, dropping thousand separators and checking its magnitude, and format
 * edit values back through FormatEditValue. Blank input becomes Null or zero depending on
 * Nullable. The model checks each typed character with IsCharAcceptable before the inherited text
 * model gets it. The control fills its text from the edit value, in edit form while focused, and
 * turns display text back into an edit value through DisplayToEditValue.
 */
#include "editors/cxCurrencyEdit.h"

#include <cmath>

#include "editors/cxEditRegisteredRepositoryItems.h"
#include "editors/cxFormats.h"
#include "platform/rtl/sysutils.h"

namespace {

// Magnitudes a currency value may have: the smallest positive double and a
// little under the largest one.
constexpr double cxCurrencyMinMagnitude = 5e-324;
constexpr double cxCurrencyMaxMagnitude = 1.7e308;

// Copies AText without any occurrence of AChar; for example "1,234" with ',' gives "1234".
String WithoutChar(const String& AText, Char AChar) {
  String result;
  for (Char c : AText)
    if (c != AChar) result += c;
  return result;
}

}  // namespace

TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  SetValidateOnEnter(true);
}

// A source of another class gets only the inherited Assign. Otherwise the four currency settings
// go through their setters inside one BeginUpdate/EndUpdate bracket.
void TcxCustomCurrencyEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomCurrencyEditProperties*>(Source);
  if (!source) return TcxCustomTextEditProperties::Assign(Source);
  BeginUpdate();
  TcxCustomTextEditProperties::Assign(Source);
  SetDecimalPlaces(source->FDecimalPlaces);
  SetNullable(source->FNullable);
  SetNullString(source->FNullString);
  SetUseThousandSeparator(source->FUseThousandSeparator);
  EndUpdate();
}

String TcxCustomCurrencyEditProperties::DefaultDisplayFormat() const {
  return GetFormatController()->CurrencyFormatText;
}

TcxCustomEditClass TcxCustomCurrencyEditProperties::GetEditorClass() { return TcxCustomCurrencyEdit::StaticClass(); }

// Thousand separators are removed before parsing, so with ',' as separator and '.' as decimal,
// "1,234.5" reads as 1234.5. NaN fails, and so does a nonzero number whose magnitude is outside
// the limits; zero always passes. ANumber is left unchanged on failure.
bool TcxCustomCurrencyEditProperties::ReadNumber(const String& AText, double& ANumber) const {
  double number = 0;
  const String text = WithoutChar(AText, Locale().ThousandSeparator);
  if (!TryStrToFloat(text, number, Locale()) || std::isnan(number)) return false;
  const double magnitude = std::fabs(number);
  if (number != 0 && (magnitude < cxCurrencyMinMagnitude || magnitude > cxCurrencyMaxMagnitude)) return false;
  ANumber = number;
  return true;
}

// An edit format may be the properties' own or one from the default values provider. Either one
// turns off the character and text checks below.
bool TcxCustomCurrencyEditProperties::HasEditFormat() const {
  if (!EditFormat().empty()) return true;
  return DefaultValuesProvider() && !DefaultValuesProvider()->ProvideEditFormat().empty();
}

// Text is accepted only when the inherited check passes and either an edit format exists or the
// text parses as a number.
bool TcxCustomCurrencyEditProperties::IsOutsideTextAcceptable(String& AText) const {
  if (!TcxCustomTextEditProperties::IsOutsideTextAcceptable(AText)) return false;
  double number = 0;
  return HasEditFormat() || ReadNumber(AText, number);
}

// Counts the digits after the first decimal separator, stopping at an exponent mark. For example
// "12.345e2" gives 3, and text without a separator gives 0.
Integer TcxCustomCurrencyEditProperties::DecimalDigits(const String& AText) const {
  const size_t point = AText.find(Locale().DecimalSeparator);
  if (point == String::npos) return 0;
  Integer digits = 0;
  for (size_t i = point + 1; i < AText.size() && AText[i] != u'E' && AText[i] != u'e'; ++i)
    if (AText[i] >= u'0' && AText[i] <= u'9') ++digits;
  return digits;
}

// Builds the text as it would be with the selection replaced by AChar. A lone "-" passes so a
// negative number can be started. For example, with DecimalPlaces 2, typing '4' at the end of
// "1.23" gives three decimals and is refused.
bool TcxCustomCurrencyEditProperties::IsCharAcceptable(const String& AText, Integer ASelStart, Integer ASelLength,
                                                       Char AChar) const {
  if (HasEditFormat()) return true;
  const bool allowed = (AChar >= u'0' && AChar <= u'9') || AChar == u'+' || AChar == u'-' || AChar == u'E' ||
                       AChar == u'e' || AChar == Locale().DecimalSeparator ||
                       (FUseThousandSeparator && AChar == Locale().ThousandSeparator);
  if (!allowed) return false;
  const String text = AText.substr(0, ASelStart) + String(1, AChar) + AText.substr(ASelStart + ASelLength);
  if (text == u"-") return true;
  if (DecimalDigits(text) > FDecimalPlaces) return false;
  double number = 0;
  return ReadNumber(text, number);
}

// Empty text, NullString and text that does not parse all become Null when Nullable, else 0.0.
Variant TcxCustomCurrencyEditProperties::DisplayToEditValue(const String& AText) const {
  double number = 0;
  if (!AText.empty() && AText != FNullString && ReadNumber(AText, number)) return Variant(number);
  return FNullable ? Null() : Variant(0.0);
}

// Blank values (Null, Empty or an empty string) show nothing while editing. Otherwise they show
// NullString when Nullable, or else zero formatted. A value FormatEditValue cannot convert shows
// as empty while editing and as its raw text otherwise.
String TcxCustomCurrencyEditProperties::EditValueToText(const Variant& AValue, bool AIsEditing) const {
  const bool blank = VarIsNullOrEmpty(AValue) || (VarIsStr(AValue) && VarToStr(AValue).empty());
  if (blank) {
    if (AIsEditing) return String();
    return FNullable ? FNullString : FormatEditValue(Variant(0.0), false);
  }
  try {
    return FormatEditValue(AValue, AIsEditing);
  } catch (const EConvertError&) {
    return AIsEditing ? String() : VarToStr(AValue);
  }
}

// The trimmed text is marked as a conversion error only when it is non-empty, is not NullString,
// has no edit format and does not parse; the inherited check runs in every case.
void TcxCustomCurrencyEditProperties::CheckDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                                                        IcxCustomEdit* AEdit) {
  AError = false;
  const String text = Trim(VarToStr(ADisplayValue));
  double number = 0;
  if (!text.empty() && text != FNullString && !HasEditFormat() && !ReadNumber(text, number)) {
    AError = true;
    AErrorText = LoadResourceText(cxSEditNumericValueConvertError);
  }
  TcxCustomTextEditProperties::CheckDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// ---------------------------------------------------------------------------
// TcxCurrencyEditModel

TcxCustomCurrencyEditProperties* TcxCurrencyEditModel::CurrencyProperties() const {
  return static_cast<TcxCustomCurrencyEditProperties*>(Properties());
}

// ',' and '.' become the locale decimal separator unless the key is the thousand separator in use,
// so either key types a decimal point. Keys below 32 skip the check. A refused key is cleared to 0
// and beeps.
void TcxCurrencyEditModel::KeyPress(Char& Key) {
  TcxCustomCurrencyEditProperties* properties = CurrencyProperties();
  const TFormatSettings& locale = properties->Locale();
  const bool isThousand = properties->UseThousandSeparator() && Key == locale.ThousandSeparator;
  if ((Key == u',' || Key == u'.') && !isThousand) Key = locale.DecimalSeparator;
  if (Key >= 32 && !properties->IsCharAcceptable(Text(), SelStart(), SelLength(), Key)) {
    Key = 0;
    Beep();
    return;
  }
  TcxTextEditModel::KeyPress(Key);
}

// ---------------------------------------------------------------------------
// TcxCustomCurrencyEdit

TcxCustomCurrencyEdit::TcxCustomCurrencyEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomTextEdit(AOwner, AIsInplace) {
  // Without csSetCaption the control's name is not copied into its text.
  SetControlStyle(ControlStyle() & ~csSetCaption);
}

TcxCustomCurrencyEditProperties* TcxCustomCurrencyEdit::ActiveCurrencyProperties() {
  return static_cast<TcxCustomCurrencyEditProperties*>(ActiveProperties());
}

std::unique_ptr<TcxTextEditModel> TcxCustomCurrencyEdit::CreateModel(TcxCustomTextEditProperties* AProperties) {
  return std::make_unique<TcxCurrencyEditModel>(static_cast<TcxCustomCurrencyEditProperties*>(AProperties));
}

void TcxCustomCurrencyEdit::UpdateDisplayValue() {
  Model()->SetText(ActiveCurrencyProperties()->EditValueToText(EditValue(), Focused()));
  SyncInnerEdit();
}

// Only an unfocused editor refreshes its display value here, so text being typed is kept.
void TcxCustomCurrencyEdit::PropertiesChanged(TObject* Sender) {
  if (!IsDestroying() && !Focused()) DataBinding()->UpdateDisplayValue();
  TcxCustomTextEdit::PropertiesChanged(Sender);
}

void TcxCustomCurrencyEdit::PasteFromClipboard() {
  if (CanModifyValue()) TcxCustomTextEdit::PasteFromClipboard();
}

// The display text is trimmed before conversion, so "  12.5 " applies 12.5.
void TcxCustomCurrencyEdit::InternalSetDisplayValue(const Variant& Value) {
  ApplyEditValue(ActiveCurrencyProperties()->DisplayToEditValue(Trim(VarToStr(Value))));
}

void cxCurrencyEditInitialize() {
  GetEditPropertiesRegistry()->AddClass(TcxCurrencyEditProperties::StaticClass(),
                                        LoadResourceText(cxSEditCurrencyEditKind));
}

void cxCurrencyEditFinalize() { GetEditPropertiesRegistry()->RemoveClass(TcxCurrencyEditProperties::StaticClass()); }
