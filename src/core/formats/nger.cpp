#include "formats/nger.h"

#include <algorithm>
#include <cmath>

#include "base/nnumber.h"
#include "formats/nelementsink.h"
#include "port/nport.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

constexpr double Tol = 0.0001;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Sorts the pieces of a buffer separated at '*' and line ends. A piece that begins with '%' is a
// parameter (format, unit, aperture, macro name, attribute); until the '%' that closes its block,
// a piece that begins with two capitals is a further parameter of the same block, and the body of
// an aperture macro holds primitives, never coordinates. Everything else is data: data blocks
// begin with a letter and a digit (X100, D10, G01, M02).
struct Router {
  bool openBlock = false;
  bool inMacro = false;

  template <class OnParam, class OnData, class OnMacro>
  void route(std::string_view line, OnParam onParam, OnData onData, OnMacro onMacro) {
    if (line.empty() || line[0] != '%') {
      bool twoCapitals = line.size() >= 2 && isUpper(line[0]) && isUpper(line[1]);
      if (openBlock && twoCapitals && !inMacro)
        onParam(line);
      else if (inMacro)
        onMacro(line);
      else
        onData(line);
      return;
    }
    while (!line.empty() && line[0] == '%') line.remove_prefix(1);
    bool closed = !line.empty() && line.back() == '%';
    while (!line.empty() && line.back() == '%') line.remove_suffix(1);
    openBlock = !line.empty() && !closed;
    inMacro = openBlock && line.substr(0, 2) == "AM";
    if (!line.empty()) onParam(line);
  }
};

// The integer after position k of line (scanf "%d"); false when there is none.
bool intAt(std::string_view line, std::size_t k, int& out) {
  if (k >= line.size()) return false;
  std::string_view rest = line.substr(k);
  return scanClampedInt(rest, out);
}


double pow10(int n) { return std::pow(10.0, n); }

}  // namespace

bool NGer::ReadFile(const std::string& name, NGraphic& g) {
  source_ = {};
  skipped.clear();
  unit.clear();
  bool ok = loadFileFor(name, g) && readLoaded(g);
  if (ok) skipped.resolveLinesFromFile(name);
  return ok;
}

bool NGer::ReadBytes(std::string_view bytes, NGraphic& g) {
  source_ = bytes;
  skipped.clear();
  unit.clear();
  bool ok = loadBytesFor(bytes, g) && readLoaded(g);
  if (ok) skipped.resolveLines(bytes);
  source_ = {};
  return ok;
}

void NGer::skip(std::string_view what, const State& st) { skipped.add(what, st.offset, st.text); }

int NGer::layerFor(bool dark, State& st) {
  if (dark) return st.layer;
  if (st.clearLayer < 0) st.clearLayer = graphic->getLayer("clear", false);
  return st.clearLayer;
}

bool NGer::readLoaded(NGraphic& g) {
  NBusyCursor busy(env().port);
  Separate('\n', '\r', '*', 0);
  int n = CountElements();
  bool ok = n > 0;
  if (ok && !g.allocElements(n)) {
    env().msg.boxText("Can't create elements!", 0, NBox::Ok);
    env().ini.logText("Can't create elements: NGer::ReadFile");
    ok = false;
  }
  if (!ok) {
    env().endProgress();
    emptyStore(g);
    return false;
  }
  Rewind();
  CreateElements();
  return true;
}

int NGer::CountElements() {
  NIni& ini = env().ini;
  long long total = 0;
  env().progress(0, 248);
  env().progress(5);
  ini.logText("Count GER-Elements");
  if (!hasBuffer()) {
    ini.logText("FileBuffer is NULL");
  } else {
    Rewind();
    Router router;
    unitStated_ = false;
    while (const char* p = NextLine()) {
      router.route(std::string_view(p),
            [&](std::string_view par) { unitStated_ = unitStated_ || par.substr(0, 2) == "MO"; },
            [&](std::string_view line) {
              if (!line.empty() && isUpper(line[0]) &&
                  line.find_first_of("XY") != std::string_view::npos)
                ++total;
              if (line.find("G70") != std::string_view::npos || line.find("G71") != std::string_view::npos)
                unitStated_ = true;
            },
            [](std::string_view) {});
    }
  }
  return finishCount(total, "GER");
}

void NGer::CreateElements() {
  NGraphic& g = *graphic;
  NIni& ini = env().ini;
  ini.logText("Load GER-File");
  g.resetLayers();
  State st;
  st.layer = g.getLayer("default", false);
  g.updateLayerList();
  NElementSink sink(env(), g);
  if (!hasBuffer()) {
    ini.logText("FileBuffer is empty - Can't read NC");
    sink.finish();
    env().endProgress();
    return;
  }
  apertures.fill(Aperture{});
  current = -1;
  exposure = false;
  macros_.clear();
  openMacro_ = nullptr;
  Router router;
  const char* base = data();
  while (const char* p = NextLine()) {
    st.offset = static_cast<std::size_t>(p - base);
    st.text = p;
    router.route(std::string_view(p),
                 [&](std::string_view par) {
                   openMacro_ = nullptr;
                   parameter(par, st, sink);
                 },
                 [&](std::string_view line) { dataBlock(line, st, sink); },
                 [&](std::string_view line) {
                   if (!openMacro_) return;
                   // A primitive may run over several lines: a line that ends with ','
                   // goes on in the next.
                   auto& lines = openMacro_->lines;
                   if (!lines.empty() && !lines.back().empty() && lines.back().back() == ',')
                     lines.back() += line;
                   else
                     lines.emplace_back(line);
                 });
  }
  finishRepeat(st, sink);
  sink.finish();
  ini.logText("I read...");
  ini.logInt(sink.index());
  ini.logText("...Elements");
  ini.logText("");
  g.updateLayerList();
  env().endProgress();
}

// ---- parameters

void NGer::parameter(std::string_view p, State& st, NElementSink& sink) {
  auto is = [&](std::string_view code) { return p.substr(0, code.size()) == code; };
  if (is("MOIN")) {
    st.inch = true;
    unit = "inch";
  } else if (is("MOMM")) {
    st.inch = false;
    unit = "mm";
  } else if (is("FS")) {
    formatStatement(p.substr(2), st);
  } else if (is("AM")) {
    std::string name(p.substr(2));
    Macro& m = macros_[name];
    m.lines.clear();
    openMacro_ = &m;
  } else if (is("LP")) {
    st.clear = p.size() > 2 && p[2] == 'C';
  } else if (is("SR")) {
    stepAndRepeat(p.substr(2), st, sink);
  } else if (is("TF") || is("TA") || is("TO") || is("TD") || is("IN") || is("LN") ||
             is("IPPOS") || is("G04")) {
    // Attributes, names and comments: nothing to draw.
  } else {
    std::size_t run = 0;
    while (run < p.size() && run < 15 && (p[run] == 'A' || p[run] == 'D')) ++run;
    if (p.substr(0, run) == "ADD")
      apertureDefinition(p, st);
    else
      skip("%" + std::string(p.substr(0, 2)), st);
  }
}

// "FS" zero omission (L leading, T trailing, D none), notation (A or I), then "Xnm" and "Ymn":
// n digits before and m after the implied decimal point.
void NGer::formatStatement(std::string_view p, State& st) {
  auto axis = [&](char letter, AxisFormat& out) {
    std::size_t k = p.find(letter);
    if (k == std::string_view::npos || k + 2 >= p.size() || !isDigit(p[k + 1]) ||
        !isDigit(p[k + 2]))
      return false;
    out.integer = p[k + 1] - '0';
    out.decimals = p[k + 2] - '0';
    return true;
  };
  AxisFormat fx, fy;
  bool hasX = axis('X', fx);
  bool hasY = axis('Y', fy);
  if (!hasX && !hasY) return;
  if (!hasX) fx = fy;
  if (!hasY) fy = fx;
  st.fx = fx;
  st.fy = fy;
  st.trailingZeros = !p.empty() && p[0] == 'T';
  st.formatGiven = true;
  // A file that states no unit: with at most two digits before the point its writer meant inch
  // (a board of at most 99 mm would be a rare thing to write that way).
  if (!unitStated_ && fx.integer <= 2) {
    st.inch = true;
    unit = "inch";
  }
}

// "ADD" number, then the shape: one of the letters C, R, O, P or a macro name, then after ','
// its numbers separated by 'X' (or 'x').
void NGer::apertureDefinition(std::string_view p, State& st) {
  (void)st;
  int n = -1;
  std::size_t k = 3;
  if (k >= p.size() || !isDigit(p[k])) return;
  std::size_t digits = k;
  while (digits < p.size() && isDigit(p[digits])) ++digits;
  if (!intAt(p, k, n) || n < 0 || n >= ApertureCount) return;
  std::size_t comma = p.find(',', digits);
  std::string_view name = p.substr(digits, comma == std::string_view::npos ? std::string_view::npos
                                                                          : comma - digits);
  Aperture a;
  if (name.size() == 1 && std::string_view("CROPcrop").find(name[0]) != std::string_view::npos) {
    a.shape = name[0];
  } else if (!name.empty()) {
    a.shape = 'M';
    a.macro = std::string(name);
  }
  if (comma != std::string_view::npos) {
    std::string_view rest = p.substr(comma + 1);
    for (;;) {
      std::string_view t = rest;
      double v = 0;
      if (!scanFiniteFloat(t, v)) v = 0;
      a.params.push_back(v);
      std::size_t x = rest.find_first_of("Xx");
      if (x == std::string_view::npos) break;
      rest = rest.substr(x + 1);
    }
  }
  apertures[static_cast<std::size_t>(n)] = std::move(a);
}

// "SR" X count, Y count, I and J step (the file's unit); a statement without counts, or with
// one of each, ends the block.
void NGer::stepAndRepeat(std::string_view p, State& st, NElementSink& sink) {
  finishRepeat(st, sink);
  int nx = 1, ny = 1;
  double di = 0, dj = 0;
  auto number = [&](char letter, double& out) {
    std::size_t k = p.find(letter);
    if (k == std::string_view::npos) return;
    std::string_view t = p.substr(k + 1);
    double v = 0;
    if (scanFiniteFloat(t, v)) out = v;
  };
  double fx = 1, fy = 1;
  number('X', fx);
  number('Y', fy);
  number('I', di);
  number('J', dj);
  nx = static_cast<int>(std::clamp(fx, 1.0, 10000.0));
  ny = static_cast<int>(std::clamp(fy, 1.0, 10000.0));
  if (nx * static_cast<long long>(ny) <= 1) return;
  if (static_cast<long long>(nx) * ny > 100000) {
    skip("%SR beyond 100000 copies", st);
    return;
  }
  st.srFirst = sink.index();
  st.srX = nx;
  st.srY = ny;
  st.srI = di;
  st.srJ = dj;
}

// Copies the elements of the open step-and-repeat block to every other place of its grid.
void NGer::finishRepeat(State& st, NElementSink& sink) {
  if (st.srFirst < 0) return;
  const int first = st.srFirst, last = sink.index();
  st.srFirst = -1;
  const double unit = st.inch ? 25.4 : 1.0;
  NGraphic& g = *graphic;
  for (int iy = 0; iy < st.srY; ++iy) {
    for (int ix = 0; ix < st.srX; ++ix) {
      if (ix == 0 && iy == 0) continue;
      float dx = static_cast<float>(ix * st.srI * unit), dy = static_cast<float>(iy * st.srJ * unit);
      for (int k = first; k < last; ++k) {
        NElement* e = sink.slot();
        if (!e) return;
        e->assign(g.el(k));
        e->move(dx, dy);
        sink.commit();
      }
    }
  }
}

// ---- data blocks

double NGer::coordFactor(const State& st) const {
  return (st.inch ? 25.4 : 1.0) / pow10(st.fx.decimals);
}

// The number after the first occurrence of letter, in units of the X format's last digit.
bool NGer::readCoordinate(std::string_view line, char letter, const State& st,
                          double& out) const {
  std::size_t k = line.find(letter);
  if (k == std::string_view::npos || k + 1 >= line.size() ||
      !(IsNumberChar(line[k + 1]) || line[k + 1] == '+'))
    return false;
  std::size_t i = k + 1;
  auto stops = [](char c) {
    return isDigit(c) || c == '.' || c == '-' || c == '+' || c == 'G' || c == 'X' || c == 'Y' ||
           c == 'I' || c == 'J';
  };
  while (i < line.size() && !stops(line[i])) ++i;
  std::string_view rest = line.substr(i);
  const AxisFormat& f = (letter == 'Y' || letter == 'J') ? st.fy : st.fx;
  double v = 0;
  if (!st.formatGiven) {
    if (!scanFiniteFloat(rest, v)) return false;
    out = v;
    return true;
  }
  // With a format statement the digits are read by it; an explicit decimal point gives the value
  // in the file's unit instead.
  std::size_t d = 0;
  if (d < rest.size() && (rest[d] == '-' || rest[d] == '+')) ++d;
  std::size_t first = d;
  while (d < rest.size() && isDigit(rest[d])) ++d;
  if (d < rest.size() && rest[d] == '.') {
    if (!scanFiniteFloat(rest, v)) return false;
    v *= pow10(f.decimals);
  } else {
    std::size_t n = d - first;
    if (n == 0) return false;
    for (std::size_t q = first; q < d; ++q) v = v * 10.0 + (rest[q] - '0');
    if (st.trailingZeros && n < static_cast<std::size_t>(f.integer + f.decimals))
      v *= pow10(f.integer + f.decimals - static_cast<int>(n));
    if (rest[0] == '-') v = -v;
  }
  v *= pow10(st.fx.decimals - f.decimals);
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

void NGer::dataBlock(std::string_view line, State& st, NElementSink& sink) {
  std::size_t d = line.find('D');
  bool dCode = false;
  if (d != std::string_view::npos && d + 1 < line.size() && isDigit(line[d + 1])) {
    intAt(line, d + 1, st.lastD);
    dCode = true;
    if (st.lastD == 1) {
      exposure = true;
    } else if (st.lastD == 2) {
      exposure = false;
    } else if (st.lastD != 3) {
      current = st.lastD >= 0 && st.lastD < ApertureCount ? st.lastD : -1;
      exposure = false;
    }
  }
  // Every G word of the block; G04 (the first) makes it a comment.
  bool comment = false;
  bool firstG = true;
  for (std::size_t gk = line.find('G'); gk != std::string_view::npos;
       gk = line.find('G', gk + 1)) {
    int gcode = 0;
    if (gk + 1 >= line.size() || !IsNumberChar(line[gk + 1]) || !intAt(line, gk + 1, gcode))
      continue;
    if (gcode == 4 && firstG) {
      comment = true;
      break;
    }
    firstG = false;
    if (gcode >= 0 && gcode <= 3) st.mode = gcode;
    else if (gcode == 74) st.singleQuadrant = true;
    else if (gcode == 75) st.singleQuadrant = false;
    else if (gcode == 70 || gcode == 71) {
      st.inch = gcode == 70;
      unit = st.inch ? "inch" : "mm";
    }
    else if (gcode == 36 || gcode == 37 || gcode == 54 || gcode == 55 || gcode == 90)
      ;  // regions are drawn as their outlines; aperture prefix; absolute coordinates
    else
      skip("G" + std::to_string(gcode), st);
  }
  if (comment) return;
  std::size_t m = line.find('M');
  if (m != std::string_view::npos && m + 1 < line.size() && isDigit(line[m + 1])) {
    int mcode = 0;
    if (intAt(line, m + 1, mcode) && mcode > 2) skip("M" + std::to_string(mcode), st);
  }
  bool xr = readCoordinate(line, 'X', st, st.x);
  bool yr = readCoordinate(line, 'Y', st, st.y);
  double iv = 0, jv = 0;
  bool ir = readCoordinate(line, 'I', st, iv);
  bool jr = readCoordinate(line, 'J', st, jv);
  if (!(xr || yr || ir || jr)) {
    // A flash without coordinates flashes at the current point.
    if (dCode && st.lastD == 3) {
      draw(st, false, sink);
      sink.tick();
    }
    return;
  }
  // An offset that the block leaves out is 0: the centre never comes from an earlier arc's I or J.
  if (ir || jr) {
    st.i = ir ? iv : 0.0;
    st.j = jr ? jv : 0.0;
  }
  draw(st, ir || jr, sink);
  sink.tick();
}

void NGer::draw(State& st, bool ijRead, NElementSink& sink) {
  const double f = coordFactor(st);
  auto mm = [&](double v) { return static_cast<float>(v * f); };
  if (st.lastD == 3) {
    flash(mm(st.x), mm(st.y), st, sink);
    exposure = false;
  } else if (exposure && st.mode == 1) {
    if (NElement* e = sink.slot()) {
      e->setLine(mm(st.px), mm(st.py), mm(st.x), mm(st.y), layerFor(!st.clear, st));
      sink.commit();
    }
  } else if (exposure && (st.mode == 2 || st.mode == 3)) {
    if (ijRead) {
      st.acx = st.px + st.i;
      st.acy = st.py + st.j;
      if (st.singleQuadrant) {
        // I and J carry no sign: of the four centres take the one that lies as far from the
        // end as from the start, with a sweep of at most a quarter turn.
        double best = -1;
        for (int sx : {1, -1}) {
          for (int sy : {1, -1}) {
            double cx = st.px + sx * std::fabs(st.i), cy = st.py + sy * std::fabs(st.j);
            double r1 = std::hypot(st.px - cx, st.py - cy), r2 = std::hypot(st.x - cx, st.y - cy);
            double a1 = std::atan2(st.py - cy, st.px - cx), a2 = std::atan2(st.y - cy, st.x - cx);
            double sweep = st.mode == 3 ? a2 - a1 : a1 - a2;
            while (sweep < 0) sweep += 2 * 3.14159265358979323846;
            while (sweep >= 2 * 3.14159265358979323846) sweep -= 2 * 3.14159265358979323846;
            if (sweep > 3.14159265358979323846 / 2 + 1e-6) continue;
            double miss = std::fabs(r1 - r2);
            if (best < 0 || miss < best) {
              best = miss;
              st.acx = cx;
              st.acy = cy;
            }
          }
        }
      }
      st.ar = std::hypot(st.px - st.acx, st.py - st.acy);
    }
    drawArc(st, sink);
  } else if (exposure) {
    return;  // mode 0: the position stays
  }
  st.px = st.x;
  st.py = st.y;
}

void NGer::drawArc(State& st, NElementSink& sink) {
  const double f = coordFactor(st);
  auto mm = [&](double v) { return static_cast<float>(v * f); };
  if (!std::isfinite(st.ar) || st.ar < Tol) return;
  auto rel = [](double v) { return static_cast<float>(v); };
  float a1 = NMath::direction(0, 0, rel(st.px - st.acx), rel(st.py - st.acy));
  float a2 = NMath::direction(0, 0, rel(st.x - st.acx), rel(st.y - st.acy));
  bool same = std::fabs(a1 - a2) < Tol;
  // A single-quadrant arc back to its start is no arc at all.
  if (same && st.singleQuadrant) return;
  if (NElement* e = sink.slot()) {
    int layer = layerFor(!st.clear, st);
    if (same)
      e->setCircle(mm(st.acx), mm(st.acy), mm(st.ar), 0, 360, false, layer);
    else
      e->setArc(mm(st.acx), mm(st.acy), mm(st.ar), a1, a2, st.mode == 2, layer);
    sink.commit();
  }
}
