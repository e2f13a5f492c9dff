/*
 * Formats one value with a printf-style text for NC messages. ncFormatFits checks a format against
 * the kind of value: at most one conversion, integer conversions only for integers, floating ones
 * only for floating values. ncFormatAppend then copies the text and renders the conversion through
 * parseConversion, formatInt or formatFloat, and emit; it asserts that the check passed. Floating
 * bodies come from std::to_chars, which does not depend on the locale.
 */
#include "nc/ncformat.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Length modifiers; only hh, h, l, ll and L are read.
enum Length { LenNone, LenH, LenHH, LenL, LenLL, LenBigL };

// One parsed printf conversion.
struct Conversion {
  bool minus = false, plus = false, space = false, hash = false, zero = false;
  // -1 means no width or precision was given.
  int width = -1;
  int prec = -1;
  Length len = LenNone;
  char conv = 0;
};

bool isIntConv(char c) { return c == 'd' || c == 'i' || c == 'o' || c == 'u' || c == 'x' || c == 'X'; }
bool isFloatConv(char c) {
  return c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G' || c == 'a' ||
         c == 'A';
}

// Reads a decimal field of at most NcFormatMaxField; false when larger.
bool readField(std::string_view f, std::size_t& i, int& out) {
  // The bound is checked after each digit, so v cannot overflow.
  long v = 0;
  while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
    v = v * 10 + (f[i] - '0');
    if (v > NcFormatMaxField) return false;
    ++i;
  }
  out = static_cast<int>(v);
  return true;
}

// Parses the conversion that starts behind a '%' at index i (not "%%"). On success i is on
// the conversion character.
bool parseConversion(std::string_view f, std::size_t& i, Conversion& s, std::string* why) {
  // Flags may come in any order and repeat.
  for (; i < f.size(); ++i) {
    char c = f[i];
    if (c == '-') s.minus = true;
    else if (c == '+') s.plus = true;
    else if (c == ' ') s.space = true;
    else if (c == '#') s.hash = true;
    else if (c == '0') s.zero = true;
    else break;
  }
  // A width starts with 1 to 9 because a '0' was already taken as a flag; a '*' is not read and
  // later fails as a conversion.
  if (i < f.size() && f[i] >= '1' && f[i] <= '9' && !readField(f, i, s.width)) {
    if (why) *why = "field width above 100";
    return false;
  }
  // A '.' with no digits gives precision 0, as in printf.
  if (i < f.size() && f[i] == '.') {
    ++i;
    if (!readField(f, i, s.prec)) {
      if (why) *why = "precision above 100";
      return false;
    }
  }
  if (i + 1 < f.size() && f[i] == 'h' && f[i + 1] == 'h') s.len = LenHH, i += 2;
  else if (i + 1 < f.size() && f[i] == 'l' && f[i + 1] == 'l') s.len = LenLL, i += 2;
  else if (i < f.size() && f[i] == 'h') s.len = LenH, ++i;
  else if (i < f.size() && f[i] == 'l') s.len = LenL, ++i;
  else if (i < f.size() && f[i] == 'L') s.len = LenBigL, ++i;
  if (i >= f.size()) {
    if (why) *why = "'%' at the end of the text";
    return false;
  }
  s.conv = f[i];
  // L is refused for integers, and hh, h and ll are refused for floating values.
  bool intOk = isIntConv(s.conv) && s.len != LenBigL;
  bool floatOk = isFloatConv(s.conv) && (s.len == LenNone || s.len == LenL || s.len == LenBigL);
  if (!intOk && !floatOk) {
    if (why) *why = std::string("conversion '%") + s.conv + "' is not allowed";
    return false;
  }
  return true;
}

void pad(std::string& out, int n, char c) {
  if (n > 0) out.append(static_cast<std::size_t>(n), c);
}

// sign + prefix + body, padded to the width; zeros go between prefix and body.
void emit(std::string& out, const Conversion& s, std::string_view sign, std::string_view prefix,
          std::string_view body, bool zeroPad) {
  // With width 8, the digits "42" and sign "-": zero padding gives "-0000042", plain padding "
  // -42", and minus "-42     ".
  int len = static_cast<int>(sign.size() + prefix.size() + body.size());
  int fill = s.width > len ? s.width - len : 0;
  if (!s.minus && !zeroPad) pad(out, fill, ' ');
  out += sign;
  out += prefix;
  if (!s.minus && zeroPad) pad(out, fill, '0');
  out += body;
  if (s.minus) pad(out, fill, ' ');
}

void formatInt(std::string& out, const Conversion& s, long long v) {
  bool isSigned = s.conv == 'd' || s.conv == 'i';
  bool neg = false;
  unsigned long long u = 0;
  // Signed conversions take the magnitude through unsigned negation, so the most negative value
  // also gets its magnitude.
  auto take = [&](long long sv, unsigned long long uv) {
    if (isSigned) {
      neg = sv < 0;
      u = neg ? 0ULL - static_cast<unsigned long long>(sv) : static_cast<unsigned long long>(sv);
    } else {
      u = uv;
    }
  };
  // The value is cut to the length modifier's type first: %hhd of 300 gives 44, %hhu of -1 gives
  // 255.
  switch (s.len) {
    case LenHH: take(static_cast<signed char>(v), static_cast<unsigned char>(v)); break;
    case LenH: take(static_cast<short>(v), static_cast<unsigned short>(v)); break;
    case LenL:
    case LenLL: take(v, static_cast<unsigned long long>(v)); break;
    default: take(static_cast<int>(v), static_cast<unsigned int>(v)); break;
  }
  int base = s.conv == 'o' ? 8 : (s.conv == 'x' || s.conv == 'X') ? 16 : 10;
  char buf[80];
  auto r = std::to_chars(buf, buf + sizeof buf, u, base);
  std::string digits(buf, r.ptr);
  // Precision 0 with value 0 prints no digits, as in printf.
  if (s.prec == 0 && u == 0) digits.clear();
  if (s.prec > static_cast<int>(digits.size()))
    digits.insert(0, static_cast<std::size_t>(s.prec) - digits.size(), '0');
  if (s.conv == 'X') std::transform(digits.begin(), digits.end(), digits.begin(), [](char c) {
      return (c >= 'a' && c <= 'f') ? static_cast<char>(c - 32) : c;
    });
  std::string_view prefix;
  // With '#', octal gets a leading zero unless its digits already start with one.
  if (s.hash && s.conv == 'o' && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");
  if (s.hash && u != 0 && s.conv == 'x') prefix = "0x";
  if (s.hash && u != 0 && s.conv == 'X') prefix = "0X";
  std::string_view sign;
  if (isSigned) sign = neg ? "-" : s.plus ? "+" : s.space ? " " : "";
  // The '0' flag is ignored once a precision is given.
  emit(out, s, sign, prefix, digits, s.zero && s.prec < 0);
}

std::string toChars(double a, std::chars_format fmt, int prec) {
  char buf[512];
  // Without a precision, the shortest form that reads back to the same value is produced; %a uses
  // this.
  auto r = prec < 0 ? std::to_chars(buf, buf + sizeof buf, a, fmt)
                    : std::to_chars(buf, buf + sizeof buf, a, fmt, prec);
  assert(r.ec == std::errc());
  return std::string(buf, r.ptr);
}

// Removes trailing zeros of the fraction (and a bare point) in front of the exponent, if any.
void stripZeros(std::string& body, char expChar) {
  std::size_t e = body.find(expChar);
  std::string exp = e == std::string::npos ? std::string() : body.substr(e);
  std::string mant = body.substr(0, e);
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  body = mant + exp;
}

void ensurePoint(std::string& body, char expChar) {
  std::size_t e = body.find(expChar);
  std::string_view mant = std::string_view(body).substr(0, e);
  if (mant.find('.') == std::string_view::npos) body.insert(e == std::string::npos ? body.size() : e, ".");
}

std::string generalBody(double a, const Conversion& s) {
  // %g rules: P is the precision, 6 when missing, 1 when 0; X is the exponent after rounding to P
  // digits. For 123456.7, P is 6 and X is 5, so fixed with 0 decimals gives "123457". For
  // 0.0001234, X is -4, which gives "0.000123400" and then "0.0001234" after stripping. For
  // 1234567, X is 6, so it uses "1.23457e+06".
  int p = s.prec < 0 ? 6 : s.prec == 0 ? 1 : s.prec;
  int x = 0;
  if (a != 0.0) {
    std::string sci = toChars(a, std::chars_format::scientific, p - 1);
    x = std::stoi(sci.substr(sci.find('e') + 1));
  }
  std::string body = (p > x && x >= -4) ? toChars(a, std::chars_format::fixed, p - 1 - x)
                                        : toChars(a, std::chars_format::scientific, p - 1);
  if (s.hash) ensurePoint(body, 'e');
  else stripZeros(body, 'e');
  return body;
}

void formatFloat(std::string& out, const Conversion& s, double v) {
  bool upper = s.conv == 'F' || s.conv == 'E' || s.conv == 'G' || s.conv == 'A';
  // The sign comes from signbit, so -0.0 prints as "-0.000000".
  bool neg = std::signbit(v);
  double a = std::fabs(v);
  std::string_view sign = neg ? "-" : s.plus ? "+" : s.space ? " " : "";
  std::string body;
  std::string_view prefix;
  if (!std::isfinite(v)) {
    body = std::isnan(v) ? "nan" : "inf";
  } else {
    switch (s.conv) {
      case 'f':
      case 'F':
        body = toChars(a, std::chars_format::fixed, s.prec < 0 ? 6 : s.prec);
        if (s.hash) ensurePoint(body, 'e');
        break;
      case 'e':
      case 'E':
        body = toChars(a, std::chars_format::scientific, s.prec < 0 ? 6 : s.prec);
        if (s.hash) ensurePoint(body, 'e');
        break;
      case 'g':
      case 'G':
        body = generalBody(a, s);
        break;
      default:  // a, A
        // to_chars writes no "0x", so the prefix is added separately.
        body = toChars(a, std::chars_format::hex, s.prec);
        if (s.hash) ensurePoint(body, 'p');
        prefix = upper ? "0X" : "0x";
        break;
    }
  }
  // Upper case also applies to the exponent letter, hex digits, "inf" and "nan".
  if (upper)
    std::transform(body.begin(), body.end(), body.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
  // Zero padding applies to finite values only; inf and nan are padded with blanks.
  emit(out, s, sign, prefix, body, s.zero && std::isfinite(v));
}

}  // namespace

// "%%" is skipped. A kind None fails at its first conversion, and a value with no conversion
// passes.
bool ncFormatFits(std::string_view fmt, NcArg kind, std::string* why) {
  int conversions = 0;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') continue;
    ++i;
    if (i < fmt.size() && fmt[i] == '%') continue;
    Conversion s;
    if (!parseConversion(fmt, i, s, why)) return false;
    ++conversions;
    if (kind == NcArg::None) {
      if (why) *why = "a conversion without a value word";
      return false;
    }
    if (conversions > 1) {
      if (why) *why = "more than one conversion";
      return false;
    }
    bool isInt = isIntConv(s.conv);
    if (isInt != (kind == NcArg::Int)) {
      if (why) *why = kind == NcArg::Int ? "a floating conversion for an integer value"
                                         : "an integer conversion for a floating value";
      return false;
    }
  }
  return true;  // a value without a conversion is simply not shown
}

// The conversion character alone picks integer or floating output; kind only feeds the assert.
void ncFormatAppend(std::string& out, std::string_view fmt, NcArg kind, long long i, double d) {
  for (std::size_t k = 0; k < fmt.size(); ++k) {
    char c = fmt[k];
    if (c != '%') {
      out += c;
      continue;
    }
    ++k;
    if (k < fmt.size() && fmt[k] == '%') {
      out += '%';
      continue;
    }
    Conversion s;
    bool ok = parseConversion(fmt, k, s, nullptr);
    assert(ok && kind != NcArg::None);
    (void)ok;
    if (isIntConv(s.conv)) formatInt(out, s, i);
    else formatFloat(out, s, d);
  }
}

// decimals is clamped into range, so a negative count gives 0 decimals; ncFixed(3.14159, 2) gives
// "3.14".
std::string ncFixed(double x, int decimals) {
  Conversion s;
  s.conv = 'f';
  s.prec = std::clamp(decimals, 0, NcFormatMaxField);
  std::string out;
  formatFloat(out, s, x);
  return out;
}
