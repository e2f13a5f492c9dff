// The code-block grammar of machine generator files.
//
//   Key = {  $c=value: `fragment` word word ...
//            `fragment spanning
//   lines` word ...  }
//
// After the key, everything up to the first '{' is skipped (across lines and keys). Inside the
// block, text between fragments is ignored. A fragment is the text between backquotes (never a
// backquote or '}'); the words behind it on the same line are its value words. A condition is a
// run of '$', one parameter letter, and either '=' with a value up to ':' or the line end, or a
// backquote right behind the letter (the value is then empty). The block ends at its first '}'
// outside a fragment.
#include <cstring>

#include "nc/ncblock.h"
#include "nc/nfileparse.h"

namespace {

void applyWord(NNcOrderLine& line, const std::string& w) {
  struct WordCode {
    const char* word;
    char value;
    std::uint8_t flag;
  };
  static constexpr WordCode table[] = {
      {"n", 'n', 0},     {"x", 'x', 0},   {"y", 'y', 0},     {"i", 'i', 0},
      {"j", 'j', 0},     {"r", 'r', 0},   {"a", 'a', 0},     {"z", 'z', 0},
      {"a1", '1', 0},    {"a2", '2', 0},  {"day", 'D', 0},   {"month", 'M', 0},
      {"year", 'Y', 0},
      {"rel", 0, NNcOrderLine::Rel},      {"mod", 0, NNcOrderLine::Mod},
      {"0", 0, NNcOrderLine::Zero},
      {"depth", 0, NNcOrderLine::Depth}, {"nodepth", 0, NNcOrderLine::NoDepth},
      {"tab", 0, NNcOrderLine::Tab},     {"notab", 0, NNcOrderLine::NoTab},
      {"feed", 0, NNcOrderLine::Feed},
  };
  for (const WordCode& c : table) {
    if (w != c.word) continue;
    if (c.value) line.value = c.value;
    line.flags |= c.flag;
    return;
  }
}

}  // namespace

// Counts the backquote pairs from `from` up to the first '}' outside a pair (or the end of the
// text); returns the index of that '}' (or the text's size).
std::size_t NFileParse::countFragments(std::size_t from, std::size_t& count) const {
  const std::size_t n = text_.size();
  std::size_t i = from;
  count = 0;
  for (;;) {
    while (i < n && text_[i] != '`' && text_[i] != '}') ++i;
    if (i >= n || text_[i] == '}') return i;
    std::size_t j = i + 1;
    while (j < n && text_[j] != '`' && text_[j] != '}') ++j;
    if (j >= n) return n;
    if (text_[j] == '}') return j;
    ++count;
    i = j + 1;
  }
}

bool NFileParse::ReadCodeBlock(NNcOrderBlock& block, std::string_view key,
                               std::string_view section) {
  block.clear();
  if (!FindSection(section) || !FindKey(key)) return false;
  const std::size_t n = text_.size();
  while (pos_ < n && text_[pos_] != '{' && text_[pos_] != '}') ++pos_;
  if (pos_ >= n || text_[pos_] == '}') return false;
  while (pos_ < n && text_[pos_] == '{') ++pos_;

  std::size_t count = 0;
  const std::size_t end = countFragments(pos_, count);
  block.lines.resize(count);

  std::size_t filled = 0;
  while (filled < count) {
    while (pos_ < end && text_[pos_] != '`' && text_[pos_] != '}' && text_[pos_] != '$') ++pos_;
    if (pos_ >= end || text_[pos_] == '}') break;

    char condLetter = 0;
    std::string condValue;
    if (text_[pos_] == '$') {
      while (pos_ < n && text_[pos_] == '$') ++pos_;
      if (pos_ >= n) break;
      char letter = text_[pos_++];
      if (pos_ < n && text_[pos_] == '=') {
        while (pos_ < n && text_[pos_] == '=') ++pos_;
        spaces();
        std::size_t start = pos_;
        while (pos_ < n && text_[pos_] != ':' && text_[pos_] != '\n') ++pos_;
        condValue.assign(text_, start, std::min(pos_ - start, NNcOrderLine::TextRoom - 1));
        while (pos_ < n && text_[pos_] == ':') ++pos_;
        while (pos_ < n && text_[pos_] != '`') ++pos_;
        condLetter = letter;
      } else if (pos_ < n && text_[pos_] == '`') {
        condLetter = letter;
      } else {
        continue;  // the letter is dropped; the fragment that follows is unconditional
      }
      if (pos_ >= end) break;  // the condition ran past the block's end
    }

    while (pos_ < n && text_[pos_] == '`') ++pos_;
    std::size_t start = pos_;
    while (pos_ < n && text_[pos_] != '`' && text_[pos_] != '}') ++pos_;
    if (pos_ >= n || text_[pos_] == '}') break;  // no closing backquote: dropped, block ends
    NNcOrderLine& line = block.lines[filled++];
    line.text.assign(text_, start, std::min(pos_ - start, NNcOrderLine::TextRoom - 1));
    line.condLetter = condLetter;
    line.condValue = std::move(condValue);
    while (pos_ < n && text_[pos_] == '`') ++pos_;

    std::string w;
    while (ReadWordOnLine(w, NNcOrderLine::WordRoom)) applyWord(line, w);
    if (pos_ > end) break;  // a '}' glued to a value word ended the block
  }
  return true;
}
