/*
 * Reads, updates and writes the recent-files list in its settings section. load fills eight
 * numbered slots from the keys, then keeps the filled ones in number order without duplicates. add
 * moves a path to the front, and save numbers the entries from File1.
 */
#include "shell/nrecent.h"

#include <algorithm>

#include "shell/nsettingsection.h"

namespace {
constexpr const char* kSection = "Recent File List";
}  // namespace

void NRecentFiles::load(const std::string& settingsPath) {
  entries_.clear();
  std::vector<std::string> slots(Size);
  for (const auto& [key, value] : readSettingsSection(settingsPath, kSection)) {
    // 'File3' fills slot 3. 'File', 'File0', 'File9' and 'Filex' fill none, and once n passes Size
    // the next digit ends the parse, so 'File123' fills none and long numbers cannot overflow.
    if (key.size() < 5 || key.rfind("File", 0) != 0) continue;
    int n = 0;
    for (std::size_t k = 4; k < key.size(); ++k) {
      if (key[k] < '0' || key[k] > '9' || n > Size) {
        n = 0;
        break;
      }
      n = n * 10 + (key[k] - '0');
    }
    if (n >= 1 && n <= Size && !value.empty()) slots[static_cast<std::size_t>(n - 1)] = value;
  }
  // A path listed under two numbers is kept only at the lower one.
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
  NSectionLines lines;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    lines.emplace_back("File" + std::to_string(i + 1), entries_[i]);
  return writeSettingsSection(settingsPath, kSection, lines);
}
