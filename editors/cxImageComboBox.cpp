/*
 * Shows a value as an image with a description, picked from a list of items that each pair a
 * value, a description and an image index. An item's change reaches its collection's Update, then
 * the properties' ItemsChanged, which rebuilds the combo box's string list from the descriptions
 * and notifies the editors. Each editor keeps its own FItemIndex, the item it shows. It is found
 * from the edit value, from typed text or from the popup's current item, so that of several items
 * sharing a value or a description the one picked stays shown. The drop-down list paints an image
 * column beside each description and keeps wrapped row heights per rows width until the properties
 * change.
 */
#include "editors/cxImageComboBox.h"

#include <algorithm>

#include "data/cxVariants.h"
#include "editors/cxEditTextUtils.h"
#include "foundation/cxGraphics.h"
#include "foundation/cxLookAndFeelPainters.h"
#include "platform/gui/sysmetrics.h"

// ---------------------------------------------------------------------------
// Items

namespace {

// nullptr when the collection is not an image combo box's items or has no owner, so callers must
// check.
TcxCustomImageComboBoxProperties* OwnerPropertiesOf(TCollection* ACollection) {
  auto* items = dynamic_cast<TcxImageComboBoxItems*>(ACollection);
  return items ? items->Properties() : nullptr;
}

}  // namespace

// A new item takes its own index as its image index only while the owner's image list holds at
// least as many images as the collection counts items; otherwise FImageIndex keeps its initial
// value.
TcxImageComboBoxItem::TcxImageComboBoxItem(TCollection* ACollection) : TCollectionItem(ACollection) {
  TcxCustomImageComboBoxProperties* properties = OwnerPropertiesOf(ACollection);
  if (properties && properties->Images() && properties->Images()->Count() >= ACollection->Count())
    FImageIndex = Index();
}

// Copies the description, image index and value but not the tag; any other source goes to the base
// Assign. One change notice follows, for this item only.
void TcxImageComboBoxItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxImageComboBoxItem*>(Source);
  if (!source) return TCollectionItem::Assign(Source);
  FDescription = source->FDescription;
  FImageIndex = source->FImageIndex;
  FValue = source->FValue;
  Changed(false);
}

// Each setter returns early on an equal value, so no change notice and no rebuild of the combo
// box's texts follows.
void TcxImageComboBoxItem::SetDescription(const String& Value) {
  if (FDescription == Value) return;
  FDescription = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetTag(Integer Value) {
  if (FTag == Value) return;
  FTag = Value;
  Changed(false);
}

// A value of another variant type always counts as a change, whatever VariantsEqual would answer;
// only the same type with an equal value is skipped.
void TcxImageComboBoxItem::SetValue(const Variant& Value) {
  if (VarType(FValue) == VarType(Value) && VariantsEqual(FValue, Value)) return;
  FValue = Value;
  Changed(false);
}

TcxImageComboBoxItems::TcxImageComboBoxItems(TcxCustomImageComboBoxProperties* AOwner)
    : TOwnedCollection(AOwner, TcxImageComboBoxItem::StaticClass()), FProperties(AOwner) {}

// After the base update the owner rebuilds its description list and notifies; a collection without
// properties only does the base update.
void TcxImageComboBoxItems::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  if (FProperties) FProperties->ItemsChanged();
}

// ---------------------------------------------------------------------------
// Layout

TcxImageComboBoxLayout cxImageComboBoxCalcLayout(const TRect& AClientRect, TSize AImageSize, TcxImageAlign AAlign,
                                                 bool AShowDescriptions) {
  // The image is centred vertically. Without descriptions it is also centred horizontally;
  // otherwise it sits cxImageComboImageMargin in from the aligned side, and the text starts or
  // ends beside it.
  TcxImageComboBoxLayout layout;
  // The text keeps 2 pixels from the client's sides and 1 from its top and
  // bottom.
  TRect text = Rect(AClientRect.Left + 2, AClientRect.Top + 1, AClientRect.Right - 2, AClientRect.Bottom - 1);
  // The image is placed only when both its sides are positive, so an empty image list leaves
  // ImageRect empty and the text keeps its whole inset rectangle.
  if (AImageSize.cx > 0 && AImageSize.cy > 0) {
    const Integer top = AClientRect.Top + (AClientRect.Height() - AImageSize.cy) / 2;
    Integer left;
    if (!AShowDescriptions)
      left = AClientRect.Left + (AClientRect.Width() - AImageSize.cx) / 2;
    else if (AAlign == iaRight)
      left = AClientRect.Right - cxImageComboImageMargin - AImageSize.cx;
    else
      left = AClientRect.Left + cxImageComboImageMargin;
    layout.ImageRect = Bounds(left, top, AImageSize.cx, AImageSize.cy);
    if (AAlign == iaRight)
      text.Right = layout.ImageRect.Left - cxImageComboImageMargin;
    else
      text.Left = layout.ImageRect.Right + cxImageComboTextSpacing;
  }
  // The text rectangle never turns inside out: it collapses to zero width when descriptions are
  // hidden or the image leaves no room, and to zero height in a client too short for the insets.
  if (!AShowDescriptions || text.Right < text.Left) text.Right = text.Left;
  if (text.Bottom < text.Top) text.Bottom = text.Top;
  layout.TextRect = text;
  return layout;
}

// ---------------------------------------------------------------------------
// Property sets

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner), FItems(std::make_unique<TcxImageComboBoxItems>(this)) {
  // Both image lists report their changes through the same handler, which only notifies.
  SetDropDownListStyle(lsFixedList);
  FImagesChangeLink->OnChange = TNotifyEvent(this, &TcxCustomImageComboBoxProperties::ImageListChanged);
  FLargeImagesChangeLink->OnChange = TNotifyEvent(this, &TcxCustomImageComboBoxProperties::ImageListChanged);
}

// The items are cleared inside an update so that no ItemsChanged runs on a half-destroyed owner;
// the image lists then stop reporting their freeing.
TcxCustomImageComboBoxProperties::~TcxCustomImageComboBoxProperties() {
  // No change notices while the items go.
  FItems->BeginUpdate();
  FItems->Clear();
  if (FImages) FreeNotificator()->RemoveSender(FImages);
  if (FLargeImages) FreeNotificator()->RemoveSender(FLargeImages);
}

TcxCustomEditClass TcxCustomImageComboBoxProperties::GetEditorClass() { return TcxImageComboBox::StaticClass(); }

// The copy runs in one update scope, so the many setters give a single notice. The base part is
// copied for any source; the image settings only from another image combo box's properties.
void TcxCustomImageComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomImageComboBoxProperties*>(Source);
  TcxUpdateScope update(this);
  TcxCustomComboBoxProperties::Assign(Source);
  if (!source || source == this) return;
  SetDefaultDescription(source->FDefaultDescription);
  SetDefaultImageIndex(source->FDefaultImageIndex);
  SetImageAlign(source->FImageAlign);
  SetImages(source->FImages);
  SetItems(source->FItems.get());
  SetLargeImages(source->FLargeImages);
  SetMultiLineText(source->FMultiLineText);
  SetShowDescriptions(source->FShowDescriptions);
}

// Serves both the Images and the LargeImages roles through AField. The old list stops being
// followed only when it no longer fills either role: with one list in both roles, clearing Images
// keeps it followed for LargeImages.
void TcxCustomImageComboBoxProperties::SetImageList(TImageList*& AField, TChangeLink* ALink, TImageList* AValue) {
  if (AField == AValue) return;
  TImageList* old = AField;
  AField = AValue;
  ALink->SetSender(AValue);
  // A list that still serves the other role stays followed.
  if (old && old != FImages && old != FLargeImages) FreeNotificator()->RemoveSender(old);
  if (AValue) FreeNotificator()->AddSender(AValue);
  NotifyChanged();
}

void TcxCustomImageComboBoxProperties::ImageListChanged(TObject*) { NotifyChanged(); }

// A freed list is dropped from every role it fills, with one notice for both.
void TcxCustomImageComboBoxProperties::ComponentFreed(TComponent* AComponent) {
  TcxUpdateScope update(this);
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FLargeImages) SetLargeImages(nullptr);
}

// The base string list gets one description per item, in item order, so index i of the base lookup
// is item i.
void TcxCustomImageComboBoxProperties::ItemsChanged() {
  TStringList* texts = TcxCustomComboBoxProperties::Items();
  TcxUpdateScope update(this);
  texts->BeginUpdate();
  texts->Clear();
  for (Integer i = 0; i < FItems->Count(); ++i) texts->Add(FItems->Item(i)->Description());
  texts->EndUpdate();
  NotifyChanged();
}

// The first item whose value equals AValue, or -1. With duplicate values the first always wins
// here, which is why the editor keeps its own FItemIndex.
Integer TcxCustomImageComboBoxProperties::FindItemByValue(const Variant& AValue) const {
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (VariantsEqual(FItems->Item(i)->Value(), AValue)) return i;
  return -1;
}

// With descriptions hidden no text can name an item. Otherwise the first description equal to
// AText, case ignored.
Integer TcxCustomImageComboBoxProperties::FindItemByText(const String& AText) const {
  if (!FShowDescriptions) return -1;
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (AnsiSameText(FItems->Item(i)->Description(), AText)) return i;
  return -1;
}

// "" while descriptions are hidden; the default description for -1 or any index out of range.
String TcxCustomImageComboBoxProperties::ShownDescription(Integer AIndex) const {
  if (!FShowDescriptions) return String();
  if (AIndex < 0 || AIndex >= FItems->Count()) return FDefaultDescription;
  return FItems->Item(AIndex)->Description();
}

// The default image index for -1 or any index out of range, whatever the descriptions' setting.
Integer TcxCustomImageComboBoxProperties::ShownImageIndex(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= FItems->Count()) return FDefaultImageIndex;
  return FItems->Item(AIndex)->ImageIndex();
}

// Unlike ShownDescription this ignores ShowDescriptions: the display text is the matched item's
// description or the default one.
String TcxCustomImageComboBoxProperties::GetDisplayTextOfValue(const Variant& AValue) const {
  const Integer index = FindItemByValue(AValue);
  return index < 0 ? FDefaultDescription : FItems->Item(index)->Description();
}

// Two values are equal when they look the same: the same shown description and, when there are
// images, the same shown image index. Two items with different values but the same description and
// image compare equal; with descriptions hidden and no images every pair is equal.
bool TcxCustomImageComboBoxProperties::AreEditValuesEqual(const Variant& A, const Variant& B) const {
  const Integer a = FindItemByValue(A), b = FindItemByValue(B);
  if (ShownDescription(a) != ShownDescription(b)) return false;
  return !FImages || ShownImageIndex(a) == ShownImageIndex(b);
}

TcxCustomEditViewDataClass TcxCustomImageComboBoxProperties::GetViewDataClass() const {
  return TcxImageComboBoxViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomImageComboBoxProperties::GetViewInfoClass() const {
  return TcxImageComboBoxViewInfo::StaticClass();
}

TcxCustomTextEditLookupDataClass TcxCustomImageComboBoxProperties::GetLookupDataClass() const {
  return TcxImageComboBoxLookupData::StaticClass();
}

// Lookup data

TcxCustomImageComboBoxProperties* TcxImageComboBoxLookupData::ImageProperties() const {
  // nullptr when the edit properties are not an image combo box's; each method then falls back to
  // the base lookup.
  return dynamic_cast<TcxCustomImageComboBoxProperties*>(GetEditProperties());
}

Integer TcxImageComboBoxLookupData::GetItemCount() const {
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  return p ? p->Items()->Count() : TcxComboBoxLookupData::GetItemCount();
}

String TcxImageComboBoxLookupData::GetItemText(Integer AIndex) const {
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  if (!p) return TcxComboBoxLookupData::GetItemText(AIndex);
  // An index out of range gives an empty text.
  return AIndex >= 0 && AIndex < p->Items()->Count() ? p->Items()->Item(AIndex)->Description() : String();
}

// Wrapped rows are sized by height only. Otherwise the width is the widest description plus the
// image column and the text indent on both sides. For example, a widest text of 80 with 16-pixel
// images gives 80 + 16 + cxImageComboListImageSpacing + 2 * cxEditListBoxTextIndent, before the
// frame is added.
TSize TcxImageComboBoxLookupData::GetListSize(TcxComboBoxListBox* AList, const TSize& AAvailable) {
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  auto* list = dynamic_cast<TcxImageComboBoxListBox*>(AList);
  if (p && p->MultiLineText() && list) return GetWrappedListSize(list, AAvailable);
  TSize size = TcxComboBoxLookupData::GetListSize(AList, AAvailable);
  if (!p) return size;
  // The frame is the list's outer height less its items area, its border added back to the
  // content.
  const Integer frame = AList->Height() - AList->ItemsArea().Height();
  TImageList* images = p->ListImages();
  Integer width = 0;
  for (Integer i = 0; i < GetItemCount(); ++i) width = std::max(width, TextWidthInFont(AList->Font(), GetItemText(i)));
  // The image column (image + 4) and the text's indent on both sides.
  width += images ? images->Width() + cxImageComboListImageSpacing + 2 * cxEditListBoxTextIndent
                  : 2 * cxEditListBoxTextIndent;
  // More items than DropDownRows means a vertical scroll bar, so its width is added.
  if (GetItemCount() > p->DropDownRows()) width += GetSystemMetrics(SM_CXVSCROLL);
  size.cx = width + frame;
  return size;
}

// Gives only the frame as width: the rows wrap in whatever width the list already has, and the
// height follows from that width.
TSize TcxImageComboBoxLookupData::GetWrappedListSize(TcxImageComboBoxListBox* AList, const TSize& AAvailable) {
  // The rows wrap in the list's width: nothing to scroll sideways.
  AList->SetScrollWidth(0);
  const Integer frame = AList->Height() - AList->ItemsArea().Height();
  const Integer count = GetItemCount();
  // The rows shown at the heights a rows width gives them: at most
  // LookupPageSize, fewer when they do not fit (never below one).
  Integer rows = 0;
  // Starts from min(LookupPageSize, count) rows and drops rows from the end while they do not fit,
  // keeping at least one. For example, with page size 8, 5 rows of 20, a frame of 4 and 70
  // available: 104 drops to 84, then to 64, so 3 rows 60 high.
  auto fitRows = [&](Integer ARowsWidth) {
    rows = std::min(GetEditProperties()->LookupPageSize(), count);
    Integer height = 0;
    for (Integer i = 0; i < rows; ++i) height += AList->RowHeightAt(i, ARowsWidth);
    while (rows > 1 && height + frame > AAvailable.cy) height -= AList->RowHeightAt(--rows, ARowsWidth);
    return height;
  };
  Integer height = fitRows(AList->Width());
  // When rows are left out a scroll bar will show and narrow the rows, so they are measured again
  // beside it; wrapped rows may then grow taller and fewer may fit.
  if (count > rows) height = fitRows(AList->Width() - GetSystemMetrics(SM_CXVSCROLL));
  return {frame, height + frame};
}

// ---- View data and view info ----

namespace {

// Descriptions in a cell stay on one line, centred vertically, cut with an ellipsis.
constexpr TcxTextLayoutFlags DescriptionFlags = cxtlSingleLine | cxtlAlignVCenter | cxtlEndEllipsis;

}  // namespace

// The base computes the client rectangle first. With a live editor the image and the text come
// from its chosen item, not from the value, so that of several items sharing a value the picked
// one shows.
void TcxImageComboBoxViewData::ComputeViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                               TcxMouseButton AButton, TShiftState AShift,
                                               TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomDropDownEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* p = static_cast<TcxCustomImageComboBoxProperties*>(Properties());
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  info->Images = p->Images();
  info->ImageAlign = p->ImageAlign();
  info->ShowDescriptions = p->ShowDescriptions();
  const TSize imageSize = info->Images ? TSize{info->Images->Width(), info->Images->Height()} : TSize{0, 0};
  const TcxImageComboBoxLayout layout =
      cxImageComboBoxCalcLayout(info->ClientRect, imageSize, info->ImageAlign, info->ShowDescriptions);
  info->ImageRect = layout.ImageRect;
  info->TextRect = layout.TextRect;
  if (auto* edit = dynamic_cast<TcxCustomImageComboBox*>(Edit)) {
    info->ImageIndex = p->ShownImageIndex(edit->ItemIndex());
    info->Text = p->ShownDescription(edit->ItemIndex());
  }
}

// Without a live editor the value's first matching item decides the image and the text.
void TcxImageComboBoxViewData::EditValueToDrawValue(TcxCanvas*, const Variant& AEditValue,
                                                    TcxCustomEditViewInfo* AViewInfo) {
  auto* p = static_cast<TcxCustomImageComboBoxProperties*>(Properties());
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  const Integer item = p->FindItemByValue(AEditValue);
  info->ImageIndex = p->ShownImageIndex(item);
  info->Text = p->ShownDescription(item);
}

// The gaps beside an image: 2 before it and 3 between it and the text; 1
// without images.
constexpr Integer cxImageComboBoxImageGaps = 5, cxImageComboBoxNoImageGap = 1;

// Adds the image's width and gaps and takes the taller of text and image: text 50 x 13 with 16 x
// 16 images gives 71 x 16; with no images it gives 51 x 13.
TSize TcxImageComboBoxViewData::AddImageExtent(TSize ATextSize) const {
  TImageList* images = static_cast<TcxCustomImageComboBoxProperties*>(Properties())->Images();
  ATextSize.cx += images ? images->Width() + cxImageComboBoxImageGaps : cxImageComboBoxNoImageGap;
  if (images) ATextSize.cy = std::max(ATextSize.cy, images->Height());
  return ATextSize;
}

TSize TcxImageComboBoxViewData::CalcTextExtent(TcxCanvas* ACanvas, const Variant& AEditValue) {
  return AddImageExtent(TcxCustomDropDownEditViewData::CalcTextExtent(ACanvas, AEditValue));
}

// The text is measured in the width left beside the image, never below 1, and the image is added
// back after: a limit of 100 with 16-pixel images measures the text in 79.
TSize TcxImageComboBoxViewData::CalcContentExtent(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                  const TcxEditSizeProperties& ALimits) {
  if (ButtonsOnlyStyle) return TcxCustomDropDownEditViewData::CalcContentExtent(ACanvas, AEditValue, ALimits);
  TcxEditSizeProperties limits = ALimits;
  const Integer image = AddImageExtent(TSize{0, 0}).cx;
  if (limits.Width > 0) limits.Width = std::max(1, limits.Width - image);
  return AddImageExtent(TcxCustomDropDownEditViewData::CalcContentExtent(ACanvas, AEditValue, limits));
}

// The image fields are copied only from another image combo box view info; any other source gets
// only the base copy.
void TcxImageComboBoxViewInfo::Assign(TObject* Source) {
  TcxCustomTextEditViewInfo::Assign(Source);
  if (auto* s = dynamic_cast<TcxImageComboBoxViewInfo*>(Source)) {
    Images = s->Images;
    ImageIndex = s->ImageIndex;
    ImageRect = s->ImageRect;
    ImageAlign = s->ImageAlign;
    ShowDescriptions = s->ShowDescriptions;
  }
}

// The image rectangle moves with the rest of the view info.
void TcxImageComboBoxViewInfo::OffsetBy(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::OffsetBy(DX, DY);
  OffsetRect(ImageRect, DX, DY);
}

// Fills the client area unless the background colour is clNone, then clips to the client so
// neither the image nor the text spills over. The image is drawn only for a valid index and a
// non-empty rectangle, and the clip region is restored at the end.
void TcxImageComboBoxViewInfo::Render(TcxCanvas* ACanvas) {
  DrawBackground(ACanvas);
  const bool transparent = BackgroundColor == clNone;
  if (!transparent) TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, ClientRect, BackgroundColor);
  TcxRegion* saved = ACanvas->CopyClipRegion();
  ACanvas->ClipToRect(ClientRect);
  if (Images && ImageIndex >= 0 && ImageIndex < Images->Count() && !IsRectEmpty(ImageRect))
    Images->Draw(ACanvas->Canvas(), ImageRect.Left, ImageRect.Top, ImageIndex, Enabled);
  if (ShowDescriptions && !Text.empty()) {
    if (Font) ACanvas->SetFont(Font);
    ACanvas->GetFont()->SetColor(TextColor);
    ACanvas->GetBrush()->SetStyle(bsClear);
    TRect r = TextRect;
    DrawTextInFontColor(ACanvas, Text, r, DescriptionFlags);
  }
  ACanvas->ApplyClipRegion(saved, roCopy, true);
}

// The value is kept as it is: items are matched by VariantsEqual against their values, with no
// conversion first.
void TcxCustomImageComboBoxProperties::NormalizeEditValue(const Variant& AValue, Variant& ANormalized, bool) const {
  ANormalized = AValue;
}

// ---------------------------------------------------------------------------
// The editor

TcxCustomImageComboBox::TcxCustomImageComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomComboBox(AOwner, AIsInplace) {}

// The popup uses the list that draws images and wraps rows.
TcxComboBoxListBox* TcxCustomImageComboBox::CreateListBox(TComponent* AOwner) {
  return new TcxImageComboBoxListBox(AOwner);
}

TcxCustomImageComboBoxProperties* TcxCustomImageComboBox::ActiveImageProperties() {
  return static_cast<TcxCustomImageComboBoxProperties*>(ActiveProperties());
}

namespace {
// The image combo box keeps its lookup's current item in step with the item
// it shows, whose text may be none (images only): the move is not the
// program's choice of a text.
void FollowShownItem(TcxCustomTextEditLookupData* ALookup, Integer AIndex) {
  // The handler for a current-key change is detached while the lookup moves to the shown item and
  // put back after, so the base does not take the move as a chosen text.
  IcxTextEditLookupData* lookup = ALookup;
  const TNotifyEvent changed = lookup->GetOnCurrentKeyChanged();
  lookup->SetOnCurrentKeyChanged(nullptr);
  ALookup->SelectItemIndex(AIndex);
  lookup->SetOnCurrentKeyChanged(changed);
}
}  // namespace

// The first item with the edit value decides the item index; its shown description (possibly ""
// with descriptions hidden) becomes the text, and the lookup and the inner edit follow before the
// image is painted again.
void TcxCustomImageComboBox::UpdateDisplayValue() {
  TcxCustomImageComboBoxProperties* p = ActiveImageProperties();
  FItemIndex = p->FindItemByValue(EditValue());
  Model()->SetText(p->ShownDescription(FItemIndex));
  FollowShownItem(GetLookupData(), FItemIndex);
  SyncInnerEdit();
  Invalidate();
}

// The chosen item is preferred when its description matches: with items 2 and 5 both described
// "Red" and item 5 chosen, "Red" keeps 5 rather than 2.
Integer TcxCustomImageComboBox::ItemIndexForText(const String& AText) {
  TcxCustomImageComboBoxProperties* p = ActiveImageProperties();
  // The chosen item first: another item may share its description.
  if (FItemIndex >= 0 && FItemIndex < p->Items()->Count() && AnsiSameText(p->ShownDescription(FItemIndex), AText))
    return FItemIndex;
  return p->FindItemByText(AText);
}

// A text naming an item applies that item's value and keeps that index even when an earlier item
// shares the value. An empty text clears the value to Null only while descriptions are shown.
void TcxCustomImageComboBox::InternalSetDisplayValue(const Variant& Value) {
  const String text = VarToStr(Value);
  const Integer index = ItemIndexForText(text);
  if (index >= 0) {
    ApplyEditValue(ActiveImageProperties()->Items()->Item(index)->Value());
    FItemIndex = index;  // of several items with this value, the one picked
    FollowShownItem(GetLookupData(), index);
    Invalidate();
  } else if (text.empty() && ActiveImageProperties()->ShowDescriptions()) {
    ApplyEditValue(Null());
  }
  // Any other text names no item: the value stays as it is.
}

// The current lookup item becomes the chosen one only when its text equals the edit's text, case
// ignored, and this happens before the base handles the change.
void TcxCustomImageComboBox::HandleInnerEditChange() {
  // Typing and stepping make the lookup's current item the chosen one.
  const Integer current = GetLookupData()->CurrentIndex();
  if (current >= 0 && AnsiSameText(GetLookupData()->GetItemText(current), Text())) FItemIndex = current;
  TcxCustomComboBox::HandleInnerEditChange();
  Invalidate();
}

// An accepted popup adopts its current item only when it differs from the chosen one and DoEditing
// allows editing: the text, the modified flag and the change notice follow, and only then the base
// closes the popup.
void TcxCustomImageComboBox::ClosePopup(bool AAccept) {
  const Integer current = GetLookupData()->CurrentIndex();
  if (AAccept && HasOpenPopup() && current >= 0 && current != FItemIndex && DoEditing()) {
    FItemIndex = current;
    Model()->SetText(ActiveImageProperties()->ShownDescription(current));
    SyncInnerEdit();
    SetModified(true);
    DoChangeNotice();
    Invalidate();
  }
  TcxCustomComboBox::ClosePopup(AAccept);
}

// After the base opens the popup, the lookup and the list are moved to the chosen item, which may
// not be the first with its description.
void TcxCustomImageComboBox::DoPopup() {
  TcxCustomComboBox::DoPopup();
  // The chosen item, not the first with its description.
  GetLookupData()->SelectItemIndex(FItemIndex);
  if (ListBox()) ListBox()->SetItemIndexByCode(FItemIndex);
}

// Only wrapped rows depend on the width, so the list is resized only for multi-line text, and true
// is answered only when its width really changed.
bool TcxCustomImageComboBox::PopupClientWidthChosen(Integer AClientWidth) {
  TcxComboBoxListBox* list = ListBox();
  if (!list || !ActiveImageProperties()->MultiLineText() || list->Width() == AClientWidth) return false;
  list->SetWidth(AClientWidth);
  return true;
}

// With descriptions hidden every printable character (from space up) is swallowed; control keys
// still reach the base.
void TcxCustomImageComboBox::HandleKeyPressed(Char& Key) {
  // Without descriptions no typed text can name an item.
  if (Key >= u' ' && !ActiveImageProperties()->ShowDescriptions()) {
    Key = 0;
    return;
  }
  TcxCustomComboBox::HandleKeyPressed(Key);
}

// The kept row heights are dropped before the base reacts, so a relayout measures the rows afresh.
// An unmodified editor then shows its value again, while a modified one keeps what the user
// entered.
void TcxCustomImageComboBox::PropertiesChanged(TObject* Sender) {
  // Before an open popup is laid out again with the rows as they are now.
  if (auto* list = dynamic_cast<TcxImageComboBoxListBox*>(MadeListBox())) list->ForgetMeasuredRows();
  TcxCustomComboBox::PropertiesChanged(Sender);
  if (IsDestroying()) return;
  if (!IsModified()) UpdateDisplayValue();
  PlaceInnerControl();
}

// Uses the inner edit's bounds after the base has placed it. Without images but with descriptions
// the edit keeps the whole area; otherwise it is narrowed beside the image and never inside out,
// and without descriptions it collapses to zero width.
void TcxCustomImageComboBox::PlaceInnerControl() {
  TcxCustomComboBox::PlaceInnerControl();
  TCustomEdit* inner = InnerEdit();
  if (!inner || !ViewInfo()) return;
  TcxCustomImageComboBoxProperties* p = ActiveImageProperties();
  const TRect area = inner->BoundsRect();
  TImageList* images = p->Images();
  const TSize imageSize = images ? TSize{images->Width(), images->Height()} : TSize{0, 0};
  const TcxImageComboBoxLayout layout = cxImageComboBoxCalcLayout(area, imageSize, p->ImageAlign(), p->ShowDescriptions());
  FImageRect = layout.ImageRect;
  if (!images && p->ShowDescriptions()) return;  // the text keeps the whole area
  TRect text = area;
  if (images && p->ImageAlign() == iaRight) text.Right = std::max(text.Left, FImageRect.Left - cxImageComboImageMargin);
  else if (images) text.Left = std::min(text.Right, FImageRect.Right + cxImageComboTextSpacing);
  if (!p->ShowDescriptions()) text.Right = text.Left;
  if (!RectsEqual(inner->BoundsRect(), text)) inner->SetBoundsRect(text);
}

// The image goes over the base painting at the rectangle PlaceInnerControl computed; nothing is
// drawn for an index the list does not hold or a rectangle of no width.
void TcxCustomImageComboBox::Paint() {
  TcxCustomComboBox::Paint();
  TcxCustomImageComboBoxProperties* p = ActiveImageProperties();
  TImageList* images = p->Images();
  const Integer index = p->ShownImageIndex(FItemIndex);
  if (!images || index < 0 || index >= images->Count() || FImageRect.Width() <= 0) return;
  images->Draw(Canvas(), FImageRect.Left, FImageRect.Top, index, Enabled());
}

// ---------------------------------------------------------------------------
// The list

TcxCustomImageComboBox* TcxImageComboBoxListBox::GetImageComboBox() const {
  // nullptr when the list does not belong to an image combo box, or while that combo box is being
  // destroyed or still lacks properties; callers then fall back to the plain list.
  auto* combo = dynamic_cast<TcxCustomImageComboBox*>(GetComboBox());
  return combo && !combo->IsDestroying() && combo->PropertiesCreated() ? combo : nullptr;
}

// FRowsWidth caches the width once the popup has laid the list out. While ItemsArea is being
// worked out it may measure rows, and FMeasuringRows then answers the whole width, so those rows
// are measured at the list's full width.
Integer TcxImageComboBoxListBox::RowsWidth() const {
  // Before the popup lays the list out, as wide as the editor. Whether the
  // rows need a vertical scroll bar depends on their heights: they are
  // measured at the list's whole width first, and when they overflow,
  // measured again beside the scroll bar.
  TcxCustomImageComboBox* combo = GetImageComboBox();
  if (Width() <= 0 && combo) return combo->Width();
  if (FMeasuringRows) return Width();
  if (FRowsWidth >= 0) return FRowsWidth;
  FMeasuringRows = true;
  const Integer width = ItemsArea().Width();
  FMeasuringRows = false;
  FRowsWidth = width;
  return width;
}

// -1 marks that no rows width is known yet.
void TcxImageComboBoxListBox::ForgetMeasuredRows() {
  FRowsWidth = -1;
  FRowHeights.clear();
}

Integer TcxImageComboBoxListBox::GetItemHeight(Integer AIndex) const { return RowHeightAt(AIndex, RowsWidth()); }

// Heights are kept per rows width and per row, -1 marking a row not yet measured. Indexes outside
// the items are measured every time and never kept.
Integer TcxImageComboBoxListBox::RowHeightAt(Integer AIndex, Integer ARowsWidth) const {
  TcxCustomImageComboBox* combo = GetImageComboBox();
  if (!combo) return TcxComboBoxListBox::GetItemHeight(AIndex);
  const Integer count = combo->ActiveImageProperties()->Items()->Count();
  if (AIndex < 0 || AIndex >= count) return MeasureRow(AIndex, ARowsWidth);
  const auto row = static_cast<size_t>(AIndex);
  if (auto kept = FRowHeights.find(ARowsWidth); kept != FRowHeights.end() && kept->second[row] >= 0)
    return kept->second[row];
  // A measuring handler may change the properties (and so forget every
  // measure): the height is stored only once it is known.
  const Integer height = MeasureRow(AIndex, ARowsWidth);
  // The properties' items may have changed without a notice yet (within
  // their BeginUpdate): measures are kept for the items as they are now.
  if (combo->ActiveImageProperties()->Items()->Count() != count) return height;
  std::vector<Integer>& heights = FRowHeights[ARowsWidth];
  if (heights.size() != static_cast<size_t>(count)) heights.assign(static_cast<size_t>(count), -1);
  heights[row] = height;
  return height;
}

// A row is at least the font's default height or the image's height, plus 2. Wrapped text is
// measured in the row's width less the indent and image column: width 200 with 16-pixel images
// leaves 182 - cxImageComboListImageSpacing. The measure handlers may still change the result.
Integer TcxImageComboBoxListBox::MeasureRow(Integer AIndex, Integer ARowsWidth) const {
  TcxCustomImageComboBox* combo = GetImageComboBox();
  if (!combo) return TcxComboBoxListBox::GetItemHeight(AIndex);
  TcxCustomImageComboBoxProperties* p = combo->ActiveImageProperties();
  TImageList* images = p->ListImages();
  const Integer imageHeight = images ? images->Height() : 0;
  Integer height = std::max(GetDefaultItemHeight() + 2, imageHeight + 2);
  if (p->MultiLineText() && AIndex >= 0 && AIndex < p->Items()->Count()) {
    // The row's width less the text's indent (2) and the image column.
    const Integer width = ARowsWidth - 2 - (images ? images->Width() + cxImageComboListImageSpacing : 0);
    if (width > 0) {
      TCanvas* canvas = const_cast<TcxImageComboBoxListBox*>(this)->Canvas();
      canvas->Font()->Assign(Font());
      TRect r = Rect(0, 0, width, 0);
      DrawText(canvas->Handle(), p->Items()->Item(AIndex)->Description(), r,
               DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
      height = std::max(r.Height() + 2, imageHeight + 2);
    }
  }
  ApplyMeasureHandlers(AIndex, height);
  return height;
}

// Colours follow the selected and disabled states. The image column sits at the row's left or
// right edge, with the image 1 pixel in and centred vertically. The text starts past the column
// and the indent, and the brush turns clear only while the text is drawn.
void TcxImageComboBoxListBox::DrawItem(Integer Index, const TRect& ARect, TOwnerDrawState AState) {
  TcxCustomImageComboBox* combo = GetImageComboBox();
  if (!combo) {
    TcxComboBoxListBox::DrawItem(Index, ARect, AState);
    return;
  }
  TcxCustomImageComboBoxProperties* p = combo->ActiveImageProperties();
  TCanvas* canvas = Canvas();
  const bool selected = (AState & odSelected) != 0;
  canvas->Brush()->SetColor(selected ? clHighlight : Color());
  canvas->Font()->SetColor(selected ? clHighlightText : ((AState & odDisabled) ? clGrayText : Font()->Color()));
  canvas->FillRect(ARect);
  if (Index < 0 || Index >= p->Items()->Count()) return;
  TcxImageComboBoxItem* item = p->Items()->Item(Index);
  TImageList* images = p->ListImages();
  TRect text = ARect;
  if (ReadingRightToLeft()) text.Right -= cxEditListBoxTextIndent;
  else text.Left += cxEditListBoxTextIndent;
  if (images) {
    const Integer column = images->Width() + cxImageComboListImageSpacing;
    const bool right = p->ImageAlign() == iaRight;
    const Integer columnLeft = right ? ARect.Right - column : ARect.Left;
    const Integer index = item->ImageIndex();
    if (index >= 0 && index < images->Count())
      images->Draw(canvas, columnLeft + 1, ARect.Top + (ARect.Height() - images->Height()) / 2, index, Enabled());
    if (right) text.Right = std::min(text.Right, columnLeft);
    else text.Left = std::max(text.Left, ARect.Left + column + cxEditListBoxTextIndent);
  }
  canvas->Brush()->SetStyle(bsClear);
  const Cardinal align = ReadingRightToLeft() ? DT_RIGHT : DT_LEFT;
  const Cardinal flags = p->MultiLineText() ? (DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | align)
                                            : (DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align);
  DrawText(canvas->Handle(), item->Description(), text, flags);
  canvas->Brush()->SetStyle(bsSolid);
}

// Registers the image combo box properties with their kind name read from the resources;
// cxImageComboBoxFinalize removes them again.
void cxImageComboBoxInitialize() {
  GetEditPropertiesRegistry()->AddClass(TcxImageComboBoxProperties::StaticClass(),
                                        LoadResourceText(cxSEditImageComboBoxKind));
}

void cxImageComboBoxFinalize() { GetEditPropertiesRegistry()->RemoveClass(TcxImageComboBoxProperties::StaticClass()); }
