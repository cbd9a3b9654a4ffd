#pragma once
// The tree list control: an editing control whose one data controller holds
// the nodes' records. Here: the columns (editing container items over that
// data controller), the focused node, inserting, moving and deleting nodes
// with the focus kept in place, fitting the columns into a width, and the
// keys the control handles itself, its settings and styles, its events
// with the delayed change notice, the navigator link and the text export.
// The rows view and painter are not here.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/imagelist.h"
#include "platform/gui/timers.h"
#include "treelist/cxTL.h"
#include "treelist/cxTLAutoWidth.h"
#include "treelist/cxTLNavigator.h"
#include "treelist/cxTLOptions.h"
#include "treelist/cxTLStyles.h"

class TcxCustomTreeListControl;
class TcxTreeListBand;
class TcxTreeListBands;
class TcxTreeListColumnViewInfo;
class TcxTreeListViewInfo;
class TcxTreeListHitTest;
class TcxTreeListCustomizing;
class TcxTreeListEditCellViewInfo;
class TImageList;

// What the bands read of the view and customizing settings.
struct TcxTreeListBandSettings {
  // Band headers shown, and how many lines high.
  bool Bands = false;
  Integer BandLineCount = 1;
  // Columns and bands fitted into the client width.
  bool ColumnAutoWidth = false;
  bool Headers = true;
  // Every column in row 0, one line high.
  bool HeaderSingleLine = false;
  // One indent level in front of the top-level nodes.
  bool ShowRoot = true;
  // Vertical grid lines take two more pixels of a cell.
  bool VertGridLines = false;
  bool BandHorzSizing = true;
  bool BandMoving = true;
  bool BandVertSizing = true;
  bool ColumnHorzSizing = true;
  // The width of one tree level: the expand box (9) plus 6.
  Integer IndentWidth = 15;
  // The node images' room in the column that carries the tree.
  Integer ImagesWidth = 0;
};

// What the rows view, its painter and its controller read of the view,
// selection, behavior and data settings.
struct TcxTreeListViewSettings {
  bool Indicator = false;
  Integer IndicatorWidth = 15;
  bool Footer = false;
  // Expand buttons on nodes with children.
  bool Buttons = true;
  // Horizontal grid lines (the vertical ones are a band setting).
  bool HorzGridLines = false;
  // Tree lines drawn, and drawn solid instead of dotted.
  bool TreeLines = true;
  bool SolidTreeLines = false;
  TColor TreeLineColor = clDefault;
  TColor GridLineColor = clDefault;
  // Headers and indicators in the plain look.
  bool ExtPaintStyle = false;
  bool CellSelect = true;
  bool InvertSelect = true;
  bool HideSelection = false;
  bool HideFocusRect = false;
  bool Sorting = true;
  bool MultiSort = true;
  bool ExpandOnDblClick = true;
  bool ConfirmDelete = true;
  bool Deleting = true;
  bool Inserting = false;
};

inline constexpr TResourceString cxSTreeListMultiSelectRequired{65406, u"Multi select required"};

class TcxTreeListColumn;

// A column's place in its band: the row, the place in the row and the rows it spans.
class TcxTreeListColumnPosition {
public:
  TcxTreeListColumnPosition() = default;
  TcxTreeListColumnPosition(const TcxTreeListColumnPosition&) = default;
  TcxTreeListColumnPosition& operator=(const TcxTreeListColumnPosition&) = default;
  virtual ~TcxTreeListColumnPosition() = default;
  Integer ColIndex = 0;
  Integer RowIndex = 0;
  Integer LineCount = 1;
  // The band's collection index; -1 without a band.
  Integer BandIndex = -1;

  // Takes ASource's line count and places the column owning this position
  // in ASource's band, row and place (no new row is opened).
  void Assign(const TcxTreeListColumnPosition& ASource);

private:
  friend class TcxTreeListColumn;
  friend class TcxCustomTreeListControl;
  TcxTreeListColumn* FColumn = nullptr;
  // While the tree list's column positions are frozen, a band index written
  // is only kept here; their release places the column.
  std::optional<Integer> FFrozenBandIndex;
};

// The caption of a column or band header: its text, a glyph, where each
// stands in the header, and whether the text wraps or ends in an ellipsis.
// Every change tells the owner (the column or band, which repaints its
// header outside an update); a glyph alignment change only when there is
// a glyph.
class TcxTreeListCaption : public TcxOwnedPersistent {
  KORVANE_CLASS(TcxTreeListCaption, TcxOwnedPersistent)
  // Flag bits: the text ends in an ellipsis where it is cut; it wraps.
  static constexpr Integer ShowEndEllipsisBit = 1;
  static constexpr Integer MultiLineBit = 2;

  explicit TcxTreeListCaption(TPersistent* AOwner = nullptr, std::function<void()> AOnChange = {});
  ~TcxTreeListCaption() override;
  // Every property from another caption.
  void Assign(TPersistent* ASource) override;

  const String& Text() const { return FText; }
  void SetText(const String& AValue);
  TAlignment AlignHorz() const { return FAlignHorz; }
  void SetAlignHorz(TAlignment AValue);
  TcxAlignmentVert AlignVert() const { return FAlignVert; }
  void SetAlignVert(TcxAlignmentVert AValue);
  // The glyph the caption owns (none while empty); setting copies it.
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* AValue);
  bool HasGlyph() const;
  TAlignment GlyphAlignHorz() const { return FGlyphAlignHorz; }
  void SetGlyphAlignHorz(TAlignment AValue);
  TcxAlignmentVert GlyphAlignVert() const { return FGlyphAlignVert; }
  void SetGlyphAlignVert(TcxAlignmentVert AValue);
  bool MultiLine() const { return FFlags.Get(MultiLineBit); }
  void SetMultiLine(bool AValue);
  bool ShowEndEllipsis() const { return FFlags.Get(ShowEndEllipsisBit); }
  void SetShowEndEllipsis(bool AValue);
  // Room the glyph takes beside the text (its width when it stands left or right).
  Integer GlyphWidthBesideText() const;

private:
  void Changed();
  std::function<void()> FOnChange;
  String FText;
  TAlignment FAlignHorz = taLeftJustify;
  TcxAlignmentVert FAlignVert = vaTop;
  std::unique_ptr<TBitmap> FGlyph;
  TAlignment FGlyphAlignHorz = taLeftJustify;
  TcxAlignmentVert FGlyphAlignVert = vaTop;
  TcxTreeListOptionBits FFlags;
  void SetFlag(Integer ABit, bool AValue);
};

class TcxTreeListColumn;
using TcxTreeListOnGetDisplayTextEvent =
    TEvent<void(TcxTreeListColumn* Sender, TcxTreeListNode* ANode, String& Value)>;

class TcxTreeListColumn : public TcxCustomInplaceEditContainer, public IcxDragSizing {
  KORVANE_CLASS(TcxTreeListColumn, TcxCustomInplaceEditContainer)

  // Minimum and width a new column takes.
  static constexpr Integer DefaultMinWidth = 20;
  static constexpr Integer DefaultWidth = 100;

  // Joins ATreeList's items (none: a free column).
  explicit TcxTreeListColumn(TcxCustomTreeListControl* ATreeList);
  ~TcxTreeListColumn() override;

  TcxCustomTreeListControl* TreeList() const;
  // Content, header and footer styles.
  TcxTreeListColumnStyles* Styles() const { return static_cast<TcxTreeListColumnStyles*>(inherited::Styles()); }
  // The header caption: text, glyph, alignments, line wrapping, ellipsis.
  TcxTreeListCaption* Caption() const { return FCaption.get(); }
  // Takes every property of AValue (nothing for none).
  void SetCaption(TcxTreeListCaption* AValue) {
    if (AValue) FCaption->Assign(AValue);
  }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  // Never below MinWidth.
  Integer Width() const { return FWidth; }
  void SetWidth(Integer AValue);
  Integer MinWidth() const { return FMinWidth; }
  // Not below 0; a narrower column is widened to it.
  void SetMinWidth(Integer AValue);
  // The width the last fit gave the column (its own width before any fit).
  Integer DisplayWidth() const { return FDisplayWidth; }
  void SetDisplayWidth(Integer AValue) { FDisplayWidth = AValue; }
  // Sizing, cell ellipsis, footer cell, Hidden and the inherited item options.
  TcxTreeListColumnOptions* Options() const { return static_cast<TcxTreeListColumnOptions*>(inherited::Options()); }
  // The column's summary in the footer (made by CreateSummaryFooter on first use).
  TcxTreeListColumnSummaryFooter* SummaryFooter() const;
  // Made by CreatePosition on first use.
  const TcxTreeListColumnPosition& Position() const { return Pos(); }
  // The position's Assign: line count, band, row and place of AValue.
  void SetPosition(const TcxTreeListColumnPosition& AValue) { Pos().Assign(AValue); }
  // Not below 0 (rows, places) or 1 (line count).
  void SetColIndex(Integer AValue);
  void SetRowIndex(Integer AValue);
  void SetLineCount(Integer AValue);

  // The column's place in the tree list's item list.
  Integer Index() const { return ItemIndex(); }
  // Trades places with the column at AValue (nothing outside the list) and
  // moves one place towards it in its band row, the neighbour there taking
  // its old place.
  void SetIndex(Integer AValue);

  // ---- Band ----
  TcxTreeListBand* Band() const { return FBand; }
  // Leaves the old band's rows for the new one's (none: no band).
  virtual void SetBand(TcxTreeListBand* AValue);
  // The band's rows change with the column; its listeners hear of it.
  virtual void BandChanged();
  // The band with that collection index; none outside the range.
  void SetBandIndex(Integer AValue);
  // Width and own width from the widest content of the visible nodes (at
  // least the header's need). Nothing without a tree list or when the
  // column may not be sized.
  void ApplyBestFit();
  // MinWidth, or the caption with its margin when headers show.
  virtual Integer GetMinHeaderFooterWidth() const;
  // MinWidth 20, Width 100.
  virtual void RestoreWidths();

  // Scrolls the view horizontally until the header shows between the
  // indicator and the right edge (a column in a fixed band always shows).
  void MakeVisible();

  // ---- Sizing by dragging (cxTLController.cpp) ----
  // Horizontal: the column's and the tree list's sizing options; vertical:
  // OptionsCustomizing.ColumnVertSizing with headers of several lines.
  virtual bool CanSize(TcxSizingDirection ADirection) const;
  // The widest the column may become: MinWidth when hidden, unlimited in a
  // band of no set width, else the band's width less what the other
  // columns of its row need.
  virtual Integer GetSizingLimit() const;
  // The sizing line's range, from the header's left (top) edge.
  virtual TRect GetSizingBounds(TcxSizingDirection ADirection) const;
  // The view's row height when vertical, 1 otherwise.
  virtual Integer GetSizingStep(TcxSizingDirection ADirection) const;
  // OptionsCustomizing.DynamicSizing, when the last hit test has the point
  // on a sizing edge of this column's header.
  virtual bool UseDynamicSizing() const;
  // Horizontal: Width := the shown width + ADelta; vertical: LineCount + ADelta.
  virtual void SizeByDelta(TcxSizingDirection ADirection, Integer ADelta);
  TRect GetSizingBoundsRect(TcxSizingDirection ADirection) override { return GetSizingBounds(ADirection); }
  Integer GetSizingIncrement(TcxSizingDirection ADirection) override { return GetSizingStep(ADirection); }
  bool IsDynamicUpdate() override { return UseDynamicSizing(); }
  void SetSizeDelta(TcxSizingDirection ADirection, Integer ADelta) override { SizeByDelta(ADirection, ADelta); }

  // Without an OnGetEditProperties handler, when the editor can sort
  // (feature bit 7); or when the tree list has an OnCompare handler.
  virtual bool IsSortable() const;
  // SortOrder when sortable, else soNone.
  virtual TcxDataSortOrder GetEffectiveSortOrder() const { return IsSortable() ? SortOrder() : soNone; }
  // Its header may be dragged elsewhere: OptionsCustomizing.ColumnMoving and Options.Moving.
  virtual bool CanMove() const;

  // soNone whenever Options()->Sorting is off; a sortable column re-sorts
  // the tree (an unsortable one keeps the order for later and moves nothing).
  TcxDataSortOrder SortOrder() const;
  void SetSortOrder(TcxDataSortOrder AValue);
  // The node's value in this column as text; OnGetDisplayText may change it.
  virtual String GetDisplayText(TcxTreeListNode* ANode);
  TcxTreeListOnGetDisplayTextEvent OnGetDisplayText;
  // A cell's value: with OnGetDisplayText, GetDisplayValue (not for display).
  Variant GetCellValue(TcxCustomEditProperties* AProperties, Integer ARecordIndex) override;
  // The value of the node's record in this column. With OnGetDisplayText
  // (or AForDisplay): a text editor's cell gets the value's text as the
  // handler changes it; any other editor's cell gets the text the handler
  // gives it from an empty one, or its own value when that stays empty.
  virtual Variant GetDisplayValue(TcxTreeListNode* ANode, bool AForDisplay);

  // Focused only where cells are selected one by one (OptionsSelection
  // CellSelect); not edited while a node is dragged automatically.
  bool CanFocus() const override;
  bool CanEdit() const override;

  // Width 100, minimum 20, no sorting, sizing allowed.
  virtual void RestoreDefaults();
  // From another column: the container's part, the widths, the place in
  // its band (by band index), the caption, the sort order and visibility.
  void Assign(TPersistent* ASource) override;

  // ---- Stored layout ----
  // The name the layout is stored under: Name, or the class name and the
  // item index for a column without one.
  String GetStoredName() const;
  // Appends the names of the stored layout properties: "Visible", "Index",
  // "LineCount", "ColIndex", "RowIndex", "BandIndex", "Caption",
  // "SortOrder", "SortIndex", "RealMinWidth", "RealWidth" (a descendant
  // adds its own after them).
  virtual void GetStoredPropertyNames(std::vector<String>& ANames) const;
  // Null for an unknown name and for "SortIndex" (listed, never kept).
  virtual Variant GetStoredPropertyValue(const String& AName) const;
  virtual void SetStoredPropertyValue(const String& AName, const Variant& AValue);

  void Changed() override;

  // The column's share in fitting its band row: its width and minimum,
  // fixed (keeping its width) without Options.Sizing.
  virtual TcxTreeListAutoWidthItem GetAutoWidthItem() const;
  // The view info a layout places the column's header and footer item
  // with; a descendant makes its own class.
  virtual std::unique_ptr<TcxTreeListColumnViewInfo> CreateViewInfo();

protected:
  // The position object; a descendant makes its own class.
  virtual std::unique_ptr<TcxTreeListColumnPosition> CreatePosition() {
    return std::make_unique<TcxTreeListColumnPosition>();
  }
  // The summary footer object; a descendant makes its own class.
  virtual std::unique_ptr<TcxTreeListColumnSummaryFooter> CreateSummaryFooter() {
    return std::make_unique<TcxTreeListColumnSummaryFooter>(this);
  }

private:
  friend class TcxCustomTreeListControl;
  friend class TcxTreeListBand;
  friend class TcxTreeListBands;
  mutable std::unique_ptr<TcxTreeListColumnSummaryFooter> FSummaryFooter;
  std::unique_ptr<TcxTreeListCaption> FCaption;
  Integer FWidth = DefaultWidth;
  Integer FMinWidth = DefaultMinWidth;
  Integer FDisplayWidth = DefaultWidth;
  // Kept at its width when its band row is fitted (set by the last width
  // written in the row).
  bool FFitFixed = false;
  bool FVisible = true;
  mutable std::unique_ptr<TcxTreeListColumnPosition> FPosition;
  TcxTreeListColumnPosition& Pos() const;
  TcxTreeListBand* FBand = nullptr;
};

// The tree list's controller: the keys the control handles itself before
// the cell navigation of the base.
class TcxTreeListController : public TcxCustomControlController {
  KORVANE_CLASS(TcxTreeListController, TcxCustomControlController)
  explicit TcxTreeListController(TcxCustomTreeListControl* AControl);

  TcxCustomTreeListControl* TreeList() const;
  // ---- Rows view, keys and mouse (cxTLController.cpp) ----
  TcxEditCellViewInfo* GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* AItem) override;
  void MakeFocusedCellVisible() override;
  bool MakeFocusedRecordVisible() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void HandleMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void HandleMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  // With hot tracking the node under the mouse takes the hot look.
  void HandleMouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseLeave() override;
  // Whether the mouse is over the control (moved in and not left since).
  bool MouseOver() const { return FMouseOver; }
  // A layout forgot AWasHot: the node now under the mouse becomes hot. The
  // same node only takes its looks again (no event, the cursor stays);
  // another node, or none, goes through the ordinary change.
  void RestoreHotNode(TcxTreeListNode* AWasHot);
  void KeyUp(Word& Key, TShiftState Shift) override;
  // Entering the control focuses a node when it has records and none is focused.
  void FocusChanged() override;
  void FocusedRecordChanged(Integer APrevFocusedRecordIndex, Integer AFocusedRecordIndex) override;
  // The editor opens on a click released over the cell pressed (always with AlwaysShowEditor).
  bool ClickOpensEditor(Integer X, Integer Y) override;
  // Multi-selection, on a node, not on its expand button, and not on an
  // indent other than the node image.
  bool SelectionClickApplies(const TPoint& P);
  // The column and node of the cell under the last press (none elsewhere).
  TcxTreeListColumn* PressColumn() const { return FPressColumn; }
  TcxTreeListNode* PressNode() const { return FPressNode; }
  // Like KeyDown, KeyPress and HandleMouseDown, followed by
  // NotifyTopIndexChange when it moved the top row.
  void ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;
  // After a scroll of the controller's own: when the top visible index is
  // not LastTopIndex it is stored and the control fires its top-node notice
  // (OnTopRecordIndexChanged), whose handler may free the control and this
  // controller. A layout or the program's SetTopVisibleIndex tells nothing.
  void NotifyTopIndexChange();
  // The top visible index seen after the last scroll.
  Integer LastTopIndex() const { return FLastTopIndex; }
  bool IsNavigationKey(Word Key, TShiftState Shift) const override;
  // A value the user confirmed (Enter, Tab, a click elsewhere) ends the
  // record's edit: a later Esc cancels only an open editor's text, never
  // what was confirmed before it.
  bool PostOnEndEdit() const override { return true; }
  // With Ctrl, End, Home and the keypad's expand keys go to the tree list
  // before the open editor could use them.
  void BeforeEditKeyDown(Word& Key, TShiftState Shift) override;
  // Selection with Shift (range from the anchor) or Ctrl (toggle).
  virtual void SelectByShift(TcxTreeListNode* ANode, TShiftState AShift);
  // Only the focused node stays selected.
  void ClearSelectionKeepFocused();
  // After a move key: Shift extends the range from the anchor; a page or
  // end key first empties the selection down to the anchor.
  void SelectAfterMoveKey(Word AFirstKey, TShiftState AShift);
  // A header click's sorting: the next order, Ctrl clears, Shift adds.
  virtual void ChangeSortingByClick(TcxTreeListColumn* AColumn, TcxDataSortOrder AOrder, TShiftState AShift);
  // Page Down (ADown) or Up: by key the focus moves a page, else only the view.
  virtual void PageMove(bool ADown, bool AByKey, TShiftState AShift);
  // Finds the first node from AStart whose text in AItem starts with AText
  // and focuses it (opening its collapsed ancestors with ExpandOnIncSearch).
  virtual bool SearchFrom(TcxTreeListNode* AStart, Integer AItemIndex, bool AForward, const String& AText);
  // The node a search visits after ANode.
  TcxTreeListNode* NextSearchNode(TcxTreeListNode* ANode, bool AForward) const;
  bool IncSearchLocateNext(TcxCustomInplaceEditContainer* AItem, bool AForward) override;
  TcxTreeListNode* SelectionAnchor() const { return FSelectionAnchor; }
  // Deleting and inserting need their setting and no open cell editor.
  bool CanDeleteNow() const;
  bool CanInsertNow() const;
  void ForgetNode(TcxTreeListNode* ANode);
  void ForgetColumn(TcxTreeListColumn* AColumn) {
    if (FPressColumn == AColumn) FPressColumn = nullptr;
  }
  void FocusedItemChanged(TcxCustomInplaceEditContainer* APrevItem) override;

  // ---- The control's scroll bars and its own drag and drop ----
  // The rows shown whole page the vertical bar; the content width the
  // horizontal one (cxTLViewInfo.cpp).
  void ComputeScrollBarParams() override;
  // A press on a band or column header that may move, or on a sizing edge
  // (which then sizes what lies there) (cxTLDragDrop.cpp).
  bool StartsDragAndDropAt(const TPoint& P) override;
  TcxDragAndDropObjectClass GetDragAndDropObjectClass() override;

  // ---- Sizing by dragging ----
  // Whether P lies on a sizing edge (a header's right or lower edge, a
  // row's lower edge); the element there becomes the one a sizing drag
  // resizes.
  bool PrepareSizing(const TPoint& P);
  IcxDragSizing* GetSizingElement() override { return FSizingElement; }
  TcxSizingDirection GetResizeDirection() override { return FResizeDirection; }
  // A sizing edge's cursor, else none (crDefault).
  TCursor GetSizingCursor(const TPoint& P);

  // ---- Node drag and drop (cxTLController.cpp) ----
  // Wide of each auto-scroll area along the inner edges of the rows area.
  static constexpr Integer DragAutoScrollAreaWidth = 10;
  // Not on a sizing edge, not at design time, no cell editor open, on a
  // selected node and not on its indent.
  bool IsDraggablePress(const TPoint& P);
  // Ctrl is down now and OptionsBehavior.AutoDragCopy.
  virtual bool IsCopyDrag() const;
  // The focused node becomes the drag source; the auto-scroll areas and
  // the expand timer are made.
  virtual void BeginNodeDrag();
  virtual void EndNodeDrag();
  // A drag from ASource rests at P: expands or collapses on a button after
  // WaitForExpandNodeTime, scrolls near the edges, focuses the node under
  // the mouse with DragFocusing. Answers whether a drop there is taken: the
  // nodes of this control onto a node that is neither dragged nor under a
  // dragged node.
  virtual bool NodeDragOver(TObject* ASource, const TPoint& P);
  // Arms or stops the expand timer for the node whose button is at P.
  virtual void CheckDragExpand(const TPoint& P);
  virtual void DragExpandTimerFired(TObject* Sender);
  // The first auto-scroll area holding P scrolls; the others stop.
  virtual void CheckAutoScrollAreas(const TPoint& P);
  // The dragged nodes go (copied with IsCopyDrag) under the node at P (on a
  // cell) or before it (elsewhere on its row).
  virtual void DropNodes(TObject* ASource, const TPoint& P);
  // A drop on the control: DropNodes at (X, Y).
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  // The automatic drag starts only on a draggable press (IsDraggablePress).
  bool CanStartAutoDrag() override;
  // The drag went ahead: BeginNodeDrag.
  void AfterStartDrag() override { BeginNodeDrag(); }
  // The selection plus the focused node (and the drag source when
  // DragFocusing moved the focus away from it).
  std::vector<TcxTreeListNode*> DraggedNodes() const;
  TcxTreeListNode* DragNode() const { return FDragNode; }
  TcxTreeListNode* ExpandNode() const { return FExpandNode; }
  TTimer* ExpandTimer() const { return FExpandTimer.get(); }
  TcxControllerAutoScrollingObject* AutoScrollArea(Integer AIndex) const { return FAutoScrollAreas[AIndex].get(); }

protected:
  std::unique_ptr<TcxCustomCellNavigator> CreateCellNavigator() override;
  std::unique_ptr<TcxCustomHitTestController> CreateHitTestController() override;
  void ScrollPage(bool ADown, TShiftState AShift) override { PageMove(ADown, true, AShift); }
  // The tree's own keys; answers whether the key was used.
  virtual bool HandleTreeKey(Word Key, TShiftState Shift);
  // The start of every press, before anything is focused: the hot node is
  // cleared; a left press on a header (not its sizing edge) marks it
  // pressed and lets go of any other, on an expand button toggles the
  // node. Answers whether the press was used up.
  virtual bool HandleContentPress(Integer X, Integer Y, TShiftState Shift);
  // The cell of AColumn in the focused node's row, in ANode's row (none
  // while the control is locked or destroyed, or off the rows shown).
  virtual TcxTreeListEditCellViewInfo* CellViewInfoOfColumn(TcxTreeListColumn* AColumn);
  virtual TcxTreeListEditCellViewInfo* CellViewInfoOfNode(TcxTreeListNode* ANode, TcxTreeListColumn* AColumn);
  virtual bool IsControlDestroying() const;

private:
  TcxTreeListNode* FDragNode = nullptr;
  TcxTreeListNode* FExpandNode = nullptr;
  std::unique_ptr<TTimer> FExpandTimer;
  // Top, bottom, left, right.
  std::unique_ptr<TcxControllerAutoScrollingObject> FAutoScrollAreas[4];
  bool FNodeDragging = false;
  IcxDragSizing* FSizingElement = nullptr;
  // The last press that may start a drag and drop lay on a sizing edge.
  bool FSizingPress = false;
  TcxSizingDirection FResizeDirection = cxsdHorizontal;
  TcxTreeListNode* FSelectionAnchor = nullptr;
  // The node focused before the last focus change.
  TcxTreeListNode* FLastFocused = nullptr;
  // The control's cursor while no node is hot.
  TCursor FSavedCursor = crDefault;
  void SetHotNode(TcxTreeListNode* ANode, TShiftState AShift);
  // The bodies of KeyDown, KeyPress, HandleMouseDown and ScrollContent, which
  // add the top-node notice after them.
  void HandleKeyDown(Word& Key, TShiftState Shift);
  void SearchByKey(Char& Key);
  void HandlePress(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ScrollBy(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition);
  // Where the mouse last moved over the control.
  TPoint FMousePoint{-1, -1};
  bool FMouseOver = false;
  void CheckHotTrack(TShiftState AShift);
  // Lets go of a pressed header; a click (not a double click) over it sorts or is told.
  void ReleasePressedHeader(const TPoint& P, TShiftState AShift, bool AClick);
  TcxTreeListColumn* FPressColumn = nullptr;
  TcxTreeListNode* FPressNode = nullptr;
  bool FPressDouble = false;
  TShiftState FLastShift = 0;
  Integer FHandlerLock = 0;
  bool FSearching = false;
  Integer FLastTopIndex = 0;
};

// ---- Listeners -----------------------------------------------------------

// An object told of the control's layout changes and of its destruction.
class IcxTreeListListener {
public:
  virtual ~IcxTreeListListener() = default;
  virtual void TreeListChanged(TcxCustomTreeListControl* ATreeList) = 0;
  // The control is being destroyed: the listener lets go of it.
  virtual void TreeListRemoved(TcxCustomTreeListControl* ATreeList) = 0;
};

// ---- Events -------------------------------------------------------------------------------------

using TcxTreeListControlNotifyEvent = TEvent<void(TcxCustomTreeListControl* Sender)>;
using TcxTreeListMoveToEvent =
    TEvent<void(TcxCustomTreeListControl* Sender, TcxTreeListNode* AttachNode, TcxTreeListNodeAttachMode AttachMode,
                const std::vector<TcxTreeListNode*>& Nodes, bool& IsCopy, bool& Done)>;
using TcxTreeListFocusedChangedEvent =
    TEvent<void(TcxCustomTreeListControl* Sender, TcxTreeListNode* APrevFocusedNode, TcxTreeListNode* AFocusedNode)>;
using TcxTreeListFocusedColumnChanged = TEvent<void(TcxCustomTreeListControl* Sender, TcxTreeListColumn* APrevFocusedColumn,
                                                    TcxTreeListColumn* AFocusedColumn)>;
using TcxTreeListGetNodeImageIndexEvent =
    TEvent<void(TcxCustomTreeListControl* Sender, TcxTreeListNode* ANode, TcxTreeListImageIndexType AIndexType,
                Integer& AIndex)>;
using TcxTreeListIsGroupNodeEvent =
    TEvent<void(TcxCustomTreeListControl* Sender, TcxTreeListNode* ANode, bool& IsGroup)>;
using TcxTreeListOnHotTrackNodeEvent =
    TEvent<void(TcxCustomTreeListControl* Sender, TcxTreeListNode* ANode, TShiftState AShift, TCursor& ACursor)>;
using TcxTreeListNodeDataChangedEvent =
    TEvent<void(TcxCustomTreeListControl* Sender, TcxTreeListNode* ANode, TcxTreeListColumn* AColumn)>;
using TcxTreeListItemChangedEvent = TEvent<void(TcxCustomTreeListControl* Sender, TObject* AItem)>;
using TcxTreeListBandChangedEvent = TEvent<void(TcxCustomTreeListControl* Sender, TObject* ABand)>;
using TcxTreeListColumnChangedEvent = TEvent<void(TcxCustomTreeListControl* Sender, TcxTreeListColumn* AColumn)>;
using TcxTreeListGetNodePreviewHeightEvent = TEvent<void(
    TcxCustomTreeListControl* Sender, TcxTreeListNode* ANode, const Variant& ADisplayValue, Integer& AHeight)>;

// Custom drawing: each handler may draw the element itself on the canvas and
// set ADone, which replaces the element's own drawing.
class TcxCanvas;
class TcxTreeListHeaderViewInfo;
class TcxTreeListBandViewInfo;
class TcxTreeListIndentViewInfo;
class TcxTreeListIndicatorViewInfo;
class TcxTreeListFooterItemViewInfo;
class TcxTreeListCellsGroupViewInfo;
class TcxTreeListEditCellViewInfo;
using TcxCustomDrawBackgroundEvent = TEvent<void(TcxCustomTreeListControl* Sender, TcxCanvas* ACanvas,
                                                 const TRect& ARect, const TcxViewParams& AViewParams, bool& ADone)>;
using TcxCustomDrawHeaderViewInfoEvent = TEvent<void(TcxCustomTreeListControl* Sender, TcxCanvas* ACanvas,
                                                     TcxTreeListHeaderViewInfo* AViewInfo, bool& ADone)>;
using TcxCustomDrawBandViewInfoEvent = TEvent<void(TcxCustomTreeListControl* Sender, TcxCanvas* ACanvas,
                                                   TcxTreeListBandViewInfo* AViewInfo, bool& ADone)>;
using TcxCustomDrawIndentViewInfoEvent = TEvent<void(TcxCustomTreeListControl* Sender, TcxCanvas* ACanvas,
                                                     TcxTreeListIndentViewInfo* AViewInfo, bool& ADone)>;
using TcxCustomDrawIndicatorViewInfoEvent = TEvent<void(TcxCustomTreeListControl* Sender, TcxCanvas* ACanvas,
                                                        TcxTreeListIndicatorViewInfo* AViewInfo, bool& ADone)>;
using TcxCustomDrawFooterItemViewInfoEvent = TEvent<void(TcxCustomTreeListControl* Sender, TcxCanvas* ACanvas,
                                                         TcxTreeListFooterItemViewInfo* AViewInfo, bool& ADone)>;
using TcxCustomDrawCellsGroupViewInfoEvent = TEvent<void(TcxCustomTreeListControl* Sender, TcxCanvas* ACanvas,
                                                         TcxTreeListCellsGroupViewInfo* AViewInfo, bool& ADone)>;
using TcxCustomDrawEditCellViewInfoEvent = TEvent<void(TcxCustomTreeListControl* Sender, TcxCanvas* ACanvas,
                                                       TcxTreeListEditCellViewInfo* AViewInfo, bool& ADone)>;

inline constexpr TResourceString cxSTreeListDeleteConfirmation{65407, u"Delete record(s)?"};
inline constexpr TResourceString cxSTreeListConfirmCaption{65408, u"Confirm"};

class TcxCustomTreeListControl : public TcxTreeListNodesOwner {
  KORVANE_CLASS(TcxCustomTreeListControl, TcxTreeListNodesOwner)

  // Default size of a new control.
  static constexpr Integer DefaultWidth = 250;
  static constexpr Integer DefaultHeight = 150;

  explicit TcxCustomTreeListControl(TComponent* AOwner = nullptr);
  ~TcxCustomTreeListControl() override;

  // ---- Settings and styles ----
  TcxTreeListOptionsView* OptionsView() const {
    return static_cast<TcxTreeListOptionsView*>(TcxEditingControl::OptionsView());
  }
  TcxTreeListOptionsBehavior* OptionsBehavior() const {
    return static_cast<TcxTreeListOptionsBehavior*>(TcxEditingControl::OptionsBehavior());
  }
  TcxTreeListOptionsData* OptionsData() const {
    return static_cast<TcxTreeListOptionsData*>(TcxEditingControl::OptionsData());
  }
  TcxTreeListStyles* Styles() const { return static_cast<TcxTreeListStyles*>(TcxEditingControl::Styles()); }
  TcxTreeListOptionsCustomizing* OptionsCustomizing() const { return FOptionsCustomizing.get(); }
  TcxTreeListOptionsSelection* OptionsSelection() const { return FOptionsSelection.get(); }
  TcxTreeListPreview* Preview() const { return FPreview.get(); }
  // The customization form's settings and window (made on first use).
  TcxTreeListCustomizing* Customizing() const;
  // The node under the mouse while hot tracking (none otherwise).
  TcxTreeListNode* HotTrackNode() const { return FHotTrackNode; }
  // A layout for the hot node's looks: unlike any other, it keeps the hot node.
  void HotNodeLayoutChanged();
  void SetHotTrackNode(TcxTreeListNode* ANode) { FHotTrackNode = ANode; }
  bool IsHotTrackNode(const TcxTreeListNode* ANode) const override { return ANode && ANode == FHotTrackNode; }
  // Every column to row 0 with one line.
  void FlattenColumnPositions();

  // ---- Change notice ----
  // Interval: OptionsBehavior.ChangeDelay; enabled while that is above 0.
  TTimer* ChangeTimer() const { return FChangeTimer.get(); }
  Integer ChangeDelay() const override { return Integer(FChangeTimer->Interval()); }

  // Whether the destructor has begun to take the columns down (the control
  // raises no more events).
  bool IsDestroyingColumns() const { return FDestroyingColumns; }

  // ---- Listeners and navigators ----
  void AddListener(IcxTreeListListener* AListener);
  void RemoveListener(IcxTreeListListener* AListener);
  TcxNavigatorControlNotifier* NavigatorNotifier() const { return FNavigatorNotifier.get(); }
  // Runs a navigator button's action.
  void DoNavigatorAction(TcxNavigatorButton AButton);
  // Whether the navigator shows the button enabled.
  bool IsNavigatorButtonEnabled(TcxNavigatorButton AButton) const;
  // At least one visible column and one node.
  bool HasNavigatorData() const;

  // ---- Text export ----
  // The captions of the visible columns in display order, tab-separated.
  virtual String GetHeaderLineText();
  // The node's display texts in the visible columns, tab-separated.
  virtual String GetNodeLineText(TcxTreeListNode* ANode);
  // The header line (with OptionsView.Headers) and a line per node, each
  // after a line break, depth first ignoring expansion (only the selected
  // nodes with ASelectedOnly). Without headers the text starts with the
  // first node's line. Answers the text; an empty one is not copied.
  virtual String CopyToClipboard(bool ASelectedOnly);

  // ---- Images and groups ----
  // The room of the node images in the column that carries the tree: one
  // indent width for each assigned image list (node and state images).
  virtual Integer GetImagesWidth() const;
  Integer GetNodeImageIndex(const TcxTreeListNode* ANode, TcxTreeListImageIndexType AType) const override;
  // Only in the categorized paint style: a node with children, as OnIsGroupNode says.
  bool IsGroupNode(TcxTreeListNode* ANode) override;
  // The one column of a group row: CategorizedColumn when it shows, else the first visible column.
  TcxTreeListColumn* GroupColumn() const;

  // ---- Columns ----
  TcxTreeListColumn* CreateColumn();
  // Frees every column (the control's destruction).
  virtual void DestroyColumns();
  // How many visible nodes a best fit measures; -1: all of them.
  virtual Integer GetBestFitRowLimit() const { return -1; }
  Integer ColumnCount() const { return FColumns.Count(); }
  // None outside 0 .. ColumnCount - 1.
  TcxTreeListColumn* GetColumn(Integer AIndex) const;
  // Visible columns of visible bands by row, then band, then place in the row.
  std::vector<TcxTreeListColumn*> VisibleColumns() const;
  // Places AColumn at ARowIndex / AColIndex of its band: with ANewRow every
  // row from ARowIndex down moves one row lower first; the columns of the
  // row from AColIndex on move one place right.
  void SetColumnPosition(TcxTreeListColumn* AColumn, Integer AColIndex, bool ANewRow, Integer ARowIndex);
  // The visible bands share AWidth and each band's rows spread its share
  // over their columns; a column without Sizing keeps its width. Answers
  // the bands' total width.
  Integer ApplyAutoWidth(Integer AWidth);

  // ---- Stored layout ----
  // The name the control's layout is stored under: its Name.
  virtual String GetStoredName() const { return Name(); }
  // What is stored with the control's layout, each under its own stored
  // name and values: the columns in item order, then the bands.
  virtual void GetStoredChildren(std::vector<TPersistent*>& AChildren) const;
  // A column for a stored one the control lacks: made (by CreateColumn) and
  // named AObjectName when AClassName is the class of the columns the
  // control makes; none otherwise. A name that no component may carry
  // leaves no column behind.
  virtual TcxTreeListColumn* CreateStoredColumn(const String& AObjectName, const String& AClassName);

  // ---- Bands ----
  TcxTreeListBands* Bands() const { return FBands.get(); }
  // A new column in ABand (none: the first band, made when there is none).
  TcxTreeListColumn* CreateColumn(TcxTreeListBand* ABand);
  // As above, in band ABandIndex (-1: no band).
  void SetColumnPosition(TcxTreeListColumn* AColumn, Integer ABandIndex, Integer AColIndex, bool ANewRow,
                         Integer ARowIndex);
  // What the bands read of the view and customizing settings, in one go.
  TcxTreeListBandSettings BandSettings() const;
  // Whether the layout is one band with every column; a second band ends it.
  bool DefaultLayout() const { return FDefaultLayout; }
  // True restores the default layout.
  void SetDefaultLayout(bool AValue);
  // Band headers off, one band with defaults holding every column (with defaults).
  virtual void RestoreDefaultLayout();

  // The data items change under an open editor, which then shows its
  // cell's stored value anew: what was typed goes into the record first.
  // False when the editor refuses its text (nothing may change then).
  bool StoreTypedTextBeforeItemsChange();

  // ---- Hourglass ----
  // With OptionsBehavior.ShowHourGlass the screen shows the hourglass until
  // the layout is next brought up to date (the cursor before it returns).
  void ShowHourGlass();
  bool HourGlassShowing() const { return FHourGlassShowing; }

  // ---- Focus ----
  TcxTreeListNode* FocusedNode() const;
  // A hidden node is ignored; none focuses no node.
  void SetFocusedNode(TcxTreeListNode* ANode);
  // True focuses ANode; false takes the focus away only when ANode has it.
  virtual void SetNodeFocused(TcxTreeListNode* ANode, bool AValue);

  // ---- Nodes ----
  // The first top-level node; none in an empty tree.
  virtual TcxTreeListNode* GetFirstNode() const;
  // A new node: without AInsert the last child of the focused node, with it
  // a node before the focused node's parent (before the focused node on the
  // top level). Without a focused node AInsert adds a top-level node and
  // nothing happens otherwise. The new node is focused; answers whether one
  // was made beside or under a focused node (false without one).
  virtual bool InsertNode(bool AInsert);
  // Moves (or copies, as last children) the nodes to ATarget by AMode,
  // keeping their order; entries that are ATarget itself (for a child or
  // insert mode) or an ancestor of it are dropped.
  // OnMoveTo sees the list that is left and may do the work itself (Done)
  // or change whether the nodes are copied.
  virtual void MoveNodes(TcxTreeListNode* ATarget, TcxTreeListNodeAttachMode AMode, bool ACopy,
                         std::vector<TcxTreeListNode*> AList);
  // Frees the nodes; the focus goes to the node that then holds the focused
  // node's visible position (the last one when the list got shorter).
  virtual void DeleteNodes(std::vector<TcxTreeListNode*> AList);
  // The selected nodes, or the focused node when none is selected.
  void DeleteSelection();
  // The first node from AStart (the first top-level node when none) on,
  // forward or backward in depth-first order, that AMatch accepts; none when
  // no node does. With AExpandedOnly only shown nodes are visited; otherwise
  // a collapsed node that has children still to come is expanded and
  // collapsed again first, so they load.
  virtual TcxTreeListNode* FindNode(const std::function<bool(TcxTreeListNode*)>& AMatch, TcxTreeListNode* AStart,
                                    bool AForward, bool AExpandedOnly);
  // ---- Selection ----
  // The selection a mouse press or key with AShift makes: with Shift the
  // range from the anchor to ANode, with Ctrl ANode toggled, with neither
  // the focused node alone (multi-selection only).
  virtual void SelectNodeByShift(TcxTreeListNode* ANode, TShiftState AShift);
  // With multi-selection (or nothing focused) the selection list, else the focused node.
  Integer SelectionCount() const;
  TcxTreeListNode* Selections(Integer AIndex) const;
  // Every node, depth first and ignoring expansion, that OnCanSelectNode
  // allows; raises no selection change itself.
  virtual void SelectAll();
  // Only ANodes selected, with one selection change at the end.
  virtual void SelectNodes(const std::vector<TcxTreeListNode*>& ANodes);
  // Marks a node selected; EcxTreeList "Multi select required" without multi-selection.
  virtual void SelectNode(TcxTreeListNode* ANode);
  // The selection becomes the nodes of AList in its order (none, repeats
  // and other trees' nodes left out), with one selection change when it
  // differs; also without multi-selection (the program sets it as it likes).
  virtual void SetSelection(const std::vector<TcxTreeListNode*>& AList);
  // Takes a node (none: nothing) out of the selection.
  virtual void UnselectNode(TcxTreeListNode* ANode);
  // Empties the selection, with one selection change at the end (none when
  // nothing was selected).
  virtual void UnselectAllNodes();
  // AList becomes the selection list with multi-selection, else the focused
  // node alone (empty when nothing is focused).
  void GetSelections(std::vector<TcxTreeListNode*>& AList) const;

  // ---- Items and updates ----
  void EndUpdate() override;

  void FocusNode(TcxTreeListNode* ANode) override;
  void ForgetNode(TcxTreeListNode* ANode) override;
  // Whoever frees a node, the focused node's visible index is saved first
  // (once until the outermost update ends): the node that then stands there
  // takes the focus when the focused one went.
  void NodeRemoved(TcxTreeListNode* ANode) override;
  // False while loading or while the records are known to be in step
  // (IsDataInStep); otherwise the data controller brings its records up to
  // date and a changed record count answers true.
  bool IsStructureOutdated() override;
  void LayoutChanged() override;
  // A column's (or, without one, a band's) caption changed: outside an
  // update its header shows the new caption at once and the listeners hear
  // of it; inside one the update's end lays everything out.
  void CaptionChanged(TcxTreeListColumn* AColumn, TcxTreeListBand* ABand);
  // The end of loading: the column positions are released (below), then
  // the inherited handling, a re-sort and the focused node made visible.
  void Loaded() override;
  // While column positions are frozen (between these calls, and while the
  // component loads) a column's band index is only kept: the band it names
  // may not exist yet. The last release moves each column to that band.
  virtual void BeginColumnPositions();
  virtual void EndColumnPositions();
  bool ColumnPositionsFrozen() const;
  void ApplyDataChange(TcxUpdateControlInfo* AInfo) override;

  // ---- Events ----
  TcxTreeListControlNotifyEvent OnCustomizationFormVisibleChanged;
  TcxTreeListControlNotifyEvent OnDataChanged;
  TcxTreeListControlNotifyEvent OnLayoutChanged;
  // Fired by the controller after a scroll of the user's (scroll bars,
  // wheel, keys, a press) moved the top row.
  TcxTreeListControlNotifyEvent OnTopRecordIndexChanged;
  TcxTreeListMoveToEvent OnMoveTo;
  TcxTreeListFocusedChangedEvent OnFocusedNodeChanged;
  TcxTreeListFocusedColumnChanged OnFocusedColumnChanged;
  TcxTreeListGetNodeImageIndexEvent OnGetNodeImageIndex;
  TcxTreeListIsGroupNodeEvent OnIsGroupNode;
  TcxTreeListOnHotTrackNodeEvent OnHotTrackNode;
  TcxTreeListNodeDataChangedEvent OnNodeChanged;
  TcxTreeListItemChangedEvent OnBandSizeChanged;
  TcxTreeListItemChangedEvent OnColumnSizeChanged;
  TcxTreeListBandChangedEvent OnBandHeaderClick;
  TcxTreeListColumnChangedEvent OnColumnHeaderClick;
  TcxTreeListGetNodePreviewHeightEvent OnGetNodePreviewHeight;
  // ---- Custom drawing (OnCustomDrawCell is the editing control's) ----
  // Every background area (client strips, below the rows, right of the cells).
  TcxCustomDrawBackgroundEvent OnCustomDrawBackground;
  // A band's whole header part: its header and its column headers.
  TcxCustomDrawBandViewInfoEvent OnCustomDrawBandHeader;
  // A band's header cell.
  TcxCustomDrawHeaderViewInfoEvent OnCustomDrawHeader;
  TcxCustomDrawHeaderViewInfoEvent OnCustomDrawHeaderCell;
  // A band's part of the footer: its footer cells and their background.
  TcxCustomDrawBandViewInfoEvent OnCustomDrawFooter;
  TcxCustomDrawFooterItemViewInfoEvent OnCustomDrawFooterCell;
  TcxCustomDrawIndentViewInfoEvent OnCustomDrawIndentCell;
  // Row indicators and the header and footer corner cells.
  TcxCustomDrawIndicatorViewInfoEvent OnCustomDrawIndicatorCell;
  TcxCustomDrawCellsGroupViewInfoEvent OnCustomDrawCellsGroup;
  TcxCustomDrawEditCellViewInfoEvent OnCustomDrawPreview;

  // ---- Event raisers (each marks the change first) ----
  virtual void DoFocusedNodeChanged(TcxTreeListNode* APrevNode, TcxTreeListNode* ANode);
  virtual void DoFocusedColumnChanged(TcxTreeListColumn* APrevColumn, TcxTreeListColumn* AColumn);
  virtual void DoNodeChanged(TcxTreeListNode* ANode, TcxTreeListColumn* AColumn);
  virtual void DoDataChanged() { RaiseEvent(OnDataChanged, this); }
  virtual void DoLayoutChanged() { RaiseEvent(OnLayoutChanged, this); }
  virtual void DoTopRecordIndexChanged() { RaiseEvent(OnTopRecordIndexChanged, this); }
  virtual void DoCustomizationFormVisibleChanged() { RaiseEvent(OnCustomizationFormVisibleChanged, this); }
  virtual void DoHotTrackNode(TcxTreeListNode* ANode, TShiftState AShift, TCursor& ACursor);
  virtual void DoBandSizeChanged(TObject* ABand) { RaiseEvent(OnBandSizeChanged, this, ABand); }
  virtual void DoColumnSizeChanged(TcxTreeListColumn* AColumn) { RaiseEvent(OnColumnSizeChanged, this, AColumn); }
  // A visible band's width was set: the bands keep it in later fits, then
  // (outside an update and loading) OnBandSizeChanged.
  virtual void BandSizeChanged(TcxTreeListBand* ABand);
  // A column was sized by the user: OnColumnSizeChanged.
  virtual void ColumnSizeChanged(TcxTreeListColumn* AColumn) { DoColumnSizeChanged(AColumn); }
  virtual void DoBandHeaderClick(TObject* ABand) { RaiseEvent(OnBandHeaderClick, this, ABand); }
  virtual void DoColumnHeaderClick(TcxTreeListColumn* AColumn) { RaiseEvent(OnColumnHeaderClick, this, AColumn); }
  // OnIsGroupNode's answer; AIsGroup comes in as whether the node has children.
  virtual void DoIsGroupNode(TcxTreeListNode* ANode, bool& AIsGroup) {
    RaiseEvent(OnIsGroupNode, this, ANode, AIsGroup);
  }
  // OnMoveTo over the nodes left to move: the handler may do the work
  // (ADone) or turn a move into a copy.
  virtual void DoMoveTo(TcxTreeListNode* ATarget, TcxTreeListNodeAttachMode AMode,
                        const std::vector<TcxTreeListNode*>& AList, bool& ACopy, bool& ADone) {
    RaiseEvent(OnMoveTo, this, ATarget, AMode, AList, ACopy, ADone);
  }

  // ---- Rows view (cxTLViewInfo.cpp) ----
  TcxTreeListViewInfo* TreeListViewInfo() const;
  TcxTreeListController* TreeListController() const;
  TcxTreeListHitTest* HitTest() const;
  // What the rows view, painter and controller read of the view, selection,
  // behavior and data settings, in one go.
  TcxTreeListViewSettings ViewSettings() const;
  // Node images and state images (not owned; none: no image indent). A
  // freed list is forgotten.
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* AValue);
  TImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TImageList* AValue);
  // Either image list changed (or was set): the indent follows its width.
  virtual void ImagesChanged() { LayoutChanged(); }
  // The height of a row line: the height set, or with none set (0) the
  // view's own height for the fonts and images (laid out first when due;
  // 0 before the control can lay out).
  Integer DefaultRowHeight() const;
  // Below 0 becomes 0 (the rows take the view's height); a height above 0
  // is raised to the view's minimum row height. A change lays the rows out
  // anew.
  void SetDefaultRowHeight(Integer AValue);
  // The height set; 0 while the rows take the view's height.
  Integer AssignedRowHeight() const { return FDefaultRowHeight; }
  // The top shown node's visible index; setting it lays the rows out anew.
  Integer TopVisibleIndex() const;
  Integer GetTopVisibleIndex() const { return TopVisibleIndex(); }
  Integer GetVisibleRowCount() { return VisibleRowCount(); }
  void SetTopVisibleIndex(Integer AValue);
  // Rows wholly shown; -1 while the control has no window to lay them out in.
  Integer VisibleRowCount();
  // A shown node becomes the top row (as far as the last page stays full);
  // a hidden node or none changes nothing.
  void SetShownTopNode(TcxTreeListNode* ANode);
  // The node of the last wholly shown row; none without rows.
  TcxTreeListNode* GetLastDisplayedNode();
  // Scrolls ANode into view; inside an update the top row stays and ANode
  // is scrolled into view from there when the update ends.
  void MakeNodeVisible(TcxTreeListNode* ANode) override;
  // The focused node into view (inside an update only while no other node
  // waits to be shown).
  void MakeFocusedNodeVisible() override;
  void RepaintNode(TcxTreeListNode* ANode, bool ARecalculate) override;
  // A shown node whose own state changed (an expand button coming or
  // going) is laid out anew; outside an update only.
  void NodeChangedNotify(TcxTreeListNode* ANode) override;
  // The node's row rectangle (cells only with ACellsOnly); empty without a row on screen.
  TRect NodeCellsBounds(TcxTreeListNode* ANode, bool ACellsOnly) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // ---- Header drag and drop (cxTLDragDrop.cpp) ----
  // A sizing edge's cursor outside a drag.
  TCursor CursorAt(Integer X, Integer Y) override;

  // ---- Node drag and drop (cxTLController.cpp) ----
  // The platform's drag of the control starts only on a selected node, not on its indent.
  bool AcceptsStartDrag(TDragObject* DragObject) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  // The drag picture: a box one text line high ("Wg") and as wide as the
  // first visible column, at the press point, with the node's text.
  TRect GetDragImageBounds() override;
  void DrawDragPicture(TCanvas* ACanvas) override;
  // The node the drag picture shows: the drag source, else the node under the mouse.
  TcxTreeListNode* DraggedPictureNode();
  // The look and the text of ANode's drag picture: its cell in the first visible column.
  virtual TcxViewParams GetDragParams(TcxTreeListNode* ANode);
  virtual String GetDragText(TcxTreeListNode* ANode);

protected:
  void DoEndDrag(TObject* Target, Integer X, Integer Y) override;
  // The editing notices mark that something happened (for the delayed
  // OnChange), then fire their events.
  void DoEditChanged(TcxCustomInplaceEditContainer* AItem) override;
  void DoEdited(TcxCustomInplaceEditContainer* AItem) override;
  bool DoEditing(TcxCustomInplaceEditContainer* AItem) override;
  void DoEditValueChanged(TcxCustomInplaceEditContainer* AItem) override;
  // Raised once the selection lock is back at 0.
  void SelectionChanged() override;
  // A value of one node changed outside the editor: RecordChanged, then OnNodeChanged.
  virtual void RecordValueChanged(TcxTreeListNode* ANode, TcxTreeListColumn* AColumn);
  // The node re-sorts among its siblings (with sorted columns) and its row
  // is laid out anew.
  virtual void RecordChanged(TcxTreeListNode* ANode);
  std::unique_ptr<TcxCustomControlController> CreateController() override;
  std::unique_ptr<TcxCustomControlViewInfo> CreateViewInfo() override;
  std::unique_ptr<TcxCustomControlPainter> CreatePainter() override;
  std::unique_ptr<TcxCustomControlStyles> CreateStyles() override;
  std::unique_ptr<TcxControlOptionsView> CreateOptionsView() override;
  std::unique_ptr<TcxControlOptionsData> CreateOptionsData() override;
  std::unique_ptr<TcxControlOptionsBehavior> CreateOptionsBehavior() override;
  // The settings objects of the tree list itself; a descendant substitutes its own.
  virtual std::unique_ptr<TcxTreeListOptionsCustomizing> CreateOptionsCustomizing();
  virtual std::unique_ptr<TcxTreeListOptionsSelection> CreateOptionsSelection();
  virtual std::unique_ptr<TcxTreeListPreview> CreatePreview();
  // The column object CreateColumn adds; a descendant substitutes its own class.
  virtual std::unique_ptr<TcxTreeListColumn> NewColumn() { return std::make_unique<TcxTreeListColumn>(this); }
  // Each listener hears that the control changed (or, while it is being
  // destroyed, that it goes).
  virtual void NotifyListeners();
  // Whether the nodes' records are known to match the data; a control that
  // reads its records from elsewhere answers false when they may have moved on.
  virtual bool IsDataInStep() const { return true; }

  // After a layout: a focused node that is hidden gives the focus to its
  // nearest shown ancestor; with CellSelect a focused column that does not
  // show (or the preview column, or any column on a group node) gives it to
  // the first shown column (cxTLController.cpp).
  void CheckFocus();

private:
  friend class TcxTreeListColumn;
  void ColumnDestroying(TcxTreeListColumn* AColumn);
  void ChangeTimerTick(TObject* Sender);
  // Made before the inherited sub-objects (the behavior options keep their
  // delay in the timer), freed after the columns.
  std::unique_ptr<TTimer> FChangeTimer;
  std::unique_ptr<TcxNavigatorControlNotifier> FNavigatorNotifier;
  std::vector<IcxTreeListListener*> FListeners;
  std::unique_ptr<TcxTreeListOptionsCustomizing> FOptionsCustomizing;
  std::unique_ptr<TcxTreeListOptionsSelection> FOptionsSelection;
  std::unique_ptr<TcxTreeListPreview> FPreview;
  TcxTreeListNode* FHotTrackNode = nullptr;
  // A node made visible inside an update, scrolled into view when it ends.
  TcxTreeListNode* FNodeToShow = nullptr;

  void SaveFocusedPosition();
  void RestoreFocusedPosition();
  // Owned columns, freed before the nodes' data controller; a column freed
  // by its user leaves the list.
  TcxOwnedList<TcxTreeListColumn> FColumns;
  // The focused node's visible index, saved before nodes are removed.
  Integer FSavedFocusedIndex = -1;
  bool FFocusedPositionSaved = false;
  bool FFocusedNodeRemoved = false;
  bool FDestroyingColumns = false;
  Integer FSelectionLock = 0;
  bool FSelectionChangedPending = false;
  TImageList* FImages = nullptr;
  TImageList* FStateImages = nullptr;
  // A change of either list lays the tree out (the indent follows the images' width).
  std::unique_ptr<TChangeLink> FImagesLink = std::make_unique<TChangeLink>();
  std::unique_ptr<TChangeLink> FStateImagesLink = std::make_unique<TChangeLink>();
  void LinkImages(TImageList* AList, TChangeLink* ALink);
  bool FDefaultLayout = true;
  // 0: the rows take the view's height.
  Integer FDefaultRowHeight = 0;
  // Freed after the columns, which leave their bands first.
  std::unique_ptr<TcxTreeListBands> FBands;
  // Freed first; the window went when the columns were told the control goes.
  mutable std::unique_ptr<TcxTreeListCustomizing> FCustomizing;
  // The last press that may start a drag was on a sizing edge.
  bool FHourGlassShowing = false;
  // Set while the hot node is found again after a layout: the layouts this
  // causes keep it.
  bool FRestoringHotNode = false;
  Integer FColumnPositionsLock = 0;
  void KeepingHotNode(const std::function<void()>& AAction);
  TCursor FSavedScreenCursor = crDefault;
  // The focus check runs; a layout it causes checks nothing more.
  bool FCheckingFocus = false;
};
