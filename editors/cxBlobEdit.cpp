/*
 * Implements a blob editor that shows a memo, picture, OLE or binary value as a caption, a short
 * text or an icon, and edits memo and picture values in a popup. The properties turn the automatic
 * kind into a fixed one on first use, asking the data's default-values provider; every reader goes
 * through BlobEditKind. The view data fills a TcxBlobEditViewInfo with either a centred icon from
 * one glyph strip, drawn once and shared by every editor, or the text; Render paints that. On
 * opening, the edit builds or reuses a popup memo or image, copies its settings and value, and
 * adds OK and Cancel buttons to the popup's panel. On closing, a modified value is written back
 * when accepted or when AlwaysSaveData holds, and the glyph strip lives until cxBlobEditFinalize.
 */
#include "editors/cxBlobEdit.h"

#include "editors/cxEditPaintUtils.h"
#include "editors/cxEditTextUtils.h"
#include "foundation/cxGraphics.h"
#include "platform/gui/sysmetrics.h"
#include "platform/rtl/sysutils.h"

namespace {

// A function-local static holds the one image list shared by every blob editor; GetBlobEditGlyphs
// fills it on first use and cxBlobEditFinalize empties it.
std::unique_ptr<TImageList>& GlyphsSlot() {
  static std::unique_ptr<TImageList> s;
  return s;
}

// Decides between the faint and the filled icon: Null, unassigned and a zero-length text all count
// as empty, so "" shows the faint form.
bool IsEmptyBlobValue(const Variant& AValue) {
  return VarIsNullOrEmpty(AValue) || (VarIsStr(AValue) && VarToStr(AValue).empty());
}

// The first half of a UTF-16 surrogate pair; BlobMemoShortText uses it so that a cut never keeps a
// half pair at the end.
bool IsHighSurrogate(Char c) { return c >= 0xD800 && c <= 0xDBFF; }

// ---- The glyphs, drawn once: a page, lines of text, a landscape, a linked box.

constexpr TColor GlyphInk = TColor(0x000000);
constexpr TColor GlyphPaper = TColor(0xFFFFFF);
constexpr TColor GlyphSky = TColor(0xF0C080);
constexpr TColor GlyphHill = TColor(0x308030);
constexpr TColor GlyphSun = TColor(0x00C0FF);
constexpr TColor GlyphLink = TColor(0x800000);
constexpr TColor GlyphFaint = TColor(0xB0B0B0);

// The paper outline behind every glyph: a rectangle from X+2 to X+14 across and 1 to 15 down,
// inside the glyph's cell that starts at X.
void DrawPage(TCanvas* C, Integer X) {
  C->Pen()->SetColor(GlyphInk);
  C->Brush()->SetColor(GlyphPaper);
  C->Rectangle(X + 2, 1, X + 14, 15);
}

// The empty form of each kind shows its mark faintly, the filled form in colour.
void DrawGlyph(TCanvas* C, Integer AIndex) {
  // Glyph i takes its own cell in the strip, starting i glyph widths from the left; index 3 starts
  // at 3 × cxBlobGlyphSize.
  const Integer x = AIndex * cxBlobGlyphSize;
  // Glyphs come in pairs per kind: the even index is the empty form, the odd one the filled form.
  const bool filled = AIndex % 2 == 1;
  const TColor ink = filled ? GlyphInk : GlyphFaint;
  DrawPage(C, x);
  C->Pen()->SetColor(ink);
  C->Brush()->SetColor(ink);
  // Rounds the index down to even, so 4 and 5 both reach the same case and differ only in colour;
  // an even index that matches no case label draws the OLE box.
  switch (AIndex / 2 * 2) {
    case cxBlobGlyphBlob:  // binary: rows of bits
      // Three rows and three columns of 2-pixel squares at offsets 4, 7 and 10.
      for (Integer row = 4; row <= 10; row += 3)
        for (Integer col = 4; col <= 10; col += 3) C->FillRect(TRect{x + col, row, x + col + 2, row + 2});
      break;
    case cxBlobGlyphMemo:  // text: lines
      // Five lines at rows 4, 6, 8, 10 and 12; the last stops at 9 so it reads as the short end of
      // a paragraph.
      for (Integer row = 4; row <= 12; row += 2) {
        C->MoveTo(x + 4, row);
        C->LineTo(x + (row == 12 ? 9 : 12), row);
      }
      break;
    case cxBlobGlyphPict:  // picture: sky, sun and hill
      // The sky fills the page in the filled form and stays paper-coloured in the empty one.
      C->Brush()->SetColor(filled ? GlyphSky : GlyphPaper);
      C->FillRect(TRect{x + 3, 2, x + 13, 14});
      C->Brush()->SetColor(filled ? GlyphSun : GlyphFaint);
      C->FillRect(TRect{x + 9, 4, x + 12, 7});
      C->Brush()->SetColor(filled ? GlyphHill : GlyphFaint);
      C->Pen()->SetColor(filled ? GlyphHill : GlyphFaint);
      C->Polygon({{x + 3, 13}, {x + 7, 7}, {x + 12, 13}});
      break;
    default:  // OLE: a linked box
      C->Pen()->SetColor(filled ? GlyphLink : GlyphFaint);
      C->Brush()->SetColor(GlyphPaper);
      C->Rectangle(x + 4, 4, x + 9, 9);
      C->Rectangle(x + 7, 7, x + 12, 12);
      break;
  }
}

// The editor kind of a blob kind the data reports.
TcxBlobEditKind KindOfDataBlobKind(Integer ABlobKind) {
  // Any blob kind the data reports that is not graphic, memo or OLE is shown as a binary value.
  switch (ABlobKind) {
    case cxBlobKindGraphic: return bekPict;
    case cxBlobKindMemo: return bekMemo;
    case cxBlobKindOle: return bekOle;
    default: return bekBlob;
  }
}

}  // namespace

// Draws the strip only on first use. Afterwards the same list is returned until cxBlobEditFinalize
// resets the slot.
TImageList* GetBlobEditGlyphs() {
  std::unique_ptr<TImageList>& slot = GlyphsSlot();
  if (slot) return slot.get();
  slot = TImageList::CreateSize(cxBlobGlyphSize, cxBlobGlyphSize);
  // One bitmap as wide as all glyphs together; AddMasked adds it to the list as one image per
  // glyph-sized cell, so glyph i becomes image i.
  TBitmap strip(cxBlobGlyphSize * cxBlobGlyphCount, cxBlobGlyphSize, pf32bit);
  TCanvas* canvas = strip.Canvas();
  // The strip is first filled with the transparent colour, so every pixel the glyphs leave
  // untouched becomes transparent under AddMasked.
  canvas->Brush()->SetColor(cxBlobGlyphTransparentColor);
  canvas->FillRect(TRect{0, 0, strip.Width(), strip.Height()});
  for (Integer i = 0; i < cxBlobGlyphCount; ++i) DrawGlyph(canvas, i);
  slot->AddMasked(&strip, cxBlobGlyphTransparentColor);
  return slot.get();
}

// Builds the one-line preview of a memo. It skips leading spaces and control characters, keeps at
// most cxBlobTextMaxLength UTF-16 units and turns each remaining control character into a space.
// For "\r\n  Hello\tWorld" the result is "Hello World".
String BlobMemoShortText(const String& AText) {
  size_t start = 0;
  while (start < AText.size() && AText[start] <= u' ') ++start;
  size_t end = std::min(AText.size(), start + static_cast<size_t>(cxBlobTextMaxLength));
  // Only when the text was cut: if the last kept unit is a high surrogate, its low half lies past
  // the cut, so the end moves back one. The end > start guard keeps end − 1 inside the kept range.
  if (end < AText.size() && end > start && IsHighSurrogate(AText[end - 1])) --end;
  String result = AText.substr(start, end - start);
  for (Char& c : result)
    if (c < u' ') c = u' ';
  return result;
}

// ---- TcxCustomBlobEditProperties ---------------------------------------------------------

TcxCustomBlobEditProperties::TcxCustomBlobEditProperties(TPersistent* AOwner)
    : TcxCustomPopupEditProperties(AOwner), FPictureGraphicClass(GetRegisteredGraphicClasses().front()) {
  // A dropping popup with a minimum of 160 × 140 and a first size of 250 × 200. ApplyKindToButton
  // then gives the first button the look of the starting kind.
  SetImmediatePopup(true);
  SetPopupMinWidth(160);
  SetPopupMinHeight(140);
  SetPopupWidth(250);
  SetPopupHeight(200);
  ApplyKindToButton();
}

// Copies the blob settings inside BeginUpdate/EndUpdate so the set calls and NotifyChanged end in
// one change. The base Assign runs afterwards in every case, also for a source that is no blob
// properties.
void TcxCustomBlobEditProperties::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomBlobEditProperties*>(Source)) {
    BeginUpdate();
    FAlwaysSaveData = source->FAlwaysSaveData;
    // Goes through the setter, not the field, so the first button's look follows the copied kind.
    SetBlobEditKind(source->FBlobEditKind);
    SetBlobPaintStyle(source->FBlobPaintStyle);
    FMemoAutoReplace = source->FMemoAutoReplace;
    FMemoWantReturns = source->FMemoWantReturns;
    FMemoWantTabs = source->FMemoWantTabs;
    FMemoOEMConvert = source->FMemoOEMConvert;
    FMemoWordWrap = source->FMemoWordWrap;
    FMemoMaxLength = source->FMemoMaxLength;
    FMemoCharCase = source->FMemoCharCase;
    FMemoScrollBars = source->FMemoScrollBars;
    FPictureAutoSize = source->FPictureAutoSize;
    FPictureFilter = source->FPictureFilter;
    FPictureGraphicClass = source->FPictureGraphicClass;
    FPictureTransparency = source->FPictureTransparency;
    FShowExPopupItems = source->FShowExPopupItems;
    FShowPicturePopup = source->FShowPicturePopup;
    OnAssignPicture = source->OnAssignPicture;
    OnGetGraphicClass = source->OnGetGraphicClass;
    NotifyChanged();
    EndUpdate();
  }
  TcxCustomPopupEditProperties::Assign(Source);
}

TcxCustomEditClass TcxCustomBlobEditProperties::GetEditorClass() { return TcxBlobEdit::StaticClass(); }

// Turns bekAuto into a fixed kind from the provider's blob kind, or bekBlob without a provider.
// Afterwards the kind is no longer bekAuto, so the provider is asked only once. The const method
// changes the field through const_cast because readers are const.
void TcxCustomBlobEditProperties::ResolveKind() const {
  if (FBlobEditKind != bekAuto) return;
  auto* self = const_cast<TcxCustomBlobEditProperties*>(this);
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  self->BeginUpdate();
  self->SetBlobEditKind(provider ? KindOfDataBlobKind(provider->ProvideBlobKind()) : bekBlob);
  // Resolving is no change of the settings: nobody is told.
  self->EndUpdate(false);
}

// Every reader of the kind goes through here, so none ever sees bekAuto.
TcxBlobEditKind TcxCustomBlobEditProperties::BlobEditKind() const {
  ResolveKind();
  return FBlobEditKind;
}

void TcxCustomBlobEditProperties::SetBlobEditKind(TcxBlobEditKind Value) {
  if (FBlobEditKind == Value) return;
  FBlobEditKind = Value;
  ApplyKindToButton();
  NotifyChanged();
}

// Memo and picture values get a drop-down arrow; OLE and binary get an ellipsis. Without buttons
// nothing changes.
void TcxCustomBlobEditProperties::ApplyKindToButton() {
  if (Buttons()->Count() == 0) return;
  const bool dropsDown = FBlobEditKind == bekMemo || FBlobEditKind == bekPict;
  Buttons()->GetButton(0)->SetKind(dropsDown ? bkDown : bkEllipsis);
}

// No graphic class gives an empty name.
String TcxCustomBlobEditProperties::PictureGraphicClassName() const {
  return FPictureGraphicClass ? String(FPictureGraphicClass->ClassName()) : String();
}

// An empty name clears the class. A name that FindGraphicClassByName does not know is ignored, and
// the current class stays.
void TcxCustomBlobEditProperties::SetPictureGraphicClassName(const String& Value) {
  if (Value.empty()) return SetPictureGraphicClass(nullptr);
  if (TGraphicClass kind = FindGraphicClassByName(Value)) SetPictureGraphicClass(kind);
}

// Stored only when the class differs from the default that the constructor sets, the first
// registered graphic class.
bool TcxCustomBlobEditProperties::IsPictureGraphicClassNameStored() const {
  return FPictureGraphicClass != GetRegisteredGraphicClasses().front();
}

// Only true clears the class; false leaves it as it is.
void TcxCustomBlobEditProperties::SetIsPictureGraphicClassNameEmpty(bool Value) {
  if (Value) SetPictureGraphicClass(nullptr);
}

// Chooses the shown text by kind and paint style. A memo with AFullText gives its whole text.
// Otherwise the default style gives the empty or filled memo caption, the text style gives the
// short preview, and any other style gives nothing. A picture gives a caption when it is not Null;
// when Null, a caption only in the default style. OLE and binary values always give their caption.
// Null here means Null or unassigned, so an empty string counts as filled.
String TcxCustomBlobEditProperties::GetBlobText(const Variant& AValue, bool AFullText) const {
  const bool isNull = VarIsNullOrEmpty(AValue);
  switch (BlobEditKind()) {
    case bekMemo:
      if (AFullText && VarIsStr(AValue)) return VarToStr(AValue);
      switch (FBlobPaintStyle) {
        case bpsDefault: return LoadResourceText(isNull ? cxSBlobMemoEmpty : cxSBlobMemo);
        case bpsText: return VarIsStr(AValue) ? BlobMemoShortText(VarToStr(AValue)) : String();
        default: return String();
      }
    case bekPict:
      if (isNull) return FBlobPaintStyle == bpsDefault ? LoadResourceText(cxSBlobPictureEmpty) : String();
      return LoadResourceText(cxSBlobPicture);
    case bekOle: return LoadResourceText(cxSBlobOle);
    default: return LoadResourceText(cxSBlobBlob);
  }
}

// Answers -1 (no icon) unless the paint style is bpsIcon. Otherwise it gives the kind's empty
// glyph, or the next index for a filled value: a memo holding "abc" gives cxBlobGlyphMemo + 1.
Integer TcxCustomBlobEditProperties::GetIconIndex(const Variant& AValue) const {
  if (FBlobPaintStyle != bpsIcon) return -1;
  Integer base = cxBlobGlyphBlob;
  switch (BlobEditKind()) {
    case bekMemo: base = cxBlobGlyphMemo; break;
    case bekPict: base = cxBlobGlyphPict; break;
    case bekOle: base = cxBlobGlyphOle; break;
    default: break;
  }
  return IsEmptyBlobValue(AValue) ? base : base + 1;
}

String TcxCustomBlobEditProperties::GetDisplayTextOfValue(const Variant& AValue) const {
  // A Null or unassigned value shows no text in any kind, not even the "empty" caption that
  // GetBlobText could give.
  return VarIsNullOrEmpty(AValue) ? String() : GetBlobText(AValue, false);
}

bool TcxCustomBlobEditProperties::AreEditValuesEqual(const Variant& A, const Variant& B) const {
  // Compares values only for memos painted as text; in every other case it answers false, so two
  // values never count as equal.
  if (FBlobPaintStyle != bpsText || BlobEditKind() != bekMemo) return false;
  return VarIsStr(A) && VarIsStr(B) && VarToStr(A) == VarToStr(B);
}

Integer TcxCustomBlobEditProperties::GetValueKind(bool) const {
  // The parameter plays no part: only IsEditValueText decides.
  return IsEditValueText() ? cxEditValueKindText : cxEditValueKindValue;
}

// The value is text only for a memo whose provider is missing or does not report a blob field.
bool TcxCustomBlobEditProperties::IsEditValueText() const {
  if (BlobEditKind() != bekMemo) return false;
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return !provider || !provider->ProvideIsBlob();
}

TcxCustomEditViewDataClass TcxCustomBlobEditProperties::GetViewDataClass() const {
  return TcxBlobEditViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomBlobEditProperties::GetViewInfoClass() const {
  return TcxBlobEditViewInfo::StaticClass();
}

// ---- TcxBlobEditViewInfo ------------------------------------------------------------------

void TcxBlobEditViewInfo::Assign(TObject* Source) {
  // The base fields are copied for any source; the blob fields only from another
  // TcxBlobEditViewInfo.
  TcxCustomTextEditViewInfo::Assign(Source);
  auto* source = dynamic_cast<TcxBlobEditViewInfo*>(Source);
  if (!source) return;
  TextFlags = source->TextFlags;
  IconRect = source->IconRect;
  IconIndex = source->IconIndex;
  Transparent = source->Transparent;
  ShowFocusRect = source->ShowFocusRect;
}

void TcxBlobEditViewInfo::OffsetBy(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::OffsetBy(DX, DY);
  // The icon's rectangle moves with the rest of the view info, so a moved cell still draws its
  // icon in place.
  OffsetRect(IconRect, DX, DY);
}

// Blob editors show no hint: the text and rectangle are cleared and false is answered.
bool TcxBlobEditViewInfo::QueryHintWithRect(const TPoint&, String& AText, TRect& ARect, const TRect*) {
  AText.clear();
  ARect = TRect{};
  return false;
}

void TcxBlobEditViewInfo::Render(TcxCanvas* ACanvas) {
  // Nothing is drawn for empty bounds or bounds outside the visible clip.
  if (IsRectEmpty(Bounds) || !ACanvas->IsRectVisible(Bounds)) return;
  if (IconIndex >= 0) {
    // The icon is clipped to the client rectangle while it is drawn, and the saved clip is
    // restored afterwards.
    TcxRegion* saved = ACanvas->CopyClipRegion();
    ACanvas->ClipToRect(ClientRect);
    // When transparent, the glyph goes straight onto the canvas. Otherwise DrawImageListGlyph
    // draws it over the background colour.
    if (Transparent)
      GetBlobEditGlyphs()->Draw(ACanvas->Canvas(), IconRect.Left, IconRect.Top, IconIndex, Enabled);
    else
      DrawImageListGlyph(ACanvas, GetBlobEditGlyphs(), IconIndex, IconRect, BackgroundColor, Enabled);
    ACanvas->ApplyClipRegion(saved, roCopy, true);
    TcxRegion* beforeIcon = ACanvas->CopyClipRegion();
    // When opaque, the icon's rectangle is cut out of the clip, so the background painted
    // afterwards does not cover the glyph.
    if (!Transparent) ACanvas->ClipOutRect(IconRect);
    DrawBackground(ACanvas);
    ACanvas->ApplyClipRegion(beforeIcon, roCopy, true);
  } else {
    DrawBackground(ACanvas);
    if (!Text.empty()) {
      // A clear brush lets the background that was just painted show behind the text.
      ACanvas->GetBrush()->SetStyle(bsClear);
      if (Font) ACanvas->SetFont(Font);
      ACanvas->GetFont()->SetColor(TextColor);
      TRect r = TextRect;
      cxTextOut(ACanvas, Text, r, TextFlags);
    }
  }
  if (ShowFocusRect) {
    TRect focus = ClientRect;
    // The focus rectangle sits one pixel inside the client rectangle.
    InflateRect(focus, -1, -1);
    ACanvas->Canvas()->DrawFocusRect(focus);
  }
}

// ---- TcxBlobEditViewData ------------------------------------------------------------------

void TcxBlobEditViewData::EditValueToDisplayText(const Variant& AEditValue, String& AText) {
  // Uses the short form (AFullText false), so a memo's display text is its caption or preview,
  // never its whole text.
  AText = static_cast<TcxCustomBlobEditProperties*>(Properties())->GetBlobText(AEditValue, false);
}

void TcxBlobEditViewData::ComputeViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          TcxMouseButton AButton, TShiftState AShift,
                                          TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  auto* properties = static_cast<TcxCustomBlobEditProperties*>(Properties());
  properties->BlobEditKind();  // resolved before the buttons are laid out: the kind sets the first one's
  TcxCustomDropDownEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* info = static_cast<TcxBlobEditViewInfo*>(AViewInfo);
  const Variant& value = EditValue;
  info->IconIndex = properties->GetIconIndex(value);
  // The view counts as transparent exactly when it has no background colour (clNone); Render then
  // draws the glyph without filling behind it.
  info->Transparent = info->BackgroundColor == clNone;
  info->TextRect = info->ClientRect;
  // An in-place editor without a border uses its own text flags.
  info->TextFlags = IsInplace() && Style()->BorderStyle() == ebsNone ? cxBlobInplaceTextFlags : cxBlobTextFlags;
  auto* edit = dynamic_cast<TcxCustomEdit*>(Edit);
  // The focus rectangle is drawn only for a focused stand-alone editor whose popup is closed.
  info->ShowFocusRect = Focused && !IsInplace() && !(edit && edit->HasOpenPopup());
  if (info->IconIndex >= 0) {
    info->Text.clear();
    const TRect& client = info->ClientRect;
    // Centres the glyph in the client rectangle. If the glyph were 16 pixels, a client from 10 to
    // 50 would give left = 10 + (40 − 16) / 2 = 22, so the icon spans 22 to 38.
    const Integer left = client.Left + (client.Right - client.Left - cxBlobGlyphSize) / 2;
    const Integer top = client.Top + (client.Bottom - client.Top - cxBlobGlyphSize) / 2;
    info->IconRect = TRect{left, top, left + cxBlobGlyphSize, top + cxBlobGlyphSize};
    return;
  }
  info->IconRect = TRect{};  // the text view's text stays
}

// The space the value needs. Icon style needs exactly one glyph. Otherwise it is the display
// text's size in the editor's visible font. With no canvas or an empty text the answer is 0 × 0.
TSize TcxBlobEditViewData::CalcContentExtent(TcxCanvas* ACanvas, const Variant& AEditValue,
                                             const TcxEditSizeProperties&) {
  auto* properties = static_cast<TcxCustomBlobEditProperties*>(Properties());
  if (properties->BlobPaintStyle() == bpsIcon) return TSize{cxBlobGlyphSize, cxBlobGlyphSize};
  String text;
  DoGetDisplayText(AEditValue, text);
  if (!ACanvas || text.empty()) return TSize{0, 0};
  // In the editor's own font (a tree-list cell's font).
  if (Style()) ACanvas->SetFont(Style()->GetVisibleFont());
  return ACanvas->GetTextSize(text);
}

// ---- Registration -------------------------------------------------------------------------

void cxBlobEditRegister() {
  // Makes the blob properties selectable under their caption from the resource string
  // cxSEditBlobEditKind.
  GetEditPropertiesRegistry()->AddClass(TcxBlobEditProperties::StaticClass(), LoadResourceText(cxSEditBlobEditKind));
}

// True for text-editor properties except memo and blob properties, which are checked apart because
// they are also text-editor properties.
bool cxIsTextEditProperties(TcxCustomEditProperties* AProperties) {
  return dynamic_cast<TcxCustomTextEditProperties*>(AProperties) &&
         !dynamic_cast<TcxCustomMemoProperties*>(AProperties) && !dynamic_cast<TcxCustomBlobEditProperties*>(AProperties);
}

// Unregisters the class and frees the shared glyphs. A later GetBlobEditGlyphs would draw them
// anew.
void cxBlobEditFinalize() {
  GetEditPropertiesRegistry()->RemoveClass(TcxBlobEditProperties::StaticClass());
  GlyphsSlot().reset();
}

// ---- TcxPopupMemo, TcxPopupImage -----------------------------------------------------------

TcxPopupMemo::TcxPopupMemo(TcxCustomBlobEdit* AOwner) : TcxMemo(AOwner), FBlobEdit(AOwner) {}

bool TcxPopupMemo::PreviewInnerMessage(TMessage& Message) {
  // An access key of the popup's buttons is taken before the forms look
  // for shortcuts and dialog characters in it.
  if (Message.Msg == CN_SYSKEYDOWN &&
      FBlobEdit->HandlePopupAccessKey(static_cast<Word>(Message.WParam), KeyDataToShiftState(Message.LParam))) {
    // A result of 1 marks the system key as handled.
    Message.Result = 1;
    return true;
  }
  // The closing keys come before the memo's own use of Enter and the arrows.
  if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) {
    const Word key = static_cast<Word>(Message.WParam);
    if (FBlobEdit->HandlePopupKey(key, KeyDataToShiftState(Message.LParam))) return true;
  }
  return TcxMemo::PreviewInnerMessage(Message);
}

// After every resize, once the memo has its new size, ScrollLines(0) and RecalcScrollBars bring
// the shown lines and scroll bars in line with it. A memo being destroyed, or one without an inner
// memo, is left alone.
void TcxPopupMemo::Resize() {
  TcxMemo::Resize();
  TcxCustomInnerMemo* memo = InnerMemo();
  if (IsDestroying() || !memo) return;
  memo->ScrollLines(0);  // no move: only brings the first shown line back in range
  RecalcScrollBars();
}

TcxPopupImage::TcxPopupImage(TcxCustomBlobEdit* AOwner) : TcxImage(AOwner), FBlobEdit(AOwner) {}

// The owning editor decides the class, so both the editor's and the properties' OnGetGraphicClass
// handlers apply.
TGraphicClass TcxPopupImage::GetGraphicClass(bool APastingFromClipboard) {
  return FBlobEdit->PopupGraphicClass(APastingFromClipboard);
}

// ---- TcxBlobEditPopupWindow ----------------------------------------------------------------

TcxBlobEditPopupWindow::TcxBlobEditPopupWindow(TcxCustomDropDownEdit* AEdit)
    : TcxPopupEditPopupWindow(AEdit, AEdit), FEdit(AEdit) {
  // The panel holds the editor's own buttons in place of the close cross.
  GetViewInfo()->CloseButton = false;
}

TcxCustomBlobEdit* TcxBlobEditPopupWindow::BlobEdit() const { return static_cast<TcxCustomBlobEdit*>(FEdit); }

void TcxBlobEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // A key the editor handled is zeroed, so the base window does not act on it again.
  if (BlobEdit()->HandlePopupKey(Key, Shift)) {
    Key = 0;
    return;
  }
  TcxPopupEditPopupWindow::KeyDown(Key, Shift);
}

// An Alt key also passes when it is the access key of a visible, enabled button in the panel, so
// HandlePopupAccessKey can see it.
bool TcxBlobEditPopupWindow::LetsSystemKeyPass(Word AKey) {
  return TcxPopupEditPopupWindow::LetsSystemKeyPass(AKey) || BlobEdit()->PopupAccessKeyButton(AKey);
}

void TcxBlobEditPopupWindow::Dispatch(TMessage& Message) {
  // A character that replaced the memo's text is not dispatched further; any other character goes
  // to the base window.
  if (Message.Msg == CXM_POPUPCHAR && BlobEdit()->ReplaceMemoText(static_cast<Char>(Message.WParam))) return;
  TcxPopupEditPopupWindow::Dispatch(Message);
}

// ---- TcxCustomBlobEdit ---------------------------------------------------------------------

namespace {

// The buttons' height for a text height: 20 pixels for a 13-pixel font.
constexpr Integer ButtonHeightNumerator = 20;
// MulDiv rounds: a 16-pixel text gives 16 × 20 / 13 = 24.6, so the buttons are 25 pixels high.
constexpr Integer ButtonHeightDenominator = 13;
// The panel's buttons sit this far toward its outer edge from its middle.
constexpr Integer ButtonOuterShift = 2;

}  // namespace

// Opens the blob editor's own popup window, which has no close cross and lets the panel buttons
// handle keys.
TcxCustomEditPopupWindowClass TcxCustomBlobEditProperties::GetPopupWindowClass() { return TcxBlobEditPopupWindow::StaticClass(); }

TcxCustomBlobEdit::TcxCustomBlobEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomPopupEdit(AOwner, AIsInplace, TcxCustomBlobEdit::GetPropertiesClass()) {
  // Clearing csSetCaption stops the component's name from being copied into its text when it is
  // created.
  SetControlStyle(ControlStyle() & ~csSetCaption);
  SetTabStop(true);
}

// Frees the popup control and the buttons the editor created.
TcxCustomBlobEdit::~TcxCustomBlobEdit() { FreePopupControls(); }

// A change needs the properties not read-only and the data binding able to modify.
bool TcxCustomBlobEdit::CanChangeValue() {
  return !ActiveProperties()->ReadOnly() && DataBinding()->CanModify();
}

// The text at design time is the value as text. At run time only memos have text: the open popup's
// live text if it is showing, otherwise the value when it is a string.
String TcxCustomBlobEdit::BlobText() {
  if (IsDesigning()) return VarToStr(EditValue());
  if (ActiveBlobProperties()->BlobEditKind() != bekMemo) return String();
  if (TcxPopupMemo* memo = PopupMemo(); memo && HasOpenPopup()) return memo->Text();
  return VarIsStr(EditValue()) ? VarToStr(EditValue()) : String();
}

// Only a memo takes text. With the popup open the text goes into the popup memo and reaches the
// value when the popup is accepted; otherwise it becomes the edit value at once. Any other kind
// answers false.
bool TcxCustomBlobEdit::SetBlobText(const String& Value) {
  if (ActiveBlobProperties()->BlobEditKind() != bekMemo) return false;
  if (TcxPopupMemo* memo = PopupMemo(); memo && HasOpenPopup())
    memo->SetEditValue(Variant(Value));
  else
    SetEditValue(Variant(Value));
  return true;
}

String TcxCustomBlobEdit::GetText() const { return const_cast<TcxCustomBlobEdit*>(this)->BlobText(); }

void TcxCustomBlobEdit::SetTextBuf(const String& Value) { SetBlobText(Value); }

void TcxCustomBlobEdit::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_SETTEXT) return TcxCustomPopupEdit::Dispatch(Message);
  const auto* text = reinterpret_cast<const Char*>(Message.LParam);
  // WM_SETTEXT answers 1 when the text was taken and 0 for kinds that have no text; a null pointer
  // sets an empty text.
  Message.Result = SetBlobText(text ? String(text) : String()) ? 1 : 0;
}

void TcxCustomBlobEdit::PrepareViewData(TcxCustomEditViewData* AViewData) {
  TcxCustomPopupEdit::PrepareViewData(AViewData);
  // The view data shows the current edit value, not a text typed into an inner edit.
  AViewData->TakeShownValue(EditValue());
}

void TcxCustomBlobEdit::PlaceInnerControl() {
  // The inner edit is always kept hidden; the blob editor's face is painted only through its view
  // info.
  if (InnerEdit() && InnerEdit()->Visible()) InnerEdit()->SetVisible(false);
}

// Every kind opens: OLE and binary values open the empty popup (no content,
// no buttons).
bool TcxCustomBlobEdit::CanDropDown() const { return true; }

// The popup control is created first, so the base preparation finds it already set on the
// properties.
void TcxCustomBlobEdit::PreparePopup() {
  CreatePopupControl();
  TcxCustomPopupEdit::PreparePopup();
}

TWinControl* TcxCustomBlobEdit::PopupFocusedControl() {
  // Focus goes to the memo or image when one exists, otherwise to what the base editor chooses.
  return FPopupControl ? FPopupControl : TcxCustomPopupEdit::PopupFocusedControl();
}

void TcxCustomBlobEdit::CreatePopupControl() {
  TcxCustomBlobEditProperties* p = ActiveBlobProperties();
  const TcxBlobEditKind kind = p->BlobEditKind();
  const bool hasMemo = PopupMemo() != nullptr, hasImage = PopupImage() != nullptr;
  // A control of the wrong kind for the current kind is freed, together with the buttons.
  if ((hasMemo && kind != bekMemo) || (hasImage && kind != bekPict)) FreePopupControls();
  FPopupModified = false;
  p->SetPopupControl(nullptr);
  // OLE and binary values get no control and no buttons: the popup opens empty.
  if (kind != bekMemo && kind != bekPict) return;

  if (kind == bekMemo) {
    // A control of the right kind left from an earlier opening is reused; otherwise a new one is
    // created.
    auto* memo = static_cast<TcxPopupMemo*>(FPopupControl ? FPopupControl : new TcxPopupMemo(this));
    FPopupControl = memo;
    memo->SetParent(PopupWindow());
    memo->Style()->SetBorderStyle(ebsNone);
    auto* mp = static_cast<TcxCustomMemoProperties*>(memo->Properties());
    mp->BeginUpdate();
    mp->SetCharCase(p->MemoCharCase());
    mp->SetMaxLength(p->MemoMaxLength());
    mp->SetScrollBars(p->MemoScrollBars());
    mp->SetWantReturns(p->MemoWantReturns());
    mp->SetWantTabs(p->MemoWantTabs());
    mp->SetWordWrap(p->MemoWordWrap());
    mp->SetOEMConvert(p->MemoOEMConvert());
    mp->SetImeMode(p->ImeMode());
    mp->SetImeName(p->ImeName());
    // The popup is read-only when the properties say so or when the value cannot be changed, so it
    // is also read-only for data that cannot be modified.
    mp->SetReadOnly(p->ReadOnly() || !CanChangeValue());
    mp->EndUpdate();
    p->SetPopupSysPanelStyle(true);
    p->SetPopupAutoSize(false);
  } else {
    auto* image = static_cast<TcxPopupImage*>(FPopupControl ? FPopupControl : new TcxPopupImage(this));
    FPopupControl = image;
    image->SetParent(PopupWindow());
    image->Style()->SetBorderStyle(ebsNone);
    TcxCustomImageProperties* ip = image->ImageProperties();
    ip->BeginUpdate();
    ip->SetShowFocusRect(false);
    ip->SetStretch(true);
    ip->SetCustomFilter(p->PictureFilter());
    ip->SetGraphicTransparency(p->PictureTransparency());
    TcxPopupMenuItems items = cxDefaultPopupMenuItems;
    // No menu at all without the picture popup. Without the extra items the default menu loses
    // Load and Save.
    if (!p->ShowPicturePopup())
      items = 0;
    else if (!p->ShowExPopupItems())
      items &= static_cast<TcxPopupMenuItems>(~(cxPopupMenuItem(pmiLoad) | cxPopupMenuItem(pmiSave)));
    ip->PopupMenuLayout()->SetMenuItems(items);
    ip->SetReadOnly(p->ReadOnly() || !CanChangeValue());
    ip->SetGraphicClass(p->PictureGraphicClass());
    ip->EndUpdate();
    p->SetPopupSysPanelStyle(true);
    p->SetPopupAutoSize(p->PictureAutoSize());
  }
  p->SetPopupControl(FPopupControl);
  FPopupControl->Style()->LookAndFeel()->Assign(Style()->LookAndFeel());
  FPopupControl->Style()->SetFont(Style()->GetVisibleFont());
  FPopupControl->Style()->SetColor(Style()->Color());
  // The handlers are detached while the value is loaded, so the load itself neither marks the
  // popup modified nor enables OK. They are attached again right after.
  FPopupControl->Properties()->OnChange = TNotifyEvent();
  FPopupControl->OnEditing = TcxEditEditingEvent();
  FPopupControl->SetEditValue(EditValue());
  FPopupControl->Properties()->OnChange = TNotifyEvent(this, &TcxCustomBlobEdit::PopupControlChanged);
  FPopupControl->OnEditing = TcxEditEditingEvent(this, &TcxCustomBlobEdit::PopupControlEditing);
  // The buttons are built last, after the control and its style, from the editor's visible font.
  CreateButtons();
}

void TcxCustomBlobEdit::CreateButtons() {
  // Decided once here: with a changeable value the panel has Cancel and OK; otherwise only Close.
  const bool canChange = CanChangeValue();
  if (!FCloseButton) {
    FCloseButton = new TcxButton(this);
    FCloseButton->OnClick = TNotifyEvent(this, &TcxCustomBlobEdit::ButtonClick);
  }
  FCloseButton->SetParent(PopupWindow());
  FCloseButton->SetCaption(LoadResourceText(canChange ? cxSBlobButtonCancel : cxSBlobButtonClose));
  FCloseButton->SetCancel(true);
  FCloseButton->SetModalResult(mrCancel);
  TFont* font = Style()->GetVisibleFont();
  FButtonHeight = MulDiv(TextHeightInFont(font, u"Wg"), ButtonHeightNumerator, ButtonHeightDenominator);
  // Each button is as wide as the widest caption plus two digits' width, so both buttons share one
  // width.
  FButtonWidth = TextWidthInFont(font, FCloseButton->Caption() + u"00");
  Integer buttonCount = 1;
  if (canChange) {
    if (!FOKButton) {
      FOKButton = new TcxButton(this);
      FOKButton->OnClick = TNotifyEvent(this, &TcxCustomBlobEdit::ButtonClick);
    }
    FOKButton->SetParent(PopupWindow());
    FOKButton->SetCaption(LoadResourceText(cxSBlobButtonOK));
    FOKButton->SetModalResult(mrOk);
    // OK starts disabled; the first change in the popup enables it.
    FOKButton->SetEnabled(false);
    FButtonWidth = std::max(FButtonWidth, TextWidthInFont(font, FOKButton->Caption() + u"00"));
    ++buttonCount;
  } else if (FOKButton) {
    delete FOKButton;
    FOKButton = nullptr;
  }
  const Integer h = FButtonHeight;
  // A band a third taller than the buttons: 20-pixel buttons give a 26-pixel panel.
  const Integer panelHeight = h + h / 3;
  PopupWindow()->SetSysPanelHeight(panelHeight);
  // With 20-pixel buttons 60 wide, two buttons and a 17-pixel scroll bar: (6 + 60) × 2 + 17 + 10 =
  // 159.
  const Integer least = (h / 3 + FButtonWidth) * buttonCount + GetSystemMetrics(SM_CXVSCROLL) + h / 2;
  // That reserves a scroll bar's width for the grip, but the grip is as wide
  // as the panel is high: with a large font the OK button would start left
  // of the popup. The popup is also as wide as the row PlaceButtons lays
  // out: the frame, the buttons with their gap, the grip and a gap of a
  // sixth of the button height on either side of the row.
  const TRect frame = PopupWindow()->GetViewInfo()->GetFrameExtents();
  // The grip is taken as a square as high as the panel less 2: 24 for a 26-pixel panel.
  const Integer gripSide = panelHeight - 2;
  // Same example with a 2-pixel frame on each side: 4 + 2 × 3 + 120 + 6 + 24 = 160, so the minimum
  // width becomes max(159, 160) = 160.
  const Integer row = frame.Left + frame.Right + 2 * (h / 6) + FButtonWidth * buttonCount +
                      (h / 3) * (buttonCount - 1) + gripSide;
  ActiveBlobProperties()->SetPopupMinWidth(std::max(least, row));
}

void TcxCustomBlobEdit::FreePopupControls() {
  TcxCustomBlobEditProperties* p = ActiveBlobProperties();
  // The properties let go of the control only while they still point to this editor's control.
  if (FPopupControl && p->PopupControl() == FPopupControl) p->SetPopupControl(nullptr);
  delete FOKButton;
  FOKButton = nullptr;
  delete FCloseButton;
  FCloseButton = nullptr;
  delete FPopupControl;
  FPopupControl = nullptr;
}

// Editing in the popup needs both the popup's own consent and the editor's DoEditing.
void TcxCustomBlobEdit::PopupControlEditing(TObject*, bool& CanEdit) { CanEdit = CanEdit && DoEditing(); }

// Marks the popup as changed; PopupWindowClosed writes the value back only when this flag is set.
void TcxCustomBlobEdit::PopupControlChanged(TObject*) {
  FPopupModified = true;
  if (FOKButton) FOKButton->SetEnabled(true);
}

void TcxCustomBlobEdit::ButtonClick(TObject* Sender) {
  auto* button = static_cast<TcxButton*>(Sender);
  // OK closes with acceptance. Cancel or Close, whose modal result is mrCancel, closes without it.
  ClosePopup(button->ModalResult() == mrOk);
}

TSize TcxCustomBlobEdit::GetPopupContentSize() {
  TcxCustomBlobEditProperties* p = ActiveBlobProperties();
  TcxPopupImage* image = PopupImage();
  // Only an auto-sized picture popup follows its picture's size; every other popup keeps the base
  // size.
  if (p->BlobEditKind() != bekPict || !p->PictureAutoSize() || !image) return TcxCustomPopupEdit::GetPopupContentSize();
  // The picture's size plus 4 pixels in each direction.
  return TSize{image->Picture()->Width() + 4, image->Picture()->Height() + 4};
}

void TcxCustomBlobEdit::LayoutPopupWindow() {
  TcxCustomPopupEdit::LayoutPopupWindow();
  // The control fills the client rectangle only: the panel below it stays
  // free for the buttons and the grip.
  if (FPopupControl && HostedControl() == FPopupControl) {
    FPopupControl->SetAlign(alNone);
    FPopupControl->SetBoundsRect(PopupWindow()->GetViewInfo()->ClientRect);
  }
  PlaceButtons();
}

void TcxCustomBlobEdit::PopupClientRectChanged(const TRect& AClientRect) {
  TcxCustomPopupEdit::PopupClientRectChanged(AClientRect);
  PlaceButtons();
}

// The buttons stay in a row at the right of the panel; with no close button or no panel nothing is
// placed.
void TcxCustomBlobEdit::PlaceButtons() {
  if (!FCloseButton || !HasPopupWindowPanel()) return;
  const TcxCustomEditPopupWindowViewInfo* vi = PopupWindow()->GetViewInfo();
  const TRect& panel = vi->SysPanelRect;
  const Integer h = FButtonHeight, w = FButtonWidth;
  const bool panelBelow = panel.Top >= vi->ClientRect.Bottom;
  // Centres the buttons in the panel, then moves them 2 pixels toward its outer edge: down when
  // the panel is below the client, up when above. With a panel from 100 to 126 and 20-pixel
  // buttons: 100 + 3 + 2 = 105.
  Integer top = panel.Top + (panel.Bottom - panel.Top - h) / 2 + (panelBelow ? ButtonOuterShift : -ButtonOuterShift);
  // Keeps the buttons inside the panel: 105 stays, since it lies between 100 and 126 − 20 = 106.
  top = std::max(panel.Top, std::min(top, panel.Bottom - h));
  const TRect& grip = vi->SizeGripRect;
  const bool gripInPanel = !IsRectEmpty(grip) && grip.Top < panel.Bottom && grip.Bottom > panel.Top;
  // The row ends a sixth of the button height left of a grip that overlaps the panel. Without such
  // a grip it ends two sixths in from the panel's right edge.
  const Integer right = gripInPanel ? grip.Left - h / 6 : panel.Right - 2 * (h / 6);
  FCloseButton->SetBounds(right - w, top, w, h);
  FCloseButton->SetVisible(true);
  if (FOKButton) {
    // OK sits left of Close, with a gap of a third of the button height.
    FOKButton->SetBounds(right - w - h / 3 - w, top, w, h);
    FOKButton->SetVisible(true);
  }
}

bool TcxCustomBlobEdit::HasPopupWindowPanel() const {
  // The panel exists only when the popup window has a non-empty system-panel rectangle.
  return PopupWindow() && !IsRectEmpty(PopupWindow()->GetViewInfo()->SysPanelRect);
}

TcxButton* TcxCustomBlobEdit::PopupAccessKeyButton(Word AKey) const {
  // Access keys count only while the popup is open. OK is tried before Close, and only visible,
  // enabled buttons match.
  if (!HasOpenPopup()) return nullptr;
  for (TcxButton* button : {FOKButton, FCloseButton})
    if (button && button->Visible() && button->Enabled() && IsAccel(AKey, button->Caption())) return button;
  return nullptr;
}

bool TcxCustomBlobEdit::HandlePopupAccessKey(Word AKey, TShiftState AShift) {
  // Only Alt without Ctrl; Shift may be held as well.
  if ((AShift & (ssAlt | ssCtrl)) != ssAlt) return false;
  TcxButton* button = PopupAccessKeyButton(AKey);
  if (!button) return false;
  ClosePopup(button->ModalResult() == mrOk);
  return true;
}

// Maps the popup's keys to closing. Escape cancels. F4 without Alt, or Alt with Up or Down, closes
// with acceptance only under AlwaysSaveData. Enter accepts for a picture, with Ctrl, or in a memo
// that does not take returns. Any other key answers false, so the popup control uses it.
bool TcxCustomBlobEdit::HandlePopupKey(Word AKey, TShiftState AShift) {
  if (!HasOpenPopup() || !FPopupControl) return false;
  const bool alt = AShift & ssAlt, ctrl = AShift & ssCtrl;
  const bool isImage = PopupImage() != nullptr;
  if (HandlePopupAccessKey(AKey, AShift)) return true;
  TModalResult result = mrNone;
  if (AKey == VK_ESCAPE)
    result = mrCancel;
  else if ((AKey == VK_F4 && !alt) || ((AKey == VK_UP || AKey == VK_DOWN) && alt))
    result = ActiveBlobProperties()->AlwaysSaveData() ? mrOk : mrCancel;
  else if (AKey == VK_RETURN && (isImage || ctrl || !ActiveBlobProperties()->MemoWantReturns()))
    result = mrOk;
  if (result == mrNone) return false;
  ClosePopup(result == mrOk);
  return true;
}

// With MemoAutoReplace, a character sent to the popup window replaces the memo's whole text and
// marks the popup changed. A missing or read-only memo leaves the character alone.
bool TcxCustomBlobEdit::ReplaceMemoText(Char AChar) {
  TcxPopupMemo* memo = PopupMemo();
  if (!memo || !ActiveBlobProperties()->MemoAutoReplace() || memo->ActiveProperties()->ReadOnly()) return false;
  memo->SetEditValue(Variant(String(1, AChar)));
  memo->SetSelection(1, 0);
  PopupControlChanged(memo);
  return true;
}

// Starts from the properties' class. When pasting without one, it uses TBitmap. The properties'
// handler may then change the class, and the editor's handler, asked last, has the final word.
TGraphicClass TcxCustomBlobEdit::PopupGraphicClass(bool APastingFromClipboard) {
  TGraphicClass result = ActiveBlobProperties()->PictureGraphicClass();
  if (!result && APastingFromClipboard) result = TBitmap::StaticClass();
  if (ActiveBlobProperties()->OnGetGraphicClass)
    ActiveBlobProperties()->OnGetGraphicClass(this, -1, APastingFromClipboard, result);
  if (OnGetGraphicClass) OnGetGraphicClass(this, -1, APastingFromClipboard, result);
  return result;
}

void TcxCustomBlobEdit::ClosePopup(bool AAccept) {
  // Closing needs an open popup. The modal result is set before the window closes, and
  // PopupWindowClosed reads it.
  if (!HasOpenPopup()) return;
  PopupWindow()->SetModalResult(AAccept ? mrOk : mrCancel);
  PopupWindow()->ClosePopup(false);
}

void TcxCustomBlobEdit::PopupWindowClosed(TObject* Sender) {
  // Read first, before the base handling runs.
  const TModalResult result = PopupWindow()->ModalResult();
  LockChangeEvents(true);
  // Change events stay locked until the method returns, also when it leaves through an exception,
  // because the guard's destructor unlocks them.
  struct TUnlock {
    TcxCustomBlobEdit* Edit;
    ~TUnlock() { Edit->LockChangeEvents(false); }
  } unlock{this};
  TcxCustomPopupEdit::PopupWindowClosed(Sender);
  // Accepted with OK. A close that is neither OK nor Cancel, for example mrNone, keeps the change
  // only under AlwaysSaveData.
  const bool keep = result == mrOk || (result != mrCancel && ActiveBlobProperties()->AlwaysSaveData());
  // The value is written back only if the popup was changed and DoEditing allows it.
  if (FPopupControl && FPopupModified && keep && DoEditing()) AcceptPopupValue();
  FPopupModified = false;
  TcxCustomBlobEditProperties* p = ActiveBlobProperties();
  if (FPopupControl && p->PopupControl() == FPopupControl) p->SetPopupControl(nullptr);
  // The control is hidden, not freed; the next CreatePopupControl reuses it when the kind is the
  // same.
  if (FPopupControl) FPopupControl->SetVisible(false);
  RefreshViewStateAtCursor();
  Invalidate();
}

void TcxCustomBlobEdit::AcceptPopupValue() {
  // The memo's text as it stands (its own value follows only when it
  // validates); the image's value follows every change at once.
  const Variant value = PopupMemo() ? Variant(PopupMemo()->Text()) : FPopupControl->EditValue();
  TcxCustomEdit::InternalSetEditValue(value, false);
  SetModified(true);
  if (TcxPopupImage* image = PopupImage()) {
    TGraphic* graphic = image->Picture()->Graphic();
    // Remembers the class of a non-empty graphic, or nullptr when the picture was cleared.
    FLastGraphicClass = graphic && !graphic->Empty() ? graphic->ClassType() : nullptr;
    // ... told to the editor's own settings first, then to its repository item's.
    if (Properties() && static_cast<TcxCustomBlobEditProperties*>(Properties())->OnAssignPicture)
      static_cast<TcxCustomBlobEditProperties*>(Properties())->OnAssignPicture(this, image->Picture());
    if (RepositoryItem()) {
      auto* itemProperties = static_cast<TcxCustomBlobEditProperties*>(RepositoryItem()->Properties());
      if (itemProperties->OnAssignPicture) itemProperties->OnAssignPicture(this, image->Picture());
    }
  }
  // The change notices follow the new value. With ImmediatePost, the value is posted only when it
  // validates.
  DoChangeNotice();
  DoEditValueChangedNotice();
  if (ActiveProperties()->ImmediatePost() && ValidateEdit(true)) PostEditValue(false);
}

void TcxCustomBlobEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomPopupEdit::PropertiesChanged(Sender);
  // Only an open popup is updated. The other memo and image settings are applied the next time
  // CreatePopupControl runs.
  if (!HasOpenPopup()) return;
  TcxCustomBlobEditProperties* p = ActiveBlobProperties();
  if (TcxPopupImage* image = PopupImage()) image->ImageProperties()->SetGraphicClass(p->PictureGraphicClass());
  if (TcxPopupMemo* memo = PopupMemo()) {
    auto* mp = static_cast<TcxCustomMemoProperties*>(memo->Properties());
    mp->SetImeMode(p->ImeMode());
    mp->SetImeName(p->ImeName());
  }
}

void TcxCustomBlobEdit::ContainerStyleChanged() {
  TcxCustomPopupEdit::ContainerStyleChanged();
  // Only an open popup follows the new style: the memo takes the font and colour, the buttons the
  // font.
  if (!HasOpenPopup()) return;
  TFont* font = Style()->GetVisibleFont();
  if (TcxPopupMemo* memo = PopupMemo()) {
    memo->Style()->SetFont(font);
    memo->Style()->SetColor(Style()->Color());
  }
  for (TcxButton* button : {FOKButton, FCloseButton})
    if (button) button->SetFont(font);
}
