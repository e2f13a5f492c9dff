/*
 * Locale-free scanners that take a number off the front of a text by scanf-like rules.
 * scanLeadingInt and scanLeadingFloat check the syntax themselves and return how many characters
 * the number used; the float scanner then hands exactly that span to from_chars. scanFiniteFloat
 * and scanClampedInt skip blanks, call those scanners, and advance the caller's view only on
 * success. scanFloatText divides the mantissa by an exact power of ten when that gives the
 * correctly rounded float, and otherwise falls back to from_chars. scanIntText saturates instead
 * of overflowing.
 */
#include "base/nnumber.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips only spaces and tabs, not line ends.
std::string_view skipBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// Exact powers of ten in single precision.
constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

}  // namespace

std::size_t scanLeadingInt(std::string_view s, long long& out) {
  std::size_t i = 0;
  bool neg = false;
  // A lone "+" or "-" has no digits after it, so the function returns 0 and leaves out unchanged.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  std::size_t digits = i;
  long long v = 0;
  bool overflow = false;
  while (i < s.size() && isDigit(s[i])) {
    int d = s[i] - '0';
    // The test runs before multiplying, so v*10+d never exceeds LLONG_MAX. After an overflow, the
    // remaining digits are still consumed, so the returned length covers the whole number.
    if (v > (LLONG_MAX - d) / 10) overflow = true;
    if (!overflow) v = v * 10 + d;
    ++i;
  }
  if (i == digits) return 0;
  if (overflow) v = LLONG_MAX;
  // The clamped magnitude is negated, so a huge negative number becomes -LLONG_MAX.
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
  while (i < s.size() && isDigit(s[i])) ++i, ++intDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) {
    // scanf also takes inf and nan.
    auto ieq = [&](std::string_view w) {
      // OR-ing with 0x20 lowercases ASCII letters, so "INF" and "NaN" match their lowercase words.
      if (s.size() - start < w.size()) return false;
      for (std::size_t k = 0; k < w.size(); ++k)
        if ((s[start + k] | 0x20) != w[k]) return false;
      return true;
    };
    // "infinity" is tested before "inf" so that the longer word is consumed; it returns start + 8.
    if (ieq("infinity")) {
      out = neg ? -INFINITY : INFINITY;
      return start + 8;
    }
    if (ieq("inf")) {
      out = neg ? -INFINITY : INFINITY;
      return start + 3;
    }
    if (ieq("nan")) {
      // A sign before nan is consumed but has no effect on the value.
      out = NAN;
      return start + 3;
    }
    return 0;
  }
  std::size_t end = i;
  // The exponent is taken only when at least one digit follows. So for "1e" and "1e+" the number
  // ends before the 'e'.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t expDigits = j;
    while (j < s.size() && isDigit(s[j])) ++j;
    if (j > expDigits) end = j;
  }
  double v = 0.0;
  // Parsing starts after the sign, which is applied at the end.
  auto r = std::from_chars(s.data() + start, s.data() + end, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Like strtod: too large gives HUGE_VAL, too small 0 (a negative exponent tells which).
    std::string_view mant = s.substr(start, end - start);
    std::size_t e = mant.find_first_of("eE");
    // "1e-999" counts as tiny and gives 0; "1e999" gives HUGE_VAL.
    bool tiny = e != std::string_view::npos && e + 1 < mant.size() && mant[e + 1] == '-';
    v = tiny ? 0.0 : HUGE_VAL;
  } else if (r.ec != std::errc()) {
    // "5." is a number for scanf; from_chars wants a digit after the point in some versions.
    std::string tmp(s.substr(start, end - start));
    // The retry text is completed to "5.0" or "0.5". If from_chars still rejects it, the result is
    // "no number".
    if (!tmp.empty() && tmp.back() == '.') tmp += '0';
    if (!tmp.empty() && tmp.front() == '.') tmp.insert(tmp.begin(), '0');
    auto r2 = std::from_chars(tmp.data(), tmp.data() + tmp.size(), v, std::chars_format::general);
    if (r2.ec != std::errc()) return 0;
  }
  out = neg ? -v : v;
  return end;
}

bool scanFiniteFloat(std::string_view& s, double& out) {
  std::string_view t = skipBlanks(s);
  double v = 0;
  std::size_t n = scanLeadingFloat(t, v);
  // The FLT_MAX bound rejects values a double holds but a float does not, such as 1e39.
  if (n == 0 || !std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
  s = t.substr(n);
  out = v;
  return true;
}

bool scanClampedInt(std::string_view& s, int& out) {
  std::string_view t = skipBlanks(s);
  long long v = 0;
  std::size_t n = scanLeadingInt(t, v);
  if (n == 0) return false;
  // "99999999999" clamps to INT_MAX, and the view still advances past all its digits.
  out = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
  s = t.substr(n);
  return true;
}

const char* scanFloatText(const char* p, float& out, bool& finite) {
  const char* s = p;
  bool neg = false;
  // Nothing is skipped, and the loops stop at the first non-digit, so the text must be
  // NUL-terminated.
  if (*s == '+' || *s == '-') neg = *s++ == '-';
  const char* m = s;
  std::uint32_t mantissa = 0;
  int digits = 0, decimals = 0;
  while (isDigit(*s)) {
    // Only the first nine digits go into the mantissa, which keeps it within uint32. digits keeps
    // counting so that the fast path below is refused for longer numbers.
    if (++digits <= 9) mantissa = mantissa * 10 + static_cast<std::uint32_t>(*s - '0');
    ++s;
  }
  if (*s == '.') {
    ++s;
    while (isDigit(*s)) {
      if (++digits <= 9) mantissa = mantissa * 10 + static_cast<std::uint32_t>(*s - '0');
      ++decimals;
      ++s;
    }
  }
  if (digits == 0) return nullptr;
  bool exponent = false;
  if (*s == 'e' || *s == 'E') {
    const char* e = s + 1;
    // The exponent is consumed only when a digit follows; otherwise s stays before the 'e'.
    if (*e == '+' || *e == '-') ++e;
    if (isDigit(*e)) {
      while (isDigit(*e)) ++e;
      s = e;
      exponent = true;
    }
  }
  float v = 0.0f;
  finite = true;
  // Fast-path example: "12.5" gives mantissa 125 and decimals 1, so v = 125 / 10 = 12.5. The limit
  // of 1 << 24 keeps the mantissa exactly representable as a float.
  if (!exponent && digits <= 9 && mantissa <= (1u << 24) && decimals <= 10) {
    // Both operands are exact floats, so the quotient is the correctly rounded value.
    v = static_cast<float>(mantissa) / kPow10[decimals];
  } else {
    auto r = std::from_chars(m, s, v, std::chars_format::general);
    // When the value is out of float range, it is parsed as double and narrowed. The finiteness
    // test below then decides whether it is kept.
    if (r.ec == std::errc::result_out_of_range) {
      double d = 0.0;
      std::from_chars(m, s, d, std::chars_format::general);
      v = static_cast<float>(d);
    } else if (r.ec != std::errc()) {
      finite = false;
      // The end is returned even for a non-finite value, so callers can step over its text.
      return s;
    }
  }
  if (!std::isfinite(v)) {
    finite = false;
    return s;
  }
  out = neg ? -v : v;
  return s;
}

bool scanFloatFast(const char* p, float& out) {
  bool finite = false;
  float v = 0;
  // A null return means there were no digits at all.
  if (!scanFloatText(p, v, finite) || !finite) return false;
  out = v;
  return true;
}

bool scanIntText(const char* p, long long& out) {
  while (*p == ' ' || *p == '\t') ++p;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  if (!isDigit(*p)) return false;
  long long v = 0;
  for (; isDigit(*p); ++p)
    if (v < 100000000000000000LL) v = v * 10 + (*p - '0');
  out = neg ? -v : v;
  return true;
}
