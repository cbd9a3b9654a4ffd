/*
 * Tests how the format controller turns the shared format settings into parsed date and time
 * items, masks, display and entry patterns and currency text, and how it tells its listeners when
 * settings change. Every test works on the global FormatSettings() and the one controller from
 * GetFormatController(), so a settings change counts only after UpdateFormats rebuilds the derived
 * fields. The fixture starts each test from the invariant settings and puts the saved ones back
 * afterwards. Describe and MaskTakes turn parse results and regular-expression masks into plain
 * strings and assertions that gtest can compare and print.
 */
#include "editors/cxFormats.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editors/cxDateUtils.h"
#include "editors/cxMaskEdit.h"
#include "editors/cxRegExpr.h"
#include "editors/cxStandardMask.h"
#include "foundation/cxClasses.h"
#include "platform/gui/application.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/sysutils.h"

namespace {

// Converts to UTF-8 so that gtest compares and prints non-ASCII text such as 年 or € readably in
// failure messages.
std::string Utf8(const String& s) { return StringToUTF8(s); }

// The items of a format info in short: kind, then the text in brackets.
std::string Describe(const TcxDateTimeFormatInfo& AInfo) {
  // Indexed directly by Item.Kind, so the order has to follow the values of the item kinds; the
  // expectations below read fikDateSeparator as "/".
  static const char* const Names[] = {"L", "Y", "M", "D", "H", "N", "S", "Z", "AP", "/", ":"};
  std::string Result;
  for (const auto& Item : AInfo.Items) {
    // A blank goes between items but not before the first, so "m/d" gives "M(M) / D(D)".
    if (!Result.empty()) Result += ' ';
    Result += Names[Item.Kind];
    // Separators show only their kind, so a case reads the same whichever separator character the
    // settings hold.
    if (Item.Kind != fikDateSeparator && Item.Kind != fikTimeSeparator) Result += "(" + Utf8(Item.Text) + ")";
  }
  return Result;
}

// Whether the regular expression takes AText whole: every character fits
// and the text is a complete match.
testing::AssertionResult MaskTakes(const String& AMask, const String& AText) {
  TcxRegExpr R;
  try {
    // A mask that does not compile is reported with its first error instead of throwing out of the
    // test.
    R.Compile(AMask);
  } catch (const EcxRegExprError& E) {
    return testing::AssertionFailure() << "does not compile: " << Utf8(E.Errors()[0].Describe());
  }
  // Characters go in one at a time, as typing them would; the first one Advance refuses is
  // reported by its 1-based position.
  for (size_t I = 0; I < AText.size(); ++I) {
    Char C = AText[I];
    if (!R.Advance(C)) return testing::AssertionFailure() << "refuses character " << I + 1 << " of " << Utf8(AText);
  }
  // Taking every character is not enough: with a date mask, "6/10/" could pass each Advance and
  // still lack its year.
  if (!R.IsComplete()) return testing::AssertionFailure() << Utf8(AText) << " is not complete";
  return testing::AssertionSuccess();
}

// Runs each test with chosen format settings; the controller follows them.
class cxFormatsTest : public ::testing::Test {
protected:
  // Every test starts from the invariant settings, the ones the "US" locale case below expects.
  void SetUp() override { UseLocale(TFormatSettings::Invariant()); }
  void TearDown() override {
    // The replacement table goes before the settings are restored, so the masks that UpdateFormats
    // rebuilds no longer carry replaced words.
    UninstallTextReplacementTable();
    FormatSettings() = FSaved;
    GetFormatController()->UpdateFormats();
  }
  // Assigning the settings alone leaves the controller's masks and patterns stale; UpdateFormats
  // rebuilds them, and the controller is returned so a call can read a field straight away.
  static TcxFormatController* UseLocale(const TFormatSettings& ASettings) {
    FormatSettings() = ASettings;
    GetFormatController()->UpdateFormats();
    return GetFormatController();
  }

  // Initialised when the fixture is built, before SetUp runs, so it holds the settings that were
  // in force before the test changed them.
  TFormatSettings FSaved = FormatSettings();
};

// A locale whose names, markers and separators hold apostrophes and dots.
TFormatSettings ApostropheLocale() {
  // Indexes 0, 2 and 5 are January, March and June; the apostrophes and dots in names, separators
  // and markers must come out escaped in the generated masks.
  TFormatSettings S = TFormatSettings::Invariant();
  S.ShortDateFormat = u"dd/mmm/yyyy";
  S.DateSeparator = u'\'';
  S.ShortMonthNames[0] = u"jan'";
  S.ShortMonthNames[2] = u"m'rz";
  S.ShortMonthNames[5] = u"ju'n";
  S.LongTimeFormat = u"hh:nn ampm";
  S.TimeSeparator = u'.';
  S.TimeAMString = u"a'm";
  S.TimePMString = u"p.m.";
  return S;
}

// A short date format with literal text that holds an apostrophe.
TFormatSettings LiteralLocale() {
  TFormatSettings S = TFormatSettings::Invariant();
  // The double-quoted literal holds an apostrophe, which has to survive into the display pattern,
  // the entry format and the masks.
  S.ShortDateFormat = u"yyyy\"年'\"mm/dd";
  S.DateSeparator = u'-';
  S.LongTimeFormat = u"hh:nn:ss";
  return S;
}

// Literal text at the ends of the date and the time.
TFormatSettings EndLiteralLocale() {
  TFormatSettings S = TFormatSettings::Invariant();
  // The literals stand last in both the date and the time format, so the date-time pattern must
  // join them with the blank in between.
  S.ShortDateFormat = u"d/mm/yyyy\" г.\"";
  S.DateSeparator = u'.';
  S.LongTimeFormat = u"h:nn:ss\" ч.\"";
  return S;
}

// ---- Parsing formats ------------------------------------------------------------------------

TEST_F(cxFormatsTest, ParseFormatIntoItems) {
  // "ddddd", "dddddd", "t", "c" and the empty format expand through the settings' short date, long
  // date and time formats; a format with the era "g" gives no items at all.
  const struct {
    const char16_t* Format;
    const char* Items;
  } Cases[] = {
      {u"m/d/yyyy", "M(M) / D(D) / Y(YYYY)"},
      {u"h:nn:ss ampm", "H(12H) : N(NN) : S(SS) L( ) AP(AMPM)"},
      {u"hh:mm", "H(24HH) : N(NN)"},
      {u"hh'h'mm", "H(24HH) L(h) N(NN)"},          // "m" after "h" is minutes
      {u"ampm h", "AP(AMPM) L( ) H(12H)"},         // a marker before the hour counts too
      {u"H AM/PM", "H(12H) L( ) AP(AM/PM)"},
      {u"hhh a/p", "H(12HH) L( ) AP(a/p)"},
      {u"yyyy\"年\"m\"月\"d\"日\"", "Y(YYYY) L(年) M(M) L(月) D(D) L(日)"},
      {u"dddd, mmmm d", "D(DDDD) L(, ) M(MMMM) L( )"},  // a second day is ignored
      {u"aaaa aaa a", "D(DDDD) L(  a)"},
      {u"ddddd", "M(M) / D(D) / Y(YYYY)"},
      {u"dddddd", "D(DDDD) L(, ) M(MMMM) L( , ) Y(YYYY)"},
      {u"t", "H(12H) : N(NN) L( ) AP(AMPM)"},
      {u"", "M(M) / D(D) / Y(YYYY) L( ) H(12H) : N(NN) : S(SS) L( ) AP(AMPM)"},
      {u"c", "M(M) / D(D) / Y(YYYY) L( ) H(12H) : N(NN) : S(SS) L( ) AP(AMPM)"},
      {u"g/yy", ""},
      {u"yy/gg", ""},
      {u"yyyy ampm", "Y(YYYY) L( )"},  // a marker without an hour goes
      {u"yy mmmmm zzzz eee", "Y(YY) L( ) M(MMMM) L( ) Z(ZZZ) L( )"},
      {u"'it''s' xQ", "L(its xQ)"},
      {u"yyyy😀mm", "Y(YYYY) L(😀) M(MM)"},
  };
  for (const auto& Case : Cases) {
    TcxDateTimeFormatInfo Info;
    // FormatSettings() here holds the invariant settings from SetUp, and the expansions of
    // "ddddd", "t" and "c" come from them.
    ParseDateTimeFormat(Case.Format, FormatSettings(), Info);
    EXPECT_EQ(Describe(Info), Case.Items) << Utf8(Case.Format);
  }
}

TEST_F(cxFormatsTest, FormatsThatInsertThemselvesEnd) {
  // The "c" short date format and the "tt" long time format expand to one another.
  TFormatSettings S = TFormatSettings::Invariant();
  S.ShortDateFormat = u"c";
  S.LongTimeFormat = u"tt";
  S.ShortTimeFormat = u"c";
  TcxDateTimeFormatInfo Info;
  ParseDateTimeFormat(u"c", S, Info);
  // The expansion stops instead of recursing; only the blanks between the sections remain as one
  // literal.
  EXPECT_EQ(Describe(Info), "L(   )");
  const TcxFormatController* C = UseLocale(S);
  // Even with no date items, the date mask still takes the smart words.
  EXPECT_TRUE(MaskTakes(C->RegExprDateMask, u"today"));
}

TEST_F(cxFormatsTest, ItemLengthsAndPositions) {
  TFormatSettings S = TFormatSettings::Invariant();
  S.TimeAMString = u"a.m.";
  S.TimePMString = u"pm";
  const TcxFormatController* C = UseLocale(S);
  TcxDateTimeFormatInfo Info;
  ParseDateTimeFormat(u"m/d/yyyy h:nn ampm", S, Info);
  // 21 = month 2 + "/" 1 + day 2 + "/" 1 + year 4 + blank 1 + hour 2 + ":" 1 + minutes 2 + blank 1
  // + ampm 4; single letters take two places.
  EXPECT_EQ(C->GetDateTimeFormatTextLength(Info), 21);

  // Positions are 1-based: 0 and 22 fall outside, 1 and 2 both land in the month starting at 1,
  // and 21 is the last place of the marker starting at 18.
  const struct {
    Integer Position;
    bool Found;
    TcxDateTimeFormatItemKind Kind;
    Integer Start, Length;
  } Cases[] = {
      {0, false, fikLiteral, 0, 0},       {1, true, fikMonth, 1, 2},   {2, true, fikMonth, 1, 2},
      {3, true, fikDateSeparator, 3, 1},  {7, true, fikYear, 7, 4},    {11, true, fikLiteral, 11, 1},
      {12, true, fikHour, 12, 2},         {14, true, fikTimeSeparator, 14, 1},
      {17, true, fikLiteral, 17, 1},      {18, true, fikAmPm, 18, 4},  {21, true, fikAmPm, 18, 4},
      {22, false, fikLiteral, 0, 0},
  };
  for (const auto& Case : Cases) {
    TcxDateTimeFormatItemKind Kind = fikLiteral;
    Integer Start = 0, Length = 0;
    // Starting from apsAP means the apsLocale check proves that the call wrote the style.
    TcxAmPmStyle Style = apsAP;
    ASSERT_EQ(FindDateTimeFormatItemAt(Info, Case.Position, Kind, Start, Length, Style), Case.Found)
        << Case.Position;
    if (!Case.Found) continue;
    EXPECT_EQ(Kind, Case.Kind) << Case.Position;
    EXPECT_EQ(Start, Case.Start) << Case.Position;
    EXPECT_EQ(Length, Case.Length) << Case.Position;
    if (Kind == fikAmPm) {
      EXPECT_EQ(Style, apsLocale);
    }
  }

  // Position 4 is the first place of the marker after the two-place hour and the blank, so the
  // whole text is 3 + the marker's length.
  const struct {
    const char16_t* Format;
    Integer Length;
    TcxAmPmStyle Style;
  } Markers[] = {{u"h a/p", 1, apsAP}, {u"h AM/PM", 2, apsAMPM}, {u"h ampm", 4, apsLocale}};
  for (const auto& Marker : Markers) {
    ParseDateTimeFormat(Marker.Format, S, Info);
    TcxDateTimeFormatItemKind Kind = fikLiteral;
    Integer Start = 0, Length = 0;
    TcxAmPmStyle Style = apsAP;
    ASSERT_TRUE(FindDateTimeFormatItemAt(Info, 4, Kind, Start, Length, Style)) << Utf8(Marker.Format);
    EXPECT_EQ(Kind, fikAmPm);
    EXPECT_EQ(Length, Marker.Length);
    EXPECT_EQ(Style, Marker.Style);
    EXPECT_EQ(C->GetDateTimeFormatTextLength(Info), 3 + Marker.Length);
  }
  // Month and day names count 3, milliseconds nothing.
  ParseDateTimeFormat(u"dddd mmm zzz", S, Info);
  // 8 = dddd 3 + blank 1 + mmm 3 + blank 1 + zzz 0.
  EXPECT_EQ(C->GetDateTimeFormatTextLength(Info), 8);
}

// ---- Formats derived from the locale ----------------------------------------------------------

struct TLocaleCase {
  const char* Name;
  TFormatSettings Settings;
  const char16_t* StandardDateMask;
  const char16_t* StandardDateTimeMask;
  const char16_t* DateDisplayPattern;
  const char16_t* DateTimeDisplayPattern;
  const char16_t* DateEntryFormat;
  std::vector<String> Dates;      // taken by the date mask
  // Taken by the date-time mask. The blank after the date and the literals
  // of the time format are required even where the time or the marker after
  // them is left out: the editor inserts them as forced characters.
  std::vector<String> DateTimes;
  std::vector<String> Refused;    // refused by the date-time mask
};

// The zh_CN and de_DE settings come from the platform's locale data; the other cases are built in
// this file.
std::vector<TLocaleCase> LocaleCases() {
  // Among the refused texts, month 13, day 32, a two-digit year, hour 13 under a 12-hour marker
  // and an offset of five digits are each out of range.
  return {
      {"US", TFormatSettings::Invariant(), u"!99/99/9999;1; ", u"!99/99/9999\\ 99:99:99\\ cc;1; ",
       u"mm/dd/yyyy", u"mm/dd/yyyy' 'hh:nn:ss' 'ampm", u"mm/dd/yyyy",
       {u"6/10/2024", u"12/31/2024", u"Jun/1/2024", u"today+3", u"bom", u"eom-1234"},
       {u"6/10/2024 ", u"6/10/2024 10:30:15 PM", u"6/10/2024 9:05:00 ", u"now-1", u"Monday"},
       {u"13/10/2024", u"6/32/2024", u"6/10/24", u"6/10/2024 13:00:00", u"today+12345", u"nowx"}},
      {"zh_CN", GetLocaleFormatSettings(u"zh_CN"), u"!9999/99/99;1; ", u"!9999/99/99\\ 99:99:99;1; ",
       u"yyyy/mm/dd", u"yyyy/mm/dd' 'hh:nn:ss", u"yyyy/mm/dd",
       {u"2024/6/10", u"2024/6月/10"},
       {u"2024/06/10 22:30:15", u"2024/6/10 "},
       {u"2024/6/10 24:00:00", u"2024年6月10日"}},
      {"de_DE", GetLocaleFormatSettings(u"de_DE"), u"!99/99/9999;1; ", u"!99/99/9999\\ 99:99:99;1; ",
       u"dd/mm/yyyy", u"dd/mm/yyyy' 'hh:nn:ss", u"dd/mm/yyyy",
       {u"10.6.2024", u"10.März.2024", u"10.Sept..2024"},
       {u"10.06.2024 22:30:15"},
       {u"10/06/2024", u"10.06.2024 22.30.15"}},
      {"apostrophes", ApostropheLocale(), u"!99/lll/9999;1; ", u"!99/lll/9999\\ 99:99\\ cccc;1; ",
       u"dd/mmm/yyyy", u"dd/mmm/yyyy' 'hh:nn' 'ampm", u"dd/mmm/yyyy",
       {u"10'ju'n'2024", u"10'm'rz'2024", u"1'jan''2024", u"10'6'2024"},
       {u"10'ju'n'2024 10.30 p.m.", u"10'6'2024 10.30 a'm"},
       {u"10'ju'n'2024 10:30"}},
      {"literal", LiteralLocale(), u"!9999\\年\\'99/99;1; ", u"!9999\\年\\'99/99\\ 99:99:99;1; ",
       u"yyyy'年'\"'\"mm/dd", u"yyyy'年'\"'\"mm/dd' 'hh:nn:ss", u"yyyy\"年'\"mm/dd",
       {u"2024年'6-10"},
       {u"2024年'06-10 22:30:15"},
       {u"2024年6-10", u"2024-6-10"}},
      {"literals at the ends", EndLiteralLocale(), u"!99/99/9999\\ \\г\\.;1; ",
       u"!99/99/9999\\ \\г\\.\\ 99:99:99\\ \\ч\\.;1; ", u"dd/mm/yyyy' г.'",
       u"dd/mm/yyyy' г. 'hh:nn:ss' ч.'", u"dd/mm/yyyy\" г.\"",
       {u"10.6.2024 г."},
       {u"10.06.2024 г. 22:30:00 ч."},
       {u"10.06.2024 г.' 22:30:00 ч.", u"10.06.2024 22:30:00"}},
  };
}

TEST_F(cxFormatsTest, LocaleToMasksAndPatterns) {
  // The sample has an evening hour, so a 12-hour format has to show the PM marker and a 24-hour
  // one the value 22.
  const TDateTime Sample = EncodeDateTime(2024, 6, 10, 22, 30, 0, 0);
  for (const TLocaleCase& Case : LocaleCases()) {
    SCOPED_TRACE(Case.Name);
    const TcxFormatController* C = UseLocale(Case.Settings);
    EXPECT_EQ(Utf8(C->StandardDateMask), Utf8(Case.StandardDateMask));
    EXPECT_EQ(Utf8(C->StandardDateTimeMask), Utf8(Case.StandardDateTimeMask));
    EXPECT_EQ(Utf8(C->DateDisplayPattern), Utf8(Case.DateDisplayPattern));
    EXPECT_EQ(Utf8(C->DateTimeDisplayPattern), Utf8(Case.DateTimeDisplayPattern));
    EXPECT_EQ(Utf8(C->DateEntryFormat), Utf8(Case.DateEntryFormat));
    for (const String& Text : Case.Dates) EXPECT_TRUE(MaskTakes(C->RegExprDateMask, Text));
    for (const String& Text : Case.DateTimes) EXPECT_TRUE(MaskTakes(C->RegExprDateTimeMask, Text));
    for (const String& Text : Case.Refused) EXPECT_FALSE(MaskTakes(C->RegExprDateTimeMask, Text)) << Utf8(Text);

    // What the editors show is what their masks take, and it reads back.
    String Shown;
    // With false the text holds only the date and reads back to DateOf(Sample); with true it
    // carries the time as well.
    FormatDateValueText(true, false, Shown, Sample);
    EXPECT_TRUE(MaskTakes(C->RegExprDateMask, Shown));
    TDateTime Back = 0;
    EXPECT_TRUE(ParseDateText(Shown, Back)) << Utf8(Shown);
    EXPECT_EQ(Back, DateOf(Sample)) << Utf8(Shown);
    FormatDateValueText(true, true, Shown, Sample);
    EXPECT_TRUE(MaskTakes(C->RegExprDateTimeMask, Shown));
    EXPECT_TRUE(ParseDateText(Shown, Back)) << Utf8(Shown);
    // TDateTime counts days, so 1e-8 is under a millisecond and allows for rounding in the parse.
    EXPECT_NEAR(Back, Sample, 1e-8) << Utf8(Shown);

    // The standard mask takes the shown date (month names aside: they get
    // three places, and a longer name cannot fit).
    TcxStandardMask Standard;
    Standard.SetMask(C->StandardDateMask);
    String Picture = FormatDateTime(C->DateDisplayPattern, Sample);
    // A mask with "lll" gives month names three places, and a longer name cannot fit; that case is
    // skipped.
    if (C->StandardDateMask.find(u"lll") == String::npos) {
      EXPECT_TRUE(Standard.IsComplete(Picture)) << Utf8(Picture);
    }
  }
}

TEST_F(cxFormatsTest, ShortMonthNamesWithBlankSeparatorsTakeTheShownDate) {
  // Short month names between blanks: the masks take the text a date editor
  // shows ("25 Nov 2098"), typed one character after another.
  TFormatSettings S = TFormatSettings::Invariant();
  S.ShortDateFormat = u"dd/mmm/yyyy";
  S.DateSeparator = u' ';
  // A blank date separator means the masks have to take blanks typed as separators between the
  // day, the name and the year.
  const TcxFormatController* C = UseLocale(S);
  const TDateTime Sample = EncodeDate(2098, 11, 25);
  String Shown;
  FormatDateValueText(true, false, Shown, Sample);
  EXPECT_EQ(Utf8(Shown), "25 Nov 2098");
  EXPECT_TRUE(MaskTakes(C->RegExprDateMask, Shown));
  FormatDateValueText(true, true, Shown, Sample + EncodeTime(10, 20, 30, 0));
  EXPECT_TRUE(MaskTakes(C->RegExprDateTimeMask, Shown));
  TDateTime Back = 0;
  EXPECT_TRUE(ParseDateText(u"25 Nov 2098", Back));
  EXPECT_EQ(Back, Sample);
  // "mmm" limits the month to its three-letter short name.
  EXPECT_FALSE(MaskTakes(C->RegExprDateMask, u"25 November 2098")) << "three letters, as the format says";

  // Typed into a masked editor as a date editor uses the mask.
  for (TcxEditMaskKind Kind : {emkRegExpr, emkRegExprEx}) {
    SCOPED_TRACE(static_cast<int>(Kind));
    TcxMaskEditProperties Properties(nullptr);
    Properties.SetMaskKind(Kind);
    Properties.SetEditMask(C->RegExprDateMask);
    TcxMaskEditModel Model(&Properties);
    // KeyPress feeds the text as typed keys, blanks included, so the check covers what the model
    // does with each key and not only the finished string.
    for (Char Ch : String(u"25 Nov 2098")) Model.KeyPress(Ch);
    EXPECT_EQ(Utf8(Model.Text()), "25 Nov 2098");
    EXPECT_TRUE(Model.IsTextValid());
  }
}

TEST_F(cxFormatsTest, HourExpressionFollowsTheMarker) {
  TFormatSettings S = TFormatSettings::Invariant();
  S.ShortDateFormat = u"d/M/yyyy";
  S.LongTimeFormat = u"h:nn:ss AM/PM";
  const TcxFormatController* C = UseLocale(S);
  // Single-letter "d" and "M" are padded to two letters in the entry format, and "M" keeps its
  // case.
  EXPECT_EQ(Utf8(C->DateEntryFormat), "dd/MM/yyyy");
  EXPECT_EQ(Utf8(C->StandardDateMask), "!99/99/9999;1; ");
  EXPECT_EQ(Utf8(C->DateDisplayPattern), "dd/mm/yyyy");
  // With an AM/PM marker, the hour after the date's blank allows 1 to 12 with an optional leading
  // zero.
  EXPECT_NE(C->RegExprDateTimeMask.find(u"' '((0?[1-9]|1[012])\\:"), String::npos) << Utf8(C->RegExprDateTimeMask);
  EXPECT_TRUE(MaskTakes(C->RegExprDateTimeMask, u"1/2/2024 12:00:00 pm"));
  // The marker is taken in either case.
  EXPECT_TRUE(MaskTakes(C->RegExprDateTimeMask, u"1/2/2024 12:00:00 PM"));

  S.LongTimeFormat = u"h:nn:ss";
  C = UseLocale(S);
  // Without a marker, the hour allows 0 to 23.
  EXPECT_NE(C->RegExprDateTimeMask.find(u"' '(([01]?\\d|2[0-3])\\:"), String::npos) << Utf8(C->RegExprDateTimeMask);
  EXPECT_TRUE(MaskTakes(C->RegExprDateTimeMask, u"1/2/2024 23:59:59"));
}

TEST_F(cxFormatsTest, FormatWithEraLeavesOnlyTheWords) {
  TFormatSettings S = TFormatSettings::Invariant();
  S.ShortDateFormat = u"gg yyyy/m/d";
  const TcxFormatController* C = UseLocale(S);
  // The era "gg" leaves the date format unusable, so the standard masks, the pattern and the items
  // are all left empty.
  EXPECT_EQ(C->StandardDateMask, String());
  EXPECT_EQ(C->StandardDateTimeMask, String());
  EXPECT_EQ(C->DateDisplayPattern, String());
  EXPECT_TRUE(C->DateFormatInfo.Items.empty());
  // Only the smart words remain, followed by an optional signed offset of one to four digits.
  EXPECT_EQ(Utf8(C->RegExprDateMask),
            "('today'|'yesterday'|'tomorrow'|'Sunday'|'Monday'|'Tuesday'|'Wednesday'|'Thursday'|'Friday'|"
            "'Saturday'|'first'|'second'|'third'|'fourth'|'fifth'|'sixth'|'seventh'|'bom'|'eom')"
            "((\\+|-)\\d(\\d(\\d\\d?)?)?)?");
  EXPECT_TRUE(MaskTakes(C->RegExprDateMask, u"today+1"));
  EXPECT_TRUE(MaskTakes(C->RegExprDateTimeMask, u"now"));
  // A numeric date is refused because no date items are left to match it.
  EXPECT_FALSE(MaskTakes(C->RegExprDateTimeMask, u"2024/1/1"));
}

TEST_F(cxFormatsTest, SmartWordsInMasksFollowTheirTexts) {
  // "today" is replaced by a word with an apostrophe, and "bom" by an empty text.
  InstallTextReplacementTable({u"today", u"bom"}, {u"aujourd'hui", u""});
  const TcxFormatController* C = UseLocale(TFormatSettings::Invariant());
  // The apostrophe is doubled inside the quoted literal.
  EXPECT_NE(C->RegExprDateMask.find(u"'aujourd''hui'"), String::npos);
  EXPECT_EQ(C->RegExprDateMask.find(u"'bom'"), String::npos);
  // An empty replacement drops the word, so no empty alternative "''" enters the list.
  EXPECT_EQ(C->RegExprDateMask.find(u"''|"), String::npos);
  EXPECT_TRUE(MaskTakes(C->RegExprDateMask, u"aujourd'hui+2"));
  // Words that are not replaced, such as "eom", stay in the date-time mask too.
  EXPECT_TRUE(MaskTakes(C->RegExprDateTimeMask, u"eom"));
}

TEST_F(cxFormatsTest, CurrencyFormatText) {
  const struct {
    const char16_t* Currency;
    Byte Format, NegFormat, Decimals;
    const char16_t* Text;
    const char16_t* Negative;  // -1234.5 formatted with it
  } Cases[] = {
      {u"$", 0, 0, 2, u"$,0.00;($,0.00)", u"($1,234.50)"},
      {u"€", 3, 8, 2, u",0.00 €;-,0.00 €", u"-1,234.50 €"},
      {u"лв.", 3, 15, 2, u",0.00 лв'.';(,0.00 лв'.')", u"(1,234.50 лв.)"},
      {u"¥", 0, 1, 0, u"¥,0.;-¥,0.", u"-¥1,235"},
      {u"kr", 2, 12, 1, u"kr ,0.0;kr -,0.0", u"kr -1,234.5"},
      {u"R$", 1, 13, 2, u",0.00R$;,0.00- R$", u"1,234.50- R$"},
      {u"a'b", 0, 9, 2, u"a\"'\"b,0.00;-a\"'\"b ,0.00", u"-a'b 1,234.50"},
      {u"", 0, 1, 2, u";-,0.00", u"-1,234.50"},  // no currency: an empty positive section
  };
  for (const auto& Case : Cases) {
    TFormatSettings S = TFormatSettings::Invariant();
    S.CurrencyString = Case.Currency;
    S.CurrencyFormat = Case.Format;
    S.NegCurrFormat = Case.NegFormat;
    S.CurrencyDecimals = Case.Decimals;
    const TcxFormatController* C = UseLocale(S);
    EXPECT_EQ(Utf8(C->CurrencyFormatText), Utf8(Case.Text));
    // Formatting -1234.5 with the derived text shows the negative section is read as intended.
    EXPECT_EQ(Utf8(FormatFloat(C->CurrencyFormatText, -1234.5, S)), Utf8(Case.Negative)) << Utf8(Case.Text);
  }
  EXPECT_EQ(Utf8(UseLocale(GetLocaleFormatSettings(u"de_DE"))->CurrencyFormatText), ",0.00 €;-,0.00 €");
  // The empty positive section leaves positive values in the general format.
  TFormatSettings S = TFormatSettings::Invariant();
  // An empty currency string gives an empty positive section.
  S.CurrencyString.clear();
  EXPECT_EQ(Utf8(FormatFloat(UseLocale(S)->CurrencyFormatText, 1234.5, S)), "1234.5");
}

TEST_F(cxFormatsTest, FirstDayOfWeek) {
  // The invariant settings give 0, German settings give 1, and a value set by hand is passed
  // through unchanged.
  EXPECT_EQ(GetFormatController()->FirstDayOfWeek, 0);
  EXPECT_EQ(UseLocale(GetLocaleFormatSettings(u"de_DE"))->FirstDayOfWeek, 1);
  TFormatSettings S = TFormatSettings::Invariant();
  S.FirstDayOfWeek = 6;
  EXPECT_EQ(UseLocale(S)->FirstDayOfWeek, 6);
}

// ---- Listeners --------------------------------------------------------------------------------

class TFormatsListener : public IcxFormatControllerListener {
public:
  void FormatsChanged() override {
    ++Changes;
    // Removing a listener from inside the notice checks that a removal in the middle of a
    // broadcast does not cost the next listener its notice.
    if (RemoveOnNotice) GetFormatController()->RemoveListener(RemoveOnNotice);
  }
  Integer Changes = 0;
  IcxFormatControllerListener* RemoveOnNotice = nullptr;
};

// Only listeners that also implement the time interface receive SystemTimeChanged.
class TTimeListener : public TFormatsListener, public IcxFormatControllerTimeListener {
public:
  void SystemTimeChanged() override { ++TimeChanges; }
  Integer TimeChanges = 0;
};

TEST_F(cxFormatsTest, ListenersAreToldOnce) {
  TcxFormatController* C = GetFormatController();
  const Integer Before = C->ListenerCount();
  TFormatsListener A, B;
  TTimeListener T;
  C->AddListener(&A);
  C->AddListener(&A);
  C->AddListener(&T);
  C->AddListener(&B);
  C->AddListener(nullptr);
  // The second add of A and the null add are both ignored, so only three listeners are added.
  EXPECT_EQ(C->ListenerCount(), Before + 3);

  // A removes itself while it is told: the next one is told all the same.
  A.RemoveOnNotice = &A;
  // This changes FormatSettings() directly, so UpdateFormats has to be called by hand before the
  // controller shows the change.
  FormatSettings().ShortDateFormat = u"yyyy/mm/dd";
  C->UpdateFormats();
  EXPECT_EQ(Utf8(C->DateDisplayPattern), "yyyy/mm/dd");
  EXPECT_EQ(A.Changes, 1);
  EXPECT_EQ(T.Changes, 1);
  EXPECT_EQ(B.Changes, 1);
  // A's removal of itself during the broadcast took effect.
  EXPECT_EQ(C->ListenerCount(), Before + 2);

  // The time change goes to the listeners that hear it.
  TMessage Message{WM_TIMECHANGE, 0, 0, -1};
  C->HandleWindowMessage(Message);
  EXPECT_EQ(Message.Result, 0);
  EXPECT_EQ(T.TimeChanges, 1);

  // A settings change of another section is not a locale change.
  const String Other = u"fonts";
  Message = TMessage{WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(Other.c_str()), -1};
  C->HandleWindowMessage(Message);
  EXPECT_EQ(B.Changes, 1);
  // The message is left unhandled and no listener is told.
  EXPECT_EQ(Message.Result, -1);
  // The regional settings: the platform's settings are read afresh.
  const String Intl = u"Intl";
  Message = TMessage{WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(Intl.c_str()), -1};
  C->HandleWindowMessage(Message);
  EXPECT_EQ(Message.Result, 0);
  EXPECT_EQ(B.Changes, 2);
  EXPECT_EQ(T.Changes, 2);
  // The regional change overwrites the settings made by hand with the platform's own.
  EXPECT_EQ(Utf8(FormatSettings().ShortDateFormat), Utf8(GetLocaleFormatSettings().ShortDateFormat));

  C->RemoveListener(&B);
  C->RemoveListener(&T);
  // Removing T a second time changes nothing.
  C->RemoveListener(&T);
  EXPECT_EQ(C->ListenerCount(), Before);
}

// A regional settings change is taken only while the application is set to
// update its format settings; switched off, the formats stay and nobody is told.
TEST_F(cxFormatsTest, ARegionalChangeIsTakenOnlyWhileTheApplicationUpdatesItsFormats) {
  ASSERT_TRUE(Application->UpdateFormatSettings());  // on by default
  struct TRestore {
    // The destructor turns the switch back on even when an ASSERT leaves the test early.
    ~TRestore() { Application->SetUpdateFormatSettings(true); }
  } restore;
  TcxFormatController* C = GetFormatController();
  TFormatsListener L;
  C->AddListener(&L);
  const String Own = u"'x'yyyy/mm/dd";
  FormatSettings().ShortDateFormat = Own;
  C->UpdateFormats();
  // The UpdateFormats call just above already notified L, so its count starts again from 0.
  L.Changes = 0;
  // Lower case here, "Intl" in the test above: both are taken as the regional section.
  const String Intl = u"intl";
  const struct {
    bool Update;
    Integer Changes;
    LRESULT Result;
    bool OwnFormatKept;
  } Cases[] = {{false, 0, -1, true}, {true, 1, 0, false}};
  for (const auto& Case : Cases) {
    Application->SetUpdateFormatSettings(Case.Update);
    TMessage Message{WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(Intl.c_str()), -1};
    C->HandleWindowMessage(Message);
    EXPECT_EQ(Message.Result, Case.Result) << Case.Update;
    EXPECT_EQ(L.Changes, Case.Changes) << Case.Update;
    EXPECT_EQ(FormatSettings().ShortDateFormat == Own, Case.OwnFormatKept) << Case.Update;
    EXPECT_EQ(Utf8(C->DateDisplayPattern) == "'x'yyyy/mm/dd", Case.OwnFormatKept) << Case.Update;
  }
  C->RemoveListener(&L);
}

// A listener that fails while the regional settings change is told: the
// error goes to the application's exception handler and the broadcast goes
// on to the other windows, whether the message is broadcast by the program
// or comes from the toolkit's news of the change.
TEST_F(cxFormatsTest, AListenersErrorDuringTheRegionalChangeGoesToTheApplication) {
  class TFailingListener : public IcxFormatControllerListener {
  public:
    void FormatsChanged() override { throw Exception(u"listener failed"); }
  } Failing;
  Application->Initialize();
  // Static storage lets the captureless lambdas below use the text without capturing it, so they
  // convert to plain function pointers.
  static const Char Intl[] = u"intl";
  const struct {
    const char* Name;
    void (*Send)();
  } Roads[] = {{"broadcast", [] { SendToTopLevelWindows(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(Intl)); }},
               {"the toolkit's news", [] { TestSystemSettingsChange(); }}};
  for (const auto& Road : Roads) {
    SCOPED_TRACE(Road.Name);
    TcxFormatController* C = GetFormatController();
    C->AddListener(&Failing);
    std::vector<UINT> Told;
    TObject Owner;
    // The last of the top-level windows: it is told after the controller's.
    HWND Last = AllocateHWnd(TWndMethod(&Owner, [&](TMessage& M) { Told.push_back(M.Msg); }));
    // HWND_BOTTOM puts the window last in the z-order, so the broadcast reaches it after the
    // controller's window.
    SetWindowPos(Last, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Told.clear();  // what its making and placing sent
    std::vector<String> Logged;
    // The handler collects exception messages instead of letting the application show them.
    Application->OnException = TExceptionEvent(&Owner, [&](TObject*, Exception* E) { Logged.push_back(E->Message); });
    EXPECT_NO_THROW(Road.Send());
    // The handler is cleared before any ASSERT can leave the loop, so it never outlives Logged and
    // Owner.
    Application->OnException = nullptr;
    ASSERT_EQ(Logged.size(), 1u);
    EXPECT_EQ(Utf8(Logged[0]), "listener failed");
    // The last window received the setting change exactly once, after the failure had been
    // handled.
    EXPECT_EQ(Told, std::vector<UINT>{WM_SETTINGCHANGE});
    DeallocateHWnd(Last);
    C->RemoveListener(&Failing);
  }
}

TEST(cxFormatsQuoting, RegularExpressionLiterals) {
  // An apostrophe is doubled inside the quotes, and an empty text still gives a pair of quotes.
  EXPECT_EQ(Utf8(cxRegExprQuotedText(u"it's")), "'it''s'");
  EXPECT_EQ(Utf8(cxRegExprQuotedText(u"")), "''");
  const struct {
    Char C;
    const char* Text;
  } Cases[] = {{u'/', "\\/"}, {u'.', "\\."}, {u'\'', "\\'"}, {u' ', "' '"},
               {u'd', "'d'"}, {u'1', "'1'"}, {u'年', "'年'"}, {Char(0), ""}};
  for (const auto& Case : Cases) {
    EXPECT_EQ(Utf8(cxRegExprLiteralChar(Case.C)), Case.Text) << int(Case.C);
    // The zero character has no literal, so the matching check is skipped for it.
    if (Case.C == 0) continue;
    // Placed between "x" and "y", the literal must compile and take just that character.
    EXPECT_TRUE(MaskTakes(u"x" + cxRegExprLiteralChar(Case.C) + u"y", u"x" + String(1, Case.C) + u"y")) << int(Case.C);
  }
}

}  // namespace
