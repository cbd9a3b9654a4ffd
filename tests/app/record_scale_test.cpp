// How the database work of the record commands grows with the record: a
// generated record of some thousands of elements against one of a third
// the size, counted in SQL texts compiled and statement runs (never in
// time). A command may run a few statements for each element it writes or
// reads; it may not compile a statement per element, nor run one per pair
// of elements.
#include <gtest/gtest.h>

#include <fstream>

#include "app/main.h"
#include "platform/db/adodb.h"
#include "platform/db/sqlitedb.h"
#include "tests/app/recordtestutil.h"

namespace {

using namespace app_test;

std::string ReadAll(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The written record with its identification section repeated Times times.
std::string Repeated(const std::string& Text, int Times) {
  const size_t begin = Text.find("<dataIdInfo>"), end = Text.find("</dataIdInfo>");
  if (begin == std::string::npos || end == std::string::npos) throw std::runtime_error("no identification section");
  const std::string section = Text.substr(begin, end + 13 - begin);
  std::string more;
  for (int i = 1; i < Times; ++i) more += section;
  return Text.substr(0, begin) + more + Text.substr(begin);
}

const TSQLiteTraffic& Traffic() { return dm->ADOConnection1->Database()->Traffic(); }

TSQLiteTraffic During(const std::function<void()>& Work) {
  const TSQLiteTraffic before = Traffic();
  Work();
  return {Traffic().Compiled - before.Compiled, Traffic().Runs - before.Runs};
}

// The commands on one generated record.
struct TCommandTraffic {
  Int64 Elements = 0;
  TSQLiteTraffic Import, Load, Check, Output;
};

// Shows the record in the editing window with its states cleared, so that
// the check writes every state as after a user's edits; but those of the
// title elements, whose post also writes the record list (once for each, a
// record has one title; the generated one has a title in each section).
void Show(const String& Key) {
  String error;
  if (!dm->ExecSql(error, u"update t_metadata set choice_state = null where meta_id = :key and code <> :title",
                   dm->aq_exec, {{u"key", Variant(Key)}, {u"title", Variant(TitleElementCode)}}))
    throw std::runtime_error(U8(error));
  frm_meta_edit->SetTreeDataSource(nullptr);
  if (!dm->LoadRecord(error, Key)) throw std::runtime_error(U8(error));
  frm_meta_edit->SetTreeDataSource(dm->ds_metadata);
  frm_meta_edit->ExpandAll();
  Application->ProcessMessages();
}

TCommandTraffic Measure(TRecordFixture& F, const std::string& FullFile, int Sections) {
  TCommandTraffic result;
  const std::string path = F.WriteFile("large" + std::to_string(Sections) + ".xml", Repeated(ReadAll(FullFile), Sections));
  // The records before go: the new record's key (the current second) is
  // then free at once, and the import probes for it the same at each size.
  ExecSql(F.DbPath, "delete from t_metadata");
  ExecSql(F.DbPath, "delete from t_metaKind");
  String error;
  Integer leftOut = -1;
  result.Import = During([&] { EXPECT_TRUE(F.Main->ImportRecord(error, U16(path), false, leftOut)) << U8(error); });
  EXPECT_EQ(leftOut, 0);
  const String key = F.Main->ImportMetaId;
  result.Elements = std::stoll(F.Count("t_metadata", "meta_id = '" + U8(key) + "'"));
  String text;
  Show(key);
  EXPECT_TRUE(frm_meta_edit->CheckStructure(text)) << U8(text);  // the titles' states written
  result.Load = During([&] { Show(key); });
  result.Check = During([&] { EXPECT_TRUE(frm_meta_edit->CheckStructure(text)) << U8(text); });
  Show(key);
  result.Output = During([&] { EXPECT_TRUE(frm_meta_edit->WriteXml(U16((F.Folder / "out.xml").string()))); });
  return result;
}

TEST(RecordScale, CommandsCompileAFixedNumberOfStatementsAndRunAFewPerElement) {
  TRecordFixture f;
  f.Change({TRecordFixture::FillLeaves(),
            "update t_metadata set content = '2024-03-05' where meta_id = KEY and tag = 8 and content = code"});
  const std::string full = (f.Folder / "full.xml").string();
  ASSERT_TRUE(frm_meta_edit->WriteXml(U16(full)));
  ASSERT_TRUE(f.Script.Boxes.empty());  // the generated record passes the check

  // Six and eighteen copies of the identification section: some one and
  // three thousand elements.
  const TCommandTraffic small = Measure(f, full, 6), large = Measure(f, full, 18);
  ASSERT_GE(small.Elements, 1000);
  ASSERT_GT(large.Elements, 2 * small.Elements);
  const Int64 moreElements = large.Elements - small.Elements;
  // A command runs at most this many statements per element: the import's
  // insert of each row, the check's write of each state it changed.
  constexpr Int64 RunsPerElement = 2;
  struct {
    const char* Command;
    TSQLiteTraffic TCommandTraffic::*Of;
  } commands[] = {
      {"import", &TCommandTraffic::Import},
      {"loading into the editing window", &TCommandTraffic::Load},
      {"check", &TCommandTraffic::Check},
      {"check and output", &TCommandTraffic::Output},
  };
  for (auto& c : commands) {
    SCOPED_TRACE(c.Command);
    const TSQLiteTraffic& few = small.*c.Of;
    const TSQLiteTraffic& many = large.*c.Of;
    EXPECT_EQ(many.Compiled, few.Compiled);
    EXPECT_LE(many.Runs - few.Runs, RunsPerElement * moreElements);
  }
  // The check writes the states in a statement per state value, not one
  // per element: a record three times the size, every state to write
  // again, takes as many runs.
  EXPECT_EQ(large.Check.Runs, small.Check.Runs);
}

// The check reads the template's mandatory children once, not once for
// each branch code: a check that writes no state runs fewer statements
// than the record has distinct branch codes.
TEST(RecordScale, ACheckReadsTheTemplateOnceHoweverManyBranchCodesTheRecordHas) {
  TRecordFixture f;
  f.Change({TRecordFixture::FillLeaves(),
            "update t_metadata set content = '2024-03-05' where meta_id = KEY and tag = 8 and content = code"});
  String text;
  ASSERT_TRUE(frm_meta_edit->CheckStructure(text)) << U8(text);  // the states written
  const Int64 branchCodes = std::stoll(
      f.One("select count(distinct p.code) from t_metadata p where p.meta_id = '" + f.RecordKey +
            "' and exists (select 1 from t_metadata c where c.meta_id = p.meta_id and c.parent_id = p.id)"));
  ASSERT_GE(branchCodes, 20);
  const TSQLiteTraffic check = During([&] { EXPECT_TRUE(frm_meta_edit->CheckStructure(text)) << U8(text); });
  EXPECT_LT(check.Runs, branchCodes);
}

}  // namespace
