#include "formats/nplt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "base/nnumber.h"
#include "formats/nelementsink.h"
#include "port/nport.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

constexpr double Tol = 0.0001;
constexpr double Pi = 3.14159265358979323846;
// P1 and P2 of a plotter that was not told otherwise (plotter units).
constexpr double DefaultP2x = 10000, DefaultP2y = 7500;
// Character size until SI: width and height in millimetres.
constexpr double DefaultCharW = 1.9, DefaultCharH = 2.7;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// A parameter as an integer, clamped to what an int holds.
int toInt(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

bool samePoint(double xa, double ya, double xb, double yb) {
  return std::fabs(xa - xb) < Tol && std::fabs(ya - yb) < Tol;
}

// A number at s[i]: sign, digits, point, exponent (as %f reads it). Returns the characters read,
// 0 when there is no number.
std::size_t readNumber(std::string_view s, std::size_t i, double& out) {
  std::size_t k = i;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
  std::size_t digits = 0;
  while (k < s.size() && isDigit(s[k])) ++k, ++digits;
  if (k < s.size() && s[k] == '.') {
    ++k;
    while (k < s.size() && isDigit(s[k])) ++k, ++digits;
  }
  if (digits == 0) return 0;
  if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
    std::size_t e = k + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    if (e < s.size() && isDigit(s[e])) {
      while (e < s.size() && isDigit(s[e])) ++e;
      k = e;
    }
  }
  std::string_view t = s.substr(i, k - i);
  double v = 0;
  if (!scanFiniteFloat(t, v)) return 0;
  out = v;
  return k - i;
}

// Commands that change nothing this reader draws: speeds, line and fill types, pen widths,
// fonts, character sets and slant, output requests, page and plot control, windows.
bool quietCommand(const char* n) {
  static constexpr const char* kQuiet[] = {
      "VS", "LT", "PW", "FT", "PT", "WU", "NP", "CR", "PC", "MC", "TR", "SV", "LA", "PG", "PS",
      "BP", "CO", "SS", "SA", "CS", "CA", "SL", "OI", "OA", "OC", "OD", "OE", "OF", "OH", "OO",
      "OP", "OS", "OW", "OG", "OK", "OL", "OT", "FS", "EC", "IM", "IV", "GM", "KY", "NR", "PB",
      "AS", "VA", "VN", "AF", "AH", "AP", "CV", "RP", "DS", "MG", "MT", "QL", "BF", "CM", "IW",
      "ZZ", "SG", "FN", "LM", "TD", "SB", "SD", "AD", "CF", "ES", "DV", "UF", "FI", "FR",
      "BL", "WD", "DL", "GC", "XT", "YT", "TL", "CT"};
  for (const char* q : kQuiet)
    if (n[0] == q[0] && n[1] == q[1]) return true;
  return false;
}

}  // namespace

// ---- scanning commands

std::vector<double> pltNumbers(std::string_view s, std::size_t max) {
  NPlt::Command c;
  PltScanner scan(std::string("XX") + std::string(s));
  if (scan.next(c) && c.nums.size() > max) c.nums.resize(max);
  return c.nums;
}

void PltScanner::skipEscape() {
  // ESC . x ... : (device control), ESC % ... letter and ESC E (printer language), ESC alone.
  ++i_;
  if (i_ >= s_.size()) return;
  char c = s_[i_];
  if (c == '.') {
    i_ += 2;
    if (i_ - 1 < s_.size() && (s_[i_ - 1] == '(' || s_[i_ - 1] == ')' || s_[i_ - 1] == 'Y' ||
                                s_[i_ - 1] == 'Z' || s_[i_ - 1] == 'B' || s_[i_ - 1] == 'E' ||
                                s_[i_ - 1] == 'L' || s_[i_ - 1] == 'O'))
      return;
    while (i_ < s_.size() && s_[i_] != ':' && !(s_[i_] >= 'A' && s_[i_] <= 'Z')) ++i_;
    if (i_ < s_.size()) ++i_;
  } else if (c == '%' || c == '&' || c == '*' || c == '(' || c == ')') {
    ++i_;
    while (i_ < s_.size() && !(s_[i_] >= 'A' && s_[i_] <= 'Z') && s_[i_] != '@') ++i_;
    if (i_ < s_.size()) ++i_;
  } else {
    ++i_;
  }
}

void PltScanner::numbers(NPlt::Command& c) {
  for (;;) {
    while (i_ < s_.size() && (s_[i_] == ',' || s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' ||
                              s_[i_] == '\n'))
      ++i_;
    if (i_ >= s_.size()) return;
    char ch = s_[i_];
    if (ch == ';' || ch == ':' || ch == '\x1b' || (isLetter(ch) && ch != 'e' && ch != 'E')) return;
    double v = 0;
    std::size_t n = readNumber(s_, i_, v);
    if (n == 0) {
      // Not a number: the list ends; the rest up to the next command is passed over.
      c.badNumber = true;
      while (i_ < s_.size() && s_[i_] != ';' && !isLetter(s_[i_]) && s_[i_] != '\x1b') ++i_;
      return;
    }
    c.nums.push_back(v);
    i_ += n;
  }
}

bool PltScanner::next(NPlt::Command& c) {
  c.nums.clear();
  c.text.clear();
  c.badNumber = false;
  for (;;) {
    if (i_ >= s_.size()) return false;
    char ch = s_[i_];
    if (ch == '\x1b') {
      skipEscape();
      continue;
    }
    if (ch == '@' && s_.substr(i_, 4) == "@PJL") {
      while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      continue;
    }
    if (!isLetter(ch)) {
      ++i_;  // separators, blanks and stray characters
      continue;
    }
    if (i_ + 1 >= s_.size() || !isLetter(s_[i_ + 1])) {
      ++i_;
      continue;
    }
    c.offset = i_;
    c.name[0] = upper(ch);
    c.name[1] = upper(s_[i_ + 1]);
    i_ += 2;
    break;
  }
  const std::string_view n(c.name, 2);
  if (n == "LB" || n == "BL" || n == "WD") {
    std::size_t end = s_.find(terminator, i_);
    if (end == std::string_view::npos) end = s_.size();
    c.text = std::string(s_.substr(i_, end - i_));
    i_ = std::min(end + 1, s_.size());
  } else if (n == "DT") {
    if (i_ < s_.size() && s_[i_] != ';' && s_[i_] != '\0' && s_[i_] != '\n' && s_[i_] != '\x1b') {
      terminator = s_[i_];
      c.text = std::string(1, s_[i_]);
      ++i_;
    } else {
      terminator = '\x03';
    }
    while (i_ < s_.size() && s_[i_] != ';' && !isLetter(s_[i_])) ++i_;
  } else if (n == "SM") {
    if (i_ < s_.size() && s_[i_] != ';' && s_[i_] != '\n' && s_[i_] != '\r' && s_[i_] != '\x1b' &&
        s_[i_] != '\0') {
      c.text = std::string(1, s_[i_]);
      ++i_;
    }
  } else if (n == "PE") {
    std::size_t end = s_.find(';', i_);
    if (end == std::string_view::npos) end = s_.size();
    c.text = std::string(s_.substr(i_, end - i_));
    i_ = end;
  } else if (n == "CO" || n == "BP") {
    // Numbers and quoted strings, up to the ';' or the next command's letters outside quotes
    // ("BPIN" is BP and IN).
    bool quoted = false;
    while (i_ < s_.size() && (quoted || (s_[i_] != ';' && !isLetter(s_[i_])))) {
      if (s_[i_] == '"') quoted = !quoted;
      ++i_;
    }
  } else {
    numbers(c);
  }
  return true;
}

// ---- reading

struct NPlt::State {
  double px = 0, py = 0;  // pen position, user units
  double lastX = 32000, lastY = 32000, lastThird = 32000;
  double scale = 1.0;     // millimetres per plotter unit; IN makes it 0.025
  bool relative = false;  // PR in force
  int layer = 255;
  int pen = 0;
  // P1, P2 and the user scaling: plotter = o + user * s.
  double p1x = 0, p1y = 0, p2x = DefaultP2x, p2y = DefaultP2y;
  bool scaled = false;
  std::vector<double> scParams;
  double sx = 1, sy = 1, ox = 0, oy = 0;
  int ro = 0;
  // Labels.
  double dir = 0;  // degrees
  int origin = 1;  // LO: 1 to 9, left/centre/right by thirds, bottom/middle/top within
  double charW = DefaultCharW, charH = DefaultCharH;
  char symbol = 0;
  // Polygon mode: the figures go to a buffer, drawn by EP or FP.
  bool polygonMode = false;
  bool polygonDrawn = true;
  double subX = 0, subY = 0;
  std::vector<NElement> polygon;
  const Command* cmd = nullptr;
};

bool NPlt::ReadFile(const std::string& name, NGraphic& g) {
  env().ini.logText("Read file in buffer");
  source_ = {};
  skipped.clear();
  bool ok = loadFileFor(name, g) && readLoaded(g);
  if (ok) skipped.resolveLinesFromFile(name);
  return ok;
}

bool NPlt::ReadBytes(std::string_view bytes, NGraphic& g) {
  source_ = bytes;
  skipped.clear();
  bool ok = loadBytesFor(bytes, g) && readLoaded(g);
  if (ok) skipped.resolveLines(bytes);
  source_ = {};
  return ok;
}

bool NPlt::readLoaded(NGraphic& g) {
  NBusyCursor busy(env().port);
  NIni& ini = env().ini;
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
    PltScanner scan(std::string_view(data(), length()));
    Command c;
    while (scan.next(c)) {
      std::string_view name(c.name, 2);
      if (name == "AR" || name == "AA" || name == "AT" || name == "CI" || name == "LB")
        total += 1;
      else if (name == "PA" || name == "PD" || name == "PR")
        total += static_cast<long long>(c.nums.size() / 2);
      else if (name == "EA" || name == "ER" || name == "RA" || name == "RR")
        total += 4;
      else if (name == "EW" || name == "WG")
        total += 3;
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
  PltScanner scan(std::string_view(data(), length()));
  Command c;
  while (scan.next(c)) {
    st.cmd = &c;
    command(c, st, &sink);
  }
  sink.finish();
  ini.logText("I read...");
  ini.logInt(sink.index());
  ini.logText("...Elements");
  ini.logText("");
  g.updateLayerList();
  env().endProgress();
}

// ---- coordinates

void NPlt::map(double ux, double uy, const State& st, float& x, float& y) const {
  double px = ux, py = uy;
  if (st.scaled) {
    px = st.ox + ux * st.sx;
    py = st.oy + uy * st.sy;
  }
  double rx = px, ry = py;
  switch (st.ro) {
    case 90: rx = -py, ry = px; break;
    case 180: rx = -px, ry = -py; break;
    case 270: rx = py, ry = -px; break;
    default: break;
  }
  x = static_cast<float>(rx * st.scale);
  y = static_cast<float>(ry * st.scale);
}

// SC: user units onto P1 and P2. Forms: xmin,xmax,ymin,ymax[,0] anisotropic;
// xmin,xmax,ymin,ymax,1[,left,bottom] isotropic; xmin,xfactor,ymin,yfactor,2 point factor; no
// numbers: scaling off.
void NPlt::scaling(const std::vector<double>& n, State& st) {
  st.scParams = n;
  if (n.size() < 4) {
    st.scaled = false;
    return;
  }
  int type = n.size() > 4 ? toInt(n[4]) : 0;
  double dx = st.p2x - st.p1x, dy = st.p2y - st.p1y;
  if (type == 2) {
    st.sx = n[1];
    st.sy = n[3];
    st.ox = st.p1x - n[0] * st.sx;
    st.oy = st.p1y - n[2] * st.sy;
  } else {
    double ux = n[1] - n[0], uy = n[3] - n[2];
    if (std::fabs(ux) < 1e-12 || std::fabs(uy) < 1e-12) {
      st.scaled = false;
      return;
    }
    st.sx = dx / ux;
    st.sy = dy / uy;
    double offX = 0, offY = 0;
    if (type == 1) {
      double f = std::min(std::fabs(st.sx), std::fabs(st.sy));
      double left = n.size() > 5 ? n[5] : 50, bottom = n.size() > 6 ? n[6] : 50;
      offX = (std::fabs(dx) - f * std::fabs(ux)) * left / 100;
      offY = (std::fabs(dy) - f * std::fabs(uy)) * bottom / 100;
      st.sx = st.sx < 0 ? -f : f;
      st.sy = st.sy < 0 ? -f : f;
    }
    st.ox = st.p1x + offX - n[0] * st.sx;
    st.oy = st.p1y + offY - n[2] * st.sy;
  }
  st.scaled = std::isfinite(st.sx) && std::isfinite(st.sy) && std::isfinite(st.ox) &&
              std::isfinite(st.oy);
}

void NPlt::put(const NElement& e, State& st, NElementSink* sink) {
  if (st.polygonMode) {
    st.polygon.push_back(NElement());
    st.polygon.back().assign(e);
    return;
  }
  if (NElement* slot = sink->slot()) {
    slot->assign(e);
    sink->commit();
  }
}

void NPlt::addLine(double uxa, double uya, double uxb, double uyb, State& st, NElementSink* sink) {
  NElement e;
  float xa, ya, xb, yb;
  map(uxa, uya, st, xa, ya);
  map(uxb, uyb, st, xb, yb);
  e.setLine(xa, ya, xb, yb, st.layer);
  put(e, st, sink);
}

// An arc about (ucx, ucy) of radius ur from the angle ua1 (user units, degrees) through sweep
// degrees (counter-clockwise when positive); a full turn or more is a circle.
void NPlt::addArc(double ucx, double ucy, double ur, double ua1, double sweep, State& st,
                  NElementSink* sink) {
  NElement e;
  float cx, cy, sx, sy, ex, ey;
  map(ucx, ucy, st, cx, cy);
  double a1 = ua1 * Pi / 180, a2 = (ua1 + sweep) * Pi / 180;
  map(ucx + ur * std::cos(a1), ucy + ur * std::sin(a1), st, sx, sy);
  map(ucx + ur * std::cos(a2), ucy + ur * std::sin(a2), st, ex, ey);
  float r = NMath::distance(cx, cy, sx, sy);
  if (std::fabs(sweep) >= 360.0 - Tol) {
    e.setCircle(cx, cy, r, 0.0f, 360.0f, false, st.layer);
  } else {
    // A mirrored scaling turns the arc the other way.
    bool mirrored = st.scaled && (st.sx < 0) != (st.sy < 0);
    bool cw = (sweep < 0) != mirrored;
    float b1 = NMath::direction(cx, cy, sx, sy), b2 = NMath::direction(cx, cy, ex, ey);
    e.setArc(cx, cy, r, b1, b2, cw, st.layer);
  }
  put(e, st, sink);
}

// ---- commands

void NPlt::command(const Command& c, State& st, NElementSink* sink) {
  const std::string_view n(c.name, 2);
  const std::vector<double>& nums = c.nums;
  auto skipIt = [&](const std::string& what) {
    std::string_view src(data(), length());
    std::string_view text = src.substr(c.offset, 80);
    std::size_t end = text.find_first_of(";\r\n");
    skipped.add(what, c.offset, text.substr(0, end));
  };
  if (n == "IN" || n == "DF") {
    if (n == "IN") {
      st.scale = 0.025;
      penDown = false;
      st.p1x = st.p1y = 0;
      st.p2x = DefaultP2x;
      st.p2y = DefaultP2y;
      st.ro = 0;
    }
    st.relative = false;
    st.scaled = false;
    st.dir = 0;
    st.charW = DefaultCharW;
    st.charH = DefaultCharH;
    st.origin = 1;
    st.symbol = 0;
    st.polygonMode = false;
    return;
  }
  if (n == "PU" || n == "PD" || n == "PA" || n == "PR") {
    penCommand(c.name[1], nums, st, sink);
  } else if (n == "AA" || n == "AR") {
    arcCommand(n == "AR", std::vector<double>(nums.begin(), nums.begin() + static_cast<long>(std::min<std::size_t>(nums.size(), 4))), st, sink);
  } else if (n == "CI") {
    circle(nums, st, sink);
  } else if (n == "EA" || n == "RA") {
    rectangle(false, nums, st, sink);
  } else if (n == "ER" || n == "RR") {
    rectangle(true, nums, st, sink);
  } else if (n == "EW" || n == "WG") {
    wedge(nums, st, sink);
  } else if (n == "SP") {
    if (!nums.empty()) st.pen = static_cast<int>(std::clamp(nums[0], -2147483648.0, 2147483647.0));
    st.layer = graphic->getLayer(std::to_string(st.pen).c_str(), false);
  } else if (n == "SC") {
    scaling(nums, st);
  } else if (n == "IP") {
    double w = st.p2x - st.p1x, h = st.p2y - st.p1y;
    if (nums.size() >= 2) {
      st.p1x = nums[0];
      st.p1y = nums[1];
      if (nums.size() >= 4) {
        st.p2x = nums[2];
        st.p2y = nums[3];
      } else {
        st.p2x = st.p1x + w;
        st.p2y = st.p1y + h;
      }
    } else {
      st.p1x = st.p1y = 0;
      st.p2x = DefaultP2x;
      st.p2y = DefaultP2y;
    }
    if (!st.scParams.empty()) scaling(st.scParams, st);
  } else if (n == "IR") {
    skipIt("IR");
  } else if (n == "RO") {
    int a = nums.empty() ? 0 : toInt(std::round(std::fmod(nums[0], 360.0)));
    a = ((a % 360) + 360) % 360;
    if (a % 90 != 0) {
      skipIt("RO " + std::to_string(a));
      a = 0;
    }
    st.ro = a;
  } else if (n == "DI" || n == "DR") {
    if (nums.size() >= 2 && (nums[0] != 0 || nums[1] != 0)) {
      double run = nums[0], rise = nums[1];
      if (n == "DR") {
        run *= st.p2x - st.p1x;
        rise *= st.p2y - st.p1y;
      }
      st.dir = std::atan2(rise, run) * 180 / Pi;
    } else {
      st.dir = 0;
    }
  } else if (n == "SI") {
    if (nums.size() >= 2) {
      st.charW = nums[0] * 10;
      st.charH = nums[1] * 10;
    } else {
      st.charW = DefaultCharW;
      st.charH = DefaultCharH;
    }
  } else if (n == "SR") {
    if (nums.size() >= 2) {
      st.charW = nums[0] / 100 * std::fabs(st.p2x - st.p1x) * st.scale;
      st.charH = nums[1] / 100 * std::fabs(st.p2y - st.p1y) * st.scale;
    } else {
      st.charW = 0.75 / 100 * std::fabs(st.p2x - st.p1x) * st.scale;
      st.charH = 1.5 / 100 * std::fabs(st.p2y - st.p1y) * st.scale;
    }
  } else if (n == "LB") {
    label(c.text, st, sink);
  } else if (n == "LO") {
    int lo = nums.empty() ? 1 : static_cast<int>(std::lround(std::clamp(nums[0], 0.0, 21.0)));
    if (lo > 10) lo -= 10;  // the offset forms: the same corner
    st.origin = lo >= 1 && lo <= 9 ? lo : 1;
  } else if (n == "LO") {
    int lo = nums.empty() ? 1 : static_cast<int>(std::lround(std::clamp(nums[0], 0.0, 21.0)));
    if (lo > 10) lo -= 10;  // the offset forms: the same corner
    st.origin = lo >= 1 && lo <= 9 ? lo : 1;
  } else if (n == "SM") {
    st.symbol = c.text.empty() ? 0 : c.text[0];
  } else if (n == "DT") {
    // The scanner has taken the new terminator.
  } else if (n == "PM") {
    int mode = nums.empty() ? 0 : toInt(nums[0]);
    if (mode == 0) {
      st.polygon.clear();
      st.polygonMode = true;
      st.polygonDrawn = false;
      st.subX = st.px;
      st.subY = st.py;
    } else if (st.polygonMode) {
      // Each subpolygon closes on itself; with the pen up the closing edge is not drawn.
      if (penDown && !samePoint(st.px, st.py, st.subX, st.subY))
        addLine(st.px, st.py, st.subX, st.subY, st, sink);
      st.px = st.subX;
      st.py = st.subY;
      if (mode == 2) st.polygonMode = false;
    }
  } else if (n == "EP" || n == "FP") {
    if (!st.polygonMode && !st.polygonDrawn) {
      for (const NElement& e : st.polygon) put(e, st, sink);
      st.polygonDrawn = true;
    }
  } else if (n == "PE") {
    polylineEncoded(c.text, st, sink);
  } else if (n == "AT" || n == "RT" || n == "BZ" || n == "BR" || n == "CP" || n == "UC" ||
             n == "AC" || n == "RF" || n == "UL" || n == "SG" || n == "XT" || n == "YT") {
    skipIt(std::string(n));
  } else if (!quietCommand(c.name)) {
    skipIt(std::string(n));
  }
}

// PU moves, PD draws; PA and PR choose absolute or relative coordinates for these and later pen
// commands. Numbers are taken as (x, y) pairs; one left over is ignored.
void NPlt::penCommand(char kind, const std::vector<double>& nums, State& st, NElementSink* sink) {
  if (kind == 'U') penDown = false;
  if (kind == 'D') penDown = true;
  if (kind == 'A') st.relative = false;
  if (kind == 'R') st.relative = true;
  for (std::size_t k = 0; k + 1 < nums.size(); k += 2) {
    double x = nums[k], y = nums[k + 1];
    st.lastX = x;
    st.lastY = y;
    double tx = st.relative ? st.px + x : x;
    double ty = st.relative ? st.py + y : y;
    if (penDown) {
      bool still = st.relative ? samePoint(x, y, 0, 0) : samePoint(st.px, st.py, tx, ty);
      if (!still) addLine(st.px, st.py, tx, ty, st, sink);
      if (sink) sink->tick();
    }
    st.px = tx;
    st.py = ty;
    if (st.symbol) symbol(tx, ty, st, sink);
  }
  if (nums.size() % 2 == 1) st.lastX = nums.back();
}

// AA x,y,sweep (centre absolute) and AR x,y,sweep (centre relative to the pen); numbers the
// command does not give keep the values read last. Sweep in degrees, counter-clockwise when
// positive. With the pen up the pen moves along without drawing.
void NPlt::arcCommand(bool relative, const std::vector<double>& nums, State& st,
                      NElementSink* sink) {
  if (nums.size() > 0) st.lastX = nums[0];
  if (nums.size() > 1) st.lastY = nums[1];
  if (nums.size() > 2) st.lastThird = nums[2];
  if (nums.empty()) return;
  double cx = relative ? st.px + st.lastX : st.lastX;
  double cy = relative ? st.py + st.lastY : st.lastY;
  if (samePoint(cx, cy, st.px, st.py)) return;
  double sweep = st.lastThird;
  // A sweep of nothing draws nothing; a full turn or more draws the circle once.
  if (std::fabs(sweep) < Tol || !std::isfinite(sweep)) return;
  double r = std::hypot(st.px - cx, st.py - cy);
  double a1 = std::atan2(st.py - cy, st.px - cx) * 180 / Pi;
  if (penDown) {
    addArc(cx, cy, r, a1, sweep, st, sink);
    if (sink) sink->tick();
  }
  double a2 = (a1 + sweep) * Pi / 180;
  double ex = cx + r * std::cos(a2), ey = cy + r * std::sin(a2);
  if (std::isfinite(ex) && std::isfinite(ey)) {
    st.px = ex;
    st.py = ey;
  }
}

// PE: polyline encoded (HP-GL/2). Numbers in base 64 (or 32 after '7'), least significant digit
// first, the last digit from the upper range, the sign in the lowest bit. Flags: ':' pen number,
// '<' the next point is a pen-up move, '>' fraction bits, '=' the next point is absolute;
// other points are steps from the pen, drawn with the pen down.
void NPlt::polylineEncoded(const std::string& text, State& st, NElementSink* sink) {
  bool sevenBit = false;
  std::size_t i = 0;
  auto number = [&](double& out) {
    double v = 0, weight = 1;
    while (i < text.size()) {
      int c = static_cast<unsigned char>(text[i++]);
      int digit = -1;
      bool last = false;
      if (sevenBit) {
        if (c >= 63 && c <= 94) digit = c - 63;
        else if (c >= 95 && c <= 126) digit = c - 95, last = true;
      } else {
        if (c >= 63 && c <= 126) digit = c - 63;
        else if (c >= 191 && c <= 254) digit = c - 191, last = true;
      }
      if (digit < 0) continue;
      v += digit * weight;
      weight *= sevenBit ? 32 : 64;
      if (last) {
        double mag = std::floor(v / 2);
        out = std::fmod(v, 2) != 0 ? -mag : mag;
        return std::isfinite(out);
      }
      if (weight > 1e15) return false;
    }
    return false;
  };
  int fraction = 0;
  bool up = false, absolute = false;
  for (;;) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n')) ++i;
    if (i >= text.size()) break;
    char f = text[i];
    double v = 0;
    if (f == ':') {
      ++i;
      if (!number(v)) break;
      st.pen = static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
      st.layer = graphic->getLayer(std::to_string(st.pen).c_str(), false);
    } else if (f == '<') {
      ++i;
      up = true;
    } else if (f == '>') {
      ++i;
      if (!number(v)) break;
      fraction = static_cast<int>(std::clamp(v, 0.0, 26.0));
    } else if (f == '=') {
      ++i;
      absolute = true;
    } else if (f == '7') {
      ++i;
      sevenBit = true;
    } else {
      double x = 0, y = 0;
      if (!number(x) || !number(y)) break;
      x /= std::ldexp(1.0, fraction);
      y /= std::ldexp(1.0, fraction);
      double tx = absolute ? x : st.px + x, ty = absolute ? y : st.py + y;
      penDown = !up;
      if (penDown && !samePoint(st.px, st.py, tx, ty)) {
        addLine(st.px, st.py, tx, ty, st, sink);
        if (sink) sink->tick();
      }
      st.px = tx;
      st.py = ty;
      up = absolute = false;
    }
  }
}

// CI radius: a circle about the pen, drawn whatever the pen state; the pen stays.
void NPlt::circle(const std::vector<double>& nums, State& st, NElementSink* sink) {
  if (nums.empty() || !(std::fabs(nums[0]) > Tol)) return;
  addArc(st.px, st.py, std::fabs(nums[0]), 0, 360, st, sink);
}

// EA x,y / ER dx,dy (and the filled RA, RR, drawn as their edges): the rectangle between the
// pen and the corner given; the pen stays.
void NPlt::rectangle(bool relative, const std::vector<double>& nums, State& st, NElementSink* sink) {
  if (nums.size() < 2) return;
  double x0 = st.px, y0 = st.py;
  double x1 = relative ? x0 + nums[0] : nums[0], y1 = relative ? y0 + nums[1] : nums[1];
  if (samePoint(x0, y0, x1, y1)) return;
  addLine(x0, y0, x0, y1, st, sink);
  addLine(x0, y1, x1, y1, st, sink);
  addLine(x1, y1, x1, y0, st, sink);
  addLine(x1, y0, x0, y0, st, sink);
}

// EW radius, start, sweep (and the filled WG, drawn as its edges): a pie slice about the pen.
void NPlt::wedge(const std::vector<double>& nums, State& st, NElementSink* sink) {
  if (nums.size() < 3) return;
  double r = nums[0], start = nums[1], sweep = nums[2];
  if (!(std::fabs(r) > Tol) || !(std::fabs(sweep) > Tol)) return;
  if (r < 0) {
    r = -r;
    start += 180;
  }
  if (std::fabs(sweep) >= 360.0 - Tol) {
    addArc(st.px, st.py, r, 0, 360, st, sink);
    return;
  }
  double a1 = start * Pi / 180, a2 = (start + sweep) * Pi / 180;
  addLine(st.px, st.py, st.px + r * std::cos(a1), st.py + r * std::sin(a1), st, sink);
  addArc(st.px, st.py, r, start, sweep, st, sink);
  addLine(st.px + r * std::cos(a2), st.py + r * std::sin(a2), st.px, st.py, st, sink);
}

// LB: a text element per line of the label, at the pen, in the direction of DI or DR and the
// size of SI or SR; the pen moves on behind the text as a plotter's would.
void NPlt::label(const std::string& text, State& st, NElementSink* sink) {
  double rad = st.dir * Pi / 180;
  double ux = std::cos(rad), uy = std::sin(rad);
  // Plotter steps are in millimetres here; the pen is in user units.
  double toUser = 1.0;
  {
    float ax, ay, bx, by;
    map(0, 0, st, ax, ay);
    map(1, 0, st, bx, by);
    double mmPerUnit = NMath::distance(ax, ay, bx, by);
    if (mmPerUnit > 1e-12 && std::isfinite(mmPerUnit)) toUser = 1.0 / mmPerUnit;
  }
  double lineX = st.px, lineY = st.py;
  std::string line;
  auto emit = [&]() {
    if (line.empty()) return;
    float x, y;
    map(st.px, st.py, st, x, y);
    NElement e;
    float h = static_cast<float>(st.charH);
    // The label origin: where the pen stands on the text's box.
    int lo = st.origin;
    std::uint32_t align = lo >= 7 ? RIGHT : lo >= 4 ? CENTER : 0u;
    int v = (lo - 1) % 3;  // 0 bottom, 1 middle, 2 top
    if (v > 0) {
      double down = (v == 1 ? 0.5 : 1.0) * st.charH;
      x += static_cast<float>(down * std::sin(rad));
      y -= static_cast<float>(down * std::cos(rad));
    }
    e.setText(x, y, 0, line.c_str(), static_cast<int>(line.size()) + 1, align, h,
              static_cast<float>(st.dir + st.ro), 0.0f, 0.2f * h, 0.6f * h, 1.4f * h, st.layer);
    put(e, st, sink);
    double advance = 1.5 * st.charW * static_cast<double>(line.size()) * toUser;
    st.px += advance * ux;
    st.py += advance * uy;
    line.clear();
  };
  for (char ch : text) {
    if (ch == '\r') {
      emit();
      st.px = lineX;
      st.py = lineY;
    } else if (ch == '\n') {
      emit();
      double down = 2 * st.charH * toUser;
      lineX += down * uy;
      lineY -= down * ux;
      st.px += down * uy;
      st.py -= down * ux;
    } else if (static_cast<unsigned char>(ch) >= 32) {
      line.push_back(ch);
    }
  }
  emit();
  if (sink) sink->tick();
}

// SM: the symbol character centred on a point of a pen command.
void NPlt::symbol(double ux, double uy, State& st, NElementSink* sink) {
  float x, y;
  map(ux, uy, st, x, y);
  char s[2] = {st.symbol, 0};
  NElement e;
  float h = static_cast<float>(st.charH);
  e.setText(x, y - h / 2, 0, s, 2, CENTER, h, static_cast<float>(st.ro), 0.0f, 0.2f * h, 0.6f * h,
            1.4f * h, st.layer);
  put(e, st, sink);
}
