#include "formats/nplt.h"

#include <cmath>
#include <string>

#include "base/nnumber.h"
#include "formats/nelementsink.h"
#include "port/nport.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

constexpr float Tol = 0.0001f;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

bool samePoint(double xa, double ya, double xb, double yb) {
  return std::fabs(xa - xb) < Tol && std::fabs(ya - yb) < Tol;
}

std::string_view piece(const char* p) { return std::string_view(p); }

}  // namespace

std::vector<double> pltNumbers(std::string_view s, std::size_t max) {
  std::vector<double> out;
  // Before the first number everything up to a digit, '.', '-', ',' or one of P, A, C is skipped;
  // between numbers the reader goes on to the next ',' or blank and from there to the next
  // digit, '.' or '-'.
  auto firstStop = [](char c) {
    return isDigit(c) || c == '.' || c == '-' || c == ',' || c == 'P' || c == 'A' || c == 'C';
  };
  std::size_t i = 0;
  while (i < s.size() && !firstStop(s[i])) ++i;
  while (out.size() < max) {
    std::string_view rest = s.substr(i);
    double v = 0;
    if (!scanFiniteFloat(rest, v)) break;
    out.push_back(v);
    i = s.size() - rest.size();
    while (i < s.size() && s[i] != ',' && s[i] != ' ') ++i;
    if (i >= s.size()) break;
    while (i < s.size() && !(isDigit(s[i]) || s[i] == '.' || s[i] == '-')) ++i;
  }
  return out;
}

bool NPlt::ReadFile(const std::string& name, NGraphic& g) {
  env().ini.logText("Read file in buffer");
  return loadFileFor(name, g) && readLoaded(g);
}

bool NPlt::ReadBytes(std::string_view bytes, NGraphic& g) {
  return loadBytesFor(bytes, g) && readLoaded(g);
}

bool NPlt::readLoaded(NGraphic& g) {
  NBusyCursor busy(env().port);
  NIni& ini = env().ini;
  ini.logText("Seperate Buffer");
  Separate('\r', '\n', ';', ':');
  ini.logText("Count");
  int n = CountElements();
  if (n <= 0) {
    env().endProgress();
    emptyStore(g);
    return false;
  }
  ini.logText("Create elements");
  if (!g.allocElements(n)) {
    env().msg.boxText("Can't create elements!", 0, NBox::Ok);
    ini.logText("Can't create elements: NPlt::ReadFile");
    env().endProgress();
    emptyStore(g);
    return false;
  }
  ini.logText("Reset Buffer");
  Rewind();
  ini.logText("Load");
  CreateElements();
  return true;
}

int NPlt::CountElements() {
  NIni& ini = env().ini;
  long long total = 1;
  env().progress(0, 248);
  env().progress(5);
  ini.logText("Count HPGL-Elements");
  if (!hasBuffer()) {
    ini.logText("FileBuffer is NULL");
  } else {
    Rewind();
    while (const char* p = NextLine()) {
      std::string_view cmd = piece(p);
      if (cmd.size() < 2 || !isUpper(cmd[0])) continue;
      std::string_view name = cmd.substr(0, 2);
      if (name == "AR" || name == "AA" || name == "AT" || name == "CI")
        total += 1;
      else if (name == "PA" || name == "PD" || name == "PR")
        total += static_cast<long long>(pltNumbers(cmd.substr(2)).size() / 2);
    }
  }
  return finishCount(total, "HPGL");
}

void NPlt::CreateElements() {
  NGraphic& g = *graphic;
  NIni& ini = env().ini;
  ini.logText("Load HPGL-File");
  g.resetLayers();
  State st;
  penDown = false;
  st.layer = g.getLayer("default", false);
  g.updateLayerList();
  NElementSink sink(env(), g);
  if (!hasBuffer()) {
    ini.logText("FileBuffer is empty - Can't read HPGL");
    sink.finish();
    env().endProgress();
    return;
  }
  while (const char* p = NextLine()) command(piece(p), st, sink);
  sink.finish();
  ini.logText("I read...");
  ini.logInt(sink.index());
  ini.logText("...Elements");
  ini.logText("");
  g.updateLayerList();
  env().endProgress();
}

void NPlt::command(std::string_view cmd, State& st, NElementSink& sink) {
  if (cmd.size() < 2 || !isUpper(cmd[0])) return;
  if (cmd.substr(0, 2) == "IN") {
    st.scale = 0.025;
    return;
  }
  char a = cmd[0], b = cmd[1];
  std::string_view args = cmd.substr(2);
  if (a == 'P' && (b == 'U' || b == 'D' || b == 'A' || b == 'R')) {
    penCommand(b, pltNumbers(args), st, sink);
  } else if (a == 'A' && (b == 'A' || b == 'R')) {
    arcCommand(b == 'R', pltNumbers(args, 4), st, sink);
  } else if (a == 'S' && b == 'P') {
    int pen = 0;
    if (scanClampedInt(args, pen)) st.pen = pen;
    st.layer = graphic->getLayer(std::to_string(st.pen).c_str(), false);
  }
}

bool NPlt::addLine(double xa, double ya, double xb, double yb, const State& st,
                   NElementSink& sink) {
  NElement* e = sink.slot();
  if (!e) return false;
  auto s = [&](double v) { return static_cast<float>(v * st.scale); };
  e->setLine(s(xa), s(ya), s(xb), s(yb), st.layer);
  return sink.commit();
}

// PU moves, PD draws; PA and PR draw when the pen was down at the start of the command and leave
// it down. Numbers are taken as (x, y) pairs; one left over is ignored.
void NPlt::penCommand(char kind, const std::vector<double>& nums, State& st, NElementSink& sink) {
  if (kind == 'U') penDown = false;
  if (kind == 'D') penDown = true;
  bool down = penDown;
  for (std::size_t k = 0; k + 1 < nums.size(); k += 2) {
    double x = nums[k], y = nums[k + 1];
    st.lastX = x;
    st.lastY = y;
    double tx = x, ty = y;
    if (kind == 'R') {
      tx = st.px + x;
      ty = st.py + y;
    }
    if (down && kind != 'U') {
      bool still = kind == 'R' ? samePoint(x, y, 0, 0) : samePoint(st.px, st.py, tx, ty);
      if (!still) addLine(st.px, st.py, tx, ty, st, sink);
      sink.tick();
    }
    st.px = tx;
    st.py = ty;
  }
  if (nums.size() % 2 == 1) st.lastX = nums.back();
  if (kind == 'A' || kind == 'R') penDown = true;
}

// AA x,y,sweep (centre absolute) and AR x,y,sweep (centre relative to the pen); numbers the
// command does not give keep the values read last. Sweep in degrees, counter-clockwise when
// positive.
void NPlt::arcCommand(bool relative, const std::vector<double>& nums, State& st,
                      NElementSink& sink) {
  if (nums.size() > 0) st.lastX = nums[0];
  if (nums.size() > 1) st.lastY = nums[1];
  if (nums.size() > 2) st.lastThird = nums[2];
  bool wasDown = penDown;
  penDown = true;
  if (nums.empty() || !wasDown) return;
  double cxp = relative ? st.px + st.lastX : st.lastX;
  double cyp = relative ? st.py + st.lastY : st.lastY;
  if (samePoint(cxp, cyp, st.px, st.py)) return;
  float sweep = static_cast<float>(st.lastThird);
  // A sweep of nothing draws nothing (it would otherwise wrap to a full circle); a sweep of a
  // full turn or more draws the circle once.
  if (std::fabs(sweep) < Tol) return;
  auto f = [](double v) { return static_cast<float>(v); };
  float r = NMath::distance(f(st.px), f(st.py), f(cxp), f(cyp));
  float sc = f(st.scale);
  NElement* e = sink.slot();
  if (!e) return;
  if (std::fabs(sweep) >= 360.0f - Tol) {
    e->setCircle(f(cxp) * sc, f(cyp) * sc, r * sc, 0.0f, 360.0f, false, st.layer);
  } else {
    float a1 = NMath::direction(f(cxp), f(cyp), f(st.px), f(st.py));
    e->setArc(f(cxp) * sc, f(cyp) * sc, r * sc, a1, a1 + sweep, sweep < 0, st.layer);
  }
  float ex = e->x2, ey = e->y2;
  if (!sink.commit()) return;
  st.px = ex / sc;
  st.py = ey / sc;
  sink.tick();
}
