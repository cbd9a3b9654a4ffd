// The tree list's background custom-draw event: it is raised for each area
// no item lies on (right of the bands beside the headers, right of each
// row, below the last row), never for the whole client, and what the
// handler draws stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/treelist/treelist_view_fixture.h"

TEST(TreeListPainter, TheBackgroundEventDrawsEachFreeAreaAndStays) {
  TTreeViewFixture F;
  const TColor Mark = TColor(0x2080F0);
  std::vector<TRect> Areas;
  F.Tree->OnCustomDrawBackground = TcxCustomDrawBackgroundEvent(
      F.Form, [&](TcxCustomTreeListControl*, TcxCanvas* C, const TRect& R, const TcxViewParams&, bool& Done) {
        Areas.push_back(R);
        C->SetBrushColor(Mark);
        C->FillRectOrTileBitmap(R, nullptr);
        Done = true;
      });
  std::unique_ptr<TBitmap> Picture = F.Shot();
  Picture->SaveToFile(u"/tmp/korvane_tl_background_event.png");
  TcxTreeListViewInfo* VI = F.Layout();
  const TRect Client = F.Tree->ContentBounds();
  Integer BandsRight = Client.Left;
  for (const auto& Band : VI->BandViewInfos()) BandsRight = std::max(BandsRight, Band->DisplayRect().Right);
  ASSERT_LT(BandsRight, Client.Right);
  for (const TRect& R : Areas) EXPECT_NE(R, Client) << "never the whole client at once";
  const TcxTreeListNodeViewInfo* Last = F.Row(F.C);
  struct TProbe {
    const char* Where;
    TPoint At;
    bool Marked;
  };
  const TProbe Probes[] = {
      {"right of the headers", TPoint{Client.Right - 2, VI->HeadersBottom() / 2}, true},
      {"right of b's row", TPoint{Client.Right - 2, F.CellCenter(F.B, 0).Y}, true},
      {"below the last row", TPoint{20, Last->RowRect.Bottom + 3}, true},
      {"b's cell", F.CellCenter(F.B, 1), false},
      {"a header", TPoint{BandsRight - 10, VI->HeadersBottom() / 2}, false},
  };
  for (const TProbe& P : Probes) {
    SCOPED_TRACE(P.Where);
    EXPECT_EQ(Picture->PixelColor(P.At.X, P.At.Y) == Mark, P.Marked);
  }
  // Each row's free part was its own area.
  Integer RowAreas = 0;
  for (const TRect& R : Areas)
    if (R.Left == BandsRight && R.Top >= VI->NodesAreaRect().Top && R.Bottom <= Last->RowRect.Bottom) ++RowAreas;
  EXPECT_EQ(RowAreas, VI->RowCount());
  F.Tree->OnCustomDrawBackground = nullptr;
}
