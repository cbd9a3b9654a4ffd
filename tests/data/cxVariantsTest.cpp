/*
 * Checks the variant layer in data/cxVariants: how values of different kinds compare and sort, the
 * helpers that test, build and extend variant arrays, the tagged stream format that writes a
 * variant and reads it back, and the fixed-width binary read and write primitives. Each group is a
 * table of cases or a loop, and checks both the answer and the bytes written. Failure messages
 * print the case's index, taken as its distance from the start of the table. The last test uses
 * the data controller test double to sort a column that mixes numbers with numeric texts.
 */
#include "data/cxVariants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/data/datacontroller_test_double.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, so that results which differ only in size, such as
// the array bound differences, can be checked for antisymmetry.
Integer Sign(Integer V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

TEST(VariantComparison, EdgeCases) {
  struct Case {
    Variant A, B;
    Integer Expected;
  };
  const Case Cases[] = {
      {Null(), Null(), 0},
      {Null(), Variant(5), -1},
      {Variant(5), Null(), 1},
      {Variant(2), Variant(10), -1},
      // Whole numbers of different kinds and widths compare by value.
      {Variant(Int64(1) << 40), Variant(std::uint32_t(4000000000u)), 1},
      {Variant(std::uint32_t(4000000000u)), Variant(Int64(4000000000)), 0},
      {Variant(std::int8_t(-1)), Variant(std::uint8_t(255)), -1},
      {Variant(std::int16_t(-300)), Variant(std::uint16_t(3)), -1},
      {Variant(u"b"), Variant(u"a"), 1},
      {Variant(u"a"), Variant(u"a"), 0},
      {Variant(1), Variant(u"1"), 0},
      {Variant(2.5), Variant(2), 1},
      // Not comparable as values: numbers come before texts.
      {Variant(u"x"), Variant(5), 1},
      {Variant(5), Variant(u"x"), -1},
      {Variant(true), Variant(u"abc"), -1},
      // NaN comes right after Null.
      {Variant(std::nan("")), Variant(-1e300), -1},
      {Variant(1), Variant(std::nan("")), 1},
      {Variant(std::nan("")), Variant(std::nan("")), 0},
      {Null(), Variant(std::nan("")), -1},
  };
  for (const Case& C : Cases) {
    // Every case is checked twice, so VariantsEqual must agree with CompareVariantValues answering
    // 0, including for the NaN and number-versus-text cases.
    EXPECT_EQ(CompareVariantValues(C.A, C.B), C.Expected) << "case " << (&C - Cases);
    EXPECT_EQ(VariantsEqual(C.A, C.B), C.Expected == 0) << "case " << (&C - Cases);
  }
}

// Values of different kinds, but no text that reads as a number: on these
// the order is total.
TEST(VariantComparison, IsATotalOrderOverMixedValuesWithoutNumericTexts) {
  // Null and u"abc" appear twice, so the loops also meet pairs that compare equal. Seventeen
  // values give 4913 ordered triples for the transitivity check.
  const std::vector<Variant> Values = {
      Null(),        Variant(std::nan("")), Variant(-3),          Variant(1),
      Variant(2.5),  Variant(Currency(7)),  VarFromDateTime(45000), Variant(true),
      Variant(false), Variant(u"abc"),      Variant(u"xyz"),      Variant(u""),
      Variant(Word(9)), Variant(Int64(1000000000000)), VarFromRawByteString("bytes"),
      Null(),        Variant(u"abc"),
  };
  for (const Variant& A : Values)
    for (const Variant& B : Values) {
      const Integer AB = CompareVariantValues(A, B);
      // Antisymmetry: swapping the operands must flip the sign, and 0 must stay 0.
      EXPECT_EQ(Sign(AB), -Sign(CompareVariantValues(B, A)));
      for (const Variant& C : Values)
        if (AB <= 0 && CompareVariantValues(B, C) <= 0) {
          // Transitivity of "not greater": A <= B and B <= C must give A <= C.
          EXPECT_LE(CompareVariantValues(A, C), 0);
        }
    }
  std::vector<Variant> Sorted = Values;
  std::sort(Sorted.begin(), Sorted.end(),
            [](const Variant& A, const Variant& B) { return CompareVariantValues(A, B) < 0; });
  // std::sort needs a strict weak ordering; after sorting, every neighbour pair must still be in
  // order, and Null must come first, before NaN.
  for (size_t I = 1; I < Sorted.size(); ++I) EXPECT_LE(CompareVariantValues(Sorted[I - 1], Sorted[I]), 0);
  EXPECT_TRUE(VarIsNull(Sorted[0]));
}

TEST(VariantComparison, Arrays) {
  // The shorter array comes first even though its elements are larger, because the upper bounds
  // are compared before any element.
  EXPECT_LT(CompareVariantArrays(VarArrayOf({9, 9}), VarArrayOf({1, 1, 1})), 0);
  EXPECT_GT(CompareVariantArrays(VarArrayOf({1, 1, 1}), VarArrayOf({9, 9})), 0);
  // Different lengths answer the difference of the upper bounds itself.
  EXPECT_EQ(CompareVariantArrays(VarArrayOf({9, 9}), VarArrayOf({1, 1, 1, 1, 1})), -3);
  EXPECT_EQ(CompareVariantArrays(VarArrayOf({1, 1, 1, 1, 1}), VarArrayOf({9, 9})), 3);
  // CompareVariantValues passes arrays on: the empty array's upper bound is -1 and the other's is
  // 3, so -1 - 3 gives -4.
  EXPECT_EQ(CompareVariantValues(VarArrayOf({}), VarArrayOf({1, 2, 3, 4})), -4);
  EXPECT_EQ(CompareVariantArrays(VarArrayOf({1, u"a"}), VarArrayOf({1, u"a"})), 0);
  EXPECT_EQ(CompareVariantArrays(VarArrayOf({1, u"a"}), VarArrayOf({1, u"b"})), -1);
  EXPECT_EQ(CompareVariantArrays(VarArrayOf({}), VarArrayOf({})), 0);
  // Compared with a plain value, an array comes after it, and Null still comes before an array.
  EXPECT_EQ(CompareVariantValues(VarArrayOf({1}), Variant(1)), 1);
  EXPECT_EQ(CompareVariantValues(Null(), VarArrayOf({1})), -1);
  // Given two plain values, CompareVariantArrays still answers as a value comparison.
  EXPECT_EQ(CompareVariantArrays(Variant(1), Variant(2)), -1);
  // Arrays are told apart by their upper bounds first, whatever their low
  // bounds; with the same upper bound they compare element by element.
  Variant OneBased = VarArrayCreate(1, 2, varVariant);
  OneBased.PutElement(1, 1);
  OneBased.PutElement(2, 2);
  // OneBased has upper bound 2 and VarArrayOf({1, 2}) has upper bound 1, so OneBased is greater by
  // 1 even though it holds the same two values.
  EXPECT_EQ(CompareVariantArrays(OneBased, VarArrayOf({1, 2})), 1);
  EXPECT_EQ(CompareVariantArrays(VarArrayOf({1, 2}), OneBased), -1);
  // Both upper bounds are 2, so the answer does not come from the bound difference.
  EXPECT_EQ(CompareVariantArrays(OneBased, VarArrayOf({0, 1, 2})), -1);  // fewer elements
  Variant Other = VarArrayCreate(1, 2, varVariant);
  Other.PutElement(1, 1);
  Other.PutElement(2, 3);
  // Same bounds and same first element, so the second elements, 2 and 3, decide the result.
  EXPECT_EQ(CompareVariantArrays(OneBased, Other), -1);
}

TEST(VariantComparison, SameVariantValues) {
  // SameVariantValues matches a Boolean against the text that VarToStr gives for it, but not
  // against u"true", and never against Null.
  EXPECT_TRUE(SameVariantValues(Variant(true), Variant(VarToStr(Variant(true)))));
  EXPECT_FALSE(SameVariantValues(Variant(true), Variant(u"true")));
  EXPECT_FALSE(SameVariantValues(Variant(true), Null()));
  EXPECT_TRUE(SameVariantValues(Variant(1), Variant(u"1")));
  EXPECT_FALSE(SameVariantValues(Variant(1), Variant(u"x")));
  EXPECT_TRUE(SameVariantValues(Null(), Null()));
}

TEST(VariantTests, KindsAndBlanks) {
  // Null, an empty wide text and an empty byte string count as blank. Unassigned, a single space
  // and zero do not.
  EXPECT_TRUE(IsBlankVariant(Null()));
  EXPECT_TRUE(IsBlankVariant(Variant(u"")));
  EXPECT_TRUE(IsBlankVariant(VarFromRawByteString("")));
  EXPECT_FALSE(IsBlankVariant(Unassigned()));
  EXPECT_FALSE(IsBlankVariant(Variant(u" ")));
  EXPECT_FALSE(IsBlankVariant(Variant(0)));

  EXPECT_TRUE(IsDateTimeVariant(VarFromDateTime(1)));
  // A SQL time stamp counts as a date-time, but a plain double does not, even though dates are
  // stored as numbers.
  EXPECT_TRUE(IsDateTimeVariant(VarSQLTimeStampCreate(TDateTime(40000))));
  EXPECT_FALSE(IsDateTimeVariant(Variant(1.0)));
  EXPECT_TRUE(IsDateTimeVarType(varDate));

  EXPECT_TRUE(IsNumericVariant(Variant(1)));
  EXPECT_TRUE(IsNumericVariant(Variant(Currency(1))));
  EXPECT_TRUE(IsNumericVariant(VarFMTBcdCreate(1.5)));
  EXPECT_FALSE(IsNumericVariant(Variant(u"1")));
}

TEST(VariantBuilders, PairsSinglesAndAppending) {
  const Variant Pair = MakeVariantPair(1, u"b");
  EXPECT_EQ(VarArrayLowBound(Pair), 0);
  EXPECT_EQ(VarArrayHighBound(Pair), 1);
  EXPECT_EQ(Pair[1].AsString(), u"b");
  const Variant Single = MakeSingleVariantArray(7);
  EXPECT_EQ(VarArrayHighBound(Single), 0);
  EXPECT_EQ(Single[0].AsInteger(), 7);

  // Appending to an Unassigned variant starts a new array at index 0 and grows it by one element
  // per call.
  Variant List = Unassigned();
  AppendVariantArrayItem(List, 1);
  AppendVariantArrayItem(List, u"two");
  AppendVariantArrayItem(List, Null());
  ASSERT_TRUE(VarIsArray(List));
  EXPECT_EQ(VarArrayLowBound(List), 0);
  EXPECT_EQ(VarArrayHighBound(List), 2);
  EXPECT_EQ(List[0].AsInteger(), 1);
  EXPECT_EQ(List[1].AsString(), u"two");
  EXPECT_TRUE(VarIsNull(List[2]));

  // An array that does not start at 0 keeps every element, moved down to
  // start at 0 (copied to their own indexes, the last would be overwritten).
  Variant FromOne = VarArrayCreate({1, 2}, varVariant);
  FromOne.PutElement(1, Variant(u"one"));
  FromOne.PutElement(2, Variant(u"two"));
  AppendVariantArrayItem(FromOne, Variant(u"three"));
  EXPECT_EQ(VarArrayLowBound(FromOne), 0);
  ASSERT_EQ(VarArrayHighBound(FromOne), 2);
  EXPECT_EQ(FromOne[0].AsString(), u"one");
  EXPECT_EQ(FromOne[1].AsString(), u"two");
  EXPECT_EQ(FromOne[2].AsString(), u"three");
}

// ---- Streams ---------------------------------------------------------------------

struct RoundTrip {
  // The value to write, the total stream size expected after writing it, and the variant type
  // expected on reading it back.
  Variant Value;
  Int64 Bytes;
  TVarType ReadType;
};

// Writes the value into a fresh memory stream, reports the byte count through ABytes, rewinds, and
// reads the value back. The reader must stop exactly at the end of the stream, so any byte written
// but not read, or the reverse, fails the test.
Variant WriteAndRead(const Variant& AValue, Int64& ABytes) {
  TMemoryStream Stream;
  WriteTaggedVariant(&Stream, AValue);
  ABytes = Stream.Size();
  Stream.SetPosition(0);
  Variant Result = ReadTaggedVariant(&Stream);
  EXPECT_EQ(Stream.Position(), Stream.Size());
  return Result;
}

TEST(TaggedVariantStream, RoundTripKeepsValuesAndKinds) {
  // The expected sizes show the smallest integer form chosen by range. 127 and -128 take 2 bytes,
  // while 128 and 255 need 3 bytes and come back as varSmallint. Text forms add a length before
  // the characters: Word(65535) is five characters plus 2 bytes. A 255-byte string takes 257 bytes
  // and a 256-byte one takes 261, so longer strings use a wider length. The two wide texts are 4
  // and 2 UTF-16 units (the second a surrogate pair), giving 13 and 9 bytes.
  const RoundTrip Cases[] = {
      {Variant(127), 2, varShortInt},
      {Variant(-128), 2, varShortInt},
      {Variant(128), 3, varSmallint},
      {Variant(-129), 3, varSmallint},
      {Variant(255), 3, varSmallint},
      {Variant(256), 3, varSmallint},
      {Variant(32767), 3, varSmallint},
      {Variant(32768), 5, varInteger},
      {Variant(40000), 5, varInteger},
      {Variant(Byte(200)), 3, varSmallint},
      // Word, long word and 64-bit integers travel as their text.
      {Variant(Word(65535)), 7, varString},
      {Variant(LongWord(4000000000u)), 12, varString},
      {Variant(Int64(-9000000000000LL)), 16, varString},
      {VarFMTBcdCreate(1.5), 5, varString},  // so do custom types
      {Variant(0.1), 11, varDouble},
      {Variant(1.5f), 5, varSingle},
      {Variant(Currency::FromRaw(123456789)), 9, varCurrency},
      {VarFromDateTime(45123.25), 9, varDate},
      {Variant(true), 1, varBoolean},
      {Variant(false), 1, varBoolean},
      {Null(), 1, varNull},
      {Unassigned(), 1, varEmpty},
      {Variant(u"地质调查"), 13, varOleStr},
      {Variant(String(u"\U00020000")), 9, varOleStr},
      {VarFromRawByteString(RawByteString(255, 'a')), 257, varString},
      {VarFromRawByteString(RawByteString(256, 'a')), 261, varString},
      {VarFromRawByteString(""), 2, varString},
  };
  for (const RoundTrip& C : Cases) {
    Int64 Bytes = 0;
    const Variant Back = WriteAndRead(C.Value, Bytes);
    EXPECT_EQ(Bytes, C.Bytes) << "case " << (&C - Cases);
    EXPECT_EQ(VarType(Back), C.ReadType) << "case " << (&C - Cases);
    // Null and Unassigned are checked only by size and read type.
    if (!VarIsNull(C.Value) && !VarIsEmpty(C.Value)) {
      EXPECT_EQ(CompareVariantValues(Back, C.Value), 0) << "case " << (&C - Cases);
    }
  }
}

TEST(TaggedVariantStream, DoublesAndArraysComeBackExactly) {
  const double Doubles[] = {0.0, -0.0, 1.0, -2.5, 0.1, 1e308, -1e-308, 4.9e-324,
                            std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::infinity(), 123456789.123456789};
  for (double D : Doubles) {
    Int64 Bytes;
    const Variant Back = WriteAndRead(Variant(D), Bytes);
    // Exact equality together with the sign bit means -0.0, the smallest subnormal and infinity
    // all survive writing unchanged. NaN is checked separately with isnan because NaN never equals
    // itself.
    EXPECT_EQ(Back.AsDouble(), D);
    EXPECT_EQ(std::signbit(Back.AsDouble()), std::signbit(D));
  }
  Int64 Bytes;
  EXPECT_TRUE(std::isnan(WriteAndRead(Variant(std::nan("")), Bytes).AsDouble()));

  const Variant Nested = VarArrayOf({1, VarArrayOf({u"a", Null()}), VarArrayOf({}), 2.5});
  const Variant Back = WriteAndRead(Nested, Bytes);
  EXPECT_EQ(CompareVariantValues(Back, Nested), 0);
  // Nested arrays keep their shape: the inner pair keeps upper bound 1, and the empty array keeps
  // upper bound -1.
  EXPECT_EQ(VarArrayHighBound(Back[1]), 1);
  EXPECT_EQ(VarArrayHighBound(Back[2]), -1);

  Byte One[10];
  // DoubleToExtended fills a ten-byte buffer, and the test compares it byte for byte with the
  // expected encoding of 1.0.
  DoubleToExtended(1.0, One);
  const Byte Expected[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(std::memcmp(One, Expected, 10), 0);
}

TEST(TaggedVariantStream, BadValuesAndDamagedStreamsRaise) {
  TMemoryStream Out;
  try {
    // Only one-dimensional arrays are written; a two-dimensional array raises EWriteError with the
    // fixed message.
    WriteTaggedVariant(&Out, VarArrayCreate({0, 1, 0, 1}, varVariant));
    FAIL() << "two dimensions written";
  } catch (const EWriteError& E) {
    EXPECT_EQ(E.Message, u"Stream write error");
  }

  auto Read = [](std::vector<Byte> ABytes) {
    TMemoryStream Stream;
    // An empty case writes nothing, so the reader starts on an empty stream.
    if (!ABytes.empty()) Stream.WriteBuffer(ABytes.data(), Integer(ABytes.size()));
    Stream.SetPosition(0);
    return ReadTaggedVariant(&Stream);
  };
  // Every tag the form does not use, those above the last one included, as
  // a value's tag and as the tag of an array's count (which takes only the
  // three integer tags).
  for (const Byte Tag : {7, 10, 11, 14, 19, 20, 21, 22, 255})
    for (const bool AsCount : {false, true}) {
      // Ten bytes follow the tag, so the read fails because of the tag itself and not because the
      // stream is short.
      std::vector<Byte> Bytes{Tag, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
      // Putting 1 in front of the bytes moves the tested byte to where an array's count tag is
      // read.
      if (AsCount) Bytes.insert(Bytes.begin(), 1);
      try {
        Read(Bytes);
        FAIL() << "tag " << Integer(Tag) << " read" << (AsCount ? " as a count" : "");
      } catch (const EReadError& E) {
        EXPECT_EQ(E.Message, u"Stream read error") << "tag " << Integer(Tag) << (AsCount ? " as a count" : "");
      }
    }
  const std::vector<std::vector<Byte>> Damaged = {
      {},                                  // nothing at all
      {4, 1, 2},                           // integer cut short
      {12, 0xFF, 0xFF, 0xFF, 0xFF},        // negative length
      {12, 0xFF, 0xFF, 0xFF, 0x7F, 'a'},   // length beyond the stream
      {18, 3, 0, 0, 0, 'a', 0},            // wide text cut short
      {18, 0, 0, 0, 0x40},                 // count beyond the stream
      {1, 4, 0xFF, 0xFF, 0xFF, 0x7F, 0},   // element count beyond the stream
      {1, 2, 0xFF},                        // negative element count
      {1, 13, 0},                          // count given as another kind
      {1, 2, 2, 0},                        // an element missing
      {6, 5, 'a', 'b'},                    // short text cut short
      {200},                               // unknown tag
  };
  // Every damaged stream must raise EReadError, not return a value or read past the end.
  for (const auto& Bytes : Damaged) EXPECT_THROW(Read(Bytes), EReadError) << "case " << (&Bytes - Damaged.data());

  // Arrays nested deeper than the reader accepts.
  std::vector<Byte> Deep;
  // Each {1, 2, 1} group adds one level of nesting, and the final 0 ends the innermost value. One
  // level more than cxMaxTaggedVariantDepth must raise, and exactly that many levels must read.
  for (Integer I = 0; I < cxMaxTaggedVariantDepth + 1; ++I) Deep.insert(Deep.end(), {1, 2, 1});
  Deep.push_back(0);
  EXPECT_THROW(Read(Deep), EReadError);
  std::vector<Byte> Allowed;
  for (Integer I = 0; I < cxMaxTaggedVariantDepth; ++I) Allowed.insert(Allowed.end(), {1, 2, 1});
  Allowed.push_back(0);
  EXPECT_NO_THROW(Read(Allowed));
}

TEST(BinaryPrimitives, RoundTripAndChecks) {
  TMemoryStream Stream;
  WriteStreamBoolean(&Stream, true);
  WriteStreamSmallInt(&Stream, -2);
  WriteStreamWord(&Stream, 65000);
  WriteStreamInt32(&Stream, -70000);
  WriteStreamInt64(&Stream, Int64(1) << 40);
  WriteStreamCurrency(&Stream, Currency::FromRaw(-5));
  WriteStreamDateTime(&Stream, 2.75);
  WriteStreamAnsiString(&Stream, "bytes");
  WriteStreamWideString(&Stream, u"元数据");
  WriteStreamUTF8String(&Stream, u"标准");
  // The sizes add up to: 1 for the Boolean; 2, 2, 4 and 8 for the integers; 8 each for currency
  // and date-time. "bytes" takes 4 + 5 = 9, the three UTF-16 units take 4 + 6 = 10, and the two
  // characters of three UTF-8 bytes each take 4 + 6 = 10.
  EXPECT_EQ(Stream.Size(), 1 + 2 + 2 + 4 + 8 + 8 + 8 + 9 + 10 + 10);
  Stream.SetPosition(0);
  EXPECT_TRUE(ReadStreamBoolean(&Stream));
  EXPECT_EQ(ReadStreamSmallInt(&Stream), -2);
  EXPECT_EQ(ReadStreamWord(&Stream), 65000);
  EXPECT_EQ(ReadStreamInt32(&Stream), -70000);
  EXPECT_EQ(ReadStreamInt64(&Stream), Int64(1) << 40);
  EXPECT_EQ(ReadStreamCurrency(&Stream).Raw(), -5);
  EXPECT_EQ(ReadStreamDateTime(&Stream), 2.75);
  EXPECT_EQ(ReadStreamAnsiString(&Stream), "bytes");
  EXPECT_EQ(ReadStreamWideString(&Stream), u"元数据");
  EXPECT_EQ(ReadStreamUTF8String(&Stream), u"标准");
  // After everything has been read back the stream is at its end, so reading one more byte raises.
  EXPECT_THROW(ReadStreamByte(&Stream), EReadError);
}

TEST(BinaryPrimitives, IntegersThroughAReaderAndAWriter) {
  TMemoryStream Stream;
  WriteStreamByte(&Stream, 9);  // the filer works at the stream's position
  TWriter Writer(&Stream);
  WriteStreamInteger(&Writer, -70000);
  WriteStreamInteger(&Writer, 2147483647);
  // One byte written directly plus two four-byte integers written through the writer.
  EXPECT_EQ(Stream.Size(), 1 + 4 + 4);
  Stream.SetPosition(1);
  // The value written through the writer reads back as a plain Int32, so the writer added no
  // prefix of its own.
  EXPECT_EQ(ReadStreamInt32(&Stream), -70000);  // the bare stream's four bytes
  TReader Reader(&Stream);
  EXPECT_EQ(ReadStreamInteger(&Reader), 2147483647);
  // The reader is at the end of the stream, so a third integer raises EReadError.
  EXPECT_THROW(ReadStreamInteger(&Reader), EReadError);
}

}  // namespace

// Numbers and numeric texts are not transitive (10 = '10', '10' < '9',
// 10 > '9'), yet sorting such a column must keep every record once.
TEST(VariantComparison, SortingNumbersMixedWithNumericTextsKeepsEveryRecord) {
  EXPECT_EQ(CompareVariantValues(Variant(10), Variant(u"10")), 0);
  EXPECT_LT(CompareVariantValues(Variant(u"10"), Variant(u"9")), 0);
  EXPECT_GT(CompareVariantValues(Variant(10), Variant(u"9")), 0);

  TTestControlDataController C({TcxVariantValueType::StaticClass()});
  // A fixed seed makes the mix of numbers and texts the same on every run.
  std::mt19937 Random(4490);
  C.BeginUpdate();
  for (Integer I = 0; I < 400; ++I) {
    const Integer N = Integer(Random() % 120);
    // N is in 0..119. About half the records hold the number and half its text; about a quarter of
    // the texts get ".0", which the comparison does not treat as the bare number's text.
    C.AddRecord({Random() % 2 ? Variant(N) : Variant(IntToStr(N) + (Random() % 4 ? u"" : u".0"))});
  }
  // Records are added inside BeginUpdate and EndUpdate.
  C.EndUpdate();
  std::vector<Integer> All(400);
  std::iota(All.begin(), All.end(), 0);
  for (TcxDataSortOrder Order : {soAscending, soDescending}) {
    C.SetItemSortOrder(0, Order);
    std::vector<Integer> Rows = C.RowRecords();
    // Sorting the row records and comparing them with 0..399 checks that every record appears
    // exactly once, none lost or doubled, in both directions.
    std::sort(Rows.begin(), Rows.end());
    EXPECT_EQ(Rows, All) << "order " << Order;
  }
}
