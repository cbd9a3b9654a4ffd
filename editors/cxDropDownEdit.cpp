/*
 * Builds the drop-down editors: a popup window whose view info lays out and paints the frame,
 * shadow, client edge and a system panel with close button and size grip; the properties shared by
 * drop-down editors; the editor that opens and closes the popup; a combo box that shows its lookup
 * list in it; and a popup editor that lends an outside control to it. Opening runs DropDown:
 * OnInitPopup, PreparePopup and CanDropDown, then LayoutPopupWindow sets up, sizes and places the
 * window, and a posted message shows it. FShowPending stays set from that post until
 * PopupWindowShowed, PopupWindowClosed or CancelPendingPopup clears it. Closing goes through the
 * editor's ClosePopup, which may take the lookup item and post before the window's own ClosePopup;
 * PopupWindowClosed then remembers a user-made size, fires OnCloseUp and may post. Many steps run
 * event handlers that can free the editor, so such calls are followed by a TcxDestroyGuard check
 * before any member is touched again.
 */
#include "editors/cxDropDownEdit.h"

#include <algorithm>
#include <optional>

#include "foundation/cxStandardPainters.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/sysmetrics.h"
#include "platform/gui/windowing.h"

namespace {

// The widths of one border style, per side: the outer frame's lines and the sunken client edge
// inside it. GetFrameExtents adds both to every side of the popup.
struct TStyleWidths {
  Integer Border;
  Integer ClientEdge;
};
// In TcxEditPopupBorderStyle order.
constexpr TStyleWidths kStyleWidths[] = {{0, 0}, {1, 2}, {4, 2}, {2, 1}};
// In the native style these widths hold whatever the border style is. For example, a native popup
// with a client edge has 1 + 2 = 3 pixels of frame on each side.
constexpr TStyleWidths kNativeWidths = {1, 2};

// The theme parts the system panel is drawn with: the window's close
// button (in its normal, hot and pushed states) and the status bar's size
// grip.
constexpr Integer kThemeWindowCloseButton = 18;
constexpr Integer kThemeCloseNormal = 1;
constexpr Integer kThemeCloseHot = 2;
constexpr Integer kThemeClosePushed = 3;
// The gripper is drawn and measured in state 0; it has no hot or pushed look.
constexpr Integer kThemeStatusGripper = 3;

// The true size of a theme part; (0, 0) when no theme is open.
TSize ThemedPartSize(Integer AClass, Integer APart, Integer AState) {
  // A theme class the system does not offer gives no handle, and the size below stays (0, 0).
  const HTHEME theme = ThemeClassAvailable(AClass) ? OpenThemeClass(AClass) : 0;
  TSize size{};
  // Callers test cx > 0 to tell a themed part from none, so a failed size query makes the classic
  // drawing take over.
  if (!theme || FAILED(GetThemePartSize(theme, nullptr, APart, AState, TS_TRUE, size))) return {};
  return size;
}
// Measured in the normal state; the hot and pushed looks are drawn in the same rectangle.
TSize ThemedCloseButtonSize() { return ThemedPartSize(thcWindow, kThemeWindowCloseButton, kThemeCloseNormal); }
TSize ThemedGripSize() { return ThemedPartSize(thcStatus, kThemeStatusGripper, 0); }

// Maps the close button's state to a theme state. Any state other than hot or pressed draws as
// normal.
Integer ThemedCloseButtonState(TcxButtonState AState) {
  switch (AState) {
    case cxbsHot: return kThemeCloseHot;
    case cxbsPressed: return kThemeClosePushed;
    default: return kThemeCloseNormal;
  }
}

// The size-grip square: the panel height - 2, or the themed grip + 2 when larger.
Integer SizeGripSide(Integer APanelHeight) {
  // For example, a 20-pixel panel gives 18. With a themed 16 x 16 grip it is max(18, 18) = 18; a
  // themed 20 x 20 grip gives 22.
  const TSize themed = ThemedGripSize();
  return std::max(APanelHeight - 2, themed.cx > 0 ? std::max(themed.cx, themed.cy) + 2 : 0);
}

// The close button: the themed part's size, else a square of the panel height - 4.
TSize CloseButtonSize(Integer APanelHeight) {
  // For example, a 20-pixel panel without a theme gives a 16 x 16 button. A themed size is used as
  // it is, whatever the panel height.
  const TSize themed = ThemedCloseButtonSize();
  return themed.cx > 0 ? themed : TSize{APanelHeight - 4, APanelHeight - 4};
}

// The bottom-right corner is neither left nor top, so every test against it takes the right or
// bottom branch.
bool GripOnLeft(TcxEditPopupGripCorner C) { return C == epgcTopLeft || C == epgcBottomLeft; }
bool GripOnTop(TcxEditPopupGripCorner C) { return C == epgcTopLeft || C == epgcTopRight; }

// One line of AColor around R; R shrinks by it.
void DrawLineRing(TcxCanvas* ACanvas, TRect& R, TColor AColor) {
  // R is passed by reference and shrinks after each ring, so successive calls in DrawFrame nest
  // their rings inward.
  ACanvas->DrawBorderBands(R, AColor, cxAllBorders, 1);
  InflateRect(R, -1, -1);
}

// Leaves the canvas brush set to AColor; later fills that rely on the brush set their own colour
// first.
void FillArea(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  ACanvas->GetBrush()->SetColor(AColor);
  ACanvas->Canvas()->FillRect(R);
}

// A one-line 3-D ring; R shrinks by it.
void DrawEdgeLine(TcxCanvas* ACanvas, TRect& R, bool ASunken, bool AOuter) {
  // Like DrawLineRing, R shrinks by one pixel so the next ring lies inside this one.
  ACanvas->DrawEdgeRing(R, ASunken, AOuter, cxAllBorders);
  InflateRect(R, -1, -1);
}

}  // namespace

// AStyle indexes kStyleWidths directly, so it must be one of the TcxEditPopupBorderStyle values
// the table is ordered by.
Integer EditPopupBorderWidth(TcxEditPopupBorderStyle AStyle, bool ANativeStyle) {
  return ANativeStyle ? kNativeWidths.Border : kStyleWidths[AStyle].Border;
}

Integer EditPopupClientEdgeWidth(TcxEditPopupBorderStyle AStyle, bool ANativeStyle) {
  return ANativeStyle ? kNativeWidths.ClientEdge : kStyleWidths[AStyle].ClientEdge;
}

// Each axis gets -1 when the grip is on its low side (left or top) and +1 otherwise. For example,
// epgcBottomRight gives (1, 1) and epgcTopLeft gives (-1, -1); DoSizing multiplies the mouse
// movement by these.
TcxEditPopupSizingDirection EditPopupGripDirection(TcxEditPopupGripCorner ACorner) {
  return {GripOnLeft(ACorner) ? -1 : 1, GripOnTop(ACorner) ? -1 : 1};
}

// Equal signs on both axes, (1, 1) or (-1, -1), are the top-left to bottom-right diagonal; mixed
// signs are the other diagonal. A single axis gives a straight cursor, and none gives the default
// cursor.
TCursor EditPopupSizingCursor(const TcxEditPopupSizingDirection& D) {
  if (D.H != 0 && D.V != 0) return D.H == D.V ? crSizeNWSE : crSizeNESW;
  if (D.V != 0) return crSizeNS;
  if (D.H != 0) return crSizeWE;
  return crDefault;
}

TcxEditPopupGripCorner EditPopupGripCornerFor(const TRect& AOwner, const TRect& APopup, TcxPopupAlignHorz AAlign,
                                             const TRect& AWorkArea) {
  // Below means the popup's top is at or under the editor's bottom; the grip then goes on the
  // bottom edge, away from the editor.
  const bool below = APopup.Top >= AOwner.Bottom;
  // The grip goes on the right when the popup reaches out to the right of the editor: it is
  // left-aligned with it, the editor starts at the work area's left edge, a right-aligned popup
  // was pushed off the editor's right edge, or a centred one has at least as much room on the
  // right.
  const bool right = (AAlign == pahLeft && APopup.Left == AOwner.Left) || AWorkArea.Left >= AOwner.Left ||
                     (AAlign == pahRight && APopup.Right != AOwner.Right) ||
                     (AAlign == pahCenter && AWorkArea.Right - AOwner.Right >= AOwner.Left - AWorkArea.Left);
  static constexpr TcxEditPopupGripCorner kCorners[] = {epgcTopLeft, epgcBottomLeft, epgcTopRight,
                                                        epgcBottomRight};
  // Index = 2 * right + below. For example, right and below gives 3, epgcBottomRight; left and
  // above gives 0, epgcTopLeft.
  return kCorners[2 * (right ? 1 : 0) + (below ? 1 : 0)];
}

// ---- TcxCustomEditPopupWindowViewInfo --------------------------------------------------------

Integer TcxCustomEditPopupWindowViewInfo::ClientEdgeWidthValue() const {
  // With ClientEdge off there is no client edge, whatever the style's width.
  return ClientEdge ? EditPopupClientEdgeWidth(PopupBorderStyle, NativeStyle) : 0;
}

Integer TcxCustomEditPopupWindowViewInfo::CalculateSysPanelHeight() const {
  // The panel is at least as tall as a horizontal scroll bar or a caption button, whichever is
  // taller.
  Integer h = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  // With a theme, the panel is as tall as its themed parts.
  if (SysPanel) h = std::max({h, ThemedCloseButtonSize().cy, ThemedGripSize().cy});
  // MinSysPanelHeight is the floor for every panel, themed or not.
  return std::max(h, MinSysPanelHeight);
}

TRect TcxCustomEditPopupWindowViewInfo::GetFrameExtents() const {
  // Border plus client edge on all four sides.
  const Integer side = BorderWidthValue() + ClientEdgeWidthValue();
  TRect r{side, side, side, side};
  // The shadow lies below and to the right of the frame, so only those two sides grow.
  if (Shadow) {
    r.Right += cxEditPopupShadowWidth;
    r.Bottom += cxEditPopupShadowWidth;
  }
  if (SysPanel) {
    // The panel and its one-pixel separator go on the grip's side. For example, border 1, client
    // edge 2, a shadow of S pixels and a 20-pixel bottom panel with separator give Left 3, Top 3,
    // Right 3 + S, Bottom 3 + S + 21.
    const Integer panel = CalculateSysPanelHeight() + (HasSeparator() ? 1 : 0);
    (GripOnTop(SizeGripCorner) ? r.Top : r.Bottom) += panel;
  }
  return r;
}

TSize TcxCustomEditPopupWindowViewInfo::GetMinSize() const {
  const TRect e = GetFrameExtents();
  // The frame alone sets the minimum: the client area may shrink to nothing.
  TSize size{e.Left + e.Right, e.Top + e.Bottom};
  // A sizeable panel must also hold the close button, the grip and the spacing between them side
  // by side. For example, a classic 20-pixel panel adds 16 + 18 + cxEditPopupPanelSpacing to the
  // width.
  if (Sizeable && SysPanel) {
    // The rectangles as Calculate would make them, for any bounds.
    const Integer panel = CalculateSysPanelHeight();
    const Integer grip = SizeGripSide(panel);
    const Integer close = CloseButton ? CloseButtonSize(panel).cx : 0;
    size.cx += close + grip + cxEditPopupPanelSpacing;
  }
  return size;
}

// The window's rectangle without the shadow strip: the part the frame is drawn around.
TRect TcxCustomEditPopupWindowViewInfo::FrameRect() const {
  TRect r = Bounds;
  if (Shadow) {
    r.Right -= cxEditPopupShadowWidth;
    r.Bottom -= cxEditPopupShadowWidth;
  }
  return r;
}

// Bounds is moved to the origin so every rectangle computed here is in the window's client
// coordinates, whatever bounds the caller gave.
void TcxCustomEditPopupWindowViewInfo::Calculate() {
  OffsetRect(Bounds, -Bounds.Left, -Bounds.Top);
  const TRect e = GetFrameExtents();
  // ClientRect is what remains inside the frame, the shadow and the panel; the owner places its
  // content there through PopupClientRectChanged.
  ClientRect = {Bounds.Left + e.Left, Bounds.Top + e.Top, Bounds.Right - e.Right, Bounds.Bottom - e.Bottom};
  // SizingOffset is how far in from an outer edge a press still sizes the popup;
  // GetSizingDirection compares with it.
  SizingOffset = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  SizingRegion = FrameRect();
  // Without a panel the client edge lies outside the non-sizing region too. With one it stays
  // inside, so the panel spans the width within the border alone.
  const Integer inset = BorderWidthValue() + (SysPanel ? 0 : ClientEdgeWidthValue());
  InflateRect(SizingRegion, -inset, -inset);
  // Zero when there is no panel, so code reading SysPanelHeight never sees an old height.
  SysPanelHeight = SysPanel ? CalculateSysPanelHeight() : 0;
  // All three are cleared first, so a turned-off panel, grip or button leaves an empty rectangle
  // behind. The hit tests and DrawSysPanel rely on those empty rectangles.
  SysPanelRect = SizeGripRect = CloseButtonRect = TRect{};
  if (!SysPanel) return;

  const bool top = GripOnTop(SizeGripCorner);
  const bool left = GripOnLeft(SizeGripCorner);
  const TRect& s = SizingRegion;
  // The panel is a full-width strip at the region's top or bottom edge, on the grip's side.
  SysPanelRect = top ? TRect{s.Left, s.Top, s.Right, s.Top + SysPanelHeight}
                     : TRect{s.Left, s.Bottom - SysPanelHeight, s.Right, s.Bottom};
  // Only a sizeable popup has a grip; the panel may still hold a close button.
  if (Sizeable) {
    const Integer side = SizeGripSide(SysPanelHeight);
    // The grip square sits in the region's corner on the grip's side, so it overlaps the panel's
    // end.
    const Integer x = left ? s.Left : s.Right - side;
    const Integer y = top ? s.Top : s.Bottom - side;
    SizeGripRect = ::Bounds(x, y, side, side);
  }
  if (CloseButton) {
    // On the side opposite the grip: themed, 1 pixel in from the side and
    // centred in the panel; classic, 3 pixels in from the side and 2 from
    // the panel's outer edge.
    const bool themed = ThemedCloseButtonSize().cx > 0;
    const TSize size = CloseButtonSize(SysPanelHeight);
    const Integer inset = themed ? 1 : 3;
    // For example, a classic 20-pixel bottom panel with the grip on the right puts the 16 x 16
    // button at x = s.Left + 3 and y = s.Bottom - 2 - 16.
    const Integer x = left ? s.Right - inset - size.cx : s.Left + inset;
    const Integer y = themed ? SysPanelRect.Top + (SysPanelHeight - size.cy) / 2
                             : (top ? s.Top + 2 : s.Bottom - 2 - size.cy);
    CloseButtonRect = ::Bounds(x, y, size.cx, size.cy);
  }
}

// Returns which edges a press at P moves. The zero direction means no sizing.
TcxEditPopupSizingDirection TcxCustomEditPopupWindowViewInfo::GetSizingDirection(const TPoint& P) const {
  // A fixed-size popup, or a point outside it, never sizes.
  if (!Sizeable || !PtInRect(Bounds, P)) return {};
  if (PtInRect(SizeGripRect, P)) return EditPopupGripDirection(SizeGripCorner);
  // Inside the region (content and panel) presses belong to the controls, except on the grip,
  // which is tested first.
  if (PtInRect(SizingRegion, P)) return {};
  TcxEditPopupSizingDirection d;
  // Only the edges on the grip's sides size; the edges facing the editor stay put. A point in the
  // border near the grip's corner is within SizingOffset of both edges and gets both directions.
  // For example, with Bounds.Right 300 and SizingOffset 17, any X of 283 or more on the right
  // border sizes horizontally.
  if (GripOnLeft(SizeGripCorner)) {
    if (P.X < Bounds.Left + SizingOffset) d.H = -1;
  } else if (P.X >= Bounds.Right - SizingOffset) {
    d.H = 1;
  }
  if (GripOnTop(SizeGripCorner)) {
    if (P.Y < Bounds.Top + SizingOffset) d.V = -1;
  } else if (P.Y >= Bounds.Bottom - SizingOffset) {
    d.V = 1;
  }
  return d;
}

// Painting order matters: shadow, then the frame (which shrinks r), the client fill, the client
// edge drawn outward from ClientRect, and the panel last over its strip.
void TcxCustomEditPopupWindowViewInfo::Render(TcxCanvas* ACanvas) {
  TRect r = FrameRect();
  if (Shadow) DrawContainerShadow(ACanvas, r);
  DrawFrame(ACanvas, r);
  FillArea(ACanvas, ClientRect, clBtnFace);
  DrawClientEdge(ACanvas);
  DrawSysPanel(ACanvas);
}

void TcxCustomEditPopupWindowViewInfo::DrawFrame(TcxCanvas* ACanvas, TRect& R) {
  // The native style and the single style draw one line in the button-text colour.
  if (NativeStyle || PopupBorderStyle == epbsSingle) {
    DrawLineRing(ACanvas, R, clBtnText);
    return;
  }
  // The default style draws no frame lines at all.
  if (PopupBorderStyle == epbsDefault) return;
  // Every other style starts with a raised outer ring and a raised inner ring; Frame3D adds more
  // inside them.
  DrawEdgeLine(ACanvas, R, false, true);
  DrawEdgeLine(ACanvas, R, false, false);
  if (PopupBorderStyle == epbsFrame3D) DrawFrame3DInner(ACanvas, R);
}

// With a client edge, two flat rings lead into it. Without one, a flat ring and a sunken ring make
// the inner bevel themselves.
void TcxCustomEditPopupWindowViewInfo::DrawFrame3DInner(TcxCanvas* ACanvas, TRect& R) {
  if (ClientEdge) {
    DrawLineRing(ACanvas, R, clInactiveBorder);
    DrawLineRing(ACanvas, R, clBtnFace);
  } else {
    DrawLineRing(ACanvas, R, clBtnFace);
    DrawEdgeLine(ACanvas, R, true, true);
  }
}

// The edge is drawn outward from ClientRect. r grows by the width, and each ring then shrinks it
// back, so the last ring ends next to the content.
void TcxCustomEditPopupWindowViewInfo::DrawClientEdge(TcxCanvas* ACanvas) {
  const Integer w = ClientEdgeWidthValue();
  if (w == 0) return;
  TRect r = ClientRect;
  // For example, a width of 2 grows r by 2; the sunken outer ring and then the sunken inner ring
  // bring it back to ClientRect.
  InflateRect(r, w, w);
  DrawEdgeLine(ACanvas, r, true, true);
  if (w > 1) DrawEdgeLine(ACanvas, r, true, false);
}

// Drawn after the client edge, so the panel's face covers whatever lay under its strip.
void TcxCustomEditPopupWindowViewInfo::DrawSysPanel(TcxCanvas* ACanvas) {
  if (!SysPanel) return;
  FillArea(ACanvas, SysPanelRect, clBtnFace);
  if (HasSeparator()) {
    const bool top = GripOnTop(SizeGripCorner);
    // The separator lies on the panel's side facing the content: just below a top panel, just
    // above a bottom one. It is the extra pixel GetFrameExtents counted.
    const Integer y = top ? SysPanelRect.Bottom : SysPanelRect.Top - 1;
    FillArea(ACanvas, TRect{SysPanelRect.Left, y, SysPanelRect.Right, y + 1}, clBtnText);
  }
  if (!IsRectEmpty(CloseButtonRect)) {
    // A theme is opened only when a themed close button size was found; otherwise the classic
    // painter draws it.
    const HTHEME theme = ThemedCloseButtonSize().cx > 0 ? OpenThemeClass(thcWindow) : 0;
    const Integer state = ThemedCloseButtonState(CloseButtonState);
    if (theme) {
      // A partly transparent part would show the old pixels through, so its rectangle is filled
      // with the face colour first.
      if (IsThemeBackgroundPartiallyTransparent(theme, kThemeWindowCloseButton, state))
        FillArea(ACanvas, CloseButtonRect, clBtnFace);
      DrawThemeBackground(theme, ACanvas->GetHandle(), kThemeWindowCloseButton, state, CloseButtonRect, nullptr);
    } else {
      // The standard painter is used whatever look and feel the editor has: a panel without a
      // theme always has the classic close button.
      const TcxCustomLookAndFeelPainter* painter = PainterOf(TcxStandardLookAndFeelPainter::StaticClass());
      painter->PaintCloseButton(ACanvas, CloseButtonRect, CloseButtonState);
    }
  }
  DrawSizeGrip(ACanvas);
}

// Does nothing without a grip, that is, when the popup is not sizeable or has no panel.
void TcxCustomEditPopupWindowViewInfo::DrawSizeGrip(TcxCanvas* ACanvas) {
  if (IsRectEmpty(SizeGripRect)) return;
  if (ThemedGripSize().cx > 0) {
    // The gripper part faces the bottom-right corner; for the other
    // corners it is drawn on a bitmap and mirrored into place.
    const HTHEME theme = OpenThemeClass(thcStatus);
    const bool left = GripOnLeft(SizeGripCorner), top = GripOnTop(SizeGripCorner);
    // The theme's gripper faces the bottom-right corner, so that corner needs no mirroring.
    if (!left && !top) {
      DrawThemeBackground(theme, ACanvas->GetHandle(), kThemeStatusGripper, 0, SizeGripRect, nullptr);
      return;
    }
    // The part is drawn on a face-coloured bitmap of the grip's size, then copied pixel by pixel
    // with the columns reversed for a left grip and the rows for a top grip. For example, with a
    // width of 18, column 0 of the bitmap lands in column 17 of a left grip.
    const Integer w = SizeGripRect.Width(), h = SizeGripRect.Height();
    TBitmap picture(w, h);
    TcxCanvas canvas(picture.Canvas());
    FillArea(&canvas, TRect{0, 0, w, h}, clBtnFace);
    DrawThemeBackground(theme, canvas.GetHandle(), kThemeStatusGripper, 0, TRect{0, 0, w, h}, nullptr);
    for (Integer y = 0; y < h; ++y)
      for (Integer x = 0; x < w; ++x)
        ACanvas->SetPixel(SizeGripRect.Left + (left ? w - 1 - x : x), SizeGripRect.Top + (top ? h - 1 - y : y),
                          picture.Canvas()->Pixels(x, y));
    return;
  }
  // Groups of four diagonal lines (face, shadow, shadow, highlight counted
  // from the grip's outer corner, 2 pixels in from its outer sides), one
  // group per 4 pixels (more for a taller panel); drawn for the bottom-right
  // corner and mirrored for the others.
  const TRect& g = SizeGripRect;
  // The lines stay 2 pixels in from each outer side, so the width minus 2 bounds how far the
  // groups reach.
  const Integer span = g.Width() - 2;
  // For example, a 20-pixel panel gives (18 / 12) = 1, a step of 4; a 38-pixel panel gives 3, a
  // step of 12. A panel under 14 pixels still gets a step of 4.
  const Integer step = std::max(1, (SysPanelHeight - 2) / 12) * 4;
  const bool left = GripOnLeft(SizeGripCorner);
  const bool top = GripOnTop(SizeGripCorner);
  // (dx, dy) from the outer corner, counted inward.
  auto plot = [&](Integer dx, Integer dy, TColor AColor) {
    // x and y count inward from the grip's outer corner. The right and bottom edges are exclusive,
    // so the last pixel is Right - 1 and 2 more in is Right - 3.
    const Integer x = left ? g.Left + 2 + dx : g.Right - 3 - dx;
    const Integer y = top ? g.Top + 2 + dy : g.Bottom - 3 - dy;
    // Points of long diagonals that fall outside the grip square are skipped.
    if (PtInRect(g, TPoint{x, y})) ACanvas->SetPixel(x, y, AColor);
  };
  static constexpr TColor kLineColors[] = {clBtnHighlight, clBtnShadow, clBtnShadow, clBtnFace};
  // For example, a span of 16 and a step of 4 give groups 1 to 4. Group 1 draws the diagonals at
  // distances 3, 2, 1 and 0 from the corner: highlight, shadow, shadow, face.
  for (Integer group = 1; group * step <= span; ++group)
    for (Integer line = 0; line < 4; ++line) {
      const Integer d = group * step - 1 - line;  // the line's distance from the corner
      if (d < 0) continue;
      // Diagonal d holds the d + 1 points whose two offsets sum to d.
      for (Integer i = 0; i <= d; ++i) plot(i, d - i, kLineColors[line]);
    }
}

// The popup editor's Frame3D always draws two flat rings, with or without a client edge.
void TcxPopupEditPopupWindowViewInfo::DrawFrame3DInner(TcxCanvas* ACanvas, TRect& R) {
  DrawLineRing(ACanvas, R, clInactiveBorder);
  DrawLineRing(ACanvas, R, clBtnFace);
}

// ---- TcxCustomEditPopupWindow ----------------------------------------------------------------

TcxPopupEditPopupWindow::TcxPopupEditPopupWindow(TcxCustomDropDownEdit* AEdit)
    : TcxPopupEditPopupWindow(AEdit, AEdit) {}

// A null view info gets the popup editor's kind, whose Frame3D inner rings are always flat.
TcxPopupEditPopupWindow::TcxPopupEditPopupWindow(TWinControl* AOwnerControl, IcxEditPopupWindowOwner* AOwner,
                                                 std::unique_ptr<TcxCustomEditPopupWindowViewInfo> AViewInfo)
    : TcxCustomEditPopupWindow(AOwnerControl, AOwner,
                               AViewInfo ? std::move(AViewInfo)
                                         : std::make_unique<TcxPopupEditPopupWindowViewInfo>()) {}

// The base handling runs first; only an Escape it left unhandled closes the popup here.
void TcxPopupEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEditPopupWindow::KeyDown(Key, Shift);
  // Alt+Escape and an Escape while the popup is hidden are left alone.
  if (Key != VK_ESCAPE || (Shift & ssAlt) || !IsShown()) return;
  TcxDestroyGuard guard(this);  // a close handler may free the editor and its popup
  EditOwner()->ClosePopup(false);
  // The editor is gone: the key is marked handled so nothing else acts on it.
  if (!guard.Alive()) {
    Key = 0;
    return;
  }
  // A close refused (for example by OnCloseQuery) leaves the popup shown, and the key passes on.
  if (IsShown()) return;
  // The popup is closed, so any mouse capture it held is let go before the key is marked handled.
  ReleaseCapture();
  Key = 0;
}

namespace {
// A caller without its own view info gets the base kind, so the constructor can cast ViewInfo to
// the edit kind.
std::unique_ptr<TcxCustomEditPopupWindowViewInfo> EditPopupViewInfoOrDefault(
    std::unique_ptr<TcxCustomEditPopupWindowViewInfo> AViewInfo) {
  return AViewInfo ? std::move(AViewInfo) : std::make_unique<TcxCustomEditPopupWindowViewInfo>();
}
}  // namespace

// The editor is both the owning control and the owner interface.
TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TcxCustomDropDownEdit* AEdit)
    : TcxCustomEditPopupWindow(AEdit, AEdit) {}

TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TWinControl* AOwnerControl, IcxEditPopupWindowOwner* AOwner,
                                                   std::unique_ptr<TcxCustomEditPopupWindowViewInfo> AViewInfo)
    : TcxCustomPopupWindow(AOwnerControl, EditPopupViewInfoOrDefault(std::move(AViewInfo))), FEditOwner(AOwner) {
  // The view info stays owned by the base window; FEditViewInfo is a typed view of it. The cast
  // holds because EditPopupViewInfoOrDefault always passes the edit kind.
  FEditViewInfo = static_cast<TcxCustomEditPopupWindowViewInfo*>(ViewInfo());
  FEditViewInfo->CloseButtonState = cxbsNormal;
  // Lays out once for the initial size, so the rectangles exist before the first Resize.
  CalculateViewInfo();
  // The popup sizes itself (CalculateSize), not around its children.
  SetAdjustable(false);
}

// FWindowRegion is the popup's own copy. The region given to the window went with SetWindowRgn.
TcxCustomEditPopupWindow::~TcxCustomEditPopupWindow() {
  if (FWindowRegion) DeleteObject(FWindowRegion);
}

// Asked each time, so the current properties decide (the date editor's calendar, for one, answers
// no).
bool TcxCustomEditPopupWindow::LimitToWorkArea() { return FEditOwner->PopupLimitedToWorkArea(); }

// Returns the outer size; LayoutPopupWindow then positions the window.
TSize TcxCustomEditPopupWindow::CalculateSize(Integer AOwnerWidth) {
  // The real corner is chosen later by CalculatePosition. Measuring as bottom-right gives the same
  // totals, since the panel adds the same height at the top or the bottom.
  FEditViewInfo->SizeGripCorner = epgcBottomRight;
  const TRect e = FEditViewInfo->GetFrameExtents();
  const TSize minSize = FEditViewInfo->GetMinSize();
  const bool sizeable = Sizeable();
  TSize size;
  // An auto-sized popup is its content plus the frame; set and remembered sizes are ignored.
  if (FAutoSize) {
    const TSize content = FEditOwner->GetPopupContentSize();
    size = {e.Left + e.Right + content.cx, e.Top + e.Bottom + content.cy};
  } else {
    // Otherwise the set width, or the editor's width when none is set, and the set height, or the
    // minimum height. For example, no set width, an owner 120 wide and a minimum height of 100
    // give 120 x 100 (if the frame allows).
    size.cx = FPopupWidth != 0 ? FPopupWidth : AOwnerWidth;
    size.cy = FPopupHeight != 0 ? FPopupHeight : std::max(FMinHeight, minSize.cy);
  }
  // Only a sizeable popup honours the minimum width and height the properties give.
  if (sizeable) {
    size.cx = std::max(size.cx, FMinWidth);
    size.cy = std::max(size.cy, FMinHeight);
  }
  // The frame minimum wins over everything, including a smaller auto size.
  return {std::max(size.cx, minSize.cx), std::max(size.cy, minSize.cy)};
}

// A combo box's popup is sized from its list: the content is measured for the available room and
// then wrapped in the frame.
TSize TcxComboBoxPopupWindow::CalculateSize(Integer AOwnerWidth) {
  GetViewInfo()->SizeGripCorner = epgcBottomRight;
  const TRect e = GetViewInfo()->GetFrameExtents();
  const TSize minSize = GetViewInfo()->GetMinSize();
  // A width or height of 0 or less counts as not set.
  const bool setWidth = PopupWidth() > 0, setHeight = PopupHeight() > 0;
  auto widthFor = [&](const TSize& AContent) {
    // An unset width is the list's width plus frame, but never narrower than the editor.
    const Integer width = setWidth ? PopupWidth() : std::max(e.Left + e.Right + AContent.cx, AOwnerWidth);
    return std::max(Sizeable() ? std::max(width, MinWidth()) : width, minSize.cx);
  };
  // Measured also when both are set: measuring lays out the list.
  TSize content = EditOwner()->GetPopupContentSize();
  // The owner answers true when its content depends on the chosen client width; the content is
  // then measured again for that width.
  if (EditOwner()->PopupClientWidthChosen(widthFor(content) - e.Left - e.Right))
    content = EditOwner()->GetPopupContentSize();
  // An unset height is the measured list plus frame; the work-area limit was already applied in
  // GetPopupContentSize.
  const Integer height = setHeight ? PopupHeight() : e.Top + e.Bottom + content.cy;
  return {widthFor(content), std::max(Sizeable() ? std::max(height, MinHeight()) : height, minSize.cy)};
}

// Returns false to refuse the size; AWidth and AHeight may come back changed.
bool TcxCustomEditPopupWindow::AcceptNewSize(Integer& AWidth, Integer& AHeight) {
  // A fixed-size popup, or no change, needs no checking.
  if (!Sizeable() || (AWidth == Width() && AHeight == Height())) return true;
  const TSize minSize = FEditViewInfo->GetMinSize();
  AWidth = std::max({AWidth, minSize.cx, FMinWidth});
  AHeight = std::max({AHeight, minSize.cy, FMinHeight});
  const TRect e = FEditViewInfo->GetFrameExtents();
  TSize client{AWidth - e.Left - e.Right, AHeight - e.Top - e.Bottom};
  // The room below the popup's top edge on its monitor, less the frame, is what the owner may
  // fill.
  const TRect work = MonitorWorkAreaAt(ClientToScreen(TPoint{0, 0}));
  const Integer available = work.Bottom - ClientToScreen(TPoint{0, 0}).Y - e.Top - e.Bottom;
  // The owner may refuse the size or snap the client size (the combo box snaps it to whole rows).
  if (!FEditOwner->AdjustPopupClientSize(client, available)) return false;
  // The snapped client size is wrapped in the frame again, never below the frame minimum.
  AWidth = std::max(e.Left + e.Right + client.cx, minSize.cx);
  AHeight = std::max(e.Top + e.Bottom + client.cy, minSize.cy);
  return true;
}

void TcxCustomEditPopupWindow::CalculateViewInfo() {
  // Nothing to lay out until the constructor has taken the view info.
  if (!FEditViewInfo) return;
  // The view info works in client coordinates of the current window size.
  FEditViewInfo->Bounds = TRect{0, 0, Width(), Height()};
  FEditViewInfo->Calculate();
}

// After every layout the owner gets the new client rectangle to place its content (the list, a
// hosted control, the calendar).
void TcxCustomEditPopupWindow::RecalculateViewInfo() {
  CalculateViewInfo();
  FEditOwner->PopupClientRectChanged(FEditViewInfo->ClientRect);
}

void TcxCustomEditPopupWindow::Paint() { FEditViewInfo->Render(cxCanvas()); }

// The region is updated first so the new size clips right. The layout and the owner's content
// follow before the children are realigned and the whole window repainted.
void TcxCustomEditPopupWindow::Resize() {
  inherited::Resize();
  UpdateWindowRegion();
  RecalculateViewInfo();
  Realign();
  Invalidate();
}

// A new window handle can come while the popup lives, for example when the focus mode changes.
void TcxCustomEditPopupWindow::CreateWnd() {
  inherited::CreateWnd();
  // A new window starts with its close button at rest, whatever the pointer
  // did to the old one.
  FEditViewInfo->CloseButtonState = cxbsNormal;
  // A new window has no region yet: the one kept is given again.
  if (FWindowRegion) DeleteObject(FWindowRegion);
  FWindowRegion = nullptr;
  UpdateWindowRegion();
}

// The region is the frame plus the shadow strip, without the part of the shadow that would lie
// over the editor.
void TcxCustomEditPopupWindow::UpdateWindowRegion() {
  if (!HandleAllocated()) return;
  // The frame's rectangle in window coordinates, without the shadow.
  const TRect frame{0, 0, Width() - (Shadow() ? cxEditPopupShadowWidth : 0),
                    Height() - (Shadow() ? cxEditPopupShadowWidth : 0)};
  HRGN region = CreateRectRgnIndirect(frame);
  if (Shadow()) {
    // The shadow is the frame shifted down and right by the shadow width.
    HRGN shadow = CreateRectRgnIndirect(ShiftRect(frame, cxEditPopupShadowWidth, cxEditPopupShadowWidth));
    const TRect owner = OwnerScreenRect();
    const TPoint origin = ClientToScreen(TPoint{0, 0});
    // The editor's screen rectangle is moved into the popup's coordinates and cut from the shadow,
    // so the shadow never covers the editor.
    HRGN cover = CreateRectRgnIndirect(ShiftRect(owner, -origin.X, -origin.Y));
    CombineRgn(shadow, shadow, cover, RGN_DIFF);
    CombineRgn(region, region, shadow, RGN_OR);
    DeleteObject(cover);
    DeleteObject(shadow);
  }
  // An unchanged region is not set again, which spares the window a redraw.
  if (FWindowRegion && EqualRgn(region, FWindowRegion)) {
    DeleteObject(region);
    return;
  }
  if (FWindowRegion) DeleteObject(FWindowRegion);
  FWindowRegion = region;
  // SetWindowRgn takes over the region it is given, so the window gets a copy and FWindowRegion
  // stays for the next comparison.
  HRGN given = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(given, region, nullptr, RGN_COPY);
  SetWindowRgn(Handle(), given, true);
}

// OwnerBounds is in the owner's parent's client coordinates.
TRect TcxCustomEditPopupWindow::OwnerScreenRect() const {
  TControl* parent = OwnerParent();
  TRect r = OwnerBounds();
  // Without a parent the owner control's own client rectangle is used, in its own coordinates.
  if (!parent) {
    if (!OwnerControl()) return r;
    parent = OwnerControl();
    r = OwnerControl()->ClientRect();
  }
  const TPoint tl = parent->ClientToScreen(r.TopLeft());
  return Bounds(tl.X, tl.Y, r.Width(), r.Height());
}

// The base picks the position; the grip corner then follows where the popup really landed.
void TcxCustomEditPopupWindow::CalculatePosition(TPoint& P) {
  inherited::CalculatePosition(P);
  const TRect owner = OwnerScreenRect();
  const TRect popup = Bounds(P.X, P.Y, Width(), Height());
  const TRect work = MonitorWorkAreaAt(TPoint{owner.Left, owner.Top});
  // The corner is stored for the next Calculate; LayoutPopupWindow recalculates the view info
  // after positioning.
  FEditViewInfo->SizeGripCorner = EditPopupGripCornerFor(owner, popup, AlignHorz(), work);
  // A popup placed above the editor moves down by the shadow width, toward the editor. The part of
  // its shadow over the editor is cut from the region by UpdateWindowRegion.
  if (Shadow() && popup.Top < owner.Bottom) P.Y += cxEditPopupShadowWidth;
}

// CXM_POPUPCHAR stops here and never reaches the inherited dispatch.
void TcxCustomEditPopupWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == CXM_POPUPCHAR) return ForwardChar(Message);
  inherited::Dispatch(Message);
}

// A character the editor posted while the popup was opening is passed to whichever window has the
// focus now, as WM_CHAR.
void TcxCustomEditPopupWindow::ForwardChar(TMessage& Message) {
  HWND focused = GetFocus();
  // A hidden popup, or no focused window, drops the character. HandleKeyPressed posts only while
  // the popup is showing or about to show.
  if (Visible() && focused) SendMessage(focused, WM_CHAR, Message.WParam, 0);
}

// Repaints only on a real change, since MouseMove calls this for every move.
void TcxCustomEditPopupWindow::SetCloseButtonState(TcxButtonState AState) {
  if (FEditViewInfo->CloseButtonState == AState) return;
  FEditViewInfo->CloseButtonState = AState;
  Invalidate();
}

void TcxCustomEditPopupWindow::UpdateCursor(const TPoint& P) {
  SetCursor(EditPopupSizingCursor(FEditViewInfo->GetSizingDirection(P)));
}

// Only the left button presses the close button or starts sizing.
void TcxCustomEditPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TPoint p{X, Y};
  // A press on the close button only shows it pressed; MouseUp closes the popup if the release is
  // over the button.
  if (PtInRect(FEditViewInfo->CloseButtonRect, p)) {
    SetCloseButtonState(cxbsPressed);
    return;
  }
  const TcxEditPopupSizingDirection d = FEditViewInfo->GetSizingDirection(p);
  if (d == TcxEditPopupSizingDirection{}) return;
  // The mouse is captured so moves outside the window still reach DoSizing.
  SetMouseCapture(true);
  FSizing = true;
  FSizingDirection = d;
  // The start bounds and screen position are kept, and DoSizing computes each size from them. A
  // refused or clipped step then does not build up.
  FSizingStartBounds = BoundsRect();
  FSizingStartPos = ClientToScreen(p);
  SetCursor(EditPopupSizingCursor(d));
}

// During sizing every move resizes; otherwise the move only updates the close button's look and
// the cursor.
void TcxCustomEditPopupWindow::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  const TPoint p{X, Y};
  if (FSizing) {
    DoSizing(ClientToScreen(p));
    return;
  }
  const bool inside = PtInRect(FEditViewInfo->CloseButtonRect, p);
  // A pressed button stays pressed while the left button is held, even off it; once released it
  // becomes hot or normal by the pointer's place.
  if (FEditViewInfo->CloseButtonState == cxbsPressed) {
    if (!(Shift & ssLeft)) SetCloseButtonState(inside ? cxbsHot : cxbsNormal);
  } else {
    SetCloseButtonState(inside ? cxbsHot : cxbsNormal);
  }
  UpdateCursor(p);
}

// Computes the new rectangle from the whole movement since the press.
void TcxCustomEditPopupWindow::DoSizing(const TPoint& AScreenPos) {
  const TRect start = FSizingStartBounds;
  const TcxEditPopupSizingDirection d = FSizingDirection;
  // For example, a start width of 300 and a move from X 500 to 520 give 320 with a right grip (H =
  // 1) and 280 with a left grip (H = -1).
  Integer w = start.Width() + d.H * (AScreenPos.X - FSizingStartPos.X);
  Integer h = start.Height() + d.V * (AScreenPos.Y - FSizingStartPos.Y);
  // A refused size leaves the window as it is.
  if (!AcceptNewSize(w, h)) return;
  // The edge opposite the grip stays where it was.
  TRect r = start;
  if (d.H > 0) r.Right = r.Left + w;
  if (d.H < 0) r.Left = r.Right - w;
  if (d.V > 0) r.Bottom = r.Top + h;
  if (d.V < 0) r.Top = r.Bottom - h;
  // At least one pixel of horizontal contact with the owner.
  const TRect owner = OwnerScreenRect();
  // The popup keeps at least one pixel of horizontal contact with the editor: its right edge stays
  // right of the editor's left, its left edge left of the editor's right.
  if (r.Right <= owner.Left) r.Right = owner.Left + 1;
  if (r.Left >= owner.Right) r.Left = owner.Right - 1;
  // The work area of the monitor under the editor's centre clips the popup. A rectangle wholly
  // outside it is kept as it is.
  const TRect work = MonitorWorkAreaAt(TPoint{(owner.Left + owner.Right) / 2, (owner.Top + owner.Bottom) / 2});
  TRect clipped;
  if (IntersectRect(clipped, r, work)) r = clipped;
  // Nothing changed: the owner is not told of a resize.
  if (r == BoundsRect()) return;
  SetBoundsRect(r);
  // Tells the owner of a change the user made, as opposed to one from layout.
  FEditOwner->PopupResizedByUser();
}

// A release ends sizing or completes a click on the close button.
void TcxCustomEditPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TPoint p{X, Y};
  // Sizing ends here: the capture is let go and the layout is redone for the final size.
  if (FSizing) {
    FSizing = false;
    SetMouseCapture(false);
    RecalculateViewInfo();
    UpdateCursor(p);
    return;
  }
  if (FEditViewInfo->CloseButtonState != cxbsPressed) return;
  // A release off the button cancels the click without closing.
  if (!PtInRect(FEditViewInfo->CloseButtonRect, p)) {
    SetCloseButtonState(cxbsNormal);
    return;
  }
  // The popup's CloseQuery may refuse; the editor closes it without accepting the value.
  if (CloseQuery()) FEditOwner->ClosePopup(false);
  // A refused close leaves the popup visible with the pointer over the button, so it shows hot.
  SetCloseButtonState(Visible() ? cxbsHot : cxbsNormal);
}

// Leaving the window resets the close button and cursor, unless the user is sizing.
void TcxCustomEditPopupWindow::CMMouseLeave(TMessage& Message) {
  TcxDestroyGuard guard(this);  // the OnMouseLeave handler may free the popup
  inherited::CMMouseLeave(Message);
  // During sizing the mouse is captured and may well leave the window; the sizing look stays.
  if (!guard.Alive() || FSizing) return;
  SetCloseButtonState(cxbsNormal);
  SetCursor(crDefault);
}

// ---------------------------------------------------------------------------
// TcxCustomDropDownEditProperties

TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  // Every drop-down editor starts with a button of kind bkDown.
  Buttons()->Add()->SetKind(bkDown);
}

TcxCustomEditClass TcxCustomDropDownEditProperties::GetEditorClass() {
  return TcxCustomDropDownEdit::StaticClass();
}

// The scope brackets the base Assign and the copies below, so owners hear of one change.
void TcxCustomDropDownEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDropDownEditProperties*>(Source);
  TcxUpdateScope update(this);
  TcxCustomMaskEditProperties::Assign(Source);
  // A source of another kind gives only its base settings, and assigning to itself copies nothing.
  if (source && source != this) {
    FImmediateDropDown = source->FImmediateDropDown;
    FImmediatePopup = source->FImmediatePopup;
    FGlyphButtonIndex = source->FGlyphButtonIndex;
    FPopupAlignment = source->FPopupAlignment;
    FPopupAutoSize = source->FPopupAutoSize;
    FPopupClientEdge = source->FPopupClientEdge;
    FPopupSizeable = source->FPopupSizeable;
    FPopupSysPanelStyle = source->FPopupSysPanelStyle;
    FPostPopupValueOnTab = source->FPostPopupValueOnTab;
    FPopupMinWidth = source->FPopupMinWidth;
    FPopupMinHeight = source->FPopupMinHeight;
    FPopupWidth = source->FPopupWidth;
    FPopupHeight = source->FPopupHeight;
    OnInitPopup = source->OnInitPopup;
    OnPopup = source->OnPopup;
    OnCloseUp = source->OnCloseUp;
    OnCloseQuery = source->OnCloseQuery;
    NotifyChanged();
  }
}

// An index past the buttons gives no glyph button, and every glyph setter then does nothing.
TcxEditButton* TcxCustomDropDownEditProperties::GlyphButton() const {
  TcxEditButtons* buttons = Buttons();
  // FGlyphButtonIndex is never negative (SetGlyphButtonIndex raises it to 0), so only the upper
  // bound is checked.
  return FGlyphButtonIndex < buttons->Count() ? buttons->GetButton(FGlyphButtonIndex) : nullptr;
}

TBitmap* TcxCustomDropDownEditProperties::ButtonGlyph() const {
  TcxEditButton* button = GlyphButton();
  return button && button->HasGlyph() ? button->Glyph() : nullptr;
}

// Without a glyph button the picture is dropped silently.
void TcxCustomDropDownEditProperties::SetButtonGlyph(TBitmap* Value) {
  TcxEditButton* button = GlyphButton();
  if (!button) return;
  TcxUpdateScope update(this);
  // An empty bitmap clears the glyph; NotifyChanged then turns a bkGlyph button back into bkDown.
  button->SetGlyph(Value && !Value->Empty() ? Value : nullptr);
  NotifyChanged();
}

// A negative index becomes 0.
void TcxCustomDropDownEditProperties::SetGlyphButtonIndex(Integer Value) {
  Value = std::max<Integer>(Value, 0);
  if (Value == FGlyphButtonIndex) return;
  TcxUpdateScope update(this);
  TcxEditButton* old = GlyphButton();
  FGlyphButtonIndex = Value;
  TcxEditButton* button = GlyphButton();
  // Without a button to take it, the picture stays where it is.
  if (old && old->HasGlyph() && button) {
    // For example, with the glyph on button 0 of two, index 1 moves the picture to button 1. Index
    // 5 finds no button, so the picture stays on button 0 while the index becomes 5.
    button->SetGlyph(old->Glyph());
    old->SetGlyph(nullptr);
    // The old button showed the picture as a glyph button; without it, it becomes a drop-down
    // button again.
    if (old->Kind() == bkGlyph) old->SetKind(bkDown);
  }
  NotifyChanged();
}

// Makes the glyph button's kind follow its picture. It runs on every NotifyChanged.
void TcxCustomDropDownEditProperties::ApplyGlyphKind() {
  TcxEditButton* button = GlyphButton();
  if (!button || FApplyingGlyphKind) return;
  // SetKind tells its own change, which may call NotifyChanged and come back here; the flag stops
  // that re-entry, and the struct clears it on every way out, exceptions included. The reference
  // is bound to the flag just after it is set to true.
  struct TApplying {
    bool& Flag;
    ~TApplying() { Flag = false; }
  } applying{FApplyingGlyphKind = true};
  // A picture that is present and not empty makes the button bkGlyph; otherwise a bkGlyph button
  // goes back to bkDown. Other kinds are left alone.
  const bool glyph = button->HasGlyph() && !button->Glyph()->Empty();
  if (glyph && button->Kind() != bkGlyph) button->SetKind(bkGlyph);
  if (!glyph && button->Kind() == bkGlyph) button->SetKind(bkDown);
}

// The button kind is settled before the owners hear of the change.
void TcxCustomDropDownEditProperties::NotifyChanged() {
  ApplyGlyphKind();
  TcxCustomMaskEditProperties::NotifyChanged();
}

// 0 means no set width. For example, with a minimum of 100, 50 becomes 100 while 0 and -5 become
// 0.
void TcxCustomDropDownEditProperties::SetPopupWidth(Integer Value) {
  Value = std::max<Integer>(Value, 0);
  if (Value > 0) Value = std::max(Value, FPopupMinWidth);
  SetValue(FPopupWidth, Value);
}

// Unlike the width, 0 is raised to the minimum height too. For example, with a minimum of 100, 0
// becomes 100 and 150 stays 150.
void TcxCustomDropDownEditProperties::SetPopupHeight(Integer Value) {
  SetValue(FPopupHeight, std::max(Value, FPopupMinHeight));
}

// The width is set again so it honours the new minimum. For example, a width of 150 becomes 200
// when the minimum rises to 200; a width of 0 stays 0.
void TcxCustomDropDownEditProperties::SetPopupMinWidth(Integer Value) {
  SetValue(FPopupMinWidth, std::max<Integer>(Value, 0));
  SetPopupWidth(FPopupWidth);
}

// The height is set again under the new minimum, which raises any height below it, 0 included.
void TcxCustomDropDownEditProperties::SetPopupMinHeight(Integer Value) {
  SetValue(FPopupMinHeight, std::max<Integer>(Value, 0));
  SetPopupHeight(FPopupHeight);
}

// ---------------------------------------------------------------------------
// TcxCustomDropDownEdit

namespace {

// Maps the text alignment to the popup's horizontal alignment; taLeftJustify and anything else
// give pahLeft.
TcxPopupAlignHorz PopupAlignHorzOf(TAlignment AAlignment) {
  switch (AAlignment) {
    case taRightJustify: return pahRight;
    case taCenter: return pahCenter;
    default: return pahLeft;
  }
}

}  // namespace

// ---- The popup controls' look and feel and the view data ----

TcxEditPopupControlLookAndFeel::TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit)
    : TcxLookAndFeel(AEdit), FEdit(AEdit) {}

// Makes the popup controls' look and feel match the editor's. Each setter tells only its own
// change.
void TcxEditPopupControlLookAndFeel::Refresh() {
  // No editor, or one being destroyed, leaves the look and feel as it was.
  if (!FEdit || FEdit->IsDestroying()) return;
  // The editor's own look and feel (its painter's, in place).
  const TcxLookAndFeel* editor = FEdit->GetCurrentStyle()->LookAndFeel();
  if (!editor) editor = FEdit->Style()->LookAndFeel();
  // A stand-alone editor uses its look and feel's kind. An in-place editor, or one with no look
  // and feel, uses the kind of its painter, which falls back to lfUltraFlat when there is none.
  const TcxLookAndFeelKind kind = !FEdit->IsInplace() && editor
                                      ? editor->Kind()
                                      : KindOfPainter(editor ? editor->Painter() : nullptr);
  const bool native = editor && editor->NativeStyle();
  // Each setter tells its own change (a change bracket would tell a kind
  // change twice).
  if (Kind() != kind) SetKind(kind);
  if (NativeStyle() != native) SetNativeStyle(native);
}

// No painter class, or none registered for it, gives lfUltraFlat.
TcxLookAndFeelKind TcxEditPopupControlLookAndFeel::KindOfPainter(TcxCustomLookAndFeelPainterClass APainter) {
  const TcxCustomLookAndFeelPainter* painter = APainter ? PainterOf(APainter) : nullptr;
  return painter ? painter->Kind() : lfUltraFlat;
}

// The base drop-down window: plain edit view info and no content of its own.
TcxCustomEditPopupWindowClass TcxCustomDropDownEditProperties::GetPopupWindowClass() {
  return TcxCustomEditPopupWindow::StaticClass();
}

TcxCustomEditPopupWindowClass TcxCustomComboBoxProperties::GetPopupWindowClass() {
  return TcxComboBoxPopupWindow::StaticClass();
}

// The popup editor's window, whose Frame3D inner rings are always flat.
TcxCustomEditPopupWindowClass TcxCustomPopupEditProperties::GetPopupWindowClass() {
  return TcxPopupEditPopupWindow::StaticClass();
}

// While the editor is destroying it answers true without asking properties that may be gone.
bool TcxCustomDropDownEdit::PopupLimitedToWorkArea() {
  return IsDestroying() || ActiveDropDownProperties()->PopupWindowLimitedToWorkArea();
}

TcxCustomEditViewDataClass TcxCustomDropDownEditProperties::GetViewDataClass() const {
  return TcxCustomDropDownEditViewData::StaticClass();
}

// Adds the fixed-list selection bar to the text editor's view info.
void TcxCustomDropDownEditViewData::ComputeViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                    TcxMouseButton AButton, TShiftState AShift,
                                                    TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomTextEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = dynamic_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  if (!vi) return;
  // A focused fixed list shows its item on the selection bar, as a closed
  // list does; while the user steps the list in its select mode the
  // selection of the whole item shows instead.
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(Edit);
  TcxTextEditModel* model = edit ? edit->Model() : nullptr;
  // Select mode counts only when both the properties allow it and the model is in it.
  const bool selectMode = GetProperties()->FixedListSelectMode() && model && model->SelectMode();
  // The bar shows only on a focused fixed list outside select mode.
  vi->DrawSelectionBar = Focused && GetProperties()->EditingStyle() == esFixedList && !selectMode;
  if (!vi->DrawSelectionBar) return;
  // On the bar a pending completion keeps its tail selected in the
  // swapped colours, so the completed part stands apart from what was
  // typed; otherwise the bar alone marks the item.
  if (model && model->LookupPending() && GetProperties()->FixedListSelectMode() && vi->SelStart >= 0) {
    vi->SelTextColor = clHighlight;
    vi->SelBackgroundColor = clHighlightText;
  } else {
    // Without a pending completion the text selection is hidden; the bar alone marks the item.
    vi->SelStart = -1;
    vi->SelLength = 0;
  }
}

// Returns false only for the drop-down button while the popup opened from a press is showing
// (FIsHotAndPopup). Every other button, and every other case, answers true.
bool TcxCustomDropDownEditViewData::IsButtonPressedByMouse(TcxCustomEditViewInfo* AViewInfo, Integer AIndex) {
  auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(Edit);
  // A bad index or a non-drop-down editor answers true, the usual answer.
  if (!edit || !edit->IsHotAndPopup() || AIndex < 0 || AIndex >= AViewInfo->ButtonCount()) return true;
  return AViewInfo->Button(AIndex)->ButtonIndex != GetProperties()->DropDownButtonIndex();
}

// ---- TcxCustomDropDownEdit ----

// ---------------------------------------------------------------------------
// TcxCustomDropDownInnerEdit

void TcxCustomDropDownInnerEdit::WndProc(TMessage& Message) {
  // Computed before the message is handled: an Alt key released alone, without Shift or Ctrl held
  // (high bit of GetKeyState set while a key is down).
  const bool altReleased = (Message.Msg == WM_SYSKEYUP || Message.Msg == WM_KEYUP) && Message.WParam == VK_MENU &&
                           !(GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_CONTROL) & 0x8000);
  TcxCustomInnerTextEdit::WndProc(Message);
  // Only a character the Alt key itself produced is dropped: characters of
  // keys typed after it, still waiting in the queue, are the user's.
  if (altReleased && HandleAllocated()) RemoveKeyCharacters();
}

// The inner edit is a TcxCustomDropDownInnerEdit, so the Alt release handling above applies to
// every drop-down editor.
TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* AOwner, bool AIsInplace,
                                             TcxCustomEditPropertiesClass APropertiesClass)
    : TcxCustomMaskEdit(AOwner, AIsInplace,
                        [](TcxCustomTextEdit* AEdit) -> TCustomEdit* { return new TcxCustomDropDownInnerEdit(AEdit); }) {
  // The look and feel of the popup's controls; its changes go to PopupControlsLookAndFeelChanged.
  FPopupControlsLookAndFeel = std::make_unique<TcxEditPopupControlLookAndFeel>(this);
  FPopupControlsLookAndFeel->OnChanged =
      TcxLookAndFeelChangedEvent(this, &TcxCustomDropDownEdit::PopupControlsLookAndFeelChanged);
  // The window class comes from the properties class passed in, not from the active properties. A
  // derived editor thus gets its popup window kind during this base construction.
  CreatePopupWindow(APropertiesClass);
}

void TcxCustomDropDownEdit::CreatePopupWindow(TcxCustomEditPropertiesClass APropertiesClass) {
  // A properties class outside the drop-down family falls back to the base popup window.
  auto* dropDownClass = dynamic_cast<TcxCustomDropDownEditPropertiesClass>(APropertiesClass);
  TcxCustomEditPopupWindowClass windowClass = dropDownClass
                                                  ? dropDownClass->GetPopupWindowClass()
                                                  : TcxCustomDropDownEditProperties::GetPopupWindowClass();
  FPopupWindow = static_cast<TcxCustomEditPopupWindow*>(windowClass->Create(this));
  // The popup runs in the application's message loop, not a loop of its own; its show and close
  // come back as events.
  FPopupWindow->SetOwnLoop(false);
  FPopupWindow->SetAdjustable(false);
  // A stand-alone editor's popup stays above its stay-on-top form; an
  // in-place one's follows its container.
  FPopupWindow->ChangeOwnerTopmost(!IsInplace());
  FPopupWindow->OnAfterShow = TNotifyEvent(this, &TcxCustomDropDownEdit::PopupWindowShowed);
  FPopupWindow->OnAfterClose = TNotifyEvent(this, &TcxCustomDropDownEdit::PopupWindowClosed);
  // The show, close and close query of the window all come back to the editor.
  FPopupWindow->OnCloseQuery = TCloseQueryEvent(this, &TcxCustomDropDownEdit::PopupCloseQuery);
}

// The editor frees its popup window itself; the pointer is cleared so nothing reaches a freed
// window.
TcxCustomDropDownEdit::~TcxCustomDropDownEdit() {
  // The popup talks to this editor through its owner interface: it goes
  // while the editor is still whole.
  if (FPopupWindow) {
    // Closing during the free would call PopupWindowClosed on an editor that is being destroyed,
    // so that event is cut first.
    FPopupWindow->OnAfterClose = nullptr;
    FPopupWindow->Free();
    FPopupWindow = nullptr;
  }
}

TcxCustomDropDownEditProperties* TcxCustomDropDownEdit::ActiveDropDownProperties() {
  return static_cast<TcxCustomDropDownEditProperties*>(ActiveProperties());
}

// False when there is no popup window or it is not shown; a show still pending counts as not open.
bool TcxCustomDropDownEdit::HasOpenPopup() const { return FPopupWindow && FPopupWindow->IsShown(); }

namespace {

// The last punctuation key of the second group and the extra key of
// 102-key keyboards (both type characters on some layouts).
constexpr Word VkOem8 = 0xDF;
constexpr Word VkOem102 = 0xE2;

// A key that types a printable character (with Shift at most): the space,
// the digits and letters, the number pad's digits and signs, and the
// punctuation keys.
bool IsCharacterKey(Word Key) {
  // The space, digits, letters, number-pad digits and signs (without the separator key) and the
  // punctuation ranges. For example, 'A' and VK_NUMPAD5 count; VK_F1 and VK_LEFT do not.
  return Key == VK_SPACE || (Key >= u'0' && Key <= u'9') || (Key >= u'A' && Key <= u'Z') ||
         (Key >= VK_NUMPAD0 && Key <= VK_DIVIDE && Key != VK_SEPARATOR) || (Key >= VK_OEM_1 && Key <= VK_OEM_3) ||
         (Key >= VK_OEM_4 && Key <= VkOem8) || Key == VkOem102;
}

}  // namespace

// Tells which keys the editor keeps for itself.
bool TcxCustomDropDownEdit::IsEditorKey(Word Key, TShiftState Shift) {
  // In place, with its popup open, the editor keeps every non-character key and any key with Ctrl
  // or Alt. A plain character key is not an editor key then.
  if (IsInplace() && HasOpenPopup()) return !IsCharacterKey(Key) || (Shift & (ssCtrl | ssAlt));
  return TcxCustomMaskEdit::IsEditorKey(Key, Shift);
}

// Fires an event of the own properties, then of the repository item's (not
// when the first handler freed the editor).
template <class TFire>
void FireForPropertySets(TcxCustomDropDownEdit* AEdit, TFire AFire) {
  // The own properties fire first and the repository item's second. A repository item whose
  // properties are of another kind fires nothing.
  TcxDestroyGuard guard(AEdit);
  AFire(static_cast<TcxCustomDropDownEditProperties*>(AEdit->Properties()));
  // A handler that freed the editor stops the second set from firing.
  if (!guard.Alive()) return;
  if (TcxEditRepositoryItem* item = AEdit->RepositoryItem())
    if (auto* p = dynamic_cast<TcxCustomDropDownEditProperties*>(item->Properties())) AFire(p);
}

void TcxCustomDropDownEdit::DoInitPopup() {
  FireForPropertySets(this, [this](TcxCustomDropDownEditProperties* p) { if (p->OnInitPopup) p->OnInitPopup(this); });
}

void TcxCustomDropDownEdit::DoPopup() {
  FireForPropertySets(this, [this](TcxCustomDropDownEditProperties* p) { if (p->OnPopup) p->OnPopup(this); });
}

void TcxCustomDropDownEdit::DoCloseUp() {
  FireForPropertySets(this, [this](TcxCustomDropDownEditProperties* p) { if (p->OnCloseUp) p->OnCloseUp(this); });
}

// Both sets of handlers see the same CanClose, so the repository item's handler can overturn the
// own one.
void TcxCustomDropDownEdit::PopupCloseQuery(TObject*, bool& CanClose) {
  FireForPropertySets(this, [this, &CanClose](TcxCustomDropDownEditProperties* p) {
    if (p->OnCloseQuery) p->OnCloseQuery(this, CanClose);
  });
}

// The control the popup focuses when shown.
TWinControl* TcxCustomDropDownEdit::PopupFocusedControl() {
  // A popup that takes the focus gives it to the lookup's list when there
  // is one.
  IcxTextEditLookupData* lookup = Model()->LookupDataIntf();
  // The lookup's list takes the focus only when the popup takes the focus and the lookup has an
  // active control; otherwise the inner edit keeps it.
  TWinControl* list = lookup && FPopupWindow->TakesFocus() ? lookup->GetActiveControl() : nullptr;
  return list ? list : InnerEdit();
}

// The owner rectangle the popup is placed and sized by: a popup sized from the editor's width
// spans its shadow too.
TRect TcxCustomDropDownEdit::GetPopupOwnerBounds() {
  TRect r = BoundsRect();
  if (HasShadow()) r.Right += cxEditPopupShadowWidth;  // a shadow drawn (none in the native style)
  return r;
}

// Copies the properties and style into the popup window before each layout.
void TcxCustomDropDownEdit::SetupPopupWindow() {
  TcxCustomDropDownEditProperties* p = ActiveDropDownProperties();
  TcxCustomEditPopupWindow* w = FPopupWindow;
  w->SetOwnerParent(Parent());
  // The content is measured in the font the popup shows it in (the owner's),
  // so the popup is sized for the rows it really shows.
  w->TakeOwnerFont();
  w->SetOwnerBounds(GetPopupOwnerBounds());
  w->SetAlignHorz(PopupAlignHorzOf(p->PopupAlignment()));
  w->SetClientEdge(p->PopupClientEdge());
  w->SetMinWidth(p->PopupMinWidth());
  w->SetMinHeight(p->PopupMinHeight());
  w->SetPopupAutoSize(p->PopupAutoSize());
  w->SetSizeable(p->PopupSizeable());
  w->SetSysPanelStyle(p->PopupSysPanelStyle());
  // A size the user made (FRememberedSize, cx > 0) replaces the property width and height, but
  // only while the popup is sizeable.
  const bool remembered = p->PopupSizeable() && FRememberedSize.cx > 0;
  w->SetPopupWidth(remembered ? FRememberedSize.cx : p->PopupWidth());
  w->SetPopupHeight(remembered ? FRememberedSize.cy : p->PopupHeight());
  // The frame of the state the editor is in (a focused style may have its
  // own).
  auto* current = dynamic_cast<TcxCustomEditStyle*>(GetCurrentStyle());
  // The focused or hot style's border style is used when the editor is in that state, else the
  // normal style's.
  w->SetPopupBorderStyle((current ? current : Style())->PopupBorderStyle());
  // Refreshed before its native style is read, so the popup matches the editor's current look.
  FPopupControlsLookAndFeel->Refresh();
  w->SetNativeStyle(FPopupControlsLookAndFeel->NativeStyle());
  w->SetShadow(Style()->Shadow());
  w->SetPopupFlag(Style()->PopupFlag());
}

// The order matters: each step needs what the one before it set.
void TcxCustomDropDownEdit::LayoutPopupWindow() {
  TcxCustomDropDownEditProperties* p = ActiveDropDownProperties();
  // The focus mode is changed only when it differs, since changing it may rebuild the window.
  if (FPopupWindow->TakesFocus() != p->PopupWindowCapturesFocus())
    FPopupWindow->ChangeTakesFocus(p->PopupWindowCapturesFocus());
  AttachPopupData();
  SetupPopupWindow();
  // The view info is calculated for the new settings first; CalculateSize reads its frame extents.
  FPopupWindow->GetViewInfo()->Calculate();
  const TSize size = FPopupWindow->CalculateSize(GetPopupOwnerBounds().Width());
  // The size is set before CalculatePosition, which places the window by its Width and Height.
  FPopupWindow->SetBounds(FPopupWindow->Left(), FPopupWindow->Top(), size.cx, size.cy);
  TPoint pos;
  // This also chooses the grip corner from the place found.
  FPopupWindow->CalculatePosition(pos);
  TRect bounds = Bounds(pos.X, pos.Y, size.cx, size.cy);
  // The rectangle is moved or cut to the work area as LimitToWorkArea allows.
  FPopupWindow->AdjustToWorkArea(bounds);
  FPopupWindow->SetBoundsRect(bounds);
  // The view info is laid out for the final bounds and grip corner, and the owner places its
  // content; the region follows.
  FPopupWindow->RecalculateViewInfo();
  FPopupWindow->UpdateWindowRegion();
}

// Opens the popup. The show itself arrives later, through the message posted at the end.
void TcxCustomDropDownEdit::DropDown() {
  TcxDestroyGuard guard(this);  // the OnInitPopup handler may free the editor
  DoInitPopup();
  // OnInitPopup may free the editor, or leave the popup already open; either ends the opening.
  if (!guard.Alive() || !FPopupWindow || HasOpenPopup()) return;
  // PreparePopup may throw (the popup editor does for a circular popup control) before anything
  // has changed.
  PreparePopup();
  // Asked after OnInitPopup and PreparePopup, which may fill the content: a combo box needs items,
  // a popup editor a popup control.
  if (!CanDropDown()) return;
  // The lookup starts over from the item the text names (none when no item
  // does); one that is current already stays, so opening tells no change.
  if (TcxCustomTextEditLookupData* lookup = Model()->LookupData()) lookup->Reset();
  LayoutPopupWindow();
  // The message names the focus control by its window: a control freed
  // before it arrives is not touched.
  PostShowPopup(FPopupWindow, PopupFocusedControl());
  // Blocks a second drop-down from keys, clicks and pastes until the show arrives or is called
  // off.
  FShowPending = true;
}

// Puts the lookup's current item into the text, as a change by the user.
void TcxCustomDropDownEdit::TakeLookupItem() {
  TcxCustomTextEditLookupData* lookup = Model()->LookupData();
  // No lookup, or no current item, leaves the text untouched.
  if (!lookup || lookup->CurrentIndex() < 0) return;
  const String text = lookup->GetItemText(lookup->CurrentIndex());
  // Text equal to the item needs no editing permission and does not mark the editor modified; the
  // whole text is still selected.
  if (text != Model()->Text()) {
    // A refused edit (DoEditing false) leaves the text and the selection as they were.
    if (!DoEditing()) return;
    Model()->SetText(text);
    SyncInnerEdit();
    SetModified(true);
    // A pick is a change like a typed or stepped one: OnChange and
    // OnEditValueChanged (collected while the caller locks them).
    TcxDestroyGuard guard(this);
    DoChangeNotice();
    if (!guard.Alive()) return;
  }
  // The item taken is selected whole, as a step selects it.
  SelectWholeText();
}

// AAccept takes the lookup's item and may post the value before the window closes.
void TcxCustomDropDownEdit::ClosePopup(bool AAccept) {
  // A popup not yet shown is not closed but called off, so the pending show never happens.
  if (!HasOpenPopup()) {
    CancelPendingPopup();
    return;
  }
  // Change events are held while the item is taken and posted, and released together before the
  // window closes.
  if (AAccept) {
    // A change handler may free the editor (and its popup with it).
    TcxDestroyGuard guard(this);
    LockChangeEvents(true);
    try {
      TakeLookupItem();
      if (!ActiveDropDownProperties()->PostPopupValueOnClose() && ActiveProperties()->ImmediatePost() && !IsLoading())
        PostEditValue(true);
    } catch (...) {
      // The editor is gone: nothing of it is touched, and the exception goes on.
      if (!guard.Alive()) throw;
      LockChangeEvents(false);
      // Releasing the held events runs their handlers, which may free the editor, so the guard is
      // checked again. The popup then closes without its value before the exception goes on.
      if (guard.Alive()) FPopupWindow->ClosePopup(false);
      throw;
    }
    // The held OnChange and OnEditValueChanged run here; their handlers may free the editor.
    LockChangeEvents(false);
    if (!guard.Alive()) return;
  }
  FPopupWindow->ClosePopup(false);
}

// Calls off a show posted by DropDown that has not arrived.
void TcxCustomDropDownEdit::CancelPendingPopup() {
  if (!FShowPending) return;
  FShowPending = false;
  // The queued show message is removed, so it does not open the popup later.
  if (FPopupWindow->HandleAllocated()) RemoveMessages(FPopupWindow->Handle(), CXM_SHOWPOPUP);
  // The cancellation is told only when the popup is not already showing.
  if (!HasOpenPopup()) PopupShowCancelled();
}

// Runs when the window has shown, after the posted message arrived.
void TcxCustomDropDownEdit::PopupWindowShowed(TObject*) {
  FShowPending = false;
  // The popup may show after the release of the press that opened it: a
  // second press on the drop-down button only closes it again.
  FIsHotAndPopup = true;
  FPopupWindow->SetClosedByOwnerClick(false);
  // The selection is collapsed at its start. A combo box puts back a completion's selected tail
  // after this.
  SetSelection(SelStart(), 0);  // the selection is cleared; the caret stays where it began
  // The view info is laid out again for the window as shown.
  FPopupWindow->RecalculateViewInfo();
  TcxDestroyGuard guard(this);
  DoPopup();
  if (!guard.Alive()) return;
  // The shown value is painted again for an open popup (and with what the
  // OnPopup handlers changed).
  UpdateDrawValue();
  RefreshViewStateAtCursor();
  // What the user typed before the popup took the focus finds its item.
  TcxCustomTextEditLookupData* lookup = Model()->LookupData();
  // What the user typed before the popup took the focus is looked up. This needs a lookup, typing
  // since the last show, ImmediateDropDown, a focus-taking popup and at least one item.
  if (lookup && FTypedInto && ActiveDropDownProperties()->ImmediateDropDown() && FPopupWindow->TakesFocus() &&
      Model()->LookupItemCount() > 0) {
    // The text up to the caret; a negative SelStart counts as 0. The found item's remaining text
    // in tail is not used here.
    String typed = Model()->Text().substr(0, static_cast<size_t>(std::max<Integer>(SelStart(), 0)));
    String tail;
    lookup->FindTextItem(typed, tail, false, false);
  }
  // Cleared on every show, so only typing before the next show counts then.
  FTypedInto = false;
  FPopupSizeChanged = false;
  AfterPopupShowed();
}

// Typing into the focused editor is noted for PopupWindowShowed.
void TcxCustomDropDownEdit::HandleInnerEditChange() {
  TcxCustomMaskEdit::HandleInnerEditChange();
  // Changes made while unfocused or while destroying do not count as typing.
  if (!IsDestroying() && Focused()) FTypedInto = true;
}

// Runs when the window has closed, through the window's OnAfterClose.
void TcxCustomDropDownEdit::PopupWindowClosed(TObject*) {
  FShowPending = false;
  // A press on the editor closed it: that press (still on its way) must not
  // open it again.
  FIsHotAndPopup = FPopupWindow->ClosedByOwnerClick();
  // Only a size the user made during this showing is kept, and only for a sizeable popup.
  if (ActiveDropDownProperties()->PopupSizeable() && FPopupSizeChanged) {
    FRememberedSize = {FPopupWindow->Width(), FPopupWindow->Height()};
    // In place, the size goes into the edit data, so the next activation in the same cell gets it
    // back through ActivateInplace.
    if (auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData()); data && IsInplace()) {
      data->SizeChanged = true;
      data->Width = FRememberedSize.cx;
      data->Height = FRememberedSize.cy;
    }
    // A stand-alone editor writes the size into its own properties, not a repository item's; the
    // setters raise it to the minimums.
    if (!IsInplace()) {
      auto* own = static_cast<TcxCustomDropDownEditProperties*>(Properties());
      own->SetPopupWidth(FRememberedSize.cx);
      own->SetPopupHeight(FRememberedSize.cy);
    }
  }
  FPopupSizeChanged = false;
  // The lookup is told before OnCloseUp runs.
  if (TcxCustomTextEditLookupData* lookup = Model()->LookupData()) lookup->PopupClosed();
  // A fixed list shows its item selected whole once the popup has gone.
  if (ActiveTextProperties()->EditingStyle() == esFixedList) SelectWholeText();
  // OnCloseUp may free the editor.
  TcxDestroyGuard guard(this);
  DoCloseUp();
  if (!guard.Alive()) return;
  // ValidateEdit may itself run handlers that free the editor, hence the guard test between it and
  // the post.
  TcxCustomDropDownEditProperties* p = ActiveDropDownProperties();
  // Posting at close posts whatever the popup left, changed or not, once
  // the value is valid; an invalid one stays in the editor unposted.
  if (p->PostPopupValueOnClose() && p->ImmediatePost() && !IsLoading() && ValidateEdit(false) && guard.Alive())
    PostEditValue(false);
}

// Follows the mouse state with the popup: a press elsewhere closes it, and the look and feel is
// refreshed.
void TcxCustomDropDownEdit::HandleStateChange(const TPoint& P, Integer AButton, bool ARefresh, TShiftState AShift) {
  TcxDestroyGuard guard(this);
  TcxCustomMaskEdit::HandleStateChange(P, AButton, ARefresh, AShift);
  if (!guard.Alive()) return;
  // A press on the editor but not on a button closes an open popup without its value.
  if (AButton != cxmbNone && HasOpenPopup() && GetButtonAt(P) < 0) {
    ClosePopup(false);
    if (!guard.Alive()) return;
  }
  // Only a press tells whether the popup was open under the mouse.
  if (AButton != cxmbNone) FIsHotAndPopup = HasOpenPopup() && GetViewInfo() && GetViewInfo()->IsHot;
  // Run on every state change, so the popup's controls follow a hot or focused style of the
  // editor.
  FPopupControlsLookAndFeel->Refresh();
}

// New edit data starts from the property sizes, marked as not changed by the user.
void TcxCustomDropDownEdit::StoreEditData(TcxCustomEditData* AEditData) {
  TcxCustomMaskEdit::StoreEditData(AEditData);
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(AEditData);
  if (!data) return;
  TcxCustomDropDownEditProperties* p = ActiveDropDownProperties();
  // SizeChanged false means the sizes are only the defaults; PopupWindowClosed and FinishEditing
  // set it when the user sized the popup.
  data->SizeChanged = false;
  data->Width = p->PopupWidth();
  data->Height = p->PopupHeight();
}

// Restores a size the user made in this cell and, with ImmediatePopup, opens the popup at once.
void TcxCustomDropDownEdit::ActivateInplace(TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::ActivateInplace(AEditData);
  TcxCustomDropDownEditProperties* p = ActiveDropDownProperties();
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(AEditData);
  // A stored size is taken only when it was changed by the user and the popup is sizeable;
  // otherwise (0, 0) leaves the property sizes in charge.
  FRememberedSize = data && data->SizeChanged && p->PopupSizeable() ? TSize{data->Width, data->Height} : TSize{0, 0};
  // A show already pending (the activating click may have asked for one) is not asked for twice.
  if (p->ImmediatePopup() && !HasOpenPopup() && !FShowPending) DropDown();
}

// Keeps a user-made size in the edit data before the popup closes.
void TcxCustomDropDownEdit::FinishEditing() {
  TcxCustomMaskEdit::FinishEditing();
  // Read from the window itself, since the popup may still be open.
  if (auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData()); data && IsInplace() && FPopupSizeChanged) {
    data->SizeChanged = true;
    data->Width = FPopupWindow->Width();
    data->Height = FPopupWindow->Height();
  }
  TcxDestroyGuard guard(this);
  // The popup closes without its value; a show still on its way is called off.
  if (HasOpenPopup()) ClosePopup(false);
  if (guard.Alive()) CancelPendingPopup();
}

// Changed properties apply to an open popup at once.
void TcxCustomDropDownEdit::PropertiesChanged(TObject* Sender) {
  // A popup that may no longer be sized forgets the size the user made.
  if (!ActiveDropDownProperties()->PopupSizeable()) FRememberedSize = {0, 0};
  // The open popup is laid out again with the new settings before the base handling tells the
  // rest.
  if (HasOpenPopup()) LayoutPopupWindow();
  TcxCustomMaskEdit::PropertiesChanged(Sender);
}

// The popup closes before another set of properties takes over, since its content belongs to the
// old set.
void TcxCustomDropDownEdit::BeforeRepositoryItemChange() {
  TcxDestroyGuard guard(this);
  if (HasOpenPopup()) ClosePopup(false);
  if (guard.Alive()) TcxCustomMaskEdit::BeforeRepositoryItemChange();
}

// The model is made by the mask editor; only its lookup stepping is set here.
std::unique_ptr<TcxTextEditModel> TcxCustomDropDownEdit::CreateModel(TcxCustomTextEditProperties* AProperties) {
  std::unique_ptr<TcxTextEditModel> model = TcxCustomMaskEdit::CreateModel(AProperties);
  // Only stand-alone editors step the lookup items by key.
  model->SetAllowsLookupStepping(!IsInplace());
  return model;
}

// Keys that open, close or accept the popup are handled before the mask editor sees them.
void TcxCustomDropDownEdit::EditKeyDown(Word& Key, TShiftState Shift) {
  const bool alt = Shift & ssAlt;
  // Alt+Up, Alt+Down and F4 without Alt toggle: an open popup closes accepting its value, a closed
  // one drops down. The key is used up in both cases.
  if (((Key == VK_UP || Key == VK_DOWN) && alt) || (Key == VK_F4 && !alt)) {
    Key = 0;
    if (HasOpenPopup()) ClosePopup(true);
    else DropDown();
    return;
  }
  // Enter and Escape matter here only with the popup open.
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && !alt && HasOpenPopup()) {
    TcxDestroyGuard guard(this);
    // Enter accepts only when editing is allowed (DoEditing); Escape never accepts.
    ClosePopup(Key == VK_RETURN && DoEditing());
    if (!guard.Alive()) {
      Key = 0;
      return;
    }
    // A refused close leaves the popup open, and the key goes on unhandled.
    if (!HasOpenPopup()) {
      // After Escape closed the popup, any mouse capture is let go.
      if (Key == VK_ESCAPE) ReleaseCapture();
      Key = 0;
    }
    return;
  }
  TcxCustomMaskEdit::EditKeyDown(Key, Shift);
}

// The keys PreviewInnerMessage passes to StepLookupByKey while the popup is closed.
bool TcxCustomDropDownEdit::IsLookupStepKey(Word Key) {
  return Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME || Key == VK_END;
}

// A printable character may open the popup and is then sent on to the popup's focused control
// instead of the text.
void TcxCustomDropDownEdit::HandleKeyPressed(Char& Key) {
  TcxCustomDropDownEditProperties* p = ActiveDropDownProperties();
  // DropDown asks OnInitPopup first, whose handler may make the editor able
  // to drop down (a list filled on demand).
  if (Key >= u' ' && p->ImmediateDropDown() && !HasOpenPopup() && !FShowPending) Perform(CXM_DROPDOWN);
  // Queued behind the message that shows the popup; a popup that is not
  // showing would drop the character, so the editor keeps it then.
  const bool showing = HasOpenPopup() || FShowPending;
  // For example, typing "a" with ImmediateDropDown performs the drop-down, which posts the show;
  // "a" is posted as CXM_POPUPCHAR behind it. ForwardChar then hands it to the control that took
  // the focus.
  if (Key >= u' ' && showing && FPopupWindow->TakesFocus() && CanDropDown() && PopupFocusedControl()) {
    // Posted ahead of later input, so it stays in order with the keys that follow.
    PostMessageAheadOfInput(FPopupWindow->Handle(), CXM_POPUPCHAR, static_cast<WPARAM>(Key), 0);
    Key = 0;
    return;
  }
  // Otherwise the editor types the character itself, for example when the popup cannot drop down.
  TcxCustomMaskEdit::HandleKeyPressed(Key);
}

// The drop-down button opens the popup after the base handling of the press.
void TcxCustomDropDownEdit::ButtonDown(Integer AButtonIndex) {
  TcxCustomMaskEdit::ButtonDown(AButtonIndex);
  // A show already on its way (an activation by this very click with
  // ImmediatePopup) is not asked for twice.
  if (AButtonIndex == ActiveDropDownProperties()->DropDownButtonIndex() && !HasOpenPopup() && !FShowPending)
    DropDown();
}

// With DropDownOnClick, a left click on the text opens the popup.
void TcxCustomDropDownEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);
  TcxCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  // The base handling may free the editor.
  if (!guard.Alive() || Button != mbLeft || !ActiveDropDownProperties()->DropDownOnClick()) return;
  // A click on a button is left to ButtonDown; an open or pending popup is not opened again.
  if (GetButtonAt(TPoint{X, Y}) < 0 && !HasOpenPopup() && !FShowPending) DropDown();
}

// A paste that changed the text opens the popup with ImmediateDropDown.
void TcxCustomDropDownEdit::PasteFromClipboard() {
  const String before = Model()->Text();
  TcxCustomMaskEdit::PasteFromClipboard();
  // Unchanged text, no ImmediateDropDown, or a popup open or pending: nothing more.
  if (Model()->Text() == before || !ActiveDropDownProperties()->ImmediateDropDown() || HasOpenPopup() || FShowPending)
    return;
  // Performed at once, like a typed character's drop-down.
  Perform(CXM_DROPDOWN);
  // Posted behind the show, so the pasted text's lookup item is taken while the popup is open.
  if (HandleAllocated()) PostMessage(Handle(), CXM_CLOSEUPEVENT, 0, 0);
}

// Tab leaves the editor; with PostPopupValueOnTab the popup's value is taken first.
void TcxCustomDropDownEdit::BeforeTabFocusMove() {
  TcxCustomMaskEdit::BeforeTabFocusMove();
  // On a closed popup this only calls off a pending show.
  if (ActiveDropDownProperties()->PostPopupValueOnTab()) ClosePopup(true);
}

// Leaving the editor ends the popup unless the popup itself took the focus.
void TcxCustomDropDownEdit::HandleExit() {
  // A popup that takes the focus is shown before it focuses its control, so
  // an exit with the popup not shown means it is not wanted any more.
  if (!HasOpenPopup()) CancelPendingPopup();
  else if (!FPopupWindow->TakesFocus()) ClosePopup(false);
  // The base exit handling runs after the popup is settled.
  TcxCustomMaskEdit::HandleExit();
}

// Handles the editor's own messages before the mask editor.
void TcxCustomDropDownEdit::Dispatch(TMessage& Message) {
  // Sent by Perform from typing and pasting, so DropDown runs at once.
  if (Message.Msg == CXM_DROPDOWN) {
    DropDown();
    return;
  }
  // Only hiding (WParam 0) matters; showing needs nothing.
  if (Message.Msg == CM_VISIBLECHANGED && Message.WParam == 0) {
    // A hidden editor has no popup: one still on its way is called off, an
    // open one closes without its value.
    TcxDestroyGuard guard(this);
    if (HasOpenPopup())
      ClosePopup(false);
    else
      CancelPendingPopup();
    if (!guard.Alive()) return;
  }
  if (Message.Msg == CM_HINTSHOW && HasOpenPopup()) {
    // No hint over the editor while its popup is open.
    Message.Result = 1;
    return;
  }
  if (Message.Msg == CXM_CLOSEUPEVENT) {
    // The lookup's current item becomes the text while the popup is open.
    if (!HasOpenPopup()) return;
    // The caret and whether it sits at the end with nothing selected are read before the item
    // replaces the text.
    const Integer caret = SelStart();
    // For example, typed "app" with the caret at 3 and no selection counts as at the end.
    const bool atEnd = caret == Model()->Length() && SelLength() == 0;
    // Continuing the example, the item "apple" becomes the text.
    TakeLookupItem();
    const TcxEditEditingStyle style = ActiveTextProperties()->EditingStyle();
    // A fixed list selects the whole item. An editing style that had the caret at the end selects
    // the completed tail, "le" from position 3 in the example.
    if (style == esFixedList)
      SelectWholeText();
    else if (style == esEditing && atEnd && caret <= Model()->Length())
      SetSelection(caret, Model()->Length() - caret);
    return;
  }
  TcxCustomMaskEdit::Dispatch(Message);
}

// Reroutes some keys and hints before the mask editor previews them.
bool TcxCustomDropDownEdit::PreviewInnerMessage(TMessage& Message) {
  // Tab that is to take the popup's value comes to the editor's own key
  // handling instead of moving the focus (which would close the popup
  // without it).
  if (Message.Msg == CM_WANTSPECIALKEY && Message.WParam == VK_TAB && HasOpenPopup() &&
      ActiveDropDownProperties()->PostPopupValueOnTab()) {
    Message.Result = 1;
    return true;
  }
  if (Message.Msg == CM_HINTSHOW && HasOpenPopup()) {
    Message.Result = 1;
    return true;
  }
  // Alt+Up and Alt+Down arrive as system keys; they go through KeyDown with Alt added.
  if (Message.Msg == WM_SYSKEYDOWN) {
    Word key = static_cast<Word>(Message.WParam);
    if (key == VK_UP || key == VK_DOWN) {
      // KeyDown may toggle the popup and zero the key.
      KeyDown(key, KeyDataToShiftState(Message.LParam) | ssAlt);
      // Only a key a handler zeroed is taken from the inner edit.
      if (key == 0) return true;
    }
  }
  // With the popup closed, the step keys step the lookup in StepLookupByKey.
  if (Message.Msg == WM_KEYDOWN && IsLookupStepKey(static_cast<Word>(Message.WParam)) && !HasOpenPopup())
    return StepLookupByKey(Message);
  return TcxCustomMaskEdit::PreviewInnerMessage(Message);
}

// The control the wheel goes to while the popup is open: the lookup's list, or none.
TWinControl* TcxCustomDropDownEdit::PopupWheelControl() {
  TcxCustomTextEditLookupData* lookup = Model()->LookupData();
  return lookup ? lookup->GetListControl() : nullptr;
}

// Decides where the wheel goes while the popup is open.
bool TcxCustomDropDownEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  // With lookup data the open popup keeps the wheel, whether its active
  // control uses it or not: passed on, it would scroll the container and
  // leave the popup behind its cell.
  if (HasOpenPopup() && Model()->LookupDataIntf()) {
    // Without a list (or its window), the wheel is still used up.
    TWinControl* target = PopupWheelControl();
    if (!target || !target->HandleAllocated()) return true;
    // The message is built as WM_MOUSEWHEEL lays it out: the delta as a 16-bit value in the high
    // word, the key flags in the low word. For example, a delta of -120 gives 0xFF88 in the high
    // word.
    const WPARAM wParam = (static_cast<WPARAM>(static_cast<Word>(static_cast<SmallInt>(WheelDelta))) << 16) |
                          ShiftStateToKeys(Shift);
    SendMessage(target->Handle(), WM_MOUSEWHEEL, wParam, PointToLParam(MousePos));
    return true;
  }
  return TcxCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
}

// Steps the lookup by a key while the popup is closed. Stepping to another item modifies the
// editor and may post.
bool TcxCustomDropDownEdit::StepLookupByKey(TMessage& Message) {
  TcxCustomTextEditLookupData* lookup = Model()->LookupData();
  // Without lookup data the key gets the mask editor's preview.
  if (!lookup) return TcxCustomMaskEdit::PreviewInnerMessage(Message);
  // The step starts from the item shown: one change told. The key's
  // handlers may free the editor or give it other properties (and with
  // them other lookup data): the bracket then went with the lookup data.
  TcxDestroyGuard guard(this);
  // The lookup is alive only while the editor is and still owns this same lookup data.
  auto lookupLives = [&] { return guard.Alive() && Model()->LookupData() == lookup; };
  // BeginChange and EndChange bracket the locate and the step, so one change is told.
  lookup->BeginChange();
  Integer before = -1;
  bool handled = false;
  try {
    // The step starts from the item the text names, not from an older current item.
    LocateTextItem();
    // The index before the step, compared with the one after.
    before = lookup->CurrentIndex();
    handled = TcxCustomMaskEdit::PreviewInnerMessage(Message);
  } catch (...) {
    // The bracket is closed only on lookup data that still belongs to the editor.
    if (lookupLives()) lookup->EndChange();
    throw;
  }
  // A freed editor counts as handled, so nothing touches the message's target again.
  if (!guard.Alive()) return true;
  // Lookup data replaced by new properties took its bracket with it; the preview's own answer is
  // returned.
  if (!lookupLives()) return handled;
  lookup->EndChange();
  // A step to another item is a choice like one taken from the popup.
  if (!lookupLives() || lookup->CurrentIndex() == before) return handled;
  // For example, Down from item 2 to item 3 marks the editor modified; Up on the first item leaves
  // the index and the editor as they were.
  SetModified(true);
  if (ActiveProperties()->ImmediatePost() && !IsLoading()) PostEditValue(true);
  return handled;
}

// ---------------------------------------------------------------------------
// The combo box

namespace {

// Sets a flag for the scope.
struct TRestoreFlag {
  // Sets the flag to true for the scope and to false at its end, whatever it was before.
  // PlaceInnerControl uses it only after checking that the flag is false.
  explicit TRestoreFlag(bool& AFlag) : Flag(AFlag) { Flag = true; }
  ~TRestoreFlag() { Flag = false; }
  bool& Flag;
};

}  // namespace

// Copies the combo box settings after the drop-down ones, inside one update.
void TcxCustomComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomComboBoxProperties*>(Source);
  TcxUpdateScope update(this);
  TcxCustomDropDownEditProperties::Assign(Source);
  if (source && source != this) {
    FDropDownListStyle = source->FDropDownListStyle;
    FDropDownRows = source->FDropDownRows;
    FItemHeight = source->FItemHeight;
    FRevertable = source->FRevertable;
    // The items came with the text editor's settings; their order rule too.
    SetSorted(source->Sorted());
    OnDrawItem = source->OnDrawItem;
    OnMeasureItem = source->OnMeasureItem;
    NotifyChanged();
  }
}

TcxCustomEditClass TcxCustomComboBoxProperties::GetEditorClass() { return TcxComboBox::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomComboBoxProperties::GetViewDataClass() const {
  return TcxCustomComboBoxViewData::StaticClass();
}

// ---- TcxCustomComboBoxViewData ----

bool TcxCustomComboBoxViewData::DrawsItemByHandler() const {
  // Only an editor calls the handler: a cell drawn without one shows the
  // text.
  auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit);
  // Only a combo box editor draws its closed item by handler; a view drawn for no editor shows the
  // text.
  return combo && combo->DrawsItemClosed();
}

void TcxCustomComboBoxViewData::ComputeViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                TcxMouseButton AButton, TShiftState AShift,
                                                TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomDropDownEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = dynamic_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  // A handler-drawn item replaces both the text and the selection bar; TcxCustomComboBox::Paint
  // draws it.
  if (!vi || !DrawsItemByHandler()) return;
  vi->DrawsText = false;
  vi->DrawSelectionBar = false;
}

// The taller room for the list, above or below the editor, less the frame.
Integer cxComboBoxPopupFreeHeight(const TRect& AEditor, const TRect& AWorkArea, Integer AFrameHeight, bool AShadow) {
  // For example, an editor from 300 to 320 in a work area from 0 to 1000, a frame of 10 and a
  // shadow give above = 300 - 0 - 10 = 290 and below = 1000 - 320 - 10 = 670, so 670. Without a
  // shadow, the shadow width is added to the room above.
  const Integer above = AEditor.Top - AWorkArea.Top - AFrameHeight + (AShadow ? 0 : cxEditPopupShadowWidth);
  const Integer below = AWorkArea.Bottom - AEditor.Bottom - AFrameHeight;
  return std::max(above, below);
}

// Maps the list style to an editing style.
TcxEditEditingStyle TcxCustomComboBoxProperties::EditingStyle() const {
  // A hidden cursor means no editing whatever the list style.
  if (HideCursor()) return esNoEdit;
  switch (FDropDownListStyle) {
    case lsEditFixedList: return esEditList;
    case lsFixedList: return esFixedList;
    default: return esEditing;
  }
}

// The keys the open list steps with.
bool TcxCustomComboBoxProperties::IsLookupListKey(Word Key, TShiftState Shift) const {
  // With Alt, Up and Down toggle the popup in EditKeyDown instead.
  if (Shift & ssAlt) return false;
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: return true;
    case VK_HOME:
    // Home and End move the caret in an editable text; only a fixed list steps with them.
    case VK_END: return EditingStyle() == esFixedList;
    default: return false;
  }
}

TcxCustomTextEditLookupDataClass TcxCustomComboBoxProperties::GetLookupDataClass() const {
  return TcxComboBoxLookupData::StaticClass();
}

TcxCustomTextEdit* TcxComboBoxListBox::GetEdit() const { return GetComboBox(); }

// The list is parented to, or owned by, the popup window, whose owner control is the combo box.
// Either cast may give null.
TcxCustomComboBox* TcxComboBoxListBox::GetComboBox() const {
  auto* popup = dynamic_cast<TcxCustomEditPopupWindow*>(Parent() ? static_cast<TComponent*>(Parent()) : Owner());
  return popup ? dynamic_cast<TcxCustomComboBox*>(popup->GetOwnerControl()) : nullptr;
}

// The combo box's handlers draw first; the default drawing runs only when none drew.
bool TcxComboBoxListBox::DoDrawItem(Integer Index, const TRect& ARect, TOwnerDrawState AState) {
  TcxCustomComboBox* combo = GetComboBox();
  return (combo && combo->DrawListItem(Index, ARect, AState)) || TcxCustomEditListBox::DoDrawItem(Index, ARect, AState);
}

// The row height of one item.
Integer TcxComboBoxListBox::GetItemHeight(Integer AIndex) const {
  TcxCustomComboBox* combo = GetComboBox();
  // Without a usable combo box the list's own height applies, with no handler.
  if (!combo || combo->IsDestroying() || !combo->PropertiesCreated()) return TcxCustomEditListBox::GetItemHeight(AIndex);
  const Integer itemHeight = combo->ActiveComboProperties()->ItemHeight();
  // A positive ItemHeight fixes the rows, otherwise the default height. OnMeasureItem handlers may
  // then change it; for example, a default of 16 and a handler setting 24 give 24.
  Integer height = itemHeight > 0 ? itemHeight : TcxCustomEditListBox::GetItemHeight(AIndex);
  ApplyMeasureHandlers(AIndex, height);
  return height;
}

// Hot tracking moves the lookup's selection along with the list.
void TcxComboBoxListBox::HotTrack(Integer AIndex) {
  TcxCustomEditListBox::HotTrack(AIndex);
  TcxCustomComboBox* combo = GetComboBox();
  // Only an item that became the list's index is selected in the lookup.
  if (!combo || combo->IsDestroying() || !combo->PropertiesCreated() || ItemIndex() != AIndex) return;
  if (TcxCustomTextEditLookupData* lookup = combo->GetLookupData()) lookup->SelectItemIndex(AIndex);
}

// While the popup is open, the list's own step keys go through the combo box's lookup.
void TcxComboBoxListBox::ListKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomComboBox* combo = GetComboBox();
  if (!combo || combo->IsDestroying() || !combo->PropertiesCreated() || !combo->HasOpenPopup() ||
      !combo->ActiveComboProperties()->IsLookupListKey(Key, Shift))
    return TcxCustomEditListBox::ListKeyDown(Key, Shift);
  // The step and its text update happen in the combo box; the key is used up.
  combo->StepListByKey(Key, Shift);
  Key = 0;
}

void TcxComboBoxListBox::ApplyMeasureHandlers(Integer AIndex, Integer& AHeight) const {
  TcxCustomComboBox* combo = GetComboBox();
  if (combo && !combo->IsDestroying() && combo->PropertiesCreated()) combo->MeasureListItem(AIndex, AHeight);
}

// Rebuilds the list's window only when its row measuring may have changed.
void TcxComboBoxListBox::RecreateWindow() {
  TcxCustomComboBox* combo = GetComboBox();
  if (!combo) return;
  bool measuring = false;
  combo->ForEachComboProperties([&](TcxCustomComboBoxProperties* AProps) { measuring = measuring || AProps->OnMeasureItem; });
  const Integer itemHeight = combo->ActiveComboProperties()->ItemHeight();
  // Skipped when a measuring handler is still present or absent as before and ItemHeight is
  // unchanged, except at the first call.
  if (!FFirstCreation && measuring == FMeasuring && itemHeight == FLastItemHeight) return;
  FFirstCreation = false;
  FMeasuring = measuring;
  FLastItemHeight = itemHeight;
  TcxCustomEditListBox::RecreateWindow();
}

TWinControl* TcxComboBoxLookupData::GetListControl() const {
  auto* combo = dynamic_cast<TcxCustomComboBox*>(OwnerEditor());
  return combo ? combo->ListBox() : nullptr;
}

TcxCustomComboBox::TcxCustomComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomDropDownEdit(AOwner, AIsInplace, TcxCustomComboBox::GetPropertiesClass()) {
  // A click into a combo box is no click event: it opens or edits.
  SetControlStyle(ControlStyle() & ~csClickEvents);
}

// The list is made on first use, never while destroying or without a popup window.
TcxComboBoxListBox* TcxCustomComboBox::ListBox() {
  if (!FListBox && !IsDestroying() && PopupWindow()) {
    FListBox = CreateListBox(PopupWindow());
    FListBox->SetParent(PopupWindow());
    // A click on a row is taken as a lookup selection.
    FListBox->OnSelectItem = TNotifyEvent(this, &TcxCustomComboBox::ListSelectItem);
  }
  return FListBox;
}

TcxComboBoxListBox* TcxCustomComboBox::CreateListBox(TComponent* AOwner) { return new TcxComboBoxListBox(AOwner); }

// A click on a row selects that row's item in the lookup.
void TcxCustomComboBox::ListSelectItem(TObject*) {
  if (FListBox) ListItemClicked(FListBox->ItemIndex());
}

// The lookup's item selection closes the popup accepting it.
std::unique_ptr<TcxTextEditModel> TcxCustomComboBox::CreateModel(TcxCustomTextEditProperties* AProperties) {
  std::unique_ptr<TcxTextEditModel> model = TcxCustomDropDownEdit::CreateModel(AProperties);
  if (IcxTextEditLookupData* lookup = model->LookupDataIntf())
    lookup->SetOnSelectItem(TNotifyEvent(this, &TcxCustomComboBox::LookupItemSelected));
  return model;
}

// A new current key of the lookup moves the open list's highlight with it.
void TcxCustomComboBox::LookupCurrentKeyChanged(TObject* Sender) {
  // The item's text told as the user's change may free the combo box.
  TcxDestroyGuard guard(this);
  TcxCustomDropDownEdit::LookupCurrentKeyChanged(Sender);
  // The base handling tells the change and may free the combo box.
  if (guard.Alive() && HasOpenPopup() && !IsDestroying()) SyncList();
}

void TcxCustomComboBox::LookupItemSelected(TObject*) {
  if (!IsDestroying()) ClosePopup(true);
}

// Keeps a completion's selected tail across the show.
void TcxCustomComboBox::PopupWindowShowed(TObject* Sender) {
  // The show is queued behind the key that asked for it (ImmediateDropDown):
  // a completion that key typed keeps its selected tail, so the next key
  // goes on completing instead of being appended to the whole item.
  TcxTextEditModel* model = Model();
  TcxCustomTextEditLookupData* lookup = model->LookupData();
  // Read before the base clears the selection. For example, text "apple" with the current item
  // "apple" and a selection from 3 of length 2 counts as a completion, since 3 + 2 equals the
  // length 5.
  const Integer start = model->SelStart(), length = model->SelLength();
  // A completion: pending, or (posted at once with ImmediatePost) the
  // current item shown with its tail selected.
  const bool pending = model->LookupPending() ||
                       (lookup && length > 0 && start > 0 && start + length == model->Length() &&
                        lookup->CurrentIndex() >= 0 && lookup->GetItemText(lookup->CurrentIndex()) == model->Text());
  // The base clears the selection and runs OnPopup, which may free the combo box or close the
  // popup.
  TcxCustomDropDownEdit::PopupWindowShowed(Sender);
  if (IsDestroying() || !HasOpenPopup()) return;
  // The selection is put back only on the same model and on text still long enough for it.
  if (pending && Model() == model && model->Length() >= start + length) SetSelection(start, length);
  // The list is told it is showing, after the selection is settled.
  if (ListBox()) ListBox()->ListShown();
}

TcxCustomComboBoxProperties* TcxCustomComboBox::ActiveComboProperties() {
  return static_cast<TcxCustomComboBoxProperties*>(ActiveProperties());
}

// A combo box without items does not drop down.
bool TcxCustomComboBox::CanDropDown() const {
  return const_cast<TcxCustomComboBox*>(this)->ActiveComboProperties()->Items()->Count() > 0;
}

// Own properties first, then the repository item's if they are combo box properties.
template <class TFire>
void TcxCustomComboBox::ForEachComboProperties(TFire AFire) {
  AFire(static_cast<TcxCustomComboBoxProperties*>(Properties()));
  if (TcxEditRepositoryItem* item = RepositoryItem())
    if (auto* p = dynamic_cast<TcxCustomComboBoxProperties*>(item->Properties())) AFire(p);
}

// The list's look is set before its window is rebuilt and its rows measured.
void TcxCustomComboBox::PrepareList() {
  TcxComboBoxListBox* list = ListBox();
  if (!list) return;
  // The rows show in the editor's font and colour.
  list->SetParentFont(false);
  list->Font()->Assign(Style()->GetVisibleFont());
  list->SetColor(Style()->Color());
  // Rebuilt only when its measuring changed (see RecreateWindow), before the item height is set.
  list->RecreateWindow();
  list->SetItemHeight(ActiveComboProperties()->ItemHeight() > 0 ? ActiveComboProperties()->ItemHeight()
                                                                 : list->GetDefaultItemHeight());
  // The row count is synced last, with the heights known.
  list->SyncItemCount();
}

// Returns true when at least one handler drew the row.
bool TcxCustomComboBox::DrawListItem(Integer Index, const TRect& ARect, TOwnerDrawState AState) {
  bool drawn = false;
  ForEachComboProperties([&](TcxCustomComboBoxProperties* AProps) {
    if (!AProps->OnDrawItem) return;
    // The selected or plain colours are set once, before the first handler; later handlers draw
    // over what earlier ones left.
    if (!drawn) {
      TCanvas* c = FListBox->Canvas();
      c->Brush()->SetColor((AState & odSelected) ? clHighlight : FListBox->Color());
      c->Font()->SetColor((AState & odSelected) ? clHighlightText : FListBox->Font()->Color());
    }
    // Handlers draw on the list's canvas with the row's state.
    AProps->OnDrawItem(this, FListBox->cxCanvas(), Index, ARect, AState);
    drawn = true;
  });
  return drawn;
}

// Only a fixed list with at least one OnDrawItem handler draws its closed item by handler.
bool TcxCustomComboBox::DrawsItemClosed() {
  if (IsDestroying() || !PropertiesCreated() || ActiveComboProperties()->DropDownListStyle() != lsFixedList)
    return false;
  bool handler = false;
  ForEachComboProperties([&](TcxCustomComboBoxProperties* AProps) { handler = handler || AProps->OnDrawItem; });
  return handler;
}

// Places the inner edit and, for a handler-drawn item, hides it.
void TcxCustomComboBox::PlaceInnerControl() {
  // PlaceInnerControl is reached again from within itself; that inner call does nothing.
  if (FPlacing) return;
  TRestoreFlag placing(FPlacing);
  TcxCustomDropDownEdit::PlaceInnerControl();
  TWinControl* inner = InnerEdit();
  if (!inner) return;
  // The item rectangle is where the inner edit was placed.
  FItemRect = inner->BoundsRect();
  // A zero-size inner edit at the rectangle's corner leaves the room to Paint's handlers.
  if (DrawsItemClosed()) inner->SetBoundsRect(TRect{FItemRect.Left, FItemRect.Top, FItemRect.Left, FItemRect.Top});
}

// Paints the editor and, for a handler-drawn item, the item in its place.
void TcxCustomComboBox::Paint() {
  // A drawing handler set or removed since the last placement: the inner
  // edit makes or takes the room.
  if (InnerEdit() && DrawsItemClosed() == (InnerEdit()->Width() > 0)) PlaceInnerControl();
  TcxCustomDropDownEdit::Paint();
  // No handler-drawn item, or no room for it, leaves the standard painting.
  if (!DrawsItemClosed() || IsRectEmpty(FItemRect)) return;
  // Text that names no item gives the handlers the index -1.
  const Integer index = ActiveComboProperties()->Items()->IndexOf(Model()->Text());
  const bool focused = Focused() || (InnerEdit() && InnerEdit()->Focused());
  // Focus shows the item selected and focused, in the highlight colours.
  const TOwnerDrawState state = focused ? TOwnerDrawState(odSelected | odFocused) : TOwnerDrawState(0);
  TcxCanvas* canvas = cxCanvas();
  canvas->SetBrushColor(focused ? clHighlight : Style()->Color());
  canvas->GetFont()->Assign(Style()->GetVisibleFont());
  canvas->GetFont()->SetColor(focused ? clHighlightText : Style()->TextColor());
  canvas->FillRectOrTileBitmap(FItemRect, nullptr);
  ForEachComboProperties([&](TcxCustomComboBoxProperties* AProps) {
    if (AProps->OnDrawItem) AProps->OnDrawItem(this, canvas, index, FItemRect, state);
  });
}

// Each handler can change the height the one before it left.
void TcxCustomComboBox::MeasureListItem(Integer Index, Integer& AHeight) {
  ForEachComboProperties([&](TcxCustomComboBoxProperties* AProps) {
    if (AProps->OnMeasureItem) AProps->OnMeasureItem(this, Index, FListBox->cxCanvas(), AHeight);
  });
}

// A left drag from the editor into the open list is passed on to the list.
void TcxCustomComboBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (HasOpenPopup() && (Shift & ssLeft) && HasMouseCapture() && FListBox && FListBox->HandleAllocated()) {
    // The point is moved from the editor's client coordinates to the list's through screen
    // coordinates.
    const TPoint p = FListBox->ScreenToClient(ClientToScreen(TPoint{X, Y}));
    if (PtInRect(FListBox->ClientRect(), p)) {
      ReleaseCapture();
      // The editor's capture is let go and the list gets a press at the point, so the drag goes on
      // in the list.
      SendMessage(FListBox->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
      return;
    }
  }
  TcxCustomDropDownEdit::MouseMove(Shift, X, Y);
}

// The list is prepared after the window, with the editor's look copied onto it.
void TcxCustomComboBox::SetupPopupWindow() {
  TcxCustomDropDownEdit::SetupPopupWindow();
  PrepareList();
}

// ---------------------------------------------------------------------------
// TcxComboBoxLookupData

TSize TcxComboBoxLookupData::GetListSize(TcxComboBoxListBox* AList, const TSize& AAvailable) {
  // The list's own frame around the rows.
  const Integer frame = AList->Height() - AList->ItemsArea().Height();
  // Counts the rows and widths of all items, not just the rows shown.
  const Integer count = GetItemCount();
  // At most LookupPageSize rows, and no more than there are items.
  Integer rows = std::min(GetEditProperties()->LookupPageSize(), count);
  Integer height = 0;
  // The loop after this drops rows from the end until the list fits, keeping at least one. For
  // example, page size 8, 20 rows of 16, a frame of 4 and 100 pixels of room: 132 and then 116 do
  // not fit, and 6 rows (100) do.
  for (Integer i = 0; i < rows; ++i) height += AList->ItemHeightOf(i);
  while (rows > 1 && height + frame > AAvailable.cy) height -= AList->ItemHeightOf(--rows);
  // A row's text is indented on both sides.
  Integer widest = 0;
  // The widest row decides the list's scroll width.
  for (Integer i = 0; i < count; ++i) widest = std::max(widest, AList->GetItemWidth(i) + 2 * cxEditListBoxTextIndent);
  AList->SetScrollWidth(widest);
  Integer width = widest;
  // A vertical scroll bar is added when not all items show.
  if (count > rows) width += GetSystemMetrics(SM_CXVSCROLL);
  // Too wide for the room: the width is cut to it and a horizontal scroll bar's height is added.
  if (width + frame > AAvailable.cx) {
    width = std::max<Integer>(AAvailable.cx - frame, 0);
    height += GetSystemMetrics(SM_CYHSCROLL);
  }
  // The list's size with its own frame; the popup's frame is added by CalculateSize.
  return {width + frame, height + frame};
}

// The list's size for the room the popup may take.
TSize TcxCustomComboBox::GetPopupContentSize() {
  TcxCustomComboBoxProperties* p = ActiveComboProperties();
  TcxComboBoxListBox* list = ListBox();
  // Without a list the content is as wide as the editor and has no height.
  if (!list) return {Width(), 0};
  // The room the list may take: the larger side above or below the editor,
  // the work area's width (or the set popup width when the popup neither
  // sizes itself nor may be sized).
  const TRect e = PopupWindow()->GetViewInfo()->GetFrameExtents();
  const TPoint origin = ClientToScreen(TPoint{0, 0});
  const TRect work = MonitorWorkAreaAt(origin);
  const Integer frameV = e.Top + e.Bottom, frameH = e.Left + e.Right;
  const Integer freeHeight =
      cxComboBoxPopupFreeHeight(Bounds(origin.X, origin.Y, Width(), Height()), work, frameV, PopupWindow()->Shadow());
  // The room the popup may take across, less its frame.
  Integer freeWidth = work.Width() - frameH;
  // A popup that neither sizes itself nor may be sized is as wide as its set width, or the
  // editor's width when none is set.
  if (!p->PopupSizeable() && !p->PopupAutoSize()) freeWidth = (p->PopupWidth() > 0 ? p->PopupWidth() : Width()) - frameH;

  auto* lookup = dynamic_cast<TcxComboBoxLookupData*>(GetLookupData());
  // Lookup data of another kind gives no content.
  const TSize size = lookup ? lookup->GetListSize(list, TSize{freeWidth, freeHeight}) : TSize{0, 0};
  return size;
}

// Snaps the client height a user sizes to whole rows. It always accepts.
bool TcxCustomComboBox::AdjustPopupClientSize(TSize& AClientSize, Integer) {
  TcxComboBoxListBox* list = ListBox();
  if (!list) return true;
  // Rows past the items have the list's own row height.
  auto rowHeight = [list](Integer i) {
    // Rows past the items have the list's row height, at least 1 pixel, so the row loop always
    // ends.
    return i < list->ItemCount() ? list->ItemHeightOf(i) : std::max<Integer>(list->ItemHeight(), 1);
  };
  // The whole rows (at least one) that fit in ARoom, and their count.
  auto wholeRows = [&](Integer ARoom, Integer& ACount) {
    // At least one row, even when it does not fit the room.
    Integer height = rowHeight(0);
    // For example, 16-pixel rows and 70 pixels of room give 16, 32, 48, 64: four rows; the fifth
    // would reach 80.
    for (ACount = 1; height + rowHeight(ACount) <= ARoom; ++ACount) height += rowHeight(ACount);
    return height;
  };
  // The scroll bars are those of the new size: a vertical one when not every
  // item shows, a horizontal one when the widest item is wider than the room
  // the vertical one leaves; the horizontal one takes its strip from the rows.
  Integer count = 0;
  // The rows that fit the whole client height, before any horizontal scroll bar.
  Integer height = wholeRows(AClientSize.cy, count);
  auto needsHorizontal = [&] {
    // A vertical scroll bar shows when fewer rows fit than there are items, and takes its width
    // from the room.
    const bool vertical = count < list->ItemCount();
    return list->ScrollWidth() > AClientSize.cx - (vertical ? list->ScrollBarSize(sbVertical) : 0);
  };
  Integer strip = 0;
  // A horizontal bar takes its strip from the height, so the rows are counted again for the
  // smaller room.
  if (needsHorizontal()) {
    strip = list->ScrollBarSize(sbHorizontal);
    height = wholeRows(AClientSize.cy - strip, count);
  }
  // Only the height is snapped; the width is kept as the user made it.
  AClientSize.cy = height + strip;
  return true;
}

// Lets the next popup find its height from the list again.
void TcxCustomComboBox::ResetPopupHeight() {
  TcxCustomComboBoxProperties* p = ActiveComboProperties();
  // In place, only the remembered height is forgotten, in the editor and in the edit data; the
  // width stays.
  if (IsInplace() && p->PopupSizeable()) {
    const TSize kept = RememberedPopupSize();
    SetRememberedPopupSize(TSize{kept.cx, 0});
    if (auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData())) data->Height = 0;
    return;
  }
  // A stand-alone editor sets its own property height to 0, which SetPopupHeight raises to the
  // minimum height.
  static_cast<TcxCustomComboBoxProperties*>(Properties())->SetPopupHeight(0);
}

// Double-clicking a revertable combo box steps to the next item after the OnDblClick handlers.
void TcxCustomComboBox::DblClick() {
  TcxDestroyGuard guard(this);  // the OnDblClick handler may free the editor
  TcxCustomDropDownEdit::DblClick();
  // Only an editor that survived its handlers steps.
  if (guard.Alive()) StepOnDoubleClick();
}

// Returns true when the double-click stepped to another item.
bool TcxCustomComboBox::StepOnDoubleClick() {
  TcxCustomComboBoxProperties* p = ActiveComboProperties();
  TcxCustomTextEditLookupData* lookup = GetLookupData();
  // Needs lookup data, a closed popup, Revertable, a live editor and permission to edit.
  if (!lookup || HasOpenPopup() || !p->Revertable() || IsDestroying() || !DoEditing()) return false;
  bool stepped = false;
  // Locating and stepping tell their changes as one.
  lookup->ChangeAtOnce([&] {
    LocateTextItem();
    stepped = lookup->StepLookupItem(lsNext, true);
  });
  // No step, no change.
  if (!stepped) return false;
  // The stepped-to item becomes the text, and ImmediatePost posts it.
  TakeLookupItem();
  if (p->ImmediatePost() && !IsLoading()) PostEditValue(true);
  return true;
}

// The list fills the popup's client area.
void TcxCustomComboBox::PopupClientRectChanged(const TRect& AClientRect) {
  if (TcxComboBoxListBox* list = ListBox()) list->SetBoundsRect(AClientRect);
}

// The list's highlight follows the lookup's current item; no current item gives -1.
void TcxCustomComboBox::SyncList() {
  TcxCustomTextEditLookupData* lookup = GetLookupData();
  if (TcxComboBoxListBox* list = ListBox(); list && lookup) list->SetItemIndexByCode(lookup->CurrentIndex());
}

// Before the OnPopup handlers run, the lookup is located on the text and the list synced, so
// handlers see the current item.
void TcxCustomComboBox::DoPopup() {
  if (TcxCustomTextEditLookupData* lookup = GetLookupData()) lookup->Locate(Model()->Text());
  SyncList();
  TcxCustomDropDownEdit::DoPopup();
}

// A click on a row selects its item in the lookup, which closes the popup accepting it.
void TcxCustomComboBox::ListItemClicked(Integer AIndex) {
  if (TcxCustomTextEditLookupData* lookup = GetLookupData()) lookup->SelectItem(AIndex);
}

// Keys for an open list go to the list before the drop-down handling sees them.
void TcxCustomComboBox::EditKeyDown(Word& Key, TShiftState Shift) {
  // Open: the list's keys are the list's (the list steps; the text follows
  // when the popup accepts, at once with UpdateTextWhileListShown).
  if (HasOpenPopup() && ActiveComboProperties()->IsLookupListKey(Key, Shift) && SendKeyToList(Key, Shift)) {
    Key = 0;
    return;
  }
  TcxCustomDropDownEdit::EditKeyDown(Key, Shift);
}

// Returns true whenever a list control exists, even before its window does.
bool TcxCustomComboBox::SendKeyToList(Word Key, TShiftState Shift) {
  TWinControl* list = LookupListControl();
  if (!list) return false;
  // Alt travels as the key data's Alt flag.
  const LPARAM keyData = (Shift & ssAlt) ? KF_ALTDOWN_LPARAM : 0;
  // A list without a window gets the key by Perform instead.
  if (list->HandleAllocated())
    SendMessage(list->Handle(), WM_KEYDOWN, Key, keyData);
  else
    list->Perform(WM_KEYDOWN, Key, keyData);
  return true;
}

// Steps the lookup by a list key and moves the list's highlight with it.
void TcxCustomComboBox::StepListByKey(Word Key, TShiftState Shift) {
  TcxLookupStep step = lsNext;
  TcxCustomTextEditLookupData* lookup = GetLookupData();
  // A key with no step leaves the lookup as it is.
  if (!lookup || !LookupStepOfKey(Key, Shift, step)) return;
  lookup->StepLookupItem(step);
  SyncList();
  // The text follows the list at once only with UpdateTextWhileListShown; otherwise it waits for
  // the popup's acceptance.
  if (ActiveComboProperties()->UpdateTextWhileListShown()) TakeLookupItem();
}

// Keeps the lookup's current item on the text as it changes.
void TcxCustomComboBox::HandleInnerEditChange() {
  TcxCustomDropDownEdit::HandleInnerEditChange();
  if (!PropertiesCreated() || IsDestroying()) return;
  const TcxEditEditingStyle style = ActiveComboProperties()->EditingStyle();
  // A closed popup with a plain editing style does not look the text up.
  if (!HasOpenPopup() && style != esEditList && style != esFixedList) return;
  // The list's current item is the one the text names (none when no item
  // does), also while the list is closed.
  LocateTextItem();
  if (HasOpenPopup()) SyncList();
}

// ---------------------------------------------------------------------------
// The popup editor

TcxCustomPopupEditProperties::TcxCustomPopupEditProperties(TPersistent* AOwner)
    : TcxCustomDropDownEditProperties(AOwner) {
  // The minimums are set before the sizes, so 250 x 200 is checked against 100 x 100 and kept.
  SetPopupMinWidth(100);
  SetPopupMinHeight(100);
  SetPopupWidth(250);
  SetPopupHeight(200);
  SetPopupSizeable(true);
}

// Stops watching the control before the properties go.
TcxCustomPopupEditProperties::~TcxCustomPopupEditProperties() {
  if (FPopupControl) FreeNotificator()->RemoveSender(FPopupControl);
}

// A TcxPopupEdit editor for these properties.
TcxCustomEditClass TcxCustomPopupEditProperties::GetEditorClass() { return TcxPopupEdit::StaticClass(); }

// Shares the source's popup control (the same control, not a copy) after the drop-down settings.
void TcxCustomPopupEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomPopupEditProperties*>(Source);
  TcxUpdateScope update(this);
  TcxCustomDropDownEditProperties::Assign(Source);
  // Through the setter, so the control is watched and owners are told.
  if (source && source != this) SetPopupControl(source->FPopupControl);
}

// Watches the new control so a freed one clears the pointer through ComponentFreed.
void TcxCustomPopupEditProperties::SetPopupControl(TControl* Value) {
  if (FPopupControl == Value) return;
  if (FPopupControl) FreeNotificator()->RemoveSender(FPopupControl);
  FPopupControl = Value;
  // The new control is watched before owners hear of the change.
  if (FPopupControl) FreeNotificator()->AddSender(FPopupControl);
  NotifyChanged();
}

// Only the watched control is forgotten; other components are not tracked here.
void TcxCustomPopupEditProperties::ComponentFreed(TComponent* AComponent) {
  if (AComponent == FPopupControl) FPopupControl = nullptr;
}

// A plain popup editor drops down on typing and on activation by default.
TcxPopupEditProperties::TcxPopupEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  SetImmediateDropDown(true);
  SetImmediatePopup(true);
}

// The editor's own notificator watches the lent control and its old parent while the control is
// hosted.
TcxCustomPopupEdit::TcxCustomPopupEdit(TComponent* AOwner, bool AIsInplace,
                                       TcxCustomEditPropertiesClass APropertiesClass)
    : TcxCustomDropDownEdit(AOwner, AIsInplace, APropertiesClass),
      FFreeNotificator(std::make_unique<TcxFreeNotificator>(nullptr)) {
  // A freed watched component is forgotten through WatchedComponentFreed.
  FFreeNotificator->OnComponentRemoved = TcxComponentRemovedEvent(this, &TcxCustomPopupEdit::WatchedComponentFreed);
}

TcxCustomPopupEdit::~TcxCustomPopupEdit() {
  // The popup window goes with the editor and would take a lent control
  // down with it.
  RestorePopupControl();
}

// The active properties are always popup editor properties for this editor.
TcxCustomPopupEditProperties* TcxCustomPopupEdit::ActivePopupProperties() {
  return static_cast<TcxCustomPopupEditProperties*>(ActiveProperties());
}

// There is nothing to show without a popup control.
bool TcxCustomPopupEdit::CanDropDown() const {
  return const_cast<TcxCustomPopupEdit*>(this)->ActivePopupProperties()->PopupControl() != nullptr;
}

// The popup is sized around the control as it is now, before it is moved into the popup.
TSize TcxCustomPopupEdit::GetPopupContentSize() {
  TControl* control = ActivePopupProperties()->PopupControl();
  return control ? TSize{control->Width(), control->Height()} : TSize{0, 0};
}

// The hosted control fills the client rectangle.
void TcxCustomPopupEdit::PopupClientRectChanged(const TRect& AClientRect) {
  if (FHostedControl) FHostedControl->SetBoundsRect(AClientRect);
}

// Refuses a popup control that would hold the editor.
void TcxCustomPopupEdit::PreparePopup() {
  TControl* control = ActivePopupProperties()->PopupControl();
  // The popup window, the editor itself or any of its parents would end up inside the popup.
  bool circular = control && (control == PopupWindow() || control == this);
  // Walks the editor's parents up to the top.
  for (TControl* parent = Parent(); parent && !circular; parent = parent->Parent()) circular = control == parent;
  // Raised before anything is moved, so the failed opening leaves everything as it was.
  if (circular) throw Exception(LoadResourceText(cxSEditPopupCircularReferencing));
  TcxCustomDropDownEdit::PreparePopup();
}

// Only a windowed control can take the focus; any other gives none.
TWinControl* TcxCustomPopupEdit::PopupFocusedControl() {
  return dynamic_cast<TWinControl*>(ActivePopupProperties()->PopupControl());
}

// Moves the popup control into the popup before the base layout.
void TcxCustomPopupEdit::LayoutPopupWindow() {
  TControl* control = ActivePopupProperties()->PopupControl();
  // A different control from the one hosted: the old one goes back first.
  if (control != FHostedControl) {
    RestorePopupControl();
    if (control) {
      // The control's place is saved before it is moved.
      SavePopupControlState(control);
      // A form loses its border while inside the popup.
      if (auto* form = dynamic_cast<TCustomForm*>(control)) form->SetBorderStyle(bsNone);
      control->SetParent(PopupWindow());
      control->SetVisible(true);
    }
  }
  TcxCustomDropDownEdit::LayoutPopupWindow();
  // Aligned to fill the client area after the layout placed it.
  if (FHostedControl) FHostedControl->SetAlign(alClient);
}

// Gives the control back before the base close handling, whose handlers may free the editor.
void TcxCustomPopupEdit::PopupWindowClosed(TObject* Sender) {
  // Restored first, so the control is home before OnCloseUp runs.
  RestorePopupControl();
  TcxCustomDropDownEdit::PopupWindowClosed(Sender);
}

// Records what RestorePopupControl puts back.
void TcxCustomPopupEdit::SavePopupControlState(TControl* AControl) {
  FHostedControl = AControl;
  FSavedParent = AControl->Parent();
  FSavedAlign = AControl->Align();
  FSavedBounds = AControl->BoundsRect();
  FSavedVisible = AControl->Visible();
  // Only a form has a border style to save.
  if (auto* form = dynamic_cast<TCustomForm*>(AControl)) FSavedBorderStyle = form->BorderStyle();
  // Both the control and its old parent are watched, so a freed one is never touched on restore.
  FFreeNotificator->AddSender(FHostedControl);
  FFreeNotificator->AddSender(FSavedParent);
}

// Puts the lent control back where it was found.
void TcxCustomPopupEdit::RestorePopupControl() {
  TControl* control = FHostedControl;
  TWinControl* parent = FSavedParent;
  // The fields are cleared first, so calls made while the control moves see nothing hosted.
  FHostedControl = nullptr;
  FSavedParent = nullptr;
  // The parent is no longer watched whether or not the control still exists.
  if (parent) FFreeNotificator->RemoveSender(parent);
  if (!control) return;
  FFreeNotificator->RemoveSender(control);
  // Hidden before it moves, so it does not show in between.
  control->SetVisible(false);
  // Unaligned first, so the bounds are its own when the old Align comes back.
  control->SetAlign(alNone);
  control->SetParent(parent);
  // The saved bounds go back while unaligned, then the saved Align.
  control->SetBoundsRect(FSavedBounds);
  control->SetAlign(FSavedAlign);
  if (auto* form = dynamic_cast<TCustomForm*>(control)) form->SetBorderStyle(FSavedBorderStyle);
  control->SetVisible(FSavedVisible);
}

// A freed control or parent is forgotten so it is never restored.
void TcxCustomPopupEdit::WatchedComponentFreed(TObject*, TComponent* AComponent) {
  if (AComponent == FHostedControl) FHostedControl = nullptr;
  if (AComponent == FSavedParent) FSavedParent = nullptr;
}

// Registers the combo box and popup editor kinds, named by resource strings.
void cxDropDownEditInitialize() {
  TcxRegisteredClasses* registry = GetEditPropertiesRegistry();
  registry->AddClass(TcxComboBoxProperties::StaticClass(), LoadResourceText(cxSEditComboBoxKind));
  registry->AddClass(TcxPopupEditProperties::StaticClass(), LoadResourceText(cxSEditPopupEditKind));
}

// Removes the two kinds the initializer registered.
void cxDropDownEditFinalize() {
  TcxRegisteredClasses* registry = GetEditPropertiesRegistry();
  registry->RemoveClass(TcxComboBoxProperties::StaticClass());
  registry->RemoveClass(TcxPopupEditProperties::StaticClass());
}
