/*
 * Text helpers for trimming, case mapping, comparison, searching, quoting, hex output, and
 * converting integers and floating-point numbers to and from text. Case mapping is either
 * ASCII-only or Unicode case folding through Qt. Float output first turns a double into a Decimal
 * digit form through snprintf, then rounds it and lays it out in general, exponent or fixed style,
 * or through a pattern. Pattern output splits the pattern into sections, counts the placeholders,
 * works out the digits to show, and writes them into the placeholders. Float input rewrites the
 * accepted text with '.' as the point and reads it with strtod_l in a C locale, so the process
 * locale has no effect.
 */
#include "platform/rtl/sysutils.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <vector>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "platform/rtl/exceptions.h"

namespace {

// Copies the QString's UTF-16 units one for one; the size counts units, not characters.
String FromQString(const QString& q) {
  return String(reinterpret_cast<const char16_t*>(q.utf16()), static_cast<size_t>(q.size()));
}

QString ToQString(const String& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

String Ascii(const std::string& s) { return String(s.begin(), s.end()); }

// Only 'A'..'Z' and 'a'..'z' change; every other unit, non-ASCII ones included, passes through as
// it is.
Char AsciiLower(Char c) { return (c >= u'A' && c <= u'Z') ? Char(c + 32) : c; }
Char AsciiUpper(Char c) { return (c >= u'a' && c <= u'z') ? Char(c - 32) : c; }

// UTF-16 surrogate ranges: a high unit followed by a low unit encodes one code point above U+FFFF.
bool IsHighSurrogate(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Simple (one-to-one) Unicode case folding, code point by code point. A
// folding that would change the number of UTF-16 units keeps the character,
// so positions in the folded text are positions in the given one.
String FoldCase(const String& s) {
  String out = s;
  for (size_t i = 0; i < out.size(); ++i) {
    Char c = out[i];
    // A valid pair is folded as one code point, not as two separate units.
    if (IsHighSurrogate(c) && i + 1 < out.size() && IsLowSurrogate(out[i + 1])) {
      char32_t cp = QChar::surrogateToUcs4(c, out[i + 1]);
      char32_t f = QChar::toCaseFolded(cp);
      // The pair is overwritten only when the folded point still takes two units, so the length
      // never changes.
      if (QChar::requiresSurrogates(f)) {
        out[i] = QChar::highSurrogate(f);
        out[i + 1] = QChar::lowSurrogate(f);
      }
      // Steps over the low unit of the pair just handled.
      ++i;
    } else if (!IsHighSurrogate(c) && !IsLowSurrogate(c)) {
      // A lone surrogate fails both tests above and is left unchanged; this branch handles
      // ordinary single-unit characters.
      char32_t f = QChar::toCaseFolded(static_cast<char32_t>(c));
      if (!QChar::requiresSurrogates(f)) out[i] = static_cast<Char>(f);
    }
  }
  return out;
}

// ASCII-only lower case, used by LowerCase and CompareText; non-ASCII letters keep their case.
String AsciiFold(const String& s) {
  String out = s;
  for (Char& c : out) c = AsciiLower(c);
  return out;
}

// Reduces a three-way compare result to -1, 0 or 1.
Integer Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Only space and tab count here, unlike TrimLeft and TrimRight, which strip every unit up to ' '.
bool IsBlank(Char c) { return c == u' ' || c == u'\t'; }

// Gives messages such as "'abc' is not a valid integer value".
[[noreturn]] void RaiseConvert(const String& text, const char16_t* what) {
  throw EConvertError(u"'" + text + u"' is not a valid " + what);
}

// Parses an integer; hexMask is the largest hex bit pattern accepted (hex
// text fills the type's bits, so "$FFFFFFFF" is -1 as an Integer).
bool ParseInteger(const String& s, Int64 minValue, Int64 maxValue, UInt64 hexMask, Int64& out) {
  // Only leading spaces are skipped; any trailing text, spaces included, makes the digit loop
  // return false.
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool negative = false;
  // The sign comes before any hex prefix, so "-$10" is accepted and is -16.
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  bool hex = false;
  // Hex is marked by '$', a bare 'x' or 'X', or "0x" / "0X".
  if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  // A sign or prefix with no digits after it, such as "-" or "$", fails.
  if (i >= s.size()) return false;
  UInt64 magnitude = 0;
  // The negative limit is |minValue|, written as -(min+1)+1 so that negating min cannot overflow.
  // For the Integer range this is 2147483647 + 1 = 2147483648. Hex text uses the mask whatever its
  // sign.
  const UInt64 limit = hex ? hexMask
                           : (negative ? UInt64(-(minValue + 1)) + 1 : UInt64(maxValue));
  const unsigned base = hex ? 16 : 10;
  for (; i < s.size(); ++i) {
    Char c = s[i];
    unsigned digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else return false;
    // Checks magnitude*base+digit <= limit without overflowing. For "2147483648" against max
    // 2147483647, at the last digit 214748364 > (2147483647-8)/10 = 214748363, so it fails.
    if (magnitude > (limit - digit) / base) return false;
    magnitude = magnitude * base + digit;
  }
  // A minus sign is applied as a two's-complement negation of the unsigned magnitude.
  UInt64 bits = negative ? 0ull - magnitude : magnitude;
  // Hex text is a bit pattern of the target width; decimal text was range-checked.
  if (hex && hexMask == 0xFFFFFFFFull) bits = static_cast<UInt64>(Int64(static_cast<Integer>(static_cast<Cardinal>(bits))));
  out = static_cast<Int64>(bits);
  return true;
}

// Created once on first call and then reused; strtod_l uses it so that '.' is the decimal point
// whatever the process locale is.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}


// ---- Decimal form of a double ---------------------------------------------------

// value = 0.d1d2d3... * 10^exponent; digits carry no trailing zeros and are
// empty for zero.
struct Decimal {
  bool negative = false;
  // For example, 123.45 is digits "12345" with exponent 3, and 0.00123 is "123" with exponent -2.
  int exponent = 0;
  std::string digits;
};

// Empty digits mean zero, and the exponent is reset to 0 so that every zero has the same form.
void StripZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

// Keeps `keep` leading digits, rounding half away from zero.
void RoundToCount(Decimal& d, int keep) {
  // Nothing is cut when the value already has no more than `keep` digits.
  if (d.digits.empty() || keep >= static_cast<int>(d.digits.size())) return;
  // A negative keep means the rounding place lies above the first digit, so the value is under
  // half a unit there and becomes zero. For example, 0.0004 at 2 decimals gives keep -1.
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  // Rounding is decided by the first dropped digit only.
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
    // All digits were nines: 0.999 kept to 2 digits gives "1" with exponent 1, which is 1.0.
    if (d.digits.empty()) {
      d.digits.push_back('1');
      ++d.exponent;
    } else {
      // Increments the ASCII digit in place, for example '4' becomes '5'; no nine is left at the
      // end, so this never goes past '9'.
      ++d.digits.back();
    }
  }
  // Needed when the cut left inner zeros at the end: "1204" kept to 3 gives "120", which is
  // stripped to "12".
  StripZeros(d);
}

void RoundAtDecimals(Decimal& d, int decimals) {
  // Keeps the digits through the decimals-th fraction place. For 2.675 (exponent 1) at 2 decimals,
  // keep is 3, so "2675" becomes "268".
  if (!d.digits.empty()) RoundToCount(d, d.exponent + decimals);
}

// `significant` digits (1..18). Up to 15 digits the value is first taken to
// 15 digits, the precision a double holds, so that 2.675 rounds to 2.68 as
// the user wrote it rather than by its binary neighbour 2.67499999...
Decimal ToDecimal(double value, int significant) {
  Decimal d;
  // Negative zero is not marked negative, so it never prints a minus.
  d.negative = std::signbit(value) && value != 0;
  if (value == 0) return d;
  char buf[64];
  // "%.17e" gives 18 significant digits, one before the point and 17 after, for example
  // "1.23450000000000000e+02".
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
  const char* e = std::strchr(buf, 'e');
  if (e == nullptr) return d;
  d.digits.push_back(buf[0]);
  // buf+2 skips the leading digit and the point character, whatever character the point is.
  d.digits.append(buf + 2, static_cast<size_t>(e - (buf + 2)));
  // The printf exponent is one less than the exponent in the 0.d1d2... form: 123.45 prints e+02
  // and gets exponent 3.
  d.exponent = std::atoi(e + 1) + 1;
  StripZeros(d);
  if (significant <= 15) RoundToCount(d, 15);
  RoundToCount(d, significant);
  return d;
}

// The digits left of the point, padded with zeros when the exponent passes the last digit ("12"
// with exponent 4 gives "1200"); empty for values below 1.
std::string IntegerDigits(const Decimal& d) {
  if (d.exponent <= 0) return std::string();
  std::string s = d.digits.substr(0, static_cast<size_t>(d.exponent));
  s.resize(static_cast<size_t>(d.exponent), '0');
  return s;
}

// Places before the first digit or after the last one read as '0'. For 0.00123 (exponent -2), the
// first three places give "001".
std::string FractionDigits(const Decimal& d, int count) {
  std::string s;
  for (int p = 0; p < count; ++p) {
    const int at = d.exponent + p;
    s += (at >= 0 && at < static_cast<int>(d.digits.size())) ? d.digits[static_cast<size_t>(at)] : '0';
  }
  return s;
}

// A separator goes before each digit that has a multiple of three digits to its right: "1234567"
// becomes "1,234,567". A zero separator turns grouping off.
String Group(const std::string& digits, Char separator) {
  String out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0 && separator != 0) out += separator;
    out += static_cast<Char>(digits[i]);
  }
  return out;
}

// '-' is written for negative exponents and '+' only when alwaysSign is set, then zeros pad to
// minDigits: (5, true, 3) gives "+005".
String ExponentText(int e, bool alwaysSign, int minDigits) {
  String out = e < 0 ? u"-" : (alwaysSign ? u"+" : u"");
  String n = Ascii(std::to_string(e < 0 ? -e : e));
  if (static_cast<int>(n.size()) < minDigits) n.insert(0, static_cast<size_t>(minDigits) - n.size(), u'0');
  return out + n;
}

// Called only for values that are not finite, so anything not NaN is an infinity.
String SpecialText(double value) {
  if (std::isnan(value)) return u"NAN";
  return value < 0 ? u"-INF" : u"INF";
}

// CurrencyFormat 0..3 and NegCurrFormat 0..15 choose where the symbol, the space and the sign go;
// other values fall to the default forms. For example, "1.50" with "$" and NegCurrFormat 8 gives
// "-1.50 $".
String CurrencyText(const String& number, bool negative, const TFormatSettings& s) {
  const String& c = s.CurrencyString;
  if (!negative) {
    switch (s.CurrencyFormat) {
      case 1: return number + c;
      case 2: return c + u" " + number;
      case 3: return number + u" " + c;
      default: return c + number;
    }
  }
  switch (s.NegCurrFormat) {
    case 1: return u"-" + c + number;
    case 2: return c + u"-" + number;
    case 3: return c + number + u"-";
    case 4: return u"(" + number + c + u")";
    case 5: return u"-" + number + c;
    case 6: return number + u"-" + c;
    case 7: return number + c + u"-";
    case 8: return u"-" + number + u" " + c;
    case 9: return u"-" + c + u" " + number;
    case 10: return number + u" " + c + u"-";
    case 11: return c + u" " + number + u"-";
    case 12: return c + u" -" + number;
    case 13: return number + u"- " + c;
    case 14: return u"(" + c + u" " + number + u")";
    case 15: return u"(" + number + u" " + c + u")";
    default: return u"(" + c + number + u")";
  }
}

// Scientific form is used when the exponent is above precision or below -3: 0.0001 (exponent -3)
// prints "0.0001", but 0.00001 (exponent -4) prints "1E-5".
String GeneralText(double value, int precision, int expDigits, const TFormatSettings& s) {
  Decimal d = ToDecimal(value, precision);
  if (d.digits.empty()) return u"0";
  String out = d.negative ? u"-" : u"";
  const int size = static_cast<int>(d.digits.size());
  if (d.exponent > precision || d.exponent < -3) {
    out += static_cast<Char>(d.digits[0]);
    if (size > 1) out += s.DecimalSeparator + Ascii(d.digits.substr(1));
    // The exponent shown is one less than the stored one, because the stored form is
    // 0.d×10^exponent.
    return out + u"E" + ExponentText(d.exponent - 1, false, expDigits);
  }
  const std::string whole = IntegerDigits(d);
  out += whole.empty() ? u"0" : Ascii(whole);
  // The fraction length size-exponent includes leading zeros: 0.0012 (digits "12", exponent -2)
  // gives 4 places, "0012".
  if (size > d.exponent) out += s.DecimalSeparator + Ascii(FractionDigits(d, size - d.exponent));
  return out;
}

// The mantissa always shows `precision` digits, padded with zeros, and the exponent always has a
// sign. For example, 1234.5 with precision 4 and 2 exponent digits gives "1.235E+03", and zero
// gives "0.000E+00".
String ExponentFormText(double value, int precision, int expDigits, const TFormatSettings& s) {
  Decimal d = ToDecimal(value, precision);
  std::string m = d.digits;
  m.resize(static_cast<size_t>(precision), '0');
  String out = d.negative ? u"-" : u"";
  out += static_cast<Char>(m[0]);
  if (precision > 1) out += s.DecimalSeparator + Ascii(m.substr(1));
  return out + u"E" + ExponentText(d.digits.empty() ? 0 : d.exponent - 1, true, expDigits);
}

String FixedText(double value, TFloatFormat format, int precision, int decimals, const TFormatSettings& s) {
  Decimal d = ToDecimal(value, precision);
  // More integer digits than precision can hold fall back to general form: 123456 with precision 4
  // gives "1.235E5".
  if (d.exponent > precision) return GeneralText(value, precision, 0, s);
  RoundAtDecimals(d, decimals);
  const std::string whole = IntegerDigits(d);
  String number = format == ffFixed ? Ascii(whole.empty() ? "0" : whole)
                                    : Group(whole.empty() ? "0" : whole, s.ThousandSeparator);
  if (decimals > 0) number += s.DecimalSeparator + Ascii(FractionDigits(d, decimals));
  // The sign is taken from the rounded digits, so -0.001 at 2 decimals prints "0.00" with no
  // minus.
  const bool negative = d.negative && !d.digits.empty();
  if (format == ffCurrency) return CurrencyText(number, negative, s);
  return negative ? u"-" + number : number;
}

String FloatToText(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& s) {
  if (!std::isfinite(value)) return SpecialText(value);
  // Precision is held to 1..18. `digits` means exponent digits (0..4) in the general and exponent
  // forms, and decimals (0..18) otherwise.
  precision = std::clamp(precision, 1, 18);
  switch (format) {
    case ffGeneral: return GeneralText(value, precision, std::clamp(digits, 0, 4), s);
    case ffExponent: return ExponentFormText(value, precision, std::clamp(digits, 0, 4), s);
    default: return FixedText(value, format, precision, std::clamp(digits, 0, 18), s);
  }
}

// ---- Format patterns ----------------------------------------------------------------

bool IsQuote(Char c) { return c == u'\'' || c == u'"'; }

// Index just past the quoted literal starting at i.
size_t SkipQuoted(const String& f, size_t i) {
  // Looks for the same quote character that opened the literal; an unclosed literal runs to the
  // end of the text.
  const size_t close = f.find(f[i], i + 1);
  return close == String::npos ? f.size() : close + 1;
}

// The text of the quoted literal starting at i (an unclosed one runs to the end).
String QuotedText(const String& f, size_t i) {
  const size_t close = f.find(f[i], i + 1);
  return f.substr(i + 1, close == String::npos ? String::npos : close - i - 1);
}

bool IsExponentAt(const String& f, size_t i) {
  // An 'E' or 'e' counts only when a sign follows it; otherwise it is literal text.
  return (f[i] == u'E' || f[i] == u'e') && i + 1 < f.size() && (f[i + 1] == u'+' || f[i + 1] == u'-');
}

// Splits on unquoted ';' into at most three sections (positive, negative, zero). After the third
// section starts, ';' is kept as text, and a quoted ';' never splits.
std::vector<String> SplitSections(const String& f) {
  std::vector<String> sections(1);
  for (size_t i = 0; i < f.size();) {
    if (IsQuote(f[i])) {
      const size_t end = SkipQuoted(f, i);
      sections.back() += f.substr(i, end - i);
      i = end;
    } else if (f[i] == u';' && sections.size() < 3) {
      sections.emplace_back();
      ++i;
    } else {
      sections.back() += f[i++];
    }
  }
  return sections;
}

// What a section asks for: placeholders before and after the point, where the
// required digits start and end, grouping and exponent.
struct Layout {
  // Counts every '0' and '#' before the point.
  int intPlaces = 0;
  int firstIntZero = -1;  // index of the first '0' among the integer places
  int fracPlaces = 0;
  int lastFracZero = 0;   // 1-based position of the last '0' after the point
  // Set by any unquoted ',' found before the exponent, wherever it stands.
  bool thousands = false;
  bool scientific = false;
  // The number of '0' characters right after "E+" or "E-", used as the minimum exponent width.
  int expDigits = 0;
};

Layout Analyze(const String& f) {
  Layout l;
  bool afterPoint = false;
  for (size_t i = 0; i < f.size();) {
    const Char c = f[i];
    if (IsQuote(c)) {
      i = SkipQuoted(f, i);
      continue;
    }
    // Once the exponent is found, nothing after it counts as a placeholder.
    if (l.scientific) {
      ++i;
      continue;
    }
    if (c == u'0' || c == u'#') {
      if (afterPoint) {
        ++l.fracPlaces;
        if (c == u'0') l.lastFracZero = l.fracPlaces;
      } else {
        // For "#,##0.00#" this gives intPlaces 4, firstIntZero 3, fracPlaces 3 and lastFracZero 2.
        if (c == u'0' && l.firstIntZero < 0) l.firstIntZero = l.intPlaces;
        ++l.intPlaces;
      }
    } else if (c == u'.') {
      afterPoint = true;
    } else if (c == u',') {
      l.thousands = true;
    } else if (IsExponentAt(f, i)) {
      l.scientific = true;
      i += 2;
      while (i < f.size() && f[i] == u'0') ++l.expDigits, ++i;
      continue;
    }
    ++i;
  }
  return l;
}

// The digits a section shows: integer part, fraction part and exponent.
struct Shown {
  // Integer digits, including the leading zeros the pattern requires.
  std::string whole;
  std::string fraction;
  int exponent = 0;
  // True when the rounded value is zero; it selects the zero section.
  bool zero = true;
};

// Drops trailing zeros beyond `keep`, so '#' places after the last '0' stay empty: "500" with keep
// 2 becomes "50".
void TrimFraction(std::string& fraction, int keep) {
  while (static_cast<int>(fraction.size()) > keep && fraction.back() == '0') fraction.pop_back();
}

bool ShownFixed(double a, const Layout& l, Shown& out) {
  Decimal d = ToDecimal(a, 15);
  // A value of 10^18 or more is refused here, and RenderSection prints general text instead.
  if (d.exponent > 18) return false;  // too large for positional digits
  RoundAtDecimals(d, l.fracPlaces);
  out.zero = d.digits.empty();
  out.whole = IntegerDigits(d);
  // The places from the first '0' to the point are always filled: for "#,##0.00#" that is 1 place,
  // so 0.5 shows "0" before the point.
  const int minWhole = l.firstIntZero < 0 ? 0 : l.intPlaces - l.firstIntZero;
  if (static_cast<int>(out.whole.size()) < minWhole)
    out.whole.insert(0, static_cast<size_t>(minWhole) - out.whole.size(), '0');
  out.fraction = FractionDigits(d, l.fracPlaces);
  // For example, 1.2 under "0.00#" has fraction "200", which is trimmed to "20", so the output is
  // "1.20".
  TrimFraction(out.fraction, l.lastFracZero);
  return true;
}

void ShownScientific(double a, const Layout& l, Shown& out) {
  // Every placeholder is a significant digit, held to 1..15.
  const int significant = std::clamp(l.intPlaces + l.fracPlaces, 1, 15);
  Decimal d = ToDecimal(a, significant);
  out.zero = d.digits.empty();
  std::string all = d.digits;
  all.resize(static_cast<size_t>(l.intPlaces + l.fracPlaces), '0');
  out.whole = all.substr(0, static_cast<size_t>(l.intPlaces));
  out.fraction = all.substr(static_cast<size_t>(l.intPlaces));
  TrimFraction(out.fraction, l.lastFracZero);
  // The exponent is chosen so that the mantissa has intPlaces integer digits. For 1234.5 under
  // "0.00E+00", the digits are "123" with exponent 4, so the result is "1.23E+03".
  out.exponent = out.zero ? 0 : d.exponent - l.intPlaces;
}

// Writes the section with the shown digits in its placeholders.
String RenderLayout(const String& f, const Layout& l, const Shown& shown, const TFormatSettings& s) {
  String out;
  const int n = l.intPlaces;
  const int len = static_cast<int>(shown.whole.size());
  int intSeen = 0, fracSeen = 0;
  // With no integer placeholders, integer digits are written at the point or at the exponent.
  bool afterPoint = false, wholeWritten = n > 0 ? false : len == 0;
  // After each digit, a separator goes in when a nonzero multiple of three digits remains to its
  // right; scientific form never groups.
  auto putWholeDigit = [&](int index) {  // index into shown.whole
    out += static_cast<Char>(shown.whole[static_cast<size_t>(index)]);
    const int fromRight = len - 1 - index;
    if (l.thousands && !l.scientific && fromRight > 0 && fromRight % 3 == 0 && s.ThousandSeparator != 0)
      out += s.ThousandSeparator;
  };
  auto flushWhole = [&] {  // integer digits without a place of their own
    if (!wholeWritten) for (int k = 0; k < len; ++k) putWholeDigit(k);
    wholeWritten = true;
  };
  for (size_t i = 0; i < f.size();) {
    const Char c = f[i];
    if (IsQuote(c)) {
      out += QuotedText(f, i);
      i = SkipQuoted(f, i);
    } else if ((c == u'0' || c == u'#') && !afterPoint) {
      // At the first integer placeholder, digits beyond the placeholder count are written first,
      // so 12345 under "#0" shows every digit.
      if (intSeen == 0) for (int k = 0; k < len - n; ++k) putWholeDigit(k);
      const int fromRight = n - 1 - intSeen;
      // Placeholders line up with digits counted from the point. Under "##0", 5 leaves the first
      // two places empty and writes "5" at the last.
      if (fromRight < len) putWholeDigit(len - 1 - fromRight);
      if (++intSeen == n) wholeWritten = true;
      ++i;
    } else if (c == u'0' || c == u'#') {
      // Fraction places past the trimmed fraction write nothing.
      if (fracSeen < static_cast<int>(shown.fraction.size())) out += static_cast<Char>(shown.fraction[static_cast<size_t>(fracSeen)]);
      ++fracSeen;
      ++i;
    } else if (c == u'.') {
      // Only the first '.' acts as the point. The separator is written only when some fraction
      // digit shows, so 3 under "0.##" is "3".
      if (!afterPoint) {
        flushWhole();
        if (!shown.fraction.empty()) out += s.DecimalSeparator;
      }
      afterPoint = true;
      ++i;
    } else if (c == u',') {
      ++i;
    } else if (IsExponentAt(f, i)) {
      flushWhole();
      out += c;
      // "E+" always shows the sign; "E-" shows only a minus.
      out += ExponentText(shown.exponent, f[i + 1] == u'+', l.expDigits);
      i += 2;
      while (i < f.size() && (f[i] == u'0' || f[i] == u'#')) ++i;
      // The exponent ends the number: the rest is literal text.
      for (; i < f.size(); ++i) {
        if (IsQuote(f[i])) {
          out += QuotedText(f, i);
          // Minus one because the loop's ++i steps past the closing quote.
          i = SkipQuoted(f, i) - 1;
        } else if (f[i] != u',' && f[i] != u'0' && f[i] != u'#') {
          out += f[i];
        }
      }
    } else {
      // Any other character, such as '$' or a space, is copied as it is.
      out += c;
      ++i;
    }
  }
  return out;
}

// Sets `zero` from the rounded digits shown; the general-text fallback for huge values is never
// zero.
String RenderSection(const String& f, double a, const TFormatSettings& s, bool& zero) {
  const Layout l = Analyze(f);
  Shown shown;
  if (l.scientific) {
    ShownScientific(a, l, shown);
  } else if (!ShownFixed(a, l, shown)) {
    zero = false;
    return GeneralText(a, 15, 0, s);
  }
  zero = shown.zero;
  return RenderLayout(f, l, shown, s);
}

String FormatFloatPattern(const String& format, double value, const TFormatSettings& s) {
  if (!std::isfinite(value)) return SpecialText(value);
  const std::vector<String> sections = SplitSections(format);
  auto has = [&](size_t k) { return sections.size() > k && !sections[k].empty(); };
  size_t k = 0;
  // A negative value uses the second section only when that section is not empty; an exact zero
  // uses a non-empty third section.
  if (value < 0 && has(1)) k = 1;
  if (value == 0 && has(2)) k = 2;
  // An empty chosen section, such as an empty pattern, gives general 15-digit text.
  if (!has(k)) return GeneralText(value, 15, 0, s);
  bool zero = false;
  // The magnitude is rendered and the sign is added afterwards, so a negative section supplies its
  // own sign text.
  String text = RenderSection(sections[k], std::fabs(value), s, zero);
  // A value that rounds to zero switches to the zero section: 0.001 under "0.00;-0.00;zero" gives
  // "zero".
  if (zero && k != 2 && has(2)) return RenderSection(sections[2], 0.0, s, zero);
  // The minus is added only in the first section and only for a nonzero shown value: -0.001 under
  // "0.00" gives "0.00".
  return (k == 0 && value < 0 && !zero) ? u"-" + text : text;
}

}  // namespace

// ---- Trimming and case -------------------------------------------------------

String Trim(const String& s) { return TrimLeft(TrimRight(s)); }

// Strips every unit up to ' ', so control characters go as well as spaces.
String TrimLeft(const String& s) {
  size_t i = 0;
  while (i < s.size() && s[i] <= u' ') ++i;
  return s.substr(i);
}

String TrimRight(const String& s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] <= u' ') --n;
  return s.substr(0, n);
}

// ASCII letters only; non-ASCII text is unchanged.
String UpperCase(const String& s) {
  String out = s;
  for (Char& c : out) c = AsciiUpper(c);
  return out;
}

String LowerCase(const String& s) { return AsciiFold(s); }

// Unicode case mapping done by a round trip through QString.
String AnsiUpperCase(const String& s) { return FromQString(ToQString(s).toUpper()); }
String AnsiLowerCase(const String& s) { return FromQString(ToQString(s).toLower()); }

// ---- Comparison -------------------------------------------------------------------

Integer CompareStr(const String& a, const String& b) { return Sign(a.compare(b)); }
// Compares ASCII-lowered copies by UTF-16 unit, so 'a' equals 'A' but non-ASCII letters still
// differ by case.
Integer CompareText(const String& a, const String& b) { return CompareStr(AsciiFold(a), AsciiFold(b)); }
bool SameStr(const String& a, const String& b) { return a == b; }
bool SameText(const String& a, const String& b) { return CompareText(a, b) == 0; }

// Ordinal comparison by UTF-16 unit, the same as CompareStr.
Integer AnsiCompareStr(const String& a, const String& b) { return CompareStr(a, b); }
// Reads a text's case-folded UTF-16 units one at a time, exactly as
// FoldCase would write them, without building the folded copy: names are
// compared this way inside per-row loops.
class TFoldedUnits {
public:
  // Keeps a reference, so the text must outlive the reader.
  explicit TFoldedUnits(const String& S) : FText(S) {}
  // Refills the buffer when every held unit has been taken; returns false at the end of the text.
  bool Next(Char& Unit) {
    if (FTaken == FHeld && !Fold()) return false;
    Unit = FUnits[FTaken++];
    return true;
  }

private:
  // Folds one character (one unit, or a surrogate pair) into FUnits and advances FAt by the units
  // it used, following FoldCase branch by branch so both give the same units.
  bool Fold() {
    if (FAt >= FText.size()) return false;
    const Char c = FText[FAt];
    FTaken = 0;
    FHeld = 1;
    if (c < 0x80) {
      FUnits[0] = AsciiLower(c);  // folding and lower case agree on ASCII
    } else if (IsHighSurrogate(c) && FAt + 1 < FText.size() && IsLowSurrogate(FText[FAt + 1])) {
      const char32_t f = QChar::toCaseFolded(QChar::surrogateToUcs4(c, FText[FAt + 1]));
      const bool pair = QChar::requiresSurrogates(f);
      // When the folded point fits in one unit, the original pair is kept, just as FoldCase keeps
      // it.
      FUnits[0] = pair ? QChar::highSurrogate(f) : c;
      FUnits[1] = pair ? QChar::lowSurrogate(f) : FText[FAt + 1];
      FHeld = 2;
    } else if (!IsHighSurrogate(c) && !IsLowSurrogate(c)) {
      const char32_t f = QChar::toCaseFolded(static_cast<char32_t>(c));
      FUnits[0] = QChar::requiresSurrogates(f) ? c : static_cast<Char>(f);
    } else {
      // A lone surrogate is passed through unchanged.
      FUnits[0] = c;
    }
    FAt += FHeld;
    return true;
  }

  const String& FText;
  size_t FAt = 0;
  // Holds the folded units of one source character; FHeld counts them and FTaken counts those
  // already returned.
  Char FUnits[2] = {};
  int FHeld = 0;
  int FTaken = 0;
};

// The order of CompareStr(FoldCase(a), FoldCase(b)), unit by unit.
Integer AnsiCompareText(const String& a, const String& b) {
  TFoldedUnits left(a), right(b);
  for (;;) {
    Char l = 0, r = 0;
    const bool hasLeft = left.Next(l), hasRight = right.Next(r);
    // When one text ends first, it sorts first: "ab" against "ABC" gives -1.
    if (!hasLeft || !hasRight) return hasLeft ? 1 : (hasRight ? -1 : 0);
    if (l != r) return l < r ? -1 : 1;
  }
}
bool AnsiSameStr(const String& a, const String& b) { return a == b; }
bool AnsiSameText(const String& a, const String& b) { return AnsiCompareText(a, b) == 0; }

// ---- Searching and slicing --------------------------------------------------------

Integer Pos(const String& sub, const String& s) { return PosEx(sub, s, 1); }

Integer PosEx(const String& sub, const String& s, Integer offset) {
  // An empty needle, or an offset outside 1..length, gives 0. The offset and the result are
  // 1-based: PosEx("b", "abcb", 3) returns 4.
  if (sub.empty() || offset < 1 || static_cast<size_t>(offset) > s.size()) return 0;
  size_t at = s.find(sub, static_cast<size_t>(offset - 1));
  return at == String::npos ? 0 : static_cast<Integer>(at + 1);
}

String Copy(const String& s, Integer index, Integer count) {
  // An index below 1 is treated as 1, so Copy("abc", 0, 2) is "ab"; a count past the end is cut at
  // the end.
  if (index < 1) index = 1;
  if (count <= 0 || static_cast<size_t>(index) > s.size()) return String();
  return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

String Copy(const String& s, Integer index) {
  // Copies from index to the end of the text.
  return Copy(s, index, std::numeric_limits<Integer>::max());
}

String StringReplace(const String& s, const String& oldPattern, const String& newPattern,
                     const TReplaceFlags& flags) {
  if (oldPattern.empty()) return s;
  const bool all = flags.count(rfReplaceAll) != 0;
  const bool ignoreCase = flags.count(rfIgnoreCase) != 0;
  // Matches are found in folded copies but text is taken from the original. This works because
  // FoldCase keeps every position unchanged.
  const String hay = ignoreCase ? FoldCase(s) : s;
  const String needle = ignoreCase ? FoldCase(oldPattern) : oldPattern;
  String out;
  size_t from = 0;
  for (;;) {
    size_t at = hay.find(needle, from);
    if (at == String::npos) break;
    out.append(s, from, at - from);
    out += newPattern;
    // Searching resumes after the match, so matches never overlap.
    from = at + needle.size();
    if (!all) break;
  }
  out.append(s, from, String::npos);
  return out;
}

String QuotedStr(const String& s) { return AnsiQuotedStr(s, u'\''); }

// Embedded quotes are doubled: it's becomes 'it''s'.
String AnsiQuotedStr(const String& s, Char quote) {
  String out(1, quote);
  for (Char c : s) {
    out += c;
    if (c == quote) out += c;
  }
  out += quote;
  return out;
}

String AnsiDequotedStr(const String& s, Char quote) {
  // Text that does not start with the quote is returned unchanged.
  if (s.empty() || s[0] != quote) return s;
  String out;
  size_t i = 1;
  while (i < s.size()) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        out += quote;
        i += 2;
        continue;
      }
      // Everything after the first single quote is ignored: 'a''b'c gives a'b. An unclosed text
      // keeps its content to the end.
      break;  // closing quote
    }
    out += s[i++];
  }
  return out;
}

String StringOfChar(Char ch, Integer count) {
  return count > 0 ? String(static_cast<size_t>(count), ch) : String();
}

// Goes through Cardinal, so a negative value shows 32 bits: -1 gives "FFFFFFFF".
String IntToHex(Integer value, Integer digits) { return IntToHex(static_cast<UInt64>(static_cast<Cardinal>(value)), digits); }
String IntToHex(Int64 value, Integer digits) { return IntToHex(static_cast<UInt64>(value), digits); }
String IntToHex(Cardinal value, Integer digits) { return IntToHex(static_cast<UInt64>(value), digits); }

// Digits are built from the lowest nibble up, so zero still gives "0". Padding is capped at 32
// digits and never cuts digits off: (255, 4) gives "00FF".
String IntToHex(UInt64 value, Integer digits) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  UInt64 v = value;
  String out;
  do {
    out.insert(out.begin(), kHex[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  if (digits > 32) digits = 32;
  if (static_cast<Integer>(out.size()) < digits) out.insert(0, static_cast<size_t>(digits) - out.size(), u'0');
  return out;
}

// ---- Integers -----------------------------------------------------------------------

String IntToStr(Integer value) { return Ascii(std::to_string(value)); }
String IntToStr(Int64 value) { return Ascii(std::to_string(value)); }
String IntToStr(Cardinal value) { return Ascii(std::to_string(value)); }
String IntToStr(UInt64 value) { return Ascii(std::to_string(value)); }

bool TryStrToInt(const String& s, Integer& value) {
  Int64 v;
  // Hex text may fill all 32 bits, so "$80000000" parses as the Integer minimum.
  if (!ParseInteger(s, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max(),
                    0xFFFFFFFFull, v))
    return false;
  value = static_cast<Integer>(v);
  return true;
}

Integer StrToInt(const String& s) {
  Integer v;
  // Raises EConvertError for text TryStrToInt rejects.
  if (!TryStrToInt(s, v)) RaiseConvert(s, u"integer value");
  return v;
}

Integer StrToIntDef(const String& s, Integer defaultValue) {
  Integer v;
  return TryStrToInt(s, v) ? v : defaultValue;
}

bool TryStrToInt64(const String& s, Int64& value) {
  // Hex text fills all 64 bits: "$FFFFFFFFFFFFFFFF" gives -1.
  return ParseInteger(s, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max(),
                      ~0ull, value);
}

Int64 StrToInt64(const String& s) {
  Int64 v;
  if (!TryStrToInt64(s, v)) RaiseConvert(s, u"integer value");
  return v;
}

Int64 StrToInt64Def(const String& s, Int64 defaultValue) {
  Int64 v;
  return TryStrToInt64(s, v) ? v : defaultValue;
}

Integer MulDiv(Integer a, Integer b, Integer c) {
  // A zero divisor, like a quotient out of Integer range, gives -1.
  if (c == 0) return -1;
  const Int64 num = static_cast<Int64>(a) * b;
  Int64 q = num / c;
  const Int64 r = num % c;
  // Round half away from zero: |2r| >= |c| moves one step away from zero.
  if (r != 0 && 2 * (r < 0 ? -r : r) >= (c < 0 ? -Int64(c) : Int64(c))) q += ((num < 0) != (c < 0)) ? -1 : 1;
  if (q < std::numeric_limits<Integer>::min() || q > std::numeric_limits<Integer>::max()) return -1;
  return static_cast<Integer>(q);
}

// ---- Floating point -------------------------------------------------------------------

String FloatToStr(double value) { return FloatToStr(value, FormatSettings()); }
String FloatToStr(double value, const TFormatSettings& settings) {
  // General form with 15 significant digits, which is the precision ToDecimal first rounds to.
  return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

String FloatToStrF(double value, TFloatFormat format, Integer precision, Integer digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings());
}

String FloatToStrF(double value, TFloatFormat format, Integer precision, Integer digits,
                   const TFormatSettings& settings) {
  return FloatToText(value, format, precision, digits, settings);
}

String FormatFloat(const String& format, double value) {
  return FormatFloat(format, value, FormatSettings());
}

String FormatFloat(const String& format, double value, const TFormatSettings& settings) {
  return FormatFloatPattern(format, value, settings);
}

bool TryStrToFloat(const String& s, double& value) { return TryStrToFloat(s, value, FormatSettings()); }

bool TryStrToFloat(const String& s, double& value, const TFormatSettings& settings) {
  // Strips only spaces and tabs from both ends before parsing.
  size_t i = 0, n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  while (n > i && IsBlank(s[n - 1])) --n;
  const String body = s.substr(i, n - i);
  const String upper = UpperCase(body);
  // The special words are matched without ASCII case, and only these four spellings are accepted;
  // "+NAN", for example, is not.
  if (upper == u"INF" || upper == u"+INF" || upper == u"-INF" || upper == u"NAN") {
    value = upper == u"NAN" ? std::numeric_limits<double>::quiet_NaN()
                            : (upper[0] == u'-' ? -1.0 : 1.0) * std::numeric_limits<double>::infinity();
    return true;
  }
  std::string text;
  size_t j = 0;
  if (j < body.size() && (body[j] == u'+' || body[j] == u'-')) text += static_cast<char>(body[j++]);
  int mantissaDigits = 0;
  bool point = false;
  for (; j < body.size(); ++j) {
    Char c = body[j];
    if (c >= u'0' && c <= u'9') {
      text += static_cast<char>(c);
      ++mantissaDigits;
    } else if (c == settings.DecimalSeparator && !point) {
      text += '.';
      point = true;
    } else {
      break;
    }
  }
  // At least one mantissa digit is needed: ".5" is accepted, but "." and "E5" are not.
  if (mantissaDigits == 0) return false;
  if (j < body.size() && (body[j] == u'e' || body[j] == u'E')) {
    text += 'e';
    ++j;
    if (j < body.size() && (body[j] == u'+' || body[j] == u'-')) text += static_cast<char>(body[j++]);
    int expDigits = 0;
    for (; j < body.size() && body[j] >= u'0' && body[j] <= u'9'; ++j, ++expDigits) text += static_cast<char>(body[j]);
    // An exponent mark needs at least one digit after its optional sign.
    if (expDigits == 0) return false;
  }
  // Any unparsed text left over makes the parse fail.
  if (j != body.size()) return false;
  const double v = strtod_l(text.c_str(), nullptr, CLocale());
  // A result that overflows to infinity is rejected rather than returned.
  if (std::isinf(v)) return false;  // overflow
  value = v;
  return true;
}

double StrToFloat(const String& s) { return StrToFloat(s, FormatSettings()); }

double StrToFloat(const String& s, const TFormatSettings& settings) {
  double v;
  // Raises EConvertError for text TryStrToFloat rejects.
  if (!TryStrToFloat(s, v, settings)) RaiseConvert(s, u"floating point value");
  return v;
}

double StrToFloatDef(const String& s, double defaultValue) {
  return StrToFloatDef(s, defaultValue, FormatSettings());
}

double StrToFloatDef(const String& s, double defaultValue, const TFormatSettings& settings) {
  double v;
  // Any parse failure, overflow included, returns defaultValue.
  return TryStrToFloat(s, v, settings) ? v : defaultValue;
}
