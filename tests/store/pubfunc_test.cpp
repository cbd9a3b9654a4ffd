#include "store/pubfunc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/variant.h"
#include "platform/shell/shell.h"
#include "store/dmunit.h"

namespace store_test {  // support.cpp
std::string MakeTempFolder(const std::string& Name);
std::string ReadText(const std::string& Path);
}  // namespace store_test

namespace fs = std::filesystem;
using namespace store_test;

namespace {

std::string U8(const String& S) { return StringToUTF8(S); }

TEST(PubFuncPaths, EnsureTrailingBackslash) {
  struct Case {
    String In, Out;
  } cases[] = {
      {u"/opt/korvane", u"/opt/korvane/"},
      {u"/opt/korvane/", u"/opt/korvane/"},
      {u"  /opt/korvane \t", u"/opt/korvane/"},
      {u"\n /opt/korvane/ ", u"/opt/korvane/"},
      {u"", u""},
      {u"   ", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(EnsureTrailingBackslash(c.In)), U8(c.Out)) << U8(c.In);
}

TEST(PubFuncPaths, ProgramFolderIsTheRunningProgramsUnlessSet) {
  SetProgramFolder(u"");
  String folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), PathDelim);
  EXPECT_TRUE(fs::exists(fs::path(U8(folder)) / "test_store"));

  SetProgramFolder(u"/srv/app");
  EXPECT_EQ(U8(ProgramFolder()), "/srv/app/");
  EXPECT_EQ(U8(LogFolder()), "/srv/app/log/");
  SetProgramFolder(u"");
  EXPECT_EQ(ProgramFolder(), folder);
}

TEST(PubFuncPaths, TempDirectoryEndsInTheSeparator) {
  String temp = GetTempDirectory();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), PathDelim);
  EXPECT_TRUE(fs::is_directory(U8(temp)));
}

TEST(PubFuncStrings, RightChars) {
  struct Case {
    String Text;
    Integer N;
    String Out;
  } cases[] = {
      {u"abc", 4, u"abc"}, {u"abc", 3, u"abc"}, {u"abc", 2, u"bc"},
      {u"元数据", 1, u"据"}, {u"abc", 0, u""},  {u"abc", -1, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(RightChars(c.Text, c.N)), U8(c.Out)) << U8(c.Text) << " " << c.N;
}

TEST(PubFuncStrings, ForceFileExtension) {
  struct Case {
    String Name, Out;
  } cases[] = {
      {u"record.xml", u"record.xml"},
      {u"RECORD.XML", u"RECORD.XML"},
      {u"record", u"record.xml"},
      {u"record.txt", u"record.txt.xml"},
      {u"", u".xml"},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(ForceFileExtension(c.Name, u".xml")), U8(c.Out)) << U8(c.Name);
}

TEST(PubFuncConversions, ParseIntOrDefault) {
  struct Case {
    String Text;
    Integer Out;
  } cases[] = {
      {u"42", 42}, {u"-7", -7}, {u"", -1}, {u"4x", -1}, {u"99999999999", -1}, {u"3.5", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIntOrDefault(c.Text, -1), c.Out) << U8(c.Text);
}

TEST(PubFuncConversions, VariantToTextFallsBackToEmpty) {
  EXPECT_EQ(U8(VariantToText(Variant(12))), "12");
  EXPECT_EQ(U8(VariantToText(Variant(String(u"文本")))), "文本");
  EXPECT_EQ(U8(VariantToText(Null())), "");
  EXPECT_EQ(U8(VariantToText(VarArrayOf({Variant(1), Variant(2)}))), "");
}

// The log without an open record, and the viewer.
class LogTest : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = MakeTempFolder("log with blanks");
    SetProgramFolder(UTF8ToString(Folder));
    SetClockForTesting([] { return EncodeDateTime(2024, 3, 5, 7, 8, 9, 0); });
    SetOpenDocumentProc([this](const String& Path) {
      Opened.push_back(U8(Path));
      return OpenerStarts;
    });
  }
  void TearDown() override {
    SetOpenDocumentProc(nullptr);
    ResetClockForTesting();
    SetProgramFolder(u"");
    fs::remove_all(Folder);
  }
  std::string Folder;
  std::vector<std::string> Opened;
  bool OpenerStarts = true;  // what the desktop's opener answers
};

TEST_F(LogTest, EntriesGoToTheDefaultFileWithAnEmptyKeyHeader) {
  ASSERT_EQ(dm, nullptr);
  WriteLogLine(u"未知错误:第一条");
  WriteLogLine(u"second");
  std::string file = Folder + "/log/Korvane.log";
  EXPECT_EQ(U8(LogFileName()), file);
  EXPECT_EQ(ReadText(file),
            "数据集编码:\r\n"
            "2024-03-05 07:08:09   未知错误:第一条\r\n"
            "2024-03-05 07:08:09   second\r\n");
}

// Lines end with CR LF whatever breaks a message uses; a message of several
// lines stays one entry (one time, its lines after it).
TEST_F(LogTest, EveryLineEndsWithCarriageReturnAndLineFeed) {
  WriteLogLine(u"结构错误:\n缺少标题\r\n缺少摘要\r缺少日期");
  WriteLogLines({u"a", u"b\n"});
  EXPECT_EQ(ReadText(Folder + "/log/Korvane.log"),
            "数据集编码:\r\n"
            "2024-03-05 07:08:09   结构错误:\r\n缺少标题\r\n缺少摘要\r\n缺少日期\r\n"
            "2024-03-05 07:08:09   a\r\n"
            "2024-03-05 07:08:09   b\r\n\r\n");
}

TEST_F(LogTest, AnEntryThatCannotBeWrittenIsLost) {
  SetProgramFolder(UTF8ToString(Folder + "/missing/deeper"));
  EXPECT_NO_THROW(WriteLogLine(u"lost"));
  EXPECT_FALSE(fs::exists(Folder + "/missing"));
}

TEST_F(LogTest, ShowLogFileOpensAnExistingLogAndReportsAMissingOne) {
  String message = u"unchanged";
  ShowLogFile(message);
  EXPECT_EQ(U8(message), "目前没有错误");
  EXPECT_TRUE(Opened.empty());

  WriteLogLine(u"entry");
  message = u"unchanged";
  ShowLogFile(message);
  EXPECT_EQ(U8(message), "unchanged");
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0], Folder + "/log/Korvane.log");  // the folder has blanks in its name

  // No program could be started for the log: the caller is told so.
  OpenerStarts = false;
  message = u"unchanged";
  ShowLogFile(message);
  EXPECT_EQ(U8(message), "无法打开日志文件：" + Folder + "/log/Korvane.log");
}


// The desktop's opener as the log viewer meets it: one that says there is
// no program for the file (it ends at once with a failure) or is missing is
// a failure; one that succeeds, or still runs the program it started, is a
// start. One still running is watched on: when it ends with a failure after
// all (a slow opener that tried its fallbacks first), that failure is told
// late, once. The opener gets the path as its one argument.
TEST(DesktopOpener, AnOpenerThatFailsIsAFailure) {
  struct {
    const char* Name;
    const char* Script;  // the opener's body; nullptr: there is none
    bool Started;
    bool FailsLate;
  } cases[] = {
      {"no program for the file", "echo \"$1\" > \"$(dirname \"$0\")/asked\"; exit 3", false, false},
      {"the program started", "echo \"$1\" > \"$(dirname \"$0\")/asked\"; exit 0", true, false},
      {"the program runs in the foreground", "echo \"$1\" > \"$(dirname \"$0\")/asked\"; exec sleep 3", true,
       false},
      {"no program found after a slow search", "echo \"$1\" > \"$(dirname \"$0\")/asked\"; sleep 3; exit 4", true,
       true},
      {"no opener at all", nullptr, false, false},
  };
  const char* oldPath = getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string folder = MakeTempFolder("opener");
    if (c.Script) {
      const std::string opener = folder + "/xdg-open";
      std::ofstream(opener) << "#!/bin/sh\n" << c.Script << "\n";
      fs::permissions(opener, fs::perms::owner_all);
    }
    const std::string document = folder + "/a log with blanks.log";
    std::ofstream(document) << "entry\n";
    setenv("PATH", (folder + ":/usr/bin:/bin").c_str(), 1);
    if (!c.Script) setenv("PATH", folder.c_str(), 1);
    EXPECT_EQ(OpenDocument(UTF8ToString(document)), c.Started);
    setenv("PATH", savedPath.c_str(), 1);
    std::vector<String> late;
    for (int waited = 0; WatchingOpeners() && waited < 10000; waited += 50) {
      std::vector<String> failed = TakeLateOpenerFailures();
      late.insert(late.end(), failed.begin(), failed.end());
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(WatchingOpeners());
    EXPECT_EQ(late, c.FailsLate ? std::vector<String>{UTF8ToString(document)} : std::vector<String>{});
    EXPECT_TRUE(TakeLateOpenerFailures().empty()) << "told once";
    if (c.Script) {
      std::ifstream asked(folder + "/asked");
      std::string line;
      std::getline(asked, line);
      EXPECT_EQ(line, document);
    }
    fs::remove_all(folder);
  }
}

}  // namespace
