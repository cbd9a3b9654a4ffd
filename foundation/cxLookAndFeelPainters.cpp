/*
 * Paints the base look and feel on a TcxCanvas: arrows, buttons, check boxes, headers, footers,
 * indicator cells and small glyphs, with the sizes, margins and colors that go with them. The
 * composite paint methods call frame, rect and color hooks such as PaintButtonFrame,
 * ButtonFrameWidth, HeaderFrameWidth and ButtonFaceColor. In this base class those hooks draw no
 * frames and answer zero widths and system colors, so what they return decides each composite's
 * look. The helpers in the anonymous namespace hold the shared geometry, and the free routines map
 * style codes to painter kinds and look up painters. Routines that draw text switch the brush to
 * bsClear and set it back to bsSolid afterwards.
 */
#include "foundation/cxLookAndFeelPainters.h"

#include <algorithm>
#include <cstdint>

#include "foundation/cxPainterImages.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/imagelist.h"

namespace {

// a * b / c rounded half away from zero.
Integer MulDivRound(Integer a, Integer b, Integer c) {
  // The product is formed in 64 bits, so a * b cannot overflow Integer before the division. Only
  // the quotient is narrowed back.
  const int64_t n = static_cast<int64_t>(a) * b;
  // Half of c is added to or taken from the product away from zero before dividing, so c must be
  // nonzero. With b = 1 and c = 2: 5 gives (5 + 1) / 2 = 3, and -5 gives (-5 - 1) / 2 = -3.
  const int64_t q = (n >= 0 ? n + c / 2 : n - c / 2) / c;
  return static_cast<Integer>(q);
}

// Even values go up by one and odd values stay as they are: 8 gives 9 and 9 stays 9. Glyph sides
// made odd this way keep a middle pixel for a tip or a centre line.
Integer MakeOdd(Integer AValue) { return AValue % 2 == 0 ? AValue + 1 : AValue; }

// Moves every edge inward by D, so a negative D grows the rect. The result can be empty or
// inverted when D is at least half a side.
TRect Deflated(const TRect& R, Integer D) { return Rect(R.Left + D, R.Top + D, R.Right - D, R.Bottom - D); }

// Moves the rect without changing its size. The pressed-state code uses it with 1, 1 to shift
// content down and right.
TRect Offset(const TRect& R, Integer DX, Integer DY) { return Rect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY); }

// Gives the pen a solid style, a width of one pixel and the given color, so the lines drawn
// afterwards do not depend on the pen settings earlier painting left behind.
void SetPen(TcxCanvas* ACanvas, TColor AColor) {
  ACanvas->GetPen()->SetStyle(psSolid);
  ACanvas->GetPen()->SetWidth(1);
  ACanvas->GetPen()->SetColor(AColor);
}

// A one-pixel line from (X1, Y1) to (X2, Y2), both ends included.
void Line(TcxCanvas* ACanvas, Integer X1, Integer Y1, Integer X2, Integer Y2, TColor AColor) {
  // The pen is set again on every call because callers mix colors between lines.
  SetPen(ACanvas, AColor);
  ACanvas->MovePenTo(X1, Y1);
  ACanvas->DrawLineTo(X2, Y2);
  // The end pixel is set on its own, so the end point is painted whatever the line routine does
  // with it.
  ACanvas->SetPixel(X2, Y2, AColor);
}

// A null font keeps the canvas's current font. With clDefault or clNone the text color is the one
// the font (or the canvas) already has.
void SetFontAndColor(TcxCanvas* ACanvas, TFont* AFont, TColor ATextColor) {
  if (AFont) ACanvas->GetFont()->Assign(AFont);
  if (ATextColor != clDefault && ATextColor != clNone) ACanvas->GetFont()->SetColor(ATextColor);
}

}  // namespace

// ---------------------------------------------------------------------------
// Free routines

bool TcxDrawBackgroundEvent::Assigned() const {
  // Counts as assigned only when the code address is at least 0x10000. A null Code, or any smaller
  // value, means no background handler.
  return reinterpret_cast<uintptr_t>(Code) >= 0x10000;
}

TcxTextFlags cxHeaderTextFlags(TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                               bool AShowEndEllipsis) {
  // The tables are indexed by the clamped enum value: horizontal 0, 1 and 2 give left, right and
  // centred.
  static const TcxTextFlags horz[] = {cxAlignLeft, cxAlignRight, cxAlignHCenter};
  static const TcxTextFlags vert[] = {cxAlignTop, cxAlignBottom, cxAlignVCenter};
  // Clamping keeps out-of-range alignments inside the three-entry tables: a value of 5 is treated
  // as 2 and -1 as 0.
  const auto h = static_cast<size_t>(std::clamp<Integer>(AAlignmentHorz, 0, 2));
  const auto v = static_cast<size_t>(std::clamp<Integer>(AAlignmentVert, 0, 2));
  // For example, horizontal 2, vertical 2, single line and no ellipsis give cxAlignHCenter |
  // cxAlignVCenter | cxSingleLine. Word break replaces single-line mode when AMultiLine is set.
  return static_cast<TcxTextFlags>(horz[h] | vert[v] | (AMultiLine ? cxWordBreak : cxSingleLine) |
                                   (AShowEndEllipsis ? cxShowEndEllipsis : 0));
}

TcxLookAndFeelKind LookAndFeelStyleToKind(Byte AStyle) {
  // Only codes 0, 2 and 4 have their own kinds. Every other code, including 1 and 3, falls back to
  // lfStandard.
  switch (AStyle) {
    case 0: return lfFlat;
    case 2: return lfUltraFlat;
    case 4: return lfOffice11;
    default: return lfStandard;
  }
}

const TcxCustomLookAndFeelPainter* PainterOf(TcxCustomLookAndFeelPainterClass APainterClass) {
  // A null class gives a null painter rather than a call through a null pointer.
  return APainterClass ? APainterClass->Painter() : nullptr;
}

TcxCustomLookAndFeelPainterClass PainterClassOfKind(TcxLookAndFeelKind AKind) {
  // When no painter is registered for the kind, the base painter class is returned, so callers
  // always get a class.
  TcxCustomLookAndFeelPainterClass result = LookAndFeelPainterOfKind(AKind);
  return result ? result : TcxCustomLookAndFeelPainter::StaticClass();
}

// ---------------------------------------------------------------------------
// Shared drawing routines

void TcxCustomLookAndFeelPainter::FillRectColor(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor) {
  // Nothing is drawn for clNone or for an empty or inverted rect. Otherwise the brush is left
  // solid in AColor.
  if (AColor == clNone || IsRectEmpty(ARect)) return;
  ACanvas->GetBrush()->SetStyle(bsSolid);
  ACanvas->GetBrush()->SetColor(AColor);
  ACanvas->Canvas()->FillRect(ARect);
}

void TcxCustomLookAndFeelPainter::FrameRectColor(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor) {
  // The frame is drawn with the brush, which is why the brush color is set here and not the pen.
  // The same clNone and empty-rect checks apply as in FillRectColor.
  if (AColor == clNone || IsRectEmpty(ARect)) return;
  ACanvas->GetBrush()->SetStyle(bsSolid);
  ACanvas->GetBrush()->SetColor(AColor);
  ACanvas->Canvas()->FrameRect(ARect);
}

void TcxCustomLookAndFeelPainter::DrawTriangle(TcxCanvas* ACanvas, const TcxArrowPoints& APoints, TColor AColor) {
  ACanvas->GetBrush()->SetStyle(bsSolid);
  ACanvas->GetBrush()->SetColor(AColor);
  // The brush fills the triangle and the pen draws its outline, both in AColor, so the edges match
  // the fill.
  SetPen(ACanvas, AColor);
  ACanvas->DrawPolygon({APoints[0], APoints[1], APoints[2]});
}

TcxArrowPoints TcxCustomLookAndFeelPainter::ArrowGeometry(const TRect& ARect, bool AMakeSquare,
                                                          TcxArrowDirection ADirection) {
  // The triangle is laid out in this working copy of ARect. The caller's rect is not changed.
  TRect r = ARect;
  if (AMakeSquare) {
    // The longer side is trimmed equally on both ends until the rect is roughly square. With width
    // 15 and height 11, d is 4, so Left grows by 2 and Right shrinks by 2. An odd difference
    // leaves the square one pixel longer.
    const Integer d = r.Width() - r.Height();
    if (d > 0) {
      r.Left += d / 2;
      r.Right -= d / 2;
    } else if (d < 0) {
      r.Top += -d / 2;
      r.Bottom -= -d / 2;
    }
  }
  const bool horizontal = ADirection == adLeft || ADirection == adRight;
  // The base of the arrow spans the side across its direction. It is about half of that side, made
  // odd so the tip has a centre pixel. With an 11-pixel side: (11 - 1) / 2 = 5, which stays 5.
  const Integer size = MakeOdd(((horizontal ? r.Height() : r.Width()) - 1) / 2);
  // The depth is half the base plus one: a base of 5 gives a depth of 3, so each side of the
  // triangle is a 45-degree step.
  const Integer depth = size / 2 + 1;
  if (horizontal) {
    // The base is centred with rounding half away from zero, while the depth axis uses truncating
    // division. For odd leftovers the two axes can therefore favour different sides.
    const Integer top = MulDivRound(r.Top + r.Bottom - size, 1, 2);
    const Integer left = (r.Left + r.Right - depth) / 2;
    // A right-pointing arrow has its base on the left column and its tip depth - 1 columns further
    // right. A left-pointing arrow mirrors this.
    const Integer base = ADirection == adRight ? left : left + depth - 1;
    const Integer tip = ADirection == adRight ? left + depth - 1 : left;
    return {Point(base, top), Point(base, top + size - 1), Point(tip, top + size / 2)};
  }
  // Trace for adDown in the squared rect (2,0)-(13,11): size 5 and depth 3. left = MulDivRound(10,
  // 1, 2) = 5 and top = (11 - 3) / 2 = 4. The points are (5,4), (9,4) and the tip (7,6).
  const Integer left = MulDivRound(r.Left + r.Right - size, 1, 2);
  const Integer top = (r.Top + r.Bottom - depth) / 2;
  const Integer base = ADirection == adDown ? top : top + depth - 1;
  const Integer tip = ADirection == adDown ? top + depth - 1 : top;
  return {Point(left, base), Point(left + size - 1, base), Point(left + size / 2, tip)};
}

void TcxCustomLookAndFeelPainter::PaintArrows(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor,
                                              TcxArrowDirections AArrows) const {
  TRect r = ARect;
  // The arrows skip the painter's border thickness plus one pixel at the top and one pixel at the
  // bottom of ARect.
  r.Top += BorderThickness() + 1;
  r.Bottom -= 1;
  // Nothing is drawn when the remaining height is gone or when neither up nor down is requested.
  // Other direction bits are ignored.
  if (r.Height() <= 0 || (AArrows & (cxArrowUp | cxArrowDown)) == 0) return;
  // Both arrows share one width, one height and one left column, so a pair lines up vertically.
  const Integer width = MakeOdd(r.Height() / 2);
  const Integer height = width / 2 + 1;
  const Integer left = (r.Left + r.Right - width) / 2;
  const bool both = (AArrows & cxArrowUp) && (AArrows & cxArrowDown);
  // Centres one triangle vertically in the given area. For an up arrow the base is the lower row
  // and the tip is the top row.
  auto arrow = [&](TRect area, bool up) {
    const Integer top = (area.Top + area.Bottom - height) / 2;
    const Integer base = up ? top + height - 1 : top;
    const Integer tip = up ? top : top + height - 1;
    DrawTriangle(ACanvas, {Point(left, base), Point(left + width - 1, base), Point(left + width / 2, tip)}, AColor);
  };
  // Trace with ARect (0,0)-(20,20) and a border thickness of 0: r spans rows 1 to 19. The width is
  // MakeOdd(9) = 9, the height is 5 and left is 5. With both arrows, middle is 10: the up arrow's
  // tip is at row 3 and its base at row 7, and the down arrow's base is at row 12 and its tip at
  // row 16.
  const Integer middle = (r.Top + r.Bottom) / 2;
  if (AArrows & cxArrowUp) arrow(both ? Rect(r.Left, r.Top, r.Right, middle) : r, true);
  if (AArrows & cxArrowDown) arrow(both ? Rect(r.Left, middle, r.Right, r.Bottom) : r, false);
}

void TcxCustomLookAndFeelPainter::DrawIndicatorImage(TcxCanvas* ACanvas, const TRect& ARect,
                                                     TcxIndicatorKind AKind) {
  // ikNone draws nothing. Every other kind picks an image from the shared indicator list.
  if (AKind == ikNone) return;
  TImageList* images = cxIndicatorImages();
  const Integer x = ARect.Left + (ARect.Width() - images->Width()) / 2;
  const Integer y = ARect.Top + (ARect.Height() - images->Height()) / 2;
  // The image index is the kind's low seven bits minus one, so a kind whose low bits are 1 draws
  // image 0. The image is centred in ARect and can overhang it when the rect is smaller than the
  // image.
  images->Draw(ACanvas->Canvas(), x, y, (AKind & 127) - 1);
}

void TcxCustomLookAndFeelPainter::DrawCloseCross(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor,
                                                 TcxButtonState AState) {
  // The cross fills an odd-sided square about half as wide as ARect, centred in it. A 16-wide rect
  // gives a side of 9.
  const Integer side = MakeOdd(ARect.Width() / 2);
  TRect r = CenteredRect(ARect, side, side);
  // A pressed cross moves one pixel down and right.
  if (AState == cxbsPressed) r = Offset(r, 1, 1);
  const Integer last = side - 1;
  // Each pass draws both diagonals. The second pass repeats them one column to the right, so each
  // stroke is two pixels wide. With side 9, the strokes cover columns Left - 1 to Left + 9.
  for (Integer i = 0; i < 2; ++i) {
    Line(ACanvas, r.Left + i, r.Top, r.Left + last + i, r.Top + last, AColor);
    Line(ACanvas, r.Left + last - 1 + i, r.Top, r.Left - 1 + i, r.Top + last, AColor);
  }
}

void TcxCustomLookAndFeelPainter::DrawChevrons(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor,
                                               bool AExpanded) {
  // Each chevron: 7 columns, 4 rows of the two-pixel stroke; the second
  // starts 4 rows below the first; together 9 rows.
  constexpr Integer size = 3, rows = 4 + size + 2;
  // The centre column of the chevrons is rounded down. For ARect (0,0)-(15,15), cx is 7 and top is
  // (15 - 9) / 2 = 3, so the chevrons cover columns 4 to 10 and rows 3 to 11.
  const Integer cx = ARect.Left + (ARect.Width() - 1) / 2;
  const Integer top = ARect.Top + (ARect.Height() - rows) / 2;
  for (Integer c = 0; c < 2; ++c)
    for (Integer t = 0; t < 2; ++t) {
      // c chooses the first or second chevron, and t the upper or lower pixel row of its stroke.
      const Integer y0 = top + c * 4 + t;
      // Expanded chevrons point up (the apex on top), collapsed ones down.
      const Integer apex = AExpanded ? y0 : y0 + size;
      const Integer ends = AExpanded ? y0 + size : y0;
      Line(ACanvas, cx - size, ends, cx, apex, AColor);
      Line(ACanvas, cx, apex, cx + size, ends, AColor);
    }
}

void TcxCustomLookAndFeelPainter::DrawExpandSign(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor,
                                                 bool AExpanded) {
  // The bars leave two pixels on each side of ARect. Rects narrower than 4 pixels get no sign.
  const Integer half = (ARect.Width() - 4) / 2;
  if (half < 0) return;
  // Trace with the 9-pixel expand box from Left 0: half is 2 and cx is 4, so the minus runs from
  // column 2 to column 6. That leaves one free pixel on each side of the frame's inner edge.
  const Integer cx = (ARect.Left + ARect.Right - 1) / 2, cy = (ARect.Top + ARect.Bottom - 1) / 2;
  Line(ACanvas, cx - half, cy, cx + half, cy, AColor);
  // The vertical bar is drawn only when collapsed, which makes a plus. Expanded items get a minus.
  if (!AExpanded) Line(ACanvas, cx, cy - half, cx, cy + half, AColor);
}

void TcxCustomLookAndFeelPainter::DrawCheckMark(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor) {
  // The mark uses a rect one pixel in from each side and two pixels in from the top and the
  // bottom. It is skipped when that rect is smaller than 3 by 3.
  const Integer w = ARect.Width() - 2, h = ARect.Height() - 4;
  if (w < 3 || h < 3) return;
  const Integer x0 = ARect.Left + 1, top = ARect.Top + 2;
  // The lowest point of the mark, where the short and long arms meet, is a third of the way
  // across.
  const Integer xb = x0 + (w - 1) / 3;
  // Three passes, each one row lower at the bottom and at the right end, give a stroke three
  // pixels thick.
  for (Integer i = 0; i < 3; ++i) {
    const Integer yb = top + h - 3 + i;
    SetPen(ACanvas, AColor);
    // The short arm rises at 45 degrees from the bottom point, but never starts above the row of
    // its pass. For a 13 by 13 rect on the first pass: x0 = Left + 1, xb = x0 + 3, the bottom
    // point is at row Top + 8 and the short arm starts at row Top + 5.
    ACanvas->MovePenTo(x0, std::max(top + i, yb - (xb - x0)));
    ACanvas->DrawLineTo(xb, yb);
    ACanvas->DrawLineTo(x0 + w - 1, top + i);
    // The long arm ends at the top right. Its last pixel is set on its own, as in Line.
    ACanvas->SetPixel(x0 + w - 1, top + i, AColor);
  }
}

// ---------------------------------------------------------------------------
// The operations

void TcxCustomLookAndFeelPainter::PaintDownArrowGlyph(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor) const {
  // The glyph's base is about half the width of ARect and made odd, and its depth is half the base
  // plus one. For (0,0)-(16,16): width 9, height 5, left 3, and top MulDivRound(11, 1, 2) = 6. The
  // points are (3,6), (11,6) and the tip (7,10).
  const Integer width = MakeOdd(ARect.Width() / 2);
  const Integer height = width / 2 + 1;
  const Integer left = (ARect.Left + ARect.Right - width) / 2;
  const Integer top = MulDivRound(ARect.Top + ARect.Bottom - height, 1, 2);
  DrawTriangle(ACanvas, {Point(left, top), Point(left + width - 1, top), Point(left + width / 2, top + height - 1)},
               AColor);
}

void TcxCustomLookAndFeelPainter::PaintHeaderContent(TcxCanvas* ACanvas, const TRect& ABounds,
                                                     const TRect& ATextAreaBounds, TcxButtonState,
                                                     TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                     bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                     TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                     const TcxDrawBackgroundEvent& AOnDrawBackground, bool) const {
  // The background event runs first. Its result says whether it painted, and an unassigned event
  // counts as not painted.
  const bool drawn = AOnDrawBackground.Assigned() && AOnDrawBackground.Code(AOnDrawBackground.Data, ACanvas, ABounds);
  // The fallback fill covers ABounds with ABkColor, and does nothing when that color is clNone.
  if (!drawn) FillRectColor(ACanvas, ABounds, ABkColor);
  // The background is painted even when there is no text to draw.
  if (AText.empty()) return;
  // With a clear brush the text does not paint its own background over the fill. The brush is set
  // back to solid afterwards.
  ACanvas->GetBrush()->SetStyle(bsClear);
  SetFontAndColor(ACanvas, AFont, ATextColor);
  // The text is laid out in ATextAreaBounds, which can differ from the filled ABounds.
  ACanvas->DrawTextWithFlags(AText, ATextAreaBounds, true,
                             cxHeaderTextFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis));
  ACanvas->GetBrush()->SetStyle(bsSolid);
}

TRect TcxCustomLookAndFeelPainter::FooterCellContentRect(const TRect& ARect) const {
  // With the base frame width of 0, the content rect is the whole cell.
  return Deflated(ARect, FooterCellFrameWidth());
}

TRect TcxCustomLookAndFeelPainter::FooterCellTextRect(const TRect& ARect) const {
  // The text sits two pixels inside the content rect on every side.
  return Deflated(FooterCellContentRect(ARect), 2);
}

// Answers 1, which LookAndFeelStyleToKind maps to lfStandard, as it does every code it does not
// list.
Byte TcxCustomLookAndFeelPainter::StyleCode() const { return 1; }

TColor TcxCustomLookAndFeelPainter::PainterColor(TcxPainterColor AColor) const {
  static const TColor colors[cxPainterColorCount] = {
      // after StyleCode
      0xF0FBFF, clWindowText, 0xF0FBFF, clWindowText, clBtnShadow, clWindowText,
      // after CrossGlyphColor
      clWindowText, clWindow, clWindow, clWindow, clWindowText,
      // after ContentTextColor
      clBtnShadow, clBtnHighlight, clBtnText,
      // after FooterTextColor
      clBtnShadow, clBtnFace, clBtnText, clBtnShadow, clBtnFace,
      // after InactiveTextColor (the second is the first after FooterTextColor, below)
      0xFF0000, clDefault, clBtnFace, clHighlight, clHighlightText, clWindow, clWindowText,
      // after ThinBorderColor
      clBtnFace, 0xD5FFFF, clWindowText,
      // after SelectionTextColor
      clBtnFace, clBtnFace, clBtnText, clBtnFace};
  // This index answers with the pcAfterFooterText1 entry instead of its own table slot. The check
  // has to come before the range check.
  if (AColor == pcAfterInactiveText2) return PainterColor(pcAfterFooterText1);
  // An index outside the table answers clDefault.
  if (AColor < 0 || AColor >= cxPainterColorCount) return clDefault;
  return colors[AColor];
}

TColor TcxCustomLookAndFeelPainter::CrossGlyphColor() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::ContentColor() const { return clWindow; }
TColor TcxCustomLookAndFeelPainter::ContentTextColor() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::FooterColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::FooterTextColor() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::HeaderColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::HeaderTextColor() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::BandBackgroundColor() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::BandBackgroundTextColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::InactiveColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::InactiveTextColor() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::ThinBorderColor() const { return 0x0000FF; }
TColor TcxCustomLookAndFeelPainter::SelectionColor() const { return clHighlight; }
TColor TcxCustomLookAndFeelPainter::SelectionTextColor() const { return clHighlightText; }

void TcxCustomLookAndFeelPainter::PaintArrow(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor,
                                             TcxArrowDirection ADirection) const {
  // The arrow is computed in the squared rect and drawn with no button behind it.
  DrawTriangle(ACanvas, ArrowGeometry(ARect, true, ADirection), AColor);
}

void TcxCustomLookAndFeelPainter::PaintArrowButton(TcxCanvas* ACanvas, const TRect& ARect, bool ADrawButton,
                                                   TcxArrowDirection ADirection, TcxButtonState AState) const {
  // The geometry uses the rect as given, without squaring, and is computed before the button
  // paints.
  const TcxArrowPoints points = ArrowGeometry(ARect, false, ADirection);
  // Paints a whole button (face and frame) or only the face fill. The triangle is then drawn over
  // it in the state's glyph color.
  if (ADrawButton)
    PaintButton(ACanvas, ARect, AState);
  else
    FillRectColor(ACanvas, ARect, ButtonFaceColor(AState));
  DrawTriangle(ACanvas, points, ButtonGlyphColor(AState));
}

void TcxCustomLookAndFeelPainter::PaintButton(TcxCanvas* ACanvas, const TRect& ARect, TcxButtonState AState) const {
  // The face is filled first so that the frame, drawn second, stays on top. The base
  // PaintButtonFrame draws nothing.
  FillRectColor(ACanvas, ARect, ButtonFaceColor(AState));
  PaintButtonFrame(ACanvas, ARect, AState);
}

void TcxCustomLookAndFeelPainter::PaintButtonArrow(TcxCanvas* ACanvas, const TRect& ARect,
                                                   TcxArrowDirection ADirection, TcxButtonState AState) const {
  TRect r = ARect;
  // A pressed arrow moves by PressedContentShift, which is 0 in this class.
  if (AState == cxbsPressed) r = Offset(r, PressedContentShift(), PressedContentShift());
  TcxArrowPoints points = ArrowGeometry(r, true, ADirection);
  // A disabled arrow is drawn twice. First comes a highlight copy one pixel down and right, then
  // the shadow-colored arrow in place, so the dark one covers all but the highlight's lower-right
  // edge.
  if (AState == cxbsDisabled) {
    TcxArrowPoints shadow = points;
    for (TPoint& p : shadow) p = Point(p.X + 1, p.Y + 1);
    DrawTriangle(ACanvas, shadow, clBtnHighlight);
    DrawTriangle(ACanvas, points, clBtnShadow);
  } else {
    DrawTriangle(ACanvas, points, ButtonGlyphColor(AState));
  }
}

Integer TcxCustomLookAndFeelPainter::BorderThickness() const { return 0; }
void TcxCustomLookAndFeelPainter::PaintBorder(TcxCanvas*, const TRect&) const {}
Integer TcxCustomLookAndFeelPainter::ButtonFrameWidth(TcxButtonState) const { return 0; }
TColor TcxCustomLookAndFeelPainter::ButtonFaceColor(TcxButtonState) const { return clBtnFace; }

TRect TcxCustomLookAndFeelPainter::FocusRectOfButton(const TRect& ARect) const {
  // The focus rect sits four pixels inside the button. When the button is too small for that (for
  // example 8 by 8, which deflates to nothing), the whole rect is used.
  const TRect r = Deflated(ARect, 4);
  return IsRectEmpty(r) ? ARect : r;
}

TRect TcxCustomLookAndFeelPainter::ButtonGroupMargins(Integer, Integer) const {
  // Every side gets the frame width of a button in its normal state, and the two arguments are
  // ignored. In this class the margins are all zero.
  const Integer w = ButtonFrameWidth(cxbsNormal);
  return Rect(w, w, w, w);
}

Integer TcxCustomLookAndFeelPainter::ButtonContentMargin() const { return 0; }
Integer TcxCustomLookAndFeelPainter::PressedContentShift() const { return 0; }

TColor TcxCustomLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState) const {
  // The glyph is drawn in the shadow color when disabled and in the button text color in every
  // other state.
  return AState == cxbsDisabled ? clBtnShadow : clBtnText;
}

TcxButtonState TcxCustomLookAndFeelPainter::ButtonGlyphState(TcxButtonState AState) const { return AState; }

void TcxCustomLookAndFeelPainter::PaintCaptionButton(TcxCanvas* ACanvas, const TRect& ARect, TColor ATextColor,
                                                     TColor AFaceColor, bool ADrawFrame, TcxButtonState AState,
                                                     const String& ACaption) const {
  TRect r = ARect;
  // The frame is painted on the full rect, and the face fills only what lies inside the frame
  // width of the current state.
  if (ADrawFrame) {
    PaintButtonFrame(ACanvas, r, AState);
    r = Deflated(r, ButtonFrameWidth(AState));
  }
  // A face color of clDefault means the state's own button face color.
  FillRectColor(ACanvas, r, AFaceColor == clDefault ? ButtonFaceColor(AState) : AFaceColor);
  if (ACaption.empty()) return;
  TRect textRect = r;
  // An odd text height loses its bottom row, and a height under 18 also moves the top up one row.
  // A height of 17 therefore becomes 16 and then 17 again, one row higher. A height of 21 just
  // becomes 20.
  if (textRect.Height() % 2 != 0) --textRect.Bottom;
  if (textRect.Height() < 18) --textRect.Top;
  if (AState == cxbsPressed) textRect = Offset(textRect, PressedContentShift(), PressedContentShift());
  ACanvas->GetBrush()->SetStyle(bsClear);
  // A text color of clDefault means the state's glyph color.
  ACanvas->GetFont()->SetColor(ATextColor == clDefault ? ButtonGlyphColor(AState) : ATextColor);
  // The third argument is false only for a disabled button. The text is centred on one line, and
  // cxShowPrefix is passed with it.
  ACanvas->DrawTextWithFlags(ACaption, textRect, AState != cxbsDisabled,
                             static_cast<TcxTextFlags>(cxAlignHCenter | cxAlignVCenter | cxSingleLine | cxShowPrefix));
  ACanvas->GetBrush()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::PaintPlainButton(TcxCanvas* ACanvas, const TRect& ARect, TcxButtonState AState,
                                                   TColor, Integer, Integer) const {
  // The color and the two integer arguments are ignored. With an empty caption, only the frame and
  // the face are painted.
  PaintCaptionButton(ACanvas, ARect, clDefault, clDefault, true, AState, String());
}

void TcxCustomLookAndFeelPainter::PaintButtonFrame(TcxCanvas*, const TRect&, TcxButtonState) const {}
void TcxCustomLookAndFeelPainter::PaintFlatFrame(TcxCanvas*, const TRect&, TcxButtonState, bool) const {}
void TcxCustomLookAndFeelPainter::PaintExpandGlyph(TcxCanvas*, const TRect&, TColor, bool) const {}
bool TcxCustomLookAndFeelPainter::ExpandGlyphPaintedFirst() const { return true; }

void TcxCustomLookAndFeelPainter::PaintGroupExpandGlyph(TcxCanvas* ACanvas, const TRect& ARect,
                                                        TcxButtonState AState, bool AExpanded) const {
  // The button is painted first. The chevrons are then centred on the whole ARect, frame included,
  // in the state's glyph color.
  PaintCaptionButton(ACanvas, ARect, clDefault, clDefault, true, AState, String());
  DrawChevrons(ACanvas, ARect, ButtonGlyphColor(AState), AExpanded);
}

void TcxCustomLookAndFeelPainter::PaintExpandBox(TcxCanvas* ACanvas, const TRect& ARect, TColor AFillColor,
                                                 TColor AFrameColor, bool AExpanded) const {
  // The frame color fills the outer pixel ring, and the fill is one pixel inside it.
  FrameRectColor(ACanvas, ARect, AFrameColor);
  // clDefault skips the fill and leaves what is already there. clNone is skipped as well, inside
  // FillRectColor.
  if (AFillColor != clDefault) FillRectColor(ACanvas, Deflated(ARect, 1), AFillColor);
  // The sign is always clBtnText, whatever frame or fill color is passed.
  DrawExpandSign(ACanvas, ARect, clBtnText, AExpanded);
}

Integer TcxCustomLookAndFeelPainter::ExpandGlyphSize() const { return 0; }
Integer TcxCustomLookAndFeelPainter::GroupExpandGlyphSize() const { return 15; }
bool TcxCustomLookAndFeelPainter::HotTracksButtons() const { return false; }

bool TcxCustomLookAndFeelPainter::PointInGroupExpandGlyph(const TRect& ARect, const TPoint& APoint) const {
  return PtInRect(ARect, APoint);
}

// A 9-pixel box gives DrawExpandSign a half-length of 2, so its bars are 5 pixels long.
Integer TcxCustomLookAndFeelPainter::ExpandBoxSize() const { return 9; }
Integer TcxCustomLookAndFeelPainter::CheckFrameWidth() const { return 2; }

TColor TcxCustomLookAndFeelPainter::CheckFaceColor(TcxButtonState AState) const {
  // The face is clBtnFace when pressed or disabled, and clWindow otherwise.
  return AState == cxbsPressed || AState == cxbsDisabled ? clBtnFace : clWindow;
}

void TcxCustomLookAndFeelPainter::PaintCheckFace(TcxCanvas* ACanvas, const TRect& ARect, TColor AMarkColor,
                                                 bool AChecked, TcxButtonState AState) const {
  FillRectColor(ACanvas, ARect, CheckFaceColor(AState));
  // The mark is only drawn when checked. The face is filled in every case.
  if (AChecked) DrawCheckMark(ACanvas, ARect, AMarkColor);
}

void TcxCustomLookAndFeelPainter::PaintCheckFrame(TcxCanvas*, const TRect&, TcxButtonState) const {}

void TcxCustomLookAndFeelPainter::PaintCheckBox(TcxCanvas* ACanvas, const TRect& ARect, bool AChecked,
                                                TcxButtonState AState) const {
  // The frame (none in this class) is painted first. The face fills the rect deflated by
  // CheckFrameWidth. A 13 by 13 box therefore gets a 9 by 9 face, which DrawCheckMark can still
  // mark (7 by 5).
  PaintCheckFrame(ACanvas, ARect, AState);
  PaintCheckFace(ACanvas, Deflated(ARect, CheckFrameWidth()), AState == cxbsDisabled ? clGrayText : clBtnText,
                 AChecked, AState);
}

void TcxCustomLookAndFeelPainter::PaintRadioButton(TcxCanvas* ACanvas, Integer ALeft, Integer ATop,
                                                   TcxButtonState AState, bool AChecked, bool AFocused,
                                                   bool ASelected, TColor ABkColor) const {
  // The radio button is drawn from shared images chosen by this painter's Kind(), not from lines.
  SharedRadioButtonImages()->Draw(ACanvas, ALeft, ATop, Kind(), AState, AChecked, AFocused, ASelected, ABkColor);
}

void TcxCustomLookAndFeelPainter::PaintHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                              TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                              TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                              bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                              TFont* AFont, TColor ATextColor, TColor ABkColor,
                                              const TcxDrawBackgroundEvent& AOnDrawBackground, bool) const {
  // The frame is painted on ABounds before the content. The content is then limited to the rect
  // inside the borders that are listed.
  PaintHeaderFrame(ACanvas, ABounds, ANeighbors, ABorders);
  PaintHeaderContent(ACanvas, HeaderContentRect(ABounds, ABorders), ATextAreaBounds, AState, AAlignmentHorz,
                     AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor,
                     AOnDrawBackground);
}

void TcxCustomLookAndFeelPainter::PaintHeaderPlain(TcxCanvas* ACanvas, const TRect& ABounds,
                                                   const TRect& ATextAreaBounds, TcxNeighbors ANeighbors,
                                                   TcxBorders ABorders, TcxButtonState AState,
                                                   TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                   bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                   TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                   const TcxDrawBackgroundEvent& AOnDrawBackground) const {
  // The same as PaintHeader, with the trailing flag passed as false.
  PaintHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert,
              AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
}

void TcxCustomLookAndFeelPainter::PaintHeaderFrame(TcxCanvas*, const TRect&, TcxNeighbors, TcxBorders) const {}

void TcxCustomLookAndFeelPainter::InvertHeaderArea(TcxCanvas* ACanvas, const TRect& ARect) const {
  ACanvas->InvertArea(ARect);
}

void TcxCustomLookAndFeelPainter::PaintHeaderSection(TcxCanvas* ACanvas, const TRect& ARect, TcxButtonState AState,
                                                     TColor AColor, const String& AText, TFont* AFont,
                                                     TColor ATextColor, TAlignment AAlignmentHorz,
                                                     TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                     bool AShowEndEllipsis) const {
  // Frame first, then the content in the rect inside the section frame width of the state (1 in
  // this class).
  PaintHeaderSectionFrame(ACanvas, ARect, AState);
  PaintHeaderSectionContent(ACanvas, HeaderSectionContentRect(ARect, AState), AColor, AText, AFont, ATextColor,
                            AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis, AState);
}

void TcxCustomLookAndFeelPainter::PaintHeaderSectionFrame(TcxCanvas*, const TRect&, TcxButtonState,
                                                          TcxBorders) const {}

void TcxCustomLookAndFeelPainter::PaintHeaderSectionContent(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor,
                                                            const String& AText, TFont* AFont, TColor ATextColor,
                                                            TAlignment AAlignmentHorz,
                                                            TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                            bool AShowEndEllipsis, TcxButtonState AState) const {
  // The fill covers the whole content rect. The text rect shifts one pixel down and right for a
  // pressed section.
  FillRectColor(ACanvas, ARect, AColor);
  PaintHeaderSectionText(ACanvas, HeaderSectionTextRect(ARect, AState), ATextColor, AText, AFont, AAlignmentHorz,
                         AAlignmentVert, AMultiLine, AShowEndEllipsis, AState);
}

void TcxCustomLookAndFeelPainter::PaintHeaderSectionText(TcxCanvas* ACanvas, const TRect& ARect, TColor ATextColor,
                                                         const String& AText, TFont* AFont,
                                                         TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                         bool AMultiLine, bool AShowEndEllipsis,
                                                         TcxButtonState AState) const {
  // An empty text draws nothing. The fill done by the caller stays.
  if (AText.empty()) return;
  const TcxTextFlags flags = cxHeaderTextFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis);
  ACanvas->GetBrush()->SetStyle(bsClear);
  // Disabled text is embossed. A highlight copy is drawn one pixel down and right, and the font
  // color is then set to the shadow color for the copy in place. ATextColor is not used in this
  // case.
  if (AState == cxbsDisabled) {
    SetFontAndColor(ACanvas, AFont, clBtnHighlight);
    ACanvas->DrawTextWithFlags(AText, Offset(ARect, 1, 1), true, flags);
    ACanvas->GetFont()->SetColor(clBtnShadow);
  } else {
    SetFontAndColor(ACanvas, AFont, ATextColor);
  }
  ACanvas->DrawTextWithFlags(AText, ARect, true, flags);
  ACanvas->GetBrush()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::PaintSortMark(TcxCanvas*, const TRect&, bool) const {}
TcxBorders TcxCustomLookAndFeelPainter::HeaderVisibleBorders(TcxNeighbors) const { return cxAllBorders; }
Integer TcxCustomLookAndFeelPainter::HeaderFrameWidth() const { return 0; }

TRect TcxCustomLookAndFeelPainter::HeaderOuterRect(const TRect& ARect, TcxNeighbors ANeighbors,
                                                   TcxBorders ABorders) const {
  // Borders that are requested but not visible next to these neighbors are grown outward by the
  // frame width. In this class every border is visible, so the rect is returned unchanged.
  const TcxBorders grow = ABorders & ~HeaderVisibleBorders(ANeighbors);
  const Integer w = HeaderFrameWidth();
  TRect r = ARect;
  if (grow & BorderBit(bLeft)) r.Left -= w;
  if (grow & BorderBit(bTop)) r.Top -= w;
  if (grow & BorderBit(bRight)) r.Right += w;
  if (grow & BorderBit(bBottom)) r.Bottom += w;
  return r;
}

TRect TcxCustomLookAndFeelPainter::HeaderContentRect(const TRect& ARect, TcxBorders ABorders) const {
  // Each listed border takes the frame width off its side. With the base width of 0, the rect is
  // unchanged.
  const Integer w = HeaderFrameWidth();
  TRect r = ARect;
  if (ABorders & BorderBit(bLeft)) r.Left += w;
  if (ABorders & BorderBit(bTop)) r.Top += w;
  if (ABorders & BorderBit(bRight)) r.Right -= w;
  if (ABorders & BorderBit(bBottom)) r.Bottom -= w;
  return r;
}

bool TcxCustomLookAndFeelPainter::HeaderBackgroundFillFirst() const { return true; }

Integer TcxCustomLookAndFeelPainter::HeaderHeightForText(Integer ATextHeight) const {
  // With the base frame width of 0, a 13-pixel text height gives a 17-pixel header.
  return ATextHeight + 2 * HeaderFrameWidth() + 4;
}

Integer TcxCustomLookAndFeelPainter::HeaderSectionFrameWidth(TcxButtonState) const { return 1; }

TRect TcxCustomLookAndFeelPainter::HeaderSectionTextRect(const TRect& ARect, TcxButtonState AState) const {
  return AState == cxbsPressed ? Offset(ARect, 1, 1) : ARect;
}

TRect TcxCustomLookAndFeelPainter::HeaderSectionContentRect(const TRect& ARect, TcxButtonState AState) const {
  return Deflated(ARect, HeaderSectionFrameWidth(AState));
}

Integer TcxCustomLookAndFeelPainter::HeaderWidthForText(TcxCanvas* ACanvas, TcxBorders ABorders, TFont* AFont,
                                                        const String& AText) const {
  // Without a font, the width is measured in the font the canvas already has.
  if (AFont) ACanvas->GetFont()->Assign(AFont);
  // The left frame widens the header; the right one takes its width back.
  Integer result = ACanvas->GetTextWidth(AText) + 4;
  if (ABorders & BorderBit(bLeft)) result += HeaderFrameWidth();
  if (ABorders & BorderBit(bRight)) result -= HeaderFrameWidth();
  return result;
}

bool TcxCustomLookAndFeelPainter::HotTracksHeaders() const { return false; }
// The area is 16 pixels wide, and its height is the sort mark's height (0 in this class).
TPoint TcxCustomLookAndFeelPainter::SortMarkAreaSize() const { return Point(16, SortMarkSize().Y); }
TPoint TcxCustomLookAndFeelPainter::SortMarkSize() const { return Point(0, 0); }

void TcxCustomLookAndFeelPainter::PaintFooterCell(TcxCanvas* ACanvas, const TRect& ARect, TAlignment AAlignmentHorz,
                                                  TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                  bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                  TColor ATextColor, TColor ABkColor) const {
  // The cell frame is painted on the full rect. The content is filled in FooterCellContentRect and
  // the text laid out two pixels further in, with no background event.
  PaintFooterCellFrame(ACanvas, ARect);
  PaintHeaderContent(ACanvas, FooterCellContentRect(ARect), FooterCellTextRect(ARect), cxbsNormal, AAlignmentHorz,
                     AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor,
                     TcxDrawBackgroundEvent());
}

TcxBorders TcxCustomLookAndFeelPainter::FooterVisibleBorders() const { return cxAllBorders; }
Integer TcxCustomLookAndFeelPainter::FooterFrameWidth() const { return 0; }
Integer TcxCustomLookAndFeelPainter::FooterCellFrameWidth() const { return 0; }
Integer TcxCustomLookAndFeelPainter::FooterCellSpacing() const { return 0; }
bool TcxCustomLookAndFeelPainter::FooterCellFillsBackground() const { return true; }
TColor TcxCustomLookAndFeelPainter::FooterSeparatorColor() const { return clBtnShadow; }
Integer TcxCustomLookAndFeelPainter::FooterSeparatorWidth() const { return 1; }
void TcxCustomLookAndFeelPainter::PaintFooterFrame(TcxCanvas*, const TRect&) const {}
void TcxCustomLookAndFeelPainter::PaintFooterCellFrame(TcxCanvas*, const TRect&) const {}

void TcxCustomLookAndFeelPainter::PaintFooterSeparator(TcxCanvas* ACanvas, const TRect& ARect) const {
  // The separator is a solid fill of the whole rect in FooterSeparatorColor.
  FillRectColor(ACanvas, ARect, FooterSeparatorColor());
}

void TcxCustomLookAndFeelPainter::PaintFilterCheckBox(TcxCanvas* ACanvas, const TRect& ARect, bool AChecked,
                                                      TcxButtonState AState) const {
  PaintCheckBox(ACanvas, ARect, AChecked, AState);
}

void TcxCustomLookAndFeelPainter::PaintCloseButton(TcxCanvas* ACanvas, const TRect& ARect,
                                                   TcxButtonState AState) const {
  PaintButtonFrame(ACanvas, ARect, AState);
  // The face sits inside the frame width of the normal state, whatever AState is.
  const TRect r = Deflated(ARect, ButtonFrameWidth(cxbsNormal));
  FillRectColor(ACanvas, r, ButtonFaceColor(AState));
  // The glyph state comes from ButtonGlyphState, which returns AState unchanged in this class. A
  // pressed button therefore also shifts its cross.
  DrawCloseCross(ACanvas, r, ButtonGlyphColor(AState), ButtonGlyphState(AState));
}

void TcxCustomLookAndFeelPainter::PaintFilterDropDownButton(TcxCanvas*, const TRect&, TcxButtonState, bool) const {}
TPoint TcxCustomLookAndFeelPainter::FilterCheckBoxSize() const { return Point(13, 13); }
TPoint TcxCustomLookAndFeelPainter::CloseButtonSize() const { return Point(16, 14); }
TPoint TcxCustomLookAndFeelPainter::FilterDropDownSize() const { return Point(15, 0); }
bool TcxCustomLookAndFeelPainter::FilterDropDownFlag() const { return true; }
TPoint TcxCustomLookAndFeelPainter::SmallButtonSize() const { return Point(16, 14); }
TPoint TcxCustomLookAndFeelPainter::SmallGlyphButtonSize() const { return Point(16, 14); }
TPoint TcxCustomLookAndFeelPainter::SmallBoxSize() const { return Point(13, 13); }
TPoint TcxCustomLookAndFeelPainter::PinButtonSize() const { return Point(16, 14); }
TPoint TcxCustomLookAndFeelPainter::PinAreaButtonSize() const { return Point(16, 14); }

void TcxCustomLookAndFeelPainter::PaintGlyphButton(TcxCanvas* ACanvas, const TRect& ARect,
                                                   TcxButtonState AState) const {
  PaintButtonFrame(ACanvas, ARect, AState);
  // Frame, then a face inside the normal-state frame width, then the cross over the face.
  const TRect r = Deflated(ARect, ButtonFrameWidth(cxbsNormal));
  FillRectColor(ACanvas, r, ButtonFaceColor(AState));
  PaintCrossGlyph(ACanvas, r, AState);
}

void TcxCustomLookAndFeelPainter::PaintCrossGlyph(TcxCanvas* ACanvas, const TRect& ARect,
                                                  TcxButtonState AState) const {
  // The cross spans the rect one pixel in from each edge. Nothing is drawn when that is empty.
  const TRect r = Deflated(ARect, 1);
  if (IsRectEmpty(r)) return;
  // The centre lines are rounded down. For r from 0 to 14, cx is (0 + 14 - 1) / 2 = 6.
  const Integer cx = (r.Left + r.Right - 1) / 2, cy = (r.Top + r.Bottom - 1) / 2;
  const bool disabled = AState == cxbsDisabled;
  auto plus = [&](Integer dx, Integer dy, TColor color) {
    Line(ACanvas, r.Left + dx, cy + dy, r.Right - 1 + dx, cy + dy, color);
    Line(ACanvas, cx + dx, r.Top + dy, cx + dx, r.Bottom - 1 + dy, color);
  };
  // The offset copy is drawn first and the plus in place over it. When enabled, both copies share
  // a color, so each bar is two pixels thick towards the lower right. When disabled, the highlight
  // copy shows as an emboss under the shadow-colored plus.
  plus(1, 1, disabled ? clBtnHighlight : CrossGlyphColor());
  plus(0, 0, disabled ? clBtnShadow : CrossGlyphColor());
}

void TcxCustomLookAndFeelPainter::PaintPinButton(TcxCanvas* ACanvas, const TRect& ARect, Integer APinIndex,
                                                 TcxButtonState AState) const {
  PaintButtonFrame(ACanvas, ARect, AState);
  const TRect r = Deflated(ARect, ButtonFrameWidth(cxbsNormal));
  FillRectColor(ACanvas, r, ButtonFaceColor(AState));
  TBitmap* pin = cxPinBitmap(APinIndex);
  // With no bitmap for this index, the button keeps its frame and face and gets no pin.
  if (!pin) return;
  Integer x = r.Left + (r.Width() - pin->Width()) / 2, y = r.Top + (r.Height() - pin->Height()) / 2;
  // A pressed pin always moves by one pixel, not by PressedContentShift.
  if (AState == cxbsPressed) {
    ++x;
    ++y;
  }
  // clNone is passed as the color argument, with the flag set to true.
  ACanvas->DrawGlyphBitmap(x, y, clNone, true, pin);
}

void TcxCustomLookAndFeelPainter::PaintTab(TcxCanvas*, const TRect&, const String&, TFont*, TColor, TcxButtonState,
                                           bool) const {}
void TcxCustomLookAndFeelPainter::PaintTabFrame(TcxCanvas*, const TRect&, TcxTabPosition, TcxBorders, bool) const {}
void TcxCustomLookAndFeelPainter::PaintTabsArea(TcxCanvas*, const TRect&, TcxBorders) const {}
Integer TcxCustomLookAndFeelPainter::TabsAreaMargin() const { return 0; }
Integer TcxCustomLookAndFeelPainter::TabSpacing() const { return 0; }
Integer TcxCustomLookAndFeelPainter::TabFrameWidth() const { return 0; }

void TcxCustomLookAndFeelPainter::PaintIndicatorCell(TcxCanvas* ACanvas, const TRect& ARect, TColor ABkColor,
                                                     TcxIndicatorKind AKind) const {
  // The indicator cell is painted as a header with neighbors above and below. It gets only the
  // borders visible for those neighbors, no text and clNone as the text color.
  const TcxNeighbors neighbors = nTop | nBottom;
  PaintHeader(ACanvas, ARect, ARect, neighbors, HeaderVisibleBorders(neighbors), cxbsNormal, taLeftJustify, vaTop,
              false, false, String(), nullptr, clNone, ABkColor, TcxDrawBackgroundEvent());
  // The indicator image is drawn last, over the header's background.
  DrawIndicatorImage(ACanvas, ARect, AKind);
}

void TcxCustomLookAndFeelPainter::PaintIndicatorHeader(TcxCanvas* ACanvas, const TRect& ARect, TColor ABkColor,
                                                       TcxIndicatorKind AKind) const {
  // Unlike a cell, the indicator header has no neighbors and all borders.
  PaintHeaderPlain(ACanvas, ARect, ARect, 0, cxAllBorders, cxbsNormal, taLeftJustify, vaTop, false, false, String(),
                   nullptr, clNone, ABkColor, TcxDrawBackgroundEvent());
  DrawIndicatorImage(ACanvas, ARect, AKind);
}

bool TcxCustomLookAndFeelPainter::IndicatorFlag() const { return true; }

void TcxCustomLookAndFeelPainter::PaintScrollBarPart(TcxCanvas*, const TRect&, TcxScrollBarPart, TcxButtonState,
                                                     bool) const {}

void TcxCustomLookAndFeelPainter::PaintArrowsHeader(TcxCanvas* ACanvas, const TRect& ARect, TcxNeighbors ANeighbors,
                                                    const String& AText, TFont* AFont, TColor ATextColor,
                                                    TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground,
                                                    TcxBorders ABorders, TcxArrowDirections AArrows) const {
  // The text is centred both ways on a single line, and the header gets the normal state.
  PaintHeader(ACanvas, ARect, ARect, ANeighbors, ABorders, cxbsNormal, taCenter, vaCenter, false, false, AText, AFont,
              ATextColor, ABkColor, AOnDrawBackground);
  // The arrows are always clWindowText, whatever ATextColor is, and are drawn over the header.
  PaintArrows(ACanvas, ARect, clWindowText, AArrows);
}

void TcxCustomLookAndFeelPainter::PaintThinBorder(TcxCanvas* ACanvas, const TRect& ARect) const {
  // A thin border is painted exactly like PaintBorder, which draws nothing in this class.
  PaintBorder(ACanvas, ARect);
}

void TcxCustomLookAndFeelPainter::PaintSplitterBorder(TcxCanvas*, const TRect&, bool) const {}
