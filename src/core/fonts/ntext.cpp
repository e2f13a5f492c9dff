#include "fonts/ntext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string_view>

#include "fonts/nfont.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

constexpr double DegPerRad = NMath::DegPerRad;
constexpr double RadPerDeg = NMath::RadPerDeg;
// Draft painting: boxes for the first 31 lines, glyphs only for lines starting before index 9.
constexpr int DraftLines = 31;
constexpr int DraftGlyphIndex = 9;

bool isText(const NElement& e) {
  return e.typeCode() == static_cast<int>(TEXT) && e.a2 >= 0.0f;
}

// The font a text selects, or null (no store, or a font number other than 0 and 1).
NFont* fontOf(const NElement& e) {
  if (!isText(e) || !e.graphic || !(e.a2 < 2.0f)) return nullptr;
  return &e.graphic->fonts[static_cast<std::size_t>(e.a2)];
}

std::string_view charsOf(const NElement& e) {
  if (!e.text || e.len < 1) return {};
  const char* t = e.text.get();
  return std::string_view(t, strnlen(t, static_cast<std::size_t>(e.len - 1)));
}

// One glyph of the layout: where DrawGlyph places it and the middle of its box.
struct Place {
  int c;
  double x, y;
  float rotation;
  char align;
  double midX, midY;
};

// The start of one line of the layout, after its alignment.
struct LineStart {
  int line;   // 1 for the first line
  int index;  // character index of its first character
  double w;   // LineWidth
  double x, y;       // straight texts: pen position
  double phi, r;     // circular texts: angle (degrees) and radius
};

struct Layout {
  const NElement& e;
  const NFont* font;  // null: every glyph has width 0 and places nothing
  std::string_view s;
  double h, scale;
  double ox, oy;  // insertion point (centre of the circle) with the offset

  Layout(const NElement& el, float offX, float offY)
      : e(el), font(fontOf(el)), s(charsOf(el)), h(el.y2), scale(el.y2 * (1.0f / 9.0f)),
        ox(static_cast<double>(el.x1) + offX), oy(static_cast<double>(el.y1) + offY) {}

  double glyphWidth(int c) const { return font ? font->GlyphWidth(c) * scale : 0.0; }

  // Calls v.line(LineStart) at the first character of every line and v.glyph(Place) for every
  // glyph; a false answer of v.glyph ends the layout.
  template <class V>
  void run(V& v) const {
    if (e.roundMode() == 0)
      straight(v);
    else
      circular(v);
  }

  template <class V>
  void straight(V& v) const {
    double a = e.a1 * RadPerDeg;
    double dx = std::cos(a), dy = std::sin(a);
    double ux = std::cos(a + 90.0 * RadPerDeg), uy = std::sin(a + 90.0 * RadPerDeg);
    double downX = std::cos(a - 90.0 * RadPerDeg), downY = std::sin(a - 90.0 * RadPerDeg);
    double px = ox, py = oy;
    int line = 1;
    bool fresh = true;
    for (std::size_t i = 0; i < s.size(); ++i) {
      int c = static_cast<unsigned char>(s[i]);
      if (c == '\n') {
        px = ox + line * e.cy * downX;
        py = oy + line * e.cy * downY;
        ++line;
        fresh = true;
        continue;
      }
      if (c == '\r') continue;
      if (fresh) {
        fresh = false;
        double w = LineWidth(e, static_cast<int>(i));
        double back = e.alignMode() == 1 ? w / 2.0 : e.alignMode() == 2 ? w : 0.0;
        px -= back * dx;
        py -= back * dy;
        v.line(LineStart{line, static_cast<int>(i), w, px, py, 0.0, 0.0});
      }
      if (c == ' ') {
        px += e.cx * dx;
        py += e.cx * dy;
        continue;
      }
      double gw = glyphWidth(c);
      Place p{c, px, py, e.a1, 'l', px + gw / 2.0 * dx + h / 2.0 * ux,
              py + gw / 2.0 * dy + h / 2.0 * uy};
      if (!v.glyph(p)) return;
      px += (gw + e.x2) * dx;
      py += (gw + e.x2) * dy;
    }
  }

  template <class V>
  void circular(V& v) const {
    // ROUNDIN runs clockwise with the letters outside the circle, ROUNDOUT counter-clockwise
    // with the letters inside.
    const double sign = e.roundMode() == 1 ? -1.0 : 1.0;
    double phi = e.a1, r = e.cr;
    // Degrees per drawing unit along the circle; a radius of 0 has no length to run along.
    auto perUnit = [&r] { return r != 0.0 ? DegPerRad / r : 0.0; };
    int line = 1;
    bool fresh = true;
    for (std::size_t i = 0; i < s.size(); ++i) {
      int c = static_cast<unsigned char>(s[i]);
      if (c == '\n') {
        phi = e.a1;
        r += sign * e.cy;
        ++line;
        fresh = true;
        continue;
      }
      if (c == '\r') continue;
      if (fresh) {
        fresh = false;
        double w = LineWidth(e, static_cast<int>(i));
        double back = e.alignMode() == 1 ? w / 2.0 : e.alignMode() == 2 ? w : 0.0;
        phi -= sign * back * perUnit();
        v.line(LineStart{line, static_cast<int>(i), w, 0.0, 0.0, phi, r});
      }
      if (c == ' ') {
        phi += sign * e.cx * perUnit();
        continue;
      }
      double dphi = glyphWidth(c) * perUnit();
      double m = phi + sign * dphi / 2.0;
      double mr = m * RadPerDeg;
      double mid = r - sign * h / 2.0;
      Place p{c,
              ox + r * std::cos(mr),
              oy + r * std::sin(mr),
              static_cast<float>(m + sign * 90.0),
              'c',
              ox + mid * std::cos(mr),
              oy + mid * std::sin(mr)};
      if (!v.glyph(p)) return;
      phi += sign * (dphi + e.x2 * perUnit());
    }
  }
};

// Collects the placed records into a buffer.
struct Collector {
  const Layout& t;
  NFont* font;
  NElement* buffer;
  int capacity;
  bool firstOnly;
  int counter = 0;

  void line(const LineStart&) {}
  bool glyph(const Place& p) {
    bool placed = font->DrawGlyph(nullptr, p.c, static_cast<float>(t.h), static_cast<float>(p.x),
                                  static_cast<float>(p.y), p.rotation, p.align, true, buffer,
                                  counter, capacity, firstOnly);
    return !(placed && firstOnly);
  }
};

// Paints the glyphs that can be seen, and in draft mode the boxes of the lines.
struct Painter {
  const Layout& t;
  NFont* font;
  NDc* dc;
  bool draft;
  bool firstOnly;
  bool cull = false;
  double left = 0, bottom = 0, right = 0, top = 0;  // visible world area with its margin
  bool lineShown = true;

  void line(const LineStart& l) {
    if (!draft) return;
    lineShown = l.line <= DraftLines && l.index < DraftGlyphIndex;
    if (l.line <= DraftLines) drawBox(l);
  }

  bool glyph(const Place& p) {
    if (!lineShown) return true;
    if (cull && (p.x < left || p.x > right || p.y < bottom || p.y > top)) return true;
    int unused = 0;
    bool placed = font->DrawGlyph(dc, p.c, static_cast<float>(t.h), static_cast<float>(p.x),
                                  static_cast<float>(p.y), p.rotation, p.align, false, nullptr,
                                  unused, 0, false);
    return !(placed && firstOnly);
  }

  void paintLine(double xa, double ya, double xb, double yb) {
    NElement l(t.e.graphic);
    l.setLine(static_cast<float>(xa), static_cast<float>(ya), static_cast<float>(xb),
              static_cast<float>(yb), 0);
    t.e.graphic->paintElement(dc, l);
  }

  void paintArc(double r, double from, double to, bool clockwise) {
    if (!(r > 0.0)) return;
    NElement a(t.e.graphic);
    a.setArc(static_cast<float>(t.ox), static_cast<float>(t.oy), static_cast<float>(r),
             static_cast<float>(from), static_cast<float>(to), clockwise, 0);
    t.e.graphic->paintElement(dc, a);
  }

  // The outline of a line's box: w along the text, h across it.
  void drawBox(const LineStart& l) {
    const NElement& e = t.e;
    if (e.roundMode() == 0) {
      double a = e.a1 * RadPerDeg;
      double dx = std::cos(a) * l.w, dy = std::sin(a) * l.w;
      double ux = std::cos(a + 90.0 * RadPerDeg) * t.h, uy = std::sin(a + 90.0 * RadPerDeg) * t.h;
      paintLine(l.x, l.y, l.x + dx, l.y + dy);
      paintLine(l.x + dx, l.y + dy, l.x + dx + ux, l.y + dy + uy);
      paintLine(l.x + dx + ux, l.y + dy + uy, l.x + ux, l.y + uy);
      paintLine(l.x + ux, l.y + uy, l.x, l.y);
      return;
    }
    const double sign = e.roundMode() == 1 ? -1.0 : 1.0;
    double span = l.r != 0.0 ? l.w * DegPerRad / l.r : 0.0;
    double end = l.phi + sign * span;
    double outer = l.r - sign * t.h;
    // An arc of no sweep would read as a full circle.
    if (std::fabs(span) > 1.0e-4) {
      paintArc(l.r, l.phi, end, sign < 0.0);
      paintArc(outer, l.phi, end, sign < 0.0);
    }
    for (double ang : {l.phi, end}) {
      double c = std::cos(ang * RadPerDeg), s = std::sin(ang * RadPerDeg);
      paintLine(t.ox + l.r * c, t.oy + l.r * s, t.ox + outer * c, t.oy + outer * s);
    }
  }
};

// Grows a box by the square of side h around the middle of every defined glyph.
struct Extent {
  const Layout& t;
  double xmin = 32000.0, ymin = 32000.0, xmax = -32000.0, ymax = -32000.0;

  void line(const LineStart&) {}
  bool glyph(const Place& p) {
    if (t.font && t.font->GlyphCount(p.c) > 0) {
      double half = std::fabs(t.h) / 2.0;
      xmin = std::min(xmin, p.midX - half);
      ymin = std::min(ymin, p.midY - half);
      xmax = std::max(xmax, p.midX + half);
      ymax = std::max(ymax, p.midY + half);
    }
    return true;
  }
};

// The store's visible area widened so that no glyph reaching into it is left out.
void setCulling(Painter& p, const NGraphic& g, const NFont& font) {
  if (g.yUp || g.winWidth <= 0 || g.winHeight <= 0 || !(g.zoom > 0.0f)) return;
  double xa = g.screenToWorldX(0), xb = g.screenToWorldX(g.winWidth);
  double ya = g.screenToWorldY(0), yb = g.screenToWorldY(g.winHeight);
  double margin = std::max(std::fabs(p.t.e.cy * p.t.scale), 2.0 * font.reach() * std::fabs(p.t.scale));
  margin += 1.0 / g.zoom;
  p.cull = true;
  p.left = std::min(xa, xb) - margin;
  p.right = std::max(xa, xb) + margin;
  p.bottom = std::min(ya, yb) - margin;
  p.top = std::max(ya, yb) + margin;
}

}  // namespace

int DrawText(const NElement& e, NDc* dc, float offX, float offY, bool draft, bool collect,
             NElement* buffer, bool firstOnly, int capacity) {
  NFont* font = fontOf(e);
  if (!font) return 0;
  Layout t(e, offX, offY);
  if (collect) {
    if (!buffer) return 0;
    Collector c{t, font, buffer, capacity < 0 ? TextElementCount(e) : capacity, firstOnly};
    t.run(c);
    return c.counter;
  }
  if (!dc || !dc->valid()) return 0;
  Painter p{t, font, dc, draft, firstOnly};
  setCulling(p, *e.graphic, *font);
  t.run(p);
  return 0;
}

std::vector<NElement> TextStrokes(const NElement& e) {
  int n = TextElementCount(e);
  if (n == 0) return {};
  std::vector<NElement> out;
  try {
    out.assign(static_cast<std::size_t>(n), NElement(e.graphic));
  } catch (const std::bad_alloc&) {
    e.graphic->env().memoryError();
    return {};
  }
  int got = DrawText(e, nullptr, 0.0f, 0.0f, false, true, out.data(), false, n);
  out.resize(static_cast<std::size_t>(got));
  // Records of unknown font items carry no kind: they are no strokes.
  out.erase(std::remove_if(out.begin(), out.end(),
                           [](const NElement& r) { return r.typeCode() == -1; }),
            out.end());
  return out;
}

float LineWidth(const NElement& e, int i) {
  if (!isText(e)) return 0.0f;
  std::string_view s = charsOf(e);
  if (i < 0 || static_cast<std::size_t>(i) >= s.size()) return 0.0f;
  const NFont* font = fontOf(e);
  double scale = e.y2 * (1.0f / 9.0f);
  double w = 0.0;
  bool lastGlyph = false;
  for (std::size_t j = static_cast<std::size_t>(i); j < s.size(); ++j) {
    int c = static_cast<unsigned char>(s[j]);
    if (c == '\n' || c == '\r') break;
    if (c == ' ') {
      w += e.cx;
      lastGlyph = false;
    } else {
      w += (font ? font->GlyphWidth(c) * scale : 0.0) + e.x2;
      lastGlyph = true;
    }
  }
  if (lastGlyph) w -= e.x2;
  return w > 0.0 ? static_cast<float>(w) : 0.0f;
}

int TextElementCount(const NElement& e) {
  const NFont* font = fontOf(e);
  if (!font) return 0;
  long long n = 0;
  for (char ch : charsOf(e)) {
    if (ch == '\n' || ch == '\r' || ch == ' ') continue;
    n += font->GlyphCount(static_cast<unsigned char>(ch));
  }
  return static_cast<int>(std::min<long long>(n, INT_MAX));
}

void TextExtent(const NElement& e, float& xmin, float& ymin, float& xmax, float& ymax) {
  xmin = ymin = 32000.0f;
  xmax = ymax = -32000.0f;
  if (!fontOf(e)) return;
  Layout t(e, 0.0f, 0.0f);
  Extent box{t};
  t.run(box);
  xmin = static_cast<float>(box.xmin);
  ymin = static_cast<float>(box.ymin);
  xmax = static_cast<float>(box.xmax);
  ymax = static_cast<float>(box.ymax);
}

void TextStart(const NElement& e, float& x, float& y) {
  x = e.x1;
  y = e.y1;
  NElement first(e.graphic);
  if (DrawText(e, nullptr, 0.0f, 0.0f, false, true, &first, true, 1) != 1) return;
  if (first.typeCode() == -1) {
    // The first record is an unknown font item: the first real stroke comes later.
    std::vector<NElement> strokes = TextStrokes(e);
    if (strokes.empty()) return;
    first = std::move(strokes.front());
  }
  x = first.x1;
  y = first.y1;
}

void TextEnd(const NElement& e, float& x, float& y) {
  const std::vector<NElement> strokes = TextStrokes(e);
  if (strokes.empty()) {
    TextStart(e, x, y);
    return;
  }
  x = strokes.back().x2;
  y = strokes.back().y2;
}

int LineCount(const NElement& e) {
  if (!isText(e)) return 0;
  std::string_view s = charsOf(e);
  return 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

std::string GetLine(const NElement& e, int k) {
  if (!isText(e) || k < 0) return {};
  std::string_view s = charsOf(e);
  std::size_t start = 0;
  for (int n = 0; n < k; ++n) {
    std::size_t lf = s.find('\n', start);
    if (lf == std::string_view::npos) return {};
    start = lf + 1;
    if (start < s.size() && s[start] == '\r') ++start;
  }
  std::size_t end = s.find_first_of("\r\n", start);
  if (end == std::string_view::npos) end = s.size();
  return std::string(s.substr(start, end - start));
}

void GetLine(const NElement& e, int k, char* dest, int size) {
  if (!dest || size < 1) return;
  std::string line = GetLine(e, k);
  std::size_t n = std::min(line.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(dest, line.data(), n);
  dest[n] = '\0';
}

void ConvertTexts(NGraphic& g, NDc* dc) {
  const NIni& log = g.env().ini;
  log.logText("Convert text in elements");
  if (!g.hasArray()) return;
  auto selected = [](const NElement& e) {
    return (e.flags & (VISIBLE | TEXT | TAGGED)) == (VISIBLE | TEXT | TAGGED);
  };
  long long total = 0;
  for (int i = 0; i < g.elCount; ++i)
    if (selected(g.el(i))) total += TextElementCount(g.el(i));
  g.reserve(static_cast<int>(std::min<long long>(total, INT_MAX / 4)));

  // The strokes are appended behind the texts; the loop reaches them too and passes them over.
  for (int i = 0; i < g.elCount; ++i) {
    if (!selected(g.el(i))) continue;
    int n = TextElementCount(g.el(i));
    log.logText("Number of Elements in this text:");
    log.logInt(n);
    if (n == 0) continue;
    log.logText("Add Elements...");
    log.logText("... elements added");
    std::vector<NElement> strokes;
    try {
      strokes.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
      g.env().memoryError();
      return;
    }
    log.logText("Draw text in memory...");
    int got = DrawText(g.el(i), dc, 0.0f, 0.0f, false, true, strokes.data(), false, n);
    log.logText("... text drawn in memory");
    int layer = g.el(i).Layernumber;
    int added = 0;
    bool complete = true;
    for (int k = 0; k < got; ++k) {
      // Records of unknown font items carry no kind: they would be elements of no kind.
      if (strokes[static_cast<std::size_t>(k)].typeCode() == -1) continue;
      if (g.newElement() < 0) {
        complete = false;
        break;
      }
      g.addElement(strokes[static_cast<std::size_t>(k)], true);
      NElement& added1 = g.lastElement();
      added1.flags |= VISIBLE;
      added1.Layernumber = static_cast<std::uint8_t>(layer);
      ++added;
    }
    log.logText("Layer for elements:");
    log.logInt(layer);
    // A text is given up only for the whole of its strokes.
    if (added > 0 && complete) {
      NElement& t = g.el(i);
      t.unumD = g.nextP;
      t.flags &= ~(VISIBLE | TAGGED);
      t.flags |= UNDO;
    }
  }
}
