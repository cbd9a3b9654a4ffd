// The masked editor control in a real (offscreen) window: the editor's text
// is the value its shown text stands for, not the picture; a display value
// is shown as the display-text rule has it and the mode is given what was
// shown.
#include <gtest/gtest.h>

#include "editors/cxMaskEdit.h"
#include "platform/gui/application.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"
#include "tests/editors/cxEditKeyScript.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

struct TSeparatorsScope {
  TSeparatorsScope() { FormatSettings().TimeSeparator = u':'; }
  ~TSeparatorsScope() { FormatSettings() = Saved; }
  TFormatSettings Saved = FormatSettings();
};

struct TMaskFixture : TTestForm {
  TMaskFixture() : TTestForm(320, 160) {
    Mask = Place<TcxMaskEdit>(10, 10, 150, 24);
    Other = Place<TcxMaskEdit>(10, 50, 150, 24);
    ShowForm();
  }
  TcxMaskEditProperties* Props() { return static_cast<TcxMaskEditProperties*>(Mask->Properties()); }
  TSeparatorsScope Separators;
  TcxMaskEdit* Mask;
  TcxMaskEdit* Other;
};

TEST(MaskEditControl, TheEditorsTextIsTheValueOfTheShownText) {
  struct TCase {
    TcxEditMaskKind Kind;
    const char16_t* Mask;
    const char16_t* Typed;
    const char* Shown;
    const char* Text;
  };
  const TCase cases[] = {
      {emkStandard, u"00:00;0;_", u"123", "12:3_", "123 "},
      {emkStandard, u"00:00", u"123", "12:3_", "12:3 "},
      {emkStandard, u"00:00;0;_", u"1234", "12:34", "1234"},
      {emkRegExpr, u"\\d+", u"42", "42", "42"},
      {emkRegExprEx, u"\\d\\d-\\d\\d", u"123", "12-3", "12-3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Mask));
    TMaskFixture f;
    f.Props()->SetMaskKind(c.Kind);
    f.Props()->SetEditMask(c.Mask);
    f.Focus(f.Mask);
    TestTypeText(c.Typed);
    EXPECT_EQ(Utf8(f.Mask->InnerEdit()->Text()), c.Shown);
    EXPECT_EQ(Utf8(f.Mask->GetCurrentDisplayText()), c.Shown);
    EXPECT_EQ(Utf8(f.Mask->Text()), c.Text);
  }
}

// Text set from outside (WM_SETTEXT) and a value stored by code keep the
// editor's text in step with what it shows, also after the mask changes.
TEST(MaskEditControl, TheTextFollowsTextSetFromOutsideAndANewMask) {
  TMaskFixture f;
  f.Props()->SetEditMask(u"00:00;0;_");
  f.Focus(f.Mask);
  SendMessage(f.Mask->InnerEdit()->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"0930"));
  EXPECT_EQ(Utf8(f.Mask->GetCurrentDisplayText()), "09:30");
  EXPECT_EQ(Utf8(f.Mask->Text()), "0930");
  f.Mask->SetEditValue(String(u"1145"));
  EXPECT_EQ(Utf8(f.Mask->Text()), "1145");
  f.Props()->SetEditMask(u"00:00");
  EXPECT_EQ(Utf8(f.Mask->GetCurrentDisplayText()), "11:45");
  EXPECT_EQ(Utf8(f.Mask->Text()), "11:45");
  f.Props()->SetEditMask(String());
  EXPECT_EQ(f.Mask->Text(), f.Mask->GetCurrentDisplayText());
}

// Focused or a regular-expression kind: the value formatted by the mask;
// unfocused standard: the picture only with AlwaysShowBlanksAndLiterals,
// else the value's own text. The mode is then given the shown text.
TEST(MaskEditControl, ADisplayValueIsShownByTheDisplayTextRule) {
  struct TCase {
    const char* Name;
    TcxEditMaskKind Kind;
    const char16_t* Mask;
    bool Always;
    bool Focused;
    const char* Shown;
  };
  const TCase cases[] = {
      {"focused standard", emkStandard, u"00:00;0;_", false, true, "12:3_"},
      {"unfocused standard", emkStandard, u"00:00;0;_", false, false, "123 "},
      {"unfocused standard, blanks and literals", emkStandard, u"00:00;0;_", true, false, "12:3_"},
      {"unfocused regular expression", emkRegExprEx, u"\\d\\d-\\d\\d", false, false, "12-3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMaskFixture f;
    f.Props()->SetMaskKind(c.Kind);
    f.Props()->SetEditMask(c.Mask);
    f.Props()->SetAlwaysShowBlanksAndLiterals(c.Always);
    f.Focus(c.Focused ? static_cast<TWinControl*>(f.Mask) : f.Other);
    f.Mask->SetDisplayValue(Variant(String(u"123 ")));
    EXPECT_EQ(Utf8(f.Mask->GetCurrentDisplayText()), c.Shown);
    EXPECT_EQ(Utf8(f.Mask->InnerEdit()->Text()), c.Shown);
    if (auto* re = dynamic_cast<TcxMaskEditRegExprMode*>(f.Mask->MaskModel()->Mode())) {
      // The engine was fed with what is shown: the caret at its end.
      EXPECT_EQ(Utf8(re->Head()), c.Shown);
      EXPECT_TRUE(re->Tail().empty());
    }
  }
}

// Each key tells one change with the text it leaves, in every mode: the
// forced characters come with the key that brought them and go with the
// Backspace or Delete that takes their character (no change for a text on
// its way), and a refused key tells none.
TEST(MaskEditControl, EachKeyTellsOneChangeWithTheTextItLeaves) {
  struct TCase {
    TcxEditMaskKind Kind;
    const char16_t* Mask;
    const char16_t* Value;   // shown before the editor is entered (AutoSelect selects it)
    const char16_t* Script;  // typed; kBack, kDel and kLeft stand for their keys
    const char* Changes;
  };
  const TCase cases[] = {
      {emkStandard, u"00:00;1;_", u"", u"12\u232B", "[1_:__][12:__][1_:__]"},
      {emkStandard, u"00:00;1;_", u"12:34", u"5", "[5_:__]"},
      {emkRegExpr, u"\\d\\d-\\d\\d", u"", u"12-x\u232B", "[1][12][12-][12]"},
      {emkRegExprEx, u"\\d\\d-\\d\\d", u"", u"12\u232B", "[1][12-][1]"},
      {emkRegExprEx, u"\\d\\d-\\d\\d", u"", u"123\u2190\u2190\u2326", "[1][12-][12-3][12]"},
      {emkRegExprEx, u"'AB'\\d\\d", u"", u"1\u232B\u232B", "[AB1][AB]"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Mask) + " <- " + Utf8(c.Script));
    TMaskFixture f;
    f.Props()->SetMaskKind(c.Kind);
    f.Props()->SetEditMask(c.Mask);
    f.Mask->SetEditValue(String(c.Value));
    f.Focus(f.Mask);
    std::string changes;
    f.Props()->OnChange = TNotifyEvent(f.Mask, [&](TObject*) { changes += "[" + Utf8(f.Mask->GetCurrentDisplayText()) + "]"; });
    for (Char key : String(c.Script)) {
      switch (key) {
        case kBack: f.Key(VK_BACK); break;
        case kDel: f.Key(VK_DELETE); break;
        case kLeft: f.Key(VK_LEFT); break;
        default: f.Type(String(1, key));
      }
    }
    EXPECT_EQ(changes, c.Changes);
  }
}

// A press in the text tells the mode the caret moved at once: a standard
// mask shows the character at the new caret selected, before any key.
TEST(MaskEditControl, APressInTheTextSelectsTheCharacterAtTheCaret) {
  TMaskFixture f;
  f.Props()->SetEditMask(u"00:00;1;_");
  f.Mask->SetEditValue(String(u"12:34"));
  f.Focus(f.Mask);
  f.Mask->SetSelection(3, 0);
  TestClick(f.Mask->InnerEdit()->Handle(), TPoint{1, 8});
  Application->ProcessMessages();
  EXPECT_EQ(f.Mask->SelStart(), 0);
  EXPECT_EQ(f.Mask->SelLength(), 1);
  EXPECT_EQ(f.Mask->InnerEdit()->SelLength(), 1);
}

// SelStart and SelLength set by the program tell the mode the caret moved,
// as the selection set as a pair does: a standard mask selects the
// character at a bare caret, a regular expression types at the new caret.
TEST(MaskEditControl, SelStartAndSelLengthSetByTheProgramMoveTheModesCaret) {
  struct TCase {
    TcxEditMaskKind Kind;
    const char16_t* Mask;  // empty: no mask
    const char16_t* Value;
    Integer SelStart;
    Integer SelLength;  // -1: SelLength is not set
    const char16_t* Typed;
    Integer StartAfter, LengthAfter;  // before typing
    const char* Shown;
  };
  const TCase cases[] = {
      {emkStandard, u"00:00;1;_", u"12:34", 3, -1, u"", 3, 1, "12:34"},
      {emkStandard, u"00:00;1;_", u"12:34", 3, -1, u"9", 3, 1, "12:94"},
      {emkStandard, u"00:00;1;_", u"12:34", 0, 2, u"", 0, 2, "12:34"},
      {emkStandard, u"00:00;1;_", u"12:34", 1, 0, u"", 1, 1, "12:34"},
      {emkRegExpr, u"\\d+", u"12", 0, -1, u"3", 0, 0, "312"},
      {emkRegExpr, u"\\d+", u"12", 1, 1, u"5", 1, 1, "15"},
      {emkRegExprEx, u"\\d\\d-\\d\\d", u"12-34", 3, -1, u"5", 3, 0, "12-5"},
      {emkStandard, u"", u"abcdef", 2, 3, u"", 2, 3, "abcdef"},
      {emkStandard, u"", u"abcdef", 4, 9, u"", 4, 2, "abcdef"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Mask) + " " + std::to_string(c.SelStart) + "," + std::to_string(c.SelLength));
    TMaskFixture f;
    f.Props()->SetMaskKind(c.Kind);
    f.Props()->SetEditMask(c.Mask);
    f.Mask->SetEditValue(String(c.Value));
    f.Focus(f.Mask);
    f.Mask->SetSelStart(c.SelStart);
    if (c.SelLength >= 0) f.Mask->SetSelLength(c.SelLength);
    EXPECT_EQ(f.Mask->SelStart(), c.StartAfter);
    EXPECT_EQ(f.Mask->SelLength(), c.LengthAfter);
    EXPECT_EQ(f.Mask->InnerEdit()->SelStart(), c.StartAfter);
    EXPECT_EQ(f.Mask->InnerEdit()->SelLength(), c.LengthAfter);
    f.Type(c.Typed);
    EXPECT_EQ(Utf8(f.Mask->GetCurrentDisplayText()), c.Shown);
  }
}

// After a paste the regular-expression modes leave the caret right after
// the pasted characters, with the forced characters they brought, and
// nothing selected; a pasted character that spells out a forced one the
// pattern has just typed stands for it (no beep, no second copy), and a
// tail that still fits stays behind the caret.
TEST(MaskEditControl, APasteLeavesTheCaretAfterThePastedCharacters) {
  struct TCase {
    TcxEditMaskKind Kind;
    const char16_t* Mask;
    const char16_t* Value;
    Integer SelStart, SelLength;  // before the paste
    const char16_t* Pasted;
    const char* Shown;
    Integer Caret;
    Integer Beeps;  // -1: not counted
  };
  const TCase cases[] = {
      {emkRegExprEx, u"\\d\\d-\\d\\d", u"", 0, 0, u"12", "12-", 3, 0},
      {emkRegExprEx, u"\\d\\d-\\d\\d", u"", 0, 0, u"1234", "12-34", 5, 0},
      {emkRegExprEx, u"\\d\\d-\\d\\d", u"", 0, 0, u"12-34", "12-34", 5, 0},
      {emkRegExprEx, u"\\d\\d-\\d\\d", u"", 0, 0, u"12-", "12-", 3, 0},
      {emkRegExprEx, u"\\d\\d'=>'\\d\\d", u"", 0, 0, u"12=>34", "12=>34", 6, 0},
      {emkRegExprEx, u"\\d-+\\d", u"", 0, 0, u"1-2", "1-2", 3, 0},
      {emkRegExprEx, u"\\d-+\\d", u"", 0, 0, u"1--2", "1--2", 4, 0},
      {emkRegExprEx, u"\\d\\d-\\d\\d", u"", 0, 0, u"12x-34", "12-34", 5, 1},
      {emkRegExprEx, u"\\d\\d-\\d\\d", u"12-34", 0, 5, u"56", "56-", 3, 0},
      {emkRegExprEx, u"'AB'\\d\\d", u"", 0, 0, u"12", "AB12", 4, 0},
      {emkRegExprEx, u"\\d+", u"15", 1, 0, u"234", "12345", 4, 0},
      {emkRegExpr, u"\\d+", u"15", 1, 0, u"234", "12345", 4, 0},
      {emkRegExpr, u"\\d\\d-\\d\\d", u"", 0, 0, u"12-34", "12-34", 5, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Mask) + " <- " + Utf8(c.Pasted));
    TMaskFixture f;
    f.Props()->SetMaskKind(c.Kind);
    f.Props()->SetEditMask(c.Mask);
    f.Props()->SetBeepOnError(true);
    f.Mask->SetEditValue(String(c.Value));
    f.Focus(f.Mask);
    f.Mask->SetSelection(c.SelStart, c.SelLength);
    const Integer beeps = f.Mask->Model()->BeepCount();
    Clipboard()->SetAsText(c.Pasted);
    f.Key('V', tkCtrl);
    EXPECT_EQ(Utf8(f.Mask->GetCurrentDisplayText()), c.Shown);
    EXPECT_EQ(f.Mask->SelStart(), c.Caret);
    EXPECT_EQ(f.Mask->SelLength(), 0);
    EXPECT_EQ(f.Mask->InnerEdit()->SelStart(), c.Caret);
    if (c.Beeps >= 0) {
      EXPECT_EQ(f.Mask->Model()->BeepCount() - beeps, c.Beeps);
    }
    // The mode took the split where the caret is: the next character goes there.
    if (auto* re = dynamic_cast<TcxMaskEditRegExprMode*>(f.Mask->MaskModel()->Mode())) {
      EXPECT_EQ(Utf8(re->Head()), Utf8(f.Mask->GetCurrentDisplayText()).substr(0, c.Caret));
    }
  }
  // Only a paste spells out the forced characters: a hyphen typed after the
  // pasted digits is refused like any key the pattern does not take.
  TMaskFixture f;
  f.Props()->SetMaskKind(emkRegExprEx);
  f.Props()->SetEditMask(u"\\d\\d-\\d\\d");
  f.Props()->SetBeepOnError(true);
  f.Focus(f.Mask);
  Clipboard()->SetAsText(u"12");
  f.Key('V', tkCtrl);
  const Integer beeps = f.Mask->Model()->BeepCount();
  f.Type(u"-3");
  EXPECT_EQ(Utf8(f.Mask->GetCurrentDisplayText()), "12-3");
  EXPECT_EQ(f.Mask->Model()->BeepCount() - beeps, 1);
}

// A binding that gives the value stored in it when asked (as a data field
// would at the end of loading).
class TStoredBinding : public TcxEditDataBinding {
  KORVANE_CLASS(TStoredBinding, TcxEditDataBinding)
  using TcxEditDataBinding::TcxEditDataBinding;
  void Refresh() override {
    if (!VarIsNull(Stored)) Edit()->SetEditValue(Stored);
  }
  Variant Stored = Null();
};

class TBoundMaskEdit : public TcxMaskEdit {
  KORVANE_CLASS(TBoundMaskEdit, TcxMaskEdit)
  using TcxMaskEdit::TcxMaskEdit;
  TcxEditDataBindingClass GetDataBindingClass() const override { return TStoredBinding::StaticClass(); }
  TStoredBinding* Binding() { return static_cast<TStoredBinding*>(DataBinding()); }
};

// A text given while loading is shown again by the mask's rule once loading
// has ended (a value the binding gives then wins), with the change events
// held back to one at most.
TEST(MaskEditControl, AfterLoadingTheLoadedTextIsShownAgainByTheMasksRule) {
  struct TCase {
    const char* Name;
    TcxEditMaskKind Kind;
    const char16_t* Mask;
    bool Always;
    const char16_t* Bound;  // nullptr: the binding gives nothing
    const char* Shown;
  };
  const TCase cases[] = {
      {"blanks and literals", emkStandard, u"00:00;0;_", true, nullptr, "12:3_"},
      {"the value's text", emkStandard, u"00:00;0;_", false, nullptr, "123 "},
      {"regular expression", emkRegExprEx, u"\\d\\d-\\d\\d", false, nullptr, "12-3"},
      {"bound", emkStandard, u"00:00;0;_", true, u"0930", "09:30"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestForm f(320, 160);
    auto* edit = f.Place<TBoundMaskEdit>(10, 10, 150, 24);
    auto* other = f.Place<TcxMaskEdit>(10, 50, 150, 24);
    f.ShowForm();
    f.Focus(other);
    TSeparatorsScope separators;
    auto* props = static_cast<TcxMaskEditProperties*>(edit->Properties());
    props->SetMaskKind(c.Kind);
    props->SetEditMask(c.Mask);
    props->SetAlwaysShowBlanksAndLiterals(c.Always);
    Integer changes = 0;
    props->OnChange = TNotifyEvent(edit, [&](TObject*) { ++changes; });
    edit->SetLoading(true);
    if (c.Bound) edit->Binding()->Stored = String(c.Bound);
    edit->SetDisplayValue(Variant(String(u"123")));
    const Integer changesWhileLoading = changes;
    edit->SetLoading(false);
    EXPECT_EQ(Utf8(edit->GetCurrentDisplayText()), c.Shown);
    EXPECT_EQ(Utf8(edit->InnerEdit()->Text()), c.Shown);
    EXPECT_LE(changes - changesWhileLoading, 1);
  }
}

}  // namespace
