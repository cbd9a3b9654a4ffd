// The structure check over records of the shipped template.
#include <gtest/gtest.h>

#include "tests/app/recordtestutil.h"

namespace {

using namespace app_test;
using F = TRecordFixture;

struct TCheckCase {
  const char* Name;
  std::vector<std::string> Changes;  // after every leaf is filled
  bool InOrder;
  std::string Text;     // the whole message
  std::string Focused;  // code of the element focused after a failure
};

TEST(StructureCheck, ReportsTheFirstFaultAndFocusesIt) {
  const TCheckCase cases[] = {
      {"every element filled", {}, true, "", ""},
      // One member of the choice group filled is enough, whether the other
      // is empty or not in the record at all.
      {"a choice group with the other member empty", {F::Clear("0122")}, true, "", ""},
      {"a choice group with the other member absent", {F::Remove("0122")}, true, "", ""},
      {"an optional element empty", {F::Clear("0103"), F::Clear("02")}, true, "", ""},
      {"an empty mandatory leaf beside filled ones", {F::Clear("0102")}, false, "元数据必选项不能空缺：0102摘要", "0102"},
      {"a choice group with every member empty",
       {F::Clear("0121"), F::Clear("0122")},
       false,
       "几个选择项至少必须填写一个0121地理边界框",
       "0121"},
      {"a mandatory top-level branch empty", {F::Clear("01")}, false, "元数据必选项不能空缺：01标识信息", "01"},
      {"a mandatory child not in the record", {F::Remove("0102")}, false, "节点：标识信息缺少子项\r\n摘要", "01"},
      // A choice group has no caption: its line is empty.
      {"a choice group not in the record",
       {F::Remove("0121"), F::Remove("0122")},
       false,
       "节点：标识信息缺少子项\r\n",
       "01"},
      {"a mandatory child and a choice group not in the record",
       {F::Remove("0102"), F::Remove("0121"), F::Remove("0122")},
       false,
       "节点：标识信息缺少子项\r\n摘要\r\n",
       "01"},
      {"a branch whose code the template lacks",
       {"update t_metadata set code = '0199' where meta_id = KEY and code = '0123'"},
       false,
       "模板表(template)内部没有此编码：0199",
       "0199"},
      // Every top-level element optional and nothing filled: the check
      // fails without a particular element to blame, and its text is empty.
      {"nothing filled", {F::Remove("01"), F::Remove("06"), F::Clear("0")}, false, "", ""},
      {"one optional leaf under an optional top-level branch",
       {F::Remove("01"), F::Remove("06"), F::Clear("0"),
        "update t_metadata set content = '3' where meta_id = KEY and code = '050301'"},
       true,
       "",
       ""},
  };
  for (const TCheckCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordFixture f;
    std::vector<std::string> changes{F::FillLeaves()};
    changes.insert(changes.end(), c.Changes.begin(), c.Changes.end());
    f.Change(changes);
    String text;
    EXPECT_EQ(frm_meta_edit->CheckStructure(text), c.InOrder);
    EXPECT_EQ(U8(text), c.Text);
    if (!c.Focused.empty()) {
      EXPECT_EQ(f.Focused(), c.Focused);
      // The tree shows the faulty element focused.
      auto* node = dynamic_cast<TcxTreeListDataNode*>(frm_meta_edit->cxDBTreeList1->FocusedNode());
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->KeyValue().AsInteger(), dm->aq_metadata->FieldByName(u"id")->AsInteger());
    }
    EXPECT_TRUE(f.Script.Boxes.empty());
  }
}

// A top-level branch whose template choice is none of "M", "O" or a group
// keeps the state it had; left negative from before, the check fails on it
// though nothing below it is at fault: nothing is blamed, so nothing is
// focused for it and the text stays empty.
TEST(StructureCheck, ANegativeBranchWithNothingToBlameFocusesNothing) {
  TRecordFixture f;
  f.Change({F::FillLeaves(), "update templet set choice = 'X' where code = '02'",
            "update t_metadata set choice_state = -1 where meta_id = KEY and code = '02'"});
  ASSERT_TRUE(dm->aq_metadata->Locate(u"code", Variant(String(u"0101")), {}));
  String text = u"old";
  EXPECT_FALSE(frm_meta_edit->CheckStructure(text));
  EXPECT_EQ(U8(text), "");
  EXPECT_NE(f.Focused(), "02");
  EXPECT_EQ(f.State("02"), "-1");
}

// The states stay in the record for the XML output.
TEST(StructureCheck, StoresEachElementsState) {
  TRecordFixture f;
  f.Change({F::FillLeaves(), F::Clear("0103"), F::Clear("0122"), F::Clear("02"), F::Clear("0102")});
  String text;
  EXPECT_FALSE(frm_meta_edit->CheckStructure(text));
  struct {
    const char* Code;
    const char* State;
  } states[] = {
      {"01", "-3"},    // a mandatory child empty below it
      {"0101", "3"},   // mandatory branch in order
      {"0102", "5"},   // mandatory leaf, empty
      {"0103", "0"},   // optional leaf, empty
      {"0104", "1"},   // optional leaf, filled
      {"0121", "2"},   // group member in order
      {"0122", "4"},   // group member with nothing filled
      {"02", "0"},     // optional branch with nothing filled
      {"0201", "5"},   // mandatory branch with nothing filled
      {"06", "3"},
  };
  for (auto& s : states) {
    SCOPED_TRACE(s.Code);
    EXPECT_EQ(f.State(s.Code), s.State);
  }
  // Mended, the record passes and its states follow.
  f.Change({"update t_metadata set content = 'abstract' where meta_id = KEY and code = '0102'"});
  EXPECT_TRUE(frm_meta_edit->CheckStructure(text)) << U8(text);
  EXPECT_EQ(f.State("01"), "3");
  EXPECT_EQ(f.State("0102"), "3");
}

// A content typed but not posted yet counts.
TEST(StructureCheck, AnEditInProgressIsPostedFirst) {
  TRecordFixture f;
  f.Change({F::FillLeaves(), F::Clear("0102")});
  ASSERT_TRUE(dm->aq_metadata->Locate(u"code", Variant(String(u"0102")), {}));
  dm->aq_metadata->Edit();
  dm->aq_metadata->FieldByName(u"content")->SetAsString(u"typed");
  String text;
  EXPECT_TRUE(frm_meta_edit->CheckStructure(text)) << U8(text);
  EXPECT_EQ(f.One("select content from t_metadata where meta_id = '" + f.RecordKey + "' and code = '0102'"), "typed");
}

TEST(StructureCheck, ACoreRecordPassesWithItsStatesUntouched) {
  TRecordFixture f(true);
  f.Change({"update t_metadata set choice_state = 7 where meta_id = KEY"});
  String text = u"old";
  EXPECT_TRUE(frm_meta_edit->CheckStructure(text));
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(f.Count("t_metadata", "meta_id = '" + f.RecordKey + "' and choice_state <> 7"), "0");
}

// A check that changes the title element's state writes the record list's
// title from the title element's content, as the element's post always
// has; one that leaves it as stored leaves the record list alone.
TEST(StructureCheck, ATitleWhoseStateChangesWritesTheRecordListsTitle) {
  struct {
    const char* Name;
    const char* TitleState;  // stored before the check
    std::string Title;       // in the record list after it
  } cases[] = {
      {"state changes", "null", "the title"},
      {"state kept", "3", "stale"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordFixture f;
    f.Change({F::FillLeaves(), "update t_metadata set content = 'the title' where meta_id = KEY and code = '010101'",
              "update t_metadata set choice_state = 3 where meta_id = KEY",
              std::string("update t_metadata set choice_state = ") + c.TitleState +
                  " where meta_id = KEY and code = '010101'",
              "update t_metaKind set meta_name = 'stale' where meta_id = KEY"});
    String text;
    EXPECT_TRUE(frm_meta_edit->CheckStructure(text)) << U8(text);
    EXPECT_EQ(f.State("010101"), "3");
    EXPECT_EQ(f.One("select meta_name from t_metaKind where meta_id = '" + f.RecordKey + "'"), c.Title);
  }
}

// A refused write of the states leaves those stored before, in the file
// and in the rows shown, shows the reason as a refused post does, and
// fails the check with it: whether the first row written is refused, a
// row late in the tree's order, or a row gone from the file since it was
// read.
TEST(StructureCheck, ARefusedStateWriteLeavesTheStoredStates) {
  struct {
    const char* Name;
    std::string Refusal;  // run on the file before the window reads the record
    std::string Behind;   // run on the file after it
    std::string Reason;
  } cases[] = {
      {"every row refused",
       "create trigger refuse_states before update of choice_state on t_metadata "
       "begin select raise(abort, 'states refused'); end",
       "", "states refused"},
      {"a late row refused",
       "create trigger refuse_states before update of choice_state on t_metadata "
       "when old.code = (select max(code) from t_metadata where meta_id = old.meta_id) "
       "begin select raise(abort, 'last state refused'); end",
       "", "last state refused"},
      {"a row gone", "", "delete from t_metadata where meta_id = KEY and code = '0102'",
       "aq_metadata: Row cannot be located for updating"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordFixture f;
    std::vector<std::string> changes{F::FillLeaves(), "update t_metadata set choice_state = 7 where meta_id = KEY"};
    if (!c.Refusal.empty()) changes.push_back(c.Refusal);
    f.Change(changes);
    if (!c.Behind.empty()) {
      std::string sql = c.Behind;
      sql.replace(sql.find("KEY"), 3, "'" + f.RecordKey + "'");
      ExecSql(f.DbPath, sql);
    }
    String text;
    EXPECT_FALSE(frm_meta_edit->CheckStructure(text));
    EXPECT_NE(U8(text).find(c.Reason), std::string::npos) << U8(text);
    ASSERT_EQ(f.Script.Boxes.size(), 1u);
    EXPECT_NE(U8(f.Script.Boxes[0].Text).find(c.Reason), std::string::npos) << U8(f.Script.Boxes[0].Text);
    EXPECT_EQ(f.Count("t_metadata", "meta_id = '" + f.RecordKey + "' and choice_state <> 7"), "0");
    for (dm->aq_metadata->First(); !dm->aq_metadata->Eof(); dm->aq_metadata->Next())
      ASSERT_EQ(dm->aq_metadata->FieldByName(u"choice_state")->AsInteger(), 7);
    EXPECT_EQ(dm->aq_metadata->State(), dsBrowse);
  }
}

// The main window's command shows the check's own message, and its own
// words when the check's text is empty.
TEST(StructureCheck, TheCommandShowsTheMessage) {
  struct {
    const char* Name;
    std::vector<std::string> Changes;
    std::string Shown;
  } cases[] = {
      {"in order", {F::FillLeaves()}, "结构正确"},
      {"a fault", {F::FillLeaves(), F::Clear("0102")}, "元数据必选项不能空缺：0102摘要"},
      {"nothing to blame", {F::Remove("01"), F::Remove("06")}, "结构检查未通过"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordFixture f;
    f.Change(c.Changes);
    f.Run([&] { f.Main->spb_check->Click(); });
    ASSERT_EQ(f.Script.Boxes.size(), 1u);
    EXPECT_EQ(U8(f.Script.Boxes[0].Text), c.Shown);
  }
}

}  // namespace
