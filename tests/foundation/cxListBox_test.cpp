// The list box: items and the list box messages, selection by mouse and
// keys, scrolling with the library's scroll bars, the data binding, the
// integral height, and a picture of the control.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/cxListBox.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/encoding.h"
#include "tests/foundation/foundation_test.h"
#include "tests/platform/gui/guitestutil.h"

using namespace cxTest;

namespace {

// A binding with a value of its own; it may refuse editing and notes what
// it is given.
class TTestBinding : public TcxDataBinding {
  KORVANE_CLASS(TTestBinding, TcxDataBinding)
  using TcxDataBinding::TcxDataBinding;
  // Returned by GetDisplayValue as the value to show; Null stands for no value at all.
  Variant Value = Null();
  bool Editable = true;
  // When set, UpdateData throws before ControlToValue, so a failed write adds nothing to Stored.
  bool FailUpdate = false;
  // Each value passed to StoreValue, as a string and in order; tests check both the count and the
  // text.
  std::vector<String> Stored;
  // Counts Reset calls; each Reset also pushes Value back into the control through ValueToControl.
  Integer Resets = 0;
  bool CanGiveValue() override { return true; }
  Variant GetDisplayValue(bool) override { return Value; }
  bool CanEdit() override { return Editable; }
  void Reset() override {
    ++Resets;
    ValueToControl(0, 0);
  }
  void StoreValue(const Variant& AValue) override { Stored.push_back(VarToStr(AValue)); }
  // Counts every UpdateData call, including the ones that throw, so the failing-exit test can
  // match it against the errors it caught.
  Integer Updates = 0;
  void UpdateData() override {
    ++Updates;
    if (FailUpdate) throw Exception(u"cannot store");
    ControlToValue(0, 0);
  }
};

class TBoundListBox : public TcxListBox {
public:
  // Virtual calls made while the TcxListBox constructor runs do not reach this class's
  // DataBindingClass override, so the binding is recreated here, once the override is in effect,
  // to make it a TTestBinding.
  explicit TBoundListBox(TComponent* AOwner) : TcxListBox(AOwner) { RecreateDataBinding(); }
  TcxCustomDataBindingClass DataBindingClass() const override { return TTestBinding::StaticClass(); }
  // The static_cast holds only because the binding is built from DataBindingClass, which names
  // TTestBinding.
  TTestBinding* Binding() const { return static_cast<TTestBinding*>(DataBinding()); }
};

// A 400 by 300 test form with the bound list on the left and a plain list on the right, which
// serves as a place to move the focus to and as an unbound list.
struct TListFixture : TTestForm {
  // The items are named "Item 0", "Item 1" and so on; the form is shown so that the windows exist
  // before any test sends messages to them.
  explicit TListFixture(Integer ACount = 5) : TTestForm(400, 300) {
    List = Place<TBoundListBox>(10, 10, 150, 100);
    Other = Place<TcxListBox>(200, 10, 100, 100);
    for (Integer i = 0; i < ACount; ++i) List->Items()->Add(u"Item " + IntToStr(i));
    ShowForm();
  }
  TcxInnerListBox* Inner() const { return List->InnerListBox(); }
  HWND InnerWnd() const { return Inner()->Handle(); }
  // The middle of an item in the inner list's client coordinates.
  TPoint ItemPoint(Integer AIndex) const {
    // ItemRect is in the inner list's client coordinates; with a rect from 32 to 48 the point is
    // 10 pixels in from the left and at y 40.
    TRect r = Inner()->ItemRect(AIndex);
    return TPoint{r.Left + 10, (r.Top + r.Bottom) / 2};
  }
  // AModifiers carries the Shift or Ctrl state for the press; the messages are then processed so
  // the selection change and OnClick have run before the caller checks them.
  void ClickItem(Integer AIndex, Cardinal AModifiers = 0) {
    TestClick(InnerWnd(), ItemPoint(AIndex), tbLeft, AModifiers);
    Application->ProcessMessages();
  }
  // Indexes come out in ascending order, which is the order the expected vectors are written in.
  std::vector<Integer> SelectedItems() const {
    std::vector<Integer> r;
    for (Integer i = 0; i < List->Count(); ++i)
      if (Inner()->Selected(i)) r.push_back(i);
    return r;
  }
  TBoundListBox* List;

  TcxListBox* Other;
};

// The zero-filled 64-character buffer is long enough for every item text these tests read back;
// LB_GETTEXT fills it and the string is built from it.
String ListText(TcxListBox* AList, Integer AIndex) {
  Char buffer[64] = {};
  SendMessage(AList->Handle(), LB_GETTEXT, static_cast<WPARAM>(AIndex), reinterpret_cast<LPARAM>(buffer));
  return String(buffer);
}

TEST(cxListBox, CreatesAnInnerListFillingTheContainer) {
  EnsureGuiRuntime();
  TForm form(nullptr);
  auto* list = new TcxListBox(&form);
  list->SetParent(&form);
  // With no bounds set, the list takes its default size of 121 by 97.
  EXPECT_EQ(list->Width(), 121);
  EXPECT_EQ(list->Height(), 97);
  TcxInnerListBox* inner = list->InnerListBox();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(list->InnerControl(), inner);
  EXPECT_EQ(inner->Parent(), list);
  EXPECT_EQ(inner->Container(), list);
  // The inner list is no tab stop of its own and exactly fills the container's client rect from
  // ViewInfo.
  EXPECT_FALSE(inner->TabStop());
  EXPECT_EQ(inner->LookAndFeel()->Master(), list->Style()->LookAndFeel());
  EXPECT_EQ(inner->BoundsRect(), list->ViewInfo()->ClientRect);
  EXPECT_EQ(list->ItemIndex(), -1);
}

// The list starts empty, and every message goes to the container's handle rather than the inner
// list's.
TEST(cxListBox, ListMessagesSentToTheContainerReachTheInnerList) {
  TListFixture f(0);
  HWND h = f.List->Handle();
  EXPECT_EQ(SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"北京")), 0);
  EXPECT_EQ(SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"上海")), 1);
  // Inserting at 0 gives 广州, 北京, 上海, so item 0 reads back 广州 and item 2 has a length of 2 UTF-16
  // units.
  EXPECT_EQ(SendMessage(h, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"广州")), 0);
  EXPECT_EQ(SendMessage(h, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(ListText(f.List, 0), u"广州");
  EXPECT_EQ(SendMessage(h, LB_GETTEXTLEN, 2, 0), 2);
  EXPECT_EQ(SendMessage(h, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessage(h, LB_GETCURSEL, 0, 0), 2);
  // Inserting before the selection keeps the same item selected.
  SendMessage(h, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"深圳"));
  // After the insert the order is 深圳, 广州, 北京, 上海, and the selection has followed 上海 from index 2
  // to index 3.
  EXPECT_EQ(f.List->ItemIndex(), 3);
  EXPECT_EQ(f.List->Items()->Strings(3), u"上海");
  // Deleting the selected item leaves none selected; bad indexes fail.
  SendMessage(h, LB_DELETESTRING, 3, 0);
  EXPECT_EQ(f.List->ItemIndex(), -1);
  // Index 7 and index 9 are past the three remaining items, so both fail with LB_ERR and the count
  // stays at 3.
  EXPECT_EQ(SendMessage(h, LB_DELETESTRING, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessage(h, LB_GETTEXT, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessage(h, LB_GETCOUNT, 0, 0), 3);
  SendMessage(h, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(f.List->Count(), 0);
  EXPECT_EQ(SendMessage(h, LB_GETCURSEL, 0, 0), -1);
}

// An inner list that records the actions it is offered and answers Handles.
class TActionInnerListBox : public TcxInnerListBox {
  KORVANE_CLASS(TActionInnerListBox, TcxInnerListBox)
  using TcxInnerListBox::TcxInnerListBox;
  bool ExecuteAction(TBasicAction* Action) override { return Record("execute", Action); }
  bool UpdateAction(TBasicAction* Action) override { return Record("update", Action); }
  // Records "execute Copy" or "update Copy" and answers Handles, so the container's result shows
  // whether it returned the inner list's answer.
  bool Record(const char* AKind, TBasicAction* Action) {
    Offered.push_back(std::string(AKind) + " " + StringToUTF8(Action->Name()));
    return Handles;
  }
  std::vector<std::string> Offered;
  bool Handles = false;
};

class TActionListBox : public TcxListBox {
public:
  // Passing the inner class makes the container build a TActionInnerListBox as its inner list
  // instead of the default one.
  explicit TActionListBox(TComponent* AOwner) : TcxListBox(AOwner, TActionInnerListBox::StaticClass()) {}
  TActionInnerListBox* Inner() const { return static_cast<TActionInnerListBox*>(InnerListBox()); }
};

TEST(cxListBox, ActionsGoToTheInnerList) {
  EnsureGuiRuntime();
  TActionListBox List(nullptr);
  TAction Action(nullptr);
  Action.SetName(u"Copy");
  // Both answers are tried. Each pass clears the record, so it must show exactly one execute and
  // then one update, and the container must return the inner list's answer each time.
  for (bool Handles : {false, true}) {
    SCOPED_TRACE(Handles);
    List.Inner()->Offered.clear();
    List.Inner()->Handles = Handles;
    EXPECT_EQ(List.ExecuteAction(&Action), Handles);
    EXPECT_EQ(List.UpdateAction(&Action), Handles);
    EXPECT_EQ(List.Inner()->Offered, (std::vector<std::string>{"execute Copy", "update Copy"}));
  }
}

TEST(cxListBox, SortedItemsGoToTheirPlace) {
  TListFixture f(0);
  // Sorting is switched on before the adds, so pear, apple and fig end up as apple, fig, pear.
  f.List->SetSorted(true);
  for (const char16_t* s : {u"pear", u"apple", u"fig"})
    SendMessage(f.List->Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(f.List->Items()->Strings(0), u"apple");
  EXPECT_EQ(f.List->Items()->Strings(2), u"pear");
}

TEST(cxListBox, AClickSelectsTheItemAndTellsTheContainer) {
  TListFixture f;
  Integer clicks = 0;
  struct TCounter {
    Integer* N;
    void Click(TObject*) { ++*N; }
  } counter{&clicks};
  f.List->OnClick = TNotifyEvent(&counter, &TCounter::Click);
  // One click on item 2 selects it, fires the container's OnClick once, and focuses the inner
  // list, which makes the container count as focused too.
  f.ClickItem(2);
  EXPECT_EQ(f.List->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(f.Inner()->Focused());
  EXPECT_TRUE(f.List->Focused());
  // Clicking below the last item changes nothing.
  TestClick(f.InnerWnd(), TPoint{10, f.Inner()->Height() - 2});
  EXPECT_EQ(f.List->ItemIndex(), 2);
  // The item under a container point.
  TRect r = f.List->ItemRect(3);
  // ItemAtPos takes container coordinates; a point just inside item 3's rect gives 3, and a point
  // near the bottom, below all five items, gives -1.
  EXPECT_EQ(f.List->ItemAtPos(TPoint{r.Left + 5, r.Top + 1}, true), 3);
  EXPECT_EQ(f.List->ItemAtPos(TPoint{5, f.List->Height() - 3}, true), -1);
}

TEST(cxListBox, TheInnerListPassesItsMouseAndKeysToTheContainer) {
  TListFixture f;
  struct TRecorder {
    std::vector<TPoint> Downs;
    std::vector<Word> Keys;
    void Down(TObject*, TMouseButton, TShiftState, Integer X, Integer Y) { Downs.push_back(TPoint{X, Y}); }
    void Key(TObject*, Word& Key, TShiftState) {
      Keys.push_back(Key);
      // Setting Key to 0 swallows End here, so the list never sees it; Down then moves the
      // selection from 2 to 3.
      if (Key == VK_END) Key = 0;  // the container eats End: the list keeps its item
    }
  } r;
  f.List->OnMouseDown = TMouseEvent(&r, &TRecorder::Down);
  f.List->OnKeyDown = TKeyEvent(&r, &TRecorder::Key);
  TPoint p = f.ItemPoint(2);
  f.ClickItem(2);
  ASSERT_EQ(r.Downs.size(), 1u);
  // OnMouseDown gets container coordinates: the inner point shifted by the inner list's Left and
  // Top.
  EXPECT_EQ(r.Downs[0], (TPoint{p.X + f.Inner()->Left(), p.Y + f.Inner()->Top()}));
  TestKey(VK_END);
  TestKey(VK_DOWN);
  EXPECT_EQ(r.Keys, (std::vector<Word>{VK_END, VK_DOWN}));
  EXPECT_EQ(f.List->ItemIndex(), 3);
}

TEST(cxListBox, KeysMoveTheSelection) {
  // Twenty items do not fit, so paging and scrolling take effect; item 0 is clicked first to give
  // the list the focus and a starting selection.
  TListFixture f(20);
  f.ClickItem(0);
  struct TCase {
    const char* Name;
    Word Key;
    Integer Expected;
  };
  // Page Down from item 0 moves one row less than the visible rows; with 5 rows visible it lands
  // on 4.
  const Integer page = f.Inner()->VisibleItemCount() - 1;
  const TCase cases[] = {
      {"Down", VK_DOWN, 1},
      {"Down again", VK_DOWN, 2},
      {"Up", VK_UP, 1},
      {"End", VK_END, 19},
      {"Down at the end stays", VK_DOWN, 19},
      {"Home", VK_HOME, 0},
      {"Page Down", VK_NEXT, page},
      {"Page Up", VK_PRIOR, 0},
  };
  // The cases run in sequence, each starting where the previous one stopped, so "Down at the end
  // stays" begins from item 19.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TestKey(c.Key);
    EXPECT_EQ(f.List->ItemIndex(), c.Expected);
    // The selected item is always in view.
    EXPECT_GE(c.Expected, f.List->TopIndex());
    EXPECT_LT(c.Expected, f.List->TopIndex() + f.Inner()->VisibleItemCount());
  }
  // A typed character selects the next item starting with it.
  TestKey('I', u"I");
  EXPECT_EQ(f.List->ItemIndex(), 1);
}

TEST(cxListBox, ExtendedSelectionByShiftAndCtrlClicks) {
  TListFixture f(8);
  f.List->SetMultiSelect(true);
  f.ClickItem(1);
  // Shift-clicking 4 with 1 as the anchor selects 1 through 4; Ctrl-click 6 adds it, Ctrl-click 2
  // removes it, and a plain click on 5 leaves only 5.
  f.ClickItem(4, tkShift);
  EXPECT_EQ(f.SelectedItems(), (std::vector<Integer>{1, 2, 3, 4}));
  f.ClickItem(6, tkCtrl);
  EXPECT_EQ(f.SelectedItems(), (std::vector<Integer>{1, 2, 3, 4, 6}));
  f.ClickItem(2, tkCtrl);
  EXPECT_EQ(f.SelectedItems(), (std::vector<Integer>{1, 3, 4, 6}));
  f.ClickItem(5);
  EXPECT_EQ(f.SelectedItems(), (std::vector<Integer>{5}));
  EXPECT_EQ(SendMessage(f.List->Handle(), LB_GETSELCOUNT, 0, 0), 1);
  // Shift+Down twice extends from the anchor at 5, giving 5, 6 and 7.
  TestKey(VK_DOWN, u"", tkShift);
  TestKey(VK_DOWN, u"", tkShift);
  EXPECT_EQ(f.SelectedItems(), (std::vector<Integer>{5, 6, 7}));
}

// With automatic dragging the list still sees the press: a click selects,
// and the drag that starts is the container's. A multi-selecting list keeps
// a selected item's click for the drag unless Shift alone is down.
TEST(cxListBox, AutomaticDragLetsTheListHandleThePressFirst) {
  struct TCase {
    const char* Name;
    bool MultiSelect;
    // In the "Shift alone" case, 1 is clicked plain and 2 and 3 with Ctrl, so 3 is the anchor and
    // a Shift press on 2 leaves {2, 3}.
    std::vector<Integer> Before;  // clicked in turn (the first plain, the rest with Ctrl)
    Integer Clicked;
    Cardinal Modifiers;
    std::vector<Integer> After;
    // Whether the container is dragging while the button is still held, checked before the
    // release.
    bool ContainerDrags;
  };
  const TCase cases[] = {
      {"single: a click selects and drags", false, {}, 2, 0, {2}, true},
      {"multi: a click on an unselected item selects it alone", true, {1}, 3, 0, {3}, true},
      {"multi: a click on a selected item keeps the selection for the drag", true, {1, 3}, 3, 0, {1, 3}, true},
      {"multi: Ctrl on a selected item drags as well", true, {3, 1}, 1, tkCtrl, {1, 3}, true},
      {"multi: Shift alone on a selected item extends from the anchor", true, {1, 2, 3}, 2, tkShift, {2, 3}, false},
      {"multi: Ctrl on an unselected item adds it without a drag", true, {1}, 4, tkCtrl, {1, 4}, false},
      {"single: Ctrl with a click selects and drags", false, {1}, 3, tkCtrl, {3}, true},
      {"single: Shift with a click selects and drags", false, {1}, 4, tkShift, {4}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a fresh fixture, so no selection or drag state carries over from the previous
    // case.
    TListFixture f(8);
    f.List->SetMultiSelect(c.MultiSelect);
    f.List->SetDragMode(dmAutomatic);
    // Setting the drag mode on the container also sets it on the inner list.
    ASSERT_EQ(f.Inner()->DragMode(), dmAutomatic);
    for (size_t i = 0; i < c.Before.size(); ++i) f.ClickItem(c.Before[i], i == 0 ? 0u : Cardinal(tkCtrl));
    TestMousePress(f.InnerWnd(), f.ItemPoint(c.Clicked), tbLeft, c.Modifiers);
    EXPECT_EQ(f.List->Dragging(), c.ContainerDrags);
    // Only the container drags; the inner list never starts a drag of its own.
    EXPECT_FALSE(f.Inner()->Dragging());
    EXPECT_EQ(f.Inner()->DragMode(), dmAutomatic);
    TestMouseRelease(f.InnerWnd(), f.ItemPoint(c.Clicked), tbLeft, c.Modifiers);
    Application->ProcessMessages();
    EXPECT_FALSE(f.List->Dragging());
    EXPECT_EQ(f.SelectedItems(), c.After);
    // Whatever the selection ends up as, the clicked item is always the list's current item after
    // the release.
    EXPECT_EQ(f.Inner()->ItemIndex(), c.Clicked);
  }
}

TEST(cxListBox, ALongListShowsTheVerticalBarAndScrolls) {
  // Thirty items overflow the 100-pixel box, so the vertical bar shows; it belongs to the
  // container and lies over the inner list's right edge.
  TListFixture f(30);
  TcxScrollBar* bar = f.Inner()->VScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(bar->Parent(), f.List);
  // The bar lies over the inner list's right strip.
  TRect inner = f.Inner()->BoundsRect();
  EXPECT_EQ(bar->Left() + bar->Width(), inner.Right);
  EXPECT_EQ(bar->Top(), inner.Top);
  EXPECT_EQ(bar->Height(), inner.Bottom - inner.Top);
  // ItemsArea is in inner client coordinates and is narrowed by the bar's width.
  EXPECT_EQ(f.Inner()->ItemsArea().Right, inner.Right - inner.Left - bar->Width());
  EXPECT_FALSE(f.Inner()->HScrollBar()->Visible());

  // The wheel scrolls three rows a notch.
  TestWheel(f.InnerWnd(), TPoint{10, 10}, -1);
  Application->ProcessMessages();
  EXPECT_EQ(f.List->TopIndex(), 3);
  EXPECT_EQ(bar->Position(), 3);
  // The bar scrolls the list.
  bar->ScrollBy(scLineDown);
  EXPECT_EQ(f.List->TopIndex(), 4);
  // Scrolling to the bottom leaves item 29, the last one, as the last visible row.
  bar->ScrollBy(scBottom);
  Integer last = f.List->TopIndex() + f.Inner()->VisibleItemCount() - 1;
  EXPECT_EQ(last, 29);
  // Never past the last row; LB_SETTOPINDEX moves the bar as well.
  SendMessage(f.List->Handle(), LB_SETTOPINDEX, 2, 0);
  EXPECT_EQ(f.List->TopIndex(), 2);
  EXPECT_EQ(bar->Position(), 2);
  // A short list hides the bar again.
  while (f.List->Count() > 2) SendMessage(f.List->Handle(), LB_DELETESTRING, 0, 0);
  EXPECT_FALSE(bar->Visible());
  EXPECT_EQ(f.List->TopIndex(), 0);
}

// A new font lays the inner list out again: rows fitting the box at the
// small font no longer fit at a large one, and the bar follows at once.
TEST(cxListBox, AFontChangeLaysTheInnerListOutAgain) {
  TListFixture f(4);
  TcxScrollBar* bar = f.Inner()->VScrollBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_FALSE(bar->Visible());
  const Integer smallRow = f.Inner()->ItemHeightOf(0), smallFont = f.List->Font()->Height();
  // A negative font height sets the character height in pixels; three times the old row height
  // gives rows more than twice as tall.
  f.List->Font()->SetHeight(-3 * smallRow);
  Application->ProcessMessages();
  ASSERT_GT(f.Inner()->ItemHeightOf(0), 2 * smallRow);
  EXPECT_LT(f.Inner()->VisibleItemCount(), 4);
  EXPECT_TRUE(bar->Visible());
  // The bar's page size equals the number of rows that now fit.
  EXPECT_EQ(bar->PageSize(), f.Inner()->VisibleItemCount());
  // Back to the small font: everything fits, the bar goes.
  f.List->Font()->SetHeight(smallFont);
  Application->ProcessMessages();
  EXPECT_FALSE(bar->Visible());
}

// A font change makes the inner list's window anew; the items, the
// selection, the top row and the focus stay.
TEST(cxListBox, AFontChangeMakesTheInnerListsWindowAnew) {
  TListFixture f(30);
  // Item 12 is selected, row 5 is at the top, and the inner window has the focus before the font
  // change.
  f.List->SetItemIndex(12);
  f.List->SetTopIndex(5);
  f.List->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(GetFocus(), f.Inner()->Handle());
  const HWND before = f.Inner()->Handle();
  f.List->Font()->SetHeight(f.List->Font()->Height() * 2);
  Application->ProcessMessages();
  EXPECT_NE(f.Inner()->Handle(), before);
  EXPECT_EQ(f.List->Count(), 30);
  EXPECT_EQ(f.List->ItemIndex(), 12);
  // The top row may shift with the new row height, but it never moves below the selected item 12.
  EXPECT_LE(f.List->TopIndex(), 12);
  EXPECT_EQ(GetFocus(), f.Inner()->Handle());
  EXPECT_TRUE(f.List->VScrollBar()->Visible());
}

// The inner list's bars are the list box's scroll bars, for a caller that
// knows it as a list box and for one that knows only the base control.
TEST(cxListBox, TheInnerListsBarsAreTheListBoxsScrollBars) {
  const struct {
    Integer Count, ScrollWidth;
    bool Vertical, Horizontal;
  } cases[] = {{5, 0, false, false}, {30, 0, true, false}, {3, 500, false, true}, {30, 500, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Count) + " items, scroll width " + std::to_string(c.ScrollWidth));
    TListFixture f(c.Count);
    f.List->SetScrollWidth(c.ScrollWidth);
    ASSERT_NE(f.List->VScrollBar(), nullptr);
    EXPECT_EQ(f.List->VScrollBar(), f.Inner()->VScrollBar());
    EXPECT_EQ(f.List->HScrollBar(), f.Inner()->HScrollBar());
    EXPECT_EQ(f.List->IsVScrollBarVisible(), c.Vertical);
    EXPECT_EQ(f.List->IsHScrollBarVisible(), c.Horizontal);
    EXPECT_EQ(f.List->VScrollBar()->Visible(), c.Vertical);
    EXPECT_EQ(f.List->HScrollBar()->Visible(), c.Horizontal);
    // Going through the base class pointer checks the virtual accessors, not only the list box's
    // own ones.
    TcxControl* base = f.List;
    EXPECT_EQ(base->VScrollBar(), f.Inner()->VScrollBar());
    EXPECT_EQ(base->HScrollBar(), f.Inner()->HScrollBar());
    EXPECT_EQ(base->IsVScrollBarVisible(), c.Vertical);
    EXPECT_EQ(base->IsHScrollBarVisible(), c.Horizontal);
  }
}

// Inside its container the inner list wants characters, and Tab unless
// Ctrl is held (Ctrl+Tab is left to the form).
TEST(cxListBox, TheInnerListWantsTabOnlyWhileCtrlIsUp) {
  TListFixture f;
  f.Inner()->SetFocus();
  Application->ProcessMessages();
  const struct {
    const char* Name;
    bool Ctrl;
    LRESULT Wanted;
  } cases[] = {{"Ctrl up", false, DLGC_WANTCHARS | DLGC_WANTTAB}, {"Ctrl down", true, DLGC_WANTCHARS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Ctrl is held only while WM_GETDLGCODE is asked and released before the check, so the next
    // case starts with Ctrl up.
    if (c.Ctrl) TestKeyPress(VK_CONTROL, u"", tkCtrl);
    Application->ProcessMessages();
    const LRESULT code = SendMessage(f.InnerWnd(), WM_GETDLGCODE, 0, 0);
    if (c.Ctrl) TestKeyRelease(VK_CONTROL, u"", 0);
    Application->ProcessMessages();
    // Only the characters and Tab bits are compared; any other bits in the answer are ignored.
    EXPECT_EQ(code & (DLGC_WANTCHARS | DLGC_WANTTAB), c.Wanted);
  }
}

// With both bars shown the corner between them is the button face.
TEST(cxListBox, TheCornerBetweenTheBarsIsFilledWithTheButtonFace) {
  TListFixture f(30);
  f.List->SetScrollWidth(500);
  Application->ProcessMessages();
  ASSERT_TRUE(f.List->IsVScrollBarVisible());
  ASSERT_TRUE(f.List->IsHScrollBarVisible());
  TcxScrollBar* v = f.List->VScrollBar();
  TcxScrollBar* h = f.List->HScrollBar();
  const TRect grip = f.Inner()->GetSizeGripRect();
  // The grip rect is in inner client coordinates: the vertical bar's column crossed with the
  // horizontal bar's row, with the bars' container coordinates shifted by the inner list's Left
  // and Top.
  EXPECT_EQ(grip, (TRect{v->Left() - f.Inner()->Left(), h->Top() - f.Inner()->Top(),
                         v->Left() - f.Inner()->Left() + v->Width(), h->Top() - f.Inner()->Top() + h->Height()}));
  f.Form->Repaint();
  TBitmap picture(f.Form->ClientWidth(), f.Form->ClientHeight(), pf24bit);
  f.Form->PaintTo(picture.Canvas()->Handle(), 0, 0);
  const TPoint tl = f.Inner()->ClientToParent(TPoint{grip.Left, grip.Top}, f.Form);
  const TPoint br = f.Inner()->ClientToParent(TPoint{grip.Right - 1, grip.Bottom - 1}, f.Form);
  EXPECT_EQ(picture.PixelColor(tl.X, tl.Y), RGBOf(clBtnFace));
  EXPECT_EQ(picture.PixelColor(br.X, br.Y), RGBOf(clBtnFace));
  // The top-left, bottom-right and middle pixels of the corner all have to be the button face.
  EXPECT_EQ(picture.PixelColor((tl.X + br.X) / 2, (tl.Y + br.Y) / 2), RGBOf(clBtnFace));
  // Moved and resized, the list shows the corner at its new place, painted
  // anew, and nothing of the old one.
  const TPoint oldCorner = tl;
  f.List->SetBounds(40, 30, 180, 130);
  Application->ProcessMessages();
  f.Form->Repaint();
  picture.Canvas()->Brush()->SetColor(clBlack);
  // The bitmap is filled with black before it is painted again, so a pixel left over from the
  // first picture cannot pass as the button face.
  picture.Canvas()->FillRect(Rect(0, 0, picture.Width(), picture.Height()));
  f.Form->PaintTo(picture.Canvas()->Handle(), 0, 0);
  const TRect moved = f.Inner()->GetSizeGripRect();
  ASSERT_FALSE(IsRectEmpty(moved));
  const TPoint mtl = f.Inner()->ClientToParent(TPoint{moved.Left, moved.Top}, f.Form);
  const TPoint mbr = f.Inner()->ClientToParent(TPoint{moved.Right - 1, moved.Bottom - 1}, f.Form);
  EXPECT_EQ(moved, (TRect{v->Left() - f.Inner()->Left(), h->Top() - f.Inner()->Top(),
                          v->Left() - f.Inner()->Left() + v->Width(), h->Top() - f.Inner()->Top() + h->Height()}));
  EXPECT_EQ(picture.PixelColor(mtl.X, mtl.Y), RGBOf(clBtnFace));
  EXPECT_EQ(picture.PixelColor(mbr.X, mbr.Y), RGBOf(clBtnFace));
  // The old corner's place, now outside the moved corner, must no longer show the button face.
  EXPECT_NE(picture.PixelColor(oldCorner.X, oldCorner.Y), RGBOf(clBtnFace));
}

// Columns: the items run down each column and on into the next, the
// columns share the width and scroll sideways a column at a time.
TEST(cxListBox, ColumnsLayTheItemsOutSideBySide) {
  TListFixture f(20);
  f.List->SetColumns(2);
  TcxInnerListBox* inner = f.Inner();
  // The two columns split the inner width, so with an inner width of 140, w is 70.
  const Integer h = inner->ItemHeight(), w = inner->Width() / 2;
  // Twenty rows never fit two columns here: the horizontal bar takes its strip.
  ASSERT_LT(2 * (inner->Height() / h), 20);
  // Rows per column leave room for the horizontal bar: with h 16, a height of 96 and a bar of 17,
  // that is 79 / 16 = 4 rows, and 20 items need 5 columns.
  const Integer rows = (inner->Height() - inner->ScrollBarSize(sbHorizontal)) / h;
  const Integer columns = (20 + rows - 1) / rows;
  EXPECT_FALSE(f.List->IsVScrollBarVisible());
  ASSERT_TRUE(f.List->IsHScrollBarVisible());
  TcxScrollBar* bar = f.List->HScrollBar();
  EXPECT_EQ(bar->Max(), columns - 1);
  // The bar's Max counts columns from zero, its page is the two visible columns, and it starts at
  // 0.
  EXPECT_EQ(bar->PageSize(), 2);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(inner->ItemRect(0), (TRect{0, 0, w, h}));
  EXPECT_EQ(inner->ItemRect(rows - 1), (TRect{0, (rows - 1) * h, w, rows * h}));
  // Item rows + 1 is the second row of the second column.
  EXPECT_EQ(inner->ItemRect(rows + 1), (TRect{w, h, 2 * w, 2 * h}));
  EXPECT_EQ(inner->VisibleItemCount(), 2 * rows);

  // A click in the second column selects its item; Right goes a column on
  // and scrolls that column into view.
  TestClick(f.InnerWnd(), TPoint{w + 5, h + h / 2});
  Application->ProcessMessages();
  EXPECT_EQ(f.List->ItemIndex(), rows + 1);
  TestKey(VK_RIGHT);
  EXPECT_EQ(f.List->ItemIndex(), 2 * rows + 1);
  // Right moves a whole column, to 2 * rows + 1; the list scrolls one column, so the top item is
  // rows and that item now shows in the second visible column.
  EXPECT_EQ(f.List->TopIndex(), rows);
  EXPECT_EQ(bar->Position(), 1);
  EXPECT_EQ(inner->ItemRect(2 * rows + 1), (TRect{w, h, 2 * w, 2 * h}));
  TestKey(VK_LEFT);
  EXPECT_EQ(f.List->ItemIndex(), rows + 1);
  // The bar scrolls by columns.
  bar->ScrollBy(scLineUp);
  EXPECT_EQ(f.List->TopIndex(), 0);
  bar->ScrollBy(scBottom);
  // Bottom leaves the last two columns in view; with 4 rows and 5 columns the top item is 12.
  EXPECT_EQ(f.List->TopIndex(), (columns - 2) * rows);

  // Back to one column: items stand one below the other again.
  f.List->SetColumns(0);
  EXPECT_TRUE(f.List->IsVScrollBarVisible());
  EXPECT_FALSE(f.List->IsHScrollBarVisible());
  EXPECT_EQ(inner->ItemRect(1).Top - inner->ItemRect(0).Top, h);
  EXPECT_EQ(inner->ItemRect(1).Left, 0);
}

TEST(cxListBox, AWideScrollWidthShowsTheHorizontalBar) {
  TListFixture f(3);
  f.List->SetScrollWidth(500);
  TcxScrollBar* bar = f.Inner()->HScrollBar();
  EXPECT_TRUE(bar->Visible());
  TRect inner = f.Inner()->BoundsRect();
  EXPECT_EQ(bar->Top() + bar->Height(), inner.Bottom);
  bar->ScrollBy(scPageDown);
  // Page down on the horizontal bar scrolls by pixels, and item rects shift left by the same
  // offset.
  EXPECT_GT(f.Inner()->HorzOffset(), 0);
  EXPECT_EQ(f.Inner()->ItemRect(0).Left, -f.Inner()->HorzOffset());
}

TEST(cxListBox, TheBindingsValueSelectsTheItemWithThatText) {
  struct TCase {
    const char* Name;
    Variant Value;
    Integer Expected;
    String Written;
  };
  // A matching value selects its item; an unknown value or Null clears the selection, and the
  // empty text is what gets written back.
  const TCase cases[] = {
      {"a value among the items", Variant(String(u"Item 3")), 3, u"Item 3"},
      {"a value not among the items", Variant(String(u"Item 9")), -1, u""},
      {"no value", Null(), -1, u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TListFixture f;
    // Item 1 is selected first, so the result shows that the binding's value overrides the earlier
    // selection.
    f.List->SetItemIndex(1);
    f.List->Binding()->Value = c.Value;
    f.List->DataBinding()->ValueToControl(0, 0);
    EXPECT_EQ(f.List->ItemIndex(), c.Expected);
    // ControlToData writes the text of the selected item, and exactly one value is stored.
    f.List->ControlToData();
    ASSERT_EQ(f.List->Binding()->Stored.size(), 1u);
    EXPECT_EQ(f.List->Binding()->Stored[0], c.Written);
  }
}

TEST(cxListBox, LeavingTheControlWritesTheSelectedText) {
  TListFixture f;
  f.ClickItem(2);
  // Moving the focus to the other list runs the exit, which writes the selected text once.
  f.Other->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(f.List->Binding()->Stored.size(), 1u);
  EXPECT_EQ(f.List->Binding()->Stored[0], u"Item 2");
}

TEST(cxListBox, AFailedWriteOnLeavingKeepsTheFocusAndRaises) {
  TListFixture f;
  f.ClickItem(2);
  f.List->Binding()->FailUpdate = true;
  Integer errors = 0;
  struct TCatcher {
    Integer* N;
    void Handle(TObject*, Exception*) { ++*N; }
  } catcher{&errors};
  Application->OnException = TExceptionEvent(&catcher, &TCatcher::Handle);
  // The failure can surface either as an exception out of SetFocus or through
  // Application->OnException; both are counted.
  try {
    f.Other->SetFocus();
  } catch (const Exception&) {
    ++errors;
  }
  Application->ProcessMessages();
  // The handler is cleared so it does not outlive the catcher on the stack or affect later tests.
  Application->OnException = TExceptionEvent();
  // The window system finishes the focus change after the exit raised, so
  // the exit may run (and fail) once more before the focus settles back.
  EXPECT_GE(errors, 1);
  // Every UpdateData call failed, so the number of calls matches the number of errors seen.
  EXPECT_EQ(errors, f.List->Binding()->Updates);
  EXPECT_TRUE(f.List->Focused());
}

TEST(cxListBox, WhileTheBindingRefusesEditingKeysAndClicksLeaveTheSelection) {
  TListFixture f;
  f.ClickItem(1);
  Integer clicks = 0;
  struct TCounter {
    Integer* N;
    void Click(TObject*) { ++*N; }
  } counter{&clicks};
  f.List->OnClick = TNotifyEvent(&counter, &TCounter::Click);
  // With editing refused, Down, End, a typed character and a click all leave item 1 selected and
  // fire no OnClick, but the click still focuses the inner list.
  f.List->Binding()->Editable = false;
  TestKey(VK_DOWN);
  TestKey(VK_END);
  TestKey('I', u"I");
  f.ClickItem(3);
  EXPECT_EQ(f.List->ItemIndex(), 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(f.Inner()->Focused());
  // Esc asks the binding to show its value again.
  f.List->Binding()->Value = Variant(String(u"Item 4"));
  // Esc calls the binding's Reset, which pushes "Item 4" into the list and selects index 4.
  TestKey(VK_ESCAPE);
  EXPECT_EQ(f.List->Binding()->Resets, 1);
  EXPECT_EQ(f.List->ItemIndex(), 4);
  f.List->Binding()->Editable = true;
  // Once editing is allowed again, keys work from the reset selection: Up moves from 4 to 3.
  TestKey(VK_UP);
  EXPECT_EQ(f.List->ItemIndex(), 3);
}

TEST(cxListBox, APlainListBoxKeepsItsSelectionOnEscAndOnLeaving) {
  TListFixture f;
  for (Integer i = 0; i < 3; ++i) f.Other->Items()->Add(u"Other " + IntToStr(i));
  TcxCustomDataBinding* binding = f.Other->DataBinding();
  // The plain list's default binding is a TcxDataBinding that gives a Null value and allows
  // editing.
  EXPECT_EQ(binding->ClassType(), TcxDataBinding::StaticClass());
  EXPECT_TRUE(binding->CanGiveValue());
  EXPECT_TRUE(VarIsNull(binding->GetDisplayValue(false)));
  EXPECT_TRUE(binding->CanEdit());
  f.Other->SetItemIndex(1);
  f.Other->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(f.Other->InnerListBox()->Focused());
  // With no value to restore, neither Esc nor leaving the control changes the selection of item 1.
  TestKey(VK_ESCAPE);
  EXPECT_EQ(f.Other->ItemIndex(), 1);
  f.List->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(f.Other->ItemIndex(), 1);
}

TEST(cxListBox, AfterItsItemsChangeTheListBoxShowsTheBindingsValueAgain) {
  struct TCase {
    const char* Name;
    const char16_t* Value;
    void (*Change)(TcxListBox* AList);
    Integer Expected;
  };
  // After each change the selection is found from the binding's text: "Item 9" added at the end is
  // index 5; an insert at 0 moves "Item 3" to 4; deleting it clears the selection; sorting the
  // already ordered items leaves it at 3.
  const TCase cases[] = {
      {"the value's item added", u"Item 9", [](TcxListBox* L) { L->Items()->Add(u"Item 9"); }, 5},
      {"an item inserted before it", u"Item 3", [](TcxListBox* L) { L->Items()->Insert(0, u"First"); }, 4},
      {"an item inserted before it by message", u"Item 3",
       [](TcxListBox* L) { SendMessage(L->Handle(), LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"First")); }, 4},
      {"an item added by message", u"Item 9",
       [](TcxListBox* L) { SendMessage(L->Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Item 9")); }, 5},
      {"the value's item deleted", u"Item 3", [](TcxListBox* L) { L->Items()->Delete(3); }, -1},
      {"sorted", u"Item 3", [](TcxListBox* L) { L->SetSorted(true); }, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TListFixture f;
    f.List->Binding()->Value = Variant(String(c.Value));
    // Item 1 is selected first, so the expected index can only come from the value and never from
    // that selection.
    f.List->SetItemIndex(1);
    c.Change(f.List);
    EXPECT_EQ(f.List->ItemIndex(), c.Expected);
  }
  // A binding without a value (a plain list box's) leaves the selection to
  // the list: an insert before the selected item keeps that item selected.
  TListFixture f;
  f.Other->Items()->Add(u"Other 0");
  f.Other->SetItemIndex(0);
  // "Other 0" moves from index 0 to index 1 and stays selected; the add at the end leaves the
  // selection at 1.
  SendMessage(f.Other->Handle(), LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"Other 1"));
  EXPECT_EQ(f.Other->ItemIndex(), 1);
  f.Other->Items()->Add(u"Other 2");
  EXPECT_EQ(f.Other->ItemIndex(), 1);
}

TEST(cxListBox, IntegralHeightKeepsWholeRows) {
  struct TCase {
    const char* Name;
    Integer Requested;
    TAlign Align;
    Integer Expected;
  };
  // With rows of 16: (110 - 4) / 16 gives 6 rows, which is 100 pixels; 116 is 4 plus 7 rows
  // exactly and is kept; 5 rises to one row, which is 20; alTop still adjusts the height.
  const TCase cases[] = {
      {"110 pixels become six rows", 110, alNone, 100},
      {"an exact fit is kept", 116, alNone, 116},
      {"never less than one row", 5, alNone, 20},
      {"aligned to the top it still adjusts", 110, alTop, 100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TListFixture f;
    // The 3D border costs 4 pixels of height in total.
    f.List->Style()->SetBorderStyle(cbs3D);  // 2 pixels on each side
    f.List->SetListStyle(lbOwnerDrawFixed);
    f.List->SetItemHeight(16);
    f.List->SetIntegralHeight(true);
    if (c.Align != alNone) f.List->SetAlign(c.Align);
    f.List->SetHeight(c.Requested);
    EXPECT_EQ(f.List->Height(), c.Expected);
  }
  TListFixture f;
  f.List->Style()->SetBorderStyle(cbs3D);
  f.List->SetListStyle(lbOwnerDrawFixed);
  f.List->SetItemHeight(16);
  f.List->SetIntegralHeight(true);
  // Client alignment fills the form's client height with no whole-row adjustment.
  f.List->SetAlign(alClient);
  EXPECT_EQ(f.List->Height(), f.Form->ClientHeight());
}

// An owner-drawn variable list measures its items; rows past the last item
// count ItemHeight.
TEST(cxListBox, IntegralHeightOfVariableRowsPastTheLastItem) {
  const struct {
    Integer Items, Requested, Expected;
  } cases[] = {
      {1, 110, 108},  // 4 + 40 + four rows of 16
      {1, 30, 44},    // never less than the first row
      {3, 110, 108},  // 4 + 40 + 16 + 16 + 16 + 16
      {0, 110, 100},  // 4 + six rows of 16
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Items << " items, " << c.Requested << " requested");
    TListFixture f(c.Items);
    f.List->Style()->SetBorderStyle(cbs3D);
    f.List->SetListStyle(lbOwnerDrawVariable);
    f.List->SetItemHeight(16);
    f.List->SetOnMeasureItem(TcxListBoxMeasureItemEvent(
        &f, [](TcxListBox*, Integer AIndex, Integer& AHeight) { AHeight = AIndex == 0 ? 40 : 16; }));
    f.List->SetIntegralHeight(true);
    f.List->SetHeight(c.Requested);
    EXPECT_EQ(f.List->Height(), c.Expected);
  }
}

TEST(cxListBox, IntegralHeightShowsWholeRowsInEveryBorderStyle) {
  const TcxBorders noTop = BorderBit(bLeft) | BorderBit(bRight) | BorderBit(bBottom);
  const TcxBorders topOnly = BorderBit(bTop);
  // Every list style, every border style from cbsNone to cbsOffice11, both transparency settings
  // and three sets of edges are tried.
  for (TListBoxStyle listStyle : {lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable})
    for (Integer border = cbsNone; border <= cbsOffice11; ++border)
      for (bool transparent : {true, false})
        for (TcxBorders edges : {cxAllBorders, noTop, topOnly}) {
          SCOPED_TRACE(testing::Message() << "list style " << listStyle << ", border " << border << ", transparent "
                                          << transparent << ", edges " << edges);
          TListFixture f(3);
          f.List->Style()->SetBorderStyle(TcxContainerBorderStyle(border));
          f.List->Style()->SetTransparentBorder(transparent);
          f.List->Style()->SetEdges(edges);
          f.List->SetListStyle(listStyle);
          f.List->SetItemHeight(16);
          f.List->SetIntegralHeight(true);
          f.List->SetHeight(110);
          Application->ProcessMessages();
          // The row height is taken from the painted item rect, so it also holds for the standard
          // style, whose height comes from the font.
          const Integer row = HeightOfRect(f.Inner()->ItemRect(0));
          ASSERT_GT(row, 0);
          EXPECT_LE(f.List->Height(), 110);
          // The inner client height has to be a whole number of rows, and one row more than that
          // would overflow the 110 pixels asked for.
          EXPECT_EQ(f.Inner()->ClientHeight() % row, 0) << f.Inner()->ClientHeight() << " pixels of " << row;
          EXPECT_GT(f.List->Height() + row, 110) << "a row more would have fitted";
        }
}

TEST(cxListBox, OwnerDrawingAndMeasuringGoThroughTheListBoxEvents) {
  TListFixture f;
  f.List->SetListStyle(lbOwnerDrawVariable);
  f.List->SetItemHeight(16);
  struct THandlers {
    std::vector<Integer> Drawn;
    void Draw(TcxListBox*, TcxCanvas*, Integer AIndex, TRect, TOwnerDrawState) { Drawn.push_back(AIndex); }
    void Measure(TcxListBox*, Integer AIndex, Integer& AHeight) { AHeight = AIndex == 0 ? 40 : 16; }
  } h;
  f.List->OnDrawItem = TcxListBoxDrawItemEvent(&h, &THandlers::Draw);
  f.List->SetOnMeasureItem(TcxListBoxMeasureItemEvent(&h, &THandlers::Measure));
  // The measure handler makes row 0 40 pixels high, so row 1 starts 40 pixels below it.
  EXPECT_EQ(f.Inner()->ItemRect(1).Top - f.Inner()->ItemRect(0).Top, 40);
  f.List->Repaint();
  // Both the container and the inner list are repainted so the draw event has a chance to fire.
  f.Inner()->Repaint();
  EXPECT_FALSE(h.Drawn.empty());
  // With the measure handler cleared, rows go back to ItemHeight, 16 pixels.
  f.List->SetOnMeasureItem(TcxListBoxMeasureItemEvent());
  EXPECT_EQ(f.Inner()->ItemRect(1).Top - f.Inner()->ItemRect(0).Top, 16);
}

TEST(cxListBox, FreeingTheListLeavesNoScrollBarBehind) {
  EnsureGuiRuntime();
  TForm form(nullptr);
  auto* list = new TcxListBox(&form);
  list->SetParent(&form);
  for (Integer i = 0; i < 30; ++i) list->Items()->Add(IntToStr(i));
  form.Show();
  TcxScrollBar* bar = list->InnerListBox()->VScrollBar();
  ASSERT_EQ(bar->Parent(), list);
  // Freeing the inner list takes its scroll bar out of the container as well, and the container no
  // longer reports an inner control.
  list->InnerListBox()->Free();
  // Only the container's own parts are left: no bar of the freed list.
  for (Integer i = 0; i < list->ControlCount(); ++i)
    EXPECT_NE(list->Controls(i)->ClassType(), TcxScrollBar::StaticClass()) << i;
  EXPECT_EQ(list->InnerControl(), nullptr);
}

TEST(cxListBox, RendersItemsSelectionAndScrollBar) {
  TListFixture f(12);
  // Item 3 is renamed to a Chinese text, so the picture also shows how wide characters are drawn.
  f.List->Items()->SetStrings(3, u"数据集名称");
  f.ClickItem(3);
  f.Form->Repaint();
  TBitmap picture(f.Form->ClientWidth(), f.Form->ClientHeight(), pf24bit);
  f.Form->PaintTo(picture.Canvas()->Handle(), 0, 0);
  SavePicture(picture, "cxListBox", 2);
  // The selected row is highlighted inside the list.
  TPoint p = f.Inner()->ClientToParent(f.ItemPoint(3), f.Form);
  // 80 pixels to the right of the item point lies inside the row, clear of the text start: row 3
  // is in the highlight colour and unselected row 5 in the window colour.
  EXPECT_EQ(picture.PixelColor(p.X + 80, p.Y), RGBOf(clHighlight));
  TPoint q = f.Inner()->ClientToParent(f.ItemPoint(5), f.Form);
  EXPECT_EQ(picture.PixelColor(q.X + 80, q.Y), RGBOf(clWindow));
}

// The inner list's bars scroll as the list's own scroll messages do: a line
// across is 8 pixels, a page down one row less than the visible rows, a line
// down one row.
TEST(cxListBox, ScrollBarsMoveAsTheListsOwnScrollMessages) {
  TListFixture f(40);
  // Forty items and a 600-pixel scroll width make both bars show.
  f.List->SetScrollWidth(600);
  Application->ProcessMessages();
  const Integer visible = f.Inner()->VisibleItemCount();
  ASSERT_GT(visible, 2);
  const struct {
    const char* Name;
    bool Vertical;
    TcxScrollBarPart Part;
    Integer Top, Offset;
  } cases[] = {
      {"line right", false, sbpLineDown, 0, 8},
      {"page down", true, sbpPageDown, visible - 1, 0},
      {"line down", true, sbpLineDown, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from top row 0 and horizontal offset 0, so each result is the effect of a
    // single press.
    f.Inner()->SetTopIndex(0);
    f.Inner()->SetHorzOffset(0);
    Application->ProcessMessages();
    TcxScrollBar* bar = c.Vertical ? f.Inner()->VScrollBar() : f.Inner()->HScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->Visible());
    const TRect part = bar->PartBounds(c.Part);
    // The middle of the bar part is pressed and released, as a mouse click on it would be.
    const TPoint p{(part.Left + part.Right) / 2, (part.Top + part.Bottom) / 2};
    TestMousePress(bar->Handle(), p);
    TestMouseRelease(bar->Handle(), p);
    EXPECT_EQ(f.Inner()->TopIndex(), c.Top);
    EXPECT_EQ(f.Inner()->HorzOffset(), c.Offset);
    // The vertical bar's position is the top row; the horizontal bar's position is the pixel
    // offset.
    EXPECT_EQ(bar->Position(), c.Vertical ? c.Top : c.Offset);
  }
}

}  // namespace
