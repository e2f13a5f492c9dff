/*
 * Reads and rewrites one [name] section of an INI-style settings file. Both functions walk the
 * lines from splitLines and use the same trimmed and isSection tests, so they agree on where a
 * section starts and ends. Writing copies every other line, puts the section at the end and
 * replaces the file whole.
 */
#include "shell/nsettingsection.h"

#include <filesystem>

#include "base/nfiles.h"
#include "base/nlines.h"

namespace {

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool isSection(const std::string& line) {
  const std::string t = trimmed(line);
  return !t.empty() && t.front() == '[';
}

// The settings file's text; false when it exists but cannot be read (then it must not be
// rewritten from nothing).
bool readAll(const std::string& path, std::string& text) {
  text.clear();
  if (readWholeFile(path, text)) return true;
  std::error_code ec;
  return !std::filesystem::exists(path, ec);
}

}  // namespace

NSectionLines readSettingsSection(const std::string& path, const std::string& name) {
  NSectionLines out;
  const std::string header = "[" + name + "]";
  bool inside = false;
  std::string text;
  readAll(path, text);
  for (const std::string& line : splitLines(text)) {
    if (isSection(line)) {
      // Every block under a matching header counts, so a section written twice yields the pairs of
      // both, in file order.
      inside = trimmed(line) == header;
      continue;
    }
    if (!inside) continue;
    const std::string t = trimmed(line);
    const auto eq = t.find('=');
    if (t.empty() || t[0] == ';' || eq == std::string::npos) continue;
    // Split at the first '=', so the value may hold more: "k = a=b" gives key "k" and value "a=b".
    out.emplace_back(trimmed(t.substr(0, eq)), trimmed(t.substr(eq + 1)));
  }
  return out;
}

bool writeSettingsSection(const std::string& path, const std::string& name,
                          const NSectionLines& lines) {
  const std::string header = "[" + name + "]";
  std::string text;
  if (!readAll(path, text)) return false;
  std::string out;
  bool inside = false;
  for (const std::string& line : splitLines(text)) {
    if (isSection(line)) inside = trimmed(line) == header;
    if (inside) continue;
    out += line;
    out += '\n';
  }
  // A blank line goes before the appended header when the kept text ends with a line: "x\n"
  // becomes "x\n\n". An empty file gets none.
  if (out.size() >= 2 && out[out.size() - 2] != '\n') out += '\n';
  out += header;
  out += '\n';
  for (const auto& [key, value] : lines) out += key + "=" + value + "\n";

  return replaceFile(path, out);
}
