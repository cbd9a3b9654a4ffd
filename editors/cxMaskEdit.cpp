/*
 * Implements masked text editing in three modes: a standard picture mask of literal and editable
 * positions, a regular expression, and a regular expression that inserts forced characters itself.
 * The properties store the mask kind and text, and test-build a mode before accepting a change.
 * They also keep a cached mode without a model, used for display formatting and validation. The
 * model owns a mode bound to itself and routes key downs, key presses, paste, cut and clear
 * through it. It rebuilds that mode when the kind, mask or case settings change, and keeps
 * FValueText as the unmasked value. The editor links the model to focus, double click, loading and
 * the display-value paths.
 */
#include "editors/cxMaskEdit.h"

#include <algorithm>

#include "editors/cxEditPaintUtils.h"
#include "platform/gui/messages.h"

namespace {

// The Backspace key arrives in KeyPress as this control character.
constexpr Char cxKeyBackspace = 8;

// A mask that is empty or holds only NUL and whitespace counts as no mask; for example, "  "
// leaves the editor unmasked.
bool IsBlankMask(const String& AMask) {
  return std::all_of(AMask.begin(), AMask.end(), [](Char C) {
    return C == 0 || C == u'\t' || C == u'\n' || C == u'\f' || C == u'\r' || C == u' ';
  });
}

// UTF-16 surrogate range; half of a pair cannot fill a mask position, so the regular-expression
// TypeChar refuses it.
bool IsSurrogate(Char C) { return C >= 0xD800 && C <= 0xDFFF; }

}  // namespace

// ---------------------------------------------------------------------------
// TcxMaskEditCustomMode

TcxMaskEditCustomMode::TcxMaskEditCustomMode(TcxMaskEditModel* AEdit, TcxCustomMaskEditProperties* AProperties)
    : FEdit(AEdit), FProperties(AProperties) {}

// True when the selection reaches or passes the end of the text.
bool TcxMaskEditCustomMode::CaretAtEnd() { return FEdit->SelStart() + FEdit->SelLength() >= FEdit->Length(); }

void TcxMaskEditCustomMode::Refuse() {
  // A cached mode has no model, so it refuses without a beep.
  if (FEdit) FEdit->Beep();
}

TcxCustomMaskEditProperties* TcxMaskEditCustomMode::GetProperties() const {
  // A mode bound to a model reads that model's current properties; a cached mode reads the ones it
  // was built with.
  return FEdit ? FEdit->MaskProperties() : FProperties;
}

void TcxMaskEditCustomMode::ShowValue() {
  // Formats the model's unmasked value and shows the result without a second pass through
  // FormatText.
  if (FEdit) FEdit->ShowUnformatted(FormatText(FEdit->Value()));
}

bool TcxMaskEditCustomMode::ApplyEmptyValue() {
  // Answers only once after each ApplyMask, which sets the flag; every later call returns false
  // until the mask is applied again.
  if (!FNeedUpdateEditValue || !FEdit) return false;
  FNeedUpdateEditValue = false;
  const String& text = FEdit->Text();
  // The text shows nothing typed if it is empty, the formatted empty text, or the mode's
  // EmptyText.
  return text.empty() || text == FormatText(String()) || text == EmptyText();
}

// ---------------------------------------------------------------------------
// TcxMaskEditStandardMode

void TcxMaskEditStandardMode::ApplyMask(const String& AMask) {
  FMask = AMask;
  FNeedUpdateEditValue = true;
  // A blank mask is stored as text but not set into the picture.
  if (!IsBlankMask(AMask)) FStandardMask.SetMask(AMask);
}

String TcxMaskEditStandardMode::FormatText(const String& AText) {
  String text = AText;
  FStandardMask.FitText(text, true);
  return text;
}

String TcxMaskEditStandardMode::ValueFromText(const String& AText) {
  String text = AText;
  // FormatText passes true here, while ValueFromText passes it only when CharCase is ecNormal.
  FStandardMask.FitText(text, Properties()->CharCase() == ecNormal);
  FStandardMask.ExtractValue(text);
  return text;
}

bool TcxMaskEditStandardMode::IsValidText(const String& AText) {
  String text = AText;
  if (FStandardMask.IsComplete(text)) return true;
  // Text that is not complete passes only with IgnoreMaskBlank set, and only when it is the bare
  // empty picture.
  return Properties()->IgnoreMaskBlank() && AText == FStandardMask.EmptyPicture();
}

bool TcxMaskEditStandardMode::IsLiteral(Integer APos) const {
  // Positions past the picture are not literals, so NextEditable stops at Count.
  return APos < FStandardMask.Count() && FStandardMask.Items(APos)->IsLiteral();
}

Integer TcxMaskEditStandardMode::NextEditable(Integer APos) const {
  while (APos < FStandardMask.Count() && IsLiteral(APos)) ++APos;
  // For a picture starting with literal "(" then an editable place, NextEditable(0) is 1; with no
  // editable place left it returns Count.
  return APos;
}

void TcxMaskEditStandardMode::PlaceCaret(Integer APos) {
  // The caret is shown as a one-character selection over its position; at the end of the text the
  // selection is empty.
  Edit()->SetSelection(APos, APos < Edit()->Length() ? 1 : 0);
}

// True when only literals precede the caret, for example a caret at 1 after a leading "(".
bool TcxMaskEditStandardMode::CaretAtStart() {
  for (Integer i = 0; i < Edit()->SelStart(); ++i)
    if (!IsLiteral(i)) return false;
  return true;
}

void TcxMaskEditStandardMode::CaretMoved() {
  // A bare caret placed by the user widens to one character; wider user selections stay as they
  // are.
  if (Edit()->SelLength() == 0) PlaceCaret(Edit()->SelStart());
}

bool TcxMaskEditStandardMode::TypeChar(Char& AChar) {
  Integer pos = Edit()->SelStart();
  // A selection is blanked only by a character that is taken: a refused
  // one leaves the text as it was.
  const bool overSelection = Edit()->SelLength() > 1;
  // On a literal the character is tried at the next editable place, also
  // when it equals that literal.
  pos = NextEditable(pos);
  Char converted = AChar;
  // A refused character is swallowed without a beep.
  if (pos >= FStandardMask.Count() || pos >= Edit()->Length() || !FStandardMask.Items(pos)->Accepts(converted) ||
      !Edit()->CanInsertChar(converted, pos))
    return false;
  // One change for the key: the blanked selection and the character.
  String text = overSelection ? BlankedSelection() : Edit()->Text();
  // The character overwrites its position and is never inserted, so the text length stays the
  // same. With picture "(999)", text "(___)" and caret 0: pos becomes 1, the text becomes "(1__)"
  // and the caret moves to 2.
  text[pos] = converted;
  Edit()->ShowUserText(text, pos);
  PlaceCaret(NextEditable(pos + 1));
  return false;
}

void TcxMaskEditStandardMode::BeforePaste() {
  const Integer start = Edit()->SelStart();
  // Selects as many characters as the clipboard holds, capped at the end, so the paste overwrites
  // instead of inserting: with length 10, caret 8 and 5 pasted characters, the selection is 2.
  Edit()->SetSelection(start, std::min(FClipboardTextLength, Edit()->Length() - start));
}

void TcxMaskEditStandardMode::AfterPaste() {
  const Integer last = std::max<Integer>(Edit()->Length() - 1, 0);
  // The caret is clamped to the last index and then moved past any literals.
  PlaceCaret(NextEditable(std::clamp<Integer>(Edit()->SelStart(), 0, last)));
}

// After a new text the caret is placed again as a one-character selection.
void TcxMaskEditStandardMode::ReplaceText(const String&) { PlaceCaret(Edit()->SelStart()); }

bool TcxMaskEditStandardMode::Backspace() {
  // At the first editable place the caret stays and that place is blanked.
  if (Edit()->SelLength() <= 1) Left(false);
  // Example: "(12_)" with the caret at 3; Left moves it to 2, and Delete blanks that place, giving
  // "(1__)".
  return Delete();
}

String TcxMaskEditStandardMode::BlankedSelection() const {
  // The span covers at least one character, so a bare caret blanks the character under it.
  const Integer start = Edit()->SelStart(), end = start + std::max(Edit()->SelLength(), 1);
  String text = Edit()->Text();
  for (Integer i = start; i < end && i < static_cast<Integer>(text.size()); ++i)
    if (!IsLiteral(i) && BlankCharAt(i) != 0) text[i] = BlankCharAt(i);
  return text;
}

bool TcxMaskEditStandardMode::Delete() {
  const Integer start = Edit()->SelStart();
  // Characters never shift: the selection is blanked in place and the caret stays at its start.
  Edit()->ShowUserText(BlankedSelection(), start);
  PlaceCaret(start);
  return false;
}

bool TcxMaskEditStandardMode::Home(bool AShift) {
  // With Shift, returning true leaves the selection extension to the inherited key handling.
  if (AShift) return true;
  PlaceCaret(NextEditable(0));
  return false;
}

bool TcxMaskEditStandardMode::End(bool AShift) {
  if (AShift) return true;
  PlaceCaret(Edit()->Length());
  return false;
}

bool TcxMaskEditStandardMode::Left(bool AShift) {
  if (AShift) {
    // The one-character caret selection is collapsed first, so the inherited handling extends from
    // the caret itself.
    if (Edit()->SelLength() == 1) Edit()->SetSelection(Edit()->SelStart(), 0);
    return true;
  }
  if (Edit()->SelLength() > 1) {
    PlaceCaret(Edit()->SelStart());
    return false;
  }
  // Goes to the nearest editable place on the left; if there is none, the caret is placed again
  // where it is.
  for (Integer pos = Edit()->SelStart() - 1; pos >= 0; --pos)
    if (!IsLiteral(pos)) {
      PlaceCaret(pos);
      return false;
    }
  PlaceCaret(Edit()->SelStart());
  return false;
}

bool TcxMaskEditStandardMode::Right(bool AShift) {
  if (AShift) {
    if (Edit()->SelLength() == 1) Edit()->SetSelection(Edit()->SelStart(), 0);
    return true;
  }
  if (Edit()->SelLength() > 1) {
    Integer end = Edit()->SelStart() + Edit()->SelLength();
    while (end > Edit()->SelStart() + 1 && IsLiteral(end - 1)) --end;
    PlaceCaret(end);
    return false;
  }
  // The next editable place after the caret, capped at the text length.
  PlaceCaret(std::min(NextEditable(Edit()->SelStart() + 1), Edit()->Length()));
  return false;
}

// ---------------------------------------------------------------------------
// TcxMaskEditRegExprMode

TcxMaskEditRegExprMode::TcxMaskEditRegExprMode(TcxMaskEditModel* AEdit, TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditCustomMode(AEdit, AProperties) {
  // The case setting is read once, here; the model rebuilds the mode when CaseInsensitive changes.
  FRegExpr.SetCaseInsensitive(AProperties->CaseInsensitive());
}

void TcxMaskEditRegExprMode::ApplyMask(const String& AMask) {
  FMask = AMask;
  FNeedUpdateEditValue = true;
  // The split state belongs to the previous mask, so it is cleared before compiling.
  FHead.clear();
  FTail.clear();
  FSelection.clear();
  if (IsBlankMask(AMask)) return;
  try {
    FRegExpr.Compile(AMask);
  } catch (const EcxRegExprError& e) {
    String text = LoadResourceText(cxSMaskEditRegExprError);
    for (Integer i = 0; i < e.Errors().Count(); ++i) text += u"\r\n" + e.Errors()[i].Describe();
    // Each error's description goes on its own line of the message; SetEditMask and SetMaskKind
    // rely on this throw to restore the old setting.
    throw EcxMaskEditError(text);
  }
}

bool TcxMaskEditRegExprMode::Feed(const String& AText) {
  // Replays the text from the start; on a refused character it returns false, leaving the engine
  // where that character was refused.
  FRegExpr.Restart();
  for (Char c : AText)
    if (!FRegExpr.Advance(c)) return false;
  return true;
}

String TcxMaskEditRegExprMode::TakeForced() {
  String forced;
  // Turning auto-advance on makes the engine add the characters it forces, which this handler
  // collects. The handler captures a local by reference, so it is removed before returning.
  FRegExpr.OnForcedCharAdded = TcxRegExprForcedCharAddedEvent(this, [&forced](Char C) { forced += C; });
  FRegExpr.SetAutoAdvance(true);
  FRegExpr.SetAutoAdvance(false);
  FRegExpr.OnForcedCharAdded = nullptr;
  return forced;
}

String TcxMaskEditRegExprMode::FormatText(const String& AText) {
  // Only characters the engine advances on are kept; any others are dropped from the result.
  if (!FRegExpr.Compiled()) return AText;
  FRegExpr.Restart();
  String result;
  for (Char c : AText)
    if (FRegExpr.Advance(c)) result += c;
  return result;
}

bool TcxMaskEditRegExprMode::IsValidText(const String& AText) {
  // Empty text is valid in these modes.
  if (AText.empty() || !FRegExpr.Compiled()) return true;
  // A second engine, so that the editor's one keeps its state.
  TcxRegExpr check;
  check.SetCaseInsensitive(Properties()->CaseInsensitive());
  // The pattern is compiled again from its source on each call.
  check.Compile(FRegExpr.Source());
  for (Char c : AText)
    if (!check.Advance(c)) return false;
  // IgnoreMaskBlank accepts text that fits the pattern so far but is not complete.
  return Properties()->IgnoreMaskBlank() || check.IsComplete();
}

// Only position 0 counts as the start in this mode.
bool TcxMaskEditRegExprMode::CaretAtStart() { return Edit()->SelStart() == 0; }

void TcxMaskEditRegExprMode::Split() {
  const String& text = Edit()->Text();
  const size_t caret = std::min<size_t>(Edit()->SelStart(), text.size());
  FHead = text.substr(0, caret);
  FTail = text.substr(caret);
  // Leaves the engine in the state after the head, so the next Advance continues at the caret.
  Feed(FHead);
}

void TcxMaskEditRegExprMode::SelectForEntry() {
  if (!Edit() || !FRegExpr.Compiled()) return;
  // The whole text becomes the head, and the engine is fed to its end.
  FHead = Edit()->Text();
  FTail.clear();
  Feed(FHead);
}

void TcxMaskEditRegExprMode::ReplaceText(const String& AText) {
  if (!Edit() || !FRegExpr.Compiled()) return;
  // During a paste the caret is taken as SelStart plus the clipboard length; that length is reset
  // so that later calls use the caret alone.
  const size_t caret = std::min<size_t>(Edit()->SelStart() + FClipboardTextLength, AText.size());
  FClipboardTextLength = 0;
  FHead = AText.substr(0, caret);
  FTail = AText.substr(caret);
  Feed(FHead);
}

void TcxMaskEditRegExprMode::ShowValue() {
  if (!Edit()) return;
  TcxMaskEditCustomMode::ShowValue();
  // The caret moves to the end, and the whole shown text becomes the head.
  Edit()->SetSelection(Edit()->Length(), 0);
  FHead = Edit()->Text();
  FTail.clear();
  if (FRegExpr.Compiled()) Feed(FHead);
}

// The model's caret is the start of its selection: a selection always
// begins at the caret and is cut from the front of the tail.
bool TcxMaskEditRegExprMode::TakeSelection() {
  const String& text = Edit()->Text();
  const size_t start = std::min<size_t>(Edit()->SelStart(), text.size());
  // The selection is clamped to the text, so a stale SelStart or SelLength cannot cut past its
  // end.
  const size_t length = std::min<size_t>(Edit()->SelLength(), text.size() - start);
  FHead = text.substr(0, start);
  FSelection = text.substr(start, length);
  FTail = text.substr(start + length);
  FSelectionAtCaret = true;
  if (FRegExpr.Compiled()) Feed(FHead);
  // True when something was actually selected.
  return length > 0;
}

void TcxMaskEditRegExprMode::PutBackSelection() {
  if (FSelectionAtCaret) {
    // The untouched selection goes back in front of the tail, restoring the text as it was.
    FTail = FSelection + FTail;
  } else {
    // Otherwise the selected characters are added to the head for as long as the engine accepts
    // them.
    for (Char c : FSelection) {
      if (!FRegExpr.Advance(c)) break;
      FHead += c;
    }
  }
  FSelection.clear();
}

void TcxMaskEditRegExprMode::SplitAtSelection(String& AHead, String& ATail) const {
  // The selected characters themselves are left out of both halves.
  AHead = Edit()->Text().substr(0, Edit()->SelStart());
  ATail = Edit()->Text().substr(Edit()->SelStart() + Edit()->SelLength());
}

void TcxMaskEditRegExprMode::ShowSplit(const String& AHead, const String& ATail) {
  // The tail is kept only when it still fits after the head.
  const bool tailFits = Feed(AHead + ATail);
  // The caret goes to the end of the head. Example: with "\d+", head "12" and tail "ab", "12ab"
  // does not fit, so only "12" is shown.
  Edit()->ShowUserText(tailFits ? AHead + ATail : AHead, static_cast<Integer>(AHead.size()));
}

bool TcxMaskEditRegExprMode::TypeInto(String& AHead, String&, Char& AChar) {
  // The head must still fit the pattern and the character must follow it; the tail is left for
  // ShowSplit to judge.
  if (!Feed(AHead) || !FRegExpr.Advance(AChar)) return false;
  AHead += AChar;
  return true;
}

bool TcxMaskEditRegExprMode::TypeChar(Char& AChar) {
  TakeSelection();
  String head = FHead, tail = FTail;
  // A refused or half-pair character puts the selection back and beeps.
  if (IsSurrogate(AChar) || !TypeInto(head, tail, AChar)) {
    PutBackSelection();
    Refuse();
    return false;
  }
  // The accepted character replaces the selection.
  FSelection.clear();
  ShowSplit(head, tail);
  // Splits again at the new caret, so the engine state matches the shown text.
  Split();
  return false;
}

bool TcxMaskEditRegExprMode::Backspace() {
  String head, tail;
  SplitAtSelection(head, tail);
  // Without a selection, the character before the caret goes; at the start there is nothing to
  // delete. A tail that no longer fits is dropped by ShowSplit.
  if (Edit()->SelLength() == 0) {
    if (head.empty()) return false;
    head.pop_back();
  }
  ShowSplit(head, tail);
  return false;
}

bool TcxMaskEditRegExprMode::Delete() {
  String head, tail;
  SplitAtSelection(head, tail);
  // Without a selection, the character after the caret goes; at the end there is nothing to
  // delete.
  if (Edit()->SelLength() == 0) {
    if (tail.empty()) return false;
    tail.erase(0, 1);
  }
  ShowSplit(head, tail);
  return false;
}

bool TcxMaskEditRegExprMode::Home(bool AShift) {
  // With Shift, the inherited key handling extends the selection.
  if (AShift) return true;
  Edit()->SetSelection(0, 0);
  return false;
}

bool TcxMaskEditRegExprMode::End(bool AShift) {
  if (AShift) return true;
  Edit()->SetSelection(Edit()->Length(), 0);
  return false;
}

bool TcxMaskEditRegExprMode::Left(bool AShift) {
  if (AShift) return true;
  const Integer start = Edit()->SelStart();
  // A selection collapses to its start; otherwise the caret steps one place left, stopping at 0.
  Edit()->SetSelection(Edit()->SelLength() > 0 ? start : std::max(start - 1, 0), 0);
  return false;
}

bool TcxMaskEditRegExprMode::Right(bool AShift) {
  if (AShift) return true;
  const Integer caret = Edit()->SelStart() + Edit()->SelLength();
  // A selection collapses to its end; otherwise the caret steps one place right, stopping at the
  // length.
  Edit()->SetSelection(Edit()->SelLength() > 0 ? caret : std::min(caret + 1, Edit()->Length()), 0);
  return false;
}

// ---------------------------------------------------------------------------
// TcxMaskEditRegExprExMode

String TcxMaskEditRegExprExMode::EmptyText() {
  // The forced characters the pattern gives before any input; an uncompiled pattern gives empty
  // text.
  if (!FRegExpr.Compiled()) return String();
  FRegExpr.Restart();
  return TakeForced();
}

String TcxMaskEditRegExprExMode::FormatText(const String& AText) {
  if (!FRegExpr.Compiled()) return AText;
  FRegExpr.Restart();
  String result = TakeForced();
  for (Char c : AText)
    if (FRegExpr.Advance(c)) result += c + TakeForced();
  return result;
}

bool TcxMaskEditRegExprExMode::IsValidText(const String& AText) {
  // The forced-only empty text is valid as well.
  return AText == EmptyText() || TcxMaskEditRegExprMode::IsValidText(AText);
}

// Marks which characters of the text the pattern forced. When the text does not match the forced
// run, the engine is replayed up to i and the character is taken as typed. Example with "\d-+" and
// "1-": '1' is typed, then the run "-" matches, giving {false, true}. A refused character ends the
// walk, and the rest stay false.
std::vector<bool> TcxMaskEditRegExprExMode::ForcedChars(const String& AText) {
  std::vector<bool> forced(AText.size(), false);
  FRegExpr.Restart();
  size_t i = 0;
  while (i < AText.size()) {
    const String run = TakeForced();
    if (!run.empty() && AText.compare(i, run.size(), run) == 0) {
      std::fill(forced.begin() + i, forced.begin() + i + run.size(), true);
      i += run.size();
      continue;
    }
    // Not the forced run: go on from the state before it.
    Feed(AText.substr(0, i));
    Char c = AText[i++];
    if (!FRegExpr.Advance(c)) break;
  }
  return forced;
}

bool TcxMaskEditRegExprExMode::CaretAtStart() {
  // True when only forced characters precede the caret.
  const std::vector<bool> forced = ForcedChars(Edit()->Text());
  for (Integer i = 0; i < Edit()->SelStart(); ++i)
    if (!forced[i]) return false;
  return true;
}

void TcxMaskEditRegExprExMode::BeforePaste() {
  // Clears the forced text left by the previous typing, and splits at the caret for the paste.
  FForcedText.clear();
  Split();
}

bool TcxMaskEditRegExprExMode::TypeInto(String& AHead, String& ATail, Char& AChar) {
  // During a paste, a clipboard character equal to the next pending forced character is taken as
  // that character and not added again. Pasting "1-" into "\d-+" gives "1-", not "1--".
  if (ClipboardTextLength() > 0 && !FForcedText.empty() && AChar == FForcedText.front()) {
    FForcedText.erase(0, 1);
    return true;
  }
  const String& text = Edit()->Text();
  const std::vector<bool> forced = ForcedChars(text);
  // The forced prefix is kept when typing over a selection from the start.
  size_t prefix = 0;
  while (prefix < forced.size() && forced[prefix]) ++prefix;
  // If the selection started inside the forced prefix, the head grows to the whole prefix and the
  // tail starts after it.
  if (AHead.size() < prefix) AHead = text.substr(0, prefix);
  if (text.size() - ATail.size() < prefix) ATail = text.substr(prefix);
  // A character is taken whenever the pattern accepts it after the head,
  // also when it equals the forced character just typed ("\d-+" takes a
  // second hyphen); one it refuses is refused.
  if (!Feed(AHead) || !FRegExpr.Advance(AChar)) return false;
  // The characters forced after the typed one are appended to the head and kept pending for the
  // paste check above.
  const String added = TakeForced();
  FForcedText = added;
  AHead += AChar;
  AHead += added;
  // Forced characters already standing at the caret are not doubled.
  if (ATail.compare(0, added.size(), added) == 0) ATail.erase(0, added.size());
  return true;
}

void TcxMaskEditRegExprExMode::PutBackSelection() {
  const bool autoAdvance = FRegExpr.AutoAdvance();
  // Auto-advance is switched off so that re-fed selected characters gain no forced characters; the
  // previous setting is then restored.
  FRegExpr.SetAutoAdvance(false);
  TcxMaskEditRegExprMode::PutBackSelection();
  FRegExpr.SetAutoAdvance(autoAdvance);
}

bool TcxMaskEditRegExprExMode::Backspace() {
  // With a selection, the plain mode removes it.
  if (Edit()->SelLength() > 0) return TcxMaskEditRegExprMode::Backspace();
  const std::vector<bool> forced = ForcedChars(Edit()->Text());
  Integer from = Edit()->SelStart();
  while (from > 0 && forced[from - 1]) --from;
  // Only forced characters before the caret: the forced prefix stays.
  if (from == 0) {
    // There is a beep only when the caret is not already at 0.
    if (Edit()->SelStart() > 0) Refuse();
    return false;
  }
  // Removes the typed character together with the forced ones after it: "1-" in "\d-+" with the
  // caret at 2 becomes empty.
  --from;
  ShowSplit(Edit()->Text().substr(0, from), Edit()->Text().substr(Edit()->SelStart()));
  return false;
}

bool TcxMaskEditRegExprExMode::Delete() {
  if (Edit()->SelLength() > 0) return TcxMaskEditRegExprMode::Delete();
  const std::vector<bool> forced = ForcedChars(Edit()->Text());
  Integer to = Edit()->SelStart();
  // Nothing follows the caret.
  if (to >= Edit()->Length()) return false;
  // The forced prefix cannot be deleted.
  if (to == 0 && forced[0]) {
    Refuse();
    return false;
  }
  // The character after the caret goes with the forced characters after it;
  // a rest that no longer fits is cut off.
  ++to;
  while (to < Edit()->Length() && forced[to]) ++to;
  // Example: "1-" in "\d-+" with the caret at 0 removes '1' and its forced '-', leaving empty
  // text.
  ShowSplit(Edit()->Text().substr(0, Edit()->SelStart()), Edit()->Text().substr(to));
  return false;
}

bool TcxMaskEditRegExprExMode::Left(bool AShift) {
  if (AShift || Edit()->SelLength() > 0) return TcxMaskEditRegExprMode::Left(AShift);
  const std::vector<bool> forced = ForcedChars(Edit()->Text());
  Integer pos = Edit()->SelStart();
  while (pos > 0 && forced[pos - 1]) --pos;
  // Skips back over forced characters; if there were none, it steps one place. In "1-" with the
  // caret at 2, the caret moves to 1, then to 0 on the next press.
  if (pos > 0 && pos == Edit()->SelStart()) --pos;
  Edit()->SetSelection(pos, 0);
  return false;
}

bool TcxMaskEditRegExprExMode::Right(bool AShift) {
  if (AShift || Edit()->SelLength() > 0) return TcxMaskEditRegExprMode::Right(AShift);
  const std::vector<bool> forced = ForcedChars(Edit()->Text());
  Integer pos = Edit()->SelStart();
  // Steps one place, then past any forced characters: in "1-", a caret at 0 moves to 2.
  if (pos < Edit()->Length()) ++pos;
  while (pos < Edit()->Length() && forced[pos]) ++pos;
  Edit()->SetSelection(pos, 0);
  return false;
}

// ---------------------------------------------------------------------------
// TcxCustomMaskEditProperties

TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {
  // Masked editors validate their text when Enter is pressed.
  SetValidateOnEnter(true);
}

TcxCustomMaskEditProperties::~TcxCustomMaskEditProperties() = default;

void TcxCustomMaskEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomMaskEditProperties*>(Source);
  // EndUpdate(true) runs both on success and when an exception is thrown.
  BeginUpdate();
  try {
    TcxCustomTextEditProperties::Assign(Source);
    if (source && source != this) {
      FMaskKind = source->FMaskKind;
      FEditMask = source->FEditMask;
      FCaseInsensitive = source->FCaseInsensitive;
      FIgnoreMaskBlank = source->FIgnoreMaskBlank;
      FAlwaysShowBlanksAndLiterals = source->FAlwaysShowBlanksAndLiterals;
      // The cached mode may no longer match the copied mask settings, so it is dropped.
      FCachedMode.reset();
    }
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

void TcxCustomMaskEditProperties::FormatsChanged() {
  // The next CachedMode call rebuilds the mode from the current EditMask.
  FCachedMode.reset();
  TcxCustomTextEditProperties::FormatsChanged();
}

void TcxCustomMaskEditProperties::SetMaskKind(TcxEditMaskKind Value) {
  if (FMaskKind == Value) return;
  // The mask must compile under the new kind (as SetEditMask checks a new
  // mask): a kind that refuses it raises and the old kind stays.
  const TcxEditMaskKind old = FMaskKind;
  FMaskKind = Value;
  try {
    // A mode built only to test the mask under the new kind, then discarded.
    CreateMode(nullptr);
  } catch (...) {
    FMaskKind = old;
    throw;
  }
  FCachedMode.reset();
  NotifyChanged();
}

String TcxCustomMaskEditProperties::EditMask() const {
  // A blank standard mask falls back to the mask from the default values provider.
  if (FMaskKind == emkStandard && IsBlankMask(FEditMask) && DefaultValuesProvider())
    return DefaultValuesProvider()->ProvideEditMask();
  return FEditMask;
}

void TcxCustomMaskEditProperties::SetEditMask(const String& Value) {
  // A value equal to the mask in effect is stored without a rebuild or a notification.
  if (Value == EditMask()) {
    FEditMask = Value;
    return;
  }
  String old = FEditMask;
  FEditMask = Value;
  try {
    CreateMode(nullptr);  // raises for a mask that cannot be used
  } catch (...) {
    FEditMask = old;
    throw;
  }
  FCachedMode.reset();
  NotifyChanged();
}

void TcxCustomMaskEditProperties::NotifyChanged() {
  // A masked editor keeps MaxLength at 0. FResettingMaxLength stops recursion when SetMaxLength's
  // own notification comes back here.
  if (!FResettingMaxLength && !IsChangeLocked() && IsMasked() && MaxLength() != 0) {
    // SetMaxLength announces the change itself, once.
    FResettingMaxLength = true;
    try {
      SetMaxLength(0);
    } catch (...) {
      FResettingMaxLength = false;
      throw;
    }
    FResettingMaxLength = false;
    return;
  }
  TcxCustomTextEditProperties::NotifyChanged();
}

bool TcxCustomMaskEditProperties::IsMasked() const { return !IsBlankMask(EditMask()); }

void TcxCustomMaskEditProperties::SetCaseInsensitive(bool Value) {
  // CaseInsensitive stays true while CharCase is anything other than ecNormal.
  FCaseInsensitive = Value || CharCase() != ecNormal;
  FCachedMode.reset();
  NotifyChanged();
}

void TcxCustomMaskEditProperties::SetCharCase(TEditCharCase Value) {
  // Set before the inherited setter, so that its notification already sees it.
  if (Value != ecNormal) FCaseInsensitive = true;
  TcxCustomTextEditProperties::SetCharCase(Value);
}

std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::CreateModeOfKind(TcxMaskEditModel* AEdit) {
  // Any kind other than the two regular-expression kinds builds the standard mode.
  switch (FMaskKind) {
    case emkRegExpr: return std::make_unique<TcxMaskEditRegExprMode>(AEdit, this);
    case emkRegExprEx: return std::make_unique<TcxMaskEditRegExprExMode>(AEdit, this);
    default: return std::make_unique<TcxMaskEditStandardMode>(AEdit, this);
  }
}

std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::CreateMode(TcxMaskEditModel* AEdit) {
  std::unique_ptr<TcxMaskEditCustomMode> mode = CreateModeOfKind(AEdit);
  // ApplyMask may throw for a mask that cannot be used; the unique_ptr then frees the mode.
  mode->ApplyMask(EditMask());
  return mode;
}

TcxMaskEditCustomMode* TcxCustomMaskEditProperties::CachedMode() const {
  // The mode keeps the properties it formats for (it reads them, never
  // changes them).
  if (!FCachedMode || FCachedMode->Mask() != EditMask())
    FCachedMode = const_cast<TcxCustomMaskEditProperties*>(this)->CreateMode(nullptr);
  return FCachedMode.get();
}

String TcxCustomMaskEditProperties::FormatText(const String& AText, bool AFocused) const {
  if (!IsMasked()) return AText;
  TcxMaskEditCustomMode* mode = CachedMode();
  // Unmasked text passes unchanged. Regular-expression kinds, focused editors and
  // FAlwaysShowBlanksAndLiterals show the full formatted text; otherwise a standard mask shows
  // only the extracted value.
  if (AFocused || mode->Kind() != emkStandard || FAlwaysShowBlanksAndLiterals) return mode->FormatText(AText);
  return mode->ValueFromText(AText);
}

void TcxCustomMaskEditProperties::NormalizeEditValue(const Variant& AValue, Variant& ANormalized,
                                                     bool AIsEditing) const {
  if (!IsMasked()) return TcxCustomTextEditProperties::NormalizeEditValue(AValue, ANormalized, AIsEditing);
  // An edit value is formatted as it would be in a focused editor.
  ANormalized = Variant(FormatText(VarToStr(AValue), AIsEditing));
}

String TcxCustomMaskEditProperties::ValueToDisplayText(const Variant& AValue) const {
  Variant text;
  NormalizeEditValue(AValue, text, false);
  return VarToStr(text);
}

void TcxCustomMaskEditProperties::CheckDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                                                    IcxCustomEdit* AEdit) {
  // The mask check runs only if no earlier error was found; the inherited checks run in every
  // case.
  if (IsMasked() && !AError && !CachedMode()->IsValidText(VarToStr(ADisplayValue))) {
    AError = true;
    AErrorText = LoadResourceText(cxSMaskEditInvalidEditValue);
  }
  TcxCustomTextEditProperties::CheckDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// ---------------------------------------------------------------------------
// TcxMaskEditModel

TcxMaskEditModel::TcxMaskEditModel(TcxCustomMaskEditProperties* AProperties, TcxCustomTextEdit* AEditor)
    : TcxTextEditModel(AProperties, AEditor) {
  // Builds the first mode and shows the initial text under it.
  PropertiesChanged();
}

TcxMaskEditModel::~TcxMaskEditModel() = default;

TcxCustomMaskEditProperties* TcxMaskEditModel::MaskProperties() const {
  return static_cast<TcxCustomMaskEditProperties*>(Properties());
}

void TcxMaskEditModel::PropertiesChanged() {
  TcxCustomMaskEditProperties* p = MaskProperties();
  // Settings that leave kind, mask and case alone (the echo mode among
  // them) keep the mode, the text, the caret and the selection.
  if (FMode && p->IsMasked() && FMode->Kind() == p->MaskKind() && FMode->Mask() == p->EditMask() &&
      FModeCharCase == p->CharCase() && FModeCaseInsensitive == p->CaseInsensitive())
    return;
  // The unmasked value survives the rebuild and is shown again under the new mode; an editor that
  // had no mode keeps its raw text.
  const String value = FMode ? Value() : Text();
  FMode.reset();
  if (p->IsMasked()) FMode = p->CreateMode(this);
  FModeCharCase = p->CharCase();
  FModeCaseInsensitive = p->CaseInsensitive();
  p->SetModeText(FMode ? FMode->EmptyText() : String());
  SetText(value);
}

void TcxMaskEditModel::SetText(const String& AText) {
  if (!FMode) {
    // Without a mask there is no separate value text.
    FValueText.clear();
    return TcxTextEditModel::SetText(AText);
  }
  // The standard mode shows its picture for an empty text too.
  const bool empty = AText.empty() && FMode->Kind() != emkStandard;
  // An empty text shows the regular-expression mode's EmptyText, which in the forced kind holds
  // the forced prefix.
  TcxTextEditModel::SetText(empty ? FMode->EmptyText() : FMode->FormatText(AText));
  FMode->ReplaceText(Text());
  // The standard mode moves the caret to the first editable place.
  if (FMode->Kind() == emkStandard) FMode->Home(false);
  KeepValueText();
}

void TcxMaskEditModel::ShowUnformatted(const String& AText) {
  // The text is shown as given, without FormatText.
  TcxTextEditModel::SetText(AText);
  KeepValueText();
}

void TcxMaskEditModel::KeepValueText() { FValueText = FMode ? FMode->ValueFromText(Text()) : String(); }

void TcxMaskEditModel::TextChanged() {
  KeepValueText();
  TcxTextEditModel::TextChanged();
}

void TcxMaskEditModel::SelectionMovedByUser(Integer AStart, Integer ALength) {
  TcxTextEditModel::SelectionMovedByUser(AStart, ALength);
  // Lets the mode adjust the selection after the inherited handling, for example widening a
  // standard caret to one character.
  if (FMode) FMode->CaretMoved();
}

void TcxMaskEditModel::SelectionSetByProgram() {
  if (FMode) FMode->CaretMoved();
}

void TcxMaskEditModel::ShowUserText(const String& AText, Integer ASelStart, Integer ASelLength) {
  ChangeText(AText, ASelStart, ASelLength);
}

// Without a mask any text is valid.
bool TcxMaskEditModel::IsTextValid() { return !FMode || FMode->IsValidText(Text()); }

// With a mode, the text is reduced to its unmasked value.
String TcxMaskEditModel::Value() { return FMode ? FMode->ValueFromText(Text()) : Text(); }

void TcxMaskEditModel::KeyDown(Word& Key, TShiftState Shift) {
  // Unmasked or read-only editors use the plain key handling.
  if (!FMode || ReadOnly()) return TcxTextEditModel::KeyDown(Key, Shift);
  const bool shift = Shift & ssShift, ctrl = Shift & ssCtrl;
  // Keys not listed in the switch keep passOn and go to the inherited handling.
  bool passOn = true;
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
      // The mask takes them from the lookup stepping: the text does not
      // change, and the key goes on to the editor's host (a tree list moves
      // to the row above or below). An open combo list takes them first.
      return;
    // Ctrl+Left acts as Home and Ctrl+Right as End.
    case VK_LEFT: passOn = ctrl ? FMode->Home(shift) : FMode->Left(shift); break;
    case VK_RIGHT: passOn = ctrl ? FMode->End(shift) : FMode->Right(shift); break;
    case VK_HOME: passOn = FMode->Home(shift); break;
    case VK_END: passOn = FMode->End(shift); break;
    case VK_DELETE:
      // Shift+Delete without a selection is Backspace; with one, the
      // control cuts (the model only takes the selection out through the mask).
      passOn = shift && SelLength() == 0 ? FMode->Backspace() : FMode->Delete();
      break;
    default: break;
  }
  // A key the mode leaves goes through the text editor's own key handling,
  // lookup stepping included (PageUp and PageDown step a closed list).
  if (passOn)
    TcxTextEditModel::KeyDown(Key, Shift);
  else
    Key = 0;
}

void TcxMaskEditModel::KeyPress(Char& Key) {
  if (!FMode) return TcxTextEditModel::KeyPress(Key);
  // Enter and other control characters except Backspace return with Key unchanged.
  if (Key == u'\r' || (Key < u' ' && Key != cxKeyBackspace)) return;
  if (!ReadOnly()) {
    if (Key == cxKeyBackspace)
      FMode->Backspace();
    else
      FMode->TypeChar(Key);
  }
  // Every printable key and Backspace is consumed, read-only included, so the plain handling never
  // inserts it.
  Key = 0;
}

void TcxMaskEditModel::TypePair(const String& APair) {
  // The pair is never inserted in any mask mode.
  if (!FMode) return TcxTextEditModel::TypePair(APair);
  // A mask position holds one UTF-16 unit: the pair is refused whole,
  // silently as every refused character of the standard mode.
  if (FMode->Kind() != emkStandard) Beep();
}

String TcxMaskEditModel::CutText() {
  if (!FMode) return TcxTextEditModel::CutText();
  // Read-only editors still copy; only the delete is skipped. The delete goes through the mode, so
  // the standard mode blanks the selection instead of removing it.
  String text = CopyText();
  if (!text.empty() && !ReadOnly()) FMode->Delete();
  return text;
}

bool TcxMaskEditModel::ClearSelection() {
  if (!FMode) return TcxTextEditModel::ClearSelection();
  // Reports false when nothing was cleared.
  if (ReadOnly() || SelLength() == 0) return false;
  FMode->Delete();
  return true;
}

void TcxMaskEditModel::PasteText(const String& AText) {
  if (!FMode) return TcxTextEditModel::PasteText(AText);
  if (ReadOnly() || AText.empty()) return;
  // BeforePaste, ReplaceText and TypeInto read this length while the paste runs; it is reset to 0
  // afterward.
  FMode->SetClipboardTextLength(static_cast<Integer>(AText.size()));
  FMode->BeforePaste();
  // The regular-expression modes insert; the pasted text replaces the
  // selection first.
  if (FMode->Kind() != emkStandard && SelLength() > 0) FMode->Delete();
  CommitText(AText);
  FMode->SetClipboardTextLength(0);
  FMode->AfterPaste();
}

// ---------------------------------------------------------------------------
// TcxCustomMaskEdit

TcxCustomEditClass TcxCustomMaskEditProperties::GetEditorClass() { return TcxMaskEdit::StaticClass(); }

std::unique_ptr<TcxTextEditModel> TcxCustomMaskEdit::CreateModel(TcxCustomTextEditProperties* AProperties) {
  // The model is given the editor's properties as a mask property set.
  return std::make_unique<TcxMaskEditModel>(static_cast<TcxCustomMaskEditProperties*>(AProperties), this);
}

void TcxCustomMaskEdit::PropertiesChanged(TObject* Sender) {
  // During destruction only the inherited handling runs.
  if (!IsDestroying()) {
    MaskModel()->PropertiesChanged();
    ApplyEmptyValue();
  }
  TcxCustomTextEdit::PropertiesChanged(Sender);
}

void TcxCustomMaskEdit::ApplyEmptyValue() {
  TcxMaskEditCustomMode* mode = MaskModel()->Mode();
  if (!mode || VarIsNull(EditValue())) return;
  // After a mask change, a non-null edit value that shows as empty is replaced by the mode's
  // EmptyText, unless it already equals it.
  if (mode->ApplyEmptyValue() && VarToStr(EditValue()) != mode->EmptyText()) ApplyEditValue(Variant(mode->EmptyText()));
}

void TcxCustomMaskEdit::DoEnter() {
  TcxCustomTextEdit::DoEnter();
  HandleEnter();
}

void TcxCustomMaskEdit::HandleEnter() {
  // Takes effect only when AutoSelect is set.
  if (MaskModel()->Mode() && ActiveProperties()->AutoSelect()) MaskModel()->Mode()->SelectForEntry();
}

void TcxCustomMaskEdit::DblClick() {
  TcxDestroyGuard guard(this);  // the OnDblClick handler may free the editor
  TcxCustomTextEdit::DblClick();
  // Also skipped when the editor is being destroyed.
  if (guard.Alive() && !IsDestroying()) HandleDblClick();
}

void TcxCustomMaskEdit::HandleDblClick() {
  if (MaskModel()->Mode()) MaskModel()->Mode()->SelectForEntry();
}

void TcxCustomMaskEdit::InnerMouseSelected(const TMessage& Message) {
  // A Shift+left-button press is skipped so that the inner edit can extend its selection.
  // Otherwise its selection is pulled into the model, where the mode adjusts it, and written back.
  if (!MaskModel()->Mode() || (Message.Msg == WM_LBUTTONDOWN && (Message.WParam & MK_SHIFT))) return;
  PullInnerSelection();
  SyncInnerEdit();
}

void TcxCustomMaskEdit::UpdateDisplayValue() {
  TcxMaskEditModel* model = MaskModel();
  if (!model->Mode() || Focused()) return TcxCustomTextEdit::UpdateDisplayValue();
  // Unfocused with a mask: a null edit value stays null; anything else is shown as its string
  // through the mask's display formatting.
  SetDisplayValueInternal(VarIsNull(EditValue()) ? Variant() : Variant(VarToStr(EditValue())));
}

void TcxCustomMaskEdit::ShowEditValue() {
  TcxCustomTextEdit::ShowEditValue();
  TcxMaskEditModel* model = MaskModel();
  if (!model->Mode()) return;
  // After the inherited display, the mode splits the shown text again and the inner edit is
  // synced.
  model->Mode()->ReplaceText(model->Text());
  SyncInnerEdit();
}

void TcxCustomMaskEdit::SetDisplayValue(const Variant& Value) { SetDisplayValueInternal(Value); }

void TcxCustomMaskEdit::SetDisplayValueInternal(const Variant& Value) {
  TcxMaskEditModel* model = MaskModel();
  TcxMaskEditCustomMode* mode = model->Mode();
  // While loading, the text is shown without the mask rule; Loaded applies the mask afterward.
  if (!mode || IsLoading()) return TcxCustomTextEdit::SetDisplayValue(Value);
  // Focused or a regular-expression kind: the model formats the text and
  // gives the mode the result.
  if (Focused() || mode->Kind() != emkStandard) return TcxCustomTextEdit::SetDisplayValue(Value);
  auto* properties = static_cast<TcxCustomMaskEditProperties*>(ActiveProperties());
  // Formatted with AFocused false (the value or the full picture), then shown without a second
  // formatting pass.
  model->ShowUnformatted(properties->FormatText(VarToStr(Value), false));
  mode->ReplaceText(model->Text());
  SyncInnerEdit();
}

void TcxCustomMaskEdit::Loaded() {
  // The text given while loading was shown without the mask's rule, and the
  // inherited handling shows the edit value over it: that is kept only when
  // it is a value the binding gave.
  const Variant value = EditValue();
  const String loaded = Text();
  TcxCustomTextEdit::Loaded();
  if (!MaskModel()->Mode()) return;
  // The text counts as coming from the binding when the editor is data-aware or the edit value
  // changed during the inherited Loaded.
  const bool bound = IsDataAware() || !VariantsEqualSameType(value, EditValue());
  const String text = bound ? Text() : loaded;
  // Change events are locked while the text is shown again, and unlocked on both paths.
  LockChangeEvents(true);
  try {
    SetDisplayValueInternal(Variant(text));
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

void TcxCustomMaskEdit::TextChanged() {
  // Refreshes the unmasked value before listeners of the inherited TextChanged read it.
  if (MaskModel()->Mode()) MaskModel()->KeepValueText();
  TcxCustomTextEdit::TextChanged();
}

void TcxCustomMaskEdit::InternalSetDisplayValue(const Variant& Value) {
  if (!MaskModel()->Mode()) return TcxCustomTextEdit::InternalSetDisplayValue(Value);
  // The shown text is reduced to its unmasked value before it becomes the edit value.
  ApplyEditValue(Variant(MaskModel()->Mode()->ValueFromText(VarToStr(Value))));
}

TcxCustomButtonEditProperties::TcxCustomButtonEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  // A masked editor with one ellipsis button added to its buttons.
  Buttons()->Add()->SetKind(bkEllipsis);
}

TcxCustomEditClass TcxCustomButtonEditProperties::GetEditorClass() { return TcxButtonEdit::StaticClass(); }

void cxTextAndMaskEditInitialize() {
  TcxRegisteredClasses* registry = GetEditPropertiesRegistry();
  // Each property class is registered under a display name loaded from resources; Finalize removes
  // the same three classes.
  registry->AddClass(TcxTextEditProperties::StaticClass(), LoadResourceText(cxSEditTextEditKind));
  registry->AddClass(TcxMaskEditProperties::StaticClass(), LoadResourceText(cxSEditMaskEditKind));
  registry->AddClass(TcxButtonEditProperties::StaticClass(), LoadResourceText(cxSEditButtonEditKind));
}

void cxTextAndMaskEditFinalize() {
  TcxRegisteredClasses* registry = GetEditPropertiesRegistry();
  registry->RemoveClass(TcxTextEditProperties::StaticClass());
  registry->RemoveClass(TcxMaskEditProperties::StaticClass());
  registry->RemoveClass(TcxButtonEditProperties::StaticClass());
}
