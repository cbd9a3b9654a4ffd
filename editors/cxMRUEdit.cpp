/*
 * Implements the MRU editor's property set and its editor. The properties add an ellipsis button
 * and keep the item list within MaxItemCount. AddItem inserts each entered text at the top, or
 * moves an existing one there. Each NotifyChanged resyncs the button kinds, so a glyph sits on
 * either the ellipsis or the drop-down button. The editor stores its text in DoEnter and passes
 * the current text to AddItem when it posts, or when a validated text differs from that stored
 * one. A double-click cycle sets a flag that keeps its post from adding.
 */
#include "editors/cxMRUEdit.h"

#include "platform/gui/messages.h"

TcxCustomMRUEditProperties::TcxCustomMRUEditProperties(TPersistent* AOwner) : TcxCustomComboBoxProperties(AOwner) {
  // The button and list-style changes below run inside one update scope held by this object.
  TcxUpdateScope update(this);
  // SyncButtonKinds treats button 0 as the drop-down button and this one as
  // cxMRUEllipsisButtonIndex.
  TcxEditButton* ellipsis = Buttons()->Add();
  ellipsis->SetKind(bkEllipsis);
  ellipsis->SetDefault(true);
  SetDropDownListStyle(lsEditList);
}

TcxCustomEditClass TcxCustomMRUEditProperties::GetEditorClass() { return TcxMRUEdit::StaticClass(); }

void TcxCustomMRUEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomMRUEditProperties*>(Source);
  TcxUpdateScope update(this);
  TcxCustomComboBoxProperties::Assign(Source);
  // The inherited settings are copied from any source; the MRU fields only from another MRU set,
  // and assigning to itself stops here.
  if (!source || source == this) return;
  SetMaxItemCount(source->FMaxItemCount);
  SetShowEllipsis(source->FShowEllipsis);
  // The handler is copied as is, so both property sets fire the same OnButtonClick.
  OnButtonClick = source->OnButtonClick;
}

void TcxCustomMRUEditProperties::NotifyChanged() {
  // The kinds are set before the inherited notification, so its listeners see the buttons already
  // in their final state.
  SyncButtonKinds();
  TcxCustomComboBoxProperties::NotifyChanged();
}

void TcxCustomMRUEditProperties::SyncButtonKinds() {
  // FSyncingButtons stops reentry, since the setters below may notify again and come back here;
  // with fewer than two buttons there is nothing to sync.
  if (FSyncingButtons || Buttons()->Count() <= cxMRUEllipsisButtonIndex) return;
  FSyncingButtons = true;
  // Resets FSyncingButtons on every exit, including an exception thrown by a setter.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FSyncingButtons};
  SetGlyphButtonIndex(FShowEllipsis ? cxMRUEllipsisButtonIndex : 0);  // the glyph moves along
  const bool glyph = ButtonGlyph() != nullptr;
  // With a glyph: ShowEllipsis true gives button 1 the glyph and button 0 a down arrow; false
  // gives button 0 the glyph and leaves button 1 an ellipsis (hidden by SetShowEllipsis).
  Buttons()->GetButton(cxMRUEllipsisButtonIndex)->SetKind(FShowEllipsis && glyph ? bkGlyph : bkEllipsis);
  Buttons()->GetButton(0)->SetKind(!FShowEllipsis && glyph ? bkGlyph : bkDown);
}

void TcxCustomMRUEditProperties::CopyExtraDataTo(TcxCustomEditProperties* ADest) {
  TcxCustomComboBoxProperties::CopyExtraDataTo(ADest);
  // Only another MRU set receives the list; copying into itself is skipped.
  if (auto* dest = dynamic_cast<TcxCustomMRUEditProperties*>(ADest); dest && dest != this)
    dest->Items()->Assign(Items());
}

void TcxCustomMRUEditProperties::SetMaxItemCount(Integer Value) {
  // For example, -5 is stored as 0, which means no limit.
  if (Value < 0) Value = 0;
  if (FMaxItemCount == Value) return;
  TcxUpdateScope update(this);
  FMaxItemCount = Value;
  // A lower limit trims at once: 10 items with a new limit of 3 lose the last 7.
  DeleteExcessItems();
  NotifyChanged();
}

void TcxCustomMRUEditProperties::SetShowEllipsis(bool Value) {
  if (FShowEllipsis == Value) return;
  TcxUpdateScope update(this);
  FShowEllipsis = Value;
  // Button 1's visibility follows the flag; its kind is fixed later by NotifyChanged.
  if (Buttons()->Count() > cxMRUEllipsisButtonIndex) Buttons()->GetButton(cxMRUEllipsisButtonIndex)->SetVisible(Value);
  NotifyChanged();
}

void TcxCustomMRUEditProperties::DeleteExcessItems() {
  // 0 means no limit, so nothing is deleted.
  if (FMaxItemCount <= 0) return;
  TStringList* items = Items();
  while (items->Count() > FMaxItemCount) items->Delete(items->Count() - 1);
}

void TcxCustomMRUEditProperties::AddItem(const String& AText) {
  if (AText.empty()) return;
  TStringList* items = Items();
  TcxUpdateScope update(this);
  // The position of an equal entry, or a negative value when there is none.
  const Integer index = items->IndexOf(AText);
  // The text is already the newest entry, so nothing changes.
  if (index == 0) return;
  items->BeginUpdate();
  if (items->Sorted()) {
    // A sorted list keeps its order: a new text takes its sorted place.
    if (index < 0) items->Add(AText);
  } else if (index > 0) {
    // For example, adding "c" to ["a","b","c"] gives ["c","a","b"].
    items->Move(index, 0);
  } else {
    // For example, adding "d" to ["c","a","b"] gives ["d","c","a","b"].
    items->Insert(0, AText);
  }
  // With MaxItemCount 3, the previous example then loses "b" from the end.
  DeleteExcessItems();
  items->EndUpdate();
}

// ---------------------------------------------------------------------------

TcxCustomMRUEditProperties* TcxCustomMRUEdit::ActiveMRUProperties() {
  // Relies on the active properties being an MRU set, as GetPropertiesClass provides.
  return static_cast<TcxCustomMRUEditProperties*>(ActiveProperties());
}

void TcxCustomMRUEdit::AddCurrentText() {
  // A value that may not be changed is never recorded.
  if (!CanModifyValue()) return;
  ActiveMRUProperties()->AddItem(Text());
}

void TcxCustomMRUEdit::DoEnter() {
  TcxCustomComboBox::DoEnter();
  // Stored after the inherited DoEnter; ValidateAndMark compares the text against it.
  FTextOnEnter = Text();
}

void TcxCustomMRUEdit::EnterPostState() {
  TcxCustomComboBox::EnterPostState();
  // A post caused by double-click cycling does not add the stepped-to item.
  if (!FCyclingByDoubleClick) AddCurrentText();
}

void TcxCustomMRUEdit::DoButtonClick(Integer AButtonIndex) {
  // Click handlers may free the editor, so each step after a call checks the guard.
  TcxDestroyGuard guard(this);
  TcxCustomComboBox::DoButtonClick(AButtonIndex);
  // Only clicks on the ellipsis button reach the MRU handlers, and only after the inherited
  // handling has run.
  if (!guard.Alive() || AButtonIndex != cxMRUEllipsisButtonIndex) return;
  // The editor's own property set, not the active one, which may come from a repository item.
  auto* own = static_cast<TcxCustomMRUEditProperties*>(Properties());
  own->OnButtonClick(this);
  // The repository item's handler runs second, and only if the editor survived the first one.
  if (!guard.Alive() || !RepositoryItem()) return;
  if (auto* item = dynamic_cast<TcxCustomMRUEditProperties*>(RepositoryItem()->Properties())) item->OnButtonClick(this);
}

void TcxCustomMRUEdit::DblClick() {
  // The flag is put back only on an editor that outlived the double click
  // (its handler or the step's post may free it).
  TcxDestroyGuard guard(this);
  // The previous value is kept so that a nested double click restores the state it found.
  const bool cycling = FCyclingByDoubleClick;
  FCyclingByDoubleClick = true;
  try {
    TcxCustomComboBox::DblClick();
  } catch (...) {
    if (guard.Alive()) FCyclingByDoubleClick = cycling;
    throw;
  }
  if (guard.Alive()) FCyclingByDoubleClick = cycling;
}

bool TcxCustomMRUEdit::ValidateAndMark() {
  if (!TcxCustomComboBox::ValidateAndMark()) return false;
  // Text that was left unchanged since entry is not added here.
  if (Text() != FTextOnEnter) AddCurrentText();
  return true;
}

void cxMRUEditInitialize() {
  // Registers the property class under a display name loaded from resources.
  GetEditPropertiesRegistry()->AddClass(TcxMRUEditProperties::StaticClass(), LoadResourceText(cxSEditMRUEditKind));
}

void cxMRUEditFinalize() { GetEditPropertiesRegistry()->RemoveClass(TcxMRUEditProperties::StaticClass()); }
