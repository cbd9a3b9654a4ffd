// Edits of the text editor and the combo box that could leave a list style
// holding a text no item is: deleting, clearing, pasting past the maximum
// length, copying; the item's own text shown for a value; and the inner
// edit placed by the vertical alignment.
#include <gtest/gtest.h>

#include "../platform/gui/guitestutil.h"
#include "editors/cxDropDownEdit.h"
#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"

namespace {

const char16_t* const kFruits[] = {u"Apple", u"Banana", u"Cherry"};

// A combo box over kFruits holding "Banana", and a text box to leave to.
struct TListEditFixture : TTestForm {
  explicit TListEditFixture(TcxEditDropDownListStyle AStyle) : TTestForm(360, 200) {
    Combo = Place<TcxComboBox>(10, 10, 160, 24);
    Other = Place<TcxTextEdit>(10, 60, 160, 24);
    for (const char16_t* item : kFruits) Props()->Items()->Add(item);
    Props()->SetDropDownListStyle(AStyle);
    Combo->SetEditValue(String(u"Banana"));
    ShowForm(Combo);
  }
  TcxCustomComboBoxProperties* Props() { return static_cast<TcxCustomComboBoxProperties*>(Combo->Properties()); }
  // The whole text selected on entering collapses to the caret at the
  // start, then AChars characters are selected by Shift+Right (Home and End
  // would step a fixed list to another item).
  void SelectFromStart(Integer AChars) {
    Key(VK_LEFT);
    for (Integer i = 0; i < AChars; ++i) Key(VK_RIGHT, tkShift);
  }
  void Clear(HWND AWnd) {
    SendMessage(AWnd, WM_CLEAR, 0, 0);
    Application->ProcessMessages();
  }
  TcxComboBox* Combo;
  TcxTextEdit* Other;
};

}  // namespace

TEST(cxTextEditListEdits, DeletionsLeaveAListStyleAnItemOrNothing) {
  enum TAction { aDelete, aBackspace, aClearEditor, aClearInner };
  struct TCase {
    const char* Name;
    TcxEditDropDownListStyle Style;
    TAction Action;
    Integer Selected;      // characters selected from the start first
    const char16_t* Text;  // shown after the action, and the value after leaving
  };
  const TCase cases[] = {
      {"fixed list: Delete over a part takes the whole item", lsFixedList, aDelete, 2, u""},
      {"fixed list: Delete at the caret takes the whole item", lsFixedList, aDelete, 0, u""},
      {"fixed list: Backspace without select mode takes the whole item", lsFixedList, aBackspace, 0, u""},
      {"fixed list: clearing a part is refused", lsFixedList, aClearEditor, 2, u"Banana"},
      {"fixed list: clearing the whole item", lsFixedList, aClearEditor, 6, u""},
      {"edit list: clearing a part is refused", lsEditFixedList, aClearEditor, 2, u"Banana"},
      {"edit list: clearing the whole text", lsEditFixedList, aClearEditor, 6, u""},
      {"edit list: clearing through the inner edit", lsEditFixedList, aClearInner, 6, u""},
      {"free list: clearing a part", lsEditList, aClearEditor, 2, u"nana"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TListEditFixture f(c.Style);
    f.Props()->SetFixedListSelectMode(c.Action != aBackspace);
    if (c.Action == aBackspace)
      f.Key(VK_RIGHT);  // the caret at the end
    else
      f.SelectFromStart(c.Selected);
    switch (c.Action) {
      case aDelete: f.Key(VK_DELETE); break;
      case aBackspace: f.Key(VK_BACK); break;
      case aClearEditor: f.Clear(f.Combo->Handle()); break;
      case aClearInner: f.Clear(f.Combo->InnerEdit()->Handle()); break;
    }
    EXPECT_EQ(f.Combo->Text(), c.Text);
    f.Focus(f.Other);
    EXPECT_EQ(VarToStr(f.Combo->EditValue()), c.Text) << "the value after leaving";
  }
}

TEST(cxTextEditListEdits, TheListStylesTakeWholeItemsWhateverTheMaximumLength) {
  struct TCase {
    TcxEditDropDownListStyle Style;
    const char16_t* Text;
  };
  const TCase cases[] = {{lsEditList, u"Ban"}, {lsEditFixedList, u"Banana"}, {lsFixedList, u"Banana"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Style);
    TListEditFixture f(c.Style);
    f.Combo->SetEditValue(String());
    f.Props()->SetMaxLength(3);
    Clipboard()->SetAsText(u"Banana");
    f.Key('V', tkCtrl);
    EXPECT_EQ(f.Combo->Text(), c.Text);
  }
}

TEST(cxTextEditListEdits, TheFixedListCopiesItsWholeItem) {
  TListEditFixture f(lsFixedList);
  f.SelectFromStart(0);
  Clipboard()->SetAsText(u"kept");
  f.Key('C', tkCtrl);
  EXPECT_EQ(Clipboard()->AsText(), u"Banana");
  EXPECT_EQ(f.Combo->Model()->SelLength(), 6) << "the whole item is selected";
  // The free style copies what is selected only.
  TListEditFixture free(lsEditList);
  free.SelectFromStart(3);
  free.Key('C', tkCtrl);
  EXPECT_EQ(Clipboard()->AsText(), u"Ban");
}

TEST(cxTextEditListEdits, AValueShowsInItsItemsOwnText) {
  TListEditFixture f(lsFixedList);
  f.Focus(f.Other);
  f.Combo->SetEditValue(String(u"cherry"));
  EXPECT_EQ(f.Combo->Text(), u"Cherry");
  // A stored value that is no item shows the empty text in a style of
  // items only; the value stays.
  f.Combo->SetEditValue(String(u"Durian"));
  EXPECT_EQ(f.Combo->Text(), u"");
  EXPECT_EQ(VarToStr(f.Combo->EditValue()), u"Durian");
}

// The inner edit fills the content rectangle less one pixel at the left,
// one row high where the vertical alignment puts it.
TEST(cxTextEditListEdits, TheInnerEditSitsWhereTheVerticalAlignmentSays) {
  TTestForm f(300, 200);
  auto* edit = f.Place<TcxTextEdit>(10, 10, 160, 24);
  edit->SetAutoSize(false);
  edit->SetBounds(10, 10, 160, 80);
  f.ShowForm(edit);
  auto* p = static_cast<TcxCustomTextEditProperties*>(edit->Properties());
  const TRect client = edit->GetViewInfo()->ClientRect;
  struct TCase {
    TcxEditVertAlignment Vert;
    const char* Name;
  };
  for (const TCase& c : {TCase{taTopJustify, "top"}, TCase{taVCenter, "centre"}, TCase{taBottomJustify, "bottom"}}) {
    SCOPED_TRACE(c.Name);
    p->Alignment()->SetVert(c.Vert);
    Application->ProcessMessages();
    const TRect r = edit->GetInnerTextEdit()->BoundsRect();
    EXPECT_LT(r.Height(), client.Height() / 2) << "one row high";
    EXPECT_EQ(r.Left, client.Left + 1) << "the content less one pixel at the left";
    EXPECT_EQ(r.Right, client.Right);
    switch (c.Vert) {
      case taTopJustify: EXPECT_EQ(r.Top, client.Top); break;
      case taBottomJustify: EXPECT_EQ(r.Bottom, client.Bottom); break;
      default: EXPECT_LE(std::abs((r.Top - client.Top) - (client.Bottom - r.Bottom)), 1); break;
    }
  }
}

// A focused fixed list draws its item itself and marks the focus with a
// frame, but not while its list is open: the focus shows in the list then.
TEST(cxTextEditListEdits, AFixedListWithItsListOpenDrawsNoFocusFrame) {
  TListEditFixture f(lsFixedList);
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "list open" : "list closed");
    if (open) f.Key(VK_DOWN, tkAlt);
    ASSERT_EQ(f.Combo->HasOpenPopup(), open);
    f.Combo->RefreshViewStateAtCursor();
    TBitmap picture(f.Combo->Width(), f.Combo->Height(), pf24bit);
    TcxCanvas canvas(picture.Canvas());
    f.Combo->PaintThroughViewData(&canvas);
    // The content's leftmost column lies on the highlight bar, left of the
    // text: only a frame puts another colour there.
    const TRect client = f.Combo->GetViewInfo()->ClientRect;
    Integer marks = 0;
    for (Integer y = client.Top; y < client.Bottom; ++y)
      marks += picture.PixelColor(client.Left, y) != (ColorToRGB(clHighlight) & 0xFFFFFF);
    if (open)
      EXPECT_EQ(marks, 0);
    else
      EXPECT_GE(marks, (client.Bottom - client.Top) / 3);
  }
}

// The keys an editor takes for itself, so that its container (a tree list
// moving its focus) leaves them alone.
TEST(cxTextEditListEdits, TheKeysAnEditorKeepsFromItsContainer) {
  TListEditFixture f(lsEditList);
  std::unique_ptr<TcxCustomEdit> inplace(CreateInplaceEditor(TcxComboBox::StaticClass(), nullptr));
  static_cast<TcxCustomComboBoxProperties*>(inplace->Properties())->Items()->Add(u"Apple");
  TcxComboBox* empty = f.Place<TcxComboBox>(10, 120, 160, 24);
  struct TCase {
    const char* Name;
    TcxCustomEdit* Edit;
    Word Key;
    TShiftState Shift;
    bool Kept;
  };
  const TCase cases[] = {
      {"text box: Delete", f.Other, VK_DELETE, 0, true},
      {"text box: Backspace", f.Other, VK_BACK, 0, true},
      {"text box: Down (no stepping)", f.Other, VK_DOWN, 0, false},
      {"combo box: Down steps", f.Combo, VK_DOWN, 0, true},
      {"combo box: Page Up steps", f.Combo, VK_PRIOR, 0, true},
      {"combo box: Alt+Down is the drop-down's", f.Combo, VK_DOWN, ssAlt, false},
      {"combo box: Tab", f.Combo, VK_TAB, 0, false},
      {"combo box without items: Down", empty, VK_DOWN, 0, false},
      {"in-place combo box, list closed: Down", inplace.get(), VK_DOWN, 0, false},
      {"in-place combo box: Delete", inplace.get(), VK_DELETE, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Edit->IsEditorKey(c.Key, c.Shift), c.Kept);
  }
}

// With automatic dragging, a press or a double click on the text drags the
// editor (its drag events and drop targets see the editor), not its inner edit.
TEST(cxTextEditListEdits, AnAutomaticallyDraggedEditorIsDraggedFromItsText) {
  for (UINT message : {UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONDBLCLK)}) {
    SCOPED_TRACE(message);
    TTestForm form(300, 120);
    auto* edit = form.Place<TcxTextEdit>(10, 10, 160, 24);
    edit->SetEditValue(String(u"granite"));
    edit->SetDragMode(dmAutomatic);
    form.ShowForm();
    edit->InnerEdit()->Perform(message, MK_LBUTTON, LPARAM((5 << 16) | 5));
    EXPECT_TRUE(edit->Dragging());
    EXPECT_FALSE(edit->InnerEdit()->Dragging());
    edit->EndDrag(false);
    EXPECT_EQ(edit->Text(), u"granite");
  }
}

// An item taken from the list is selected whole, in every style, as a step
// through the items selects it.
TEST(cxTextEditListEdits, AnItemTakenFromTheListIsSelectedWhole) {
  for (TcxEditDropDownListStyle style : {lsEditList, lsEditFixedList, lsFixedList}) {
    SCOPED_TRACE(style);
    TListEditFixture f(style);
    f.Key(VK_DOWN, tkAlt);
    ASSERT_TRUE(f.Combo->HasOpenPopup());
    f.Key(VK_DOWN);
    f.Key(VK_RETURN);
    EXPECT_EQ(f.Combo->Text(), u"Cherry");
    EXPECT_EQ(f.Combo->Model()->SelStart(), 0);
    EXPECT_EQ(f.Combo->Model()->SelLength(), 6);
  }
}

// A text set on the user's behalf goes through the list's acceptance and
// the permission to edit; taken, it marks the editor modified and is told.
TEST(cxTextEditListEdits, ATextChangedForTheUserIsCheckedAndTold) {
  struct TCase {
    const char* Name;
    TcxEditDropDownListStyle Style;
    bool MayEdit;
    const char16_t* Set;
    bool Taken;
    const char16_t* Shown;
  };
  const TCase cases[] = {
      {"free list: any text", lsEditList, true, u"Durian", true, u"Durian"},
      {"fixed list: an item in the item's case", lsFixedList, true, u"cherry", true, u"Cherry"},
      {"fixed list: no item is refused", lsFixedList, true, u"Durian", false, u"Banana"},
      {"editing refused", lsEditList, false, u"Durian", false, u"Banana"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TListEditFixture f(c.Style);
    Integer changes = 0;
    f.Props()->OnChange = TNotifyEvent(f.Form, [&](TObject*) { ++changes; });
    f.Combo->OnEditing = TcxEditEditingEvent(f.Form, [&](TObject*, bool& CanEdit) { CanEdit = c.MayEdit; });
    EXPECT_EQ(f.Combo->ChangeTextByUser(c.Set), c.Taken);
    EXPECT_EQ(f.Combo->Text(), c.Shown);
    EXPECT_EQ(f.Combo->IsModified(), c.Taken);
    EXPECT_EQ(changes, c.Taken ? 1 : 0);
  }
}

// Three tall editors, aligned top, centre and bottom: each shows its text
// in that part of its height (the dark rows of its picture).
TEST(cxTextEditListEdits, PictureOfTallEditorsShowsTheTextWhereItIsAligned) {
  TTestForm f(420, 110);
  const TcxEditVertAlignment aligns[] = {taTopJustify, taVCenter, taBottomJustify};
  TcxTextEdit* edits[3];
  for (Integer i = 0; i < 3; ++i) {
    edits[i] = f.Place<TcxTextEdit>(10 + i * 135, 10, 125, 24);
    edits[i]->SetAutoSize(false);
    edits[i]->SetBounds(10 + i * 135, 10, 125, 90);
    edits[i]->SetEditValue(String(u"Granite"));
    static_cast<TcxCustomTextEditProperties*>(edits[i]->Properties())->Alignment()->SetVert(aligns[i]);
  }
  f.ShowForm();
  TBitmap picture(f.Form->ClientWidth(), f.Form->ClientHeight(), pf24bit);
  f.Form->PaintTo(picture.Canvas()->Handle(), 0, 0);
  SavePicture(&picture, "textedit_vertical_alignment.png", 2);
  for (Integer i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TRect r = edits[i]->BoundsRect();
    Integer first = -1, last = -1;
    for (Integer y = r.Top + 3; y < r.Bottom - 3; ++y)
      for (Integer x = r.Left + 3; x < r.Right - 3; ++x)
        if ((picture.PixelColor(x, y) & 0xFF) < 0x60) {
          if (first < 0) first = y - r.Top;
          last = y - r.Top;
          break;
        }
    ASSERT_GE(first, 0) << "no text drawn";
    const Integer third = r.Height() / 3;
    switch (aligns[i]) {
      case taTopJustify: EXPECT_LT(last, third); break;
      case taBottomJustify: EXPECT_GT(first, 2 * third); break;
      default: EXPECT_TRUE(first > third && last < 2 * third); break;
    }
  }
}
