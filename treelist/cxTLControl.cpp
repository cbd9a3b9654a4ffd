/*
 * Implements the tree list's captions, columns, controller and control. A caption reports each
 * real change through the callback it was built with. A column passes its own changes to its band,
 * or asks the control for a layout when it has no band. The control turns data changes, edits and
 * node removals into re-sorts, layout passes, focus moves and listener notices, and column places
 * and widths go through the bands collection it owns. Many paths guard against a handler freeing
 * the control mid-call, and work held back while the control is locked is done once by the
 * outermost EndUpdate, which also restores the focus saved before nodes were removed.
 */
#include "treelist/cxTLControl.h"

#include <algorithm>
#include <utility>

#include "editors/cxTextEdit.h"
#include "platform/gui/clipboard.h"
#include "platform/rtl/sysutils.h"
#include "treelist/cxEditingController.h"
#include "treelist/cxTLBands.h"
#include "treelist/cxTLController.h"
#include "treelist/cxTLCustomizationForm.h"
#include "treelist/cxTLSorting.h"
#include "treelist/cxTLViewInfo.h"

namespace {

using TUpdateGuard = TcxTreeListUpdateGuard;

}  // namespace

// ---- TcxTreeListColumn --------------------------------------------------------------------------

// ---- Caption ----

TcxTreeListCaption::TcxTreeListCaption(TPersistent* AOwner, std::function<void()> AOnChange)
    : TcxOwnedPersistent(AOwner), FOnChange(std::move(AOnChange)) {
  // A new caption starts with the end ellipsis on; the other flags keep the flag set's initial
  // state.
  FFlags.Set(ShowEndEllipsisBit, true);
}

TcxTreeListCaption::~TcxTreeListCaption() = default;

// Every caption change ends up here; a caption built without a callback changes silently.
void TcxTreeListCaption::Changed() {
  if (FOnChange) FOnChange();
}

// Copies every caption property from another caption and reports a single change at the end; any
// other source goes to the base Assign. The glyph is dropped and, when the source has one, copied
// into a new bitmap of its own, so the two captions never hold the same bitmap object; a source
// without a glyph leaves this caption with none.
void TcxTreeListCaption::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxTreeListCaption*>(ASource);
  if (!Source) return TPersistent::Assign(ASource);
  FText = Source->FText;
  FAlignHorz = Source->FAlignHorz;
  FAlignVert = Source->FAlignVert;
  FGlyph.reset();
  if (Source->HasGlyph()) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->Assign(Source->FGlyph.get());
  }
  FGlyphAlignHorz = Source->FGlyphAlignHorz;
  FGlyphAlignVert = Source->FGlyphAlignVert;
  FFlags = Source->FFlags;
  Changed();
}

void TcxTreeListCaption::SetText(const String& AValue) {
  // Writing an equal value reports nothing, so repeated writes cause no layout; the other setters
  // keep the same rule.
  if (FText == AValue) return;
  FText = AValue;
  Changed();
}

void TcxTreeListCaption::SetAlignHorz(TAlignment AValue) {
  if (FAlignHorz == AValue) return;
  FAlignHorz = AValue;
  Changed();
}

void TcxTreeListCaption::SetAlignVert(TcxAlignmentVert AValue) {
  if (FAlignVert == AValue) return;
  FAlignVert = AValue;
  Changed();
}

void TcxTreeListCaption::SetGlyph(TBitmap* AValue) {
  // A null or empty bitmap clears the glyph, and clearing a caption that has none reports no
  // change. Otherwise the image is copied into a glyph the caption owns, made on first use, and
  // each such copy reports a change even if the image is the same.
  if (!AValue || AValue->Empty()) {
    if (!FGlyph) return;
    FGlyph.reset();
  } else {
    if (!FGlyph) FGlyph = std::make_unique<TBitmap>();
    FGlyph->Assign(AValue);
  }
  Changed();
}

bool TcxTreeListCaption::HasGlyph() const { return FGlyph && !FGlyph->Empty(); }

void TcxTreeListCaption::SetGlyphAlignHorz(TAlignment AValue) {
  if (FGlyphAlignHorz == AValue) return;
  FGlyphAlignHorz = AValue;
  // Without a glyph the alignment is stored but reports no change.
  if (HasGlyph()) Changed();
}

void TcxTreeListCaption::SetGlyphAlignVert(TcxAlignmentVert AValue) {
  if (FGlyphAlignVert == AValue) return;
  FGlyphAlignVert = AValue;
  if (HasGlyph()) Changed();
}

void TcxTreeListCaption::SetFlag(Integer ABit, bool AValue) {
  // Changed runs only when Set answers true for the bit.
  if (FFlags.Set(ABit, AValue)) Changed();
}

void TcxTreeListCaption::SetMultiLine(bool AValue) { SetFlag(MultiLineBit, AValue); }

void TcxTreeListCaption::SetShowEndEllipsis(bool AValue) { SetFlag(ShowEndEllipsisBit, AValue); }

Integer TcxTreeListCaption::GlyphWidthBesideText() const {
  // A centred glyph takes no width beside the text; e.g. a 16-wide glyph aligned left answers 16,
  // the same glyph centred answers 0, and no glyph answers 0.
  return HasGlyph() && FGlyphAlignHorz != taCenter ? FGlyph->Width() : 0;
}

// ---- Column ----

TcxTreeListColumn::TcxTreeListColumn(TcxCustomTreeListControl* ATreeList)
    : TcxCustomInplaceEditContainer(nullptr),
      FCaption(std::make_unique<TcxTreeListCaption>(this, [this] {
        // The callback reaches the control only while the column belongs to one, and names the
        // column with no band.
        if (TcxCustomTreeListControl* C = TreeList()) C->CaptionChanged(this, nullptr);
      })) {
  // The styles and options are replaced with the tree-list kinds before the control is attached.
  ReplaceStyles(std::make_unique<TcxTreeListColumnStyles>(this));
  ReplaceOptions(std::make_unique<TcxTreeListColumnOptions>(this));
  if (ATreeList) SetEditingControl(ATreeList);
}

void TcxTreeListColumnPosition::Assign(const TcxTreeListColumnPosition& ASource) {
  // A position with no column, or assigned from itself, is left as it is.
  if (!FColumn || &ASource == this) return;
  // Placing the column may shift ASource's own values when it belongs to a
  // neighbour in the same row: they are read first.
  const TcxTreeListColumnPosition Source = ASource;
  LineCount = Source.LineCount;
  // With a control the column is placed at Source's band, place and row without opening a new row,
  // which may move neighbours; without a control only ColIndex and RowIndex are stored, clamped to
  // at least 0, and BandIndex stays unchanged.
  if (TcxCustomTreeListControl* C = FColumn->TreeList())
    C->SetColumnPosition(FColumn, Source.BandIndex, Source.ColIndex, false, Source.RowIndex);
  else {
    ColIndex = std::max(Source.ColIndex, 0);
    RowIndex = std::max(Source.RowIndex, 0);
  }
}

TcxTreeListColumn::~TcxTreeListColumn() {
  // The sort order and footer summary are handled only while the control stays; during the
  // control's own teardown FDestroyingColumns also holds back the re-sort.
  if (TcxCustomTreeListControl* C = TreeList(); C && !C->IsDestroying()) {
    // The column's sort order goes with it, noted as cleared: the tree takes
    // the order the other columns give (a bound tree, with none, its data's).
    if (ItemIndex() >= 0 && C->UpdateSortedItems(ItemIndex(), soNone) && !C->FDestroyingColumns) C->Resort();
    // The footer summary item names the column: it goes first.
    if (TcxDataSummaryItem* Item = FSummaryFooter ? FSummaryFooter->SummaryItem() : nullptr) Item->Free();
  }
  // Runs during the control's teardown too, so the preview, controller, view options and
  // incremental search item drop the column.
  if (TcxCustomTreeListControl* C = TreeList()) C->ColumnDestroying(this);
  // The band's rows are built without the column.
  if (TcxTreeListBand* Band = FBand) {
    // The column leaves the band's lists and drops its band pointer before the band rebuilds its
    // rows.
    Band->RemoveColumn(this);
    FBand = nullptr;
    Band->Changed();
  }
}

TcxTreeListColumnSummaryFooter* TcxTreeListColumn::SummaryFooter() const {
  // Made on first request, even from a const caller, and owned by the column from then on.
  if (!FSummaryFooter) FSummaryFooter = const_cast<TcxTreeListColumn*>(this)->CreateSummaryFooter();
  return FSummaryFooter.get();
}

TcxTreeListColumnPosition& TcxTreeListColumn::Pos() const {
  // Made lazily like the summary footer; the back pointer lets the position's Assign reach its
  // column and control.
  if (!FPosition) {
    FPosition = const_cast<TcxTreeListColumn*>(this)->CreatePosition();
    FPosition->FColumn = const_cast<TcxTreeListColumn*>(this);
  }
  return *FPosition;
}

TcxTreeListAutoWidthItem TcxTreeListColumn::GetAutoWidthItem() const {
  // Width, minimum width, and true when the column's options forbid sizing.
  return TcxTreeListAutoWidthItem{FWidth, FMinWidth, !Options()->Sizing()};
}

std::unique_ptr<TcxTreeListColumnViewInfo> TcxTreeListColumn::CreateViewInfo() {
  return std::make_unique<TcxTreeListColumnViewInfo>();
}

TcxCustomTreeListControl* TcxTreeListColumn::TreeList() const {
  return dynamic_cast<TcxCustomTreeListControl*>(EditingControl());
}

// A column in a band lets the band rebuild its rows and lay out; a column without a band asks the
// control for a layout directly, unless the control is locked.
void TcxTreeListColumn::Changed() {
  if (FBand) return FBand->Changed();
  if (TcxCustomTreeListControl* C = TreeList(); C && !C->IsLocked()) C->LayoutChanged();
}

void TcxTreeListColumn::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Changed();
}

void TcxTreeListColumn::SetWidth(Integer AValue) {
  // The width never goes below the column's minimum: 10 with MinWidth 20 becomes 20.
  AValue = std::max(AValue, FMinWidth);
  TcxCustomTreeListControl* C = TreeList();
  // Shown means in a band, with both column and band visible, and a control that is neither locked
  // nor loading; any other column just stores the width below.
  const bool Shown = FBand && Visible() && FBand->Visible() && C && !C->IsLocked() && !C->IsLoading();
  // A shown column's new width lays the columns out from the left edge:
  // the horizontal scroll goes back to its start.
  if (Shown && (FWidth != AValue || FBand->FitsRows())) C->TreeListViewInfo()->SetLeftPos(0);
  // In a band that fits its rows the width is taken from the columns after
  // this one, and the columns before it keep theirs.
  if (Shown && FBand->FitsRows()) {
    // FitColumnWidth may answer another width than the one asked for; Changed runs even when the
    // width is unchanged, since the row's fit marks changed, and the display width is not written
    // on this path.
    AValue = FBand->FitColumnWidth(this, AValue);
    FWidth = AValue;
    return Changed();
  }
  // Outside a fitting band an unchanged width reports nothing; a new one sets both the stored and
  // the shown width.
  if (FWidth == AValue) return;
  FWidth = AValue;
  FDisplayWidth = AValue;
  Changed();
}

void TcxTreeListColumn::SetMinWidth(Integer AValue) {
  // A negative minimum becomes 0. A minimum above the width raises the width to it and the shown
  // width at least to it: width 30, shown 40, new minimum 50 gives width 50 and shown 50.
  AValue = std::max(AValue, 0);
  if (FMinWidth == AValue) return;
  FMinWidth = AValue;
  if (FWidth < AValue) {
    FWidth = AValue;
    FDisplayWidth = std::max(FDisplayWidth, AValue);
  }
  Changed();
}

void TcxTreeListColumn::SetColIndex(Integer AValue) {
  // Indexes are stored clamped to 0 (line counts to 1) with no changed check, and the band
  // renumbers rows and places from 0 when it rebuilds.
  Pos().ColIndex = std::max(AValue, 0);
  Changed();
}

void TcxTreeListColumn::SetRowIndex(Integer AValue) {
  Pos().RowIndex = std::max(AValue, 0);
  Changed();
}

void TcxTreeListColumn::SetLineCount(Integer AValue) {
  Pos().LineCount = std::max(AValue, 1);
  Changed();
}

TcxDataSortOrder TcxTreeListColumn::SortOrder() const {
  TcxCustomTreeListControl* C = TreeList();
  // A column without a control, or outside the control's items, has no sort order.
  return C && ItemIndex() >= 0 ? C->GetItemSortOrder(ItemIndex()) : soNone;
}

void TcxTreeListColumn::SetSortOrder(TcxDataSortOrder AValue) {
  // A column whose options forbid sorting can only be set to no order.
  if (!Options()->Sorting) AValue = soNone;
  TcxCustomTreeListControl* C = TreeList();
  if (!C || ItemIndex() < 0 || SortOrder() == AValue) return;
  C->UpdateSortedItems(ItemIndex(), AValue);
  // A column whose editor cannot sort keeps its order for later (when its
  // editor changes) but moves no node now; its header shows no mark either.
  if (!IsSortable() || IsDestroying() || C->IsDestroying()) return;
  // The nodes are re-sorted; the column reports a change only while the control is unlocked.
  C->Resort();
  if (!C->IsLocked()) Changed();
}

bool TcxTreeListColumn::CanMove() const {
  const TcxCustomTreeListControl* C = TreeList();
  // Both the control's customizing option and the column's own option must allow moving; a column
  // without a control cannot move.
  return C && C->OptionsCustomizing()->ColumnMoving() && Options()->Moving;
}

bool TcxTreeListColumn::IsSortable() const {
  // Bit 7 of the editor features: the editor's values can be sorted.
  constexpr TcxEditEditorFeatures SortingFeature = 0x80;
  const TcxCustomTreeListControl* C = TreeList();
  // A compare handler on the control makes any column sortable; otherwise a per-cell editor
  // handler rules sorting out, and the default editor's features decide.
  if (C && C->OnCompare) return true;
  if (OnGetEditProperties) return false;
  TcxCustomEditProperties* Properties = GetDefaultProperties();
  return Properties && (Properties->GetEditorFeatures() & SortingFeature);
}

String TcxTreeListColumn::GetDisplayText(TcxTreeListNode* ANode) {
  TcxCustomTreeListControl* C = TreeList();
  // The handler is always invoked and may replace the text, even when there is no node or control
  // and the text starts empty.
  String Result = C && ANode && ItemIndex() >= 0 ? C->GetNodeText(ANode, ItemIndex()) : String();
  OnGetDisplayText(this, ANode, Result);
  return Result;
}

Variant TcxTreeListColumn::GetCellValue(TcxCustomEditProperties* AProperties, Integer ARecordIndex) {
  TcxCustomTreeListControl* C = TreeList();
  // The node is looked up only when a display text handler is set, so that handler's text becomes
  // the cell value; otherwise, or for a record without a node, the base value answers.
  TcxTreeListNode* Node = C && OnGetDisplayText.Assigned() ? C->GetNodeByRecord(ARecordIndex) : nullptr;
  if (!Node) return TcxCustomInplaceEditContainer::GetCellValue(AProperties, ARecordIndex);
  return GetDisplayValue(Node, false);
}

Variant TcxTreeListColumn::GetDisplayValue(TcxTreeListNode* ANode, bool AForDisplay) {
  // Null for no node, or for a column outside the control's items.
  if (!ANode || ItemIndex() < 0) return Null();
  TcxCustomEditProperties* Properties = GetCellProperties(ANode->RecordIndex());
  const Variant Value = TcxCustomInplaceEditContainer::GetCellValue(Properties, ANode->RecordIndex());
  // With no handler and not for display the raw value answers.
  if (!OnGetDisplayText.Assigned() && !AForDisplay) return Value;
  // A text editor shows the value itself: the handler changes its text.
  if (dynamic_cast<TcxCustomTextEditProperties*>(Properties)) {
    String Text = Properties->GetDisplayTextOfValue(Value);
    OnGetDisplayText(this, ANode, Text);
    return Variant(Text);
  }
  // Any other editor draws its value unless the handler gives a text for it.
  String Text;
  OnGetDisplayText(this, ANode, Text);
  return Text.empty() ? Value : Variant(Text);
}

void TcxTreeListColumn::RestoreDefaults() {
  // Options to defaults, no sort order, left and top caption alignment, default widths, then one
  // change; inside an update guard when the column has a control, so all the steps lay out once.
  auto Restore = [this] {
    Options()->RestoreDefaults();
    SetSortOrder(soNone);
    FCaption->SetAlignHorz(taLeftJustify);
    FCaption->SetAlignVert(vaTop);
    RestoreWidths();
    Changed();
  };
  if (TcxCustomTreeListControl* C = TreeList()) {
    TUpdateGuard Update(C);
    Restore();
  } else {
    Restore();
  }
}

bool TcxTreeListColumn::CanFocus() const {
  const TcxCustomTreeListControl* C = TreeList();
  // With a control, focus also needs cell selection; a column without one needs only the base's
  // consent.
  return TcxCustomInplaceEditContainer::CanFocus() && (!C || C->OptionsSelection()->CellSelect());
}

bool TcxTreeListColumn::CanEdit() const {
  const TcxCustomTreeListControl* C = TreeList();
  // Editing is refused while the control is being dragged in automatic drag mode.
  return TcxCustomInplaceEditContainer::CanEdit() && !(C && C->DragMode() == dmAutomatic && C->Dragging());
}

void TcxTreeListColumn::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxTreeListColumn*>(ASource);
  if (!Source) return TcxCustomInplaceEditContainer::Assign(ASource);
  TcxCustomTreeListControl* C = TreeList();
  // Widths are copied raw, bypassing SetWidth, so no band fitting or scroll reset happens;
  // position, caption, sort order and visibility go through their setters and report changes, held
  // in one update when there is a control.
  const auto Copy = [&] {
    TcxCustomInplaceEditContainer::Assign(Source);
    FMinWidth = Source->FMinWidth;
    FWidth = Source->FWidth;
    FDisplayWidth = Source->FDisplayWidth;
    Pos().Assign(Source->Pos());
    FCaption->Assign(Source->FCaption.get());
    SetSortOrder(Source->SortOrder());
    SetVisible(Source->FVisible);
  };
  if (!C) return Copy();
  TUpdateGuard Update(C);
  Copy();
}

String TcxTreeListColumn::GetStoredName() const {
  // An unnamed column stores as its class name followed by its item index, e.g. a plain column at
  // item 3 becomes TcxTreeListColumn3.
  return Name().empty() ? ClassName() + IntToStr(ItemIndex()) : Name();
}

void TcxTreeListColumn::GetStoredPropertyNames(std::vector<String>& ANames) const {
  // Names in the order a layout is written; the getter and setter below match them ignoring case.
  for (const char16_t* Name : {u"Visible", u"Index", u"LineCount", u"ColIndex", u"RowIndex", u"BandIndex", u"Caption",
                               u"SortOrder", u"SortIndex", u"RealMinWidth", u"RealWidth"})
    ANames.emplace_back(Name);
}

Variant TcxTreeListColumn::GetStoredPropertyValue(const String& AName) const {
  auto Is = [&](const char16_t* AText) { return SameText(AName, String(AText)); };
  // Each name is compared case-insensitively; an unknown name answers Null, and RealMinWidth and
  // RealWidth are the raw stored widths.
  if (Is(u"Visible")) return Variant(FVisible);
  if (Is(u"Index")) return Variant(ItemIndex());
  if (Is(u"LineCount")) return Variant(Pos().LineCount);
  if (Is(u"ColIndex")) return Variant(Pos().ColIndex);
  if (Is(u"RowIndex")) return Variant(Pos().RowIndex);
  if (Is(u"BandIndex")) return Variant(Pos().BandIndex);
  if (Is(u"Caption")) return Variant(FCaption->Text());
  if (Is(u"SortOrder")) return Variant(Integer(SortOrder()));
  if (Is(u"RealMinWidth")) return Variant(FMinWidth);
  if (Is(u"RealWidth")) return Variant(FWidth);
  return Null();
}

void TcxTreeListColumn::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  auto Is = [&](const char16_t* AText) { return SameText(AName, String(AText)); };
  // Stored values go through their setters and report changes as a user's would, except RealWidth
  // below.
  if (Is(u"Visible")) SetVisible(AValue.AsBoolean());
  else if (Is(u"Index")) SetIndex(AValue.AsInteger());
  else if (Is(u"LineCount")) SetLineCount(AValue.AsInteger());
  else if (Is(u"ColIndex")) SetColIndex(AValue.AsInteger());
  else if (Is(u"RowIndex")) SetRowIndex(AValue.AsInteger());
  else if (Is(u"BandIndex")) SetBandIndex(AValue.AsInteger());
  else if (Is(u"Caption")) FCaption->SetText(VarToStr(AValue));
  else if (Is(u"SortOrder")) {
    // A stored order outside soNone .. soDescending is ignored.
    const Integer Order = AValue.AsInteger();
    if (Order >= soNone && Order <= soDescending) SetSortOrder(TcxDataSortOrder(Order));
  } else if (Is(u"RealMinWidth")) SetMinWidth(AValue.AsInteger());
  else if (Is(u"RealWidth")) {
    // Written without Changed and without band fitting, only raised to the minimum: 10 with
    // minimum 20 stores 20 as both the width and the shown width.
    FWidth = std::max(AValue.AsInteger(), FMinWidth);
    FDisplayWidth = FWidth;
  }
}

// ---- TcxTreeListController ----------------------------------------------------------------------

TcxTreeListController::TcxTreeListController(TcxCustomTreeListControl* AControl)
    : TcxCustomControlController(AControl) {}

TcxCustomTreeListControl* TcxTreeListController::TreeList() const {
  // The constructor only takes a tree list control, so the static cast holds.
  return static_cast<TcxCustomTreeListControl*>(EditingControl());
}

void TcxTreeListController::FocusedItemChanged(TcxCustomInplaceEditContainer* APrevItem) {
  // The base moves the focus first; the handler then gets the previous and new items as columns,
  // each null when it is not a column.
  TcxCustomControlController::FocusedItemChanged(APrevItem);
  // Columns leaving a control torn down tell no handler (it could free the
  // control a second time).
  if (TreeList()->IsDestroying() || TreeList()->IsDestroyingColumns()) return;
  TreeList()->DoFocusedColumnChanged(dynamic_cast<TcxTreeListColumn*>(APrevItem),
                                     dynamic_cast<TcxTreeListColumn*>(FocusedItem()));
}

// ---- TcxCustomTreeListControl -------------------------------------------------------------------

TcxCustomTreeListControl::TcxCustomTreeListControl(TComponent* AOwner)
    : TcxTreeListNodesOwner(AOwner),
      FChangeTimer(std::make_unique<TTimer>(nullptr)),
      FNavigatorNotifier(std::make_unique<TcxNavigatorControlNotifier>()),
      FBands(std::make_unique<TcxTreeListBands>(this)) {
  // Off until enabled; its tick reports the change unless the control is loading or destroying.
  FChangeTimer->SetEnabled(false);
  FChangeTimer->SetInterval(0);
  FChangeTimer->SetOnTimer(TNotifyEvent(this, [this](TObject* S) { ChangeTimerTick(S); }));
  CreateSubobjects();
  FOptionsCustomizing = CreateOptionsCustomizing();
  FOptionsSelection = CreateOptionsSelection();
  FPreview = CreatePreview();
  SetBounds(Left(), Top(), DefaultWidth, DefaultHeight);
}

std::unique_ptr<TcxCustomControlController> TcxCustomTreeListControl::CreateController() {
  return std::make_unique<TcxTreeListController>(this);
}

std::unique_ptr<TcxCustomControlStyles> TcxCustomTreeListControl::CreateStyles() {
  return std::make_unique<TcxTreeListStyles>(this);
}

std::unique_ptr<TcxControlOptionsView> TcxCustomTreeListControl::CreateOptionsView() {
  return std::make_unique<TcxTreeListOptionsView>(this);
}

std::unique_ptr<TcxControlOptionsData> TcxCustomTreeListControl::CreateOptionsData() {
  return std::make_unique<TcxTreeListOptionsData>(this);
}

std::unique_ptr<TcxControlOptionsBehavior> TcxCustomTreeListControl::CreateOptionsBehavior() {
  return std::make_unique<TcxTreeListOptionsBehavior>(this);
}

std::unique_ptr<TcxTreeListOptionsCustomizing> TcxCustomTreeListControl::CreateOptionsCustomizing() {
  return std::make_unique<TcxTreeListOptionsCustomizing>(this);
}

std::unique_ptr<TcxTreeListOptionsSelection> TcxCustomTreeListControl::CreateOptionsSelection() {
  return std::make_unique<TcxTreeListOptionsSelection>(this);
}

std::unique_ptr<TcxTreeListPreview> TcxCustomTreeListControl::CreatePreview() {
  return std::make_unique<TcxTreeListPreview>(this);
}

// The order matters: the timer stops so no tick runs mid-teardown; FDestroyingColumns makes
// listeners hear TreeListRemoved and holds back column re-sorts; the bands are put in an update;
// and the columns go before the bands they point at.
TcxCustomTreeListControl::~TcxCustomTreeListControl() {
  FChangeTimer->SetEnabled(false);
  FDestroyingColumns = true;
  FBands->BeginUpdate();
  NotifyListeners();
  DestroyColumns();
  FBands.reset();
}

void TcxCustomTreeListControl::DestroyColumns() {
  // Columns leave while the data controller still holds their fields.
  FColumns.Clear();
}

void TcxCustomTreeListControl::BandSizeChanged(TcxTreeListBand* ABand) {
  // The bands record the sizing for the next fits in any state; only the user event is held back.
  FBands->BandSizeChanged(ABand);
  // Widths set while loading or inside an update are no user's sizing.
  if (!IsLocked() && !IsLoading() && !IsDestroying()) DoBandSizeChanged(ABand);
}

// ---- Change notice, listeners ----

void TcxCustomTreeListControl::ChangeTimerTick(TObject*) {
  if (!IsLoading() && !IsDestroying()) DoChange(false);
}

void TcxCustomTreeListControl::AddListener(IcxTreeListListener* AListener) {
  // A listener added twice is kept once.
  if (std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end()) FListeners.push_back(AListener);
}

// Removes every entry equal to the listener.
void TcxCustomTreeListControl::RemoveListener(IcxTreeListListener* AListener) { std::erase(FListeners, AListener); }

void TcxCustomTreeListControl::CaptionChanged(TcxTreeListColumn* AColumn, TcxTreeListBand* ABand) {
  if (IsLocked() || IsLoading() || IsDestroying()) return;
  TreeListViewInfo()->CaptionChanged(AColumn, ABand);
  NotifyListeners();
}

void TcxCustomTreeListControl::NotifyListeners() {
  // A listener may leave, free others or free the control while it is told.
  TcxDestroyGuard Alive(this);
  // Iterates a weak copy: a listener freed meanwhile reads null and one removed meanwhile is no
  // longer in FListeners, so both are skipped. While columns are destroyed, listeners are told the
  // control is going instead of changed.
  for (const TWeakRef<IcxTreeListListener>& L : WeakCopy(FListeners)) {
    if (!L || !Contains(FListeners, L.Get())) continue;
    if (FDestroyingColumns)
      L->TreeListRemoved(this);
    else
      L->TreeListChanged(this);
    if (!Alive.Alive()) return;
  }
}

void TcxCustomTreeListControl::ShowHourGlass() {
  // FHourGlassShowing stops a second call from saving the hourglass itself as the cursor to
  // restore.
  if (!OptionsBehavior()->ShowHourGlass() || FHourGlassShowing || !Screen) return;
  FSavedScreenCursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  FHourGlassShowing = true;
}

void TcxCustomTreeListControl::LayoutChanged() {
  // Asked for while the layout calculates, it only marks the view info.
  const bool Recalculates = !IsLocked() && !IsCalculatingLayout() && !IsDestroying() && !FDestroyingColumns;
  // Nodes made since the last sort (a load, an insertion) take their
  // sorted places before the rows are laid out.
  // A sorting handler, a layout handler or a listener may free the control.
  TcxDestroyGuard Alive(this);
  if (Recalculates && IsSortPending()) Resort();
  if (!Alive.Alive()) return;
  // The rows the hot node stood on are rebuilt: it is forgotten, and the
  // node under the mouse is found again once the new layout stands.
  TcxTreeListNode* WasHot = Recalculates && !FRestoringHotNode ? std::exchange(FHotTrackNode, nullptr) : nullptr;
  TcxTreeListNodesOwner::LayoutChanged();
  if (!Recalculates) return;
  // A recalculated layout takes the hourglass away and puts back the saved cursor.
  if (std::exchange(FHourGlassShowing, false) && Screen) Screen->SetCursor(FSavedScreenCursor);
  CheckFocus();
  DoLayoutChanged();
  if (!Alive.Alive()) return;
  NotifyListeners();
  if (!Alive.Alive()) return;
  TcxTreeListController* Controller = TreeListController();
  // The hot node is restored only when one was forgotten, or the mouse is over the control with
  // hot tracking on, and never from inside a restore.
  if (FRestoringHotNode || IsDestroying() || !(WasHot || (Controller->MouseOver() && OptionsBehavior()->HotTrack())))
    return;
  // FRestoringHotNode is set during the restore, so a layout asked for inside it keeps the hot
  // node.
  KeepingHotNode([&] { Controller->RestoreHotNode(WasHot); });
}

void TcxCustomTreeListControl::HotNodeLayoutChanged() {
  // Inside a restore the flag is already set; wrapping again would clear it when the inner call
  // ends.
  if (FRestoringHotNode) return LayoutChanged();
  KeepingHotNode([&] { LayoutChanged(); });
}

void TcxCustomTreeListControl::KeepingHotNode(const std::function<void()>& AAction) {
  // The flag is cleared on both the normal and the exception path.
  FRestoringHotNode = true;
  try {
    AAction();
  } catch (...) {
    FRestoringHotNode = false;
    throw;
  }
  FRestoringHotNode = false;
}

void TcxCustomTreeListControl::ApplyDataChange(TcxUpdateControlInfo* AInfo) {
  // Changes during teardown, or while the columns are being destroyed, are dropped.
  if (IsDestroying() || FDestroyingColumns) return;
  TcxDestroyGuard guard(this);  // the change and focus handlers may free the control
  auto* Data = dynamic_cast<TcxDataChangedInfo*>(AInfo);
  // A single value or record change outside editing updates just that node; during an edit it
  // takes the general path through the base.
  if (Data && (Data->Kind == dcValue || Data->Kind == dcRecord) && !Controller()->IsEditing()) {
    // One record: its node takes its sorted place among its siblings and
    // its row shows the new values.
    if (TcxTreeListNode* Node = GetNodeByRecord(Data->RecordIndex)) {
      // GetColumn answers null for an item that is no column, so the handler may get no column.
      if (Data->Kind == dcValue) RecordValueChanged(Node, GetColumn(Data->ItemIndex));
      else {
        RecordChanged(Node);
        DoNodeChanged(Node, nullptr);
      }
    }
  } else {
    TcxTreeListNodesOwner::ApplyDataChange(AInfo);
    if (!guard.Alive()) return;
    if (auto* Focus = dynamic_cast<TcxFocusedRecordChangedInfo*>(AInfo)) {
      TcxTreeListNode* Prev = GetNodeByRecord(Focus->PrevFocusedRecordIndex);
      TcxTreeListNode* Next = GetNodeByRecord(Focus->FocusedRecordIndex);
      // The two rows take their focus look (indicator, focused cell) at once.
      if (!IsLocked()) TreeListViewInfo()->NodesViewInfo()->RefreshRows(Prev, Next);
      DoFocusedNodeChanged(Prev, Next);
    } else if (auto* Updated = dynamic_cast<TcxUpdateRecordInfo*>(AInfo)) {
      // The record entered or left its edit state: its row takes the new
      // indicator kind and is drawn again.
      if (!IsLocked())
        TreeListViewInfo()->NodesViewInfo()->RefreshRows(GetNodeByRecord(Updated->RecordIndex), nullptr);
    } else if (Data) {
      DoDataChanged();
    }
  }
  // The navigator is told after any change handled here, unless the control was freed or is locked
  // or loading.
  if (guard.Alive() && !IsLocked() && !IsLoading()) FNavigatorNotifier->Notify();
}

void TcxCustomTreeListControl::RecordValueChanged(TcxTreeListNode* ANode, TcxTreeListColumn* AColumn) {
  RecordChanged(ANode);
  DoNodeChanged(ANode, AColumn);
}

void TcxCustomTreeListControl::RecordChanged(TcxTreeListNode* ANode) {
  // Every changed node is re-sorted, on screen or not: a node scrolled into
  // view later must already stand in its place. An open BeginSort holds
  // back only the re-sort of the whole tree, not this one.
  if (HasSortedItems() && ANode->Parent()) {
    DoSorting();
    try {
      BuildSortInfo();
      SortingManager()->SortChildren(ANode->Parent(), nullptr, false);
    } catch (...) {
      DoAfterSorting();
      throw;
    }
    // The focused node is scrolled into view at its new place unless the control is locked.
    if (ANode->Focused() && !IsLocked()) MakeNodeVisible(ANode);
    DoAfterSorting();
  }
  if (!IsLocked()) LayoutChanged();
}

// ---- Events ----

void TcxCustomTreeListControl::DoEditChanged(TcxCustomInplaceEditContainer* AItem) {
  // Each edit event calls NoteChange before the base handles it.
  NoteChange();
  TcxTreeListNodesOwner::DoEditChanged(AItem);
}

void TcxCustomTreeListControl::DoEdited(TcxCustomInplaceEditContainer* AItem) {
  NoteChange();
  TcxTreeListNodesOwner::DoEdited(AItem);
}

bool TcxCustomTreeListControl::DoEditing(TcxCustomInplaceEditContainer* AItem) {
  NoteChange();
  return TcxTreeListNodesOwner::DoEditing(AItem);
}

void TcxCustomTreeListControl::DoEditValueChanged(TcxCustomInplaceEditContainer* AItem) {
  NoteChange();
  TcxTreeListNodesOwner::DoEditValueChanged(AItem);
}

void TcxCustomTreeListControl::DoFocusedNodeChanged(TcxTreeListNode* APrevNode, TcxTreeListNode* ANode) {
  TcxDestroyGuard guard(this);  // the handler may free the control
  RaiseEvent(OnFocusedNodeChanged, this, APrevNode, ANode);
  // In single selection the focused node is the selection, so a focus change is also a selection
  // change.
  if (guard.Alive() && !IsMultiSelect()) SelectionChanged();
}

void TcxCustomTreeListControl::DoFocusedColumnChanged(TcxTreeListColumn* APrevColumn, TcxTreeListColumn* AColumn) {
  RaiseEvent(OnFocusedColumnChanged, this, APrevColumn, AColumn);
}

void TcxCustomTreeListControl::DoNodeChanged(TcxTreeListNode* ANode, TcxTreeListColumn* AColumn) {
  RaiseEvent(OnNodeChanged, this, ANode, AColumn);
}

void TcxCustomTreeListControl::DoHotTrackNode(TcxTreeListNode* ANode, TShiftState AShift, TCursor& ACursor) {
  // The handler starts from the control's own cursor and may change it.
  ACursor = Cursor();
  RaiseEvent(OnHotTrackNode, this, ANode, AShift, ACursor);
}

Integer TcxCustomTreeListControl::GetNodeImageIndex(const TcxTreeListNode* ANode,
                                                    TcxTreeListImageIndexType AType) const {
  if (!ANode) return -1;
  Integer Result = ANode->StoredImageIndex(AType);
  // With UseImageIndexForSelected on, a node with no selected image falls back to its normal
  // image: image 3, selected -1 answers 3. The handler then sees the result and may change it.
  if (AType == tlitSelectedIndex && Result == -1 && OptionsView()->UseImageIndexForSelected())
    Result = ANode->StoredImageIndex(tlitImageIndex);
  auto* Self = const_cast<TcxCustomTreeListControl*>(this);
  Self->RaiseEvent(OnGetNodeImageIndex, Self, const_cast<TcxTreeListNode*>(ANode), AType, Result);
  return Result;
}

Integer TcxCustomTreeListControl::GetImagesWidth() const {
  // One indent step per image list assigned: both lists with a step of 20 give 40, none gives 0.
  const Integer Lists = (Images() ? 1 : 0) + (StateImages() ? 1 : 0);
  return Lists * TcxTreeListViewInfo::CalculateIndentStep(this);
}

TcxTreeListColumn* TcxCustomTreeListControl::GroupColumn() const {
  // The categorized column when it is visible, else the first visible column in band order, else
  // none.
  TcxTreeListColumn* Column = const_cast<TcxCustomTreeListControl*>(this)->OptionsView()->CategorizedColumn();
  if (Column && Column->Visible()) return Column;
  const std::vector<TcxTreeListColumn*> Visible = VisibleColumns();
  return Visible.empty() ? nullptr : Visible.front();
}

bool TcxCustomTreeListControl::IsGroupNode(TcxTreeListNode* ANode) {
  // Only the categorized paint style has group nodes: by default the nodes with children, and the
  // handler may decide otherwise.
  if (OptionsView()->PaintStyle() != tlpsCategorized) return false;
  bool Result = ANode->HasChildren();
  DoIsGroupNode(ANode, Result);
  return Result;
}

void TcxCustomTreeListControl::ColumnDestroying(TcxTreeListColumn* AColumn) {
  // Nothing keeps a column that goes.
  if (FPreview && FPreview->Column() == AColumn) FPreview->SetColumn(nullptr);
  if (Controller()) TreeListController()->ForgetColumn(AColumn);
  OptionsView()->ColumnRemoved(AColumn);
  if (OptionsBehavior()->IncSearchItem() == AColumn) OptionsBehavior()->SetIncSearchItem(nullptr);
}

void TcxCustomTreeListControl::FlattenColumnPositions() {
  // The places in the one row follow the old rows.
  const std::vector<TcxTreeListColumn*> Ordered = VisibleColumns();
  // Every column, visible or not, goes to row 0 with one line; only visible columns get new
  // places, in the old visible order, e.g. rows [A B] [C] in one band become A 0, B 1, C 2.
  for (Integer I = 0; I < FColumns.Count(); ++I) {
    TcxTreeListColumn* Column = FColumns[I];
    Column->Pos().RowIndex = 0;
    Column->Pos().LineCount = 1;
  }
  Integer Col = 0;
  for (TcxTreeListColumn* C : Ordered) C->Pos().ColIndex = Col++;
  // The bands build their rows anew from the flat places.
  BeginUpdate();
  for (Integer I = 0; I < FBands->Count(); ++I) FBands->Items(I)->Changed();
  EndUpdate();
}

TcxTreeListColumn* TcxCustomTreeListControl::CreateColumn() { return CreateColumn(nullptr); }

void TcxCustomTreeListControl::GetStoredChildren(std::vector<TPersistent*>& AChildren) const {
  for (Integer I = 0; I < ItemCount(); ++I)
    if (TcxTreeListColumn* Column = GetColumn(I)) AChildren.push_back(Column);
  // Columns first, skipping items that are no column, then the bands collection as one child.
  AChildren.push_back(FBands.get());
}

TcxTreeListColumn* TcxCustomTreeListControl::CreateStoredColumn(const String& AObjectName, const String& AClassName) {
  // The column is kept only when its class name matches the stored one; otherwise it is freed and
  // null answered, and it is freed too when SetName throws.
  TUpdateGuard Guard(this);
  TcxTreeListColumn* Column = CreateColumn();
  try {
    if (AClassName == Column->ClassName()) {
      Column->SetName(AObjectName);
      return Column;
    }
  } catch (...) {
    delete Column;
    throw;
  }
  delete Column;
  return nullptr;
}

TcxTreeListColumn* TcxCustomTreeListControl::GetColumn(Integer AIndex) const {
  // An item of another kind (a plain container item) is no column.
  return AIndex >= 0 && AIndex < ItemCount() ? dynamic_cast<TcxTreeListColumn*>(GetControlItem(AIndex)) : nullptr;
}

std::vector<TcxTreeListColumn*> TcxCustomTreeListControl::VisibleColumns() const { return FBands->VisibleColumns(); }

void TcxCustomTreeListControl::SetColumnPosition(TcxTreeListColumn* AColumn, Integer AColIndex, bool ANewRow,
                                                 Integer ARowIndex) {
  // The column stays in the band it is in.
  FBands->SetColumnPosition(AColumn, AColumn->Pos().BandIndex, AColIndex, ANewRow, ARowIndex);
}

Integer TcxCustomTreeListControl::ApplyAutoWidth(Integer AWidth) { return FBands->ApplyAutoWidth(AWidth); }

// ---- Focus ----

TcxTreeListNode* TcxCustomTreeListControl::FocusedNode() const {
  // Null when the focused record has no node.
  return GetNodeByRecord(DataController()->GetFocusedRecordIndex());
}

void TcxCustomTreeListControl::SetFocusedNode(TcxTreeListNode* ANode) {
  // Null clears the focus; a node hidden under a collapsed parent is ignored.
  if (!ANode) {
    DataController()->FocusRow(-1);
    return;
  }
  if (!ANode->IsVisible()) return;
  // With the editor always shown the controller moves the focus: the open
  // edit ends with its text stored and the editor opens on the new node.
  if (OptionsBehavior()->AlwaysShowEditor && ANode->RecordIndex() >= 0)
    Controller()->FocusRecordAndItem(ANode->RecordIndex(), Controller()->FocusedItem());
  else
    FocusNode(ANode);
}

void TcxCustomTreeListControl::SetNodeFocused(TcxTreeListNode* ANode, bool AValue) {
  if (AValue)
    SetFocusedNode(ANode);
  else if (ANode && ANode == FocusedNode())
    SetFocusedNode(nullptr);
}

void TcxCustomTreeListControl::FocusNode(TcxTreeListNode* ANode) {
  if (!ANode) {
    DataController()->FocusRow(-1);
    return;
  }
  // A node under a collapsed parent cannot take the focus.
  if (ANode->RecordIndex() < 0 || !ANode->IsVisible()) return;
  // With AlwaysShowEditor the editor follows into the focused column.
  if (Controller()->GetAlwaysShowEditor())
    Controller()->FocusRecordAndItem(ANode->RecordIndex(), Controller()->FocusedItem());
  else
    DataController()->FocusRecord(ANode->RecordIndex());
}

void TcxCustomTreeListControl::ForgetNode(TcxTreeListNode* ANode) {
  // Every reference to the node is cleared: hot node, node to show, controller and hit test, and
  // the view info while the control stays.
  if (FHotTrackNode == ANode) FHotTrackNode = nullptr;
  if (FNodeToShow == ANode) FNodeToShow = nullptr;
  if (Controller()) TreeListController()->ForgetNode(ANode);
  if (Controller() && Controller()->HitTestController()) HitTest()->NodeRemoved(ANode);
  if (ViewInfo() && !IsDestroying()) TreeListViewInfo()->NodeRemoved(ANode);
  if (IsDestroying() || !ANode->Focused()) return;
  // Marks the focused node as gone, so RestoreFocusedPosition refocuses by visible index once the
  // update ends.
  FFocusedNodeRemoved = true;
  // The text typed for a node that goes away goes with it: it is stored in
  // no other node, and no editor stays open without its cell.
  if (Controller() && Controller()->IsEditing()) Controller()->EditingController()->EndCellEdit(false);
}

void TcxCustomTreeListControl::NodeRemoved(TcxTreeListNode* ANode) {
  SaveFocusedPosition();
  TcxTreeListNodesOwner::NodeRemoved(ANode);
}

void TcxCustomTreeListControl::SaveFocusedPosition() {
  // Only the first call before a restore saves, so a batch of removals keeps the focused row's
  // visible index from before any of them.
  if (std::exchange(FFocusedPositionSaved, true)) return;
  TcxTreeListNode* Focused = FocusedNode();
  FSavedFocusedIndex = Focused ? Focused->VisibleIndex() : -1;
}

void TcxCustomTreeListControl::RestoreFocusedPosition() {
  // Refocuses only after the focused node was removed: the node now at the saved visible index
  // takes the focus, an empty tree clears the focus, and when no node stands at that index the
  // focus is left as it is.
  const bool Removed = FFocusedNodeRemoved;
  FFocusedNodeRemoved = false;
  FFocusedPositionSaved = false;
  if (!Removed || FSavedFocusedIndex < 0) return;
  Integer Index = FSavedFocusedIndex;
  FSavedFocusedIndex = -1;
  if (Nodes()->Root()->Count() == 0) {
    DataController()->FocusRecord(-1);
    return;
  }
  if (TcxTreeListNode* Node = Nodes()->GetNodeByVisibleIndex(Index)) FocusNode(Node);
}

void TcxCustomTreeListControl::EndUpdate() {
  // Read before the base ends the update, since the lock count drops there.
  const bool Outermost = LockCount() == 1 && !IsDestroying();
  // Band rows held back by the update are rebuilt before its one layout.
  if (Outermost && FBands) FBands->ApplyPendingChanges();
  TcxDestroyGuard Alive(this);  // the layout's handlers and listeners may free the control
  TcxTreeListNodesOwner::EndUpdate();
  // Focus and the node to show are restored only after the outermost update, when no new lock
  // began during its layout.
  if (!Alive.Alive() || !Outermost || IsLocked()) return;
  RestoreFocusedPosition();
  // The pending node is taken and cleared in one step.
  if (TcxTreeListNode* Node = std::exchange(FNodeToShow, nullptr)) MakeNodeVisible(Node);
}

bool TcxCustomTreeListControl::StoreTypedTextBeforeItemsChange() {
  TcxEditingController* Editing = Controller() ? Controller()->EditingController() : nullptr;
  // True when nothing is being edited, or when the typed text was stored.
  return !Editing || !Editing->IsEditing() || Editing->StoreBeforeRecordChange();
}

// ---- Nodes ----

bool TcxCustomTreeListControl::InsertNode(bool AInsert) {
  TcxTreeListNode* Focused = FocusedNode();
  TcxTreeListNode* Node = nullptr;
  {
    TUpdateGuard Guard(this);
    // Without a focus only an insert adds, at the end; with a focus, add makes a child of the
    // focused node, and insert targets the focused node at top level, else its parent.
    if (!Focused) {
      if (AInsert) Node = AddNode(nullptr, nullptr, tlamAdd);
    } else if (!AInsert) {
      Node = AddNode(nullptr, Focused, tlamAdd);
      // A new child shows (and can take the focus) only under an expanded parent.
      Focused->Expand(false);
    } else {
      TcxTreeListNode* Parent = Focused->Parent();
      Node = AddNode(nullptr, Parent == Nodes()->Root() ? Focused : Parent, tlamInsert);
    }
  }
  // The data controller takes the focus once the new record is in its rows.
  if (Node) SetFocusedNode(Node);
  // True only with a focused node and a new node, so an insert without focus answers false though
  // it added one.
  return Focused && Node;
}

void TcxCustomTreeListControl::MoveNodes(TcxTreeListNode* ATarget, TcxTreeListNodeAttachMode AMode, bool ACopy,
                                         std::vector<TcxTreeListNode*> AList) {
  if (!ATarget) return;
  const bool Inside = AMode == tlamAddChild || AMode == tlamAddChildFirst || AMode == tlamInsert;
  // Drops the target itself (for modes that place inside or before it) and every ancestor of the
  // target, since a node cannot go under itself.
  std::erase_if(AList, [&](TcxTreeListNode* N) { return (Inside && N == ATarget) || ATarget->HasAsParent(N); });
  if (AList.empty()) return;
  // The handler may do the work itself, or turn a move into a copy.
  bool Done = false;
  DoMoveTo(ATarget, AMode, AList, ACopy, Done);
  if (Done) return;
  // A copy in insert mode goes under the target's parent.
  if (AMode == tlamInsert && ACopy) ATarget = ATarget->Parent();
  // Nodes put before the target or first are placed from the last entry on,
  // nodes appended from the first: either way they keep the list's order.
  // A copy always goes last.
  const bool Appending = ACopy || AMode == tlamAdd || AMode == tlamAddChild;
  if (!Appending) std::reverse(AList.begin(), AList.end());
  TUpdateGuard Guard(this);
  for (TcxTreeListNode* Node : AList) {
    if (ACopy)
      CopyNode(Node, ATarget);
    else
      MoveNode(Node, ATarget, AMode);
  }
}

void TcxCustomTreeListControl::DeleteNodes(std::vector<TcxTreeListNode*> AList) {
  // Saved before the guard locks, so it is the focused row from before any deletion.
  if (!IsLocked()) SaveFocusedPosition();
  TUpdateGuard Guard(this);
  // A node freed with an ancestor drops out of the list.
  std::vector<TWeakRef<TcxTreeListNode>> Pending(AList.begin(), AList.end());
  while (!Pending.empty()) {
    // Deleted from the back of the list; a weak reference reads null once an ancestor's delete has
    // freed the node.
    TcxTreeListNode* Node = Pending.back().Get();
    Pending.pop_back();
    if (Node) Node->Delete();
  }
}

void TcxCustomTreeListControl::DeleteSelection() {
  std::vector<TcxTreeListNode*> List;
  // Multi selection deletes the selection; otherwise, or when it is empty, the focused node.
  if (IsMultiSelect()) List = SelectionList();
  if (List.empty())
    if (TcxTreeListNode* Focused = FocusedNode()) List.push_back(Focused);
  if (List.empty()) return;
  // The focused row is remembered before the update holds the layout back.
  if (!IsLocked()) SaveFocusedPosition();
  TUpdateGuard Guard(this);
  DeleteNodes(std::move(List));
}

TcxTreeListNode* TcxCustomTreeListControl::GetFirstNode() const { return Nodes()->Root()->GetFirstChild(); }

TcxTreeListNode* TcxCustomTreeListControl::FindNode(const std::function<bool(TcxTreeListNode*)>& AMatch,
                                                   TcxTreeListNode* AStart, bool AForward, bool AExpandedOnly) {
  TUpdateGuard Guard(this);
  // Starts at AStart or the first node and walks in tree order, or in visible order; in visible
  // mode a hidden node ends the search with null.
  for (TcxTreeListNode* N = AStart ? AStart : GetFirstNode(); N;) {
    if (AExpandedOnly && !N->IsVisible()) return nullptr;
    // A node that reports children but holds none is expanded and collapsed again before the test,
    // so the walk can step into whatever children that made.
    if (!AExpandedOnly && N->HasChildren() && N->Count() == 0 && !N->Expanded()) {
      N->Expand(false);
      N->Collapse(false);
    }
    if (AMatch(N)) return N;
    if (AExpandedOnly)
      N = AForward ? N->GetNextVisible() : N->GetPrevVisible();
    else
      N = AForward ? N->GetNext() : N->GetPrev();
  }
  return nullptr;
}

void TcxCustomTreeListControl::SelectNodeByShift(TcxTreeListNode* ANode, TShiftState AShift) {
  TreeListController()->SelectByShift(ANode, AShift);
}

Integer TcxCustomTreeListControl::SelectionCount() const {
  // In single selection the focused node alone counts; without one the stored list is used.
  if (IsMultiSelect() || !FocusedNode()) return Integer(SelectionList().size());
  return 1;
}

TcxTreeListNode* TcxCustomTreeListControl::Selections(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= SelectionCount()) return nullptr;
  return IsMultiSelect() || !FocusedNode() ? SelectionList()[size_t(AIndex)] : FocusedNode();
}

void TcxCustomTreeListControl::SelectAll() {
  if (!IsMultiSelect()) return;
  // Writes the store directly with every node, in tree order, that the handler allows; no
  // selection change is reported.
  std::vector<TcxTreeListNode*>& Selection = SelectionStore();
  Selection.clear();
  for (TcxTreeListNode* N = GetFirstNode(); N; N = N->GetNext()) {
    if (DoCanSelectNode(N)) Selection.push_back(N);
  }
}

void TcxCustomTreeListControl::SelectNodes(const std::vector<TcxTreeListNode*>& ANodes) {
  // While the lock is held SelectionChanged only marks itself pending, so the whole change reports
  // once; the list is copied because unselecting changes it.
  ++FSelectionLock;
  try {
    for (TcxTreeListNode* N : std::vector<TcxTreeListNode*>(SelectionList())) N->SetSelected(false);
    for (TcxTreeListNode* N : ANodes) SelectNode(N);
  } catch (...) {
    --FSelectionLock;
    throw;
  }
  if (--FSelectionLock == 0 && FSelectionChangedPending) SelectionChanged();
}

void TcxCustomTreeListControl::SelectionChanged() {
  // Under a selection lock only the pending flag is set; the last unlock calls again.
  FSelectionChangedPending = FSelectionLock > 0;
  if (!FSelectionChangedPending) TcxTreeListNodesOwner::SelectionChanged();
}

void TcxCustomTreeListControl::SelectNode(TcxTreeListNode* ANode) {
  // Raises EcxTreeList unless multi selection is on.
  if (!IsMultiSelect()) throw EcxTreeList(LoadResString(cxSTreeListMultiSelectRequired));
  ANode->SetSelected(true);
}

void TcxCustomTreeListControl::SetSelection(const std::vector<TcxTreeListNode*>& AList) {
  std::vector<TcxTreeListNode*> Selection;
  // Nulls, nodes of another nodes owner and duplicates are dropped, order kept; a list equal to
  // the current one reports nothing.
  for (TcxTreeListNode* N : AList)
    if (N && N->Owner() == Nodes() && std::find(Selection.begin(), Selection.end(), N) == Selection.end())
      Selection.push_back(N);
  if (Selection == SelectionList()) return;
  SelectionStore() = std::move(Selection);
  SelectionChanged();
}

void TcxCustomTreeListControl::UnselectNode(TcxTreeListNode* ANode) {
  if (ANode) ANode->SetSelected(false);
}

void TcxCustomTreeListControl::UnselectAllNodes() {
  if (SelectionList().empty()) return;
  ++FSelectionLock;
  try {
    for (TcxTreeListNode* N : std::vector<TcxTreeListNode*>(SelectionList())) UnselectNode(N);
  } catch (...) {
    --FSelectionLock;
    throw;
  }
  if (--FSelectionLock == 0 && FSelectionChangedPending) SelectionChanged();
}

void TcxCustomTreeListControl::GetSelections(std::vector<TcxTreeListNode*>& AList) const {
  AList.clear();
  if (IsMultiSelect())
    AList = SelectionList();
  else if (TcxTreeListNode* Focused = FocusedNode())
    AList.push_back(Focused);
}

bool TcxCustomTreeListControl::IsStructureOutdated() {
  // While loading or stepping data the structure counts as current; otherwise the data are
  // refreshed and a changed record count means outdated.
  if (IsLoading() || IsDataInStep()) return false;
  const Integer Before = DataController()->GetRecordCount();
  DataController()->RefreshData();
  return DataController()->GetRecordCount() != Before;
}

// ---- Scrolling ----

Integer TcxCustomTreeListControl::VisibleRowCount() {
  TcxTreeListViewInfo* VI = TreeListViewInfo();
  // -1 without view info or a window handle; a dirty view info is calculated first.
  if (!VI || !HandleAllocated()) return -1;
  if (VI->IsDirty()) VI->Calculate();
  return VI->FullRowCount();
}

void TcxCustomTreeListControl::SetShownTopNode(TcxTreeListNode* ANode) {
  // Null or hidden nodes are ignored.
  if (ANode && ANode->IsVisible()) SetTopVisibleIndex(ANode->VisibleIndex());
}

TcxTreeListNode* TcxCustomTreeListControl::GetLastDisplayedNode() {
  const Integer Count = VisibleRowCount();
  TcxTreeListViewInfo* VI = TreeListViewInfo();
  // Walks from the first shown row's node over the count of fully visible rows, stopping early at
  // the last visible node.
  if (Count <= 0 || VI->RowCount() == 0) return nullptr;
  TcxTreeListNode* Node = VI->Rows(0)->Node;
  for (Integer I = 1; I < Count && Node->GetNextVisible(); ++I) Node = Node->GetNextVisible();
  return Node;
}

// ---- Text export ----

namespace {

// The texts, each after a tab unless the line is still empty.
// One line of tab-separated fields: every field but the first follows a
// tab, so an empty field keeps the fields after it under their own headings.
String JoinFields(const std::vector<String>& AFields) {
  String Result;
  for (size_t I = 0; I < AFields.size(); ++I) {
    if (I > 0) Result += u'\t';
    Result += AFields[I];
  }
  return Result;
}

}  // namespace

String TcxCustomTreeListControl::GetHeaderLineText() {
  std::vector<String> Fields;
  // VisibleColumns order (row, then band, then place), so the header line and node lines match
  // field for field.
  for (TcxTreeListColumn* C : VisibleColumns()) Fields.push_back(C->Caption()->Text());
  return JoinFields(Fields);
}

String TcxCustomTreeListControl::GetNodeLineText(TcxTreeListNode* ANode) {
  std::vector<String> Fields;
  for (TcxTreeListColumn* C : VisibleColumns()) Fields.push_back(C->GetDisplayText(ANode));
  return JoinFields(Fields);
}

String TcxCustomTreeListControl::CopyToClipboard(bool ASelectedOnly) {
  const bool Headers = OptionsView()->Headers();
  // The header line only when headers are shown.
  String Result = Headers ? GetHeaderLineText() : String();
  // Every node's line starts with a line break, so without headers the
  // text opens with one.
  for (TcxTreeListNode* N = GetFirstNode(); N; N = N->GetNext()) {
    if (ASelectedOnly && !N->Selected()) continue;
    Result += u"\r\n" + GetNodeLineText(N);
  }
  // The clipboard is left unchanged when there is nothing to copy.
  if (!Result.empty()) Clipboard()->SetAsText(Result);
  return Result;
}
