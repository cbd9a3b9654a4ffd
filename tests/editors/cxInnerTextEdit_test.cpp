// The text editor's inner edit: the interface the editor talks to it
// through (and its helper), the state saved around a keystroke, what its
// keystrokes and clipboard messages do, what it asks of the dialog keys,
// and the window procedure an editor puts in front of it while it is
// activated by a key.
#include <gtest/gtest.h>

#include "editors/cxMemo.h"
#include "editors/cxTextEdit.h"
#include "platform/gui/application.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

TcxTextEditProperties* TextProperties(TcxCustomTextEdit* AEdit) {
  return static_cast<TcxTextEditProperties*>(AEdit->Properties());
}

// The settings of the properties reach the native edit through the
// interface (text editors and memos alike), read back through it.
TEST(InnerTextEdit, ThePropertiesReachTheNativeEditThroughTheInterface) {
  TTestForm f(320, 200);
  auto* text = f.Place<TcxTextEdit>(10, 10, 150, 24);
  auto* memo = f.Place<TcxMemo>(10, 40, 150, 80);
  f.ShowForm(text);
  for (TcxCustomTextEdit* edit : {static_cast<TcxCustomTextEdit*>(text), static_cast<TcxCustomTextEdit*>(memo)}) {
    SCOPED_TRACE(edit == text ? "text" : "memo");
    IcxInnerTextEdit* inner = edit->InnerTextEdit();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetControl(), edit->InnerEdit());
    TcxTextEditProperties* p = TextProperties(edit);
    p->SetMaxLength(5);
    p->SetCharCase(ecUpperCase);
    p->SetReadOnly(true);
    p->Alignment()->SetHorz(taRightJustify);
    EXPECT_EQ(inner->GetMaxLength(), 5);
    EXPECT_EQ(edit->InnerEdit()->MaxLength(), 5);
    EXPECT_EQ(inner->GetCharCase(), ecUpperCase);
    EXPECT_TRUE(inner->GetReadOnly());
    EXPECT_TRUE(edit->InnerEdit()->ReadOnly());
    EXPECT_EQ(inner->GetAlignment(), taRightJustify);
    edit->SetEditValue(String(u"abc"));
    EXPECT_EQ(inner->GetText(), u"ABC");
    EXPECT_EQ(VarToStr(inner->GetEditValue()), u"ABC");
    p->SetReadOnly(false);
    EXPECT_FALSE(inner->GetReadOnly());
  }
  // Echo: the properties' password character, "*" for #0, none otherwise.
  TcxTextEditProperties* p = TextProperties(text);
  p->SetEchoMode(eemPassword);
  EXPECT_EQ(text->InnerTextEdit()->GetEchoMode(), eemPassword);
  EXPECT_EQ(text->InnerEdit()->PasswordChar(), u'*');
  p->SetPasswordChar(u'#');
  EXPECT_EQ(text->InnerEdit()->PasswordChar(), u'#');
  p->SetEchoMode(eemNormal);
  EXPECT_EQ(text->InnerEdit()->PasswordChar(), Char(0));
}

// In place, UseLeftAlignmentOnEditing shows the text left aligned while the
// interface keeps the alignment asked for.
TEST(InnerTextEdit, AnInplaceEditorEditsLeftAligned) {
  TTestForm f(320, 120);
  auto* edit = new TcxTextEdit(f.Form, true);
  edit->SetParent(f.Form);
  f.ShowForm();
  TextProperties(edit)->Alignment()->SetHorz(taRightJustify);
  EXPECT_EQ(edit->InnerTextEdit()->GetAlignment(), taRightJustify);
  EXPECT_EQ(edit->InnerEdit()->Alignment(), taLeftJustify);
  TextProperties(edit)->SetUseLeftAlignmentOnEditing(false);
  EXPECT_EQ(edit->InnerEdit()->Alignment(), taRightJustify);
}

// A keystroke changed the state when the window is missing, the selection
// moved or the text differs other than in case.
TEST(InnerTextEdit, TheSavedStateTellsWhetherAKeystrokeChangedAnything) {
  TTestForm f(320, 120);
  auto* edit = f.Place<TcxTextEdit>(10, 10, 150, 24);
  f.ShowForm(edit);
  IcxInnerTextEdit* inner = edit->InnerTextEdit();
  struct TCase {
    const char* Name;
    const char16_t* Text;
    Integer SelStart, SelLength;
    bool Changed;
  } cases[] = {{"nothing", u"Granite", 2, 1, false},   {"case only", u"GRANITE", 2, 1, false},
               {"text", u"Granites", 2, 1, true},      {"caret", u"Granite", 3, 1, true},
               {"selection length", u"Granite", 2, 0, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    inner->SetText(u"Granite");
    inner->SetSelStart(2);
    inner->SetSelLength(1);
    TcxCustomInnerTextEditPrevState state;
    SaveTextEditState(inner, true, state);
    EXPECT_TRUE(state.IsPrevTextSaved);
    inner->SetText(c.Text);
    inner->SetSelStart(c.SelStart);
    inner->SetSelLength(c.SelLength);
    EXPECT_EQ(CheckTextEditState(inner, state), c.Changed);
  }
  // Without a window every keystroke counts as a change.
  TcxTextEdit windowless(nullptr);
  TcxCustomInnerTextEditPrevState state;
  SaveTextEditState(windowless.InnerTextEdit(), true, state);
  EXPECT_TRUE(CheckTextEditState(windowless.InnerTextEdit(), state));
}

}  // namespace
