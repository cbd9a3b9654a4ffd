// The standard picture mask: parsing the mask text into positions, and the
// empty picture, fitting, value extraction and completeness on top of them.
#include "editors/cxStandardMask.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/sysutils.h"

// ---- Character classes ------------------------------------------------------------------

bool cxIsPrintableChar(Char AChar) {
  // Rejects the C0 controls below 0x20 and the range 0x7F..0x9F (DEL and the C1 controls); every
  // other code unit, non-ASCII included, counts as printable. For example, 0x7F gives false and
  // 0xA0 gives true.
  return AChar >= 0x20 && !(AChar >= 0x7F && AChar <= 0x9F);
}

namespace {

// These tests are ASCII only, so the digit and letter positions reject accented letters and
// full-width digits; such text can only go into the "C" and "c" positions.
bool IsAsciiLetter(Char c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(Char c) { return c >= u'0' && c <= u'9'; }

// Blocks of non-ASCII characters that are punctuation, symbols, digits or
// marks rather than letters. Every other printable character from U+00C0 on
// counts as a letter, so the letter positions take any script without a
// table of scripts.
struct TCharRange {
  Char First, Last;
};
// Bounds are inclusive and each range is tested in turn, so the order of the entries has no effect
// on the result.
constexpr TCharRange NonLetterRanges[] = {
    {0x00D7, 0x00D7}, {0x00F7, 0x00F7},  // multiplication and division signs
    {0x0300, 0x036F},                    // combining marks
    {0x2000, 0x2BFF},                    // punctuation, symbols, arrows, shapes
    {0x3000, 0x303F},                    // CJK punctuation (ideographic space, 。、「」)
    {0xE000, 0xF8FF},                    // private use
    {0xFE30, 0xFE4F},                    // CJK compatibility forms
    {0xFF00, 0xFF20},                    // full-width punctuation and digits
    {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},  // more full-width punctuation
    {0xFFF0, 0xFFFF},                    // specials
};

// Case conversion of one character by Unicode rules that do not depend on
// the machine's locale; a character whose mapping is not one character
// stays as it is.
Char ConvertCase(Char c, TcxStandardMaskCaseControl ACaseControl) {
  if (ACaseControl == smccNone) return c;
  // ASCII is converted by a fixed offset of 32 without calling the string functions. For example,
  // 'q' (0x71) in upper case gives 0x51, 'Q'.
  if (c < 0x80) {
    if (ACaseControl == smccUpperCase && c >= u'a' && c <= u'z') return static_cast<Char>(c - 32);
    if (ACaseControl == smccLowerCase && c >= u'A' && c <= u'Z') return static_cast<Char>(c + 32);
    return c;
  }
  // Converting a one-character string lets the library's case mapping handle characters outside
  // ASCII.
  const String one(1, c);
  const String converted = ACaseControl == smccUpperCase ? AnsiUpperCase(one) : AnsiLowerCase(one);
  return converted.size() == 1 ? converted[0] : c;
}

}  // namespace

bool cxIsLetterChar(Char AChar) {
  // Below 0x80 only A-Z and a-z count. The range 0x80..0xBF is never a letter, and from 0xC0 on a
  // character is a letter unless a range excludes it. For example, 0x00D7 gives false and 0x00E9
  // gives true.
  if (AChar < 0x80) return IsAsciiLetter(AChar);
  if (AChar < 0x00C0) return false;
  for (const TCharRange& Range : NonLetterRanges)
    if (AChar >= Range.First && AChar <= Range.Last) return false;
  return true;
}

// ---- Positions --------------------------------------------------------------------------

bool TcxStandardMaskManyItem::Accepts(Char& AChar) const {
  // The class test sees the character as it came in, and AChar is converted even when it is
  // rejected. A caller that needs the original must therefore pass a copy, as FitText does.
  const bool Result = IsValidChar(AChar);
  AChar = ConvertCase(AChar, FCaseControl);
  return Result;
}

bool TcxStandardMaskNumericItem::IsValidChar(Char AChar) const { return IsAsciiDigit(AChar); }

bool TcxStandardMaskNumericSymbolItem::IsValidChar(Char AChar) const {
  // A sign is accepted at any "#" position; nothing ties it to the first one.
  return IsAsciiDigit(AChar) || AChar == u'+' || AChar == u'-';
}

bool TcxStandardMaskAlphaItem::IsValidChar(Char AChar) const { return IsAsciiLetter(AChar); }

bool TcxStandardMaskAlphaNumericItem::IsValidChar(Char AChar) const {
  return IsAsciiDigit(AChar) || IsAsciiLetter(AChar);
}

// Any character at all, control characters included.
bool TcxStandardMaskASCIIItem::IsValidChar(Char) const { return true; }

// ---- Parsing ------------------------------------------------------------------------------

void TcxStandardMask::Clear() {
  // Restoring the defaults here keeps a new mask from inheriting the blank, the literal flag or
  // the "!" of the mask set before.
  FMask.clear();
  FItems.clear();
  FSaveLiteralCharacters = true;
  FBlank = u'_';
  FLeadingExclamation = false;
}

void TcxStandardMask::SetMask(const String& AMask) {
  Clear();
  FMask = AMask;
  Parse(AMask);
}

void TcxStandardMask::AddEditable(Char AMaskChar, TcxStandardMaskCaseControl ACaseControl) {
  // The lower-case mask characters give optional positions. "#" is not listed because its own
  // constructor always makes it optional.
  const bool Optional = AMaskChar == u'9' || AMaskChar == u'l' || AMaskChar == u'a' || AMaskChar == u'c';
  std::unique_ptr<TcxStandardMaskCustomItem> Item;
  switch (AMaskChar) {
    case u'0': case u'9': Item = std::make_unique<TcxStandardMaskNumericItem>(ACaseControl, Optional); break;
    case u'#': Item = std::make_unique<TcxStandardMaskNumericSymbolItem>(ACaseControl); break;
    case u'L': case u'l': Item = std::make_unique<TcxStandardMaskAlphaItem>(ACaseControl, Optional); break;
    case u'A': case u'a': Item = std::make_unique<TcxStandardMaskAlphaNumericItem>(ACaseControl, Optional); break;
    // Parse passes only its listed mask characters, so this branch serves "C" and "c".
    default: Item = std::make_unique<TcxStandardMaskASCIIItem>(ACaseControl, Optional); break;
  }
  FItems.push_back(std::move(Item));
}

bool TcxStandardMask::ReadSuffix(const String& AMask, size_t AIndex) {
  // Rest counts the characters after the ";". For example, "00;1;_" with the ";" at index 2 gives
  // Rest 3, flag '1' and blank '_'. Only Rest 1 or 3 is taken, so a suffix must end the mask, and
  // ";1;" (Rest 2) stays a literal.
  const size_t Rest = AMask.size() - AIndex - 1;
  const Char Flag = Rest >= 1 ? AMask[AIndex + 1] : 0;
  if (Flag != u'0' && Flag != u'1') return false;
  if (Rest == 3 && AMask[AIndex + 2] == u';') {
    FBlank = AMask[AIndex + 3];
  } else if (Rest != 1) {
    return false;
  }
  FSaveLiteralCharacters = Flag == u'1';
  return true;
}

void TcxStandardMask::Parse(const String& AMask) {
  size_t I = 0;
  // A "!" only counts at index 0; anywhere else it falls to the default branch and becomes a
  // literal.
  if (!AMask.empty() && AMask[0] == u'!') {
    FLeadingExclamation = true;
    I = 1;
  }
  TcxStandardMaskCaseControl CaseControl = smccNone;
  const TFormatSettings& Settings = FormatSettings();
  for (; I < AMask.size(); ++I) {
    const Char C = AMask[I];
    switch (C) {
      case u'>':
        CaseControl = smccUpperCase;
        break;
      case u'<':
        // Case markers add no position and apply to every later editable position until the next
        // marker. "<>" consumes both characters.
        if (I + 1 < AMask.size() && AMask[I + 1] == u'>') {
          CaseControl = smccNone;
          ++I;
        } else {
          CaseControl = smccLowerCase;
        }
        break;
      case u'0': case u'9': case u'#': case u'L': case u'l':
      case u'A': case u'a': case u'C': case u'c':
        AddEditable(C, CaseControl);
        break;
      case u'\\':
        // A trailing backslash adds nothing and ends the loop.
        if (++I < AMask.size()) FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(AMask[I]));
        break;
      case u'/':
        // The separator is read during parsing, so a later change of the locale settings does not
        // alter a mask that is already parsed.
        FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(Settings.DateSeparator));
        break;
      case u':':
        FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(Settings.TimeSeparator));
        break;
      case u';':
        // Returning is correct because ReadSuffix accepts only a suffix that reaches the end of
        // the mask.
        if (ReadSuffix(AMask, I)) return;
        FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(C));
        break;
      default:
        FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(C));
        break;
    }
  }
}

// ---- Operations ------------------------------------------------------------------------------

TcxStandardMaskCustomItem* TcxStandardMask::Items(Integer AIndex) const {
  // The range check comes before the cast to size_t, so a negative index raises instead of
  // wrapping.
  if (AIndex < 0 || AIndex >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(AIndex) + u")");
  return FItems[static_cast<size_t>(AIndex)].get();
}

String TcxStandardMask::EmptyPicture() const {
  String Result;
  // The downcast relies on IsLiteral being true only for literal positions.
  for (const auto& Item : FItems)
    Result += Item->IsLiteral() ? static_cast<TcxStandardMaskLiteralItem*>(Item.get())->Literal() : FBlank;
  return Result;
}

String TcxStandardMask::EmptyValue() const {
  String Result;
  for (const auto& Item : FItems) {
    // With mask "00-00" this gives "  -  ", and with "00-00;0" it gives four spaces, the same as
    // ExtractValue on the empty picture.
    if (!Item->IsLiteral())
      Result += u' ';
    else if (FSaveLiteralCharacters)
      Result += static_cast<TcxStandardMaskLiteralItem*>(Item.get())->Literal();
  }
  return Result;
}

void TcxStandardMask::FitText(String& AText, bool AKeepConvertedCase) const {
  String Picture = EmptyPicture();
  // Positions are claimed greedily in order. With mask "00-00", the text "1234" places '3' past
  // the literal into position 3, giving "12-34". A literal counts as filled only when its own
  // character is typed.
  std::vector<bool> Filled(FItems.size(), false);
  for (const Char Typed : AText) {
    for (size_t I = 0; I < FItems.size(); ++I) {
      if (Filled[I]) continue;
      Char Converted = Typed;
      if (FItems[I]->Accepts(Converted)) {
        Picture[I] = AKeepConvertedCase ? Converted : Typed;
        Filled[I] = true;
        break;
      }
      // The accept test runs first, so a space at a "C" position is placed as a space instead of
      // leaving the position blank.
      if ((Typed == FBlank || Typed == u' ') && !FItems[I]->IsLiteral()) {
        Filled[I] = true;
        break;
      }
    }
  }
  AText = Picture;
}

void TcxStandardMask::ExtractValue(String& AText) const {
  String Result;
  // A short text gives a shorter value, and characters beyond the mask's length are ignored.
  const size_t Length = std::min(AText.size(), FItems.size());
  for (size_t I = 0; I < Length; ++I) {
    if (FItems[I]->IsLiteral()) {
      if (FSaveLiteralCharacters) Result += AText[I];
    } else {
      Result += AText[I] == FBlank ? u' ' : AText[I];
    }
  }
  AText = Result;
}

bool TcxStandardMask::IsComplete(String& AText) const {
  // The length must equal the number of positions exactly; a short or long text is never complete.
  if (AText.size() != FItems.size()) return false;
  for (size_t I = 0; I < FItems.size(); ++I) {
    const TcxStandardMaskCustomItem* Item = FItems[I].get();
    Char C = AText[I];
    // The case-converted character is written back only when accepted, so a rejected character
    // stays as it was typed.
    const bool Accepted = Item->Accepts(C);
    if (Accepted) {
      AText[I] = C;
      continue;
    }
    const bool IsBlank = AText[I] == FBlank || AText[I] == u' ';
    const auto* Editable = dynamic_cast<const TcxStandardMaskManyItem*>(Item);
    // A literal or a required position fails on any character it rejects, a blank included.
    if (!(IsBlank && Editable && Editable->Optional())) return false;
  }
  return true;
}
