/*
 * Tracks the navigators to refresh when the tree list changes and maps navigator buttons onto the
 * tree list: which are enabled and what each does. The notifier keeps raw pointers without
 * duplicates. Notify walks a weak copy, so a navigator removed or freed during another's refresh
 * is skipped. Buttons move the focused node, insert or delete nodes, or pass edit, post, cancel,
 * refresh and bookmark requests to the data and editing controllers.
 */
#include "treelist/cxTLNavigator.h"

#include <algorithm>

#include "treelist/cxControlController.h"
#include "treelist/cxEditingController.h"
#include "treelist/cxTLControl.h"

// ---- TcxNavigatorControlNotifier ----------------------------------------------------------------

void TcxNavigatorControlNotifier::AddNavigator(IcxNavigator* ANavigator) {
  // A second add is ignored, so each navigator refreshes once per Notify.
  if (std::find(FNavigators.begin(), FNavigators.end(), ANavigator) == FNavigators.end())
    FNavigators.push_back(ANavigator);
}

void TcxNavigatorControlNotifier::RemoveNavigator(IcxNavigator* ANavigator) { std::erase(FNavigators, ANavigator); }

void TcxNavigatorControlNotifier::Notify() {
  // A navigator may leave (or free others) while the others refresh.
  for (const TWeakRef<IcxNavigator>& N : WeakCopy(FNavigators))
    if (N && Contains(FNavigators, N.Get())) N->RefreshNavigator();
}

// ---- The control's navigator actions ------------------------------------------------------------

bool TcxCustomTreeListControl::HasNavigatorData() const { return !VisibleColumns().empty() && AbsoluteNodeCount() > 0; }

bool TcxCustomTreeListControl::IsNavigatorButtonEnabled(TcxNavigatorButton AButton) const {
  switch (AButton) {
    // Data means at least one visible column and at least one node.
    case nbDelete: return OptionsData()->Deleting() && HasNavigatorData();
    // With data, inserting needs a focused node to insert at. An empty list still allows adding.
    case nbInsert: return OptionsData()->Inserting() && (FocusedNode() || !HasNavigatorData());
    case nbEdit:
      // Editing is offered without data when inserting is, and never while a cell editor is open.
      return OptionsData()->Editing() && (HasNavigatorData() || IsNavigatorButtonEnabled(nbInsert)) &&
             !Controller()->IsEditing();
    case nbGotoBookmark: return DataController()->IsBookmarkAvailable() && HasNavigatorData();
    default: return true;
  }
}

namespace {

// The deepest last shown node: the root's last child, then each expanded node's last child.
TcxTreeListNode* LastVisibleNode(TcxTreeListNode* ARoot) {
  TcxTreeListNode* Node = ARoot->GetLastChild();
  while (Node && Node->Expanded()) Node = Node->GetLastChild();
  return Node;
}

}  // namespace

void TcxCustomTreeListControl::DoNavigatorAction(TcxNavigatorButton AButton) {
  TcxTreeListNode* Focused = FocusedNode();
  // Paging goes through the controller's key handling, so it pages exactly as the keyboard does.
  auto Page = [&](Word AKey) { Controller()->KeyDown(AKey, 0); };
  switch (AButton) {
    case nbFirst: SetFocusedNode(GetFirstNode()); break;
    case nbPriorPage: Page(VK_PRIOR); break;
    case nbPrior:
      if (Focused && Focused->GetPrevVisible()) SetFocusedNode(Focused->GetPrevVisible());
      break;
    case nbNext:
      if (Focused && Focused->GetNextVisible()) SetFocusedNode(Focused->GetNextVisible());
      break;
    case nbNextPage: Page(VK_NEXT); break;
    case nbLast: SetFocusedNode(LastVisibleNode(Nodes()->Root())); break;
    case nbInsert: {
      // With a focused node the new node is inserted relative to it. Otherwise it is added with no
      // relative node, then focused.
      TcxTreeListNode* Node = Focused ? AddNode(nullptr, Focused, tlamInsert) : AddNode(nullptr, nullptr, tlamAdd);
      SetFocusedNode(Node);
      break;
    }
    case nbDelete: DeleteSelection(); break;
    case nbEdit:
      if (OptionsData()->Editing()) {
        DataController()->Edit();
        // The cell editor opens only when there is a focused item to edit.
        if (Controller()->FocusedItem()) EditingController()->ActivateCellEditor(Controller()->FocusedItem());
      }
      break;
    case nbPost:
      DataController()->PostRecord();
      DataController()->RefreshData();
      break;
    case nbCancel:
      DataController()->CancelRecord();
      // The record is cancelled before the open cell editor is closed.
      EditingController()->EndCellEdit(false);
      break;
    case nbRefresh: DataController()->RefreshData(true); break;
    case nbSaveBookmark: DataController()->SetBookmarkToFocused(); break;
    case nbGotoBookmark: DataController()->FocusBookmarkedRecord(); break;
  }
}
