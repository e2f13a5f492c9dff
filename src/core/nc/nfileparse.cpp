/*
 * Holds a whole text in memory, with its line ends normalized, and reads it through one cursor.
 * The primitives move the cursor over whitespace, words, character runs and numbers. FindSection
 * always rescans from the top to a "[name]" line; FindKey then scans forward from the cursor. The
 * Read methods chain section, key, '=' and value, and open the file on first use through
 * ensureOpen.
 */
#include "nc/nfileparse.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "base/nfiles.h"
#include "base/nlines.h"
#include "base/nnumber.h"

// Clears first, so a failed read leaves the parser closed and empty.
bool NFileParse::Open() {
  Close();
  std::string raw;
  if (!readWholeFile(name_, raw)) return false;
  text_ = normalizeLineEnds(raw);
  pos_ = 0;
  open_ = true;
  return true;
}

// Sets open_, so a later ensureOpen works on this text and never reads the named file.
void NFileParse::OpenText(std::string_view text) {
  text_ = normalizeLineEnds(text);
  pos_ = 0;
  open_ = true;
}

void NFileParse::Close() {
  text_.clear();
  pos_ = 0;
  open_ = false;
}

bool NFileParse::ensureOpen() { return open_ || Open(); }

// ---- primitives

void NFileParse::skipWhitespace() {
  while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
}

// Takes at most n non-space characters, and the rest of a longer word stays for the next call. It
// fails only when nothing but whitespace is left.
bool NFileParse::word(std::string& dest, std::size_t n) {
  skipWhitespace();
  if (atEnd()) return false;
  std::size_t start = pos_;
  while (pos_ < text_.size() && pos_ - start < n && !isSpace(text_[pos_])) ++pos_;
  dest.assign(text_, start, pos_ - start);
  return true;
}

// With negated set, the run takes characters not in set. It fails, leaving dest as it was, when
// not one is taken.
bool NFileParse::run(std::string& dest, std::string_view set, bool negated, std::size_t n) {
  std::size_t start = pos_;
  while (pos_ < text_.size() && pos_ - start < n) {
    bool inSet = set.find(text_[pos_]) != std::string_view::npos;
    if (inSet == negated) break;
    ++pos_;
  }
  if (pos_ == start) return false;
  dest.assign(text_, start, pos_ - start);
  return true;
}

void NFileParse::skipLine() {
  while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  skipWhitespace();
}

void NFileParse::spaces() {
  while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
}

// On failure the cursor goes back to before the skipped whitespace. Values beyond int are clamped:
// 3000000000 gives 2147483647.
bool NFileParse::scanInt(int& dest) {
  std::size_t save = pos_;
  skipWhitespace();
  long long v = 0;
  std::size_t n = scanLeadingInt(std::string_view(text_).substr(pos_), v);
  if (n == 0) {
    pos_ = save;
    return false;
  }
  pos_ += n;
  dest = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
  return true;
}

bool NFileParse::scanFloat(float& dest) {
  std::size_t save = pos_;
  skipWhitespace();
  double v = 0;
  std::size_t n = scanLeadingFloat(std::string_view(text_).substr(pos_), v);
  if (n == 0) {
    pos_ = save;
    return false;
  }
  pos_ += n;
  dest = static_cast<float>(v);
  return true;
}

// ---- lookups

bool NFileParse::FindSection(std::string_view name) {
  if (!ensureOpen()) return false;
  std::string target;
  if (name.empty() || name[0] != '[') target += '[';
  target += name;
  if (name.empty() || name[0] != '[') target += ']';
  pos_ = 0;
  std::string w;
  for (;;) {
    word(w, 255);
    skipLine();
    if (atEnd() || w == target) break;
  }
  return w == target;
}

// Searches from the cursor, so it finds keys of the section FindSection just found. The search
// stops at the key, at a line beginning with '[' or at the end. The key is the run before '=', a
// space or a line break, so "Feed = 5" matches "Feed".
bool NFileParse::FindKey(std::string_view key) {
  if (!ensureOpen()) return false;
  std::string w;
  for (;;) {
    // An empty run (a line that begins with '=') keeps the previous word in w.
    run(w, "= \n", true, 255);
    if (w != key) skipLine();
    if (atEnd() || w == key || (!w.empty() && w[0] == '[')) break;
  }
  return w == key;
}

// The cursor stops just after c, or at the end when c does not occur.
bool NFileParse::SkipPast(char c) {
  if (!ensureOpen()) return false;
  while (pos_ < text_.size()) {
    if (text_[pos_++] == c) return true;
  }
  return false;
}

// True once the key is found, even when no number follows; dest then stays unchanged.
bool NFileParse::ReadInt(int& dest, std::string_view key, std::string_view section) {
  if (!FindSection(section) || !FindKey(key)) return false;
  SkipPast('=');
  scanInt(dest);
  return true;
}

bool NFileParse::ReadFloat(float& dest, std::string_view key, std::string_view section) {
  if (!FindSection(section) || !FindKey(key)) return false;
  SkipPast('=');
  scanFloat(dest);
  return true;
}

bool NFileParse::ReadChar(char& dest, std::string_view key, std::string_view section) {
  if (!FindSection(section) || !FindKey(key)) return false;
  SkipPast('=');
  spaces();
  if (!atEnd()) dest = text_[pos_++];
  return true;
}

bool NFileParse::ReadString(std::string& dest, std::size_t n, std::string_view key,
                            std::string_view section) {
  if (!FindSection(section) || !FindKey(key)) return false;
  SkipPast('=');
  word(dest, n);
  return true;
}

// At a line break it fails and consumes all the line breaks that follow, so the next call starts
// with the next line that has text.
bool NFileParse::ReadWordOnLine(std::string& dest, std::size_t n) {
  if (!ensureOpen()) return false;
  spaces();
  if (!atEnd() && text_[pos_] == '\n') {
    while (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return false;
  }
  // The end of the file ends the line too, so that a last line without a line break does not
  // keep a caller asking for words forever.
  return word(dest, n);
}
