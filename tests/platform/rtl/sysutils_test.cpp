/*
 * Checks the runtime library's string, integer and floating-point helpers against tables of inputs
 * and expected results. Each test loops over a case array and names the failing input through the
 * stream or SCOPED_TRACE. Float formatting and parsing get an explicit settings object, from Dot
 * (invariant) or Comma (decimal comma, dot thousands). The last test instead changes the
 * process-wide settings that the overloads without a settings argument read, and it must put them
 * back before it returns.
 */
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"

namespace {

// gtest prints std::string but not the char16_t-based String, so failure messages pass inputs
// through this UTF-8 conversion.
std::string U8(const String& s) { return StringToUTF8(s); }

// The expectations below show what the invariant settings hold: '.' as decimal separator, ','
// between thousands and '$' as currency string.
TFormatSettings Dot() { return TFormatSettings::Invariant(); }

// A locale with a decimal comma and a dot between thousands.
TFormatSettings Comma() {
  // Starting from the invariant settings means only the two separators differ, so the currency
  // string and layouts match the Dot cases.
  TFormatSettings s = TFormatSettings::Invariant();
  s.DecimalSeparator = u',';
  s.ThousandSeparator = u'.';
  return s;
}

}  // namespace

// ---- Trimming, case, comparison -------------------------------------------------

TEST(SysUtilsText, TrimRemovesBlanksAndControls) {
  // Each case holds one input and the expected results of Trim, TrimLeft and TrimRight.
  struct Case { String in, both, left, right; };
  // Tab, CR, LF, U+0001 and U+001F are all trimmed like spaces. The empty and all-blank inputs
  // show that every form may return an empty string.
  const Case cases[] = {
      {u"", u"", u"", u""},
      {u"  \t\r\n", u"", u"", u""},
      {u"  abc  ", u"abc", u"abc  ", u"  abc"},
      {u"\x01中文 元数据\x1F", u"中文 元数据", u"中文 元数据\x1F", u"\x01中文 元数据"},
      {u"\u3000全角\u3000", u"\u3000全角\u3000", u"\u3000全角\u3000", u"\u3000全角\u3000"},  // ideographic space stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trim(c.in), c.both) << U8(c.in);
    EXPECT_EQ(TrimLeft(c.in), c.left) << U8(c.in);
    EXPECT_EQ(TrimRight(c.in), c.right) << U8(c.in);
  }
}

TEST(SysUtilsText, CaseMappingAsciiAndUnicode) {
  // UpperCase and LowerCase map only ASCII letters, so Ä and ö pass through unchanged. The Ansi
  // forms also map Latin-1 and Greek letters. Chinese characters have no case in either.
  EXPECT_EQ(UpperCase(u"abc Äö 中文 xyz"), u"ABC Äö 中文 XYZ");
  EXPECT_EQ(LowerCase(u"ABC ÄÖ 中文"), u"abc ÄÖ 中文");
  EXPECT_EQ(AnsiUpperCase(u"abc äöü ω 中文"), u"ABC ÄÖÜ Ω 中文");
  EXPECT_EQ(AnsiLowerCase(u"ABC ÄÖÜ Ω 中文"), u"abc äöü ω 中文");
}

TEST(SysUtilsText, Comparisons) {
  // Only the sign of a comparison result is fixed, so each result is reduced to -1, 0 or 1 before
  // it is compared with the table.
  auto sign = [](Integer v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
  // str is the expected sign for both CompareStr and AnsiCompareStr, which compare UTF-16 units as
  // they are: 'Z' (0x5A) sorts before 'a' (0x61). text is for CompareText, which folds ASCII
  // letters only, so "äb" and "ÄB" still differ. ansiText is for AnsiCompareText, which folds
  // Unicode case, including pairs outside the BMP and the Kelvin sign.
  struct Case { String a, b; int str, text, ansiText; };
  const Case cases[] = {
      {u"abc", u"abc", 0, 0, 0},
      {u"abc", u"ABC", 1, 0, 0},
      {u"abc", u"abd", -1, -1, -1},
      {u"ab", u"abc", -1, -1, -1},
      {u"", u"", 0, 0, 0},
      {u"äb", u"ÄB", 1, 1, 0},             // only the Unicode form folds ä
      {u"中文", u"中文", 0, 0, 0},
      {u"中", u"文", -1, -1, -1},           // U+4E2D < U+6587
      {u"Z", u"a", -1, 1, 1},               // case-insensitive: z > a
      {u"数据A", u"数据a", -1, 0, 0},
      {u"\U00010400", u"\U00010428", -1, -1, 0},  // a case pair outside the BMP
      {u"\u212A", u"k", 1, 1, 0},                // the Kelvin sign folds to k
      {u"\U00010400", u"\uFFFF", -1, -1, -1},    // compared by UTF-16 units
      {u"a\xD800", u"A\xD800", 1, 0, 0},          // a lone surrogate is kept
      {u"\U00010428x", u"\U00010400", 1, 1, 1},  // longer after a folded pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.a) + " vs " + U8(c.b));
    EXPECT_EQ(sign(CompareStr(c.a, c.b)), c.str);
    // AnsiCompareStr must give the same sign as CompareStr in every case, that is, plain UTF-16
    // unit order with no locale collation.
    EXPECT_EQ(sign(AnsiCompareStr(c.a, c.b)), c.str);
    EXPECT_EQ(sign(CompareText(c.a, c.b)), c.text);
    EXPECT_EQ(sign(AnsiCompareText(c.a, c.b)), c.ansiText);
    // Each Same* predicate must agree on equality with its Compare* counterpart.
    EXPECT_EQ(SameStr(c.a, c.b), c.str == 0);
    EXPECT_EQ(AnsiSameStr(c.a, c.b), c.str == 0);
    EXPECT_EQ(SameText(c.a, c.b), c.text == 0);
    EXPECT_EQ(AnsiSameText(c.a, c.b), c.ansiText == 0);
    // Antisymmetric, so sorts with these comparers are consistent.
    EXPECT_EQ(sign(AnsiCompareText(c.b, c.a)), -c.ansiText);
  }
}

// ---- Searching and slicing -------------------------------------------------------

TEST(SysUtilsText, PosAndPosEx) {
  // Positions are 1-based and count UTF-16 units, so 数据 in 元数据 is found at 2. A result of 0 means
  // not found, and that includes an empty needle and one longer than the text.
  EXPECT_EQ(Pos(u"b", u"abcb"), 2);
  EXPECT_EQ(Pos(u"数据", u"元数据"), 2);
  EXPECT_EQ(Pos(u"x", u"abc"), 0);
  EXPECT_EQ(Pos(u"", u"abc"), 0);
  EXPECT_EQ(Pos(u"abcd", u"abc"), 0);
  // The start offset is 1-based and inclusive: offset 4 still finds the b at 4. Offset 5 is past
  // the last b. Offset 0 returns 0 instead of searching from the start.
  EXPECT_EQ(PosEx(u"b", u"abcb", 3), 4);
  EXPECT_EQ(PosEx(u"b", u"abcb", 4), 4);
  EXPECT_EQ(PosEx(u"b", u"abcb", 5), 0);
  EXPECT_EQ(PosEx(u"b", u"abcb", 0), 0);
}

TEST(SysUtilsText, CopyClampsOutOfRangeArguments) {
  // Index and count are 1-based, like Pos. The input 中文abc is five UTF-16 units long.
  struct Case { Integer index, count; String out; };
  // Out-of-range arguments are clamped instead of raising. An index below 1 counts as 1, so {0,2}
  // and {-5,1} start at 中. A count past the end is cut, so {4,100} yields "bc". An index of
  // length+1 or beyond yields an empty string, and so does a zero or negative count. The
  // Integer-maximum count must not overflow when added to the index.
  const Case cases[] = {
      {1, 3, u"中文a"}, {2, 2, u"文a"}, {0, 2, u"中文"}, {-5, 1, u"中"},
      {4, 100, u"bc"}, {5, 1, u"c"}, {6, 1, u""}, {100, 1, u""},
      {2, 0, u""}, {2, -1, u""},
      {1, std::numeric_limits<Integer>::max(), u"中文abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(Copy(u"中文abc", c.index, c.count), c.out) << c.index << "," << c.count;
  // The two-argument form copies from the index to the end: index 3 of 中文abc gives "abc".
  EXPECT_EQ(Copy(u"中文abc", 3), u"abc");
}

TEST(SysUtilsText, StringReplace) {
  // flags is a set: an empty set replaces only the first match.
  struct Case { String s, oldP, newP; TReplaceFlags flags; String out; };
  // With rfIgnoreCase, matching folds Unicode case, not just ASCII as CompareText does. So "äb"
  // matches both "Äb" and "äB" in ÄbäB, giving "==".
  const Case cases[] = {
      {u"a.b.c", u".", u"::", {}, u"a::b.c"},
      {u"a.b.c", u".", u"::", {rfReplaceAll}, u"a::b::c"},
      {u"aaa", u"aa", u"b", {rfReplaceAll}, u"ba"},           // no overlapping matches
      {u"abc", u"", u"x", {rfReplaceAll}, u"abc"},            // empty pattern: unchanged
      {u"abc", u"x", u"y", {rfReplaceAll}, u"abc"},
      {u"aXbxc", u"x", u"-", {rfReplaceAll}, u"aXb-c"},
      {u"aXbxc", u"x", u"-", {rfReplaceAll, rfIgnoreCase}, u"a-b-c"},
      {u"ÄbäB", u"äb", u"=", {rfReplaceAll, rfIgnoreCase}, u"=="},
      {u"中文中文", u"文", u"国", {rfReplaceAll}, u"中国中国"},
      {u"xx", u"x", u"xx", {rfReplaceAll}, u"xxxx"},          // replacement is not searched again
  };
  for (const Case& c : cases) EXPECT_EQ(StringReplace(c.s, c.oldP, c.newP, c.flags), c.out) << U8(c.s);
}

TEST(SysUtilsText, Quoting) {
  // The text is wrapped in single quotes and each quote inside is doubled. AnsiQuotedStr does the
  // same with the quote character it is given.
  EXPECT_EQ(QuotedStr(u""), u"''");
  EXPECT_EQ(QuotedStr(u"it's"), u"'it''s'");
  EXPECT_EQ(AnsiQuotedStr(u"say \"hi\"", u'"'), u"\"say \"\"hi\"\"\"");
  struct Case { String in, out; };
  // Dequoting stops at the first lone closing quote and drops what follows ('abc' tail gives abc).
  // An unclosed value yields its content. Text not starting with the quote is returned unchanged.
  // Doubled quotes collapse to one.
  const Case dequote[] = {
      {u"'it''s'", u"it's"}, {u"'abc' tail", u"abc"}, {u"'unclosed", u"unclosed"},
      {u"plain", u"plain"}, {u"''", u""}, {u"", u""}, {u"'中''文'", u"中'文"},
  };
  for (const Case& c : dequote) EXPECT_EQ(AnsiDequotedStr(c.in, u'\''), c.out) << U8(c.in);
  // Quoting and then dequoting must return the original, even when the text already holds doubled
  // quotes.
  EXPECT_EQ(AnsiDequotedStr(AnsiQuotedStr(u"a'b''c", u'\''), u'\''), u"a'b''c");
}

TEST(SysUtilsText, StringOfCharAndIntToHex) {
  // StringOfChar repeats one UTF-16 unit and returns an empty string for any count of zero or
  // less.
  EXPECT_EQ(StringOfChar(u'中', 3), u"中中中");
  EXPECT_EQ(StringOfChar(u'x', 0), u"");
  EXPECT_EQ(StringOfChar(u'x', -2), u"");
  // The digit count is a minimum width filled with zeros and never truncates: 0x1234 with width 2
  // still prints all four digits. A negative value prints as its two's complement, with the width
  // of the argument's type. So -1 as Integer gives eight F's and as Int64 gives sixteen.
  EXPECT_EQ(IntToHex(255, 4), u"00FF");
  EXPECT_EQ(IntToHex(0x1234, 2), u"1234");
  // Zero with width 0 still yields one digit.
  EXPECT_EQ(IntToHex(0, 0), u"0");
  EXPECT_EQ(IntToHex(-1, 2), u"FFFFFFFF");
  EXPECT_EQ(IntToHex(Int64(-1), 2), u"FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(Int64(0x123456789A), 12), u"00123456789A");
  EXPECT_EQ(IntToHex(Cardinal(0xFF00000F), 8), u"FF00000F");
}

// ---- Integers ------------------------------------------------------------------------

TEST(SysUtilsNumbers, IntToStr) {
  // Separate overloads for signed and unsigned 32- and 64-bit values. The Integer minimum must
  // print correctly even though its negation does not fit in Integer.
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(-42), u"-42");
  EXPECT_EQ(IntToStr(std::numeric_limits<Integer>::min()), u"-2147483648");
  EXPECT_EQ(IntToStr(std::numeric_limits<Int64>::max()), u"9223372036854775807");
  EXPECT_EQ(IntToStr(Cardinal(4000000000u)), u"4000000000");
  EXPECT_EQ(IntToStr(std::numeric_limits<UInt64>::max()), u"18446744073709551615");
}

TEST(SysUtilsNumbers, ParseInteger) {
  // value is checked only when ok is true.
  struct Case { String text; bool ok; Integer value; };
  // Leading blanks are skipped, trailing ones fail. Hex is marked by $, 0x, 0X or a bare x, and a
  // sign may come before the marker. Decimal range is checked exactly at the Integer bounds. Hex
  // accepts up to 32 bits and keeps the bit pattern, so $FFFFFFFF is -1 while $100000000 fails.
  // Only ASCII digits count.
  const Case cases[] = {
      {u"0", true, 0}, {u"123", true, 123}, {u"-123", true, -123}, {u"+7", true, 7},
      {u"   42", true, 42},                       // leading blanks allowed
      {u"42 ", false, 0},                         // trailing ones are not
      {u"2147483647", true, 2147483647},
      {u"-2147483648", true, std::numeric_limits<Integer>::min()},
      {u"2147483648", false, 0}, {u"-2147483649", false, 0}, {u"99999999999999999999", false, 0},
      {u"$FF", true, 255}, {u"0x1f", true, 31}, {u"0XA", true, 10}, {u"x10", true, 16}, {u"-$10", true, -16},
      {u"$FFFFFFFF", true, -1},                   // hex fills the 32 bits
      {u"$100000000", false, 0},
      {u"", false, 0}, {u"-", false, 0}, {u"$", false, 0}, {u"0x", false, 0}, {u" ", false, 0},
      {u"12a", false, 0}, {u"1.5", false, 0}, {u"1,000", false, 0}, {u"١٢", false, 0},  // Arabic digits
      {u"$G1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    // v starts at a value no case expects, so a successful parse must actually write it.
    Integer v = -99;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
      EXPECT_EQ(StrToInt(c.text), c.value);
    } else {
      // StrToInt must raise EConvertError in exactly the cases where TryStrToInt returns false.
      EXPECT_THROW(StrToInt(c.text), EConvertError);
    }
    // On failure StrToIntDef returns its default, here -7, and otherwise the parsed value.
    EXPECT_EQ(StrToIntDef(c.text, -7), c.ok ? c.value : -7);
  }
  // The message puts the input in single quotes before fixed text. FAIL() is reached only if
  // nothing was thrown.
  try {
    StrToInt(u"abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, u"'abc' is not a valid integer value");
  }
}

TEST(SysUtilsNumbers, ParseInt64) {
  // Same rules as ParseInteger, with 64-bit bounds. Here $FFFFFFFF fits and so stays positive
  // (4294967295), while sixteen F's fill the 64 bits and give -1.
  struct Case { String text; bool ok; Int64 value; };
  const Case cases[] = {
      {u"9223372036854775807", true, std::numeric_limits<Int64>::max()},
      {u"-9223372036854775808", true, std::numeric_limits<Int64>::min()},
      {u"9223372036854775808", false, 0},
      {u"  -5000000000", true, -5000000000LL},
      {u"$FFFFFFFFFFFFFFFF", true, -1}, {u"$FFFFFFFF", true, 0xFFFFFFFFLL},
      {u"$1FFFFFFFFFFFFFFFF", false, 0}, {u"5000000000x", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    Int64 v = 0;
    EXPECT_EQ(TryStrToInt64(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(StrToInt64(c.text), c.value);
    } else {
      EXPECT_THROW(StrToInt64(c.text), EConvertError);
    }
    EXPECT_EQ(StrToInt64Def(c.text, 3), c.ok ? c.value : 3);
  }
}

TEST(SysUtilsNumbers, MulDivRoundsHalfAwayFromZero) {
  // MulDiv(a, b, c) forms a*b in 64 bits, divides by c and rounds half away from zero. It returns
  // -1 for a zero divisor or a result outside Integer. Examples: 5*1/2 = 2.5 gives 3, -5*1/2 gives
  // -3, 8*1/3 = 2.67 gives 3, 212*-2/100 = -4.24 gives -4. 0x7FFFFFFF*2 overflows 32 bits but fits
  // in 64, so dividing by 2 gives it back. Integer minimum times -1 is 2^31, outside the range.
  struct Case { Integer a, b, c, out; };
  const Case cases[] = {
      {10, 3, 2, 15}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {5, -1, 2, -3}, {5, 1, -2, -3}, {-5, -1, 2, 3},
      {7, 1, 3, 2}, {8, 1, 3, 3}, {-7, 1, 3, -2}, {-8, 1, 3, -3},
      {100, 1, 3, 33}, {200, 14, 100, 28}, {212, -2, 100, -4}, {250, -2, 100, -5},
      {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},               // the product needs 64 bits
      {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
      {1, 1, 0, -1}, {0, 5, 0, -1},                 // zero divisor
      {0x7FFFFFFF, 4, 1, -1},                       // result outside Integer
      {std::numeric_limits<Integer>::min(), -1, 1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.out) << c.a << "*" << c.b << "/" << c.c;
}

// ---- Floating point ----------------------------------------------------------------

TEST(SysUtilsFloat, FloatToStrGeneral) {
  // The general format shows 15 significant digits, so 0.1+0.2 prints as 0.3 and 1/3 as fifteen
  // threes. Up to 15 integer digits print plainly, 1e15 and larger switch to exponent form. 0.0001
  // still prints plainly, 0.00001 switches. The exponent has no plus sign or padding. Negative
  // zero prints as 0, and infinities and NaN as upper-case words.
  struct Case { double v; String out; };
  const Case cases[] = {
      {0, u"0"}, {-0.0, u"0"}, {1, u"1"}, {-1.5, u"-1.5"}, {0.1, u"0.1"}, {0.1 + 0.2, u"0.3"},
      {1.0 / 3, u"0.333333333333333"}, {2.0 / 3, u"0.666666666666667"},
      {100, u"100"}, {123.456, u"123.456"},
      {1e14, u"100000000000000"}, {999999999999999, u"999999999999999"},
      {1e15, u"1E15"}, {1e20, u"1E20"}, {123456789012345678.0, u"1.23456789012346E17"},
      {9999999999999999.0, u"1E16"},                      // rounding carries into the exponent
      {0.0001, u"0.0001"}, {0.00012345, u"0.00012345"}, {0.00001, u"1E-5"}, {-0.00001, u"-1E-5"},
      {1.5e-10, u"1.5E-10"}, {1.7976931348623157e308, u"1.79769313486232E308"}, {5e-324, u"4.94065645841247E-324"},
      {std::numeric_limits<double>::infinity(), u"INF"}, {-std::numeric_limits<double>::infinity(), u"-INF"},
      {std::numeric_limits<double>::quiet_NaN(), u"NAN"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.v, Dot()), c.out) << c.v;
  // Only the decimal separator changes. The general format never groups thousands.
  EXPECT_EQ(FloatToStr(-1234.5, Comma()), u"-1234,5");
  EXPECT_EQ(FloatToStr(1.5e-10, Comma()), u"1,5E-10");
}

TEST(SysUtilsFloat, FloatToStrF) {
  // precision is the number of significant digits. digits depends on the format: for ffGeneral it
  // is the minimum exponent width (1.23E3 vs 1.23E03). For ffExponent it is the exponent width,
  // and the sign is always shown (E+03). For ffFixed, ffNumber and ffCurrency it is the number of
  // decimals.
  struct Case { double v; TFloatFormat f; Integer precision, digits; String out; };
  const Case cases[] = {
      {1234.5678, ffGeneral, 6, 0, u"1234.57"},
      {1234.5678, ffGeneral, 3, 0, u"1.23E3"},
      {1234.5678, ffGeneral, 3, 2, u"1.23E03"},
      {0.00001234, ffGeneral, 15, 0, u"1.234E-5"},
      {1234.5678, ffExponent, 4, 2, u"1.235E+03"},
      {-0.00123, ffExponent, 3, 0, u"-1.23E-3"},
      {0, ffExponent, 3, 2, u"0.00E+00"},
      {1234.5678, ffFixed, 15, 2, u"1234.57"},
      {1234.5, ffFixed, 15, 0, u"1235"},          // half away from zero
      {-1234.5, ffFixed, 15, 0, u"-1235"},
      {0.125, ffFixed, 15, 2, u"0.13"},
      {2.675, ffFixed, 15, 2, u"2.68"},          // as written, not as stored
      {1.005, ffFixed, 15, 2, u"1.01"},
      {123.456, ffFixed, 4, 2, u"123.50"},        // precision first, then the decimals
      {1, ffFixed, 15, 4, u"1.0000"},
      {-0.001, ffFixed, 15, 2, u"0.00"},          // no "-0.00"
      {0.5, ffFixed, 15, 0, u"1"},
      {0.05, ffFixed, 15, 0, u"0"},
      {1e20, ffFixed, 15, 2, u"1E20"},            // more integer digits than precision
      {1234567.891, ffNumber, 15, 2, u"1,234,567.89"},
      {-999.999, ffNumber, 15, 2, u"-1,000.00"},
      {123, ffNumber, 15, 0, u"123"},
      {1234.5, ffCurrency, 15, 2, u"$1,234.50"},
      {-1234.5, ffCurrency, 15, 2, u"-$1,234.50"},
      {std::numeric_limits<double>::infinity(), ffFixed, 15, 2, u"INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStrF(c.v, c.f, c.precision, c.digits, Dot()), c.out) << c.v << " " << c.f;
  // ffNumber under Comma swaps both separators: the dot groups thousands and the comma marks
  // decimals.
  EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 15, 2, Comma()), u"1.234.567,89");
}

TEST(SysUtilsFloat, CurrencyPlacement) {
  // Only CurrencyString and the two layout fields change between cases, so each expected string
  // shows one layout. The loop variables are Byte to match the fields.
  TFormatSettings s = Dot();
  s.CurrencyString = String(u"¥");
  // CurrencyFormat 0 to 3 places the symbol for a positive amount: before, after, before with a
  // space, after with a space.
  const String positive[] = {u"¥1.50", u"1.50¥", u"¥ 1.50", u"1.50 ¥"};
  for (Byte f = 0; f < 4; ++f) {
    s.CurrencyFormat = f;
    EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2, s), positive[f]);
  }
  // Each NegCurrFormat value from 0 to 15 selects one layout for negative amounts, listed here in
  // index order.
  const String negative[] = {u"(¥1.50)", u"-¥1.50", u"¥-1.50", u"¥1.50-", u"(1.50¥)", u"-1.50¥",
                             u"1.50-¥", u"1.50¥-", u"-1.50 ¥", u"-¥ 1.50", u"1.50 ¥-", u"¥ 1.50-",
                             u"¥ -1.50", u"1.50- ¥", u"(¥ 1.50)", u"(1.50 ¥)"};
  for (Byte f = 0; f < 16; ++f) {
    s.NegCurrFormat = f;
    EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2, s), negative[f]) << int(f);
  }
}

TEST(SysUtilsFloat, FormatFloatPatterns) {
  // '0' is a digit always shown and '#' a digit shown only when significant. A ',' anywhere before
  // the decimal point turns on grouping. Quoted text is copied literally. In E+ the sign is always
  // shown, in E- only for negatives, and the zeros after it set the minimum exponent width. Up to
  // three ';'-separated sections apply to positive, negative and zero values. The negative section
  // formats the absolute value, and the zero section is used when the value rounds to zero under
  // the first section: 0.01 with 0.0 gives "zero". An empty format falls back to FloatToStr.
  struct Case { String format; double v; String out; };
  const Case cases[] = {
      {u"0", 2.5, u"3"}, {u"0", -2.5, u"-3"}, {u"0", 0.4, u"0"}, {u"0", -0.4, u"0"},
      {u"0.00", 1.005, u"1.01"}, {u"0.00", 3, u"3.00"}, {u"0.00", -0.001, u"0.00"},
      {u"#.##", 0.5, u".5"}, {u"#.##", 1, u"1"}, {u"#", 0, u""}, {u"0.##", 1.25, u"1.25"}, {u"0.0#", 1.2, u"1.2"},
      {u"00000", 42, u"00042"}, {u"#,##0", 1234567, u"1,234,567"}, {u"#,##0.00", -1234.5, u"-1,234.50"},
      {u",0.", 1234, u"1,234"}, {u"#,##0", 12, u"12"}, {u"#,##0", 0, u"0"},
      {u"0", 123456, u"123456"},                    // more digits than places go in front
      {u"0-00", 12345, u"123-45"},                  // literals stay between places
      {u"\"$\"#,##0.00", 1234.5, u"$1,234.50"},     // double-quoted literal
      {u"'Total: '0", 7, u"Total: 7"}, {u"0' m²'", 7, u"7 m²"},
      {u"0.00E+00", 1234.5, u"1.23E+03"}, {u"0.00E+00", 0.00012345, u"1.23E-04"},
      {u"0.00E-00", 1234.5, u"1.23E03"}, {u"0.00e-0", 0.00012345, u"1.23e-4"}, {u"0.0E+0", 0, u"0.0E+0"},
      {u"##0.0E+0", 1234.5, u"123.5E+1"}, {u"0.###E+0", 100, u"1E+2"},
      {u"0;(0)", 5, u"5"}, {u"0;(0)", -5, u"(5)"},
      {u"0.0;(0.0);\"zero\"", 0, u"zero"}, {u"0.0;(0.0);\"zero\"", 0.01, u"zero"},  // rounds to zero
      {u"0.0;(0.0);\"zero\"", -0.01, u"zero"}, {u"0.0;(0.0);\"zero\"", -1.25, u"(1.3)"},
      {u"0;;\"none\"", -3, u"-3"},                   // empty negative section: the first one
      {u"0.00;'neg'", -1, u"neg"},
      {u"'a;b' 0", 3, u"a;b 3"},                    // ';' inside quotes
      {u"", 1.5, u"1.5"}, {u"", 1e20, u"1E20"},
      {u"0", 1e20, u"1E20"},                        // too large for places
      {u"0.00", std::numeric_limits<double>::infinity(), u"INF"},
      {u".00", 12.5, u"12.50"},                     // integer digits are never dropped
      {u"中0文", 8, u"中8文"},
      {u"¥,0.00", 1234, u"¥1,234.00"}, {u",0.00 'Fr.'", 1234, u"1,234.00 Fr."},  // currency display formats
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.format, c.v, Dot()), c.out) << U8(c.format) << " " << c.v;
  // The pattern's ',' and '.' stand for the settings' separators, so under Comma they print
  // swapped.
  EXPECT_EQ(FormatFloat(u"#,##0.00", 1234567.891, Comma()), u"1.234.567,89");
}

TEST(SysUtilsFloat, ParseFloat) {
  // Blanks may surround the number on both sides, unlike integers. A lone "." and an exponent with
  // no digits fail. Underflow (1E-400) succeeds as 0, but overflow (1E400) fails. INF is accepted
  // with a sign and in any case. Hex is not accepted.
  struct Case { String text; bool ok; double value; };
  const Case dot[] = {
      {u"1.5", true, 1.5}, {u"-1.5", true, -1.5}, {u"+2", true, 2}, {u"  3.25  ", true, 3.25},
      {u".5", true, 0.5}, {u"5.", true, 5}, {u"1e3", true, 1000}, {u"1.5E-3", true, 0.0015}, {u"2E+2", true, 200},
      {u"0.1", true, 0.1}, {u"1E-400", true, 0},
      {u"", false, 0}, {u" ", false, 0}, {u".", false, 0}, {u"e5", false, 0}, {u"1e", false, 0}, {u"1e+", false, 0},
      {u"1,5", false, 0}, {u"1.2.3", false, 0}, {u"1 000", false, 0}, {u"abc", false, 0}, {u"0x10", false, 0},
      {u"1E400", false, 0},                          // overflow
      {u"INF", true, std::numeric_limits<double>::infinity()},
      {u"-inf", true, -std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : dot) {
    SCOPED_TRACE(U8(c.text));
    double v = -99;
    EXPECT_EQ(TryStrToFloat(c.text, v, Dot()), c.ok);
    if (c.ok) {
      // Exact equality is intended: "0.1" must parse to the same double as the literal 0.1.
      EXPECT_EQ(v, c.value);
      EXPECT_EQ(StrToFloat(c.text, Dot()), c.value);
    } else {
      EXPECT_THROW(StrToFloat(c.text, Dot()), EConvertError);
    }
    EXPECT_EQ(StrToFloatDef(c.text, -7, Dot()), c.ok ? c.value : -7);
  }
  // NaN is checked apart from the table because NaN never equals itself, so EXPECT_EQ could not
  // pass.
  double v = 0;
  EXPECT_TRUE(TryStrToFloat(u"NaN", v, Dot()));
  EXPECT_TRUE(std::isnan(v));

  // Under Comma the dot is rejected as decimal mark, and thousand separators are not accepted in
  // input at all.
  const Case comma[] = {
      {u"1,5", true, 1.5}, {u"-0,25E2", true, -25}, {u"1.5", false, 0}, {u"1.000,5", false, 0},
  };
  for (const Case& c : comma) {
    double w = 0;
    EXPECT_EQ(TryStrToFloat(c.text, w, Comma()), c.ok) << U8(c.text);
    if (c.ok) {
      EXPECT_EQ(w, c.value) << U8(c.text);
    }
  }
}

TEST(SysUtilsFloat, FloatTextRoundTrips) {
  // The values cover plain and exponent forms and a full 15-digit mantissa. Only the text is
  // compared after text, double and text again, since 15 digits cannot recover every double
  // exactly.
  const double values[] = {0.1, -2.5, 1e15, 123456.789, 1.5e-10, 1e-5, 3.14159265358979, 1e300};
  for (const TFormatSettings& s : {Dot(), Comma()}) {
    for (double v : values) {
      const String text = FloatToStr(v, s);
      EXPECT_EQ(FloatToStr(StrToFloat(text, s), s), text) << U8(text);
    }
  }
}

TEST(SysUtilsFloat, PlainFormsUseTheProcessSettings) {
  // FormatSettings() returns a reference to the process-wide settings read by the overloads
  // without a settings argument. Keep only EXPECT checks between the change and the restore: a
  // fatal assertion returns early and would leave Comma settings for later tests.
  TFormatSettings& process = FormatSettings();
  const TFormatSettings saved = process;
  process = Comma();
  EXPECT_EQ(FloatToStr(1.5), u"1,5");
  EXPECT_EQ(StrToFloat(u"2,5"), 2.5);
  EXPECT_EQ(FormatFloat(u"#,##0.0", 1234.5), u"1.234,5");
  EXPECT_EQ(FloatToStrF(1.5, ffFixed, 15, 1), u"1,5");
  // "x" cannot be parsed, so the default 1 comes back.
  EXPECT_EQ(StrToFloatDef(u"x", 1), 1);
  double v;
  EXPECT_TRUE(TryStrToFloat(u"0,5", v));
  process = saved;
}
