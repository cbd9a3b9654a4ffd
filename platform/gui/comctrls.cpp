/*
 * Implements a tabbed page control and its sheets. A sheet joins a control through SetPageControl,
 * which parents it and calls InsertPage. The control keeps the ordered FPages list, at most one
 * visible active sheet and a hot tab index for hover highlighting. Tab rectangles are worked out
 * on demand from the caption widths in the current font. The active tab is widened over its
 * neighbours, so it is hit-tested first and painted last. Sheets are aligned inside PageRect below
 * the tab strip, and either side may be freed first.
 */
#include "platform/gui/comctrls.h"

#include <algorithm>

#include "platform/gui/graphics.h"

// ---- TTabSheet ------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks;
  // Aligned to the client area, the sheet fills PageRect once active; it stays hidden until then.
  SetAlign(alClient);
  SetVisible(false);
}

// Leaving the control removes the sheet from FPages, so the control keeps no pointer to a freed
// sheet.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetPageControl(TPageControl* APageControl) {
  if (FPageControl == APageControl) return;
  // The sheet leaves its old control before joining the new one, so it is in at most one control's
  // list.
  if (FPageControl) FPageControl->RemovePage(this);
  FPageControl = APageControl;
  if (APageControl) {
    SetParent(APageControl);
    APageControl->InsertPage(this);
  } else if (!(ComponentState() & csDestroying)) {
    SetParent(nullptr);
  }
}

Integer TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& Pages = FPageControl->FPages;
  return Integer(std::find(Pages.begin(), Pages.end(), this) - Pages.begin());
}

void TTabSheet::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(Color());
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(ClientRect());
}

void TTabSheet::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  if (FPageControl) {
    // A new caption changes tab widths and so the tab positions, so layout and paint are redone.
    FPageControl->Realign();
    FPageControl->Invalidate();
  }
}

// ---- TPageControl ---------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csOpaque | csDoubleClicks;
  SetBounds(0, 0, 289, 193);
  SetParentColor(false);
  SetColor(clBtnFace);
}

TPageControl::~TPageControl() {
  // The sheets may outlive the control (another owner): they forget it.
  for (TTabSheet* Page : FPages) Page->FPageControl = nullptr;
  FPages.clear();
}

TTabSheet* TPageControl::Pages(Integer AIndex) const {
  // An out-of-range index gives nullptr, so SetActivePageIndex(-1) or a miss in IndexOfTabAt
  // changes nothing.
  return AIndex >= 0 && AIndex < PageCount() ? FPages[size_t(AIndex)] : nullptr;
}

void TPageControl::InsertPage(TTabSheet* APage) {
  FPages.push_back(APage);
  // The first sheet inserted becomes active; later sheets are hidden.
  if (!FActivePage)
    SetActivePage(APage);
  else
    APage->SetVisible(false);
  Realign();
  Invalidate();
}

void TPageControl::RemovePage(TTabSheet* APage) {
  auto It = std::find(FPages.begin(), FPages.end(), APage);
  if (It == FPages.end()) return;
  const Integer Index = Integer(It - FPages.begin());
  FPages.erase(It);
  // Indices shift after the erase, so the hot tab is cleared.
  FHotTab = -1;
  if (FActivePage == APage) {
    // This is cleared first, so the equality check in SetActivePage does not stop the replacement.
    FActivePage = nullptr;
    // The neighbour takes its place. Removing index 2 of 4 picks index 2 of the remaining 3, the
    // sheet that followed. Removing index 3 of 4 picks min(3,2) = 2. Removing the only sheet gives
    // Pages(-1), null, so no sheet is active.
    if (!(ComponentState() & csDestroying)) SetActivePage(Pages(std::min(Index, PageCount() - 1)));
  }
  if (!(ComponentState() & csDestroying)) Invalidate();
}

void TPageControl::SetActivePage(TTabSheet* APage) {
  // A sheet of another control is refused. Null hides every sheet.
  if (APage == FActivePage || (APage && APage->FPageControl != this)) return;
  FActivePage = APage;
  for (TTabSheet* Page : FPages) Page->SetVisible(Page == APage);
  if (APage) APage->BringToFront();
  Realign();
  Invalidate();
  // OnChange fires after the visibility and layout have changed.
  if (OnChange) OnChange(this);
}

Integer TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(Integer AIndex) {
  if (TTabSheet* Page = Pages(AIndex)) SetActivePage(Page);
}

void TPageControl::SetHotTrack(bool AValue) {
  FHotTrack = AValue;
  if (!AValue) SetHotTab(-1);
}

Integer TPageControl::TabHeight() {
  Canvas()->Font()->Assign(Font());
  // "Wg" spans both ascender and descender height.
  return Canvas()->TextHeight(u"Wg") + TabTextMargin;
}

TRect TPageControl::TabRect(Integer AIndex) {
  if (AIndex < 0 || AIndex >= PageCount()) return TRect{};
  Canvas()->Font()->Assign(Font());
  const Integer Height = TabHeight();
  Integer X = SelectedTabRise;
  for (Integer I = 0; I < AIndex; ++I) X += Canvas()->TextWidth(FPages[size_t(I)]->Caption()) + 2 * TabTextMargin;
  TRect R{X, SelectedTabRise, X + Canvas()->TextWidth(FPages[size_t(AIndex)]->Caption()) + 2 * TabTextMargin,
          Height};
  // The active tab grows by SelectedTabRise on both sides, rises to the top edge and reaches one
  // pixel lower, over the frame line.
  if (FPages[size_t(AIndex)] == FActivePage) {
    InflateRect(R, SelectedTabRise, 0);
    R.Top = 0;
    R.Bottom += 1;
  }
  return R;
}

Integer TPageControl::IndexOfTabAt(Integer X, Integer Y) {
  // The selected tab overlaps its neighbours: it is looked at first.
  const Integer Active = ActivePageIndex();
  auto Holds = [&](Integer I) {
    const TRect R = TabRect(I);
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
  };
  if (Active >= 0 && Holds(Active)) return Active;
  for (Integer I = 0; I < PageCount(); ++I)
    if (Holds(I)) return I;
  return -1;
}

TRect TPageControl::PageRect() {
  TRect R = ClientRect();
  // The clamp keeps Top from passing Bottom on a short control; the 2-pixel inset leaves the frame
  // clear.
  R.Top = std::min(TabHeight(), R.Bottom);
  InflateRect(R, -2, -2);
  return R;
}

void TPageControl::AlignControls(TControl* AControl, TRect& Rect) {
  // Aligned children, the sheets among them, are confined to the page area.
  IntersectRect(Rect, Rect, PageRect());
  TCustomControl::AlignControls(AControl, Rect);
}

void TPageControl::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  // The frame around the sheets.
  TRect Frame = ClientRect();
  Frame.Top = std::min(TabHeight(), Frame.Bottom);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(clBtnHighlight);
  C->MoveTo(Frame.Left, Frame.Bottom - 1);
  C->LineTo(Frame.Left, Frame.Top);
  C->LineTo(Frame.Right - 1, Frame.Top);
  C->Pen()->SetColor(clBtnShadow);
  C->MoveTo(Frame.Right - 1, Frame.Top);
  C->LineTo(Frame.Right - 1, Frame.Bottom - 1);
  C->LineTo(Frame.Left, Frame.Bottom - 1);
  // Inactive tabs are drawn first, so the active one is drawn over the edges it overlaps.
  for (Integer I = 0; I < PageCount(); ++I)
    if (FPages[size_t(I)] != FActivePage) PaintTab(I);
  if (FActivePage) PaintTab(ActivePageIndex());
}

void TPageControl::PaintTab(Integer AIndex) {
  TCanvas* C = Canvas();
  const TRect R = TabRect(AIndex);
  C->Brush()->SetColor(Color());
  C->FillRect(R);
  C->Pen()->SetColor(clBtnHighlight);
  C->MoveTo(R.Left, R.Bottom - 1);
  C->LineTo(R.Left, R.Top);
  C->LineTo(R.Right - 1, R.Top);
  C->Pen()->SetColor(clBtnShadow);
  C->MoveTo(R.Right - 1, R.Top);
  C->LineTo(R.Right - 1, R.Bottom);
  C->Font()->Assign(Font());
  // The hot tab's caption is drawn in clHighlight.
  if (AIndex == FHotTab) C->Font()->SetColor(clHighlight);
  C->Brush()->SetStyle(bsClear);
  C->Realize();
  TRect Text = R;
  ::DrawText(C->Handle(), FPages[size_t(AIndex)]->Caption(), Text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  C->Brush()->SetStyle(bsSolid);
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // the OnMouseDown handler may free the control
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Tabs change only on a left press, and only if the handler left the control alive.
  if (!guard.Alive() || Button != mbLeft) return;
  if (TTabSheet* Page = Pages(IndexOfTabAt(X, Y))) SetActivePage(Page);
}

void TPageControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // the OnMouseMove handler may free the control
  TCustomControl::MouseMove(Shift, X, Y);
  // Hot tracking follows the mouse only while FHotTrack is on; a miss gives -1, which clears the
  // highlight.
  if (guard.Alive() && FHotTrack) SetHotTab(IndexOfTabAt(X, Y));
}

void TPageControl::CMMouseLeave(TMessage& Message) {
  TcxDestroyGuard guard(this);  // the OnMouseLeave handler may free the control
  TCustomControl::CMMouseLeave(Message);
  if (guard.Alive()) SetHotTab(-1);
}

void TPageControl::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  // A new font changes the tab height, so the sheets are aligned again.
  Realign();
  Invalidate();
}

void TPageControl::SetHotTab(Integer AIndex) {
  // The control repaints only when the hot tab really changes, which keeps mouse moves within one
  // tab cheap.
  if (AIndex == FHotTab) return;
  FHotTab = AIndex;
  Invalidate();
}
