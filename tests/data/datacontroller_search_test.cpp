// Incremental search and record location.
#include <gtest/gtest.h>

#include "data/cxDataControllerSearch.h"
#include "data/cxDataFilterBinding.h"
#include "tests/data/datacontroller_test_double.h"

namespace {

class SearchTest : public ::testing::Test {
protected:
  // Item 0 holds the text and item 1 an integer key; every add sits inside one
  // BeginUpdate/EndUpdate pair.
  SearchTest() : C({TcxWideStringValueType::StaticClass(), TcxIntegerValueType::StaticClass()}) {
    C.BeginUpdate();
    Integer K = 0;
    // Keys equal record indexes: 0 Apple, 1 banana, 2 Abacus, 3 cherry, 4 avocado. The mixed case
    // lets the tests show that matching ignores case.
    for (const char16_t* T : {u"Apple", u"banana", u"Abacus", u"cherry", u"avocado"})
      C.AddRecord({Variant(String(T)), Variant(K++)});
    C.EndUpdate();
  }
  TcxDataControllerSearch* S() { return C.Search(); }
  TTestControlDataController C;
};

TEST_F(SearchTest, LocateFindsFromTheFocusedRecordAndWrapsOnce) {
  C.FocusRecord(2);  // "Abacus" starts with "ab"
  // Matching starts at the focused record itself and ignores case, so "ab" finds "Abacus" at 2 and
  // the focus does not move.
  EXPECT_TRUE(S()->Locate(0, u"ab"));
  EXPECT_EQ(C.GetFocusedRecordIndex(), 2);
  EXPECT_TRUE(S()->GetSearching());
  EXPECT_EQ(S()->GetSearchText(), u"ab");
  EXPECT_EQ(S()->GetItemIndex(), 0);
  C.FocusRecord(3);
  EXPECT_FALSE(S()->GetSearching());  // a focus change of its own cancels the search
  // A fresh search from record 3 skips "cherry" and stops at "avocado", record 4.
  EXPECT_TRUE(S()->Locate(0, u"a"));
  EXPECT_EQ(C.GetFocusedRecordIndex(), 4);
  // Nothing below record 4 matches, so the search goes on once from the top and "APP" matches
  // "Apple" at 0 whatever its case.
  EXPECT_TRUE(S()->Locate(0, u"APP"));  // wraps to the top
  EXPECT_EQ(C.GetFocusedRecordIndex(), 0);
}

TEST_F(SearchTest, LocateWithoutMatchOrTextChangesNothing) {
  C.FocusRecord(1);
  // "b" matches "banana" at the focused record 1, so the search starts with text "b".
  ASSERT_TRUE(S()->Locate(0, u"b"));
  // A failing Locate keeps the earlier search text, the searching state and the focus.
  EXPECT_FALSE(S()->Locate(0, u"zz"));
  EXPECT_TRUE(S()->GetSearching());
  EXPECT_EQ(S()->GetSearchText(), u"b");
  EXPECT_EQ(C.GetFocusedRecordIndex(), 1);
  // Empty text finds nothing, but an item index beyond the two items raises instead of returning
  // false.
  EXPECT_FALSE(S()->Locate(0, u""));
  EXPECT_THROW(S()->Locate(5, u"a"), EcxInvalidDataControllerOperation);
}

TEST_F(SearchTest, LocateNextForwardAndBackwardWithoutWrapping) {
  C.FocusRecord(0);
  ASSERT_TRUE(S()->Locate(0, u"a"));
  // Each step finds the next record, in record order, whose text starts with "a": from 0 Apple to
  // 2 Abacus, then to 4 avocado.
  EXPECT_TRUE(S()->LocateNext(true));
  EXPECT_EQ(C.GetFocusedRecordIndex(), 2);
  EXPECT_TRUE(S()->LocateNext(true));
  EXPECT_EQ(C.GetFocusedRecordIndex(), 4);
  EXPECT_FALSE(S()->LocateNext(true));  // no wrap past the last
  EXPECT_EQ(C.GetFocusedRecordIndex(), 4);
  // Going back visits 2 and then 0; the search stays active even after a step that fails.
  EXPECT_TRUE(S()->LocateNext(false));
  EXPECT_TRUE(S()->LocateNext(false));
  EXPECT_EQ(C.GetFocusedRecordIndex(), 0);
  EXPECT_FALSE(S()->LocateNext(false));  // no wrap from the first to the last
  EXPECT_EQ(C.GetFocusedRecordIndex(), 0);
  EXPECT_TRUE(S()->GetSearching());
}

TEST_F(SearchTest, SearchNoticesAndCancel) {
  C.Notices.clear();
  // A successful Locate posts a "search" notice as the last notice.
  ASSERT_TRUE(S()->Locate(0, u"c"));
  EXPECT_EQ(C.Notices.back(), "search");
  C.Notices.clear();
  // Cancel posts exactly one "search" notice, and LocateNext then fails because no search is
  // active.
  S()->Cancel();
  EXPECT_EQ(C.Notices, (std::vector<std::string>{"search"}));
  EXPECT_FALSE(S()->LocateNext(true));
  // Removing the search item ends the search.
  ASSERT_TRUE(S()->Locate(0, u"c"));
  // Item 0 is the item being searched, so removing it resets the search item index to -1.
  C.RemoveItem(C.GetItem(0));
  EXPECT_FALSE(S()->GetSearching());
  EXPECT_EQ(S()->GetItemIndex(), -1);
}

TEST_F(SearchTest, FindRecordIndexByText) {
  C.SetItemSortOrder(0, soAscending);  // Abacus, Apple, avocado, banana, cherry
  struct Case {
    Integer Start;
    const char16_t* Text;
    bool Partial, Forward, Wrap;
    Integer Expected;
  };
  // Start is a row index in the sorted order and the result a record index, so row 0 gives record
  // 2 for "Abacus". Partial matches a prefix; otherwise the whole text must match, so "ban" fails.
  // Backward from row 4 "cherry", "a" reaches row 2 "avocado", record 4. With wrap, backward from
  // row 0 goes on at row 4, so "cherry" is found as record 3 from row 2. Starts of -1 and 5 lie
  // outside the five rows and give -1 without raising.
  const Case Cases[] = {
      {0, u"a", true, true, false, 2},       {1, u"ab", true, true, false, -1},
      {1, u"ab", true, true, true, 2},       {0, u"ab", true, true, true, 2},
      {4, u"a", true, false, false, 4},      {4, u"banana", false, false, false, 1},
      {0, u"banana", false, false, true, 1}, {0, u"ban", false, true, false, -1},
      {0, u"ab", true, false, true, 2},      {-1, u"a", true, true, true, -1},
      {5, u"a", true, true, true, -1},       {2, u"cherry", true, false, true, 3},
  };
  for (const auto& K : Cases)
    EXPECT_EQ(C.FindRecordIndexByText(K.Start, 0, K.Text, K.Partial, K.Forward, K.Wrap), K.Expected)
        << "start " << K.Start << " forward " << K.Forward << " wrap " << K.Wrap;
  // An item index outside the two items raises, unlike a bad start row.
  EXPECT_THROW(C.FindRecordIndexByText(0, 9, u"a", true, true, false), EcxInvalidDataControllerOperation);
}

TEST_F(SearchTest, FindRecordByFieldsAndKeyLocate) {
  TcxDataControllerKeyLocateObject Locate(&C);
  // Both fields must match: "cherry" with key 3 is record 3, while key 4 belongs to "avocado", so
  // that pair finds nothing.
  Locate.Fields() = {C.GetItemField(0), C.GetItemField(1)};
  Locate.SetValue(C.GetItemField(0), Variant(String(u"cherry")));
  Locate.SetValue(C.GetItemField(1), Variant(Integer(3)));
  EXPECT_EQ(Locate.FindRecordIndex(), 3);
  Locate.SetValue(C.GetItemField(1), Variant(Integer(4)));
  EXPECT_EQ(Locate.FindRecordIndex(), -1);
  // RecordIndex is the locate object's internal record holding the sought values. An empty field
  // list matches nothing, while comparing only the text field ignores the key 4 still held and
  // finds record 3.
  EXPECT_EQ(C.FindRecordByFields(Locate.RecordIndex(), {}), -1);
  EXPECT_EQ(C.FindRecordByFields(Locate.RecordIndex(), {C.GetItemField(0)}), 3);
}

TEST_F(SearchTest, GroupLocateFindsTheRecordOfAGroup) {
  // Grouping by key makes each record its own level-0 group, so key 4 locates record 4 and the
  // absent key 9 gives -1.
  C.SetItemGroupIndex(1, 0);
  TcxDataControllerGroupLocateObject Locate(&C);
  Locate.SetLevel(0);
  Locate.SetValue(C.GetItemField(1), Variant(Integer(4)));
  EXPECT_EQ(Locate.FindRecordIndex(), 4);
  Locate.SetValue(C.GetItemField(1), Variant(Integer(9)));
  EXPECT_EQ(Locate.FindRecordIndex(), -1);
}

// The searched values live in the locate object's reader: a search fills a
// fresh internal record from it, so they outlast that record.
TEST_F(SearchTest, LocateObjectsKeepTheirValuesInAReader) {
  TcxDataControllerKeyLocateObject Locate(&C);
  Locate.Fields() = {C.GetItemField(1)};
  Locate.SetValue(C.GetItemField(1), Variant(Integer(3)));
  EXPECT_EQ(Locate.Reader()->GetValue(C.GetItemField(1)->ValueDef()).AsInteger(), 3);
  EXPECT_EQ(Locate.FindRecordIndex(), 3);
  // Dropping the internal record loses nothing: the next find builds one again from the reader and
  // again gives record 3.
  Locate.ReleaseInternalRecord();
  EXPECT_EQ(Locate.FindRecordIndex(), 3);
}

namespace {
// Notes whether a display-text question came during an internal find.
class TTextGroupingController : public TTestControlDataController {
public:
  TTextGroupingController() : TTestControlDataController({TcxWideStringValueType::StaticClass(), IntType()}) {}
  // Counts only the questions asked while InternalFind() is true; the counter is mutable because
  // this override is const.
  bool ComparesDisplayText(TcxCustomDataField* AField) const override {
    if (InternalFind()) ++AskedInInternalFind;
    return TTestControlDataController::ComparesDisplayText(AField);
  }
  mutable Integer AskedInInternalFind = 0;
};
}  // namespace

// A deeper grouping level that compares display texts makes the group
// locate scan with that comparison switched off, whatever level it seeks.
TEST(GroupLocate, AnyGroupingFieldComparingTextsMakesItScan) {
  TTextGroupingController C;
  C.BeginUpdate();
  Integer K = 0;
  // K++ % 2 gives keys 0, 1, 0, 1, so texts "b" and "a" each pair with both keys and level 0 has
  // two groups.
  for (const char16_t* T : {u"b", u"a", u"b", u"a"}) C.AddRecord({Variant(String(T)), Variant(K++ % 2)});
  C.EndUpdate();
  C.SetItemGroupIndex(1, 0);
  C.SetItemGroupIndex(0, 1);
  // Both switches are needed for the level-1 text grouping to compare display texts, while the
  // locate seeks level 0 only.
  C.ShowsDisplayTextOrder = true;
  C.SetItemSortByDisplayText(0, true);
  TcxDataControllerGroupLocateObject Locate(&C);
  Locate.SetLevel(0);
  Locate.SetValue(C.GetItemField(1), Variant(Integer(1)));
  C.AskedInInternalFind = 0;
  // Either record with key 1, record 1 or 3, satisfies the check.
  EXPECT_EQ(C.GetValue(Locate.FindRecordIndex(), 1).AsInteger(), 1);
  EXPECT_GT(C.AskedInInternalFind, 0);
  EXPECT_FALSE(C.InternalFind());
}

TEST_F(SearchTest, ReadersLoadARecordFromAnotherRecordOrFromHeldValues) {
  TcxValueDef* Text = C.GetItemField(0)->ValueDef();
  TcxValueDef* Key = C.GetItemField(1)->ValueDef();
  const Integer Copy = C.AppendRecord();
  TcxValueDefRecordReader FromRecord(&C, 3);
  // The record reader copies record 3's values into the appended record.
  C.DataStorage()->LoadRecord(Copy, &FromRecord, false);
  EXPECT_EQ(VarToStr(C.GetValue(Copy, 0)), u"cherry");
  EXPECT_EQ(C.GetValue(Copy, 1).AsInteger(), 3);

  TcxValueDefUnboundReader Held;
  // Truncate(1) keeps only the value set first, so Key survives and Text reads back as Null; the
  // order of these two calls matters.
  Held.SetValue(Key, Variant(Integer(42)));
  Held.SetValue(Text, Variant(String(u"kiwi")));
  EXPECT_TRUE(VarIsNull(Held.GetValue(nullptr)));
  Held.Truncate(1);
  EXPECT_TRUE(VarIsNull(Held.GetValue(Text)));
  EXPECT_EQ(Held.GetValue(Key).AsInteger(), 42);
}

TEST_F(SearchTest, FilterValueList) {
  // A Null text in record 1 adds the blanks and non-blanks entries to item 0's list.
  C.SetValue(1, 0, Null());
  TcxDataFilterValueList List(C.Filter());
  List.Load(0);
  EXPECT_EQ(List.Items(0).Kind, fviAll);
  EXPECT_EQ(List.Items(1).Kind, fviCustom);
  EXPECT_NE(List.IndexOfKind(fviBlanks), -1);
  EXPECT_NE(List.IndexOfKind(fviNonBlanks), -1);
  C.SetValue(1, 0, Variant(String(u"banana")));
  List.Load(0);
  EXPECT_EQ(List.IndexOfKind(fviBlanks), -1);
  // With no Null left, the list holds the leading All and Custom entries plus one entry per
  // distinct text, and the five texts all differ.
  EXPECT_EQ(List.Count(), 2 + 5);
  // Strings are listed in the order of their texts, other values in theirs.
  EXPECT_TRUE(List.SortByDisplayText());
  List.Load(1);
  EXPECT_FALSE(List.SortByDisplayText());
  C.SetItemSortByDisplayText(1, true);  // the plain controller still compares values
  List.Load(1);
  EXPECT_FALSE(List.SortByDisplayText());
  // Only once the controller shows display-text order does the integer item's list sort by display
  // text.
  C.ShowsDisplayTextOrder = true;
  List.Load(1);
  EXPECT_TRUE(List.SortByDisplayText());
}

}  // namespace
