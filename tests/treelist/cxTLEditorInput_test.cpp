// Input reaching the tree list's in-place editor from outside the keyboard
// path (text set on its window) and keys typed faster than the tree handles
// them (a burst already queued when its first key is handled).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/cxCurrencyEdit.h"
#include "platform/gui/messages.h"
#include "platform/gui/testinput.h"
#include "platform/gui/timers.h"
#include "tests/platform/gui/guitestutil.h"
#include "treelist_view_fixture.h"

namespace {

TcxCustomTextEdit* OpenTextEditor(TTreeViewFixture& F) {
  return F.Tree->Controller()->IsEditing()
             ? dynamic_cast<TcxCustomTextEdit*>(F.Tree->Controller()->EditingController()->Edit())
             : nullptr;
}

// Text set on the open editor's window counts as typed: Enter stores it,
// Esc gives the old value back, and either way the tree notes a change.
TEST(TreeListEditorInput, TextSetOnTheEditorWindowIsStoredOrCancelledLikeTypedText) {
  struct TCase {
    const char* Name;
    Word Key;
    std::string Stored;
  };
  const TCase Cases[] = {
      {"Enter stores it", VK_RETURN, "新的"},
      {"Esc cancels it", VK_ESCAPE, "a1"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTestClock Clock;
    TTreeViewFixture F;
    F.Tree->Controller()->FocusRecordAndItem(F.A1->RecordIndex(), F.Column(TTreeViewFixture::NameItem));
    TestKey(VK_F2);
    TcxCustomTextEdit* Edit = OpenTextEditor(F);
    ASSERT_NE(Edit, nullptr);
    Integer Changes = 0;
    F.Tree->OnChange = TcxTreeListNotifyEvent(&F, [&](TcxTreeListNodesOwner*) { ++Changes; });
    F.Tree->OptionsBehavior()->SetChangeDelay(100);
    Clock.Advance(100);
    Changes = 0;
    const String Text = u"新的";
    EXPECT_EQ(SendMessage(Edit->InnerEdit()->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str())), 1);
    EXPECT_EQ(StringToUTF8(Edit->InnerEdit()->Text()), "新的");
    Clock.Advance(100);
    EXPECT_EQ(Changes, 1);  // the editor's value changed
    TestKey(Case.Key);
    Application->ProcessMessages();
    EXPECT_FALSE(F.Tree->Controller()->IsEditing());
    EXPECT_EQ(F.Name(F.A1), Case.Stored);
    EXPECT_EQ(F.Tree->FocusedNode(), F.A1);
  }
}

// A number cell checks text from outside as a whole, in place too: a text
// that is no number is refused and Enter keeps the value.
TEST(TreeListEditorInput, ANumberCellRefusesTextFromOutsideThatIsNoNumber) {
  struct TCase {
    const char* Text;
    LRESULT Answer;
    std::string Stored;
  };
  const TCase Cases[] = {{"7", 1, "7"}, {"1-2", 0, "5"}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    TTreeViewFixture F;
    F.Column(TTreeViewFixture::NoteItem)->SetPropertiesClass(TcxCurrencyEditProperties::StaticClass());
    F.A1->SetValues(TTreeViewFixture::NoteItem, Variant(String(u"5")));
    F.Tree->Controller()->FocusRecordAndItem(F.A1->RecordIndex(), F.Column(TTreeViewFixture::NoteItem));
    TestKey(VK_F2);
    TcxCustomTextEdit* Edit = OpenTextEditor(F);
    ASSERT_NE(Edit, nullptr);
    const String Text = UTF8ToString(Case.Text);
    EXPECT_EQ(SendMessage(Edit->InnerEdit()->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str())),
              Case.Answer);
    TestKey(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_EQ(StringToUTF8(VarToStr(F.A1->Values(TTreeViewFixture::NoteItem))), Case.Stored);
  }
}

// The same keys typed one at a time and posted in one burst leave the same
// values: a character opens the editor and is its first text, Enter stores
// it, Down and Right move on.
TEST(TreeListEditorInput, KeysInABurstStoreWhatTheyStoreOneAtATime) {
  struct TStep {
    Word Key;  // 0: the text is typed
    String Text;
  };
  const std::vector<TStep> Steps = {
      {0, u"xy"}, {VK_RETURN, u""}, {VK_DOWN, u""}, {0, u"甲z"}, {VK_RETURN, u""}, {VK_RIGHT, u""}, {0, u"q"}, {VK_RETURN, u""},
  };
  for (const bool Burst : {false, true}) {
    SCOPED_TRACE(Burst ? "burst" : "one at a time");
    TTreeViewFixture F;
    F.Tree->Controller()->FocusRecordAndItem(F.A->RecordIndex(), F.Column(TTreeViewFixture::NameItem));
    Application->ProcessMessages();
    for (const TStep& Step : Steps) {
      if (Burst) {
        if (Step.Key) TestPostKey(Step.Key);
        else TestPostTypeText(Step.Text);
      } else {
        if (Step.Key) TestKey(Step.Key);
        else TestTypeText(Step.Text);
        Application->ProcessMessages();
      }
    }
    Application->ProcessMessages();
    EXPECT_EQ(F.Name(F.A), "xy");
    EXPECT_EQ(F.Name(F.A1), "甲z");
    EXPECT_EQ(StringToUTF8(VarToStr(F.A1->Values(TTreeViewFixture::NoteItem))), "q");
    EXPECT_EQ(F.Tree->FocusedNode(), F.A1);
    EXPECT_FALSE(F.Tree->Controller()->IsEditing());
  }
}

}  // namespace
