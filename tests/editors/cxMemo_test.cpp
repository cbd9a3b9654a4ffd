// The memo editor: its properties, the first line a cell shows, line breaks
// kept exactly through setting, pasting and copying, the maximum length in
// characters, Enter and Tab as the properties want them, Ctrl+A, Esc, the
// in-place editor, and a picture of a memo with Chinese text.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "editors/cxMemo.h"
#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/forms.h"
#include "platform/gui/graphics.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"
#include "tests/editors/cxEditKeyScript.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

// A shown form with a memo and a second editor to take the focus.
struct TMemoFixture : TTestForm {
  explicit TMemoFixture(bool AInplace = false) : TTestForm(320, 220) {
    Memo = Place<TcxMemo>(10, 10, 200, 100, AInplace);
    Other = Place<TcxTextEdit>(10, 130, 150, 24);
    ShowForm();
  }
  void FocusMemo() { Focus(Memo); }
  TcxMemoProperties* Properties() const { return static_cast<TcxMemoProperties*>(Memo->Properties()); }
  TcxMemo* Memo;

  TcxTextEdit* Other;
};

String Value(TcxCustomEdit* AEdit) { return VarToStr(AEdit->EditValue()); }

TEST(cxMemoProperties, DefaultsAssignAndTabWish) {
  TcxMemoProperties source(nullptr);
  EXPECT_EQ(source.ScrollBars(), ssNone);
  EXPECT_TRUE(source.WantReturns());
  EXPECT_FALSE(source.WantTabs());
  EXPECT_TRUE(source.WordWrap());
  EXPECT_FALSE(source.AutoSelect());
  EXPECT_FALSE(source.WantsTabKey());
  source.SetScrollBars(ssVertical);
  source.SetWantReturns(false);
  source.SetWantTabs(true);
  source.SetWordWrap(false);
  source.SetMaxLength(7);
  TcxMemoProperties copy(nullptr);
  copy.Assign(&source);
  EXPECT_EQ(copy.ScrollBars(), ssVertical);
  EXPECT_FALSE(copy.WantReturns());
  EXPECT_TRUE(copy.WantTabs());
  EXPECT_FALSE(copy.WordWrap());
  EXPECT_EQ(copy.MaxLength(), 7);
  EXPECT_TRUE(copy.WantsTabKey());
}

class TMemoDataProvider : public TcxCustomEditDefaultValuesProvider {
  KORVANE_CLASS(TMemoDataProvider, TcxCustomEditDefaultValuesProvider)
  TMemoDataProvider() : TcxCustomEditDefaultValuesProvider(nullptr) {}
  bool ProvideIsBlob() override { return IsBlob; }
  bool IsBlob = false;
};

// A memo edits text unless its data is a blob field.
TEST(cxMemoProperties, ValueIsTextUnlessTheDataIsABlob) {
  enum TData { NoData, TextField, BlobField };
  const struct {
    TData Data;
    Integer Kind;
  } cases[] = {{NoData, cxEditValueKindText}, {TextField, cxEditValueKindText}, {BlobField, cxEditValueKindValue}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Data);
    TcxMemoProperties properties(nullptr);
    TMemoDataProvider provider;
    provider.IsBlob = c.Data == BlobField;
    if (c.Data != NoData) properties.SetDefaultValuesProvider(&provider);
    EXPECT_EQ(properties.GetValueKind(false), c.Kind);
    EXPECT_EQ(properties.GetValueKind(true), c.Kind);
    properties.SetDefaultValuesProvider(nullptr);
  }
}

TEST(cxMemoProperties, CellShowsTheFirstLineOfAtMost250Characters) {
  const String pair = u"\U00020000";
  const String long300(300, u'x');
  const String pairAtLimit = String(249, u'a') + pair + u"b";
  struct TCase {
    Variant Value;
    String Shown;
  } cases[] = {
      {Variant(String(u"第一行\r\n第二行")), u"第一行"},
      {Variant(String(u"one\ntwo")), u"one"},
      {Variant(String(u"one\rtwo")), u"one"},
      {Variant(String(u"\r\nsecond")), u""},
      {Variant(long300), String(250, u'x')},
      {Variant(long300 + u"\r\nrest"), String(250, u'x')},
      {Variant(pairAtLimit), String(249, u'a')},  // half a character is never shown
      {Null(), u""},
  };
  TcxMemoProperties properties(nullptr);
  for (const TCase& c : cases) EXPECT_EQ(Utf8(properties.GetDisplayTextOfValue(c.Value)), Utf8(c.Shown));
}

TEST(cxMemoEditor, LineBreaksAreKeptExactlyThroughSetPasteAndCopy) {
  TMemoFixture f;
  for (const char16_t* text : {u"一\r\n二", u"一\n二", u"一\r二", u"a\r\n\r\nb\r\n"}) {
    SCOPED_TRACE(Utf8(text));
    f.Memo->SetEditValue(Variant(String(text)));
    EXPECT_EQ(Utf8(f.Memo->Text()), Utf8(text));
    EXPECT_EQ(Utf8(Value(f.Memo)), Utf8(text));
  }
  f.Memo->SetEditValue(Variant(String(u"一\r\n二")));
  EXPECT_EQ(f.Memo->Lines()->Count(), 2);
  EXPECT_EQ(Utf8(f.Memo->Lines()->Strings(1)), Utf8(u"二"));
  f.FocusMemo();
  for (const char16_t* pasted : {u"x\r\ny", u"x\ny", u"x\ry", u"\r\n\r\n"}) {
    SCOPED_TRACE(Utf8(pasted));
    f.Memo->SetEditValue(Variant(String(u"ab")));
    f.Memo->SetSelection(1, 0);
    Clipboard()->SetAsText(pasted);
    TestKey(u'V', u"", tkCtrl);
    EXPECT_EQ(Utf8(f.Memo->Text()), Utf8(u"a" + String(pasted) + u"b"));
    // Copying the pasted part gives it back unchanged.
    f.Memo->SetSelection(1, static_cast<Integer>(String(pasted).size()));
    TestKey(u'C', u"", tkCtrl);
    EXPECT_EQ(Utf8(Clipboard()->AsText()), Utf8(pasted));
  }
}

TEST(cxMemoEditor, CaretAndSelectionMapAcrossLineBreaks) {
  TMemoFixture f;
  f.Memo->SetEditValue(Variant(String(u"ab\r\ncd\nef")));
  f.FocusMemo();
  f.Memo->SetSelection(4, 3);  // "cd\n"
  EXPECT_EQ(f.Memo->InnerEdit()->SelStart(), 3);
  EXPECT_EQ(f.Memo->InnerEdit()->SelLength(), 3);
  f.Memo->SetSelection(1, 0);
  TestKey(VK_DOWN);  // a line down, same column
  TestTypeText(u"X");
  TestKey(VK_DOWN);
  TestKey(VK_HOME);  // the start of that line, not of the text
  TestTypeText(u"Y");
  EXPECT_EQ(Utf8(f.Memo->Text()), "ab\r\ncXd\nYef");
}

TEST(cxMemoEditor, MaximumLengthCountsCharactersNotBytes) {
  struct TCase {
    Integer MaxLength;
    const char16_t* Before;  // the caret is at its end
    const char16_t* Pasted;
    const char16_t* Result;
  } cases[] = {
      {5, u"abc", u"uvwxyz", u"abcuv"},
      {5, u"北京", u"上海广州深圳", u"北京上海广"},       // a Chinese character counts one
      {4, u"ab", u"\U00020000\U00020001", u"ab\U00020000"},  // a pair counts two and is not split
      {3, u"北京市", u"x", u"北京市"},                       // no room: nothing is inserted
  };
  TMemoFixture f;
  f.FocusMemo();
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Pasted));
    f.Properties()->SetMaxLength(c.MaxLength);
    f.Memo->SetEditValue(Variant(String(c.Before)));
    f.Memo->SetSelection(static_cast<Integer>(String(c.Before).size()), 0);
    Clipboard()->SetAsText(c.Pasted);
    TestKey(u'V', u"", tkCtrl);
    EXPECT_EQ(Utf8(f.Memo->Text()), Utf8(c.Result));
  }
}

TEST(cxMemoEditor, EnterAndTabFollowWantReturnsAndWantTabs) {
  struct TCase {
    bool Inplace;
    bool WantReturns;
    bool WantTabs;
    Word Key;
    Cardinal Modifiers;
    const char16_t* Result;
    bool KeepsFocus;
  } cases[] = {
      {false, true, false, VK_RETURN, 0, u"a\r\nb", true},
      {false, false, false, VK_RETURN, 0, u"ab", true},
      {false, false, false, VK_RETURN, tkCtrl, u"a\r\nb", true},
      {true, true, false, VK_RETURN, 0, u"a\r\nb", true},
      {true, false, false, VK_RETURN, tkCtrl, u"a\r\nb", true},
      {false, true, true, VK_TAB, 0, u"a\tb", true},
      {false, true, false, VK_TAB, 0, u"ab", false},  // Tab moves to the next control
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "inplace " << c.Inplace << " returns " << c.WantReturns << " tabs "
                                    << c.WantTabs << " key " << c.Key << " mods " << c.Modifiers);
    TMemoFixture f(c.Inplace);
    f.Properties()->SetWantReturns(c.WantReturns);
    f.Properties()->SetWantTabs(c.WantTabs);
    f.Properties()->SetValidateOnEnter(true);  // a typed line break must not post and stay
    f.Memo->SetEditValue(Variant(String(u"ab")));
    f.FocusMemo();
    f.Memo->SetSelection(1, 0);
    TestKey(c.Key, u"", c.Modifiers);
    Application->ProcessMessages();
    EXPECT_EQ(Utf8(f.Memo->Text()), Utf8(c.Result));
    EXPECT_EQ(f.Memo->Focused(), c.KeepsFocus);
  }
}

TEST(cxMemoEditor, CtrlASelectsAllOnlyWhenThereIsText) {
  TMemoFixture f;
  Integer heard = 0;
  f.Memo->OnKeyDown = TKeyEvent(&f, [&heard](TObject*, Word& Key, TShiftState) { heard += Key == u'A'; });
  f.FocusMemo();
  TestKey(u'A', u"", tkCtrl);
  EXPECT_EQ(f.Memo->SelLength(), 0);
  EXPECT_EQ(Utf8(f.Memo->Text()), "");
  f.Memo->SetEditValue(Variant(String(u"一\r\n二")));
  f.Memo->SetSelection(1, 0);
  TestKey(u'A', u"", tkCtrl);
  EXPECT_EQ(f.Memo->SelStart(), 0);
  EXPECT_EQ(f.Memo->SelLength(), 4);
  EXPECT_EQ(f.Memo->InnerEdit()->SelLength(), 3);
  EXPECT_EQ(heard, 2);
}

// A read-only memo: cutting copies and leaves the text; pasting, Delete
// and Backspace change nothing.
TEST(cxMemoEditor, AReadOnlyMemoCopiesOnCutAndTakesNoPaste) {
  const struct {
    const char* Name;
    Word Key;
    const char16_t* Typed;
    Cardinal Shift;
    const char16_t* Clipboard;  // afterwards
  } cases[] = {
      {"Ctrl+X", u'X', u"\x18", tkCtrl, u"二"},
      {"Shift+Delete", VK_DELETE, u"", tkShift, u"二"},
      {"Ctrl+V", u'V', u"\x16", tkCtrl, u"剪"},
      {"Shift+Insert", VK_INSERT, u"", tkShift, u"剪"},
      {"Delete", VK_DELETE, u"", 0, u"剪"},
      {"Backspace", VK_BACK, u"\b", 0, u"剪"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoFixture f;
    f.Properties()->SetReadOnly(true);
    f.Memo->SetEditValue(Variant(String(u"一\r\n二")));
    f.FocusMemo();
    f.Memo->SetSelection(3, 1);
    Clipboard()->SetAsText(u"剪");
    TestKey(c.Key, c.Typed, c.Shift);
    Application->ProcessMessages();
    EXPECT_EQ(Utf8(f.Memo->Text()), Utf8(u"一\r\n二"));
    EXPECT_EQ(Utf8(Value(f.Memo)), Utf8(u"一\r\n二"));
    EXPECT_FALSE(f.Memo->IsModified());
    EXPECT_EQ(Utf8(Clipboard()->AsText()), Utf8(c.Clipboard));
  }
  Clipboard()->Clear();
}

TEST(cxMemoEditor, EscRevertsAMultiLineEdit) {
  TMemoFixture f;
  f.Memo->SetEditValue(Variant(String(u"第一行\r\n第二行")));
  f.FocusMemo();
  f.Memo->SetSelection(6, 0);
  TestKey(VK_RETURN);
  TestTypeText(u"x");
  EXPECT_EQ(Utf8(f.Memo->Text()), Utf8(u"第一行\r\n第\r\nx二行"));
  TestKey(VK_ESCAPE);
  EXPECT_EQ(Utf8(f.Memo->Text()), Utf8(u"第一行\r\n第二行"));
  EXPECT_EQ(Utf8(Value(f.Memo)), Utf8(u"第一行\r\n第二行"));
  EXPECT_FALSE(f.Memo->IsModified());
}

TEST(cxMemoEditor, PropertiesReachTheInnerMemoAndLinesSetTheText) {
  TMemoFixture f;
  f.Properties()->SetScrollBars(ssBoth);
  f.Properties()->SetWordWrap(false);
  f.Properties()->SetWantTabs(true);
  f.Properties()->SetWantReturns(false);
  TcxCustomInnerMemo* inner = f.Memo->InnerMemo();
  EXPECT_EQ(inner->ScrollBars(), ssNone);  // the editor shows the bars, the inner memo none of its own
  EXPECT_TRUE(f.Memo->IsVScrollBarVisible());
  EXPECT_TRUE(f.Memo->IsHScrollBarVisible());
  EXPECT_FALSE(inner->WordWrap());
  EXPECT_TRUE(inner->WantTabs());
  EXPECT_FALSE(inner->WantReturns());
  TStringList lines;
  lines.Add(u"甲");
  lines.Add(u"乙");
  f.Memo->SetLines(&lines);
  EXPECT_EQ(Utf8(Value(f.Memo)), Utf8(u"甲\r\n乙"));
  EXPECT_EQ(Utf8(f.Memo->Text()), Utf8(u"甲\r\n乙"));
}

// The memo's own inner-edit helper sets the edit value with the window up,
// stand-alone and in place (where it also drops the undo buffer), and
// without a window.
TEST(cxMemoEditor, TheInnerHelperSetsTheEditValue) {
  for (bool inplace : {false, true}) {
    SCOPED_TRACE(inplace);
    TMemoFixture f(inplace);
    f.FocusMemo();
    f.Type(u"ab");
    auto* helper = dynamic_cast<TcxCustomInnerMemoHelper*>(f.Memo->InnerMemo()->Helper());
    ASSERT_NE(helper, nullptr);
    helper->SetEditValue(Variant(String(u"甲\r\n乙")));
    Application->ProcessMessages();
    EXPECT_EQ(Utf8(Value(f.Memo)), Utf8(u"甲\r\n乙"));
    EXPECT_EQ(Utf8(f.Memo->InnerEdit()->Text()), Utf8(u"甲\r\n乙"));
    EXPECT_FALSE(f.Memo->InnerEdit()->CanUndo());
  }
  TcxMemo unshown(nullptr);
  unshown.InnerMemo()->Helper()->SetEditValue(Variant(String(u"丙")));
  EXPECT_EQ(Utf8(unshown.InnerMemo()->Text()), Utf8(u"丙"));
}

// Text put into the memo from outside is its value, not only what it shows:
// a line added to Lines, a whole text by WM_SETTEXT and a replaced
// selection by EM_REPLACESEL (where a line feed before a carriage return
// stands for two line breaks).
TEST(cxMemoEditor, TextPutInFromOutsideIsTheValue) {
  TMemoFixture f;
  const HWND inner = f.Memo->InnerEdit()->Handle();
  struct TCase {
    const char* Name;
    const char16_t* Before;
    Integer SelStart, SelLength;
    std::function<void()> Put;
    const char16_t* Value;
  };
  const String replacement = u"X", twoBreaks = u"1\n\r2", whole = u"甲\r\n乙";
  const TCase cases[] = {
      {"Lines->Add", u"ab", 0, 0, [&] { f.Memo->Lines()->Add(u"c"); }, u"ab\r\nc"},
      {"Lines->Delete", u"ab\r\ncd", 0, 0, [&] { f.Memo->Lines()->Delete(0); }, u"cd"},
      {"WM_SETTEXT", u"ab", 0, 0,
       [&] { EXPECT_EQ(SendMessage(inner, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(whole.c_str())), 1); },
       u"甲\r\n乙"},
      {"the inner edit's helper", u"ab", 0, 0,
       [&] { f.Memo->InnerTextEdit()->SetEditValue(Variant(whole)); }, u"甲\r\n乙"},
      {"EM_REPLACESEL", u"abc", 1, 1,
       [&] { SendMessage(inner, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(replacement.c_str())); }, u"aXc"},
      {"EM_REPLACESEL with LF CR", u"abc", 1, 1,
       [&] { SendMessage(inner, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(twoBreaks.c_str())); },
       u"a1\r\n\r\n2c"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    f.Memo->SetEditValue(Variant(String(c.Before)));
    f.Memo->SetSelection(c.SelStart, c.SelLength);
    c.Put();
    Application->ProcessMessages();
    EXPECT_EQ(Utf8(Value(f.Memo)), Utf8(c.Value));
    EXPECT_EQ(Utf8(f.Memo->Text()), Utf8(c.Value));
    EXPECT_EQ(Utf8(f.Memo->InnerEdit()->Text()), Utf8(c.Value));
  }
}

TEST(cxMemoEditor, VerticalScrollBarFollowsTheText) {
  TMemoFixture f;
  String text;
  for (Integer i = 0; i < 20; ++i) text += u"第" + String(1, Char(u'A' + i)) + u"行\r\n";
  f.Memo->SetEditValue(Variant(text));
  Application->ProcessMessages();
  EXPECT_FALSE(f.Memo->IsVScrollBarVisible());  // not wanted
  f.Properties()->SetScrollBars(ssVertical);
  Application->ProcessMessages();
  ASSERT_TRUE(f.Memo->IsVScrollBarVisible());
  TcxCustomInnerMemo* inner = f.Memo->InnerMemo();
  EXPECT_EQ(f.Memo->VScrollBar()->Max(), inner->LineCount() - 1);
  // The inner memo sits beside the bar, not under it.
  EXPECT_LE(inner->BoundsRect().Right, f.Memo->VScrollBar()->Left());
  ASSERT_GT(inner->LineCount(), inner->VisibleLineCount() + 2);
  f.Memo->ScrollOneStep(dirUp);  // the bar scrolls from wherever the caret put the memo
  const Integer top = inner->TopLine();
  EXPECT_EQ(f.Memo->VScrollBar()->Position(), top);
  f.Memo->ScrollOneStep(dirUp);
  EXPECT_EQ(inner->TopLine(), top - 1);
  EXPECT_EQ(f.Memo->VScrollBar()->Position(), top - 1);
  f.Memo->ScrollOneStep(dirDown);
  f.Memo->ScrollOneStep(dirDown);
  EXPECT_EQ(inner->TopLine(), top + 1);
  EXPECT_EQ(f.Memo->VScrollBar()->Position(), top + 1);
  for (Integer i = 0; i < 20; ++i) f.Memo->ScrollOneStep(dirUp);
  EXPECT_EQ(inner->TopLine(), 0);
  // Typing at the end scrolls the memo to the caret; the bar goes along.
  f.FocusMemo();
  f.Memo->SetSelection(static_cast<Integer>(text.size()), 0);
  TestTypeText(u"z");
  EXPECT_GT(inner->TopLine(), 0);
  EXPECT_EQ(f.Memo->VScrollBar()->Position(), inner->TopLine());
  // A short text leaves the wanted bar shown, with nothing to scroll.
  f.Memo->SetEditValue(Variant(String(u"一行")));
  EXPECT_EQ(inner->TopLine(), 0);
  EXPECT_TRUE(f.Memo->IsVScrollBarVisible());
  EXPECT_FALSE(f.Memo->VScrollBar()->Enabled());
}

// With ssBoth and no word wrap both bars show: the horizontal one spans how
// far the longest line reaches and scrolls the inner memo sideways.
TEST(cxMemoEditor, BothScrollBarsFollowTheText) {
  TMemoFixture f;
  f.Properties()->SetWordWrap(false);
  f.Properties()->SetScrollBars(ssBoth);
  String text;
  for (Integer i = 0; i < 12; ++i)
    text += u"第" + IntToStr(i + 1) + u"行：区域重力调查 1:200000 比例尺成果数据集说明" + (i < 11 ? u"\r\n" : u"");
  f.Memo->SetEditValue(Variant(text));
  Application->ProcessMessages();
  ASSERT_TRUE(f.Memo->IsVScrollBarVisible());
  ASSERT_TRUE(f.Memo->IsHScrollBarVisible());
  TcxCustomInnerMemo* inner = f.Memo->InnerMemo();
  EXPECT_GT(f.Memo->HScrollBar()->Max() + 1, f.Memo->HScrollBar()->PageSize());
  for (Integer i = 0; i < 100 && inner->ScrollX() > 0; ++i) f.Memo->ScrollOneStep(dirLeft);
  EXPECT_EQ(inner->ScrollX(), 0);
  EXPECT_EQ(f.Memo->HScrollBar()->Position(), 0);
  f.Memo->ScrollOneStep(dirRight);
  f.Memo->ScrollOneStep(dirRight);
  EXPECT_GT(inner->ScrollX(), 0);
  EXPECT_EQ(f.Memo->HScrollBar()->Position(), inner->ScrollX());
  // The inner memo sits beside and above the bars, not under them.
  EXPECT_LE(inner->BoundsRect().Right, f.Memo->VScrollBar()->Left());
  EXPECT_LE(inner->BoundsRect().Bottom, f.Memo->HScrollBar()->Top());
  TBitmap picture(f.Form->ClientWidth(), f.Form->ClientHeight(), pf32bit);
  f.Form->PaintTo(picture.Canvas()->Handle(), 0, 0);
  std::filesystem::path dir = std::filesystem::path(KORVANE_BINARY_DIR) / "pictures";
  std::filesystem::create_directories(dir);
  picture.SaveToFile(UTF8ToString((dir / "memo_both_scroll_bars.png").string()));
  // A short text leaves both wanted bars shown, with nothing to scroll.
  f.Memo->SetEditValue(Variant(String(u"一行")));
  Application->ProcessMessages();
  EXPECT_TRUE(f.Memo->IsHScrollBarVisible());
  EXPECT_FALSE(f.Memo->HScrollBar()->Enabled());
}

// The memo's bars lie inside the memo: against the inside of its frame at
// the right and bottom, the text area (the view's client rectangle) ending
// where they begin, and the frame drawn whole around them.
TEST(cxMemoEditor, BothScrollBarsLieInsideTheFrame) {
  TMemoFixture f;
  f.Properties()->SetWordWrap(false);
  auto frameColumn = [&] {
    TBitmap picture(f.Form->ClientWidth(), f.Form->ClientHeight(), pf32bit);
    f.Form->PaintTo(picture.Canvas()->Handle(), 0, 0);
    const TRect b = f.Memo->BoundsRect();
    std::vector<TColor> column;
    for (Integer y = b.Top + 4; y < b.Bottom - 4; ++y) column.push_back(picture.PixelColor(b.Right - 1, y));
    return std::make_pair(column, picture.PixelColor(b.Left + 50, b.Bottom - 1));
  };
  const auto plain = frameColumn();
  f.Properties()->SetScrollBars(ssBoth);
  String text;
  for (Integer i = 0; i < 12; ++i) text += u"第" + IntToStr(i + 1) + u"行：区域重力调查 1:200000 比例尺成果数据集说明\r\n";
  f.Memo->SetEditValue(Variant(text));
  Application->ProcessMessages();
  ASSERT_TRUE(f.Memo->IsVScrollBarVisible());
  ASSERT_TRUE(f.Memo->IsHScrollBarVisible());
  const TcxCustomEditViewInfo* vi = f.Memo->GetViewInfo();
  const TRect inside = vi->BorderRect;  // the area inside the frame
  const TRect v = f.Memo->VScrollBar()->BoundsRect(), h = f.Memo->HScrollBar()->BoundsRect();
  EXPECT_EQ(v.Right, inside.Right);
  EXPECT_EQ(v.Top, inside.Top);
  EXPECT_EQ(v.Left, vi->ClientRect.Right);
  EXPECT_EQ(h.Bottom, inside.Bottom);
  EXPECT_EQ(h.Left, inside.Left);
  EXPECT_EQ(h.Top, vi->ClientRect.Bottom);
  EXPECT_EQ(h.Right, v.Left);
  EXPECT_LE(f.Memo->InnerMemo()->BoundsRect().Right, v.Left);
  EXPECT_LE(f.Memo->InnerMemo()->BoundsRect().Bottom, h.Top);
  // A view computed for bounds that already leave the bars out takes no
  // more room for them; one for the whole window does.
  std::unique_ptr<TcxCustomEditViewData> data = f.Memo->CreateViewData();
  TcxCustomMemoViewInfo view;
  const TRect beside{0, 0, v.Left, h.Top};
  data->ComputeViewInfo(f.Memo->cxCanvas(), beside, TPoint{-1, -1}, cxmbNone, 0, &view, false);
  EXPECT_EQ(view.ClientRect, (TRect{inside.Left, inside.Top, v.Left - (f.Memo->Width() - inside.Right),
                                    h.Top - (f.Memo->Height() - inside.Bottom)}));
  data->ComputeViewInfo(f.Memo->cxCanvas(), f.Memo->ClientRect(), TPoint{-1, -1}, cxmbNone, 0, &view, false);
  EXPECT_EQ(view.ClientRect, vi->ClientRect);
  // The frame's right and bottom lines look as without bars.
  const auto barred = frameColumn();
  EXPECT_EQ(barred.first, plain.first);
  EXPECT_EQ(barred.second, plain.second);
}

// The memo's view data takes its hot state: a view computed from it without
// a mouse point shows the memo hot while the mouse is over it.
TEST(cxMemoEditor, ViewDataTakesTheHotState) {
  TMemoFixture f;
  auto compute = [&] {
    std::unique_ptr<TcxCustomEditViewData> data = f.Memo->CreateViewData();
    auto vi = std::make_unique<TcxCustomMemoViewInfo>();
    data->ComputeViewInfo(f.Memo->cxCanvas(), f.Memo->ClientRect(), TPoint{-1, -1}, cxmbNone, 0, vi.get(), false);
    return vi;
  };
  f.Memo->RefreshContainer(TPoint{5, 5}, 0, 0, false);
  EXPECT_TRUE(compute()->IsHot);
  f.Memo->RefreshContainer(TPoint{-100, -100}, 0, 0, false);
  EXPECT_FALSE(compute()->IsHot);
}

TEST(cxMemoEditor, KeepsNavigationKeys) {
  TMemoFixture f;
  for (Word key : {VK_PRIOR, VK_NEXT, VK_HOME, VK_END}) {
    EXPECT_TRUE(f.Memo->KeepsNavigationKey(key, false));
    EXPECT_TRUE(f.Memo->KeepsNavigationKey(key, true));
  }
  for (Word key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
    EXPECT_TRUE(f.Memo->KeepsNavigationKey(key, false));
    EXPECT_FALSE(f.Memo->KeepsNavigationKey(key, true));
  }
  EXPECT_FALSE(f.Memo->KeepsNavigationKey(VK_TAB, false));
}

TEST(cxMemoEditor, InplaceEditorIsAMemo) {
  TcxMemoProperties properties(nullptr);
  std::unique_ptr<TcxCustomEdit> edit(CreateInplaceEditor(TcxMemo::StaticClass(), &properties));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->IsInplace());
  auto* memo = dynamic_cast<TcxMemo*>(edit.get());
  ASSERT_NE(memo, nullptr);
  EXPECT_NE(dynamic_cast<TcxCustomInnerMemo*>(memo->InnerEdit()), nullptr);
}

TEST(cxMemoEditor, RegisteredKind) {
  cxMemoRegister();
  cxMemoRegister();
  TcxRegisteredClasses* registry = GetEditPropertiesRegistry();
  const Integer index = registry->IndexOfClass(TcxMemoProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(registry->Descriptions(index), u"Memo|Represents an edit control that allows editing memo data");
  EXPECT_EQ(TcxMemoProperties::GetEditorClass(), TcxMemo::StaticClass());
}

TEST(cxMemoEditor, PictureWithChineseText) {
  TMemoFixture f;
  f.Memo->SetEditValue(Variant(String(u"地质调查元数据\r\n数据集名称：区域重力\n比例尺 1:200000")));
  Application->ProcessMessages();
  TBitmap picture(f.Form->ClientWidth(), f.Form->ClientHeight(), pf32bit);
  f.Form->PaintTo(picture.Canvas()->Handle(), 0, 0);
  std::filesystem::path dir = std::filesystem::path(KORVANE_BINARY_DIR) / "pictures";
  std::filesystem::create_directories(dir);
  picture.SaveToFile(UTF8ToString((dir / "memo_chinese.png").string()));
  // Each of the three lines has ink on its own row band.
  const TRect box = f.Memo->InnerEdit()->BoundsRect();
  const TPoint origin = f.Memo->ClientToParent(TPoint{box.Left, box.Top}, f.Form);
  const Integer lineHeight = 16;
  for (Integer line = 0; line < 3; ++line) {
    Integer ink = 0;
    for (Integer y = origin.Y + line * lineHeight; y < origin.Y + (line + 1) * lineHeight; ++y)
      for (Integer x = origin.X; x < origin.X + 120; ++x)
        if ((picture.PixelColor(x, y) & 0xFFFFFF) != (ColorToRGB(clWindow) & 0xFFFFFF)) ++ink;
    EXPECT_GT(ink, 20) << "line " << line;
  }
}

}  // namespace

// A key the memo and its editor leave unused (nothing moves, nothing
// changes) goes on to the editor's after-key-down notice, which an in-place
// container hears to move between cells; Up and Down never do (a memo keeps
// its line keys). The editor's OnKeyDown hears every key once.
TEST(cxMemoEditor, AnUnusedKeyOtherThanUpOrDownGoesToTheAfterKeyDownNotice) {
  const struct {
    const char* Name;
    Integer Caret;  // in "ab\r\ncd"
    Word Key;
    Integer After;
  } cases[] = {
      {"Left at the start", 0, VK_LEFT, 1},    {"Right at the end", 6, VK_RIGHT, 1},
      {"Up on the first line", 1, VK_UP, 0},   {"Down on the last line", 5, VK_DOWN, 0},
      {"F5 does nothing", 1, VK_F5, 1},        {"Right moves the caret", 0, VK_RIGHT, 0},
      {"Down moves the caret", 1, VK_DOWN, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoFixture f;
    f.Memo->SetEditValue(Variant(String(u"ab\r\ncd")));
    f.FocusMemo();
    f.Memo->SetSelection(c.Caret, 0);
    Integer downs = 0, after = 0;
    f.Memo->OnKeyDown = TKeyEvent(&f, [&downs, &c](TObject*, Word& Key, TShiftState) { downs += Key == c.Key; });
    f.Memo->OnAfterKeyDown = TKeyEvent(&f, [&after, &c](TObject*, Word& Key, TShiftState) { after += Key == c.Key; });
    TestKey(c.Key);
    Application->ProcessMessages();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(after, c.After);
  }
}

// In place the inner memo writes its text with no margins once it is given
// a font (the cell's text starts where a cell's text starts).
TEST(cxMemoEditor, InPlaceTheInnerMemoHasNoMarginsAfterAFont) {
  TMemoFixture f(true);
  EXPECT_EQ(f.Memo->InnerEdit()->Perform(EM_GETMARGINS, 0, 0), 0) << "as placed";
  TFont font;
  font.Assign(f.Memo->Style()->GetVisibleFont());
  font.SetSize(font.Size() + 2);
  f.Memo->Style()->SetFont(&font);
  Application->ProcessMessages();
  EXPECT_EQ(f.Memo->InnerEdit()->Perform(EM_GETMARGINS, 0, 0), 0);
}

// The inner memo scrolling by itself (here a line scroll sent to it) moves
// the editor's bar along, as the edit control's scroll notices would.
TEST(cxMemoEditor, TheBarFollowsTheInnerMemosOwnScroll) {
  TMemoFixture f;
  f.Properties()->SetScrollBars(ssVertical);
  String text;
  for (Integer i = 0; i < 20; ++i) text += u"第" + String(1, Char(u'A' + i)) + u"行\r\n";
  f.Memo->SetEditValue(Variant(text));
  Application->ProcessMessages();
  TcxCustomInnerMemo* inner = f.Memo->InnerMemo();
  const Integer top = inner->TopLine();
  ASSERT_GE(top, 3);
  for (const Integer lines : {-3, 2}) {
    SCOPED_TRACE(lines);
    const Integer wanted = inner->TopLine() + lines;
    SendMessage(inner->Handle(), EM_LINESCROLL, 0, lines);
    Application->ProcessMessages();
    EXPECT_EQ(inner->TopLine(), wanted);
    EXPECT_EQ(f.Memo->VScrollBar()->Position(), wanted);
  }
}
