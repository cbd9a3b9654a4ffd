// Field routines and the adapter registry of the dataset binding.
#include "data/cxDB.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/dataset.h"
#include "platform/db/fields.h"

namespace {

// A dataset with persistent fields and one record in memory.
class TMemoryDataSet : public TDataSet {
  KORVANE_CLASS(TMemoryDataSet, TDataSet)
  explicit TMemoryDataSet(TComponent* AOwner) : TDataSet(AOwner) {}
  // Each inner vector is one record, holding one value per field in the order the fields were
  // added, since InternalLoad passes it whole to AddRecord.
  std::vector<std::vector<Variant>> Rows;

protected:
  // Field definitions are rebuilt from the persistent fields on each open, so fields must be
  // attached before Open. Clearing first keeps a reopen from adding every definition twice.
  void InternalOpen() override {
    FieldDefs()->Clear();
    for (Integer I = 0; I < FieldCount(); ++I) {
      TField* F = Fields()->Fields(I);
      FieldDefs()->Add(F->FieldName(), F->DataType(), F->Size(), false);
    }
  }
  void InternalLoad() override {
    // Row is a copy, so moving it into AddRecord leaves Rows unchanged for a later reopen.
    for (auto Row : Rows) AddRecord(std::move(Row));
  }
  // Posting and deleting store nothing, so edits live only in the field buffers until Cancel.
  void InternalPost(TRecordData&, std::vector<Variant>&, bool) override {}
  void InternalDelete(TRecordData&) override {}
};

// Used only to check that registry lookups follow inheritance.
class TDerivedDataSet : public TMemoryDataSet {
  KORVANE_CLASS(TDerivedDataSet, TMemoryDataSet)
  using TMemoryDataSet::TMemoryDataSet;
};

// A second adapter class, so that Unregister can be told which adapter to remove.
class TOtherAdapter : public TcxDBAdapterItem {
  KORVANE_CLASS(TOtherAdapter, TcxDBAdapterItem)
  TOtherAdapter() = default;
};

// Names the field and attaches it to the data set, so it counts as a persistent field when
// InternalOpen reads Fields().
template <class T>
T* AddField(TDataSet* ADataSet, const String& AName) {
  auto* F = new T(ADataSet);
  F->SetFieldName(AName);
  F->SetDataSet(ADataSet);
  return F;
}

}  // namespace

TEST(cxDBFieldValues, SeveralFieldsTravelAsOneArrayInListOrder) {
  TComponent Owner(nullptr);
  auto* DS = new TMemoryDataSet(&Owner);
  TIntegerField* A = AddField<TIntegerField>(DS, u"a");
  TStringField* B = AddField<TStringField>(DS, u"b");
  TDateTimeField* D = AddField<TDateTimeField>(DS, u"d");
  DS->Rows.push_back({Variant(1), Variant(String(u"x")), Null()});
  DS->Open();

  // No fields give Null and a single field gives its bare value. Two fields give a zero-based
  // array in list order, so {B, A} puts "x" at 0 and 1 at 1.
  EXPECT_TRUE(VarIsNull(GetFieldValues(DS, {})));
  EXPECT_EQ(GetFieldValues(DS, {A}).AsInteger(), 1);
  const Variant V = GetFieldValues(DS, {B, A});
  ASSERT_TRUE(VarIsArray(V));
  EXPECT_EQ(VarArrayLowBound(V), 0);
  EXPECT_EQ(VarArrayHighBound(V), 1);
  EXPECT_EQ(VarToStr(VarArrayGet(V, {0})), u"x");
  EXPECT_EQ(VarArrayGet(V, {1}).AsInteger(), 1);
  EXPECT_TRUE(VarIsNull(GetFieldVariant(D)));

  // Field writes need the data set in edit mode.
  DS->Edit();
  SetFieldValues(DS, {B, A}, VarArrayOf({Variant(String(u"y")), Variant(7)}));
  EXPECT_EQ(A->AsInteger(), 7);
  EXPECT_EQ(B->AsString(), u"y");
  // The array read earlier writes back unchanged, which restores a=1 and b="x".
  SetFieldValues(DS, {B, A}, V);
  EXPECT_EQ(A->AsInteger(), 1);
  EXPECT_EQ(B->AsString(), u"x");
  // No value for several fields clears each of them.
  for (const Variant& None : {Null(), Variant()}) {
    SetFieldValues(DS, {B, A}, V);
    SetFieldValues(DS, {B, A}, None);
    EXPECT_TRUE(A->IsNull());
    EXPECT_TRUE(B->IsNull());
  }
  // A double written to a date-time field is taken as a date-time.
  WriteFieldVariant(D, Variant(45000.5));
  EXPECT_DOUBLE_EQ(double(D->AsDateTime()), 45000.5);
  // Cancel discards the edits, because InternalPost keeps nothing.
  DS->Cancel();
}

TEST(cxDBFieldNames, ListsQuotingAndFilterNames) {
  std::vector<String> Names;
  // Spaces around each name are trimmed.
  SplitFieldNames(u" a ; b;c ", Names);
  EXPECT_EQ(Names, (std::vector<String>{u"a", u"b", u"c"}));
  EXPECT_EQ(GetFieldNameCount(u"a;b"), 2);
  EXPECT_EQ(GetFieldNameCount(u""), 0);
  EXPECT_TRUE(HasSeveralFieldNames(u"a;b"));
  EXPECT_FALSE(HasSeveralFieldNames(u"a"));
  // Name comparison ignores case.
  EXPECT_TRUE(SameFieldName(u"Meta_ID", u"META_id"));
  EXPECT_FALSE(SameFieldName(u"a", u"b"));

  // As the cases show, names such as "name" and "_x1" stay bare. Names with a space, a leading
  // digit or a hyphen are bracketed, as is the empty name. A closing bracket inside a name is
  // doubled.
  struct {
    const char16_t* Name;
    const char16_t* Quoted;
  } Cases[] = {{u"name", u"name"}, {u"_x1", u"_x1"}, {u"first name", u"[first name]"},
               {u"1st", u"[1st]"}, {u"a-b", u"[a-b]"}, {u"", u"[]"}, {u"x]y", u"[x]]y]"}};
  for (auto& C : Cases) {
    String N = C.Name;
    QuoteFieldName(N);
    EXPECT_EQ(N, C.Quoted);
  }

  TComponent Owner(nullptr);
  auto* DS = new TMemoryDataSet(&Owner);
  TStringField* Blank = AddField<TStringField>(DS, u"first name");
  TStringField* WithOrigin = AddField<TStringField>(DS, u"title");
  WithOrigin->SetOrigin(u"md.title name");
  // With no origin, the quoted field name is returned. An origin is returned as written, space
  // included. Passing true ignores the origin and gives the field name.
  EXPECT_EQ(GetFilterFieldName(nullptr, false), u"");
  EXPECT_EQ(GetFilterFieldName(Blank, false), u"[first name]");
  EXPECT_EQ(GetFilterFieldName(WithOrigin, false), u"md.title name");
  EXPECT_EQ(GetFilterFieldName(WithOrigin, true), u"title");
}

TEST(cxDBFieldTests, EditingAndTextFormatting) {
  TComponent Owner(nullptr);
  auto* DS = new TMemoryDataSet(&Owner);
  TStringField* S = AddField<TStringField>(DS, u"s");
  TMemoField* M = AddField<TMemoField>(DS, u"m");
  TFloatField* F = AddField<TFloatField>(DS, u"f");
  TIntegerField* I = AddField<TIntegerField>(DS, u"i");
  TBooleanField* B = AddField<TBooleanField>(DS, u"b");
  TDateTimeField* D = AddField<TDateTimeField>(DS, u"d");
  DS->Open();

  // A memo can be edited only when the flag is true. A read-only field can't be edited even then.
  EXPECT_TRUE(FieldCanBeEdited(S, false));
  EXPECT_FALSE(FieldCanBeEdited(M, false));
  EXPECT_TRUE(FieldCanBeEdited(M, true));
  S->SetReadOnly(true);
  EXPECT_FALSE(FieldCanBeEdited(S, true));

  // Plain integer, float and date-time fields report no formatting. A currency flag, display
  // format or edit mask does count. Booleans and memos count only when the flag is true.
  EXPECT_FALSE(FieldHasTextFormatting(I, false));
  EXPECT_FALSE(FieldHasTextFormatting(F, false));
  F->SetCurrency(true);
  EXPECT_TRUE(FieldHasTextFormatting(F, false));
  I->SetDisplayFormat(u"#,##0");
  EXPECT_TRUE(FieldHasTextFormatting(I, false));
  EXPECT_TRUE(FieldHasTextFormatting(B, true));
  EXPECT_FALSE(FieldHasTextFormatting(B, false));
  EXPECT_TRUE(FieldHasTextFormatting(M, true));
  EXPECT_FALSE(FieldHasTextFormatting(D, false));
  D->SetDisplayFormat(u"yyyy");
  EXPECT_TRUE(FieldHasTextFormatting(D, false));
  S->SetEditMask(u"000");
  EXPECT_TRUE(FieldHasTextFormatting(S, false));
}

TEST(cxDBAdapterList, DerivedClassesComeAfterTheirBase) {
  TcxDBAdapterList List;
  List.Register(TDataSet::StaticClass(), TcxDBAdapterItem::StaticClass());
  Integer Index = -1;
  // A class with no item of its own finds the nearest registered ancestor's item.
  ASSERT_TRUE(List.Find(TDerivedDataSet::StaticClass(), Index));
  EXPECT_EQ(Index, 0);

  // A class registered before its base stays after the base's new item.
  List.Register(TDerivedDataSet::StaticClass(), TOtherAdapter::StaticClass());
  // An item for a base is inserted ahead of items for its derived classes, whatever the order of
  // registration.
  List.Register(TMemoryDataSet::StaticClass(), TOtherAdapter::StaticClass());
  ASSERT_EQ(List.Count(), 3);
  EXPECT_EQ(List.Items(0)->DataSetClass(), TDataSet::StaticClass());
  EXPECT_EQ(List.Items(1)->DataSetClass(), TMemoryDataSet::StaticClass());
  EXPECT_EQ(List.Items(2)->DataSetClass(), TDerivedDataSet::StaticClass());
  ASSERT_TRUE(List.Find(TDerivedDataSet::StaticClass(), Index));
  EXPECT_EQ(Index, 2);
  ASSERT_TRUE(List.Find(TMemoryDataSet::StaticClass(), Index));
  EXPECT_EQ(Index, 1);

  // Removal needs both the data-set class and the adapter class to match.
  List.Unregister(TDerivedDataSet::StaticClass(), TcxDBAdapterItem::StaticClass());  // not that class
  EXPECT_EQ(List.Count(), 3);
  List.Unregister(TDerivedDataSet::StaticClass(), TOtherAdapter::StaticClass());
  EXPECT_EQ(List.Count(), 2);
  // Find fails for an ancestor of every item, but Index still names the first item whose class
  // derives from it.
  EXPECT_FALSE(List.Find(TComponent::StaticClass(), Index));
  EXPECT_EQ(Index, 0);  // the most general item that derives from it
  // An out-of-range index raises EListError. An adapter class that doesn't derive from
  // TcxDBAdapterItem is refused with EInvalidOperation.
  EXPECT_THROW(List.Items(5), EListError);
  EXPECT_THROW(List.Register(TDataSet::StaticClass(), TComponent::StaticClass()), EInvalidOperation);
}
