#pragma once
// The editing control: the base window control of the tree list. It owns a
// list of items (columns, not owned), a data controller, option objects, a
// controller with its companions, a view info with one view info per
// visible cell, and a painter. A descendant lays its cells out
// (CalculateCells of its view info) and supplies the row model of its
// controller and cell navigator.
#include <memory>
#include <vector>

#include "editors/cxEditStyles.h"
#include "editors/cxEditViewInfo.h"
#include "foundation/cxControls.h"
#include "foundation/cxGraphics.h"
#include "foundation/cxStyles.h"
#include "platform/gui/bitmap.h"
#include "treelist/cxControlController.h"
#include "treelist/cxInplaceContainer.h"

class TcxEditingControl;
class TcxCustomControlViewInfo;
class TcxCustomControlPainter;

// The look of an area or a cell: bitmap, colour, font, text colour.
using TcxViewParams = TcxStyleParams;

// ---- Styles -------------------------------------------------------------------------------

// Asks for the style of AItem's cell of record ARecordIndex; AStyle starts
// as none.
using TcxOnGetContentStyleEvent = TEvent<void(TcxEditingControl* Sender, TcxCustomInplaceEditContainer* AItem,
                                              Integer ARecordIndex, TcxStyle*& AStyle)>;

// The control's styles. Unassigned values come from the control's font and
// its look-and-feel painter; a change makes the control lay out anew.
class TcxCustomControlStyles : public TcxStyles {
  KORVANE_CLASS(TcxCustomControlStyles, TcxStyles)
  enum { ContentIndex = 0, BackgroundIndex = 1, InactiveIndex = 2, SelectionIndex = 3 };
  explicit TcxCustomControlStyles(TcxEditingControl* AControl);
  // A table without a control (a style sheet's own): defaults without the
  // control's font and painter, changes tell no control.
  explicit TcxCustomControlStyles(TPersistent* AOwner);
  ~TcxCustomControlStyles() override;

  void Assign(TPersistent* ASource) override;
  TcxStyle* Content() const { return GetIndexedStyle(ContentIndex); }
  void SetContent(TcxStyle* AValue) { SetIndexedStyle(ContentIndex, AValue); }
  TcxStyle* Background() const { return GetIndexedStyle(BackgroundIndex); }
  void SetBackground(TcxStyle* AValue) { SetIndexedStyle(BackgroundIndex, AValue); }
  TcxStyle* Inactive() const { return GetIndexedStyle(InactiveIndex); }
  void SetInactive(TcxStyle* AValue) { SetIndexedStyle(InactiveIndex, AValue); }
  TcxStyle* Selection() const { return GetIndexedStyle(SelectionIndex); }
  void SetSelection(TcxStyle* AValue) { SetIndexedStyle(SelectionIndex, AValue); }

  TcxViewParams GetBackgroundParams();
  TcxViewParams GetContentParams();
  // The content of AItem's cell of ARecordIndex: what OnGetContentStyle
  // gives over Content.
  TcxViewParams GetContentParams(TcxCustomInplaceEditContainer* AItem, Integer ARecordIndex);
  // The style owned by the table, with no value of its own assigned.
  TcxStyle* DefaultStyle() const { return FDefaultStyle.get(); }
  TcxOnGetContentStyleEvent OnGetContentStyle;
  // Selection while the control's selection is active (it or its editor
  // holds the focus), else Inactive.
  TcxViewParams GetSelectionParams();
  void GetDefaultStyleParams(Integer AIndex, void* AData, TcxStyleParams& AParams) override;
  // Each value (bitmap, colour, font, text colour) from the first of
  // AStyles that assigns it, skipping none and styles being destroyed; a
  // value none assigns comes from the defaults of AIndex.
  TcxViewParams CollectViewParams(Integer AIndex, void* AData, const std::vector<TcxStyle*>& AStyles);

protected:
  void ItemChanged(Integer AIndex) override;
  TcxEditingControl* Control() const { return FControl; }

private:
  TcxViewParams Params(Integer AIndex);
  TcxEditingControl* FControl;
  std::unique_ptr<TcxStyle> FDefaultStyle;
};

// ---- View infos ---------------------------------------------------------------------------

class TcxCustomViewInfoItem : public TObject {
  KORVANE_CLASS(TcxCustomViewInfoItem, TObject)
  explicit TcxCustomViewInfoItem(TcxCustomControlViewInfo* AOwner) : FOwner(AOwner) {}
  TcxCustomControlViewInfo* Owner() const { return FOwner; }
  TRect DisplayRect() const { return FDisplayRect; }
  TRect ClipRect() const { return FClipRect; }
  bool Visible() const { return FVisible; }

  // The display rectangle; the clip rectangle is its part within AClip.
  virtual void SetBounds(const TRect& ARect, const TRect& AClip);
  // The same within the control's client rectangle.
  void SetBoundsInClient(const TRect& ARect);
  virtual void Calculate() = 0;
  virtual TcxEditingControl* GetControl() const;
  // Optionally recalculated, then the clip rectangle repainted.
  void Invalidate(bool ARecalculate = false);
  // Takes the rectangles, the visibility and the look of ASource.
  virtual void Assign(const TcxCustomViewInfoItem* ASource);
  // The item's look: bitmap, colour, font, text colour.
  const TcxViewParams& ViewParams() const { return FViewParams; }
  // The look has a background picture that is not empty.
  virtual bool HasBackgroundBitmap() const { return FViewParams.Bitmap && !FViewParams.Bitmap->Empty(); }

protected:
  TRect FDisplayRect{};
  TRect FClipRect{};
  bool FVisible = false;
  TcxViewParams FViewParams;

private:
  TcxCustomControlViewInfo* FOwner;
};

// One editable cell: the item's editor view for one record.
class TcxEditCellViewInfo : public TcxCustomViewInfoItem, public IcxHintHotTrackItem {
  KORVANE_CLASS(TcxEditCellViewInfo, TcxCustomViewInfoItem)
  TcxEditCellViewInfo(TcxCustomControlViewInfo* AOwner, TcxCustomInplaceEditContainer* AItem);
  ~TcxEditCellViewInfo() override;

  TcxCustomInplaceEditContainer* GetItem() const { return FItem; }
  TcxCustomEditProperties* Properties() const { return FProperties; }
  const Variant& Value() const { return FValue; }
  // The display rectangle narrowed by the borders.
  TRect ContentRect() const { return FContentRect; }
  // Where the in-place editor goes: the visible content, less the offsets.
  TRect EditRect() const { return FEditRect; }
  // Where the text stands: the whole content less its offsets, also where
  // the cell is cut off (painting clips to ClipRect).
  TRect TextRect() const { return FTextRect; }
  TcxBorders Borders() const { return FBorders; }
  void SetBorders(TcxBorders AValue) { FBorders = AValue; }
  TcxCustomEditViewInfo* EditViewInfo() const { return FEditViewInfo.get(); }
  // The item's shared view data, or the cell's own for other properties.
  TcxCustomEditViewData* ViewData() const { return FViewData; }

  void SetBounds(const TRect& ARect, const TRect& AClip) override;
  // The item prepares the cell; the editor view is computed.
  void Calculate() override;
  // Also the content, edit and text rectangles and the borders of an edit
  // cell.
  void Assign(const TcxCustomViewInfoItem* ASource) override;

  // ---- Slots ----
  virtual Integer GetRecordIndex() const { return 0; }
  virtual Integer GetEditRecordIndex() const { return GetRecordIndex(); }
  virtual TRect GetContentOffset() const { return TRect{1, 1, 1, 1}; }
  virtual bool IsFocusedCell() const;
  // Whether the cell shows the selection's look (the base: never).
  virtual bool IsSelectedLook() const { return false; }
  virtual Variant GetDisplayValue() const;
  virtual TcxEditButtonTransparency GetButtonTransparency() const;
  // The look of the cell: the control's background in the base.
  virtual TcxViewParams GetViewParams() const;
  // The cell's colours with all 24 colour bits inverted (system colours are
  // resolved first).
  TColor GetSelectionTextColor() const { return cxInvertedColor(FViewParams.TextColor); }
  TColor GetSelectionBackgroundColor() const { return cxInvertedColor(FViewParams.Color); }
  // The text the cell shows for its value.
  String GetDisplayText() const;
  virtual Integer GetMaxLineCount() const;
  virtual bool IsAutoHeight() const;
  virtual bool IsEndEllipsis() const;
  // How the text is laid out: one row, or with auto height broken into
  // rows (at most GetMaxLineCount).
  Cardinal GetTextFlags() const;
  // The height the cell was last laid out with (the default edit height,
  // or, auto-height, what the layout measured and recorded here).
  Integer CellHeight() const { return FCellHeight; }
  // Stores the height; answers whether it changed.
  bool SetCellHeight(Integer AValue);
  // Recalculated: measures the height (the item's for an auto-height cell,
  // else the default edit height) and recalculates when it is unchanged;
  // answers whether it changed. Otherwise the look is handed to the editor
  // view again. An unchanged cell is repainted.
  bool RefreshCellParams(bool ARecalculate);
  // Takes the cell's look anew (GetViewParams) and hands it to the editor
  // view, without repainting.
  void RefreshViewParams();
  // Characters of the display text highlighted by the incremental search
  // (from the first one; 0: none), in the selection colours above.
  Integer IncSearchLength() const { return FIncSearchLength; }

  // ---- IcxHintHotTrackItem ----
  TPoint GetHintPoint() const override { return FContentRect.TopLeft(); }
  // Only a visible cell; the editor view is asked within the content bounds.
  bool NeedShowHint(TcxCanvas* ACanvas, const TPoint& P, String& AText, bool& AIsHintBelowCursor,
                    TRect& ATextRect) override;

  // Takes the item's property set for its record and the value.
  void InitProperties();

  // The cell's editor buttons follow the mouse: not while designing, only
  // for a property set with buttons and a look whose painter hot-tracks them.
  virtual bool IsHotTrackable() const;
  // The editor view is computed anew for the mouse at P (client
  // coordinates; a point outside every cell when the mouse left) and only
  // the buttons whose look changed are repainted.
  void UpdateHotTrackState(const TPoint& P) override;

private:
  // The editor view computed for the mouse at P ((-1, -1): none).
  void CalculateAt(const TPoint& P);
  TcxCustomInplaceEditContainer* FItem;
  TcxCustomEditProperties* FProperties = nullptr;
  Variant FValue = Null();
  TRect FContentRect{};
  TRect FEditRect{};
  TRect FTextRect{};
  TcxBorders FBorders = 0;
  Integer FIncSearchLength = 0;
  Integer FCellHeight = 0;
  void CalculateIncSearch();
  void ApplyViewParams();
  // A view data made for properties other than the item's resolved ones.
  std::unique_ptr<TcxCustomEditViewData> FOwnViewData;
  TcxCustomEditViewData* FViewData = nullptr;
  std::unique_ptr<TcxCustomEditViewInfo> FEditViewInfo;
  // The item prepares and computes its cells.
  friend class TcxCustomInplaceEditContainer;
};

// What a control view info must do before it is painted: be recalculated,
// take its styles anew.
enum TcxControlViewInfoState : Integer { cvisMustRecalculate = 1, cvisStylesChanged = 2 };
using TcxControlViewInfoStates = Integer;

// The computed look of the control: the client rectangle and the cells.
class TcxCustomControlViewInfo : public TObject {
  KORVANE_CLASS(TcxCustomControlViewInfo, TObject)
  explicit TcxCustomControlViewInfo(TcxEditingControl* AControl);
  ~TcxCustomControlViewInfo() override;

  TcxEditingControl* Control() const { return FControl; }
  TRect ClientRect() const { return FClientRect; }
  // The edit cells, visible or not (owned by the descendant that lays them out).
  const std::vector<TcxEditCellViewInfo*>& EditCells() const { return FEditCells; }
  // Made with styles changed only: the control marks it for recalculation.
  TcxControlViewInfoStates State() const { return FState; }
  bool IsDirty() const { return FState & cvisMustRecalculate; }
  void SetDirty() { FState |= cvisMustRecalculate; }
  void ClearDirty() { FState &= ~cvisMustRecalculate; }
  void StylesChanged() { FState |= cvisStylesChanged; }
  TcxCustomControlPainter* Painter() const { return FPainter.get(); }
  const TcxViewParams& BackgroundParams() const { return FBackgroundParams; }
  const TcxViewParams& SelectionParams() const { return FSelectionParams; }
  // Brushes of the background and selection colours.
  TBrush* BackgroundBrush() const { return FBackgroundBrush.get(); }
  TBrush* SelectionBrush() const { return FSelectionBrush.get(); }
  Integer DefaultEditHeight() const { return FDefaultEditHeight; }

  void Calculate();
  // ARecalculate: the control lays itself out anew; else its client
  // rectangle is repainted.
  void InvalidateOrRecalc(bool ARecalculate);
  // The selection look follows the focus: Selection or Inactive.
  virtual void UpdateSelectionParams();

protected:
  // Lays the cells out (every visible cell recalculates itself in the base).
  virtual void CalculateCells();
  // The height of a cell that is not auto-height: the tallest default
  // editor of the items.
  virtual Integer GetDefaultEditHeight() const;
  // Stores GetDefaultEditHeight as the default edit height.
  virtual void CalcDefaultEditHeight();
  // The painter of the control's painter class (its CreatePainter).
  virtual std::unique_ptr<TcxCustomControlPainter> CreatePainter();
  std::vector<TcxEditCellViewInfo*> FEditCells;

private:
  // Calculate's work, while the control's brush cache is locked.
  void CalculateUnderLock();
  // Room for this many cells is made at once.
  static constexpr size_t InitialCellCapacity = 1024;
  TcxEditingControl* FControl;
  TcxControlViewInfoStates FState = cvisStylesChanged;
  std::unique_ptr<TcxCustomControlPainter> FPainter;
  std::unique_ptr<TBrush> FBackgroundBrush;
  std::unique_ptr<TBrush> FSelectionBrush;
  TcxViewParams FBackgroundParams;
  TcxViewParams FSelectionParams;
  Integer FDefaultEditHeight = 0;
  TRect FClientRect{};
};

// ---- Painter ------------------------------------------------------------------------------

using TcxEditingControlCustomDrawCellEvent =
    TEvent<void(TcxEditingControl* Sender, TcxCanvas* ACanvas, TcxEditCellViewInfo* AViewInfo, bool& ADone)>;

// Draws the view info onto the control's canvas, or, buffered, onto a
// bitmap of the control's size that is copied onto the canvas at the end.
class TcxCustomControlPainter : public TObject {
  KORVANE_CLASS(TcxCustomControlPainter, TObject)
  explicit TcxCustomControlPainter(TcxEditingControl* AControl);
  ~TcxCustomControlPainter() override;

  TcxEditingControl* Control() const { return FControl; }
  // The canvas drawn on now: the buffer's while buffered painting runs.
  TcxCanvas* Canvas() const { return FCanvas; }
  bool Buffered() const { return FBuffered; }
  void SetBuffered(bool AValue);
  // Paints what the canvas's clip region shows of the client rectangle.
  void PaintControl();

  // The custom-draw event first (for a visible cell on the canvas); unless
  // it reports done, the cell's editor view and text. With AExclude the
  // cell is clipped out afterwards.
  virtual void PaintEditCell(TcxEditCellViewInfo* ACell, bool AExclude = true);
  // Cells, then the background in what is left.
  virtual void PaintContent();
  virtual void SaveAndApplyViewParams(TcxEditCellViewInfo* ACell);
  virtual void RestoreViewParams(TcxEditCellViewInfo* ACell);

protected:
  // The text of a cell whose editor view does not paint its content, with
  // the incremental-search highlight.
  void PaintCellText(TcxEditCellViewInfo* ACell);

private:
  TcxEditingControl* FControl;
  TcxCanvas* FCanvas;
  bool FBuffered = false;
  // Owned while buffered, in destruction order.
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TcxCanvas> FBitmapCanvas;
  std::unique_ptr<TFont> FSavedFont;
  TColor FSavedBrushColor = clNone;
};

// ---- The control --------------------------------------------------------------------------

// The option objects of an editing control.
class IcxEditingControlOptions {
public:
  virtual TcxControlOptionsBehavior* GetOptionsBehavior() const = 0;
  virtual TcxControlOptionsData* GetOptionsData() const = 0;
  virtual TcxControlOptionsView* GetOptionsView() const = 0;

protected:
  ~IcxEditingControlOptions() = default;
};

using TcxEditingControlItemEvent = TEvent<void(TcxEditingControl* Sender, TcxCustomInplaceEditContainer* AItem)>;
using TcxEditingEvent =
    TEvent<void(TcxEditingControl* Sender, TcxCustomInplaceEditContainer* AItem, bool& Allow)>;
using TcxInitEditEvent =
    TEvent<void(TcxEditingControl* Sender, TcxCustomInplaceEditContainer* AItem, TcxCustomEdit* AEdit)>;

class TcxEditingControl : public TcxControl, public IcxEditingControl, public IcxControlDataControllerOwner {
  KORVANE_CLASS(TcxEditingControl, TcxControl)
  explicit TcxEditingControl(TComponent* AOwner);
  ~TcxEditingControl() override;
  // Makes the companions through the Create* slots; a descendant's
  // constructor calls it once its own state is ready.
  virtual void CreateSubobjects();

  TcxCustomDataController* DataController() const { return FDataController.get(); }
  TcxCustomControlController* Controller() const { return FController.get(); }
  // Actions the control does not carry out itself go to its data controller
  // while the control or its editor has the focus.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  TcxEditingController* EditingController() const { return FController->EditingController(); }
  TcxCustomControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
  // Locked while the view info is calculated: a brush released meanwhile
  // stays until the calculation ends.
  TcxBrushCache* BrushCache() const { return FBrushCache.get(); }
  TcxCustomEditStyle* EditStyle() const { return FEditStyle.get(); }
  // The style editors are measured in: the cells' edit style (its look and
  // feel follows the control's) in AFont, showing the buttons ATransparency
  // leaves. The cells' shared style is left alone.
  TcxCustomEditStyle* GetMeasureEditStyle(TFont* AFont, TcxEditButtonTransparency ATransparency);
  // The option objects, as the control's options interface gives them.
  virtual IcxEditingControlOptions* GetOptions() = 0;
  TcxControlOptionsView* OptionsView() const { return Options()->GetOptionsView(); }
  TcxControlOptionsData* OptionsData() const { return Options()->GetOptionsData(); }
  TcxControlOptionsBehavior* OptionsBehavior() const { return Options()->GetOptionsBehavior(); }
  TcxCustomControlStyles* Styles() const { return FStyles.get(); }
  void SetStyles(TcxCustomControlStyles* AValue) { FStyles->Assign(AValue); }
  bool BufferedPaint() const;
  void SetBufferedPaint(bool AValue);
  // The control or its open editor holds the focus.
  bool IsFocused() { return HasFocus(); }
  // Whether the selection shows in its active look (the Selection style)
  // rather than the Inactive one: while the controller counts the control
  // as focused, or else while it has the focus.
  virtual bool IsSelectionActive();
  // The full client rectangle is painted next time (after a layout change).
  bool FullRepaintNeeded() const { return FFullRepaint; }
  void ClearFullRepaint() { FFullRepaint = false; }
  Integer ItemCount() const { return Integer(FItems.size()); }
  TcxCustomInplaceEditContainer* Items(Integer AIndex) const { return FItems.at(size_t(AIndex)); }
  // An update of the program runs. The update a layout holds around its own
  // calculation does not count: the calculation sees the nodes, the top
  // row and the rest as they are, not as held back for an update.
  bool IsLocked() const { return FLockCount > (FLayoutLocked ? 1 : 0); }
  // No layout is computed now: inside any update (the layout's own too, so
  // that nothing asked for during a calculation starts another one), while
  // loading or being destroyed, or without a window yet.
  bool IsUpdateLocked() const { return FLockCount > 0 || IsLoading() || FDestroying || !HandleAllocated(); }
  // The view info is being calculated inside the layout's own update.
  bool IsCalculatingLayout() const { return FLayoutLocked; }
  Integer LockCount() const { return FLockCount; }
  // A layout is being computed (LayoutChanged runs): it places and
  // recalculates the scroll bars once the view info stands.
  bool IsLayoutChanging() const { return FLayoutCount > 0; }
  bool IsDestroying() const { return FDestroying; }
  TPoint DragStartPos() const { return FDragPos; }
  TcxDragImageHelper* DragImage() const { return FDragImage.get(); }
  // The picture of dragged text (with DragDropText), from the press point,
  // moved by the drag mouse hook; ending it removes the hook.
  void BeginDragImage();
  void EndDragImage();
  // A drag and drop of the control's own hides the hint and ends the
  // editor first; an editor that keeps its value stops it.
  void StartDragAndDrop(const TPoint& P) override;
  // The start test, the drag object's class, the moves and the end of the
  // control's own drag and drop go to the controller (the drag object
  // follows a move and the end after it; without a class of the
  // controller's the control's default serves).
  bool StartsDragAndDropAt(const TPoint& P) override;
  TcxDragAndDropObjectClass DragAndDropObjectClass() override;
  void DoDragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;

  // The layout is computed anew (batched while update-locked).
  virtual void LayoutChanged();
  // Editing ends and the mouse state is forgotten; the view info is made
  // anew (empty until the next layout). Buffered painting stays as set.
  virtual void RecreateViewInfo();
  void LayoutChangedWithStyles();
  // Asks the user to confirm (OK / Cancel through the dialog service).
  static bool ConfirmBox(const String& AText, const String& ACaption);

  // ---- Events ----
  TcxEditingEvent OnEditing;
  TcxEditingControlItemEvent OnEdited;
  TcxEditingControlItemEvent OnEditChanged;
  TcxEditingControlItemEvent OnEditValueChanged;
  TcxInitEditEvent OnInitEdit;
  TcxEditingControlCustomDrawCellEvent OnCustomDrawCell;

  // ---- IcxEditingControl ----
  TcxCustomDataController* GetControlDataController() const override { return FDataController.get(); }
  void AddContainerItem(TcxCustomInplaceEditContainer* AItem) override;
  void RemoveItem(TcxCustomInplaceEditContainer* AItem) override;
  // The items at AIndex1 and AIndex2 trade places, each with its data field
  // (so each keeps its values); the data controller hears that its items
  // changed. Nothing when either index is outside the list.
  virtual void ExchangeContainerItems(Integer AIndex1, Integer AIndex2);
  void BeginUpdate() override;
  void EndUpdate() override;
  void ItemLayoutChanged() override { LayoutChangedWithStyles(); }
  bool IsDataEditingEnabled() const override { return OptionsData()->Editing(); }
  bool IsIncSearchEnabled() const override { return OptionsBehavior()->IncSearch(); }
  TcxCustomInplaceEditContainer* EditingItem() const override;
  void SwitchEditedItem(TcxCustomInplaceEditContainer* AItem) override;
  TcxCustomInplaceEditContainer* IncSearchItem() const override;
  void CancelIncSearch() override;
  void EditPropertiesRemoved(TcxCustomEditProperties* AProperties) override;
  void BehaviorChanged() override;
  void SetWantsTabKey(bool AValue) override;
  TcxCustomControlController* GetController() const override { return FController.get(); }
  TScrollStyle GetScrollBars() const override { return ScrollBars(); }
  void SetScrollBars(TScrollStyle AValue) override { TcxControl::SetScrollBars(AValue); }

  // ---- IcxControlDataControllerOwner ----
  TObject* GetControlItem(Integer AIndex) const override { return FItems.at(size_t(AIndex)); }
  void ApplyDataChange(TcxUpdateControlInfo* AInfo) override;
  void StoreCellEditorValue() override;
  bool CanLeaveFocusedRecord() override;

  void WndProc(TMessage& Message) override;

protected:
  virtual std::unique_ptr<TcxCustomControlController> CreateController() = 0;
  virtual std::unique_ptr<TcxCustomControlViewInfo> CreateViewInfo();
  // The painter the view info draws with.
  virtual std::unique_ptr<TcxCustomControlPainter> CreatePainter();
  friend class TcxCustomControlViewInfo;
  // The styles; a descendant substitutes its own class.
  virtual std::unique_ptr<TcxCustomControlStyles> CreateStyles();
  virtual std::unique_ptr<TcxCustomDataController> CreateDataController();
  // A derived control puts the data controller of its own class in place of
  // the one the base made (whose class choice ran before the derived part
  // existed), before any item exists: the settings made so far (options,
  // filter, summary, events) are copied into it and the first one is freed.
  void ReplaceDataController(std::unique_ptr<TcxCustomDataController> AValue);
  // The edit style of the cells' editor views (and the one editors are
  // measured in); the control sets its look and feel's master afterwards.
  virtual std::unique_ptr<TcxCustomEditStyle> CreateEditStyle();
  // Frees what CreateSubobjects made: view info, brush cache, controller,
  // edit style, data controller, styles (the destructor calls it once the items are
  // detached).
  virtual void DestroySubobjects();
  // What the destructor does: editing ends, the items are detached and the
  // companions freed. A descendant that owns objects the companions use
  // runs it from its own destructor (its DestroySubobjects then frees them
  // last); the second call does nothing.
  void DestroyControl();
  virtual void AfterLayoutChanged() {}
  virtual void CalculateViewInfo() { FViewInfo->Calculate(); }
  // The editing events are fired through these slots (the editing
  // controller calls them). DoEditing answers the handler's Allow, true
  // without a handler.
  virtual void DoEditChanged(TcxCustomInplaceEditContainer* AItem);
  virtual void DoEdited(TcxCustomInplaceEditContainer* AItem);
  virtual bool DoEditing(TcxCustomInplaceEditContainer* AItem);
  virtual void DoEditValueChanged(TcxCustomInplaceEditContainer* AItem);
  virtual void DoInitEdit(TcxCustomInplaceEditContainer* AItem, TcxCustomEdit* AEdit);
  friend class TcxEditingController;
  // Before the layout is computed again at the end of an update.
  virtual void ContentChanged() {}
  virtual void DataChanged();
  // The data's layout changed (fields, sorting): the editor reloads its
  // value and the focused cells are refreshed.
  virtual void DataLayoutChanged();
  // The data controller's row selection changed (nothing in the base).
  virtual void SelectionChanged() {}
  // An open editor ends (its value kept), every item takes its properties
  // anew, the layout and styles are computed again, and the editor opens
  // again on the focused item, now in the new look.
  void ApplyLookAndFeelChange(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChanged) override;
  // The picture of dragged text (DragDropText), drawn into ACanvas at the
  // origin; its size is GetDragImageBounds.
  virtual TRect GetDragImageBounds() { return TRect{}; }
  virtual void DrawDragPicture(TCanvas*) {}
  // Whether a drag shows that picture: OptionsBehavior.DragDropText.
  virtual bool CanShowDragImage();
  friend class TcxDragImageHelper;
  friend class TcxCustomControlController;
  // A drag with DragDropText shows the text's picture until it ends.
  void DoStartDrag(TDragObject*& DragObject) override;
  // The controller decides whether a press starts the automatic drag.
  bool CanStartAutoDrag() override;
  // The hint hides and an open editor ends with its value kept before the
  // drag may begin; an editor that refuses its value keeps the press.
  void BeginAutoDrag() override;
  void DoEndDrag(TObject* Target, Integer X, Integer Y) override;
  // Over the control a drag ends the editor first (its value kept).
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  // The controller hears of a drop first.
  void DragDrop(TObject* Source, Integer X, Integer Y) override;

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // Esc is handled with the controller's Esc flag set.
  void KeyDown(Word& Key, TShiftState Shift) override;
  // The controller's Esc flag is set while the message is handled.
  void WMCancelMode(TMessage& Message) override;
  void KeyPress(Char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void DblClick() override;
  void DoExit() override;
  void HandleFocusChange() override;
  // The element under the mouse is found again where it entered.
  void HandleMouseEnter(TControl* AControl) override;
  void HandleMouseLeave(TControl* AControl) override;
  void SizeOrBorderChanged() override;
  // A new font lays the control out at once: rows take its height.
  void CMFontChanged(TMessage& Message) override;
  void Loaded() override;
  // The editor is placed anew after the scroll; the controller scrolls.
  void ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;
  // The scroll bars' ranges and their room: the controller's.
  void ComputeScrollBarParams() override;
  bool CanReclaimScrollBarSpace(TScrollBarKind AKind) override;
  // A release ended the mouse operation: the controller's focus steps run.
  void AfterMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool HasFocus() override;
  // The controller's cursor, else the control's own.
  TCursor CursorAt(Integer X, Integer Y) override;
  // The control's own answer, else the controller's.
  Integer WheelScrollBarKind() override;
  // The controller decides: an open editor may have to keep the focus.
  bool MayFocus() override;

private:
  void SelectionLookChanged();
  // Runs AHandler with the controller's Esc flag set to AValue, restored
  // afterwards unless the control was freed.
  template <class F> void WithEscapeFlag(bool AValue, F AHandler);
  // CalculateViewInfo inside an update of the control (and of its data
  // controller) that ends without a layout of its own; the recalculation
  // mark is cleared afterwards, also when the calculation fails.
  void CalculateViewInfoLocked();
  void UpdateScrollBarsAfterLayout();
  std::vector<TcxCustomInplaceEditContainer*> FItems;
  // Owned, in destruction order (the last declared goes first).
  std::unique_ptr<TcxCustomControlStyles> FStyles;
  std::unique_ptr<TcxCustomDataController> FDataController;
  std::unique_ptr<TcxCustomEditStyle> FEditStyle;
  std::unique_ptr<TcxCustomEditStyle> FMeasureEditStyle;
  std::unique_ptr<TcxCustomControlController> FController;
  std::unique_ptr<TcxBrushCache> FBrushCache;
  std::unique_ptr<TcxCustomControlViewInfo> FViewInfo;
  std::unique_ptr<TcxDragImageHelper> FDragImage;
  TPoint FDragPos{-1, -1};
  Integer FLockCount = 0;
  Integer FLayoutCount = 0;
  // The layout holds one count of FLockCount around its calculation.
  bool FLayoutLocked = false;
  bool FDestroying = false;
  bool FDestroyed = false;
  bool FFullRepaint = true;
  // The options interface through the abstract slot (const accessors).
  IcxEditingControlOptions* Options() const { return const_cast<TcxEditingControl*>(this)->GetOptions(); }
};

// The editing control that owns its option objects: they are made before
// the other companions (which read them) and freed after them.
class TcxExtEditingControl : public TcxEditingControl, public IcxEditingControlOptions {
  KORVANE_CLASS(TcxExtEditingControl, TcxEditingControl)
  explicit TcxExtEditingControl(TComponent* AOwner) : TcxEditingControl(AOwner) {}
  ~TcxExtEditingControl() override;
  void CreateSubobjects() override;

  IcxEditingControlOptions* GetOptions() override { return this; }
  TcxControlOptionsBehavior* OptionsBehavior() const { return FOptionsBehavior.get(); }
  TcxControlOptionsData* OptionsData() const { return FOptionsData.get(); }
  TcxControlOptionsView* OptionsView() const { return FOptionsView.get(); }
  // Writing the behavior or view options assigns the given object's settings.
  void SetOptionsBehavior(TcxControlOptionsBehavior* AValue) { FOptionsBehavior->Assign(AValue); }
  void SetOptionsView(TcxControlOptionsView* AValue) { FOptionsView->Assign(AValue); }

protected:
  // A descendant whose data options are of its own class puts them in
  // place of those made at construction (whose settings they take).
  void ReplaceOptionsData(std::unique_ptr<TcxControlOptionsData> AValue);

public:

  // ---- IcxEditingControlOptions ----
  TcxControlOptionsBehavior* GetOptionsBehavior() const override { return FOptionsBehavior.get(); }
  TcxControlOptionsData* GetOptionsData() const override { return FOptionsData.get(); }
  TcxControlOptionsView* GetOptionsView() const override { return FOptionsView.get(); }

protected:
  // The option objects; a descendant substitutes its own classes.
  virtual std::unique_ptr<TcxControlOptionsBehavior> CreateOptionsBehavior();
  virtual std::unique_ptr<TcxControlOptionsData> CreateOptionsData();
  virtual std::unique_ptr<TcxControlOptionsView> CreateOptionsView();
  // The inherited companions first, then the options.
  void DestroySubobjects() override;

private:
  std::unique_ptr<TcxControlOptionsBehavior> FOptionsBehavior;
  std::unique_ptr<TcxControlOptionsData> FOptionsData;
  std::unique_ptr<TcxControlOptionsView> FOptionsView;
};
