/*
 * Draws buttons through a look-and-feel painter, with per-state colours, glyph strips and an
 * optional drop-down menu. TcxButtonGlyph cuts its bitmap into equal cells and builds each state's
 * image only when it is first drawn, storing it in a TcxGlyphList that a process-wide
 * TcxGlyphCache shares among all glyphs of the same cell size. The cache exists while any glyph
 * object lives, and slots and whole lists are given back as glyphs change or die. TcxCustomButton
 * paints on WM_PAINT: PaintButton chooses the state and colours, then PaintContent places the
 * glyph and caption with cxCalcButtonContentLayout. A click, a press or a key that opens the menu
 * sets FLockDown and posts CM_DROPDOWNPOPUPMENU; DropDownMenuPopup then shows the menu and clears
 * FLockDown and FMenuVisible again.
 */
#include "editors/cxButtons.h"

#include <algorithm>

#include "foundation/cxControls.h"
#include "foundation/cxPopupMenuMessages.h"
#include "foundation/qzThemeManager.h"
#include "platform/gui/actions.h"
#include "platform/gui/forms.h"
#include "platform/gui/imagelist.h"
#include "platform/gui/sysmetrics.h"
#include "platform/gui/windowing.h"

namespace {

// The style code of the Office 11 painter.
constexpr Byte Office11StyleCode = 4;

// Alt or Shift with Up or Down opens the menu of a drop-down part.
bool IsDropDownPartKey(TcxButtonKind AKind, Word AKey, TShiftState AShift) {
  // Either Alt or Shift counts, and only for the split-button kind; Up or Down alone, or with Ctrl
  // only, is left to the button's base handling.
  return AKind == cxbkDropDownButton && (AKey == VK_UP || AKey == VK_DOWN) && (AShift & (ssAlt | ssShift)) != 0;
}
// A pressed-state colour the disabled recolouring maps to the shadow.
constexpr TColor DisabledGrey = 0x808080;
// The fill under an action's picture taken as a glyph: a colour pictures do
// not use (red and blue full, no green), so it can mark the transparent part.
constexpr TColor kActionGlyphBackground = 0xFF00FF;

// System colour constants become their RGB values and the top byte is cleared, so the result
// compares equal to a pixel read from a bitmap.
TColor RGBOf(TColor AColor) { return ColorToRGB(AColor) & 0xFFFFFF; }

}  // namespace

// ---- TcxButtonColors -------------------------------------------------------------------------

void TcxButtonColors::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxButtonColors*>(Source)) {
    std::copy(std::begin(s->FColors), std::end(s->FColors), std::begin(FColors));
    FAssignedColors = s->FAssignedColors;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// clNone and clDefault both unassign the state, putting its colour back to clDefault and clearing
// its bit. Setting a state to the value it already has, with its bit already set, returns early
// and does not repaint.
void TcxButtonColors::SetColor(TcxButtonState AState, TColor Value) {
  const TcxButtonStates bit = cxButtonStateBit(AState);
  if (Value == clNone || Value == clDefault) {
    if ((FAssignedColors & bit) == 0 && FColors[AState] == clDefault) return;
    FAssignedColors &= TcxButtonStates(~bit);
    FColors[AState] = clDefault;
  } else {
    if (FColors[AState] == Value && (FAssignedColors & bit) != 0) return;
    FColors[AState] = Value;
    FAssignedColors |= bit;
  }
  Changed();
}

// Keeps the rule that a state's bit is set only while its colour differs from clDefault. Clearing
// a bit resets that colour, and a bit requested for a state whose colour is still clDefault is
// dropped. Example: asking for the hot bit when no hot colour was set leaves the mask unchanged.
void TcxButtonColors::SetAssignedColors(TcxButtonStates Value) {
  for (Integer s = cxbsDefault; s <= cxbsDisabled; ++s) {
    const TcxButtonStates bit = cxButtonStateBit(TcxButtonState(s));
    if ((Value & bit) == 0) FColors[s] = clDefault;
    if (FColors[s] == clDefault) Value &= TcxButtonStates(~bit);
  }
  if (Value == FAssignedColors) return;
  FAssignedColors = Value;
  Changed();
}

void TcxButtonColors::Changed() {
  if (FOwner) FOwner->Repaint();
}

// ---- TcxGlyphList, TcxGlyphCache -------------------------------------------------------------

TcxGlyphList::TcxGlyphList(Integer AWidth, Integer AHeight) : TImageList(nullptr) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

// Builds a mask where pixels equal to the key become white and all others black. With clDefault,
// the key is the image's bottom-left pixel. The first free slot is reused through Replace; when
// none is free the image is appended and FUsed grows to Count. A failed Add returns -1 and marks
// nothing as used.
Integer TcxGlyphList::AddImage(TBitmap* AImage, TColor AMaskColor) {
  const TColor key =
      RGBOf(AMaskColor == clDefault ? AImage->PixelColor(0, AImage->Height() - 1) : AMaskColor);
  TBitmap mask(AImage->Width(), AImage->Height(), pf24bit);
  for (Integer y = 0; y < AImage->Height(); ++y)
    for (Integer x = 0; x < AImage->Width(); ++x)
      mask.Canvas()->SetPixels(x, y, RGBOf(AImage->PixelColor(x, y)) == key ? clWhite : clBlack);
  const auto free = std::find(FUsed.begin(), FUsed.end(), false);
  Integer index = static_cast<Integer>(free - FUsed.begin());
  if (free == FUsed.end()) {
    index = Add(AImage, &mask);
    if (index < 0) return -1;
    FUsed.resize(static_cast<size_t>(Count()), false);
  } else {
    Replace(index, AImage, &mask);
  }
  FUsed[static_cast<size_t>(index)] = true;
  ++FUsedCount;
  return index;
}

// Out-of-range or unused indexes are ignored, so releasing the same slot twice cannot push
// FUsedCount below zero. The image stays in the list until AddImage reuses its slot.
void TcxGlyphList::ReleaseImage(Integer AIndex) {
  if (!IsSlotUsed(AIndex)) return;
  FUsed[static_cast<size_t>(AIndex)] = false;
  --FUsedCount;
}

bool TcxGlyphList::IsSlotUsed(Integer AIndex) const {
  return AIndex >= 0 && AIndex < static_cast<Integer>(FUsed.size()) && FUsed[static_cast<size_t>(AIndex)];
}

TcxGlyphCache::~TcxGlyphCache() = default;

// Searches the newest lists first and creates a list for any cell size not seen yet. The cache
// owns every list.
TcxGlyphList* TcxGlyphCache::GetList(Integer AWidth, Integer AHeight) {
  for (auto it = FLists.rbegin(); it != FLists.rend(); ++it)
    if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return it->get();
  FLists.push_back(std::make_unique<TcxGlyphList>(AWidth, AHeight));
  return FLists.back().get();
}

// Releasing a list's last used slot erases and frees that list, so AList is dangling afterwards;
// ReleaseImages clears its FList pointer for this reason.
void TcxGlyphCache::ReleaseImage(TcxGlyphList* AList, Integer AIndex) {
  AList->ReleaseImage(AIndex);
  if (AList->UsedCount() > 0) return;
  std::erase_if(FLists, [AList](const std::unique_ptr<TcxGlyphList>& L) { return L.get() == AList; });
}

namespace {

// The cache is created by the first TcxButtonGlyph; GGlyphCount counts the glyph objects currently
// alive.
std::unique_ptr<TcxGlyphCache> GGlyphCache;
Integer GGlyphCount = 0;

}  // namespace

TcxGlyphCache* cxGlyphCache() { return GGlyphCache.get(); }

// ---- TcxButtonGlyph --------------------------------------------------------------------------

TcxButtonGlyph::TcxButtonGlyph() : FGlyph(std::make_unique<TBitmap>()) {
  if (!GGlyphCache) GGlyphCache = std::make_unique<TcxGlyphCache>();
  ++GGlyphCount;
}

TcxButtonGlyph::~TcxButtonGlyph() {
  ReleaseImages();
  // The cache is freed only when the last glyph is gone and no list is left in it.
  if (--GGlyphCount == 0 && GGlyphCache && GGlyphCache->ListCount() == 0) GGlyphCache.reset();
}

// The cell count is taken from the bitmap whenever its width is a whole multiple of its height.
// Example: 64×16 gives 4 cells; a count above cxMaxNumGlyphs becomes 1. With other proportions the
// previous count is kept. A null or empty bitmap leaves a fresh empty one.
void TcxButtonGlyph::SetGlyph(TBitmap* AValue) {
  if (AValue && !AValue->Empty()) {
    FGlyph->Assign(AValue);
    const Integer w = FGlyph->Width(), h = FGlyph->Height();
    if (h > 0 && w % h == 0) {
      const Integer n = w / h;
      FNumGlyphs = n >= 1 && n <= cxMaxNumGlyphs ? n : 1;
    }
  } else {
    FGlyph = std::make_unique<TBitmap>();
  }
  Changed();
}

// Counts below 1 are ignored; larger counts are capped at cxMaxNumGlyphs.
void TcxButtonGlyph::SetNumGlyphs(Integer Value) {
  if (Value < 1) return;
  Value = std::min(Value, cxMaxNumGlyphs);
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  Changed();
}

void TcxButtonGlyph::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  Changed();
}

// An empty bitmap gives 0×0, which makes ImageIndexForState return -1 so nothing is drawn.
TSize TcxButtonGlyph::CellSize() const {
  if (FGlyph->Empty()) return {};
  return {FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
}

// Pressed uses the down cell only when the strip has at least three cells. Hot, default and normal
// all use the up cell.
TcxButtonGlyphImage TcxButtonGlyph::ImageOfState(TcxButtonState AState) const {
  switch (AState) {
    case cxbsPressed: return FNumGlyphs < 3 ? cxgiUp : cxgiDown;
    case cxbsDisabled: return cxgiDisabled;
    default: return cxgiUp;
  }
}

// When the strip has fewer cells than the image's position needs, the first cell is used.
Integer TcxButtonGlyph::CellOfImage(TcxButtonGlyphImage AImage) const {
  return AImage < FNumGlyphs ? Integer(AImage) : 0;
}

// Images are cached per image kind, not per state, so states that map to the same cell share one
// slot. The list is fetched for the cell size on first use. Fixed transparent mode masks by
// FTransparentColor. Otherwise, and for the disabled image, the mask takes the built bitmap's
// bottom-left pixel as key, which BuildImage fills with the key colour. A failed AddImage stores
// -1, so the next draw tries again.
Integer TcxButtonGlyph::ImageIndexForState(TcxButtonState AState) {
  const TSize cell = CellSize();
  if (FGlyph->Empty() || cell.cx == 0 || !GGlyphCache) return -1;
  const TcxButtonGlyphImage image = ImageOfState(AState);
  Integer& index = FImageIndexes[image];
  if (index >= 0) return index;
  if (!FList) FList = GGlyphCache->GetList(cell.cx, cell.cy);
  const std::unique_ptr<TBitmap> bitmap = BuildImage(image);
  const bool fixed = image != cxgiDisabled && FGlyph->TransparentMode() == tmFixed;
  index = FList->AddImage(bitmap.get(), fixed ? FTransparentColor : clDefault);
  return index;
}

// Cells are copied pixel by pixel; transparent pixels keep the key colour
// (the glyph's transparent colour for a fixed-mode bitmap, else the
// bitmap's own bottom-left colour) so that Draw can leave them out.
std::unique_ptr<TBitmap> TcxButtonGlyph::BuildImage(TcxButtonGlyphImage AImage) const {
  const TSize cell = CellSize();
  // Fixed mode takes the glyph's own transparent colour; otherwise the colour the bitmap reports
  // as transparent.
  const TColor key = RGBOf(FGlyph->TransparentMode() == tmFixed ? FTransparentColor : FGlyph->TransparentColor());
  auto result = std::make_unique<TBitmap>(cell.cx, cell.cy, pf32bit);
  TCanvas* c = result->Canvas();
  const Integer x0 = CellOfImage(AImage) * cell.cx;
  auto source = [&](Integer x, Integer y) { return FGlyph->PixelColor(x0 + x, y); };
  for (Integer y = 0; y < cell.cy; ++y)
    for (Integer x = 0; x < cell.cx; ++x) c->SetPixels(x, y, key);
  if (AImage != cxgiDisabled) {
    for (Integer y = 0; y < cell.cy; ++y)
      for (Integer x = 0; x < cell.cx; ++x) c->SetPixels(x, y, source(x, y));
  } else if (FNumGlyphs < 2) {
    // Embossed from the up cell: highlight one pixel right and down, then
    // the shadow in place.
    for (Integer y = 0; y + 1 < cell.cy; ++y)
      for (Integer x = 0; x + 1 < cell.cx; ++x)
        if (source(x, y) != key) c->SetPixels(x + 1, y + 1, clBtnHighlight);
    for (Integer y = 0; y < cell.cy; ++y)
      for (Integer x = 0; x < cell.cx; ++x)
        if (source(x, y) != key) c->SetPixels(x, y, clBtnShadow);
  } else {
    // The strip's own disabled cell, recoloured to the system colours.
    for (Integer y = 0; y < cell.cy; ++y)
      for (Integer x = 0; x < cell.cx; ++x) {
        const TColor p = source(x, y);
        // Only pure white and that exact grey are remapped; every other pixel, including the key,
        // is copied unchanged.
        c->SetPixels(x, y, p == RGBOf(clWhite) ? clBtnHighlight : p == DisabledGrey ? clBtnShadow : p);
      }
  }
  result->SetTransparentColor(key);
  return result;
}

void TcxButtonGlyph::Draw(TcxCanvas* ACanvas, const TPoint& P, TcxButtonState AState) {
  const Integer index = ImageIndexForState(AState);
  if (index >= 0) FList->Draw(ACanvas->Canvas(), P.X, P.Y, index);
}

// Gives each cached slot back to the cache, which may free the list. FList is cleared for that
// reason, and the next draw fetches a list again.
void TcxButtonGlyph::ReleaseImages() {
  for (Integer& index : FImageIndexes) {
    if (index >= 0 && FList && GGlyphCache) GGlyphCache->ReleaseImage(FList, index);
    index = -1;
  }
  FList = nullptr;
}

// Every glyph change drops the built images so the next Draw rebuilds them from the new bitmap,
// then tells the owner through OnChange.
void TcxButtonGlyph::Changed() {
  ReleaseImages();
  OnChange(this);
}

// ---- Layout ----------------------------------------------------------------------------------

TcxButtonContentLayout cxCalcButtonContentLayout(const TSize& AClient, const TSize& AGlyph, const TSize& ACaption,
                                                 TButtonLayout ALayout, Integer AMargin, Integer ASpacing,
                                                 bool ARightToLeft, Integer AShift) {
  // Right-to-left swaps only the left and right layouts; top and bottom are unchanged.
  if (ARightToLeft && ALayout == blGlyphLeft)
    ALayout = blGlyphRight;
  else if (ARightToLeft && ALayout == blGlyphRight)
    ALayout = blGlyphLeft;
  const bool horizontal = ALayout == blGlyphLeft || ALayout == blGlyphRight;
  // A glyph needs both a width and a height; a caption counts with either one.
  const bool hasGlyph = AGlyph.cx > 0 && AGlyph.cy > 0;
  const bool hasCaption = ACaption.cx > 0 || ACaption.cy > 0;
  const TSize g = hasGlyph ? AGlyph : TSize{};
  const TSize t = hasCaption ? ACaption : TSize{};

  TPoint glyph, text;
  if (horizontal) {
    glyph.Y = (AClient.cy - g.cy) / 2;
    // The extra 1 moves the text up when the leftover space is odd. Example: client 21, caption 13
    // gives 3, where (21-13)/2 would give 4.
    text.Y = (AClient.cy - t.cy - 1) / 2;
  } else {
    glyph.X = (AClient.cx - g.cx) / 2;
    text.X = (AClient.cx - t.cx) / 2;
  }

  // Along the layout axis.
  const Integer c = horizontal ? AClient.cx : AClient.cy;
  const Integer gl = horizontal ? g.cx : g.cy;
  const Integer tl = horizontal ? t.cx : t.cy;
  Integer m = AMargin, s = ASpacing;
  // -1 means automatic. Both -1 split the free length into thirds; margin -1 centres glyph,
  // spacing and text together; spacing -1 splits what remains after the margin. Example: c=100,
  // gl=16, tl=40, both -1 gives m=s=14, glyph at 14 and text at 44.
  if (!hasGlyph || !hasCaption) s = 0;
  if (m == -1 && s == -1)
    m = s = (c - (tl + gl)) / 3;
  else if (m == -1)
    m = (c - (s + gl + tl)) / 2;
  else if (s == -1)
    s = (c - m - gl - tl) / 2;

  Integer glyphAt = 0, textAt = 0;
  // Glyph-right and glyph-bottom layouts count from the far end. Example: c=100, m=4, gl=16, s=4,
  // tl=40 puts the glyph at 80 and the text at 36.
  if (ALayout == blGlyphLeft || ALayout == blGlyphTop) {
    glyphAt = m;
    textAt = m + gl + s;
  } else {
    glyphAt = c - m - gl;
    textAt = glyphAt - s - tl;
  }
  (horizontal ? glyph.X : glyph.Y) = glyphAt;
  (horizontal ? text.X : text.Y) = textAt;

  TcxButtonContentLayout result;
  // AShift moves both parts by the same amount on both axes.
  result.GlyphPos = Point(glyph.X + AShift, glyph.Y + AShift);
  result.TextRect = Bounds(text.X + AShift, text.Y + AShift, t.cx, t.cy);
  return result;
}

// Places the menu under the button, aligned left, centre or right, and moves it above when it
// would pass the work area bottom. Example: origin Y 700, button 23, menu 100, bottom 768: 823
// overflows, so Y becomes 598 and the menu ends 2 pixels above the button.
TPoint cxDropDownMenuPoint(const TPoint& AOrigin, const TSize& AButton, TPopupAlignment AAlignment,
                           Integer AMenuHeight, Integer AWorkAreaBottom) {
  TPoint p = Point(0, AButton.cy);
  if (AAlignment == paRight)
    p.X = AButton.cx;
  else if (AAlignment == paCenter)
    p.X = AButton.cx / 2;
  p.X += AOrigin.X;
  p.Y += AOrigin.Y;
  if (p.Y + AMenuHeight > AWorkAreaBottom) p.Y -= AMenuHeight + AButton.cy + 2;
  return p;
}

// ---- TcxCustomButton -------------------------------------------------------------------------

TcxCustomButton::TcxCustomButton(TComponent* AOwner)
    : TButton(AOwner),
      FLookAndFeel(std::make_unique<TcxLookAndFeel>(this)),
      FColors(std::make_unique<TcxButtonColors>(this)) {
  // The button paints every pixel of itself.
  SetControlStyle(ControlStyle() | csOpaque);
  SetDoubleBuffered(true);
  FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxCustomButton::LookAndFeelChanged);
}

// The window is recreated when it exists, then invalidated.
void TcxCustomButton::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  if (HandleAllocated()) RecreateWnd();
  Repaint();
}

// Creates the glyph on first access from GlyphClass(). An object that is not a TcxButtonGlyph is
// deleted and EInvalidOperation is thrown, so FGlyph is never left holding a wrong type.
TcxButtonGlyph* TcxCustomButton::ButtonGlyph() const {
  if (!FGlyph) {
    TObject* glyph = GlyphClass()->Create();
    FGlyph.reset(dynamic_cast<TcxButtonGlyph*>(glyph));
    if (!FGlyph) {
      delete glyph;
      throw EInvalidOperation(u"The glyph class of a button must be a TcxButtonGlyph");
    }
    auto* self = const_cast<TcxCustomButton*>(this);
    FGlyph->OnChange = TNotifyEvent(self, &TcxCustomButton::GlyphChanged);
  }
  return FGlyph.get();
}

// Handlers are cleared first so no notification reaches a button being destroyed, and the menu's
// free notification is removed.
TcxCustomButton::~TcxCustomButton() {
  if (FGlyph) FGlyph->OnChange = nullptr;
  FLookAndFeel->OnChanged = nullptr;
  SetDropDownMenu(nullptr);
}

// Only invalidates; the actual painting happens on the next WM_PAINT.
void TcxCustomButton::Repaint() { Invalidate(); }

void TcxCustomButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TButton::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  // A glyph already set on the button is never replaced by the action's picture.
  if (!action || !action->ActionList() || !ButtonGlyph()->Glyph()->Empty()) return;
  TImageList* images = action->ActionList()->Images();
  const Integer index = action->ImageIndex();
  if (!images || index < 0 || index >= images->Count()) return;
  // The picture's transparent pixels keep the fill, which the glyph then
  // takes as its transparent colour (the bitmap's bottom-left pixel).
  TBitmap picture(images->Width(), images->Height(), pf32bit);
  picture.Canvas()->Brush()->SetColor(kActionGlyphBackground);
  picture.Canvas()->FillRect(Rect(0, 0, images->Width(), images->Height()));
  images->Draw(picture.Canvas(), 0, 0, index);
  SetGlyph(&picture);
}

// The free notification lets Notification clear FDropDownMenu when that menu is destroyed.
void TcxCustomButton::SetDropDownMenu(TPopupMenu* Value) {
  if (Value == FDropDownMenu) return;
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

void TcxCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButton::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

void TcxCustomButton::SetKind(TcxButtonKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  if (HandleAllocated()) RecreateWnd();
  Repaint();
}

void TcxCustomButton::SetLayout(TButtonLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Repaint();
}

// -1 means automatic (see cxCalcButtonContentLayout); smaller values are ignored.
void TcxCustomButton::SetMargin(Integer Value) {
  if (Value < -1 || Value == FMargin) return;
  FMargin = Value;
  Repaint();
}

void TcxCustomButton::SetSpacing(Integer Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Repaint();
}

void TcxCustomButton::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  Repaint();
}

// The Office 11 style is replaced by the native painter when the button theme class is available,
// otherwise by the standard painter.
TcxCustomLookAndFeelPainterClass TcxCustomButton::GetPainter() const {
  TcxCustomLookAndFeelPainterClass painter = FLookAndFeel->GetPainterClass();
  if (painter && PainterOf(painter)->StyleCode() == Office11StyleCode) {
    TcxCustomLookAndFeelPainterClass native = NativeLookAndFeelPainter();
    painter = native && ThemeClassAvailable(thcButton) ? native : LookAndFeelPainterOfKind(lfStandard);
  }
  return painter;
}

// Checked in this order: disabled, pressed, hot, focused or default, normal. Mouse capture counts
// as pressed unless FLockDown is set, so the press that opens a menu is shown through FMenuVisible
// instead.
TcxButtonState TcxCustomButton::CurrentState() const {
  if (!Enabled()) return cxbsDisabled;
  const bool pressed = (GetCaptureControl() == this && !FLockDown) || FMenuVisible;
  if (pressed) return cxbsPressed;
  if (FMouseInControl) return cxbsHot;
  if (Focused() || Default()) return cxbsDefault;
  return cxbsNormal;
}

// The handler may swap AMenu for another menu or set handled, which stops the menu from being
// shown.
bool TcxCustomButton::DoDropDownMenuPopup(TPopupMenu*& AMenu) {
  bool handled = false;
  OnDropDownMenuPopup(this, AMenu, handled);
  return handled;
}

// A keyboard click on a drop-down button opens its menu. For the other non-standard kinds, a click
// after a press that MouseDown already handled is swallowed once and the flag is reset. A keyboard
// click on a split button, or a press on its main part, fires the normal click.
void TcxCustomButton::Click() {
  if (FKind == cxbkDropDown && !FMenuVisible && !FIsMouseClick) {
    OpenDropDownMenu();
    return;
  }
  if (FKind != cxbkStandard && FIsMouseClick) {
    FIsMouseClick = false;
    return;
  }
  FIsMouseClick = false;
  TButton::Click();
}

// A left press opens the menu when anywhere on a drop-down button, or on the last
// cxDropDownPartWidth pixels of a split button. If the menu is already open, the press is only
// marked, so the Click that follows does nothing.
void TcxCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && FKind != cxbkStandard) {
    if (FMenuVisible) {
      FIsMouseClick = true;
      Repaint();
    } else if (FKind == cxbkDropDown || X >= ClientWidth() - cxDropDownPartWidth) {
      FIsMouseClick = true;
      OpenDropDownMenu();
    }
  }
  TButton::MouseDown(Button, Shift, X, Y);
}

void TcxCustomButton::KeyDown(Word& Key, TShiftState Shift) {
  if (IsDropDownPartKey(FKind, Key, Shift)) {
    Key = 0;
    OpenDropDownMenu();
    return;
  }
  TButton::KeyDown(Key, Shift);
}

// Posting the message delays the menu until the current message finishes; without a window handle
// the menu opens at once.
void TcxCustomButton::OpenDropDownMenu() {
  FLockDown = true;
  if (HandleAllocated())
    PostMessage(Handle(), CM_DROPDOWNPOPUPMENU, 0, 0);
  else
    DropDownMenuPopup();
}

void TcxCustomButton::DropDownMenuPopup() {
  TPopupMenu* menu = FDropDownMenu;
  if (FKind == cxbkStandard) {
    FLockDown = false;
    return;
  }
  TcxDestroyGuard guard(this);  // the handler, or a command of the menu, may free the button
  const bool handled = DoDropDownMenuPopup(menu);
  if (!guard.Alive()) return;
  // When the handler handled the event, or there is no menu, only the lock is cleared.
  if (handled || !menu) {
    FLockDown = false;
    return;
  }
  FMenuVisible = true;
  Repaint();
  const TPoint origin = ClientToScreen(Point(0, 0));
  const TRect work = GetMonitorWorkArea(origin);
  // The menu height is estimated as its item count times the system menu item height.
  const TPoint p = cxDropDownMenuPoint(origin, TSize{Width(), Height()}, FPopupAlignment,
                                       menu->Items()->Count() * GetSystemMetrics(SM_CYMENU), work.Bottom);
  const TPopupAlignment saved = menu->Alignment();
  menu->SetAlignment(FPopupAlignment);
  menu->SetPopupComponent(this);
  // The alignment is restored only if the menu still exists after it closes.
  TWeakRef<TPopupMenu> shownMenu(menu);
  ShowPopupMenu(menu, p);
  if (shownMenu) menu->SetAlignment(saved);
  if (!guard.Alive()) return;
  TPoint cursor;
  // The hot state is recomputed from the cursor position, because the mouse may have left the
  // button while the menu was open.
  FMouseInControl = GetCursorPos(cursor) && PtInRect(ClientRect(), ScreenToClient(cursor));
  FMenuVisible = false;
  FLockDown = false;
  Repaint();
}

// Any component that is not a popup menu is stored as none.
void TcxCustomButton::SetPopupMenu(TComponent* Value) {
  TButton::SetPopupMenu(IsPopupMenuComponent(Value) ? Value : nullptr);
}

void TcxCustomButton::DoContextPopup(const TPoint& MousePos, bool& Handled) {
  TButton::DoContextPopup(MousePos, Handled);
  if (!Handled) Handled = ShowContextPopupMenu(this, PopupMenu(), MousePos);
}

void TcxCustomButton::Dispatch(TMessage& Message) {
  if (HandlePopupMenuMessage(this, PopupMenu(), TcxPopupMenuShortCutKeys::KeyDown, Message)) return;
  switch (Message.Msg) {
    case WM_PAINT:
      if (HDC dc = reinterpret_cast<HDC>(Message.WParam)) {
        TcxCanvas canvas(dc);
        PaintButton(&canvas, CurrentState());
      }
      return;
    case CM_DROPDOWNPOPUPMENU: DropDownMenuPopup(); return;
    case CM_WANTSPECIALKEY:
      // The keys of the drop-down part are the button's, not the form's
      // arrow navigation.
      if (IsDropDownPartKey(FKind, static_cast<Word>(Message.WParam), KeyboardStateToShiftState())) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      // The base runs first, and any enter or leave handler runs there. Hot state then follows
      // only when the painter hot-tracks buttons and the button is enabled.
      const bool inside = Message.Msg == CM_MOUSEENTER;
      TcxDestroyGuard guard(this);  // the enter or leave handler may free the button
      TButton::Dispatch(Message);
      if (!guard.Alive()) return;
      const TcxCustomLookAndFeelPainterClass painter = GetPainter();
      if (painter && PainterOf(painter)->HotTracksButtons() && Enabled() && inside != FMouseInControl) {
        FMouseInControl = inside;
        Repaint();
      }
      return;
    }
    case CM_ENABLEDCHANGED:
      // Clearing the hot flag here means a button that is re-enabled does not start out painted as
      // hot.
      FMouseInControl = false;
      break;
    default: break;
  }
  TButton::Dispatch(Message);
}

void TcxCustomButton::PaintButton(TcxCanvas* ACanvas, TcxButtonState AState) {
  if (!GetPainter()) return;
  const TcxCustomLookAndFeelPainter* painter = PainterOf(GetPainter());
  const TRect client = ClientRect();
  TRect content = client;
  TRect part;
  TcxButtonState mainState = AState;
  // A drop-down button paints as pressed the whole time its menu is open.
  if (FKind == cxbkDropDown && FMenuVisible) mainState = AState = cxbsPressed;
  // The main part reaches 2 pixels under the arrow part. While the arrow part has opened the menu,
  // the main part is drawn normal and only the arrow is drawn pressed.
  if (FKind == cxbkDropDownButton) {
    part = Rect(client.Right - cxDropDownPartWidth, client.Top, client.Right, client.Bottom);
    content.Right = part.Left + 2;
    if (FLockDown && mainState == cxbsPressed) mainState = cxbsNormal;
  }

  // The caption takes the painter's text colour unless OnGetDrawParams
  // changes the font.
  const TColor textColor = painter->ButtonGlyphColor(mainState);
  TFont font;
  font.Assign(Font());
  font.SetColor(textColor);
  TColor color = FColors->Color(mainState);
  OnGetDrawParams(this, mainState, &font, color);
  ACanvas->SetFont(&font);
  painter->PaintCaptionButton(ACanvas, content, textColor, color, true, mainState, String());
  ACanvas->SetFont(&font);
  PaintContent(ACanvas, content, mainState, painter);

  if (FKind == cxbkDropDownButton) {
    painter->PaintCaptionButton(ACanvas, part, textColor, color, true, AState, String());
    painter->PaintButtonArrow(ACanvas, part, adDown, AState);
  }
  // There is no focus frame while the menu is open or the button is disabled.
  if ((Focused() || Default()) && !FMenuVisible && AState != cxbsDisabled)
    ACanvas->DrawFocusFrame(painter->FocusRectOfButton(content));
}

void TcxCustomButton::PaintContent(TcxCanvas* ACanvas, const TRect& AClient, TcxButtonState AState,
                                   const TcxCustomLookAndFeelPainter* APainter) {
  const Integer shift = AState == cxbsPressed ? APainter->PressedContentShift() : 0;
  const TSize glyph = ButtonGlyph()->CellSize();
  const String caption = Caption();
  TSize text;
  if (!caption.empty()) {
    // Word wrap applies only when there is no glyph. The text is measured against the client width
    // with zero height, so the rectangle grows to fit the text.
    TcxTextFlags flags = cxAlignHCenter | cxShowPrefix;
    if (FWordWrap && glyph.cx == 0)
      flags |= cxWordBreak;
    else
      flags |= cxSingleLine;
    TRect r = Rect(0, 0, AClient.Right - AClient.Left, 0);
    ACanvas->MeasureTextRect(caption, r, flags);
    text = {r.Right - r.Left, r.Bottom - r.Top};
  }
  const TcxButtonContentLayout layout =
      cxCalcButtonContentLayout(TSize{AClient.Right - AClient.Left, AClient.Bottom - AClient.Top}, glyph, text,
                                FLayout, FMargin, FSpacing, false, shift);

  // The glyph and caption are clipped to the inside of the painter's frame, and the previous clip
  // region is restored afterwards.
  TcxRegion* saved = ACanvas->CopyClipRegion();
  TRect clip = AClient;
  const Integer frame = APainter->ButtonFrameWidth(AState);
  InflateRect(clip, -frame, -frame);
  ACanvas->ClipToRect(clip);
  ButtonGlyph()->Draw(ACanvas, Point(AClient.Left + layout.GlyphPos.X, AClient.Top + layout.GlyphPos.Y), AState);
  if (!caption.empty()) {
    TRect r = layout.TextRect;
    OffsetRect(r, AClient.Left, AClient.Top);
    const TcxTextFlags flags =
        cxAlignHCenter | cxAlignVCenter | cxShowPrefix | (FWordWrap && glyph.cx == 0 ? cxWordBreak : cxSingleLine);
    ACanvas->GetBrush()->SetStyle(bsClear);
    if (AState == cxbsDisabled) {
      const TColor fontColor = ACanvas->GetFont()->Color();
      TRect shadow = r;
      OffsetRect(shadow, 1, 1);
      // Embossed: the highlight one pixel down and right, then the caption
      // in the font's colour (the painter's, or what OnGetDrawParams chose).
      ACanvas->GetFont()->SetColor(clBtnHighlight);
      ACanvas->DrawTextWithFlags(caption, shadow, true, flags);
      ACanvas->GetFont()->SetColor(fontColor);
      ACanvas->DrawTextWithFlags(caption, r, true, flags);
    } else {
      ACanvas->DrawTextWithFlags(caption, r, true, flags);
    }
  }
  ACanvas->ApplyClipRegion(saved, roCopy, true);
}
