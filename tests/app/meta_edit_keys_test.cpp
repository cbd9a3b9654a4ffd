// The program worked by keyboard alone with a record open, as a user does:
// what was confirmed stays, the arrows leave a number or date cell with its
// value, Tab never leaves the focus where nobody sees it, and the menus
// open from every control of the editing window.
#include <gtest/gtest.h>

#include "app/meta_edit.h"
#include "editors/cxDateEdit.h"
#include "platform/gui/menus.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/datetime.h"
#include "tests/app/maintestutil.h"
#include "treelist/cxEditingControl.h"
#include "treelist/cxTLViewInfo.h"

namespace {

using namespace app_test;

// Elements of the shipped template.
constexpr const char16_t* DateElement = u"01010301";     // 日期, tag 8
constexpr const char16_t* IntegerElement = u"01150101";  // 比例尺分母, tag 4
constexpr const char16_t* DecimalElement = u"011502";    // 地面分辨率（米）, tag 6

struct TKeysFixture : TMainFixture {
  TKeysFixture() {
    NewThroughToolbar(false);
    W = frm_meta_edit;
    Tree = W->cxDBTreeList1;
    Content = W->cxDBTreeList1cxDBTreeListColumn6;
    Application->ProcessMessages();
  }
  TcxTreeListNode* Node(const String& Code) const {
    const Integer code = W->cxDBTreeList1cxDBTreeListColumn3->ItemIndex();
    TcxTreeListNode* node =
        Tree->FindNode([&](TcxTreeListNode* N) { return N->Values(code).AsString() == Code; }, nullptr, true, false);
    if (!node) throw std::runtime_error("no element " + U8(Code));
    return node;
  }
  // Focuses the element's content cell and opens its editor.
  TcxCustomEdit* Open(const String& Code) {
    TcxTreeListNode* node = Node(Code);
    node->MakeVisible();
    Tree->SetFocusedNode(node);
    Tree->SetFocus();
    Content->SetItemFocused(true);
    Tree->EditingController()->ActivateCellEditor(Content);
    Application->ProcessMessages();
    return Tree->EditingController()->Edit();
  }
  void Press(Word AKey, Cardinal AModifiers = 0) {
    TestKey(AKey, u"", AModifiers);
    Application->ProcessMessages();
  }
  void Type(const String& Text) {
    TestTypeText(Text);
    Application->ProcessMessages();
  }
  std::string Stored(const String& Code) const {
    return One("select ifnull(content, '') from t_metadata where meta_id='" + Key() + "' and code='" + U8(Code) +
               "'");
  }
  String Shown(const String& Code) {
    Tree->LayoutChanged();
    const Integer record = Node(Code)->RecordIndex();
    for (TcxEditCellViewInfo* cell : Tree->ViewInfo()->EditCells())
      if (cell->GetItem() == Content && cell->GetRecordIndex() == record) return cell->GetDisplayText();
    return u"<no cell>";
  }
  bool Editing() const { return Tree->EditingController()->IsEditing(); }
  // The date in the form the date editor takes it typed.
  String TypedDate(TDateTime Date) {
    auto* properties = static_cast<TcxCustomDateEditProperties*>(W->ElementEditor(Variant(8))->Properties());
    return properties->DateEditValueToText(VarFromDateTime(Date), true);
  }

  Tfrm_meta_edit* W = nullptr;
  TcxDBTreeList* Tree = nullptr;
  TcxDBTreeListColumn* Content = nullptr;
};

// A key with its modifiers.
struct TStepKeys {
  Word Key;
  Cardinal Modifiers;
};

// The window that has the keyboard focus shows, within its form, and so
// does every window that holds it.
bool FocusIsVisible() {
  HWND focus = GetFocus();
  TWinControl* control = focus ? TWinControl::FindControl(focus) : nullptr;
  TCustomForm* form = control ? GetParentForm(control) : nullptr;
  if (!form || !control->Visible() || !IsWindowVisible(focus)) return false;
  const TPoint at = control->ClientToScreen(TPoint{0, 0});
  const TRect shown{at.X, at.Y, at.X + control->Width(), at.Y + control->Height()};
  const TPoint formAt = form->ClientToScreen(TPoint{0, 0});
  const TRect area{formAt.X, formAt.Y, formAt.X + form->ClientWidth(), formAt.Y + form->ClientHeight()};
  TRect both;
  return IntersectRect(both, shown, area);
}

// A value confirmed with Enter or Tab stays, on screen and in the record,
// whatever Esc comes after; Esc drops only the text of an open editor.
TEST(KeyboardEditing, EscAfterAConfirmedValueKeepsIt) {
  for (Word confirm : {Word(VK_RETURN), Word(VK_TAB)}) {
    SCOPED_TRACE(confirm == VK_RETURN ? "Enter" : "Tab");
    TKeysFixture f;
    // Several confirmed edits of one row, then Esc in the tree.
    for (const char16_t* title : {u"第一", u"第二稿"}) {
      ASSERT_NE(f.Open(TitleElementCode), nullptr);
      f.Press(VK_END);
      f.Type(title);
      f.Press(confirm);
      EXPECT_FALSE(f.Editing());
    }
    f.Tree->SetFocus();
    f.Press(VK_ESCAPE);
    EXPECT_EQ(f.Stored(TitleElementCode), "第一第二稿");
    EXPECT_EQ(f.Shown(TitleElementCode), u"第一第二稿");
    // What is typed and not confirmed is what Esc takes back, once.
    ASSERT_NE(f.Open(TitleElementCode), nullptr);
    f.Type(u"草稿");
    f.Press(VK_ESCAPE);
    EXPECT_FALSE(f.Editing());
    f.Press(VK_ESCAPE);
    EXPECT_EQ(f.Stored(TitleElementCode), "第一第二稿");
    EXPECT_EQ(f.Shown(TitleElementCode), u"第一第二稿");
    EXPECT_EQ(f.One("select meta_name from t_metakind where meta_id='" + f.Key() + "'"), "第一第二稿");
    // A typed date too.
    ASSERT_NE(f.Open(DateElement), nullptr);
    f.Press(Word('A'), tkCtrl);
    f.Type(f.TypedDate(EncodeDate(2024, 2, 29)));
    f.Press(confirm);
    f.Tree->SetFocus();
    f.Press(VK_ESCAPE);
    EXPECT_EQ(f.Stored(DateElement), "2024-02-29");
    EXPECT_TRUE(f.Script.Boxes.empty());
  }
}

// Up and Down in an open number or date cell store the typed value and move
// to the row above or below, as in a text cell: what is typed next goes to
// that row, not into the cell left.
TEST(KeyboardEditing, ArrowsLeaveANumberOrDateCellWithItsValue) {
  struct {
    const char* Name;
    const char16_t* Code;
    String Typed;  // empty: the date below
    const char* Stored;
    Word Key;
  } const cases[] = {
      {"integer, Down", IntegerElement, u"50000", "50000", VK_DOWN},
      {"decimal, Down", DecimalElement, u"12.5678", "12.5678", VK_DOWN},
      {"date, Down", DateElement, u"", "2023-11-05T14:30:15", VK_DOWN},
      {"integer, Up", IntegerElement, u"7", "7", VK_UP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TKeysFixture f;
    TcxTreeListNode* node = f.Node(c.Code);
    TcxTreeListNode* next = c.Key == VK_DOWN ? node->GetNextVisible() : node->GetPrevVisible();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(f.Open(c.Code), nullptr);
    f.Press(Word('A'), tkCtrl);
    f.Type(c.Typed.empty() ? f.TypedDate(EncodeDateTime(2023, 11, 5, 14, 30, 15, 0)) : c.Typed);
    f.Press(c.Key);
    EXPECT_EQ(f.Stored(c.Code), c.Stored);
    EXPECT_EQ(f.Tree->FocusedNode(), next);
    // The next keys go to the new row.
    f.Type(u"9");
    f.Press(VK_ESCAPE);
    EXPECT_EQ(f.Stored(c.Code), c.Stored);
    EXPECT_TRUE(f.Script.Boxes.empty());
  }
}

// With its calendar open, a date cell keeps Up and Down for the calendar:
// the row stays and the editor stays open; closed again, Down moves on.
TEST(KeyboardEditing, AnOpenCalendarKeepsTheArrows) {
  TKeysFixture f;
  TcxTreeListNode* node = f.Node(DateElement);
  TcxTreeListNode* next = node->GetNextVisible();
  ASSERT_NE(next, nullptr);
  auto* edit = dynamic_cast<TcxCustomDateEdit*>(f.Open(DateElement));
  ASSERT_NE(edit, nullptr);
  f.Press(VK_F4);
  ASSERT_TRUE(edit->HasOpenPopup());
  for (Word key : {Word(VK_DOWN), Word(VK_UP), Word(VK_DOWN)}) {
    f.Press(key);
    EXPECT_EQ(f.Tree->FocusedNode(), node);
    EXPECT_TRUE(f.Editing());
    EXPECT_TRUE(edit->HasOpenPopup());
  }
  f.Press(VK_ESCAPE);
  EXPECT_FALSE(edit->HasOpenPopup());
  f.Press(VK_DOWN);
  EXPECT_EQ(f.Tree->FocusedNode(), next);
}

// Tab (and Shift+Tab) from an open content editor of every kind ends the
// edit with its value and moves the focus on to a control the user sees;
// the next Esc and Tab work from there.
TEST(KeyboardEditing, TabFromAnOpenEditorMovesTheFocusToWhereItShows) {
  struct {
    const char* Name;
    const char16_t* Code;
    const char16_t* Typed;  // nullptr: nothing typed
  } const cases[] = {
      {"text", TitleElementCode, u"冻土分布图"}, {"integer", IntegerElement, u"50000"},
      {"decimal", DecimalElement, u"1.5"},       {"date", DateElement, nullptr},
      {"code list", u"01010302", nullptr},
  };
  for (const auto& c : cases)
    for (bool shift : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (shift ? ", Shift+Tab" : ", Tab"));
      TKeysFixture f;
      ASSERT_NE(f.Open(c.Code), nullptr);
      if (c.Typed) f.Type(c.Typed);
      f.Press(VK_TAB, shift ? Cardinal(tkShift) : 0u);
      EXPECT_FALSE(f.Editing());
      EXPECT_TRUE(FocusIsVisible());
      if (c.Typed) {
        EXPECT_EQ(f.Stored(c.Code), U8(c.Typed));
      }
      f.Press(VK_ESCAPE);
      EXPECT_TRUE(FocusIsVisible());
      f.Press(VK_TAB);
      EXPECT_TRUE(FocusIsVisible());
      if (c.Typed) {
        EXPECT_EQ(f.Stored(c.Code), U8(c.Typed));
      }
    }
}

// Type-ahead: a burst typed while the program is busy (posted into the
// window system's event queue, all of it there before the first key is
// handled) fills the cells as the same keys typed slowly would. The first
// character goes into the focused cell's editor (opening it when closed) or
// its popup, Enter ends the edit, Down moves on, and the keys after each follow the focus; Ctrl+Enter
// queued behind characters still closes the memo's popup.
TEST(TypeAhead, ABurstTypedWhileBusyFillsTheRightCells) {
  struct TStep {
    String Text;  // typed, when Key is 0
    Word Key = 0;
    Cardinal Modifiers = 0;
    // Text typed on keys of the keyboard that carry its characters (a
    // layout that has them), not committed by an input method.
    bool OnKeys = false;
  };
  const TStep enter{u"", VK_RETURN}, down{u"", VK_DOWN}, ctrlEnter{u"", VK_RETURN, tkCtrl};
  struct {
    const char* Name;
    const char16_t* Focused;  // the content cell focused (its editor opens)
    std::vector<TStep> Burst;
    std::vector<std::pair<const char16_t*, std::string>> Stored;
    bool Closed = false;  // the focused cell's editor is closed before the burst
  } const cases[] = {
      {"text cells", TitleElementCode,
       {{u"abc"}, enter, down, {u"def"}, enter},
       {{TitleElementCode, "abc"}, {u"010102", "def"}}},
      {"a bounding box", u"012101",
       {{u"11.1"}, enter, down, {u"22.2"}, enter, down, {u"33.3"}, enter, down, {u"44.4"}, enter},
       {{u"012101", "11.1"}, {u"012102", "22.2"}, {u"012103", "33.3"}, {u"012104", "44.4"}}},
      {"a code list", u"01010302",
       {{u"修订"}, enter, down, {u"v2"}, enter},  // 修订: the Chinese name of code 003
       {{u"01010302", "003"}, {u"010104", "v2"}}},
      // The memo's popup is open once its cell has the focus.
      {"the memo popup", u"0102",
       {{u"ab"}, enter, {u"cd"}, ctrlEnter, enter},
       {{u"0102", "ab\r\ncd"}}},
      // The popups open as their cells take the focus: the keys typed
      // behind go into them.
      {"the memo popups of two cells", u"0102",
       {{u"ab"}, enter, {u"cd"}, ctrlEnter, enter, down, {u"ef"}, ctrlEnter, enter},
       {{u"0102", "ab\r\ncd"}, {u"0103", "ef"}}},
      // The editor closed before the burst: its first character opens it.
      {"a text cell's editor the first character opens", TitleElementCode,
       {{u"abc"}, enter, down, {u"def"}, enter},
       {{TitleElementCode, "abc"}, {u"010102", "def"}},
       true},
      {"a code list's editor the first character opens", u"01010302",
       {{u"修订"}, enter, down, {u"v2"}, enter},
       {{u"01010302", "003"}, {u"010104", "v2"}},
       true},
      // Each character arrives as a key event carrying it, with the key's
      // code being the character (what the window system delivers for a
      // keyboard key bound to it).
      {"a code list typed on keys that carry its characters", u"01010302",
       {{u"修订", 0, 0, true}, enter, down, {u"v2"}, enter},
       {{u"01010302", "003"}, {u"010104", "v2"}},
       true},
      {"twenty characters into a focused empty cell", TitleElementCode,
       {{u"abcdefghijklmnopqrst"}, enter},
       {{TitleElementCode, "abcdefghijklmnopqrst"}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TKeysFixture f;
    TcxTreeListNode* node = f.Node(c.Focused);
    node->MakeVisible();
    f.Tree->SetFocusedNode(node);
    f.Tree->SetFocus();
    f.Content->SetItemFocused(true);
    Application->ProcessMessages();
    if (c.Closed) {
      f.Tree->EditingController()->EndCellEdit(false);
      Application->ProcessMessages();
    }
    ASSERT_EQ(f.Editing(), !c.Closed);
    // The cells the burst goes down to, in order.
    for (size_t i = 1; i < c.Stored.size(); ++i) {
      node = node->GetNextVisible();
      ASSERT_EQ(node, f.Node(c.Stored[i].first));
    }
    for (const TStep& step : c.Burst)
      if (step.Key)
        TestPostKey(step.Key, u"", step.Modifiers);
      else if (step.OnKeys)
        for (Char ch : step.Text) TestPostKey(0, String(1, ch));
      else
        TestPostTypeText(step.Text);
    Application->ProcessMessages();
    for (const auto& [code, stored] : c.Stored) EXPECT_EQ(f.Stored(code), stored) << U8(code);
    EXPECT_EQ(f.Tree->FocusedNode(), node);
    EXPECT_TRUE(f.Script.Boxes.empty());
  }
}

// Ctrl held with a navigation key typed while the program is busy still
// counts when the key is handled, after Ctrl was let go: Ctrl+Home and
// Ctrl+End go to the first and the last row, not to the first and the last
// column of the row.
TEST(TypeAhead, CtrlWithANavigationKeyTypedAheadKeepsItsMeaning) {
  struct {
    const char* Name;
    Word Key;
    bool Last;  // the last row, else the first
  } const cases[] = {{"Ctrl+Home", VK_HOME, false}, {"Ctrl+End", VK_END, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TKeysFixture f;
    TcxTreeListNode* node = f.Node(u"012101");
    node->MakeVisible();
    f.Tree->SetFocusedNode(node);
    f.Tree->SetFocus();
    f.Content->SetItemFocused(true);
    Application->ProcessMessages();
    f.Tree->EditingController()->EndCellEdit(false);
    Application->ProcessMessages();
    TcxTreeListNode* expected = f.Tree->GetFirstNode();
    if (c.Last)
      while (TcxTreeListNode* next = expected->GetNextVisible()) expected = next;
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(expected, node);
    TestPostKey(c.Key, u"", tkCtrl);
    Application->ProcessMessages();
    EXPECT_EQ(f.Tree->FocusedNode(), expected);
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  }
}

// A key the tree handles itself (Home, to the first column) types no
// character: the characters typed after it, one by one or ahead, are all
// kept, the first one too.
TEST(TypeAhead, TheCharactersAfterAKeyTheTreeHandlesAreKept) {
  for (bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "queued together" : "one by one");
    TKeysFixture f;
    TcxTreeListNode* node = f.Node(TitleElementCode);
    node->MakeVisible();
    f.Tree->SetFocusedNode(node);
    f.Tree->SetFocus();
    f.Content->SetItemFocused(true);
    Application->ProcessMessages();
    f.Tree->EditingController()->EndCellEdit(false);
    Application->ProcessMessages();
    if (busy) {
      TestPostKey(VK_HOME);
      TestPostKey(VK_RIGHT);
      TestPostTypeText(u"abc");
      TestPostKey(VK_RETURN);
      Application->ProcessMessages();
    } else {
      f.Press(VK_HOME);
      f.Press(VK_RIGHT);
      f.Type(u"abc");
      f.Press(VK_RETURN);
    }
    EXPECT_EQ(f.Stored(TitleElementCode), "abc");
  }
}

// A click on a memo's content cell opens its popup with the keyboard in it,
// as reaching the cell by keyboard does: typing goes into the popup,
// Ctrl+Enter and Esc close it, and Down then moves on to the next row.
TEST(TypeAhead, KeysAfterAClickOnAMemoCellWork) {
  const TStepKeys ctrlEnter{VK_RETURN, tkCtrl}, esc{VK_ESCAPE, 0}, enter{VK_RETURN, 0};
  struct {
    const char* Name;
    const char16_t* Typed;
    std::vector<TStepKeys> Closing;
    std::string Stored;
  } const cases[] = {
      {"typed and closed with Ctrl+Enter", u"ab", {ctrlEnter, enter}, "ab"},
      {"closed with Esc", u"", {esc}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TKeysFixture f;
    ASSERT_NE(f.Open(TitleElementCode), nullptr);
    TcxTreeListNode* memo = f.Node(u"0102");
    memo->MakeVisible();
    TcxTreeListViewInfo* view = f.Tree->TreeListViewInfo();
    if (view->IsDirty()) view->Calculate();
    TcxTreeListNodeViewInfo* row = view->RowOfNode(memo);
    ASSERT_NE(row, nullptr);
    const TRect cell = row->CellOfColumn(f.Content)->DisplayRect();
    TestClick(f.Tree->Handle(), TPoint{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
    Application->ProcessMessages();
    EXPECT_EQ(f.Tree->FocusedNode(), memo);
    EXPECT_TRUE(FocusIsVisible());
    f.Type(c.Typed);
    for (const TStepKeys& k : c.Closing) f.Press(k.Key, k.Modifiers);
    EXPECT_TRUE(FocusIsVisible());
    f.Press(VK_DOWN);
    EXPECT_EQ(f.Tree->FocusedNode(), memo->GetNextVisible());
    EXPECT_EQ(f.Stored(u"0102"), c.Stored);
  }
}

// The bar that shows the main window's menu.
TCustomControl* MenuBarOf(TCustomForm* Form) {
  for (Integer i = 0; i < Form->ControlCount(); ++i)
    if (auto* bar = dynamic_cast<TCustomControl*>(Form->Controls(i)); bar && MenuBarMenu(bar) == Form->Menu())
      return bar;
  return nullptr;
}

std::vector<String> OpenMenuCaptions() {
  std::vector<String> captions;
  for (TMenuItem* item : MenuWindowItems(OpenMenuWindow())) captions.push_back(item->Caption());
  return captions;
}

void AltLetter(Word Letter) {
  TestKeyPress(VK_MENU, u"", tkAlt);
  TestKey(Letter, String(1, static_cast<Char>(Letter - 'A' + 'a')), tkAlt);
  TestKeyRelease(VK_MENU);
  Application->ProcessMessages();
}

// With a record open, F10, Alt alone and Alt+letter work the main window's
// menu from the tree and from the description pane; the structure check is
// reached by keyboard alone.
TEST(KeyboardMenus, TheMenuOpensFromEveryControlOfTheEditingWindow) {
  enum TWhere { InTree, InDescription };
  for (TWhere where : {InTree, InDescription}) {
    SCOPED_TRACE(where == InTree ? "tree" : "description pane");
    TKeysFixture f;
    TCustomControl* bar = MenuBarOf(f.Main);
    ASSERT_NE(bar, nullptr);
    auto focus = [&] {
      CloseMenus();
      if (where == InTree)
        f.Tree->SetFocus();
      else
        f.W->m_descr->SetFocus();
      Application->ProcessMessages();
    };
    auto hot = [&] {
      TMenuItem* item = MenuBarHotItem(bar);
      return item ? item->Caption() : String(u"-");
    };
    focus();
    f.Press(VK_F10);
    EXPECT_EQ(hot(), u"文件(&F)");
    f.Press(VK_DOWN);
    EXPECT_FALSE(OpenMenuCaptions().empty()) << "the arrows open the title's menu";
    focus();
    TestKeyPress(VK_MENU, u"", tkAlt);
    TestKeyRelease(VK_MENU);
    Application->ProcessMessages();
    EXPECT_EQ(hot(), u"文件(&F)");
    focus();
    AltLetter('H');
    EXPECT_EQ(hot(), u"帮助(&H)");
    EXPECT_EQ(OpenMenuCaptions(), (std::vector<String>{u"帮助主题(&H)", u"关于(&A)"}));
    // Tools, then the check's letter: the check runs and tells its result.
    focus();
    AltLetter('T');
    EXPECT_EQ(hot(), u"工具(&T)");
    TestKey(Word('K'), u"k");
    Application->ProcessMessages();
    EXPECT_EQ(OpenMenuWindow(), nullptr);
    EXPECT_EQ(f.Script.Boxes.size(), 1u) << "the check tells its result";
  }
}

}  // namespace
