// The tree list's settings: defaults, which writes lay the control out,
// clamped values, the view options' column flattening, the data options on
// the data controller, the preview, and assignment. Also a column's own
// options with their effects and its summary footer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/cxDataSummary.h"
#include "tests/treelist/treelist_view_fixture.h"
#include "treelist/cxTLControl.h"

namespace {

// A tree list that counts its layouts (OnLayoutChanged) and navigator refreshes.
struct TOptionsFixture : IcxNavigator {
  // The control under test. The constructor hooks its layout event and registers the fixture as
  // one of its navigators, so both counters see every change from construction on.
  TcxCustomTreeListControl List;
  // Counts OnLayoutChanged calls. LayoutsOf sets it back to zero, so after a measurement it holds
  // only the layouts of the last measured change.
  Integer Layouts = 0;
  // Counts RefreshNavigator calls from the control's navigator notifier. Nothing resets it, so a
  // test reads it as a total since construction.
  Integer Refreshes = 0;
  TOptionsFixture() {
    // The handler captures this. List is a member of the fixture and is destroyed with it, so the
    // handler never runs after the fixture is gone.
    List.OnLayoutChanged = TcxTreeListControlNotifyEvent(&List, [this](TcxCustomTreeListControl*) { ++Layouts; });
    // Registering makes the notifier call RefreshNavigator on this fixture. The data-options test
    // reads that count and removes the registration before the fixture leaves scope.
    List.NavigatorNotifier()->AddNavigator(this);
  }
  void RefreshNavigator() override { ++Refreshes; }
  // Layouts that AChange causes.
  Integer LayoutsOf(const std::function<void()>& AChange) {
    // Zeroing first keeps earlier layouts, such as those CreateColumn causes, out of the count.
    Layouts = 0;
    AChange();
    // Only layouts raised while AChange runs are counted.
    return Layouts;
  }
};

// Checks a freshly built control across its view, customizing, selection, behavior, data and
// preview options.
TEST(TreeListOptions, Defaults) {
  TcxCustomTreeListControl L;
  TcxTreeListOptionsView* V = L.OptionsView();
  // The raw bit set is compared as a whole, so an extra or missing default bit fails here even
  // when no named getter below reads it.
  EXPECT_EQ(V->Bits(), (1u << 3) | (1u << 5) | (1u << 7) | (1u << 9) | (1u << 13));
  EXPECT_TRUE(V->Headers() && V->ShowRoot() && V->Buttons() && V->UseNodeColorForIndent() &&
              V->UseImageIndexForSelected());
  EXPECT_EQ(V->IndicatorWidth(), 15);
  EXPECT_EQ(V->FixedSeparatorWidth(), 2);
  EXPECT_EQ(V->DropArrowColor(), TColor(0x00FF00));
  EXPECT_EQ(V->GridLineColor(), clDefault);
  EXPECT_EQ(V->TreeLineStyle(), tllsDot);
  EXPECT_EQ(V->BandLineCount(), 1);
  EXPECT_EQ(V->GridLines(), tlglNone);
  EXPECT_EQ(V->PaintStyle(), tlpsStandard);
  EXPECT_EQ(V->FixedSeparatorColor(), clDefault);
  EXPECT_EQ(V->TreeLineColor(), clDefault);
  EXPECT_EQ(V->CategorizedColumn(), nullptr);
  EXPECT_FALSE(V->CellAutoHeight() || V->CellEndEllipsis());
  EXPECT_EQ(V->CellTextMaxLineCount(), 0);
  EXPECT_EQ(V->ScrollBars(), ssBoth);
  EXPECT_EQ(V->ShowEditButtons(), ecsbNever);

  TcxTreeListOptionsCustomizing* C = L.OptionsCustomizing();
  EXPECT_TRUE(C->BandHorzSizing() && C->BandMoving() && C->BandVertSizing() && C->ColumnCustomizing() &&
              C->ColumnHorzSizing() && C->ColumnMoving() && C->BandCustomizing() && C->ColumnVertSizing());
  EXPECT_FALSE(C->DynamicSizing() || C->RowSizing());

  TcxTreeListOptionsSelection* S = L.OptionsSelection();
  EXPECT_TRUE(S->CellSelect() && S->HideFocusRect() && S->InvertSelect());
  EXPECT_FALSE(S->HideSelection() || S->MultiSelect());

  TcxTreeListOptionsBehavior* B = L.OptionsBehavior();
  EXPECT_TRUE(B->DragCollapse() && B->DragExpand() && B->ShowHourGlass() && B->ConfirmDelete() && B->MultiSort() &&
              B->Sorting() && B->AutomateLeftMostIndent() && B->ExpandOnDblClick());
  EXPECT_FALSE(B->ExpandOnIncSearch() || B->AutoDragCopy() || B->HotTrack() || B->DragFocusing());
  EXPECT_EQ(B->WaitForExpandNodeTime(), 500);
  EXPECT_EQ(B->ChangeDelay(), 0);
  // DragDropText and FocusCellOnCycle are plain fields, not getters, so they are read without a
  // call.
  EXPECT_FALSE(B->DragDropText || B->FocusCellOnCycle || B->IncSearch());
  EXPECT_EQ(B->IncSearchItem(), nullptr);

  TcxTreeListOptionsData* D = L.OptionsData();
  EXPECT_TRUE(D->Deleting() && D->Editing());
  EXPECT_FALSE(D->Inserting() || D->AnsiSort() || D->CaseInsensitive() || D->SummaryNullIgnore());

  TcxTreeListPreview* P = L.Preview();
  EXPECT_TRUE(P->AutoHeight());
  EXPECT_EQ(P->LeftIndent(), 3);
  EXPECT_EQ(P->RightIndent(), 5);
  EXPECT_EQ(P->MaxLineCount(), 3);
  EXPECT_EQ(P->Place(), tlppBottom);
  EXPECT_EQ(P->Column(), nullptr);
  // Active is checked apart from Visible. Later tests show Active is true with a column and
  // Visible set, and false again once that column is freed.
  EXPECT_FALSE(P->Visible() || P->Active());
}

// Each case gets a fresh fixture with one column and counts the layouts its change causes, so no
// case carries state into another.
TEST(TreeListOptions, WhichWritesLayTheControlOut) {
  struct TCase {
    const char* Name;
    std::function<void(TcxCustomTreeListControl&)> Change;
    // The expected count adds up every write in the change. For example, the indicator turned on
    // (1) plus a width written while it shows (1) gives 2.
    Integer Layouts;
  };
  // Writes that store a value without changing what is shown expect 0: a bit already set, a width
  // or colour for a part that is off, and customizing and behavior bits.
  const TCase Cases[] = {
      {"a view bit", [](auto& L) { L.OptionsView()->SetFooter(true); }, 1},
      {"the same bit again", [](auto& L) { L.OptionsView()->SetHeaders(true); }, 0},
      {"indicator width, indicator off", [](auto& L) { L.OptionsView()->SetIndicatorWidth(30); }, 0},
      {"indicator width, indicator on",
       [](auto& L) {
         // Turning the indicator on lays out once. The width write after it lays out again because
         // the indicator now shows.
         L.OptionsView()->SetIndicator(true);
         L.OptionsView()->SetIndicatorWidth(30);
       },
       2},
      {"grid line colour without grid lines", [](auto& L) { L.OptionsView()->SetGridLineColor(clRed); }, 0},
      {"grid line colour with grid lines",
       [](auto& L) {
         // The same pattern as the indicator: grid lines on count 1, and the colour adds 1 more
         // because lines are now drawn.
         L.OptionsView()->SetGridLines(tlglBoth);
         L.OptionsView()->SetGridLineColor(clRed);
       },
       2},
      {"band line count without bands", [](auto& L) { L.OptionsView()->SetBandLineCount(3); }, 0},
      {"paint style", [](auto& L) { L.OptionsView()->SetPaintStyle(tlpsCategorized); }, 1},
      {"a selection bit", [](auto& L) { L.OptionsSelection()->SetHideSelection(true); }, 1},
      {"multi-select", [](auto& L) { L.OptionsSelection()->SetMultiSelect(true); }, 1},
      {"a customizing bit", [](auto& L) { L.OptionsCustomizing()->SetColumnMoving(false); }, 0},
      {"a behavior bit", [](auto& L) { L.OptionsBehavior()->SetHotTrack(true); }, 0},
      {"a data bit", [](auto& L) { L.OptionsData()->SetInserting(true); }, 1},
      {"preview indent, preview inactive", [](auto& L) { L.Preview()->SetLeftIndent(9); }, 0},
      {"preview column while hidden: kept, laid out", [](auto& L) { L.Preview()->SetColumn(L.GetColumn(0)); }, 1},
      {"preview indent, preview active",
       [](auto& L) {
         // Setting the column while hidden counts 1, as in the case above. Making the preview
         // visible counts another, and the indent written while the preview is active a third, for
         // 3.
         L.Preview()->SetColumn(L.GetColumn(0));
         L.Preview()->SetVisible(true);
         L.Preview()->SetLeftIndent(9);
       },
       3},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TOptionsFixture F;
    // The column exists before counting starts, so the preview cases have column 0 to take. Its
    // own layouts are cleared by LayoutsOf.
    F.List.CreateColumn();
    EXPECT_EQ(F.LayoutsOf([&] { Case.Change(F.List); }), Case.Layouts);
  }
}

// Out-of-range values are clamped by the setters, so the getters never return them.
TEST(TreeListOptions, ValuesAreClampedWhenSet) {
  TcxCustomTreeListControl L;
  L.OptionsBehavior()->SetWaitForExpandNodeTime(-200);  // no negative waiting time is kept
  EXPECT_EQ(L.OptionsBehavior()->WaitForExpandNodeTime(), 0);
  // A delay clamped to 0 leaves the change timer disabled. A positive delay becomes the timer's
  // interval and enables it, so 250 gives Interval 250.
  L.OptionsBehavior()->SetChangeDelay(-5);
  EXPECT_EQ(L.OptionsBehavior()->ChangeDelay(), 0);
  EXPECT_FALSE(L.ChangeTimer()->Enabled());
  L.OptionsBehavior()->SetChangeDelay(250);
  EXPECT_EQ(L.ChangeTimer()->Interval(), 250u);
  EXPECT_TRUE(L.ChangeTimer()->Enabled());
  L.OptionsView()->SetIndicatorWidth(-1);
  L.OptionsView()->SetFixedSeparatorWidth(-1);
  // BandLineCount has a floor of 1, not 0: writing 0 reads back as 1.
  L.OptionsView()->SetBandLineCount(0);
  EXPECT_EQ(L.OptionsView()->IndicatorWidth(), 0);
  EXPECT_EQ(L.OptionsView()->FixedSeparatorWidth(), 0);
  EXPECT_EQ(L.OptionsView()->BandLineCount(), 1);
  L.Preview()->SetLeftIndent(-3);
  // MaxLineCount -1 clamps to 0, the same floor LeftIndent has.
  L.Preview()->SetMaxLineCount(-1);
  EXPECT_EQ(L.Preview()->LeftIndent(), 0);
  EXPECT_EQ(L.Preview()->MaxLineCount(), 0);
}

// Turned on by its setter or by taking another tree's view options alike.
TEST(TreeListOptions, HeaderSingleLineFlattensTheColumns) {
  struct TCase {
    const char* Name;
    std::function<void(TcxCustomTreeListControl&)> TurnOn;
  };
  const TCase Cases[] = {
      {"setter", [](TcxCustomTreeListControl& L) { L.OptionsView()->SetHeaderSingleLine(true); }},
      {"assignment",
       [](TcxCustomTreeListControl& L) {
         // Other is a separate control. Assign copies its view options, and the test expects that
         // to flatten L's columns too, not just store the bit.
         TcxCustomTreeListControl Other;
         Other.OptionsView()->SetHeaderSingleLine(true);
         L.OptionsView()->Assign(Other.OptionsView());
       }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TcxCustomTreeListControl L;
    TcxTreeListColumn* A = L.CreateColumn();
    TcxTreeListColumn* B = L.CreateColumn();
    TcxTreeListColumn* C = L.CreateColumn();
    // These moves spread the three columns over several rows, with C three lines tall, so the
    // flattening has something to undo.
    L.SetColumnPosition(B, 0, true, 1);
    C->SetRowIndex(2);
    C->SetLineCount(3);
    Case.TurnOn(L);
    // Both ways of turning the option on must read back as on before the layout is checked.
    EXPECT_TRUE(L.OptionsView()->HeaderSingleLine());
    for (TcxTreeListColumn* X : {A, B, C}) {
      EXPECT_EQ(X->Position().RowIndex, 0);
      EXPECT_EQ(X->Position().LineCount, 1);
    }
    // One row, places in the order of the old rows.
    EXPECT_EQ(A->Position().ColIndex, 0);
    EXPECT_EQ(B->Position().ColIndex, 1);
    EXPECT_EQ(C->Position().ColIndex, 2);
  }
}

// Reset returns the view bits to the headers bit alone, not to the constructor's five bits checked
// in Defaults, and puts the indicator width back to 15.
TEST(TreeListOptions, ResetAndCategorizedColumn) {
  TcxCustomTreeListControl L;
  L.OptionsView()->SetFooter(true);
  L.OptionsView()->SetIndicatorWidth(40);
  L.OptionsView()->Reset();
  EXPECT_EQ(L.OptionsView()->Bits(), 1u << TcxTreeListOptionsView::HeadersBit);
  EXPECT_EQ(L.OptionsView()->IndicatorWidth(), 15);

  EXPECT_EQ(L.OptionsView()->CategorizedColumn(), nullptr);
  TcxTreeListColumn* A = L.CreateColumn();
  TcxTreeListColumn* B = L.CreateColumn();
  EXPECT_EQ(L.OptionsView()->CategorizedColumn(), A);  // the first visible column stands in
  A->SetVisible(false);
  EXPECT_EQ(L.OptionsView()->CategorizedColumn(), B);
  L.OptionsView()->SetCategorizedColumn(A);
  EXPECT_EQ(L.OptionsView()->CategorizedColumn(), A);
  delete A;  // a freed column is forgotten
  EXPECT_EQ(L.OptionsView()->CategorizedColumn(), B);
}

TEST(TreeListOptions, DataOptionsReachTheDataControllerAndTheNavigators) {
  TOptionsFixture F;
  TcxTreeListOptionsData* D = F.List.OptionsData();
  // Inserting and Deleting each refresh the navigators once, so these two writes give Refreshes 2.
  D->SetInserting(true);
  D->SetDeleting(false);
  EXPECT_EQ(F.Refreshes, 2);
  // AnsiSort and CaseInsensitive map to separate data-controller options, so clearing one leaves
  // the other set.
  D->SetAnsiSort(true);
  D->SetCaseInsensitive(true);
  EXPECT_TRUE(F.List.DataController()->HasOption(dcoCompareLocaleAware));
  EXPECT_TRUE(F.List.DataController()->HasOption(dcoCompareIgnoreCase));
  D->SetAnsiSort(false);
  EXPECT_FALSE(F.List.DataController()->HasOption(dcoCompareLocaleAware));
  EXPECT_TRUE(D->CaseInsensitive());
  D->SetSummaryNullIgnore(true);
  // SummaryNullIgnore is compared as an exact option set, so the summary holds soNullIgnore and
  // nothing else.
  EXPECT_EQ(F.List.DataController()->Summary()->Options(), TcxSummaryOptions{soNullIgnore});
  D->SetSummaryNullIgnore(false);
  EXPECT_TRUE(F.List.DataController()->Summary()->Options().empty());
  // The fixture removes itself from the notifier before it goes out of scope.
  F.List.NavigatorNotifier()->RemoveNavigator(&F);
}

// Both controls get two columns because column references are copied by index. Every check expects
// To's own second column, never one of From's.
TEST(TreeListOptions, AssignmentCopiesEverySetting) {
  TcxCustomTreeListControl From, To;
  From.CreateColumn();
  From.CreateColumn();
  To.CreateColumn();
  TcxTreeListColumn* ToSecond = To.CreateColumn();
  From.OptionsView()->SetGridLines(tlglHorz);
  // From's column 1 as the categorized column must come out as To's column 1, ToSecond.
  From.OptionsView()->SetCategorizedColumn(From.GetColumn(1));
  From.OptionsView()->SetIndicator(true);
  From.OptionsSelection()->SetMultiSelect(true);
  From.OptionsSelection()->SetCellSelect(false);
  From.OptionsCustomizing()->SetRowSizing(true);
  From.OptionsBehavior()->SetWaitForExpandNodeTime(80);
  From.OptionsBehavior()->SetChangeDelay(120);
  From.OptionsBehavior()->SetHotTrack(true);
  From.OptionsBehavior()->SetIncSearch(true);
  From.OptionsBehavior()->SetIncSearchItem(From.GetColumn(1));
  From.OptionsData()->SetInserting(true);
  From.OptionsData()->SetSummaryNullIgnore(true);
  From.Preview()->SetColumn(From.GetColumn(1));
  From.Preview()->SetVisible(true);
  From.Preview()->SetPlace(tlppTop);

  // Writing the view and behavior options assigns them.
  To.SetOptionsView(From.OptionsView());
  // Selection, customizing, data and preview are copied through Assign on the target's own option
  // objects. View and behavior go through the control's setters.
  To.OptionsSelection()->Assign(From.OptionsSelection());
  To.OptionsCustomizing()->Assign(From.OptionsCustomizing());
  To.SetOptionsBehavior(From.OptionsBehavior());
  To.OptionsData()->Assign(From.OptionsData());
  To.Preview()->Assign(From.Preview());

  EXPECT_EQ(To.OptionsView()->GridLines(), tlglHorz);
  EXPECT_EQ(To.OptionsView()->CategorizedColumn(), ToSecond);
  EXPECT_TRUE(To.OptionsView()->Indicator());
  // MultiSelect is read through the control's IsMultiSelect, so the copy must reach the control's
  // own selection state, not only the option bit.
  EXPECT_TRUE(To.IsMultiSelect());
  EXPECT_FALSE(To.OptionsSelection()->CellSelect());
  EXPECT_TRUE(To.OptionsCustomizing()->RowSizing());
  EXPECT_EQ(To.OptionsBehavior()->WaitForExpandNodeTime(), 80);
  EXPECT_EQ(To.OptionsBehavior()->ChangeDelay(), 120);
  EXPECT_TRUE(To.OptionsBehavior()->HotTrack());
  // Like the preview column below: never a column of the source control,
  // which may go first.
  EXPECT_EQ(To.OptionsBehavior()->IncSearchItem(), ToSecond);
  EXPECT_TRUE(To.OptionsData()->Inserting());
  EXPECT_TRUE(To.OptionsData()->SummaryNullIgnore());
  // The preview column is the target's column of the same index.
  EXPECT_EQ(To.Preview()->Column(), ToSecond);
  // Only the column and Visible were set on From, yet To's preview is active after the copy.
  EXPECT_TRUE(To.Preview()->Active());
  EXPECT_EQ(To.Preview()->Place(), tlppTop);
}

// Deleting the preview column clears it and deactivates the preview, even though Visible stays as
// it was set.
TEST(TreeListOptions, AFreedPreviewColumnLeavesThePreview) {
  TcxCustomTreeListControl L;
  TcxTreeListColumn* C = L.CreateColumn();
  L.Preview()->SetColumn(C);
  L.Preview()->SetVisible(true);
  delete C;
  EXPECT_EQ(L.Preview()->Column(), nullptr);
  EXPECT_FALSE(L.Preview()->Active());
}

// ---- Column options -----------------------------------------------------------------------------

TEST(TreeListColumnOptions, DefaultsAndEachOwnOptionLaysTheControlOutOnAChange) {
  // Checks the column option defaults. Then, for each setter-backed option, writing the same value
  // lays out nothing and flipping it lays out once.
  TOptionsFixture F;
  TcxTreeListColumnOptions* O = F.List.CreateColumn()->Options();
  // Customizing, Focusing, Moving, Sorting and TabStop are plain fields; only the options with
  // setters take part in the layout cases below.
  EXPECT_TRUE(O->CellEndEllipsis() && O->Sizing() && O->Customizing && O->Editing() && O->Focusing &&
              O->IncSearch() && O->Moving && O->Sorting && O->TabStop);
  EXPECT_FALSE(O->Footer() || O->Hidden());
  EXPECT_EQ(O->ShowEditButtons(), eisbDefault);

  struct TCase {
    const char* Name;
    std::function<bool()> Get;
    std::function<void(bool)> Set;
  };
  // The lambdas capture O by value. The pointer stays valid because its column belongs to F.List
  // for the whole test.
  const TCase Cases[] = {
      {"CellEndEllipsis", [O] { return O->CellEndEllipsis(); }, [O](bool V) { O->SetCellEndEllipsis(V); }},
      {"Sizing", [O] { return O->Sizing(); }, [O](bool V) { O->SetSizing(V); }},
      {"Footer", [O] { return O->Footer(); }, [O](bool V) { O->SetFooter(V); }},
      {"Hidden", [O] { return O->Hidden(); }, [O](bool V) { O->SetHidden(V); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Old is the option's current value, so the cases hold whatever its default is. For example,
    // Footer false: writing false counts 0, writing true counts 1.
    const bool Old = Case.Get();
    EXPECT_EQ(F.LayoutsOf([&] { Case.Set(Old); }), 0);
    EXPECT_EQ(F.LayoutsOf([&] { Case.Set(!Old); }), 1);
    EXPECT_EQ(Case.Get(), !Old);
    // Writing the old value back makes the next case start from the defaults; this layout is not
    // counted.
    Case.Set(Old);
  }
}

TEST(TreeListColumnOptions, RestoreDefaultsAllowsEverythingAndAssignCopies) {
  TcxCustomTreeListControl L;
  TcxTreeListColumn* C = L.CreateColumn();
  TcxTreeListColumnOptions* O = C->Options();
  // The chained assignment sets all five plain fields to false.
  O->Sorting = O->Customizing = O->TabStop = O->Focusing = O->Moving = false;
  O->SetEditing(false);
  O->SetSizing(false);
  O->SetFooter(true);
  O->SetHidden(true);
  O->SetCellEndEllipsis(false);

  TcxTreeListColumn* Copy = L.CreateColumn();
  // Assign copies both the setter-backed and the plain fields, so Sizing, CellEndEllipsis and
  // Moving come across as false.
  Copy->Options()->Assign(O);
  EXPECT_FALSE(Copy->Options()->Sizing() || Copy->Options()->CellEndEllipsis() || Copy->Options()->Moving);
  EXPECT_TRUE(Copy->Options()->Footer() && Copy->Options()->Hidden());

  O->RestoreDefaults();
  EXPECT_TRUE(O->Sorting && O->Customizing && O->TabStop && O->Focusing && O->Moving && O->Editing() && O->Sizing());
  // What the user asked to show or keep out is not a permission: it stays.
  EXPECT_TRUE(O->Footer() && O->Hidden());
  // CellEndEllipsis is true by default, yet it keeps its false value through RestoreDefaults.
  EXPECT_FALSE(O->CellEndEllipsis());
  // The column's own RestoreDefaults restores its options too.
  Copy->RestoreDefaults();
  EXPECT_TRUE(Copy->Options()->Sizing() && Copy->Options()->Moving);
}

// All four view/column combinations run on one fixture. Each case writes both flags, so the order
// of the cases does not matter.
TEST(TreeListColumnOptions, ACellEndsInAnEllipsisOnlyWhenTheViewAndTheColumnBothSaySo) {
  TTreeViewFixture F;
  struct TCase {
    bool View, Column, Expected;
  };
  for (const TCase& Case : {TCase{false, true, false}, TCase{true, true, true}, TCase{true, false, false},
                            TCase{false, false, false}}) {
    SCOPED_TRACE(testing::Message() << "view " << Case.View << " column " << Case.Column);
    F.View()->SetCellEndEllipsis(Case.View);
    F.Column(0)->Options()->SetCellEndEllipsis(Case.Column);
    // The cell is looked up after both writes, so it is checked against the flags of this case.
    TcxEditCellViewInfo* Cell = F.Row(F.A)->CellOfColumn(F.Column(0));
    ASSERT_NE(Cell, nullptr);
    EXPECT_EQ(Cell->IsEndEllipsis(), Case.Expected);
    // The other column keeps its own default.
    EXPECT_EQ(F.Row(F.A)->CellOfColumn(F.Column(1))->IsEndEllipsis(), Case.View);
  }
}

// ---- Column summary footer ----------------------------------------------------------------------

TEST(TreeListColumnSummaryFooter, KindAndFormatLiveInTheDataControllersFooterItem) {
  // C gets the summary. The second column later takes a copy of it through Assign.
  TcxCustomTreeListControl L;
  TcxTreeListColumn* C = L.CreateColumn();
  L.CreateColumn();
  TcxDataFooterSummaryItems* Items = L.DataController()->Summary()->FooterSummaryItems();
  TcxTreeListColumnSummaryFooter* S = C->SummaryFooter();
  EXPECT_EQ(S->Kind(), skNone);
  EXPECT_EQ(S->AlignHorz(), taLeftJustify);
  EXPECT_EQ(S->AlignVert(), vaTop);
  EXPECT_FALSE(S->MultiLine() || S->IsFormatStored());

  // A format without a kind makes no item; it is kept for the item a kind makes.
  S->SetFormat(u"合计 0");
  EXPECT_EQ(Items->Count(), 0);
  EXPECT_EQ(S->Format(), u"合计 0");
  // Setting a kind creates one footer item linked to C. The item carries the format stored earlier
  // and sits at the footer position.
  S->SetKind(skSum);
  ASSERT_EQ(Items->Count(), 1);
  EXPECT_EQ(Items->IndexOfItemLink(C), 0);
  EXPECT_EQ(Items->Items(0)->Kind(), skSum);
  EXPECT_EQ(Items->Items(0)->Format(), u"合计 0");
  EXPECT_EQ(Items->Items(0)->Position(), spFooter);

  // Reading answers from the item, whoever changed it.
  Items->Items(0)->SetKind(skMax);
  Items->Items(0)->SetFormat(u"最大 0");
  EXPECT_EQ(S->Kind(), skMax);
  EXPECT_EQ(S->Format(), u"最大 0");
  // Changing the kind again reuses the one item instead of adding another.
  S->SetKind(skCount);
  EXPECT_EQ(Items->Count(), 1);
  EXPECT_EQ(Items->Items(0)->Kind(), skCount);

  // skNone frees the item; its format stays with the column for the next kind.
  S->SetKind(skNone);
  EXPECT_EQ(Items->Count(), 0);
  EXPECT_EQ(S->Kind(), skNone);
  // IsFormatStored became true once a format was set, and stays true after skNone frees the item.
  EXPECT_TRUE(S->IsFormatStored());
  // The new item takes the format last read from the old item, the one written on the item
  // directly, not the one first set on the column.
  S->SetKind(skMin);
  ASSERT_EQ(Items->Count(), 1);
  EXPECT_EQ(Items->Items(0)->Format(), u"最大 0");

  // Another column's footer copies kind, format and layout into its own item.
  TcxTreeListColumn* Other = L.GetColumn(1);
  // Alignment and MultiLine are set before Assign, so the checks show the copy carries layout as
  // well as kind and format.
  S->SetAlignHorz(taRightJustify);
  S->SetMultiLine(true);
  Other->SummaryFooter()->Assign(S);
  // Other gets an item of its own beside C's, making two.
  ASSERT_EQ(Items->Count(), 2);
  EXPECT_EQ(Other->SummaryFooter()->Kind(), skMin);
  EXPECT_EQ(Other->SummaryFooter()->Format(), u"最大 0");
  EXPECT_EQ(Other->SummaryFooter()->AlignHorz(), taRightJustify);
  EXPECT_TRUE(Other->SummaryFooter()->MultiLine());

  // A freed column takes its item along.
  delete Other;
  // After Other is deleted, C's item is still the first and only one.
  EXPECT_EQ(Items->Count(), 1);
  EXPECT_EQ(Items->IndexOfItemLink(C), 0);
}

// The view footer puts a footer item in the layout for each column. The column's own Footer option
// decides whether that item shows.
TEST(TreeListColumnSummaryFooter, TheFooterCellShowsTheSummaryWhenTheColumnAsksForIt) {
  TTreeViewFixture F;
  F.View()->SetFooter(true);
  TcxTreeListColumn* Note = F.Column(1);
  Note->SummaryFooter()->SetKind(skCount);
  // Searches the current layout's footer items for the column's item, calling F.Layout() on each
  // lookup, and returns null if none matches.
  auto FooterOf = [&F](TcxTreeListColumn* AColumn) -> TcxTreeListFooterItemViewInfo* {
    for (const auto& Item : F.Layout()->FooterItems())
      if (Item->Column == AColumn) return Item.get();
    return nullptr;
  };
  // Without the column's Footer option its footer cell does not show.
  ASSERT_NE(FooterOf(Note), nullptr);
  EXPECT_FALSE(FooterOf(Note)->Visible());

  Note->Options()->SetFooter(true);
  Note->SummaryFooter()->SetAlignHorz(taRightJustify);
  Note->SummaryFooter()->SetAlignVert(vaBottom);
  // Looked up again after the changes, not reused from the earlier lookup.
  TcxTreeListFooterItemViewInfo* Item = FooterOf(Note);
  ASSERT_NE(Item, nullptr);
  EXPECT_TRUE(Item->Visible());
  // The count of the six nodes, laid out as the summary footer says.
  EXPECT_EQ(Item->Text, Note->SummaryFooter()->Text());
  // On failure the message prints the footer text in UTF-8.
  EXPECT_NE(Item->Text.find(u"6"), String::npos) << StringToUTF8(Item->Text);
  EXPECT_EQ(Item->AlignHorz, taRightJustify);
  EXPECT_EQ(Item->AlignVert, vaBottom);
  EXPECT_FALSE(FooterOf(F.Column(0))->Visible());

  // A footer text wider than the column widens the column's least width for a fit.
  const Integer Before = Note->GetMinHeaderFooterWidth();
  Note->SummaryFooter()->SetFormat(u"节点总数 0 个，全部计入本列的页脚");
  EXPECT_GT(Note->GetMinHeaderFooterWidth(), Before);
  EXPECT_GE(Note->GetMinHeaderFooterWidth(), TextWidthInFont(F.Tree->Font(), Note->SummaryFooter()->Text()));
}

// A picture of a footer with two summaries and of a cell too narrow for its
// text, with and without the column's ellipsis.
TEST(TreeListColumnSummaryFooter, PictureOfTheFooterAndOfAnEllipsisCell) {
  TTreeViewFixture F;
  F.View()->SetFooter(true);
  F.View()->SetCellEndEllipsis(true);
  for (Integer I = 0; I < 2; ++I) F.Column(I)->Options()->SetFooter(true);
  F.Column(0)->SummaryFooter()->SetKind(skCount);
  F.Column(0)->SummaryFooter()->SetFormat(u"共 0 项");
  F.Column(1)->SummaryFooter()->SetKind(skCount);
  F.Column(1)->SummaryFooter()->SetAlignHorz(taRightJustify);
  // A long note in A's second column, narrowed to 90, cannot fit, so the two pictures differ in
  // how that cell ends.
  F.A->SetValues(TTreeViewFixture::NoteItem, Variant(String(u"一段很长很长的说明文字，放不进这一列")));
  F.Column(1)->SetWidth(90);
  F.Layout();
  // Two pictures differ only in column 1's own ellipsis option; both are saved to files for
  // viewing.
  auto On = F.Shot();
  On->SaveToFile(u"/tmp/korvane_tl_footer_ellipsis.png");
  F.Column(1)->Options()->SetCellEndEllipsis(false);
  F.Layout();
  auto Off = F.Shot();
  Off->SaveToFile(u"/tmp/korvane_tl_footer_no_ellipsis.png");

  // The footer cells carry their texts.
  Integer DarkInFooter = 0;
  // Counts pixels in each footer cell's clip rectangle whose lowest RGB byte is below 0x60, taken
  // as text ink. More than 20 means the footer texts are drawn.
  for (const auto& Footer : F.Layout()->FooterItems()) {
    ASSERT_TRUE(Footer->Visible());
    const TRect R = Footer->ClipRect();
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
      for (Integer X = R.Left; X < R.Right; ++X)
        if ((ColorToRGB(On->PixelColor(X, Y)) & 0xFF) < 0x60) ++DarkInFooter;
  }
  EXPECT_GT(DarkInFooter, 20);
  // Only the narrow cell's ending differs between the two pictures.
  const TRect Cell = F.Row(F.A)->CellOfColumn(F.Column(1))->ClipRect();
  // Counts differing pixels between the two pictures, split into those inside column 1's cell in
  // row A and those elsewhere. Only the inside count may be nonzero.
  Integer Differ = 0, DifferElsewhere = 0;
  for (Integer Y = 0; Y < On->Height(); ++Y)
    for (Integer X = 0; X < On->Width(); ++X)
      if (On->PixelColor(X, Y) != Off->PixelColor(X, Y))
        ++(X >= Cell.Left && X < Cell.Right && Y >= Cell.Top && Y < Cell.Bottom ? Differ : DifferElsewhere);
  EXPECT_GT(Differ, 0);
  EXPECT_EQ(DifferElsewhere, 0);
}

}  // namespace
