// Locale-free number parsing for every reader of the program (settings, catalogs, fonts,
// drawing files, NC programs). Nothing here follows the user's locale: the decimal separator
// is always '.'.
#pragma once
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>

// scanf %d / %f rules without skipping anything first: optional sign, digits, for floats a
// fraction and an exponent ("5." and ".5" are numbers, "1e" is 1 followed by "e"; inf and nan as
// scanf takes them). Returns the characters used, 0 when there is no number. Integers beyond
// the range of long long clamp; floats beyond double give HUGE_VAL, tiny ones 0.
std::size_t scanLeadingInt(std::string_view s, long long& out);
std::size_t scanLeadingFloat(std::string_view s, double& out);

// Locale-free number after optional blanks (scanf "%f" rules), taken off the front of s; false
// (s unchanged) when there is none or it is not a finite single-precision value (NaN, infinity,
// beyond the float range).
bool scanFiniteFloat(std::string_view& s, double& out);
// Integer (scanf "%d" rules, blanks skipped) clamped to the int range, taken off the front of s;
// false (s unchanged) when there is none.
bool scanClampedInt(std::string_view& s, int& out);

// The conversions of atoi and atof on a NUL-terminated text: leading blanks (and line-end
// characters) skipped, the number at the start taken, anything after it ignored; a malformed
// value gives 0. atoiText gives 0 for a value beyond the int range, atofText for a value that is
// no finite single-precision float (nan, inf, 1e999).
// Inline: the DXF reader converts every group code and value through them.
inline int atoiText(const char* s);
inline float atofText(const char* s);

// The quick single-precision scan of the NC reader (%f rules, nothing skipped first): exact for
// up to nine digits without an exponent, correctly rounded otherwise. False (out unchanged) when
// there is no number or it is not finite as a float.
bool scanFloatFast(const char* p, float& out);
// The same, telling where the number ends: null when there is none; finite is false (out
// unchanged) when it is not finite as a float.
const char* scanFloatText(const char* p, float& out, bool& finite);
// An integer in the manner of %d on a NUL-terminated text (blanks and tabs skipped first);
// huge values stop growing instead of overflowing. False when there is none.
bool scanIntText(const char* p, long long& out);

namespace nnumber_detail {
inline bool isTextBlank(char c) { return c == ' ' || c == '\t' || (c >= '\n' && c <= '\r'); }
}  // namespace nnumber_detail

inline int atoiText(const char* s) {
  while (nnumber_detail::isTextBlank(*s)) ++s;
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  long long v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    if (v > INT_MAX) return 0;
  }
  return static_cast<int>(negative ? -v : v);
}

inline float atofText(const char* s) {
  while (nnumber_detail::isTextBlank(*s)) ++s;
  // from_chars takes no '+'; atof does, but not before another sign.
  if (*s == '+' && s[1] != '-' && s[1] != '+') ++s;
  double v = 0.0;
  auto r = std::from_chars(s, s + std::strlen(s), v, std::chars_format::general);
  if (r.ec != std::errc()) return 0.0f;
  float f = static_cast<float>(v);
  return std::isfinite(f) ? f : 0.0f;
}
