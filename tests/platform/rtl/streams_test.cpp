/*
 * Tests the stream classes: one parameterized suite runs the same read, write, seek and resize
 * steps on memory, string and file streams. Further tests cover memory and string stream size
 * limits, the errors raised by ReadBuffer and WriteBuffer on short transfers, CopyFrom, file open
 * modes and their error messages, the little-endian binary reader and writer, and filer property
 * lists. Small local stream and persistent classes stand in for a full disk, a read-only view of
 * memory and an object with binary properties.
 */
#include "platform/rtl/streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"

namespace {

// Appends the name directly to the gtest temporary directory string and converts the result to
// String.
String TempPath(const char* name) { return UTF8ToString(::testing::TempDir() + name); }

std::string Bytes(TMemoryStream& s) {
  // A zero size returns an empty string without touching Memory(), which is null after Clear
  // (checked further down).
  return s.Size() ? std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size())) : std::string();
}

// A stream that accepts only a few bytes, like a full disk.
class TFullStream : public TStream {
public:
  // Bytes still accepted; once it reaches 0, every Write returns 0.
  Integer Room = 3;
  Integer Read(void*, Integer) override { return 0; }
  // Accepts min(Count, Room): with Room 3, writing 3 bytes returns 3 and leaves 0, so a later
  // 1-byte write returns 0.
  Integer Write(const void*, Integer Count) override {
    Integer n = std::min(Count, Room);
    Room -= n;
    return n;
  }
  // Position is not tracked; only writing matters for these tests.
  Int64 Seek(Int64, TSeekOrigin) override { return 0; }
};

}  // namespace

// Every kind of stream behaves the same for reading, writing and seeking.
class StreamKinds : public ::testing::TestWithParam<const char*> {
protected:
  // "memory" and "string" give in-memory streams; any other parameter creates a file, and only
  // then is FPath set, so TearDown deletes only real files.
  std::unique_ptr<TStream> Make() {
    std::string kind = GetParam();
    if (kind == "memory") return std::make_unique<TMemoryStream>();
    if (kind == "string") return std::make_unique<TStringStream>();
    FPath = TempPath("korvane_streams_kind.bin");
    return std::make_unique<TFileStream>(FPath, fmCreate);
  }
  // The test's unique_ptr is destroyed when the test body ends, before TearDown, so the file is
  // closed before removal.
  void TearDown() override {
    if (!FPath.empty()) std::remove(StringToUTF8(FPath).c_str());
  }
  String FPath;
};

TEST_P(StreamKinds, ReadWriteSeekAndSize) {
  auto s = Make();
  s->WriteBuffer("hello world", 11);
  EXPECT_EQ(s->Size(), 11);
  EXPECT_EQ(s->Position(), 11);
  // 11 bytes minus 5 gives position 6, the start of "world".
  EXPECT_EQ(s->Seek(-5, soFromEnd), 6);
  char buf[16] = {};
  // From 6, only 5 of the 16 requested bytes exist.
  EXPECT_EQ(s->Read(buf, 16), 5) << "a read stops at the end";
  EXPECT_EQ(std::string(buf, 5), "world");
  EXPECT_EQ(s->Read(buf, 4), 0);

  s->SetPosition(0);
  s->WriteBuffer("J", 1);  // overwrites in place, keeps the rest
  // Writing "J" left the position at 1; moving 2 forward gives 3.
  EXPECT_EQ(s->Seek(2, soFromCurrent), 3);
  s->SetPosition(0);
  s->ReadBuffer(buf, 11);
  EXPECT_EQ(std::string(buf, 11), "Jello world");

  // A short read raises and leaves the position after what could be read.
  s->SetPosition(8);
  // At 8 only 3 bytes remain, so a 4-byte ReadBuffer must raise, yet the 3 bytes are consumed.
  try {
    s->ReadBuffer(buf, 4);
    FAIL() << "no exception";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message, u"Stream read error");
  }
  EXPECT_EQ(s->Position(), 11);

  EXPECT_THROW(s->Seek(-1, soFromBeginning), EStreamError);
  // From the end of 11 bytes, -12 would land at -1.
  EXPECT_THROW(s->Seek(-12, soFromEnd), EStreamError);

  // Truncates the content to "Jello".
  s->SetSize(5);
  EXPECT_EQ(s->Size(), 5);
  // Writing past the end fills the gap with zeros.
  s->SetPosition(7);
  s->WriteBuffer("!", 1);
  s->SetPosition(0);
  s->ReadBuffer(buf, 8);
  // Bytes 5 and 6 are the zero gap; the size is now 8.
  EXPECT_EQ(std::string(buf, 8), std::string("Jello\0\0!", 8));
  s->ReadBuffer(buf, 0);  // nothing asked: no error
}

// Runs the suite once for each of the three stream kinds.
INSTANTIATE_TEST_SUITE_P(All, StreamKinds, ::testing::Values("memory", "string", "file"));

// Positions and sizes past the limit of a memory or string stream raise the
// stream error; nothing is written out of bounds and no huge block is asked for.
TEST(Stream, MemoryAndStringStreamsRefusePositionsPastTheirLimit) {
  const Int64 Max = std::numeric_limits<Int64>::max();
  const struct {
    const char* Name;
    std::function<void(TStream&)> Step;
  } cases[] = {
      {"Seek(INT64_MAX) then Write", [&](TStream& s) { s.Seek(Max, soBeginning); s.WriteBuffer("x", 1); }},
      {"Seek(2^40) then Write", [](TStream& s) { s.Seek(Int64(1) << 40, soBeginning); s.WriteBuffer("x", 1); }},
      {"Seek from the current position past the limit",
       [](TStream& s) { s.Seek(MaxMemoryStreamSize, soBeginning); s.Seek(1, soCurrent); }},
      {"Write across the limit", [](TStream& s) { s.Seek(MaxMemoryStreamSize - 1, soBeginning); s.WriteBuffer("xy", 2); }},
      {"SetSize(2^40)", [](TStream& s) { s.SetSize(Int64(1) << 40); }},
  };
  for (const auto& c : cases) {
    // Kind 0 is an empty memory stream, kind 1 a string stream holding "abc"; a size of at most 3
    // afterwards shows the failed step grew nothing.
    for (int kind = 0; kind < 2; ++kind) {
      SCOPED_TRACE(std::string(c.Name) + (kind ? " (string)" : " (memory)"));
      std::unique_ptr<TStream> s;
      if (kind) s = std::make_unique<TStringStream>("abc");
      else s = std::make_unique<TMemoryStream>();
      EXPECT_THROW(c.Step(*s), EStreamError);
      EXPECT_LE(s->Size(), 3);
    }
  }
  // The limit itself is a position one may stand on and read nothing from.
  TMemoryStream m;
  EXPECT_EQ(m.Seek(MaxMemoryStreamSize, soBeginning), MaxMemoryStreamSize);
  char c;
  // The limit lies past the end of the empty stream, so the read returns 0.
  EXPECT_EQ(m.Read(&c, 1), 0);
}

TEST(Stream, WriteBufferRaisesWhenTheStreamRefuses) {
  TFullStream full;
  // Fills all 3 bytes of room; the next write gets 0 of 1 byte accepted.
  full.WriteBuffer("abc", 3);
  try {
    full.WriteBuffer("d", 1);
    FAIL() << "no exception";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message, u"Stream write error");
  }
}

TEST(Stream, CopyFrom) {
  TStringStream source("0123456789");
  TMemoryStream dest;
  source.SetPosition(3);
  // Copies 4 bytes starting at the source's position 3.
  EXPECT_EQ(dest.CopyFrom(&source, 4), 4);
  EXPECT_EQ(Bytes(dest), "3456");
  // A count of 0 rewinds the source and copies all 10 bytes, appended after dest's position 4.
  EXPECT_EQ(dest.CopyFrom(&source, 0), 10) << "0 copies the whole source";
  EXPECT_EQ(Bytes(dest), "345601234567" "89");
  source.SetPosition(8);
  // From source position 8 only 2 of the 5 bytes exist.
  EXPECT_THROW(dest.CopyFrom(&source, 5), EReadError);

  // Larger than one copy chunk.
  std::string big(200000, 'x');
  // A single marker checks that the chunks are joined in order and none is skipped.
  big[123456] = 'y';
  TStringStream bigSource(big);
  TStringStream bigDest;
  bigDest.CopyFrom(&bigSource, 0);
  EXPECT_EQ(bigDest.DataString(), big);
}

TEST(MemoryStream, FilesAndClear) {
  String path = TempPath("korvane_memory_stream.bin");
  TMemoryStream out;
  std::string data("a\0b\xFF", 4);
  out.WriteBuffer(data.data(), 4);
  out.SaveToFile(path);

  TMemoryStream in;
  in.WriteBuffer("old", 3);
  // The loaded bytes replace "old" entirely and the position returns to 0.
  in.LoadFromFile(path);
  EXPECT_EQ(Bytes(in), data);
  EXPECT_EQ(in.Position(), 0);
  in.Clear();
  EXPECT_EQ(in.Size(), 0);
  // Clear releases the block, so Memory() is null, not merely a size of 0.
  EXPECT_EQ(in.Memory(), nullptr);
  std::remove(StringToUTF8(path).c_str());

  // A failed load leaves the stream as it was.
  TMemoryStream keep;
  keep.WriteBuffer("kept", 4);
  // Opening fails before anything is replaced, so "kept" survives.
  EXPECT_THROW(keep.LoadFromFile(TempPath("korvane_no_such_file.bin")), EFOpenError);
  EXPECT_EQ(Bytes(keep), "kept");
}

TEST(FileStream, OpenModesAndErrors) {
  String path = TempPath("korvane_file_stream.bin");
  {
    TFileStream create(path, fmCreate | fmShareExclusive);
    create.WriteBuffer("abcdef", 6);
  }
  {
    TFileStream read(path, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(read.Size(), 6);
    // Write on a read-only file reports 0 bytes, which makes WriteBuffer raise.
    EXPECT_EQ(read.Write("z", 1), 0) << "a read-only file takes nothing";
    EXPECT_THROW(read.WriteBuffer("z", 1), EWriteError);
  }
  {
    TFileStream write(path, fmOpenWrite);
    // Overwrites only the first two bytes, giving "XYcdef".
    write.WriteBuffer("XY", 2);  // no truncation on open
  }
  {
    TFileStream both(path, fmOpenReadWrite);
    char buf[6];
    both.ReadBuffer(buf, 6);
    EXPECT_EQ(std::string(buf, 6), "XYcdef");
    EXPECT_EQ(both.FileName(), path);
  }
  {
    TFileStream again(path, fmCreate);  // create truncates
    EXPECT_EQ(again.Size(), 0);
  }
  std::remove(StringToUTF8(path).c_str());

  // Failure cases: a missing file, a file in a directory that does not exist, a directory opened
  // as a file, and an empty name.
  struct Case {
    String Name;
    Word Mode;
    std::function<bool(const Exception&)> IsRightKind;
    const char16_t* Begins;
  } cases[] = {
      {TempPath("korvane_missing.bin"), fmOpenRead,
       [](const Exception& e) { return dynamic_cast<const EFOpenError*>(&e) != nullptr; }, u"Cannot open file \""},
      {u"/nonexistent-dir/x.bin", fmCreate,
       [](const Exception& e) { return dynamic_cast<const EFCreateError*>(&e) != nullptr; }, u"Cannot create file \""},
      {UTF8ToString(::testing::TempDir()), fmOpenRead,
       [](const Exception& e) { return dynamic_cast<const EFOpenError*>(&e) != nullptr; }, u"Cannot open file \""},
      {u"", fmOpenRead,
       [](const Exception& e) { return dynamic_cast<const EFOpenError*>(&e) != nullptr; }, u"Cannot open file \""},
  };
  for (const Case& c : cases) {
    try {
      TFileStream f(c.Name, c.Mode);
      ADD_FAILURE() << StringToUTF8(c.Name) << ": opened";
    } catch (const EFileStreamError& e) {
      EXPECT_TRUE(c.IsRightKind(e)) << StringToUTF8(e.Message);
      // rfind at position 0 returns 0 only when the message starts with the expected prefix.
      EXPECT_EQ(e.Message.rfind(c.Begins, 0), 0u) << StringToUTF8(e.Message);
      // The message must hold the name in quotes followed by ". " and a reason.
      EXPECT_NE(e.Message.find(c.Name + u"\". "), String::npos) << "names the file and gives a reason";
    }
  }
}

TEST(StringStream, DataStringAndStrings) {
  TStringStream s("abc");
  // ReadString returns at most what remains: 2 bytes, then the last 1 of the 10 asked for, then
  // nothing for a negative count.
  EXPECT_EQ(s.ReadString(2), "ab");
  EXPECT_EQ(s.ReadString(10), "c");
  EXPECT_EQ(s.ReadString(-1), "");
  s.WriteString("de");
  EXPECT_EQ(s.DataString(), "abcde");
  s.SetPosition(1);
  // Overwrites one byte at position 1 and leaves the rest.
  s.WriteString("X");
  EXPECT_EQ(s.DataString(), "aXcde") << "writing in the middle keeps the tail";
}

TEST(BinaryStreams, RoundTripOfEveryWidthIsLittleEndian) {
  TMemoryStream s;
  TBinaryWriter w(&s);
  w.WriteBoolean(true);
  w.WriteByte(0xAB);
  w.WriteShortInt(-2);
  w.WriteSmallInt(-300);
  w.WriteWord(0xBEEF);
  w.WriteInteger(-123456789);
  w.WriteCardinal(0xDEADBEEF);
  w.WriteInt64(std::numeric_limits<Int64>::min());
  w.WriteSingle(1.5f);
  w.WriteDouble(-0.1);
  w.WriteAnsiString(std::string("a\0b", 3));
  w.WriteWideString(u"名x");
  w.WriteAnsiString("");
  w.WriteDouble(std::numeric_limits<double>::quiet_NaN());

  s.SetPosition(0);
  TBinaryReader r(&s);
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_EQ(r.ReadByte(), 0xAB);
  EXPECT_EQ(r.ReadShortInt(), -2);
  EXPECT_EQ(r.ReadSmallInt(), -300);
  EXPECT_EQ(r.ReadWord(), 0xBEEF);
  EXPECT_EQ(r.ReadInteger(), -123456789);
  EXPECT_EQ(r.ReadCardinal(), 0xDEADBEEFu);
  EXPECT_EQ(r.ReadInt64(), std::numeric_limits<Int64>::min());
  EXPECT_EQ(r.ReadSingle(), 1.5f);
  EXPECT_EQ(r.ReadDouble(), -0.1);
  EXPECT_EQ(r.ReadAnsiString(), std::string("a\0b", 3));
  EXPECT_EQ(r.ReadWideString(), u"名x");
  EXPECT_EQ(r.ReadAnsiString(), "");
  EXPECT_TRUE(std::isnan(r.ReadDouble()));
  // Every value was read back and the reader ended exactly at the end of the stream.
  EXPECT_EQ(s.Position(), s.Size());

  // The byte layout is fixed.
  TMemoryStream fixed;
  TBinaryWriter fw(&fixed);
  fw.WriteInteger(0x01020304);
  fw.WriteSmallInt(-2);
  fw.WriteWideString(u"A");
  fw.WriteDouble(1.0);
  // Layout: 04 03 02 01, then FE FF for -2, a 4-byte length of 1 (characters, not bytes) followed
  // by 'A' 00 in UTF-16LE, then 1.0 as 00 00 00 00 00 00 F0 3F; 4+2+4+2+8 = 20 bytes.
  EXPECT_EQ(Bytes(fixed), std::string("\x04\x03\x02\x01\xFE\xFF\x01\0\0\0A\0\0\0\0\0\0\0\xF0\x3F", 20));
}

// Cases: a 4-byte integer from 3 bytes, a double from none, a length of -1, a length of 16 with 3
// bytes after it, a length of 0x7FFFFFFF wide characters, and 2 wide characters (4 bytes) with
// only 3 bytes following.
TEST(BinaryStreams, ShortOrCorruptInputRaisesReadError) {
  struct Case {
    const char* What;
    std::string Bytes;
    std::function<void(TBinaryReader&)> Read;
  } cases[] = {
      {"integer from 3 bytes", std::string("\1\2\3", 3), [](TBinaryReader& r) { r.ReadInteger(); }},
      {"double from nothing", "", [](TBinaryReader& r) { r.ReadDouble(); }},
      {"negative string length", std::string("\xFF\xFF\xFF\xFF", 4), [](TBinaryReader& r) { r.ReadAnsiString(); }},
      {"string longer than the stream", std::string("\x10\0\0\0abc", 7), [](TBinaryReader& r) { r.ReadAnsiString(); }},
      {"huge wide string", std::string("\xFF\xFF\xFF\x7F", 4), [](TBinaryReader& r) { r.ReadWideString(); }},
      {"wide string of odd bytes", std::string("\2\0\0\0abc", 7), [](TBinaryReader& r) { r.ReadWideString(); }},
  };
  for (const Case& c : cases) {
    TStringStream s(c.Bytes);
    TBinaryReader r(&s);
    try {
      c.Read(r);
      ADD_FAILURE() << c.What << ": no exception";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message, u"Stream read error") << c.What;
    }
  }
}

namespace {

// A read-only view of a byte string, without copying it.
class TBytesView : public TCustomMemoryStream {
public:
  // Points at the string's own bytes without copying, so the string must outlive the view; writes
  // are refused, as the test below checks.
  explicit TBytesView(const RawByteString& Bytes) { SetPointer(const_cast<char*>(Bytes.data()), Bytes.size()); }
};

}  // namespace

TEST(CustomMemoryStream, ViewsMemoryAndRefusesWrites) {
  RawByteString text = "picture";
  TBytesView view(text);
  EXPECT_EQ(view.Memory(), text.data());
  EXPECT_EQ(view.Size(), 7);
  EXPECT_EQ(view.Write("x", 1), 0);
  EXPECT_THROW(view.WriteBuffer("x", 1), EWriteError);
  view.SetPosition(3);
  TStringStream copy;
  copy.CopyFrom(&view, 4);
  EXPECT_EQ(copy.DataString(), "ture");
  // Reading through the view left the viewed string unchanged.
  EXPECT_EQ(text, "picture");

  RawByteString empty;
  TBytesView none(empty);
  // An empty source gives a null Memory(), and reading from it returns 0.
  EXPECT_EQ(none.Memory(), nullptr);
  char c;
  EXPECT_EQ(none.Read(&c, 1), 0);
}

TEST(Filers, ReaderAndWriterPassRawBytesAndKeepThePosition) {
  TMemoryStream s;
  {
    TWriter writer(&s);
    Integer values[] = {7, -1};
    writer.Write(values, sizeof values);
    // The two 4-byte integers were written as 8 raw bytes.
    EXPECT_EQ(writer.Position(), 8);
  }
  s.SetPosition(0);
  TReader reader(&s);
  Integer first = 0;
  reader.Read(&first, 4);
  EXPECT_EQ(first, 7);
  // The reader consumed exactly the 4 bytes asked for, with nothing buffered ahead.
  EXPECT_EQ(s.Position(), 4) << "nothing is read ahead";
  Integer rest[2];
  // Only 4 bytes remain, so reading 8 raises.
  EXPECT_THROW(reader.Read(rest, 8), EReadError);
}

namespace {
// An object with properties of its own form: each a text kept as raw bytes;
// one without data (empty) is not written.
class TTwoTexts : public TPersistent {
  KORVANE_CLASS(TTwoTexts, TPersistent)
  void DefineProperties(TFiler* AFiler) override {
    Define(AFiler, u"First", First);
    Define(AFiler, u"Second", Second);
  }
  RawByteString First, Second;

private:
  // Registers one binary property: the first lambda reads it, the second writes it, and the last
  // argument says whether there is data to write, so an empty text is skipped.
  static void Define(TFiler* AFiler, const String& AName, RawByteString& AText) {
    AFiler->DefineBinaryProperty(
        AName,
        [&AText](TStream* AStream) {
          // Takes everything from the position to the end. This works only if the stream passed in
          // ends where this property's bytes end; the round-trip test checks that by finding the
          // trailing "tail" intact.
          AText.assign(size_t(AStream->Size() - AStream->Position()), '\0');
          AStream->ReadBuffer(AText.data(), Integer(AText.size()));
        },
        [&AText](TStream* AStream) { AStream->WriteBuffer(AText.data(), Integer(AText.size())); },
        !AText.empty());
  }
};
}  // namespace

TEST(Filers, DefinedPropertiesRoundTripAndAForeignOrDamagedListRaises) {
  struct TCase {
    const char* Name;
    RawByteString First, Second;
  };
  // With an empty First nothing is written for it, so the target keeps its earlier "old".
  const TCase Cases[] = {{"both", "abc", "de"}, {"only the second", "", "xyz"}, {"none", "", ""}};
  for (const TCase& Case : Cases) {
    TStringStream s;
    TTwoTexts Source;
    Source.First = Case.First;
    Source.Second = Case.Second;
    TWriter(&s).WriteProperties(&Source);
    // Bytes after the list show whether ReadProperties stopped at the list's end.
    s.WriteString("tail");
    s.SetPosition(0);
    TTwoTexts Target;
    Target.First = "old";
    TReader(&s).ReadProperties(&Target);
    // Each reader saw only its own bytes, and the list's end was found.
    EXPECT_EQ(Target.First, Case.First.empty() ? "old" : Case.First) << Case.Name;
    EXPECT_EQ(Target.Second, Case.Second) << Case.Name;
    EXPECT_EQ(s.ReadString(4), "tail") << Case.Name;
  }

  // A property the object does not define, and a byte count past the end.
  TStringStream Foreign;
  TBinaryWriter Writer(&Foreign);
  // A property named Third with a byte count of 0, then an empty name closing the list.
  Writer.WriteWideString(u"Third");
  Writer.WriteInteger(0);
  Writer.WriteWideString(String());
  TStringStream Damaged;
  TBinaryWriter(&Damaged).WriteWideString(u"First");
  // Claims 100 bytes of data, but only "abc" follows.
  TBinaryWriter(&Damaged).WriteInteger(100);
  Damaged.WriteString("abc");
  for (TStringStream* s : {&Foreign, &Damaged}) {
    s->SetPosition(0);
    TTwoTexts Target;
    try {
      TReader(s).ReadProperties(&Target);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& E) {
      // The unknown name is reported by its own message; the short data gives the plain read
      // error.
      EXPECT_EQ(E.Message, String(s == &Foreign ? u"Property Third does not exist" : u"Stream read error"));
    }
    // Neither failure stores anything in First.
    EXPECT_TRUE(Target.First.empty());
  }
}
