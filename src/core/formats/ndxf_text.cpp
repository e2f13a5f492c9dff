// Texts of the DXF reader: TEXT and ATTRIB (one line each, with their control codes) and MTEXT
// (one text element per line, inline formatting removed, placed by its attachment point).
#include <cmath>
#include <cstring>

#include "fonts/ntext.h"
#include "formats/ndxf_reader.h"
#include "store/nmath.h"

namespace dxf {

std::string textControlCodes(const std::string& s) {
  if (s.find("%%") == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%' || i + 2 >= s.size() || s[i + 1] != '%') {
      out += s[i];
      continue;
    }
    const char c = s[i + 2];
    switch (c | 0x20) {
      case 'd': out += '\xB0'; i += 2; continue;  // degree sign
      case 'p': out += '\xB1'; i += 2; continue;  // plus-minus sign
      case 'c': out += '\xD8'; i += 2; continue;  // diameter: the nearest Latin-1 letter
      case 'u': case 'o': case 'k': i += 2; continue;  // underline, overline, strike: no look
      default: break;
    }
    if (c == '%') {
      out += '%';
      i += 2;
      continue;
    }
    if (c >= '0' && c <= '9') {
      // %%nnn: the character of that number.
      int code = 0;
      std::size_t k = i + 2;
      for (int n = 0; n < 3 && k < s.size() && s[k] >= '0' && s[k] <= '9'; ++n, ++k)
        code = code * 10 + (s[k] - '0');
      out += code >= 32 && code <= 255 ? static_cast<char>(code) : '?';
      i = k - 1;
      continue;
    }
    out += s[i];
  }
  return out;
}

std::vector<std::string> mtextLines(const std::string& s) {
  std::vector<std::string> lines(1);
  auto put = [&](char c) { lines.back() += c; };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '{' || c == '}') continue;  // groups only scope their formatting
    if (c == '^' && i + 1 < s.size()) {
      const char n = s[++i];
      if (n == 'J') lines.emplace_back();
      else if (n == 'I') put(' ');
      else if (n == ' ') put('^');
      continue;
    }
    if (c != '\\' || i + 1 >= s.size()) {
      put(c);
      continue;
    }
    const char code = s[++i];
    switch (code) {
      case 'P': case 'N': case 'X': lines.emplace_back(); break;
      case '~': put(' '); break;
      case '\\': case '{': case '}': put(code); break;
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': break;
      case 'S': {
        // Stacked text up to ';': "1^2", "1/2" and "1#2" all become 1/2.
        std::size_t end = s.find(';', i + 1);
        std::string part = s.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
        for (char& p : part)
          if (p == '^' || p == '#') p = '/';
        for (char p : part) put(p);
        i = end == std::string::npos ? s.size() : end;
        break;
      }
      case 'U':
        // \U+XXXX escapes that were not converted stay as they are.
        put('\\');
        put(code);
        break;
      case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'h': case 'Q': case 'q':
      case 'T': case 't': case 'W': case 'w': case 'p': {
        // Formatting up to ';'.
        std::size_t end = s.find(';', i + 1);
        i = end == std::string::npos ? s.size() : end;
        break;
      }
      default:
        put(code);
        break;
    }
  }
  for (std::string& l : lines) l = textControlCodes(l);
  return lines;
}

}  // namespace dxf

namespace {

// The style name carries the font and the arc settings of the program's own texts:
// "cursive" selects font 1, "ro" / "ri" run the text along a circle, "#r" gives its radius.
void styleName(const char* value, int& font, std::uint32_t& style, float& radius) {
  std::string name(value, strnlen(value, 250));
  font = name.find("cursive") != std::string::npos ? 1 : 0;
  if (name.find("ro") != std::string::npos) style |= ROUNDOUT;
  if (name.find("ri") != std::string::npos) style |= ROUNDIN;
  std::size_t hash = name.find('#');
  if (hash != std::string::npos && hash + 1 < name.size()) radius = atofText(name.c_str() + hash + 1);
}

}  // namespace

// TEXT, and ATTRIB (the value of a block reference's attribute, in the same groups; 70 bit 1
// hides it). A text aligned otherwise than left on its base line stands at its alignment point
// (11, 21); the vertical alignment moves the base line down by half or all of the height.
void DxfReader::readText(bool attribute) {
  startEntity();
  float height = 10.0f, angle = 0.0f, radius = 0.0f;
  int font = 0, halign = 0, valign = 0;
  bool aligned = false, hidden = false;
  double z = 0, ax = 0, ay = 0, az = 0;
  std::uint32_t style = 0;
  std::string text;
  while (pair()) {
    switch (code_) {
      case 1: text = dxf::storeText(value_, 32760, utf8_); break;
      case 7: styleName(value_, font, style, radius); break;
      case 8: layerGroup(); break;
      case 10: x_ = fval(); break;
      case 20: y_ = fval(); break;
      case 30: z = dval(); break;
      case 11: ax = dval(), aligned = true; break;
      case 21: ay = dval(); break;
      case 31: az = dval(); break;
      case 40: height = fval(); break;
      case 50: angle = fval(); break;
      case 70: if (attribute) hidden = (ival() & 1) != 0; break;
      case 72: halign = ival(); break;
      case 73: if (!attribute) valign = ival(); break;
      case 74: if (attribute) valign = ival(); break;
      default: commonGroup(); break;
    }
  }
  tick();
  // An attribute without a value shows nothing (a TEXT is made even when empty).
  if (inPaperSpace(attribute ? "ATTRIB" : "TEXT") || hidden || (attribute && text.empty())) return;
  std::uint32_t align = halign == 1 || halign == 4 ? CENTER : halign == 2 ? RIGHT : 0u;
  double x = x_, y = y_;
  if (aligned && (halign == 1 || halign == 2 || halign == 4 || valign != 0)) x = ax, y = ay, z = az;
  double drop = halign == 4 ? 0.5 : valign == 2 ? 0.5 : valign == 3 ? 1.0 : 0.0;
  if (drop != 0) {
    double a = angle * NMath::RadPerDeg;
    x += std::sin(a) * height * drop;
    y -= std::cos(a) * height * drop;
  }
  setEntityMap(extrusion_, true);
  makeText(x, y, z, height, angle, style | align, font, radius, dxf::textControlCodes(text));
}

// MTEXT: the text (groups 3, then 1) line by line. The attachment point (71: 1 top left ...
// 9 bottom right) places the block of lines about the insertion point; the text direction
// (11, 21) or the rotation (50, degrees) turns it. Lines are 5/3 of the height apart, times
// the spacing factor (44). Wrapping at the reference width is not done.
// Paragraphs wider than the text's reference width break at blanks, as CAD programs show them;
// a word wider than the width keeps a line of its own. Widths are measured with the stroke font
// the text will be drawn with (font 0, the spacings makeText gives).
std::vector<std::string> DxfReader::wrapLines(const std::vector<std::string>& lines, float height,
                                              double width) {
  NElement probe(&g_);
  auto measure = [&](const std::string& t) {
    probe.setText(0, 0, 0, t.c_str(), static_cast<int>(t.size()) + 1, 0, height, 0, 0, 0.2f * height,
                  0.6f * height, 1.4f * height, 0);
    return LineWidth(probe, 0);
  };
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line.find(' ') == std::string::npos || measure(line) <= width) {
      out.push_back(line);
      continue;
    }
    std::string current;
    std::size_t i = 0;
    while (i < line.size()) {
      std::size_t end = line.find(' ', i);
      if (end == std::string::npos) end = line.size();
      const std::string word = line.substr(i, end - i);
      i = end + 1;
      if (word.empty()) continue;
      const std::string longer = current.empty() ? word : current + ' ' + word;
      if (!current.empty() && measure(longer) > width) {
        out.push_back(current);
        current = word;
      } else {
        current = longer;
      }
    }
    out.push_back(current);
  }
  return out;
}

void DxfReader::readMText() {
  startEntity();
  float height = 2.5f, angle = 0.0f;
  double z = 0, dirx = 0, diry = 0, factor = 1.0, width = 0;
  bool direction = false;
  int attach = 1;
  std::string raw;
  while (pair()) {
    switch (code_) {
      case 1: case 3: raw.append(value_, strnlen(value_, 32760)); break;
      case 8: layerGroup(); break;
      case 10: x_ = fval(); break;
      case 20: y_ = fval(); break;
      case 30: z = dval(); break;
      case 11: dirx = dval(), direction = true; break;
      case 21: diry = dval(); break;
      case 40: height = fval(); break;
      case 41: width = dval(); break;
      case 44: factor = dval(); break;
      case 50: angle = fval(); break;
      case 71: attach = ival(); break;
      default: commonGroup(); break;
    }
  }
  tick();
  if (inPaperSpace("MTEXT")) return;
  if (raw.size() > 65000) raw.resize(65000);
  std::vector<std::string> lines = dxf::mtextLines(dxf::storeText(raw.c_str(), raw.size(), utf8_));
  if (width > 0 && height > 0 && std::isfinite(width)) lines = wrapLines(lines, height, width);
  if (attach < 1 || attach > 9) attach = 1;
  if (!(factor > 0.25 && factor < 4.0)) factor = 1.0;
  // The text direction is a vector of the world; the rotation an angle in the entity's plane.
  if (direction && (dirx != 0 || diry != 0)) {
    setEntityMap({0, 0, 1}, false);
    angle = static_cast<float>(std::atan2(diry, dirx) * NMath::DegPerRad);
  } else {
    setEntityMap(extrusion_, true);
  }
  const double spacing = height * 5.0 / 3.0 * factor;
  const int n = static_cast<int>(lines.size());
  const int row = (attach - 1) / 3, column = (attach - 1) % 3;
  // Base line of the first line below the insertion point.
  const double first = row == 0 ? height : row == 1 ? height / 2.0 - (n - 1) * spacing / 2.0
                                                   : -(n - 1) * spacing;
  const std::uint32_t align = column == 1 ? CENTER : column == 2 ? RIGHT : 0u;
  const double a = angle * NMath::RadPerDeg, s = std::sin(a), c = std::cos(a);
  for (int k = 0; k < n; ++k) {
    const double down = first + k * spacing;
    if (lines[static_cast<std::size_t>(k)].empty()) continue;
    makeText(x_ + s * down, y_ - c * down, z, height, angle, align, 0, 0.0f, lines[static_cast<std::size_t>(k)]);
  }
}
