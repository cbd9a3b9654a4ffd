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
#include "platform/gui/stdctrls.h"
#include "platform/gui/testinput.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

TcxCustomTextEditProperties* TextProperties(TcxCustomTextEdit* AEdit) {
  return static_cast<TcxCustomTextEditProperties*>(AEdit->Properties());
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
    TcxCustomTextEditProperties* p = TextProperties(edit);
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
  TcxCustomTextEditProperties* p = TextProperties(text);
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

// A key typed into the inner edit that changed nothing there goes on to the
// after-key-down notice (with the key it was, also when the text's keys
// took it); one that moved the caret or changed the text does not.
TEST(InnerTextEdit, OnlyAKeyThatChangedNothingGoesOnAfterTheEditor) {
  TTestForm f(320, 120);
  auto* edit = f.Place<TcxTextEdit>(10, 10, 150, 24);
  f.ShowForm(edit);
  std::vector<Word> heard;
  edit->OnAfterKeyDown = TKeyEvent(f.Form, [&](TObject*, Word& Key, TShiftState) { heard.push_back(Key); });
  struct TCase {
    const char* Name;
    Integer Caret;
    Word Key;
    bool Heard;
  } cases[] = {{"Left at the start", 0, VK_LEFT, true},  {"Left inside", 2, VK_LEFT, false},
               {"Right at the end", 4, VK_RIGHT, true},  {"Right inside", 2, VK_RIGHT, false},
               {"Home at the start", 0, VK_HOME, true},  {"Up", 2, VK_UP, true},
               {"Backspace at the start", 0, VK_BACK, false /* an editor key */}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    edit->SetEditValue(String(u"rock"));
    edit->SetSelection(c.Caret, 0);
    heard.clear();
    f.Key(c.Key);
    EXPECT_EQ(heard, c.Heard ? std::vector<Word>{c.Key} : std::vector<Word>{});
  }
}

// The inner edit's own read-only state decides: WM_CUT copies, WM_CLEAR is
// ignored.
TEST(InnerTextEdit, AReadOnlyInnerEditCopiesOnCutAndIgnoresClear) {
  TTestForm f(320, 120);
  auto* edit = f.Place<TcxTextEdit>(10, 10, 150, 24);
  f.ShowForm(edit);
  edit->SetEditValue(String(u"basalt"));
  Clipboard()->SetAsText(u"before");
  edit->InnerTextEdit()->SetReadOnly(true);
  edit->SetSelection(0, 3);
  edit->InnerTextEdit()->SetReadOnly(true);
  SendMessage(edit->InnerEdit()->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(edit->Text(), u"basalt");
  EXPECT_EQ(Clipboard()->AsText(), u"bas");
  edit->InnerTextEdit()->SetReadOnly(true);
  SendMessage(edit->InnerEdit()->Handle(), WM_CLEAR, 0, 0);
  EXPECT_EQ(edit->Text(), u"basalt");
  EXPECT_FALSE(edit->IsModified());
  // Writable again, both change the text.
  edit->InnerTextEdit()->SetReadOnly(false);
  SendMessage(edit->InnerEdit()->Handle(), WM_CLEAR, 0, 0);
  EXPECT_EQ(edit->Text(), u"alt");
}

// What the inner edit asks of the dialog keys: characters, Tab unless Ctrl
// is down, every key in place.
TEST(InnerTextEdit, TheInnerEditWantsCharactersTabAndInPlaceEveryKey) {
  TTestForm f(320, 120);
  auto* standAlone = f.Place<TcxTextEdit>(10, 10, 150, 24);
  auto* inplace = new TcxTextEdit(f.Form, true);
  inplace->SetParent(f.Form);
  inplace->SetBounds(10, 40, 150, 24);
  f.ShowForm(standAlone);
  struct TCase {
    const char* Name;
    TcxTextEdit* Edit;
    bool Ctrl;
    LRESULT Wanted, NotWanted;
  } cases[] = {
      {"stand-alone", standAlone, false, DLGC_WANTCHARS | DLGC_WANTTAB, DLGC_WANTALLKEYS},
      {"stand-alone, Ctrl down", standAlone, true, DLGC_WANTCHARS, DLGC_WANTTAB | DLGC_WANTALLKEYS},
      {"in place", inplace, false, DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTALLKEYS, 0},
      {"in place, Ctrl down", inplace, true, DLGC_WANTCHARS | DLGC_WANTALLKEYS, DLGC_WANTTAB},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Ctrl) TestKeyPress(VK_CONTROL);
    const LRESULT code = c.Edit->InnerEdit()->Perform(WM_GETDLGCODE);
    if (c.Ctrl) TestKeyRelease(VK_CONTROL);
    EXPECT_EQ(code & c.Wanted, c.Wanted);
    EXPECT_EQ(code & c.NotWanted, 0);
  }
}

// Enter in a stand-alone editor is the form's (its default button); in an
// in-place editor, which wants every key, it stays with the editor.
TEST(InnerTextEdit, EnterInAnInplaceEditorDoesNotReachTheDefaultButton) {
  for (bool isInplace : {false, true}) {
    SCOPED_TRACE(isInplace ? "in place" : "stand-alone");
    TTestForm f(320, 120);
    auto* button = f.Place<TButton>(200, 10, 80, 24);
    button->SetDefault(true);
    Integer clicks = 0;
    button->OnClick = TNotifyEvent(f.Form, [&](TObject*) { ++clicks; });
    auto* edit = new TcxTextEdit(f.Form, isInplace);
    edit->SetParent(f.Form);
    edit->SetBounds(10, 10, 150, 24);
    f.ShowForm(edit);
    ASSERT_TRUE(edit->InnerEdit()->Focused());
    f.Key(VK_RETURN);
    EXPECT_EQ(clicks, isInplace ? 0 : 1);
  }
}

// An editor that writes down the inner edit's messages it sees in front of
// the inner edit's window procedure.
class TSubclassingEdit : public TcxTextEdit {
  KORVANE_CLASS(TSubclassingEdit, TcxTextEdit)
  using TcxTextEdit::TcxTextEdit;
  std::vector<UINT> Seen;
  void InnerEditWndProc(TMessage& Message) override {
    Seen.push_back(Message.Msg);
    TcxTextEdit::InnerEditWndProc(Message);
  }
};

// Activated by a key, the editor stands in front of its inner edit's window
// procedure while the key is typed, and steps back afterwards.
TEST(InnerTextEdit, ActivationByAKeySubclassesTheInnerEditMeanwhile) {
  TTestForm f(320, 120);
  auto* edit = new TSubclassingEdit(f.Form, true);
  edit->SetParent(f.Form);
  edit->SetBounds(10, 10, 150, 24);
  edit->Hide();
  f.ShowForm();
  const TWndMethod before = edit->InnerEdit()->WindowProc;
  TcxCustomEditData* data = nullptr;
  edit->ActivateByKey(u'q', data);
  Application->ProcessMessages();
  EXPECT_EQ(edit->Text(), u"q");
  EXPECT_NE(std::find(edit->Seen.begin(), edit->Seen.end(), UINT(WM_CHAR)), edit->Seen.end());
  EXPECT_FALSE(edit->IsInnerEditSubclassed());
  EXPECT_TRUE(edit->InnerEdit()->WindowProc == before);
  // Typed later, the keys no longer pass it.
  edit->Seen.clear();
  f.Type(u"z");
  EXPECT_EQ(edit->Text(), u"qz");
  EXPECT_TRUE(edit->Seen.empty());
  // Subclassing twice keeps one entry; stepping back leaves a procedure
  // put in front later alone.
  edit->SubclassInnerEdit();
  edit->SubclassInnerEdit();
  const TWndMethod ours = edit->InnerEdit()->WindowProc;
  TWndMethod later(f.Form, [ours](TMessage& M) { ours(M); });
  edit->InnerEdit()->WindowProc = later;
  edit->UnsubclassInnerEdit();
  EXPECT_TRUE(edit->InnerEdit()->WindowProc == later);
  edit->InnerEdit()->WindowProc = before;
}

// An editor that writes down the order of what its loading applies.
class TLoadingEdit : public TcxTextEdit {
  KORVANE_CLASS(TLoadingEdit, TcxTextEdit)
  using TcxTextEdit::TcxTextEdit;
  std::vector<std::string> Steps;
  void PropertiesChanged(TObject* Sender) override {
    Steps.push_back("properties");
    TcxTextEdit::PropertiesChanged(Sender);
  }
  void ContainerStyleChanged() override {
    Steps.push_back("style");
    TcxTextEdit::ContainerStyleChanged();
  }
};

// Loading ends with the normal style applied after the properties.
TEST(InnerTextEdit, LoadingAppliesTheNormalStyleLast) {
  TTestForm f(320, 120);
  auto* edit = f.Place<TLoadingEdit>(10, 10, 150, 24);
  edit->SetLoading(true);
  edit->Steps.clear();
  edit->SetLoading(false);
  ASSERT_FALSE(edit->Steps.empty());
  EXPECT_EQ(edit->Steps.back(), "style");
  EXPECT_NE(std::find(edit->Steps.begin(), edit->Steps.end(), "properties"), edit->Steps.end());
}

// DoEditing is marked as running while it asks (OnEditing sees it).
TEST(InnerTextEdit, DoEditingIsMarkedWhileItAsks) {
  TcxTextEdit edit(nullptr);
  bool seen = false;
  edit.OnEditing = TcxEditEditingEvent(&edit, [&](TObject*, bool&) { seen = edit.IsDoingEditing(); });
  EXPECT_TRUE(edit.DoEditing());
  EXPECT_TRUE(seen);
  EXPECT_FALSE(edit.IsDoingEditing());
}

}  // namespace
