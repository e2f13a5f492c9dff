#include "formats/nger.h"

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

  template <class OnParam, class OnData>
  void route(std::string_view line, OnParam onParam, OnData onData) {
    if (line.empty() || line[0] != '%') {
      bool twoCapitals = line.size() >= 2 && isUpper(line[0]) && isUpper(line[1]);
      if (openBlock && twoCapitals && !inMacro)
        onParam(line);
      else if (!inMacro)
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

// The number after position k (scanf "%f", blanks skipped); 0 when there is none.
float floatAt(std::string_view line, std::size_t k) {
  if (k == std::string_view::npos || k >= line.size()) return 0.0f;
  std::string_view rest = line.substr(k);
  double v = 0;
  return scanFiniteFloat(rest, v) ? static_cast<float>(v) : 0.0f;
}

double pow10(int n) { return std::pow(10.0, n); }

}  // namespace

bool NGer::ReadFile(const std::string& name, NGraphic& g) {
  return loadFileFor(name, g) && readLoaded(g);
}

bool NGer::ReadBytes(std::string_view bytes, NGraphic& g) {
  return loadBytesFor(bytes, g) && readLoaded(g);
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
    while (const char* p = NextLine()) {
      router.route(std::string_view(p), [](std::string_view) {},
            [&](std::string_view line) {
              if (!line.empty() && isUpper(line[0]) &&
                  line.find_first_of("XY") != std::string_view::npos)
                ++total;
            });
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
  current = Aperture{};
  exposure = false;
  Router router;
  while (const char* p = NextLine()) {
    router.route(std::string_view(p), [&](std::string_view par) { parameter(par, st); },
          [&](std::string_view line) { dataBlock(line, st, sink); });
  }
  sink.finish();
  ini.logText("I read...");
  ini.logInt(sink.index());
  ini.logText("...Elements");
  ini.logText("");
  g.updateLayerList();
  env().endProgress();
}

// ---- parameters

void NGer::parameter(std::string_view p, State& st) {
  if (p.substr(0, 4) == "MOIN") {
    st.inch = true;
  } else if (p.substr(0, 4) == "MOMM") {
    st.inch = false;
  } else if (p.substr(0, 2) == "FS") {
    formatStatement(p.substr(2), st);
  } else {
    std::size_t run = 0;
    while (run < p.size() && run < 15 && (p[run] == 'A' || p[run] == 'D')) ++run;
    if (p.substr(0, run) == "ADD") apertureDefinition(p, st);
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
}

// "ADD" number, shape letter, then the sizes: the first after ',', the second after 'X' (or 'x').
void NGer::apertureDefinition(std::string_view p, State& st) {
  int n = -1;
  std::size_t k = 3;
  if (k >= p.size() || !isDigit(p[k])) return;
  std::size_t digits = k;
  while (digits < p.size() && isDigit(p[digits])) ++digits;
  if (!intAt(p, k, n) || n < 0 || n >= ApertureCount) return;
  char shape = digits < p.size() ? p[digits] : 0;
  // Only the standard apertures name a shape by one letter; a macro name that merely begins with
  // C, R or O ("RoundRect") is no rectangle.
  char after = digits + 1 < p.size() ? p[digits + 1] : 0;
  if (after != ',' && after != 0) shape = 0;
  float scale = st.inch ? 25.4f : 1.0f;
  std::size_t comma = p.find(',');
  std::size_t x = p.find('x');
  if (x == std::string_view::npos) x = p.find('X');
  Aperture& a = apertures[static_cast<std::size_t>(n)];
  a.size1 = comma == std::string_view::npos ? 0.0f : floatAt(p, comma + 1) * scale;
  a.size2 = x == std::string_view::npos ? 0.0f : floatAt(p, x + 1) * scale;
  a.shape = shape;
}

// ---- data blocks

double NGer::coordFactor(const State& st) const {
  return (st.inch ? 25.4 : 1.0) / pow10(st.fx.decimals);
}

// The number after the first occurrence of letter, in units of the X format's last digit.
bool NGer::readCoordinate(std::string_view line, char letter, const State& st,
                          double& out) const {
  std::size_t k = line.find(letter);
  if (k == std::string_view::npos || k + 1 >= line.size() || !IsNumberChar(line[k + 1]))
    return false;
  std::size_t i = k + 1;
  auto stops = [](char c) {
    return isDigit(c) || c == '.' || c == '-' || c == 'G' || c == 'X' || c == 'Y' || c == 'I' ||
           c == 'J';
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
  if (d != std::string_view::npos && d + 1 < line.size() && isDigit(line[d + 1])) {
    intAt(line, d + 1, st.lastD);
    if (st.lastD == 1) {
      exposure = true;
    } else if (st.lastD == 2) {
      exposure = false;
    } else if (st.lastD != 3) {
      if (st.lastD < ApertureCount) current = apertures[static_cast<std::size_t>(st.lastD)];
      exposure = false;
    }
  }
  bool comment = false;
  std::size_t gk = line.find('G');
  int gcode = 0;
  if (gk != std::string_view::npos && gk + 1 < line.size() && IsNumberChar(line[gk + 1]) &&
      intAt(line, gk + 1, gcode)) {
    if (gcode == 4)
      comment = true;
    else if (gcode >= 0 && gcode <= 3)
      st.mode = gcode;
  }
  if (comment) return;
  bool xr = readCoordinate(line, 'X', st, st.x);
  bool yr = readCoordinate(line, 'Y', st, st.y);
  double iv = 0, jv = 0;
  bool ir = readCoordinate(line, 'I', st, iv);
  bool jr = readCoordinate(line, 'J', st, jv);
  if (!(xr || yr || ir || jr)) return;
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
      e->setLine(mm(st.px), mm(st.py), mm(st.x), mm(st.y), st.layer);
      sink.commit();
    }
  } else if (exposure && (st.mode == 2 || st.mode == 3)) {
    if (ijRead) {
      st.acx = st.px + st.i;
      st.acy = st.py + st.j;
      st.ar = std::hypot(st.px - st.acx, st.py - st.acy);
    }
    if (std::isfinite(st.ar) && st.ar >= Tol) {
      auto rel = [](double v) { return static_cast<float>(v); };
      float a1 = NMath::direction(0, 0, rel(st.px - st.acx), rel(st.py - st.acy));
      float a2 = NMath::direction(0, 0, rel(st.x - st.acx), rel(st.y - st.acy));
      if (NElement* e = sink.slot()) {
        if (std::fabs(a1 - a2) < Tol)
          e->setCircle(mm(st.acx), mm(st.acy), mm(st.ar), 0, 360, false, st.layer);
        else
          e->setArc(mm(st.acx), mm(st.acy), mm(st.ar), a1, a2, st.mode == 2, st.layer);
        sink.commit();
      }
    }
  } else if (exposure) {
    return;  // mode 0: the position stays
  }
  st.px = st.x;
  st.py = st.y;
}

// The outline of the current aperture around (x, y) millimetres.
void NGer::flash(float x, float y, const State& st, NElementSink& sink) {
  const float s1 = current.size1, s2 = current.size2;
  const float h1 = s1 / 2, h2 = s2 / 2;
  auto line = [&](float xa, float ya, float xb, float yb) {
    if (NElement* e = sink.slot()) {
      e->setLine(xa, ya, xb, yb, st.layer);
      sink.commit();
    }
  };
  auto arc = [&](float cxv, float cyv, float r, float a1, float a2, bool cw) {
    if (NElement* e = sink.slot()) {
      e->setArc(cxv, cyv, r, a1, a2, cw, st.layer);
      sink.commit();
    }
  };
  switch (current.shape) {
    case 'C':
    case 'c':
      if (NElement* e = sink.slot()) {
        e->setCircle(x, y, h1, 0, 360, false, st.layer);
        sink.commit();
      }
      break;
    case 'R':
    case 'r':
      line(x - h1, y - h2, x - h1, y + h2);
      line(x - h1, y + h2, x + h1, y + h2);
      line(x + h1, y + h2, x + h1, y - h2);
      line(x + h1, y - h2, x - h1, y - h2);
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
      break;
    default:
      break;
  }
}
