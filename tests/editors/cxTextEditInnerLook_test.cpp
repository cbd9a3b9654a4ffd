// The text editor and its inner edit in a real (offscreen) window: the
// inner edit wears the view's colours and font, is placed once per move
// (a placement asked for while it moves is ignored), and the keys the
// properties name as the editor's own stay with the editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "editors/cxTextEdit.h"
#include "platform/gui/application.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

// Moving the inner edit runs its resize handling. A placement asked for
// from there (the handler widens the editor) is ignored while the first
// one runs: the inner edit is never moved from inside its own move, and
// the editor's refresh after it places the edit for the new width.
TEST(TextEditInnerLook, APlacementAskedForWhileTheInnerEditMovesIsIgnored) {
  TTestForm f(400, 120);
  auto* edit = f.Place<TcxTextEdit>(10, 10, 150, 24);
  f.ShowForm();
  TCustomEdit* inner = edit->InnerEdit();
  const Integer gap = edit->Width() - inner->Width();
  Integer depth = 0, deepest = 0;
  bool widened = false;
  inner->OnResize = TNotifyEvent(inner, [&](TObject*) {
    deepest = std::max(deepest, ++depth);
    if (!std::exchange(widened, true)) edit->SetBounds(edit->Left(), edit->Top(), 250, edit->Height());
    --depth;
  });
  edit->SetBounds(edit->Left(), edit->Top(), 200, edit->Height());
  Application->ProcessMessages();
  inner->OnResize = nullptr;
  ASSERT_TRUE(widened);
  EXPECT_EQ(deepest, 1) << "the inner edit was moved again from inside its own move";
  EXPECT_EQ(edit->Width(), 250);
  EXPECT_EQ(inner->Width(), 250 - gap);
}

// A key whose code the properties put in HandledChars is the editor's
// own: it no longer reaches OnAfterKeyDown, where the editor's container
// (a tree list moving its focus) would act on it. An in-place editor, as
// a tree list opens it.
TEST(TextEditInnerLook, AKeyInTheHandledCharsStaysWithTheEditor) {
  TTestForm f(320, 120);
  auto* edit = f.Place<TcxTextEdit>(10, 10, 150, 24, true);
  f.ShowForm();
  TcxCustomEditData* data = nullptr;
  edit->ActivateInplace(data);
  std::unique_ptr<TcxCustomEditData> owned(data);
  f.Focus(edit);
  std::vector<Word> leftOver;
  edit->OnAfterKeyDown = TKeyEvent(f.Form, [&](TObject*, Word& Key, TShiftState) { leftOver.push_back(Key); });
  f.Key(VK_UP);
  f.Key(VK_DOWN);
  EXPECT_EQ(leftOver, (std::vector<Word>{VK_UP, VK_DOWN})) << "the container's keys";
  TcxEditCharSet chars;
  chars.set(VK_UP);
  edit->ActiveTextProperties()->SetHandledChars(chars);
  leftOver.clear();
  f.Key(VK_UP);
  f.Key(VK_DOWN);
  EXPECT_EQ(leftOver, std::vector<Word>{VK_DOWN});
  EXPECT_TRUE(edit->IsEditorKey(VK_UP, 0));
  EXPECT_FALSE(edit->IsEditorKey(VK_DOWN, 0));
  edit->OnAfterKeyDown = TKeyEvent();
  // A copy of the properties (a tree list's in-place editor gets one) keeps
  // the set.
  TcxTextEditProperties copy(nullptr);
  copy.Assign(edit->ActiveTextProperties());
  EXPECT_TRUE(copy.IsHandledChar(VK_UP));
  EXPECT_FALSE(copy.IsHandledChar(VK_DOWN));
}

}  // namespace
