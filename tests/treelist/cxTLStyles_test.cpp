// How the tree list resolves the look of its elements: the content of a cell
// by row parity, column, content event and hot tracking; indents; headers
// and footers through their chains; the style sheet behind the slots; the
// selection look; a style sheet of tree list styles.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/cxLookAndFeelPainters.h"
#include "platform/rtl/encoding.h"
#include "treelist/cxTLBands.h"
#include "treelist/cxTLControl.h"

namespace {

// a (row 0), b (row 1), c (row 2), all top level; one column.
struct TStyleFixture {
  // The members initialise in declaration order: the control first, then its one column, then A, B
  // and C added at the top level in turn, which puts them in rows 0, 1 and 2, so A and C are even
  // rows and B is odd.
  TcxCustomTreeListControl List;
  TcxTreeListColumn* Column = List.CreateColumn();
  TcxTreeListNode* A = List.Add();
  TcxTreeListNode* B = List.Add();
  TcxTreeListNode* C = List.Add();
  // Every style made by Style() lives here until the fixture is destroyed, so the raw pointers
  // given to slots and handlers stay valid throughout a case.
  std::vector<std::unique_ptr<TcxStyle>> Owned;
  // Holds a style sheet made inside a case so that it outlives the setup lambda that made it.
  std::unique_ptr<TcxTreeListStyleSheet> Sheet;
  TcxTreeListStyles* S = List.Styles();

  // A style that assigns a colour and, unless clDefault, a text colour.
  TcxStyle* Style(TColor AColor, TColor ATextColor = clDefault) {
    // Each style is made with a null owner and kept in Owned, and the caller gets a plain pointer
    // to it.
    Owned.push_back(std::make_unique<TcxStyle>(nullptr));
    // A colour left at clDefault is never assigned, so that property falls through to the next
    // style in the chain; Style(clDefault, Blue), for instance, supplies only a text colour, which
    // lets the cases take colour and text colour from different styles.
    if (AColor != clDefault) Owned.back()->SetColor(AColor);
    if (ATextColor != clDefault) Owned.back()->SetTextColor(ATextColor);
    return Owned.back().get();
  }
  // The painter whose colours stand for clDefault in the expectations: the look and feel's own
  // painter, or the one from cxCustomLookAndFeelPainter() when PainterOf yields null.
  const TcxCustomLookAndFeelPainter* Painter() const {
    const TcxCustomLookAndFeelPainter* P = PainterOf(List.LookAndFeel()->Painter());
    return P ? P : PainterOf(cxCustomLookAndFeelPainter());
  }
};

// Distinct values, so each expected colour shows which style in a chain supplied it.
constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Grey = 0x808080, Olive = 0x008080,
                 Navy = 0x800000, Teal = 0x808000;

// Each case builds a fresh fixture, runs its setup, asks one params getter and checks the colour,
// the text colour and the font.
TEST(TreeListStyles, ResolutionThroughTheSlotsEventsAndSheet) {
  struct TCase {
    const char* Name;
    std::function<void(TStyleFixture&)> Setup;
    std::function<TcxViewParams(TStyleFixture&)> Ask;
    // clDefault: the painter's colour of the element (Expected* below).
    TColor Color;
    TColor TextColor;
  };
  // The nodes exist only once the fixture is built inside the loop, so a case names its node by
  // pointer to member; the returned query asks the content params of that node in the one column.
  auto Cell = [](TcxTreeListNode* TStyleFixture::*ANode) {
    return [ANode](TStyleFixture& F) { return F.S->GetContentParams(F.*ANode, F.Column); };
  };
  const TCase Cases[] = {
      {"content: nothing assigned", [](auto&) {}, Cell(&TStyleFixture::A), clDefault, clDefault},
      {"content slot", [](auto& F) { F.S->SetContent(F.Style(Red, Green)); }, Cell(&TStyleFixture::A), Red, Green},
      {"odd row: ContentOdd over Content",
       [](auto& F) {
         // Row B is odd: ContentOdd gives Blue but no text colour, so Content supplies Green.
         F.S->SetContent(F.Style(Red, Green));
         F.S->SetContentOdd(F.Style(Blue));
       },
       Cell(&TStyleFixture::B), Blue, Green},
      {"even row keeps Content beside ContentOdd",
       [](auto& F) {
         // Row C is even, so ContentOdd is ignored: Red from Content, and the painter's text
         // colour since nothing assigns one.
         F.S->SetContent(F.Style(Red));
         F.S->SetContentOdd(F.Style(Blue));
       },
       Cell(&TStyleFixture::C), Red, clDefault},
      {"column content over the row",
       [](auto& F) {
         // Row A is even: the column's Grey beats ContentEven's Red, while Green still comes from
         // the row.
         F.S->SetContentEven(F.Style(Red, Green));
         F.Column->Styles()->SetContent(F.Style(Grey));
       },
       Cell(&TStyleFixture::A), Grey, Green},
      {"content event over the column",
       [](auto& F) {
         F.Column->Styles()->SetContent(F.Style(Grey, Olive));
         TcxStyle* Asked = F.Style(Navy);
         // The handler answers only for this column and node A; Navy wins the colour, and since
         // Asked has no text colour, Olive comes from the column.
         F.S->OnGetContentStyle = TcxtlOnGetContentStyleEvent(
             &F, [&F, Asked](TcxCustomTreeListControl*, TObject* AItem, TcxTreeListNode* ANode, TcxStyle*& AStyle) {
               if (AItem == F.Column && ANode == F.A) AStyle = Asked;
             });
       },
       Cell(&TStyleFixture::A), Navy, Olive},
      {"preview column: the row's look without the column's",
       [](auto& F) {
         // Once the column is the preview column its Grey no longer applies and the cell shows
         // Content's Red.
         F.S->SetContent(F.Style(Red));
         F.Column->Styles()->SetContent(F.Style(Grey));
         F.List.Preview()->SetColumn(F.Column);
       },
       Cell(&TStyleFixture::A), Red, clDefault},
      {"hot-tracked row without a hot-track style: highlight text",
       [](auto& F) {
         // Without a HotTrack style the hot row keeps Content's colour, Red, but its text becomes
         // clHighlightText instead of Green.
         F.S->SetContent(F.Style(Red, Green));
         F.List.SetHotTrackNode(F.A);
       },
       Cell(&TStyleFixture::A), Red, clHighlightText},
      {"hot-track slot fills what the event did not assign",
       [](auto& F) {
         // A style change lays the tree out, which forgets the hot node: it is set last.
         F.S->SetHotTrack(F.Style(Teal, Blue));
         // The event supplies only Navy; the HotTrack slot's Blue fills the text colour, and its
         // Teal is overridden.
         TcxStyle* Asked = F.Style(Navy);
         F.S->OnGetHotTrackStyle = TcxtlOnGetContentStyleEvent(
             &F, [Asked](TcxCustomTreeListControl*, TObject*, TcxTreeListNode*, TcxStyle*& AStyle) { AStyle = Asked; });
         F.List.SetHotTrackNode(F.A);
       },
       Cell(&TStyleFixture::A), Navy, Blue},
      {"another row is not hot",
       [](auto& F) {
         // Only A is hot, so C resolves as an ordinary row: Red on Green.
         F.S->SetContent(F.Style(Red, Green));
         F.List.SetHotTrackNode(F.A);
       },
       Cell(&TStyleFixture::C), Red, Green},
      {"column header: event, column header, slot",
       [](auto& F) {
         // The event's Grey wins the colour and the column header's Blue the text, so the slot's
         // Red and Green are both overridden.
         F.S->SetColumnHeader(F.Style(Red, Green));
         F.Column->Styles()->SetHeader(F.Style(clDefault, Blue));
         TcxStyle* Asked = F.Style(Grey);
         F.S->OnGetColumnHeaderStyle = TcxtlOnGetItemStyleEvent(
             &F, [Asked](TcxCustomTreeListControl*, TObject*, TcxStyle*& AStyle) { AStyle = Asked; });
       },
       [](auto& F) { return F.S->GetColumnHeaderParams(F.Column); }, Grey, Blue},
      {"column footer in its band: the band's footer chain ends in Footer, ColumnFooter fills the rest",
       [](auto& F) {
         // Footer reaches the column through the band's footer chain and beats ColumnFooter, whose
         // Blue goes unused.
         F.S->SetFooter(F.Style(Red, Green));
         F.S->SetColumnFooter(F.Style(Blue));
       },
       [](auto& F) { return F.S->GetColumnFooterParams(F.Column); }, Red, Green},
      {"column footer: ColumnFooter where the band's chain assigns nothing",
       [](auto& F) { F.S->SetColumnFooter(F.Style(Blue, Green)); },
       [](auto& F) { return F.S->GetColumnFooterParams(F.Column); }, Blue, Green},
      {"column footer: the band's footer over Footer, the column's over both",
       [](auto& F) {
         // The band's Grey beats Footer's Red; the column's Blue text beats both Olive and Green.
         F.S->SetFooter(F.Style(Red, Green));
         F.Column->Band()->Styles()->SetFooter(F.Style(Grey, Olive));
         F.Column->Styles()->SetFooter(F.Style(clDefault, Blue));
       },
       [](auto& F) { return F.S->GetColumnFooterParams(F.Column); }, Grey, Blue},
      {"cell: the band's content under the column's",
       [](auto& F) {
         // The column's Red beats the band's Grey, and the band's Olive fills the text the column
         // leaves open.
         F.Column->Band()->Styles()->SetContent(F.Style(Grey, Olive));
         F.Column->Styles()->SetContent(F.Style(Red));
       },
       Cell(&TStyleFixture::A), Red, Olive},
      {"cell: the band's content event over the column, the content event over both",
       [](auto& F) {
         F.Column->Styles()->SetContent(F.Style(Grey, Olive));
         // The band event answers only for this band and node A with Navy on Teal; the content
         // event gives Blue text alone, which wins over Teal, while Navy survives because the
         // content event sets no colour.
         TcxStyle* Band = F.Style(Navy, Teal);
         F.S->OnGetBandContentStyle = TcxtlOnGetContentStyleEvent(
             &F, [&F, Band](TcxCustomTreeListControl*, TObject* AItem, TcxTreeListNode* ANode, TcxStyle*& AStyle) {
               if (AItem == F.Column->Band() && ANode == F.A) AStyle = Band;
             });
         TcxStyle* Asked = F.Style(clDefault, Blue);
         F.S->OnGetContentStyle = TcxtlOnGetContentStyleEvent(
             &F, [Asked](TcxCustomTreeListControl*, TObject*, TcxTreeListNode*, TcxStyle*& AStyle) { AStyle = Asked; });
       },
       Cell(&TStyleFixture::A), Navy, Blue},
      {"indicator: header colours by default", [](auto&) {},
       [](auto& F) { return F.S->GetIndicatorParams(); }, clDefault, clDefault},
      {"indent: the node's row look with its content style",
       [](auto& F) {
         // The handler assigns only when AItem is null, and the Blue result shows the indent query
         // passes no item; row B is odd, so ContentOdd supplies the Green text.
         F.S->SetContentOdd(F.Style(Red, Green));
         TcxStyle* Asked = F.Style(Blue);
         F.S->OnGetContentStyle = TcxtlOnGetContentStyleEvent(
             &F, [Asked](TcxCustomTreeListControl*, TObject* AItem, TcxTreeListNode*, TcxStyle*& AStyle) {
               if (!AItem) AStyle = Asked;
             });
       },
       [](auto& F) { return F.S->GetNodeIndentParams(F.B, 0); }, Blue, Green},
      {"indent without node colour: Content, the indent style last",
       [](auto& F) {
         // With node colours off for indents, ContentOdd is ignored for row B: Content gives Grey
         // and Olive, and the indent event's Navy text replaces Olive.
         F.List.OptionsView()->SetUseNodeColorForIndent(false);
         F.S->SetContentOdd(F.Style(Red, Green));
         F.S->SetContent(F.Style(Grey, Olive));
         TcxStyle* Indent = F.Style(clDefault, Navy);
         F.S->OnGetNodeIndentStyle = TcxtlOnGetNodeIndentStyleEvent(
             &F, [Indent](TcxCustomTreeListControl*, TcxTreeListNode*, Integer, TcxStyle*& AStyle) { AStyle = Indent; });
       },
       [](auto& F) { return F.S->GetNodeIndentParams(F.B, 0); }, Grey, Navy},
      {"style sheet behind an unassigned slot; own slots first",
       [](auto& F) {
         // The sheet's ContentEven Olive loses to the control's own ContentEven Navy, and the
         // sheet's Content fills the text with Blue; the sheet is moved into the fixture so the
         // pointer passed to SetStyleSheet stays valid.
         auto Sheet = std::make_unique<TcxTreeListStyleSheet>(nullptr);
         Sheet->Styles()->SetContent(F.Style(Teal, Blue));
         Sheet->Styles()->SetContentEven(F.Style(Olive));
         F.S->SetContentEven(F.Style(Navy));
         F.S->SetStyleSheet(Sheet.get());
         F.Sheet = std::move(Sheet);
       },
       Cell(&TStyleFixture::A), Navy, Blue},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TStyleFixture F;
    Case.Setup(F);
    const TcxViewParams P = Case.Ask(F);
    // rfind at position 0 is a prefix test: only the indicator case expects the painter's header
    // colours, every other clDefault means content colours.
    const bool Header = std::string(Case.Name).rfind("indicator", 0) == 0;
    EXPECT_EQ(P.Color, Case.Color != clDefault ? Case.Color
                                               : Header ? F.Painter()->HeaderColor() : F.Painter()->ContentColor());
    EXPECT_EQ(P.TextColor, Case.TextColor != clDefault
                               ? Case.TextColor
                               : Header ? F.Painter()->HeaderTextColor() : F.Painter()->ContentTextColor());
    // No case assigns a font, so every resolution must carry the control's own font.
    EXPECT_EQ(P.Font, F.List.Font());
  }
}

// The chains of the other elements and the indent of a categorized tree,
// each with the element's own style over its slot and its event over both.
TEST(TreeListStyles, OtherElementsAndCategorizedIndents) {
  struct TCase {
    const char* Name;
    std::function<TcxViewParams(TStyleFixture&)> Ask;
    TColor Color, TextColor;
  };
  auto Band = [](TStyleFixture& F) { return F.Column->Band(); };
  // One handler serves all three band events, so each band case sets it once with the style that
  // should win.
  auto AskBand = [](TStyleFixture& F, TcxStyle* AStyle) {
    F.S->OnGetBandBackgroundStyle = F.S->OnGetBandHeaderStyle = F.S->OnGetBandFooterStyle =
        TcxtlOnGetItemStyleEvent(&F, [AStyle](TcxCustomTreeListControl*, TObject*, TcxStyle*& S) { S = AStyle; });
  };
  const TCase Cases[] = {
      {"band background: event, band's, slot",
       [&](TStyleFixture& F) {
         // The band's header background Grey beats the slot's Red, and the event's Navy text beats
         // Green.
         F.S->SetBandBackground(F.Style(Red, Green));
         Band(F)->Styles()->SetHeaderBackground(F.Style(Grey));
         AskBand(F, F.Style(clDefault, Navy));
         return F.S->GetBandBackgroundParams(Band(F), Band(F)->Styles()->HeaderBackground());
       },
       Grey, Navy},
      {"band header: event, band's, slot",
       [&](TStyleFixture& F) {
         // The event's Teal wins the colour; the band's Olive wins the text over the slot's Green.
         F.S->SetBandHeader(F.Style(Red, Green));
         Band(F)->Styles()->SetHeader(F.Style(clDefault, Olive));
         AskBand(F, F.Style(Teal));
         return F.S->GetBandHeaderParams(Band(F), Band(F)->Styles()->Header());
       },
       Teal, Olive},
      {"band footer: event, band's, Footer",
       [&](TStyleFixture& F) {
         // No band footer style is set, so Footer supplies Green under the event's Blue colour.
         F.S->SetFooter(F.Style(Red, Green));
         AskBand(F, F.Style(Blue));
         return F.S->GetBandFooterParams(Band(F), Band(F)->Styles()->Footer());
       },
       Blue, Green},
      {"band content: the row under the band's, BandContent where the event gives nothing",
       [&](TStyleFixture& F) {
         // Row A's ContentEven Red and Green both lose: the event gives Navy and BandContent gives
         // Olive text.
         F.S->SetContentEven(F.Style(Red, Green));
         F.S->SetBandContent(F.Style(clDefault, Olive));
         TcxStyle* Asked = F.Style(Navy);
         F.S->OnGetBandContentStyle = TcxtlOnGetContentStyleEvent(
             &F, [Asked](TcxCustomTreeListControl*, TObject*, TcxTreeListNode*, TcxStyle*& S) { S = Asked; });
         return F.S->GetBandContentParams(Band(F), Band(F)->Styles()->Content(), F.A);
       },
       Navy, Olive},
      {"preview: the row's look, the event, Preview filling the rest",
       [](TStyleFixture& F) {
         // The preview must have a column and be visible; row B is odd, so ContentOdd's Red and
         // Green are overridden by the event's Blue and Preview's Teal text.
         F.S->SetContentOdd(F.Style(Red, Green));
         F.S->SetPreview(F.Style(Grey, Teal));
         F.List.Preview()->SetColumn(F.Column);
         F.List.Preview()->SetVisible(true);
         TcxStyle* Asked = F.Style(Blue);
         F.S->OnGetPreviewStyle = TcxtlOnGetItemStyleEvent(
             &F, [Asked](TcxCustomTreeListControl*, TObject*, TcxStyle*& S) { S = Asked; });
         return F.S->GetPreviewParams(F.B);
       },
       Blue, Teal},
      {"footer and incremental search: their slots",
       [](TStyleFixture& F) {
         F.S->SetFooter(F.Style(Red));
         F.S->SetIncSearch(F.Style(clDefault, Green));
         // Two queries are merged into one params value so a single case checks Footer's colour
         // and IncSearch's text colour.
         TcxViewParams P = F.S->GetFooterParams();
         P.TextColor = F.S->GetIncSearchParams().TextColor;
         return P;
       },
       Red, Green},
      // d under c (rows: a 0, b 1, c 2, d 3): at position 0 a categorized
      // tree paints c's indent in c's looks; a standard one in d's.
      {"categorized indent: the ancestor at the position",
       [](TStyleFixture& F) {
         // Expanding C gives D its row, 3; at position 0 the categorized look is C's, an even row,
         // so Red, and the handler's Green applies because it answers for C.
         F.S->SetContentEven(F.Style(Red));
         F.S->SetContentOdd(F.Style(Blue));
         F.List.OptionsView()->SetPaintStyle(tlpsCategorized);
         TcxTreeListNode* D = F.List.AddNode(nullptr, F.C, tlamAddChild);
         F.C->Expand(false);
         TcxStyle* Asked = F.Style(clDefault, Green);
         F.S->OnGetContentStyle = TcxtlOnGetContentStyleEvent(
             &F, [&F, Asked](TcxCustomTreeListControl*, TObject*, TcxTreeListNode* N, TcxStyle*& S) {
               if (N == F.C) S = Asked;
             });
         return F.S->GetNodeIndentParams(D, 0);
       },
       Red, Green},
      {"standard indent: the node itself",
       [](TStyleFixture& F) {
         // A standard tree uses D itself, row 3, which is odd: Blue on Olive.
         F.S->SetContentEven(F.Style(Red));
         F.S->SetContentOdd(F.Style(Blue, Olive));
         TcxTreeListNode* D = F.List.AddNode(nullptr, F.C, tlamAddChild);
         F.C->Expand(false);
         return F.S->GetNodeIndentParams(D, 0);
       },
       Blue, Olive},
      {"indent past the node keeps the row's look without node colours; the handler hears the position",
       [](TStyleFixture& F) {
         // The handler adds Teal only at position 1; Blue from row B's ContentOdd still shows with
         // node colours off, as the case name states. The handler makes a new style each call, all
         // kept in Owned.
         F.List.OptionsView()->SetUseNodeColorForIndent(false);
         F.S->SetContent(F.Style(Grey));
         F.S->SetContentOdd(F.Style(Blue));
         F.S->OnGetNodeIndentStyle = TcxtlOnGetNodeIndentStyleEvent(
             &F, [&F](TcxCustomTreeListControl*, TcxTreeListNode*, Integer ALevel, TcxStyle*& S) {
               if (ALevel == 1) S = F.Style(clDefault, Teal);
             });
         return F.S->GetNodeIndentParams(F.B, 1);  // b: level 0, its button at 0
       },
       Blue, Teal},
  };
  // Every case here names both colours, so no painter fallback is needed.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TStyleFixture F;
    const TcxViewParams P = Case.Ask(F);
    EXPECT_EQ(P.Color, Case.Color);
    EXPECT_EQ(P.TextColor, Case.TextColor);
  }
}

// The even, odd and preview looks are kept between style changes; each
// change, of a slot, of a style in place or of the sheet behind the slots,
// shows in the very next query.
TEST(TreeListStyles, StyleChangesReachTheKeptLooksAtOnce) {
  struct TCase {
    const char* Name;
    std::function<void(TStyleFixture&)> Change;
    TColor Even, Odd, Preview;  // colours after the change
  };
  // Before each change: Content Red, ContentOdd Grey, Preview Green (with
  // Navy text); the sheet behind them: ContentEven Olive, Preview Blue.
  const TCase Cases[] = {
      {"preview style changed in place", [](auto& F) { F.S->Preview()->SetColor(Teal); }, Olive, Grey, Teal},
      {"preview slot given another style", [](auto& F) { F.S->SetPreview(F.Style(Navy)); }, Olive, Grey, Navy},
      {"preview slot emptied: the sheet's", [](auto& F) { F.S->SetPreview(nullptr); }, Olive, Grey, Blue},
      {"odd style changed in place", [](auto& F) { F.S->ContentOdd()->SetColor(Teal); }, Olive, Teal, Green},
      {"even slot given its own style", [](auto& F) { F.S->SetContentEven(F.Style(Navy)); }, Navy, Grey, Green},
      {"sheet's even style changed in place",
       [](auto& F) { F.Sheet->Styles()->ContentEven()->SetColor(Teal); }, Teal, Grey, Green},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TStyleFixture F;
    // The preview needs a column before its params resolve through the Preview slot.
    F.List.Preview()->SetColumn(F.Column);
    F.Sheet = std::make_unique<TcxTreeListStyleSheet>(nullptr);
    F.Sheet->Styles()->SetPreview(F.Style(Blue));
    F.Sheet->Styles()->SetContentEven(F.Style(Olive));
    // The sheet goes in before the own slots, so each later query must mix both: even rows take
    // the sheet's Olive because no own ContentEven exists.
    F.S->SetStyleSheet(F.Sheet.get());
    F.S->SetContent(F.Style(Red));
    F.S->SetContentOdd(F.Style(Grey));
    F.S->SetPreview(F.Style(Green, Navy));
    // Asked once, so that the looks are kept.
    EXPECT_EQ(F.S->GetContentEvenParams().Color, Olive);
    EXPECT_EQ(F.S->GetPreviewParams(F.B).Color, Green);
    EXPECT_EQ(F.S->GetPreviewParams(F.B).TextColor, Navy);
    Case.Change(F);
    EXPECT_EQ(F.S->GetContentEvenParams().Color, Case.Even);
    EXPECT_EQ(F.S->GetContentOddParams().Color, Case.Odd);
    // A cell on row B must follow the kept odd look, so it has to match ContentOdd after the
    // change too.
    EXPECT_EQ(F.S->GetContentParams(F.B, F.Column).Color, Case.Odd);
    // The preview is asked for A, a node not queried before the change, and must still show the
    // new colour.
    EXPECT_EQ(F.S->GetPreviewParams(F.A).Color, Case.Preview);
  }
}

TEST(TreeListStyles, SelectionLookFollowsTheFocus) {
  TStyleFixture F;
  // The control has no focus here, so Inactive's Blue replaces Selection's Red.
  F.S->SetSelection(F.Style(Red));
  F.S->SetInactive(F.Style(Blue));
  EXPECT_EQ(F.S->GetSelectionParams().Color, Blue);  // not focused: inactive
}

TEST(TreeListStyles, AssignmentAndTheSheetClass) {
  TStyleFixture F;
  TcxCustomTreeListControl Other;
  F.S->SetHotTrack(F.Style(Red));
  F.S->SetPreview(F.Style(Green));
  F.S->SetBandBackground(F.Style(Grey));
  F.S->SetContent(F.Style(Blue));
  // The target's own HotTrack style lets the check below tell a copied slot from a kept one.
  TcxStyle* OwnHotTrack = F.Style(Blue);
  Other.Styles()->SetHotTrack(OwnHotTrack);
  Other.Styles()->Assign(F.S);
  // The element slots up to Preview are copied; HotTrack stays the target's.
  EXPECT_EQ(Other.Styles()->HotTrack(), OwnHotTrack);
  EXPECT_EQ(Other.Styles()->Preview(), F.S->Preview());
  EXPECT_EQ(Other.Styles()->BandBackground(), F.S->BandBackground());
  EXPECT_EQ(Other.Styles()->Content(), F.S->Content());
  // A style change lays the control out and renews the cached row looks.
  F.S->GetContentEvenParams();
  F.S->Content()->SetColor(Grey);
  EXPECT_EQ(F.S->GetContentEvenParams().Color, Grey);
  // Sheets are made by class name; only a sheet of tree list styles is taken.
  EXPECT_EQ(GetClass(u"TcxTreeListStyleSheet"), TcxTreeListStyleSheet::StaticClass());
  // A plain style sheet is refused; only a TcxTreeListStyleSheet is accepted.
  TcxCustomStyleSheet Foreign(nullptr);
  EXPECT_FALSE(F.S->AcceptsStyleSheet(&Foreign));
  TcxTreeListStyleSheet Own(nullptr);
  EXPECT_TRUE(F.S->AcceptsStyleSheet(&Own));
}

}  // namespace
