#include "platform/gui/imagelist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/rtl/encoding.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

class ImageListTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureGuiRuntime(); }

  // A strip of `count` 4 x 4 images on a fuchsia background: image i has a
  // 2 x 2 square of colours[i] at (1, 1).
  static std::unique_ptr<TBitmap> Strip(std::initializer_list<TColor> colours) {
    auto bmp = std::make_unique<TBitmap>(4 * static_cast<Integer>(colours.size()), 4, pf24bit);
    bmp->Canvas()->Brush()->SetColor(clFuchsia);
    bmp->Canvas()->FillRect({0, 0, bmp->Width(), 4});
    Integer i = 0;
    for (TColor c : colours) {
      bmp->Canvas()->Brush()->SetColor(c);
      bmp->Canvas()->FillRect({i * 4 + 1, 1, i * 4 + 3, 3});
      ++i;
    }
    return bmp;
  }

  static std::unique_ptr<TBitmap> Background(TColor color) {
    auto bmp = std::make_unique<TBitmap>(8, 8, pf32bit);
    bmp->Canvas()->Brush()->SetColor(color);
    bmp->Canvas()->FillRect({0, 0, 8, 8});
    return bmp;
  }
};

TEST_F(ImageListTest, AddCutsAStripIntoImagesOfTheListSize) {
  auto list = TImageList::CreateSize(4, 4);
  int changes = 0;
  list->OnChange = TNotifyEvent(&changes, [&changes](TObject*) { ++changes; });
  auto strip = Strip({clRed, clLime, clBlue});
  EXPECT_EQ(list->AddMasked(strip.get(), clDefault), 0);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Width(), 4);
  EXPECT_EQ(list->Height(), 4);
  EXPECT_EQ(list->Add(Strip({clNavy}).get(), nullptr), 3);
  EXPECT_EQ(list->Count(), 4);
  EXPECT_EQ(changes, 2);
  TBitmap empty;
  EXPECT_EQ(list->Add(&empty, nullptr), -1);

  TBitmap out;
  list->GetBitmap(1, &out);
  EXPECT_EQ(out.Width(), 4);
  EXPECT_EQ(out.PixelColor(1, 1), clLime);
  EXPECT_EQ(out.PixelColor(0, 0), clWhite) << "masked pixels come out white";
  EXPECT_THROW(list->GetBitmap(9, &out), EInvalidOperation);

  list->Delete(0);
  EXPECT_EQ(list->Count(), 3);
  list->GetBitmap(0, &out);
  EXPECT_EQ(out.PixelColor(1, 1), clLime);
  EXPECT_THROW(list->Delete(5), EInvalidOperation);
  list->SetWidth(8);  // a new size empties the list
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(ImageListTest, DrawLeavesOutMaskedPixels) {
  auto list = TImageList::CreateSize(4, 4);
  list->AddMasked(Strip({clRed}).get(), clFuchsia);
  auto plainMask = Strip({clRed});  // no mask: every pixel drawn
  list->Add(plainMask.get(), nullptr);
  auto bg = Background(clYellow);
  list->Draw(bg->Canvas(), 2, 2, 0);
  EXPECT_EQ(bg->PixelColor(3, 3), clRed);
  EXPECT_EQ(bg->PixelColor(2, 2), clYellow);
  list->Draw(bg->Canvas(), 2, 2, 1);
  EXPECT_EQ(bg->PixelColor(2, 2), clFuchsia);
  list->Draw(bg->Canvas(), 0, 0, 7);  // a bad index draws nothing
  list->Draw(nullptr, 0, 0, 0);

  // A background colour shows under masked pixels.
  auto bg2 = Background(clYellow);
  list->SetBkColor(clAqua);
  list->Draw(bg2->Canvas(), 2, 2, 0);
  EXPECT_EQ(bg2->PixelColor(2, 2), clAqua);
  EXPECT_EQ(bg2->PixelColor(3, 3), clRed);
}

TEST_F(ImageListTest, DisabledDrawingIsEmbossedInShadowAndHighlight) {
  auto list = TImageList::CreateSize(4, 4);
  list->AddMasked(Strip({clRed}).get(), clFuchsia);
  auto bg = Background(ColorToRGB(clBtnFace));
  list->Draw(bg->Canvas(), 2, 2, 0, false);
  EXPECT_EQ(bg->PixelColor(3, 3), ColorToRGB(clBtnShadow));
  EXPECT_EQ(bg->PixelColor(4, 4), ColorToRGB(clBtnShadow));
  EXPECT_EQ(bg->PixelColor(5, 5), ColorToRGB(clBtnHighlight)) << "the highlight shows below right";
  EXPECT_EQ(bg->PixelColor(2, 2), ColorToRGB(clBtnFace));
  SavePicture(bg.get(), "imagelist_disabled.png");
}

}  // namespace

// Each change of a list (add, replace, delete, clear, a new size or
// background; a list already empty does not change by Clear) reaches every registered link after OnChange, with the list
// as sender; a link that left or moved to another list hears no more.
TEST_F(ImageListTest, ChangeLinksHearEveryChangeOfTheirList) {
  auto list = TImageList::CreateSize(4, 4), other = TImageList::CreateSize(4, 4);
  std::vector<String> heard;
  list->OnChange = TNotifyEvent(this, [&](TObject*) { heard.push_back(u"list"); });
  TChangeLink first, second;
  first.OnChange = TNotifyEvent(this, [&](TObject* Sender) {
    EXPECT_EQ(Sender, first.Sender());
    heard.push_back(u"first");
  });
  second.OnChange = TNotifyEvent(this, [&](TObject*) { heard.push_back(u"second"); });
  first.SetSender(list.get());
  second.SetSender(list.get());
  auto strip = Strip({clRed, clBlue});
  const std::vector<std::function<void()>> changes = {
      [&] { list->Add(strip.get(), nullptr); },  [&] { list->Replace(0, strip.get(), nullptr); },
      [&] { list->SetBkColor(clWhite); },        [&] { list->Delete(0); },
      [&] { list->Clear(); },                    [&] { list->Add(strip.get(), nullptr); },
      [&] { list->SetHeight(8); },               // a new size clears the images
      [&] { list->SetWidth(8); }};               // and is a change of an empty list too
  for (size_t i = 0; i < changes.size(); ++i) {
    heard.clear();
    changes[i]();
    EXPECT_EQ(heard, (std::vector<String>{u"list", u"first", u"second"})) << "change " << i;
  }
  second.SetSender(other.get());
  heard.clear();
  list->Add(strip.get(), nullptr);
  EXPECT_EQ(heard, (std::vector<String>{u"list", u"first"}));
  heard.clear();
  other->Add(strip.get(), nullptr);
  EXPECT_EQ(heard, (std::vector<String>{u"second"}));
}

// Either side may go first: a freed list leaves its links without a sender,
// a freed link (even one freed by another link's handler) is not told.
TEST_F(ImageListTest, FreeingAListOrALinkFirstIsSafe) {
  auto list = TImageList::CreateSize(4, 4);
  auto strip = Strip({clRed});
  auto early = std::make_unique<TChangeLink>(), victim = std::make_unique<TChangeLink>();
  Integer victimCalls = 0;
  early->OnChange = TNotifyEvent(this, [&](TObject*) { victim.reset(); });
  victim->OnChange = TNotifyEvent(this, [&](TObject*) { ++victimCalls; });
  early->SetSender(list.get());
  victim->SetSender(list.get());
  list->Add(strip.get(), nullptr);
  EXPECT_EQ(victim, nullptr);
  EXPECT_EQ(victimCalls, 0);

  TChangeLink survivor;
  survivor.SetSender(list.get());
  list.reset();
  EXPECT_EQ(survivor.Sender(), nullptr);
  EXPECT_EQ(early->Sender(), nullptr);
  early.reset();  // must not touch the freed list
}
