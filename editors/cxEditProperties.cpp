/*
 * Implements editor property sets together with their buttons, alignment and "assigned values"
 * flags. Changes made through button and alignment setters come back to the owning property set,
 * through the button collection's Update into ButtonsChanged, or through FIAlignment's OnChanged
 * into AlignmentChanged. Both end in NotifyChanged, which raises OnPropertiesChanged unless
 * changes are locked or the owning component is being destroyed. Read-only and horizontal
 * alignment are either assigned on the property set or taken from its default values provider. A
 * unit-wide list of live property sets lets a provider that is destroyed clear itself out of all
 * of them, and the same unit state holds the lazily created registry of property classes.
 */
#include "editors/cxEditProperties.h"

#include "editors/cxEdit.h"
#include "editors/cxEditViewInfo.h"

#include <algorithm>
#include <vector>

#include "data/cxVariants.h"
#include "platform/rtl/exceptions.h"

namespace {

// Shared unit state, reached only through State().
struct TUnitState {
  // Every live property set, so that a provider that goes away can clear
  // itself out of them.
  std::vector<TcxCustomEditProperties*> Properties;
  // Created by GetEditPropertiesRegistry on first call; cxEditPropertiesFinalize frees it and sets
  // it back to nullptr.
  TcxRegisteredClasses* Registry = nullptr;
};

// Kept for the whole run: property sets destroyed at exit still leave it.
TUnitState& State() {
  static TUnitState* s = new TUnitState;
  return *s;
}

// The display value's text, for telling whether a handler changed it.
bool SameDisplayText(const Variant& A, const Variant& B) {
  // VarToStr may throw for variants with no text form. Such a pair counts as different, so
  // RunValidateEvent then keeps whatever value the handler left.
  try {
    return VarToStr(A) == VarToStr(B);
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

// ---- TcxEditButton -----------------------------------------------------------------------

String RemoveAccelChars(const String& ACaption) {
  String result;
  result.reserve(ACaption.size());
  // Example: "A&&B&C&" gives "A&BC_": the doubled mark becomes "&", the lone mark before C is
  // dropped and the trailing mark becomes "_".
  for (size_t i = 0; i < ACaption.size(); ++i) {
    if (ACaption[i] != u'&') {
      result += ACaption[i];
    } else if (i + 1 == ACaption.size()) {
      result += u'_';
    } else if (ACaption[i + 1] == u'&') {
      result += u'&';
      ++i;
    }
  }
  return result;
}

TcxEditButton::TcxEditButton(TCollection* ACollection) : TCollectionItem(ACollection) {
  // A new button starts as default only when it is the collection's one and only item, and its
  // owning component is being designed and not loaded.
  if (!ACollection || ACollection->Count() != 1) return;
  auto* properties = dynamic_cast<TcxCustomEditProperties*>(ACollection->GetOwner());
  TComponent* component = properties ? properties->OwningComponent() : nullptr;
  if (component && component->IsDesigning() && !component->IsLoading()) FDefault = true;
}

TcxEditButton::~TcxEditButton() = default;

void TcxEditButton::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxEditButton*>(Source);
  if (!source) return TCollectionItem::Assign(Source);
  TCollection* collection = Collection();
  // The copy is bracketed by BeginUpdate/EndUpdate. The catch ends the update before rethrowing,
  // so a failure leaves the collection's update count balanced.
  if (collection) collection->BeginUpdate();
  try {
    FCaption = source->FCaption;
    FVisibleCaption = source->FVisibleCaption;
    FDefault = source->FDefault;
    FEnabled = source->FEnabled;
    // A source with no glyph drops this button's glyph rather than leaving an empty one here.
    // Otherwise Glyph() creates one if needed and copies the bitmap in.
    if (source->FGlyph)
      Glyph()->Assign(source->FGlyph.get());
    else
      FGlyph.reset();
    FKind = source->FKind;
    FLeftAlignment = source->FLeftAlignment;
    FStretchable = source->FStretchable;
    FTextColor = source->FTextColor;
    FVisible = source->FVisible;
    FWidth = source->FWidth;
    Changed(false);
  } catch (...) {
    if (collection) collection->EndUpdate();
    throw;
  }
  if (collection) collection->EndUpdate();
}

void TcxEditButton::SetCaption(const TCaption& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  // The visible caption is the caption with its accelerator marks processed, so "&Open" shows as
  // "Open".
  FVisibleCaption = RemoveAccelChars(Value);
  Changed(false);
}

void TcxEditButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  // Switching on clears every button's flag directly, this one's included, without a Changed call
  // per item, so at most one button is default. Changed(true) then asks for an update of all
  // items, because other buttons changed silently.
  if (Value)
    if (TCollection* collection = Collection())
      for (Integer i = 0; i < collection->Count(); ++i)
        static_cast<TcxEditButton*>(collection->Items(i))->FDefault = false;
  FDefault = Value;
  Changed(Value);
}

void TcxEditButton::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed(false);
}

// The bitmap is created on first access, so reading Glyph() on a button without one leaves an
// empty bitmap behind. Its OnChange is wired to GlyphChanged, so later edits to the bitmap report
// Changed.
TBitmap* TcxEditButton::Glyph() {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->OnChange = TNotifyEvent(this, &TcxEditButton::GlyphChanged);
  }
  return FGlyph.get();
}

void TcxEditButton::SetGlyph(TBitmap* Value) {
  // nullptr removes the glyph, with a change notice only if one existed. Any other value is copied
  // in, and any notice comes from the bitmap's OnChange.
  if (!Value) {
    if (!FGlyph) return;
    FGlyph.reset();
    Changed(false);
    return;
  }
  Glyph()->Assign(Value);
}

void TcxEditButton::GlyphChanged(TObject*) { Changed(false); }

void TcxEditButton::SetKind(TcxEditButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed(false);
}

void TcxEditButton::SetLeftAlignment(bool Value) {
  if (FLeftAlignment == Value) return;
  FLeftAlignment = Value;
  Changed(false);
}

void TcxEditButton::SetStretchable(bool Value) {
  if (FStretchable == Value) return;
  FStretchable = Value;
  Changed(false);
}

void TcxEditButton::SetTextColor(TColor Value) {
  if (FTextColor == Value) return;
  FTextColor = Value;
  Changed(false);
}

void TcxEditButton::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

void TcxEditButton::SetWidth(Integer Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(false);
}

// ---- TcxEditButtons ----------------------------------------------------------------------

TcxEditButtons::TcxEditButtons(TPersistent* AOwner) : TOwnedCollection(AOwner, TcxEditButton::StaticClass()) {}

// Count() includes hidden buttons; only buttons whose Visible() is true are counted here.
Integer TcxEditButtons::VisibleCount() const {
  Integer result = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (GetButton(i)->Visible()) ++result;
  return result;
}

void TcxEditButtons::Update(TCollectionItem*) {
  // Any item change, whichever item, is forwarded to the owner when the owner is a property set;
  // otherwise nothing happens.
  if (auto* properties = dynamic_cast<TcxCustomEditProperties*>(GetOwner())) properties->ButtonsChanged();
}

// ---- TcxEditAlignment --------------------------------------------------------------------

void TcxEditAlignment::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxEditAlignment*>(Source);
  if (!source) return TPersistent::Assign(Source);
  FVert = source->FVert;
  FHorz = source->FHorz;
  // The assigned flag is copied too, so an unassigned horizontal alignment stays unassigned in the
  // copy.
  FHorzAssigned = source->FHorzAssigned;
  Changed();
}

void TcxEditAlignment::SetHorz(TAlignment Value) {
  // An unassigned value is always set and reported, even when it equals the current one. For
  // example, with FHorz already taLeftJustify but unassigned, SetHorz(taLeftJustify) still marks
  // it assigned and calls Changed.
  if (FHorzAssigned && FHorz == Value) return;
  FHorz = Value;
  FHorzAssigned = true;
  Changed();
}

void TcxEditAlignment::SetVert(TcxEditVertAlignment Value) {
  if (FVert == Value) return;
  FVert = Value;
  Changed();
}

void TcxEditAlignment::Reset() {
  // Only the assigned mark is cleared; FHorz and FVert keep their values, and the property set's
  // default horizontal alignment applies again.
  FHorzAssigned = false;
  Changed();
}

// ---- TcxCustomEditDefaultValuesProvider --------------------------------------------------

TcxCustomEditDefaultValuesProvider::~TcxCustomEditDefaultValuesProvider() { ClearUsages(); }

// Called from the destructor, so no live property set keeps pointing at a provider that is gone.
void TcxCustomEditDefaultValuesProvider::ClearUsages() { TcxCustomEditProperties::ForgetDefaultValuesProvider(this); }

// ---- TcxCustomEditPropertiesValues -------------------------------------------------------

TPersistent* TcxCustomEditPropertiesValues::GetOwner() const { return FOwner; }

void TcxCustomEditPropertiesValues::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditPropertiesValues*>(Source);
  if (!source) return TPersistent::Assign(Source);
  // Goes through the owner's update bracket, so the owner sends one notice when EndUpdate(true)
  // runs.
  BeginUpdate();
  SetReadOnly(source->FReadOnly);
  EndUpdate();
}

void TcxCustomEditPropertiesValues::BeginUpdate() {
  if (FOwner) FOwner->BeginUpdate();
}

void TcxCustomEditPropertiesValues::EndUpdate() {
  if (FOwner) FOwner->EndUpdate(true);
}

// Clearing the flag makes the property set take read-only from its provider again.
void TcxCustomEditPropertiesValues::RestoreDefaults() { SetReadOnly(false); }

void TcxCustomEditPropertiesValues::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  Changed();
}

void TcxCustomEditPropertiesValues::Changed() {
  if (FOwner) FOwner->NotifyChanged();
}

// ---- TcxCustomEditProperties: life -------------------------------------------------------

TcxCustomEditProperties* TcxCustomEditPropertiesMetaClass::Create(TPersistent* AOwner) const {
  return static_cast<TcxCustomEditProperties*>(TcxInterfacedPersistentMetaClass::Create(AOwner));
}

TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* AOwner)
    : TcxInterfacedPersistent(AOwner),
      FFreeNotificator(std::make_unique<TcxFreeNotificator>(nullptr)),
      FAlignment(std::make_unique<TcxEditAlignment>(this)),
      FButtons(std::make_unique<TcxEditButtons>(this)),
      FIAlignment(std::make_unique<TcxEditAlignment>(this)) {
  // Removal notices from the notificator are passed on to ComponentFreed.
  FFreeNotificator->OnComponentRemoved =
      TcxComponentRemovedEvent(this, &TcxCustomEditProperties::FreeNotificatorComponentRemoved);
  // Only FIAlignment, the object GetAlignment hands out, reports to AlignmentChanged. FAlignment
  // is the stored copy.
  FIAlignment->OnChanged = TNotifyEvent(this, &TcxCustomEditProperties::AlignmentChanged);
  // Registration lets ForgetDefaultValuesProvider reach this set; the destructor removes it again.
  State().Properties.push_back(this);
}

TcxCustomEditProperties::~TcxCustomEditProperties() {
  // The provider pointer is dropped first, then the owned objects are released in this fixed
  // order.
  FDefaultValuesProvider = nullptr;
  FButtons.reset();
  FIAlignment.reset();
  FAlignment.reset();
  FAssignedValues.reset();
  FFreeNotificator.reset();
  auto& list = State().Properties;
  // Erasing every occurrence keeps ForgetDefaultValuesProvider from touching a freed set.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TcxCustomEditProperties::FreeNotificatorComponentRemoved(TObject*, TComponent* AComponent) {
  ComponentFreed(AComponent);
}

void TcxCustomEditProperties::ForgetDefaultValuesProvider(IcxEditDefaultValuesProvider* AProvider) {
  if (!AProvider) return;
  for (TcxCustomEditProperties* properties : State().Properties)
    if (properties->FDefaultValuesProvider == AProvider) properties->FDefaultValuesProvider = nullptr;
}

TComponent* TcxCustomEditProperties::OwningComponent() const {
  // Walks up the owner chain to the first TComponent; returns nullptr when there is none.
  for (TPersistent* owner = GetOwner(); owner; owner = owner->GetOwner())
    if (auto* component = dynamic_cast<TComponent*>(owner)) return component;
  return nullptr;
}

// ---- Change notices ----------------------------------------------------------------------

void TcxCustomEditProperties::EndUpdate(bool ANotify) {
  // An unmatched EndUpdate does nothing, so the count never goes below zero.
  if (FUpdateCount == 0) return;
  // A notice goes out only when the outermost update ends and ANotify is set. For example, Begin,
  // Begin, End(true) leaves the count at 1 with no notice; the next End(true) reaches 0 and
  // notifies.
  if (--FUpdateCount == 0 && ANotify) NotifyChanged();
}

void TcxCustomEditProperties::NotifyChanged() {
  if (IsChangeLocked()) return;
  // Only the direct owner is checked for destruction, not the whole owner chain.
  if (auto* owner = dynamic_cast<TComponent*>(GetOwner()); owner && owner->IsDestroying()) return;
  if (OnPropertiesChanged) OnPropertiesChanged(this);
}

// ---- Assign ------------------------------------------------------------------------------

void TcxCustomEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditProperties*>(Source);
  if (!source) return TcxInterfacedPersistent::Assign(Source);
  if (source == this) return;
  // The whole copy sits in one update bracket, ended with EndUpdate(true) on success and on
  // failure alike.
  BeginUpdate();
  try {
    SetAutoSelect(source->AutoSelect());
    SetButtons(source->Buttons());
    SetButtonsViewStyle(source->ButtonsViewStyle());
    SetBeepOnError(source->BeepOnError());
    SetClearKey(source->ClearKey());
    SetClickKey(source->ClickKey());
    SetUseLeftAlignmentOnEditing(source->UseLeftAlignmentOnEditing());
    SetDefaultValuesProvider(source->DefaultValuesProvider());
    // The source's GetAlignment fills an unassigned horizontal value from the source's own
    // default, but its assigned flag still travels with it.
    SetAlignment(source->GetAlignment());
    // The read-only mark is cleared first and set again only when the source assigned it, so an
    // unassigned source leaves this set following its own provider.
    AssignedValues()->FReadOnly = false;
    if (source->AssignedValues()->ReadOnly()) SetReadOnly(source->FReadOnly);
    SetImmediatePost(source->ImmediatePost());
    SetMouseActivation(source->MouseActivation());
    SetValidateOnEnter(source->ValidateOnEnter());
    OnButtonClick = source->OnButtonClick;
    OnChange = source->OnChange;
    OnEditValueChanged = source->OnEditValueChanged;
    OnValidate = source->OnValidate;
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

// ---- Settings ----------------------------------------------------------------------------

TcxCustomEditPropertiesValues* TcxCustomEditProperties::AssignedValues() const {
  // Created lazily through the virtual GetAssignedValuesClass, so a descendant supplies its own
  // values class. The owner passed in needs the const removed.
  if (!FAssignedValues)
    FAssignedValues.reset(GetAssignedValuesClass()->Create(const_cast<TcxCustomEditProperties*>(this)));
  return FAssignedValues.get();
}

void TcxCustomEditProperties::SetAssignedValues(TcxCustomEditPropertiesValues* Value) {
  AssignedValues()->Assign(Value);
}

TcxCustomEditPropertiesValuesClass TcxCustomEditProperties::GetAssignedValuesClass() const {
  return TcxCustomEditPropertiesValues::StaticClass();
}

TcxEditAlignment* TcxCustomEditProperties::GetAlignment() {
  // OnChanged is detached while the object is refreshed from FAlignment, so the refresh does not
  // call AlignmentChanged and write back into FAlignment.
  FIAlignment->OnChanged = nullptr;
  FIAlignment->Assign(FAlignment.get());
  TComponent* component = OwningComponent();
  bool writing = component && (component->ComponentState() & csWriting) != 0;
  // An unassigned horizontal value shows the default, except while the component is being written
  // and the alignment is stored. In that case streaming sees the stored value.
  if (!(writing && IsAlignmentStored()) && !FIAlignment->IsHorzAssigned())
    FIAlignment->FHorz = GetDefaultHorzAlignment();
  // Edits the caller makes through the returned object then reach AlignmentChanged, which copies
  // them into FAlignment and notifies.
  FIAlignment->OnChanged = TNotifyEvent(this, &TcxCustomEditProperties::AlignmentChanged);
  return FIAlignment.get();
}

bool TcxCustomEditProperties::IsAlignmentStored() const {
  return FAlignment->IsHorzStored() || FAlignment->IsVertStored();
}

void TcxCustomEditProperties::AlignmentChanged(TObject*) {
  FAlignment->Assign(FIAlignment.get());
  NotifyChanged();
}

void TcxCustomEditProperties::SetAlignment(TcxEditAlignment* Value) {
  FAlignment->Assign(Value);
  NotifyChanged();
}

TAlignment TcxCustomEditProperties::GetDefaultHorzAlignment() const {
  // Without a provider the default is simply FAlignment's own horizontal value.
  return FDefaultValuesProvider ? FDefaultValuesProvider->ProvideAlignment() : FAlignment->Horz();
}

void TcxCustomEditProperties::SetAutoSelect(bool Value) { SetValue(FAutoSelect, Value); }
void TcxCustomEditProperties::SetBeepOnError(bool Value) { SetValue(FBeepOnError, Value); }
void TcxCustomEditProperties::SetButtonsViewStyle(TcxEditButtonsViewStyle Value) {
  SetValue(FButtonsViewStyle, Value);
}
void TcxCustomEditProperties::SetClickKey(TShortCut Value) { SetValue(FClickKey, Value); }
void TcxCustomEditProperties::SetClearKey(TShortCut Value) { SetValue(FClearKey, Value); }
void TcxCustomEditProperties::SetImmediatePost(bool Value) { SetValue(FImmediatePost, Value); }
void TcxCustomEditProperties::SetMouseActivation(bool Value) { SetValue(FMouseActivation, Value); }
void TcxCustomEditProperties::SetValidateOnEnter(bool Value) { SetValue(FValidateOnEnter, Value); }

void TcxCustomEditProperties::SetButtons(TcxEditButtons* Value) { FButtons->Assign(Value); }

void TcxCustomEditProperties::ButtonsChanged() { NotifyChanged(); }

bool TcxCustomEditProperties::GetReadOnly() const {
  // An assigned flag wins. Unassigned, the provider decides, and with no provider the result is
  // false.
  if (AssignedValues()->ReadOnly()) return FReadOnly;
  return FDefaultValuesProvider ? FDefaultValuesProvider->ProvideReadOnly() : false;
}

void TcxCustomEditProperties::SetReadOnly(bool Value) {
  TcxCustomEditPropertiesValues* values = AssignedValues();
  // Returns early only when the value is already assigned and equal. So SetReadOnly(false) on an
  // unassigned set still assigns false, which overrides the provider.
  if (values->ReadOnly() && FReadOnly == Value) return;
  values->FReadOnly = true;
  FReadOnly = Value;
  NotifyChanged();
}

bool TcxCustomEditProperties::IsReadOnlyStored() const { return AssignedValues()->ReadOnly(); }

bool TcxCustomEditProperties::IsEditable() const {
  // Explicitly assigned as not read-only means editable without asking the provider. Otherwise a
  // read-only set is not editable, and the provider's ProvideCanModify decides, true when there is
  // no provider.
  if (AssignedValues()->ReadOnly() && !FReadOnly) return true;
  if (GetReadOnly()) return false;
  return FDefaultValuesProvider ? FDefaultValuesProvider->ProvideCanModify() : true;
}

bool TcxCustomEditProperties::UseLeftAlignmentOnEditing() const {
  // A negative field means unset and defers to DefaultUseLeftAlignmentOnEditing(); 0 and 1 are
  // explicit values.
  return FUseLeftAlignmentOnEditing < 0 ? DefaultUseLeftAlignmentOnEditing() : FUseLeftAlignmentOnEditing != 0;
}

void TcxCustomEditProperties::SetUseLeftAlignmentOnEditing(bool Value) {
  // The effective value is compared, so setting the default while unset leaves the field unset.
  if (UseLeftAlignmentOnEditing() == Value) return;
  FUseLeftAlignmentOnEditing = Value ? 1 : 0;
  NotifyChanged();
}

bool TcxCustomEditProperties::IsUseLeftAlignmentOnEditingStored() const {
  return UseLeftAlignmentOnEditing() != DefaultUseLeftAlignmentOnEditing();
}

void TcxCustomEditProperties::SetDefaultValuesProvider(IcxEditDefaultValuesProvider* Value) {
  FDefaultValuesProvider = Value;
  // A change notice goes out only when the owner is an editor.
  if (dynamic_cast<IcxCustomEdit*>(GetOwner())) NotifyChanged();
}

// ---- Class-level -------------------------------------------------------------------------

TcxCustomEditClass TcxCustomEditProperties::GetEditorClass() { return TcxCustomEdit::StaticClass(); }

TcxCustomEditClass TcxCustomEditProperties::EditorClass() const {
  // Calls through the runtime class, so a descendant's GetEditorClass is the one used.
  return static_cast<TcxCustomEditPropertiesClass>(ClassType())->GetEditorClass();
}

// ---- Virtual operations ------------------------------------------------------------------

String TcxCustomEditProperties::DefaultValidationErrorText() const {
  return LoadResourceText(cxSEditValidateErrorText);
}

bool TcxCustomEditProperties::UsesDataDisplayFormat(bool AIsEditing) const {
  TcxEditDisplayFormatOptions options = GetDisplayFormatOptions();
  // Returns false while editing, when cxdfoDisplayFormat is absent, or without a provider.
  // Otherwise the provider is asked, with true passed when cxdfoEditFormat is absent.
  if (AIsEditing || (options & cxdfoDisplayFormat) == 0 || !FDefaultValuesProvider) return false;
  return FDefaultValuesProvider->HasDisplayFormat((options & cxdfoEditFormat) == 0);
}

TcxCustomEditViewDataClass TcxCustomEditProperties::GetViewDataClass() const {
  return TcxCustomEditViewData::StaticClass();
}

TcxCustomEditStyleClass TcxCustomEditProperties::GetStyleClass() const { return TcxEditStyle::StaticClass(); }

TcxCustomEditStyleClass TcxCustomEditProperties::GetStyleExClass() const { return TcxEditStyleEx::StaticClass(); }

TcxCustomEditViewInfoClass TcxCustomEditProperties::GetViewInfoClass() const {
  return TcxCustomEditViewInfo::StaticClass();
}

bool TcxCustomEditProperties::AreEditValuesEqual(const Variant& A, const Variant& B) const {
  // Both values pass through the virtual NormalizeEditValue before comparing; this base version
  // copies them unchanged.
  Variant normalizedA, normalizedB;
  NormalizeEditValue(A, normalizedA, false);
  NormalizeEditValue(B, normalizedB, false);
  return VariantsEqual(normalizedA, normalizedB);
}

TcxCustomEditViewData* TcxCustomEditProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace) {
  TcxCustomEditViewDataClass viewDataClass = GetViewDataClass();
  // A null view data class gives nullptr instead of a view data object.
  return viewDataClass ? viewDataClass->Create(this, AStyle, AIsInplace) : nullptr;
}

TcxEditEditorFeatures TcxCustomEditProperties::GetEditorFeatures() const {
  // Buttons count toward the feature whether or not they are visible.
  return FButtons->Count() > 0 ? cxEditFeatureHasButtons : TcxEditEditorFeatures(0);
}

void TcxCustomEditProperties::NormalizeEditValue(const Variant& AValue, Variant& ANormalized, bool) const {
  ANormalized = AValue;
}

void TcxCustomEditProperties::ResetToDefaults() {
  BeginUpdate();
  try {
    // Only the horizontal assigned mark and the assigned values are reset, inside one update
    // bracket that notifies once at the end.
    FAlignment->Reset();
    AssignedValues()->RestoreDefaults();
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

void TcxCustomEditProperties::CheckDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                                                IcxCustomEdit* AEdit) {
  // Nothing happens when validation is off. An empty error text gets the default before the
  // handlers run, so a handler sees it and may replace it.
  if (!CanValidateDisplayValue()) return;
  if (AErrorText.empty()) AErrorText = DefaultValidationErrorText();
  RunValidateEvent(ADisplayValue, AErrorText, AError, AEdit);
}

void TcxCustomEditProperties::RunValidateEvent(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                                               IcxCustomEdit* AEdit) {
  // Without an editor or a validate handler the value, text and error flag stay as they are.
  if (!AEdit || !AEdit->HasValidateHandler()) return;
  Variant previous = ADisplayValue;
  const TWeakRef<TObject> edit(dynamic_cast<TObject*>(AEdit));  // a handler may free the editor
  AEdit->RunValidateHandlers(ADisplayValue, AErrorText, AError);
  // If a handler reports an error but leaves the text unchanged, the value becomes the editor's
  // current display text, provided the editor still exists. For example, "12a" with AError set is
  // replaced by whatever the editor shows.
  if (edit && AError && SameDisplayText(ADisplayValue, previous)) ADisplayValue = AEdit->GetCurrentDisplayText();
}

// ---- Registry ----------------------------------------------------------------------------

TcxRegisteredClasses* GetEditPropertiesRegistry() {
  TUnitState& s = State();
  if (!s.Registry) s.Registry = new TcxRegisteredClasses(false);
  return s.Registry;
}

void cxEditPropertiesFinalize() {
  TUnitState& s = State();
  TcxRegisteredClasses* registry = s.Registry;
  // The pointer is cleared before Free, so a later GetEditPropertiesRegistry call builds a new
  // registry instead of returning the freed one.
  s.Registry = nullptr;
  if (registry) registry->Free();
}
