// Flashing apertures: the outlines of the standard shapes and of aperture macros. Each macro
// primitive becomes an outline of its own (shapes are not merged); primitives with exposure off
// go to the layer "clear".
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "base/nnumber.h"
#include "formats/nelementsink.h"
#include "formats/nger.h"
#include "store/ngraphic.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int MaxVertices = 10000;  // of an outline or polygon primitive
constexpr int MaxRings = 1000;      // of a moire primitive

// Writes outlines in the macro's own coordinates (file units): each point is turned by the
// primitive's rotation about the macro origin, scaled to millimetres and moved to the flash.
struct Pen {
  NElementSink& sink;
  float fx, fy;   // flash point, millimetres
  double unit;    // millimetres per file unit
  double rot = 0; // degrees, counter-clockwise
  int layer = 255;

  void place(double x, double y, float& ox, float& oy) const {
    double c = std::cos(rot * Pi / 180), s = std::sin(rot * Pi / 180);
    ox = static_cast<float>(fx + (x * c - y * s) * unit);
    oy = static_cast<float>(fy + (x * s + y * c) * unit);
  }
  void line(double xa, double ya, double xb, double yb) {
    float ax, ay, bx, by;
    place(xa, ya, ax, ay);
    place(xb, yb, bx, by);
    if (NElement* e = sink.slot()) {
      e->setLine(ax, ay, bx, by, layer);
      sink.commit();
    }
  }
  void circle(double cx, double cy, double r) {
    if (!(r > 0)) return;
    float x, y;
    place(cx, cy, x, y);
    if (NElement* e = sink.slot()) {
      e->setCircle(x, y, static_cast<float>(r * unit), 0, 360, false, layer);
      sink.commit();
    }
  }
  // Counter-clockwise from a1 to a2 (degrees in the macro's coordinates).
  void arc(double cx, double cy, double r, double a1, double a2) {
    if (!(r > 0)) return;
    float x, y;
    place(cx, cy, x, y);
    if (NElement* e = sink.slot()) {
      e->setArc(x, y, static_cast<float>(r * unit), static_cast<float>(a1 + rot),
                static_cast<float>(a2 + rot), false, layer);
      sink.commit();
    }
  }
  void polygon(const std::vector<double>& xy) {
    std::size_t n = xy.size() / 2;
    for (std::size_t k = 0; k + 1 < n; ++k) line(xy[2 * k], xy[2 * k + 1], xy[2 * k + 2], xy[2 * k + 3]);
  }
  // A rectangle w x h about (cx, cy), clockwise from its lower left corner.
  void rect(double cx, double cy, double w, double h) {
    double l = cx - w / 2, r = cx + w / 2, b = cy - h / 2, t = cy + h / 2;
    polygon({l, b, l, t, r, t, r, b, l, b});
  }
  // A regular polygon of n corners on a circle of diameter d, the first at angle a0.
  void regular(double cx, double cy, double d, int n, double a0) {
    if (n < 3 || n > MaxVertices || !(d > 0)) return;
    std::vector<double> xy;
    for (int k = 0; k <= n; ++k) {
      double a = (a0 + 360.0 * k / n) * Pi / 180;
      xy.push_back(cx + d / 2 * std::cos(a));
      xy.push_back(cy + d / 2 * std::sin(a));
    }
    polygon(xy);
  }
};

// ---- macro arithmetic: + - x / with the usual precedence, parentheses, $n, unary signs.
struct MacroExpr {
  std::string_view s;
  std::size_t i = 0;
  const std::vector<double>& vars;
  int depth = 0;

  void blanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  bool sum(double& out) {
    if (!product(out)) return false;
    for (;;) {
      blanks();
      if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return true;
      char op = s[i++];
      double r = 0;
      if (!product(r)) return false;
      out = op == '+' ? out + r : out - r;
    }
  }
  bool product(double& out) {
    if (!factor(out)) return false;
    for (;;) {
      blanks();
      if (i >= s.size() || (s[i] != 'x' && s[i] != 'X' && s[i] != '/')) return true;
      char op = s[i++];
      double r = 0;
      if (!factor(r)) return false;
      if (op == '/') {
        if (r == 0) return false;
        out /= r;
      } else {
        out *= r;
      }
    }
  }
  bool factor(double& out) {
    if (++depth > 64) return false;
    blanks();
    bool ok = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
      bool neg = s[i++] == '-';
      ok = factor(out);
      if (neg) out = -out;
    } else if (i < s.size() && s[i] == '(') {
      ++i;
      ok = sum(out);
      blanks();
      ok = ok && i < s.size() && s[i] == ')';
      ++i;
    } else if (i < s.size() && s[i] == '$') {
      ++i;
      std::string_view t = s.substr(i);
      int n = 0;
      if (scanClampedInt(t, n)) {
        i = s.size() - t.size();
        out = n >= 0 && static_cast<std::size_t>(n) < vars.size() ? vars[static_cast<std::size_t>(n)] : 0.0;
        ok = true;
      }
    } else {
      std::string_view t = s.substr(i);
      if (scanFiniteFloat(t, out)) {
        i = s.size() - t.size();
        ok = true;
      }
    }
    --depth;
    return ok && std::isfinite(out);
  }
};

// The fields of a primitive separated by ','.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t c = line.find(',', start);
    out.push_back(line.substr(start, c == std::string_view::npos ? std::string_view::npos : c - start));
    if (c == std::string_view::npos) break;
    start = c + 1;
  }
  return out;
}

}  // namespace

bool gerMacroValue(std::string_view text, const std::vector<double>& vars, double& out) {
  MacroExpr e{text, 0, vars};
  if (!e.sum(out)) return false;
  e.blanks();
  return e.i >= text.size();
}

void NGer::flashMacro(const Aperture& a, float x, float y, double unit, State& st,
                      NElementSink& sink) {
  auto it = macros_.find(a.macro);
  if (it == macros_.end()) {
    skip("macro " + a.macro + " not defined", st);
    return;
  }
  // $1, $2, ... are the aperture's numbers; $0 stays unused.
  std::vector<double> vars(1, 0.0);
  vars.insert(vars.end(), a.params.begin(), a.params.end());
  for (const std::string& text : it->second.lines) {
    std::string_view line = text;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty()) continue;
    // A comment: the code 0 and any text.
    if (line[0] == '0' && (line.size() == 1 || !(isdigit(static_cast<unsigned char>(line[1])) || line[1] == '.')))
      continue;
    if (line[0] == '$') {
      // A variable: $n=expression.
      std::size_t eq = line.find('=');
      std::string_view t = line.substr(1);
      int n = 0;
      double v = 0;
      if (eq == std::string_view::npos || !scanClampedInt(t, n) || n < 0 || n > 10000 ||
          !gerMacroValue(line.substr(eq + 1), vars, v)) {
        skip("macro variable not readable", st);
        continue;
      }
      if (static_cast<std::size_t>(n) >= vars.size()) vars.resize(static_cast<std::size_t>(n) + 1, 0.0);
      vars[static_cast<std::size_t>(n)] = v;
      continue;
    }
    std::vector<std::string_view> f = fields(line);
    std::vector<double> v;
    v.reserve(f.size());
    bool ok = true;
    for (std::size_t k = 0; k < f.size() && ok; ++k) {
      double d = 0;
      ok = gerMacroValue(f[k], vars, d);
      v.push_back(d);
    }
    if (!ok || v.empty()) {
      skip("macro primitive not readable", st);
      continue;
    }
    int code = static_cast<int>(std::lround(std::clamp(v[0], -1000.0, 1000.0)));
    if (code == 0) continue;  // a comment
    auto arg = [&](std::size_t k) { return k < v.size() ? v[k] : 0.0; };
    Pen pen{sink, x, y, unit};
    // Exposure: 1 on, 0 off, 2 (old files) the opposite of the polarity.
    bool dark = arg(1) != 0 && !st.clear;
    pen.layer = layerFor(dark, st);
    switch (code) {
      case 1:  // circle: exposure, diameter, centre x, y, rotation
        pen.rot = arg(5);
        pen.circle(arg(3), arg(4), arg(2) / 2);
        break;
      case 2:
      case 20: {  // vector line: exposure, width, start x, y, end x, y, rotation
        pen.rot = arg(7);
        double w = arg(2), xs = arg(3), ys = arg(4), xe = arg(5), ye = arg(6);
        double len = std::hypot(xe - xs, ye - ys);
        if (!(len > 0) || !(w > 0)) break;
        double nx = -(ye - ys) / len * w / 2, ny = (xe - xs) / len * w / 2;
        pen.polygon({xs - nx, ys - ny, xs + nx, ys + ny, xe + nx, ye + ny, xe - nx, ye - ny,
                     xs - nx, ys - ny});
        break;
      }
      case 21:  // centre line: exposure, width, height, centre x, y, rotation
        pen.rot = arg(6);
        if (arg(2) > 0 && arg(3) > 0) pen.rect(arg(4), arg(5), arg(2), arg(3));
        break;
      case 22:  // lower-left line: exposure, width, height, lower left x, y, rotation
        pen.rot = arg(6);
        if (arg(2) > 0 && arg(3) > 0) pen.rect(arg(4) + arg(2) / 2, arg(5) + arg(3) / 2, arg(2), arg(3));
        break;
      case 4: {  // outline: exposure, n, then n + 1 points, rotation
        double nv = arg(2);
        if (!(nv >= 1 && nv <= MaxVertices)) {
          skip("macro outline with a bad vertex count", st);
          break;
        }
        std::size_t n = static_cast<std::size_t>(nv);
        if (v.size() < 3 + 2 * (n + 1)) {
          skip("macro outline with too few points", st);
          break;
        }
        pen.rot = arg(3 + 2 * (n + 1));
        std::vector<double> xy(v.begin() + 3, v.begin() + static_cast<long>(3 + 2 * (n + 1)));
        pen.polygon(xy);
        break;
      }
      case 5: {  // polygon: exposure, n, centre x, y, diameter, rotation
        pen.rot = arg(6);
        double n = arg(2);
        if (n >= 3 && n <= MaxVertices) pen.regular(arg(3), arg(4), arg(5), static_cast<int>(n), 0);
        break;
      }
      case 6: {  // moire: centre x, y, outer diameter, ring thickness, gap, rings, cross
                 // thickness, cross length, rotation
        pen.layer = layerFor(!st.clear, st);
        pen.rot = arg(9);
        double cx = arg(1), cy = arg(2), d = arg(3), t = arg(4), gap = arg(5);
        int rings = static_cast<int>(std::clamp(arg(6), 0.0, static_cast<double>(MaxRings)));
        for (int k = 0; k < rings && d > 0; ++k) {
          pen.circle(cx, cy, d / 2);
          pen.circle(cx, cy, (d - 2 * t) / 2);
          d -= 2 * (t + gap);
        }
        double ct = arg(7), cl = arg(8);
        if (ct > 0 && cl > 0) {
          pen.rect(cx, cy, cl, ct);
          pen.rect(cx, cy, ct, cl);
        }
        break;
      }
      case 7: {  // thermal: centre x, y, outer diameter, inner diameter, gap, rotation
        pen.layer = layerFor(!st.clear, st);
        pen.rot = arg(6);
        double cx = arg(1), cy = arg(2), ro = arg(3) / 2, ri = arg(4) / 2, g = arg(5) / 2;
        if (!(ro > g) || ri >= ro || ri < 0) break;
        // Four pieces of the ring between the arms of the cross; each turned by a quarter.
        double base = pen.rot;
        double oa = std::asin(g / ro) * 180 / Pi;
        double ox = std::sqrt(ro * ro - g * g);
        bool inner = ri > g;
        double ia = inner ? std::asin(g / ri) * 180 / Pi : 45;
        double ix = inner ? std::sqrt(ri * ri - g * g) : g;
        for (int q = 0; q < 4; ++q) {
          // The piece in the first quadrant, turned about the centre by q quarters; the centre
          // itself turns with the rotation about the origin.
          Pen piece{sink, 0, 0, unit, base + 90.0 * q, pen.layer};
          pen.place(cx, cy, piece.fx, piece.fy);
          piece.arc(0, 0, ro, oa, 90 - oa);
          piece.line(g, ox, g, inner ? ix : g);
          if (inner) piece.arc(0, 0, ri, ia, 90 - ia);  // drawn the same way round
          piece.line(inner ? ix : g, g, ox, g);
        }
        break;
      }
      default:
        skip("macro primitive " + std::to_string(code), st);
        break;
    }
  }
}

// The outline of the current aperture around (x, y) millimetres.
void NGer::flash(float x, float y, State& st, NElementSink& sink) {
  if (current < 0) return;
  const Aperture& a = apertures[static_cast<std::size_t>(current)];
  const double unit = st.inch ? 25.4 : 1.0;
  auto p = [&](std::size_t k) { return k < a.params.size() ? a.params[k] * unit : 0.0; };
  const float s1 = static_cast<float>(p(0)), s2 = static_cast<float>(p(1));
  const float h1 = s1 / 2, h2 = s2 / 2;
  const int layer = layerFor(!st.clear, st);
  auto line = [&](float xa, float ya, float xb, float yb) {
    if (NElement* e = sink.slot()) {
      e->setLine(xa, ya, xb, yb, layer);
      sink.commit();
    }
  };
  auto arc = [&](float cxv, float cyv, float r, float a1, float a2, bool cw) {
    if (NElement* e = sink.slot()) {
      e->setArc(cxv, cyv, r, a1, a2, cw, layer);
      sink.commit();
    }
  };
  auto hole = [&](std::size_t k) {
    float d = static_cast<float>(p(k));
    if (d > 0) {
      if (NElement* e = sink.slot()) {
        e->setCircle(x, y, d / 2, 0, 360, false, layer);
        sink.commit();
      }
    }
  };
  switch (a.shape) {
    case 'C':
    case 'c':
      if (NElement* e = sink.slot()) {
        e->setCircle(x, y, h1, 0, 360, false, layer);
        sink.commit();
      }
      hole(1);
      break;
    case 'R':
    case 'r':
      line(x - h1, y - h2, x - h1, y + h2);
      line(x - h1, y + h2, x + h1, y + h2);
      line(x + h1, y + h2, x + h1, y - h2);
      line(x + h1, y - h2, x - h1, y - h2);
      hole(2);
      break;
    case 'O':
    case 'o':
      if (s1 < s2) {
        line(x - h1, y - h2 + h1, x - h1, y + h2 - h1);
        arc(x, y + h2 - h1, h1, 180, 0, true);
        line(x + h1, y + h2 - h1, x + h1, y - h2 + h1);
        arc(x, y - h2 + h1, h1, 0, 180, true);
      } else {
        line(x - h1 + h2, y - h2, x + h1 - h2, y - h2);
        arc(x + h1 - h2, y, h2, 270, 90, false);
        line(x + h1 - h2, y + h2, x - h1 + h2, y + h2);
        arc(x - h1 + h2, y, h2, 90, 270, false);
      }
      hole(2);
      break;
    case 'P':
    case 'p': {
      // Outer diameter, corners, rotation of the first corner, hole.
      double n = a.params.size() > 1 ? a.params[1] : 0;
      Pen pen{sink, x, y, unit, 0, layer};
      if (n >= 3 && n <= 12) pen.regular(0, 0, a.params[0], static_cast<int>(n), a.params.size() > 2 ? a.params[2] : 0);
      hole(3);
      break;
    }
    case 'M':
      flashMacro(a, x, y, unit, st, sink);
      break;
    default:
      break;
  }
}
