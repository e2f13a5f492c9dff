#include "shell/nrecent.h"

#include <algorithm>
#include <cstdio>

#include "base/nfiles.h"
#include "base/nlines.h"

namespace {
constexpr const char* kSection = "[Recent File List]";

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool isSection(const std::string& line) {
  const std::string t = trimmed(line);
  return !t.empty() && t.front() == '[';
}

std::string readAll(const std::string& path, bool& ok) {
  std::string text;
  ok = readWholeFile(path, text);
  return text;
}
}  // namespace

void NRecentFiles::load(const std::string& settingsPath) {
  entries_.clear();
  bool ok = false;
  const std::vector<std::string> lines = splitLines(readAll(settingsPath, ok));
  std::vector<std::string> slots(Size);
  bool inside = false;
  for (const std::string& line : lines) {
    if (isSection(line)) {
      inside = trimmed(line) == kSection;
      continue;
    }
    if (!inside) continue;
    const std::string t = trimmed(line);
    if (t.rfind("File", 0) != 0) continue;
    const auto eq = t.find('=');
    if (eq == std::string::npos || eq < 5) continue;
    int n = 0;
    for (std::size_t k = 4; k < eq; ++k) {
      if (t[k] < '0' || t[k] > '9') {
        n = 0;
        break;
      }
      n = n * 10 + (t[k] - '0');
      if (n > Size) break;
    }
    const std::string value = trimmed(t.substr(eq + 1));
    if (n >= 1 && n <= Size && !value.empty()) slots[static_cast<std::size_t>(n - 1)] = value;
  }
  for (const std::string& s : slots)
    if (!s.empty() && std::find(entries_.begin(), entries_.end(), s) == entries_.end())
      entries_.push_back(s);
}

void NRecentFiles::add(const std::string& path) {
  if (path.empty()) return;
  entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
  entries_.insert(entries_.begin(), path);
  if (entries_.size() > static_cast<std::size_t>(Size)) entries_.resize(Size);
}

bool NRecentFiles::save(const std::string& settingsPath) const {
  bool ok = false;
  const std::string old = readAll(settingsPath, ok);
  std::string out;
  bool inside = false;
  for (const std::string& line : splitLines(old)) {
    if (isSection(line)) inside = trimmed(line) == kSection;
    if (inside) continue;
    out += line;
    out += '\n';
  }
  if (!out.empty() && out.size() >= 2 && out[out.size() - 2] != '\n') out += '\n';
  out += kSection;
  out += '\n';
  for (std::size_t i = 0; i < entries_.size(); ++i)
    out += "File" + std::to_string(i + 1) + "=" + entries_[i] + "\n";

  return replaceFile(settingsPath, out);
}
