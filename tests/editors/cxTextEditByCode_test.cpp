// The text editor and the combo box in a shown window: a text set by code
// (the Text setter, WM_SETTEXT to the editor or its inner edit) and the
// window text answers, the character case and the alignment reaching what is
// shown, a properties change and leaving the editor showing the display
// text, whole-item lookup, the fixed list's cut, a combo box without click
// events, and the faults around an open list (items replaced, an OnChange
// handler that frees its editor, an editor hidden before its popup shows).
#include <gtest/gtest.h>

#include "../platform/gui/guitestutil.h"
#include "editors/cxCurrencyEdit.h"
#include "editors/cxDropDownEdit.h"
#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"

namespace {

const char16_t* const kFruits[] = {u"Apple", u"Banana", u"Cherry"};

struct TSeparators {
  TSeparators() {
    FormatSettings().ThousandSeparator = u',';
    FormatSettings().DecimalSeparator = u'.';
  }
  ~TSeparators() { FormatSettings() = Saved; }
  TFormatSettings Saved = FormatSettings();
};

// A text editor, a combo box over kFruits and a third control to leave to.
struct TByCodeFixture : TTestForm {
  explicit TByCodeFixture(TcxEditDropDownListStyle AStyle = lsEditList) : TTestForm(360, 220) {
    Text = Place<TcxTextEdit>(10, 10, 160, 24);
    Combo = Place<TcxComboBox>(10, 44, 160, 24);
    Other = Place<TcxTextEdit>(10, 78, 160, 24);
    for (const char16_t* item : kFruits) ComboProperties()->Items()->Add(item);
    ComboProperties()->SetDropDownListStyle(AStyle);
    ShowForm(Other);
  }
  TcxCustomComboBoxProperties* ComboProperties() {
    return static_cast<TcxCustomComboBoxProperties*>(Combo->Properties());
  }
  TcxCustomTextEditProperties* TextProperties() {
    return static_cast<TcxCustomTextEditProperties*>(Text->Properties());
  }
  LRESULT SetTextBy(HWND AWnd, const String& AText) {
    return SendMessage(AWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(AText.c_str()));
  }
  TcxTextEdit* Text;
  TcxComboBox* Combo;
  TcxTextEdit* Other;
};

TEST(cxTextEditByCode, ATextSetByCodeIsCheckedAndBecomesTheValue) {
  enum TRoad { rSetter, rEditorMessage, rInnerMessage };
  struct TCase {
    const char* Name;
    TRoad Road;
    bool OnCombo;
    TEditCharCase Case;
    const char16_t* Set;
    const char16_t* Shown;  // also the edit value
    bool Taken;
  };
  const TCase cases[] = {
      {"the Text setter", rSetter, false, ecNormal, u"new", u"new", true},
      {"WM_SETTEXT to the editor", rEditorMessage, false, ecNormal, u"new", u"new", true},
      {"WM_SETTEXT to the inner edit", rInnerMessage, false, ecNormal, u"new", u"new", true},
      {"upper case applies to a text set by code", rSetter, false, ecUpperCase, u"Mixed", u"MIXED", true},
      {"lower case through the editor's message", rEditorMessage, false, ecLowerCase, u"Mixed", u"mixed", true},
      {"fixed list: an item in another case takes the item's text", rEditorMessage, true, ecNormal, u"banana",
       u"Banana", true},
      {"fixed list: a text that is no item is refused", rEditorMessage, true, ecNormal, u"Durian", u"Cherry", false},
      {"fixed list: refused through the inner edit too", rInnerMessage, true, ecNormal, u"Durian", u"Cherry", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TByCodeFixture f(lsFixedList);
    TcxCustomTextEdit* edit = c.OnCombo ? static_cast<TcxCustomTextEdit*>(f.Combo) : f.Text;
    edit->SetEditValue(String(u"Cherry"));
    static_cast<TcxCustomTextEditProperties*>(edit->Properties())->SetCharCase(c.Case);
    LRESULT result = 1;
    switch (c.Road) {
      case rSetter: edit->TControl::SetText(c.Set); break;
      case rEditorMessage: result = f.SetTextBy(edit->Handle(), c.Set); break;
      case rInnerMessage: result = f.SetTextBy(edit->InnerEdit()->Handle(), c.Set); break;
    }
    Application->ProcessMessages();
    if (c.Road != rSetter) {
      EXPECT_EQ(result, c.Taken ? 1 : 0);
    }
    EXPECT_EQ(edit->Text(), c.Shown);
    EXPECT_EQ(edit->InnerEdit()->Text(), c.Shown);
    EXPECT_EQ(VarToStr(edit->EditValue()), c.Shown);
  }
}

TEST(cxTextEditByCode, ATextSetWhileTheUserTypesNeedsLeaveToEdit) {
  // An OnKeyPress handler sets the text by message in place of the typed
  // character: then the editor's permission to start editing decides; a
  // text set by code outside the user's action does not ask.
  struct TCase {
    const char* Name;
    bool WhileTyping;
    bool MayEdit;
    const char16_t* Shown;
    Integer Asked;  // OnEditing calls
  };
  const TCase cases[] = {
      {"typing, editing allowed", true, true, u"set", 1},
      {"typing, editing refused", true, false, u"old", 1},
      {"by code, editing refused", false, false, u"set", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TByCodeFixture f;
    f.Text->SetEditValue(String(u"old"));
    Integer asked = 0;
    f.Text->OnEditing = TcxEditEditingEvent(&f, [&](TObject*, bool& CanEdit) {
      ++asked;
      CanEdit = c.MayEdit;
    });
    LRESULT result = -1;
    f.Text->OnKeyPress = TKeyPressEvent(&f, [&](TObject*, Char& Key) {
      result = f.SetTextBy(f.Text->Handle(), u"set");
      Key = 0;
    });
    if (c.WhileTyping) {
      f.Focus(f.Text);
      f.Type(u"x");
    } else {
      result = f.SetTextBy(f.Text->Handle(), u"set");
    }
    Application->ProcessMessages();
    EXPECT_EQ(result, c.MayEdit || !c.WhileTyping ? 1 : 0);
    EXPECT_EQ(f.Text->Text(), c.Shown);
    EXPECT_EQ(asked > 0, c.Asked > 0);
  }
}

TEST(cxTextEditByCode, WindowTextAnswersGiveTheShownText) {
  TByCodeFixture f;
  f.Text->SetEditValue(String(u"岩石 rock"));
  const HWND wnd = f.Text->Handle();
  EXPECT_EQ(SendMessage(wnd, WM_GETTEXTLENGTH, 0, 0), 7);
  struct TCase {
    WPARAM Size;
    LRESULT Result;
    const char16_t* Copied;
  };
  const TCase cases[] = {{0, 0, u""}, {1, 1, u""}, {4, 4, u"岩石 "}, {64, 8, u"岩石 rock"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Size);
    Char buffer[64] = {u'#', u'#', u'#', u'#', u'#', 0};
    EXPECT_EQ(SendMessage(wnd, WM_GETTEXT, c.Size, reinterpret_cast<LPARAM>(buffer)), c.Result);
    if (c.Size > 0) {
      EXPECT_EQ(String(buffer), c.Copied);
    }
  }
}

TEST(cxTextEditByCode, CaseAppliesToAValueSetByCode) {
  TByCodeFixture f;
  f.TextProperties()->SetCharCase(ecUpperCase);
  f.Text->SetEditValue(String(u"granite"));
  EXPECT_EQ(f.Text->Text(), u"GRANITE");
  EXPECT_EQ(f.Text->InnerEdit()->Text(), u"GRANITE");
  // A change of the case shows the value in the new case at once.
  f.TextProperties()->SetCharCase(ecLowerCase);
  EXPECT_EQ(f.Text->Text(), u"granite");
}

TEST(cxTextEditByCode, TheAlignmentReachesTheInnerEdit) {
  TByCodeFixture f;
  f.Text->SetEditValue(String(u"12"));
  for (TAlignment a : {taRightJustify, taCenter, taLeftJustify}) {
    f.TextProperties()->Alignment()->SetHorz(a);
    EXPECT_EQ(f.Text->InnerEdit()->Alignment(), a);
  }
  // In place, with UseLeftAlignmentOnEditing, the editing text keeps left.
  std::unique_ptr<TcxCustomEdit> inplace(CreateInplaceEditor(TcxTextEdit::StaticClass(), nullptr));
  auto* edit = static_cast<TcxTextEdit*>(inplace.get());
  auto* p = static_cast<TcxCustomTextEditProperties*>(edit->Properties());
  p->Alignment()->SetHorz(taRightJustify);
  EXPECT_EQ(edit->InnerEdit()->Alignment(), taLeftJustify);
  p->SetUseLeftAlignmentOnEditing(false);
  EXPECT_EQ(edit->InnerEdit()->Alignment(), taRightJustify);
}

// Where the dark text pixels of a row of AEdit lie: the first and last
// column with a dark pixel in the editor's own picture.
std::pair<Integer, Integer> InkColumns(TWinControl* AEdit) {
  TBitmap picture(AEdit->Width(), AEdit->Height(), pf24bit);
  AEdit->PaintTo(picture.Canvas()->Handle(), 0, 0);
  Integer first = -1, last = -1;
  for (Integer x = 2; x < AEdit->Width() - 2; ++x)
    for (Integer y = 3; y < AEdit->Height() - 3; ++y) {
      const TColor c = picture.PixelColor(x, y);
      if ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 200) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  return {first, last};
}

TEST(cxTextEditByCode, PictureOfARightAlignedEditorShowsTheTextAtTheRight) {
  TByCodeFixture f;
  f.Text->SetEditValue(String(u"1234.50"));
  f.TextProperties()->Alignment()->SetHorz(taRightJustify);
  Application->ProcessMessages();
  const auto [first, last] = InkColumns(f.Text);
  TBitmap picture(f.Form->ClientWidth(), f.Form->ClientHeight(), pf24bit);
  f.Form->PaintTo(picture.Canvas()->Handle(), 0, 0);
  SavePicture(&picture, "textedit_right_aligned.png", 2);
  ASSERT_GE(first, 0);
  EXPECT_GT(first, f.Text->Width() / 2);
  EXPECT_GT(last, f.Text->Width() - 16);
}

TEST(cxTextEditByCode, ACurrencyEditorShowsItsDisplayTextUnlessFocused) {
  TSeparators separators;
  TTestForm form(320, 160);
  auto* money = form.Place<TcxCurrencyEdit>(10, 10, 150, 24);
  auto* other = form.Place<TcxTextEdit>(10, 50, 150, 24);
  auto* p = static_cast<TcxCustomTextEditProperties*>(money->Properties());
  p->SetDisplayFormat(u"0.00");
  money->SetEditValue(Variant(1234.5));
  form.ShowForm(other);
  auto shot = [&](const char* AName) {
    TBitmap picture(form.Form->ClientWidth(), form.Form->ClientHeight(), pf24bit);
    form.Form->PaintTo(picture.Canvas()->Handle(), 0, 0);
    SavePicture(&picture, AName, 2);
  };
  EXPECT_EQ(money->Text(), u"1234.50");
  shot("currency_before.png");
  form.Focus(money);
  EXPECT_EQ(money->Text(), u"1234.5");
  shot("currency_during.png");
  form.Focus(other);
  EXPECT_EQ(money->Text(), u"1234.50");
  shot("currency_after.png");
  // Typed, then left: the new value in the display format.
  form.Focus(money);
  money->SelectWholeText();
  form.Type(u"77.25");
  form.Focus(other);
  EXPECT_DOUBLE_EQ(money->EditValue().AsDouble(), 77.25);
  EXPECT_EQ(money->Text(), u"77.25");
  // A new display format shows at once.
  p->SetDisplayFormat(u"0.000");
  EXPECT_EQ(money->Text(), u"77.250");
}

TEST(cxTextEditByCode, APropertiesChangeKeepsTheUsersUnsavedText) {
  // The shown value follows new settings, but never over what the user has
  // typed and not yet stored: that is lost otherwise.
  TSeparators separators;
  TTestForm form(320, 160);
  auto* money = form.Place<TcxCurrencyEdit>(10, 10, 150, 24);
  auto* other = form.Place<TcxTextEdit>(10, 50, 150, 24);
  auto* p = static_cast<TcxCustomTextEditProperties*>(money->Properties());
  money->SetEditValue(Variant(5.0));
  form.ShowForm(money);
  money->SelectWholeText();
  form.Type(u"12");
  p->SetDisplayFormat(u"0.000");
  p->Alignment()->SetHorz(taRightJustify);
  EXPECT_EQ(money->Text(), u"12");
  EXPECT_TRUE(money->IsModified());
  form.Focus(other);
  EXPECT_DOUBLE_EQ(money->EditValue().AsDouble(), 12.0);
  EXPECT_EQ(money->Text(), u"12.000");
}

TEST(cxTextEditByCode, ExactLookupMatchCompletesOnlyAWholeItem) {
  struct TCase {
    bool Exact;
    const char16_t* Typed;
    const char16_t* Shown;
  };
  const TCase cases[] = {{false, u"a", u"Apple"}, {true, u"a", u"a"}, {true, u"b", u"b"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Exact);
    TByCodeFixture f;
    for (const char16_t* item : kFruits) f.TextProperties()->LookupItems()->Add(item);
    f.TextProperties()->SetExactLookupMatch(c.Exact);
    f.Focus(f.Text);
    f.Type(c.Typed);
    EXPECT_EQ(f.Text->Text(), c.Shown);
  }
}

TEST(cxTextEditByCode, AFixedListCutTakesTheWholeItem) {
  struct TCase {
    const char* Name;
    Word Key;
    Cardinal Modifiers;
  };
  const TCase cases[] = {{"Ctrl+X", u'X', tkCtrl}, {"Shift+Delete", VK_DELETE, tkShift}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TByCodeFixture f(lsFixedList);
    f.Combo->SetEditValue(String(u"Banana"));
    f.Focus(f.Combo);
    f.Combo->SetSelection(1, 5);
    Clipboard()->SetAsText(u"");
    f.Key(c.Key, c.Modifiers);
    EXPECT_EQ(Clipboard()->AsText(), u"Banana");
    EXPECT_EQ(f.Combo->Text(), u"");  // never "B", which is no item
    f.Focus(f.Other);
    EXPECT_EQ(VarToStr(f.Combo->EditValue()), u"");
  }
}

TEST(cxTextEditByCode, AComboBoxFiresNoClickEvent) {
  TByCodeFixture f;
  Integer comboClicks = 0, textClicks = 0;
  f.Combo->OnClick = TNotifyEvent(&comboClicks, [&](TObject*) { ++comboClicks; });
  f.Text->OnClick = TNotifyEvent(&textClicks, [&](TObject*) { ++textClicks; });
  // On the frame and on the text of each.
  for (TcxCustomTextEdit* edit : {static_cast<TcxCustomTextEdit*>(f.Combo), static_cast<TcxCustomTextEdit*>(f.Text)}) {
    f.ClickOn(edit, TPoint{1, 1});
    f.ClickOn(edit->InnerEdit(), TPoint{4, 4});
  }
  EXPECT_FALSE(f.Combo->HasOpenPopup());
  EXPECT_EQ(comboClicks, 0);
  EXPECT_GT(textClicks, 0);
}

TEST(cxTextEditByCode, ItemsReplacedWhileTheListIsOpenLeaveTheTextOnEnter) {
  TByCodeFixture f;
  f.Combo->SetEditValue(String(u"Apple"));
  f.Focus(f.Combo);
  f.Key(VK_F4);
  ASSERT_TRUE(f.Combo->HasOpenPopup());
  f.Key(VK_DOWN);
  f.Key(VK_DOWN);
  // Three new items: the old current index would name "Pear".
  TStringList fresh;
  fresh.Add(u"Fig");
  fresh.Add(u"Kiwi");
  fresh.Add(u"Pear");
  f.ComboProperties()->Items()->Assign(&fresh);
  Application->ProcessMessages();
  f.Key(VK_RETURN);
  EXPECT_FALSE(f.Combo->HasOpenPopup());
  EXPECT_EQ(f.Combo->Text(), u"Apple");
  // A row chosen in the new list is taken.
  f.Key(VK_F4);
  f.Key(VK_DOWN);
  f.Key(VK_RETURN);
  EXPECT_EQ(f.Combo->Text(), u"Fig");
}

TEST(cxTextEditByCode, AnOnChangeHandlerMayFreeItsComboBox) {
  TByCodeFixture f;
  TcxComboBox* combo = f.Combo;
  Integer changes = 0;
  combo->Properties()->OnChange = TNotifyEvent(&changes, [&](TObject* Sender) {
    ++changes;
    static_cast<TcxComboBox*>(Sender)->Free();
  });
  combo->SetEditValue(String(u"Apple"));
  f.Focus(combo);
  f.Key(VK_F4);
  ASSERT_TRUE(combo->HasOpenPopup());
  f.Key(VK_DOWN);
  TcxDestroyGuard guard(combo);
  f.Key(VK_RETURN);
  Application->ProcessMessages();
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(guard.Alive());
  // The form goes on working.
  f.Focus(f.Text);
  f.Type(u"ok");
  EXPECT_EQ(f.Text->Text(), u"ok");
}

TEST(cxTextEditByCode, AnEditorHiddenBeforeItsPopupShowsOpensNone) {
  TByCodeFixture f;
  f.Focus(f.Combo);
  f.Combo->DropDown();  // the show message is queued
  f.Combo->Hide();
  Application->ProcessMessages();
  EXPECT_FALSE(f.Combo->HasOpenPopup());
  EXPECT_FALSE(f.Combo->PopupWindow()->Visible());
  // Shown again, the editor opens its popup as usual.
  f.Combo->Show();
  f.Focus(f.Combo);
  f.Key(VK_F4);
  EXPECT_TRUE(f.Combo->HasOpenPopup());
  // Hidden while open: the popup closes without its value.
  f.Key(VK_DOWN);
  f.Combo->Hide();
  Application->ProcessMessages();
  EXPECT_FALSE(f.Combo->HasOpenPopup());
  EXPECT_EQ(f.Combo->Text(), u"");
}

}  // namespace
