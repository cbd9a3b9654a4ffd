/*
 * Implements a framed container control and the style objects that decide how it looks. Each style
 * resolves a value from its own setting, then from the same state's style in a style controller,
 * and finally from a default that often comes from the master (normal) style. A style controller
 * keeps a list of listening styles and tells each of them when its own styles change. Mouse,
 * focus, size and style events end in RefreshContainer, which runs HandleStateChange.
 * HandleStateChange calls Recalculate to fill the view info, then places and syncs the inner
 * control, updates the window region and invalidates. Paint hands the canvas to the view info.
 */
#include "foundation/cxContainer.h"

#include <algorithm>

#include "foundation/cxContainerPopup.h"
#include "foundation/qzOffice11.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/forms.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace {

// Theme colour properties.
constexpr Integer TMT_BORDERCOLOR = 3801;
// Fill colour read from the theme for a disabled native container in Recalculate.
constexpr Integer TMT_FILLCOLOR = 3802;

// Holding any of these modifier keys or mouse buttons turns hot tracking off in HandleStateChange.
constexpr TShiftState cxAnyKeyOrButton = ssShift | ssAlt | ssCtrl | ssLeft | ssRight | ssMiddle;

// Indexed by TcxContainerStyleValue, so the order must match that enumeration; NameOfStyleValue
// checks the index against cxContainerStyleValueCount before reading.
const char16_t* const StyleValueNames[cxContainerStyleValueCount] = {
    u"BorderColor", u"BorderStyle", u"Color",     u"Edges",     u"Font",
    u"HotTrack",    u"Shadow",      u"TextColor", u"TextStyle", u"TransparentBorder",
};


// Gives the master style's default border when no border style is assigned. Any kind not listed
// falls to cbsUltraFlat, which Recalculate draws as cbsSingle with a highlight colour.
TcxContainerBorderStyle BorderStyleOfKind(TcxLookAndFeelKind AKind) {
  switch (AKind) {
    case lfFlat: return cbsFlat;
    case lfStandard: return cbs3D;
    case lfOffice11: return cbsOffice11;
    default: return cbsUltraFlat;
  }
}

// The focused and hot styles show a stronger frame while hot tracking.
TcxContainerBorderStyle RaisedBorderStyle(TcxContainerBorderStyle AStyle) {
  // Raises the style one step: cbsNone becomes cbsFlat, cbsSingle becomes cbsThick and cbsFlat
  // becomes cbs3D. Every other style is returned unchanged.
  switch (AStyle) {
    case cbsNone: return cbsFlat;
    case cbsSingle: return cbsThick;
    case cbsFlat: return cbs3D;
    default: return AStyle;
  }
}

// Builds a margin rect that has AWidth on each side whose bit is set and 0 elsewhere. For example,
// left and bottom with width 2 give {2, 0, 0, 2}.
TRect SidesOf(TcxBorders ASides, Integer AWidth) {
  return TRect{(ASides & BorderBit(bLeft)) ? AWidth : 0, (ASides & BorderBit(bTop)) ? AWidth : 0,
               (ASides & BorderBit(bRight)) ? AWidth : 0, (ASides & BorderBit(bBottom)) ? AWidth : 0};
}

// Returns a new region that the caller owns. SetWindowRgn takes over the region it is given, so
// the container hands over a copy and keeps FWindowRegion for later EqualRgn checks.
HRGN CopyRegion(HRGN ARegion) {
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(copy, ARegion, nullptr, RGN_COPY);
  return copy;
}

}  // namespace

// ---- TcxCustomContainerStyle: life -------------------------------------------------------

TcxCustomContainerStyle::TcxCustomContainerStyle(TPersistent* AOwner, bool ADirectAccessMode)
    : FOwner(AOwner), FDirectAccessMode(ADirectAccessMode), FVisibleFont(std::make_unique<TFont>()) {
  // Direct-access styles own neither a font nor a look-and-feel; their FFont pointer is set only
  // by SetFont or Assign. FVisibleFont is created in every mode because GetVisibleFont writes into
  // it.
  if (FDirectAccessMode) return;
  FOwnFont = std::make_unique<TFont>();
  FFont = FOwnFont.get();
  // Any edit of the owned font goes through FontChanged, which marks the font as an own value
  // unless FFontRefreshLock is held.
  FOwnFont->OnChange = TNotifyEvent(this, &TcxCustomContainerStyle::FontChanged);
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxCustomContainerStyle::LookAndFeelChanged);
}

// FIsDestroying makes Changed stay quiet during teardown. The style does not deregister from a
// controller that is being destroyed, because that controller has already emptied its listener
// list.
TcxCustomContainerStyle::~TcxCustomContainerStyle() {
  FIsDestroying = true;
  if (FStyleController && !FStyleController->IsDestroyingController()) FStyleController->RemoveListener(this);
  FStyleController = nullptr;
  FLookAndFeel.reset();
}

// Makes this a state style. In normal mode it drops its own font and look-and-feel, so Font() and
// LookAndFeel() reach them through Master(). A null value only clears the link.
void TcxCustomContainerStyle::SetMasterStyle(TcxCustomContainerStyle* Value) {
  FMasterStyle = Value;
  if (!Value || FDirectAccessMode) return;
  // A state style uses the master's font and look-and-feel.
  FOwnFont.reset();
  FFont = nullptr;
  FLookAndFeel.reset();
}

TcxContainer* TcxCustomContainerStyle::OwnerContainer() const { return dynamic_cast<TcxContainer*>(FOwner); }

// Closes one BeginUpdate level. A call made when the count is already zero does nothing. Changes
// made inside the bracket set FModified and produce a single Changed when the outermost level
// ends.
void TcxCustomContainerStyle::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FModified) Changed();
}

void TcxCustomContainerStyle::Changed() {
  // While updates are pending, only remember that something changed; EndUpdate sends the notice
  // later.
  if (FUpdateCount > 0) {
    FModified = true;
    return;
  }
  FModified = false;
  // FModified is reset first, so a dying or direct-access style also forgets pending changes
  // without notifying anyone.
  if (FIsDestroying || FDirectAccessMode) return;
  if (OnChanged) OnChanged(this);
}

void TcxCustomContainerStyle::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { Changed(); }

// ---- Resolution --------------------------------------------------------------------------

template <class T>
bool TcxCustomContainerStyle::Resolve(TcxContainerStyleValue AValue, T TcxCustomContainerStyle::*AField,
                                      T& AResult) const {
  // An own value wins. Otherwise the search moves to the controller's style for the same state,
  // which may in turn ask its own controller. If no link has the value, the method returns false,
  // AResult is left untouched and the caller uses its default.
  if (HasOwnValue(AValue)) {
    AResult = this->*AField;
    return true;
  }
  const TcxCustomContainerStyle* controllerStyle = ControllerStyle();
  return controllerStyle && controllerStyle->Resolve(AValue, AField, AResult);
}

// Always starts at the master, because state styles keep no font of their own. A master that has
// csvFont assigned but a null FFont reports false.
bool TcxCustomContainerStyle::ResolveFont(TFont*& AResult) const {
  const TcxCustomContainerStyle* master = Master();
  if (master->HasOwnValue(csvFont)) {
    AResult = master->FFont;
    return AResult != nullptr;
  }
  const TcxCustomContainerStyle* controllerStyle = master->ControllerStyle();
  return controllerStyle && controllerStyle->ResolveFont(AResult);
}

// Uses the explicit controller, or the default one when none is set; direct-access styles have
// none. A style owned by a controller gets null, so controller styles resolve only their own
// values and defaults.
TcxStyleController* TcxCustomContainerStyle::ActiveStyleController() const {
  const TcxCustomContainerStyle* master = Master();
  if (master->FDirectAccessMode) return nullptr;
  TcxStyleController* controller = master->FStyleController ? master->FStyleController
                                                            : master->DefaultStyleController();
  // The styles of a controller never resolve through that controller.
  if (controller && controller == master->FOwner) return nullptr;
  return controller;
}

// Takes the controller style for this style's FState, so a hot style resolves against the
// controller's hot style.
TcxCustomContainerStyle* TcxCustomContainerStyle::ControllerStyle() const {
  if (FDirectAccessMode) return nullptr;
  TcxStyleController* controller = ActiveStyleController();
  return controller ? controller->Styles()->GetStyleByState(FState) : nullptr;
}

// Values past csvTextStyle report false even when they are set. Otherwise the value counts if it
// is set here or anywhere up the controller chain.
bool TcxCustomContainerStyle::IsValueAssigned(TcxContainerStyleValue AValue) const {
  if (AValue < 0 || AValue > csvTextStyle) return false;
  if (HasOwnValue(AValue)) return true;
  const TcxCustomContainerStyle* controllerStyle = ControllerStyle();
  return controllerStyle && controllerStyle->IsValueAssigned(AValue);
}

String TcxCustomContainerStyle::NameOfStyleValue(TcxContainerStyleValue AValue) const {
  // Indexes outside the names table raise EListError instead of reading past the array.
  if (AValue < 0 || AValue >= cxContainerStyleValueCount)
    throw EListError(u"Style value index out of bounds (" + IntToStr(AValue) + u")");
  return StyleValueNames[AValue];
}

// State styles follow their master; the master always allows a border.
bool TcxCustomContainerStyle::BorderAllowed() const { return IsMasterStyle() ? true : FMasterStyle->BorderAllowed(); }

// ---- Getters -----------------------------------------------------------------------------

TcxContainerStyleValues TcxCustomContainerStyle::AssignedValues() const {
  // A direct-access style reports every value as assigned. For example, a StyleValueCount() of 10
  // gives the mask 0x3FF.
  if (FDirectAccessMode) return (TcxContainerStyleValues(1) << StyleValueCount()) - 1;
  return FAssignedValues;
}

TColor TcxCustomContainerStyle::BorderColor() const {
  if (FDirectAccessMode) return clDefault;
  TColor value;
  return Resolve(csvBorderColor, &TcxCustomContainerStyle::FBorderColor, value) ? value : DefaultBorderColor();
}

// The disabled style always uses clBtnShadow. Other state styles inherit the master's resolved
// colour, and the master itself falls back to clWindowFrame.
TColor TcxCustomContainerStyle::DefaultBorderColor() const {
  if (FState == cxsiDisabled) return clBtnShadow;
  return IsMasterStyle() ? clWindowFrame : FMasterStyle->BorderColor();
}

TcxContainerBorderStyle TcxCustomContainerStyle::BorderStyle() const {
  // Direct-access styles skip the controller chain and use only their own field or the default.
  if (FDirectAccessMode) return HasOwnValue(csvBorderStyle) ? FBorderStyle : DefaultBorderStyle();
  TcxContainerBorderStyle value;
  return Resolve(csvBorderStyle, &TcxCustomContainerStyle::FBorderStyle, value) ? value : DefaultBorderStyle();
}

// The master takes its border from the look-and-feel kind; for example, lfStandard gives cbs3D. A
// focused or hot state style with hot tracking raises the master's border, so a master using
// cbsFlat shows cbs3D while focused.
TcxContainerBorderStyle TcxCustomContainerStyle::DefaultBorderStyle() const {
  if (IsMasterStyle()) {
    TcxLookAndFeel* lookAndFeel = LookAndFeel();
    return BorderStyleOfKind(lookAndFeel ? lookAndFeel->Kind() : cxDefaultLookAndFeelKind);
  }
  TcxContainerBorderStyle style = FMasterStyle->BorderStyle();
  if ((FState == cxsiFocused || FState == cxsiHot) && HotTrack()) style = RaisedBorderStyle(style);
  return style;
}

// True only for the master of a container that has ParentColor set and an actual parent.
bool TcxCustomContainerStyle::ParentColorApplies() const {
  if (FDirectAccessMode || !IsMasterStyle()) return false;
  TcxContainer* container = OwnerContainer();
  return container && container->ParentColor() && container->Parent();
}

TColor TcxCustomContainerStyle::GetColor() const {
  // The parent's colour wins over even an own colour while ParentColorApplies holds.
  if (ParentColorApplies()) return OwnerContainer()->Parent()->Color();
  if (FDirectAccessMode) return FColor;
  TColor value;
  return Resolve(csvColor, &TcxCustomContainerStyle::FColor, value) ? value : DefaultColor();
}

// Unlike GetColor, own and controller colours come first, and the parent's colour is used only
// outside FullBoundsMode. ApplyStyle writes this value into the control's Color.
TColor TcxCustomContainerStyle::EffectiveColor() const {
  if (FDirectAccessMode) return FColor;
  TColor value;
  if (Resolve(csvColor, &TcxCustomContainerStyle::FColor, value)) return value;
  if (ParentColorApplies() && !OwnerContainer()->FullBoundsMode()) return OwnerContainer()->Parent()->Color();
  return DefaultColor();
}

TColor TcxCustomContainerStyle::DefaultColor() const {
  // Precedence: disabled gives clBtnFace; other state styles take the master's colour; the master
  // gives clBtnFace or clWindow depending on its container.
  if (FState == cxsiDisabled) return clBtnFace;
  if (!IsMasterStyle()) return FMasterStyle->GetColor();
  TcxContainer* container = OwnerContainer();
  return container && container->DefaultColorIsButtonFace() ? clBtnFace : clWindow;
}

TcxBorders TcxCustomContainerStyle::Edges() const {
  if (FDirectAccessMode) return 0;
  // Edges, hot tracking, shadow and transparent border are shared per container: state styles
  // always report the master's value.
  if (!IsMasterStyle()) return FMasterStyle->Edges();
  TcxBorders value;
  return Resolve(csvEdges, &TcxCustomContainerStyle::FEdges, value) ? value : DefaultEdges();
}

TFont* TcxCustomContainerStyle::Font() const {
  if (FDirectAccessMode) return FFont;
  return Master()->FFont;
}

bool TcxCustomContainerStyle::HotTrack() const {
  // Without an own value, direct-access styles hot-track.
  if (FDirectAccessMode) return HasOwnValue(csvHotTrack) ? FHotTrack : true;
  if (!IsMasterStyle()) return FMasterStyle->HotTrack();
  bool value;
  return Resolve(csvHotTrack, &TcxCustomContainerStyle::FHotTrack, value) ? value : DefaultHotTrack();
}

bool TcxCustomContainerStyle::Shadow() const {
  if (FDirectAccessMode) return false;
  if (!IsMasterStyle()) return FMasterStyle->Shadow();
  bool value;
  return Resolve(csvShadow, &TcxCustomContainerStyle::FShadow, value) ? value : DefaultShadow();
}

TColor TcxCustomContainerStyle::GetTextColor() const {
  if (FDirectAccessMode) return FTextColor;
  TColor value;
  return Resolve(csvTextColor, &TcxCustomContainerStyle::FTextColor, value) ? value : DefaultTextColor();
}

TColor TcxCustomContainerStyle::DefaultTextColor() const {
  if (FState == cxsiDisabled) return clBtnShadow;
  if (!IsMasterStyle()) return FMasterStyle->GetTextColor();
  // The master's default text colour is its font colour, or clWindowText when it has no font.
  return FFont ? FFont->Color() : clWindowText;
}

TFontStyles TcxCustomContainerStyle::GetTextStyle() const {
  // In direct mode the font's style, when a font is set, overrides FTextStyle.
  if (FDirectAccessMode) return FFont ? FFont->Style() : FTextStyle;
  TFontStyles value;
  return Resolve(csvTextStyle, &TcxCustomContainerStyle::FTextStyle, value) ? value : DefaultTextStyle();
}

TFontStyles TcxCustomContainerStyle::DefaultTextStyle() const {
  if (!IsMasterStyle()) return FMasterStyle->GetTextStyle();
  return FFont ? FFont->Style() : 0;
}

bool TcxCustomContainerStyle::TransparentBorder() const {
  if (FDirectAccessMode) return true;
  if (!IsMasterStyle()) return FMasterStyle->TransparentBorder();
  bool value;
  return Resolve(csvTransparentBorder, &TcxCustomContainerStyle::FTransparentBorder, value)
             ? value
             : DefaultTransparentBorder();
}

TcxLookAndFeel* TcxCustomContainerStyle::LookAndFeel() const { return Master()->FLookAndFeel.get(); }

// Reuses one TFont that the style owns; each call overwrites it. The resolved text colour and
// style are laid over the font, so the disabled style yields clBtnShadow text.
TFont* TcxCustomContainerStyle::GetVisibleFont() const {
  if (TFont* font = Font()) FVisibleFont->Assign(font);
  FVisibleFont->SetColor(GetTextColor());
  FVisibleFont->SetStyle(GetTextStyle());
  return FVisibleFont.get();
}

// Reports null when the master uses the default controller, so Assign copies "no controller" and
// the target then falls back to its own default.
TcxStyleController* TcxCustomContainerStyle::StyleController() const {
  const TcxCustomContainerStyle* master = Master();
  if (master->FStyleController && master->FStyleController == master->DefaultStyleController()) return nullptr;
  return master->FStyleController;
}

// ---- Setters -----------------------------------------------------------------------------

void TcxCustomContainerStyle::SetBorderColor(TColor Value) {
  // The first assignment always counts as a change, even when the value is equal, because it turns
  // the value into an own value.
  if (HasOwnValue(csvBorderColor) && FBorderColor == Value) return;
  FBorderColor = Value;
  IncludeValue(csvBorderColor);
  Changed();
}

void TcxCustomContainerStyle::SetBorderStyle(TcxContainerBorderStyle Value) {
  if (HasOwnValue(csvBorderStyle) && FBorderStyle == Value) return;
  FBorderStyle = Value;
  IncludeValue(csvBorderStyle);
  Changed();
}

void TcxCustomContainerStyle::SetColor(TColor Value) {
  if (HasOwnValue(csvColor) && FColor == Value) return;
  FColor = Value;
  IncludeValue(csvColor);
  Changed();
}

void TcxCustomContainerStyle::SetTextColor(TColor Value) {
  // Compares against the resolved colour, not FTextColor, so setting the colour the style already
  // shows is skipped once it is own.
  if (HasOwnValue(csvTextColor) && GetTextColor() == Value) return;
  FTextColor = Value;
  IncludeValue(csvTextColor);
  Changed();
}

void TcxCustomContainerStyle::SetTextStyle(TFontStyles Value) {
  if (HasOwnValue(csvTextStyle) && GetTextStyle() == Value) return;
  FTextStyle = Value;
  IncludeValue(csvTextStyle);
  Changed();
}

void TcxCustomContainerStyle::SetEdges(TcxBorders Value) {
  // State styles forward to the master, because this value is shared per container.
  if (!IsMasterStyle()) return FMasterStyle->SetEdges(Value);
  if (HasOwnValue(csvEdges) && FEdges == Value) return;
  FEdges = Value & cxAllBorders;
  IncludeValue(csvEdges);
  Changed();
}

void TcxCustomContainerStyle::SetHotTrack(bool Value) {
  if (!IsMasterStyle()) return FMasterStyle->SetHotTrack(Value);
  if (HasOwnValue(csvHotTrack) && FHotTrack == Value) return;
  FHotTrack = Value;
  IncludeValue(csvHotTrack);
  Changed();
}

void TcxCustomContainerStyle::SetShadow(bool Value) {
  if (!IsMasterStyle()) return FMasterStyle->SetShadow(Value);
  if (HasOwnValue(csvShadow) && FShadow == Value) return;
  FShadow = Value;
  IncludeValue(csvShadow);
  Changed();
}

void TcxCustomContainerStyle::SetTransparentBorder(bool Value) {
  if (!IsMasterStyle()) return FMasterStyle->SetTransparentBorder(Value);
  if (HasOwnValue(csvTransparentBorder) && FTransparentBorder == Value) return;
  FTransparentBorder = Value;
  IncludeValue(csvTransparentBorder);
  Changed();
}

void TcxCustomContainerStyle::SetFont(TFont* Value) {
  // Direct mode keeps only the pointer: it does not copy the font and sends no notice.
  if (FDirectAccessMode) {
    FFont = Value;
    return;
  }
  if (!IsMasterStyle()) return FMasterStyle->SetFont(Value);
  if (!Value || !FFont) return;
  // Assigning the font fires FontChanged; inside the update bracket this only sets FModified, so
  // EndUpdate sends a single notice. FModified is set here directly so that the notice still goes
  // out when the font raised no change event.
  BeginUpdate();
  FFont->Assign(Value);
  if (!HasOwnValue(csvFont)) {
    IncludeValue(csvFont);
    FModified = true;
  }
  EndUpdate();
}

void TcxCustomContainerStyle::FontChanged(TObject*) {
  // A lock is held while RefreshFont or Assign copies a font in, so that copy does not count as an
  // own font.
  if (FFontRefreshLock > 0) return;
  IncludeValue(csvFont);
  Changed();
}

// Replaces the whole mask. Clearing csvFont here lets RefreshFont pull the controller's font into
// the master straight away.
void TcxCustomContainerStyle::SetAssignedValues(TcxContainerStyleValues Value) {
  if (FDirectAccessMode) return;
  FAssignedValues = Value;
  Master()->RefreshFont();
  Changed();
}

void TcxCustomContainerStyle::SetLookAndFeel(TcxLookAndFeel* Value) {
  // State styles write into the master's look-and-feel, because LookAndFeel() goes through
  // Master().
  if (TcxLookAndFeel* own = LookAndFeel(); own && Value) own->Assign(Value);
}

// Acts only on a normal-mode master that has its own font object but no own font value. It copies
// the controller's font under the lock, because marking the font as own would stop every later
// refresh.
void TcxCustomContainerStyle::RefreshFont() {
  if (FDirectAccessMode || !IsMasterStyle() || !FFont || HasOwnValue(csvFont)) return;
  TFont* resolved = nullptr;
  if (!ResolveFont(resolved) || !resolved || resolved == FFont) return;
  ++FFontRefreshLock;
  FFont->Assign(resolved);
  --FFontRefreshLock;
}

// ---- Style controller --------------------------------------------------------------------

bool TcxCustomContainerStyle::LeadsToThis(TcxStyleController* AController) const {
  // Walks the chain of normal styles' controllers; the bound stops a chain
  // that loops elsewhere.
  Integer steps = 0;
  // Each step moves from a controller to the controller of that controller's normal style;
  // reaching this style means the new link would close a cycle.
  for (TcxStyleController* c = AController; c && steps < 1000; ++steps) {
    TcxCustomContainerStyle* normal = c->Style();
    if (normal == this) return true;
    c = normal->FStyleController;
  }
  // A chain that is still running after 1000 steps is also refused as a cycle.
  return steps >= 1000;
}

// A null value means the default controller. The call is ignored for styles owned by the default
// controller, and a controller equal to the owner or one that leads back here is refused.
// Switching moves the listener registration, which also re-points the look-and-feel master through
// AddListener and RemoveListener.
void TcxCustomContainerStyle::SetStyleController(TcxStyleController* Value) {
  if (!IsMasterStyle()) return FMasterStyle->SetStyleController(Value);
  if (FDirectAccessMode) return;
  TcxStyleController* defaultController = DefaultStyleController();
  if (defaultController && defaultController == FOwner) return;
  if (!Value) Value = defaultController;
  if (Value == FStyleController) return;
  if (Value && (Value == FOwner || LeadsToThis(Value))) return;
  if (FStyleController) FStyleController->RemoveListener(this);
  FStyleController = Value;
  if (FStyleController) FStyleController->AddListener(this);
  ControllerChanged();
}

void TcxCustomContainerStyle::ControllerChanged() {
  // The master's font may now come from a different controller, so it is refreshed before the
  // change notice.
  Master()->RefreshFont();
  Changed();
}

void TcxCustomContainerStyle::ControllerFreed(TcxStyleController* AStyleController) {
  // Called by the controller after it has emptied its listener list, so the look-and-feel master
  // is detached here rather than through RemoveListener. With FStyleController null,
  // ActiveStyleController then falls back to the default controller.
  if (FStyleController != AStyleController) return;
  FStyleController = nullptr;
  if (FLookAndFeel) FLookAndFeel->SetMaster(nullptr);
  ControllerChanged();
}

// ---- Restore and assign ------------------------------------------------------------------

void TcxCustomContainerStyle::RestoreDefaults() {
  // Runs in one update bracket so that all the resets below produce one notice. Only this style's
  // own values are cleared. FModified ensures a notice even if nothing else reports a change.
  BeginUpdate();
  FAssignedValues = 0;
  FModified = true;
  if (IsMasterStyle() && !FDirectAccessMode) {
    if (FLookAndFeel) FLookAndFeel->SetAssignedValues(0);
    TcxContainer* container = OwnerContainer();
    if (container) {
      // A container master goes back to following the parent font and its own colour.
      container->SetParentColor(false);
      container->SetParentFont(true);
    } else if (FFont) {
      // A style without a container, such as a controller's style, gets a fresh default font under
      // the lock, so the font is not marked as its own.
      TFont defaults;
      ++FFontRefreshLock;
      FFont->Assign(&defaults);
      --FFontRefreshLock;
    }
    TcxStyleController* controller = ActiveStyleController();
    // Button-face containers follow the parent colour unless the controller supplies one.
    if (container && container->DefaultColorIsButtonFace() &&
        !(controller && controller->Style()->IsValueAssigned(csvColor)))
      container->SetParentColor(true);
  }
  EndUpdate();
}

void TcxCustomContainerStyle::Assign(TPersistent* Source) {
  // Non-style sources go to the base class. Raw fields and the mask are copied, so the source's
  // defaults are not baked in as own values. Only a normal-mode master takes over the controller
  // and look-and-feel.
  auto* source = dynamic_cast<TcxCustomContainerStyle*>(Source);
  if (!source) return TPersistent::Assign(Source);
  BeginUpdate();
  if (IsMasterStyle() && !FDirectAccessMode) {
    SetStyleController(source->StyleController());
    if (FLookAndFeel && source->LookAndFeel()) FLookAndFeel->Assign(source->LookAndFeel());
  }
  FBorderColor = source->FBorderColor;
  FBorderStyle = source->FBorderStyle;
  FEdges = source->FEdges;
  FHotTrack = source->FHotTrack;
  FShadow = source->FShadow;
  FTransparentBorder = source->FTransparentBorder;
  FColor = source->FColor;
  if (FDirectAccessMode) {
    FFont = source->Font();
    FTextColor = source->FTextColor;
  } else {
    if (FFont && source->Font()) {
      ++FFontRefreshLock;
      FFont->Assign(source->Font());
      // A direct-access source keeps its text colour apart from its font, so that colour is moved
      // into the copied font.
      if (source->FDirectAccessMode) FFont->SetColor(source->FTextColor);
      --FFontRefreshLock;
    }
    FTextColor = source->FTextColor;
    FTextStyle = source->FTextStyle;
  }
  // A direct-access source reports all values as assigned, so the target ends with every value
  // marked as own.
  FAssignedValues = source->FDirectAccessMode ? source->AssignedValues() : source->FAssignedValues;
  FModified = true;
  EndUpdate();
}

// ---- TcxContainerStyles ------------------------------------------------------------------

TcxContainerStyles::TcxContainerStyles(TPersistent* AOwner, TcxContainerStyleClass AStyleClass,
                                       TcxContainerStyleClass AStateStyleClass) {
  // The normal style goes in slot cxsiNormal. Each slot from cxsiFocused upward gets a state style
  // linked to the normal style as master and tagged with its state, and that tag picks the
  // matching controller style when values are resolved.
  FStyles[cxsiNormal] = AStyleClass->Create(AOwner, false);
  for (Integer i = cxsiFocused; i < cxContainerStateCount; ++i) {
    FStyles[i] = AStateStyleClass->Create(AOwner, false);
    FStyles[i]->SetMasterStyle(FStyles[cxsiNormal]);
    FStyles[i]->SetState(static_cast<TcxContainerStateIndex>(i));
  }
}

TcxContainerStyles::~TcxContainerStyles() {
  // Deletion runs in reverse so the state styles, which point at the normal style, go before it.
  // OnChanged is cleared first so no deletion sends a notice.
  for (Integer i = cxContainerStateCount - 1; i >= 0; --i) {
    FStyles[i]->OnChanged = nullptr;
    delete FStyles[i];
  }
}

void TcxContainerStyles::SetOnChanged(const TNotifyEvent& Value) {
  for (TcxCustomContainerStyle* style : FStyles) style->OnChanged = Value;
}

// ---- TcxStyleController ------------------------------------------------------------------

TcxStyleController::TcxStyleController(TComponent* AOwner) : TComponent(AOwner) { RecreateStyles(); }

// BeforeDestruction also notifies listeners; the FIsDestroying check in NotifyListenersFreed turns
// the second call into a no-op.
TcxStyleController::~TcxStyleController() {
  NotifyListenersFreed();
  FStyles.reset();
}

void TcxStyleController::BeforeDestruction() {
  NotifyListenersFreed();
  TComponent::BeforeDestruction();
}

void TcxStyleController::NotifyListenersFreed() {
  if (FIsDestroying) return;
  FIsDestroying = true;
  // Swapping empties FListeners before the callbacks run. Combined with FIsDestroying, this makes
  // any RemoveListener call made during the loop return at once.
  std::vector<TcxCustomContainerStyle*> listeners;
  listeners.swap(FListeners);
  for (TcxCustomContainerStyle* style : listeners) style->ControllerFreed(this);
}

void TcxStyleController::RecreateStyles() {
  // These styles are owned by the controller, so ActiveStyleController gives them no controller
  // and they resolve only their own values and defaults.
  FStyles = std::make_unique<TcxContainerStyles>(this, StyleClass(), StateStyleClass());
  FStyles->SetOnChanged(TNotifyEvent(this, &TcxStyleController::StyleChanged));
}

bool TcxStyleController::HasListener(const TcxCustomContainerStyle* AStyle) const {
  return std::find(FListeners.begin(), FListeners.end(), AStyle) != FListeners.end();
}

void TcxStyleController::AddListener(TcxCustomContainerStyle* AStyle) {
  // A style already in the list is not added twice. A new listener's look-and-feel takes this
  // controller's normal-style look-and-feel as its master.
  if (!AStyle || HasListener(AStyle)) return;
  FListeners.push_back(AStyle);
  if (TcxLookAndFeel* lookAndFeel = AStyle->LookAndFeel()) lookAndFeel->SetMaster(Style()->LookAndFeel());
}

void TcxStyleController::RemoveListener(TcxCustomContainerStyle* AStyle) {
  // Ignored during destruction, because the list has already been swapped out.
  if (FIsDestroying || !HasListener(AStyle)) return;
  FListeners.erase(std::find(FListeners.begin(), FListeners.end(), AStyle));
  if (TcxLookAndFeel* lookAndFeel = AStyle->LookAndFeel()) lookAndFeel->SetMaster(nullptr);
}

void TcxStyleController::StyleChanged(TObject*) {
  // A handler may free the controller or some of its styles.
  TcxDestroyGuard guard(this);
  if (OnStyleChanged) OnStyleChanged(this);
  if (!guard.Alive() || FIsDestroying) return;
  // The weak copy skips listeners that a handler freed or removed during the loop, and the guard
  // stops once the controller itself is gone.
  for (const TWeakRef<TcxCustomContainerStyle>& style : WeakCopy(FListeners)) {
    if (style && HasListener(style.Get())) style->ControllerChanged();
    if (!guard.Alive()) return;
  }
}

void TcxStyleController::Loaded() {
  TComponent::Loaded();
  // Styles read while streaming sent no broadcast, so one is sent after loading.
  StyleChanged(this);
}

// ---- TcxContainerViewInfo ----------------------------------------------------------------

void TcxContainerViewInfo::Assign(TObject* Source) {
  // Only the client rect is copied; everything else is worked out again by Recalculate.
  if (auto* source = dynamic_cast<TcxContainerViewInfo*>(Source)) ClientRect = source->ClientRect;
}

// The base view info returns an empty region, which the caller owns.
TcxRegion* TcxContainerViewInfo::CreateRepaintRegion(TcxContainerViewInfo*) { return new TcxRegion(); }

void TcxContainerViewInfo::MoveBy(Integer DX, Integer DY) {
  OffsetRect(BorderRect, DX, DY);
  OffsetRect(Bounds, DX, DY);
  OffsetRect(ClientRect, DX, DY);
}

// Single and thick borders draw BorderWidth bands in BorderColor. Flat and 3D draw an edge ring
// and then a 1-pixel band just inside it. Any other style draws nothing here; Recalculate turns
// ultra-flat and Office 11 into cbsSingle before painting.
void TcxContainerViewInfo::PaintContainerBorder(TcxCanvas* ACanvas, const TRect& ARect) {
  TRect inner = ARect;
  InflateRect(inner, -1, -1);
  switch (BorderStyle) {
    case cbsSingle:
    case cbsThick:
      ACanvas->DrawBorderBands(ARect, BorderColor, cxAllBorders, BorderWidth);
      break;
    case cbsFlat:
      ACanvas->DrawEdgeRing(ARect, true, true, Edges);
      ACanvas->DrawBorderBands(inner, clBtnFace, cxAllBorders, 1);
      break;
    case cbs3D:
      ACanvas->DrawEdgeRing(ARect, true, true, Edges);
      ACanvas->DrawTwoColorBorders(inner, cl3DDkShadow, 1, Edges, cl3DLight);
      break;
    default:
      break;
  }
}

void TcxContainerViewInfo::PaintNativeBackground(TcxCanvas* ACanvas) {
  // Without a border, the whole of Bounds is filled with the background colour.
  if (BorderStyle == cbsNone) {
    ACanvas->GetBrush()->SetColor(BackgroundColor);
    ACanvas->Canvas()->FillRect(Bounds);
    return;
  }
  TRect content = Bounds;
  // The theme gives the content area inside the native frame. The frame area around it is filled
  // with the combo box border colour, which starts as clWindowFrame before the theme lookup.
  GetThemeBackgroundContentRect(OpenThemeClass(ThemeClass), ACanvas->GetHandle(), ThemePart, ThemeState, Bounds,
                                content);
  TColor ring = clWindowFrame;
  GetThemeColor(OpenThemeClass(thcComboBox), 1, 1, TMT_BORDERCOLOR, ring);
  FillFrameArea(ACanvas, Bounds, content, ring);
  ACanvas->GetBrush()->SetColor(BackgroundColor);
  ACanvas->Canvas()->FillRect(content);
}

void TcxContainerViewInfo::PaintBackground(TcxCanvas* ACanvas) {
  // Nothing is drawn when the bounds fall wholly outside the clip. The clip is saved because the
  // shadow code clips its strips out, and it is restored at the end.
  if (!ACanvas->IsRectVisible(Bounds)) return;
  if (NativeStyle) return PaintNativeBackground(ACanvas);
  TcxRegion* savedClip = ACanvas->CopyClipRegion();
  // Left and top always take the frame (a side without an edge lies outside
  // the control); right and bottom only where there is an edge, so that the
  // shadow hugs the visible frame.
  TRect frame = BorderRect;
  // For example, with BorderRect {2,2,98,18}, BorderWidth 1 and no right edge, the shadow uses a
  // frame of {1,1,98,19}, and the border is then painted on {1,1,99,19}.
  frame.Left -= BorderWidth;
  frame.Top -= BorderWidth;
  if (Edges & BorderBit(bRight)) frame.Right += BorderWidth;
  if (Edges & BorderBit(bBottom)) frame.Bottom += BorderWidth;
  // DrawContainerShadow clips its strips out, so the border and fill below cannot paint over them.
  if (Shadow) DrawContainerShadow(ACanvas, frame);
  if (!(Edges & BorderBit(bRight))) frame.Right += BorderWidth;
  if (!(Edges & BorderBit(bBottom))) frame.Bottom += BorderWidth;
  PaintContainerBorder(ACanvas, frame);
  ACanvas->GetBrush()->SetColor(BackgroundColor);
  // The background is filled last and only inside BorderRect, so it leaves the frame untouched.
  ACanvas->Canvas()->FillRect(BorderRect);
  ACanvas->ApplyClipRegion(savedClip, roCopy, true);
}

// ---- TcxContainer: mouse tracking --------------------------------------------------------

class TcxContainer::TMouseTrackingHelper : public TObject, public IcxMouseTrackingCaller {
public:
  // Holds a raw pointer to the container. The container ends tracking with this helper and frees
  // it in its destructor, so the pointer does not outlive the container.
  explicit TMouseTrackingHelper(TcxContainer* AContainer) : FContainer(AContainer) {}
  void MouseLeave() override { FContainer->MouseTrackingLeave(); }

private:
  TcxContainer* FContainer;
};

// ---- TcxContainer: life ------------------------------------------------------------------

TcxContainer::TcxContainer(TComponent* AOwner) : TcxControl(AOwner) {
  // The helper is created before anything can start tracking. While FIsCreating is set,
  // HandleStateChange and ApplyStyle return early, so the setters below do not recalculate.
  // Clearing the flag lets RefreshContainer do the first full pass.
  FMouseTracking = std::make_unique<TMouseTrackingHelper>(this);
  CreateStylesAndViewInfo();
  FControlStyle |= csCaptureMouse | csSetCaption;
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FIsCreating = false;
  RefreshContainer();
}

TcxContainer::~TcxContainer() {
  // Tracking is stopped first so that no leave callback reaches a half-destroyed container. The
  // inner control is then unhooked, style notices are cut before the styles are freed, and the
  // cached region is deleted.
  EndMouseTracking(FMouseTracking.get());
  FIsDestroying = true;
  if (FInnerControl) {
    UnhookInnerControl();
    FInnerControl->RemoveFreeNotification(this);
  }
  FInnerControl = nullptr;
  FViewInfo.reset();
  FActiveStyle = nullptr;
  if (FStyles) FStyles->SetOnChanged(nullptr);
  FStyles.reset();
  FMouseTracking.reset();
  if (FWindowRegion) DeleteObject(FWindowRegion);
}

void TcxContainer::BeforeDestruction() {
  EndMouseTracking(FMouseTracking.get());
  FIsDestroying = true;
  TcxControl::BeforeDestruction();
}

void TcxContainer::CreateStylesAndViewInfo() {
  // FActiveStyle points into the old styles, so it is cleared before they are replaced.
  FActiveStyle = nullptr;
  FStyles.reset(StylesClass()->Create(this, StyleClass(), StateStyleClass()));
  FStyles->SetOnChanged(TNotifyEvent(this, &TcxContainer::StylesChanged));
  FViewInfo.reset(static_cast<TcxContainerViewInfo*>(ViewInfoClass()->Create()));
  // The control's own look-and-feel follows the normal style's look-and-feel.
  LookAndFeel()->SetMaster(Style()->LookAndFeel());
}

void TcxContainer::RecreateStylesAndViewInfo() {
  // Setting FIsCreating keeps state handling away while the view info is null; the previous value
  // is then restored.
  bool creating = FIsCreating;
  FIsCreating = true;
  FViewInfo.reset();
  FStyles.reset();
  CreateStylesAndViewInfo();
  FIsCreating = creating;
}

void TcxContainer::Loaded() {
  TcxControl::Loaded();
  // ApplyStyle returns early while loading, so the style is applied once here.
  ApplyStyle(this);
}

void TcxContainer::CreateWnd() {
  TcxControl::CreateWnd();
  // A new window has no region. Dropping the cached one stops UpdateWindowRegion from treating the
  // new region as unchanged, and the inner-region flag is reset for the same reason.
  if (FWindowRegion) DeleteObject(FWindowRegion);
  FWindowRegion = nullptr;
  FHasInnerRegion = false;
  RefreshContainer();
}

void TcxContainer::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // Without these class styles a resize does not repaint the whole window; Resize refreshes the
  // container and invalidates what changed.
  Params.ClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TcxContainer::SetInnerControl(TWinControl* Value) {
  // Hooks the new inner control's window procedure and copies the container's drag mode and cursor
  // into it; FreeNotification makes Notification clear the pointer when the inner control is
  // freed.
  if (FInnerControl == Value) return;
  if (FInnerControl) {
    UnhookInnerControl();
    FInnerControl->RemoveFreeNotification(this);
  }
  FInnerControl = Value;
  FHasInnerRegion = false;
  if (FInnerControl) {
    FInnerControl->FreeNotification(this);
    HookInnerControl();
    FInnerControl->SetDragMode(DragMode());
    FInnerControl->SetCursor(Cursor());
  }
  InnerControlChanged();
  RefreshContainer();
}

void TcxContainer::HookInnerControl() {
  // InnerWindowProc passes every message on to the saved procedure.
  FSavedInnerWindowProc = FInnerControl->WindowProc;
  FInnerControl->WindowProc = TWndMethod(this, &TcxContainer::InnerWindowProc);
}

void TcxContainer::UnhookInnerControl() {
  // Taken out only when nobody put another method in front meanwhile.
  if (FInnerControl->WindowProc == TWndMethod(this, &TcxContainer::InnerWindowProc))
    FInnerControl->WindowProc = FSavedInnerWindowProc;
  // The saved procedure is cleared in both cases, so InnerWindowProc no longer chains to it.
  FSavedInnerWindowProc = nullptr;
}

void TcxContainer::InnerWindowProc(TMessage& Message) {
  TcxDestroyGuard guard(this);
  // PreviewInnerMessage can consume a message, and then the inner control never sees it.
  if (PreviewInnerMessage(Message) || !guard.Alive()) return;
  const bool press = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN || Message.Msg == WM_MBUTTONDOWN;
  // The press flag stays set while the inner control handles the click, so FocusWhenClicked does
  // not pull focus to the container meanwhile; it is cleared again even when the handler throws.
  if (press) FInnerMouseDown = true;
  const TWndMethod saved = FSavedInnerWindowProc;
  try {
    if (saved) saved(Message);
  } catch (...) {
    if (guard.Alive()) FInnerMouseDown = false;
    throw;
  }
  if (!guard.Alive()) return;
  if (press) FInnerMouseDown = false;
  // Focus moving into or out of the inner control changes the container's state, so the frame is
  // refreshed.
  if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) RefreshContainer();
}

void TcxContainer::Notification(TComponent* AComponent, TOperation Operation) {
  TcxControl::Notification(AComponent, Operation);
  // The inner control is being freed, so its window procedure is left as it is and only the
  // pointers are dropped.
  if (Operation == opRemove && AComponent == FInnerControl) {
    FInnerControl = nullptr;
    FSavedInnerWindowProc = nullptr;
    FHasInnerRegion = false;
  }
}

// ---- TcxContainer: state -----------------------------------------------------------------

bool TcxContainer::InnerHasFocus() const { return FInnerControl && FInnerControl->Focused(); }

bool TcxContainer::Focused() const {
  // At design time the container never counts as focused; otherwise focus on the inner control
  // also counts.
  if (IsDesigning()) return false;
  return TcxControl::Focused() || InnerHasFocus();
}

TcxCustomContainerStyle* TcxContainer::GetActiveStyle() {
  // Caches the style per state. CreateStylesAndViewInfo clears the cache when the styles are
  // replaced.
  TcxContainerState state = FViewInfo->ContainerState;
  if (!FActiveStyle || FActiveStyleState != state) {
    FActiveStyle = StyleForState(state);
    FActiveStyleState = state;
  }
  return FActiveStyle;
}

TcxCustomContainerStyle* TcxContainer::StyleForState(TcxContainerState AState) {
  // Precedence is disabled, then active, then hot, then normal; for example, a focused control
  // under the mouse uses the focused style.
  if (AState & csDisabled) return StyleDisabled();
  if (AState & csActive) return StyleFocused();
  if (AState & csHotTrack) return StyleHot();
  return Style();
}

bool TcxContainer::IsNativeStyle() { return NativeThemeAvailable(Style()->LookAndFeel()->NativeStyle(), ThemeClass()); }

Integer TcxContainer::ThemeState() {
  TcxContainerState state = FViewInfo->ContainerState;
  // Uses the same precedence as StyleForState.
  if (state & csDisabled) return 4;
  if (state & csActive) return 5;
  if (state & csHotTrack) return 2;
  return 1;
}

bool TcxContainer::HasShadow() { return GetActiveStyle()->Shadow() && !FViewInfo->NativeStyle; }

// For example, a non-native style with all edges and BorderWidth 2 gives {2,2,2,2}. A transparent
// border always gives 2 on every side, and a shadow adds cxContainerShadowWidth to the right and
// bottom.
TRect TcxContainer::ContentMargins() {
  TcxCustomContainerStyle* style = GetActiveStyle();
  TcxContainerViewInfo* info = FViewInfo.get();
  TRect margins{};
  if (style->TransparentBorder())
    margins = TRect{2, 2, 2, 2};
  else if (!style->BorderAllowed() || (info->NativeStyle && Style()->BorderStyle() == cbsNone))
    margins = TRect{};
  else if (info->NativeStyle)
    margins = TRect{2, 2, 2, 2};
  else
    margins = SidesOf(style->Edges(), info->BorderWidth);
  if (HasShadow()) {
    margins.Right += cxContainerShadowWidth;
    margins.Bottom += cxContainerShadowWidth;
  }
  return margins;
}

// The area that counts as under the mouse for hot tracking; in FullBoundsMode this is the whole
// control. For a non-native transparent border with width 1 and all edges, a 100 by 20 control
// gives {1,1,99,19}, which is BorderRect grown by the frame.
TRect TcxContainer::TrackingRect() {
  TRect r = ControlLocalBounds(this);
  if (FullBoundsMode()) return r;
  TcxCustomContainerStyle* style = GetActiveStyle();
  TcxContainerViewInfo* info = FViewInfo.get();
  if (HasShadow()) {
    r.Right -= cxContainerShadowWidth;
    r.Bottom -= cxContainerShadowWidth;
  }
  if (style->BorderAllowed()) {
    if (!info->NativeStyle && style->TransparentBorder()) {
      InflateRect(r, info->BorderWidth - 2, info->BorderWidth - 2);
      r = ShrinkRectByBorders(r, info->BorderWidth, style->Edges());
    } else if (info->NativeStyle && Style()->BorderStyle() == cbsNone && style->TransparentBorder()) {
      InflateRect(r, -2, -2);
    }
  } else if (style->TransparentBorder()) {
    InflateRect(r, -2, -2);
  }
  return r;
}

TRect TcxContainer::GetWindowRegionRect() {
  // BorderRect grows by the border width only on sides that have an edge. For example, margins of
  // 2, width 1 and edges left and top give {1,1,W-2,H-2}.
  TRect r = DeflateRectByMargins(ControlLocalBounds(this), ContentMargins());
  Integer width = FViewInfo->BorderWidth;
  InflateRect(r, width, width);
  return ShrinkRectByBorders(r, width, GetActiveStyle()->Edges());
}

void TcxContainer::Recalculate(const TPoint& P, bool AHotTrackingAllowed) {
  TcxContainerViewInfo* info = FViewInfo.get();
  // Fills the view info from the current state and styles; Render and the region code read only
  // the view info afterwards.
  info->NativeStyle = IsNativeStyle();
  const Integer oldWidth = info->BorderWidth;
  auto workOutState = [&] {
    TcxContainerState state;
    if (!Enabled()) state = csDisabled;
    else if (IsDesigning()) state = csNormal;
    else state = ShowsFocused() ? csActive : csNormal;
    if (AHotTrackingAllowed && PtInRect(TrackingRect(), P)) state |= csHotTrack;
    info->ContainerState = state;
    TcxCustomContainerStyle* active = GetActiveStyle();
    // HotState is 0 without hot tracking, 2 when active or hot, and 1 otherwise.
    info->HotState = !active->HotTrack() ? 0 : (state & (csActive | csHotTrack)) ? 2 : 1;
    TcxContainerBorderStyle frame = info->NativeStyle ? Style()->BorderStyle() : active->BorderStyle();
    // Ultra-flat and Office 11 frames are drawn as a single line; their colour is chosen further
    // down.
    if (!info->NativeStyle && (frame == cbsUltraFlat || frame == cbsOffice11)) frame = cbsSingle;
    info->BorderStyle = frame;
    info->BorderWidth = ContainerBorderWidth(frame);
  };
  workOutState();
  // TrackingRect reads info->BorderWidth, which on the first pass still holds the previous width.
  // When the new width is smaller, the state is worked out again with it.
  if (!info->NativeStyle && info->BorderWidth < oldWidth) workOutState();

  if (info->NativeStyle) {
    info->ThemeClass = ThemeClass();
    info->ThemePart = ThemePart();
    info->ThemeState = ThemeState();
  }
  TcxCustomContainerStyle* active = GetActiveStyle();
  info->Bounds = ControlLocalBounds(this);
  info->BorderRect = DeflateRectByMargins(info->Bounds, ContentMargins());
  info->ClientRect = info->BorderRect;
  info->Edges = active->Edges();
  info->Shadow = HasShadow();

  const TcxContainerBorderStyle borderStyle = active->BorderStyle();
  const TcxContainerState state = info->ContainerState;
  if (borderStyle == cbsUltraFlat || borderStyle == cbsOffice11) {
    // For example, an Office 11 border that is hot with hot tracking uses the Office 11 highlight
    // colour; when the control is neither active nor hot it uses clBtnShadow. An enabled control
    // at design time is always lit.
    bool lit = (state & csActive) || ((state & csHotTrack) && active->HotTrack()) || (IsDesigning() && Enabled());
    info->BorderColor = !lit ? clBtnShadow : borderStyle == cbsOffice11 ? Office11Color(o11Highlight) : clHighlight;
  } else {
    info->BorderColor = active->BorderColor();
  }
  info->SetBackgroundColor(active->Color());
  // A disabled native container takes the theme fill colour when the theme supplies one, and keeps
  // the style colour otherwise.
  if (info->NativeStyle && (state & csDisabled)) {
    TColor fill = info->BackgroundColor;
    if (SUCCEEDED(GetThemeColor(OpenThemeClass(info->ThemeClass), info->ThemePart, info->ThemeState, TMT_FILLCOLOR,
                                fill)))
      info->SetBackgroundColor(fill);
  }
}

TPoint TcxContainer::CursorPoint() {
  TPoint p = QueryCursorPos();
  // Without a handle the point (-1,-1) is used, which lies outside every tracking rect and so
  // turns hot tracking off.
  return HandleAllocated() ? ScreenToClient(p) : TPoint{-1, -1};
}

void TcxContainer::RefreshContainer() { RefreshContainer(CursorPoint(), 0, CurrentShiftState(), false); }

void TcxContainer::RefreshContainer(const TPoint& P, Integer AButton, TShiftState AShift, bool) {
  HandleStateChange(P, AButton, true, AShift);
}

void TcxContainer::HandleStateChange(const TPoint& P, Integer AButton, bool ARefresh, TShiftState AShift) {
  // No state work runs while the inner control is being moved, during destruction or during
  // creation; this also stops the move's own resize notices from calling back into this method.
  if (FPlacingInnerControl || IsContainerDestroying() || FIsCreating) return;
  // A hidden control is never under the mouse: it neither lights up nor
  // watches the mouse (whose leave would reach its parent as well).
  bool hotTracking = AButton == 0 && (AShift & cxAnyKeyOrButton) == 0 && GetActiveStyle()->HotTrack() && Visible();
  const TRect oldClientRect = FViewInfo->ClientRect;
  Recalculate(P, hotTracking);
  // Aligned children follow the client rect.
  if (!RectsEqual(oldClientRect, FViewInfo->ClientRect) && ControlCount() > 0) Realign();
  // The order matters: the inner control is placed and synced, and the region is updated, only
  // after Recalculate has set the rects and colours they read.
  PlaceInnerControl();
  SyncInnerControl();
  UpdateWindowRegion();
  if (ARefresh) InvalidateAfterStateChange();
  // Tracking the mouse while hot makes its leave reach MouseTrackingLeave, which refreshes and
  // clears the hot state.
  if ((FViewInfo->ContainerState & csHotTrack) && HandleAllocated())
    BeginMouseTracking(this, TrackingRect(), FMouseTracking.get());
}

void TcxContainer::InvalidateAfterStateChange() {
  if (!HandleAllocated()) return;
  // With an inner control, only the frame strips are invalidated, because the inner window paints
  // the client area itself.
  if (FInnerControl)
    InvalidateFrameArea(Handle(), FViewInfo->Bounds, FViewInfo->BorderRect, false);
  else
    Invalidate();
}

void TcxContainer::MouseTrackingLeave() {
  if (!IsContainerDestroying()) RefreshContainer();
}

void TcxContainer::UpdateWindowRegion() { UpdateContainerWindowRegion(nullptr); }

void TcxContainer::UpdateContainerWindowRegion(const TRect* AExcludeRect) {
  // A native container with a border gets no region (null). Any other container gets the region
  // rect, joined with a copy shifted by the shadow width when there is a shadow, minus
  // AExcludeRect.
  if (!HandleAllocated() || IsContainerDestroying()) return;
  TcxContainerViewInfo* info = FViewInfo.get();
  HRGN region = nullptr;
  if (!(info->NativeStyle && info->BorderStyle != cbsNone)) {
    TRect r = GetWindowRegionRect();
    region = CreateRectRgnIndirect(r);
    if (info->Shadow) {
      HRGN shadow = CreateRectRgnIndirect(ShiftRect(r, cxContainerShadowWidth, cxContainerShadowWidth));
      CombineRgn(region, region, shadow, RGN_OR);
      DeleteObject(shadow);
    }
    if (AExcludeRect) {
      HRGN cut = CreateRectRgnIndirect(*AExcludeRect);
      CombineRgn(region, region, cut, RGN_DIFF);
      DeleteObject(cut);
    }
  }
  // An equal new region is discarded. Otherwise it replaces the cache and the window gets its own
  // copy.
  bool same = region ? (FWindowRegion && EqualRgn(region, FWindowRegion)) : FWindowRegion == nullptr;
  if (same) {
    if (region) DeleteObject(region);
    return;
  }
  if (FWindowRegion) DeleteObject(FWindowRegion);
  FWindowRegion = region;
  SetWindowRgn(Handle(), region ? CopyRegion(region) : nullptr, false);
}

// ---- TcxContainer: inner control ---------------------------------------------------------

void TcxContainer::PlaceInnerControl() {
  if (!FInnerControl) return;
  const TRect& r = FViewInfo->ClientRect;
  if (RectsEqual(FInnerControl->BoundsRect(), r)) return;
  // The flag makes HandleStateChange skip any resize notices caused by the move; it is cleared
  // again even if SetBoundsRect throws.
  FPlacingInnerControl = true;
  try {
    FInnerControl->SetBoundsRect(r);
  } catch (...) {
    FPlacingInnerControl = false;
    throw;
  }
  FPlacingInnerControl = false;
}

void TcxContainer::SyncInnerControl() {
  if (!FInnerControl) return;
  FInnerControl->SetColor(FViewInfo->BackgroundColor);
  TFont* font = GetActiveStyle()->GetVisibleFont();
  // The font is set only when it differs, because setting an equal font would still start the
  // inner control's font-change handling.
  if (!FInnerControl->Font()->SameAs(*font)) FInnerControl->SetFont(font);
}

void TcxContainer::FocusInner() {
  // Focus moves only to a focusable inner control that does not already have it.
  if (FInnerControl && FInnerControl->CanFocus() && !FInnerControl->Focused()) ::SetFocus(FInnerControl->Handle());
}

void TcxContainer::SetFocus() {
  // A focused inner control keeps the focused look, because Focused counts focus on the inner
  // control.
  TcxDestroyGuard guard(this);  // the OnEnter handler may free the container
  TcxControl::SetFocus();
  if (guard.Alive()) FocusInner();
}

void TcxContainer::SetDragMode(TDragMode Value) {
  TcxControl::SetDragMode(Value);
  if (FInnerControl) FInnerControl->SetDragMode(Value);
}

bool TcxContainer::ClipInnerControlRect(const TRect& AArea, TRect& AClipRect) {
  // Returns false when the inner control lies wholly inside AArea. Otherwise AClipRect is the
  // visible part in the inner control's own coordinates. For example, bounds {2,2,50,20} and area
  // {0,0,40,30} give {0,0,38,18}.
  if (!FInnerControl) return false;
  TRect bounds = FInnerControl->BoundsRect();
  TRect visible;
  IntersectRectsInto(visible, bounds, AArea);
  if (RectsEqual(visible, bounds)) return false;
  AClipRect = ShiftRect(visible, -bounds.Left, -bounds.Top);
  return true;
}

bool TcxContainer::InnerRegionChanged(bool AHasRegion, const TRect& AClipRect) {
  // A change of the flag, or a different rect while a region is in use, counts as a change.
  if (AHasRegion != FHasInnerRegion) return true;
  return AHasRegion && !RectsEqual(AClipRect, FInnerRegionRect);
}

void TcxContainer::SaveInnerRegion(bool AHasRegion, const TRect& AClipRect) {
  FHasInnerRegion = AHasRegion;
  FInnerRegionRect = AHasRegion ? AClipRect : TRect{};
}

void TcxContainer::ResetInnerRegion() {
  // The stored flag and rect are cleared even when the inner control has no handle yet.
  if (FInnerControl && FInnerControl->HandleAllocated()) SetControlRegion(FInnerControl, nullptr);
  SaveInnerRegion(false, TRect{});
}

void TcxContainer::AlignControls(TControl* AControl, TRect& Rect) {
  if (IsContainerDestroying()) return;
  // After creation, children are aligned inside the client rect.
  if (!FIsCreating) Rect = FViewInfo->ClientRect;
  TcxControl::AlignControls(AControl, Rect);
  if (!FInnerControl || !FInnerControl->HandleAllocated()) return;
  TRect clip{};
  bool cut = ClipInnerControlRect(Rect, clip);
  // The inner window's region is set only when the clip really changed.
  if (!InnerRegionChanged(cut, clip)) return;
  SetControlRegion(FInnerControl, cut ? &clip : nullptr);
  SaveInnerRegion(cut, clip);
}

TRect TcxContainer::ContentBounds() {
  // A destroying container reports empty bounds.
  if (IsContainerDestroying()) return TRect{};
  // The scroll bars lie inside the border, at the right and the bottom.
  TRect r = FViewInfo->ClientRect;
  if (TcxControl::IsHScrollBarVisible()) r.Bottom -= TcxControl::HScrollBar()->Height();
  if (TcxControl::IsVScrollBarVisible()) r.Right -= TcxControl::VScrollBar()->Width();
  return r;
}

TImageList* TcxContainer::GetDragImages() {
  // Dragging shows the inner control's images when there is one.
  return FInnerControl ? FInnerControl->GetDragImages() : TcxControl::GetDragImages();
}

void TcxContainer::DragCanceled() {
  TcxDestroyGuard guard(this);
  TcxControl::DragCanceled();
  // A cancelled drag is also passed to the inner control, unless the base handler freed the
  // container.
  if (guard.Alive() && FInnerControl) FInnerControl->DragCanceled();
}

bool TcxContainer::FocusWhenClicked() {
  // A click while the inner control is focused or pressed does not move focus to the container.
  if (InnerHasFocus() || FInnerMouseDown) return false;
  return TcxControl::FocusWhenClicked();
}

// ---- TcxContainer: scroll bars -----------------------------------------------------------

bool TcxContainer::ScrollBarInfoUsable() { return ScrollBarInfoAvailable(); }

void TcxContainer::SyncScrollBars() {
  // ScrollBarInfoAvailable always returns false, so nothing is synced.
  if (!ScrollBarInfoUsable()) return;
  SyncScrollBar(sbHorizontal);
  SyncScrollBar(sbVertical);
}

void TcxContainer::SyncScrollBar(TScrollBarKind) {
  // The inner windows of this platform have no native scroll bars to mirror.
}

// ---- TcxContainer: style application -----------------------------------------------------

void TcxContainer::ApplyStyle(TObject*) {
  // Copies the style's colour and font into the control properties. FInternalUpdate marks these
  // writes as coming from the style, so HandleColorChange and HandleFontChange do not write them
  // back.
  if (FIsCreating || IsLoading() || IsContainerDestroying()) return;
  TcxDestroyGuard guard(this);
  FInternalUpdate = true;
  try {
    const bool parentColor = ParentColor();
    SetColor(Style()->EffectiveColor());
    // SetColor can clear ParentColor, so the earlier value is put back.
    if (parentColor) SetParentColor(true);
    if (TFont* font = Style()->Font(); font && !Font()->SameAs(*font)) SetFont(font);
  } catch (...) {
    if (guard.Alive()) FInternalUpdate = false;
    throw;
  }
  if (!guard.Alive()) return;
  FInternalUpdate = false;
  ContainerStyleChanged();
  // ContainerStyleChanged may free the container, so the refresh is guarded.
  if (guard.Alive()) RefreshContainer();
}

void TcxContainer::HandleColorChange() {
  TcxControl::HandleColorChange();
  if (!FInternalUpdate && !FIsCreating && !IsContainerDestroying()) {
    // A colour set from outside becomes an own style colour; the style's change notice then
    // refreshes the container.
    Style()->SetColor(Color());
    return;  // the style's notice refreshes the container
  }
  RefreshContainer();
}

void TcxContainer::HandleFontChange() {
  TcxDestroyGuard guard(this);
  TcxControl::HandleFontChange();
  if (!guard.Alive()) return;
  if (!FInternalUpdate && !FIsCreating && !IsContainerDestroying()) {
    TcxCustomContainerStyle* style = Style();
    // The font is copied into the style but not marked as own, so a controller font can still
    // replace it later; the update bracket sends only one notice.
    style->BeginUpdate();
    style->SetFont(Font());
    style->ExcludeValue(csvFont);
    style->EndUpdate();
    return;
  }
  RefreshContainer();
}

void TcxContainer::CMParentColorChanged(TMessage& Message) {
  if (FInternalUpdate) return TcxControl::CMParentColorChanged(Message);
  TcxCustomContainerStyle* style = Style();
  // An own colour is kept only when the container does not follow its parent; in every other case
  // the style falls back to the parent.
  if (!style->HasOwnValue(csvColor) || ParentColor()) style->ExcludeValue(csvColor);
  FInternalUpdate = true;
  TcxControl::CMParentColorChanged(Message);
  FInternalUpdate = false;
  // The style is applied again only when its colour now differs from the control's colour.
  if (style->EffectiveColor() != Color()) ApplyStyle(this);
  else RefreshContainer();
}

void TcxContainer::CMParentFontChanged(TMessage& Message) {
  TcxCustomContainerStyle* style = Style();
  // A parent font change must not change whether the style's font counts as own, so the flag is
  // saved here and restored after the base handler.
  const bool hadFont = style->HasOwnValue(csvFont);
  TcxControl::CMParentFontChanged(Message);
  if (!ParentFont()) style->RefreshFont();
  if (hadFont) style->IncludeValue(csvFont);
  else style->ExcludeValue(csvFont);
}

// ---- TcxContainer: messages --------------------------------------------------------------

void TcxContainer::PassToInner(TMessage& M) {
  // The message is sent to the inner window at once and its result is copied back.
  M.Result = SendMessage(FInnerControl->Handle(), M.Msg, M.WParam, M.LParam);
}

void TcxContainer::Dispatch(TMessage& M) {
  const bool hasInner = FInnerControl && FInnerControl->HandleAllocated();
  switch (M.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
      // With an inner window, key messages go to it instead of the container.
      if (hasInner) return PassToInner(M);
      break;
    case WM_SETFOCUS:
      // A hidden container ignores focus. Focus coming from the inner window is not bounced back;
      // any other focus is taken and then passed to the inner window.
      if (!Visible()) return;
      if (hasInner && TWMSetFocus(M).FocusedWnd() == FInnerControl->Handle()) return;
      TcxControl::Dispatch(M);
      FocusInner();
      return;
    case WM_KILLFOCUS:
      // Losing focus to the inner window is not reported, because the container still counts as
      // focused.
      if (hasInner && TWMKillFocus(M).FocusedWnd() == FInnerControl->Handle()) return;
      break;
    case WM_NCPAINT:
      // The frame is painted in the client area, so non-client painting is skipped.
      M.Result = 0;
      return;
    case WM_WINDOWPOSCHANGING:
      // When the container itself holds focus as it moves, focus goes to the inner control.
      if (TcxControl::Focused()) FocusInner();
      break;
    case WM_WINDOWPOSCHANGED:
      TcxControl::Dispatch(M);
      // The container is refreshed after a move only when RefreshOnMove allows it.
      if (RefreshOnMove()) RefreshContainer();
      return;
    case CM_CTL3DCHANGED:
      TcxControl::Dispatch(M);
      // Any change to this setting triggers a refresh.
      RefreshContainer();
      return;
    default:
      break;
  }
  TcxControl::Dispatch(M);
}

void TcxContainer::CMSysColorChange(TMessage& Message) {
  TcxDestroyGuard guard(this);
  TcxControl::CMSysColorChange(Message);
  // System colours feed most defaults, so the container is worked out again once the base handler
  // has run and the container still exists.
  if (guard.Alive()) RefreshContainer();
}

void TcxContainer::HandleCursorChange() {
  TcxControl::HandleCursorChange();
  // The inner control keeps the container's cursor.
  if (FInnerControl) FInnerControl->SetCursor(Cursor());
}

void TcxContainer::CMEnabledChanged(TMessage& Message) {
  TcxControl::CMEnabledChanged(Message);
  // The enabled flag picks the disabled style, so the state is recomputed.
  RefreshContainer();
}

void TcxContainer::WMSetCursor(TMessage& Message) {
  TWMSetCursor s(Message);
  // Over the frame or shadow, outside the client rect, the arrow cursor is shown and the message
  // counts as handled.
  if (HandleAllocated() && s.CursorWnd() == Handle() && s.HitTest() == HTCLIENT && !IsDesigning()) {
    TPoint p = CursorPoint();
    if (!PtInRect(FViewInfo->ClientRect, p)) {
      ::SetCursor(LoadCursor(IDC_ARROW));
      Message.Result = 1;
      return;
    }
  }
  TcxControl::WMSetCursor(Message);
}

void TcxContainer::HandleFocusChange() {
  // Focus changes pick the focused style, so the container is refreshed unless the base handler
  // freed it.
  TcxDestroyGuard guard(this);
  TcxControl::HandleFocusChange();
  if (guard.Alive()) RefreshContainer();
}

void TcxContainer::HandleMouseEnter(TControl* AControl) {
  // Entering can turn on the hot style; the guard stops the refresh when the container was freed
  // meanwhile.
  TcxDestroyGuard guard(this);
  TcxControl::HandleMouseEnter(AControl);
  if (guard.Alive()) RefreshContainer();
}

void TcxContainer::HandleMouseLeave(TControl* AControl) {
  // Leaving clears the hot state; the guard works as it does for entering.
  TcxDestroyGuard guard(this);
  TcxControl::HandleMouseLeave(AControl);
  if (guard.Alive()) RefreshContainer();
}

void TcxContainer::Resize() {
  // A resize changes every rect, so the container is refreshed unless it was freed.
  TcxDestroyGuard guard(this);
  TcxControl::Resize();
  if (guard.Alive()) RefreshContainer();
}

void TcxContainer::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);
  // The pressed button's number turns hot tracking off while the button is held.
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (guard.Alive()) HandleStateChange(TPoint{X, Y}, MouseButtonToContainerButton(Button), true, Shift);
}

void TcxContainer::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // Mouse moves pass no button, so hot tracking follows the cursor unless a key or button in Shift
  // is held.
  TcxDestroyGuard guard(this);
  TcxControl::MouseMove(Shift, X, Y);
  if (guard.Alive()) HandleStateChange(TPoint{X, Y}, 0, true, Shift);
}

void TcxContainer::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxDestroyGuard guard(this);
  TcxControl::MouseUp(Button, Shift, X, Y);
  // The released button no longer counts as held.
  if (guard.Alive()) HandleStateChange(TPoint{X, Y}, 0, true, Shift & ~(ssLeft | ssRight | ssMiddle));
}

void TcxContainer::KeyDown(Word& Key, TShiftState Shift) {
  // Tab without Ctrl or Alt moves to the next control on the form, unless KeepsTab keeps it here.
  if (Key == VK_TAB && !(Shift & (ssCtrl | ssAlt)) && Focused() && !KeepsTab()) {
    Key = 0;
    const bool selfFocused = TcxControl::Focused();
    if (TCustomForm* form = GetParentForm()) {
      TcxDestroyGuard guard(this);
      cxSelectNextControl(form, this, !(Shift & ssShift));
      if (!guard.Alive()) return;
    }
    // If focus stays on the container itself, or comes back to it, it is passed on to the inner
    // control.
    if (selfFocused && TcxControl::Focused()) FocusInner();
    return;
  }
  TcxControl::KeyDown(Key, Shift);
}

void cxGetTabOrderList(const TWinControl* ARoot, std::vector<TWinControl*>& AList) {
  ARoot->GetAdjustedTabOrderList(AList);
}

// Returns false when there is no other control to move to.
bool cxSelectNextControl(TWinControl* ARoot, TWinControl* ACurrent, bool AForward) {
  TWinControl* next = ARoot->FindNextControl(ACurrent, AForward, true, false);
  if (!next || next == ACurrent) return false;
  next->SetFocus();
  return true;
}

void TcxContainer::AdjustTabOrderList(std::vector<TWinControl*>& AList) const {
  if (!FInnerControl || KeepsOwnTabOrder()) return;
  const TCustomForm* form = GetParentForm();
  if (!form || form->ActiveControl() != FInnerControl) return;
  if (std::find(AList.begin(), AList.end(), this) == AList.end()) return;
  // Listed once, in this place.
  AList.erase(std::remove(AList.begin(), AList.end(), FInnerControl), AList.end());
  *std::find(AList.begin(), AList.end(), this) = FInnerControl;
}

void TcxContainer::DoContextPopup(const TPoint& MousePos, bool& Handled) {
  // (-1,-1) marks a popup opened from the keyboard. A lock, or a mouse point outside the popup
  // area, marks the event as handled so no menu appears.
  const bool keyboard = MousePos.X == -1 && MousePos.Y == -1;
  if (FContextPopupLock > 0 || !(keyboard || IsContextPopupPoint(MousePos))) {
    Handled = true;
    return;
  }
  TcxControl::DoContextPopup(MousePos, Handled);
}

void TcxContainer::Paint() {
  TcxCanvas* canvas = cxCanvas();
  if (!canvas->IsRectVisible(ControlLocalBounds(this))) return;
  TcxRegion* saved = nullptr;
  // Painting is limited to the window region only when ClipToWindowRegion asks for it and a region
  // exists; the saved clip is restored afterwards.
  if (ClipToWindowRegion() && FWindowRegion) {
    saved = canvas->CopyClipRegion();
    canvas->ApplyClipRegion(new TcxRegion(CopyRegion(FWindowRegion)), roIntersect, true);
  }
  FViewInfo->Render(canvas);
  if (saved) canvas->ApplyClipRegion(saved, roCopy, true);
}

// ---- Routines ----------------------------------------------------------------------------

Integer MouseButtonToContainerButton(TMouseButton AButton) {
  // Buttons not listed map to 0, the value HandleStateChange treats as no button.
  switch (AButton) {
    case mbLeft: return 1;
    case mbRight: return 2;
    case mbMiddle: return 3;
  }
  return 0;
}

// The right strip starts w below the top and the bottom strip starts w right of the left edge, so
// the shadow is offset by w. For example, ARect {0,0,100,20} gives the right strip
// {100,w,100+w,20+w}. Both strips are then clipped out.
void DrawContainerShadow(TcxCanvas* ACanvas, const TRect& ARect) {
  const Integer w = cxContainerShadowWidth;
  const TRect right{ARect.Right, ARect.Top + w, ARect.Right + w, ARect.Bottom + w};
  const TRect bottom{ARect.Left + w, ARect.Bottom, ARect.Right, ARect.Bottom + w};
  ACanvas->GetBrush()->SetColor(clBtnShadow);
  ACanvas->Canvas()->FillRect(right);
  ACanvas->Canvas()->FillRect(bottom);
  ACanvas->ClipOutRect(right);
  ACanvas->ClipOutRect(bottom);
}

TRect DeflateRectByMargins(const TRect& R, const TRect& AMargins) {
  return TRect{R.Left + AMargins.Left, R.Top + AMargins.Top, R.Right - AMargins.Right, R.Bottom - AMargins.Bottom};
}

Integer ContainerBorderWidth(TcxContainerBorderStyle AStyle) {
  // Indexed by border style from cbsNone to cbsOffice11; any other value gives 0.
  static constexpr Integer widths[] = {0, 1, 2, 2, 2, 1, 1};
  return AStyle >= cbsNone && AStyle <= cbsOffice11 ? widths[AStyle] : 0;
}

TRect ControlLocalBounds(TControl* AControl) { return TRect{0, 0, AControl->Width(), AControl->Height()}; }

TcxContainer* InnerControlContainer(TWinControl* AControl) {
  // Returns the control itself when it is a container, otherwise the container an inner control
  // reports, and null for anything else.
  if (auto* container = dynamic_cast<TcxContainer*>(AControl)) return container;
  if (auto* inner = dynamic_cast<IcxContainerInnerControl*>(AControl)) return inner->GetControlContainer();
  return nullptr;
}

bool WindowHasHandle(TWinControl* AControl, HWND AWnd) {
  return AControl && AControl->HandleAllocated() && AControl->Handle() == AWnd;
}

TRect ShrinkRectByBorders(const TRect& R, Integer AWidth, TcxBorders ASides) {
  // Deflates only the sides NOT in ASides. For example, width 2 with sides left and top turns
  // {0,0,100,20} into {0,0,98,18}.
  const TRect in = SidesOf(~ASides & cxAllBorders, AWidth);
  return DeflateRectByMargins(R, in);
}

bool CompareDisplayText(const String& AText1, const String& AText2, bool ACaseSensitive) {
  // The case-insensitive path compares the upper-cased forms of both strings.
  if (ACaseSensitive) return AnsiCompareStr(AText1, AText2) == 0;
  return AnsiUpperCase(AText1) == AnsiUpperCase(AText2);
}

TPoint QueryCursorPos() {
  TPoint p;
  GetCursorPos(p);
  return p;
}

TShiftState CurrentShiftState() {
  // The live key state is added on top of the keyboard state; a set high bit (0x8000) from
  // GetKeyState means the key is down.
  TShiftState shift = KeyboardStateToShiftState();
  if (GetKeyState(VK_SHIFT) & 0x8000) shift |= ssShift;
  if (GetKeyState(VK_CONTROL) & 0x8000) shift |= ssCtrl;
  if (GetKeyState(VK_MENU) & 0x8000) shift |= ssAlt;
  return shift;
}

void FillFrameArea(TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, TColor AColor) {
  // Nothing is drawn when the outer rect is empty or equals the inner one. An empty inner rect
  // fills the whole outer rect; otherwise each rect of the outer-minus-inner region is filled.
  if (RectIsEmpty(AOuter) || RectsEqual(AOuter, AInner)) return;
  ACanvas->GetBrush()->SetColor(AColor);
  if (RectIsEmpty(AInner)) {
    ACanvas->Canvas()->FillRect(AOuter);
    return;
  }
  HRGN outer = CreateRectRgnIndirect(AOuter);
  HRGN inner = CreateRectRgnIndirect(AInner);
  CombineRgn(outer, outer, inner, RGN_DIFF);
  for (const TRect& r : GetRegionRects(outer)) ACanvas->Canvas()->FillRect(r);
  DeleteObject(inner);
  DeleteObject(outer);
}

void InvalidateFrameArea(HWND AWnd, const TRect& AOuter, const TRect& AInner, bool AErase) {
  if (RectIsEmpty(AInner)) {
    InvalidateRect(AWnd, &AOuter, AErase);
    return;
  }
  // Top and bottom strips span the full width, and the side strips lie between them. For example,
  // outer {0,0,100,20} and inner {2,2,98,18} give {0,0,100,2}, {0,18,100,20}, {0,2,2,18} and
  // {98,2,100,18}.
  const TRect strips[] = {
      {AOuter.Left, AOuter.Top, AOuter.Right, AInner.Top},
      {AOuter.Left, AInner.Bottom, AOuter.Right, AOuter.Bottom},
      {AOuter.Left, AInner.Top, AInner.Left, AInner.Bottom},
      {AInner.Right, AInner.Top, AOuter.Right, AInner.Bottom},
  };
  for (const TRect& r : strips)
    if (!RectIsEmpty(r)) InvalidateRect(AWnd, &r, AErase);
}

void InvalidateControlArea(TWinControl* AControl, const TRect& R, bool AErase) {
  // Does nothing for a null control or one without a handle.
  if (AControl && AControl->HandleAllocated()) InvalidateRect(AControl->Handle(), &R, AErase);
}

bool IsControlWindowVisible(TWinControl* AControl) {
  return AControl && AControl->HandleAllocated() && IsWindowVisible(AControl->Handle());
}

bool WindowInsideControl(TControl* AControl, HWND AWnd) {
  if (!AControl || !AWnd) return false;
  auto* control = dynamic_cast<TWinControl*>(AControl);
  if (!control) return false;
  // The window counts when it is the control's own window or one of its child windows, or when it
  // lies inside any windowed child, checked recursively.
  if (control->HandleAllocated() && (control->Handle() == AWnd || IsChild(control->Handle(), AWnd))) return true;
  for (Integer i = 0; i < control->ControlCount(); ++i)
    if (auto* child = dynamic_cast<TWinControl*>(control->Controls(i)); child && WindowInsideControl(child, AWnd))
      return true;
  // A shown popup of a control on this form counts as part of it.
  for (Integer i = 0; i < ShownPopupCount(); ++i) {
    TcxCustomPopupWindow* popup = ShownPopup(i);
    TWinControl* owner = popup->OwnerControl();
    // Shown popups are also searched when the control is the form of the popup's owner.
    if (popup != control && owner && GetParentForm(owner) == control && WindowInsideControl(popup, AWnd)) return true;
  }
  return false;
}

TcxCanvas* ContainerScreenCanvas() { return SharedScreenCanvas(); }

// Always false, so scroll bar syncing never runs.
bool ScrollBarInfoAvailable() { return false; }

bool NativeThemeAvailable(bool ANativeStyle, Integer AThemeClass) {
  // Native drawing needs both the native style flag and a theme handle that opens.
  return ANativeStyle && OpenThemeClass(AThemeClass) != 0;
}

void SetControlRegion(TWinControl* AControl, const TRect* R) {
  if (!AControl || !AControl->HandleAllocated()) return;
  // A null R removes the region. Otherwise a new region is created and handed to the window.
  SetWindowRgn(AControl->Handle(), R ? CreateRectRgnIndirect(*R) : nullptr, false);
}
