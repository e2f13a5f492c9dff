// Lines of a text held in memory, whatever its line ends: LF, CR LF and CR each end a line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class NLineScanner {
 public:
  explicit NLineScanner(std::string_view text) : text_(text) {}

  // The next line without its end, and (when asked) the end itself: "\n", "\r\n", "\r", or empty
  // for a last line without one. False when the text is used up; a text that ends with a line
  // end has no empty line after it.
  bool next(std::string_view& line, std::string_view* lineEnd = nullptr);
  std::size_t position() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The text with every CR LF and lone CR turned into LF.
std::string normalizeLineEnds(std::string_view text);
// Every line of the text, without the line ends.
std::vector<std::string> splitLines(std::string_view text);
