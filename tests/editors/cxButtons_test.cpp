#include "editors/cxButtons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/cxStandardPainters.h"
#include "foundation/cxUltraFlatPainters.h"
#include <vector>

#include "foundation/cxControls.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/testinput.h"
#include "platform/gui/imagelist.h"
#include "platform/rtl/encoding.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

TColor Rgb(TColor AColor) { return ColorToRGB(AColor) & 0xFFFFFF; }

// A strip of ACells cells of AHeight x AHeight, cell i filled with AColors[i]
// and a one-pixel olive border (the transparent colour).
std::unique_ptr<TBitmap> Strip(Integer ACells, Integer AHeight, const TColor* AColors) {
  auto b = std::make_unique<TBitmap>(ACells * AHeight, AHeight, pf24bit);
  for (Integer i = 0; i < ACells; ++i) {
    b->Canvas()->Brush()->SetColor(clOlive);
    b->Canvas()->FillRect(Rect(i * AHeight, 0, (i + 1) * AHeight, AHeight));
    b->Canvas()->Brush()->SetColor(AColors[i]);
    b->Canvas()->FillRect(Rect(i * AHeight + 1, 1, (i + 1) * AHeight - 1, AHeight - 1));
  }
  b->SetTransparentColor(clOlive);
  return b;
}

class cxButtons : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGuiRuntime();
    cxStandardPaintersRegister();
    cxUltraFlatPaintersRegister();
  }
};

}  // namespace

TEST_F(cxButtons, GlyphCountFollowsTheStripAndStaysWithinOneToFour) {
  struct TCase {
    Integer Width, Height, Before, After;
  };
  const TCase cases[] = {
      {64, 16, 1, 4},  // four square cells
      {80, 16, 1, 1},  // five cells: too many, one
      {50, 16, 2, 2},  // not a multiple: unchanged
      {16, 16, 3, 1},
  };
  for (const TCase& c : cases) {
    TcxButtonGlyph glyph;
    glyph.SetNumGlyphs(c.Before);
    TBitmap b(c.Width, c.Height);
    glyph.SetGlyph(&b);
    EXPECT_EQ(glyph.NumGlyphs(), c.After) << c.Width << "x" << c.Height;
  }

  TcxButtonGlyph glyph;
  const Integer requested[] = {0, -3, 9, 3, 4, 5};
  const Integer stored[] = {1, 1, 4, 3, 4, 4};
  for (size_t i = 0; i < std::size(requested); ++i) {
    glyph.SetNumGlyphs(requested[i]);
    EXPECT_EQ(glyph.NumGlyphs(), stored[i]) << requested[i];
  }
  // nullptr empties the bitmap; nothing is drawn, nothing divides by zero.
  glyph.SetGlyph(nullptr);
  EXPECT_TRUE(glyph.Glyph()->Empty());
  EXPECT_EQ(glyph.ImageIndexForState(cxbsNormal), -1);
  EXPECT_EQ(glyph.CellSize().cx, 0);
}

TEST_F(cxButtons, EachStateShowsACellOfTheStrip) {
  // Rows: NumGlyphs 1..4; columns: normal, hot, pressed, disabled, default.
  const TcxButtonState states[] = {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled, cxbsDefault};
  const Integer expected[4][5] = {
      {0, 0, 0, 0, 0},
      {0, 0, 0, 1, 0},  // pressed shows the up image below 3 cells
      {0, 0, 2, 1, 0},
      {0, 0, 2, 1, 0},
  };
  const TColor colors[] = {clRed, clBlue, clLime, clYellow};
  for (Integer n = 1; n <= 4; ++n) {
    TcxButtonGlyph glyph;
    auto strip = Strip(n, 12, colors);
    glyph.SetGlyph(strip.get());
    ASSERT_EQ(glyph.NumGlyphs(), n);
    for (size_t s = 0; s < std::size(states); ++s) {
      const Integer cell = glyph.CellOfImage(glyph.ImageOfState(states[s]));
      EXPECT_EQ(cell, expected[n - 1][s]) << n << " cells, state " << states[s];
      EXPECT_LT(cell, n);
      const Integer index = glyph.ImageIndexForState(states[s]);
      ASSERT_GE(index, 0);
      ASSERT_NE(glyph.GlyphList(), nullptr);
      EXPECT_EQ(glyph.GlyphList()->Width(), 12);
      auto image = std::make_unique<TBitmap>(12, 12, pf32bit);
      glyph.GlyphList()->GetBitmap(index, image.get());
      // The middle pixel is the colour of the cell shown (the disabled cell
      // of a 1-cell strip is embossed in the shadow colour).
      const TColor middle = image->PixelColor(6, 6);
      if (states[s] == cxbsDisabled && n == 1)
        EXPECT_EQ(middle, Rgb(clBtnShadow));
      else
        EXPECT_EQ(middle, Rgb(colors[cell])) << n << " cells, state " << states[s];
    }
  }
  // A count raised by hand over a one-cell bitmap never reads past it.
  TcxButtonGlyph glyph;
  auto strip = Strip(1, 12, colors);
  glyph.SetGlyph(strip.get());
  glyph.SetNumGlyphs(4);
  EXPECT_EQ(glyph.CellSize().cx, 3);
  EXPECT_LE((glyph.CellOfImage(glyph.ImageOfState(cxbsPressed)) + 1) * glyph.CellSize().cx, 12);
}

TEST_F(cxButtons, ColorsAssignAndUnassign) {
  TcxButtonColors colors(nullptr);
  colors.SetColor(cxbsHot, clRed);
  EXPECT_EQ(colors.AssignedColors(), cxButtonStateBit(cxbsHot));
  EXPECT_TRUE(colors.IsStored());
  colors.SetColor(cxbsHot, clNone);
  EXPECT_EQ(colors.AssignedColors(), 0);
  EXPECT_EQ(colors.Color(cxbsHot), clDefault);
  colors.SetColor(cxbsPressed, clBlue);
  colors.SetColor(cxbsNormal, clGreen);
  // Removing a bit restores its colour; a bit over a default colour drops.
  colors.SetAssignedColors(cxButtonStateBit(cxbsNormal) | cxButtonStateBit(cxbsDisabled));
  EXPECT_EQ(colors.AssignedColors(), cxButtonStateBit(cxbsNormal));
  EXPECT_EQ(colors.Color(cxbsPressed), clDefault);
  TcxButtonColors copy(nullptr);
  copy.Assign(&colors);
  EXPECT_EQ(copy.Color(cxbsNormal), clGreen);
  EXPECT_EQ(copy.AssignedColors(), colors.AssignedColors());
}

TEST_F(cxButtons, GlyphAndCaptionLayout) {
  struct TCase {
    const char* Name;
    TSize Client, Glyph, Caption;
    TButtonLayout Layout;
    Integer Margin, Spacing;
    bool RightToLeft;
    Integer Shift;
    TPoint GlyphPos;
    TRect Text;
  };
  const TCase cases[] = {
      // (75 - 47) div 3 = 9 for margin and spacing.
      {"auto both", {75, 25}, {16, 16}, {31, 13}, blGlyphLeft, -1, -1, false, 0, {9, 4}, {34, 5, 65, 18}},
      {"auto margin", {75, 25}, {16, 16}, {31, 13}, blGlyphLeft, -1, 4, false, 0, {12, 4}, {32, 5, 63, 18}},
      {"auto spacing", {75, 25}, {16, 16}, {31, 13}, blGlyphLeft, 2, -1, false, 0, {2, 4}, {31, 5, 62, 18}},
      {"right", {75, 25}, {16, 16}, {31, 13}, blGlyphRight, 2, 4, false, 0, {57, 4}, {22, 5, 53, 18}},
      {"right to left swaps", {75, 25}, {16, 16}, {31, 13}, blGlyphLeft, 2, 4, true, 0, {57, 4}, {22, 5, 53, 18}},
      {"top", {60, 50}, {16, 16}, {31, 13}, blGlyphTop, -1, 4, false, 0, {22, 8}, {14, 28, 45, 41}},
      {"bottom", {60, 50}, {16, 16}, {31, 13}, blGlyphBottom, 3, 4, false, 0, {22, 31}, {14, 14, 45, 27}},
      {"no caption: no spacing", {40, 20}, {16, 16}, {0, 0}, blGlyphLeft, -1, 4, false, 0, {12, 2}, {28, 9, 28, 9}},
      {"no glyph", {75, 25}, {0, 0}, {31, 13}, blGlyphLeft, -1, 4, false, 0, {22, 12}, {22, 5, 53, 18}},
      {"pressed shift", {75, 25}, {16, 16}, {31, 13}, blGlyphLeft, -1, -1, false, 1, {10, 5}, {35, 6, 66, 19}},
  };
  for (const TCase& c : cases) {
    const TcxButtonContentLayout l = cxCalcButtonContentLayout(c.Client, c.Glyph, c.Caption, c.Layout, c.Margin,
                                                               c.Spacing, c.RightToLeft, c.Shift);
    EXPECT_EQ(l.GlyphPos, c.GlyphPos) << c.Name;
    EXPECT_EQ(l.TextRect, c.Text) << c.Name;
  }
}

TEST_F(cxButtons, DropDownMenuPoint) {
  const TPoint origin{100, 200};
  const TSize button{80, 24};
  EXPECT_EQ(cxDropDownMenuPoint(origin, button, paLeft, 50, 1000), Point(100, 224));
  EXPECT_EQ(cxDropDownMenuPoint(origin, button, paRight, 50, 1000), Point(180, 224));
  EXPECT_EQ(cxDropDownMenuPoint(origin, button, paCenter, 50, 1000), Point(140, 224));
  // Crossing the bottom of the work area: above the button.
  EXPECT_EQ(cxDropDownMenuPoint(origin, button, paLeft, 100, 300), Point(100, 224 - 100 - 24 - 2));
}

TEST_F(cxButtons, ClicksByKind) {
  struct TCase {
    TcxButtonKind Kind;
    bool MouseFlag;
    Integer Clicks, MenuRequests;
  };
  const TCase cases[] = {
      {cxbkStandard, false, 1, 0},
      {cxbkDropDown, false, 0, 1},  // a keyboard click opens the menu
      {cxbkDropDown, true, 0, 0},   // the click of the press that opened the menu is swallowed
      {cxbkDropDownButton, false, 1, 0},
  };
  for (const TCase& c : cases) {
    TcxButton button(nullptr);
    button.SetKind(c.Kind);
    Integer clicks = 0, requests = 0;
    button.OnClick = TNotifyEvent(&clicks, [&](TObject*) { ++clicks; });
    button.OnDropDownMenuPopup = TcxButtonDropDownMenuPopupEvent(&requests, [&](TObject*, TPopupMenu*&, bool& AHandled) {
      ++requests;
      AHandled = true;
    });
    if (c.MouseFlag) {
      // A left press on the whole drop-down button opens the menu and marks
      // the press; the click that follows is swallowed.
      button.Perform(WM_LBUTTONDOWN, 0, 0);
      requests = 0;
    }
    button.Click();
    EXPECT_EQ(clicks, c.Clicks) << c.Kind << " " << c.MouseFlag;
    EXPECT_EQ(requests, c.MenuRequests) << c.Kind << " " << c.MouseFlag;
    EXPECT_FALSE(button.MenuVisible());
  }
}

TEST_F(cxButtons, ColorsAndDrawParamsReachThePicture) {
  TcxButton button(nullptr);
  button.SetBounds(0, 0, 80, 24);
  button.SetCaption(u"WWW");
  button.LookAndFeel()->SetKind(lfStandard);
  button.Colors()->SetColor(cxbsHot, clYellow);
  button.OnGetDrawParams =
      TcxButtonGetDrawParamsEvent(&button, [](TObject*, TcxButtonState AState, TFont* AFont, TColor&) {
        if (AState == cxbsHot) AFont->SetColor(clRed);
      });
  auto count = [&](TcxButtonState AState, TColor AColor) {
    TBitmap cell(80, 24, pf24bit);
    TcxCanvas canvas(cell.Canvas());
    button.PaintButton(&canvas, AState);
    Integer n = 0;
    for (Integer y = 0; y < 24; ++y)
      for (Integer x = 0; x < 80; ++x) n += cell.PixelColor(x, y) == Rgb(AColor);
    return n;
  };
  EXPECT_GT(count(cxbsHot, clYellow), 80 * 24 / 2);  // the face
  EXPECT_GT(count(cxbsHot, clRed), 0);               // the caption
  EXPECT_EQ(count(cxbsNormal, clYellow), 0);
  EXPECT_EQ(count(cxbsNormal, clRed), 0);
}

TEST_F(cxButtons, PictureInEachLook) {
  const TcxLookAndFeelKind kinds[] = {lfFlat, lfStandard, lfUltraFlat, lfOffice11};
  const TcxButtonState states[] = {cxbsNormal, cxbsHot, cxbsPressed, cxbsDefault, cxbsDisabled};
  const TcxButtonKind buttonKinds[] = {cxbkStandard, cxbkStandard, cxbkStandard, cxbkStandard, cxbkDropDownButton};
  constexpr Integer W = 90, H = 28, Gap = 6;
  TBitmap picture(std::size(states) * (W + Gap) + Gap, std::size(kinds) * (H + Gap) + Gap, pf24bit);
  picture.Canvas()->Brush()->SetColor(clBtnFace);
  picture.Canvas()->FillRect(Rect(0, 0, picture.Width(), picture.Height()));
  const TColor colors[] = {clRed, clBlue};
  auto strip = Strip(2, 16, colors);

  for (size_t k = 0; k < std::size(kinds); ++k)
    for (size_t s = 0; s < std::size(states); ++s) {
      TcxButton button(nullptr);
      button.SetBounds(0, 0, W, H);
      button.SetCaption(u"&Save");
      button.SetGlyph(strip.get());
      button.SetKind(buttonKinds[s]);
      button.LookAndFeel()->SetKind(kinds[k]);
      TBitmap cell(W, H, pf24bit);
      TcxCanvas canvas(cell.Canvas());
      button.PaintButton(&canvas, states[s]);
      // The glyph stands at its laid-out place: red (up cell) in every
      // state but disabled, which shows the strip's second (blue) cell.
      const TColor expected = states[s] == cxbsDisabled ? clBlue : clRed;
      bool found = false;
      for (Integer y = 0; y < H && !found; ++y)
        for (Integer x = 0; x < W / 2 && !found; ++x) found = cell.PixelColor(x, y) == Rgb(expected);
      EXPECT_TRUE(found) << "look " << kinds[k] << " state " << states[s];
      picture.Canvas()->Draw(Gap + s * (W + Gap), Gap + k * (H + Gap), &cell);
    }
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "korvane_buttons.png";
  picture.SaveToFile(UTF8ToString(file.string()));
  EXPECT_TRUE(std::filesystem::exists(file));
}

// A disabled caption is embossed: the highlight one pixel down and right,
// then the caption in the font's colour, so a colour OnGetDrawParams sets
// shows (the painter's disabled colour otherwise).
TEST_F(cxButtons, DisabledCaptionTakesTheDrawParamsColour) {
  TcxButton button(nullptr);
  button.SetBounds(0, 0, 90, 28);
  button.SetCaption(u"WWW");
  button.Font()->SetHeight(-20);
  button.Font()->SetStyle(TFontStyles{fsBold});
  button.LookAndFeel()->SetKind(lfStandard);
  TColor chosen = clNone;
  button.OnGetDrawParams =
      TcxButtonGetDrawParamsEvent(&button, [&chosen](TObject*, TcxButtonState, TFont* AFont, TColor&) {
        if (chosen != clNone) AFont->SetColor(chosen);
      });
  auto picture = [&] {
    auto cell = std::make_unique<TBitmap>(90, 28, pf24bit);
    TcxCanvas canvas(cell->Canvas());
    button.PaintButton(&canvas, cxbsDisabled);
    return cell;
  };
  auto count = [](const TBitmap& ACell, TColor AColor) {
    Integer n = 0;
    for (Integer y = 0; y < 28; ++y)
      for (Integer x = 0; x < 90; ++x) n += ACell.PixelColor(x, y) == Rgb(AColor);
    return n;
  };
  // Ink of a dark red (red well above green and blue).
  auto reddish = [](const TBitmap& ACell) {
    Integer n = 0;
    for (Integer y = 0; y < 28; ++y)
      for (Integer x = 0; x < 90; ++x) {
        const TColor c = ACell.PixelColor(x, y);
        const Integer r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        n += r >= 0x60 && g + 0x40 < r && b + 0x40 < r ? 1 : 0;
      }
    return n;
  };
  std::unique_ptr<TBitmap> plain = picture();
  EXPECT_EQ(reddish(*plain), 0);
  EXPECT_GT(count(*plain, clBtnHighlight), 10);  // the embossed light
  chosen = clMaroon;
  std::unique_ptr<TBitmap> coloured = picture();
  EXPECT_GT(reddish(*coloured), 20);
  EXPECT_GT(count(*coloured, clBtnHighlight), 10);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "korvane_button_disabled_colour.png";
  TBitmap sheet(200, 40, pf24bit);
  sheet.Canvas()->Brush()->SetColor(clWhite);
  sheet.Canvas()->FillRect(Rect(0, 0, 200, 40));
  sheet.Canvas()->Draw(4, 6, plain.get());
  sheet.Canvas()->Draw(104, 6, coloured.get());
  sheet.SaveToFile(UTF8ToString(file.string()));
}

namespace {

// Counts the windows made for it.
class TWindowCountingButton : public TcxButton {
public:
  using TcxButton::TcxButton;
  Integer Windows = 0;

protected:
  void CreateWnd() override {
    ++Windows;
    TcxButton::CreateWnd();
  }
};

}  // namespace

// The button is opaque and double buffered; a new Kind or look recreates
// its window.
TEST_F(cxButtons, OpaqueAndKindOrLookRecreatesTheWindow) {
  TTestForm window(200, 80);
  auto* button = window.Place<TWindowCountingButton>(10, 10, 90, 28);
  window.ShowForm();
  EXPECT_TRUE(button->ControlStyle() & csOpaque);
  EXPECT_TRUE(button->DoubleBuffered());
  EXPECT_FALSE(TButton(nullptr).DoubleBuffered());
  const Integer made = button->Windows;
  ASSERT_GT(made, 0);
  button->SetKind(cxbkDropDownButton);
  EXPECT_EQ(button->Windows, made + 1);
  button->SetKind(cxbkDropDownButton);  // no change
  EXPECT_EQ(button->Windows, made + 1);
  button->LookAndFeel()->SetKind(button->LookAndFeel()->Kind() == lfFlat ? lfStandard : lfFlat);
  EXPECT_EQ(button->Windows, made + 2);
  EXPECT_TRUE(button->HandleAllocated());
}

// A button without a glyph takes the picture of its action: the image at
// ImageIndex of the action list's Images, drawn on a fuchsia fill that then
// stands for its transparent part. No list, no images, an index out of
// range, or a glyph of its own leave the glyph as it was.
TEST_F(cxButtons, AnActionsImageBecomesAnEmptyGlyph) {
  auto images = TImageList::CreateSize(6, 6);
  {
    const TColor colors[] = {clRed, clBlue};
    auto strip = Strip(2, 6, colors);
    images->AddMasked(strip.get(), clOlive);
  }
  TActionList list(nullptr);
  list.SetImages(images.get());
  struct TCase {
    const char* Name;
    bool InList, OwnGlyph;
    Integer Index;
    TColor Centre;  // clNone: no glyph taken
  } const cases[] = {{"first image", true, false, 0, clRed}, {"second image", true, false, 1, clBlue},
                     {"index past the list", true, false, 2, clNone}, {"no index", true, false, -1, clNone},
                     {"no list", false, false, 1, clNone},           {"own glyph kept", true, true, 1, clNone}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAction action(nullptr);
    if (c.InList) action.SetActionList(&list);
    action.SetImageIndex(c.Index);
    TcxButton button(nullptr);
    const TColor own[] = {clLime};
    auto ownGlyph = Strip(1, 8, own);
    if (c.OwnGlyph) button.SetGlyph(ownGlyph.get());
    button.SetAction(&action);
    if (c.OwnGlyph) {
      EXPECT_EQ(button.Glyph()->Width(), 8);
      EXPECT_EQ(Rgb(button.Glyph()->Canvas()->Pixels(4, 4)), Rgb(clLime));
    } else if (c.Centre == clNone) {
      EXPECT_TRUE(button.Glyph()->Empty());
    } else {
      ASSERT_EQ(button.Glyph()->Width(), 6);
      EXPECT_EQ(Rgb(button.Glyph()->Canvas()->Pixels(3, 3)), Rgb(c.Centre));
      EXPECT_EQ(Rgb(button.Glyph()->Canvas()->Pixels(0, 5)), TColor(0xFF00FF));  // the olive border left out
      EXPECT_EQ(button.NumGlyphs(), 1);
    }
  }
  // An index set after linking gives the glyph too.
  TAction later(nullptr);
  later.SetActionList(&list);
  TcxButton button(nullptr);
  button.SetAction(&later);
  EXPECT_TRUE(button.Glyph()->Empty());
  later.SetImageIndex(1);
  ASSERT_FALSE(button.Glyph()->Empty());
  EXPECT_EQ(Rgb(button.Glyph()->Canvas()->Pixels(3, 3)), Rgb(clBlue));
}

// The glyph images of all buttons share one list per cell size: a slot
// given back is taken again, a list with no image left goes, and the cache
// goes with the last glyph.
TEST_F(cxButtons, GlyphImagesShareOneListPerSize) {
  const TColor red[] = {clRed}, blue[] = {clBlue};
  auto small = Strip(1, 12, red), other = Strip(1, 12, blue), large = Strip(1, 16, red);
  {
    TcxButtonGlyph a, b, c;
    ASSERT_NE(cxGlyphCache(), nullptr) << "made with the first glyph";
    const Integer listsBefore = cxGlyphCache()->ListCount();
    a.SetGlyph(small.get());
    b.SetGlyph(other.get());
    c.SetGlyph(large.get());
    const Integer upA = a.ImageIndexForState(cxbsNormal);
    const Integer disabledA = a.ImageIndexForState(cxbsDisabled);
    const Integer upB = b.ImageIndexForState(cxbsNormal);
    ASSERT_GE(c.ImageIndexForState(cxbsNormal), 0);
    EXPECT_EQ(a.GlyphList(), b.GlyphList()) << "one list for the 12-pixel cells";
    EXPECT_NE(a.GlyphList(), c.GlyphList());
    EXPECT_EQ(cxGlyphCache()->ListCount(), listsBefore + 2);
    EXPECT_EQ(a.ImageIndexForState(cxbsHot), upA) << "built once";
    TcxGlyphList* list = a.GlyphList();
    EXPECT_EQ(list->UsedCount(), 3);
    EXPECT_NE(upA, upB);
    EXPECT_NE(upA, disabledA);
    // A new picture gives A's slots back; B's next image takes the first.
    a.SetGlyph(other.get());
    EXPECT_EQ(a.GlyphList(), nullptr);
    EXPECT_EQ(list->UsedCount(), 1);
    EXPECT_FALSE(list->IsSlotUsed(upA));
    EXPECT_EQ(b.ImageIndexForState(cxbsDisabled), std::min(upA, disabledA));
    EXPECT_EQ(list->Count(), 3) << "no growth while a slot is free";
    // The 16-pixel list goes with its only image.
    c.SetGlyph(nullptr);
    EXPECT_EQ(cxGlyphCache()->ListCount(), listsBefore + 1);
    // What a slot shows is the image it holds.
    TBitmap shown(12, 12, pf32bit);
    list->GetBitmap(upB, &shown);
    EXPECT_EQ(Rgb(shown.PixelColor(6, 6)), Rgb(clBlue));
  }
  EXPECT_EQ(cxGlyphCache(), nullptr) << "freed with the last glyph";
}

namespace {

class TMarkedGlyph : public TcxButtonGlyph {
  KORVANE_CLASS(TMarkedGlyph, TcxButtonGlyph)
  TMarkedGlyph() = default;
};

class TMarkedGlyphButton : public TcxButton {
  KORVANE_CLASS(TMarkedGlyphButton, TcxButton)
  using TcxButton::TcxButton;
  TcxButtonGlyphClass GlyphClass() const override { return TMarkedGlyph::StaticClass(); }
};

// A menu of the library's own kind that records where it showed and the
// shortcut keys it was offered (Ctrl+M is its shortcut).
class TRecordingButtonMenu : public TComponent, public IcxPopupMenu {
public:
  explicit TRecordingButtonMenu(TComponent* AOwner) : TComponent(AOwner) {}
  std::vector<TPoint> Shown;
  std::vector<WPARAM> KeysOffered;
  void Popup(Integer X, Integer Y) override { Shown.push_back({X, Y}); }
  bool IsShortCutKey(TMessage& M) override {
    KeysOffered.push_back(M.WParam);
    return M.WParam == 'M';
  }
};

}  // namespace

// A derived button's glyph class is the one its glyph is made of.
TEST_F(cxButtons, TheGlyphIsMadeOfTheButtonsGlyphClass) {
  TMarkedGlyphButton marked(nullptr);
  EXPECT_NE(dynamic_cast<TMarkedGlyph*>(marked.ButtonGlyph()), nullptr);
  const TColor colors[] = {clRed, clBlue};
  auto strip = Strip(2, 8, colors);
  marked.SetGlyph(strip.get());
  EXPECT_EQ(marked.NumGlyphs(), 2);
  TcxButton plain(nullptr);
  EXPECT_EQ(plain.ButtonGlyph()->ClassType(), TcxButtonGlyph::StaticClass());
}

// The button's popup menu, of the library's kind: shown for a context
// request inside the button (from the keyboard at its top-left), not for
// one outside; its shortcuts act while the button has the focus.
TEST_F(cxButtons, PopupMenuOfTheLibrarysKind) {
  TTestForm window(240, 80);
  auto* button = window.Place<TcxButton>(10, 10, 100, 25);
  auto* menu = new TRecordingButtonMenu(window.Form);
  auto* notAMenu = new TComponent(window.Form);
  button->SetPopupMenu(notAMenu);
  EXPECT_EQ(button->PopupMenu(), nullptr);
  button->SetPopupMenu(menu);
  EXPECT_EQ(button->PopupMenu(), menu);
  window.ShowForm(button);

  const TPoint inside = button->ClientToScreen({30, 8});
  auto pointParam = [](const TPoint& P) { return LPARAM((P.Y << 16) | (P.X & 0xFFFF)); };
  button->Perform(WM_CONTEXTMENU, button->Handle(), pointParam(inside));
  ASSERT_EQ(menu->Shown.size(), 1u);
  EXPECT_EQ(menu->Shown[0], inside);
  button->Perform(WM_CONTEXTMENU, button->Handle(), pointParam(button->ClientToScreen({300, 8})));
  EXPECT_EQ(menu->Shown.size(), 1u);
  button->Perform(WM_CONTEXTMENU, button->Handle(), pointParam(TPoint{-1, -1}));
  ASSERT_EQ(menu->Shown.size(), 2u);
  EXPECT_EQ(menu->Shown[1], button->ClientToScreen({0, 0}));

  EXPECT_NE(button->Perform(CN_KEYDOWN, 'M', 0), 0);
  EXPECT_EQ(button->Perform(CN_KEYDOWN, 'Q', 0), 0);
  EXPECT_EQ(menu->KeysOffered, (std::vector<WPARAM>{'M', 'Q'}));
  // Through the keyboard: Ctrl+M reaches the menu.
  menu->KeysOffered.clear();
  TestKey('M', u"", tkCtrl);
  Application->ProcessMessages();
  EXPECT_EQ(menu->KeysOffered.size(), 1u);
  // A system key (Alt+M) is not the button's: its menu is not asked.
  menu->KeysOffered.clear();
  EXPECT_EQ(button->Perform(CN_SYSKEYDOWN, 'M', 0), 0);
  TestKey('M', u"m", tkAlt);
  Application->ProcessMessages();
  EXPECT_EQ(std::count(menu->KeysOffered.begin(), menu->KeysOffered.end(), WPARAM('M')), 0);

  menu->Free();
  EXPECT_EQ(button->PopupMenu(), nullptr);
}

// Alt or Shift with Up or Down, typed on a focused button, opens the menu
// of the drop-down part only (Shift+Up is not taken as the form's arrow
// navigation).
TEST_F(cxButtons, AltOrShiftWithAnArrowOpensTheDropDownPartsMenu) {
  struct TCase {
    const char* Name;
    TcxButtonKind Kind;
    Word Key;
    Cardinal Modifiers;
    Integer Opened;
  };
  const TCase cases[] = {
      {"drop-down part, Alt+Down", cxbkDropDownButton, VK_DOWN, tkAlt, 1},
      {"drop-down part, Shift+Up", cxbkDropDownButton, VK_UP, tkShift, 1},
      {"drop-down part, Down alone", cxbkDropDownButton, VK_DOWN, 0, 0},
      {"drop-down part, Alt+Left", cxbkDropDownButton, VK_LEFT, tkAlt, 0},
      {"whole drop-down, Alt+Down", cxbkDropDown, VK_DOWN, tkAlt, 0},
      {"standard, Alt+Down", cxbkStandard, VK_DOWN, tkAlt, 0},
  };
  for (const TCase& c : cases) {
    TTestForm window(240, 80);
    auto* button = window.Place<TcxButton>(10, 10, 100, 25);
    button->SetKind(c.Kind);
    Integer opened = 0;
    button->OnDropDownMenuPopup = TcxButtonDropDownMenuPopupEvent(&opened, [&](TObject*, TPopupMenu*&, bool& AHandled) {
      ++opened;
      AHandled = true;
    });
    window.ShowForm(button);
    TestKey(c.Key, u"", c.Modifiers);
    Application->ProcessMessages();
    EXPECT_EQ(opened, c.Opened) << c.Name;
  }
}
