// The recent-files list: eight entries, newest first, kept in the settings file in the section
// [Recent File List] as File1=... to File8=... (whole lines, so paths may hold blanks).
#pragma once
#include <string>
#include <vector>

class NRecentFiles {
 public:
  static constexpr int Size = 8;

  // Reads the entries from the settings file; a missing file or section gives no entries.
  void load(const std::string& settingsPath);
  // Puts path first (removing an older entry of it) and keeps eight entries.
  void add(const std::string& path);
  // Writes the section into the settings file, keeping every other line as it is. The file is
  // replaced through a temporary file, so it is never left half written. False on failure.
  bool save(const std::string& settingsPath) const;
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};
