/*
 * Implements the control layer of a Win32 GUI library. TControl holds bounds, visibility, colour,
 * font, hint, action link and mouse handling, and TWinControl adds a window handle, child and tab
 * lists, alignment, focus and keyboard routing. TCustomControl and TGraphicControl paint through a
 * TControlCanvas. A message enters through MainWndProc or Perform, passes through WindowProc
 * (normally WndProc), then Dispatch picks a WM_/CM_/CN_ handler, and DefaultHandler comes last.
 * Module state is shared by all controls: the HWND-to-control map, the control under the mouse,
 * the capturing control, the popup handler and a single current drag; many handlers hold a destroy
 * guard and stop once an event handler has freed the control.
 */
#include "platform/gui/controls.h"

#include <algorithm>
#include <map>

#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/forms.h"
#include "platform/rtl/exceptions.h"

namespace {

// Filled by CreateWindowHandle and emptied by ResetHandle; FindControl looks up here, so only
// windows created through this class can be mapped back to controls.
std::map<HWND, TWinControl*> GControlOfWindow;
// Control the mouse is currently over, changed only through SetMouseControl; cleared when that
// control dies or is removed from its parent, so it never names a freed control.
TControl* GMouseControl = nullptr;
// The control that asked for capture. For a graphic control Windows holds the capture on its
// parent's window, so GetCaptureControl trusts this value only while that window still has the
// capture.
TControl* GCaptureControl = nullptr;
// Set by SetPopupMenuHandler; WMContextMenu shows FPopupMenu only when this is non-null.
TPopupMenuHandler GPopupMenuHandler = nullptr;

// The WM_MOUSEFIRST..WM_MOUSELAST range covers the move, button and wheel messages;
// TControl::WndProc and TWinControl::WndProc use it to route to hints, drags and graphic children.
bool IsMouseMsg(UINT M) { return M >= WM_MOUSEFIRST && M <= WM_MOUSELAST; }

// Client coordinates for button and move messages, but screen coordinates for WM_CONTEXTMENU and
// WM_MOUSEWHEEL, so callers convert according to the message.
TPoint MsgPoint(const TMessage& M) { return LParamToPoint(M.LParam); }

}  // namespace

// ---- Shift states --------------------------------------------------------------------------

TShiftState KeysToShiftState(WPARAM Keys) {
  // Maps the MK_ flags in a mouse message's WParam; Alt has no MK_ flag, so it is read from the
  // key state at the time of the call (high bit set means down), not at the time of the message.
  TShiftState s = 0;
  if (Keys & MK_SHIFT) s |= ssShift;
  if (Keys & MK_CONTROL) s |= ssCtrl;
  if (Keys & MK_LBUTTON) s |= ssLeft;
  if (Keys & MK_RBUTTON) s |= ssRight;
  if (Keys & MK_MBUTTON) s |= ssMiddle;
  if (GetKeyState(VK_MENU) & 0x8000) s |= ssAlt;
  return s;
}

// For key messages: Shift and Ctrl come from the current key state, Alt from the flag in the
// message's key data; mouse buttons are never set.
TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) s |= ssShift;
  if (GetKeyState(VK_CONTROL) & 0x8000) s |= ssCtrl;
  if (KeyData & KF_ALTDOWN_LPARAM) s |= ssAlt;
  return s;
}

// Current modifier and button state, built from CurrentMouseKeys through the same mapping as a
// mouse message.
TShiftState KeyboardStateToShiftState() {
  TShiftState s = KeysToShiftState(CurrentMouseKeys());
  return s;
}

// True when VK matches the letter after the first single '&' in Str; "&&" is a literal ampersand
// and is skipped. Trace for "Save &&&As": at index 5 the pair "&&" moves i to 6, the loop moves it
// to 7, and Str[7] is '&' followed by 'A', so VK 'A' matches. A trailing '&' has no letter after
// it and is never an accelerator.
bool IsAccel(Word VK, const String& Str) {
  // Folds only ASCII a-z to upper case, since virtual-key codes for letters are the upper-case
  // ASCII codes; other characters compare as they are.
  auto up = [](Char c) { return c >= u'a' && c <= u'z' ? static_cast<Char>(c - 32) : c; };
  for (size_t i = 0; i + 1 < Str.size(); ++i) {
    if (Str[i] != u'&') continue;
    if (Str[i + 1] == u'&') {
      ++i;
      continue;
    }
    return up(Str[i + 1]) == up(static_cast<Char>(VK));
  }
  return false;
}

// Inverse of KeysToShiftState for the mouse flags; ssAlt and ssDouble have no MK_ equivalent and
// are dropped.
WPARAM ShiftStateToKeys(TShiftState Shift) {
  WPARAM k = 0;
  if (Shift & ssShift) k |= MK_SHIFT;
  if (Shift & ssCtrl) k |= MK_CONTROL;
  if (Shift & ssLeft) k |= MK_LBUTTON;
  if (Shift & ssRight) k |= MK_RBUTTON;
  if (Shift & ssMiddle) k |= MK_MBUTTON;
  return k;
}

void SetPopupMenuHandler(TPopupMenuHandler Handler) { GPopupMenuHandler = Handler; }

// ---- Drag and drop of the class library -----------------------------------------------------

class TDragManager {
public:
  // Control that called BeginDrag; while this manager is current, TControl::WndProc hands that
  // control's mouse messages to HandleMouse.
  TControl* Control = nullptr;
  // Either supplied by the control's DoStartDrag or a TDragControlObject made in Begin; OwnsObject
  // says whether Finish deletes it.
  TDragObject* Object = nullptr;
  bool OwnsObject = false;
  // False during the threshold wait after BeginDrag(false); set only by Begin once a drag object
  // exists.
  bool Started = false;
  // Screen position of the cursor when BeginDrag ran, the point the threshold is measured from.
  TPoint Start;
  // The drag starts once the cursor moves this many pixels on either axis. With Threshold 5 and
  // Start (100,100), a move to (104,103) keeps waiting, while (105,100) starts the drag.
  Integer Threshold = 5;
  // Control under the cursor at the last MoveTo; Accepted is its most recent DragOver answer, and
  // Finish drops only on it when that answer was true.
  TControl* Target = nullptr;
  bool Accepted = false;
  // Set while the control supplies the drag object; a cancel that arrives
  // then is carried out once the control returned.
  bool Starting = false;
  // Set by Finish while Starting is true; Begin checks it after DoStartDrag returns and ends the
  // drag then.
  bool CancelPending = false;

  // One process-wide slot: BeginDrag does nothing while it is set, and Finish and the dragging
  // control's destructor clear it.
  static TDragManager*& Current() {
    static TDragManager* current = nullptr;
    return current;
  }

  // Starting makes any Finish reached from inside DoStartDrag (CancelDrag, WM_CANCELMODE) only
  // mark CancelPending, so the manager isn't deleted while Begin is still running on it.
  void Begin() {
    TDragObject* obj = nullptr;
    Starting = true;
    try {
      Control->DoStartDrag(obj);
    } catch (...) {
      Starting = false;
      Object = obj;
      Finish(false);
      throw;
    }
    Starting = false;
    if (CancelPending) {
      Object = obj;
      Finish(false);
      return;
    }
    // The control supplied no object: a default one that stands for the control is created and
    // owned here.
    if (!obj) {
      obj = new TDragControlObject(Control);
      OwnsObject = true;
    }
    Object = obj;
    // Started is set before MoveTo so CurrentDragObject already reports the object to the first
    // target's DragOver, and that target gets dsDragEnter at once rather than on the next move.
    Started = true;
    TPoint p;
    GetCursorPos(p);
    MoveTo(p);
  }

  // What DragOver and DragDrop receive as Source: the control for an object that stands for one,
  // otherwise the drag object itself.
  TObject* Source() const {
    if (auto* b = dynamic_cast<TBaseDragControlObject*>(Object)) return b->Control();
    return Object;
  }

  // A change of target sends dsDragLeave to the old one and dsDragEnter to the new; an unchanged
  // target gets dsDragMove. Accepted is reset to false when the target changes, so no target means
  // nothing accepted.
  void MoveTo(const TPoint& P) {
    TControl* t = FindDragTarget(P, false);
    Object->FDragPos = P;
    if (t != Target) {
      if (Target) Over(Target, P, dsDragLeave);
      Target = t;
      Accepted = false;
      if (Target) Accepted = Over(Target, P, dsDragEnter);
    } else if (Target) {
      Accepted = Over(Target, P, dsDragMove);
    }
    Object->FDragTarget = Target;
    // The object picks the cursor from the acceptance; the default GetDragCursor gives crDrag when
    // accepted and crNoDrop otherwise.
    TCursor c = Object->GetDragCursor(Accepted, P.X, P.Y);
    ::SetCursor(Screen->Cursors(c));
  }

  // Converts the screen point to the target's client coordinates and records it in the object
  // before asking; Accept starts false, and TControl::DragOver decides the default.
  bool Over(TControl* T, const TPoint& P, TDragState State) {
    TPoint local = T->ScreenToClient(P);
    Object->FDragTargetPos = local;
    bool accept = false;
    T->DragOver(Source(), local.X, local.Y, State, accept);
    return accept;
  }

  // Ends the drag in this order: slot cleared, leave notice, capture released, cursor reset,
  // DragDrop, the object's Finished, owned object deleted, DragCanceled, and finally the manager
  // itself. During DoStartDrag it only defers.
  void Finish(bool Drop) {
    if (Starting) {
      CancelPending = true;
      return;
    }
    // Cleared before any notice runs, so end handlers see no current drag and may start a new one.
    Current() = nullptr;
    const bool began = Started;
    TcxDestroyGuard source(Control);  // the end notices may free the control that dragged
    // Drop counts only on a target that accepted. Example: the button comes up over a target whose
    // DragOver refused: Drop is true but target is null, so the target gets dsDragLeave and the
    // control gets DragCanceled, as for a cancel.
    TControl* target = Drop && Accepted ? Target : nullptr;
    TPoint p = Object ? Object->FDragPos : TPoint{};
    TPoint local = target ? target->ScreenToClient(p) : TPoint{};
    if (Object) {
      Object->FDropped = target != nullptr;
      Object->FCancelling = !Drop;
      if (Target && !target) Over(Target, p, dsDragLeave);
    }
    if (source.Alive() && Control->MouseCapture()) Control->SetMouseCapture(false);
    ::SetCursor(Screen->Cursors(Screen->Cursor() != crDefault ? Screen->Cursor() : crDefault));
    // Drop coordinates are in the target's client space, computed from the last drag position
    // before any handler could move things.
    if (target) target->DragDrop(Source(), local.X, local.Y);
    // A leave or drop handler may have freed the dragging control: an object
    // that stands for it has no control left to tell of the end.
    if (Object && (source.Alive() || !StandsForControl(Object))) Object->Finished(target, local.X, local.Y, target != nullptr);
    // Only the default object from Begin is deleted; an object supplied by OnStartDrag stays with
    // its supplier.
    if (OwnsObject) delete Object;
    // began is false when the button came up before the threshold was passed, so a press that
    // never became a drag produces no cancel notice.
    if (began && !target && source.Alive()) Control->DragCanceled();
    // The manager is gone after this; every caller returns right after calling Finish and never
    // touches it again.
    delete this;
  }

  // Whether the drag object is the dragging control's stand-in (compares the
  // pointer only: the control may be gone).
  bool StandsForControl(TDragObject* O) const {
    auto* b = dynamic_cast<TBaseDragControlObject*>(O);
    return b && b->Control() == Control;
  }

  // Mouse messages of the dragging control; true when the drag took it.
  bool HandleMouse(TMessage& M) {
    // Uses the live cursor position rather than the message point, so Start and every later
    // position are all screen coordinates.
    TPoint screen;
    GetCursorPos(screen);
    switch (M.Msg) {
      case WM_MOUSEMOVE:
        if (!Started) {
          // Still inside the threshold: false lets the move reach the control's normal handling.
          if (std::abs(screen.X - Start.X) < Threshold && std::abs(screen.Y - Start.Y) < Threshold) return false;
          Begin();
          return true;
        }
        MoveTo(screen);
        return true;
      case WM_LBUTTONUP:
        // The button came up before the drag started: the wait ends quietly and false passes the
        // release on to normal handling.
        if (!Started) {
          Finish(false);
          return false;
        }
        MoveTo(screen);
        Finish(true);
        return true;
      default:
        // Any other mouse message is swallowed only once the drag has started.
        return Started;
    }
  }
};

TDragObject* CurrentDragObject() {
  TDragManager* d = TDragManager::Current();
  // Null during the threshold wait even though a manager exists, since no drag object has been
  // made yet.
  return d && d->Started ? d->Object : nullptr;
}

void CancelDrag() {
  // Does nothing when no drag is under way; while the control is still supplying the drag object
  // the cancel is deferred, as Finish shows.
  if (TDragManager* d = TDragManager::Current()) d->Finish(false);
}

TCursor TDragObject::GetDragCursor(bool Accepted, Integer, Integer) { return Accepted ? crDrag : crNoDrop; }

void TDragObject::Finished(TObject*, Integer, Integer, bool) {}

// Tells the control its drag ended; Target is null and X, Y are zero when nothing accepted the
// drop.
void TBaseDragControlObject::Finished(TObject* Target, Integer X, Integer Y, bool) {
  if (FControl) FControl->DoEndDrag(Target, X, Y);
}

// ---- TControl ------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
  // Any font change goes through FontChanged, which detaches the control from its parent's font.
  FFont->OnChange = MakeEvent(this, &TControl::FontChanged);
  // Perform and MainWndProc call through WindowProc, so replacing it intercepts every message;
  // WndProc remains the default.
  WindowProc = MakeEvent(this, &TControl::WndProc);
}

namespace {

// The control and its action watch each other's death through one pair,
// which also tells the action when the control that ran it last dies: the
// pair stays while the action still names the control.
void StopWatchingAction(TControl* AControl, TBasicAction* AAction) {
  // Removal is skipped while the action's ActionComponent is this control, so the action keeps
  // hearing of the control's death as long as it names it.
  if (AAction && AAction->ActionComponent() != AControl) AAction->RemoveFreeNotification(AControl);
}

}  // namespace

// The globals are cleared so nothing is left pointing at this control. A drag this control owns is
// freed without any notices, since there is no control left to tell; a drag merely over this
// control forgets it, so Finish never calls into it.
TControl::~TControl() {
  if (GMouseControl == this) GMouseControl = nullptr;
  if (GCaptureControl == this) GCaptureControl = nullptr;
  if (TDragManager* d = TDragManager::Current(); d && d->Control == this) {
    TDragManager::Current() = nullptr;
    if (d->OwnsObject) delete d->Object;
    delete d;
  } else if (d && d->Target == this) {
    d->Target = nullptr;
    d->Accepted = false;
  }
  // Stops the popup menu's free notification to this control, so the menu never calls back into a
  // freed control.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  StopWatchingAction(this, Action());
  FActionLink.reset();
  // For a windowed control the TWinControl destructor has already left the parent and cleared
  // FParent, so this acts only for non-windowed controls.
  if (FParent) FParent->RemoveControl(this);
}

void TControl::BeforeDestruction() {
  // The action must not reach a control that is being torn down.
  SetAction(nullptr);
  TComponent::BeforeDestruction();
}

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  // Only direct self-parenting is refused here; InsertControl sets FParent and RemoveControl
  // clears it, so this method never writes FParent itself.
  if (AParent == this) throw EInvalidOperation(u"A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  // A parent that isn't a windowed control is ignored.
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

TCustomForm* TControl::GetParentForm(bool TopForm) const { return ::GetParentForm(this, TopForm); }

// An unchanged rectangle does nothing. A size change may be vetoed, or altered through the
// references passed to CanResize, and the adjusted values are what get stored. OnResize is not
// raised while loading.
void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) return;
  // Invalidates the old area before the fields change, because InvalidateRect offsets by the
  // current Left and Top; the place left behind and the new place are both repainted.
  if (FParent && FVisible) InvalidateRect(TRect{0, 0, FWidth, FHeight});
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Invalidate();
  RequestAlign();
  if (!IsLoading()) Resize();
}

TRect TControl::ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }

// Keeps the difference between full and client size. For example, if a frame takes 4 pixels (Width
// 100, ClientWidth 96), setting ClientWidth to 200 sets Width to 204.
void TControl::SetClientWidth(Integer Value) { SetWidth(Value + FWidth - ClientWidth()); }
void TControl::SetClientHeight(Integer Value) { SetHeight(Value + FHeight - ClientHeight()); }

TPoint TControl::ClientOrigin() const {
  // A windowless control's client origin is its parent's client origin plus Left/Top; without a
  // parent, Left/Top are taken as screen coordinates.
  if (!FParent) return TPoint{FLeft, FTop};
  TPoint o = FParent->ClientOrigin();
  return TPoint{o.X + FLeft, o.Y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& Point) const {
  TPoint o = ClientOrigin();
  return TPoint{Point.X + o.X, Point.Y + o.Y};
}

TPoint TControl::ScreenToClient(const TPoint& Point) const {
  TPoint o = ClientOrigin();
  return TPoint{Point.X - o.X, Point.Y - o.Y};
}

// Goes through screen coordinates, so AParent may be any ancestor or an unrelated control; it
// defaults to the parent, and with no parent at all the point is returned unchanged.
TPoint TControl::ClientToParent(const TPoint& Point, TWinControl* AParent) const {
  if (!AParent) AParent = FParent;
  if (!AParent) return Point;
  return AParent->ScreenToClient(ClientToScreen(Point));
}

TPoint TControl::ParentToClient(const TPoint& Point, TWinControl* AParent) const {
  if (!AParent) AParent = FParent;
  if (!AParent) return Point;
  return ScreenToClient(AParent->ClientToScreen(Point));
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  RequestAlign();
}

void TControl::RequestAlign() {
  // Alignment is always done by the parent over all of its children, never by the control alone.
  if (FParent) FParent->Realign();
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  // VisibleChanging may free the control, so FVisible changes only if it is still alive;
  // CM_VISIBLECHANGED handlers may also free it, and the guard then skips the realign.
  TcxDestroyGuard guard(this);  // hiding ends a press: its handlers may free the control
  VisibleChanging();
  if (!guard.Alive()) return;
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  if (guard.Alive()) RequestAlign();
}

// Visible up the whole parent chain; TWinControl overrides this with the window's own visibility.
bool TControl::Showing() const { return FVisible && (!FParent || FParent->Showing()); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

// Any explicit colour, even the current one, stops the control following its parent's colour;
// CM_COLORCHANGED is sent only when the value actually changes.
void TControl::SetColor(TColor Value) {
  if (FColor == Value) {
    FParentColor = false;
    return;
  }
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  // Turning following on copies the parent's colour at once; turning it off keeps the current
  // colour.
  if (Value && FParent) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetFont(TFont* Value) { FFont->Assign(Value); }

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (Value && FParent) Perform(CM_PARENTFONTCHANGED);
}

void TControl::FontChanged(TObject*) {
  // Runs for every font change, including a copy from the parent, so CMParentFontChanged sets the
  // flag back after assigning.
  FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetShowHint(bool Value) {
  // An explicit value stops the control following its parent's ShowHint.
  FShowHint = Value;
  FParentShowHint = false;
}

void TControl::SetParentShowHint(bool Value) {
  FParentShowHint = Value;
  // Turning following on copies the parent's setting at once.
  if (Value && FParent) FShowHint = FParent->ShowHint();
}

void TControl::SetText(const String& Value) {
  // CM_TEXTCHANGED is sent only on a real change; SetTextBuf is where subclasses store the text.
  if (GetText() == Value) return;
  SetTextBuf(Value);
  Perform(CM_TEXTCHANGED);
}

void TControl::SetTextBuf(const String& Value) { FText = Value; }

void TControl::SetPopupMenu(TComponent* Value) {
  if (FPopupMenu == Value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  // Registered so Notification can clear FPopupMenu when the menu is freed first.
  if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Clears the menu pointer when the popup menu itself is being removed.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
  // A dying action has already left its links without an action.
  if (Operation == opRemove && FActionLink && (!FActionLink->Action() || AComponent == FActionLink->Action()))
    FActionLink.reset();
}

// ---- Action --------------------------------------------------------------------------------


TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// SetAction requires this class to produce a TControlActionLink and throws otherwise.
TControlActionLinkClass TControl::GetActionLinkClass() const { return TControlActionLink::StaticClass(); }

// A null action drops the link; the same action again does nothing. Otherwise the old action's
// watch ends, a link is made on first use, and OnChange routes the action's later changes to
// ActionChange. CheckDefaults is true while the action is loading, so properties the control
// already set survive. FreeNotification lets Notification drop the link when the action dies.
void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    StopWatchingAction(this, Action());
    FActionLink.reset();
    return;
  }
  if (Value == Action()) return;
  StopWatchingAction(this, Action());
  if (!FActionLink) {
    TBasicActionLink* link = GetActionLinkClass()->Create(this);
    FActionLink.reset(dynamic_cast<TControlActionLink*>(link));
    if (!FActionLink) {
      delete link;
      throw EInvalidOperation(u"An action link of a control must be a control action link");
    }
  }
  FActionLink->SetAction(Value);
  FActionLink->OnChange = TNotifyEvent(this, &TControl::DoActionChange);
  ActionChange(Value, Value->IsLoading());
  Value->FreeNotification(this);
}

void TControl::DoActionChange(TObject* Sender) {
  // Only changes from the action currently linked are applied; a stale sender is ignored.
  if (FActionLink && Sender == FActionLink->Action()) ActionChange(Sender, false);
}

// Copies caption, enabled, hint, visible and OnClick from a TCustomAction; any other sender is
// ignored. With CheckDefaults only values still at their defaults are replaced. Example: a caption
// of "OK" is kept, while an empty caption or one equal to Name takes the action's; likewise
// Enabled and Visible only while still true, Hint only while empty, and OnClick only while unset.
void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  if (!CheckDefaults || Caption().empty() || Caption() == Name()) SetCaption(action->Caption());
  if (!CheckDefaults || Enabled()) SetEnabled(action->Enabled());
  if (!CheckDefaults || Hint().empty()) SetHint(action->Hint());
  if (!CheckDefaults || Visible()) SetVisible(action->Visible());
  if (!CheckDefaults || !OnClick) OnClick = action->OnExecute;
}

void TControl::Loaded() {
  TComponent::Loaded();
  // Children loaded with an Align value get laid out once loading ends.
  RequestAlign();
}

void TControl::Invalidate() {
  // A windowless control is drawn by its parent, so its bounds are invalidated in the parent's
  // window; a hidden one has nothing to erase.
  if (FParent && FParent->HandleAllocated() && FVisible) {
    TRect r = BoundsRect();
    ::InvalidateRect(FParent->Handle(), &r, true);
  }
}

// Rect is in this control's client coordinates: a windowed control invalidates its own window,
// while a windowless one offsets Rect by Left/Top into the parent's window.
void TControl::InvalidateRect(const TRect& Rect) {
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    if (w->HandleAllocated()) ::InvalidateRect(w->Handle(), &Rect, true);
    return;
  }
  if (FParent && FParent->HandleAllocated()) {
    TRect r = Rect;
    OffsetRect(r, FLeft, FTop);
    ::InvalidateRect(FParent->Handle(), &r, true);
  }
}

void TControl::Update() {
  // A windowless control has no window to update, so the parent's pending painting is done
  // instead.
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// For windowless controls, order in the parent's FControls is both paint order and hit order: the
// last is painted last and found first by ControlAtPos, which walks backwards.
void TControl::BringToFront() {
  if (auto* w = dynamic_cast<TWinControl*>(this)) w->SetZOrder(true);
  else if (FParent) {
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    Invalidate();
  }
}

void TControl::SendToBack() {
  if (auto* w = dynamic_cast<TWinControl*>(this)) w->SetZOrder(false);
  else if (FParent) {
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
    Invalidate();
  }
}

// Delivers the message synchronously through WindowProc without going through Windows, and returns
// whatever Result the handlers left.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  if (WindowProc) WindowProc(m);
  else WndProc(m);
  return m.Result;
}

// Mouse messages first feed the hint logic, then go to a drag this control owns. With dmAutomatic
// a left press starts a drag waiting for the threshold instead of being dispatched, so MouseDown
// does not run and csClicked is not set for that press.
void TControl::WndProc(TMessage& Message) {
  if (IsMouseMsg(Message.Msg)) {
    if (Application) Application->HintMouseMessage(this, Message);
    TDragManager* d = TDragManager::Current();
    if (d && d->Control == this && d->HandleMouse(Message)) return;
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic &&
        !IsDesigning()) {
      BeginDrag(false);
      return;
    }
  }
  Dispatch(Message);
}

// Double clicks are dispatched as presses carrying ssDouble; anything unlisted reaches
// DefaultHandler.
void TControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_LBUTTONDOWN: WMMouseDown(M, mbLeft, 0); return;
    case WM_RBUTTONDOWN: WMMouseDown(M, mbRight, 0); return;
    case WM_MBUTTONDOWN: WMMouseDown(M, mbMiddle, 0); return;
    case WM_LBUTTONDBLCLK: WMMouseDown(M, mbLeft, ssDouble); return;
    case WM_RBUTTONDBLCLK: WMMouseDown(M, mbRight, ssDouble); return;
    case WM_MBUTTONDBLCLK: WMMouseDown(M, mbMiddle, ssDouble); return;
    case WM_LBUTTONUP: WMMouseUp(M, mbLeft); return;
    case WM_RBUTTONUP: WMMouseUp(M, mbRight); return;
    case WM_MBUTTONUP: WMMouseUp(M, mbMiddle); return;
    case WM_MOUSEMOVE: WMMouseMove(M); return;
    case WM_MOUSEWHEEL: WMMouseWheel(M); return;
    case WM_CONTEXTMENU: WMContextMenu(M); return;
    case WM_CANCELMODE: WMCancelMode(M); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(M); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(M); return;
    case CM_COLORCHANGED: CMColorChanged(M); return;
    case CM_FONTCHANGED: CMFontChanged(M); return;
    case CM_TEXTCHANGED: CMTextChanged(M); return;
    case CM_CURSORCHANGED: CMCursorChanged(M); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(M); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(M); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(M); return;
    case CM_MOUSEENTER: CMMouseEnter(M); return;
    case CM_MOUSELEAVE: CMMouseLeave(M); return;
    case CM_SYSCOLORCHANGE: CMSysColorChange(M); return;
    case CM_HITTEST: CMHitTest(M); return;
    default: DefaultHandler(M); return;
  }
}

// A windowless control answers text-length and set-text from FText; every other message is left
// with its Result unchanged.
void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXTLENGTH:
      Message.Result = static_cast<LRESULT>(GetText().size());
      break;
    case WM_SETTEXT:
      // Stores the text directly, so no CM_TEXTCHANGED is sent; a null LParam empties it.
      FText = Message.LParam ? String(reinterpret_cast<const Char*>(Message.LParam)) : String();
      Message.Result = 1;
      break;
    default:
      break;
  }
}

// The form's active control, if it is not Sender, gets WM_CANCELMODE so it drops its capture or
// drag before another control takes the press.
void TControl::SendCancelMode(TControl* Sender) {
  TCustomForm* form = GetParentForm();
  if (form && form->Active() && form->ActiveControl() && form->ActiveControl() != Sender)
    form->ActiveControl()->Perform(WM_CANCELMODE);
}

// Order: cancel mode elsewhere, capture on a left press, click bookkeeping, then MouseDown. A
// double click calls DblClick immediately; a single press only marks csClicked, and Click follows
// on release. The guard ends the sequence once a handler frees the control.
void TControl::WMMouseDown(TMessage& M, TMouseButton Button, TShiftState Shift) {
  TcxDestroyGuard guard(this);
  SendCancelMode(this);
  if (!guard.Alive()) return;
  if (Button == mbLeft && (FControlStyle & csCaptureMouse)) SetMouseCapture(true);
  if (!guard.Alive()) return;
  if (Button == mbLeft && (FControlStyle & csClickEvents)) {
    if (Shift & ssDouble) DblClick();
    else FControlState |= csClicked;
    if (!guard.Alive()) return;
  }
  if (!(FControlStyle & csNoStdEvents)) {
    TPoint p = MsgPoint(M);
    MouseDown(Button, KeysToShiftState(M.WParam) | Shift, p.X, p.Y);
  }
}

// Capture is released first. Click fires only if the release lands inside the client rectangle:
// pressed and dragged out to (-5,10), the release clears csClicked without clicking. A right
// release on a windowless control builds its own WM_CONTEXTMENU at the screen point, since no
// window of its own would get one.
void TControl::WMMouseUp(TMessage& M, TMouseButton Button) {
  TPoint p = MsgPoint(M);
  TcxDestroyGuard guard(this);
  if (Button == mbLeft) {
    if (FControlStyle & csCaptureMouse) SetMouseCapture(false);
    if (!guard.Alive()) return;
    if (FControlState & csClicked) {
      FControlState &= ~csClicked;
      if (PtInRect(ClientRect(), p)) Click();
      if (!guard.Alive()) return;
    }
  }
  if (!(FControlStyle & csNoStdEvents)) MouseUp(Button, KeysToShiftState(M.WParam), p.X, p.Y);
  if (!guard.Alive()) return;
  if (Button == mbRight && !dynamic_cast<TWinControl*>(this)) {
    TPoint s = ClientToScreen(p);
    Perform(WM_CONTEXTMENU, 0, PointToLParam(s));
    return;
  }
  DefaultHandler(M);
}

void TControl::WMMouseMove(TMessage& M) {
  // Controls with csNoStdEvents get no OnMouseMove.
  if (!(FControlStyle & csNoStdEvents)) {
    TPoint p = MsgPoint(M);
    MouseMove(KeysToShiftState(M.WParam), p.X, p.Y);
  }
}

void TControl::WMMouseWheel(TMessage& M) { MouseWheelHandler(M); }

void TControl::MouseWheelHandler(TMessage& M) {
  TWMMouseWheel w(M);
  // Result 1 marks the wheel turn as used; otherwise the message goes on to the default handling.
  if (DoMouseWheel(KeysToShiftState(w.Keys()), w.WheelDelta(), w.Pos())) M.Result = 1;
  else DefaultHandler(M);
}

// OnMouseWheel gets the first chance; if it leaves handled false, the direction-specific handler
// runs. A delta of zero reaches neither.
bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  bool handled = false;
  TcxDestroyGuard guard(this);
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (!guard.Alive()) return true;  // the handler freed the control: the turn is spent
  if (!handled) {
    if (WheelDelta < 0) handled = DoMouseWheelDown(Shift, MousePos);
    else if (WheelDelta > 0) handled = DoMouseWheelUp(Shift, MousePos);
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

void TControl::WMContextMenu(TMessage& M) {
  // A nonzero Result on entry means the message was already handled, and at design time no menu is
  // shown.
  if (M.Result != 0 || IsDesigning()) return;
  TPoint pt = MsgPoint(M);
  // A context menu raised from the keyboard arrives as (-1,-1): OnContextPopup receives (-1,-1),
  // and the menu is placed at the control's client origin.
  bool keyboard = pt.X == -1 && pt.Y == -1;
  TPoint local = keyboard ? TPoint{-1, -1} : ScreenToClient(pt);
  bool handled = false;
  TcxDestroyGuard guard(this);
  DoContextPopup(local, handled);
  M.Result = handled ? 1 : 0;
  if (handled || !guard.Alive()) return;
  if (FPopupMenu && GPopupMenuHandler) {
    SendCancelMode(nullptr);
    if (!guard.Alive()) return;
    if (keyboard) pt = ClientToScreen(TPoint{0, 0});
    // Result 1 only when the registered handler reports it showed the menu; otherwise
    // DefaultHandler still gets the message.
    if (GPopupMenuHandler(FPopupMenu, this, pt)) M.Result = 1;
    if (!guard.Alive()) return;
  }
  if (M.Result == 0) DefaultHandler(M);
}

void TControl::DoContextPopup(const TPoint& MousePos, bool& Handled) {
  TcxDestroyGuard guard(this);
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
  if (!guard.Alive()) Handled = true;  // the handler freed the control: no menu for it
}

void TControl::WMCancelMode(TMessage& M) {
  // Cancel mode drops capture and ends, undropped, any drag this control owns.
  if (MouseCapture()) SetMouseCapture(false);
  if (TDragManager* d = TDragManager::Current(); d && d->Control == this) d->Finish(false);
  DefaultHandler(M);
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMVisibleChanged(TMessage&) {
  // Shown or hidden, its place on the parent is drawn again (Invalidate
  // skips a hidden control: the place a control leaves would keep it).
  if (FParent && FParent->HandleAllocated()) {
    TRect r = BoundsRect();
    ::InvalidateRect(FParent->Handle(), &r, true);
  }
}
void TControl::CMColorChanged(TMessage&) { Invalidate(); }
void TControl::CMFontChanged(TMessage&) { Invalidate(); }
void TControl::CMTextChanged(TMessage&) { Invalidate(); }
void TControl::CMCursorChanged(TMessage&) {}
void TControl::CMSysColorChange(TMessage&) { Invalidate(); }

// SetColor clears FParentColor, so the flag is set again afterwards to keep following the parent.
void TControl::CMParentColorChanged(TMessage&) {
  if (FParentColor && FParent) {
    SetColor(FParent->Color());
    FParentColor = true;
  }
}

void TControl::CMParentFontChanged(TMessage&) {
  if (FParentFont && FParent) {
    // Assign fires FontChanged, which clears FParentFont, hence the flag is set back.
    FFont->Assign(FParent->Font());
    FParentFont = true;
  }
}

void TControl::CMParentShowHintChanged(TMessage&) {
  // Copies the parent's ShowHint only while following it.
  if (FParentShowHint && FParent) FShowHint = FParent->ShowHint();
}

// LParam 0 means the mouse entered this control itself, and OnMouseEnter fires. The message then
// climbs the parents with LParam naming the control entered, so ancestors are told but do not fire
// their own OnMouseEnter.
void TControl::CMMouseEnter(TMessage& M) {
  TcxDestroyGuard guard(this);
  if (M.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
  if (guard.Alive() && FParent)
    FParent->Perform(CM_MOUSEENTER, 0, M.LParam ? M.LParam : reinterpret_cast<LPARAM>(this));
}

void TControl::CMMouseLeave(TMessage& M) {
  TcxDestroyGuard guard(this);
  if (M.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
  if (guard.Alive() && FParent)
    FParent->Perform(CM_MOUSELEAVE, 0, M.LParam ? M.LParam : reinterpret_cast<LPARAM>(this));
}

void TControl::CMHitTest(TMessage& M) { M.Result = HTCLIENT; }

// The global is set before the notices so handlers see the new control. Leave goes before enter,
// and enter is sent only if the new control survived the leave and is still the mouse control.
void TControl::SetMouseControl(TControl* Control) {
  if (GMouseControl == Control) return;
  TControl* old = GMouseControl;
  GMouseControl = Control;
  TcxDestroyGuard entered(Control);  // the leave handler may free the control entered
  if (old) old->Perform(CM_MOUSELEAVE);
  if (entered.Alive() && GMouseControl == Control) Control->Perform(CM_MOUSEENTER);
}

TControl* TControl::MouseControl() { return GMouseControl; }

// With a linked action there are three cases. If OnClick differs from the action's OnExecute, the
// control's own handler runs. Otherwise, at run time, the action executes through the link. With
// no action, or at design time, OnClick runs if set.
void TControl::Click() {
  // OnClick replaced by a handler of the control's own: that one runs.
  if (OnClick && FActionLink && FActionLink->Action() && !(OnClick == FActionLink->Action()->OnExecute)) {
    OnClick(this);
  } else if (!IsDesigning() && FActionLink && FActionLink->Action()) {
    FActionLink->Execute(this);
  } else if (OnClick) {
    OnClick(this);
  }
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// The handler may change the proposed size through the references and may veto by setting the
// result to false.
bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight) {
  bool result = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, result);
  return result;
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

// Accept starts true when OnDragOver is assigned, so a handler only needs to refuse; a control
// without a handler refuses every drop.
void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  Accept = static_cast<bool>(OnDragOver);
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

// Stores bounds with no invalidation, realign or resize; used when the window itself reports a new
// position.
void TControl::SetBoundsQuiet(const TRect& R) {
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Right - R.Left;
  FHeight = R.Bottom - R.Top;
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  if (Value == MouseCapture()) return;
  // Does nothing when the capture state already matches.
  SetCaptureControl(Value ? this : nullptr);
}

// Only one drag at a time. A negative Threshold takes the Mouse's drag threshold. Capture makes
// moves outside the control still reach it, and Immediate skips the threshold wait.
void TControl::BeginDrag(bool Immediate, Integer Threshold) {
  if (TDragManager::Current()) return;
  auto* d = new TDragManager;
  d->Control = this;
  d->Threshold = Threshold < 0 ? Mouse->DragThreshold() : Threshold;
  GetCursorPos(d->Start);
  TDragManager::Current() = d;
  SetMouseCapture(true);
  if (Immediate) d->Begin();
}

void TControl::EndDrag(bool Drop) {
  if (TDragManager* d = TDragManager::Current(); d && d->Control == this) {
    // Before the threshold is passed, Drop is ignored and the drag is always cancelled.
    if (d->Started) d->Finish(Drop);
    else d->Finish(false);
  }
}

// True during the threshold wait too, unlike CurrentDragObject.
bool TControl::Dragging() const {
  TDragManager* d = TDragManager::Current();
  return d && d->Control == this;
}

// ---- Capture and targets -------------------------------------------------------------------

TControl* GetCaptureControl() {
  // Without any capture there is no capture control. GCaptureControl counts only while its own
  // window, or its parent's for a windowless control, still holds the capture; otherwise the owner
  // of the capturing window is returned, or null when it is not one of ours.
  HWND cap = GetCapture();
  if (!cap) return nullptr;
  if (GCaptureControl) {
    auto* w = dynamic_cast<TWinControl*>(GCaptureControl);
    HWND own = w ? (w->HandleAllocated() ? w->Handle() : 0)
                 : (GCaptureControl->Parent() && GCaptureControl->Parent()->HandleAllocated()
                        ? GCaptureControl->Parent()->Handle()
                        : 0);
    if (own == cap) return GCaptureControl;
  }
  return TWinControl::FindControl(cap);
}

void SetCaptureControl(TControl* Control) {
  // Cleared first so a failed or released capture leaves no stale control behind.
  GCaptureControl = nullptr;
  if (!Control) {
    ReleaseCapture();
    return;
  }
  TWinControl* w = dynamic_cast<TWinControl*>(Control);
  if (!w) {
    // A windowless control captures through its parent's window; without a parent the capture is
    // simply released.
    w = Control->Parent();
    if (!w) {
      ReleaseCapture();
      return;
    }
  }
  // Handle creates the window if needed; SetCapture is skipped when this window already has the
  // capture.
  HWND h = w->Handle();
  if (GetCapture() != h) SetCapture(h);
  GCaptureControl = Control;
}

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  // The windowed control under the point, then the child at that point from ControlAtPos; if no
  // child is found, the windowed control itself is the target.
  TWinControl* w = FindWindowControl(Pos);
  if (!w) return nullptr;
  TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled);
  return c ? c : w;
}

TWinControl* FindWindowControl(const TPoint& Pos) {
  // WindowFromPoint may return a window not created here, so its parents are walked until one is
  // in the map.
  for (HWND h = WindowFromPoint(Pos); h; h = GetParent(h))
    if (TWinControl* c = TWinControl::FindControl(h)) return c;
  return nullptr;
}

// ---- TMouse --------------------------------------------------------------------------------

TPoint TMouse::CursorPos() const {
  TPoint p;
  GetCursorPos(p);
  return p;
}

void TMouse::SetCursorPos(const TPoint& Value) { ::SetCursorPos(Value.X, Value.Y); }

TControl* TMouse::Capture() const { return GetCaptureControl(); }

void TMouse::SetCapture(TControl* Value) { SetCaptureControl(Value); }

// ---- TWinControl ---------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(std::make_unique<TBrush>()) {
  // The background brush starts with the control's colour; CMColorChanged keeps it in step.
  FBrush->SetColor(Color());
}

// Leaving the parent first lets RemoveControl's windowed branch (defocus, handle, tab list) run
// while the object is still a TWinControl. Children are then removed and freed, then focus is
// released, then this window is destroyed.
TWinControl::~TWinControl() {
  // Leave the parent while this is still a windowed control (its tab list).
  if (FParent) FParent->RemoveControl(this);
  // Child controls die with their parent (leaving their owner's list).
  while (!FControls.empty()) {
    // Taking from the back avoids shifting the vector; each RemoveControl erases the child, so the
    // loop ends.
    TControl* c = FControls.back();
    RemoveControl(c);
    c->Free();
  }
  if (TCustomForm* f = GetParentForm(); f && f != this) f->DefocusControl(this, true);
  if (Screen && Screen->ActiveControl() == this) Screen->SetActiveControl(nullptr);
  DestroyHandle();
}

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  // The window is destroyed before member destruction begins, so no window message reaches a
  // half-destroyed control.
  DestroyHandle();
}

// Already a child or null: nothing happens. A windowed child is also appended to the tab list. The
// parent colour, font and hint messages take effect only where the child follows its parent. A
// child window is created at once if this control already has one.
void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl || AControl->FParent == this) return;
  AControl->FParent = this;
  FControls.push_back(AControl);
  auto* w = dynamic_cast<TWinControl*>(AControl);
  if (w) FTabList.push_back(w);
  AControl->Perform(CM_PARENTCOLORCHANGED);
  AControl->Perform(CM_PARENTFONTCHANGED);
  AControl->Perform(CM_PARENTSHOWHINTCHANGED);
  if (w && HandleAllocated()) w->CreateHandle();
  else AControl->Invalidate();
  if (AControl->Align() != alNone) Realign();
}

// A windowed child loses focus and its window and leaves the tab list; a windowless child's area
// is repainted. The mouse pointer to it is cleared, and realignment is skipped while this control
// is being destroyed.
void TWinControl::RemoveControl(TControl* AControl) {
  if (!AControl || AControl->FParent != this) return;
  auto* w = dynamic_cast<TWinControl*>(AControl);
  if (w) {
    if (TCustomForm* f = GetParentForm()) f->DefocusControl(w, true);
    w->DestroyHandle();
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
  } else {
    AControl->Invalidate();
  }
  if (GMouseControl == AControl) GMouseControl = nullptr;
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  AControl->FParent = nullptr;
  if (AControl->Align() != alNone && !IsDestroying()) Realign();
}

bool TWinControl::ContainsControl(TControl* Control) const {
  // Walks up the parents, so a control counts as containing itself.
  for (TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

// Pos is in this control's client coordinates. Children are tried from last to first, so the one
// painted on top wins. A windowless child may decline the point by answering CM_HITTEST with 0;
// the default answer is HTCLIENT.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls,
                                    bool AllLevels) const {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w && !AllowWinControls) continue;
    if (!c->Visible() || (!c->Enabled() && !AllowDisabled)) continue;
    if (!PtInRect(c->BoundsRect(), Pos)) continue;
    TPoint local{Pos.X - c->Left(), Pos.Y - c->Top()};
    if (!w && c->Perform(CM_HITTEST, 0, PointToLParam(local)) == 0) continue;
    if (w && AllLevels) {
      // Converts through screen coordinates into the windowed child's client space before
      // searching its children.
      TPoint inner = w->ScreenToClient(ClientToScreen(Pos));
      if (TControl* deeper = w->ControlAtPos(inner, AllowDisabled, true, true)) return deeper;
    }
    return c;
  }
  return nullptr;
}

void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Passes only children whose owner is Root, in child-list order.
  for (TControl* c : FControls)
    if (c->Owner() == Root) Proc(c);
}

HWND TWinControl::Handle() {
  // Creates the window on first use, so calling Handle may create windows up the parent chain and
  // may throw.
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  // Parents get their window first because CreateParams takes FParent's handle as the parent
  // window.
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

TWinControl* TWinControl::FindControl(HWND Wnd) {
  auto it = GControlOfWindow.find(Wnd);
  return it == GControlOfWindow.end() ? nullptr : it->second;
}

void TWinControl::SetParentWindow(HWND Value) {
  if (FParentWindow == Value) return;
  FParentWindow = Value;
  // Only a control without a parent uses FParentWindow, so only such a control with a window is
  // recreated to pick it up.
  if (!FParent && HandleAllocated()) RecreateWnd();
}

void TWinControl::SetParentBackground(bool Value) {
  // The control is repainted in any case, but Changed runs only when the setting actually flips.
  const bool changed = Value != ParentBackground();
  if (Value) FControlStyle |= csParentBackground;
  else FControlStyle &= ~csParentBackground;
  Invalidate();
  // Controls that hand the setting on (to child windows of their own) hear
  // of it at once.
  if (changed) Changed();
}

// A child window with no parent and no parent window becomes a popup; WS_VISIBLE is set only when
// it has somewhere to appear. CS_DBLCLKS is added only with csDoubleClicks, so other controls get
// a double click as two presses.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  if (!Enabled()) Params.Style |= WS_DISABLED;
  if (Visible() && (FParent || FParentWindow)) Params.Style |= WS_VISIBLE;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  Params.WndParent = FParent ? FParent->FHandle : FParentWindow;
  if (!FParent && !FParentWindow) Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
  Params.ClassStyle = CS_HREDRAW | CS_VREDRAW | ((FControlStyle & csDoubleClicks) ? CS_DBLCLKS : 0u);
  Params.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  CreateWindowHandle(p);
  // A failed creation throws; FHandle stays 0, so a later Handle call tries again.
  if (!FHandle) throw EOSError(u"Error creating window");
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  HWND created = 0;
  ::CreateWindowHandle(Params, MakeEvent(this, &TWinControl::MainWndProc), &created);
  // Only a real window is stored and mapped back to this control.
  if (!IsWindow(created)) {
    FHandle = 0;
    return;
  }
  FHandle = created;
  GControlOfWindow[FHandle] = this;
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  // csCreating is set for the duration and cleared by the guard object even when CreateWnd throws.
  FControlState |= csCreating;
  struct TLeave {
    TControlState& S;
    ~TLeave() { S &= ~csCreating; }
  } leave{FControlState};
  CreateWnd();
  // Child windows are created in tab order over a copy, since creating them may change the list.
  for (TWinControl* c : std::vector<TWinControl*>(FTabList)) c->CreateHandle();
  // The window may report a smaller client area (frame): align inside it.
  Realign();
}

void TWinControl::DestroyWnd() { DestroyWindowHandle(); }

void TWinControl::DestroyWindowHandle() {
  HWND h = FHandle;
  if (!h) return;
  // csDestroyingHandle is set while DestroyWindow runs, so handlers of the resulting messages can
  // tell.
  FControlState |= csDestroyingHandle;
  DestroyWindow(h);
  FControlState &= ~csDestroyingHandle;
  // Clears the handle even if WM_NCDESTROY did not already do it; a second call finds FHandle 0
  // and does nothing more.
  ResetHandle();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  DestroyWnd();
}

void TWinControl::ResetHandle() {
  // The map entry goes before the handle is zeroed, so FindControl can never return a control for
  // a dead window.
  if (FHandle) GControlOfWindow.erase(FHandle);
  FHandle = 0;
}

void TWinControl::RecreateWnd() {
  // FRecreating stops re-entry while the window is being replaced; focus is given back only if the
  // control can still take it.
  if (!FHandle || FRecreating) return;
  FRecreating = true;
  bool focused = Focused();
  DestroyHandle();
  CreateHandle();
  FRecreating = false;
  if (focused && CanFocus()) ::SetFocus(FHandle);
}

// Exceptions are handled here and do not pass back into Windows. After WM_NCDESTROY the window is
// unmapped, unless the handling freed this control.
void TWinControl::MainWndProc(TMessage& Message) {
  TcxDestroyGuard guard(this);
  try {
    if (WindowProc) WindowProc(Message);
    else WndProc(Message);
  } catch (...) {
    HandleBoundaryException();
  }
  if (Message.Msg == WM_NCDESTROY && guard.Alive()) ResetHandle();
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  Perform(CM_TABSTOPCHANGED);
}

Integer TWinControl::TabOrder() const {
  // Index in the parent's tab list; -1 without a parent or when not listed.
  if (!FParent) return -1;
  auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : static_cast<Integer>(it - l.begin());
}

// The index is clamped after removal. With three siblings, SetTabOrder(10) removes this control,
// leaving 2, clamps to 2, and puts it last; a negative value puts it first.
void TWinControl::SetTabOrder(Integer Value) {
  if (!FParent) return;
  auto& l = FParent->FTabList;
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  Integer n = static_cast<Integer>(l.size());
  Value = std::clamp(Value, 0, n);
  l.insert(l.begin() + Value, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  // Depth first: each child is followed by all its descendants before the next child.
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

bool TWinControl::CanFocus() const {
  // Every control up to the root must be visible and enabled.
  const TControl* c = this;
  for (; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const { return FHandle && ::GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  // Inside a form, focus goes through the form so it tracks its active control; a top-level
  // control throws unless it can take focus.
  if (TCustomForm* f = GetParentForm(); f && f != this) {
    f->FocusControl(this);
    return;
  }
  if (!CanFocus()) RaiseCannotFocus();
  ::SetFocus(Handle());
}

void TWinControl::GetAdjustedTabOrderList(std::vector<TWinControl*>& List) const {
  GetTabOrderList(List);
  // A copy to ask: an adjustment may take controls out of the list.
  const std::vector<TWinControl*> listed = List;
  // Each listed control may add to or remove from List through AdjustTabOrderList.
  for (const TWinControl* c : listed) c->AdjustTabOrderList(List);
}

// The order comes from the full tab list, but only controls also in the adjusted list can be
// chosen. The search wraps around and checks the start position last. Example with 3 controls,
// starting at index 1 going forward: 2, 0, then 1. If CurControl is not listed, going forward
// starts at n-1 so the first try is index 0.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  std::vector<TWinControl*> landable;
  GetAdjustedTabOrderList(landable);
  Integer n = static_cast<Integer>(list.size());
  auto it = std::find(list.begin(), list.end(), CurControl);
  Integer start = it == list.end() ? (GoForward ? n - 1 : 0) : static_cast<Integer>(it - list.begin());
  Integer i = start;
  do {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    if (std::find(landable.begin(), landable.end(), c) == landable.end()) continue;
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // Without the tab-stop check, only direct children of this control are chosen.
  if (TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) c->SetFocus();
}

bool TWinControl::ShowingHandle() const { return FHandle && IsWindowVisible(FHandle); }

bool TWinControl::Showing() const {
  // Only the window's own visibility counts, so a control without a window is never showing.
  if (FHandle) return IsWindowVisible(FHandle);
  return false;
}

void TWinControl::EnableAlign() {
  // Alignment held back by the level is done once it drops back to zero.
  if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TWinControl::Realign() {
  // Skipped while alignment is disabled or this control is being destroyed. The level stays raised
  // while aligning, so children's SetBounds, which call RequestAlign back on this control, do not
  // recurse.
  if (FAlignLevel > 0 || IsDestroying()) return;
  ++FAlignLevel;
  struct TLeave {
    Integer& L;
    ~TLeave() { --L; }
  } leave{FAlignLevel};
  TRect r = ClientRect();
  AlignControls(nullptr, r);
}

// Each aligned, visible child takes its edge and shrinks R. Example with a client area of
// (0,0,200,100): alTop height 20 gets (0,0,200,20) and R.Top becomes 20; alLeft width 50 gets
// (0,20,50,80) and R.Left becomes 50; alClient gets (50,20,150,80). A copy is walked since
// SetBounds may change the list.
void TWinControl::DoAlign(TAlign AAlign, TRect& R) {
  for (TControl* c : std::vector<TControl*>(FControls)) {
    if (c->Align() != AAlign || !c->Visible()) continue;
    Integer w = c->Width(), h = c->Height();
    switch (AAlign) {
      case alTop: c->SetBounds(R.Left, R.Top, R.Right - R.Left, h); R.Top += h; break;
      case alBottom: c->SetBounds(R.Left, R.Bottom - h, R.Right - R.Left, h); R.Bottom -= h; break;
      case alLeft: c->SetBounds(R.Left, R.Top, w, R.Bottom - R.Top); R.Left += w; break;
      case alRight: c->SetBounds(R.Right - w, R.Top, w, R.Bottom - R.Top); R.Right -= w; break;
      case alClient: c->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); break;
      default: break;
    }
  }
}

void TWinControl::AlignControls(TControl*, TRect& Rect) {
  // The fixed edge order decides which control gets a corner: top and bottom span the full width,
  // left and right only what remains. The first parameter is unused.
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) DoAlign(a, Rect);
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Without a window, only the fields change, and this control's own children are laid out again.
  if (!FHandle) {
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    Realign();
    return;
  }
  if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) return;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // The window is moved with the fields already set, so the WM_WINDOWPOSCHANGED it triggers stores
  // the same values; WMSize then realigns the children.
  SetWindowPos(FHandle, 0, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  RequestAlign();
}

TRect TWinControl::ClientRect() const {
  if (!FHandle) return TControl::ClientRect();
  TRect r;
  // With a window, the client area comes from Windows and may be smaller than the bounds.
  GetClientRect(FHandle, r);
  return r;
}

TPoint TWinControl::ClientOrigin() const {
  if (!FHandle) return TControl::ClientOrigin();
  TPoint p{0, 0};
  ::ClientToScreen(FHandle, p);
  return p;
}

void TWinControl::Invalidate() {
  // Invalidates the whole window with background erasure; without a window, nothing happens.
  if (FHandle) ::InvalidateRect(FHandle, nullptr, true);
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

// Draws the control into another DC, shifted by X, Y and clipped to its size, by sending erase and
// paint messages; the DC state is restored before windowed children are painted at their own
// offsets, in tab order.
void TWinControl::PaintTo(HDC DC, Integer X, Integer Y) {
  if (!DC) return;
  Integer saved = SaveDC(DC);
  TPoint o;
  GetViewportOrgEx(DC, o);
  SetViewportOrgEx(DC, o.X + X, o.Y + Y, nullptr);
  IntersectClipRect(DC, 0, 0, FWidth, FHeight);
  TMessage erase{WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0, 0};
  WindowProc(erase);
  TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  WindowProc(paint);
  RestoreDC(DC, saved);
  for (TWinControl* c : FTabList)
    if (c->Visible()) c->PaintTo(DC, X + c->Left(), Y + c->Top());
}

void TWinControl::SetZOrder(bool TopMost) {
  if (FParent) {
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Later in FControls means painted later and found first by ControlAtPos; the window's Z order
    // is changed to match.
    if (TopMost) list.push_back(this);
    else list.insert(list.begin(), this);
  }
  if (FHandle) SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Stops at the first child that leaves a nonzero Result, so for dialog keys and characters the
// first child to take one ends the search. Weak references skip children freed along the way.
void TWinControl::Broadcast(TMessage& Message) {
  // A child's handling may free the parent or other children.
  TcxDestroyGuard guard(this);
  for (const TWeakRef<TControl>& c : WeakControls()) {
    if (!c) continue;
    c->WindowProc(Message);
    if (Message.Result != 0 || !guard.Alive()) return;
  }
}

std::vector<TWeakRef<TControl>> TWinControl::WeakControls() const {
  return WeakCopy(FControls);
}

// Before normal handling: the form may refuse focus, which drops the message; a kill-focus during
// csFocusing is ignored; a transparent hit test over a windowless child becomes HTCLIENT; a move
// with no capture updates the mouse control; and cancel mode is forwarded to a capturing
// windowless child.
void TWinControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_SETFOCUS: {
      TCustomForm* f = GetParentForm();
      TcxDestroyGuard guard(this);  // the enter and exit handlers may free the control
      if (f && !f->SetFocusedControl(this)) return;
      if (!guard.Alive()) return;
      break;
    }
    case WM_KILLFOCUS:
      if (FControlState & csFocusing) return;
      break;
    case WM_NCHITTEST:
      TControl::WndProc(M);
      if (M.Result == HTTRANSPARENT && ControlAtPos(ScreenToClient(LParamToPoint(M.LParam)), false))
        M.Result = HTCLIENT;
      return;
    case WM_MOUSEMOVE: {
      TPoint p = LParamToPoint(M.LParam);
      if (PtInRect(ClientRect(), p) && !GetCaptureControl()) {
        TControl* c = ControlAtPos(p, false);
        TcxDestroyGuard guard(this);  // the enter and leave handlers may free the control
        SetMouseControl(c ? c : this);
        if (!guard.Alive()) return;
      }
      break;
    }
    case WM_CANCELMODE:
      if (GCaptureControl && GCaptureControl->Parent() == this && GetCapture() == FHandle)
        GCaptureControl->Perform(WM_CANCELMODE);
      break;
    default:
      break;
  }
  TcxDestroyGuard guard(this);
  // A mouse message for a windowless child goes to that child instead; if the child left Result 0,
  // the window's default procedure still gets it.
  if (IsMouseMsg(M.Msg) && IsControlMouseMsg(M)) {
    if (guard.Alive() && M.Result == 0 && FHandle) DefWindowProc(FHandle, M);
    return;
  }
  // While any drag runs, keyboard messages are swallowed, and Esc cancels the drag.
  if (M.Msg >= WM_KEYFIRST && M.Msg <= WM_KEYLAST && TDragManager::Current()) {
    if (M.Msg == WM_KEYDOWN && M.WParam == VK_ESCAPE) CancelDrag();
    return;
  }
  TControl::WndProc(M);
}

// While this window holds the capture, only a capturing windowless child gets the message, even
// outside its bounds; otherwise the child under the point gets it. Coordinates are converted to
// the child's and the child's Result is copied back.
bool TWinControl::IsControlMouseMsg(TMessage& M) {
  TControl* c = nullptr;
  if (FHandle && GetCapture() == FHandle) {
    if (GCaptureControl && GCaptureControl != this && GCaptureControl->Parent() == this) c = GCaptureControl;
  } else {
    c = ControlAtPos(LParamToPoint(M.LParam), false);
  }
  if (!c) return false;
  TPoint p = LParamToPoint(M.LParam);
  M.Result = c->Perform(M.Msg, M.WParam, MAKELPARAM(p.X - c->Left(), p.Y - c->Top()));
  return true;
}

void TWinControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: WMKeyDown(M); return;
    case WM_KEYUP: case WM_SYSKEYUP: WMKeyUp(M); return;
    case WM_CHAR: WMChar(M); return;
    case WM_SETFOCUS: WMSetFocus(M); return;
    case WM_KILLFOCUS: WMKillFocus(M); return;
    case WM_ERASEBKGND: WMEraseBkgnd(M); return;
    case WM_PAINT: PaintHandler(M); return;
    case WM_SIZE: WMSize(M); return;
    case WM_MOVE: WMMove(M); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(M); return;
    case WM_SETCURSOR: WMSetCursor(M); return;
    case WM_NCDESTROY: WMNCDestroy(M); return;
    case WM_MOUSELEAVE: WMMouseLeave(M); return;
    case WM_SYSCOLORCHANGE: WMSysColorChange(M); return;
    case CM_DIALOGKEY: CMDialogKey(M); return;
    case CM_DIALOGCHAR: CMDialogChar(M); return;
    case CM_ENTER: CMEnter(M); return;
    case CM_EXIT: CMExit(M); return;
    case CN_KEYDOWN: case CN_SYSKEYDOWN: CNKeyDown(M); return;
    case CN_KEYUP: case CN_SYSKEYUP: CNKeyUp(M); return;
    case CN_CHAR: case CN_SYSCHAR: CNChar(M); return;
    default: TControl::Dispatch(M); return;
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  // With a window, unhandled messages go to the default window procedure; without one, to the
  // windowless text handling.
  if (FHandle) DefWindowProc(FHandle, Message);
  else TControl::DefaultHandler(Message);
}

void TWinControl::PaintHandler(TMessage& M) {
  auto dc = reinterpret_cast<HDC>(M.WParam);
  if (!dc) return;
  // The window's own content is painted first, then windowless children on top; a null DC paints
  // nothing.
  PaintWindow(dc);
  PaintControls(dc, nullptr);
}

void TWinControl::PaintWindow(HDC DC) {
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  DefaultHandler(m);
}

// Children paint from First onward in list order, so later ones cover earlier. Windowed and hidden
// children are skipped, and so are those outside the DC's visible area. Each child's origin is
// moved to its top-left and clipped to its size, so it paints at (0,0).
void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto it = FControls.begin();
  if (First) it = std::find(FControls.begin(), FControls.end(), First);
  for (; it != FControls.end(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
    TRect b = c->BoundsRect();
    if (!RectVisible(DC, b)) continue;
    Integer saved = SaveDC(DC);
    TPoint o;
    GetViewportOrgEx(DC, o);
    SetViewportOrgEx(DC, o.X + b.Left, o.Y + b.Top, nullptr);
    IntersectClipRect(DC, 0, 0, b.Right - b.Left, b.Bottom - b.Top);
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
  }
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

namespace {
TWinControl* PreviewForm(TWinControl* Self) {
  TCustomForm* f = GetParentForm(Self);
  // The form previews keys for its controls but not for itself, which keeps the form's own
  // DoKeyDown from calling itself again.
  return f && f != Self && f->KeyPreview() ? f : nullptr;
}
}  // namespace

// The previewing form sees the key first. A handler that sets Key to 0 marks it handled, and the
// changed code is written back into M, so DefaultHandler receives whatever the handler left.
bool TWinControl::DoKeyDown(TMessage& M) {
  TWMKey k(M);
  TShiftState shift = KeyDataToShiftState(M.LParam);
  TcxDestroyGuard guard(this);
  if (TWinControl* f = PreviewForm(this); f && f->DoKeyDown(M)) return true;
  if (!guard.Alive()) return true;  // the form's handler freed the control: the key is spent
  if (FControlStyle & csNoStdEvents) return false;
  Word key = k.CharCode();
  KeyDown(key, shift);
  k.SetCharCode(key);
  return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& M) {
  TWMKey k(M);
  TShiftState shift = KeyDataToShiftState(M.LParam);
  TcxDestroyGuard guard(this);
  if (TWinControl* f = PreviewForm(this); f && f->DoKeyUp(M)) return true;
  if (!guard.Alive()) return true;  // the form's handler freed the control: the key is spent
  if (FControlStyle & csNoStdEvents) return false;
  Word key = k.CharCode();
  KeyUp(key, shift);
  k.SetCharCode(key);
  return key == 0;
}

// Same scheme for characters: a handler that sets the character to 0 consumes it.
bool TWinControl::DoKeyPress(TMessage& M) {
  TWMKey k(M);
  TcxDestroyGuard guard(this);
  if (TWinControl* f = PreviewForm(this); f && f->DoKeyPress(M)) return true;
  if (!guard.Alive()) return true;
  if (FControlStyle & csNoStdEvents) return false;
  Char c = static_cast<Char>(k.CharCode());
  KeyPress(c);
  k.SetCharCode(c);
  return c == 0;
}

void TWinControl::WMKeyDown(TMessage& M) {
  TcxDestroyGuard guard(this);
  if (!DoKeyDown(M) && guard.Alive()) DefaultHandler(M);
}

void TWinControl::WMKeyUp(TMessage& M) {
  TcxDestroyGuard guard(this);
  if (!DoKeyUp(M) && guard.Alive()) DefaultHandler(M);
}

void TWinControl::WMChar(TMessage& M) {
  TcxDestroyGuard guard(this);
  if (!DoKeyPress(M) && guard.Alive()) DefaultHandler(M);
}

// Result 1 means the key was taken here and goes no further. Order: form shortcuts, CM_CHILDKEY,
// then dialog keys. Example: Tab in a control whose WM_GETDLGCODE lacks DLGC_WANTTAB and
// DLGC_WANTALLKEYS goes to the form as CM_DIALOGKEY, and if the form takes it, Result stays 1.
void TWinControl::CNKeyDown(TMessage& M) {
  M.Result = 1;
  if (IsDesigning()) {
    M.Result = 0;
    return;
  }
  TCustomForm* f = GetParentForm();
  TcxDestroyGuard guard(this);  // a shortcut's action or a parent may free the control
  if (f && f->IsShortCut(M)) return;
  if (!guard.Alive()) return;
  Word key = TWMKey(M).CharCode();
  if (Perform(CM_CHILDKEY, key, reinterpret_cast<LPARAM>(this)) != 0 || !guard.Alive()) return;
  LRESULT mask = 0;
  switch (key) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  if (mask && Perform(CM_WANTSPECIALKEY, key) == 0) {
    LRESULT code = Perform(WM_GETDLGCODE);
    if ((code & mask) == 0 && (code & DLGC_WANTALLKEYS) == 0 && f && f->Perform(CM_DIALOGKEY, key, M.LParam) != 0)
      return;
  }
  M.Result = 0;
}

// Key releases always continue to normal handling.
void TWinControl::CNKeyUp(TMessage& M) { M.Result = 0; }

void TWinControl::CNChar(TMessage& M) {
  M.Result = 0;
  if (IsDesigning()) return;
  TCustomForm* f = GetParentForm();
  // Alt+character is the dialog's even in a control that takes characters.
  const bool alt = M.Msg == CN_SYSCHAR;
  // Result becomes 1 when the form took the character as a dialog character.
  if ((alt || (Perform(WM_GETDLGCODE) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) == 0) && f &&
      f->Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0)
    M.Result = 1;
}

void TWinControl::CMDialogKey(TMessage& M) { Broadcast(M); }
void TWinControl::CMDialogChar(TMessage& M) { Broadcast(M); }
void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::WMSetFocus(TMessage& M) { DefaultHandler(M); }
void TWinControl::WMKillFocus(TMessage& M) { DefaultHandler(M); }

void TWinControl::WMEraseBkgnd(TMessage& M) {
  auto dc = reinterpret_cast<HDC>(M.WParam);
  // csOpaque controls skip the fill; Result 1 tells Windows the background was erased either way.
  if (dc && !(FControlStyle & csOpaque)) ::FillRect(dc, ClientRect(), FBrush->Handle());
  M.Result = 1;
}

void TWinControl::WMSize(TMessage& M) {
  // Children are laid out inside the new client area; OnResize is suppressed while loading.
  DefaultHandler(M);
  Realign();
  if (!IsLoading()) Resize();
}

void TWinControl::WMMove(TMessage& M) { DefaultHandler(M); }

void TWinControl::WMWindowPosChanged(TMessage& M) {
  // Keeps the stored bounds in step with where the window actually is, without moving it again.
  if (auto* wp = reinterpret_cast<TWindowPos*>(M.LParam)) SetBoundsQuiet(TRect{wp->x, wp->y, wp->x + wp->cx, wp->y + wp->cy});
  DefaultHandler(M);
}

// Only for the client area of this window. An explicit Screen cursor wins; otherwise the
// windowless child under the cursor, then this control's own cursor. Default everywhere leaves the
// choice to the default handler.
void TWinControl::WMSetCursor(TMessage& M) {
  TWMSetCursor s(M);
  if (s.CursorWnd() == FHandle && s.HitTest() == HTCLIENT) {
    TCursor cursor = Screen ? Screen->Cursor() : crDefault;
    if (cursor == crDefault) {
      TPoint p;
      GetCursorPos(p);
      TControl* c = ControlAtPos(ScreenToClient(p), false);
      cursor = c ? c->Cursor() : crDefault;
      if (cursor == crDefault) cursor = Cursor();
    }
    if (cursor != crDefault && Screen) {
      ::SetCursor(Screen->Cursors(cursor));
      M.Result = 1;
      return;
    }
  }
  DefaultHandler(M);
}

void TWinControl::WMNCDestroy(TMessage& M) {
  // Unmaps the window after the default handling.
  DefaultHandler(M);
  ResetHandle();
}

void TWinControl::WMMouseLeave(TMessage& M) {
  TcxDestroyGuard guard(this);
  // The mouse left the window, so a mouse control that is this control or one of its direct
  // children gets its leave notice.
  if (GMouseControl && (GMouseControl == this || GMouseControl->Parent() == this)) SetMouseControl(nullptr);
  if (guard.Alive()) DefaultHandler(M);
}

void TWinControl::WMSysColorChange(TMessage& M) {
  Perform(CM_SYSCOLORCHANGE);
  DefaultHandler(M);
}

void TWinControl::CMSysColorChange(TMessage& M) {
  // Children are told through weak references and the loop stops if this control was freed.
  FBrush->SetColor(Color());  // a system colour's brush follows the table
  TcxDestroyGuard guard(this);
  for (const TWeakRef<TControl>& c : WeakControls()) {
    if (c) c->Perform(CM_SYSCOLORCHANGE);
    if (!guard.Alive()) return;
  }
  TControl::CMSysColorChange(M);
}

// SW_SHOWNA shows without activating. A control that becomes visible without a window gets one,
// provided its parent has a window.
void TWinControl::CMVisibleChanged(TMessage& M) {
  if (FHandle) {
    bool show = Visible() && (!FParent || FParent->HandleAllocated());
    ShowWindow(FHandle, show ? SW_SHOWNA : SW_HIDE);
  } else if (Visible() && FParent && FParent->HandleAllocated()) {
    CreateHandle();
  }
  TControl::CMVisibleChanged(M);
}

void TWinControl::CMEnabledChanged(TMessage& M) {
  // At design time the window stays enabled whatever Enabled says.
  if (FHandle && !IsDesigning()) EnableWindow(FHandle, Enabled());
  TControl::CMEnabledChanged(M);
}

void TWinControl::CMColorChanged(TMessage& M) {
  // Children following the parent's colour pick up the new one through CM_PARENTCOLORCHANGED.
  FBrush->SetColor(Color());
  for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(CM_PARENTCOLORCHANGED);
  TControl::CMColorChanged(M);
}

void TWinControl::CMFontChanged(TMessage& M) {
  // Children following the parent's font pick it up through CM_PARENTFONTCHANGED.
  for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(CM_PARENTFONTCHANGED);
  TControl::CMFontChanged(M);
}

void TWinControl::CMTextChanged(TMessage& M) {
  // The window's text is kept in step with FText.
  if (FHandle) ::SetWindowText(FHandle, FText);
  TControl::CMTextChanged(M);
}

void TWinControl::UpdateBoundsRect(const TRect& R) { SetBoundsQuiet(R); }

void TWinControl::UpdateControlState() {
  // Creates a missing window once the control is visible and its parent has one.
  if (FHandle) return;
  if (Visible() && FParent && FParent->HandleAllocated()) CreateHandle();
}

void TWinControl::ShowControl(TControl* AControl) {
  if (AControl) AControl->SetVisible(true);
}

void TWinControl::UpdateShowing() { FShowing = Showing(); }

void TWinControl::UpdateChildBounds() {}

// ---- TControlCanvas ------------------------------------------------------------------------

void TControlCanvas::Attach(HDC DC) {
  // Copies the DC's target, viewport and window origins, and any clip region onto this canvas;
  // GetClipRgn returns 1 only when the DC has a clip region.
  if (!DC) return;
  SetTarget(DC->Target());
  TPoint o;
  GetViewportOrgEx(DC, o);
  SetViewportOrgEx(this, o.X, o.Y, nullptr);
  GetWindowOrgEx(DC, o);
  SetWindowOrgEx(this, o.X, o.Y, nullptr);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  if (GetClipRgn(DC, rgn) == 1) SelectClipRgn(this, rgn);
  DeleteObject(rgn);
}

// A windowless control draws in its parent's window, shifted by its position and clipped to its
// size; a windowed one uses its own window. The device context is released right after attaching,
// and FWindowDC records the window for Release.
void TControlCanvas::AttachToWindow() {
  Release();
  if (!FControl) return;
  auto* w = dynamic_cast<TWinControl*>(FControl);
  TPoint offset{0, 0};
  if (!w) {
    w = FControl->Parent();
    offset = TPoint{FControl->Left(), FControl->Top()};
  }
  if (!w) return;
  HWND h = w->Handle();
  HDC dc = GetDC(h);
  if (!dc) return;
  Attach(dc);
  TPoint o;
  GetViewportOrgEx(this, o);
  SetViewportOrgEx(this, o.X + offset.X, o.Y + offset.Y, nullptr);
  if (FControl != w) IntersectClipRect(this, 0, 0, FControl->Width(), FControl->Height());
  ReleaseDC(h, dc);
  FWindowDC = h;
}

void TControlCanvas::Release() {
  if (FWindowDC && IsWindow(FWindowDC)) {
    HDC dc = GetDC(FWindowDC);  // shows what was drawn
    ReleaseDC(FWindowDC, dc);
  }
  // Afterwards the canvas has no target, so the next Canvas call attaches afresh.
  FWindowDC = 0;
  SetTarget(nullptr);
}

// ---- TCustomControl ------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() = default;

TCanvas* TCustomControl::Canvas() {
  // Attaches on first use and only when the control has a window; otherwise the canvas is returned
  // without a target.
  if (!FCanvas->Target() && HandleAllocated()) FCanvas->AttachToWindow();
  return FCanvas.get();
}

void TCustomControl::Paint() {}

// Paint draws through the canvas on the paint DC; the guard object clears the target even if Paint
// throws.
void TCustomControl::PaintWindow(HDC DC) {
  FCanvas->Release();
  FCanvas->Attach(DC);
  struct TLeave {
    TControlCanvas* C;
    ~TLeave() { C->SetTarget(nullptr); }
  } leave{FCanvas.get()};
  Paint();
}

// ---- TGraphicControl -----------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas() {
  // Attaches only when a parent window exists to draw on.
  if (!FCanvas->Target() && FParent && FParent->HandleAllocated()) FCanvas->AttachToWindow();
  return FCanvas.get();
}

void TGraphicControl::Paint() {}

// WM_PAINT comes from the parent's PaintControls with the DC's origin already at the control's
// top-left, so Paint draws at (0,0); a null DC paints nothing. Any other message takes the normal
// path.
void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_PAINT) {
    TControl::Dispatch(Message);
    return;
  }
  auto dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc) return;
  FCanvas->Release();
  FCanvas->Attach(dc);
  struct TLeave {
    TControlCanvas* C;
    ~TLeave() { C->SetTarget(nullptr); }
  } leave{FCanvas.get()};
  Paint();
}
