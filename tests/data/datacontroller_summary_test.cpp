// Footer and group summaries and their texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "data/cxDataSummary.h"
#include "data/cxDataUtils.h"
#include "platform/rtl/datetime.h"
#include "tests/data/datacontroller_test_double.h"

namespace {

// Items: 0 group text, 1 float value, 2 text value.
class SummaryTest : public ::testing::Test {
protected:
  // Four records: "a" with 2.0 and "pear", "a" with 8.0 and "apple", "b" with Null and "fig", and
  // "b" with 5.0 and a Null text. The float column sums to 15 with one Null.
  SummaryTest()
      : C({TcxWideStringValueType::StaticClass(), TcxFloatValueType::StaticClass(),
           TcxWideStringValueType::StaticClass()}) {
    C.BeginUpdate();
    C.AddRecord({Variant(String(u"a")), Variant(2.0), Variant(String(u"pear"))});
    C.AddRecord({Variant(String(u"a")), Variant(8.0), Variant(String(u"apple"))});
    C.AddRecord({Variant(String(u"b")), Null(), Variant(String(u"fig"))});
    C.AddRecord({Variant(String(u"b")), Variant(5.0), Null()});
    C.EndUpdate();
  }
  TcxDataSummary* S() { return C.Summary(); }
  // Replaces every footer item with one item of AKind on item AItem and returns its value, so each
  // call calculates for a single kind.
  Variant Footer(TcxSummaryKind AKind, Integer AItem = 1) {
    S()->FooterSummaryItems()->Clear();
    S()->FooterSummaryItems()->Add(C.GetItem(AItem), spFooter, AKind);
    return S()->FooterSummaryValues(0);
  }

  TTestControlDataController C;
};

TEST_F(SummaryTest, FooterKindsAndNullHandling) {
  // The sum is 2 + 8 + 5 = 15; the Null adds nothing.
  EXPECT_DOUBLE_EQ(Footer(skSum).AsDouble(), 15.0);
  EXPECT_DOUBLE_EQ(Footer(skMin).AsDouble(), 2.0);  // a Null never starts a minimum
  EXPECT_DOUBLE_EQ(Footer(skMax).AsDouble(), 8.0);
  // The count includes the Null record, giving 4.
  EXPECT_EQ(Footer(skCount).AsInteger(), 4);
  EXPECT_DOUBLE_EQ(Footer(skAverage).AsDouble(), 15.0 / 4);  // the Null counts as 0
  // Ignoring Nulls drops record 2, so the count is 3 and the average 15 / 3 = 5.
  S()->SetOptions({soNullIgnore});
  EXPECT_EQ(Footer(skCount).AsInteger(), 3);
  EXPECT_DOUBLE_EQ(Footer(skAverage).AsDouble(), 5.0);
  // skNone yields no value.
  EXPECT_TRUE(VarIsNull(Footer(skNone)));
}

// A summary handler gives back the running value and count; what it writes
// into the record's value is not summed.
TEST_F(SummaryTest, AHandlerWritingTheValueDoesNotChangeTheRecordsValue) {
  // Were 100 used for each record, the sum would be 400 and the maximum 100. The expected 15 and 8
  // show that the handler's write is dropped.
  S()->FooterSummaryItems()->OnSummary =
      TcxSummaryEvent(&C, [](TcxDataSummaryItems*, const TcxSummaryEventArguments&,
                             TcxSummaryEventOutArguments& Out) { Out.Value = Variant(100.0); });
  EXPECT_DOUBLE_EQ(Footer(skSum).AsDouble(), 15.0);
  EXPECT_DOUBLE_EQ(Footer(skMax).AsDouble(), 8.0);
  // The handler is cleared before the fixture's controller goes away.
  S()->FooterSummaryItems()->OnSummary = nullptr;
}

// Currency values use the currency display format for every kind that shows one.
TEST_F(SummaryTest, CurrencyFormatsOfEveryKind) {
  // F is the currency display format; each case builds the expected footer and group texts from
  // it.
  const String F = GetCurrencyDisplayFormat();
  const struct {
    TcxSummaryKind Kind;
    String Footer, Group;
  } cases[] = {
      {skSum, F + u";-" + F, u"SUM=" + F + u";SUM=-" + F},
      {skMin, u"MIN=" + F + u";MIN=-" + F, u"MIN=" + F + u";MIN=-" + F},
      {skMax, u"MAX=" + F + u";MAX=-" + F, u"MAX=" + F + u";MAX=-" + F},
      {skAverage, u"AVG=" + F + u";AVG=-" + F, u"AVG=" + F + u";AVG=-" + F},
  };
  TcxDataSummaryItems* Items = S()->FooterSummaryItems();
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Kind));
    // The third argument selects the footer form. A footer sum has no "SUM=" prefix, while group
    // texts always carry the kind's prefix; each form has a positive section and a negative
    // section after ";".
    EXPECT_EQ(Items->DefaultFormatText(varCurrency, c.Kind, true), c.Footer);
    EXPECT_EQ(Items->DefaultFormatText(varCurrency, c.Kind, false), c.Group);
  }
}

// Dates and other values have default formats of their own; a date is
// shown as its date, its time or both after the format's prefix.
TEST_F(SummaryTest, DateAndNumberFormatsOfEveryKind) {
  const struct {
    TcxSummaryKind Kind;
    const char16_t *DateFooter, *DateGroup, *OtherFooter, *OtherGroup;
  } cases[] = {
      {skSum, u"", u"SUM=", u"0.00;-0.00", u"SUM=0.00;SUM=-0.00"},
      {skMin, u"MIN=", u"MIN=", u"MIN=0.00;MIN=-0.00", u"MIN=0.00;MIN=-0.00"},
      {skMax, u"MAX=", u"MAX=", u"MAX=0.00;MAX=-0.00", u"MAX=0.00;MAX=-0.00"},
      {skCount, u"0", u"COUNT=0", u"0", u"COUNT=0"},
      {skAverage, u"AVG=", u"AVG=", u"AVG=0.00;AVG=-0.00", u"AVG=0.00;AVG=-0.00"},
      {skNone, u"", u"", u"", u""},
  };
  TcxDataSummaryItems* Items = S()->FooterSummaryItems();
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Kind));
    // A date format is only the kind's prefix, and a footer date sum has none at all; count
    // formats are the same for dates and numbers.
    EXPECT_EQ(Items->DefaultFormatText(varDate, c.Kind, true), c.DateFooter);
    EXPECT_EQ(Items->DefaultFormatText(varDate, c.Kind, false), c.DateGroup);
    EXPECT_EQ(Items->DefaultFormatText(varDouble, c.Kind, true), c.OtherFooter);
    EXPECT_EQ(Items->DefaultFormatText(varDouble, c.Kind, false), c.OtherGroup);
  }

  // Formatting a date value appends its date, its time or both to the "MAX=" prefix, depending on
  // which parts the value has; Null formats as an empty text.
  TcxDataSummaryItem* Item = Items->Add(C.GetItem(1), spFooter, skMax);
  const TDateTime Day = EncodeDate(2024, 3, 5), Time = EncodeTime(13, 30, 0, 0);
  EXPECT_EQ(Item->FormatValue(VarFromDateTime(Day), true), u"MAX=" + DateToStr(Day));
  EXPECT_EQ(Item->FormatValue(VarFromDateTime(Time), true), u"MAX=" + TimeToStr(Time));
  EXPECT_EQ(Item->FormatValue(VarFromDateTime(Day + Time), true), u"MAX=" + DateTimeToStr(Day + Time));
  EXPECT_EQ(Item->FormatValue(Null(), true), u"");
}

// Assigned from another controller, an item links the item of the same ID
// there, and the whole assignment gives one calculation.
TEST_F(SummaryTest, AssignTakesTheItemOfTheSameIdInOneCalculation) {
  TTestControlDataController Other({TcxWideStringValueType::StaticClass(), TcxFloatValueType::StaticClass(),
                                    TcxWideStringValueType::StaticClass()});
  Other.AddRecord({Variant(String(u"x")), Variant(40.0), Null()});
  // The source item sits on C's item 1 and the target on Other's item 2, with a different kind and
  // format.
  TcxDataSummaryItem* Source = S()->FooterSummaryItems()->Add(C.GetItem(1), spFooter, skMax, u"0.0");
  TcxDataSummaryItem* Target = Other.Summary()->FooterSummaryItems()->Add(Other.GetItem(2), spFooter, skCount);
  Integer Calculations = 0;
  // Counts the calculations Other's summary makes during the assignment.
  Other.Summary()->OnAfterSummary = TcxAfterSummaryEvent(&Other, [&](TcxDataSummary*) { ++Calculations; });
  Target->Assign(Source);
  // Assign relinks the target to Other's item 1 and copies the kind and format in one calculation,
  // giving the maximum over Other's single record, 40.
  EXPECT_EQ(Target->ItemLink(), Other.GetItem(1));
  EXPECT_EQ(Target->Kind(), skMax);
  EXPECT_EQ(Target->Format(), u"0.0");
  EXPECT_EQ(Calculations, 1);
  EXPECT_DOUBLE_EQ(Other.Summary()->FooterSummaryValues(0).AsDouble(), 40.0);
}

// Position is stored only where the collection does not fix it and it is
// not the default.
TEST_F(SummaryTest, PositionIsStoredOnlyWhenNotImplied) {
  // Group items default to spGroup, so there only spFooter is stored; footer items never store a
  // position, even when given spGroup.
  const struct {
    TcxDataSummaryItems* Items;
    TcxSummaryPosition Position;
    bool Stored;
  } cases[] = {
      {S()->DefaultGroupSummaryItems(), spGroup, false},
      {S()->DefaultGroupSummaryItems(), spFooter, true},
      {S()->FooterSummaryItems(), spFooter, false},
      {S()->FooterSummaryItems(), spGroup, false},
  };
  for (const auto& c : cases) {
    TcxDataSummaryItem* Item = c.Items->Add(C.GetItem(1), c.Position, skSum);
    // The item and its collection must agree on whether the position is stored.
    EXPECT_EQ(Item->IsPositionStored(), c.Stored) << StringToUTF8(c.Items->ClassName()) << " " << int(c.Position);
    EXPECT_EQ(c.Items->IsItemPositionStored(Item), c.Stored);
  }
}

// Assigning a summary takes its events and its collections' events.
TEST_F(SummaryTest, AssignTakesTheEvents) {
  TTestControlDataController Other({TcxWideStringValueType::StaticClass(), TcxFloatValueType::StaticClass(),
                                    TcxWideStringValueType::StaticClass()});
  Integer Summed = 0, After = 0;
  S()->FooterSummaryItems()->OnSummary = TcxSummaryEvent(
      &C, [&](TcxDataSummaryItems*, const TcxSummaryEventArguments&, TcxSummaryEventOutArguments&) { ++Summed; });
  // The same handler goes on the group collection, so the copy of both collections' events can be
  // checked.
  S()->DefaultGroupSummaryItems()->OnSummary = S()->FooterSummaryItems()->OnSummary;
  S()->OnAfterSummary = TcxAfterSummaryEvent(&C, [&](TcxDataSummary*) { ++After; });
  Other.Summary()->Assign(S());
  EXPECT_TRUE(bool(Other.Summary()->FooterSummaryItems()->OnSummary));
  EXPECT_TRUE(bool(Other.Summary()->DefaultGroupSummaryItems()->OnSummary));
  EXPECT_TRUE(bool(Other.Summary()->OnAfterSummary));
  // A standalone footer collection owned by Other's summary checks that a collection's own Assign
  // copies OnSummary.
  TcxDataFooterSummaryItems Copy(Other.Summary(), TcxDataSummaryItem::StaticClass());
  Copy.Assign(S()->FooterSummaryItems());
  EXPECT_TRUE(bool(Copy.OnSummary));
  // Every handler is cleared because they capture Summed and After by reference, and both end with
  // this test body.
  Other.Summary()->OnAfterSummary = nullptr;
  Other.Summary()->FooterSummaryItems()->OnSummary = nullptr;
  Other.Summary()->DefaultGroupSummaryItems()->OnSummary = nullptr;
  S()->OnAfterSummary = nullptr;
  S()->FooterSummaryItems()->OnSummary = nullptr;
  S()->DefaultGroupSummaryItems()->OnSummary = nullptr;
}

// A detail pattern controller calculates without telling OnAfterSummary.
TEST(AfterSummary, NotForAPatternController) {
  for (bool Pattern : {false, true}) {
    // Each pass builds a fresh controller; only the pattern flag differs between them.
    TTestControlDataController D({TcxFloatValueType::StaticClass()});
    D.SetIsPattern(Pattern);
    Integer After = 0;
    D.Summary()->OnAfterSummary = TcxAfterSummaryEvent(&D, [&](TcxDataSummary*) { ++After; });
    D.AddRecord({Variant(2.0)});
    // Adding the footer item calculates the summary, and OnAfterSummary hears of it only when the
    // controller is not a pattern.
    D.Summary()->FooterSummaryItems()->Add(D.GetItem(0), spFooter, skSum);
    EXPECT_EQ(After > 0, !Pattern) << Pattern;
    D.Summary()->OnAfterSummary = nullptr;
  }
}

// A summary calculated while the owner loads is told once, when it has loaded.
TEST(AfterSummary, WhileTheOwnerLoadsItWaitsForLoaded) {
  TComponent Owner(nullptr);
  TTestControlDataController D({TcxFloatValueType::StaticClass()}, &Owner);
  D.AddRecord({Variant(2.0)});
  D.Summary()->FooterSummaryItems()->Add(D.GetItem(0), spFooter, skSum);
  Integer After = 0;
  D.Summary()->OnAfterSummary = TcxAfterSummaryEvent(&D, [&](TcxDataSummary*) { ++After; });
  // While the owner loads, Calculate does not call OnAfterSummary; the call waits for Loaded.
  Owner.SetLoading(true);
  D.Summary()->Calculate();
  EXPECT_EQ(After, 0);
  Owner.SetLoading(false);
  D.Loaded();
  EXPECT_EQ(After, 1);
  D.Loaded();  // told once
  EXPECT_EQ(After, 1);
  D.Summary()->OnAfterSummary = nullptr;
}

TEST_F(SummaryTest, AveragesOfOnlyNulls) {
  // With every value Null, the average counts four Nulls as zeros, 0 / 4 = 0. Ignoring Nulls
  // leaves no records, so the average is Null.
  for (Integer R = 0; R < 4; ++R) C.SetValue(R, 1, Null());
  EXPECT_EQ(Footer(skAverage).AsInteger(), 0);
  S()->SetOptions({soNullIgnore});
  EXPECT_TRUE(VarIsNull(Footer(skAverage)));
}

TEST_F(SummaryTest, FooterFollowsDataChangesAndFilters) {
  // Sets up one footer sum item; later reads of FooterSummaryValues see the recalculated value.
  Footer(skSum);
  // Record 0 now holds 12, so the sum is 12 + 8 + 5 = 25.
  C.SetValue(0, 1, Variant(12.0));
  EXPECT_DOUBLE_EQ(S()->FooterSummaryValues(0).AsDouble(), 25.0);
  // The incremental filter on item 0 keeps the "b" records 2 and 3: Null plus 5 gives 5.
  C.ApplyIncrementalFilter(0, u"b");
  EXPECT_DOUBLE_EQ(S()->FooterSummaryValues(0).AsDouble(), 5.0);
  // Only one footer item exists, so index 1 has no value.
  EXPECT_TRUE(VarIsNull(S()->FooterSummaryValues(1)));
}

TEST_F(SummaryTest, GroupTexts) {
  S()->DefaultGroupSummaryItems()->Add(C.GetItem(1), spGroup, skSum);
  S()->DefaultGroupSummaryItems()->Add(C.GetItem(1), spGroup, skMin);
  // Grouping by item 0 gives group "a" with records 0 and 1, and group "b" with records 2 and 3.
  C.SetItemGroupIndex(0, 0);
  // Record 2 becomes 5, so "b" sums 5 + 5 = 10 with minimum 5, and "a" sums 2 + 8 = 10 with
  // minimum 2.
  C.SetValue(2, 1, Variant(5.0));
  ASSERT_EQ(C.Groups()->GetChildCount(-1), 2);
  EXPECT_EQ(S()->GroupSummaryText(0), u"(SUM=10.00, MIN=2.00)");
  EXPECT_EQ(S()->GroupSummaryText(1), u"(SUM=10.00, MIN=5.00)");
  S()->DefaultGroupSummaryItems()->SetSeparator(u";");
  // The item's own format replaces the default "MIN=0.00", prefix included, and the new separator
  // joins the texts.
  S()->DefaultGroupSummaryItems()->Items(1)->SetFormat(u"least 0");
  EXPECT_EQ(S()->GroupSummaryText(0), u"(SUM=10.00; least 2)");
  // There are no footer items, so the footer text is empty.
  EXPECT_EQ(S()->FooterSummaryTexts(0), u"");
}

TEST_F(SummaryTest, GroupsOrderedBySummary) {
  TcxDataSummaryItem* Sum = S()->DefaultGroupSummaryItems()->Add(C.GetItem(1), spGroup, skSum);
  C.SetItemGroupIndex(0, 0);  // a: 10, b: 5
  C.FocusRecord(3);
  // Ascending by group sum puts "b" first (5, with its Null counted as 0); the focus stays on
  // record 3, and its row lies in group "b".
  C.SetSortBySummary(Sum, soAscending);
  EXPECT_EQ(C.RowTexts(0).front(), "b");
  EXPECT_EQ(C.GetFocusedRecordIndex(), 3);
  EXPECT_EQ(C.RowTexts(0)[size_t(C.GetFocusedRowIndex())], "b");
  C.SetSortBySummary(Sum, soDescending);
  EXPECT_EQ(C.RowTexts(0).front(), "a");
  S()->DefaultGroupSummaryItems()->Clear();  // freeing the item ends the ordering
  EXPECT_EQ(C.SortBySummaryItem(), nullptr);
}

// Group summaries taken without a summary handler, on random records over
// two levels, must equal the ones taken with a handler that does nothing,
// Nulls counted or ignored; the groups of key 4 hold only Nulls.
TEST(GroupSummaries, WithoutAHandlerAgreeWithAHandlerThatDoesNothing) {
  TTestControlDataController D({TcxIntegerValueType::StaticClass(), TcxWideStringValueType::StaticClass(),
                                 TcxFloatValueType::StaticClass()});
  // The fixed seed makes the records the same on every run.
  std::mt19937 Random(777);
  D.BeginUpdate();
  for (Integer R = 0; R < 400; ++R) {
    // Key 5 gives a Null key, text 3 gives a Null text, and a zero Value or key 4 gives a Null
    // value. The conditional operator draws the random value only when the value is not Null.
    const unsigned Key = Random() % 6, Text = Random() % 4, Value = Random() % 10;
    D.AddRecord({Key == 5 ? Null() : Variant(Integer(Key)), Text == 3 ? Null() : Variant(String(1, Char(u'a' + Text))),
                 Value == 0 || Key == 4 ? Null() : Variant(double(Random() % 2000) / 8 - 100)});
  }
  D.EndUpdate();
  TcxDataGroupSummaryItems* Items = D.Summary()->DefaultGroupSummaryItems();
  for (TcxSummaryKind Kind : {skSum, skMin, skMax, skAverage, skCount}) Items->Add(D.GetItem(2), spGroup, Kind);
  // Regroups from scratch each time so the summaries are recalculated. Each group becomes one line
  // with its level and each value's variant type and text, so types are compared too.
  auto Summaries = [&] {
    D.ClearGrouping();
    D.SetItemGroupIndex(0, 0);
    D.SetItemGroupIndex(1, 1);
    std::vector<std::string> Result;
    TcxDataGroups* Groups = D.DataControllerInfo()->DataGroups();
    for (Integer G = 0; G < Groups->Count(); ++G) {
      const Variant Values = D.Summary()->GroupSummaryValues(G);
      std::string Line = std::to_string(Groups->Items(G)->Level) + ":";
      for (Integer I = 0; I < Items->Count(); ++I) {
        const Variant V = VarArrayGet(Values, {I});
        Line += " " + std::to_string(VarType(V)) + "=" + StringToUTF8(VarToStr(V));
      }
      Result.push_back(Line);
    }
    return Result;
  };
  for (bool NullIgnore : {false, true}) {
    D.Summary()->SetOptions(NullIgnore ? TcxSummaryOptions{soNullIgnore} : TcxSummaryOptions{});
    Items->OnSummary = nullptr;
    const std::vector<std::string> WithoutHandler = Summaries();
    // A handler that does nothing sends the calculation down the handler's path, which must give
    // identical lines.
    Items->OnSummary = TcxSummaryEvent(&D, [](TcxDataSummaryItems*, const TcxSummaryEventArguments&,
                                              TcxSummaryEventOutArguments&) {});
    const std::vector<std::string> GroupByGroup = Summaries();
    // Requiring more than 20 groups makes the comparison cover many groups.
    ASSERT_GT(WithoutHandler.size(), 20u);
    EXPECT_EQ(WithoutHandler, GroupByGroup) << "null ignore " << NullIgnore;
  }
  Items->OnSummary = nullptr;
}

// Group summaries of integer and float columns, on random records over two
// levels with Nulls, must equal the ones a plain loop takes over the raw
// values of each group's records: a Null counts (as 0 in sums and averages)
// unless Nulls are ignored, never sets a minimum or maximum, and a group of
// only Nulls sums to 0, or to Null when they are ignored.
TEST(GroupSummaries, AgreeWithAPlainLoopOverTheRawValues) {
  TTestControlDataController D({TcxIntegerValueType::StaticClass(), TcxWideStringValueType::StaticClass(),
                                 TcxIntegerValueType::StaticClass(), TcxFloatValueType::StaticClass()});
  std::mt19937 Random(2026);
  constexpr Integer Records = 600;
  // Raw keeps each record's values per column, indexed by record index since records are added in
  // order; nullopt marks a Null.
  std::vector<std::optional<double>> Raw[2];  // the integer and the float column
  D.BeginUpdate();
  for (Integer R = 0; R < Records; ++R) {
    const unsigned Key = Random() % 7, Text = Random() % 5;
    // Key 6 holds only Nulls; elsewhere one value in five is Null.
    const bool IntNull = Key == 6 || Random() % 5 == 0, FloatNull = Key == 6 || Random() % 5 == 0;
    // Integers range from -1000 to 1000, and floats are multiples of 1/64 from -700 upward.
    const Integer Int = Integer(Random() % 2001) - 1000;
    const double Float = double(Random() % 100000) / 64 - 700;
    Raw[0].push_back(IntNull ? std::nullopt : std::optional<double>(Int));
    Raw[1].push_back(FloatNull ? std::nullopt : std::optional<double>(Float));
    D.AddRecord({Variant(Integer(Key)), Text == 4 ? Null() : Variant(String(1, Char(u'a' + Text))),
                 IntNull ? Null() : Variant(Int), FloatNull ? Null() : Variant(Float)});
  }
  D.EndUpdate();
  // Items are added column by column, so column c's kind k sits at c * 5 + k in a group's value
  // array.
  const TcxSummaryKind Kinds[] = {skSum, skMin, skMax, skCount, skAverage};
  TcxDataGroupSummaryItems* Items = D.Summary()->DefaultGroupSummaryItems();
  for (Integer Column : {2, 3})
    for (TcxSummaryKind Kind : Kinds) Items->Add(D.GetItem(Column), spGroup, Kind);
  D.SetItemGroupIndex(0, 0);
  D.SetItemGroupIndex(1, 1);
  // Null when the plain loop finds no value.
  auto Expected = [&](const std::vector<Integer>& ARecords, Integer AColumn, TcxSummaryKind AKind,
                      bool ANullIgnore) -> std::optional<double> {
    // Count covers every record not skipped, Nulls included unless ignored, and Values covers only
    // non-Null ones, which alone set the minimum and maximum. A group of n Nulls gives count n,
    // sum 0 and average 0 but no minimum or maximum; with Nulls ignored it gives count 0 and Null
    // for the rest.
    double Sum = 0, Min = 1e300, Max = -1e300;
    Integer Count = 0, Values = 0;
    for (Integer R : ARecords) {
      const std::optional<double>& V = Raw[AColumn][size_t(R)];
      if (!V && ANullIgnore) continue;
      ++Count;
      if (!V) continue;
      ++Values;
      Sum += *V;
      Min = std::min(Min, *V);
      Max = std::max(Max, *V);
    }
    switch (AKind) {
      case skCount: return double(Count);
      case skSum: return Count > 0 ? std::optional<double>(Sum) : std::nullopt;
      case skAverage: return Count > 0 ? std::optional<double>(Sum / Count) : std::nullopt;
      case skMin: return Values > 0 ? std::optional<double>(Min) : std::nullopt;
      case skMax: return Values > 0 ? std::optional<double>(Max) : std::nullopt;
      default: return std::nullopt;
    }
  };
  TcxDataGroups* Groups = D.DataControllerInfo()->DataGroups();
  for (bool NullIgnore : {false, true}) {
    D.Summary()->SetOptions(NullIgnore ? TcxSummaryOptions{soNullIgnore} : TcxSummaryOptions{});
    // Seven keys with up to five texts each give many level-1 groups in addition to the level-0
    // groups.
    ASSERT_GT(Groups->Count(), 30);
    Integer OnlyNullGroups = 0;
    for (Integer G = 0; G < Groups->Count(); ++G) {
      std::vector<Integer> Records;
      D.DataControllerInfo()->GetRecordsOfGroup(G, Records);
      ASSERT_FALSE(Records.empty());
      // Groups whose integer column is all Null, which key 6 makes sure of, are counted so the
      // test shows it met such a group.
      if (std::none_of(Records.begin(), Records.end(), [&](Integer R) { return Raw[0][size_t(R)].has_value(); }))
        ++OnlyNullGroups;
      const Variant Values = D.Summary()->GroupSummaryValues(G);
      for (Integer Column : {0, 1})
        for (size_t K = 0; K < std::size(Kinds); ++K) {
          const Variant Got = VarArrayGet(Values, {Column * Integer(std::size(Kinds)) + Integer(K)});
          const std::optional<double> Want = Expected(Records, Column, Kinds[K], NullIgnore);
          SCOPED_TRACE("group " + std::to_string(G) + " column " + std::to_string(Column) + " kind " +
                       std::to_string(Kinds[K]) + " null ignore " + std::to_string(NullIgnore));
          ASSERT_EQ(VarIsNull(Got), !Want.has_value()) << StringToUTF8(VarToStr(Got));
          if (Want) {
            // The tolerance scales with the size of the expected value, so large sums may differ
            // by rounding.
            EXPECT_NEAR(Got.AsDouble(), *Want, 1e-9 * (1 + std::abs(*Want)));
          }
        }
    }
    EXPECT_GT(OnlyNullGroups, 0);
  }
}

// A group adds its records up in the order of the record list, as the
// footer does: float sums that depend on the order agree.
TEST(GroupSummaries, AGroupAddsItsRecordsInRecordListOrder) {
  TTestControlDataController D({TcxIntegerValueType::StaticClass(), TcxFloatValueType::StaticClass()});
  D.BeginUpdate();
  // Every record has key 0, so one group holds all four.
  for (double V : {1.0, 1.0, 1e16, -1e16}) D.AddRecord({Variant(Integer(0)), Variant(V)});
  D.EndUpdate();
  D.Summary()->FooterSummaryItems()->Add(D.GetItem(1), spFooter, skSum);
  D.Summary()->DefaultGroupSummaryItems()->Add(D.GetItem(1), spGroup, skSum);
  // Sorting makes the order of addition -1e16, 1, 1, 1e16. Here -1e16 + 1 rounds back to -1e16
  // twice, and adding 1e16 then gives 0. Insertion order would give 1 + 1 + 1e16 - 1e16 = 2, so
  // both results being 0 shows that both sums follow the sorted order.
  D.SetItemSortOrder(1, soAscending);  // -1e16, 1, 1, 1e16
  D.SetItemGroupIndex(0, 0);
  ASSERT_EQ(D.DataControllerInfo()->DataGroups()->Count(), 1);
  EXPECT_EQ(D.Summary()->FooterSummaryValues(0).AsDouble(), 0.0);
  EXPECT_EQ(VarArrayGet(D.Summary()->GroupSummaryValues(0), {0}).AsDouble(), 0.0);
}

// A summary whose position and accumulation steps are its own: group
// records reach both, for float sums, averages and counts too.
class TOwnStepsSummary : public TcxDataSummary {
  KORVANE_CLASS(TOwnStepsSummary, TcxDataSummary)
  using TcxDataSummary::TcxDataSummary;
  // Records each position asked for; the position in Skipped maps to record -1, which the
  // calculation drops.
  Integer RecordIndexOfPosition(Integer APosition) override {
    Positions.push_back(APosition);
    return APosition == Skipped ? -1 : TcxDataSummary::RecordIndexOfPosition(APosition);
  }
  // Counts each accumulation, one per item for each record taken.
  void AccumulateValue(TcxDataSummaryItem* AItem, Integer ARecordIndex, Integer& ACount, Variant& AValue) override {
    ++Accumulated;
    TcxDataSummary::AccumulateValue(AItem, ARecordIndex, ACount, AValue);
  }
  void CalculateGroupSummaries() override {
    ++GroupCalculations;
    TcxDataSummary::CalculateGroupSummaries();
  }
  std::vector<Integer> Positions;
  Integer Accumulated = 0, GroupCalculations = 0, Skipped = -1;
};

class TOwnStepsController : public TTestControlDataController {
public:
  // The summary is recreated once construction is done, because a virtual call made in the base
  // constructor would not reach this class's SummaryClass override.
  TOwnStepsController() : TTestControlDataController({TcxIntegerValueType::StaticClass(), TcxFloatValueType::StaticClass()}) {
    RecreateSummary();
  }
  TClass SummaryClass() const override { return TOwnStepsSummary::StaticClass(); }
  // The cast holds only because SummaryClass makes the summary a TOwnStepsSummary.
  TOwnStepsSummary* Own() { return static_cast<TOwnStepsSummary*>(Summary()); }
};

TEST(GroupSummaries, GroupRecordsGoThroughThePositionAndAccumulationSteps) {
  TOwnStepsController D;
  D.BeginUpdate();
  for (double V : {1.0, 2.0, 3.0, 4.0}) D.AddRecord({Variant(Integer(0)), Variant(V)});
  D.EndUpdate();
  for (TcxSummaryKind Kind : {skSum, skAverage, skCount})
    D.Summary()->DefaultGroupSummaryItems()->Add(D.GetItem(1), spGroup, Kind);
  D.SetItemGroupIndex(0, 0);
  D.Own()->Positions.clear();
  D.Own()->Accumulated = D.Own()->GroupCalculations = 0;
  // Position 0, record 0 with value 1, is skipped.
  D.Own()->Skipped = 0;
  D.Summary()->Calculate();
  EXPECT_EQ(D.Own()->GroupCalculations, 1);
  // Each position is asked once, not once per item.
  EXPECT_EQ(D.Own()->Positions, (std::vector<Integer>{0, 1, 2, 3}));
  EXPECT_EQ(D.Own()->Accumulated, 3 * 3);  // the skipped position adds nothing
  const Variant Values = D.Summary()->GroupSummaryValues(0);
  // Without record 0, the sum is 2 + 3 + 4 = 9, the average 9 / 3 = 3 and the count 3.
  EXPECT_DOUBLE_EQ(VarArrayGet(Values, {0}).AsDouble(), 9.0);
  EXPECT_DOUBLE_EQ(VarArrayGet(Values, {1}).AsDouble(), 3.0);
  EXPECT_EQ(VarArrayGet(Values, {2}).AsInteger(), 3);
}

// Group summary items, links and summary groups know their owners.
TEST_F(SummaryTest, TheCollectionsAnswerTheirOwners) {
  // The summary owns its three collections, and a summary group owns its links and its items.
  TcxDataSummaryGroup* Group = S()->SummaryGroups()->Add();
  EXPECT_EQ(S()->SummaryGroups()->GetOwner(), S());
  EXPECT_EQ(Group->Links()->GetOwner(), Group);
  EXPECT_EQ(Group->SummaryItems()->GetOwner(), Group);
  EXPECT_EQ(S()->DefaultGroupSummaryItems()->GetOwner(), S());
  EXPECT_EQ(S()->FooterSummaryItems()->GetOwner(), S());
}

// A collection of summary items may choose its own item for a position and
// its own rule for the records that count.
class TOwnRulesItems : public TcxDataSummaryItems {
  KORVANE_CLASS(TOwnRulesItems, TcxDataSummaryItems)
  using TcxDataSummaryItems::TcxDataSummaryItems;
  // Footer lookups are answered from the group items, and group lookups find nothing.
  TcxDataSummaryItem* FindItemForPosition(Integer AItemIndex, TcxSummaryPosition APosition) const override {
    return APosition == spFooter ? TcxDataSummaryItems::FindItemForPosition(AItemIndex, spGroup) : nullptr;
  }
  // Any Null record is refused, whatever the options.
  bool AcceptsRecord(const TcxSummaryOptions&, bool AIsNull, bool) const override { return !AIsNull; }
};

TEST_F(SummaryTest, ItemCollectionsChooseTheirItemForAPositionAndTheRecordsThatCount) {
  TOwnRulesItems Own(S(), TcxDataSummaryItem::StaticClass());
  TcxDataSummaryItem* Item = Own.Add(C.GetItem(1), spGroup, skSum);
  // The calls go through a base-class reference, so the overrides are reached virtually.
  const TcxDataSummaryItems& Items = Own;
  // Index 1 is C's item 1, which the group item is linked to.
  EXPECT_EQ(Items.FindItemForPosition(1, spFooter), Item);
  EXPECT_EQ(Items.FindItemForPosition(1, spGroup), nullptr);
  EXPECT_FALSE(Items.AcceptsRecord({}, true, false));
  // A non-Null record is accepted even when only selected records count.
  EXPECT_TRUE(Items.AcceptsRecord({soSelectedRecords}, false, true));
}

// Item 2 holds the texts "pear", "apple" and "fig" and one Null.
TEST_F(SummaryTest, TextValuesAreShownAsTextAndNeverRaise) {
  // Minimum and maximum of texts, and sums over texts among numbers.
  S()->FooterSummaryItems()->Add(C.GetItem(2), spFooter, skMin);
  S()->FooterSummaryItems()->Add(C.GetItem(2), spFooter, skMax);
  S()->FooterSummaryItems()->Add(C.GetItem(2), spFooter, skSum);
  S()->DefaultGroupSummaryItems()->Add(C.GetItem(2), spGroup, skMax);
  // Grouping by item 0 calculates the text summaries without raising.
  EXPECT_NO_THROW(C.SetItemGroupIndex(0, 0));
  // Texts compare as text, so "apple" is least and "pear" greatest; "pear" is group "a"'s maximum
  // too.
  EXPECT_EQ(S()->FooterSummaryTexts(0), u"MIN=apple");
  EXPECT_EQ(S()->FooterSummaryTexts(1), u"MAX=pear");
  EXPECT_NO_THROW(S()->FooterSummaryTexts(2));
  EXPECT_EQ(S()->GroupSummaryText(0), u"(MAX=pear)");
  C.BeginUpdate();
  // A number is put among item 2's texts inside an update, and the recalculation at EndUpdate must
  // not raise.
  C.SetValue(3, 2, Variant(7.5));
  EXPECT_NO_THROW(C.EndUpdate());
}

TEST_F(SummaryTest, ChangingOnlyTheFormatRepaintsWithoutRecalculating) {
  Footer(skSum);
  Integer Calculations = 0;
  S()->OnAfterSummary = TcxAfterSummaryEvent(&C, [&](TcxDataSummary*) { ++Calculations; });
  C.Notices.clear();
  // A format change posts only a "layout" notice and leaves the values as they are.
  S()->FooterSummaryItems()->Items(0)->SetFormat(u"0");
  EXPECT_EQ(Calculations, 0);
  EXPECT_EQ(C.Notices, (std::vector<std::string>{"layout"}));
  // A kind change recalculates, and the maximum 8 shown with format "0" gives "8".
  S()->FooterSummaryItems()->Items(0)->SetKind(skMax);
  EXPECT_EQ(Calculations, 1);
  EXPECT_EQ(S()->FooterSummaryTexts(0), u"8");
}

TEST_F(SummaryTest, AFailingSummaryHandlerStillLetsTheNoticesThrough) {
  Footer(skSum);
  // This handler raises after every calculation.
  S()->OnAfterSummary = TcxAfterSummaryEvent(&C, [](TcxDataSummary*) { throw Exception(u"handler failed"); });
  C.Notices.clear();
  // The exception leaves SetValue, yet the data notice was posted and record 0 kept its new value
  // 1.
  EXPECT_THROW(C.SetValue(0, 1, Variant(1.0)), Exception);
  EXPECT_EQ(C.Notices, (std::vector<std::string>{"data(0,1,0)"}));
  S()->OnAfterSummary = nullptr;
  // Record 0 holds 1, record 1 now 1, record 2 is still Null and record 3 holds 5, so the sum is 1
  // + 1 + 5 = 7.
  C.SetValue(1, 1, Variant(1.0));
  EXPECT_DOUBLE_EQ(S()->FooterSummaryValues(0).AsDouble(), 7.0);
}

TEST_F(SummaryTest, RemovingAnItemUnlinksItsSummaries) {
  Footer(skSum);
  // Removing item 1 keeps the footer item but leaves it without a field, and its value becomes
  // Null.
  C.RemoveItem(C.GetItem(1));
  EXPECT_EQ(S()->FooterSummaryItems()->Items(0)->Field(), nullptr);
  EXPECT_TRUE(VarIsNull(S()->FooterSummaryValues(0)));
}

}  // namespace
