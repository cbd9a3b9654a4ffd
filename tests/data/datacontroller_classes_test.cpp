// Provider and summary classes chosen by a subclass, the grid-mode paths
// that hand cursor moves and searches to the provider, leaving a record
// while an outside source is active, OnRecordChanged, and sorting an item
// by its display text.
#include <gtest/gtest.h>

#include "data/cxDataControllerSearch.h"
#include "data/cxDataFilterBinding.h"
#include "data/cxDBData.h"
#include "data/cxDataSummary.h"
#include "platform/rtl/streams.h"
#include "tests/data/datacontroller_test_double.h"

namespace {

using Texts = std::vector<std::string>;

// Records the cursor moves a grid-mode controller asks of it.
class TCursorProvider : public TcxCustomDataProvider {
  KORVANE_CLASS(TCursorProvider, TcxCustomDataProvider)
  explicit TCursorProvider(TcxCustomDataController* AOwner) : TcxCustomDataProvider(AOwner) {}
  bool IsGridMode() override { return Grid; }
  bool IsSourceActive() override { return SourceActive; }
  bool IsSyncMode() override { return SyncMode; }
  Integer CurrentRecordIndex() override { return Current; }
  void First() override { Calls.push_back("first"); }
  void Prior() override { Calls.push_back("prior"); }
  void Next() override { Calls.push_back("next"); }
  void Last() override { Calls.push_back("last"); }
  void MoveBy(Integer ADistance) override { Calls.push_back("moveby " + std::to_string(ADistance)); }
  void Scroll(Integer ADistance) override { Calls.push_back("scroll " + std::to_string(ADistance)); }
  bool IsBOF() override { return Bof; }
  bool IsEOF() override { return Eof; }

  bool Grid = false, SourceActive = false, SyncMode = false, Bof = false, Eof = false;
  Integer Current = -1;
  Texts Calls;
};

class TOwnSummaryItem : public TcxDataSummaryItem {
  KORVANE_CLASS(TOwnSummaryItem, TcxDataSummaryItem)
  using TcxDataSummaryItem::TcxDataSummaryItem;
};

class TOwnGroupItemLink : public TcxDataSummaryGroupItemLink {
  KORVANE_CLASS(TOwnGroupItemLink, TcxDataSummaryGroupItemLink)
  using TcxDataSummaryGroupItemLink::TcxDataSummaryGroupItemLink;
};

class TOwnSummary : public TcxDataSummary {
  KORVANE_CLASS(TOwnSummary, TcxDataSummary)
  using TcxDataSummary::TcxDataSummary;
  TCollectionItemClass SummaryItemClass() const override { return TOwnSummaryItem::StaticClass(); }
  TCollectionItemClass SummaryGroupItemLinkClass() const override { return TOwnGroupItemLink::StaticClass(); }
  void RequestRecalculation(bool AFieldsChanged) override {
    Requests.push_back(AFieldsChanged);
    TcxDataSummary::RequestRecalculation(AFieldsChanged);
  }
  // Calculates as if a custom summary value were being set.
  void CalculateWhileSettingCustomSummary() {
    FCustomSummaryBeingSet = true;
    Calculate();
    FCustomSummaryBeingSet = false;
  }
  using TcxDataSummary::IsIndexInValueArray;
  std::vector<bool> Requests;
};

// A provider that only a controller of another class can make.
class TPickyProvider : public TcxCustomDataProvider {
  KORVANE_CLASS(TPickyProvider, TcxCustomDataProvider)
  explicit TPickyProvider(TTestControlDataController* AOwner) : TcxCustomDataProvider(AOwner) {}
};

class TClassController : public TTestControlDataController {
public:
  explicit TClassController(const std::vector<TcxValueTypeClass>& ATypes) : TTestControlDataController(ATypes) {
    RecreateProvider();
    RecreateSummary();
  }
  TcxCustomDataProviderClass ProviderClass() const override { return TCursorProvider::StaticClass(); }
  TClass SummaryClass() const override { return TOwnSummary::StaticClass(); }
  bool GridModeLocateByText(const String& AText, bool AForward, bool ANext) override {
    Cursor()->Calls.push_back("locate " + StringToUTF8(AText) + (AForward ? " fwd" : " back") + (ANext ? " next" : ""));
    return true;
  }
  TCursorProvider* Cursor() const { return static_cast<TCursorProvider*>(Provider()); }
  bool CanFocusRecord(Integer ARecordIndex) override { return ARecordIndex != Unfocusable; }
  bool IsGridReloadPending() override { return ReloadPending; }
  Integer Unfocusable = -2;
  bool ReloadPending = false;
};

class ClassesTest : public ::testing::Test {
protected:
  ClassesTest() : C({TcxIntegerValueType::StaticClass(), TcxWideStringValueType::StaticClass()}) {
    for (Integer K : {10, 9, 100}) C.AddRecord({Variant(K), Variant(u"t" + IntToStr(K))});
  }
  TClassController C;
};

TEST_F(ClassesTest, TheSubclassChoosesItsProviderAndSummaryClasses) {
  EXPECT_EQ(C.Provider()->ClassType(), TCursorProvider::StaticClass());
  EXPECT_EQ(C.Summary()->ClassType(), TOwnSummary::StaticClass());
  auto* Item = static_cast<TcxDataSummaryItem*>(C.Summary()->FooterSummaryItems()->Add());
  Item->SetItemLink(C.GetItem(0));
  Item->SetKind(skSum);
  EXPECT_EQ(C.Summary()->FooterSummaryValues(0).AsInteger(), 119);
  EXPECT_THROW(TPickyProvider::StaticClass()->Create(&C), EInvalidOperation);
}

TEST_F(ClassesTest, GridModeHandsCursorMovesAndSearchesToTheProvider) {
  C.FocusRow(0);
  C.ScrollGridModeBuffer(2);  // not in grid mode: nothing
  C.FocusNextRow();
  EXPECT_EQ(C.GetFocusedRowIndex(), 1);
  EXPECT_TRUE(C.Cursor()->Calls.empty());

  C.Cursor()->Grid = true;
  struct {
    void (*Act)(TClassController&);
    const char* Call;
  } const Cases[] = {
      {[](TClassController& X) { X.FocusFirstRow(); }, "first"},
      {[](TClassController& X) { X.FocusLastRow(); }, "last"},
      {[](TClassController& X) { X.FocusNextRow(); }, "next"},
      {[](TClassController& X) { X.FocusPriorRow(); }, "prior"},
      {[](TClassController& X) { X.MoveFocusBy(3); }, "moveby 3"},
      {[](TClassController& X) { X.ScrollGridModeBuffer(-2); }, "scroll -2"},
      {[](TClassController& X) { X.Search()->Locate(1, u"t1"); }, "locate t1 fwd"},
      {[](TClassController& X) { X.Search()->LocateNext(false); }, "locate t1 back next"},
  };
  for (const auto& Case : Cases) {
    C.Cursor()->Calls.clear();
    Case.Act(C);
    EXPECT_EQ(C.Cursor()->Calls, Texts{Case.Call}) << Case.Call;
  }
  EXPECT_EQ(C.GetFocusedRowIndex(), 1);  // the row list itself did not move
  EXPECT_TRUE(C.Search()->GetSearching());

  C.Cursor()->Bof = true;
  EXPECT_TRUE(C.IsFirstRowFocused());
  EXPECT_FALSE(C.IsLastRowFocused());
  C.Cursor()->Eof = true;
  EXPECT_TRUE(C.IsLastRowFocused());
}

TEST_F(ClassesTest, LeavingARecordPostsOnlyWithoutAnActiveOutsideSource) {
  for (bool Active : {false, true}) {
    C.Cursor()->SourceActive = Active;
    C.FocusRow(0);
    ASSERT_TRUE(C.SetItemEditValue(1, Variant(String(u"x"))));
    C.FocusRow(1);
    EXPECT_EQ(C.GetEditState() != 0, Active) << Active;
    C.CancelRecord();
  }
}

TEST_F(ClassesTest, AProviderInStepWithItsSourceMovesAndHoldsTheFocus) {
  C.Cursor()->SourceActive = C.Cursor()->SyncMode = true;
  C.Cursor()->Current = 2;
  C.Provider()->FocusMoved();  // the source moved to record 2
  EXPECT_EQ(C.GetFocusedRecordIndex(), 2);
  C.Unfocusable = 0;
  EXPECT_FALSE(C.FocusRow(C.GetRowIndexByRecordIndex(0, false)));
  EXPECT_EQ(C.GetFocusedRecordIndex(), 2);
  EXPECT_TRUE(C.FocusRow(C.GetRowIndexByRecordIndex(1, false)));
  EXPECT_EQ(C.GetFocusedRecordIndex(), 1);
}

// The plain controller keeps comparing values when a field is set to sort
// by its display text; a view that answers the display-text questions
// itself gets the text order.
TEST_F(ClassesTest, SortingByDisplayText) {
  C.SetItemSortOrder(0, soAscending);
  EXPECT_EQ(C.RowTexts(0), (Texts{"9", "10", "100"}));
  EXPECT_FALSE(C.IsItemDisplayTextSorted(0, false));
  C.Notices.clear();
  C.SetItemSortByDisplayText(0, true);
  EXPECT_TRUE(C.GetItemField(0)->SortByDisplayText());
  EXPECT_FALSE(C.GetItemSortByDisplayText(0));
  EXPECT_FALSE(C.IsItemDisplayTextSorted(0, true));
  EXPECT_EQ(C.RowTexts(0), (Texts{"9", "10", "100"}));
  EXPECT_EQ(C.Notices, Texts{"layout"});
  C.Notices.clear();
  C.SetItemSortByDisplayText(0, true);  // unchanged
  EXPECT_TRUE(C.Notices.empty());

  C.ShowsDisplayTextOrder = true;
  C.SetItemSortByDisplayText(0, false);
  C.SetItemSortByDisplayText(0, true);
  EXPECT_TRUE(C.IsItemDisplayTextSorted(0, false));
  EXPECT_EQ(C.RowTexts(0), (Texts{"10", "100", "9"}));
}

TEST_F(ClassesTest, TheSummaryChoosesItsGroupClassesAndHearsEveryRequest) {
  auto* Own = static_cast<TOwnSummary*>(C.Summary());
  TcxDataSummaryGroup* Group = Own->SummaryGroups()->Add();
  EXPECT_EQ(Group->SummaryItems()->Add()->ClassType(), TOwnSummaryItem::StaticClass());
  EXPECT_EQ(Group->Links()->Add()->ClassType(), TOwnGroupItemLink::StaticClass());
  Own->Requests.clear();
  auto* Item = Own->FooterSummaryItems()->Add(C.GetItem(0), spFooter, skSum);
  Item->SetFormat(u"0");  // a change of one item asks for a new layout only
  EXPECT_EQ(Own->Requests.back(), true);
  EXPECT_EQ(Own->Requests.front(), false);
  EXPECT_EQ(Own->FooterSummaryValues(0).AsInteger(), 119);

  // While a custom summary value is set the values stay as they are.
  C.SetValue(0, 0, Variant(Integer(20)));
  EXPECT_EQ(Own->FooterSummaryValues(0).AsInteger(), 129);
  const Variant OneValue = VarArrayOf({Variant(Integer(5))});
  Own->CalculateWhileSettingCustomSummary();
  EXPECT_EQ(Own->FooterSummaryValues(0).AsInteger(), 129);

  const struct {
    Variant Values;
    Integer Index;
    bool Expected;
  } Cases[] = {{OneValue, 0, true}, {OneValue, 1, false}, {OneValue, -1, false}, {Null(), 0, false}, {Variant(Integer(3)), 0, false}};
  for (const auto& Case : Cases) EXPECT_EQ(Own->IsIndexInValueArray(Case.Values, Case.Index), Case.Expected) << Case.Index;
}

TEST(RecordChanged, FiresForOneRecordOnly) {
  TTestControlDataController C({TcxIntegerValueType::StaticClass(), TcxIntegerValueType::StaticClass()});
  for (Integer K = 0; K < 3; ++K) C.AddRecord({Variant(K), Variant(K)});
  Texts Calls;
  TObject Owner;
  C.OnRecordChanged = TcxDataRecordChangedEvent(&Owner, [&](TcxCustomDataController*, Integer R, Integer I) {
    Calls.push_back(std::to_string(R) + "," + std::to_string(I));
  });
  struct {
    void (*Act)(TTestControlDataController&);
    Texts Expected;
  } const Cases[] = {
      {[](TTestControlDataController& X) { X.SetValue(1, 0, Variant(Integer(7))); }, {"1,0"}},
      {[](TTestControlDataController& X) {
         X.BeginUpdate();
         X.SetValue(2, 0, Variant(Integer(7)));
         X.SetValue(2, 1, Variant(Integer(7)));
         X.EndUpdate();
       },
       {"2,-1"}},
      {[](TTestControlDataController& X) {
         X.BeginUpdate();
         X.SetValue(0, 0, Variant(Integer(7)));
         X.SetValue(1, 0, Variant(Integer(8)));
         X.EndUpdate();
       },
       {}},
      {[](TTestControlDataController& X) { X.AppendRecord(); }, {}},
  };
  for (size_t I = 0; I < std::size(Cases); ++I) {
    Calls.clear();
    Cases[I].Act(C);
    EXPECT_EQ(Calls, Cases[I].Expected) << I;
  }
}

// Changes made while the owner loads are told once, when it has loaded, as a
// change of the data: no record of them is reported as the one changed.
TEST(RecordChanged, ChangesWhileTheOwnerLoadsFireOnlyTheDataChange) {
  TComponent Owner(nullptr);
  TTestControlDataController C({TcxIntegerValueType::StaticClass()}, &Owner);
  for (Integer K = 0; K < 3; ++K) C.AddRecord({Variant(K)});
  Texts Calls;
  C.OnRecordChanged = TcxDataRecordChangedEvent(&Owner, [&](TcxCustomDataController*, Integer R, Integer) {
    Calls.push_back("record " + std::to_string(R));
  });
  C.OnDataChanged = TNotifyEvent(&Owner, [&](TObject*) { Calls.push_back("data"); });
  Owner.SetLoading(true);
  C.SetValue(0, 0, Variant(Integer(7)));
  C.SetValue(2, 0, Variant(Integer(8)));
  EXPECT_TRUE(Calls.empty());
  Owner.SetLoading(false);
  C.Loaded();
  EXPECT_EQ(Calls, Texts{"data"});
  Calls.clear();
  C.SetValue(1, 0, Variant(Integer(9)));  // after loading, one record is reported again
  EXPECT_EQ(Calls, (Texts{"record 1", "data"}));
}

}  // namespace

namespace {

TEST(ExtraFilters, TheFilterListOwnsTheCriteriaMadeByCreateFilter) {
  TTestControlDataController C({TcxIntegerValueType::StaticClass()});
  for (Integer K = 0; K < 3; ++K) C.AddRecord({Variant(K)});
  TcxDataFilterCriteria* A = C.CreateFilter();
  TcxDataFilterCriteria* B = C.CreateFilter();
  ASSERT_EQ(C.FilterList()->Count(), 2);
  EXPECT_EQ(C.FilterList()->Items(1), B);
  EXPECT_THROW(C.FilterList()->Items(2), EListError);
  delete A;  // a freed criteria leaves the list
  ASSERT_EQ(C.FilterList()->Count(), 1);
  EXPECT_EQ(C.FilterList()->Items(0), B);

  // Conditions on an item that goes away are dropped.
  B->AddItem(nullptr, C.GetItem(0), foEqual, Variant(Integer(1)), u"1");
  EXPECT_FALSE(B->IsEmpty());
  C.FilterList()->RemoveComponent(C.GetItemField(0));
  EXPECT_TRUE(B->IsEmpty());
  C.FilterList()->Clear();
  EXPECT_EQ(C.FilterList()->Count(), 0);
}

// A filter change is acted on (OnChanged included) only for the main filter
// while its owner is neither loading nor being destroyed.
TEST(ExtraFilters, OnlyAChangeOfTheMainFilterOutsideLoadingIsActedOn) {
  enum class TOwnerState { Idle, Loading, Destroying };
  struct TCase {
    const char* Name;
    bool Extra;
    TOwnerState State;
    bool ActedOn;
  };
  const TCase Cases[] = {
      {"main filter", false, TOwnerState::Idle, true},
      {"main filter while the owner loads", false, TOwnerState::Loading, false},
      {"main filter while the owner is destroyed", false, TOwnerState::Destroying, false},
      {"extra filter", true, TOwnerState::Idle, false},
  };
  for (const TCase& K : Cases) {
    TComponent Owner(nullptr);
    TTestControlDataController C({TcxIntegerValueType::StaticClass()}, &Owner);
    for (Integer I = 0; I < 3; ++I) C.AddRecord({Variant(I)});
    std::unique_ptr<TcxDataFilterCriteria> Extra(K.Extra ? C.CreateFilter() : nullptr);
    TcxDataFilterCriteria* F = K.Extra ? Extra.get() : C.Filter();
    Integer Changes = 0;
    F->OnChanged = TNotifyEvent(&C, [&](TObject*) { ++Changes; });
    if (K.State == TOwnerState::Loading) Owner.SetLoading(true);
    if (K.State == TOwnerState::Destroying) Owner.Destroying();
    F->AddItem(nullptr, C.GetItem(0), foEqual, Variant(Integer(1)), u"1");
    F->SetActive(true);
    EXPECT_EQ(Changes > 0, K.ActedOn) << K.Name;
    if (K.State == TOwnerState::Loading) Owner.SetLoading(false);
    F->OnChanged = nullptr;
    if (K.State != TOwnerState::Destroying) {
      EXPECT_EQ(C.GetRowCount(), K.ActedOn ? 1 : 3) << K.Name;
    }
  }
}

// The data criteria stream their tree as the one binary property "Criteria"
// (the tree's own binary form), and read it back from there.
TEST(ExtraFilters, TheTreeStreamsAsTheBinaryPropertyCriteria) {
  TTestControlDataController C({TcxIntegerValueType::StaticClass()});
  for (Integer I = 0; I < 4; ++I) C.AddRecord({Variant(I)});
  TcxDataFilterCriteria* F = C.Filter();
  TcxFilterCriteriaItemList* Group = F->Root()->AddItemList(fboOr);
  F->AddItem(Group, C.GetItem(0), foEqual, Variant(Integer(1)), u"1");
  F->AddItem(Group, C.GetItem(0), foGreater, Variant(Integer(2)), u"2");
  TStringStream Tree;
  F->WriteData(&Tree);

  TStringStream Stream;
  TWriter(&Stream).WriteProperties(F);
  Stream.SetPosition(0);
  TBinaryReader Reader(&Stream);
  EXPECT_EQ(Reader.ReadWideString(), u"Criteria");
  ASSERT_EQ(Reader.ReadInteger(), Integer(Tree.DataString().size()));
  EXPECT_EQ(Stream.ReadString(Integer(Tree.DataString().size())), Tree.DataString());
  EXPECT_EQ(Reader.ReadWideString(), String()) << "the only property";

  TTestControlDataController Other({TcxIntegerValueType::StaticClass()});
  for (Integer I = 0; I < 4; ++I) Other.AddRecord({Variant(I)});
  Stream.SetPosition(0);
  TReader(&Stream).ReadProperties(Other.Filter());
  EXPECT_EQ(Other.Filter()->FilterCaption(), F->FilterCaption());
  Other.Filter()->SetActive(true);
  EXPECT_EQ(Other.GetRowCount(), 2);
}

// The summary still calculates in grid mode, but while a reload is pending
// its values belong to data about to be replaced: no after-summary event then.
TEST_F(ClassesTest, AfterSummaryIsSkippedOnlyInGridModeWithAReloadPending) {
  struct TCase {
    bool Grid, ReloadPending, Fires;
  };
  const TCase Cases[] = {{false, false, true}, {false, true, true}, {true, false, true}, {true, true, false}};
  Integer After = 0;
  C.Summary()->OnAfterSummary = TcxAfterSummaryEvent(&C, [&](TcxDataSummary*) { ++After; });
  for (const TCase& K : Cases) {
    SCOPED_TRACE(::testing::Message() << "grid " << K.Grid << ", reload pending " << K.ReloadPending);
    C.Cursor()->Grid = K.Grid;
    C.ReloadPending = K.ReloadPending;
    After = 0;
    C.Summary()->Calculate();
    EXPECT_EQ(After, K.Fires ? 1 : 0);
  }
  C.Summary()->OnAfterSummary = nullptr;
}

// A view that keeps its items in its own order: when it reorders them, each
// item's field (and so its values) follows the item to its new index.
class TReorderingController : public TTestControlDataController {
public:
  using TTestControlDataController::TTestControlDataController;
  TObject* GetItem(Integer AIndex) const override {
    return Order.empty() ? TTestControlDataController::GetItem(AIndex) : Order[size_t(AIndex)];
  }
  std::vector<TObject*> Order;
};

TEST(ItemIndexes, UpdatingThemMovesEachFieldToItsItemsPlace) {
  TReorderingController C({TcxIntegerValueType::StaticClass(), TcxWideStringValueType::StaticClass(),
                           TcxIntegerValueType::StaticClass()});
  C.AddRecord({Variant(1), Variant(u"one"), Variant(100)});
  std::vector<TObject*> Items;
  for (Integer I = 0; I < 3; ++I) Items.push_back(C.GetItem(I));
  C.Order = {Items[2], Items[0], Items[1]};
  C.Notices.clear();
  C.UpdateItemIndexes();
  for (Integer I = 0; I < 3; ++I) EXPECT_EQ(C.GetItemIndexOf(C.Order[size_t(I)]), I);
  EXPECT_EQ(C.GetValue(0, 0).AsInteger(), 100);
  EXPECT_EQ(C.GetValue(0, 1).AsInteger(), 1);
  EXPECT_EQ(VarToStr(C.GetValue(0, 2)), u"one");
  EXPECT_EQ(C.Notices, (std::vector<std::string>{"layout"}));
}

}  // namespace

namespace {

class TOwnField : public TcxCustomDataField {
  KORVANE_CLASS(TOwnField, TcxCustomDataField)
  using TcxCustomDataField::TcxCustomDataField;
};

class TOwnFilterCriteria : public TcxDataFilterCriteria {
  KORVANE_CLASS(TOwnFilterCriteria, TcxDataFilterCriteria)
  using TcxDataFilterCriteria::TcxDataFilterCriteria;
};

// A controller that makes parts of its own classes and filters records by
// a handler of its own (even values only) instead of the event.
class TOwnPartsController : public TTestControlDataController {
public:
  TOwnPartsController() : TTestControlDataController({IntType()}) { RecreateSummary(); }
  TcxCustomDataFieldClass FieldClass() const override { return TOwnField::StaticClass(); }
  TcxDataFilterCriteriaClass FilterCriteriaClass() const override { return TOwnFilterCriteria::StaticClass(); }
  TCollectionItemClass SummaryItemClass() const override { return TOwnSummaryItem::StaticClass(); }
  TCollectionItemClass SummaryGroupItemLinkClass() const override { return TOwnGroupItemLink::StaticClass(); }
  bool HasFilterRecordHandler() const override { return OwnFilter; }
  bool DoFilterRecord(Integer ARecordIndex) override { return GetValue(ARecordIndex, 0).AsInteger() % 2 == 0; }
  void SelectionChanged() override { ++SelectionNotices; }
  void BroadcastComponentRemoved(TComponent* AComponent) override {
    Removed.push_back(AComponent);
    TTestControlDataController::BroadcastComponentRemoved(AComponent);
  }
  std::vector<TComponent*> Removed;
  bool OwnFilter = false;
  Integer SelectionNotices = 0;
};

}  // namespace

TEST(OwnParts, TheControllerChoosesTheClassesOfItsFieldsFiltersAndSummaryItems) {
  TOwnPartsController C;
  TTestColumn Extra(7);
  EXPECT_EQ(C.AddItemField(&Extra)->ClassType(), TOwnField::StaticClass());
  EXPECT_EQ(C.CreateFilter()->ClassType(), TOwnFilterCriteria::StaticClass());
  EXPECT_EQ(C.Summary()->FooterSummaryItems()->Add()->ClassType(), TOwnSummaryItem::StaticClass());
  EXPECT_EQ(C.Summary()->DefaultGroupSummaryItems()->Add()->ClassType(), TOwnSummaryItem::StaticClass());
  TcxDataSummaryGroup* Group = C.Summary()->SummaryGroups()->Add();
  EXPECT_EQ(Group->Links()->Add()->ClassType(), TOwnGroupItemLink::StaticClass());
  EXPECT_EQ(Group->SummaryItems()->Add()->ClassType(), TOwnSummaryItem::StaticClass());
  EXPECT_EQ(C.RelationClass(), TcxCustomDataRelation::StaticClass());
}

TEST(OwnParts, TheSubclassesRecordFilterAndSelectionHookAreHeard) {
  TOwnPartsController C;
  for (Integer K = 1; K <= 4; ++K) C.AddRecord({Variant(K)});
  EXPECT_EQ(C.GetRowCount(), 4);
  C.OwnFilter = true;
  C.RefreshRows();
  ASSERT_EQ(C.GetRowCount(), 2);
  EXPECT_EQ(C.GetValue(C.GetRowInfo(0).RecordIndex, 0).AsInteger(), 2);
  C.SetMultiSelect(true);
  const Integer Before = C.SelectionNotices;
  C.ChangeRowSelection(1, true);
  EXPECT_EQ(C.SelectionNotices, Before + 1);
}

// A component the controller refers to registers its notifier; when the
// component goes, the controller hears of it (and not of its own notifier).
TEST(OwnParts, TheNotifierHandsARemovedComponentToTheController) {
  auto C = std::make_unique<TOwnPartsController>();
  auto* Referred = new TComponent(nullptr);
  Referred->FreeNotification(C->Notifier());
  delete Referred;
  ASSERT_EQ(C->Removed.size(), 1u);
  EXPECT_EQ(C->Removed[0], Referred);
  auto* Kept = new TComponent(nullptr);
  Kept->FreeNotification(C->Notifier());
  C.reset();
  delete Kept;
}

// A controller without a dataset holds its own records: it is active from
// its construction, where the dataset-bound one waits for its dataset.
TEST(PlainController, IsActiveFromItsConstruction) {
  TTestControlDataController Plain({TcxIntegerValueType::StaticClass()});
  EXPECT_TRUE(Plain.Active());
  TcxDBDataController Bound(nullptr);
  EXPECT_FALSE(Bound.Active());
}

namespace {

// A controller that reads item 0 as ten times its stored value and notes
// every shift of records.
class TOwnValuesController : public TTestControlDataController {
public:
  TOwnValuesController() : TTestControlDataController({IntType()}) {}
  Variant GetItemValue(Integer ARecordIndex, TcxCustomDataField* AField) override {
    const Variant V = TTestControlDataController::GetItemValue(ARecordIndex, AField);
    return Scaled && !VarIsNull(V) ? Variant(V.AsInteger() * 10) : V;
  }
  void RecordsShifting(Integer ARecordIndex, Integer ADelta) override {
    Shifts.push_back({ARecordIndex, ADelta});
    TTestControlDataController::RecordsShifting(ARecordIndex, ADelta);
  }
  bool Scaled = false;
  std::vector<std::pair<Integer, Integer>> Shifts;
};

}  // namespace

// Every read of a record's value goes through GetItemValue: values, the
// provider's reads and the filter see a descendant's answer.
TEST(OwnParts, ADescendantsItemValueIsWhatEveryReadSees) {
  TOwnValuesController C;
  for (Integer K : {1, 2, 3}) C.AddRecord({Variant(K)});
  C.Scaled = true;
  EXPECT_EQ(C.GetValue(1, 0).AsInteger(), 20);
  EXPECT_EQ(C.Provider()->ReadFieldValue(2, C.GetItemField(0)).AsInteger(), 30);
  EXPECT_EQ(C.GetRecordValues(0, {C.GetItemField(0)}).AsInteger(), 10);
  C.Filter()->AddItem(nullptr, C.GetItem(0), foGreater, Variant(15), u"15");
  C.Filter()->SetActive(true);
  EXPECT_EQ(C.RowRecords(), (std::vector<Integer>{1, 2}));
}

// Inserting and deleting records shift the later ones through
// RecordsShifting; the focused record and the bookmark follow.
TEST(OwnParts, InsertAndDeleteShiftRecordsThroughTheHook) {
  TOwnValuesController C;
  for (Integer K : {1, 2, 3}) C.AddRecord({Variant(K)});
  C.FocusRecord(2);
  C.SetBookmarkToFocused();
  C.InsertRecord(1);
  C.DeleteRecord(0);
  ASSERT_EQ(C.Shifts.size(), 2u);
  EXPECT_EQ(C.Shifts[0], (std::pair<Integer, Integer>{1, 1}));
  EXPECT_EQ(C.Shifts[1], (std::pair<Integer, Integer>{0, -1}));
  EXPECT_EQ(C.BookmarkRecordIndex(), 2);
  EXPECT_EQ(C.GetFocusedRecordIndex(), 2);
  EXPECT_EQ(C.GetValue(2, 0).AsInteger(), 3);
}
