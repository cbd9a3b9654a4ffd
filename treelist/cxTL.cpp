/*
 * Keeps a tree of nodes in sync with the records of a data controller: each node stores a record
 * index, and the owner control keeps a record-to-node table, a queue of freed records, a selection
 * list and the sorted-item list. Siblings form a doubly linked chain under a parameterless root,
 * and each node's FIndex numbers its place in that chain. Node operations go to the owner through
 * Control(), and structural changes run inside update guards, whose EndUpdate compacts freed
 * records once the outermost update ends. Visible numbering and the top row are recomputed lazily
 * whenever tlsNumberingOutOfDate is set. Streams hold a header, then one record per node in
 * pre-order, starting with the root.
 */
#include "treelist/cxTL.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/format.h"
#include "treelist/cxControlController.h"
#include "treelist/cxEditingController.h"
#include "treelist/cxTLSorting.h"

namespace {

// The three links an attach mode comes down to.
enum TLink : Integer { lnkAppendChild = 0, lnkPrependChild = 1, lnkInsertBefore = 2 };
// Indexed by the numeric value of the attach mode, so its five entries must follow the order of
// that enumeration; callers that mean "sibling of" (as MoveTo does for tlamAdd and tlamAddFirst)
// pass the sibling's parent first.
constexpr TLink cxAttachModeLinks[] = {lnkAppendChild, lnkPrependChild, lnkAppendChild, lnkPrependChild,
                                       lnkInsertBefore};

// A node record as read from a stream, before any node is made.
struct TNodeImage {
  // -1 for the root record and a data-controller record index for every other node.
  Integer RecordIndex;
  // Only the has-children and collapsed bits are kept from the streamed state.
  Integer State;
  Integer ChildCount;
  // The three stored image indexes in the order the probe node holds them.
  Integer Images[3];
};

using TUpdateGuard = TcxTreeListUpdateGuard;

// Marked noreturn, so callers can use it as a one-line check that ends the read.
[[noreturn]] void StreamError(const TResourceString& AText) { throw EcxTreeList(LoadResString(AText)); }

}  // namespace

// Ends the update the guard brackets, unless the owner was freed meanwhile. If no more exceptions
// are in flight than FPendingErrors counts, the scope is ending normally and an error from
// EndUpdate may escape (hence noexcept(false)). Otherwise the scope is already unwinding, and a
// second exception would terminate the program, so the one from EndUpdate is swallowed.
TcxTreeListUpdateGuard::~TcxTreeListUpdateGuard() noexcept(false) {
  if (!FAlive.Alive()) return;
  if (std::uncaught_exceptions() <= FPendingErrors) {
    FOwner->EndUpdate();
    return;
  }
  try {
    FOwner->EndUpdate();
  } catch (...) {
    // The scope's own error is already going to the user.
  }
}

// ---- TcxTreeListNode ----------------------------------------------------------------------------

TcxTreeListNode::TcxTreeListNode(TcxTreeListNodes* AOwner) : FOwner(AOwner) {}

TcxTreeListNode::~TcxTreeListNode() {
  // A scratch node (no owner) reads stream records and is freed quietly.
  if (!FOwner) return;
  TcxTreeListNodesOwner* C = Control();
  // When this guard ends, EndUpdate compacts the records this removal queues, once for the whole
  // subtree.
  TUpdateGuard Guard(C);
  // While the owner is destroyed its descendant's part (which handlers
  // reach) is gone already: nodes are freed silently then.
  if (!C->IsDestroying()) C->NodeRemoving(this);
  if (FParent && !C->IsDestroying()) C->DoDeletion(this);
  // Children go first. Each is marked deleting, so its own Unlink leaves alone the chain this loop
  // is walking.
  if (FCount > 0) DeleteChildren();
  C->ForgetNode(this);
  // Skipped while loading, so the record stays in the data controller and keeps its slot;
  // LoadFromStream and ClearNodesKeepingRecords rely on this.
  if (!C->IsLoading() && !C->IsDestroying()) C->NodeRemoved(this);
  // The cached top node and found item may be this node; both are dropped so no dangling pointer
  // remains.
  FOwner->FState |= tlsNumberingOutOfDate;
  if (FOwner->FTopNode == this) FOwner->FTopNode = nullptr;
  if (FOwner->FFoundItem == this) FOwner->FFoundItem = nullptr;
  // Returns at once if this node or an ancestor is marked deleting, because then the parent's
  // DeleteChildren resets the chain.
  Unlink();
}

TcxTreeListNodesOwner* TcxTreeListNode::Control() const { return FOwner->Owner(); }

// Copies the data pointer, focus, has-children flag and every item value, but no children. Values
// go through SetValues, so a focused record under edit receives them as edit values.
void TcxTreeListNode::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxTreeListNode*>(ASource);
  if (!Source) {
    inherited::Assign(ASource);
    return;
  }
  FData = Source->FData;
  // Only a focused source moves the focus; an unfocused one leaves the
  // control's focus alone unless this node held it.
  if (Source->Focused())
    SetFocused(true);
  else if (Focused())
    SetFocused(false);
  SetHasChildren(Source->HasChildren());
  for (Integer I = 0; I < ValueCount(); ++I) SetValues(I, Source->Values(I));
}

// Appends a fresh record to the data controller and enters this node in the record table, growing
// the table if needed.
Integer TcxTreeListNode::AllocateRecord() {
  TcxTreeListNodesOwner* C = Control();
  const Integer Result = C->DataController()->AppendRecord();
  FRecordIndex = Result;
  C->RegisterRecordNode(this);
  return Result;
}

// These go through the owner's AddNode with no node, which creates a node with a new record inside
// an update before linking it.
TcxTreeListNode* TcxTreeListNode::AddChild() { return Control()->AddNode(nullptr, this, tlamAddChild); }
TcxTreeListNode* TcxTreeListNode::AddChildFirst() { return Control()->AddNode(nullptr, this, tlamAddChildFirst); }
// The new node goes before ABeforeNode. With a null ABeforeNode, TcxTreeListNodes::AddNode turns
// tlamInsert into tlamAdd under the root.
TcxTreeListNode* TcxTreeListNode::InsertChild(TcxTreeListNode* ABeforeNode) {
  return Control()->AddNode(nullptr, ABeforeNode, tlamInsert);
}

void TcxTreeListNode::MoveTo(TcxTreeListNode* ADestNode, TcxTreeListNodeAttachMode AMode) {
  if (!ADestNode || ADestNode == this) return;
  // Sibling modes attach to the destination's parent. A destination that is the root has no parent
  // and ends the move.
  if (AMode == tlamAdd || AMode == tlamAddFirst) ADestNode = ADestNode->FParent;
  // Refuses to move a node into its own subtree, which would detach that subtree from the root.
  if (!ADestNode || ADestNode == this || ADestNode->HasAsParent(this)) return;
  Control()->MoveNode(this, ADestNode, AMode);
}

void TcxTreeListNode::Delete() {
  // The root (no parent) and nodes already inside a deleting subtree are left alone.
  if (!FParent || IsDeleting()) return;
  Control()->DeleteNode(this);
}

void TcxTreeListNode::DeleteChildren() {
  TUpdateGuard Guard(Control());
  // Next is saved before the delete, because the child is gone afterwards.
  for (TcxTreeListNode* Child = FFirst; Child;) {
    TcxTreeListNode* Next = Child->FNext;
    Child->FState |= tlnsDeleting;
    delete Child;
    Child = Next;
  }
  FCount = 0;
  FState &= ~tlnsHasChildren;
  FFirst = FLast = nullptr;
}

// Sibling indexes run 0..FCount-1, so the walk starts from the nearer end. For example, with
// FCount 10, index 7 walks back from FLast over 3 links. With FCount 0, the second test throws
// before FFirst is dereferenced.
TcxTreeListNode* TcxTreeListNode::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= FCount || AIndex < FFirst->FIndex || AIndex > FLast->FIndex)
    throw EcxTreeList(Format(LoadResString(cxSTreeListIndexError), {AIndex}));
  TcxTreeListNode* Result;
  if (AIndex < FCount / 2)
    for (Result = FFirst; Result->FIndex != AIndex; Result = Result->FNext) {
    }
  else
    for (Result = FLast; Result->FIndex != AIndex; Result = Result->FPrev) {
    }
  return Result;
}

// Starts at -1 because the root is counted as a parent: top-level nodes give 0 and the root itself
// gives -1.
Integer TcxTreeListNode::Level() const {
  Integer Result = -1;
  for (const TcxTreeListNode* P = FParent; P; P = P->FParent) ++Result;
  return Result;
}

bool TcxTreeListNode::HasAsParent(const TcxTreeListNode* ANode) const {
  if (!ANode) return false;
  for (const TcxTreeListNode* P = FParent; P; P = P->FParent)
    if (P == ANode) return true;
  return false;
}

// Pre-order successor. It enters the first child, or else climbs to the nearest ancestor that has
// a next sibling. The climb stops below the root, so the last node gives null. Called on the root,
// it yields the first top-level node, and SaveToStream starts there.
TcxTreeListNode* TcxTreeListNode::GetNext() const {
  if (FFirst) return FFirst;
  for (const TcxTreeListNode* N = this; N->FParent; N = N->FParent)
    if (N->FNext) return N->FNext;
  return nullptr;
}

// Pre-order predecessor: the deepest last descendant of the previous sibling, otherwise the
// parent. A top-level node gets null rather than the root.
TcxTreeListNode* TcxTreeListNode::GetPrev() const {
  if (FPrev) {
    TcxTreeListNode* Result = FPrev;
    while (Result->FLast) Result = Result->FLast;
    return Result;
  }
  return FParent && FParent->FParent ? FParent : nullptr;
}

// The same walk as GetNext, but it only descends into expanded nodes, so it steps through rows as
// they are shown.
TcxTreeListNode* TcxTreeListNode::GetNextVisible() const {
  if (Expanded()) return FFirst;
  for (const TcxTreeListNode* N = this; N->FParent; N = N->FParent)
    if (N->FNext) return N->FNext;
  return nullptr;
}

// Descends the previous sibling's expanded chain to its last shown descendant.
TcxTreeListNode* TcxTreeListNode::GetPrevVisible() const {
  if (FPrev) {
    TcxTreeListNode* Result = FPrev;
    while (Result->Expanded()) Result = Result->FLast;
    return Result;
  }
  return FParent && FParent->FParent ? FParent : nullptr;
}

void TcxTreeListNode::SetExpanded(bool AValue) {
  // Marked out of date even when nothing changes. ChangeExpanded raises the events and may still
  // refuse the change.
  FOwner->FState |= tlsNumberingOutOfDate;
  if (AValue != Expanded()) Control()->ChangeExpanded(this, AValue);
}

void TcxTreeListNode::Expand(bool ARecurse) {
  if (!HasChildren()) return;
  // One update covers the whole recursion, so the layout is rebuilt once at the end.
  TUpdateGuard Guard(Control());
  SetExpanded(true);
  if (ARecurse)
    for (TcxTreeListNode* Child = FFirst; Child; Child = Child->FNext) Child->Expand(true);
}

void TcxTreeListNode::Collapse(bool ARecurse) {
  if (!HasChildren()) return;
  TUpdateGuard Guard(Control());
  SetExpanded(false);
  if (ARecurse)
    for (TcxTreeListNode* Child = FFirst; Child; Child = Child->FNext) Child->Collapse(true);
}

bool TcxTreeListNode::CanExpand() { return Control()->CanExpand(this); }
bool TcxTreeListNode::CanCollapse() { return Control()->CanCollapse(this); }

// The flag can be cleared only while no children are linked. NodeChanged fires only if the state
// word actually changed.
void TcxTreeListNode::SetHasChildren(bool AValue) {
  const Integer Old = FState;
  if (AValue)
    FState |= tlnsHasChildren;
  else if (FCount == 0)
    FState &= ~tlnsHasChildren;
  if (FState != Old) FOwner->NodeChanged(this);
}

bool TcxTreeListNode::Focused() const {
  // A node without a record (index -1) is never focused.
  return FRecordIndex >= 0 && Control()->DataController()->GetFocusedRecordIndex() == FRecordIndex;
}

void TcxTreeListNode::SetFocused(bool AValue) {
  if (AValue)
    Control()->FocusNode(this);
  else if (Focused())
    // Only the focused node gives the focus up; another node keeps it.
    Control()->DataController()->FocusRow(-1);
}

bool TcxTreeListNode::Selected() const {
  const TcxTreeListNodesOwner* C = Control();
  // Without multi-select the focused node is the only selected one. With multi-select, FSelection
  // is searched linearly.
  if (!C->IsMultiSelect()) return Focused();
  return std::find(C->FSelection.begin(), C->FSelection.end(), this) != C->FSelection.end();
}

void TcxTreeListNode::SetSelected(bool AValue) {
  TcxTreeListNodesOwner* C = Control();
  if (!C->IsMultiSelect()) return;
  TcxDestroyGuard Alive(this);  // the selection handler may free the node (or the control)
  C->SelectNode(this, AValue);
  if (Alive.Alive()) Repaint(false);
}

// The root is never visible. A node is visible when every ancestor below the root is expanded, so
// a top-level node always is.
bool TcxTreeListNode::IsVisible() const {
  if (!FParent) return false;
  for (const TcxTreeListNode* P = FParent; P->FParent; P = P->FParent)
    if (!P->Expanded()) return false;
  return true;
}

Integer TcxTreeListNode::VisibleIndex() const {
  if (!IsVisible()) return -1;
  // While the control is locked, NumberVisibleNodes resets and numbers nothing, so the value
  // computed last is returned.
  FOwner->NumberVisibleNodes(Control()->IsLocked());
  return FVisibleIndex;
}

bool TcxTreeListNode::IsFirstVisible() const { return IsVisible() && FOwner->Root()->FFirst == this; }
bool TcxTreeListNode::IsLastVisible() const { return IsVisible() && !GetNextVisible(); }

// Expands ancestors from the nearest one upward. The walk stops as soon as a handler refuses an
// expansion, and the node is scrolled into view only if it ended up visible.
void TcxTreeListNode::MakeVisible() {
  if (!IsVisible() && FParent) {
    TUpdateGuard Guard(Control());
    for (TcxTreeListNode* P = FParent; P->FParent; P = P->FParent) {
      if (!P->Expanded()) P->SetExpanded(true);
      if (!P->Expanded()) break;
    }
  }
  if (IsVisible()) Control()->MakeNodeVisible(this);
}

// All three come from the owner's GetNodeImageIndex, which returns the stored index for the type.
Integer TcxTreeListNode::ImageIndex() const { return Control()->GetNodeImageIndex(this, tlitImageIndex); }
Integer TcxTreeListNode::SelectedIndex() const { return Control()->GetNodeImageIndex(this, tlitSelectedIndex); }
Integer TcxTreeListNode::StateIndex() const { return Control()->GetNodeImageIndex(this, tlitStateIndex); }

void TcxTreeListNode::Repaint(bool ARecalculate) { Control()->RepaintNode(this, ARecalculate); }
bool TcxTreeListNode::IsGroupNode() { return Control()->IsGroupNode(this); }
bool TcxTreeListNode::IsHotTrack() const { return Control()->IsHotTrackNode(this); }
TRect TcxTreeListNode::NodeCellsBounds(bool ACellsOnly) { return Control()->NodeCellsBounds(this, ACellsOnly); }

Variant TcxTreeListNode::Values(Integer AIndex) const {
  return Control()->DataController()->GetValue(FRecordIndex, AIndex);
}

// While the dataset is in edit state and this record holds the focus, the value goes into the edit
// buffer, so the open editor shows it. Otherwise it is written to the record directly.
void TcxTreeListNode::SetValues(Integer AIndex, const Variant& AValue) {
  TcxCustomDataController* DC = Control()->DataController();
  if ((DC->GetEditState() & dceEdit) && DC->GetFocusedRecordIndex() == FRecordIndex)
    DC->SetItemEditValue(AIndex, AValue, evsValue);
  else
    DC->SetValue(FRecordIndex, AIndex, AValue);
}

String TcxTreeListNode::Texts(Integer AIndex) const { return Control()->GetNodeText(this, AIndex); }
Integer TcxTreeListNode::ValueCount() const { return Control()->GetItemCount(); }

void TcxTreeListNode::AlphaSort(bool ARecurse) { SortingManager()->SortChildren(this, nullptr, ARecurse); }
void TcxTreeListNode::SortByCompare(const TcxTreeListCompareFunc& ACompare, bool ARecurse) {
  SortingManager()->SortChildren(this, ACompare, ARecurse);
}

// The child count is present only when the has-children bit is set, matching WriteNodeData.
void TcxTreeListNode::ReadNodeData(TBinaryReader& AReader) {
  FRecordIndex = AReader.ReadInteger();
  FState = AReader.ReadInteger();
  FCount = (FState & tlnsHasChildren) ? AReader.ReadInteger() : 0;
}

void TcxTreeListNode::WriteNodeData(TBinaryWriter& AWriter) {
  // The bit is set first, so a node that reports children writes a count the reader expects.
  if (HasChildren()) FState |= tlnsHasChildren;
  AWriter.WriteInteger(FRecordIndex);
  AWriter.WriteInteger(FState);
  if (FCount > 0 || (FState & tlnsHasChildren)) AWriter.WriteInteger(FCount);
}

// Hook for subclasses; the unbound node appends its three image indexes after the base fields.
void TcxTreeListNode::ReadNodeFromStream(TBinaryReader& AReader) { ReadNodeData(AReader); }
void TcxTreeListNode::WriteNodeToStream(TBinaryWriter& AWriter) { WriteNodeData(AWriter); }

// A node counts as deleting when it or any ancestor carries tlnsDeleting, so every node of a
// subtree being freed reports true.
bool TcxTreeListNode::IsDeleting() const {
  for (const TcxTreeListNode* N = this; N; N = N->FParent)
    if (N->FState & tlnsDeleting) return true;
  return false;
}

// Takes the node out of its sibling chain. A node whose own chain is being
// freed stays where it is: its parent frees it.
void TcxTreeListNode::Unlink() {
  if (!FParent || IsDeleting()) return;
  TcxTreeListNode* Parent = FParent;
  // Renumbering happens before the links change: removing index 2 of 5 gives the old 3 and 4 the
  // indexes 2 and 3.
  RenumberFrom(FNext, FIndex);
  --Parent->FCount;
  if (Parent->FFirst == this) Parent->FFirst = FNext;
  if (Parent->FLast == this) Parent->FLast = FPrev;
  // A parent left without children loses the flag and is marked collapsed.
  if (Parent->FCount == 0) {
    Parent->FState &= ~tlnsHasChildren;
    Parent->FState |= tlnsCollapsed;
  }
  if (FPrev) FPrev->FNext = FNext;
  if (FNext) FNext->FPrev = FPrev;
  FParent = FNext = FPrev = nullptr;
}

// The caller has already spliced FPrev/FNext and the parent's FFirst/FLast. Numbering restarts at
// the previous sibling, or at 0, so every later sibling shifts by one. For example, inserting
// after index 1 gives this node 2 and the old 2 becomes 3.
void TcxTreeListNode::LinkChild(TcxTreeListNode* AParent) {
  FParent = AParent;
  ++AParent->FCount;
  if (FPrev)
    RenumberFrom(FPrev, FPrev->FIndex);
  else
    RenumberFrom(this, 0);
  FOwner->NodeChanged(nullptr);
}

void TcxTreeListNode::RenumberFrom(TcxTreeListNode* AStart, Integer AIndex) {
  for (TcxTreeListNode* N = AStart; N; N = N->FNext) N->FIndex = AIndex++;
}

// The state word is cleared, so the root carries no collapsed bit.
TcxTreeListRootNode::TcxTreeListRootNode(TcxTreeListNodes* AOwner) : TcxTreeListNode(AOwner) { FState = 0; }

// New unbound nodes get image 0, selected image 0 and no state image (-1).
TcxUnboundTreeListNode::TcxUnboundTreeListNode(TcxTreeListNodes* AOwner) : TcxTreeListNode(AOwner) {
  SetStoredImageIndex(tlitImageIndex, 0);
  SetStoredImageIndex(tlitSelectedIndex, 0);
  SetStoredImageIndex(tlitStateIndex, -1);
}

// Image indexes are copied only from another unbound node; other sources leave them as they are.
void TcxUnboundTreeListNode::Assign(TPersistent* ASource) {
  inherited::Assign(ASource);
  if (auto* Source = dynamic_cast<TcxUnboundTreeListNode*>(ASource))
    for (auto Type : {tlitImageIndex, tlitSelectedIndex, tlitStateIndex})
      SetStoredImageIndex(Type, Source->StoredImageIndex(Type));
}

void TcxUnboundTreeListNode::ReadNodeFromStream(TBinaryReader& AReader) {
  inherited::ReadNodeFromStream(AReader);
  for (auto Type : {tlitImageIndex, tlitSelectedIndex, tlitStateIndex})
    SetStoredImageIndex(Type, AReader.ReadInteger());
}

void TcxUnboundTreeListNode::WriteNodeToStream(TBinaryWriter& AWriter) {
  inherited::WriteNodeToStream(AWriter);
  for (auto Type : {tlitImageIndex, tlitSelectedIndex, tlitStateIndex}) AWriter.WriteInteger(StoredImageIndex(Type));
}

// ---- TcxTreeListNodes ---------------------------------------------------------------------------

TcxTreeListNodes::TcxTreeListNodes(TcxTreeListNodesOwner* AOwner)
    : FOwner(AOwner), FRoot(std::make_unique<TcxTreeListRootNode>(this)) {}

TcxTreeListNodes::~TcxTreeListNodes() {
  // The root's destructor frees the whole tree inside one update.
  TUpdateGuard Guard(FOwner);
  FRoot.reset();
}

TcxCustomDataController* TcxTreeListNodes::DataController() const { return FOwner->DataController(); }

void TcxTreeListNodes::SetLoading(bool AValue) {
  if (AValue)
    FState |= tlsLoading;
  else
    FState &= ~tlsLoading;
}

TcxTreeListNode* TcxTreeListNodes::AddNode(TcxTreeListNode* ANode, TcxTreeListNode* ARelative,
                                           TcxTreeListNodeAttachMode AMode) {
  // With no node given, the owner creates one with a record and calls back here to link it.
  if (!ANode) return FOwner->AddNode(nullptr, ARelative, AMode);
  if (!ARelative && AMode == tlamInsert) AMode = tlamAdd;
  if (!ARelative) ARelative = FRoot.get();
  TLink Link = cxAttachModeLinks[AMode];
  // The root has no siblings: inserting before it appends under it.
  if (Link == lnkInsertBefore && !ARelative->FParent) Link = lnkAppendChild;
  // A node never goes into its own subtree, nor is freed while being moved.
  // (A node without children is nobody's ancestor: new nodes skip the walk.)
  if (ARelative == ANode || (ANode->FFirst && ARelative->HasAsParent(ANode)) || ANode->IsDeleting()) return ANode;
  // Listeners hear of the attach before any link changes.
  FOwner->NodeAttaching(ANode, ARelative, Link);

  TcxTreeListNode* Parent = Link == lnkInsertBefore ? ARelative->FParent : ARelative;
  // Unlink also clears FPrev and FNext. The append and prepend cases rely on that for the link
  // they do not set. A new node has no parent, so for it Unlink does nothing.
  ANode->Unlink();
  switch (Link) {
    case lnkAppendChild:
      ANode->FPrev = Parent->FLast;
      if (Parent->FLast)
        Parent->FLast->FNext = ANode;
      else
        Parent->FFirst = ANode;
      Parent->FLast = ANode;
      break;
    case lnkPrependChild:
      ANode->FNext = Parent->FFirst;
      if (Parent->FFirst)
        Parent->FFirst->FPrev = ANode;
      else
        Parent->FLast = ANode;
      Parent->FFirst = ANode;
      break;
    case lnkInsertBefore:
      ANode->FPrev = ARelative->FPrev;
      ANode->FNext = ARelative;
      if (ARelative->FPrev)
        ARelative->FPrev->FNext = ANode;
      else
        Parent->FFirst = ANode;
      ARelative->FPrev = ANode;
      break;
  }
  ANode->LinkChild(Parent);
  NodesChanged();
  return ANode;
}

// Returns at once when the owner's record table is empty.
void TcxTreeListNodes::Clear() {
  if (FOwner->FRecordNodes.empty()) return;
  TUpdateGuard Guard(FOwner);
  FRoot->DeleteChildren();
  FTopIndex = 0;
  FTopNode = nullptr;
  FTopIndexAfterUpdate = -1;
  // The whole state word is replaced, leaving only the out-of-date mark.
  FState = tlsNumberingOutOfDate;
  // Runs here, inside the guard: NodeRemoved skips compaction while the control is locked.
  FOwner->CompactRecords();
  FOwner->LayoutChanged();
}

void TcxTreeListNodes::NodesChanged() {
  FFoundItem = nullptr;
  FState |= tlsNumberingOutOfDate;
  FOwner->LayoutChanged();
}

// A null node means the structure changed rather than one node.
void TcxTreeListNodes::NodeChanged(TcxTreeListNode* ANode) {
  if (ANode)
    FOwner->NodeChangedNotify(ANode);
  else
    NodesChanged();
}

void TcxTreeListNodes::NumberVisibleNodes(bool ALocked) {
  // While locked, the shown top index is saved for after the update, and the counts are reset.
  // FVisibleCount -1 tells later readers nothing has been numbered.
  if (ALocked) {
    KeepTopIndexForUpdate();
    FMaxLevel = 0;
    FVisibleCount = -1;
    FTopIndex = 0;
    FTopNode = nullptr;
    return;
  }
  if (FTopIndexAfterUpdate >= 0) {
    FTopIndex = std::exchange(FTopIndexAfterUpdate, -1);
    FTopNode = nullptr;
  }
  // Fresh numbering with a known top node needs no walk.
  if (!(FState & tlsNumberingOutOfDate) && FTopNode) return;
  FMaxLevel = -1;
  FTopNode = nullptr;
  if (FTopIndex < 0) FTopIndex = 0;
  Integer Count = 0;
  Integer Depth = 0;
  // Pre-order walk over shown nodes, where Count is the visible index of N. For example, A
  // expanded with children a1 and a2, followed by B, numbers A=0, a1=1, a2=2, B=3, with FMaxLevel
  // 1. The top node becomes the last node with Count <= FTopIndex, so a top index of 6 lands on B
  // and is then reduced to 3.
  for (TcxTreeListNode* N = FRoot->FFirst; N;) {
    FMaxLevel = std::max(FMaxLevel, Depth);
    if (Count <= FTopIndex) FTopNode = N;
    N->FVisibleIndex = Count++;
    if (N->Expanded()) {
      N = N->FFirst;
      ++Depth;
      continue;
    }
    // Climbs until a node has a next sibling. Reaching the root ends the walk.
    while (N && !N->FNext) {
      N = N->FParent;
      --Depth;
      if (N == FRoot.get()) N = nullptr;
    }
    if (N) N = N->FNext;
  }
  FVisibleCount = Count;
  // A top index past the last visible node comes back to it.
  if (FTopIndex >= FVisibleCount) FTopIndex = std::max(FVisibleCount - 1, 0);
  FState &= ~tlsNumberingOutOfDate;
}

// Clamps AIndex to the shown range and returns it as the index actually found. The walk starts
// from whichever point is nearest: the first node, the top node or the last shown node. For
// example, with 100 rows and top 40, index 30 walks back from the top node, 10 walks forward from
// the first node, 80 walks back from the last node, and 50 walks forward from the top node.
TcxTreeListNode* TcxTreeListNodes::GetNodeByVisibleIndex(Integer& AIndex) {
  NumberVisibleNodes(FOwner->IsLocked());
  if (FVisibleCount <= 0) {
    AIndex = 0;
    return nullptr;
  }
  AIndex = std::clamp(AIndex, 0, FVisibleCount - 1);
  // After a locked reset there is no top node, so the walk falls back to the first row. Otherwise
  // FTopIndex is brought in line with the top node's current number.
  if (!FTopNode) {
    FTopNode = FRoot->FFirst;
    FTopIndex = 0;
  } else if (FTopNode->FVisibleIndex != FTopIndex) {
    FTopIndex = FTopNode->FVisibleIndex;
  }
  auto Forward = [&](TcxTreeListNode* N) {
    while (N && N->FVisibleIndex != AIndex) N = N->GetNextVisible();
    return N;
  };
  auto Backward = [&](TcxTreeListNode* N) {
    while (N && N->FVisibleIndex != AIndex) N = N->GetPrevVisible();
    return N;
  };
  TcxTreeListNode* Result;
  if (AIndex < FTopIndex) {
    Result = AIndex > FTopIndex / 2 ? Backward(FTopNode) : Forward(FRoot->FFirst);
  } else if (AIndex > (FVisibleCount + FTopIndex) / 2) {
    // The last shown node is found by descending the last children of the expanded chain.
    TcxTreeListNode* Last = FRoot->FLast;
    while (Last->Expanded()) Last = Last->FLast;
    Result = Backward(Last);
  } else {
    Result = Forward(FTopNode);
  }
  AIndex = Result ? Result->FVisibleIndex : 0;
  return Result;
}

// Returns -1 while the control is locked, because the locked branch of NumberVisibleNodes sets
// that.
Integer TcxTreeListNodes::ShownNodeCount() {
  NumberVisibleNodes(FOwner->IsLocked());
  return FVisibleCount;
}

// Returns 0 while locked and -1 when no node is shown.
Integer TcxTreeListNodes::MaxLevel() {
  NumberVisibleNodes(FOwner->IsLocked());
  return FMaxLevel;
}

void TcxTreeListNodes::KeepTopIndexForUpdate() {
  // The first time only: later the top index is no longer the shown one.
  if (FVisibleCount >= 0 && FTopIndexAfterUpdate < 0) FTopIndexAfterUpdate = FTopIndex;
}

// A negative value becomes 0. Dropping the top node makes the next unlocked numbering apply it.
void TcxTreeListNodes::SetTopIndexAfterUpdate(Integer AValue) {
  FTopIndexAfterUpdate = std::max(AValue, 0);
  FTopNode = nullptr;
}

void TcxTreeListNodes::SetShownTopIndex(Integer AValue) {
  Integer Index = AValue;
  FTopNode = GetNodeByVisibleIndex(Index);
  FTopIndex = Index;
  // The index is clamped by GetNodeByVisibleIndex; the layout is redone only when a non-negative
  // index was asked for.
  if (AValue >= 0) FOwner->LayoutChanged();
}

Integer TcxTreeListNodes::AbsoluteCount() const { return FOwner->AbsoluteNodeCount(); }
// AIndex is a record index, not a tree position.
TcxTreeListNode* TcxTreeListNodes::AbsoluteItems(Integer AIndex) const { return FOwner->GetNodeByRecord(AIndex); }

void TcxTreeListNodes::SaveToStream(TStream* AStream) {
  const Int64 Start = AStream->Position();
  TBinaryWriter Writer(AStream);
  // Reserves the header (version and size) and fills it in after the nodes, once the size is
  // known.
  Writer.WriteCardinal(0);
  Writer.WriteCardinal(0);
  for (TcxTreeListNode* N = FRoot.get(); N; N = N->GetNext()) N->WriteNodeToStream(Writer);
  const Int64 End = AStream->Position();
  AStream->SetPosition(Start);
  // The stored size counts the header and every node record from Start to End.
  FOwner->WriteStreamHeader(Writer, Cardinal(End - Start));
  AStream->SetPosition(End);
}

void TcxTreeListNodes::LoadFromStream(TStream* AStream) {
  const Int64 Start = AStream->Position();
  // The header's size must equal every byte from here to the end, so the saved block has to be the
  // stream's tail.
  const Int64 Length = AStream->Size() - Start;
  const Integer RecordCount = DataController()->GetRecordCount();
  std::vector<TNodeImage> Images;
  {
    // Read and check everything before the tree is touched.
    std::unique_ptr<TcxTreeListNode> NodeProbe(FOwner->NewNode());
    // Made by NewNode, the probe reads the same record layout as the real nodes. With no owner,
    // its destructor returns at once.
    NodeProbe->FOwner = nullptr;
    // Gives each child at least this many bytes. For example, a count of 1000 with 12-byte records
    // needs 12000 bytes left, or the stream is rejected.
    const Integer RecordSize = NodeProbe->MinStreamRecordSize();
    TBinaryReader Reader(AStream);
    FOwner->ReadStreamHeader(Reader, Length);
    std::vector<bool> RecordUsed(size_t(RecordCount), false);
    // Children still to read on each open level; the root opens the first.
    std::vector<Integer> Pending;
    // The root is a plain node; the rest are of the owner's node class.
    TcxTreeListRootNode RootProbe(nullptr);
    try {
      do {
        const bool IsRoot = Images.empty();
        TcxTreeListNode* Probe = IsRoot ? &RootProbe : NodeProbe.get();
        Probe->ReadNodeFromStream(Reader);
        const Integer R = Probe->FRecordIndex;
        // The root must carry -1. Every other record index must be in range and used only once.
        if (IsRoot ? R != -1 : (R < 0 || R >= RecordCount || RecordUsed[size_t(R)]))
          StreamError(cxSTreeListStreamRecord);
        if (!IsRoot) RecordUsed[size_t(R)] = true;
        const Int64 Left = AStream->Size() - AStream->Position();
        if (Probe->FCount < 0 || Int64(Probe->FCount) * RecordSize > Left) StreamError(cxSTreeListStreamChildCount);
        Images.push_back({R,
                          Probe->FState & (tlnsHasChildren | tlnsCollapsed),
                          Probe->FCount,
                          {Probe->FImageIndexes[0], Probe->FImageIndexes[1], Probe->FImageIndexes[2]}});
        // Pending holds the children still expected on each open level. For example, a root with
        // 2, A with 1, then a1 and B gives [2], [1,1], [1], empty.
        if (!IsRoot && !Pending.empty()) --Pending.back();
        if (Probe->FCount > 0) {
          // Caps the nesting at cxTreeListMaxStreamDepth levels below the root.
          if (Integer(Pending.size()) >= cxTreeListMaxStreamDepth + 1) StreamError(cxSTreeListStreamDepth);
          Pending.push_back(Probe->FCount);
        }
        while (!Pending.empty() && Pending.back() == 0) Pending.pop_back();
      } while (!Pending.empty());
    } catch (const EReadError&) {
      // A short read surfaces as the general invalid-stream error.
      StreamError(cxSTreeListInvalidStream);
    }
    if (AStream->Position() != AStream->Size()) StreamError(cxSTreeListInvalidStream);
    // Together with the uniqueness test, this makes each data-controller record belong to exactly
    // one node.
    if (Integer(Images.size()) - 1 != RecordCount) StreamError(cxSTreeListStreamRecord);
  }

  TUpdateGuard Guard(FOwner);
  const bool WasLoading = FOwner->IsLoading();
  // Owner loading keeps node destructors from freeing records. Nodes loading (below) keeps
  // CreateNode from appending records, because the records already exist.
  FOwner->SetLoading(true);
  FRoot->DeleteChildren();
  // The table is sized to the record count and filled as nodes are made.
  FOwner->FRecordNodes.assign(size_t(RecordCount), nullptr);
  FOwner->FFreedRecords.clear();
  FOwner->FSelection.clear();
  SetLoading(true);
  // The parent of each open level and the children it still waits for.
  std::vector<std::pair<TcxTreeListNode*, Integer>> Open{{FRoot.get(), Images[0].ChildCount}};
  for (size_t I = 1; I < Images.size(); ++I) {
    while (Open.back().second == 0) Open.pop_back();
    const TNodeImage& Image = Images[I];
    TcxTreeListNode* Node = FOwner->CreateNode();
    Node->FRecordIndex = Image.RecordIndex;
    Node->FState = Image.State;
    std::copy(std::begin(Image.Images), std::end(Image.Images), Node->FImageIndexes);
    FOwner->FRecordNodes[size_t(Image.RecordIndex)] = Node;
    // Appending to the open parent keeps the stream's sibling order.
    AddNode(Node, Open.back().first, tlamAddChild);
    --Open.back().second;
    if (Image.ChildCount > 0) Open.emplace_back(Node, Image.ChildCount);
  }
  SetLoading(false);
  FOwner->SetLoading(WasLoading);
  FTopNode = nullptr;
  FTopIndex = 0;
  NodesChanged();
}

// ---- TcxTreeListNodesOwner ----------------------------------------------------------------------

TcxTreeListNodesOwner::TcxTreeListNodesOwner(TComponent* AOwner)
    : TcxExtEditingControl(AOwner), FNodes(std::make_unique<TcxTreeListNodes>(this)) {}

TcxTreeListNodesOwner::~TcxTreeListNodesOwner() {
  // The nodes leave without compacting (their records go with the data
  // controller) and without a layout of the half-destroyed control.
  FDestroying = true;
  // A base lock with no matching end keeps the half-destroyed control from laying out.
  TcxEditingControl::BeginUpdate();
  FNodes.reset();
}

void TcxTreeListNodesOwner::RemoveItem(TcxCustomInplaceEditContainer* AItem) {
  // Read before the base removal, which may renumber the item.
  const Integer Index = AItem->ItemIndex();
  TcxEditingControl::RemoveItem(AItem);
  if (Index < 0) return;
  // The sorted-items list names items by index: the later ones move up.
  std::erase_if(FSortedItems, [&](const auto& E) { return E.first == Index; });
  for (auto& Entry : FSortedItems)
    if (Entry.first > Index) --Entry.first;
}

void TcxTreeListNodesOwner::ExchangeContainerItems(Integer AIndex1, Integer AIndex2) {
  const Integer Count = ItemCount();
  if (AIndex1 == AIndex2 || AIndex1 < 0 || AIndex2 < 0 || AIndex1 >= Count || AIndex2 >= Count) return;
  TcxEditingControl::ExchangeContainerItems(AIndex1, AIndex2);
  for (auto& Entry : FSortedItems) {
    if (Entry.first == AIndex1) Entry.first = AIndex2;
    else if (Entry.first == AIndex2) Entry.first = AIndex1;
  }
  // Field references in FSortInfo follow item positions, so they are rebuilt after the swap.
  BuildSortInfo();
}

void TcxTreeListNodesOwner::BeginUpdate() { TcxEditingControl::BeginUpdate(); }

void TcxTreeListNodesOwner::EndUpdate() {
  // Still locked: the compaction's own bracket and the data controller's
  // notices (the base ends its update) do not end the update.
  try {
    // Only the outermost end compacts, while the lock still holds. If compaction throws, the base
    // EndUpdate still runs so the lock count does not stay raised.
    if (LockCount() == 1 && DataController() && !FDestroying) CompactRecords();
  } catch (...) {
    TcxEditingControl::EndUpdate();
    throw;
  }
  TcxEditingControl::EndUpdate();
}

TcxTreeListNode* TcxTreeListNodesOwner::NewNode() { return new TcxUnboundTreeListNode(FNodes.get()); }

// Nodes made during LoadFromStream take the record named in the stream instead of a new one.
TcxTreeListNode* TcxTreeListNodesOwner::CreateNode() {
  TcxTreeListNode* Result = NewNode();
  if (!FNodes->IsLoading()) {
    try {
      Result->AllocateRecord();
    } catch (...) {
      // With no owner, the destructor of the failed node returns at once, so a record that was
      // never registered is not freed.
      Result->FOwner = nullptr;
      delete Result;
      throw;
    }
  }
  // Marks that a resort is due.
  FSortPending = true;
  return Result;
}

void TcxTreeListNodesOwner::AttachNodeRecord(TcxTreeListNode* ANode, Integer ARecordIndex) {
  ANode->FRecordIndex = ARecordIndex;
  // A negative index leaves the node out of the record table.
  if (ARecordIndex >= 0) RegisterRecordNode(ANode);
}

void TcxTreeListNodesOwner::ClearNodesKeepingRecords() {
  // The loading flag is raised while children are freed, so records are kept, and it is restored
  // on both the normal and the throwing path.
  const bool WasLoading = std::exchange(FLoading, true);
  try {
    FNodes->FRoot->DeleteChildren();
  } catch (...) {
    FLoading = WasLoading;
    throw;
  }
  FLoading = WasLoading;
  // Rebuilt inside an update, the tree opens at the same top row afterwards.
  if (IsLocked()) FNodes->KeepTopIndexForUpdate();
  FNodes->FTopIndex = 0;
  FNodes->FTopNode = nullptr;
  FNodes->FFoundItem = nullptr;
  FNodes->FState |= tlsNumberingOutOfDate;
  // Records stay in the data controller, but no node maps to them any more.
  FRecordNodes.clear();
  FFreedRecords.clear();
  FSelection.clear();
  LayoutChanged();
}

void TcxTreeListNodesOwner::RegisterRecordNode(TcxTreeListNode* ANode) {
  const size_t R = size_t(ANode->FRecordIndex);
  // Gaps are filled with nulls: index 7 on a table of size 3 gives size 8, with slots 3 to 6 null.
  if (FRecordNodes.size() <= R) FRecordNodes.resize(R + 1, nullptr);
  FRecordNodes[R] = ANode;
}

TcxTreeListNode* TcxTreeListNodesOwner::AddNode(TcxTreeListNode* ANode, TcxTreeListNode* ARelative,
                                                TcxTreeListNodeAttachMode AMode) {
  // A listener told of the new node may free the tree; the node goes with
  // it. A node made here is linked before its update ends, so that it is
  // in the tree whatever the listeners at the end do.
  const TcxDestroyGuard Owner(this);
  TcxTreeListNode* Result;
  if (!ANode) {
    TUpdateGuard Guard(this);
    // Freed records are deleted before the new record is appended.
    CompactRecords();
    Result = FNodes->AddNode(CreateNode(), ARelative, AMode);
  } else {
    Result = FNodes->AddNode(ANode, ARelative, AMode);
  }
  return Owner.Alive() ? Result : nullptr;
}

void TcxTreeListNodesOwner::MoveNode(TcxTreeListNode* ANode, TcxTreeListNode* ATarget,
                                     TcxTreeListNodeAttachMode AMode) {
  if (!ANode || !ATarget || ANode == ATarget || ATarget->HasAsParent(ANode)) return;
  // Adding a node as a child of its current parent is skipped, so it keeps its place instead of
  // moving to the end.
  if (AMode == tlamAddChild && ANode->Parent() == ATarget) return;
  FNodes->AddNode(ANode, ATarget, AMode);
}

TcxTreeListNode* TcxTreeListNodesOwner::CopyNode(TcxTreeListNode* ASource, TcxTreeListNode* ATarget) {
  // The source subtree is taken down first (depth first, each node before
  // its children, with each entry's parent slot), so a copy into the
  // source's own subtree copies the subtree as it was instead of chasing its
  // own new nodes. The copies are made in that order.
  std::vector<std::pair<TcxTreeListNode*, Integer>> Shape;
  // Slot -1 means the copy of ASource goes under ATarget.
  std::vector<std::pair<TcxTreeListNode*, Integer>> Pending{{ASource, -1}};
  while (!Pending.empty()) {
    const auto [Node, ParentSlot] = Pending.back();
    Pending.pop_back();
    const Integer Slot = Integer(Shape.size());
    Shape.emplace_back(Node, ParentSlot);
    // The first child is taken next.
    for (TcxTreeListNode* C = Node->GetLastChild(); C; C = C->FPrev) Pending.emplace_back(C, Slot);
  }
  TUpdateGuard Guard(this);
  std::vector<TcxTreeListNode*> Copies;
  Copies.reserve(Shape.size());
  for (const auto& [Source, ParentSlot] : Shape) {
    // Each copy gets a new record and is appended to its parent's copy. Shape lists siblings first
    // to last, so sibling order is kept.
    TcxTreeListNode* Copy = AddNode(nullptr, ParentSlot < 0 ? ATarget : Copies[size_t(ParentSlot)], tlamAddChild);
    for (Integer I = 0; I < ItemCount(); ++I) Copy->SetValues(I, Source->Values(I));
    // Only the has-children and collapsed bits come from the source; the copy keeps its own other
    // bits.
    Copy->FState =
        (Copy->FState & ~(tlnsHasChildren | tlnsCollapsed)) | (Source->FState & (tlnsHasChildren | tlnsCollapsed));
    Copy->FData = Source->FData;
    Copies.push_back(Copy);
  }
  // The first copy made is the copy of ASource itself.
  return Copies.front();
}

void TcxTreeListNodesOwner::ChangeExpanded(TcxTreeListNode* ANode, bool AExpand) {
  // Nothing happens while the structure is outdated, when the node is already in that state, or
  // when it has no children.
  if (IsStructureOutdated() || ANode->Expanded() == AExpand || !ANode->HasChildren()) return;
  // The OnExpanding/OnCollapsing and OnExpanded/OnCollapsed handlers may free
  // the control (its nodes with it).
  TcxDestroyGuard guard(this);
  if (AExpand ? !ANode->CanExpand() : !ANode->CanCollapse()) return;
  if (!guard.Alive()) return;
  // A node that would hide the edited one first ends the edit: a value the
  // editor refuses keeps the node open and the editor in sight.
  if (!AExpand && Controller() && Controller()->IsEditing()) {
    TcxTreeListNode* Edited = GetNodeByRecord(DataController()->GetFocusedRecordIndex());
    if (Edited && Edited->HasAsParent(ANode) && !Controller()->EditingController()->EndCellEdit(true)) return;
  }
  Integer State = ANode->FState;
  if (AExpand)
    State &= ~(tlnsCollapsed | tlnsHasChildren);
  else
    State |= tlnsCollapsed | tlnsHasChildren;
  // The flag then follows the linked children. For example, expanding a node flagged has-children
  // but with FCount 0 clears the flag.
  if (ANode->FCount > 0)
    State |= tlnsHasChildren;
  else
    State &= ~tlnsHasChildren;
  ANode->FState = State;
  if (AExpand)
    DoExpanded(ANode);
  else
    DoCollapsed(ANode);
  // The expanded or collapsed handler may have freed the control.
  if (!guard.Alive()) return;
  FNodes->FState |= tlsNumberingOutOfDate;
  LayoutChanged();
}

// Each top-level node expands its subtree recursively, and one update covers them all.
void TcxTreeListNodesOwner::ExpandAllNodes() {
  TUpdateGuard Guard(this);
  for (TcxTreeListNode* N = FNodes->Root()->GetFirstChild(); N; N = N->GetNextSibling()) N->Expand(true);
}

void TcxTreeListNodesOwner::CollapseAllNodes() {
  TUpdateGuard Guard(this);
  for (TcxTreeListNode* N = FNodes->Root()->GetFirstChild(); N; N = N->GetNextSibling()) N->Collapse(true);
}

TcxTreeListNode* TcxTreeListNodesOwner::GetNodeByRecord(Integer ARecordIndex) const {
  // Negative or out-of-range indexes give null.
  return ARecordIndex >= 0 && size_t(ARecordIndex) < FRecordNodes.size() ? FRecordNodes[size_t(ARecordIndex)] : nullptr;
}

void TcxTreeListNodesOwner::SetMultiSelect(bool AValue) {
  FMultiSelect = AValue;
  // Leaving multi-select empties the list without a SelectionChanged notice.
  if (!AValue) FSelection.clear();
}

// OnCanSelectNode is asked only when adding. Duplicates and missing entries return early, so
// SelectionChanged fires only on a real change.
void TcxTreeListNodesOwner::SelectNode(TcxTreeListNode* ANode, bool ASelect) {
  const auto It = std::find(FSelection.begin(), FSelection.end(), ANode);
  if (ASelect) {
    if (!DoCanSelectNode(ANode) || It != FSelection.end()) return;
    FSelection.push_back(ANode);
  } else {
    if (It == FSelection.end()) return;
    FSelection.erase(It);
  }
  SelectionChanged();
}

void TcxTreeListNodesOwner::FocusNode(TcxTreeListNode* ANode) {
  // A node without a record cannot take the focus.
  if (ANode->RecordIndex() >= 0) DataController()->FocusRecord(ANode->RecordIndex());
}

Integer TcxTreeListNodesOwner::GetNodeImageIndex(const TcxTreeListNode* ANode, TcxTreeListImageIndexType AType) const {
  return ANode->StoredImageIndex(AType);
}

bool TcxTreeListNodesOwner::CanExpand(TcxTreeListNode* ANode) { return ANode->HasChildren() && DoExpanding(ANode); }

bool TcxTreeListNodesOwner::CanCollapse(TcxTreeListNode* ANode) { return ANode->HasChildren() && DoCollapsing(ANode); }

// Allow starts true, and the handler may clear it; the same holds for the collapsing and
// can-select handlers below.
bool TcxTreeListNodesOwner::DoExpanding(TcxTreeListNode* ANode) {
  bool Allow = true;
  RaiseEvent(OnExpanding, this, ANode, Allow);
  return Allow;
}

bool TcxTreeListNodesOwner::DoCollapsing(TcxTreeListNode* ANode) {
  bool Allow = true;
  RaiseEvent(OnCollapsing, this, ANode, Allow);
  return Allow;
}

bool TcxTreeListNodesOwner::DoCanSelectNode(TcxTreeListNode* ANode) {
  bool Allow = true;
  RaiseEvent(OnCanSelectNode, this, ANode, Allow);
  return Allow;
}

String TcxTreeListNodesOwner::GetNodeText(const TcxTreeListNode* ANode, Integer AItemIndex) const {
  return DataController()->GetDisplayText(ANode->RecordIndex(), AItemIndex);
}

void TcxTreeListNodesOwner::DeleteNode(TcxTreeListNode* ANode) {
  // The update ends here, where its layout may raise, and not in the
  // node's destructor.
  TUpdateGuard Guard(this);
  delete ANode;
}

// The record is freed only if the table still maps it to this node. While locked, which is the
// case under the destructor's guard, compaction waits for the outermost EndUpdate.
void TcxTreeListNodesOwner::NodeRemoved(TcxTreeListNode* ANode) {
  const Integer R = ANode->RecordIndex();
  if (GetNodeByRecord(R) == ANode) {
    FRecordNodes[size_t(R)] = nullptr;
    QueueFreedRecord(R);
  }
  const auto It = std::find(FSelection.begin(), FSelection.end(), ANode);
  if (It != FSelection.end()) FSelection.erase(It);
  if (!IsLocked()) CompactRecords();
}

// Each record after a freed one moves down by the freed records below it,
// as the data controller deletes them; so does its node. An entry without a
// node (a record no node owns yet) keeps its place among the others.
void TcxTreeListNodesOwner::CompactRecords() {
  if (FFreedRecords.empty()) return;
  std::vector<Integer> Freed;
  // Swapped out first, so any compaction reached during DeleteRecords finds an empty queue.
  Freed.swap(FFreedRecords);
  std::sort(Freed.begin(), Freed.end());
  size_t Kept = size_t(Freed.front());
  auto NextFreed = Freed.begin();
  for (size_t K = Kept; K < FRecordNodes.size(); ++K) {
    if (NextFreed != Freed.end() && *NextFreed == Integer(K)) {
      ++NextFreed;
      continue;
    }
    if (TcxTreeListNode* Node = FRecordNodes[K]) Node->FRecordIndex = Integer(Kept);
    FRecordNodes[Kept++] = FRecordNodes[K];
  }
  FRecordNodes.resize(Kept);
  // Freed records move no focus to another row: without a focused node the
  // tree keeps none.
  DeleteFreedRecords(Freed);
}

void TcxTreeListNodesOwner::DeleteFreedRecords(const std::vector<Integer>& ARecords) {
  // If nothing was focused before the delete but the data controller focused a row afterwards,
  // that focus is cleared.
  const bool NoneFocused = DataController()->GetFocusedRecordIndex() < 0;
  DataController()->DeleteRecords(ARecords);
  if (NoneFocused && DataController()->GetFocusedRecordIndex() >= 0) DataController()->FocusRow(-1);
}

void TcxTreeListNodesOwner::WriteStreamHeader(TBinaryWriter& AWriter, Cardinal ASize) {
  AWriter.WriteCardinal(GetStreamVersion());
  AWriter.WriteCardinal(ASize);
}

// ASize counts the bytes from the block start to the stream end; a block too short for a header is
// rejected before anything is read.
void TcxTreeListNodesOwner::ReadStreamHeader(TBinaryReader& AReader, Int64 ASize) {
  if (ASize < cxTreeListStreamHeaderSize) StreamError(cxSTreeListInvalidStream);
  if (AReader.ReadCardinal() != GetStreamVersion()) StreamError(cxSTreeListStreamVersion);
  if (Int64(AReader.ReadCardinal()) != ASize) StreamError(cxSTreeListInvalidStream);
}

void TcxTreeListNodesOwner::DoChange(bool ADelayed) {
  // A delayed call is ignored while a change delay is set.
  if (ADelayed && ChangeDelay() > 0) return;
  if (FChangeHappened && OnChange.Assigned()) {
    FChangeHappened = false;
    TcxDestroyGuard Alive(this);  // the handler may free the control
    OnChange(this);
    if (!Alive.Alive()) return;
  }
  // The flag is cleared again after the handler, so a change the handler itself flags does not
  // start another call.
  FChangeHappened = false;
}

// ---- Sorting ----

void TcxTreeListNodesOwner::SetItemSortOrder(Integer AItemIndex, TcxDataSortOrder AOrder) {
  // The tree is resorted only when the sorted-item list changed.
  if (UpdateSortedItems(AItemIndex, AOrder)) Resort();
}

// soNone removes the entry and sets the cleared mark. An existing entry keeps its place, and with
// it its priority, and a new one is appended last. Returns false only when removing an item that
// was not sorted.
bool TcxTreeListNodesOwner::UpdateSortedItems(Integer AItemIndex, TcxDataSortOrder AOrder) {
  const auto It =
      std::find_if(FSortedItems.begin(), FSortedItems.end(), [&](const auto& E) { return E.first == AItemIndex; });
  if (AOrder == soNone) {
    if (It == FSortedItems.end()) return false;
    FSortedItems.erase(It);
    FSortingClearedMark = true;
  } else if (It != FSortedItems.end()) {
    It->second = AOrder;
  } else {
    FSortedItems.emplace_back(AItemIndex, AOrder);
  }
  return true;
}

TcxDataSortOrder TcxTreeListNodesOwner::GetItemSortOrder(Integer AItemIndex) const {
  for (const auto& [Item, Order] : FSortedItems)
    if (Item == AItemIndex) return Order;
  return soNone;
}

bool TcxTreeListNodesOwner::HasSortedItems() const { return !FSortedItems.empty(); }

// FSortInfo follows the priority order of FSortedItems and holds data-controller field references.
void TcxTreeListNodesOwner::BuildSortInfo() {
  FSortInfo.clear();
  for (const auto& [Item, Order] : FSortedItems)
    if (Order != soNone) FSortInfo.push_back({DataController()->GetItemField(Item), Order});
}

void TcxTreeListNodesOwner::Loaded() {
  TcxEditingControl::Loaded();
  Resort();
}

void TcxTreeListNodesOwner::EndSort() {
  // FSortLock counts nested sort locks, and the resort runs when the count falls to zero.
  if (--FSortLock == 0) Resort();
}

void TcxTreeListNodesOwner::Resort() {
  // Also skipped while the node count differs from the record count, that is, while some record
  // has no node yet.
  if (FSortLock > 0 || FDestroying || DataController()->GetRecordCount() != AbsoluteNodeCount()) return;
  // Either sorting handler may free the tree: nothing of it is touched then.
  const TcxDestroyGuard Alive(this);
  DoSorting();
  if (!Alive.Alive()) return;
  FSortPending = false;
  try {
    // With sorted items, the whole tree is sorted recursively. With none, SortingCleared runs once
    // after the last item was removed.
    if (HasSortedItems()) {
      BuildSortInfo();
      SortingManager()->SortChildren(FNodes->Root(), nullptr, true);
    } else if (FSortingClearedMark) {
      FSortingClearedMark = false;
      SortingCleared();
    }
  } catch (...) {
    // DoAfterSorting pairs with DoSorting on both the normal and the throwing path.
    DoAfterSorting();
    throw;
  }
  DoAfterSorting();
}

Integer TcxTreeListNodesOwner::CompareNodesByColumns(TcxTreeListNode* ANode1, TcxTreeListNode* ANode2) {
  for (const TcxDataSortInfo& Entry : FSortInfo) {
    const Integer R = DataController()->CompareRecordsBySortEntry(ANode1->RecordIndex(), ANode2->RecordIndex(), Entry);
    if (R != 0) return R;
  }
  // Ties fall back to record order: equal values in records 4 and 9 give -5, so record 4 comes
  // first and the order is total.
  return ANode1->RecordIndex() - ANode2->RecordIndex();
}
