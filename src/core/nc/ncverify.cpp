#include "nc/ncverify.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "formats/nplt.h"
#include "nc/nfileparse.h"
#include "nc/nncorder.h"
#include "port/nport.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

std::string num(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}
std::string pt(double x, double y) { return "(" + num(x) + ", " + num(y) + ")"; }

// The smallest step a fragment's conversion writes ("%.3f": 0.001), for formats that take a
// floating value; 0 for anything else.
double formatStep(std::string_view f) {
  std::size_t p = f.find('%');
  while (p != std::string_view::npos && p + 1 < f.size() && f[p + 1] == '%') p = f.find('%', p + 2);
  if (p == std::string_view::npos) return 0;
  std::size_t k = p + 1;
  while (k < f.size() && std::string_view("-+ #0").find(f[k]) != std::string_view::npos) ++k;
  while (k < f.size() && f[k] >= '0' && f[k] <= '9') ++k;
  int precision = 6;
  if (k < f.size() && f[k] == '.') {
    precision = 0;
    for (++k; k < f.size() && f[k] >= '0' && f[k] <= '9'; ++k) precision = precision * 10 + (f[k] - '0');
  }
  while (k < f.size() && std::string_view("hlLqjzt").find(f[k]) != std::string_view::npos) ++k;
  if (k >= f.size()) return 0;
  switch (f[k]) {
    case 'f': case 'F': return std::pow(10.0, -precision);
    // Significant digits: for coordinates up to 10 000.
    case 'g': case 'G': return std::pow(10.0, 4 - std::max(precision, 1));
    case 'e': case 'E': return std::pow(10.0, 4 - precision);
    default: return 0;
  }
}

// Half the coarsest step in which the generator writes positions, in drawing units.
double rounding(const NNcOrder& nc) {
  double step = 0;
  for (int b : {BlkRapid, BlkMove, BlkMoveLeft, BlkMoveRight, BlkMoveOff, BlkCwSmall, BlkCwLarge,
                BlkCcwSmall, BlkCcwLarge})
    for (const NNcOrderLine& l : nc.block(b).lines)
      if (std::string_view("xyij").find(l.value) != std::string_view::npos && l.value != 0)
        step = std::max(step, formatStep(l.text));
  return step / 2 / std::fabs(nc.factor);
}

bool plotterFormat(const std::string& extension) {
  std::string e = extension;
  for (char& c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return e == "plt" || e == "hpg" || e == "hgl";
}

// A cutting move read back, in drawing units.
struct Cut {
  bool arc = false, full = false, cw = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, cx = 0, cy = 0, r = 0, mx = 0, my = 0;
  double z = NAN;
  long long offset = -1;  // of its line in the program; -1 when not known
  int index = 0;          // count among the cuts, from 1
};

double zOfLayer(const NGraphic& g, int layer) {
  const char* name = g.layerName(layer);
  if (!name || name[0] != 'Z') return NAN;
  double v = 0;
  return scanLeadingFloat(name + 1, v) > 0 ? v : NAN;
}

Cut cutOf(const NElement& e, double s) {
  Cut c;
  const int t = e.typeCode();
  c.arc = t != static_cast<int>(LINE);
  c.full = t == static_cast<int>(CIRCLE);
  c.cw = e.flags & REVERSED;
  c.x0 = e.x1 / s, c.y0 = e.y1 / s, c.x1 = e.x2 / s, c.y1 = e.y2 / s;
  c.cx = e.cx / s, c.cy = e.cy / s, c.r = e.cr / s;
  c.mx = e.pathMidX() / s, c.my = e.pathMidY() / s;
  return c;
}

double moveLength(const NcMove& m) {
  if (m.kind != NcMove::Arc) return std::hypot(m.x1 - m.x0, m.y1 - m.y0);
  const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
  return r * std::fabs(m.sweep) * Pi / 180.0;
}

bool fullTurn(const NcMove& m) { return std::fabs(m.sweep) >= 360.0f - 1e-3f; }

std::string describe(const NcMove& m) {
  if (m.kind == NcMove::Line) return "a line from " + pt(m.x0, m.y0) + " to " + pt(m.x1, m.y1);
  const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
  const std::string sense = m.sweep < 0 ? "clockwise " : "counter-clockwise ";
  if (fullTurn(m)) return "a " + sense + "circle about " + pt(m.cx, m.cy) + " of radius " + num(r);
  return "a " + sense + "arc about " + pt(m.cx, m.cy) + " from " + pt(m.x0, m.y0) + " to " +
         pt(m.x1, m.y1);
}

std::string describe(const Cut& c) {
  if (!c.arc) return "a line from " + pt(c.x0, c.y0) + " to " + pt(c.x1, c.y1);
  const std::string sense = c.cw ? "clockwise " : "counter-clockwise ";
  if (c.full) return "a " + sense + "circle about " + pt(c.cx, c.cy) + " of radius " + num(c.r);
  return "a " + sense + "arc about " + pt(c.cx, c.cy) + " from " + pt(c.x0, c.y0) + " to " +
         pt(c.x1, c.y1);
}

bool near(double ax, double ay, double bx, double by, double tol) {
  return std::hypot(ax - bx, ay - by) <= tol;
}

// Whether the cut read back is the move meant.
bool sameMove(const NcMove& m, const Cut& c, double tol) {
  if ((m.kind == NcMove::Arc) != c.arc) return false;
  if (!near(m.x0, m.y0, c.x0, c.y0, tol) || !near(m.x1, m.y1, c.x1, c.y1, tol)) return false;
  if (!c.arc) return true;
  if ((m.sweep < 0) != c.cw) return false;
  // The centre as written may be off by the rounding of the start and of the offset to it.
  if (!near(m.cx, m.cy, c.cx, c.cy, 2 * tol)) return false;
  if (fullTurn(m)) return c.full || near(c.x0, c.y0, c.x1, c.y1, tol);
  if (c.full) return false;
  const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
  const double a = std::atan2(m.y0 - m.cy, m.x0 - m.cx) + m.sweep * Pi / 360.0;
  return near(m.cx + r * std::cos(a), m.cy + r * std::sin(a), c.mx, c.my, 2 * tol);
}

// The program's line at a byte offset, for a message.
std::string lineAt(const std::string& bytes, long long offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) >= bytes.size()) return {};
  const std::size_t from = static_cast<std::size_t>(offset);
  std::size_t to = bytes.find_first_of("\r\n", from);
  if (to == std::string::npos) to = bytes.size();
  const long long number = 1 + std::count(bytes.begin(), bytes.begin() + offset, '\n');
  std::string text = bytes.substr(from, std::min<std::size_t>(to - from, 80));
  return "line " + std::to_string(number) + " \"" + text + "\"";
}

std::string where(const std::string& bytes, const Cut& c, bool plotter) {
  if (!plotter) return lineAt(bytes, c.offset);
  return "pen-down move " + std::to_string(c.index);
}

// The program's cutting moves read back, and the depth of every rapid move (NC programs).
struct ReadBack {
  std::vector<Cut> cuts;
  std::vector<std::pair<double, long long>> rapids;  // Z (NaN: none set) and line offset
};

bool readBack(NNcOrder& nc, const std::string& path, const std::string& bytes, bool plotter,
              ReadBack& rb) {
  NHeadlessLayerList layers;
  NGraphic g(nc.env(), NGraphic::RoleCam);
  g.setLayerList(&layers);
  if (plotter) {
    NPlt plt(nc.env());
    if (!plt.ReadBytes(bytes, g)) return false;
    const double s = nc.factor * 0.025;
    for (int i = 0; i < g.elCount; ++i) {
      const NElement& e = g.el(i);
      const int t = e.typeCode();
      if (t != static_cast<int>(LINE) && t != static_cast<int>(ARC) && t != static_cast<int>(CIRCLE))
        continue;
      rb.cuts.push_back(cutOf(e, s));
      rb.cuts.back().index = static_cast<int>(rb.cuts.size());
    }
    return true;
  }
  NNcOrder reader(nc.env());
  std::vector<NcReadStep> trace;
  reader.readTrace = &trace;
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  const std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                              ? "" : path.substr(dot + 1);
  if (!reader.ReadBytes(bytes, ext, g)) return false;
  for (const NcReadStep& s : trace) {
    if (s.motion == 0 && s.moves) {
      rb.rapids.emplace_back(zOfLayer(g, s.layer), s.offset);
    } else if (s.element >= 0 && s.element < g.elCount) {
      Cut c = cutOf(g.el(s.element), nc.factor);
      c.z = zOfLayer(g, s.layer) / nc.factor;
      c.offset = s.offset;
      rb.cuts.push_back(c);
      rb.cuts.back().index = static_cast<int>(rb.cuts.size());
    }
  }
  return true;
}

}  // namespace

NcVerifyResult VerifyProgram(NNcOrder& nc, const std::string& path) {
  NcVerifyResult res;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool plotter = plotterFormat(nc.extension);
  const double tol = std::max(0.0f, nc.tolerance) + 8 * rounding(nc) + 1e-4;
  res.tolerance = tol;
  ReadBack rb;
  if (!in.good() && !in.eof()) {
    res.difference = "the program cannot be read back";
    return res;
  }
  if (!readBack(nc, path, bytes, plotter, rb)) rb = ReadBack{};

  if (nc.hasSafeHeight) {
    for (auto [z, offset] : rb.rapids) {
      if (std::isnan(z)) {
        res.difference = lineAt(bytes, offset) + ": a rapid move before any Z is set";
        return res;
      }
      if (z < nc.safeHeight - 1e-3 * std::max(1.0f, std::fabs(nc.safeHeight))) {
        res.difference = lineAt(bytes, offset) + ": a rapid move at Z " + num(z) +
                         ", below the safe height " + num(nc.safeHeight);
        return res;
      }
    }
  }

  std::size_t k = 0;
  const std::vector<Cut>& cuts = rb.cuts;
  for (const NcMove& m : nc.path) {
    if (m.kind != NcMove::Line && m.kind != NcMove::Arc) continue;
    const bool found = k < cuts.size() && sameMove(m, cuts[k], tol);
    if (m.tab) {
      // Over a tab the tool runs at the tab's top, or (without Z) does not cut at all.
      if (!found) continue;
      if (plotter) {
        res.difference = where(bytes, cuts[k], plotter) + ": " + describe(m) +
                         " cuts through a holding tab";
        return res;
      }
    } else if (!found) {
      if (moveLength(m) < tol) continue;  // so short that the rounding may have swallowed it
      if (k >= cuts.size()) {
        res.difference = "the program ends where the path goes on with " + describe(m);
      } else if (k + 1 < cuts.size() && sameMove(m, cuts[k + 1], tol)) {
        res.difference = where(bytes, cuts[k], plotter) + ": " + describe(cuts[k]) +
                         ", a feed move that is not in the path";
      } else {
        res.difference = where(bytes, cuts[k], plotter) + ": " + describe(cuts[k]) +
                         " where the path has " + describe(m);
      }
      return res;
    }
    if (m.zKnown && !plotter) {
      const double z = cuts[k].z;
      if (std::isnan(z) || std::fabs(z - m.z) > tol) {
        res.difference = where(bytes, cuts[k], plotter) + ": " + describe(m) + " cut at " +
                         (std::isnan(z) ? std::string("no Z") : "Z " + num(z)) +
                         " where the path has Z " + num(m.z);
        return res;
      }
    }
    ++k;
    ++res.cuts;
  }
  if (k < cuts.size()) {
    res.difference = where(bytes, cuts[k], plotter) + ": " + describe(cuts[k]) +
                     ", a feed move that is not in the path";
    return res;
  }
  res.ok = true;
  return res;
}

NcRunTime EstimateRunTime(const NNcOrder& nc) {
  NcRunTime t;
  for (const NcMove& m : nc.path) {
    const double len = moveLength(m);
    if (m.kind == NcMove::Rapid) {
      t.rapidLength += len;
    } else if (m.kind == NcMove::Line || m.kind == NcMove::Arc) {
      t.feedLength += len;
      if (m.feed > 0) t.feedMinutes += len / m.feed;
      else if (len > 0) t.feedKnown = false;
    }
  }
  if (nc.rapidRate > 0) t.rapidMinutes = t.rapidLength / nc.rapidRate;
  return t;
}

std::string ncRunTimeText(const NcRunTime& t, float rapidRate) {
  std::string s = "feed " + num(t.feedLength) + " mm, rapid " + num(t.rapidLength) + " mm, ";
  if (!t.feedKnown) return s + "run time not known (the generator marks no feed rate)";
  const long long seconds = std::llround(t.minutes() * 60.0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  char rate[32];
  std::snprintf(rate, sizeof rate, "%g", static_cast<double>(rapidRate));
  return s + "run time about " + buf + " (rapid moves at " + rate + " mm/min)";
}
