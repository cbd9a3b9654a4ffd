// The combo box's list beyond picking: sorted items, the popup width names,
// a revertable double click, row heights (ItemHeight and a measuring
// handler), custom drawing, a list wider than the screen, whole rows after
// a resize, and a list filled also when the popup does not size itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../platform/gui/guitestutil.h"
#include "editors/cxDropDownEdit.h"
#include "platform/gui/application.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"

namespace {

const char16_t* const kSeries[] = {u"下统", u"中统", u"上统"};

// Builds one 180x24 combo box on a 400x300 form, fills it with the three items of kSeries in order
// (indexes 0 to 2) and shows the form. All other properties are left as the editor makes them.
struct TExtrasFixture : TTestForm {
  TExtrasFixture() : TTestForm(400, 300) {
    Combo = Place<TcxComboBox>(20, 20, 180, 24);
    for (const char16_t* item : kSeries) Props()->Items()->Add(item);
    ShowForm(Combo);
  }
  TcxCustomComboBoxProperties* Props() { return static_cast<TcxCustomComboBoxProperties*>(Combo->Properties()); }
  TcxComboBoxListBox* List() { return Combo->ListBox(); }
  // F4 opens the list. A failed ASSERT inside this helper ends only Open, not the calling test.
  void Open() {
    Key(VK_F4);
    ASSERT_TRUE(Combo->HasOpenPopup());
  }
  TcxComboBox* Combo;

};

// A properties object with no owning editor. Setting Sorted reorders the items already added, so
// "c", "a", "b" become "a", "b", "c". The DropDown* setters are read back through the Popup*
// getters. Assign then carries Revertable, Sorted and the OnMeasureItem handler over to the copy.
TEST(cxComboBoxProperties, SortedWidthNamesAndAssign) {
  TcxComboBoxProperties p(nullptr);
  for (const char16_t* item : {u"c", u"a", u"b"}) p.Items()->Add(item);
  p.SetSorted(true);
  EXPECT_EQ(p.Items()->Strings(0), u"a");
  EXPECT_EQ(p.Items()->Strings(2), u"c");
  p.SetDropDownWidth(300);
  p.SetDropDownSizeable(true);
  p.SetDropDownAutoWidth(false);
  EXPECT_EQ(p.PopupWidth(), 300);
  EXPECT_TRUE(p.PopupSizeable());
  EXPECT_FALSE(p.PopupAutoSize());
  EXPECT_FALSE(p.Revertable());
  p.SetRevertable(true);
  Integer measured = 0;
  // The lambda ignores its arguments and only counts calls, so the copy's handler can be invoked
  // below with null editor and canvas.
  p.OnMeasureItem = TcxEditMeasureItemEvent(&p, [&](TcxCustomComboBox*, Integer, TcxCanvas*, Integer&) { ++measured; });
  TcxComboBoxProperties copy(nullptr);
  copy.Assign(&p);
  EXPECT_TRUE(copy.Revertable());
  EXPECT_TRUE(copy.Sorted());
  // "0" orders before "a", "b" and "c", so with Sorted copied it lands at index 0.
  copy.Items()->Add(u"0");
  EXPECT_EQ(copy.Items()->Strings(0), u"0");
  ASSERT_TRUE(copy.OnMeasureItem);
  Integer h = 0;
  // The copied handler runs the same lambda, which raises the counter of the original.
  copy.OnMeasureItem(nullptr, 0, nullptr, h);
  EXPECT_EQ(measured, 1);
}

// With Revertable, a double click in the inner edit moves to the next item and wraps from the last
// item back to the first.
TEST(cxComboBox, ARevertableDoubleClickStepsToTheNextItemWrapping) {
  struct TCase {
    const char* Name;
    bool Revertable;
    const char16_t* From;
    const char16_t* To;
    // Only the last case sets this. The others take the default false through aggregate
    // initialisation.
    bool ImmediatePost = false;
  };
  const TCase cases[] = {
      {"the last item wraps to the first", true, kSeries[2], kSeries[0]},
      {"the next item", true, kSeries[0], kSeries[1]},
      {"not revertable: nothing", false, kSeries[0], kSeries[0]},
      {"posted at once with ImmediatePost", true, kSeries[1], kSeries[2], true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TExtrasFixture f;
    f.Props()->SetRevertable(c.Revertable);
    f.Props()->SetImmediatePost(c.ImmediatePost);
    f.Combo->SetEditValue(String(c.From));
    // (10, 5) is in the inner edit's client coordinates. ProcessMessages lets the click be handled
    // before the checks.
    TestDoubleClick(f.Combo->InnerEdit()->Handle(), TPoint{10, 5});
    Application->ProcessMessages();
    EXPECT_FALSE(f.Combo->HasOpenPopup());
    EXPECT_EQ(f.Combo->Text(), c.To);
    // Stored at once, or modified until the editor is left.
    EXPECT_EQ(f.Combo->IsModified(), c.Revertable && !c.ImmediatePost);
    if (c.ImmediatePost) {
      EXPECT_EQ(VarToStr(f.Combo->EditValue()), c.To);
    }
  }
}

// With ItemHeight 22, each of the three rows is 22 high, so the items area is 66. With the
// measuring handler the rows are 20, 24 and 28, which adds up to 72.
TEST(cxComboBox, RowHeightsFromItemHeightOrTheMeasuringHandler) {
  {
    SCOPED_TRACE("ItemHeight");
    TExtrasFixture f;
    f.Props()->SetItemHeight(22);
    f.Open();
    EXPECT_EQ(f.List()->ItemHeightOf(0), 22);
    EXPECT_EQ(f.List()->ItemsArea().Height(), 3 * 22);
  }
  {
    SCOPED_TRACE("measured per item, drawn by the handler");
    TExtrasFixture f;
    f.Props()->OnMeasureItem = TcxEditMeasureItemEvent(
        f.Form, [](TcxCustomComboBox*, Integer AIndex, TcxCanvas*, Integer& AHeight) { AHeight = 20 + 4 * AIndex; });
    std::vector<Integer> drawn;
    TcxCustomComboBox* sender = nullptr;
    f.Props()->OnDrawItem = TcxEditDrawItemEvent(
        f.Form, [&](TcxCustomComboBox* AControl, TcxCanvas* ACanvas, Integer AIndex, const TRect&, TOwnerDrawState) {
          sender = AControl;
          // Index 2 is recorded only for calls that come with a canvas.
          if (ACanvas) drawn.push_back(AIndex);
        });
    f.Open();
    EXPECT_EQ(f.List()->ItemHeightOf(2), 28);
    EXPECT_EQ(f.List()->ItemsArea().Height(), 20 + 24 + 28);
    f.List()->Repaint();
    Application->ProcessMessages();
    EXPECT_EQ(sender, f.Combo);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 2), drawn.end());
  }
}

// The fixture's three items show in three rows with no bar. Adding 层3 to 层19 makes 20 items, which
// the list shows as 8 rows with a vertical bar.
TEST(cxComboBox, AVerticalBarOnlyWhenTheItemsOutnumberTheRows) {
  struct TCase {
    Integer Items;
    Integer Rows;
    bool Bar;
  };
  for (const TCase& c : {TCase{3, 3, false}, TCase{20, 8, true}}) {
    SCOPED_TRACE(c.Items);
    TExtrasFixture f;
    for (Integer i = 3; i < c.Items; ++i) f.Props()->Items()->Add(u"层" + IntToStr(i));
    f.Open();
    EXPECT_EQ(f.List()->VisibleItemCount(), c.Rows);
    EXPECT_EQ(f.List()->NeedsVScrollBar(), c.Bar);
    // The widest item is not cut by the bar.
    EXPECT_GE(f.List()->ItemsArea().Width(), f.List()->ScrollWidth());
  }
}

// In this test a width or height set on the properties is used as the popup's size. Otherwise the
// popup is as wide as the editor (180) and as high as the list plus the top and bottom frame
// extents. Either way, all three rows must fit.
TEST(cxComboBox, ThePopupKeepsASetSizeElseTakesTheListsSize) {
  struct TCase {
    const char* Name;
    bool AutoWidth;
    Integer Width, Height;        // set on the properties (0: not set)
    Integer WantWidth, WantHeight;  // 0: the editor's width / the list's height plus the frame
  };
  const TCase cases[] = {
      {"auto width, nothing set", true, 0, 0, 0, 0},
      {"no auto width, nothing set: still the whole list", false, 0, 0, 0, 0},
      {"a set width wins over auto width", true, 300, 0, 300, 0},
      {"a set height wins", true, 0, 150, 0, 150},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TExtrasFixture f;
    f.Props()->SetDropDownAutoWidth(c.AutoWidth);
    f.Props()->SetPopupWidth(c.Width);
    f.Props()->SetPopupHeight(c.Height);
    f.Open();
    TcxCustomEditPopupWindow* popup = f.Combo->PopupWindow();
    const TRect e = popup->GetViewInfo()->GetFrameExtents();
    EXPECT_EQ(popup->Width(), c.WantWidth ? c.WantWidth : f.Combo->Width());
    // The frame extents come from the popup's view info, so the expected height follows whatever
    // frame the popup draws.
    EXPECT_EQ(popup->Height(), c.WantHeight ? c.WantHeight : f.List()->Height() + e.Top + e.Bottom);
    EXPECT_GE(f.List()->ItemsArea().Height(), 3 * f.List()->ItemHeightOf(0));
  }
}

// A fourth item of 400 copies of one character is wider than any screen. The popup is held to the
// monitor work area at the editor's top-left corner, and the list gets a horizontal bar instead.
TEST(cxComboBox, AListWiderThanTheScreenScrollsSideways) {
  TExtrasFixture f;
  f.Props()->Items()->Add(String(400, u'岩'));
  f.Open();
  const TRect work = MonitorWorkAreaAt(f.Combo->ClientToScreen(TPoint{0, 0}));
  EXPECT_LE(f.Combo->PopupWindow()->Width(), work.Width());
  EXPECT_GT(f.List()->ScrollWidth(), f.List()->ItemsArea().Width());
  EXPECT_TRUE(f.List()->NeedsHScrollBar());
  // The strip of the horizontal bar does not take a row.
  EXPECT_GE(f.List()->ItemsArea().Height(), 4 * f.List()->ItemHeightOf(0));
}

// A 200x120 popup that does not size itself still gets all three items. Dragging its size grip by
// less than a whole row still leaves the items area a whole number of rows high.
TEST(cxComboBox, AFixedSizePopupStillListsTheItemsAndAResizeKeepsWholeRows) {
  TExtrasFixture f;
  f.Props()->SetPopupAutoSize(false);
  f.Props()->SetPopupSizeable(true);
  f.Props()->SetPopupSysPanelStyle(true);
  f.Props()->SetPopupWidth(200);
  f.Props()->SetPopupHeight(120);
  f.Open();
  ASSERT_EQ(f.List()->ItemCount(), 3);
  const Integer row = f.List()->ItemHeightOf(0);
  TcxCustomEditPopupWindow* popup = f.Combo->PopupWindow();
  const TRect g = popup->GetViewInfo()->SizeGripRect;
  const TPoint grip{(g.Left + g.Right) / 2, (g.Top + g.Bottom) / 2};
  // Neither drag is a whole row. With rows 16 high, for example, the drags are 9 and 21.
  for (Integer dy : {row / 2 + 1, row + row / 3}) {
    SCOPED_TRACE(dy);
    // The grip's centre is measured back from the popup's current bottom-right corner. It is
    // recomputed each time because the first drag has already resized the popup.
    const TPoint at{popup->Width() - (g.Right - grip.X), popup->Height() - (g.Bottom - grip.Y)};
    TestMousePress(popup->Handle(), at);
    TestMouseMove(popup->Handle(), TPoint{at.X, at.Y + dy});
    TestMouseRelease(popup->Handle(), TPoint{at.X, at.Y + dy});
    Application->ProcessMessages();
    EXPECT_EQ(f.List()->ItemsArea().Height() % row, 0);
  }
}

// A resize that brings or takes away the horizontal bar (the popup grows
// wider than the longest item, or narrower again) still shows whole rows
// above it.
TEST(cxComboBox, AResizeKeepsWholeRowsWhenTheHorizontalBarComesOrGoes) {
  TExtrasFixture f;
  // Nine short items and one of 30 characters make 13 items in all. The two ASSERTs pin the
  // longest item between 260 and 440 pixels, so widening by 240 removes the horizontal bar and
  // narrowing by 240 brings it back.
  for (Integer i = 0; i < 9; ++i) f.Props()->Items()->Add(u"组" + IntToStr(i));
  f.Props()->Items()->Add(String(30, u'岩'));
  f.Props()->SetPopupAutoSize(false);
  f.Props()->SetPopupSizeable(true);
  f.Props()->SetPopupSysPanelStyle(true);
  f.Props()->SetPopupWidth(200);
  f.Props()->SetPopupHeight(150);
  f.Open();
  const Integer row = f.List()->ItemHeightOf(0);
  ASSERT_GT(f.List()->ScrollWidth(), 200 + 60);
  ASSERT_LT(f.List()->ScrollWidth(), 200 + 240);
  TcxCustomEditPopupWindow* popup = f.Combo->PopupWindow();
  struct TCase {
    const char* Name;
    Integer DX, DY;
    bool HorizontalBar;
  } cases[] = {
      {"wider than the longest item: the bar goes", 240, row / 3, false},
      {"narrower again: the bar comes back", -240, row / 3, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRect g = popup->GetViewInfo()->SizeGripRect;
    // The press lands half a grip in from the bottom-right corner, measured from the popup's size
    // at this moment.
    const TPoint at{popup->Width() - (g.Right - g.Left) / 2, popup->Height() - (g.Bottom - g.Top) / 2};
    TestMousePress(popup->Handle(), at);
    TestMouseMove(popup->Handle(), TPoint{at.X + c.DX, at.Y + c.DY});
    TestMouseRelease(popup->Handle(), TPoint{at.X + c.DX, at.Y + c.DY});
    Application->ProcessMessages();
    // If the bar does not come or go as planned, the rows check means nothing, so the test stops
    // here.
    ASSERT_EQ(f.List()->NeedsHScrollBar(), c.HorizontalBar);
    EXPECT_EQ(f.List()->ItemsArea().Height() % row, 0);
  }
}

// The whole text is selected first, so typing 中 replaces it. Every style then completes it to the
// item 中统.
TEST(cxComboBox, TypingChineseByListStyle) {
  struct TCase {
    TcxEditDropDownListStyle Style;
    const char16_t* Text;
  };
  // Every style completes the typed start from the items.
  const TCase cases[] = {{lsEditList, u"中统"}, {lsEditFixedList, u"中统"}, {lsFixedList, u"中统"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Style));
    TExtrasFixture f;
    f.Props()->SetDropDownListStyle(c.Style);
    f.Combo->SetEditValue(String(kSeries[0]));
    f.Combo->SelectWholeText();
    TestTypeText(u"中");
    Application->ProcessMessages();
    EXPECT_EQ(f.Combo->Text(), c.Text);
  }
}

// A press on the button opens the list, and the mouse stays pressed. Moving over the third row
// selects it, and releasing there picks it and closes the list.
TEST(cxComboBox, DraggingFromTheButtonIntoTheListPicksWhereTheMouseIsReleased) {
  TExtrasFixture f;
  f.Combo->SetEditValue(String(kSeries[0]));
  HWND wnd = f.Combo->Handle();
  const TRect button = f.Combo->GetViewInfo()->Button(0)->Bounds;
  const TPoint press{(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2};
  TestMousePress(wnd, press);
  Application->ProcessMessages();
  ASSERT_TRUE(f.Combo->HasOpenPopup());
  // The third row, in the editor's coordinates.
  const TRect row = f.List()->ItemRect(2);
  // The row's centre goes from the list's client coordinates to the screen, then into the editor's
  // client coordinates, because the move is sent to the editor's window.
  const TPoint over =
      f.Combo->ScreenToClient(f.List()->ClientToScreen(TPoint{(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2}));
  TestMouseMove(wnd, over);
  Application->ProcessMessages();
  EXPECT_EQ(f.List()->ItemIndex(), 2);
  // The release goes to whichever window holds the mouse capture, if any. When that is not the
  // editor, the point is converted into the list's client coordinates.
  HWND target = GetCapture() ? GetCapture() : wnd;
  const TPoint release = target == wnd ? over : f.List()->ScreenToClient(f.Combo->ClientToScreen(over));
  TestMouseRelease(target, release);
  Application->ProcessMessages();
  EXPECT_FALSE(f.Combo->HasOpenPopup());
  EXPECT_EQ(f.Combo->Text(), kSeries[2]);
}

// After the reset, PopupHeight reads 0, the value that means the height is not set.
TEST(cxComboBox, ResetPopupHeightForgetsTheHeight) {
  TExtrasFixture f;
  f.Props()->SetPopupHeight(160);
  f.Combo->ResetPopupHeight();
  EXPECT_EQ(f.Props()->PopupHeight(), 0);
}

}  // namespace

// The properties report TcxCustomComboBoxViewData as their view data class, and CreateViewData
// makes an object of it. The selection bar is drawn only for a fixed list with no drawing handler.
// A fixed list with a handler leaves the text to the handler as well.
TEST(cxComboBox, ItsViewDataLeavesTheClosedFixedListItemToTheDrawingHandler) {
  TcxComboBoxProperties props(nullptr);
  EXPECT_EQ(props.GetViewDataClass(), TcxCustomComboBoxViewData::StaticClass());
  TcxEditStyle style(nullptr, true);
  std::unique_ptr<TcxCustomEditViewData> made(props.CreateViewData(&style, false));
  EXPECT_NE(dynamic_cast<TcxCustomComboBoxViewData*>(made.get()), nullptr);

  struct TCase {
    const char* Name;
    TcxEditDropDownListStyle Style;
    bool Handler;
    bool SelectionBar;  // the view's own highlight under the item
  };
  const TCase cases[] = {
      {"fixed list drawn by the handler: the handler's alone", lsFixedList, true, false},
      {"fixed list without a handler: the view's bar", lsFixedList, false, true},
      {"free list with a handler: plain text", lsEditList, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TExtrasFixture f;
    f.Props()->SetDropDownListStyle(c.Style);
    std::vector<Integer> drawn;
    if (c.Handler)
      f.Props()->OnDrawItem = TcxEditDrawItemEvent(
          f.Form, [&](TcxCustomComboBox*, TcxCanvas*, Integer AIndex, const TRect&, TOwnerDrawState) {
            drawn.push_back(AIndex);
          });
    f.Combo->SetEditValue(String(kSeries[1]));
    f.Combo->RefreshViewStateAtCursor();
    auto* vi = dynamic_cast<TcxCustomTextEditViewInfo*>(f.Combo->GetViewInfo());
    ASSERT_NE(vi, nullptr);
    EXPECT_EQ(vi->DrawSelectionBar, c.SelectionBar);
    if (c.Handler && c.Style == lsFixedList) {
      EXPECT_FALSE(vi->DrawsText);
    }
    // A view made for the editor decides alike; one made without an editor
    // (a cell) shows the text, as no handler is called for it.
    auto data = f.Combo->CreateViewData();
    EXPECT_NE(dynamic_cast<TcxCustomComboBoxViewData*>(data.get()), nullptr);
    f.Combo->Repaint();
    Application->ProcessMessages();
    // The handler is called only for a fixed list, and the index it last draws is 1, the item set
    // as the value.
    EXPECT_EQ(!drawn.empty(), c.Handler && c.Style == lsFixedList);
    if (!drawn.empty()) {
      EXPECT_EQ(drawn.back(), 1);
    }
  }
}

// Once the popup has shown (after the OnPopup handlers), the editor's own
// view is made again: it is painted as an editor with an open popup (no
// focus frame around a text the view draws itself).
TEST(cxComboBox, TheShownPopupRefreshesTheEditorsView) {
  // The fixed list and its value are set, and messages are processed, before the first view is
  // read.
  TExtrasFixture f;
  f.Props()->SetDropDownListStyle(lsFixedList);
  f.Combo->SetEditValue(String(kSeries[1]));
  Application->ProcessMessages();
  // The view info is fetched anew on each call, because opening the popup builds a new one.
  auto view = [&] { return dynamic_cast<TcxCustomTextEditViewInfo*>(f.Combo->GetViewInfo()); };
  ASSERT_NE(view(), nullptr);
  EXPECT_FALSE(view()->HasPopupWindow);
  bool popped = false;
  f.Props()->OnPopup = TNotifyEvent(f.Form, [&](TObject*) { popped = true; });
  f.Open();
  Application->ProcessMessages();
  EXPECT_TRUE(popped);
  EXPECT_TRUE(view()->HasPopupWindow);
}

// Worked cases for a 24-high editor in a 600-high work area with a 2-high frame. At top 100 there
// are 474 below and 98 above, so the list goes below. At top 500 there are 74 below and 498 above.
// At top 288 both sides are 286. Without a shadow, only the room above gains 3, which makes 501 at
// top 500 and 289 at top 288.
TEST(cxComboBox, TheListMayTakeTheLargerRoomAboveOrBelowTheEditor) {
  // A work area 0..600 high; the popup's frame is 2 high (1 above, 1 below).
  const TRect work{0, 0, 800, 600};
  struct TCase {
    const char* Name;
    Integer EditorTop;  // the editor is 24 high
    bool Shadow;
    Integer Free;
  };
  const TCase cases[] = {
      {"near the top: below", 100, true, 600 - 124 - 2},
      {"near the top without a shadow: below", 100, false, 600 - 124 - 2},
      {"near the bottom with a shadow: above", 500, true, 500 - 2},
      {"near the bottom without a shadow: above, 3 more", 500, false, 500 - 2 + 3},
      {"in the middle: as much either way", 288, true, 288 - 2},
      {"in the middle without a shadow: above by the 3", 288, false, 288 - 2 + 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRect editor{10, c.EditorTop, 190, c.EditorTop + 24};
    EXPECT_EQ(cxComboBoxPopupFreeHeight(editor, work, 2, c.Shadow), c.Free);
  }
}
