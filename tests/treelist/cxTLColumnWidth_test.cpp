// A width written for a column of a band that spreads its rows over a
// width: the column gets what was asked (as far as the row leaves room), the
// columns before it keep theirs and the ones after it give the room.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/treelist/treelist_view_fixture.h"
#include "treelist/cxTLBands.h"

namespace {

// Three columns of 100 in one band, over flat nodes (no tree indent).
struct TThreeColumns : TTreeViewFixture {
  TThreeColumns() {
    Tree->Nodes()->Clear();
    for (const char* Name : {"x", "y", "z"}) Make(nullptr, Name);
    Column(0)->SetWidth(100);
    Column(1)->SetWidth(100);
    TcxTreeListColumn* Third = Tree->CreateColumn();
    Tree->DataController()->SetItemValueTypeClass(Third->ItemIndex(), TcxStringValueType::StaticClass());
    Third->SetWidth(100);
    for (Integer I = 0; I < 3; ++I) Column(I)->SetColIndex(10 * I);
    View()->SetShowRoot(false);
    Tree->LayoutChanged();
  }
  std::vector<Integer> Shown() const {
    return {Column(0)->DisplayWidth(), Column(1)->DisplayWidth(), Column(2)->DisplayWidth()};
  }
};

}  // namespace

TEST(TreeListColumnWidth, AWidthInAFittedBandTakesRoomFromTheColumnsAfterIt) {
  struct TCase {
    const char* What;
    bool AutoWidth;
    Integer Column;
    std::function<void(TcxTreeListColumn*)> Widen;
    std::vector<Integer> Expected;
  };
  const auto Write = [](TcxTreeListColumn* C) { C->SetWidth(C->Width() + 30); };
  const auto Drag = [](TcxTreeListColumn* C) { C->SizeByDelta(cxsdHorizontal, 30); };
  const TCase Cases[] = {
      {"middle, written", false, 1, Write, {100, 130, 70}},
      {"middle, dragged", false, 1, Drag, {100, 130, 70}},
      {"first, dragged", false, 0, Drag, {130, 85, 85}},
      // The last column in its row takes the room from the ones before it.
      {"last, written", false, 2, Write, {85, 85, 130}},
      {"too wide: the others keep their minimums", false, 0,
       [](TcxTreeListColumn* C) { C->SetWidth(1000); }, {260, 20, 20}},
      {"middle, dragged, fitted to the tree", true, 1, Drag, {100, 130, 70}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TThreeColumns F;
    if (Case.AutoWidth) {
      F.Tree->SetBounds(10, 10, 300 + F.Tree->Width() - F.Tree->ContentBounds().Width(), 240);
      F.View()->SetColumnAutoWidth(true);
    } else {
      F.Tree->Bands()->Items(0)->SetWidth(300);
    }
    F.Tree->LayoutChanged();
    ASSERT_EQ(F.Shown(), (std::vector<Integer>{100, 100, 100}));
    Case.Widen(F.Column(Case.Column));
    F.Tree->LayoutChanged();
    EXPECT_EQ(F.Shown(), Case.Expected);
    EXPECT_EQ(F.Tree->Bands()->Items(0)->DisplayWidth(), 300) << "the band keeps its width";
  }
}

// Without a width of its own the band just grows with its columns.
TEST(TreeListColumnWidth, AWidthInABandOfItsColumnsWidensTheBand) {
  TThreeColumns F;
  F.Column(1)->SetWidth(130);
  F.Tree->LayoutChanged();
  EXPECT_EQ(F.Shown(), (std::vector<Integer>{100, 130, 100}));
  EXPECT_EQ(F.Tree->Bands()->Items(0)->DisplayWidth(), 330);
}

// A new width of a shown column lays the columns out from the left edge:
// the horizontal scroll goes back to its start. A hidden column, or one
// written inside an update, leaves the scroll alone.
TEST(TreeListColumnWidth, ANewWidthOfAShownColumnScrollsBackToTheLeft) {
  struct TCase {
    const char* What;
    std::function<void(TThreeColumns&)> Write;
    bool Resets;
  };
  const TCase Cases[] = {
      {"written", [](TThreeColumns& F) { F.Column(2)->SetWidth(140); }, true},
      {"dragged", [](TThreeColumns& F) { F.Column(2)->SizeByDelta(cxsdHorizontal, 20); }, true},
      {"hidden column",
       [](TThreeColumns& F) {
         F.Column(1)->SetVisible(false);
         F.Tree->LayoutChanged();
         F.Layout()->SetLeftPos(40);
         F.Column(1)->SetWidth(140);
       },
       false},
      {"inside an update",
       [](TThreeColumns& F) {
         F.Tree->BeginUpdate();
         F.Column(2)->SetWidth(320);
         F.Tree->EndUpdate();
       },
       false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TThreeColumns F;
    F.Column(2)->SetWidth(300);
    F.Tree->LayoutChanged();
    F.Layout()->SetLeftPos(40);
    ASSERT_EQ(F.Layout()->LeftPos(), 40);
    Case.Write(F);
    F.Tree->LayoutChanged();
    EXPECT_EQ(F.Layout()->LeftPos(), Case.Resets ? 0 : 40);
  }
}

// The least width of a header measures its caption in the header's own font.
TEST(TreeListColumnWidth, TheLeastHeaderWidthMeasuresTheCaptionInTheHeadersFont) {
  TThreeColumns F;
  TcxTreeListColumn* Column = F.Column(0);
  Column->SetMinWidth(0);
  const Integer Plain = Column->GetMinHeaderFooterWidth();
  TFont Large;
  Large.Assign(F.Tree->Font());
  Large.SetSize(F.Tree->Font()->Size() * 3);
  TcxStyle Header(nullptr);
  Header.SetFont(&Large);
  F.Tree->Styles()->SetColumnHeader(&Header);
  EXPECT_GT(Column->GetMinHeaderFooterWidth(), Plain * 2);
  F.Tree->Styles()->SetColumnHeader(nullptr);
}

// A column assigned from another takes its widths, caption, place and
// visibility.
TEST(TreeListColumnWidth, AssignCopiesWidthsCaptionPlaceAndVisibility) {
  TThreeColumns F;
  TcxTreeListColumn* Source = F.Column(0);
  TcxTreeListColumn* Target = F.Column(2);
  Source->SetMinWidth(30);
  Source->SetWidth(150);
  Source->Caption()->SetText(u"来源");
  Source->SetLineCount(2);
  Target->Assign(Source);
  EXPECT_EQ(Target->MinWidth(), 30);
  EXPECT_EQ(Target->Width(), 150);
  EXPECT_EQ(Target->Caption()->Text(), u"来源");
  EXPECT_EQ(Target->Position().LineCount, 2);
  EXPECT_EQ(Target->Position().BandIndex, Source->Position().BandIndex);
  EXPECT_FALSE(F.Tree->IsLocked());
  Source->SetVisible(false);
  Target->Assign(Source);
  EXPECT_FALSE(Target->Visible());
}
