/*
 * Implements byte streams over memory blocks, byte strings and POSIX file descriptors,
 * little-endian typed readers and writers, and the filers that stream an object's self-defined
 * binary properties. Each stream supplies Read, Write and Seek. TStream builds exact-count
 * ReadBuffer and WriteBuffer, CopyFrom and Size on those three, and the typed readers, writers and
 * filers use only these. Memory and string streams share helpers that keep positions and sizes
 * within MaxMemoryStreamSize, so Integer counts and Int64 sums cannot overflow. A short Read or a
 * refused Write becomes EReadError or EWriteError in the buffer calls.
 */
#include "platform/rtl/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"

namespace {

// The largest single transfer in CopyFrom, SaveToStream and LoadFromStream. Bulk copies go in
// pieces of this size, so each count fits an Integer and CopyFrom never allocates more than 64
// KiB.
constexpr Integer CopyChunk = 64 * 1024;

[[noreturn]] void InvalidPosition() { throw EStreamError(u"Invalid stream position"); }

[[noreturn]] void TooLarge() { throw EStreamError(u"Stream too large"); }

// The position Seek arrives at in a memory or string stream, checked
// against the start and the size limit. Current and Size are within the
// limit, so the sum cannot overflow once Offset is.
Int64 SeekTarget(Int64 Offset, TSeekOrigin Origin, Int64 Current, Int64 Size) {
  Int64 base = Origin == soBeginning ? 0 : (Origin == soCurrent ? Current : Size);
  // Bounding Offset first keeps base + Offset within Int64. Example: Size 10, soEnd and Offset -4
  // give 6; Offset -11 gives -1 and raises. A target past the end is allowed.
  if (Offset > MaxMemoryStreamSize || Offset < -MaxMemoryStreamSize) InvalidPosition();
  Int64 target = base + Offset;
  if (target < 0 || target > MaxMemoryStreamSize) InvalidPosition();
  return target;
}

// The end of a write of Count bytes at Position, within the limit.
Int64 WriteEnd(Int64 Position, Integer Count) {
  // The test is a subtraction so it cannot overflow itself; Position is at most the limit, so the
  // right side is never negative. Example: at Position 0x7FFFFFF0, Count 0xF ends exactly at the
  // limit; Count 0x10 raises.
  if (Count > MaxMemoryStreamSize - Position) TooLarge();
  return Position + Count;
}

void CheckSize(Int64 Size) {
  if (Size < 0) throw EStreamError(u"Invalid stream size");
  if (Size > MaxMemoryStreamSize) TooLarge();
}

// Reads up to Count bytes of Data from Position on (a memory block or string).
template <class Bytes>
Integer ReadFrom(const Bytes& Data, Int64& Position, void* Buffer, Integer Count) {
  Int64 size = static_cast<Int64>(Data.size());
  // A position past the end, left there by Seek, reads as the end: 0 bytes, and Position is
  // untouched.
  if (Count <= 0 || Position >= size) return 0;
  Integer n = static_cast<Integer>(std::min<Int64>(Count, size - Position));
  std::memcpy(Buffer, Data.data() + Position, n);
  Position += n;
  return n;
}

// Writes Count bytes into Data at Position, growing it as needed.
template <class Bytes>
Integer WriteTo(Bytes& Data, Int64& Position, const void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  Int64 end = WriteEnd(Position, Count);
  // Only grows, so a write inside the data keeps its size. A position past the end makes resize
  // fill the gap before the copy.
  if (end > static_cast<Int64>(Data.size())) Data.resize(static_cast<size_t>(end));
  std::memcpy(Data.data() + Position, Buffer, Count);
  Position = end;
  return Count;
}

String SystemReason(int error) { return UTF8ToString(std::strerror(error)); }

}  // namespace

// ---- TStream --------------------------------------------------------------------------

void TStream::ReadBuffer(void* Buffer, Integer Count) {
  auto* p = static_cast<unsigned char*>(Buffer);
  // Read may answer fewer bytes than asked, as a file can, so this loops until Count is met. An
  // answer of 0 means the end or an error; bytes already taken stay consumed.
  while (Count > 0) {
    Integer n = Read(p, Count);
    if (n <= 0) throw EReadError(u"Stream read error");
    p += n;
    Count -= n;
  }
}

void TStream::WriteBuffer(const void* Buffer, Integer Count) {
  auto* p = static_cast<const unsigned char*>(Buffer);
  while (Count > 0) {
    Integer n = Write(p, Count);
    // A memory stream that refuses writes answers 0, so this raises on the first call.
    if (n <= 0) throw EWriteError(u"Stream write error");
    p += n;
    Count -= n;
  }
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  // Count 0 or less means the whole Source, which is rewound first, so its old position is lost.
  if (Count <= 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  // The buffer is only as large as the first piece, and an empty Source makes the loop never run.
  // Example: Count 150000 copies 65536, 65536, then 18928 bytes.
  std::vector<unsigned char> buffer(static_cast<size_t>(std::min<Int64>(Count, CopyChunk)));
  for (Int64 left = Count; left > 0;) {
    Integer n = static_cast<Integer>(std::min<Int64>(left, CopyChunk));
    Source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return Count;
}

Int64 TStream::Position() { return Seek(0, soCurrent); }

void TStream::SetPosition(Int64 Value) { Seek(Value, soBeginning); }

// Seeks to the end and back, so the position is unchanged. Memory and string streams override this
// with their stored size.
Int64 TStream::Size() {
  Int64 position = Seek(0, soCurrent);
  Int64 size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::SetSize(Int64) { throw EStreamError(u"Stream size cannot be changed"); }

// ---- TCustomMemoryStream -------------------------------------------------------------

Integer TCustomMemoryStream::Read(void* Buffer, Integer Count) {
  // Reads straight from the block set by SetPointer. Past the end it gives 0, which ReadBuffer
  // turns into EReadError.
  if (Count <= 0 || FPosition >= FSize) return 0;
  Integer n = static_cast<Integer>(std::min<Int64>(Count, FSize - FPosition));
  std::memcpy(Buffer, static_cast<const Byte*>(FMemory) + FPosition, n);
  FPosition += n;
  return n;
}

// Answering 0 makes WriteBuffer raise EWriteError.
Integer TCustomMemoryStream::Write(const void*, Integer) { return 0; }

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  FPosition = SeekTarget(Offset, Origin, FPosition, FSize);
  return FPosition;
}

void TCustomMemoryStream::SetPointer(void* Ptr, Int64 Size) {
  // A size of 0 or less gives an empty stream with no block, so Memory() is nullptr whenever the
  // stream is empty.
  FMemory = Size > 0 ? Ptr : nullptr;
  FSize = Size > 0 ? Size : 0;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  const Byte* data = static_cast<const Byte*>(FMemory);
  // Writes the whole block whatever the position, and leaves the position unchanged.
  for (Int64 done = 0; done < FSize;) {
    Integer n = static_cast<Integer>(std::min<Int64>(FSize - done, CopyChunk));
    Stream->WriteBuffer(data + done, n);
    done += n;
  }
}

void TCustomMemoryStream::SaveToFile(const String& FileName) {
  // fmCreate truncates an existing file. The file closes when it leaves scope, also when a write
  // raises.
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}

// ---- TMemoryStream --------------------------------------------------------------------

TMemoryStream::~TMemoryStream() = default;

void TMemoryStream::Adopt(std::vector<Byte>&& Data) {
  FData = std::move(Data);
  SetPointer(FData.data(), static_cast<Int64>(FData.size()));
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  Int64 end = WriteEnd(FPosition, Count);
  // Only a growing write resizes. Re-pointing the base is needed because resize may move the
  // block, which also invalidates earlier Memory() pointers. A gap left by seeking past the end
  // becomes zero bytes.
  if (end > Size()) {
    FData.resize(static_cast<size_t>(end));
    SetPointer(FData.data(), end);
  }
  std::memcpy(FData.data() + FPosition, Buffer, Count);
  FPosition = end;
  return Count;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  CheckSize(NewSize);
  FData.resize(static_cast<size_t>(NewSize));
  SetPointer(FData.data(), NewSize);
  // Example: position 100 and NewSize 40 leave the position at 40; growing leaves it alone.
  FPosition = std::min(FPosition, NewSize);
}

void TMemoryStream::Clear() {
  Adopt(std::vector<Byte>());
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  Int64 size = Stream->Size();
  // Checked before allocating, so an oversized source raises EStreamError without reserving
  // memory.
  CheckSize(size);
  std::vector<Byte> data(static_cast<size_t>(size));
  for (Int64 done = 0; done < size;) {
    Integer n = static_cast<Integer>(std::min<Int64>(size - done, CopyChunk));
    Stream->ReadBuffer(data.data() + done, n);
    done += n;
  }
  Adopt(std::move(data));  // nothing is replaced when the read fails
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

// ---- TFileStream ----------------------------------------------------------------------

TFileStream::TFileStream(const String& AFileName, Word Mode) : FFileName(AFileName) {
  std::string path = StringToUTF8(AFileName);
  // fmCreate sets all of 0xFF00, so it is tested as a whole. Otherwise the low two bits pick the
  // access, and the share bits are ignored. Example: fmOpenRead | fmShareDenyWrite is 0x0020,
  // whose low bits 0 give O_RDONLY; low bits 3 also give read-only.
  bool create = (Mode & fmCreate) == fmCreate;
  int flags = O_CLOEXEC;
  if (create)
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  else
    switch (Mode & 0x3) {
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: flags |= O_RDONLY; break;
    }
  int error = 0;
  // An empty path, or one with an embedded NUL that c_str would cut short, is refused as ENOENT
  // without calling open.
  if (path.empty() || path.find('\0') != std::string::npos) {
    error = ENOENT;
  } else {
    // Retried while a signal interrupts it. Mode 0666, less the process umask, applies only when a
    // file is created.
    do FHandle = ::open(path.c_str(), flags, 0666);
    while (FHandle < 0 && errno == EINTR);
    if (FHandle < 0) error = errno;
  }
  struct stat info;
  // open can succeed on a directory for reading, so the handle is checked and closed, and EISDIR
  // is reported. If fstat itself fails, the handle is kept.
  if (FHandle >= 0 && ::fstat(FHandle, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    error = EISDIR;
  }
  if (FHandle < 0) {
    String text = u"\"" + AFileName + u"\". " + SystemReason(error);
    if (create) throw EFCreateError(u"Cannot create file " + text);
    throw EFOpenError(u"Cannot open file " + text);
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

Integer TFileStream::Read(void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  ssize_t n;
  // Interrupted calls are retried. Any other error answers 0 like end of file, so ReadBuffer
  // raises EReadError and errno is not reported.
  do n = ::read(FHandle, Buffer, static_cast<size_t>(Count));
  while (n < 0 && errno == EINTR);
  return n < 0 ? 0 : static_cast<Integer>(n);
}

Integer TFileStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  ssize_t n;
  do n = ::write(FHandle, Buffer, static_cast<size_t>(Count));
  while (n < 0 && errno == EINTR);
  // A partial write answers its count, and WriteBuffer writes the rest.
  return n < 0 ? 0 : static_cast<Integer>(n);
}

Int64 TFileStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  int whence = Origin == soBeginning ? SEEK_SET : (Origin == soCurrent ? SEEK_CUR : SEEK_END);
  // lseek allows positions past the end. A failure, such as a target before the start, raises
  // EStreamError.
  off_t result = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
  if (result < 0) InvalidPosition();
  return static_cast<Int64>(result);
}

void TFileStream::SetSize(Int64 NewSize) {
  // A negative size is refused before ftruncate is called.
  if (NewSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError(u"Cannot change the size of file \"" + FFileName + u"\"");
  // ftruncate leaves the file offset alone, so a position past the new end is brought back to it.
  if (Position() > NewSize) SetPosition(NewSize);
}

// ---- TStringStream --------------------------------------------------------------------

Integer TStringStream::Read(void* Buffer, Integer Count) {
  return ReadFrom(FDataString, FPosition, Buffer, Count);
}

Integer TStringStream::Write(const void* Buffer, Integer Count) {
  return WriteTo(FDataString, FPosition, Buffer, Count);
}

Int64 TStringStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  FPosition = SeekTarget(Offset, Origin, FPosition, Size());
  return FPosition;
}

void TStringStream::SetSize(Int64 NewSize) {
  CheckSize(NewSize);
  FDataString.resize(static_cast<size_t>(NewSize));
  FPosition = std::min(FPosition, NewSize);
}

RawByteString TStringStream::ReadString(Integer Count) {
  Int64 left = std::max<Int64>(0, Size() - FPosition);
  // The result is sized to what is left, so it holds no padding bytes. Example: size 10, position
  // 7 and Count 5 give 3 bytes. A negative Count or a position past the end gives an empty string.
  RawByteString result(static_cast<size_t>(std::clamp<Int64>(Count, 0, left)), '\0');
  Read(result.data(), static_cast<Integer>(result.size()));
  return result;
}

void TStringStream::WriteString(const RawByteString& AString) {
  WriteBuffer(AString.data(), static_cast<Integer>(AString.size()));
}

// ---- Typed values ---------------------------------------------------------------------

namespace {

template <class T>
void PutLE(TStream* Stream, T Value) {
  static_assert(std::is_integral_v<T>);
  using U = std::make_unsigned_t<T>;
  U u = static_cast<U>(Value);
  unsigned char bytes[sizeof(T)];
  // Shifting the unsigned copy keeps negatives well defined; byte i holds bits 8i to 8i+7.
  // Example: Integer 0x01020304 writes 04 03 02 01, and SmallInt -2 writes FE FF.
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(u >> (8 * i));
  Stream->WriteBuffer(bytes, sizeof(T));
}

template <class T>
T GetLE(TStream* Stream) {
  static_assert(std::is_integral_v<T>);
  using U = std::make_unsigned_t<T>;
  unsigned char bytes[sizeof(T)];
  Stream->ReadBuffer(bytes, sizeof(T));
  U u = 0;
  // Rebuilds the unsigned value low byte first, then converts back to T, so FE FF read as SmallInt
  // gives -2.
  for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<U>(bytes[i]) << (8 * i));
  return static_cast<T>(u);
}

}  // namespace

void TBinaryWriter::WriteBoolean(bool Value) { PutLE<Byte>(FStream, Value ? 1 : 0); }
void TBinaryWriter::WriteByte(Byte Value) { PutLE(FStream, Value); }
void TBinaryWriter::WriteShortInt(ShortInt Value) { PutLE(FStream, Value); }
void TBinaryWriter::WriteSmallInt(SmallInt Value) { PutLE(FStream, Value); }
void TBinaryWriter::WriteWord(Word Value) { PutLE(FStream, Value); }
void TBinaryWriter::WriteInteger(Integer Value) { PutLE(FStream, Value); }
void TBinaryWriter::WriteCardinal(Cardinal Value) { PutLE(FStream, Value); }
void TBinaryWriter::WriteInt64(Int64 Value) { PutLE(FStream, Value); }

void TBinaryWriter::WriteSingle(float Value) {
  std::uint32_t bits;
  // Copying the bits avoids aliasing trouble. Writing them as an integer fixes the byte order
  // whatever the host's.
  std::memcpy(&bits, &Value, sizeof bits);
  PutLE(FStream, bits);
}

void TBinaryWriter::WriteDouble(double Value) {
  std::uint64_t bits;
  std::memcpy(&bits, &Value, sizeof bits);
  PutLE(FStream, bits);
}

void TBinaryWriter::WriteAnsiString(const RawByteString& Value) {
  // The length prefix is one Integer, so a longer string raises before anything is written.
  if (Value.size() > static_cast<size_t>(std::numeric_limits<Integer>::max()))
    throw EWriteError(u"Stream write error");
  WriteInteger(static_cast<Integer>(Value.size()));
  FStream->WriteBuffer(Value.data(), static_cast<Integer>(Value.size()));
}

void TBinaryWriter::WriteWideString(const String& Value) {
  // Half the Integer range, because the byte count 2n must also fit an Integer.
  if (Value.size() > static_cast<size_t>(std::numeric_limits<Integer>::max() / 2))
    throw EWriteError(u"Stream write error");
  WriteInteger(static_cast<Integer>(Value.size()));
  std::string bytes(Value.size() * 2, '\0');
  // Example: u"A" is written as 01 00 00 00 then 41 00. An empty string is just four zero bytes,
  // which WriteProperties uses as its end mark.
  for (size_t i = 0; i < Value.size(); ++i) {
    bytes[2 * i] = static_cast<char>(Value[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(Value[i] >> 8);
  }
  FStream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

void TBinaryWriter::WriteBytes(const void* Buffer, Integer Count) { FStream->WriteBuffer(Buffer, Count); }

bool TBinaryReader::ReadBoolean() { return GetLE<Byte>(FStream) != 0; }
Byte TBinaryReader::ReadByte() { return GetLE<Byte>(FStream); }
ShortInt TBinaryReader::ReadShortInt() { return GetLE<ShortInt>(FStream); }
SmallInt TBinaryReader::ReadSmallInt() { return GetLE<SmallInt>(FStream); }
Word TBinaryReader::ReadWord() { return GetLE<Word>(FStream); }
Integer TBinaryReader::ReadInteger() { return GetLE<Integer>(FStream); }
Cardinal TBinaryReader::ReadCardinal() { return GetLE<Cardinal>(FStream); }
Int64 TBinaryReader::ReadInt64() { return GetLE<Int64>(FStream); }

float TBinaryReader::ReadSingle() {
  std::uint32_t bits = GetLE<std::uint32_t>(FStream);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double TBinaryReader::ReadDouble() {
  std::uint64_t bits = GetLE<std::uint64_t>(FStream);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void TBinaryReader::CheckLength(Integer Length, Integer UnitSize) {
  if (Length < 0) throw EReadError(u"Stream read error");
  Int64 left = FStream->Size() - FStream->Position();
  // The product is taken in Int64, so it cannot overflow. Example: count 1000 of 2-byte units with
  // 1500 bytes left needs 2000 and raises.
  if (static_cast<Int64>(Length) * UnitSize > left) throw EReadError(u"Stream read error");
}

RawByteString TBinaryReader::ReadAnsiString() {
  Integer length = ReadInteger();
  CheckLength(length, 1);
  RawByteString result(static_cast<size_t>(length), '\0');
  FStream->ReadBuffer(result.data(), length);
  return result;
}

String TBinaryReader::ReadWideString() {
  Integer count = ReadInteger();
  CheckLength(count, 2);
  std::string bytes(static_cast<size_t>(count) * 2, '\0');
  FStream->ReadBuffer(bytes.data(), count * 2);
  String result(static_cast<size_t>(count), u'\0');
  for (size_t i = 0; i < result.size(); ++i)
    result[i] = static_cast<Char>(static_cast<unsigned char>(bytes[2 * i]) |
                                  (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return result;
}

void TBinaryReader::ReadBytes(void* Buffer, Integer Count) { FStream->ReadBuffer(Buffer, Count); }

// ---- Filers ------------------------------------------------------------------------------

void TFiler::DefineBinaryProperty(const String&, const TStreamProc&, const TStreamProc&, bool) {}

void TWriter::WriteProperties(TPersistent* AInstance) {
  // AInstance calls back DefineBinaryProperty once for each property it streams.
  AInstance->DefineProperties(this);
  TBinaryWriter(Stream()).WriteWideString(String());
}

void TWriter::DefineBinaryProperty(const String& AName, const TStreamProc&, const TStreamProc& AWriteData,
                                   bool AHasData) {
  // A property without data, or without a writer, is left out of the stream entirely.
  if (!AHasData || !AWriteData) return;
  // The bytes go to a stream of their own first: their count comes before them.
  TMemoryStream Data;
  AWriteData(&Data);
  if (Data.Size() > std::numeric_limits<Integer>::max()) throw EWriteError(u"Stream write error");
  TBinaryWriter Writer(Stream());
  Writer.WriteWideString(AName);
  Writer.WriteInteger(static_cast<Integer>(Data.Size()));
  // For an empty property Memory() is nullptr, but a count of 0 makes WriteBuffer do nothing.
  Writer.WriteBytes(Data.Memory(), static_cast<Integer>(Data.Size()));
}

void TReader::ReadProperties(TPersistent* AInstance) {
  TBinaryReader Reader(Stream());
  for (String Name = Reader.ReadWideString(); !Name.empty(); Name = Reader.ReadWideString()) {
    const Integer Count = Reader.ReadInteger();
    // Checked against what is left, so a damaged count raises before anything is copied.
    if (Count < 0 || Count > Stream()->Size() - Stream()->Position()) throw EReadError(u"Stream read error");
    TMemoryStream Data;
    // The test matters: CopyFrom with Count 0 would rewind the outer stream and copy all of it.
    if (Count > 0) Data.CopyFrom(Stream(), Count);
    // CopyFrom leaves Data at its end, so it is rewound for the property's reader.
    Data.SetPosition(0);
    FPropName = Name;
    FPropData = &Data;
    FPropFound = false;
    // Whatever the reader leaves unread is dropped, because the outer stream is already past all
    // Count bytes.
    AInstance->DefineProperties(this);
    // Cleared so that a DefineBinaryProperty call outside this loop finds no property to hand out.
    FPropData = nullptr;
    if (!FPropFound) throw EReadError(u"Property " + Name + u" does not exist");
  }
}

void TReader::DefineBinaryProperty(const String& AName, const TStreamProc& AReadData, const TStreamProc&, bool) {
  // Only the first definition matching the name gets the bytes; later ones with the same name are
  // skipped.
  if (!FPropData || FPropFound || AName != FPropName || !AReadData) return;
  FPropFound = true;
  AReadData(FPropData);
}
