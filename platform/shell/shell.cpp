#include "platform/shell/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QString>
#include <QUrl>

#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

QString ToQString(const String& Text) {
  return QString::fromUtf16(Text.data(), qsizetype(Text.size()));
}

fs::path ToPath(const String& Text) { return fs::path(StringToUTF8(Text)); }

// How long the opener is waited for: an opener with no program for the
// file usually ends with a failure within it, while one that runs the
// program in the foreground is still running then.
constexpr int OpenerVerdictMs = 2000;
constexpr int OpenerPollMs = 20;

// An opener still running when OpenDocument answered: watched until it ends,
// since a slow one (a busy machine, a fallback it tries first, a browser that
// gives up after a moment) may still fail.
struct TWatchedOpener {
  pid_t Pid;
  String Path;
};
std::vector<TWatchedOpener> GWatchedOpeners;

// Collects the opener when it has ended; Failed tells how it ended. One that
// another part of the process collected first is taken as a start.
bool OpenerEnded(pid_t Pid, bool& Failed) {
  int status = 0;
  const pid_t done = waitpid(Pid, &status, WNOHANG);
  if (done == 0 || (done < 0 && errno == EINTR)) return false;
  Failed = done == Pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return true;
}

// Starts the desktop's opener (xdg-open, found on the PATH) with the path as
// its one argument and waits OpenerVerdictMs for it: one that ends with a
// failure in that time is a failure; one that succeeds is a start, and one
// still running is a start that stays watched (TakeLateOpenerFailures).
bool StartDesktopOpener(const String& Path) {
  std::string opener = "xdg-open";
  std::string path = StringToUTF8(Path);
  std::vector<char*> argv = {opener.data(), path.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  for (int waited = 0; waited < OpenerVerdictMs; waited += OpenerPollMs) {
    bool failed = false;
    if (OpenerEnded(child, failed)) return !failed;
    usleep(OpenerPollMs * 1000);
  }
  GWatchedOpeners.push_back({child, Path});
  return true;
}

// Hands documents to the desktop's opener and addresses to Qt's services.
class TDesktopShell : public TShellService {
public:
  bool OpenDocument(const String& Path) override { return StartDesktopOpener(Path); }
  bool OpenURL(const String& URL) override {
    QUrl url(ToQString(URL), QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && OpenUrl(url);
  }

private:
  static bool OpenUrl(const QUrl& Url) {
    // The desktop services live in the GUI application; without one there
    // is nobody to ask.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
    return QDesktopServices::openUrl(Url);
  }
};

TDesktopShell GDesktopShell;
TShellService* GService = nullptr;  // nullptr = the desktop's own

// An absolute path as given, so that a late failure names the file as its
// caller did; a relative one from the current folder.
String Absolute(const String& Path) {
  const fs::path path = ToPath(Path);
  if (path.is_absolute()) return Path;
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  return ec ? Path : UTF8ToString(absolute.lexically_normal().string());
}

}  // namespace

TShellService& ShellService() { return GService ? *GService : GDesktopShell; }

TShellService* SetShellService(TShellService* Service) {
  TShellService* previous = GService;
  GService = Service;
  return previous;
}

bool ShellOpenDocument(const String& Path) {
  std::error_code ec;
  if (Path.empty() || !fs::exists(ToPath(Path), ec)) return false;
  return ShellService().OpenDocument(Absolute(Path));
}

bool ShellOpenURL(const String& URL) { return !URL.empty() && ShellService().OpenURL(URL); }

std::vector<String> TakeLateOpenerFailures() {
  std::vector<String> failed;
  std::erase_if(GWatchedOpeners, [&](const TWatchedOpener& Opener) {
    bool failure = false;
    if (!OpenerEnded(Opener.Pid, failure)) return false;
    if (failure) failed.push_back(Opener.Path);
    return true;
  });
  return failed;
}

bool WatchingOpeners() { return !GWatchedOpeners.empty(); }

String GetTempFolder() {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  String folder = ec ? String(u"/tmp") : UTF8ToString(temp.string());
  if (folder.empty() || folder.back() != u'/') folder += u'/';
  return folder;
}

String CreateNumberedTempFile(const String& Prefix, const String& Extension, const String& Folder) {
  String folder = Folder.empty() ? GetTempFolder() : Folder;
  if (folder.back() != u'/') folder += u'/';
  for (unsigned n = 1;; ++n) {
    String name = folder + Prefix + UTF8ToString(std::to_string(n)) + Extension;
    int fd = ::open(StringToUTF8(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST || n == 0xFFFFFFFFu)
      throw EInOutError(u"Cannot create a file in the folder \"" + folder + u"\": " +
                        UTF8ToString(std::strerror(errno)));
  }
}

bool ShowHelpFile(const String& HelpFile) { return ShellOpenDocument(HelpFile); }
