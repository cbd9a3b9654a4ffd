/*
 * Ties the editable items of a control to their data, their editors and their cells. The data
 * controller passes changes on to the control and asks it before the focused record is left. Item
 * and control options turn editing or incremental search off only after what was typed has been
 * stored. Each item resolves the editor property set it uses from an explicit repository item, its
 * own property set, or the default repository item for its value type. It listens to whichever
 * repository item supplies that set, so that item's removal does not leave a dangling pointer.
 * After any change of source, PropertiesChanged must run: it rebuilds the shared view data that
 * cells use in InitCellProperties and CalculateEditViewInfo.
 */
#include "treelist/cxInplaceContainer.h"

#include "editors/cxBlobEdit.h"
#include "editors/cxEdit.h"
#include "editors/cxEditDataRegisteredRepositoryItems.h"
#include "editors/cxEditStyles.h"
#include "editors/cxEditTextUtils.h"
#include "editors/cxEditViewInfo.h"
#include "editors/cxMemo.h"
#include "editors/cxTextEdit.h"
#include "platform/rtl/sysutils.h"
#include "treelist/cxEditingControl.h"
#include "treelist/cxEditingController.h"

// ---- TcxControlDataController -------------------------------------------------------------------

void TcxControlDataController::NotifyControl(TcxUpdateControlInfo* AInfo) {
  // The inherited notification runs only if this object survived the control's handlers, so the
  // base step never runs on freed data.
  TcxDestroyGuard guard(this);  // the control's handlers may free the control and so its data
  FControl->ApplyDataChange(AInfo);
  if (guard.Alive()) inherited::NotifyControl(AInfo);
}

// Only an in-place edit container has an ID, namely its item index. Any other object, or null,
// gives -1 because the dynamic_cast yields null.
Integer TcxControlDataController::GetItemID(TObject* AItem) const {
  auto* Item = dynamic_cast<TcxCustomInplaceEditContainer*>(AItem);
  return Item ? Item->ItemIndex() : -1;
}

bool TcxControlDataController::LeaveRecord(Integer ARecordIndex) {
  // Whoever moves the focus (a key, the program, a data source that moved),
  // what the user typed goes into the record it was typed for.
  if (ARecordIndex != GetFocusedRecordIndex() && !FControl->CanLeaveFocusedRecord()) return false;
  // Reached when the record being left is not the focused one, or when the control agreed to leave
  // it. If the control refuses, focus stays and the inherited leave is skipped.
  return inherited::LeaveRecord(ARecordIndex);
}

// ---- Value type names ---------------------------------------------------------------------------

void TcxValueTypeClassRepository::Register(TcxValueTypeClass AClass, const String& AName) {
  // A class registers only once: a second call for the same class under any name is ignored and
  // the first name stays. Names are not checked, so with a repeated name GetClassByName finds the
  // earlier entry.
  for (const auto& Item : FItems)
    if (Item.second == AClass) return;
  FItems.emplace_back(AName, AClass);
}

// A linear search; a class that was never registered gives an empty String.
String TcxValueTypeClassRepository::GetNameByClass(TcxValueTypeClass AClass) const {
  for (const auto& Item : FItems)
    if (Item.second == AClass) return Item.first;
  return String();
}

// Matching is case-insensitive through SameText, so "integer" finds the Integer class. An unknown
// name gives nullptr.
TcxValueTypeClass TcxValueTypeClassRepository::GetClassByName(const String& AName) const {
  for (const auto& Item : FItems)
    if (SameText(Item.first, AName)) return Item.second;
  return nullptr;
}

TcxValueTypeClassRepository* cxValueTypeClassRepository() {
  // The lambda runs once, on the first call, because a function-local static is initialised once.
  // The seven built-in types are registered then, in this order, before any caller sees the
  // repository.
  static TcxValueTypeClassRepository* Repository = [] {
    static TcxValueTypeClassRepository Instance;
    Instance.Register(TcxBooleanValueType::StaticClass(), u"Boolean");
    Instance.Register(TcxStringValueType::StaticClass(), u"String");
    Instance.Register(TcxIntegerValueType::StaticClass(), u"Integer");
    Instance.Register(TcxCurrencyValueType::StaticClass(), u"Currency");
    Instance.Register(TcxFloatValueType::StaticClass(), u"Float");
    Instance.Register(TcxDateTimeValueType::StaticClass(), u"DateTime");
    Instance.Register(TcxVariantValueType::StaticClass(), u"Variant");
    return &Instance;
  }();
  return Repository;
}

// ---- Item data binding --------------------------------------------------------------------------

TcxCustomItemDataBinding::TcxCustomItemDataBinding(TcxCustomInplaceEditContainer* AItem)
    : TcxOwnedPersistent(AItem),
      FDefaultValuesProvider(std::make_unique<TcxContainerItemDefaultValuesProvider>(this)),
      FItem(AItem) {}

TcxCustomItemDataBinding::~TcxCustomItemDataBinding() = default;

// Looked up by CurrentValueTypeClass, so a binding with no class set gets the default item of the
// String type.
TcxEditRepositoryItem* TcxCustomItemDataBinding::GetDefaultRepositoryItem() const {
  return GetEditDataRegisteredRepositoryItems()->GetItemByValueType(CurrentValueTypeClass());
}

// The data controller learns the new class only when the item sits in a control and has an index.
// PropertiesChanged runs in every case, because the default repository item depends on the value
// type.
void TcxCustomItemDataBinding::ValueTypeClassChanged() {
  IcxEditingControl* Control = FItem->EditingControl();
  if (Control && FItem->ItemIndex() >= 0)
    Control->GetControlDataController()->SetItemValueTypeClass(FItem->ItemIndex(), CurrentValueTypeClass());
  FItem->PropertiesChanged();
}

// Only another TcxItemDataBinding is copied; any other source changes nothing. The class is set
// after the name, so the result ends up with the source's stored class even where its name would
// not resolve.
void TcxItemDataBinding::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxItemDataBinding*>(ASource);
  if (!Source) return;
  SetValueType(Source->ValueType());
  SetValueTypeClass(Source->ValueTypeClass());
}

TcxValueTypeClass TcxItemDataBinding::CurrentValueTypeClass() const {
  // No class set means the String type.
  return FValueTypeClass ? FValueTypeClass : TcxStringValueType::StaticClass();
}

void TcxItemDataBinding::SetValueTypeClass(TcxValueTypeClass AValue) {
  // An equal value skips ValueTypeClassChanged, and with it the re-resolution of the properties.
  if (AValue == FValueTypeClass) return;
  FValueTypeClass = AValue;
  ValueTypeClassChanged();
}

String TcxItemDataBinding::ValueType() const {
  return cxValueTypeClassRepository()->GetNameByClass(CurrentValueTypeClass());
}

void TcxItemDataBinding::SetValueType(const String& AValue) {
  // An unknown name is ignored and the current class stays.
  if (TcxValueTypeClass Class = cxValueTypeClassRepository()->GetClassByName(AValue)) SetValueTypeClass(Class);
}

bool TcxItemDataBinding::IsValueTypeStored() const {
  // Both a null class and an explicit String class count as not stored, since they read back the
  // same.
  return CurrentValueTypeClass() != TcxStringValueType::StaticClass();
}

// ---- Item options -------------------------------------------------------------------------------

TcxCustomEditContainerItemOptions::TcxCustomEditContainerItemOptions(TcxCustomInplaceEditContainer* AItem)
    : TcxOwnedPersistent(AItem), FItem(AItem) {}

// Plain fields are copied directly. Editing, IncSearch and ShowEditButtons go through their
// setters so their side effects run; SetEditing may refuse, leaving Editing as it was.
void TcxCustomEditContainerItemOptions::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxCustomEditContainerItemOptions*>(ASource);
  if (!Source) {
    inherited::Assign(ASource);
    return;
  }
  Customizing = Source->Customizing;
  Focusing = Source->Focusing;
  Moving = Source->Moving;
  Sorting = Source->Sorting;
  TabStop = Source->TabStop;
  SetEditing(Source->Editing());
  SetIncSearch(Source->IncSearch());
  SetShowEditButtons(Source->ShowEditButtons());
}

// Any option change makes the item report a layout change to its control.
void TcxCustomEditContainerItemOptions::Changed() { FItem->Changed(); }

namespace {

// What was typed in the control's open editor goes into its record before
// editing is turned off under it. False (or the editor's reason raised)
// when the editor refuses its text: it stays open and nothing changes.
bool StoreTypedTextBeforeEditingEnds(IcxEditingControl* AControl) {
  TcxCustomControlController* Controller = AControl ? AControl->GetController() : nullptr;
  TcxEditingController* Editing = Controller ? Controller->EditingController() : nullptr;
  // True when there is no control, no controller, no editing controller or no open editor, since
  // then there is nothing to store. Otherwise the result is the editor's StoreBeforeRecordChange
  // answer.
  return !Editing || !Editing->IsEditing() || Editing->StoreBeforeRecordChange();
}

}  // namespace

void TcxCustomEditContainerItemOptions::SetEditing(bool AValue) {
  if (AValue == FEditing) return;
  // The typed text is stored only when this item is the one being edited; if the editor refuses,
  // the option stays on.
  if (!AValue && FItem->IsEditing() && !StoreTypedTextBeforeEditingEnds(FItem->EditingControl())) return;
  FEditing = AValue;
  // Unfocusing ends the edit only if this item is the edited one, as SetItemFocused(false) checks
  // IsEditing.
  if (!AValue) FItem->SetItemFocused(false);
}

void TcxCustomEditContainerItemOptions::SetIncSearch(bool AValue) {
  if (AValue == FIncSearch) return;
  IcxEditingControl* Control = FItem->EditingControl();
  // Only a search running on this item is cancelled; a search on another item continues.
  if (!AValue && Control && Control->IncSearchItem() == FItem) Control->CancelIncSearch();
  FIncSearch = AValue;
}

void TcxCustomEditContainerItemOptions::SetShowEditButtons(TcxEditItemShowEditButtons AValue) {
  if (AValue == FShowEditButtons) return;
  FShowEditButtons = AValue;
  // Changed reports a layout change because the edit buttons shown alter the cells.
  Changed();
}

// ---- Control options ----------------------------------------------------------------------------

void TcxControlOptionsView::SetScrollBars(TScrollStyle AValue) {
  if (ScrollBars() == AValue) return;
  // The value lives in the control, so the control is set first and ScrollBars then reads it back.
  FControl->SetScrollBars(AValue);
  Changed();
}

void TcxControlOptionsView::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxControlOptionsView*>(ASource);
  if (!Source) {
    inherited::Assign(ASource);
    return;
  }
  // The values go through the setters, so the scroll bar change reaches the control as well.
  SetCellAutoHeight(Source->CellAutoHeight());
  SetCellEndEllipsis(Source->CellEndEllipsis());
  SetCellTextMaxLineCount(Source->CellTextMaxLineCount());
  SetScrollBars(Source->ScrollBars());
  SetShowEditButtons(Source->ShowEditButtons());
}

void TcxControlOptionsData::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxControlOptionsData*>(ASource);
  if (!Source) {
    inherited::Assign(ASource);
    return;
  }
  CancelOnExit = Source->CancelOnExit;
  SetEditing(Source->Editing());
}

void TcxControlOptionsData::SetEditing(bool AValue) {
  if (AValue == FEditing) return;
  // A refusal by the open editor keeps editing on and skips Changed.
  if (!AValue && !StoreTypedTextBeforeEditingEnds(FControl)) return;
  FEditing = AValue;
  // Switching the edited item to none closes any open editor once its text has been stored.
  if (!AValue) FControl->SwitchEditedItem(nullptr);
  Changed();
}

void TcxControlOptionsBehavior::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxControlOptionsBehavior*>(ASource);
  if (!Source) {
    inherited::Assign(ASource);
    return;
  }
  AlwaysShowEditor = Source->AlwaysShowEditor;
  CellHints = Source->CellHints;
  DragDropText = Source->DragDropText;
  FocusCellOnCycle = Source->FocusCellOnCycle;
  GoToNextCellOnEnter = Source->GoToNextCellOnEnter;
  ImmediateEditor = Source->ImmediateEditor;
  SetGoToNextCellOnTab(Source->GoToNextCellOnTab());
  SetIncSearch(Source->IncSearch());
  SetIncSearchItem(Source->IncSearchItem());
  // Changed runs after every copy from a behavior options source, even when no value differed.
  Changed();
}

void TcxControlOptionsBehavior::SetGoToNextCellOnTab(bool AValue) {
  if (AValue == FGoToNextCellOnTab) return;
  FGoToNextCellOnTab = AValue;
  // The control wants the Tab key exactly while GoToNextCellOnTab is on.
  FControl->SetWantsTabKey(AValue);
}

void TcxControlOptionsBehavior::SetIncSearch(bool AValue) {
  if (AValue == FIncSearch) return;
  // Turning search off cancels any running search; turning it on starts nothing.
  if (!AValue) FControl->CancelIncSearch();
  FIncSearch = AValue;
}

void TcxControlOptionsBehavior::SetIncSearchItem(TcxCustomInplaceEditContainer* AValue) {
  if (AValue == FIncSearchItem) return;
  // Any change of the search item cancels the running search, which belonged to the old item.
  FControl->CancelIncSearch();
  FIncSearchItem = AValue;
}

// ---- TcxEditContainerStyles ---------------------------------------------------------------------

TcxEditContainerStyles::TcxEditContainerStyles(TcxCustomInplaceEditContainer* AItem) : TcxStyles(AItem), FItem(AItem) {}

void TcxEditContainerStyles::Assign(TPersistent* ASource) {
  // Content is copied before the inherited styles.
  if (auto* Source = dynamic_cast<TcxEditContainerStyles*>(ASource)) SetContent(Source->Content());
  inherited::Assign(ASource);
}

// Any style change, whatever its index, reports a layout change of the item.
void TcxEditContainerStyles::ItemChanged(Integer) { FItem->Changed(); }

// ---- TcxCustomInplaceEditContainer --------------------------------------------------------------

TcxCustomInplaceEditContainer::TcxCustomInplaceEditContainer(TComponent* AOwner)
    : TComponent(AOwner),
      FDataBinding(std::make_unique<TcxItemDataBinding>(this)),
      FOptions(std::make_unique<TcxCustomEditContainerItemOptions>(this)),
      FStyles(std::make_unique<TcxEditContainerStyles>(this)) {}

TcxCustomInplaceEditContainer::~TcxCustomInplaceEditContainer() {
  // Set first so that PropertiesChanged, reached through SetRepositoryItem(nullptr) and the calls
  // below, returns at once instead of resolving properties for a dying item.
  FDestroying = true;
  SetRepositoryItem(nullptr);
  // Removed by hand because ListenToDefaultItem no longer runs once FDestroying is set.
  if (FDefaultRepositoryItem) FDefaultRepositoryItem->RemoveListener(this);
  FDefaultRepositoryItem = nullptr;
  // The control ends this item's edit as the item leaves it; the own
  // property set's cached editor goes when the property set is freed below
  // (the control hears of it by the property set's free notification).
  SetEditingControl(nullptr);
  FResolvedProperties = nullptr;
  FEditViewData.reset();
  // The properties go before the binding, whose provider they refer to.
  FProperties.reset();
  FOptions.reset();
  FDataBinding.reset();
  FStyles.reset();
}

void TcxCustomInplaceEditContainer::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxCustomInplaceEditContainer*>(ASource);
  if (!Source) {
    inherited::Assign(ASource);
    return;
  }
  // The class is set before the properties: SetProperties only copies into an existing own set, so
  // the fresh set of the source's class must exist first. The repository item is set after them.
  FDataBinding->Assign(Source->DataBinding());
  SetPropertiesClass(Source->PropertiesClass());
  SetProperties(Source->Properties());
  SetRepositoryItem(Source->RepositoryItem());
  FStyles->Assign(Source->Styles());
  OnGetEditProperties = Source->OnGetEditProperties;
}

void TcxCustomInplaceEditContainer::ReplaceDataBinding(std::unique_ptr<TcxItemDataBinding> ADataBinding) {
  // The properties in use may hold the old binding's provider; they let go
  // of it when it goes, and are given the new one below.
  FDataBinding = std::move(ADataBinding);
  // Either way the properties are resolved again, and InitProperties hands them the new binding's
  // provider. With a control, ValueTypeClassChanged also tells the data controller the class.
  if (FEditingControl)
    FDataBinding->ValueTypeClassChanged();
  else
    PropertiesChanged();
}

TcxCustomDataController* TcxCustomInplaceEditContainer::DataController() const {
  return FEditingControl ? FEditingControl->GetControlDataController() : nullptr;
}

void TcxCustomInplaceEditContainer::SetEditingControl(IcxEditingControl* AValue) {
  if (AValue == FEditingControl) return;
  // The old control drops the item before any new one takes it; with no new control the index
  // becomes -1.
  if (FEditingControl) FEditingControl->RemoveItem(this);
  FEditingControl = AValue;
  if (!AValue) {
    FItemIndex = -1;
    return;
  }
  // Adding is bracketed by BeginUpdate/EndUpdate. The catch calls EndUpdate before rethrowing, so
  // a failure never leaves the control update-locked. PropertiesChanged runs after the lock is
  // released.
  AValue->BeginUpdate();
  try {
    AValue->AddContainerItem(this);
    FDataBinding->ValueTypeClassChanged();
  } catch (...) {
    AValue->EndUpdate();
    throw;
  }
  AValue->EndUpdate();
  PropertiesChanged();
}

void TcxCustomInplaceEditContainer::SetProperties(TcxCustomEditProperties* AValue) {
  // Copies values into the item's own set. It does nothing when AValue is null or the item has no
  // own set, and it never keeps AValue.
  if (AValue && FProperties) FProperties->Assign(AValue);
}

void TcxCustomInplaceEditContainer::SetPropertiesClass(TcxCustomEditPropertiesClass AValue) {
  if (AValue == FPropertiesClass) return;
  // The control is told before the set is freed, so it can drop what it caches for it.
  if (FProperties && FEditingControl) FEditingControl->EditPropertiesRemoved(FProperties.get());
  // If the resolved set is the own one, both it and the shared view data are cleared so nothing
  // points into the set about to be freed.
  if (FResolvedProperties == FProperties.get()) {
    FResolvedProperties = nullptr;
    FEditViewData.reset();
  }
  // What the old kind of editor kept for this item means nothing to the new one.
  FreeEditData();
  FProperties.reset();
  FPropertiesClass = AValue;
  // A null class leaves no own set; PropertiesChanged then falls back to the repository item or
  // the default item.
  if (AValue) FProperties.reset(AValue->Create(this));
  PropertiesChanged();
}

String TcxCustomInplaceEditContainer::PropertiesClassName() const {
  return FProperties ? FProperties->ClassName() : String();
}

void TcxCustomInplaceEditContainer::SetPropertiesClassName(const String& AValue) {
  if (AValue == PropertiesClassName()) return;
  TClass Class = GetEditPropertiesRegistry()->FindByClassName(AValue);
  // When the found class is not an edit-properties class, the cast yields null and the own
  // property set is removed.
  SetPropertiesClass(dynamic_cast<TcxCustomEditPropertiesClass>(Class));
}

void TcxCustomInplaceEditContainer::SetRepositoryItem(TcxEditRepositoryItem* AValue) {
  if (AValue == FRepositoryItem) return;
  // The old item's property set stays (other items may share it, one may
  // be edited now): its cached editor stays too.
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = AValue;
  // The new item is listened to so that its removal arrives in ItemRemoved.
  if (AValue) AValue->AddListener(this);
  PropertiesChanged();
}

void TcxCustomInplaceEditContainer::ItemRemoved(TcxEditRepositoryItem* Sender) {
  // Notifications about other items are ignored. One item can be both the explicit and the default
  // one; then both fields are cleared.
  if (Sender != FRepositoryItem && Sender != FDefaultRepositoryItem) return;
  // The item is going: it is asked nothing more, and until it is gone the
  // registry may still answer it, so it is passed over while the
  // properties are resolved anew. Its property set is the one in use.
  Sender->RemoveListener(this);
  if (Sender == FRepositoryItem) FRepositoryItem = nullptr;
  if (Sender == FDefaultRepositoryItem) FDefaultRepositoryItem = nullptr;
  // The item's property set goes with it, and so does its cached editor.
  if (FEditingControl) FEditingControl->EditPropertiesRemoved(Sender->Properties());
  FResolvedProperties = nullptr;
  // FDyingItem is set only for this PropertiesChanged call, so DefaultRepositoryItem passes over
  // the dying item while it may still be registered.
  FDyingItem = Sender;
  PropertiesChanged();
  FDyingItem = nullptr;
}

void TcxCustomInplaceEditContainer::FreeEditData() {
  TcxCustomControlController* Controller = FEditingControl ? FEditingControl->GetController() : nullptr;
  // An item outside a control, or in a control without a controller, has no edit data to free.
  if (!Controller) return;
  TcxEditingController* Editing = Controller->EditingController();
  // An open editor of this item, or one being hidden, still uses its data.
  if (Editing->IsHiding() || Editing->EditingItem() == this) return;
  Editing->FreeEditData(this);
}

void TcxCustomInplaceEditContainer::PropertiesChanged() {
  if (FDestroying) return;
  // The old edit data and the shared view data are dropped before resolving, so no cell keeps view
  // data from the previous set.
  FreeEditData();
  FEditViewData.reset();
  FResolvedProperties = GetDefaultProperties();
  // Must follow the resolution, because the wanted default item depends on how FResolvedProperties
  // was found.
  ListenToDefaultItem();
  // The data field learns the kind of editor (whether display texts are stored).
  if (TcxCustomDataController* Data = DataController(); Data && FItemIndex >= 0 && FItemIndex < Data->GetItemCount())
    Data->SetItemIsTextEdit(FItemIndex, cxIsTextEditProperties(FResolvedProperties));
  // With no set resolved there is no view data; the hook still runs so descendants see the change.
  if (!FResolvedProperties) {
    PropertiesChangedHook();
    return;
  }
  InitProperties(FResolvedProperties);
  // Shared view data exists only in a TcxEditingControl with an edit style.
  if (auto* Control = dynamic_cast<TcxEditingControl*>(FEditingControl); Control && Control->EditStyle())
    FEditViewData.reset(FResolvedProperties->CreateViewData(Control->EditStyle(), true));
  // A repository item's property set reports to its item, which tells us.
  if (!FResolvedProperties->OnPropertiesChanged.Assigned())
    FResolvedProperties->OnPropertiesChanged = MakeEvent(this, &TcxCustomInplaceEditContainer::PropertiesChangedNotify);
  PropertiesChangedHook();
}

// While the property set in use is a default item's, the item is listened
// to, so its destruction cannot leave the property set dangling.
void TcxCustomInplaceEditContainer::ListenToDefaultItem() {
  // An item is wanted only when resolution fell through to the default item. An explicit
  // repository item or an own set makes Wanted null, and the old default listener goes.
  TcxEditRepositoryItem* Wanted = nullptr;
  if (!FRepositoryItem && !FProperties && FResolvedProperties) Wanted = DefaultRepositoryItem();
  if (Wanted == FDefaultRepositoryItem) return;
  if (FDefaultRepositoryItem) FDefaultRepositoryItem->RemoveListener(this);
  FDefaultRepositoryItem = Wanted;
  if (Wanted) Wanted->AddListener(this);
}

TcxEditRepositoryItem* TcxCustomInplaceEditContainer::DefaultRepositoryItem() const {
  TcxEditRepositoryItem* Result = FDataBinding->GetDefaultRepositoryItem();
  // While ItemRemoved runs, the dying item is treated as absent.
  return Result == FDyingItem ? nullptr : Result;
}

TcxCustomEditProperties* TcxCustomInplaceEditContainer::GetDefaultProperties() const {
  // Precedence: the repository item, then the item's own set, then the default item for the value
  // type; none of them gives null.
  if (FRepositoryItem) return FRepositoryItem->Properties();
  if (FProperties) return FProperties.get();
  TcxEditRepositoryItem* Default = DefaultRepositoryItem();
  return Default ? Default->Properties() : nullptr;
}

void TcxCustomInplaceEditContainer::InitProperties(TcxCustomEditProperties* AProperties) {
  if (!AProperties) return;
  AProperties->BeginUpdate();
  // Every set used, including one an event handler supplies, gets this item's default values
  // provider.
  AProperties->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider());
  AProperties->EndUpdate(false);
}

TcxCustomEditProperties* TcxCustomInplaceEditContainer::ResolveProperties(Integer ARecordIndex,
                                                                          TcxCustomEditProperties* AProperties,
                                                                          const TcxGetEditPropertiesEvent& AEvent) {
  TcxCustomEditProperties* Result = AProperties;
  // A handler may substitute a set per record; a null answer falls back to AProperties. For
  // example, a handler that sets Result to nullptr for record 5 leaves record 5 with AProperties.
  if (AEvent.Assigned()) {
    AEvent(this, ARecordIndex, Result);
    if (!Result) Result = AProperties;
  }
  InitProperties(Result);
  return Result;
}

TcxCustomEditProperties* TcxCustomInplaceEditContainer::GetCellProperties(Integer ARecordIndex) {
  return ResolveProperties(ARecordIndex, FResolvedProperties, OnGetEditProperties);
}

TcxCustomEditProperties* TcxCustomInplaceEditContainer::GetCellEditingProperties(Integer ARecordIndex,
                                                                                 TcxCustomEditProperties* AProperties) {
  return ResolveProperties(ARecordIndex, AProperties, OnGetEditingProperties);
}

Variant TcxCustomInplaceEditContainer::GetCellValue(TcxCustomEditProperties* AProperties, Integer ARecordIndex) {
  // Editors whose value kind is text take the data controller's display text; other editors, or no
  // properties, take the raw value.
  if (AProperties && AProperties->GetValueKind(false) == cxEditValueKindText)
    return Variant(DataController()->GetDisplayText(ARecordIndex, FItemIndex));
  return GetValue(ARecordIndex);
}

bool TcxCustomInplaceEditContainer::CanEdit() const {
  TcxCustomDataController* DC = DataController();
  // Every condition must hold; in particular an empty data set (0 records) can never be edited.
  return CanFocus() && DC && FEditingControl->IsDataEditingEnabled() && FOptions->Editing() &&
         (DC->GetEditOperations() & dceopItemsEditable) && DC->GetRecordCount() > 0;
}

bool TcxCustomInplaceEditContainer::CanInitEditing() {
  TcxCustomDataController* DC = DataController();
  // BeginRecordEdit is called here, so this check also starts the record edit.
  return DC && DC->BeginRecordEdit(FItemIndex);
}

bool TcxCustomInplaceEditContainer::CanIncSearch() const {
  // Needs the editor feature, the control's search enabled and the item's IncSearch option, all
  // three.
  return FResolvedProperties && (FResolvedProperties->GetEditorFeatures() & cxEditFeatureIncSearch) &&
         FEditingControl && FEditingControl->IsIncSearchEnabled() && FOptions->IncSearch();
}

void TcxCustomInplaceEditContainer::Changed() {
  if (FEditingControl) FEditingControl->ItemLayoutChanged();
}

void TcxCustomInplaceEditContainer::DataChanged() {
  FDataBinding->Init();
  PropertiesChanged();
}

bool TcxCustomInplaceEditContainer::IsEditing() const {
  return FEditingControl && FEditingControl->EditingItem() == this;
}

Variant TcxCustomInplaceEditContainer::ReadEditValue() {
  // An unassigned Variant when this item is not edited, Null when there are no records, otherwise
  // the edit value from the source FEditValueKind names.
  if (!IsEditing()) return Variant();
  if (CountRecords() == 0) return Null();
  return DataController()->GetItemEditValue(FItemIndex, TcxDataEditValueSource(FEditValueKind));
}

bool TcxCustomInplaceEditContainer::WriteEditValue(const Variant& AValue) {
  // False when not edited; otherwise the data controller's answer.
  return IsEditing() &&
         DataController()->SetItemEditValue(FItemIndex, AValue, TcxDataEditValueSource(FEditValueKind));
}

Variant TcxCustomInplaceEditContainer::GetValue(Integer ARecordIndex) const {
  // These value accessors need the item to be in a control, since DataController() is null
  // otherwise.
  return DataController()->GetValue(ARecordIndex, FItemIndex);
}

void TcxCustomInplaceEditContainer::SetValue(Integer ARecordIndex, const Variant& AValue) {
  DataController()->SetValue(ARecordIndex, FItemIndex, AValue);
}

Variant TcxCustomInplaceEditContainer::GetFocusedValue() const {
  return GetValue(DataController()->GetFocusedRecordIndex());
}

void TcxCustomInplaceEditContainer::SetFocusedValue(const Variant& AValue) {
  SetValue(DataController()->GetFocusedRecordIndex(), AValue);
}

Integer TcxCustomInplaceEditContainer::CountRecords() const {
  TcxCustomDataController* DC = DataController();
  // Zero when the item has no data controller.
  return DC ? DC->GetRecordCount() : 0;
}

void TcxCustomInplaceEditContainer::SetItemFocused(bool AValue) {
  if (!FEditingControl) return;
  if (AValue) {
    // Focusing switches the edited item to this one. Unfocusing acts only if this item is the
    // edited one, so another item's edit is left alone.
    FEditingControl->SwitchEditedItem(this);
  } else if (IsEditing()) {
    FEditingControl->SwitchEditedItem(nullptr);
  }
}

// ---- Cells --------------------------------------------------------------------------------------

TcxCustomEditStyle* TcxCustomInplaceEditContainer::GetEditStyle() const {
  auto* Control = dynamic_cast<TcxEditingControl*>(FEditingControl);
  // Only a TcxEditingControl has an edit style; any other control gives null.
  return Control ? Control->EditStyle() : nullptr;
}

void TcxCustomInplaceEditContainer::InitCellProperties(TcxEditCellViewInfo* ACell) {
  TcxCustomEditProperties* Properties = GetCellProperties(ACell->GetRecordIndex());
  // Computed before FProperties is overwritten: the editor view info is rebuilt only when the set
  // changed or the cell has no view data yet.
  const bool Changed = Properties != ACell->FProperties || !ACell->FViewData;
  ACell->FProperties = Properties;
  ACell->FValue = Properties ? ACell->GetDisplayValue() : Null();
  ACell->FViewParams = ACell->GetViewParams();
  if (!Properties) return;
  if (Changed) {
    ACell->FEditViewInfo.reset();
    ACell->FOwnViewData.reset();
    // A cell gets its own view data only when its set differs from the item's resolved set, for
    // example when a handler gave it another set, or when no shared view data exists. Otherwise it
    // uses the item's shared FEditViewData.
    if (Properties != FResolvedProperties || !FEditViewData)
      ACell->FOwnViewData.reset(Properties->CreateViewData(GetEditStyle(), true));
    ACell->FEditViewInfo.reset(dynamic_cast<TcxCustomEditViewInfo*>(Properties->GetViewInfoClass()->Create()));
  }
  ACell->FViewData = ACell->FOwnViewData ? ACell->FOwnViewData.get() : FEditViewData.get();
}

void TcxCustomInplaceEditContainer::CalculateEditViewInfo(TcxEditCellViewInfo* ACell, const TPoint& P) {
  TcxCustomEditViewData* ViewData = ACell->FViewData;
  // Nothing to calculate for a cell that got no properties.
  if (!ViewData || !ACell->FEditViewInfo) return;
  TcxEditingControl* Control = ACell->GetControl();
  ViewData->ContentOffset = TRect{};
  // The selection colours are reset on every cell before CalculateIncSearch. Since the view data
  // may be shared, this ensures only a cell with a search match keeps highlight colours.
  ViewData->SelTextColor = cxEditDefaultSelectionColor;
  ViewData->SelBackgroundColor = cxEditDefaultSelectionColor;
  ViewData->RecordIndex = ACell->GetRecordIndex();
  ACell->CalculateIncSearch();
  // Every cell's view data shares the edit style (silent, direct access):
  // the buttons this cell shows are set on it before each calculation.
  if (TcxCustomEditStyle* Style = GetEditStyle()) Style->SetButtonTransparency(ACell->GetButtonTransparency());
  // The view of a text takes the cell's text (a cell hint shows it whole).
  if (auto* TextData = dynamic_cast<TcxCustomTextEditViewData*>(ViewData)) TextData->EditValue = ACell->FValue;
  CalcViewInfoAtOrigin(ViewData, Control->cxCanvas(), ACell->FContentRect, P, cxmbNone, 0, ACell->FEditViewInfo.get(),
                       false);
  ACell->ApplyViewParams();
  // The editor's own look of the value (a check box, an image, a link...).
  ViewData->EditValueToDrawValue(Control->cxCanvas(), ACell->FValue, ACell->FEditViewInfo.get());
}

void TcxCustomInplaceEditContainer::ApplyIncSearchColors(TcxCustomEditViewData* AViewData, TColor ATextColor,
                                                         TColor ABackgroundColor) const {
  // The match highlight is the inverse of the cell's own text and background colours.
  AViewData->SelTextColor = cxInvertedColor(ATextColor);
  AViewData->SelBackgroundColor = cxInvertedColor(ABackgroundColor);
}

// ---- Measuring ----------------------------------------------------------------------------

TcxCanvas* TcxCustomInplaceEditContainer::GetCanvas() const {
  auto* Control = dynamic_cast<TcxEditingControl*>(FEditingControl);
  // The control's canvas is used only once its window handle exists; before that the screen canvas
  // serves for measuring.
  return Control && Control->HandleAllocated() ? Control->cxCanvas() : ContainerScreenCanvas();
}

TSize TcxCustomInplaceEditContainer::CalcEditSize(TcxCustomEditProperties* AProperties, TFont* AFont,
                                                  const Variant& AValue, TcxEditButtonTransparency ATransparency,
                                                  const TcxEditSizeProperties& ALimits) const {
  auto* Control = dynamic_cast<TcxEditingControl*>(FEditingControl);
  // Zero size when the item is not in a TcxEditingControl or has no properties; a null font falls
  // back to the control's font.
  if (!Control || !AProperties) return TSize{0, 0};
  TcxCustomEditStyle* Style = Control->GetMeasureEditStyle(AFont ? AFont : Control->Font(), ATransparency);
  return ::CalcEditSizeForProperties(AProperties, Style, true, GetCanvas(), AValue, ALimits);
}

Integer TcxCustomInplaceEditContainer::GetDefaultEditHeight(TFont* AFont) const {
  // An editor with its buttons shown: a tall glyph button raises every row.
  return CalcEditSize(FResolvedProperties, AFont, Null(), ebtNone, TcxEditSizeProperties{}).cy;
}

Integer TcxCustomInplaceEditContainer::CalcCellHeight(TcxEditCellViewInfo* ACell) const {
  const TRect Offset = ACell->GetContentOffset();
  TcxEditSizeProperties Limits;
  // The width is never below 1. For example, content 100 pixels wide with offsets 3 and 3 gives
  // 94; content narrower than its offsets gives 1.
  Limits.Width = std::max(1, WidthOfRect(ACell->ContentRect()) - Offset.Left - Offset.Right);
  Limits.MaxLineCount = ACell->GetMaxLineCount();
  const TSize Size = CalcEditSize(ACell->Properties(), ACell->ViewParams().Font, ACell->Value(),
                                  ACell->GetButtonTransparency(), Limits);
  Integer Height = Size.cy + Offset.Top + Offset.Bottom;
  // Each top or bottom border adds a pixel. An editor 16 high with offsets 2 and 2 and both
  // borders gives 16+2+2+1+1 = 22.
  if (ACell->Borders() & BorderBit(bTop)) ++Height;
  if (ACell->Borders() & BorderBit(bBottom)) ++Height;
  return Height;
}

Integer TcxCustomInplaceEditContainer::CalcCellWidth(TcxEditCellViewInfo* ACell) const {
  const TRect Offset = ACell->GetContentOffset();
  // Width is measured without limits, so the text is laid out on its natural line.
  const TSize Size = CalcEditSize(ACell->Properties(), ACell->ViewParams().Font, ACell->Value(),
                                  ACell->GetButtonTransparency(), TcxEditSizeProperties{});
  return Size.cx + Offset.Left + Offset.Right;
}

// ---- Through the control's controller -----------------------------------------------------

TcxCustomControlController* TcxCustomInplaceEditContainer::GetController() const {
  return FEditingControl ? FEditingControl->GetController() : nullptr;
}

bool TcxCustomInplaceEditContainer::IsFocusedItem() const {
  TcxCustomControlController* Controller = GetController();
  // False when the item has no controller.
  return Controller && Controller->FocusedItem() == this;
}

TcxEditCellViewInfo* TcxCustomInplaceEditContainer::FocusedCellViewInfo() const {
  TcxCustomControlController* Controller = GetController();
  return Controller ? Controller->GetFocusedCellViewInfo(const_cast<TcxCustomInplaceEditContainer*>(this)) : nullptr;
}

bool TcxCustomInplaceEditContainer::IsCellVisible() const {
  TcxEditCellViewInfo* Cell = FocusedCellViewInfo();
  // Visible only when the focused cell exists and its clip rectangle is not empty.
  return Cell && !IsRectEmpty(Cell->ClipRect());
}
