/*
 * Exercises a query dataset over an SQLite file through a fixture that creates the schema, opens a
 * select and reads the file back on its own through fx.Db. Each test drives the dataset through
 * navigation, editing, parameters, master-detail links or persistent fields, then checks both the
 * dataset's view and what the file actually holds. RecordSelect reads only record m1's four rows
 * in code order, so positions 0..3 are ids 1..4 throughout. The Traffic counters on the
 * connection's database let tests count statements compiled and run across a span of calls.
 */
#include <gtest/gtest.h>

#include "tests/platform/db/dbtestutil.h"

#include "platform/db/sqlitedb.h"

#include "platform/rtl/datetime.h"

namespace {

// Record m1's rows form a tree through parent_id: id 1 is the root, 2 its child, 3 and 4 children
// of 2. The single m2 row lets tests confirm that filtered selects and writes aimed at m1 leave
// other records alone. tag and choice_state are NULL in every row, which the tag sum and
// choice_state cases depend on. templet repeats m1's four codes, with choice M for codes 01 and
// 010101.
const char* RecordSchema = R"(
CREATE TABLE t_metadata (meta_id text(50), id integer, code text(50), cname text(50), ename text(50),
  content memo, parent_id integer, parent_code text(50), max_times integer, isEnd smallint,
  tag integer, choice_state integer, record_type text(50));
INSERT INTO t_metadata (meta_id, id, code, cname, ename, content, parent_id, max_times)
  VALUES ('m1', 1, '01', '标识信息', 'idInfo', NULL, -1, 1),
         ('m1', 2, '0101', '引用', 'citation', NULL, 1, 1),
         ('m1', 3, '010101', '标题', 'title', 'Old title', 2, 1),
         ('m1', 4, '010102', '日期', 'date', '2020-01-01', 2, 5),
         ('m2', 5, '01', '标识信息', 'idInfo', 'other record', -1, 1);
CREATE TABLE templet (id integer, code text(50), choice text(10), descr memo);
INSERT INTO templet VALUES (1, '01', 'M', 'identification'), (2, '0101', 'O', 'citation'),
  (3, '010101', 'M', 'the title'), (4, '010102', 'O', 'a date');
)";

// The codes 01, 0101, 010101 and 010102 sort in id order, so this select yields ids 1, 2, 3, 4. It
// names twelve columns and omits record_type, which the FieldCount check of 12 relies on.
const char16_t* RecordSelect =
    u"select meta_id,id,code,cname,ename,content,parent_id,parent_code,max_times,isEnd,tag,choice_state "
    u"from t_metadata where meta_id='m1' order by  code,id";

// Starts from First, so any earlier position is lost, and returns with the cursor at Eof; callers
// that need a record afterwards must move again.
std::vector<Integer> Ids(TDataSet* ds) {
  std::vector<Integer> ids;
  ds->First();
  while (!ds->Eof()) {
    ids.push_back(ds->FieldByName(u"id")->AsInteger());
    ds->Next();
  }
  return ids;
}

TEST(ADOQuery, OpensTheWholeResultWithFieldsFromDeclaredTypes) {
  TQueryFixture fx(RecordSchema);
  fx.Open(RecordSelect);
  TADOQuery* q = fx.Query;
  EXPECT_EQ(q->RecordCount(), 4);
  EXPECT_TRUE(q->Updatable());
  // Each column's declared type picks its field class: text(50) gives a wide string of size 50,
  // memo gives a memo field, smallint a smallint field, and integer an integer field with size 0.
  struct {
    const char16_t* name;
    TFieldType type;
    Integer size;
  } expected[] = {{u"meta_id", ftWideString, 50}, {u"id", ftInteger, 0}, {u"content", ftMemo, 0},
                  {u"isEnd", ftSmallint, 0}, {u"max_times", ftInteger, 0}};
  for (auto& e : expected) {
    TField* f = q->FieldByName(e.name);
    EXPECT_EQ(f->DataType(), e.type) << StringToUTF8(e.name);
    EXPECT_EQ(f->Size(), e.size) << StringToUTF8(e.name);
  }
  EXPECT_EQ(q->FieldCount(), 12);
  // The name lookup ignores case, since "CONTENT" finds the content field.
  EXPECT_TRUE(dynamic_cast<TMemoField*>(q->FieldByName(u"CONTENT")) != nullptr);
  EXPECT_EQ(q->FieldByName(u"cname")->AsString(), u"标识信息");
  EXPECT_TRUE(q->FieldByName(u"content")->IsNull());
  // With no OnGetText handler, a memo shows the placeholder "(memo)" rather than its value.
  // PersistentAndLookupFields shows a handler replacing this.
  EXPECT_EQ(q->FieldByName(u"content")->DisplayText(), u"(memo)");
  // FieldByName raises on an unknown name; FindField is the lookup that returns null instead.
  try {
    q->FieldByName(u"nope");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find(u"Field 'nope' not found"), String::npos);
  }
  // Two columns whose names differ only in case: the second is renamed, so
  // a name in any case finds one field, the first.
  fx.Open(u"select code, id as CODE from t_metadata");
  ASSERT_EQ(q->FieldCount(), 2);
  EXPECT_EQ(q->Fields()->Fields(1)->FieldName(), u"CODE_1");
  EXPECT_EQ(q->FieldByName(u"CODE"), q->Fields()->Fields(0));
  EXPECT_EQ(q->FieldByName(u"code"), q->Fields()->Fields(0));
}

TEST(ADOQuery, NavigationBofEofRecNoAndMoveBy) {
  TQueryFixture fx(RecordSchema);
  fx.Open(RecordSelect);
  TADOQuery* q = fx.Query;
  EXPECT_TRUE(q->Bof());
  EXPECT_FALSE(q->Eof());
  EXPECT_EQ(q->RecNo(), 1);
  // MoveBy returns how many records it actually moved. From record 1, +2 lands on record 3, whose
  // code is 010101.
  EXPECT_EQ(q->MoveBy(2), 2);
  EXPECT_EQ(q->FieldByName(u"code")->AsString(), u"010101");
  // From record 3, +10 can only advance one record to the last. Trying to go past it sets Eof
  // while RecNo stays 4.
  EXPECT_EQ(q->MoveBy(10), 1);
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->RecNo(), 4);
  // At Eof a further forward move counts 0. Going back 10 from record 4 moves only 3, reaching
  // record 1 and setting Bof.
  EXPECT_EQ(q->MoveBy(1), 0);
  EXPECT_EQ(q->MoveBy(-10), -3);
  EXPECT_TRUE(q->Bof());
  q->SetRecNo(3);
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 3);
  // After Last, Eof is true on the last record; Prior clears it and steps back to record 3.
  q->Last();
  EXPECT_TRUE(q->Eof());
  q->Prior();
  EXPECT_FALSE(q->Eof());
  EXPECT_EQ(q->RecNo(), 3);
  EXPECT_EQ(Ids(q), (std::vector<Integer>{1, 2, 3, 4}));

  // An empty result is Bof and Eof at once, has RecNo -1, and a forward move counts 0.
  fx.Open(u"select * from t_metadata where 1 = 0");
  EXPECT_TRUE(q->IsEmpty());
  EXPECT_TRUE(q->Bof() && q->Eof());
  EXPECT_EQ(q->RecNo(), -1);
  EXPECT_EQ(q->MoveBy(1), 0);
  // Once closed, the query raises EDatabaseError on navigation and on Edit instead of ignoring the
  // call.
  q->Close();
  EXPECT_THROW(q->Next(), EDatabaseError);
  EXPECT_THROW(q->Edit(), EDatabaseError);
}

TEST(ADOQuery, EditInsertAppendDeleteAreWrittenBack) {
  TQueryFixture fx(RecordSchema);
  fx.Open(RecordSelect);
  TADOQuery* q = fx.Query;
  ASSERT_TRUE(q->Locate(u"code", Variant(u"010101"), {}));
  q->Edit();
  // The value mixes quotes, a semicolon and a comment marker. The check on the file further down
  // finds it stored unchanged, so it never ends or alters the statement.
  q->FieldByName(u"content")->SetAsString(u"O'Brien's \"title\"; drop table t_metadata; --");
  q->Post();
  // Insert posts id 10 with a code. Append posts id 11 and leaves code NULL.
  q->Insert();
  q->FieldByName(u"meta_id")->SetAsString(u"m1");
  q->FieldByName(u"id")->SetAsInteger(10);
  q->FieldByName(u"code")->SetAsString(u"010103");
  q->Post();
  q->Append();
  q->FieldByName(u"meta_id")->SetAsString(u"m1");
  q->FieldByName(u"id")->SetAsInteger(11);
  q->Post();
  // The count here is the four originals plus two new rows minus one deleted, which gives 5.
  ASSERT_TRUE(q->Locate(u"id", Variant(2), {}));
  q->Delete();
  EXPECT_EQ(q->RecordCount(), 5);

  EXPECT_EQ(fx.Db.Value("select content from t_metadata where id = 3"),
            "O'Brien's \"title\"; drop table t_metadata; --");
  // m1 keeps ids 1, 3, 4, 10 and 11; id 2 is gone and m2's row is outside the filter.
  EXPECT_EQ(fx.Db.Column("select id from t_metadata where meta_id = 'm1' order by id"),
            (std::vector<std::string>{"1", "3", "4", "10", "11"}));
  EXPECT_EQ(fx.Db.Value("select code from t_metadata where id = 10"), "010103");
  // Reopened, the query reads the same rows back.
  q->Close();
  q->Open();
  // Id 11 comes first on reopening because its code is NULL, and SQLite sorts NULL before any text
  // in ascending order.
  EXPECT_EQ(Ids(q), (std::vector<Integer>{11, 1, 3, 4, 10}));
}

TEST(ADOQuery, CancelDiscardsAndEmptyInsertIsDropped) {
  TQueryFixture fx(RecordSchema);
  fx.Open(RecordSelect);
  TADOQuery* q = fx.Query;
  q->Edit();
  q->FieldByName(u"cname")->SetAsString(u"changed");
  q->Cancel();
  // Cancel restores the value as read, not the unposted change.
  EXPECT_EQ(q->FieldByName(u"cname")->AsString(), u"标识信息");
  q->Insert();
  // A blank inserted record is not counted until it is posted.
  EXPECT_EQ(q->RecordCount(), 4);
  // Moving away from an insert with no change cancels it.
  q->Next();
  EXPECT_EQ(q->State(), dsBrowse);
  EXPECT_EQ(q->RecordCount(), 4);
  // The file still holds m1's four rows and m2's one, so the dropped insert wrote nothing.
  EXPECT_EQ(fx.Db.Value("select count(*) from t_metadata"), "5");
}

// Two rows share id 7, so a write keyed on id would hit both. The file ends with exactly 'changed'
// and 'third', which shows that the edit reached only the second row and the delete only the
// first.
TEST(ADOQuery, RowsAreIdentifiedByRowidNotByTheirKey) {
  TQueryFixture fx(
      "CREATE TABLE t(id integer, name text(20));"
      "INSERT INTO t VALUES (7, 'first'), (7, 'second'), (8, 'third');");
  fx.Open(u"select id, name from t");
  TADOQuery* q = fx.Query;
  q->Next();
  q->Edit();
  q->FieldByName(u"name")->SetAsString(u"changed");
  q->Post();
  q->First();
  q->Delete();
  EXPECT_EQ(fx.Db.Column("select name from t order by rowid"), (std::vector<std::string>{"changed", "third"}));
}

// A run of posts changing the same columns compiles its UPDATE once; the
// statement never outlives the open result or the database it was compiled
// for, so a post after any of them writes the right column of the right row.
TEST(ADOQuery, PostsOfTheSameColumnsShareOneStatementThatEndsWithTheResult) {
  const char* schema =
      "CREATE TABLE t(id integer, name text(20), note text(20));"
      "INSERT INTO t VALUES (1, 'a', 'x'), (2, 'b', 'y'), (3, 'c', 'z');";
  // Compiled counts statements compiled on the connection's database. Only differences taken
  // across a span of calls are compared.
  auto compiled = [](TQueryFixture& fx) { return fx.Connection->Database()->Traffic().Compiled; };
  // Locates the row by id, edits one field and posts it. ASSERT_TRUE inside the lambda only
  // returns from the lambda, not from the test.
  auto edit = [](TADOQuery* q, Integer id, const char16_t* field, const char16_t* value) {
    ASSERT_TRUE(q->Locate(u"id", Variant(id), {}));
    q->Edit();
    q->FieldByName(field)->SetAsString(value);
    q->Post();
  };
  {
    TQueryFixture fx(schema);
    fx.Open(u"select id, name, note from t");
    TADOQuery* q = fx.Query;
    const Int64 before = compiled(fx);
    edit(q, 1, u"name", u"a1");
    edit(q, 2, u"name", u"b1");
    edit(q, 3, u"name", u"c1");
    // Three posts that change only name compile a single UPDATE between them.
    EXPECT_EQ(compiled(fx) - before, 1);
    edit(q, 1, u"note", u"x1");  // other columns: their own statement
    edit(q, 2, u"name", u"b2");
    // The note post compiles a second statement. The later name post compiles nothing new, so the
    // first statement was still kept alongside the second.
    EXPECT_EQ(compiled(fx) - before, 2);
    // Row 1 has both edits (a1x1), row 2 has its second name (b2y), and row 3 has one name change
    // (c1z).
    EXPECT_EQ(fx.Db.Column("select name || note from t order by id"),
              (std::vector<std::string>{"a1x1", "b2y", "c1z"}));
  }
  // Each way the result or its database ends, then a post through a select
  // whose columns stand in another order.
  struct {
    const char* Ending;
    std::function<void(TQueryFixture&)> End;
  } endings[] = {
      {"the query closes", [](TQueryFixture& fx) { fx.Query->Close(); }},
      {"the connection closes", [](TQueryFixture& fx) { fx.Connection->Close(); }},
      {"the query's text changes", [](TQueryFixture& fx) { fx.Query->SQL()->SetText(u"select 1"); }},
      {"the query moves to another connection",
       [](TQueryFixture& fx) {
         // The new connection opens the same file through the old connection string. The query
         // moves to it before the old one is deleted, and fx.Connection is repointed so the loop's
         // later calls reach the live connection.
         auto* other = new TADOConnection(fx.Owner);
         other->SetConnectionString(fx.Connection->ConnectionString());
         fx.Query->SetConnection(other);
         delete fx.Connection;
         fx.Connection = other;
       }},
  };
  for (auto& e : endings) {
    SCOPED_TRACE(e.Ending);
    TQueryFixture fx(schema);
    fx.Open(u"select id, name, note from t");
    edit(fx.Query, 1, u"name", u"a1");
    e.End(fx);
    // The columns now stand in a different order. A statement reused from the first select would
    // write by the wrong position; the expected values show that each post reached the column it
    // names, for example row 2's note becoming y1 to give "by1".
    fx.Open(u"select note, id, name from t");
    edit(fx.Query, 2, u"note", u"y1");
    edit(fx.Query, 3, u"name", u"c1");
    EXPECT_EQ(fx.Db.Column("select name || note from t order by id"),
              (std::vector<std::string>{"a1x", "by1", "c1z"}));
  }
  // The connection goes while the query is open: the query closes with it
  // and a later post has nothing to write through.
  TQueryFixture fx(schema);
  fx.Open(u"select id, name, note from t");
  edit(fx.Query, 1, u"name", u"a1");
  // Deleting the open query's connection makes it inactive, while the post made before it stays in
  // the file.
  delete fx.Connection;
  fx.Connection = nullptr;
  EXPECT_FALSE(fx.Query->Active());
  EXPECT_EQ(fx.Db.Value("select name from t where id = 1"), "a1");
}

// One field's values for many rows: one statement per distinct value,
// the rows by their row ids, nothing in the records until they are
// stored; a refused write or a row gone raises as a post would.
TEST(ADOQuery, FieldValuesOfManyRowsAreWrittenInAStatementPerValue) {
  // Positions index the RecordSelect rows, so 0..3 are ids 1..4, the same ids whose choice_state
  // States lists in order. In "two values", ids 1 and 4 get 3 and id 2 gets 5, which makes two
  // distinct values and so two runs.
  struct {
    const char* Name;
    std::vector<std::pair<Integer, Variant>> Values;  // position (code order: ids 1..4), value
    std::string Behind;                               // run on the file before the write
    std::string States;                               // choice_state of ids 1..4 afterwards ("" raised)
    Int64 Runs;                                       // statements run when written
  } cases[] = {
      {"two values", {{0, Variant(3)}, {1, Variant(5)}, {3, Variant(3)}}, "", "3,5,NULL,3", 2},
      {"a value as read from storage", {{2, Variant(u"4")}}, "", "NULL,NULL,4,NULL", 1},
      {"a position given twice keeps its last value", {{0, Variant(1)}, {0, Variant(2)}}, "", "2,NULL,NULL,NULL", 1},
      {"null", {{1, Null()}, {2, Variant(1)}}, "update t_metadata set choice_state = 9", "9,NULL,1,9", 2},
      {"nothing", {}, "", "NULL,NULL,NULL,NULL", 0},
      {"a row gone", {{0, Variant(3)}, {1, Variant(3)}}, "delete from t_metadata where id = 2", "", 0},
      {"a write refused",
       {{0, Variant(3)}},
       "create trigger no before update on t_metadata begin select raise(abort, 'refused here'); end",
       "",
       0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TQueryFixture fx(RecordSchema);
    fx.Open(RecordSelect);
    // Behind runs after the open, so the records in memory still hold what was read. In "a row
    // gone", id 2 stays at position 1 but is missing from the file. In "null", every row, m2's
    // included, starts at 9.
    if (!c.Behind.empty()) fx.Connection->Database()->Exec(UTF8ToString(c.Behind));
    TField* state = fx.Query->FieldByName(u"choice_state");
    const auto before = fx.Connection->Database()->Traffic();
    // An empty States marks a case that must raise. Either the missing-row message or the
    // trigger's own message is accepted.
    if (c.States.empty()) {
      try {
        fx.Query->WriteFieldValues(state, c.Values);
        ADD_FAILURE() << "not refused";
      } catch (const EDatabaseError& E) {
        const std::string message = StringToUTF8(E.Message);
        EXPECT_TRUE(message.find("Row cannot be located") != std::string::npos ||
                    message.find("refused here") != std::string::npos)
            << message;
      }
    } else {
      fx.Query->WriteFieldValues(state, c.Values);
      EXPECT_EQ(fx.Db.Value("select group_concat(coalesce(choice_state, 'NULL')) from "
                            "(select choice_state from t_metadata where meta_id = 'm1' order by id)"),
                c.States);
    }
    // Runs are compared only for cases that succeed, where each distinct value counts one run.
    if (!c.States.empty()) {
      EXPECT_EQ(fx.Connection->Database()->Traffic().Runs - before.Runs, c.Runs);
    }
    // Any non-empty call compiles exactly one statement, even when it runs it for several values
    // or then fails. An empty call compiles nothing.
    EXPECT_EQ(fx.Connection->Database()->Traffic().Compiled - before.Compiled, c.Values.empty() ? 0 : 1);
    // The records keep what they read.
    for (fx.Query->First(); !fx.Query->Eof(); fx.Query->Next()) EXPECT_TRUE(state->IsNull());
  }
  // What cannot be written.
  TQueryFixture fx(RecordSchema);
  // made is computed, so no column exists to write it to.
  fx.Open(u"select id, code || 'x' as made from t_metadata");
  EXPECT_THROW(fx.Query->WriteFieldValues(fx.Query->FieldByName(u"made"), {{0, Variant(u"y")}}), EDatabaseError);
  // This select is unfiltered and has five rows, positions 0..4, so position 9 lies outside the
  // result.
  EXPECT_THROW(fx.Query->WriteFieldValues(fx.Query->FieldByName(u"id"), {{9, Variant(1)}}), EDatabaseError);
  EXPECT_THROW(fx.Query->WriteFieldValues(nullptr, {{0, Variant(1)}}), EDatabaseError);
  // An aggregate's value has no row behind it, so writing it raises as well.
  fx.Open(u"select count(*) as n from t_metadata");
  EXPECT_THROW(fx.Query->WriteFieldValues(fx.Query->FieldByName(u"n"), {{0, Variant(1)}}), EDatabaseError);
}

TEST(ADOQuery, SelectsThatCannotBeWrittenBackAreReadOnly) {
  TQueryFixture fx(RecordSchema);
  // A join, a computed column, distinct, union and an aggregate each give rows that cannot be
  // traced to a single table row.
  const char16_t* readOnly[] = {
      u"select m.id, t.descr from t_metadata m, templet t where m.code = t.code",
      u"select code, iif(choice = 'M','必选','') as choice_name from templet",
      u"select distinct meta_id from t_metadata",
      u"select code from t_metadata union select code from templet",
      u"select count(meta_id) from t_metadata",
  };
  for (const char16_t* sql : readOnly) {
    SCOPED_TRACE(StringToUTF8(sql));
    fx.Open(sql);
    EXPECT_FALSE(fx.Query->CanModify());
    EXPECT_THROW(fx.Query->Edit(), EDatabaseError);
  }
  fx.Open(u"select count(meta_id) from t_metadata");
  // count(meta_id) runs over all five rows, both records, and still types as an integer field.
  EXPECT_EQ(fx.Query->Fields()->Fields(0)->AsInteger(), 5);
  EXPECT_EQ(fx.Query->Fields()->Fields(0)->DataType(), ftInteger);
  // A subquery in the condition keeps a plain select writable.
  fx.Open(u"select code, cname from t_metadata where code not in (select code from templet group by code)");
  EXPECT_TRUE(fx.Query->CanModify());
}

TEST(ADOQuery, FailedPostKeepsTheEditAndRunsOnPostError) {
  TQueryFixture fx(
      "CREATE TABLE t(id integer, name text(20) NOT NULL);"
      "INSERT INTO t VALUES (1, 'a');");
  fx.Open(u"select id, name from t");
  TADOQuery* q = fx.Query;
  std::vector<TDataAction> actions;
  String seen;
  // The handler keeps the message and takes the next action from the queue. On daRetry it fills in
  // name before the post is tried again.
  q->OnPostError = TDataSetErrorEvent(&actions, [&](TDataSet*, EDatabaseError* e, TDataAction& action) {
    seen = e->Message;
    action = actions.front();
    actions.erase(actions.begin());
    if (action == daRetry) q->FieldByName(u"name")->SetAsString(u"fixed");
  });

  // With daFail, Post raises the database error but stays in dsEdit and keeps the pending id
  // change.
  actions = {daFail};
  q->Edit();
  q->FieldByName(u"id")->SetAsInteger(2);
  q->FieldByName(u"name")->Clear();
  EXPECT_THROW(q->Post(), EDatabaseError);
  EXPECT_NE(seen.find(u"NOT NULL"), String::npos);
  EXPECT_EQ(q->State(), dsEdit);
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 2);

  actions = {daAbort};
  // daAbort raises EAbort instead of the database error, and the edit is kept here too.
  EXPECT_THROW(q->Post(), EAbort);
  EXPECT_EQ(q->State(), dsEdit);

  actions = {daRetry};
  // On retry the name is "fixed" and the id change made before the first attempt is still pending,
  // so the file holds "2fixed".
  q->Post();
  EXPECT_EQ(q->State(), dsBrowse);
  EXPECT_EQ(fx.Db.Value("select id || name from t"), "2fixed");
}

TEST(ADOQuery, MovingPostsAModifiedRecord) {
  TQueryFixture fx(RecordSchema);
  fx.Open(RecordSelect);
  TADOQuery* q = fx.Query;
  // Every one of these moves made with the record in dsEdit posts it. Trace: id 1 gets tag 1,
  // Next; id 2 gets 1, Locate id 1; id 1 gets 2, FindFirst; id 1 gets 3, Last; id 4 gets 1,
  // SetRecNo.
  for (auto move : std::vector<std::function<void()>>{
           [&] { q->Next(); }, [&] { q->Locate(u"id", Variant(1), {}); }, [&] { q->FindFirst(); },
           [&] { q->Last(); }, [&] { q->SetRecNo(2); }}) {
    q->Edit();
    q->FieldByName(u"tag")->SetAsInteger(q->FieldByName(u"tag")->AsInteger() + 1);
    move();
    EXPECT_EQ(q->State(), dsBrowse);
  }
  // The total is 3 + 1 + 1 = 5. It assumes a null tag reads as 0, and sum skips m2's NULL.
  EXPECT_EQ(fx.Db.Value("select sum(tag) from t_metadata"), "5");
}

TEST(ADOQuery, ParametersAreBoundByNameAndPosition) {
  TQueryFixture fx(RecordSchema);
  TADOQuery* q = fx.Query;
  // Setting the text creates one parameter per :name marker.
  q->SQL()->SetText(u"select id from t_metadata where meta_id = :meta and code like :pattern order by id");
  ASSERT_EQ(q->Parameters()->Count(), 2);
  // "META" finds the parameter named meta, so parameter names ignore case.
  q->Parameters()->ParamByName(u"META")->SetValue(Variant(u"m1"));
  q->Parameters()->ParamByName(u"pattern")->SetValue(Variant(u"0101%"));
  q->Open();
  // The pattern 0101% matches codes 0101, 010101 and 010102, which are ids 2, 3 and 4.
  EXPECT_EQ(Ids(q), (std::vector<Integer>{2, 3, 4}));
  EXPECT_THROW(q->Parameters()->ParamByName(u"x"), EDatabaseError);

  q->SQL()->SetText(u"update t_metadata set tag = ? where meta_id = ?");
  // The two ? markers get their values from parameters created in order. ExecSQL returns the count
  // of rows changed, here m1's four.
  q->Parameters()->CreateParam(ftInteger, u"")->SetValue(Variant(9));
  q->Parameters()->CreateParam(ftWideString, u"")->SetValue(Variant(u"m1"));
  EXPECT_EQ(q->ExecSQL(), 4);
  EXPECT_EQ(fx.Db.Value("select count(*) from t_metadata where tag = 9"), "4");

  // A quote in a value never breaks the statement.
  q->SQL()->SetText(u"update t_metadata set cname = :v where id = 1");
  q->Parameters()->ParamByName(u"v")->SetValue(Variant(u"it's"));
  EXPECT_EQ(q->ExecSQL(), 1);
  EXPECT_EQ(fx.Db.Value("select cname from t_metadata where id = 1"), "it's");
}

TEST(ADOQuery, TextWithoutAFaithfulStoredFormIsRefused) {
  TQueryFixture fx(RecordSchema);
  TADOQuery* q = fx.Query;
  const struct {
    const char* Name;
    String Text;
    const char* Position;  // of the lone half, as the message gives it
  } cases[] = {
      {"high half at the end", String(u"ab") + Char(0xD83D), "U+D83D at character 3"},
      {"low half alone", String(u"x") + Char(0xDE00) + u"y", "U+DE00 at character 2"},
      {"high half before a letter", String(1, Char(0xD800)) + u"z", "U+D800 at character 1"},
      {"halves in the wrong order", String(1, Char(0xDC00)) + Char(0xD800), "U+DC00 at character 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    q->SQL()->SetText(u"update t_metadata set content = :v where id = 3");
    // Position in the expected message counts characters from 1. In "low half alone", x is
    // character 1, so the half is character 2.
    q->Parameters()->ParamByName(u"v")->SetValue(Variant(c.Text));
    try {
      q->ExecSQL();
      ADD_FAILURE() << "stored";
    } catch (const EDatabaseError& E) {
      EXPECT_NE(StringToUTF8(E.Message).find(std::string("unpaired UTF-16 surrogate (") + c.Position),
                std::string::npos)
          << StringToUTF8(E.Message);
    }
    // A refused write leaves the stored content as it was.
    EXPECT_EQ(fx.Db.Value("select content from t_metadata where id = 3"), "Old title");
    // In the statement's own text as well.
    q->SQL()->SetText(u"update t_metadata set content = '" + c.Text + u"' where id = 3");
    EXPECT_THROW(q->ExecSQL(), EDatabaseError);
    EXPECT_EQ(fx.Db.Value("select content from t_metadata where id = 3"), "Old title");
  }
  // A whole pair is one character beyond the basic plane and is kept.
  const String pair = String(u"图") + Char(0xD83D) + Char(0xDE00);
  q->SQL()->SetText(u"update t_metadata set content = :v where id = 3");
  q->Parameters()->ParamByName(u"v")->SetValue(Variant(pair));
  EXPECT_EQ(q->ExecSQL(), 1);
  // The kept pair arrives in the file as one four-byte UTF-8 sequence after the first character.
  EXPECT_EQ(fx.Db.Value("select content from t_metadata where id = 3"), "图\xF0\x9F\x98\x80");
}

TEST(ADOQuery, ARefreshThatCannotReadKeepsTheRowsAndThePosition) {
  TQueryFixture fx(RecordSchema);
  fx.Open(RecordSelect);
  ASSERT_TRUE(fx.Query->Locate(u"code", Variant(u"010101"), {}));
  // Another program takes the table away for a moment.
  auto other = [&](const char* Sql) {
    // A separate sqlite3 handle on the same file makes changes outside the query's connection.
    sqlite3* db = nullptr;
    sqlite3_open(fx.Db.Path.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, Sql, nullptr, nullptr, nullptr), SQLITE_OK) << Sql;
    sqlite3_close(db);
  };
  other("ALTER TABLE t_metadata RENAME TO t_away");
  // A failed Refresh raises but leaves the query active, with all four rows still readable.
  EXPECT_THROW(fx.Query->Refresh(), EDatabaseError);
  EXPECT_TRUE(fx.Query->Active());
  EXPECT_EQ(Ids(fx.Query), (std::vector<Integer>{1, 2, 3, 4}));
  ASSERT_TRUE(fx.Query->Locate(u"code", Variant(u"010101"), {}));
  other("ALTER TABLE t_away RENAME TO t_metadata; UPDATE t_metadata SET content = 'New title' WHERE id = 3");
  // Locate above left the query on id 3. After the table is back, Refresh reads the outside update
  // into that same row.
  fx.Query->Refresh();
  EXPECT_EQ(fx.Query->FieldByName(u"content")->AsString(), u"New title");  // the same row, read again
}

TEST(ADOQuery, DetailFollowsTheMastersCurrentRecord) {
  TQueryFixture fx(RecordSchema);
  fx.Open(RecordSelect);
  auto* source = new TDataSource(fx.Owner);
  source->SetDataSet(fx.Query);
  auto* detail = new TADOQuery(fx.Owner);
  detail->SetConnection(fx.Connection);
  detail->SetDataSource(source);
  // :code takes the master's current code. The check below finds the parameter holding the
  // master's value after each move.
  detail->SQL()->SetText(u"select * from templet where code = :code");
  detail->Open();
  EXPECT_EQ(detail->FieldByName(u"descr")->AsString(), u"identification");
  fx.Query->Next();
  EXPECT_EQ(detail->FieldByName(u"descr")->AsString(), u"citation");
  fx.Query->Locate(u"code", Variant(u"010102"), {});
  EXPECT_EQ(detail->FieldByName(u"descr")->AsString(), u"a date");
  EXPECT_EQ(detail->Parameters()->ParamByName(u"code")->AsString(), u"010102");
  // A master record without a template row leaves the detail empty.
  fx.Query->Append();
  EXPECT_TRUE(detail->IsEmpty());
  fx.Query->Cancel();
  EXPECT_FALSE(detail->IsEmpty());
  // Making the detail its own master's source would form a loop, so it raises.
  EXPECT_THROW(source->SetDataSet(detail), EDatabaseError);
}

TEST(ADOQuery, PersistentAndLookupFields) {
  TQueryFixture fx(RecordSchema);
  auto* choice = new TADOQuery(fx.Owner);
  choice->SetConnection(fx.Connection);
  // In the lookup set, code maps to a choice_name that is non-empty for M rows and empty for O
  // rows.
  choice->SQL()->SetText(u"select code, iif(choice = 'M','必选','') as choice_name from templet");
  choice->Open();

  TADOQuery* q = fx.Query;
  auto* code = new TWideStringField(q);
  code->SetFieldName(u"code");
  code->SetSize(50);
  code->SetDataSet(q);
  auto* content = new TMemoField(q);
  content->SetFieldName(u"content");
  content->SetDataSet(q);
  // These handlers show and accept the memo's real text, so its display no longer gives the
  // placeholder.
  content->OnGetText = TFieldGetTextEvent(content, [](TField* f, String& text, bool) { text = f->AsString(); });
  content->OnSetText = TFieldSetTextEvent(content, [](TField* f, const String& text) { f->SetValue(Variant(text)); });
  auto* name = new TStringField(q);
  name->SetFieldName(u"choice_name");
  // The lookup takes q's code, finds the choice row with the same code and shows its choice_name.
  // It is read-only, as checked below.
  name->SetFieldKind(fkLookup);
  name->SetKeyFields(u"code");
  name->SetLookupDataSet(choice);
  name->SetLookupKeyFields(u"code");
  name->SetLookupResultField(u"choice_name");
  name->SetDataSet(q);

  fx.Open(RecordSelect);
  // Once fields are declared, only those three exist; id is absent even though the select reads
  // it.
  EXPECT_EQ(q->FieldCount(), 3);
  EXPECT_FALSE(q->DefaultFields());
  EXPECT_EQ(q->FindField(u"id"), nullptr);
  // Record 1 has code 01, which has choice M, while code 0101 below has choice O and shows empty.
  EXPECT_EQ(name->AsString(), u"必选");
  q->Next();
  EXPECT_EQ(name->AsString(), u"");
  EXPECT_FALSE(name->CanModify());
  q->Locate(u"code", Variant(u"010101"), {});
  EXPECT_EQ(name->AsString(), u"必选");
  EXPECT_EQ(content->Text(), u"Old title");
  q->Edit();
  content->SetText(u"line 1\r\nline 2");
  q->Post();
  EXPECT_EQ(content->DisplayText(), u"line 1\r\nline 2");
  EXPECT_EQ(fx.Db.Value("select content from t_metadata where id = 3"), "line 1\r\nline 2");
  // Reopening keeps the persistent fields.
  q->Close();
  q->Open();
  EXPECT_EQ(q->FieldCount(), 3);
  EXPECT_EQ(q->FieldByName(u"content"), content);

  // A persistent field the result lacks is an error.
  auto* missing = new TIntegerField(q);
  missing->SetFieldName(u"missing");
  q->Close();
  missing->SetDataSet(q);
  EXPECT_THROW(q->Open(), EDatabaseError);
  EXPECT_FALSE(q->Active());
}

TEST(ADOQuery, ValuesOfEveryKindRoundTrip) {
  TQueryFixture fx(
      "CREATE TABLE v(i integer primary key, b boolean, f double, c currency, d date, dt datetime, "
      "w word, s smallint, big bigint, bin blob, n numeric(10,2));");
  TADOQuery* q = fx.Query;
  fx.Open(u"select * from v");
  // An integer primary key types as autoinc, word as ftWord, and numeric(10,2) as BCD.
  EXPECT_EQ(q->FieldByName(u"i")->DataType(), ftAutoInc);
  EXPECT_EQ(q->FieldByName(u"w")->DataType(), ftWord);
  EXPECT_EQ(q->FieldByName(u"n")->DataType(), ftBCD);
  q->Append();
  q->FieldByName(u"b")->SetAsBoolean(true);
  q->FieldByName(u"f")->SetAsFloat(1.25);
  q->FieldByName(u"c")->SetAsString(u"12.5");
  q->FieldByName(u"d")->SetAsDateTime(EncodeDate(2024, 2, 29));
  q->FieldByName(u"dt")->SetAsDateTime(EncodeDateTime(2024, 2, 29, 13, 45, 10, 0));
  q->FieldByName(u"w")->SetAsInteger(65535);
  q->FieldByName(u"s")->SetAsInteger(-5);
  q->FieldByName(u"big")->SetAsLargeInt(INT64_C(9000000000));
  // The length 3 is given so the leading zero byte stays part of the blob.
  q->FieldByName(u"bin")->SetValue(VarFromRawByteString(std::string("\0\x01\xff", 3)));
  q->FieldByName(u"n")->SetAsString(u"3.14");
  q->Post();
  // The database assigns i; the first row in the empty table gets 1.
  EXPECT_EQ(q->FieldByName(u"i")->AsInteger(), 1);  // given by the database
  // Both dates are stored as ISO text, with the time joined by a space.
  EXPECT_EQ(fx.Db.Value("select d || '|' || dt from v"), "2024-02-29|2024-02-29 13:45:10");
  q->Close();
  q->Open();
  EXPECT_TRUE(q->FieldByName(u"b")->AsBoolean());
  EXPECT_DOUBLE_EQ(q->FieldByName(u"f")->AsFloat(), 1.25);
  EXPECT_EQ(q->FieldByName(u"d")->AsDateTime(), EncodeDate(2024, 2, 29));
  EXPECT_EQ(q->FieldByName(u"dt")->AsDateTime(), EncodeDateTime(2024, 2, 29, 13, 45, 10, 0));
  EXPECT_EQ(q->FieldByName(u"w")->AsInteger(), 65535);
  EXPECT_EQ(q->FieldByName(u"big")->AsLargeInt(), INT64_C(9000000000));
  EXPECT_EQ(q->FieldByName(u"bin")->Value().RawBytes(), std::string("\0\x01\xff", 3));
  // 31400 is 3.14 scaled by 10000, the raw form the Currency comparison uses.
  EXPECT_EQ(q->FieldByName(u"n")->AsCurrency(), Currency::FromRaw(31400));

  // Values that do not fit their field are refused and leave the old value.
  q->Edit();
  struct {
    const char16_t* field;
    const char16_t* text;
  } bad[] = {{u"w", u"70000"}, {u"s", u"40000"}, {u"f", u"abc"}, {u"dt", u"not a date"}, {u"b", u"maybe"}};
  for (auto& b : bad) {
    SCOPED_TRACE(StringToUTF8(b.field));
    String before = q->FieldByName(b.field)->AsString();
    EXPECT_THROW(q->FieldByName(b.field)->SetAsString(b.text), EDatabaseError);
    EXPECT_EQ(q->FieldByName(b.field)->AsString(), before);
  }
  // Cancel leaves dsEdit without posting anything.
  q->Cancel();
}

}  // namespace
