// The structure check, the XML output and the import, over a fresh copy of
// the shipped database on a disk file system (a folder under /var/tmp, or
// KORVANE_BENCH_DIR): a full record of the template (every leaf filled),
// a record of some 50,000 elements (the full record's identification
// section repeated) imported from a file, checked and written, a record
// whose one element holds 50,000 keywords imported and written, and a real
// file of another program of about 1,200 elements (the shared sample beside
// the source tree, when it is there) imported. Prints each figure against
// its target; each command on the large records also against its floor
// (the least the same work takes done directly with libxml2 and SQLite,
// measured in the same run), with the ratio and the peak resident memory.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/main.h"
#include "app/meta_edit.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/rtl/encoding.h"
#include "store/dmlist.h"
#include "store/dmunit.h"
#include "store/pubfunc.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Runs = 7;
constexpr double FullRecordTargetMs = 100;
constexpr double LargeRecordTargetMs = 1000;
constexpr double FloorRatioTarget = 5;     // a command within this many times its floor
constexpr double PeakMemoryTarget = 10;    // peak resident memory under this many times the file
constexpr double RealFileTargetMs = 50;
constexpr size_t LargeRecordElements = 50000;
constexpr size_t ManyChildren = 50000;  // keywords under one element
constexpr const char* RealFileName = "16-large-esri-data-and-maps-states.xml";

double Ms(Clock::time_point From, Clock::time_point To) {
  return std::chrono::duration<double, std::milli>(To - From).count();
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

double Time(const std::function<void()>& Work) {
  const Clock::time_point start = Clock::now();
  Work();
  return Ms(start, Clock::now());
}

// Any message box is counted and answered Yes (the failed check's question
// would wait for a user); a measurement with boxes is reported as such.
class TCountingDialogs : public TDialogService {
public:
  int Shown = 0;
  Integer MessageBox(HWND, const String& Text, const String&, Cardinal) override {
    ++Shown;
    std::fprintf(stderr, "message: %s\n", StringToUTF8(Text).c_str());
    return IDYES;
  }
  TFileDialogResult OpenFile(HWND, const TFileDialogRequest&) override { return {}; }
  TFileDialogResult SaveFile(HWND, const TFileDialogRequest&) override { return {}; }
};

fs::path MakeProgramFolder() {
  const fs::path built = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app";
  const char* base = getenv("KORVANE_BENCH_DIR");
  std::string pattern = (fs::path(base && *base ? base : "/var/tmp") / "korvane-io-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  const fs::path folder = pattern;
  for (const char* file : {"DataIdentification.mdb", "core.xsl", "chinese.xsl"}) fs::copy_file(built / file, folder / file);
  return folder;
}

fs::path SamplesFolder() {
  if (const char* other = getenv("KORVANE_SAMPLES_DIR"); other && *other) return other;
  return fs::path(KORVANE_SOURCE_DIR) / ".." / "shared" / "samples" / "xml";
}

void Fail(const String& Why) {
  std::fprintf(stderr, "%s\n", StringToUTF8(Why).c_str());
  std::exit(1);
}

// Shows the record Key in the editing window, its states cleared, so that
// the check writes every state as after a user's edits.
void ShowRecord(const String& Key) {
  String error;
  if (!dm->ExecSql(error, u"update t_metadata set choice_state = null where meta_id = :key", dm->aq_exec,
                   {{u"key", Variant(Key)}}))
    Fail(error);
  frm_meta_edit->SetTreeDataSource(nullptr);
  if (!dm->LoadRecord(error, Key)) Fail(error);
  frm_meta_edit->SetTreeDataSource(dm->ds_metadata);
  frm_meta_edit->ExpandAll();
  Application->ProcessMessages();
}

std::string ReadAll(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Elements (start tags) in a piece of XML.
size_t ElementCount(const std::string& Text) {
  size_t n = 0;
  for (size_t at = Text.find('<'); at != std::string::npos; at = Text.find('<', at + 1))
    n += at + 1 < Text.size() && std::isalpha(static_cast<unsigned char>(Text[at + 1]));
  return n;
}

// The written full record with its identification section repeated until
// the file holds at least Elements elements; answers the count.
size_t WriteLargeFile(const fs::path& Full, const fs::path& Large, size_t Elements) {
  const std::string text = ReadAll(Full);
  const size_t begin = text.find("<dataIdInfo>"), end = text.find("</dataIdInfo>");
  if (begin == std::string::npos || end == std::string::npos) Fail(u"no identification section in the full record");
  const std::string section = text.substr(begin, end + 13 - begin);
  const size_t perSection = ElementCount(section);
  size_t total = ElementCount(text);
  std::string repeated;
  for (; total < Elements; total += perSection) repeated += section;
  std::ofstream(Large, std::ios::binary) << text.substr(0, begin) << repeated << text.substr(begin);
  return total;
}

// The written full record with Count more keywords in its first keyword
// group: one element with that many children.
void WriteManyChildrenFile(const fs::path& Full, const fs::path& Many, size_t Count) {
  const std::string text = ReadAll(Full);
  const std::string group = "<descKeys>";
  const size_t at = text.find(group);
  if (at == std::string::npos) Fail(u"no keyword group in the full record");
  std::string keywords;
  for (size_t i = 0; i < Count; ++i) keywords += "<keyword>kw" + std::to_string(i) + "</keyword>";
  std::ofstream(Many, std::ios::binary) << text.substr(0, at + group.size()) << keywords
                                        << text.substr(at + group.size());
}

void Report(const char* What, double ValueMs, double TargetMs) {
  std::printf("%-72s %9.1f ms (target under %.0f ms)%s\n", What, ValueMs, TargetMs, ValueMs < TargetMs ? "" : "  MISSED");
}

// ---- Floors: the same work done directly with libxml2 and SQLite ----

// The peak resident memory is measured from here on (the kernel resets
// the process's high-water mark).
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A line of /proc/self/status in MiB: "VmHWM:" the peak, "VmRSS:" now.
double StatusMiB(const char* Name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(Name, 0) == 0) return std::stod(line.substr(std::string(Name).size())) / 1024.0;
  return 0;
}

void Check(int Code, sqlite3* Db, int Expected = SQLITE_OK) {
  if (Code != Expected) Fail(u"floor: " + UTF8ToString(sqlite3_errmsg(Db)));
}

void InsertElements(sqlite3_stmt* Insert, xmlNode* Parent, sqlite3_int64 ParentId, sqlite3_int64& NextId) {
  for (xmlNode* n = Parent->children; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    const sqlite3_int64 id = NextId++;
    xmlChar* text = n->children && !n->children->next && n->children->type == XML_TEXT_NODE ? xmlNodeGetContent(n) : nullptr;
    sqlite3_bind_text(Insert, 1, "floor", -1, SQLITE_STATIC);
    sqlite3_bind_int64(Insert, 2, id);
    sqlite3_bind_int64(Insert, 3, ParentId);
    sqlite3_bind_text(Insert, 4, reinterpret_cast<const char*>(n->name), -1, SQLITE_TRANSIENT);
    if (text) sqlite3_bind_text(Insert, 5, reinterpret_cast<const char*>(text), -1, SQLITE_TRANSIENT);
    else sqlite3_bind_null(Insert, 5);
    sqlite3_step(Insert);
    sqlite3_reset(Insert);
    xmlFree(text);
    InsertElements(Insert, n, id, NextId);
  }
}

// Import: the file parsed with libxml2 and its elements inserted as rows
// of the record table in one transaction, into a copy of the database.
double ImportFloor(const fs::path& File, const fs::path& Database) {
  const fs::path copy = Database.parent_path() / "floor.mdb";
  fs::copy_file(Database, copy, fs::copy_options::overwrite_existing);
  sqlite3* db = nullptr;
  Check(sqlite3_open(copy.string().c_str(), &db), db);
  const double ms = Time([&] {
    xmlDoc* doc = xmlReadFile(File.string().c_str(), nullptr, XML_PARSE_NONET);
    if (!doc) Fail(u"floor: the file does not parse");
    Check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "insert into t_metadata (meta_id, id, parent_id, ename, content) values (?, ?, ?, ?, ?)",
                             -1, &insert, nullptr),
          db);
    sqlite3_int64 nextId = 1;
    InsertElements(insert, reinterpret_cast<xmlNode*>(doc), 0, nextId);
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    xmlFreeDoc(doc);
  });
  sqlite3_close(db);
  fs::remove(copy);
  return ms;
}

// Check: one read of the record's rows, every column of every row.
double ReadFloor(const fs::path& Database, const String& Key) {
  sqlite3* db = nullptr;
  Check(sqlite3_open(Database.string().c_str(), &db), db);
  const std::string key = StringToUTF8(Key);
  const double ms = Time([&] {
    sqlite3_stmt* read = nullptr;
    Check(sqlite3_prepare_v2(db, "select * from t_metadata where meta_id = ? order by code, id", -1, &read, nullptr), db);
    sqlite3_bind_text(read, 1, key.c_str(), -1, SQLITE_STATIC);
    size_t bytes = 0;
    while (sqlite3_step(read) == SQLITE_ROW)
      for (int c = 0, n = sqlite3_column_count(read); c < n; ++c) {
        sqlite3_column_text(read, c);
        bytes += size_t(sqlite3_column_bytes(read, c));
      }
    sqlite3_finalize(read);
    if (bytes == 0) Fail(u"floor: the record has no rows");
  });
  sqlite3_close(db);
  return ms;
}

// Output: libxml2 writing the tree of the written file again.
double OutputFloor(const fs::path& Written) {
  xmlDoc* doc = xmlReadFile(Written.string().c_str(), nullptr, XML_PARSE_NONET);
  if (!doc) Fail(u"floor: the written file does not parse");
  const fs::path again = Written.parent_path() / "floor-out.xml";
  const double ms = Time([&] {
    if (xmlSaveFormatFileEnc(again.string().c_str(), doc, "UTF-8", 1) < 0) Fail(u"floor: not written");
  });
  xmlFreeDoc(doc);
  fs::remove(again);
  return ms;
}

struct TMeasure {
  double Ms = 0;
  double PeakMiB = 0;
};

// The command's time and the peak resident memory it added to what the
// program held before it (libraries, the windows, the records read before).
TMeasure Measure(const std::function<void()>& Work) {
  ResetPeakMemory();
  const double before = StatusMiB("VmRSS:");
  TMeasure result;
  result.Ms = Time(Work);
  result.PeakMiB = StatusMiB("VmHWM:") - before;
  return result;
}

// A command on a large record: its time against the absolute target, its
// ratio to the floor, and its peak memory against the file's size (when
// given).
void ReportAgainstFloor(const char* What, const TMeasure& Command, double FloorMs, double FileMiB = 0) {
  const double ratio = FloorMs > 0 ? Command.Ms / FloorMs : 0;
  const bool missed = Command.Ms >= LargeRecordTargetMs || ratio > FloorRatioTarget ||
                      (FileMiB > 0 && Command.PeakMiB >= PeakMemoryTarget * FileMiB);
  std::printf("%-60s %8.1f ms  floor %7.1f ms  x%5.1f  peak +%6.1f MiB", What, Command.Ms, FloorMs, ratio,
              Command.PeakMiB);
  if (FileMiB > 0) std::printf(" (file %.1f MiB)", FileMiB);
  std::printf("%s\n", missed ? "  MISSED" : "");
}

double FileMiB(const fs::path& File) { return double(fs::file_size(File)) / (1024.0 * 1024.0); }

}  // namespace

int main() {
  EnsureGuiRuntime();
  RegisterLibraryUnits();
  TCountingDialogs dialogs;
  TDialogService* oldDialogs = SetDialogService(&dialogs);
  const fs::path folder = MakeProgramFolder();
  if (folder.empty()) return 1;
  SetProgramFolder(UTF8ToString(folder.string()));
  std::printf("database folder: %s\n", folder.string().c_str());

  dm = new Tdm(nullptr);
  dm_list = new Tdm_list(nullptr);
  frm_main = new Tfrm_main(nullptr);
  Application->SetMainForm(frm_main);
  frm_main->Show();
  new Tfrm_meta_edit(Application);
  if (!frm_meta_edit) Fail(u"the editing window did not start");

  // ---- A full record ----
  String error;
  if (!dm->CreateRecord(error, false)) Fail(error);
  const String fullKey = dm->CurrentMetaId;
  if (!dm->ExecSql(error,
                   u"update t_metadata set content = case when tag = 8 then '2024-03-05' else cname || '：示例' end"
                   u" where meta_id = :key and not exists (select 1 from t_metadata c where c.meta_id = t_metadata.meta_id"
                   u" and c.parent_id = t_metadata.id)",
                   dm->aq_exec, {{u"key", Variant(fullKey)}}))
    Fail(error);
  const fs::path fullFile = folder / "full.xml";
  std::vector<double> check, output;
  int elements = 0;
  for (int run = 0; run < Runs; ++run) {
    ShowRecord(fullKey);
    elements = frm_meta_edit->cxDBTreeList1->AbsoluteNodeCount();
    String text;
    check.push_back(Time([&] {
      if (!frm_meta_edit->CheckStructure(text)) Fail(u"the full record fails the check: " + text);
    }));
    ShowRecord(fullKey);
    output.push_back(Time([&] {
      if (frm_meta_edit->WriteXmlFile(UTF8ToString(fullFile.string())) != Tfrm_meta_edit::xoWritten)
        Fail(u"the full record was not written");
    }));
  }
  char what[160];
  std::snprintf(what, sizeof what, "full record (%d elements): check", elements);
  Report(what, Median(check), FullRecordTargetMs);
  std::snprintf(what, sizeof what, "full record (%d elements): check and output", elements);
  Report(what, Median(output), FullRecordTargetMs);

  // ---- A record of 50,000 elements ----
  const fs::path database = folder / "DataIdentification.mdb";
  const fs::path largeFile = folder / "large.xml";
  const size_t largeElements = WriteLargeFile(fullFile, largeFile, LargeRecordElements);
  Integer leftOut = 0;
  const TMeasure import = Measure([&] {
    if (!frm_main->ImportRecord(error, UTF8ToString(largeFile.string()), false, leftOut)) Fail(error);
  });
  const double importFloor = ImportFloor(largeFile, database);
  const String largeKey = frm_main->ImportMetaId;
  const TMeasure show = Measure([&] { ShowRecord(largeKey); });
  String text;
  bool passed = false;
  const TMeasure largeCheck = Measure([&] { passed = frm_meta_edit->CheckStructure(text); });
  const double readFloor = ReadFloor(database, largeKey);
  ShowRecord(largeKey);
  const fs::path largeOut = folder / "large-out.xml";
  const TMeasure largeOutput = Measure([&] {
    if (!frm_meta_edit->WriteXml(UTF8ToString(largeOut.string()))) Fail(u"the large record was not written");
  });
  const double outputFloor = ReadFloor(database, largeKey) + OutputFloor(largeOut);
  std::snprintf(what, sizeof what, "record of %zu elements: import", largeElements);
  ReportAgainstFloor(what, import, importFloor, FileMiB(largeFile));
  std::snprintf(what, sizeof what, "record of %zu elements: check%s", largeElements, passed ? "" : " (failed)");
  ReportAgainstFloor(what, largeCheck, readFloor);
  std::snprintf(what, sizeof what, "record of %zu elements: check and output", largeElements);
  ReportAgainstFloor(what, largeOutput, outputFloor, FileMiB(largeFile));
  std::snprintf(what, sizeof what, "record of %zu elements: loading into the editing window", largeElements);
  ReportAgainstFloor(what, show, readFloor);
  std::printf("  (%d elements left out of the import)\n", int(leftOut));

  // ---- One element with 50,000 children ----
  const fs::path manyFile = folder / "many.xml";
  WriteManyChildrenFile(fullFile, manyFile, ManyChildren);
  const TMeasure manyImport = Measure([&] {
    if (!frm_main->ImportRecord(error, UTF8ToString(manyFile.string()), false, leftOut)) Fail(error);
  });
  const double manyImportFloor = ImportFloor(manyFile, database);
  const String manyKey = frm_main->ImportMetaId;
  ShowRecord(manyKey);
  const fs::path manyOut = folder / "many-out.xml";
  const TMeasure manyOutput = Measure([&] {
    if (!frm_meta_edit->WriteXml(UTF8ToString(manyOut.string()))) Fail(u"the record was not written");
  });
  const double manyOutputFloor = ReadFloor(database, manyKey) + OutputFloor(manyOut);
  {
    const std::string written = ReadAll(manyOut);
    size_t keywords = 0;
    for (size_t at = written.find("<keyword>"); at != std::string::npos; at = written.find("<keyword>", at + 1)) ++keywords;
    if (keywords < ManyChildren) Fail(u"keywords were lost between import and output");
  }
  std::snprintf(what, sizeof what, "record with %zu keywords under one element: import", ManyChildren);
  ReportAgainstFloor(what, manyImport, manyImportFloor, FileMiB(manyFile));
  std::snprintf(what, sizeof what, "record with %zu keywords under one element: output", ManyChildren);
  ReportAgainstFloor(what, manyOutput, manyOutputFloor, FileMiB(manyFile));
  std::printf("floors: import = libxml2 parse + one SQLite transaction inserting the rows; check and loading = one\n"
              "SQLite read of the rows; output = that read + libxml2 writing the same tree\n");

  // ---- A real file of another program ----
  const fs::path sample = SamplesFolder() / RealFileName;
  if (fs::exists(sample)) {
    const fs::path copy = folder / RealFileName;
    fs::copy_file(sample, copy);
    std::vector<double> imports;
    for (int run = 0; run < Runs; ++run)
      imports.push_back(Time([&] {
        if (!frm_main->ImportRecord(error, UTF8ToString(copy.string()), false, leftOut)) Fail(error);
      }));
    std::snprintf(what, sizeof what, "real file (%zu elements, %d left out): import", ElementCount(ReadAll(copy)),
                  int(leftOut));
    Report(what, Median(imports), RealFileTargetMs);
  } else {
    std::printf("real file: %s not found, not measured\n", sample.string().c_str());
  }
  std::printf("medians of %d runs for the full record and the real file; one run for the large record\n", Runs);

  frm_meta_edit->Free();
  Application->ProcessMessages();
  Application->SetMainForm(nullptr);
  delete frm_main;
  frm_main = nullptr;
  delete dm_list;
  dm_list = nullptr;
  delete dm;
  dm = nullptr;
  SetProgramFolder(u"");
  SetDialogService(oldDialogs);
  std::error_code ec;
  fs::remove_all(folder, ec);
  return dialogs.Shown == 0 ? 0 : 1;
}
