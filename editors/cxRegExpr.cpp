/*
 * Compiles a small regular-expression language and runs it one character at a time. A lexer turns
 * the source into lexems, and a parser builds a tree of alternatives whose items are
 * single-character states or blocks. Linking then joins the states through follow lists, using
 * block entry and exit pseudo-states. The automaton simulates the set of live states and keeps one
 * earlier set per consumed character, so it can step back. TcxRegExpr owns the automaton and must
 * be compiled before any other call. Errors are collected and thrown together, and with
 * auto-advance on, characters the pattern leaves no choice about are taken automatically, each
 * announced by an event first.
 */
#include "editors/cxRegExpr.h"

#include <algorithm>
#include <cstdint>

#include "foundation/cxClasses.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"

namespace {

// ---- Small text helpers ---------------------------------------------------------------

String DecimalText(Integer AValue) {
  // The digits and an optional minus sign from std::to_string are ASCII, so widening each byte
  // into a Char gives the same text.
  const std::string s = std::to_string(AValue);
  return String(s.begin(), s.end());
}

// The message with its first "%s" replaced by AArg.
String MessageText(const TResourceString& ARes, const String& AArg = String()) {
  // Only the first "%s" is replaced; a message without one is returned unchanged, and the default
  // empty argument simply removes the placeholder.
  String s = LoadResourceText(ARes);
  const size_t p = s.find(u"%s");
  if (p != String::npos) s.replace(p, 2, AArg);
  return s;
}

// Code 0 counts as whitespace here, so the lexer skips NUL characters and \s matches them.
bool IsWhitespace(Char c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
bool IsDigitChar(Char c) { return c >= u'0' && c <= u'9'; }

// Returns -1 for anything that is not a hex digit; for example 'b' gives 11 and 'F' gives 15.
int HexValue(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

// ---- Matching items -------------------------------------------------------------------
// Each item decides for one input character.

class TcxRegExprItem {
public:
  virtual ~TcxRegExprItem() = default;
  // May overwrite AChar with the pattern's own case when case-insensitive.
  virtual bool Matches(Char& AChar, bool ACaseInsensitive) const = 0;
  // Deep copies are needed because references and counted quantifiers duplicate parsed items, and
  // each copy needs states of its own.
  virtual std::unique_ptr<TcxRegExprItem> Copy() const = 0;
  // True, with the character, when the item stands for exactly one character.
  virtual bool StandsFor(Char& /*AChar*/) const { return false; }
};

namespace {

class TcxRegExprSymbol : public TcxRegExprItem {
public:
  explicit TcxRegExprSymbol(Char AChar) : FChar(AChar) {}
  bool Matches(Char& AChar, bool ACaseInsensitive) const override {
    if (AChar == FChar) return true;
    // Case is compared by upper-casing both one-character strings; on a match the input is
    // rewritten, so pattern 'A' with input 'a' hands 'A' back to the caller.
    if (!ACaseInsensitive || AnsiUpperCase(String(1, AChar)) != AnsiUpperCase(String(1, FChar))) return false;
    AChar = FChar;
    return true;
  }
  std::unique_ptr<TcxRegExprItem> Copy() const override { return std::make_unique<TcxRegExprSymbol>(FChar); }
  bool StandsFor(Char& AChar) const override {
    AChar = FChar;
    return true;
  }

private:
  Char FChar;
};

class TcxRegExprDateSeparator : public TcxRegExprItem {
public:
  // The separator is read from FormatSettings on every match, so a compiled pattern follows later
  // changes to the setting.
  bool Matches(Char& AChar, bool) const override { return AChar == FormatSettings().DateSeparator; }
  std::unique_ptr<TcxRegExprItem> Copy() const override { return std::make_unique<TcxRegExprDateSeparator>(); }
  bool StandsFor(Char& AChar) const override {
    AChar = FormatSettings().DateSeparator;
    return true;
  }
};

class TcxRegExprTimeSeparator : public TcxRegExprItem {
public:
  bool Matches(Char& AChar, bool) const override { return AChar == FormatSettings().TimeSeparator; }
  std::unique_ptr<TcxRegExprItem> Copy() const override { return std::make_unique<TcxRegExprTimeSeparator>(); }
  bool StandsFor(Char& AChar) const override {
    AChar = FormatSettings().TimeSeparator;
    return true;
  }
};

class TcxRegExprSubrange : public TcxRegExprItem {
public:
  TcxRegExprSubrange(Char AFirst, Char ALast) : FFirst(AFirst), FLast(ALast) {}
  // Inclusive bounds compared by code unit; the case-insensitive flag is ignored, and without
  // StandsFor a range is never a forced character.
  bool Matches(Char& AChar, bool) const override { return AChar >= FFirst && AChar <= FLast; }
  std::unique_ptr<TcxRegExprItem> Copy() const override {
    return std::make_unique<TcxRegExprSubrange>(FFirst, FLast);
  }

private:
  Char FFirst, FLast;
};

class TcxRegExprEnumeration : public TcxRegExprItem {
public:
  // Inverse is public because the parser sets it after the enumeration is created, when it sees a
  // leading "^".
  explicit TcxRegExprEnumeration(bool AInverse) : Inverse(AInverse) {}
  bool Matches(Char& AChar, bool ACaseInsensitive) const override {
    // In the plain case a matching member may rewrite AChar to its own case, and that rewrite
    // reaches the caller.
    if (!Inverse) return Contains(AChar, ACaseInsensitive);
    // A member that matches an inverted class must not change the character.
    Char Probe = AChar;
    return !Contains(Probe, ACaseInsensitive);
  }
  bool Inverse;

protected:
  virtual bool Contains(Char& AChar, bool ACaseInsensitive) const = 0;
};

class TcxRegExprUserEnumeration : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  std::unique_ptr<TcxRegExprItem> Copy() const override {
    auto Result = std::make_unique<TcxRegExprUserEnumeration>(Inverse);
    for (const auto& Member : Members) Result->Members.push_back(Member->Copy());
    return Result;
  }
  // Members are tried in order and the first match wins, so only that member's case rewrite takes
  // effect.
  std::vector<std::unique_ptr<TcxRegExprItem>> Members;

protected:
  bool Contains(Char& AChar, bool ACaseInsensitive) const override {
    for (const auto& Member : Members)
      if (Member->Matches(AChar, ACaseInsensitive)) return true;
    return false;
  }
};

// Test is a plain character predicate; the case flag is ignored, and Copy keeps only Inverse
// because the predicate is part of the type.
template <bool (*Test)(Char)>
class TcxRegExprCharClass : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  std::unique_ptr<TcxRegExprItem> Copy() const override { return std::make_unique<TcxRegExprCharClass>(Inverse); }

protected:
  bool Contains(Char& AChar, bool) const override { return Test(AChar); }
};

bool IsIdLetter(Char c) {
  // ASCII only: letters outside A–Z and a–z do not count as word characters.
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || IsDigitChar(c) || c == u'_';
}

using TcxRegExprDigit = TcxRegExprCharClass<IsDigitChar>;
using TcxRegExprIdLetter = TcxRegExprCharClass<IsIdLetter>;
using TcxRegExprSpace = TcxRegExprCharClass<IsWhitespace>;

class TcxRegExprAll : public TcxRegExprItem {
public:
  // Has no StandsFor, so a "." is never taken as a forced character.
  bool Matches(Char&, bool) const override { return true; }
  std::unique_ptr<TcxRegExprItem> Copy() const override { return std::make_unique<TcxRegExprAll>(); }
};

// ---- Quantifiers ----------------------------------------------------------------------

class TcxRegExprQuantifier {
public:
  virtual ~TcxRegExprQuantifier() = default;
  // AllowsZero lets linking skip the item; AllowsRepeat makes linking send the item's exit back to
  // its entry.
  virtual bool AllowsZero() const = 0;
  virtual bool AllowsRepeat() const = 0;
  virtual std::unique_ptr<TcxRegExprQuantifier> Copy() const = 0;
};

template <bool Zero, bool Repeat>
class TcxRegExprQuantifierOf : public TcxRegExprQuantifier {
public:
  // The four combinations below are the plain, "?", "*" and "+" quantifiers.
  bool AllowsZero() const override { return Zero; }
  bool AllowsRepeat() const override { return Repeat; }
  std::unique_ptr<TcxRegExprQuantifier> Copy() const override {
    return std::make_unique<TcxRegExprQuantifierOf>();
  }
};

using TcxRegExprSimpleQuantifier = TcxRegExprQuantifierOf<false, false>;
using TcxRegExprQuestionQuantifier = TcxRegExprQuantifierOf<true, false>;
using TcxRegExprStarQuantifier = TcxRegExprQuantifierOf<true, true>;
using TcxRegExprPlusQuantifier = TcxRegExprQuantifierOf<false, true>;

}  // namespace

// ---- States -----------------------------------------------------------------------------

TcxRegExprStatesPtr TcxRegExprState::StatesAccepting(Char&, bool) { return std::make_unique<TcxRegExprStates>(); }

std::unique_ptr<TcxRegExprState> TcxRegExprState::Copy() const { return std::make_unique<TcxRegExprState>(); }

// A real state is its own candidate for the next character; block states override this so they are
// looked through instead.
void TcxRegExprState::Expand(TcxRegExprStates& AStates) { AStates.Add(this); }

// Item may be null, as in the automaton's start state; a state without an item never accepts a
// character.
TcxRegExprSimpleState::TcxRegExprSimpleState(std::unique_ptr<TcxRegExprItem> AItem) : Item(std::move(AItem)) {}

TcxRegExprSimpleState::~TcxRegExprSimpleState() = default;

TcxRegExprStatesPtr TcxRegExprSimpleState::StatesAccepting(Char& AChar, bool ACaseInsensitive) {
  auto Result = std::make_unique<TcxRegExprStates>();
  if (Item && Item->Matches(AChar, ACaseInsensitive)) Result->Add(this);
  return Result;
}

std::unique_ptr<TcxRegExprState> TcxRegExprSimpleState::Copy() const {
  // Only the item is passed on; follow links are built anew when the copied tree is linked.
  return std::make_unique<TcxRegExprSimpleState>(Item ? Item->Copy() : nullptr);
}

TcxRegExprStatesPtr TcxRegExprBlockState::StatesAccepting(Char& AChar, bool ACaseInsensitive) {
  // The follow list's states, looked through once, each asked in turn.
  TcxRegExprStates Followers;
  // Expanding this block into an empty set collects the non-block states it leads to, which are
  // then asked about AChar.
  Expand(Followers);
  auto Result = std::make_unique<TcxRegExprStates>();
  // AChar is shared across the calls, so a follower that rewrites its case changes what later
  // followers see.
  for (Integer I = 0; I < Followers.Count(); ++I) Result->AddAll(Followers[I]->StatesAccepting(AChar, ACaseInsensitive));
  return Result;
}

void TcxRegExprBlockState::Expand(TcxRegExprStates& AStates) {
  // When Pass returns false the walk stops at this block; otherwise each follower is expanded, so
  // the real states reached through block pseudo-states land in AStates.
  if (!AStates.Pass(this)) return;
  for (TcxRegExprState* F : Follow) F->Expand(AStates);
}

void TcxRegExprStates::Add(TcxRegExprState* AState) {
  // FMembers drops duplicates, while FItems keeps the first-insertion order that AtStart and
  // ForcedChar depend on.
  if (FMembers.insert(AState).second) FItems.push_back(AState);
}

void TcxRegExprStates::AddAll(TcxRegExprStatesPtr AStates) {
  // Takes ownership of the other set; a null set adds nothing.
  if (!AStates) return;
  for (TcxRegExprState* S : AStates->FItems) Add(S);
}

TcxRegExprState* TcxRegExprStates::Items(Integer AIndex) const {
  // Out-of-range indexes throw EListError naming the index, instead of reading past the vector.
  if (AIndex < 0 || AIndex >= Count()) throw EListError(u"List index out of bounds (" + DecimalText(AIndex) + u")");
  return FItems[static_cast<size_t>(AIndex)];
}

TcxRegExprStatesPtr TcxRegExprStates::Step(Char& AChar, bool ACaseInsensitive) const {
  // Equal to the union of StatesAccepting over every follower: the
  // followers are expanded into one set first, so that pseudo-states shared
  // by several members are looked through once.
  TcxRegExprStatesPtr Followers = FollowSet();
  auto Result = std::make_unique<TcxRegExprStates>();
  // As in the block case, AChar is passed by reference to every follower in turn.
  for (TcxRegExprState* S : Followers->FItems) Result->AddAll(S->StatesAccepting(AChar, ACaseInsensitive));
  return Result;
}

TcxRegExprStatesPtr TcxRegExprStates::FollowSet() const {
  auto Result = std::make_unique<TcxRegExprStates>();
  for (TcxRegExprState* S : FItems)
    for (TcxRegExprState* F : S->Follow) F->Expand(*Result);
  return Result;
}

bool TcxRegExprStates::ContainsFinal() const {
  return std::any_of(FItems.begin(), FItems.end(), [](TcxRegExprState* S) {
    // Only simple states carry the Final flag; block states never make a set complete.
    const TcxRegExprSimpleState* Simple = S->AsSimple();
    return Simple && Simple->Final;
  });
}

bool TcxRegExprStates::ForcedChar(Char& AChar) const {
  // An empty set forces nothing.
  if (FItems.empty()) return false;
  Char First = 0;
  for (size_t I = 0; I < FItems.size(); ++I) {
    const TcxRegExprSimpleState* Simple = FItems[I]->AsSimple();
    Char c = 0;
    // Any member that is a block state, has no item or stands for no single character (a class,
    // range or ".") means there is a choice, so nothing is forced.
    if (!Simple || !Simple->Item || !Simple->Item->StandsFor(c)) return false;
    if (I == 0)
      First = c;
    else if (c != First)
      return false;
  }
  // For example, two states for "-" in different alternatives still force "-", while "-" next to
  // "+" does not.
  AChar = First;
  return true;
}

// ---- Parse tree -------------------------------------------------------------------------

namespace {

class TcxRegExprParserItem;
using TcxRegExprParserItemPtr = std::unique_ptr<TcxRegExprParserItem>;

// One alternative: a sequence of items that must match in order; alternatives separated by "|" are
// kept side by side in TcxRegExprParserAlts.
struct TcxRegExprParserAlt {
  std::vector<TcxRegExprParserItemPtr> Items;
};
using TcxRegExprParserAlts = std::vector<TcxRegExprParserAlt>;

class TcxRegExprParserItem {
public:
  // Falls back to the simple quantifier, so Quantifier is never null for any parse item.
  explicit TcxRegExprParserItem(std::unique_ptr<TcxRegExprQuantifier> AQuantifier = nullptr)
      : Quantifier(AQuantifier ? std::move(AQuantifier) : std::make_unique<TcxRegExprSimpleQuantifier>()) {}
  virtual ~TcxRegExprParserItem() = default;

  virtual bool CanMatchEmpty() const = 0;
  // Deep copy without follow links.
  virtual TcxRegExprParserItemPtr Copy() const = 0;
  virtual void MarkFinal() = 0;
  // Follow lists are built from these: a simple item's entry and exit are the same state, and a
  // block's are its two pseudo-states.
  virtual TcxRegExprState* EntryPoint() = 0;
  virtual TcxRegExprState* ExitPoint() = 0;
  // Number of character positions, and the nesting depth of blocks.
  virtual Integer Positions() const = 0;
  virtual Integer Height() const = 0;

  std::unique_ptr<TcxRegExprQuantifier> Quantifier;
};

bool AltCanMatchEmpty(const TcxRegExprParserAlt& AAlt) {
  // An empty alternative counts as able to match empty.
  return std::all_of(AAlt.Items.begin(), AAlt.Items.end(), [](const auto& I) { return I->CanMatchEmpty(); });
}

bool AltQuantifiersAllowZero(const TcxRegExprParserAlt& AAlt) {
  // Unlike AltCanMatchEmpty, this looks only at the items' own quantifiers and not at what a block
  // contains; a block that is empty inside is skipped through its own entry-to-exit link.
  return std::all_of(AAlt.Items.begin(), AAlt.Items.end(),
                     [](const auto& I) { return I->Quantifier->AllowsZero(); });
}

// Marks the tail of each alternative: walking back from the last item, every
// item is marked until one that cannot match empty has been marked.
void MarkFinalAlts(TcxRegExprParserAlts& AAlts) {
  // For "abc?" this marks c? and b but not a; for "ab?c*" all three are marked, because b? and c*
  // may be empty.
  for (auto& Alt : AAlts)
    for (auto It = Alt.Items.rbegin(); It != Alt.Items.rend(); ++It) {
      (*It)->MarkFinal();
      if (!(*It)->CanMatchEmpty()) break;
    }
}

class TcxRegExprParserSimpleItem : public TcxRegExprParserItem {
public:
  // State lives inside the item and linking stores its address, so the item must stay where it is
  // while the automaton runs; holding items through unique_ptr keeps that true.
  explicit TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprItem> AItem,
                                      std::unique_ptr<TcxRegExprQuantifier> AQuantifier = nullptr)
      : TcxRegExprParserItem(std::move(AQuantifier)), State(std::move(AItem)) {}

  bool CanMatchEmpty() const override { return Quantifier->AllowsZero(); }
  TcxRegExprParserItemPtr Copy() const override {
    // Parse items are always built with a non-null matching item, so State.Item is dereferenced
    // without a check.
    return std::make_unique<TcxRegExprParserSimpleItem>(State.Item->Copy(), Quantifier->Copy());
  }
  void MarkFinal() override { State.Final = true; }
  TcxRegExprState* EntryPoint() override { return &State; }
  TcxRegExprState* ExitPoint() override { return &State; }
  Integer Positions() const override { return 1; }
  Integer Height() const override { return 0; }

  TcxRegExprSimpleState State;
};

class TcxRegExprParserBlockItem : public TcxRegExprParserItem {
public:
  using TcxRegExprParserItem::TcxRegExprParserItem;

  bool CanMatchEmpty() const override {
    return Quantifier->AllowsZero() || std::any_of(Alts.begin(), Alts.end(), AltCanMatchEmpty);
  }
  TcxRegExprParserItemPtr Copy() const override {
    auto Result = std::make_unique<TcxRegExprParserBlockItem>(Quantifier->Copy());
    for (const auto& Alt : Alts) {
      TcxRegExprParserAlt& NewAlt = Result->Alts.emplace_back();
      for (const auto& Item : Alt.Items) NewAlt.Items.push_back(Item->Copy());
    }
    return Result;
  }
  // Marking a block marks the tails of its inner alternatives, so the last characters inside a
  // final block become final states.
  void MarkFinal() override { MarkFinalAlts(Alts); }
  TcxRegExprState* EntryPoint() override { return &Entry; }
  TcxRegExprState* ExitPoint() override { return &Exit; }
  // For "(a(bc))" this gives 3 positions and, below, height 2.
  Integer Positions() const override {
    Integer Result = 0;
    for (const auto& Alt : Alts)
      for (const auto& Item : Alt.Items) Result += Item->Positions();
    return Result;
  }
  Integer Height() const override {
    Integer Result = 0;
    for (const auto& Alt : Alts)
      for (const auto& Item : Alt.Items) Result = std::max(Result, Item->Height());
    return Result + 1;
  }

  TcxRegExprParserAlts Alts;
  // Entry leads to the leading items of each alternative, the tails of the alternatives lead to
  // Exit, and Exit leads on to what follows the block.
  TcxRegExprBlockState Entry, Exit;
};

// ---- Linking ------------------------------------------------------------------------------

// Links AFrom to the entry points of the items after AIndex, up to and
// including the first one that must occur.
void LinkToFollowing(TcxRegExprState* AFrom, TcxRegExprParserAlt& AAlt, size_t AIndex) {
  // For items a, b?, c*, d and AIndex at a, the links go to b?, c* and d, stopping at d because it
  // must occur.
  for (size_t J = AIndex + 1; J < AAlt.Items.size(); ++J) {
    AFrom->Follow.push_back(AAlt.Items[J]->EntryPoint());
    // Only the quantifier is checked, not CanMatchEmpty: a block that is empty inside is crossed
    // through its own entry-to-exit link.
    if (!AAlt.Items[J]->Quantifier->AllowsZero()) break;
  }
}

// The entry points of an alternative's leading items.
void LinkToLeading(TcxRegExprState* AFrom, TcxRegExprParserAlt& AAlt) {
  for (auto& Item : AAlt.Items) {
    AFrom->Follow.push_back(Item->EntryPoint());
    if (!Item->Quantifier->AllowsZero()) break;
  }
}

void LinkAlts(TcxRegExprParserAlts& AAlts) {
  for (auto& Alt : AAlts)
    for (size_t I = 0; I < Alt.Items.size(); ++I) {
      TcxRegExprParserItem* Item = Alt.Items[I].get();
      LinkToFollowing(Item->ExitPoint(), Alt, I);
      // For "a+" the state for a follows itself; for a repeated block, Exit leads back to Entry.
      if (Item->Quantifier->AllowsRepeat()) Item->ExitPoint()->Follow.push_back(Item->EntryPoint());
      auto* Block = dynamic_cast<TcxRegExprParserBlockItem*>(Item);
      if (!Block) continue;
      // The block entry leads into each inner alternative.
      for (auto& Inner : Block->Alts) LinkToLeading(&Block->Entry, Inner);
      // For "(a?|b)" the entry also leads straight to the exit, so the block can be passed without
      // a character.
      if (std::any_of(Block->Alts.begin(), Block->Alts.end(), AltQuantifiersAllowZero))
        Block->Entry.Follow.push_back(&Block->Exit);
      LinkAlts(Block->Alts);
      // For "(ab?)" both b? and a link to the exit, because b? may be absent.
      for (auto& Inner : Block->Alts)
        for (auto It = Inner.Items.rbegin(); It != Inner.Items.rend(); ++It) {
          (*It)->ExitPoint()->Follow.push_back(&Block->Exit);
          if (!(*It)->Quantifier->AllowsZero()) break;
        }
    }
}

// ---- Lexer ----------------------------------------------------------------------------

enum TcxLexemKind {
  lkSymbol,
  lkOperator,
  // Produced only inside braces; anywhere else the parser reports it.
  lkInteger,
  lkAnyChar,
  lkWordChar,
  lkNonWordChar,
  lkDigit,
  lkNonDigit,
  lkSpace,
  lkNonSpace,
  // A backslash followed by 1 to 9; the text holds that digit.
  lkReference,
  lkDateSeparator,
  lkTimeSeparator
};

struct TcxLexem {
  // Line and Column locate the lexem for error messages; Text is one character except for
  // lkInteger, which holds all its digits.
  Integer Column;
  TcxLexemKind Kind;
  Integer Line;
  String Text;

  bool IsOperator(Char AChar) const { return Kind == lkOperator && Text[0] == AChar; }
  // Relies on the six class kinds lkWordChar through lkNonSpace being declared together in that
  // order.
  bool IsEscapeClass() const { return Kind >= lkWordChar && Kind <= lkNonSpace; }
};

class TcxRegExprLexer {
public:
  // FSource is held by reference, so the source string must outlive the lexer.
  TcxRegExprLexer(const String& ASource, TcxRegExprErrors& AErrors) : FSource(ASource), FErrors(AErrors) {}

  std::vector<TcxLexem> Run() {
    // Only the net balance of parentheses is checked here; a misplaced ")" with a balanced count
    // is left for the parser to report.
    Integer Depth = 0;
    while (!Eof()) {
      const Char c = Read();
      // Whitespace outside quotes is skipped, so a space can only be written inside quotes or as
      // \x20.
      if (IsWhitespace(c)) continue;
      switch (c) {
        case u'\'': Quoted(); break;
        case u'(': ++Depth; Emit(lkOperator, c); break;
        case u')': --Depth; Emit(lkOperator, c); break;
        case u'*': case u'+': case u'?': case u'|': Emit(lkOperator, c); break;
        case u'.': Emit(lkAnyChar, c); break;
        // Unquoted "/" and ":" stand for the locale's separators; inside quotes they are literal.
        case u'/': Emit(lkDateSeparator, c); break;
        case u':': Emit(lkTimeSeparator, c); break;
        case u'[': Emit(lkOperator, c); ClassBody(); break;
        case u'{': Emit(lkOperator, c); Count(); break;
        case u'\\': Escape(); break;
        default: Emit(lkSymbol, c);
      }
    }
    if (Depth > 0) Error(0, 0, MessageText(scxRegExprMissing, u")"));
    if (Depth < 0) Error(0, 0, MessageText(scxRegExprUnnecessary, u")"));
    return std::move(FLexems);
  }

private:
  bool Eof() const { return FIndex >= FSource.size(); }
  Char Peek() const { return FSource[FIndex]; }
  Char Read() {
    const Char c = FSource[FIndex++];
    // Lines are counted on CR and the column is reset on LF, so CRLF moves to the next line once
    // and leaves the column at 0.
    if (c == 13) ++FLine;
    if (c == 10)
      FColumn = 0;
    else
      ++FColumn;
    return c;
  }
  // Skips whitespace; false at the end of the source.
  bool SkipWhitespace() {
    while (!Eof() && IsWhitespace(Peek())) Read();
    return !Eof();
  }
  void Emit(TcxLexemKind AKind, Char AChar) { EmitAt(AKind, String(1, AChar), FLine, FColumn); }
  void EmitAt(TcxLexemKind AKind, const String& AText, Integer ALine, Integer AColumn) {
    FLexems.push_back({AColumn, AKind, ALine, AText});
  }
  void Error(Integer ALine, Integer AColumn, const String& AMessage) {
    FErrors.Add(TcxRegExprError(ALine, AColumn, AMessage));
  }
  void ErrorAfter(const String& AMissing) {
    // Points one column past the last character read, where the missing text was expected.
    Error(FLine, FColumn + 1, MessageText(scxRegExprMissing, AMissing));
  }

  // After an apostrophe: literal characters up to the closing one.
  void Quoted() {
    for (;;) {
      if (Eof()) return ErrorAfter(u" ' ");
      const Char c = Read();
      if (c == u'\'') {
        // A doubled apostrophe inside quotes stands for one apostrophe: 'it''s' gives i, t, ', s,
        // while a single one closes the quote.
        if (Eof() || Peek() != u'\'') return;
        Read();
      }
      // Whitespace inside quotes is emitted as symbols, since nothing here skips it.
      Emit(lkSymbol, c);
    }
  }

  // After a backslash; the lexem takes the backslash's position.
  void Escape() {
    // The position is taken before the escaped character is read, so the lexem points at the
    // backslash.
    const Integer Line = FLine, Column = FColumn;
    if (Eof()) return;
    const Char c = Read();
    auto Put = [&](TcxLexemKind AKind, Char AChar) { EmitAt(AKind, String(1, AChar), Line, Column); };
    // \1 to \9 are references; \0 falls through to the default case and is the digit itself.
    if (c >= u'1' && c <= u'9') return Put(lkReference, c);
    if (IsWhitespace(c)) return Error(FLine, FColumn, LoadResourceText(scxRegExprSpaceAfterBackslash));
    switch (c) {
      case u'd': return Put(lkDigit, c);
      case u'D': return Put(lkNonDigit, c);
      case u'w': return Put(lkWordChar, c);
      case u'W': return Put(lkNonWordChar, c);
      case u's': return Put(lkSpace, c);
      case u'S': return Put(lkNonSpace, c);
      // These produce the ASCII codes for bell, escape, form feed, line feed, carriage return and
      // tab.
      case u'a': return Put(lkSymbol, 7);
      case u'e': return Put(lkSymbol, 27);
      case u'f': return Put(lkSymbol, 12);
      case u'n': return Put(lkSymbol, 10);
      case u'r': return Put(lkSymbol, 13);
      case u't': return Put(lkSymbol, 9);
      // Unlike "/" and ":", the decimal separator is fixed as a plain symbol when the pattern is
      // compiled.
      case u'p': return Put(lkSymbol, FormatSettings().DecimalSeparator);
      case u'x': {
        int Code = 0;
        // Exactly two hex digits are required; \x41 gives 4 * 16 + 1 = 65.
        for (int I = 0; I < 2; ++I) {
          if (Eof()) return Error(FLine, FColumn + 1, LoadResourceText(scxRegExprHexNumberExpected));
          const Char h = Read();
          if (HexValue(h) < 0)
            return Error(FLine, FColumn, MessageText(scxRegExprHexNumberExpectedFound, String(1, h)));
          Code = Code * 16 + HexValue(h);
        }
        return Put(lkSymbol, static_cast<Char>(Code));
      }
      // Any other escaped character is literal, for example \( or \\.
      default: return Put(lkSymbol, c);
    }
  }

  // After "[": members up to "]".
  void ClassBody() {
    // First is true only on the first pass, so "^" negates only right after "[" and is literal
    // later; "[a^]" matches a or ^.
    for (bool First = true;; First = false) {
      if (!SkipWhitespace()) return ErrorAfter(u"]");
      const Char c = Read();
      switch (c) {
        case u'\'': Quoted(); break;
        case u'/': Emit(lkDateSeparator, c); break;
        case u':': Emit(lkTimeSeparator, c); break;
        case u'\\': Escape(); break;
        case u']': Emit(lkOperator, c); return;
        case u'^': Emit(First ? lkOperator : lkSymbol, c); break;
        case u'-': {
          // A leading "-" is literal: "[-a]" matches - or a.
          if (First) {
            Emit(lkSymbol, c);
            break;
          }
          const Integer Line = FLine, Column = FColumn;
          if (!SkipWhitespace()) {
            // A "-" at the very end of the source is still emitted before the missing "]" is
            // reported.
            EmitAt(lkOperator, u"-", Line, Column);
            return ErrorAfter(u"]");
          }
          // A "-" just before "]" is literal, so "[a-]" matches a or -.
          EmitAt(Peek() == u']' ? lkSymbol : lkOperator, u"-", Line, Column);
          break;
        }
        default: Emit(lkSymbol, c);
      }
    }
  }

  // After "{": integers and commas up to "}".
  void Count() {
    for (;;) {
      if (!SkipWhitespace()) return ErrorAfter(u"}");
      const Char c = Read();
      if (IsDigitChar(c)) {
        const Integer Line = FLine, Column = FColumn;
        String Digits(1, c);
        while (!Eof() && IsDigitChar(Peek())) Digits += Read();
        EmitAt(lkInteger, Digits, Line, Column);
      } else if (c == u',') {
        Emit(lkOperator, c);
      } else if (c == u'}') {
        Emit(lkOperator, c);
        return;
      } else {
        // Scanning goes on after an illegal character until "}", so several errors in one count
        // are all reported.
        Error(FLine, FColumn, MessageText(scxRegExprIllegal, c == u'\'' ? String(u" ' ") : String(1, c)));
      }
    }
  }

  const String& FSource;
  TcxRegExprErrors& FErrors;
  std::vector<TcxLexem> FLexems;
  size_t FIndex = 0;
  Integer FLine = 1;
  Integer FColumn = 0;
};

// ---- Parser -------------------------------------------------------------------------------

class TcxRegExprParser {
public:
  TcxRegExprParser(const std::vector<TcxLexem>& ALexems, TcxRegExprErrors& AErrors)
      : FLexems(ALexems), FErrors(AErrors) {}

  TcxRegExprParserAlts Run() {
    TcxRegExprParserAlts Result;
    ParseAlts(Result, false);
    return Result;
  }

private:
  enum TAltEnd { aeEnd, aeBar, aeClose };
  // Numbers in braces saturate at this value, so later Int64 arithmetic cannot overflow;
  // {99999999} reads as 1000000.
  static constexpr Int64 CountLimit = 1000000;

  const TcxLexem* Next() {
    // After an abort this returns null, which ends every parsing loop.
    if (FAborted || FIndex >= FLexems.size()) return nullptr;
    FLast = &FLexems[FIndex++];
    return FLast;
  }
  void Error(const TcxLexem* ALexem, const String& AMessage) {
    FErrors.Add(ALexem ? TcxRegExprError(ALexem->Line, ALexem->Column, AMessage) : TcxRegExprError(0, 0, AMessage));
  }
  void Error(const TcxLexem* ALexem, const TResourceString& ARes, const String& AArg = String()) {
    Error(ALexem, MessageText(ARes, AArg));
  }
  // Checks that AddedPositions more positions and an item of AHeight inside
  // the open blocks stay within the limits; otherwise reports it.
  bool WithinLimits(const TcxLexem* ALexem, Int64 AAddedPositions, Int64 AHeight) {
    // Positions add up over the whole pattern, while depth is the number of open blocks plus the
    // height of what is added. A failure here reports the error but lets parsing go on; the
    // construct is dropped and Compile still raises.
    if (FPositions + AAddedPositions <= cxRegExprMaxPositions && FDepth + AHeight <= cxRegExprMaxDepth) {
      FPositions += static_cast<Integer>(AAddedPositions);
      return true;
    }
    Error(ALexem, scxRegExprTooComplex);
    return false;
  }
  // A limit passed by the pattern's own length or nesting: reported once,
  // and nothing more is parsed.
  bool Grow(const TcxLexem* ALexem, Int64 AAddedPositions, Int64 AHeight) {
    if (WithinLimits(ALexem, AAddedPositions, AHeight)) return true;
    // From here on Next returns null, so parsing ends without repeating the error.
    FAborted = true;
    return false;
  }

  // Each alternative belongs to its block while it is parsed: a reference
  // to the open block inside it copies what was parsed so far.
  void ParseAlts(TcxRegExprParserAlts& AAlts, bool AInBlock) {
    for (;;) {
      // A new alternative is added before it is parsed; looping on "|" gives "a|b" two
      // alternatives.
      const TAltEnd End = ParseAlt(AAlts.emplace_back(), AInBlock);
      if (End != aeBar || FAborted) return;
    }
  }

  TAltEnd ParseAlt(TcxRegExprParserAlt& AAlt, bool AInBlock) {
    const TcxLexem* L = Next();
    if (!L) {
      if (!FAborted) Error(nullptr, scxRegExprEmptyAlternative);
      return aeEnd;
    }
    if (L->IsOperator(u'|')) {
      Error(L, scxRegExprEmptyAlternative);
      return aeBar;
    }
    // "()" inside a block is reported as an empty block rather than an empty alternative.
    if (AInBlock && L->IsOperator(u')')) {
      Error(L, scxRegExprEmptyBlock);
      return aeClose;
    }
    for (; L; L = Next()) {
      if (L->Kind != lkOperator) {
        AddItem(AAlt, L);
        continue;
      }
      switch (L->Text[0]) {
        case u'|': return aeBar;
        case u')':
          if (AInBlock) return aeClose;
          // A stray ")" outside any block is reported and parsing goes on with the next lexem.
          Error(L, scxRegExprIllegal, u")");
          break;
        case u'(': ParseBlock(AAlt, L); break;
        case u'[': ParseClass(AAlt, L); break;
        // Star and plus refuse items that can already match empty, so "a?*" and "(a?)+" are
        // errors, while "?" is allowed on them.
        case u'*': ApplyRepeat(AAlt, L, std::make_unique<TcxRegExprStarQuantifier>(), scxRegExprStarQuantifierNotAllowed); break;
        case u'+': ApplyRepeat(AAlt, L, std::make_unique<TcxRegExprPlusQuantifier>(), scxRegExprPlusQuantifierNotAllowed); break;
        case u'?':
          if (AAlt.Items.empty())
            Error(L, scxRegExprIllegalQuantifier, u"?");
          else
            ApplyQuantifier(AAlt, L, std::make_unique<TcxRegExprQuestionQuantifier>());
          break;
        case u'{':
          if (AAlt.Items.empty())
            Error(L, scxRegExprIncorrectParameterQuantifier);
          else
            ParseCount(AAlt, L);
          break;
        case u']': case u'}': case u'-': Error(L, scxRegExprIllegal, L->Text); break;
        default: break;  // "^" and "," mean nothing here
      }
    }
    return aeEnd;
  }

  // A matching item for a lexem of a kind other than operator and integer.
  static std::unique_ptr<TcxRegExprItem> ItemFor(const TcxLexem& ALexem) {
    switch (ALexem.Kind) {
      case lkAnyChar: return std::make_unique<TcxRegExprAll>();
      case lkWordChar: return std::make_unique<TcxRegExprIdLetter>(false);
      case lkNonWordChar: return std::make_unique<TcxRegExprIdLetter>(true);
      case lkDigit: return std::make_unique<TcxRegExprDigit>(false);
      case lkNonDigit: return std::make_unique<TcxRegExprDigit>(true);
      case lkSpace: return std::make_unique<TcxRegExprSpace>(false);
      case lkNonSpace: return std::make_unique<TcxRegExprSpace>(true);
      case lkDateSeparator: return std::make_unique<TcxRegExprDateSeparator>();
      case lkTimeSeparator: return std::make_unique<TcxRegExprTimeSeparator>();
      // Symbols and any other kind fall here: inside a class, an operator such as "-" or a
      // reference such as \1 becomes its first character.
      default: return std::make_unique<TcxRegExprSymbol>(ALexem.Text[0]);
    }
  }

  void AddItem(TcxRegExprParserAlt& AAlt, const TcxLexem* L) {
    // Integers are meaningful only inside braces.
    if (L->Kind == lkInteger) return Error(L, scxRegExprIllegalInteger);
    if (L->Kind == lkReference) return AddReference(AAlt, L);
    // Each simple item adds one position.
    if (!Grow(L, 1, 0)) return;
    AAlt.Items.push_back(std::make_unique<TcxRegExprParserSimpleItem>(ItemFor(*L)));
  }

  void AddReference(TcxRegExprParserAlt& AAlt, const TcxLexem* L) {
    // The digit gives N from 1 to 9; for "(a)(b)\2", N is 2 and the copy is of "(b)".
    const size_t N = static_cast<size_t>(L->Text[0] - u'0');
    // FBlocks holds only blocks opened by "(" so far, including ones still open, so numbering
    // follows opening parentheses.
    if (N > FBlocks.size()) return Error(L, scxRegExprTooBigReference);
    const TcxRegExprParserBlockItem* Block = FBlocks[N - 1];
    if (!WithinLimits(L, Block->Positions(), Block->Height())) return;
    // The copy carries the block's quantifier as it is at this point: in "(a)?\1" the "?" was set
    // on the block itself, so the copy is optional as well.
    AAlt.Items.push_back(Block->Copy());
  }

  void ParseBlock(TcxRegExprParserAlt& AAlt, const TcxLexem* L) {
    // The height of 1 checks that one more open block stays within the depth limit.
    if (!Grow(L, 0, 1)) return;
    auto Block = std::make_unique<TcxRegExprParserBlockItem>();
    // Registered before its content is parsed, so a reference inside it can already name it.
    FBlocks.push_back(Block.get());
    ++FDepth;
    ParseAlts(Block->Alts, true);
    --FDepth;
    AAlt.Items.push_back(std::move(Block));
  }

  void ParseClass(TcxRegExprParserAlt& AAlt, const TcxLexem* AOpen) {
    // For "[a-cx]" the members are the range a to c and the symbol x.
    auto Enumeration = std::make_unique<TcxRegExprUserEnumeration>(false);
    const TcxLexem* P = Next();
    if (P && P->IsOperator(u'^')) {
      Enumeration->Inverse = true;
      P = Next();
    }
    // "[]" and "[^]" are reported and add no item.
    if (P && P->IsOperator(u']')) return Error(P, scxRegExprEmptyEnumeration);
    while (P && !P->IsOperator(u']')) {
      const TcxLexem* Q = Next();
      // One lexem of look-ahead decides between a range and a plain member.
      if (Q && Q->IsOperator(u'-')) {
        const TcxLexem* R = Next();
        AddSubrange(*Enumeration, P, R);
        P = Next();
        while (P && P->IsOperator(u'-')) {
          // In "[a-c-e]" the second "-" is reported and e is kept as a plain member.
          Error(P, scxRegExprIllegal, u"-");
          P = Next();
        }
      } else {
        Enumeration->Members.push_back(ItemFor(*P));
        P = Q;
      }
    }
    // A whole class counts as one position, checked after its members are read.
    if (!Grow(AOpen, 1, 0)) return;
    AAlt.Items.push_back(std::make_unique<TcxRegExprParserSimpleItem>(std::move(Enumeration)));
  }

  void AddSubrange(TcxRegExprUserEnumeration& AEnumeration, const TcxLexem* P, const TcxLexem* R) {
    // No upper bound means the source ended; the lexer has already reported the missing "]".
    if (!R) return;
    // The bounds are the lexems' first characters whatever their kind: "\d"
    // as a bound stands for the letter d.
    if (P->Text[0] < R->Text[0])
      AEnumeration.Members.push_back(std::make_unique<TcxRegExprSubrange>(P->Text[0], R->Text[0]));
    else
      Error(R, scxRegExprSubrangeOrder);
  }

  void ApplyRepeat(TcxRegExprParserAlt& AAlt, const TcxLexem* L, std::unique_ptr<TcxRegExprQuantifier> AQuantifier,
                   const TResourceString& ANotAllowed) {
    // A quantifier with nothing before it in the alternative is reported with its own text.
    if (AAlt.Items.empty()) return Error(L, scxRegExprIllegalQuantifier, L->Text);
    if (AAlt.Items.back()->CanMatchEmpty()) return Error(L, ANotAllowed);
    ApplyQuantifier(AAlt, L, std::move(AQuantifier));
  }

  // Gives the last item the quantifier, wrapping it in a block when it
  // already has one other than the simple quantifier.
  void ApplyQuantifier(TcxRegExprParserAlt& AAlt, const TcxLexem* L, std::unique_ptr<TcxRegExprQuantifier> AQuantifier) {
    TcxRegExprParserItemPtr& Last = AAlt.Items.back();
    // For "a?" the quantifier is set directly; for "a+?" the item is wrapped into a block that is
    // optional and contains a+.
    if (!Last->Quantifier->AllowsZero() && !Last->Quantifier->AllowsRepeat()) {
      Last->Quantifier = std::move(AQuantifier);
      return;
    }
    // Wrapping adds no positions, only one level of height.
    if (!WithinLimits(L, 0, Last->Height() + 1)) return;
    auto Block = std::make_unique<TcxRegExprParserBlockItem>(std::move(AQuantifier));
    Block->Alts.emplace_back().Items.push_back(std::move(Last));
    Last = std::move(Block);
  }

  // Reads "n}", "n,m}" or "n,}" after "{"; false (reported) otherwise.
  bool ReadCount(Int64& AMin, Int64& AMax, bool& AUnbounded) {
    // For example, "12" gives 1 * 10 + 2 = 12, with every step capped at CountLimit.
    auto Number = [](const TcxLexem* L) {
      Int64 Value = 0;
      for (Char c : L->Text) Value = std::min<Int64>(Value * 10 + (c - u'0'), CountLimit);
      return Value;
    };
    auto Fail = [&] {
      // The error is placed at the last lexem read.
      Error(FLast, scxRegExprIncorrectParameterQuantifier);
      return false;
    };
    const TcxLexem* L = Next();
    if (!L || L->Kind != lkInteger) return Fail();
    // "{3}" gives Min = Max = 3; "{2,}" keeps Max = Min and sets AUnbounded.
    AMin = AMax = Number(L);
    AUnbounded = false;
    L = Next();
    if (L && L->IsOperator(u'}')) return true;
    if (!L || !L->IsOperator(u',')) return Fail();
    L = Next();
    // The assignment yields true.
    if (L && L->IsOperator(u'}')) return AUnbounded = true;
    if (!L || L->Kind != lkInteger) return Fail();
    AMax = Number(L);
    L = Next();
    // "{4,2}" is rejected because Max is below Min.
    if (!L || !L->IsOperator(u'}') || AMax < AMin) return Fail();
    return true;
  }

  void ParseCount(TcxRegExprParserAlt& AAlt, const TcxLexem* AOpen) {
    Int64 Min, Max;
    bool Unbounded;
    if (!ReadCount(Min, Max, Unbounded)) return;
    TcxRegExprParserItemPtr& Last = AAlt.Items.back();
    // Items that can already be skipped are refused, so "a?{2}" and "a*{2}" are errors, while
    // "a+{2}" is allowed.
    if (Last->Quantifier->AllowsZero()) return Error(AOpen, scxRegExprParameterQuantifierNotAllowed);
    // "a{2,4}" gives 2 + 0 + 2 = 4 copies; "a{2,}" gives 2 + 1 + 0 = 3.
    const Int64 Copies = Min + (Unbounded ? 1 : 0) + (Max - Min);
    // Each optional copy after the first adds one nesting level in Chain; "a{2,4}" gives 1 + 0 + 1
    // = 2.
    const Int64 Height = 1 + Last->Height() + std::max<Int64>(0, Max - Min - 1);
    // The original item's positions were counted when it was parsed, so one set is subtracted:
    // "a{2,4}" adds 4 - 1 = 3.
    if (!WithinLimits(AOpen, Copies * Last->Positions() - Last->Positions(), Height)) return;

    auto Block = std::make_unique<TcxRegExprParserBlockItem>();
    TcxRegExprParserAlt& Alt = Block->Alts.emplace_back();
    // The mandatory copies keep the item's own quantifier.
    for (Int64 I = 0; I < Min; ++I) Alt.Items.push_back(Last->Copy());
    // The unbounded tail is one more copy whose quantifier is replaced by star.
    if (Unbounded) Alt.Items.push_back(CopyWith<TcxRegExprStarQuantifier>(*Last));
    // "a{2,4}" becomes a, a, then an optional block holding a and a?.
    if (Max > Min) Alt.Items.push_back(Chain(*Last, Min, Max));
    // The replaced item stays alive: references to blocks inside it may follow.
    FRetired.push_back(std::move(Last));
    Last = std::move(Block);
  }

  template <class Q>
  static TcxRegExprParserItemPtr CopyWith(const TcxRegExprParserItem& AItem) {
    TcxRegExprParserItemPtr Result = AItem.Copy();
    Result->Quantifier = std::make_unique<Q>();
    return Result;
  }

  // Optional copies number ADepth + 1 to AMax of AItem.
  static TcxRegExprParserItemPtr Chain(const TcxRegExprParserItem& AItem, Int64 ADepth, Int64 AMax) {
    // The last optional copy needs no block of its own.
    if (ADepth == AMax - 1) return CopyWith<TcxRegExprQuestionQuantifier>(AItem);
    // Nesting makes each later copy possible only after the earlier ones: "a{1,3}" gives a, then
    // an optional block holding a and a?. Recursion depth is Max - Min, which the height check in
    // ParseCount has already limited.
    auto Block = std::make_unique<TcxRegExprParserBlockItem>(std::make_unique<TcxRegExprQuestionQuantifier>());
    TcxRegExprParserAlt& Alt = Block->Alts.emplace_back();
    Alt.Items.push_back(AItem.Copy());
    Alt.Items.push_back(Chain(AItem, ADepth + 1, AMax));
    return Block;
  }

  const std::vector<TcxLexem>& FLexems;
  TcxRegExprErrors& FErrors;
  size_t FIndex = 0;
  // The most recent lexem read, used to place errors that have no lexem of their own.
  const TcxLexem* FLast = nullptr;
  // Blocks in the order of their opening parentheses (owned by the tree or
  // by FRetired).
  std::vector<const TcxRegExprParserBlockItem*> FBlocks;
  // Items replaced by a count block are kept here, so blocks listed in FBlocks stay valid for
  // later references.
  std::vector<TcxRegExprParserItemPtr> FRetired;
  // Running total of positions checked by WithinLimits.
  Integer FPositions = 0;
  // The number of blocks currently open.
  Integer FDepth = 0;
  // Set by Grow; stops all further parsing.
  bool FAborted = false;
};

}  // namespace

// ---- Automaton ----------------------------------------------------------------------------

// A plain set simulation: the current set, and the history of earlier sets
// for stepping back.
class TcxRegExprAutomat {
public:
  // The tree is moved in before linking, and linking stores the addresses of states inside
  // heap-held items and of FStart. The automaton must therefore stay at one address while it
  // lives, which holding it through unique_ptr provides.
  TcxRegExprAutomat(TcxRegExprParserAlts&& ATree, TcxRegExpr* AOwner)
      : FTree(std::move(ATree)), FStart(nullptr), FOwner(AOwner) {
    LinkAlts(FTree);
    MarkFinalAlts(FTree);
    // The start state has no item and is in no follow list; it only leads to the leading items of
    // every alternative.
    for (auto& Alt : FTree) LinkToLeading(&FStart, Alt);
    // The empty input is already complete when some alternative can match empty, for example
    // "a*|b".
    FStart.Final = std::any_of(FTree.begin(), FTree.end(), AltCanMatchEmpty);
    Restart();
  }

  bool Advance(Char& AChar, bool ACaseInsensitive) {
    TcxRegExprStatesPtr Next = FCurrent->Step(AChar, ACaseInsensitive);
    // A rejected character leaves the current set and the history untouched.
    if (Next->Count() == 0) return false;
    Enter(std::move(Next));
    return true;
  }

  bool StepBack() {
    // Returns false at the beginning, where no earlier set exists.
    if (FHistory.empty()) return false;
    FCurrent = std::move(FHistory.back());
    FHistory.pop_back();
    return true;
  }

  void Restart() {
    FHistory.clear();
    FCurrent = std::make_unique<TcxRegExprStates>();
    FCurrent->Add(&FStart);
  }

  bool IsComplete() const { return FCurrent->ContainsFinal(); }
  // Only the set made by Restart holds FStart, because no follow list leads back to it.
  bool AtStart() const { return FCurrent->Count() > 0 && (*FCurrent)[0] == &FStart; }

  // Advances over the characters the pattern leaves no choice about, up to
  // a complete match; the owner's event comes before each is taken. False
  // when a handler cleared or recompiled the engine.
  bool AdvanceOverForced() {
    while (!IsComplete()) {
      // The follow set is computed before the event and entered afterwards without stepping again.
      // For "\d\d/\d\d", after two digits it holds only the date-separator state, so the separator
      // is forced.
      TcxRegExprStatesPtr Next = FCurrent->FollowSet();
      Char c = 0;
      // Stops at the first choice; a set with no followers forces nothing either.
      if (!Next->ForcedChar(c)) return true;
      // The owner reports whether its automaton is still this one; after Clear or a new Compile in
      // the handler, this object is kept alive in the owner's retired list and must not be used
      // further.
      if (!FOwner->FireForcedCharAdded(this, c)) return false;
      Enter(std::move(Next));
    }
    return true;
  }

  // Steps back over trailing forced characters: while the last character
  // consumed was forced, and the set before it was incomplete with only
  // that character to follow. False when a handler cleared or recompiled
  // the engine.
  bool StepBackOverForced() {
    Char c = 0;
    // For "\d\d/\d\d" after "12/": the current set stands for "/", and the set after "12" was
    // incomplete with only "/" to follow, so "/" is stepped back over. The digit state then stands
    // for nothing, so the loop stops.
    while (FCurrent->ForcedChar(c) && !FHistory.empty()) {
      const TcxRegExprStates& Previous = *FHistory.back();
      Char Before = 0;
      // A character taken by the user at a point where the set was complete, or where there was a
      // choice, is not removed here.
      if (Previous.ContainsFinal() || !Previous.FollowSet()->ForcedChar(Before)) return true;
      if (!FOwner->FireForcedCharRemoved(this)) return false;
      StepBack();
    }
    return true;
  }

private:
  void Enter(TcxRegExprStatesPtr ANext) {
    // Each consumed character adds one set to the history, which StepBack pops.
    FHistory.push_back(std::move(FCurrent));
    FCurrent = std::move(ANext);
  }

  TcxRegExprParserAlts FTree;
  TcxRegExprSimpleState FStart;
  TcxRegExprStatesPtr FCurrent;
  // One earlier set per consumed character, oldest first.
  std::vector<TcxRegExprStatesPtr> FHistory;
  TcxRegExpr* FOwner;
};

// ---- Errors -------------------------------------------------------------------------------

String TcxRegExprError::Describe() const {
  if (Line <= 0) return Message;
  String Result = LoadResourceText(scxRegExprLine) + DecimalText(Line);
  // A column of 0 is left out.
  if (Column > 0) Result += u", " + LoadResourceText(scxRegExprChar) + DecimalText(Column);
  return Result + u": " + Message;
}

const TcxRegExprError& TcxRegExprErrors::Items(Integer AIndex) const {
  // Out-of-range indexes throw EListError naming the index.
  if (AIndex < 0 || AIndex >= Count()) throw EListError(u"List index out of bounds (" + DecimalText(AIndex) + u")");
  return FItems[AIndex];
}

// ---- TcxRegExpr -----------------------------------------------------------------------------

TcxRegExpr::TcxRegExpr() = default;
// Destroying the automaton releases the tree that owns all its states.
TcxRegExpr::~TcxRegExpr() = default;

void TcxRegExpr::Clear() {
  FSource.clear();
  // Errors from an earlier compile are dropped, so the list only ever describes the latest source.
  FErrors.Clear();
  // While an event runs, the automaton that fired it is still working.
  if (FFiring > 0 && FAutomat) FRetired.push_back(std::move(FAutomat));
  FAutomat.reset();
  FCompiled = false;
}

bool TcxRegExpr::FireForcedCharAdded(const TcxRegExprAutomat* AAutomat, Char AChar) {
  // FFiring counts nested events, so a handler can itself cause further events.
  ++FFiring;
  try {
    OnForcedCharAdded(AChar);
  } catch (...) {
    // The counter is restored before the exception goes on, otherwise retired automata would never
    // be freed.
    --FFiring;
    throw;
  }
  --FFiring;
  // False when the handler cleared or recompiled, which tells the automaton to stop at once.
  return FAutomat.get() == AAutomat;
}

bool TcxRegExpr::FireForcedCharRemoved(const TcxRegExprAutomat* AAutomat) {
  ++FFiring;
  try {
    OnForcedCharRemoved();
  } catch (...) {
    --FFiring;
    throw;
  }
  --FFiring;
  return FAutomat.get() == AAutomat;
}

void TcxRegExpr::FreeRetired() {
  // Parked automata are released only when no event is running anywhere on the stack.
  if (FFiring == 0) FRetired.clear();
}

// Throws with every error collected so far.
void TcxRegExpr::RaiseErrors() { throw EcxRegExprError(FErrors); }

void TcxRegExpr::Compile(TStream* AStream) {
  Clear();
  if (!AStream) {
    // A null stream is reported as a compile error, through the same exception as pattern errors.
    FErrors.Add(TcxRegExprError(0, 0, LoadResourceText(scxRegExprStreamNotAssigned)));
    RaiseErrors();
  }
  // The whole stream is read from its start, whatever its current position, and decoded as UTF-8.
  AStream->SetPosition(0);
  std::string Bytes(static_cast<size_t>(AStream->Size()), '\0');
  if (!Bytes.empty()) AStream->ReadBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
  Compile(UTF8ToString(Bytes));
}

void TcxRegExpr::Compile(const String& ASource) {
  Clear();
  FSource = ASource;
  // An empty or all-whitespace source is an error, since whitespace outside quotes is ignored.
  if (std::all_of(FSource.begin(), FSource.end(), IsWhitespace)) {
    FErrors.Add(TcxRegExprError(0, 0, LoadResourceText(scxRegExprStreamEmpty)));
    RaiseErrors();
  }
  // The lexer refers to FSource, which lives until the next Clear.
  const std::vector<TcxLexem> Lexems = TcxRegExprLexer(FSource, FErrors).Run();
  // Lexer errors stop compilation before parsing, so the parser never sees broken lexems.
  if (FErrors.Count() > 0) RaiseErrors();
  TcxRegExprParserAlts Tree = TcxRegExprParser(Lexems, FErrors).Run();
  // On any error FCompiled stays false, and later calls throw the not-compiled error.
  if (FErrors.Count() > 0) RaiseErrors();
  FAutomat = std::make_unique<TcxRegExprAutomat>(std::move(Tree), this);
  FCompiled = true;
  // A pattern that starts with forced characters, such as a literal prefix, has them taken at
  // once.
  if (FAutoAdvance) AdvanceOverForced();
}

void TcxRegExpr::CheckCompiled() const {
  if (!FCompiled) throw Exception(LoadResourceText(scxRegExprNotCompiled));
}

void TcxRegExpr::AdvanceOverForced() {
  // The event comes before the engine takes the character, so a handler sees
  // the engine as it was. A handler that clears or recompiles the engine
  // ends the walk.
  if (FAutomat) FAutomat->AdvanceOverForced();
  // Runs after the walk has returned, so the retired automaton is no longer in use.
  FreeRetired();
}

bool TcxRegExpr::Advance(Char& AChar) {
  CheckCompiled();
  // AChar may come back rewritten to the pattern's case; a rejected character changes nothing and
  // fires no event.
  if (!FAutomat->Advance(AChar, FCaseInsensitive)) return false;
  if (FAutoAdvance) AdvanceOverForced();
  return true;
}

bool TcxRegExpr::StepBack() {
  CheckCompiled();
  if (FAutoAdvance) {
    // With auto-advance, the forced characters after the last typed one are removed first, and
    // then that character itself is removed below.
    const bool Kept = FAutomat->StepBackOverForced();
    FreeRetired();
    // FAutomat may be null or new by now, so it must not be touched.
    if (!Kept) return false;  // cleared or recompiled by the handler
  }
  return FAutomat->StepBack();
}

void TcxRegExpr::Restart() {
  CheckCompiled();
  // Unlike Compile, no forced characters are taken here, even with auto-advance on.
  FAutomat->Restart();
}

bool TcxRegExpr::IsComplete() {
  CheckCompiled();
  return FAutomat->IsComplete();
}

bool TcxRegExpr::AtStart() {
  CheckCompiled();
  return FAutomat->AtStart();
}

// Advances the automaton over each accepted character without restarting it first, and skips
// rejected ones: with "\d+", "1a2" gives "12".
String TcxRegExpr::FilterText(const String& AText) {
  CheckCompiled();
  String Result;
  for (Char c : AText) {
    Char Probe = c;
    // The caller's character is kept, not the case-rewritten Probe, and no forced characters or
    // events are involved.
    if (FAutomat->Advance(Probe, FCaseInsensitive)) Result += c;
  }
  return Result;
}

void TcxRegExpr::SetAutoAdvance(bool AValue) {
  FAutoAdvance = AValue;
  // Turning auto-advance on applies at once to the current position when the pattern is compiled.
  if (FAutoAdvance && FCompiled) AdvanceOverForced();
}
