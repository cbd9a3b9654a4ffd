/*
 * Checks whether a link text can be opened, and draws and drives a hyperlink editor. The scheme
 * and address checks feed StartLink, which first passes the start to the OnStartClick handlers of
 * the editor's own properties and of any repository item. Only when neither handler is assigned
 * does it trim the text, add the prefix, check the address and hand it to the shell. The style,
 * view data and view info underline the link and colour it, with an assigned text colour winning
 * over LinkColor. The mouse and key handlers decide whether a single click, a double click or the
 * start key starts the link.
 */
#include "editors/cxHyperLinkEdit.h"

#include <array>
#include <string_view>

#include "foundation/cxLookAndFeelPainters.h"
#include "platform/rtl/sysutils.h"
#include "platform/shell/shell.h"

namespace {

// The schemes an address may have to be opened; the first three name a
// host after "//".
constexpr std::array<std::u16string_view, 5> kKnownSchemes = {u"http", u"https", u"ftp", u"mailto", u"file"};
// Schemes at indices below this count (http, https, ftp) must be followed by "//" and an
// authority; the rest are checked by their own rule in cxHyperLinkIsOpenableURL.
constexpr size_t kHostSchemeCount = 3;

Char LowerAscii(Char C) { return (C >= u'A' && C <= u'Z') ? Char(C - u'A' + u'a') : C; }
bool IsAsciiLetter(Char C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); }
bool IsAsciiDigit(Char C) { return C >= u'0' && C <= u'9'; }

// The index of AText's scheme among the known ones (-1: none).
Integer KnownSchemeIndex(const String& AText) {
  const size_t colon = AText.find(u':');
  if (colon == String::npos) return -1;
  for (size_t i = 0; i < kKnownSchemes.size(); ++i) {
    const std::u16string_view scheme = kKnownSchemes[i];
    if (scheme.size() != colon) continue;
    bool same = true;
    for (size_t k = 0; k < colon && same; ++k) same = LowerAscii(AText[k]) == scheme[k];
    if (same) return static_cast<Integer>(i);
  }
  return -1;
}

// A blank, a control character or a character no address holds.
bool IsForbiddenChar(Char C) {
  // Any character up to and including the space fails, so an address with a blank anywhere, even a
  // leading one, is refused.
  return C <= u' ' || C == 0x7F || (C >= 0x80 && C <= 0x9F) || C == 0x00A0 || C == 0x2028 || C == 0x2029 ||
         C == 0x3000 || C == u'"' || C == u'<' || C == u'>' || C == u'\\' || C == u'`' || C == u'{' || C == u'}' ||
         C == u'|' || C == u'^';
}

bool IsHostChar(Char C) {
  // Characters from 0x80 up pass, so a non-ASCII host name is accepted as it stands.
  return IsAsciiLetter(C) || IsAsciiDigit(C) || C == u'-' || C == u'.' || C == u'_' || C == u'%' || C >= 0x80;
}

// "[user[:password]@]host[:port]" with a host name or a bracketed address.
bool IsValidAuthority(std::u16string_view AAuthority) {
  // The last '@' ends the user part, which is not checked: "a@b@host:21" leaves "host:21" to be
  // checked.
  const size_t at = AAuthority.rfind(u'@');
  std::u16string_view hostPort = at == std::u16string_view::npos ? AAuthority : AAuthority.substr(at + 1);
  std::u16string_view host = hostPort;
  std::u16string_view port;
  // A bracketed host needs ']' at index 2 or later, so "[]" fails. Inside the brackets only hex
  // digits, ':' and '.' are allowed. After ']' there may be nothing, or ':' followed by at least
  // one character.
  if (!hostPort.empty() && hostPort[0] == u'[') {
    const size_t close = hostPort.find(u']');
    if (close == std::u16string_view::npos || close < 2) return false;
    for (Char c : hostPort.substr(1, close - 1))
      if (!(IsAsciiDigit(c) || (LowerAscii(c) >= u'a' && LowerAscii(c) <= u'f') || c == u':' || c == u'.')) return false;
    host = hostPort.substr(0, close + 1);
    const std::u16string_view rest = hostPort.substr(close + 1);
    if (!rest.empty() && rest[0] != u':') return false;
    port = rest.empty() ? rest : rest.substr(1);
    if (!rest.empty() && port.empty()) return false;
  } else {
    // The first colon splits off the port. "host:" fails on its empty port, and "host:80:90" fails
    // later because ':' is not a digit.
    const size_t colon = hostPort.find(u':');
    if (colon != std::u16string_view::npos) {
      host = hostPort.substr(0, colon);
      port = hostPort.substr(colon + 1);
      if (port.empty()) return false;
    }
    // The host may not be empty or start with '-' or '.'.
    if (host.empty() || host[0] == u'-' || host[0] == u'.') return false;
    for (Char c : host)
      if (!IsHostChar(c)) return false;
  }
  // Any run of digits passes as a port; its value is not limited.
  for (Char c : port)
    if (!IsAsciiDigit(c)) return false;
  return true;
}

}  // namespace

bool cxHyperLinkHasKnownScheme(const String& AText) { return KnownSchemeIndex(AText) >= 0; }

bool cxHyperLinkIsOpenableURL(const String& AURL) {
  const Integer scheme = KnownSchemeIndex(AURL);
  if (scheme < 0) return false;
  for (Char c : AURL)
    if (IsForbiddenChar(c)) return false;
  // The colon is always found here, because a known scheme was matched before it.
  const std::u16string_view rest = std::u16string_view(AURL).substr(AURL.find(u':') + 1);
  if (rest.empty()) return false;
  // A mailto address needs only something after the colon. A file address must start with '/'
  // after the colon: "file:/c" passes, "file:c" does not.
  if (static_cast<size_t>(scheme) >= kHostSchemeCount) {
    // mailto: something after the colon; file: a path from the root.
    return kKnownSchemes[scheme] != u"file" || rest[0] == u'/';
  }
  if (rest.substr(0, 2) != u"//") return false;
  const std::u16string_view afterSlashes = rest.substr(2);
  const size_t end = afterSlashes.find_first_of(u"/?#");
  return IsValidAuthority(afterSlashes.substr(0, end));
}

// ---------------------------------------------------------------------------
// Properties

TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner), FPrefix(LoadResourceText(cxSHyperLinkPrefix)) {
  SetAutoSelect(false);
  SetValidateOnEnter(false);
}

TcxCustomEditClass TcxCustomHyperLinkEditProperties::GetEditorClass() { return TcxHyperLinkEdit::StaticClass(); }

void TcxCustomHyperLinkEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Source);
  // The update scope brackets all the changes below. The base Assign runs first even for a foreign
  // source or for this object itself.
  TcxUpdateScope update(this);
  TcxCustomTextEditProperties::Assign(Source);
  if (!source || source == this) return;
  SetAutoComplete(source->FAutoComplete);
  SetLinkColor(source->FLinkColor);
  SetPrefix(source->FPrefix);
  SetSingleClick(source->FSingleClick);
  SetStartKey(source->FStartKey);
  OnStartClick = source->OnStartClick;
}

// The trimmed text is only tested; when a prefix is added, it goes before the trimmed text: "  abc
// " becomes the prefix followed by "abc".
String TcxCustomHyperLinkEditProperties::AddPrefixTo(const String& AText) const {
  // A text that gets no prefix stays exactly as typed (blanks included).
  const String text = Trim(AText);
  if (FPrefix.empty() || text.empty() || text.starts_with(FPrefix) || cxHyperLinkHasKnownScheme(text)) return AText;
  return FPrefix + text;
}

void TcxCustomHyperLinkEditProperties::CheckDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                                                         IcxCustomEdit* AEdit) {
  // The prefix is added before the base check, so validation sees the completed address.
  if (FAutoComplete) ADisplayValue = Variant(AddPrefixTo(VarToStr(ADisplayValue)));
  TcxCustomTextEditProperties::CheckDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

TcxCustomEditViewDataClass TcxCustomHyperLinkEditProperties::GetViewDataClass() const {
  return TcxHyperLinkEditViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomHyperLinkEditProperties::GetViewInfoClass() const {
  return TcxHyperLinkEditViewInfo::StaticClass();
}

TcxCustomEditStyleClass TcxCustomHyperLinkEditProperties::GetStyleClass() const {
  return TcxHyperLinkStyle::StaticClass();
}

// ---------------------------------------------------------------------------
// Style, view data and view info

TColor TcxHyperLinkStyle::GetTextColor() const {
  // The order is: the style's own assigned text colour, then the owning hyperlink editor's
  // LinkColor, then the default link colour when there is no such editor.
  if (IsValueAssigned(csvTextColor)) return TcxEditStyle::GetTextColor();
  if (auto* edit = dynamic_cast<TcxCustomHyperLinkEdit*>(OwnerContainer()))
    return edit->ActiveHyperLinkProperties()->LinkColor();
  return cxHyperLinkDefaultLinkColor;
}

TFontStyles TcxHyperLinkStyle::GetTextStyle() const { return TcxEditStyle::GetTextStyle() | fsUnderline; }

namespace {

// A cell's link: one row, vertically centred, cut with an ellipsis.
constexpr TcxTextLayoutFlags LinkTextFlags = cxtlSingleLine | cxtlAlignVCenter | cxtlEndEllipsis;
// The text keeps this far from the client area's sides.
constexpr Integer LinkTextMargin = 2;

TcxTextLayoutFlags HorzFlagsOf(TAlignment AAlignment) {
  switch (AAlignment) {
    case taRightJustify: return cxtlAlignRight;
    case taCenter: return cxtlAlignHCenter;
    default: return cxtlAlignLeft;
  }
}

}  // namespace

void TcxHyperLinkEditViewData::ComputeViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                               TcxMouseButton AButton, TShiftState AShift,
                                               TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomTextEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* properties = static_cast<TcxCustomHyperLinkEditProperties*>(Properties());
  auto* info = static_cast<TcxHyperLinkEditViewInfo*>(AViewInfo);
  info->LinkColor = properties->LinkColor();
  // A text colour assigned to the style overrides LinkColor in the drawn cell as well.
  if (Style() && Style()->IsValueAssigned(csvTextColor)) info->LinkColor = Style()->GetTextColor();
  info->TextFlags = LinkTextFlags | HorzFlagsOf(properties->GetAlignment()->Horz());
  // The text keeps the client area's full height and is moved in by 2 pixels on the left and the
  // right.
  info->TextRect = info->ClientRect;
  InflateRect(info->TextRect, -LinkTextMargin, 0);
  // A live text editor shows its current text rather than the one computed from the value.
  if (auto* edit = dynamic_cast<TcxCustomTextEdit*>(Edit)) info->Text = edit->Text();
}

void TcxHyperLinkEditViewData::EditValueToDrawValue(TcxCanvas*, const Variant& AEditValue,
                                                    TcxCustomEditViewInfo* AViewInfo) {
  static_cast<TcxHyperLinkEditViewInfo*>(AViewInfo)->Text = Properties()->GetDisplayTextOfValue(AEditValue);
}

void TcxHyperLinkEditViewInfo::Assign(TObject* Source) {
  TcxCustomTextEditViewInfo::Assign(Source);
  if (auto* s = dynamic_cast<TcxHyperLinkEditViewInfo*>(Source)) {
    TextFlags = s->TextFlags;
    LinkColor = s->LinkColor;
  }
}

void TcxHyperLinkEditViewInfo::Render(TcxCanvas* ACanvas) {
  DrawBackground(ACanvas);
  // clNone leaves the client area as DrawBackground painted it. An empty text stops here, after
  // the background.
  if (BackgroundColor != clNone) TcxCustomLookAndFeelPainter::FillRectColor(ACanvas, ClientRect, BackgroundColor);
  if (Text.empty()) return;
  // The clip region is saved before clipping to the client area and restored after drawing, so
  // later painting is not cut.
  TcxRegion* saved = ACanvas->CopyClipRegion();
  ACanvas->ClipToRect(ClientRect);
  TFont font;
  if (Font) font.Assign(Font);
  font.SetStyle(font.Style() | fsUnderline);
  font.SetColor(DrawnTextColor());
  ACanvas->SetFont(&font);
  // A clear brush draws the text without a fill of its own, over the background painted above.
  ACanvas->GetBrush()->SetStyle(bsClear);
  TRect r = TextRect;
  DrawTextInFontColor(ACanvas, Text, r, TextFlags);
  ACanvas->ApplyClipRegion(saved, roCopy, true);
}

// ---------------------------------------------------------------------------
// The editor

TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomTextEdit(AOwner, AIsInplace) {
  RecreateStylesAndViewInfo();
}

TcxCustomHyperLinkEditProperties* TcxCustomHyperLinkEdit::ActiveHyperLinkProperties() {
  return static_cast<TcxCustomHyperLinkEditProperties*>(ActiveProperties());
}

bool TcxCustomHyperLinkEdit::StartLink() {
  auto* own = static_cast<TcxCustomHyperLinkEditProperties*>(Properties());
  auto* item = RepositoryItem() ? dynamic_cast<TcxCustomHyperLinkEditProperties*>(RepositoryItem()->Properties())
                                : nullptr;
  // This is read before the handlers run: any assigned handler stops the built-in opening, even
  // though both handlers are called.
  const bool handled = own->OnStartClick || (item && item->OnStartClick);
  own->OnStartClick(this);
  if (item) item->OnStartClick(this);
  if (handled) return false;
  const String text = Trim(Text());
  if (text.empty()) return false;
  // The prefix goes on the trimmed text. The result is false for empty text or an address that
  // fails the check; otherwise it is the shell's answer.
  const String url = ActiveHyperLinkProperties()->AddPrefixTo(text);
  if (!cxHyperLinkIsOpenableURL(url)) return false;
  return ShellOpenURL(url);
}

TColor TcxCustomHyperLinkEdit::LinkTextColor() {
  // The state styles take what they do not set themselves from the normal
  // style.
  TcxCustomContainerStyle* style = GetActiveStyle();
  // A state style that sets no colour of its own still yields the normal style's colour when the
  // normal style assigns one.
  if (style && (style->IsValueAssigned(csvTextColor) || Style()->IsValueAssigned(csvTextColor)))
    return style->GetTextColor();
  return ActiveHyperLinkProperties()->LinkColor();
}

void TcxCustomHyperLinkEdit::SyncInnerControl() {
  TcxCustomTextEdit::SyncInnerControl();
  ApplyLinkFont();
}

void TcxCustomHyperLinkEdit::ApplyViewToInnerEdit() {
  TcxCustomTextEdit::ApplyViewToInnerEdit();
  ApplyLinkFont();
}

void TcxCustomHyperLinkEdit::ApplyLinkFont() {
  TCustomEdit* inner = InnerEdit();
  if (!inner) return;
  TFont font;
  font.Assign(inner->Font());
  font.SetStyle(font.Style() | fsUnderline);
  font.SetColor(LinkTextColor());
  // The font is replaced only when it differs, so a repeated sync changes nothing.
  if (!inner->Font()->SameAs(font)) inner->SetFont(&font);
}

void TcxCustomHyperLinkEdit::UpdateCursor() {
  TCustomEdit* inner = InnerEdit();
  const bool hand = ActiveHyperLinkProperties()->SingleClick();
  // Only a change of SingleClick acts. This keeps the saved cursors from being overwritten by the
  // hand cursor on repeated calls.
  if (hand == FHandCursor) return;
  if (hand) {
    FPrevCursor = Cursor();
    FPrevInnerCursor = inner ? inner->Cursor() : crDefault;
    SetCursor(crHandPoint);
    if (inner) inner->SetCursor(crHandPoint);
  } else {
    SetCursor(FPrevCursor);
    if (inner) inner->SetCursor(FPrevInnerCursor);
  }
  FHandCursor = hand;
}

void TcxCustomHyperLinkEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomTextEdit::PropertiesChanged(Sender);
  if (IsDestroying()) return;
  UpdateCursor();
  SyncInnerControl();  // the link colour follows LinkColor
}

void TcxCustomHyperLinkEdit::EditKeyDown(Word& Key, TShiftState Shift) {
  const TShortCut startKey = ActiveHyperLinkProperties()->StartKey();
  // A StartKey of 0 means no key. A matching key starts the link and is swallowed, so the base
  // never sees it, whatever StartLink returns.
  if (startKey != 0 && ShortCut(Key, Shift) == startKey) {
    StartLink();
    Key = 0;
    return;
  }
  TcxCustomTextEdit::EditKeyDown(Key, Shift);
}

bool TcxCustomHyperLinkEdit::AutoSelectsText() {
  // With SingleClick, an in-place editor never auto-selects, so the click that opens the link
  // selects nothing.
  return !(IsInplace() && ActiveHyperLinkProperties()->SingleClick()) && TcxCustomTextEdit::AutoSelectsText();
}

bool TcxCustomHyperLinkEdit::IsInClientArea(Integer X, Integer Y) {
  // Without view info, no point is in the client area.
  return ViewInfo() && PtInRect(ViewInfo()->ClientRect, TPoint{X, Y});
}

void TcxCustomHyperLinkEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // the OnMouseDown handler may free the editor
  // The double press is recorded before the base handler runs, so the matching MouseUp can
  // recognise its release.
  if (Button == mbLeft) FDoublePress = Shift & ssDouble;
  TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
  if (!guard.Alive()) return;
  // A double click starts the link only when SingleClick is off and the press lies in the client
  // area.
  if (Button == mbLeft && (Shift & ssDouble) && !ActiveHyperLinkProperties()->SingleClick() && IsInClientArea(X, Y))
    StartLink();
}

void TcxCustomHyperLinkEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);  // the OnMouseUp handler may free the editor
  TcxCustomTextEdit::MouseUp(Button, Shift, X, Y);
  if (!guard.Alive()) return;
  // The release of a double click's second press ends no click of its own:
  // the first one started the link already.
  const bool doublePress = Button == mbLeft && FDoublePress;
  if (Button == mbLeft) FDoublePress = false;
  // A single click needs a left release that does not end a double click, SingleClick on, a point
  // inside the client area and no selection. A drag that selected text therefore opens nothing.
  if (Button == mbLeft && !doublePress && IsInClientArea(X, Y) && ActiveHyperLinkProperties()->SingleClick() &&
      SelLength() == 0)
    StartLink();
}

// Registers the hyperlink properties class under its kind name loaded from the resources; the
// finalizer below removes it.
void cxHyperLinkEditInitialize() {
  GetEditPropertiesRegistry()->AddClass(TcxHyperLinkEditProperties::StaticClass(),
                                        LoadResourceText(cxSEditHyperLinkKind));
}

void cxHyperLinkEditFinalize() { GetEditPropertiesRegistry()->RemoveClass(TcxHyperLinkEditProperties::StaticClass()); }
