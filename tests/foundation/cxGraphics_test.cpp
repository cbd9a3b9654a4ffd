/*
 * Checks the cxGraphics drawing layer by painting into small in-memory images and reading back
 * pixels, clip regions or return values. Picture turns part of an image into rows of legend
 * characters, so a whole shape can be compared as a vector of strings. TClip and RegionIs compare
 * GDI regions with lists of rectangles, and TCountedRegion counts how many regions the code under
 * test destroys. Two fixtures restore shared state after each case: cxGraphicsColors resets the
 * system colour table and cxGraphicsBlend rebinds AlphaBlend. The brush cache cases depend on the
 * order of their Lock, ReleaseColor and Unlock calls.
 */
#include "foundation/cxGraphics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/cxStyles.h"
#include "platform/rtl/encoding.h"
#include "tests/foundation/foundation_test.h"

namespace {

using namespace cxTest;

// ---- Helpers ------------------------------------------------------------------------------

using TLegend = std::vector<std::pair<TColor, char>>;

// The pixels of Rect as rows of characters: each colour of the legend becomes
// its character, any other colour '?'.
std::vector<std::string> Picture(const TBitmap& ABitmap, const TRect& ARect, const TLegend& ALegend) {
  // Rows run top to bottom and characters left to right, so rows[0][0] is the pixel at (Left,
  // Top); Right and Bottom are exclusive, as in every TRect loop here.
  std::vector<std::string> rows;
  for (Integer y = ARect.Top; y < ARect.Bottom; ++y) {
    std::string row;
    for (Integer x = ARect.Left; x < ARect.Right; ++x) {
      char c = '?';
      for (const auto& [color, ch] : ALegend)
        if (ABitmap.PixelColor(x, y) == (ColorToRGB(color) & 0xFFFFFF)) c = ch;
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

// The current clip region of a canvas (device coordinates), or nullptr when unclipped.
struct TClip {
  // The region is created before the constructor runs so GetClipRgn has a handle to fill; the
  // destructor frees it whether or not a clip was found.
  HRGN Region = CreateRectRgn(0, 0, 0, 0);
  bool Has = false;
  // GetClipRgn returns 1 only when the device context has a clip region, so Has is false for an
  // unclipped canvas and Region then stays empty.
  explicit TClip(TcxCanvas& ACanvas) { Has = GetClipRgn(ACanvas.GetHandle(), Region) == 1; }
  ~TClip() { DeleteObject(Region); }
  bool Equals(const std::vector<TRect>& ARects) const {
    // The expected region is deleted right after the comparison, so each call leaves no GDI handle
    // behind.
    HRGN expected = CreateRegionFromRects(ARects);
    bool same = EqualRgn(Region, expected);
    DeleteObject(expected);
    return same;
  }
};

// A region that counts its destructions.
class TCountedRegion : public TcxRegion {
public:
  using TcxRegion::TcxRegion;
  // Destroyed is static and shared by every instance, so each test that counts resets it to 0
  // first.
  ~TCountedRegion() override { ++Destroyed; }
  static inline int Destroyed = 0;
};

// Works like TClip::Equals on any region handle. The union cases pass overlapping rectangles, so
// the list describes the covered area rather than a partition.
bool RegionIs(HRGN ARegion, const std::vector<TRect>& ARects) {
  HRGN expected = CreateRegionFromRects(ARects);
  bool same = EqualRgn(ARegion, expected);
  DeleteObject(expected);
  return same;
}

// ---- Text flags -----------------------------------------------------------------------------

TEST(cxGraphicsTextFlags, EachFlagBecomesItsDrawTextFormat) {
  // Each case pairs a flag set with the exact DrawText format expected. DT_NOPREFIX appears in
  // every row except those with cxShowPrefix, so zero flags give DT_NOPREFIX alone and
  // cxShowPrefix alone gives 0.
  const struct {
    TcxTextFlags Flags;
    Cardinal Format;
  } cases[] = {
      {0, DT_NOPREFIX},
      {cxAlignLeft | cxAlignTop, DT_NOPREFIX},
      {cxAlignRight, DT_NOPREFIX | DT_RIGHT},
      {cxAlignHCenter, DT_NOPREFIX | DT_CENTER},
      {cxAlignBottom, DT_NOPREFIX | DT_BOTTOM},
      {cxAlignVCenter, DT_NOPREFIX | DT_VCENTER},
      {cxSingleLine, DT_NOPREFIX | DT_SINGLELINE},
      {cxDontClip, DT_NOPREFIX | DT_NOCLIP},
      {cxExpandTabs, DT_NOPREFIX | DT_EXPANDTABS},
      {cxShowPrefix, 0},
      {cxWordBreak, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL},
      {cxShowEndEllipsis, DT_NOPREFIX | DT_END_ELLIPSIS},
      {cxCalcRect, DT_NOPREFIX | DT_CALCRECT},
      {cxShowPathEllipsis, DT_NOPREFIX | DT_PATH_ELLIPSIS},
      // The caption-button flags of the painters: centred, single line, show prefix.
      {612, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
  };
  // The flags are printed on failure so the failing row of the table can be found.
  for (const auto& c : cases) EXPECT_EQ(TextFlagsToDrawTextFormat(c.Flags), c.Format) << "flags " << c.Flags;
}

// ---- Regions --------------------------------------------------------------------------------

TEST(cxGraphicsRegion, ConstructorsOffsetAndDestroyHandle) {
  // CreateFromRect and CreateFromBounds get the same four numbers, once as a rectangle and once as
  // left, top, right, bottom, and must give equal regions.
  std::unique_ptr<TcxRegion> fromRect(TcxRegion::CreateFromRect(Rect(1, 2, 5, 6)));
  EXPECT_TRUE(RegionIs(fromRect->Handle(), {Rect(1, 2, 5, 6)}));
  std::unique_ptr<TcxRegion> fromBounds(TcxRegion::CreateFromBounds(1, 2, 5, 6));
  EXPECT_TRUE(EqualRgn(fromRect->Handle(), fromBounds->Handle()));
  std::unique_ptr<TcxRegion> empty(TcxRegion::CreateEmpty());
  EXPECT_EQ(RegionKind(empty->Handle()), NULLREGION);
  // CreateFromHandle must keep this very handle, so Handle() returns it unchanged; the test does
  // not delete it itself.
  HRGN handle = CreateRectRgn(0, 0, 3, 3);
  std::unique_ptr<TcxRegion> adopted(TcxRegion::CreateFromHandle(handle));
  EXPECT_EQ(adopted->Handle(), handle);

  // Moving (1, 2, 5, 6) by (10, -2) gives (11, 0, 15, 4).
  fromRect->Offset(10, -2);
  EXPECT_TRUE(RegionIs(fromRect->Handle(), {Rect(11, 0, 15, 4)}));

  // After DestroyHandle the handle is null, and the following Offset and second DestroyHandle must
  // then change nothing and not fail.
  adopted->DestroyHandle();
  EXPECT_EQ(adopted->Handle(), nullptr);
  adopted->Offset(1, 1);  // harmless on a region without handle
  adopted->DestroyHandle();
}

TEST(cxGraphicsRegion, CombineWithEachOperation) {
  // a and b overlap in the square (5, 5, 10, 10), so each operation gives a different result.
  const TRect a = Rect(0, 0, 10, 10), b = Rect(5, 5, 15, 15);
  const struct {
    TcxRegionOperation Operation;
    std::vector<TRect> Expected;
  } cases[] = {
      {roCopy, {b}},
      {roUnion, {a, b}},
      {roSubtract, {Rect(0, 0, 10, 5), Rect(0, 5, 5, 10)}},
      {roIntersect, {Rect(5, 5, 10, 10)}},
  };
  // roCopy replaces a with b. roSubtract removes b from a and leaves an L made of the top band (0,
  // 0, 10, 5) and the strip (0, 5, 5, 10) below it.
  for (const auto& c : cases) {
    // Both regions are built fresh in every pass, so one operation's result never feeds into the
    // next.
    TcxRegion region(a);
    TcxRegion other(b);
    // Passing false keeps the argument alive so the next line can check it.
    region.CombineWith(&other, c.Operation, false);
    EXPECT_TRUE(RegionIs(region.Handle(), c.Expected)) << "operation " << c.Operation;
    EXPECT_TRUE(RegionIs(other.Handle(), {b}));  // the argument is left alone
  }
}

TEST(cxGraphicsRegion, CombineWithFreesTheArgumentOnlyWhenAsked) {
  // Reset because the ApplyClipRegion test uses the same shared counter.
  TCountedRegion::Destroyed = 0;
  TcxRegion region(Rect(0, 0, 4, 4));
  // With true, CombineWith owns the heap region and destroys it, so the counter reaches 1. The
  // union of (0, 0, 4, 4) and (2, 0, 6, 4) is (0, 0, 6, 4).
  region.CombineWith(new TCountedRegion(Rect(2, 0, 6, 4)), roUnion, true);
  EXPECT_EQ(TCountedRegion::Destroyed, 1);
  EXPECT_TRUE(RegionIs(region.Handle(), {Rect(0, 0, 6, 4)}));

  TCountedRegion kept(Rect(0, 0, 1, 1));
  // Subtracting (0, 0, 1, 1) cuts out the top-left pixel. kept is not destroyed because false was
  // passed, so the counter stays at 1.
  region.CombineWith(&kept, roSubtract, false);
  EXPECT_EQ(TCountedRegion::Destroyed, 1);

  // Combining a region with itself never frees it; a null argument changes nothing.
  region.CombineWith(&region, roUnion, true);
  region.CombineWith(nullptr, roCopy, true);
  // The expected shape is still (0, 0, 6, 4) without its corner pixel, given as the two bands (1,
  // 0, 6, 4) and (0, 1, 1, 4). Self-union adds nothing and the null roCopy left it as it was.
  EXPECT_TRUE(RegionIs(region.Handle(), {Rect(1, 0, 6, 4), Rect(0, 1, 1, 4)}));
}

// ---- Bands, borders, fills ------------------------------------------------------------------

const TLegend kLegend = {{clWhite, '.'}, {clRed, 'R'}, {clBlue, 'B'}, {clLime, 'G'}, {clBlack, 'K'}};

TEST(cxGraphicsCanvas, DrawBorderBandsByBordersAndWidth) {
  // The rectangle leaves a one-pixel white margin in the 8 x 7 image, so any band that reaches
  // outside it shows up as a letter on an edge row or column.
  const TRect r = Rect(1, 1, 7, 6);
  const struct {
    TcxBorders Borders;
    Integer Width;
    std::vector<std::string> Expected;
  } cases[] = {
      {BorderBit(bLeft) | BorderBit(bTop), 1,
       {"........", ".RRRRRR.", ".R......", ".R......", ".R......", ".R......", "........"}},
      {cxAllBorders, 2,
       {"........", ".RRRRRR.", ".RRRRRR.", ".RR..RR.", ".RRRRRR.", ".RRRRRR.", "........"}},
      {BorderBit(bBottom), 1,
       {"........", "........", "........", "........", "........", ".RRRRRR.", "........"}},
      // A band wider than the rectangle covers it and no more.
      {BorderBit(bRight), 10,
       {"........", ".RRRRRR.", ".RRRRRR.", ".RRRRRR.", ".RRRRRR.", ".RRRRRR.", "........"}},
      {cxAllBorders, 0,
       {"........", "........", "........", "........", "........", "........", "........"}},
  };
  // Each case gets a new white image. At width 2 with all borders, the 6 x 5 rectangle keeps a 2 x
  // 1 hole at (3, 3)-(4, 3); at width 0 nothing is drawn.
  for (const auto& c : cases) {
    TImage image(8, 7);
    image.Canvas.DrawBorderBands(r, clRed, c.Borders, c.Width);
    EXPECT_EQ(Picture(image.Bitmap, Rect(0, 0, 8, 7), kLegend), c.Expected) << "borders " << c.Borders;
  }
}

TEST(cxGraphicsCanvas, DrawBorderBandsColourChoices) {
  TImage image(4, 3);
  image.Canvas.SetBrushColor(clBlue);
  image.Canvas.DrawBorderBands(Rect(0, 0, 4, 3), clDefault, BorderBit(bLeft), 1);  // the current brush
  image.Canvas.DrawBorderBands(Rect(0, 0, 4, 3), clNone, cxAllBorders, 1);         // paints nothing
  image.Canvas.DrawBorderBands(Rect(3, 0, 3, 3), clRed, cxAllBorders, 1);          // empty: nothing
  // Only column 0 is blue: clDefault used the brush set above, while the clNone call and the
  // zero-width rectangle (3, 0, 3, 3) changed no pixel.
  EXPECT_EQ(Picture(image.Bitmap, Rect(0, 0, 4, 3), kLegend), (std::vector<std::string>{"B...", "B...", "B..."}));
}

TEST(cxGraphicsCanvas, DrawTwoColorBordersGivesSharedCornersToTheSecondColour) {
  TImage image(8, 7);
  // Width 2 on every side: left and top bands in red, right and bottom in blue. Where a red band
  // meets a blue one, the 2 x 2 corner at the top right and at the bottom left goes to blue.
  image.Canvas.DrawTwoColorBorders(Rect(1, 1, 7, 6), clRed, 2, cxAllBorders, clBlue);
  EXPECT_EQ(Picture(image.Bitmap, Rect(0, 0, 8, 7), kLegend),
            (std::vector<std::string>{"........", ".RRRRBB.", ".RRRRBB.", ".RR..BB.", ".BBBBBB.", ".BBBBBB.",
                                      "........"}));
}

TEST(cxGraphicsCanvas, DrawEdgeRingColours) {
  // Each case gives the colour of the left/top half and of the right/bottom half of a one-pixel
  // ring. The sunken rows swap which half gets the darker colour of the raised rows.
  const struct {
    bool Sunken, Outer;
    TColor LeftTop, RightBottom;
  } cases[] = {
      {false, true, cl3DLight, cl3DDkShadow},
      {false, false, clBtnHighlight, clBtnShadow},
      {true, true, clBtnShadow, clBtnHighlight},
      {true, false, cl3DDkShadow, cl3DLight},
  };
  for (const auto& c : cases) {
    // The lime background shows which pixels the ring left alone.
    TImage image(6, 6, clLime);
    image.Canvas.DrawEdgeRing(Rect(1, 1, 5, 5), c.Sunken, c.Outer, cxAllBorders);
    SCOPED_TRACE(testing::Message() << "sunken " << c.Sunken << " outer " << c.Outer);
    // (1, 1) and (1, 3) lie on the left and top edges; the corners (4, 1) and (1, 4) belong to the
    // right/bottom colour.
    EXPECT_EQ(image.At(1, 1), RGBOf(c.LeftTop));
    EXPECT_EQ(image.At(1, 3), RGBOf(c.LeftTop));
    EXPECT_EQ(image.At(4, 1), RGBOf(c.RightBottom));  // top-right corner
    EXPECT_EQ(image.At(1, 4), RGBOf(c.RightBottom));  // bottom-left corner
    EXPECT_EQ(image.At(4, 4), RGBOf(c.RightBottom));
    EXPECT_EQ(image.At(2, 2), RGBOf(clLime));  // one pixel wide
  }
  TImage partial(6, 6, clLime);
  // With only the top border, the left edge at (1, 2) stays lime. The top row still reaches (4, 1)
  // in the sunken outer left/top colour.
  partial.Canvas.DrawEdgeRing(Rect(1, 1, 5, 5), true, true, BorderBit(bTop));
  EXPECT_EQ(partial.At(1, 2), RGBOf(clLime));
  EXPECT_EQ(partial.At(4, 1), RGBOf(clBtnShadow));
}

// A 3 x 2 tile whose pixels are all different.
std::unique_ptr<TBitmap> MakeTile() {
  // Red is 40 + 50x (40, 90, 140) and green is 60 + 100y (60, 160), so all six pixels differ and a
  // wrong tile offset shows as a wrong colour.
  auto tile = std::make_unique<TBitmap>(3, 2, pf24bit);
  for (Integer y = 0; y < 2; ++y)
    for (Integer x = 0; x < 3; ++x) tile->Canvas()->SetPixels(x, y, RGB(Byte(40 + 50 * x), Byte(60 + 100 * y), 7));
  return tile;
}

TEST(cxGraphicsCanvas, FillRectOrTileBitmapAnchorsTilesAtTheOrigin) {
  std::unique_ptr<TBitmap> tile = MakeTile();
  // whole is filled in one call and patched in three pieces that cover the same logical rectangle.
  // Equal pixels show the tiles line up with the logical origin and not with each rectangle's
  // corner.
  TImage whole(12, 7), patched(12, 7);
  // Logical coordinates start at -5, -3 in the top-left pixel.
  for (TImage* image : {&whole, &patched}) SetWindowOrgEx(image->Canvas.GetHandle(), -5, -3, nullptr);
  // Logical (-5, -3, 5, 3) is device (0, 0, 10, 6), so columns 10-11 and row 6 stay white.
  whole.Canvas.FillRectOrTileBitmap(Rect(-5, -3, 5, 3), tile.get());
  patched.Canvas.FillRectOrTileBitmap(Rect(-5, -3, -1, 3), tile.get());
  patched.Canvas.FillRectOrTileBitmap(Rect(-1, -3, 5, 1), tile.get());
  patched.Canvas.FillRectOrTileBitmap(Rect(-1, 1, 5, 3), tile.get());
  for (Integer y = 0; y < 7; ++y)
    for (Integer x = 0; x < 12; ++x) {
      TColor expected = clWhite;
      if (x < 10 && y < 6) {
        // lx and ly are logical coordinates. The double modulo keeps the tile index non-negative:
        // lx = -5 gives ((-5 % 3) + 3) % 3 = 1.
        Integer lx = x - 5, ly = y - 3;
        expected = tile->PixelColor(((lx % 3) + 3) % 3, ((ly % 2) + 2) % 2);
      }
      // ASSERT stops at the first wrong pixel instead of reporting up to 84 failures.
      ASSERT_EQ(whole.At(x, y), expected) << x << "," << y;
      ASSERT_EQ(patched.At(x, y), expected) << x << "," << y;
    }
}

TEST(cxGraphicsCanvas, FillRectOrTileBitmapWithoutBitmapUsesTheBrush) {
  TImage image(4, 2);
  TBitmap emptyBitmap;
  image.Canvas.SetBrushColor(clRed);
  // Together with the next two calls this fills columns 0-1 with a null bitmap, column 2 with an
  // empty bitmap and column 3 with an empty rectangle. "RRR." shows that both kinds of missing
  // bitmap fall back to the red brush, while the empty rectangle paints nothing.
  image.Canvas.FillRectOrTileBitmap(Rect(0, 0, 2, 2), nullptr);
  image.Canvas.FillRectOrTileBitmap(Rect(2, 0, 3, 2), &emptyBitmap);
  image.Canvas.FillRectOrTileBitmap(Rect(3, 0, 3, 2), nullptr);  // empty rectangle
  EXPECT_EQ(Picture(image.Bitmap, Rect(0, 0, 4, 2), kLegend), (std::vector<std::string>{"RRR.", "RRR."}));
}

TEST(cxGraphicsCanvas, DrawFramedFillFramesChosenSidesAndFillsTheInside) {
  TImage image(7, 5);
  // A width-1 frame on the left and top only: row 0 and column 0 are red, and the blue inside
  // reaches the right and bottom edges because those sides have no frame.
  image.Canvas.DrawFramedFill(Rect(0, 0, 7, 5), nullptr, clBlue, 1, clRed, BorderBit(bLeft) | BorderBit(bTop));
  EXPECT_EQ(Picture(image.Bitmap, Rect(0, 0, 7, 5), kLegend),
            (std::vector<std::string>{"RRRRRRR", "RBBBBBB", "RBBBBBB", "RBBBBBB", "RBBBBBB"}));

  std::unique_ptr<TBitmap> tile = MakeTile();
  image.Fill(clWhite);
  // A width-2 frame on all four sides of the 7 x 5 rectangle leaves the inside (2, 2, 5, 3) for
  // the tiles.
  image.Canvas.DrawFramedFill(Rect(0, 0, 7, 5), tile.get(), clBlue, 2, clRed, cxAllBorders);
  EXPECT_EQ(image.At(1, 1), RGBOf(clRed));
  EXPECT_EQ(image.At(2, 2), tile->PixelColor(2, 0));  // the grid is the canvas's, not the inside's
  // (4, 2) maps to tile column 4 % 3 = 1 and row 2 % 2 = 0, and (2, 2) before it to column 2.
  EXPECT_EQ(image.At(4, 2), tile->PixelColor(1, 0));
  EXPECT_EQ(image.At(5, 3), RGBOf(clRed));

  // The lime fill shows what the clNone call leaves untouched.
  image.Fill(clLime);
  image.Canvas.DrawFramedFill(Rect(0, 0, 7, 5), nullptr, clNone, 1, clRed, cxAllBorders);
  EXPECT_EQ(image.At(3, 2), RGBOf(clLime));  // clNone leaves the inside
}

// ---- Inversion and focus ------------------------------------------------------------------------

TEST(cxGraphicsCanvas, InvertFrameInvertsEachPixelOnce) {
  TImage image(10, 8);
  // The copy mode is set before the call so the check after it shows that InvertFrame leaves the
  // mode as it found it.
  image.Canvas.Canvas()->SetCopyMode(cmSrcCopy);
  // A width-2 frame inside (1, 1, 9, 7) turns white to black. The corners are black, not white, so
  // no pixel was inverted twice.
  image.Canvas.InvertFrame(Rect(1, 1, 9, 7), 2);
  EXPECT_EQ(Picture(image.Bitmap, Rect(0, 0, 10, 8), kLegend),
            (std::vector<std::string>{"..........", ".KKKKKKKK.", ".KKKKKKKK.", ".KK....KK.", ".KK....KK.",
                                      ".KKKKKKKK.", ".KKKKKKKK.", ".........."}));
  EXPECT_EQ(image.Canvas.Canvas()->CopyMode(), cmSrcCopy);

  // Bands wider than half the rectangle meet and never overlap.
  image.Fill(clWhite);
  // Width 3 in a 5 x 3 rectangle would make the bands overlap, yet all 15 pixels come out black.
  image.Canvas.InvertFrame(Rect(1, 1, 6, 4), 3);
  EXPECT_EQ(Picture(image.Bitmap, Rect(0, 0, 7, 5), kLegend),
            (std::vector<std::string>{".......", ".KKKKK.", ".KKKKK.", ".KKKKK.", "......."}));

  // Inverting the area turns those 15 black pixels white again, so all 80 pixels of the 10 x 8
  // image are white.
  image.Canvas.InvertArea(Rect(1, 1, 6, 4));
  EXPECT_EQ(CountColor(image.Bitmap, clWhite), 80);
}

TEST(cxGraphicsCanvas, DrawFocusFrameIsDottedAndUndoesItself) {
  TImage image(12, 8);
  // On white, the dotted frame turns some edge pixels black: more than ten of them, with (1, 1)
  // and (2, 1) differing.
  image.Canvas.DrawFocusFrame(Rect(1, 1, 11, 7));
  EXPECT_GT(CountColor(image.Bitmap, clBlack), 10);
  EXPECT_EQ(image.At(5, 4), RGBOf(clWhite));  // the inside is left alone
  EXPECT_NE(image.At(1, 1), image.At(2, 1));  // dots
  // A second call inverts the same pixels back, so all 96 pixels of the 12 x 8 image are white
  // again.
  image.Canvas.DrawFocusFrame(Rect(1, 1, 11, 7));
  EXPECT_EQ(CountColor(image.Bitmap, clWhite), 96);
}

// ---- Glyphs and rotation --------------------------------------------------------------------

// A 4 x 4 glyph: a magenta border (its transparent colour) around a blue 2 x 2 centre.
std::unique_ptr<TBitmap> MakeGlyph() {
  auto glyph = std::make_unique<TBitmap>(4, 4, pf24bit);
  glyph->Canvas()->Brush()->SetColor(clFuchsia);
  glyph->Canvas()->FillRect(Rect(0, 0, 4, 4));
  glyph->Canvas()->Brush()->SetColor(clBlue);
  glyph->Canvas()->FillRect(Rect(1, 1, 3, 3));
  return glyph;
}

TEST(cxGraphicsCanvas, DrawGlyphBitmapEnabledReplacesTheTransparentColour) {
  std::unique_ptr<TBitmap> glyph = MakeGlyph();
  TImage image(8, 8, clYellow);
  // The style is set before the call so the check afterwards shows it was restored.
  image.Canvas.GetBrush()->SetStyle(bsClear);
  // Enabled with a lime background: the magenta border pixels become lime, the blue centre stays,
  // and (1, 1) outside the glyph keeps its yellow.
  image.Canvas.DrawGlyphBitmap(2, 2, clLime, true, glyph.get());
  EXPECT_EQ(image.At(2, 2), RGBOf(clLime));
  EXPECT_EQ(image.At(3, 3), RGBOf(clBlue));
  EXPECT_EQ(image.At(1, 1), RGBOf(clYellow));
  EXPECT_EQ(image.Canvas.GetBrush()->Style(), bsClear);  // restored

  image.Fill(clYellow);
  // With clNone, the transparent pixels let the yellow show through, so (2, 2) stays yellow while
  // the centre (4, 4) is blue.
  image.Canvas.DrawGlyphBitmap(2, 2, clNone, true, glyph.get());
  EXPECT_EQ(image.At(2, 2), RGBOf(clYellow));
  EXPECT_EQ(image.At(4, 4), RGBOf(clBlue));
  EXPECT_EQ(image.Canvas.GetBrush()->Style(), bsSolid);

  image.Canvas.DrawGlyphBitmap(0, 0, clLime, true, nullptr);  // nothing
}

TEST(cxGraphicsCanvas, DrawGlyphBitmapDisabledIsEmbossed) {
  std::unique_ptr<TBitmap> glyph = MakeGlyph();
  glyph->SetTransparentColor(clFuchsia);  // fixed mode
  for (TColor background : {clLime, clNone}) {
    SCOPED_TRACE(background == clNone ? "clNone" : "lime");
    TImage image(8, 8, clYellow);
    // The glyph covers (2, 2)-(5, 5) and its opaque 2 x 2 centre is at (3, 3)-(4, 4). (5, 2) is a
    // transparent border pixel, and (6, 6) lies past the glyph.
    image.Canvas.DrawGlyphBitmap(2, 2, background, false, glyph.get());
    // Where the glyph is transparent, clNone leaves the yellow and lime fills those pixels.
    TColor left = background == clNone ? clYellow : clLime;
    EXPECT_EQ(image.At(2, 2), RGBOf(left));
    EXPECT_EQ(image.At(3, 3), RGBOf(clBtnShadow));
    EXPECT_EQ(image.At(4, 4), RGBOf(clBtnShadow));
    EXPECT_EQ(image.At(5, 5), RGBOf(clBtnHighlight));  // the highlight one pixel down and right
    EXPECT_EQ(image.At(5, 2), RGBOf(left));
    EXPECT_EQ(image.At(6, 6), RGBOf(clYellow));
  }
}

TEST(cxGraphicsCanvas, RotateBitmapMovesEveryPixel) {
  const Integer w = 3, h = 2;
  // Each of the six pixels gets its own colour, so every target position can be checked on its
  // own.
  auto colorOf = [](Integer x, Integer y) { return RGB(Byte(10 + 40 * x), Byte(20 + 100 * y), 3); };
  // Where the pixel (x, y) lands.
  const struct {
    // Operations 1 and 2 swap width and height. Operation 1 sends (0, 0) to (0, 2) and operation 2
    // sends it to (1, 0); operation 3 sends it to (2, 1). Mirror adds a flip: with operation 0 a
    // vertical one.
    Integer Operation;
    bool Mirror;
    TPoint (*Target)(Integer x, Integer y);
  } cases[] = {
      {0, false, [](Integer x, Integer y) { return TPoint{x, y}; }},
      {0, true, [](Integer x, Integer y) { return TPoint{x, 1 - y}; }},
      {1, false, [](Integer x, Integer y) { return TPoint{y, 2 - x}; }},
      {1, true, [](Integer x, Integer y) { return TPoint{y, x}; }},
      {2, false, [](Integer x, Integer y) { return TPoint{1 - y, x}; }},
      {2, true, [](Integer x, Integer y) { return TPoint{1 - y, 2 - x}; }},
      {3, false, [](Integer x, Integer y) { return TPoint{2 - x, 1 - y}; }},
      {3, true, [](Integer x, Integer y) { return TPoint{2 - x, y}; }},
      {7, true, [](Integer x, Integer y) { return TPoint{x, y}; }},  // unknown: nothing
  };
  for (const auto& c : cases) {
    // A fresh bitmap in every pass, because RotateBitmap changes the bitmap it is given.
    TBitmap bitmap(w, h, pf24bit);
    for (Integer y = 0; y < h; ++y)
      for (Integer x = 0; x < w; ++x) bitmap.Canvas()->SetPixels(x, y, colorOf(x, y));
    TcxCanvas canvas(bitmap.Canvas());
    canvas.RotateBitmap(&bitmap, c.Operation, c.Mirror);
    SCOPED_TRACE(testing::Message() << "operation " << c.Operation << " mirror " << c.Mirror);
    // Only the quarter turns swap the sides, so the 3 x 2 bitmap becomes 2 x 3.
    bool turned = c.Operation == 1 || c.Operation == 2;
    EXPECT_EQ(bitmap.Width(), turned ? h : w);
    EXPECT_EQ(bitmap.Height(), turned ? w : h);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    for (Integer y = 0; y < h; ++y)
      for (Integer x = 0; x < w; ++x) {
        // Every source pixel is looked up at its target, so a wrong mapping fails for at least one
        // of the six colours.
        TPoint p = c.Target(x, y);
        EXPECT_EQ(bitmap.PixelColor(p.X, p.Y), colorOf(x, y)) << x << "," << y;
      }
  }
}

// ---- Text -----------------------------------------------------------------------------------

// Draws AText into a yellow 120 x 60 image in ARect with a clear brush.
std::unique_ptr<TImage> RenderText(const String& AText, const TRect& ARect, bool AEnabled, TcxTextFlags AFlags) {
  auto image = std::make_unique<TImage>(120, 60, clYellow);
  image->Canvas.GetBrush()->SetStyle(bsClear);
  // The brush is cleared first so the text leaves the yellow background around its glyphs.
  image->Canvas.DrawTextWithFlags(AText, ARect, AEnabled, AFlags);
  return image;
}

TEST(cxGraphicsText, SingleLineAlignment) {
  const TRect r = Rect(10, 10, 110, 50);
  const TcxTextFlags single = cxSingleLine;
  TImage probe(1, 1);
  // Measured on a separate canvas; its height bounds where the ink may lie.
  const TSize size = probe.Canvas.GetTextSize(u"Hello");
  ASSERT_GT(size.cx, 10);

  // Left and top aligned, the ink may start up to two pixels in, which allows for glyph side
  // bearing, and must end within one line height.
  TRect box = InkBox(RenderText(u"Hello", r, true, single | cxAlignLeft | cxAlignTop)->Bitmap, clYellow);
  EXPECT_GE(box.Left, 10);
  EXPECT_LE(box.Left, 12);
  EXPECT_GE(box.Top, 10);
  EXPECT_LT(box.Bottom, 10 + size.cy);

  // Right and bottom aligned, the ink ends within three pixels of the right edge 110 and above the
  // bottom 50.
  box = InkBox(RenderText(u"Hello", r, true, single | cxAlignRight | cxAlignBottom)->Bitmap, clYellow);
  EXPECT_LE(box.Right, 110);
  EXPECT_GE(box.Right, 107);
  EXPECT_LE(box.Bottom, 50);
  EXPECT_GT(box.Top, 50 - size.cy);

  box = InkBox(RenderText(u"Hello", r, true, single | cxAlignHCenter | cxAlignVCenter)->Bitmap, clYellow);
  // Centred, the ink's middle is within 3 pixels of x = 60 and within half a line of y = 30, the
  // centre of (10, 10, 110, 50).
  EXPECT_NEAR((box.Left + box.Right) / 2.0, 60, 3);
  EXPECT_NEAR((box.Top + box.Bottom) / 2.0, 30, size.cy / 2.0);

  // Empty text draws no ink, so the box is the default TRect.
  EXPECT_EQ(InkBox(RenderText(u"", r, true, single)->Bitmap, clYellow), TRect{});
}

TEST(cxGraphicsText, TextThatDoesNotFitIsClipped) {
  const String text = u"A rather long line of text";
  const TRect narrow = Rect(10, 10, 40, 40);
  // Both plain and end-ellipsis single lines must keep their ink between x = 10 and x = 40, and
  // reach within 8 pixels of the right edge, so the text is cut at the edge rather than left out.
  for (TcxTextFlags flags : {TcxTextFlags(cxSingleLine), TcxTextFlags(cxSingleLine | cxShowEndEllipsis)}) {
    TRect box = InkBox(RenderText(text, narrow, true, flags)->Bitmap, clYellow);
    EXPECT_GE(box.Left, narrow.Left);
    EXPECT_LE(box.Right, narrow.Right);
    EXPECT_GT(box.Right, narrow.Right - 8);
  }
  // Three lines without word break in a one-line cell: every line counts.
  const TRect cell = Rect(10, 10, 110, 26);
  // The cell is 16 pixels high. For each vertical alignment the three lines must leave some ink,
  // and all of it inside the cell.
  for (TcxTextFlags flags : {TcxTextFlags(cxAlignTop), TcxTextFlags(cxAlignBottom), TcxTextFlags(cxAlignVCenter)}) {
    TRect box = InkBox(RenderText(u"first\nsecond\nthird", cell, true, flags)->Bitmap, clYellow);
    EXPECT_FALSE(RectIsEmpty(box)) << "flags " << flags;
    EXPECT_GE(box.Top, cell.Top) << "flags " << flags;
    EXPECT_LE(box.Bottom, cell.Bottom) << "flags " << flags;
  }
  // A text that fits is drawn whole, as TextOut draws it.
  std::unique_ptr<TImage> fitted = RenderText(u"Hi", Rect(10, 10, 100, 40), true, cxSingleLine);
  TImage plain(120, 60, clYellow);
  plain.Canvas.GetBrush()->SetStyle(bsClear);
  plain.Canvas.Canvas()->TextOut(10, 10, u"Hi");
  // The pixels are compared exactly, so the rectangle path must draw "Hi" at (10, 10) just as
  // TextOut does.
  EXPECT_EQ(fitted->Bitmap.Pixels32(), plain.Bitmap.Pixels32());
}

TEST(cxGraphicsText, DisabledTextKeepsRoomForItsShadow) {
  const TRect r = Rect(10, 10, 110, 50);
  const struct {
    const char* Name;
    TcxTextFlags Flags;
  } cases[] = {
      {"single line", cxSingleLine | cxAlignRight | cxAlignBottom},
      {"single line through DrawText", cxSingleLine | cxShowPrefix | cxAlignRight | cxAlignBottom},
      {"multi-line", cxAlignRight | cxAlignBottom},
  };
  // Each case draws "HH" enabled and disabled with the same flags. The cxShowPrefix row sends
  // single-line text through the DrawText path.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // "HH": no ink past the advance width.
    std::unique_ptr<TImage> enabled = RenderText(u"HH", r, true, c.Flags);
    std::unique_ptr<TImage> disabled = RenderText(u"HH", r, false, c.Flags);
    TRect e = InkBox(enabled->Bitmap, clYellow), d = InkBox(disabled->Bitmap, clYellow);
    ASSERT_FALSE(RectIsEmpty(e));
    // The shadow lies where enabled text would be; the text one pixel up and left.
    EXPECT_EQ(d, Rect(e.Left - 1, e.Top - 1, e.Right, e.Bottom));
    // Even right and bottom aligned, the disabled pair ends at e.Right and e.Bottom, inside r: the
    // shadow takes the place the enabled text used.
    EXPECT_LE(d.Right, r.Right);
    EXPECT_LE(d.Bottom, r.Bottom);
    EXPECT_GT(CountColor(disabled->Bitmap, clBtnShadow), 0);
    EXPECT_GT(CountColor(disabled->Bitmap, clBtnHighlight), 0);
    // Brush style and font colour are as before.
    EXPECT_EQ(disabled->Canvas.GetBrush()->Style(), bsClear);
    EXPECT_EQ(disabled->Canvas.GetFont()->Color(), clWindowText);
  }
}

TEST(cxGraphicsText, MultiLineTextAlignedToTheBottomOrCentre) {
  TImage probe(1, 1);
  // "Wg" has both a capital and a descender, so its height is a full line.
  const Integer lineHeight = probe.Canvas.GetTextHeight(u"Wg");
  const Integer wordWidth = probe.Canvas.GetTextWidth(u"alpha");
  // r is 6 pixels wider than "alpha" and too narrow for "alpha beta", so word break forces two
  // lines; 58 is its bottom edge.
  const TRect r = Rect(10, 2, 10 + wordWidth + 6, 58);
  std::unique_ptr<TImage> image = RenderText(u"alpha beta", r, true, cxWordBreak | cxAlignBottom);
  TRect box = InkBox(image->Bitmap, clYellow);
  EXPECT_GT(HeightOfRect(box), lineHeight);  // two lines
  EXPECT_LE(box.Bottom, 58);
  // The two lines lie within two line heights, plus one pixel, of the bottom.
  EXPECT_GT(box.Top, 58 - 2 * lineHeight - 1);
  // A copy of this rendering is saved for a person to look at.
  SavePicture(image->Bitmap, "cxGraphics_text_multiline_bottom", 4);

  box = InkBox(RenderText(u"alpha beta", r, true, cxWordBreak | cxAlignVCenter)->Bitmap, clYellow);
  EXPECT_GT(HeightOfRect(box), lineHeight);
  // 30 is the middle of r's vertical span 2..58.
  EXPECT_NEAR((box.Top + box.Bottom) / 2.0, 30, lineHeight / 2.0);
}

TEST(cxGraphicsText, MeasureTextRectPlacesTheNeededRectangle) {
  TImage image(1, 1);
  const TSize size = image.Canvas.GetTextSize(u"Hello");
  // MeasureTextRect changes r in place to the rectangle the text needs, placed by the alignment
  // flags. For the centred case in the 100 x 30 rectangle, the left edge is 10 + (100 - cx) / 2.
  const struct {
    TcxTextFlags Flags;
    TRect Expected;
  } cases[] = {
      {cxSingleLine, Rect(10, 10, 10 + size.cx, 10 + size.cy)},
      {cxSingleLine | cxAlignRight | cxAlignBottom, Rect(110 - size.cx, 40 - size.cy, 110, 40)},
      {cxSingleLine | cxAlignHCenter | cxAlignVCenter,
       Bounds(10 + (100 - size.cx) / 2, 10 + (30 - size.cy) / 2, size.cx, size.cy)},
  };
  for (const auto& c : cases) {
    TRect r = Rect(10, 10, 110, 40);
    image.Canvas.MeasureTextRect(u"Hello", r, c.Flags);
    EXPECT_EQ(r, c.Expected) << "flags " << c.Flags;
  }
  // Word break measures the lines the text needs.
  TRect r = Rect(0, 0, image.Canvas.GetTextWidth(u"alpha") + 4, 100);
  image.Canvas.MeasureTextRect(u"alpha beta alpha", r, cxWordBreak);
  EXPECT_EQ(HeightOfRect(r), 3 * size.cy);
}

TEST(cxGraphicsText, TextSizeAndFontHeight) {
  TImage image(1, 1);
  EXPECT_EQ(image.Canvas.GetTextSize(u""), TSize{});
  EXPECT_EQ(image.Canvas.GetTextWidth(u"Hello"), image.Canvas.Canvas()->TextWidth(u"Hello"));
  TFont big;
  big.SetHeight(-24);
  const Integer small = image.Canvas.GetTextHeight(u"Qq");
  // small is measured first because MeasureFontHeight leaves big as the canvas's font, which would
  // change the later measurement.
  const Integer large = image.Canvas.MeasureFontHeight(&big);
  EXPECT_GT(large, small);
  EXPECT_EQ(image.Canvas.GetFont()->Height(), -24);  // the font is now the canvas's
  EXPECT_EQ(large, image.Canvas.GetTextHeight(u"Qq"));
}

TEST(cxGraphicsText, ScreenCanvasesMeasureLikeABitmapCanvas) {
  TImage image(1, 1);
  TcxScreenCanvas screen;
  EXPECT_EQ(screen.GetTextWidth(u"Measure"), image.Canvas.GetTextWidth(u"Measure"));
  // Two calls must return the same pointer, so there is one shared screen canvas.
  EXPECT_EQ(SharedScreenCanvas(), SharedScreenCanvas());
  TFont big;
  big.SetHeight(-30);
  // The -30 font measures wider and taller than the canvas's default font; the empty string has
  // width 0.
  EXPECT_GT(TextWidthInFont(&big, u"Wide"), image.Canvas.GetTextWidth(u"Wide"));
  EXPECT_GT(TextHeightInFont(&big, u"Wide"), image.Canvas.GetTextHeight(u"Wide"));
  EXPECT_EQ(TextWidthInFont(&big, u""), 0);

  // Drawing on it is harmless, even over the unclipped extent.
  std::unique_ptr<TBitmap> tile = MakeTile();
  // The rectangle has the same extent CopyClipRegion reports for an unclipped canvas; these calls
  // must complete.
  screen.FillRectOrTileBitmap(Rect(0, 0, 107374182, 107374182), tile.get());
  screen.DrawBorderBands(Rect(0, 0, 10, 10), clRed, cxAllBorders, 2);
  screen.DrawTextWithFlags(u"x", Rect(0, 0, 10, 10), false, cxSingleLine);
}

// ---- Clipping -------------------------------------------------------------------------------

TEST(cxGraphicsClip, CopyClipRegionWithoutClippingIsTheHugeRectangle) {
  TImage image(10, 10);
  // saved is released into ApplyClipRegion below because passing true hands over ownership.
  std::unique_ptr<TcxRegion> saved(image.Canvas.CopyClipRegion());
  EXPECT_TRUE(RegionIs(saved->Handle(), {Rect(0, 0, 107374182, 107374182)}));

  // The clip narrows to 2 x 2 and then roCopy with the saved rectangle lifts it again, so all 100
  // pixels turn red.
  image.Canvas.ClipToRect(Rect(2, 2, 4, 4));
  image.Canvas.ApplyClipRegion(saved.release(), roCopy, true);
  image.Fill(clRed);
  EXPECT_EQ(CountColor(image.Bitmap, clRed), 100);  // effectively unclipped
}

TEST(cxGraphicsClip, NestedSaveAndRestore) {
  TImage image(20, 20);
  TcxCanvas& canvas = image.Canvas;
  // outer holds the unclipped state and inner the (2, 2, 18, 18) clip. Both are given back later
  // with true, which frees them.
  TcxRegion* outer = canvas.CopyClipRegion();
  canvas.ClipToRect(Rect(2, 2, 18, 18));
  TcxRegion* inner = canvas.CopyClipRegion();
  // This cuts the hole (6, 6, 14, 14) out of the current clip, so the red fill paints only the
  // ring between the hole and (2, 2, 18, 18).
  canvas.ClipOutRect(Rect(6, 6, 14, 14));
  EXPECT_FALSE(canvas.IsRectVisible(Rect(7, 7, 9, 9)));
  EXPECT_TRUE(canvas.IsRectVisible(Rect(0, 0, 3, 3)));
  image.Fill(clRed);

  // Restoring inner closes the hole but keeps the outer margin clipped.
  canvas.ApplyClipRegion(inner, roCopy, true);
  EXPECT_TRUE(canvas.IsRectVisible(Rect(7, 7, 9, 9)));
  EXPECT_FALSE(canvas.IsRectVisible(Rect(0, 0, 2, 2)));
  canvas.SetBrushColor(clBlue);
  canvas.Canvas()->FillRect(Rect(4, 4, 16, 16));
  canvas.SetBrushColor(clBlack);
  canvas.Canvas()->FillRect(Rect(0, 0, 3, 20));  // only its column 2 is inside

  // Restoring outer lifts all clipping, so even (0, 0) takes the lime fill.
  canvas.ApplyClipRegion(outer, roCopy, true);
  canvas.SetBrushColor(clLime);
  canvas.Canvas()->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(image.At(0, 0), RGBOf(clLime));
  // (1, 1) was outside every clip and stays white. (3, 3) is red from the ring, (10, 10) blue
  // painted into the former hole, and (19, 19) outside everything.
  EXPECT_EQ(image.At(1, 1), RGBOf(clWhite));
  EXPECT_EQ(image.At(2, 10), RGBOf(clBlack));
  EXPECT_EQ(image.At(3, 3), RGBOf(clRed));
  EXPECT_EQ(image.At(10, 10), RGBOf(clBlue));
  EXPECT_EQ(image.At(19, 19), RGBOf(clWhite));
  SavePicture(image.Bitmap, "cxGraphics_clip_nested", 10);
}

TEST(cxGraphicsClip, ApplyClipRegionEachOperationInLogicalCoordinates) {
  // The window origin puts logical (5, 0) at device (0, 0); the clip starts
  // as device (0, 0, 10, 10).
  const TRect logical = Rect(13, 5, 20, 15);  // device (8, 5, 15, 15)
  // Window origin 5 means device x = logical x - 5, so ClipToRect(5, 0, 15, 10) gives device (0,
  // 0, 10, 10).
  const struct {
    TcxRegionOperation Operation;
    std::vector<TRect> Expected;  // device coordinates
  } cases[] = {
      {roCopy, {Rect(13, 5, 20, 15)}},  // the region is device coordinates as it stands
      {roUnion, {Rect(0, 0, 10, 10), Rect(8, 5, 15, 15)}},
      {roSubtract, {Rect(0, 0, 10, 5), Rect(0, 5, 8, 10)}},
      {roIntersect, {Rect(8, 5, 10, 10)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "operation " << c.Operation);
    TImage image(30, 20);
    SetWindowOrgEx(image.Canvas.GetHandle(), 5, 0, nullptr);
    image.Canvas.ClipToRect(Rect(5, 0, 15, 10));
    TcxRegion region(logical);
    // false leaves the region to the test, which checks it after the call.
    image.Canvas.ApplyClipRegion(&region, c.Operation, false);
    TClip clip(image.Canvas);
    EXPECT_TRUE(clip.Has);
    EXPECT_TRUE(clip.Equals(c.Expected));
    EXPECT_TRUE(RegionIs(region.Handle(), {logical}));  // not destroyed: left as it was
  }
}

TEST(cxGraphicsClip, ApplyClipRegionFreesTheRegionWhenAsked) {
  // Reset because the CombineWith test uses the same shared counter.
  TCountedRegion::Destroyed = 0;
  TImage image(10, 10);
  // Intersecting the unclipped canvas with (0, 0, 5, 5) gives that square. roCopy with (0, 0, 2,
  // 2) then replaces it, so the fill below reaches 4 pixels.
  image.Canvas.ApplyClipRegion(new TCountedRegion(Rect(0, 0, 5, 5)), roIntersect, true);
  image.Canvas.ApplyClipRegion(new TCountedRegion(Rect(0, 0, 2, 2)), roCopy, true);
  // Both heap regions were destroyed because true was passed each time.
  EXPECT_EQ(TCountedRegion::Destroyed, 2);
  image.Canvas.ApplyClipRegion(nullptr, roCopy, true);  // nothing
  image.Fill(clRed);
  EXPECT_EQ(CountColor(image.Bitmap, clRed), 4);
}

// ---- Derived colours ------------------------------------------------------------------------

class cxGraphicsColors : public testing::Test {
protected:
  // The default table is restored so a changed face colour does not carry over into later tests.
  void TearDown() override { SetSysColorTable(DefaultSysColorTable()); }
  // Only the button face entry changes; the other system colours keep their defaults.
  static void SetFace(TColor AFace) {
    TSysColorTable table = DefaultSysColorTable();
    table[COLOR_BTNFACE] = AFace;
    SetSysColorTable(table);
  }
};

TEST_F(cxGraphicsColors, MixedHighlightColoursBlendFaceHighlightAndWindow) {
  // Face (212, 208, 200), highlight (10, 36, 106), window white; each term rounded.
  EXPECT_EQ(MixedHighlightColor(), RGB(30 + 4 + 102, 29 + 16 + 102, 28 + 47 + 102));
  // In the light mix, the face term is negative (-4 per channel here) and the window term is
  // larger.
  EXPECT_EQ(MixedLightHighlightColor(), RGB(-4 + 3 + 184, -4 + 11 + 184, -4 + 32 + 184));
  EXPECT_EQ(GetNearestScreenColor(clBtnFace), RGB(212, 208, 200));

  // A pure black or pure white face makes both mixes give the highlight colour itself.
  for (TColor face : {clBlack, clWhite}) {
    SetFace(face);
    EXPECT_EQ(MixedHighlightColor(), RGBOf(clHighlight));
    EXPECT_EQ(MixedLightHighlightColor(), RGBOf(clHighlight));
  }
  // The negative weight can take a channel below 0: it is clamped.
  TSysColorTable table = DefaultSysColorTable();
  table[COLOR_BTNFACE] = RGB(255, 255, 254);
  table[COLOR_HIGHLIGHT] = clBlack;
  table[COLOR_WINDOW] = clBlack;
  SetSysColorTable(table);
  // Highlight and window add 0 here, so only the face term counts: negative in the light mix and
  // clamped to 0, and 36 per channel in the plain mix.
  EXPECT_EQ(MixedLightHighlightColor(), clBlack);
  EXPECT_EQ(MixedHighlightColor(), RGB(36, 36, 36));
}

// ---- Rectangle and point routines -----------------------------------------------------------

TEST(cxGraphicsGeometry, RectangleRoutines) {
  const TRect r = Rect(10, 20, 50, 80);
  EXPECT_EQ(HeightOfRect(r), 60);
  EXPECT_EQ(WidthOfRect(r), 40);
  EXPECT_EQ(SizeOfRect(r), (TPoint{40, 60}));
  // GrowRect(2, 3) moves left and right out by 2 and top and bottom by 3.
  EXPECT_EQ(GrowRect(r, 2, 3), Rect(8, 17, 52, 83));
  // The four amounts apply to left, top, right and bottom in turn: 10-1, 20-2, 50+3, 80+4.
  EXPECT_EQ(GrowRectSides(r, 1, 2, 3, 4), Rect(9, 18, 53, 84));
  EXPECT_EQ(DeflateRectBy2(r), Rect(12, 22, 48, 78));
  EXPECT_EQ(ShiftRect(r, -10, 5), Rect(0, 25, 40, 85));
  EXPECT_EQ(ShiftRectByPoint(r, {1, 2}), Rect(11, 22, 51, 82));
  // The points sum to (3, 6), which is the shift applied.
  EXPECT_EQ(ShiftRectByPointSum(r, {{1, 2}, {3, 4}, {-1, 0}}), Rect(13, 26, 53, 86));
  EXPECT_EQ(MakeRect(1, 2, 3, 4), Rect(1, 2, 3, 4));
  EXPECT_EQ(RectWithHeight(r, 5), Rect(10, 20, 50, 25));
  EXPECT_EQ(RectWithWidth(r, 5), Rect(10, 20, 15, 80));
  EXPECT_EQ(RectWithSize(r, 5, 6), Rect(10, 20, 15, 26));
  EXPECT_EQ(RectWithTop(r, 0), Rect(10, 0, 50, 60));
  // Top 1 and height 2 put the bottom at 3; width and horizontal edges are kept.
  EXPECT_EQ(RectWithTopAndHeight(r, 1, 2), Rect(10, 1, 50, 3));
  EXPECT_EQ(RectWithLeftAndWidth(r, 1, 2), Rect(1, 20, 3, 80));
  EXPECT_EQ(RectWithHorzSpan(r, 1, 2), Rect(1, 20, 3, 80));
  EXPECT_EQ(CenterOfRect(r), (TPoint{30, 50}));
  EXPECT_EQ(CenterOfRect(Rect(-5, -5, 0, 0)), (TPoint{-2, -2}));  // toward zero
  // The size is placed at the offset (outer - inner) / 2: left 10 + (40 - 10) / 2 = 25 and top 20
  // + (60 - 11) / 2 = 44.
  EXPECT_EQ(CenteredRect(r, 10, 11), Rect(25, 44, 35, 55));
  // A larger size gives a negative offset, (5 - 8) / 2 = -1 with C++ integer division, so the
  // rectangle reaches outside.
  EXPECT_EQ(CenteredRect(Rect(0, 0, 5, 5), 8, 8), Rect(-1, -1, 7, 7));
  EXPECT_TRUE(RectsEqual(r, Rect(10, 20, 50, 80)));
  EXPECT_FALSE(RectsEqual(r, Rect(10, 20, 50, 81)));
}

TEST(cxGraphicsGeometry, EmptinessIntersectionAndContainment) {
  const struct {
    TRect R;
    bool Empty;
  } empties[] = {{Rect(0, 0, 1, 1), false}, {Rect(0, 0, 0, 5), true}, {Rect(0, 5, 5, 5), true}, {Rect(3, 0, 1, 5), true}};
  for (const auto& c : empties) EXPECT_EQ(RectIsEmpty(c.R), c.Empty);

  // out starts non-empty so the failing call can be seen to reset it to an empty TRect.
  TRect out{1, 1, 1, 1};
  EXPECT_TRUE(IntersectRectsInto(out, Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)));
  EXPECT_EQ(out, Rect(5, 5, 10, 10));
  EXPECT_FALSE(IntersectRectsInto(out, Rect(0, 0, 10, 10), Rect(20, 20, 30, 30)));
  EXPECT_EQ(out, TRect{});
  EXPECT_TRUE(RectsIntersect(Rect(0, 0, 10, 10), Rect(9, 9, 11, 11)));
  EXPECT_FALSE(RectsIntersect(Rect(0, 0, 10, 10), Rect(10, 0, 11, 10)));  // touching edges

  const TRect r = Rect(0, 0, 10, 10);
  EXPECT_TRUE(PointInRect(r, {0, 0}));
  EXPECT_TRUE(PointInRect(r, {9, 9}));
  EXPECT_FALSE(PointInRect(r, {10, 5}));  // the right edge is outside
  EXPECT_FALSE(PointInRect(r, {5, 10}));  // and the bottom edge
}

TEST(cxGraphicsGeometry, VerticalExtentAndPoints) {
  TcxVerticalExtent extent{1, 2};
  // Reset sets Top to the largest Integer and Bottom to -1, so the first rectangle included
  // replaces both.
  ResetVerticalExtent(extent);
  EXPECT_EQ(extent.Top, 0x7FFFFFFF);
  EXPECT_EQ(extent.Bottom, -1);
  IncludeInVerticalExtent(extent, Rect(0, 10, 5, 20));
  // Including (10..20) and then (4..12) keeps the smallest top 4 and the largest bottom 20.
  IncludeInVerticalExtent(extent, Rect(0, 4, 5, 12));
  EXPECT_EQ(extent.Top, 4);
  EXPECT_EQ(extent.Bottom, 20);

  EXPECT_EQ(MakePoint(1, 2), (TPoint{1, 2}));
  EXPECT_EQ(MakeSizePoint(3, 4), (TPoint{3, 4}));
  EXPECT_EQ(AddPoints({1, 2}, {3, 4}), (TPoint{4, 6}));
  EXPECT_EQ(NegatePoint({1, -2}), (TPoint{-1, 2}));
  EXPECT_EQ(ShiftPoint({1, 2}, 3, 4), (TPoint{4, 6}));
  EXPECT_EQ(ShiftPointByPointSum({1, 2}, {{1, 1}, {2, 2}}), (TPoint{4, 5}));
  // An empty list leaves the point unchanged.
  EXPECT_EQ(ShiftPointByPointSum({1, 2}, {}), (TPoint{1, 2}));
}

// ---- Bitmaps --------------------------------------------------------------------------------

class cxGraphicsBlend : public testing::Test {
protected:
  // The real AlphaBlend is bound again because the tests switch to the code's own blend with
  // nullptr.
  void TearDown() override { SetBoundAlphaBlend(&::AlphaBlend); }
};

TEST_F(cxGraphicsBlend, DrawBitmapBlendedWithAndWithoutAlphaBlend) {
  const TColor back = RGB(200, 40, 0), over = RGB(0, 100, 255);
  // Each alpha runs twice: once through the system AlphaBlend and once through the code's own
  // blend.
  for (bool bound : {true, false}) {
    SetBoundAlphaBlend(bound ? &::AlphaBlend : nullptr);
    // At alpha 51, a = 0.2, so the expected pixel is (0.8 * 200, 0.2 * 100 + 0.8 * 40, 0.2 * 255)
    // = (160, 52, 51).
    for (Byte alpha : {Byte(0), Byte(255), Byte(128), Byte(51)}) {
      SCOPED_TRACE(testing::Message() << (bound ? "bound" : "own blend") << " alpha " << int(alpha));
      TBitmap background(6, 4, pf24bit), overlay(6, 4, pf24bit), dest(6, 4, pf24bit);
      background.Canvas()->Brush()->SetColor(back);
      background.Canvas()->FillRect(Rect(0, 0, 6, 4));
      overlay.Canvas()->Brush()->SetColor(over);
      overlay.Canvas()->FillRect(Rect(0, 0, 6, 4));
      DrawBitmapBlended(&dest, &background, &overlay, alpha);
      // At the two extremes the result must be exactly one of the inputs; between them a
      // difference of 1 per channel is allowed.
      if (alpha == 0) {
        EXPECT_EQ(dest.PixelColor(3, 2), back);
      }
      if (alpha == 255) {
        EXPECT_EQ(dest.PixelColor(3, 2), over);
      }
      const double a = alpha / 255.0;
      TColor got = dest.PixelColor(5, 3);
      EXPECT_NEAR(GetRValue(got), a * 0 + (1 - a) * 200, 1);
      EXPECT_NEAR(GetGValue(got), a * 100 + (1 - a) * 40, 1);
      EXPECT_NEAR(GetBValue(got), a * 255 + (1 - a) * 0, 1);
    }
  }
}

TEST_F(cxGraphicsBlend, OwnBlendStaysInsideTheSharedArea) {
  SetBoundAlphaBlend(nullptr);
  // The overlay covers only the top-left 3 x 2 of the 8 x 8 bitmaps.
  TBitmap background(8, 8, pf24bit), overlay(3, 2, pf24bit), dest(8, 8, pf24bit);
  overlay.Canvas()->Brush()->SetColor(clBlack);
  overlay.Canvas()->FillRect(Rect(0, 0, 3, 2));
  // At alpha 255 only (0..2, 0..1) turns black; (3, 1) and (2, 2) just outside stay white.
  DrawBitmapBlended(&dest, &background, &overlay, 255);
  EXPECT_EQ(dest.PixelColor(2, 1), clBlack);
  EXPECT_EQ(dest.PixelColor(3, 1), clWhite);
  EXPECT_EQ(dest.PixelColor(2, 2), clWhite);
  DrawBitmapBlended(nullptr, &background, &overlay, 255);  // nothing
}

TEST(cxGraphicsBitmaps, CreateBitmapOfSizeAndCopyBitmapArea) {
  std::unique_ptr<TBitmap> bitmap = CreateBitmapOfSize(MakeSizePoint(7, 5), pf24bit);
  EXPECT_EQ(bitmap->Width(), 7);
  EXPECT_EQ(bitmap->Height(), 5);
  EXPECT_EQ(bitmap->PixelFormat(), pf24bit);

  std::unique_ptr<TBitmap> tile = MakeTile();
  TBitmap dest(6, 6, pf24bit);
  // Rect (0, 0, 2, 1) of the tile, shifted by (1, 1), lands at (3, 4).
  CopyBitmapArea(tile.get(), &dest, {1, 1}, Rect(0, 0, 2, 1), {3, 4});
  EXPECT_EQ(dest.PixelColor(3, 4), tile->PixelColor(1, 1));
  EXPECT_EQ(dest.PixelColor(4, 4), tile->PixelColor(2, 1));
  // Only a 2 x 1 area is copied, so (5, 4) to its right and (3, 5) below it stay white.
  EXPECT_EQ(dest.PixelColor(5, 4), clWhite);
  EXPECT_EQ(dest.PixelColor(3, 5), clWhite);
}

// ---- Arrows, halftone, view parameters ------------------------------------------------------

TEST(cxGraphicsDrawing, DrawArrowsPointAtEachOtherAcrossTheChosenEdge) {
  const TRect r = Rect(15, 15, 35, 35);
  // Per kind: the two anchors; each arrow's tip, and a point inside it (offsets from the anchor).
  const struct {
    Integer Kind;
    TPoint Anchor1, Anchor2;
  } cases[] = {
      {0, {15, 15}, {15, 35}},
      {1, {15, 15}, {35, 15}},
      {2, {35, 15}, {35, 35}},
      {3, {15, 35}, {35, 35}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.Kind);
    // Even kinds put both arrows on a vertical edge (kind 0 the left, kind 2 the right), odd kinds
    // on a horizontal one (1 the top, 3 the bottom).
    const bool vertical = c.Kind % 2 == 0;
    // For a vertical kind, arrow 1 lies above the first anchor with its tip at (0, -1) and body at
    // (0, -4). Arrow 2 lies below the second anchor with its tip on the anchor, body at (0, 3) and
    // stem at (0, 7).
    const TPoint tip1 = vertical ? TPoint{0, -1} : TPoint{-1, 0}, inside1 = vertical ? TPoint{0, -4} : TPoint{-4, 0};
    const TPoint inside2 = vertical ? TPoint{0, 3} : TPoint{3, 0}, stem2 = vertical ? TPoint{0, 7} : TPoint{7, 0};
    TImage image(50, 50);
    DrawArrows(&image.Canvas, r, c.Kind, clRed, clBlue);
    TPoint p = AddPoints(c.Anchor1, tip1);
    EXPECT_EQ(image.At(p.X, p.Y), RGBOf(clRed));
    p = AddPoints(c.Anchor1, inside1);
    EXPECT_EQ(image.At(p.X, p.Y), RGBOf(clBlue));
    EXPECT_EQ(image.At(c.Anchor2.X, c.Anchor2.Y), RGBOf(clRed));
    p = AddPoints(c.Anchor2, inside2);
    EXPECT_EQ(image.At(p.X, p.Y), RGBOf(clBlue));
    p = AddPoints(c.Anchor2, stem2);
    EXPECT_EQ(image.At(p.X, p.Y), RGBOf(clBlue));
    // The centre of the rectangle stays white, so the arrows stay near their anchors.
    EXPECT_EQ(image.At(25, 25), RGBOf(clWhite));
  }
  // clDefault outlines in the inverse of the fill colour.
  TImage image(50, 50);
  DrawArrows(&image.Canvas, r, 0, clDefault, clBlue);
  // (15, 14) is the tip of arrow 1 for kind 0 and shows the outline, yellow against the blue fill
  // at (15, 11).
  EXPECT_EQ(image.At(15, 14), RGBOf(clYellow));
  EXPECT_EQ(image.At(15, 11), RGBOf(clBlue));
  DrawArrows(&image.Canvas, r, 4, clRed, clRed);  // no such kind: nothing
  // No red pixel anywhere shows that kind 4 drew nothing; the earlier kind 0 call used only yellow
  // and blue.
  EXPECT_EQ(CountColor(image.Bitmap, clRed), 0);
}

// Every corner of both arrows is in the outline colour, whatever the kind.
TEST(cxGraphicsDrawing, DrawArrowsPaintsEveryCornerOfItsOutlines) {
  const TRect r = Rect(20, 20, 40, 40);
  // Offsets from the anchor of each arrow's seven outline corners: tip, two head corners and four
  // stem corners. The horizontal lists are the vertical ones with x and y swapped.
  const std::vector<TPoint> vertical1{{0, -1}, {-5, -6}, {-2, -6}, {-2, -9}, {2, -9}, {2, -6}, {5, -6}};
  const std::vector<TPoint> vertical2{{0, 0}, {5, 5}, {2, 5}, {2, 8}, {-2, 8}, {-2, 5}, {-5, 5}};
  const std::vector<TPoint> horizontal1{{-1, 0}, {-6, -5}, {-6, -2}, {-9, -2}, {-9, 2}, {-6, 2}, {-6, 5}};
  const std::vector<TPoint> horizontal2{{0, 0}, {5, 5}, {5, 2}, {8, 2}, {8, -2}, {5, -2}, {5, -5}};
  const struct {
    Integer Kind;
    TPoint Anchor1, Anchor2;
  } cases[] = {
      {0, {20, 20}, {20, 40}},
      {1, {20, 20}, {40, 20}},
      {2, {40, 20}, {40, 40}},
      {3, {20, 40}, {40, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.Kind);
    const bool vertical = c.Kind % 2 == 0;
    TImage image(60, 60);
    DrawArrows(&image.Canvas, r, c.Kind, clRed, clBlue);
    for (const TPoint& o : vertical ? vertical1 : horizontal1)
      EXPECT_EQ(image.At(c.Anchor1.X + o.X, c.Anchor1.Y + o.Y), RGBOf(clRed)) << "arrow 1 " << o.X << "," << o.Y;
    for (const TPoint& o : vertical ? vertical2 : horizontal2)
      EXPECT_EQ(image.At(c.Anchor2.X + o.X, c.Anchor2.Y + o.Y), RGBOf(clRed)) << "arrow 2 " << o.X << "," << o.Y;
  }
}

TEST(cxGraphicsDrawing, FillHalftoneRectIsACheckerboardAndKeepsTheContextColours) {
  TImage image(10, 10);
  HDC dc = image.Canvas.GetHandle();
  // These colours are set before the call and read back after it, to check that FillHalftoneRect
  // restores them.
  SetTextColor(dc, clMaroon);
  SetBkColor(dc, clTeal);
  // The expected checkerboard has clBtnFace where x + y is even and blue where it is odd, only
  // inside (1, 1, 9, 9).
  FillHalftoneRect(&image.Canvas, Rect(1, 1, 9, 9), clBtnFace, clBlue);
  for (Integer y = 1; y < 9; ++y)
    for (Integer x = 1; x < 9; ++x)
      ASSERT_EQ(image.At(x, y), (x + y) % 2 == 0 ? RGBOf(clBtnFace) : RGBOf(clBlue)) << x << "," << y;
  EXPECT_EQ(image.At(0, 0), RGBOf(clWhite));
  EXPECT_EQ(GetTextColor(dc), clMaroon);
  EXPECT_EQ(GetBkColor(dc), clTeal);
}

TEST(cxGraphicsDrawing, ViewParamsAndWindowOrigin) {
  TImage image(4, 4);
  TFont font;
  font.SetHeight(-20);
  // The checks show the second member sets the brush colour, the third the font and the fourth the
  // font colour; the first is null in both calls.
  ApplyViewParams(&image.Canvas, {nullptr, clRed, &font, clBlue});
  EXPECT_EQ(image.Canvas.GetFont()->Height(), -20);
  EXPECT_EQ(image.Canvas.GetFont()->Color(), clBlue);
  EXPECT_EQ(image.Canvas.GetBrush()->Color(), clRed);
  ApplyViewParams(&image.Canvas, {nullptr, clLime, nullptr, clBlack});  // no font: the font is kept
  EXPECT_EQ(image.Canvas.GetFont()->Height(), -20);
  EXPECT_EQ(image.Canvas.GetFont()->Color(), clBlack);

  TPoint origin{3, 4};
  // The given point and the canvas origin swap: the canvas gets (3, 4) and origin gets the old (0,
  // 0). The second call swaps them back, so origin holds (3, 4) again.
  SetCanvasWindowOrigin(&image.Canvas, origin);
  EXPECT_EQ(origin, (TPoint{0, 0}));
  EXPECT_EQ(image.Canvas.GetWindowOrigin(), (TPoint{3, 4}));
  SetCanvasWindowOrigin(&image.Canvas, origin);
  EXPECT_EQ(origin, (TPoint{3, 4}));
}

TEST(cxGraphicsDrawing, SystemAndHalftoneBrushes) {
  // Indices 0 to 30 each give a brush in that system colour; 31 and -1 give null.
  for (Integer i = 0; i < 31; ++i) {
    ASSERT_NE(SystemColorBrush(i), nullptr);
    EXPECT_EQ(SystemColorBrush(i)->Color(), SysColor(i));
  }
  EXPECT_EQ(SystemColorBrush(31), nullptr);
  EXPECT_EQ(SystemColorBrush(-1), nullptr);
  // The 8 x 8 mono pattern has a set first pixel and clear pixels to its right and below it (index
  // 8 starts row 1), as in a checkerboard.
  const TBrushPattern& pattern = HalftoneBrush()->Pattern();
  ASSERT_EQ(pattern.Width, 8);
  ASSERT_EQ(pattern.Height, 8);
  EXPECT_TRUE(pattern.Mono);
  EXPECT_EQ(pattern.Pixels[0], 1u);
  EXPECT_EQ(pattern.Pixels[1], 0u);
  EXPECT_EQ(pattern.Pixels[8], 0u);
}

// ---- Brush cache ------------------------------------------------------------------------------

TEST(cxGraphicsBrushCache, UseCountsAndImmediateDeletion) {
  TcxBrushCache cache;
  TBrush* red = cache.AddColor(clRed);
  EXPECT_EQ(red->Color(), clRed);
  // Adding a colour already in the cache returns the same brush and raises its use count to 2.
  EXPECT_EQ(cache.AddColor(clRed), red);
  cache.AddColor(clLime);
  cache.AddColor(clBlue);
  EXPECT_EQ(cache.UseCount(clRed), 2);
  EXPECT_EQ(cache.Count(), 3);

  cache.ReleaseColor(clRed);
  EXPECT_EQ(cache.UseCount(clRed), 1);
  EXPECT_EQ(cache.Brushes(clRed), red);
  // The second release brings the count to 0, and the entry is deleted at once because the cache
  // is not locked.
  cache.ReleaseColor(clRed);
  EXPECT_EQ(cache.Brushes(clRed), nullptr);
  EXPECT_EQ(cache.UseCount(clRed), 0);
  ASSERT_EQ(cache.Count(), 2);  // the following entries moved down
  EXPECT_EQ(cache.ColorAt(0), clLime);
  EXPECT_EQ(cache.ColorAt(1), clBlue);

  cache.ReleaseColor(clRed);  // unknown colours are ignored
  cache.Unlock();             // so is an Unlock without Lock
  EXPECT_EQ(cache.LockCount(), 0);
  EXPECT_EQ(cache.Count(), 2);
}

TEST(cxGraphicsBrushCache, DeletionWhileLockedWaitsForTheLastUnlock) {
  TcxBrushCache cache;
  for (TColor c : {clRed, clLime, clBlue, clYellow}) cache.AddColor(c);
  // Locks nest: deletions wait until the lock count is back to zero after two Unlocks.
  cache.Lock();
  cache.Lock();
  cache.ReleaseColor(clRed);
  cache.ReleaseColor(clBlue);
  EXPECT_EQ(cache.Count(), 4);
  // A colour released while locked keeps its brush, is marked with use count -1 and is counted as
  // deferred.
  EXPECT_EQ(cache.UseCount(clRed), -1);
  EXPECT_NE(cache.Brushes(clRed), nullptr);  // still usable while locked
  EXPECT_EQ(cache.DeferredCount(), 2);
  cache.ReleaseColor(clRed);  // already marked: no second deletion
  EXPECT_EQ(cache.DeferredCount(), 2);

  // A marked colour taken back into use is kept.
  cache.ReleaseColor(clYellow);
  EXPECT_EQ(cache.DeferredCount(), 3);
  // Adding a marked colour clears the mark: its use count is 1 and the deferred count drops to 2.
  EXPECT_EQ(cache.AddColor(clYellow)->Color(), clYellow);
  EXPECT_EQ(cache.UseCount(clYellow), 1);
  EXPECT_EQ(cache.DeferredCount(), 2);

  // The first Unlock leaves one lock, so the four entries are still there.
  cache.Unlock();
  EXPECT_EQ(cache.Count(), 4);
  // The last Unlock deletes red and blue, and the survivors lime and yellow move down in their old
  // order.
  cache.Unlock();
  EXPECT_EQ(cache.DeferredCount(), 0);
  ASSERT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.ColorAt(0), clLime);
  EXPECT_EQ(cache.ColorAt(1), clYellow);
}

// ---- Pictures -------------------------------------------------------------------------------

// One picture of the drawing operations together, for a person to look at.
TEST(cxGraphicsPictures, Gallery) {
  // The button face background lets each area check below count the pixels that were left
  // untouched.
  TImage image(200, 120, clBtnFace);
  TcxCanvas& c = image.Canvas;
  // Each outer ring has an inner ring one pixel inside it, giving a two-pixel raised bevel and a
  // two-pixel sunken one.
  c.DrawEdgeRing(Rect(10, 10, 60, 40), false, true, cxAllBorders);
  c.DrawEdgeRing(Rect(11, 11, 59, 39), false, false, cxAllBorders);
  c.DrawEdgeRing(Rect(70, 10, 120, 40), true, true, cxAllBorders);
  c.DrawEdgeRing(Rect(71, 11, 119, 39), true, false, cxAllBorders);
  c.DrawFramedFill(Rect(130, 10, 190, 40), nullptr, clWindow, 2, clNavy, cxAllBorders);
  c.DrawFocusFrame(Rect(133, 13, 187, 37));
  FillHalftoneRect(&c, Rect(10, 50, 60, 80), clBtnFace, clBtnHighlight);
  c.DrawBorderBands(Rect(78, 58, 103, 82), clBtnShadow, cxAllBorders, 1);
  DrawArrows(&c, Rect(78, 58, 103, 82), 0, clDefault, clRed);  // across the left edge
  DrawArrows(&c, Rect(78, 58, 103, 82), 2, clBlack, clLime);    // across the right edge
  c.GetBrush()->SetStyle(bsClear);
  // Both labels mix another script with Latin text, drawn enabled and disabled in two cells one
  // above the other.
  c.DrawTextWithFlags(u"启用 Enabled", Rect(120, 50, 195, 70), true, cxSingleLine | cxAlignHCenter | cxAlignVCenter);
  c.DrawTextWithFlags(u"禁用 Disabled", Rect(120, 70, 195, 90), false, cxSingleLine | cxAlignHCenter | cxAlignVCenter);
  c.DrawTextWithFlags(u"An end ellipsis cuts this", Rect(10, 95, 120, 115), true,
                      cxSingleLine | cxShowEndEllipsis | cxAlignVCenter);
  c.InvertFrame(Rect(125, 92, 195, 117), 2);
  SavePicture(image.Bitmap, "cxGraphics_gallery", 4);
  // The top-left pixel of the raised outer ring is cl3DLight, as in DrawEdgeRingColours.
  EXPECT_TRUE(image.Is(10, 10, cl3DLight));
  // Every figure drew inside its own area.
  const TRect enabledText = Rect(120, 50, 195, 70), disabledText = Rect(120, 70, 195, 90);
  // The area (70, 50, 111, 90) holds the band square and the arrows that reach out of it on both
  // sides.
  for (const TRect& area : {Rect(10, 10, 60, 40), Rect(70, 10, 120, 40), Rect(130, 10, 190, 40), Rect(10, 50, 60, 80),
                            Rect(70, 50, 111, 90), enabledText, disabledText, Rect(10, 95, 120, 115),
                            Rect(125, 92, 195, 117)})
    EXPECT_LT(image.Count(area, clBtnFace), area.Width() * area.Height())
        << "nothing drawn in " << area.Left << "," << area.Top;
  // Only the disabled text is embossed with a highlight.
  EXPECT_GT(image.Count(disabledText, clBtnHighlight), 0);
  // Enabled text draws no clBtnHighlight pixel.
  EXPECT_EQ(image.Count(enabledText, clBtnHighlight), 0);
}

}  // namespace
