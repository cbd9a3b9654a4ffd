/*
 * Tests the about dialog: its caption, border, labels, fonts and picture; that clicking OK ends
 * its modal run and hides it; that a missing or unreadable picture leaves the image empty without
 * throwing or showing any message; and that the shown window really draws its picture and labels.
 * Each case builds the dialog under a fresh program fixture and frees it at the end.
 */
#include "app/about.h"

#include <gtest/gtest.h>

#include "platform/gui/testinput.h"
#include "tests/app/apptestutil.h"

namespace {

using namespace app_test;

TEST(About, ShowsNameAndVersionAndClosesOnOk) {
  TProgramFixture f(true);
  auto* about = new Tfrm_about(nullptr);
  EXPECT_EQ(about->Caption(), u"关于");
  EXPECT_EQ(about->BorderStyle(), bsDialog);
  EXPECT_EQ(about->BorderIcons(), TBorderIcons(biSystemMenu | biMinimize));
  EXPECT_EQ(about->Label4->Caption(), u"Korvane");
  EXPECT_EQ(about->Label1->Caption(), u"Korvane");
  EXPECT_EQ(about->Label2->Caption(), u"版本：2.0");
  EXPECT_EQ(about->Label4->Font()->Name(), u"黑体");
  EXPECT_EQ(about->Label4->Font()->Height(), -19);
  EXPECT_EQ(about->Label1->Font()->Name(), u"宋体");
  EXPECT_GT(about->Image1->Picture()->Width(), 0);
  // The click goes to the button's centre while the dialog runs modally, so the dialog must end
  // its own modal loop for RunModal to return.
  RunModal(about, [&] { TestClick(about->btn_ok->Handle(), Middle(about->btn_ok)); });
  EXPECT_FALSE(about->Visible());
  // An empty Dialogs list means no message box came up while the dialog was open.
  EXPECT_TRUE(f.Dialogs.Texts.empty());
  about->Free();
}

TEST(About, AMissingOrDamagedPictureLeavesTheImageEmpty) {
  // Each pass makes its own fixture, so the images folder made for the damaged case does not reach
  // the missing case.
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "missing");
    TProgramFixture f;
    if (damaged) {
      fs::create_directories(f.Folder / "images");
      ExecSql((f.Folder / "images" / "about.png").string(), "");  // an empty database, not a picture
    }
    Tfrm_about* about = nullptr;
    // Building the dialog must not throw when the picture cannot be loaded.
    EXPECT_NO_THROW(about = new Tfrm_about(nullptr));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->Image1->Picture()->Graphic(), nullptr);
    EXPECT_TRUE(f.Dialogs.Texts.empty());
    about->Free();
  }
}

TEST(About, PictureShowsTheImageAndTheChineseLabels) {
  TProgramFixture f(true);
  auto* about = new Tfrm_about(nullptr);
  about->Show();
  // Handles waiting messages so the window is painted before its picture is taken.
  Application->ProcessMessages();
  auto picture = Picture(about, "about");
  const TColor background = about->Color();
  // Counts the pixels inside the image's area that differ from the form's background; more than
  // 2000 shows that the picture was drawn.
  EXPECT_GT(CountNot(*picture, about->Image1->BoundsRect(), background), 2000);
  for (TLabel* label : {about->Label4, about->Label1, about->Label2}) {
    EXPECT_GT(label->Width(), 20) << U8(label->Caption());
    EXPECT_GT(CountNot(*picture, label->BoundsRect(), background), 30) << U8(label->Caption());
  }
  // The large bold name is taller than the plain one.
  EXPECT_GT(about->Label4->Height(), about->Label1->Height());
  about->Hide();
  about->Free();
}

}  // namespace
