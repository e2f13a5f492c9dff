// Commands for the workstation as typed into its command line or read from a script file: the
// same words choose tools and snap modes (their names in the tool table), click at world points,
// type coordinates, answer dialogs, open and save files. One command a line; '#' starts a
// comment; a value with blanks is written in double quotes ("" is an empty value).
#pragma once
#include <string>
#include <string_view>
#include <vector>

class NMainWin;

class NScript {
 public:
  // Relative file names of the commands are taken below baseFolder (where the program was
  // started), not below the program folder.
  NScript(NMainWin& win, std::string baseFolder);

  // Carries out one line; false with the reason when it could not be carried out. An empty or
  // comment line does nothing and succeeds.
  bool run(std::string_view line, std::string& error);
  // Runs the lines of a file in order; at the first line that fails, false with
  // "FILE:LINE: reason" in error.
  bool runFile(const std::string& path, std::string& error);
  // The script asked the program to end ("quit").
  bool quitAsked() const { return quit_; }

  // The words of a line: split at blanks, double quotes group, '#' outside quotes ends it.
  static std::vector<std::string> split(std::string_view line);

 private:
  bool command(const std::vector<std::string>& w, std::string& error);
  bool printCommand(const std::vector<std::string>& w, std::string& error);
  std::string path(const std::string& name) const;

  NMainWin& win_;
  std::string base_;
  bool quit_ = false;
};
