// What a reader passed over: each kind of skipped command or word once, with how often it came
// and where it came first (the line number, 1-based, and the text of that command).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct NSkipped {
  std::string what;         // the command or word as the reader names it ("LB", "G5.1", "E")
  long long count = 0;      // how often it was skipped
  std::size_t offset = 0;   // byte offset of its first occurrence in the file
  int line = 0;             // line of its first occurrence, 0 until resolveLines
  std::string text;         // that occurrence's command or line, cut to 80 characters
};

class NSkipTally {
 public:
  void clear();
  // One more of `what`, found at byte `offset` of the file in the command or line `text`.
  void add(std::string_view what, std::size_t offset, std::string_view text);
  // Turns the offsets into line numbers: the bytes of the file as it was read (line ends LF,
  // CR LF or CR).
  void resolveLines(std::string_view source);
  // The same, reading the file again.
  void resolveLinesFromFile(const std::string& path);
  bool empty() const { return items_.empty(); }
  // In the order of first occurrence.
  const std::vector<NSkipped>& items() const { return items_; }
  long long total() const;

 private:
  std::vector<NSkipped> items_;
  std::unordered_map<std::string, std::size_t> index_;
};

// The line (1-based) of each byte offset in source; offsets must be sorted ascending.
std::vector<int> lineNumbersAt(std::string_view source, const std::vector<std::size_t>& offsets);
