/*
 * Tests the shell helpers with a recording service swapped in through SetShellService, so opening
 * documents, help files and URLs is recorded instead of launching anything. Each test gets a fresh
 * folder from mkdtemp. The fixture's SetUp installs the recorder and TearDown restores the
 * previous service and deletes the folder. Numbered temporary files are checked for taking the
 * lowest free number, creating the file at once, and staying distinct across threads.
 */
#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"

namespace {

namespace fs = std::filesystem;

// Records what would have been opened, and answers as told.
class TRecordingShell : public TShellService {
public:
  // Records each path and returns Answer, so a test decides whether opening succeeds.
  bool OpenDocument(const String& Path) override {
    Documents.push_back(Path);
    return Answer;
  }
  bool OpenURL(const String& URL) override {
    URLs.push_back(URL);
    return Answer;
  }
  std::vector<String> Documents, URLs;
  // true by default; tests set it to false to check that the helper passes the service's result
  // on.
  bool Answer = true;
};

// Puts a recording service in place for one test.
class ShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp rewrites the six X's in place, so the pattern must be a writable array, not a string
    // literal.
    char pattern[] = "/tmp/korvane-shell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Folder = pattern;
    // SetShellService returns the service it replaces, which is kept for TearDown.
    Previous = SetShellService(&Recorder);
  }
  void TearDown() override {
    SetShellService(Previous);
    std::error_code ec;
    // The error_code overload keeps a cleanup failure from throwing inside TearDown.
    fs::remove_all(Folder, ec);
  }
  String Touch(const std::string& Name) {
    // The temporary stream writes one byte and closes at the end of the statement, so the file
    // exists before its path is returned.
    std::ofstream(Folder / Name) << "x";
    return UTF8ToString((Folder / Name).string());
  }
  // The trailing '/' matches the form in which GetTempFolder and CreateNumberedTempFile results
  // are compared.
  String FolderText() const { return UTF8ToString(Folder.string()) + u"/"; }

  fs::path Folder;
  TRecordingShell Recorder;
  TShellService* Previous = nullptr;
};

TEST_F(ShellTest, OpeningADocumentHandsTheAbsolutePathToTheService) {
  // The name holds spaces, CJK characters, "$(x)" and single quotes, so any change to the path on
  // its way to the service would show.
  String log = Touch("Korvane 日志 $(x) 'q'.log");
  EXPECT_TRUE(ShellOpenDocument(log));
  Recorder.Answer = false;
  EXPECT_FALSE(ShellOpenDocument(log)) << "the service's answer is passed on";

  Recorder.Answer = true;
  fs::path previous = fs::current_path();
  // The working directory is process-wide and is put back right after the one relative call.
  fs::current_path(Folder);
  EXPECT_TRUE(ShellOpenDocument(u"./Korvane 日志 $(x) 'q'.log")) << "a relative path is made absolute";
  fs::current_path(previous);

  ASSERT_EQ(Recorder.Documents.size(), 3u);
  for (const String& path : Recorder.Documents) EXPECT_EQ(path, log);

  // An absolute path goes on as the caller wrote it: a late failure of its
  // opener names the file the caller knows.
  const String spelled = FolderText() + u"./Korvane 日志 $(x) 'q'.log";
  EXPECT_TRUE(ShellOpenDocument(spelled));
  ASSERT_EQ(Recorder.Documents.size(), 4u);
  EXPECT_EQ(Recorder.Documents.back(), spelled);
  Recorder.Documents.pop_back();

  // An absent file and an empty path fail before the service is asked, so after the pop the count
  // stays at three.
  EXPECT_FALSE(ShellOpenDocument(FolderText() + u"absent.log"));
  EXPECT_FALSE(ShellOpenDocument(u""));
  EXPECT_EQ(Recorder.Documents.size(), 3u) << "a missing file is not handed on";
}

TEST_F(ShellTest, HelpAndAddresses) {
  String help = Touch("QVHelp.htm");
  EXPECT_TRUE(ShowHelpFile(help));
  ASSERT_EQ(Recorder.Documents.size(), 1u);
  EXPECT_EQ(Recorder.Documents[0], help);
  // A help file that does not exist is not handed on.
  EXPECT_FALSE(ShowHelpFile(FolderText() + u"QVHELP.chm"));
  EXPECT_EQ(Recorder.Documents.size(), 1u);

  EXPECT_TRUE(ShellOpenURL(u"https://example.org/a?b=c"));
  // An empty URL is refused without reaching the recorder.
  EXPECT_FALSE(ShellOpenURL(u""));
  ASSERT_EQ(Recorder.URLs.size(), 1u);
  EXPECT_EQ(Recorder.URLs[0], u"https://example.org/a?b=c");
}

TEST_F(ShellTest, ServiceReplacementReturnsThePreviousOne) {
  TRecordingShell other;
  EXPECT_EQ(SetShellService(&other), &Recorder);
  EXPECT_EQ(&ShellService(), &other);
  // Passing nullptr installs a built-in service instead of leaving none, so ShellService() still
  // returns a usable reference.
  EXPECT_EQ(SetShellService(nullptr), &other);
  EXPECT_NE(&ShellService(), &other);
  // The desktop's own service with no application running: nobody to ask.
  EXPECT_FALSE(ShellService().OpenURL(u"https://example.org/"));
  EXPECT_FALSE(ShellService().OpenURL(u"not a url"));
  // Reinstalls the recorder, so the fixture's state matches what SetUp left.
  SetShellService(&Recorder);
}

TEST_F(ShellTest, NumberedTempFilesTakeTheFirstFreeNumber) {
  // Numbers 1, 2 and 4 are taken, so the first free number is 3.
  Touch("qv1.htm");
  Touch("qv2.htm");
  Touch("qv4.htm");
  EXPECT_EQ(CreateNumberedTempFile(u"qv", u".htm", FolderText()), FolderText() + u"qv3.htm");
  EXPECT_TRUE(fs::exists(Folder / "qv3.htm")) << "the name is taken at once";
  // A folder given without its trailing '/' yields the same path form. The new file is qv5 because
  // qv3 now exists.
  EXPECT_EQ(CreateNumberedTempFile(u"qv", u".htm", UTF8ToString(Folder.string())), FolderText() + u"qv5.htm");
  EXPECT_EQ(CreateNumberedTempFile(u"other", u".xml", FolderText()), FolderText() + u"other1.xml");
  // A missing folder raises EInOutError instead of being created.
  EXPECT_THROW(CreateNumberedTempFile(u"qv", u".htm", FolderText() + u"absent/"), EInOutError);
}

TEST_F(ShellTest, NumberedTempFilesAreUniqueAcrossThreads) {
  std::mutex lock;
  std::set<String> names;
  std::vector<std::thread> threads;
  // Six threads of twenty calls make 120 names. A set size of 120 means no two calls returned the
  // same file.
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        String name = CreateNumberedTempFile(u"qv", u".htm", FolderText());
        // The lock guards only the set. CreateNumberedTempFile itself runs unlocked, so threads do
        // race for numbers.
        std::lock_guard<std::mutex> guard(lock);
        names.insert(name);
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(names.size(), 120u);
  EXPECT_TRUE(names.count(FolderText() + u"qv120.htm"));
}

TEST_F(ShellTest, TempFolderFollowsTheEnvironment) {
  // A copy is taken because setenv may invalidate the pointer getenv returned.
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", Folder.c_str(), 1);
  EXPECT_EQ(GetTempFolder(), FolderText());
  // Without a folder argument the file goes to GetTempFolder's folder.
  EXPECT_EQ(CreateNumberedTempFile(u"qv", u".htm"), FolderText() + u"qv1.htm");
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  // With TMPDIR restored or unset, the folder must still end with '/'.
  String folder = GetTempFolder();
  EXPECT_EQ(folder.back(), u'/');
}

}  // namespace
