// The editor control: the edit value / modified / validate / post / reset
// state machine against a recording data binding, change notices, in-place
// activation by key and mouse, the in-place editor cache, repository items
// coming and going, and a modal form closed with OK over an invalid value.
#include "editors/cxEdit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../platform/gui/guitestutil.h"
#include "../platform/gui/recordingdialogs.h"

#include "editors/cxBlobEdit.h"
#include "editors/cxCheckBox.h"
#include "editors/cxEditRepository.h"
#include "editors/cxHyperLinkEdit.h"
#include "editors/cxRadioGroup.h"
#include "foundation/cxClasses.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"

namespace {

// Declared ahead so TTestEditProperties::GetEditorClass can name the editor class; its body at the
// definition after TTestEdit needs the complete type.
class TTestEdit;

// A kind that validates (texts with "!" are refused by the test's handler
// when RefuseBang is on), can revert, and compares values when asked.
class TTestEditProperties : public TcxCustomEditProperties {
  KORVANE_CLASS(TTestEditProperties, TcxCustomEditProperties)
  using TcxCustomEditProperties::TcxCustomEditProperties;
  static TcxCustomEditClass GetEditorClass();
  bool CanValidateDisplayValue() const override { return true; }
  // Reverts is true by default, so Esc brings back the value held at focus-in; one test turns it
  // off to show that the Esc is still eaten while the typed text and the modified state stay.
  bool CanRevertEditValue() const override { return Reverts; }
  // Compares is false by default, so setting the edit value from code logs no notices unless a
  // test switches it on first.
  bool DetectsValueChangeByCompare() const override { return Compares; }
  bool Compares = false;
  bool Reverts = true;
};

class TOtherKindProperties : public TcxCustomEditProperties {
  KORVANE_CLASS(TOtherKindProperties, TcxCustomEditProperties)
  using TcxCustomEditProperties::TcxCustomEditProperties;
};

// Its properties class is TTestEditProperties, the kind TTestEdit uses, so a TTestEdit takes this
// item; a plain TcxEditRepositoryItem is refused with an exception in the repository tests.
class TTestItem : public TcxEditRepositoryItem {
  KORVANE_CLASS(TTestItem, TcxEditRepositoryItem)
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxCustomEditPropertiesClass GetPropertiesClass() const override { return TTestEditProperties::StaticClass(); }
};

// Stores the editor's value, or fails as a full disk would.
class TRecordingBinding : public TcxEditDataBinding {
  KORVANE_CLASS(TRecordingBinding, TcxEditDataBinding)
  using TcxEditDataBinding::TcxEditDataBinding;
  // With Fail set it throws before touching Stored or Stores, so a failed post leaves both as they
  // were; the test then expects the box text "disk full." with a period added.
  void StoreValue() override {
    if (Fail) throw Exception(u"disk full");
    Stored = Edit()->EditValue();
    ++Stores;
  }
  // Stored starts as Null so a test can tell "never stored" from a stored empty text; Stores
  // counts only stores that got through.
  Variant Stored = Null();
  Integer Stores = 0;
  bool Fail = false;
};

// A text editor without a native edit: typed characters append to Text.
class TTestEdit : public TcxCustomEdit {
  KORVANE_CLASS(TTestEdit, TcxCustomEdit)
  using TcxCustomEdit::TcxCustomEdit;
  static TcxCustomEditPropertiesClass GetPropertiesClass() { return TTestEditProperties::StaticClass(); }
  TcxEditDataBindingClass GetDataBindingClass() const override { return TRecordingBinding::StaticClass(); }
  // The unchecked cast relies on GetDataBindingClass above naming TRecordingBinding for every
  // TTestEdit.
  TRecordingBinding* Binding() { return static_cast<TRecordingBinding*>(DataBinding()); }
  TTestEditProperties* TestProperties() { return static_cast<TTestEditProperties*>(Properties()); }

  // The display text is Text itself, so what validation and posting read is exactly what the tests
  // typed or assigned to Text.
  String GetCurrentDisplayText() override { return Text; }
  // A Null edit value shows as an empty text; any other value shows its string form, e.g. Integer
  // 0 shows "0".
  void UpdateDisplayValue() override { Text = VarIsNull(EditValue()) ? String() : VarToStr(EditValue()); }
  void SetDisplayValue(const Variant& Value) override { Text = VarToStr(Value); }
  // Only counts the calls; the error-path test checks that the count rises when Enter meets an
  // invalid value.
  void SelectAllText() override { ++SelectAlls; }
  // Each clipboard operation appends a word so a test reads the order of operations from one
  // string; the read-only case expects "copy copy ", cut running as a copy and paste running
  // nothing.
  void CopyToClipboard() override { Clipboard += "copy "; }
  void CutToClipboard() override { Clipboard += "cut "; }
  void PasteFromClipboard() override { Clipboard += "paste "; }
  // Every character from space up changes the value; control characters such as Esc (27) and Enter
  // (13) do not.
  bool IsValueChangingChar(Char C) override { return C >= u' '; }
  // Counted before handing on, so tests can see which property set the editor is listening to at
  // the moment.
  void PropertiesChanged(TObject* Sender) override {
    ++PropertiesChanges;
    TcxCustomEdit::PropertiesChanged(Sender);
  }
  void DblClick() override {
    ++DblClicks;
    TcxCustomEdit::DblClick();
  }
  // Records each press in the editor's own coordinates, letting the mouse-activation test check
  // how a host point is translated.
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    Presses.push_back(TPoint{X, Y});
    TcxCustomEdit::MouseDown(Button, Shift, X, Y);
  }

  String Text;
  std::string Clipboard;  // the clipboard operations run, in order
  Integer SelectAlls = 0;
  Integer PropertiesChanges = 0;
  Integer DblClicks = 0;
  std::vector<TPoint> Presses;

protected:
  // Routes a display value straight into the edit value, so in this editor the two always hold the
  // same text.
  void InternalSetDisplayValue(const Variant& Value) override { InternalSetEditValue(Value, false); }
  // Key is a reference, so the base handler can clear or replace it first (read-only editors and
  // an Esc after a reset reach no Text); what is still below space is then dropped, and each kept
  // character appends to Text and reports an inner change, giving one "change"/"value" pair per
  // typed character.
  void HandleKeyPressed(Char& Key) override {
    TcxCustomEdit::HandleKeyPressed(Key);
    if (Key < u' ') return;
    Text += Key;
    HandleInnerEditChange();
  }
};

// The in-place list creates editors of this class for TTestEditProperties, as the cache test
// checks with ClassType.
TcxCustomEditClass TTestEditProperties::GetEditorClass() { return TTestEdit::StaticClass(); }

// A shown form with the editor under test and a second editor to move the
// focus to; message boxes go to a recorder.
struct TEditFixture : TTestForm {
  TEditFixture() : TTestForm(320, 200) {
    // The recorder is installed before any editor exists so every message box raised during a test
    // lands in Dialogs; the destructor frees the form before restoring the old service, so boxes
    // raised while freeing are recorded too.
    OldDialogs = SetDialogService(&Dialogs);
    Edit = Place<TTestEdit>(10, 10, 150, 24);
    Other = Place<TTestEdit>(10, 60, 150, 24);
    // "change" comes from OnChange and "value" from OnEditValueChanged; the order of the two in
    // Log shows which fired first.
    Edit->Properties()->OnChange = TNotifyEvent(this, [this](TObject*) { Log.push_back("change"); });
    Edit->Properties()->OnEditValueChanged = TNotifyEvent(this, [this](TObject*) { Log.push_back("value"); });
    // Refuses any text holding '!' while RefuseBang is on; it sets only the error flag and leaves
    // the caption, so the box shows the editor's own error text, kErrorText.
    Edit->Properties()->OnValidate = TcxEditValidateEvent(this, [this](TObject*, Variant& V, TCaption&, bool& E) {
      if (RefuseBang && VarToStr(V).find(u'!') != String::npos) E = true;
    });
    ShowForm();
  }
  ~TEditFixture() {
    FreeForm();
    SetDialogService(OldDialogs);
  }
  // "t:<text>" types, "esc", "enter", "leave" (focus to Other), "focus".
  void Run(const std::vector<std::string>& Steps) {
    // rfind with position 0 is a prefix test, so "t:abc" types "abc"; an unknown step does nothing
    // but still pumps messages.
    for (const std::string& step : Steps) {
      if (step.rfind("t:", 0) == 0)
        TestTypeText(String(step.begin() + 2, step.end()));
      else if (step == "esc")
        TestKey(VK_ESCAPE);
      else if (step == "enter")
        TestKey(VK_RETURN);
      else if (step == "leave")
        Other->SetFocus();
      else if (step == "focus")
        Edit->SetFocus();
      // Pumping after every step lets focus changes and queued key messages finish before the next
      // step starts.
      Application->ProcessMessages();
    }
  }
  TRecordingDialogs Dialogs;
  TDialogService* OldDialogs = nullptr;
  TTestEdit* Edit;

  // Only a focus target: "leave" moves the focus here so the editor under test exits.
  TTestEdit* Other;
  std::vector<std::string> Log;
  // On by default; a test that installs its own validate handler turns it off or replaces the
  // handler.
  bool RefuseBang = true;
};

// Keeps each UTF-16 unit as one char, which matches only for the ASCII texts compared with it.
std::string Narrow(const String& S) { return std::string(S.begin(), S.end()); }

// The box text expected whenever a validate handler refuses a value without giving its own
// caption.
const String kErrorText = u"Invalid input value. Use escape key to abandon changes.";

TEST(cxEdit, StateMachineOfKeyAndFocusSequences) {
  // Stored nullptr means the binding's value must still be Null; Errors lists every box text in
  // the order shown.
  struct TCase {
    const char* Name;
    std::vector<std::string> Steps;
    bool ValidateOnEnter;
    const char* Stored;  // nullptr: nothing stored
    Integer Stores;
    const char* Text;
    bool Modified;
    bool FocusInEdit;
    std::vector<std::string> Log;
    std::vector<String> Errors;
  };
  // Three pairs for "abc": one "change" and one "value" for each typed character.
  const std::vector<std::string> typedABC{"change", "value", "change", "value", "change", "value"};
  // Tracing "correcting after an error": typing "!" gives "start!"; leaving is refused, one error
  // box, focus stays; Esc reverts to "start" and logs nothing; typing "ok" gives "startok" and
  // leaving posts it once, so Stores is 1 and Log holds three pairs.
  const TCase cases[] = {
      {"typing then leaving posts", {"focus", "t:abc", "leave"}, false, "startabc", 1, "startabc", false, false,
       typedABC, {}},
      {"Esc reverts to the value at focus-in", {"focus", "t:abc", "esc"}, false, nullptr, 0, "start", false, true,
       typedABC, {}},
      {"leaving with nothing typed posts nothing", {"focus", "leave"}, false, nullptr, 0, "start", false, false, {},
       {}},
      {"an invalid value keeps the focus and the text", {"focus", "t:a!", "leave"}, false, nullptr, 0, "starta!", true,
       true, {"change", "value", "change", "value"}, {kErrorText}},
      {"Enter posts a valid value", {"focus", "t:x", "enter"}, true, "startx", 1, "startx", false, true,
       {"change", "value"}, {}},
      {"Enter then Esc keeps what was posted", {"focus", "t:x", "enter", "esc", "leave"}, true, "startx", 1, "startx",
       false, false, {"change", "value"}, {}},
      {"Enter on an invalid value shows the error", {"focus", "t:!", "enter"}, true, nullptr, 0, "start!", true, true,
       {"change", "value"}, {kErrorText}},
      {"Enter without ValidateOnEnter posts nothing", {"focus", "t:x", "enter"}, false, nullptr, 0, "startx", true,
       true, {"change", "value"}, {}},
      {"correcting after an error posts the correction",
       {"focus", "t:!", "leave", "esc", "t:ok", "leave"}, false, "startok", 1, "startok", false, false,
       {"change", "value", "change", "value", "change", "value"}, {kErrorText}},
  };
  // A fresh fixture per case, so the recorder, Log, binding and focus all start empty.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixture f;
    // Set before focusing, so "start" is the value Esc returns to; with Compares off this call
    // logs nothing.
    f.Edit->SetEditValue(u"start");
    f.Edit->Properties()->SetValidateOnEnter(c.ValidateOnEnter);
    f.Run(c.Steps);
    if (c.Stored)
      EXPECT_EQ(VarToStr(f.Edit->Binding()->Stored), String(c.Stored, c.Stored + strlen(c.Stored)));
    else
      EXPECT_TRUE(VarIsNull(f.Edit->Binding()->Stored));
    EXPECT_EQ(f.Edit->Binding()->Stores, c.Stores);
    EXPECT_EQ(Narrow(f.Edit->Text), c.Text);
    EXPECT_EQ(f.Edit->IsModified(), c.Modified);
    EXPECT_EQ(f.Edit->Focused(), c.FocusInEdit);
    EXPECT_EQ(f.Log, c.Log);
    EXPECT_EQ(f.Dialogs.Texts, c.Errors);
  }
}

// The first Esc reverts the typed "a" and is swallowed, so OnKeyPress saw only 'a'; the second
// finds nothing to revert and is passed on.
TEST(cxEdit, EscKeyPressDoesNotReachTheEditorAfterAReset) {
  TEditFixture f;
  std::vector<Char> pressed;
  f.Edit->OnKeyPress = TKeyPressEvent(&f, [&](TObject*, Char& K) { pressed.push_back(K); });
  f.Run({"focus", "t:a", "esc"});
  EXPECT_EQ(pressed, (std::vector<Char>{u'a'})) << "the Esc that reset the editor is eaten";
  pressed.clear();
  f.Run({"esc"});
  EXPECT_EQ(pressed, (std::vector<Char>{Char(VK_ESCAPE)})) << "an Esc with nothing to revert goes on";
}

TEST(cxEdit, EscOnAModifiedEditorIsEatenWhetherOrNotItsKindReverts) {
  struct TCase {
    bool Reverts;
    const char* Text;  // after the Esc
  };
  // Reverts true: the Esc restores the empty focus-in text and clears modified; Reverts false: "a"
  // and the modified state stay, yet OnKeyPress still never sees the Esc.
  for (const TCase& c : {TCase{true, ""}, TCase{false, "a"}}) {
    SCOPED_TRACE(c.Reverts);
    TEditFixture f;
    f.Edit->TestProperties()->Reverts = c.Reverts;
    std::vector<Char> pressed;
    f.Edit->OnKeyPress = TKeyPressEvent(&f, [&](TObject*, Char& K) { pressed.push_back(K); });
    f.Run({"focus", "t:a", "esc"});
    EXPECT_EQ(pressed, (std::vector<Char>{u'a'}));
    EXPECT_EQ(Narrow(f.Edit->Text), c.Text);
    EXPECT_EQ(f.Edit->IsModified(), !c.Reverts);
  }
}

// Created directly, never focused and never given a value; after parenting and one pump it already
// has view info, and Bounds.Right of 100 equals the width given, so the bounds are in the editor's
// own coordinates.
TEST(cxEdit, AnEditorNobodyTouchedIsLaidOutWhenShown) {
  TEditFixture f;
  auto* fresh = new TTestEdit(f.Form);
  fresh->SetBounds(10, 120, 100, 24);
  fresh->SetParent(f.Form);
  Application->ProcessMessages();
  ASSERT_NE(fresh->GetViewInfo(), nullptr);
  EXPECT_EQ(fresh->GetViewInfo()->Bounds.Right, 100);
}

TEST(cxEdit, FocusChangesAreTold) {
  TEditFixture f;
  // Moving the focus away first means the handler below sees a gain, then a loss, and reads
  // Focused() at each notice: true, then false.
  f.Run({"leave"});
  std::vector<bool> told;
  f.Edit->OnFocusChanged = TNotifyEvent(&f, [&](TObject*) { told.push_back(f.Edit->Focused()); });
  f.Run({"focus", "leave"});
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST(cxEdit, BeepAndSelectionOnTheErrorRoad) {
  TEditFixture f;
  f.Edit->Properties()->SetBeepOnError(true);
  f.Edit->Properties()->SetValidateOnEnter(true);
  f.Run({"focus", "t:!"});
  // Both counts are taken after typing so only what the Enter causes is measured: one beep, at
  // least one select-all, and the editor left unvalidated.
  const Integer beeps = BeepCount();
  const Integer selects = f.Edit->SelectAlls;
  f.Run({"enter"});
  EXPECT_EQ(BeepCount(), beeps + 1);
  EXPECT_GT(f.Edit->SelectAlls, selects);
  EXPECT_FALSE(f.Edit->IsValidated());
}

TEST(cxEdit, ValidateHandlerMayProposeAnotherText) {
  TEditFixture f;
  f.RefuseBang = false;
  // Proposes "fixed" with its own caption and still flags an error, so ValidateEdit(true) raises,
  // the proposal replaces the shown text, and validating again without raising returns false
  // because "fixed" is refused too.
  f.Edit->Properties()->OnValidate = TcxEditValidateEvent(&f, [](TObject*, Variant& V, TCaption& T, bool& E) {
    V = Variant(String(u"fixed"));
    T = u"try again";
    E = true;
  });
  f.Run({"focus", "t:x"});
  EXPECT_THROW(f.Edit->ValidateEdit(true), Exception);
  EXPECT_EQ(f.Edit->Text, u"fixed") << "a handler's proposal is shown";
  EXPECT_FALSE(f.Edit->ValidateEdit(false)) << "still not valid, without raising";
}

TEST(cxEdit, SettingTheEditValueTellsChangesOnlyWhenTheKindCompares) {
  struct TCase {
    const char* Name;
    bool Compares;
    Variant Old;
    Variant New;
    std::vector<std::string> Log;
  };
  // With Compares on: equal strings log nothing; "abc" to "ABC", Integer 1 to string "1" and Null
  // to 0 each log "value" then "change", the reverse of the typing order; without Compares nothing
  // is logged.
  const TCase cases[] = {
      {"equal value", true, Variant(String(u"abc")), Variant(String(u"abc")), {}},
      {"letter case alone", true, Variant(String(u"abc")), Variant(String(u"ABC")), {"value", "change"}},
      {"another type", true, Variant(Integer(1)), Variant(String(u"1")), {"value", "change"}},
      {"null to value", true, Null(), Variant(Integer(0)), {"value", "change"}},
      {"kind that does not compare", false, Variant(String(u"abc")), Variant(String(u"xyz")), {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixture f;
    f.Edit->TestProperties()->Compares = c.Compares;
    f.Edit->SetEditValue(c.Old);
    // Cleared so only notices from setting New are checked; a value set from code never leaves the
    // editor modified.
    f.Log.clear();
    f.Edit->SetEditValue(c.New);
    EXPECT_EQ(f.Log, c.Log);
    EXPECT_FALSE(f.Edit->IsModified());
  }
}

TEST(cxEdit, LockedChangeEventsFireOnceAtTheEnd) {
  TEditFixture f;
  f.Edit->TestProperties()->Compares = true;
  // While locked, two real changes ("a" then "b") log nothing; the unlock fires one "change" and
  // one "value" for both.
  f.Edit->LockChangeEvents(true);
  f.Edit->SetEditValue(u"a");
  f.Edit->SetEditValue(u"b");
  EXPECT_TRUE(f.Log.empty());
  f.Edit->LockChangeEvents(false);
  EXPECT_EQ(f.Log, (std::vector<std::string>{"change", "value"}));

  f.Log.clear();
  f.Edit->LockChangeEvents(true);
  f.Edit->SetEditValue(u"c");
  // The second argument asks for no firing, so the pending change from "c" is dropped rather than
  // delivered later.
  f.Edit->LockChangeEvents(false, false);
  EXPECT_TRUE(f.Log.empty()) << "an unlock without firing drops what was pending";
}

TEST(cxEdit, StoreFailureKeepsTheUsersTextAndShowsTheError) {
  TEditFixture f;
  f.Edit->SetEditValue(u"start");
  f.Edit->Binding()->Fail = true;
  // The failing store shows "disk full." but keeps "startx" and the focus; once Fail is cleared, a
  // second leave posts the same text.
  f.Run({"focus", "t:x", "leave"});
  EXPECT_EQ(f.Dialogs.Texts, (std::vector<String>{u"disk full."}));
  EXPECT_EQ(f.Edit->Text, u"startx");
  EXPECT_TRUE(f.Edit->Focused());
  f.Edit->Binding()->Fail = false;
  f.Run({"leave"});
  EXPECT_EQ(VarToStr(f.Edit->Binding()->Stored), u"startx");
}

TEST(cxEdit, ReadOnlyEditorRefusesTyping) {
  TEditFixture f;
  f.Edit->SetEditValue(u"start");
  // Read-only after the value is set: the typed "x" never reaches Text, nothing is stored and no
  // notice is logged.
  f.Edit->Properties()->SetReadOnly(true);
  f.Run({"focus", "t:x", "leave"});
  EXPECT_EQ(f.Edit->Text, u"start");
  EXPECT_EQ(f.Edit->Binding()->Stores, 0);
  EXPECT_TRUE(f.Log.empty());
}

TEST(cxEdit, ClickKeyClearKeyAndNavigationKeys) {
  TEditFixture f;
  f.Edit->SetEditValue(u"abc");
  f.Edit->Properties()->Buttons()->Add();
  // Two buttons; only the second, index 1, is the default, which Ctrl+Enter clicks.
  f.Edit->Properties()->Buttons()->Add()->SetDefault(true);
  f.Edit->Properties()->SetClearKey(0x4000 | VK_DELETE);  // Ctrl+Del
  std::vector<Integer> clicked;
  f.Edit->Properties()->OnButtonClick =
      TcxEditButtonClickEvent(&f, [&](TObject*, Integer Index) { clicked.push_back(Index); });
  f.Run({"focus"});

  TestKey(VK_RETURN, u"", tkCtrl);
  Application->ProcessMessages();
  EXPECT_EQ(clicked, (std::vector<Integer>{1})) << "Ctrl+Enter clicks the default button";
  EXPECT_EQ(f.Edit->Text, u"abc") << "and types nothing";

  TestKey(VK_DELETE, u"", tkCtrl);
  Application->ProcessMessages();
  // Ctrl+Del clears to Null and marks the editor modified without moving the focus or posting.
  EXPECT_TRUE(VarIsNull(f.Edit->EditValue()));
  EXPECT_TRUE(f.Edit->IsModified());
  EXPECT_TRUE(f.Edit->Focused());

  TestKey(VK_TAB, u"", tkCtrl);
  Application->ProcessMessages();
  EXPECT_TRUE(f.Edit->Focused()) << "Ctrl+Tab does not move the focus";

  // Accelerators of button captions: the first letter after a lone "&".
  f.Edit->Properties()->Buttons()->GetButton(0)->SetCaption(u"R&&D &go");
  clicked.clear();
  // Tracing "R&&D &go": "&&" stands for a literal ampersand, so 'd' is no accelerator; 'g' after
  // the lone "&" is, matched here by 'G'; 'x' matches nothing, leaving the single click on button
  // 0.
  for (Char c : {u'd', u'G', u'x'}) f.Form->Perform(CM_DIALOGCHAR, c, 0);
  EXPECT_EQ(clicked, (std::vector<Integer>{0}));
}

TEST(cxEdit, MouseClickOnAButtonFiresItsClick) {
  TEditFixture f;
  f.Edit->Properties()->Buttons()->Add()->SetKind(bkEllipsis);
  std::vector<Integer> clicked;
  f.Edit->Properties()->OnButtonClick =
      TcxEditButtonClickEvent(&f, [&](TObject*, Integer Index) { clicked.push_back(Index); });
  f.Run({"focus"});
  ASSERT_NE(f.Edit->GetViewInfo(), nullptr);
  ASSERT_EQ(f.Edit->GetViewInfo()->ButtonCount(), 1);
  // The centre is found by integer division of the button's bounds in the editor's coordinates;
  // (2, 2) lies in the text area, so GetButtonAt gives -1 there.
  const TRect r = f.Edit->GetViewInfo()->Button(0)->Bounds;
  const TPoint centre{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  EXPECT_EQ(f.Edit->GetButtonAt(centre), 0);
  EXPECT_EQ(f.Edit->GetButtonAt(TPoint{2, 2}), -1);

  TestClick(f.Edit->Handle(), centre);
  Application->ProcessMessages();
  EXPECT_EQ(clicked, (std::vector<Integer>{0}));

  // Pressed on the button, released elsewhere: no click.
  TestMousePress(f.Edit->Handle(), centre);
  TestMouseMove(f.Edit->Handle(), TPoint{2, 2});
  TestMouseRelease(f.Edit->Handle(), TPoint{2, 2});
  Application->ProcessMessages();
  EXPECT_EQ(clicked, (std::vector<Integer>{0}));

  // With the first button hidden, the button under the mouse is still
  // named by its place among the editor's buttons.
  f.Edit->Properties()->Buttons()->Add()->SetKind(bkDown);
  f.Edit->Properties()->Buttons()->GetButton(0)->SetVisible(false);
  // Rebuilds the view info after the buttons changed, so ButtonCount then counts only the visible
  // button.
  f.Edit->RefreshViewStateAtCursor();
  ASSERT_EQ(f.Edit->GetViewInfo()->ButtonCount(), 1);
  const TRect shown = f.Edit->GetViewInfo()->Button(0)->Bounds;
  const TPoint over{(shown.Left + shown.Right) / 2, (shown.Top + shown.Bottom) / 2};
  // The one shown button is index 0 in the view info, yet GetButtonAt and the click report 1, its
  // place among all buttons.
  EXPECT_EQ(f.Edit->GetButtonAt(over), 1);
  TestClick(f.Edit->Handle(), over);
  Application->ProcessMessages();
  EXPECT_EQ(clicked, (std::vector<Integer>{0, 1}));
}

TEST(cxEdit, ClipboardMessagesRespectReadOnly) {
  struct TCase {
    bool ReadOnly;
    const char* Expected;
  } const cases[] = {{false, "copy cut paste "}, {true, "copy copy "}};
  for (const TCase& c : cases) {
    TEditFixture f;
    f.Edit->Properties()->SetReadOnly(c.ReadOnly);
    // SendMessage delivers each message synchronously, so no pump is needed before checking.
    for (UINT message : {WM_COPY, WM_CUT, WM_PASTE}) SendMessage(f.Edit->Handle(), message, 0, 0);
    EXPECT_EQ(f.Edit->Clipboard, c.Expected) << "read-only " << c.ReadOnly;
  }
}

TEST(cxEdit, ValidationRunsNoMessageLoop) {
  TEditFixture f;
  // A handler that refuses without a text: nothing is raised, and nothing
  // queued may run meanwhile (it could free the editor).
  f.Edit->Properties()->OnValidate =
      TcxEditValidateEvent(&f, [](TObject*, Variant&, TCaption& T, bool& E) {
        T.clear();
        E = true;
      });
  // A WM_CHAR is queued for Other before validating; it must still be waiting after ValidateEdit
  // returns false without raising, and runs only at the next pump.
  f.Run({"focus", "t:x"});
  bool ranMeanwhile = false;
  f.Other->OnKeyPress = TKeyPressEvent(&f, [&](TObject*, Char&) { ranMeanwhile = true; });
  PostMessage(f.Other->Handle(), WM_CHAR, u'q', 0);
  EXPECT_FALSE(f.Edit->ValidateEdit(true));
  EXPECT_FALSE(ranMeanwhile);
  Application->ProcessMessages();
  EXPECT_TRUE(ranMeanwhile);
}

TEST(cxEdit, ForeignPrivateMessagesFreeNothing) {
  TEditFixture f;
  // The old deferred-error message carried a heap block to be freed; a
  // message parameter is never trusted with that.
  char notHeap[16] = {};
  constexpr UINT kOldDeferredError = 0x8069;
  // A stack buffer's address goes in as wParam; the editor must neither act on it nor show a box.
  SendMessage(f.Edit->Handle(), kOldDeferredError, reinterpret_cast<WPARAM>(notHeap), 0);
  Application->ProcessMessages();
  EXPECT_TRUE(f.Dialogs.Texts.empty());
}

// ---- Modal forms ---------------------------------------------------------------------------

TEST(cxEdit, ModalOkWithAnInvalidValueKeepsTheFormOpen) {
  TEditFixture f;
  // The dialog has no owner and is freed by the test itself at the end.
  TForm* dialog = new TForm(nullptr);
  dialog->SetBounds(150, 150, 200, 100);
  auto* edit = new TTestEdit(dialog);
  edit->SetBounds(10, 10, 120, 24);
  edit->SetParent(dialog);
  // This editor's own handler refuses any text with '!'; the fixture supplies only the dialog
  // recorder.
  edit->Properties()->OnValidate = TcxEditValidateEvent(&f, [](TObject*, Variant& V, TCaption&, bool& E) {
    E = VarToStr(V).find(u'!') != String::npos;
  });
  bool openWhenTold = false;
  String textWhenTold;
  // Runs when the error box is shown: it records whether the dialog is still open and what it
  // holds, then posts a message so the correction happens after the box returns, inside the modal
  // loop.
  f.Dialogs.OnShown = [&] {
    openWhenTold = dialog->Visible();
    textWhenTold = edit->Text;
    PostMessage(dialog->Handle(), WM_USER + 1, 0, 0);
  };
  // Every message still goes on to WndProc; only WM_USER + 1 also sets Text to "good" and asks for
  // OK again, which now passes validation and closes the dialog.
  dialog->WindowProc = TWndMethod(&f, [&](TMessage& m) {
    if (m.Msg == WM_USER + 1) {
      edit->Text = u"good";  // the user corrects the value and presses OK again
      dialog->SetModalResult(mrOk);
    }
    dialog->WndProc(m);
  });
  // Focuses, types "bad!" and asks for OK; validation refuses it, so the error box appears and the
  // dialog stays open.
  dialog->OnShow = TNotifyEvent(&f, [&](TObject*) {
    edit->SetFocus();
    Application->ProcessMessages();
    TestTypeText(u"bad!");
    Application->ProcessMessages();
    dialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(f.Dialogs.Texts, (std::vector<String>{kErrorText}));
  EXPECT_TRUE(openWhenTold);
  EXPECT_EQ(textWhenTold, u"bad!");
  EXPECT_EQ(VarToStr(edit->EditValue()), u"good");
  dialog->Free();
}

TEST(cxEdit, ModalCancelDoesNotValidate) {
  TEditFixture f;
  TForm* dialog = new TForm(nullptr);
  auto* edit = new TTestEdit(dialog);
  edit->SetParent(dialog);
  edit->Properties()->OnValidate =
      TcxEditValidateEvent(&f, [](TObject*, Variant&, TCaption&, bool& E) { E = true; });
  dialog->OnShow = TNotifyEvent(&f, [&](TObject*) {
    edit->SetFocus();
    Application->ProcessMessages();
    TestTypeText(u"x");
    Application->ProcessMessages();
    dialog->SetModalResult(mrCancel);
  });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_TRUE(f.Dialogs.Texts.empty());
  dialog->Free();
}

// ---- Repository items ------------------------------------------------------------------------

// The library's texts are read through the message-text accessor: an
// installed replacement reaches the display captions, default texts and
// errors of the editors.
TEST(cxEdit, LibraryTextsFollowAnInstalledReplacement) {
  // Originals and replacements pair up by position in the two lists.
  InstallTextReplacementTable({u"True", u"http://", u"(memo)", u"The repository item is not acceptable"},
                              {u"是", u"https://", u"(备注)", u"不能用这个条目"});
  // Removes the table when the test's scope ends, also if an exception leaves it.
  struct TUninstall {
    ~TUninstall() { UninstallTextReplacementTable(); }
  } uninstall;
  TcxCheckBoxProperties checkBox(nullptr);
  TcxHyperLinkEditProperties hyperLink(nullptr);
  TcxBlobEditProperties blob(nullptr);
  // Memo kind with the default paint style, so the blob text for a Null value is the replaced memo
  // text.
  blob.SetBlobEditKind(bekMemo);
  blob.SetBlobPaintStyle(bpsDefault);
  const struct {
    const char* Name;
    String Text;
    const char* Expected;
  } Cases[] = {{"check box caption", checkBox.DisplayChecked(), "是"},
               {"hyperlink prefix", hyperLink.Prefix(), "https://"},
               {"blob memo text", blob.GetBlobText(Null(), false), "(备注)"}};
  for (const auto& Case : Cases) EXPECT_EQ(StringToUTF8(Case.Text), Case.Expected) << Case.Name;
  // The replaced text counts as the default, so the check box caption is not stored.
  EXPECT_FALSE(checkBox.IsDisplayCheckedStored()) << "the replaced default is the default";

  TEditFixture f;
  auto repository = std::make_unique<TcxEditRepository>(nullptr);
  // A plain item whose properties class is not TTestEditProperties; the editor refuses it with the
  // replaced error text, and ADD_FAILURE runs only if nothing was thrown.
  TcxEditRepositoryItem* other = repository->CreateItem(TcxEditRepositoryItem::StaticClass());
  try {
    f.Edit->SetRepositoryItem(other);
    ADD_FAILURE() << "the item is refused";
  } catch (const Exception& E) {
    EXPECT_EQ(StringToUTF8(E.Message), "不能用这个条目");
  }
}

// The unbound binding carries out no action; the item's events group is
// its property set's, whose handlers reach the editors using the item.
TEST(cxEdit, TheUnboundBindingTakesNoActionAndTheItemsEventsAreItsPropertySets) {
  TEditFixture f;
  TBasicAction* noAction = nullptr;
  // A null action goes to both calls, and each returns false.
  EXPECT_FALSE(f.Edit->DataBinding()->ExecuteAction(noAction));
  EXPECT_FALSE(f.Edit->DataBinding()->UpdateAction(noAction));
  auto repository = std::make_unique<TcxEditRepository>(nullptr);
  TcxEditRepositoryItem* item = repository->CreateItem(TTestItem::StaticClass());
  EXPECT_EQ(item->PropertiesEvents(), item->Properties());

}

TEST(cxEdit, RepositoryItemSuppliesTheSettingsUntilItGoes) {
  TEditFixture f;
  auto repository = std::make_unique<TcxEditRepository>(nullptr);
  TcxEditRepositoryItem* item = repository->CreateItem(TTestItem::StaticClass());
  f.Edit->SetRepositoryItem(item);
  // While the item is set, the editor works with the item's property set and is told of changes to
  // it, not to its own set.
  EXPECT_EQ(f.Edit->ActiveProperties(), item->Properties());
  const Integer before = f.Edit->PropertiesChanges;
  item->Properties()->SetReadOnly(true);
  EXPECT_EQ(f.Edit->PropertiesChanges, before + 1);
  f.Edit->Properties()->SetAutoSelect(false);
  EXPECT_EQ(f.Edit->PropertiesChanges, before + 1) << "the own set is not listened to meanwhile";

  TcxEditRepositoryItem* other = repository->CreateItem(TcxEditRepositoryItem::StaticClass());
  // The refused item leaves the first one in place.
  EXPECT_THROW(f.Edit->SetRepositoryItem(other), Exception);
  EXPECT_EQ(f.Edit->RepositoryItem(), item);

  // The item goes: the editor is back on its own set, hooked as before.
  item->Free();
  EXPECT_EQ(f.Edit->RepositoryItem(), nullptr);
  EXPECT_EQ(f.Edit->ActiveProperties(), f.Edit->Properties());
  // Back on its own set, whose default values provider is again the data binding's, and listened
  // to again, so read-only there forbids changes.
  EXPECT_EQ(f.Edit->Properties()->DefaultValuesProvider(), f.Edit->DataBinding()->DefaultValuesProvider());
  const Integer after = f.Edit->PropertiesChanges;
  f.Edit->Properties()->SetReadOnly(true);
  EXPECT_EQ(f.Edit->PropertiesChanges, after + 1);
  EXPECT_FALSE(f.Edit->CanModifyValue());
}

TEST(cxEdit, EditorsItemsAndRepositoriesDestroyedInEveryOrder) {
  enum TOrder { EditorFirst, ItemFirst, RepositoryFirst };
  for (TOrder order : {EditorFirst, ItemFirst, RepositoryFirst}) {
    // The order prints as its enum number in failure traces.
    SCOPED_TRACE(order);
    auto repository = std::make_unique<TcxEditRepository>(nullptr);
    TcxEditRepositoryItem* item = repository->CreateItem(TTestItem::StaticClass());
    auto* standAlone = new TTestEdit(nullptr);
    standAlone->SetRepositoryItem(item);
    auto list = std::make_unique<TcxInplaceEditList>();
    // The in-place editor is taken for the item's property set and also given the item, so the
    // item has two editors using it.
    TcxCustomEdit* inplace = list->GetEdit(item->Properties());
    inplace->SetRepositoryItem(item);
    switch (order) {
      case EditorFirst:
        standAlone->Free();
        list.reset();
        // Once both editors are gone the item has no listeners left, so freeing the repository
        // after them touches none.
        EXPECT_EQ(item->ListenerCount(), 0);
        repository.reset();
        break;
      case ItemFirst:
        item->Free();
        EXPECT_EQ(standAlone->RepositoryItem(), nullptr);
        EXPECT_EQ(inplace->RepositoryItem(), nullptr);
        standAlone->Free();
        list.reset();
        break;
      case RepositoryFirst:
        repository.reset();
        // Freeing the repository takes the item with it; the in-place editor falls back to its own
        // property set.
        EXPECT_EQ(inplace->ActiveProperties(), inplace->Properties());
        list.reset();
        standAlone->Free();
        break;
    }
  }
}

// ---- In-place editors ------------------------------------------------------------------------

TEST(cxEdit, InplaceEditListGivesOneEditorPerPropertySet) {
  // Two sets with equal, default settings are still different objects, and the cache is keyed by
  // set, so each gets its own editor.
  TTestEditProperties first(nullptr), second(nullptr);
  TcxInplaceEditList list;
  TcxCustomEdit* a = list.GetEdit(&first);
  EXPECT_EQ(list.GetEdit(&first), a) << "callers of one property set share the editor";
  TcxCustomEdit* b = list.GetEdit(&second);
  EXPECT_NE(a, b) << "an equal but distinct set gets its own editor";
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(a->ClassType(), TTestEdit::StaticClass());
  EXPECT_TRUE(a->IsInplace());
  // Cached editors come hidden, marked in-place and with no owner; the list frees them.
  EXPECT_FALSE(a->Visible());
  EXPECT_EQ(a->Owner(), nullptr);

  // A changed column setting reaches the cached editor when taken again,
  // without a change notice.
  Integer changes = 0;
  a->Properties()->OnChange = TNotifyEvent(&list, [&](TObject*) { ++changes; });
  // Both sets report to the same counter, so a change notice from either would show up in it.
  first.OnChange = a->Properties()->OnChange;
  first.SetReadOnly(true);
  EXPECT_FALSE(a->ActiveProperties()->ReadOnly());
  // Taking the editor again copies the changed setting in; the counter staying 0 shows no change
  // notice fired.
  list.GetEdit(&first);
  EXPECT_TRUE(a->ActiveProperties()->ReadOnly());
  EXPECT_EQ(changes, 0);

  list.RemoveEdit(&first);
  // Removing a set twice removes it once; the list then holds only b, and an index past its end
  // raises EListError.
  list.RemoveEdit(&first);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0).Edit, b);
  EXPECT_THROW(list.Items(1), EListError);
}

// A grid stand-in that hosts the in-place editor over a cell and stores
// what it posts.
struct TInplaceFixture : TEditFixture {
  TInplaceFixture() {
    Host = new TcxControl(Form);
    Host->SetBounds(10, 100, 300, 80);
    Host->SetParent(Form);
    // The stand-alone editor is hidden so only the in-place editor can take the focus and the
    // typed keys.
    Edit->Hide();
    Column.OnChange = TNotifyEvent(this, [this](TObject*) { Log.push_back("change"); });
    Inplace = static_cast<TTestEdit*>(List.GetEdit(&Column));
    Inplace->SetParent(Host);
    Inplace->SetBounds(40, 20, 100, 24);
    // Stands in for the grid's store: it throws StoreError when one is set, otherwise copies the
    // edit value into Cell.
    Inplace->OnPostEditValue = TNotifyEvent(this, [this](TObject*) {
      if (!StoreError.empty()) throw Exception(StoreError);
      Cell = Inplace->EditValue();
    });
  }
  // Runs before List and Column are destroyed and before the base destructor frees the form that
  // holds Host.
  ~TInplaceFixture() { List.Clear(); }
  // Declared before List, so Column outlives List.
  TTestEditProperties Column{nullptr};
  TcxInplaceEditList List;
  TcxControl* Host;
  TTestEdit* Inplace;
  Variant Cell = Null();
  String StoreError;
};

TEST(cxEdit, ActivationByKeyForwardsTheKeyToTheEditor) {
  TInplaceFixture f;
  TcxCustomEditData* data = nullptr;
  // The key opens the editor and is typed into it, so Text is "k" and it counts as modified since
  // entry; "ey" follows, and the post stores "key" and clears that flag.
  f.Inplace->ActivateByKey(u'k', data);
  Application->ProcessMessages();
  EXPECT_TRUE(f.Inplace->Visible());
  EXPECT_TRUE(f.Inplace->Focused());
  EXPECT_EQ(f.Inplace->Text, u"k");
  EXPECT_TRUE(f.Inplace->ModifiedAfterEnter());
  TestTypeText(u"ey");
  Application->ProcessMessages();
  EXPECT_TRUE(f.Inplace->PostEditValue());
  EXPECT_EQ(VarToStr(f.Cell), u"key");
  EXPECT_FALSE(f.Inplace->ModifiedAfterEnter());
}

TEST(cxEdit, InplaceStoreFailureKeepsTheEditorOpenAndShowsTheError) {
  TInplaceFixture f;
  TcxCustomEditData* data = nullptr;
  f.Inplace->ActivateByKey(u'z', data);
  Application->ProcessMessages();
  // Set only after activation, so the failure hits the post rather than the opening.
  f.StoreError = u"the record is locked";
  // An application hook that only logs does not hide the error from the user.
  std::vector<String> logged;
  // The hook only logs, yet the failed post still shows "the record is locked." in a box; it is
  // cleared before the checks so later code gets the default handling.
  Application->OnException = TExceptionEvent(&f, [&](TObject*, Exception* E) { logged.push_back(E->Message); });
  EXPECT_FALSE(f.Inplace->PostEditValue());
  Application->OnException = nullptr;
  EXPECT_EQ(f.Dialogs.Texts, (std::vector<String>{u"the record is locked."}));
  EXPECT_TRUE(f.Inplace->Visible());
  EXPECT_EQ(f.Inplace->Text, u"z");
  EXPECT_TRUE(f.Inplace->ModifiedAfterEnter());
  EXPECT_TRUE(VarIsNull(f.Cell));

  // With the error cleared, the same untouched text "z" posts and reaches Cell.
  f.StoreError.clear();
  EXPECT_TRUE(f.Inplace->PostEditValue());
  EXPECT_EQ(VarToStr(f.Cell), u"z");
}

TEST(cxEdit, ActivationByMouseClickAndDoubleClick) {
  TInplaceFixture f;
  TcxCustomEditData* data = nullptr;
  // A click at (60, 30) of the host lies at (20, 10) of the editor.
  f.Inplace->ActivateByMouse(ssLeft, 60, 30, data);
  Application->ProcessMessages();
  // The activating press reaches MouseDown exactly once, and the mouse is not left captured
  // afterwards.
  ASSERT_EQ(f.Inplace->Presses.size(), 1u);
  EXPECT_EQ(f.Inplace->Presses[0].X, 20);
  EXPECT_EQ(f.Inplace->Presses[0].Y, 10);
  EXPECT_TRUE(f.Inplace->Focused());
  EXPECT_NE(GetCapture(), f.Inplace->Handle()) << "the button is not down any more";

  // The second click of the double click that opened the editor.
  TestMouseRelease(f.Inplace->Handle(), TPoint{20, 10});
  TestMousePress(f.Inplace->Handle(), TPoint{20, 10});
  TestMouseRelease(f.Inplace->Handle(), TPoint{20, 10});
  Application->ProcessMessages();
  EXPECT_EQ(f.Inplace->DblClicks, 1);
  TestMousePress(f.Inplace->Handle(), TPoint{20, 10});
  TestMouseRelease(f.Inplace->Handle(), TPoint{20, 10});
  Application->ProcessMessages();
  EXPECT_EQ(f.Inplace->DblClicks, 1) << "a later click is a click";
}

TEST(cxEdit, MouseActivationRules) {
  TInplaceFixture f;
  // Mouse activation is turned off on the column; GetEdit again copies that into the cached
  // editor, which then refuses a plain left click but takes one with Ctrl.
  f.Column.SetMouseActivation(false);
  f.List.GetEdit(&f.Column);
  EXPECT_FALSE(f.Inplace->AcceptsMouseActivation(ssLeft));
  EXPECT_TRUE(f.Inplace->AcceptsMouseActivation(ssLeft | ssCtrl));
  f.Edit->Properties()->SetMouseActivation(false);
  EXPECT_TRUE(f.Edit->AcceptsMouseActivation(ssLeft)) << "stand-alone editors always take clicks";
}

}  // namespace
