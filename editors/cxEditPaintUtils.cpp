/*
 * Painting helpers for editors and their buttons. Solid GDI brushes come from a cache of three
 * parallel vectors kept sorted by colour, which evicts the least-used brush when full; colour
 * values that encode a system colour index bypass it and use a table of system brushes captured
 * once. The cache and table live in unit globals that the initialize and finalize functions create
 * and release, and SolidBrushCache initializes on demand, so callers need no set-up order. On top
 * of fill and frame primitives built on the cached brushes sit arrow, ellipsis and glyph drawing
 * and the editor routines. DrawEditBackgroundAndButtons paints frame and background with opaque
 * buttons clipped out, then each button; DrawEditButtonFrame draws one button's frame in its style
 * and narrows the rectangle to the area DrawEditButtonContent fills.
 */
#include "editors/cxEditPaintUtils.h"

#include <algorithm>
#include <array>

#include "editors/cxEditViewInfo.h"
#include "foundation/cxContainer.h"
#include "foundation/cxUltraFlatPainters.h"
#include "foundation/qzOffice11.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/messages.h"
#include "platform/gui/sysmetrics.h"
#include "platform/gui/windowing.h"

// ---------------------------------------------------------------------------
// TcxSolidBrushCache

TcxSolidBrushCache::TcxSolidBrushCache(Integer AMaxDepth, bool AListenToPalette)
    : FMaxDepth(std::max<Integer>(AMaxDepth, 1)) {
  // The depth is at least 1, since a smaller value is raised to 1, and GetBrush evicts before it
  // inserts, so the vectors never grow past this reserve.
  FColors.reserve(static_cast<size_t>(FMaxDepth));
  FBrushes.reserve(static_cast<size_t>(FMaxDepth));
  FUseCounts.reserve(static_cast<size_t>(FMaxDepth));
  if (AListenToPalette) {
    // The notifier exists only when asked for; its palette event is bound to PaletteChanged on
    // this cache.
    FNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>();
    FNotifier->OnSystemPaletteChanged = TcxSystemPaletteChangedEvent(this, &TcxSolidBrushCache::PaletteChanged);
  }
}

TcxSolidBrushCache::~TcxSolidBrushCache() {
  // The notifier goes first, so no palette event can reach the cache while Clear deletes its
  // brushes.
  FNotifier.reset();
  Clear();
}

void TcxSolidBrushCache::Clear() {
  // Every brush here was created by GetBrush, so the cache deletes each one; the three vectors
  // share indexes and are cleared together.
  for (HBRUSH brush : FBrushes) DeleteObject(brush);
  FColors.clear();
  FBrushes.clear();
  FUseCounts.clear();
}

// Binary search over FColors in ascending order; on a miss AIndex is the insertion point that
// keeps the order. Example: colours {10, 20, 30}, searching 25: mid 1 (20) sets low 2, mid 2 (30)
// sets high 1, the loop ends and AIndex is 2. An empty cache gives AIndex 0.
bool TcxSolidBrushCache::Find(TColor AColor, Integer& AIndex) const {
  Integer low = 0, high = Depth() - 1;
  while (low <= high) {
    const Integer mid = (low + high) / 2;
    const TColor c = FColors[static_cast<size_t>(mid)];
    if (c == AColor) {
      AIndex = mid;
      return true;
    }
    if (c < AColor)
      low = mid + 1;
    else
      high = mid - 1;
  }
  AIndex = low;
  return false;
}

Integer TcxSolidBrushCache::IndexOf(TColor AColor) const {
  Integer index;
  return Find(AColor, index) ? index : -1;
}

void TcxSolidBrushCache::DeleteLeastUsed(Integer& AInsertIndex) {
  // min_element returns the first lowest count, so among equal counts the brush with the smallest
  // colour goes.
  const auto least = std::min_element(FUseCounts.begin(), FUseCounts.end());
  const Integer index = static_cast<Integer>(least - FUseCounts.begin());
  DeleteObject(FBrushes[static_cast<size_t>(index)]);
  FColors.erase(FColors.begin() + index);
  FBrushes.erase(FBrushes.begin() + index);
  FUseCounts.erase(FUseCounts.begin() + index);
  // When the evicted entry lies before the insertion point, that point moves down one to stay in
  // sorted position: insert index 3 with entry 1 evicted becomes 2.
  if (AInsertIndex > index) --AInsertIndex;
}

HBRUSH TcxSolidBrushCache::GetBrush(TColor AColor) {
  // A value whose top byte is 0xFF and whose middle two bytes are zero carries a system colour
  // index in its low byte; an index below cxSystemBrushCount returns the system brush, which is
  // never cached or counted.
  if ((static_cast<Cardinal>(AColor) & 0xFFFFFF00u) == 0xFF000000u && (AColor & 0xFF) < cxSystemBrushCount)
    return SystemColorBrushOf(AColor & 0xFF);
  Integer index;
  if (Find(AColor, index)) {
    // A hit raises that brush's use count, which protects it from eviction.
    ++FUseCounts[static_cast<size_t>(index)];
    return FBrushes[static_cast<size_t>(index)];
  }
  // A full cache evicts first; index is passed by reference so it is corrected for the removal.
  if (Depth() >= FMaxDepth) DeleteLeastUsed(index);
  // ColorToRGB resolves the colour to RGB and the mask keeps its low 24 bits.
  HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor) & 0xFFFFFF);
  FColors.insert(FColors.begin() + index, AColor);
  FBrushes.insert(FBrushes.begin() + index, brush);
  // A new brush starts at count 0, so it is a likely next eviction unless it is requested again.
  FUseCounts.insert(FUseCounts.begin() + index, 0);
  return brush;
}

// ---------------------------------------------------------------------------
// The unit's globals

namespace {

struct TEditPaintGlobals {
  std::array<HBRUSH, cxSystemBrushCount> SystemBrushes{};
  bool SystemBrushesTaken = false;
  std::unique_ptr<TcxSolidBrushCache> Cache;
};

TEditPaintGlobals& Globals() {
  // A function-local static, created on first use of any routine below.
  static TEditPaintGlobals globals;
  return globals;
}

void TakeSystemBrushes() {
  TEditPaintGlobals& g = Globals();
  // The brushes are captured once; the flag is cleared only by cxEditPaintUtilsFinalize.
  if (g.SystemBrushesTaken) return;
  for (Integer i = 0; i < cxSystemBrushCount; ++i) g.SystemBrushes[static_cast<size_t>(i)] = GetSysColorBrush(i);
  g.SystemBrushesTaken = true;
}

}  // namespace

void cxEditPaintUtilsInitialize() {
  TakeSystemBrushes();
  // The cache is created only when absent, so repeated calls keep the same cache and its brushes.
  if (!Globals().Cache) Globals().Cache = std::make_unique<TcxSolidBrushCache>();
}

void cxEditPaintUtilsFinalize() {
  // Resetting destroys the cache, which deletes every brush it created.
  Globals().Cache.reset();
  // The system brushes belong to the system: they are only forgotten.
  Globals().SystemBrushes.fill(nullptr);
  Globals().SystemBrushesTaken = false;
}

TcxSolidBrushCache* SolidBrushCache() {
  // Each call initializes, so the cache exists even if cxEditPaintUtilsInitialize was never
  // called, and a new one is made after finalize.
  cxEditPaintUtilsInitialize();
  return Globals().Cache.get();
}

HBRUSH SystemColorBrushOf(Integer AIndex) {
  // Out-of-range indexes return null without capturing the system brushes.
  if (AIndex < 0 || AIndex >= cxSystemBrushCount) return nullptr;
  TakeSystemBrushes();
  return Globals().SystemBrushes[static_cast<size_t>(AIndex)];
}

HBRUSH GetCachedSolidBrush(TColor AColor) { return SolidBrushCache()->GetBrush(AColor); }

// The canvas is ignored; every canvas shares the one cache.
HBRUSH GetCachedSolidBrushForCanvas(TcxCanvas*, TColor AColor) { return GetCachedSolidBrush(AColor); }

// ---------------------------------------------------------------------------
// Small routines

bool VariantsEqualSameType(const Variant& A, const Variant& B) {
  // Variants of different types are unequal without comparing; a comparison that throws Exception
  // also counts as unequal.
  if (VarType(A) != VarType(B)) return false;
  try {
    return A == B;
  } catch (const Exception&) {
    return false;
  }
}

void CombineRegionsUnion(TcxRegion* ARegion, TcxRegion* AOther) {
  if (!ARegion || !AOther || !ARegion->Handle() || !AOther->Handle()) return;
  // The union is written into ARegion; a null region or handle on either side leaves it unchanged.
  CombineRgn(ARegion->Handle(), ARegion->Handle(), AOther->Handle(), RGN_OR);
}

void FillRectByBrushHandle(HDC DC, const TRect& R, HBRUSH ABrush) {
  // Nothing is drawn without a DC, a brush or a non-empty rectangle.
  if (DC && ABrush && !IsRectEmpty(R)) FillRect(DC, R, ABrush);
}

TSize MaxSize(const TSize& A, const TSize& B) { return TSize{std::max(A.cx, B.cx), std::max(A.cy, B.cy)}; }

bool IsRegionEmpty(HRGN ARegion) {
  if (!ARegion) return true;
  TRect box{};
  const Integer kind = GetRgnBox(ARegion, box);
  // A failed GetRgnBox call counts as an empty region.
  return kind == NULLREGION || kind == RGN_ERROR;
}

void SendKeyDown(TWinControl* AControl, Word AKey, TShiftState AShift) {
  if (!AControl) return;
  // The key data carries the Alt flag (bit 29) as the system sets it.
  const LPARAM keyData = (AShift & ssAlt) ? LPARAM(1) << 29 : 0;
  SendMessage(AControl->Handle(), WM_KEYDOWN, AKey, keyData);
}

void SendKeyPress(TWinControl* AControl, Char AChar) {
  if (!AControl) return;
  // The character goes in wParam with zero key data.
  SendMessage(AControl->Handle(), WM_CHAR, AChar, 0);
}

TShiftState MouseButtonToShiftFlag(TMouseButton AButton) {
  switch (AButton) {
    case mbLeft: return ssLeft;
    case mbRight: return ssRight;
    case mbMiddle: return ssMiddle;
  }
  // Any other button gives an empty shift set.
  return 0;
}

WPARAM ShiftStateToMouseKeyFlags(TShiftState AShift) {
  WPARAM result = 0;
  if (AShift & ssLeft) result |= MK_LBUTTON;
  if (AShift & ssRight) result |= MK_RBUTTON;
  if (AShift & ssMiddle) result |= MK_MBUTTON;
  if (AShift & ssShift) result |= MK_SHIFT;
  if (AShift & ssCtrl) result |= MK_CONTROL;
  return result;
}

// UnmapCheckBoxFlags is the exact inverse over these five bits and other bits are dropped both
// ways: 0x24 maps to 0x0011, which maps back to 0x24.
Word RemapCheckBoxFlags(Byte AFlags) {
  Word result = 0;
  if (AFlags & 0x04) result |= 0x0001;
  if (AFlags & 0x02) result |= 0x0002;
  if (AFlags & 0x20) result |= 0x0010;
  if (AFlags & 0x10) result |= 0x0020;
  if (AFlags & 0x40) result |= 0x0200;
  return result;
}

Byte UnmapCheckBoxFlags(Word AFlags) {
  Byte result = 0;
  if (AFlags & 0x0001) result |= 0x04;
  if (AFlags & 0x0002) result |= 0x02;
  if (AFlags & 0x0010) result |= 0x20;
  if (AFlags & 0x0020) result |= 0x10;
  if (AFlags & 0x0200) result |= 0x40;
  return result;
}

String RemoveHotkeyPrefixes(const String& ACaption) { return RemoveAccelChars(ACaption); }

// ---------------------------------------------------------------------------
// Drawing routines

namespace {

void FillColor(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  // clNone or an empty rectangle draws nothing; otherwise R is filled with the cached brush.
  if (AColor == clNone || IsRectEmpty(R)) return;
  FillRectByBrushHandle(ACanvas->GetHandle(), R, GetCachedSolidBrush(AColor));
}

void FrameColor(TcxCanvas* ACanvas, const TRect& R, TColor AColor, TcxBorders ABorders) {
  if (AColor == clNone || IsRectEmpty(R)) return;
  // Each chosen side is a one-pixel strip inside R along its edge; where two sides meet the corner
  // pixel is filled twice.
  if (ABorders & BorderBit(bLeft)) FillColor(ACanvas, TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, AColor);
  if (ABorders & BorderBit(bTop)) FillColor(ACanvas, TRect{R.Left, R.Top, R.Right, R.Top + 1}, AColor);
  if (ABorders & BorderBit(bRight)) FillColor(ACanvas, TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, AColor);
  if (ABorders & BorderBit(bBottom)) FillColor(ACanvas, TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, AColor);
}

}  // namespace

void DrawOrthogonalPolyline(TcxCanvas* ACanvas, const std::vector<TPoint>& APoints, TColor AColor, bool AUsePen) {
  if (APoints.empty()) return;
  if (AUsePen) {
    ACanvas->DrawPolyline(APoints, AColor);
    return;
  }
  // Without the pen, a single point is one pixel and each segment is a filled box spanning both
  // endpoints inclusive, so (2,5) to (6,5) fills {2, 5, 7, 6}; only horizontal and vertical
  // segments come out as lines.
  if (APoints.size() == 1) {
    FillColor(ACanvas, TRect{APoints[0].X, APoints[0].Y, APoints[0].X + 1, APoints[0].Y + 1}, AColor);
    return;
  }
  for (size_t i = 1; i < APoints.size(); ++i) {
    const TPoint& a = APoints[i - 1];
    const TPoint& b = APoints[i];
    const TRect r{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1};
    FillColor(ACanvas, r, AColor);
  }
}

TSize CalcArrowExtent(const TRect& R, TcxArrowDirection ADirection) {
  // Example: a 16 x 10 rectangle gives (10 - 1) / 2 = 4, made odd as 3, depth 3 / 2 + 1 = 2, so a
  // left or right arrow is {2, 3}. A 2 x 2 rectangle gives 0, then -1, raised to 1 with depth 1.
  Integer across = (std::min(WidthOfRect(R), HeightOfRect(R)) - 1) / 2;
  if (across % 2 == 0) --across;
  across = std::max<Integer>(across, 1);
  const Integer depth = across / 2 + 1;
  if (ADirection == adLeft || ADirection == adRight) return TSize{depth, across};
  return TSize{across, depth};
}

void DrawArrowGroup(TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection ADirection, Integer ACount,
                    const TSize& ASize, bool APressed, TColor AColor) {
  // A non-positive count or size draws nothing.
  if (ACount <= 0 || ASize.cx <= 0 || ASize.cy <= 0) return;
  const bool horizontal = ADirection == adLeft || ADirection == adRight;
  // Arrows line up along the axis they point along, and the group is centred with the free space
  // rounded down.
  const Integer totalW = horizontal ? ASize.cx * ACount : ASize.cx;
  const Integer totalH = horizontal ? ASize.cy : ASize.cy * ACount;
  // A pressed group moves one pixel right and down whatever its free space.
  const Integer shift = APressed ? 1 : 0;
  Integer x = R.Left + CenteredOffset(WidthOfRect(R) - totalW, false) + shift;
  Integer y = R.Top + CenteredOffset(HeightOfRect(R) - totalH, false) + shift;
  for (Integer n = 0; n < ACount; ++n) {
    const Integer across = horizontal ? ASize.cy : ASize.cx;
    const Integer depth = horizontal ? ASize.cx : ASize.cy;
    for (Integer step = 0; step < depth; ++step) {
      // Line `step` counted from the arrow's base; the tip is one pixel.
      const Integer len = across - 2 * step;
      // With across 5 and depth 3 the lines are 5, 3 and 1 pixels long at offsets 0, 1 and 2; an
      // even across ends in a two-pixel tip, and the loop stops once a line would have no length.
      if (len <= 0) break;
      const Integer off = step;
      switch (ADirection) {
        case adDown: FillColor(ACanvas, TRect{x + off, y + step, x + off + len, y + step + 1}, AColor); break;
        case adUp:
          // Up and left arrows start their base at the far edge of the arrow's box, mirroring down
          // and right.
          FillColor(ACanvas, TRect{x + off, y + depth - 1 - step, x + off + len, y + depth - step}, AColor);
          break;
        case adRight: FillColor(ACanvas, TRect{x + step, y + off, x + step + 1, y + off + len}, AColor); break;
        case adLeft:
          FillColor(ACanvas, TRect{x + depth - 1 - step, y + off, x + depth - step, y + off + len}, AColor);
          break;
      }
    }
    // The next arrow starts one arrow size further along the group's axis.
    if (horizontal)
      x += ASize.cx;
    else
      y += ASize.cy;
  }
}

bool IsGlyphUsable(TBitmap* AGlyph) {
  // A null or empty bitmap, or one without width or height, counts as unusable.
  return AGlyph && !AGlyph->Empty() && AGlyph->Width() >= 1 && AGlyph->Height() >= 1;
}

void DrawButtonGlyph(TcxCanvas* ACanvas, TBitmap* AGlyph, const TRect& R, bool AEnabled, TColor ABackgroundColor) {
  if (!IsGlyphUsable(AGlyph)) return;
  // The glyph is clipped to R and the caller's clip region is restored afterwards.
  TcxRegion* saved = ACanvas->CopyClipRegion();
  ACanvas->ClipToRect(R);
  ACanvas->DrawGlyphBitmap(R.Left, R.Top, ABackgroundColor, AEnabled, AGlyph);
  ACanvas->ApplyClipRegion(saved, roCopy, true);
}

void DrawImageListGlyph(TcxCanvas* ACanvas, TImageList* AImages, Integer AIndex, const TRect& R,
                        TColor ABackgroundColor, bool AEnabled) {
  if (!AImages || AIndex < 0 || AIndex >= AImages->Count()) return;
  // The image is drawn on an opaque bitmap filled with the background colour, or clWindow for
  // clNone, so the image's transparent parts show that colour.
  TBitmap temp(AImages->Width(), AImages->Height(), pf32bit);
  temp.Canvas()->Brush()->SetColor(ABackgroundColor == clNone ? clWindow : ABackgroundColor);
  temp.Canvas()->FillRect(TRect{0, 0, temp.Width(), temp.Height()});
  AImages->Draw(temp.Canvas(), 0, 0, AIndex, AEnabled);
  TcxRegion* saved = ACanvas->CopyClipRegion();
  ACanvas->ClipToRect(R);
  ACanvas->DrawGraphic(R.Left, R.Top, &temp);
  ACanvas->ApplyClipRegion(saved, roCopy, true);
}

TcxCustomLookAndFeelPainterClass GetEditPainterClass(bool ANativeStyle, TcxLookAndFeelKind AKind) {
  // The native painter is used only when the theme check passes and a native painter exists;
  // otherwise the painter follows the look-and-feel kind.
  if (NativeThemeAvailable(ANativeStyle, 3) && NativeLookAndFeelPainter()) return NativeLookAndFeelPainter();
  return PainterClassOfKind(AKind);
}

// ---------------------------------------------------------------------------
// Colours

TColor GetHotTrackTextColor() { return clHotLight; }

TColor GetHighlightBorderColor(bool AIsOffice11) { return AIsOffice11 ? Office11Color(o11Highlight) : clHighlight; }

TColor GetFlatButtonStateColor(bool APressed, bool AIsOffice11) {
  const TcxCustomLookAndFeelPainter* painter =
      AIsOffice11 ? PainterOf(TcxOffice11LookAndFeelPainter::StaticClass())
                  : PainterOf(TcxUltraFlatLookAndFeelPainter::StaticClass());
  // Gives the painter's face colour for the pressed or hot state; no normal state is asked for
  // here.
  return painter->ButtonFaceColor(APressed ? cxbsPressed : cxbsHot);
}

// ---------------------------------------------------------------------------
// Editor painting

Integer EditButtonFrameExtent(TcxEditButtonStyle AStyle) {
  switch (AStyle) {
    case bts3D: return 4;
    case btsFlat:
    case btsSimple: return 3;
    // Any style other than 3D, flat or simple gets 2.
    default: return 2;
  }
}

namespace {

// The horizontal content margins of the theme's push button, measured on a
// 100 x 100 rectangle; -1 without the theme.
Integer ThemedButtonFrameExtent() {
  const HTHEME theme = OpenThemeClass(thcButton);
  if (!theme) return -1;
  constexpr TRect kProbe{0, 0, 100, 100};
  TRect content = kProbe;
  if (FAILED(GetThemeBackgroundContentRect(theme, nullptr, 1, 1, kProbe, content))) return -1;
  // For instance, a content rectangle of {3, 2, 97, 98} gives 3 + 3 = 6.
  return (content.Left - kProbe.Left) + (kProbe.Right - content.Right);
}

}  // namespace

Integer CalcEditButtonWidth(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AViewInfo) {
  const TcxEditButtonViewInfoData& data = AViewInfo->Data;
  // An explicit width of 1 or more wins over every computed width.
  if (data.Width >= 1) return data.Width;
  // The scroll-bar arrow width is the minimum for text buttons and the width of every other kind.
  const Integer arrow = GetSystemMetrics(SM_CXHSCROLL);
  // A themed button's frame is the theme's content margins.
  const Integer themed = data.ThemePart != 0 ? ThemedButtonFrameExtent() : -1;
  const Integer frame = themed >= 0 ? themed : EditButtonFrameExtent(AViewInfo->ButtonStyle);
  // A glyph kind whose glyph is unusable falls through to the arrow width.
  if (data.Kind == bkGlyph && IsGlyphUsable(data.Glyph)) return data.Glyph->Width() + frame;
  if (data.Kind == bkText) {
    const Integer text = ACanvas ? ACanvas->GetTextWidth(data.VisibleCaption) : 0;
    // Example: flat frame 3 and text 20 give 26, kept if the arrow width is smaller; a null canvas
    // counts the text as 0.
    return std::max(frame + text + 3, arrow);
  }
  return arrow;
}

TPoint GetEditContentMargins(TcxCustomEditViewData* AViewData) {
  if (!AViewData->IsInplace()) return TPoint{3, 4};
  return AViewData->NativeStyle ? TPoint{3, 3} : TPoint{3, 2};
}

namespace {
// The edit text part of the "Edit" theme class.
constexpr Integer kEditThemeTextPart = 1;
}  // namespace

Integer CenteredOffset(Integer AFree, bool APressed) {
  // Example: 7 free pixels give 3, or 4 when pressed; 6 give 3 either way. Negative free space
  // halves toward zero without the press pixel, so -5 gives -2.
  if (AFree <= 0) return AFree / 2;
  return AFree / 2 + ((APressed && (AFree % 2) != 0) ? 1 : 0);
}

void DrawEditBackgroundAndButtons(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomEditViewInfo& vi = *AViewInfo;
  TcxRegion* saved = ACanvas->CopyClipRegion();
  ACanvas->ClipToRect(vi.Bounds);
  // Only the first button's Transparent flag decides whether all buttons are clipped out, keeping
  // the background from painting under opaque buttons.
  if (vi.ButtonCount() > 0 && !vi.Button(0)->Data.Transparent)
    for (Integer i = 0; i < vi.ButtonCount(); ++i) ACanvas->ClipOutRect(vi.Button(i)->VisibleBounds);
  // Shadow and border around BorderRect (the container's frame), then the
  // area inside the border up to the client rectangle, then the client.
  TRect frame = vi.BorderRect;
  // With BorderRect {10, 10, 50, 30} and BorderWidth 1 the frame is {9, 9, 51, 31}.
  frame.Left -= vi.BorderWidth;
  frame.Top -= vi.BorderWidth;
  frame.Right += vi.BorderWidth;
  frame.Bottom += vi.BorderWidth;
  TRect client = vi.ClientRect;
  // The client area is limited to BorderRect; without overlap it becomes empty and the later fills
  // draw nothing there.
  if (!IntersectRect(client, client, vi.BorderRect)) client = TRect{};
  const bool background = vi.PaintsBackground();
  // The theme is used only in native style; when the class cannot be opened the non-themed path
  // runs instead.
  const HTHEME theme = vi.NativeStyle ? OpenThemeClass(thcEdit) : 0;
  if (theme) {
    // The theme's edit background (part 1) in the view info's state, around
    // the client area, or over it too when the view leaves its background
    // to the theme.
    TcxRegion* inner = ACanvas->CopyClipRegion();
    if (background) ACanvas->ClipOutRect(client);
    DrawThemeBackground(theme, ACanvas->GetHandle(), kEditThemeTextPart, vi.NativeState, vi.Bounds, nullptr);
    // Restoring the inner clip lets the client fill below reach the area the theme was kept off.
    ACanvas->ApplyClipRegion(inner, roCopy, true);
  } else {
    if (vi.Shadow) DrawContainerShadow(ACanvas, frame);
    vi.PaintContainerBorder(ACanvas, frame);
    if (background) {
      // FillFrameArea gets an outer and an inner rectangle each time: Bounds around the frame,
      // then BorderRect around the client.
      FillFrameArea(ACanvas, vi.Bounds, frame, vi.BackgroundColor);
      FillFrameArea(ACanvas, vi.BorderRect, client, vi.BackgroundColor);
    }
  }
  // A view that paints its own content gets no client fill.
  if (background && !vi.PaintsOwnContent) FillColor(ACanvas, client, vi.BackgroundColor);
  // The caller's clip is restored before the buttons, so they draw over the areas clipped out
  // above.
  ACanvas->ApplyClipRegion(saved, roCopy, true);
  for (Integer i = 0; i < vi.ButtonCount(); ++i) {
    const TcxEditButtonViewInfo* button = vi.Button(i);
    if (IsRectEmpty(button->Bounds)) continue;
    const bool sticksOut = !IsRectEmpty(button->Bounds) &&
                           (button->Bounds.Left < vi.Bounds.Left || button->Bounds.Right > vi.Bounds.Right ||
                            button->Bounds.Top < vi.Bounds.Top || button->Bounds.Bottom > vi.Bounds.Bottom);
    TcxRegion* clip = nullptr;
    // A button reaching beyond Bounds is clipped to Bounds only while it draws.
    if (sticksOut) {
      clip = ACanvas->CopyClipRegion();
      ACanvas->ClipToRect(vi.Bounds);
    }
    vi.DrawButton(ACanvas, i);
    if (clip) ACanvas->ApplyClipRegion(clip, roCopy, true);
  }
}

namespace {

// The sides of a frame that is open toward the text area (see the marks).
TcxBorders FrameSides(const TcxEditButtonViewInfo& AButton) {
  const bool left = AButton.Data.LeftAlignment;
  const bool closed = left ? AButton.RightEndMark : AButton.LeftEndMark;
  if (closed) return cxAllBorders;
  // Example: a left-aligned button without RightEndMark gets its left, top and bottom sides.
  return left ? (cxAllBorders & ~BorderBit(bRight)) : (cxAllBorders & ~BorderBit(bLeft));
}

TColor FaceColor(const TcxCustomEditViewInfo& AViewInfo, const TcxEditButtonViewInfo& AButton) {
  // Transparent buttons take the editor's background colour.
  return AButton.Data.Transparent ? AViewInfo.BackgroundColor : clBtnFace;
}

// Both states shrink R by two pixels on each side, leaving the content area: pressed draws a
// shadow line and a face-coloured ring, unpressed two nested two-colour borders.
void Draw3DFrame(TcxCanvas* ACanvas, TRect& R, bool APressed, TColor AFace) {
  if (APressed) {
    FrameColor(ACanvas, R, clBtnShadow, cxAllBorders);
    InflateRect(R, -1, -1);
    FillColor(ACanvas, R, AFace);
    InflateRect(R, -1, -1);
    return;
  }
  ACanvas->DrawTwoColorBorders(R, cl3DLight, 1, cxAllBorders, cl3DDkShadow);
  InflateRect(R, -1, -1);
  ACanvas->DrawTwoColorBorders(R, clBtnHighlight, 1, cxAllBorders, clBtnShadow);
  InflateRect(R, -1, -1);
}

void DrawFlatFrame(TcxCanvas* ACanvas, TRect& R, bool APressed, TColor AFace) {
  if (APressed)
    ACanvas->DrawTwoColorBorders(R, clBtnShadow, 1, cxAllBorders, clBtnHighlight);
  else
    ACanvas->DrawTwoColorBorders(R, clBtnHighlight, 1, cxAllBorders, clBtnShadow);
  // After the one-pixel border, the rightmost column inside is filled with the face colour and
  // taken off R.
  R = GrowRectSides(R, -1, -1, -1, -1);
  FillColor(ACanvas, TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, AFace);
  R.Right -= 1;
}

}  // namespace

void DrawEditButtonFrame(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, Integer AIndex, TRect& ARect,
                         TcxEditButtonStyle AStyle) {
  const TcxEditButtonViewInfo& button = *AViewInfo->Button(AIndex);
  const TcxEditButtonState state = button.Data.State;
  const bool pressed = state == ebsPressed;
  const bool hot = state == ebsSelected;
  const TColor face = FaceColor(*AViewInfo, button);
  // ARect starts as the button's bounds and each style narrows it to the area inside its frame.
  ARect = button.Bounds;
  if (button.Data.ThemePart != 0) {
    // A single down button is the theme's drop-down part, any other the
    // push button part; the content goes inside the part's content rect.
    const bool dropDown = AViewInfo->ButtonCount() == 1 && button.Data.Kind == bkDown;
    const HTHEME theme = OpenThemeClass(dropDown ? thcComboBox : thcButton);
    if (theme) {
      HDC dc = ACanvas->GetHandle();
      DrawThemeBackground(theme, dc, button.Data.ThemePart, button.Data.ThemeState, button.Bounds, nullptr);
      TRect content = button.Bounds;
      if (SUCCEEDED(GetThemeBackgroundContentRect(theme, dc, button.Data.ThemePart, button.Data.ThemeState,
                                                  button.Bounds, content)))
        ARect = content;
      // Themed drawing ends here; if the content query fails, ARect stays the full bounds. When
      // the theme cannot be opened, the style drawing below runs instead.
      return;
    }
  }
  switch (AStyle) {
    case bts3D:
    // The default style draws like the 3D style.
    case btsDefault:
      FillColor(ACanvas, ARect, face);
      Draw3DFrame(ACanvas, ARect, pressed, face);
      break;
    case btsFlat:
      FillColor(ACanvas, ARect, face);
      DrawFlatFrame(ACanvas, ARect, pressed, face);
      break;
    case btsSimple:
      FillColor(ACanvas, ARect, face);
      // The simple style draws no frame, only the face fill and the narrowed rectangle.
      ARect = GrowRectSides(ARect, -1, -1, -2, -1);
      break;
    case btsHotFlat: {
      // Pressed and hot fills come from the ultra-flat painter; the border is the highlight colour
      // in those states, the shadow colour otherwise, and the side facing the text stays open.
      const TColor fill = pressed ? GetFlatButtonStateColor(true, false)
                          : hot   ? GetFlatButtonStateColor(false, false)
                                  : face;
      const TColor frame = (pressed || hot) ? GetHighlightBorderColor(false) : clBtnShadow;
      FillColor(ACanvas, ARect, fill);
      FrameColor(ACanvas, ARect, frame, FrameSides(button));
      InflateRect(ARect, -1, -1);
      break;
    }
    case btsUltraFlat:
    case btsOffice11: {
      const bool office11 = AStyle == btsOffice11;
      if (pressed || hot) {
        FillColor(ACanvas, ARect, GetFlatButtonStateColor(pressed, office11));
        FrameColor(ACanvas, ARect, GetHighlightBorderColor(office11), FrameSides(button));
      } else {
        FillColor(ACanvas, ARect, face);
      }
      // The rectangle shrinks in every state, so the content stays put whether or not a frame is
      // drawn.
      InflateRect(ARect, -1, -1);
      break;
    }
  }
}

void DrawEllipsisDots(TcxCanvas* ACanvas, const TRect& AArea, Integer ADotSize, bool AEnabled, bool APressed,
                      TColor AColor) {
  const Integer dot = std::max<Integer>(ADotSize, 1);
  // Three dots with two-pixel gaps: a dot of 2 gives 10 pixels, centred in a 15-pixel area at
  // offset 2, or 3 when pressed.
  const Integer width = 3 * dot + 4;
  const Integer x = AArea.Left + CenteredOffset(WidthOfRect(AArea) - width, APressed);
  const Integer y = AArea.Top + CenteredOffset(HeightOfRect(AArea) - dot, APressed);
  auto dots = [&](Integer dx, Integer dy, TColor color) {
    for (Integer i = 0; i < 3; ++i) {
      const Integer left = x + dx + i * (dot + 2);
      FillColor(ACanvas, TRect{left, y + dy, left + dot, y + dy + dot}, color);
    }
  };
  if (AEnabled) {
    dots(0, 0, AColor);
  } else {
    // Disabled dots are embossed: a highlight copy one pixel down and right, under the
    // shadow-coloured dots.
    dots(1, 1, clBtnHighlight);
    dots(0, 0, clBtnShadow);
  }
}

namespace {

// A themed button's glyph: composed in a bitmap of its own over the
// button's theme part (its part and state, as the part lies under
// AGlyphRect), which then covers AGlyphRect.
void DrawThemedButtonGlyph(TcxCanvas* ACanvas, HTHEME ATheme, const TcxEditButtonViewInfo& AButton,
                           const TRect& AGlyphRect, bool AEnabled) {
  const TcxEditButtonViewInfoData& data = AButton.Data;
  TBitmap composed(WidthOfRect(AGlyphRect), HeightOfRect(AGlyphRect), pf32bit);
  // The button's part as it lies under the glyph, then the glyph over it.
  TRect part = AButton.Bounds;
  // The part rectangle moves into the bitmap's coordinates: Bounds {100, 0, 120, 20} with the
  // glyph at {104, 4} becomes {-4, -4, 16, 16}.
  OffsetRect(part, -AGlyphRect.Left, -AGlyphRect.Top);
  DrawThemeBackground(ATheme, composed.Canvas()->Handle(), data.ThemePart, data.ThemeState, part, nullptr);
  TcxCanvas canvas(composed.Canvas());
  canvas.DrawGlyphBitmap(0, 0, clNone, AEnabled, data.Glyph);
  ACanvas->DrawGraphic(AGlyphRect.Left, AGlyphRect.Top, &composed);
}

}  // namespace

Integer EllipsisDotSize(Integer AContentWidth) { return AContentWidth > 11 ? 2 : 1; }

TSize DropDownArrowSize(const TRect& AContentRect) {
  // As the painter draws it: half the width made odd (rounded up), and half
  // that plus one.
  Integer width = WidthOfRect(AContentRect) / 2;
  if (width % 2 == 0) ++width;
  // Example: width 15 gives 7, already odd, so {7, 4}; width 12 gives 6, raised to 7, also {7, 4}.
  return TSize{width, width / 2 + 1};
}

void DrawEditButtonContent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, Integer AIndex,
                           const TRect& AContentRect) {
  const TcxEditButtonViewInfo& button = *AViewInfo->Button(AIndex);
  const TcxEditButtonViewInfoData& data = button.Data;
  const bool enabled = data.State != ebsDisabled;
  const bool pressed = data.State == ebsPressed;
  TcxRegion* saved = ACanvas->CopyClipRegion();
  // All content is clipped to the content rectangle until the clip is restored at the end.
  ACanvas->ClipToRect(AContentRect);
  switch (data.Kind) {
    case bkEllipsis:
      DrawEllipsisDots(ACanvas, AContentRect, EllipsisDotSize(WidthOfRect(AContentRect)), enabled, pressed,
                       data.TextColor);
      break;
    case bkDown: {
      TRect r = AContentRect;
      // This applies only to ultra-flat and Office 11 buttons with no end mark on the side facing
      // the text.
      if ((button.ButtonStyle == btsUltraFlat || button.ButtonStyle == btsOffice11) &&
          (data.LeftAlignment ? !button.RightEndMark : !button.LeftEndMark)) {
        // Next to a shared border line the arrow has one pixel more.
        if (data.LeftAlignment)
          ++r.Right;
        else
          --r.Left;
      }
      if (pressed) {
        // The arrow moves only along an axis where its free space is odd.
        const TSize arrow = DropDownArrowSize(r);
        // Example: a 16-pixel-wide area has an arrow 9 wide, so 7 free pixels move it one pixel
        // right; a 15-pixel area leaves 8 free and no move.
        OffsetRect(r, (WidthOfRect(r) - arrow.cx) % 2 != 0 ? 1 : 0, (HeightOfRect(r) - arrow.cy) % 2 != 0 ? 1 : 0);
      }
      const TcxCustomLookAndFeelPainter* painter = PainterOf(cxCustomLookAndFeelPainter());
      if (enabled) {
        painter->PaintDownArrowGlyph(ACanvas, r, data.TextColor);
      } else {
        TRect shadow = r;
        // Disabled arrows use the same emboss as the dots: a highlight copy offset one pixel, then
        // the shadow-coloured arrow.
        OffsetRect(shadow, 1, 1);
        painter->PaintDownArrowGlyph(ACanvas, shadow, clBtnHighlight);
        painter->PaintDownArrowGlyph(ACanvas, r, clBtnShadow);
      }
      break;
    }
    case bkGlyph: {
      if (!IsGlyphUsable(data.Glyph)) break;
      const Integer x =
          AContentRect.Left + CenteredOffset(WidthOfRect(AContentRect) - data.Glyph->Width(), pressed);
      const Integer y =
          AContentRect.Top + CenteredOffset(HeightOfRect(AContentRect) - data.Glyph->Height(), pressed);
      const TRect glyph{x, y, x + data.Glyph->Width(), y + data.Glyph->Height()};
      const HTHEME theme = data.ThemePart != 0 ? OpenThemeClass(thcButton) : 0;
      // Themed glyphs are composed over the theme part; otherwise the plain glyph is drawn.
      if (theme)
        DrawThemedButtonGlyph(ACanvas, theme, button, glyph, enabled);
      else
        DrawButtonGlyph(ACanvas, data.Glyph, glyph, enabled);
      break;
    }
    case bkText: {
      if (AViewInfo->Font) ACanvas->SetFont(AViewInfo->Font);
      const TSize size = ACanvas->GetTextSize(data.VisibleCaption);
      const Integer x = AContentRect.Left + CenteredOffset(WidthOfRect(AContentRect) - size.cx, pressed);
      const Integer y = AContentRect.Top + CenteredOffset(HeightOfRect(AContentRect) - size.cy, pressed);
      ACanvas->GetFont()->SetColor(data.TextColor);
      ACanvas->GetBrush()->SetStyle(bsClear);
      // The box is one pixel wider and taller than the text and drawn without clipping; the
      // enabled flag goes to the text drawing.
      ACanvas->DrawTextWithFlags(data.VisibleCaption, TRect{x, y, x + size.cx + 1, y + size.cy + 1}, enabled,
                                 cxSingleLine | cxAlignLeft | cxAlignTop | cxDontClip);
      // The brush style is set back to solid so later drawing on the canvas fills normally.
      ACanvas->GetBrush()->SetStyle(bsSolid);
      break;
    }
  }
  if (saved) ACanvas->ApplyClipRegion(saved, roCopy, true);
}
