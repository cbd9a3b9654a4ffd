// The combo box with its list closed: the arrow and page keys step through
// the items of a stand-alone combo box (an in-place one leaves them to its
// container).
#include <gtest/gtest.h>

#include <vector>

#include "../platform/gui/guitestutil.h"
#include "editors/cxDropDownEdit.h"
#include "platform/gui/application.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"

namespace {

const char16_t* const kStrata[] = {u"寒武系", u"奥陶系", u"志留系", u"泥盆系", u"石炭系", u"二叠系"};

struct TClosedComboFixture : TTestForm {
  explicit TClosedComboFixture(TcxEditDropDownListStyle AStyle = lsEditList, bool AInplace = false)
      : TTestForm(360, 260) {
    Combo = Place<TcxComboBox>(20, 20, 180, 24, AInplace);
    Props()->SetDropDownListStyle(AStyle);
    Props()->SetDropDownRows(3);
    for (const char16_t* item : kStrata) Props()->Items()->Add(item);
    ShowForm(Combo);
  }
  TcxCustomComboBoxProperties* Props() { return static_cast<TcxCustomComboBoxProperties*>(Combo->Properties()); }
  TcxComboBox* Combo;

};

TEST(cxComboBoxClosed, KeysStepThroughTheItems) {
  struct TStepCase {
    const char* Name;
    TcxEditDropDownListStyle Style;
    Word Key;
    Cardinal Modifiers;
    const char16_t* Text;  // from the second item
  };
  const TStepCase cases[] = {
      {"Down", lsEditList, VK_DOWN, 0, kStrata[2]},
      {"Up", lsEditList, VK_UP, 0, kStrata[0]},
      {"Page Down: rows - 1", lsEditList, VK_NEXT, 0, kStrata[3]},
      {"Ctrl+Page Down: the last", lsEditList, VK_NEXT, tkCtrl, kStrata[5]},
      {"Ctrl+Page Up: the first", lsEditFixedList, VK_PRIOR, tkCtrl, kStrata[0]},
      {"End in a fixed list: the last", lsFixedList, VK_END, 0, kStrata[5]},
      {"End in a free list moves the caret only", lsEditList, VK_END, 0, kStrata[1]},
  };
  for (const TStepCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TClosedComboFixture f(c.Style);
    f.Combo->SetEditValue(String(kStrata[1]));
    f.Key(c.Key, c.Modifiers);
    EXPECT_FALSE(f.Combo->HasOpenPopup());
    EXPECT_EQ(f.Combo->Text(), c.Text);
    EXPECT_EQ(f.Combo->ModifiedAfterEnter(), c.Text != kStrata[1]);
  }
}

TEST(cxComboBoxClosed, AnInplaceComboBoxLeavesTheKeysToItsContainer) {
  TClosedComboFixture f(lsEditList, true);
  f.Combo->SetEditValue(String(kStrata[1]));
  f.Key(VK_DOWN);
  EXPECT_EQ(f.Combo->Text(), kStrata[1]);
  EXPECT_FALSE(f.Combo->IsModified());
}

TEST(cxComboBoxClosed, AStepPostsAtOnceWithImmediatePost) {
  TClosedComboFixture f;
  f.Combo->SetEditValue(String(kStrata[0]));
  f.Props()->SetImmediatePost(true);
  f.Key(VK_DOWN);
  EXPECT_EQ(f.Combo->Text(), kStrata[1]);
  EXPECT_FALSE(f.Combo->IsModified());  // stored
  EXPECT_EQ(VarToStr(f.Combo->EditValue()), kStrata[1]);
  f.Props()->SetImmediatePost(false);
  f.Key(VK_DOWN);
  EXPECT_TRUE(f.Combo->IsModified());  // waits for the editor to be left
}

// With an edit mask the mask takes Up and Down while the list is closed:
// they change nothing and reach the editor's OnKeyDown (a host moves on
// them). The keys the mask leaves alone still step the items, and while
// the list is open Up and Down move the list's selection.
TEST(cxComboBoxClosed, WithAnEditMaskUpAndDownAreTheMasksTheOtherKeysStillStep) {
  struct TStepCase {
    const char* Name;
    TcxEditMaskKind Kind;
    const char16_t* Mask;
    Word Key;
    Cardinal Modifiers;
    const char16_t* Text;  // from the second item
  };
  const TStepCase cases[] = {
      {"Down", emkRegExpr, u".*", VK_DOWN, 0, kStrata[1]},
      {"Up", emkRegExpr, u".*", VK_UP, 0, kStrata[1]},
      {"Down, extended", emkRegExprEx, u".*", VK_DOWN, 0, kStrata[1]},
      {"Down, standard", emkStandard, u"ccc", VK_DOWN, 0, kStrata[1]},
      {"Page Down: rows - 1", emkRegExpr, u".*", VK_NEXT, 0, kStrata[3]},
      {"Ctrl+Page Down: the last", emkRegExprEx, u".*", VK_NEXT, tkCtrl, kStrata[5]},
      {"Ctrl+Page Up: the first", emkStandard, u"ccc", VK_PRIOR, tkCtrl, kStrata[0]},
  };
  for (const TStepCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TClosedComboFixture f;
    f.Props()->SetMaskKind(c.Kind);
    f.Props()->SetEditMask(c.Mask);
    f.Combo->SetEditValue(String(kStrata[1]));
    std::vector<Word> heard;
    f.Combo->OnKeyDown = TKeyEvent(&f, [&](TObject*, Word& AKey, TShiftState) { heard.push_back(AKey); });
    f.Key(c.Key, c.Modifiers);
    EXPECT_FALSE(f.Combo->HasOpenPopup());
    EXPECT_EQ(f.Combo->Text(), c.Text);
    EXPECT_EQ(f.Combo->ModifiedAfterEnter(), c.Text != kStrata[1]);
    EXPECT_EQ(heard, std::vector<Word>{c.Key});
  }
  {
    SCOPED_TRACE("open: the list's selection moves, Enter takes it");
    TClosedComboFixture f;
    f.Props()->SetMaskKind(emkRegExpr);
    f.Props()->SetEditMask(u".*");
    f.Combo->SetEditValue(String(kStrata[1]));
    f.Key(VK_F4);
    ASSERT_TRUE(f.Combo->HasOpenPopup());
    f.Key(VK_DOWN);
    EXPECT_EQ(f.Combo->ListBox()->ItemIndex(), 2);
    EXPECT_EQ(f.Combo->Text(), kStrata[1]);
    f.Key(VK_RETURN);
    EXPECT_EQ(f.Combo->Text(), kStrata[2]);
  }
}

}  // namespace
