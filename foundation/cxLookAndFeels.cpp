/*
 * Keeps look-and-feel settings (a kind and a native-style flag) in a tree of objects, where each
 * object inherits whatever it has not set itself from its master, and falls back to a shared root.
 * Each change is pushed down to listening objects, which then notify their own listeners.
 * Controller components read and write the root only, and the root's own settings are cleared once
 * the last controller leaves. A registry maps kinds to painter classes, and objects choose a
 * painter from it. One shared listener owns a window that receives system colour changes and
 * passes them to every notifier, primary notifiers first. All shared state lives in one object
 * that is created on first use, and the root is created the first time a look-and-feel or
 * controller is built.
 */
#include "foundation/cxLookAndFeels.h"

#include <algorithm>
#include <array>

#include "foundation/qzOffice11.h"
#include "foundation/qzThemeManager.h"
#include "platform/gui/windowing.h"

namespace {

// ---- Unit state ----------------------------------------------------------------------------

struct TUnitState {
  // Set by cxLookAndFeelsInitialize and cleared by cxLookAndFeelsFinalize; StartedRoot uses it to
  // decide whether the unit still has to start.
  bool Started = false;
  TcxLookAndFeel* Root = nullptr;
  // One painter class per kind, indexed by the kind's value; an entry is null until its kind is
  // registered.
  std::array<TcxCustomLookAndFeelPainterClass, cxLookAndFeelKindCount> KindPainters{};
  TcxCustomLookAndFeelPainterClass NativePainter = nullptr;
  // Shared by every notifier: the first notifier creates it, and it is deleted when its last
  // notifier goes.
  TcxSystemPaletteChangedListener* PaletteListener = nullptr;
};

// Kept for the whole run: objects destroyed at exit may still ask for it.
TUnitState& State() {
  // Never deleted, so no destructor for it runs at exit.
  static TUnitState* s = new TUnitState;
  return *s;
}

// The root, starting the unit on first use.
TcxLookAndFeel* StartedRoot() {
  if (!State().Started) cxLookAndFeelsInitialize();
  return State().Root;
}

// Kinds outside this range are ignored when registering and give a null painter on lookup.
bool ValidKind(TcxLookAndFeelKind AKind) { return AKind >= lfFlat && AKind < cxLookAndFeelKindCount; }

template <class T>
bool Erase(std::vector<T*>& AList, const T* AItem) {
  // Only the first match is removed; the add methods that use this never store the same item
  // twice.
  auto it = std::find(AList.begin(), AList.end(), AItem);
  if (it == AList.end()) return false;
  AList.erase(it);
  return true;
}

bool IsController(IcxLookAndFeelObserver* AListener) {
  TObject* object = AListener->GetObject();
  // A listener with no object behind it never counts as a controller.
  return object && object->InheritsFrom<TcxLookAndFeelController>();
}

}  // namespace

// ---- Painter registry ----------------------------------------------------------------------

void RegisterLookAndFeelPainter(TcxLookAndFeelKind AKind, TcxCustomLookAndFeelPainterClass APainter) {
  if (ValidKind(AKind)) State().KindPainters[static_cast<size_t>(AKind)] = APainter;
}

void RegisterNativeLookAndFeelPainter(TcxCustomLookAndFeelPainterClass APainter) {
  State().NativePainter = APainter;
}

void UnregisterLookAndFeelPainter(TcxCustomLookAndFeelPainterClass APainter) {
  if (!APainter) return;
  // A painter registered for several kinds is removed from all of them.
  for (TcxCustomLookAndFeelPainterClass& entry : State().KindPainters)
    if (entry == APainter) entry = nullptr;
  if (State().NativePainter == APainter) State().NativePainter = nullptr;
}

TcxCustomLookAndFeelPainterClass LookAndFeelPainterOfKind(TcxLookAndFeelKind AKind) {
  return ValidKind(AKind) ? State().KindPainters[static_cast<size_t>(AKind)] : nullptr;
}

TcxCustomLookAndFeelPainterClass NativeLookAndFeelPainter() { return State().NativePainter; }

// ---- TcxLookAndFeel ------------------------------------------------------------------------

TcxLookAndFeel::TcxLookAndFeel(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  // Every object, root or not, gets its own notifier, so system colour changes reach it as a
  // native-style change.
  CreateSystemPaletteChangedNotifier();
  if (TcxLookAndFeel* root = StartedRoot()) {
    // With no explicit master the effective master is the root, so the object listens to it and
    // starts from the root's current values.
    root->AddChangeListener(this);
    FCurrentKind = root->GetKind();
    FCurrentNativeStyle = root->GetNativeStyle();
  }
}

TcxLookAndFeel::TcxLookAndFeel(TPersistent* AOwner, TRootTag) : TcxInterfacedPersistent(AOwner) {
  FIsRootLookAndFeel = true;
  CreateSystemPaletteChangedNotifier();
}

void TcxLookAndFeel::CreateSystemPaletteChangedNotifier() {
  FSystemPaletteChangedNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(false);
  FSystemPaletteChangedNotifier->OnSystemPaletteChanged = MakeEvent(this, &TcxLookAndFeel::SystemPaletteChanged);
}

TcxLookAndFeel::~TcxLookAndFeel() {
  // Released first, so a colour change can no longer reach an object that is half destroyed.
  FSystemPaletteChangedNotifier.reset();
  // Set before listeners are told: when a listener falls back to this object as its root,
  // AddChangeListener now refuses it, and NotifyChanged stays silent.
  FIsDestruction = true;
  NotifyMasterDestroying();
  if (TcxLookAndFeel* master = EffectiveMaster()) master->RemoveChangeListener(this);
  if (FIsRootLookAndFeel && State().Root == this) State().Root = nullptr;
}

// Every listener from the first; one that leaves (or is destroyed) meanwhile
// is not called, and none is called twice.
void TcxLookAndFeel::NotifyMasterDestroying() {
  // Each listener reacts by calling SetMaster(nullptr), which moves it from this object to the
  // root.
  for (const TWeakRef<IcxLookAndFeelObserver>& listener : WeakCopy(FChangeListenerList))
    if (listener && HasChangeListener(listener.Get())) listener->MasterDestroying(this);
}

void TcxLookAndFeel::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxLookAndFeel*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // Bracketing the copy makes it send one notification covering only the effective values that
  // differ at the end.
  BeginChange();
  FKind = source->FKind;
  FNativeStyle = source->FNativeStyle;
  FAssignedValues = source->FAssignedValues;
  SetMaster(source->EffectiveMaster());
  EndChange();
}

void TcxLookAndFeel::SetAssignedValues(TcxLookAndFeelValues Value) {
  // Bits outside the known values are dropped, so a stray bit can't make an unchanged value look
  // new.
  Value &= cxAllLookAndFeelValues;
  if (Value == FAssignedValues) return;
  BeginChange();
  FAssignedValues = Value;
  EndChange();
}

void TcxLookAndFeel::SetKind(TcxLookAndFeelKind Value) {
  // Marks the value as set even when it equals the inherited one, so later changes from the master
  // no longer affect it.
  FAssignedValues |= lfvKind;
  FKind = Value;
  // Compared with the value last reported, not the previous field, so setting the same effective
  // kind twice notifies once.
  if (EffectiveKind() != FCurrentKind) NotifyChanged(lfvKind);
}

void TcxLookAndFeel::SetNativeStyle(bool Value) {
  FAssignedValues |= lfvNativeStyle;
  FNativeStyle = Value;
  if (EffectiveNativeStyle() != FCurrentNativeStyle) NotifyChanged(lfvNativeStyle);
}

TcxLookAndFeelKind TcxLookAndFeel::EffectiveKind() const {
  if (FAssignedValues & lfvKind) return FKind;
  const TcxLookAndFeel* master = EffectiveMaster();
  // Recursion up the master chain; the root has no master, so a chain in which nothing is set ends
  // at the default.
  return master ? master->EffectiveKind() : cxDefaultLookAndFeelKind;
}

bool TcxLookAndFeel::EffectiveNativeStyle() const {
  if (FAssignedValues & lfvNativeStyle) return FNativeStyle;
  const TcxLookAndFeel* master = EffectiveMaster();
  return master ? master->EffectiveNativeStyle() : cxDefaultLookAndFeelNativeStyle;
}

void TcxLookAndFeel::SystemPaletteChanged() { NotifyChanged(lfvNativeStyle); }

TcxLookAndFeel* TcxLookAndFeel::EffectiveMaster() const {
  if (FIsRootLookAndFeel) return nullptr;
  // A null explicit master means the root, and the root itself has no master.
  return FMaster ? FMaster : State().Root;
}

// Whether following the explicit masters from this object reaches ALookAndFeel.
bool TcxLookAndFeel::LeadsTo(const TcxLookAndFeel* ALookAndFeel) const {
  // Only explicit masters are followed; the implicit root link is not, since the root never has a
  // master.
  for (const TcxLookAndFeel* item = this; item; item = item->FMaster)
    if (item == ALookAndFeel) return true;
  return false;
}

void TcxLookAndFeel::SetMaster(TcxLookAndFeel* AMaster) {
  if (FIsRootLookAndFeel || AMaster == this || AMaster == EffectiveMaster()) return;
  // Example: A has master B; B.SetMaster(A) walks A, then B, finds B and is refused.
  if (AMaster && AMaster->LeadsTo(this)) return;  // would make a cycle of masters
  BeginChange();
  // The master is swapped inside Begin/EndChange, so listeners hear only the effective values the
  // new master changes.
  if (TcxLookAndFeel* old = EffectiveMaster()) old->RemoveChangeListener(this);
  FMaster = AMaster;
  if (TcxLookAndFeel* master = EffectiveMaster()) master->AddChangeListener(this);
  EndChange();
}

bool TcxLookAndFeel::HasChangeListener(const IcxLookAndFeelObserver* AListener) const {
  return Contains(FChangeListenerList, AListener);
}

void TcxLookAndFeel::AddChangeListener(IcxLookAndFeelObserver* AListener) {
  if (!AListener || FIsDestruction || HasChangeListener(AListener)) return;
  const bool controller = IsController(AListener);
  // Only the root accepts controllers, and FControllerCount counts them.
  if (controller && !FIsRootLookAndFeel) return;
  FChangeListenerList.push_back(AListener);
  if (controller) ++FControllerCount;
}

void TcxLookAndFeel::RemoveChangeListener(IcxLookAndFeelObserver* AListener) {
  if (!AListener || !Erase(FChangeListenerList, AListener)) return;
  if (!IsController(AListener)) return;
  // When the last controller leaves, the root goes back to inherited defaults, and it notifies
  // only if that changes an effective value.
  if (--FControllerCount == 0) SetAssignedValues(0);
}

void TcxLookAndFeel::MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues AChangedValues) {
  // Values this object sets itself are masked out; if the master changes the kind while lfvKind is
  // set here, the mask is 0 and nothing is sent.
  NotifyChanged(AChangedValues & ~FAssignedValues);
}

void TcxLookAndFeel::MasterDestroying(TcxLookAndFeel*) { SetMaster(nullptr); }

void TcxLookAndFeel::BeginChange() {
  // Calls nest; only the outermost call takes the snapshot that EndChange compares against.
  if (FChangeLockCount++ > 0) return;
  FPrevKind = EffectiveKind();
  FPrevNativeStyle = EffectiveNativeStyle();
}

void TcxLookAndFeel::EndChange() {
  // An unmatched EndChange is ignored, and only the outermost one notifies.
  if (FChangeLockCount == 0 || --FChangeLockCount > 0) return;
  NotifyChanged(ChangedSinceBegin());
}

TcxLookAndFeelValues TcxLookAndFeel::ChangedSinceBegin() const {
  TcxLookAndFeelValues changed = 0;
  if (EffectiveKind() != FPrevKind) changed |= lfvKind;
  if (EffectiveNativeStyle() != FPrevNativeStyle) changed |= lfvNativeStyle;
  return changed;
}

void TcxLookAndFeel::NotifyChanged(TcxLookAndFeelValues AChangedValues) {
  if (AChangedValues == 0 || FIsDestruction) return;
  // Recorded before listeners run, so SetKind and SetNativeStyle called from a listener compare
  // against the new values.
  FCurrentKind = EffectiveKind();
  FCurrentNativeStyle = EffectiveNativeStyle();
  // Listeners may leave (or join, or free one another, or this object)
  // while they are told.
  TcxDestroyGuard Alive(this);
  // Iterates over weak copies, so listeners added during the loop are not called and destroyed
  // ones are skipped.
  for (const TWeakRef<IcxLookAndFeelObserver>& listener : WeakCopy(FChangeListenerList)) {
    if (!listener || !HasChangeListener(listener.Get())) continue;
    listener->MasterChanged(this, AChangedValues);
    // If a listener destroyed this object, nothing that touches members runs after this point.
    if (!Alive.Alive()) return;
  }
  // A copy: the handler may destroy this object.
  const TcxLookAndFeelChangedEvent event = OnChanged;
  event(this, AChangedValues);
}

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::ChoosePainter(bool ANativeAvailable) const {
  // An explicit painter always wins; otherwise the native painter is used if it is wanted,
  // available and registered, and failing that the painter registered for the kind, which may be
  // null.
  if (FPainter) return FPainter;
  if (GetNativeStyle() && ANativeAvailable && NativeLookAndFeelPainter()) return NativeLookAndFeelPainter();
  return LookAndFeelPainterOfKind(GetKind());
}

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::GetPainterClass() const {
  return ChoosePainter(GetNativeStyle() && ThemeClassesAvailable(0));
}

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::PainterForThemeClass(Integer AThemeClass) const {
  return ChoosePainter(GetNativeStyle() && ThemeClassAvailable(AThemeClass));
}

// ---- TcxLookAndFeelController --------------------------------------------------------------

TcxLookAndFeelController::TcxLookAndFeelController(TComponent* AOwner) : TComponent(AOwner) {
  // Controllers attach only to the root, and building one starts the unit when needed.
  if (TcxLookAndFeel* root = StartedRoot()) root->AddChangeListener(this);
}

TcxLookAndFeelController::~TcxLookAndFeelController() {
  // Uses RootLookAndFeel rather than StartedRoot, so destroying a controller after finalisation
  // doesn't start the unit again.
  if (TcxLookAndFeel* root = RootLookAndFeel()) root->RemoveChangeListener(this);
}

TcxLookAndFeelKind TcxLookAndFeelController::Kind() const {
  const TcxLookAndFeel* root = RootLookAndFeel();
  // With no root, as after finalisation, the defaults are reported and the setters do nothing.
  return root ? root->GetKind() : cxDefaultLookAndFeelKind;
}

void TcxLookAndFeelController::SetKind(TcxLookAndFeelKind Value) {
  if (TcxLookAndFeel* root = RootLookAndFeel()) root->SetKind(Value);
}

bool TcxLookAndFeelController::NativeStyle() const {
  const TcxLookAndFeel* root = RootLookAndFeel();
  return root ? root->GetNativeStyle() : cxDefaultLookAndFeelNativeStyle;
}

void TcxLookAndFeelController::SetNativeStyle(bool Value) {
  if (TcxLookAndFeel* root = RootLookAndFeel()) root->SetNativeStyle(Value);
}

// ---- System colour changes -----------------------------------------------------------------

TcxSystemPaletteChangedNotifier::TcxSystemPaletteChangedNotifier(bool AIsPrimary) : FIsPrimary(AIsPrimary) {
  TcxSystemPaletteChangedListener*& listener = State().PaletteListener;
  if (!listener) listener = new TcxSystemPaletteChangedListener;
  // The notifier goes into the primary or the plain list according to FIsPrimary; adding the same
  // notifier twice has no effect.
  listener->AddNotifier(this);
}

TcxSystemPaletteChangedNotifier::~TcxSystemPaletteChangedNotifier() {
  TcxSystemPaletteChangedListener*& listener = State().PaletteListener;
  if (!listener) return;
  listener->RemoveNotifier(this);
  // The last notifier takes the listener with it; while the listener is
  // telling its notifiers it frees itself once it has finished.
  if (listener->PrimaryNotifierCount() + listener->NotifierCount() == 0 && !listener->Notifying()) {
    TcxSystemPaletteChangedListener* dying = listener;
    listener = nullptr;
    delete dying;
  }
}

void TcxSystemPaletteChangedNotifier::DoChanged() {
  // A copy: the handler may destroy this notifier.
  const TcxSystemPaletteChangedEvent event = OnSystemPaletteChanged;
  event();
}

TcxSystemPaletteChangedListener::TcxSystemPaletteChangedListener() {
  // Paired with Office11SchemeRelease in the destructor.
  Office11SchemeAddRef();
  FWindow = AllocateHWnd(MakeEvent(this, &TcxSystemPaletteChangedListener::WndProc));
}

TcxSystemPaletteChangedListener::~TcxSystemPaletteChangedListener() {
  if (FWindow) DeallocateHWnd(FWindow);
  Office11SchemeRelease();
  // Clears the shared pointer so the next notifier creates a new listener.
  if (State().PaletteListener == this) State().PaletteListener = nullptr;
}

void TcxSystemPaletteChangedListener::AddNotifier(TcxSystemPaletteChangedNotifier* ANotifier) {
  auto& list = ANotifier->IsPrimary() ? FPrimaryNotifiers : FNotifiers;
  if (!Contains(list, ANotifier)) list.push_back(ANotifier);
}

void TcxSystemPaletteChangedListener::RemoveNotifier(TcxSystemPaletteChangedNotifier* ANotifier) {
  // A notifier is in at most one of the two lists.
  if (!Erase(FPrimaryNotifiers, ANotifier)) Erase(FNotifiers, ANotifier);
}

bool TcxSystemPaletteChangedListener::Listed(const TcxSystemPaletteChangedNotifier* ANotifier) const {
  return Contains(FPrimaryNotifiers, ANotifier) || Contains(FNotifiers, ANotifier);
}

// From the last to the first; an exception of one notifier goes to the
// application's handler and the others are still told.
void TcxSystemPaletteChangedListener::NotifyAll(const std::vector<TcxSystemPaletteChangedNotifier*>& ANotifiers) {
  for (auto it = ANotifiers.rbegin(); it != ANotifiers.rend(); ++it) {
    // The lists were copied; a notifier removed by an earlier handler is still in the copy, and
    // this check skips it.
    if (!Listed(*it)) continue;
    try {
      (*it)->DoChanged();
    } catch (...) {
      HandleBoundaryException();
    }
  }
}

// A colour change sent by a notifier's handler while the notifiers are
// being told is not told again.
void TcxSystemPaletteChangedListener::WndProc(TMessage& Message) {
  const bool notice = Message.Msg == WM_SYSCOLORCHANGE && !FNotifying;
  if (notice) {
    FNotifying = true;
    Office11SchemeRefresh();
    // Primary notifiers are told before the others, and each list is passed as a copy because
    // handlers may add or remove notifiers.
    NotifyAll(std::vector(FPrimaryNotifiers));
    NotifyAll(std::vector(FNotifiers));
    FNotifying = false;
  }
  // The message still goes to default processing whether or not notifiers were told.
  DefWindowProc(FWindow, Message);
  // Every notifier went while they were told: the listener goes too.
  if (notice && FPrimaryNotifiers.empty() && FNotifiers.empty()) delete this;
}

TcxSystemPaletteChangedListener* SystemPaletteChangedListener() { return State().PaletteListener; }

// ---- Unit start-up and finalisation --------------------------------------------------------

void cxLookAndFeelsInitialize() {
  // Calling it again discards the old root and builds a new one.
  cxLookAndFeelsFinalize();
  State().Started = true;
  State().Root = new TcxLookAndFeel(nullptr, TcxLookAndFeel::TRootTag{});
}

void cxLookAndFeelsFinalize() {
  TUnitState& s = State();
  TcxLookAndFeel* root = s.Root;
  s.Started = false;
  // The root's destructor tells its listeners before it clears the pointer.
  if (root) delete root;  // clears s.Root
  // Also cleared here, so no pointer is left behind even if the root's destructor found a
  // different root in the state.
  s.Root = nullptr;
}

TcxLookAndFeel* RootLookAndFeel() { return State().Root; }
