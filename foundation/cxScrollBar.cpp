/*
 * Runs a custom-drawn scroll bar control that keeps Min, Max, PageSize and Position, lays out five
 * part rectangles in FRects (two arrows, the thumb and the two page areas) and paints them through
 * the look-and-feel painter into an off-screen bitmap before copying that to the screen. Mouse
 * input picks a part with HitTest. Arrow and page parts step through ScrollBy and repeat on FTimer
 * while pressed; the thumb is dragged by moving its rectangle and deriving the position from it.
 * Every change of position goes through ScrollBy, which lets OnScroll adjust the proposed value
 * before it is clamped and applied. Handlers may free the control, so each step after a handler
 * checks a TcxDestroyGuard. Painting and hit testing read only FRects, so a change of size, kind,
 * enabled state, look and feel or theme must be followed by CalcRects.
 */
#include "foundation/cxScrollBar.h"

#include <algorithm>

#include "foundation/cxClasses.h"
#include "foundation/cxPainterImages.h"
#include "foundation/qzThemeManager.h"
#include "platform/gui/sysmetrics.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace {

// Theme parts of the thumb's gripper.
constexpr Integer cxGripperHorzPart = 9;
constexpr Integer cxGripperVertPart = 8;

// Resolves a painter class to its painter object. When PainterOf gives nothing for the class, it
// falls back to the object of the custom painter, so callers can always dereference the result.
const TcxCustomLookAndFeelPainter* PainterObject(TcxCustomLookAndFeelPainterClass APainterClass) {
  const TcxCustomLookAndFeelPainter* painter = PainterOf(APainterClass);
  return painter ? painter : PainterOf(cxCustomLookAndFeelPainter());
}

}  // namespace

// The timer starts disabled and is switched on only by pressing an arrow or page part.
// CalcMinThumbLength runs before SetBounds because SetBounds sizes the bitmap and calls CalcRects,
// whose CalcThumb reads FMinThumbLength. The default size is 121 wide by the system height of a
// horizontal scroll bar.
TcxScrollBar::TcxScrollBar(TComponent* AOwner)
    : TCustomControl(AOwner),
      FBitmap(std::make_unique<TBitmap>()),
      FLookAndFeel(std::make_unique<TcxLookAndFeel>(this)),
      FTimer(std::make_unique<TTimer>(nullptr)),
      FThemeNotificator(std::make_unique<TqzThemeChangedNotificator>()) {
  FBitmap->SetPixelFormat(pfDevice);
  FBitmapCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
  FTimer->SetEnabled(false);
  FTimer->SetInterval(cxScrollInitialInterval);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxScrollBar::TimerTick));
  FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxScrollBar::LookAndFeelChanged);
  FThemeNotificator->OnThemeChanged = TqzThemeChangedEvent(this, &TcxScrollBar::ThemeChanged);
  FControlStyle = csCaptureMouse | csFramed | csOpaque;
  CalcMinThumbLength();
  SetBounds(Left(), Top(), 121, GetSystemMetrics(SM_CYHSCROLL));
}

// The timer is released first, so no tick can reach the other members while they go away.
// FBitmapCanvas was made over FBitmap's canvas, so it is released before the bitmap.
TcxScrollBar::~TcxScrollBar() {
  FTimer.reset();
  FThemeNotificator.reset();
  FLookAndFeel.reset();
  FBitmapCanvas.reset();
  FBitmap.reset();
}

void TcxScrollBar::BeforeDestruction() {
  ClearObjectLinks(this);
  TCustomControl::BeforeDestruction();
}

// ---- Values ------------------------------------------------------------------------------

void TcxScrollBar::SetScrollValues(Integer AMin, Integer AMax, bool ARepaint, Integer APageSize,
                                   Integer APosition) {
  // Rejects a range with AMax below AMin, or a page larger than AMax. The position is clamped to
  // [AMin, AMax], not to the last page start. For example, (0, 100, page 10, position 150) stores
  // 100. A call that changes nothing returns before any repaint or Change.
  if (AMax < AMin || AMax < APageSize) throw EInvalidOperation(LoadResourceText(scxScrollBarPropertyOutOfRange));
  APosition = std::clamp(APosition, AMin, AMax);
  if (AMin == FMin && AMax == FMax && APageSize == FPageSize && APosition == FPosition) return;
  FMin = AMin;
  FMax = AMax;
  FPageSize = APageSize;
  bool repaint = ARepaint && HandleAllocated();
  // When only the range or page changed, the thumb is re-laid but Change (and so OnChange) does
  // not fire. A new position enables the control, and Change runs only after CalcThumb, so
  // handlers see the new thumb.
  if (APosition == FPosition) {
    CalcThumb();
    if (repaint) Invalidate();
    return;
  }
  SetEnabled(true);
  FPosition = APosition;
  CalcThumb();
  if (repaint) Invalidate();
  Change();
}

void TcxScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // While loading, only the arrows are laid out. The thumb and page rectangles stay as they are
  // until a later CalcThumb.
  if (IsLoading()) CalcArrows();
  else CalcRects();
  Invalidate();
}

void TcxScrollBar::SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

TcxCustomLookAndFeelPainterClass TcxScrollBar::Painter() const {
  // Falls back to the custom painter class when the look and feel names no painter for the scroll
  // bar theme class.
  TcxCustomLookAndFeelPainterClass painter = FLookAndFeel->PainterForThemeClass(thcScrollBar);
  return painter ? painter : cxCustomLookAndFeelPainter();
}

void TcxScrollBar::Change() {
  // Changed runs before the OnChange handler.
  Changed();
  if (OnChange) OnChange(this);
}

void TcxScrollBar::Scroll(TScrollCode ScrollCode, Integer& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

// The candidate position is clamped once before OnScroll sees it, because the handler may rewrite
// it by reference, and clamped again afterwards. For example, with Position 95, Max 100 and
// SmallChange 10, scLineDown proposes 105 and offers 100. Codes without a case (scTrack,
// scPosition, scEndScroll) keep the current position but still reach OnScroll.
void TcxScrollBar::ScrollBy(TScrollCode ScrollCode) {
  Integer pos = FPosition;
  switch (ScrollCode) {
    case scLineUp: pos -= FSmallChange; break;
    case scLineDown: pos += FSmallChange; break;
    case scPageUp: pos -= FLargeChange; break;
    case scPageDown: pos += FLargeChange; break;
    case scTop: pos = FMin; break;
    case scBottom: pos = FMax; break;
    default: break;
  }
  pos = std::clamp(pos, FMin, FMax);
  TcxDestroyGuard guard(this);
  Scroll(ScrollCode, pos);
  if (!guard.Alive()) return;
  pos = std::clamp(pos, FMin, FMax);
  if (pos == FPosition) return;
  // While tracking, only FPosition is stored and the control repainted. The thumb rectangle is not
  // recomputed, because during a drag ThumbDragged owns it.
  if (ScrollCode == scTrack) {
    FPosition = pos;
    Invalidate();
  } else {
    SetPosition(pos);
  }
}

// ---- Layout ------------------------------------------------------------------------------

TRect TcxScrollBar::PartBounds(TcxScrollBarPart APart) const { return FRects[APart]; }

// The track runs from the far edge of the line-up arrow to the near edge of the line-down arrow.
Integer TcxScrollBar::TrackStart() const {
  return FKind == sbHorizontal ? FRects[sbpLineUp].Right : FRects[sbpLineUp].Bottom;
}

Integer TcxScrollBar::TrackEnd() const {
  return FKind == sbHorizontal ? FRects[sbpLineDown].Left : FRects[sbpLineDown].Top;
}

Integer TcxScrollBar::ThumbStart() const {
  return FKind == sbHorizontal ? FRects[sbpThumbnail].Left : FRects[sbpThumbnail].Top;
}

Integer TcxScrollBar::ThumbLength() const {
  return FKind == sbHorizontal ? FRects[sbpThumbnail].Width() : FRects[sbpThumbnail].Height();
}

// Moves the thumb while keeping its length. The page areas are not updated here, so callers follow
// with CalcPageAreas.
void TcxScrollBar::SetThumbStart(Integer AStart) {
  Integer length = ThumbLength();
  if (FKind == sbHorizontal) FRects[sbpThumbnail] = Rect(AStart, 0, AStart + length, Height());
  else FRects[sbpThumbnail] = Rect(0, AStart, Width(), AStart + length);
}

void TcxScrollBar::CalcRects() {
  CalcArrows();
  CalcThumb();
}

void TcxScrollBar::CalcArrows() {
  bool horz = FKind == sbHorizontal;
  Integer length = horz ? Width() : Height();
  // The arrow size is capped at half the bar's length so the two arrows never overlap. For
  // example, a bar 30 long with a larger system arrow gets two arrows of 15 and an empty track.
  Integer arrow = std::min(GetSystemMetrics(horz ? SM_CYHSCROLL : SM_CXVSCROLL), length / 2);
  arrow = std::max(arrow, 0);
  if (horz) {
    FRects[sbpLineUp] = Rect(0, 0, arrow, Height());
    FRects[sbpLineDown] = Rect(Width() - arrow, 0, Width(), Height());
  } else {
    FRects[sbpLineUp] = Rect(0, 0, Width(), arrow);
    FRects[sbpLineDown] = Rect(0, Height() - arrow, Width(), Height());
  }
}

// With a page size, the thumb length is proportional to the page within the range, capped at the
// track and raised to FMinThumbLength. For example, Min 0, Max 99, Page 10 and a track of 200 give
// a length of 10*200/100 = 20 and a range of 90. Position 45 then gives an offset of 180*45/90 =
// 90, and positions 90 to 99 all put the thumb at the track's end. A disabled bar gets no thumb
// and therefore no page areas.
void TcxScrollBar::CalcThumb() {
  FRects[sbpThumbnail] = TRect{};
  bool horz = FKind == sbHorizontal;
  Integer track = TrackEnd() - TrackStart();
  Integer length = 0;
  Integer offset = 0;
  bool visible = Enabled();
  if (visible && FPageSize > 0) {
    length = std::min(track, MulDiv(FPageSize, track, FMax - FMin + 1));
    if (track < FMinThumbLength || FMax == FMin) visible = false;
    length = std::max(length, FMinThumbLength);
    // A page as large as the whole range leaves no room to move: the thumb
    // then fills the track from its start.
    Integer range = FMax - FMin - FPageSize + 1;
    if (range > 0) offset = MulDiv(track - length, std::min(FPosition - FMin, range), range);
  } else if (visible) {
    // A fixed thumb of the system size; an empty range keeps it at the
    // track's start.
    length = GetSystemMetrics(horz ? SM_CXHTHUMB : SM_CYVTHUMB);
    // The thumb is hidden when the track is shorter than it. For example, with a thumb of 20, a
    // track of 200 and position 100 in 0..100, the offset is 180*100/100 = 180.
    if (track < length) visible = false;
    if (track - length > 0 && FMax != FMin) offset = MulDiv(track - length, FPosition - FMin, FMax - FMin);
  }
  if (visible) {
    Integer start = TrackStart() + std::max(offset, 0);
    if (horz) FRects[sbpThumbnail] = Rect(start, 0, start + length, Height());
    else FRects[sbpThumbnail] = Rect(0, start, Width(), start + length);
  }
  CalcPageAreas();
}

void TcxScrollBar::CalcPageAreas() {
  const TRect& thumb = FRects[sbpThumbnail];
  // Without a thumb, both page areas are empty, so HitTest ignores the track and Paint fills the
  // whole bar as one background.
  if (IsRectEmpty(thumb)) {
    FRects[sbpPageUp] = FRects[sbpPageDown] = TRect{};
    return;
  }
  if (FKind == sbHorizontal) {
    FRects[sbpPageUp] = Rect(TrackStart(), 0, thumb.Left, Height());
    FRects[sbpPageDown] = Rect(thumb.Right, 0, TrackEnd(), Height());
  } else {
    FRects[sbpPageUp] = Rect(0, TrackStart(), Width(), thumb.Top);
    FRects[sbpPageDown] = Rect(0, thumb.Bottom, Width(), TrackEnd());
  }
}

// The default minimum is replaced only under the native painter with an open scroll bar theme. It
// becomes the gripper's minimum size, or its true size plus 4 when that is larger, and any result
// of 7 or less keeps the default. The part depends on FKind, so the kind must be set before this
// runs.
void TcxScrollBar::CalcMinThumbLength() {
  FMinThumbLength = cxScrollMinThumbLength;
  TcxCustomLookAndFeelPainterClass native = NativeLookAndFeelPainter();
  if (!native || Painter() != native) return;
  HTHEME theme = OpenThemeClass(thcScrollBar);
  if (!theme) return;
  bool horz = FKind == sbHorizontal;
  Integer part = horz ? cxGripperHorzPart : cxGripperVertPart;
  TSize minSize, trueSize;
  if (GetThemePartSize(theme, nullptr, part, 1, TS_MIN, minSize) != S_OK) return;
  Integer result = horz ? minSize.cx : minSize.cy;
  if (GetThemePartSize(theme, nullptr, part, 1, TS_TRUE, trueSize) == S_OK)
    result = std::max((horz ? trueSize.cx : trueSize.cy) + 4, result);
  if (result > 7) FMinThumbLength = result;
}

// Inverts CalcThumb by mapping the thumb's offset within the free room onto the range. In the
// example above, an offset of 90 in a room of 180 over a range of 90 gives 45. When there is no
// room, the result is FMin.
Integer TcxScrollBar::PositionFromThumb() const {
  Integer range = FMax - FMin;
  if (FPageSize > 0) range -= FPageSize - 1;
  Integer room = TrackEnd() - TrackStart() - ThumbLength();
  if (room <= 0) return FMin;
  return FMin + MulDiv(range, ThumbStart() - TrackStart(), room);
}

// The arrows are tested first. With no thumb, any point in the track answers sbpNone.
TcxScrollBarPart TcxScrollBar::HitTest(const TPoint& P) const {
  if (!PtInRect(ClientRect(), P)) return sbpNone;
  if (PtInRect(FRects[sbpLineUp], P)) return sbpLineUp;
  if (PtInRect(FRects[sbpLineDown], P)) return sbpLineDown;
  if (IsRectEmpty(FRects[sbpThumbnail])) return sbpNone;
  for (TcxScrollBarPart part : {sbpThumbnail, sbpPageUp, sbpPageDown})
    if (PtInRect(FRects[part], P)) return part;
  return sbpNone;
}

void TcxScrollBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  bool resized = AWidth != Width() || AHeight != Height();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The bitmap is resized and the layout recomputed only on a real size change, or while the
  // bitmap is still empty. Zero-sized bounds keep the previous layout.
  if ((resized || FBitmap->Empty()) && Width() > 0 && Height() > 0) {
    FBitmap->SetSize(Width(), Height());
    CalcRects();
  }
}

// ---- Painting ----------------------------------------------------------------------------

bool TcxScrollBar::HotTracks() const { return PainterObject(Painter())->HotTracksButtons(); }

// A thumb painted by a painter without hot tracking always looks normal. While a part is pressed,
// only that part looks pressed, and only when the mouse is over it; no other part shows hot.
// Nothing shows hot at design time.
TcxButtonState TcxScrollBar::PartState(TcxScrollBarPart APart) const {
  if (!Enabled()) return cxbsDisabled;
  if (APart == sbpThumbnail && !HotTracks()) return cxbsNormal;
  if (FPressedPart != sbpNone) return APart == FPressedPart && APart == FHotPart ? cxbsPressed : cxbsNormal;
  return APart == FHotPart && !IsDesigning() ? cxbsHot : cxbsNormal;
}

// The bitmap size is checked again here in case bounds changed without SetBounds. The frame is
// composed off-screen and copied in one step; with WM_ERASEBKGND answered as done, the screen is
// never cleared first.
void TcxScrollBar::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  if (FBitmap->Width() != Width() || FBitmap->Height() != Height()) {
    FBitmap->SetSize(Width(), Height());
    CalcRects();
  }
  const TcxCustomLookAndFeelPainter* painter = PainterObject(Painter());
  bool horz = FKind == sbHorizontal;
  TcxCanvas* canvas = FBitmapCanvas.get();
  if (IsRectEmpty(FRects[sbpThumbnail]))
    painter->PaintScrollBarPart(canvas, ClientRect(), sbpPageUp, cxbsNormal, horz);
  else
    painter->PaintScrollBarPart(canvas, FRects[sbpThumbnail], sbpThumbnail, PartState(sbpThumbnail), horz);
  for (TcxScrollBarPart part : {sbpLineUp, sbpLineDown, sbpPageUp, sbpPageDown})
    if (!IsRectEmpty(FRects[part])) painter->PaintScrollBarPart(canvas, FRects[part], part, PartState(part), horz);
  Canvas()->CopyRect(ClientRect(), FBitmap->Canvas(), ClientRect());
}

// ---- Mouse -------------------------------------------------------------------------------

void TcxScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // the OnMouseDown handler may free the bar
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Only the left button starts tracking.
  if (!guard.Alive() || Button != mbLeft) return;
  TcxScrollBarPart part = HitTest(TPoint{X, Y});
  if (part == sbpNone) return;
  FPressedPart = part;
  FHotPart = part;
  // The press point, position and thumb start are saved so ThumbDragged can move the thumb by the
  // mouse delta and restore everything if the drag leaves the tracking band.
  if (part == sbpThumbnail) {
    FDownPoint = TPoint{X, Y};
    FSavePosition = FPosition;
    FSaveThumbStart = ThumbStart();
    FThumbDragged = false;
    ScrollBy(scTrack);
    if (!guard.Alive()) return;
  } else {
    // The table is indexed by the part's value. Arrow and page parts scroll once at once and then
    // start the repeat timer at the initial interval.
    static constexpr TScrollCode codes[] = {scLineUp, scLineUp, scLineDown, scTrack, scPageUp, scPageDown};
    ScrollBy(codes[part]);
    if (!guard.Alive()) return;
    FTimer->SetInterval(cxScrollInitialInterval);
    FTimer->SetEnabled(true);
  }
  Repaint();
}

// Tracking ends when the capture is lost or the pressed part does not repeat. The first tick
// switches to cxScrollInterval. After each step, the timer keeps running only while the cursor
// stays over the pressed part. A page area therefore stops repeating once the thumb has moved
// under the cursor.
void TcxScrollBar::TimerTick(TObject*) {
  if (!MouseCapture() || !IsRepeatingPart(FPressedPart)) {
    StopTracking();
    return;
  }
  if (FTimer->Interval() == cxScrollInitialInterval) FTimer->SetInterval(cxScrollInterval);
  static constexpr TScrollCode codes[] = {scLineUp, scLineUp, scLineDown, scTrack, scPageUp, scPageDown};
  TcxDestroyGuard guard(this);
  ScrollBy(codes[FPressedPart]);
  if (!guard.Alive()) return;
  TPoint p;
  GetCursorPos(p);
  FTimer->SetEnabled(HitTest(ScreenToClient(p)) == FPressedPart);
}

bool TcxScrollBar::InsideTrackingBand(const TPoint& P) const {
  if (FUnlimitedTracking) return true;
  // The band reaches cxScrollTrackBandAlong beyond the ends of the bar along its axis, and
  // cxScrollTrackBandAcross beyond its sides.
  TRect band = FKind == sbHorizontal
                   ? Rect(-cxScrollTrackBandAlong, -cxScrollTrackBandAcross, Width() + cxScrollTrackBandAlong,
                          Height() + cxScrollTrackBandAcross)
                   : Rect(-cxScrollTrackBandAcross, -cxScrollTrackBandAlong, Width() + cxScrollTrackBandAcross,
                          Height() + cxScrollTrackBandAlong);
  return PtInRect(band, P);
}

void TcxScrollBar::ThumbDragged(const TPoint& P) {
  // Leaving the band abandons the drag: the saved position is restored and reported as scTrack.
  if (!InsideTrackingBand(P)) {
    FThumbDragged = false;
    TcxDestroyGuard guard(this);
    SetPosition(FSavePosition);
    if (guard.Alive()) ScrollBy(scTrack);
    return;
  }
  Integer delta = FKind == sbHorizontal ? P.X - FDownPoint.X : P.Y - FDownPoint.Y;
  // The thumb follows the mouse delta from the press point, clamped so it stays within the track.
  // The position is derived from the thumb, and scTrack is reported only when that position
  // changes.
  Integer start = std::clamp(FSaveThumbStart + delta, TrackStart(), std::max(TrackStart(), TrackEnd() - ThumbLength()));
  SetThumbStart(start);
  CalcPageAreas();
  FThumbDragged = true;
  Repaint();
  Integer pos = PositionFromThumb();
  if (pos != FPosition) {
    FPosition = pos;
    ScrollBy(scTrack);
  }
}

void TcxScrollBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // the OnMouseMove handler may free the bar
  TCustomControl::MouseMove(Shift, X, Y);
  if (!guard.Alive()) return;
  TPoint p{X, Y};
  // During a thumb drag, movement only drags. Otherwise the repeat timer follows whether the
  // cursor is over the pressed part, and the bar repaints on a hot-part change only if that change
  // is visible.
  if (FPressedPart == sbpThumbnail) {
    ThumbDragged(p);
    return;
  }
  TcxScrollBarPart part = HitTest(p);
  if (FPressedPart != sbpNone) FTimer->SetEnabled(part == FPressedPart);
  if (part != FHotPart) {
    FHotPart = part;
    if (HotTracks() || FPressedPart != sbpNone) Repaint();
  }
}

void TcxScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Each step checks the guard separately, because the base MouseUp and StopTracking both run
  // handlers.
  if (guard.Alive()) StopTracking();
  if (guard.Alive()) FHotPart = HitTest(TPoint{X, Y});
}

void TcxScrollBar::StopTracking() {
  if (FPressedPart == sbpNone) return;
  TcxDestroyGuard guard(this);
  // A dragged thumb fixes the final position from its rectangle before scPosition is sent.
  if (FPressedPart == sbpThumbnail) {
    if (FThumbDragged) FPosition = PositionFromThumb();
    FThumbDragged = false;
    ScrollBy(scPosition);
    if (!guard.Alive()) return;
  }
  // After scEndScroll, CalcThumb snaps the thumb from the dragged pixel place to the place that
  // maps exactly to the final position.
  FTimer->SetEnabled(false);
  FPressedPart = sbpNone;
  FHotPart = sbpNone;
  ScrollBy(scEndScroll);
  if (!guard.Alive()) return;
  CalcThumb();
  Invalidate();
}

// ---- Messages ----------------------------------------------------------------------------

void TcxScrollBar::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case CN_HSCROLL:
    case CN_VSCROLL:
      // Scroll notifications are replayed through ScrollBy with the message's scroll code.
      ScrollBy(static_cast<TScrollCode>(TWMScroll(M).ScrollCode()));
      return;
    case WM_ERASEBKGND:
      // Paint covers the whole client area, so the background erase is answered as done without
      // drawing.
      M.Result = 1;
      return;
    case CN_CTLCOLORSCROLLBAR:
      cxPainterImagesSystemPaletteChanged();
      DefaultHandler(M);
      return;
    default:
      TCustomControl::Dispatch(M);
  }
}

// Pressed state and the timer are cleared before the base handles the cancel.
void TcxScrollBar::WMCancelMode(TMessage& M) {
  TcxDestroyGuard guard(this);
  StopTracking();
  if (!guard.Alive()) return;
  TCustomControl::WMCancelMode(M);
}

void TcxScrollBar::CMEnabledChanged(TMessage& M) {
  TCustomControl::CMEnabledChanged(M);
  // Layout is recomputed because CalcThumb hides the thumb of a disabled bar; a bar that becomes
  // disabled also ends tracking.
  CalcRects();
  TcxDestroyGuard guard(this);
  if (!Enabled()) StopTracking();
  if (!guard.Alive()) return;
  Invalidate();
}

void TcxScrollBar::CMVisibleChanged(TMessage& M) {
  TCustomControl::CMVisibleChanged(M);
  if (!Visible()) StopTracking();
}

void TcxScrollBar::CMMouseEnter(TMessage& M) {
  TcxDestroyGuard guard(this);  // the OnMouseEnter handler may free the bar
  TCustomControl::CMMouseEnter(M);
  if (!guard.Alive()) return;
  // A nonzero LParam other than this control means the message concerns another control, and it is
  // ignored.
  if (M.LParam != 0 && M.LParam != reinterpret_cast<LPARAM>(this)) return;
  if (HotTracks() || IsRepeatingPart(FPressedPart)) Repaint();
}

void TcxScrollBar::CMMouseLeave(TMessage& M) {
  TcxDestroyGuard guard(this);  // the OnMouseLeave handler may free the bar
  TCustomControl::CMMouseLeave(M);
  if (!guard.Alive()) return;
  if (M.LParam != 0 && M.LParam != reinterpret_cast<LPARAM>(this)) return;
  if (HotTracks() || IsRepeatingPart(FPressedPart)) {
    // During a thumb drag, FHotPart is kept so the thumb keeps its pressed look, which PartState
    // grants only while FHotPart equals the pressed part.
    if (FPressedPart != sbpThumbnail) FHotPart = sbpNone;
    Invalidate();
  }
}

void TcxScrollBar::CMSysColorChange(TMessage& M) {
  cxPainterImagesSystemPaletteChanged();
  TCustomControl::CMSysColorChange(M);
}

// The minimum thumb length depends on the painter, so it is recalculated before the layout that
// uses it.
void TcxScrollBar::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  CalcMinThumbLength();
  CalcRects();
  Invalidate();
}

void TcxScrollBar::ThemeChanged() {
  CalcMinThumbLength();
  CalcRects();
  cxPainterImagesSystemPaletteChanged();
  Invalidate();
  // The parent is realigned as well, since theme changes can affect the system sizes used for
  // layout.
  if (Parent()) Parent()->Realign();
}
