/*
 * Exercises the dataset behaviour of TADOQuery over a small database built by TQueryFixture. It
 * covers bookmarks, Locate and Lookup, sorting that survives posts and refreshes, and the order of
 * editing events. It also covers what data links and data sources hear, values stored into records
 * without a post, refresh, and field rules. Each fixture test opens the same five-row select; Id
 * reads the current record's id, and Order walks the cursor and leaves it at the end. One test
 * counts the comparisons the view sort makes through ViewSortComparisons.
 */
#include <gtest/gtest.h>

#include "platform/db/viewsort.h"
#include "tests/platform/db/dbtestutil.h"

namespace {

// Ordered by code the rows run 2, 3, 5, 1, 4; the names mix upper and lower case for the case
// tests, and row 5 has a NULL name.
const char* Schema = R"(
CREATE TABLE t (id integer, code text(10), name text(20), parent_id integer);
INSERT INTO t VALUES (1, '02', 'Beta', 0), (2, '01', 'alpha', 0), (3, '0101', 'Alphabet', 2),
  (4, '03', 'gamma', 0), (5, '0102', NULL, 2);
)";

struct TDataSetTest : ::testing::Test {
  TDataSetTest() : Fx(Schema) {
    Fx.Open(u"select id, code, name, parent_id from t");
    Q = Fx.Query;
  }
  Integer Id() { return Q->FieldByName(u"id")->AsInteger(); }
  // Leaves the cursor at Eof, so a test that reads Id() afterwards must move first.
  std::vector<Integer> Order() {
    std::vector<Integer> ids;
    for (Q->First(); !Q->Eof(); Q->Next()) ids.push_back(Id());
    return ids;
  }
  TQueryFixture Fx;
  TADOQuery* Q;
};

// Bookmarks compare by position in the current order, not by id: after sorting by code, record 3
// (code 0101) comes before record 1 (02) and the comparison flips. An empty bookmark compares
// below any other.
TEST_F(TDataSetTest, BookmarksNameRecordsAcrossSortsAndRefresh) {
  Q->SetRecNo(3);
  String mark = Q->Bookmark();
  EXPECT_TRUE(Q->BookmarkValid(mark));
  Q->First();
  String first = Q->Bookmark();
  EXPECT_EQ(Q->CompareBookmarks(first, mark), -1);
  EXPECT_EQ(Q->CompareBookmarks(mark, first), 1);
  EXPECT_EQ(Q->CompareBookmarks(mark, mark), 0);
  EXPECT_EQ(Q->CompareBookmarks(u"", mark), -1);
  Q->GotoBookmark(mark);
  EXPECT_EQ(Id(), 3);
  Q->SetSort(u"code");  // record 3 now comes before record 1
  EXPECT_EQ(Id(), 3);
  EXPECT_EQ(Q->CompareBookmarks(first, mark), 1);
  Q->Refresh();
  EXPECT_TRUE(Q->BookmarkValid(mark));
  Q->GotoBookmark(first);
  EXPECT_EQ(Id(), 1);
  Q->GotoBookmark(mark);
  // Deleting the record makes its bookmark invalid, and going to it then throws.
  Q->Delete();
  EXPECT_FALSE(Q->BookmarkValid(mark));
  EXPECT_THROW(Q->GotoBookmark(mark), EDatabaseError);
  EXPECT_FALSE(Q->BookmarkValid(u"garbage"));
}

// An Id of 0 marks a miss, after which the cursor must still be on record 1, where First put it.
// The string "4" finds integer id 4, and "ALPHA" needs loCaseInsensitive to match "alpha". The
// partial "alph" matches "alpha" but not "Alphabet" because of case, and Null finds row 5's NULL
// name. Several fields are split on ';' with their spaces trimmed, and all must match in one
// record.
TEST_F(TDataSetTest, LocateWithOptionsAndSeveralFields) {
  struct {
    const char16_t* Fields;
    Variant Values;
    TLocateOptions Options;
    Integer Id;  // 0: not found
  } cases[] = {
      {u"id", Variant(4), {}, 4},
      {u"id", Variant(u"4"), {}, 4},
      {u"code", Variant(u"0101"), {}, 3},
      {u"name", Variant(u"ALPHA"), {}, 0},
      {u"name", Variant(u"ALPHA"), {loCaseInsensitive}, 2},
      {u"name", Variant(u"alph"), {loPartialKey}, 2},
      {u"name", Variant(u"ALPHAB"), {loCaseInsensitive, loPartialKey}, 3},
      {u"name", Null(), {}, 5},
      {u"parent_id;code", VarArrayOf({Variant(2), Variant(u"0102")}), {}, 5},
      {u" parent_id ; name ", VarArrayOf({Variant(0), Variant(u"gamma")}), {}, 4},
      {u"parent_id;code", VarArrayOf({Variant(0), Variant(u"0102")}), {}, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Fields));
    Q->First();
    bool found = Q->Locate(c.Fields, c.Values, c.Options);
    EXPECT_EQ(found, c.Id != 0);
    EXPECT_EQ(Id(), c.Id != 0 ? c.Id : 1);  // a failed locate does not move
  }
  EXPECT_THROW(Q->Locate(u"nothing", Variant(1), {}), EDatabaseError);
  Q->First();
  // Lookup leaves the cursor where it is, returns an array for several result fields and returns
  // Null when no record matches.
  EXPECT_EQ(Q->Lookup(u"code", Variant(u"03"), u"name").AsString(), u"gamma");
  Variant both = Q->Lookup(u"id", Variant(3), u"code;name");
  EXPECT_EQ(both[0].AsString(), u"0101");
  EXPECT_EQ(both[1].AsString(), u"Alphabet");
  EXPECT_TRUE(VarIsNull(Q->Lookup(u"id", Variant(99), u"name")));
  EXPECT_EQ(Q->Lookup(u"id", Variant(3), u" name ").AsString(), u"Alphabet");
  EXPECT_THROW(Q->Lookup(u"id", Variant(3), u"nothing"), EDatabaseError);
  EXPECT_EQ(Id(), 1);  // Lookup does not move
  // The current record's values by name: one name as it stands, one
  // padded, several, and a name of no field.
  EXPECT_EQ(Q->FieldValues(u"name").AsString(), u"Beta");
  EXPECT_EQ(Q->FieldValues(u" name ").AsString(), u"Beta");
  Variant values = Q->FieldValues(u"code; name");
  EXPECT_EQ(values[0].AsString(), u"02");
  EXPECT_EQ(values[1].AsString(), u"Beta");
  EXPECT_THROW(Q->FieldValues(u"nothing"), EDatabaseError);
}

// The index Locate builds follows posts: after id 3 becomes 30 only 30 is found, and the appended
// record given id 3 is found at RecNo 6.
TEST_F(TDataSetTest, LocateIndexFollowsEdits) {
  ASSERT_TRUE(Q->Locate(u"id", Variant(3), {}));
  Q->Edit();
  Q->FieldByName(u"id")->SetAsInteger(30);
  Q->Post();
  EXPECT_FALSE(Q->Locate(u"id", Variant(3), {}));
  EXPECT_TRUE(Q->Locate(u"id", Variant(30), {}));
  Q->Append();
  Q->FieldByName(u"id")->SetAsInteger(3);
  Q->Post();
  Q->First();
  EXPECT_TRUE(Q->Locate(u"id", Variant(3), {}));
  EXPECT_EQ(Q->RecNo(), 6);
}

// The sort stays in force through posts: record 4 recoded "00" moves to the first position, and
// the appended id 6 with code "0101" lands after record 3, which has the same code.
TEST_F(TDataSetTest, SortIsKeptAfterPosts) {
  Q->SetSort(u"code");
  EXPECT_EQ(Order(), (std::vector<Integer>{2, 3, 5, 1, 4}));
  ASSERT_TRUE(Q->Locate(u"id", Variant(4), {}));
  Q->Edit();
  Q->FieldByName(u"code")->SetAsString(u"00");
  Q->Post();
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(Q->RecNo(), 1);
  Q->Append();
  Q->FieldByName(u"id")->SetAsInteger(6);
  Q->FieldByName(u"code")->SetAsString(u"0101");
  Q->Post();
  EXPECT_EQ(Q->RecNo(), 4);
  EXPECT_EQ(Order(), (std::vector<Integer>{4, 2, 3, 6, 5, 1}));
  Q->SetSort(u"parent_id DESC, [name] ASC");
  // Worked order: parent_id 2 comes first (descending), with its NULL name before "Alphabet". Then
  // comes parent_id 0, where "Beta" sorts before "alpha" because text compares case-sensitively.
  // Id 6 has a NULL parent_id and ends last.
  EXPECT_EQ(Order(), (std::vector<Integer>{5, 3, 1, 2, 4, 6}));
  // A bad sort throws and keeps the previous one; an empty sort returns to read order, with the
  // appended record last.
  EXPECT_THROW(Q->SetSort(u"nothing"), EDatabaseError);
  EXPECT_EQ(Q->Sort(), u"parent_id DESC, [name] ASC");
  Q->SetSort(u"");
  EXPECT_EQ(Order(), (std::vector<Integer>{1, 2, 3, 4, 5, 6}));
}

// Rows a select returns in the order asked for cost one comparison per
// adjacent pair, not a sort, whether the order is set before opening, set
// on the open cursor or kept through a refresh; rows out of order are
// still sorted, with ties in the order read.
TEST(DataSetSort, RowsAlreadyInOrderAreCheckedNotSorted) {
  constexpr Integer Rows = 2000;
  // Ids are (i * 7919) % 2003 for i = 1..2000, all distinct since 2003 is prime. Each code is id /
  // 3, so up to three ids share a code; codeOf below repeats that rule.
  TQueryFixture fx(
      "CREATE TABLE t (id integer, code text(10));"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
      "INSERT INTO t SELECT (i * 7919) % 2003, printf('%04d', ((i * 7919) % 2003) / 3) FROM n;");
  TADOQuery* q = fx.Query;
  auto ids = [q] {
    std::vector<Integer> list;
    for (q->First(); !q->Eof(); q->Next()) list.push_back(q->FieldByName(u"id")->AsInteger());
    return list;
  };
  struct TCase {
    const char* Name;
    const char16_t* Select;
    const char16_t* Sort;
    bool SortBeforeOpen;
    bool Refresh;
    bool InOrder;
  };
  const TCase cases[] = {
      {"set on the open cursor", u"select id, code from t order by code, id", u"code", false, false, true},
      {"set before opening", u"select id, code from t order by code, id", u"code", true, false, true},
      {"descending", u"select id, code from t order by code desc, id", u"code DESC", false, false, true},
      {"kept through a refresh", u"select id, code from t order by code, id", u"code", true, true, true},
      {"out of order", u"select id, code from t order by rowid", u"code", false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The select is read once unsorted to record the order it returns. The query is then reopened
    // and sorted by the case's route, with the counter read around only the open, sort and
    // refresh.
    q->Close();
    q->SetSort(u"");
    fx.Open(c.Select);
    const std::vector<Integer> read = ids();
    q->Close();
    if (c.SortBeforeOpen) q->SetSort(c.Sort);
    const Int64 before = ViewSortComparisons();
    if (c.SortBeforeOpen) {
      q->Open();
    } else {
      q->Open();
      q->SetSort(c.Sort);
    }
    if (c.Refresh) q->Refresh();
    const Int64 comparisons = ViewSortComparisons() - before;
    const Int64 sorts = c.Refresh ? 2 : 1;
    const std::vector<Integer> sorted = ids();
    ASSERT_EQ(sorted.size(), size_t(Rows));
    if (c.InOrder) {
      EXPECT_EQ(sorted, read);
      // A check of rows already in order costs one comparison per adjacent pair, 1999 for 2000
      // rows, and the refresh adds a second pass.
      EXPECT_EQ(comparisons, sorts * (Rows - 1));
      continue;
    }
    // A sort: ordered by code, ties in the order the select read them.
    EXPECT_GT(comparisons, 2 * Rows);
    std::vector<Integer> expected = read;
    auto codeOf = [](Integer id) { return id / 3; };
    std::stable_sort(expected.begin(), expected.end(),
                     [&](Integer a, Integer b) { return codeOf(a) < codeOf(b); });
    EXPECT_EQ(sorted, expected);
  }
}

TEST_F(TDataSetTest, EventsOfEditingRunInOrder) {
  std::vector<std::string> log;
  // Each hook replaces the event with a closure that appends the event's name to log.
  auto hook = [&](TDataSetNotifyEvent& e, const char* name) {
    e = TDataSetNotifyEvent(&log, [&log, name](TDataSet*) { log.push_back(name); }, size_t(name));
  };
  hook(Q->BeforeEdit, "beforeEdit");
  hook(Q->AfterEdit, "afterEdit");
  hook(Q->BeforePost, "beforePost");
  hook(Q->AfterPost, "afterPost");
  hook(Q->BeforeInsert, "beforeInsert");
  hook(Q->AfterInsert, "afterInsert");
  hook(Q->OnNewRecord, "newRecord");
  hook(Q->BeforeCancel, "beforeCancel");
  hook(Q->AfterCancel, "afterCancel");
  hook(Q->BeforeDelete, "beforeDelete");
  hook(Q->AfterDelete, "afterDelete");
  hook(Q->BeforeScroll, "beforeScroll");
  hook(Q->AfterScroll, "afterScroll");
  Q->Edit();
  Q->FieldByName(u"name")->SetAsString(u"x");
  Q->Next();
  Q->Insert();
  Q->Cancel();
  Q->Delete();
  // Next while editing posts first, Insert scrolls before the new-record event, and Delete scrolls
  // between its before and after events.
  EXPECT_EQ(log, (std::vector<std::string>{"beforeEdit", "afterEdit", "beforePost", "afterPost", "beforeScroll",
                                           "afterScroll", "beforeInsert", "beforeScroll", "newRecord",
                                           "afterInsert", "afterScroll", "beforeCancel", "afterCancel",
                                           "beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}));
}

// Each step clears the link's log, runs one action and compares what the link recorded; the
// initial "active" comes from attaching the dataset to the source.
TEST_F(TDataSetTest, DataLinkSeesEventsInThePlatformsOrder) {
  TDataSource source(nullptr);
  TRecordingLink link;
  link.SetDataSource(&source);
  source.SetDataSet(Q);
  EXPECT_EQ(link.Log, (std::vector<std::string>{"active"}));
  struct {
    std::function<void()> Action;
    std::vector<std::string> Log;
  } steps[] = {
      {[&] { Q->Next(); }, {"checkBrowse", "scrolled 1"}},
      {[&] { Q->Edit(); }, {"editing", "record"}},
      {[&] { Q->FieldByName(u"name")->SetAsString(u"y"); }, {"record name"}},
      {[&] { Q->Post(); }, {"updateData", "checkBrowse", "notEditing", "changed"}},
      {[&] { Q->Last(); }, {"checkBrowse", "changed"}},
      {[&] { Q->Edit(); Q->Cancel(); }, {"editing", "record", "checkBrowse", "notEditing", "changed"}},
      {[&] { Q->Delete(); }, {"checkBrowse", "changed"}},
      {[&] { Q->Locate(u"id", Variant(1), {}); }, {"checkBrowse", "changed"}},
      {[&] { Q->Close(); }, {"inactive"}},
      {[&] { Q->Open(); }, {"active"}},
      {[&] { Q->Append(); }, {"checkBrowse", "editing", "changed"}},
      {[&] { Q->FieldByName(u"id")->SetAsInteger(8); Q->Post(); },
       {"record id", "updateData", "checkBrowse", "notEditing", "changed"}},
  };
  // Post asks the links to update data before leaving edit state; Next is heard as a one-row
  // scroll, while jumps such as Last, Delete and Locate are heard as "changed".
  for (auto& s : steps) {
    link.Clear();
    s.Action();
    EXPECT_EQ(link.Log, s.Log);
  }
}

// A move out of edit state first asks the links to update data, so a value written in that
// callback is posted: row 1 holds "typed" afterwards.
TEST_F(TDataSetTest, UpdateDataWritesPendingValuesBeforeAMove) {
  TDataSource source(nullptr);
  source.SetDataSet(Q);
  TRecordingLink link;
  link.SetDataSource(&source);
  // A control whose pending text is written when the dataset asks.
  link.OnUpdateData = [&] {
    if (Q->State() == dsEdit) Q->FieldByName(u"name")->SetAsString(u"typed");
  };
  ASSERT_TRUE(link.Edit());
  Q->Next();
  EXPECT_EQ(Fx.Db.Value("select name from t where id = 1"), "typed");
}

// DisableControls nests, so two calls need two EnableControls, and only the last one sends a
// single "changed" for everything done meanwhile.
TEST_F(TDataSetTest, DisabledControlsHearOneChangeAtTheEnd) {
  TDataSource source(nullptr);
  source.SetDataSet(Q);
  TRecordingLink link;
  link.SetDataSource(&source);
  link.Clear();
  Q->DisableControls();
  Q->DisableControls();
  EXPECT_TRUE(Q->ControlsDisabled());
  Q->Next();
  Q->Edit();
  Q->FieldByName(u"name")->SetAsString(u"z");
  Q->Post();
  Q->Last();
  Q->EnableControls();
  EXPECT_TRUE(link.Log.empty());
  Q->EnableControls();
  EXPECT_FALSE(Q->ControlsDisabled());
  EXPECT_EQ(link.Log, (std::vector<std::string>{"changed"}));
  // Links that look at every event see the disabled state change (the
  // event the base link does not dispatch): 1 when disabled, 0 when enabled,
  // and the enabling one comes before the held change.
  struct TEventLink : TDataLink {
    std::vector<std::pair<Integer, NativeInt>> Events;
    // Calls the base so its own handling still runs, then records the raw event and its info.
    void DataEvent(TDataEvent Event, NativeInt Info) override {
      TDataLink::DataEvent(Event, Info);
      Events.emplace_back(Integer(Event), Info);
    }
  } events;
  events.SetDataSource(&source);
  Q->DisableControls();
  Q->Next();
  Q->EnableControls();
  EXPECT_EQ(events.Events, (std::vector<std::pair<Integer, NativeInt>>{{14, 1}, {14, 0}, {2, 0}}));
  events.SetDataSource(nullptr);
  // Opening and closing still reach the links while disabled.
  link.Clear();
  Q->DisableControls();
  Q->Close();
  EXPECT_EQ(link.Log, (std::vector<std::string>{"inactive"}));
  Q->EnableControls();
  EXPECT_EQ(link.Log, (std::vector<std::string>{"inactive"}));
  // Closed and opened again while disabled: the links are active again
  // and hear the held change when the controls come back.
  Q->Open();
  link.Clear();
  Q->DisableControls();
  Q->Close();
  Q->Open();
  EXPECT_EQ(link.Log, (std::vector<std::string>{"inactive", "active"}));
  Q->EnableControls();
  EXPECT_EQ(link.Log, (std::vector<std::string>{"inactive", "active", "changed"}));
  EXPECT_TRUE(link.Active());
}

// Values the database already holds go into the records as they stand:
// nothing is written, no post or scroll runs, the links hear one change,
// and the cursor's order follows a sort or filter on the field.
TEST_F(TDataSetTest, HeldValuesGoIntoTheRecordsWithoutAPostAndTheLinksHearOnce) {
  // Positions index the cursor in its current sort and filter. In "sort key" the cursor reads 2,
  // 3, 5, 1, 4: position 4 is id 4, given "00", and position 0 is id 2, given "04", giving 4, 3,
  // 5, 1, 2. In the filter case id 2 gets parent_id 3 and leaves the filter, so record 1 becomes
  // current.
  struct {
    const char* Name;
    const char16_t* Sort;
    const char16_t* Filter;
    const char16_t* Field;
    std::vector<std::pair<Integer, Variant>> Values;  // position in the cursor, value
    std::vector<Integer> Order;                       // ids in the cursor's order afterwards
    Integer Current;                                  // id of the current record afterwards
  } cases[] = {
      {"plain", u"", u"", u"name", {{0, Variant(u"x")}, {2, Variant(u"y")}}, {1, 2, 3, 4, 5}, 2},
      {"a value as read from storage", u"", u"", u"parent_id", {{4, Variant(u"7")}}, {1, 2, 3, 4, 5}, 2},
      {"sort key", u"code", u"", u"code", {{4, Variant(u"00")}, {0, Variant(u"04")}}, {4, 3, 5, 1, 2}, 2},
      {"another field than the sort key", u"code", u"", u"name", {{0, Variant(u"z")}}, {2, 3, 5, 1, 4}, 2},
      {"the current record leaves the filter", u"", u"parent_id = 0", u"parent_id", {{1, Variant(3)}},
       {1, 4}, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fx.Open(u"select id, code, name, parent_id from t");
    Q = Fx.Query;
    Q->SetSort(c.Sort);
    Q->SetFilter(c.Filter);
    Q->SetFiltered(String(c.Filter) != u"");
    TField* field = Q->FieldByName(c.Field);
    const std::string column = StringToUTF8(c.Field);
    std::vector<Integer> ids;
    for (auto& [position, value] : c.Values) {
      // SetActiveView selects a record by position so its id can be noted; -1 ends that selection.
      Q->SetActiveView(position);
      ids.push_back(Id());
    }
    Q->SetActiveView(-1);
    EXPECT_FALSE(Q->Locate(c.Field, c.Values.front().second, {}));  // a locate index on the field is made
    ASSERT_TRUE(Q->Locate(u"id", Variant(2), {}));
    // The whole column, joined into one string, is read before and after to show that nothing
    // reached the database.
    const std::string query = "select group_concat(coalesce(" + column + ", '-')) from t";
    const std::string stored = Fx.Db.Value(query);
    std::vector<std::string> events;
    for (auto* event : {&Q->BeforePost, &Q->AfterPost, &Q->BeforeScroll, &Q->AfterScroll})
      *event = TDataSetNotifyEvent(&events, [&events](TDataSet*) { events.push_back("event"); });
    TDataSource source(nullptr);
    source.SetDataSet(Q);
    TRecordingLink link;
    link.SetDataSource(&source);
    link.Clear();
    Q->StoreHeldValues(field, c.Values);
    EXPECT_EQ(link.Log, (std::vector<std::string>{"changed"}));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Q->State(), dsBrowse);
    EXPECT_EQ(Id(), c.Current);
    EXPECT_EQ(Fx.Db.Value(query), stored);  // nothing written
    link.SetDataSource(nullptr);
    // The hooks and the link are removed before Order, whose moves would otherwise count as
    // scrolls.
    for (auto* event : {&Q->BeforePost, &Q->AfterPost, &Q->BeforeScroll, &Q->AfterScroll}) *event = nullptr;
    EXPECT_EQ(Order(), c.Order);
    // Unfiltered again so that a record which left the filter can be found.
    Q->SetFiltered(false);
    std::vector<Variant> held;
    for (size_t i = 0; i < ids.size(); ++i) {
      ASSERT_TRUE(Q->Locate(c.Field, c.Values[i].second, {}));  // the locate index follows the new values
      EXPECT_EQ(Id(), ids[i]);
      held.push_back(field->Value());
      EXPECT_EQ(held.back().AsString(), c.Values[i].second.AsString());
    }
    // The same kind of value as reading the file again gives.
    Q->Refresh();
    for (size_t i = 0; i < ids.size(); ++i) {
      ASSERT_TRUE(Q->Locate(u"id", Variant(ids[i]), {}));
      if (!field->IsNull()) {
        EXPECT_EQ(VarType(held[i]), VarType(field->Value()));
      }
    }
  }
}

// Held values while the controls are disabled: the links hear the one
// change when they come back; a refused call stores nothing.
TEST_F(TDataSetTest, HeldValuesAreHeardOnceAfterDisabledControlsAndRefusedWhole) {
  TDataSource source(nullptr);
  source.SetDataSet(Q);
  TRecordingLink link;
  link.SetDataSource(&source);
  link.Clear();
  TField* name = Q->FieldByName(u"name");
  Q->DisableControls();
  Q->StoreHeldValues(name, {{0, Variant(u"x")}, {1, Variant(u"y")}});
  EXPECT_TRUE(link.Log.empty());
  Q->EnableControls();
  EXPECT_EQ(link.Log, (std::vector<std::string>{"changed"}));
  EXPECT_EQ(name->AsString(), u"x");

  // A field owned by Q but never attached to it as a dataset field.
  auto* loose = new TWideStringField(Q);  // a field of no dataset
  loose->SetFieldName(u"loose");
  struct {
    const char* Name;
    bool Editing;
    TField* Field;
    std::vector<std::pair<Integer, Variant>> Values;
  } refused[] = {
      {"while editing", true, name, {{0, Variant(u"new")}}},
      {"a position outside the cursor", false, name, {{0, Variant(u"new")}, {Q->ViewCount(), Variant(u"z")}}},
      {"a negative position", false, name, {{0, Variant(u"new")}, {-1, Variant(u"z")}}},
      {"a field of no dataset", false, loose, {{0, Variant(u"new")}}},
      {"no field", false, nullptr, {{0, Variant(u"new")}}},
  };
  // Every refused call throws and name stays "x", so even the valid first entry was not stored;
  // Cancel ends the edit of the editing case.
  for (auto& r : refused) {
    SCOPED_TRACE(r.Name);
    Q->First();
    if (r.Editing) Q->Edit();
    EXPECT_THROW(Q->StoreHeldValues(r.Field, r.Values), EDatabaseError);
    Q->Cancel();
    EXPECT_EQ(name->AsString(), u"x");
  }
  link.SetDataSource(nullptr);
}

// With three buffers, MoveBy(3) from record 1 reaches record 4 and the window shifts from records
// 1-3 to 2-4, so the active row is 2; Last then shows records 3-5 with record 5 on row 2.
TEST_F(TDataSetTest, LinkWindowFollowsTheCursor) {
  TDataSource source(nullptr);
  source.SetDataSet(Q);
  TRecordingLink link;
  link.SetDataSource(&source);
  link.SetBufferCount(3);
  EXPECT_EQ(link.RecordCount(), 3);
  EXPECT_EQ(link.ActiveRecord(), 0);
  link.Clear();
  Q->MoveBy(3);  // record 4: the window scrolls by one
  EXPECT_EQ(link.Log, (std::vector<std::string>{"checkBrowse", "scrolled 1"}));
  EXPECT_EQ(link.ActiveRecord(), 2);
  Q->Last();
  EXPECT_EQ(link.ActiveRecord(), 2);
  EXPECT_EQ(link.FirstRecord(), 2);
  // Reading another record of the window through the link.
  std::vector<Integer> window;
  // Switching the link's active record exposes another row of the window through the fields;
  // restoring it puts the fields back on record 5.
  Integer saved = link.ActiveRecord();
  for (Integer i = 0; i < link.RecordCount(); ++i) {
    link.SetActiveRecord(i);
    window.push_back(Q->FieldByName(u"id")->AsInteger());
  }
  link.SetActiveRecord(saved);
  EXPECT_EQ(window, (std::vector<Integer>{3, 4, 5}));
  EXPECT_EQ(Id(), 5);
  link.Clear();
  // First jumps outside the window, which the link hears as "changed" rather than a scroll.
  Q->First();
  EXPECT_EQ(link.Log, (std::vector<std::string>{"checkBrowse", "changed"}));
  EXPECT_EQ(link.ActiveRecord(), 0);
  // Disabling the source makes the link inactive and leaves it no records.
  source.SetEnabled(false);
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(link.RecordCount(), 0);
}

TEST_F(TDataSetTest, RestoringAPositionPutsTheRecordBackAtItsRowOfTheWindow) {
  // The data controller's way back to a saved position: go to the bookmark,
  // then two moves that leave the record current and scroll the window.
  TDataSource source(nullptr);
  source.SetDataSet(Q);
  TRecordingLink link;
  link.SetDataSource(&source);
  const Integer B = 3;
  link.SetBufferCount(B);
  for (Integer recNo = 1; recNo <= 5; ++recNo) {
    Q->SetRecNo(recNo);
    String mark = Q->Bookmark();
    Integer saved = link.ActiveRecord();
    for (Integer elsewhere : {1, 5}) {
      SCOPED_TRACE(std::to_string(recNo) + " via " + std::to_string(elsewhere));
      Q->SetRecNo(elsewhere);
      Q->GotoBookmark(mark);
      Integer now = link.ActiveRecord();
      // Example with B = 3: saved row 0, now row 2, runs MoveBy(2) then MoveBy(-2); saved row 2,
      // now row 0, runs MoveBy(-2) then MoveBy(2). Each pair returns to the record, and the checks
      // confirm it lands on its saved row.
      if (saved < now) {
        Q->MoveBy(B - saved - 1);
        Q->MoveBy(saved - B + 1);
      } else if (saved > now) {
        Q->MoveBy(-saved);
        Q->MoveBy(saved);
      }
      EXPECT_EQ(Q->RecNo(), recNo);
      EXPECT_EQ(link.ActiveRecord(), saved);
    }
  }
}

// Refresh finds the current record again: id 3 stays current with its new name, while the deleted
// row 1 drops the count to 4.
TEST_F(TDataSetTest, RefreshReadsChangesAndKeepsTheCurrentRecord) {
  Q->SetRecNo(3);
  Fx.Connection->Execute(u"UPDATE t SET name = 'renamed' WHERE id = 3; DELETE FROM t WHERE id = 1");
  EXPECT_EQ(Q->FieldByName(u"name")->AsString(), u"Alphabet");
  Q->Refresh();
  EXPECT_EQ(Id(), 3);
  EXPECT_EQ(Q->FieldByName(u"name")->AsString(), u"renamed");
  EXPECT_EQ(Q->RecordCount(), 4);
  // A post of a row deleted behind the query's back fails and keeps the edit.
  Fx.Connection->Execute(u"DELETE FROM t WHERE id = 3");
  Q->Edit();
  Q->FieldByName(u"name")->SetAsString(u"lost?");
  EXPECT_THROW(Q->Post(), EDatabaseError);
  EXPECT_EQ(Q->State(), dsEdit);
  Q->Cancel();
}

// Edit sends a state change and a whole-record data change with no field, a field assignment names
// its field, and Cancel sends state then data again.
TEST_F(TDataSetTest, DataSourceEventsAndFocusControl) {
  TDataSource source(nullptr);
  source.SetDataSet(Q);
  std::vector<std::string> log;
  source.OnDataChange = TDataChangeEvent(&log, [&](TObject*, TField* f) {
    log.push_back(f ? "data " + StringToUTF8(f->FieldName()) : std::string("data"));
  });
  source.OnStateChange = TNotifyEvent(&log, [&](TObject*) { log.push_back("state"); }, 1);
  source.Edit();
  EXPECT_EQ(Q->State(), dsEdit);
  Q->FieldByName(u"code")->SetAsString(u"09");
  Q->Cancel();
  EXPECT_EQ(log, (std::vector<std::string>{"state", "data", "data code", "state", "data"}));

  struct TFocusLink : TDataLink {
    TField* Focused = nullptr;
    // Taking the field and clearing the reference handles the request; the second link records no
    // field, so the first link to clear it ends the request.
    void FocusControl(TFieldRef Field) override {
      Focused = *Field;
      *Field = nullptr;
    }
  } first, second;
  first.SetDataSource(&source);
  second.SetDataSource(&source);
  Q->FieldByName(u"name")->FocusControl();
  EXPECT_EQ(first.Focused, Q->FieldByName(u"name"));
  EXPECT_EQ(second.Focused, nullptr);
}

// Posting with an empty required field throws a message naming the field and keeps insert state. A
// read-only field refuses assignment while editing, and any field refuses it outside edit, as Post
// does in browse state.
TEST_F(TDataSetTest, RequiredFieldsAndReadOnlyFields) {
  TField* code = Q->FieldByName(u"code");
  code->SetRequired(true);
  Q->Insert();
  Q->FieldByName(u"id")->SetAsInteger(9);
  try {
    Q->Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find(u"Field 'code' must have a value"), String::npos);
  }
  EXPECT_EQ(Q->State(), dsInsert);
  Q->Cancel();
  code->SetReadOnly(true);
  Q->Edit();
  EXPECT_THROW(code->SetAsString(u"x"), EDatabaseError);
  Q->Cancel();
  EXPECT_THROW(Q->FieldByName(u"name")->SetAsString(u"x"), EDatabaseError);  // not editing
  EXPECT_THROW(Q->Post(), EDatabaseError);
}

// Fields created on the closed query are bound to its columns when it opens, with id made a
// TIntegerField; label is calculated from code and name by OnCalcFields and recalculated after
// each edit of name.
TEST_F(TDataSetTest, CalculatedFieldsAndValidation) {
  Q->Close();
  for (const char16_t* name : {u"id", u"code", u"name"}) {
    TField* f = new TWideStringField(Q);
    if (String(name) == u"id") {
      delete f;
      f = new TIntegerField(Q);
    }
    f->SetFieldName(name);
    f->SetDataSet(Q);
  }
  auto* label = new TWideStringField(Q);
  label->SetFieldName(u"label");
  label->SetFieldKind(fkCalculated);
  label->SetDataSet(Q);
  Q->OnCalcFields = TDataSetNotifyEvent(Q, [](TDataSet* ds) {
    ds->FieldByName(u"label")->SetAsString(ds->FieldByName(u"code")->AsString() + u":" +
                                           ds->FieldByName(u"name")->AsString());
  });
  TField* name = Q->FieldByName(u"name");
  // A validation handler that throws rejects the value, and the field keeps "Delta".
  name->OnValidate = TFieldNotifyEvent(Q, [](TField* f) {
    if (f->AsString() == u"bad") throw EDatabaseError(u"no bad names");
  });
  Q->Open();
  EXPECT_EQ(label->AsString(), u"02:Beta");
  Q->Edit();
  name->SetAsString(u"Delta");
  EXPECT_EQ(label->AsString(), u"02:Delta");
  EXPECT_THROW(name->SetAsString(u"bad"), EDatabaseError);
  EXPECT_EQ(name->AsString(), u"Delta");
  Q->Post();
  EXPECT_EQ(label->AsString(), u"02:Delta");
  EXPECT_THROW(label->SetAsString(u"x"), EDatabaseError);
}

}  // namespace
