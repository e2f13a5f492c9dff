// The DXF writer: the program's own minimal ASCII DXF (no version stated, so an R12 file in the
// Windows-1252 code page). Numbers are written without the user's locale; line ends are LF.
// Texts are Latin-1 in the store; the bytes 0x80..0x9F, which are control characters there but
// printable in the code page, are written as \U+00XX escapes, everything else as it stands.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/nfiles.h"
#include "fonts/ntext.h"
#include "formats/ndxf.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

// printf's "%f": six decimals, no exponent.
std::string fixed6(float v) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

std::string encodeText(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (char ch : latin1) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c <= 0x9F) {
      static constexpr char hex[] = "0123456789ABCDEF";
      out += "\\U+00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

struct TextLine {
  std::string text;
  float x, y;
  std::string style;
};

// The TEXT entities of a text element, one per non-empty line (lines as the text layout splits
// them). The style name carries the
// font and, for texts along a circle, the direction and the radius of that line.
std::vector<TextLine> textEntities(const NElement& e) {
  std::string base = static_cast<int>(e.a2) == 1 ? "cursive" : "normal";
  bool out = e.has(ROUNDOUT), in = e.has(ROUNDIN);
  if (out) base += "_ro";
  if (in) base += "_ri";
  if (out || in) base += "#";
  float x = e.x1, y = e.y1, radius = e.cr;
  std::vector<TextLine> result;
  for (int k = 0, n = LineCount(e); k < n; ++k) {
    std::string line = GetLine(e, k);
    if (!line.empty()) result.push_back({line, x, y, (out || in) ? base + fixed6(radius) : base});
    if (in) {
      radius -= e.cy;
    } else if (out) {
      radius += e.cy;
    } else {
      double a = e.a1 * NMath::RadPerDeg;
      x = static_cast<float>(x + std::sin(a) * e.cy);
      y = static_cast<float>(y - std::cos(a) * e.cy);
    }
  }
  return result;
}

// A table integer: right-aligned in six characters.
std::string int6(std::size_t n) {
  std::string s = std::to_string(n);
  return s.size() < 6 ? std::string(6 - s.size(), ' ') + s : s;
}

class DxfOut {
 public:
  explicit DxfOut(NSafeWriter& w) : w_(w) {}
  void raw(std::string_view s) { w_.write(s); }
  // A group with a number value: code right-aligned in three characters, then "%f".
  void num(const char* code, float v) {
    w_.write(code);
    w_.put('\n');
    w_.write(fixed6(v));
    w_.put('\n');
  }
  void text(const char* code, std::string_view v) {
    w_.write(code);
    w_.put('\n');
    w_.write(encodeText(v));
    w_.put('\n');
  }

 private:
  NSafeWriter& w_;
};

void writeHeader(DxfOut& o, const NGraphic& g) {
  o.raw("  0\nSECTION\n  2\nHEADER\n");
  o.raw("  9\n$LIMMIN\n"), o.num(" 10", g.xmin), o.num(" 20", g.ymin);
  o.raw("  9\n$LIMMAX\n"), o.num(" 10", g.xmax), o.num(" 20", g.ymax);
  o.raw("  9\n$EXTMIN\n"), o.num(" 10", g.xmin), o.num(" 20", g.ymin);
  o.raw("  9\n$EXTMAX\n"), o.num(" 10", g.xmax), o.num(" 20", g.ymax);
}

// Line type, layers, and a text style for every style name the texts use (other programs
// expect each name to be defined; our reader passes the table over).
void writeTables(DxfOut& o, const NGraphic& g, const std::vector<std::string>& styles) {
  o.raw("  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n  0\n");
  o.raw("TABLE\n  2\nLTYPE\n 70\n     1\n  0\nLTYPE\n  2\n");
  o.raw("CONTINUOUS\n 70\n    64\n  3\nAusgez\n 72\n    65\n 73\n");
  o.raw("  0\n 40\n0.000000\n  0\nENDTAB\n  0\nTABLE\n");
  o.raw("  2\nLAYER\n 70\n     1\n");
  for (const NLayer& l : g.layerTable) {
    if (!l.inUse()) continue;
    o.raw("  0\nLAYER\n");
    o.text("  2", l.name);
    // A layer switched off keeps its colour with a negative sign, as DXF marks such layers.
    o.raw(l.shown() ? " 70\n    64\n 62\n     7\n  6\nCONTINUOUS\n"
                    : " 70\n    64\n 62\n    -7\n  6\nCONTINUOUS\n");
  }
  o.raw("  0\nENDTAB\n");
  if (!styles.empty()) {
    o.raw("  0\nTABLE\n  2\nSTYLE\n");
    o.raw(" 70\n" + int6(styles.size()) + "\n");
    for (const std::string& s : styles) {
      o.raw("  0\nSTYLE\n");
      o.text("  2", s);
      o.raw(" 70\n     0\n 40\n0.000000\n 41\n1.000000\n 50\n0.000000\n 71\n     0\n");
      o.raw(" 42\n2.500000\n  3\ntxt\n");
    }
    o.raw("  0\nENDTAB\n");
  }
  o.raw("  0\nENDSEC\n  0\nSECTION\n  2\n");
  o.raw("BLOCKS\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n");
}

// The layer an element names; "0" when its number is not in the table.
std::string_view layerOf(const NGraphic& g, const NElement& e) {
  const char* name = g.layerName(e.Layernumber);
  return name ? name : "0";
}

void writeCommon(DxfOut& o, const char* name, std::string_view layer) {
  o.raw(name);
  o.text("  8", layer);
  o.raw(" 62\n     7\n  6\nCONTINUOUS\n");
}

void writeText(DxfOut& o, const NElement& e, std::string_view layer) {
  int align = e.has(RIGHT) ? 2 : e.has(CENTER) ? 1 : 0;
  for (const TextLine& t : textEntities(e)) {
    writeCommon(o, "  0\nTEXT\n", layer);
    o.num(" 10", t.x), o.num(" 20", t.y), o.num(" 40", e.y2), o.num(" 50", e.a1);
    o.raw(" 72\n" + std::to_string(align) + "\n");
    // Other programs place an aligned text at its alignment point.
    if (align != 0) o.num(" 11", t.x), o.num(" 21", t.y);
    o.text("  7", t.style);
    o.text("  1", t.text);
  }
}

void writeElement(DxfOut& o, const NGraphic& g, const NElement& e) {
  std::string_view layer = layerOf(g, e);
  switch (e.typeCode()) {
    case POINT:
      writeCommon(o, "  0\nPOINT\n", layer);
      o.num(" 10", e.x1), o.num(" 20", e.y1);
      break;
    case LINE:
      writeCommon(o, "  0\nLINE\n", layer);
      o.num(" 10", e.x1), o.num(" 20", e.y1), o.num(" 11", e.x2), o.num(" 21", e.y2);
      break;
    case ARC: {
      writeCommon(o, "  0\nARC\n", layer);
      bool cw = e.has(REVERSED);
      o.num(" 10", e.cx), o.num(" 20", e.cy), o.num(" 40", e.cr);
      o.num(" 50", cw ? e.a2 : e.a1), o.num(" 51", cw ? e.a1 : e.a2);
      break;
    }
    case CIRCLE:
      writeCommon(o, "  0\nCIRCLE\n", layer);
      o.num(" 10", e.cx), o.num(" 20", e.cy), o.num(" 40", e.cr);
      break;
    case TEXT: writeText(o, e, layer); break;
    default: break;  // approach and departure ways, rapid positions
  }
}

std::vector<std::string> styleNames(const NGraphic& g, const std::array<bool, 256>& hidden) {
  std::vector<std::string> names;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!NGraphic::inDrawing(e, hidden) || e.typeCode() != static_cast<int>(TEXT)) continue;
    for (const TextLine& t : textEntities(e))
      if (std::find(names.begin(), names.end(), t.style) == names.end()) names.push_back(t.style);
  }
  return names;
}

}  // namespace

bool NDxf::WriteFile(const std::string& name, NGraphic& g) {
  Clear();
  error_.clear();
  SetFileName(name);
  graphic = &g;
  NBusyCursor busy(env().port);
  env().progress(0, MsgWriting);
  NSafeWriter w(name);
  if (!w.open()) {
    error_ = "cannot write " + name + ": " + w.error();
    env().endProgress();
    return false;
  }
  DxfOut o(w);
  writeHeader(o, g);
  // Elements of a layer that is switched off are written too: hiding is a view setting.
  const auto hidden = g.hiddenLayers();
  writeTables(o, g, styleNames(g, hidden));
  count = static_cast<std::uint32_t>(std::max(g.elCount, 0));
  int written = 0;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!NGraphic::inDrawing(e, hidden)) continue;
    writeElement(o, g, e);
    if (++written % 1000 == 0)
      env().progress(static_cast<int>(static_cast<long long>(i) * 100 / g.elCount));
  }
  o.raw("  0\nENDSEC\n  0\nEOF");
  bool ok = w.commit();
  if (!ok) error_ = "cannot write " + name + ": " + w.error();
  env().endProgress();
  return ok;
}
