// Tab out of an editor: the editor hears BeforeTabFocusMove while it still
// has the focus, then the focus moves on (Shift+Tab: back). Chinese typed into an editor
// arrives as characters.
#include <gtest/gtest.h>

#include <vector>

#include "editors/cxMemo.h"
#include "editors/cxTextEdit.h"
#include "platform/gui/application.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

// Records the calls and whether it had the focus then.
class TTabEdit : public TcxTextEdit {
  KORVANE_CLASS(TTabEdit, TcxTextEdit)
  using TcxTextEdit::TcxTextEdit;
  Integer Calls = 0;
  bool FocusedThen = false;

protected:
  void BeforeTabFocusMove() override {
    ++Calls;
    FocusedThen = Focused();
  }
};

TEST(cxCustomEdit, TabTellsTheEditorBeforeTheFocusMoves) {
  struct TCase {
    const char* Name;
    Cardinal Modifiers;
    Integer Target;  // the index of the editor focused afterwards
  };
  const TCase cases[] = {{"Tab", 0, 2}, {"Shift+Tab", tkShift, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestForm form(300, 200);
    TTabEdit* edits[3];
    for (Integer i = 0; i < 3; ++i) {
      edits[i] = form.Place<TTabEdit>(10, 10 + 30 * i, 120, 24);
      edits[i]->SetTabOrder(i);
    }
    form.ShowForm(edits[1]);
    form.Key(VK_TAB, c.Modifiers);
    EXPECT_EQ(edits[1]->Calls, 1);
    EXPECT_TRUE(edits[1]->FocusedThen);
    EXPECT_TRUE(edits[c.Target]->Focused());
  }
}

TEST(cxCustomEdit, OnKeyDownHearsTabOnceAndMayKeepTheFocus) {
  for (bool eat : {false, true}) {
    SCOPED_TRACE(eat ? "taken" : "passed on");
    TTestForm form(300, 200);
    TTabEdit* edits[3];
    for (Integer i = 0; i < 3; ++i) {
      edits[i] = form.Place<TTabEdit>(10, 10 + 30 * i, 120, 24);
      edits[i]->SetTabOrder(i);
    }
    Integer tabs = 0;
    edits[1]->OnKeyDown = TKeyEvent(&form, [&](TObject*, Word& Key, TShiftState) {
      if (Key != VK_TAB) return;
      ++tabs;
      if (eat) Key = 0;
    });
    form.ShowForm(edits[1]);
    form.Key(VK_TAB);
    EXPECT_EQ(tabs, 1);
    EXPECT_EQ(edits[1]->Calls, 1);  // told before OnKeyDown either way
    EXPECT_TRUE(edits[eat ? 1 : 2]->Focused());
  }
}

TEST(cxCustomEdit, TypedChineseReachesTheEditor) {
  TTestForm form(300, 200);
  auto* edit = form.Place<TcxTextEdit>(10, 10, 120, 24);
  form.ShowForm(edit);
  form.Type(u"花岗岩 A1");
  EXPECT_EQ(edit->Text(), u"花岗岩 A1");
}

// A form that previews keys hears an editor's keys before the editor:
// the keys it eats go no further, the character it changes is typed.
TEST(cxCustomEdit, AFormThatPreviewsKeysHearsThemFirst) {
  TTestForm form(300, 200);
  auto* edit = form.Place<TcxTextEdit>(10, 10, 120, 24);
  struct TPreview {
    std::vector<Word> Downs, Ups;
    void Down(TObject*, Word& Key, TShiftState) {
      Downs.push_back(Key);
      if (Key == VK_ESCAPE) Key = 0;
    }
    void Up(TObject*, Word& Key, TShiftState) { Ups.push_back(Key); }
    void Press(TObject*, Char& Key) {
      if (Key == u'a') Key = u'b';
    }
    Integer EditorEscapes = 0;
    void EditorDown(TObject*, Word& Key, TShiftState) {
      if (Key == VK_ESCAPE) ++EditorEscapes;
    }
  } preview;
  form.Form->SetKeyPreview(true);
  form.Form->OnKeyDown = TKeyEvent(&preview, &TPreview::Down);
  form.Form->OnKeyUp = TKeyEvent(&preview, &TPreview::Up);
  form.Form->OnKeyPress = TKeyPressEvent(&preview, &TPreview::Press);
  form.ShowForm(edit);
  form.Type(u"xa");
  EXPECT_EQ(edit->Text(), u"xb");
  edit->OnKeyDown = TKeyEvent(&preview, &TPreview::EditorDown);
  form.Key(VK_ESCAPE);
  EXPECT_EQ(preview.EditorEscapes, 0);
  EXPECT_EQ(preview.Downs, (std::vector<Word>{'X', 'A', VK_ESCAPE}));
  EXPECT_EQ(preview.Ups, (std::vector<Word>{'X', 'A', VK_ESCAPE}));
}

}  // namespace
