/*
 * Converts text between UTF-8 and Latin-1, and tells whether bytes hold multi-byte UTF-8, all on
 * top of one strict decoder. decode rejects bad lead or continuation bytes, truncated sequences,
 * overlong forms, surrogates and values beyond U+10FFFF. utf8ToLatin1 turns each rejected byte,
 * and each character above U+00FF, into one '?'. latin1ToUtf8 encodes bytes 0x80..0xFF as two
 * bytes each.
 */
#include "fonts/latin1.h"

#include <cstdint>

namespace {

// Length of the UTF-8 sequence at s[i] and its code point; 0 when malformed.
std::size_t decode(std::string_view s, std::size_t i, std::uint32_t& cp) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  std::size_t n;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // The smallest code point for each length rejects overlong forms. For example, C0 80 decodes to
  // 0, which is below 0x80, so it fails.
  static constexpr std::uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string utf8ToLatin1(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    std::size_t n = decode(s, i, cp);
    if (n == 0) {
      // A bad byte yields one '?', and decoding resumes at the very next byte, which may start a
      // valid sequence.
      out += '?';
      ++i;
      continue;
    }
    out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    i += n;
  }
  return out;
}

std::string latin1ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // For example, 0xE9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool isMultibyteUtf8(std::string_view s) {
  bool multi = false;
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    std::size_t n = decode(s, i, cp);
    // Any malformed sequence makes the whole text not UTF-8, even if multi-byte sequences were
    // already seen.
    if (n == 0) return false;
    if (n > 1) multi = true;
    i += n;
  }
  return multi;
}
