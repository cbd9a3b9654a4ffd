/*
 * Tests the data utilities that read process-wide state: the currency display format and week
 * start built from FormatSettings(), date and time splitting, text-or-prefix matching, the default
 * data binding, and filter-text lookup through a settable hook. SettingsScope copies the format
 * settings on entry and writes them back on exit, so a test may change FormatSettings() freely
 * inside its scope. The filter-text test changes a process-wide hook and replacement table, and
 * sets the hook back to nullptr before it ends, so later tests see plain resource strings.
 */
#include "data/cxDataUtils.h"

#include <gtest/gtest.h>

#include "data/cxFilterConsts.h"
#include "foundation/cxClasses.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/formatsettings.h"

namespace {

// Replaces the process format settings for one test.
class SettingsScope {
public:
  // The copy is taken at construction and written back by the destructor, so every change made
  // while the scope lives is undone when the test body ends, even if some expectations failed.
  SettingsScope() : FSaved(FormatSettings()) {}
  ~SettingsScope() { FormatSettings() = FSaved; }

private:
  TFormatSettings FSaved;
};

TEST(DataUtils, CurrencyDisplayFormat) {
  struct Case {
    Byte Decimals;
    const char16_t* Symbol;
    Byte Placement;
    const char16_t* Expected;
  };
  // The placement codes, read from these cases: 0 puts the symbol before the number, 1 after it, 2
  // before it with a space, 3 after it with a space. A dot or comma inside the symbol is quoted so
  // it is not read as a format character: "Rs." becomes Rs'.' and "a,b" becomes a','b. With 0
  // decimals the pattern keeps its trailing dot: ",0.€".
  const Case Cases[] = {
      {2, u"", 0, u",0.00"},         {2, u"$", 0, u"$,0.00"},      {2, u"$", 1, u",0.00$"},
      {2, u"¥", 2, u"¥ ,0.00"},      {3, u"kr", 3, u",0.000 kr"},  {0, u"€", 1, u",0.€"},
      {2, u"Rs.", 0, u"Rs'.',0.00"}, {1, u"a,b", 1, u",0.0a','b"},
  };
  SettingsScope Scope;
  for (const Case& C : Cases) {
    FormatSettings().CurrencyDecimals = C.Decimals;
    FormatSettings().CurrencyString = C.Symbol;
    FormatSettings().CurrencyFormat = C.Placement;
    // (&C - Cases) is the index of the case in the array, printed when the expectation fails.
    EXPECT_EQ(GetCurrencyDisplayFormat(), C.Expected) << "case " << (&C - Cases);
  }
}

TEST(DataUtils, WeeksAndDays) {
  SettingsScope Scope;
  // 9 December 2024 is a Monday and 15 December is the Sunday of the same week.
  const TDateTime Monday = EncodeDate(2024, 12, 9), Sunday = EncodeDate(2024, 12, 15);
  FormatSettings().LocaleGivesFirstDayOfWeek = true;
  FormatSettings().FirstDayOfWeek = 1;
  EXPECT_EQ(LocaleFirstDayOfWeek(), 1);
  EXPECT_EQ(StartOfWeek(Monday), Monday);
  // A time of day on the Sunday, 18:00 here, still maps back to the Monday, and the result has no
  // time part.
  EXPECT_EQ(StartOfWeek(Sunday + 0.75), Monday);
  FormatSettings().FirstDayOfWeek = 0;
  EXPECT_EQ(LocaleFirstDayOfWeek(), 0);
  // FirstDayOfWeek 0 starts the week on Sunday, so Monday's week began the day before, on 8
  // December.
  EXPECT_EQ(StartOfWeek(Monday), Monday - 1);
  EXPECT_EQ(StartOfWeek(Sunday), Sunday);
  FormatSettings().FirstDayOfWeek = 6;
  // With 6 the week starts on Saturday, the 14th.
  EXPECT_EQ(StartOfWeek(Sunday), Sunday - 1);

  // A locale with no first day of its own starts the week on Monday.
  struct LocaleCase {
    String Name;
    Integer FirstDay;
  };
  // Two of the names have no first day of their own: "C" and an unknown name both fall back to
  // Monday (1).
  const LocaleCase Locales[] = {{u"C", 1}, {u"xx_NOWHERE", 1}, {u"en_US", 0}, {u"de_DE", 1}};
  for (const LocaleCase& L : Locales) {
    FormatSettings() = GetLocaleFormatSettings(L.Name);
    EXPECT_EQ(LocaleFirstDayOfWeek(), L.FirstDay) << StringToUTF8(L.Name);
  }
  // The invariant settings give no locale week start either, so the week again begins on Monday.
  FormatSettings() = TFormatSettings::Invariant();
  EXPECT_EQ(StartOfWeek(Sunday), Monday);
  EXPECT_EQ(StartOfWeek(Monday + 0.5), Monday);

  // 45000.75 splits into the whole day 45000 and the fraction 0.75, which is 18:00.
  EXPECT_EQ(DateOfDateTime(45000.75), 45000);
  EXPECT_DOUBLE_EQ(TimeOfDateTime(45000.75), 0.75);
}

TEST(DataUtils, SameTextOrPrefix) {
  struct Case {
    const char16_t *Text, *Pattern;
    bool Partial, Expected;
  };
  // Partial lets the pattern match as a prefix of the text; otherwise the whole text must match.
  // Case is ignored, also for É/é. An empty pattern matches only an empty text, even when Partial
  // is set.
  const Case Cases[] = {
      {u"Geology", u"geo", true, true},  {u"Geology", u"geo", false, false},
      {u"Geology", u"GEOLOGY", false, true}, {u"", u"", true, true},
      {u"", u"", false, true},           {u"a", u"", true, false},
      {u"ge", u"geo", true, false},      {u"Éclair", u"éc", true, true},
      {u"地质调查", u"地质", true, true},  {u"地质调查", u"地质", false, false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(SameTextOrPrefix(C.Text, C.Pattern, C.Partial), C.Expected) << "case " << (&C - Cases);
}

TEST(DataUtils, TheSimpleDataBindingGivesANullValueAndChangesNothing) {
  TComponent Owner(nullptr);
  TcxDataBinding Binding(&Owner, nullptr);
  // The calls below go through the base-class pointer, so they reach whatever TcxDataBinding
  // overrides.
  TcxCustomDataBinding* Base = &Binding;
  EXPECT_EQ(Base->Owner(), &Owner);
  EXPECT_EQ(Base->GetOwner(), &Owner);
  Integer ControlCalls = 0;
  // Both events count into one counter; the final check expects it to stay 0.
  Binding.OnValueToControl =
      TcxCustomDataBinding::TcxDataBindingNotifyEvent(&ControlCalls, [&](Integer, Integer) { ++ControlCalls; });
  Binding.OnControlToValue =
      TcxCustomDataBinding::TcxDataBindingNotifyEvent(&ControlCalls, [&](Integer, Integer) { ++ControlCalls; });
  EXPECT_TRUE(Base->CanGiveValue());
  EXPECT_TRUE(VarIsNull(Base->GetDisplayValue(false)));
  EXPECT_TRUE(VarIsNull(Base->GetDisplayValue(true)));
  EXPECT_TRUE(Base->CanEdit());
  EXPECT_FALSE(Base->UpdateAction(nullptr));
  EXPECT_EQ(Base->FirstStateHook(), 0);
  EXPECT_EQ(Base->SecondStateHook(), 0);
  EXPECT_EQ(Base->ValueStateQuery(), 0);
  Base->FirstNoticeHook();
  Base->SecondNoticeHook();
  // Escape and leaving the control neither show nor take a value.
  Base->Reset();
  // Neither UpdateData nor StoreValue raises OnControlToValue or OnValueToControl here.
  Base->UpdateData();
  Base->StoreValue(Variant(5));
  EXPECT_EQ(ControlCalls, 0);
}

TEST(DataUtils, DataBindingDefaultsAndHandlers) {
  // A base binding with no owner.
  TcxCustomDataBinding Binding(nullptr, nullptr);
  Integer Calls = 0, Last1 = 0, Last2 = 0;
  // Only OnValueToControl gets a handler, so DataChanged and ControlToValue below find nothing to
  // call. Inside the lambda, commas join the three statements into one expression.
  Binding.OnValueToControl = TcxCustomDataBinding::TcxDataBindingNotifyEvent(
      &Calls, [&](Integer A, Integer B) { ++Calls, Last1 = A, Last2 = B; });
  Binding.ValueToControl(3, 4);
  Binding.DataChanged(1, 1);     // no handler: nothing
  Binding.ControlToValue(1, 1);  // no handler: nothing
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Last1, 3);
  EXPECT_EQ(Last2, 4);
  EXPECT_TRUE(VarIsNull(Binding.GetDisplayValue(true)));
  EXPECT_TRUE(Binding.CanEdit());
  EXPECT_TRUE(Binding.CanModify());
  EXPECT_FALSE(Binding.ExecuteAction(nullptr));
}

// A hook that puts "!" in front of the resource text, so a caption that came through the hook can
// be told apart.
String Shouting(const TResourceString& AText) { return String(u"!") + AText.Text; }

// Without a hook the filter texts are the resource strings themselves; with
// the library's accessor as the hook they are replaced with the other texts.
TEST(FilterTexts, AreTheResourceStringsOrComeThroughAHook) {
  EXPECT_EQ(cxGetFilterText(cxSFilterOperatorEqual), u"equals");
  // The table alone changes nothing; its replacement shows only once LoadResourceText is installed
  // as the hook.
  InstallTextReplacementTable({u"equals"}, {u"等于"});
  EXPECT_EQ(cxGetFilterText(cxSFilterOperatorEqual), u"equals");
  SetFilterTextHook(&LoadResourceText);
  EXPECT_EQ(cxGetFilterText(cxSFilterOperatorEqual), u"等于");
  // The table is removed before the next hook is installed, so later tests do not see it.
  UninstallTextReplacementTable();
  SetFilterTextHook(&Shouting);
  String Text;
  LoadFilterText(cxSFilterBoxAllCaption, Text);
  EXPECT_EQ(Text, u"!(All)");
  // A null hook brings back the plain resource strings and leaves no hook behind for other tests.
  SetFilterTextHook(nullptr);
  EXPECT_EQ(cxGetFilterText(cxSFilterBoxAllCaption), u"(All)");
}

}  // namespace
