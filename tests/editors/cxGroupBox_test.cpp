#include "editors/cxGroupBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/rtl/encoding.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

class cxGroupBox : public ::testing::Test {
protected:
  void SetUp() override { EnsureGuiRuntime(); }
};

}  // namespace

TEST_F(cxGroupBox, CaptionPositions) {
  struct TCase {
    TcxCaptionAlignment Alignment;
    bool Shadow;
    TRect Caption;
  };
  // A 200 x 100 box; the caption measures 40 x 13.
  const TCase cases[] = {
      {alTopLeft, false, {8, 0, 48, 13}},        {alTopCenter, false, {80, 0, 120, 13}},
      {alTopRight, false, {152, 0, 192, 13}},    {alBottomLeft, false, {8, 85, 48, 98}},
      {alBottomCenter, false, {80, 85, 120, 98}}, {alBottomRight, false, {152, 85, 192, 98}},
      {alLeftTop, false, {-1, 8, 12, 48}},       {alLeftCenter, false, {-1, 30, 12, 70}},
      {alLeftBottom, false, {-1, 52, 12, 92}},   {alRightTop, false, {188, 8, 201, 48}},
      {alRightCenter, false, {188, 30, 201, 70}}, {alRightBottom, false, {188, 52, 201, 92}},
      {alCenterCenter, false, {80, 43, 120, 56}},
      // The shadow takes 3 pixels from the right and the bottom.
      {alTopCenter, true, {78, 0, 118, 13}},     {alTopRight, true, {149, 0, 189, 13}},
      {alLeftCenter, true, {-1, 28, 12, 68}},    {alCenterCenter, true, {78, 42, 118, 55}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(cxGroupBoxCaptionRect(c.Alignment, TSize{200, 100}, TSize{40, 13}, c.Shadow), c.Caption)
        << c.Alignment << " shadow " << c.Shadow;
}

TEST_F(cxGroupBox, FrameAndClientMargins) {
  struct TCase {
    TcxCaptionAlignment Alignment;
    bool Inplace;
    TRect Frame, Margins;
  };
  // Caption sample 16 high, border 1: the caption-side edge stands at
  // 16 div 2 - 1 + 1 = 8; the caption band is 16 + 3.
  const TCase cases[] = {
      {alTopLeft, false, {0, 8, 200, 100}, {1, 19, 1, 1}},
      {alBottomRight, false, {0, 0, 200, 92}, {1, 1, 1, 19}},
      {alLeftCenter, false, {7, 0, 200, 100}, {19, 1, 1, 1}},
      {alRightTop, false, {0, 0, 193, 100}, {1, 1, 19, 1}},
      {alCenterCenter, false, {0, 0, 200, 100}, {1, 1, 1, 1}},
      {alTopLeft, true, {0, 8, 200, 100}, {0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(cxGroupBoxFrameRect(c.Alignment, TSize{200, 100}, 16, 1), c.Frame) << c.Alignment;
    EXPECT_EQ(cxGroupBoxClientMargins(c.Alignment, 16, 1, c.Inplace), c.Margins) << c.Alignment;
  }
}

TEST_F(cxGroupBox, EffectiveColumnsAndRows) {
  struct TCase {
    Integer Columns, Items, Effective, Rows;
  };
  const TCase cases[] = {
      {4, 5, 3, 2},  // rebalanced: 2, 2, 1
      {3, 2, 2, 1},  {1, 3, 1, 3}, {2, 5, 2, 3},
      {4, 0, 1, 0},  // no items: one column, no rows, no division by zero
      {0, 4, 1, 4},  // stored as 1
      {-3, 2, 1, 2},
  };
  for (const TCase& c : cases) {
    TcxCustomButtonGroupProperties p(nullptr);
    p.SetColumns(c.Columns);
    EXPECT_GE(p.Columns(), 1);
    for (Integer i = 0; i < c.Items; ++i) p.Items()->Add();
    EXPECT_EQ(p.GetEffectiveColumns(), c.Effective) << c.Columns << "/" << c.Items;
    EXPECT_EQ(p.RowCount(), c.Rows) << c.Columns << "/" << c.Items;
  }
}

TEST_F(cxGroupBox, ItemPlacement) {
  TcxButtonGroupMetrics m;
  m.LeftOffset = 6;
  m.PlacementWidthAdjustment = -6;
  // Column width (200 - 6 - 4) div 2 = 95; area 79 high in 3 rows of 26,
  // the one pixel left over goes above the first row (1 div 2 = 0).
  const std::vector<TRect> five = cxButtonGroupItemRects(Rect(0, 0, 200, 100), Rect(2, 19, 2, 2), 5, 2, m);
  const std::vector<TRect> expected = {{8, 19, 103, 45},   {8, 45, 103, 71},   {8, 71, 103, 97},
                                       {103, 19, 198, 45}, {103, 45, 198, 71}};
  EXPECT_EQ(five, expected);
  // 23 pixels in 3 rows of 7: of the two left over, one goes above.
  const std::vector<TRect> three = cxButtonGroupItemRects(Rect(0, 0, 100, 23), Rect(0, 0, 0, 0), 3, 1, TcxButtonGroupMetrics{});
  EXPECT_EQ(three[0], Rect(0, 1, 100, 8));
  // No items, no cells; a box smaller than its margins gives empty cells.
  EXPECT_TRUE(cxButtonGroupItemRects(Rect(0, 0, 100, 50), Rect(1, 19, 1, 1), 0, 1, m).empty());
  for (const TRect& r : cxButtonGroupItemRects(Rect(0, 0, 30, 10), Rect(1, 19, 1, 1), 4, 1, m))
    EXPECT_EQ(r.Bottom - r.Top, 0);
}

TEST_F(cxGroupBox, ArrowKeysBetweenButtons) {
  struct TCase {
    Integer From;
    Word Key;
    Integer To;
  };
  // Five items in three rows: 0 1 2 in the first column, 3 4 in the second.
  const TCase cases[] = {
      {0, VK_RIGHT, 3}, {2, VK_RIGHT, 2}, {3, VK_LEFT, 0}, {0, VK_LEFT, 0}, {1, VK_UP, 0},
      {0, VK_UP, 0},    {3, VK_DOWN, 4},  {4, VK_DOWN, 4}, {2, VK_DOWN, 2}, {4, VK_LEFT, 1},
  };
  for (const TCase& c : cases) EXPECT_EQ(cxButtonGroupNavigate(c.From, c.Key, 5, 3), c.To) << c.From << " " << c.Key;
  EXPECT_EQ(cxButtonGroupNavigate(0, VK_DOWN, 0, 0), 0);
}

// The items answer as a list of captions (without images).
TEST_F(cxGroupBox, ItemsAnswerAsACaptionList) {
  TcxCustomButtonGroupProperties p(nullptr);
  for (const char16_t* caption : {u"甲", u"乙", u"丙"}) p.Items()->Add()->SetCaption(caption);
  const IcxItemCaptionList& list = *p.Items();
  ASSERT_EQ(list.CaptionCount(), 3);
  EXPECT_EQ(list.CaptionOf(1), u"乙");
  EXPECT_EQ(list.CaptionOf(3), u"");
  EXPECT_EQ(list.CaptionOf(-1), u"");
  EXPECT_EQ(list.ImageIndexOf(0), -1);
  EXPECT_EQ(list.SelectedImageIndexOf(0), -1);
  p.Items()->Delete(0);
  EXPECT_EQ(list.CaptionCount(), 2);
  EXPECT_EQ(list.CaptionOf(0), u"乙");
}

TEST_F(cxGroupBox, ItemChangesNotifyTheProperties) {
  TcxCustomButtonGroupProperties p(nullptr);
  Integer notices = 0;
  p.OnPropertiesChanged = TNotifyEvent(&notices, [&](TObject*) { ++notices; });
  TcxButtonGroupItem* item = p.Items()->Add();
  const Integer afterAdd = notices;
  EXPECT_GT(afterAdd, 0);
  item->SetCaption(u"A");
  item->SetCaption(u"A");  // no real change
  item->SetEnabled(false);
  EXPECT_EQ(notices, afterAdd + 2);
  TcxCustomButtonGroupProperties copy(nullptr);
  copy.Assign(&p);
  ASSERT_EQ(copy.Items()->Count(), 1);
  EXPECT_EQ(copy.Items()->Item(0)->Caption(), u"A");
  EXPECT_FALSE(copy.Items()->Item(0)->Enabled());
}

// ---- A shown group box -------------------------------------------------------------------------

namespace {

// A shown form (in clWhite) with a group box and a client-aligned panel in it.
struct TShownGroupBox : TTestForm {
  TShownGroupBox() : TTestForm(260, 180) {
    Form->SetColor(clWhite);
    Box = Place<TcxCustomGroupBox>(10, 10, 200, 120);
    Box->SetCaption(u"地层 Qq");
    Box->Style()->SetColor(clBtnFace);
    Child = new TPanel(Form);
    Child->SetParent(Box);
    Child->SetAlign(alClient);
    Child->SetBevelOuter(bvNone);  // no shadow-coloured bevel of its own
    ShowForm();
  }
  std::unique_ptr<TBitmap> Shot() {
    Application->ProcessMessages();
    auto picture = std::make_unique<TBitmap>(Box->Width(), Box->Height(), pf32bit);
    Box->PaintTo(picture->Canvas()->Handle(), 0, 0);
    return picture;
  }
  TcxCustomGroupBox* Box;
  TPanel* Child;
};

bool IsColor(const TBitmap& APicture, Integer X, Integer Y, TColor AColor) {
  return (APicture.PixelColor(X, Y) & 0xFFFFFF) == (ColorToRGB(AColor) & 0xFFFFFF);
}

}  // namespace

// A client-aligned child fills the area inside the border and the caption
// band, on every caption side: it never covers the caption.
TEST(cxGroupBoxShown, AlignedChildStaysOutOfTheCaptionBand) {
  TShownGroupBox f;
  for (Integer a = alTopLeft; a <= alCenterCenter; ++a) {
    const auto alignment = static_cast<TcxCaptionAlignment>(a);
    f.Box->SetAlignment(alignment);
    Application->ProcessMessages();
    const TRect margins = f.Box->ClientMargins();
    const TRect expected{margins.Left, margins.Top, f.Box->Width() - margins.Right, f.Box->Height() - margins.Bottom};
    EXPECT_EQ(f.Child->BoundsRect(), expected) << "alignment " << a;
    TRect common;
    if (alignment != alCenterCenter) {  // a centred caption stands over the children
      EXPECT_FALSE(IntersectRect(common, f.Child->BoundsRect(), f.Box->CaptionRect())) << "alignment " << a;
    }
  }
}

// The Shadow band on the right and at the bottom (below the caption band,
// the corners it leaves open in the parent's colour), for the caption sides
// that allow it; the style's Edges leave out the sides they do not hold.
TEST(cxGroupBoxShown, ShadowAndEdgesArePainted) {
  TShownGroupBox f;
  f.Box->Style()->SetBorderStyle(cbsSingle);
  f.Box->Style()->SetBorderColor(clNavy);
  f.Box->Style()->SetShadow(true);
  const Integer W = f.Box->Width(), H = f.Box->Height(), s = cxGroupBoxShadowWidth;
  struct {
    TcxCaptionAlignment Alignment;
    bool Shadow;
  } const cases[] = {{alTopLeft, true},     {alLeftCenter, true},    {alCenterCenter, true},
                     {alBottomLeft, false}, {alRightTop, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "alignment " << c.Alignment);
    f.Box->SetAlignment(c.Alignment);
    const std::unique_ptr<TBitmap> p = f.Shot();
    EXPECT_EQ(IsColor(*p, W - 2, H / 2, clBtnShadow), c.Shadow);
    EXPECT_EQ(IsColor(*p, W / 2, H - 2, clBtnShadow), c.Shadow);
    if (c.Shadow) {
      EXPECT_TRUE(IsColor(*p, W - s - 1, H / 2, clNavy));  // the frame stands left of the band
      if (c.Alignment != alLeftCenter) {
        EXPECT_TRUE(IsColor(*p, 1, H - 2, clWhite));  // the open corner shows the parent
      }
      const Integer top = c.Alignment == alTopLeft ? f.Box->CaptionSampleHeight() / 2 : 0;
      EXPECT_FALSE(IsColor(*p, W - 2, top + 1, clBtnShadow));  // the band starts below the frame's top
    }
  }
  // Without a border the shadow still shows, with its open corners in the
  // parent's colour.
  f.Box->Style()->SetBorderStyle(cbsNone);
  f.Box->SetAlignment(alTopLeft);
  {
    const std::unique_ptr<TBitmap> p = f.Shot();
    EXPECT_TRUE(IsColor(*p, W - 2, H / 2, clBtnShadow));
    EXPECT_TRUE(IsColor(*p, W / 2, H - 2, clBtnShadow));
    EXPECT_TRUE(IsColor(*p, 1, H - 2, clWhite));
    EXPECT_TRUE(IsColor(*p, W - 2, f.Box->CaptionSampleHeight() / 2 + 1, clWhite));
  }
  f.Box->Style()->SetBorderStyle(cbsSingle);
  // Edges: without the right and bottom sides no frame line shows there.
  f.Box->Style()->SetShadow(false);
  f.Box->SetAlignment(alTopLeft);
  f.Box->Style()->SetEdges(BorderBit(bLeft) | BorderBit(bTop));
  std::unique_ptr<TBitmap> p = f.Shot();
  EXPECT_TRUE(IsColor(*p, 0, H / 2, clNavy));
  EXPECT_FALSE(IsColor(*p, W - 1, H / 2, clNavy));
  EXPECT_FALSE(IsColor(*p, W / 2, H - 1, clNavy));
  f.Box->Style()->SetEdges(cxAllBorders);
  p = f.Shot();
  EXPECT_TRUE(IsColor(*p, W - 1, H / 2, clNavy));
}

// The 3D frame: etched with Ctl3D (its two open corners in the background
// colour), a window-frame line over a background line without it. A group
// inside with ParentCtl3D follows its parent; setting Ctl3D ends that.
TEST(cxGroupBoxShown, Ctl3DChoosesTheThreeDFrame) {
  TShownGroupBox f;
  f.Child->SetVisible(false);
  f.Box->Style()->SetBorderStyle(cbs3D);
  auto* inner = new TcxCustomGroupBox(f.Form);
  inner->SetParent(f.Box);
  inner->SetBounds(20, 30, 120, 60);
  inner->Style()->SetBorderStyle(cbs3D);
  inner->Style()->SetColor(clBtnFace);
  EXPECT_TRUE(f.Box->Ctl3D());
  EXPECT_TRUE(f.Box->ParentCtl3D());
  const Integer W = f.Box->Width(), H = f.Box->Height();
  const Integer top =
      cxGroupBoxFrameRect(alTopLeft, TSize{W, H}, f.Box->CaptionSampleHeight(), f.Box->BorderWidth()).Top;
  auto shotOf = [&](TcxCustomGroupBox* ABox) {
    Application->ProcessMessages();
    auto picture = std::make_unique<TBitmap>(ABox->Width(), ABox->Height(), pf32bit);
    ABox->PaintTo(picture->Canvas()->Handle(), 0, 0);
    return picture;
  };
  const struct {
    bool Ctl3D;
    TColor Outer, Inner;
  } cases[] = {{true, clBtnShadow, clBtnHighlight}, {false, clWindowFrame, clBtnFace}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ctl3D);
    f.Box->SetCtl3D(c.Ctl3D);
    EXPECT_FALSE(f.Box->ParentCtl3D());
    EXPECT_EQ(inner->Ctl3D(), c.Ctl3D) << "the inner group follows its parent";
    for (TcxCustomGroupBox* box : {f.Box, static_cast<TcxCustomGroupBox*>(inner)}) {
      const std::unique_ptr<TBitmap> p = shotOf(box);
      const Integer h = box->Height();
      EXPECT_TRUE(IsColor(*p, 0, h / 2, c.Outer));
      EXPECT_TRUE(IsColor(*p, 1, h / 2, c.Inner));
    }
    if (c.Ctl3D) {
      const std::unique_ptr<TBitmap> p = shotOf(f.Box);
      EXPECT_TRUE(IsColor(*p, W - 1, top, clBtnFace)) << "the open corner at the top right";
      EXPECT_TRUE(IsColor(*p, 0, H - 1, clBtnFace)) << "the open corner at the bottom left";
    }
  }
  // Its own setting takes the inner group off its parent's.
  inner->SetCtl3D(true);
  EXPECT_FALSE(inner->ParentCtl3D());
  EXPECT_TRUE(inner->Ctl3D());
  EXPECT_FALSE(f.Box->Ctl3D());
  inner->SetParentCtl3D(true);
  EXPECT_FALSE(inner->Ctl3D());
}

// Pictures of a group box with Shadow and its caption on each side.
TEST(cxGroupBoxShown, PictureOfEachCaptionSideWithShadow) {
  TShownGroupBox f;
  f.Child->SetVisible(false);
  f.Box->Style()->SetBorderStyle(cbsSingle);
  f.Box->Style()->SetShadow(true);
  const TcxCaptionAlignment sides[] = {alTopLeft, alBottomCenter, alLeftCenter, alRightTop, alCenterCenter};
  TBitmap sheet(5 * 210, 130, pf32bit);
  sheet.Canvas()->Brush()->SetColor(clWhite);
  sheet.Canvas()->FillRect(Rect(0, 0, sheet.Width(), sheet.Height()));
  Integer x = 0;
  for (TcxCaptionAlignment side : sides) {
    f.Box->SetAlignment(side);
    const std::unique_ptr<TBitmap> p = f.Shot();
    // The caption has ink in its rectangle.
    const TRect caption = f.Box->CaptionRect();
    Integer ink = 0;
    for (Integer y = std::max(0, caption.Top); y < std::min(p->Height(), caption.Bottom); ++y)
      for (Integer cx = std::max(0, caption.Left); cx < std::min(p->Width(), caption.Right); ++cx)
        ink += IsColor(*p, cx, y, clBtnFace) ? 0 : 1;
    EXPECT_GT(ink, 10) << "alignment " << side;
    sheet.Canvas()->Draw(x, 5, p.get());
    x += 210;
  }
  std::filesystem::path dir = std::filesystem::path(KORVANE_BINARY_DIR) / "pictures";
  std::filesystem::create_directories(dir);
  sheet.SaveToFile(UTF8ToString((dir / "groupbox_shadow_sides.png").string()));
}
