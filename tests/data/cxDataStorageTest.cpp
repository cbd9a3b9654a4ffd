/*
 * Unit tests for the value-type classes, their registry, the record storage and the lookup list. A
 * table of cases, one per type, drives round trips through raw data areas. Each value goes in with
 * VariantToData and comes back with DataToVariant, then is compared, shown as text, and saved to
 * and reloaded from a memory stream. The storage tests share a fixture holding one TcxDataStorage.
 * Each test adds its columns, sets the record count, then reads and writes values, texts and
 * comparisons by record index, where negative indexes name internal records. The registry test
 * expects the registered list in exactly the order of the case table, so the two must change
 * together.
 */
#include "data/cxDataStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "data/cxVariants.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sqltimst.h"
#include "platform/rtl/streams.h"

namespace {

// One row per value type. It holds what the type reports about itself and two values in ascending
// order, which later tests write, compare, show and stream.
struct TypeCase {
  TcxValueTypeClass Type;
  const char16_t* Caption;
  // Expected DataAreaSize. The string, variant and object rows expect the pointer size P.
  Integer AreaSize;
  TVarType VarType;
  Variant Small, Large;  // Small < Large
  // Expected DataToText of Small. A nullptr here makes the test expect VarToStr(Small) instead, as
  // the DateTime and SQLTimeStamp rows do.
  const char16_t* SmallText;
  // Rows that answer only a sign keep the default -1. Rows that answer a difference give it worked
  // out: Smallint -300 - 12 = -312, Word 5 - 65000 = -64995, and the time stamps 2010 - 2020 =
  // -10.
  Integer SmallAgainstLarge = -1;  // the comparison of Small with Large
};

// The table is rebuilt on every call. Its order must equal the registry's order, which
// HoldsTheFourteenTypesInOrder checks item by item.
std::vector<TypeCase> TypeCases() {
  // Using sizeof(void*) keeps the expected sizes right on both 32-bit and 64-bit builds.
  const Integer P = Integer(sizeof(void*));
  return {
      {TcxStringValueType::StaticClass(), u"String", P, varString, VarFromRawByteString("abc"),
       VarFromRawByteString("abd"), u"abc"},
      {TcxWideStringValueType::StaticClass(), u"WideString", P, varOleStr, Variant(u"地质"), Variant(u"地震"),
       u"地质"},
      {TcxSmallintValueType::StaticClass(), u"Smallint", 2, varSmallint, Variant(SmallInt(-300)),
       Variant(SmallInt(12)), u"-300", -312},  // 16-bit values compare by their difference
      {TcxIntegerValueType::StaticClass(), u"Integer", 4, varInteger, Variant(-70000), Variant(70000), u"-70000"},
      {TcxWordValueType::StaticClass(), u"Word", 2, varWord, Variant(Word(5)), Variant(Word(65000)), u"5", -64995},
      {TcxBooleanValueType::StaticClass(), u"Boolean", 1, varBoolean, Variant(false), Variant(true), u"False"},
      {TcxFloatValueType::StaticClass(), u"Float", 8, varDouble, Variant(-0.5), Variant(1e10), u"-0.5"},
      {TcxCurrencyValueType::StaticClass(), u"Currency", 8, varCurrency, Variant(Currency::FromRaw(-1)),
       Variant(Currency(3)), u"-0.0001"},
      {TcxDateTimeValueType::StaticClass(), u"DateTime", 8, varDate, VarFromDateTime(1), VarFromDateTime(45000.5),
       nullptr},
      {TcxLargeIntValueType::StaticClass(), u"LargeInt", 8, varInt64, Variant(Int64(-1) << 40),
       Variant(Int64(1) << 40), u"-1099511627776"},
      {TcxFMTBcdValueType::StaticClass(), u"FMTBcd", Integer(sizeof(TBcd)), VarFMTBcd(), Variant(1.25),
       Variant(2.5), u"1.25"},
      // Time stamps answer their first difference: the years here.
      {TcxSQLTimeStampValueType::StaticClass(), u"SQLTimeStamp", Integer(sizeof(TSQLTimeStamp)),
       VarSQLTimeStamp(), VarFromDateTime(EncodeDate(2010, 6, 1)), VarFromDateTime(EncodeDate(2020, 6, 1)), nullptr,
       -10},
      {TcxVariantValueType::StaticClass(), u"Variant", P, varVariant, Variant(1), Variant(u"z"), u"1"},
      {TcxObjectValueType::StaticClass(), u"Object", P, varInt64, Variant(Int64(0)), Variant(Int64(0)), u"0"},
  };
}

// A data area with room for any type, released at the end.
struct Area {
  TcxValueTypeClass Type;
  // The bytes start zeroed, which the wide-text tests read as an area with no holder. They must
  // cover the largest DataAreaSize plus the one-byte offset that Data() adds.
  alignas(16) Byte Bytes[64] = {};
  explicit Area(TcxValueTypeClass AType) : Type(AType) {}
  ~Area() {
    // The pointer passed here must be the same one Data() returns, or the wrong bytes would be
    // released. Object areas are skipped.
    if (Type != TcxObjectValueType::StaticClass()) Type->ReleaseData(Bytes + 1);
  }
  // Deliberately unaligned, as columns are.
  Byte* Data() { return Bytes + 1; }
};

TEST(ValueTypes, HoldConvertCompareShowAndStream) {
  for (const TypeCase& C : TypeCases()) {
    SCOPED_TRACE(StringToUTF8(C.Caption));
    EXPECT_EQ(C.Type->TypeCaption(), C.Caption);
    EXPECT_EQ(C.Type->DataAreaSize(), C.AreaSize);
    EXPECT_EQ(C.Type->VariantType(), C.VarType);

    Area A(C.Type), B(C.Type);
    C.Type->VariantToData(A.Data(), C.Small);
    C.Type->VariantToData(B.Data(), C.Large);
    // The value must survive the trip through the area unchanged. The check goes through
    // CompareVariantValues, so a result of a different variant type with an equal value still
    // passes.
    EXPECT_EQ(CompareVariantValues(C.Type->DataToVariant(A.Data()), C.Small), 0);
    // Only the Object row has equal Small and Large (both 0), so it expects every comparison to be
    // 0.
    const bool Distinct = CompareVariantValues(C.Small, C.Large) != 0;
    EXPECT_EQ(C.Type->CompareDataAreas(A.Data(), B.Data()), Distinct ? C.SmallAgainstLarge : 0);
    // Swapping the areas must negate the answer; for Smallint that gives +312.
    EXPECT_EQ(C.Type->CompareDataAreas(B.Data(), A.Data()), Distinct ? -C.SmallAgainstLarge : 0);
    EXPECT_EQ(C.Type->CompareDataAreas(A.Data(), A.Data()), 0);
    EXPECT_EQ(C.Type->DataToText(A.Data()), C.SmallText ? String(C.SmallText) : VarToStr(C.Small));

    // Save, rewind, then load into a fresh area. The Position == Size check fails if LoadData
    // reads fewer or more bytes than SaveData wrote.
    TMemoryStream Stream;
    C.Type->SaveData(A.Data(), &Stream);
    Stream.SetPosition(0);
    Area Back(C.Type);
    C.Type->LoadData(Back.Data(), &Stream);
    EXPECT_EQ(Stream.Position(), Stream.Size());
    // Object values write nothing to the stream, so there is no loaded value to compare.
    if (C.Type != TcxObjectValueType::StaticClass()) {
      EXPECT_EQ(C.Type->CompareDataAreas(Back.Data(), A.Data()), 0);
    } else {
      EXPECT_EQ(Stream.Size(), 0);  // objects are not streamed
    }
  }
}

TEST(ValueTypes, StreamFormsOfTextAndNumbers) {
  struct FormCase {
    TcxValueTypeClass Type;
    Variant Value;
    // Expected stream size. For String, a 4-byte length plus 3 bytes gives 7. For WideString, 4 +
    // 2 × 5 = 14, since the three CJK characters plus one surrogate pair make 5 UTF-16 units.
    // Float saves 10 bytes although its area holds 8.
    Int64 Bytes;
    // When left at varEmpty, the value read back must keep the input's own variant type.
    TVarType BackType = varEmpty;  // varEmpty: the value's own type
  };
  const FormCase Cases[] = {
      {TcxStringValueType::StaticClass(), VarFromRawByteString("abc"), 4 + 3},
      // UTF-16 as it is: one unit per character, nothing lost.
      {TcxWideStringValueType::StaticClass(), Variant(u"元数据\U00020000"), 4 + 2 * 5},
      {TcxFloatValueType::StaticClass(), Variant(0.1), 10},
      {TcxCurrencyValueType::StaticClass(), Variant(Currency(1)), 8},
      {TcxLargeIntValueType::StaticClass(), Variant(Int64(1)), 8},
      // A word travels as its text, as every tagged value of no tag of its own.
      {TcxVariantValueType::StaticClass(), Variant(Word(7)), 3, varString},
  };
  for (const FormCase& C : Cases) {
    Area A(C.Type);
    C.Type->VariantToData(A.Data(), C.Value);
    TMemoryStream Stream;
    C.Type->SaveData(A.Data(), &Stream);
    // Subtracting the array start from &C gives the failing row's index for the message.
    EXPECT_EQ(Stream.Size(), C.Bytes) << "case " << (&C - Cases);
    Stream.SetPosition(0);
    Area Back(C.Type);
    C.Type->LoadData(Back.Data(), &Stream);
    const Variant V = C.Type->DataToVariant(Back.Data());
    // The Variant row expects varString back even though a Word went in.
    EXPECT_EQ(VarType(V), C.BackType != varEmpty ? C.BackType : VarType(C.Value)) << "case " << (&C - Cases);
    EXPECT_EQ(CompareVariantValues(V, C.Value), 0) << "case " << (&C - Cases);
  }
}

// AcceptsVariant may rewrite the variant it is given. Integer turns "42" into varInteger, refuses
// text that is not a number, and accepts Null. The Variant type leaves text as varOleStr. FMTBcd
// turns "1.5" into its own variant type.
TEST(ValueTypes, AcceptsVariantConvertsInPlace) {
  Variant V(u"42");
  EXPECT_TRUE(TcxIntegerValueType::StaticClass()->AcceptsVariant(V));
  EXPECT_EQ(VarType(V), varInteger);
  Variant Bad(u"forty-two");
  EXPECT_FALSE(TcxIntegerValueType::StaticClass()->AcceptsVariant(Bad));
  Variant N = Null();
  EXPECT_TRUE(TcxIntegerValueType::StaticClass()->AcceptsVariant(N));
  Variant Any(u"x");
  EXPECT_TRUE(TcxVariantValueType::StaticClass()->AcceptsVariant(Any));
  EXPECT_EQ(VarType(Any), varOleStr);
  Variant Bcd(u"1.5");
  EXPECT_TRUE(TcxFMTBcdValueType::StaticClass()->AcceptsVariant(Bcd));
  EXPECT_EQ(VarType(Bcd), VarFMTBcd());
}

// A date the time stamp cannot hold is refused as a variant error, both when
// offered and when read from a stream, never with a time-stamp exception
// from inside the check.
TEST(ValueTypes, TimeStampRefusesDatesOutsideItsCalendar) {
  const TcxValueTypeClass Type = TcxSQLTimeStampValueType::StaticClass();
  // The three dates are NaN, infinity, and one day past 31 December 9999.
  for (const TDateTime Bad : {TDateTime(NAN), TDateTime(INFINITY), EncodeDate(9999, 12, 31) + 1.0}) {
    SCOPED_TRACE(Bad);
    Variant V = VarFromDateTime(Bad);
    EXPECT_FALSE(Type->AcceptsVariant(V));
    TMemoryStream Stream;
    // The value is written with its type tag. LoadData is expected to read this form and refuse it
    // with EVariantError.
    WriteTaggedVariant(&Stream, VarFromDateTime(Bad));
    Stream.SetPosition(0);
    // This is a plain zeroed buffer of the type's own area size rather than an Area.
    std::vector<Byte> Area(size_t(Type->DataAreaSize()));
    EXPECT_THROW(Type->LoadData(Area.data(), &Stream), EVariantError);
  }
}

// A time stamp the calendar has no date for is no variant error: showing it
// raises the time stamp's own error instead of an empty text.
TEST(ValueTypes, TimeStampOutsideTheCalendarRaisesWhenShown) {
  const TcxValueTypeClass Type = TcxSQLTimeStampValueType::StaticClass();
  // Month 13 is a valid field value but has no calendar date, so only showing it fails.
  TSQLTimeStamp Stamp;
  Stamp.Year = 2020;
  Stamp.Month = 13;
  Stamp.Day = 1;
  Area A(Type);
  std::memcpy(A.Data(), &Stamp, sizeof Stamp);
  EXPECT_THROW(Type->DataToText(A.Data()), ESQLTimeStampException);
  // Two stamps differing only in the fractions answer that difference.
  Area B(Type);
  // Setting Month back to 1 makes the stamp valid. A is copied before Fractions is set and B after
  // it, so they differ only there and compare as 0 - 250 = -250.
  Stamp.Month = 1;
  std::memcpy(A.Data(), &Stamp, sizeof Stamp);
  Stamp.Fractions = 250;
  std::memcpy(B.Data(), &Stamp, sizeof Stamp);
  EXPECT_EQ(Type->CompareDataAreas(A.Data(), B.Data()), -250);
}

// A wide text is kept through a holder: an area without one is Null, sorts
// before every text (the empty one too), and its value pointer is the
// holder, not the area.
TEST(ValueTypes, WideTextWithoutAHolderIsNull) {
  // None is never written, so its zeroed area has no holder. Empty gets a holder for the empty
  // text, and Text gets one for a real text.
  const TcxValueTypeClass Type = TcxWideStringValueType::StaticClass();
  Area None(Type), Empty(Type), Text(Type);
  Type->VariantToData(Empty.Data(), Variant(String()));
  Type->VariantToData(Text.Data(), Variant(u"地质"));
  EXPECT_TRUE(VarIsNull(Type->DataToVariant(None.Data())));
  EXPECT_EQ(Type->DataToText(None.Data()), u"");
  EXPECT_EQ(Type->AreaToValuePointer(None.Data()), nullptr);
  EXPECT_FALSE(VarIsNull(Type->DataToVariant(Empty.Data())));
  // Having no holder sorts below the empty text. The answers are -1 and 1 rather than a
  // difference.
  EXPECT_EQ(Type->CompareDataAreas(None.Data(), Empty.Data()), -1);
  EXPECT_EQ(Type->CompareDataAreas(Empty.Data(), None.Data()), 1);
  EXPECT_EQ(Type->CompareDataAreas(None.Data(), None.Data()), 0);
  // The value pointer points at the holder, a String object, so it can be dereferenced as one. It
  // is not the area itself.
  const void* Holder = Type->AreaToValuePointer(Text.Data());
  ASSERT_NE(Holder, nullptr);
  EXPECT_NE(Holder, static_cast<const void*>(Text.Data()));
  EXPECT_EQ(*static_cast<const String*>(Holder), u"地质");
  EXPECT_EQ(Type->ValuePointerToVariant(Holder).AsString(), u"地质");
}

TEST(ValueTypeRegistry, HoldsTheFourteenTypesInOrder) {
  TcxValueTypeClassList* List = cxValueTypeClassList();
  const std::vector<TypeCase> Cases = TypeCases();
  // The registry holds exactly one entry per case row, with the same count and order.
  ASSERT_EQ(List->Count(), Integer(Cases.size()));
  for (size_t I = 0; I < Cases.size(); ++I) EXPECT_EQ(List->Items(Integer(I)), Cases[I].Type);
  EXPECT_EQ(List->ItemByCaption(u"WideString"), TcxWideStringValueType::StaticClass());
  EXPECT_EQ(List->ItemByCaption(u"Nothing"), nullptr);
  // Registering a class already in the list is ignored, so the count does not grow.
  List->RegisterItem(TcxIntegerValueType::StaticClass());
  EXPECT_EQ(List->Count(), Integer(Cases.size()));
  // An index out of range raises EListError rather than returning null.
  EXPECT_THROW(List->Items(99), EListError);
}

// ---- Storage ---------------------------------------------------------------------------

class StorageTest : public ::testing::Test {
protected:
  // One storage per test. gtest builds a new fixture for each TEST_F, so no state carries over
  // between tests.
  TcxDataStorage Storage;
  std::vector<TcxValueDef*> Defs;

  void AddEveryType() {
    // As these tests use Add, its arguments are the value type, the stored flag, a link object and
    // whether display text is kept. Defs[I] lines up with TypeCases()[I].
    for (const TypeCase& C : TypeCases()) Defs.push_back(Storage.ValueDefs()->Add(C.Type, true, nullptr, false));
  }
};

TEST_F(StorageTest, StoresEveryTypeWithNulls) {
  AddEveryType();
  const std::vector<TypeCase> Cases = TypeCases();
  // Record 0 gets the Small values, record 1 the Large ones, and record 2 is never written.
  Storage.SetRecordCount(3);
  for (size_t I = 0; I < Cases.size(); ++I) {
    Storage.WriteValue(0, Defs[I], Cases[I].Small);
    Storage.WriteValue(1, Defs[I], Cases[I].Large);
  }
  // Record 2 was never written: every column reads Null and shows nothing.
  for (size_t I = 0; I < Cases.size(); ++I) {
    SCOPED_TRACE(StringToUTF8(Cases[I].Caption));
    EXPECT_EQ(CompareVariantValues(Storage.ReadValue(0, Defs[I]), Cases[I].Small), 0);
    EXPECT_EQ(CompareVariantValues(Storage.ReadValue(1, Defs[I]), Cases[I].Large), 0);
    EXPECT_TRUE(VarIsNull(Storage.ReadValue(2, Defs[I])));
    EXPECT_EQ(Storage.ReadText(2, Defs[I]), u"");
    // A Null record against a value answers -1 for every type, even those whose own comparison
    // answers a difference.
    EXPECT_EQ(Storage.CompareRecordValues(2, 0, Defs[I]), -1);
    EXPECT_EQ(Storage.CompareRecordValues(2, 2, Defs[I]), 0);
    const bool Distinct = CompareVariantValues(Cases[I].Small, Cases[I].Large) != 0;
    // For two non-Null records the storage passes the type's answer through unchanged, for example
    // -312 for Smallint.
    EXPECT_EQ(Storage.CompareRecordValues(0, 1, Defs[I]), Distinct ? Cases[I].SmallAgainstLarge : 0);
    // Null sorts first and two Nulls are equal.
    Storage.WriteValue(1, Defs[I], Null());
    EXPECT_TRUE(VarIsNull(Storage.ReadValue(1, Defs[I])));
    EXPECT_EQ(Storage.CompareRecordValues(1, 0, Defs[I]), -1);
    EXPECT_EQ(Storage.CompareRecordValues(0, 1, Defs[I]), 1);
    bool IsNull = false;
    const void* Pointer = nullptr;
    // LocateValue reports through its reference arguments. Here only IsNull is checked.
    Storage.LocateValue(0, Defs[I], IsNull, Pointer);
    EXPECT_FALSE(IsNull);
    Storage.LocateValue(1, Defs[I], IsNull, Pointer);
    EXPECT_TRUE(IsNull);
  }
  // Defs[1] is the WideString column.
  EXPECT_EQ(Storage.ReadText(0, Defs[1]), u"地质");
}

TEST_F(StorageTest, FailedConversionKeepsTheColumn) {
  TcxValueDef* Number = Storage.ValueDefs()->Add(TcxIntegerValueType::StaticClass(), true, nullptr, false);
  TcxValueDef* Date = Storage.ValueDefs()->Add(TcxDateTimeValueType::StaticClass(), true, nullptr, false);
  Storage.SetRecordCount(1);
  // A failed conversion raises EVariantError and leaves the column as it was. Null stays Null, and
  // after 5 is written, 5 stays.
  EXPECT_THROW(Storage.WriteValue(0, Number, Variant(u"abc")), EVariantError);
  EXPECT_TRUE(VarIsNull(Storage.ReadValue(0, Number)));
  EXPECT_EQ(Storage.ReadText(0, Number), u"");
  Storage.WriteValue(0, Number, 5);
  EXPECT_THROW(Storage.WriteValue(0, Number, Variant(u"abc")), EVariantError);
  EXPECT_EQ(Storage.ReadValue(0, Number).AsInteger(), 5);
  EXPECT_THROW(Storage.WriteValue(0, Date, Variant(u"not a date")), EVariantError);
  EXPECT_TRUE(VarIsNull(Storage.ReadValue(0, Date)));
}

TEST_F(StorageTest, RecordIDs) {
  Defs.push_back(Storage.ValueDefs()->Add(TcxIntegerValueType::StaticClass(), true, nullptr, false));
  Storage.SetRecordCount(2);
  // Without record IDs, every record reports 0.
  EXPECT_EQ(Storage.RecordIdOf(0), 0);
  Storage.SetUseRecordIDs(true);
  // Switching IDs on numbers the existing records 1 and 2. Later records take the next number, not
  // their position, so the record inserted at 0 gets 4.
  EXPECT_EQ(Storage.RecordIdOf(0), 1);
  EXPECT_EQ(Storage.RecordIdOf(1), 2);
  EXPECT_EQ(Storage.AddRecord(), 2);
  EXPECT_EQ(Storage.RecordIdOf(2), 3);
  Storage.InsertRecordAt(0);
  EXPECT_EQ(Storage.RecordIdOf(0), 4);
  Storage.WriteValue(1, Defs[0], 11);
  // The record that moved to index 1 keeps ID 1, and writing a value does not change it.
  EXPECT_EQ(Storage.RecordIdOf(1), 1);
  Storage.DeleteRecordAt(0);
  // Deleting the record with ID 4 brings the record with ID 1 back to index 0.
  EXPECT_EQ(Storage.RecordIdOf(0), 1);
  Storage.SetRecordCount(0);
  Storage.AddRecord();
  EXPECT_EQ(Storage.RecordIdOf(0), 1);  // the counter starts again when no record is left
  // Switching the mode clears the values and numbers the records afresh.
  Storage.WriteValue(0, Defs[0], 3);
  // Changing the mode drops the stored values but keeps the record count.
  Storage.SetUseRecordIDs(false);
  EXPECT_TRUE(VarIsNull(Storage.ReadValue(0, Defs[0])));
  EXPECT_EQ(Storage.RecordCount(), 1);
}

// The columns follow the record's flag byte, and its ID only when records
// are numbered.
TEST_F(StorageTest, ColumnsStartAfterTheFlagsAndTheIDWhenThereIsOne) {
  TcxValueDef* Number = Storage.ValueDefs()->Add(TcxIntegerValueType::StaticClass(), true, nullptr, false);
  TcxValueDef* Small = Storage.ValueDefs()->Add(TcxSmallintValueType::StaticClass(), true, nullptr, false);
  struct Case {
    bool IDs;
    Integer RecordOffset, NumberOffset, SmallOffset, RecordSize;
  };
  // Byte 0 of a record holds the flags. The expected spacing gives each column one byte more than
  // its area: 1 + 4 + 1 = 6, then 6 + 2 + 1 = 9. A record ID adds 4 to each figure, giving 5, 10
  // and 13. The third row checks that switching back restores the first layout.
  const Case Cases[] = {{false, 1, 1, 6, 9}, {true, 5, 5, 10, 13}, {false, 1, 1, 6, 9}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.IDs);
    Storage.SetUseRecordIDs(C.IDs);
    // The normal and the internal definition lists are expected to report the same layout.
    for (TcxValueDefs* List : {Storage.ValueDefs(), static_cast<TcxValueDefs*>(Storage.InternalValueDefs())}) {
      EXPECT_EQ(List->RecordOffset(), C.RecordOffset);
      EXPECT_EQ(List->RecordSize(), C.RecordSize);
    }
    EXPECT_EQ(Number->Offset(), C.NumberOffset);
    EXPECT_EQ(Small->Offset(), C.SmallOffset);
  }
}

TEST_F(StorageTest, InternalRecords) {
  // Name is not stored but keeps text. Internal records still hold its value, because their twins
  // are always stored.
  TcxValueDef* Name = Storage.ValueDefs()->Add(TcxWideStringValueType::StaticClass(), false, nullptr, true);
  Storage.SetRecordCount(1);
  Integer Cleared = 0;
  // Counts how often OnClearInternalRecords fires. Only Reset(false) is expected to fire it.
  Storage.OnClearInternalRecords = TNotifyEvent(&Cleared, [&Cleared](TObject*) { ++Cleared; });

  // Internal records are addressed by negative indexes handed out from -1 downward.
  EXPECT_EQ(Storage.AcquireInternalRecord(), -1);
  EXPECT_EQ(Storage.AcquireInternalRecord(), -2);
  Storage.WriteValue(-1, Name, Variant(u"内部"));
  // The shown text is kept apart from the value, so writing it leaves the value "内部" in place.
  Storage.WriteText(-1, Name, u"shown");
  EXPECT_EQ(Storage.ReadValue(-1, Name).AsString(), u"内部");
  EXPECT_EQ(Storage.ReadText(-1, Name), u"shown");
  EXPECT_TRUE(VarIsNull(Storage.ReadValue(0, Name)));
  // The twin stands for the normal definition in both kinds of records.
  TcxValueDef* Twin = Storage.InternalValueDefs()->FindByLinkObject(Name);
  ASSERT_NE(Twin, nullptr);
  EXPECT_EQ(Storage.ReadValue(-1, Twin).AsString(), u"内部");
  Storage.WriteValue(0, Name, Variant(u"normal"));
  // 内 (U+5185) sorts above 'n', so the internal record compares as 1.
  EXPECT_EQ(Storage.CompareRecordValues(-1, 0, Name), 1);

  // Deleting an internal record frees its slot, but the count stays 2. The next Acquire reuses -1
  // before moving on to -3.
  Storage.DeleteRecordAt(-1);
  EXPECT_EQ(Storage.InternalRecordCount(), 2);
  EXPECT_TRUE(VarIsNull(Storage.ReadValue(-1, Name)));
  EXPECT_EQ(Storage.AcquireInternalRecord(), -1);
  EXPECT_EQ(Storage.AcquireInternalRecord(), -3);

  // Reset(true) clears the normal records but keeps the internal ones and does not fire the event.
  Storage.Reset(true);
  EXPECT_EQ(Storage.RecordCount(), 0);
  EXPECT_EQ(Storage.InternalRecordCount(), 3);
  EXPECT_EQ(Cleared, 0);
  Storage.Reset(false);
  EXPECT_EQ(Storage.InternalRecordCount(), 0);
  EXPECT_EQ(Cleared, 1);
  // Once internal records are cleared, index -1 is out of range.
  EXPECT_THROW(Storage.ReadValue(-1, Name), EListError);
}

TEST_F(StorageTest, DisplayTexts) {
  TcxValueDef* Plain = Storage.ValueDefs()->Add(TcxFloatValueType::StaticClass(), true, nullptr, false);
  TcxValueDef* WithText = Storage.ValueDefs()->Add(TcxFloatValueType::StaticClass(), true, nullptr, true);
  Storage.SetRecordCount(1);
  Storage.WriteValue(0, Plain, 1.5);
  Storage.WriteValue(0, WithText, 1.5);
  // Written to a column that keeps no text, the text is dropped, and ReadText shows the value's
  // own text.
  Storage.WriteText(0, Plain, u"ignored");
  Storage.WriteText(0, WithText, u"一点五");
  EXPECT_EQ(Storage.ReadText(0, Plain), u"1.5");
  EXPECT_EQ(Storage.ReadText(0, WithText), u"一点五");
  // Turning text keeping on and off keeps the values.
  Plain->SetTextStored(true);
  Storage.WriteText(0, Plain, u"text");
  WithText->SetTextStored(false);
  EXPECT_EQ(Storage.ReadValue(0, Plain).AsDouble(), 1.5);
  EXPECT_EQ(Storage.ReadText(0, Plain), u"text");
  EXPECT_EQ(Storage.ReadValue(0, WithText).AsDouble(), 1.5);
  EXPECT_EQ(Storage.ReadText(0, WithText), u"1.5");
}

TEST_F(StorageTest, DefinitionsAddedAndRemovedAroundData) {
  TcxValueDef* A = Storage.ValueDefs()->Add(TcxWideStringValueType::StaticClass(), true, nullptr, true);
  TcxValueDef* B = Storage.ValueDefs()->Add(TcxIntegerValueType::StaticClass(), true, nullptr, false);
  Storage.SetRecordCount(3);
  for (Integer R = 0; R < 2; ++R) {
    Storage.WriteValue(R, A, Variant(u"a" + String(1, Char(u'0' + R))));
    Storage.WriteText(R, A, u"t");
    Storage.WriteValue(R, B, R * 10);
  }
  const Integer Internal = Storage.AcquireInternalRecord();
  Storage.WriteValue(Internal, B, 99);

  // A column added after data exists reads Null in the older records.
  TcxValueDef* C = Storage.ValueDefs()->Add(TcxVariantValueType::StaticClass(), true, nullptr, false);
  EXPECT_TRUE(VarIsNull(Storage.ReadValue(0, C)));
  Storage.WriteValue(1, C, VarArrayOf({1, u"x"}));
  EXPECT_EQ(Storage.ReadValue(1, B).AsInteger(), 10);
  EXPECT_EQ(Storage.ReadValue(Internal, B).AsInteger(), 99);

  // Deleting a definition removes it and its internal twin from both lists. The other columns'
  // values, including the internal record's 99, must still read back correctly.
  delete A;  // a column in the middle of others
  EXPECT_EQ(Storage.ValueDefs()->Count(), 2);
  EXPECT_EQ(Storage.InternalValueDefs()->Count(), 2);
  EXPECT_EQ(Storage.ReadValue(1, B).AsInteger(), 10);
  EXPECT_EQ(CompareVariantValues(Storage.ReadValue(1, C), VarArrayOf({1, u"x"})), 0);
  EXPECT_EQ(Storage.ReadValue(Internal, B).AsInteger(), 99);

  delete C;
  delete B;  // the only stored column left: every buffer goes, the records stay
  EXPECT_EQ(Storage.RecordCount(), 3);
  EXPECT_EQ(Storage.ValueDefs()->Count(), 0);
  // The internal record stays in use.
  EXPECT_EQ(Storage.AcquireInternalRecord(), Internal - 1);
}

TEST_F(StorageTest, StoredValuesOnly) {
  TcxValueDef* Kept = Storage.ValueDefs()->Add(TcxIntegerValueType::StaticClass(), true, nullptr, false);
  TcxValueDef* Loose = Storage.ValueDefs()->Add(TcxWideStringValueType::StaticClass(), false, nullptr, true);
  Storage.SetRecordCount(1);
  Storage.WriteValue(0, Loose, Variant(u"x"));
  EXPECT_EQ(Storage.ReadValue(0, Loose).AsString(), u"x");
  // With stored-values-only on, writes to unstored columns are dropped and read back as Null.
  // StoredCount then counts only Kept.
  Storage.SetStoredValuesOnly(true);
  EXPECT_FALSE(Loose->IsStored());
  EXPECT_EQ(Storage.ValueDefs()->StoredCount(), 1);
  Storage.WriteValue(0, Loose, Variant(u"y"));
  Storage.WriteValue(0, Kept, 4);
  EXPECT_TRUE(VarIsNull(Storage.ReadValue(0, Loose)));
  EXPECT_EQ(Storage.ReadValue(0, Kept).AsInteger(), 4);
  // Internal twins are always stored.
  const Integer Internal = Storage.AcquireInternalRecord();
  Storage.WriteValue(Internal, Loose, Variant(u"z"));
  EXPECT_EQ(Storage.ReadValue(Internal, Loose).AsString(), u"z");
  // Making the column stored again accepts new writes and leaves Kept's value untouched.
  Loose->SetStored(true);
  Storage.WriteValue(0, Loose, Variant(u"w"));
  EXPECT_EQ(Storage.ReadValue(0, Loose).AsString(), u"w");
  EXPECT_EQ(Storage.ReadValue(0, Kept).AsInteger(), 4);
}

// Counts its own destruction through the shared counter, so the test can see when the storage
// frees it.
class Tracked : public TObject {
public:
  explicit Tracked(Integer& ACount) : Count(ACount) {}
  ~Tracked() override { ++Count; }
  Integer& Count;
};

TEST_F(StorageTest, ObjectsArePointerSizedAndFreedWithTheirValue) {
  TcxValueDef* Def = Storage.ValueDefs()->Add(TcxObjectValueType::StaticClass(), true, nullptr, false);
  Storage.SetRecordCount(2);
  Integer Freed = 0;
  auto* First = new Tracked(Freed);
  auto* Second = new Tracked(Freed);
  // The object goes in as its address in an Int64. The storage then frees it, so the test never
  // deletes First or Second itself.
  Storage.WriteValue(0, Def, Variant(Int64(reinterpret_cast<std::intptr_t>(First))));
  Storage.WriteValue(1, Def, Variant(Int64(reinterpret_cast<std::intptr_t>(Second))));
  EXPECT_EQ(reinterpret_cast<Tracked*>(std::intptr_t(Storage.ReadValue(0, Def).AsInt64())), First);
  // Writing Null over an object frees the old one. Deleting the record frees the other.
  Storage.WriteValue(0, Def, Null());
  EXPECT_EQ(Freed, 1);
  Storage.DeleteRecordAt(1);
  EXPECT_EQ(Freed, 2);
}

TEST_F(StorageTest, LoadRecordFromAReader) {
  class Reader : public TcxValueDefReader {
  public:
    // Integer columns get 7 and all other columns get "seven". Every column gets the display text
    // 七.
    Variant GetValue(TcxValueDef* AValueDef) override {
      return AValueDef->ValueTypeClass() == TcxIntegerValueType::StaticClass() ? Variant(7) : Variant(u"seven");
    }
    String GetDisplayText(TcxValueDef*) override { return u"七"; }
    // Definitions linked to this reader count as internal. Skipped is linked to Source, so
    // LoadRecord leaves it Null.
    bool IsInternal(TcxValueDef* AValueDef) override { return AValueDef->LinkObject() == this; }
  } Source;
  TcxValueDef* Number = Storage.ValueDefs()->Add(TcxIntegerValueType::StaticClass(), true, nullptr, false);
  TcxValueDef* Text = Storage.ValueDefs()->Add(TcxWideStringValueType::StaticClass(), true, nullptr, true);
  TcxValueDef* Skipped = Storage.ValueDefs()->Add(TcxIntegerValueType::StaticClass(), true, &Source, false);
  Storage.SetRecordCount(1);
  Storage.LoadRecord(0, &Source, true);
  EXPECT_EQ(Storage.ReadValue(0, Number).AsInteger(), 7);
  EXPECT_EQ(Storage.ReadValue(0, Text).AsString(), u"seven");
  EXPECT_EQ(Storage.ReadText(0, Text), u"七");
  EXPECT_TRUE(VarIsNull(Storage.ReadValue(0, Skipped)));
  Integer Visited = 0;
  // ForEachDefinition visits all three definitions, Skipped included, each with the record index
  // passed in.
  Storage.ForEachDefinition(0, [&](TcxValueDef*, Integer ARecord, TcxValueDefReader*, void*) {
    EXPECT_EQ(ARecord, 0);
    ++Visited;
  }, nullptr, nullptr);
  EXPECT_EQ(Visited, 3);
}

TEST_F(StorageTest, IndexErrors) {
  TcxValueDef* Def = Storage.ValueDefs()->Add(TcxIntegerValueType::StaticClass(), true, nullptr, false);
  Storage.SetRecordCount(1);
  EXPECT_THROW(Storage.ReadValue(1, Def), EListError);
  EXPECT_THROW(Storage.WriteValue(-1, Def, 1), EListError);
  EXPECT_THROW(Storage.DeleteRecordAt(5), EListError);
  EXPECT_THROW(Storage.InsertRecordAt(2), EListError);
  EXPECT_THROW(Storage.ValueDefs()->Items(1), EListError);
  // A negative count is treated as 0 rather than raising an error.
  Storage.SetRecordCount(-4);
  EXPECT_EQ(Storage.RecordCount(), 0);
}

// Text types and integers answer only the sign of their order, however far
// apart the values; 16-bit types and Booleans their difference; no text
// holder sorts before an empty text.
TEST(ValueTypes, CompareAnswersSignsOrDifferencesByType) {
  struct CompareCase {
    TcxValueTypeClass Type;
    // An Empty variant leaves the area zeroed, which for text types means no holder.
    Variant A, B;  // Empty: no holder
    Integer Expected;
  };
  const CompareCase Cases[] = {
      {TcxStringValueType::StaticClass(), VarFromRawByteString("a"), VarFromRawByteString("z"), -1},
      {TcxStringValueType::StaticClass(), VarFromRawByteString("z"), VarFromRawByteString("a"), 1},
      {TcxStringValueType::StaticClass(), Variant(), VarFromRawByteString(""), -1},
      {TcxStringValueType::StaticClass(), Variant(), Variant(), 0},
      {TcxWideStringValueType::StaticClass(), Variant(u"a"), Variant(u"z"), -1},
      {TcxWideStringValueType::StaticClass(), Variant(u"ab"), Variant(u"a"), 1},
      {TcxIntegerValueType::StaticClass(), Variant(2), Variant(900), -1},
      {TcxSmallintValueType::StaticClass(), Variant(SmallInt(9)), Variant(SmallInt(2)), 7},
      {TcxBooleanValueType::StaticClass(), Variant(true), Variant(false), 1},
      {TcxLargeIntValueType::StaticClass(), Variant(Int64(5)), Variant(Int64(-5)), 1},
  };
  for (const CompareCase& C : Cases) {
    SCOPED_TRACE(&C - Cases);
    Area A(C.Type), B(C.Type);
    if (!VarIsEmpty(C.A)) C.Type->VariantToData(A.Data(), C.A);
    if (!VarIsEmpty(C.B)) C.Type->VariantToData(B.Data(), C.B);
    EXPECT_EQ(C.Type->CompareDataAreas(A.Data(), B.Data()), C.Expected);
  }
}

// A column that keeps its text shows the stored text even while its value
// is Null; one that does not shows nothing for Null.
TEST_F(StorageTest, StoredTextIsShownForANullValue) {
  TcxValueDef* WithText = Storage.ValueDefs()->Add(TcxIntegerValueType::StaticClass(), true, nullptr, true);
  TcxValueDef* Plain = Storage.ValueDefs()->Add(TcxIntegerValueType::StaticClass(), true, nullptr, false);
  Storage.SetRecordCount(1);
  Storage.WriteText(0, WithText, u"none given");
  Storage.WriteValue(0, Plain, 4);
  Storage.WriteValue(0, Plain, Null());
  EXPECT_TRUE(VarIsNull(Storage.ReadValue(0, WithText)));
  EXPECT_EQ(Storage.ReadText(0, WithText), u"none given");
  EXPECT_EQ(Storage.ReadText(0, Plain), u"");
}

TEST(LookupList, KeepsValuesInOrder) {
  TcxLookupList List;
  Integer Index = -1;
  // A failed Find still sets Index to where the value would go, 0 for an empty list.
  EXPECT_FALSE(List.Find(5, Index));
  EXPECT_EQ(Index, 0);
  for (Integer V : {30, 10, 20}) {
    ASSERT_FALSE(List.Find(V, Index));
    // Each value is inserted at the index Find reported. 30 goes to 0, then 10 to 0, then 20 to 1,
    // leaving 10, 20, 30. The display text is "#" plus V / 10.
    List.Insert(Index, V, u"#" + String(1, Char(u'0' + V / 10)));
  }
  EXPECT_TRUE(List.Find(20, Index));
  EXPECT_EQ(Index, 1);
  EXPECT_EQ(List.GetItem(1).DisplayText, u"#2");
  EXPECT_FALSE(List.Find(99, Index));
  // A value above all others reports Index == Count, which is 3 here.
  EXPECT_EQ(Index, List.Count());
  // Null is never found and reports index 0.
  EXPECT_FALSE(List.Find(Null(), Index));
  EXPECT_EQ(Index, 0);
  EXPECT_THROW(List.GetItem(3), EListError);
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
}

}  // namespace
