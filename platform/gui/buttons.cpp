/*
 * Implements a speed button without a window that paints its own face, and a TBitBtn that draws a
 * glyph of its kind before the caption. Three flags drive the speed button's look. FPressed covers
 * a left press until release. FDown is a lasting state that clicks toggle within a group. FMouseIn
 * follows the mouse entering and leaving. Paint turns them into a raised, sunken or flat edge and
 * a centred block of glyph and caption. Setting Down in a group raises every other speed button
 * with the same GroupIndex under the same parent.
 */
#include "platform/gui/buttons.h"

#include "platform/gui/forms.h"

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
  FControlStyle = csCaptureMouse | csDoubleClicks | csClickEvents | csSetCaption;
  // The button takes its parent's colour, so an unpressed face matches the toolbar it sits on.
  SetParentColor(true);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetFlat(bool Value) { FFlat = Value; Invalidate(); }

void TSpeedButton::SetGlyph(TBitmap* Value) {
  // A null bitmap empties the glyph to 0×0, so Paint falls back to the image list.
  if (Value) FGlyph->Assign(Value);
  else FGlyph->SetSize(0, 0);
  Invalidate();
}

void TSpeedButton::SetImages(TImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  // Notification clears FImages when this list is freed.
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TSpeedButton::SetImageIndex(Integer Value) { FImageIndex = Value; Invalidate(); }

void TSpeedButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  // This runs only when the button goes down with a nonzero group and a parent. Every sibling
  // speed button with the same GroupIndex is raised; for example, with A, B and C in group 1,
  // setting B down raises A and C. The siblings' SetDown(false) calls do not scan again.
  if (Value && FGroupIndex && Parent())
    for (Integer i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)); b && b != this && b->FGroupIndex == FGroupIndex)
        b->SetDown(false);
  Invalidate();
}

void TSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TSpeedButton::Click() {
  // A grouped button toggles, so clicking a down button raises it and a whole group may be up.
  // Down changes before the base Click, so OnClick sees the new state.
  if (FGroupIndex) SetDown(!FDown);
  TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A disabled button does not look pressed, but the base MouseDown still runs.
  if (Button == mbLeft && Enabled()) {
    FPressed = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The flag is cleared only if this button set it, so a release without a press here does not
  // repaint.
  if (Button == mbLeft && FPressed) {
    FPressed = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::CMMouseEnter(TMessage& M) {
  TcxDestroyGuard guard(this);  // the OnMouseEnter handler may free the button
  TGraphicControl::CMMouseEnter(M);
  // The guard tells whether the button outlived the handler; if not, its fields are not touched.
  if (!guard.Alive()) return;
  FMouseIn = true;
  if (FFlat) Invalidate();
}

void TSpeedButton::CMMouseLeave(TMessage& M) {
  TcxDestroyGuard guard(this);  // the OnMouseLeave handler may free the button
  TGraphicControl::CMMouseLeave(M);
  if (!guard.Alive()) return;
  FMouseIn = false;
  if (FFlat) Invalidate();
}

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  bool sunken = FPressed || FDown;
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  TRect edge = r;
  // A button that is not flat always has a raised or sunken edge. A flat one shows a thin sunken
  // edge while held or down, a thin raised edge while hovered and enabled, and no edge otherwise.
  if (!FFlat) DrawEdge(c->Handle(), edge, sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  else if (sunken) DrawEdge(c->Handle(), edge, BDR_SUNKENOUTER, BF_RECT);
  else if (FMouseIn && Enabled()) DrawEdge(c->Handle(), edge, BDR_RAISEDINNER, BF_RECT);
  Integer shift = sunken ? 1 : 0;
  Integer gw = 0, gh = 0;
  // The bitmap wins over the image list; an ImageIndex outside 0..Count-1 leaves no glyph, so only
  // the caption is centred.
  if (!FGlyph->Empty()) gw = FGlyph->Width(), gh = FGlyph->Height();
  else if (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count()) gw = FImages->Width(), gh = FImages->Height();
  c->Font()->Assign(Font());
  Integer tw = Caption().empty() ? 0 : c->TextWidth(Caption());
  // The gap is used only when there are both a glyph and a caption.
  Integer spacing = gw && tw ? 4 : 0;
  // r.Right and r.Bottom serve as width and height. For a 23×22 button with a 16×16 glyph and no
  // caption, x = (23-16)/2 = 3 and y = (22-16)/2 = 3, each 4 when sunken.
  Integer x = (r.Right - gw - spacing - tw) / 2 + shift, y = (r.Bottom - gh) / 2 + shift;
  if (!FGlyph->Empty()) {
    FGlyph->SetTransparent(true);
    c->Draw(x, y, FGlyph.get());
  } else if (gw) {
    FImages->Draw(c, x, y, FImageIndex, Enabled());
  }
  if (tw) {
    // The font was copied afresh above, so the grey colour lasts only for this paint.
    if (!Enabled()) c->Font()->SetColor(clGrayText);
    // A clear brush keeps the text cell from painting over the face; the solid style is restored
    // afterwards.
    c->Brush()->SetStyle(bsClear);
    c->TextOut(x + gw + spacing, (r.Bottom - c->TextHeight(Caption())) / 2 + shift, Caption());
    c->Brush()->SetStyle(bsSolid);
  }
}

// ---- TBitBtn -------------------------------------------------------------------------

namespace {

// The kinds' glyphs are drawn in a square of this side.
constexpr Integer GlyphSide = 16;
// Room between the glyph and the caption.
constexpr Integer GlyphSpacing = 4;

// A check mark in green.
void DrawOkGlyph(TCanvas* C, Integer X, Integer Y) {
  C->Pen()->SetColor(clGreen);
  C->Pen()->SetWidth(1);
  // Three one-pixel strokes, each a pixel lower than the last, make a check mark three pixels
  // thick.
  for (Integer d = 0; d < 3; ++d) {
    C->MoveTo(X + 2, Y + 7 + d);
    C->LineTo(X + 6, Y + 11 + d);
    C->LineTo(X + 14, Y + 3 + d);
  }
}

// A red ring crossed by a stroke: no.
void DrawNoGlyph(TCanvas* C, Integer X, Integer Y) {
  C->Pen()->SetColor(clRed);
  C->Pen()->SetWidth(2);
  C->Brush()->SetStyle(bsClear);
  // With a clear brush, Ellipse draws only the two-pixel ring. The pen width returns to 1 after
  // the stroke.
  C->Ellipse(X + 2, Y + 2, X + 15, Y + 15);
  C->MoveTo(X + 4, Y + 4);
  C->LineTo(X + 13, Y + 13);
  C->Pen()->SetWidth(1);
}

}  // namespace

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

void TBitBtn::SetKind(TBitBtnKind Value) {
  // bkCustom leaves caption, ModalResult, Default and Cancel as they were. The other kinds set all
  // three of theirs, and a later SetCaption still replaces their caption.
  FKind = Value;
  switch (Value) {
    case bkOK:
      SetCaption(u"OK");
      SetModalResult(mrOk);
      SetDefault(true);
      break;
    case bkNo:
      SetCaption(u"&No");
      SetModalResult(mrNo);
      SetCancel(true);
      break;
    case bkCustom: break;
  }
  Invalidate();
}

void TBitBtn::DrawFace(HDC DC, const TRect& Rect) {
  // A custom button is drawn by TButton alone.
  if (FKind == bkCustom) return TButton::DrawFace(DC, Rect);
  TRect text = Rect;
  ::DrawText(DC, Caption(), text, DT_SINGLELINE | DT_CALCRECT);
  const Integer textWidth = text.Right - text.Left;
  // This centres glyph, gap and text together. For a face 75 wide with text 20 wide, x =
  // (75-16-4-20)/2 = 17, and the caption starts at 17+16+4 = 37.
  const Integer x = Rect.Left + (Rect.Right - Rect.Left - GlyphSide - GlyphSpacing - textWidth) / 2;
  const Integer y = Rect.Top + (Rect.Bottom - Rect.Top - GlyphSide) / 2;
  DC->Pen()->SetStyle(psSolid);
  if (FKind == bkOK) DrawOkGlyph(DC, x, y);
  else DrawNoGlyph(DC, x, y);
  DC->Brush()->SetStyle(bsClear);
  TRect caption{x + GlyphSide + GlyphSpacing, Rect.Top, Rect.Right, Rect.Bottom};
  DC->Realize();
  ::DrawText(DC, Caption(), caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}
