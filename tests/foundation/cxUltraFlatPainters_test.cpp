/*
 * Tests the ultra-flat look-and-feel painter and the Office 11 painter that inherits from it. Some
 * checks query their metric and colour answers directly. Others paint into small TImage canvases,
 * usually pre-filled with a sentinel colour, and inspect chosen pixels, pixel counts or bounding
 * boxes. The fixture installs the DistinctColors system-colour table and refreshes the Office 11
 * scheme before each test. After each test it restores the default table, refreshes the scheme
 * again and finalizes the painter images. The anonymous-namespace helpers return typed painter
 * instances and build a background event that counts its calls and fills red.
 */
#include "foundation/cxUltraFlatPainters.h"

#include <gtest/gtest.h>

#include "foundation/cxLookAndFeels.h"
#include "foundation/cxPainterImages.h"
#include "foundation/cxStandardPainters.h"
#include "foundation/qzOffice11.h"
#include "tests/foundation/cxStandardPainters_test.h"

using namespace cxPainterTest;

namespace {

// Downcasts the object that PainterOf returns for the registered ultra-flat painter class, so
// tests can reach members declared on the concrete type; the cast relies on PainterOf returning an
// object of exactly that class.
const TcxUltraFlatLookAndFeelPainter* UltraFlat() {
  return static_cast<const TcxUltraFlatLookAndFeelPainter*>(PainterOf(cxUltraFlatLookAndFeelPainter()));
}
// Same downcast for the Office 11 painter; tests that need both painters in one list upcast this
// result back to the ultra-flat type.
const TcxOffice11LookAndFeelPainter* Office11() {
  return static_cast<const TcxOffice11LookAndFeelPainter*>(PainterOf(cxOffice11LookAndFeelPainter()));
}

// Background callback behind RedBackground: AData must point to an Integer, which is incremented
// once per call, and the whole given bounds are filled red; the tests that return true here expect
// the painter to draw no background of its own.
bool DrawnRed(void* AData, TcxCanvas* ACanvas, const TRect& ABounds) {
  ++*static_cast<Integer*>(AData);
  TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, ABounds, clRed);
  return true;
}

// The counter is stored as a raw pointer in Data, so the Integer must outlive every paint call
// that receives this event; DrawnRed reads it through that pointer.
TcxDrawBackgroundEvent RedBackground(Integer* ACount) {
  TcxDrawBackgroundEvent event;
  event.Code = &DrawnRed;
  event.Data = ACount;
  return event;
}

}  // namespace

class cxUltraFlatPainters : public ::testing::Test {
protected:
  // Office11SchemeRefresh is called after every colour-table change, here and in TearDown, so the
  // scheme is rebuilt against the table currently installed.
  void SetUp() override {
    SetSysColorTable(DistinctColors());
    Office11SchemeRefresh();
  }
  // Restores the default table before the refresh and calls cxPainterImagesFinalize last, so each
  // test starts with the same colours and painter-image state whatever the previous test did.
  void TearDown() override {
    SetSysColorTable(DefaultSysColorTable());
    Office11SchemeRefresh();
    cxPainterImagesFinalize();
  }
};

// ---- Classes, registration, answers --------------------------------------------------------

TEST_F(cxUltraFlatPainters, PaintersAreRegisteredForTheirKinds) {
  EXPECT_EQ(LookAndFeelPainterOfKind(lfUltraFlat), cxUltraFlatLookAndFeelPainter());
  EXPECT_EQ(LookAndFeelPainterOfKind(lfOffice11), cxOffice11LookAndFeelPainter());
  TcxLookAndFeel lookAndFeel(nullptr);
  // A TcxLookAndFeel built with a null owner reports the ultra-flat painter before any kind is
  // set, and SetKind switches the painter it returns.
  EXPECT_EQ(lookAndFeel.Painter(), cxUltraFlatLookAndFeelPainter());  // the default kind
  lookAndFeel.SetKind(lfOffice11);
  EXPECT_EQ(lookAndFeel.Painter(), cxOffice11LookAndFeelPainter());
  // The inheritance checked here is what lets the metrics and filter-button loops treat the Office
  // 11 painter as an ultra-flat one.
  EXPECT_TRUE(cxOffice11LookAndFeelPainter()->InheritsFrom(cxUltraFlatLookAndFeelPainter()));
  EXPECT_EQ(UltraFlat()->Kind(), lfUltraFlat);
  EXPECT_EQ(Office11()->Kind(), lfOffice11);
}

TEST_F(cxUltraFlatPainters, MetricsOfBothPainters) {
  // Both painters run through one set of expectations; SCOPED_TRACE adds StyleCode (2 or 4,
  // checked further down) to every failure so the failing painter is identified.
  for (const TcxUltraFlatLookAndFeelPainter* p : {UltraFlat(), static_cast<const TcxUltraFlatLookAndFeelPainter*>(Office11())}) {
    SCOPED_TRACE(int(p->StyleCode()));
    EXPECT_EQ(p->BorderThickness(), 1);
    EXPECT_EQ(p->ButtonFrameWidth(cxbsDefault), 2);
    EXPECT_EQ(p->ButtonFrameWidth(cxbsHot), 1);
    // The focus rect is the button inset by 3 on each side (20×10 gives 3..17 by 3..7); a 6-wide
    // button would be left with 6 − 2·3 = 0 width, and then the rect is returned unchanged.
    EXPECT_EQ(p->FocusRectOfButton(Rect(0, 0, 20, 10)), Rect(3, 3, 17, 7));
    EXPECT_EQ(p->FocusRectOfButton(Rect(0, 0, 6, 20)), Rect(0, 0, 6, 20));
    // A pressed button uses the normal glyph state and a content shift of 0, so pressed content
    // stays where it is; the arrow and close-button test checks this by bounding box.
    EXPECT_EQ(p->ButtonGlyphState(cxbsPressed), cxbsNormal);
    EXPECT_EQ(p->ButtonContentMargin(), 2);
    EXPECT_EQ(p->PressedContentShift(), 0);
    EXPECT_EQ(p->ExpandGlyphSize(), 11);
    EXPECT_TRUE(p->HotTracksButtons());
    EXPECT_EQ(p->HeaderFrameWidth(), 1);
    EXPECT_EQ(p->SortMarkSize(), Point(7, 8));
    // Footers show only their right and bottom edges; FootersInTheSeparatorColour checks this in
    // pixels.
    EXPECT_EQ(p->FooterVisibleBorders(), BorderBit(bRight) | BorderBit(bBottom));
    EXPECT_EQ(p->FooterFrameWidth(), 1);
    EXPECT_EQ(p->FooterCellFrameWidth(), 1);
    EXPECT_EQ(p->FooterCellSpacing(), 2);
    EXPECT_EQ(p->SmallBoxSize(), Point(12, 12));
    EXPECT_EQ(p->CloseButtonSize(), Point(16, 15));
    EXPECT_EQ(p->TabFrameWidth(), 1);
    EXPECT_EQ(p->CrossGlyphColor(), clNavy);
    // Margins of a button in a row of three: the outer ends get one more.
    EXPECT_EQ(p->ButtonGroupMargins(3, 0), Rect(2, 2, 1, 2));
    EXPECT_EQ(p->ButtonGroupMargins(3, 1), Rect(1, 2, 1, 2));
    EXPECT_EQ(p->ButtonGroupMargins(3, 2), Rect(1, 2, 2, 2));
    // A lone button is both outer ends of its row, so it gets 2 on the left and 2 on the right.
    EXPECT_EQ(p->ButtonGroupMargins(1, 0), Rect(2, 2, 2, 2));
  }
  // From here on the expectations differ between the two painters.
  const TcxUltraFlatLookAndFeelPainter* u = UltraFlat();
  EXPECT_EQ(u->StyleCode(), 2);
  EXPECT_EQ(u->ThinBorderColor(), clBtnShadow);
  EXPECT_EQ(u->ExpandBoxSize(), 9);
  EXPECT_TRUE(u->ExpandGlyphPaintedFirst());
  EXPECT_FALSE(u->HotTracksHeaders());
  // With no neighbours every border is drawn; with neighbours on the left, top and right only the
  // right and bottom borders remain.
  EXPECT_EQ(u->HeaderVisibleBorders(0), cxAllBorders);
  EXPECT_EQ(u->HeaderVisibleBorders(nLeft | nTop | nRight), BorderBit(bRight) | BorderBit(bBottom));
  // Hot and pressed faces are the two mixed highlight colours, and a disabled face falls back to
  // clBtnFace.
  EXPECT_EQ(u->ButtonFaceColor(cxbsHot), MixedLightHighlightColor());
  EXPECT_EQ(u->ButtonFaceColor(cxbsPressed), MixedHighlightColor());
  EXPECT_EQ(u->ButtonFaceColor(cxbsDisabled), clBtnFace);
  EXPECT_EQ(u->ButtonGlyphColor(cxbsPressed), clHighlightText);
  EXPECT_EQ(u->ButtonGlyphColor(cxbsDisabled), clBtnShadow);
  // Only the normal state gets a shadow frame; hot and default both use clHighlight.
  EXPECT_EQ(u->HotFrameColor(cxbsNormal), clBtnShadow);
  EXPECT_EQ(u->HotFrameColor(cxbsHot), clHighlight);
  EXPECT_EQ(u->HotFrameColor(cxbsDefault), clHighlight);

  const TcxOffice11LookAndFeelPainter* o = Office11();
  EXPECT_EQ(o->StyleCode(), 4);
  EXPECT_EQ(o->ExpandBoxSize(), 11);
  EXPECT_FALSE(o->ExpandGlyphPaintedFirst());
  EXPECT_TRUE(o->HotTracksHeaders());
  // Unlike the ultra-flat painter, Office 11 still reports all borders when there are neighbours
  // on the left and top.
  EXPECT_EQ(o->HeaderVisibleBorders(nLeft | nTop), cxAllBorders);
}

TEST_F(cxUltraFlatPainters, Office11ColoursComeFromTheScheme) {
  const TcxOffice11LookAndFeelPainter* o = Office11();
  // Numeric scheme indices are compared as they stand through Office11Color; named entries use the
  // o11 constants.
  EXPECT_EQ(o->ThinBorderColor(), Office11Color(36));
  EXPECT_EQ(o->HeaderColor(), Office11Color(o11BaseFace));
  // Footer colours are the header colours, and further down the footer separator is the header
  // dark colour.
  EXPECT_EQ(o->FooterColor(), o->HeaderColor());
  EXPECT_EQ(o->FooterTextColor(), o->HeaderTextColor());
  EXPECT_EQ(o->BandBackgroundColor(), Office11DerivedColor(o11dSecondGroup1));
  EXPECT_EQ(o->HeaderLightColor(), Office11Color(o11PaleFace));
  EXPECT_EQ(o->HeaderDarkColor(), Office11Color(o11DarkEdge));
  EXPECT_EQ(o->HeaderEdgeColor(), Office11Color(o11WhiteEdge));
  // The middle header colour is a 50 percent mix of the middle and pale faces; the header
  // background and frame tests compare pixels against this value.
  EXPECT_EQ(o->HeaderMiddleColor(), Office11MixColors(Office11Color(o11MiddleFace), Office11Color(o11PaleFace), 50));
  EXPECT_EQ(o->FooterSeparatorColor(), o->HeaderDarkColor());
  EXPECT_EQ(o->HotFrameColor(cxbsNormal), o->HeaderDarkColor());
  EXPECT_EQ(o->HotFrameColor(cxbsPressed), Office11Color(o11Highlight));
  EXPECT_EQ(o->TabAreaColor(), o->HeaderDarkColor());
  EXPECT_EQ(o->SelectedTabColor(), clBtnText);
  EXPECT_EQ(o->HighlightFrameColor(), Office11Color(o11Highlight));
  struct TCase {
    TcxButtonState State;
    TColor Face, Glyph, Check;
  };
  // Without a themed scheme a pressed glyph is clHighlightText.
  ASSERT_FALSE(Office11SchemeThemed());
  // Hot and pressed check faces match their button faces, a normal check face is clWindow instead
  // of the base face, and a disabled check face is clBtnFace.
  const TCase states[] = {
      {cxbsNormal, Office11Color(o11BaseFace), Office11Color(o11Glyph), clWindow},
      {cxbsHot, Office11Color(23), Office11Color(o11Glyph), Office11Color(23)},
      {cxbsPressed, Office11Color(25), clHighlightText, Office11Color(25)},
      {cxbsDisabled, clBtnFace, Office11Color(o11DisabledGlyph), clBtnFace},
  };
  // Streaming c.State into each expectation names the failing row, because all rows share the same
  // three checks.
  for (const TCase& c : states) {
    EXPECT_EQ(o->ButtonFaceColor(c.State), c.Face) << c.State;
    EXPECT_EQ(o->ButtonGlyphColor(c.State), c.Glyph) << c.State;
    EXPECT_EQ(o->CheckFaceColor(c.State), c.Check) << c.State;
  }
  // The unnamed colour answers.
  const std::pair<TcxPainterColor, TColor> colours[] = {
      {pcAfterStyleCode5, Office11DerivedColor(o11dSecondGroup1)},
      {pcAfterFooterText4, Office11DerivedColor(o11dSecondGroup1)},
      {pcAfterContentText1, Office11Color(17)},
      {pcAfterContentText2, clBtnHighlight},
      {pcAfterFooterText2, Office11Color(33)},
      {pcAfterFooterText5, Office11Color(o11MiddleFace)},
      {pcAfterInactiveText3, Office11Color(o11BaseFace)},
      {pcAfterInactiveText4, Office11Color(34)},
      {pcAfterInactiveText5, clWindowText},
      {pcAfterThinBorder1, Office11Color(35)},
      {pcAfterSelectionText2, Office11Color(o11LightFace)},
      {pcAfterSelectionText4, Office11Color(o11LightFace)},
      {pcAfterStyleCode1, 0xF0FBFF},  // base
  };
  // Each pair is a PainterColor selector and the colour it must return; the selector is streamed
  // so a failure names it.
  for (const auto& [which, colour] : colours) EXPECT_EQ(o->PainterColor(which), colour) << which;
}

// ---- Buttons -------------------------------------------------------------------------------

TEST_F(cxUltraFlatPainters, ButtonFramesAndFacesByState) {
  // For each painter and state, the outer frame is checked at two opposite corners, the second
  // ring at (1,1) and the face at the centre (10,8) against the painter's own ButtonFaceColor.
  struct TCase {
    const TcxCustomLookAndFeelPainter* Painter;
    TcxButtonState State;
    TColor Frame, SecondRing;
  };
  const TcxCustomLookAndFeelPainter* u = UltraFlat();
  const TcxCustomLookAndFeelPainter* o = Office11();
  // The default state paints both rings in clWindowFrame, which fits ButtonFrameWidth(cxbsDefault)
  // being 2; the other states give a different colour on the second ring.
  const TCase cases[] = {
      {u, cxbsDefault, clWindowFrame, clWindowFrame},
      {u, cxbsNormal, clBtnText, clBtnFace},
      {u, cxbsHot, clHighlight, MixedLightHighlightColor()},
      {u, cxbsPressed, clHighlight, MixedHighlightColor()},
      {u, cxbsDisabled, clBtnShadow, clBtnFace},
      {o, cxbsDefault, clWindowFrame, clWindowFrame},
      {o, cxbsNormal, clBtnText, Office11Color(o11BaseFace)},
      {o, cxbsHot, Office11Color(o11Highlight), Office11Color(23)},
      {o, cxbsPressed, Office11Color(o11Highlight), Office11Color(25)},
      {o, cxbsDisabled, Office11Color(o11DisabledGlyph), clBtnFace},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.Painter->StyleCode()) << " state " << c.State);
    // The red pre-fill shows any pixel the painter skipped.
    TImage image(20, 16, clRed);
    c.Painter->PaintButton(&image.Canvas, Rect(0, 0, 20, 16), c.State);
    EXPECT_TRUE(image.Is(0, 0, c.Frame));
    EXPECT_TRUE(image.Is(19, 15, c.Frame));
    EXPECT_TRUE(image.Is(1, 1, c.SecondRing));
    EXPECT_TRUE(image.Is(10, 8, c.Painter->ButtonFaceColor(c.State)));
  }
}

TEST_F(cxUltraFlatPainters, PressedGlyphIsHighlightTextAndDoesNotMove) {
  TImage normal(16, 16), pressed(16, 16);
  UltraFlat()->PaintButtonArrow(&normal.Canvas, Rect(0, 0, 16, 16), adUp, cxbsNormal);
  UltraFlat()->PaintButtonArrow(&pressed.Canvas, Rect(0, 0, 16, 16), adUp, cxbsPressed);
  // Box returns the bounding rect of the pixels of one colour; the ASSERT stops an empty box from
  // letting the next comparison pass trivially.
  const TRect box = normal.Box(Rect(0, 0, 16, 16), clBtnText);
  ASSERT_FALSE(IsRectEmpty(box));
  // The pressed arrow keeps the normal arrow's exact bounding box, so only its colour changes.
  EXPECT_EQ(pressed.Box(Rect(0, 0, 16, 16), clHighlightText), box);
  // The close cross is drawn for the normal state: it does not move either.
  TImage closeNormal(16, 16), closePressed(16, 16);
  UltraFlat()->PaintCloseButton(&closeNormal.Canvas, Rect(0, 0, 16, 16), cxbsNormal);
  UltraFlat()->PaintCloseButton(&closePressed.Canvas, Rect(0, 0, 16, 16), cxbsPressed);
  // The boxes are taken inside (1,1,15,15), which leaves out the outermost ring of pixels and
  // compares only the cross.
  EXPECT_EQ(closePressed.Box(Rect(1, 1, 15, 15), clHighlightText), closeNormal.Box(Rect(1, 1, 15, 15), clBtnText));
}

// The last two arguments are the button's index in the row and the row's length, so 0,2 is the
// left button and 1,2 the right one.
TEST_F(cxUltraFlatPainters, PlainButtonsOfARow) {
  // Two buttons side by side, 12 pixels each.
  for (TcxButtonState state : {cxbsNormal, cxbsDisabled}) {
    TImage image(24, 16, clRed);
    UltraFlat()->PaintPlainButton(&image.Canvas, Rect(0, 0, 12, 16), state, clLime, 0, 2);
    UltraFlat()->PaintPlainButton(&image.Canvas, Rect(12, 0, 24, 16), state, clDefault, 1, 2);
    EXPECT_TRUE(image.Is(5, 0, clRed));    // one pixel off at the top
    EXPECT_TRUE(image.Is(0, 5, clRed));    // and at the outer ends
    EXPECT_TRUE(image.Is(23, 5, clRed));
    EXPECT_TRUE(image.Is(1, 1, clLime));   // the given frame colour
    EXPECT_TRUE(image.Is(11, 5, clLime));  // the first button reaches its right edge
    EXPECT_TRUE(image.Is(12, 5, clBtnShadow));  // clDefault: the normal hot-frame colour
    EXPECT_TRUE(image.Is(5, 5, clBtnFace));
  }
  // In the hot state the lime frame colour passed in is never used (count 0); each button instead
  // draws a clHighlight separator on its side toward the neighbour, at x = 11 and x = 12.
  TImage hot(24, 16, clRed);
  UltraFlat()->PaintPlainButton(&hot.Canvas, Rect(0, 0, 12, 16), cxbsHot, clLime, 0, 2);
  UltraFlat()->PaintPlainButton(&hot.Canvas, Rect(12, 0, 24, 16), cxbsHot, clLime, 1, 2);
  EXPECT_TRUE(hot.Is(11, 5, clHighlight));  // separators towards the neighbour
  EXPECT_TRUE(hot.Is(12, 5, clHighlight));
  EXPECT_TRUE(hot.Is(1, 1, MixedLightHighlightColor()));  // no frame: the face
  EXPECT_EQ(hot.Count(Rect(0, 0, 24, 16), clLime), 0);
}

TEST_F(cxUltraFlatPainters, FlatFrameColours) {
  struct TCase {
    TcxButtonState State;
    bool Selected;
    TColor Frame;
  };
  // A hot, selected frame is clBtnText instead of clHighlight.
  const TCase cases[] = {{cxbsNormal, false, clBtnShadow}, {cxbsHot, false, clHighlight}, {cxbsHot, true, clBtnText}};
  for (const TCase& c : cases) {
    TImage image(10, 10, clRed);
    UltraFlat()->PaintFlatFrame(&image.Canvas, Rect(0, 0, 10, 10), c.State, c.Selected);
    EXPECT_TRUE(image.Is(0, 0, c.Frame));
    EXPECT_TRUE(image.Is(9, 9, c.Frame));
    // The frame is one pixel wide and the inside is left untouched.
    EXPECT_TRUE(image.Is(1, 1, clRed));
  }
}

// ---- Expand glyphs and check boxes ---------------------------------------------------------

TEST_F(cxUltraFlatPainters, UltraFlatExpandGlyphIsAFramedBoxThatLeavesTheClip) {
  // The glyph rect runs from 2 to 13, so its frame lies on pixels 2 and 12 and the middle of the
  // plus is at (7,7).
  TImage image(15, 15, clRed);
  UltraFlat()->PaintExpandGlyph(&image.Canvas, Rect(2, 2, 13, 13), clDefault, false);
  EXPECT_TRUE(image.Is(2, 2, clBtnShadow));
  EXPECT_TRUE(image.Is(12, 12, clBtnShadow));
  EXPECT_TRUE(image.Is(3, 3, clBtnFace));
  EXPECT_TRUE(image.Is(7, 7, clBtnText));  // the centre of the plus
  EXPECT_TRUE(image.Is(7, 4, clBtnText));
  // The fill over the whole image after painting leaves the glyph's face pixels alone but reaches
  // (1,1), so the glyph's rect stays out of the canvas clip region once it is painted.
  TcxCustomLookAndFeelPainter::FillRectColor(&image.Canvas, Rect(0, 0, 15, 15), clLime);
  EXPECT_TRUE(image.Is(3, 3, clBtnFace));
  EXPECT_TRUE(image.Is(1, 1, clLime));
}

TEST_F(cxUltraFlatPainters, Office11ExpandGlyphBlendsItsCornersWithTheBackground) {
  // The shared bitmap is read between AddRef and Release, and its centre and top-edge pixels are
  // recorded before any painting.
  Office11SchemeAddRef();
  TBitmap* plus = Office11ExpandButtonBitmap(false);
  ASSERT_NE(plus, nullptr);
  const TColor centre = plus->PixelColor(5, 5), edge = plus->PixelColor(5, 0);
  Office11SchemeRelease();

  TImage onWhite(13, 13, clWhite), onBlack(13, 13, clBlack);
  // Painted at (1,1), bitmap pixel (5,5) lands on (6,6) and (5,0) lands on (6,1).
  Office11()->PaintExpandGlyph(&onWhite.Canvas, Rect(1, 1, 12, 12), clDefault, false);
  Office11()->PaintExpandGlyph(&onBlack.Canvas, Rect(1, 1, 12, 12), clDefault, false);
  EXPECT_EQ(onWhite.At(6, 6), centre);
  EXPECT_EQ(onWhite.At(6, 1), edge);
  // Edge pixels are the same on white and black backgrounds, so only the corners below are
  // blended.
  EXPECT_EQ(onBlack.At(6, 1), edge);
  for (const TPoint& corner : {Point(1, 1), Point(11, 1), Point(1, 11), Point(11, 11)}) {
    EXPECT_NE(onWhite.At(corner.X, corner.Y), onBlack.At(corner.X, corner.Y)) << corner.X << "," << corner.Y;
  }
  // A quarter of the background and three quarters of the corner colour
  // (each term rounded: 64 + 119, 64 + 131, 64 + 143).
  EXPECT_EQ(onWhite.At(1, 1), RGB(183, 195, 207));
  EXPECT_EQ(onWhite.At(11, 11), Office11MixColors(clWhite, Office11ExpandButtonCornerColor2, 25));
  // Three corners take the second corner colour; only the top-left corner uses the first.
  EXPECT_EQ(onWhite.At(11, 1), onWhite.At(11, 11));
  EXPECT_EQ(onWhite.At(1, 11), onWhite.At(11, 11));
  EXPECT_EQ(onBlack.At(1, 1), Office11MixColors(clBlack, Office11ExpandButtonCornerColor1, 25));
  EXPECT_TRUE(onWhite.Is(0, 0, clWhite));  // nothing outside the glyph
  // The expand box is the glyph; the shared bitmap keeps its own corners.
  TImage box(13, 13, clWhite), minus(13, 13, clWhite);
  // PaintExpandBox ignores the yellow and red colours passed to it and gives the same pixels as
  // the glyph; only its last flag changes the result.
  Office11()->PaintExpandBox(&box.Canvas, Rect(1, 1, 12, 12), clYellow, clRed, false);
  EXPECT_TRUE(box.SameAs(onWhite));
  Office11()->PaintExpandBox(&minus.Canvas, Rect(1, 1, 12, 12), clYellow, clRed, true);
  EXPECT_FALSE(minus.SameAs(onWhite));
  Office11SchemeAddRef();
  // After painting, the shared bitmap's corner is still the plain first corner colour, so the
  // blending happens on the target canvas and the bitmap is not changed.
  EXPECT_EQ(Office11ExpandButtonBitmap(false)->PixelColor(0, 0), RGBOf(Office11ExpandButtonCornerColor1));
  Office11SchemeRelease();
}

// Each painter is checked in every state with a checked box: a clBtnText outer pixel, the state's
// check face on the next two rings, and a mark of more than 5 pixels inside (2,2,11,11).
TEST_F(cxUltraFlatPainters, CheckBoxes) {
  for (const TcxCustomLookAndFeelPainter* p : {static_cast<const TcxCustomLookAndFeelPainter*>(UltraFlat()),
                                               static_cast<const TcxCustomLookAndFeelPainter*>(Office11())})
    for (TcxButtonState state : AllStates) {
      TImage image(13, 13, clRed);
      p->PaintCheckBox(&image.Canvas, Rect(0, 0, 13, 13), true, state);
      EXPECT_TRUE(image.Is(0, 0, clBtnText)) << state;
      EXPECT_TRUE(image.Is(1, 1, p->CheckFaceColor(state))) << state;
      EXPECT_TRUE(image.Is(2, 2, p->CheckFaceColor(state))) << state;
      // Disabled marks are drawn in clGrayText; all other states use clBtnText.
      EXPECT_GT(image.Count(Rect(2, 2, 11, 11), state == cxbsDisabled ? clGrayText : clBtnText), 5) << state;
    }
}

// ---- Headers -------------------------------------------------------------------------------

TEST_F(cxUltraFlatPainters, UltraFlatHeaderFrameDrawsLeftAndTopOnlyWhenAsked) {
  struct TCase {
    TcxBorders Borders;
    bool Left, Top;
  };
  // The right and bottom edges are always drawn, and the left and top edges only when their bits
  // are in the borders; only bTop, for example, gives a top edge without a left one.
  const TCase cases[] = {{cxAllBorders, true, true},
                         {BorderBit(bRight) | BorderBit(bBottom), false, false},
                         {BorderBit(bTop), false, true}};
  for (const TCase& c : cases) {
    TImage image(20, 12, clRed);
    UltraFlat()->PaintHeaderFrame(&image.Canvas, Rect(0, 0, 20, 12), 0, c.Borders);
    EXPECT_EQ(image.Is(0, 5, clBtnText), c.Left) << c.Borders;
    EXPECT_EQ(image.Is(5, 0, clBtnText), c.Top) << c.Borders;
    EXPECT_TRUE(image.Is(19, 5, clBtnText)) << c.Borders;
    EXPECT_TRUE(image.Is(5, 11, clBtnText)) << c.Borders;
  }
}

TEST_F(cxUltraFlatPainters, UltraFlatPlainHeaderLeavesAnOuterPixel) {
  TImage image(20, 14, clRed);
  // The painted rect fills the whole image, and the yellow passed in becomes the background.
  UltraFlat()->PaintHeaderPlain(&image.Canvas, Rect(0, 0, 20, 14), Rect(0, 0, 20, 14), 0, cxAllBorders, cxbsNormal,
                                taLeftJustify, vaCenter, false, false, u"", nullptr, clBtnText, clYellow,
                                TcxDrawBackgroundEvent());
  // The frame sits one pixel inside the rect (at 1 and at 18 or 12), so the outer ring keeps its
  // red.
  EXPECT_TRUE(image.Is(0, 0, clRed));
  EXPECT_TRUE(image.Is(1, 5, clBtnText));
  EXPECT_TRUE(image.Is(18, 12, clBtnText));
  EXPECT_TRUE(image.Is(2, 2, clYellow));
}

TEST_F(cxUltraFlatPainters, Office11HeaderBackground) {
  const TcxOffice11LookAndFeelPainter* o = Office11();
  // The 30×20 rect is painted into a 22-row image, so row 20 shows whether anything spills below
  // the rect.
  const TRect r = Rect(0, 0, 30, 20);
  // Normal: the middle colour down to the last rows, then a gradient to the light colour.
  TImage normal(30, 22, clRed);
  o->PaintHeaderContent(&normal.Canvas, r, r, cxbsNormal, taLeftJustify, vaCenter, false, false, u"", nullptr,
                        clBtnText, clYellow, TcxDrawBackgroundEvent());
  EXPECT_TRUE(normal.Is(5, 0, o->HeaderMiddleColor()));
  EXPECT_TRUE(normal.Is(5, 15, o->HeaderMiddleColor()));
  EXPECT_TRUE(normal.Is(5, 19, o->HeaderLightColor()));
  EXPECT_EQ(normal.Count(r, clYellow), 0);  // the caller's colour is not used
  EXPECT_TRUE(normal.Is(5, 20, clRed));
  // Plain: one colour everywhere.
  TImage plain(30, 22, clRed);
  // With the trailing true, all 30·20 = 600 pixels are the middle colour and the gradient is gone.
  o->PaintHeaderContent(&plain.Canvas, r, r, cxbsNormal, taLeftJustify, vaCenter, false, false, u"", nullptr,
                        clBtnText, clYellow, TcxDrawBackgroundEvent(), true);
  EXPECT_EQ(plain.Count(r, o->HeaderMiddleColor()), 600);
  // Hot: the middle face, and a bright line from entry 23 to entry 24 over
  // the last two rows and the row below.
  TImage hot(32, 24, clRed);
  // The hot rect is inset by one pixel in a 32×24 image, so row 21 is the row just below it and
  // column 0 lies left of it.
  const TRect hr = Rect(1, 1, 31, 21);
  o->PaintHeaderContent(&hot.Canvas, hr, hr, cxbsHot, taLeftJustify, vaCenter, false, false, u"", nullptr,
                        clBtnText, clYellow, TcxDrawBackgroundEvent());
  EXPECT_TRUE(hot.Is(5, 2, Office11Color(o11MiddleFace)));
  EXPECT_TRUE(hot.Is(5, 19, Office11Color(23)));
  EXPECT_TRUE(hot.Is(5, 21, Office11Color(24)));
  // The line's left end at (0,20) may be the pure entry or a 50 percent blend; nothing is drawn
  // right of the rect.
  EXPECT_TRUE(hot.Is(0, 20, Office11Color(23)) || hot.Is(0, 20, Office11MixColors(Office11Color(23), Office11Color(24), 50)));
  EXPECT_TRUE(hot.Is(31, 20, clRed));
  // A custom draw replaces the background, the text still comes.
  Integer calls = 0;
  TImage custom(30, 22, clWhite);
  o->PaintHeaderContent(&custom.Canvas, r, r, cxbsNormal, taLeftJustify, vaCenter, false, false, u"W", nullptr,
                        clBlue, clYellow, RedBackground(&calls));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(custom.Count(r, o->HeaderMiddleColor()), 0);
  // The custom fill is red over the whole rect, so fewer than 595 red pixels means the blue "W"
  // covered at least 6.
  EXPECT_LT(custom.Count(r, clRed), 600 - 5);  // the text over the custom background
  // PaintHeader drops the caller's event.
  TImage header(30, 22, clWhite);
  o->PaintHeader(&header.Canvas, r, r, 0, cxAllBorders, cxbsNormal, taLeftJustify, vaCenter, false, false, u"",
                 nullptr, clBtnText, clYellow, RedBackground(&calls));
  // calls stays at 1 from the previous paint, so PaintHeader never invokes the event, and no red
  // appears.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(header.Count(r, clRed), 0);
}

TEST_F(cxUltraFlatPainters, Office11HeaderFrameByNeighbours) {
  const TcxOffice11LookAndFeelPainter* o = Office11();
  const TColor middle = o->HeaderMiddleColor(), light = o->HeaderLightColor(), dark = o->HeaderDarkColor();
  const TColor edge = o->HeaderEdgeColor();
  const TRect r = Rect(0, 0, 20, 16);  // bottom - 2 = 14
  TImage alone(20, 16, clRed);
  // Alone, the top row is the middle colour and the bottom row dark. The left column is the edge
  // colour from row 1 to row 13 and light at row 14. The right column blends at both ends and is
  // dark between them.
  o->PaintHeaderFrame(&alone.Canvas, r, 0, cxAllBorders);
  EXPECT_TRUE(alone.Is(5, 0, middle));
  EXPECT_TRUE(alone.Is(5, 15, dark));
  EXPECT_TRUE(alone.Is(0, 1, edge));
  EXPECT_TRUE(alone.Is(0, 13, edge));
  EXPECT_TRUE(alone.Is(0, 14, light));
  EXPECT_TRUE(alone.Is(19, 0, Office11MixColors(middle, dark, 50)));
  EXPECT_TRUE(alone.Is(19, 13, dark));
  EXPECT_TRUE(alone.Is(19, 14, Office11MixColors(light, dark, 50)));
  EXPECT_TRUE(alone.Is(5, 5, clRed));

  TImage between(20, 16, clRed);
  // Between a left and a right neighbour only the side borders are asked for, so rows 0 and 15
  // keep their red.
  o->PaintHeaderFrame(&between.Canvas, r, nLeft | nRight, BorderBit(bLeft) | BorderBit(bRight));
  for (Integer x : {0, 19}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(between.Is(x, 0, clRed));
    EXPECT_TRUE(between.Is(x, 1, middle));
    EXPECT_TRUE(between.Is(x, 2, x == 0 ? edge : dark));
    EXPECT_TRUE(between.Is(x, 12, x == 0 ? edge : dark));
    // Row 13 is the step into the light row: a 25 percent mix of middle and light.
    EXPECT_TRUE(between.Is(x, 13, Office11MixColors(middle, light, 25)));
    EXPECT_TRUE(between.Is(x, 14, light));
    EXPECT_TRUE(between.Is(x, 15, clRed));
  }
  EXPECT_TRUE(between.Is(5, 0, clRed));  // top and bottom were not asked
  EXPECT_TRUE(between.Is(5, 15, clRed));
}

TEST_F(cxUltraFlatPainters, HeaderSections) {
  // Ultra-flat: black frame (shadow when disabled); above normal the face colour.
  struct TCase {
    TcxButtonState State;
    TColor Frame, Inside;
  };
  // An ultra-flat normal section shows the caller's yellow, hot and pressed sections show the
  // mixed highlight colours, and a disabled section drops to a shadow frame over clBtnFace.
  const TCase cases[] = {{cxbsNormal, clBlack, clYellow},
                         {cxbsHot, clBlack, MixedLightHighlightColor()},
                         {cxbsPressed, clBlack, MixedHighlightColor()},
                         {cxbsDisabled, clBtnShadow, clBtnFace}};
  for (const TCase& c : cases) {
    TImage image(30, 18, clRed);
    UltraFlat()->PaintHeaderSection(&image.Canvas, Rect(0, 0, 30, 18), c.State, clYellow, u"", nullptr, clBtnText,
                                    taCenter, vaCenter, false, false);
    EXPECT_TRUE(image.Is(0, 0, c.Frame)) << c.State;
    EXPECT_TRUE(image.Is(29, 17, c.Frame)) << c.State;
    EXPECT_TRUE(image.Is(5, 5, c.Inside)) << c.State;
  }
  // Office 11: a header; pressed, the same header inverted.
  TImage normal(30, 18), pressed(30, 18);
  Office11()->PaintHeaderSection(&normal.Canvas, Rect(0, 0, 30, 18), cxbsNormal, clYellow, u"", nullptr, clBtnText,
                                 taCenter, vaCenter, false, false);
  Office11()->PaintHeaderSection(&pressed.Canvas, Rect(0, 0, 30, 18), cxbsPressed, clYellow, u"", nullptr, clBtnText,
                                 taCenter, vaCenter, false, false);
  EXPECT_TRUE(normal.Is(5, 5, Office11()->HeaderMiddleColor()));
  // The pressed Office 11 section is the normal section with every colour bit inverted, both
  // inside and at the corner.
  EXPECT_EQ(pressed.At(5, 5), normal.At(5, 5) ^ 0xFFFFFF);
  EXPECT_EQ(pressed.At(0, 0), normal.At(0, 0) ^ 0xFFFFFF);
}

TEST_F(cxUltraFlatPainters, SortMarks) {
  TImage ultra(16, 16, clRed), office(16, 16, clRed);
  UltraFlat()->PaintSortMark(&ultra.Canvas, Rect(0, 0, 16, 16), true);
  Office11()->PaintSortMark(&office.Canvas, Rect(0, 0, 16, 16), false);
  EXPECT_GT(ultra.Count(Rect(0, 0, 16, 16), clBtnShadow), 10);
  // Every pixel of the ultra-flat mark is either clBtnShadow or untouched red: the two counts add
  // up to 16·16 = 256.
  EXPECT_EQ(ultra.Count(Rect(0, 0, 16, 16), clRed) + ultra.Count(Rect(0, 0, 16, 16), clBtnShadow), 256);
  const TRect box = ultra.Box(Rect(0, 0, 16, 16), clBtnShadow);
  // Exactly one mark pixel in the top row of its bounding box means the triangle points up.
  EXPECT_EQ(ultra.Count(Rect(box.Left, box.Top, box.Right, box.Top + 1), clBtnShadow), 1);  // apex on top
  // The descending Office 11 mark uses both the header edge colour and the header dark colour.
  EXPECT_GT(office.Count(Rect(0, 0, 16, 16), Office11()->HeaderEdgeColor()), 0);
  EXPECT_GT(office.Count(Rect(0, 0, 16, 16), Office11()->HeaderDarkColor()), 0);
}

// ---- Footers, filter buttons, borders ------------------------------------------------------

TEST_F(cxUltraFlatPainters, FootersInTheSeparatorColour) {
  for (const TcxCustomLookAndFeelPainter* p : {static_cast<const TcxCustomLookAndFeelPainter*>(UltraFlat()),
                                               static_cast<const TcxCustomLookAndFeelPainter*>(Office11())}) {
    const TColor separator = p->FooterSeparatorColor();
    TImage frame(20, 12, clRed), cell(20, 12, clRed);
    p->PaintFooterFrame(&frame.Canvas, Rect(0, 0, 20, 12));
    // The frame draws only the right and bottom edges, matching FooterVisibleBorders; a cell frame
    // is closed on all sides.
    EXPECT_TRUE(frame.Is(19, 5, separator));
    EXPECT_TRUE(frame.Is(5, 11, separator));
    EXPECT_TRUE(frame.Is(0, 5, clRed));
    EXPECT_TRUE(frame.Is(5, 0, clRed));
    p->PaintFooterCellFrame(&cell.Canvas, Rect(0, 0, 20, 12));
    EXPECT_TRUE(cell.Is(0, 0, separator));
    EXPECT_TRUE(cell.Is(19, 11, separator));
  }
}

TEST_F(cxUltraFlatPainters, FilterDropDownButton) {
  for (const TcxUltraFlatLookAndFeelPainter* p : {UltraFlat(), static_cast<const TcxUltraFlatLookAndFeelPainter*>(Office11())})
    for (TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed})
      for (bool active : {false, true}) {
        TImage image(15, 18, clRed);
        p->PaintFilterDropDownButton(&image.Canvas, Rect(0, 0, 15, 18), state, active);
        // In every state the frame is HotFrameColor and the face ButtonFaceColor of that state.
        EXPECT_TRUE(image.Is(0, 0, p->HotFrameColor(state)));
        EXPECT_TRUE(image.Is(1, 1, p->ButtonFaceColor(state)));
        // An active filter draws its arrow in clBlue; an inactive one uses the state's glyph
        // colour. Each count only needs to be non-zero.
        EXPECT_EQ(image.Count(Rect(1, 1, 14, 17), clBlue) > 0, active);
        EXPECT_EQ(image.Count(Rect(1, 1, 14, 17), p->ButtonGlyphColor(state)) > 0, !active);
      }
}

TEST_F(cxUltraFlatPainters, BordersAndSplitters) {
  TImage ultra(10, 10, clRed), office(10, 10, clRed), officeThin(10, 10, clRed), ultraThin(10, 10, clRed);
  UltraFlat()->PaintBorder(&ultra.Canvas, Rect(0, 0, 10, 10));
  Office11()->PaintBorder(&office.Canvas, Rect(0, 0, 10, 10));
  Office11()->PaintThinBorder(&officeThin.Canvas, Rect(0, 0, 10, 10));
  UltraFlat()->PaintThinBorder(&ultraThin.Canvas, Rect(0, 0, 10, 10));
  EXPECT_TRUE(ultra.Is(0, 0, clBtnShadow));
  EXPECT_TRUE(ultra.Is(1, 1, clRed));
  EXPECT_TRUE(office.Is(9, 9, Office11Color(19)));
  EXPECT_TRUE(officeThin.Is(9, 9, Office11Color(36)));
  // The ultra-flat thin border gives the same pixels as its normal border.
  EXPECT_TRUE(ultraThin.SameAs(ultra));
  for (bool horizontal : {true, false}) {
    TImage splitter(10, 10, clRed);
    // The brush colour is set before the call, and the splitter's inner rows come out in that
    // colour.
    splitter.Canvas.GetBrush()->SetColor(clYellow);
    Office11()->PaintSplitterBorder(&splitter.Canvas, Rect(0, 0, 10, 10), horizontal);
    // at(d) walks across the splitter at offset 5: down the rows when horizontal, along the
    // columns otherwise.
    auto at = [&](Integer d) { return horizontal ? splitter.At(5, d) : splitter.At(d, 5); };
    // RGBOf turns the scheme colour into the value At returns, so the two can be compared.
    EXPECT_EQ(at(0), RGBOf(Office11Color(36)));
    EXPECT_EQ(at(9), RGBOf(Office11Color(36)));
    EXPECT_EQ(at(1), RGBOf(clYellow));
    EXPECT_EQ(at(8), RGBOf(clYellow));
  }
}

TEST_F(cxUltraFlatPainters, TabsInTheAreaColours) {
  TImage area(20, 20, clRed);
  // Only the requested left and bottom edges are drawn, in clBtnShadow.
  UltraFlat()->PaintTabsArea(&area.Canvas, Rect(0, 0, 20, 20), BorderBit(bLeft) | BorderBit(bBottom));
  EXPECT_TRUE(area.Is(0, 5, clBtnShadow));
  EXPECT_TRUE(area.Is(5, 19, clBtnShadow));
  EXPECT_TRUE(area.Is(19, 5, clRed));
  TImage tabs(20, 20, clRed);
  // Both tabs are 2 pixels wide, at x = 0 unselected and at x = 5 selected.
  UltraFlat()->PaintTabFrame(&tabs.Canvas, Rect(0, 0, 2, 10), tpTop, cxAllBorders, false);
  UltraFlat()->PaintTabFrame(&tabs.Canvas, Rect(5, 0, 7, 10), tpTop, cxAllBorders, true);
  EXPECT_TRUE(tabs.Is(0, 8, clBtnShadow));
  // The selected tab reaches the last row in clBtnText instead.
  EXPECT_TRUE(tabs.Is(0, 9, clRed));  // unselected top tabs stop one frame short
  EXPECT_TRUE(tabs.Is(5, 9, clBtnText));
}

// ---- Scroll bars and arrow headers ---------------------------------------------------------

TEST_F(cxUltraFlatPainters, ScrollBarParts) {
  // Ultra-flat: caption buttons in its own colours; the arrow is not moved.
  TImage hot(16, 16, clRed), pressed(16, 16, clRed), normal(16, 16, clRed);
  UltraFlat()->PaintScrollBarPart(&hot.Canvas, Rect(0, 0, 16, 16), sbpLineUp, cxbsHot, false);
  UltraFlat()->PaintScrollBarPart(&pressed.Canvas, Rect(0, 0, 16, 16), sbpLineUp, cxbsPressed, false);
  UltraFlat()->PaintScrollBarPart(&normal.Canvas, Rect(0, 0, 16, 16), sbpLineUp, cxbsNormal, false);
  EXPECT_TRUE(hot.Is(0, 0, clHighlight));
  EXPECT_TRUE(hot.Is(1, 1, MixedLightHighlightColor()));
  // The pressed arrow has the normal arrow's bounding box and only switches colour to
  // clHighlightText.
  EXPECT_EQ(pressed.Box(Rect(1, 1, 15, 15), clHighlightText), normal.Box(Rect(1, 1, 15, 15), clBtnText));
  TImage disabledThumb(16, 16, clRed);
  UltraFlat()->PaintScrollBarPart(&disabledThumb.Canvas, Rect(0, 0, 16, 16), sbpThumbnail, cxbsDisabled, false);
  // A disabled thumb paints nothing: all 256 pixels stay red.
  EXPECT_EQ(disabledThumb.Count(Rect(0, 0, 16, 16), clRed), 256);
  // Office 11 without scroll-bar themes: the standard painter's parts.
  for (TcxScrollBarPart part : {sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown})
    for (TcxButtonState state : AllStates) {
      TImage office(16, 16, clRed), standard(16, 16, clRed);
      // The Office 11 part must match the standard painter's part pixel for pixel in every state;
      // part and state are streamed so a failure names the case.
      Office11()->PaintScrollBarPart(&office.Canvas, Rect(0, 0, 16, 16), part, state, true);
      PainterOf(cxStandardLookAndFeelPainter())->PaintScrollBarPart(&standard.Canvas, Rect(0, 0, 16, 16), part, state, true);
      EXPECT_TRUE(office.SameAs(standard)) << part << " " << state;
    }
}

TEST_F(cxUltraFlatPainters, Office11ArrowsHeaderFillsInsideTheRect) {
  Integer calls = 0;
  TImage image(20, 30, clRed), custom(20, 30, clWhite);
  // The whole 20×30 rect is passed, yet (0,0) keeps its red and the yellow fill starts at (1,1).
  Office11()->PaintArrowsHeader(&image.Canvas, Rect(0, 0, 20, 30), 0, u"", nullptr, clBtnText, clYellow,
                                TcxDrawBackgroundEvent(), cxAllBorders, cxArrowDown);
  EXPECT_TRUE(image.Is(0, 0, clRed));
  EXPECT_TRUE(image.Is(1, 1, clYellow));
  // The down arrow is drawn in clWindowText, not in the clBtnText passed as the text colour.
  EXPECT_GT(image.Count(Rect(1, 1, 19, 29), clWindowText), 5);
  Office11()->PaintArrowsHeader(&custom.Canvas, Rect(0, 0, 20, 30), 0, u"", nullptr, clBtnText, clYellow,
                                RedBackground(&calls), cxAllBorders, cxArrowUp);
  EXPECT_EQ(calls, 1);
  // The custom event fills from (1,1) while (0,0) stays white, so it receives the same rect inset
  // by one pixel.
  EXPECT_TRUE(custom.Is(1, 1, clRed));
  EXPECT_TRUE(custom.Is(0, 0, clWhite));
}

TEST_F(cxUltraFlatPainters, Gallery) {
  // The default colour table and a scheme refresh replace the fixture's distinct colours here, so
  // the gallery is painted in ordinary system colours; TearDown repeats the same reset afterwards.
  SetSysColorTable(DefaultSysColorTable());
  Office11SchemeRefresh();
  PaintGallery(UltraFlat(), "cxUltraFlatPainters_ultraflat");
  PaintGallery(Office11(), "cxUltraFlatPainters_office11");
}
