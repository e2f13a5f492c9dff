/*
 * Splits text held in memory into lines, treating LF, CR LF and a lone CR each as one line end.
 * NLineScanner keeps only a view and a position, so the text must outlive it. splitLines copies
 * each line out, and normalizeLineEnds rewrites every end as LF.
 */
#include "base/nlines.h"

bool NLineScanner::next(std::string_view& line, std::string_view* lineEnd) {
  if (pos_ >= text_.size()) return false;
  std::size_t end = text_.find_first_of("\r\n", pos_);
  if (end == std::string_view::npos) end = text_.size();
  std::size_t after = end;
  if (after < text_.size()) {
    // CR LF counts as a single two-byte end. "a\r\nb" gives "a" then "b", while "a\r\rb" gives
    // "a", "" and "b".
    after += text_[after] == '\r' && after + 1 < text_.size() && text_[after + 1] == '\n' ? 2 : 1;
  }
  line = text_.substr(pos_, end - pos_);
  if (lineEnd) *lineEnd = text_.substr(end, after - end);
  pos_ = after;
  return true;
}

std::string normalizeLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // The LF of a CR LF pair is skipped, so the pair yields one LF.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  NLineScanner scan(text);
  std::string_view line;
  while (scan.next(line)) lines.emplace_back(line);
  return lines;
}
