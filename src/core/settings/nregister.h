// File-type registration on a freedesktop.org desktop: a desktop entry, a shared MIME-info
// package and the program icon below the user's data folder ($XDG_DATA_HOME, default
// ~/.local/share), so that file managers list the workstation under "Open with" for drawings
// and NC programs. The user's default applications (mimeapps.list) are never touched.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct NRegistration {
  std::string dataHome;    // absolute; the files go to applications/, mime/packages/, icons/
  std::string executable;  // absolute path of the running program, named by the desktop entry
  std::string iconSource;  // the program icon (SVG) to install; empty or unreadable: none
  // Runs a program without a shell and waits for it; argv[0] is looked up on PATH. The
  // database tools run through it. False when it could not be run or failed.
  std::function<bool(const std::vector<std::string>& argv)> run;
};

struct NRegisterResult {
  std::vector<std::string> changed;  // files written, changed or removed
  std::vector<std::vector<std::string>> toolsRun;
};

// The paths of the three files below dataHome.
std::string desktopEntryPath(const std::string& dataHome);
std::string mimePackagePath(const std::string& dataHome);
std::string iconPath(const std::string& dataHome);

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty without either.
std::string dataHomeFromEnvironment();
// The registration of the running program: /proc/self/exe, the icon of the program folder,
// the tools run by runAndWait.
NRegistration registrationFor(const std::string& programFolder);
// posix_spawnp and waitpid, without a shell; standard output and error go to /dev/null.
bool runAndWait(const std::vector<std::string>& argv);

// Writes the files whose contents differ from what they should be, and runs
// update-mime-database and update-desktop-database for the folders where something changed.
// A file at one of the paths that Millvane did not write (it lacks Millvane's mark) is left
// alone. Failures are silent: the result only tells what happened.
NRegisterResult registerFileTypes(const NRegistration& r);
// Removes the files that carry Millvane's mark and updates the databases when it removed any.
NRegisterResult unregisterFileTypes(const NRegistration& r);

// The contents written.
std::string desktopEntryText(const std::string& executable);
std::string mimePackageText();
// The MIME types listed in the desktop entry, in order.
std::vector<std::string> registeredMimeTypes();

// One argument of an Exec key, quoted when it must be (as desktop entries want it: reserved
// characters in double quotes, with ", `, $ and \ escaped), with '%' doubled.
std::string execArgument(std::string_view arg);
// The value of a desktop-entry string key as written in the file (\\, \n, \t, \r escaped).
std::string escapeDesktopValue(std::string_view value);
// The arguments of an Exec value as it stands in the file, quoting and escapes undone; field
// codes (%f, %F, %u, %U) are replaced by file, the other field codes dropped, %% kept as %.
std::vector<std::string> splitExec(std::string_view fileValue, const std::string& file);

class NPort;
// The command that opens file in the desktop's default application for text/plain (asked of
// xdg-mime, its desktop entry found in the data folders); empty when there is none, or when it
// would be Millvane itself. The editor's fallback: xdg-open would hand an NC program to
// Millvane once Millvane handles NC programs.
std::vector<std::string> plainTextEditor(NPort& port, const std::string& file);
