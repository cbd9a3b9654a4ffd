/*
 * Tests the edit painting helpers: a solid brush cache that keeps its colours in ascending order,
 * counts uses and drops an entry when full or when the palette changes; the global cache routines
 * built on it; small conversions for variants, check box flags, mouse flags, hotkey prefixes and
 * regions; and drawing routines checked pixel by pixel through TImage rows. Each test builds its
 * own objects, so only the global cache test depends on state shared with other code.
 */
#include "editors/cxEditPaintUtils.h"

#include <gtest/gtest.h>

#include "editors/cxEditViewInfo.h"
#include "platform/gui/graphics.h"
#include "platform/gui/messages.h"
#include "platform/gui/sysmetrics.h"
#include "tests/foundation/foundation_test.h"

namespace {

using namespace cxTest;

// Every test here runs after EnsureGuiRuntime, called from SetUp, so brushes, canvases and system
// colours are created inside the GUI runtime.
class EditPaintUtilsTest : public ::testing::Test {
protected:
  void SetUp() override { EnsureGuiRuntime(); }
};

// ---- Brush cache ----------------------------------------------------------------------

TEST_F(EditPaintUtilsTest, CacheCountsUsesAndKeepsColoursSorted) {
  // A capacity of 128 entries, the size the full-cache test fills exactly.
  TcxSolidBrushCache cache(128, false);
  HBRUSH red = cache.GetBrush(clRed);
  HBRUSH blue = cache.GetBrush(clBlue);
  ASSERT_NE(red, nullptr);
  ASSERT_NE(red, blue);
  // The two repeated lookups return the first handle and raise red's use count from 0 to 2, while
  // blue, looked up once, stays at 0.
  EXPECT_EQ(cache.GetBrush(clRed), red);
  EXPECT_EQ(cache.GetBrush(clRed), red);
  ASSERT_EQ(cache.Depth(), 2);
  // Ascending colours: clRed 0x0000FF before clBlue 0xFF0000.
  EXPECT_EQ(cache.ColorAt(0), clRed);
  EXPECT_EQ(cache.ColorAt(1), clBlue);
  EXPECT_EQ(cache.UseCountAt(0), 2);  // a new entry starts at 0
  EXPECT_EQ(cache.UseCountAt(1), 0);
  EXPECT_EQ(red->Color, clRed);
}

TEST_F(EditPaintUtilsTest, SystemColoursUseTheSystemBrushesAndNeverEnterTheCache) {
  TcxSolidBrushCache cache(128, false);
  // Each index gets the same brush as GetSysColorBrush, and the cache stays empty, so system
  // colours never take up one of the 128 slots.
  for (Integer index : {Integer(0), Integer(COLOR_WINDOW), Integer(COLOR_BTNFACE), Integer(30)}) {
    SCOPED_TRACE(index);
    HBRUSH brush = cache.GetBrush(SysColor(index));
    EXPECT_EQ(brush, GetSysColorBrush(index));
    EXPECT_EQ(brush, SystemColorBrushOf(index));
  }
  EXPECT_EQ(cache.Depth(), 0);
  // SystemColorBrushOf covers indices 0 to 30: 31 and -1 give null.
  EXPECT_EQ(SystemColorBrushOf(31), nullptr);
  EXPECT_EQ(SystemColorBrushOf(-1), nullptr);
}

TEST_F(EditPaintUtilsTest, FullCacheDropsTheLeastUsedEntry) {
  TcxSolidBrushCache cache(128, false);
  // RGB(0, 0, 0) adds nothing, so entry i holds colour i * 2 with a use count of 0.
  for (Integer i = 0; i < 128; ++i) cache.GetBrush(RGB(0, 0, 0) + i * 2);  // even colours 0..254
  ASSERT_EQ(cache.Depth(), 128);
  // One more use for every colour but 10 (index 5) and 20 (index 10): both
  // stay at 0 and the lower index goes first.
  for (Integer i = 0; i < 128; ++i)
    if (i != 5 && i != 10) cache.GetBrush(i * 2);
  // Colour 11 lies behind index 5: the insert position moves back by one.
  HBRUSH added = cache.GetBrush(11);
  // The depth stays at 128, so one entry was removed to make room. Colour 10 at index 5 goes
  // first, which leaves 0 to 8 at indices 0 to 4 and puts 11 at index 5.
  EXPECT_EQ(cache.Depth(), 128);
  EXPECT_EQ(cache.IndexOf(10), -1);  // the lowest index among the least used
  EXPECT_NE(cache.IndexOf(20), -1);
  const Integer at = cache.IndexOf(11);
  ASSERT_GE(at, 0);
  EXPECT_EQ(cache.BrushAt(at), added);
  // Strictly ascending means the insert neither broke the order nor added a second copy of a
  // colour.
  for (Integer i = 1; i < cache.Depth(); ++i) EXPECT_LT(cache.ColorAt(i - 1), cache.ColorAt(i));
}

TEST_F(EditPaintUtilsTest, PaletteChangeClearsTheCache) {
  // The default cache has a palette notifier; DoChanged empties the cache, and lookups fill it
  // again from zero.
  TcxSolidBrushCache cache;
  ASSERT_NE(cache.PaletteNotifier(), nullptr);
  cache.GetBrush(clRed);
  cache.GetBrush(clLime);
  cache.PaletteNotifier()->DoChanged();
  EXPECT_EQ(cache.Depth(), 0);
  EXPECT_NE(cache.GetBrush(clRed), nullptr);
  EXPECT_EQ(cache.Depth(), 1);
}

TEST_F(EditPaintUtilsTest, GlobalCacheServesTheRoutines) {
  // A null canvas still reaches the same global cache and returns the same handle.
  HBRUSH brush = GetCachedSolidBrush(RGB(1, 2, 3));
  EXPECT_EQ(GetCachedSolidBrushForCanvas(nullptr, RGB(1, 2, 3)), brush);
  EXPECT_GE(SolidBrushCache()->IndexOf(RGB(1, 2, 3)), 0);
  // After finalisation, SolidBrushCache hands out an empty cache.
  cxEditPaintUtilsFinalize();
  EXPECT_EQ(SolidBrushCache()->Depth(), 0);  // a new cache after finalisation
}

// ---- Small routines -------------------------------------------------------------------

TEST_F(EditPaintUtilsTest, VariantsEqualSameTypeRequiresTheSameType) {
  struct Case {
    Variant A, B;
    bool Equal;
  } cases[] = {
      {Variant(1), Variant(1), true},
      {Variant(1), Variant(2), false},
      {Variant(1), Variant(1.0), false},
      {Variant(String(u"a")), Variant(String(u"a")), true},
      {Variant(String(u"1")), Variant(1), false},
      {Variant(), Variant(), true},
  };
  // Equal values of different types are unequal (1 against 1.0, "1" against 1), and two empty
  // variants are equal.
  for (const Case& c : cases) EXPECT_EQ(VariantsEqualSameType(c.A, c.B), c.Equal);
}

TEST_F(EditPaintUtilsTest, CheckBoxFlagsRemapAndBack) {
  struct Case {
    Byte From;
    Word To;
  } cases[] = {{0x04, 0x0001}, {0x02, 0x0002}, {0x20, 0x0010}, {0x10, 0x0020}, {0x40, 0x0200},
               {0x76, 0x0233}, {0x00, 0x0000}};
  // Each pair is tested both ways, so the two mappings invert each other on these values; 0x76 is
  // the OR of the five single flags above and maps to the OR of their results, 0x233.
  for (const Case& c : cases) {
    EXPECT_EQ(RemapCheckBoxFlags(c.From), c.To) << int(c.From);
    EXPECT_EQ(UnmapCheckBoxFlags(c.To), c.From) << int(c.From);
  }
}

TEST_F(EditPaintUtilsTest, MouseFlags) {
  EXPECT_EQ(MouseButtonToShiftFlag(mbLeft), ssLeft);
  EXPECT_EQ(MouseButtonToShiftFlag(mbRight), ssRight);
  EXPECT_EQ(MouseButtonToShiftFlag(mbMiddle), ssMiddle);
  // ssDouble and ssAlt have no mouse key flag and are dropped.
  EXPECT_EQ(ShiftStateToMouseKeyFlags(ssLeft | ssShift | ssCtrl | ssDouble),
            WPARAM(MK_LBUTTON | MK_SHIFT | MK_CONTROL));
  EXPECT_EQ(ShiftStateToMouseKeyFlags(ssRight | ssMiddle | ssAlt), WPARAM(MK_RBUTTON | MK_MBUTTON));
}

TEST_F(EditPaintUtilsTest, HotkeyPrefixesAndRegions) {
  // "&&" becomes "&", a single "&" before a letter disappears, and a trailing "&" becomes "_".
  EXPECT_EQ(RemoveHotkeyPrefixes(u"&Open && Save&"), u"Open & Save_");
  EXPECT_TRUE(IsRegionEmpty(nullptr));
  TcxRegion a(0, 0, 5, 5), b(10, 0, 15, 5), empty;
  EXPECT_TRUE(IsRegionEmpty(empty.Handle()));
  // The union is stored in a, so a's bounding box spans both rectangles, from 0 to 15.
  CombineRegionsUnion(&a, &b);
  TRect box{};
  GetRgnBox(a.Handle(), box);
  EXPECT_EQ(box, (TRect{0, 0, 15, 5}));
  // MaxSize takes the larger of each component on its own.
  EXPECT_EQ(MaxSize(TSize{3, 9}, TSize{5, 2}), (TSize{5, 9}));
}

// ---- Drawing --------------------------------------------------------------------------

TEST_F(EditPaintUtilsTest, ArrowExtent) {
  struct Case {
    TRect R;
    TcxArrowDirection Direction;
    TSize Expected;
  } cases[] = {
      {TRect{0, 0, 16, 16}, adDown, TSize{7, 4}},   // (16 - 1) / 2 = 7
      {TRect{0, 0, 16, 16}, adRight, TSize{4, 7}},  // swapped
      {TRect{0, 0, 20, 11}, adUp, TSize{5, 3}},     // (11 - 1) / 2 = 5
      {TRect{0, 0, 18, 30}, adLeft, TSize{4, 7}},   // 8 made odd: 7
      {TRect{0, 0, 2, 2}, adDown, TSize{1, 1}},     // never below one pixel
  };
  // The arrow's base comes from the shorter side: subtract one, halve, make it odd, but keep it at
  // least 1. Its height is (base + 1) / 2, e.g. 7 gives 4, and horizontal arrows swap the two.
  for (const Case& c : cases) EXPECT_EQ(CalcArrowExtent(c.R, c.Direction), c.Expected);
}

TEST_F(EditPaintUtilsTest, ArrowGroupIsAStackOfShrinkingLines) {
  TImage image(20, 12);
  DrawArrowGroup(&image.Canvas, TRect{0, 0, 20, 12}, adDown, 2, TSize{5, 3}, false, clBlack);
  // Two down arrows side by side? No: vertical arrows are stacked; 2 x 3 rows
  // centred in 12 rows start at row 3.
  EXPECT_EQ(image.Row(2, 5, 15, clBlack), "..........");
  // A 5-wide arrow centred in 20 columns starts at (20 - 5) / 2 = 7, the third character of a row
  // read from column 5; rows 3 to 5 hold the first arrow and rows 6 to 8 the second.
  EXPECT_EQ(image.Row(3, 5, 15, clBlack), "..#####...");
  EXPECT_EQ(image.Row(4, 5, 15, clBlack), "...###....");
  EXPECT_EQ(image.Row(5, 5, 15, clBlack), "....#.....");
  EXPECT_EQ(image.Row(6, 5, 15, clBlack), "..#####...");
  EXPECT_EQ(image.Row(8, 5, 15, clBlack), "....#.....");
  EXPECT_EQ(image.Row(9, 5, 15, clBlack), "..........");

  TImage pressed(20, 12);
  DrawArrowGroup(&pressed.Canvas, TRect{0, 0, 20, 12}, adRight, 1, TSize{3, 5}, true, clBlack);
  // 17 free columns, 7 free rows: odd, so the pressed arrow moves by one.
  EXPECT_EQ(pressed.Row(4, 7, 13, clBlack), "..#...");
  // Unpressed, the arrow would sit at column 17 / 2 = 8 and rows 3 to 7; pressed, it sits at
  // column 9 and rows 4 to 8, with its point at column 11 on the middle row 6.
  EXPECT_EQ(pressed.Row(6, 7, 13, clBlack), "..###.");
  EXPECT_EQ(pressed.Row(8, 7, 13, clBlack), "..#...");
}

// Pressed, an arrow group moves one pixel right and down whatever the parity
// of its free space.
TEST_F(EditPaintUtilsTest, APressedArrowGroupShiftsOnePixelWhateverItsFreeSpace) {
  struct TCase {
    const char* Name;
    TRect R;
    TcxArrowDirection Direction;
    Integer Count;
    TSize Size;
  } cases[] = {
      {"even free space both ways", TRect{0, 0, 21, 12}, adDown, 2, TSize{5, 3}},
      {"odd free space both ways", TRect{0, 0, 20, 12}, adRight, 1, TSize{3, 5}},
      {"even along, odd across", TRect{0, 0, 14, 14}, adLeft, 2, TSize{3, 5}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TImage normal(30, 20), pressed(30, 20);
    DrawArrowGroup(&normal.Canvas, c.R, c.Direction, c.Count, c.Size, false, clBlack);
    DrawArrowGroup(&pressed.Canvas, c.R, c.Direction, c.Count, c.Size, true, clBlack);
    // Pressed row y + 1 from column 1 must equal normal row y from column 0, so the whole picture
    // moved exactly one pixel right and one pixel down.
    for (Integer y = 0; y < 19; ++y)
      EXPECT_EQ(pressed.Row(y + 1, 1, 29, clBlack), normal.Row(y, 0, 28, clBlack)) << "row " << y;
  }
}

TEST_F(EditPaintUtilsTest, OrthogonalPolylineIncludesBothEnds) {
  TImage image(10, 10);
  // Both end points are drawn: row 1 covers columns 1 to 6, column 6 reaches row 4, and row 5
  // stays blank.
  DrawOrthogonalPolyline(&image.Canvas, {TPoint{1, 1}, TPoint{6, 1}, TPoint{6, 4}}, clRed, false);
  EXPECT_EQ(image.Row(1, 0, 8, clRed), ".######.");
  EXPECT_EQ(image.Row(4, 0, 8, clRed), "......#.");
  EXPECT_EQ(image.Row(5, 0, 8, clRed), "........");
}

TEST_F(EditPaintUtilsTest, EllipsisDotSizeFollowsTheButtonWidth) {
  // Below a button width of 12 the dots are one pixel; from 12 on they are two.
  EXPECT_EQ(EllipsisDotSize(10), 1);
  EXPECT_EQ(EllipsisDotSize(11), 1);
  EXPECT_EQ(EllipsisDotSize(12), 2);

  TImage small(10, 10);
  DrawEllipsisDots(&small.Canvas, TRect{0, 0, 10, 10}, EllipsisDotSize(10), true, false, clBlack);
  // 7 wide: columns 1, 4, 7 of row 4.
  EXPECT_EQ(small.Row(4, 0, 10, clBlack), ".#..#..#..");
  EXPECT_EQ(small.Row(5, 0, 10, clBlack), "..........");

  TImage large(12, 12);
  DrawEllipsisDots(&large.Canvas, TRect{0, 0, 12, 12}, EllipsisDotSize(12), true, false, clBlack);
  // 10 wide from column 1: ## at 1, 5, 9; rows 5 and 6.
  EXPECT_EQ(large.Row(5, 0, 12, clBlack), ".##..##..##.");
  EXPECT_EQ(large.Row(6, 0, 12, clBlack), ".##..##..##.");

  TImage disabled(10, 10, clLime);
  DrawEllipsisDots(&disabled.Canvas, TRect{0, 0, 10, 10}, 1, false, false, clBlack);
  // With the first flag false, the dots are drawn twice: shadow dots at the usual positions and
  // highlight dots one pixel right and down.
  EXPECT_EQ(disabled.Row(4, 0, 10, clBtnShadow), ".#..#..#..");
  EXPECT_EQ(disabled.Row(5, 0, 10, clBtnHighlight), "..#..#..#.");
}

TEST_F(EditPaintUtilsTest, GlyphLeavesOutItsTransparentColour) {
  TBitmap glyph(4, 4, pf24bit);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 4, 4});
  glyph.Canvas()->Brush()->SetColor(clNavy);
  glyph.Canvas()->FillRect(TRect{1, 1, 3, 3});
  // An empty bitmap and a null pointer are both unusable glyphs.
  EXPECT_TRUE(IsGlyphUsable(&glyph));
  TBitmap empty;
  EXPECT_FALSE(IsGlyphUsable(&empty));
  EXPECT_FALSE(IsGlyphUsable(nullptr));

  TImage image(8, 8, clLime);
  DrawButtonGlyph(&image.Canvas, &glyph, TRect{2, 2, 6, 6}, true);
  // The glyph's fuchsia border is left out, so its pixels keep the lime background, while the navy
  // centre is copied.
  EXPECT_EQ(image.At(2, 2), clLime);
  EXPECT_EQ(image.At(3, 3), clNavy);
  EXPECT_EQ(image.At(5, 5), clLime);
}

TEST_F(EditPaintUtilsTest, Colours) {
  EXPECT_EQ(GetHotTrackTextColor(), clHotLight);
  EXPECT_EQ(GetHighlightBorderColor(false), clHighlight);
  EXPECT_NE(GetHighlightBorderColor(true), clHighlight);
  EXPECT_NE(GetFlatButtonStateColor(false, false), GetFlatButtonStateColor(true, false));
}

TEST_F(EditPaintUtilsTest, ButtonWidth) {
  TImage image(10, 10);
  TBitmap glyph(9, 5, pf24bit);
  // Automatic widths fall back to the system's horizontal scroll arrow width.
  const Integer arrow = GetSystemMetrics(SM_CXHSCROLL);
  image.Canvas.GetFont()->SetName(u"MS Sans Serif");
  const Integer captionWidth = image.Canvas.GetTextWidth(u"Open");
  struct Case {
    TcxEditButtonKind Kind;
    Integer Width;
    TcxEditButtonStyle Style;
    bool WithGlyph;
    String Caption;
    Integer Expected;
  } cases[] = {
      {bkEllipsis, 0, btsHotFlat, false, u"", arrow},
      {bkDown, 25, bts3D, false, u"", 25},
      {bkDown, -4, bts3D, false, u"", arrow},  // below 1 is automatic
      {bkGlyph, 0, bts3D, true, u"", 9 + 4},
      {bkGlyph, 0, btsFlat, true, u"", 9 + 3},
      {bkGlyph, 0, btsFlat, false, u"", arrow},  // no usable glyph
      {bkText, 0, btsHotFlat, false, u"Open", std::max(2 + captionWidth + 3, arrow)},
      {bkText, 0, btsSimple, false, u"", arrow},
  };
  // In these cases a glyph button adds 4 pixels in 3D style and 3 in flat style, and a text button
  // adds 2 + 3 around its caption but is never narrower than the arrow width.
  for (const Case& c : cases) {
    TcxEditButtonViewInfo vi;
    vi.Data.Kind = c.Kind;
    vi.Data.Width = c.Width;
    vi.ButtonStyle = c.Style;
    vi.Data.Glyph = c.WithGlyph ? &glyph : nullptr;
    vi.Data.VisibleCaption = c.Caption;
    EXPECT_EQ(CalcEditButtonWidth(&image.Canvas, &vi), c.Expected) << int(c.Kind) << " " << c.Width;
  }
}

TEST_F(EditPaintUtilsTest, PainterClassFollowsTheKind) {
  // No theme opens here: native style falls back to the kind's painter.
  for (TcxLookAndFeelKind kind : {lfFlat, lfStandard, lfUltraFlat, lfOffice11}) {
    // With no theme open, both native style values give the kind's own painter.
    EXPECT_EQ(GetEditPainterClass(false, kind), PainterClassOfKind(kind));
    EXPECT_EQ(GetEditPainterClass(true, kind), PainterClassOfKind(kind));
  }
}

TEST_F(EditPaintUtilsTest, ImageListGlyphOverItsBackground) {
  std::unique_ptr<TImageList> images = TImageList::CreateSize(4, 4);
  TBitmap glyph(4, 4, pf24bit);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 4, 4});
  glyph.Canvas()->Brush()->SetColor(clNavy);
  glyph.Canvas()->FillRect(TRect{1, 1, 3, 3});
  images->AddMasked(&glyph, clFuchsia);
  TImage image(8, 8, clLime);
  DrawImageListGlyph(&image.Canvas, images.get(), 0, TRect{2, 2, 6, 6}, clRed, true);
  // Inside the target rectangle the masked part shows clRed, the navy centre shows through, and
  // (6, 6) lies outside the rectangle, so it keeps lime.
  EXPECT_EQ(image.At(2, 2), clRed);
  EXPECT_EQ(image.At(3, 3), clNavy);
  EXPECT_EQ(image.At(6, 6), clLime);
  // The list holds only index 0, so index 5 leaves the canvas untouched.
  DrawImageListGlyph(&image.Canvas, images.get(), 5, TRect{0, 0, 8, 8}, clRed, true);  // bad index: nothing
  EXPECT_EQ(image.At(0, 0), clLime);
}

TEST_F(EditPaintUtilsTest, ContentMargins) {
  TcxCustomEditProperties properties(nullptr);
  TcxCustomEditViewData standAlone(&properties, nullptr, false);
  TcxCustomEditViewData inplace(&properties, nullptr, true);
  // Stand-alone and in-place data differ only in the vertical margin, 4 against 2, and native
  // style raises the in-place margin to 3.
  EXPECT_EQ(GetEditContentMargins(&standAlone), (TPoint{3, 4}));
  EXPECT_EQ(GetEditContentMargins(&inplace), (TPoint{3, 2}));
  inplace.NativeStyle = true;
  EXPECT_EQ(GetEditContentMargins(&inplace), (TPoint{3, 3}));
}

}  // namespace
