/*
 * Checks a written machine or plotter program by reading it back and comparing it, move by move,
 * with the path its writer recorded, and estimates the run time of that path. ReadBack loads the
 * file with the HPGL or NC reader and keeps the cutting moves and the Z of rapid moves.
 * VerifyProgram first tests every rapid move against the safe height. It then walks the line and
 * arc moves of nc.path, matching each against the next cut read back within a tolerance, and
 * reports only the first difference as text. The tolerance is the generator's own plus the
 * rounding of the number formats its blocks write, found by formatStep and rounding.
 */
#include "nc/ncverify.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "base/nnumber.h"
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
  // A "%%" prints a literal percent sign, so the search steps past such pairs to the first real
  // conversion.
  std::size_t p = f.find('%');
  while (p != std::string_view::npos && p + 1 < f.size() && f[p + 1] == '%') p = f.find('%', p + 2);
  if (p == std::string_view::npos) return 0;
  std::size_t k = p + 1;
  while (k < f.size() && std::string_view("-+ #0").find(f[k]) != std::string_view::npos) ++k;
  while (k < f.size() && f[k] >= '0' && f[k] <= '9') ++k;
  // As in printf, a missing precision means 6 and a lone '.' means 0.
  int precision = 6;
  if (k < f.size() && f[k] == '.') {
    precision = 0;
    for (++k; k < f.size() && f[k] >= '0' && f[k] <= '9'; ++k) precision = precision * 10 + (f[k] - '0');
  }
  while (k < f.size() && std::string_view("hlLqjzt").find(f[k]) != std::string_view::npos) ++k;
  // A format that ends before its conversion letter writes nothing measurable.
  if (k >= f.size()) return 0;
  switch (f[k]) {
    // "%.3f" gives 0.001 and "%.2f" gives 0.01.
    case 'f': case 'F': return std::pow(10.0, -precision);
    // Significant digits: for coordinates up to 10 000.
    case 'g': case 'G': return std::pow(10.0, 4 - std::max(precision, 1));
    // At 10 000 the leading digit of an exponent form stands for 10^4, so its last decimal stands
    // for 10^(4 - precision): "%.3e" gives 10.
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
  // Halved because a written number is rounded to the nearest step, and divided by the factor to
  // turn output units into drawing units: "%.3f" with factor 1 gives 0.0005.
  return step / 2 / std::fabs(nc.factor);
}

bool plotterFormat(const std::string& extension) {
  std::string e = extension;
  // ASCII case folding, so "PLT" matches too.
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

// Divides every coordinate by s to get drawing units. Any type other than LINE counts as an arc,
// and only CIRCLE as a full one; the REVERSED flag gives the clockwise sense. For an arc, the mid
// point of its path is kept for the shape test in sameMove.
Cut cutOf(const NElement& e, double s) {
  Cut c;
  const int t = e.typeCode();
  c.arc = t != static_cast<int>(LINE);
  c.full = t == static_cast<int>(CIRCLE);
  c.cw = e.flags & REVERSED;
  c.x0 = e.x1 / s, c.y0 = e.y1 / s, c.x1 = e.x2 / s, c.y1 = e.y2 / s;
  if (c.arc) {
    c.cx = e.cx / s, c.cy = e.cy / s, c.r = e.cr / s;
    c.mx = e.pathMidX() / s, c.my = e.pathMidY() / s;
  }
  return c;
}

double moveLength(const NcMove& m) {
  if (m.kind != NcMove::Arc) return std::hypot(m.x1 - m.x0, m.y1 - m.y0);
  const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
  // The sweep is in degrees and the radius is taken from the start point: r 10 with sweep 90 gives
  // 15.708.
  return r * std::fabs(m.sweep) * Pi / 180.0;
}

// Allows 0.001 degree, so a circle recorded as 359.9995 degrees still counts as a full turn.
bool fullTurn(const NcMove& m) { return std::fabs(m.sweep) >= 360.0f - 1e-3f; }

std::string describe(const NcMove& m) {
  if (m.kind == NcMove::Line) return "a line from " + pt(m.x0, m.y0) + " to " + pt(m.x1, m.y1);
  const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
  // A negative sweep is clockwise, matching the test in sameMove.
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
  // Tests kind, both ends, sense, centre, full turn and finally the arc's mid point, so two arcs
  // between the same points with the same centre but the other way round are told apart.
  if ((m.kind == NcMove::Arc) != c.arc) return false;
  if (!near(m.x0, m.y0, c.x0, c.y0, tol) || !near(m.x1, m.y1, c.x1, c.y1, tol)) return false;
  if (!c.arc) return true;
  if ((m.sweep < 0) != c.cw) return false;
  // The centre as written may be off by the rounding of the start and of the offset to it.
  if (!near(m.cx, m.cy, c.cx, c.cy, 2 * tol)) return false;
  // A full turn in the path matches a circle read back, or an arc whose ends meet.
  if (fullTurn(m)) return c.full || near(c.x0, c.y0, c.x1, c.y1, tol);
  if (c.full) return false;
  const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
  // The mid point lies half the sweep past the start angle, so the sweep is converted to radians
  // and halved in one step (times pi over 360): a start at angle 0 with sweep 90 gives 45 degrees.
  const double a = std::atan2(m.y0 - m.cy, m.x0 - m.cx) + m.sweep * Pi / 360.0;
  return near(m.cx + r * std::cos(a), m.cy + r * std::sin(a), c.mx, c.my, 2 * tol);
}

std::string fileText(const std::string& path) {
  // Binary mode keeps the bytes as stored; a file that cannot be opened yields an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The line of a program at a byte offset, for a message.
std::string lineAt(const std::string& bytes, long long offset) {
  // An offset outside the text gives the generic "a line" rather than a line number.
  if (offset < 0 || static_cast<std::size_t>(offset) >= bytes.size()) return "a line";
  const std::size_t from = static_cast<std::size_t>(offset);
  std::size_t to = bytes.find_first_of("\r\n", from);
  if (to == std::string::npos) to = bytes.size();
  // The line number is one plus the line feeds before the offset; the quoted text stops at CR or
  // LF and at 80 characters.
  const long long number = 1 + std::count(bytes.begin(), bytes.begin() + offset, '\n');
  std::string text = bytes.substr(from, std::min<std::size_t>(to - from, 80));
  return "line " + std::to_string(number) + " \"" + text + "\"";
}

// Whether the last Z word before the line at offset stands in a canned cycle (G81 to G89): the
// NC reader takes that Z as the tool's height, but the cycle leaves the tool at its retract
// plane, so the program's rapid moves after it cannot be judged by it.
bool afterCannedCycle(const std::string& text, long long offset) {
  // Walks back one line at a time from the offset. Lines without Z are skipped, and the nearest
  // line with a Z decides the answer. That line counts only with a G word of 81 to 89, leading
  // zeros allowed ("G081"), not followed by another digit ("G810" does not count).
  std::size_t end = static_cast<std::size_t>(std::max(0LL, offset));
  while (end > 0) {
    const std::size_t start = text.find_last_of("\r\n", end - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    const std::string_view line(text.data() + from, end - from);
    // Moves end onto the line break, so the next round takes the line before it.
    end = start == std::string::npos ? 0 : start;
    if (line.find('Z') == std::string_view::npos) continue;
    for (std::size_t g = line.find('G'); g != std::string_view::npos; g = line.find('G', g + 1)) {
      std::size_t k = g + 1;
      while (k < line.size() && line[k] == '0') ++k;
      if (k + 1 < line.size() && line[k] == '8' && line[k + 1] >= '1' && line[k + 1] <= '9' &&
          (k + 2 >= line.size() || line[k + 2] < '0' || line[k + 2] > '9'))
        return true;
    }
    return false;
  }
  return false;
}

// HPGL cuts carry no offset, so they are named by their count among the pen-down moves.
std::string where(const std::string& path, const Cut& c, bool plotter) {
  if (!plotter) return lineAt(fileText(path), c.offset);
  return "pen-down move " + std::to_string(c.index);
}

// The program read back: its cutting moves one by one, and for an NC program the Z of every
// rapid move.
class ReadBack {
 public:
  ReadBack(NNcOrder& nc, bool plotter)
      : nc_(nc), plotter_(plotter), g_(nc.env(), NGraphic::RoleCam) {
    g_.setLayerList(&layers_);
  }

  // Fills cuts_ and the scale that brings the file's units back to drawing units. For HPGL the
  // scale is factor times 0.025, the plotter unit in millimetres, and the cuts are the lines, arcs
  // and circles. For NC the reader's trace is kept, each layer named "Z<number>" gives a height,
  // and the cuts are the trace steps with a nonzero motion and a valid element.
  bool read(const std::string& path) {
    if (plotter_) {
      NPlt plt(nc_.env());
      if (!plt.ReadFile(path, g_)) return false;
      scale_ = nc_.factor * 0.025;
      for (int i = 0; i < g_.elCount; ++i)
        if (isCut(g_.el(i))) cuts_.push_back(i);
      return true;
    }
    NNcOrder reader(nc_.env());
    reader.readTrace = &trace_;
    if (!reader.ReadFile(path, g_)) return false;
    scale_ = nc_.factor;
    for (int layer = 0; layer < 256; ++layer) zOf_[layer] = zOfLayer(layer);
    for (std::size_t k = 0; k < trace_.size(); ++k) {
      const NcReadStep& s = trace_[k];
      if (s.motion != 0 && s.element >= 0 && s.element < g_.elCount) cuts_.push_back(static_cast<int>(k));
    }
    return true;
  }

  std::size_t size() const { return cuts_.size(); }

  // k must be below size(). Only NC cuts carry a Z and a line offset.
  Cut at(std::size_t k) const {
    const int i = cuts_[k];
    if (plotter_) {
      Cut c = cutOf(g_.el(i), scale_);
      c.index = static_cast<int>(k) + 1;
      return c;
    }
    const NcReadStep& s = trace_[static_cast<std::size_t>(i)];
    Cut c = cutOf(g_.el(s.element), scale_);
    // The Z is scaled like the coordinates.
    c.z = zOf_[s.layer] / scale_;
    c.offset = s.offset;
    c.index = static_cast<int>(k) + 1;
    return c;
  }

  // The rapid moves that change X or Y: the Z they run at (NaN: none set) and their line.
  template <class F>
  void forEachRapid(F f) const {
    for (const NcReadStep& s : trace_)
      if (s.motion == 0 && s.moves && !f(zOf_[s.layer], static_cast<long long>(s.offset))) return;
  }

 private:
  static bool isCut(const NElement& e) {
    const int t = e.typeCode();
    return t == static_cast<int>(LINE) || t == static_cast<int>(ARC) || t == static_cast<int>(CIRCLE);
  }
  // "Z-1.5" gives -1.5; a name without a leading Z or a number after it gives NaN.
  double zOfLayer(int layer) const {
    const char* name = g_.layerName(layer);
    if (!name || name[0] != 'Z') return NAN;
    double v = 0;
    return scanLeadingFloat(name + 1, v) > 0 ? v : NAN;
  }

  NNcOrder& nc_;
  bool plotter_;
  NHeadlessLayerList layers_;
  NGraphic g_;
  std::vector<NcReadStep> trace_;
  std::vector<int> cuts_;  // trace indices (NC) or element indices (HPGL) of the cuts
  double zOf_[256] = {};
  double scale_ = 1;
};

}  // namespace

NcVerifyResult VerifyProgram(NNcOrder& nc, const std::string& path) {
  NcVerifyResult res;
  const bool plotter = plotterFormat(nc.extension);
  // A negative generator tolerance counts as 0. Example: tolerance 0.01 with "%.3f" and factor 1
  // gives 0.01 + 8 * 0.0005 + 0.0001 = 0.0141.
  const double tol = std::max(0.0f, nc.tolerance) + 8 * rounding(nc) + 1e-4;
  res.tolerance = tol;
  ReadBack rb(nc, plotter);
  // A failed read still goes on to compare when it left some cuts behind.
  if (!rb.read(path) && rb.size() == 0) {
    res.difference = "the program cannot be read back";
    return res;
  }

  if (nc.hasSafeHeight) {
    // The safe height is lowered by a margin relative to its size, so rounded numbers still pass:
    // 5 becomes 4.995, and 0.2 becomes 0.199.
    const double safe = nc.safeHeight - 1e-3 * std::max(1.0f, std::fabs(nc.safeHeight));
    std::string text;  // the program, read only when a rapid move looks too low
    rb.forEachRapid([&](double z, long long offset) {
      if (z >= safe) return true;
      // The program text is read once, only at the first rapid move that looks too low.
      if (text.empty()) text = fileText(path);
      // A NaN Z fails the comparison above and is never excused by a canned cycle.
      if (!std::isnan(z) && afterCannedCycle(text, offset)) return true;
      res.difference = lineAt(text, offset) +
                       (std::isnan(z) ? std::string(": a rapid move before any Z is set")
                                      : ": a rapid move at Z " + num(z) + ", below the safe height " +
                                            num(nc.safeHeight));
      return false;
    });
    if (!res.difference.empty()) return res;
  }

  // k is the next cut read back; it advances only when a line or arc of the path was matched, and
  // rapid moves of the path are passed over.
  std::size_t k = 0;
  const std::size_t n = rb.size();
  for (const NcMove& m : nc.path) {
    if (m.kind != NcMove::Line && m.kind != NcMove::Arc) continue;
    const Cut c = k < n ? rb.at(k) : Cut{};
    const bool found = k < n && sameMove(m, c, tol);
    // A tab move that is not found is skipped without using up a cut. A found one is a fault for
    // HPGL; for NC it goes on to the Z check and uses up its cut.
    if (m.tab) {
      // Over a tab the tool runs at the tab's top, or (without Z) does not cut at all.
      if (!found) continue;
      if (plotter) {
        res.difference = where(path, c, plotter) + ": " + describe(m) + " cuts through a holding tab";
        return res;
      }
    } else if (!found) {
      if (moveLength(m) < tol) continue;  // so short that the rounding may have swallowed it
      if (k >= n) {
        res.difference = "the program ends where the path goes on with " + describe(m);
      } else if (k + 1 < n && sameMove(m, rb.at(k + 1), tol)) {
        res.difference = where(path, c, plotter) + ": " + describe(c) +
                         ", a feed move that is not in the path";
      } else {
        res.difference = where(path, c, plotter) + ": " + describe(c) + " where the path has " +
                         describe(m);
      }
      return res;
    }
    // Z is compared only when the path knows it and the program is NC; a cut without a Z fails.
    if (m.zKnown && !plotter && (std::isnan(c.z) || std::fabs(c.z - m.z) > tol)) {
      res.difference = where(path, c, plotter) + ": " + describe(m) + " cut at " +
                       (std::isnan(c.z) ? std::string("no Z") : "Z " + num(c.z)) +
                       " where the path has Z " + num(m.z);
      return res;
    }
    ++k;
    ++res.cuts;
  }
  // Cuts left over after the path is used up are feed moves the path never meant.
  if (k < n) {
    const Cut c = rb.at(k);
    res.difference = where(path, c, plotter) + ": " + describe(c) + ", a feed move that is not in the path";
    return res;
  }
  res.ok = true;
  return res;
}

// Feed minutes add up length over feed rate move by move. A cutting move of nonzero length without
// a feed rate marks the time as not known. Rapid minutes come from the total rapid length and stay
// 0 when RapidRate is not positive.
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
  // Rounded to whole seconds: 3.2 minutes gives 192 seconds, written "0:03:12".
  const long long seconds = std::llround(t.minutes() * 60.0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  char rate[32];
  // "%g" drops trailing zeros, so 3000 is written "3000".
  std::snprintf(rate, sizeof rate, "%g", static_cast<double>(rapidRate));
  return s + "run time about " + buf + " (rapid moves at " + rate + " mm/min)";
}
