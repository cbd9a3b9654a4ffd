/*
 * The image editor keeps a picture as its value: the graphic's saved bytes, optionally behind a
 * short header. It draws that picture scaled, centred or scrolled, and offers clipboard, file and
 * custom commands through keys and its own context menu. A value becomes a picture through
 * LoadPictureFromValue; a picture becomes a value again inside PictureChanged, which skips that
 * step while FInternalSetting marks a value being loaded. A live editor's view info shows the
 * editor's own picture and scroll position, while a cell without an editor decodes the value into
 * a picture owned by its view info. Commands run through RunAsUserAction so their changes mark the
 * editor modified, and destroy guards stop the work once a handler has freed the editor.
 */
#include "editors/cxImage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editors/cxEditPaintUtils.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/filedialogs.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace {

// Sets a variable for as long as the object lives and puts the saved value back when it is
// destroyed, including on an exception or an early return; copying is deleted so the value is
// restored exactly once.
template <class T>
class TSetForScope {
public:
  TSetForScope(T& AValue, T ANew) : FValue(AValue), FSaved(AValue) { FValue = ANew; }
  ~TSetForScope() { FValue = FSaved; }
  TSetForScope(const TSetForScope&) = delete;
  TSetForScope& operator=(const TSetForScope&) = delete;

private:
  // A reference, so the variable must outlive this object.
  T& FValue;
  T FSaved;
};

// Word 1, word 0x0100, then the length of the rest, all little-endian.
bool HasPictureHeader(const RawByteString& ABytes) {
  // Too short to hold a header, so the bytes are taken as they are.
  if (ABytes.size() < static_cast<size_t>(cxPictureValueHeaderSize)) return false;
  // Bytes are read as unsigned so a byte of 0x80 or more does not spread sign bits through the
  // shifts below.
  auto byte = [&](size_t I) { return static_cast<uint32_t>(static_cast<unsigned char>(ABytes[I])); };
  // Bytes 4 to 7 form the length, lowest byte first: 0x10, 0x00, 0x00, 0x00 gives 16.
  const uint32_t length = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
  // The stored length must equal exactly what follows the header: a header with 16 bytes after it
  // and a length of 16 passes, but one extra trailing byte fails, and then the whole string is
  // read as graphic data.
  return byte(0) == 1 && byte(1) == 0 && byte(2) == 0 && byte(3) == 1 &&
         length == ABytes.size() - static_cast<size_t>(cxPictureValueHeaderSize);
}

// A graphic of AKind read from the bytes; raises what the graphic raises.
std::unique_ptr<TGraphic> ReadGraphic(TGraphicClass AKind, const char* AData, Integer ASize) {
  // The unique_ptr frees the new graphic if LoadFromStream raises; the stream reads AData
  // directly, so the bytes must stay alive until the load returns.
  std::unique_ptr<TGraphic> graphic(static_cast<TGraphic*>(AKind->Create()));
  TMemoryStreamReadOnly stream(AData, ASize);
  graphic->LoadFromStream(&stream);
  return graphic;
}

// The entries of the context menu, by index.
enum : Integer { miCut, miCopy, miPaste, miDelete, miLine1, miLoad, miSave, miLine2, miCustom, miCount };
// Captions follow the enum order; "-" entries are separators, and the empty last caption is
// replaced in PrepareMenu by the layout's custom caption.
const char16_t* const kMenuCaptions[miCount] = {u"Cu&t", u"&Copy", u"&Paste",  u"&Delete", u"-",
                                                u"&Load...", u"Save &As...", u"-", u""};
// The point (client coordinates) where the menu key shows the menu.
constexpr TPoint kMenuKeyPoint{10, 10};

// A function-local static, so the shared glyph list is created on first use; cxImageMenuGlyphsFree
// empties the slot and the next request builds the list again.
std::unique_ptr<TImageList>& MenuGlyphsSlot() {
  static std::unique_ptr<TImageList> s;
  return s;
}

// Each glyph's own transparent colour: one no glyph uses.
constexpr TColor MenuGlyphMasks[cxImageMenuGlyphCount] = {TColor(0x808000), TColor(0x008080), TColor(0x800080),
                                                          TColor(0x808000), TColor(0x008080), TColor(0x800080)};
constexpr TColor MenuInk = TColor(0x000000);
constexpr TColor MenuPaper = TColor(0xFFFFFF);

// Draws glyph AIndex onto a canvas already filled with that glyph's mask colour; indices 0 to 4
// have their own pictures and any other index draws the disk, matching the six glyphs
// GetImageMenuGlyphs asks for.
void DrawMenuGlyph(TCanvas* C, Integer AIndex) {
  C->Pen()->SetColor(MenuInk);
  C->Brush()->SetColor(MenuPaper);
  switch (AIndex) {
    case 0:  // cut: scissors
      C->Brush()->SetColor(TColor(0x0000C0));
      C->Ellipse(2, 10, 7, 15);
      C->Ellipse(9, 10, 14, 15);
      C->MoveTo(5, 10);
      C->LineTo(11, 1);
      C->MoveTo(10, 10);
      C->LineTo(4, 1);
      break;
    case 1:  // copy: two pages
      C->Rectangle(1, 1, 10, 12);
      C->Rectangle(6, 4, 15, 15);
      break;
    case 2:  // paste: a clipboard with a page
      C->Brush()->SetColor(TColor(0x3080C0));
      C->Rectangle(1, 2, 12, 15);
      C->Brush()->SetColor(MenuPaper);
      C->Rectangle(6, 6, 15, 15);
      C->Brush()->SetColor(TColor(0x808080));
      C->FillRect(TRect{4, 1, 9, 4});
      break;
    case 3:  // delete: a red cross
      C->Pen()->SetColor(TColor(0x0000E0));
      // Each diagonal is drawn twice, one pixel apart, which gives a cross two pixels wide.
      for (Integer d = 0; d < 2; ++d) {
        C->MoveTo(3 + d, 3);
        C->LineTo(13 + d, 13);
        C->MoveTo(12 + d, 3);
        C->LineTo(2 + d, 13);
      }
      break;
    case 4:  // load: an open folder
      C->Brush()->SetColor(TColor(0x40C0F0));
      C->Rectangle(1, 4, 14, 14);
      C->FillRect(TRect{1, 2, 7, 5});
      break;
    default:  // save: a disk
      C->Brush()->SetColor(TColor(0x804000));
      C->Rectangle(1, 1, 15, 15);
      C->Brush()->SetColor(MenuPaper);
      C->FillRect(TRect{4, 2, 12, 7});
      C->FillRect(TRect{4, 10, 12, 15});
      break;
  }
}

}  // namespace

// ---- Graphic classes and the value ---------------------------------------------------------

const std::vector<TGraphicClass>& GetRegisteredGraphicClasses() {
  // The order matters: front() becomes the graphic class of new properties, and
  // FindGraphicClassByName searches only these four kinds.
  static const std::vector<TGraphicClass> classes{TBitmap::StaticClass(), TIcon::StaticClass(),
                                                  TMetafile::StaticClass(), TJPEGImage::StaticClass()};
  return classes;
}

// Compares class names with case ignored; an unknown name gives nullptr, which SetGraphicClassName
// then ignores.
TGraphicClass FindGraphicClassByName(const String& AName) {
  for (TGraphicClass kind : GetRegisteredGraphicClasses())
    if (SameText(kind->ClassName(), AName)) return kind;
  return nullptr;
}

TMemoryStreamReadOnly::TMemoryStreamReadOnly(const void* AData, Integer ASize) {
  // const is cast away only because SetPointer takes a mutable pointer; the stream is used here
  // for reading.
  SetPointer(const_cast<void*>(AData), ASize);
}

// A missing picture, a missing graphic or an empty graphic all give an empty string; otherwise the
// result is the graphic's own stream format, with no header in front.
RawByteString SavePictureToString(TPicture* APicture) {
  TGraphic* graphic = APicture ? APicture->Graphic() : nullptr;
  if (!graphic || graphic->Empty()) return RawByteString();
  TStringStream stream;
  graphic->SaveToStream(&stream);
  return stream.DataString();
}

// Every path that fails leaves the picture cleared: a non-string value, fewer bytes than a header,
// a header with nothing after it, or bytes that no kind tried can read.
void LoadPictureFromValue(TPicture* APicture, TGraphicClass AGraphicClass, const Variant& AValue) {
  if (!VarIsStr(AValue)) return APicture->Assign(nullptr);
  const RawByteString bytes = AValue.AsRawByteString();
  if (bytes.size() < static_cast<size_t>(cxPictureValueHeaderSize)) return APicture->Assign(nullptr);
  // With a valid header the graphic starts after it; without one the whole string is graphic data.
  const size_t start = HasPictureHeader(bytes) ? static_cast<size_t>(cxPictureValueHeaderSize) : 0;
  // A header with nothing after it.
  if (start == bytes.size()) return APicture->Assign(nullptr);
  const char* data = bytes.data() + start;
  const Integer size = static_cast<Integer>(bytes.size() - start);
  // The kind asked for first; bytes of another kind that this system reads
  // (a JPEG in a bitmap editor) are still shown rather than dropped.
  const TGraphicClass asked = AGraphicClass ? AGraphicClass : TBitmap::StaticClass();
  // Only the first bytes, at most 16, are used to recognise the content's kind.
  const TGraphicClass found = GraphicClassOfContent(RawByteString(data, static_cast<size_t>(std::min(size, 16))));
  // At most two kinds are tried: the one asked for, then the recognised one when it differs.
  std::vector<TGraphicClass> kinds{asked};
  if (found && found != asked) kinds.push_back(found);
  // Only Exception and its descendants are caught, so each failed read falls through to the next
  // kind; any other exception leaves this function.
  for (TGraphicClass kind : kinds) {
    try {
      std::unique_ptr<TGraphic> graphic = ReadGraphic(kind, data, size);
      APicture->SetGraphic(graphic.get());
      return;
    } catch (const Exception&) {
    }
  }
  // No kind could read the bytes.
  APicture->Assign(nullptr);
}

// Shrinks one side of ARect so its proportions match AWidth:AHeight, keeping the top-left corner.
// For a 200x100 rectangle and a 50x100 picture, 2.0 >= 0.5, so Right becomes Left + 100*50/100 =
// Left + 50; for a 400x100 picture, 2.0 < 4.0, so Bottom becomes Top + 200*100/400 = Top + 50. A
// small picture grows too: 10x10 gives 100x100. Any size of zero or less returns ARect unchanged.
TRect FitRectProportionally(const TRect& ARect, Integer AWidth, Integer AHeight) {
  const Integer width = ARect.Right - ARect.Left;
  const Integer height = ARect.Bottom - ARect.Top;
  if (width <= 0 || height <= 0 || AWidth <= 0 || AHeight <= 0) return ARect;
  TRect result = ARect;
  // 64-bit values, so height * w cannot overflow Integer for large sizes.
  const Int64 w = AWidth, h = AHeight;
  if (static_cast<double>(width) / height >= static_cast<double>(w) / h)
    result.Right = ARect.Left + static_cast<Integer>(height * w / h);
  else
    result.Bottom = ARect.Top + static_cast<Integer>(width * h / w);
  return result;
}

// The last position is the range less the page, never below zero: a range of 500 and a page of 200
// allow 0..300, a page wider than the range allows only 0, and a negative page counts as 0.
Integer ClampImageScrollPosition(Integer APosition, Integer ARange, Integer APage) {
  const Integer last = std::max(0, ARange - std::max(0, APage));
  return std::clamp(APosition, 0, last);
}

// ---- TcxPopupMenuLayout --------------------------------------------------------------------

TcxPopupMenuLayout::TcxPopupMenuLayout() = default;
TcxPopupMenuLayout::~TcxPopupMenuLayout() = default;

// Copies the item set, the caption and the glyph; the glyph is copied into this layout's own
// bitmap, and a source without a glyph frees this one's. A source of another type goes to the base
// Assign.
void TcxPopupMenuLayout::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxPopupMenuLayout*>(Source);
  if (!source) return TPersistent::Assign(Source);
  FMenuItems = source->FMenuItems;
  FCustomMenuItemCaption = source->FCustomMenuItemCaption;
  SetCustomMenuItemGlyph(source->FCustomMenuItemGlyph.get());
}

// Creates the bitmap on first access, so asking for the glyph always yields one; callers that only
// test for a glyph use HasCustomMenuItemGlyph.
TBitmap* TcxPopupMenuLayout::CustomMenuItemGlyph() {
  if (!FCustomMenuItemGlyph) FCustomMenuItemGlyph = std::make_unique<TBitmap>();
  return FCustomMenuItemGlyph.get();
}

void TcxPopupMenuLayout::SetCustomMenuItemGlyph(TBitmap* Value) {
  // A null value frees the glyph; any other is copied, and the caller keeps its bitmap.
  if (!Value) return FCustomMenuItemGlyph.reset();
  CustomMenuItemGlyph()->Assign(Value);
}

// ---- TcxCustomImageProperties --------------------------------------------------------------

TcxCustomImageProperties::TcxCustomImageProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner),
      FGraphicClass(GetRegisteredGraphicClasses().front()),
      FPopupMenuLayout(std::make_unique<TcxPopupMenuLayout>()) {}

TcxCustomImageProperties::~TcxCustomImageProperties() = default;

TcxCustomEditClass TcxCustomImageProperties::GetEditorClass() { return TcxImage::StaticClass(); }

// The fields, events included, are copied inside one update scope, and NotifyChanged is called
// once at the end; the source's handlers then fire for these properties too.
void TcxCustomImageProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomImageProperties*>(Source);
  if (!source) return TcxCustomEditProperties::Assign(Source);
  TcxUpdateScope update(this);
  TcxCustomEditProperties::Assign(Source);
  FCaption = source->FCaption;
  FCenter = source->FCenter;
  FCustomFilter = source->FCustomFilter;
  FGraphicClass = source->FGraphicClass;
  FGraphicTransparency = source->FGraphicTransparency;
  FPopupMenuLayout->Assign(source->FPopupMenuLayout.get());
  FShowFocusRect = source->FShowFocusRect;
  FStretch = source->FStretch;
  OnAssignPicture = source->OnAssignPicture;
  OnCustomClick = source->OnCustomClick;
  OnGetGraphicClass = source->OnGetGraphicClass;
  NotifyChanged();
}

String TcxCustomImageProperties::GraphicClassName() const {
  // Empty when no graphic class is set.
  return FGraphicClass ? String(FGraphicClass->ClassName()) : String();
}

// An empty name clears the class; an unknown name leaves the current class unchanged.
void TcxCustomImageProperties::SetGraphicClassName(const String& Value) {
  if (Value.empty()) return SetGraphicClass(nullptr);
  if (TGraphicClass kind = FindGraphicClassByName(Value)) SetGraphicClass(kind);
}

void TcxCustomImageProperties::SetPopupMenuLayout(TcxPopupMenuLayout* Value) {
  // Copies into this object's own layout; the caller keeps Value.
  FPopupMenuLayout->Assign(Value);
  NotifyChanged();
}

// With no class set, pasting proposes TBitmap; OnGetGraphicClass sees that proposal together with
// the record index and may replace it, even with nullptr.
TGraphicClass TcxCustomImageProperties::GetGraphicClass(Integer ARecordIndex, bool APastingFromClipboard) {
  TGraphicClass result = FGraphicClass;
  if (!result && APastingFromClipboard) result = TBitmap::StaticClass();
  if (OnGetGraphicClass) OnGetGraphicClass(this, ARecordIndex, APastingFromClipboard, result);
  return result;
}

TcxCustomEditViewDataClass TcxCustomImageProperties::GetViewDataClass() const {
  return TcxImageViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomImageProperties::GetViewInfoClass() const {
  return TcxImageViewInfo::StaticClass();
}

String TcxCustomImageProperties::GetDisplayTextOfValue(const Variant& AValue) const {
  // Any non-null value shows the caption, whether or not its bytes hold a picture; Null shows
  // nothing.
  return VarIsNull(AValue) ? String() : FCaption;
}

// ---- TcxImageViewInfo ----------------------------------------------------------------------

TcxImageViewInfo::TcxImageViewInfo() = default;
TcxImageViewInfo::~TcxImageViewInfo() = default;

// Creates the picture this view info owns on first call and points Picture at it; used by cells
// that have no live editor.
TPicture* TcxImageViewInfo::OwnPicture() {
  if (!FOwnedPicture) FOwnedPicture = std::make_unique<TPicture>();
  Picture = FOwnedPicture.get();
  return Picture;
}

// Stretching fits the picture proportionally into the client; otherwise it keeps its natural size
// at the top-left, shifted back by the scroll position when not centred. Centring comes last: in a
// 100x100 client a 40x20 picture is moved by (30, 40), giving 30,40,70,60. A picture larger than
// the client gets a negative offset and Render clips it.
TRect TcxImageViewInfo::PictureRect() const {
  const TRect client = ClientRect;
  const Integer pw = Picture ? Picture->Width() : 0;
  const Integer ph = Picture ? Picture->Height() : 0;
  TRect r;
  if (Stretch) {
    r = FitRectProportionally(client, pw, ph);
  } else {
    r = TRect{client.Left, client.Top, client.Left + pw, client.Top + ph};
    if (!Center) OffsetRect(r, -ScrollPos.X, -ScrollPos.Y);
  }
  if (Center)
    OffsetRect(r, ((client.Right - client.Left) - (r.Right - r.Left)) / 2,
               ((client.Bottom - client.Top) - (r.Bottom - r.Top)) / 2);
  return r;
}

void TcxImageViewInfo::Assign(TObject* Source) {
  TcxCustomEditViewInfo::Assign(Source);
  auto* source = dynamic_cast<TcxImageViewInfo*>(Source);
  if (!source) return;
  // The editor's picture is shared; a cell's own picture stays with its view info.
  Picture = source->FOwnedPicture ? nullptr : source->Picture;
  Caption = source->Caption;
  Center = source->Center;
  Stretch = source->Stretch;
  ShowFocusRect = source->ShowFocusRect;
  ScrollPos = source->ScrollPos;
  BorderExtent = source->BorderExtent;
}

// Paints the background, then an optional one-pixel frame that shrinks the area. Without a graphic
// a centred single-line caption is drawn; with one the area is clipped and the graphic drawn into
// PictureRect. PictureRect is computed from the full client, so the frame's pixel is cut away by
// the clip.
void TcxImageViewInfo::Render(TcxCanvas* ACanvas) {
  DrawBackground(ACanvas);
  TRect client = ClientRect;
  if (ShowFocusRect) {
    ACanvas->DrawBorderBands(client, clBlack, cxAllBorders, 1);
    InflateRect(client, -1, -1);
  }
  TGraphic* graphic = Picture ? Picture->Graphic() : nullptr;
  if (!graphic || graphic->Empty()) {
    if (Caption.empty()) return;
    ACanvas->GetBrush()->SetStyle(bsClear);
    if (Font) ACanvas->SetFont(Font);
    ACanvas->GetFont()->SetColor(TextColor);
    ACanvas->DrawTextWithFlags(Caption, client, Enabled,
                               cxAlignHCenter | cxAlignVCenter | cxSingleLine);
    return;
  }
  // The earlier clip region is saved and put back so later painting on the canvas is not limited
  // to the image.
  TcxRegion* saved = ACanvas->CopyClipRegion();
  ACanvas->ClipToRect(client);
  ACanvas->Canvas()->StretchDraw(PictureRect(), graphic);
  ACanvas->ApplyClipRegion(saved, roCopy, true);
}

// ---- TcxImageViewData ----------------------------------------------------------------------

void TcxImageViewData::ComputeViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                       TcxMouseButton AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                       bool AIsMouseEvent) {
  // When the view belongs to a live image editor, the editor's picture is shown directly instead
  // of decoding the value.
  auto* liveEdit = dynamic_cast<TcxCustomImage*>(Edit);
  TcxCustomEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* info = static_cast<TcxImageViewInfo*>(AViewInfo);
  auto* properties = static_cast<TcxCustomImageProperties*>(Properties());
  info->BorderExtent = CalcBorderExtent();
  info->Caption = properties->Caption();
  info->Center = properties->Center();
  info->Stretch = properties->Stretch();
  // The focus frame shows only for a focused editor that is not in place.
  info->ShowFocusRect = properties->ShowFocusRect() && Focused && !IsInplace();
  info->ScrollPos = TPoint{0, 0};
  if (liveEdit) {
    info->Picture = liveEdit->Picture();
    // The scroll position is taken only when the picture is neither centred nor stretched, the
    // same cases in which the editor scrolls.
    if (!info->Center && !info->Stretch) info->ScrollPos = liveEdit->ScrollPos();
    return;
  }
  // Without an editor the value is decoded into the view info's own picture each time the view is
  // computed.
  TPicture* picture = info->OwnPicture();
  LoadPictureFromValue(picture, properties->GetGraphicClass(RecordIndex, false), Value);
  TGraphic* graphic = picture->Graphic();
  // A transparency other than gtDefault overrides the graphic's own setting; gtDefault leaves it
  // alone.
  if (graphic && !graphic->Empty() && properties->GraphicTransparency() != gtDefault)
    graphic->SetTransparent(properties->GraphicTransparency() == gtTransparent);
}

// A standalone editor measures its picture; an in-place editor measures its own size less its
// border, each side at least 0. Without an editor a string value is decoded and measured; with
// Stretch and a width limit the height keeps the proportion: 200x100 with a limit of 50 gives cy =
// round(100*50/200) = 25 and cx = 50. Any other value measures the caption text, or else uses
// cxImageDefaultCellHeight with no width.
TSize TcxImageViewData::CalcContentExtent(TcxCanvas* ACanvas, const Variant& AEditValue,
                                          const TcxEditSizeProperties& ALimits) {
  auto* properties = static_cast<TcxCustomImageProperties*>(Properties());
  if (auto* edit = dynamic_cast<TcxCustomImage*>(Edit)) {
    if (!IsInplace()) return TSize{edit->Picture()->Width(), edit->Picture()->Height()};
    const TRect border = CalcBorderExtent();
    return TSize{std::max(0, edit->Width() - border.Left - border.Right),
                 std::max(0, edit->Height() - border.Top - border.Bottom)};
  }
  if (VarIsStr(AEditValue)) {
    TPicture picture;
    LoadPictureFromValue(&picture, properties->GetGraphicClass(RecordIndex, false), AEditValue);
    TSize size{picture.Width(), picture.Height()};
    if (properties->Stretch() && ALimits.Width > 0 && size.cx > 0) {
      size.cy = static_cast<Integer>(std::lround(static_cast<double>(size.cy) * ALimits.Width / size.cx));
      size.cx = ALimits.Width;
    }
    return size;
  }
  if (!properties->Caption().empty() && ACanvas) return ACanvas->GetTextSize(properties->Caption());
  return TSize{0, cxImageDefaultCellHeight};
}

// Only a standalone editor reports a size, that of its picture; everything else reports 0 by 0.
TSize TcxImageViewData::CalcTextExtent(TcxCanvas*, const Variant&) {
  auto* edit = dynamic_cast<TcxCustomImage*>(Edit);
  if (!edit || IsInplace()) return TSize{0, 0};
  return TSize{edit->Picture()->Width(), edit->Picture()->Height()};
}

// ---- TcxCustomImage ------------------------------------------------------------------------

TcxCustomImage::TcxCustomImage(TComponent* AOwner, bool AIsInplace)
    : TcxCustomEdit(AOwner, AIsInplace), FPicture(std::make_unique<TPicture>()) {
  // Every change of the picture, whether from a value, the user or the program, goes through
  // PictureChanged.
  FPicture->OnChange = TNotifyEvent(this, &TcxCustomImage::PictureChanged);
  SetAutoSize(false);
  // A default size of 140 by 100 that keeps the current position.
  SetBounds(Left(), Top(), 140, 100);
}

// Detaches the handler so no change of the picture reaches PictureChanged while the editor is
// destroyed.
TcxCustomImage::~TcxCustomImage() { FPicture->OnChange = TNotifyEvent(); }

// Copies Value into the editor's picture; the caller keeps it, and the copy goes through
// PictureChanged.
void TcxCustomImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

bool TcxCustomImage::IsPictureEmpty() const {
  return !FPicture->Graphic() || FPicture->Graphic()->Empty();
}

// Changing needs an editor that is not read-only and a data binding that allows modification.
bool TcxCustomImage::CanChangeValue() { return !ActiveProperties()->ReadOnly() && DataBinding()->CanModify(); }

// In place, the properties decide with the cell's record index; otherwise the same fallback
// applies and the editor's own OnGetGraphicClass gets the record index -1.
TGraphicClass TcxCustomImage::GetGraphicClass(bool APastingFromClipboard) {
  if (IsInplace()) return ActiveImageProperties()->GetGraphicClass(InplaceRecordIndex(), APastingFromClipboard);
  TGraphicClass result = ActiveImageProperties()->GraphicClass();
  if (!result && APastingFromClipboard) result = TBitmap::StaticClass();
  if (OnGetGraphicClass) OnGetGraphicClass(this, -1, APastingFromClipboard, result);
  return result;
}

// Icons are never pasted; bitmaps and JPEG images need a bitmap on the clipboard, metafiles a
// metafile picture, and any other kind, including a null one a handler chose, any picture format.
bool TcxCustomImage::CanPasteFromClipboard() {
  TGraphicClass kind = GetGraphicClass(true);
  if (kind == TIcon::StaticClass()) return false;
  if (kind == TBitmap::StaticClass() || kind == TJPEGImage::StaticClass()) return Clipboard()->HasFormat(CF_BITMAP);
  if (kind == TMetafile::StaticClass()) return Clipboard()->HasFormat(CF_METAFILEPICT);
  return Clipboard()->HasFormat(CF_PICTURE);
}


// The editor's own properties' handler runs first, then, when a repository item is used, the
// item's handler, unless the first one freed the editor.
void TcxCustomImage::CustomClick() {
  TcxDestroyGuard guard(this);  // the handler may free the editor
  if (ImageProperties()->OnCustomClick) ImageProperties()->OnCustomClick(this);
  if (!guard.Alive()) return;
  if (RepositoryItem() && ActiveImageProperties()->OnCustomClick) ActiveImageProperties()->OnCustomClick(this);
}

// ---- Value ---------------------------------------------------------------------------------

void TcxCustomImage::InternalSetEditValue(const Variant& Value, bool AValidateFirst) {
  {
    // The picture is loaded with FInternalSetting set, so PictureChanged neither writes it back as
    // the value nor sends change notices; the flag is restored even if loading raises.
    TSetForScope<bool> internal(FInternalSetting, true);
    if (VarIsStr(Value))
      LoadPictureFromValue(FPicture.get(), GetGraphicClass(false), Value);
    else
      FPicture->Assign(nullptr);
  }
  // The value is kept as given, even when its bytes gave no picture.
  TcxCustomEdit::InternalSetEditValue(Value, AValidateFirst);
}

// Nested calls, and calls during destruction, are ignored.
void TcxCustomImage::PictureChanged(TObject*) {
  if (FInPictureChange || IsDestroying()) return;
  // The change notices fire when the lock ends, and a handler may free the
  // editor: nothing of it is touched after that.
  TcxDestroyGuard guard(this);
  FInPictureChange = true;
  LockChangeEvents(true);
  // Restores the lock and the flag when the scope ends, on an exception too, and only while the
  // editor still exists.
  struct TUnlock {
    TcxCustomImage* Edit;
    TcxDestroyGuard& Guard;
    ~TUnlock() {
      if (Guard.Alive()) Edit->LockChangeEvents(false);
      if (Guard.Alive()) Edit->FInPictureChange = false;
    }
  } unlock{this, guard};
  TcxCustomImageProperties* properties = ActiveImageProperties();
  if (properties->GraphicTransparency() != gtDefault && !IsPictureEmpty())
    FPicture->Graphic()->SetTransparent(properties->GraphicTransparency() == gtTransparent);
  // A new picture scrolls back to its origin, except while the editor is loading.
  if (!IsLoading()) {
    FScrollPos = TPoint{0, 0};
    RecalcScrollBars();
  }
  if (!FInternalSetting) {
    // An empty picture gives Null; any other gives its saved bytes with no header, which
    // LoadPictureFromValue accepts as they are.
    const Variant value = IsPictureEmpty() ? Null() : VarFromRawByteString(SavePictureToString(FPicture.get()));
    TcxCustomEdit::InternalSetEditValue(value, false);
    // Only a change made by a user command marks the editor modified.
    if (FUserAction) SetModified(true);
    DoChangeNotice();
    DoEditValueChangedNotice();
  }
  if (AutoSize()) AdjustInnerEditBounds();
  RefreshViewStateAtCursor();
  Invalidate();
  // A picture set by the program is posted too.
  if (!FInternalSetting && properties->ImmediatePost() && ValidateEdit(true) && guard.Alive()) PostEditValue(false);
}

// ---- Commands ------------------------------------------------------------------------------

void TcxCustomImage::RunAsUserAction(void (TcxCustomImage::*ACommand)()) {
  // FUserAction stays true while the command runs, so PictureChanged marks the editor modified;
  // the old value comes back on both paths unless the editor has been freed, and an exception is
  // passed on.
  TcxDestroyGuard guard(this);  // a handler the command reaches may free the editor
  const bool saved = std::exchange(FUserAction, true);
  try {
    (this->*ACommand)();
  } catch (...) {
    if (guard.Alive()) FUserAction = saved;
    throw;
  }
  if (guard.Alive()) FUserAction = saved;
}

void TcxCustomImage::ClearEditValue() {
  // The clearing only happens when editing may start; PictureChanged then turns the empty picture
  // into a Null value.
  if (DoEditing()) FPicture->Assign(nullptr);
}

void TcxCustomImage::CopyToClipboard() {
  // An empty picture leaves the clipboard as it was.
  if (!IsPictureEmpty()) Clipboard()->Assign(FPicture.get());
}

void TcxCustomImage::CutToClipboard() {
  // The copy is made in any case; the clearing only where editing may start.
  CopyToClipboard();
  if (CanChangeValue()) ClearEditValue();
}

void TcxCustomImage::PasteFromClipboard() {
  // DoEditing is asked last, so editing is not started when nothing may be changed or pasted.
  if (!CanChangeValue() || !CanPasteFromClipboard() || !DoEditing()) return;
  try {
    // Without a bitmap format the clipboard content is taken through a temporary picture in
    // whatever kind it gives.
    if (!Clipboard()->HasFormat(CF_BITMAP)) {
      TPicture pasted;
      Clipboard()->AssignTo(&pasted);
      FPicture->Assign(&pasted);
      return;
    }
    TBitmap bitmap;
    Clipboard()->AssignTo(&bitmap);
    // A JPEG editor gets the pasted bitmap converted and compressed to JPEG; any other kind takes
    // the bitmap as it is.
    if (GetGraphicClass(true) == TJPEGImage::StaticClass()) {
      TJPEGImage jpeg;
      jpeg.Assign(&bitmap);
      jpeg.Compress();
      FPicture->SetGraphic(&jpeg);
    } else {
      FPicture->SetGraphic(&bitmap);
    }
  } catch (const EInvalidGraphic&) {
    // The clipboard changed under us: nothing to paste.
  }
}

void TcxCustomImage::ShowFileError(const String& AText) {
  ::MessageBox(HandleAllocated() ? Handle() : 0, AText, u"Image", MB_OK | MB_ICONERROR);
}

void TcxCustomImage::LoadFromFile() {
  if (!CanChangeValue()) return;
  TOpenDialog dialog(nullptr);
  const String& custom = ActiveImageProperties()->CustomFilter();
  // A custom filter wins; otherwise the filter offers the files of the editor's graphic kind.
  dialog.SetFilter(!custom.empty() ? custom : GraphicFilter(GetGraphicClass(false)));
  {
    // FDialogShowing is true only while the dialog is open, including when it is cancelled.
    TSetForScope<bool> showing(FDialogShowing, true);
    if (!dialog.Execute()) return;
  }
  // DoEditing is asked only after a file was chosen, so a cancelled dialog starts no editing.
  if (!DoEditing()) return;
  TPicture loaded;
  try {
    // Reading into a temporary picture leaves the current picture untouched when the file cannot
    // be read; the error is shown and nothing changes.
    loaded.LoadFromFile(dialog.FileName());
  } catch (const Exception& E) {
    return ShowFileError(E.Message);
  }
  FPicture->Assign(&loaded);
}

void TcxCustomImage::SaveToFile() {
  if (IsPictureEmpty()) return;
  // The file is saved in the picture's current kind, which also gives the filter and the default
  // extension.
  TGraphicClass kind = FPicture->Graphic()->ClassType();
  TSaveDialog dialog(nullptr);
  const String& custom = ActiveImageProperties()->CustomFilter();
  dialog.SetFilter(!custom.empty() ? custom : GraphicFilter(kind));
  dialog.SetDefaultExt(GraphicExtension(kind));
  {
    TSetForScope<bool> showing(FDialogShowing, true);
    if (!dialog.Execute()) return;
  }
  try {
    FPicture->SaveToFile(dialog.FileName());
  } catch (const Exception& E) {
    ShowFileError(E.Message);
  }
}

// ---- Keys and the context menu -------------------------------------------------------------

void TcxCustomImage::KeyDown(Word& Key, TShiftState Shift) {
  void (TcxCustomImage::*command)() = nullptr;
  // Only the exact modifier set counts: Shift+Insert pastes, Ctrl+Insert copies and Shift+Delete
  // cuts, while Ctrl+Shift+Insert goes to the base class.
  const TShiftState mods = Shift & (ssShift | ssCtrl | ssAlt);
  if (Key == VK_INSERT && mods == ssShift)
    command = &TcxCustomImage::PasteFromClipboard;
  else if (Key == VK_INSERT && mods == ssCtrl)
    command = &TcxCustomImage::CopyToClipboard;
  else if (Key == VK_DELETE && mods == ssShift)
    command = &TcxCustomImage::CutToClipboard;
  if (!command) return TcxCustomEdit::KeyDown(Key, Shift);
  // The key is consumed so the base class does not handle it again.
  Key = 0;
  RunAsUserAction(command);
}

void TcxCustomImage::KeyPress(Char& Key) {
  constexpr Char kCtrlC = 3, kCtrlV = 22, kCtrlX = 24;
  void (TcxCustomImage::*command)() = Key == kCtrlC   ? &TcxCustomImage::CopyToClipboard
                                      : Key == kCtrlV ? &TcxCustomImage::PasteFromClipboard
                                      : Key == kCtrlX ? &TcxCustomImage::CutToClipboard
                                                      : nullptr;
  if (!command) return TcxCustomEdit::KeyPress(Key);
  // The character is consumed before the command runs.
  Key = 0;
  RunAsUserAction(command);
}

TPopupMenu* TcxCustomImage::ContextMenu() {
  // The menu is built once and owned by the editor; each item's tag is its index, which
  // MenuItemClick uses.
  if (FContextMenu) return FContextMenu;
  FContextMenu = new TPopupMenu(this);
  for (Integer i = 0; i < miCount; ++i) {
    auto* item = new TMenuItem(FContextMenu);
    item->SetCaption(kMenuCaptions[i]);
    item->SetTag(i);
    item->OnClick = TNotifyEvent(this, &TcxCustomImage::MenuItemClick);
    FContextMenu->Items()->Add(item);
  }
  return FContextMenu;
}

void TcxCustomImage::PrepareMenu() {
  TcxCustomImageProperties* properties = ActiveImageProperties();
  TcxPopupMenuLayout* layout = properties->PopupMenuLayout();
  TMenuItem* items = ContextMenu()->Items();
  const bool canChange = CanChangeValue();
  const bool hasPicture = !IsPictureEmpty();
  const bool isIcon = GetGraphicClass(false) == TIcon::StaticClass();
  // Recomputed on every show: a read-only editor holding a bitmap enables Copy and Save only; an
  // icon can never be cut or copied.
  const bool enabled[miCount] = {canChange && hasPicture && !isIcon, hasPicture && !isIcon,
                                 canChange && CanPasteFromClipboard(), hasPicture && canChange, true, canChange,
                                 hasPicture, true, true};
  const TcxPopupMenuItem member[miCount] = {pmiCut, pmiCopy, pmiPaste, pmiDelete, -1, pmiLoad, pmiSave, -1, pmiCustom};
  for (Integer i = 0; i < miCount; ++i) {
    TMenuItem* item = items->Items(i);
    // Separators have no layout member, so they keep their visibility here and are set below.
    if (member[i] >= 0) item->SetVisible(layout->Has(member[i]));
    item->SetEnabled(enabled[i]);
  }
  // The first separator shows when Load or Save is shown, the second only before the custom item.
  items->Items(miLine1)->SetVisible(layout->Has(pmiLoad) || layout->Has(pmiSave));
  items->Items(miLine2)->SetVisible(layout->Has(pmiCustom));
  items->Items(miCustom)->SetCaption(layout->CustomMenuItemCaption());

  // The glyphs: the shared six for the commands, then the custom one.
  if (!FMenuImages) FMenuImages = TImageList::CreateSize(cxImageMenuGlyphSize, cxImageMenuGlyphSize);
  // The menu's own list is emptied and rebuilt from the shared glyphs on each show.
  FMenuImages->Clear();
  TImageList* shared = GetImageMenuGlyphs();
  for (Integer i = 0; i < shared->Count(); ++i) {
    // Taken out over its own transparent colour and left out again.
    shared->SetBkColor(MenuGlyphMasks[i]);
    TBitmap image(cxImageMenuGlyphSize, cxImageMenuGlyphSize, pf32bit);
    shared->GetBitmap(i, &image);
    FMenuImages->AddMasked(&image, MenuGlyphMasks[i]);
  }
  shared->SetBkColor(clNone);
  // Glyph indices for the menu entries; -1 gives separators and the custom item no glyph unless
  // one is added below.
  const Integer commandGlyph[miCount] = {0, 1, 2, 3, -1, 4, 5, -1, -1};
  for (Integer i = 0; i < miCount; ++i) items->Items(i)->SetImageIndex(commandGlyph[i]);
  // HasCustomMenuItemGlyph is tested first so asking for the glyph does not create an empty
  // bitmap.
  TBitmap* custom = layout->HasCustomMenuItemGlyph() ? layout->CustomMenuItemGlyph() : nullptr;
  if (custom && !custom->Empty()) {
    TBitmap scaled(cxImageMenuGlyphSize, cxImageMenuGlyphSize, pf32bit);
    scaled.Canvas()->StretchDraw(TRect{0, 0, cxImageMenuGlyphSize, cxImageMenuGlyphSize}, custom);
    // The custom glyph is drawn at glyph size and appended after the six shared ones.
    items->Items(miCustom)->SetImageIndex(FMenuImages->AddMasked(&scaled, clDefault));
  }
  ContextMenu()->SetImages(FMenuImages.get());
}

void TcxCustomImage::MenuItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  static void (TcxCustomImage::*const commands[miCount])() = {
      &TcxCustomImage::CutToClipboard, &TcxCustomImage::CopyToClipboard, &TcxCustomImage::PasteFromClipboard,
      &TcxCustomImage::ClearEditValue, nullptr, &TcxCustomImage::LoadFromFile, &TcxCustomImage::SaveToFile,
      nullptr, &TcxCustomImage::CustomClick};
  // The tag is the entry's index; separators, unknown tags and items without a command do nothing.
  const Integer index = item->Tag();
  if (index < 0 || index >= miCount || !commands[index]) return;
  RunAsUserAction(commands[index]);
}

// The base class is asked first; the built-in menu is used only when nothing handled the request,
// no PopupMenu is assigned and the layout has at least one item.
void TcxCustomImage::DoContextPopup(const TPoint& MousePos, bool& Handled) {
  TcxCustomEdit::DoContextPopup(MousePos, Handled);
  if (Handled || PopupMenu() || ActiveImageProperties()->PopupMenuLayout()->MenuItems() == 0) return;
  // A popup requested by key arrives at (-1, -1) and is shown at kMenuKeyPoint instead.
  const bool byKey = MousePos.X == -1 && MousePos.Y == -1;
  PrepareMenu();
  const TPoint screen = ClientToScreen(byKey ? kMenuKeyPoint : MousePos);
  Handled = ShowPopupMenu(ContextMenu(), screen.X, screen.Y);
}

// ---- Scrolling -----------------------------------------------------------------------------

bool TcxCustomImage::ScrollsPicture() {
  // Before the window exists the property set may not be made yet (and must
  // not be made while a descendant is still being constructed).
  if (!HandleAllocated()) return false;
  // Scrolling needs a standalone editor without AutoSize, Center or Stretch, a picture, and a
  // visible area with room in both directions.
  TcxCustomImageProperties* properties = ActiveImageProperties();
  const TRect client = PictureArea();
  return !IsInplace() && !AutoSize() && !properties->Center() && !properties->Stretch() && !IsPictureEmpty() &&
         client.Right > client.Left && client.Bottom > client.Top;
}

// The client area less the view's border, then less any scroll bar that is shown.
TRect TcxCustomImage::PictureArea() {
  TRect area = ClientRect();
  if (auto* info = dynamic_cast<TcxImageViewInfo*>(GetViewInfo()))
    area = DeflateRectByMargins(area, info->BorderExtent);
  // The bars lie inside the border. While they are being worked out these
  // answer the visibility on trial, which the view does not know yet.
  if (IsHScrollBarVisible()) area.Bottom -= HScrollBar()->Height();
  if (IsVScrollBarVisible()) area.Right -= VScrollBar()->Width();
  return area;
}

void TcxCustomImage::ComputeScrollBarParams() {
  // Without scrolling the position is reset and both bars get an empty range and are hidden.
  if (!ScrollsPicture()) {
    FScrollPos = TPoint{0, 0};
    SetScrollBarParams(sbHorizontal, 0, 0, 0, 0, cxImageScrollLineStep, false, true);
    SetScrollBarParams(sbVertical, 0, 0, 0, 0, cxImageScrollLineStep, false, true);
    return;
  }
  // Called once per trial of the bars' visibility: the positions offered
  // are clamped here, the stored ones only once the bars have settled.
  const TRect client = PictureArea();
  const Integer pageX = client.Right - client.Left, pageY = client.Bottom - client.Top;
  const Integer x = ClampImageScrollPosition(FScrollPos.X, FPicture->Width(), pageX);
  const Integer y = ClampImageScrollPosition(FScrollPos.Y, FPicture->Height(), pageY);
  // The range ends at size - 1: a picture 500 wide in a 200-pixel page gives a bar of 0..499 with
  // positions clamped to 0..300.
  SetScrollBarParams(sbHorizontal, 0, FPicture->Width() - 1, x, pageX, cxImageScrollLineStep, true, true);
  SetScrollBarParams(sbVertical, 0, FPicture->Height() - 1, y, pageY, cxImageScrollLineStep, true, true);
}

// Stores the clamped position once the bars have settled.
void TcxCustomImage::ClampScrollPos() {
  const TRect client = PictureArea();
  FScrollPos.X = ClampImageScrollPosition(FScrollPos.X, FPicture->Width(), client.Right - client.Left);
  FScrollPos.Y = ClampImageScrollPosition(FScrollPos.Y, FPicture->Height(), client.Bottom - client.Top);
}

// Moves by line step, by page, to the tracked position or to either end, then clamps: at 250 with
// a range of 500 and a page of 200, PageDown asks for 450 and gets 300; scBottom asks for the
// whole range and gets the same 300.
void TcxCustomImage::ScrollContent(TScrollBarKind AKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (!ScrollsPicture()) return;
  const TRect client = PictureArea();
  const bool horizontal = AKind == sbHorizontal;
  const Integer range = horizontal ? FPicture->Width() : FPicture->Height();
  const Integer page = horizontal ? client.Right - client.Left : client.Bottom - client.Top;
  Integer& position = horizontal ? FScrollPos.X : FScrollPos.Y;
  Integer wanted = position;
  switch (AScrollCode) {
    case scLineUp: wanted -= cxImageScrollLineStep; break;
    case scLineDown: wanted += cxImageScrollLineStep; break;
    case scPageUp: wanted -= page; break;
    case scPageDown: wanted += page; break;
    case scPosition:
    case scTrack: wanted = AScrollPos; break;
    case scTop: wanted = 0; break;
    case scBottom: wanted = range; break;
    default: return;
  }
  position = ClampImageScrollPosition(wanted, range, page);
  // The clamped position goes back to the caller so the bar shows it.
  AScrollPos = position;
  RecalcScrollBars();
  RefreshViewStateAtCursor();
  Invalidate();
}

void TcxCustomImage::Resize() {
  // The base resize runs first; a larger area lowers the last position, so the stored one is
  // clamped again.
  TcxCustomEdit::Resize();
  if (ScrollsPicture()) ClampScrollPos();
  RefreshViewStateAtCursor();
}

// ---- Menu glyphs ---------------------------------------------------------------------------

TImageList* GetImageMenuGlyphs() {
  // Built on the first request: each glyph is filled with its mask colour, drawn, and added with
  // that colour as transparent.
  std::unique_ptr<TImageList>& slot = MenuGlyphsSlot();
  if (slot) return slot.get();
  slot = TImageList::CreateSize(cxImageMenuGlyphSize, cxImageMenuGlyphSize);
  for (Integer i = 0; i < cxImageMenuGlyphCount; ++i) {
    TBitmap glyph(cxImageMenuGlyphSize, cxImageMenuGlyphSize, pf32bit);
    glyph.Canvas()->Brush()->SetColor(MenuGlyphMasks[i]);
    glyph.Canvas()->FillRect(TRect{0, 0, cxImageMenuGlyphSize, cxImageMenuGlyphSize});
    DrawMenuGlyph(glyph.Canvas(), i);
    slot->AddMasked(&glyph, MenuGlyphMasks[i]);
  }
  return slot.get();
}

// Frees the shared glyph list; the next request builds it again.
void cxImageMenuGlyphsFree() { MenuGlyphsSlot().reset(); }

// ---- Registration --------------------------------------------------------------------------

void cxImageRegister() {
  // Registers the image properties under the kind name taken from the resources.
  GetEditPropertiesRegistry()->AddClass(TcxImageProperties::StaticClass(), LoadResourceText(cxSEditImageKind));
}
