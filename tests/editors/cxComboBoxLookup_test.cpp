// The combo box over its lookup items beyond single keys: the wheel steps
// through the items of a closed editor, a typed completion posts with
// ImmediatePost, an emptied text clears the value, new free texts are told
// through OnNewLookupDisplayText, the open list's stepping with and
// without UpdateTextWhileListShown, and the current item following the
// text while the list is closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/gui/guitestutil.h"
#include "editors/cxDropDownEdit.h"
#include "editors/cxEditRepository.h"
#include "editors/cxEditRepositoryItems.h"
#include "platform/gui/application.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"

namespace {

const char16_t* const kRocks[] = {u"Apple granite", u"apricot schist", u"Basalt", u"Chalk"};

struct TLookupFixture : TTestForm {
  // AStyle is set before the items are added and before ShowForm, so the editor is first shown
  // already in the chosen style; the default lsEditList takes free text as well as items.
  explicit TLookupFixture(TcxEditDropDownListStyle AStyle = lsEditList) : TTestForm(360, 260) {
    // Combo is left as the only editor on the form; tests that must leave it place a second editor
    // of their own to take the focus.
    Combo = Place<TcxComboBox>(20, 20, 180, 24);
    Props()->SetDropDownListStyle(AStyle);
    for (const char16_t* item : kRocks) Props()->Items()->Add(item);
    ShowForm(Combo);
  }
  ~TLookupFixture() { FreeForm(); }
  // Properties() returns the base properties type, so a cast is needed to reach Items and the
  // list-style, ImmediatePost and event setters.
  TcxCustomComboBoxProperties* Props() { return static_cast<TcxCustomComboBoxProperties*>(Combo->Properties()); }
  String Value() { return VarToStr(Combo->EditValue()); }
  // The lookup data's current index can differ from the shown text; the paste test shows the free
  // list keeping index 0 while the text names item 3.
  Integer Current() { return Combo->GetLookupData()->CurrentIndex(); }
  // As the wheel cases show, a negative count of notches steps down to later items and a positive
  // count steps up. ProcessMessages lets the editor handle the wheel message before a test
  // asserts.
  void Wheel(Integer ANotches) {
    TestWheel(Combo->InnerEdit()->Handle(), TPoint{10, 10}, ANotches);
    Application->ProcessMessages();
  }
  TcxComboBox* Combo;
};

// A combo box that writes down what its lookup data tells it, with the
// current item at that moment ("key 2", "select 2"), before the combo box
// acts on it.
class TRecordingComboBox : public TcxComboBox {
public:
  explicit TRecordingComboBox(TComponent* AOwner) : TcxComboBox(AOwner) {}
  // Log is public so each test can clear it after setup and compare the whole sequence afterwards.
  std::vector<std::string> Log;

protected:
  // The entry is written before the base call, so the index is the lookup data's current item at
  // the moment of notification, before the combo box acts on it.
  void LookupCurrentKeyChanged(TObject* Sender) override {
    Log.push_back("key " + std::to_string(GetLookupData()->CurrentIndex()));
    TcxComboBox::LookupCurrentKeyChanged(Sender);
  }
  void LookupItemSelected(TObject* Sender) override {
    Log.push_back("select " + std::to_string(GetLookupData()->CurrentIndex()));
    TcxComboBox::LookupItemSelected(Sender);
  }
};

}  // namespace

TEST(cxComboBoxLookup, TheLookupDataTellsKeyChangesAndChosenRows) {
  struct TCase {
    const char* Name;
    const char16_t* From;  // the value before the steps
    // "down", "up", "open" (F4),
    // "pick:N" (a click on row N of the open list), "t:<text>" (typed).
    std::vector<std::string> Steps;
    // Told lists the expected Log entries in order; an empty list means neither notification
    // fired.
    std::vector<std::string> Told;
    const char16_t* Text;  // the text afterwards
  };
  // Example: "the current row picked again" starts at item 1. Down gives "key 2", opening on the
  // current item gives nothing, and picking row 2, already current, gives only "select 2".
  const TCase cases[] = {
      {"a step down: the new key, once", kRocks[0], {"down"}, {"key 1"}, kRocks[1]},
      {"two steps: one key each", kRocks[0], {"down", "down"}, {"key 1", "key 2"}, kRocks[2]},
      {"a step up from the first item: nothing", kRocks[0], {"down", "up", "up"}, {"key 1", "key 0"}, kRocks[0]},
      {"a picked row: its key, then the choice", kRocks[0], {"open", "pick:2"}, {"key 0", "key 2", "select 2"}, kRocks[2]},
      {"the current row picked again: the choice alone", kRocks[1], {"down", "open", "pick:2"}, {"key 2", "select 2"}, kRocks[2]},
      {"opening on the current item tells nothing", kRocks[0], {"down", "open"}, {"key 1"}, kRocks[1]},
      {"opening on a free text: no item", u"granite", {"open"}, {}, u"granite"},
      {"a typed letter completing an item: its key", u"", {"t:b"}, {"key 2"}, kRocks[2]},
      {"typing on in the same item: nothing more", u"", {"t:b", "t:a"}, {"key 2"}, kRocks[2]},
      {"typing from one item to another: each key", u"", {"t:a", "t:pr"}, {"key 0", "key 1"}, kRocks[1]},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestForm f(360, 260);
    auto* combo = f.Place<TRecordingComboBox>(20, 20, 180, 24);
    auto* props = static_cast<TcxCustomComboBoxProperties*>(combo->Properties());
    for (const char16_t* item : kRocks) props->Items()->Add(item);
    f.ShowForm(combo);
    // The value is set before Log is cleared, so any notifications caused by setting the starting
    // value are dropped and only the steps are counted.
    combo->SetEditValue(String(c.From));
    // The whole text is selected so that a typed step replaces it rather than adding to it.
    combo->SelectWholeText();
    combo->Log.clear();
    for (const std::string& step : c.Steps) {
      if (step == "down" || step == "up") {
        f.Key(step == "down" ? VK_DOWN : VK_UP);
      } else if (step == "open") {
        f.Key(VK_F4);
        // ASSERT stops the case here, so a later "pick" never reads a list that failed to open.
        ASSERT_TRUE(combo->HasOpenPopup());
      } else if (step.rfind("pick:", 0) == 0) {
        TcxComboBoxListBox* list = combo->ListBox();
        // substr(5) skips "pick:", and the press and release land at the centre of that row.
        const TRect r = list->ItemRect(std::stoi(step.substr(5)));
        const TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
        TestMousePress(list->Handle(), p);
        TestMouseRelease(list->Handle(), p);
        Application->ProcessMessages();
        EXPECT_FALSE(combo->HasOpenPopup());
      } else if (step.rfind("t:", 0) == 0) {
        // begin()+2 skips "t:"; the remaining characters are built into a String, and every case
        // uses plain ASCII letters.
        f.Type(String(step.begin() + 2, step.end()));
      }
    }
    EXPECT_EQ(combo->Log, c.Told);
    EXPECT_EQ(combo->Text(), c.Text);
  }
}

TEST(cxComboBoxLookup, TheLookupDataTellsAChangeOnlyWhenTheCurrentItemMoves) {
  TcxComboBoxProperties props(nullptr);
  for (const char16_t* item : kRocks) props.Items()->Add(item);
  // The lookup data is built straight over standalone properties, with no editor, so the events
  // seen here come from the lookup data alone.
  TcxCustomTextEditLookupData lookup(&props);
  std::vector<std::string> told;
  TObject owner;
  // Sender must be the lookup data itself. Each entry records CurrentIndex as it is when the event
  // fires.
  lookup.OnCurrentKeyChanged = TNotifyEvent(&owner, [&](TObject* Sender) {
    EXPECT_EQ(Sender, &lookup);
    told.push_back("key " + std::to_string(lookup.CurrentIndex()));
  });
  lookup.OnSelectItem = TNotifyEvent(&owner, [&](TObject*) { told.push_back("select " + std::to_string(lookup.CurrentIndex())); });
  lookup.SelectItemIndex(2);
  lookup.SelectItemIndex(2);   // stays: nothing
  lookup.SelectItemIndex(9);   // outside: ignored
  lookup.Locate(u"chalk");     // case-insensitive
  lookup.StepLookupItem(lsNext);  // the last stays
  lookup.SelectItem(3);        // chosen again: the choice alone
  lookup.SelectItem(-1);       // no row: nothing
  lookup.SelectItem(0);
  String text = u"zz", tail;
  lookup.FindTextItem(text, tail, false, false);  // free text: found nothing, none current
  // Trace: 2 gives "key 2"; 2 again, 9, and stepping past the last item give nothing; Locate gives
  // "key 3"; SelectItem(3) on the current item gives only "select 3"; -1 gives nothing; 0 gives
  // "key 0" then "select 0"; "zz" leaves no item current, giving "key -1".
  EXPECT_EQ(told, (std::vector<std::string>{"key 2", "key 3", "select 3", "key 0", "select 0", "key -1"}));
  // With no current item, the key reads as the index -1.
  EXPECT_EQ(VarToStr(lookup.CurrentKey()), u"-1");
}

// The program moves the lookup data's current item: a closed editor takes
// the item's text as the user's change (modified, whole text selected),
// after the editing permission; an item whose text is shown changes
// nothing; a free text that names the item in another case takes the
// item's own text. The text editor reaches its lookup data through the
// interface.
TEST(cxComboBoxLookup, TheProgramsChoiceOfACurrentItemBecomesTheEditorsText) {
  struct TCase {
    const char* Name;
    bool Refuse;
    Integer Select;
    const char16_t* Text;
    bool Modified;
    // Shown defaults to the first item; only the case-difference row overrides it.
    const char16_t* Shown = kRocks[0];
  };
  const TCase cases[] = {
      {"another item is shown and selected", false, 2, kRocks[2], true},
      {"the shown item changes nothing", false, 0, kRocks[0], false},
      {"the editing permission refused", true, 2, kRocks[0], false},
      {"the item shown in another case takes its own", false, 2, kRocks[2], true, u"BASALT"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLookupFixture f;
    f.Combo->SetEditValue(String(c.Shown));
    // The handler refuses every edit, so the program's choice of item 2 leaves the text and the
    // modified flag untouched.
    if (c.Refuse) f.Combo->OnEditing = TcxEditEditingEvent(&f, [](TObject*, bool& CanEdit) { CanEdit = false; });
    // This is a program-side choice through the lookup data, not user input.
    f.Combo->GetLookupData()->SelectItemIndex(c.Select);
    EXPECT_EQ(f.Combo->Text(), c.Text);
    EXPECT_EQ(f.Combo->IsModified(), c.Modified);
    if (c.Modified) {
      // The whole-text selection is checked only when the choice was taken as a change.
      EXPECT_EQ(f.Combo->SelStart(), 0);
      EXPECT_EQ(f.Combo->SelLength(), static_cast<Integer>(String(c.Text).size()));
    }
  }
  // The interface over the items: keys are item indexes.
  TLookupFixture f;
  IcxTextEditLookupData* lookup = f.Combo->GetLookupDataIntf();
  ASSERT_NE(lookup, nullptr);
  // The interface object must also be a TcxInterfacedPersistent.
  EXPECT_NE(dynamic_cast<TcxInterfacedPersistent*>(lookup), nullptr);
  EXPECT_TRUE(lookup->IsTextInList(u"basalt"));
  // IsTextInList matches the whole text without regard to case; a prefix such as "Bas" does not
  // count.
  EXPECT_FALSE(lookup->IsTextInList(u"Bas"));
  EXPECT_EQ(lookup->GetDisplayText(Variant(3)), kRocks[3]);
  // A key outside the items, here 9 of four, gives empty text rather than failing.
  EXPECT_EQ(lookup->GetDisplayText(Variant(9)), u"");
  lookup->AssignCurrentKey(Variant(3));
  EXPECT_EQ(VarToStr(lookup->GetCurrentKey()), u"3");
  EXPECT_EQ(f.Combo->Text(), kRocks[3]);
  // MoveInList goes from item 3 to item 2, returns true, and the editor's text follows.
  EXPECT_TRUE(lookup->MoveInList(lsPrevious, false));
  EXPECT_EQ(f.Combo->Text(), kRocks[2]);
  String text = u"ap", tail;
  // Two items start with "ap", and the completion takes the first in list order. For text plus
  // tail to equal item 0 exactly, text must come back in that item's own case.
  EXPECT_TRUE(lookup->FindCompletion(text, tail));
  EXPECT_EQ(text + tail, kRocks[0]);
  EXPECT_FALSE(lookup->IsEmpty());
}

TEST(cxComboBoxLookup, TheWheelStepsThroughTheItemsOfAClosedEditor) {
  struct TCase {
    const char* Name;
    const char16_t* From;
    Integer Notches;
    const char16_t* Text;
  };
  const TCase cases[] = {
      {"down: the next", kRocks[1], -1, kRocks[2]},
      {"up: the previous", kRocks[1], 1, kRocks[0]},
      {"two notches down: two items", kRocks[0], -2, kRocks[2]},
      {"up from the first stays", kRocks[0], 1, kRocks[0]},
      {"down from no item: the first", u"", -1, kRocks[0]},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLookupFixture f;
    f.Combo->SetEditValue(String(c.From));
    f.Wheel(c.Notches);
    EXPECT_FALSE(f.Combo->HasOpenPopup());
    EXPECT_EQ(f.Combo->Text(), c.Text);
    // The editor is modified exactly when the text changed, so "up from the first stays" must stay
    // unmodified.
    EXPECT_EQ(f.Combo->IsModified(), String(c.Text) != c.From);
  }
}

TEST(cxComboBoxLookup, TheWheelPostsWithImmediatePostAndStepsNothingReadOnly) {
  {
    SCOPED_TRACE("ImmediatePost");
    TLookupFixture f;
    f.Props()->SetImmediatePost(true);
    f.Combo->SetEditValue(String(kRocks[0]));
    f.Wheel(-1);
    EXPECT_EQ(f.Value(), kRocks[1]);
    // After the post the editor is no longer modified, because the value already holds the new
    // item.
    EXPECT_FALSE(f.Combo->IsModified());
  }
  {
    SCOPED_TRACE("read-only");
    TLookupFixture f;
    f.Props()->SetReadOnly(true);
    f.Combo->SetEditValue(String(kRocks[0]));
    f.Wheel(-1);
    // In read-only mode the wheel steps nothing: the text stays on the first item and the editor
    // stays unmodified.
    EXPECT_EQ(f.Combo->Text(), kRocks[0]);
    EXPECT_FALSE(f.Combo->IsModified());
  }
}

TEST(cxComboBoxLookup, ATypedCompletionPostsAtOnceWithImmediatePost) {
  for (bool immediatePost : {false, true}) {
    SCOPED_TRACE(immediatePost ? "ImmediatePost" : "posted on leaving");
    // lsEditFixedList completes typed letters to items.
    TLookupFixture f(lsEditFixedList);
    f.Props()->SetImmediatePost(immediatePost);
    f.Combo->SetEditValue(String(kRocks[2]));
    f.Combo->SelectWholeText();
    // Typing "a" over the selected "Basalt" completes to item 0, the first item starting with "a"
    // in any case.
    f.Type(u"a");
    EXPECT_EQ(f.Combo->Text(), kRocks[0]);
    EXPECT_EQ(f.Value(), immediatePost ? kRocks[0] : kRocks[2]);
    // Without ImmediatePost, the value stays "Basalt" until the editor is left, and the editor
    // stays modified.
    EXPECT_EQ(f.Combo->IsModified(), !immediatePost);
    // The completion is still selected, so typing goes on.
    f.Type(u"pr");
    EXPECT_EQ(f.Combo->Text(), kRocks[1]);
    EXPECT_EQ(f.Value(), immediatePost ? kRocks[1] : kRocks[2]);
  }
}

TEST(cxComboBoxLookup, AnEmptiedTextClearsTheValueExceptInTheFixedList) {
  struct TCase {
    TcxEditDropDownListStyle Style;
    const char16_t* Text;  // after Backspace over the whole text
    const char16_t* Value;  // after leaving
  };
  const TCase cases[] = {
      {lsEditList, u"", u""},
      {lsEditFixedList, u"", u""},
      {lsFixedList, kRocks[2], kRocks[2]},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Style);
    TLookupFixture f(c.Style);
    // A second editor to move the focus to; leaving the combo box posts its edited text as the
    // value.
    auto* other = f.Place<TcxComboBox>(20, 80, 180, 24);
    f.Combo->SetEditValue(String(kRocks[2]));
    f.Combo->SelectWholeText();
    f.Key(VK_BACK);
    EXPECT_EQ(f.Combo->Text(), c.Text);
    f.Focus(other);
    // In lsFixedList, Backspace did not empty the text, so leaving keeps item 2 as the value.
    EXPECT_EQ(f.Value(), c.Value);
  }
}

TEST(cxComboBoxLookup, ANewFreeTextIsToldOwnHandlerFirstThenTheRepositoryItems) {
  TLookupFixture f(lsEditList);
  TcxEditRepository repository(nullptr);
  auto* item = static_cast<TcxEditRepositoryComboBoxItem*>(
      repository.CreateItem(TcxEditRepositoryComboBoxItem::StaticClass()));
  auto* itemProps = static_cast<TcxCustomComboBoxProperties*>(item->Properties());
  for (const char16_t* rock : kRocks) itemProps->Items()->Add(rock);
  auto* other = f.Place<TcxComboBox>(20, 80, 180, 24);
  std::vector<String> told;
  // This handler, on the editor's own properties, is set before the repository item is attached,
  // and the expected order is this one first, then the item's.
  f.Props()->OnNewLookupDisplayText =
      TcxNewLookupDisplayTextEvent(f.Form, [&](TObject* Sender, const String& AText) {
        EXPECT_EQ(Sender, f.Combo);
        told.push_back(u"own:" + AText);
      });
  itemProps->OnNewLookupDisplayText =
      TcxNewLookupDisplayTextEvent(f.Form, [&](TObject*, const String& AText) { told.push_back(u"item:" + AText); });
  // From here the editor uses the repository item, which carries the same four items and its own
  // handler.
  f.Combo->SetRepositoryItem(item);

  struct TCase {
    const char* Name;
    const char16_t* Typed;
    std::vector<String> Told;
  };
  const TCase cases[] = {
      {"no item", u"片麻岩", {u"own:片麻岩", u"item:片麻岩"}},
      {"an item", u"Chalk", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    told.clear();
    f.Focus(f.Combo);
    f.Combo->SelectWholeText();
    // "Chalk" is an item, so it tells neither handler; the text with no item tells both, and only
    // when the editor is left.
    f.Commit(c.Typed);
    f.Focus(other);
    EXPECT_EQ(told, c.Told);
  }
  // Detached here because the repository, declared after the fixture, is destroyed before it.
  f.Combo->SetRepositoryItem(nullptr);
}

TEST(cxComboBoxLookup, ListStylesTellNoNewText) {
  for (TcxEditDropDownListStyle style : {lsEditFixedList, lsFixedList}) {
    SCOPED_TRACE(style);
    TLookupFixture f(style);
    Integer told = 0;
    f.Props()->OnNewLookupDisplayText =
        TcxNewLookupDisplayTextEvent(f.Form, [&](TObject*, const String&) { ++told; });
    // Setting a value that is no item, and then an item, tells nothing in these two styles.
    f.Combo->SetEditValue(String(u"片麻岩"));
    f.Combo->SetEditValue(String(kRocks[3]));
    EXPECT_EQ(told, 0);
  }
}

TEST(cxComboBoxLookup, SteppingTheOpenListMovesTheTextOnlyWithUpdateTextWhileListShown) {
  for (bool update : {false, true}) {
    SCOPED_TRACE(update ? "text follows" : "selection only");
    TLookupFixture f;
    // With update false, the list selection moves while the text stays on item 0.
    f.Props()->SetUpdateTextWhileListShown(update);
    f.Combo->SetEditValue(String(kRocks[0]));
    f.Key(VK_F4);
    ASSERT_TRUE(f.Combo->HasOpenPopup());
    f.Key(VK_DOWN);
    f.Key(VK_DOWN);
    EXPECT_EQ(f.Combo->ListBox()->ItemIndex(), 2);
    EXPECT_EQ(f.Combo->Text(), update ? kRocks[2] : kRocks[0]);
    EXPECT_TRUE(f.Combo->HasOpenPopup());
    // Esc leaves the value the editor had.
    f.Key(VK_ESCAPE);
    // Whatever the text showed while the list was open, Esc restores the value that was held
    // before opening.
    EXPECT_EQ(f.Value(), kRocks[0]);
  }
}

TEST(cxComboBoxLookup, TheCurrentItemFollowsTheTextWhileClosedInTheListStyles) {
  struct TCase {
    TcxEditDropDownListStyle Style;
    Integer Current;  // after pasting an item's text over the first item
  };
  for (const TCase& c : {TCase{lsEditFixedList, 3}, TCase{lsFixedList, 3}, TCase{lsEditList, 0}}) {
    SCOPED_TRACE(c.Style);
    TLookupFixture f(c.Style);
    f.Props()->SetImmediateDropDown(false);
    f.Combo->SetEditValue(String(kRocks[0]));
    // Makes item 0 current explicitly, so lsEditList has a known index that the paste leaves
    // unchanged.
    f.Combo->GetLookupData()->SelectItemIndex(0);
    f.Combo->SelectWholeText();
    Clipboard()->SetAsText(String(kRocks[3]));
    // Ctrl+V pastes item 3's text over the whole selected text.
    f.Key('V', tkCtrl);
    EXPECT_FALSE(f.Combo->HasOpenPopup());
    EXPECT_EQ(f.Combo->Text(), kRocks[3]);
    EXPECT_EQ(f.Current(), c.Current);
    // Opening the list always shows the item the text names.
    f.Key(VK_F4);
    ASSERT_TRUE(f.Combo->HasOpenPopup());
    EXPECT_EQ(f.Combo->ListBox()->ItemIndex(), 3);
    f.Key(VK_ESCAPE);
  }
}

TEST(cxComboBoxLookup, TheSelectionTheEditorReportsByListStyle) {
  struct TCase {
    const char* Name;
    TcxEditDropDownListStyle Style;
    std::vector<Word> Keys;  // from kRocks[1], whole text selected
    Integer SelStart, SelLength;
  };
  // All cases end on item 2, so whole is that item's length.
  const Integer whole = static_cast<Integer>(String(kRocks[2]).size());
  const TCase cases[] = {
      {"fixed list: a step selects the whole item", lsFixedList, {VK_DOWN}, 0, whole},
      {"fixed list: Left ends the select mode", lsFixedList, {VK_DOWN, VK_LEFT}, 0, 0},
      {"fixed list: Right ends it too", lsFixedList, {VK_DOWN, VK_RIGHT}, 0, 0},
      {"fixed list: a new step starts it again", lsFixedList, {VK_DOWN, VK_LEFT, VK_UP, VK_DOWN}, 0, whole},
      {"free list: Left collapses to the start", lsEditList, {VK_DOWN, VK_LEFT}, 0, 0},
      {"free list: Right collapses to the end", lsEditList, {VK_DOWN, VK_RIGHT}, whole, 0},
      {"free list: the step's selection", lsEditList, {VK_DOWN}, 0, whole},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLookupFixture f(c.Style);
    f.Combo->SetEditValue(String(kRocks[1]));
    f.Combo->SelectWholeText();
    for (Word key : c.Keys) f.Key(key);
    EXPECT_EQ(f.Combo->Text(), kRocks[2]);
    EXPECT_EQ(f.Combo->GetSelStart(), c.SelStart);
    EXPECT_EQ(f.Combo->GetSelLength(), c.SelLength);
    // SelText must agree with the reported start and length, for example the empty string when the
    // length is 0.
    EXPECT_EQ(f.Combo->SelText(), String(kRocks[2]).substr(c.SelStart, c.SelLength));
  }
}

TEST(cxComboBoxLookup, AFixedListReportsNoSelectionAfterTypingOrWithoutEditing) {
  {
    SCOPED_TRACE("typed completion in the fixed list");
    TLookupFixture f(lsFixedList);
    f.Combo->SetEditValue(String(kRocks[0]));
    f.Type(u"b");
    EXPECT_EQ(f.Combo->Text(), kRocks[2]);
    // The model still holds the completion's selection, while the editor reports no selection.
    EXPECT_GT(f.Combo->Model()->SelLength(), 0);  // the completion is shown selected
    EXPECT_EQ(f.Combo->GetSelLength(), 0);
    EXPECT_EQ(f.Combo->SelText(), String());
  }
  {
    SCOPED_TRACE("no editing");
    TLookupFixture f;
    // With HideCursor set, selecting the whole text is still reported as start 0 and length 0.
    f.Props()->SetHideCursor(true);
    f.Combo->SetEditValue(String(kRocks[0]));
    f.Combo->SelectWholeText();
    EXPECT_EQ(f.Combo->GetSelStart(), 0);
    EXPECT_EQ(f.Combo->GetSelLength(), 0);
  }
  {
    SCOPED_TRACE("Enter selects the stepped item whole again");
    TLookupFixture f(lsFixedList);
    f.Props()->SetValidateOnEnter(false);  // Enter reaches the text
    f.Combo->SetEditValue(String(kRocks[0]));
    f.Key(VK_DOWN);
    // A partial selection that Enter must widen back to the whole stepped item.
    f.Combo->SetSelection(1, 2);
    f.Key(VK_RETURN);
    EXPECT_EQ(f.Combo->SelStart(), 0);
    EXPECT_EQ(f.Combo->SelLength(), static_cast<Integer>(String(kRocks[1]).size()));
  }
}

TEST(cxComboBoxLookup, TheFirstEscAfterACompletionOnlyEndsTheCompletion) {
  TLookupFixture f(lsEditFixedList);
  f.Props()->SetImmediateDropDown(false);  // Esc would close the list first
  f.Combo->SetEditValue(String(kRocks[2]));
  f.Combo->SelectWholeText();
  f.Type(u"c");
  ASSERT_EQ(f.Combo->Text(), kRocks[3]);
  // The completion left a lookup pending, which the first Esc clears.
  ASSERT_TRUE(f.Combo->Model()->LookupPending());
  f.Key(VK_ESCAPE);
  EXPECT_FALSE(f.Combo->Model()->LookupPending());
  EXPECT_EQ(f.Combo->Text(), kRocks[3]);
  // The first Esc keeps the completed text and the modified state.
  EXPECT_TRUE(f.Combo->IsModified());
  // The next Esc reverts the typing.
  f.Key(VK_ESCAPE);
  EXPECT_FALSE(f.Combo->IsModified());
  // This only checks that the text is no longer the completion; it names no particular restored
  // text.
  EXPECT_NE(f.Combo->Text(), kRocks[3]);
}

// The open list's keys are sent to the list's window, which moves its row;
// closed, the editor steps itself and the list's window hears nothing.
TEST(cxComboBoxLookup, TheOpenListsKeysGoToTheListsWindow) {
  TLookupFixture f(lsFixedList);
  f.Combo->SetEditValue(String(kRocks[0]));
  TcxComboBoxListBox* list = f.Combo->ListBox();
  std::vector<Word> heard;
  TWndMethod previous = list->WindowProc;
  // The hook records each WM_KEYDOWN and then forwards it to the previous procedure, so the list
  // still moves its row.
  list->WindowProc = TWndMethod(list, [&](TMessage& Message) {
    if (Message.Msg == WM_KEYDOWN) heard.push_back(static_cast<Word>(Message.WParam));
    previous(Message);
  });
  f.Key(VK_DOWN);
  EXPECT_TRUE(heard.empty()) << "closed: the editor's own step";
  EXPECT_EQ(f.Combo->Text(), kRocks[1]);
  f.Key(VK_F4);
  ASSERT_TRUE(f.Combo->HasOpenPopup());
  // Trace from row 1: Down gives 2, End gives 3, Up gives 2, Home gives 0, and a page down is
  // clamped to row 3, the last of the four.
  for (Word key : {VK_DOWN, VK_END, VK_UP, VK_HOME, VK_NEXT, VK_LEFT}) f.Key(key);
  EXPECT_EQ(heard, (std::vector<Word>{VK_DOWN, VK_END, VK_UP, VK_HOME, VK_NEXT})) << "Left is the text's";
  EXPECT_EQ(list->ItemIndex(), 3) << "a page from the first item: the last of 4";
  EXPECT_EQ(f.Combo->Text(), kRocks[1]) << "the text waits for the popup to accept";
  f.Key(VK_RETURN);
  EXPECT_EQ(f.Combo->Text(), kRocks[3]);
  // Restores the list's own procedure before the fixture frees the form, because the hook captures
  // the locals heard and previous.
  list->WindowProc = previous;
}
