// Concrete editors opened in tree-list cells: a memo takes line breaks, a
// spin editor steps the cell's own value, and an image combo box column's
// images set the height of rows that size themselves to their cells.
#include <gtest/gtest.h>

#include <memory>

#include "editors/cxDropDownEdit.h"
#include "editors/cxEditRepositoryItems.h"
#include "editors/cxImageComboBox.h"
#include "editors/cxMemo.h"
#include "editors/cxSpinEdit.h"
#include "platform/gui/imagelist.h"
#include "platform/gui/testinput.h"
#include "treelist_view_fixture.h"

namespace {

struct TCellEditorFixture : TTreeViewFixture {
  void Use(TcxCustomEditPropertiesClass AClass, TcxValueTypeClass AType) {
    Tree->DataController()->SetItemValueTypeClass(Column(NoteItem)->ItemIndex(), AType);
    Column(NoteItem)->SetPropertiesClass(AClass);
    Column(NoteItem)->SetWidth(160);
  }
  void Key(Word AKey, const String& AText = String(), Cardinal AModifiers = 0) {
    TestKey(AKey, AText, AModifiers);
    Application->ProcessMessages();
  }
  void Edit(TcxTreeListNode* ANode) {
    Tree->Controller()->FocusRecordAndItem(ANode->RecordIndex(), Column(NoteItem));
    Key(VK_F2);
    ASSERT_TRUE(Tree->Controller()->IsEditing());
  }
};

}  // namespace

// Enter in an open memo types a line break: the edit goes on, and the
// stored value keeps the break. Without WantReturns, Ctrl+Enter does.
TEST(TreeListConcreteEditors, MemoCellTakesLineBreaks) {
  struct {
    const char* Name;
    bool WantReturns;
    Cardinal BreakModifiers, EndModifiers;
  } const cases[] = {
      {"WantReturns: Enter breaks, Ctrl+Enter ends", true, 0, tkCtrl},
      {"no WantReturns: Ctrl+Enter breaks, Enter ends", false, tkCtrl, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TCellEditorFixture F;
    F.Use(TcxMemoProperties::StaticClass(), TcxStringValueType::StaticClass());
    static_cast<TcxMemoProperties*>(F.Column(F.NoteItem)->Properties())->SetWantReturns(c.WantReturns);
    F.Edit(F.B);
    F.Tree->EditingController()->Edit()->SelectAllText();
    TestTypeText(u"ab");
    F.Key(VK_RETURN, u"\r", c.BreakModifiers);
    ASSERT_TRUE(F.Tree->Controller()->IsEditing());
    TestTypeText(u"c");
    Application->ProcessMessages();
    F.Key(VK_RETURN, u"\r", c.EndModifiers);
    EXPECT_FALSE(F.Tree->Controller()->IsEditing());
    EXPECT_EQ(StringToUTF8(VarToStr(F.B->Values(F.NoteItem))), "ab\r\nc");
  }
}

// A spin cell holding 7 steps from 7: Up stores 8, Down 6 (never from a
// value the shared editor stepped to in another cell).
TEST(TreeListConcreteEditors, SpinCellStepsItsOwnValue) {
  TCellEditorFixture F;
  F.Use(TcxSpinEditProperties::StaticClass(), TcxIntegerValueType::StaticClass());
  F.B->SetValues(F.NoteItem, Variant(7));
  F.C->SetValues(F.NoteItem, Variant(40));
  struct {
    TcxTreeListNode* Node;
    Word Key;
    const char* Stored;
  } const cases[] = {{F.B, VK_UP, "8"}, {F.C, VK_DOWN, "39"}, {F.B, VK_DOWN, "7"}};
  for (const auto& c : cases) {
    F.Edit(c.Node);
    F.Key(c.Key);
    F.Key(VK_RETURN, u"\r");
    EXPECT_FALSE(F.Tree->Controller()->IsEditing());
    EXPECT_EQ(StringToUTF8(VarToStr(c.Node->Values(F.NoteItem))), c.Stored) << F.Name(c.Node);
  }
}

// Rows that size themselves to their cells are as high as an image combo
// box's images: a 40-pixel image is not cut.
TEST(TreeListConcreteEditors, AutoHeightRowsHoldTheImageComboImages) {
  TCellEditorFixture F;
  std::unique_ptr<TImageList> images = TImageList::CreateSize(40, 40);
  TBitmap picture(40, 40, pf24bit);
  picture.Canvas()->Brush()->SetColor(clRed);
  picture.Canvas()->FillRect(Rect(0, 0, 40, 40));
  images->Add(&picture, nullptr);
  F.Use(TcxImageComboBoxProperties::StaticClass(), TcxIntegerValueType::StaticClass());
  auto* properties = static_cast<TcxImageComboBoxProperties*>(F.Column(F.NoteItem)->Properties());
  properties->SetImages(images.get());
  TcxImageComboBoxItem* item = properties->Items()->Add();
  item->SetDescription(u"花岗岩");
  item->SetValue(Variant(1));
  item->SetImageIndex(0);
  F.B->SetValues(F.NoteItem, Variant(1));
  F.View()->SetCellAutoHeight(true);
  F.Tree->LayoutChanged();
  TcxTreeListNodeViewInfo* row = F.Row(F.B);
  ASSERT_NE(row, nullptr);
  EXPECT_GE(row->CellsHeight, 40 + 2);
  const TRect cell = row->CellOfColumn(F.Column(F.NoteItem))->DisplayRect();
  EXPECT_GE(cell.Height(), 40);
  // All red of the image shows.
  const std::unique_ptr<TBitmap> shot = F.Shot();
  Integer red = 0;
  for (Integer y = cell.Top; y < cell.Bottom; ++y)
    for (Integer x = cell.Left; x < cell.Right; ++x) red += (shot->PixelColor(x, y) & 0xFFFFFF) == (ColorToRGB(clRed) & 0xFFFFFF);
  EXPECT_EQ(red, 40 * 40);
  properties->SetImages(nullptr);
}

namespace {

bool CachesEditorOf(TcxCustomTreeListControl* ATree, const TcxCustomEditProperties* AProperties) {
  TcxInplaceEditList* Cache = ATree->EditingController()->EditList();
  for (Integer I = 0; I < Cache->Count(); ++I)
    if (Cache->Items(I).Properties == AProperties) return true;
  return false;
}

}  // namespace

// Both columns edit through one shared text item. What the user typed into
// the Note cell of b survives whatever happens to the item meanwhile: the
// Name column leaving it, or the item itself going.
TEST(TreeListEditorCache, TypedTextSurvivesChangesOfASharedItem) {
  enum TChange { chOtherColumnLeaves, chItemGoes };
  const struct {
    const char* Name;
    TChange Change;
    bool StillEditing;
  } Cases[] = {{"the other column leaves the item", chOtherColumnLeaves, true},
               {"the item goes", chItemGoes, false}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TCellEditorFixture F;
    auto Repository = std::make_unique<TcxEditRepository>(nullptr);
    TcxEditRepositoryItem* Item = Repository->CreateItem(TcxEditRepositoryTextItem::StaticClass());
    F.Column(F.NameItem)->SetRepositoryItem(Item);
    F.Column(F.NoteItem)->SetRepositoryItem(Item);
    F.Edit(F.B);
    F.Key(VK_END);
    TestTypeText(u"typed");
    Application->ProcessMessages();
    if (Case.Change == chOtherColumnLeaves)
      F.Column(F.NameItem)->SetRepositoryItem(nullptr);
    else
      Repository.reset();
    Application->ProcessMessages();
    EXPECT_EQ(F.Tree->Controller()->IsEditing(), Case.StillEditing);
    if (Case.StillEditing) {
      EXPECT_EQ(StringToUTF8(F.Tree->EditingController()->Edit()->Text()), "note btyped");
      F.Key(VK_RETURN, u"\r");
    }
    EXPECT_EQ(StringToUTF8(VarToStr(F.B->Values(F.NoteItem))), "note btyped");
  }
}

// A cached editor goes exactly when its property set goes, however that
// happens, and never while its property set lives.
TEST(TreeListEditorCache, ACachedEditorGoesExactlyWithItsPropertySet) {
  enum TChange { chColumnGoes, chKindChanges, chItemGoes, chColumnLeavesItem, chColumnLeavesThenItemGoes };
  const struct {
    const char* Name;
    TChange Change;
    bool Cached;
  } Cases[] = {{"the column goes", chColumnGoes, false},
               {"the column takes another kind", chKindChanges, false},
               {"the item goes", chItemGoes, false},
               {"the column leaves the item", chColumnLeavesItem, true},
               {"the column leaves the item, then the item goes", chColumnLeavesThenItemGoes, false}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TCellEditorFixture F;
    auto Repository = std::make_unique<TcxEditRepository>(nullptr);
    TcxEditRepositoryItem* Item = Repository->CreateItem(TcxEditRepositoryTextItem::StaticClass());
    const bool UsesItem = Case.Change >= chItemGoes;
    if (UsesItem) F.Column(F.NoteItem)->SetRepositoryItem(Item);
    F.Edit(F.B);
    F.Key(VK_ESCAPE);
    TcxCustomEditProperties* Used = UsesItem ? Item->Properties() : F.Column(F.NoteItem)->Properties();
    ASSERT_TRUE(CachesEditorOf(F.Tree, Used));
    switch (Case.Change) {
      case chColumnGoes: delete F.Column(F.NoteItem); break;
      case chKindChanges: F.Column(F.NoteItem)->SetPropertiesClass(TcxMemoProperties::StaticClass()); break;
      case chItemGoes: Repository.reset(); break;
      case chColumnLeavesItem: F.Column(F.NoteItem)->SetRepositoryItem(nullptr); break;
      case chColumnLeavesThenItemGoes:
        F.Column(F.NoteItem)->SetRepositoryItem(nullptr);
        Repository.reset();
        break;
    }
    Application->ProcessMessages();
    EXPECT_EQ(CachesEditorOf(F.Tree, Used), Case.Cached);
  }
}

// A combo box cell being edited: a wheel notch over it steps the items (the
// tree leaves the wheel to the open editor), and Enter stores the item.
TEST(TreeListConcreteEditors, TheWheelStepsAnOpenComboBoxCell) {
  TCellEditorFixture F;
  F.Use(TcxComboBoxProperties::StaticClass(), TcxStringValueType::StaticClass());
  auto* Properties = static_cast<TcxComboBoxProperties*>(F.Column(F.NoteItem)->Properties());
  for (const char16_t* Rock : {u"basalt", u"granite", u"note b", u"shale"}) Properties->Items()->Add(Rock);
  F.Edit(F.B);
  TcxCustomEdit* Editor = F.Tree->EditingController()->Edit();
  const struct {
    Integer Notches;
    const char* Shown;
  } Steps[] = {{-1, "shale"}, {1, "note b"}, {1, "granite"}};
  for (const auto& Step : Steps) {
    TestWheel(Editor->Handle(), TPoint{Editor->Width() / 2, Editor->Height() / 2}, Step.Notches);
    Application->ProcessMessages();
    ASSERT_TRUE(F.Tree->Controller()->IsEditing());
    EXPECT_EQ(StringToUTF8(Editor->Text()), Step.Shown) << Step.Notches;
  }
  F.Key(VK_RETURN, u"\r");
  EXPECT_EQ(StringToUTF8(VarToStr(F.B->Values(F.NoteItem))), "granite");
}
