// Cells that show their value the way the editor does, without an editor
// open: a check box, a memo, an image combo box, a hyperlink and a radio
// group in tree-list columns, next to the same editors as controls. The
// probes fail when a cell falls back to its value as plain text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/cxDataStorage.h"
#include "editors/cxCheckBox.h"
#include "editors/cxHyperLinkEdit.h"
#include "editors/cxImageComboBox.h"
#include "editors/cxMemo.h"
#include "editors/cxRadioGroup.h"
#include "editors/cxTextEdit.h"
#include "foundation/cxStyles.h"
#include "foundation/cxPainterImages.h"
#include "foundation/cxStandardPainters.h"
#include "foundation/cxUltraFlatPainters.h"
#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/forms.h"
#include "platform/gui/imagelist.h"
#include "treelist/cxTLBands.h"
#include "treelist/cxTLController.h"
#include "treelist/cxTLViewInfo.h"

namespace {

// Column positions, in the order the fixture creates its columns. The same value is passed to
// GetColumn and, as the item index, to SetValues, so the probes rely on that creation order.
// ItemCount sizes the fixture's column table.
enum { CheckItem, MemoItem, ImageItem, LinkItem, RadioItem, ItemCount };
// Default row height. The memo probe looks for two text lines stacked inside one row, and the
// radio probe looks for ink in both halves of one row.
constexpr Integer RowPitch = 44;
// One solid image per colour, at the same index. The image combo item with value i+1 uses image i,
// so row 0 (value 1) shows red and row 1 (value 2) shows lime.
constexpr TColor ImageColors[] = {clRed, clLime};

// Each 12x12 image is one colour filled over all 144 pixels and added in array order. The image
// probes' threshold of 100 pixels therefore needs most of one image drawn.
std::unique_ptr<TImageList> SolidImages() {
  std::unique_ptr<TImageList> images = TImageList::CreateSize(12, 12);
  for (TColor color : ImageColors) {
    TBitmap bitmap(12, 12, pf24bit);
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->FillRect(Rect(0, 0, 12, 12));
    images->Add(&bitmap, nullptr);
  }
  return images;
}


// Shared by the tree column's properties and the stand-alone combo, so both list the same two
// items. Item i has value i+1 and image index i.
void SetUpImageCombo(TcxCustomImageComboBoxProperties* P, TImageList* AImages) {
  P->SetImages(AImages);
  const char16_t* names[] = {u"花岗岩", u"玄武岩"};
  for (Integer i = 0; i < 2; ++i) {
    TcxImageComboBoxItem* item = P->Items()->Add();
    item->SetDescription(names[i]);
    item->SetValue(Variant(i + 1));
    item->SetImageIndex(i);
  }
}

// The rows store these captions as the column's string values. The radio probe expects rows 0 and
// 1, holding different captions, to draw different glyphs.
void SetUpRadio(TcxCustomRadioGroupProperties* P) {
  P->Items()->Add()->SetCaption(u"甲");
  P->Items()->Add()->SetCaption(u"乙");
}

// One entry per node, with one field per column in enum order.
struct TRowValues {
  bool Checked;
  const char16_t* Memo;
  Integer Image;
  const char16_t* Link;
  const char16_t* Radio;
};
// Row 0 has a two-line memo split by CR LF and value 1. Row 1 has one line and value 2. Row 2 is
// only there to take the focus.
const TRowValues Rows[] = {
    {true, u"第一行\r\n第二行", 1, u"www.cgs.gov.cn", u"甲"},
    {false, u"one line", 2, u"http://data.cn", u"乙"},
    {false, u"", 1, u"", u"甲"},  // the focused row (its selection look is not probed)
};

// Builds one form holding the tree list on the left and the same five editors as stand-alone
// controls on the right. The constructor ends with the form shown and messages processed, so the
// tests can paint and read the layout at once.
struct TEditorCellsFixture {
  TEditorCellsFixture() {
    // Runtime and painters come first, before any control is created; the background-picture test
    // repeats these three calls for its own form.
    EnsureGuiRuntime();
    cxStandardPaintersRegister();
    cxUltraFlatPaintersRegister();
    Images = SolidImages();
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 900, 330);
    Form->SetColor(clBtnFace);
    // The form owns the tree and every editor, so freeing the form in the destructor frees them
    // all.
    Tree = new TcxCustomTreeListControl(Form);
    Tree->SetBorderStyle(cxcbsNone);
    Tree->SetBounds(10, 10, 560, 200);
    Tree->SetParent(Form);
    struct {
      const char16_t* Caption;
      Integer Width;
      TcxCustomEditPropertiesClass Properties;
      TcxValueTypeClass Type;
    } const columns[ItemCount] = {
        {u"Check", 60, TcxCheckBoxProperties::StaticClass(), TcxBooleanValueType::StaticClass()},
        {u"Memo", 110, TcxMemoProperties::StaticClass(), TcxStringValueType::StaticClass()},
        {u"Image", 110, TcxImageComboBoxProperties::StaticClass(), TcxIntegerValueType::StaticClass()},
        {u"Link", 130, TcxHyperLinkEditProperties::StaticClass(), TcxStringValueType::StaticClass()},
        {u"Radio", 100, TcxRadioGroupProperties::StaticClass(), TcxStringValueType::StaticClass()},
    };
    for (const auto& c : columns) {
      TcxTreeListColumn* column = Tree->CreateColumn();
      // The storage type is set per item index before the properties class. The Variants written
      // below are then held as boolean, string or integer values.
      Tree->DataController()->SetItemValueTypeClass(column->ItemIndex(), c.Type);
      column->SetPropertiesClass(c.Properties);
      column->Caption()->SetText(c.Caption);
      column->SetWidth(c.Width);
    }
    // The cast holds because the loop above gave this column TcxImageComboBoxProperties; the radio
    // cast below rests on the same step.
    SetUpImageCombo(static_cast<TcxCustomImageComboBoxProperties*>(Tree->GetColumn(ImageItem)->Properties()),
                    Images.get());
    SetUpRadio(static_cast<TcxCustomRadioGroupProperties*>(Tree->GetColumn(RadioItem)->Properties()));
    // Nodes are added inside one update. Nodes keeps them in Rows order, so Nodes[i] holds
    // Rows[i].
    Tree->BeginUpdate();
    for (const TRowValues& r : Rows) {
      TcxTreeListNode* node = Tree->AddNode(nullptr, nullptr, tlamAddChild);
      node->SetValues(CheckItem, Variant(r.Checked));
      node->SetValues(MemoItem, Variant(String(r.Memo)));
      node->SetValues(ImageItem, Variant(r.Image));
      node->SetValues(LinkItem, Variant(String(r.Link)));
      node->SetValues(RadioItem, Variant(String(r.Radio)));
      Nodes.push_back(node);
    }
    Tree->EndUpdate();
    Tree->SetDefaultRowHeight(RowPitch);

    // The same editors as controls, to the right.
    Integer top = 10;
    // Stacks the controls down the right side 6 px apart. With top starting at 10: check 10, memo
    // 38, combo 88, link 118, radio 148, ending at 234 inside the 330-high form.
    auto place = [&](TcxCustomEdit* AEdit, Integer AHeight) {
      AEdit->SetParent(Form);
      AEdit->SetBounds(590, top, 280, AHeight);
      top += AHeight + 6;
    };
    auto* check = new TcxCheckBox(Form);
    check->SetCaption(u"选项");
    place(check, 22);
    check->SetChecked(true);
    auto* memo = new TcxMemo(Form);
    place(memo, 44);
    memo->SetEditValue(Variant(String(Rows[0].Memo)));
    auto* combo = new TcxImageComboBox(Form);
    SetUpImageCombo(combo->ActiveImageProperties(), Images.get());
    place(combo, 24);
    combo->SetEditValue(Variant(1));
    auto* link = new TcxHyperLinkEdit(Form);
    place(link, 24);
    link->SetEditValue(Variant(String(Rows[0].Link)));
    auto* radio = new TcxRadioGroup(Form);
    SetUpRadio(radio->ActiveProperties());
    radio->SetCaption(u"单选");
    place(radio, 80);
    radio->SetItemIndex(0);

    Form->Show();
    // Focusing the last node keeps rows 0 and 1, the probed ones, free of the focused look.
    Tree->SetFocusedNode(Nodes.back());
    Application->ProcessMessages();
    Tree->LayoutChanged();
  }
  // Members are destroyed after this body runs, so Images outlives the controls that draw from it.
  ~TEditorCellsFixture() {
    Form->Free();
    Application->ProcessMessages();
  }

  // The view info is recalculated only when it is dirty, so cell rectangles come from the current
  // layout.
  TcxTreeListViewInfo* Layout() const {
    TcxTreeListViewInfo* VI = Tree->TreeListViewInfo();
    if (VI->IsDirty()) VI->Calculate();
    return VI;
  }
  // ARow indexes Nodes and AColumn is an enum value. The rectangle is in tree client coordinates,
  // which match Shot's pixels because the tree paints at 0,0.
  TRect Cell(Integer ARow, Integer AColumn) const {
    return Layout()->RowOfNode(Nodes[static_cast<size_t>(ARow)])->CellOfColumn(Tree->GetColumn(AColumn))->DisplayRect();
  }
  // Paints only the tree's client area; this bitmap is what the probes read.
  std::unique_ptr<TBitmap> Shot() const {
    auto picture = std::make_unique<TBitmap>(Tree->ClientWidth(), Tree->ClientHeight(), pf32bit);
    Tree->PaintTo(picture->Canvas()->Handle(), 0, 0);
    return picture;
  }
  // The whole form: the tree list and the controls.
  std::unique_ptr<TBitmap> FormShot() const {
    // Used only to save a picture for a person to look at.
    auto picture = std::make_unique<TBitmap>(Form->ClientWidth(), Form->ClientHeight(), pf32bit);
    Form->PaintTo(picture->Canvas()->Handle(), 0, 0);
    return picture;
  }

  std::unique_ptr<TImageList> Images;
  TForm* Form = nullptr;
  TcxCustomTreeListControl* Tree = nullptr;
  std::vector<TcxTreeListNode*> Nodes;
};

// Both sides are masked to 24 bits, so the high byte of a pf32bit pixel is ignored. ColorToRGB
// turns system colours such as clBtnText into real RGB values. R is half-open: Right and Bottom
// are excluded.
Integer CountColor(const TBitmap& APicture, const TRect& R, TColor AColor) {
  const TColor rgb = ColorToRGB(AColor) & 0xFFFFFF;
  Integer count = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) count += (APicture.PixelColor(x, y) & 0xFFFFFF) == rgb;
  return count;
}

// Rows of R that hold a pixel other than ABack.
std::set<Integer> InkRows(const TBitmap& APicture, const TRect& R, TColor ABack) {
  const TColor back = ColorToRGB(ABack) & 0xFFFFFF;
  std::set<Integer> rows;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      if ((APicture.PixelColor(x, y) & 0xFFFFFF) != back) {
        rows.insert(y);
        break;
      }
  return rows;
}

// Shrinks R by 2 px on every side, keeping grid and border lines out of the probes. For example,
// (0,0,60,44) becomes (2,2,58,42).
TRect Inner(TRect R) {
  InflateRect(R, -2, -2);
  return R;
}

// A text column whose look has a background picture: the picture shows
// through the cells' background (their editor views are transparent), not
// covered by the look's colour.
TEST(TreeListEditorCells, ATextCellShowsItsBackgroundPicture) {
  // Builds its own form and tree instead of the fixture, with a single text column.
  EnsureGuiRuntime();
  cxStandardPaintersRegister();
  cxUltraFlatPaintersRegister();
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(40, 40, 400, 200);
  auto* tree = new TcxCustomTreeListControl(form.get());
  tree->SetBorderStyle(cxcbsNone);
  tree->SetBounds(10, 10, 300, 150);
  tree->SetParent(form.get());
  TcxTreeListColumn* column = tree->CreateColumn();
  tree->DataController()->SetItemValueTypeClass(column->ItemIndex(), TcxStringValueType::StaticClass());
  column->SetPropertiesClass(TcxTextEditProperties::StaticClass());
  column->SetWidth(200);
  std::vector<TcxTreeListNode*> nodes;
  for (const char16_t* text : {u"甲", u"乙", u"丙"}) {
    nodes.push_back(tree->AddNode(nullptr, nullptr, tlamAddChild));
    nodes.back()->SetValues(0, Variant(String(text)));
  }
  // The content style's colour is yellow and its picture is aqua. Finding aqua beside the text
  // shows the picture was not painted over by the colour.
  TBitmap picture(8, 8, pf24bit);
  picture.Canvas()->Brush()->SetColor(clAqua);
  picture.Canvas()->FillRect(Rect(0, 0, 8, 8));
  TcxStyle content(nullptr);
  content.SetColor(clYellow);
  content.SetBitmap(&picture);
  tree->Styles()->SetContent(&content);
  form->Show();
  // Focus goes to the last of the three rows, so rows 0 and 1 are probed without the focused look.
  tree->SetFocusedNode(nodes[2]);
  Application->ProcessMessages();
  tree->LayoutChanged();
  TcxTreeListViewInfo* layout = tree->TreeListViewInfo();
  if (layout->IsDirty()) layout->Calculate();
  TBitmap shot(tree->ClientWidth(), tree->ClientHeight(), pf32bit);
  tree->PaintTo(shot.Canvas()->Handle(), 0, 0);
  // The probe point is 10 px left of the cell's right edge at mid-height. In a 200 px column that
  // is well past a one-character text.
  for (size_t row : {size_t(0), size_t(1)}) {
    SCOPED_TRACE(row);
    const TRect cell = layout->RowOfNode(nodes[row])->CellOfColumn(column)->DisplayRect();
    // Right of the short text, inside the cell.
    EXPECT_EQ(shot.PixelColor(cell.Right - 10, (cell.Top + cell.Bottom) / 2) & 0xFFFFFF, ColorToRGB(clAqua));
  }
  // The local style is destroyed before the form, which was declared first. Clearing it here stops
  // the tree from holding a destroyed style.
  tree->Styles()->SetContent(nullptr);
}

}  // namespace

TEST(TreeListEditorCells, EachEditorDrawsItsValueWithoutAnEditor) {
  TEditorCellsFixture F;
  // With no editor open, everything in the picture comes from cell painting.
  ASSERT_FALSE(F.Tree->Controller()->IsEditing());
  const auto picture = F.Shot();
  F.FormShot()->SaveToFile(u"/tmp/korvane_treelist_editor_cells.png");
  // Content cells are painted on clWindow; InkRows treats any other pixel as ink.
  const TColor back = clWindow;

  {
    SCOPED_TRACE("check box: a centred box, marked only when checked");
    const TRect checked = F.Cell(0, CheckItem), unchecked = F.Cell(1, CheckItem);
    // Row 0 is checked and row 1 is not. More than 6 clBtnText pixels counts as a check mark, and
    // the unchecked box must have none.
    EXPECT_GT(CountColor(*picture, Inner(checked), clBtnText), 6);
    EXPECT_EQ(CountColor(*picture, Inner(unchecked), clBtnText), 0);
    // The box stands in the middle: the left quarter, where a text would
    // start, stays empty.
    for (const TRect& cell : {checked, unchecked}) {
      // In the 60 px column the left strip covers Left+1 up to Left+15 and must stay empty. The
      // middle strip, Left+20 to Right-20, must hold the box.
      const TRect left = Rect(cell.Left + 1, cell.Top + 1, cell.Left + cell.Width() / 4, cell.Bottom - 1);
      EXPECT_TRUE(InkRows(*picture, left, back).empty());
      const TRect middle = Rect(cell.Left + cell.Width() / 3, cell.Top + 2, cell.Right - cell.Width() / 3,
                                cell.Bottom - 2);
      EXPECT_FALSE(InkRows(*picture, middle, back).empty());
    }
  }
  {
    SCOPED_TRACE("memo: both lines of the value, one under the other");
    TBitmap measure(10, 10, pf24bit);
    measure.Canvas()->Font()->Assign(F.Tree->Font());
    // The bitmap exists only to measure the tree font. "Zg" spans the ascender and descender,
    // giving a full line height.
    const Integer lineHeight = measure.Canvas()->TextHeight(u"Zg");
    const std::set<Integer> rows = InkRows(*picture, Inner(F.Cell(0, MemoItem)), back);
    ASSERT_FALSE(rows.empty());
    // The ink must span more than 1.3 lines. For a 15 px line that is over 19 px (15*13/10 in
    // integers), which one line of text cannot reach.
    EXPECT_GT(*rows.rbegin() - *rows.begin(), lineHeight * 13 / 10);
  }
  {
    SCOPED_TRACE("image combo box: the item's image beside its description");
    const TRect first = F.Cell(0, ImageItem), second = F.Cell(1, ImageItem);
    EXPECT_GE(CountColor(*picture, first, ImageColors[0]), 100);
    EXPECT_GE(CountColor(*picture, second, ImageColors[1]), 100);
    // Starts 20 px in, past the 12 px image, so it only finds ink if the description is drawn too.
    const TRect text = Rect(first.Left + 20, first.Top, first.Right, first.Bottom);
    EXPECT_FALSE(InkRows(*picture, Inner(text), back).empty());
  }
  {
    SCOPED_TRACE("hyperlink: blue and underlined");
    const TRect cell = Inner(F.Cell(0, LinkItem));
    EXPECT_GT(CountColor(*picture, cell, clBlue), 30);
    // Blue ink with no clWindowText at all shows the link colour replaced the default text colour.
    EXPECT_EQ(CountColor(*picture, cell, clWindowText), 0);
    Integer longestRun = 0;
    const TColor blue = ColorToRGB(clBlue) & 0xFFFFFF;
    // Letters break a blue run within a few pixels. A run longer than 40 px comes from the
    // underline.
    for (Integer y = cell.Top; y < cell.Bottom; ++y) {
      Integer run = 0;
      for (Integer x = cell.Left; x < cell.Right; ++x) {
        run = (picture->PixelColor(x, y) & 0xFFFFFF) == blue ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
      }
    }
    EXPECT_GT(longestRun, 40);  // the underline
  }
  {
    SCOPED_TRACE("radio group: both items with their glyphs, the value's one checked");
    const TRect a = F.Cell(0, RadioItem), b = F.Cell(1, RadioItem);
    for (const TRect& cell : {a, b}) {
      // Ink in both halves of the cell shows both items drawn, one above the other, rather than
      // one line of text.
      const Integer middle = (cell.Top + cell.Bottom) / 2;
      const TRect upper = Rect(cell.Left + 1, cell.Top + 1, cell.Right - 1, middle);
      const TRect lower = Rect(cell.Left + 1, middle, cell.Right - 1, cell.Bottom - 1);
      EXPECT_FALSE(InkRows(*picture, upper, back).empty());
      EXPECT_FALSE(InkRows(*picture, lower, back).empty());
    }
    // The glyphs differ between the cells (the checked dot moved); the
    // captions are the same.
    const Integer glyphWidth = RadioButtonGlyphGeometry().Width + 2;
    auto glyphs = [&](const TRect& ACell) {
      std::vector<TColor> pixels;
      for (Integer y = ACell.Top; y < ACell.Bottom; ++y)
        for (Integer x = ACell.Left; x < ACell.Left + glyphWidth; ++x) pixels.push_back(picture->PixelColor(x, y));
      return pixels;
    };
    EXPECT_NE(glyphs(a), glyphs(b));
  }
}

// A column's OnGetDisplayText gives the text a text editor's cell shows
// (and the hint and export read); an editor that draws its value (a check
// box) is asked with an empty text and keeps drawing its value while the
// handler leaves it empty, or shows the text the handler gives.
TEST(TreeListEditorCells, TheDisplayTextHandlerGivesATextCellItsText) {
  TEditorCellsFixture F;
  // CheckTexts records every text the check column's handler is given, and CheckText is what the
  // handler hands back.
  std::vector<String> CheckTexts;
  String CheckText;
  F.Tree->GetColumn(MemoItem)->OnGetDisplayText =
      TcxTreeListOnGetDisplayTextEvent(F.Form, [](TcxTreeListColumn*, TcxTreeListNode*, String& Value) {
        // Wraps the text, so row 1's "one line" becomes "<one line>".
        Value = u"<" + Value + u">";
      });
  F.Tree->GetColumn(CheckItem)->OnGetDisplayText = TcxTreeListOnGetDisplayTextEvent(
      F.Form, [&](TcxTreeListColumn*, TcxTreeListNode*, String& Value) {
        CheckTexts.push_back(Value);
        Value = CheckText;
      });
  F.Tree->LayoutChanged();
  TcxTreeListNodeViewInfo* Row = F.Layout()->RowOfNode(F.Nodes[1]);
  TcxEditCellViewInfo* Memo = Row->CellOfColumn(F.Tree->GetColumn(MemoItem));
  EXPECT_EQ(Memo->GetDisplayText(), String(u"<one line>"));
  EXPECT_EQ(F.Tree->GetColumn(MemoItem)->GetDisplayText(F.Nodes[1]), String(u"<one line>"));
  TcxEditCellViewInfo* Check = Row->CellOfColumn(F.Tree->GetColumn(CheckItem));
  // While the handler returns an empty text, the cell keeps its boolean value and is not turned
  // into a string.
  EXPECT_EQ(VarType(Check->Value()), VarType(Variant(false)));
  EXPECT_FALSE(Check->Value().AsBoolean());
  ASSERT_FALSE(CheckTexts.empty()) << "asked for drawn values too";
  EXPECT_TRUE(std::all_of(CheckTexts.begin(), CheckTexts.end(), [](const String& T) { return T.empty(); }))
      << "with an empty text";
  // A non-empty handler text replaces the drawn value; clearing CheckText brings the boolean back.
  CheckText = u"n/a";
  EXPECT_EQ(VarToStr(F.Tree->GetColumn(CheckItem)->GetDisplayValue(F.Nodes[1], false)), String(u"n/a"));
  CheckText.clear();
  EXPECT_FALSE(F.Tree->GetColumn(CheckItem)->GetDisplayValue(F.Nodes[1], false).AsBoolean());
  // Without a handler the cell shows the value's own text again.
  F.Tree->GetColumn(MemoItem)->OnGetDisplayText = TcxTreeListOnGetDisplayTextEvent();
  F.Tree->LayoutChanged();
  EXPECT_EQ(F.Layout()->RowOfNode(F.Nodes[1])->CellOfColumn(F.Tree->GetColumn(MemoItem))->GetDisplayText(),
            String(u"one line"));
  // Asked for display without a handler: a text cell's value as text, a
  // drawn value as it is.
  F.Tree->GetColumn(CheckItem)->OnGetDisplayText = TcxTreeListOnGetDisplayTextEvent();
  // With no handler left, the memo's display value is a string, while the check box's stays the
  // boolean's own variant type.
  const Variant MemoShown = F.Tree->GetColumn(MemoItem)->GetDisplayValue(F.Nodes[1], true);
  EXPECT_TRUE(VarIsStr(MemoShown));
  EXPECT_EQ(VarToStr(MemoShown), String(u"one line"));
  EXPECT_EQ(VarType(F.Tree->GetColumn(CheckItem)->GetDisplayValue(F.Nodes[1], true)), VarType(Variant(false)));
}
