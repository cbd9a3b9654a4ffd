/*
 * Drives the record module Tdm against real SQLite files made in a temporary program folder,
 * covering connection, creating, loading, deleting and clearing records, posting edits, template
 * queries, child swaps, import matching, compaction and the record log. Each fixture builds either
 * the shipped or the fixture database, points the program folder and a fixed clock at it and then
 * constructs the module; teardown drops the module before undoing those globals and deleting the
 * folder. Assertions read the file through separate helper connections, not through the module, so
 * they see only what was committed. Failures are forced with ABORT triggers, renamed tables, a
 * corrupted page, a file size limit and a second connection holding a write lock.
 */
#include "store/dmunit.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/sysutils.h"
#include "platform/db/sqlitedb.h"
#include "store/pubfunc.h"

namespace store_test {  // support.cpp
std::string MakeTempFolder(const std::string& Name);
std::string ReadText(const std::string& Path);
void ExecSql(const std::string& DatabasePath, const std::string& Sql);
std::vector<std::vector<std::string>> Select(const std::string& DatabasePath, const std::string& Sql);
std::string SelectOne(const std::string& DatabasePath, const std::string& Sql);
// Two builders for the database file: the shipped one carries the full template, the fixture one a
// small template whose thirteen rows the counts below rely on.
void MakeShippedDatabase(const std::string& Path);
void MakeFixtureDatabase(const std::string& Path);
}  // namespace store_test

namespace fs = std::filesystem;
using namespace store_test;

namespace {

// U8 and U16 convert between the module's String, written here as u"" literals, and UTF-8
// std::string, so assertions compare byte strings and gtest prints readable values.
std::string U8(const String& S) { return StringToUTF8(S); }
String U16(const std::string& S) { return UTF8ToString(S); }

using Rows = std::vector<std::vector<std::string>>;

// The only time the module sees in these tests; a record key built from it is "20240305070809", so
// the milliseconds do not reach the key.
TDateTime FixedTime() { return EncodeDateTime(2024, 3, 5, 7, 8, 9, 500); }

// A record module over a fresh database in a program folder of its own.
class StoreTest : public ::testing::Test {
protected:
  // The order matters: the database file has to exist, and the program folder and clock have to be
  // set, before the module is constructed, because the constructor connects at once and throws
  // when the file is missing.
  void Open(bool Shipped) {
    Folder = MakeTempFolder("store");
    DbPath = Folder + "/DataIdentification.mdb";
    if (Shipped)
      MakeShippedDatabase(DbPath);
    else
      MakeFixtureDatabase(DbPath);
    SetProgramFolder(U16(Folder));
    SetClockForTesting(FixedTime);
    Module = std::make_unique<Tdm>(nullptr);
    dm = Module.get();
  }
  // The module is released first so its connection is closed before the folder is removed; the
  // clock and program folder are reset so that tests without a fixture start from a clean state.
  void TearDown() override {
    Module.reset();
    ResetClockForTesting();
    SetProgramFolder(u"");
    fs::remove_all(Folder);
  }

  // One and All open the file by its path, independently of the module's connection, so they see
  // only data the module has committed.
  std::string One(const std::string& Sql) { return SelectOne(DbPath, Sql); }
  Rows All(const std::string& Sql) { return Select(DbPath, Sql); }
  // Keys in these tests are digits only, so splicing them into SQL text needs no quoting.
  std::string Key() { return U8(Module->CurrentMetaId); }
  TADOQuery* Record() { return Module->aq_metadata; }
  // An ASSERT inside a helper returns only from the helper, not from the test, so the calling test
  // goes on with the focus wherever it stayed.
  void GoToCode(const String& Code) { ASSERT_TRUE(Record()->Locate(u"code", Variant(Code), {})) << U8(Code); }
  // Reads the stored parent id of element Id in the current record straight from the file, never
  // from the dataset.
  std::string ParentOf(Integer Id) {
    return One("select parent_id from t_metadata where meta_id = '" + Key() + "' and id = " + std::to_string(Id));
  }

  std::string Folder, DbPath;
  std::unique_ptr<Tdm> Module;
  // Shared error out-parameter for the module's calls; some tests clear it first because only a
  // failure is guaranteed to write it.
  String Err;
};

// Runs against the shipped template, whose size the tests read rather than assume.
class ShippedTest : public StoreTest {
protected:
  void SetUp() override { Open(true); }
};

// Runs against the small fixture template, whose ids and codes the tests below spell out.
class FixtureTest : public StoreTest {
protected:
  void SetUp() override { Open(false); }
};

// ---- Connection --------------------------------------------------------------------

TEST(RecordModule, ConnectsToTheDatabaseInTheProgramFolder) {
  // Uses its own folder instead of a fixture because it constructs the module twice.
  std::string folder = MakeTempFolder("connect");
  MakeFixtureDatabase(folder + "/DataIdentification.mdb");
  // The folder is given with and without a trailing slash, and both must give the same Data Source
  // with a single separator.
  for (const std::string& given : {folder, folder + "/"}) {
    SetProgramFolder(U16(given));
    Tdm module(nullptr);
    EXPECT_EQ(U8(module.ADOConnection1->Property(u"Data Source")), folder + "/DataIdentification.mdb");
    // After construction the connection and the record list are open, but no record dataset is
    // open until a record is created or loaded.
    EXPECT_TRUE(module.ADOConnection1->Connected());
    EXPECT_TRUE(module.aq_fileList->Active());
    EXPECT_FALSE(module.aq_metadata->Active());
  }
  // Without TearDown this test has to undo the global program folder itself.
  SetProgramFolder(u"");
  fs::remove_all(folder);
}

TEST(RecordModule, AMissingDatabaseIsAnErrorAndIsNotCreated) {
  std::string folder = MakeTempFolder("missing");
  SetProgramFolder(U16(folder));
  // Construction fails with EDatabaseError, and the following check shows the missing file is not
  // created as a side effect.
  EXPECT_THROW(Tdm module(nullptr), EDatabaseError);
  EXPECT_FALSE(fs::exists(folder + "/DataIdentification.mdb"));
  SetProgramFolder(u"");
  fs::remove_all(folder);
}

// ---- Creating records --------------------------------------------------------------

TEST_F(ShippedTest, CreatesFullAndCoreRecordsFromTheTemplate) {
  // The counts are taken from the template before creating, so the comparisons hold whatever the
  // size of the shipped template.
  const std::string templet = One("select count(*) from templet");
  const std::string core = One("select count(*) from templet where is_core <> 0");

  ASSERT_TRUE(Module->CreateRecord(Err, false)) << U8(Err);
  const std::string full = Key();
  EXPECT_EQ(full, "20240305070809");
  EXPECT_EQ(One("select count(*) from t_metadata where meta_id = '" + full + "'"), templet);
  // The first record keeps the template's ids (the table was empty).
  EXPECT_EQ(One("select count(*) from t_metadata d join templet t on d.id = t.id and d.parent_id = t.parent_id"
                " and d.code = t.code and d.ename = t.ename and d.tag = t.tag where d.meta_id = '" + full + "'"),
            templet);
  EXPECT_EQ(std::to_string(Record()->RecordCount()), templet);
  // After the first record MaxId equals the largest template id; the next record's ids and parent
  // ids are the template's shifted by this offset, which keeps ids apart between records in
  // t_metadata.
  const Integer offset = Module->MaxId;
  EXPECT_EQ(std::to_string(offset), One("select max(id) from templet"));

  // Created in the same second: the key moves on by one second.
  ASSERT_TRUE(Module->CreateRecord(Err, true)) << U8(Err);
  const std::string coreKey = Key();
  EXPECT_EQ(coreKey, "20240305070810");
  EXPECT_EQ(One("select count(*) from t_metadata where meta_id = '" + coreKey + "'"), core);
  // Every core row must sit at template id plus offset, with its parent shifted by the same
  // amount, and be a template row marked is_core.
  EXPECT_EQ(One("select count(*) from t_metadata d join templet t on d.id = t.id + " + std::to_string(offset) +
                " and d.parent_id = t.parent_id + " + std::to_string(offset) +
                " and d.code = t.code and t.is_core <> 0 where d.meta_id = '" + coreKey + "'"),
            core);
  // The core subset is closed under parents: below the top, every row's
  // parent is in the record.
  EXPECT_EQ(One("select count(*) from t_metadata d where d.meta_id = '" + coreKey +
                "' and d.parent_code <> '' and not exists (select 1 from t_metadata p"
                " where p.meta_id = d.meta_id and p.id = d.parent_id and p.code = d.parent_code)"),
            "0");

  // One t_metakind row per record, its kind name telling full from core; meta_name stays empty
  // until a title is posted.
  EXPECT_EQ(All("select meta_id, kind_name, coalesce(meta_name, '') from t_metakind order by meta_id"),
            (Rows{{full, "元数据", ""}, {coreKey, "核心元数据", ""}}));
}

TEST_F(FixtureTest, ACreateThatFailsHalfWayLeavesNothingBehind) {
  // The trigger refuses the insert into t_metakind; since t_metadata ends up empty as well, the
  // element rows inserted for the record are rolled back with it.
  ExecSql(DbPath, "CREATE TRIGGER refuse BEFORE INSERT ON t_metakind BEGIN SELECT RAISE(ABORT, 'no more records'); END;");
  EXPECT_FALSE(Module->CreateRecord(Err, false));
  // rfind with position 0 is a starts-with test: the message begins with the module's prefix, and
  // the engine's reason follows it.
  EXPECT_EQ(U8(Err).rfind("插入标题失败,", 0), 0u) << U8(Err);
  EXPECT_NE(U8(Err).find("no more records"), std::string::npos) << U8(Err);
  EXPECT_EQ(One("select count(*) from t_metadata"), "0");
  EXPECT_EQ(One("select count(*) from t_metakind"), "0");
}

// ---- Opening, deleting, clearing ---------------------------------------------------

TEST_F(FixtureTest, LoadingARecordFollowsTheTemplateOfTheFocusedElement) {
  ASSERT_TRUE(Module->CreateRecord(Err, false)) << U8(Err);
  const String key = Module->CurrentMetaId;
  ASSERT_TRUE(Module->LoadRecord(Err, key)) << U8(Err);
  // A full record of the fixture template has thirteen rows, sorted by code, so the first row is
  // the top code "01".
  EXPECT_EQ(Record()->RecordCount(), 13);
  EXPECT_EQ(U8(Record()->Sort()), "code");
  Record()->First();
  EXPECT_EQ(U8(Module->aq_metadatacode->AsString()), "01");

  // For each focused code, what the dependent lookups show: the code element name, the template
  // description and the choice name, empty where the template gives none.
  struct Case {
    String Code;
    std::string ChbName, Descr, ChoiceName;
  } cases[] = {
      {u"0102", "languageCode", "language", "必选"},
      {u"010101", "", "title", "必选"},
      {u"010102", "", "alternate title", ""},
      {u"0103", "", "person", ""},
  };
  for (const Case& c : cases) {
    GoToCode(c.Code);
    EXPECT_EQ(U8(Module->CodeElementName()), c.ChbName) << U8(c.Code);
    EXPECT_EQ(U8(Module->aq_moreINfo->FieldByName(u"descr")->AsString()), c.Descr) << U8(c.Code);
    EXPECT_EQ(U8(Module->aq_metadatachoice_name->AsString()), c.ChoiceName) << U8(c.Code);
  }
}

TEST_F(FixtureTest, AFailedLoadReportsItAndKeepsTheKey) {
  // Renaming the element table makes the load's query fail without touching anything else.
  ExecSql(DbPath, "ALTER TABLE t_metadata RENAME TO t_elements;");
  EXPECT_FALSE(Module->LoadRecord(Err, u"20240101000000"));
  EXPECT_EQ(U8(Err).rfind("打开数据集失败,", 0), 0u) << U8(Err);
  // The message must be longer than the prefix, so the engine's reason is appended to it.
  EXPECT_GT(Err.size(), String(u"打开数据集失败,").size());
  // The requested key is stored even though the load failed.
  EXPECT_EQ(Key(), "20240101000000");
}

TEST_F(FixtureTest, DeletingAndClearingRecords) {
  ASSERT_TRUE(Module->CreateRecord(Err, false)) << U8(Err);
  const std::string first = Key();
  ASSERT_TRUE(Module->CreateRecord(Err, true)) << U8(Err);
  const std::string second = Key();

  ASSERT_TRUE(Module->DeleteRecord(Err, U16(first))) << U8(Err);
  EXPECT_EQ(One("select count(*) from t_metadata where meta_id = '" + first + "'"), "0");
  EXPECT_EQ(One("select count(*) from t_metadata where meta_id = '" + second + "'"), "6");
  EXPECT_EQ(One("select count(*) from t_metakind"), "2");  // the record list deletes its own row

  // Both tables are emptied when element rows exist.
  ASSERT_TRUE(Module->ClearDatabase(Err)) << U8(Err);
  EXPECT_EQ(One("select count(*) from t_metadata"), "0");
  EXPECT_EQ(One("select count(*) from t_metakind"), "0");

  // An empty element table leaves the record list alone.
  ExecSql(DbPath, "insert into t_metakind (meta_id, kind_name) values ('20200101000000', '元数据');");
  ASSERT_TRUE(Module->ClearDatabase(Err)) << U8(Err);
  EXPECT_EQ(One("select count(*) from t_metakind"), "1");
}

TEST_F(FixtureTest, OpenRecordListShowsTheRecords) {
  // A single core record gives exactly one row in the record list, carrying the core kind name.
  ASSERT_TRUE(Module->CreateRecord(Err, true)) << U8(Err);
  ASSERT_TRUE(Module->OpenRecordList(Err)) << U8(Err);
  ASSERT_EQ(Module->aq_fileList->RecordCount(), 1);
  EXPECT_EQ(U8(Module->aq_fileList->FieldByName(u"kind_name")->AsString()), "核心元数据");
}

// ---- Posting -----------------------------------------------------------------------

TEST_F(FixtureTest, PostingTheTitleRenamesTheRecordAndTogglesTheRefreshFlag) {
  std::vector<bool> flags;
  // Each post switches the refresh off and then on again, so every post adds the pair false, true.
  Module->SetDescriptionRefresh = [&](bool Value) { flags.push_back(Value); };
  ASSERT_TRUE(Module->CreateRecord(Err, false)) << U8(Err);
  const std::string name = "select coalesce(meta_name, '<empty>') from t_metakind where meta_id = '" + Key() + "'";

  // A post on an element that is not the title leaves meta_name null.
  GoToCode(u"0102");
  Record()->Edit();
  Module->aq_metadatacontent->SetText(u"chi");
  Record()->Post();
  EXPECT_EQ(One(name), "<empty>");
  EXPECT_EQ(flags, (std::vector<bool>{false, true}));

  // A quote and a CRLF line break check that the title is stored and shown exactly as typed, in
  // the record list and in the field alike.
  const String title = u"名称 'quoted'\r\n第二行";
  GoToCode(u"010101");
  Record()->Edit();
  Module->aq_metadatacontent->SetText(title);
  Record()->Post();
  EXPECT_EQ(One(name), U8(title));
  EXPECT_EQ(U8(Module->aq_metadatacontent->Text()), U8(title));
  EXPECT_EQ(U8(Module->aq_metadatacontent->DisplayText()), U8(title));
  // Two posts, two pairs of flags.
  EXPECT_EQ(flags.size(), 4u);

  // An element that has never been filled shows empty display text.
  GoToCode(u"0105");
  EXPECT_EQ(U8(Module->aq_metadatacontent->DisplayText()), "");
}

TEST_F(FixtureTest, ARefusedPostShowsItsReasonAndStaysInEditState) {
  std::vector<std::string> shown;
  std::vector<bool> flags;
  // The refusal is reported through ShowPostError once, and then the exception still reaches the
  // caller of Post.
  Module->ShowPostError = [&](const String& Text) { shown.push_back(U8(Text)); };
  Module->SetDescriptionRefresh = [&](bool Value) { flags.push_back(Value); };
  ASSERT_TRUE(Module->CreateRecord(Err, false)) << U8(Err);
  ExecSql(DbPath,
          "CREATE TRIGGER refuse BEFORE UPDATE ON t_metadata WHEN NEW.content = 'refuse'"
          " BEGIN SELECT RAISE(ABORT, 'content refused'); END;");

  GoToCode(u"0105");
  Record()->Edit();
  Module->aq_metadatacontent->SetText(u"refuse");
  EXPECT_THROW(Record()->Post(), EDatabaseError);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("content refused"), std::string::npos);
  // The dataset stays in edit state with the refused text, so the user can correct it or cancel.
  EXPECT_EQ(Record()->State(), dsEdit);
  EXPECT_EQ(U8(Module->aq_metadatacontent->Text()), "refuse");
  EXPECT_EQ(flags, (std::vector<bool>{false, true}));  // the pane is not left frozen
  Record()->Cancel();
  // After Cancel no content has reached the file.
  EXPECT_EQ(One("select count(*) from t_metadata where content is not null"), "0");
}

TEST_F(FixtureTest, TheTitleAndTheRecordListChangeTogetherOrNotAtAll) {
  std::vector<std::string> shown;
  std::vector<bool> flags;
  Module->ShowPostError = [&](const String& Text) { shown.push_back(U8(Text)); };
  Module->SetDescriptionRefresh = [&](bool Value) { flags.push_back(Value); };
  ASSERT_TRUE(Module->CreateRecord(Err, false)) << U8(Err);
  // Joins meta_name and the title's content into one string, so a single query shows whether
  // either one changed.
  const std::string both = "select (select coalesce(meta_name, '<empty>') from t_metakind where meta_id = '" + Key() +
                           "') || '/' || (select coalesce(content, '<empty>') from t_metadata where code = '010101')";
  const struct {
    const char* Name;
    const char* Trigger;
    const char* Reason;
  } refusals[] = {
      {"record list refuses", "BEFORE UPDATE ON t_metakind", "list refused"},
      {"title element refuses", "BEFORE UPDATE OF content ON t_metadata", "title refused"},
  };
  // Either table may refuse; in both cases neither value changes and no transaction is left open,
  // so the two writes commit together.
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.Name);
    shown.clear();
    flags.clear();
    ExecSql(DbPath, std::string("CREATE TRIGGER refuse ") + refusal.Trigger + " BEGIN SELECT RAISE(ABORT, '" +
                        refusal.Reason + "'); END;");
    GoToCode(u"010101");
    Record()->Edit();
    Module->aq_metadatacontent->SetText(u"新名称");
    EXPECT_THROW(Record()->Post(), EDatabaseError);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(refusal.Reason), std::string::npos) << shown[0];
    EXPECT_EQ(flags, (std::vector<bool>{false, true}));
    EXPECT_EQ(Record()->State(), dsEdit);
    EXPECT_EQ(One(both), "<empty>/<empty>");
    EXPECT_FALSE(Module->ADOConnection1->InTransaction());
    // Cancelling the refused post raises nothing and shows nothing more.
    EXPECT_NO_THROW(Record()->Cancel());
    EXPECT_EQ(shown.size(), 1u);
    // The trigger is dropped at the end of each pass so the next pass can create one under the
    // same name.
    ExecSql(DbPath, "DROP TRIGGER refuse");
  }
  // With no trigger left, the same edit updates both values in one post.
  GoToCode(u"010101");
  Record()->Edit();
  Module->aq_metadatacontent->SetText(u"新名称");
  Record()->Post();
  EXPECT_EQ(One(both), "新名称/新名称");
  EXPECT_FALSE(Module->ADOConnection1->InTransaction());
}

TEST_F(FixtureTest, TextThatCannotBeStoredAsItIsIsRefused) {
  std::vector<std::string> shown;
  Module->ShowPostError = [&](const String& Text) { shown.push_back(U8(Text)); };
  ASSERT_TRUE(Module->CreateRecord(Err, false)) << U8(Err);
  GoToCode(u"0105");
  Record()->Edit();
  // A lone surrogate has no UTF-8 form, so the post is refused with that reason and nothing is
  // stored, rather than altered text.
  Module->aq_metadatacontent->SetText(String(u"摘要") + Char(0xD835));  // half a pair, cut off
  EXPECT_THROW(Record()->Post(), EDatabaseError);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("unpaired UTF-16 surrogate"), std::string::npos) << shown[0];
  EXPECT_EQ(Record()->State(), dsEdit);
  EXPECT_EQ(One("select count(*) from t_metadata where content is not null"), "0");
}

// ---- Template queries --------------------------------------------------------------

TEST_F(FixtureTest, InsertingATemplateBranch) {
  ASSERT_TRUE(Module->CreateRecord(Err, true)) << U8(Err);  // ids 1, 2, 3, 5, 6, 10
  // Copies template code 0101 and its descendants under element 1; the new rows get ids 12 to 15
  // above the record's highest id of 10, and the children's parent ids point at the new top row
  // 12.
  ASSERT_TRUE(Module->InsertTemplateBranch(Err, u"0101", u"1")) << U8(Err);
  EXPECT_EQ(All("select id, parent_id, code, cname, ename, max_times, isEnd, tag from t_metadata"
                " where meta_id = '" + Key() + "' and id > 10 order by id"),
            (Rows{{"12", "1", "0101", "引用", "idCitation", "1", "0", "1"},
                  {"13", "12", "010101", "名称", "resTitle", "1", "1", "2"},
                  {"14", "12", "010102", "别名", "resAltTitle", "99", "1", "2"},
                  {"15", "12", "010103", "日期", "refDate", "1", "1", "8"}}));
  EXPECT_EQ(Module->aq_metadataid->AsInteger(), 12);  // the branch's top row is focused
  // The six core rows plus the four inserted ones.
  EXPECT_EQ(Record()->RecordCount(), 10);

  // A code without template rows inserts nothing.
  ASSERT_TRUE(Module->InsertTemplateBranch(Err, u"09", u"1")) << U8(Err);
  EXPECT_EQ(Record()->RecordCount(), 10);

  // A parent that is not a number fails without leaving a pending row.
  Err.clear();
  // A parent id that is not a number fails, fills Err and leaves the dataset in browse state with
  // nothing written.
  EXPECT_FALSE(Module->InsertTemplateBranch(Err, u"06", u"x"));
  EXPECT_FALSE(Err.empty());
  EXPECT_EQ(Record()->State(), dsBrowse);
  EXPECT_EQ(One("select count(*) from t_metadata"), "10");

  // A row refused in the middle of a branch takes the rows before it along.
  ExecSql(DbPath, "CREATE TRIGGER refuse BEFORE INSERT ON t_metadata WHEN NEW.code = '010102'"
                  " BEGIN SELECT RAISE(ABORT, 'no alternate titles'); END;");
  // The trigger refuses the second row of the branch; the first row, already inserted, is undone
  // too, so the file and the dataset both stay at ten rows.
  EXPECT_FALSE(Module->InsertTemplateBranch(Err, u"0101", u"1"));
  EXPECT_NE(U8(Err).find("no alternate titles"), std::string::npos) << U8(Err);
  EXPECT_EQ(One("select count(*) from t_metadata"), "10");
  EXPECT_EQ(Record()->RecordCount(), 10);
  EXPECT_EQ(Record()->State(), dsBrowse);
}

TEST_F(FixtureTest, InsertableChildren) {
  ASSERT_TRUE(Module->CreateRecord(Err, true)) << U8(Err);  // under 01: 0101 and 0102
  // Lists, through aq_public, the template children of "01" that may still be added under element
  // Parent; they are sorted because the order is not part of what is checked.
  auto offered = [&](Integer Parent) {
    std::vector<std::string> codes;
    EXPECT_TRUE(Module->OpenInsertableChildren(Err, u"01", Parent)) << U8(Err);
    for (Module->aq_public->First(); !Module->aq_public->Eof(); Module->aq_public->Next())
      codes.push_back(U8(Module->aq_public->FieldByName(u"code")->AsString()));
    std::sort(codes.begin(), codes.end());
    return codes;
  };
  // 0101 is there and may occur once; 0102 is repeatable.
  EXPECT_EQ(offered(1), (std::vector<std::string>{"0102", "0103", "0104", "0105"}));
  // Element 999 does not exist and has no children, so every template child is offered.
  EXPECT_EQ(offered(999), (std::vector<std::string>{"0101", "0102", "0103", "0104", "0105"}));
  // A row without a code under the parent hides nothing.
  ExecSql(DbPath, "insert into t_metadata (meta_id, id, code, parent_id) values ('" + Key() + "', 500, NULL, 1);");
  EXPECT_EQ(offered(1), (std::vector<std::string>{"0102", "0103", "0104", "0105"}));
}

// MandatoryChildCodes returns a list, or nullptr with Err set when the template cannot be read;
// each case gives the entries in the order the list holds them.
TEST_F(FixtureTest, MandatoryChildCodesAndCaptions) {
  struct Case {
    String Code;
    std::vector<std::string> Codes;
  } cases[] = {
      {u"01", {"0101", "0102", "G01"}},
      {u"0101", {"010101", "010103"}},
      {u"06", {}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TStringList> list = Module->MandatoryChildCodes(Err, c.Code);
    ASSERT_TRUE(list) << U8(Err);
    std::vector<std::string> codes;
    for (Integer i = 0; i < list->Count(); ++i) codes.push_back(U8(list->Strings(i)));
    EXPECT_EQ(codes, c.Codes) << U8(c.Code);
  }
  // The shared query is left closed after these reads.
  EXPECT_FALSE(Module->aq_public->Active());

  String caption = u"old";
  // TemplateCaption writes the template's caption for the code; an unknown code gives an empty
  // caption and no error.
  Module->TemplateCaption(Err, u"0102", caption);
  EXPECT_EQ(U8(caption), "语种");
  Module->TemplateCaption(Err, u"99", caption);
  EXPECT_TRUE(Err.empty());
  EXPECT_EQ(U8(caption), "");

  // With the template table gone, TemplateCaption leaves the caption unchanged and sets Err, and
  // MandatoryChildCodes returns nullptr.
  ExecSql(DbPath, "ALTER TABLE templet RENAME TO template_rows;");
  caption = u"old";
  Module->TemplateCaption(Err, u"0102", caption);
  EXPECT_FALSE(Err.empty());
  EXPECT_EQ(U8(caption), "old");
  Err.clear();
  EXPECT_EQ(Module->MandatoryChildCodes(Err, u"01"), nullptr);
  EXPECT_FALSE(Err.empty());
}

// The check reads the whole template's mandatory children in one
// statement: for every code it gives what the read of that code alone
// gives, in its order, with the template's collation of choices and group
// ids (a lower-case "m", a group id twice or in two cases) and codes of one
// character, which are nobody's children.
TEST_F(FixtureTest, MandatoryChildCodesOfEveryCodeInOneRead) {
  // Extra template rows add the odd cases named above: a lower-case choice "m", G01 repeated, g02
  // and G02 differing only in case, the one-character code "7", a grandchild "060101", and a top
  // "0a" with a child of its own.
  ExecSql(DbPath,
          "insert into templet (id, code, parent_id, parent_code, cname, ename, isEnd, tag, choice) values"
          " (20, '0106', 1, '01', 'a', 'a', 1, 2, 'm'), (21, '0107', 1, '01', 'b', 'b', 1, 2, 'G01'),"
          " (22, '0108', 1, '01', 'c', 'c', 1, 2, 'g02'), (23, '0109', 1, '01', 'd', 'd', 1, 2, 'G02'),"
          " (24, '7', 0, '', 'e', 'e', 1, 2, 'M'), (25, '060101', 11, '0601', 'f', 'f', 1, 2, 'M'),"
          " (26, '0a', 0, '', 'g', 'g', 0, 1, 'M'), (27, '0a01', 26, '0a', 'h', 'h', 1, 2, 'M');");
  // The statements run do not grow with the template: the same for a
  // template with many more codes below.
  auto runs = [&](std::unordered_map<String, std::vector<String>>& Codes) {
    // Traffic().Runs counts the statements executed on the database, so the difference is the
    // number of statements one call ran.
    const Int64 before = Module->ADOConnection1->Database()->Traffic().Runs;
    EXPECT_TRUE(Module->ReadMandatoryChildCodes(Err, Codes)) << U8(Err);
    return Module->ADOConnection1->Database()->Traffic().Runs - before;
  };
  std::unordered_map<String, std::vector<String>> all, more;
  // Fifty more parents below "0a", each with one mandatory child, must cost the same number of
  // statements and add exactly fifty map entries.
  const Int64 few = runs(all);
  std::string rows;
  for (int i = 0; i < 50; ++i) {
    const std::string code = "0a" + std::to_string(10 + i), id = std::to_string(100 + 2 * i);
    rows += std::string(rows.empty() ? "" : ",") + "(" + id + ", '" + code + "', 26, '0a', 'x', 'x', 0, 1, 'M'), (" +
            std::to_string(101 + 2 * i) + ", '" + code + "01', " + id + ", '" + code + "', 'y', 'y', 1, 2, 'M')";
  }
  ExecSql(DbPath, "insert into templet (id, code, parent_id, parent_code, cname, ename, isEnd, tag, choice) values " +
                      rows + ";");
  EXPECT_EQ(runs(more), few);
  EXPECT_EQ(more.size(), all.size() + 50);
  // The extra rows are removed so that the single-code comparison runs over the smaller template.
  ExecSql(DbPath, "delete from templet where id >= 100;");
  EXPECT_FALSE(Module->aq_public->Active());

  // Adds the empty code, an upper-case form of "0a" and a code with no template row to every code
  // in the template.
  std::vector<String> codes{u"", u"0A", u"9"};
  for (const std::vector<std::string>& row : All("select code from templet")) codes.push_back(U16(row[0]));
  for (const String& code : codes) {
    std::unique_ptr<TStringList> one = Module->MandatoryChildCodes(Err, code);
    ASSERT_TRUE(one) << U8(Err);
    std::vector<String> expected;
    for (Integer i = 0; i < one->Count(); ++i) expected.push_back(one->Strings(i));
    auto found = all.find(code);
    // A code absent from the map must give an empty list when read alone; a present one must give
    // the same codes in the same order.
    EXPECT_EQ(found == all.end() ? std::vector<String>() : found->second, expected) << U8(code);
    // The map holds no empty lists: only codes with mandatory children appear.
    if (found != all.end()) {
      EXPECT_FALSE(expected.empty()) << U8(code);
    }
  }
  EXPECT_EQ(all.size(), 5u);  // "", "01", "0101", "0601", "0a"

  ExecSql(DbPath, "ALTER TABLE templet RENAME TO template_rows;");
  // On failure the call returns false, sets Err and clears the map, which still held the previous
  // read's results.
  EXPECT_FALSE(Module->ReadMandatoryChildCodes(Err, all));
  EXPECT_FALSE(Err.empty());
  EXPECT_TRUE(all.empty());
}

TEST_F(FixtureTest, ValuesWithQuotesBreakNothing) {
  // A key full of quotes and SQL text must be treated as a plain value by every call: loading it
  // finds no rows and deleting it succeeds.
  const String key = u"it's'; delete from templet; --";
  ASSERT_TRUE(Module->LoadRecord(Err, key)) << U8(Err);
  EXPECT_EQ(Record()->RecordCount(), 0);
  EXPECT_TRUE(Module->DeleteRecord(Err, key)) << U8(Err);
  EXPECT_TRUE(Module->OpenInsertableChildren(Err, u"0'1", 1)) << U8(Err);
  String caption = u"old";
  Module->TemplateCaption(Err, u"01' or '1'='1", caption);
  EXPECT_TRUE(Err.empty()) << U8(Err);
  EXPECT_EQ(U8(caption), "");
  auto list = Module->MandatoryChildCodes(Err, u"0'");
  ASSERT_TRUE(list) << U8(Err);
  EXPECT_EQ(list->Count(), 0);
  // Registering with the core flag set gives the core kind name; the test's own query doubles each
  // quote to find the row, and the template count of thirteen shows no text ran as SQL.
  EXPECT_TRUE(Module->RegisterImportedRecord(Err, key, true)) << U8(Err);
  EXPECT_EQ(One("select kind_name from t_metakind where meta_id = 'it''s''; delete from templet; --'"), "核心元数据");
  EXPECT_EQ(One("select count(*) from templet"), "13");
}

// ---- Exchanging children -----------------------------------------------------------

class SwapTest : public FixtureTest {
protected:
  // The full record is created in SetUp, so every swap test starts from the ids given below.
  void SetUp() override {
    FixtureTest::SetUp();
    // A full record keeps the template's ids: 0101 (2) has 3, 4, 5; 0102 (6)
    // has none; 06 (10) has 11, 12, 13.
    ASSERT_TRUE(Module->CreateRecord(Err, false)) << U8(Err);
  }
  // Parents reads the stored parent ids of the six children from the file; ParentsInMemory reads
  // them from the dataset through Locate, which moves its cursor.
  std::vector<std::string> Parents() {
    std::vector<std::string> result;
    for (Integer id : {3, 4, 5, 11, 12, 13}) result.push_back(ParentOf(id));
    return result;
  }
  std::vector<Integer> ParentsInMemory() {
    std::vector<Integer> result;
    for (Integer id : {3, 4, 5, 11, 12, 13}) {
      EXPECT_TRUE(Record()->Locate(u"id", Variant(id), {}));
      result.push_back(Module->aq_metadataparent_id->AsInteger());
    }
    return result;
  }
};

TEST_F(SwapTest, ChildrenChangePlaces) {
  // Children of 2 move under 10 and those of 10 under 2, identically in the file and in memory; a
  // successful swap leaves the dataset unfiltered and in browse state.
  ASSERT_TRUE(Module->SwapChildren(Err, 2, 10)) << U8(Err);
  EXPECT_EQ(Parents(), (std::vector<std::string>{"10", "10", "10", "2", "2", "2"}));
  EXPECT_EQ(ParentsInMemory(), (std::vector<Integer>{10, 10, 10, 2, 2, 2}));
  EXPECT_EQ(U8(Record()->Filter()), "");
  EXPECT_EQ(Record()->State(), dsBrowse);

  // An element without children takes the other's and leaves it empty.
  ASSERT_TRUE(Module->SwapChildren(Err, 6, 2)) << U8(Err);
  EXPECT_EQ(Parents(), (std::vector<std::string>{"10", "10", "10", "6", "6", "6"}));

  // With itself nothing moves (and nothing hangs).
  ASSERT_TRUE(Module->SwapChildren(Err, 10, 10)) << U8(Err);
  EXPECT_EQ(Parents(), (std::vector<std::string>{"10", "10", "10", "6", "6", "6"}));
}

TEST_F(SwapTest, AFailedSwapChangesNothing) {
  // Refusing the move of row 12 undoes every other move in the file and in memory; this failure
  // path leaves the dataset's filter set.
  ExecSql(DbPath,
          "CREATE TRIGGER refuse BEFORE UPDATE OF parent_id ON t_metadata WHEN NEW.id = 12"
          " BEGIN SELECT RAISE(ABORT, 'row locked'); END;");
  EXPECT_FALSE(Module->SwapChildren(Err, 2, 10));
  EXPECT_NE(U8(Err).find("row locked"), std::string::npos) << U8(Err);
  EXPECT_FALSE(Record()->Filter().empty());
  EXPECT_EQ(Parents(), (std::vector<std::string>{"2", "2", "2", "10", "10", "10"}));
  EXPECT_EQ(ParentsInMemory(), (std::vector<Integer>{2, 2, 2, 10, 10, 10}));
}

TEST_F(SwapTest, AFailedSwapKeepsTheRecordShownWhenTheFileCannotBeReadAgain) {
  std::vector<std::string> shown;
  Module->ShowPostError = [&](const String& Text) { shown.push_back(U8(Text)); };
  // Another program takes the element table away while the record is open.
  ExecSql(DbPath, "ALTER TABLE t_metadata RENAME TO t_away");
  // Err carries the engine's reason and the re-read failure message, and ShowPostError is called
  // once, while the dataset keeps its thirteen rows and old parents in memory.
  EXPECT_FALSE(Module->SwapChildren(Err, 2, 10));
  EXPECT_NE(U8(Err).find("no such table"), std::string::npos) << U8(Err);
  EXPECT_NE(U8(Err).find("重新读取数据集失败"), std::string::npos) << U8(Err);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(Record()->State(), dsBrowse);
  EXPECT_EQ(Record()->RecordCount(), 13);
  EXPECT_EQ(ParentsInMemory(), (std::vector<Integer>{2, 2, 2, 10, 10, 10}));
  // Once the file can be read again, the record reads again.
  ExecSql(DbPath, "ALTER TABLE t_away RENAME TO t_metadata");
  // Once the table is back the swap succeeds and nothing more is shown.
  ASSERT_TRUE(Module->SwapChildren(Err, 2, 10)) << U8(Err);
  EXPECT_EQ(Parents(), (std::vector<std::string>{"10", "10", "10", "2", "2", "2"}));
  EXPECT_EQ(shown.size(), 1u);
}

// ---- Imported records --------------------------------------------------------------

// Rows go in with their values as given (null, number, any text); a row
// the table refuses stops the insertion with the engine's reason.
TEST_F(FixtureTest, InsertRowsWritesEveryRowWithItsValues) {
  // A thousand rows, where row 2 has a null content and every other row has text with quotes,
  // checking values are bound as given.
  const std::vector<String> columns = {u"meta_id", u"id", u"parent_id", u"ename", u"content"};
  std::vector<std::vector<Variant>> rows;
  for (Integer id = 1; id <= 1000; ++id)
    rows.push_back({Variant(String(u"k")), Variant(id), Variant(id - 1), Variant(String(u"e")),
                    id == 2 ? Null() : Variant(String(u"地质 'q' ") + IntToStr(id))});
  ASSERT_TRUE(Module->InsertRows(Err, u"t_metadata", columns, rows)) << U8(Err);
  EXPECT_EQ(One("select count(*) from t_metadata where meta_id = 'k'"), "1000");
  EXPECT_EQ(All("select id, parent_id, ifnull(content, '<null>') from t_metadata where meta_id = 'k' and id <= 3"
                " order by id"),
            (Rows{{"1", "0", "地质 'q' 1"}, {"2", "1", "<null>"}, {"3", "2", "地质 'q' 3"}}));
  // The same key again: refused.
  EXPECT_FALSE(Module->InsertRows(Err, u"t_metadata", columns, {rows.front()}));
  EXPECT_FALSE(Err.empty());
}

TEST_F(FixtureTest, ImportedRowsAreLinkedToTheTemplateLevelByLevel) {
  // A template chain thirteen levels deep: L0 "07", L1 "0701", ...
  std::string sql = "insert into templet (id, code, parent_id, parent_code, cname, ename, tag) values ";
  std::string code = "07", parent;
  for (int level = 0; level <= 12; ++level) {
    sql += (level ? "," : "") + std::string("(") + std::to_string(100 + level) + ", '" + code + "', " +
           (level ? std::to_string(99 + level) : "0") + ", '" + parent + "', '层" + std::to_string(level) +
           "', 'L" + std::to_string(level) + "', 2)";
    parent = code;
    code += "01";
  }
  ExecSql(DbPath, sql + ";");

  // The imported record: rows with English names, contents and ids only.
  const std::string key = "20230101000000";
  // The imported rows have ids, parent ids and English names but empty codes; the chain rows L0 to
  // L12 get ids 5 to 17, each under the one before.
  std::string rows = "insert into t_metadata (meta_id, id, parent_id, ename, content, code) values "
                     "('" + key + "', 1, 0, 'dataIdInfo', NULL, ''),"
                     "('" + key + "', 2, 1, 'idCitation', NULL, ''),"
                     "('" + key + "', 3, 2, 'resTitle', 'Title ''q''', ''),"
                     "('" + key + "', 4, 2, 'unknownName', 'x', ''),"
                     "('" + key + "', 5, 0, 'L0', NULL, '')";
  for (int level = 1; level <= 12; ++level)
    rows += ",('" + key + "', " + std::to_string(5 + level) + ", " + std::to_string(4 + level) + ", 'L" +
            std::to_string(level) + "', NULL, '')";
  ExecSql(DbPath, rows + ";");

  // Matching fills code, parent_code, cname, tag and max_times from the template row with the same
  // English name under the already matched parent.
  ASSERT_TRUE(Module->MatchImportToTemplate(Err, U16(key))) << U8(Err);
  // Row 4's name is not in the template, so it gets no template fields, only the parent code of
  // its matched parent.
  EXPECT_EQ(All("select id, code, parent_code, cname, tag, max_times from t_metadata where meta_id = '" + key +
                "' and id <= 4 order by id"),
            (Rows{{"1", "01", "", "标识信息", "1", "99"},
                  {"2", "0101", "01", "引用", "1", "1"},
                  {"3", "010101", "0101", "名称", "2", "1"},
                  {"4", "", "0101", "<null>", "<null>", "<null>"}}));
  // Eleven levels below the top row are matched, the twelfth is not.
  std::string expected = "07";
  // The expected code grows by "01" at each level, just as the chain was built.
  for (int level = 0; level <= 11; ++level, expected += "01")
    EXPECT_EQ(One("select code from t_metadata where meta_id = '" + key + "' and ename = 'L" +
                  std::to_string(level) + "'"),
              expected);
  EXPECT_EQ(One("select code from t_metadata where meta_id = '" + key + "' and ename = 'L12'"), "");

  // Registering without the core flag gives the full kind name and takes meta_name from the
  // content of the resTitle element, quotes included.
  ASSERT_TRUE(Module->RegisterImportedRecord(Err, U16(key), false)) << U8(Err);
  EXPECT_EQ(All("select kind_name, meta_name from t_metakind where meta_id = '" + key + "'"),
            (Rows{{"元数据", "Title 'q'"}}));
  // Registering twice fails and changes nothing.
  EXPECT_FALSE(Module->RegisterImportedRecord(Err, U16(key), true));
  EXPECT_FALSE(Err.empty());
  EXPECT_EQ(One("select count(*) from t_metakind"), "1");
}

// The cases a match has to settle besides a plain chain, pinned as they
// come out: two template children of one parent with the same English
// name (the shipped template has none; a row takes one of them, here the
// later, and its children match under either), names in another letter
// case, a top row named like a child, and the rows under a row the
// template lacks.
TEST_F(FixtureTest, ImportedRowsMatchTheTemplatesOddCasesAsBefore) {
  // Template: "09" top, with children "0901" and "0902" both named "dup"
  // ("0901" has the child "c", "0902" the child "d") and "0903" named "one"
  // with the child "c" ("090301").
  ExecSql(DbPath,
          "insert into templet (id, code, parent_id, parent_code, cname, ename, tag, max_times) values "
          "(500, '09', 0, '', '顶', 'top9', 1, 1),"
          "(501, '0901', 500, '09', '甲', 'dup', 1, 1),"
          "(502, '0902', 500, '09', '乙', 'dup', 2, 3),"
          "(503, '090101', 501, '0901', '丙', 'c', 1, 1),"
          "(504, '090201', 502, '0902', '丁', 'd', 1, 1),"
          "(505, '0903', 500, '09', '戊', 'one', 1, 1),"
          "(506, '090301', 505, '0903', '己', 'c', 1, 1);");
  const std::string key = "20230101000001";
  struct TRow {
    int Id, Parent;
    const char* Name;
    const char* Code;  // the code matched ("" for none)
    const char* ParentCode;
  };
  const TRow rows[] = {
      {1, 0, "top9", "09", ""},
      {2, 1, "dup", "0902", "09"},    // the later of two template children named alike
      {3, 2, "c", "090101", "0901"},  // children match under either of them
      {4, 2, "d", "090201", "0902"},
      {5, 1, "one", "0903", "09"},
      {6, 5, "c", "090301", "0903"},  // the same name under another parent
      {7, 1, "ONE", "", "09"},        // another letter case: not matched
      {8, 7, "c", "", ""},            // nothing under an unmatched row matches
      {9, 8, "c", "", ""},
      {10, 0, "one", "", ""},         // a child's name on a top row
      {11, 1, "gone", "", "09"},      // a name the template lacks
  };
  // The first row is added without a leading comma and each later row with one.
  std::string sql = "insert into t_metadata (meta_id, id, parent_id, ename, content, code) values ";
  for (const TRow& r : rows)
    sql += (r.Id > 1 ? "," : "") + std::string("('") + key + "', " + std::to_string(r.Id) + ", " +
           std::to_string(r.Parent) + ", '" + r.Name + "', NULL, '')";
  ExecSql(DbPath, sql + ";");

  // Each row is then checked for the code it was given and the parent code it inherited.
  ASSERT_TRUE(Module->MatchImportToTemplate(Err, U16(key))) << U8(Err);
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Id);
    EXPECT_EQ(All("select code, ifnull(parent_code, '') from t_metadata where meta_id = '" + key +
                  "' and id = " + std::to_string(r.Id)),
              (Rows{{r.Code, r.ParentCode}}));
  }
}

// ---- Compaction --------------------------------------------------------------------

std::vector<std::string> CompactLeftovers(const std::string& Folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Folder))
    if (entry.path().filename().string().rfind("~CP", 0) == 0) names.push_back(entry.path().string());
  return names;
}

// Two records made and one deleted, so the file has free space; the counts query joins the sizes
// of four tables, MD_language among them, into one string.
TEST_F(FixtureTest, CompactionKeepsEveryRowAndReconnects) {
  ASSERT_TRUE(Module->CreateRecord(Err, false)) << U8(Err);
  const std::string first = Key();
  ASSERT_TRUE(Module->CreateRecord(Err, false)) << U8(Err);
  ASSERT_TRUE(Module->DeleteRecord(Err, U16(first))) << U8(Err);
  const std::string counts =
      "select (select count(*) from t_metadata) || '/' || (select count(*) from templet) || '/' ||"
      " (select count(*) from t_metakind) || '/' || (select count(*) from MD_language)";
  const std::string before = One(counts);
  const Rows elements = All("select * from t_metadata order by meta_id, id");

  // Compaction closes the connection and the record dataset, and keeps every row and the file's
  // integrity, leaving no temporary files behind.
  ASSERT_TRUE(Module->CompactDatabase(u""));
  EXPECT_FALSE(Module->ADOConnection1->Connected());
  EXPECT_FALSE(Record()->Active());
  EXPECT_EQ(One(counts), before);
  EXPECT_EQ(All("select * from t_metadata order by meta_id, id"), elements);
  EXPECT_EQ(One("PRAGMA integrity_check"), "ok");
  EXPECT_TRUE(CompactLeftovers(Folder).empty());

  // The next dataset that opens connects again.
  ASSERT_TRUE(Module->OpenRecordList(Err)) << U8(Err);
  EXPECT_TRUE(Module->ADOConnection1->Connected());
  // Two rows: DeleteRecord left the deleted record's row in the list, as an earlier test shows.
  EXPECT_EQ(Module->aq_fileList->RecordCount(), 2);
}

TEST_F(FixtureTest, AFailedCompactionLeavesTheFileAlone) {
  // A file of 4096 'x' bytes is not a database; compaction must fail and leave its bytes exactly
  // as they were.
  const std::string broken = Folder + "/broken.mdb";
  { std::ofstream(broken, std::ios::binary) << std::string(4096, 'x'); }
  // The Data Source property is changed on the connection, and CompactDatabase works on that path.
  Module->ADOConnection1->SetProperty(u"Data Source", U16(broken));
  EXPECT_FALSE(Module->CompactDatabase(u""));
  EXPECT_EQ(ReadText(broken), std::string(4096, 'x'));

  Module->ADOConnection1->SetProperty(u"Data Source", U16(Folder + "/absent.mdb"));
  // A path with no file fails without creating one or leaving temporary files.
  EXPECT_FALSE(Module->CompactDatabase(u""));
  EXPECT_FALSE(fs::exists(Folder + "/absent.mdb"));
  EXPECT_TRUE(CompactLeftovers(Folder).empty());
}

// Free pages for a compaction to drop: a record made and deleted again.
void LeaveFreePages(Tdm& Module, const std::string& DbPath) {
  String err;
  ASSERT_TRUE(Module.CreateRecord(err, false)) << U8(err);
  ExecSql(DbPath, "update t_metadata set content = printf('%.3000c', 'x')");
  ASSERT_TRUE(Module.DeleteRecord(err, Module.CurrentMetaId)) << U8(err);
}

// The database path becomes a relative symlink to real/records.db with mode 0640; compaction must
// shrink the target in place, keeping the link and its text, the mode and, where it could be set,
// the owner.
TEST_F(FixtureTest, CompactionThroughALinkKeepsTheLinkPermissionsAndOwner) {
  LeaveFreePages(*Module, DbPath);
  // The module's connection is closed before the file is moved behind the link.
  Module->ADOConnection1->Close();
  fs::create_directory(Folder + "/real");
  const std::string target = Folder + "/real/records.db";
  fs::rename(DbPath, target);
  fs::create_symlink("real/records.db", DbPath);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Only the super-user can give the file away to check that it stays given.
  const bool canChown = geteuid() == 0 && chown(target.c_str(), 4321, 4321) == 0;
  const auto sizeBefore = fs::file_size(target);

  ASSERT_TRUE(Module->CompactDatabase(u"", &Err)) << U8(Err);
  ASSERT_TRUE(fs::is_symlink(DbPath));
  EXPECT_EQ(fs::read_symlink(DbPath), fs::path("real/records.db"));
  // A smaller target proves the compaction went through the link to the real file.
  EXPECT_LT(fs::file_size(target), sizeBefore);
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  if (canChown) {
    EXPECT_EQ(info.st_uid, 4321u);
  }
  EXPECT_EQ(One("PRAGMA integrity_check"), "ok");
  EXPECT_TRUE(CompactLeftovers(Folder).empty());
  EXPECT_TRUE(CompactLeftovers(Folder + "/real").empty());
}

TEST_F(FixtureTest, AReadOnlyDatabaseIsNotCompacted) {
  LeaveFreePages(*Module, DbPath);
  ASSERT_TRUE(Module->CreateRecord(Err, false)) << U8(Err);
  // With the file read-only, compaction is refused with "read-only" in Err and the bytes stay the
  // same.
  fs::permissions(DbPath, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = ReadText(DbPath);
  EXPECT_FALSE(Module->CompactDatabase(u"", &Err));
  EXPECT_NE(U8(Err).find("read-only"), std::string::npos) << U8(Err);
  EXPECT_EQ(ReadText(DbPath), before);
  // The record stays shown, read again from the file.
  EXPECT_TRUE(Record()->Active());
  // Thirteen rows: the record made after LeaveFreePages is the current one.
  EXPECT_EQ(Record()->RecordCount(), 13);
}

TEST_F(FixtureTest, ADamagedDatabaseIsNotCompactedAndTheEngineSaysWhy) {
  ASSERT_TRUE(Module->CreateRecord(Err, false)) << U8(Err);
  // Enough rows for several leaf pages; one of them then claims fewer rows
  // than it holds. A copy would keep only the rows the page still shows.
  for (int k = 0; k < 20; ++k)
    ExecSql(DbPath, "insert into t_metadata (meta_id, id, code, content) select meta_id || '" + std::to_string(k) +
                        "', id, code, printf('%.200c', 'y') from t_metadata where meta_id = '" + Key() + "'");
  Module->ADOConnection1->Close();
  // dbstat gives the first leaf page of the element table; the module's connection is already
  // closed, so only the helper has the file open.
  const std::string leaf =
      One("select pageno from dbstat where name = 't_metadata' and pagetype = 'leaf' order by pageno limit 1");
  const int pageSize = std::stoi(One("PRAGMA page_size"));
  {
    std::fstream file(DbPath, std::ios::in | std::ios::out | std::ios::binary);
    // Pages are numbered from 1, and byte 3 of a b-tree page header starts its two-byte cell
    // count; with a 4096-byte page and leaf 5 the write lands at 4*4096+3 = 16387.
    file.seekp(std::streamoff(std::stoi(leaf) - 1) * pageSize + 3);
    const char oneCell[2] = {0, 1};  // the cell count, big-endian
    file.write(oneCell, 2);
  }
  // The integrity check's findings must appear word for word in Err, and the file must not be
  // touched.
  const std::string findings = One("PRAGMA integrity_check");
  ASSERT_NE(findings, "ok");
  const std::string before = ReadText(DbPath);

  EXPECT_FALSE(Module->CompactDatabase(u"", &Err));
  EXPECT_NE(U8(Err).find("damaged"), std::string::npos) << U8(Err);
  EXPECT_NE(U8(Err).find(findings), std::string::npos) << U8(Err);
  EXPECT_EQ(ReadText(DbPath), before);
}

TEST_F(FixtureTest, ACompactionCutShortByAFullDiskLeavesTheFileWhole) {
  LeaveFreePages(*Module, DbPath);
  ASSERT_TRUE(Module->CreateRecord(Err, false)) << U8(Err);
  const Rows elements = All("select * from t_metadata order by meta_id, id");
  const auto size = fs::file_size(DbPath);
  // No file may grow beyond half the database: the rebuild runs out of room.
  rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = size / 2;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool compacted = Module->CompactDatabase(u"", &Err);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(compacted);
  EXPECT_FALSE(Err.empty());
  // The size, every row and the integrity are unchanged, and the record is still shown with
  // thirteen rows.
  EXPECT_EQ(fs::file_size(DbPath), size);
  EXPECT_EQ(All("select * from t_metadata order by meta_id, id"), elements);
  EXPECT_EQ(One("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Record()->RecordCount(), 13);
}

// A second program on the same file, with its own connection.
class OtherProgram {
public:
  // Its own sqlite3 handle; the five-second busy timeout makes its statements wait for locks held
  // by the module instead of failing at once.
  explicit OtherProgram(const std::string& Path) {
    if (sqlite3_open(Path.c_str(), &FDb) != SQLITE_OK) throw std::runtime_error("cannot open " + Path);
    sqlite3_busy_timeout(FDb, 5000);
  }
  ~OtherProgram() { sqlite3_close(FDb); }
  // SQLite's answer to the statements: "ok" or its message.
  std::string Exec(const std::string& Sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(FDb, Sql.c_str(), nullptr, nullptr, &error);
    // The answer is "ok" on success, SQLite's message when there is one, and "failed" otherwise.
    std::string answer = rc == SQLITE_OK ? "ok" : (error ? error : "failed");
    // sqlite3_free does nothing when given a null pointer, so this also holds on success.
    sqlite3_free(error);
    return answer;
  }

private:
  sqlite3* FDb = nullptr;
};

// While this program works, the other one holds its write open for a while
// and then commits it.
class PendingWrite {
public:
  // BEGIN IMMEDIATE takes the write lock at once; a thread commits 300 ms later, so whatever the
  // module starts meanwhile must wait for the lock to be released.
  PendingWrite(OtherProgram& Other, const std::string& Sql) : FOther(Other) {
    EXPECT_EQ(FOther.Exec("BEGIN IMMEDIATE; " + Sql), "ok");
    // The thread captures this, so the object must outlive it; Finish has to be called before
    // destruction, since destroying a joinable std::thread terminates the program.
    FCommit = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      FCommitted = FOther.Exec("COMMIT");
    });
  }
  // The other program's answer to its commit.
  std::string Finish() {
    // After the join the thread's write to FCommitted is visible here.
    FCommit.join();
    return FCommitted;
  }

private:
  OtherProgram& FOther;
  std::thread FCommit;
  std::string FCommitted;
};

TEST_F(FixtureTest, CompactionKeepsTheWritesOfAnotherProgram) {
  LeaveFreePages(*Module, DbPath);
  OtherProgram other(DbPath);
  PendingWrite pending(other, "insert into t_metakind (meta_id, kind_name) values ('pending', 'x')");
  // Compaction waits for the other program's pending insert, keeps it, and leaves the other
  // connection able to write afterwards.
  ASSERT_TRUE(Module->CompactDatabase(u"", &Err)) << U8(Err);
  EXPECT_EQ(pending.Finish(), "ok");
  // The other program keeps its connection and writes on.
  EXPECT_EQ(other.Exec("insert into t_metakind (meta_id, kind_name) values ('after', 'x')"), "ok");
  EXPECT_EQ(All("select meta_id from t_metakind where kind_name = 'x' order by meta_id"),
            (Rows{{"after"}, {"pending"}}));
}

TEST_F(FixtureTest, OperationsWaitForAnotherProgramsWrite) {
  // Each operation runs while the other program holds a write open, and each must succeed once it
  // commits.
  ASSERT_TRUE(Module->CreateRecord(Err, false)) << U8(Err);
  OtherProgram other(DbPath);
  const struct {
    const char* Name;
    std::function<bool()> Run;
  } operations[] = {
      {"create", [&] { return Module->CreateRecord(Err, true); }},
      {"swap", [&] { return Module->SwapChildren(Err, 2, 10); }},
      {"insert branch", [&] { return Module->InsertTemplateBranch(Err, u"010102", u"2"); }},
      {"clear", [&] { return Module->ClearDatabase(Err); }},
  };
  int n = 0;
  for (const auto& operation : operations) {
    SCOPED_TRACE(operation.Name);
    // ++n gives the codes '1' to '4', one per operation, so the final count of four shows that
    // every pending write landed.
    PendingWrite pending(other, "insert into t_combobox (code) values ('" + std::to_string(++n) + "')");
    EXPECT_TRUE(operation.Run()) << U8(Err);
    EXPECT_EQ(pending.Finish(), "ok");
  }
  EXPECT_EQ(One("select count(*) from t_combobox"), "4");
  // The last operation, clear, leaves no element rows.
  EXPECT_EQ(One("select count(*) from t_metadata"), "0");
}

TEST_F(FixtureTest, LeftoversOfAKilledCompactionAreRemoved) {
  // The leftover is removed both when the module is constructed and by a compaction, while the
  // "~CPnotours.txt" file is kept each time.
  const std::string leftover = Folder + "/~CPa1B2c3";
  const std::string notOurs = Folder + "/~CPnotours.txt";
  auto leave = [&] {
    std::ofstream(leftover, std::ios::binary) << std::string(8192, 'z');
    std::ofstream(notOurs) << "kept";
  };
  leave();
  // make_unique builds the new module before the assignment destroys the old one, so for a moment
  // both exist.
  Module = std::make_unique<Tdm>(nullptr);  // the next start
  dm = Module.get();
  EXPECT_FALSE(fs::exists(leftover));
  leave();
  ASSERT_TRUE(Module->CompactDatabase(u"", &Err)) << U8(Err);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_EQ(ReadText(notOurs), "kept");
}

// ---- The log of the open record ----------------------------------------------------

TEST_F(FixtureTest, TheLogIsNamedByTheOpenRecord) {
  // The log file is named by the record's key under log/, begins with a header line giving the
  // record code, then holds each line stamped with the fixed clock's second, all ending in CRLF.
  ASSERT_TRUE(Module->CreateRecord(Err, true)) << U8(Err);
  WriteLogLine(u"第一条");
  // Spaces around the key do not change the file name, so the second line goes to the same log.
  Module->CurrentMetaId = u" " + Module->CurrentMetaId + u" ";  // trimmed for the name
  WriteLogLine(u"second");
  EXPECT_EQ(ReadText(Folder + "/log/20240305070809.log"),
            "数据集编码:20240305070809\r\n"
            "2024-03-05 07:08:09   第一条\r\n"
            "2024-03-05 07:08:09   second\r\n");

  std::vector<std::string> opened;
  // Replaces the document opener, so ShowLogFile passes it the log's path; it reports success,
  // which leaves the message empty, and is reset to nullptr afterwards.
  SetOpenDocumentProc([&](const String& Path) {
    opened.push_back(U8(Path));
    return true;
  });
  String message;
  ShowLogFile(message);
  SetOpenDocumentProc(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{Folder + "/log/20240305070809.log"}));
  EXPECT_TRUE(message.empty());
}

}  // namespace
