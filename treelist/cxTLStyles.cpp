/*
 * Works out how each element of the tree list is painted by layering styles: each step merges one
 * style over a running TcxViewParams with cxMergeStyle, so a later merge wins for every value it
 * assigns. The results of the merges use the set of values answered to let a lower layer fill only
 * what a higher one left. The even, odd and preview looks are resolved once and cached.
 * ItemChanged drops that cache whenever a slot changes, and the next getter resolves it again
 * through CacheParams. Handlers are asked only while the owner is a tree list control.
 */
#include "treelist/cxTLStyles.h"

#include "foundation/cxLookAndFeelPainters.h"
#include "platform/rtl/colors.h"
#include "treelist/cxTLBands.h"
#include "treelist/cxTLControl.h"

namespace {

// Style sheets of tree list styles are created by name when read back.
struct TcxTreeListStylesUnit {
  // Runs during static initialisation, before any stream is read; the destructor unregisters the
  // class at program exit.
  TcxTreeListStylesUnit() { RegisterClass(TcxTreeListStyleSheet::StaticClass()); }
  ~TcxTreeListStylesUnit() { UnRegisterClass(TcxTreeListStyleSheet::StaticClass()); }
} TreeListStylesUnit;

}  // namespace

// A null style answers 0, so callers can combine or mask the answer without testing for null.
TcxStyleValues cxMergeStyle(TcxViewParams& AParams, TcxStyle* AStyle, TcxStyleValues AExcept) {
  if (!AStyle) return 0;
  // AExcept masks values a stronger layer already set: a style assigning colour and font, merged
  // with AExcept holding svColor, writes only the font and answers svFont.
  const TcxStyleValues Values = AStyle->AssignedValues() & ~AExcept;
  if (Values & svBitmap) AParams.Bitmap = AStyle->Bitmap();
  if (Values & svColor) AParams.Color = AStyle->Color();
  if (Values & svFont) AParams.Font = AStyle->Font();
  if (Values & svTextColor) AParams.TextColor = AStyle->TextColor();
  return Values;
}

// ---- TcxTreeListColumnStyles ------------------------------------------------------------------

void TcxTreeListColumnStyles::Assign(TPersistent* ASource) {
  // Header and footer are copied only from another column styles object; the base Assign runs for
  // any source.
  if (auto* Source = dynamic_cast<TcxTreeListColumnStyles*>(ASource)) {
    SetHeader(Source->Header());
    SetFooter(Source->Footer());
  }
  inherited::Assign(ASource);
}

// ---- TcxTreeListStyles ------------------------------------------------------------------------

TcxTreeListStyles::TcxTreeListStyles(TPersistent* AOwner) : TcxCustomControlStyles(AOwner) {}

// Null when the owner is not a tree list control, for instance the table of a style sheet; every
// handler call below is then skipped.
TcxCustomTreeListControl* TcxTreeListStyles::TreeList() const {
  return dynamic_cast<TcxCustomTreeListControl*>(Control());
}

void TcxTreeListStyles::Assign(TPersistent* ASource) {
  // HotTrack is left out by the loop's range, which starts at BandBackground and ends at Preview.
  if (auto* Source = dynamic_cast<TcxTreeListStyles*>(ASource)) {
    // The element slots from BandBackground to Preview; HotTrack stays this
    // table's own.
    for (Integer I = BandBackgroundIndex; I <= PreviewIndex; ++I) SetIndexedStyle(I, Source->GetIndexedStyle(I));
  }
  inherited::Assign(ASource);
}

void TcxTreeListStyles::ItemChanged(Integer AIndex) {
  // Cleared before the base call, so any query made from then on resolves the cached looks anew.
  FCacheValid = false;
  TcxCustomControlStyles::ItemChanged(AIndex);
}

void TcxTreeListStyles::GetDefaultStyleParams(Integer AIndex, void* AData, TcxStyleParams& AParams) {
  TcxCustomControlStyles::GetDefaultStyleParams(AIndex, AData, AParams);
  // Without a control, as in a style sheet's table, the default painter still supplies colours, so
  // defaults never depend on having an owner.
  const TcxCustomLookAndFeelPainter* Painter =
      Control() ? PainterOf(Control()->LookAndFeel()->Painter()) : nullptr;
  if (!Painter) Painter = PainterOf(cxCustomLookAndFeelPainter());
  // Any slot not listed keeps what the base defaults gave.
  switch (AIndex) {
    case ContentEvenIndex:
    case ContentOddIndex:
    case PreviewIndex:
      AParams.Color = Painter->ContentColor();
      AParams.TextColor = Painter->ContentTextColor();
      break;
    case BandBackgroundIndex:
      AParams.Color = Painter->BandBackgroundColor();
      AParams.TextColor = Painter->BandBackgroundTextColor();
      break;
    case BandHeaderIndex:
    case ColumnHeaderIndex:
    case IndicatorIndex:
      AParams.Color = Painter->HeaderColor();
      AParams.TextColor = Painter->HeaderTextColor();
      break;
    case ColumnFooterIndex:
    case FooterIndex:
      AParams.Color = Painter->FooterColor();
      AParams.TextColor = Painter->FooterTextColor();
      break;
    case IncSearchIndex:
      AParams.Color = clHighlight;
      AParams.TextColor = clHighlightText;
      break;
    default: break;
  }
}

TcxViewParams TcxTreeListStyles::Resolve(Integer AIndex, TcxStyle* AOverride) {
  TcxViewParams Result;
  ResolveStyleParams(AIndex, nullptr, Result, AOverride);
  return Result;
}

void TcxTreeListStyles::CacheParams() {
  if (FCacheValid) return;
  // Each parity slot over Content: the parity style's values first.
  auto Parity = [&](Integer AIndex) {
    // Parity is merged after Content, so it wins where both assign: Content with red and a font,
    // ContentOdd with blue, gives odd rows blue with Content's font.
    TcxViewParams Result = Resolve(ContentIndex);
    cxMergeStyle(Result, static_cast<TcxStyle*>(ResolveStyle(AIndex)));
    return Result;
  };
  FContentEvenParams = Parity(ContentEvenIndex);
  FContentOddParams = Parity(ContentOddIndex);
  FPreviewParams = Resolve(PreviewIndex);
  const auto* Preview = static_cast<TcxStyle*>(ResolveStyle(PreviewIndex));
  // With no Preview style FPreviewValues is 0, and GetPreviewParams then fills nothing from the
  // slot.
  FPreviewValues = Preview ? Preview->AssignedValues() : 0;
  FCacheValid = true;
}

TcxViewParams TcxTreeListStyles::GetContentEvenParams() {
  CacheParams();
  return FContentEvenParams;
}

TcxViewParams TcxTreeListStyles::GetContentOddParams() {
  CacheParams();
  return FContentOddParams;
}

TcxViewParams TcxTreeListStyles::RowParams(TcxTreeListNode* ANode) {
  // A null node takes the even look; visible index 0 is even and index 3 is odd.
  return ANode && ANode->VisibleIndex() % 2 != 0 ? GetContentOddParams() : GetContentEvenParams();
}

TcxStyle* TcxTreeListStyles::AskContentStyle(const TcxtlOnGetContentStyleEvent& AEvent, TObject* AItem,
                                             TcxTreeListNode* ANode) {
  // Stays null when there is no control or the handler sets nothing; cxMergeStyle then changes
  // nothing.
  TcxStyle* Result = nullptr;
  if (TcxCustomTreeListControl* C = TreeList()) AEvent(C, AItem, ANode, Result);
  return Result;
}

TcxViewParams TcxTreeListStyles::GetContentParams(TcxTreeListNode* ANode, TcxTreeListColumn* AColumn) {
  TcxCustomTreeListControl* C = TreeList();
  TcxViewParams Result = RowParams(ANode);
  // The preview column skips the band and column styles and keeps only the row's parity look plus
  // the handlers.
  const bool IsPreview = C && AColumn && C->Preview()->Column() == AColumn;
  // A column's cells start from its band's content, the column's own
  // style over it, then what the band's handler gives for the node.
  TcxTreeListBand* Band = AColumn && !IsPreview ? AColumn->Band() : nullptr;
  if (Band) cxMergeStyle(Result, Band->Styles()->Content());
  if (AColumn && !IsPreview) cxMergeStyle(Result, AColumn->Styles()->Content());
  if (Band) cxMergeStyle(Result, AskContentStyle(OnGetBandContentStyle, Band, ANode));
  // Asked for every cell, also with a null column; merged after the band handler, so it wins.
  cxMergeStyle(Result, AskContentStyle(OnGetContentStyle, AColumn, ANode));
  if (C && ANode && ANode == C->HotTrackNode()) {
    // The handler's hot-track style wins; the HotTrack slot only fills what it left. With a
    // handler setting colour and a slot setting colour and font, the slot adds just the font, and
    // the text colour falls back to clHighlightText.
    const TcxStyleValues Asked = cxMergeStyle(Result, AskContentStyle(OnGetHotTrackStyle, AColumn, ANode));
    const TcxStyleValues Slot = cxMergeStyle(Result, static_cast<TcxStyle*>(ResolveStyle(HotTrackIndex)), Asked);
    if (!((Asked | Slot) & svTextColor)) Result.TextColor = clHighlightText;
  }
  return Result;
}

TcxViewParams TcxTreeListStyles::GetNodeIndentParams(TcxTreeListNode* ANode, Integer APosition) {
  TcxCustomTreeListControl* C = TreeList();
  TcxStyle* IndentStyle = nullptr;
  if (C) OnGetNodeIndentStyle(C, ANode, APosition, IndentStyle);
  TcxTreeListOptionsView* View = C ? C->OptionsView() : nullptr;
  // Steps from the node's own level to the indent position (0 or less: at or past the node).
  const Integer Steps = ANode->Level() + (View && View->ShowRoot() ? 1 : 0) - APosition;
  TcxTreeListNode* Node = ANode;
  if (View && View->PaintStyle() == tlpsCategorized)
    for (Integer I = 1; I < Steps && Node->Parent(); ++I) Node = Node->Parent();
  // The content handler is asked only for a node that has a parent.
  TcxStyle* ContentStyle = Node->Parent() ? AskContentStyle(OnGetContentStyle, nullptr, Node) : nullptr;
  TcxViewParams Result;
  // Image indents past the level ones (Steps 0 or less) follow the row's own parity look; other
  // indents take the Content slot with the handler's style as override.
  if ((View && View->UseNodeColorForIndent()) || Steps <= 0) {
    Result = RowParams(Node);
    cxMergeStyle(Result, ContentStyle);
  } else {
    Result = Resolve(ContentIndex, ContentStyle);
  }
  // The indent handler's style is merged last, so it overrides everything above.
  cxMergeStyle(Result, IndentStyle);
  return Result;
}

TcxViewParams TcxTreeListStyles::ResolveItem(Integer AIndex, const TcxtlOnGetItemStyleEvent& AEvent, TObject* AItem,
                                             TcxStyle* AItemStyle) {
  TcxStyle* Asked = nullptr;
  // The handler is asked before the slot resolves, but its style is merged afterwards, so it wins.
  if (TcxCustomTreeListControl* C = TreeList()) AEvent(C, AItem, Asked);
  TcxViewParams Result = Resolve(AIndex, AItemStyle);
  cxMergeStyle(Result, Asked);
  return Result;
}

TcxViewParams TcxTreeListStyles::GetColumnHeaderParams(TcxTreeListColumn* AColumn) {
  return ResolveItem(ColumnHeaderIndex, OnGetColumnHeaderStyle, AColumn, AColumn->Styles()->Header());
}

TcxViewParams TcxTreeListStyles::GetColumnFooterParams(TcxTreeListColumn* AColumn) {
  TcxStyle* Asked = nullptr;
  // This handler's style is merged at the very end, over both branches.
  if (TcxCustomTreeListControl* C = TreeList()) OnGetColumnFooterStyle(C, AColumn, Asked);
  TcxViewParams Result;
  if (TcxTreeListBand* Band = AColumn->Band()) {
    // The band's footer (its handler, its style, Footer) with the column's
    // footer over it; what none of them gives comes from ColumnFooter.
    TcxStyle* BandAsked = nullptr;
    if (TcxCustomTreeListControl* C = TreeList()) OnGetBandFooterStyle(C, Band, BandAsked);
    Result = Resolve(ColumnFooterIndex);
    // Merged in order, each one overwriting the previous: the column's own footer beats the band
    // handler, which beats the band's footer, which beats the Footer slot.
    for (TcxStyle* Style : {static_cast<TcxStyle*>(ResolveStyle(FooterIndex)), Band->Styles()->Footer(), BandAsked,
                            AColumn->Styles()->Footer()})
      cxMergeStyle(Result, Style);
  } else {
    // Last link first: Footer, ColumnFooter, the column's footer.
    Result = Resolve(FooterIndex);
    cxMergeStyle(Result, static_cast<TcxStyle*>(ResolveStyle(ColumnFooterIndex)));
    cxMergeStyle(Result, AColumn->Styles()->Footer());
  }
  cxMergeStyle(Result, Asked);
  return Result;
}

TcxViewParams TcxTreeListStyles::GetPreviewParams(TcxTreeListNode* ANode) {
  TcxCustomTreeListControl* C = TreeList();
  TcxTreeListColumn* Column = C ? C->Preview()->Column() : nullptr;
  // The preview column's content look, so band and column content styles are skipped.
  TcxViewParams Result = GetContentParams(ANode, Column);
  // Needed before FPreviewValues and FPreviewParams are read.
  CacheParams();
  TcxStyle* Asked = nullptr;
  if (C) OnGetPreviewStyle(C, Column, Asked);
  // The Preview slot fills what the handler's style left.
  const TcxStyleValues Fill = FPreviewValues & ~cxMergeStyle(Result, Asked);
  if (Fill & svBitmap) Result.Bitmap = FPreviewParams.Bitmap;
  if (Fill & svColor) Result.Color = FPreviewParams.Color;
  if (Fill & svFont) Result.Font = FPreviewParams.Font;
  if (Fill & svTextColor) Result.TextColor = FPreviewParams.TextColor;
  return Result;
}

TcxViewParams TcxTreeListStyles::GetBandBackgroundParams(TObject* ABand, TcxStyle* ABandStyle) {
  return ResolveItem(BandBackgroundIndex, OnGetBandBackgroundStyle, ABand, ABandStyle);
}

TcxViewParams TcxTreeListStyles::GetBandHeaderParams(TObject* ABand, TcxStyle* ABandStyle) {
  return ResolveItem(BandHeaderIndex, OnGetBandHeaderStyle, ABand, ABandStyle);
}

TcxViewParams TcxTreeListStyles::GetBandFooterParams(TObject* ABand, TcxStyle* ABandStyle) {
  return ResolveItem(FooterIndex, OnGetBandFooterStyle, ABand, ABandStyle);
}

TcxViewParams TcxTreeListStyles::GetBandContentParams(TObject* ABand, TcxStyle* ABandStyle, TcxTreeListNode* ANode) {
  TcxViewParams Result = RowParams(ANode);
  cxMergeStyle(Result, ABandStyle);
  // Only what the handler assigned is masked, so the BandContent slot still overwrites values set
  // by the band's own style.
  const TcxStyleValues Done = cxMergeStyle(Result, AskContentStyle(OnGetBandContentStyle, ABand, ANode));
  cxMergeStyle(Result, static_cast<TcxStyle*>(ResolveStyle(BandContentIndex)), Done);
  return Result;
}
