/*
 * Counts passed-over items by name: each distinct name keeps one entry with its count and the
 * offset and text of its first occurrence. Line numbers are worked out afterwards in one forward
 * pass over the source, visiting the entries in offset order; reading from a file stops once the
 * largest offset is covered. A CR, an LF or a CR LF pair each end one line.
 */
#include "formats/nskiptally.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

void NSkipTally::clear() {
  items_.clear();
  index_.clear();
}

void NSkipTally::add(std::string_view what, std::size_t offset, std::string_view text) {
  // A repeated name only raises the count; the offset and text of its first occurrence stay.
  auto it = index_.find(std::string(what));
  if (it != index_.end()) {
    ++items_[it->second].count;
    return;
  }
  NSkipped s;
  s.what = std::string(what);
  s.count = 1;
  s.offset = offset;
  // At most 80 bytes of text are kept.
  std::string_view cut = text.substr(0, 80);
  s.text.reserve(cut.size());
  // Bytes that are not printable would garble a report: shown as '?'.
  for (char c : cut) s.text.push_back(static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c);
  index_.emplace(s.what, items_.size());
  items_.push_back(std::move(s));
}

long long NSkipTally::total() const {
  long long n = 0;
  for (const NSkipped& s : items_) n += s.count;
  return n;
}

namespace {

// Counts line ends in bytes, carrying a CR that ended the previous piece.
struct LineCounter {
  int line = 1;
  bool afterCr = false;
  std::size_t at = 0;  // bytes counted so far
  void feed(std::string_view bytes, std::size_t upTo) {
    for (std::size_t i = 0; at < upTo && i < bytes.size(); ++i, ++at) {
      char c = bytes[i];
      if (c == '\n') {
        if (!afterCr) ++line;
        afterCr = false;
      } else if (c == '\r') {
        ++line;
        afterCr = true;
      } else {
        afterCr = false;
      }
    }
  }
};

}  // namespace

std::vector<int> lineNumbersAt(std::string_view source, const std::vector<std::size_t>& offsets) {
  std::vector<int> out;
  out.reserve(offsets.size());
  LineCounter lc;
  for (std::size_t off : offsets) {
    // The counter only moves forward, so offsets must come in ascending order; an offset past the
    // end gets the last line.
    std::size_t upTo = std::min(off, source.size());
    if (upTo > lc.at) lc.feed(source.substr(lc.at), upTo);
    out.push_back(lc.line);
  }
  return out;
}

void NSkipTally::resolveLines(std::string_view source) {
  std::vector<std::size_t> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorting by offset lets a single forward pass serve every entry.
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return items_[a].offset < items_[b].offset; });
  std::vector<std::size_t> offsets;
  for (std::size_t k : order) offsets.push_back(items_[k].offset);
  std::vector<int> lines = lineNumbersAt(source, offsets);
  for (std::size_t n = 0; n < order.size(); ++n) items_[order[n]].line = lines[n];
}

void NSkipTally::resolveLinesFromFile(const std::string& path) {
  if (items_.empty()) return;
  std::size_t last = 0;
  for (const NSkipped& s : items_) last = std::max(last, s.offset);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // An unreadable file leaves every line number unchanged.
  if (!f) return;
  std::string bytes;
  char buf[65536];
  // Reads in 64 KiB pieces until the byte at the largest offset is held, or until the file ends.
  while (bytes.size() <= last) {
    std::size_t n = std::fread(buf, 1, sizeof buf, f);
    if (n == 0) break;
    bytes.append(buf, n);
  }
  std::fclose(f);
  resolveLines(bytes);
}
