/*
 * Models a filter as a tree of groups and conditions owned by a criteria object; each condition
 * holds an operator made from its kind and value. Operators test record values and write their
 * condition as filter-language text or as a display caption. The criteria evaluates the tree for
 * each record, builds both texts and streams the tree, reading it into a new root that is dropped
 * again when the stream is damaged. Every change climbs through Changed to the criteria, which
 * holds it while locked and then refreshes the date ranges and fires OnChanged. A value list keeps
 * head items, special entries and sorted values for picking filter values.
 */
#include "data/cxFilter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "data/cxDataUtils.h"
#include "data/cxFilterConsts.h"
#include "data/cxLike.h"
#include "data/cxVariants.h"
#include "foundation/cxClasses.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"

// ---- Field names -------------------------------------------------------------------------

namespace {

// Any character from 0x80 up counts as a letter, so names in any script can start a plain name.
bool IsNameStart(Char C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_' || C >= 0x80; }
bool IsNameChar(Char C) { return IsNameStart(C) || (C >= u'0' && C <= u'9') || C == u'.' || C == u'$'; }

// A name that equals a word of the filter language would be read as that word, so it must be
// bracketed.
bool IsKeyword(const String& AName) {
  static const char16_t* const Keywords[] = {u"AND", u"OR", u"NOT", u"NULL", u"TRUE", u"FALSE",
                                             u"LIKE", u"IN", u"BETWEEN", u"IS"};
  const String Upper = UpperCase(AName);
  for (const char16_t* Keyword : Keywords)
    if (Upper == Keyword) return true;
  return false;
}

// Only a plain name goes into filter text without brackets: non-empty, begins with a letter or
// "_", and holds only name characters, so "Unit Price" (with a blank) or "2nd" are not plain.
bool IsPlainName(const String& AName) {
  if (AName.empty() || !IsNameStart(AName[0])) return false;
  for (Char C : AName)
    if (!IsNameChar(C)) return false;
  return !IsKeyword(AName);
}

// "[...]" with every inner "]" doubled.
bool IsBracketedName(const String& AName) {
  if (AName.size() < 2 || AName.front() != u'[' || AName.back() != u']') return false;
  // Walks the inner characters; each "]" must be followed by a second "]" that is still inside the
  // brackets, so "[a]]b]" passes while "[a]b]" and "[a]" + "]" at the end as "[a]]" do not.
  for (size_t I = 1; I + 1 < AName.size(); ++I) {
    if (AName[I] != u']') continue;
    if (I + 2 >= AName.size() || AName[I + 1] != u']') return false;
    ++I;
  }
  return true;
}

// Single quotes, with each inner quote doubled.
String QuoteText(const String& AText) { return AnsiQuotedStr(AText, u'\''); }

// Numbers in filter texts always take "." as the decimal separator, which
// is what the filter language reads, whatever the locale.
// Floating-point numbers take the shortest of 15 and 17 digits that reads
// back as the same number.
String NumberText(const Variant& AValue) {
  // The invariant settings keep "." as the decimal mark and no thousands marks, whatever the
  // locale.
  const TFormatSettings Invariant = TFormatSettings::Invariant();
  const TVarType Type = VarType(AValue);
  if (Type == varSingle || Type == varDouble) {
    const double Value = AValue.AsDouble();
    // 0.1 prints as "0.1" at 15 digits and reads back equal; 0.1 + 0.2 prints as "0.3", which
    // reads back as another number, so it takes 17 digits.
    const String Short = FloatToStrF(Value, ffGeneral, 15, 0, Invariant);
    double Back;
    if (TryStrToFloat(Short, Back, Invariant) && Back == Value) return Short;
    return FloatToStrF(Value, ffGeneral, 17, 0, Invariant);
  }
  if (Type == varCurrency) return CurrToStr(AValue.AsCurrency(), Invariant);
  // FMTBcd values are not a plain variant type, so their type code is asked of VarFMTBcd.
  if (Type == VarFMTBcd()) return BcdToStr(VarToBcd(AValue), Invariant);
  // Integers and any other type fall back to VarToStr.
  return VarToStr(AValue);
}

String FilterWord(const TResourceString& AText) { return cxGetFilterText(AText); }

// Words of the filter language for conditions that hold always or never:
// an empty group holds for every record.
const char16_t* const TrueText = u"()";
const char16_t* const FalseText = u"NOT ()";

// Each operand is bracketed so that the words around the result cannot change what it means.
String Negation(const String& AText) { return u"NOT (" + AText + u")"; }
String Either(const String& A, const String& B) { return u"(" + A + u") OR (" + B + u")"; }
String Both(const String& A, const String& B) { return u"(" + A + u") AND (" + B + u")"; }
String IsNullText(const String& AField) { return AField + u" IS NULL"; }

bool IsNonFiniteNumber(const Variant& AValue) {
  const TVarType Type = VarType(AValue);
  // RawDouble is read only for float and date types, the ones stored as a double; NaN and both
  // infinities are not finite.
  return (Type == varSingle || Type == varDouble || Type == varDate) && !std::isfinite(AValue.RawDouble());
}

[[noreturn]] void RefuseValue(const char16_t* AWhy) {
  throw EcxFilterError(String(u"Invalid filter value: ") + AWhy);
}

// The trimmed parts of a ";"-separated text; one empty part for an empty text.
std::vector<String> SplitParts(const String& AText) {
  std::vector<String> Parts;
  size_t Start = 0;
  for (;;) {
    const size_t At = AText.find(u';', Start);
    // "a; b;" gives "a", "b" and "": an empty last part is kept, so the count of parts matches the
    // count of separators plus one.
    Parts.push_back(Trim(AText.substr(Start, At == String::npos ? String::npos : At - Start)));
    if (At == String::npos) break;
    Start = At + 1;
  }
  return Parts;
}

// The elements of an array value (a plain value is one element).
std::vector<Variant> Elements(const Variant& AValue) {
  std::vector<Variant> Result;
  // An array of more than one dimension is taken whole as one element; cxCheckFilterValue refuses
  // such arrays before they reach a condition.
  if (!VarIsArray(AValue) || VarArrayDimCount(AValue) != 1) {
    Result.push_back(AValue);
    return Result;
  }
  for (Integer I = VarArrayLowBound(AValue); I <= VarArrayHighBound(AValue); ++I)
    Result.push_back(AValue.GetElement(I));
  return Result;
}

bool HasNullElement(const Variant& AValue) {
  for (const Variant& Element : Elements(AValue))
    if (VarIsNull(Element)) return true;
  return false;
}

}  // namespace

// Refuses a value that the operator kind cannot use, raising EcxFilterError with the reason; the
// kinds from foYesterday on take their range from today's date, so this relies on their place at
// the end of the kind order.
void cxCheckFilterValue(TcxFilterOperatorKind AKind, const Variant& AValue) {
  if (AKind >= foYesterday) return;  // the date ranges take no value
  const bool IsArray = VarIsArray(AValue);
  if (IsArray && VarArrayDimCount(AValue) != 1) RefuseValue(u"an array of more than one dimension");
  const std::vector<Variant> Items = Elements(AValue);
  // No element may be an array itself or a float or date that is not finite, for any kind that
  // takes a value.
  for (const Variant& Item : Items) {
    if (VarIsArray(Item)) RefuseValue(u"an array inside an array");
    if (IsNonFiniteNumber(Item)) RefuseValue(u"a number that is not finite");
  }
  switch (AKind) {
    case foBetween:
    case foNotBetween:
      // VarArrayOf(1, 5) passes; a plain 5 or an array of three bounds is refused.
      if (!IsArray || Items.size() != 2) RefuseValue(u"a range needs an array of two bounds");
      break;
    case foEqual:
    case foNotEqual:
    case foInList:
    case foNotInList:
      // Equality and list kinds take either a plain value or an array with at least one element;
      // an array is a key of several fields for Equal and a list for InList.
      if (IsArray && Items.empty()) RefuseValue(u"an empty list");
      break;
    default:
      // Orderings, Like and the rest compare one value, so any array is refused.
      if (IsArray) RefuseValue(u"an array where one value is compared");
  }
}

// Returns a name usable in filter text: an empty, plain or already bracketed name as it stands;
// any other name bracketed with each "]" doubled, so "Unit Price" becomes "[Unit Price]" and "a]b"
// becomes "[a]]b]".
String cxFilterFieldNameText(const String& AFieldName) {
  if (AFieldName.empty() || IsPlainName(AFieldName) || IsBracketedName(AFieldName)) return AFieldName;
  String Result = u"[";
  for (Char C : AFieldName) {
    Result += C;
    if (C == u']') Result += C;
  }
  return Result + u"]";
}

// ---- Operators --------------------------------------------------------------------------


TcxFilterCriteria* TcxFilterOperator::Criteria() const {
  // Without a condition the operator has no criteria, and the texts then fall back to the
  // criteria-free forms.
  return FCriteriaItem ? FCriteriaItem->Criteria() : nullptr;
}

String TcxFilterOperator::FieldText() const {
  return cxFilterFieldNameText(FCriteriaItem ? FCriteriaItem->GetFieldName() : String());
}

// The base expanded text is only the value text; the operators that need more than "field symbol
// value" override it.
String TcxFilterOperator::ExpandedText(const Variant& AValue) { return ValueToFilterText(AValue); }

String TcxFilterOperator::TestText(const String& ASymbol, const Variant& AValue) {
  // For a field Price, symbol ">" and value 10 this gives "Price > 10".
  return FieldText() + u" " + ASymbol + u" " + ValueToFilterText(AValue);
}

// The text treats Null as lower than every value: "<" and "<=" against a value let Null fields
// through too. Against Null itself, "<" holds never, "<=" only for Null, ">" for every non-Null
// field and ">=" always.
String TcxFilterOperator::OrderingText(const String& ASymbol, const Variant& AValue) {
  const bool NullPasses = ASymbol == u"<" || ASymbol == u"<=";
  if (VarIsNull(AValue)) {
    if (ASymbol == u"<") return FalseText;
    if (ASymbol == u"<=") return IsNullText(FieldText());
    if (ASymbol == u">") return FieldText() + u" IS NOT NULL";
    return TrueText;
  }
  const String Test = TestText(ASymbol, AValue);
  // Price < 10 becomes "(Price < 10) OR (Price IS NULL)".
  return NullPasses ? Either(Test, IsNullText(FieldText())) : Test;
}

String TcxFilterOperator::ValueToFilterText(const Variant& AValue) {
  String Result;
  // CustomValueText may supply the whole text; the criteria still adjusts it below.
  if (!CustomValueText(AValue, Result)) {
    TcxFilterCriteria* C = Criteria();
    if (VarIsNull(AValue))
      Result = u"NULL";
    else if (VarIsArray(AValue)) {
      // Each element goes through ValueToFilterText again, so [1, 'a'] gives "(1, 'a')" and an
      // empty array "()".
      for (const Variant& Element : Elements(AValue))
        Result += (Result.empty() ? u"(" : u", ") + ValueToFilterText(Element);
      Result += Result.empty() ? u"()" : u")";
      // An array returns before the adjustment below; each of its elements had the adjustment in
      // its own call.
      return Result;
    } else if (IsDateTimeVariant(AValue))
      Result = QuoteText(C ? C->DateText(AValue) : VarToStr(AValue));
    else if (VarIsStr(AValue))
      Result = QuoteText(VarToStr(AValue));
    else if (VarType(AValue) == varBoolean)
      Result = C ? C->BooleanText(AValue) : VarToStr(AValue);
    else
      Result = NumberText(AValue);
  }
  // The criteria gets the last word on every non-array value text, custom texts included.
  if (TcxFilterCriteria* C = Criteria()) C->AdjustValueText(FCriteriaItem, AValue, Result);
  return Result;
}

String TcxFilterOperator::AdjustDisplayValue(const String& AText) { return AText; }

bool TcxFilterOperator::CustomValueText(const Variant&, String&) { return false; }

String TcxFilterOperator::Caption() { return Symbol(); }

// Equal and NotEqual ------------------------------------------------------------------------

bool TcxFilterEqualOperator::Compare(const Variant& R, const Variant& C) { return CompareVariantValues(R, C) == 0; }
String TcxFilterEqualOperator::Caption() { return FilterWord(cxSFilterOperatorEqual); }
String TcxFilterEqualOperator::Symbol() { return u"="; }
// An array value on Equal is a key of several fields, written field by field.
bool TcxFilterEqualOperator::UsesExpandedText() { return CriteriaItem() && VarIsArray(CriteriaItem()->Value()); }

// Field names "A;B" with the value [1, 'x'] give "(A = 1) AND (B = 'x')"; SplitParts returns at
// least one part, so Names.back() exists when the key has more values than names.
String TcxFilterEqualOperator::ExpandedText(const Variant& AValue) {
  // A key of several fields: one comparison per field, in list order.
  const std::vector<String> Names = SplitParts(CriteriaItem() ? CriteriaItem()->GetFieldName() : String());
  const std::vector<Variant> Values = Elements(AValue);
  String Result;
  for (size_t I = 0; I < Values.size(); ++I) {
    const String Name = cxFilterFieldNameText(I < Names.size() ? Names[I] : Names.back());
    if (I > 0) Result += u" AND ";
    // The base ValueToFilterText is called by name so that no override of a subclass changes how
    // the key's values are written.
    Result += u"(" + Name + u" = " + TcxFilterOperator::ValueToFilterText(Values[I]) + u")";
  }
  return Result;
}

bool TcxFilterNotEqualOperator::Compare(const Variant& R, const Variant& C) {
  return !TcxFilterEqualOperator::Compare(R, C);
}
String TcxFilterNotEqualOperator::Caption() { return FilterWord(cxSFilterOperatorNotEqual); }
String TcxFilterNotEqualOperator::Symbol() { return u"<>"; }
String TcxFilterNotEqualOperator::ExpandedText(const Variant& AValue) {
  // A key becomes "NOT ((A = 1) AND (B = 'x'))"; a plain value "NOT (F = v)".
  return Negation(VarIsArray(AValue) ? TcxFilterEqualOperator::ExpandedText(AValue) : TestText(u"=", AValue));
}

// Orderings -------------------------------------------------------------------------------------

bool TcxFilterLessOperator::Compare(const Variant& R, const Variant& C) { return CompareVariantValues(R, C) < 0; }
String TcxFilterLessOperator::Caption() { return FilterWord(cxSFilterOperatorLess); }
String TcxFilterLessOperator::Symbol() { return u"<"; }
String TcxFilterLessOperator::ExpandedText(const Variant& AValue) { return OrderingText(Symbol(), AValue); }

// For the integer result, "< 1" is the same test as "<= 0".
bool TcxFilterLessEqualOperator::Compare(const Variant& R, const Variant& C) { return CompareVariantValues(R, C) < 1; }
String TcxFilterLessEqualOperator::Caption() { return FilterWord(cxSFilterOperatorLessEqual); }
String TcxFilterLessEqualOperator::Symbol() { return u"<="; }
String TcxFilterLessEqualOperator::ExpandedText(const Variant& AValue) { return OrderingText(Symbol(), AValue); }

bool TcxFilterGreaterOperator::Compare(const Variant& R, const Variant& C) { return CompareVariantValues(R, C) > 0; }
String TcxFilterGreaterOperator::Caption() { return FilterWord(cxSFilterOperatorGreater); }
String TcxFilterGreaterOperator::Symbol() { return u">"; }
String TcxFilterGreaterOperator::ExpandedText(const Variant& AValue) { return OrderingText(Symbol(), AValue); }

bool TcxFilterGreaterEqualOperator::Compare(const Variant& R, const Variant& C) {
  return CompareVariantValues(R, C) >= 0;
}
String TcxFilterGreaterEqualOperator::Caption() { return FilterWord(cxSFilterOperatorGreaterEqual); }
String TcxFilterGreaterEqualOperator::Symbol() { return u">="; }
String TcxFilterGreaterEqualOperator::ExpandedText(const Variant& AValue) { return OrderingText(Symbol(), AValue); }

// Like -------------------------------------------------------------------------------------------

const TLikeMatcher& TcxFilterLikeOperator::Matcher(const Variant& APattern) {
  // Builds the wildcard matcher for a pattern and keeps it; the cached one is reused only while
  // the pattern text and both wildcards of the criteria are unchanged.
  TcxFilterCriteria* Owner = Criteria();
  const Char Percent = Owner ? Owner->PercentWildcard() : u'%';
  const Char Underscore = Owner ? Owner->UnderscoreWildcard() : u'_';
  // A text pattern is read in place; other types are turned into text by VarToStr first.
  const bool IsText = VarType(APattern) == varOleStr;
  if (FMatcher && Percent == FMatcherPercent && Underscore == FMatcherUnderscore &&
      (IsText ? APattern.RawString() == FMatcherPattern : VarToStr(APattern) == FMatcherPattern))
    return *FMatcher;
  // The pattern is kept in FMatcherPattern and the new matcher is built over that kept text.
  FMatcherPattern = IsText ? APattern.RawString() : VarToStr(APattern);
  FMatcherPercent = Percent;
  FMatcherUnderscore = Underscore;
  FMatcher = std::make_unique<TLikeMatcher>(FMatcherPattern.data(), Integer(FMatcherPattern.size()), Char(0),
                                            Underscore, Percent);
  return *FMatcher;
}

bool TcxFilterLikeOperator::Compare(const Variant& R, const Variant& C) {
  // Not the virtual CompareText: a negating subclass negates Compare already.
  if (VarType(R) == varOleStr) return TcxFilterLikeOperator::CompareText(R.RawString(), C);
  return TcxFilterLikeOperator::CompareText(VarToStr(R), C);
}

bool TcxFilterLikeOperator::CompareText(std::u16string_view AText, const Variant& C) {
  // A matcher in FPassMatcher, when set, takes the place of the one built from C.
  return (FPassMatcher ? *FPassMatcher : Matcher(C)).Matches(AText.data(), Integer(AText.size()));
}

Integer TcxFilterLikeOperator::WildcardMark() {
  // WildcardMark works on a copy of the condition's pattern; its result indexes the caption
  // tables, in the order like, begins with, ends with, contains.
  String Pattern = CriteriaItem() ? VarToStr(CriteriaItem()->Value()) : String();
  return StripOuterWildcards(Pattern, Criteria() ? Criteria()->PercentWildcard() : u'%');
}

String TcxFilterLikeOperator::Caption() {
  static const TResourceString* const Captions[] = {&cxSFilterOperatorLike, &cxSFilterOperatorBeginsWith,
                                                     &cxSFilterOperatorEndsWith, &cxSFilterOperatorContains};
  return FilterWord(*Captions[WildcardMark()]);
}
String TcxFilterLikeOperator::Symbol() { return u"LIKE"; }

String TcxFilterLikeOperator::ValueToFilterText(const Variant& AValue) {
  // Non-text values of a LIKE condition are written as any other value.
  if (!VarIsStr(AValue)) return TcxFilterOperator::ValueToFilterText(AValue);
  TcxFilterCriteria* Owner = Criteria();
  const Char Percent = Owner ? Owner->PercentWildcard() : u'%';
  const Char Underscore = Owner ? Owner->UnderscoreWildcard() : u'_';
  String Pattern = VarToStr(AValue);
  // The criteria's own wildcards become "%" and "_", the ones the filter language reads.
  for (Char& C : Pattern) {
    if (C == Percent)
      C = u'%';
    else if (C == Underscore)
      C = u'_';
  }
  // In memory a run wildcard that more pattern follows needs a character
  // left in the text, so a pattern that ends in two or more run wildcards
  // needs one character where they start: "a%%" matches what "a_%" does.
  size_t Run = 0;
  while (Run < Pattern.size() && Pattern[Pattern.size() - 1 - Run] == u'%') ++Run;
  // "ab%%%" ends in a run of 3 and becomes "ab_%"; a lone trailing "%" is left alone.
  if (Run >= 2) Pattern.replace(Pattern.size() - Run, Run, u"_%");
  return TcxFilterOperator::ValueToFilterText(Variant(Pattern));
}

String TcxFilterLikeOperator::ExpandedText(const Variant& AValue) {
  TcxFilterCriteria* Owner = Criteria();
  const String Test = TestText(u"LIKE", AValue);
  // A pattern such as "%" that matches an empty text is taken to match Null fields too, giving "(F
  // LIKE '%') OR (F IS NULL)".
  const bool MatchesEmpty = MatchLike(String(), VarToStr(AValue), Owner ? Owner->PercentWildcard() : u'%',
                                      Owner ? Owner->UnderscoreWildcard() : u'_');
  return MatchesEmpty ? Either(Test, IsNullText(FieldText())) : Test;
}

String TcxFilterLikeOperator::AdjustDisplayValue(const String& AText) {
  TcxFilterCriteria* Owner = Criteria();
  // Only with operator descriptions does the caption say begins with, ends with or contains, and
  // only then are the outer wildcards dropped from the shown value.
  if (!Owner || !Owner->HasOption(fcoShowOperatorDescription)) return AText;
  String Result = AText;
  StripOuterWildcards(Result, Owner->PercentWildcard());
  return Result;
}

bool TcxFilterNotLikeOperator::Compare(const Variant& R, const Variant& C) {
  return !TcxFilterLikeOperator::Compare(R, C);
}
// The text path of EvaluateItem calls CompareText directly, so NotLike negates it as well as
// Compare.
bool TcxFilterNotLikeOperator::CompareText(std::u16string_view AText, const Variant& C) {
  return !TcxFilterLikeOperator::CompareText(AText, C);
}
String TcxFilterNotLikeOperator::Caption() {
  static const TResourceString* const Captions[] = {&cxSFilterOperatorNotLike, &cxSFilterOperatorDoesNotBeginWith,
                                                     &cxSFilterOperatorDoesNotEndWith,
                                                     &cxSFilterOperatorDoesNotContain};
  return FilterWord(*Captions[WildcardMark()]);
}
String TcxFilterNotLikeOperator::Symbol() { return u"NOT LIKE"; }
String TcxFilterNotLikeOperator::ExpandedText(const Variant& AValue) {
  return Negation(TcxFilterLikeOperator::ExpandedText(AValue));
}

// Between ----------------------------------------------------------------------------------------

bool TcxFilterBetweenOperator::Compare(const Variant& R, const Variant& C) {
  // Both bounds are inclusive; a value that is not an array of exactly two bounds lets nothing
  // pass.
  const std::vector<Variant> Bounds = Elements(C);
  if (!VarIsArray(C) || Bounds.size() != 2) return false;
  return CompareVariantValues(Bounds[0], R) <= 0 && CompareVariantValues(R, Bounds[1]) <= 0;
}
String TcxFilterBetweenOperator::Caption() { return FilterWord(cxSFilterOperatorBetween); }
String TcxFilterBetweenOperator::Symbol() { return u"BETWEEN"; }
bool TcxFilterBetweenOperator::UsesExpandedText() {
  // The expanded form is needed when the criteria asks for BETWEEN in comparisons, or when a bound
  // is Null, which BETWEEN cannot express.
  return (Criteria() && Criteria()->TranslateBetween()) || (CriteriaItem() && HasNullElement(CriteriaItem()->Value()));
}

String TcxFilterBetweenOperator::ExpandedText(const Variant& AValue) { return RangeText(AValue); }

String TcxFilterBetweenOperator::RangeText(const Variant& AValue) {
  const std::vector<Variant> Bounds = Elements(AValue);
  const bool Translate = Criteria() && Criteria()->TranslateBetween();
  if (Bounds.size() != 2) return FalseText;  // refused when the condition is made
  // Between two values a Null field is out of range either way.
  if (!VarIsNull(Bounds[0]) && !VarIsNull(Bounds[1]))
    return Translate ? Both(TestText(u">=", Bounds[0]), TestText(u"<=", Bounds[1]))
                     : FieldText() + u" BETWEEN " + ValueToFilterText(AValue);
  // A Null bound leaves that side open: [Null, 5] gives "(()) AND ((F <= 5) OR (F IS NULL))".
  return Both(OrderingText(u">=", Bounds[0]), OrderingText(u"<=", Bounds[1]));
}

String TcxFilterBetweenOperator::ValueToFilterText(const Variant& AValue) {
  if (!VarIsArray(AValue)) return TcxFilterOperator::ValueToFilterText(AValue);
  const std::vector<Variant> Bounds = Elements(AValue);
  // Any count of bounds other than two writes no value text at all.
  if (Bounds.size() != 2) return String();
  return TcxFilterOperator::ValueToFilterText(Bounds.front()) + u" AND " +
         TcxFilterOperator::ValueToFilterText(Bounds.back());
}

String TcxFilterBetweenOperator::AdjustDisplayValue(const String& AText) {
  const std::vector<String> Parts = SplitParts(AText);
  // A display value "1;5" shows as "1", the localized "and", then "5"; without a ";" the second
  // part is empty.
  return Parts[0] + u" " + FilterWord(cxSFilterAndCaption) + u" " + (Parts.size() > 1 ? Parts[1] : String());
}

bool TcxFilterNotBetweenOperator::Compare(const Variant& R, const Variant& C) {
  return !TcxFilterBetweenOperator::Compare(R, C);
}
String TcxFilterNotBetweenOperator::Caption() { return FilterWord(cxSFilterOperatorNotBetween); }
String TcxFilterNotBetweenOperator::Symbol() { return u"NOT BETWEEN"; }
// NOT BETWEEN is always the negation of the range text, in whichever of its forms the criteria
// asks for.
String TcxFilterNotBetweenOperator::ExpandedText(const Variant& AValue) { return Negation(RangeText(AValue)); }

// In list ----------------------------------------------------------------------------------------

// The platform's equality: values that cannot be compared raise its variant
// error, which the evaluation turns into False only under fcoSoftCompare.
bool TcxFilterInListOperator::Compare(const Variant& R, const Variant& C) {
  for (const Variant& Element : Elements(C))
    if (Element == R) return true;
  return false;
}
String TcxFilterInListOperator::Caption() { return FilterWord(cxSFilterOperatorInList); }
String TcxFilterInListOperator::Symbol() { return u"IN"; }
bool TcxFilterInListOperator::UsesExpandedText() {
  // As with Between: translated on request, and expanded when the list holds Null, which IN cannot
  // express.
  return (Criteria() && Criteria()->TranslateIn()) || (CriteriaItem() && HasNullElement(CriteriaItem()->Value()));
}

String TcxFilterInListOperator::ExpandedText(const Variant& AValue) { return ListText(AValue); }

String TcxFilterInListOperator::ListText(const Variant& AValue) {
  const String F = FieldText();
  std::vector<Variant> Values;
  // Nulls are taken out of the list and tested apart with IS NULL.
  for (const Variant& Element : Elements(AValue))
    if (!VarIsNull(Element)) Values.push_back(Element);
  const bool WithNull = Values.size() != Elements(AValue).size();
  String Result;
  if (Criteria() && Criteria()->TranslateIn()) {
    for (const Variant& Value : Values)
      Result += (Result.empty() ? u"(" : u" OR (") + F + u" = " + TcxFilterOperator::ValueToFilterText(Value) + u")";
    if (WithNull) Result += (Result.empty() ? u"(" : u" OR (") + IsNullText(F) + u")";
    // A list that ends up with no test holds for no record.
    return Result.empty() ? String(FalseText) : Result;
  }
  // This call reaches the list's own ValueToFilterText, which writes "(1, 2)".
  if (!Values.empty()) Result = F + u" IN " + ValueToFilterText(VarArrayOf(Values));
  if (!WithNull) return Result.empty() ? String(FalseText) : Result;
  // [1, Null] untranslated gives "(F IN (1)) OR (F IS NULL)"; a list of only Nulls gives "F IS
  // NULL".
  return Result.empty() ? IsNullText(F) : Either(Result, IsNullText(F));
}

String TcxFilterInListOperator::ValueToFilterText(const Variant& AValue) {
  String Result;
  for (const Variant& Element : Elements(AValue))
    Result += (Result.empty() ? u"(" : u", ") + TcxFilterOperator::ValueToFilterText(Element);
  // No elements give "()".
  return Result.empty() ? String(u"()") : Result + u")";
}

String TcxFilterInListOperator::AdjustDisplayValue(const String& AText) {
  String Result;
  // The display value "a;b" shows as "(a, b)"; an empty one as "()".
  for (const String& Part : SplitParts(AText)) Result += (Result.empty() ? u"(" : u", ") + Part;
  return Result + u")";
}

bool TcxFilterNotInListOperator::Compare(const Variant& R, const Variant& C) {
  return !TcxFilterInListOperator::Compare(R, C);
}
String TcxFilterNotInListOperator::Caption() { return FilterWord(cxSFilterOperatorNotInList); }
String TcxFilterNotInListOperator::Symbol() { return u"NOT IN"; }
// NOT IN negates the whole list text, so [1, Null] excludes Null fields as well.
String TcxFilterNotInListOperator::ExpandedText(const Variant& AValue) { return Negation(ListText(AValue)); }

// Dates ------------------------------------------------------------------------------------------

bool TcxFilterDateOperator::Compare(const Variant& R, const Variant&) {
  // The range is half-open, from FDate1 up to but not including FDate2; Null fields never pass.
  if (VarIsNull(R)) return false;
  // The platform's ordering: a value that is no date raises (see InList).
  return VarFromDateTime(FDate1) <= R && R < VarFromDateTime(FDate2);
}
String TcxFilterDateOperator::Caption() { return DateCaption(); }
String TcxFilterDateOperator::Symbol() { return DateCaption(); }
String TcxFilterDateOperator::DateCaption() { return String(); }
// A date operator shows no value, since its caption names the whole range.
String TcxFilterDateOperator::AdjustDisplayValue(const String&) { return String(); }

// The condition's value is not used: the text is always the two bounds, "(F >= d1) AND (F < d2)".
String TcxFilterDateOperator::ExpandedText(const Variant&) {
  const String F = FieldText();
  return u"(" + F + u" >= " + TcxFilterOperator::ValueToFilterText(VarFromDateTime(FDate1)) + u") AND (" + F +
         u" < " + TcxFilterOperator::ValueToFilterText(VarFromDateTime(FDate2)) + u")";
}

// Runs when the operator is made and from RefreshDateRanges on each change the criteria passes on,
// so the range follows the current date only as of those moments.
void TcxFilterDateOperator::UpdateRange() {
  const TDateTime Today = Date();
  GetRange(Today, StartOfWeek(Today), FDate1, FDate2);
}

void TcxFilterDateOperator::GetRange(TDateTime, TDateTime, TDateTime& ADate1, TDateTime& ADate2) {
  // The empty range [0, 0) lets no record pass.
  ADate1 = ADate2 = 0;
}

namespace {

// The first day of the month AMonths months away from the month of ADate.
TDateTime MonthStart(TDateTime ADate, Integer AMonths) {
  Word Year, Month, Day;
  DecodeDate(ADate, Year, Month, Day);
  Integer Index = Integer(Year) * 12 + (Month - 1) + AMonths;
  return EncodeDate(Word(Index / 12), Word(Index % 12 + 1), 1);
}

TDateTime YearStart(TDateTime ADate, Integer AYears) {
  Word Year, Month, Day;
  DecodeDate(ADate, Year, Month, Day);
  return EncodeDate(Word(Year + AYears), 1, 1);
}

}  // namespace

// Defines GetRange and DateCaption of each date operator from its two bounds, which may use AToday
// and AWeekStart; the void casts keep quiet the warning for the one a range does not use.
#define KORVANE_DATE_RANGE(Name, Text, First, Second)                                                  \
  void Name::GetRange(TDateTime AToday, TDateTime AWeekStart, TDateTime& ADate1, TDateTime& ADate2) { \
    (void)AToday;                                                                                   \
    (void)AWeekStart;                                                                               \
    ADate1 = First;                                                                                 \
    ADate2 = Second;                                                                                \
  }                                                                                                 \
  String Name::DateCaption() { return FilterWord(Text); }

// Every range is half-open, so Yesterday covers the whole day before today up to today's first
// moment.
KORVANE_DATE_RANGE(TcxFilterYesterdayOperator, cxSFilterOperatorYesterday, AToday - 1, AToday)
KORVANE_DATE_RANGE(TcxFilterTodayOperator, cxSFilterOperatorToday, AToday, AToday + 1)
KORVANE_DATE_RANGE(TcxFilterTomorrowOperator, cxSFilterOperatorTomorrow, AToday + 1, AToday + 2)
KORVANE_DATE_RANGE(TcxFilterLastWeekOperator, cxSFilterOperatorLastWeek, AWeekStart - 7, AWeekStart)
KORVANE_DATE_RANGE(TcxFilterLastMonthOperator, cxSFilterOperatorLastMonth, MonthStart(AToday, -1),
                   MonthStart(AToday, 0))
KORVANE_DATE_RANGE(TcxFilterLastYearOperator, cxSFilterOperatorLastYear, YearStart(AToday, -1), YearStart(AToday, 0))
KORVANE_DATE_RANGE(TcxFilterThisWeekOperator, cxSFilterOperatorThisWeek, AWeekStart, AWeekStart + 7)
KORVANE_DATE_RANGE(TcxFilterThisMonthOperator, cxSFilterOperatorThisMonth, MonthStart(AToday, 0),
                   MonthStart(AToday, 1))
KORVANE_DATE_RANGE(TcxFilterThisYearOperator, cxSFilterOperatorThisYear, YearStart(AToday, 0), YearStart(AToday, 1))
KORVANE_DATE_RANGE(TcxFilterNextWeekOperator, cxSFilterOperatorNextWeek, AWeekStart + 7, AWeekStart + 14)
KORVANE_DATE_RANGE(TcxFilterNextMonthOperator, cxSFilterOperatorNextMonth, MonthStart(AToday, 1),
                   MonthStart(AToday, 2))
KORVANE_DATE_RANGE(TcxFilterNextYearOperator, cxSFilterOperatorNextYear, YearStart(AToday, 1), YearStart(AToday, 2))
#undef KORVANE_DATE_RANGE

// Null ---------------------------------------------------------------------------------------------

bool TcxFilterNullOperator::Compare(const Variant& R, const Variant&) {
  // Under fcoSoftNull the criteria counts blank values as Null too.
  return CriteriaItem() ? CriteriaItem()->IsNullValue(R) : VarIsNull(R);
}
String TcxFilterNullOperator::Caption() { return FilterWord(cxSFilterOperatorIsNull); }
// With its value always Null, the filter text reads "F = NULL".
String TcxFilterNullOperator::Symbol() { return u"="; }
String TcxFilterNullOperator::AdjustDisplayValue(const String& AText) {
  // With operator descriptions the caption already says the value is blank, so none is shown.
  return Criteria() && Criteria()->HasOption(fcoShowOperatorDescription) ? String() : AText;
}
String TcxFilterNullOperator::ValueToFilterText(const Variant&) { return TcxFilterOperator::ValueToFilterText(Null()); }
bool TcxFilterNullOperator::UsesExpandedText() { return Criteria() && Criteria()->HasOption(fcoSoftNull); }
String TcxFilterNullOperator::ExpandedText(const Variant& AValue) {
  // Under fcoSoftNull an empty text also counts: "(F = NULL) OR (F = '')".
  return Either(TestText(Symbol(), AValue), FieldText() + u" = ''");
}

bool TcxFilterNotNullOperator::Compare(const Variant& R, const Variant& C) {
  return !TcxFilterNullOperator::Compare(R, C);
}
String TcxFilterNotNullOperator::Caption() { return FilterWord(cxSFilterOperatorIsNotNull); }
String TcxFilterNotNullOperator::Symbol() { return u"<>"; }
String TcxFilterNotNullOperator::ExpandedText(const Variant& AValue) {
  // Both tests must hold, so neither Null nor an empty text passes.
  return Both(TestText(Symbol(), AValue), FieldText() + u" <> ''");
}

// The table follows the order of the operator kinds; a kind past the table gives nullptr, which
// GetFilterOperatorClass turns into the Equal operator.
TcxFilterOperatorClass cxFilterOperatorClassOfKind(TcxFilterOperatorKind AKind) {
  static const TcxFilterOperatorClass Classes[] = {
      TcxFilterEqualOperator::StaticClass(),       TcxFilterNotEqualOperator::StaticClass(),
      TcxFilterLessOperator::StaticClass(),        TcxFilterLessEqualOperator::StaticClass(),
      TcxFilterGreaterOperator::StaticClass(),     TcxFilterGreaterEqualOperator::StaticClass(),
      TcxFilterLikeOperator::StaticClass(),        TcxFilterNotLikeOperator::StaticClass(),
      TcxFilterBetweenOperator::StaticClass(),     TcxFilterNotBetweenOperator::StaticClass(),
      TcxFilterInListOperator::StaticClass(),      TcxFilterNotInListOperator::StaticClass(),
      TcxFilterYesterdayOperator::StaticClass(),   TcxFilterTodayOperator::StaticClass(),
      TcxFilterTomorrowOperator::StaticClass(),    TcxFilterLastWeekOperator::StaticClass(),
      TcxFilterLastMonthOperator::StaticClass(),   TcxFilterLastYearOperator::StaticClass(),
      TcxFilterThisWeekOperator::StaticClass(),    TcxFilterThisMonthOperator::StaticClass(),
      TcxFilterThisYearOperator::StaticClass(),    TcxFilterNextWeekOperator::StaticClass(),
      TcxFilterNextMonthOperator::StaticClass(),   TcxFilterNextYearOperator::StaticClass(),
  };
  return AKind < cxFilterOperatorKindCount ? Classes[AKind] : nullptr;
}

// ---- Criteria tree -------------------------------------------------------------------------

namespace {

// Holds an update lock of a criteria for a scope (nothing without one).
class TCriteriaLock {
public:
  // The lock is released when the scope ends, an exception included, so a raise never leaves the
  // criteria locked.
  explicit TCriteriaLock(TcxFilterCriteria* ACriteria) : FCriteria(ACriteria) {
    if (FCriteria) FCriteria->BeginUpdate();
  }
  ~TCriteriaLock() {
    if (FCriteria) FCriteria->EndUpdate();
  }
  TCriteriaLock(const TCriteriaLock&) = delete;
  TCriteriaLock& operator=(const TCriteriaLock&) = delete;

private:
  TcxFilterCriteria* FCriteria;
};

}  // namespace

TcxCustomFilterCriteriaItem::~TcxCustomFilterCriteriaItem() {
  // Leaving the parent tells the criteria of the change.
  if (FParent) FParent->Remove(this);
}

void TcxCustomFilterCriteriaItem::Changed() {
  TcxFilterCriteria* Owner = GetCriteria();
  // While the criteria is being destroyed no change is passed on.
  if (Owner && !Owner->Destroying()) Owner->Changed();
}

TcxFilterCriteria* TcxCustomFilterCriteriaItem::GetCriteria() const {
  // Climbs the parents; only the root group holds the criteria itself.
  return FParent ? FParent->GetCriteria() : nullptr;
}

void TcxCustomFilterCriteriaItem::ReadData(TStream*) {}

// Starts each item with its marker, which ReadItems reads as one byte: 1 for a group, 0 for a
// condition.
void TcxCustomFilterCriteriaItem::WriteData(TStream* AStream) { WriteStreamBoolean(AStream, IsItemList()); }

// Groups -------------------------------------------------------------------------------------------

TcxFilterCriteriaItemList::TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* AParent,
                                                     TcxFilterBoolOperatorKind ABoolOperator)
    : TcxCustomFilterCriteriaItem(nullptr), FBoolOperatorKind(ABoolOperator) {
  // Joining through Append checks the nesting depth and tells the criteria.
  if (AParent) AParent->Append(this);
}

TcxFilterCriteriaItemList::~TcxFilterCriteriaItemList() {
  TcxFilterCriteria* Owner = GetCriteria();
  // The lock turns the removal of all children into one change notice; none is sent while the
  // criteria is being destroyed.
  TCriteriaLock Lock(Owner && !Owner->Destroying() ? Owner : nullptr);
  // Each child's destructor removes it from FItems, so the loop below ends with the list empty.
  if (FParent) FParent->Remove(this);
  while (!FItems.empty()) delete FItems.back();
}

TcxFilterCriteria* TcxFilterCriteriaItemList::GetCriteria() const {
  return FCriteria ? FCriteria : TcxCustomFilterCriteriaItem::GetCriteria();
}

void TcxFilterCriteriaItemList::WriteData(TStream* AStream) {
  TcxCustomFilterCriteriaItem::WriteData(AStream);
  // After the marker: the bool kind as a byte, the child count as a 32-bit number and then each
  // child, the layout ReadItems expects.
  WriteStreamByte(AStream, FBoolOperatorKind);
  WriteStreamInt32(AStream, Count());
  for (TcxCustomFilterCriteriaItem* Item : FItems) Item->WriteData(AStream);
}

TcxFilterCriteriaItem* TcxFilterCriteriaItemList::AddItem(TObject* AItemLink, TcxFilterOperatorKind AOperatorKind,
                                                          const Variant& AValue, const String& ADisplayValue) {
  TcxFilterCriteria* Owner = GetCriteria();
  // The lock makes the new condition and any new operator it needs one change.
  TCriteriaLock Lock(Owner);
  // A criteria may make conditions of its own class; without one the base class is used.
  TcxFilterCriteriaItemClass Class = Owner ? Owner->ItemClass() : TcxFilterCriteriaItem::StaticClass();
  TcxFilterCriteriaItem* Item = Class->Create(this, AItemLink, AOperatorKind, AValue, ADisplayValue);
  // The constructor could not ask a derived class for its operator class.
  if (Item->Operator() == nullptr || Item->GetFilterOperatorClass() != Item->Operator()->ClassType())
    Item->RecreateOperator();
  return Item;
}

TcxFilterCriteriaItemList* TcxFilterCriteriaItemList::AddItemList(TcxFilterBoolOperatorKind ABoolOperator) {
  return new TcxFilterCriteriaItemList(this, ABoolOperator);
}

void TcxFilterCriteriaItemList::Clear() {
  TCriteriaLock Lock(GetCriteria());
  while (!FItems.empty()) delete FItems.back();
}

TcxCustomFilterCriteriaItem* TcxFilterCriteriaItemList::Items(Integer AIndex) const {
  // An index out of range gives nullptr.
  return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)] : nullptr;
}

Integer TcxFilterCriteriaItemList::IndexOf(const TcxCustomFilterCriteriaItem* AItem) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I] == AItem) return Integer(I);
  return -1;
}

void TcxFilterCriteriaItemList::SetBoolOperatorKind(TcxFilterBoolOperatorKind AValue) {
  if (FBoolOperatorKind == AValue) return;
  FBoolOperatorKind = AValue;
  Changed();
}

void TcxFilterCriteriaItemList::Remove(TcxCustomFilterCriteriaItem* AItem) {
  const Integer Index = IndexOf(AItem);
  // An item that is not a child is ignored.
  if (Index < 0) return;
  FItems.erase(FItems.begin() + Index);
  // The child forgets its parent, so its destructor does not try to remove it again and Append
  // accepts it elsewhere.
  AItem->FParent = nullptr;
  Changed();
}

Integer TcxFilterCriteriaItemList::Depth() const {
  Integer Result = 0;
  // The root is at depth 0.
  for (const TcxFilterCriteriaItemList* L = FParent; L; L = L->FParent) ++Result;
  return Result;
}

namespace {

// How many levels of groups a group holds below itself.
Integer GroupHeight(TcxFilterCriteriaItemList* AList) {
  Integer Height = 0;
  std::vector<std::pair<TcxFilterCriteriaItemList*, Integer>> Pending{{AList, 0}};
  while (!Pending.empty()) {
    const auto [List, Level] = Pending.back();
    Pending.pop_back();
    Height = std::max(Height, Level);
    for (Integer I = 0; I < List->Count(); ++I)
      if (List->Items(I)->IsItemList())
        Pending.push_back({static_cast<TcxFilterCriteriaItemList*>(List->Items(I)), Level + 1});
  }
  return Height;
}

}  // namespace

void TcxFilterCriteriaItemList::Append(TcxCustomFilterCriteriaItem* AItem) {
  // An item that already has a parent must be removed from it first; it is otherwise ignored.
  if (!AItem || AItem->FParent) return;
  // A group of height 1 put under a group at depth 2 would reach 2 + 1 + 1 levels, refused when
  // that passes cxMaxFilterGroupDepth.
  if (AItem->IsItemList() &&
      Depth() + 1 + GroupHeight(static_cast<TcxFilterCriteriaItemList*>(AItem)) > cxMaxFilterGroupDepth)
    throw EcxFilterError(u"Filter groups nested more than " + IntToStr(cxMaxFilterGroupDepth) + u" levels deep");
  AItem->FParent = this;
  FItems.push_back(AItem);
  Changed();
}

// Conditions --------------------------------------------------------------------------------------

TcxFilterCriteriaItem* TcxFilterCriteriaItemMetaClass::Create(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                              TcxFilterOperatorKind AOperatorKind,
                                                              const Variant& AValue,
                                                              const String& ADisplayValue) const {
  // CannotCreate is reached when no creating function was given to the class.
  if (!FCreateIn) CannotCreate();
  return FCreateIn(AParent, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

TcxFilterCriteriaItem::TcxFilterCriteriaItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                             TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                             const String& ADisplayValue)
    : TcxCustomFilterCriteriaItem(AParent),
      FDisplayValue(ADisplayValue),
      FItemLink(AItemLink),
      FOperatorKind(AOperatorKind),
      FValue(AValue) {
  // An invalid value raises here, before an operator exists or the condition joins a group.
  cxCheckFilterValue(AOperatorKind, AValue);
  // The operator is made before the condition joins its group (the parent
  // is known meanwhile only to reach the criteria), so that no one is told
  // of a condition without an operator.
  MakeOperator();
  // The parent set by the base constructor is cleared so that Append, which ignores items with a
  // parent, takes the condition.
  FParent = nullptr;
  if (AParent) AParent->Append(this);
}

TcxFilterCriteriaItem::~TcxFilterCriteriaItem() {
  // The condition leaves its group while its operator still exists.
  if (FParent) FParent->Remove(this);
  delete FOperator;
  FOperator = nullptr;
}

void TcxFilterCriteriaItem::ReadData(TStream*) {}

void TcxFilterCriteriaItem::WriteData(TStream* AStream) {
  TcxCustomFilterCriteriaItem::WriteData(AStream);
  // After the marker: the operator kind, the display value, the link id and the tagged value, the
  // order ReadItems reads them in.
  WriteStreamByte(AStream, FOperatorKind);
  WriteStreamUTF8String(AStream, FDisplayValue);
  TcxFilterCriteria* Owner = GetCriteria();
  // Without a criteria there is no id for the link, and -1 is written.
  WriteStreamInt32(AStream, Owner ? Owner->IdOfItemLink(ItemLink()) : -1);
  WriteTaggedVariant(AStream, FValue);
}

// The base condition has no data; classes bound to data give the record's value, the field's
// caption and the field's name.
Variant TcxFilterCriteriaItem::GetDataValue(Integer) { return Null(); }
String TcxFilterCriteriaItem::GetFieldCaption() { return String(); }
String TcxFilterCriteriaItem::GetFieldName() { return String(); }

String TcxFilterCriteriaItem::GetDisplayText() {
  TcxFilterCriteria* Owner = GetCriteria();
  return Owner ? Owner->ItemText(this, true) : String();
}

String TcxFilterCriteriaItem::GetValueText() {
  TcxFilterCriteria* Owner = GetCriteria();
  // The value in its filter-text form, not the display form.
  return Owner ? Owner->ValueText(this, false) : String();
}

TcxFilterOperatorClass TcxFilterCriteriaItem::GetFilterOperatorClass() {
  if (IsNullValue(FValue)) {
    // A Null value (under fcoSoftNull a blank one too) turns = and LIKE into an IS NULL test, and
    // <> and NOT LIKE into IS NOT NULL, whatever operator the kind names.
    if (FOperatorKind == foEqual || FOperatorKind == foLike) return TcxFilterNullOperator::StaticClass();
    if (FOperatorKind == foNotEqual || FOperatorKind == foNotLike) return TcxFilterNotNullOperator::StaticClass();
  }
  TcxFilterOperatorClass Result = cxFilterOperatorClassOfKind(FOperatorKind);
  return Result ? Result : TcxFilterEqualOperator::StaticClass();
}

void TcxFilterCriteriaItem::MakeOperator() {
  // The new operator is made and ranged before the old one is deleted, so a raise here leaves the
  // condition with its old operator.
  TcxFilterOperator* Operator = GetFilterOperatorClass()->Create(this);
  Operator->UpdateRange();
  delete FOperator;
  FOperator = Operator;
  // A condition testing for Null that has no display value shows the blank caption.
  if (FDisplayValue.empty() && FOperator->InheritsFrom(TcxFilterNullOperator::StaticClass()))
    FDisplayValue = cxGetFilterText(cxSFilterBlankCaption);
}

void TcxFilterCriteriaItem::RecreateOperator() {
  MakeOperator();
  Changed();
}

bool TcxFilterCriteriaItem::IsNullValue(const Variant& AValue) {
  TcxFilterCriteria* Owner = GetCriteria();
  return Owner ? Owner->IsNullValue(AValue) : VarIsNull(AValue);
}

void TcxFilterCriteriaItem::SetItemLink(TObject* AValue) {
  if (FItemLink == AValue) return;
  FItemLink = AValue;
  Changed();
}

void TcxFilterCriteriaItem::SetOperatorKind(TcxFilterOperatorKind AValue) {
  if (FOperatorKind == AValue) return;
  // The new kind is checked against the current value before anything changes, so a refused kind
  // leaves the condition as it was.
  cxCheckFilterValue(AValue, FValue);
  FOperatorKind = AValue;
  RecreateOperator();
}

void TcxFilterCriteriaItem::SetValue(const Variant& AValue) {
  // Even an equal value makes a new operator and a change notice.
  cxCheckFilterValue(FOperatorKind, AValue);
  FValue = AValue;
  RecreateOperator();
}

void TcxFilterCriteriaItem::SetDisplayValue(const String& AValue) {
  if (FDisplayValue == AValue) return;
  FDisplayValue = AValue;
  Changed();
}

// ---- Value list ---------------------------------------------------------------------------


TcxFilterValueList::~TcxFilterValueList() { Clear(); }

void TcxFilterValueList::Clear() {
  for (TcxFilterValueItem* Item : FItems) delete Item;
  FItems.clear();
}

const TcxFilterValueItem& TcxFilterValueList::Items(Integer AIndex) const {
  // A bad index raises the list index error.
  if (AIndex < 0 || AIndex >= Count()) TList::Error(AIndex);
  return *FItems[size_t(AIndex)];
}

Integer TcxFilterValueList::IndexOfKind(TcxFilterValueItemKind AKind) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I]->Kind == AKind) return Integer(I);
  return -1;
}

void TcxFilterValueList::InsertItem(Integer AIndex, TcxFilterValueItemKind AKind, const Variant& AValue,
                                    const String& AText) {
  FItems.insert(FItems.begin() + AIndex, new TcxFilterValueItem{AKind, AValue, AText});
}

Integer TcxFilterValueList::CompareItem(Integer AIndex, const Variant& AValue, const String& AText) {
  const TcxFilterValueItem& Item = Items(AIndex);
  // By display text, case-blind under fcoCaseInsensitive by upper-casing both sides.
  if (FSortByDisplayText) {
    if (FCriteria && FCriteria->HasOption(fcoCaseInsensitive))
      return AnsiCompareStr(AnsiUpperCase(Item.DisplayText), AnsiUpperCase(AText));
    return AnsiCompareStr(Item.DisplayText, AText);
  }
  if (!FCriteria) return CompareVariantValues(Item.Value, AValue);
  // Values are prepared as for evaluation, so currency compares with floats and text compares
  // case-blind under the option.
  return CompareVariantValues(FCriteria->PrepareValue(Item.Value), FCriteria->PrepareValue(AValue));
}

void TcxFilterValueList::AddItem(TcxFilterValueItemKind AKind, const Variant& AValue, bool AUnsorted,
                                 const String& AText) {
  // Head items come first, ahead of one head separator; when there is none yet one is put at the
  // start. On an empty list, head A gives [A, separator] and head B then [A, B, separator].
  if (AKind == fviHeadItem) {
    Integer Separator = -1;
    for (Integer I = 0; I < Count() && (FItems[size_t(I)]->Kind == fviHeadItem ||
                                        FItems[size_t(I)]->Kind == fviHeadSeparator);
         ++I)
      if (FItems[size_t(I)]->Kind == fviHeadSeparator) {
        Separator = I;
        break;
      }
    if (Separator < 0) {
      InsertItem(0, fviHeadSeparator, Null(), String());
      Separator = 0;
    }
    InsertItem(Separator, AKind, AValue, AText);
    return;
  }
  // Other special entries go after the head part and before the first value, or at the end when
  // there are no values.
  if (AKind != fviValue) {
    const Integer FirstValue = IndexOfKind(fviValue);
    InsertItem(FirstValue < 0 ? Count() : FirstValue, AKind, AValue, AText);
    return;
  }
  // Unsorted values are appended, with neither the limit nor the duplicate test.
  if (AUnsorted) {
    InsertItem(Count(), AKind, AValue, AText);
    return;
  }
  // A limit of 0 means none; the limit counts every entry, head items and specials included.
  const Integer Limit = FCriteria ? FCriteria->MaxValueListCount() : 0;
  if (Limit != 0 && Count() >= Limit) return;
  Integer Index;
  // A value that is found already is not added again.
  if (!FindValue(AValue, AText, Index)) InsertItem(Index, AKind, AValue, AText);
}

bool TcxFilterValueList::FindValue(const Variant& AValue, const String& AText, Integer& AIndex) {
  // A value equal to a head item counts as found there.
  for (Integer I = 0; I < Count() && FItems[size_t(I)]->Kind == fviHeadItem; ++I)
    if (CompareItem(I, AValue, AText) == 0) {
      AIndex = I;
      return true;
    }
  // The values from the first one to the end are searched as sorted; the search gives the first
  // place not below the value: in [1, 3, 5], 3 is found at its place and 4 would go before 5.
  Integer Low = IndexOfKind(fviValue);
  if (Low < 0) {
    AIndex = Count();
    return false;
  }
  Integer High = Count() - 1;
  bool Found = false;
  while (Low <= High) {
    const Integer Middle = (Low + High) / 2;
    const Integer Compare = CompareItem(Middle, AValue, AText);
    if (Compare < 0) {
      Low = Middle + 1;
    } else {
      if (Compare == 0) Found = true;
      High = Middle - 1;
    }
  }
  AIndex = Low;
  return Found;
}

Integer TcxFilterValueList::IndexOfCriteriaItem(TcxFilterCriteriaItem* AItem) {
  if (!AItem) return -1;
  // A Null = condition maps to the blanks entry, a Null <> one to the non-blanks entry.
  if (AItem->IsNullValue(AItem->Value())) {
    if (AItem->OperatorKind() == foEqual) return IndexOfKind(fviBlanks);
    if (AItem->OperatorKind() == foNotEqual) return IndexOfKind(fviNonBlanks);
  }
  // Only a plain = condition in the root group can be one of the listed values; any other is the
  // custom entry.
  if (!FCriteria || AItem->Parent() != FCriteria->Root() || AItem->OperatorKind() != foEqual)
    return IndexOfKind(fviCustom);
  Integer Index;
  if (FindValue(AItem->Value(), AItem->DisplayValue(), Index)) return Index;
  // An equal condition whose value is not listed maps to the all entry.
  return IndexOfKind(fviAll);
}

// ---- Criteria ---------------------------------------------------------------------------------

TcxFilterCriteria::TcxFilterCriteria() {
  FRoot = new TcxFilterCriteriaItemList(nullptr, fboAnd);
  // The root holds the criteria so that GetCriteria of every item reaches it.
  FRoot->FCriteria = this;
}

TcxFilterCriteria::~TcxFilterCriteria() {
  // Set first so that the deletion of the tree sends no change notice.
  FDestroying = true;
  delete FRoot;
}

void TcxFilterCriteria::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxFilterCriteria*>(ASource);
  if (!Source) {
    TPersistent::Assign(ASource);
    return;
  }
  // One lock over the settings, items and events makes the whole copy one change.
  TCriteriaLock Lock(this);
  SetDateTimeFormat(Source->DateTimeFormat());
  SetMaxValueListCount(Source->MaxValueListCount());
  SetOptions(Source->Options());
  SetPercentWildcard(Source->PercentWildcard());
  SetTranslateBetween(Source->TranslateBetween());
  SetTranslateIn(Source->TranslateIn());
  SetSupportedLike(Source->SupportedLike());
  SetUnderscoreWildcard(Source->UnderscoreWildcard());
  AssignItems(Source);
  AssignEvents(Source);
}

void TcxFilterCriteria::ProcessChange() {
  // A change is passed on only when one is pending and the criteria is neither locked nor being
  // destroyed.
  if (!FChanged || FLockCount > 0 || FDestroying) return;
  // The flag is cleared before the notice, so a change made inside OnChanged is passed on again.
  FChanged = false;
  // Date ranges are brought up to the current date before anyone reads the filter again.
  RefreshDateRanges();
  NotifyChanged();
}

String TcxFilterCriteria::BooleanText(const Variant& AValue) { return VarToStr(AValue); }

String TcxFilterCriteria::DateText(const Variant& AValue) {
  if (FDateTimeFormat.empty()) {
    // The locale's form has no milliseconds; a time that has them is
    // written in the form every dataset reads, so that it stays the same
    // time.
    const TDateTime Value = VarToDateTime(AValue);
    Word Hour, Minute, Second, MilliSecond;
    DecodeTime(Value, Hour, Minute, Second, MilliSecond);
    if (MilliSecond != 0) return FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz", Value, TFormatSettings::Invariant());
    return VarToStr(AValue);
  }
  // A format of the criteria is used with the process format settings.
  return FormatDateTime(FDateTimeFormat, VarToDateTime(AValue));
}

void TcxFilterCriteria::AdjustValueText(TcxFilterCriteriaItem*, const Variant&, String&) {}

String TcxFilterCriteria::FilterCaption() { return BuildText(true); }

String TcxFilterCriteria::BuildText(bool ADisplay) { return GroupText(FRoot, ADisplay); }

String TcxFilterCriteria::FilterText() { return BuildText(false); }

String TcxFilterCriteria::GroupText(TcxFilterCriteriaItemList* AList, bool ADisplay) {
  // OR and NOT OR groups join their children with OR; the display form uses the localized words.
  const bool Or = AList->BoolOperatorKind() == fboOr || AList->BoolOperatorKind() == fboNotOr;
  const String Word = ADisplay ? cxGetFilterText(Or ? cxSFilterOrCaption : cxSFilterAndCaption)
                               : String(Or ? u"OR" : u"AND");
  String Result;
  for (Integer I = 0; I < AList->Count(); ++I) {
    TcxCustomFilterCriteriaItem* Child = AList->Items(I);
    const String Text = Child->IsItemList() ? GroupText(static_cast<TcxFilterCriteriaItemList*>(Child), ADisplay)
                                            : ItemText(static_cast<TcxFilterCriteriaItem*>(Child), ADisplay);
    // A group without conditions holds for every record: the filter text
    // and the caption keep it as "()", which reads as true.
    if (Text.empty() && !Child->IsItemList()) continue;
    if (!Result.empty()) Result += u" " + Word + u" ";
    // Each child is bracketed: two conditions in the root give "(A = 1) AND (B > 2)".
    Result += u"(" + Text + u")";
  }
  // A negated group is wrapped whole, as "NOT ((A = 1) AND (B > 2))"; an empty group stays empty.
  if (!Result.empty() && AList->IsNegated())
    Result = (ADisplay ? cxGetFilterText(cxSFilterNotCaption) : String(u"NOT")) + u" (" + Result + u")";
  return Result;
}

// The base criteria has no ids for links: conditions are written with -1 and read back without a
// link.
Integer TcxFilterCriteria::IdOfItemLink(TObject*) { return -1; }

TObject* TcxFilterCriteria::ItemLinkOfId(Integer) { return nullptr; }

TcxFilterCriteriaItemClass TcxFilterCriteria::ItemClass() { return TcxFilterCriteriaItem::StaticClass(); }

String TcxFilterCriteria::ItemText(TcxFilterCriteriaItem* AItem, bool ADisplay) {
  TcxFilterOperator* Operator = AItem->Operator();
  // For filter text an operator that needs more than "field symbol value" writes the whole
  // condition itself.
  if (!ADisplay && Operator->UsesExpandedText()) return Operator->ExpandedText(AItem->Value());
  String Result = FieldText(AItem, ADisplay) + u" " + OperatorText(AItem, ADisplay);
  const String Value = ValueText(AItem, ADisplay);
  // A condition without a value text, such as a date range on display, ends after the operator.
  if (!Value.empty()) Result += u" " + Value;
  return Result;
}

String TcxFilterCriteria::FieldText(TcxFilterCriteriaItem* AItem, bool ADisplay) {
  return ADisplay ? AItem->GetFieldCaption() : cxFilterFieldNameText(AItem->GetFieldName());
}

String TcxFilterCriteria::OperatorText(TcxFilterCriteriaItem* AItem, bool ADisplay) {
  TcxFilterOperator* Operator = AItem->Operator();
  // The caption is shown where the operator always shows one or the criteria asks for operator
  // descriptions; otherwise the symbol.
  if (ADisplay && (Operator->AlwaysShowsCaption() || HasOption(fcoShowOperatorDescription))) return Operator->Caption();
  return Operator->Symbol();
}

String TcxFilterCriteria::ValueText(TcxFilterCriteriaItem* AItem, bool ADisplay) {
  if (ADisplay) return AItem->Operator()->AdjustDisplayValue(AItem->DisplayValue());
  return AItem->Operator()->ValueToFilterText(AItem->Value());
}

TcxFilterValueListClass TcxFilterCriteria::ValueListClass() { return TcxFilterValueList::StaticClass(); }

namespace {

// Visits the conditions depth first in list order; its recursion is bounded by the nesting limit
// of the groups.
void ForEachCondition(TcxFilterCriteriaItemList* AList, const std::function<void(TcxFilterCriteriaItem*)>& AProc) {
  for (Integer I = 0; I < AList->Count(); ++I) {
    TcxCustomFilterCriteriaItem* Child = AList->Items(I);
    if (Child->IsItemList())
      ForEachCondition(static_cast<TcxFilterCriteriaItemList*>(Child), AProc);
    else
      AProc(static_cast<TcxFilterCriteriaItem*>(Child));
  }
}

}  // namespace

void TcxFilterCriteria::RefreshDateRanges() {
  ForEachCondition(FRoot, [](TcxFilterCriteriaItem* AItem) {
    // A condition whose operator is not yet made is skipped.
    if (AItem->Operator()) AItem->Operator()->UpdateRange();
  });
}

Variant TcxFilterCriteria::PrepareValue(const Variant& AValue) {
  // A one-dimensional array is prepared element by element.
  if (VarIsArray(AValue) && VarArrayDimCount(AValue) == 1) {
    std::vector<Variant> Items;
    for (const Variant& Element : Elements(AValue)) Items.push_back(PrepareValue(Element));
    return VarArrayOf(Items);
  }
  // Currency becomes a double so that it compares with float values.
  if (VarType(AValue) == varCurrency) return Variant(AValue.AsDouble());
  if (VarIsStr(AValue) && HasOption(fcoCaseInsensitive)) return Variant(AnsiUpperCase(VarToStr(AValue)));
  return AValue;
}

void TcxFilterCriteria::NotifyChanged() {
  if (OnChanged) OnChanged(this);
}

void TcxFilterCriteria::AssignEvents(TPersistent* ASource) {
  if (auto* Source = dynamic_cast<TcxFilterCriteria*>(ASource)) OnChanged = Source->OnChanged;
}

// Copies the tree through the stream form, so the copy has items of its own; links come across
// only as far as IdOfItemLink and ItemLinkOfId map them.
void TcxFilterCriteria::AssignItems(TcxFilterCriteria* ASource) {
  TCriteriaLock Lock(this);
  Clear();
  TMemoryStream Stream;
  ASource->WriteData(&Stream);
  Stream.SetPosition(0);
  ReadData(&Stream);
}

TcxFilterCriteriaItem* TcxFilterCriteria::AddItem(TcxFilterCriteriaItemList* AList, TObject* AItemLink,
                                                  TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                  const String& ADisplayValue) {
  // Without a group the condition goes into the root.
  return (AList ? AList : FRoot)->AddItem(AItemLink, AOperatorKind, AValue, ADisplayValue);
}

void TcxFilterCriteria::Changed() {
  if (FDestroying) return;
  FChanged = true;
  // Under a lock the change waits for EndUpdate.
  ProcessChange();
}

TcxFilterCriteriaItem* TcxFilterCriteria::FindItemByItemLink(TObject* AItemLink) {
  TcxFilterCriteriaItem* Result = nullptr;
  ForEachCondition(FRoot, [&](TcxFilterCriteriaItem* AItem) {
    // The first match in depth-first order is kept.
    if (!Result && AItem->ItemLink() == AItemLink) Result = AItem;
  });
  return Result;
}

// A root that is a NOT group with no children is empty here, though HasCriteria counts it.
bool TcxFilterCriteria::IsEmpty() { return FRoot->Count() == 0; }

namespace {

void WriteOptions(TStream* AStream, const TcxFilterCriteriaOptions& AOptions) {
  Byte Mask = 0;
  // One bit per option, bit number equal to the option's value; LoadFromStream takes only the four
  // low bits.
  for (TcxFilterCriteriaOption Option : AOptions) Mask |= Byte(1u << Option);
  WriteStreamByte(AStream, Mask);
}

[[noreturn]] void DamagedCriteria(const TResourceString& AText) { throw EReadError(LoadResourceText(AText)); }

}  // namespace

void TcxFilterCriteria::SaveToStream(TStream* AStream) {
  // The header holds the value-list limit, the option mask and both wildcards; the date format,
  // the translate flags and SupportedLike are not written.
  WriteStreamInt32(AStream, FMaxValueListCount);
  WriteOptions(AStream, FOptions);
  WriteStreamWord(AStream, Word(FPercentWildcard));
  WriteStreamWord(AStream, Word(FUnderscoreWildcard));
  WriteData(AStream);
}

void TcxFilterCriteria::LoadFromStream(TStream* AStream) {
  // The header is read before the lock; a raise there leaves the criteria untouched.
  const Integer MaxCount = ReadStreamInt32(AStream);
  const Byte Mask = ReadStreamByte(AStream);
  if (Mask > 0x0F) DamagedCriteria(cxSStreamReadError);
  const Char Percent = Char(ReadStreamWord(AStream));
  const Char Underscore = Char(ReadStreamWord(AStream));
  TCriteriaLock Lock(this);
  // The tree is read before any setting is taken, so a damaged tree, which ReadData rolls back,
  // leaves the settings as they were too.
  ReadData(AStream);
  TcxFilterCriteriaOptions Options;
  for (Integer Bit = 0; Bit < 4; ++Bit)
    if (Mask & (1u << Bit)) Options.insert(TcxFilterCriteriaOption(Bit));
  SetMaxValueListCount(MaxCount);
  SetOptions(Options);
  SetPercentWildcard(Percent);
  SetUnderscoreWildcard(Underscore);
}

void TcxFilterCriteria::RestoreDefaults() {
  // The value-list limit, the date format and the tree are left as they are.
  TCriteriaLock Lock(this);
  SetOptions({});
  SetPercentWildcard(u'%');
  SetUnderscoreWildcard(u'_');
  SetSupportedLike(true);
  SetTranslateBetween(false);
  SetTranslateIn(false);
}

bool TcxFilterCriteria::IsNullValue(const Variant& AValue) {
  return HasOption(fcoSoftNull) ? IsBlankVariant(AValue) : VarIsNull(AValue);
}

void TcxFilterCriteria::ReadItems(TStream* AStream, TcxFilterCriteriaItemList* AList, Integer ADepth, Int64 ACount) {
  // Refuses trees nested past the limit, which also bounds the recursion.
  if (ADepth >= cxMaxFilterGroupDepth) DamagedCriteria(cxSStreamTooDeep);
  // Every child takes at least one byte.
  if (ACount < 0 || ACount > AStream->Size() - AStream->Position()) DamagedCriteria(cxSStreamBadCount);
  for (Int64 I = 0; I < ACount; ++I) {
    const Byte Marker = ReadStreamByte(AStream);
    if (Marker == 1) {
      // Groups: their bool kind, then their child count and children, read one level deeper.
      const Byte Kind = ReadStreamByte(AStream);
      if (Kind > fboNotOr) DamagedCriteria(cxSStreamReadError);
      TcxFilterCriteriaItemList* Group = AList->AddItemList(TcxFilterBoolOperatorKind(Kind));
      ReadItems(AStream, Group, ADepth + 1, ReadStreamInt32(AStream));
    } else if (Marker == 0) {
      const Byte Kind = ReadStreamByte(AStream);
      // Conditions: kind, display value, link id and tagged value, in the order WriteData writes
      // them.
      if (Kind >= cxFilterOperatorKindCount) DamagedCriteria(cxSStreamReadError);
      const String DisplayValue = ReadStreamUTF8String(AStream);
      const Integer Id = ReadStreamInt32(AStream);
      const Variant Value = ReadTaggedVariant(AStream);
      TcxFilterCriteriaItem* Item;
      try {
        Item = AddItem(AList, ItemLinkOfId(Id), TcxFilterOperatorKind(Kind), Value, DisplayValue);
      } catch (const EcxFilterError& E) {
        // A value the condition refuses is reported as a damaged stream.
        throw EReadError(LoadResourceText(cxSStreamReadError) + u": " + E.Message);
      }
      // The condition reads whatever data of its own follows.
      Item->ReadData(AStream);
    } else {
      DamagedCriteria(cxSStreamReadError);
    }
  }
}

void TcxFilterCriteria::ReadData(TStream* AStream) {
  // The tree is read into a new root; the old one stays until the stream
  // has been read whole, and comes back when it turns out to be damaged.
  TCriteriaLock Lock(this);
  TcxFilterCriteriaItemList* Old = FRoot;
  const bool WasChanged = FChanged;
  FRoot = new TcxFilterCriteriaItemList(nullptr, fboAnd);
  FRoot->FCriteria = this;
  try {
    const Integer First = ReadStreamInt32(AStream);
    Int64 Count = First;
    // A first number of -1 is followed by the root's bool kind and then the count; any other
    // number is the count itself and the root stays AND.
    if (First == -1) {
      const Byte Kind = ReadStreamByte(AStream);
      if (Kind > fboNotOr) DamagedCriteria(cxSStreamReadError);
      FRoot->SetBoolOperatorKind(TcxFilterBoolOperatorKind(Kind));
      Count = ReadStreamInt32(AStream);
    }
    ReadItems(AStream, FRoot, 0, Count);
  } catch (...) {
    // Deleting the half-read root marks a change, so the pending flag is set back to what it was.
    delete FRoot;
    FRoot = Old;
    FChanged = WasChanged;
    throw;
  }
  delete Old;
  // The one change notice waits for the lock to end.
  Changed();
}

void TcxFilterCriteria::WriteData(TStream* AStream) {
  // Always writes the -1 form, which keeps the root's bool kind.
  WriteStreamInt32(AStream, -1);
  WriteStreamByte(AStream, FRoot->BoolOperatorKind());
  WriteStreamInt32(AStream, FRoot->Count());
  for (Integer I = 0; I < FRoot->Count(); ++I) FRoot->Items(I)->WriteData(AStream);
}

void TcxFilterCriteria::BeginUpdate() { ++FLockCount; }

void TcxFilterCriteria::EndUpdate() {
  if (FLockCount > 0) --FLockCount;
  // A pending change goes out once the last lock ends; the count never goes below 0.
  ProcessChange();
}

void TcxFilterCriteria::CancelUpdate() {
  // Ends a lock without passing on a pending change; it stays pending until the next one is passed
  // on.
  if (FLockCount > 0) --FLockCount;
}

void TcxFilterCriteria::Clear() {
  TCriteriaLock Lock(this);
  FRoot->Clear();
  // Clearing also turns a NOT root back into AND, so HasCriteria gives false.
  FRoot->SetBoolOperatorKind(fboAnd);
}

void TcxFilterCriteria::RemoveItemByItemLink(TObject* AItemLink) {
  TCriteriaLock Lock(this);
  // Searches again after each deletion, since the tree changes under it.
  while (TcxFilterCriteriaItem* Item = FindItemByItemLink(AItemLink)) {
    TcxFilterCriteriaItemList* Group = Item->Parent();
    delete Item;
    // Only the condition's own group is tidied, and never the root.
    if (!Group || Group == FRoot) continue;
    TcxFilterCriteriaItemList* Parent = Group->Parent();
    // A group left with no children is removed.
    if (Group->Count() == 0) {
      delete Group;
    } else if (Group->Count() == 1 && !Group->IsNegated() && Parent) {
      // A group of one condition says no more than the condition itself; a
      // negated one keeps its group so that the negation stays.
      TcxCustomFilterCriteriaItem* Child = Group->Items(0);
      Group->Remove(Child);
      // The lone child moves to the end of the parent's list; Remove cleared its parent, so Append
      // takes it.
      Parent->Append(Child);
      delete Group;
    }
  }
}

// A root of another bool kind counts as a filter even with no children.
bool TcxFilterCriteria::HasCriteria() { return FRoot->BoolOperatorKind() != fboAnd || FRoot->Count() > 0; }

bool TcxFilterCriteria::Evaluate(Integer ARecordIndex) { return EvaluateItem(FRoot, ARecordIndex); }

TcxFilterCriteriaItem* TcxFilterCriteria::SingleTextCondition() {
  // The filter is a single condition that EvaluateItem tests on the text path: one condition in a
  // non-negated root, an operator that compares text, a text value and case-sensitive comparison.
  if (FRoot->Count() != 1 || FRoot->IsNegated() || FRoot->Items(0)->IsItemList()) return nullptr;
  auto* Item = static_cast<TcxFilterCriteriaItem*>(FRoot->Items(0));
  const bool ComparesText = Item->Operator() && Item->Operator()->ComparesText() &&
                            VarType(Item->Value()) == varOleStr && !HasOption(fcoCaseInsensitive);
  return ComparesText ? Item : nullptr;
}

bool TcxFilterCriteria::EvaluateItem(TcxCustomFilterCriteriaItem* AItem, Integer ARecordIndex) {
  if (!AItem->IsItemList()) {
    auto* Item = static_cast<TcxFilterCriteriaItem*>(AItem);
    try {
      TcxFilterOperator* Operator = Item->Operator();
      // Texts need preparing only when compared in any case: then they go
      // the general way.
      if (Operator->ComparesText() && VarType(Item->Value()) == varOleStr && !HasOption(fcoCaseInsensitive))
        if (const std::optional<std::u16string_view> Text = Item->GetDataTextView(ARecordIndex))
          return Operator->CompareText(*Text, Item->Value());
      return Operator->Compare(PrepareValue(Item->GetDataValue(ARecordIndex)), PrepareValue(Item->Value()));
    } catch (const EVariantError&) {
      // Under fcoSoftCompare values that cannot be compared fail the test instead of raising.
      if (HasOption(fcoSoftCompare)) return false;
      throw;
    }
  }
  auto* List = static_cast<TcxFilterCriteriaItemList*>(AItem);
  // A group without children holds for every record.
  bool Result = true;
  for (Integer I = 0; I < List->Count(); ++I) {
    const bool Value = EvaluateItem(List->Items(I), ARecordIndex);
    if (I == 0) {
      // Every child is evaluated, with no short cut; in a NOT OR group with a and b the result is
      // !a, then !a && !b, and in a NOT AND group !a || !b.
      Result = List->IsNegated() ? !Value : Value;
      continue;
    }
    switch (List->BoolOperatorKind()) {
      case fboAnd:
        Result = Result && Value;
        break;
      case fboOr:
        Result = Result || Value;
        break;
      case fboNotAnd:
        Result = Result || !Value;
        break;
      case fboNotOr:
        Result = Result && !Value;
        break;
    }
  }
  return Result;
}

// Each setter stores and reports a change only when the value differs.
#define KORVANE_CRITERIA_SETTER(Setter, Field, Type) \
  void TcxFilterCriteria::Setter(Type AValue) {     \
    if (Field == AValue) return;                    \
    Field = AValue;                                 \
    Changed();                                      \
  }

KORVANE_CRITERIA_SETTER(SetMaxValueListCount, FMaxValueListCount, Integer)
KORVANE_CRITERIA_SETTER(SetOptions, FOptions, const TcxFilterCriteriaOptions&)
KORVANE_CRITERIA_SETTER(SetPercentWildcard, FPercentWildcard, Char)
KORVANE_CRITERIA_SETTER(SetUnderscoreWildcard, FUnderscoreWildcard, Char)
KORVANE_CRITERIA_SETTER(SetDateTimeFormat, FDateTimeFormat, const String&)
KORVANE_CRITERIA_SETTER(SetSupportedLike, FSupportedLike, bool)
KORVANE_CRITERIA_SETTER(SetTranslateBetween, FTranslateBetween, bool)
KORVANE_CRITERIA_SETTER(SetTranslateIn, FTranslateIn, bool)
#undef KORVANE_CRITERIA_SETTER
