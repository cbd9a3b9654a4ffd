/*
 * Implements a tagged value that holds Empty, Null, whole numbers, floats, currency, dates,
 * booleans, UTF-16 or byte strings, BCD numbers, SQL time stamps, or arrays, together with its
 * conversion, comparison and arithmetic rules. Internal To* converters take the target type only
 * for error text, and they back the As* accessors, VarAsType, comparison and arithmetic.
 * Comparison uses CompareScalars, which turns a string or Empty operand toward the other side's
 * kind before comparing. Arithmetic picks date, BCD, double, currency or integer rules from the
 * operand types. Byte strings, BCD, time stamps and arrays live in a lazily allocated Extra block;
 * copies deep-copy it and moves transfer it.
 */
#include "platform/rtl/variant.h"

#include <cfloat>
#include <cmath>

#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

// The seven tags whose value sits directly in RawInt and needs no conversion; varBoolean and
// varCurrency also use RawInt but are excluded, because their raw values mean something else (1
// for true, a scaled amount).
bool IsWholeNumberType(TVarType t) {
  switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

namespace {

bool IsStringType(TVarType t) { return t == varOleStr || t == varString; }
bool IsFloatType(TVarType t) { return t == varSingle || t == varDouble; }
// SQL time stamps count as dates, so comparisons and KindOf treat them like varDate.
bool IsDateType(TVarType t) { return t == varDate || t == varSQLTimeStampCode; }

// The set of types that VarAsType and VarArrayCreate accept as targets; Empty, Null, varVariant
// and array types are not in it.
bool IsScalarType(TVarType t) {
  return IsWholeNumberType(t) || IsStringType(t) || IsFloatType(t) || t == varCurrency ||
         t == varDate || t == varBoolean || t == varFMTBcdCode || t == varSQLTimeStampCode;
}

// Being [[noreturn]] lets the switch defaults in the converters end on this call without a return
// statement.
[[noreturn]] void RaiseCast(TVarType from, TVarType to) {
  throw EVariantTypeCastError(u"Could not convert variant of type (" + VarTypeAsText(from) +
                              u") into type (" + VarTypeAsText(to) + u")");
}

[[noreturn]] void RaiseOverflow(TVarType from, TVarType to) {
  throw EVariantOverflowError(u"Overflow while converting variant of type (" +
                              VarTypeAsText(from) + u") into type (" + VarTypeAsText(to) + u")");
}

[[noreturn]] void RaiseInvalidOp() {
  throw EVariantInvalidOpError(u"Invalid variant operation");
}

[[noreturn]] void RaiseZeroDivide() {
  throw EZeroDivide(u"Floating point division by zero");
}

struct IntRange {
  Int64 Min;
  Int64 Max;
};

// Inclusive bounds for each integer tag. Any other type, varInt64 included, gets the full Int64
// range, so CheckRange never rejects those. Example: varByte gives 0..255, so converting 300 to
// Byte raises an overflow.
IntRange RangeOf(TVarType t) {
  switch (t) {
    case varShortInt: return {INT8_MIN, INT8_MAX};
    case varByte: return {0, UINT8_MAX};
    case varSmallint: return {INT16_MIN, INT16_MAX};
    case varWord: return {0, UINT16_MAX};
    case varInteger: return {INT32_MIN, INT32_MAX};
    case varLongWord: return {0, UINT32_MAX};
    default: return {INT64_MIN, INT64_MAX};
  }
}

Int64 CheckRange(Int64 value, TVarType from, TVarType to) {
  const IntRange range = RangeOf(to);
  if (value < range.Min || value > range.Max) RaiseOverflow(from, to);
  return value;
}

// -2^63 fits in Int64 but +2^63 does not, so the upper test uses >= and the lower test uses <. NaN
// and infinities also raise. Under the default mode 2.5 rounds to 2 and 3.5 rounds to 4.
Int64 RoundToInt64(double value, TVarType from, TVarType to) {
  if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0) {
    RaiseOverflow(from, to);
  }
  return Int64(std::nearbyint(value));  // the default rounding: ties to even
}

// Accepts True or False in any letter case after trimming, otherwise any number, where nonzero
// means true. Examples: " -1 " gives true, "0.0" gives false, "yes" returns false. On failure
// `value` is left untouched.
bool ParseBoolean(const String& text, bool& value) {
  const String trimmed = Trim(text);
  if (SameText(trimmed, u"True")) {
    value = true;
    return true;
  }
  if (SameText(trimmed, u"False")) {
    value = false;
    return true;
  }
  double number = 0;
  if (!TryStrToFloat(trimmed, number)) return false;
  value = number != 0;
  return true;
}

// ---- Conversions of a scalar value; `to` names the target in errors ----------

String ToStr(const Variant& v, TVarType to);

// Performs no range check; AsInteger and VarAsType apply CheckRange afterwards. Empty gives 0, and
// Null or an unlisted type raises a cast error.
Int64 ToInt64(const Variant& v, TVarType to) {
  const TVarType t = v.Type();
  if (IsWholeNumberType(t)) return v.RawInt();
  switch (t) {
    case varEmpty: return 0;
    case varBoolean: return v.RawInt() ? -1 : 0;
    case varSingle:
    case varDouble:
    case varDate: return RoundToInt64(v.RawDouble(), t, to);
    case varCurrency: {
      const Currency c = Currency::FromRaw(v.RawInt());
      return BcdToInt64(CurrToBCD(c));
    }
    case varOleStr:
    case varString: {
      // Either string kind is read as UTF-16 text; varString bytes are decoded as UTF-8 by ToStr.
      const String text = ToStr(v, varOleStr);
      Int64 i = 0;
      // The integer parse comes first so that large whole numbers keep every digit. Example: "2.5"
      // fails here, parses as a float, and rounds to 2.
      if (TryStrToInt64(Trim(text), i)) return i;
      double d = 0;
      if (TryStrToFloat(text, d)) return RoundToInt64(d, t, to);
      RaiseCast(t, to);
    }
    case varFMTBcdCode:
      try {
        // An out-of-range BCD surfaces as a variant overflow naming both types, not as the BCD
        // library's exception.
        return BcdToInt64(v.RawBcd());
      } catch (const EBcdOverflowException&) {
        RaiseOverflow(t, to);
      }
    case varSQLTimeStampCode:
      return RoundToInt64(SQLTimeStampToDateTime(v.RawTimeStamp()), t, to);
    default: RaiseCast(t, to);
  }
}

// Dates return their raw day-count double unchanged; a string that does not parse as a float
// raises a cast error.
double ToDouble(const Variant& v, TVarType to) {
  const TVarType t = v.Type();
  if (IsWholeNumberType(t)) return double(v.RawInt());
  switch (t) {
    case varEmpty: return 0;
    case varBoolean: return v.RawInt() ? -1 : 0;
    case varSingle:
    case varDouble:
    case varDate: return v.RawDouble();
    case varCurrency: return Currency::FromRaw(v.RawInt()).ToDouble();
    case varOleStr:
    case varString: {
      double d = 0;
      if (!TryStrToFloat(ToStr(v, varOleStr), d)) RaiseCast(t, to);
      return d;
    }
    case varFMTBcdCode: return BcdToDouble(v.RawBcd());
    case varSQLTimeStampCode: return SQLTimeStampToDateTime(v.RawTimeStamp());
    default: RaiseCast(t, to);
  }
}

// Empty, Boolean and whole numbers are checked against the range of whole currency units before
// they are scaled. This keeps i * Scale from overflowing Int64. Floats, dates and time stamps go
// through a double, and Currency's own EOverflow is mapped to a variant overflow.
Currency ToCurrency(const Variant& v, TVarType to) {
  const TVarType t = v.Type();
  if (IsWholeNumberType(t) || t == varBoolean || t == varEmpty) {
    const Int64 i = ToInt64(v, to);
    if (i > MaxCurrencyRaw / Currency::Scale || i < MinCurrencyRaw / Currency::Scale) {
      RaiseOverflow(t, to);
    }
    return Currency::FromRaw(i * Currency::Scale);
  }
  switch (t) {
    case varCurrency: return Currency::FromRaw(v.RawInt());
    case varOleStr:
    case varString: {
      Currency c;
      const String text = ToStr(v, varOleStr);
      if (TryStrToCurr(text, c)) return c;
      double d = 0;
      // Text that is a valid float but not a valid currency is reported as an overflow instead of
      // a cast error.
      if (TryStrToFloat(text, d)) RaiseOverflow(t, to);
      RaiseCast(t, to);
    }
    case varFMTBcdCode: {
      Currency c;
      if (!BCDToCurr(v.RawBcd(), c)) RaiseOverflow(t, to);
      return c;
    }
    default:
      try {
        return Currency::FromDouble(ToDouble(v, to));
      } catch (const EOverflow&) {
        RaiseOverflow(t, to);
      }
  }
}

bool ToBoolean(const Variant& v, TVarType to) {
  const TVarType t = v.Type();
  switch (t) {
    case varBoolean: return v.RawInt() != 0;
    case varOleStr:
    case varString: {
      bool b = false;
      if (!ParseBoolean(ToStr(v, varOleStr), b)) RaiseCast(t, to);
      return b;
    }
    case varFMTBcdCode: return !IsBcdZero(v.RawBcd());
    case varCurrency: return v.RawInt() != 0;
    default:
      if (IsWholeNumberType(t)) return v.RawInt() != 0;
      return ToDouble(v, to) != 0;
  }
}

// Empty gives an empty string, and Null or an unlisted type raises.
String ToStr(const Variant& v, TVarType to) {
  const TVarType t = v.Type();
  if (IsWholeNumberType(t)) return IntToStr(v.RawInt());
  switch (t) {
    case varEmpty: return String();
    case varBoolean: return v.RawInt() ? u"True" : u"False";
    // Seven significant digits keep a float that is stored widened to double from showing digits
    // beyond single precision.
    case varSingle: return FloatToStrF(v.RawDouble(), ffGeneral, 7, 0);
    case varDouble: return FloatToStr(v.RawDouble());
    case varCurrency: return CurrToStr(Currency::FromRaw(v.RawInt()));
    case varDate: return DateTimeToStr(v.RawDouble());
    case varOleStr: return v.RawString();
    case varString: return UTF8ToString(v.RawBytes());
    case varFMTBcdCode: return BcdToStr(v.RawBcd());
    case varSQLTimeStampCode: return SQLTimeStampToStr(String(), v.RawTimeStamp());
    default: RaiseCast(t, to);
  }
}

TDateTime ToDate(const Variant& v, TVarType to) {
  const TVarType t = v.Type();
  if (IsStringType(t)) {
    const String text = ToStr(v, varOleStr);
    TDateTime d = 0;
    if (TryStrToDateTime(text, d) || TryStrToFloat(text, d)) return d;
    RaiseCast(t, to);
  }
  return ToDouble(v, to);
}

// Whole numbers and booleans convert exactly through Int64, and currency through CurrToBCD. Floats
// and dates go through a double, and a BCD exception there becomes a variant overflow.
TBcd ToBcdValue(const Variant& v, TVarType to) {
  const TVarType t = v.Type();
  if (IsWholeNumberType(t) || t == varBoolean || t == varEmpty) return Int64ToBcd(ToInt64(v, to));
  switch (t) {
    case varFMTBcdCode: return v.RawBcd();
    case varCurrency: return CurrToBCD(Currency::FromRaw(v.RawInt()));
    case varOleStr:
    case varString: {
      TBcd b;
      if (!TryStrToBcd(ToStr(v, varOleStr), b)) RaiseCast(t, to);
      return b;
    }
    default:
      try {
        return DoubleToBcd(ToDouble(v, to));
      } catch (const EBcdException&) {
        RaiseOverflow(t, to);
      }
  }
}

// ---- Comparison ----------------------------------------------------------------

enum class Kind { Empty, Null, Number, Boolean, Date, String, Array };

// The array bit is tested first because an array tag combines varArray with its element type.
// Every type not listed falls into Number: floats, currency, BCD and whole numbers.
Kind KindOf(const Variant& v) {
  const TVarType t = v.Type();
  if (t & varArray) return Kind::Array;
  if (t == varEmpty) return Kind::Empty;
  if (t == varNull) return Kind::Null;
  if (t == varBoolean) return Kind::Boolean;
  if (IsDateType(t)) return Kind::Date;
  if (IsStringType(t)) return Kind::String;
  return Kind::Number;
}

// Uses only operator<, so it works for strings, doubles, Int64 and __int128 alike.
template <class T>
Integer Sign3(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// A string read as a number: Int64 when whole, else double.
Variant StringAsNumber(const Variant& s) {
  const String text = ToStr(s, varOleStr);
  Int64 i = 0;
  if (TryStrToInt64(Trim(text), i)) return Variant(i);
  return Variant(ToDouble(s, varDouble));
}

bool IsIntegerLike(TVarType t) { return IsWholeNumberType(t) || t == varBoolean; }

Integer CompareDoubles(double a, double b) {
  // NaN equals NaN and sorts before every number, so the order stays total.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) ? (std::isnan(b) ? 0 : -1) : 1;
  return Sign3(a, b);
}

// Rules in order of precedence. BCD against a float or date compares as doubles; BCD against
// anything else compares exactly as BCD. Two integer-like values compare as Int64. Integer-like
// against currency compares in currency raw units. Everything else compares as doubles.
Integer CompareNumbers(const Variant& a, const Variant& b) {
  const TVarType ta = a.Type();
  const TVarType tb = b.Type();
  if (ta == varFMTBcdCode || tb == varFMTBcdCode) {
    if (IsFloatType(ta) || IsFloatType(tb) || IsDateType(ta) || IsDateType(tb)) {
      return CompareDoubles(ToDouble(a, varDouble), ToDouble(b, varDouble));
    }
    return BcdCompare(ToBcdValue(a, VarFMTBcd()), ToBcdValue(b, VarFMTBcd()));
  }
  if (IsIntegerLike(ta) && IsIntegerLike(tb)) return Sign3(ToInt64(a, varInt64), ToInt64(b, varInt64));
  if ((IsIntegerLike(ta) || ta == varCurrency) && (IsIntegerLike(tb) || tb == varCurrency)) {
    // The whole number is scaled up to currency raw units in 128 bits, because Int64 times Scale
    // can exceed Int64.
    const __int128 ra = ta == varCurrency ? __int128(a.RawInt()) : __int128(ToInt64(a, varInt64)) * Currency::Scale;
    const __int128 rb = tb == varCurrency ? __int128(b.RawInt()) : __int128(ToInt64(b, varInt64)) * Currency::Scale;
    return Sign3(ra, rb);
  }
  return CompareDoubles(ToDouble(a, varDouble), ToDouble(b, varDouble));
}

// Three-way order of two values that are neither Null nor arrays.
Integer CompareScalars(const Variant& a, const Variant& b) {
  Kind ka = KindOf(a);
  Kind kb = KindOf(b);
  if (ka == Kind::String && kb == Kind::String) {
    // Two UTF-16 strings compare directly; a byte string is decoded first, so the order is
    // code-unit order of UTF-16 text.
    if (a.Type() == varOleStr && b.Type() == varOleStr) return Sign3(a.RawString(), b.RawString());
    return Sign3(ToStr(a, varOleStr), ToStr(b, varOleStr));
  }
  if (ka == Kind::Empty && kb == Kind::Empty) return 0;
  if (ka == Kind::Empty || kb == Kind::Empty) {
    const bool emptyFirst = ka == Kind::Empty;
    const Variant& other = emptyFirst ? b : a;
    // Examples: Empty against "abc" compares "" with "abc" and gives -1; Empty against 5 compares
    // 0 with 5.
    const Variant zero = KindOf(other) == Kind::String ? Variant(String()) : Variant(0);
    return emptyFirst ? CompareScalars(zero, other) : CompareScalars(other, zero);
  }
  if (ka == Kind::String || kb == Kind::String) {
    const bool stringFirst = ka == Kind::String;
    const Variant& str = stringFirst ? a : b;
    const Variant& other = stringFirst ? b : a;
    Variant converted;
    switch (KindOf(other)) {
      // Examples: "1" against True parses to true and compares equal; "yes" against True raises a
      // cast error from ToBoolean.
      case Kind::Boolean: converted = Variant(ToBoolean(str, varBoolean)); break;
      case Kind::Date: converted = VarFromDateTime(ToDate(str, varDate)); break;
      default: converted = StringAsNumber(str); break;
    }
    return stringFirst ? CompareScalars(converted, other) : CompareScalars(other, converted);
  }
  // Two booleans use raw values 0 and 1, so False < True. A boolean against a number uses ToInt64
  // instead, where True is -1, so True < 0.
  if (ka == Kind::Boolean && kb == Kind::Boolean) return Sign3(a.RawInt(), b.RawInt());
  return CompareNumbers(a, b);
}

// Equal dimension counts, low bounds and element counts are required; element types are not
// compared.
bool SameBounds(const Variant::ArrayData& a, const Variant::ArrayData& b) {
  if (a.Bounds.size() != b.Bounds.size()) return false;
  for (size_t i = 0; i < a.Bounds.size(); ++i) {
    if (a.Bounds[i].LowBound != b.Bounds[i].LowBound ||
        a.Bounds[i].ElementCount != b.Bounds[i].ElementCount) {
      return false;
    }
  }
  return true;
}

template <class Equal>
bool ArraysEqual(const Variant& a, const Variant& b, Equal equal) {
  if (!VarIsArray(a) || !VarIsArray(b)) return false;
  if (!SameBounds(*a.Array(), *b.Array())) return false;
  const auto& ea = a.Array()->Elements;
  const auto& eb = b.Array()->Elements;
  for (size_t i = 0; i < ea.size(); ++i) {
    if (!equal(ea[i], eb[i])) return false;
  }
  return true;
}

// Order with Null first; raises for arrays.
Integer OrderOf(const Variant& a, const Variant& b) {
  if (VarIsArray(a) || VarIsArray(b)) RaiseInvalidOp();
  const bool nullA = VarIsNull(a);
  const bool nullB = VarIsNull(b);
  if (nullA || nullB) return nullA == nullB ? 0 : (nullA ? -1 : 1);
  return CompareScalars(a, b);
}

// ---- Arithmetic -------------------------------------------------------------------

enum class Op { Add, Subtract, Multiply, Divide };

// Strings become numbers, Empty and Booleans integers, time stamps dates.
Variant AsOperand(const Variant& v) {
  const TVarType t = v.Type();
  // The remaining types are returned unchanged, so after this step Booleans are Integer -1 or 0
  // and Empty is 0.
  if (IsStringType(t)) return StringAsNumber(v);
  if (t == varEmpty) return Variant(0);
  if (t == varBoolean) return Variant(Integer(v.RawInt() ? -1 : 0));
  if (t == varSQLTimeStampCode) return VarFromDateTime(SQLTimeStampToDateTime(v.RawTimeStamp()));
  return v;
}

// A zero divisor raises EZeroDivide whatever the dividend is, so 0/0 raises instead of giving NaN.
double ApplyDouble(double a, double b, Op op) {
  switch (op) {
    case Op::Add: return a + b;
    case Op::Subtract: return a - b;
    case Op::Multiply: return a * b;
    case Op::Divide:
      if (b == 0) RaiseZeroDivide();
      return a / b;
  }
  return 0;
}

// The caller passes only whole-number types, so RawInt holds both values as they are. Division
// always yields a Double; for example 7 / 2 gives 3.5. Other results are computed in 128 bits so
// that Int64 overflow can be detected.
Variant ApplyInteger(const Variant& a, const Variant& b, Op op) {
  const Int64 x = a.RawInt();
  const Int64 y = b.RawInt();
  if (op == Op::Divide) return Variant(ApplyDouble(double(x), double(y), op));
  __int128 r = 0;
  switch (op) {
    case Op::Add: r = __int128(x) + y; break;
    case Op::Subtract: r = __int128(x) - y; break;
    default: r = __int128(x) * y; break;
  }
  if (r > INT64_MAX || r < INT64_MIN) RaiseOverflow(varInt64, varInt64);
  // ShortInt, Byte, Smallint, Word and Integer fit; LongWord and Int64 do not. A LongWord operand
  // therefore always gives an Int64 result. Two Integers of 2000000000 sum to 4000000000, which
  // also comes back as Int64.
  const auto fits32 = [](TVarType t) { return RangeOf(t).Min >= INT32_MIN && RangeOf(t).Max <= INT32_MAX; };
  const bool narrow = fits32(a.Type()) && fits32(b.Type());
  if (narrow && r >= INT32_MIN && r <= INT32_MAX) return Variant(Integer(r));
  return Variant(Int64(r));
}

// Both sides are widened to Currency first, so integer operands are range-checked there. Overflow
// from the Currency operators is reported against varCurrency.
Variant ApplyCurrency(const Variant& a, const Variant& b, Op op) {
  const Currency x = ToCurrency(a, varCurrency);
  const Currency y = ToCurrency(b, varCurrency);
  try {
    switch (op) {
      case Op::Add: return Variant(x + y);
      case Op::Subtract: return Variant(x - y);
      case Op::Multiply: return Variant(x * y);
      case Op::Divide: return Variant(x / y);
    }
  } catch (const EOverflow&) {
    RaiseOverflow(varCurrency, varCurrency);
  }
  return Variant();
}

// Add, subtract and multiply stay exact in BCD. Division goes through doubles, so it returns a
// Double and raises EZeroDivide for a zero divisor.
Variant ApplyBcd(const Variant& a, const Variant& b, Op op) {
  const TBcd x = ToBcdValue(a, VarFMTBcd());
  const TBcd y = ToBcdValue(b, VarFMTBcd());
  try {
    switch (op) {
      case Op::Add: return VarFMTBcdCreate(BcdAdd(x, y));
      case Op::Subtract: return VarFMTBcdCreate(BcdSubtract(x, y));
      case Op::Multiply: return VarFMTBcdCreate(BcdMultiply(x, y));
      case Op::Divide: return Variant(ApplyDouble(BcdToDouble(x), BcdToDouble(y), op));
    }
  } catch (const EBcdOverflowException&) {
    RaiseOverflow(VarFMTBcd(), VarFMTBcd());
  }
  return Variant();
}

// If either side is UTF-16, the result is UTF-16 and an Empty side contributes "". Otherwise each
// side is a byte string or Empty; RawBytes returns empty bytes for Empty, so the result stays a
// byte string.
Variant Concatenate(const Variant& a, const Variant& b) {
  if (a.Type() == varOleStr || b.Type() == varOleStr) {
    return Variant(ToStr(a, varOleStr) + ToStr(b, varOleStr));
  }
  return VarFromRawByteString(a.RawBytes() + b.RawBytes());
}

// Checks run in order: arrays raise, Null propagates, and Add concatenates only when both sides
// are strings or Empty and at least one is a string. Example: "2" + 3 is not concatenated; "2"
// becomes the number 2 and the sum is 5. Also, "2" - "1" gives 1.
Variant Arithmetic(const Variant& left, const Variant& right, Op op) {
  if (VarIsArray(left) || VarIsArray(right)) RaiseInvalidOp();
  if (VarIsNull(left) || VarIsNull(right)) return Null();
  const bool stringOrEmptyL = VarIsStr(left) || VarIsEmpty(left);
  const bool stringOrEmptyR = VarIsStr(right) || VarIsEmpty(right);
  if (op == Op::Add && stringOrEmptyL && stringOrEmptyR && (VarIsStr(left) || VarIsStr(right))) {
    return Concatenate(left, right);
  }
  const Variant a = AsOperand(left);
  const Variant b = AsOperand(right);
  const TVarType ta = a.Type();
  const TVarType tb = b.Type();
  if (ta == varDate || tb == varDate) {
    const double r = ApplyDouble(ToDouble(a, varDate), ToDouble(b, varDate), op);
    // Adding to a date, or subtracting a number from a date, keeps a date. Date minus date,
    // multiplication and division give a plain Double. Example: 45000.5 minus 45000.0, both dates,
    // gives Double 0.5.
    const bool dateResult = (op == Op::Add) || (op == Op::Subtract && !(ta == varDate && tb == varDate));
    return dateResult ? VarFromDateTime(r) : Variant(r);
  }
  // BCD combined with integers, booleans, currency or Empty stays exact; BCD combined with a float
  // falls to the double branch below.
  if ((ta == varFMTBcdCode || tb == varFMTBcdCode) && !IsFloatType(ta) && !IsFloatType(tb)) {
    return ApplyBcd(a, b, op);
  }
  if (IsFloatType(ta) || IsFloatType(tb) || ta == varFMTBcdCode || tb == varFMTBcdCode) {
    return Variant(ApplyDouble(ToDouble(a, varDouble), ToDouble(b, varDouble), op));
  }
  if (ta == varCurrency || tb == varCurrency) return ApplyCurrency(a, b, op);
  if (IsWholeNumberType(ta) && IsWholeNumberType(tb)) return ApplyInteger(a, b, op);
  // Reached only by types outside the handled numeric set, for example a tag that AsOperand passes
  // through unchanged.
  RaiseInvalidOp();
}

// ---- Arrays --------------------------------------------------------------------

[[noreturn]] void RaiseBadIndex() { throw EVariantBadIndexError(u"Variant or safe array index out of bounds"); }

[[noreturn]] void RaiseNotArray() { throw EVariantInvalidArgError(u"Invalid argument: not a variant array"); }

const Variant::ArrayData& ArrayOf(const Variant& v) {
  if (!VarIsArray(v)) RaiseNotArray();
  return *v.Array();
}

// Row-major order, with the last index varying fastest, and each index must lie within its
// dimension. Example: bounds 1..2 by 0..2 give counts 2 and 3. Indices (2,1) give relatives 1 and
// 1, and the offset is (0*2+1)*3+1 = 4.
size_t FlatIndex(const Variant::ArrayData& data, const std::vector<Integer>& indices) {
  if (indices.size() != data.Bounds.size()) RaiseBadIndex();
  size_t offset = 0;
  for (size_t i = 0; i < indices.size(); ++i) {
    const Int64 relative = Int64(indices[i]) - data.Bounds[i].LowBound;
    if (relative < 0 || relative >= data.Bounds[i].ElementCount) RaiseBadIndex();
    offset = offset * size_t(data.Bounds[i].ElementCount) + size_t(relative);
  }
  return offset;
}

// A typed array coerces each stored value. Putting "7" into an Integer array stores Integer 7,
// while "x" raises a cast error before anything is written.
Variant ConvertForElement(const Variant& value, TVarType elementType) {
  return elementType == varVariant ? value : VarAsType(value, elementType);
}

}  // namespace

// ---- Variant ---------------------------------------------------------------------

struct Variant::Extra {
  // Only the field matching FType carries data; the others keep their default values.
  RawByteString Bytes;
  TBcd Bcd;
  TSQLTimeStamp TimeStamp;
  ArrayData Array;
};

// Defined in this file, where Extra is a complete type, so delete runs the destructors of its
// members.
void Variant::ExtraDeleter::operator()(Extra* extra) const noexcept { delete extra; }

// Allocates on first use and reuses the existing block afterwards, so a Make* factory fills in
// only the field it needs.
Variant::Extra& Variant::MakeExtra() {
  if (!FExtra) FExtra.reset(new Extra());
  return *FExtra;
}

// Returns null for non-arrays. The Raw* accessors below instead return a shared static empty value
// when the type does not match, so callers always get a valid reference.
const Variant::ArrayData* Variant::Array() const {
  return (FType & varArray) && FExtra ? &FExtra->Array : nullptr;
}

const RawByteString& Variant::RawBytes() const {
  static const RawByteString none;
  // Example: on an Empty variant this yields empty bytes, which Concatenate relies on.
  return FType == varString && FExtra ? FExtra->Bytes : none;
}

const TBcd& Variant::RawBcd() const {
  static const TBcd none;
  return FType == varFMTBcdCode && FExtra ? FExtra->Bcd : none;
}

const TSQLTimeStamp& Variant::RawTimeStamp() const {
  static const TSQLTimeStamp none;
  return FType == varSQLTimeStampCode && FExtra ? FExtra->TimeStamp : none;
}

Variant::Variant() noexcept = default;
Variant::~Variant() = default;

// Extra is deep-copied, so a copied array has its own elements and writes to one copy do not show
// in the other.
Variant::Variant(const Variant& other)
    : FType(other.FType),
      FInt(other.FInt),
      FDouble(other.FDouble),
      FString(other.FString),
      FExtra(other.FExtra ? new Extra(*other.FExtra) : nullptr) {}

// The source is left as Empty, so a moved-from variant reads as Unassigned.
Variant::Variant(Variant&& other) noexcept
    : FType(other.FType),
      FInt(other.FInt),
      FDouble(other.FDouble),
      FString(std::move(other.FString)),
      FExtra(std::move(other.FExtra)) {
  other.FType = varEmpty;
}

// The copy is built before *this changes, so a throwing copy of Extra leaves the target as it was.
Variant& Variant::operator=(const Variant& other) {
  if (this != &other) {
    Variant copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    FType = other.FType;
    FInt = other.FInt;
    FDouble = other.FDouble;
    FString = std::move(other.FString);
    FExtra = std::move(other.FExtra);
    other.FType = varEmpty;
  }
  return *this;
}

// True is stored as 1; the numeric converters later read it as -1.
Variant::Variant(bool value) : FType(varBoolean), FInt(value ? 1 : 0) {}
Variant::Variant(float value) : FType(varSingle), FDouble(value) {}
Variant::Variant(double value) : FType(varDouble), FDouble(value) {}
// The value is narrowed to double, and any extra precision of long double is lost.
Variant::Variant(long double value) : FType(varDouble), FDouble(double(value)) {}
Variant::Variant(Currency value) : FType(varCurrency), FInt(value.Raw()) {}
Variant::Variant(const String& value) : FType(varOleStr), FString(value) {}
Variant::Variant(String&& value) : FType(varOleStr), FString(std::move(value)) {}
// A null pointer gives an empty string.
Variant::Variant(const char16_t* value) : FType(varOleStr), FString(value ? value : u"") {}

void Variant::SetInt(TVarType type, Int64 value) {
  FType = type;
  FInt = value;
}

void Variant::SetUInt64(std::uint64_t value) {
  // Values above INT64_MAX cannot be stored as a signed Int64, so they raise an overflow instead
  // of wrapping.
  if (value > std::uint64_t(INT64_MAX)) RaiseOverflow(varInt64, varInt64);
  SetInt(varInt64, Int64(value));
}

// The value is checked against the Integer range. Example: an Int64 of 3000000000 raises an
// overflow, while AsInt64 returns it unchanged.
Integer Variant::AsInteger() const { return Integer(CheckRange(ToInt64(*this, varInteger), FType, varInteger)); }
Int64 Variant::AsInt64() const { return ToInt64(*this, varInt64); }
double Variant::AsDouble() const { return ToDouble(*this, varDouble); }
Currency Variant::AsCurrency() const { return ToCurrency(*this, varCurrency); }
bool Variant::AsBoolean() const { return ToBoolean(*this, varBoolean); }
String Variant::AsString() const { return ToStr(*this, varOleStr); }
TDateTime Variant::AsDateTime() const { return ToDate(*this, varDate); }

// A byte string is returned as stored; any other type is turned into text and encoded as UTF-8.
RawByteString Variant::AsRawByteString() const {
  if (FType == varString) return RawBytes();
  return StringToUTF8(ToStr(*this, varString));
}

Variant::ArrayData& Variant::MutableArray() {
  if (!VarIsArray(*this)) RaiseNotArray();
  return FExtra->Array;
}

Variant Variant::GetElement(Integer index) const { return (*this)[index]; }

// Non-arrays report zero dimensions, so they fail here with the not-array error, just as
// multi-dimensional arrays do.
void Variant::PutElement(Integer index, const Variant& value) {
  if (VarArrayDimCount(*this) != 1) RaiseNotArray();
  PutElementAt({index}, value);
}

void Variant::PutElementAt(const std::vector<Integer>& indices, const Variant& value) {
  ArrayData& data = MutableArray();
  const size_t index = FlatIndex(data, indices);
  // Conversion happens before assignment, so a failed conversion leaves the element unchanged.
  data.Elements[index] = ConvertForElement(value, data.ElementType);
}

const Variant& Variant::operator[](Integer index) const {
  const ArrayData& data = ArrayOf(*this);
  if (data.Bounds.size() != 1) RaiseNotArray();
  // Only one-dimensional arrays are accepted; FlatIndex then range-checks the index.
  return data.Elements[FlatIndex(data, {index})];
}

// The returned reference can be written directly, and such a write skips ConvertForElement;
// VarArrayOf uses this to fill varVariant arrays.
Variant& Variant::operator[](Integer index) {
  ArrayData& data = MutableArray();
  if (data.Bounds.size() != 1) RaiseNotArray();
  return data.Elements[FlatIndex(data, {index})];
}

// Each compound operator computes a new value and then move-assigns it, so the type of *this can
// change. For example, an Integer divided this way becomes a Double.
Variant& Variant::operator+=(const Variant& other) { return *this = *this + other; }
Variant& Variant::operator-=(const Variant& other) { return *this = *this - other; }
Variant& Variant::operator*=(const Variant& other) { return *this = *this * other; }
Variant& Variant::operator/=(const Variant& other) { return *this = *this / other; }

Variant Variant::MakeInt(TVarType type, Int64 value) {
  Variant v;
  v.SetInt(type, value);
  return v;
}

Variant Variant::MakeDouble(TVarType type, double value) {
  Variant v;
  v.FType = type;
  // A single is rounded through float, so the stored double equals the float value that
  // conversions and formatting expect.
  v.FDouble = type == varSingle ? double(float(value)) : value;
  return v;
}

Variant Variant::MakeBytes(RawByteString value) {
  Variant v;
  v.FType = varString;
  v.MakeExtra().Bytes = std::move(value);
  return v;
}

Variant Variant::MakeBcd(const TBcd& value) {
  Variant v;
  v.FType = varFMTBcdCode;
  v.MakeExtra().Bcd = value;
  return v;
}

Variant Variant::MakeTimeStamp(const TSQLTimeStamp& value) {
  Variant v;
  v.FType = varSQLTimeStampCode;
  v.MakeExtra().TimeStamp = value;
  return v;
}

// The element count is the product of the dimension counts, so a zero-count dimension gives an
// empty array. Typed elements start as Empty converted to the element type: 0 for numbers and
// dates, "" for strings, and false for Boolean.
Variant Variant::MakeArray(std::vector<TVarArrayBound> bounds, TVarType elementType) {
  Variant v;
  v.FType = TVarType(varArray | elementType);
  ArrayData& data = v.MakeExtra().Array;
  size_t count = 1;
  for (const TVarArrayBound& b : bounds) count *= size_t(b.ElementCount);
  const Variant initial = elementType == varVariant ? Variant() : VarAsType(Variant(), elementType);
  data.Bounds = std::move(bounds);
  data.ElementType = elementType;
  data.Elements.assign(count, initial);
  return v;
}

Variant Variant::MakeNull() {
  Variant v;
  v.FType = varNull;
  return v;
}

// ---- Factories and tests ------------------------------------------------------------

Variant Null() { return Variant::MakeNull(); }
Variant Unassigned() { return Variant(); }
Variant VarFromDateTime(TDateTime value) { return Variant::MakeDouble(varDate, value); }
Variant VarFromRawByteString(const RawByteString& value) { return Variant::MakeBytes(value); }

TVarType VarType(const Variant& v) { return v.Type(); }
bool VarIsNull(const Variant& v) { return v.Type() == varNull; }
bool VarIsEmpty(const Variant& v) { return v.Type() == varEmpty; }
// Identical to VarIsEmpty here.
bool VarIsClear(const Variant& v) { return v.Type() == varEmpty; }
bool VarIsNullOrEmpty(const Variant& v) { return VarIsNull(v) || VarIsEmpty(v); }
// Ordinal includes Boolean. VarIsFloat counts Currency but not BCD or Date, so VarIsNumeric is
// false for both of those.
bool VarIsOrdinal(const Variant& v) { return IsIntegerLike(v.Type()); }
bool VarIsFloat(const Variant& v) { return IsFloatType(v.Type()) || v.Type() == varCurrency; }
bool VarIsNumeric(const Variant& v) { return VarIsOrdinal(v) || VarIsFloat(v); }
bool VarIsStr(const Variant& v) { return IsStringType(v.Type()); }
bool VarIsArray(const Variant& v) { return (v.Type() & varArray) != 0; }
bool VarIsType(const Variant& v, TVarType type) { return v.Type() == type; }

String VarTypeAsText(TVarType type) {
  // Example: an Integer array prints as "Array Integer"; varTypeMask removes the array flag before
  // the element name is looked up.
  if (type & varArray) return u"Array " + VarTypeAsText(type & varTypeMask);
  switch (type) {
    case varEmpty: return u"Empty";
    case varNull: return u"Null";
    case varSmallint: return u"Smallint";
    case varInteger: return u"Integer";
    case varSingle: return u"Single";
    case varDouble: return u"Double";
    case varCurrency: return u"Currency";
    case varDate: return u"Date";
    case varOleStr: return u"String";
    case varBoolean: return u"Boolean";
    case varVariant: return u"Variant";
    case varShortInt: return u"ShortInt";
    case varByte: return u"Byte";
    case varWord: return u"Word";
    case varLongWord: return u"LongWord";
    case varInt64: return u"Int64";
    case varString: return u"AnsiString";
    case varFMTBcdCode: return u"FMTBcd";
    case varSQLTimeStampCode: return u"SQLTimeStamp";
    default: return u"Unknown";
  }
}

// ---- Conversions ------------------------------------------------------------------------

Variant VarAsType(const Variant& v, TVarType type) {
  // Rules in order. A target of varVariant or the same type returns the value unchanged. Empty and
  // Null targets always succeed, even for arrays. Arrays, non-scalar targets and Null sources
  // raise a cast error. Example: 300 to varByte overflows, and "abc" to varInteger raises a cast
  // error.
  const TVarType from = v.Type();
  if (type == varVariant || type == from) return v;
  if (type == varEmpty) return Variant();
  if (type == varNull) return Null();
  if (VarIsArray(v) || !IsScalarType(type)) RaiseCast(from, type);
  if (from == varNull) RaiseCast(from, type);
  if (IsWholeNumberType(type)) return Variant::MakeInt(type, CheckRange(ToInt64(v, type), from, type));
  switch (type) {
    case varSingle: {
      const double d = ToDouble(v, type);
      // Finite values beyond the float range overflow, but NaN and infinities pass through and
      // stay non-finite as singles.
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) RaiseOverflow(from, type);
      return Variant::MakeDouble(varSingle, d);
    }
    case varDouble: return Variant(ToDouble(v, type));
    case varCurrency: return Variant(ToCurrency(v, type));
    case varDate: return VarFromDateTime(ToDate(v, type));
    case varOleStr: return Variant(ToStr(v, type));
    // The target is reached through AsRawByteString, so the bytes hold the UTF-8 encoding of the
    // value's text.
    case varString: return VarFromRawByteString(v.AsRawByteString());
    case varBoolean: return Variant(ToBoolean(v, type));
    case varFMTBcdCode: return Variant::MakeBcd(ToBcdValue(v, type));
    case varSQLTimeStampCode: {
      // A date the stamp cannot hold (NaN and infinities included) is an
      // overflow of the conversion.
      try {
        return Variant::MakeTimeStamp(DateTimeToSQLTimeStamp(ToDate(v, type)));
      } catch (const ESQLTimeStampException&) {
        RaiseOverflow(from, type);
      }
    }
    default: RaiseCast(from, type);
  }
}

String VarToStr(const Variant& v) { return VarToStrDef(v, String()); }

String VarToStrDef(const Variant& v, const String& defaultValue) {
  // Null yields the default instead of raising; arrays still raise a cast error inside ToStr.
  return VarIsNull(v) ? defaultValue : ToStr(v, varOleStr);
}

String VarToWideStr(const Variant& v) { return VarToStr(v); }

// Strings are parsed as a date-time or as a day count; numbers are taken as day counts.
TDateTime VarToDateTime(const Variant& v) { return ToDate(v, varDate); }

// ---- Comparison ----------------------------------------------------------------------------

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  // Null has no order here, so a Null operand gives only equal or not-equal. Arrays compare
  // element by element the same way. Scalar conversion errors, such as a non-numeric string
  // against a number, propagate.
  const bool nullA = VarIsNull(a);
  const bool nullB = VarIsNull(b);
  if (nullA || nullB) return nullA == nullB ? vrEqual : vrNotEqual;
  if (VarIsArray(a) || VarIsArray(b)) return a == b ? vrEqual : vrNotEqual;
  const Integer order = CompareScalars(a, b);
  return order == 0 ? vrEqual : (order < 0 ? vrLessThan : vrGreaterThan);
}

// Unlike CompareScalars, Empty equals only Empty here, so Empty against 0 is false. Variant errors
// raised by a conversion give false, and any other exception type propagates.
bool VarSameValue(const Variant& a, const Variant& b) {
  if (VarIsEmpty(a) || VarIsEmpty(b)) return VarIsEmpty(a) && VarIsEmpty(b);
  if (VarIsNull(a) || VarIsNull(b)) return VarIsNull(a) && VarIsNull(b);
  if (VarIsArray(a) || VarIsArray(b)) return ArraysEqual(a, b, VarSameValue);
  try {
    return CompareScalars(a, b) == 0;
  } catch (const EVariantError&) {
    return false;
  }
}

// An array against a non-array is false, and arrays compare element by element. For scalars, Null
// equals only Null, Empty equals 0 and "", and conversion errors propagate.
bool operator==(const Variant& a, const Variant& b) {
  if (VarIsArray(a) || VarIsArray(b)) {
    return ArraysEqual(a, b, [](const Variant& x, const Variant& y) { return x == y; });
  }
  return OrderOf(a, b) == 0;
}

bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }
// The ordering operators raise for arrays and sort Null first.
bool operator<(const Variant& a, const Variant& b) { return OrderOf(a, b) < 0; }
bool operator<=(const Variant& a, const Variant& b) { return OrderOf(a, b) <= 0; }
bool operator>(const Variant& a, const Variant& b) { return OrderOf(a, b) > 0; }
bool operator>=(const Variant& a, const Variant& b) { return OrderOf(a, b) >= 0; }

// ---- Arithmetic ----------------------------------------------------------------------------

Variant operator+(const Variant& a, const Variant& b) { return Arithmetic(a, b, Op::Add); }
Variant operator-(const Variant& a, const Variant& b) { return Arithmetic(a, b, Op::Subtract); }
Variant operator*(const Variant& a, const Variant& b) { return Arithmetic(a, b, Op::Multiply); }
Variant operator/(const Variant& a, const Variant& b) { return Arithmetic(a, b, Op::Divide); }

// Whole numbers go through Arithmetic, so negating INT64_MIN raises an overflow and small types
// can stay Integer. Floats and dates keep their type. Example: -True first becomes Integer -1, and
// 0 - (-1) gives 1.
Variant operator-(const Variant& value) {
  if (VarIsArray(value)) RaiseInvalidOp();
  if (VarIsNull(value)) return Null();
  const Variant v = AsOperand(value);
  const TVarType t = v.Type();
  if (IsWholeNumberType(t)) return Arithmetic(Variant(0), v, Op::Subtract);
  switch (t) {
    case varSingle:
    case varDouble:
    case varDate: return Variant::MakeDouble(t, -v.RawDouble());
    case varCurrency: return Arithmetic(Variant(Currency()), v, Op::Subtract);
    case varFMTBcdCode: return VarFMTBcdCreate(BcdNegate(v.RawBcd()));
    default: RaiseInvalidOp();
  }
}

// ---- Arrays ----------------------------------------------------------------------------------

Variant VarArrayCreate(Integer low, Integer high, TVarType elementType) {
  // A single dimension from low to high inclusive.
  return VarArrayCreate(std::vector<Integer>{low, high}, elementType);
}

// Bounds come in low/high pairs, and counts are computed in Int64 so high - low + 1 cannot wrap.
// Setting high = low - 1 gives an empty dimension. Example: {1,3,0,1} gives counts 3 and 2, which
// is 6 elements. The total is capped at 2^28 elements.
Variant VarArrayCreate(const std::vector<Integer>& bounds, TVarType elementType) {
  if (bounds.empty() || bounds.size() % 2 != 0 ||
      (elementType != varVariant && !IsScalarType(elementType))) {
    throw EVariantArrayCreateError(u"Error creating variant or safe array");
  }
  std::vector<TVarArrayBound> dims;
  Int64 total = 1;
  for (size_t i = 0; i < bounds.size(); i += 2) {
    const Int64 count = Int64(bounds[i + 1]) - bounds[i] + 1;
    total *= count;
    // A negative count means high is below low - 1.
    if (count < 0 || total > (Int64(1) << 28)) {
      throw EVariantArrayCreateError(u"Error creating variant or safe array");
    }
    dims.push_back({bounds[i], Integer(count)});
  }
  return Variant::MakeArray(std::move(dims), elementType);
}

Variant VarArrayOf(std::initializer_list<Variant> values) {
  return VarArrayOf(std::vector<Variant>(values));
}

Variant VarArrayOf(const std::vector<Variant>& values) {
  // An empty list gives bounds 0..-1, which makes an empty array.
  Variant result = VarArrayCreate(0, Integer(values.size()) - 1, varVariant);
  for (size_t i = 0; i < values.size(); ++i) result[Integer(i)] = values[i];
  return result;
}

Integer VarArrayDimCount(const Variant& v) {
  // Returns 0 for any non-array, which PutElement relies on.
  return VarIsArray(v) ? Integer(v.Array()->Bounds.size()) : 0;
}

namespace {
const TVarArrayBound& BoundOf(const Variant& v, Integer dim) {
  const Variant::ArrayData& data = ArrayOf(v);
  // Dimensions are numbered from 1.
  if (dim < 1 || dim > Integer(data.Bounds.size())) RaiseBadIndex();
  return data.Bounds[size_t(dim - 1)];
}
}  // namespace

Integer VarArrayLowBound(const Variant& v, Integer dim) { return BoundOf(v, dim).LowBound; }

Integer VarArrayHighBound(const Variant& v, Integer dim) {
  const TVarArrayBound& b = BoundOf(v, dim);
  // Example: low 1 with count 3 gives 3, and a zero count gives low - 1.
  return b.LowBound + b.ElementCount - 1;
}

TVarType VarArrayElementType(const Variant& v) { return ArrayOf(v).ElementType; }

// Returns a copy of the element; the number of indices must equal the number of dimensions.
Variant VarArrayGet(const Variant& v, const std::vector<Integer>& indices) {
  const Variant::ArrayData& data = ArrayOf(v);
  return data.Elements[FlatIndex(data, indices)];
}

// The value is converted to the array's element type before it is stored.
void VarArrayPut(Variant& v, const Variant& value, const std::vector<Integer>& indices) {
  v.PutElementAt(indices, value);
}
