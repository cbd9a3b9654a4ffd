/*
 * Lays out the bands of a tree list and the columns inside them. Each band sorts its visible
 * columns into numbered rows by their stored row and place, sums the widths of each row, and works
 * out its real minimum, calculated and display widths. It then shares each row's width among its
 * columns with the auto-width controller. The bands collection keeps a visible list ordered
 * left-fixed, not fixed, right-fixed, and computes the left-most indent that only the first
 * visible band carries. It shares the available room among the bands and rebuilds rows in Update,
 * or marks them pending while the tree list is locked. The column and control parts move columns
 * between bands, keep band indexes aside while positions are frozen, and size columns and bands to
 * their content with a temporary cell.
 */
#include "treelist/cxTLBands.h"

#include <algorithm>

#include "editors/cxEditTextUtils.h"
#include "foundation/cxClasses.h"
#include "foundation/cxGraphics.h"
#include "platform/rtl/sysutils.h"
#include "treelist/cxTLAutoWidth.h"
#include "treelist/cxTLViewInfo.h"

namespace {

using TTreeListUpdate = TcxUpdateScope<TcxCustomTreeListControl>;

// Room a cell keeps beside its editor's content: one pixel each side, two
// more with vertical grid lines.
constexpr Integer CellMargin = 2;
constexpr Integer CellMarginWithGridLines = 4;

// A cell height for measuring: widths do not depend on it.
constexpr Integer MeasureCellHeight = 100;
// Wide enough for any text a cell is measured with, and still a safe
// coordinate for the platform's text layout.
constexpr Integer MeasureCellWidth = 0x7FFF;

// The width ANode's cell in AColumn needs, measured by ACell, with the
// node's level indents when the column carries the tree.
Integer CellBestWidth(TcxTemporaryCellViewInfo& ACell, TcxTreeListColumn* AColumn, TcxTreeListNode* ANode) {
  TcxCustomTreeListControl* TreeList = AColumn->TreeList();
  const TcxTreeListBandSettings Settings = TreeList->BandSettings();
  Integer Result = ACell.Measure(ANode, MeasureCellHeight);
  // The indent grows with the node's level: at level 2, with ShowRoot on and an IndentWidth of 16,
  // (2 + 1) * 16 = 48 pixels are added to the measured width.
  if (TreeList->Bands()->IsTreeColumn(AColumn))
    Result += (ANode->Level() + (Settings.ShowRoot ? 1 : 0)) * Settings.IndentWidth;
  return Result;
}

// Orders by row first, then by place within the row. Used with stable_sort, columns with equal row
// and place keep the order of the band's column list.
bool IsOrderedByPosition(const TcxTreeListColumn* A, const TcxTreeListColumn* B) {
  if (A->Position().RowIndex != B->Position().RowIndex) return A->Position().RowIndex < B->Position().RowIndex;
  return A->Position().ColIndex < B->Position().ColIndex;
}

}  // namespace

// ---- TcxTreeListBandOptions ---------------------------------------------------------------------

TcxTreeListBandOptions::TcxTreeListBandOptions(TcxTreeListBand* ABand) : TcxOwnedPersistent(ABand), FBand(ABand) {}

// Copies the five flags directly and calls Changed once at the end, rather than once for each
// flag. A source of another type goes to the inherited Assign.
void TcxTreeListBandOptions::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxTreeListBandOptions*>(ASource);
  if (!Source) return inherited::Assign(ASource);
  FCustomizing = Source->FCustomizing;
  FHidden = Source->FHidden;
  FMoving = Source->FMoving;
  FOnlyOwnColumns = Source->FOnlyOwnColumns;
  FSizing = Source->FSizing;
  FBand->Changed();
}

// A fresh options object made for the same band holds the default flags. Assigning from it resets
// this one and calls Changed once.
void TcxTreeListBandOptions::RestoreDefaults() {
  TcxTreeListBandOptions Defaults(FBand);
  Assign(&Defaults);
}

// Shared setter for the flags. An unchanged value calls no Changed, so setting the same flag again
// lays nothing out.
void TcxTreeListBandOptions::Set(bool& AField, bool AValue) {
  if (AField == AValue) return;
  AField = AValue;
  FBand->Changed();
}

// ---- TcxTreeListBandStyles ----------------------------------------------------------------------

TcxTreeListBandStyles::TcxTreeListBandStyles(TcxTreeListBand* ABand) : TcxStyles(ABand), FBand(ABand) {}

void TcxTreeListBandStyles::Assign(TPersistent* ASource) {
  // Only a band styles source copies the indexed styles from ContentIndex through
  // HeaderBackgroundIndex. The inherited Assign runs for every source, matching or not.
  if (auto* Source = dynamic_cast<TcxTreeListBandStyles*>(ASource))
    for (Integer I = ContentIndex; I <= HeaderBackgroundIndex; ++I) SetIndexedStyle(I, Source->GetIndexedStyle(I));
  inherited::Assign(ASource);
}

// Ignores which style changed. It lays out only when the band has a tree list that is not locked,
// so a style change made inside an update lays nothing out here.
void TcxTreeListBandStyles::ItemChanged(Integer) {
  if (TcxCustomTreeListControl* TreeList = FBand->TreeList(); TreeList && !TreeList->IsLocked())
    TreeList->LayoutChanged();
}

// ---- Band rows ----------------------------------------------------------------------------------

TcxTreeListColumn* TcxTreeListBandRow::Items(Integer AIndex) const {
  // An index out of range answers nullptr rather than failing.
  return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)] : nullptr;
}

TcxTreeListBandRow* TcxTreeListBandRows::Items(Integer AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)].get() : nullptr;
}

// For example, rows of 1 and 2 lines give 3.
Integer TcxTreeListBandRows::LineCount() const {
  Integer Result = 0;
  for (const auto& Row : FItems) Result += Row->LineCount();
  return Result;
}

// ---- TcxTreeListBand ----------------------------------------------------------------------------

TcxTreeListBand::TcxTreeListBand(TCollection* ACollection)
    : TCollectionItem(ACollection),
      FRows(std::make_unique<TcxTreeListBandRows>()),
      FOptions(std::make_unique<TcxTreeListBandOptions>(this)),
      FStyles(std::make_unique<TcxTreeListBandStyles>(this)) {
  FCaption = std::make_unique<TcxTreeListCaption>(this, [this] {
    // Without a tree list the caption change is dropped.
    if (TcxCustomTreeListControl* C = TreeList()) C->CaptionChanged(nullptr, this);
  });
}

TcxTreeListBand::~TcxTreeListBand() {
  // Set first so that IsUpdatable is false and no Changed reaches the collection while the band is
  // being taken down.
  FDestroying = true;
  if (TcxTreeListBands* Owner = Bands()) Owner->RemoveVisible(this);
  FVisible = false;
  // The columns are only detached: each keeps existing, with no band and a BandIndex of -1.
  for (TcxTreeListColumn* Column : FColumns) {
    Column->FBand = nullptr;
    Column->Pos().BandIndex = -1;
  }
  FColumns.clear();
  FVisibleColumns.clear();
}

void TcxTreeListBand::Assign(TPersistent* ASource) {
  auto* Source = dynamic_cast<TcxTreeListBand*>(ASource);
  if (!Source) return inherited::Assign(ASource);
  // The minimum is set before the width because SetWidth raises a nonzero width to the current
  // minimum. With an old minimum of 100 and a source width of 60, setting the width first would
  // give 100. Visibility comes before the fixed kind because SetFixedKind ignores a hidden band,
  // and showing a band resets its fixed kind to none.
  InUpdate([&] {
    SetMinWidth(Source->FMinWidth);
    SetWidth(Source->FWidth);
    SetVisible(Source->FVisible);
    FOptions->Assign(Source->FOptions.get());
    FStyles->Assign(Source->FStyles.get());
    FCaption->Assign(Source->FCaption.get());
    SetFixedKind(Source->FFixedKind);
  });
}

template <class F>
void TcxTreeListBand::InUpdate(F AAction) {
  // With a tree list, the action runs inside one update of the tree list. Without one, it runs
  // directly.
  if (TcxCustomTreeListControl* TreeList = this->TreeList()) {
    TTreeListUpdate Update(TreeList);
    AAction();
  } else {
    AAction();
  }
}

// Null while the band belongs to no collection; TreeList then answers null too.
TcxTreeListBands* TcxTreeListBand::Bands() const { return static_cast<TcxTreeListBands*>(Collection()); }

TcxCustomTreeListControl* TcxTreeListBand::TreeList() const { return Bands() ? Bands()->TreeList() : nullptr; }

bool TcxTreeListBand::IsUpdatable() const { return !FDestroying && Bands() && !Bands()->IsDestroying(); }

// A band being destroyed, or one whose collection is being destroyed, raises no change.
void TcxTreeListBand::Changed() {
  if (IsUpdatable()) TCollectionItem::Changed(false);
}


void TcxTreeListBand::SetFixedKind(TcxTreeListBandFixedKind AValue) {
  // A hidden band keeps its kind; only a visible band can take one.
  if (FFixedKind == AValue || !FVisible) return;
  TcxTreeListBands* Owner = Bands();
  if (Owner && AValue != tlbfNone) {
    // One band of each fixed kind: the band that had it before is let go.
    for (TcxTreeListBand* Other : Owner->FVisibleItems)
      if (Other != this && Other->FFixedKind == AValue) Other->FFixedKind = tlbfNone;
  }
  FFixedKind = AValue;
  Changed();
}

void TcxTreeListBand::SetMinWidth(Integer AValue) {
  // A negative minimum becomes 0.
  AValue = std::max(AValue, 0);
  if (FMinWidth == AValue) return;
  FMinWidth = AValue;
  // A width of 0 means the band has no width of its own, so it is not raised. A width of 90 under
  // a new minimum of 120 becomes 120.
  if (FWidth != 0 && FWidth < AValue) FWidth = AValue;
  Changed();
}

void TcxTreeListBand::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  TcxTreeListBands* Owner = Bands();
  // The flag changes even without a collection or tree list, but the visible list is kept only
  // when both exist.
  FVisible = AValue;
  TcxCustomTreeListControl* TreeList = this->TreeList();
  if (!Owner || !TreeList) return;
  TTreeListUpdate Update(TreeList);
  if (AValue) {
    // A band that is shown again starts with no fixed kind.
    FFixedKind = tlbfNone;
    Owner->AddVisible(this);
  } else {
    Owner->RemoveVisible(this);
  }
  Changed();
}

void TcxTreeListBand::SetWidth(Integer AValue) {
  // A width of 0 stays 0 and means the band takes its width from its rows (see BuildRows). Any
  // other width is raised to at least the minimum.
  AValue = std::max(AValue, 0);
  if (AValue != 0) AValue = std::max(AValue, FMinWidth);
  if (FWidth == AValue) return;
  FWidth = AValue;
  Changed();
  // The tree list hears of the new size only for a visible band in a collection.
  if (FVisible && Bands()) Bands()->TreeList()->BandSizeChanged(this);
}

// The band's place in the collection's visible list, or -1 when it is hidden or has no collection.
Integer TcxTreeListBand::VisibleIndex() const {
  if (!Bands()) return -1;
  const std::vector<TcxTreeListBand*>& Visible = Bands()->FVisibleItems;
  const auto It = std::find(Visible.begin(), Visible.end(), this);
  return It == Visible.end() ? -1 : Integer(It - Visible.begin());
}

void TcxTreeListBand::SetVisibleIndex(Integer AIndex) {
  // A negative index hides the band. Hidden and fixed bands are not moved.
  if (AIndex < 0) return SetVisible(false);
  const Integer Current = VisibleIndex();
  if (Current < 0 || FFixedKind != tlbfNone) return;
  // The bands that are not fixed stand between the left-fixed and the
  // right-fixed ones, in collection order: the band moves in the collection.
  std::vector<TcxTreeListBand*> Others;
  Integer LeftFixed = 0;
  for (TcxTreeListBand* B : Bands()->FVisibleItems) {
    if (B->FFixedKind == tlbfLeft) ++LeftFixed;
    if (B != this && B->FFixedKind == tlbfNone) Others.push_back(B);
  }
  // The target is held inside the block of bands that are not fixed. With visible bands L(left),
  // A, B, C, R(right), moving A to 9 gives LeftFixed 1, Others [B, C], and a Target of 3.
  const Integer Target = std::clamp(AIndex, LeftFixed, LeftFixed + Integer(Others.size()));
  if (Target == Current) return;
  const size_t Place = size_t(Target - LeftFixed);
  if (Place < Others.size()) {
    // Taking this band out of the collection shifts every later index down by one, so the target
    // index is one less when this band stands before it.
    const Integer Before = Others[Place]->Index();
    SetIndex(Index() < Before ? Before - 1 : Before);
  } else {
    // Past the last band that is not fixed: the index of C in the example, or one after it when
    // this band stands later in the collection.
    const Integer After = Others.back()->Index();
    SetIndex(Index() < After ? After : After + 1);
  }
}

TcxTreeListColumn* TcxTreeListBand::Columns(Integer AIndex) const {
  return AIndex >= 0 && AIndex < ColumnCount() ? FColumns[size_t(AIndex)] : nullptr;
}

TcxTreeListColumn* TcxTreeListBand::VisibleColumns(Integer AIndex) const {
  return AIndex >= 0 && AIndex < VisibleColumnCount() ? FVisibleColumns[size_t(AIndex)] : nullptr;
}

bool TcxTreeListBand::MoveColumn(TcxTreeListColumn* AColumn, TcxTreeListBand* ABand) {
  // Answers false when the column is already in that band. Otherwise it leaves its old band's
  // lists and rows and is appended only to the new band's column list. The visible list and rows
  // pick it up in the next BuildRows.
  if (AColumn->FBand == ABand) return false;
  if (AColumn->FBand) AColumn->FBand->RemoveColumn(AColumn);
  AColumn->FBand = ABand;
  AColumn->Pos().BandIndex = ABand ? ABand->Index() : -1;
  if (ABand) ABand->FColumns.push_back(AColumn);
  return true;
}

void TcxTreeListBand::RemoveColumn(TcxTreeListColumn* AColumn) {
  // The column leaves all three lists: the columns, the visible columns, and every row.
  std::erase(FColumns, AColumn);
  std::erase(FVisibleColumns, AColumn);
  for (auto& Row : FRows->FItems) std::erase(Row->FItems, AColumn);
}

void TcxTreeListBand::BuildRows() {
  // A single-line header puts every column on row 0 with one line before sorting, so all visible
  // columns form one row in their place order.
  if (TreeList() && TreeList()->BandSettings().HeaderSingleLine)
    for (TcxTreeListColumn* Column : FColumns) {
      Column->Pos().RowIndex = 0;
      Column->Pos().LineCount = 1;
    }
  std::vector<TcxTreeListColumn*> Sorted = FColumns;
  std::stable_sort(Sorted.begin(), Sorted.end(), IsOrderedByPosition);
  FVisibleColumns.clear();
  FRows->FItems.clear();
  Integer LastRowIndex = -1;
  // Hidden columns are skipped. Rows are renumbered: stored rows 0, 2, 2 become rows 0, 1, 1 with
  // places 0, 0, 1.
  for (TcxTreeListColumn* Column : Sorted) {
    if (!Column->Visible()) continue;
    if (FRows->FItems.empty() || Column->Pos().RowIndex != LastRowIndex) {
      LastRowIndex = Column->Pos().RowIndex;
      FRows->FItems.push_back(std::make_unique<TcxTreeListBandRow>());
    }
    TcxTreeListBandRow& Row = *FRows->FItems.back();
    // Rows and places are numbered from 0 without gaps.
    Column->Pos().RowIndex = FRows->Count() - 1;
    Column->Pos().ColIndex = Row.Count();
    // A band with no width of its own sums the stored widths. A band with its own width sums the
    // widths the last spread showed.
    Row.FWidth += FWidth == 0 ? Column->Width() : Column->DisplayWidth();
    Row.FMinWidth += Column->MinWidth();
    Row.FLineCount = std::max(Row.FLineCount, Column->Pos().LineCount);
    Row.FItems.push_back(Column);
    FVisibleColumns.push_back(Column);
  }
  Integer Widest = 0;
  // The band's real minimum is the larger of its own minimum and the largest row minimum.
  FRealMinWidth = FMinWidth;
  for (const auto& Row : FRows->FItems) {
    Widest = std::max(Widest, Row->FWidth);
    FRealMinWidth = std::max(FRealMinWidth, Row->FMinWidth);
  }
  // The band's own width wins, then the widest row, then EmptyBandWidth for a band with no visible
  // columns. For rows of 200 and 150 with minimums of 60 and 90, a band minimum of 50 and no own
  // width, the real minimum is 90 and the calculated width is 200.
  const Integer Natural = FWidth != 0 ? FWidth : Widest != 0 ? Widest : EmptyBandWidth;
  FCalculatedWidth = std::max(FRealMinWidth, Natural);
  FDisplayWidth = FCalculatedWidth + LeftMostIndent();
  SpreadRows();
}

void TcxTreeListBand::ApplyDisplayWidth(Integer AWidth) {
  // The given width is raised to the real minimum. The indent of the first visible band comes on
  // top of it.
  FDisplayWidth = std::max(AWidth, FRealMinWidth) + LeftMostIndent();
  SpreadRows();
}

Integer TcxTreeListBand::LeftMostIndent() const {
  // Only the first visible band carries the collection's left-most indent; every other band
  // answers 0.
  return Bands() && Bands()->FirstVisible() == this ? Bands()->LeftMostIndent() : 0;
}

void TcxTreeListBand::SpreadRows() {
  const Integer Indent = LeftMostIndent();
  for (const auto& Row : FRows->FItems) {
    TcxTreeListAutoWidthController Fit;
    // Each row is fitted on its own into the display width less the indent. A column is fixed when
    // its own item says so or when FitColumnWidth marked it.
    Fit.Prepare(FDisplayWidth - Indent, Row->Count());
    for (TcxTreeListColumn* Column : Row->FItems) {
      const TcxTreeListAutoWidthItem Item = Column->GetAutoWidthItem();
      Fit.AddItem(Item.Width, Item.MinWidth, Item.Fixed || Column->FFitFixed);
    }
    Fit.Calculate();
    for (Integer I = 0; I < Row->Count(); ++I) Row->FItems[size_t(I)]->FDisplayWidth = Fit.AutoWidth(I);
    // The column that carries the tree shows the indent in front of its cells.
    if (!Row->FItems.empty()) Row->FItems.front()->FDisplayWidth += Indent;
  }
}

bool TcxTreeListBand::FitsRows() const {
  const TcxCustomTreeListControl* TreeList = this->TreeList();
  // Rows are fitted when the band has its own width or the tree list widens columns automatically.
  return FWidth != 0 || (TreeList && TreeList->BandSettings().ColumnAutoWidth);
}

// Answers the width a column being resized may take within its row. It also marks which columns
// keep their widths in the next SpreadRows, through FFitFixed.
Integer TcxTreeListBand::FitColumnWidth(TcxTreeListColumn* AColumn, Integer AWidth) {
  const auto RowOf = std::find_if(FRows->FItems.begin(), FRows->FItems.end(), [AColumn](const auto& Row) {
    return std::find(Row->FItems.begin(), Row->FItems.end(), AColumn) != Row->FItems.end();
  });
  // A column found in no row, for example a hidden one, keeps the asked width.
  if (RowOf == FRows->FItems.end()) return AWidth;
  const std::vector<TcxTreeListColumn*>& Row = (*RowOf)->FItems;
  // A column alone in its row fills the band: nothing to fix.
  if (Row.size() == 1) {
    AColumn->FFitFixed = false;
    return AWidth;
  }
  // When the column is the last of its row, every other column gives way. Otherwise only the
  // columns after it give way.
  const bool Last = Row.back() == AColumn;
  // The columns before it keep their widths, the ones after it give way
  // down to their minimums (a column that cannot be sized keeps its width).
  // A band of its own width shows its columns at their stored widths; one
  // fitted to the tree's width keeps them as they are shown.
  Integer Others = 0;
  bool After = false;
  for (TcxTreeListColumn* Column : Row) {
    if (Column == AColumn) {
      After = true;
      continue;
    }
    const bool GivesWay = Last || After;
    // In a band with no width of its own, each column that keeps its width takes its shown width
    // as its stored width, less the indent for the row's first column and never below its minimum.
    if (!GivesWay && FWidth == 0)
      Column->FWidth = std::max(Column->FDisplayWidth - (Column == Row.front() ? LeftMostIndent() : 0),
                                Column->MinWidth());
    Others += GivesWay && Column->Options()->Sizing() ? Column->MinWidth() : Column->Width();
    Column->FFitFixed = !GivesWay;
  }
  AColumn->FFitFixed = true;
  const Integer Room = FDisplayWidth - LeftMostIndent();
  // Row A, B, C with B resized, a room of 300 and no indent: A keeps 100 and C gives way to its
  // minimum of 40, so Others is 140. An asked width of 200 becomes min(200, 160) = 160, never
  // below B's minimum.
  return std::max(std::min(AWidth, Room - Others), AColumn->MinWidth());
}

bool TcxTreeListBand::CanMove() const {
  const TcxCustomTreeListControl* TreeList = this->TreeList();
  // Needs a band with no fixed kind, at least two visible bands, the band's own Moving option and
  // the tree list's BandMoving setting.
  return FFixedKind == tlbfNone && Bands() && Bands()->VisibleItemCount() >= 2 && FOptions->Moving() && TreeList &&
         TreeList->BandSettings().BandMoving;
}

bool TcxTreeListBand::CanSize(TcxSizingDirection ADirection) const {
  const TcxCustomTreeListControl* TreeList = this->TreeList();
  if (!TreeList) return false;
  // Vertical sizing depends only on the tree list's setting. Horizontal sizing also needs the
  // band's own Sizing option.
  if (ADirection == cxsdVertical) return TreeList->BandSettings().BandVertSizing;
  return TreeList->BandSettings().BandHorzSizing && FOptions->Sizing();
}

void TcxTreeListBand::SizeByDelta(TcxSizingDirection ADirection, Integer ADelta) {
  if (ADelta == 0) return;
  // A shown width of 220 with an indent of 20 and a delta of 30 sets a width of 230.
  if (ADirection == cxsdHorizontal) return SetWidth(FDisplayWidth - LeftMostIndent() + ADelta);
  if (TcxCustomTreeListControl* TreeList = this->TreeList())
    TreeList->OptionsView()->SetBandLineCount(std::max(TreeList->OptionsView()->BandLineCount() + ADelta, 1));
}

void TcxTreeListBand::ApplyBestFit() {
  TcxCustomTreeListControl* TreeList = this->TreeList();
  if (!TreeList || !CanSize(cxsdHorizontal)) return;
  TTreeListUpdate Update(TreeList);
  std::vector<Integer> Best;
  // Each visible column starts at its minimum width. One temporary cell per column measures every
  // node.
  for (TcxTreeListColumn* Column : FVisibleColumns) Best.push_back(Column->MinWidth());
  TcxTreeListNodes* Nodes = TreeList->Nodes();
  Nodes->NumberVisibleNodes(false);
  TcxTreeListNodeViewInfo Row(TreeList->TreeListViewInfo());
  std::vector<std::unique_ptr<TcxTemporaryCellViewInfo>> Cells;
  for (TcxTreeListColumn* Column : FVisibleColumns) Cells.push_back(std::make_unique<TcxTemporaryCellViewInfo>(&Row, Column));
  // Only the rows the view shows: a wide cell scrolled out of sight does not
  // widen the columns.
  TcxTreeListViewInfo* VI = TreeList->TreeListViewInfo();
  // The view is calculated first so that RowCount and ShownTopNode describe the rows now shown.
  // Measuring starts at the top shown node, or at the root's first child when there is none.
  if (VI->IsDirty()) VI->Calculate();
  Integer Shown = VI->RowCount();
  for (TcxTreeListNode* Node = Nodes->ShownTopNode() ? Nodes->ShownTopNode() : Nodes->Root()->GetFirstChild();
       Node && Shown-- > 0; Node = Node->GetNextVisible())
    for (size_t I = 0; I < FVisibleColumns.size(); ++I)
      Best[I] = std::max(Best[I], CellBestWidth(*Cells[I], FVisibleColumns[I], Node));
  // The columns first (each own width set), then the band from its rows.
  for (size_t I = 0; I < FVisibleColumns.size(); ++I) {
    // Both widths are set directly, with no setter, so no column change goes out for each one.
    FVisibleColumns[I]->FWidth = Best[I];
    FVisibleColumns[I]->FDisplayWidth = Best[I];
  }
  Changed();
  // The band's width is the widest row sum of the new column widths, and with bands shown it is
  // not below the caption's text, glyph and margin. SetWidth then applies it and tells the tree
  // list.
  Integer Widest = 0;
  for (const auto& Row : FRows->FItems) {
    Integer Sum = 0;
    for (TcxTreeListColumn* Column : Row->FItems) Sum += Column->Width();
    Widest = std::max(Widest, Sum);
  }
  if (TreeList->BandSettings().Bands)
    Widest = std::max(Widest, TextWidthInFont(TreeList->Font(), FCaption->Text()) + FCaption->GlyphWidthBesideText() + CaptionMargin);
  SetWidth(Widest);
}

void TcxTreeListBand::RestoreDefaults() {
  // The options and the widths are reset inside one update.
  InUpdate([&] {
    FOptions->RestoreDefaults();
    RestoreWidths();
  });
}

void TcxTreeListBand::RestoreWidths() {
  // The fields are set directly rather than through the setters, so no BandSizeChanged is sent. A
  // width of 0 leaves the band to size itself from its rows.
  FMinWidth = DefaultMinWidth;
  FWidth = 0;
  Changed();
}

void TcxTreeListBands::GetStoredChildren(std::vector<TPersistent*>& AChildren) const {
  // Every band is stored, hidden ones included.
  for (Integer I = 0; I < Count(); ++I) AChildren.push_back(Items(I));
}

TcxTreeListBand* TcxTreeListBands::CreateStoredChild(const String& AObjectName) {
  // Only the band class name adds a band; any other name answers nullptr.
  return AObjectName == u"TcxTreeListBand" ? Add() : nullptr;
}

// For example, the band at index 2 is stored as "Band2".
String TcxTreeListBand::GetStoredName() const { return u"Band" + IntToStr(Index()); }

const std::vector<String>& TcxTreeListBand::GetStoredPropertyNames() {
  static const std::vector<String> Names{u"Caption", u"RealMinWidth", u"RealWidth", u"Visible", u"Index"};
  return Names;
}

Variant TcxTreeListBand::GetStoredPropertyValue(const String& AName) const {
  // Names match without regard to case. An unknown name answers Null.
  auto Is = [&](const char16_t* AText) { return SameText(AName, String(AText)); };
  if (Is(u"Caption")) return Variant(FCaption->Text());
  if (Is(u"RealMinWidth")) return Variant(FMinWidth);
  if (Is(u"RealWidth")) return Variant(FWidth);
  if (Is(u"Visible")) return Variant(FVisible);
  if (Is(u"Index")) return Variant(Index());
  return Null();
}

void TcxTreeListBand::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  auto Is = [&](const char16_t* AText) { return SameText(AName, String(AText)); };
  // The setters are used, so stored values are clamped and raise changes as set values do. Index
  // moves the band in the collection. Unknown names are ignored.
  if (Is(u"Caption")) FCaption->SetText(VarToStr(AValue));
  else if (Is(u"RealMinWidth")) SetMinWidth(AValue.AsInteger());
  else if (Is(u"RealWidth")) SetWidth(AValue.AsInteger());
  else if (Is(u"Visible")) SetVisible(AValue.AsBoolean());
  else if (Is(u"Index")) SetIndex(AValue.AsInteger());
}

// ---- TcxTreeListBands ---------------------------------------------------------------------------

TcxTreeListBands::TcxTreeListBands(TcxCustomTreeListControl* ATreeList)
    : TOwnedCollection(ATreeList, TcxTreeListBand::StaticClass()), FTreeList(ATreeList) {}

// FDestroying makes Update return at once and every band's IsUpdatable false, so freeing the bands
// lays nothing out. The bands are freed from the last one down.
TcxTreeListBands::~TcxTreeListBands() {
  // The bands go while the collection is still whole: they take themselves out of it.
  FDestroying = true;
  while (Count() > 0) Items(Count() - 1)->Free();
}

TcxTreeListBand* TcxTreeListBands::Add() { return static_cast<TcxTreeListBand*>(TCollection::Add()); }

TcxTreeListBand* TcxTreeListBands::VisibleItems(Integer AIndex) const {
  return AIndex >= 0 && AIndex < VisibleItemCount() ? FVisibleItems[size_t(AIndex)] : nullptr;
}

// The result is stable-sorted by row number only. With band 1 rows [a, b], [c] and band 2 row [d],
// the order is a, b, d, c: every band's row 0, then every band's row 1.
std::vector<TcxTreeListColumn*> TcxTreeListBands::VisibleColumns() const {
  std::vector<TcxTreeListColumn*> Result;
  for (TcxTreeListBand* Band : FVisibleItems)
    Result.insert(Result.end(), Band->FVisibleColumns.begin(), Band->FVisibleColumns.end());
  // Each band lists its own by row and place; the bands are in visible order.
  std::stable_sort(Result.begin(), Result.end(), [](const TcxTreeListColumn* A, const TcxTreeListColumn* B) {
    return A->Position().RowIndex < B->Position().RowIndex;
  });
  return Result;
}

// Only the first column of a row in the first visible band carries the tree; a column of any other
// band never does.
bool TcxTreeListBands::IsTreeColumn(const TcxTreeListColumn* AColumn) const {
  TcxTreeListBand* Band = FirstVisible();
  if (!Band || AColumn->Band() != Band) return false;
  for (Integer I = 0; I < Band->BandRows()->Count(); ++I)
    if (Band->BandRows()->Items(I)->First() == AColumn) return true;
  return false;
}

void TcxTreeListBands::SetColumnPosition(TcxTreeListColumn* AColumn, Integer ABandIndex, Integer AColIndex,
                                         bool ANewRow, Integer ARowIndex) {
  TTreeListUpdate Update(FTreeList);
  // A band index of -1 takes the column out of every band. Larger indexes are held to the last
  // band, and negative places and rows become 0.
  ABandIndex = std::clamp(ABandIndex, -1, Count() - 1);
  AColIndex = std::max(AColIndex, 0);
  ARowIndex = std::max(ARowIndex, 0);
  TcxTreeListBand* Band = ABandIndex >= 0 ? Items(ABandIndex) : nullptr;
  TcxTreeListBand* Old = AColumn->FBand;
  // The old band hears of the change only when the column really left it.
  if (TcxTreeListBand::MoveColumn(AColumn, Band) && Old) Old->Changed();
  if (Band) {
    // With ANewRow, every other column at or below the target row moves down one row, leaving the
    // target row empty for the column.
    for (TcxTreeListColumn* Column : Band->FColumns)
      if (Column != AColumn && ANewRow && Column->Pos().RowIndex >= ARowIndex) ++Column->Pos().RowIndex;
    // Then the columns in the target row at or after the place move one place right: placing at 1
    // in a row of places 0, 1, 2 moves the last two to 2 and 3. Hidden columns are renumbered too.
    for (TcxTreeListColumn* Column : Band->FColumns)
      if (Column != AColumn && Column->Pos().RowIndex == ARowIndex && Column->Pos().ColIndex >= AColIndex)
        ++Column->Pos().ColIndex;
  }
  AColumn->Pos().ColIndex = AColIndex;
  AColumn->Pos().RowIndex = ARowIndex;
  AColumn->Changed();
}

Integer TcxTreeListBands::CalculateBandWidths(Integer ARoom) {
  // The indent comes first because the bands' display widths below include it.
  CalculateLeftMostIndent();
  if (FTreeList->BandSettings().ColumnAutoWidth) {
    // Each fixed band's separator stands between the bands.
    for (TcxTreeListBand* Band : FVisibleItems)
      if (Band->FFixedKind != tlbfNone) ARoom -= FTreeList->OptionsView()->FixedSeparatorWidth();
    ARoom -= HiddenVScrollBarRoom(ARoom);
    return ApplyAutoWidth(ARoom - FLeftMostIndent);
  }
  Integer Total = 0;
  // Without automatic widths, each band shows its calculated width. Either way, the answer is the
  // sum of the bands' display widths.
  for (TcxTreeListBand* Band : FVisibleItems) {
    Band->ApplyDisplayWidth(Band->FCalculatedWidth);
    Total += Band->FDisplayWidth;
  }
  return Total;
}

Integer TcxTreeListBands::HiddenVScrollBarRoom(Integer ARoom) const {
  TcxScrollBar* Bar = FTreeList->VScrollBar();
  // Nothing is reserved when there is no bar or the bar already shows.
  if (!Bar || FTreeList->IsVScrollBarVisible()) return 0;
  Integer Need = FLeftMostIndent;
  for (TcxTreeListBand* Band : FVisibleItems) Need += Band->FRealMinWidth;
  // When the room is below the indent plus every band's real minimum, the bar's width is reserved.
  // With an indent of 20, minimums of 100 and 150 and a room of 250, the need is 270, so the bar's
  // width is taken.
  return ARoom < Need ? Bar->Width() : 0;
}

Integer TcxTreeListBands::ApplyAutoWidth(Integer AWidth) {
  TcxTreeListAutoWidthController Fit;
  Fit.Prepare(AWidth, VisibleItemCount());
  for (TcxTreeListBand* Band : FVisibleItems)
    Fit.AddItem(Band->FCalculatedWidth, Band->FRealMinWidth, Band->FAutoWidthFixed);
  Fit.Calculate();
  Integer Total = 0;
  for (Integer I = 0; I < VisibleItemCount(); ++I) {
    FVisibleItems[size_t(I)]->ApplyDisplayWidth(Fit.AutoWidth(I));
    Total += FVisibleItems[size_t(I)]->FDisplayWidth;
  }
  return Total;
}

void TcxTreeListBands::CalculateLeftMostIndent() {
  TcxTreeListBand* First = FirstVisible();
  const Integer MaxLevel = FTreeList->Nodes()->MaxLevel();
  Integer Need = 0;
  // With no nodes the maximum level is negative and no indent is needed.
  if (First && MaxLevel >= 0) {
    const TcxTreeListBandSettings Settings = FTreeList->BandSettings();
    // Root, images and state images each count as one more level. Levels 0 to 2 with ShowRoot and
    // images give 4 levels; at an IndentWidth of 16 that is 64 pixels.
    const Integer Levels = MaxLevel + (Settings.ShowRoot ? 1 : 0) + (FTreeList->Images() ? 1 : 0) +
                           (FTreeList->StateImages() ? 1 : 0);
    Integer Room = -1;
    for (Integer R = 0; R < First->BandRows()->Count(); ++R)
      if (TcxTreeListColumn* Column = First->BandRows()->Items(R)->First()) {
        // The smallest spare width among the first columns of the first band's rows absorbs part
        // of the indent. A first column of 120 with a minimum of 40 spares 80, so no indent is
        // needed. A spare of 30 leaves 34.
        const Integer Spare = std::max(Column->Width() - Column->MinWidth(), 0);
        Room = Room < 0 ? Spare : std::min(Room, Spare);
      }
    Need = std::max(Levels * Settings.IndentWidth - std::max(Room, 0), 0);
  }
  if (FTreeList->OptionsBehavior()->AutomateLeftMostIndent())
    FLeftMostIndent = Need;
  else
    FLeftMostIndent = std::max(FLeftMostIndent, Need);
}

void TcxTreeListBands::BandSizeChanged(TcxTreeListBand* ABand) {
  const auto It = std::find(FVisibleItems.begin(), FVisibleItems.end(), ABand);
  if (It == FVisibleItems.end()) return;
  // Sizing the last band fixes only that band, so all the others share the rest. Sizing any other
  // band fixes it and every band before it: with four bands, sizing the second leaves the third
  // and fourth to share the rest. This pairs with the controller's rule on the last fixed item.
  const bool IsLast = It + 1 == FVisibleItems.end();
  for (auto B = FVisibleItems.begin(); B != FVisibleItems.end(); ++B)
    (*B)->FAutoWidthFixed = IsLast ? B == It : B <= It;
}

void TcxTreeListBands::RestoreDefaults() {
  // All bands are reset inside one update.
  TTreeListUpdate Update(FTreeList);
  for (Integer I = 0; I < Count(); ++I) Items(I)->RestoreDefaults();
}

void TcxTreeListBands::RestoreWidths() {
  // All bands' widths are reset inside one update.
  TTreeListUpdate Update(FTreeList);
  for (Integer I = 0; I < Count(); ++I) Items(I)->RestoreWidths();
}

void TcxTreeListBands::Update(TCollectionItem* AItem) {
  if (FDestroying) return;
  // Each column's band index is set from its band's collection index before any row is built.
  UpdateColumnBandIndexes();
  // A change with any band count other than one ends the default layout.
  if (Count() != 1) FTreeList->SetDefaultLayout(false);
  // Inside an update the rows wait for its end: positions set one by one
  // (a stored layout) are read together.
  if (FTreeList->IsLocked()) {
    FChangesPending = true;
    return;
  }
  // After a deferred change, or when no item is given, every band rebuilds its rows; otherwise
  // only the changed band does.
  RebuildRows(FChangesPending ? nullptr : static_cast<TcxTreeListBand*>(AItem));
  FTreeList->LayoutChanged();
}

void TcxTreeListBands::RebuildRows(TcxTreeListBand* ABand) {
  // A null band rebuilds every band.
  if (!ABand)
    for (Integer I = 0; I < Count(); ++I) Items(I)->BuildRows();
  else
    ABand->BuildRows();
  FChangesPending = false;
  // The visible list is re-sorted after the rows, since fixed kinds may have changed.
  SortVisible();
  // Only the outermost visible bands may stay fixed.
  for (size_t I = 1; I + 1 < FVisibleItems.size(); ++I) FVisibleItems[I]->FFixedKind = tlbfNone;
}

void TcxTreeListBands::Notify(TCollectionItem* AItem, TCollectionNotification AAction) {
  // A band extracted may be part-destroyed already: it is only compared.
  if (AAction != cnAdded) {
    std::erase_if(FVisibleItems, [&](TCollectionItem* B) { return B == AItem; });
    return;
  }
  auto* Band = static_cast<TcxTreeListBand*>(AItem);
  // An added band joins the visible list only when it is visible.
  if (Band->FVisible) AddVisible(Band);
}

void TcxTreeListBands::AddVisible(TcxTreeListBand* ABand) {
  // A band already in the list is not added twice.
  if (std::find(FVisibleItems.begin(), FVisibleItems.end(), ABand) != FVisibleItems.end()) return;
  FVisibleItems.push_back(ABand);
  SortVisible();
}

void TcxTreeListBands::RemoveVisible(TcxTreeListBand* ABand) { std::erase(FVisibleItems, ABand); }

void TcxTreeListBands::ApplyPendingChanges() {
  // The end of the update that held the changes lays the control out.
  if (FChangesPending && !FDestroying) RebuildRows(nullptr);
}

void TcxTreeListBands::SortVisible() {
  // Left-fixed first, then not fixed, then right-fixed; by collection index within a kind.
  auto Rank = [](TcxTreeListBandFixedKind K) { return K == tlbfLeft ? 0 : K == tlbfNone ? 1 : 2; };
  // Collection indexes are distinct, so the order is total even though std::sort is not stable.
  std::sort(FVisibleItems.begin(), FVisibleItems.end(), [&](TcxTreeListBand* A, TcxTreeListBand* B) {
    if (A->FFixedKind != B->FFixedKind) return Rank(A->FFixedKind) < Rank(B->FFixedKind);
    return A->Index() < B->Index();
  });
}

void TcxTreeListBands::UpdateColumnBandIndexes() {
  // The band index of each column follows its band's place in the collection, whatever order the
  // bands have been moved into.
  for (Integer I = 0; I < Count(); ++I)
    for (TcxTreeListColumn* Column : Items(I)->FColumns) Column->Pos().BandIndex = I;
}

// ---- The columns' band part ---------------------------------------------------------------------

void TcxTreeListColumn::SetBand(TcxTreeListBand* AValue) {
  TcxTreeListBand* Old = FBand;
  // Nothing happens when the column is already in that band. Otherwise the old band and then the
  // column raise their changes.
  if (!TcxTreeListBand::MoveColumn(this, AValue)) return;
  if (Old) Old->Changed();
  BandChanged();
}

void TcxTreeListColumn::BandChanged() {
  // The band's change lays the tree list out, which tells its listeners.
  Changed();
}

void TcxTreeListColumn::SetBandIndex(Integer AValue) {
  TcxCustomTreeListControl* C = TreeList();
  // While positions are frozen, the index is only kept. EndColumnPositions applies it once the
  // positions thaw.
  if (C && C->ColumnPositionsFrozen()) {
    Pos().FFrozenBandIndex = AValue;
    return;
  }
  // An index outside the bands detaches the column.
  SetBand(C && AValue >= 0 && AValue < C->Bands()->Count() ? C->Bands()->Items(AValue) : nullptr);
}

void TcxTreeListColumn::SetIndex(Integer AValue) {
  TcxCustomTreeListControl* C = TreeList();
  const Integer Old = ItemIndex();
  // No tree list, an unplaced column, the same index or one out of range leaves everything as it
  // is.
  if (!C || Old < 0 || AValue == Old || AValue < 0 || AValue >= C->ItemCount()) return;
  // A value the editor refuses keeps the column where it is.
  if (!C->StoreTypedTextBeforeItemsChange()) return;
  TTreeListUpdate Update(C);
  C->ExchangeContainerItems(Old, AValue);
  // One place towards the new index; the neighbour there takes the old place.
  const Integer Place = Pos().ColIndex + (AValue > Old ? 1 : -1);
  // Nothing moves when the column has no band or would step before place 0.
  if (!FBand || Place < 0) return;
  for (TcxTreeListColumn* Other : FBand->FColumns)
    if (Other != this && Other->Pos().RowIndex == Pos().RowIndex && Other->Pos().ColIndex == Place) {
      Other->Pos().ColIndex = Pos().ColIndex;
      Pos().ColIndex = Place;
      Changed();
      return;
    }
}

Integer TcxTreeListColumn::GetMinHeaderFooterWidth() const {
  // Starts at the column's own minimum and grows to fit the header caption and the footer summary
  // when these are shown.
  Integer Result = FMinWidth;
  TcxCustomTreeListControl* C = TreeList();
  if (!C) return Result;
  const TcxCustomLookAndFeelPainter* Painter = PainterOf(C->LookAndFeel()->GetPainterClass());
  if (C->BandSettings().Headers) {
    // The caption is measured in the font its header draws it in.
    TFont* HeaderFont = C->Styles()->GetColumnHeaderParams(const_cast<TcxTreeListColumn*>(this)).Font;
    Integer Header = TextWidthInFont(HeaderFont ? HeaderFont : C->Font(), FCaption->Text()) +
                     FCaption->GlyphWidthBesideText() +
                     TcxTreeListBand::CaptionMargin;
    // A sorted column also needs room for the painter's sort mark.
    if (SortOrder() != soNone) Header += Painter->SortMarkAreaSize().X;
    Result = std::max(Result, Header);
  }
  if (C->OptionsView()->Footer() && Options()->Footer())
    Result = std::max(Result, TextWidthInFont(C->Font(), SummaryFooter()->Text()) + TcxTreeListBand::CaptionMargin +
                                  2 * (Painter->FooterCellFrameWidth() + Painter->FooterCellSpacing()));
  return Result;
}

void TcxTreeListColumn::ApplyBestFit() {
  TcxCustomTreeListControl* C = TreeList();
  // Sizing needs both the column's Sizing option and the tree list's ColumnHorzSizing setting.
  if (!C || !Options()->Sizing() || !C->BandSettings().ColumnHorzSizing) return;
  Integer Best = GetMinHeaderFooterWidth();
  TcxTreeListNodeViewInfo Row(C->TreeListViewInfo());
  TcxTemporaryCellViewInfo Cell(&Row, this);
  Integer Rows = C->GetBestFitRowLimit();
  // Rows counts down to 0, so a limit of 0 measures no node and a negative limit never stops the
  // walk before the nodes run out.
  for (TcxTreeListNode* Node = C->GetFirstNode(); Node && Rows != 0; Node = Node->GetNextVisible(), --Rows)
    Best = std::max(Best, CellBestWidth(Cell, this, Node));
  SetWidth(Best);
}

void TcxTreeListColumn::RestoreWidths() {
  // The minimum is set first, then the width, both through the setters.
  SetMinWidth(DefaultMinWidth);
  SetWidth(DefaultWidth);
}

// ---- The control's band part --------------------------------------------------------------------

TcxTreeListColumn* TcxCustomTreeListControl::CreateColumn(TcxTreeListBand* ABand) {
  // A column made without a band goes into the first band, or into a new band when there is none.
  TcxTreeListColumn* Column = FColumns.Add(NewColumn().release());
  if (!ABand) ABand = FBands->Count() > 0 ? FBands->Items(0) : FBands->Add();
  // A new column stands after the columns of its band's row, so columns
  // made one after another show in that order, laid out meanwhile or not.
  Integer Place = 0;
  for (Integer I = 0; I < ABand->ColumnCount(); ++I) {
    const TcxTreeListColumnPosition& Other = ABand->Columns(I)->Position();
    // The place is one past the highest place in the column's row: places 0, 1 and 3 give 4, so
    // later columns line up after earlier ones even before any rows are built.
    if (Other.RowIndex == Column->Position().RowIndex) Place = std::max(Place, Other.ColIndex + 1);
  }
  Column->Pos().ColIndex = Place;
  Column->SetBand(ABand);
  return Column;
}

// Calls nest: each Begin needs its End.
void TcxCustomTreeListControl::BeginColumnPositions() { ++FColumnPositionsLock; }

void TcxCustomTreeListControl::EndColumnPositions() {
  // The count never drops below 0. The kept band indexes are applied only once no lock remains and
  // the control is not loading.
  if (FColumnPositionsLock > 0) --FColumnPositionsLock;
  if (ColumnPositionsFrozen()) return;
  TTreeListUpdate Update(this);
  for (Integer I = 0; I < ColumnCount(); ++I) {
    TcxTreeListColumn* Column = GetColumn(I);
    // Each kept index is taken out as it is read, so it is applied once.
    const std::optional<Integer> Kept = std::exchange(Column->Pos().FFrozenBandIndex, std::nullopt);
    // The row and place read meanwhile stay; the band rows sort the columns
    // by them when they are rebuilt.
    if (Kept) Column->SetBand(*Kept >= 0 && *Kept < FBands->Count() ? FBands->Items(*Kept) : nullptr);
  }
}

bool TcxCustomTreeListControl::ColumnPositionsFrozen() const {
  // Positions are frozen under any lock, and while the component is loading.
  return FColumnPositionsLock > 0 || (ComponentState() & csLoading) != 0;
}

void TcxCustomTreeListControl::Loaded() {
  // The extra count keeps positions frozen through the owner's Loaded. EndColumnPositions then
  // takes it away and applies the kept band indexes.
  ++FColumnPositionsLock;  // released here, outside the component's loading state
  TcxTreeListNodesOwner::Loaded();
  EndColumnPositions();
  // The nodes were re-sorted by the owner's end of loading; the focused node shows.
  if (TcxTreeListNode* Node = FocusedNode()) MakeNodeVisible(Node);
}

void TcxCustomTreeListControl::SetColumnPosition(TcxTreeListColumn* AColumn, Integer ABandIndex, Integer AColIndex,
                                                 bool ANewRow, Integer ARowIndex) {
  // The bands collection does the work.
  FBands->SetColumnPosition(AColumn, ABandIndex, AColIndex, ANewRow, ARowIndex);
}

TcxTreeListBandSettings TcxCustomTreeListControl::BandSettings() const {
  // A fresh snapshot is built on each call. Without customizing options the four sizing and moving
  // flags keep the struct's defaults.
  TcxTreeListBandSettings Result;
  const TcxTreeListOptionsView* View = OptionsView();
  const TcxTreeListOptionsCustomizing* Customizing = OptionsCustomizing();
  Result.Bands = View->Bands();
  Result.BandLineCount = View->BandLineCount();
  Result.ColumnAutoWidth = View->ColumnAutoWidth();
  Result.Headers = View->Headers();
  Result.HeaderSingleLine = View->HeaderSingleLine();
  Result.ShowRoot = View->ShowRoot();
  Result.VertGridLines = View->VertGridLines();
  if (Customizing) {
    Result.BandHorzSizing = Customizing->BandHorzSizing();
    Result.BandMoving = Customizing->BandMoving();
    Result.BandVertSizing = Customizing->BandVertSizing();
    Result.ColumnHorzSizing = Customizing->ColumnHorzSizing();
  }
  Result.IndentWidth = TcxTreeListViewInfo::CalculateIndentStep(this);
  Result.ImagesWidth = GetImagesWidth();
  return Result;
}

void TcxCustomTreeListControl::SetDefaultLayout(bool AValue) {
  // Passing true rebuilds the default layout; passing false only clears the flag.
  if (AValue) return RestoreDefaultLayout();
  FDefaultLayout = false;
}

void TcxCustomTreeListControl::RestoreDefaultLayout() {
  {
    TTreeListUpdate Update(this);
    // The bands are turned off and only the first band remains, made visible with default options
    // and widths. Every column is reset and moved into it.
    OptionsView()->SetBands(false);
    while (FBands->Count() > 1) FBands->Delete(FBands->Count() - 1);
    TcxTreeListBand* First = FBands->Count() > 0 ? FBands->Items(0) : FBands->Add();
    First->RestoreDefaults();
    First->SetVisible(true);
    for (Integer I = 0; I < FColumns.Count(); ++I) {
      TcxTreeListColumn* Column = FColumns[I];
      Column->RestoreDefaults();
      Column->SetBand(First);
    }
  }
  // The flag is set only after the update has ended.
  FDefaultLayout = true;
}

// ---- TcxTemporaryCellViewInfo -------------------------------------------------------------------

TcxTemporaryCellViewInfo::TcxTemporaryCellViewInfo(TcxTreeListNodeViewInfo* ARow, TcxTreeListColumn* AColumn)
    : TcxTreeListEditCellViewInfo(ARow, AColumn) {}

Integer TcxTemporaryCellViewInfo::Measure(TcxTreeListNode* ANode, Integer ACellHeight) {
  TcxTreeListColumn* Column = this->Column();
  TcxCustomTreeListControl* TreeList = Column->TreeList();
  const TcxTreeListBandSettings Settings = TreeList->BandSettings();
  // The row is pointed at the node being measured, so the cell reads that node's value and style.
  Row()->Node = ANode;
  // The cell is laid out as wide as MeasureCellWidth so the content is measured at its full width.
  const TRect Bounds{0, 0, MeasureCellWidth, ACellHeight};
  SetBounds(Bounds, Bounds);
  // The node's properties and value, in the cell's own look (its node's and
  // column's content style).
  InitProperties();
  const TSize Size = Column->CalcEditSize(Properties(), ViewParams().Font, Value(), GetButtonTransparency(),
                                          TcxEditSizeProperties{});
  // Content 80 wide becomes 84 with vertical grid lines, or 82 without them. The tree column adds
  // the images width, for example 16 more.
  Integer Result = Size.cx + (Settings.VertGridLines ? CellMarginWithGridLines : CellMargin);
  if (TreeList->Bands()->IsTreeColumn(Column)) Result += Settings.ImagesWidth;
  // The widest measurement so far is kept in FMaxWidth.
  FMaxWidth = std::max(FMaxWidth, Result);
  return Result;
}
