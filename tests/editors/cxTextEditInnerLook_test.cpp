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

// The colours the tinted view picks (clNone: the style's).
TColor TintBackground = clNone;
TColor TintText = clNone;

// A view that picks colours of its own, as a kind may for a state.
class TTintedViewData : public TcxCustomTextEditViewData {
  KORVANE_CLASS(TTintedViewData, TcxCustomTextEditViewData)
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  void ComputeViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButton AButton,
                       TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override {
    TcxCustomTextEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
    if (TintBackground != clNone) AViewInfo->BackgroundColor = TintBackground;
    if (TintText != clNone) AViewInfo->TextColor = TintText;
  }
};

class TTintedProperties : public TcxTextEditProperties {
  KORVANE_CLASS(TTintedProperties, TcxTextEditProperties)
  using TcxTextEditProperties::TcxTextEditProperties;
  TcxCustomEditViewDataClass GetViewDataClass() const override { return TTintedViewData::StaticClass(); }
};

class TTintedEdit : public TcxCustomTextEdit {
  KORVANE_CLASS(TTintedEdit, TcxCustomTextEdit)
  using TcxCustomTextEdit::TcxCustomTextEdit;
  static TcxCustomEditPropertiesClass GetPropertiesClass() { return TTintedProperties::StaticClass(); }
};

struct TTintScope {
  ~TTintScope() { TintBackground = TintText = clNone; }
};

// A refreshed view hands its background colour, font and text colour to
// the inner edit, which does not paint while it takes them; a state
// change that leaves the view as it was keeps that look (the container
// does not give its own colours back).
TEST(TextEditInnerLook, TheInnerEditTakesTheViewsColoursAndFont) {
  TTintScope tint;
  TTestForm f(320, 120);
  auto* edit = f.Place<TTintedEdit>(10, 10, 150, 24);
  f.ShowForm();
  TCustomEdit* inner = edit->InnerEdit();
  ASSERT_TRUE(inner->HandleAllocated());
  std::vector<bool> paintingOff;
  TWndMethod previous = inner->WindowProc;
  inner->WindowProc = TWndMethod(inner, [&](TMessage& Message) {
    if (Message.Msg == CM_COLORCHANGED || Message.Msg == CM_FONTCHANGED)
      paintingOff.push_back(IsRedrawLocked(inner->Handle()));
    previous(Message);
  });
  TintBackground = clYellow;
  TintText = clRed;
  edit->RefreshViewStateAtCursor();
  EXPECT_EQ(inner->Color(), clYellow);
  EXPECT_EQ(inner->Font()->Color(), clRed);
  EXPECT_EQ(paintingOff, (std::vector<bool>{true, true})) << "colour and font taken with painting off";
  EXPECT_FALSE(IsRedrawLocked(inner->Handle())) << "painting is on again";
  // The style's font reaches the inner edit through the view.
  edit->Style()->Font()->SetSize(14);
  Application->ProcessMessages();
  EXPECT_EQ(inner->Font()->Size(), 14);
  EXPECT_EQ(inner->Font()->Color(), clRed);
  // A mouse move over the editor changes no colour of the view.
  TestMouseMove(edit->Handle(), TPoint{20, 8});
  Application->ProcessMessages();
  EXPECT_EQ(inner->Color(), clYellow);
  inner->WindowProc = previous;
}

// The editor asks to be double-buffered exactly while no inner edit shows
// its text (the flag changes nothing here: every window paints into its
// own back buffer).
TEST(TextEditInnerLook, DoubleBufferedWhileNoInnerEditShowsTheText) {
  TTestForm f(320, 120);
  auto* edit = f.Place<TcxTextEdit>(10, 10, 150, 24);
  f.ShowForm();
  EXPECT_FALSE(edit->DoubleBuffered());
  edit->InnerEdit()->SetVisible(false);
  edit->RefreshViewStateAtCursor();
  EXPECT_TRUE(edit->DoubleBuffered());
  edit->InnerEdit()->SetVisible(true);
  edit->RefreshViewStateAtCursor();
  EXPECT_FALSE(edit->DoubleBuffered());
}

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
