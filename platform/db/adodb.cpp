/*
 * Provides ADO-named connection, data-set and query components on top of an SQLite database.
 * TADOConnection keeps name=value properties, opens the database named by Data Source on demand,
 * and maps nested transactions to BEGIN IMMEDIATE plus savepoints. Before it drops the database it
 * closes every registered data set. TCustomADODataSet prepares its command with bound parameters
 * and derives field definitions from declared column types. When the text is a plain select over
 * one table, it adds a hidden rowid column so that posts, multi-row field writes and deletes can
 * address rows by rowid. A master link requeries a detail set when its master moves or changes,
 * and TADOQuery takes its command text from a string list.
 */
#include "platform/db/adodb.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "platform/db/dbconsts.h"
#include "platform/db/sqlitedb.h"
#include "platform/db/storeddate.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

using namespace dbconsts;

namespace {

// Null and Empty count alike for binding, change detection and grouping.
bool IsBlank(const Variant& v) { return VarIsNull(v) || VarIsEmpty(v); }

// A plain substring test, so a word also matches inside longer names: INTEGER contains INT.
bool Contains(const String& text, const char16_t* word) { return text.find(word) != String::npos; }

// ---- Connection strings ----

std::vector<std::pair<String, String>> ParseConnectionString(const String& text) {
  // Splits name=value parts at semicolons. A value may be in double or single quotes, where a
  // doubled quote stands for one, and anything after the closing quote up to the next semicolon is
  // dropped. For example, "a=1; b='x;y' ; c" gives a=1 and b=x;y, and c, having no '=', is
  // skipped.
  std::vector<std::pair<String, String>> result;
  size_t i = 0, n = text.size();
  while (i < n) {
    size_t eq = text.find(u'=', i);
    size_t semi = text.find(u';', i);
    // A semicolon before the next '=' ends a part that has no value.
    if (eq == String::npos || (semi != String::npos && semi < eq)) {
      // A part without "=": skipped.
      i = semi == String::npos ? n : semi + 1;
      continue;
    }
    String name = Trim(text.substr(i, eq - i));
    size_t j = eq + 1;
    while (j < n && text[j] == u' ') ++j;
    String value;
    if (j < n && (text[j] == u'"' || text[j] == u'\'')) {
      Char q = text[j++];
      while (j < n) {
        if (text[j] == q) {
          // Two quotes in a row add one quote character and do not end the value.
          if (j + 1 < n && text[j + 1] == q) {
            value += q;
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        value += text[j++];
      }
      while (j < n && text[j] != u';') ++j;
    } else {
      size_t end = text.find(u';', j);
      if (end == String::npos) end = n;
      value = Trim(text.substr(j, end - j));
      j = end;
    }
    // Parts with an empty name are dropped, and a name given twice is kept twice, in which case
    // Property returns the first.
    if (!name.empty()) result.emplace_back(name, value);
    i = j < n ? j + 1 : n;
  }
  return result;
}

// Returns the value bare unless it is empty, holds a semicolon or quote, or starts or ends with a
// space. Otherwise it wraps the value in double quotes and doubles each double quote inside, for
// example ab"c becomes "ab""c", which ParseConnectionString reads back.
String QuoteConnectionValue(const String& value) {
  if (!value.empty() && value.find_first_of(u";\"'") == String::npos && value.front() != u' ' &&
      value.back() != u' ')
    return value;
  String result = u"\"";
  for (Char c : value) {
    if (c == u'"') result += c;
    result += c;
  }
  return result + u"\"";
}

// ---- Reading SQL texts ----

struct TSqlWord {
  String Upper;
  size_t End;  // position just after the word
  Integer Depth;
};

// The words of an SQL text outside quotes and comments, with their depth of
// parentheses.
std::vector<TSqlWord> SqlWords(const String& sql) {
  // Scans once, skipping quoted strings and names up to their closing character, line comments and
  // block comments. Each run of word characters becomes one upper-cased word with its end position
  // and the depth at that point.
  std::vector<TSqlWord> words;
  size_t i = 0, n = sql.size();
  Integer depth = 0;
  auto isWordChar = [](Char c) {
    // Characters from 0x80 up count as word characters, so non-ASCII identifiers stay whole.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c >= 0x80;
  };
  while (i < n) {
    Char c = sql[i];
    if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
      Char close = c == u'[' ? u']' : c;
      for (++i; i < n && sql[i] != close; ++i) {
      }
      // Steps past the closing character, or past the end when the quote is never closed.
      ++i;
    } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      size_t end = sql.find(u"*/", i + 2);
      i = end == String::npos ? n : end + 2;
    } else if (c == u'(') {
      ++depth;
      ++i;
    } else if (c == u')') {
      // An unbalanced ')' can take the depth below zero; callers only look at words at depth 0.
      --depth;
      ++i;
    } else if (isWordChar(c)) {
      size_t start = i;
      while (i < n && isWordChar(sql[i])) ++i;
      words.push_back({UpperCase(sql.substr(start, i - start)), i, depth});
    } else {
      ++i;
    }
  }
  return words;
}

// Where a rowid column can be put into a plain select over one table, or
// npos when the text is not such a select.
size_t RowIdInsertPoint(const String& sql) {
  // The text must start with SELECT at depth 0 and have no UNION, INTERSECT, EXCEPT, DISTINCT,
  // GROUP, HAVING or WINDOW at depth 0, since each of these gives result rows that are not single
  // table rows. Words inside parentheses are ignored. The insert point lies just after SELECT or
  // SELECT ALL, so "SELECT a FROM t" gives 6.
  std::vector<TSqlWord> words = SqlWords(sql);
  if (words.empty() || words[0].Upper != u"SELECT" || words[0].Depth != 0) return String::npos;
  for (const TSqlWord& w : words) {
    if (w.Depth != 0) continue;
    if (w.Upper == u"UNION" || w.Upper == u"INTERSECT" || w.Upper == u"EXCEPT" || w.Upper == u"DISTINCT" ||
        w.Upper == u"GROUP" || w.Upper == u"HAVING" || w.Upper == u"WINDOW")
      return String::npos;
  }
  if (words.size() > 1 && words[1].Upper == u"ALL") return words[1].End;
  return words[0].End;
}

// ---- Declared column types ----

Integer FirstNumber(const String& decl, Integer& second) {
  // For a declaration such as DECIMAL(10, 2) it returns 10 and sets second to 2. Without
  // parentheses both are 0, and a part that is not a number also gives 0.
  second = 0;
  size_t open = decl.find(u'(');
  if (open == String::npos) return 0;
  size_t close = decl.find(u')', open);
  String inner = decl.substr(open + 1, close == String::npos ? String::npos : close - open - 1);
  size_t comma = inner.find(u',');
  if (comma != String::npos) second = StrToIntDef(Trim(inner.substr(comma + 1)), 0);
  return StrToIntDef(Trim(inner.substr(0, comma)), 0);
}

// The tests run in order and the first match wins, so more specific words come first. NVARCHAR(40)
// matches CHAR and gets size 40, UNSIGNED SMALLINT is taken before SMALLINT, BIGINT before INT,
// and DATETIME before DATE and TIME.
void MapDeclType(const String& decl, TFieldDef& def) {
  String t = UpperCase(decl);
  Integer second = 0;
  Integer first = FirstNumber(t, second);
  def.Size = 0;
  if (Contains(t, u"MEMO") || Contains(t, u"LONGTEXT") || Contains(t, u"CLOB") || Contains(t, u"NTEXT") ||
      Contains(t, u"LONGCHAR") || Contains(t, u"MEDIUMTEXT")) {
    def.DataType = ftMemo;
  } else if (Contains(t, u"CHAR") || Contains(t, u"TEXT") || Contains(t, u"STRING")) {
    def.DataType = ftWideString;
    def.Size = first;
  } else if (Contains(t, u"BOOL") || t == u"BIT" || Contains(t, u"YESNO") || Contains(t, u"LOGICAL")) {
    def.DataType = ftBoolean;
  } else if (Contains(t, u"BIGINT") || Contains(t, u"INT64") || Contains(t, u"LARGEINT")) {
    def.DataType = ftLargeint;
  } else if (Contains(t, u"UNSIGNED SMALLINT") || Contains(t, u"WORD")) {
    def.DataType = ftWord;
  } else if (Contains(t, u"SMALLINT") || Contains(t, u"TINYINT") || Contains(t, u"INT2") || t == u"BYTE" ||
             t == u"SHORT") {
    def.DataType = ftSmallint;
  } else if (Contains(t, u"COUNTER") || Contains(t, u"AUTOINC")) {
    def.DataType = ftAutoInc;
  } else if (Contains(t, u"INT") || t == u"LONG") {
    def.DataType = ftInteger;
  } else if (Contains(t, u"CURRENCY") || Contains(t, u"MONEY")) {
    def.DataType = ftCurrency;
  } else if (Contains(t, u"DECIMAL") || Contains(t, u"NUMERIC")) {
    def.DataType = ftBCD;
    def.Precision = first;
    def.Size = second;
  } else if (Contains(t, u"REAL") || Contains(t, u"FLOA") || Contains(t, u"DOUB") || Contains(t, u"SINGLE")) {
    def.DataType = ftFloat;
  } else if (Contains(t, u"DATETIME") || Contains(t, u"TIMESTAMP")) {
    def.DataType = ftDateTime;
  } else if (Contains(t, u"DATE")) {
    def.DataType = ftDate;
  } else if (Contains(t, u"TIME")) {
    def.DataType = ftTime;
  } else if (Contains(t, u"GRAPHIC") || Contains(t, u"PICTURE")) {
    def.DataType = ftGraphic;
  } else if (Contains(t, u"BLOB") || Contains(t, u"BINARY") || Contains(t, u"IMAGE") || Contains(t, u"OLE")) {
    def.DataType = ftBlob;
  } else {
    // Any declaration matched by none of the tests above reads as a wide string.
    def.DataType = ftWideString;
  }
}

// Picks a field kind from the first row's value: integers that fit 32 bits become ftInteger,
// larger ones ftLargeint, and text, null or anything else a wide string.
TFieldType TypeOfStoredValue(TSQLiteStatement& stmt, Integer column) {
  switch (stmt.ColumnType(column)) {
    case TSQLiteType::Integer: {
      Int64 v = stmt.ColumnInt64(column);
      return v >= INT32_MIN && v <= INT32_MAX ? ftInteger : ftLargeint;
    }
    case TSQLiteType::Float: return ftFloat;
    case TSQLiteType::Blob: return ftBlob;
    default: return ftWideString;
  }
}

// Gives bound dates one text form whatever the locale. The '/' and ':' in the formats become the
// separators set here, so 14:05:09 with no milliseconds gives "yyyy-mm-dd 14:05:09", and
// milliseconds add ".zzz".
String DateText(TDateTime value, TFieldType type) {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DateSeparator = u'-';
  fs.TimeSeparator = u':';
  Word h, n, s, ms;
  DecodeTime(value, h, n, s, ms);
  String time = ms ? u"hh:nn:ss.zzz" : u"hh:nn:ss";
  if (type == ftDate) return FormatDateTime(u"yyyy/mm/dd", value, fs);
  if (type == ftTime) return FormatDateTime(time, value, fs);
  return FormatDateTime(u"yyyy/mm/dd " + time, value, fs);
}

// ftUnknown counts as text, so a value with no field kind is read as the text it was stored as.
bool IsTextType(TFieldType type) {
  switch (type) {
    case ftString: case ftWideString: case ftFixedChar: case ftFixedWideChar: case ftMemo: case ftWideMemo:
    case ftFmtMemo: case ftUnknown:
      return true;
    default:
      return false;
  }
}

// A value read from storage in the field's own kind; a value that does not
// convert is kept as it is.
Variant ReadCell(const TSQLiteCell& Cell, TField* Field) {
  // With no field the kind is ftUnknown, and every branch then returns the value without calling
  // the field.
  TFieldType type = Field ? Field->DataType() : ftUnknown;
  switch (Cell.Type) {
    case TSQLiteType::Null: return Null();
    case TSQLiteType::Integer: {
      Int64 v = Cell.Int;
      bool small32 = v >= INT32_MIN && v <= INT32_MAX;
      switch (type) {
        // A value outside 32 bits for an Integer or AutoInc field falls through to the field's own
        // conversion instead of being cut.
        case ftInteger: case ftAutoInc: if (small32) return Variant(Integer(v)); break;
        case ftLargeint: return Variant(v);
        case ftFloat: case ftCurrency: return Variant(double(v));
        case ftBoolean: return Variant(v != 0);
        // With no field, an integer takes the narrower of the two sizes that holds it.
        case ftUnknown: return small32 ? Variant(Integer(v)) : Variant(v);
        default: break;
      }
      return Field->ReadStoredValue(Variant(v));
    }
    case TSQLiteType::Float: {
      double d = Cell.Float;
      if (type == ftFloat || type == ftCurrency || type == ftUnknown) return Variant(d);
      return Field->ReadStoredValue(Variant(d));
    }
    case TSQLiteType::Text: {
      Variant s(SQLiteTextToString(Cell.Data, size_t(Cell.Size)));
      return IsTextType(type) ? s : Field->ReadStoredValue(s);
    }
    case TSQLiteType::Blob: {
      // A null data pointer gives an empty byte string.
      Variant b = VarFromRawByteString(Cell.Data ? RawByteString(Cell.Data, size_t(Cell.Size)) : RawByteString());
      return Field ? Field->ReadStoredValue(b) : b;
    }
  }
  // Reached only for a cell type outside the ones listed above.
  return Null();
}

// How the loader reads a column: the common kinds are written straight
// into the record's cells; everything else goes through ReadCell.
enum class TColumnReader { General, Text, Integer, Smallint, Word, Float, DateTime, Date, Time };

TColumnReader ReaderOf(TField* Field) {
  // Chosen once per column before loading, so the common kinds skip the general conversion on
  // every row.
  if (!Field) return TColumnReader::General;
  TFieldType type = Field->DataType();
  if (IsTextType(type)) return TColumnReader::Text;
  if (type == ftInteger || type == ftAutoInc) return TColumnReader::Integer;
  if (type == ftFloat || type == ftCurrency) return TColumnReader::Float;
  // Dates are read in place only by the plain date fields, whose
  // conversion is known; others may convert in their own way.
  const std::type_info& kind = typeid(*Field);
  // typeid gives the field's exact class, so a class derived from TDateTimeField goes the general
  // way.
  if (type == ftDateTime && kind == typeid(TDateTimeField)) return TColumnReader::DateTime;
  if (type == ftDate && kind == typeid(TDateField)) return TColumnReader::Date;
  if (type == ftTime && kind == typeid(TTimeField)) return TColumnReader::Time;
  // Small integers convert without a range check only when the field is a
  // plain one with no range of its own.
  auto* small = dynamic_cast<TIntegerField*>(Field);
  bool plain = small && small->MinValue() == 0 && small->MaxValue() == 0;
  if (plain && type == ftSmallint && kind == typeid(TSmallintField)) return TColumnReader::Smallint;
  if (plain && type == ftWord && kind == typeid(TWordField)) return TColumnReader::Word;
  return TColumnReader::General;
}

// A stored date text read as the plain date fields read it; false when it
// is not in the stored form.
bool ReadDateCell(const TSQLiteCell& Cell, TColumnReader Reader, TDateTime& Value) {
  // Only text cells in the stored form are read in place. A number, or text in another form,
  // returns false, so StoreCell falls back to ReadCell and the field's own conversion. Date keeps
  // only the day part and Time only the time part.
  if (Cell.Type != TSQLiteType::Text || !TryReadStoredDate(std::string_view(Cell.Data, size_t(Cell.Size)), Value))
    return false;
  if (Reader == TColumnReader::Date) Value = DateOf(Value);
  if (Reader == TColumnReader::Time) Value = TimeOf(Value);
  return true;
}

// Also false for any cell that is not an integer, which sends floats and texts to the general
// path.
bool InRange(const TSQLiteCell& Cell, Int64 Least, Int64 Most) {
  return Cell.Type == TSQLiteType::Integer && Cell.Int >= Least && Cell.Int <= Most;
}

// Writes one column's value into a record being loaded, whose cells are
// all Null to begin with. Scratch is room for decoding texts.
void StoreCell(TRecordStore& Store, TRowHandle Row, Integer Slot, const TSQLiteCell& Cell, TColumnReader Reader,
               TField* Field, String& Scratch) {
  if (Cell.Type == TSQLiteType::Null) return;
  TDateTime date;
  // Each case writes directly and returns when the cell has the expected type and range. A break
  // falls through to ReadCell, as when an Integer reader gets 5000000000 or a text.
  switch (Reader) {
    case TColumnReader::Text:
      if (Cell.Type != TSQLiteType::Text) break;
      // Decodes into the shared Scratch string, so its storage is reused from row to row.
      SQLiteTextToString(Cell.Data, size_t(Cell.Size), Scratch);
      Store.SetText(Row, Slot, Scratch);
      return;
    case TColumnReader::Integer:
      if (!InRange(Cell, INT32_MIN, INT32_MAX)) break;
      Store.SetInt(Row, Slot, varInteger, Cell.Int);
      return;
    case TColumnReader::Smallint:
      if (!InRange(Cell, MinSmallint, MaxSmallint)) break;
      Store.SetInt(Row, Slot, varSmallint, Cell.Int);
      return;
    case TColumnReader::Word:
      if (!InRange(Cell, 0, MaxWord)) break;
      Store.SetInt(Row, Slot, varWord, Cell.Int);
      return;
    case TColumnReader::Float:
      if (Cell.Type == TSQLiteType::Float) {
        Store.SetDouble(Row, Slot, varDouble, Cell.Float);
        return;
      }
      if (Cell.Type == TSQLiteType::Integer) {
        Store.SetDouble(Row, Slot, varDouble, double(Cell.Int));
        return;
      }
      break;
    case TColumnReader::DateTime:
    case TColumnReader::Date:
    case TColumnReader::Time:
      if (!ReadDateCell(Cell, Reader, date)) break;
      Store.SetDouble(Row, Slot, varDate, date);
      return;
    case TColumnReader::General:
      break;
  }
  Store.Set(Row, Slot, ReadCell(Cell, Field));
}

}  // namespace

// ---- TADOConnection -----------------------------------------------------------------------

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

// Destroying is set before Close, so Close fires no disconnect events. A copy of FDataSets is
// walked because SetConnection(nullptr) removes each set from the vector.
TADOConnection::~TADOConnection() {
  Destroying();
  try {
    Close();
  } catch (...) {
  }
  for (TCustomADODataSet* ds : std::vector<TCustomADODataSet*>(FDataSets)) ds->SetConnection(nullptr);
}

// Rebuilds the text from the stored properties in their order, quoting values where needed. It can
// differ from the text that was set: spaces around names and bare values are gone, and parts
// without '=' are dropped.
String TADOConnection::ConnectionString() const {
  String result;
  for (auto& [name, value] : FProperties) {
    if (!result.empty()) result += u';';
    result += name + u"=" + QuoteConnectionValue(value);
  }
  return result;
}

// Changing the text closes an open database first, so the next Open uses the new properties.
void TADOConnection::SetConnectionString(const String& Value) {
  if (Connected()) Close();
  FProperties = ParseConnectionString(Value);
}

// Names compare without case, and the first match wins; a missing name gives an empty String.
String TADOConnection::Property(const String& Name) const {
  for (auto& [name, value] : FProperties)
    if (AnsiSameText(name, Name)) return value;
  return String();
}

// Replaces the first property of that name, compared without case, or appends a new one. Unlike
// SetConnectionString, it does not close an open database.
void TADOConnection::SetProperty(const String& Name, const String& Value) {
  for (auto& [name, value] : FProperties) {
    if (AnsiSameText(name, Name)) {
      value = Value;
      return;
    }
  }
  FProperties.emplace_back(Name, Value);
}

void TADOConnection::SetConnected(bool Value) {
  if (Value)
    Open();
  else
    Close();
}

// Opens the file named by the Data Source property and starts at transaction level 0.
// BeforeConnect runs before the property is read, so it can still change it.
void TADOConnection::Open() {
  if (Connected()) return;
  if (BeforeConnect) BeforeConnect(this);
  FDatabase = std::make_unique<TSQLiteDatabase>(Property(u"Data Source"));
  FTransLevel = 0;
  if (AfterConnect) AfterConnect(this);
}

void TADOConnection::Close() {
  if (!Connected()) return;
  bool events = !IsDestroying();
  if (events && BeforeDisconnect) BeforeDisconnect(this);
  // Each data set closes while the database still exists, so its kept statements are released
  // first. The copy allows sets to unregister during the loop.
  for (TCustomADODataSet* ds : std::vector<TCustomADODataSet*>(FDataSets)) ds->ConnectionClosing();
  // An open transaction is rolled back, and a failing rollback is ignored, so the level is always
  // back at 0 after closing.
  if (FTransLevel > 0) {
    try {
      FDatabase->Exec(u"ROLLBACK");
    } catch (...) {
    }
    FTransLevel = 0;
  }
  FDatabase.reset();
  if (events && AfterDisconnect) AfterDisconnect(this);
}

void TADOConnection::CheckConnected() const {
  if (!FDatabase) DatabaseError(SNotConnected, this);
}

// Opens on demand, so Execute, BeginTrans and the data sets connect implicitly, whereas
// CheckConnected raises instead.
TSQLiteDatabase* TADOConnection::Database() {
  if (!FDatabase) Open();
  return FDatabase.get();
}

// Returns the change count the database reports after this command.
Integer TADOConnection::Execute(const String& CommandText) {
  TSQLiteDatabase* db = Database();
  db->Exec(CommandText);
  return db->Changes();
}

Integer TADOConnection::BeginTrans() {
  TSQLiteDatabase* db = Database();
  // The write lock is taken at once, under the busy timeout: a transaction
  // that read first would be refused at its first write, without waiting,
  // while another program writes.
  if (FTransLevel == 0)
    db->Exec(u"BEGIN IMMEDIATE");
  else
    db->Exec(u"SAVEPOINT korvane_level" + IntToStr(FTransLevel + 1));
  // Levels count from 1. The second call creates savepoint korvane_level2, and CommitTrans or
  // RollbackTrans at level 2 name that same savepoint. If Exec throws, the level is not raised.
  return ++FTransLevel;
}

void TADOConnection::CommitTrans() {
  CheckConnected();
  if (FTransLevel == 0) DatabaseError(SNoTransaction, this);
  // Level 1 commits the whole transaction; deeper levels release their savepoint, which keeps its
  // changes in the enclosing one.
  if (FTransLevel == 1)
    FDatabase->Exec(u"COMMIT");
  else
    FDatabase->Exec(u"RELEASE korvane_level" + IntToStr(FTransLevel));
  --FTransLevel;
}

void TADOConnection::RollbackTrans() {
  CheckConnected();
  if (FTransLevel == 0) DatabaseError(SNoTransaction, this);
  if (FTransLevel == 1) {
    FDatabase->Exec(u"ROLLBACK");
  } else {
    String name = u"korvane_level" + IntToStr(FTransLevel);
    // ROLLBACK TO leaves the savepoint open, so a RELEASE follows to end this level.
    FDatabase->Exec(u"ROLLBACK TO " + name + u"; RELEASE " + name);
  }
  --FTransLevel;
}

// A set already in the list is not added again, so each set is closed once when the connection
// closes.
void TADOConnection::RegisterDataSet(TCustomADODataSet* DataSet) {
  if (std::find(FDataSets.begin(), FDataSets.end(), DataSet) == FDataSets.end()) FDataSets.push_back(DataSet);
}

void TADOConnection::UnregisterDataSet(TCustomADODataSet* DataSet) {
  FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), DataSet), FDataSets.end());
}

// ---- Master link -------------------------------------------------------------------------------

class TCustomADODataSet::TMasterLink : public TDataLink {
public:
  // Passes master events to its detail set, which requeries only while active.
  explicit TMasterLink(TCustomADODataSet* ADetail) : FDetail(ADetail) {}

protected:
  void ActiveChanged() override {
    if (Active()) Follow();
  }
  void DataSetChanged() override { Follow(); }
  void DataSetScrolled(Integer) override { Follow(); }
  void RecordChanged(TField* Field) override {
    // A change to one master field counts only when a detail parameter has that field's name.
    if (Field && FDetail->Parameters()->FindParam(Field->FieldName())) Follow();
  }

private:
  void Follow() {
    if (FDetail->Active()) FDetail->MasterChanged();
  }
  TCustomADODataSet* FDetail;
};

// ---- TCustomADODataSet ----------------------------------------------------------------------------

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner) : TDataSet(AOwner) {}

// Destroying is set first, so SetConnection does not call Close again; the master link is freed
// before the connection is dropped.
TCustomADODataSet::~TCustomADODataSet() {
  Destroying();
  try {
    Close();
  } catch (...) {
  }
  FMasterLink.reset();
  SetConnection(nullptr);
}

// Moves registration and free notification from the old connection to the new one, closing the set
// first unless it is being destroyed. Registration lets the connection close the set before it
// drops its database.
void TCustomADODataSet::SetConnection(TADOConnection* Value) {
  if (Value == FConnection) return;
  if (!IsDestroying()) Close();
  if (FConnection) {
    FConnection->UnregisterDataSet(this);
    FConnection->RemoveFreeNotification(this);
  }
  FConnection = Value;
  if (FConnection) {
    FConnection->RegisterDataSet(this);
    FConnection->FreeNotification(this);
  }
}

// A connection being freed is only forgotten here; it is not unregistered from.
void TCustomADODataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FConnection) FConnection = nullptr;
}

void TCustomADODataSet::ConnectionClosing() {
  // Whatever the close does, no statement outlives the database it was
  // compiled for.
  FUpdateStatements.clear();
  Close();
}

TDataSource* TCustomADODataSet::DataSource() const { return FMasterLink ? FMasterLink->DataSource() : nullptr; }

// Walks the chain of master sources from the new one, and raises if the chain reaches this set,
// before anything is changed.
void TCustomADODataSet::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  for (TDataSource* s = Value; s; s = s->DataSet() ? s->DataSet()->MasterSource() : nullptr)
    if (s->DataSet() == this) DatabaseError(SCircularDataLink, this);
  if (!FMasterLink) FMasterLink = std::make_unique<TMasterLink>(this);
  FMasterLink->SetDataSource(Value);
}

// FUpdatable is set only by Analyze for a single-table select, and loading clears it when a row
// arrives without a rowid.
bool TCustomADODataSet::CanModify() const {
  return TDataSet::CanModify() && FUpdatable && FLockType != ltReadOnly;
}

// Copies master field values into parameters of the same name and gives an untyped parameter the
// field's type. Parameters without a matching field keep their values, and nothing happens without
// an active master.
void TCustomADODataSet::SetParamsFromMaster() {
  TDataSource* source = DataSource();
  TDataSet* master = source ? source->DataSet() : nullptr;
  if (!master || !master->Active()) return;
  for (Integer i = 0; i < FParameters.Count(); ++i) {
    TParam* p = FParameters.Items(i);
    if (TField* f = master->FindField(p->Name())) {
      if (p->DataType() == ftUnknown) p->SetDataType(f->DataType());
      p->SetValue(f->IsNull() ? Null() : f->Value());
    }
  }
}

void TCustomADODataSet::MasterChanged() { Requery(); }

// CheckBrowseMode runs before the reload, and the scroll events surround it.
void TCustomADODataSet::Requery() {
  if (!Active()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  SetParamsFromMaster();
  Reload(false);
  DoAfterScroll();
}

// Binds every parameter the statement names. A marker with a prefix other than '?' looks up the
// parameter by the name after that prefix. '?' and '?NNN' markers use position, so ?3 takes the
// third parameter. An unknown name or position raises.
TSQLiteStatement TCustomADODataSet::PrepareWithParams(const String& SQL) {
  TSQLiteStatement stmt = FConnection->Database()->Prepare(SQL);
  for (Integer i = 1; i <= stmt.ParamCount(); ++i) {
    String name = stmt.ParamName(i);
    TParam* p = nullptr;
    if (!name.empty() && name[0] != u'?') {
      p = FParameters.FindParam(name.substr(1));
      if (!p) DatabaseError(FormatDbMessage(SParameterNotFound, {name.substr(1)}), this);
    } else {
      Integer index = name.size() > 1 ? StrToIntDef(name.substr(1), i) - 1 : i - 1;
      if (index < 0 || index >= FParameters.Count())
        DatabaseError(FormatDbMessage(SParameterNotFound, {IntToStr(index + 1)}), this);
      p = FParameters.Items(index);
    }
    BindValue(stmt, i, p->Value(), nullptr);
  }
  return stmt;
}

// varOleStr binds as text and varString, holding raw bytes, as a blob; booleans become 1 or 0.
// Dates become text in the form DateText gives for the field's kind, or date and time when there
// is no field. Arrays are refused, and anything else binds as its string form.
void TCustomADODataSet::BindValue(TSQLiteStatement& Stmt, Integer Index, const Variant& Value, TField* Field) const {
  if (IsBlank(Value)) {
    Stmt.BindNull(Index);
    return;
  }
  switch (VarType(Value)) {
    case varOleStr: Stmt.BindText(Index, Value.RawString()); break;
    case varString: Stmt.BindBlob(Index, Value.RawBytes()); break;
    case varBoolean: Stmt.BindInt64(Index, Value.AsBoolean() ? 1 : 0); break;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64:
      Stmt.BindInt64(Index, Value.AsInt64());
      break;
    case varSingle: case varDouble: case varCurrency: Stmt.BindDouble(Index, Value.AsDouble()); break;
    case varDate: Stmt.BindText(Index, DateText(Value.AsDateTime(), Field ? Field->DataType() : ftDateTime)); break;
    case varFMTBcdCode: Stmt.BindText(Index, BcdToStr(VarToBcd(Value), TFormatSettings::Invariant())); break;
    case varSQLTimeStampCode: Stmt.BindText(Index, DateText(Value.AsDateTime(), ftDateTime)); break;
    default:
      if (VarIsArray(Value)) DatabaseError(FormatDbMessage(SInvalidValue, {Field ? Field->FieldName() : String()}), this);
      Stmt.BindText(Index, VarToStr(Value));
      break;
  }
}

Variant TCustomADODataSet::ReadColumn(TSQLiteStatement& Stmt, Integer Column, TField* Field) const {
  return ReadCell(Stmt.Cell(Column), Field);
}

// Decides whether rows can be written back. Every result column must come straight from one table
// of one database, and the text must accept the rewrite that puts _rowid_ first: "SELECT a, b FROM
// t" becomes "SELECT _rowid_ AS korvane_rowid_, a, b FROM t". On any failure FSelectText stays the
// original text and the set is read-only.
void TCustomADODataSet::Analyze(TSQLiteStatement& Probe, const String& SQL) {
  FUpdatable = false;
  FHasRowIdColumn = false;
  FSelectText = SQL;
  FBaseColumns.clear();
  FBaseDatabase.clear();
  FBaseTable.clear();
  size_t insertAt = RowIdInsertPoint(SQL);
  if (insertAt == String::npos) return;
  Integer n = Probe.ColumnCount();
  std::vector<String> columns;
  for (Integer i = 0; i < n; ++i) {
    TSQLiteColumnOrigin origin = Probe.ColumnOrigin(i);
    if (origin.IsComputed()) return;
    if (i == 0) {
      FBaseDatabase = origin.Database;
      FBaseTable = origin.Table;
    } else if (origin.Database != FBaseDatabase || origin.Table != FBaseTable) {
      return;
    }
    columns.push_back(origin.Column);
  }
  String rewritten = SQL.substr(0, insertAt) + u" _rowid_ AS korvane_rowid_," + SQL.substr(insertAt);
  // A prepare error, as from a table without rowids, leaves the set read-only.
  try {
    TSQLiteStatement check = FConnection->Database()->Prepare(rewritten);
    // The rewrite must add exactly one column, or it is not used.
    if (check.ColumnCount() != n + 1) return;
  } catch (const EDatabaseError&) {
    return;
  }
  FSelectText = rewritten;
  FHasRowIdColumn = true;
  FBaseColumns = std::move(columns);
  FUpdatable = true;
}

// Prepares the command once as a probe to learn column names, declared types and origins, and
// rebuilds the field defs from them. Repeated names get suffixes, so a second and third column
// named a become a_1 and a_2.
void TCustomADODataSet::InternalOpen() {
  if (!FConnection) DatabaseError(SMissingConnection, this);
  TSQLiteDatabase* db = FConnection->Database();
  SetParamsFromMaster();
  String sql = CommandText();
  if (Trim(sql).empty()) DatabaseError(SNoResultSet, this);
  TSQLiteStatement probe = PrepareWithParams(sql);
  Integer n = probe.ColumnCount();
  if (n == 0) DatabaseError(SNoResultSet, this);
  Analyze(probe, sql);
  FieldDefs()->Clear();
  bool computed = false;
  for (Integer i = 0; i < n; ++i) {
    String name = probe.ColumnName(i);
    String unique = name;
    for (Integer k = 1; FieldDefs()->IndexOf(unique) >= 0; ++k) unique = name + u"_" + IntToStr(k);
    TFieldDef& def = FieldDefs()->Add(unique, ftUnknown);
    String decl = probe.ColumnDeclType(i);
    TSQLiteColumnOrigin origin = probe.ColumnOrigin(i);
    // Origin is table.column for any column read straight from a table.
    if (!origin.IsComputed()) def.Origin = origin.Table + u"." + origin.Column;
    if (decl.empty()) {
      computed = true;
      continue;
    }
    MapDeclType(decl, def);
    TSQLiteColumnInfo info;
    // A column whose declared type is exactly INTEGER and which is the primary key is typed as an
    // autoincrement field.
    if (!origin.IsComputed() && db->ColumnInfo(origin.Database, origin.Table, origin.Column, info) &&
        info.PrimaryKey && UpperCase(Trim(info.DeclType)) == u"INTEGER")
      def.DataType = ftAutoInc;
  }
  // The probe is stepped only when some column has no declared type; with no rows, those columns
  // become wide strings.
  if (computed) {
    // Computed columns take the kind of their first value.
    bool row = probe.Step();
    for (Integer i = 0; i < n; ++i) {
      TFieldDef& def = FieldDefs()->Items(i);
      if (def.DataType == ftUnknown) def.DataType = row ? TypeOfStoredValue(probe, i) : ftWideString;
    }
  }
}

// Runs FSelectText, which starts with the rowid column when Analyze added one, so result column i
// + 1 feeds slot i. Each record keeps its rowid, and a single row without an integer rowid makes
// the whole set read-only.
void TCustomADODataSet::InternalLoad() {
  TSQLiteStatement stmt = PrepareWithParams(FSelectText);
  Integer offset = FHasRowIdColumn ? 1 : 0;
  Integer n = ColumnCount();
  std::vector<TField*> fields(n);
  std::vector<TColumnReader> readers(n);
  for (Integer i = 0; i < n; ++i) {
    fields[i] = FieldOfColumn(i);
    readers[i] = ReaderOf(fields[i]);
  }
  TRecordStore& store = Records();
  String scratch;
  while (stmt.Step()) {
    TSQLiteCell rowId = FHasRowIdColumn ? stmt.Cell(0) : TSQLiteCell();
    bool hasRowId = rowId.Type == TSQLiteType::Integer;
    // Nothing here sets FUpdatable back to true; the next open runs Analyze again.
    if (FHasRowIdColumn && !hasRowId) FUpdatable = false;
    TRowHandle row = AppendRecord(hasRowId, rowId.Int);
    for (Integer i = 0; i < n; ++i) StoreCell(store, row, i, stmt.Cell(i + offset), readers[i], fields[i], scratch);
  }
}

// Drops what Analyze and posting set up, including the kept update statements.
void TCustomADODataSet::InternalClose() {
  FUpdatable = false;
  FHasRowIdColumn = false;
  FBaseColumns.clear();
  FUpdateStatements.clear();
}

// Runs Work inside savepoint korvane_post, so a failure undoes all of its writes whether or not a
// transaction is open. An error from the rollback itself is ignored, and the first exception is
// rethrown.
void TCustomADODataSet::WriteInSavepoint(const std::function<void()>& Work) {
  TSQLiteDatabase* db = FConnection->Database();
  db->Exec(u"SAVEPOINT korvane_post");
  try {
    Work();
  } catch (...) {
    try {
      db->Exec(u"ROLLBACK TO korvane_post; RELEASE korvane_post");
    } catch (...) {
    }
    throw;
  }
  db->Exec(u"RELEASE korvane_post");
}

// Reads the base columns of one row by rowid into Values, in base column order; if no row is
// found, Values are left as they were.
void TCustomADODataSet::RereadRow(Int64 RowId, std::vector<Variant>& Values) {
  String sql = u"SELECT ";
  for (size_t i = 0; i < FBaseColumns.size(); ++i) sql += (i ? u", " : u"") + SQLiteQuoteName(FBaseColumns[i]);
  sql += u" FROM " + SQLiteQuoteName(FBaseDatabase) + u"." + SQLiteQuoteName(FBaseTable) + u" WHERE _rowid_ = ?";
  TSQLiteStatement stmt = FConnection->Database()->Prepare(sql);
  stmt.BindInt64(1, RowId);
  if (!stmt.Step()) return;
  for (Integer i = 0; i < Integer(FBaseColumns.size()) && i < Integer(Values.size()); ++i)
    Values[i] = ReadColumn(stmt, i, FieldOfColumn(i));
}

TSQLiteStatement& TCustomADODataSet::UpdateStatement(const std::vector<Integer>& Columns) {
  // Column sets are few in practice (a form's fields, a state column);
  // should a caller change them at random, the statements kept stay few.
  constexpr size_t MaxKeptUpdates = 32;
  auto found = FUpdateStatements.find(Columns);
  if (found != FUpdateStatements.end()) return *found->second;
  // Past 32 kept statements, all are dropped at once and rebuilt on demand. The key is the exact
  // list of positions, so the same columns in another order make a separate statement.
  if (FUpdateStatements.size() >= MaxKeptUpdates) FUpdateStatements.clear();
  String sql = u"UPDATE " + SQLiteQuoteName(FBaseDatabase) + u"." + SQLiteQuoteName(FBaseTable) + u" SET ";
  for (size_t k = 0; k < Columns.size(); ++k) sql += (k ? u", " : u"") + SQLiteQuoteName(FBaseColumns[Columns[k]]) + u" = ?";
  sql += u" WHERE _rowid_ = ?";
  auto stmt = std::make_unique<TSQLiteStatement>(FConnection->Database()->Prepare(sql));
  return *FUpdateStatements.emplace(Columns, std::move(stmt)).first->second;
}

// An insert names only the non-blank columns, so the database fills the rest with defaults. An
// edit sets only changed columns, and a change of variant type also counts, so Null to 0 or 1 to
// 1.0 is written.
void TCustomADODataSet::InternalPost(TRecordData& Record, std::vector<Variant>& NewValues, bool Inserting) {
  if (!FUpdatable || !FConnection) DatabaseError(SDataSetReadOnly, this);
  TSQLiteDatabase* db = FConnection->Database();
  String table = SQLiteQuoteName(FBaseDatabase) + u"." + SQLiteQuoteName(FBaseTable);
  std::vector<Integer> columns;
  Integer n = Integer(FBaseColumns.size());
  for (Integer i = 0; i < n; ++i) {
    const Variant& now = NewValues[i];
    if (Inserting) {
      if (!IsBlank(now)) columns.push_back(i);
      continue;
    }
    const Variant& was = Record.Values[i];
    bool same = IsBlank(now) ? IsBlank(was)
                             : !IsBlank(was) && VarType(now) == VarType(was) && VarSameValue(now, was);
    if (!same) columns.push_back(i);
  }
  if (!Inserting) {
    // When no column changed, nothing is written and no row check is made.
    if (columns.empty()) return;
    // One statement changes the row or nothing: no save point is needed.
    TSQLiteStatement& stmt = UpdateStatement(columns);
    // The kept statement is reset before binding, since it may still hold an earlier run, and
    // again after the step.
    stmt.Reset();
    for (size_t k = 0; k < columns.size(); ++k)
      BindValue(stmt, Integer(k) + 1, NewValues[columns[k]], FieldOfColumn(columns[k]));
    stmt.BindInt64(Integer(columns.size()) + 1, Record.RowId);
    stmt.Step();
    stmt.Reset();
    // Zero changes means the rowid no longer names a row.
    if (db->Changes() == 0) DatabaseError(SRowGone, this);
    return;
  }
  String sql = u"INSERT INTO " + table;
  // With no values to give, DEFAULT VALUES inserts a row of defaults.
  if (columns.empty()) {
    sql += u" DEFAULT VALUES";
  } else {
    String names, marks;
    for (size_t k = 0; k < columns.size(); ++k) {
      names += (k ? u", " : u"") + SQLiteQuoteName(FBaseColumns[columns[k]]);
      marks += k ? u", ?" : u"?";
    }
    sql += u" (" + names + u") VALUES (" + marks + u")";
  }
  Int64 rowId = 0;
  WriteInSavepoint([&] {
    TSQLiteStatement stmt = db->Prepare(sql);
    for (size_t k = 0; k < columns.size(); ++k)
      BindValue(stmt, Integer(k) + 1, NewValues[columns[k]], FieldOfColumn(columns[k]));
    stmt.Step();
    rowId = db->LastInsertRowId();
    // Values the database gave the new row (defaults, keys) come back.
    RereadRow(rowId, NewValues);
  });
  // The record takes the new rowid only after the savepoint is released, so a failed insert leaves
  // it unchanged.
  Record.RowId = rowId;
  Record.HasRowId = true;
}

// Writes one field's new values for many rows at once. Positions are view positions, and the last
// value given for a position wins. Rows with the same value share one UPDATE, whose rowids are
// passed as a JSON array read through json_each.
void TCustomADODataSet::WriteFieldValues(TField* Field, const std::vector<std::pair<Integer, Variant>>& Values) {
  CheckActive();
  if (!FUpdatable || !FConnection) DatabaseError(SDataSetReadOnly, this);
  Integer column = -1;
  // Only a data field that is one of the base columns can be written; the loop keeps the last
  // matching column.
  for (Integer i = 0; i < Integer(FBaseColumns.size()) && Field && Field->FieldKind() == fkData; ++i)
    if (FieldOfColumn(i) == Field) column = i;
  if (column < 0) DatabaseError(FormatDbMessage(SFieldReadOnly, {Field ? Field->DisplayName() : String()}), this);
  // The last value given for each position.
  std::vector<const Variant*> valueAt(size_t(ViewCount()), nullptr);
  for (const auto& [position, value] : Values) {
    if (position < 0 || position >= ViewCount()) DatabaseError(SRecordNotFound, this);
    valueAt[size_t(position)] = &value;
  }
  // The rows of each distinct value as one list of row ids, which the
  // statement reads as a table.
  struct TGroup {
    Variant Value;
    String RowIds;
    Integer Count = 0;
  };
  std::vector<TGroup> groups;
  std::unordered_map<String, size_t> groupOf;  // by kind and text; a text two values share keeps the first
  for (size_t position = 0; position < valueAt.size(); ++position) {
    if (!valueAt[position]) continue;
    const TRowHandle record = RecordAt(Integer(position));
    if (!Records().HasRowId(record)) DatabaseError(SRowGone, this);
    Variant value = Field->ReadStoredValue(*valueAt[position]);
    // The key joins the variant type code and the text, so an integer 5 gives "3:5"; all blank
    // values share one key and one group.
    const String key = IsBlank(value) ? String() : IntToStr(Integer(VarType(value))) + u":" + VarToStr(value);
    auto [found, fresh] = groupOf.try_emplace(key, groups.size());
    size_t group = found->second;
    // When a key collides with a different value, the new group is not entered in the map, so each
    // later row with that value gets a group of its own.
    if (fresh || (!IsBlank(value) && !VarSameValue(groups[group].Value, value))) {
      group = groups.size();
      groups.push_back({std::move(value), String(), 0});
    }
    TGroup& g = groups[group];
    // Builds the row ids as JSON text, such as [4,9,12] once the closing bracket is added at bind
    // time.
    g.RowIds += (g.Count++ ? u"," : u"[") + IntToStr(Records().RowId(record));
  }
  if (groups.empty()) return;
  TSQLiteDatabase* db = FConnection->Database();
  TSQLiteStatement stmt = db->Prepare(u"UPDATE " + SQLiteQuoteName(FBaseDatabase) + u"." +
                                      SQLiteQuoteName(FBaseTable) + u" SET " + SQLiteQuoteName(FBaseColumns[column]) +
                                      u" = ? WHERE _rowid_ IN (SELECT value FROM json_each(?))");
  for (const TGroup& g : groups) {
    stmt.Reset();
    BindValue(stmt, 1, g.Value, Field);
    stmt.BindText(2, g.RowIds + u"]");
    stmt.Step();
    // A change count other than the group's row count, for example 2 of 3, means some rowid no
    // longer names a row.
    if (db->Changes() != g.Count) DatabaseError(SRowGone, this);
  }
  stmt.Reset();
}

// Raises when the set is read-only or the record has no rowid; zero changes means the row is
// already gone.
void TCustomADODataSet::InternalDelete(TRecordData& Record) {
  if (!FUpdatable || !FConnection || !Record.HasRowId) DatabaseError(SDataSetReadOnly, this);
  TSQLiteDatabase* db = FConnection->Database();
  String sql = u"DELETE FROM " + SQLiteQuoteName(FBaseDatabase) + u"." + SQLiteQuoteName(FBaseTable) +
               u" WHERE _rowid_ = ?";
  // One statement: it deletes the row or nothing.
  TSQLiteStatement stmt = db->Prepare(sql);
  stmt.BindInt64(1, Record.RowId);
  stmt.Step();
  if (db->Changes() == 0) DatabaseError(SRowGone, this);
}

// ---- TADOQuery ----------------------------------------------------------------------------------

TADOQuery::TADOQuery(TComponent* AOwner) : TCustomADODataSet(AOwner), FSQL(std::make_unique<TStringList>()) {
  // Every edit of the SQL lines closes the query and parses its parameters again.
  FSQL->OnChange = TNotifyEvent(this, &TADOQuery::SQLChanged);
}

TADOQuery::~TADOQuery() {
  Destroying();
  try {
    Close();
  } catch (...) {
  }
  // Cleared so later changes to the list no longer reach SQLChanged.
  FSQL->OnChange = nullptr;
}

void TADOQuery::SQLChanged(TObject*) {
  Close();
  Parameters()->ParseSQL(FSQL->Text(), true);
}

String TADOQuery::CommandText() const { return FSQL->Text(); }

// Steps the statement to its end, discarding any rows. A read-only statement reports 0 rather than
// the change count left over from an earlier write.
Integer TADOQuery::ExecSQL() {
  if (!Connection()) DatabaseError(SMissingConnection, this);
  TSQLiteDatabase* db = Connection()->Database();
  TSQLiteStatement stmt = PrepareWithParams(CommandText());
  while (stmt.Step()) {
  }
  FRowsAffected = stmt.IsReadOnly() ? 0 : db->Changes();
  return FRowsAffected;
}
