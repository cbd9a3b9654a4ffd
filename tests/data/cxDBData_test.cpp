// The dataset data controller on temporary SQLite databases.
#include "data/cxDBData.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/cxDataControllerSearch.h"
#include "data/cxDataFilterBinding.h"
#include "platform/db/adodb.h"
#include "platform/gui/dbactns.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/sysutils.h"
#include "tests/data/datacontroller_test_double.h"

namespace {

// A database file in a fresh temporary folder, removed with the folder.
class TTempDatabase {
public:
  explicit TTempDatabase(const std::string& ASchema) {
    char Pattern[] = "/tmp/korvane-dbdata-XXXXXX";
    if (!mkdtemp(Pattern)) throw std::runtime_error("mkdtemp failed");
    Folder = Pattern;
    Path = Folder / "test.db";
    sqlite3* Db = nullptr;
    sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* Error = nullptr;
    const int Rc = sqlite3_exec(Db, ASchema.c_str(), nullptr, nullptr, &Error);
    std::string Message = Error ? Error : "";
    sqlite3_free(Error);
    sqlite3_close(Db);
    if (Rc != SQLITE_OK) throw std::runtime_error(Message);
  }
  ~TTempDatabase() {
    std::error_code Ec;
    std::filesystem::remove_all(Folder, Ec);
  }
  String FileName() const { return UTF8ToString(Path.string()); }
  // Runs statements on the file (before or beside the dataset's connection).
  void Exec(const std::string& ASql) const {
    sqlite3* Db = nullptr;
    sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr);
    char* Error = nullptr;
    const int Rc = sqlite3_exec(Db, ASql.c_str(), nullptr, nullptr, &Error);
    std::string Message = Error ? Error : "";
    sqlite3_free(Error);
    sqlite3_close(Db);
    if (Rc != SQLITE_OK) throw std::runtime_error(Message);
  }
  // The first column of the first row of a select ("NULL" for null, "<none>" for no row).
  std::string Value(const std::string& ASql) const {
    sqlite3* Db = nullptr;
    sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* Stmt = nullptr;
    std::string Result = "<none>";
    if (sqlite3_prepare_v2(Db, ASql.c_str(), -1, &Stmt, nullptr) == SQLITE_OK && sqlite3_step(Stmt) == SQLITE_ROW) {
      auto Text = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, 0));
      Result = Text ? Text : "NULL";
    }
    sqlite3_finalize(Stmt);
    sqlite3_close(Db);
    return Result;
  }
  std::filesystem::path Folder;
  std::filesystem::path Path;
};

const char* const Schema =
    "CREATE TABLE item (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, qty INTEGER, grp INTEGER);"
    "INSERT INTO item (name, qty, grp) VALUES ('alpha', 10, 1), ('beta', 20, 1), ('gamma', 30, 2),"
    " ('delta', 40, 2), ('epsilon', 50, 3);"
    "CREATE TABLE pair (a INTEGER, b TEXT, label TEXT);"
    "INSERT INTO pair VALUES (1, 'x', 'one-x'), (1, 'y', 'one-y'), (2, 'x', 'two-x');"
    "CREATE TABLE grp (gid INTEGER PRIMARY KEY, title TEXT);"
    "INSERT INTO grp VALUES (1, 'first'), (2, 'second'), (3, 'third');";

class TItem : public TObject {
  KORVANE_CLASS(TItem, TObject)
};

// A query, its data source and a dataset controller with one item per name.
struct TBound {
  TBound(TTempDatabase& ADb, const String& ASql, const std::vector<String>& AFieldNames, TComponent* AOwner,
         std::unique_ptr<TcxDBDataController> AController = nullptr)
      : Connection(new TADOConnection(AOwner)), Query(new TADOQuery(AOwner)), Source(new TDataSource(AOwner)) {
    Connection->SetConnectionString(u"Provider=SQLite;Data Source=" + ADb.FileName());
    Query->SetConnection(Connection);
    Query->SQL()->SetText(ASql);
    Source->SetDataSet(Query);
    Controller = AController ? std::move(AController) : std::make_unique<TcxDBDataController>(nullptr);
    for (size_t I = 0; I < AFieldNames.size(); ++I) {
      Items.push_back(std::make_unique<TItem>());
      Controller->AddItemField(Items.back().get());
      Controller->SetItemFieldName(Integer(I), AFieldNames[I]);
    }
    Controller->SetDataSource(Source);
  }
  ~TBound() {
    Controller.reset();
  }
  std::string Text(Integer ARecord, Integer AItem) { return StringToUTF8(VarToStr(Controller->GetValue(ARecord, AItem))); }
  std::string FocusedText(Integer AItem) { return Text(Controller->GetFocusedRecordIndex(), AItem); }
  std::string Current(const String& AField) { return StringToUTF8(Query->FieldByName(AField)->AsString()); }
  // Grid mode with a window of ABufferCount rows, then the query opened.
  void OpenInGridMode(Integer ABufferCount) {
    Controller->DataModeController()->SetGridModeBufferCount(ABufferCount);
    Controller->DataModeController()->SetGridMode(true);
    Query->Open();
  }

  TADOConnection* Connection;
  TADOQuery* Query;
  TDataSource* Source;
  std::vector<std::unique_ptr<TItem>> Items;
  std::unique_ptr<TcxDBDataController> Controller;
};

// A master's relation through which dataset details are bound to one
// master record each, as the master's detail objects bind theirs; at the
// end of the scope the details are unbound and the relation freed.
// Declared after the details it binds.
struct TMasterRecordLink {
  explicit TMasterRecordLink(TcxDBDataController* AMaster) : Relation(new TcxDBDataRelation(AMaster->Relations(), &Item)) {
    AMaster->Relations()->Add(Relation);
  }
  ~TMasterRecordLink() {
    for (TcxDBDataController* D : Details) D->SetMasterRelation(nullptr, -1);
    delete Relation;
  }
  void Bind(TcxDBDataController* ADetail, Integer AMasterRecord) {
    ADetail->SetMasterRelation(Relation, AMasterRecord);
    if (std::find(Details.begin(), Details.end(), ADetail) == Details.end()) Details.push_back(ADetail);
  }
  TItem Item;
  TcxDBDataRelation* Relation;
  std::vector<TcxDBDataController*> Details;
};

class DBDataTest : public ::testing::Test {
protected:
  DBDataTest() : Db(Schema), Owner(new TComponent(nullptr)) {}
  ~DBDataTest() override {
    Bound.reset();
    delete Owner;
  }
  TBound& Bind(const String& ASql, const std::vector<String>& AFieldNames) {
    Bound = std::make_unique<TBound>(Db, ASql, AFieldNames, Owner);
    return *Bound;
  }
  TTempDatabase Db;
  TComponent* Owner;
  std::unique_ptr<TBound> Bound;
};

const String ItemSql = u"SELECT id, name, qty, grp FROM item ORDER BY id";

// What a case's rows are and how they are opened: by default the item rows,
// keyed by id, smart refresh on.
struct TRowsSetup {
  TRowsSetup& Rows(const char* ASchemaSql, const String& ASql, std::vector<String> AFieldNames = {u"id", u"name"},
                   const String& AKeyFieldNames = u"id") {
    SchemaSql = ASchemaSql;
    Sql = ASql;
    FieldNames = std::move(AFieldNames);
    KeyFieldNames = AKeyFieldNames;
    return *this;
  }
  TRowsSetup& Fields(std::vector<String> AFieldNames) {
    FieldNames = std::move(AFieldNames);
    return *this;
  }
  TRowsSetup& Smart(bool ASmartRefresh) {
    SmartRefresh = ASmartRefresh;
    return *this;
  }
  // The query's own filter, on before it opens.
  TRowsSetup& Filtered(const String& AFilter) {
    Filter = AFilter;
    return *this;
  }
  const char* SchemaSql = Schema;
  String Sql = ItemSql;
  std::vector<String> FieldNames{u"id", u"name"};
  String KeyFieldNames = u"id";
  bool SmartRefresh = true;
  String Filter;  // empty: none
};

// A case's own database, owner and bound query, opened as set up: each case
// of a table starts from the untouched rows, and what one case posts never
// reaches the next. Members in destruction order (the bound query first, the
// database file last).
struct TKeyedRows {
  explicit TKeyedRows(const TRowsSetup& ASetup = TRowsSetup())
      : Local(ASetup.SchemaSql), B(Local, ASetup.Sql, ASetup.FieldNames, &LocalOwner) {
    if (!ASetup.Filter.empty()) {
      B.Query->SetFilter(ASetup.Filter);
      B.Query->SetFiltered(true);
    }
    B.Query->Open();
    B.Controller->SetKeyFieldNames(ASetup.KeyFieldNames);
    B.Controller->DataModeController()->SetSmartRefresh(ASetup.SmartRefresh);
  }
  TTempDatabase Local;
  TComponent LocalOwner{nullptr};
  TBound B;
};

// A controller whose view holds an open editor: the editor's text goes into
// the edited record when the pending edit is written (UpdateControlData).
class TEditorController : public TcxDBDataController {
public:
  TEditorController() : TcxDBDataController(nullptr) {}
  void UpdateControlData() override {
    if (!VarIsEmpty(EditorValue)) SetItemEditValue(EditorItem, EditorValue);
  }
  Integer EditorItem = 1;
  Variant EditorValue;
};

}  // namespace

// ---- Loading and binding ----------------------------------------------------------------

TEST_F(DBDataTest, OpeningTheDataSetLoadsEveryRecordWithFieldTypes) {
  auto& B = Bind(ItemSql, {u"id", u"name", u"qty"});
  EXPECT_EQ(B.Controller->GetRecordCount(), 0);
  B.Query->Open();
  ASSERT_EQ(B.Controller->GetRecordCount(), 5);
  EXPECT_EQ(B.Text(0, 1), "alpha");
  EXPECT_EQ(B.Text(4, 1), "epsilon");
  EXPECT_EQ(B.Controller->GetValue(2, 2).AsInteger(), 30);
  EXPECT_NE(B.Controller->GetItemField(1), nullptr);
  EXPECT_EQ(B.Controller->GetItemField(1)->FieldName(), u"name");
  EXPECT_EQ(B.Controller->GetItemValueTypeClass(2), TcxIntegerValueType::StaticClass());
  EXPECT_EQ(B.Controller->GetFocusedRecordIndex(), 0);
  B.Query->Close();
  EXPECT_EQ(B.Controller->GetRecordCount(), 0);
  EXPECT_EQ(B.Controller->GetItemField(1), nullptr);
}

// When its owner has loaded, the controller reads a dataset that has a
// structure once more (the settings loaded meanwhile apply to it); only the
// first time.
TEST_F(DBDataTest, LoadedRereadsADataSetWithAStructureTheFirstTimeOnly) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  Integer Reloads = 0;
  B.Controller->OnDataChanged = TNotifyEvent(Owner, [&](TObject*) { ++Reloads; });
  {
    TBound Closed(Db, ItemSql, {u"id"}, Owner);
    Integer ClosedReloads = 0;
    Closed.Controller->OnDataChanged = TNotifyEvent(Owner, [&](TObject*) { ++ClosedReloads; });
    Closed.Controller->Loaded();
    EXPECT_EQ(ClosedReloads, 0);  // no structure yet
  }
  B.Query->Open();
  Reloads = 0;
  B.Controller->Loaded();
  EXPECT_EQ(Reloads, 1);
  EXPECT_EQ(B.Controller->GetRecordCount(), 5);
  B.Controller->Loaded();
  EXPECT_EQ(Reloads, 1);
}

// A text editor shows the display texts of raw and Boolean fields, so an
// item whose editor is one stores them; other editors keep the values only.
TEST_F(DBDataTest, AnItemWithATextEditorStoresTheDisplayTextsOfRawAndBooleanFields) {
  Db.Exec("CREATE TABLE note (id INTEGER, body MEMO, done BOOLEAN, title VARCHAR(20));"
          "INSERT INTO note VALUES (1, 'long text', 1, 'one');");
  auto& B = Bind(u"SELECT id, body, done, title FROM note", {u"id", u"body", u"done", u"title"});
  B.Query->Open();
  TcxDBDataController* C = B.Controller.get();
  for (Integer Item : {1, 2, 3}) EXPECT_FALSE(C->GetItemTextStored(Item)) << Item;
  for (Integer Item : {1, 2, 3}) C->SetItemIsTextEdit(Item, true);
  EXPECT_TRUE(C->GetItemTextStored(1));
  EXPECT_TRUE(C->GetItemTextStored(2));
  EXPECT_FALSE(C->GetItemTextStored(3));  // a string field has no text formatting
  EXPECT_EQ(StringToUTF8(C->GetDisplayText(0, 1)), StringToUTF8(B.Query->FieldByName(u"body")->DisplayText()));
  EXPECT_EQ(StringToUTF8(C->GetDisplayText(0, 2)), StringToUTF8(B.Query->FieldByName(u"done")->DisplayText()));
  EXPECT_EQ(B.Text(0, 1), "long text");  // the value stays the text
  C->SetItemIsTextEdit(1, false);
  EXPECT_FALSE(C->GetItemTextStored(1));
  EXPECT_EQ(StringToUTF8(C->GetDisplayText(0, 1)), "long text");
}

TEST_F(DBDataTest, SeveralFieldNamesGiveSubFieldsAndAnArrayValue) {
  auto& B = Bind(u"SELECT a, b, label FROM pair ORDER BY a, b", {u"a;b", u"label"});
  B.Query->Open();
  TcxDBDataField* F = B.Controller->GetItemDBField(0);
  ASSERT_EQ(F->FieldCount(), 2);
  EXPECT_EQ(F->Fields(0)->GetField()->FieldName(), u"a");
  EXPECT_EQ(F->Fields(1)->GetField()->FieldName(), u"b");
  const Variant V = B.Controller->GetValue(1, 0);
  ASSERT_TRUE(VarIsArray(V));
  EXPECT_EQ(VarArrayGet(V, {0}).AsInteger(), 1);
  EXPECT_EQ(VarToStr(VarArrayGet(V, {1})), u"y");
  EXPECT_EQ(B.Controller->GetFilterItemCaption(0), u"a;b");
}

TEST_F(DBDataTest, TwoItemsOnOneFieldShareItAndSurviveEachOther) {
  auto& B = Bind(ItemSql, {u"name", u"NAME"});
  B.Query->Open();
  EXPECT_EQ(B.Controller->GetItemField(0), B.Controller->GetItemField(1));
  B.Controller->RemoveItem(B.Items[0].get());
  ASSERT_EQ(B.Controller->GetItemCount(), 1);
  EXPECT_EQ(B.Controller->GetItemField(0)->FieldName(), u"name");
  EXPECT_EQ(B.Text(3, 0), "delta");
}

TEST_F(DBDataTest, UnknownFieldNameLeavesTheItemUnboundAndKeyFieldRaises) {
  auto& B = Bind(ItemSql, {u"nosuch", u"name"});
  B.Query->Open();
  EXPECT_EQ(B.Controller->GetItemField(0), nullptr);
  EXPECT_EQ(B.Text(0, 1), "alpha");
  B.Controller->SetKeyFieldNames(u"missing");
  try {
    B.Controller->GetDataSetKeyValue();
    FAIL() << "no exception";
  } catch (EcxInvalidDataControllerOperation& E) {
    EXPECT_EQ(E.Message, u"Key Field not found");
  }
}

// ---- Keys ---------------------------------------------------------------------------

TEST_F(DBDataTest, FindRecordByKeyOfOneAndOfSeveralFields) {
  auto& B = Bind(u"SELECT a, b, label FROM pair ORDER BY a, b", {u"label"});
  B.Query->Open();
  B.Controller->SetKeyFieldNames(u"a;b");
  struct {
    Variant Key;
    Integer Record;
  } Cases[] = {
      {VarArrayOf({Variant(1), Variant(String(u"y"))}), 1},
      {VarArrayOf({Variant(2), Variant(String(u"x"))}), 2},
      {VarArrayOf({Variant(2), Variant(String(u"y"))}), -1},
      {Variant(1), -1},  // a plain value for a key of two fields
      {VarArrayOf({Variant(1)}), -1},
  };
  for (auto& C : Cases) EXPECT_EQ(B.Controller->FindRecordIndexByKey(C.Key), C.Record);
  const Variant Key = B.Controller->GetKeyValue(2);
  EXPECT_EQ(VarArrayGet(Key, {0}).AsInteger(), 2);

  B.Controller->SetKeyFieldNames(u"label");
  EXPECT_EQ(B.Controller->FindRecordIndexByKey(Variant(String(u"one-y"))), 1);
}

TEST_F(DBDataTest, LocateByKeyFocusesTheRecordOrClearsTheFocus) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  B.Controller->SetKeyFieldNames(u"id");
  EXPECT_TRUE(B.Controller->LocateByKey(Variant(4)));
  EXPECT_EQ(B.FocusedText(1), "delta");
  EXPECT_EQ(B.Current(u"name"), "delta");
  EXPECT_FALSE(B.Controller->LocateByKey(Variant(99)));
  EXPECT_EQ(B.Controller->GetFocusedRowIndex(), -1);
}

// ---- Focus and cursor ------------------------------------------------------------------

TEST_F(DBDataTest, FocusingARecordMovesTheDataSetAndBack) {
  for (bool Keyed : {false, true}) {
    SCOPED_TRACE(Keyed ? "with keys" : "without keys");
    auto& B = Bind(ItemSql, {u"id", u"name"});
    B.Query->Open();
    if (Keyed) B.Controller->SetKeyFieldNames(u"id");
    B.Controller->FocusRecord(3);
    EXPECT_EQ(B.Current(u"name"), "delta");
    B.Controller->FocusRecord(1);
    EXPECT_EQ(B.Current(u"name"), "beta");
    B.Query->Next();
    EXPECT_EQ(B.FocusedText(1), "gamma");
    B.Query->Last();
    EXPECT_EQ(B.FocusedText(1), "epsilon");
    B.Query->Locate(u"name", Variant(String(u"alpha")), {});
    EXPECT_EQ(B.FocusedText(1), "alpha");
  }
}

TEST_F(DBDataTest, SortedControllerStillMovesTheDataSetToTheFocusedRecord) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  B.Controller->SetItemSortOrder(1, soDescending);  // gamma, epsilon, delta, beta, alpha
  B.Controller->FocusRow(1);
  EXPECT_EQ(B.FocusedText(1), "epsilon");
  EXPECT_EQ(B.Current(u"name"), "epsilon");
  B.Query->First();
  EXPECT_EQ(B.FocusedText(1), "alpha");
  EXPECT_EQ(B.Controller->GetFocusedRowIndex(), 4);
}

TEST_F(DBDataTest, SyncModeOffLeavesTheDataSetAlone) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Controller->DataModeController()->SetSyncMode(false);
  B.Query->Open();
  B.Controller->FocusRecord(3);
  EXPECT_EQ(B.Current(u"name"), "alpha");
}

// ---- Editing -------------------------------------------------------------------------

TEST_F(DBDataTest, EditWritesTheFieldAndPostStoresIt) {
  auto& B = Bind(ItemSql, {u"id", u"name", u"qty"});
  B.Query->Open();
  B.Controller->FocusRecord(2);
  B.Controller->Edit();
  EXPECT_EQ(B.Query->State(), dsEdit);
  EXPECT_TRUE(B.Controller->SetItemEditValue(1, Variant(String(u"GAMMA"))));
  EXPECT_TRUE(B.Controller->SetItemEditValue(2, Variant(String(u"33")), evsText));
  EXPECT_EQ(B.Current(u"name"), "GAMMA");
  B.Controller->PostRecord();
  EXPECT_EQ(B.Query->State(), dsBrowse);
  EXPECT_EQ(Db.Value("SELECT name FROM item WHERE id = 3"), "GAMMA");
  EXPECT_EQ(Db.Value("SELECT qty FROM item WHERE id = 3"), "33");
  EXPECT_EQ(B.Text(2, 1), "GAMMA");
  EXPECT_EQ(B.FocusedText(1), "GAMMA");
}

// Rereading a record tells the view to repaint it, except while the editing
// steps run: they tell of the record once when they are done.
TEST_F(DBDataTest, BeginningAnEditRepaintsTheRecordOnce) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  B.Controller->FocusRecord(1);
  TNoticeRecorder Notices;
  B.Controller->OnUpdateControl = TcxUpdateControlEvent(&Notices, &TNoticeRecorder::Handle);
  B.Controller->Edit();
  ASSERT_EQ(B.Query->State(), dsEdit);
  EXPECT_EQ(Notices.Only("record("), std::vector<std::string>{"record(1)"});
  B.Controller->CancelRecord();
  // Outside the editing steps a reread record is repainted.
  Notices.Seen.clear();
  B.Controller->ReloadRecord(2);
  EXPECT_EQ(Notices.Only("record(").size(), 1u);
  B.Controller->OnUpdateControl = {};
}

TEST_F(DBDataTest, CancelRestoresTheRecordAndTheDatabase) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  B.Controller->FocusRecord(1);
  B.Controller->Edit();
  B.Controller->SetItemEditValue(1, Variant(String(u"changed")));
  EXPECT_EQ(B.Text(1, 1), "changed");
  // The dataset keeps the row as it was: the controller saves no copy.
  EXPECT_EQ(B.Controller->Provider()->SavedRecordIndex(), 0);
  B.Controller->CancelRecord();
  EXPECT_EQ(B.Query->State(), dsBrowse);
  EXPECT_EQ(B.Text(1, 1), "beta");
  EXPECT_EQ(B.Current(u"name"), "beta");
  EXPECT_EQ(Db.Value("SELECT name FROM item WHERE id = 2"), "beta");
}

// Switching an item's text storage on an open dataset keeps what every record
// shows, the unposted edit of one included, and touches no row.
TEST_F(DBDataTest, SwitchingTextStorageKeepsTheLoadedValuesAndTexts) {
  auto& B = Bind(ItemSql, {u"id", u"name", u"qty"});
  B.Query->Open();
  B.Controller->FocusRecord(1);
  B.Controller->Edit();
  ASSERT_TRUE(B.Controller->SetItemEditValue(1, Variant(String(u"BETA"))));
  auto Shown = [&] {
    std::vector<std::string> Result;
    for (Integer R = 0; R < B.Controller->GetRecordCount(); ++R)
      for (Integer Item : {1, 2})
        Result.push_back(B.Text(R, Item) + "/" + StringToUTF8(B.Controller->GetDisplayText(R, Item)));
    return Result;
  };
  const std::vector<std::string> Before = Shown();
  ASSERT_EQ(Before[2], "BETA/BETA");
  ASSERT_EQ(Before[9], "50/50");
  for (bool Stored : {true, false})
    for (Integer Item : {1, 2}) {
      SCOPED_TRACE(std::to_string(Item) + (Stored ? " on" : " off"));
      B.Controller->SetItemTextStored(Item, Stored);
      EXPECT_EQ(B.Controller->GetItemTextStored(Item), Stored);
      EXPECT_EQ(Shown(), Before);
    }
  EXPECT_EQ(B.Query->State(), dsEdit);
  B.Controller->PostRecord();
  EXPECT_EQ(Db.Value("SELECT name FROM item WHERE id = 2"), "BETA");
  EXPECT_EQ(Shown(), Before);
}

TEST_F(DBDataTest, AppendPostsANewRowWithItsAutoIncrementKey) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  B.Controller->SetKeyFieldNames(u"id");
  B.Controller->DataModeController()->SetSmartRefresh(true);
  B.Controller->Append();
  EXPECT_EQ(B.Query->State(), dsInsert);
  B.Controller->SetItemEditValue(1, Variant(String(u"zeta")));
  B.Controller->PostRecord();
  EXPECT_EQ(Db.Value("SELECT COUNT(*) FROM item"), "6");
  ASSERT_EQ(B.Controller->GetRecordCount(), 6);
  EXPECT_EQ(B.FocusedText(1), "zeta");
  EXPECT_EQ(B.FocusedText(0), Db.Value("SELECT id FROM item WHERE name = 'zeta'"));
}

TEST_F(DBDataTest, CancellingAnAppendDropsTheNewRecord) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  B.Controller->Append();
  B.Controller->SetItemEditValue(1, Variant(String(u"zeta")));
  B.Controller->CancelRecord();
  EXPECT_EQ(B.Controller->GetRecordCount(), 5);
  EXPECT_EQ(Db.Value("SELECT COUNT(*) FROM item"), "5");
}

TEST_F(DBDataTest, DeleteFocusedRemovesTheRowFromDataSetAndDatabase) {
  for (bool Keyed : {false, true}) {
    SCOPED_TRACE(Keyed ? "with keys" : "without keys");
    TTempDatabase Local(Schema);
    TComponent LocalOwner(nullptr);
    TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner);
    B.Query->Open();
    if (Keyed) B.Controller->SetKeyFieldNames(u"id");
    B.Controller->FocusRecord(2);
    B.Controller->DeleteFocused();
    EXPECT_EQ(B.Controller->GetRecordCount(), 4);
    EXPECT_EQ(Local.Value("SELECT COUNT(*) FROM item WHERE name = 'gamma'"), "0");
    EXPECT_EQ(B.FocusedText(1), B.Current(u"name"));
  }
}

// After a delete the dataset moves to the controller's nearest record, the
// next row in the controller's own order (here sorted by name, not by the
// dataset's id order); with smart refresh the focus stays at the place of
// the deleted record instead.
TEST_F(DBDataTest, AfterADeleteTheDataSetMovesToTheControllersNearestRecord) {
  struct {
    const char* Name;
    bool SmartRefresh;
    const char* Deleted;
    const char* Focused;
  } const Cases[] = {{"next by name", false, "beta", "delta"},
                     {"the last by name: the one before", false, "gamma", "epsilon"},
                     {"smart refresh: the deleted record's place", true, "beta", "gamma"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TKeyedRows Rows(TRowsSetup().Smart(Case.SmartRefresh));
    auto& [Local, LocalOwner, B] = Rows;
    B.Controller->SetItemSortOrder(1, soAscending);  // alpha, beta, delta, epsilon, gamma
    B.Controller->FocusRecord(B.Controller->FindRecordIndexByKey(
        Variant(Integer(std::stoi(Local.Value(std::string("SELECT id FROM item WHERE name = '") + Case.Deleted + "'"))))));
    ASSERT_EQ(B.FocusedText(1), Case.Deleted);
    B.Controller->DeleteFocused();
    EXPECT_EQ(B.Controller->GetRecordCount(), 4);
    EXPECT_EQ(B.FocusedText(1), Case.Focused);
    EXPECT_EQ(B.Current(u"name"), Case.Focused);
  }
}

TEST_F(DBDataTest, DeleteSelectionDeletesEachSelectedRecord) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  B.Controller->SetKeyFieldNames(u"id");
  B.Controller->SetMultiSelect(true);
  B.Controller->ChangeRowSelection(1, true);
  B.Controller->ChangeRowSelection(3, true);
  B.Controller->DeleteSelection();
  EXPECT_EQ(Db.Value("SELECT group_concat(name) FROM (SELECT name FROM item ORDER BY id)"), "alpha,gamma,epsilon");
  EXPECT_EQ(B.Controller->GetRecordCount(), 3);
}

TEST_F(DBDataTest, ChangesMadeThroughTheDataSetReachTheController) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  B.Query->Locate(u"id", Variant(2), {});
  B.Query->Edit();
  B.Query->FieldByName(u"name")->SetAsString(u"BETA");
  EXPECT_EQ(B.Text(1, 1), "BETA");  // reread while editing
  B.Query->Post();
  EXPECT_EQ(B.Text(1, 1), "BETA");
  B.Query->Append();
  B.Query->FieldByName(u"name")->SetAsString(u"omega");
  B.Query->Post();
  EXPECT_EQ(B.Controller->GetRecordCount(), 6);
  EXPECT_EQ(B.FocusedText(1), "omega");
}

// ---- Smart refresh and positions ------------------------------------------------------------

TEST_F(DBDataTest, SmartRefreshRereadsOnlyThePostedRecord) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  B.Controller->SetKeyFieldNames(u"id");
  B.Controller->DataModeController()->SetSmartRefresh(true);
  TNoticeRecorder Notices;
  B.Controller->OnUpdateControl = TcxUpdateControlEvent(&Notices, &TNoticeRecorder::Handle);
  const std::string Total = "data(" + std::to_string(dcTotal) + ",";
  B.Controller->FocusRecord(3);
  B.Controller->Edit();
  B.Controller->SetItemEditValue(1, Variant(String(u"DELTA")));
  B.Controller->PostRecord();
  EXPECT_EQ(Notices.Only(Total).size(), 0u);
  EXPECT_EQ(B.Text(3, 1), "DELTA");
  EXPECT_EQ(B.Controller->GetFocusedRecordIndex(), 3);
  EXPECT_EQ(Db.Value("SELECT name FROM item WHERE id = 4"), "DELTA");

  // Without smart refresh the post reloads everything.
  B.Controller->DataModeController()->SetSmartRefresh(false);
  B.Controller->Edit();
  B.Controller->SetItemEditValue(1, Variant(String(u"delta")));
  B.Controller->PostRecord();
  EXPECT_GE(Notices.Only(Total).size(), 1u);
  EXPECT_EQ(B.Text(3, 1), "delta");
  B.Controller->OnUpdateControl = {};
}

// With smart refresh a post that leaves the dataset on another row (here a
// handler after the post moves it on) rereads nothing and reloads nothing:
// the posted record keeps what it was given, and the focus follows the
// dataset to the record that holds its row. When no record holds the row's
// key (the database gave the new row another key), the records are read
// anew: the record would otherwise keep a key no row has.
TEST_F(DBDataTest, SmartRefreshAfterAPostThatLeftTheRowFindsTheRecordOfTheNewRow) {
  struct {
    const char* Name;
    bool ThroughDataSet;
  } const Cases[] = {{"posted by the controller", false}, {"posted by the dataset", true}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TKeyedRows Rows;
    auto& [Local, LocalOwner, B] = Rows;
    B.Controller->FocusRecord(1);
    TNoticeRecorder Notices;
    B.Controller->OnUpdateControl = TcxUpdateControlEvent(&Notices, &TNoticeRecorder::Handle);
    B.Query->AfterPost = TDataSetNotifyEvent(&LocalOwner, [](TDataSet* DS) { DS->Next(); });
    if (Case.ThroughDataSet) {
      B.Query->Edit();
      B.Query->FieldByName(u"name")->SetAsString(u"BETA");
      B.Query->Post();
    } else {
      B.Controller->Edit();
      B.Controller->SetItemEditValue(1, Variant(String(u"BETA")));
      B.Controller->PostRecord();
    }
    B.Query->AfterPost = nullptr;
    EXPECT_EQ(Local.Value("SELECT name FROM item WHERE id = 2"), "BETA");
    EXPECT_EQ(Notices.Only("data(" + std::to_string(dcTotal) + ",").size(), 0u)
        << ::testing::PrintToString(Notices.Seen);
    EXPECT_EQ(B.Text(1, 1), "BETA");
    EXPECT_EQ(B.Current(u"name"), "gamma");
    EXPECT_EQ(B.Controller->GetFocusedRecordIndex(), 2);
    B.Controller->OnUpdateControl = {};
  }

  // A key the database changes after the insert: no record holds it.
  TKeyedRows Rows(TRowsSetup().Rows("CREATE TABLE tag (code TEXT PRIMARY KEY, name TEXT);"
                                    "INSERT INTO tag VALUES ('A', 'first'), ('B', 'second');"
                                    "CREATE TRIGGER tag_upper AFTER INSERT ON tag BEGIN"
                                    " UPDATE tag SET code = upper(code) WHERE rowid = new.rowid; END;",
                                    u"SELECT code, name FROM tag ORDER BY code", {u"code", u"name"}, u"code"));
  auto& [Local, LocalOwner, B] = Rows;
  B.Controller->Append();
  B.Controller->SetItemEditValue(0, Variant(String(u"c")));
  B.Controller->SetItemEditValue(1, Variant(String(u"third")));
  B.Controller->PostRecord();
  ASSERT_EQ(B.Controller->GetRecordCount(), 3);
  EXPECT_EQ(B.FocusedText(0), "C");
  EXPECT_EQ(B.Controller->FindRecordIndexByKey(Variant(String(u"C"))), B.Controller->GetFocusedRecordIndex());
  // The record can be edited again: its row is found by its key.
  B.Controller->FocusRecord(0);
  B.Controller->FocusRecord(B.Controller->FindRecordIndexByKey(Variant(String(u"C"))));
  B.Controller->Edit();
  B.Controller->SetItemEditValue(1, Variant(String(u"THIRD")));
  B.Controller->PostRecord();
  EXPECT_EQ(Local.Value("SELECT name FROM tag WHERE code = 'C'"), "THIRD");
  EXPECT_EQ(Local.Value("SELECT group_concat(name) FROM (SELECT name FROM tag ORDER BY code)"), "first,second,THIRD");
}


// The dataset ending its edit on its own ends the controller's edit as it
// leaves the edit state: a state-change handler that begins a new edit
// through the controller gets one, on the dataset's row.
TEST_F(DBDataTest, ADataSetLeavingItsEditEndsTheControllersEditAtOnce) {
  struct {
    const char* Name;
    void (*End)(TDataSet*);
  } const Cases[] = {{"cancelled by the dataset", [](TDataSet* DS) { DS->Cancel(); }},
                     {"posted by the dataset", [](TDataSet* DS) { DS->Post(); }}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TKeyedRows Rows(TRowsSetup().Smart(false));
    auto& [Local, LocalOwner, B] = Rows;
    B.Controller->FocusRecord(1);
    B.Controller->Edit();
    B.Controller->SetItemEditValue(1, Variant(String(u"BETA")));
    bool Again = true;
    B.Source->OnStateChange = TNotifyEvent(&LocalOwner, [&](TObject*) {
      if (!Again || B.Query->State() != dsBrowse) return;
      Again = false;
      B.Controller->Edit();
    });
    Case.End(B.Query);
    B.Source->OnStateChange = {};
    EXPECT_EQ(B.Query->State(), dsEdit);
    EXPECT_EQ(B.Current(u"name"), B.FocusedText(1));
    // The new edit reaches the row.
    B.Controller->SetItemEditValue(1, Variant(String(u"again")));
    B.Controller->PostRecord();
    EXPECT_EQ(Local.Value("SELECT name FROM item WHERE id = 2"), "again");
  }
}
// A post whose row the dataset's own filter drops leaves the dataset on a
// neighbour's row: with smart refresh the controller no longer shows the
// dropped row, and the focus is on the neighbour the dataset stands on.
TEST_F(DBDataTest, SmartRefreshAfterAPostTheDataSetsFilterDropsForgetsTheDroppedRow) {
  struct {
    const char* Name;
    Integer Record;
    bool ThroughDataSet;
    const char* Neighbour;
  } const Cases[] = {{"posted by the controller", 1, false, "gamma"},
                     {"posted by the dataset", 1, true, "gamma"},
                     {"the last row, posted by the controller", 4, false, "delta"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TKeyedRows Rows(TRowsSetup().Fields({u"id", u"name", u"qty"}).Filtered(u"qty < 100"));
    auto& [Local, LocalOwner, B] = Rows;
    B.Controller->FocusRecord(Case.Record);
    if (Case.ThroughDataSet) {
      B.Query->Edit();
      B.Query->FieldByName(u"qty")->SetAsInteger(500);
      B.Query->Post();
    } else {
      B.Controller->Edit();
      B.Controller->SetItemEditValue(2, Variant(Integer(500)));
      B.Controller->PostRecord();
    }
    ASSERT_EQ(B.Query->ViewCount(), 4);
    EXPECT_EQ(B.Controller->GetRecordCount(), 4);
    const Variant DroppedKey = Variant(Integer(Case.Record + 1));
    EXPECT_LT(B.Controller->FindRecordIndexByKey(DroppedKey), 0);
    EXPECT_EQ(B.Current(u"name"), Case.Neighbour);
    EXPECT_EQ(B.FocusedText(1), Case.Neighbour);
    // The focused record is the dataset's row: an edit of it reaches that row.
    B.Controller->Edit();
    B.Controller->SetItemEditValue(2, Variant(Integer(7)));
    B.Controller->PostRecord();
    EXPECT_EQ(Local.Value(std::string("SELECT qty FROM item WHERE name = '") + Case.Neighbour + "'"), "7");
  }
}

// A new record whose key the database gave at the post: with one
// auto-increment key field smart refresh takes the row into the record
// alone; a key of another kind (here a text default) has the records read
// anew. Either way the record shows the key the row has.
TEST_F(DBDataTest, SmartRefreshTakesANewRowsKeyInPlaceOnlyForAnAutoIncrementKey) {
  struct {
    const char* Name;
    const char* Schema;
    const char* Sql;
    const char* Key;
    bool InPlace;
  } const Cases[] = {
      {"auto-increment key", "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t (name) VALUES ('a');",
       "SELECT id, name FROM t ORDER BY id", "2", true},
      {"text key by default",
       "CREATE TABLE t (id TEXT PRIMARY KEY DEFAULT 'new', name TEXT); INSERT INTO t VALUES ('a', 'a');",
       "SELECT id, name FROM t ORDER BY id", "new", false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TKeyedRows Rows(TRowsSetup().Rows(Case.Schema, UTF8ToString(Case.Sql)));
    auto& [Local, LocalOwner, B] = Rows;
    B.Controller->Append();
    B.Controller->SetItemEditValue(1, Variant(String(u"b")));
    TNoticeRecorder Notices;
    B.Controller->OnUpdateControl = TcxUpdateControlEvent(&Notices, &TNoticeRecorder::Handle);
    B.Controller->PostRecord();
    B.Controller->OnUpdateControl = {};
    EXPECT_EQ(Notices.Only("data(" + std::to_string(dcTotal) + ",").empty(), Case.InPlace)
        << ::testing::PrintToString(Notices.Seen);
    ASSERT_EQ(B.Controller->GetRecordCount(), 2);
    EXPECT_EQ(B.FocusedText(0), Case.Key);
    EXPECT_EQ(B.FocusedText(1), "b");
  }
}

// An append or insert while another row is being edited posts that row
// first (one without changes is dropped); with smart refresh the posted row
// is read back into its record, so a new row shows the key it was given.
TEST_F(DBDataTest, AnInsertWhileEditingPostsTheEditedRowAndReadsItBack) {
  struct {
    const char* Name;
    bool Append, Changed;
  } const Cases[] = {
      {"append after a changed new row", true, true},
      {"insert after a changed new row", false, true},
      {"append after an unchanged new row", true, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TKeyedRows Rows;
    auto& [Local, LocalOwner, B] = Rows;
    B.Controller->Append();
    if (Case.Changed) B.Controller->SetItemEditValue(1, Variant(String(u"zeta")));
    if (Case.Append) B.Controller->Append(); else B.Controller->Insert();
    B.Controller->SetItemEditValue(1, Variant(String(u"eta")));
    B.Controller->PostRecord();
    EXPECT_EQ(Local.Value("SELECT COUNT(*) FROM item"), Case.Changed ? "7" : "6");
    ASSERT_EQ(B.Controller->GetRecordCount(), Case.Changed ? 7 : 6);
    for (const char* Name : {"zeta", "eta"}) {
      if (!Case.Changed && std::string(Name) == "zeta") continue;
      const std::string Id = Local.Value(std::string("SELECT id FROM item WHERE name = '") + Name + "'");
      Integer Record = -1;
      for (Integer R = 0; R < B.Controller->GetRecordCount(); ++R)
        if (B.Text(R, 1) == Name) Record = R;
      ASSERT_GE(Record, 0) << Name;
      EXPECT_EQ(B.Text(Record, 0), Id) << Name;
      EXPECT_EQ(B.Controller->FindRecordIndexByKey(Variant(StrToInt(UTF8ToString(Id)))), Record) << Name;
    }
  }
}

TEST_F(DBDataTest, PositionIsKeptAcrossRefresh) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  B.Controller->SetKeyFieldNames(u"id");
  B.Controller->FocusRecord(3);
  B.Controller->RefreshSource();
  EXPECT_EQ(B.Current(u"name"), "delta");
  EXPECT_EQ(B.FocusedText(1), "delta");
}

TEST_F(DBDataTest, RestorePositionPutsTheRowBackAtItsPlaceOfTheWindow) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.OpenInGridMode(3);
  TcxDBDataProvider* P = B.Controller->GetDBProvider();
  B.Query->First();
  B.Query->MoveBy(3);  // window beta..delta, delta at row 2
  ASSERT_EQ(P->DataLink()->ActiveRecord(), 2);
  P->SavePosition();
  B.Query->First();
  P->RestorePosition();
  EXPECT_EQ(B.Current(u"name"), "delta");
  EXPECT_EQ(P->DataLink()->ActiveRecord(), 2);

  // A saved row that was deleted is not restored.
  P->SavePosition();
  B.Query->Delete();
  const std::string After = B.Current(u"name");
  P->RestorePosition();
  EXPECT_EQ(B.Current(u"name"), After);
}

// ---- Actions ---------------------------------------------------------------------

// A dataset action reaches the dataset through the controller's data link and
// the controller follows; updating it enables it only while it can run. An
// action tied to another source, or of another kind, is not taken.
TEST_F(DBDataTest, DataSetActionsReachTheDataSetThroughTheController) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  TcxDBDataController* C = B.Controller.get();
  TDataSetPrior Prior(nullptr);
  TDataSetNext Next(nullptr);
  TDataSetLast Last(nullptr);
  TDataSetPost Post(nullptr);
  TDataSetCancel Cancel(nullptr);
  EXPECT_TRUE(C->UpdateAction(&Next));
  EXPECT_FALSE(Next.Enabled());  // closed

  B.Query->Open();
  EXPECT_TRUE(C->UpdateAction(&Prior));
  EXPECT_FALSE(Prior.Enabled());  // on the first row
  EXPECT_TRUE(C->ExecuteAction(&Next));
  EXPECT_EQ(B.Current(u"name"), "beta");
  EXPECT_EQ(B.FocusedText(1), "beta");
  C->UpdateAction(&Prior);
  EXPECT_TRUE(Prior.Enabled());
  EXPECT_TRUE(C->ExecuteAction(&Last));
  EXPECT_EQ(B.FocusedText(1), "epsilon");
  C->UpdateAction(&Next);
  EXPECT_FALSE(Next.Enabled());

  // Post and cancel act on an edit begun through the controller.
  C->UpdateAction(&Post);
  EXPECT_FALSE(Post.Enabled());
  C->FocusRecord(1);
  ASSERT_TRUE(C->SetItemEditValue(1, Variant(String(u"BETA"))));
  C->UpdateAction(&Post);
  EXPECT_TRUE(Post.Enabled());
  EXPECT_TRUE(C->ExecuteAction(&Post));
  EXPECT_EQ(B.Query->State(), dsBrowse);
  EXPECT_EQ(C->GetEditState(), 0);
  EXPECT_EQ(Db.Value("SELECT name FROM item WHERE id = 2"), "BETA");
  EXPECT_EQ(B.Text(1, 1), "BETA");
  ASSERT_TRUE(C->SetItemEditValue(1, Variant(String(u"lost"))));
  EXPECT_TRUE(C->ExecuteAction(&Cancel));
  EXPECT_EQ(C->GetEditState(), 0);
  EXPECT_EQ(B.Text(1, 1), "BETA");

  auto* Other = new TDataSource(Owner);
  Other->SetDataSet(B.Query);
  Next.SetDataSource(Other);
  EXPECT_FALSE(C->ExecuteAction(&Next));
  EXPECT_FALSE(C->UpdateAction(&Next));
  Next.SetDataSource(B.Source);
  EXPECT_TRUE(C->ExecuteAction(&Next));
  EXPECT_EQ(B.FocusedText(1), "gamma");
  delete Other;
  TAction Plain(nullptr);
  EXPECT_FALSE(C->ExecuteAction(&Plain));
  EXPECT_FALSE(C->UpdateAction(&Plain));
}

// ---- Grid mode ---------------------------------------------------------------------

TEST_F(DBDataTest, GridModeHoldsTheLinkWindow) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Controller->DataModeController()->SetGridModeBufferCount(-5);
  EXPECT_EQ(B.Controller->DataModeController()->GridModeBufferCount(), 0);
  EXPECT_EQ(B.Controller->GridModeBufferCount(), 100);
  B.OpenInGridMode(3);
  ASSERT_TRUE(B.Controller->IsGridMode());
  EXPECT_EQ(B.Controller->GetRecordCount(), 3);
  EXPECT_EQ(B.Text(0, 1), "alpha");
  B.Query->Last();
  EXPECT_EQ(B.Controller->GetRecordCount(), 3);
  EXPECT_EQ(B.Text(2, 1), "epsilon");
  EXPECT_EQ(B.FocusedText(1), "epsilon");
  B.Controller->FocusRecord(0);
  EXPECT_EQ(B.Current(u"name"), "gamma");
}

// A query that can only move forwards.
class TOneWayQuery : public TADOQuery {
public:
  explicit TOneWayQuery(TComponent* AOwner) : TADOQuery(AOwner) { SetUniDirectional(true); }
};

// Grid mode needs a dataset that moves both ways and a controller that does
// not group: grouping entries load every record (the storage is recreated
// when the answer changes, both ways).
TEST_F(DBDataTest, GridModeGivesWayToGroupingAndToAOneWayDataSet) {
  auto& B = Bind(ItemSql, {u"id", u"name", u"grp"});
  B.OpenInGridMode(2);
  ASSERT_TRUE(B.Controller->IsGridMode());
  ASSERT_EQ(B.Controller->GetRecordCount(), 2);
  B.Controller->SetItemGroupIndex(2, 0);
  EXPECT_FALSE(B.Controller->IsGridMode());
  EXPECT_EQ(B.Controller->GetRecordCount(), 5);
  EXPECT_TRUE(B.Controller->IsGrouped());
  EXPECT_EQ(B.Controller->GetRowCount(), 5);  // three groups, the focused one expanded
  EXPECT_EQ(B.Controller->GetRowInfo(4).RecordIndex, 4);
  EXPECT_EQ(B.Text(4, 1), "epsilon");
  B.Controller->SetItemGroupIndex(2, -1);
  EXPECT_TRUE(B.Controller->IsGridMode());
  EXPECT_EQ(B.Controller->GetRecordCount(), 2);

  auto* Connection = new TADOConnection(Owner);
  Connection->SetConnectionString(u"Provider=SQLite;Data Source=" + Db.FileName());
  auto* Query = new TOneWayQuery(Owner);
  Query->SetConnection(Connection);
  Query->SQL()->SetText(ItemSql);
  auto* Source = new TDataSource(Owner);
  Source->SetDataSet(Query);
  TcxDBDataController OneWay(nullptr);
  TItem Item;
  OneWay.AddItemField(&Item);
  OneWay.SetItemFieldName(0, u"name");
  OneWay.DataModeController()->SetGridMode(true);
  OneWay.SetDataSource(Source);
  Query->Open();
  EXPECT_FALSE(OneWay.IsGridMode());
  EXPECT_FALSE(OneWay.GetDBProvider()->IsSyncMode());
  EXPECT_EQ(OneWay.GetRecordCount(), 5);
}

// In grid mode the storage keeps no copy of the dataset's values, only those
// of internal fields (the key): every row of the window is read in place, as
// its column's value type gives it back and with its field's display text,
// and the dataset stays on its current row. Leaving grid mode stores them again.
TEST_F(DBDataTest, GridModeReadsTheWindowInPlaceAndStoresOnlyInternalValues) {
  auto& B = Bind(ItemSql, {u"id", u"name", u"qty"});
  TcxDBDataController* C = B.Controller.get();
  C->SetKeyFieldNames(u"id");
  B.OpenInGridMode(3);
  ASSERT_TRUE(C->IsGridMode());
  static_cast<TNumericField*>(B.Query->FieldByName(u"qty"))->SetDisplayFormat(u"0.00");
  C->RecreateFields();
  ASSERT_TRUE(C->GetItemTextStored(2));
  B.Query->Last();
  ASSERT_EQ(C->GetRecordCount(), 3);
  TcxDataStorage* Storage = C->DataStorage();
  EXPECT_TRUE(Storage->StoredValuesOnly());
  const char* const Names[] = {"gamma", "delta", "epsilon"};
  for (Integer R = 0; R < 3; ++R) {
    SCOPED_TRACE(R);
    EXPECT_EQ(B.Text(R, 1), Names[R]);
    EXPECT_EQ(StringToUTF8(C->GetDisplayText(R, 1)), Names[R]);
    const Variant Qty = C->GetValue(R, 2);
    EXPECT_EQ(VarType(Qty), TcxIntegerValueType::StaticClass()->VariantType());
    EXPECT_EQ(Qty.AsInteger(), 30 + 10 * R);
    EXPECT_EQ(StringToUTF8(C->GetDisplayText(R, 2)), std::to_string(30 + 10 * R) + ".00");
    EXPECT_TRUE(VarIsNull(Storage->ReadValue(R, C->GetItemDBField(1)->ValueDef())));
    EXPECT_EQ(Storage->ReadValue(R, C->KeyField()->ValueDef()).AsInteger(), 3 + R);
  }
  EXPECT_EQ(B.Current(u"name"), "epsilon");
  EXPECT_EQ(C->GetDBProvider()->DataLink()->ActiveRecord(), 2);
  EXPECT_EQ(B.FocusedText(1), "epsilon");

  C->DataModeController()->SetGridMode(false);
  EXPECT_FALSE(Storage->StoredValuesOnly());
  ASSERT_EQ(C->GetRecordCount(), 5);
  EXPECT_EQ(VarToStr(Storage->ReadValue(0, C->GetItemDBField(1)->ValueDef())), u"alpha");
  EXPECT_EQ(C->GetDisplayText(1, 2), u"20.00");
  EXPECT_EQ(B.FocusedText(1), "epsilon");
}

TEST_F(DBDataTest, GridModeLocatesKeysThatAreNotLoaded) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Controller->DataModeController()->SetGridModeBufferCount(2);
  B.Controller->DataModeController()->SetGridMode(true);
  B.Controller->SetKeyFieldNames(u"id");
  B.Query->Open();
  EXPECT_TRUE(B.Controller->LocateByKey(Variant(5)));
  EXPECT_EQ(B.Current(u"name"), "epsilon");
  EXPECT_EQ(B.FocusedText(1), "epsilon");
  EXPECT_FALSE(B.Controller->LocateByKey(Variant(77)));
}

TEST_F(DBDataTest, GridModeSelectionKeepsBookmarksSorted) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Controller->DataModeController()->SetGridMode(true);
  B.Query->Open();
  TcxDBDataSelection* S = B.Controller->DBSelection();
  for (Integer Row : {3, 0, 4, 1}) S->Select(S->GetRowBookmark(Row), true);
  ASSERT_EQ(S->BookmarkCount(), 4);
  for (Integer I = 1; I < S->BookmarkCount(); ++I)
    EXPECT_LT(B.Query->CompareBookmarks(S->Bookmarks(I - 1), S->Bookmarks(I)), 0);
  EXPECT_EQ(B.Controller->GetSelectedBookmark(0), S->GetRowBookmark(0));

  // A range from the anchor over a deleted row skips it.
  S->ClearBookmarks();
  S->SetAnchor(S->GetRowBookmark(0));
  const String Last = S->GetRowBookmark(3);
  B.Query->Locate(u"id", Variant(2), {});
  B.Query->Delete();
  S->SelectFromAnchor(Last, false);
  EXPECT_EQ(S->BookmarkCount(), 3);  // alpha, gamma, delta

  S->SelectAll();
  EXPECT_EQ(S->BookmarkCount(), 4);
  B.Query->First();
  B.Query->Delete();
  S->ClearStale();
  EXPECT_EQ(S->BookmarkCount(), 3);
}

// With multi-select in grid mode rows are selected by bookmark, so a
// selection outlives the window it was made in.
TEST_F(DBDataTest, GridModeSelectsRowsByBookmarkBeyondTheWindow) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  TcxDBDataController* C = B.Controller.get();
  C->SetMultiSelect(true);
  B.OpenInGridMode(3);
  ASSERT_TRUE(C->IsGridMode());
  ASSERT_EQ(B.Text(0, 1), "alpha");
  C->ChangeRowSelection(2, true);  // gamma
  C->ChangeRowSelection(0, true);  // alpha
  ASSERT_EQ(C->GetSelectedCount(), 2);
  EXPECT_EQ(C->DBSelection()->BookmarkCount(), 2);
  EXPECT_EQ(C->GetSelectedBookmark(0), VarToStr(C->GetRowKey(0)));
  EXPECT_EQ(C->GetSelectedBookmark(1), VarToStr(C->GetRowKey(2)));
  EXPECT_EQ(C->GetSelectedRowIndex(0), 0);
  EXPECT_EQ(C->GetSelectedRowIndex(1), 2);
  EXPECT_TRUE(C->IsRowSelected(2));
  EXPECT_FALSE(C->IsRowSelected(1));
  // A selection index or a row outside the list is the library's error.
  for (Integer Index : {-1, 2}) EXPECT_THROW(C->GetSelectedBookmark(Index), EcxInvalidDataControllerOperation);
  EXPECT_THROW(C->IsRowSelected(3), EcxInvalidDataControllerOperation);

  // The window moves on; the rows stay selected.
  B.Query->Last();
  ASSERT_EQ(B.Text(0, 1), "gamma");
  EXPECT_EQ(C->GetSelectedCount(), 2);
  EXPECT_EQ(C->GetSelectedRowIndex(0), -1);  // alpha is outside the window
  EXPECT_EQ(C->GetSelectedRowIndex(1), 0);
  EXPECT_TRUE(C->IsRowSelected(0));
  EXPECT_EQ(C->GetFocusedRecordIndex(), C->GetDBProvider()->DataLink()->ActiveRecord());
  EXPECT_EQ(B.FocusedText(1), "epsilon");

  // Walking the selected rows and all rows sets the dataset on each in turn
  // and puts it back.
  std::vector<std::string> Selected, All;
  std::vector<Integer> Rows;
  C->ForEachRow(true, [&](Integer ARow, const TcxRowInfo&) {
    Selected.push_back(B.Current(u"name"));
    Rows.push_back(ARow);
  });
  C->ForEachRow(false, [&](Integer, const TcxRowInfo&) { All.push_back(B.Current(u"name")); });
  EXPECT_EQ(Selected, (std::vector<std::string>{"alpha", "gamma"}));
  EXPECT_EQ(Rows, (std::vector<Integer>{-1, 0}));
  EXPECT_EQ(All, (std::vector<std::string>{"alpha", "beta", "gamma", "delta", "epsilon"}));
  EXPECT_EQ(B.Current(u"name"), "epsilon");

  // Focusing a selected row takes the dataset there.
  EXPECT_TRUE(C->FocusSelectedRow(0));
  EXPECT_EQ(B.Current(u"name"), "alpha");
  EXPECT_EQ(B.FocusedText(1), "alpha");
  EXPECT_EQ(C->GetFocusedRecordIndex(), C->GetDBProvider()->DataLink()->ActiveRecord());

  // The anchor is a bookmark too.
  C->ClearSelection();
  EXPECT_EQ(C->GetSelectedCount(), 0);
  C->SetSelectionAnchor(0);
  EXPECT_TRUE(C->IsSelectionAnchorSet());
  EXPECT_EQ(C->GetSelectionAnchorRowIndex(), -1);
  C->SelectFromAnchor(2, false);
  EXPECT_EQ(C->GetSelectedCount(), 3);
  C->ClearSelectionAnchor();
  EXPECT_FALSE(C->IsSelectionAnchorSet());
  C->SelectAll();
  EXPECT_EQ(C->GetSelectedCount(), 5);
}

TEST_F(DBDataTest, GridModeDeletesTheSelectedRowsAndReportsARefusedOne) {
  Db.Exec("CREATE TRIGGER keep_beta BEFORE DELETE ON item WHEN old.name = 'beta'"
          " BEGIN SELECT RAISE(ABORT, 'beta is kept'); END;");
  auto& B = Bind(ItemSql, {u"id", u"name"});
  TcxDBDataController* C = B.Controller.get();
  C->SetMultiSelect(true);
  B.OpenInGridMode(3);
  C->ChangeRowSelection(0, true);  // alpha
  C->ChangeRowSelection(2, true);  // gamma
  C->DeleteSelection();
  EXPECT_EQ(Db.Value("SELECT group_concat(name) FROM (SELECT name FROM item ORDER BY id)"), "beta,delta,epsilon");
  EXPECT_EQ(C->GetSelectedCount(), 0);
  EXPECT_EQ(B.Text(0, 1), "beta");

  // The dataset refuses beta: the failure reaches the caller, delta (after
  // it) is gone, and beta stays selected and shown.
  C->ChangeRowSelection(0, true);  // beta
  C->ChangeRowSelection(1, true);  // delta
  EXPECT_ANY_THROW(C->DeleteSelection());
  EXPECT_EQ(Db.Value("SELECT group_concat(name) FROM (SELECT name FROM item ORDER BY id)"), "beta,epsilon");
  EXPECT_EQ(C->GetRecordCount(), 2);
  ASSERT_EQ(C->GetSelectedCount(), 1);
  EXPECT_EQ(B.Text(C->GetSelectedRowIndex(0), 1), "beta");
}

// Grid mode shows the dataset's order and keeps no nearest record.
TEST_F(DBDataTest, GridModeNeitherSortsNorKeepsANearestRecord) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  TcxDBDataController* C = B.Controller.get();
  B.OpenInGridMode(3);
  C->SetItemSortOrder(1, soDescending);
  ASSERT_TRUE(C->IsGridMode());
  std::vector<std::string> Names;
  for (Integer R = 0; R < C->GetRowCount(); ++R) Names.push_back(B.Text(C->GetRowInfo(R).RecordIndex, 1));
  EXPECT_EQ(Names, (std::vector<std::string>{"alpha", "beta", "gamma"}));
  C->FocusRow(1);
  C->SetNearestRecordIndex(-1);
  C->GetDBProvider()->FindNearestRecord();
  EXPECT_EQ(C->NearestRecordIndex(), -1);
}

// Extra filters of a dataset controller are dataset criteria like its
// main filter (field names in their texts), its relations dataset relations.
TEST(DBDataClasses, TheDataSetControllerMakesDataSetParts) {
  TcxDBDataController C(nullptr);
  EXPECT_EQ(C.Filter()->ClassType(), TcxDBDataFilterCriteria::StaticClass());
  EXPECT_EQ(C.CreateFilter()->ClassType(), TcxDBDataFilterCriteria::StaticClass());
  EXPECT_EQ(C.FieldClass(), TcxDBDataField::StaticClass());
  EXPECT_EQ(C.RelationClass(), TcxDBDataRelation::StaticClass());
  // Its selection is a dataset selection, its summary items bind by field name.
  EXPECT_EQ(C.SelectionClass(), TcxDBDataSelection::StaticClass());
  EXPECT_TRUE(C.SelectionClass()->InheritsFrom(TcxDataSelection::StaticClass()));
  EXPECT_EQ(C.DataControllerInfo()->Selection()->ClassType(), TcxDBDataSelection::StaticClass());
  EXPECT_EQ(C.DBSelection(), C.DataControllerInfo()->Selection());
  EXPECT_EQ(C.SummaryItemClass(), TcxDBDataSummaryItem::StaticClass());
  EXPECT_EQ(C.Summary()->FooterSummaryItems()->Add()->ClassType(), TcxDBDataSummaryItem::StaticClass());
  EXPECT_EQ(C.Summary()->DefaultGroupSummaryItems()->Add()->ClassType(), TcxDBDataSummaryItem::StaticClass());
  EXPECT_EQ(C.Summary()->SummaryGroups()->Add()->SummaryItems()->Add()->ClassType(),
            TcxDBDataSummaryItem::StaticClass());
}

// Groups are built over all records: grouping leaves grid mode, loading
// every row sorted into its group; ungrouping takes the window up again.
TEST_F(DBDataTest, GroupingLeavesGridModeAndUngroupingTakesItUpAgain) {
  auto& B = Bind(ItemSql, {u"id", u"name", u"grp"});
  TcxDBDataController* C = B.Controller.get();
  B.OpenInGridMode(3);
  ASSERT_TRUE(C->IsGridMode());
  ASSERT_EQ(C->GetRecordCount(), 3);
  C->SetItemGroupIndex(2, 0);
  EXPECT_FALSE(C->IsGridMode());
  ASSERT_EQ(C->GetRecordCount(), 5);
  ASSERT_EQ(C->Groups()->GetChildCount(-1), 3);
  std::vector<std::string> Groups;
  for (Integer R = 0; R < C->GetRowCount(); ++R)
    if (C->GetRowInfo(R).Level == 0) Groups.push_back(B.Text(C->GetRowInfo(R).RecordIndex, 2));
  EXPECT_EQ(Groups, (std::vector<std::string>{"1", "2", "3"}));
  std::vector<Integer> Records;
  C->Groups()->GetRecordsOfGroup(1, Records);
  ASSERT_EQ(Records.size(), 2u);
  EXPECT_EQ(B.Text(Records[0], 1), "gamma");
  EXPECT_EQ(B.Text(Records[1], 1), "delta");
  C->SetItemGroupIndex(2, -1);
  EXPECT_TRUE(C->IsGridMode());
  EXPECT_EQ(C->GetRecordCount(), 3);
  EXPECT_EQ(C->GetRowCount(), 3);
}

// Without multi-select the focused row is the selected one in grid mode as
// elsewhere, so its index names it to the views; with no focused row no
// record is focused, wherever the dataset's cursor stands.
TEST_F(DBDataTest, GridModeWithoutMultiSelectTheFocusedRowIsTheSelectedOne) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  TcxDBDataController* C = B.Controller.get();
  B.OpenInGridMode(3);
  ASSERT_TRUE(C->IsFocusedRowOnlySelection());
  C->FocusRow(1);
  ASSERT_EQ(C->GetSelectedCount(), 1);
  EXPECT_TRUE(C->IsRowSelected(1));
  EXPECT_EQ(C->GetSelectedRowIndex(0), 1);
  std::vector<Integer> Rows;
  C->ForEachRow(true, [&](Integer ARow, const TcxRowInfo&) { Rows.push_back(ARow); });
  EXPECT_EQ(Rows, (std::vector<Integer>{1}));
  C->FocusRow(-1);
  EXPECT_EQ(C->GetFocusedRowIndex(), -1);
  EXPECT_EQ(C->GetFocusedRecordIndex(), -1);
  EXPECT_EQ(C->GetSelectedCount(), 0);
}

// In grid mode the saved bookmark names the dataset row, not a row of the
// window: it is found again after the window scrolled, marks only its own
// row, and goes with the row.
TEST_F(DBDataTest, GridModeBookmarkOutlivesTheWindow) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  TcxDBDataController* C = B.Controller.get();
  B.OpenInGridMode(2);
  ASSERT_TRUE(C->IsGridMode());
  C->FocusRecord(1);
  ASSERT_EQ(B.Current(u"name"), "beta");
  C->SetBookmarkToFocused();
  EXPECT_TRUE(C->IsBookmarkAvailable());
  EXPECT_TRUE(C->IsBookmarkRow(C->GetFocusedRowIndex()));

  B.Query->Last();  // the window holds delta and epsilon
  ASSERT_EQ(B.FocusedText(1), "epsilon");
  EXPECT_TRUE(C->IsBookmarkAvailable());
  for (Integer Row = 0; Row < C->GetRowCount(); ++Row) EXPECT_FALSE(C->IsBookmarkRow(Row)) << Row;
  C->FocusBookmarkedRecord();
  EXPECT_EQ(B.Current(u"name"), "beta");
  EXPECT_EQ(B.FocusedText(1), "beta");
  EXPECT_TRUE(C->IsBookmarkRow(C->GetFocusedRowIndex()));

  // Deleting the bookmarked row clears the bookmark, with its notice.
  Integer Notices = 0;
  C->OnUpdateControl = TcxUpdateControlEvent(Owner, [&](TcxUpdateControlInfo* AInfo) {
    if (dynamic_cast<TcxBookmarkChangedInfo*>(AInfo)) ++Notices;
  });
  B.Query->Delete();
  EXPECT_FALSE(C->IsBookmarkAvailable());
  EXPECT_EQ(Notices, 1);
  C->FocusBookmarkedRecord();
  EXPECT_NE(B.Current(u"name"), "beta");

  // A bookmark of the window does not carry over out of grid mode.
  C->SetBookmarkToFocused();
  ASSERT_TRUE(C->IsBookmarkAvailable());
  C->DataModeController()->SetGridMode(false);
  EXPECT_FALSE(C->IsBookmarkAvailable());
  C->DataModeController()->SetGridMode(true);
  EXPECT_FALSE(C->IsBookmarkAvailable());
}

// In grid mode a record's details follow the dataset's current row: the
// record is focused (and the dataset moved) before its details expand.
TEST_F(DBDataTest, GridModeExpandingADetailFocusesItsRecordFirst) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  TcxDBDataController* C = B.Controller.get();
  B.OpenInGridMode(3);
  ASSERT_EQ(B.Current(u"name"), "alpha");
  C->ChangeDetailExpanding(2, true);
  EXPECT_EQ(C->GetFocusedRecordIndex(), 2);
  EXPECT_EQ(B.Current(u"name"), "gamma");
  // Collapsing leaves the focus alone, and so does expanding outside grid mode.
  C->ChangeDetailExpanding(0, false);
  EXPECT_EQ(B.Current(u"name"), "gamma");
  C->DataModeController()->SetGridMode(false);
  C->FocusRecord(0);
  C->ChangeDetailExpanding(3, true);
  EXPECT_EQ(B.Current(u"name"), "alpha");
}

// Walking the rows in grid mode comes back to the window it left: each
// record of the window still stands for its dataset row, so focusing or
// locating afterwards reaches the row the record shows.
TEST_F(DBDataTest, GridModeWalkingTheRowsKeepsTheWindowOnItsRows) {
  for (const bool SelectedOnly : {false, true}) {
    SCOPED_TRACE(SelectedOnly ? "selected rows" : "all rows");
    TTempDatabase Local(Schema);
    TComponent LocalOwner(nullptr);
    TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner);
    TcxDBDataController* C = B.Controller.get();
    C->SetMultiSelect(true);
    C->SetKeyFieldNames(u"id");
    B.OpenInGridMode(2);
    if (SelectedOnly) {
      C->SelectAll();
      ASSERT_EQ(C->GetSelectedCount(), 5);
    }
    std::vector<std::pair<Integer, std::string>> Seen;
    C->ForEachRow(SelectedOnly, [&](Integer ARow, const TcxRowInfo&) { Seen.push_back({ARow, B.Current(u"name")}); });
    EXPECT_EQ(Seen, (std::vector<std::pair<Integer, std::string>>{
                        {0, "alpha"}, {1, "beta"}, {-1, "gamma"}, {-1, "delta"}, {-1, "epsilon"}}));
    EXPECT_EQ(B.Current(u"name"), "alpha");
    EXPECT_EQ(B.Text(0, 1), "alpha");
    EXPECT_EQ(B.Text(1, 1), "beta");
    C->FocusRecord(1);
    EXPECT_EQ(B.Current(u"name"), "beta");
    EXPECT_TRUE(C->LocateByKey(Variant(4)));
    EXPECT_EQ(B.Current(u"name"), "delta");
    EXPECT_EQ(B.FocusedText(1), "delta");
    // The row found beyond the window is selected.
    EXPECT_TRUE(C->IsRowSelected(C->GetFocusedRowIndex()));
    EXPECT_EQ(C->GetSelectedCount(), SelectedOnly ? 5 : 1);
  }
}

// The rows of the window name their dataset rows while one of them is
// being edited: the selection and the bookmark stay on their rows.
TEST_F(DBDataTest, GridModeRowsKeepTheirBookmarksWhileARowIsEdited) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  TcxDBDataController* C = B.Controller.get();
  C->SetMultiSelect(true);
  B.OpenInGridMode(3);
  C->ChangeRowSelection(0, true);
  C->ChangeRowSelection(2, true);
  C->FocusRecord(2);
  C->SetBookmarkToFocused();
  C->FocusRecord(1);
  C->Edit();
  ASSERT_TRUE(C->SetItemEditValue(1, Variant(String(u"BETA"))));
  ASSERT_EQ(B.Query->State(), dsEdit);
  EXPECT_TRUE(C->IsRowSelected(0));
  EXPECT_FALSE(C->IsRowSelected(1));
  EXPECT_TRUE(C->IsRowSelected(2));
  EXPECT_TRUE(C->IsBookmarkRow(2));
  EXPECT_EQ(C->GetSelectedRowIndex(1), 2);
  EXPECT_EQ(C->GetRowKey(0).AsString(), C->GetSelectedBookmark(0));
  EXPECT_EQ(B.Query->State(), dsEdit);
  EXPECT_EQ(B.Current(u"name"), "BETA");
  C->PostRecord();
  EXPECT_EQ(Db.Value("SELECT name FROM item WHERE id = 2"), "BETA");
}

TEST_F(DBDataTest, BookmarkOperationsOutsideGridModeRaise) {
  auto& B = Bind(ItemSql, {u"id"});
  B.Query->Open();
  try {
    B.Controller->GetAnchorBookmark();
    FAIL() << "no exception";
  } catch (EcxInvalidDataControllerOperation& E) {
    EXPECT_EQ(E.Message, u"DataController not in GridMode");
  }
  EXPECT_THROW(B.Controller->GetSelectedBookmark(0), EcxInvalidDataControllerOperation);
}

// ---- Master and detail ------------------------------------------------------------------

// A detail follows its master when its records can be told apart in the
// dataset: by key fields, or by their place in the grid-mode window. A
// detail without either is not in step with its dataset: its focus stays
// and it does not edit (it could not find its record's row).
TEST_F(DBDataTest, DetailFollowsItsMasterRecord) {
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"});
  Master.Query->Open();
  struct TCase {
    const char16_t* Keys;
    bool Grid;
    bool InSync;
  };
  for (const TCase& K : {TCase{u"id", false, true}, TCase{u"", true, true}, TCase{u"", false, false}}) {
    SCOPED_TRACE(::testing::Message() << "keys " << StringToUTF8(K.Keys) << ", grid " << K.Grid);
    TBound Detail(Db, ItemSql, {u"id", u"name", u"grp"}, Owner);
    TcxDBDataController* C = Detail.Controller.get();
    C->SetKeyFieldNames(K.Keys);
    C->SetMasterFieldNames(u"gid");
    C->SetDetailKeyFieldNames(u"grp");
    C->DataModeController()->SetGridModeBufferCount(3);
    C->DataModeController()->SetGridMode(K.Grid);
    Detail.Query->Open();
    TMasterRecordLink Link(Master.Controller.get());
    Link.Bind(C, 1);
    EXPECT_EQ(Detail.Current(u"grp"), "2");
    EXPECT_EQ(C->GetDBProvider()->IsSyncMode(), K.InSync);
    EXPECT_EQ(C->GetDBProvider()->CanModify(), K.InSync);
    EXPECT_EQ(Detail.FocusedText(1), K.InSync ? "gamma" : "alpha");
    Link.Bind(C, 2);
    EXPECT_EQ(Detail.Current(u"grp"), "3");
    EXPECT_EQ(Detail.FocusedText(1), K.InSync ? "epsilon" : "alpha");
  }
}

// Before a dataset detail moves to another row, its master's pending edit
// and its own are settled by their datasets, and the controllers take the post.
// A master that counts the changes of its relations.
class TRelationCountingController : public TcxDBDataController {
  KORVANE_CLASS(TRelationCountingController, TcxDBDataController)
  using TcxDBDataController::TcxDBDataController;
  void RelationChanged(TcxCustomDataRelation* ARelation) override {
    ++RelationChanges;
    TcxDBDataController::RelationChanged(ARelation);
  }
  Integer RelationChanges = 0;
};

// New master or detail key field names of the relation's detail reach the
// relation at once: its master key is taken from the new fields and the
// master hears of the change (its details are made again). A detail bound
// to one master record does not speak for the relation.
TEST_F(DBDataTest, NewKeyFieldNamesOfTheDetailUpdateTheRelation) {
  TBound Master(Db, u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"}, Owner,
                std::make_unique<TRelationCountingController>(nullptr));
  Master.Query->Open();
  auto* Counting = static_cast<TRelationCountingController*>(Master.Controller.get());
  TBound Detail(Db, ItemSql, {u"id", u"name", u"grp"}, Owner);
  TcxDBDataController* C = Detail.Controller.get();
  C->SetMasterFieldNames(u"gid");
  C->SetDetailKeyFieldNames(u"grp");
  TItem RelationItem;
  auto* Relation = new TcxDBDataRelation(Master.Controller->Relations(), &RelationItem);
  Master.Controller->Relations()->Add(Relation);
  C->SetMasterRelation(Relation, -1);
  Relation->SetDetailDataController(C);
  EXPECT_EQ(Relation->GetMasterKeyValue(1).AsInteger(), 2);
  Counting->RelationChanges = 0;
  C->SetMasterFieldNames(u"title");
  EXPECT_EQ(Counting->RelationChanges, 1);
  EXPECT_EQ(VarToStr(Relation->GetMasterKeyValue(1)), u"second");
  C->SetMasterFieldNames(u"title");  // unchanged
  EXPECT_EQ(Counting->RelationChanges, 1);
  C->SetDetailKeyFieldNames(u"name");
  EXPECT_EQ(Counting->RelationChanges, 2);

  TBound Clone(Db, ItemSql, {u"id", u"name", u"grp"}, Owner);
  Clone.Controller->SetMasterRelation(Relation, 0);
  Clone.Controller->SetMasterFieldNames(u"gid");
  EXPECT_EQ(Counting->RelationChanges, 2);
  Clone.Controller->SetMasterRelation(nullptr, -1);
  Relation->SetDetailDataController(nullptr);
  C->SetMasterRelation(nullptr, -1);
  delete Relation;
}

// A detail's source is in step once its dataset has gone past the master's
// rows: at the end, or on a row of another key; not on one of the master's
// rows, and not while editing.
TEST_F(DBDataTest, ADetailIsInStepWithItsSourceOncePastTheMastersRows) {
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"});
  Master.Query->Open();
  TBound Detail(Db, u"SELECT id, name, grp FROM item ORDER BY grp, id", {u"id", u"name", u"grp"}, Owner);
  TcxDBDataController* C = Detail.Controller.get();
  C->SetKeyFieldNames(u"id");
  C->SetMasterFieldNames(u"gid");
  C->SetDetailKeyFieldNames(u"grp");
  Detail.Query->Open();
  TcxDBDataProvider* P = C->GetDBProvider();
  EXPECT_TRUE(P->IsSourceInSync() == Detail.Query->Eof());  // not a detail yet
  TMasterRecordLink Link(Master.Controller.get());
  Link.Bind(C, 1);
  ASSERT_EQ(Detail.Current(u"grp"), "2");
  EXPECT_FALSE(P->IsSourceInSync());
  ASSERT_TRUE(Detail.Query->Locate(u"grp", Variant(3), {}));
  EXPECT_TRUE(P->IsSourceInSync());
  Detail.Query->Edit();
  EXPECT_FALSE(P->IsSourceInSync());
  Detail.Query->Cancel();
  Detail.Query->Last();
  Detail.Query->Next();
  EXPECT_TRUE(P->IsSourceInSync());
}

// A detail bound to a master record through the master's relation is a
// detail even when it has no master key to follow: the relation is not
// linked, or the master record's key is Null. It shows its dataset's rows,
// which no key narrows; its dataset is in step with it as a detail's is,
// only while it follows its master and has records it can find again (by
// key fields outside grid mode); its source counts as in step wherever the
// dataset stands; and moving in it, when in step, settles the master's
// pending edit first.
TEST_F(DBDataTest, ADetailWithoutAMasterKeyIsStillADetailOfItsMaster) {
  Db.Exec("UPDATE grp SET title = NULL WHERE gid = 2;");
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"});
  Master.Query->Open();
  struct TCase {
    const char16_t* MasterFields;  // "": the relation is not linked
    const char16_t* Keys;
    bool SyncToMaster;
    bool InSync;
  };
  const TCase Cases[] = {
      {u"", u"id", true, true},      {u"", u"", true, false},      {u"", u"id", false, false},
      {u"title", u"id", true, true}, {u"title", u"", true, false}, {u"title", u"id", false, false},
  };
  Integer Edits = 0;
  for (const TCase& K : Cases) {
    SCOPED_TRACE(::testing::Message() << "master fields " << StringToUTF8(K.MasterFields) << ", keys "
                                      << StringToUTF8(K.Keys) << ", follows " << K.SyncToMaster);
    TBound Detail(Db, ItemSql, {u"id", u"name", u"grp"}, Owner);
    TcxDBDataController* C = Detail.Controller.get();
    C->SetKeyFieldNames(K.Keys);
    C->SetMasterFieldNames(K.MasterFields);
    C->SetDetailKeyFieldNames(u"grp");
    C->DataModeController()->SetDetailSyncToMaster(K.SyncToMaster);
    Detail.Query->Open();
    TMasterRecordLink Link(Master.Controller.get());
    Link.Bind(C, 1);  // gid 2, whose title is Null
    ASSERT_TRUE(VarIsNull(C->MasterKeyValues()));
    EXPECT_TRUE(C->IsDetailMode());
    EXPECT_EQ(C->GetRecordCount(), Detail.Query->RecordCount());
    TcxDBDataProvider* P = C->GetDBProvider();
    EXPECT_EQ(P->IsSyncMode(), K.InSync);
    EXPECT_EQ(P->CanModify(), K.InSync);
    ASSERT_FALSE(Detail.Query->Eof());
    EXPECT_TRUE(P->IsSourceInSync());

    Master.Controller->FocusRecord(0);
    Master.Controller->Edit();
    const String Title = u"first " + IntToStr(++Edits);
    ASSERT_TRUE(Master.Controller->SetItemEditValue(1, Variant(Title)));
    ASSERT_EQ(Master.Query->State(), dsEdit);
    C->FocusRecord(2);
    EXPECT_EQ(Detail.FocusedText(1), "gamma");
    // Only a detail in step with its dataset moves it, and settles the
    // master's edit before it does.
    EXPECT_EQ(Master.Query->State(), K.InSync ? dsBrowse : dsEdit);
    if (!K.InSync) {
      Master.Controller->CancelRecord();
      continue;
    }
    EXPECT_EQ(Master.Controller->GetEditState() & dceEdit, 0);
    EXPECT_EQ(Db.Value("SELECT title FROM grp WHERE gid = 1"), StringToUTF8(Title));
  }
}

TEST_F(DBDataTest, ADetailMovingSettlesTheMastersPendingEditFirst) {
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"});
  Master.Query->Open();
  TBound Detail(Db, ItemSql, {u"id", u"name", u"grp"}, Owner);
  Detail.Controller->SetKeyFieldNames(u"id");  // a detail follows its dataset by key
  Detail.Controller->SetMasterFieldNames(u"gid");
  Detail.Controller->SetDetailKeyFieldNames(u"grp");
  Detail.Query->Open();
  TItem RelationItem;
  auto* Relation = new TcxDBDataRelation(Master.Controller->Relations(), &RelationItem);
  Master.Controller->Relations()->Add(Relation);
  Detail.Controller->SetMasterRelation(Relation, 1);
  ASSERT_EQ(Detail.FocusedText(1), "gamma");

  Master.Controller->FocusRecord(1);
  Master.Controller->Edit();
  ASSERT_TRUE(Master.Controller->SetItemEditValue(1, Variant(String(u"SECOND"))));
  ASSERT_EQ(Master.Query->State(), dsEdit);
  Detail.Controller->FocusRecord(3);
  EXPECT_EQ(Detail.FocusedText(1), "delta");
  EXPECT_EQ(Master.Query->State(), dsBrowse);
  EXPECT_EQ(Db.Value("SELECT title FROM grp WHERE gid = 2"), "SECOND");
  EXPECT_EQ(Master.Controller->GetEditState() & dceEdit, 0);
  EXPECT_EQ(Master.Text(1, 1), "SECOND");

  // A master handler that refuses the post keeps the detail where it is.
  Master.Controller->Edit();
  ASSERT_TRUE(Master.Controller->SetItemEditValue(1, Variant(String(u"REFUSED"))));
  Master.Query->BeforePost = TDataSetNotifyEvent(Owner, [](TDataSet*) { Abort(); });
  EXPECT_ANY_THROW(Detail.Controller->FocusRecord(4));
  EXPECT_EQ(Detail.FocusedText(1), "delta");
  EXPECT_EQ(Db.Value("SELECT title FROM grp WHERE gid = 2"), "SECOND");
  Master.Query->BeforePost = nullptr;
  Master.Controller->CancelRecord();
  Detail.Controller->SetMasterRelation(nullptr, -1);
  delete Relation;
}

// A detail that follows its master brings its dataset back to the master's
// key when the selection changes, and a master whose detail's data changed
// has the detail's dataset follow it again.
TEST_F(DBDataTest, ADetailDataSetThatLeftTheMasterKeyIsBroughtBack) {
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"});
  Master.Query->Open();
  TBound Detail(Db, ItemSql, {u"id", u"name", u"grp"}, Owner);
  TcxDBDataController* C = Detail.Controller.get();
  C->SetKeyFieldNames(u"id");
  C->SetMasterFieldNames(u"gid");
  C->SetDetailKeyFieldNames(u"grp");
  C->SetMultiSelect(true);
  Detail.Query->Open();
  TItem RelationItem;
  auto* Relation = new TcxDBDataRelation(Master.Controller->Relations(), &RelationItem);
  Master.Controller->Relations()->Add(Relation);
  C->SetMasterRelation(Relation, 1);
  Relation->SetDetailDataController(C);
  ASSERT_EQ(Detail.Current(u"grp"), "2");

  ASSERT_TRUE(Detail.Query->Locate(u"grp", Variant(1), {}));
  C->ChangeRowSelection(4, true);
  EXPECT_EQ(Detail.Current(u"grp"), "2");
  EXPECT_EQ(Detail.FocusedText(1), "gamma");

  // Moved unseen (its controls off), so that nothing else brings it back.
  Detail.Query->DisableControls();
  ASSERT_TRUE(Detail.Query->Locate(u"grp", Variant(3), {}));
  Master.Controller->DetailDataChanged();
  EXPECT_EQ(Detail.Current(u"grp"), "2");
  Detail.Query->EnableControls();
  Relation->SetDetailDataController(nullptr);
  C->SetMasterRelation(nullptr, -1);
  delete Relation;
}

// In grid mode a detail whose dataset does not stand on its master's key yet
// has a reload to come: its window is not summed and OnAfterSummary waits
// until the dataset reaches the key.
TEST_F(DBDataTest, GridModeDetailOffItsMasterKeySkipsTheSummary) {
  struct TCase {
    bool Grid, SyncToMaster, SqlMode;
    Integer MasterRecord;
    bool Pending;
    bool Unlinked = false;  // no master field names: the detail has no master key
  };
  const TCase Cases[] = {
      {true, true, false, 1, false},         // the dataset went to the master's key
      {true, false, false, 1, true},         // left on grp 1 while the master wants grp 2
      {true, false, false, 0, false},        // left on grp 1, which is the master's key
      {false, false, false, 1, false},       // outside grid mode nothing waits
      {true, true, true, 3, false},          // re-queried for grp 4, which has no rows: nothing is to come
      {true, false, false, 1, false, true},  // no key to reach: nothing is to come
  };
  Db.Exec("INSERT INTO grp VALUES (4, 'fourth');");
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"});
  Master.Query->Open();
  for (const TCase& K : Cases) {
    SCOPED_TRACE(::testing::Message() << "grid " << K.Grid << ", sync " << K.SyncToMaster << ", SQL " << K.SqlMode
                                      << ", master " << K.MasterRecord << ", unlinked " << K.Unlinked);
    TBound Detail(Db, K.SqlMode ? u"SELECT id, name, grp FROM item WHERE grp = :grp ORDER BY id" : ItemSql,
                  {u"id", u"name", u"grp"}, Owner);
    TcxDBDataController* C = Detail.Controller.get();
    C->SetMasterFieldNames(K.Unlinked ? u"" : u"gid");
    C->SetDetailKeyFieldNames(u"grp");
    C->DataModeController()->SetDetailSyncToMaster(K.SyncToMaster);
    C->DataModeController()->SetDetailInSQLMode(K.SqlMode);
    C->DataModeController()->SetGridModeBufferCount(3);
    C->DataModeController()->SetGridMode(K.Grid);
    Integer After = 0;
    bool PendingInside = false;
    C->Summary()->OnAfterSummary = TcxAfterSummaryEvent(C, [&](TcxDataSummary*) {
      ++After;
      PendingInside = C->IsGridReloadPending();
    });
    if (!K.SqlMode) Detail.Query->Open();
    TMasterRecordLink Link(Master.Controller.get());
    Link.Bind(C, K.MasterRecord);
    EXPECT_EQ(C->IsGridReloadPending(), K.Pending);
    After = 0;
    C->DataChanged(dcTotal, -1, -1);
    EXPECT_EQ(After, K.Pending ? 0 : 1);
    // The handler runs under the after-summary lock.
    if (After > 0) {
      EXPECT_TRUE(PendingInside);
    }
    if (!K.Pending) continue;
    // The dataset reaching the master's key brings the summary back.
    ASSERT_TRUE(Detail.Query->Locate(u"grp", Variant(2), {}));
    EXPECT_FALSE(C->IsGridReloadPending());
    EXPECT_EQ(After, 1);
  }
}

TEST_F(DBDataTest, DetailInSQLModeRequeriesWithTheMasterKey) {
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"});
  Master.Query->Open();
  TBound Detail(Db, u"SELECT id, name, grp FROM item WHERE grp = :grp ORDER BY id", {u"id", u"name"}, Owner);
  Detail.Controller->SetMasterFieldNames(u"gid");
  Detail.Controller->SetDetailKeyFieldNames(u"grp");
  Detail.Controller->DataModeController()->SetDetailInSQLMode(true);
  TMasterRecordLink Link(Master.Controller.get());
  Link.Bind(Detail.Controller.get(), 0);
  ASSERT_TRUE(Detail.Query->Active());
  EXPECT_EQ(Detail.Controller->GetRecordCount(), 2);
  EXPECT_EQ(Detail.Text(1, 1), "beta");
  EXPECT_TRUE(Detail.Controller->IsDetailCurrentQuery());
  Link.Bind(Detail.Controller.get(), 2);
  EXPECT_EQ(Detail.Controller->GetRecordCount(), 1);
  EXPECT_EQ(Detail.Text(0, 1), "epsilon");
}

// The first record of a detail that follows its master is that of the
// master's key: a dataset re-queried for another key meanwhile is brought
// back (OnDetailFirst in place of the adapter when assigned) and read anew.
TEST_F(DBDataTest, GridModeFirstOfADetailRequeriesForTheMasterKey) {
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"});
  Master.Query->Open();
  TBound Detail(Db, u"SELECT id, name, grp FROM item WHERE grp = :grp ORDER BY id", {u"id", u"name"}, Owner);
  TcxDBDataController* C = Detail.Controller.get();
  C->SetMasterFieldNames(u"gid");
  C->SetDetailKeyFieldNames(u"grp");
  C->DataModeController()->SetDetailInSQLMode(true);
  C->DataModeController()->SetGridModeBufferCount(3);
  C->DataModeController()->SetGridMode(true);
  TMasterRecordLink Link(Master.Controller.get());
  Link.Bind(C, 0);
  ASSERT_EQ(C->GetRecordCount(), 2);
  // Someone re-queries the dataset for group 3.
  Detail.Query->Close();
  Detail.Query->Parameters()->ParamByName(u"grp")->SetValue(Variant(3));
  Detail.Query->Open();
  ASSERT_FALSE(C->IsDetailCurrentQuery());
  C->FocusFirstRow();
  EXPECT_TRUE(C->IsDetailCurrentQuery());
  ASSERT_EQ(C->GetRecordCount(), 2);
  EXPECT_EQ(Detail.Text(0, 1), "alpha");
  EXPECT_EQ(Detail.Text(1, 1), "beta");

  std::vector<std::string> Calls;
  C->DataModeController()->OnDetailFirst = TcxDBDataDetailFirstEvent(
      Owner, [&](TcxDBDataController*, TDataSet*, const String& ANames, const Variant& AKey, bool& AReopened) {
        Calls.push_back(StringToUTF8(ANames) + "=" + StringToUTF8(VarToStr(AKey)));
        AReopened = false;
      });
  C->FocusFirstRow();
  EXPECT_EQ(Calls, std::vector<std::string>{"grp=1"});
}

// A detail in SQL mode whose dataset was re-queried for another key does
// not take that dataset's changes: they are not its master's rows.
TEST_F(DBDataTest, DetailInSQLModeIgnoresChangesOfAnotherQuery) {
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"});
  Master.Query->Open();
  TBound Detail(Db, u"SELECT id, name, grp FROM item WHERE grp = :grp ORDER BY id", {u"id", u"name"}, Owner);
  TcxDBDataController* C = Detail.Controller.get();
  C->SetMasterFieldNames(u"gid");
  C->SetDetailKeyFieldNames(u"grp");
  C->DataModeController()->SetDetailInSQLMode(true);
  TMasterRecordLink Link(Master.Controller.get());
  Link.Bind(C, 0);
  ASSERT_EQ(C->GetRecordCount(), 2);
  Detail.Query->Refresh();  // takes the layout change that re-querying left
  Detail.Query->Close();
  Detail.Query->Parameters()->ParamByName(u"grp")->SetValue(Variant(3));
  Detail.Query->Open();
  ASSERT_FALSE(C->IsDetailCurrentQuery());
  const Integer Count = C->GetRecordCount();
  Db.Exec("INSERT INTO item (name, qty, grp) VALUES ('zeta', 60, 3);");
  Detail.Query->Refresh();
  EXPECT_EQ(C->GetRecordCount(), Count);
  // Back on the master's key, the changes are taken again.
  Link.Bind(C, 2);
  EXPECT_EQ(C->GetRecordCount(), 2);
}

// Two details in SQL mode sharing one dataset: only the one the dataset was
// last brought to its first record for is in sync, even when both follow
// the same master key.
TEST_F(DBDataTest, DetailInSQLModeIsInSyncOnlyWhileItsDataSetIsMarkedCurrent) {
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"});
  Master.Query->Open();
  TBound Detail(Db, u"SELECT id, name, grp FROM item WHERE grp = :grp ORDER BY id", {u"id", u"name"}, Owner);
  TcxDBDataController Other(nullptr);
  TItem Column;
  Other.AddItemField(&Column);
  Other.SetItemFieldName(0, u"name");
  for (TcxDBDataController* C : {Detail.Controller.get(), &Other}) {
    C->SetMasterFieldNames(u"gid");
    C->SetDetailKeyFieldNames(u"grp");
    C->DataModeController()->SetDetailInSQLMode(true);
    C->DataModeController()->SetSyncMode(true);
  }
  Other.SetDataSource(Detail.Source);
  TMasterRecordLink Link(Master.Controller.get());
  Link.Bind(Detail.Controller.get(), 0);
  Link.Bind(&Other, 0);
  TcxDBDataProvider* Mine = Detail.Controller->GetDBProvider();
  TcxDBDataProvider* Theirs = Other.GetDBProvider();
  EXPECT_FALSE(Mine->IsSyncMode());
  EXPECT_TRUE(Theirs->IsSyncMode());
  Mine->First();
  EXPECT_TRUE(Mine->IsSyncMode());
  EXPECT_FALSE(Theirs->IsSyncMode());
  EXPECT_TRUE(Detail.Controller->IsDetailCurrentQuery());  // same key: the query alone cannot tell
  Other.SetDataSource(nullptr);
}

TEST_F(DBDataTest, DetailFilterAdapterMissingForADataSetClassRaises) {
  auto& B = Bind(ItemSql, {u"id"});
  cxDetailFilterControllers()->Unregister(TDataSet::StaticClass(), TcxDBProviderDetailFilterAdapter::StaticClass());
  try {
    B.Controller->GetDetailFilterAdapter();
    ADD_FAILURE() << "no exception";
  } catch (EcxInvalidDataControllerOperation& E) {
    EXPECT_EQ(E.Message, u"DetailFilterController not found");
  }
  cxDetailFilterControllers()->Register(TDataSet::StaticClass(), TcxDBProviderDetailFilterAdapter::StaticClass());
}

// ---- Dataset filter ---------------------------------------------------------------------

namespace {
struct TFilterWrites : public TObject {
  Integer Count = 0;
  void Handle(TcxFilterCriteria*, TDataSet*, const String&) { ++Count; }
};
}  // namespace

TEST_F(DBDataTest, AutoDataSetFilterWritesTheFilterTextWithQuotesDoubled) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  B.Query->Edit();
  B.Query->FieldByName(u"name")->SetAsString(u"o'brien");
  B.Query->Post();
  TcxDBDataFilterCriteria* F = B.Controller->DBFilter();
  F->SetAutoDataSetFilter(true);
  F->BeginUpdate();
  F->AddItem(nullptr, B.Controller->Fields()->Items(1), foEqual, Variant(String(u"o'brien")), u"o'brien");
  F->SetActive(true);
  F->EndUpdate();
  EXPECT_EQ(B.Query->Filter(), u"(name = 'o''brien')");
  EXPECT_TRUE(B.Query->Filtered());
  EXPECT_EQ(B.Query->RecordCount(), 1);
  EXPECT_EQ(B.Controller->GetRecordCount(), 1);
  EXPECT_EQ(B.Text(0, 1), "o'brien");

  F->SetActive(false);
  EXPECT_FALSE(B.Query->Filtered());
  EXPECT_EQ(B.Controller->GetRecordCount(), 5);
}

// Turning AutoDataSetFilter off takes the criteria's filter off the dataset,
// or later conditions would only see the rows the old one let through; a
// filter the dataset had from elsewhere stays.
TEST_F(DBDataTest, AutoDataSetFilterOffTakesItsFilterOffTheDataSet) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  TcxDBDataFilterCriteria* F = B.Controller->DBFilter();
  F->SetAutoDataSetFilter(true);
  F->BeginUpdate();
  TcxFilterCriteriaItem* Item =
      F->AddItem(nullptr, B.Controller->Fields()->Items(1), foEqual, Variant(String(u"beta")), u"beta");
  F->SetActive(true);
  F->EndUpdate();
  ASSERT_TRUE(B.Query->Filtered());
  ASSERT_EQ(B.Controller->GetRecordCount(), 1);

  F->SetAutoDataSetFilter(false);
  EXPECT_FALSE(B.Query->Filtered());
  EXPECT_EQ(B.Query->Filter(), u"");
  EXPECT_EQ(B.Controller->GetRowCount(), 1);
  Item->SetValue(Variant(String(u"alpha")));
  ASSERT_EQ(B.Controller->GetRowCount(), 1);
  EXPECT_EQ(B.Text(B.Controller->GetRowInfo(0).RecordIndex, 1), "alpha");

  F->SetActive(false);
  B.Query->SetFilter(u"id > 2");
  B.Query->SetFiltered(true);
  Item->SetValue(Variant(String(u"beta")));
  EXPECT_EQ(B.Query->Filter(), u"id > 2");
  EXPECT_TRUE(B.Query->Filtered());
}

TEST_F(DBDataTest, NullConditionOnAQueryWritesIsNull) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  TcxDBDataFilterCriteria* F = B.Controller->DBFilter();
  F->SetAutoDataSetFilter(true);
  F->BeginUpdate();
  F->AddItem(nullptr, B.Controller->Fields()->Items(1), foNotEqual, Null(), u"");
  F->SetActive(true);
  F->EndUpdate();
  EXPECT_EQ(B.Query->Filter(), u"(name IS NOT NULL)");
  EXPECT_EQ(B.Controller->GetRecordCount(), 5);
}

TEST_F(DBDataTest, SmartRefreshKeepsTheFilterInMemory) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  B.Controller->SetKeyFieldNames(u"id");
  B.Controller->DataModeController()->SetSmartRefresh(true);
  TcxDBDataFilterCriteria* F = B.Controller->DBFilter();
  F->SetAutoDataSetFilter(true);
  EXPECT_FALSE(F->IsDataSetFilterUsed());
  F->BeginUpdate();
  F->AddItem(nullptr, B.Controller->Fields()->Items(1), foEqual, Variant(String(u"beta")), u"beta");
  F->SetActive(true);
  F->EndUpdate();
  EXPECT_EQ(B.Query->Filter(), u"");
  EXPECT_FALSE(B.Query->Filtered());
  EXPECT_EQ(B.Controller->GetRowCount(), 1);
}

TEST_F(DBDataTest, AppendInADetailCopiesTheMasterKey) {
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"});
  Master.Query->Open();
  TBound Detail(Db, ItemSql, {u"id", u"name", u"grp"}, Owner);
  Detail.Controller->SetKeyFieldNames(u"id");  // a detail follows its dataset by key
  Detail.Controller->SetMasterFieldNames(u"gid");
  Detail.Controller->SetDetailKeyFieldNames(u"grp");
  Detail.Controller->SetOptions(Detail.Controller->GetOptions() | dcoCopyMasterKeysToNewRecord);
  Detail.Query->Open();
  TMasterRecordLink Link(Master.Controller.get());
  Link.Bind(Detail.Controller.get(), 2);
  Detail.Controller->Append();
  EXPECT_EQ(Detail.Current(u"grp"), "3");
  EXPECT_EQ(Detail.FocusedText(2), "3");  // the new record shows the copied key
  Detail.Controller->SetItemEditValue(1, Variant(String(u"eta")));
  Detail.Controller->PostRecord();
  EXPECT_EQ(Db.Value("SELECT grp FROM item WHERE name = 'eta'"), "3");
}

// A detail of several key fields that has no master key (its relation is
// not linked) still appends: its new row's key fields take the Null key.
TEST_F(DBDataTest, AppendInADetailWithoutAMasterKeyLeavesItsKeyFieldsNull) {
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"});
  Master.Query->Open();
  TBound Detail(Db, u"SELECT rowid AS id, a, b, label FROM pair ORDER BY rowid", {u"id", u"a", u"b", u"label"},
                Owner);
  TcxDBDataController* C = Detail.Controller.get();
  C->SetKeyFieldNames(u"id");
  C->SetDetailKeyFieldNames(u"a;b");
  C->SetOptions(C->GetOptions() | dcoCopyMasterKeysToNewRecord);
  Detail.Query->Open();
  TMasterRecordLink Link(Master.Controller.get());
  Link.Bind(C, 0);
  ASSERT_TRUE(C->IsDetailMode());
  ASSERT_TRUE(VarIsNull(C->MasterKeyValues()));
  ASSERT_NO_THROW(C->Append());
  ASSERT_EQ(Detail.Query->State(), dsInsert);
  EXPECT_TRUE(Detail.Query->FieldByName(u"a")->IsNull());
  EXPECT_TRUE(Detail.Query->FieldByName(u"b")->IsNull());
  C->SetItemEditValue(3, Variant(String(u"loose")));
  C->PostRecord();
  EXPECT_EQ(Db.Value("SELECT count(*) FROM pair WHERE label = 'loose' AND a IS NULL AND b IS NULL"), "1");
}

TEST_F(DBDataTest, ProvidersOnOneDataSetWaitForTheOneThatLocks) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  TcxDBDataController Second(nullptr);
  TItem Column;
  Second.AddItemField(&Column);
  Second.SetItemFieldName(0, u"name");
  Second.SetDataSource(B.Source);
  ASSERT_EQ(Second.GetRecordCount(), 5);

  TcxDBDataProvider* P = B.Controller->GetDBProvider();
  P->LockNotify();
  B.Query->Append();
  B.Query->FieldByName(u"name")->SetAsString(u"theta");
  B.Query->Post();
  EXPECT_EQ(Second.GetRecordCount(), 5);  // waits on the lock
  P->UnlockNotify();
  EXPECT_EQ(Second.GetRecordCount(), 6);
  EXPECT_EQ(B.Controller->GetRecordCount(), 6);

  // With keys in use a locate holds the others back in the same way; its
  // end lets them take the change.
  B.Controller->SetKeyFieldNames(u"id");
  B.Controller->BeginLocate();
  B.Query->Last();
  B.Query->Delete();
  EXPECT_EQ(Second.GetRecordCount(), 6);
  B.Controller->EndLocate();
  EXPECT_EQ(Second.GetRecordCount(), 5);
  Second.SetDataSource(nullptr);
}

// While one provider locates, the others take the dataset's change as a
// move of its cursor; when the dataset was being edited as the locate
// began, the change is the locate's post and they read the data anew.
TEST_F(DBDataTest, ALocateOfAnotherProviderMovesOnlyUnlessItPostsAnEdit) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  TcxDBDataController Second(nullptr);
  TItem Column;
  Second.AddItemField(&Column);
  Second.SetItemFieldName(0, u"name");
  Second.SetDataSource(B.Source);
  TNoticeRecorder Notices;
  Second.OnUpdateControl = TcxUpdateControlEvent(&Notices, &TNoticeRecorder::Handle);
  const std::string Total = "data(" + std::to_string(dcTotal) + ",";

  B.Controller->BeginLocate();
  ASSERT_TRUE(B.Query->Locate(u"name", Variant(String(u"delta")), {}));
  B.Controller->EndLocate();
  EXPECT_EQ(Notices.Only(Total).size(), 0u);
  EXPECT_EQ(Second.GetFocusedRecordIndex(), 3);

  B.Query->Edit();
  B.Query->FieldByName(u"name")->SetAsString(u"DELTA");
  B.Controller->BeginLocate();
  ASSERT_TRUE(B.Query->Locate(u"name", Variant(String(u"alpha")), {}));
  B.Controller->EndLocate();
  EXPECT_EQ(Db.Value("SELECT name FROM item WHERE id = 4"), "DELTA");
  EXPECT_GE(Notices.Only(Total).size(), 1u);
  EXPECT_EQ(StringToUTF8(VarToStr(Second.GetValue(3, 0))), "DELTA");
  EXPECT_FALSE(Second.GetDBProvider()->HasPendingPostLocate());
  Second.OnUpdateControl = {};
  Second.SetDataSource(nullptr);
}

TEST_F(DBDataTest, GridModeIncrementalSearchWalksTheDataSet) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.OpenInGridMode(2);
  TcxDataControllerSearch* S = B.Controller->Search();
  EXPECT_TRUE(S->Locate(1, u"DEL"));  // beyond the window, any case
  EXPECT_EQ(B.Current(u"name"), "delta");
  EXPECT_EQ(B.FocusedText(1), "delta");
  EXPECT_FALSE(S->Locate(1, u"zz"));
  EXPECT_EQ(B.Current(u"name"), "delta");  // the position is restored
  EXPECT_TRUE(S->Locate(1, u"a"));
  EXPECT_EQ(B.Current(u"name"), "alpha");
}

TEST_F(DBDataTest, SummaryItemBindsItsFieldByName) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  TcxDataFooterSummaryItems Items(B.Controller->Summary(), TcxDBDataSummaryItem::StaticClass());
  auto* Item = static_cast<TcxDBDataSummaryItem*>(Items.Add());
  Item->SetFieldName(u"qty");
  auto* F = dynamic_cast<TcxDBDataField*>(Item->SourceField());
  ASSERT_NE(F, nullptr);
  ASSERT_NE(F->GetField(), nullptr);
  EXPECT_EQ(F->GetField()->FieldName(), u"qty");
  EXPECT_EQ(B.Controller->GetRecordValue(4, F).AsInteger(), 50);
  Item->SetFieldName(u"");
  EXPECT_EQ(Item->SourceField(), nullptr);
}

// The controller's own footer items bind by field name; copying one is a
// single update of the controller: no summary is calculated halfway, with
// the kind copied and the field name not yet.
TEST_F(DBDataTest, TheControllersSummaryItemsBindByNameAndCopyInOneUpdate) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  TcxDataFooterSummaryItems* Items = B.Controller->Summary()->FooterSummaryItems();
  auto* Source = dynamic_cast<TcxDBDataSummaryItem*>(Items->Add());
  ASSERT_NE(Source, nullptr);
  Source->SetFieldName(u"qty");
  Source->SetKind(skSum);
  EXPECT_EQ(B.Controller->Summary()->FooterSummaryValues(0).AsInteger(), 150);
  auto* Copy = static_cast<TcxDBDataSummaryItem*>(Items->Add());
  std::vector<std::string> Seen;
  B.Controller->Summary()->OnAfterSummary = TcxAfterSummaryEvent(Owner, [&](TcxDataSummary* S) {
    Seen.push_back(StringToUTF8(Copy->FieldName() + u"=" + VarToStr(S->FooterSummaryValues(1))));
  });
  Copy->Assign(Source);
  ASSERT_FALSE(Seen.empty());
  for (const std::string& Text : Seen) EXPECT_EQ(Text, "qty=150");
  B.Controller->Summary()->OnAfterSummary = nullptr;
}

TEST_F(DBDataTest, InsertInTheDataSetShowsTheNewRecordAtOnce) {
  for (bool InSync : {true, false}) {
    SCOPED_TRACE(InSync ? "insert in sync" : "insert after post");
    TTempDatabase Local(Schema);
    TComponent LocalOwner(nullptr);
    TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner);
    B.Controller->DataModeController()->SetInsertInSync(InSync);
    B.Query->Open();
    B.Query->Append();
    EXPECT_EQ(B.Controller->GetRecordCount(), InSync ? 6 : 5);
    B.Query->FieldByName(u"name")->SetAsString(u"iota");
    if (InSync) {
      EXPECT_EQ(B.FocusedText(1), "iota");
    }
    B.Query->Cancel();
    EXPECT_EQ(B.Controller->GetRecordCount(), 5);
    B.Query->Append();
    B.Query->FieldByName(u"name")->SetAsString(u"kappa");
    B.Query->Post();
    EXPECT_EQ(B.Controller->GetRecordCount(), 6);
    EXPECT_EQ(B.FocusedText(1), "kappa");
  }
}

// In grid mode a change of the row the dataset edits refills the window:
// the shown texts are the dataset's again (not those from before the
// change), the view hears of it, and the edit goes on.
TEST_F(DBDataTest, GridModeRefillsTheWindowWhenTheEditedRowChanges) {
  auto& B = Bind(ItemSql, {u"id", u"name", u"qty"});
  TcxDBDataController* C = B.Controller.get();
  B.OpenInGridMode(3);
  ASSERT_TRUE(C->IsGridMode());
  static_cast<TNumericField*>(B.Query->FieldByName(u"qty"))->SetDisplayFormat(u"0.00");
  C->RecreateFields();
  ASSERT_TRUE(C->GetItemTextStored(2));
  C->FocusRecord(1);
  ASSERT_TRUE(C->SetItemEditValue(1, u"BETA"));
  ASSERT_EQ(StringToUTF8(C->GetDisplayText(1, 2)), "20.00");
  Integer Changes = 0;
  C->OnDataChanged = TNotifyEvent(Owner, [&](TObject*) { ++Changes; });
  B.Query->ClearFields();  // a change of the edited row's data
  EXPECT_EQ(StringToUTF8(C->GetDisplayText(1, 2)), "");
  EXPECT_GT(Changes, 0);
  EXPECT_NE(C->GetEditState() & dceEdit, 0);
  EXPECT_EQ(C->GetFocusedRecordIndex(), 1);
  C->OnDataChanged = nullptr;
  C->CancelRecord();
  EXPECT_EQ(StringToUTF8(C->GetDisplayText(1, 2)), "20.00");
}

// The change notice after a dataset's controls come back on reloads every
// controller on it, unless a detail controller on that dataset holds a lock:
// it moved the dataset for its own rows, so the others only rebind their
// fields and keep their records.
TEST_F(DBDataTest, ALayoutChangeUnderADetailsLockOnlyRebindsTheFields) {
  for (bool DetailLocks : {false, true}) {
    SCOPED_TRACE(DetailLocks ? "a detail holds a lock" : "no lock");
    auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"});
    Master.Query->Open();
    TBound Detail(Db, ItemSql, {u"id", u"name", u"grp"}, Owner);
    TcxDBDataController* C = Detail.Controller.get();
    C->SetKeyFieldNames(u"id");
    C->SetMasterFieldNames(u"gid");
    C->SetDetailKeyFieldNames(u"grp");
    Detail.Query->Open();
    TItem RelationItem;
    auto* Relation = new TcxDBDataRelation(Master.Controller->Relations(), &RelationItem);
    Master.Controller->Relations()->Add(Relation);
    C->SetMasterRelation(Relation, 1);
    Relation->SetDetailDataController(C);
    // A plain controller on the same dataset.
    TcxDBDataController Other(nullptr);
    TItem OtherItem;
    Other.AddItemField(&OtherItem);
    Other.SetItemFieldName(0, u"name");
    Other.SetDataSource(Detail.Source);
    ASSERT_EQ(Other.GetRecordCount(), 5);
    Integer Reloads = 0;
    Other.OnDataChanged = TNotifyEvent(Owner, [&](TObject*) { ++Reloads; });
    // The controls come back on at the end of the detail's lock, while it
    // still holds it.
    if (DetailLocks) {
      C->GetDBProvider()->LockNotify();
      C->GetDBProvider()->UnlockNotify();
    } else {
      Detail.Query->DisableControls();
      Detail.Query->EnableControls();
    }
    EXPECT_EQ(Reloads > 0, !DetailLocks);
    EXPECT_EQ(Other.GetRecordCount(), 5);
    Other.OnDataChanged = nullptr;
    Other.SetDataSource(nullptr);
    Relation->SetDetailDataController(nullptr);
    C->SetMasterRelation(nullptr, -1);
    delete Relation;
  }
}

// A change notice that finds the dataset inserting makes the new row the
// controller's record when the insert began unseen (here with InsertInSync
// off at that time), and never a second time when it was already taken.
TEST_F(DBDataTest, DataSetChangedWhileInsertingTakesTheNewRowOnce) {
  for (bool SeenAtStart : {false, true}) {
    SCOPED_TRACE(SeenAtStart ? "taken when the insert began" : "taken by the change notice");
    TTempDatabase Local(Schema);
    TComponent LocalOwner(nullptr);
    TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner);
    B.Controller->DataModeController()->SetInsertInSync(SeenAtStart);
    B.Query->Open();
    B.Query->Append();
    ASSERT_EQ(B.Controller->GetRecordCount(), SeenAtStart ? 6 : 5);
    B.Controller->DataModeController()->SetInsertInSync(true);
    B.Query->DisableControls();
    B.Query->EnableControls();  // a change notice while the dataset inserts
    EXPECT_EQ(B.Controller->GetRecordCount(), 6);
    B.Query->FieldByName(u"name")->SetAsString(u"lambda");
    EXPECT_EQ(B.FocusedText(1), "lambda");
    B.Query->Post();
    EXPECT_EQ(B.Controller->GetRecordCount(), 6);
    EXPECT_EQ(B.FocusedText(1), "lambda");
  }
}

TEST_F(DBDataTest, DetailBoundThroughARelationTakesTheMasterRecordKey) {
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"title"});  // no item on gid
  Master.Query->Open();
  TBound Detail(Db, u"SELECT id, name, grp FROM item WHERE grp = :grp ORDER BY id", {u"id", u"name"}, Owner);
  Detail.Controller->SetMasterFieldNames(u"gid");
  Detail.Controller->SetDetailKeyFieldNames(u"grp");
  Detail.Controller->DataModeController()->SetDetailInSQLMode(true);
  TItem RelationItem;
  auto* Relation = new TcxDBDataRelation(Master.Controller->Relations(), &RelationItem);
  Master.Controller->Relations()->Add(Relation);
  Detail.Controller->SetMasterRelation(Relation, 1);
  EXPECT_FALSE(Relation->IsLinked());  // a clone: the relation has no detail of its own
  ASSERT_TRUE(Relation->IsLinked(Detail.Controller.get()));
  EXPECT_EQ(Relation->GetMasterKeyValue(1, Detail.Controller.get()).AsInteger(), 2);
  EXPECT_EQ(Detail.Controller->GetRecordCount(), 2);
  EXPECT_EQ(Detail.Text(0, 1), "gamma");
  Detail.Controller->SetMasterRelation(nullptr, -1);
  delete Relation;
}

// Whether a master record has detail rows: the detail's handler decides when
// there is one, else the master key is looked up in the detail's dataset,
// which stays where it was.
TEST_F(DBDataTest, DetailRowsOfAMasterRecordAreFoundInTheDetailDataSet) {
  Db.Exec("INSERT INTO grp VALUES (4, 'empty');");
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"title"});
  Master.Query->Open();
  TBound Detail(Db, u"SELECT id, name, grp FROM item ORDER BY id", {u"id", u"name"}, Owner);
  Detail.Controller->SetMasterFieldNames(u"gid");
  Detail.Controller->SetDetailKeyFieldNames(u"grp");
  Detail.Query->Open();
  Detail.Query->Last();
  TItem RelationItem;
  auto* Relation = new TcxDBDataRelation(Master.Controller->Relations(), &RelationItem);
  Master.Controller->Relations()->Add(Relation);
  Detail.Controller->SetMasterRelation(Relation, -1);
  TcxDBDataProvider* P = Master.Controller->GetDBProvider();
  std::vector<bool> HasRows;
  for (Integer R = 0; R < 4; ++R) HasRows.push_back(P->SourceQuery(R, 0));
  EXPECT_EQ(HasRows, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(Detail.Current(u"name"), "epsilon");
  EXPECT_FALSE(P->SourceQuery(0, 1));  // no such relation

  // A detail being edited is not moved to look: the question neither posts
  // nor drops its pending edit.
  Detail.Query->Edit();
  Detail.Query->FieldByName(u"name")->SetAsString(u"changed");
  P->SourceQuery(0, 0);
  EXPECT_EQ(Detail.Query->State(), dsEdit);
  EXPECT_EQ(Detail.Current(u"name"), "changed");
  EXPECT_EQ(Db.Value("SELECT name FROM item WHERE id = 5"), "epsilon");
  Detail.Query->Cancel();

  std::vector<Integer> Asked;
  Detail.Controller->OnDetailHasRows = TcxDBDataDetailHasRowsEvent(
      &Asked, [&](TcxDBDataController* ADetail, Integer ARecord, Integer ARelation, bool& AHasRows) {
        EXPECT_EQ(ADetail, Detail.Controller.get());
        Asked.push_back(ARecord * 10 + ARelation);
        AHasRows = ARecord == 3;
      });
  EXPECT_TRUE(P->SourceQuery(3, 0));
  EXPECT_FALSE(P->SourceQuery(0, 0));
  EXPECT_EQ(Asked, (std::vector<Integer>{30, 0}));
  Detail.Controller->SetMasterRelation(nullptr, -1);
  delete Relation;
}

// Looking for a master record's detail rows moves the detail's dataset under
// the detail's notice lock: the other controllers on that dataset keep their
// records (they do not read them anew for each master record asked), and the
// detail is not told of a change of its data.
TEST_F(DBDataTest, AskingForDetailRowsHoldsTheDetailDataSetsNotices) {
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"title"});
  Master.Query->Open();
  TBound Detail(Db, u"SELECT id, name, grp FROM item ORDER BY id", {u"id", u"name"}, Owner);
  Detail.Controller->SetMasterFieldNames(u"gid");
  Detail.Controller->SetDetailKeyFieldNames(u"grp");
  Detail.Query->Open();
  Detail.Query->MoveBy(2);
  TItem RelationItem;
  auto* Relation = new TcxDBDataRelation(Master.Controller->Relations(), &RelationItem);
  Master.Controller->Relations()->Add(Relation);
  Detail.Controller->SetMasterRelation(Relation, -1);
  TcxDBDataController Other(nullptr);
  TItem OtherItem;
  Other.AddItemField(&OtherItem);
  Other.SetItemFieldName(0, u"name");
  Other.SetDataSource(Detail.Source);
  ASSERT_EQ(Other.GetRecordCount(), 5);
  Integer OtherChanges = 0, DetailChanges = 0;
  Other.OnDataChanged = TNotifyEvent(Owner, [&](TObject*) { ++OtherChanges; });
  Detail.Controller->OnDataChanged = TNotifyEvent(Owner, [&](TObject*) { ++DetailChanges; });
  TcxDBDataProvider* P = Master.Controller->GetDBProvider();
  std::vector<bool> HasRows;
  for (Integer R = 0; R < 3; ++R) HasRows.push_back(P->SourceQuery(R, 0));
  EXPECT_EQ(HasRows, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(OtherChanges, 0);
  EXPECT_EQ(DetailChanges, 0);
  EXPECT_EQ(Detail.Current(u"name"), "gamma");
  EXPECT_EQ(Other.GetRecordCount(), 5);
  EXPECT_FALSE(Detail.Controller->GetDBProvider()->IsNotifyLocked());
  Other.OnDataChanged = nullptr;
  Detail.Controller->OnDataChanged = nullptr;
  Other.SetDataSource(nullptr);
  Detail.Controller->SetMasterRelation(nullptr, -1);
  delete Relation;
}

TEST_F(DBDataTest, UnboundDataFieldsAreSpecial) {
  auto& B = Bind(ItemSql, {u"id", u"nosuchfield", u""});
  B.Controller->SetItemValueTypeClass(2, TcxIntegerValueType::StaticClass());
  B.Controller->SetKeyFieldNames(u"id");
  B.Query->Open();
  struct TCase {
    const char* Name;
    TcxCustomDataField* Field;
    bool Special;
  };
  const TCase Cases[] = {
      {"bound to a dataset field", B.Controller->GetItemDBField(0), false},
      {"named but not found", B.Controller->GetItemDBField(1), false},
      {"unbound data", B.Controller->GetItemDBField(2), true},
      {"the hidden key field", B.Controller->KeyField(), false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ASSERT_NE(Case.Field, nullptr);
    EXPECT_EQ(Case.Field->IsSpecial(), Case.Special);
  }
}

TEST_F(DBDataTest, SelectionSurvivesAReloadByKey) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.Query->Open();
  B.Controller->SetKeyFieldNames(u"id");
  B.Controller->SetMultiSelect(true);
  B.Controller->ChangeRowSelection(1, true);
  B.Controller->ChangeRowSelection(3, true);
  // Another row is deleted in the dataset: the rows move, the selection follows its records.
  B.Query->Locate(u"id", Variant(1), {});
  B.Query->Delete();
  ASSERT_EQ(B.Controller->GetRecordCount(), 4);
  ASSERT_EQ(B.Controller->GetSelectedCount(), 2);
  EXPECT_EQ(B.Text(B.Controller->GetRowInfo(B.Controller->GetSelectedRowIndex(0)).RecordIndex, 1), "beta");
  EXPECT_EQ(B.Text(B.Controller->GetRowInfo(B.Controller->GetSelectedRowIndex(1)).RecordIndex, 1), "delta");
}

TEST_F(DBDataTest, FreeingABoundPersistentFieldUnbindsTheItem) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  auto* Name = new TWideStringField(B.Query);
  Name->SetFieldName(u"name");
  Name->SetDataSet(B.Query);
  auto* Id = new TIntegerField(B.Query);
  Id->SetFieldName(u"id");
  Id->SetDataSet(B.Query);
  B.Controller->RecreateFields();  // persistent fields bind before the dataset opens
  EXPECT_EQ(B.Controller->GetItemField(1), Name);
  B.Query->Open();
  EXPECT_EQ(B.Text(2, 1), "gamma");
  B.Query->Close();
  delete Name;
  EXPECT_EQ(B.Controller->GetItemField(1), nullptr);
  EXPECT_EQ(B.Controller->GetItemField(0), Id);
}

// ---- What the dataset binding answers in place of the generic controller ------------------

TEST_F(DBDataTest, TheInMemoryFilterStepsAsideForTheDataSetFilterAndABeforeChangeHandler) {
  struct {
    const char* Name;
    bool Handler, AutoDataSetFilter, SmartRefresh;
    bool Filtering;
    Integer Rows;
  } const Cases[] = {
      {"in memory", false, false, false, true, 1},
      {"a before-change handler takes the condition", true, false, false, false, 5},
      {"the dataset filters", false, true, false, false, 1},
      {"smart refresh keeps it in memory", false, true, true, true, 1},
  };
  for (const auto& Case : Cases) {
    auto& B = Bind(ItemSql, {u"id", u"name"});
    B.Query->Open();
    if (Case.SmartRefresh) {
      B.Controller->SetKeyFieldNames(u"id");
      B.Controller->DataModeController()->SetSmartRefresh(true);
    }
    TFilterWrites Writes;
    TcxDBDataFilterCriteria* F = B.Controller->DBFilter();
    if (Case.Handler) F->OnBeforeChange = TcxDBDataFilterBeforeChangeEvent(&Writes, &TFilterWrites::Handle);
    F->SetAutoDataSetFilter(Case.AutoDataSetFilter);
    F->BeginUpdate();
    F->AddItem(nullptr, B.Controller->Fields()->Items(1), foEqual, Variant(String(u"beta")), u"beta");
    F->SetActive(true);
    F->EndUpdate();
    EXPECT_EQ(F->IsFiltering(), Case.Filtering) << Case.Name;
    EXPECT_EQ(B.Controller->IsFiltering(), Case.Filtering) << Case.Name;
    EXPECT_EQ(B.Controller->GetRowCount(), Case.Rows) << Case.Name;
    EXPECT_EQ(Writes.Count > 0, Case.Handler) << Case.Name;
  }
}

// The before-change handler hears of the criteria once the form that owns
// the controller has loaded, not of the settings it loads.
TEST_F(DBDataTest, ABeforeChangeHandlerWaitsUntilTheOwnerHasLoaded) {
  TComponent Form(nullptr);
  Form.SetLoading(true);
  TBound B(Db, ItemSql, {u"id", u"name"}, Owner, std::make_unique<TcxDBDataController>(&Form));
  B.Query->Open();
  TFilterWrites Writes;
  TcxDBDataFilterCriteria* F = B.Controller->DBFilter();
  F->OnBeforeChange = TcxDBDataFilterBeforeChangeEvent(&Writes, &TFilterWrites::Handle);
  F->BeginUpdate();
  F->AddItem(nullptr, B.Controller->Fields()->Items(1), foEqual, Variant(String(u"beta")), u"beta");
  F->SetActive(true);
  F->EndUpdate();
  EXPECT_EQ(Writes.Count, 0);
  Form.SetLoading(false);
  F->SetActive(false);
  EXPECT_EQ(Writes.Count, 1);
}

TEST_F(DBDataTest, RecordIdIsTheKeyValueAndBoundItemsKeepTheTypeOfTheirField) {
  auto& B = Bind(ItemSql, {u"id", u"name", u""});
  B.Query->Open();
  EXPECT_TRUE(VarIsNull(B.Controller->GetRecordId(1)));  // no key fields
  B.Controller->SetKeyFieldNames(u"id");
  EXPECT_EQ(B.Controller->GetRecordId(1).AsInteger(), 2);
  B.Controller->SetKeyFieldNames(u"id;name");
  const Variant Pair = B.Controller->GetRecordId(2);
  ASSERT_TRUE(VarIsArray(Pair));
  EXPECT_EQ(Pair.GetElement(0).AsInteger(), 3);
  EXPECT_EQ(VarToStr(Pair.GetElement(1)), u"gamma");
  EXPECT_THROW(B.Controller->GetRecordId(5), EcxInvalidDataControllerOperation);
  EXPECT_THROW(B.Controller->GetRecordId(cxNoRecordIndex), EcxInvalidDataControllerOperation);

  const TcxValueTypeClass IdType = B.Controller->GetItemValueTypeClass(0);
  B.Controller->SetItemValueTypeClass(0, TcxWideStringValueType::StaticClass());
  EXPECT_EQ(B.Controller->GetItemValueTypeClass(0), IdType);
  EXPECT_EQ(B.Controller->GetValue(0, 0).AsInteger(), 1);
  B.Controller->SetItemValueTypeClass(2, TcxFloatValueType::StaticClass());  // unbound
  EXPECT_EQ(B.Controller->GetItemValueTypeClass(2), TcxFloatValueType::StaticClass());
  EXPECT_THROW(B.Controller->SetItemValueTypeClass(3, TcxFloatValueType::StaticClass()),
               EcxInvalidDataControllerOperation);
}

// ---- Pending edits, deletes and the controls bracket ------------------------------------------

namespace {
enum class TMode { Plain, Keys, SmartRefresh, Grid };

const char* ModeName(TMode AMode) {
  switch (AMode) {
    case TMode::Plain: return "without keys";
    case TMode::Keys: return "with keys";
    case TMode::SmartRefresh: return "smart refresh";
    case TMode::Grid: return "grid mode";
  }
  return "?";
}

void SetMode(TBound& AB, TMode AMode) {
  if (AMode == TMode::Keys || AMode == TMode::SmartRefresh) AB.Controller->SetKeyFieldNames(u"id");
  if (AMode == TMode::SmartRefresh) AB.Controller->DataModeController()->SetSmartRefresh(true);
  if (AMode == TMode::Grid) {
    AB.Controller->DataModeController()->SetGridModeBufferCount(3);
    AB.Controller->DataModeController()->SetGridMode(true);
  }
}

const char* const NamesInDatabase = "SELECT group_concat(name) FROM (SELECT name FROM item ORDER BY id)";
}  // namespace

TEST_F(DBDataTest, DeletingASelectionPostsThePendingEditOfAnotherRow) {
  struct {
    TMode Mode;
    std::vector<Integer> Selected;
    const char* Names;
  } const Cases[] = {
      {TMode::Plain, {2, 3}, "ALPHA,beta,epsilon"},
      {TMode::Keys, {2, 3}, "ALPHA,beta,epsilon"},
      {TMode::SmartRefresh, {2, 3}, "ALPHA,beta,epsilon"},
      // The edited row is deleted with the others: its edit goes with it.
      {TMode::Keys, {0, 2}, "beta,delta,epsilon"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(ModeName(Case.Mode));
    TTempDatabase Local(Schema);
    TComponent LocalOwner(nullptr);
    TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner);
    B.Query->Open();
    SetMode(B, Case.Mode);
    B.Controller->SetMultiSelect(true);
    B.Controller->FocusRecord(0);
    B.Controller->Edit();
    ASSERT_TRUE(B.Controller->SetItemEditValue(1, Variant(String(u"ALPHA"))));
    for (Integer Row : Case.Selected) B.Controller->ChangeRowSelection(Row, true);
    B.Controller->DeleteSelection();
    EXPECT_EQ(Local.Value(NamesInDatabase), Case.Names);
    EXPECT_EQ(B.Query->State(), dsBrowse);
    EXPECT_EQ(B.Controller->GetRecordCount(), 3);
  }
}

TEST_F(DBDataTest, ARowThatWentUnseenIsNeitherEditedNorDeletedInItsNeighbour) {
  // The last row goes while the dataset's controls are off: the controller
  // still shows it, and moving there without keys falls short by one row.
  struct {
    const char* Name;
    std::function<void(TcxDBDataController&)> Act;
  } const Cases[] = {
      {"edit",
       [](TcxDBDataController& C) {
         C.Edit();
         EXPECT_FALSE(C.SetItemEditValue(1, Variant(String(u"changed"))));
         C.PostRecord();
       }},
      {"delete", [](TcxDBDataController& C) { C.DeleteFocused(); }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTempDatabase Local(Schema);
    TComponent LocalOwner(nullptr);
    TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner);
    B.Query->Open();
    B.Controller->FocusRecord(4);
    B.Query->DisableControls();
    B.Query->Delete();
    Case.Act(*B.Controller);
    EXPECT_EQ(B.Query->State(), dsBrowse);
    B.Query->EnableControls();
    EXPECT_EQ(Local.Value(NamesInDatabase), "alpha,beta,gamma,delta");
    EXPECT_EQ(B.Controller->GetRecordCount(), 4);
  }
}

TEST_F(DBDataTest, RestoringAPositionAfterDeletesInGridModeLandsOnTheSavedRecord) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  B.OpenInGridMode(3);
  TcxDBDataProvider* P = B.Controller->GetDBProvider();
  B.Query->Last();
  B.Query->MoveBy(-2);  // gamma at the top of the window gamma..epsilon
  ASSERT_EQ(P->DataLink()->ActiveRecord(), 0);
  P->SavePosition();
  for (int I = 0; I < 2; ++I) {  // gamma becomes the last row
    B.Query->Last();
    B.Query->Delete();
  }
  B.Query->First();
  P->RestorePosition();
  EXPECT_EQ(B.Current(u"name"), "gamma");

  // Selecting all rows walks the dataset and comes back to the same record.
  B.Controller->DBSelection()->SelectAll();
  EXPECT_EQ(B.Controller->DBSelection()->BookmarkCount(), 3);
  EXPECT_EQ(B.Current(u"name"), "gamma");
}

TEST_F(DBDataTest, TheControlsBracketEndsWithOneFocusNotice) {
  enum class TBracket { Controls, NotifyLock };
  for (TBracket Bracket : {TBracket::Controls, TBracket::NotifyLock})
    for (TMode Mode : {TMode::Plain, TMode::Keys, TMode::SmartRefresh, TMode::Grid}) {
      SCOPED_TRACE(std::string(ModeName(Mode)) + (Bracket == TBracket::Controls ? ", controls" : ", notify lock"));
      TTempDatabase Local(Schema);
      TComponent LocalOwner(nullptr);
      TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner);
      SetMode(B, Mode);
      B.Query->Open();
      TNoticeRecorder Notices;
      B.Controller->OnUpdateControl = TcxUpdateControlEvent(&Notices, &TNoticeRecorder::Handle);
      TcxDBDataProvider* P = B.Controller->GetDBProvider();
      if (Bracket == TBracket::Controls) B.Query->DisableControls(); else P->LockNotify();
      B.Query->Next();
      B.Query->Next();
      if (Bracket == TBracket::Controls) B.Query->EnableControls(); else P->UnlockNotify();
      EXPECT_EQ(Notices.Only("focus("), std::vector<std::string>{"focus(0->2)"});
      EXPECT_EQ(B.FocusedText(1), "gamma");

      // An edit posted inside the bracket: the focus follows the dataset once.
      Notices.Seen.clear();
      B.Query->DisableControls();
      B.Query->First();
      B.Query->Edit();
      B.Query->FieldByName(u"name")->SetAsString(u"ALPHA");
      B.Query->Post();
      B.Query->EnableControls();
      EXPECT_EQ(Notices.Only("focus("), std::vector<std::string>{"focus(2->0)"});
      EXPECT_EQ(B.FocusedText(1), "ALPHA");
      B.Controller->OnUpdateControl = {};
    }
}

TEST_F(DBDataTest, ABracketThatChangesTheRowCountEndsWithOneFocusNotice) {
  // Rows appended or deleted while the controls are off: the view hears of
  // the focus once, from the row it showed to the row the dataset is on (no
  // empty notice from a reload in between).
  struct {
    const char* Name;
    std::function<void(TDataSet&)> Body;
    const char* FocusedName;
    bool BothBrackets;  // also under the provider's notify lock
  } const Cases[] = {
      {"a row appended",
       [](TDataSet& Q) {
         Q.Append();
         Q.FieldByName(u"name")->SetAsString(u"zeta");
         Q.Post();
       },
       "zeta", true},
      {"the focused row deleted", [](TDataSet& Q) { Q.Delete(); }, "gamma", false},
      {"appended, then back to the first",
       [](TDataSet& Q) {
         Q.Append();
         Q.FieldByName(u"name")->SetAsString(u"zeta");
         Q.Post();
         Q.First();
       },
       "alpha", false},
  };
  enum class TBracket { Controls, NotifyLock };
  for (TBracket Bracket : {TBracket::Controls, TBracket::NotifyLock})
  for (TMode Mode : {TMode::Plain, TMode::Keys, TMode::SmartRefresh, TMode::Grid})
    for (const auto& Case : Cases) {
      if (Bracket == TBracket::NotifyLock && !Case.BothBrackets) continue;
      SCOPED_TRACE(std::string(ModeName(Mode)) + ", " + Case.Name + (Bracket == TBracket::Controls ? ", controls" : ", notify lock"));
      TTempDatabase Local(Schema);
      TComponent LocalOwner(nullptr);
      TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner);
      SetMode(B, Mode);
      B.Query->Open();
      B.Query->Next();  // beta
      TNoticeRecorder Notices;
      B.Controller->OnUpdateControl = TcxUpdateControlEvent(&Notices, &TNoticeRecorder::Handle);
      TcxDBDataProvider* P = B.Controller->GetDBProvider();
      if (Bracket == TBracket::Controls) B.Query->DisableControls(); else P->LockNotify();
      Case.Body(*B.Query);
      if (Bracket == TBracket::Controls) B.Query->EnableControls(); else P->UnlockNotify();
      const std::vector<std::string> Focus = Notices.Only("focus(");
      const Integer Now = B.Controller->GetFocusedRecordIndex();
      // A grid window read over may keep the focus at its place in the window.
      if (Now == 1) EXPECT_LE(Focus.size(), 1u) << ::testing::PrintToString(Notices.Seen);
      else EXPECT_EQ(Focus, std::vector<std::string>{"focus(1->" + std::to_string(Now) + ")"}) << ::testing::PrintToString(Notices.Seen);
      EXPECT_EQ(B.FocusedText(1), Case.FocusedName);
      EXPECT_EQ(B.Current(u"name"), Case.FocusedName);
      B.Controller->OnUpdateControl = {};
    }
}

TEST_F(DBDataTest, AnEditFollowedByAFocusChangePostsTheRow) {
  for (TMode Mode : {TMode::Plain, TMode::Keys, TMode::SmartRefresh, TMode::Grid}) {
    SCOPED_TRACE(ModeName(Mode));
    TTempDatabase Local(Schema);
    TComponent LocalOwner(nullptr);
    TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner);
    SetMode(B, Mode);
    B.Query->Open();
    B.Controller->FocusRecord(1);
    B.Controller->Edit();
    ASSERT_TRUE(B.Controller->SetItemEditValue(1, Variant(String(u"BETA"))));
    B.Controller->FocusRecord(2);
    EXPECT_EQ(B.Query->State(), dsBrowse);
    EXPECT_EQ(Local.Value("SELECT name FROM item WHERE id = 2"), "BETA");
    EXPECT_EQ(B.Current(u"name"), "gamma");
    EXPECT_EQ(B.FocusedText(1), "gamma");
    EXPECT_EQ(B.Text(1, 1), "BETA");
  }
}

namespace {
// The text handlers of the program's metadata content field.
class TContentText : public TObject {
public:
  void GetText(TField* Sender, String& Text, bool) { Text = Sender->AsString(); }
  void SetText(TField* Sender, const String& Text) { Sender->SetValue(Variant(Text)); }
};
}  // namespace

TEST_F(DBDataTest, AContentFieldEditsThroughItsTextHandlers) {
  TTempDatabase Local("CREATE TABLE note (id INTEGER PRIMARY KEY, content MEMO);"
                      "INSERT INTO note VALUES (1, '<a>first</a>'), (2, NULL);");
  TComponent LocalOwner(nullptr);
  TBound B(Local, u"SELECT id, content FROM note ORDER BY id", {u"id", u"content"}, &LocalOwner);
  TContentText Handlers;
  auto* Id = new TIntegerField(B.Query);
  Id->SetFieldName(u"id");
  Id->SetDataSet(B.Query);
  auto* Content = new TMemoField(B.Query);
  Content->SetFieldName(u"content");
  Content->SetDataSet(B.Query);
  Content->OnGetText = TFieldGetTextEvent(&Handlers, &TContentText::GetText);
  Content->OnSetText = TFieldSetTextEvent(&Handlers, &TContentText::SetText);
  B.Controller->RecreateFields();
  B.Query->Open();
  EXPECT_TRUE(B.Controller->GetItemTextStored(1));
  EXPECT_EQ(StringToUTF8(B.Controller->GetDisplayText(0, 1)), "<a>first</a>");
  EXPECT_TRUE(B.Controller->GetCanModifyItem(1));

  const String Chinese = UTF8ToString("<a>地质 数据</a>");
  for (auto Kind : {evsValue, evsText}) {
    SCOPED_TRACE(Kind == evsValue ? "value" : "text");
    B.Controller->FocusRecord(1);
    B.Controller->Edit();
    ASSERT_TRUE(B.Controller->SetItemEditValue(1, Variant(Chinese), Kind));
    EXPECT_EQ(B.Controller->GetItemEditValue(1, evsText), Variant(Chinese));
    B.Controller->FocusRecord(0);  // posts
    EXPECT_EQ(Local.Value("SELECT content FROM note WHERE id = 2"), "<a>地质 数据</a>");
    EXPECT_EQ(B.Controller->GetDisplayText(1, 1), Chinese);
    B.Query->Locate(u"id", Variant(2), {});
    B.Query->Edit();
    B.Query->FieldByName(u"content")->Clear();
    B.Query->Post();
  }
}

// ---- Inserting after an edit ----------------------------------------------------------

// A change of the edited row, typed into its field or still in the open
// editor, is posted to that row before a new row is inserted or appended; the
// new row is not posted blank on the way.
TEST_F(DBDataTest, InsertingAfterAnEditPostsTheEditedRowAndNoBlankOne) {
  for (bool Appending : {false, true})
    for (bool InEditor : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (Appending ? "append" : "insert") << (InEditor ? ", text in the editor" : ""));
      TTempDatabase Local(Schema);
      TComponent LocalOwner(nullptr);
      auto Owned = std::make_unique<TEditorController>();
      TEditorController* C = Owned.get();
      TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner, std::move(Owned));
      B.Query->Open();
      C->FocusRecord(1);
      C->Edit();
      if (InEditor) {
        // The editor reports its change by asking for the edit again.
        C->EditorValue = Variant(String(u"changed"));
        C->Edit();
        ASSERT_TRUE(C->Provider()->IsChanging());
      } else
        C->SetItemEditValue(1, Variant(String(u"changed")));
      if (Appending)
        C->Append();
      else
        C->Insert();
      C->EditorValue = Unassigned();
      EXPECT_EQ(B.Query->State(), dsInsert);
      EXPECT_EQ(Local.Value("SELECT COUNT(*) FROM item"), "5");
      EXPECT_EQ(Local.Value("SELECT name FROM item WHERE id = 2"), "changed");
      C->SetItemEditValue(1, Variant(String(u"new")));
      C->PostRecord();
      EXPECT_EQ(Local.Value("SELECT COUNT(*) FROM item"), "6");
      EXPECT_EQ(Local.Value("SELECT COUNT(*) FROM item WHERE name IS NULL"), "0");
      EXPECT_EQ(Local.Value("SELECT COUNT(*) FROM item WHERE name = 'new'"), "1");
      EXPECT_EQ(C->GetRecordCount(), 6);
    }
}
// A second insert or append before anything was typed into the first new row
// replaces that row: the controller keeps one new record, where the dataset
// has it.
TEST_F(DBDataTest, ASecondInsertReplacesAnUntouchedNewRow) {
  struct TCase {
    bool Appending;
    Integer NewRecord;
  };
  for (const TCase& K : {TCase{false, 1}, TCase{true, 5}}) {
    SCOPED_TRACE(K.Appending ? "insert, then append" : "insert twice");
    TTempDatabase Local(Schema);
    TComponent LocalOwner(nullptr);
    TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner);
    TcxDBDataController* C = B.Controller.get();
    B.Query->Open();
    C->FocusRecord(1);
    C->Insert();
    if (K.Appending)
      C->Append();
    else
      C->Insert();
    EXPECT_EQ(C->GetRecordCount(), 6);
    EXPECT_EQ(C->GetEditingRecordIndex(), K.NewRecord);
    C->SetItemEditValue(1, Variant(String(u"zeta")));
    C->PostRecord();
    EXPECT_EQ(Local.Value("SELECT COUNT(*) FROM item"), "6");
    EXPECT_EQ(Local.Value("SELECT COUNT(*) FROM item WHERE name IS NULL"), "0");
    EXPECT_EQ(C->GetRecordCount(), 6);
    EXPECT_EQ(B.FocusedText(1), "zeta");
  }
}
// In grid mode the window holds the dataset's new row where the focus is:
// that row is the controller's new record, the window keeps its size, and a
// row the dataset began by itself shows the same way.
TEST_F(DBDataTest, GridModeTheNewRowIsTheFocusedRecordOfTheWindow) {
  enum TStart { ByInsert, ByAppend, ByTheDataSet, ByInsertTwice };
  struct TCase {
    TStart Start;
    Integer NewRecord;
    std::vector<std::string> Window;
  };
  const TCase Cases[] = {
      {ByInsert, 1, {"alpha", "", "beta"}},
      {ByAppend, 2, {"delta", "epsilon", ""}},
      {ByTheDataSet, 1, {"alpha", "", "beta"}},
      {ByInsertTwice, 1, {"alpha", "", "beta"}},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(::testing::Message() << "start " << Integer(K.Start));
    TTempDatabase Local(Schema);
    TComponent LocalOwner(nullptr);
    TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner);
    TcxDBDataController* C = B.Controller.get();
    B.OpenInGridMode(3);
    ASSERT_TRUE(C->IsGridMode());
    C->FocusRecord(1);
    if (K.Start == ByInsert) C->Insert();
    if (K.Start == ByInsertTwice) {
      C->Insert();
      C->Insert();
    }
    if (K.Start == ByAppend) C->Append();
    if (K.Start == ByTheDataSet) B.Query->Insert();
    EXPECT_EQ(B.Query->State(), dsInsert);
    EXPECT_NE(C->GetEditState() & dceInsert, 0);
    EXPECT_EQ(C->GetEditingRecordIndex(), K.NewRecord);
    EXPECT_EQ(C->GetFocusedRecordIndex(), K.NewRecord);
    std::vector<std::string> Window;
    for (Integer R = 0; R < C->GetRecordCount(); ++R) Window.push_back(B.Text(R, 1));
    EXPECT_EQ(Window, K.Window);
    C->SetItemEditValue(1, Variant(String(u"zeta")));
    EXPECT_EQ(B.Text(K.NewRecord, 1), "zeta");
    C->PostRecord();
    EXPECT_EQ(Local.Value("SELECT COUNT(*) FROM item WHERE name = 'zeta'"), "1");
    EXPECT_EQ(Local.Value("SELECT COUNT(*) FROM item"), "6");
    EXPECT_EQ(C->GetRecordCount(), 3);
    EXPECT_EQ(B.FocusedText(1), "zeta");
  }
}

// An after-cancel handler may free the controller (a view closing with its
// record): cancelling a dataset row then leaves the freed controller alone.
TEST_F(DBDataTest, AnAfterCancelHandlerMayFreeTheController) {
  for (bool Inserting : {false, true}) {
    SCOPED_TRACE(Inserting ? "new row" : "edited row");
    auto& B = Bind(ItemSql, {u"id", u"name"});
    B.Query->Open();
    B.Controller->FocusRecord(1);
    if (Inserting)
      B.Controller->Insert();
    else
      B.Controller->Edit();
    B.Controller->SetItemEditValue(1, Variant(String(u"changed")));
    bool Freed = false;
    B.Controller->OnAfterCancel = TcxDataControllerNotifyEvent(B.Controller.get(), [&](TcxCustomDataController*) {
      Freed = true;
      delete B.Controller.release();
    });
    TcxDBDataController* C = B.Controller.get();
    C->CancelRecord();
    EXPECT_TRUE(Freed);
    EXPECT_EQ(B.Query->State(), dsBrowse);
    EXPECT_EQ(Db.Value("SELECT COUNT(*) FROM item"), "5");
  }
}

// In grid mode the records are the provider's window of the dataset: writes
// from outside (values, texts, the record count) leave it alone, while the
// provider still fills it and the editors' values still reach it.
TEST_F(DBDataTest, GridModeKeepsItsWindowFromOutsideWrites) {
  struct {
    TMode Mode;
    const char* Value;
    Integer Count;
    Integer NoticesPerWrite;
  } const Cases[] = {
      {TMode::Plain, "changed", 2, 1},
      {TMode::Grid, "alpha", 3, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(ModeName(Case.Mode));
    TTempDatabase Local(Schema);
    TComponent LocalOwner(nullptr);
    TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner);
    SetMode(B, Case.Mode);
    B.Query->Open();
    TcxDBDataController* C = B.Controller.get();
    Integer Notices = 0;
    C->AddDataChangedListener(&LocalOwner, TNotifyEvent(&LocalOwner, [&](TObject*) { ++Notices; }));
    C->SetValue(0, 1, Variant(String(u"changed")));
    EXPECT_EQ(B.Text(0, 1), Case.Value);
    EXPECT_EQ(Notices, Case.NoticesPerWrite);
    C->SetDisplayText(0, 1, u"shown");
    EXPECT_EQ(Notices, 2 * Case.NoticesPerWrite);
    C->SetRecordCount(2);
    EXPECT_EQ(C->GetRecordCount(), Case.Count);
    EXPECT_EQ(Notices, 3 * Case.NoticesPerWrite);
    EXPECT_EQ(Local.Value("SELECT name FROM item WHERE id = 1"), "alpha");
  }
  // The grid-mode window follows the dataset and shows an edit before its post.
  auto& B = Bind(ItemSql, {u"id", u"name"});
  SetMode(B, TMode::Grid);
  B.Query->Open();
  B.Query->Last();
  EXPECT_EQ(B.Controller->GetRecordCount(), 3);
  EXPECT_EQ(B.Text(0, 1), "gamma");
  B.Controller->FocusRecord(1);
  B.Controller->Edit();
  ASSERT_TRUE(B.Controller->SetItemEditValue(1, Variant(String(u"DELTA"))));
  EXPECT_EQ(B.Text(1, 1), "DELTA");
  B.Controller->PostRecord();
  EXPECT_EQ(Db.Value("SELECT name FROM item WHERE id = 4"), "DELTA");
  EXPECT_EQ(B.Text(1, 1), "DELTA");
}

// ---- Hooks for the views --------------------------------------------------------------------

namespace {
// Records the controller's view hooks in the order they run.
class THookRecorder : public TcxDBDataController {
  KORVANE_CLASS(THookRecorder, TcxDBDataController)
  using TcxDBDataController::TcxDBDataController;
  void DataSetCurrentChanged(bool AIsCurrent) override {
    Calls.push_back(AIsCurrent ? "current" : "not current");
    if (FocusOnCurrent >= 0 && AIsCurrent) {
      // The hook may move the focus: the master's and the dataset's checks
      // stand aside meanwhile.
      CanFocusDuringHook = CanFocusRecord(FocusOnCurrent);
      FocusRecord(FocusOnCurrent);
    }
  }
  void DataSourceChanged() override { Calls.push_back("source"); }
  void GridModeScrolled() override {
    Calls.push_back("scrolled");
    TcxDBDataController::GridModeScrolled();
  }
  void GridModeSequencedScrolled() override { Calls.push_back("sequenced"); }
  TcxDBProviderDetailFilterAdapter* GetDetailFilterAdapter() override {
    ++AdapterLookups;
    return OwnAdapter ? OwnAdapter : TcxDBDataController::GetDetailFilterAdapter();
  }
  std::vector<std::string> Take() { return std::exchange(Calls, {}); }
  std::vector<std::string> Calls;
  TcxDBProviderDetailFilterAdapter* OwnAdapter = nullptr;
  Integer FocusOnCurrent = -1;
  Integer AdapterLookups = 0;
  bool CanFocusDuringHook = false;
};

const String DetailSql = u"SELECT id, name, grp FROM item WHERE grp = :grp ORDER BY id";

THookRecorder* Hooks(TBound& AB) { return static_cast<THookRecorder*>(AB.Controller.get()); }
}  // namespace

// Grid mode: a scroll of the window by a distance is a layout change of the
// view, raised within the refill's update (one notice); a move inside the
// window is none, and a jump to either end is a change of the dataset (a
// refill). A sequenced dataset then runs its own hook, once per move.
TEST_F(DBDataTest, TheGridModeHooksRunWhenTheWindowScrolls) {
  TBound B(Db, ItemSql, {u"id", u"name"}, Owner, std::make_unique<THookRecorder>(nullptr));
  EXPECT_EQ(Hooks(B)->Take(), std::vector<std::string>{"source"});
  B.OpenInGridMode(2);
  Hooks(B)->Take();
  TNoticeRecorder Notices;
  B.Controller->OnUpdateControl = TcxUpdateControlEvent(&Notices, &TNoticeRecorder::Handle);
  struct TCase {
    const char* Name;
    std::function<void()> Move;
    std::vector<std::string> Calls;
    std::string Focused;
  };
  const TCase Cases[] = {
      {"within the window", [&] { B.Query->Next(); }, {"sequenced"}, "beta"},
      {"past its end", [&] { B.Query->Next(); }, {"scrolled", "sequenced"}, "gamma"},
      {"to the last row", [&] { B.Query->Last(); }, {"sequenced"}, "epsilon"},
      {"back by one", [&] { B.Query->Prior(); }, {"sequenced"}, "delta"},
      {"back past its start", [&] { B.Query->Prior(); }, {"scrolled", "sequenced"}, "gamma"},
      {"to the first row", [&] { B.Query->First(); }, {"sequenced"}, "alpha"},
      {"by the controller", [&] { B.Controller->GridModeScroll(1); }, {"scrolled", "sequenced"}, "gamma"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Notices.Seen.clear();
    Case.Move();
    EXPECT_EQ(Hooks(B)->Take(), Case.Calls);
    EXPECT_EQ(B.FocusedText(1), Case.Focused);
    // One bracket: the scroll's layout change goes with the refill's data change.
    EXPECT_LE(Notices.Only("data(").size() + Notices.Only("layout").size(), 1u);
  }
  // Focusing the other row of the window moves the dataset: a move too.
  const Integer Other = 1 - B.Controller->GetFocusedRecordIndex();
  const std::string OtherText = B.Text(Other, 1);
  B.Controller->FocusRecord(Other);
  EXPECT_EQ(Hooks(B)->Take(), std::vector<std::string>{"sequenced"});
  EXPECT_EQ(B.Current(u"name"), OtherText);
  B.Controller->OnUpdateControl = {};
  B.Controller->SetDataSource(nullptr);
  EXPECT_EQ(Hooks(B)->Take(), std::vector<std::string>{"source"});
}

// Two SQL-mode details on one dataset: bringing it to the first row of one
// marks it current for that one and takes the mark from the other, each
// hearing of it once; the hook may focus a record without the checks that
// guard a move of the dataset. The detail asks for its filter adapter
// through the overridable lookup, so a view may give its own.
TEST_F(DBDataTest, TheDataSetCurrentMarkAndTheAdapterLookupReachTheViewHooks) {
  auto& Master = Bind(u"SELECT gid, title FROM grp ORDER BY gid", {u"gid", u"title"});
  Master.Query->Open();
  TBound First(Db, DetailSql, {u"id", u"name"}, Owner, std::make_unique<THookRecorder>(nullptr));
  TBound Second(Db, DetailSql, {u"id", u"name"}, Owner, std::make_unique<THookRecorder>(nullptr));
  Second.Controller->SetDataSource(First.Source);
  for (TBound* B : {&First, &Second}) {
    B->Controller->SetMasterFieldNames(u"gid");
    B->Controller->SetDetailKeyFieldNames(u"grp");
    B->Controller->DataModeController()->SetDetailInSQLMode(true);
  }
  TMasterRecordLink Link(Master.Controller.get());
  Link.Bind(First.Controller.get(), 0);
  Link.Bind(Second.Controller.get(), 0);
  Hooks(First)->Take();
  Hooks(Second)->Take();
  Hooks(First)->AdapterLookups = 0;
  First.Controller->GetDBProvider()->First();
  EXPECT_GT(Hooks(First)->AdapterLookups, 0);
  EXPECT_EQ(Hooks(First)->Take(), std::vector<std::string>{"current"});
  EXPECT_EQ(Hooks(Second)->Take(), std::vector<std::string>{"not current"});
  First.Controller->GetDBProvider()->First();  // already current: no news
  EXPECT_TRUE(Hooks(First)->Take().empty());
  EXPECT_TRUE(Hooks(Second)->Take().empty());

  Hooks(Second)->FocusOnCurrent = 1;
  Second.Controller->GetDBProvider()->First();
  EXPECT_EQ(Hooks(Second)->Take(), std::vector<std::string>{"current"});
  EXPECT_TRUE(Hooks(Second)->CanFocusDuringHook);
  EXPECT_EQ(Second.Controller->GetFocusedRecordIndex(), 1);
  EXPECT_EQ(Hooks(First)->Take(), std::vector<std::string>{"not current"});
  Hooks(Second)->FocusOnCurrent = -1;

  // The view's own adapter stands in for the registry's, which has none
  // for the dataset class here.
  struct TOwnAdapter : TcxDBProviderDetailFilterAdapter {
    bool IsCurrentQuery(TDataSet*, const String&, const Variant&) override {
      ++Asked;
      return true;
    }
    Integer Asked = 0;
  } Own;
  Hooks(First)->OwnAdapter = &Own;
  cxDetailFilterControllers()->Unregister(TDataSet::StaticClass(), TcxDBProviderDetailFilterAdapter::StaticClass());
  bool Current = false;
  EXPECT_NO_THROW(Current = First.Controller->IsDetailCurrentQuery());
  cxDetailFilterControllers()->Register(TDataSet::StaticClass(), TcxDBProviderDetailFilterAdapter::StaticClass());
  EXPECT_TRUE(Current);
  EXPECT_EQ(Own.Asked, 1);
  Second.Controller->SetDataSource(nullptr);
}

// A detail bound to one master record (a clone of the relation's detail)
// takes its key anew when its own master or detail key field names change:
// its dataset goes to the new key's rows. The relation's detail and the
// master's other details stay as they are (remaking the master's details
// from inside the clone's setter would free the clone).
TEST_F(DBDataTest, NewKeyFieldNamesOfADetailCloneTakeItsKeyAnew) {
  TBound Master(Db, u"SELECT gid, 4 - gid AS rev, title FROM grp ORDER BY gid", {u"gid", u"rev", u"title"}, Owner,
                std::make_unique<TRelationCountingController>(nullptr));
  Master.Query->Open();
  auto* Counting = static_cast<TRelationCountingController*>(Master.Controller.get());
  TBound Pattern(Db, ItemSql, {u"id", u"name", u"grp"}, Owner);
  Pattern.Controller->SetMasterFieldNames(u"gid");
  Pattern.Controller->SetDetailKeyFieldNames(u"grp");
  TItem RelationItem;
  auto* Relation = new TcxDBDataRelation(Master.Controller->Relations(), &RelationItem);
  Master.Controller->Relations()->Add(Relation);
  Pattern.Controller->SetMasterRelation(Relation, -1);

  TBound Clone(Db, u"SELECT id, name, grp FROM item ORDER BY grp, id", {u"id", u"name", u"grp"}, Owner);
  TcxDBDataController* C = Clone.Controller.get();
  C->SetKeyFieldNames(u"id");
  C->SetMasterFieldNames(u"gid");
  C->SetDetailKeyFieldNames(u"grp");
  Clone.Query->Open();
  C->SetMasterRelation(Relation, 0);
  ASSERT_EQ(C->MasterKeyValues().AsInteger(), 1);
  ASSERT_EQ(Clone.Current(u"grp"), "1");
  Counting->RelationChanges = 0;

  struct TCase {
    const char* Name;
    std::function<void()> Set;
    Integer Key;
    const char* Group;
  };
  const TCase Cases[] = {
      {"master field names", [&] { C->SetMasterFieldNames(u"rev"); }, 3, "3"},
      {"the same names again", [&] { C->SetMasterFieldNames(u"rev"); }, 3, "3"},
      {"back", [&] { C->SetMasterFieldNames(u"gid"); }, 1, "1"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Case.Set();
    EXPECT_EQ(C->MasterKeyValues().AsInteger(), Case.Key);
    EXPECT_EQ(Clone.Current(u"grp"), Case.Group);
    EXPECT_EQ(Counting->RelationChanges, 0);
    EXPECT_EQ(Relation->GetMasterKeyValue(0).AsInteger(), 1);  // the pattern's names
  }
  // Without detail key names the clone no longer follows a key; it stays a
  // detail of its master's relation.
  C->SetDetailKeyFieldNames(u"");
  EXPECT_TRUE(VarIsNull(C->MasterKeyValues()));
  EXPECT_TRUE(C->IsDetailMode());

  C->SetMasterRelation(nullptr, -1);
  Pattern.Controller->SetMasterRelation(nullptr, -1);
  delete Relation;
}

namespace {
class TSourceFieldController : public TcxDBDataController {
  KORVANE_CLASS(TSourceFieldController, TcxDBDataController)
  using TcxDBDataController::TcxDBDataController;
  using TcxDBDataController::IsSourceField;
};
}  // namespace

// A data field bound to a dataset field is read from the dataset, a hidden
// one (the key) too; a hidden one of no dataset field is not. Binding a data
// field anew by its name (InitField) is what rebinding every field does.
TEST_F(DBDataTest, DataFieldsBoundToTheDataSetAreItsSourceFieldsAndBindByName) {
  TBound B(Db, ItemSql, {u"id", u"name", u"missing"}, Owner, std::make_unique<TSourceFieldController>(nullptr));
  auto* C = static_cast<TSourceFieldController*>(B.Controller.get());
  B.Query->Open();
  struct TCase {
    const char* Name;
    const char16_t* KeyFieldNames;
    bool KeySource;
  };
  const TCase Cases[] = {
      {"a key of a dataset field", u"id", true},
      {"a key of no dataset field", u"nokey", false},
      {"a key of two fields", u"id;grp", true},  // the parent's dataset field is its first sub-field's
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    C->SetKeyFieldNames(Case.KeyFieldNames);
    ASSERT_TRUE(C->KeyField() && C->KeyField()->IsInternal());
    EXPECT_EQ(C->IsSourceField(C->KeyField()), Case.KeySource);
    for (Integer I = 0; I < C->KeyField()->FieldCount(); ++I) EXPECT_TRUE(C->IsSourceField(C->KeyField()->Fields(I)));
    // Item fields are the source's whether bound or not.
    EXPECT_TRUE(C->IsSourceField(C->GetItemDBField(2)));
  }
  EXPECT_FALSE(C->IsSourceField(nullptr));

  TcxDBDataField* Name = C->GetItemDBField(1);
  Name->SetField(nullptr);
  C->InitField(Name);
  EXPECT_EQ(Name->GetField(), B.Query->FieldByName(u"name"));

  // In grid mode the key of a window row is read from the window.
  C->SetKeyFieldNames(u"id");
  C->DataModeController()->SetGridModeBufferCount(2);
  C->DataModeController()->SetGridMode(true);
  B.Query->Last();
  EXPECT_EQ(C->GetRecordValue(1, C->KeyField()).AsInteger(), 5);
  EXPECT_EQ(C->GetKeyValue(0).AsInteger(), 4);
}

// ---- Leaving a record, the master-detail key fields, a delete's remembered focus ----------

namespace {
// Counts the structure-changed step that ends every focus change.
class TStructureCountingController : public TcxDBDataController {
public:
  TStructureCountingController() : TcxDBDataController(nullptr) {}
  void StructureChanged() override {
    ++StructureChanges;
    TcxDBDataController::StructureChanged();
  }
  Integer StructureChanges = 0;
};
}  // namespace

// While the controller moves the dataset to the record it focuses, the
// provider's position is frozen (the dataset's moves are not followed), also
// when the move fails; the structure-changed step runs after every leave.
TEST_F(DBDataTest, LeavingARecordFreezesThePositionWhileTheDataSetMoves) {
  for (bool Keyed : {false, true}) {
    SCOPED_TRACE(Keyed ? "with keys" : "without keys");
    TTempDatabase Local(Schema);
    TComponent LocalOwner(nullptr);
    auto Owned = std::make_unique<TStructureCountingController>();
    TStructureCountingController* C = Owned.get();
    TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner, std::move(Owned));
    B.Query->Open();
    if (Keyed) C->SetKeyFieldNames(u"id");
    TcxDBDataProvider* P = C->GetDBProvider();
    std::vector<bool> FrozenAtScroll;
    B.Query->AfterScroll =
        TDataSetNotifyEvent(&LocalOwner, [&](TDataSet*) { FrozenAtScroll.push_back(P->IsPositionFrozen()); });
    const Integer Before = C->StructureChanges;
    C->FocusRecord(3);
    EXPECT_EQ(B.Current(u"name"), "delta");
    EXPECT_EQ(B.FocusedText(1), "delta");
    ASSERT_FALSE(FrozenAtScroll.empty());
    for (bool Frozen : FrozenAtScroll) EXPECT_TRUE(Frozen);
    EXPECT_FALSE(P->IsPositionFrozen());
    EXPECT_EQ(C->StructureChanges, Before + 1);

    // A move the dataset refuses releases the position all the same.
    B.Query->BeforeScroll = TDataSetNotifyEvent(&LocalOwner, [](TDataSet*) { Abort(); });
    EXPECT_ANY_THROW(C->FocusRecord(1));
    EXPECT_FALSE(P->IsPositionFrozen());
    B.Query->BeforeScroll = nullptr;
    B.Query->AfterScroll = nullptr;
    // The dataset's own moves are followed again.
    B.Query->First();
    EXPECT_EQ(B.FocusedText(1), "alpha");
  }
}

// Select all and the incremental search walk the dataset on their own: the
// position is frozen while they move it (also when a move fails), so the
// focus does not follow the walk, and afterwards it follows the dataset again.
TEST_F(DBDataTest, SelectAllAndTheIncrementalSearchFreezeThePositionWhileTheyWalk) {
  struct Walk {
    const char* Name;
    std::function<void(TcxDBDataController*)> Run;
    const char* FocusedAfter;
  };
  const Walk Walks[] = {
      {"select all", [](TcxDBDataController* C) { C->SelectAll(); }, "beta"},
      {"search", [](TcxDBDataController* C) { EXPECT_TRUE(C->Search()->Locate(1, u"del")); }, "delta"},
      {"search onwards",
       [](TcxDBDataController* C) {
         C->Search()->Locate(1, u"beta");
         EXPECT_FALSE(C->Search()->LocateNext(false));  // round once, back to the start
       },
       "beta"},
  };
  for (const Walk& W : Walks) {
    SCOPED_TRACE(W.Name);
    TTempDatabase Local(Schema);
    TComponent LocalOwner(nullptr);
    TBound B(Local, ItemSql, {u"id", u"name"}, &LocalOwner);
    TcxDBDataController* C = B.Controller.get();
    C->SetMultiSelect(true);
    B.OpenInGridMode(2);
    ASSERT_TRUE(C->IsGridMode());
    B.Query->Next();
    ASSERT_EQ(B.FocusedText(1), "beta");
    TcxDBDataProvider* P = C->GetDBProvider();
    std::vector<bool> FrozenAtScroll;
    B.Query->AfterScroll =
        TDataSetNotifyEvent(&LocalOwner, [&](TDataSet*) { FrozenAtScroll.push_back(P->IsPositionFrozen()); });
    W.Run(C);
    ASSERT_FALSE(FrozenAtScroll.empty());
    for (bool Frozen : FrozenAtScroll) EXPECT_TRUE(Frozen);
    EXPECT_FALSE(P->IsPositionFrozen());
    EXPECT_EQ(B.FocusedText(1), W.FocusedAfter);
    EXPECT_EQ(B.Current(u"name"), W.FocusedAfter);

    // A move the dataset refuses releases the position all the same.
    B.Query->First();
    B.Query->BeforeScroll = TDataSetNotifyEvent(&LocalOwner, [](TDataSet*) { Abort(); });
    EXPECT_ANY_THROW(W.Run(C));
    EXPECT_FALSE(P->IsPositionFrozen());
    B.Query->BeforeScroll = nullptr;
    B.Query->AfterScroll = nullptr;
    B.Query->Last();
    EXPECT_EQ(B.FocusedText(1), "epsilon");
  }
}

// In grid mode a range from the anchor that grows or shrinks by one row at
// one end only adjusts that end, a few moves of the dataset whatever the
// length of the range; any other range, or one after the selection or the
// dataset changed, walks the dataset over the range.
TEST_F(DBDataTest, GridModeRangeFromTheAnchorAdjustsOneEndOfARun) {
  auto& B = Bind(u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 60) "
                 u"SELECT x AS id, 'r' || x AS name FROM n",
                 {u"id", u"name"});
  TcxDBDataController* C = B.Controller.get();
  C->SetMultiSelect(true);
  B.OpenInGridMode(100);
  ASSERT_TRUE(C->IsGridMode());
  TcxDBDataSelection* S = C->DBSelection();
  Integer Moves = 0;
  B.Query->AfterScroll = TDataSetNotifyEvent(Owner, [&](TDataSet*) { ++Moves; });
  auto Rows = [&] {
    std::vector<Integer> Result;
    for (Integer I = 0; I < S->BookmarkCount(); ++I) {
      B.Query->GotoBookmark(S->Bookmarks(I));
      Result.push_back(B.Query->FieldByName(u"id")->AsInteger() - 1);
    }
    return Result;
  };
  auto Span = [](Integer AFirst, Integer ALast) {
    std::vector<Integer> Result;
    for (Integer I = AFirst; I <= ALast; ++I) Result.push_back(I);
    return Result;
  };
  constexpr Integer FewMoves = 12;  // a walk over the ranges below takes 30 and more
  struct Step {
    const char* Name;
    Integer Anchor, Row;
    bool Keep;
    Integer First, Last;
    bool Walks;
  };
  const Step Steps[] = {
      {"a range", 10, 40, false, 10, 40, true},
      {"one row more", 10, 41, false, 10, 41, false},
      {"one row less", 10, 40, false, 10, 40, false},
      {"the same range", 10, 40, false, 10, 40, false},
      {"two rows more", 10, 42, false, 10, 42, true},
      {"above the anchor", 45, 12, false, 12, 45, true},
      {"one row more at the top", 45, 11, false, 11, 45, false},
      {"one row less at the top", 45, 12, false, 12, 45, false},
  };
  for (const Step& St : Steps) {
    SCOPED_TRACE(St.Name);
    S->SetAnchor(S->GetRowBookmark(St.Anchor));
    const String To = S->GetRowBookmark(St.Row);
    Moves = 0;
    S->SelectFromAnchor(To, St.Keep);
    if (St.Walks)
      EXPECT_GT(Moves, FewMoves);
    else
      EXPECT_LE(Moves, FewMoves);
    EXPECT_EQ(Rows(), Span(St.First, St.Last));
  }
  // A row selected on its own breaks the run: the next range is walked and
  // covers the rows in between.
  S->SetAnchor(S->GetRowBookmark(0));
  S->SelectFromAnchor(S->GetRowBookmark(2), false);
  S->Select(S->GetRowBookmark(4), true);
  S->SelectFromAnchor(S->GetRowBookmark(3), true);
  EXPECT_EQ(Rows(), Span(0, 4));
  S->ClearBookmarks();
  S->Select(S->GetRowBookmark(0), true);
  S->Select(S->GetRowBookmark(2), true);
  S->SelectFromAnchor(S->GetRowBookmark(3), false);
  EXPECT_EQ(Rows(), Span(0, 3));
  B.Query->AfterScroll = nullptr;
}

// A value the controller keeps itself (an item without a field name) comes
// back when an edit of its record is cancelled, as the dataset's fields do,
// however the edit began; a post keeps it.
TEST_F(DBDataTest, CancellingAnEditGivesBackTheUnboundValuesToo) {
  struct Start {
    const char* Name;
    std::function<void(TBound&)> Edit;
  };
  const Start Starts[] = {
      {"the controller's edit", [](TBound& B) { B.Controller->Edit(); }},
      {"the dataset's edit", [](TBound& B) { B.Query->Edit(); }},
  };
  for (const Start& St : Starts) {
    SCOPED_TRACE(St.Name);
    TTempDatabase Local(Schema);
    TComponent LocalOwner(nullptr);
    TBound B(Local, ItemSql, {u"id", u"name", u""}, &LocalOwner);
    TcxDBDataController* C = B.Controller.get();
    B.Query->Open();
    C->SetItemValueTypeClass(2, TcxStringValueType::StaticClass());
    C->SetValue(1, 2, Variant(u"note"));
    C->FocusRecord(1);
    St.Edit(B);
    ASSERT_TRUE(C->GetDBProvider()->TcxCustomDataProvider::IsEditing());
    C->SetItemEditValue(1, Variant(u"BETA"));
    C->SetItemEditValue(2, Variant(u"changed"));
    EXPECT_EQ(B.Text(1, 2), "changed");
    C->CancelRecord();
    EXPECT_EQ(B.Text(1, 1), "beta");
    EXPECT_EQ(B.Text(1, 2), "note");

    St.Edit(B);
    C->SetItemEditValue(2, Variant(u"kept"));
    C->PostRecord();
    EXPECT_EQ(B.Text(1, 2), "kept");
  }
}

// The record that takes a record ID is the dataset's current one, or the
// record being inserted while the dataset inserts.
TEST_F(DBDataTest, TheRecordOfARecordIdIsTheCurrentOrTheInsertedOne) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  TcxDBDataController* C = B.Controller.get();
  TcxDBDataProvider* P = C->GetDBProvider();
  B.Query->Open();
  B.Query->Next();
  B.Query->Next();
  EXPECT_EQ(P->RecordIdField(), 2);
  C->Append();
  ASSERT_EQ(B.Query->State(), dsInsert);
  EXPECT_EQ(P->RecordIdField(), P->EditingRecordIndex());
  EXPECT_EQ(P->RecordIdField(), C->GetFocusedRecordIndex());
  EXPECT_NE(P->RecordIdField(), 2);
  C->CancelRecord();
  EXPECT_EQ(P->RecordIdField(), P->CurrentRecordIndex());
}

// The dataset's master-detail key fields are looked up once and kept; new
// names or a freed field make them be looked up again, so the list never
// holds a field that is gone.
TEST_F(DBDataTest, TheMasterDetailKeyFieldsAreKeptUntilTheNamesChangeOrAFieldGoes) {
  auto& B = Bind(u"SELECT id, name, grp FROM item ORDER BY id", {u"id", u"name"});
  TcxDBDataController* C = B.Controller.get();
  auto* Grp = new TIntegerField(B.Query);
  Grp->SetFieldName(u"grp");
  Grp->SetDataSet(B.Query);
  auto* Id = new TIntegerField(B.Query);
  Id->SetFieldName(u"id");
  Id->SetDataSet(B.Query);
  auto* Name = new TWideStringField(B.Query);
  Name->SetFieldName(u"name");
  Name->SetDataSet(B.Query);
  B.Query->Open();
  EXPECT_TRUE(C->MasterDetailKeyFields().empty());
  EXPECT_TRUE(VarIsNull(C->MasterDetailKeyValues()));

  C->SetDetailKeyFieldNames(u"grp");
  const std::vector<TField*>* List = &C->MasterDetailKeyFields();
  EXPECT_EQ(*List, std::vector<TField*>{Grp});
  EXPECT_EQ(&C->MasterDetailKeyFields(), List);  // kept, not looked up again
  EXPECT_EQ(C->MasterDetailKeyValues().AsInteger(), 1);

  C->SetDetailKeyFieldNames(u"grp;id");
  EXPECT_EQ(C->MasterDetailKeyFields(), (std::vector<TField*>{Grp, Id}));
  B.Query->Last();
  const Variant Values = C->MasterDetailKeyValues();
  ASSERT_TRUE(VarIsArray(Values));
  EXPECT_EQ(Values.GetElement(0).AsInteger(), 3);
  EXPECT_EQ(Values.GetElement(1).AsInteger(), 5);

  // A freed key field leaves the list; its successor of the same name is found.
  B.Query->Close();
  delete Grp;
  auto* NewGrp = new TIntegerField(B.Query);
  NewGrp->SetFieldName(u"grp");
  NewGrp->SetDataSet(B.Query);
  B.Query->Open();
  EXPECT_EQ(C->MasterDetailKeyFields(), (std::vector<TField*>{NewGrp, Id}));
  EXPECT_EQ(C->MasterDetailKeyValues().GetElement(0).AsInteger(), 1);

  // An unrelated field that goes keeps the list.
  List = &C->MasterDetailKeyFields();
  B.Query->Close();
  delete Name;
  EXPECT_EQ(&C->MasterDetailKeyFields(), List);
}

// With smart refresh a delete remembers the focused record and returns the
// focus to its place afterwards while a record is there; a record deleted
// meanwhile from the controller is forgotten.
TEST_F(DBDataTest, ADeleteWithSmartRefreshRemembersTheFocusedRecordUntilItIsDeleted) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  TcxDBDataController* C = B.Controller.get();
  B.Query->Open();
  C->SetKeyFieldNames(u"id");
  C->DataModeController()->SetSmartRefresh(true);
  TcxDBDataProvider* P = C->GetDBProvider();
  std::vector<Integer> Remembered;
  B.Query->AfterDelete = TDataSetNotifyEvent(Owner, [&](TDataSet*) {
    Remembered.push_back(P->PrevFocusedRecordIndex());
    C->DetailsRecordDeleted(1);  // another record: the remembered one stays
    Remembered.push_back(P->PrevFocusedRecordIndex());
  });
  C->FocusRecord(2);
  C->DeleteFocused();
  EXPECT_EQ(Remembered, (std::vector<Integer>{2, 2}));
  EXPECT_EQ(P->PrevFocusedRecordIndex(), -1);
  EXPECT_EQ(C->GetFocusedRecordIndex(), 2);
  EXPECT_EQ(B.FocusedText(1), "delta");

  Remembered.clear();
  B.Query->AfterDelete = TDataSetNotifyEvent(Owner, [&](TDataSet*) {
    C->DetailsRecordDeleted(P->PrevFocusedRecordIndex());
    Remembered.push_back(P->PrevFocusedRecordIndex());
  });
  C->DeleteFocused();
  EXPECT_EQ(Remembered, (std::vector<Integer>{-1}));
  EXPECT_EQ(C->GetRecordCount(), 3);
  EXPECT_EQ(B.FocusedText(1), B.Current(u"name"));
  B.Query->AfterDelete = nullptr;

  // Without smart refresh nothing is remembered.
  C->DataModeController()->SetSmartRefresh(false);
  B.Query->AfterDelete = TDataSetNotifyEvent(Owner, [&](TDataSet*) { Remembered.push_back(P->PrevFocusedRecordIndex()); });
  Remembered.clear();
  C->DeleteFocused();
  EXPECT_EQ(Remembered, (std::vector<Integer>{-1}));
  B.Query->AfterDelete = nullptr;
}

// The provider's editing and inserting are the dataset's state, also for a
// row the dataset inserts that the controller does not take (InsertInSync
// off): the controller's edit state shows it and its post and cancel reach
// the dataset. Whether the controller has a record in edit is a question
// of its own.
TEST_F(DBDataTest, TheProvidersEditingIsTheDataSetsState) {
  struct TCase {
    const char* Name;
    bool ByController;  // else the dataset inserts on its own
    bool Post;          // else cancel
    bool Inserting;
    bool HasRecord;
    const char* Stored;  // the name of row 6, or of row 2 after an edit
  };
  const TCase Cases[] = {
      {"dataset insert, posted", false, true, true, false, "zeta"},
      {"dataset insert, cancelled", false, false, true, false, "<none>"},
      {"controller edit, posted", true, true, false, true, "BETA"},
      {"controller edit, cancelled", true, false, false, true, "beta"},
  };
  for (const TCase& Case : Cases) {
    Db.Exec("DELETE FROM item WHERE id > 5; UPDATE item SET name = 'beta' WHERE id = 2");
    auto& B = Bind(ItemSql, {u"id", u"name"});
    TcxDBDataController* C = B.Controller.get();
    C->DataModeController()->SetInsertInSync(false);
    B.Query->Open();
    TcxDBDataProvider* P = C->GetDBProvider();
    EXPECT_FALSE(P->IsEditing()) << Case.Name;
    if (Case.ByController) {
      C->FocusRecord(1);
      ASSERT_TRUE(C->SetItemEditValue(1, u"BETA")) << Case.Name;
    } else {
      B.Query->Insert();
      B.Query->FieldByName(u"name")->SetAsString(u"zeta");
    }
    EXPECT_TRUE(P->IsEditing()) << Case.Name;
    EXPECT_EQ(P->IsInserting(), Case.Inserting) << Case.Name;
    EXPECT_EQ(P->HasEditingRecord(), Case.HasRecord) << Case.Name;
    EXPECT_NE(C->GetEditState() & (Case.Inserting ? dceInsert : dceEdit), 0) << Case.Name;
    if (Case.Post)
      C->PostRecord();
    else
      C->CancelRecord();
    EXPECT_FALSE(P->IsEditing()) << Case.Name;
    EXPECT_FALSE(B.Query->State() == dsInsert || B.Query->State() == dsEdit) << Case.Name;
    EXPECT_EQ(Db.Value(Case.ByController ? "SELECT name FROM item WHERE id = 2" : "SELECT name FROM item WHERE id = 6"),
              Case.Stored)
        << Case.Name;
    Bound.reset();
  }
}
// In grid mode the value list reads no records: blanks are assumed. Its
// handler hears of the list last, when the fixed entries are in.
TEST_F(DBDataTest, GridModeValueListAssumesBlanksAndItsHandlerComesLast) {
  auto& B = Bind(ItemSql, {u"id", u"name"});
  TcxDBDataController* C = B.Controller.get();
  B.OpenInGridMode(3);
  ASSERT_TRUE(C->IsGridMode());
  auto* F = dynamic_cast<TcxDataFilterCriteria*>(C->Filter());
  ASSERT_NE(F, nullptr);
  Integer SeenCount = -1, SeenItem = -1;
  F->OnGetValueList = TcxDataFilterGetValueListEvent(Owner, [&](TcxFilterCriteria*, Integer AItem, TcxDataFilterValueList* AList) {
    SeenItem = AItem;
    SeenCount = AList->Count();
  });
  TcxDataFilterValueList List(C->Filter());
  List.Load(1);
  EXPECT_EQ(List.Count(), 4);
  EXPECT_EQ(List.IndexOfKind(fviBlanks), 2);
  EXPECT_EQ(List.IndexOfKind(fviNonBlanks), 3);
  EXPECT_EQ(SeenItem, 1);
  EXPECT_EQ(SeenCount, 4);
  F->OnGetValueList = nullptr;
}

// Out of step (SyncMode off) the dataset edits and posts a row of its own
// while the controller's focus is on another record: that record keeps its
// values (with smart refresh too), and the row shows the post.
TEST_F(DBDataTest, OutOfStepADataSetEditTouchesOnlyItsOwnRow) {
  for (bool Smart : {false, true}) {
    SCOPED_TRACE(Smart ? "smart refresh" : "plain");
    auto& B = Bind(ItemSql, {u"id", u"name"});
    B.Controller->SetKeyFieldNames(u"id");
    B.Controller->DataModeController()->SetSmartRefresh(Smart);
    B.Controller->DataModeController()->SetSyncMode(false);
    B.Query->Open();
    B.Controller->FocusRecord(3);
    ASSERT_EQ(B.Current(u"name"), "alpha");
    B.Query->Edit();
    B.Query->FieldByName(u"name")->SetAsString(u"ALPHA");
    EXPECT_EQ(B.Text(3, 1), "delta") << "while the dataset edits";
    B.Query->Post();
    EXPECT_EQ(B.Text(3, 1), "delta");
    EXPECT_EQ(B.Text(3, 0), "4");
    EXPECT_EQ(B.Text(0, 1), "ALPHA");
    Db.Exec("UPDATE item SET name = 'alpha' WHERE id = 1");
    Bound.reset();
  }
}
