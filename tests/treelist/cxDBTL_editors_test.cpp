// The default editor of a dataset-bound column: a column without own
// properties and without a repository item edits with the editor that the
// field-type registry gives for its field, over a SQLite table with one
// column of each declared type.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/cxEdit.h"
#include "editors/cxDBLookupComboBox.h"
#include "editors/cxEditRepositoryItems.h"
#include "editors/cxEditorsStartup.h"
#include "editors/cxFormats.h"
#include "editors/cxImage.h"
#include "editors/cxTextEdit.h"
#include "platform/gui/application.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/sysutils.h"
#include "tests/editors/isodatelocale.h"
#include "tests/platform/db/dbtestutil.h"
#include "treelist/cxDBTL.h"
#include "treelist/cxEditingController.h"
#include "treelist/cxTLViewInfo.h"

namespace {

// One column per declared type, and the key and parent of the tree.
const char* const Schema =
    "CREATE TABLE item (id INTEGER PRIMARY KEY, parent_id INTEGER, name VARCHAR(40), qty INTEGER,"
    " rate REAL, price CURRENCY, done BOOLEAN, born DATE, stamp DATETIME, at TIME, note MEMO,"
    " data BLOB, pic GRAPHIC);"
    "INSERT INTO item VALUES (1, -1, 'first', 3, 1.5, 2.25, 0, '2020-01-02', '2020-01-02 03:04:05',"
    " '03:04:05', 'a note', NULL, NULL), (2, 1, 'second', 4, 2.5, 3.5, 1, '2021-02-03', NULL, NULL, NULL,"
    " NULL, NULL);";


// The editors library is started for each test and stopped after it, so
// the default editors exist only here.
class DBTreeListEditors : public ::testing::Test {
protected:
  void SetUp() override {
    cxEditorsInitialize();
    EnsureGuiRuntime();
    Form = new TForm(nullptr);
    Form->SetBounds(50, 50, 700, 300);
    Source = new TDataSource(Fixture.Owner);
    Source->SetDataSet(Fixture.Query);
    Tree = new TcxDBTreeList(Form);
    Tree->SetBounds(0, 0, 680, 260);
    Tree->SetParent(Form);
    Tree->DBDataController()->SetKeyField(u"id");
    Tree->DBDataController()->SetParentField(u"parent_id");
  }
  void TearDown() override {
    ReleaseCapture();
    Form->Free();
    Application->ProcessMessages();
    cxEditorsFinalize();
  }
  void Open(const char* ASql = "SELECT * FROM item") {
    Fixture.Query->SQL()->SetText(UTF8ToString(ASql));
    Tree->DBDataController()->SetDataSource(Source);
    Fixture.Query->Open();
  }
  // Shows the form with every node expanded and the tree focused.
  void Show() {
    Tree->ExpandAllNodes();
    Form->Show();
    Tree->SetFocus();
    Application->ProcessMessages();
    Tree->LayoutChanged();
  }
  // Opens the in-place editor on a cell with F2 (nullptr: none opened).
  TcxCustomEdit* EditCell(Integer AKey, TcxTreeListColumn* AColumn) {
    Tree->SetFocus();
    Application->ProcessMessages();
    TcxTreeListNode* Node = Tree->FindNodeByKeyValue(AKey);
    Tree->Controller()->FocusRecordAndItem(Node->RecordIndex(), AColumn);
    Key(VK_F2);
    return Tree->Controller()->IsEditing() ? Tree->Controller()->EditingController()->Edit() : nullptr;
  }
  static void Key(Word AKey) {
    TestKey(AKey);
    Application->ProcessMessages();
  }
  std::string Sql(const std::string& AQuery) const { return Fixture.Db.Value(AQuery); }

  TIsoDateScope Dates;
  TQueryFixture Fixture{Schema};
  TDataSource* Source = nullptr;
  TForm* Form = nullptr;
  TcxDBTreeList* Tree = nullptr;
};

std::string ClassNameOf(const TObject* AObject) {
  return AObject ? StringToUTF8(AObject->ClassName()) : std::string("(none)");
}

std::string PropertiesOf(const TcxTreeListColumn* AColumn) { return ClassNameOf(AColumn->ResolvedProperties()); }

// The field's declared type chooses the column's property set, and the
// in-place editor opened on one of its cells is the editor of that set.
TEST_F(DBTreeListEditors, EachFieldTypeGivesItsDefaultEditor) {
  struct TCase {
    const char16_t* Field;
    const char* Properties;
  };
  const TCase Cases[] = {
      {u"name", "TcxMaskEditProperties"},      // a string: the default item
      {u"qty", "TcxMaskEditProperties"},       // a number without currency: the default item
      {u"rate", "TcxMaskEditProperties"},      //
      {u"price", "TcxCurrencyEditProperties"}, // a currency field
      {u"done", "TcxCheckBoxProperties"},      //
      {u"born", "TcxDateEditProperties"},      //
      {u"stamp", "TcxDateEditProperties"},     //
      {u"at", "TcxTimeEditProperties"},        //
      {u"note", "TcxMemoProperties"},          //
      {u"data", "TcxBlobEditProperties"},      //
      {u"pic", "TcxImageProperties"},          //
  };
  std::vector<TcxDBTreeListColumn*> Columns;
  for (const TCase& C : Cases) Columns.push_back(Tree->CreateDBColumn(C.Field));
  Open();
  Show();
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const std::string Field = StringToUTF8(Cases[I].Field);
    TcxDBTreeListColumn* Column = Columns[I];
    EXPECT_EQ(PropertiesOf(Column), Cases[I].Properties) << Field;
    EXPECT_EQ(Column->Properties(), nullptr) << Field << ": the column keeps no property set of its own";
    Column->SetWidth(60);
    TcxCustomEdit* Edit = EditCell(1, Column);
    ASSERT_NE(Edit, nullptr) << Field;
    EXPECT_EQ(ClassNameOf(Edit->ActiveProperties()), Cases[I].Properties) << Field;
    EXPECT_EQ(Edit->ClassType(), Column->ResolvedProperties()->EditorClass()) << Field;
    // An editor whose popup opened with it (a binary blob's is empty) closes
    // that first.
    if (Edit->HasOpenPopup()) Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    EXPECT_FALSE(Tree->Controller()->IsEditing()) << Field;
  }
  // The editors read their defaults from the field: a string field's size
  // bounds what its editor takes.
  TcxDBTreeListColumn* Name = Columns[0];
  Tree->Controller()->FocusRecordAndItem(Tree->FindNodeByKeyValue(1)->RecordIndex(), Name);
  EXPECT_EQ(Name->GetCellEditingProperties(0, Name->ResolvedProperties())->DefaultValuesProvider()->ProvideMaxLength(),
            40);
}

// An image cell asks its graphic class with its own record: drawn, and in
// the in-place editor that edits it.
TEST_F(DBTreeListEditors, AnImageCellAsksItsGraphicClassWithItsRecord) {
  TcxDBTreeListColumn* Pic = Tree->CreateDBColumn(u"pic");
  Pic->SetPropertiesClass(TcxImageProperties::StaticClass());
  std::vector<Integer> Asked;
  static_cast<TcxImageProperties*>(Pic->Properties())->OnGetGraphicClass = TcxImageGraphicClassEvent(
      &Asked, [&Asked](TObject*, Integer ARecordIndex, bool, TGraphicClass&) { Asked.push_back(ARecordIndex); });
  Open();
  Show();
  const Integer Record = Tree->FindNodeByKeyValue(1)->RecordIndex();
  Tree->Repaint();
  Application->ProcessMessages();
  EXPECT_NE(std::find(Asked.begin(), Asked.end(), Record), Asked.end()) << "the drawn cell";
  TcxCustomEdit* Edit = EditCell(1, Pic);
  ASSERT_NE(Edit, nullptr);
  EXPECT_EQ(Edit->InplaceRecordIndex(), Record);
  Asked.clear();
  static_cast<TcxCustomImage*>(Edit)->GetGraphicClass(false);
  ASSERT_FALSE(Asked.empty());
  EXPECT_EQ(Asked.back(), Record);
  Key(VK_ESCAPE);
}

// Own properties and a repository item win over the field's editor, before
// and after the data is loaded anew.
TEST_F(DBTreeListEditors, ExplicitPropertiesAreKept) {
  TcxDBTreeListColumn* Own = Tree->CreateDBColumn(u"born");
  Own->SetPropertiesClass(TcxTextEditProperties::StaticClass());
  TcxEditRepositoryItem* Item = GetDefaultEditRepository()->CreateItem(TcxEditRepositoryMemoItem::StaticClass());
  TcxDBTreeListColumn* Shared = Tree->CreateDBColumn(u"done");
  Shared->SetRepositoryItem(Item);
  Open();
  for (int Pass = 0; Pass < 2; ++Pass) {
    EXPECT_EQ(Own->ResolvedProperties(), Own->Properties()) << Pass;
    EXPECT_EQ(PropertiesOf(Own), "TcxTextEditProperties") << Pass;
    EXPECT_EQ(Shared->ResolvedProperties(), Item->Properties()) << Pass;
    Fixture.Query->Close();
    Fixture.Query->Open();
  }
  // Taking them away gives the field's editor back.
  Own->SetPropertiesClass(nullptr);
  Shared->SetRepositoryItem(nullptr);
  EXPECT_EQ(PropertiesOf(Own), "TcxDateEditProperties");
  EXPECT_EQ(PropertiesOf(Shared), "TcxCheckBoxProperties");
  Shared->SetRepositoryItem(Item);
  delete Item;
  EXPECT_EQ(PropertiesOf(Shared), "TcxCheckBoxProperties") << "a freed item leaves the field's editor";
}

// Binding a column to another field, or reading a field of the same name
// but of another type, changes the default editor; an unknown field gives
// the registry's default.
TEST_F(DBTreeListEditors, RebindingChangesTheDefault) {
  TcxDBTreeListColumn* Column = Tree->CreateDBColumn(u"born");
  EXPECT_EQ(PropertiesOf(Column), "TcxMaskEditProperties") << "no dataset yet: the default item";
  Open();
  EXPECT_EQ(PropertiesOf(Column), "TcxDateEditProperties");
  Column->SetFieldName(u"done");
  EXPECT_EQ(PropertiesOf(Column), "TcxCheckBoxProperties");
  EXPECT_EQ(VarToStr(Tree->FindNodeByKeyValue(2)->Values(Column->ItemIndex())), VarToStr(Variant(true)));
  Column->SetFieldName(u"nosuch");
  EXPECT_EQ(PropertiesOf(Column), "TcxMaskEditProperties");
  // The same name read from another column of the table.
  Column->SetFieldName(u"v");
  Fixture.Query->Close();
  Fixture.Query->SQL()->SetText(u"SELECT id, parent_id, note AS v FROM item");
  Fixture.Query->Open();
  EXPECT_EQ(PropertiesOf(Column), "TcxMemoProperties");
  Fixture.Query->Close();
  Fixture.Query->SQL()->SetText(u"SELECT id, parent_id, price AS v FROM item");
  Fixture.Query->Open();
  EXPECT_EQ(PropertiesOf(Column), "TcxCurrencyEditProperties");
}

// A column's display format is defined by its field (a display format, or
// a currency field when currency counts) or by the column's own text handler.
TEST_F(DBTreeListEditors, ADisplayFormatIsDefinedByTheFieldOrByTheColumnsTextHandler) {
  struct TCase {
    const char* Field;
    const char* DisplayFormat;
    bool Handler;
    bool CurrencyFormat;
    bool Defined;
  };
  const TCase Cases[] = {
      {"name", "", false, false, false}, {"name", "", true, false, true},    {"price", "", false, true, true},
      {"price", "", false, false, false}, {"qty", "0.0", false, false, true}, {"qty", "", true, true, true},
  };
  Open();
  for (const TCase& C : Cases) {
    TcxDBTreeListColumn* Column = Tree->CreateDBColumn(UTF8ToString(C.Field));
    if (auto* Numeric = dynamic_cast<TNumericField*>(Fixture.Query->FieldByName(UTF8ToString(C.Field))))
      Numeric->SetDisplayFormat(UTF8ToString(C.DisplayFormat));
    if (C.Handler)
      Column->OnGetDisplayText =
          TcxTreeListOnGetDisplayTextEvent(this, [](TcxTreeListColumn*, TcxTreeListNode*, String&) {});
    auto* Provider = dynamic_cast<TcxDBTreeListDefaultValuesProvider*>(
        Column->DataBinding()->GetDefaultValuesProvider()->GetInstance());
    ASSERT_NE(Provider, nullptr);
    EXPECT_EQ(Provider->IsDisplayFormatDefined(C.CurrencyFormat), C.Defined)
        << C.Field << " format '" << C.DisplayFormat << "' handler " << C.Handler << " currency " << C.CurrencyFormat;
    Column->Free();
  }
}

// Values typed or toggled in the default editors reach the table.
TEST_F(DBTreeListEditors, DefaultEditorsPostToTheTable) {
  TcxDBTreeListColumn* Done = Tree->CreateDBColumn(u"done");
  TcxDBTreeListColumn* Born = Tree->CreateDBColumn(u"born");
  TcxDBTreeListColumn* Name = Tree->CreateDBColumn(u"name");
  Open();
  Show();

  TcxCustomEdit* Edit = EditCell(1, Done);
  ASSERT_NE(Edit, nullptr);
  EXPECT_EQ(ClassNameOf(Edit->ActiveProperties()), "TcxCheckBoxProperties");
  Key(VK_SPACE);
  Key(VK_RETURN);
  EXPECT_FALSE(Tree->Controller()->IsEditing());
  EXPECT_EQ(Sql("SELECT done FROM item WHERE id = 1"), "1");

  Edit = EditCell(2, Born);
  ASSERT_NE(Edit, nullptr);
  EXPECT_EQ(ClassNameOf(Edit->ActiveProperties()), "TcxDateEditProperties");
  // F2 leaves the caret after the text: the date is selected and typed over.
  TestKey(VK_HOME, u"", tkShift);
  TestTypeText(u"2024-05-06");
  Application->ProcessMessages();
  Key(VK_RETURN);
  EXPECT_FALSE(Tree->Controller()->IsEditing());
  EXPECT_EQ(Sql("SELECT born FROM item WHERE id = 2"), "2024-05-06");

  Edit = EditCell(2, Name);
  ASSERT_NE(Edit, nullptr);
  EXPECT_EQ(ClassNameOf(Edit->ActiveProperties()), "TcxMaskEditProperties");
  TestTypeText(u" two");
  Application->ProcessMessages();
  Key(VK_RETURN);
  EXPECT_EQ(Sql("SELECT name FROM item WHERE id = 2"), "second two");
  EXPECT_EQ(Sql("SELECT count(*) FROM item"), "2");
}

// A value being typed when the tree's last sort goes keeps its place: a
// click on the header that clears the sort stores it first, and clearing
// the sort from code leaves no editor on a node that went away.
TEST_F(DBTreeListEditors, ClearingTheSortWhileEditingKeepsTheTypedValue) {
  TcxDBTreeListColumn* Name = Tree->CreateDBColumn(u"name");
  Open();
  Show();
  for (const bool ByClick : {true, false}) {
    SCOPED_TRACE(ByClick ? "Ctrl+click on the header" : "from code");
    Name->SetSortOrder(soDescending);
    Tree->ExpandAllNodes();
    Application->ProcessMessages();
    const std::string Typed = ByClick ? " two" : " 2";
    TcxCustomEdit* Edit = EditCell(2, Name);
    ASSERT_NE(Edit, nullptr);
    TestTypeText(UTF8ToString(Typed));
    Application->ProcessMessages();
    if (ByClick) {
      const TRect Header = Tree->TreeListViewInfo()->ColumnHeader(Name)->DisplayRect();
      TestClick(Tree->Handle(), TPoint{(Header.Left + Header.Right) / 2, (Header.Top + Header.Bottom) / 2}, tbLeft,
                tkCtrl);
    } else {
      Name->SetSortOrder(soNone);
    }
    Application->ProcessMessages();
    EXPECT_EQ(Name->SortOrder(), soNone);
    if (Tree->Controller()->IsEditing()) Key(VK_RETURN);
    TcxTreeListNode* Node = Tree->FindNodeByKeyValue(2);
    ASSERT_NE(Node, nullptr);
    EXPECT_EQ(StringToUTF8(VarToStr(Node->Values(Name->ItemIndex()))), "second" + Typed);
    EXPECT_EQ(Sql("SELECT name FROM item WHERE id = 2"), "second" + Typed);
    Fixture.Connection->Execute(u"UPDATE item SET name = 'second' WHERE id = 2");
    Fixture.Query->Close();
    Fixture.Query->Open();
  }
}

// A new record whose name is being typed when the last sort goes is kept
// with its name, both in the tree and in the table.
TEST_F(DBTreeListEditors, ClearingTheSortKeepsANewRecordBeingTyped) {
  TcxDBTreeListColumn* Name = Tree->CreateDBColumn(u"name");
  Tree->OptionsData()->SetInserting(true);
  Tree->DBOptionsData()->SetAutoCalcKeyValue(true);
  Open();
  Name->SetSortOrder(soDescending);
  Show();
  Tree->SetFocusedNode(Tree->FindNodeByKeyValue(1));
  Tree->Controller()->FocusRecordAndItem(Tree->FocusedNode()->RecordIndex(), Name);
  Key(VK_INSERT);
  Application->ProcessMessages();
  if (!Tree->Controller()->IsEditing()) Key(VK_F2);
  ASSERT_TRUE(Tree->Controller()->IsEditing());
  TestTypeText(u"third");
  Application->ProcessMessages();
  const TRect Header = Tree->TreeListViewInfo()->ColumnHeader(Name)->DisplayRect();
  TestClick(Tree->Handle(), TPoint{(Header.Left + Header.Right) / 2, (Header.Top + Header.Bottom) / 2}, tbLeft,
            tkCtrl);
  Application->ProcessMessages();
  EXPECT_EQ(Name->SortOrder(), soNone);
  if (Tree->Controller()->IsEditing()) Key(VK_RETURN);
  Tree->DataController()->PostRecord();
  Application->ProcessMessages();
  EXPECT_EQ(Sql("SELECT count(*) FROM item WHERE name = 'third'"), "1");
  EXPECT_EQ(Tree->AbsoluteNodeCount(), 3);
}

}  // namespace

// A cell's lookup editor whose list is open while its column leaves the
// repository item, or the item is freed: the list goes back whole (no lock
// left, no events into the editor's lookup data) and the tree edits on.
TEST_F(DBTreeListEditors, AnOpenLookupListSurvivesItsColumnsItemChanging) {
  enum TChange { chOtherItem, chItemFreed };
  struct TCase {
    const char* Name;
    TChange Change;
  };
  const TCase Cases[] = {{"the column takes another item", chOtherItem}, {"the item is freed", chItemFreed}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* List = new TADOQuery(Fixture.Owner);
    List->SetConnection(Fixture.Connection);
    List->SQL()->SetText(u"SELECT name FROM item ORDER BY name");
    List->Open();
    auto* ListSource = new TDataSource(Fixture.Owner);
    ListSource->SetDataSet(List);
    auto MakeItem = [&] {
      auto* Item = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
          GetDefaultEditRepository()->CreateItem(TcxEditRepositoryLookupComboBoxItem::StaticClass()));
      auto* P = static_cast<TcxLookupComboBoxProperties*>(Item->Properties());
      P->SetListSource(ListSource);
      P->SetKeyFieldNames(u"name");
      P->SetListFieldNames(u"name");
      return Item;
    };
    TcxEditRepositoryLookupComboBoxItem* First = MakeItem();
    TcxEditRepositoryLookupComboBoxItem* Second = MakeItem();
    TcxDBTreeListColumn* Name = Tree->CreateDBColumn(u"name");
    Name->SetRepositoryItem(First);
    Open();
    Show();
    TcxCustomEdit* Edit = EditCell(1, Name);
    ASSERT_NE(Edit, nullptr);
    Key(VK_F4);
    ASSERT_TRUE(static_cast<TcxCustomDropDownEdit*>(Edit)->HasOpenPopup());
    // The cell edits with its own copy of the item's settings, which stays
    // while the column moves to another item.
    auto* Used = dynamic_cast<TcxLookupComboBoxProperties*>(Edit->ActiveProperties());
    ASSERT_NE(Used, nullptr);
    ASSERT_TRUE(Used->IsListChangeHandlingLocked());
    if (C.Change == chOtherItem) {
      Name->SetRepositoryItem(Second);
      Application->ProcessMessages();
      if (Tree->Controller()->IsEditing()) {
        auto* Open = static_cast<TcxCustomDropDownEdit*>(Tree->Controller()->EditingController()->Edit());
        if (Open->HasOpenPopup()) Key(VK_ESCAPE);
        Key(VK_ESCAPE);
      }
      EXPECT_FALSE(Used->IsListChangeHandlingLocked());
      EXPECT_FALSE(Used->Grid()->OnCloseUp);
      EXPECT_FALSE(Used->Grid()->OnClick);
      EXPECT_FALSE(Used->Grid()->OnFocusedRowChanged);
      delete First;
    } else {
      delete First;
      Application->ProcessMessages();
    }
    EXPECT_FALSE(Tree->Controller()->IsEditing());
    // The tree edits on with the column's editor now.
    TcxCustomEdit* Again = EditCell(2, Name);
    ASSERT_NE(Again, nullptr);
    Key(VK_ESCAPE);
    Name->SetRepositoryItem(nullptr);
    delete Second;
    delete Name;
    Fixture.Query->Close();
    List->Close();
  }
}
