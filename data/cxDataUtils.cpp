/*
 * Reads the process format settings for three locale helpers: the currency display format, the
 * first day of the week and the start of a week. It also wraps the date and time parts of a
 * date-time and has the case-blind text test used by incremental search.
 */
#include "data/cxDataUtils.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/sysutils.h"

String GetCurrencyDisplayFormat() {
  const TFormatSettings& Settings = FormatSettings();
  const String Number = u",0." + String(Settings.CurrencyDecimals, u'0');
  String Symbol;
  // A "," or "." in the symbol is quoted so that the format does not read it as a thousands or
  // decimal mark.
  for (Char C : Settings.CurrencyString) {
    if (C == u',' || C == u'.')
      Symbol += String(u"'") + C + u"'";
    else
      Symbol += C;
  }
  // Without a symbol the number format stands alone, whatever CurrencyFormat says.
  if (Symbol.empty()) return Number;
  switch (Settings.CurrencyFormat) {
    case 0:
      return Symbol + Number;
    case 1:
      return Number + Symbol;
    case 2:
      return Symbol + u" " + Number;
    // Format 3 and any value outside 0..2 put the symbol after the number, with a blank.
    default:
      return Number + u" " + Symbol;
  }
}

TDateTime DateOfDateTime(TDateTime AValue) { return DateOf(AValue); }

TDateTime TimeOfDateTime(TDateTime AValue) { return TimeOf(AValue); }

Integer LocaleFirstDayOfWeek() {
  const TFormatSettings& Settings = FormatSettings();
  const Integer Day = Settings.FirstDayOfWeek;
  // A day outside 0..6 counts as no answer from the locale.
  if (!Settings.LocaleGivesFirstDayOfWeek || Day < 0 || Day > 6) return cxDefaultFirstDayOfWeek;
  return Day;
}

TDateTime StartOfWeek(TDateTime ADate) {
  const TDateTime Day = DateOf(ADate);
  const Integer WeekDay = DayOfWeek(Day) - 1;  // 0 Sunday
  // The +7 keeps the offset from going negative: Sunday (0) with a Monday start (1) gives (0 - 1 +
  // 7) % 7 = 6 days back, and Wednesday (3) gives 2.
  return Day - (WeekDay - LocaleFirstDayOfWeek() + 7) % 7;
}

bool SameTextOrPrefix(const String& AText, const String& APattern, bool APartial) {
  const String Text = AnsiUpperCase(AText), Pattern = AnsiUpperCase(APattern);
  if (Pattern.empty()) return Text.empty();
  if (!APartial) return Text == Pattern;
  // The size test comes first so that compare never reads past the end of Text.
  return Text.size() >= Pattern.size() && Text.compare(0, Pattern.size(), Pattern) == 0;
}
