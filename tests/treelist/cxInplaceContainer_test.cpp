// Edit container items: value type by name, the property set in use, edit
// values and the incremental-search colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/cxEditDataRegisteredRepositoryItems.h"
#include "editors/cxEditRepositoryItems.h"
#include "platform/rtl/colors.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/variant.h"
#include "tests/treelist/treelist_view_fixture.h"
#include "treelist/cxTLControl.h"

namespace {

// Shows its values as text.
class TTextProperties : public TcxCustomEditProperties {
  // Reports its values as text and offers incremental search; it is registered by name for
  // `SetPropertiesClassName`, and it is the text case in the cell-value test, where it yields
  // display text.
  KORVANE_CLASS(TTextProperties, TcxCustomEditProperties)
  using TcxCustomEditProperties::TcxCustomEditProperties;
  Integer GetValueKind(bool) const override { return cxEditValueKindText; }
  TcxEditEditorFeatures GetEditorFeatures() const override { return cxEditFeatureIncSearch; }
};

// Overrides nothing, so it keeps the base value kind. It serves as the non-text contrast in the
// cell-value test and as the property class of `TOtherItem`.
class TOtherProperties : public TcxCustomEditProperties {
  KORVANE_CLASS(TOtherProperties, TcxCustomEditProperties)
  using TcxCustomEditProperties::TcxCustomEditProperties;
};

// A repository item whose property set is a `TOtherProperties`. The tests make it in a
// `TcxEditRepository`, so freeing the repository frees the item and its set.
class TOtherItem : public TcxEditRepositoryItem {
  KORVANE_CLASS(TOtherItem, TcxEditRepositoryItem)
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxCustomEditPropertiesClass GetPropertiesClass() const override { return TOtherProperties::StaticClass(); }
};

// A tree list that records the editing control's switches in place of an
// editing controller.
class TTestEditingControl : public TcxCustomTreeListControl {
  // Each switch, removal report, search cancel, behaviour change and tab setting goes into `Log`,
  // and layout changes are counted in `Layouts`. The tests compare these against the exact
  // sequence they expect.
  KORVANE_CLASS(TTestEditingControl, TcxCustomTreeListControl)

  void RemoveItem(TcxCustomInplaceEditContainer* AItem) override {
    // Clears `Edited` before the base removal, so `EditingItem` never answers an item that has
    // left the control.
    if (Edited == AItem) Edited = nullptr;
    TcxCustomTreeListControl::RemoveItem(AItem);
  }
  // `EditingItem` answers whatever the last `SwitchEditedItem` stored. A focused item therefore
  // counts as edited until a switch to null.
  TcxCustomInplaceEditContainer* EditingItem() const override { return Edited; }
  void SwitchEditedItem(TcxCustomInplaceEditContainer* AItem) override {
    // A null item logs "end editing"; any other logs its index. With the fixture's one item this
    // reads "edit item 0".
    Log.push_back(AItem ? "edit item " + std::to_string(AItem->ItemIndex()) : std::string("end editing"));
    Edited = AItem;
  }
  void EditPropertiesRemoved(TcxCustomEditProperties* AProperties) override {
    // Logs only whether a set was passed, not which one.
    Log.push_back(std::string("properties gone: ") + (AProperties ? "yes" : "none"));
  }
  // Counted rather than logged, so a case can check that a repeated identical option change lays
  // out only once.
  void ItemLayoutChanged() override { ++Layouts; }
  void CancelIncSearch() override { Log.push_back("cancel search"); }
  // `SearchItem` starts null; a case sets it to make the item the one currently searching.
  TcxCustomInplaceEditContainer* IncSearchItem() const override { return SearchItem; }
  void BehaviorChanged() override { Log.push_back("behavior"); }
  void SetWantsTabKey(bool AValue) override { Log.push_back(AValue ? "wants tab" : "no tab"); }

  TcxCustomInplaceEditContainer* SearchItem = nullptr;
  Integer Layouts = 0;

  TcxCustomInplaceEditContainer* Edited = nullptr;
  std::vector<std::string> Log;
};

// Declares `Control` first, so it is built before the options and items that bind to it and
// destroyed after them. The destructor frees the item before the style it may refer to.
struct TFixture {
  TTestEditingControl Control;
  TcxControlOptionsView View{nullptr, &Control};
  TcxControlOptionsData Data{nullptr, &Control};
  TcxControlOptionsBehavior Behavior{nullptr, &Control};
  // Owned by the fixture, so a content style assigned to an item stays alive as long as the item.
  std::unique_ptr<TcxStyle> Style = std::make_unique<TcxStyle>(nullptr);
  std::unique_ptr<TcxCustomInplaceEditContainer> Item = Make();
  // Every container is bound to the fixture's control. `Item` comes from here first, which gives
  // it item index 0.
  std::unique_ptr<TcxCustomInplaceEditContainer> Make() {
    auto Result = std::make_unique<TcxCustomInplaceEditContainer>(nullptr);
    Result->SetEditingControl(&Control);
    return Result;
  }
  ~TFixture() {
    Item.reset();
    Style.reset();
  }
};

// Names match without regard to case ("DATETIME" reads back as "DateTime"). An unknown or empty
// name leaves the type unchanged. "String" is the default, so it never counts as stored.
TEST(InplaceEditContainer, ValueTypeIsBoundByName) {
  struct TCase {
    const char16_t* Written;
    const char16_t* Read;
    TcxValueTypeClass Class;
    bool Stored;
  };
  const TCase Cases[] = {
      {u"integer", u"Integer", TcxIntegerValueType::StaticClass(), true},
      {u"DATETIME", u"DateTime", TcxDateTimeValueType::StaticClass(), true},
      {u"Variant", u"Variant", TcxVariantValueType::StaticClass(), true},
      {u"String", u"String", TcxStringValueType::StaticClass(), false},
      {u"Text", u"String", TcxStringValueType::StaticClass(), false},  // unknown: unchanged
      {u"", u"String", TcxStringValueType::StaticClass(), false},
  };
  // A fresh fixture for each case, so every case starts from the default "String".
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(StringToUTF8(Case.Written));
    TFixture F;
    TcxItemDataBinding* Binding = F.Item->DataBinding();
    EXPECT_EQ(Binding->ValueType(), u"String");
    EXPECT_FALSE(Binding->IsValueTypeStored());
    Binding->SetValueType(Case.Written);
    EXPECT_EQ(Binding->ValueType(), Case.Read);
    EXPECT_EQ(Binding->CurrentValueTypeClass(), Case.Class);
    EXPECT_EQ(Binding->IsValueTypeStored(), Case.Stored);
    // The data controller's field follows the binding.
    EXPECT_EQ(F.Control.DataController()->GetItemValueTypeClass(F.Item->ItemIndex()), Case.Class);
  }
  // A class the table has no name for reads as "".
  TFixture F;
  // Smallint has no entry in the name table, so the binding reads back the empty name.
  F.Item->DataBinding()->SetValueTypeClass(TcxSmallintValueType::StaticClass());
  EXPECT_EQ(F.Item->DataBinding()->ValueType(), u"");
  // Assignment copies the value type.
  auto Other = F.Make();
  Other->DataBinding()->SetValueType(u"Float");
  // `Assign` copies the value type from the other container's binding.
  F.Item->DataBinding()->Assign(Other->DataBinding());
  EXPECT_EQ(F.Item->DataBinding()->ValueType(), u"Float");
}

// The registry is global, so the class registered here is removed again at the end of the test.
TEST(InplaceEditContainer, RepositoryItemThenOwnPropertiesAreUsed) {
  GetEditPropertiesRegistry()->AddClass(TTextProperties::StaticClass(), u"Text|test");
  TFixture F;
  // With no class name and no repository item, nothing resolves.
  EXPECT_EQ(F.Item->ResolvedProperties(), nullptr);
  F.Item->SetPropertiesClassName(u"TTextProperties");
  ASSERT_NE(F.Item->Properties(), nullptr);
  EXPECT_EQ(F.Item->ResolvedProperties(), F.Item->Properties());
  // The item's binding answers the defaults of its property set.
  EXPECT_EQ(F.Item->Properties()->DefaultValuesProvider(), F.Item->DataBinding()->GetDefaultValuesProvider());

  auto Repository = std::make_unique<TcxEditRepository>(nullptr);
  TcxEditRepositoryItem* RepositoryItem = Repository->CreateItem(TOtherItem::StaticClass());
  // A repository item takes precedence over the item's own property set.
  F.Item->SetRepositoryItem(RepositoryItem);
  EXPECT_EQ(F.Item->ResolvedProperties(), RepositoryItem->Properties());

  // The repository item goes: its property set is reported gone and the
  // item falls back on its own.
  Repository.reset();
  EXPECT_EQ(F.Item->RepositoryItem(), nullptr);
  EXPECT_EQ(F.Item->ResolvedProperties(), F.Item->Properties());
  EXPECT_EQ(F.Control.Log, (std::vector<std::string>{"properties gone: yes"}));

  // An unknown class name frees the own property set.
  F.Item->SetPropertiesClassName(u"TNoSuchProperties");
  EXPECT_EQ(F.Item->Properties(), nullptr);
  EXPECT_EQ(F.Item->ResolvedProperties(), nullptr);
  GetEditPropertiesRegistry()->RemoveClass(TTextProperties::StaticClass());
}

TEST(InplaceEditContainer, WithoutSettingsTheValueTypesDefaultItemIsUsed) {
  TcxEditDataRegisteredRepositoryItems* Registry = GetEditDataRegisteredRepositoryItems();
  // Read before registering, so it holds the registry's answer for a null value type without
  // `ForIntegers`; the last check compares against it.
  TcxEditRepositoryItem* Fallback = Registry->GetItemByValueType(nullptr);
  auto Repository = std::make_unique<TcxEditRepository>(nullptr);
  TcxEditRepositoryItem* ForIntegers = Repository->CreateItem(TOtherItem::StaticClass());
  Registry->RegisterItemByValueType(TcxIntegerValueType::StaticClass(), -1, ForIntegers);

  TFixture F;
  F.Item->DataBinding()->SetValueType(u"Integer");
  // With no own class and no repository item, the item uses the item registered for its value
  // type.
  EXPECT_EQ(F.Item->ResolvedProperties(), ForIntegers->Properties());
  // Own settings win over the default item and stop the listening.
  F.Item->SetPropertiesClass(TTextProperties::StaticClass());
  EXPECT_EQ(F.Item->ResolvedProperties(), F.Item->Properties());
  EXPECT_FALSE(ForIntegers->HasListener(F.Item.get()));
  // Clearing the own class brings the registered item back.
  F.Item->SetPropertiesClass(nullptr);
  EXPECT_EQ(F.Item->ResolvedProperties(), ForIntegers->Properties());

  // The default item goes while in use: its property set is reported gone
  // and the item takes what the registry answers without it.
  F.Control.Log.clear();
  Repository.reset();
  EXPECT_EQ(F.Control.Log, (std::vector<std::string>{"properties gone: yes"}));
  // `Fallback` may be null, in which case nothing resolves.
  EXPECT_EQ(F.Item->ResolvedProperties(), Fallback ? Fallback->Properties() : nullptr);
}

TEST(InplaceEditContainer, CellPropertiesAndValues) {
  TFixture F;
  F.Item->SetPropertiesClass(TTextProperties::StaticClass());
  F.Item->DataBinding()->SetValueType(u"Integer");
  TcxTreeListNode* Node = F.Control.AddNode(nullptr, nullptr, tlamAdd);
  // Stores integer 42 in the first item's value for this node.
  Node->SetValues(0, Variant(Integer(42)));

  // A handler that answers nothing keeps the default; one that answers a
  // set gets it, prepared with the item's defaults.
  TOtherProperties Other(nullptr);
  TcxCustomEditProperties* Answer = nullptr;
  // The handler answers whatever `Answer` points at when it is called. Null keeps the item's own
  // set.
  F.Item->OnGetEditProperties = TcxGetEditPropertiesEvent(
      &F, [&](TcxCustomInplaceEditContainer*, Integer, TcxCustomEditProperties*& P) { P = Answer; });
  EXPECT_EQ(F.Item->GetCellProperties(Node->RecordIndex()), F.Item->Properties());
  Answer = &Other;
  EXPECT_EQ(F.Item->GetCellProperties(Node->RecordIndex()), &Other);
  // The answered set gets the item's defaults provider before it is returned.
  EXPECT_EQ(Other.DefaultValuesProvider(), F.Item->DataBinding()->GetDefaultValuesProvider());

  // Text properties get the display text; others the value itself.
  const Variant Text = F.Item->GetCellValue(F.Item->Properties(), Node->RecordIndex());
  EXPECT_TRUE(VarIsStr(Text));
  EXPECT_EQ(VarToStr(Text), u"42");
  EXPECT_FALSE(VarIsStr(F.Item->GetCellValue(&Other, Node->RecordIndex())));
}

TEST(InplaceEditContainer, EditValueAndEditingOption) {
  TFixture F;
  // Not focused, so no edit value has been read.
  EXPECT_TRUE(VarIsEmpty(F.Item->ReadEditValue()));  // not edited: unassigned
  F.Item->SetItemFocused(true);
  // Focusing switches the control to the item; with no records the edit value is Null.
  EXPECT_TRUE(VarIsNull(F.Item->ReadEditValue()));  // edited without records: Null
  EXPECT_FALSE(F.Item->CanEdit());                  // and nothing to edit

  // Turning editing off ends the editor without storing.
  F.Item->Options()->SetEditing(false);
  EXPECT_EQ(F.Control.Log, (std::vector<std::string>{"edit item 0", "end editing"}));
  EXPECT_FALSE(F.Item->IsEditing());
}

TEST(InplaceEditContainer, OptionChangesReachTheControl) {
  struct TCase {
    const char* Name;
    std::function<void(TFixture&)> Change;
    std::vector<std::string> Expected;
    // Defaults to no layout change, so cases that expect none can leave this out.
    Integer Layouts = 0;
  };
  const TCase Cases[] = {
      {"item: search off while it searches",
       [](TFixture& F) {
         // Makes the item the control's searching item, so turning its search off cancels the
         // search.
         F.Control.SearchItem = F.Item.get();
         F.Item->Options()->SetIncSearch(false);
       },
       {"cancel search"}},
      {"item: search off elsewhere", [](TFixture& F) { F.Item->Options()->SetIncSearch(false); }, {}},
      {"item: edit buttons", [](TFixture& F) { F.Item->Options()->SetShowEditButtons(eisbAlways); }, {}, 1},
      {"item: content style", [](TFixture& F) { F.Item->Styles()->SetContent(F.Style.get()); }, {}, 1},
      {"view: a change lays out once",
       [](TFixture& F) {
         F.View.SetCellAutoHeight(true);
         // The second identical set changes nothing, which is why the expected layout count is 1.
         F.View.SetCellAutoHeight(true);
       },
       {},
       1},
      {"data: editing off ends the editor", [](TFixture& F) { F.Data.SetEditing(false); }, {"end editing"}},
      {"behavior: tab",
       [](TFixture& F) {
         F.Behavior.SetGoToNextCellOnTab(true);
         // Both settings reach the control in order.
         F.Behavior.SetGoToNextCellOnTab(false);
       },
       {"wants tab", "no tab"}},
      {"behavior: search item", [](TFixture& F) { F.Behavior.SetIncSearchItem(F.Item.get()); }, {"cancel search"}},
      {"behavior: search off",
       [](TFixture& F) {
         F.Behavior.SetIncSearch(true);
         // Turning search on logs nothing; only turning it off cancels.
         F.Behavior.SetIncSearch(false);
       },
       {"cancel search"}},
      {"behavior: assigned", [](TFixture& F) { F.Behavior.Assign(&F.Behavior); }, {"behavior"}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TFixture F;
    // Reset after the fixture is built, so only the case's own change is compared.
    F.Control.Log.clear();
    F.Control.Layouts = 0;
    Case.Change(F);
    EXPECT_EQ(F.Control.Log, Case.Expected);
    EXPECT_EQ(F.Control.Layouts, Case.Layouts);
  }
  // Styles are copied with the item.
  TFixture F;
  F.Item->Styles()->SetContent(F.Style.get());
  auto Copy = F.Make();
  // `Assign` copies the styles by reference; the copy points at the same style object.
  Copy->Assign(F.Item.get());
  EXPECT_EQ(Copy->Styles()->Content(), F.Style.get());
}

TEST(InplaceEditContainer, IncrementalSearchColoursComeFromTheResolvedColour) {
  TFixture F;
  F.Item->SetPropertiesClass(TTextProperties::StaticClass());
  // The view data is owned here and freed at the end of the test.
  std::unique_ptr<TcxCustomEditViewData> ViewData(F.Item->Properties()->CreateViewData(nullptr, true));
  ASSERT_NE(ViewData, nullptr);
  struct TCase {
    TColor Text, Background;
  };
  for (const TCase& Case :
       {TCase{clWindowText, clWindow}, TCase{clHighlightText, clHighlight}, TCase{0x00123456, 0x00FFFFFF}}) {
    F.Item->ApplyIncSearchColors(ViewData.get(), Case.Text, Case.Background);
    // The expected colour is the RGB inverted bit by bit. For example, 0x00123456 ^ 0xFFFFFF =
    // 0x00EDCBA9, and the white background 0x00FFFFFF becomes 0.
    EXPECT_EQ(ViewData->SelTextColor, TColor(ColorToRGB(Case.Text) ^ 0xFFFFFF));
    EXPECT_EQ(ViewData->SelBackgroundColor, TColor(ColorToRGB(Case.Background) ^ 0xFFFFFF));
    // Always a plain RGB value, never a system-colour code.
    EXPECT_EQ(ViewData->SelTextColor & ~TColor(0xFFFFFF), 0);
  }
}

}  // namespace

// The item tells its data field whether its editor is a text editor (a
// memo or blob editor edits the whole value and is not one).
TEST(InplaceEditContainer, TheDataFieldLearnsWhetherTheEditorIsATextEditor) {
  struct TCase {
    TComponentClass ItemClass;
    bool TextEdit;
  };
  // One repository serves every case; each case adds a new item of the case's class to it.
  auto Repository = std::make_unique<TcxEditRepository>(nullptr);
  for (const TCase& K : {TCase{TcxEditRepositoryTextItem::StaticClass(), true},
                         TCase{TcxEditRepositoryMaskItem::StaticClass(), true},
                         TCase{TcxEditRepositoryMemoItem::StaticClass(), false},
                         TCase{TcxEditRepositoryBlobItem::StaticClass(), false},
                         TCase{TcxEditRepositoryCheckBoxItem::StaticClass(), false}}) {
    TFixture F;
    TcxEditRepositoryItem* RepositoryItem = Repository->CreateItem(K.ItemClass);
    SCOPED_TRACE(StringToUTF8(RepositoryItem->ClassName()));
    F.Item->SetRepositoryItem(RepositoryItem);
    // Text and mask items count as text editors; memo, blob and check-box items do not.
    EXPECT_EQ(F.Control.DataController()->GetItemField(F.Item->ItemIndex())->IsTextEdit(), K.TextEdit);
    // Detached before the fixture goes, so the container no longer refers to the repository item.
    F.Item->SetRepositoryItem(nullptr);
  }
}

// The control's data controller knows its items by their index: summaries
// and filters copied between two trees find the column of the same index.
TEST(InplaceEditContainer, AnItemsIDIsItsIndexSoSummariesCopyBetweenTrees) {
  TcxCustomTreeListControl From, To;
  // Both trees get three columns, so the column indexes match between them.
  for (auto* Tree : {&From, &To})
    for (Integer I = 0; I < 3; ++I) Tree->CreateColumn();
  TcxCustomDataController* C = To.DataController();
  TcxTreeListColumn* Columns[] = {To.GetColumn(0), To.GetColumn(1), To.GetColumn(2)};
  for (Integer I = 0; I < 3; ++I) {
    EXPECT_EQ(C->GetItemID(Columns[I]), I);
    EXPECT_EQ(C->FindItemByID(I), I);
  }
  // A control is not one of its own items, and index 3 is past the three columns; both answer -1.
  EXPECT_EQ(C->GetItemID(&From), -1);
  EXPECT_EQ(C->FindItemByID(3), -1);

  From.GetColumn(2)->SummaryFooter()->SetKind(skCount);
  // Copies the footer summary items from one tree to the other; the count summary lands on column
  // 2 of `To` because IDs are indexes.
  To.DataController()->Summary()->FooterSummaryItems()->Assign(From.DataController()->Summary()->FooterSummaryItems());
  ASSERT_EQ(To.DataController()->Summary()->FooterSummaryItems()->Count(), 1);
  EXPECT_EQ(To.GetColumn(2)->SummaryFooter()->Kind(), skCount);
  EXPECT_EQ(To.GetColumn(1)->SummaryFooter()->Kind(), skNone);
}

namespace {

// Records the cells it prepares and computes; may answer its own edit style.
class TSlotColumn : public TcxTreeListColumn {
  KORVANE_CLASS(TSlotColumn, TcxTreeListColumn)
  using TcxTreeListColumn::TcxTreeListColumn;
  std::vector<std::string> Prepared, Calculated;
  TcxCustomEditStyle* OwnStyle = nullptr;
  TcxCustomEditStyle* GetEditStyle() const override {
    // A set `OwnStyle` replaces the column's edit style; null keeps the base one.
    return OwnStyle ? OwnStyle : TcxTreeListColumn::GetEditStyle();
  }
  void InitCellProperties(TcxEditCellViewInfo* ACell) override {
    // The cell's name is recorded before the base preparation, so it is recorded even for cells
    // the base leaves alone.
    Prepared.push_back(Name(ACell));
    TcxTreeListColumn::InitCellProperties(ACell);
  }
  void CalculateEditViewInfo(TcxEditCellViewInfo* ACell, const TPoint& P) override {
    Calculated.push_back(Name(ACell));
    TcxTreeListColumn::CalculateEditViewInfo(ACell, P);
  }
  // Reads the cell's value as text, which is how the test names the rows.
  static std::string Name(TcxEditCellViewInfo* ACell) { return StringToUTF8(VarToStr(ACell->Value())); }
};

class TSlotTree : public TcxCustomTreeListControl {
  KORVANE_CLASS(TSlotTree, TcxCustomTreeListControl)
  using TcxCustomTreeListControl::TcxCustomTreeListControl;

protected:
  // Every column the tree makes is a `TSlotColumn`, which the cast in the test below relies on.
  std::unique_ptr<TcxTreeListColumn> NewColumn() override { return std::make_unique<TSlotColumn>(this); }
};

}  // namespace

// A shown tree's cells are prepared and computed by their column's slots;
// a cell of other properties than the column's makes its view in the
// column's edit style.
TEST(InplaceEditContainer, TheItemPreparesAndComputesItsCells) {
  // Both outlive the tree, whose cells may still hold them.
  TcxEditStyle Own(nullptr, true);
  // Declared before the fixture, so both it and `Own` outlive the tree.
  TcxTextEditProperties Other(nullptr);
  TTreeViewFixture F([](TForm* AForm) { return new TSlotTree(AForm); });
  auto* Name = static_cast<TSlotColumn*>(F.Column(0));
  Name->Prepared.clear();
  // Clears what the fixture's own layout recorded, so only the forced layout below counts.
  Name->Calculated.clear();
  F.Tree->LayoutChanged();
  F.Layout();
  const std::vector<std::string> Shown{"a", "a1", "a2", "a21", "b", "c"};
  // Each listed cell must have been prepared and computed at least once; order and repeats are not
  // checked.
  for (const std::string& N : Shown) {
    SCOPED_TRACE(N);
    EXPECT_NE(std::find(Name->Prepared.begin(), Name->Prepared.end(), N), Name->Prepared.end());
    EXPECT_NE(std::find(Name->Calculated.begin(), Name->Calculated.end(), N), Name->Calculated.end());
  }
  TcxEditCellViewInfo* Cell = F.Row(F.B)->CellOfColumn(Name);
  ASSERT_NE(Cell->EditViewInfo(), nullptr);
  EXPECT_EQ(Cell->ViewData(), Name->EditViewData()) << "the column's own properties share its view data";

  // From here the handler answers `Other`, a set different from the column's own, so the cell
  // makes its own view data in the column's edit style, now `Own`.
  Name->OwnStyle = &Own;
  Name->OnGetEditProperties = TcxGetEditPropertiesEvent(
      &F, [&](TcxCustomInplaceEditContainer*, Integer, TcxCustomEditProperties*& P) { P = &Other; });
  F.Tree->LayoutChanged();
  F.Layout();
  Cell = F.Row(F.B)->CellOfColumn(Name);
  ASSERT_NE(Cell->ViewData(), nullptr);
  // Different properties give the cell its own view data instead of sharing the column's.
  EXPECT_NE(Cell->ViewData(), Name->EditViewData());
  EXPECT_EQ(Cell->ViewData()->Style(), &Own);
}
