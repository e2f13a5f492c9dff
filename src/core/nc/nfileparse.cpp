#include "nc/nfileparse.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

std::size_t scanLeadingInt(std::string_view s, long long& out) {
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  std::size_t digits = i;
  long long v = 0;
  bool overflow = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    int d = s[i] - '0';
    if (v > (LLONG_MAX - d) / 10) overflow = true;
    if (!overflow) v = v * 10 + d;
    ++i;
  }
  if (i == digits) return 0;
  if (overflow) v = LLONG_MAX;
  out = neg ? -v : v;
  return i;
}

std::size_t scanLeadingFloat(std::string_view s, double& out) {
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  // Mantissa: digits, optional point, digits; at least one digit somewhere.
  std::size_t start = i;
  std::size_t intDigits = 0, fracDigits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++intDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) {
    // scanf also takes inf and nan.
    auto ieq = [&](std::string_view w) {
      if (s.size() - start < w.size()) return false;
      for (std::size_t k = 0; k < w.size(); ++k)
        if ((s[start + k] | 0x20) != w[k]) return false;
      return true;
    };
    if (ieq("infinity")) {
      out = neg ? -INFINITY : INFINITY;
      return start + 8;
    }
    if (ieq("inf")) {
      out = neg ? -INFINITY : INFINITY;
      return start + 3;
    }
    if (ieq("nan")) {
      out = NAN;
      return start + 3;
    }
    return 0;
  }
  std::size_t end = i;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t expDigits = j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    if (j > expDigits) end = j;
  }
  double v = 0.0;
  auto r = std::from_chars(s.data() + start, s.data() + end, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Like strtod: too large gives HUGE_VAL, too small 0 (a negative exponent tells which).
    std::string_view mant = s.substr(start, end - start);
    std::size_t e = mant.find_first_of("eE");
    bool tiny = e != std::string_view::npos && e + 1 < mant.size() && mant[e + 1] == '-';
    v = tiny ? 0.0 : HUGE_VAL;
  } else if (r.ec != std::errc()) {
    // "5." is a number for scanf; from_chars wants a digit after the point in some versions.
    std::string tmp(s.substr(start, end - start));
    if (!tmp.empty() && tmp.back() == '.') tmp += '0';
    if (!tmp.empty() && tmp.front() == '.') tmp.insert(tmp.begin(), '0');
    auto r2 = std::from_chars(tmp.data(), tmp.data() + tmp.size(), v, std::chars_format::general);
    if (r2.ec != std::errc()) return 0;
  }
  out = neg ? -v : v;
  return end;
}

bool NFileParse::Open() {
  Close();
  // A folder opens as a stream on Linux but is no file to read.
  std::error_code ec;
  if (std::filesystem::is_directory(name_, ec)) return false;
  std::ifstream in(name_, std::ios::binary);
  if (!in) return false;
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  text_.clear();
  text_.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r') {
      text_ += '\n';
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else {
      text_ += raw[i];
    }
  }
  pos_ = 0;
  open_ = true;
  return true;
}

void NFileParse::OpenText(std::string_view text) {
  text_.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      text_ += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      text_ += text[i];
    }
  }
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

bool NFileParse::word(std::string& dest, std::size_t n) {
  skipWhitespace();
  if (atEnd()) return false;
  std::size_t start = pos_;
  while (pos_ < text_.size() && pos_ - start < n && !isSpace(text_[pos_])) ++pos_;
  dest.assign(text_, start, pos_ - start);
  return true;
}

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

bool NFileParse::SkipPast(char c) {
  if (!ensureOpen()) return false;
  while (pos_ < text_.size()) {
    if (text_[pos_++] == c) return true;
  }
  return false;
}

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
