// Reader of section files: "[Section]" headers and "key = value" lines (machine generators,
// millvane.ini). Every lookup starts again at the top, so keys may stand in any order.
#pragma once
#include <string>
#include <string_view>



struct NNcOrderBlock;

class NFileParse {
 public:
  NFileParse() = default;
  NFileParse(std::string name, std::string mode = "r") : name_(std::move(name)), mode_(std::move(mode)) {}

  // Reads the whole file; line ends CR LF and CR arrive as LF. False when it cannot be opened
  // (or is a folder).
  bool Open();
  // Parses text held in memory instead of a file.
  void OpenText(std::string_view text);
  void Close();
  bool isOpen() const { return open_; }
  const std::string& name() const { return name_; }

  bool FindSection(std::string_view name);
  bool FindKey(std::string_view key);
  // Skips every character up to and including the next c; false at the end of the file.
  bool SkipPast(char c);

  // Section, key, '=' and the value. A value that does not parse leaves dest unchanged and the
  // read still succeeds; a missing section or key gives false.
  bool ReadInt(int& dest, std::string_view key, std::string_view section);
  bool ReadFloat(float& dest, std::string_view key, std::string_view section);
  bool ReadChar(char& dest, std::string_view key, std::string_view section);
  bool ReadString(std::string& dest, std::size_t n, std::string_view key, std::string_view section);
  // The next word on the current line; false (consuming the line ends) at the end of the line
  // and at the end of the file.
  bool ReadWordOnLine(std::string& dest, std::size_t n);
  // The brace block of a machine generator key: fragments in backquotes with their conditions
  // and value words (grammar in nfileparse_block.cpp). False, with an empty block, when the
  // section or the key is missing or no '{' follows the key before a '}'.
  bool ReadCodeBlock(NNcOrderBlock& block, std::string_view key, std::string_view section);

  // ---- scanning primitives (whitespace: space, tab, LF, VT, FF, CR)
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
  bool atEnd() const { return pos_ >= text_.size(); }
  // Skips whitespace, then takes at most n characters up to the next whitespace; false at the end.
  bool word(std::string& dest, std::size_t n);
  // Longest run (at most n) of characters in set (or not in it when negated). An empty run
  // consumes nothing and leaves dest untouched; the result says whether the run was empty.
  bool run(std::string& dest, std::string_view set, bool negated, std::size_t n);
  // The rest of the current line, then all whitespace after it.
  void skipLine();
  // The space character only.
  void spaces();
  void skipWhitespace();
  // scanf-like numbers: whitespace skipped first; false (nothing consumed) when none follows.
  bool scanInt(int& dest);
  bool scanFloat(float& dest);
  std::size_t pos() const { return pos_; }
  void setPos(std::size_t p) { pos_ = p < text_.size() ? p : text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  char get() { return atEnd() ? '\0' : text_[pos_++]; }
  const std::string& text() const { return text_; }

 private:
  bool ensureOpen();
  std::size_t countFragments(std::size_t from, std::size_t& count) const;
  std::string name_;
  std::string mode_ = "r";
  std::string text_;
  std::size_t pos_ = 0;
  bool open_ = false;
};
