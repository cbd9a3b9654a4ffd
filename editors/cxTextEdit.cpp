#include "editors/cxTextEdit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editors/cxStandardMask.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/inputmethod.h"
#include "platform/gui/windowing.h"
#include "platform/gui/messages.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/sysutils.h"

namespace {

bool IsHighSurrogate(Char C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(Char C) { return C >= 0xDC00 && C <= 0xDFFF; }

// Character codes the keyboard sends for editing keys.
constexpr Char cxKeyBackspace = 8;
constexpr Char cxKeyEscape = 27;

bool IsBlank(Char C) { return C == u' ' || C == u'\t'; }

// Number of characters (a surrogate pair counting once).
Integer CharCount(const String& S) {
  Integer count = 0;
  for (size_t i = 0; i < S.size(); ++i)
    if (!(IsLowSurrogate(S[i]) && i > 0 && IsHighSurrogate(S[i - 1]))) ++count;
  return count;
}

// S without every occurrence of C.
String Without(String S, Char C) {
  S.erase(std::remove(S.begin(), S.end(), C), S.end());
  return S;
}

bool TryNumberOf(const Variant& AValue, const TFormatSettings& ALocale, double& ANumber) {
  if (VarIsNumeric(AValue)) {
    ANumber = AValue.AsDouble();
    return true;
  }
  if (!VarIsStr(AValue)) return false;
  String text = Trim(Without(VarToStr(AValue), ALocale.ThousandSeparator));
  return TryStrToFloat(text, ANumber, ALocale);
}

}  // namespace

bool cxIsTextInputChar(Char AChar) { return cxIsPrintableChar(AChar); }

// ---------------------------------------------------------------------------
// TcxCustomTextEditProperties

TcxCustomTextEditProperties::TcxCustomTextEditProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner), FLookupItems(std::make_unique<TStringList>()) {
  FLookupItems->OnChange = TNotifyEvent(this, &TcxCustomTextEditProperties::LookupItemsChanged);
  GetFormatController()->AddListener(this);
}

TcxCustomTextEditProperties::~TcxCustomTextEditProperties() {
  GetFormatController()->RemoveListener(this);
  FLookupItems->OnChange = nullptr;
}

void TcxCustomTextEditProperties::LookupItemsChanged(TObject*) { NotifyChanged(); }

void TcxCustomTextEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomTextEditProperties*>(Source);
  if (!source || source == this) return TcxCustomEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TcxCustomEditProperties::Assign(Source);
    FCharCase = source->FCharCase;
    FEchoMode = source->FEchoMode;
    FPasswordChar = source->FPasswordChar;
    FHideSelection = source->FHideSelection;
    FHideCursor = source->FHideCursor;
    FUseDisplayFormatWhenEditing = source->FUseDisplayFormatWhenEditing;
    FExactLookupMatch = source->FExactLookupMatch;
    FFixedListSelectMode = source->FFixedListSelectMode;
    FUpdateTextWhileListShown = source->FUpdateTextWhileListShown;
    FHandledChars = source->FHandledChars;
    FImeMode = source->FImeMode;
    FImeName = source->FImeName;
    FOEMConvert = source->FOEMConvert;
    FMaxLength = source->FMaxLength;
    FDisplayFormat = source->FDisplayFormat;
    FEditFormat = source->FEditFormat;
    FMinValue = source->FMinValue;
    FMaxValue = source->FMaxValue;
    // The text flags only: a kind's own flags follow its own copying rules.
    TextAssignedValues()->TcxTextEditPropertiesValues::Assign(source->TextAssignedValues());
    OnNewLookupDisplayText = source->OnNewLookupDisplayText;
    FLocale = source->FLocale;
    // The order rule goes first: a sorted copy of unsorted items would lose
    // their order.
    FLookupItems->SetSorted(source->FLookupItems->Sorted());
    FLookupItems->Assign(source->FLookupItems.get());
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

void TcxCustomTextEditProperties::SetCharCase(TEditCharCase Value) { SetValue(FCharCase, Value); }

Integer TcxCustomTextEditProperties::MaxLength() const {
  if (IsMaxLengthAssigned()) return FMaxLength;
  return std::max(0, GetDefaultMaxLength());
}

Integer TcxCustomTextEditProperties::GetDefaultMaxLength() const {
  return DefaultValuesProvider() ? DefaultValuesProvider()->ProvideMaxLength() : 0;
}

void TcxCustomTextEditProperties::SetMaxLength(Integer Value) {
  TcxUpdateScope update(this);
  FMaxLength = std::max(0, Value);
  TextAssignedValues()->SetMaxLength(true);
  MaxLengthChanged();
}

String TcxCustomTextEditProperties::DisplayFormat() const {
  if (TextAssignedValues()->DisplayFormat()) return FDisplayFormat;
  // A data field without a format of its own leaves the kind's default.
  if (DefaultValuesProvider()) {
    String provided = DefaultValuesProvider()->ProvideDisplayFormat();
    if (!provided.empty()) return provided;
  }
  return DefaultDisplayFormat();
}

void TcxCustomTextEditProperties::SetDisplayFormat(const String& Value) {
  if (TextAssignedValues()->DisplayFormat() && FDisplayFormat == Value) return;
  TcxUpdateScope update(this);
  FDisplayFormat = Value;
  TextAssignedValues()->SetDisplayFormat(true);
  NotifyChanged();
}

void TcxCustomTextEditProperties::SetEditFormat(const String& Value) {
  if (TextAssignedValues()->EditFormat() && FEditFormat == Value) return;
  TcxUpdateScope update(this);
  FEditFormat = Value;
  TextAssignedValues()->SetEditFormat(true);
  NotifyChanged();
}

double TcxCustomTextEditProperties::MinValue() const {
  if (IsMinValueAssigned()) return FMinValue;
  return DefaultValuesProvider() ? DefaultValuesProvider()->ProvideMinValue() : 0.0;
}

double TcxCustomTextEditProperties::MaxValue() const {
  if (IsMaxValueAssigned()) return FMaxValue;
  return DefaultValuesProvider() ? DefaultValuesProvider()->ProvideMaxValue() : 0.0;
}

void TcxCustomTextEditProperties::SetMinValue(double Value) {
  TcxUpdateScope update(this);
  FMinValue = IsMaxValueAssigned() ? std::min(Value, FMaxValue) : Value;
  TextAssignedValues()->SetMinValue(true);
  NotifyChanged();
}

void TcxCustomTextEditProperties::SetMaxValue(double Value) {
  TcxUpdateScope update(this);
  FMaxValue = IsMinValueAssigned() ? std::max(Value, FMinValue) : Value;
  TextAssignedValues()->SetMaxValue(true);
  NotifyChanged();
}

void TcxCustomTextEditProperties::RestoreAssignedValues() {
  TcxUpdateScope update(this);
  TcxTextEditPropertiesValues* values = TextAssignedValues();
  values->SetMaxLength(false);
  values->SetDisplayFormat(false);
  values->SetEditFormat(false);
  values->SetMinValue(false);
  values->SetMaxValue(false);
  NotifyChanged();
}

TcxTextEditPropertiesValues* TcxCustomTextEditProperties::TextAssignedValues() const {
  if (auto* values = dynamic_cast<TcxTextEditPropertiesValues*>(AssignedValues())) return values;
  throw EInvalidCast(u"The assigned values of " + ClassName() + u" keep no text flags");
}

TcxCustomEditPropertiesValuesClass TcxCustomTextEditProperties::GetAssignedValuesClass() const {
  return TcxTextEditPropertiesValues::StaticClass();
}

// ---------------------------------------------------------------------------
// TcxTextEditPropertiesValues

void TcxTextEditPropertiesValues::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxTextEditPropertiesValues*>(Source);
  if (!source) return TcxCustomEditPropertiesValues::Assign(Source);
  BeginUpdate();
  try {
    TcxCustomEditPropertiesValues::Assign(Source);
    SetDisplayFormat(source->FDisplayFormat);
    SetEditFormat(source->FEditFormat);
    SetMaxLength(source->FMaxLength);
    SetMaxValue(source->FMaxValue);
    SetMinValue(source->FMinValue);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxTextEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  try {
    TcxCustomEditPropertiesValues::RestoreDefaults();
    SetDisplayFormat(false);
    SetEditFormat(false);
    SetMaxLength(false);
    SetMaxValue(false);
    SetMinValue(false);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxTextEditPropertiesValues::SetFlag(bool& AFlag, bool Value) {
  if (AFlag == Value) return;
  AFlag = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetViewStyle(TcxTextEditViewStyle Value) {
  static constexpr TcxEditButtonsViewStyle cButtons[] = {cxbvsNormal, cxbvsNormal, cxbvsButtonsOnly,
                                                         cxbvsButtonsAutoWidth};
  BeginUpdate();
  SetButtonsViewStyle(cButtons[Value]);
  SetHideCursor(Value != vsNormal);
  EndUpdate(true);
}

TcxTextEditViewStyle TcxCustomTextEditProperties::ViewStyle() const {
  if (ButtonsViewStyle() == cxbvsButtonsOnly) return vsButtonsOnly;
  if (ButtonsViewStyle() == cxbvsButtonsAutoWidth) return vsButtonsAutoWidth;
  return FHideCursor ? vsHideCursor : vsNormal;
}

String TcxCustomTextEditProperties::ApplyEchoAndCase(const String& AText) const {
  if (FEchoMode == eemPassword) return String(CharCount(AText), FPasswordChar ? FPasswordChar : cxDefaultPasswordChar);
  if (FCharCase == ecUpperCase) return AnsiUpperCase(AText);
  if (FCharCase == ecLowerCase) return AnsiLowerCase(AText);
  return AText;
}

TcxEditFormatInfo TcxCustomTextEditProperties::GetEditFormatInfo() const {
  if (!FUseDisplayFormatWhenEditing) return {};
  String format;
  if (TextAssignedValues()->EditFormat())
    format = FEditFormat;
  else if (DefaultValuesProvider())
    format = DefaultValuesProvider()->ProvideEditFormat();
  if (format.empty() && !TextAssignedValues()->EditFormat()) format = DisplayFormat();
  if (!format.empty()) return {efkFormat, format};
  if (DefaultValuesProvider() && DefaultValuesProvider()->ProvideIsCurrency()) return {efkCurrency, String()};
  return {};
}

namespace {
// Beyond this magnitude a number has no fixed-point amount (the amount's
// range ends near 9.2e14); it is then shown unrounded.
constexpr double cxMaxCurrencyMagnitude = 9e14;
}  // namespace

String TcxCustomTextEditProperties::FormatEditValue(const Variant& AValue, bool AIsEditing) const {
  if (!IsNumeric()) return VarToStr(AValue);
  if (VarIsNullOrEmpty(AValue) || (VarIsStr(AValue) && Trim(VarToStr(AValue)).empty())) return String();
  double number = 0;
  if (!TryNumberOf(AValue, Locale(), number)) throw EConvertError(LoadResourceText(cxSEditNumericValueConvertError));
  if (!AIsEditing) {
    // Without a display format the value shows in its own string form
    // ("1234.50" stays as it is).
    String format = DisplayFormat();
    if (!format.empty()) return FormatFloat(format, number, Locale());
    return VarIsStr(AValue) ? VarToStr(AValue) : FloatToStr(number, Locale());
  }
  const TcxEditFormatInfo info = GetEditFormatInfo();
  if (info.Kind == efkFormat) return FormatFloat(info.Format, number, Locale());
  Integer precision = DefaultValuesProvider() ? DefaultValuesProvider()->ProvidePrecision() : cxTextEditDefaultPrecision;
  if (info.Kind == efkCurrency) {
    // The amount keeps four decimals, as the field stores it.
    if (std::fabs(number) <= cxMaxCurrencyMagnitude) number = Currency::FromDouble(number).ToDouble();
    return FloatToStrF(number, ffFixed, precision, Locale().CurrencyDecimals, Locale());
  }
  String text = FloatToStrF(number, ffGeneral, precision, 0, Locale());
  if (UsesThousandSeparators()) cxRegroupThousands(text, Locale());
  return text;
}

String TcxCustomTextEditProperties::GetDisplayTextOfValue(const Variant& AValue) const {
  // A kind that works on the text is given the text its data shows (a
  // field's display text): it keeps it as it is instead of formatting it
  // again.
  if (GetValueKind(false) == cxEditValueKindText) return ApplyEchoAndCase(VarToStr(AValue));
  try {
    return ApplyEchoAndCase(ValueToDisplayText(AValue));
  } catch (const EConvertError&) {
    return String();
  }
}

void TcxCustomTextEditProperties::NormalizeEditValue(const Variant& AValue, Variant& ANormalized,
                                                     bool AIsEditing) const {
  ANormalized = Variant(FormatEditValue(AValue, AIsEditing));
}

Variant TcxCustomTextEditProperties::ClampToValueRange(const Variant& AValue) const {
  if (!VarIsNumeric(AValue) || !(MaxValue() > MinValue())) return AValue;
  return Variant(std::clamp(AValue.AsDouble(), MinValue(), MaxValue()));
}

void TcxCustomTextEditProperties::CheckDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                                                    IcxCustomEdit* AEdit) {
  if (IsNumeric() && MaxValue() > MinValue()) CheckValueRange(ADisplayValue, AErrorText, AError, AEdit);
  // In the list styles only an item is a value: a text edited into no item
  // ("Apple" with its last letter deleted) is refused, not kept beside a
  // value it does not show.
  String text = VarToStr(ADisplayValue);
  if (!AError && EditingStyle() == esEditList && RefusesTextOutsideItems() && !IsDisplayValueAcceptable(text))
    AError = true;
  TcxCustomEditProperties::CheckDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

void TcxCustomTextEditProperties::CheckValueRange(const Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                                                  IcxCustomEdit*) {
  // A number, a number's text or a date; anything else has no range.
  double number = 0;
  if (VarIsType(ADisplayValue, varDate))
    number = ADisplayValue.AsDouble();
  else if (!TryNumberOf(ADisplayValue, Locale(), number))
    return;
  if (number < MinValue() || number > MaxValue()) {
    AError = true;
    AErrorText = LoadResourceText(cxSEditValueOutOfBounds);
  }
}

bool TcxCustomTextEditProperties::IsLookupItem(const String& AText) const {
  for (Integer i = 0; i < FLookupItems->Count(); ++i)
    if (AnsiSameText(FLookupItems->Strings(i), AText)) return true;
  return false;
}

bool TcxCustomTextEditProperties::IsDisplayValueAcceptable(String& AText) const {
  TcxEditEditingStyle style = EditingStyle();
  if (AText.empty() || (style != esEditList && style != esFixedList) || !HasLookupData())
    return true;
  for (Integer i = 0; i < FLookupItems->Count(); ++i)
    if (AnsiSameText(FLookupItems->Strings(i), AText)) {
      AText = FLookupItems->Strings(i);
      if (FCharCase == ecUpperCase) AText = AnsiUpperCase(AText);
      if (FCharCase == ecLowerCase) AText = AnsiLowerCase(AText);
      return true;
    }
  return false;
}

bool TcxCustomTextEditProperties::AreEditValuesEqual(const Variant& A, const Variant& B) const {
  return VarToStr(A) == VarToStr(B) && VarIsNull(A) == VarIsNull(B);
}

TcxEditEditorFeatures TcxCustomTextEditProperties::GetEditorFeatures() const {
  // 174: the text editor's features; 190 adds the has-buttons feature.
  constexpr TcxEditEditorFeatures cTextFeatures = 174;
  return cTextFeatures | TcxCustomEditProperties::GetEditorFeatures();
}

// ---------------------------------------------------------------------------
// Thousand regrouping

bool cxRegroupThousands(String& AText, const TFormatSettings& ALocale) {
  size_t begin = 0, end = AText.size();
  while (begin < end && IsBlank(AText[begin])) ++begin;
  while (end > begin && IsBlank(AText[end - 1])) --end;
  String body = Without(AText.substr(begin, end - begin), ALocale.ThousandSeparator);
  String exponent;
  if (size_t e = body.find_first_of(u"Ee"); e != String::npos) {
    exponent = body.substr(e);
    body.erase(e);
  }
  size_t signLength = !body.empty() && (body[0] == u'-' || body[0] == u'+') ? 1 : 0;
  size_t intEnd = std::min(body.find(ALocale.DecimalSeparator), body.size());
  String plain = body + exponent;
  double number = 0;
  if (plain.empty() || !TryStrToFloat(plain, number, ALocale)) return false;
  String integral = body.substr(signLength, intEnd - signLength);
  String grouped;
  for (size_t i = 0; i < integral.size(); ++i) {
    if (i > 0 && (integral.size() - i) % 3 == 0) grouped += ALocale.ThousandSeparator;
    grouped += integral[i];
  }
  AText = AText.substr(0, begin) + body.substr(0, signLength) + grouped + body.substr(intEnd) + exponent +
          AText.substr(end);
  return true;
}

// ---------------------------------------------------------------------------
// TcxCustomTextEditLookupData

TcxInterfacedPersistent* TcxTextEditLookupDataMetaClass::Create(TcxCustomTextEditProperties* AProperties,
                                                                TcxCustomTextEdit* AOwnerEditor) const {
  if (!FCreateFor || !FLookupIntf) CannotCreate();
  return FCreateFor(AProperties, AOwnerEditor);
}

TcxCustomTextEditLookupData::TcxCustomTextEditLookupData(TcxCustomTextEditProperties* AProperties,
                                                         TcxCustomTextEdit* AOwnerEditor)
    : TcxInterfacedPersistent(AProperties), FProperties(AProperties), FOwnerEditor(AOwnerEditor) {}

Integer TcxCustomTextEditLookupData::GetItemCount() const { return FProperties->LookupItems()->Count(); }

bool TcxCustomTextEditLookupData::IsTextInList(const String& AText) {
  for (Integer i = 0; i < GetItemCount(); ++i)
    if (AnsiSameText(GetItemText(i), AText)) return true;
  return false;
}

namespace {
// The item index a key names; -2 when it names none.
Integer ItemIndexOfKey(const Variant& AKey) {
  if (!VarIsNumeric(AKey)) return -2;
  const double index = AKey.AsDouble();
  return index == std::floor(index) && index >= -1 && index <= 2147483647.0 ? static_cast<Integer>(index) : -2;
}
}  // namespace

String TcxCustomTextEditLookupData::GetDisplayText(const Variant& AKey) { return GetItemText(ItemIndexOfKey(AKey)); }

void TcxCustomTextEditLookupData::SelectFocusedItem() {
  if (FCurrentIndex >= 0) SelectItem(FCurrentIndex);
}

void TcxCustomTextEditLookupData::AssignCurrentKey(const Variant& AKey) {
  const Integer index = ItemIndexOfKey(AKey);
  SelectItemIndex(index < -1 || index >= GetItemCount() ? -1 : index);
}

TStrings* TcxCustomTextEditLookupData::GetItems() const { return FProperties->LookupItems(); }

String TcxCustomTextEditLookupData::GetItemText(Integer AIndex) const {
  return AIndex >= 0 && AIndex < GetItemCount() ? FProperties->LookupItems()->Strings(AIndex) : String();
}

void TcxCustomTextEditLookupData::SetCurrentIndex(Integer AIndex) {
  if (AIndex == FCurrentIndex) return;
  FCurrentIndex = AIndex;
  if (FChangeCount == 0 && OnCurrentKeyChanged) OnCurrentKeyChanged(this);
}

void TcxCustomTextEditLookupData::BeginChange() {
  if (FChangeCount++ == 0) FIndexAtChangeStart = FCurrentIndex;
}

void TcxCustomTextEditLookupData::EndChange() {
  if (--FChangeCount == 0 && FCurrentIndex != FIndexAtChangeStart && OnCurrentKeyChanged) OnCurrentKeyChanged(this);
}

void TcxCustomTextEditLookupData::SelectItemIndex(Integer AIndex) {
  if (AIndex >= -1 && AIndex < GetItemCount()) SetCurrentIndex(AIndex);
}

void TcxCustomTextEditLookupData::SelectItem(Integer AIndex) {
  if (AIndex < 0 || AIndex >= GetItemCount()) return;
  SetCurrentIndex(AIndex);
  if (OnSelectItem) OnSelectItem(this);
}

bool TcxCustomTextEditLookupData::Locate(const String& AText) {
  for (Integer i = 0; i < GetItemCount(); ++i)
    if (AnsiSameText(GetItemText(i), AText)) {
      SetCurrentIndex(i);
      return true;
    }
  return false;
}

bool TcxCustomTextEditLookupData::FindTextItem(String& AText, String& ATail, bool AExact, bool AFromCurrent) {
  ATail.clear();
  if (GetItemCount() == 0) {
    SetCurrentIndex(-1);
    return false;
  }
  if (AExact && FProperties->ExactLookupMatch()) {
    if (Locate(AText)) return true;
    SetCurrentIndex(-1);
    return false;
  }
  if (!AText.empty())
    for (Integer i = AFromCurrent ? FCurrentIndex + 1 : 0; i < GetItemCount(); ++i) {
      String item = GetItemText(i);
      if (item.size() >= AText.size() && AnsiSameText(item.substr(0, AText.size()), AText)) {
        AText = item.substr(0, AText.size());
        ATail = item.substr(AText.size());
        SetCurrentIndex(i);
        return true;
      }
    }
  switch (FProperties->EditingStyle()) {
    case esEditing:
    case esNoEdit:
      SetCurrentIndex(-1);
      break;
    case esEditList:
      if (AExact || (AText.empty() && !Locate(AText))) SetCurrentIndex(-1);
      break;
    case esFixedList:
      if (AExact) SetCurrentIndex(-1);
      break;
  }
  return false;
}

bool TcxCustomTextEditLookupData::StepLookupItem(TcxLookupStep AStep, bool AWrap) {
  const Integer count = GetItemCount();
  if (count == 0) return false;
  const Integer last = count - 1, page = FProperties->LookupPageSize(), current = FCurrentIndex;
  Integer next = current;
  switch (AStep) {
    case lsFirst: next = 0; break;
    case lsLast: next = last; break;
    case lsNext: next = AWrap && current == last ? 0 : std::min(current + 1, last); break;
    case lsPrevious: next = AWrap && current == 0 ? last : std::max(current - 1, 0); break;
    case lsPageBack: next = AWrap && current == 0 ? last : std::max(current - page + 1, 0); break;
    case lsPageForward:
      next = AWrap && current == last ? 0 : std::min(current < 0 ? page - 1 : current + page - 1, last);
      break;
  }
  if (next == current) return false;
  SetCurrentIndex(next);
  return true;
}

// ---------------------------------------------------------------------------
// TcxTextEditModel

TcxTextEditModel::TcxTextEditModel(TcxCustomTextEditProperties* AProperties, TcxCustomTextEdit* AEditor)
    : FProperties(AProperties) {
  if (TcxCustomTextEditLookupDataClass lookupClass = AProperties->GetLookupDataClass()) {
    FLookupObject.reset(lookupClass->Create(AProperties, AEditor));
    FLookupIntf = lookupClass->LookupIntf(FLookupObject.get());
    FLookupData = dynamic_cast<TcxCustomTextEditLookupData*>(FLookupObject.get());
  }
}

TcxTextEditModel::~TcxTextEditModel() = default;

void TcxTextEditModel::SetText(const String& AText) {
  FText = AText;
  FSelStart = Length();
  FSelLength = 0;
  FLookupPending = false;
  FSelectMode = false;
}

Integer TcxTextEditModel::PrevCharPos(Integer APos) const {
  if (APos <= 0) return 0;
  --APos;
  if (APos > 0 && IsLowSurrogate(FText[APos]) && IsHighSurrogate(FText[APos - 1])) --APos;
  return APos;
}

Integer TcxTextEditModel::NextCharPos(Integer APos) const {
  if (APos >= Length()) return Length();
  ++APos;
  if (APos < Length() && IsLowSurrogate(FText[APos]) && IsHighSurrogate(FText[APos - 1])) ++APos;
  return APos;
}

void TcxTextEditModel::SetSelection(Integer AStart, Integer ALength) {
  Integer start = std::clamp(AStart, 0, Length());
  Integer end = std::clamp(start + std::max(ALength, 0), start, Length());
  if (start > 0 && start < Length() && IsLowSurrogate(FText[start])) --start;
  if (end > 0 && end < Length() && IsLowSurrogate(FText[end])) ++end;
  FSelStart = start;
  FSelLength = end - start;
}

void TcxTextEditModel::Beep() {
  if (!FProperties->BeepOnError()) return;
  ++FBeepCount;
  OnBeep(nullptr);
}

String TcxTextEditModel::ConvertCase(const String& AText) const {
  if (FProperties->CharCase() == ecUpperCase) return AnsiUpperCase(AText);
  if (FProperties->CharCase() == ecLowerCase) return AnsiLowerCase(AText);
  return AText;
}

void TcxTextEditModel::ChangeText(const String& AText, Integer ACaret, Integer ASelLength) {
  FText = AText;
  SetSelection(ACaret, ASelLength);
  TextChanged();
}

void TcxTextEditModel::TextChanged() {
  if (FFocused && FProperties->IsNumeric() && FProperties->UsesThousandSeparators()) {
    const Char separator = FProperties->Locale().ThousandSeparator;
    String regrouped = FText;
    if (cxRegroupThousands(regrouped, FProperties->Locale()) && regrouped != FText) {
      Integer kept = static_cast<Integer>(std::count_if(FText.begin(), FText.begin() + FSelStart + FSelLength,
                                                        [separator](Char C) { return C != separator; }));
      FText = regrouped;
      Integer caret = 0;
      for (Integer seen = 0; caret < Length() && seen < kept; ++caret)
        if (FText[caret] != separator) ++seen;
      SetSelection(caret, 0);
    }
  }
  OnChange(nullptr);
}

bool TcxTextEditModel::InsertChecked(const String& AText) {
  if (FReadOnly || FProperties->EditingStyle() == esNoEdit) return false;
  String inserted = ConvertCase(AText);
  String before = FText.substr(0, FSelStart), after = FText.substr(FSelStart + FSelLength);
  if (FProperties->EditingStyle() == esFixedList) before.clear(), after.clear();
  // The list styles take whole items, whatever their length.
  const Integer maxLength =
      FProperties->EditingStyle() == esEditList || FProperties->EditingStyle() == esFixedList ? 0 : FProperties->MaxLength();
  if (maxLength > 0) {
    Integer room = maxLength - static_cast<Integer>(before.size() + after.size());
    if (room < static_cast<Integer>(inserted.size())) {
      if (room < 0) room = 0;
      // Never keep half of a surrogate pair.
      if (room > 0 && IsHighSurrogate(inserted[room - 1])) --room;
      inserted.resize(room);
      if (inserted.empty() && !AText.empty()) return false;
    }
  }
  String text = before + inserted + after;
  if (!FProperties->IsDisplayValueAcceptable(text)) return false;
  ChangeText(text, static_cast<Integer>(before.size() + inserted.size()));
  return true;
}

void TcxTextEditModel::DeleteRange(Integer AFrom, Integer ATo) {
  if (FReadOnly || AFrom >= ATo) return;
  // A fixed list's text is an item or empty: a deletion goes through the
  // insertion check, which takes the whole item (a part left behind would
  // be a text no item is, and leaving would then clear the value).
  if (FProperties->EditingStyle() == esFixedList) {
    InsertChecked(String());
    return;
  }
  ChangeText(FText.substr(0, AFrom) + FText.substr(ATo), AFrom);
}

void TcxTextEditModel::DeleteSelection() { DeleteRange(FSelStart, FSelStart + FSelLength); }

void TcxTextEditModel::Backspace() {
  if (FSelLength > 0) return DeleteSelection();
  DeleteRange(PrevCharPos(FSelStart), FSelStart);
}

void TcxTextEditModel::DeleteForward() {
  if (FSelLength > 0) return DeleteSelection();
  DeleteRange(FSelStart, NextCharPos(FSelStart));
}

bool TcxTextEditModel::ClearSelection() {
  if (FReadOnly || FSelLength == 0) return false;
  String text = FText.substr(0, FSelStart) + FText.substr(FSelStart + FSelLength);
  if (!FProperties->IsDisplayValueAcceptable(text)) return false;
  ChangeText(text, FSelStart);
  return true;
}

namespace {
// Sets a flag for the life of the scope.
struct TcxFlagScope {
  explicit TcxFlagScope(bool& AFlag) : Flag(AFlag), Old(std::exchange(AFlag, true)) {}
  ~TcxFlagScope() { Flag = Old; }
  bool& Flag;
  bool Old;
};
}  // namespace

bool TcxTextEditModel::SearchLookup(String& AText, String& ATail, bool AExact) {
  TcxFlagScope searching(FSearchingLookup);
  return FLookupData->FindTextItem(AText, ATail, AExact, false);
}

bool TcxTextEditModel::TypeLookupChar(Char AChar) {
  const TcxEditEditingStyle style = FProperties->EditingStyle();
  const bool listStyle = style == esEditList || style == esFixedList;
  if (!listStyle && !FLookupPending && FSelLength == 0 && FSelStart != Length()) return false;
  String candidate;
  if (FSelLength > 0)
    candidate = FText.substr(0, FSelStart) + AChar;
  else if (style == esFixedList && !FLookupPending)
    candidate = String(1, AChar);
  else
    candidate = FText.substr(0, FSelStart) + AChar + FText.substr(FSelStart);
  String tail;
  // With ExactLookupMatch the typed text must be a whole item.
  const bool exact = FProperties->ExactLookupMatch();
  bool found = SearchLookup(candidate, tail, exact);
  if (!found && style == esFixedList && !FProperties->FixedListSelectMode()) {
    candidate = String(1, AChar);
    found = SearchLookup(candidate, tail, exact);
  }
  if (!found) {
    FLookupPending = false;
    return listStyle;  // the list styles swallow a character that starts no item
  }
  FLookupPending = true;
  ChangeText(candidate + tail, static_cast<Integer>(candidate.size()), static_cast<Integer>(tail.size()));
  return true;
}

bool TcxTextEditModel::LookupBackspace() {
  const TcxEditEditingStyle style = FProperties->EditingStyle();
  if (style == esFixedList) return FProperties->FixedListSelectMode();
  if (style == esEditList && !FLookupPending && FSelLength > 0 && FSelStart + FSelLength == Length())
    SetSelection(PrevCharPos(FSelStart), Length());
  if (!FLookupPending) return false;
  String typed = FText.substr(0, PrevCharPos(FSelStart)), tail;
  if (SearchLookup(typed, tail, FProperties->ExactLookupMatch())) {
    ChangeText(typed + tail, static_cast<Integer>(typed.size()), static_cast<Integer>(tail.size()));
  } else {
    FLookupPending = false;
    ChangeText(typed, static_cast<Integer>(typed.size()));
  }
  return true;
}

void TcxTextEditModel::BaseKeyPress(Char& Key) {
  if (Key == cxKeyBackspace) {
    if (!(LookupItemCount() > 0 && LookupBackspace())) Backspace();
    Key = 0;
  } else if (Key == cxKeyEscape) {
    FLookupPending = false;
  } else if (cxIsTextInputChar(Key) && !IsHighSurrogate(Key) && !IsLowSurrogate(Key)) {
    if (!(LookupItemCount() > 0 && TypeLookupChar(Key))) {
      FLookupPending = false;
      if (!InsertChecked(String(1, Key))) Beep();
    }
    Key = 0;
  }
}

// The inner edit ends the fixed list's select mode after a character that
// changed what it shows.
void TcxTextEditModel::KeyPress(Char& Key) { BaseKeyPress(Key); }

void TcxTextEditModel::CommitText(const String& AText) {
  for (size_t i = 0; i < AText.size(); ++i) {
    if (IsHighSurrogate(AText[i]) && i + 1 < AText.size() && IsLowSurrogate(AText[i + 1])) {
      TypePair(AText.substr(i, 2));
      ++i;
      continue;
    }
    Char key = AText[i];
    KeyPress(key);
  }
}

void TcxTextEditModel::TypePair(const String& APair) {
  FLookupPending = false;
  if (!InsertChecked(APair)) Beep();
}

bool TcxTextEditModel::StepLookup(TcxLookupStep AStep) {
  // The lookup data's OnSelectItem handler may free the editor's model.
  TWeakRef<TcxInterfacedPersistent> lookupObject(FLookupObject.get());
  if (!FLookupIntf || !FLookupIntf->MoveInList(AStep, false)) return false;
  if (!lookupObject) return true;
  FLookupPending = false;
  String text = FLookupIntf->GetDisplayText(FLookupIntf->GetCurrentKey());
  if (text != FText) ChangeText(text, 0, Length());
  SetSelection(0, static_cast<Integer>(FText.size()));
  FSelectMode = FProperties->EditingStyle() == esFixedList;
  return true;
}

void TcxTextEditModel::BaseKeyDown(Word& Key, TShiftState Shift) {
  const bool shift = Shift & ssShift;
  const Integer caret = FSelStart + FSelLength;
  if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DELETE) FSelectMode = false;
  switch (Key) {
    case VK_LEFT:
      // Shift grows the selection at its start, Shift+Right at its end.
      if (shift) SetSelection(PrevCharPos(FSelStart), caret - PrevCharPos(FSelStart));
      else SetSelection(FSelLength > 0 ? FSelStart : PrevCharPos(FSelStart), 0);
      break;
    case VK_RIGHT:
      if (shift) SetSelection(FSelStart, NextCharPos(caret) - FSelStart);
      else SetSelection(FSelLength > 0 ? caret : NextCharPos(caret), 0);
      break;
    case VK_HOME: shift ? SetSelection(0, caret) : SetSelection(0, 0); break;
    case VK_END: shift ? SetSelection(FSelStart, Length() - FSelStart) : SetSelection(Length(), 0); break;
    case VK_DELETE:
      // In the edit-list style Delete deletes nothing (the key is taken
      // after its OnKeyDown).
      if (FProperties->EditingStyle() != esEditList) DeleteForward();
      break;
    default: return;
  }
  Key = 0;
}

void TcxTextEditModel::KeyDown(Word& Key, TShiftState Shift) {
  // Enter takes the stepped item whole (the key goes on).
  if (Key == VK_RETURN && FSelectMode && FProperties->EditingStyle() == esFixedList) SelectAll();
  if (FAllowsLookupStepping && LookupItemCount() > 0 && !(Shift & ssAlt)) {
    // Home and End step only in a fixed list; elsewhere they move the caret.
    const bool caretKey = (Key == VK_HOME || Key == VK_END) && FProperties->EditingStyle() != esFixedList;
    TcxLookupStep step = lsNext;
    if (caretKey || !LookupStepOfKey(Key, Shift, step)) return BaseKeyDown(Key, Shift);
    StepLookup(step);
    Key = 0;
    return;
  }
  BaseKeyDown(Key, Shift);
}

String TcxTextEditModel::CopyText() const {
  return FProperties->EchoMode() == eemPassword ? String() : SelText();
}

String TcxTextEditModel::CutText() {
  if (FProperties->EchoMode() == eemPassword || FSelLength == 0) return String();
  if (FReadOnly) return String();
  // A fixed list's text is an item: the cut takes the whole item (a part
  // left behind would be a text that no item is).
  if (FProperties->EditingStyle() == esFixedList) {
    SelectAll();
    const String item = SelText();
    return InsertChecked(String()) ? item : String();
  }
  String text = SelText();
  DeleteSelection();
  return text;
}

void TcxTextEditModel::PasteText(const String& AText) {
  if (AText.empty()) return;
  if (!InsertChecked(AText)) Beep();
}

// ---------------------------------------------------------------------------
// The text editor control

namespace {

// The text whose height is a row of the inner edit, and the room the
// native edit keeps above and below it.
constexpr const Char* cxTextEditInnerSampleText = u"Zg";
constexpr Integer cxTextEditInnerRowMargin = 2;
// The inner edit starts one pixel right of the content rectangle's left
// edge, where the view starts the text it paints itself in the list styles,
// so the text does not jump when the inner edit takes over.
constexpr Integer cxTextEditInnerLeftIndent = 1;
// The editor's default size.
constexpr Integer cxTextEditDefaultWidth = 121;
constexpr Integer cxTextEditDefaultHeight = 21;
// Control characters of the clipboard shortcuts.
constexpr Char cxKeyCopy = 3;
constexpr Char cxKeyPaste = 22;
constexpr Char cxKeyCut = 24;

// AText in the character case of the properties (a text set by code is
// shown in it as a typed one is).
String InCharCase(TcxCustomTextEditProperties* AProperties, const String& AText) {
  if (AProperties->CharCase() == ecUpperCase) return AnsiUpperCase(AText);
  if (AProperties->CharCase() == ecLowerCase) return AnsiLowerCase(AText);
  return AText;
}

}  // namespace

TcxCustomEditClass TcxCustomTextEditProperties::GetEditorClass() { return TcxTextEdit::StaticClass(); }

void TcxCustomInnerTextEditHelper::SetEditValue(const Variant& Value) { SetText(VarToStr(Value)); }

void TcxCustomInnerTextEditHelper::SelectAll() {
  if (FInnerEdit->HandleAllocated()) FInnerEdit->SelectAll();
}

void TcxCustomInnerTextEditHelper::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  const bool forceLeft = FEdit && FEdit->IsInplace() && FEdit->ActiveProperties()->UseLeftAlignmentOnEditing();
  FInnerEdit->SetAlignment(forceLeft ? taLeftJustify : Value);
}

void TcxCustomInnerTextEditHelper::SetEchoMode(TcxEditEchoMode Value) {
  FEchoMode = Value;
  Char passwordChar = 0;
  if (Value == eemPassword) {
    passwordChar = FEdit ? FEdit->ActiveTextProperties()->PasswordChar() : Char(0);
    if (!passwordChar) passwordChar = cxDefaultPasswordChar;
  }
  FInnerEdit->SetPasswordChar(passwordChar);
}

void SaveTextEditState(IcxInnerTextEdit* AInnerEdit, bool ASaveText, TcxCustomInnerTextEditPrevState& AState) {
  AState.IsPrevTextSaved = ASaveText;
  AState.PrevText = ASaveText ? AInnerEdit->GetText() : String();
  AState.PrevSelStart = AInnerEdit->GetSelStart();
  AState.PrevSelLength = AInnerEdit->GetSelLength();
}

bool CheckTextEditState(IcxInnerTextEdit* AInnerEdit, const TcxCustomInnerTextEditPrevState& AState) {
  if (!AInnerEdit->GetControl()->HandleAllocated()) return true;
  if (AInnerEdit->GetSelStart() != AState.PrevSelStart || AInnerEdit->GetSelLength() != AState.PrevSelLength)
    return true;
  return AState.IsPrevTextSaved && !AnsiSameText(AInnerEdit->GetText(), AState.PrevText);
}

TcxCustomInnerTextEdit::TcxCustomInnerTextEdit(TcxCustomTextEdit* AEdit)
    : TCustomEdit(AEdit), FEdit(AEdit), FHelper(std::make_unique<TcxCustomInnerTextEditHelper>(this, AEdit)) {
  SetBorderStyle(bsNone);
  SetTabStop(false);
  SetMargins(0, 1);
}

bool LookupStepOfKey(Word AKey, TShiftState AShift, TcxLookupStep& AStep) {
  const bool ctrl = AShift & ssCtrl;
  switch (AKey) {
    case VK_UP: AStep = lsPrevious; return true;
    case VK_DOWN: AStep = lsNext; return true;
    case VK_PRIOR: AStep = ctrl ? lsFirst : lsPageBack; return true;
    case VK_NEXT: AStep = ctrl ? lsLast : lsPageForward; return true;
    case VK_HOME: AStep = lsFirst; return true;
    case VK_END: AStep = lsLast; return true;
    default: return false;
  }
}

TcxCustomInnerTextEdit::~TcxCustomInnerTextEdit() = default;

TcxContainer* TcxCustomInnerTextEdit::GetControlContainer() { return FEdit; }

void TcxCustomInnerTextEdit::WndProc(TMessage& Message) {
  const bool leftButton = Message.Msg == WM_LBUTTONDOWN || (Message.Msg == WM_MOUSEMOVE && (Message.WParam & MK_LBUTTON));
  if (leftButton && FEdit) {
    // The editor may go with the message's handling.
    TcxDestroyGuard guard(FEdit);
    TCustomEdit::WndProc(Message);
    if (guard.Alive() && HandleAllocated()) FEdit->InnerMouseSelected(Message);
    if (guard.Alive()) FEdit->InnerMouseMessage(Message, TPoint{Left(), Top()});
    return;
  }
  if (FEdit && TcxCustomTextEdit::IsForwardedMouseMessage(Message.Msg)) {
    TcxDestroyGuard guard(FEdit);  // the inner handling may free the editor
    TCustomEdit::WndProc(Message);
    if (guard.Alive()) FEdit->InnerMouseMessage(Message, TPoint{Left(), Top()});
    return;
  }
  TCustomEdit::WndProc(Message);
  if (Message.Msg != WM_GETDLGCODE) return;
  // Characters always; Tab unless Ctrl is down; every key in place or while
  // the editor's popup is open (Enter and Esc are the editor's, not the
  // form's buttons').
  Message.Result |= DLGC_WANTCHARS;
  if (!(GetKeyState(VK_CONTROL) & 0x8000)) Message.Result |= DLGC_WANTTAB;
  if (FEdit && (FEdit->IsInplace() || FEdit->HasOpenPopup())) Message.Result |= DLGC_WANTALLKEYS;
}

void TcxCustomInnerTextEdit::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  if (!FEdit) return TCustomEdit::DragOver(Source, X, Y, State, Accept);
  FEdit->InnerDragOver(Source, TPoint{X + Left(), Y + Top()}, State, Accept);
}

void TcxCustomInnerTextEdit::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (!FEdit) return TCustomEdit::DragDrop(Source, X, Y);
  FEdit->DragDrop(Source, X + Left(), Y + Top());
}

TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomTextEdit(AOwner, AIsInplace, [](TcxCustomTextEdit* AEdit) -> TCustomEdit* {
        return new TcxCustomInnerTextEdit(AEdit);
      }) {}

TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner, bool AIsInplace, TInnerEditFactory ACreateInner)
    : TcxCustomEdit(AOwner, AIsInplace) {
  SetBounds(Left(), Top(), cxTextEditDefaultWidth, cxTextEditDefaultHeight);
  CreateInnerEdit(ACreateInner);
  InitInnerEdit();
  // In place, Tab is the inner edit's to ask for, not the editor window's.
  if (AIsInplace) SetKeys(Keys() & ~dkTab);
}

bool TcxCustomTextEdit::IsForwardedMouseMessage(UINT AMsg) {
  switch (AMsg) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
    case WM_MOUSEMOVE: return true;
    default: return false;
  }
}

void TcxCustomTextEdit::InnerMouseMessage(const TMessage& Message, const TPoint& AInnerPos) {
  if (IsDestroying()) return;
  const TPoint inner = LParamToPoint(Message.LParam);
  const Integer x = inner.X + AInnerPos.X;
  const Integer y = inner.Y + AInnerPos.Y;
  const TShiftState shift = KeysToShiftState(Message.WParam);
  // A press that started dragging the editor as a whole is the drag's.
  const bool dragPress = DragMode() == dmAutomatic && !IsDesigning();
  if (dragPress && (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK)) return;
  TcxDestroyGuard guard(this);  // every handler below may free the editor
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: FInnerClickPending = true; MouseDown(mbLeft, shift, x, y); return;
    case WM_RBUTTONDOWN: MouseDown(mbRight, shift, x, y); return;
    case WM_MBUTTONDOWN: MouseDown(mbMiddle, shift, x, y); return;
    case WM_LBUTTONDBLCLK:
      // A double click is no click of its own: the press that follows a
      // double click releases without one.
      FInnerClickPending = false;
      DblClick();
      if (guard.Alive()) MouseDown(mbLeft, shift | ssDouble, x, y);
      return;
    case WM_RBUTTONDBLCLK: MouseDown(mbRight, shift | ssDouble, x, y); return;
    case WM_MBUTTONDBLCLK: MouseDown(mbMiddle, shift | ssDouble, x, y); return;
    case WM_LBUTTONUP: {
      // A click is a press and a release of the left button over the editor
      // (of a kind that has click events: a combo box has none).
      const bool clicked =
          FInnerClickPending && (ControlStyle() & csClickEvents) && PtInRect(ClientRect(), TPoint{x, y});
      FInnerClickPending = false;
      if (clicked) Click();
      if (guard.Alive()) MouseUp(mbLeft, shift, x, y);
      return;
    }
    case WM_RBUTTONUP: MouseUp(mbRight, shift, x, y); return;
    case WM_MBUTTONUP: MouseUp(mbMiddle, shift, x, y); return;
    case WM_MOUSEMOVE: MouseMove(shift, x, y); return;
    default: return;
  }
}

void TcxCustomTextEdit::CreateInnerEdit(TInnerEditFactory ACreateInner) { FInnerEdit = ACreateInner(this); }

void TcxCustomTextEdit::InitInnerEdit() {
  auto* owner = dynamic_cast<IcxInnerTextEditHelperOwner*>(FInnerEdit);
  if (!owner) throw EInvalidOperation(u"The inner edit of a text editor must answer its helper");
  FInnerTextEdit = owner->Helper();
  FInnerEdit->SetParent(this);
  // Hints over the text are the editor's: the inner edit never takes the
  // flag from its parent (it would then answer for itself, without text).
  FInnerEdit->SetParentShowHint(false);
  SetInnerControl(FInnerEdit);
}

TClass TcxCustomTextEdit::GetInnerEditClass() const {
  return FInnerEdit ? FInnerEdit->ClassType() : TcxCustomInnerTextEdit::StaticClass();
}

TcxCustomTextEdit::~TcxCustomTextEdit() {
  if (FModel) FModel->OnChange = nullptr;
}

TcxCustomTextEditProperties* TcxCustomTextEdit::ActiveTextProperties() {
  return static_cast<TcxCustomTextEditProperties*>(ActiveProperties());
}

std::unique_ptr<TcxTextEditModel> TcxCustomTextEdit::CreateModel(TcxCustomTextEditProperties* AProperties) {
  return std::make_unique<TcxTextEditModel>(AProperties, this);
}

TcxTextEditModel* TcxCustomTextEdit::Model() {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  if (!FModel || FModel->Properties() != properties) {
    String text = FModel ? FModel->Text() : String();
    FModel = CreateModel(properties);
    if (TcxCustomTextEditLookupData* items = FModel->LookupData()) items->SetOwnerEditor(this);
    if (IcxTextEditLookupData* lookup = FModel->LookupDataIntf())
      lookup->SetOnCurrentKeyChanged(TNotifyEvent(this, &TcxCustomTextEdit::LookupCurrentKeyChanged));
    FModel->SetText(text);
    FModel->OnChange = TNotifyEvent(this, &TcxCustomTextEdit::ModelChanged);
    FModel->OnBeep = TNotifyEvent(this, [](TObject*) { MessageBeep(); });
  }
  return FModel.get();
}

void TcxCustomTextEdit::SyncInnerEdit() {
  if (!FInnerEdit || FSyncing) return;
  struct TSyncScope {
    bool& Flag;
    ~TSyncScope() { Flag = false; }
  } syncing{FSyncing = true};
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  TcxTextEditModel* model = Model();
  model->SetReadOnly(FInnerEditReadOnly);
  IcxInnerTextEdit* inner = FInnerTextEdit;
  inner->SetReadOnly(FInnerEditReadOnly);
  inner->SetEchoMode(properties->EchoMode());
  inner->SetCharCase(properties->CharCase());
  inner->SetMaxLength(properties->MaxLength());
  inner->SetImeMode(properties->ImeMode());
  inner->SetImeName(properties->ImeName());
  FInnerEdit->SetHideSelection(properties->HideSelection());
  // The native edit selects its whole text on entering only when the
  // editor does; else it would take the next key as a replacement of a
  // text the editor shows unselected.
  FInnerEdit->SetAutoSelect(AutoSelectsText());
  inner->SetAlignment(properties->Alignment()->Horz());
  const String innerText = InnerTextOf(model->Text());
  if (inner->GetText() != innerText) inner->SetText(innerText);
  const Integer start = InnerPosOf(model->SelStart());
  inner->SetSelStart(start);
  inner->SetSelLength(InnerPosOf(model->SelStart() + model->SelLength()) - start);
}

void TcxCustomTextEdit::TextChanged() {
  SyncInnerEdit();
  HandleInnerEditChange();
}

Integer TcxCustomTextEdit::GetSelStart() {
  const TcxEditEditingStyle style = ActiveTextProperties()->EditingStyle();
  if (style == esNoEdit || (style == esFixedList && !Model()->SelectMode())) return 0;
  return Model()->SelStart();
}

Integer TcxCustomTextEdit::GetSelLength() {
  const TcxEditEditingStyle style = ActiveTextProperties()->EditingStyle();
  if (style == esNoEdit || (style == esFixedList && !Model()->SelectMode())) return 0;
  return Model()->SelLength();
}

void TcxCustomTextEdit::SetSelection(Integer AStart, Integer ALength) {
  Model()->SetSelection(AStart, ALength);
  Model()->SelectionSetByProgram();
  SyncInnerEdit();
}

void TcxCustomTextEdit::SetSelLength(Integer Value) { SetSelection(Model()->SelStart(), Value); }

void TcxCustomTextEdit::SetInnerEditReadOnly(bool Value) {
  FInnerEditReadOnly = Value;
  SyncInnerEdit();
}

void TcxCustomTextEdit::UpdateDisplayValue() {
  String text;
  try {
    text = VarToStr(PrepareValue(EditValue()));
  } catch (const EConvertError&) {
    text = VarToStr(EditValue());  // shown as it is rather than lost
  }
  // A list item is shown in the item's own text; in the styles that take
  // only items a value that is no item shows the empty text (the value
  // itself stays stored).
  String item = text;
  const TcxEditEditingStyle style = ActiveTextProperties()->EditingStyle();
  const bool itemsOnly = style == esEditList || style == esFixedList;
  if (ActiveTextProperties()->IsDisplayValueAcceptable(item))
    text = item;
  else if (itemsOnly)
    text.clear();
  Model()->SetText(InCharCase(ActiveTextProperties(), text));
  SyncInnerEdit();
}

void TcxCustomTextEdit::SetDisplayValue(const Variant& Value) {
  Model()->SetText(InCharCase(ActiveTextProperties(), VarToStr(Value)));
  SyncInnerEdit();
}

void TcxCustomTextEdit::UpdateDrawValue() {
  // Left, the editor shows its value's display text again (the display
  // format); the user's unsaved text is never replaced.
  if (!PropertiesCreated() || IsDestroying() || Focused() || IsModified()) return;
  UpdateDisplayValue();
}

void TcxCustomTextEdit::UpdateEditValueFromDisplay() { InternalSetDisplayValue(Variant(Model()->Text())); }

bool TcxCustomTextEdit::SetTextByCode(const String& AText) {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  String text = InCharCase(properties, AText);
  if (!properties->IsOutsideTextAcceptable(text)) return false;
  Model()->SetText(text);
  SyncInnerEdit();
  UpdateEditValueFromDisplay();
  return true;
}

void TcxCustomTextEdit::SetTextBuf(const String& Value) { SetTextByCode(Value); }

void TcxCustomTextEdit::LookupCurrentKeyChanged(TObject*) {
  // The editor's own steps, searches and an open list write (or leave) the
  // text themselves; a change from elsewhere (the program choosing an item)
  // shows the item as the user's choice.
  IcxTextEditLookupData* lookup = GetLookupDataIntf();
  if (IsDestroying() || !lookup || HasOpenPopup() || Model()->SearchingLookup()) return;
  const Variant key = lookup->GetCurrentKey();
  if (VarIsNull(key) || (VarIsNumeric(key) && key.AsDouble() < 0)) return;
  const String text = lookup->GetDisplayText(key);
  // The item's own text, in its own case, becomes the value; a text that
  // is the item already is left as it is (with the caret where the user
  // typed: locating the item under typed text must not select it whole).
  if (text == Model()->Text()) return;
  TcxDestroyGuard guard(this);
  if (ChangeTextByUser(text) && guard.Alive()) SelectWholeText();
}

bool TcxCustomTextEdit::ChangeTextByUser(const String& AText) {
  String text = InCharCase(ActiveTextProperties(), AText);
  if (!ActiveTextProperties()->IsDisplayValueAcceptable(text)) return false;
  TcxDestroyGuard guard(this);
  if (!DoEditing() || !guard.Alive()) return false;
  if (text == Model()->Text()) return true;
  Model()->SetText(text);
  SyncInnerEdit();
  SetModified(true);
  DoChangeNotice();
  return true;
}

namespace {

// Raises a flag of the editor (when ARaise) until the scope ends, unless a
// handler freed the editor by then.
class TFlagScope {
public:
  TFlagScope(TObject* AEdit, bool& AFlag, bool ARaise)
      : FGuard(AEdit), FFlag(AFlag), FSaved(AFlag) {
    FFlag = FSaved || ARaise;
  }
  ~TFlagScope() {
    if (FGuard.Alive()) FFlag = FSaved;
  }

private:
  TcxDestroyGuard FGuard;
  bool& FFlag;
  bool FSaved;
};

}  // namespace

void TcxCustomTextEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETTEXT:
      if (FSettingText) return TcxCustomEdit::Dispatch(Message);
      {
        TFlagScope setting(this, FSettingText, true);
        Message.Result = SetTextByMessage(Message);
      }
      return;
    case WM_CLEAR:
      ClearByMessage();
      return;
    case WM_GETTEXTLENGTH:
      Message.Result = static_cast<LRESULT>(GetText().size());
      return;
    case WM_GETTEXT: {
      const String text = GetText();
      auto* buffer = reinterpret_cast<Char*>(Message.LParam);
      if (Message.WParam < 1 || !buffer) {
        Message.Result = 0;
        return;
      }
      const size_t n = std::min<size_t>(Message.WParam - 1, text.size());
      std::copy_n(text.data(), n, buffer);
      buffer[n] = 0;
      Message.Result = static_cast<LRESULT>(n + 1);
      return;
    }
    default:
      TcxCustomEdit::Dispatch(Message);
  }
}

void TcxCustomTextEdit::InternalSetDisplayValue(const Variant& Value) {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  String text = VarToStr(Value);
  if (!properties->IsDisplayValueAcceptable(text)) return;
  const bool newText = properties->EditingStyle() == esEditing && properties->LookupItems()->Count() > 0 &&
                       !text.empty() && !properties->IsLookupItem(text);
  ApplyEditValue(Variant(text));
  if (!newText) return;
  TcxDestroyGuard guard(this);
  auto* own = static_cast<TcxCustomTextEditProperties*>(Properties());
  if (own->OnNewLookupDisplayText) own->OnNewLookupDisplayText(this, text);
  if (!guard.Alive() || !RepositoryItem()) return;
  if (auto* item = dynamic_cast<TcxCustomTextEditProperties*>(RepositoryItem()->Properties()))
    if (item->OnNewLookupDisplayText) item->OnNewLookupDisplayText(this, text);
}

void TcxCustomTextEdit::HandleExit() {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  const TcxEditEditingStyle style = properties->EditingStyle();
  String text = Model()->Text();
  if (!IsInplace() && !IsDataAware() && IsModified() && (style == esEditList || style == esFixedList) &&
      properties->RefusesTextOutsideItems() && !properties->IsDisplayValueAcceptable(text)) {
    Model()->SetText(VarToStr(properties->ClearEditValue()));
    SyncInnerEdit();
  }
  TcxCustomEdit::HandleExit();
}

void TcxCustomTextEdit::LocateTextItem() {
  TcxCustomTextEditLookupData* lookup = Model()->LookupData();
  if (!lookup) return;
  const Integer current = lookup->CurrentIndex();
  if (current >= 0 && current < lookup->GetItemCount() && lookup->GetItemText(current) == Model()->Text()) return;
  lookup->ChangeAtOnce([&] {
    lookup->SelectItemIndex(-1);
    lookup->Locate(Model()->Text());
  });
}

void TcxCustomTextEditLookupData::Reset() {
  if (FOwnerEditor) FOwnerEditor->LocateTextItem();
}

bool TcxCustomTextEdit::StepLookupByUser(TcxLookupStep AStep) {
  if (!GetLookupDataIntf()) return false;
  TcxCustomTextEditLookupData* items = Model()->LookupData();
  bool stepped = false;
  // The change told when the events are unlocked (or a post) may free the
  // editor, and its lookup data with it.
  TcxDestroyGuard guard(this);
  LockChangeEvents(true);
  try {
    if (items) {
      // The step starts from the item shown: one change told.
      Integer before = -1;
      items->ChangeAtOnce([&] {
        LocateTextItem();
        before = items->CurrentIndex();
        Model()->StepLookupItem(AStep);
      });
      stepped = items->CurrentIndex() != before;
    } else {
      // A list of another kind steps from its current key, which follows
      // the editor's value.
      stepped = Model()->StepLookupItem(AStep);
    }
    if (!guard.Alive()) return stepped;
    SyncInnerEdit();
    if (stepped) {
      // Typing tells a focused editor's change itself; a step without the
      // focus (the wheel over another window's editor) is told here.
      if (!Focused()) {
        SetModified(true);
        DoChangeNotice();
      }
      if (guard.Alive() && ActiveProperties()->ImmediatePost() && !IsLoading()) PostEditValue(true);
    }
  } catch (...) {
    if (guard.Alive()) LockChangeEvents(false);
    throw;
  }
  if (guard.Alive()) LockChangeEvents(false);
  return stepped;
}

bool TcxCustomTextEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  if (TcxCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  IcxTextEditLookupData* lookup = GetLookupDataIntf();
  if (WheelDelta == 0 || !LookupWheelAllowed() || HasOpenPopup() || !lookup || lookup->IsEmpty() || !DoEditing())
    return false;
  // Every whole notch of the event steps once; a finer wheel's event steps
  // once too.
  const Integer notches = std::max<Integer>(1, std::abs(WheelDelta) / WHEEL_DELTA);
  TcxDestroyGuard guard(this);
  for (Integer i = 0; i < notches && guard.Alive(); ++i) StepLookupByUser(WheelDelta > 0 ? lsPrevious : lsNext);
  return true;
}

void TcxCustomTextEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomEdit::PropertiesChanged(Sender);
  if (IsDestroying()) return;
  // The lookup's current item is looked up again in the items as they are
  // now (a step or Enter never takes an item of a replaced list), and the
  // value is shown as the new settings show it (not over the user's text).
  LocateTextItem();
  if (!IsModified()) UpdateDisplayValue();
  SyncInnerEdit();
  PlaceInnerControl();  // the vertical alignment places the inner edit
}

void TcxCustomTextEdit::PlaceInnerControl() {
  // Moving the inner edit runs its resize handling, which may ask for a
  // placement again: that call is ignored (the one running places it).
  if (!FInnerEdit || !ViewInfo() || IsDestroying() || !PropertiesCreated() || FPlacingInnerEdit) return;
  // Inside the border, beside the shown scroll bars.
  TRect r = ContentBounds();
  const Integer middle = (r.Left + r.Right) / 2;
  TcxCustomEditViewInfo* viewInfo = GetViewInfo();
  for (Integer i = 0; viewInfo && i < viewInfo->ButtonCount(); ++i) {
    const TRect& button = viewInfo->Button(i)->VisibleBounds;
    if (button.Right <= button.Left) continue;
    if (button.Left >= middle)
      r.Right = std::min(r.Right, button.Left);
    else
      r.Left = std::max(r.Left, button.Right);
  }
  r.Left = std::min(r.Left + cxTextEditInnerLeftIndent, r.Right);
  if (r.Right < r.Left) r.Right = r.Left;
  // A single-line edit is one row high, placed in the content rectangle by
  // the vertical alignment; a multi-line one takes the whole height.
  if (!dynamic_cast<TCustomMemo*>(FInnerEdit)) {
    const Integer rowHeight = TextHeightInFont(FInnerEdit->Font(), cxTextEditInnerSampleText) + cxTextEditInnerRowMargin;
    const Integer free = HeightOfRect(r) - rowHeight;
    if (free > 0) {
      switch (ActiveTextProperties()->Alignment()->Vert()) {
        case taBottomJustify: r.Top += free; break;
        case taVCenter: r.Top += free / 2; break;
        default: break;
      }
      r.Bottom = r.Top + rowHeight;
    }
  }
  if (RectsEqual(FInnerEdit->BoundsRect(), r)) return;
  struct TPlacingScope {
    bool& Flag;
    ~TPlacingScope() { Flag = false; }
  } placing{FPlacingInnerEdit = true};
  FInnerEdit->SetBoundsRect(r);
}

void TcxCustomTextEdit::HandleStateChange(const TPoint& P, Integer AButton, bool ARefresh, TShiftState AShift) {
  TcxDestroyGuard guard(this);  // a button's click handler may free the editor
  TcxCustomEdit::HandleStateChange(P, AButton, ARefresh, AShift);
  if (guard.Alive()) PlaceInnerControl();  // the buttons are known once the editor's view is worked out
}

bool TcxCustomTextEdit::RefreshViewState(const TPoint& P, TShiftState Shift, TcxMouseButton AButton,
                                         bool AKeepOld) {
  if (!HandleAllocated() || IsDestroying()) return false;
  TcxDestroyGuard guard(this);
  const bool changed = TcxCustomEdit::RefreshViewState(P, Shift, AButton, AKeepOld);
  if (!guard.Alive() || IsDestroying()) return false;
  if (changed) ApplyViewToInnerEdit();
  SetDoubleBuffered(!IsInnerEditVisible());
  return changed;
}

void TcxCustomTextEdit::ApplyViewToInnerEdit() {
  TcxCustomEditViewInfo* viewInfo = GetViewInfo();
  if (!FInnerEdit || !viewInfo) return;
  TFont font;
  font.Assign(viewInfo->Font ? viewInfo->Font : FInnerEdit->Font());
  font.SetColor(viewInfo->TextColor);
  const bool newFont = !FInnerEdit->Font()->SameAs(font);
  if (!newFont && FInnerEdit->Color() == viewInfo->BackgroundColor) return;
  // The inner edit paints once, with its new look.
  const HWND inner = FInnerEdit->HandleAllocated() ? FInnerEdit->Handle() : 0;
  struct TRedrawScope {
    HWND Wnd;
    bool Locked;
    ~TRedrawScope() {
      if (!Locked) return;
      SendMessage(Wnd, WM_SETREDRAW, 1, 0);
      ::InvalidateRect(Wnd, nullptr, true);
    }
  } redraw{inner, inner && !IsRedrawLocked(inner)};
  if (redraw.Locked) SendMessage(inner, WM_SETREDRAW, 0, 0);
  FInnerEdit->SetColor(viewInfo->BackgroundColor);
  if (newFont) FInnerEdit->SetFont(&font);
}

void TcxCustomTextEdit::SyncInnerControl() {
  // Once the editor has a view, the inner edit keeps its look (the
  // container would give it the container's colours between refreshes).
  if (GetViewInfo() && FInnerEdit) return ApplyViewToInnerEdit();
  TcxCustomEdit::SyncInnerControl();
}

bool TcxCustomTextEdit::IsEditorKey(Word Key, TShiftState Shift) {
  if (Key == VK_BACK || Key == VK_DELETE) return true;
  TcxTextEditModel* model = Model();
  if (model->AllowsLookupStepping() && model->LookupItemCount() > 0 && !HasOpenPopup()) {
    if (Key == VK_PRIOR || Key == VK_NEXT) return true;
    if ((Key == VK_UP || Key == VK_DOWN) && !(Shift & ssAlt)) return true;
  }
  return TcxCustomEdit::IsEditorKey(Key, Shift) || ActiveTextProperties()->IsHandledChar(Key);
}

void TcxCustomTextEdit::DoEnter() {
  TcxDestroyGuard guard(this);  // the OnEnter handler may free the editor
  TcxCustomEdit::DoEnter();
  if (!guard.Alive()) return;
  Model()->SetFocused(true);
  if (AutoSelectsText())
    SelectWholeText();
  else
    SetSelection(0, 0);
}

void TcxCustomTextEdit::CopyToClipboard() {
  // The list and no-edit styles copy their whole text.
  const TcxEditEditingStyle style = ActiveTextProperties()->EditingStyle();
  if (style == esFixedList || style == esNoEdit) SelectWholeText();
  String text = Model()->CopyText();
  if (!text.empty()) Clipboard()->SetAsText(text);
}

void TcxCustomTextEdit::CutToClipboard() {
  if (!DoEditing()) return;
  String text = Model()->CutText();
  if (!text.empty()) Clipboard()->SetAsText(text);
}

void TcxCustomTextEdit::PasteFromClipboard() {
  String text = Clipboard()->AsText();
  if (text.empty() || !DoEditing()) return;
  Model()->PasteText(text);
  SyncInnerEdit();
}

void TcxCustomTextEdit::HandleInnerChar(Char AChar) {
  TcxDestroyGuard guard(this);  // the key and editing handlers may free the editor
  KeyPress(AChar);  // the editor's filter, Esc and OnKeyPress
  if (AChar == 0) return;
  // The clipboard commands take the editor's road (read-only: a cut copies).
  if (AChar == cxKeyCopy || AChar == cxKeyPaste || AChar == cxKeyCut) {
    Perform(AChar == cxKeyCopy ? WM_COPY : AChar == cxKeyPaste ? WM_PASTE : WM_CUT);
    return SyncInnerEdit();
  }
  // A character outside the basic plane comes as two halves: kept whole.
  if (AChar >= 0xD800 && AChar <= 0xDBFF) {
    FPendingHighSurrogate = AChar;
    return;
  }
  const Char high = std::exchange(FPendingHighSurrogate, Char(0));
  TcxCustomTextEditLookupData* lookup = Model()->LookupData();
  const Integer before = lookup ? lookup->CurrentIndex() : -1;
  if (AChar >= 0xDC00 && AChar <= 0xDFFF) {
    if (high && DoEditing()) Model()->CommitText(String{high, AChar});
  } else if (AChar < u' ' && AChar != 8) {
    return;
  } else if (DoEditing()) {
    Model()->KeyPress(AChar);
  }
  if (!guard.Alive()) return;
  SyncInnerEdit();
  // A typed text completed to another item is a choice: ImmediatePost
  // posts it at once (validated first).
  if (!lookup || Model()->LookupData() != lookup || lookup->CurrentIndex() < 0 || lookup->CurrentIndex() == before ||
      !IsModified() || !ActiveProperties()->ImmediatePost() || IsLoading())
    return;
  // Posting shows the stored text again; the completed tail stays selected
  // so that typing goes on completing.
  const String text = Model()->Text();
  const Integer start = Model()->SelStart(), length = Model()->SelLength();
  PostEditValue(true);
  if (guard.Alive() && Model()->LookupData() == lookup && Model()->Text() == text) SetSelection(start, length);
}

void TcxCustomTextEdit::EditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEdit::EditKeyDown(Key, Shift);
  // Only a key typed into the inner edit edits the text.
  if (Key == 0 || !FInnerKeyDown || IsDestroying()) return;
  // Shift+Delete cuts a selection, Shift+Insert pastes, Ctrl+Insert copies.
  UINT command = 0;
  if (Key == VK_DELETE && (Shift & ssShift) && Model()->SelLength() > 0) command = WM_CUT;
  if (Key == VK_INSERT && (Shift & ssShift)) command = WM_PASTE;
  if (Key == VK_INSERT && (Shift & ssCtrl)) command = WM_COPY;
  if (command) {
    Key = 0;
    TcxDestroyGuard guard(this);
    Perform(command);
    if (guard.Alive()) SyncInnerEdit();
    return;
  }
  if (Key == VK_DELETE) {
    TcxDestroyGuard guard(this);
    const bool canEdit = DoEditing();
    if (!guard.Alive() || !canEdit) {
      Key = 0;
      return;
    }
  }
  // The caret, deletion and lookup keys of the edit model.
  FKeyReachingText = Key;
  Model()->KeyDown(Key, Shift);
  SyncInnerEdit();
}

void TcxCustomTextEdit::PullInnerSelection() {
  if (!FInnerEdit) return;
  TcxTextEditModel* model = Model();
  const Integer start = ModelPosOf(FInnerTextEdit->GetSelStart());
  const Integer length = ModelPosOf(FInnerTextEdit->GetSelStart() + FInnerTextEdit->GetSelLength()) - start;
  if (start != model->SelStart() || length != model->SelLength()) model->SelectionMovedByUser(start, length);
}

LRESULT TcxCustomTextEdit::SetTextByMessage(const TMessage& Message) {
  // In place, the editor's window is the only way in from outside: a text
  // set on it is an edit of the cell (Enter stores it, Esc gives the old
  // value back), as if typed.
  const String text = Message.LParam ? String(reinterpret_cast<const Char*>(Message.LParam)) : String();
  if (IsInplace()) {
    String accepted = InCharCase(ActiveTextProperties(), text);
    return ActiveTextProperties()->IsOutsideTextAcceptable(accepted) && ChangeTextByUser(accepted);
  }
  // A text set while the user acts changes what the user edits: editing
  // must be allowed to start.
  if (FUserActing) {
    TcxDestroyGuard guard(this);
    if (!DoEditing() || !guard.Alive()) return 0;
  }
  return SetTextByCode(text);
}

void TcxCustomTextEdit::ClearByMessage() {
  if (Model()->SelLength() == 0 || ActiveProperties()->ReadOnly() || !DataBinding()->CanModify()) return;
  TcxDestroyGuard guard(this);
  if (!DoEditing() || !guard.Alive()) return;
  Model()->ClearSelection();
  SyncInnerEdit();
}

namespace {

// The key steps of a window control, which run a form's key handling.
struct TKeyStepAccess : TWinControl {
  using TWinControl::DoKeyDown;
  using TWinControl::DoKeyPress;
};

// A key message of a control goes first to its form when the form
// previews keys: true when the form ate it (the message keeps the key the
// form left).
bool PreviewKeyInForm(TWinControl* AControl, TMessage& Message) {
  TCustomForm* form = GetParentForm(AControl);
  if (!form || form == AControl || !form->KeyPreview()) return false;
  switch (Message.Msg) {
    case WM_KEYDOWN: return (form->*(&TKeyStepAccess::DoKeyDown))(Message);
    case WM_CHAR: return (form->*(&TKeyStepAccess::DoKeyPress))(Message);
    default: return false;
  }
}

}  // namespace

bool TcxCustomTextEdit::PreviewInnerMessage(TMessage& Message) {
  // The editor takes its inner edit's key downs and characters in the
  // inner edit's place: a form that previews keys sees them first, as it
  // sees any control's (a released key goes on to the inner edit's own
  // handling, which shows it to the form).
  if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_CHAR) {
    TcxDestroyGuard guard(this);
    if (PreviewKeyInForm(this, Message) || !guard.Alive()) return true;
  }
  bool userAction = false;
  switch (Message.Msg) {
    case WM_KEYDOWN: case WM_CHAR: case WM_COPY: case WM_CUT: case WM_PASTE: case WM_CLEAR:
      PullInnerSelection();
      userAction = true;
      break;
    default: break;
  }
  TFlagScope acting(this, FUserActing, userAction);
  switch (Message.Msg) {
    case WM_KEYDOWN: {
      Word key = static_cast<Word>(Message.WParam);
      const TShiftState shift = KeyDataToShiftState(Message.LParam);
      // The first Esc after a completion only ends the completion; the
      // text and the value stay (a second Esc reverts as usual).
      if (key == VK_ESCAPE && shift == 0 && Model()->LookupPending() && !HasOpenPopup()) {
        Model()->CancelLookup();
        return true;
      }
      TcxDestroyGuard guard(this);
      TcxCustomInnerTextEditPrevState state;
      SaveTextEditState(FInnerTextEdit, true, state);
      FKeyReachingText = 0;
      {
        // The editor's key handling ends with the text's keys (EditKeyDown).
        TFlagScope typed(this, FInnerKeyDown, true);
        KeyDown(key, shift);
      }
      if (!guard.Alive()) return true;
      // A key that reached the text stays the message's key, as a native
      // edit leaves it; one the editor's handling took is gone. A key that
      // changed nothing goes on to the after-key-down notice.
      Word left = key != 0 ? key : FKeyReachingText;
      if (!CheckTextEditState(FInnerTextEdit, state)) DoAfterKeyDown(left, shift);
      return true;
    }
    case WM_CHAR: {
      TcxDestroyGuard guard(this);
      TcxCustomInnerTextEditPrevState state;
      SaveTextEditState(FInnerTextEdit, true, state);
      HandleInnerChar(static_cast<Char>(Message.WParam));
      // A character that changed anything ends the fixed list's select mode.
      if (guard.Alive() && CheckTextEditState(FInnerTextEdit, state)) Model()->EndSelectMode();
      return true;
    }
    case WM_KEYUP: {
      // The editor hears a released key first; one it takes goes no further.
      Word key = static_cast<Word>(Message.WParam);
      KeyUp(key, KeyDataToShiftState(Message.LParam));
      return key == 0;
    }
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE: {
      // A read-only inner edit copies instead of cutting.
      const UINT msg = Message.Msg == WM_CUT && FInnerTextEdit->GetReadOnly() ? WM_COPY : Message.Msg;
      Message.Result = Perform(msg, Message.WParam, Message.LParam);
      SyncInnerEdit();
      return true;
    }
    case WM_CLEAR:
      // A read-only inner edit ignores it.
      if (!FInnerTextEdit->GetReadOnly()) ClearByMessage();
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // An automatically dragged editor is dragged from its text as a whole.
      if (DragMode() != dmAutomatic || IsDesigning()) return TcxCustomEdit::PreviewInnerMessage(Message);
      BeginDrag(false);
      return true;
    case WM_UNDO:
    case EM_UNDO:
      // The model keeps no undo history; the native one would show a text
      // the editor does not hold.
      Message.Result = 0;
      return true;
    case WM_SETTEXT: {
      if (FSyncing) return false;  // the editor's own writes go to the native edit
      // A text set by code becomes the shown text and the edit value.
      Message.Result = SetTextByMessage(Message);
      return true;
    }
    default: return TcxCustomEdit::PreviewInnerMessage(Message);
  }
}

// ---------------------------------------------------------------------------
// The text editor's view

namespace {

// The inverse of a colour (RGB xor white), for a selection colour left unset.
TColor InverseColor(TColor AColor) { return static_cast<TColor>((ColorToRGB(AColor) ^ 0xFFFFFF) & 0xFFFFFF); }

}  // namespace

TcxCustomTextEditLookupDataClass TcxCustomTextEditProperties::GetLookupDataClass() const {
  return TcxCustomTextEditLookupData::StaticClass();
}

TcxCustomEditViewDataClass TcxCustomTextEditProperties::GetViewDataClass() const {
  return TcxCustomTextEditViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomTextEditProperties::GetViewInfoClass() const {
  return TcxCustomTextEditViewInfo::StaticClass();
}

void TcxCustomTextEditViewInfo::Assign(TObject* Source) {
  TcxCustomEditViewInfo::Assign(Source);
  auto* source = dynamic_cast<TcxCustomTextEditViewInfo*>(Source);
  if (!source) return;
  Text = source->Text;
  TextRect = source->TextRect;
  DrawTextFlags = source->DrawTextFlags;
  SelStart = source->SelStart;
  SelLength = source->SelLength;
  SelTextColor = source->SelTextColor;
  SelBackgroundColor = source->SelBackgroundColor;
  DrawSelectionBar = source->DrawSelectionBar;
  HasPopupWindow = source->HasPopupWindow;
  DrawsText = source->DrawsText;
  TextOutPrepared = false;
}

void TcxCustomTextEditViewInfo::OffsetBy(Integer DX, Integer DY) {
  TcxCustomEditViewInfo::OffsetBy(DX, DY);
  OffsetRect(TextRect, DX, DY);
  if (TextOutPrepared) cxOffsetTextOutData(TextOutData, DX, DY);
}

void TcxCustomTextEditViewInfo::Render(TcxCanvas* ACanvas) { DrawTextEditViewInfo(ACanvas, this); }

bool TcxCustomTextEditViewInfo::QueryHintWithRect(const TPoint& P, String& AText, TRect& ARect, const TRect* APart) {
  ARect = TRect{};
  // The part of the text rectangle that shows.
  TRect shown = TextRect;
  if (APart && !IntersectRect(shown, TextRect, *APart)) return false;
  if (Text.empty() || !PtInRect(shown, P) || !Font) return false;
  TBitmap measure(1, 1, pf24bit);
  measure.Canvas()->SetFont(Font);
  const bool singleLine = (DrawTextFlags & cxtlSingleLine) != 0;
  TRect needed{TextRect.Left, TextRect.Top, singleLine ? cxMaxRectSize / 2 : TextRect.Right, cxMaxRectSize / 2};
  TcxTextOutData data;
  const bool complete = cxPrepareTextOutData(measure.Canvas()->Handle(), Text, needed,
                                             (DrawTextFlags & ~(cxtlEndEllipsis | cxtlWholeRows)), 0, data);
  bool truncated = !complete || data.TextCut;
  // The rows where they are drawn: placed in the text rectangle.
  cxPlaceTextRows(measure.Canvas()->Handle(), TextRect, data.Params, data.RowCount, data.Rows);
  Integer bottom = TextRect.Top;
  for (Integer i = 0; i < data.RowCount; ++i) {
    const TcxTextRow& row = data.Rows[static_cast<size_t>(i)];
    // Blanks at the end of a row show nothing: the row is measured without.
    Integer length = row.Length;
    while (length > 0 && IsBlank(Text[static_cast<size_t>(row.Start + length - 1)])) --length;
    const Integer width =
        measure.Canvas()->TextWidth(Text.substr(static_cast<size_t>(row.Start), static_cast<size_t>(length)));
    if (width > WidthOfRect(TextRect) || row.Left + width > shown.Right) truncated = true;
    bottom = std::max(bottom, row.Top + row.Height);
  }
  if (bottom > shown.Bottom) truncated = true;
  if (!truncated) return false;
  AText = Text;
  ARect = TextRect;
  return true;
}

void DrawTextEditViewInfo(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  TcxCustomTextEditViewInfo& vi = *AViewInfo;
  vi.DrawBackground(ACanvas);
  if (!vi.DrawsText) return;
  if (vi.Font) ACanvas->SetFont(vi.Font);
  TRect textRect = vi.TextRect;
  if (vi.DrawSelectionBar) {
    ACanvas->SetBrushColor(clHighlight);
    ACanvas->FillRectOrTileBitmap(vi.ClientRect, nullptr);
    ACanvas->GetFont()->SetColor(clHighlightText);
  } else {
    ACanvas->GetFont()->SetColor(vi.TextColor);
  }
  if (!vi.TextOutPrepared) {
    cxPrepareTextOutData(ACanvas->GetHandle(), vi.Text, textRect, vi.DrawTextFlags, 0, vi.TextOutData);
    vi.TextOutPrepared = true;
  }
  vi.TextOutData.SelStart = vi.SelStart;
  vi.TextOutData.SelLength = vi.SelLength;
  vi.TextOutData.SelTextColor = vi.SelTextColor;
  vi.TextOutData.SelBkColor = vi.SelBackgroundColor;
  // The rows are drawn through the device context, which keeps its own text
  // colour: give it the one chosen above for the time of the drawing.
  const TColor oldTextColor = SetTextColor(ACanvas->GetHandle(), ColorToRGB(ACanvas->GetFont()->Color()));
  cxDrawTextOutData(ACanvas->GetHandle(), vi.Text, vi.TextOutData);
  SetTextColor(ACanvas->GetHandle(), oldTextColor);
  if (vi.Focused && !vi.IsInplace && !vi.IsInnerEditVisible && !vi.HasPopupWindow)
    ACanvas->DrawFocusFrame(vi.ClientRect);
}

void TcxCustomTextEditViewData::TakeShownValue(const Variant& AValue) {
  EditValue = AValue;
  OnGetDisplayText = nullptr;
  SelStart = -1;
  SelLength = 0;
}

void TcxCustomTextEditViewData::EditValueToDisplayText(const Variant& AEditValue, String& AText) {
  AText = TextProperties() ? TextProperties()->GetDisplayTextOfValue(AEditValue) : VarToStr(AEditValue);
}

TcxTextLayoutFlags TcxCustomTextEditViewData::GetDrawTextFlags(bool AMultiLine) const {
  TcxTextLayoutFlags flags = cxtlKeepLeft | cxtlKeepTop;
  switch (HorzAlignment) {
    case taRightJustify: flags |= cxtlAlignRight; break;
    case taCenter: flags |= cxtlAlignHCenter; break;
    default: break;
  }
  switch (VertAlignment) {
    case taBottomJustify: flags |= cxtlAlignBottom; break;
    case taVCenter: flags |= cxtlAlignVCenter; break;
    default: break;
  }
  flags |= AMultiLine ? (cxtlWordBreak | cxtlWholeRows) : cxtlSingleLine;
  if (PaintOptions & cxEditPaintEndEllipsis) flags |= cxtlEndEllipsis;
  return flags;
}

void TcxCustomTextEditViewData::AdjustTextEditTextRect(TRect& ARect) const {
  const TPoint margins = GetEditContentMargins(const_cast<TcxCustomTextEditViewData*>(this));
  ARect.Left += margins.X - 1;
  ARect.Right -= 1;
  if (IsInplace() || !TextProperties()) return;
  const TcxEditEditingStyle style = TextProperties()->EditingStyle();
  if (style != esFixedList && style != esNoEdit) return;
  ++ARect.Left;
  if (VertAlignment == taTopJustify) {
    ++ARect.Top;
    --ARect.Bottom;
  }
}

void TcxCustomTextEditViewData::ComputeSelectionColors(TColor& ATextColor, TColor& ABackgroundColor) const {
  const bool text = SelTextColor != cxEditDefaultSelectionColor;
  const bool background = SelBackgroundColor != cxEditDefaultSelectionColor;
  if (text || background) {
    ATextColor = text ? SelTextColor : InverseColor(SelBackgroundColor);
    ABackgroundColor = background ? SelBackgroundColor : InverseColor(SelTextColor);
    return;
  }
  const bool highlightStyle = Style() && ColorToRGB(Style()->Color()) == ColorToRGB(clHighlight);
  ATextColor = highlightStyle ? clWhite : clHighlightText;
  ABackgroundColor = highlightStyle ? clBlack : clHighlight;
}

void TcxCustomTextEditViewData::ComputeViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                TcxMouseButton AButton, TShiftState AShift,
                                                TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = dynamic_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  if (!vi) return;
  vi->TextRect = vi->ClientRect;
  AdjustTextEditTextRect(vi->TextRect);
  vi->DrawTextFlags = GetDrawTextFlags((PaintOptions & cxEditPaintAutoHeight) != 0);
  DoGetDisplayText(EditValue, vi->Text);
  vi->SelStart = SelLength > 0 ? SelStart : -1;
  vi->SelLength = SelLength;
  ComputeSelectionColors(vi->SelTextColor, vi->SelBackgroundColor);
  vi->DrawSelectionBar = false;
  auto* edit = dynamic_cast<TcxCustomEdit*>(Edit);
  vi->HasPopupWindow = edit && edit->HasOpenPopup();
  vi->DrawsText = Edit != nullptr && !vi->IsInnerEditVisible;
  vi->TextOutPrepared = false;
}

TSize TcxCustomTextEditViewData::MeasureEditText(TcxCanvas* ACanvas, const String& AText, Integer AWidth,
                                                 Integer AMaxLineCount) {
  if (!ACanvas) return TSize{0, 0};
  if (Style()) ACanvas->SetFont(Style()->GetVisibleFont());
  const TPoint margins = GetEditContentMargins(this);
  if (AText.empty() && (PaintOptions & cxEditPaintZeroHeight)) return TSize{0, 0};
  const Integer rowHeight = ACanvas->GetTextHeight(u"Zg");
  TSize size{0, rowHeight};
  if (!AText.empty()) {
    TRect r{0, 0, AWidth > 0 ? AWidth : cxMaxRectSize / 2, cxMaxRectSize / 2};
    const TcxTextLayoutFlags flags = GetDrawTextFlags(AWidth > 0) | cxtlCalcRect | cxtlReturnRowCount;
    Integer rows = std::max<Integer>(1, cxTextOut(ACanvas, AText, r, flags));
    if (AMaxLineCount > 0) rows = std::min(rows, AMaxLineCount);
    size = TSize{WidthOfRect(r), rows * rowHeight};
  }
  const TcxEditEditingStyle style = TextProperties() ? TextProperties()->EditingStyle() : esEditing;
  if (!IsInplace() && (style == esFixedList || style == esNoEdit)) ++size.cy;
  size.cx += margins.X;
  size.cy += margins.Y;
  return size;
}

TSize TcxCustomTextEditViewData::CalcTextExtent(TcxCanvas* ACanvas, const Variant& AEditValue) {
  String text;
  DoGetDisplayText(AEditValue, text);
  return MeasureEditText(ACanvas, text);
}

TSize TcxCustomTextEditViewData::CalcContentExtent(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                   const TcxEditSizeProperties& ALimits) {
  if (ButtonsOnlyStyle) return TcxCustomEditViewData::CalcContentExtent(ACanvas, AEditValue, ALimits);
  String text;
  DoGetDisplayText(AEditValue, text);
  // The width limit holds the content margins too; at least one pixel is
  // left for the text.
  const Integer width = ALimits.Width > 0 ? std::max(1, ALimits.Width - GetEditContentMargins(this).X) : 0;
  return MeasureEditText(ACanvas, text, width, ALimits.MaxLineCount);
}

void TcxCustomTextEdit::PrepareViewData(TcxCustomEditViewData* AViewData) {
  TcxCustomEdit::PrepareViewData(AViewData);
  auto* textData = dynamic_cast<TcxCustomTextEditViewData*>(AViewData);
  if (!textData) return;
  textData->EditValue = Variant(Model()->Text());
  // What the user sees is the model's text already: shown as it stands.
  textData->OnGetDisplayText = TcxEditGetDisplayTextEvent(this, [this](TObject*, String& AText) {
    AText = ActiveTextProperties()->ApplyEchoAndCase(Model()->Text());
  });
  textData->SelStart = Model()->SelStart();
  textData->SelLength = Focused() ? Model()->SelLength() : 0;
}

// ---------------------------------------------------------------------------
// TcxCustomEditListBox

TcxCustomEditListBox::TcxCustomEditListBox(TComponent* AOwner) : TcxCustomInnerListBox(AOwner) {
  SetTabStop(false);
  SetListStyle(lbOwnerDrawVariable);
  SetItemHeight(GetDefaultItemHeight());
}

TcxCustomTextEditLookupData* TcxCustomEditListBox::GetLookupData() const {
  TcxCustomTextEdit* edit = GetEdit();
  return edit && !edit->IsDestroying() ? edit->Model()->LookupData() : nullptr;
}

String TcxCustomEditListBox::GetItemText(Integer AIndex) const {
  TcxCustomTextEditLookupData* lookup = GetLookupData();
  return lookup ? lookup->GetItemText(AIndex) : String();
}

Integer TcxCustomEditListBox::GetDefaultItemHeight() const {
  return std::max(1, TextHeightInFont(Font(), cxEditListBoxSampleText));
}

Integer TcxCustomEditListBox::GetItemHeight(Integer) const { return GetDefaultItemHeight(); }

Integer TcxCustomEditListBox::GetItemWidth(Integer AIndex) const { return TextWidthInFont(Font(), GetItemText(AIndex)); }

void TcxCustomEditListBox::MeasureItem(Integer Index, Integer& AHeight) const {
  AHeight = GetItemHeight(Index);
  TcxCustomInnerListBox::MeasureItem(Index, AHeight);
}

void TcxCustomEditListBox::SyncItemCount() {
  TcxCustomTextEditLookupData* lookup = GetLookupData();
  const Integer count = lookup ? lookup->GetItemCount() : 0;
  TStrings* rows = Items();
  if (rows->Count() == count) return;
  rows->BeginUpdate();
  try {
    while (rows->Count() < count) rows->Add(String());
    while (rows->Count() > count) rows->Delete(rows->Count() - 1);
  } catch (...) {
    rows->EndUpdate();
    throw;
  }
  rows->EndUpdate();
}

void TcxCustomEditListBox::SetItemIndexByCode(Integer AIndex) {
  FSkipHotTrack = true;
  SetItemIndex(AIndex);
}

void TcxCustomEditListBox::SelectItem(Integer AIndex) {
  if (AIndex < 0 || AIndex >= ItemCount()) return;
  SetItemIndex(AIndex);
  if (OnSelectItem) OnSelectItem(this);
}

void TcxCustomEditListBox::ListShown() {
  if (HandleAllocated()) SendMessage(Handle(), WM_SETFOCUS, 0, 0);
}

void TcxCustomEditListBox::WMSetFocus(TMessage& Message) {
  FFocusLook = true;
  TcxCustomInnerListBox::WMSetFocus(Message);
}

void TcxCustomEditListBox::WMKillFocus(TMessage& Message) {
  FFocusLook = false;
  TcxCustomInnerListBox::WMKillFocus(Message);
}

void TcxCustomEditListBox::RecreateWindow() {
  if (HandleAllocated()) RecreateWnd();
}

void TcxCustomEditListBox::SetReadingRightToLeft(bool Value) {
  if (FReadingRightToLeft == Value) return;
  FReadingRightToLeft = Value;
  Invalidate();
}

void TcxCustomEditListBox::CMFontChanged(TMessage& Message) {
  TcxCustomInnerListBox::CMFontChanged(Message);
  SetItemHeight(GetDefaultItemHeight());
}

void TcxCustomEditListBox::DrawItemText(Integer AIndex, const TRect& ARect) {
  TRect r = ARect;
  if (FReadingRightToLeft) r.Right -= cxEditListBoxTextIndent;
  else r.Left += cxEditListBoxTextIndent;
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsClear);
  const Cardinal flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (FReadingRightToLeft ? DT_RIGHT : DT_LEFT);
  DrawText(canvas->Handle(), GetItemText(AIndex), r, flags);
  canvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomEditListBox::DrawItem(Integer Index, const TRect& ARect, TOwnerDrawState AState) {
  TCanvas* canvas = Canvas();
  const bool selected = (AState & odSelected) != 0;
  canvas->Brush()->SetColor(selected ? clHighlight : Color());
  canvas->Font()->SetColor(selected ? clHighlightText : ((AState & odDisabled) ? clGrayText : Font()->Color()));
  canvas->FillRect(ARect);
  if (Index >= 0) DrawItemText(Index, ARect);
}

void TcxCustomEditListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Selects without taking the focus from the editor (which would close
  // the popup holding the list).
  if (Button == mbLeft) ListMouseDown(Shift, X, Y);
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TcxCustomEditListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  const bool skip = FSkipHotTrack;
  FSkipHotTrack = false;
  if (!skip && !(Shift & (ssLeft | ssRight | ssMiddle)) && !MouseCapture()) {
    const Integer index = ItemAtPos(TPoint{X, Y}, true);
    if (index >= 0 && index != ItemIndex()) HotTrack(index);
  }
  TcxCustomInnerListBox::MouseMove(Shift, X, Y);
}

void TcxCustomEditListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomInnerListBox::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const Integer index = ItemAtPos(TPoint{X, Y}, true);
  if (index < 0) return;
  ReleaseCapture();
  SelectItem(index);
}

bool TcxCustomEditListBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  if (Container()) return TcxCustomInnerListBox::DoMouseWheel(Shift, WheelDelta, MousePos);
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (WheelDelta == 0 || !HandleAllocated()) return false;
  const Integer lines = Mouse ? Mouse->WheelScrollLines() : 3;
  // A notch moves WheelScrollLines lines; a partial delta moves its share.
  const Integer steps = std::abs(WheelDelta) * lines / WHEEL_DELTA;
  const WPARAM code = WheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN;
  for (Integer i = 0; i < steps; ++i) SendMessage(Handle(), WM_VSCROLL, code, 0);
  return true;
}
