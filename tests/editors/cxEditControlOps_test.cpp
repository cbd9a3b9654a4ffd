// The editor control's small operations through real editors on a shown
// form: Tab as an in-place editor's dialog key, the value-setting and
// editing-check brackets with ModifyAndClick and clicks while loading, the
// key-down event, focus within the editor, the inner-edit and auto-height
// queries, released keys, an editor shown again being laid out, and the
// inner edit following its editor's buttons when the settings change.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "../platform/gui/guitestutil.h"
#include "editors/cxCheckBox.h"
#include "editors/cxMaskEdit.h"
#include "editors/cxMemo.h"
#include "editors/cxSpinEdit.h"
#include "editors/cxTextEdit.h"
#include "platform/gui/application.h"
#include "platform/gui/forms.h"
#include "platform/gui/hints.h"
#include "platform/gui/testinput.h"
#include "platform/gui/timers.h"
#include "platform/gui/windowing.h"

namespace {

// A text editor that tells what the protected hooks saw.
class TProbeEdit : public TcxTextEdit {
  KORVANE_CLASS(TProbeEdit, TcxTextEdit)
  using TcxTextEdit::TcxTextEdit;
  bool ClickAllowedWhileLoading() override { return AllowLoadingClicks; }
  void ClickNow() { Click(); }
  bool AllowLoadingClicks = false;
  std::vector<Word> Released;

protected:
  void HandleKeyReleased(Word& Key, TShiftState Shift) override {
    Released.push_back(Key);
    TcxTextEdit::HandleKeyReleased(Key, Shift);
  }
};

struct TOpsFixture : TTestForm {
  TOpsFixture() : TTestForm(320, 200) {
    Edit = Place<TProbeEdit>(10, 10, 150, 24);
    Other = Place<TcxTextEdit>(10, 60, 150, 24);
    Edit->OnClick = TNotifyEvent(this, [this](TObject*) { ++Clicks; });
    ShowForm();
  }
  TProbeEdit* Edit;
  TcxTextEdit* Other;
  Integer Clicks = 0;
};

TEST(cxEditControlOps, InPlaceOnlyAKindWithoutInnerEditTakesTab) {
  struct TCase {
    const char* Name;
    TcxCustomEditClass Class;
    bool Inplace;
    bool WantsTab;
  };
  const TCase cases[] = {
      {"text editor in place", TcxTextEdit::StaticClass(), true, false},
      {"check box in place", TcxCheckBox::StaticClass(), true, true},
      {"text editor stand-alone", TcxTextEdit::StaticClass(), false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TcxCustomEdit> edit(c.Inplace ? CreateInplaceEditor(c.Class, nullptr)
                                                  : static_cast<TcxCustomEdit*>(c.Class->Create(nullptr)));
    EXPECT_EQ((edit->Keys() & dkTab) != 0, c.WantsTab);
    EXPECT_EQ((edit->Keys() & dkArrows) != 0, c.Inplace);
  }
}

TEST(cxEditControlOps, TheValueSettingBracketHoldsClicksBack) {
  TOpsFixture f;
  f.Edit->BeginValueSetting(false);  // never below 0
  f.Edit->ModifyAndClick();
  EXPECT_EQ(f.Clicks, 1);
  EXPECT_TRUE(f.Edit->IsModified());
  f.Edit->SetModified(false);
  f.Edit->BeginValueSetting(true);
  f.Edit->ModifyAndClick();
  EXPECT_EQ(f.Clicks, 1) << "no click while a value is being set";
  EXPECT_TRUE(f.Edit->IsModified());
  f.Edit->BeginValueSetting(false);
  f.Edit->ModifyAndClick();
  EXPECT_EQ(f.Clicks, 2);
}

TEST(cxEditControlOps, AValueSetDuringTheEditingCheckIsIgnored) {
  TOpsFixture f;
  f.Edit->SetEditValue(String(u"kept"));
  f.Edit->BeginEditingCheck(false);  // never below 0
  f.Edit->BeginEditingCheck(true);
  f.Edit->SetEditValue(String(u"lost"));
  EXPECT_EQ(VarToStr(f.Edit->EditValue()), u"kept");
  f.Edit->BeginEditingCheck(false);
  f.Edit->SetEditValue(String(u"new"));
  EXPECT_EQ(VarToStr(f.Edit->EditValue()), u"new");
}

// A binding that holds a value of its own and hands it to the editor
// whenever it is refreshed.
class TValueBinding : public TcxEditDataBinding {
  KORVANE_CLASS(TValueBinding, TcxEditDataBinding)
  using TcxEditDataBinding::TcxEditDataBinding;
  void Refresh() override { Edit()->SetEditValue(Stored); }
  Variant Stored = Null();
};

class TBoundEdit : public TcxTextEdit {
  KORVANE_CLASS(TBoundEdit, TcxTextEdit)
  using TcxTextEdit::TcxTextEdit;
  TcxEditDataBindingClass GetDataBindingClass() const override { return TValueBinding::StaticClass(); }
  TValueBinding* Binding() { return static_cast<TValueBinding*>(DataBinding()); }
};

TEST(cxEditControlOps, AnEditorThatHasBeenLoadedTakesItsBindingsValue) {
  TTestForm f(320, 200);
  auto* edit = f.Place<TBoundEdit>(10, 10, 150, 24);
  f.ShowForm();
  edit->SetLoading(true);
  edit->Binding()->Stored = String(u"玄武岩");  // what loading bound it to
  EXPECT_EQ(VarToStr(edit->EditValue()), u"");
  edit->SetLoading(false);
  EXPECT_EQ(VarToStr(edit->EditValue()), u"玄武岩");
  EXPECT_EQ(edit->Text(), u"玄武岩");
}

TEST(cxEditControlOps, ClicksWhileLoadingOnlyWhenTheKindAllowsThem) {
  for (bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    TOpsFixture f;
    f.Edit->AllowLoadingClicks = allowed;
    f.Edit->SetLoading(true);
    f.Edit->ClickNow();
    f.Edit->SetLoading(false);
    EXPECT_EQ(f.Clicks, allowed ? 1 : 0);
  }
}

TEST(cxEditControlOps, TheKeyDownEventFiresWhenAssigned) {
  TOpsFixture f;
  Word key = VK_F2;
  f.Edit->FireKeyDownEvent(key, 0);  // unassigned: nothing
  std::vector<Word> seen;
  f.Edit->OnKeyDown = TKeyEvent(&f, [&](TObject*, Word& K, TShiftState) { seen.push_back(K); });
  f.Edit->FireKeyDownEvent(key, 0);
  EXPECT_EQ(seen, (std::vector<Word>{VK_F2}));
}

TEST(cxEditControlOps, FocusWithinCountsTheFormsActiveControl) {
  TOpsFixture f;
  f.Focus(f.Other);
  EXPECT_FALSE(f.Edit->HasFocusWithin());
  f.Focus(f.Edit);
  EXPECT_TRUE(f.Edit->HasFocusWithin());
  // The program goes to the background: the form keeps the editor active.
  TestSetApplicationActive(false);
  Application->ProcessMessages();
  EXPECT_TRUE(f.Edit->HasFocusWithin());
  TestSetApplicationActive(true);
  f.Focus(f.Other);
  EXPECT_FALSE(f.Edit->HasFocusWithin());
}

TEST(cxEditControlOps, TheFocusedStateFollowsTheProgramGoingToTheBackground) {
  // A text editor (its inner edit holds the focus) and a check box (its own
  // window does): each focus change the editor sees is told once.
  for (TcxCustomEditClass kind : {TcxTextEdit::StaticClass(), TcxCheckBox::StaticClass()}) {
    SCOPED_TRACE(kind == TcxTextEdit::StaticClass() ? "text editor" : "check box");
    TOpsFixture f;
    auto* edit = static_cast<TcxCustomEdit*>(kind->Create(f.Form));
    edit->SetParent(f.Form);
    edit->SetBounds(10, 110, 150, 24);
    Integer changes = 0;
    edit->OnFocusChanged = TNotifyEvent(&f, [&](TObject*) { ++changes; });
    f.Focus(edit);
    EXPECT_EQ(changes, 1);
    TestSetApplicationActive(false);
    Application->ProcessMessages();
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(edit->HasFocusWithin());  // the form keeps it active
    TestSetApplicationActive(true);
    Application->ProcessMessages();
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(edit->Focused());
    // An editor without the focus hears nothing of it.
    f.Focus(f.Other);
    changes = 0;
    TestSetApplicationActive(false);
    TestSetApplicationActive(true);
    Application->ProcessMessages();
    EXPECT_EQ(changes, 0);
  }
}

TEST(cxEditControlOps, AnEditorOfAProgramInTheBackgroundLooksUnfocused) {
  TOpsFixture f;
  f.Edit->StyleFocused()->SetColor(clYellow);
  f.Focus(f.Edit);
  struct TStep {
    const char* Name;
    bool Active;
    bool Looks;
  };
  const TStep steps[] = {
      {"focused", true, true},
      {"the program goes to the background", false, false},
      {"and comes back", true, true},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    TestSetApplicationActive(step.Active);
    Application->ProcessMessages();
    EXPECT_TRUE(f.Edit->Focused());
    EXPECT_EQ((f.Edit->GetViewInfo()->ContainerState & csActive) != 0, step.Looks);
    EXPECT_EQ(f.Edit->GetViewInfo()->BackgroundColor == clYellow, step.Looks);
  }
}

TEST(cxEditControlOps, KeysReleasedInTheEditorReachItsHook) {
  TOpsFixture f;
  f.Focus(f.Edit);
  f.Key(u'A');
  f.Key(VK_F3);
  EXPECT_EQ(f.Edit->Released, (std::vector<Word>{u'A', VK_F3}));
}

TEST(cxEditControlOps, InnerEditAndAutoHeightQueries) {
  TOpsFixture f;
  EXPECT_FALSE(f.Edit->NeedsNoInnerEdit());
  // Each kind names the class of the inner edit it has (the memo its
  // multi-line one; the base editor none).
  EXPECT_EQ(f.Edit->GetInnerEditClass(), TcxCustomInnerTextEdit::StaticClass());
  std::unique_ptr<TcxMemo> memo(new TcxMemo(nullptr));
  EXPECT_EQ(memo->GetInnerEditClass(), TcxCustomInnerMemo::StaticClass());
  std::unique_ptr<TcxCustomEdit> base(new TcxCustomEdit(nullptr));
  EXPECT_EQ(base->GetInnerEditClass(), nullptr);
  EXPECT_FALSE(base->NeedsNoInnerEdit()) << "a kind without an inner edit needs none";
  f.Edit->SetEditValue(String(u"granite"));
  Integer height = 0;
  ASSERT_TRUE(f.Edit->ComputeAutoHeight(height));
  EXPECT_GT(height, 10);
  EXPECT_EQ(f.Edit->Height(), height) << "an auto-sized editor takes that height";
  // Filling its parent, the editor keeps the height it is given.
  f.Edit->SetAlign(alClient);
  Integer untouched = -1;
  EXPECT_FALSE(f.Edit->ComputeAutoHeight(untouched));
  EXPECT_EQ(untouched, -1);
  // Without AutoSize there is nothing to compute.
  f.Edit->SetAlign(alNone);
  f.Other->SetAutoSize(false);
  EXPECT_FALSE(f.Other->ComputeAutoHeight(untouched));
}

TEST(cxEditControlOps, AnEditorShownAgainIsLaidOut) {
  TOpsFixture f;
  f.Edit->Hide();
  f.Edit->SetEditValue(String(u"granite"));
  f.Edit->SetBounds(10, 10, 150, 60);  // a height its value does not need
  f.Edit->Show();
  Application->ProcessMessages();
  Integer height = 0;
  ASSERT_TRUE(f.Edit->ComputeAutoHeight(height));
  EXPECT_EQ(f.Edit->Height(), height);
  const TRect inner = f.Edit->InnerEdit()->BoundsRect();
  EXPECT_LE(inner.Bottom, f.Edit->ClientHeight());
  EXPECT_GT(inner.Right - inner.Left, 100);
}

TEST(cxEditControlOps, TheInnerEditFollowsTheButtonsWhenTheSettingsChange) {
  // Without AutoSize nothing resizes the editor: the refreshed view alone
  // must move the inner edit off a button that appears and give it the room
  // of one that goes.
  TTestForm f(320, 200);
  auto* edit = f.Place<TcxButtonEdit>(10, 10, 200, 24);
  edit->SetAutoSize(false);
  f.ShowForm();
  auto leftmostButton = [&] {
    Integer left = edit->Width();
    for (Integer i = 0; i < edit->GetViewInfo()->ButtonCount(); ++i)
      left = std::min(left, edit->GetViewInfo()->Button(i)->VisibleBounds.Left);
    return left;
  };
  const Integer oneButton = edit->InnerEdit()->BoundsRect().Right;
  EXPECT_LE(oneButton, leftmostButton());
  struct TStep {
    const char* Name;
    std::function<void()> Change;
    Integer Buttons;
  };
  const TStep steps[] = {
      {"a button added", [&] { edit->Properties()->Buttons()->Add(); }, 2},
      {"a button hidden", [&] { edit->Properties()->Buttons()->GetButton(1)->SetVisible(false); }, 1},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Change();
    Application->ProcessMessages();
    ASSERT_EQ(edit->GetViewInfo()->ButtonCount(), step.Buttons);
    EXPECT_EQ(edit->InnerEdit()->BoundsRect().Right, leftmostButton());
  }
  EXPECT_EQ(edit->InnerEdit()->BoundsRect().Right, oneButton);
}

TEST(cxEditControlOps, TheHintOverTheTextIsTheEditors) {
  // The platform tells a child its parent's hint flag (as when the inner
  // edit is placed again): the inner edit must not take it, or the hint
  // control under the mouse would be the inner edit, which has no text.
  TOpsFixture f;
  f.Edit->SetHint(u"岩性");
  f.Edit->SetShowHint(true);
  f.Edit->InnerEdit()->Perform(CM_PARENTSHOWHINTCHANGED);
  TTestClock clock;
  TestMouseMove(f.Edit->InnerEdit()->Handle(), TPoint{20, 5});
  Application->ProcessMessages();
  clock.Advance(Application->HintPause() + 20);
  Application->ProcessMessages();
  THintHandler* hints = Application->Hints();
  EXPECT_EQ(hints->HintControl(), f.Edit);
  ASSERT_TRUE(hints->HintShowing());
  EXPECT_EQ(hints->HintWindow()->Caption(), u"岩性");
  Application->CancelHint();
}

// A binding that refuses changes of its data (a read-only field).
class TReadOnlyBinding : public TcxEditDataBinding {
  KORVANE_CLASS(TReadOnlyBinding, TcxEditDataBinding)
  using TcxEditDataBinding::TcxEditDataBinding;
  bool CanModify() const override { return Modifiable; }
  bool Modifiable = true;
};

class TReadOnlyBoundEdit : public TcxTextEdit {
  KORVANE_CLASS(TReadOnlyBoundEdit, TcxTextEdit)
  using TcxTextEdit::TcxTextEdit;
  TcxEditDataBindingClass GetDataBindingClass() const override { return TReadOnlyBinding::StaticClass(); }
  TReadOnlyBinding* Binding() { return static_cast<TReadOnlyBinding*>(DataBinding()); }
};

TEST(cxEditControlOps, TheInnerEditIsReadOnlyWhenTheSettingsOrTheBindingRefuseChanges) {
  const struct {
    bool ReadOnly, Modifiable, InnerReadOnly;
  } cases[] = {{false, true, false}, {true, true, true}, {false, false, true}, {true, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ReadOnly " << c.ReadOnly << ", binding can modify " << c.Modifiable);
    TTestForm f(320, 200);
    auto* edit = f.Place<TReadOnlyBoundEdit>(10, 10, 150, 24);
    edit->SetEditValue(String(u"砂岩"));
    edit->Binding()->Modifiable = c.Modifiable;
    edit->Properties()->SetReadOnly(c.ReadOnly);
    edit->Properties()->NotifyChanged();
    f.ShowForm(edit);
    EXPECT_EQ(edit->Model()->ReadOnly(), c.InnerReadOnly);
    f.Type(u"x");
    EXPECT_EQ(edit->Text(), c.InnerReadOnly ? String(u"砂岩") : String(u"x"));
  }
}

TEST(cxEditControlOps, TheBaseAnswersOfTheNamedQueries) {
  TOpsFixture f;
  std::unique_ptr<TcxCustomEdit> base(new TcxCustomEdit(nullptr));
  struct TCase {
    const char* Name;
    TcxCustomEdit* Edit;
    Variant Value;
    bool Stored, InnerEditVisible, AcceptsTextInput;
  };
  const TCase cases[] = {
      {"base editor, no value", base.get(), Null(), false, false, false},
      {"base editor with a value", base.get(), Variant(0), true, false, false},
      {"shown text editor, no value", f.Edit, Null(), false, true, false},
      {"shown text editor, empty text", f.Edit, Variant(String()), true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Edit->SetEditValue(c.Value);
    EXPECT_EQ(c.Edit->IsEditValueStored(), c.Stored);
    EXPECT_EQ(c.Edit->IsInnerEditVisible(), c.InnerEditVisible);
    EXPECT_EQ(c.Edit->AcceptsTextInput(), c.AcceptsTextInput);
  }
  f.Edit->InnerEdit()->Hide();
  EXPECT_FALSE(f.Edit->IsInnerEditVisible()) << "a hidden inner edit shows nothing";
}

TEST(cxEditControlOps, TheEditorShowsItsValueAsTheSettingsPrepareIt) {
  TTestForm f(320, 200);
  auto* spin = f.Place<TcxSpinEdit>(10, 10, 150, 24);
  auto* other = f.Place<TcxTextEdit>(10, 60, 150, 24);
  static_cast<TcxCustomTextEditProperties*>(spin->Properties())->SetDisplayFormat(u"0.00 m");
  f.ShowForm(other);
  const Variant depth(1234.5);
  Variant shown, editing;
  spin->Properties()->NormalizeEditValue(depth, shown, false);
  spin->Properties()->NormalizeEditValue(depth, editing, true);
  ASSERT_NE(VarToStr(shown), VarToStr(editing)) << "the display format is not the editing one";
  spin->SetEditValue(depth);
  EXPECT_EQ(VarToStr(spin->PrepareValue(depth)), VarToStr(shown));
  EXPECT_EQ(spin->Text(), VarToStr(shown));
  f.Focus(spin);
  EXPECT_EQ(VarToStr(spin->PrepareValue(depth)), VarToStr(editing)) << "focused: prepared for editing";
}

// A text editor whose inner edit can be said to show the value or not, and
// that counts the updates of its drawn value.
class TDrawValueEdit : public TcxTextEdit {
  KORVANE_CLASS(TDrawValueEdit, TcxTextEdit)
  using TcxTextEdit::TcxTextEdit;
  bool IsInnerEditVisible() override { return InnerShows; }
  void UpdateDrawValue() override {
    ++DrawValueUpdates;
    TcxTextEdit::UpdateDrawValue();
  }
  Variant PrepareValue(const Variant& AValue) override {
    return Variant(u"[" + VarToStr(TcxTextEdit::PrepareValue(AValue)) + u"]");
  }
  bool InnerShows = true;
  Integer DrawValueUpdates = 0;
};

TEST(cxEditControlOps, TheShownTextComesFromPrepareValue) {
  TTestForm f(320, 200);
  auto* edit = f.Place<TDrawValueEdit>(10, 10, 150, 24);
  f.ShowForm();
  edit->SetEditValue(String(u"页岩"));
  EXPECT_EQ(edit->Text(), u"[页岩]");
}

TEST(cxEditControlOps, AFailedValidationUpdatesTheDrawnValueOnlyWithoutAVisibleInnerEdit) {
  for (bool innerShows : {true, false}) {
    SCOPED_TRACE(innerShows ? "the inner edit shows the value" : "the editor draws the value");
    TTestForm f(320, 200);
    auto* edit = f.Place<TDrawValueEdit>(10, 10, 150, 24);
    edit->InnerShows = innerShows;
    edit->Properties()->OnValidate = TcxEditValidateEvent(&f, [](TObject*, Variant& V, TCaption&, bool& E) {
      V = Variant(String(u"corrected"));
      E = true;
    });
    f.ShowForm();
    edit->SetModified(true);
    const Integer before = edit->DrawValueUpdates;
    EXPECT_FALSE(edit->ValidateEdit(false));
    EXPECT_EQ(edit->Text(), u"corrected");
    EXPECT_EQ(edit->DrawValueUpdates - before, innerShows ? 0 : 1);
  }
}

TEST(cxEditControlOps, AnEditorBeingFocusedIsNotModifiedForPosting) {
  const struct {
    bool Modified, Focusing, ForPost;
  } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
  TOpsFixture f;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "modified " << c.Modified << ", being focused " << c.Focusing);
    f.Edit->SetModified(c.Modified);
    const TControlState state = f.Edit->ControlState();
    f.Edit->SetControlState(c.Focusing ? state | csFocusing : state & ~csFocusing);
    EXPECT_EQ(f.Edit->IsModifiedForPost(), c.ForPost);
    f.Edit->SetControlState(state & ~csFocusing);
  }
}

}  // namespace

namespace {

// A button editor whose own steps a test takes one by one.
class TStepEdit : public TcxButtonEdit {
  KORVANE_CLASS(TStepEdit, TcxButtonEdit)
  using TcxButtonEdit::TcxButtonEdit;
  using TcxButtonEdit::HandleKeyDown;
  using TcxButtonEdit::HandleKeyPress;
};

}  // namespace

TEST(cxEditControlOps, TheEditorsStepsWorkUnderTheirOwnNames) {
  TTestForm f(320, 200);
  auto* edit = f.Place<TStepEdit>(10, 10, 160, 24);
  auto* other = f.Place<TcxTextEdit>(10, 60, 150, 24);
  f.ShowForm(edit);

  // Esc resets a modified editor, and the key press of that Esc is eaten
  // once.
  f.Type(u"x");
  ASSERT_TRUE(edit->IsModified());
  Word key = VK_ESCAPE;
  edit->HandleKeyDown(key, TShiftState());
  EXPECT_EQ(key, 0);
  EXPECT_FALSE(edit->IsModified());
  Char escape = Char(VK_ESCAPE);
  edit->HandleKeyPress(escape);
  EXPECT_EQ(escape, Char(0)) << "the press of the Esc that reset the editor";
  escape = Char(VK_ESCAPE);
  edit->HandleKeyPress(escape);
  EXPECT_EQ(escape, Char(VK_ESCAPE)) << "a later Esc goes on";

  // The view state where the mouse is: hot over the button, not beside it.
  TcxCustomEditViewInfo* viewInfo = edit->GetViewInfo();
  ASSERT_TRUE(viewInfo);
  ASSERT_EQ(viewInfo->ButtonCount(), 1);
  const TRect button = viewInfo->Button(0)->Bounds;
  const TPoint overButton = edit->ClientToScreen(TPoint{(button.Left + button.Right) / 2, button.Top + 2});
  SetCursorPos(overButton.X, overButton.Y);
  edit->RefreshViewStateAtCursorEx();
  EXPECT_EQ(edit->GetViewInfo()->HotButton, 0);
  SetCursorPos(0, 0);
  edit->RefreshViewStateAtCursorEx();
  EXPECT_EQ(edit->GetViewInfo()->HotButton, -1);

  // The inner edit goes back clear of the button.
  edit->InnerEdit()->SetBounds(0, 0, edit->Width(), edit->Height());
  edit->AlignInnerEdit();
  EXPECT_LE(edit->InnerEdit()->BoundsRect().Right, edit->GetViewInfo()->Button(0)->Bounds.Left);

  // The state styles are editor styles: a focused style's own button style
  // shows while the editor has the focus.
  edit->StyleFocused()->SetButtonStyle(btsFlat);
  EXPECT_EQ(static_cast<TcxCustomEditStyle*>(edit->GetCurrentStyle())->ButtonStyle(), btsFlat);
  f.Focus(other);
  EXPECT_EQ(static_cast<TcxCustomEditStyle*>(edit->GetCurrentStyle())->ButtonStyle(), btsDefault);
}
