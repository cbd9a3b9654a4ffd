#include "app/kind.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/gui/testinput.h"
#include "platform/gui/timers.h"
#include "platform/gui/windowing.h"
#include "tests/app/apptestutil.h"

namespace {

using namespace app_test;

TEST(RecordKind, TheLastChoiceBeforeOkDecides) {
  EnsureGuiRuntime();
  enum TStep { Core, NotCore, Ok, Cancel };
  struct {
    const char* Name;
    std::vector<TStep> Steps;
    TModalResult Result;
    bool IsCore;
  } cases[] = {
      {"default", {Ok}, mrOk, false},
      {"core", {Core, Ok}, mrOk, true},
      {"core then full", {Core, NotCore, Ok}, mrOk, false},
      {"cancel", {Core, Cancel}, mrCancel, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* dialog = new Tfrm_kind(nullptr);
    EXPECT_TRUE(dialog->rb_notCore->Checked());
    TModalResult result = RunModal(dialog, [&] {
      for (TStep step : c.Steps) {
        TWinControl* target = step == Core      ? static_cast<TWinControl*>(dialog->rb_core)
                              : step == NotCore ? static_cast<TWinControl*>(dialog->rb_notCore)
                              : step == Ok      ? static_cast<TWinControl*>(dialog->btn_ok)
                                                : static_cast<TWinControl*>(dialog->btn_cancel);
        TestClick(target->Handle(), TPoint{6, target->Height() / 2});
        Application->ProcessMessages();
      }
    });
    EXPECT_EQ(result, c.Result);
    if (result == mrOk) {
      EXPECT_EQ(dialog->IsCore(), c.IsCore);
      EXPECT_EQ(dialog->rb_core->Checked(), c.IsCore);
    }
    dialog->Free();
  }
}

// The keys through the whole dialog: the arrows go round its controls in
// tab order, and a radio button they reach is checked, from whichever
// control they come; Enter presses the focused button (取消 stays 取消).
TEST(RecordKind, TheArrowsGoRoundTheDialogCheckingTheRadioButtonReached) {
  EnsureGuiRuntime();
  struct {
    const char* Name;
    TWinControl* (*Start)(Tfrm_kind*);
    std::vector<Word> Keys;
    const char* Trail;  // the focused control after each key, and * when 核心元数据 is checked
    TModalResult Result;
    bool IsCore;
  } cases[] = {
      {"Up from OK reaches 核心元数据", [](Tfrm_kind* d) -> TWinControl* { return d->btn_ok; }, {VK_UP},
       "核心元数据* ", mrOk, true},
      {"round from 取消 to 元数据", [](Tfrm_kind* d) -> TWinControl* { return d->btn_cancel; },
       {VK_UP, VK_UP, VK_DOWN, VK_DOWN, VK_DOWN}, "确定 核心元数据* 确定* 取消* 元数据 ", mrOk, false},
      {"Enter on 取消", [](Tfrm_kind* d) -> TWinControl* { return d->btn_cancel; }, {}, "", mrCancel, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* dialog = new Tfrm_kind(nullptr);
    std::string trail;
    auto* timer = new TTimer(dialog);
    timer->SetInterval(1);
    timer->SetOnTimer(TNotifyEvent(dialog, [&](TObject*) {
      timer->SetEnabled(false);
      c.Start(dialog)->SetFocus();
      Application->ProcessMessages();
      for (Word key : c.Keys) {
        TestKey(key);
        Application->ProcessMessages();
        TControl* f = TWinControl::FindControl(GetFocus());
        trail += f == dialog->rb_notCore ? "元数据" : f == dialog->rb_core ? "核心元数据"
                 : f == dialog->btn_ok     ? "确定"
                 : f == dialog->btn_cancel ? "取消"
                                           : "?";
        trail += dialog->rb_core->Checked() ? "* " : " ";
      }
      TestKey(VK_RETURN);
      Application->ProcessMessages();
      if (dialog->ModalResult() == mrNone) dialog->SetModalResult(mrAbort);  // Enter did not close it
    }));
    const TModalResult result = dialog->ShowModal();
    EXPECT_EQ(trail, c.Trail);
    EXPECT_EQ(result, c.Result);
    if (result == mrOk) {
      EXPECT_EQ(dialog->IsCore(), c.IsCore);
    }
    dialog->Free();
  }
}

// The design: a client area of 293 x 190 inside a border of 10, an OK
// button of the OK kind and a 取消 button of the No kind.
TEST(RecordKind, TheDesignValues) {
  EnsureGuiRuntime();
  auto* dialog = new Tfrm_kind(nullptr);
  EXPECT_EQ(dialog->BorderWidth(), 10);
  EXPECT_EQ(dialog->BorderStyle(), bsDialog);
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    if (shown) {
      dialog->Show();
      Application->ProcessMessages();
    }
    EXPECT_EQ(dialog->ClientWidth(), 293);
    EXPECT_EQ(dialog->ClientHeight(), 190);
    EXPECT_EQ(dialog->Width() - dialog->ClientWidth(), 20);
    EXPECT_EQ(dialog->Height() - dialog->ClientHeight(), 20);
  }
  // The client area, and the controls in it, start inside the border.
  TRect window;
  GetWindowRect(dialog->Handle(), window);
  EXPECT_EQ(dialog->ClientOrigin(), (TPoint{window.Left + 10, window.Top + 10}));
  EXPECT_EQ(dialog->btn_ok->Kind(), bkOK);
  EXPECT_EQ(dialog->btn_ok->ModalResult(), mrOk);
  EXPECT_TRUE(dialog->btn_ok->Default());
  EXPECT_EQ(dialog->btn_ok->Caption(), u"确定");
  EXPECT_EQ(dialog->btn_cancel->Kind(), bkNo);
  EXPECT_TRUE(dialog->btn_cancel->Cancel());
  EXPECT_EQ(dialog->btn_cancel->Caption(), u"取消");
  dialog->Hide();
  dialog->Free();
}

TEST(RecordKind, PictureShowsBothChoicesAndButtons) {
  EnsureGuiRuntime();
  auto* dialog = new Tfrm_kind(nullptr);
  EXPECT_EQ(dialog->ClientWidth(), 293);
  EXPECT_EQ(dialog->ClientHeight(), 190);
  dialog->Show();
  Application->ProcessMessages();
  auto picture = Picture(dialog, "record_kind");
  // Each button's kind shows as its glyph before the caption: a green check
  // mark on OK, a red sign on 取消.
  for (auto [button, colour] : {std::pair{dialog->btn_ok, clGreen}, std::pair{dialog->btn_cancel, clRed}}) {
    TRect glyph = button->BoundsRect();
    glyph.Right = glyph.Left + button->Width() / 2 - 4;
    EXPECT_GT(CountOf(*picture, glyph, colour), 12) << U8(button->Name());
  }
  for (TControl* c : std::initializer_list<TControl*>{dialog->rb_notCore, dialog->rb_core, dialog->btn_ok,
                                                       dialog->btn_cancel}) {
    // The Chinese caption drew to the right of the mark or inside the button.
    TRect r = c->BoundsRect();
    r.Left += 18;
    EXPECT_GT(CountNot(*picture, r, clBtnFace), 30) << U8(c->Name());
  }
  dialog->Hide();
  dialog->Free();
}

// Pixels of the control's rectangle that differ between two pictures.
Integer Changed(TBitmap& Before, TBitmap& After, TControl* Control) {
  const TRect r = Control->BoundsRect();
  Integer n = 0;
  for (Integer y = r.Top; y < r.Bottom; ++y)
    for (Integer x = r.Left; x < r.Right; ++x) n += Before.PixelColor(x, y) != After.PixelColor(x, y);
  return n;
}

// Tab walks the dialog's choices and buttons, and the control that takes
// the focus shows it (a frame appears) while the one that gives it up
// shows that too.
TEST(RecordKind, TheKeyboardFocusShowsOnEachChoiceAndButton) {
  EnsureGuiRuntime();
  auto* dialog = new Tfrm_kind(nullptr);
  dialog->Show();
  dialog->rb_notCore->SetFocus();
  Application->ProcessMessages();
  std::set<TControl*> shown;
  TControl* from = dialog->rb_notCore;
  auto before = Picture(dialog, "record_kind_focus");
  for (int step = 0; step < 4; ++step) {
    TestKey(VK_TAB);
    Application->ProcessMessages();
    TControl* to = TWinControl::FindControl(GetFocus());
    ASSERT_NE(to, nullptr);
    ASSERT_NE(to, from) << "Tab moves the focus";
    auto after = Picture(dialog, "record_kind_focus");
    EXPECT_GT(Changed(*before, *after, to), 8) << U8(to->Name()) << " shows that it has the focus";
    EXPECT_GT(Changed(*before, *after, from), 8) << U8(from->Name()) << " shows that it lost the focus";
    shown.insert(to);
    from = to;
    before = std::move(after);
  }
  EXPECT_TRUE(shown.count(dialog->btn_ok) && shown.count(dialog->btn_cancel));
  dialog->Hide();
  dialog->Free();
}

}  // namespace
