// The text a cell or a closed editor shows for a value, asked of the
// editor's settings alone (a tree-list cell has no editor window): every
// text-based kind gives its value's text, never an empty cell for a value it
// can show, and never raises for one it cannot.
#include <gtest/gtest.h>

#include "editors/cxCalc.h"
#include "editors/cxCurrencyEdit.h"
#include "editors/cxDateEdit.h"
#include "editors/cxSpinEdit.h"
#include "editors/cxTextEdit.h"
#include "editors/cxTimeEdit.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"

namespace {

struct TLocaleScope {
  TLocaleScope() {
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ThousandSeparator = u',';
    FormatSettings().ShortDateFormat = u"yyyy-mm-dd";
    FormatSettings().DateSeparator = u'-';
  }
  ~TLocaleScope() { FormatSettings() = Saved; }
  TFormatSettings Saved = FormatSettings();
};

TEST(EditDisplayText, PlainTextKeepsItsValueWithEchoAndCase) {
  TcxTextEditProperties Text(nullptr);
  EXPECT_EQ(Text.GetDisplayTextOfValue(Variant(String(u"地质调查 EPSG:4490"))), u"地质调查 EPSG:4490");
  EXPECT_EQ(Text.GetDisplayTextOfValue(Null()), u"");
  Text.SetCharCase(ecUpperCase);
  EXPECT_EQ(Text.GetWideHintText(Variant(String(u"abc"))), u"ABC");
  Text.SetCharCase(ecNormal);
  Text.SetEchoMode(eemPassword);
  EXPECT_EQ(Text.GetWideHintText(Variant(String(u"abc"))), u"***");
}

TEST(EditDisplayText, NumericKindsFormatAndNeverRaise) {
  TLocaleScope Locale;
  TcxCurrencyEditProperties Currency(nullptr);
  const String Shown = Currency.GetDisplayTextOfValue(Variant(1234.5));
  EXPECT_NE(Shown.find(u"1,234.5"), String::npos) << StringToUTF8(Shown);
  // A text that is no number shows nothing rather than raising in a paint.
  TcxSpinEditProperties Spin(nullptr);
  EXPECT_EQ(Spin.GetDisplayTextOfValue(Variant(String(u"abc"))), u"");
  EXPECT_EQ(Spin.GetDisplayTextOfValue(Variant(7)), u"7");
  TcxCalcEditProperties Calc(nullptr);
  EXPECT_EQ(Calc.GetDisplayTextOfValue(Variant(42.0)), u"42");
}

// A numeric text kind without a display format shows the value's own
// string form: a text keeps its digits ("1234.50" is not printed again as
// 1234.5). (The calculator formats by its own precision rule.)
TEST(EditDisplayText, NumericKindsWithoutADisplayFormatShowTheValuesStringForm) {
  TLocaleScope Locale;
  TcxSpinEditProperties Spin(nullptr);
  Spin.SetValueType(vtFloat);
  const struct {
    Variant Value;
    const char16_t* Shown;
  } cases[] = {{Variant(String(u"1234.50")), u"1234.50"},
               {Variant(1234.5), u"1234.5"},
               {Variant(String(u"007")), u"007"},
               {Variant(String(u"abc")), u""}};
  for (const auto& c : cases)
    EXPECT_EQ(StringToUTF8(Spin.GetDisplayTextOfValue(c.Value)), StringToUTF8(c.Shown)) << StringToUTF8(VarToStr(c.Value));
  Spin.SetDisplayFormat(u"0.0");
  EXPECT_EQ(Spin.GetDisplayTextOfValue(Variant(String(u"1234.50"))), u"1234.5") << "a display format formats";
}

// A kind that works on the text (value kind 1) is handed the text its data
// shows, a field's display text with the field's own format: it shows that
// text as it is (with echo and case), not formatted again, and not emptied
// because the formatted text is no number to it.
struct TTextKindCurrencyProperties : TcxCurrencyEditProperties {
  using TcxCurrencyEditProperties::TcxCurrencyEditProperties;
  Integer GetValueKind(bool) const override { return cxEditValueKindText; }
};

TEST(EditDisplayText, AKindThatWorksOnTheTextKeepsTheValueAsItIs) {
  TLocaleScope Locale;
  TTextKindCurrencyProperties Currency(nullptr);
  Currency.SetDisplayFormat(u"0.000");
  struct TCase {
    Variant Value;
    const char16_t* Shown;
  } cases[] = {
      {Variant(String(u"¥1,234.50")), u"¥1,234.50"},
      {Variant(String(u"1234.5")), u"1234.5"},
      {Null(), u""},
  };
  for (const TCase& c : cases) EXPECT_EQ(Currency.GetDisplayTextOfValue(c.Value), c.Shown) << StringToUTF8(c.Shown);
  Currency.SetEchoMode(eemPassword);
  EXPECT_EQ(Currency.GetWideHintText(Variant(String(u"1,5"))), u"***");
  // The same kind working on the value formats it.
  TcxCurrencyEditProperties ValueKind(nullptr);
  ValueKind.SetDisplayFormat(u"0.000");
  EXPECT_EQ(ValueKind.GetDisplayTextOfValue(Variant(String(u"1234.5"))), u"1234.500");
}

TEST(EditDisplayText, DateAndTimeKindsShowTheirValue) {
  TLocaleScope Locale;
  TcxDateEditProperties Date(nullptr);
  const String Day = Date.GetDisplayTextOfValue(VarFromDateTime(EncodeDate(2026, 12, 10)));
  EXPECT_NE(Day.find(u"2026"), String::npos) << StringToUTF8(Day);
  EXPECT_NE(Day.find(u"12"), String::npos) << StringToUTF8(Day);
  EXPECT_EQ(Date.GetDisplayTextOfValue(Null()), u"");
  TcxTimeEditProperties Time(nullptr);
  const String Clock = Time.GetDisplayTextOfValue(VarFromDateTime(EncodeTime(13, 45, 0, 0)));
  EXPECT_NE(Clock.find(u"45"), String::npos) << StringToUTF8(Clock);
}

}  // namespace
