/*
 * Keeps record values column by column: each value definition owns a byte column of fixed-size
 * data areas indexed by slot, one bit per slot telling whether a value is present, and, when it
 * keeps text, a column of text holders. The storage maps record indexes to slots, non-negative
 * ones through the normal table and negative ones through the internal table, makes a slot on
 * first need and reuses freed ones. Value type classes convert between a Variant and the raw area:
 * fixed-size types keep the value itself, while the string and variant types keep a pointer to a
 * heap holder that the column owns. Definition lists lay their columns out again when definitions
 * are added or removed or their effective stored state changes, and each definition added to the
 * public list gets a twin in the internal list. A registry of the value type classes is filled at
 * start-up and emptied at the end of the program.
 */
#include "data/cxDataStorage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "data/cxVariants.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/lists.h"

namespace {

// Copies sizeof(T) bytes out of the area with memcpy, so the area need not be aligned for T.
template <class T>
T LoadValue(const void* AArea) {
  T Value;
  std::memcpy(&Value, AArea, sizeof(T));
  return Value;
}

// Counterpart of LoadValue: writes the bytes of AValue into the area without needing alignment.
template <class T>
void StoreValue(void* AArea, const T& AValue) {
  std::memcpy(AArea, &AValue, sizeof(T));
}

// Areas of pointer-held types and text holder slots contain a raw pointer; it reads back as null
// while the area is still zeroed.
template <class T>
T* LoadPointer(const void* AArea) {
  return LoadValue<T*>(AArea);
}

// Three-way comparison built only on operator<, e.g. Order(3, 5) is -1 and Order(5, 3) is 1; two
// values neither below the other, such as a NaN against anything, give 0.
template <class T>
Integer Order(const T& A, const T& B) {
  return A < B ? -1 : (B < A ? 1 : 0);
}

// Nil holders first, two nil holders equal.
template <class T>
bool CompareHolders(const void* P, const void* Q, Integer& AResult) {
  // With both holders present the caller must compare their contents itself, so false is returned
  // and AResult is left untouched.
  if (P && Q) return false;
  // A present holder sorts after a missing one: P null and Q set gives -1, P set and Q null gives
  // 1, both null give 0.
  AResult = P ? 1 : (Q ? -1 : 0);
  return true;
}

// Area size of every pointer-held type, and the size ColumnBytes adds for a column that keeps a
// text holder.
constexpr Integer PointerSize = Integer(sizeof(void*));

}  // namespace

// ---- TcxValueTypeMetaClass --------------------------------------------------------------

Integer TcxValueTypeMetaClass::CompareDataAreas(const void* A, const void* B) const {
  // Each metaclass method hands the call to Operations(), the operation table of the concrete
  // value type, so a class reference can be used without an instance.
  return Operations().CompareDataAreas(A, B);
}
void TcxValueTypeMetaClass::ReleaseData(void* AArea) const { Operations().ReleaseData(AArea); }
void TcxValueTypeMetaClass::ReleaseTextHolder(void* AArea) const { Operations().ReleaseTextHolder(AArea); }
Integer TcxValueTypeMetaClass::DataAreaSize() const { return Operations().DataAreaSize(); }
Variant TcxValueTypeMetaClass::DataToVariant(const void* AArea) const { return Operations().DataToVariant(AArea); }
String TcxValueTypeMetaClass::DataToText(const void* AArea) const { return Operations().DataToText(AArea); }
String TcxValueTypeMetaClass::HolderToText(const void* AArea) const { return Operations().HolderToText(AArea); }
void TcxValueTypeMetaClass::LoadData(void* AArea, TStream* AStream) const { Operations().LoadData(AArea, AStream); }
void TcxValueTypeMetaClass::LoadText(void* AArea, TStream* AStream) const { Operations().LoadText(AArea, AStream); }
void TcxValueTypeMetaClass::VariantToData(void* AArea, const Variant& AValue) const {
  Operations().VariantToData(AArea, AValue);
}
void TcxValueTypeMetaClass::TextToHolder(void* AArea, const String& AText) const {
  Operations().TextToHolder(AArea, AText);
}
void TcxValueTypeMetaClass::SaveData(const void* AArea, TStream* AStream) const {
  Operations().SaveData(AArea, AStream);
}
void TcxValueTypeMetaClass::SaveText(const void* AArea, TStream* AStream) const {
  Operations().SaveText(AArea, AStream);
}
String TcxValueTypeMetaClass::TypeCaption() const { return Operations().TypeCaption(); }
Integer TcxValueTypeMetaClass::CompareValuePointers(const void* P, const void* Q) const {
  return Operations().CompareValuePointers(P, Q);
}
Variant TcxValueTypeMetaClass::ValuePointerToVariant(const void* P) const {
  return Operations().ValuePointerToVariant(P);
}
TVarType TcxValueTypeMetaClass::VariantType() const { return Operations().VariantType(); }
bool TcxValueTypeMetaClass::AcceptsVariant(Variant& AValue) const { return Operations().AcceptsVariant(AValue); }
bool TcxValueTypeMetaClass::IsTextType() const { return Operations().IsTextType(); }
const void* TcxValueTypeMetaClass::AreaToValuePointer(const void* AArea) const {
  return Operations().AreaToValuePointer(AArea);
}

// ---- TcxValueType ---------------------------------------------------------------------------

Integer TcxValueType::CompareDataAreas(const void* A, const void* B) const {
  // Each area is first turned into its value pointer, so pointer-held types compare their holders,
  // not the bytes of the area.
  return CompareValuePointers(AreaToValuePointer(A), AreaToValuePointer(B));
}

// The base type keeps nothing in its area (its size is 0), so there is nothing to release.
void TcxValueType::ReleaseData(void*) const {}

// The text holder is owned by the column; it is deleted and the slot set to null, so a second
// release deletes null, which does nothing.
void TcxValueType::ReleaseTextHolder(void* AArea) const {
  delete LoadPointer<String>(AArea);
  StoreValue<String*>(AArea, nullptr);
}

Integer TcxValueType::DataAreaSize() const { return 0; }

Variant TcxValueType::DataToVariant(const void*) const { return Null(); }

// Text goes through the variant form; only a variant conversion error turns into empty text, any
// other exception passes on to the caller.
String TcxValueType::DataToText(const void* AArea) const {
  try {
    return VarToStr(DataToVariant(AArea));
  } catch (const EVariantError&) {
    return String();
  }
}

// A slot whose text was never written holds no holder and reads as empty text.
String TcxValueType::HolderToText(const void* AArea) const {
  const String* Holder = LoadPointer<String>(AArea);
  return Holder ? *Holder : String();
}

// The default stream form is a tagged variant, the same form SaveData writes, so load and save
// stay symmetric for types that do not override both.
void TcxValueType::LoadData(void* AArea, TStream* AStream) const {
  VariantToData(AArea, ReadTaggedVariant(AStream));
}

void TcxValueType::LoadText(void* AArea, TStream* AStream) const {
  TextToHolder(AArea, ReadStreamUTF8String(AStream));
}

void TcxValueType::VariantToData(void*, const Variant&) const {}

// An existing holder is reused; otherwise a new one is allocated and its pointer stored, and it
// stays owned by the slot until ReleaseTextHolder.
void TcxValueType::TextToHolder(void* AArea, const String& AText) const {
  String* Holder = LoadPointer<String>(AArea);
  if (Holder) {
    *Holder = AText;
    return;
  }
  StoreValue(AArea, new String(AText));
}

void TcxValueType::SaveData(const void* AArea, TStream* AStream) const {
  WriteTaggedVariant(AStream, DataToVariant(AArea));
}

void TcxValueType::SaveText(const void* AArea, TStream* AStream) const {
  WriteStreamUTF8String(AStream, HolderToText(AArea));
}

// Builds the caption from the class name: a leading "Tcx" is cut, then the first "ValueType"; e.g.
// TcxIntegerValueType becomes IntegerValueType, then Integer.
String TcxValueType::TypeCaption() const {
  String Result = ClassName();
  if (Result.compare(0, 3, u"Tcx") == 0) Result.erase(0, 3);
  const size_t At = Result.find(u"ValueType");
  if (At != String::npos) Result.erase(At, 9);
  return Result;
}

// The base type compares through variants; the concrete types mostly replace this with a direct
// comparison of their stored values.
Integer TcxValueType::CompareValuePointers(const void* P, const void* Q) const {
  return CompareVariantValues(ValuePointerToVariant(P), ValuePointerToVariant(Q));
}

Variant TcxValueType::ValuePointerToVariant(const void* P) const { return DataToVariant(P); }

TVarType TcxValueType::VariantType() const { return varVariant; }

// Checks that AValue can become this type's variant type and, if so, converts it in place; Null
// and the varVariant type are accepted unchanged.
bool TcxValueType::AcceptsVariant(Variant& AValue) const {
  const TVarType Type = VariantType();
  if (VarIsNull(AValue) || Type == varVariant) return true;
  try {
    // The FMTBcd and SQL time stamp types are each built through their own create function; every
    // other type goes through VarAsType.
    if (Type == VarFMTBcd())
      AValue = VarFMTBcdCreate(VarToBcd(AValue));
    else if (Type == VarSQLTimeStamp())
      AValue = VarSQLTimeStampCreate(VarToSQLTimeStamp(AValue));
    else
      AValue = VarAsType(AValue, Type);
    return true;
  } catch (const EVariantError&) {
    // A conversion error gives false; the assignment never happened, so AValue keeps its old
    // content.
    return false;
  }
}

bool TcxValueType::IsTextType() const { return false; }

// For the base type the area itself is the value pointer; pointer-held types return their holder
// instead.
const void* TcxValueType::AreaToValuePointer(const void* AArea) const { return AArea; }

// ---- Fixed-size types -----------------------------------------------------------------------
// Each fixed-size type holds a plain value of type T in its area.

#define KORVANE_FIXED_TYPE_BASE(Name, T)                                                       \
  void Name::ReleaseData(void*) const {}                                                      \
  Integer Name::DataAreaSize() const { return Integer(sizeof(T)); }                           \
  Variant Name::ValuePointerToVariant(const void* P) const { return DataToVariant(P); }       \
  bool Name::IsTextType() const { return false; }                                             \
  const void* Name::AreaToValuePointer(const void* AArea) const { return AArea; }

// Compared as -1, 0 or 1.
#define KORVANE_FIXED_TYPE_COMMON(Name, T)                                                     \
  KORVANE_FIXED_TYPE_BASE(Name, T)                                                             \
  Integer Name::CompareValuePointers(const void* P, const void* Q) const {                    \
    return Order(LoadValue<T>(P), LoadValue<T>(Q));                                           \
  }

// 16-bit values are compared by their difference, which always fits an Integer.
#define KORVANE_FIXED_TYPE_DIFFERENCE(Name, T)                                                 \
  KORVANE_FIXED_TYPE_BASE(Name, T)                                                             \
  Integer Name::CompareValuePointers(const void* P, const void* Q) const {                    \
    return Integer(LoadValue<T>(P)) - Integer(LoadValue<T>(Q));                               \
  }

// Differences are not limited to -1, 0 and 1, e.g. 5 against 9 gives -4, so callers must test the
// sign of the result only.
KORVANE_FIXED_TYPE_DIFFERENCE(TcxSmallintValueType, SmallInt)
Variant TcxSmallintValueType::DataToVariant(const void* AArea) const { return Variant(LoadValue<SmallInt>(AArea)); }
String TcxSmallintValueType::DataToText(const void* AArea) const { return TcxValueType::DataToText(AArea); }
// SmallInt values are streamed as a raw 16-bit number, not as the tagged variant of the base type.
void TcxSmallintValueType::LoadData(void* AArea, TStream* AStream) const {
  VariantToData(AArea, Variant(ReadStreamSmallInt(AStream)));
}
void TcxSmallintValueType::VariantToData(void* AArea, const Variant& AValue) const {
  // AsInteger gives a full Integer which the SmallInt cast narrows to 16 bits.
  StoreValue(AArea, SmallInt(AValue.AsInteger()));
}
void TcxSmallintValueType::SaveData(const void* AArea, TStream* AStream) const {
  WriteStreamSmallInt(AStream, LoadValue<SmallInt>(AArea));
}
TVarType TcxSmallintValueType::VariantType() const { return varSmallint; }

// Integer values are compared with Order rather than by difference, since the difference of two
// Integers can overflow.
KORVANE_FIXED_TYPE_COMMON(TcxIntegerValueType, Integer)
Variant TcxIntegerValueType::DataToVariant(const void* AArea) const { return Variant(LoadValue<Integer>(AArea)); }
String TcxIntegerValueType::DataToText(const void* AArea) const { return TcxValueType::DataToText(AArea); }
// Streamed as a raw 32-bit integer, read and written by the paired Int32 stream calls.
void TcxIntegerValueType::LoadData(void* AArea, TStream* AStream) const {
  VariantToData(AArea, Variant(ReadStreamInt32(AStream)));
}
void TcxIntegerValueType::VariantToData(void* AArea, const Variant& AValue) const {
  StoreValue(AArea, AValue.AsInteger());
}
void TcxIntegerValueType::SaveData(const void* AArea, TStream* AStream) const {
  WriteStreamInt32(AStream, LoadValue<Integer>(AArea));
}
TVarType TcxIntegerValueType::VariantType() const { return varInteger; }

// Word values compare by difference like SmallInt; 0 against 65535 gives -65535.
KORVANE_FIXED_TYPE_DIFFERENCE(TcxWordValueType, Word)
Variant TcxWordValueType::DataToVariant(const void* AArea) const { return Variant(LoadValue<Word>(AArea)); }
String TcxWordValueType::DataToText(const void* AArea) const { return TcxValueType::DataToText(AArea); }
void TcxWordValueType::LoadData(void* AArea, TStream* AStream) const {
  VariantToData(AArea, Variant(ReadStreamWord(AStream)));
}
void TcxWordValueType::VariantToData(void* AArea, const Variant& AValue) const {
  // The cast to the unsigned Word keeps the value modulo 65536: 70000 becomes 4464 and -1 becomes
  // 65535.
  StoreValue(AArea, Word(AValue.AsInteger()));
}
void TcxWordValueType::SaveData(const void* AArea, TStream* AStream) const {
  WriteStreamWord(AStream, LoadValue<Word>(AArea));
}
TVarType TcxWordValueType::VariantType() const { return varWord; }

// The area is one Byte, 0 for false and anything else for true, so false sorts before true.
KORVANE_FIXED_TYPE_COMMON(TcxBooleanValueType, Byte)
Variant TcxBooleanValueType::DataToVariant(const void* AArea) const { return Variant(LoadValue<Byte>(AArea) != 0); }
// The text is the fixed word True or False, not the text a variant conversion would give.
String TcxBooleanValueType::DataToText(const void* AArea) const {
  return LoadValue<Byte>(AArea) != 0 ? String(u"True") : String(u"False");
}
void TcxBooleanValueType::LoadData(void* AArea, TStream* AStream) const {
  VariantToData(AArea, Variant(ReadStreamBoolean(AStream)));
}
void TcxBooleanValueType::VariantToData(void* AArea, const Variant& AValue) const {
  // Only 0 or 1 is ever stored, whatever the variant held before AsBoolean.
  StoreValue<Byte>(AArea, AValue.AsBoolean() ? 1 : 0);
}
void TcxBooleanValueType::SaveData(const void* AArea, TStream* AStream) const {
  WriteStreamBoolean(AStream, LoadValue<Byte>(AArea) != 0);
}
TVarType TcxBooleanValueType::VariantType() const { return varBoolean; }

// The area holds a double; the stream form is written through the Extended writer and read back
// through the Extended reader into a double.
KORVANE_FIXED_TYPE_COMMON(TcxFloatValueType, double)
Variant TcxFloatValueType::DataToVariant(const void* AArea) const { return Variant(LoadValue<double>(AArea)); }
String TcxFloatValueType::DataToText(const void* AArea) const { return TcxValueType::DataToText(AArea); }
void TcxFloatValueType::LoadData(void* AArea, TStream* AStream) const {
  VariantToData(AArea, Variant(ReadStreamExtended(AStream)));
}
void TcxFloatValueType::VariantToData(void* AArea, const Variant& AValue) const {
  StoreValue(AArea, AValue.AsDouble());
}
void TcxFloatValueType::SaveData(const void* AArea, TStream* AStream) const {
  WriteStreamExtended(AStream, LoadValue<double>(AArea));
}
TVarType TcxFloatValueType::VariantType() const { return varDouble; }

// The area holds the raw Int64 of the Currency; all raw values share one scale, so their integer
// order is the order of the amounts.
KORVANE_FIXED_TYPE_COMMON(TcxCurrencyValueType, Int64)
Variant TcxCurrencyValueType::DataToVariant(const void* AArea) const {
  // FromRaw rebuilds the Currency from the stored raw integer without rescaling it.
  return Variant(Currency::FromRaw(LoadValue<Int64>(AArea)));
}
String TcxCurrencyValueType::DataToText(const void* AArea) const { return TcxValueType::DataToText(AArea); }
void TcxCurrencyValueType::LoadData(void* AArea, TStream* AStream) const {
  VariantToData(AArea, Variant(ReadStreamCurrency(AStream)));
}
void TcxCurrencyValueType::VariantToData(void* AArea, const Variant& AValue) const {
  StoreValue(AArea, AValue.AsCurrency().Raw());
}
void TcxCurrencyValueType::SaveData(const void* AArea, TStream* AStream) const {
  // Saves the raw integer as held in the area.
  WriteStreamInt64(AStream, LoadValue<Int64>(AArea));
}
TVarType TcxCurrencyValueType::VariantType() const { return varCurrency; }

// Date-times are held as a double, so they order like their numbers.
KORVANE_FIXED_TYPE_COMMON(TcxDateTimeValueType, double)
Variant TcxDateTimeValueType::DataToVariant(const void* AArea) const {
  return VarFromDateTime(LoadValue<double>(AArea));
}
// If the variant cannot be turned into text, the plain date-time formatter is used instead of
// giving empty text.
String TcxDateTimeValueType::DataToText(const void* AArea) const {
  const double Value = LoadValue<double>(AArea);
  try {
    return VarToStr(VarFromDateTime(Value));
  } catch (const EVariantError&) {
    return DateTimeToStr(Value);
  }
}
void TcxDateTimeValueType::LoadData(void* AArea, TStream* AStream) const {
  VariantToData(AArea, VarFromDateTime(ReadStreamDateTime(AStream)));
}
void TcxDateTimeValueType::VariantToData(void* AArea, const Variant& AValue) const {
  StoreValue(AArea, AValue.AsDateTime());
}
void TcxDateTimeValueType::SaveData(const void* AArea, TStream* AStream) const {
  WriteStreamDateTime(AStream, LoadValue<double>(AArea));
}
TVarType TcxDateTimeValueType::VariantType() const { return varDate; }

// LargeInt values are compared with Order, since the difference of two Int64 values does not fit
// an Integer.
KORVANE_FIXED_TYPE_COMMON(TcxLargeIntValueType, Int64)
Variant TcxLargeIntValueType::DataToVariant(const void* AArea) const { return Variant(LoadValue<Int64>(AArea)); }
String TcxLargeIntValueType::DataToText(const void* AArea) const { return TcxValueType::DataToText(AArea); }
void TcxLargeIntValueType::LoadData(void* AArea, TStream* AStream) const {
  VariantToData(AArea, Variant(ReadStreamInt64(AStream)));
}
void TcxLargeIntValueType::VariantToData(void* AArea, const Variant& AValue) const {
  StoreValue(AArea, AValue.AsInt64());
}
void TcxLargeIntValueType::SaveData(const void* AArea, TStream* AStream) const {
  WriteStreamInt64(AStream, LoadValue<Int64>(AArea));
}
TVarType TcxLargeIntValueType::VariantType() const { return varInt64; }

// FMTBcd is written out without the macros because its comparison goes through BcdCompare; it
// takes its size from TBcd.
void TcxFMTBcdValueType::ReleaseData(void*) const {}
Integer TcxFMTBcdValueType::DataAreaSize() const { return Integer(sizeof(TBcd)); }
Variant TcxFMTBcdValueType::ValuePointerToVariant(const void* P) const { return DataToVariant(P); }
bool TcxFMTBcdValueType::IsTextType() const { return false; }
const void* TcxFMTBcdValueType::AreaToValuePointer(const void* AArea) const { return AArea; }
Integer TcxFMTBcdValueType::CompareValuePointers(const void* P, const void* Q) const {
  return BcdCompare(LoadValue<TBcd>(P), LoadValue<TBcd>(Q));
}
Variant TcxFMTBcdValueType::DataToVariant(const void* AArea) const {
  // The stored BCD value is read back as a double variant.
  return Variant(BcdToDouble(LoadValue<TBcd>(AArea)));
}
String TcxFMTBcdValueType::DataToText(const void* AArea) const {
  return BcdToStrF(LoadValue<TBcd>(AArea), ffGeneral, 0, 0);
}
// FMTBcd values use the base tagged-variant stream form, through VariantToData on load.
void TcxFMTBcdValueType::LoadData(void* AArea, TStream* AStream) const { TcxValueType::LoadData(AArea, AStream); }
void TcxFMTBcdValueType::VariantToData(void* AArea, const Variant& AValue) const {
  StoreValue(AArea, VarToBcd(AValue));
}
void TcxFMTBcdValueType::SaveData(const void* AArea, TStream* AStream) const {
  TcxValueType::SaveData(AArea, AStream);
}
TVarType TcxFMTBcdValueType::VariantType() const { return VarFMTBcd(); }

// The SQL time stamp area holds a whole TSQLTimeStamp record by value.
void TcxSQLTimeStampValueType::ReleaseData(void*) const {}
Integer TcxSQLTimeStampValueType::DataAreaSize() const { return Integer(sizeof(TSQLTimeStamp)); }
Variant TcxSQLTimeStampValueType::ValuePointerToVariant(const void* P) const { return DataToVariant(P); }
bool TcxSQLTimeStampValueType::IsTextType() const { return false; }
const void* TcxSQLTimeStampValueType::AreaToValuePointer(const void* AArea) const { return AArea; }
// Field by field from the year down; the first difference is the answer
// (2020 against 2010 gives 10).
Integer TcxSQLTimeStampValueType::CompareValuePointers(const void* P, const void* Q) const {
  const TSQLTimeStamp A = LoadValue<TSQLTimeStamp>(P), B = LoadValue<TSQLTimeStamp>(Q);
  const Int64 Differences[] = {Int64(A.Year) - B.Year,     Int64(A.Month) - B.Month,   Int64(A.Day) - B.Day,
                               Int64(A.Hour) - B.Hour,     Int64(A.Minute) - B.Minute, Int64(A.Second) - B.Second,
                               Int64(A.Fractions) - B.Fractions};
  // The first non-zero difference decides; one beyond the Integer range is clamped to its nearest
  // end, keeping its sign.
  for (const Int64 D : Differences)
    if (D != 0) return Integer(std::clamp<Int64>(D, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
  return 0;
}
Variant TcxSQLTimeStampValueType::DataToVariant(const void* AArea) const {
  // Converted to a date-time first, so the variant is a date, not the SQL time stamp variant type.
  return VarFromDateTime(SQLTimeStampToDateTime(LoadValue<TSQLTimeStamp>(AArea)));
}
// A stamp outside the calendar raises its own error; only a variant
// conversion error gives the empty text.
String TcxSQLTimeStampValueType::DataToText(const void* AArea) const { return TcxValueType::DataToText(AArea); }
// Time stamps use the base tagged-variant stream form.
void TcxSQLTimeStampValueType::LoadData(void* AArea, TStream* AStream) const {
  TcxValueType::LoadData(AArea, AStream);
}
void TcxSQLTimeStampValueType::VariantToData(void* AArea, const Variant& AValue) const {
  StoreValue(AArea, VarToSQLTimeStamp(AValue));
}
void TcxSQLTimeStampValueType::SaveData(const void* AArea, TStream* AStream) const {
  TcxValueType::SaveData(AArea, AStream);
}
TVarType TcxSQLTimeStampValueType::VariantType() const { return VarSQLTimeStamp(); }

// An object reference as a pointer-sized integer.
void TcxObjectValueType::ReleaseData(void* AArea) const {
  // The area is cleared before Free runs, so code reached while the object is being freed finds
  // the slot empty rather than pointing at a dying object.
  TObject* Object = LoadPointer<TObject>(AArea);
  StoreValue<TObject*>(AArea, nullptr);
  if (Object) Object->Free();
}
// The area is one pointer wide.
Integer TcxObjectValueType::DataAreaSize() const { return PointerSize; }
Variant TcxObjectValueType::ValuePointerToVariant(const void* P) const { return DataToVariant(P); }
bool TcxObjectValueType::IsTextType() const { return false; }
const void* TcxObjectValueType::AreaToValuePointer(const void* AArea) const { return AArea; }
Integer TcxObjectValueType::CompareValuePointers(const void* P, const void* Q) const {
  // Objects are ordered by their address read as an unsigned integer.
  return Order(LoadValue<std::uintptr_t>(P), LoadValue<std::uintptr_t>(Q));
}
Variant TcxObjectValueType::DataToVariant(const void* AArea) const {
  // The variant form is the address as an Int64 number.
  return Variant(Int64(LoadValue<std::intptr_t>(AArea)));
}
String TcxObjectValueType::DataToText(const void* AArea) const { return TcxValueType::DataToText(AArea); }
// Objects have no stream form: loading leaves the area as it is and saving writes nothing.
void TcxObjectValueType::LoadData(void*, TStream*) const {}
void TcxObjectValueType::VariantToData(void* AArea, const Variant& AValue) const {
  // The number becomes the pointer held in the area; ReleaseData then frees whatever object it
  // points to.
  StoreValue(AArea, std::intptr_t(AValue.AsInt64()));
}
void TcxObjectValueType::SaveData(const void*, TStream*) const {}
TVarType TcxObjectValueType::VariantType() const { return varInt64; }

#undef KORVANE_FIXED_TYPE_COMMON

// ---- Pointer-held types ---------------------------------------------------------------------

void TcxStringValueType::ReleaseData(void* AArea) const {
  // The area holds a RawByteString pointer owned by the column; it is deleted and the area set to
  // null.
  delete LoadPointer<RawByteString>(AArea);
  StoreValue<RawByteString*>(AArea, nullptr);
}
Integer TcxStringValueType::DataAreaSize() const { return PointerSize; }
Variant TcxStringValueType::DataToVariant(const void* AArea) const {
  // Goes through the value pointer, so an area without a holder reads as Null.
  return ValuePointerToVariant(AreaToValuePointer(AArea));
}
// The stored bytes are decoded as UTF-8; no holder gives empty text.
String TcxStringValueType::DataToText(const void* AArea) const {
  const RawByteString* Holder = LoadPointer<RawByteString>(AArea);
  return Holder ? UTF8ToString(*Holder) : String();
}
void TcxStringValueType::LoadData(void* AArea, TStream* AStream) const {
  // The stream holds the bytes as an ANSI string, turned into a variant and then stored through
  // VariantToData.
  VariantToData(AArea, VarFromRawByteString(ReadStreamAnsiString(AStream)));
}
void TcxStringValueType::VariantToData(void* AArea, const Variant& AValue) const {
  // The conversion runs before the holder is touched, so a failing conversion leaves the area as
  // it was.
  RawByteString Bytes = AValue.AsRawByteString();
  if (RawByteString* Holder = LoadPointer<RawByteString>(AArea))
    *Holder = std::move(Bytes);
  else
    StoreValue(AArea, new RawByteString(std::move(Bytes)));
}
void TcxStringValueType::SaveData(const void* AArea, TStream* AStream) const {
  const RawByteString* Holder = LoadPointer<RawByteString>(AArea);
  // A missing holder is saved as an empty byte string.
  WriteStreamAnsiString(AStream, Holder ? *Holder : RawByteString());
}
Integer TcxStringValueType::CompareValuePointers(const void* P, const void* Q) const {
  Integer Result;
  // Missing holders are ordered first, so only two real holders reach the byte comparison.
  if (CompareHolders<RawByteString>(P, Q, Result)) return Result;
  const Integer R = static_cast<const RawByteString*>(P)->compare(*static_cast<const RawByteString*>(Q));
  // The raw result of compare is reduced to -1, 0 or 1.
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}
Variant TcxStringValueType::ValuePointerToVariant(const void* P) const {
  // A null value pointer means no holder and gives Null.
  return P ? VarFromRawByteString(*static_cast<const RawByteString*>(P)) : Null();
}
TVarType TcxStringValueType::VariantType() const { return varString; }
bool TcxStringValueType::IsTextType() const { return true; }
const void* TcxStringValueType::AreaToValuePointer(const void* AArea) const {
  // The value pointer is the holder read out of the area, not the area itself, so it is null when
  // nothing was written.
  return LoadPointer<RawByteString>(AArea);
}

// A wide text is kept through a holder whose pointer is in the area; no
// holder is Null.
void TcxWideStringValueType::ReleaseData(void* AArea) const {
  // The String holder is owned by the column; it is deleted and the area set to null.
  delete LoadPointer<String>(AArea);
  StoreValue<String*>(AArea, nullptr);
}
Integer TcxWideStringValueType::DataAreaSize() const { return PointerSize; }
Variant TcxWideStringValueType::DataToVariant(const void* AArea) const {
  return ValuePointerToVariant(AreaToValuePointer(AArea));
}
// Reads the holder directly; no holder gives empty text.
String TcxWideStringValueType::DataToText(const void* AArea) const {
  const String* Holder = LoadPointer<String>(AArea);
  return Holder ? *Holder : String();
}
void TcxWideStringValueType::LoadData(void* AArea, TStream* AStream) const {
  // The stream holds a wide string, turned into a variant and then stored through VariantToData.
  VariantToData(AArea, Variant(ReadStreamWideString(AStream)));
}
// The new text is made before the old one goes: a failure leaves the area.
void TcxWideStringValueType::VariantToData(void* AArea, const Variant& AValue) const {
  String Text = AValue.AsString();
  if (String* Holder = LoadPointer<String>(AArea))
    *Holder = std::move(Text);
  else
    StoreValue(AArea, new String(std::move(Text)));
}
void TcxWideStringValueType::SaveData(const void* AArea, TStream* AStream) const {
  // Writes the text form, so a slot with no holder is saved as empty text.
  WriteStreamWideString(AStream, DataToText(AArea));
}
Integer TcxWideStringValueType::CompareValuePointers(const void* P, const void* Q) const {
  Integer Result;
  // Missing holders sort first; two holders compare by their text, reduced to -1, 0 or 1.
  if (CompareHolders<String>(P, Q, Result)) return Result;
  const Integer R = static_cast<const String*>(P)->compare(*static_cast<const String*>(Q));
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}
Variant TcxWideStringValueType::ValuePointerToVariant(const void* P) const {
  // A null value pointer gives Null.
  return P ? Variant(*static_cast<const String*>(P)) : Null();
}
TVarType TcxWideStringValueType::VariantType() const { return varOleStr; }
bool TcxWideStringValueType::IsTextType() const { return true; }
// The value pointer is the holder read from the area.
const void* TcxWideStringValueType::AreaToValuePointer(const void* AArea) const { return LoadPointer<String>(AArea); }

void TcxVariantValueType::ReleaseData(void* AArea) const {
  // The area holds a Variant pointer owned by the column; it is deleted and the area set to null.
  delete LoadPointer<Variant>(AArea);
  StoreValue<Variant*>(AArea, nullptr);
}
Integer TcxVariantValueType::DataAreaSize() const { return PointerSize; }
Variant TcxVariantValueType::DataToVariant(const void* AArea) const {
  return ValuePointerToVariant(AreaToValuePointer(AArea));
}
// Text goes through the base variant text path.
String TcxVariantValueType::DataToText(const void* AArea) const { return TcxValueType::DataToText(AArea); }
// Variants use the base tagged-variant stream form.
void TcxVariantValueType::LoadData(void* AArea, TStream* AStream) const { TcxValueType::LoadData(AArea, AStream); }
void TcxVariantValueType::VariantToData(void* AArea, const Variant& AValue) const {
  // An existing holder is assigned over; otherwise a copy of AValue is allocated and its pointer
  // stored in the area.
  if (Variant* Holder = LoadPointer<Variant>(AArea))
    *Holder = AValue;
  else
    StoreValue(AArea, new Variant(AValue));
}
void TcxVariantValueType::SaveData(const void* AArea, TStream* AStream) const {
  TcxValueType::SaveData(AArea, AStream);
}
Integer TcxVariantValueType::CompareValuePointers(const void* P, const void* Q) const {
  Integer Result;
  // Missing holders first, then the held variants are compared by CompareVariantValues.
  if (CompareHolders<Variant>(P, Q, Result)) return Result;
  return CompareVariantValues(*static_cast<const Variant*>(P), *static_cast<const Variant*>(Q));
}
Variant TcxVariantValueType::ValuePointerToVariant(const void* P) const {
  // The held variant is returned by value; no holder gives Null.
  return P ? *static_cast<const Variant*>(P) : Null();
}
TVarType TcxVariantValueType::VariantType() const { return varVariant; }
bool TcxVariantValueType::IsTextType() const { return false; }
// The value pointer is the holder read from the area.
const void* TcxVariantValueType::AreaToValuePointer(const void* AArea) const { return LoadPointer<Variant>(AArea); }

// ---- TcxValueDef ----------------------------------------------------------------------------

TcxValueDef::TcxValueDef(TcxValueDefs* AOwner, TcxValueTypeClass AValueTypeClass)
    : FValueDefs(AOwner),
      FValueTypeClass(AValueTypeClass),
      FDataSize(AValueTypeClass ? AValueTypeClass->DataAreaSize() : 0) {}

// The definition leaves its list first, which may tell the storage and lays the remaining columns
// out again, then releases its own column.
TcxValueDef::~TcxValueDef() {
  if (FValueDefs) FValueDefs->Remove(this);
  ReleaseColumn();
}

TObject* TcxValueDef::GetLinkObject() const { return FLinkObject; }

bool TcxValueDef::IsStored() const {
  // FStored only matters when the storage keeps stored values only; without a list, without a
  // storage or outside that mode every definition counts as stored.
  return FStored || !FValueDefs || !FValueDefs->DataStorage() || !FValueDefs->DataStorage()->StoredValuesOnly();
}

void TcxValueDef::SetLinkObject(TObject* AValue) { FLinkObject = AValue; }

// Copies just the two stored flags, through their setters, so any layout change follows; a null
// source is ignored.
void TcxValueDef::Assign(TcxValueDef* ASource) {
  if (!ASource) return;
  SetStored(ASource->Stored());
  SetTextStored(ASource->TextStored());
}

// Text is kept only for a stored definition, whatever its text flag says.
bool TcxValueDef::KeepsText() const { return IsStored() && FTextStored; }

// -1 once the definition no longer belongs to a list.
Integer TcxValueDef::Index() const { return FValueDefs ? FValueDefs->IndexOf(this) : -1; }

void TcxValueDef::SetStored(bool AValue) {
  if (FStored == AValue) return;
  TcxDataStorage* Storage = FValueDefs ? FValueDefs->DataStorage() : nullptr;
  // The effective states are taken before the flag changes, so the layout is redone only when one
  // of them really moves; outside the stored-only mode IsStored stays true and only the change
  // notice goes out.
  const bool WasStored = IsStored(), KeptText = KeepsText();
  FStored = AValue;
  if (Storage && (WasStored != IsStored() || KeptText != KeepsText())) Storage->ValueDefLayoutChanged(FValueDefs);
  if (FValueDefs) FValueDefs->Changed(this, false);
}

void TcxValueDef::SetTextStored(bool AValue) {
  if (FTextStored == AValue) return;
  TcxDataStorage* Storage = FValueDefs ? FValueDefs->DataStorage() : nullptr;
  const bool KeptText = KeepsText();
  // As in SetStored, the layout is redone only when the effective text state changes.
  FTextStored = AValue;
  if (Storage && KeptText != KeepsText()) Storage->ValueDefLayoutChanged(FValueDefs);
  // The twin in the internal records keeps the same text.
  if (Storage && FValueDefs == Storage->ValueDefs())
    if (TcxValueDef* Twin = Storage->InternalValueDefs()->FindByLinkObject(this)) Twin->SetTextStored(AValue);
  // The change is reported with a resync request, unlike a change of the stored flag.
  if (FValueDefs) FValueDefs->Changed(this, true);
}

namespace {


// Grows AVector to ASize new elements zeroed; when its capacity runs out,
// reserves ARoom elements at once, or half as many again as ASize when that
// is more, so that growing slot by slot stays cheap.
template <class T>
void GrowTo(std::vector<T>& AVector, size_t ASize, size_t ARoom) {
  if (ASize <= AVector.size()) return;
  // Reserves ahead: growing from 0 to 1 with ARoom 100 reserves 100; growing to 10 with ARoom 4
  // reserves 15.
  if (ASize > AVector.capacity()) AVector.reserve(std::max(ARoom, ASize + ASize / 2));
  AVector.resize(ASize);
}

template <class T>
void FreeMemory(std::vector<T>& AVector) {
  // Swapping with an empty vector gives the capacity back, which clear would keep.
  std::vector<T>().swap(AVector);
}

}  // namespace

// Old data is released under the layout it was made with, read from the FLaidOut flags, before
// those flags take the new state.
void TcxValueDef::LayOut(size_t ASlotCount, size_t ARoom) {
  const bool Stored = IsStored(), Texts = KeepsText();
  // An unstored definition loses its whole column; a stored one that stops keeping text loses only
  // its text holders.
  if (!Stored) {
    ReleaseColumn();
  } else if (FLaidOutKeepsText && !Texts) {
    for (String*& Holder : FTexts) FValueTypeClass->ReleaseTextHolder(&Holder);
    FreeMemory(FTexts);
  }
  FLaidOutStored = Stored;
  FLaidOutKeepsText = Texts;
  // A column that has just become stored again starts from zero slots and is grown here to the
  // list's slot count.
  GrowColumn(ASlotCount, ARoom);
}

void TcxValueDef::GrowColumn(size_t ASlotCount, size_t ARoom) {
  if (!FLaidOutStored) return;
  // Areas are counted in bytes, slots times FDataSize; value bits are rounded up to whole words,
  // so if BitsPerWord is 64, 65 slots need 2 words.
  if (ASlotCount > FSlotCount) {
    FSlotCount = ASlotCount;
    GrowTo(FAreas, ASlotCount * size_t(FDataSize), ARoom * size_t(FDataSize));
    auto WordsFor = [](size_t ASlots) { return (ASlots + BitsPerWord - 1) / BitsPerWord; };
    GrowTo(FValueBits, WordsFor(ASlotCount), WordsFor(ARoom));
  }
  // Text holders are grown even when the slot count is unchanged, since text keeping may just have
  // been turned on.
  if (FLaidOutKeepsText) GrowTo(FTexts, FSlotCount, ARoom);
}

// The slot must be below the laid-out slot count; e.g. if BitsPerWord is 64, slot 70 is bit 6 of
// word 1.
void TcxValueDef::SetHasValue(Integer ASlot, bool AValue) {
  UInt64& Bits = FValueBits[size_t(ASlot) / BitsPerWord];
  const UInt64 Bit = UInt64(1) << (size_t(ASlot) % BitsPerWord);
  Bits = AValue ? Bits | Bit : Bits & ~Bit;
}

// Slots outside the laid-out column are ignored; the area is zeroed so that when the slot is
// reused, pointer-held types find no holder and allocate a fresh one.
void TcxValueDef::ReleaseSlot(Integer ASlot) {
  if (!FLaidOutStored || size_t(ASlot) >= FSlotCount) return;
  if (HasValue(ASlot)) FValueTypeClass->ReleaseData(Area(ASlot));
  std::memset(Area(ASlot), 0, size_t(FDataSize));
  SetHasValue(ASlot, false);
  if (FLaidOutKeepsText) FValueTypeClass->ReleaseTextHolder(TextHolder(ASlot));
}

// Data is released only for slots whose value bit is set, then every text holder; FSlotCount goes
// to 0 so a later GrowColumn starts from nothing.
void TcxValueDef::ReleaseColumn() {
  for (size_t Slot = 0; Slot < FSlotCount; ++Slot)
    if (HasValue(Integer(Slot))) FValueTypeClass->ReleaseData(Area(Integer(Slot)));
  for (String*& Holder : FTexts) FValueTypeClass->ReleaseTextHolder(&Holder);
  FreeMemory(FAreas);
  FreeMemory(FValueBits);
  FreeMemory(FTexts);
  FSlotCount = 0;
}

Integer TcxValueDef::CompareWithNullFlags(bool ANull1, bool ANull2, const void* P1, const void* P2) const {
  // Null sorts first, two Nulls are equal; otherwise the value type compares the two value
  // pointers.
  if (ANull1 || ANull2) return ANull1 == ANull2 ? 0 : (ANull1 ? -1 : 1);
  return FValueTypeClass->CompareValuePointers(P1, P2);
}

// ---- TcxValueDefs ---------------------------------------------------------------------------

TcxValueDefs::TcxValueDefs(TcxDataStorage* AStorage) : FDataStorage(AStorage) {}

// FDestroying makes Remove, called from each definition's destructor, skip telling the storage;
// each delete takes the item out of FItems, so the loop ends.
TcxValueDefs::~TcxValueDefs() {
  FDestroying = true;
  while (!FItems.empty()) delete FItems.back();
}

void TcxValueDefs::Changed(TcxValueDef* AValueDef, bool AResyncNeeded) {
  // Forwards the notice to the storage, which may react to the change.
  if (FDataStorage) FDataStorage->ValueDefsChanged(AValueDef, AResyncNeeded);
}

TcxValueDef* TcxValueDefs::CreateItem(TcxValueTypeClass AValueTypeClass) {
  return new TcxValueDef(this, AValueTypeClass);
}

namespace {

Integer ColumnBytes(const TcxValueDef* ADef) {
  // Bytes a definition takes in a record: 0 when not stored, else 1 plus its data size, plus
  // PointerSize when it keeps text; e.g. 1 + 4 + 8 = 13 for an Integer column with text and 8-byte
  // pointers.
  return ADef->IsStored() ? 1 + ADef->DataSize() + (ADef->KeepsText() ? PointerSize : 0) : 0;
}

}  // namespace

// Offsets follow each other from the start offset: columns of 13, 0 and 5 bytes from start S get
// S, S + 13 and S + 13, and the record size is S + 18.
void TcxValueDefs::Prepare(Integer AStartOffset) {
  const size_t Slots = FDataStorage ? FDataStorage->SlotCountOf(this) : 0;
  FRecordOffset = AStartOffset;
  Integer Offset = AStartOffset;
  for (TcxValueDef* Def : FItems) {
    Def->FOffset = Offset;
    Def->FBufferSize = ColumnBytes(Def);
    // Each column is laid out to the current slot count of its table, with room for exactly that
    // many.
    Def->LayOut(Slots, Slots);
    Offset += Def->FBufferSize;
  }
  FRecordSize = Offset;
}

TcxValueDef* TcxValueDefs::Add(TcxValueTypeClass AValueTypeClass, bool AStored, TObject* ALinkObject,
                               bool ATextStored) {
  // The fields are set directly rather than through the setters, so no change notice goes out for
  // them.
  TcxValueDef* Def = CreateItem(AValueTypeClass);
  Def->FLinkObject = ALinkObject;
  Def->FStored = AStored;
  Def->FTextStored = ATextStored;
  Def->FOffset = FRecordSize;
  Def->FBufferSize = ColumnBytes(Def);
  // The storage is told before the definition joins FItems; for the public list this adds its
  // internal twin.
  if (FDataStorage) FDataStorage->ValueDefAdded(this, Def);
  FItems.push_back(Def);
  // Laying the list out gives the new definition its offset and its column; without a storage the
  // flags size is used as start offset.
  if (FDataStorage)
    FDataStorage->PrepareValueDefs(this);
  else
    Prepare(TcxDataStorage::RecordFlagsSize);
  return Def;
}

// Each delete removes the item from FItems through its destructor; unlike the destructor, the
// storage is told about each removal.
void TcxValueDefs::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

Integer TcxValueDefs::Count() const {
  // The public list may show the storage's substitute definitions instead of its own; the internal
  // list never does. IndexOf and StoredCount always use the own items.
  if (!FInternal && FDataStorage && FDataStorage->SubstituteValueDefs())
    return Integer(FDataStorage->SubstituteValueDefs()->size());
  return Integer(FItems.size());
}

TcxValueDef* TcxValueDefs::Items(Integer AIndex) const {
  const std::vector<TcxValueDef*>& List =
      !FInternal && FDataStorage && FDataStorage->SubstituteValueDefs() ? *FDataStorage->SubstituteValueDefs()
                                                                        : FItems;
  // An index outside the visible list goes to TList::Error.
  if (AIndex < 0 || AIndex >= Integer(List.size())) TList::Error(AIndex);
  return List[size_t(AIndex)];
}

Integer TcxValueDefs::IndexOf(const TcxValueDef* AValueDef) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I] == AValueDef) return Integer(I);
  return -1;
}

Integer TcxValueDefs::StoredCount() const {
  Integer Result = 0;
  for (const TcxValueDef* Def : FItems)
    if (Def->IsStored()) ++Result;
  return Result;
}

// A definition not in the list is ignored; the storage is told unless the list or the storage is
// being destroyed.
void TcxValueDefs::Remove(TcxValueDef* AValueDef) {
  const Integer Index = IndexOf(AValueDef);
  if (Index < 0) return;
  if (!FDestroying && FDataStorage && !FDataStorage->Destroying()) FDataStorage->ValueDefRemoving(this, AValueDef);
  FItems.erase(FItems.begin() + Index);
  // The back link is cleared, so the definition's destructor will not try to remove it again.
  AValueDef->FValueDefs = nullptr;
  if (FDataStorage)
    FDataStorage->PrepareValueDefs(this);
  else
    Prepare(TcxDataStorage::RecordFlagsSize);
}

// ---- Internal definitions --------------------------------------------------------------------

TObject* TcxInternalValueDef::GetLinkObject() const {
  // A twin reports the link object of its base definition, not its own field; with no base there
  // is none.
  const TcxValueDef* Base = BaseValueDef();
  return Base ? Base->LinkObject() : nullptr;
}

TcxInternalValueDefs::TcxInternalValueDefs(TcxDataStorage* AStorage) : TcxValueDefs(AStorage) {
  // Marks the list as internal, so Count and Items never show the substitute definitions.
  FInternal = true;
}

TcxValueDef* TcxInternalValueDefs::CreateItem(TcxValueTypeClass AValueTypeClass) {
  return new TcxInternalValueDef(this, AValueTypeClass);
}

TcxInternalValueDef* TcxInternalValueDefs::FindByLinkObject(const TcxValueDef* ABase) const {
  // Searches from the end, so the most recently added twin of a base wins.
  for (size_t I = FItems.size(); I-- > 0;) {
    auto* Def = static_cast<TcxInternalValueDef*>(FItems[I]);
    if (Def->BaseValueDef() == ABase) return Def;
  }
  return nullptr;
}

void TcxInternalValueDefs::RemoveByLinkObject(const TcxValueDef* ABase) {
  // A base without a twin gives null, whose delete does nothing; deleting a twin takes it out of
  // the internal list through its destructor.
  delete FindByLinkObject(ABase);
}

// ---- TcxValueDefReader ------------------------------------------------------------------------

String TcxValueDefReader::GetDisplayText(TcxValueDef*) { return String(); }
// Default reader: Null values, empty display text and no internal definitions.
Variant TcxValueDefReader::GetValue(TcxValueDef*) { return Null(); }
bool TcxValueDefReader::IsInternal(TcxValueDef*) { return false; }

// ---- TcxDataStorage ---------------------------------------------------------------------------

TcxDataStorage::TcxDataStorage() {
  // Both lists are created first and then laid out, while still empty, from the record start
  // offset.
  FValueDefs = new TcxValueDefs(this);
  FInternalValueDefs = new TcxInternalValueDefs(this);
  PrepareValueDefs(FValueDefs);
  PrepareValueDefs(FInternalValueDefs);
}

TcxDataStorage::~TcxDataStorage() {
  // FDestroying is set first, so Reset skips the clear event and removals from the lists skip
  // their notices; values are released while the definitions still exist.
  FDestroying = true;
  Reset(false);
  delete FValueDefs;
  delete FInternalValueDefs;
}

// Every layout starts at RecordStartOffset.
void TcxDataStorage::PrepareValueDefs(TcxValueDefs* AValueDefs) { AValueDefs->Prepare(RecordStartOffset()); }

void TcxDataStorage::ValueDefsChanged(TcxValueDef*, bool) {}

TcxValueDefs* TcxDataStorage::ValueDefsOf(Integer ARecordIndex) const {
  // Non-negative indexes are normal records, negative ones internal records.
  return ARecordIndex >= 0 ? FValueDefs : FInternalValueDefs;
}

TcxDataStorage::TRecordTable& TcxDataStorage::TableOf(const TcxValueDefs* AList) {
  return AList == FInternalValueDefs ? FInternalRecords : FRecords;
}

size_t TcxDataStorage::SlotCountOf(const TcxValueDefs* AList) const {
  return (AList == FInternalValueDefs ? FInternalRecords : FRecords).SlotCount;
}

void TcxDataStorage::CheckRecordIndex(Integer ARecordIndex) const {
  // Internal index -k is valid for k from 1 to InternalRecordCount; negation is done in Int64 so
  // the lowest Integer cannot overflow.
  if (ARecordIndex >= 0 ? ARecordIndex >= RecordCount() : -Int64(ARecordIndex) > InternalRecordCount())
    TList::Error(ARecordIndex);
}

// Internal index -k maps to entry k - 1 of the internal table, e.g. -3 to entry 2; the reference
// lets MakeSlot and FreeSlot write the slot back.
Integer& TcxDataStorage::SlotRef(Integer ARecordIndex) {
  CheckRecordIndex(ARecordIndex);
  return ARecordIndex >= 0 ? FRecords.Slots[size_t(ARecordIndex)]
                           : FInternalRecords.Slots[size_t(-Int64(ARecordIndex) - 1)];
}

Integer TcxDataStorage::SlotOf(Integer ARecordIndex) const {
  CheckRecordIndex(ARecordIndex);
  return ARecordIndex >= 0 ? FRecords.Slots[size_t(ARecordIndex)]
                           : FInternalRecords.Slots[size_t(-Int64(ARecordIndex) - 1)];
}

// A record already holding a slot keeps it; otherwise the last freed slot is reused, and only when
// none is free is a new slot appended.
Integer TcxDataStorage::MakeSlot(Integer ARecordIndex) {
  Integer& Slot = SlotRef(ARecordIndex);
  if (Slot != NoSlot) return Slot;
  const TcxValueDefs* List = ARecordIndex >= 0 ? FValueDefs : FInternalValueDefs;
  TRecordTable& Table = TableOf(List);
  if (!Table.FreeSlots.empty()) {
    Slot = Table.FreeSlots.back();
    Table.FreeSlots.pop_back();
    return Slot;
  }
  // Values are mostly written to every record: the columns take room for
  // all the records at once.
  const size_t Count = Table.SlotCount + 1, Room = std::max(Count, Table.Slots.size());
  // Every column of the record's list grows to the new slot count before the slot is handed out.
  for (TcxValueDef* Def : List->FItems) Def->GrowColumn(Count, Room);
  Slot = Integer(Table.SlotCount);
  Table.SlotCount = Count;
  return Slot;
}

Byte TcxDataStorage::FlagsOf(const TRecordTable& ATable, Integer ASlot) const {
  // Flags grow only where they are set; a slot beyond them reads as no flags.
  return size_t(ASlot) < ATable.Flags.size() ? ATable.Flags[size_t(ASlot)] : 0;
}

void TcxDataStorage::FreeSlot(const TcxValueDefs* AList, Integer& ASlot) {
  // The record loses its slot before the columns release their data; the slot then goes to the
  // free list for reuse.
  const Integer Slot = ASlot;
  if (Slot == NoSlot) return;
  ASlot = NoSlot;
  for (TcxValueDef* Def : AList->FItems) Def->ReleaseSlot(Slot);
  TRecordTable& Table = TableOf(AList);
  // Flags and id are cleared only where their vectors reach.
  if (size_t(Slot) < Table.Flags.size()) Table.Flags[size_t(Slot)] = 0;
  if (size_t(Slot) < Table.Ids.size()) Table.Ids[size_t(Slot)] = 0;
  Table.FreeSlots.push_back(Slot);
}

// Releases every column of the list and marks each record slotless while keeping the number of
// records.
void TcxDataStorage::FreeSlots(const TcxValueDefs* AList) {
  for (TcxValueDef* Def : AList->FItems) Def->ReleaseColumn();
  TRecordTable& Table = TableOf(AList);
  std::fill(Table.Slots.begin(), Table.Slots.end(), NoSlot);
  FreeMemory(Table.FreeSlots);
  FreeMemory(Table.Flags);
  FreeMemory(Table.Ids);
  Table.SlotCount = 0;
}

// Maps a definition to the column that holds values for this kind of record: a normal record takes
// the base of an internal twin, an internal record takes the twin of a public definition.
TcxValueDef* TcxDataStorage::ColumnOf(Integer ARecordIndex, TcxValueDef* AValueDef) const {
  if (!AValueDef) return nullptr;
  TcxValueDef* Def = AValueDef;
  if (ARecordIndex >= 0) {
    if (Def->FValueDefs == FInternalValueDefs) Def = static_cast<TcxInternalValueDef*>(Def)->BaseValueDef();
    if (!Def || Def->FValueDefs != FValueDefs) return nullptr;
  } else if (Def->FValueDefs != FInternalValueDefs) {
    Def = Def->FValueDefs == FValueDefs ? FInternalValueDefs->FindByLinkObject(Def) : nullptr;
  }
  // A definition from neither list, or a column not laid out as stored, gives null, which readers
  // treat as Null and writers skip.
  return Def && Def->FLaidOutStored ? Def : nullptr;
}

void TcxDataStorage::SetRecordCount(Integer AValue) {
  // A negative count is taken as 0; growing goes through AddRecord, so new records get ids, and
  // shrinking deletes from the end.
  if (AValue < 0) AValue = 0;
  if (AValue > RecordCount()) FRecords.Slots.reserve(size_t(AValue));
  while (RecordCount() < AValue) AddRecord();
  while (RecordCount() > AValue) DeleteRecordAt(RecordCount() - 1);
}

void TcxDataStorage::GiveRecordId(Integer ARecordIndex) {
  // Ids start at 1 and 0 means none; assigning an id also gives the record a slot.
  if (FUseRecordIDs && RecordIdOf(ARecordIndex) == 0) AssignRecordId(ARecordIndex, FRecordIdCounter++);
}

// The new record starts without a slot and gets an id only when ids are in use.
Integer TcxDataStorage::AddRecord() {
  FRecords.Slots.push_back(NoSlot);
  const Integer Index = RecordCount() - 1;
  GiveRecordId(Index);
  return Index;
}

void TcxDataStorage::InsertRecordAt(Integer ARecordIndex) {
  // The index may equal the record count, which appends.
  if (ARecordIndex < 0 || ARecordIndex > RecordCount()) TList::Error(ARecordIndex);
  FRecords.Slots.insert(FRecords.Slots.begin() + ARecordIndex, NoSlot);
  GiveRecordId(ARecordIndex);
}

void TcxDataStorage::DeleteRecordAt(Integer ARecordIndex) {
  CheckRecordIndex(ARecordIndex);
  // An internal record keeps its table entry, now slotless, so the other negative indexes keep
  // their meaning.
  if (ARecordIndex < 0) {
    FreeSlot(FInternalValueDefs, FInternalRecords.Slots[size_t(-Int64(ARecordIndex) - 1)]);
    return;
  }
  FreeSlot(FValueDefs, FRecords.Slots[size_t(ARecordIndex)]);
  // Later normal records shift down by one index.
  FRecords.Slots.erase(FRecords.Slots.begin() + ARecordIndex);
  if (!FRecords.Slots.empty()) return;
  // No record is left: the columns give their memory back.
  FreeSlots(FValueDefs);
  FRecordIdCounter = 1;
}

// Takes the first entry without a slot or without the in-use flag; e.g. entries [slot in use, no
// slot] give record -2; with none free an entry is appended.
Integer TcxDataStorage::AcquireInternalRecord() {
  const std::vector<Integer>& Slots = FInternalRecords.Slots;
  size_t Index = 0;
  while (Index < Slots.size() && Slots[Index] != NoSlot &&
         (FlagsOf(FInternalRecords, Slots[Index]) & RecordFlagInternalInUse))
    ++Index;
  if (Index == Slots.size()) FInternalRecords.Slots.push_back(NoSlot);
  const Integer Record = -Integer(Index) - 1;
  const size_t Slot = size_t(MakeSlot(Record));
  // The flags vector is grown up to this slot before the in-use flag is set.
  if (FInternalRecords.Flags.size() <= Slot) FInternalRecords.Flags.resize(Slot + 1);
  FInternalRecords.Flags[Slot] |= RecordFlagInternalInUse;
  return Record;
}

void TcxDataStorage::ReleaseInternalRecords() {
  // Drops every internal record: their columns, flags, ids and the table entries, so the internal
  // count becomes 0.
  FreeSlots(FInternalValueDefs);
  FreeMemory(FInternalRecords.Slots);
}

void TcxDataStorage::Reset(bool AKeepInternal) {
  // Internal records are cleared only when not kept, and the clear event fires only outside
  // destruction.
  if (!AKeepInternal) {
    ReleaseInternalRecords();
    if (!FDestroying && OnClearInternalRecords) OnClearInternalRecords(this);
  }
  // All normal records are removed, not just emptied, and ids start again at 1.
  FreeSlots(FValueDefs);
  FreeMemory(FRecords.Slots);
  FRecordIdCounter = 1;
}

Variant TcxDataStorage::ReadValue(Integer ARecordIndex, TcxValueDef* AValueDef) const {
  // Null when the record has no slot, the definition maps to no stored column, or the slot has no
  // value bit.
  const Integer Slot = SlotOf(ARecordIndex);
  const TcxValueDef* Def = ColumnOf(ARecordIndex, AValueDef);
  if (Slot == NoSlot || !Def || !Def->HasValue(Slot)) return Null();
  return Def->FValueTypeClass->DataToVariant(Def->Area(Slot));
}

void TcxDataStorage::WriteValue(Integer ARecordIndex, TcxValueDef* AValueDef, const Variant& AValue) {
  // The index is checked before the definition is mapped, so a bad index raises even for a
  // definition without a column; such a definition makes no slot.
  CheckRecordIndex(ARecordIndex);
  TcxValueDef* Def = ColumnOf(ARecordIndex, AValueDef);
  if (!Def) return;
  const Integer Slot = MakeSlot(ARecordIndex);
  // Null releases any held data and zeros the area, so a reused pointer-held area holds no holder.
  if (VarIsNull(AValue)) {
    if (Def->HasValue(Slot)) Def->FValueTypeClass->ReleaseData(Def->Area(Slot));
    std::memset(Def->Area(Slot), 0, size_t(Def->FDataSize));
    Def->SetHasValue(Slot, false);
    return;
  }
  // The value bit is set only once the value is in: a failed conversion
  // leaves a Null column Null.
  Def->FValueTypeClass->VariantToData(Def->Area(Slot), AValue);
  Def->SetHasValue(Slot, true);
}

// A column that keeps text returns its kept text even when the value is Null; otherwise the
// value's own text is used.
String TcxDataStorage::ReadText(Integer ARecordIndex, TcxValueDef* AValueDef) const {
  const Integer Slot = SlotOf(ARecordIndex);
  const TcxValueDef* Def = ColumnOf(ARecordIndex, AValueDef);
  if (Slot == NoSlot || !Def) return String();
  if (Def->FLaidOutKeepsText) return Def->FValueTypeClass->HolderToText(Def->TextHolder(Slot));
  return Def->HasValue(Slot) ? Def->FValueTypeClass->DataToText(Def->Area(Slot)) : String();
}

// Text is written only to columns that keep it; other writes are silently ignored, though the
// index is still checked.
void TcxDataStorage::WriteText(Integer ARecordIndex, TcxValueDef* AValueDef, const String& AText) {
  CheckRecordIndex(ARecordIndex);
  TcxValueDef* Def = ColumnOf(ARecordIndex, AValueDef);
  if (!Def || !Def->FLaidOutKeepsText) return;
  const Integer Slot = MakeSlot(ARecordIndex);
  Def->FValueTypeClass->TextToHolder(Def->TextHolder(Slot), AText);
}

// For fixed-size types the pointer is the area even when AIsNull is true, so callers must test
// AIsNull first, as CompareWithNullFlags does.
void TcxDataStorage::LocateValue(Integer ARecordIndex, TcxValueDef* AValueDef, bool& AIsNull,
                                 const void*& AValuePointer) const {
  const Integer Slot = SlotOf(ARecordIndex);
  const TcxValueDef* Def = ColumnOf(ARecordIndex, AValueDef);
  AIsNull = true;
  AValuePointer = nullptr;
  if (Slot == NoSlot || !Def) return;
  AIsNull = !Def->HasValue(Slot);
  AValuePointer = Def->FValueTypeClass->AreaToValuePointer(Def->Area(Slot));
}

Integer TcxDataStorage::CompareRecordValues(Integer ARecordIndex1, Integer ARecordIndex2,
                                            TcxValueDef* AValueDef) const {
  const Integer Slot1 = SlotOf(ARecordIndex1), Slot2 = SlotOf(ARecordIndex2);
  // Records without a slot sort first: A slotless against B with a slot gives -1, two slotless
  // records are equal.
  if (Slot1 == NoSlot || Slot2 == NoSlot) return Slot1 == Slot2 ? 0 : (Slot1 != NoSlot ? 1 : -1);
  const TcxValueDef* Def1 = ColumnOf(ARecordIndex1, AValueDef);
  const TcxValueDef* Def2 = ColumnOf(ARecordIndex2, AValueDef);
  const bool Null1 = !Def1 || !Def1->HasValue(Slot1), Null2 = !Def2 || !Def2->HasValue(Slot2);
  // Then Null sorts first; two non-Null values are compared by the first column's type over both
  // areas.
  if (Null1 || Null2) return Null1 == Null2 ? 0 : (Null1 ? -1 : 1);
  return Def1->FValueTypeClass->CompareDataAreas(Def1->Area(Slot1), Def2->Area(Slot2));
}

Integer TcxDataStorage::RecordIdOf(Integer ARecordIndex) const {
  const Integer Slot = SlotOf(ARecordIndex);
  const std::vector<Integer>& Ids = TableOf(ARecordIndex).Ids;
  // A record without a slot, or a slot beyond the ids, has id 0.
  return Slot != NoSlot && size_t(Slot) < Ids.size() ? Ids[size_t(Slot)] : 0;
}

void TcxDataStorage::AssignRecordId(Integer ARecordIndex, Integer AId) {
  // Makes a slot if needed, then grows the ids with room for all records of the table.
  const size_t Slot = size_t(MakeSlot(ARecordIndex));
  TRecordTable& Table = ARecordIndex >= 0 ? FRecords : FInternalRecords;
  GrowTo(Table.Ids, Slot + 1, std::max(Slot + 1, Table.Slots.size()));
  Table.Ids[Slot] = AId;
}

void TcxDataStorage::LoadRecord(Integer ARecordIndex, TcxValueDefReader* AReader, bool ASkipInternal) {
  // The slot is made first, so the record has one even when every definition is skipped.
  MakeSlot(ARecordIndex);
  // The definitions are copied first, so a reader callback that adds or removes definitions does
  // not disturb the loop.
  const std::vector<TcxValueDef*> Defs = ValueDefsOf(ARecordIndex)->FItems;
  for (TcxValueDef* Def : Defs) {
    if (ASkipInternal && AReader->IsInternal(Def)) continue;
    WriteValue(ARecordIndex, Def, AReader->GetValue(Def));
    // Display text is asked for only where the definition keeps text.
    if (Def->KeepsText()) WriteText(ARecordIndex, Def, AReader->GetDisplayText(Def));
  }
}

void TcxDataStorage::CopyColumnValues(TcxValueDef* ASource, TcxValueDef* ADest) {
  // Copies one record when it has a slot and both definitions map to a column for its kind; the
  // text goes along only when the target keeps text.
  auto CopyRecord = [&](Integer ARecordIndex) {
    if (SlotOf(ARecordIndex) == NoSlot) return;
    const TcxValueDef* From = ColumnOf(ARecordIndex, ASource);
    const TcxValueDef* To = ColumnOf(ARecordIndex, ADest);
    if (!From || !To) return;
    WriteValue(ARecordIndex, ADest, ReadValue(ARecordIndex, ASource));
    if (To->FLaidOutKeepsText) WriteText(ARecordIndex, ADest, ReadText(ARecordIndex, ASource));
  };
  for (Integer R = 0; R < RecordCount(); ++R) CopyRecord(R);
  // Internal records are visited as -1 down to -InternalRecordCount.
  for (Integer K = 1; K <= InternalRecordCount(); ++K) CopyRecord(-K);
}

void TcxDataStorage::ForEachDefinition(Integer ARecordIndex, const TcxValueDefProc& AProc,
                                       TcxValueDefReader* AReader, void* AData) {
  // Works on a copy of the list, so the callback may change the definitions.
  const std::vector<TcxValueDef*> Defs = ValueDefsOf(ARecordIndex)->FItems;
  for (TcxValueDef* Def : Defs) AProc(Def, ARecordIndex, AReader, AData);
}

void TcxDataStorage::SetUseRecordIDs(bool AValue) {
  if (FUseRecordIDs == AValue) return;
  // Normal records lose their values, but their number stays; after the new layout every record is
  // given an id if ids are now in use.
  FreeSlots(FValueDefs);
  FUseRecordIDs = AValue;
  PrepareValueDefs(FValueDefs);
  PrepareValueDefs(FInternalValueDefs);
  for (Integer I = 0; I < RecordCount(); ++I) GiveRecordId(I);
}

void TcxDataStorage::SetStoredValuesOnly(bool AValue) {
  if (FStoredValuesOnly == AValue) return;
  // The values are released with the layout they were made with.
  FreeSlots(FValueDefs);
  FStoredValuesOnly = AValue;
  PrepareValueDefs(FValueDefs);
  // FreeSlots cleared the ids, so records are given new ones when ids are in use.
  for (Integer I = 0; I < RecordCount(); ++I) GiveRecordId(I);
}

// The twin of a public definition is always stored, keeps text like its base and links to it
// through ALinkObject; definitions added to the internal list get no twin.
void TcxDataStorage::ValueDefAdded(TcxValueDefs* AList, TcxValueDef* AValueDef) {
  // The new column is made when the list is laid out again.
  if (AList == FValueDefs)
    FInternalValueDefs->Add(AValueDef->FValueTypeClass, true, AValueDef, AValueDef->FTextStored);
}

void TcxDataStorage::ValueDefRemoving(TcxValueDefs* AList, TcxValueDef* AValueDef) {
  // The twin goes first; a column never laid out as stored has nothing more to release.
  if (AList == FValueDefs) FInternalValueDefs->RemoveByLinkObject(AValueDef);
  if (!AValueDef->FLaidOutStored) return;
  // Without stored columns the normal records keep no values; internal
  // records keep their slots, which tell whether they are in use.
  if (AList == FValueDefs && AList->StoredCount() == 1) {
    FreeSlots(AList);
    return;
  }
  AValueDef->ReleaseColumn();
}

// Lays the list out again, giving new offsets and growing or releasing columns.
void TcxDataStorage::ValueDefLayoutChanged(TcxValueDefs* AList) { PrepareValueDefs(AList); }

// ---- TcxLookupList --------------------------------------------------------------------------

TcxLookupList::~TcxLookupList() { Clear(); }

void TcxLookupList::Clear() {
  // The list owns its items and deletes them all.
  for (TcxLookupListItem* Item : FItems) delete Item;
  FItems.clear();
}

// Binary search needing the items sorted by CompareVariantValues; on a miss AIndex is the
// insertion point, e.g. looking for 4 in [1, 3, 5] gives false and 2.
bool TcxLookupList::Find(const Variant& AValue, Integer& AIndex) const {
  Integer Low = 0, High = Count() - 1;
  while (Low <= High) {
    const Integer Middle = (Low + High) / 2;
    const Integer Compare = CompareVariantValues(FItems[size_t(Middle)]->Value, AValue);
    if (Compare == 0) {
      AIndex = Middle;
      return true;
    }
    if (Compare < 0)
      Low = Middle + 1;
    else
      High = Middle - 1;
  }
  AIndex = Low;
  return false;
}

// The index may equal the count, which appends; the order is not checked, so callers insert at the
// point Find gives to keep the list sorted.
void TcxLookupList::Insert(Integer AIndex, const Variant& AValue, const String& ADisplayText) {
  if (AIndex < 0 || AIndex > Count()) TList::Error(AIndex);
  FItems.insert(FItems.begin() + AIndex, new TcxLookupListItem{AValue, ADisplayText});
}

const TcxLookupListItem& TcxLookupList::GetItem(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(AIndex);
  return *FItems[size_t(AIndex)];
}

// ---- Registry -------------------------------------------------------------------------------

TcxValueTypeClass TcxValueTypeClassList::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(AIndex);
  return FItems[size_t(AIndex)];
}

// Returns the first class whose caption matches, or null when none does.
TcxValueTypeClass TcxValueTypeClassList::ItemByCaption(const String& ACaption) const {
  for (TcxValueTypeClass Item : FItems)
    if (Item->TypeCaption() == ACaption) return Item;
  return nullptr;
}

// A class already registered is not added twice.
void TcxValueTypeClassList::RegisterItem(TcxValueTypeClass AValueTypeClass) {
  for (TcxValueTypeClass Item : FItems)
    if (Item == AValueTypeClass) return;
  FItems.push_back(AValueTypeClass);
}

// Removes the first occurrence only; an unknown class is ignored.
void TcxValueTypeClassList::UnregisterItem(TcxValueTypeClass AValueTypeClass) {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I] == AValueTypeClass) {
      FItems.erase(FItems.begin() + Integer(I));
      return;
    }
}

namespace {

std::unique_ptr<TcxValueTypeClassList>& ValueTypeClassListInstance() {
  // A function-local static is initialised on first call, so the registry can be used while other
  // statics are still being constructed.
  static std::unique_ptr<TcxValueTypeClassList> Instance;
  return Instance;
}

TcxValueTypeClass RegisteredValueTypes[] = {
    TcxStringValueType::StaticClass(),     TcxWideStringValueType::StaticClass(),
    TcxSmallintValueType::StaticClass(),   TcxIntegerValueType::StaticClass(),
    TcxWordValueType::StaticClass(),       TcxBooleanValueType::StaticClass(),
    TcxFloatValueType::StaticClass(),      TcxCurrencyValueType::StaticClass(),
    TcxDateTimeValueType::StaticClass(),   TcxLargeIntValueType::StaticClass(),
    TcxFMTBcdValueType::StaticClass(),     TcxSQLTimeStampValueType::StaticClass(),
    TcxVariantValueType::StaticClass(),    TcxObjectValueType::StaticClass(),
};

// Registers the value types at start-up and withdraws them, last first, at
// the end of the program.
struct TValueTypeRegistration {
  // Registers the classes in table order through the lazily created registry.
  TValueTypeRegistration() {
    for (TcxValueTypeClass Item : RegisteredValueTypes) cxValueTypeClassList()->RegisterItem(Item);
  }
  ~TValueTypeRegistration() {
    // Unregisters from the last entry back to the first, then destroys the registry.
    for (size_t I = std::size(RegisteredValueTypes); I-- > 0;)
      cxValueTypeClassList()->UnregisterItem(RegisteredValueTypes[I]);
    ValueTypeClassListInstance().reset();
  }
} ValueTypeRegistration;

}  // namespace

// Turns a value into the form the type stores by writing it into a scratch area and reading it
// back, e.g. 70000 through the Word type gives 4464; no type or a Null value comes back unchanged.
Variant VariantAsValueType(TcxValueTypeClass AType, const Variant& AValue) {
  if (!AType || VarIsNull(AValue)) return AValue;
  // The vector is zero-filled, so pointer-held types start with no holder and VariantToData
  // allocates one, which ReleaseData frees.
  std::vector<Byte> Area(size_t(AType->DataAreaSize()));
  AType->VariantToData(Area.data(), AValue);
  Variant Result = AType->DataToVariant(Area.data());
  AType->ReleaseData(Area.data());
  return Result;
}

TcxValueTypeClassList* cxValueTypeClassList() {
  std::unique_ptr<TcxValueTypeClassList>& Instance = ValueTypeClassListInstance();
  // Created on first use, and again after the registration object has reset it.
  if (!Instance) Instance = std::make_unique<TcxValueTypeClassList>();
  return Instance.get();
}
