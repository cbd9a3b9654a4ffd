// The window system's message box and file dialogs: keys typed before one
// opens answer it, as a user who types ahead expects.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/gui/dialogs.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

// A box opened by a key (Ctrl+Delete's confirmation) while more keys wait:
// the waiting keys answer it, those after its answer go to the window behind
// it. A click waiting before them was made on the window behind: it and the
// keys after it are left for that window (a mere move of the mouse is not).
// Keys that reach the window behind while the box opens (before the window
// manager focuses it) answer it too. With nothing typed (on a platform where
// nobody can answer) the box answers its default.
TEST(Dialogs, KeysTypedAheadAnswerAMessageBox) {
  struct TCase {
    const char* Name;
    Cardinal Flags;
    std::function<void(TFormFixture&)> TypeAhead;
    std::function<void()> TypeWhileItOpens;
    Integer Answer;
    String TypedBehind;
  };
  const TCase cases[] = {
      {"Enter takes the default button", MB_OKCANCEL,
       [](TFormFixture&) {
         TestKey(VK_RETURN, u"\r");
         TestTypeText(u"x");
       },
       {}, IDOK, u"x"},
      {"Esc cancels", MB_OKCANCEL | MB_DEFBUTTON2,
       [](TFormFixture&) {
         TestKey(VK_ESCAPE, u"\x1b");
         TestTypeText(u"xy");
       },
       {}, IDCANCEL, u"xy"},
      {"Tab goes to the next button", MB_YESNO,
       [](TFormFixture&) {
         TestKey(VK_TAB, u"\t");
         TestKey(VK_RETURN, u"\r");
         TestTypeText(u"z");
       },
       {}, IDNO, u"z"},
      {"a click first keeps the keys behind it", MB_OKCANCEL | MB_DEFBUTTON2,
       [](TFormFixture& f) {
         TestClick(f.First->Handle(), {5, 5});
         TestKey(VK_RETURN, u"\r");
       },
       {}, IDCANCEL, u"\r"},
      {"a move of the mouse first", MB_YESNO,
       [](TFormFixture& f) {
         TestMouseMove(f.First->Handle(), {6, 6});
         TestKey(VK_TAB, u"\t");
         TestKey(VK_RETURN, u"\r");
       },
       {}, IDNO, u""},
      {"keys arriving while it opens", MB_YESNO,
       [](TFormFixture&) { TestKey(VK_TAB, u"\t"); },
       [] {
         TestPostKey(VK_RETURN, u"\r");
         TestPostTypeText(u"w");
       },
       IDNO, u"w"},
      {"nothing typed", MB_YESNO | MB_DEFBUTTON2, [](TFormFixture&) {}, {}, IDNO, u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFormFixture f;
    f.First->SetFocus();
    Application->ProcessMessages();
    Integer answer = 0;
    String typed;
    f.First->OnKeyDown = TKeyEvent(&f, [&](TObject*, Word& key, TShiftState shift) {
      if (key != VK_DELETE || !(shift & ssCtrl)) return;
      if (c.TypeWhileItOpens) c.TypeWhileItOpens();
      answer = MessageBox(f.Form->Handle(), u"删除?", u"确认", c.Flags);
    });
    f.First->OnKeyPress = TKeyPressEvent(&f, [&](TObject*, Char& ch) { typed += ch; });
    {
      TQueueInputScope busy;
      TestKey(VK_DELETE, u"", tkCtrl);
      c.TypeAhead(f);
    }
    Application->ProcessMessages();
    EXPECT_EQ(answer, c.Answer);
    EXPECT_EQ(typed, c.TypedBehind);
  }
}

// A file name typed ahead of a save dialog (its Chinese part committed by
// the input method, with no key), and Enter, choose the file.
TEST(Dialogs, AFileNameTypedAheadAnswersASaveDialog) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "korvane_dialogs_test";
  std::filesystem::create_directories(dir);
  TFormFixture f;
  f.First->SetFocus();
  Application->ProcessMessages();
  TFileDialogResult result;
  f.First->OnKeyDown = TKeyEvent(&f, [&](TObject*, Word& key, TShiftState) {
    if (key != VK_F2) return;
    TFileDialogRequest request;
    request.InitialDir = UTF8ToString(dir.string());
    request.DefaultExt = u"xml";
    result = DialogService().SaveFile(f.Form->Handle(), request);
  });
  String typed;
  f.First->OnKeyPress = TKeyPressEvent(&f, [&](TObject*, Char& ch) { typed += ch; });
  {
    TQueueInputScope busy;
    TestKey(VK_F2);
    TestTypeText(u"ab图");
    TestKey(VK_RETURN, u"\r");
    TestTypeText(u"d");
  }
  Application->ProcessMessages();
  ASSERT_TRUE(result.Accepted);
  ASSERT_EQ(result.FileNames.size(), 1u);
  EXPECT_EQ(std::filesystem::path(StringToUTF8(result.FileNames[0])), dir / u8"ab图.xml");
  EXPECT_EQ(typed, u"d");
}

}  // namespace
