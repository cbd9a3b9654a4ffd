#pragma once
// Draws the tree list's layout: the band and column headers, the footer,
// the rows with their indicator cells, indents, tree lines, expand buttons,
// cells groups, cells, previews and grid lines, the fixed-band separators
// and the focus frame. Each element is drawn in the look its styles
// resolve to, after its custom-draw event had the chance to draw it
// instead. The control's background (and its custom-draw event) covers
// only the areas no item lies on, so nothing is drawn over it later.
#include <memory>

#include "foundation/cxGraphics.h"
#include "foundation/cxLookAndFeelPainters.h"
#include "treelist/cxEditingControl.h"

class TcxCustomTreeListControl;
class TcxTreeListViewInfo;
class TcxTreeListBandViewInfo;
class TcxTreeListCellsGroupViewInfo;
class TcxTreeListFooterItemViewInfo;
class TcxTreeListHeaderViewInfo;
class TcxTreeListCaption;
class TcxTreeListIndentViewInfo;
class TcxTreeListIndicatorViewInfo;
class TcxTreeListNodeViewInfo;
class TcxTreeListNodePreviewViewInfo;
class TcxTreeListEditCellViewInfo;

class TcxTreeListControlPainter : public TcxCustomControlPainter {
  KORVANE_CLASS(TcxTreeListControlPainter, TcxCustomControlPainter)
  explicit TcxTreeListControlPainter(TcxCustomTreeListControl* ATreeList);

  // Inside the control's update the base painting only (its cells over the
  // background); else the background right of the bands, the headers, the
  // footer, then the rows.
  void PaintContent() override;
  // A header's picture on ACanvas at ABounds (no custom-draw event): its
  // look, caption with its alignment, glyph, sort mark and pressed state.
  void DrawHeader(TcxCanvas* ACanvas, TcxTreeListHeaderViewInfo* AHeader, const TRect& ABounds);
  // The cell's view params, then, while a cell is painted, the font and
  // colours its custom-draw handler left on the canvas.
  void SaveAndApplyViewParams(TcxEditCellViewInfo* ACell) override;

protected:
  // The background event, else the control's background look.
  virtual void PaintBackground(const TRect& ARect);
  // The header indicator cell, the separators, then every band's headers.
  virtual void PaintHeaders();
  // A band's background, its header and its column headers.
  virtual void PaintBandHeaders(TcxTreeListBandViewInfo* ABand);
  virtual void PaintBandBackground(TcxTreeListBandViewInfo* ABand);
  virtual void PaintHeader(TcxTreeListHeaderViewInfo* AHeader);
  virtual void PaintFooter();
  // In the off-screen mode the background first, then the items.
  virtual void PaintBandFooter(TcxTreeListBandViewInfo* ABand);
  virtual void PaintBandFooterBackground(const TRect& ARect, TcxTreeListBandViewInfo* ABand);
  virtual void PaintFooterItem(TcxTreeListFooterItemViewInfo* AItem);
  virtual void PaintRows();
  // The indicator, the indents (from the cells outwards); for a normal row
  // the separators and the fixed bands' groups; the preview; then the
  // scrolling groups (PaintRowCells) and the focus frame.
  virtual void PaintNodeRow(TcxTreeListNodeViewInfo* ARow);
  // A group row's group cell, else the groups AFirstGroup..ALastGroup (each
  // with its own cells), clipped to the scrolling area.
  virtual void PaintRowCells(TcxTreeListNodeViewInfo* ARow, Integer AFirstGroup, Integer ALastGroup);
  virtual void PaintIndicator(TcxTreeListIndicatorViewInfo* AIndicator);
  // The group's lines and background (not for a fixed group's copy), then
  // its cells, then its grid lines again over what the cells drew on them.
  virtual void PaintCellsGroup(TcxTreeListCellsGroupViewInfo* AGroup);
  virtual void PaintIndent(TcxTreeListIndentViewInfo* AIndent);
  virtual void PaintTreeLines(TcxTreeListIndentViewInfo* AIndent);
  // The button's area is filled with the indent's brush (its bitmap tiled
  // when it has one), then the look's expand box is drawn over it in the
  // tree-line colour, with no fill of its own.
  virtual void PaintExpandButton(const TRect& ARect, bool AExpanded, TColor AColor, TBitmap* ABitmap);
  // An image indent's image, centred left of its right margin.
  virtual void PaintImage(TcxTreeListIndentViewInfo* AIndent);
  virtual void PaintCell(TcxTreeListEditCellViewInfo* ACell);
  // The group cell of a group row: the categorized column's text across the row.
  virtual void PaintGroupCell(TcxTreeListNodeViewInfo* ARow);
  virtual void PaintPreview(TcxTreeListNodePreviewViewInfo* APreview);
  // Each non-empty rectangle in the separator colour.
  virtual void PaintSeparators(const TRect& ALeft, const TRect& ARight);
  virtual void PaintFocusRect(TcxTreeListNodeViewInfo* ARow);
  // Strips of the grid-line colour along the borders, then the rest in
  // AColor, or with ABitmap tiled.
  void PaintBorderLines(const TRect& ARect, TcxBorders ABorders, TColor AColor, TBitmap* ABitmap = nullptr);
  // The brush colour, or the bitmap tiled over the rectangle.
  virtual void FillRect(const TRect& ARect, TColor AColor, TBitmap* ABitmap);
  // The canvas clip while the rows are painted (none otherwise); the
  // separators and indicator cells painted are taken out of it.
  TcxRegion* RowsClipRegion() const { return FRowsClipRegion.get(); }
  // The bitmap the look-and-feel painter's content callback tiles next
  // (cleared once tiled).
  TBitmap* PendingBitmap = nullptr;

private:
  TcxTreeListViewInfo* ViewInfo() const;
  // The content callback: PendingBitmap of the painter in AData.
  static bool TilePendingBitmap(void* AData, TcxCanvas* ACanvas, const TRect& ABounds);
  TcxDrawBackgroundEvent PendingBackground(TBitmap* ABitmap);
  // The group's custom-draw event, else its lines and its background (the
  // selection brush when the row looks selected).
  void PaintCellsGroupBackground(TcxTreeListCellsGroupViewInfo* AGroup);
  // APaint for the left fixed band, the right fixed band, then the scrolling
  // bands in their order, these clipped to the scrolling area.
  void PaintBandsFixedFirst(void (TcxTreeListControlPainter::*APaint)(TcxTreeListBandViewInfo*));
  // Takes ARect out of the rows' clip region as well as the canvas clip.
  void ExcludeFromRows(const TRect& ARect);
  std::unique_ptr<TcxRegion> FRowsClipRegion;
  TcxCustomTreeListControl* FTreeList;
  // The look the custom-draw handler left for the cell being painted (none between cells).
  std::unique_ptr<TFont> FCellFont;
  TColor FCellColor = clNone;
};
