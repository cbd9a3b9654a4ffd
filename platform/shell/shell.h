#pragma once
// The desktop shell: opening a document or a web address with the desktop's
// default program, the temporary folder and numbered files in it, and the
// program's help.
//
// Opening goes through a replaceable service, so tests can watch what would
// be opened without opening anything. The default service hands a document
// to the desktop's opener (xdg-open, found on the PATH) with the path as its
// one argument, and an address to the running application's desktop
// services (false without one); never to a shell command line, so any
// character in a path is safe.
#include <vector>

#include "platform/rtl/types.h"

class TShellService {
public:
  virtual ~TShellService() = default;
  // Opens the file at Path (an absolute path) with its default program;
  // answers whether the program could be started. The desktop's own waits
  // at most two seconds for its opener: one that fails in that time (no
  // program for the file's kind) is a failure, one still running then is a
  // start, watched on until it ends (TakeLateOpenerFailures).
  virtual bool OpenDocument(const String& Path) = 0;
  // Opens the address (http:, https:, mailto:, file: ...) with the default
  // program for its scheme.
  virtual bool OpenURL(const String& URL) = 0;
};

// The service in use (the desktop's own unless replaced).
TShellService& ShellService();
// Puts Service in place of the current one (nullptr puts back the desktop's
// own) and returns the one it replaces (nullptr when that was the
// desktop's). The caller keeps ownership.
TShellService* SetShellService(TShellService* Service);

// Opens a file with its default program. A relative path is taken from the
// current folder; an absolute one is handed on as given. False, without
// asking the desktop, when the file does not exist.
bool ShellOpenDocument(const String& Path);
// Opens a web address with the default browser (or the program for its
// scheme).
bool ShellOpenURL(const String& URL);

// The paths whose opener, still running when OpenDocument answered, has
// since ended with a failure (a slow opener that found no program after
// all, a browser that gave up), each told once and named as OpenDocument
// was given it; collects every watched opener that has ended.
std::vector<String> TakeLateOpenerFailures();
// Whether an opener is still watched.
bool WatchingOpeners();

// The system's temporary folder, ending in "/".
String GetTempFolder();
// Creates, in Folder (the temporary folder when empty), the file Prefix + n +
// Extension for the smallest n from 1 up for which no such file exists, and
// returns its full name. The file is created empty and exclusively, so two
// callers never get the same name; it is not deleted. Raises EInOutError
// when the folder cannot take a new file.
String CreateNumberedTempFile(const String& Prefix, const String& Extension, const String& Folder = String());

// Opens the program's help, an HTML file, in the browser. False when the
// file does not exist or the browser cannot be started.
bool ShowHelpFile(const String& HelpFile);
