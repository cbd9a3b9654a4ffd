// The customization form's list items are the tree list's headers of their
// columns: the caption in its own alignment, the glyph and the sort mark;
// the form and its lists are of their own classes, and an item dragged out
// takes the item as the list shows it for its picture, held where it was grabbed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/cxListBox.h"
#include "platform/gui/testinput.h"
#include "tests/treelist/treelist_view_fixture.h"
#include "treelist/cxTLCustomizationForm.h"
#include "treelist/cxTLDragDrop.h"

namespace {

// Where the caption's dark text lies across an item: its leftmost and
// rightmost columns of pixels (-1 when none).
std::pair<Integer, Integer> TextSpan(const TBitmap& APicture, const TRect& AItem, TColor AGlyphColor) {
  Integer Left = -1, Right = -1;
  for (Integer X = AItem.Left; X < AItem.Right; ++X)
    for (Integer Y = AItem.Top; Y < AItem.Bottom; ++Y) {
      const TColor C = APicture.PixelColor(X, Y);
      if (C == AGlyphColor || (C & 0xFF) >= 0x50 || ((C >> 8) & 0xFF) >= 0x50) continue;
      if (Left < 0) Left = X;
      Right = X;
    }
  return {Left, Right};
}

}  // namespace

TEST(TreeListCustomizationForm, ItemsAreHeadersWithTheCaptionsAlignmentAndGlyph) {
  TTreeViewFixture F;
  TcxTreeListColumn* Note = F.Column(1);
  Note->SetVisible(false);
  const TColor GlyphColor = TColor(0x0000E0);
  TBitmap Glyph(12, 12, pf32bit);
  Glyph.Canvas()->Brush()->SetColor(GlyphColor);
  Glyph.Canvas()->FillRect(TRect{0, 0, 12, 12});
  Note->Caption()->SetGlyph(&Glyph);
  F.Tree->Customizing()->SetVisible(true);
  Application->ProcessMessages();
  TcxTreeListCustomizing* Customizing = F.Tree->Customizing();
  ASSERT_NE(Customizing->Form(), nullptr);
  EXPECT_EQ(Customizing->Form()->Customizing(), Customizing);
  EXPECT_EQ(Customizing->DragTimer(), Customizing->Form()->Timer());
  TcxTreeListItemsCustomizeListBox* List = Customizing->ColumnListBox();
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->Kind(), tlclColumns);
  EXPECT_EQ(List->TreeList(), F.Tree);
  TForm* Window = Customizing->Form();
  auto Paint = [&] {
    auto Picture = std::make_unique<TBitmap>(Window->ClientWidth(), Window->ClientHeight(), pf32bit);
    Window->PaintTo(Picture->Canvas()->Handle(), 0, 0);
    return Picture;
  };
  // The item in the list's coordinates moved into the window's.
  const TRect InList = List->InnerListBox()->ItemRect(0);
  const TPoint Origin = Window->ScreenToClient(List->InnerListBox()->ClientToScreen(TPoint{0, 0}));
  const TRect Item{InList.Left + Origin.X, InList.Top + Origin.Y, InList.Right + Origin.X, InList.Bottom + Origin.Y};
  const Integer Middle = (Item.Left + Item.Right) / 2;
  struct TCase {
    TAlignment Align;
    bool TextRightOfMiddle;
  };
  for (const TCase& Case : {TCase{taLeftJustify, false}, TCase{taRightJustify, true}}) {
    SCOPED_TRACE(Case.Align);
    Note->Caption()->SetAlignHorz(Case.Align);
    List->Invalidate();
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> Picture = Paint();
    if (Case.Align == taRightJustify) Picture->SaveToFile(u"/tmp/korvane_tl_customization_item.png");
    // Inside the header's frame.
    TRect Inside = Item;
    InflateRect(Inside, -(TcxTreeListCustomizing::ItemInset + 2), -(TcxTreeListCustomizing::ItemInset + 2));
    const auto [Left, Right] = TextSpan(*Picture, Inside, GlyphColor);
    ASSERT_GE(Left, 0) << "the caption shows";
    EXPECT_EQ(Left > Middle, Case.TextRightOfMiddle);
    EXPECT_GT(Right, Left);
    // The glyph stands at the header's left.
    Integer Glyphs = 0;
    for (Integer X = Item.Left; X < Middle; ++X)
      for (Integer Y = Item.Top; Y < Item.Bottom; ++Y) Glyphs += Picture->PixelColor(X, Y) == GlyphColor;
    EXPECT_GT(Glyphs, 50);
  }
  // A sorted column's item shows the sort mark at its right, beside the text.
  Note->Caption()->SetAlignHorz(taLeftJustify);
  std::unique_ptr<TBitmap> Before = Paint();
  Note->SetSortOrder(soAscending);
  List->Invalidate();
  Application->ProcessMessages();
  std::unique_ptr<TBitmap> After = Paint();
  Integer Changed = 0;
  for (Integer X = Item.Right - 20; X < Item.Right - 2; ++X)
    for (Integer Y = Item.Top; Y < Item.Bottom; ++Y) Changed += Before->PixelColor(X, Y) != After->PixelColor(X, Y);
  EXPECT_GT(Changed, 3);
}

// An item dragged out: the list remembers the drag, and the picture that
// follows the mouse is the item's size, held where the item was pressed.
TEST(TreeListCustomizationForm, AnItemsDragPictureIsTheItemsRectangle) {
  TTreeViewFixture F;
  F.Column(1)->SetVisible(false);
  // A glyph and a right-aligned caption: the picture shows them as the list does.
  const TColor GlyphColor = TColor(0x0000E0);
  TBitmap Glyph(12, 12, pf32bit);
  Glyph.Canvas()->Brush()->SetColor(GlyphColor);
  Glyph.Canvas()->FillRect(TRect{0, 0, 12, 12});
  F.Column(1)->Caption()->SetGlyph(&Glyph);
  F.Column(1)->Caption()->SetAlignHorz(taRightJustify);
  F.Tree->Customizing()->SetVisible(true);
  Application->ProcessMessages();
  TcxTreeListItemsCustomizeListBox* List = F.Tree->Customizing()->ColumnListBox();
  ASSERT_NE(List, nullptr);
  const HWND Inner = List->InnerListBox()->Handle();
  const TRect Item = List->InnerListBox()->ItemRect(0);
  const TPoint Press{Item.Left + 7, Item.Top + 4};
  TestMousePress(Inner, Press);
  TestMouseMove(Inner, TPoint{Press.X + 30, Press.Y + 30});
  Application->ProcessMessages();
  ASSERT_NE(F.Tree->DragAndDropState(), ddsNone);
  EXPECT_NE(List->DragObject, nullptr);
  EXPECT_EQ(List->Offset, F.Tree->ClientToScreen(TPoint{0, 0}));
  auto* Drag = dynamic_cast<TcxTreeListDragAndDropObject*>(F.Tree->DragAndDropObject());
  ASSERT_NE(Drag, nullptr);
  TBitmap Shown(List->InnerListBox()->ClientWidth(), List->InnerListBox()->ClientHeight(), pf32bit);
  List->InnerListBox()->PaintTo(Shown.Canvas()->Handle(), 0, 0);
  const TPoint Over = F.CellCenter(F.C, 0);
  TestMouseMove(F.Tree->Handle(), Over);
  Application->ProcessMessages();
  if (const TOverlayWindow* Image = Drag->DragImage()) {
    const TRect R = Image->BoundsRect();
    EXPECT_EQ(R.Width(), Item.Width());
    EXPECT_EQ(R.Height(), Item.Height());
    const TPoint At = F.Tree->ClientToScreen(Over);
    EXPECT_EQ(At.X - R.Left, Press.X - Item.Left);
    EXPECT_EQ(At.Y - R.Top, Press.Y - Item.Top);
    // Pixel for pixel the item as the list shows it, the picture's opacity
    // aside: its glyph, its caption's alignment and its pressed look.
    auto Near = [](Cardinal AArgb, TColor AColor) {
      const Integer Shown[] = {Integer(AColor & 0xFF), Integer((AColor >> 8) & 0xFF), Integer((AColor >> 16) & 0xFF)};
      const Integer Got[] = {Integer((AArgb >> 16) & 0xFF), Integer((AArgb >> 8) & 0xFF), Integer(AArgb & 0xFF)};
      for (Integer I = 0; I < 3; ++I)
        if (std::abs(Shown[I] - Got[I]) > 3) return false;
      return true;
    };
    Integer Same = 0;
    for (Integer X = 0; X < R.Width(); ++X)
      for (Integer Y = 0; Y < R.Height(); ++Y) {
        const Cardinal Pixel = Image->PixelAt(X, Y);
        Same += Near(Pixel, Shown.PixelColor(Item.Left + X, Item.Top + Y));
      }
    EXPECT_GE(Same * 100, R.Width() * R.Height() * 98) << "the item's own pixels";
  } else {
    ADD_FAILURE() << "no drag picture";
  }
  // Released over the rows: no drop, the column stays hidden.
  TestMouseRelease(F.Tree->Handle(), Over);
  Application->ProcessMessages();
  EXPECT_EQ(F.Tree->DragAndDropState(), ddsNone);
  EXPECT_FALSE(F.Column(1)->Visible());
}
