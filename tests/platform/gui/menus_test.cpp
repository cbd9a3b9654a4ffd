// Menus: popup menus rebuilt when shown, shortcuts, the menu bar, items
// freed while their menu is open.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/forms.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

// Makes an unattached item owned by Owner, so freeing the owner frees it unless a parent frees it
// first. A Key of 0 is the "no shortcut" value: ShortCutToText(0) gives an empty string, and
// TextToShortCut returns 0 when it cannot read the text.
TMenuItem* NewItem(TComponent* Owner, const String& Caption, TShortCut Key = 0) {
  auto* i = new TMenuItem(Owner);
  i->SetCaption(Caption);
  i->SetShortCut(Key);
  return i;
}

// Clicks the item in the innermost open menu window.
void ClickOpenItem(TMenuItem* Item) {
  // The innermost open menu window is the one the click has to reach. If no menu is open, the
  // ASSERT ends only this helper, not the calling test.
  TWinControl* w = OpenMenuWindow();
  ASSERT_NE(w, nullptr);
  // An empty rectangle means the item is not shown in that window, for example because it belongs
  // to a closed sub-menu. Clicking anyway would land on the wrong spot, so the helper stops here.
  TRect r = MenuWindowItemRect(w, Item);
  ASSERT_FALSE(IsRectEmpty(r));
  // The click goes to the centre of the item's row. For example, a row {0, 20, 100, 40} is clicked
  // at (50, 30).
  TestClick(w->Handle(), TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}

// Returns the captions of the innermost open menu's items, in order. The bar tests compare it with
// an empty list for "no menu open", so MenuWindowItems is expected to give nothing for a null
// window.
std::vector<String> OpenCaptions() {
  std::vector<String> r;
  for (TMenuItem* i : MenuWindowItems(OpenMenuWindow())) r.push_back(i->Caption());
  return r;
}

// Builds on the shown form with two recorders and adds a popup menu owned by the form, so the menu
// goes when the form is freed. This destructor runs before TFormFixture's destructor. It closes
// any menu still open and drops queued modal steps, so a test that fails with a menu open leaves
// neither behind for the next test.
struct TMenuFixture : TFormFixture {
  TMenuFixture() { Popup = new TPopupMenu(Form); }
  ~TMenuFixture() {
    CloseMenus();
    TestClearModalSteps();
  }
  TPopupMenu* Popup;
};

TEST(Menus, PopupRebuiltInOnPopupShowsTheNewItemsAndClickRunsOnClick) {
  TMenuFixture f;
  f.Popup->Items()->Add(NewItem(f.Form, u"old"));
  std::vector<String> clicked;
  Integer generation = 0;
  // OnPopup runs each time the menu is shown, before its window opens. It clears the old items and
  // builds new ones, adding a counter to the last caption: "删除 1" on the first showing, "删除 2" on
  // the second. The single digit only holds up to generation 9.
  f.Popup->OnPopup = TNotifyEvent(&f, [&](TObject*) {
    f.Popup->Items()->Clear();
    ++generation;
    for (String c : {String(u"新建"), String(u"-"), String(u"删除 ") + String(1, Char(u'0' + generation))}) {
      TMenuItem* i = NewItem(f.Form, c);
      i->OnClick = TNotifyEvent(&f, [&clicked](TObject* Sender) {
        clicked.push_back(static_cast<TMenuItem*>(Sender)->Caption());
      });
      f.Popup->Items()->Add(i);
    }
  });
  // A queued step runs inside Popup's modal loop while the menu is open. This is the only place
  // where a test can look at the open menu and act on it.
  TestQueueModalStep([&] {
    EXPECT_EQ(OpenCaptions(), (std::vector<String>{u"新建", u"-", u"删除 1"}));
    // Clicking a separator chooses nothing and keeps the menu open, which is why the second click
    // can still reach item 2.
    ClickOpenItem(f.Popup->Items()->Items(1));  // a separator chooses nothing
    EXPECT_TRUE(clicked.empty());
    ClickOpenItem(f.Popup->Items()->Items(2));
  });
  f.Popup->Popup(150, 150);
  // The choice is checked only after Popup returns, because OnClick runs once the menu's loop has
  // ended.
  EXPECT_EQ(clicked, std::vector<String>{u"删除 1"});
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  // Shown again: rebuilt again.
  TestQueueModalStep([&] {
    EXPECT_EQ(OpenCaptions().back(), u"删除 2");
    // A click outside closes the menu without choosing.
    TestClick(OpenMenuWindow()->Handle(), TPoint{-50, -50});
    EXPECT_EQ(OpenMenuWindow(), nullptr);
  });
  f.Popup->Popup(150, 150);
  EXPECT_EQ(clicked.size(), 1u);
}

TEST(Menus, PopupHoldsTheCallerUntilTheMenuClosesAndClicksTheChoiceFirst) {
  // What the user does while the menu is open, and what Popup leaves behind.
  struct {
    const char* Name;
    std::function<void(TPopupMenu*)> User;
    // Each case expects one log. The user's step comes first. A chosen item's click is logged
    // before Popup returns and after the menu window is gone. A case without a choice goes
    // straight from "user" to "returned".
    std::vector<String> Log;  // in order: the user's part, clicks, Popup's return
  } const Cases[] = {
      {"a click on an item", [](TPopupMenu* M) { ClickOpenItem(M->Items()->Items(1)); },
       {u"user", u"click 删除", u"returned"}},
      {"down twice and Enter", [](TPopupMenu*) {
         TestKey(VK_DOWN);
         TestKey(VK_DOWN);
         TestKey(VK_RETURN, u"\r");
       }, {u"user", u"click 删除", u"returned"}},
      {"the item's accelerator", [](TPopupMenu*) { TestKey('N', u"n"); }, {u"user", u"click 新建(&N)", u"returned"}},
      {"Esc", [](TPopupMenu*) { TestKey(VK_ESCAPE); }, {u"user", u"returned"}},
      {"a click outside", [](TPopupMenu*) { TestClick(OpenMenuWindow()->Handle(), TPoint{-40, -40}); },
       {u"user", u"returned"}},
      {"a right click outside", [](TPopupMenu*) { TestClick(OpenMenuWindow()->Handle(), TPoint{-40, -40}, tbRight); },
       {u"user", u"returned"}},
  };
  // Each case gets a new fixture, so the queued step, the items and the log never carry over
  // between cases.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TMenuFixture f;
    std::vector<String> log;
    for (String c : {String(u"新建(&N)"), String(u"删除")}) {
      TMenuItem* i = NewItem(f.Form, c);
      i->OnClick = TNotifyEvent(&f, [&log](TObject* Sender) { log.push_back(u"click " + static_cast<TMenuItem*>(Sender)->Caption()); });
      f.Popup->Items()->Add(i);
    }
    TestQueueModalStep([&] {
      ASSERT_NE(OpenMenuWindow(), nullptr);
      log.push_back(u"user");
      Case.User(f.Popup);
      EXPECT_EQ(OpenMenuWindow(), nullptr) << "the user's part closes the menu";
      // Only "user" has been logged at this point, although the user's part has already closed the
      // menu. This shows that the item's OnClick waits until the modal loop is over.
      EXPECT_EQ(log.back(), u"user") << "the click runs once the menu's loop is over";
    });
    f.Popup->Popup(150, 150);
    log.push_back(u"returned");
    EXPECT_EQ(log, Case.Log);
    // Every queued step has been used up. A case whose step never ran, because no menu opened,
    // would fail here.
    EXPECT_EQ(TestPendingModalSteps(), 0);
  }
}

TEST(Menus, AMenuOpenedWhileAnotherIsOpenEndsTheOtherWithoutAChoice) {
  TMenuFixture f;
  auto* other = new TPopupMenu(f.Form);
  std::vector<String> log;
  for (TPopupMenu* m : {f.Popup, other}) {
    TMenuItem* i = NewItem(f.Form, m == f.Popup ? u"first" : u"second");
    i->OnClick = TNotifyEvent(&f, [&log](TObject* Sender) { log.push_back(static_cast<TMenuItem*>(Sender)->Caption()); });
    m->Items()->Add(i);
  }
  // The first step opens a second menu from inside the first menu's loop. The second step is
  // therefore taken up by the inner loop. Opening the inner menu ends the outer one without a
  // choice, which is why "first" never appears in the log.
  TestQueueModalStep([&] {
    other->Popup(200, 100);  // a loop inside the first menu's loop
    log.push_back(u"second returned");
  });
  TestQueueModalStep([&] {
    EXPECT_EQ(OpenCaptions(), std::vector<String>{u"second"});
    ClickOpenItem(other->Items()->Items(0));
  });
  f.Popup->Popup(150, 150);
  log.push_back(u"first returned");
  // The order shows that the inner Popup returns first, and only then does the outer Popup return.
  EXPECT_EQ(log, (std::vector<String>{u"second", u"second returned", u"first returned"}));
  EXPECT_EQ(OpenMenuWindow(), nullptr);
}

TEST(Menus, AClickThatFreesTheMenuItsOwnerAndTheControlIsSafe) {
  TMenuFixture f;
  // A form of its own owns the menu and the control the menu is shown for.
  auto* doomed = new TForm(nullptr);
  doomed->SetBounds(20, 20, 200, 150);
  auto* target = new TRecorder(doomed);
  target->SetParent(doomed);
  target->SetBounds(10, 10, 120, 80);
  auto* menu = new TPopupMenu(doomed);
  TMenuItem* close = NewItem(doomed, u"关闭");
  menu->Items()->Add(close);
  target->SetPopupMenu(menu);
  doomed->Show();
  bool freed = false;
  close->OnClick = TNotifyEvent(&f, [&](TObject*) {
    doomed->Free();
    freed = true;
  });
  TestQueueModalStep([&] { ClickOpenItem(close); });
  TestClick(target->Handle(), TPoint{30, 30}, tbRight);
  EXPECT_TRUE(freed);
  // Lets the messages left over from the freeing be handled before the second menu is opened.
  Application->ProcessMessages();
  // The program goes on: another menu still works.
  f.Popup->Items()->Add(NewItem(f.Form, u"ok"));
  // Esc closes this second menu. If Popup had hung, this step would have stayed queued.
  TestQueueModalStep([] { TestKey(VK_ESCAPE); });
  f.Popup->Popup(150, 150);
  EXPECT_EQ(TestPendingModalSteps(), 0);
}

TEST(Menus, RightClickShowsTheControlsPopupMenu) {
  TMenuFixture f;
  f.Popup->Items()->Add(NewItem(f.Form, u"Copy"));
  f.First->SetPopupMenu(f.Popup);
  bool shown = false;
  TestQueueModalStep([&] {
    shown = OpenMenuWindow() != nullptr;
    EXPECT_EQ(f.Popup->PopupComponent(), f.First);
    // PopupPoint is the clicked point in screen coordinates, and PopupComponent is the control
    // that was right-clicked.
    EXPECT_EQ(f.Popup->PopupPoint(), f.First->ClientToScreen(TPoint{20, 20}));
    CloseMenus();
  });
  TestClick(f.First->Handle(), TPoint{20, 20}, tbRight);
  ASSERT_TRUE(shown);
  EXPECT_EQ(TestPendingModalSteps(), 0);
  // With AutoPopup off, a right click opens nothing. No step is queued, so an opened menu would
  // still be showing when the check runs.
  f.Popup->SetAutoPopup(false);
  TestClick(f.First->Handle(), TPoint{20, 20}, tbRight);
  EXPECT_EQ(OpenMenuWindow(), nullptr);
}

TEST(Menus, ShortcutsFireOnClickOfEnabledVisibleItems) {
  TMenuFixture f;
  auto* main = new TMainMenu(f.Form);
  TMenuItem* file = NewItem(f.Form, u"&File");
  TMenuItem* save = NewItem(f.Form, u"&Save", ShortCut('S', ssCtrl));
  TMenuItem* hidden = NewItem(f.Form, u"Hidden", ShortCut(VK_F5, 0));
  main->Items()->Add(file);
  file->Add(save);
  file->Add(hidden);
  hidden->SetVisible(false);
  TMenuItem* copy = NewItem(f.Form, u"Copy", ShortCut('C', ssCtrl | ssShift));
  f.Popup->Items()->Add(copy);
  // Save lives in the form's main menu, and Copy in the popup menu of the control that will be
  // focused. Both shortcuts should fire. Hidden's F5 should not, because the item is invisible.
  f.First->SetPopupMenu(f.Popup);
  f.Form->SetMenu(main);
  Integer saves = 0, hides = 0, copies = 0;
  save->OnClick = TNotifyEvent(&f, [&](TObject*) { ++saves; });
  hidden->OnClick = TNotifyEvent(&f, [&](TObject*) { ++hides; });
  copy->OnClick = TNotifyEvent(&f, [&](TObject*) { ++copies; });
  f.First->SetFocus();
  // Shortcuts are built with ss* shift flags, while test keys use tk* modifier flags.
  TestKey('S', u"", tkCtrl);
  TestKey(VK_F5);
  TestKey('C', u"", tkCtrl | tkShift);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(hides, 0);
  EXPECT_EQ(copies, 1);
  // A disabled item's shortcut does nothing, so saves stays at 1.
  save->SetEnabled(false);
  TestKey('S', u"", tkCtrl);
  EXPECT_EQ(saves, 1);
  // The shortcut key never reaches the focused control as a key.
  f.First->Log.clear();
  TestKey('C', u"", tkCtrl | tkShift);
  // Ctrl+Shift+C is taken as Copy's shortcut, so neither a key-down nor a character message
  // reaches First.
  EXPECT_TRUE(f.First->Only({WM_KEYDOWN, WM_CHAR}).empty());
}

TEST(Menus, ShortcutTextRoundTrips) {
  struct TCase {
    TShortCut Key;
    const char16_t* Text;
  } cases[] = {
      {ShortCut('S', ssCtrl), u"Ctrl+S"},
      {ShortCut(VK_F5, ssShift | ssCtrl), u"Shift+Ctrl+F5"},
      {ShortCut(VK_DELETE, 0), u"Del"},
      {ShortCut(VK_RETURN, ssAlt), u"Alt+Enter"},
      {ShortCut('1', ssCtrl), u"Ctrl+1"},
  };
  for (const TCase& c : cases) {
    // Each case must convert both ways. The texts list modifiers as Shift, then Ctrl, then Alt,
    // followed by the key name.
    EXPECT_EQ(ShortCutToText(c.Key), c.Text);
    EXPECT_EQ(TextToShortCut(c.Text), c.Key);
  }
  // Reading text ignores letter case and accepts modifiers in any order. A "+" with no key after
  // it, or an unknown modifier name, gives 0.
  EXPECT_EQ(TextToShortCut(u"ctrl+shift+s"), ShortCut('S', ssCtrl | ssShift));
  EXPECT_EQ(TextToShortCut(u"Ctrl+"), 0);
  EXPECT_EQ(TextToShortCut(u"Hyper+Q"), 0);
  EXPECT_EQ(ShortCutToText(0), u"");
  Word key = 0;
  TShiftState shift = 0;
  // ShortCutToKey splits a shortcut back into its virtual key and shift state.
  ShortCutToKey(ShortCut(VK_F2, ssAlt | ssShift), key, shift);
  EXPECT_EQ(key, VK_F2);
  EXPECT_EQ(shift, ssAlt | ssShift);
}

TEST(Menus, ItemFreedWhileItsMenuIsOpenIsForgotten) {
  TMenuFixture f;
  TMenuItem* a = NewItem(f.Form, u"a");
  TMenuItem* b = NewItem(f.Form, u"b");
  TMenuItem* sub = NewItem(f.Form, u"sub");
  f.Popup->Items()->Add(a);
  f.Popup->Items()->Add(b);
  f.Popup->Items()->Add(sub);
  sub->Add(NewItem(f.Form, u"inner"));
  Integer clicks = 0;
  b->OnClick = TNotifyEvent(&f, [&](TObject*) { ++clicks; });
  TestQueueModalStep([&] {
    TWinControl* w = OpenMenuWindow();
    TRect where = MenuWindowItemRect(w, a);
    // The item is freed while its menu is open. The open window drops it and lays out the rest
    // again, so "b" moves up into the row that "a" had.
    a->Free();
    EXPECT_EQ(OpenCaptions(), (std::vector<String>{u"b", u"sub"}));
    // The pointer is moved first and the move is handled before the click, so the click lands on
    // "b" as it now stands, and the click is counted once.
    TestMouseMove(w->Handle(), TPoint{where.Left + 5, where.Top + 5});
    Application->ProcessMessages();
    TestClick(w->Handle(), TPoint{where.Left + 5, where.Top + 5});  // now "b" stands there
  });
  f.Popup->Popup(150, 150);
  EXPECT_EQ(clicks, 1);
  // A sub-menu whose item goes away closes; freeing the whole menu closes
  // all, and Popup returns (without touching the freed menu).
  TestQueueModalStep([&] {
    TRect s = MenuWindowItemRect(OpenMenuWindow(), sub);
    // Hovering over "sub" opens its sub-menu, which becomes the innermost open menu.
    TestMouseMove(OpenMenuWindow()->Handle(), TPoint{s.Left + 5, s.Top + 5});
    ASSERT_EQ(OpenCaptions(), std::vector<String>{u"inner"});
    sub->Free();
    EXPECT_EQ(OpenCaptions(), std::vector<String>{u"b"});
    f.Popup->Free();
    EXPECT_EQ(OpenMenuWindow(), nullptr);
  });
  f.Popup->Popup(150, 150);
  EXPECT_EQ(TestPendingModalSteps(), 0);
  // Handles what the freed menu left queued before the fixture is torn down.
  Application->ProcessMessages();
}

TEST(Menus, KeysGoToTheOpenMenuAndNeverToTheFocusedControl) {
  TMenuFixture f;
  std::vector<String> clicked;
  for (String c : {String(u"a"), String(u"-"), String(u"b"), String(u"c")}) {
    TMenuItem* i = NewItem(f.Form, c);
    i->OnClick = TNotifyEvent(&f, [&clicked](TObject* Sender) { clicked.push_back(static_cast<TMenuItem*>(Sender)->Caption()); });
    f.Popup->Items()->Add(i);
  }
  // Item 3 ("c") is disabled and then enabled again, then given a sub-menu, so it ends up enabled
  // with a child.
  f.Popup->Items()->Items(3)->SetEnabled(false);
  TMenuItem* sub = f.Popup->Items()->Items(3);
  sub->SetEnabled(true);
  sub->Add(NewItem(f.Form, u"inner"));
  sub->Items(0)->OnClick = TNotifyEvent(&f, [&clicked](TObject*) { clicked.push_back(u"inner"); });
  f.First->SetFocus();
  // The log is cleared once focus has settled. From here on, none of the three showings may pass a
  // key to First.
  f.First->Log.clear();
  TestQueueModalStep([] {
    TestKey(VK_ESCAPE);  // closes the menu only
    EXPECT_EQ(OpenMenuWindow(), nullptr);
  });
  f.Popup->Popup(150, 150);
  TestQueueModalStep([] {
    TestKey(VK_DOWN);
    // The first Down goes to "a". The second jumps over the separator to "b", which Enter then
    // chooses.
    TestKey(VK_DOWN);  // skips the separator
    TestKey(VK_RETURN, u"\r");
  });
  f.Popup->Popup(150, 150);
  EXPECT_EQ(clicked, std::vector<String>{u"b"});
  TestQueueModalStep([] {
    // With no item highlighted, Up goes to the last item, "c". Right opens its sub-menu and Left
    // closes it again, leaving the four items of the top level. The first Enter opens the sub-menu
    // once more, and the second Enter chooses "inner".
    TestKey(VK_UP);  // from nothing: the last item, which has a sub-menu
    TestKey(VK_RIGHT);
    EXPECT_EQ(OpenCaptions(), std::vector<String>{u"inner"});
    TestKey(VK_LEFT);
    EXPECT_EQ(OpenCaptions().size(), 4u);
    TestKey(VK_RETURN, u"\r");
    TestKey(VK_RETURN, u"\r");
  });
  f.Popup->Popup(150, 150);
  EXPECT_EQ(clicked.back(), u"inner");
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  // Over all three showings, no key-down and no character message reached the focused control.
  EXPECT_TRUE(f.First->Only({WM_KEYDOWN, WM_CHAR}).empty());
}

TEST(Menus, OwnerDrawnItemsMeasureAndDrawThemselves) {
  TMenuFixture f;
  f.Popup->SetOwnerDraw(true);
  TMenuItem* tall = NewItem(f.Form, u"tall");
  TMenuItem* plain = NewItem(f.Form, u"plain");
  f.Popup->Items()->Add(tall);
  f.Popup->Items()->Add(plain);
  std::vector<bool> drawnSelected;
  tall->OnMeasureItem = TMenuMeasureItemEvent(&f, [](TObject*, TCanvas*, Integer& W, Integer& H) {
    W = 200;
    H = 40;
  });
  tall->OnDrawItem = TMenuDrawItemEvent(&f, [&](TObject*, TCanvas* C, const TRect& R, bool Selected) {
    drawnSelected.push_back(Selected);
    C->Brush()->SetColor(clLime);
    C->FillRect(R);
  });
  TestQueueModalStep([&] {
    TWinControl* w = OpenMenuWindow();
    EXPECT_EQ(MenuWindowItemRect(w, tall).Bottom - MenuWindowItemRect(w, tall).Top, 40);
    EXPECT_GE(w->Width(), 200);
    // Painting is forced now, so the draw handler has been called before the buffer is read.
    UpdateWindow(w->Handle());
    ASSERT_FALSE(drawnSelected.empty());
    EXPECT_FALSE(drawnSelected.back());
    TRect area = GetClientArea(w->Handle());
    // Reads a pixel 20 below the top of the client area. That point is inside "tall", which is the
    // first row and 40 high, and the handler filled it with lime.
    EXPECT_EQ(GetWindowBuffer(w->Handle())->PixelColor(area.Left + 100, area.Top + 20), clLime);
    // Moving the pointer over "tall" highlights it, so the repaint passes Selected = true.
    TestMouseMove(w->Handle(), TPoint{100, 20});
    UpdateWindow(w->Handle());
    EXPECT_TRUE(drawnSelected.back());
    CloseMenus();
  });
  f.Popup->Popup(150, 150);
  EXPECT_EQ(TestPendingModalSteps(), 0);
}

// An item's bitmap stands in the gutter left of its caption (its corner
// colour transparent); a bitmap taller than a text row makes the row taller.
TEST(Menus, ItemBitmapsAreDrawnAndSizeTheirRows) {
  // Three rows: "plain" has no picture, "small" has a picture no taller than a text row, and
  // "tall" has a 40-pixel picture.
  TMenuFixture f;
  TMenuItem* plain = NewItem(f.Form, u"plain");
  TMenuItem* small = NewItem(f.Form, u"small");
  TMenuItem* tall = NewItem(f.Form, u"tall");
  for (TMenuItem* i : {plain, small, tall}) f.Popup->Items()->Add(i);
  // Each picture is 16 wide with a fuchsia border and a lime block from (4, 4) to (12, H - 4). The
  // fuchsia is the corner colour, so it is taken as transparent.
  auto setPicture = [](TMenuItem* AItem, Integer H) {
    TBitmap b(16, H);
    b.Canvas()->Brush()->SetColor(clFuchsia);  // the corner: transparent
    b.Canvas()->FillRect(TRect{0, 0, 16, H});
    b.Canvas()->Brush()->SetColor(clLime);
    b.Canvas()->FillRect(TRect{4, 4, 12, H - 4});
    AItem->SetBitmap(&b);
  };
  setPicture(small, 12);
  setPicture(tall, 40);
  EXPECT_FALSE(plain->HasBitmap());
  EXPECT_TRUE(tall->HasBitmap());
  TestQueueModalStep([&] {
    TWinControl* w = OpenMenuWindow();
    ASSERT_NE(w, nullptr);
    const TRect p = MenuWindowItemRect(w, plain), s = MenuWindowItemRect(w, small), t = MenuWindowItemRect(w, tall);
    // A 12-high picture fits in a text row and leaves the row height unchanged. A 40-high picture
    // makes its row 44 high.
    EXPECT_EQ(s.Bottom - s.Top, p.Bottom - p.Top);
    EXPECT_EQ(t.Bottom - t.Top, 44);
    UpdateWindow(w->Handle());
    TBitmap* buffer = GetWindowBuffer(w->Handle());
    const TRect area = GetClientArea(w->Handle());
    const TPoint centre{area.Left + t.Left + 12, area.Top + (t.Top + t.Bottom) / 2};
    EXPECT_EQ(buffer->PixelColor(centre.X, centre.Y), clLime);
    // The transparent corner shows the menu, not the picture's key colour.
    EXPECT_NE(buffer->PixelColor(area.Left + t.Left + 5, area.Top + t.Top + 3), clFuchsia);
    // At the same spot, the row without a picture shows no lime.
    EXPECT_NE(buffer->PixelColor(area.Left + p.Left + 12, area.Top + (p.Top + p.Bottom) / 2), clLime);
    CloseMenus();
  });
  f.Popup->Popup(150, 150);
  EXPECT_EQ(TestPendingModalSteps(), 0);
  // Cleared: the item has no picture again.
  tall->SetBitmap(nullptr);
  EXPECT_FALSE(tall->HasBitmap());
}

// An item class of the program's own, with fields of its own.
class TTaggedItem : public TMenuItem {
public:
  // The item keeps the flag pointer and sets the flag in its destructor. This lets the test see
  // when a parent frees it.
  TTaggedItem(TComponent* AOwner, bool* Freed) : TMenuItem(AOwner), FFreed(Freed) {}
  ~TTaggedItem() override { *FFreed = true; }
  String Path = u"/root/a";

private:
  bool* FFreed;
};

TEST(Menus, SubItemsBelongToTheirParent) {
  // The items have no owner, so only their parents free them. The menu lives on the stack.
  TPopupMenu menu(nullptr);
  bool freed1 = false, freed2 = false;
  auto* parent = new TMenuItem(nullptr);
  auto* one = new TTaggedItem(nullptr, &freed1);
  auto* two = new TTaggedItem(nullptr, &freed2);
  menu.Items()->Add(parent);
  parent->Add(one);
  parent->Add(two);
  EXPECT_EQ(parent->GetParentMenu(), &menu);
  EXPECT_EQ(static_cast<TTaggedItem*>(parent->Items(1))->Path, u"/root/a");
  auto* stray = new TMenuItem(nullptr);
  menu.Items()->Add(stray);
  // Stray already has a parent, the root, so adding it to another item throws EMenuError.
  EXPECT_THROW(parent->Add(stray), EMenuError);
  // Freeing an item takes it out of its parent, which leaves only "parent" in the root.
  stray->Free();  // leaves its parent
  EXPECT_EQ(menu.Items()->Count(), 1);
  // Deleting a child frees it, which sets freed1, and leaves one child.
  parent->Delete(0);
  EXPECT_TRUE(freed1);
  EXPECT_EQ(parent->Count(), 1);
  menu.Items()->Clear();  // frees parent and, through it, two
  EXPECT_TRUE(freed2);
}

TEST(Menus, MenuBarOpensALevelAndChoosesFromIt) {
  TMenuFixture f;
  auto* main = new TMainMenu(f.Form);
  TMenuItem* file = NewItem(f.Form, u"文件(&F)");
  TMenuItem* quit = NewItem(f.Form, u"退出(&X)");
  main->Items()->Add(file);
  file->Add(quit);
  Integer quits = 0;
  quit->OnClick = TNotifyEvent(&f, [&](TObject*) { ++quits; });
  f.Form->SetMenu(main);
  EXPECT_EQ(f.Form->Menu(), main);
  // The bar takes the top of the client area; the other controls stay below it.
  TCustomControl* bar = nullptr;
  // SetMenu adds a bar control among the form's controls. It is found by asking each control which
  // menu it shows.
  for (Integer i = 0; i < f.Form->ControlCount(); ++i)
    if (MenuBarMenu(dynamic_cast<TCustomControl*>(f.Form->Controls(i))) == main)
      bar = static_cast<TCustomControl*>(f.Form->Controls(i));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Top(), 0);
  EXPECT_EQ(bar->Width(), f.Form->ClientWidth());
  TRect r = MenuBarItemRect(bar, file);
  // A click on a title opens its menu without a modal step. TestClick returns with the menu still
  // open, so the next lines look at it directly.
  TestClick(bar->Handle(), TPoint{r.Left + 4, r.Top + 4});
  EXPECT_EQ(OpenCaptions(), std::vector<String>{u"退出(&X)"});
  ClickOpenItem(quit);
  EXPECT_EQ(quits, 1);
  // Freeing the main menu clears the form's Menu.
  main->Free();
  EXPECT_EQ(f.Form->Menu(), nullptr);
}


// A form with a menu bar 文件(&F) [新建(&N), 打开(&O)], 编辑(&E) [复制(&C),
// 更多(&M) [全部(&A)]], 帮助(&H) [关于(&A)], worked by keyboard only.
struct TBarFixture : TMenuFixture {
  // The titles have no OnClick handler. Their items get one through Item, which records each
  // chosen caption in Clicked.
  TBarFixture() {
    Main = new TMainMenu(Form);
    const std::vector<std::pair<String, std::vector<String>>> titles = {
        {u"文件(&F)", {u"新建(&N)", u"打开(&O)"}}, {u"编辑(&E)", {u"复制(&C)", u"更多(&M)"}}, {u"帮助(&H)", {u"关于(&A)"}}};
    for (const auto& [title, items] : titles) {
      TMenuItem* t = NewItem(Form, title);
      Main->Items()->Add(t);
      for (const String& c : items) t->Add(Item(c));
    }
    // Puts "全部(&A)" under "更多(&M)", which is item 1 of title 1 ("编辑(&E)").
    Main->Items()->Items(1)->Items(1)->Add(Item(u"全部(&A)"));
    Form->SetMenu(Main);
    for (Integer i = 0; i < Form->ControlCount(); ++i)
      if (MenuBarMenu(dynamic_cast<TCustomControl*>(Form->Controls(i))) == Main) Bar = static_cast<TCustomControl*>(Form->Controls(i));
    First->SetFocus();
    // Records the wParam of each key-down and character message that reaches First, leaving out
    // VK_MENU. A character message records the character itself, so 'q' is stored after 'Q'.
    First->OnMessage = [this](TMessage& M) {
      const bool key = M.Msg == WM_KEYDOWN || M.Msg == WM_SYSKEYDOWN || M.Msg == WM_CHAR || M.Msg == WM_SYSCHAR;
      if (key && M.WParam != VK_MENU) KeysSeen.push_back(static_cast<Word>(M.WParam));
    };
    // Handles the window system's messages about the new form before any test keys are sent.
    Application->ProcessMessages();  // the window system's news of the new form first
  }
  TMenuItem* Item(const String& Caption) {
    TMenuItem* i = NewItem(Form, Caption);
    i->OnClick = TNotifyEvent(Form, [this](TObject* Sender) { Clicked.push_back(static_cast<TMenuItem*>(Sender)->Caption()); });
    return i;
  }
  // "-" means no title is highlighted, that is, the bar is not in use.
  String Hot() const {
    TMenuItem* i = MenuBarHotItem(Bar);
    return i ? i->Caption() : String(u"-");
  }
  TMainMenu* Main = nullptr;
  TCustomControl* Bar = nullptr;
  std::vector<String> Clicked;
  std::vector<Word> KeysSeen;  // by the focused control, Alt itself left out
};

// Alt goes down and comes up with nothing in between.
void AltAlone() {
  TestKeyPress(VK_MENU, u"", tkAlt);
  TestKeyRelease(VK_MENU);
}

// Letter must be an uppercase A to Z, because the typed text is its lowercase form: 'E' gives "e".
// The letter is pressed while Alt is held.
void AltLetter(Word Letter) {
  TestKeyPress(VK_MENU, u"", tkAlt);
  TestKey(Letter, String(1, static_cast<Char>(Letter - 'A' + 'a')), tkAlt);
  TestKeyRelease(VK_MENU);
}

TEST(Menus, TheMenuBarIsWorkedByKeyboard) {
  struct {
    const char* Name;
    std::function<void()> Keys;
    String Hot;                      // the highlighted title ("-": the bar is not in use)
    std::vector<String> Open;        // the items of the innermost open menu
    std::vector<String> Clicked;
    // The "Alt with another key" case expects 'Q' and 'q', because the key-down and the character
    // reach the focused control when no title matches.
    std::vector<Word> Seen = {};  // keys (down and character) the focused control has
  } const Cases[] = {
      {"F10 highlights the first title", [] { TestKey(VK_F10); }, u"文件(&F)", {}, {}},
      {"Alt alone does the same", [] { AltAlone(); }, u"文件(&F)", {}, {}},
      {"Alt with another key in between does not", [] {
         TestKeyPress(VK_MENU, u"", tkAlt);
         TestKey('Q', u"q", tkAlt);
         TestKeyRelease(VK_MENU);
       }, u"-", {}, {}, {'Q', 'q'}},
      {"F10 twice leaves the bar", [] { TestKey(VK_F10); TestKey(VK_F10); }, u"-", {}, {}},
      {"Esc leaves the bar", [] { AltAlone(); TestKey(VK_ESCAPE); }, u"-", {}, {}},
      {"right and left go from title to title, wrapping", [] {
         // F10 highlights "文件". Three presses of Right go to "编辑", then "帮助", then wrap round to
         // "文件". Left then wraps back to "帮助".
         TestKey(VK_F10);
         TestKey(VK_RIGHT);
         TestKey(VK_RIGHT);
         TestKey(VK_RIGHT);
         TestKey(VK_LEFT);
       }, u"帮助(&H)", {}, {}},
      {"down opens the highlighted title's menu", [] { TestKey(VK_F10); TestKey(VK_RIGHT); TestKey(VK_DOWN); },
       u"编辑(&E)", {u"复制(&C)", u"更多(&M)"}, {}},
      {"Alt+letter opens the menu of that accelerator", [] { AltLetter('E'); }, u"编辑(&E)", {u"复制(&C)", u"更多(&M)"}, {}},
      {"Alt+letter of no title opens nothing", [] { AltLetter('Z'); }, u"-", {}, {}, {'Z', 'z'}},
      {"a letter in bar mode opens its menu", [] { TestKey(VK_F10); TestKey('H', u"h"); }, u"帮助(&H)", {u"关于(&A)"}, {}},
      {"right in an open menu goes to the next title's menu", [] { AltLetter('F'); TestKey(VK_RIGHT); },
       u"编辑(&E)", {u"复制(&C)", u"更多(&M)"}, {}},
      {"left from the first title wraps to the last", [] { AltLetter('F'); TestKey(VK_LEFT); }, u"帮助(&H)", {u"关于(&A)"}, {}},
      {"right on an item with a sub-menu opens it", [] {
         AltLetter('E');
         TestKey(VK_DOWN);
         TestKey(VK_RIGHT);
       }, u"编辑(&E)", {u"全部(&A)"}, {}},
      {"Esc closes the menu, the title stays highlighted", [] { AltLetter('E'); TestKey(VK_ESCAPE); }, u"编辑(&E)", {}, {}},
      {"Enter chooses the highlighted item", [] { AltLetter('F'); TestKey(VK_DOWN); TestKey(VK_RETURN, u"\r"); },
       u"-", {}, {u"打开(&O)"}},
      {"a letter in an open menu chooses its item", [] { AltLetter('F'); TestKey('N', u"n"); }, u"-", {}, {u"新建(&N)"}},
      {"through a sub-menu by letters", [] { AltLetter('E'); TestKey('M', u"m"); TestKey('A', u"a"); }, u"-", {}, {u"全部(&A)"}},
  };
  // Each case starts from a new form, so no bar state is carried from one case to the next.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TBarFixture f;
    Case.Keys();
    EXPECT_EQ(f.Hot(), Case.Hot);
    EXPECT_EQ(OpenCaptions(), Case.Open);
    EXPECT_EQ(f.Clicked, Case.Clicked);
    // This holds for every case except those that expect Seen, where the key did not belong to the
    // bar.
    EXPECT_EQ(f.KeysSeen, Case.Seen) << "the bar's keys never reach the focused control";
  }
}

TEST(Menus, MovingOverAnotherTitleWhileAMenuIsOpenSwitchesToIt) {
  TBarFixture f;
  TRect file = MenuBarItemRect(f.Bar, f.Main->Items()->Items(0)), help = MenuBarItemRect(f.Bar, f.Main->Items()->Items(2));
  TestClick(f.Bar->Handle(), TPoint{file.Left + 4, file.Top + 4});
  ASSERT_EQ(OpenCaptions(), (std::vector<String>{u"新建(&N)", u"打开(&O)"}));
  // The open menu holds the mouse: the move arrives there, over the bar.
  TWinControl* menu = OpenMenuWindow();
  TPoint over = menu->ScreenToClient(f.Bar->ClientToScreen(TPoint{help.Left + 4, help.Top + 4}));
  TestMouseMove(menu->Handle(), over);
  EXPECT_EQ(OpenCaptions(), std::vector<String>{u"关于(&A)"});
  EXPECT_EQ(f.Hot(), u"帮助(&H)");
  // Left goes from the switched-to title, "帮助", to "编辑", and opens that title's menu.
  TestKey(VK_LEFT);  // the keyboard goes on from there
  EXPECT_EQ(f.Hot(), u"编辑(&E)");
  // A click outside closes the menu and leaves the bar.
  TWinControl* open = OpenMenuWindow();
  // The click point lies over Second, outside the menu, expressed in the open menu's coordinates.
  // It closes the menu and leaves the bar.
  TestClick(open->Handle(), open->ScreenToClient(f.Second->ClientToScreen(TPoint{90, 70})));
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  EXPECT_EQ(f.Hot(), u"-");
}

}  // namespace
