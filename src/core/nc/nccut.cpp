/*
 * Tool paths for a sorted CAM store. PrepareCuts sorts by contours when no chained sort has run,
 * copies the visible elements and hands them to buildPaths. groupsOf splits the elements into
 * contours, offsetContours offsets the closed ones on offset layers with the side flipped by
 * nesting depth, ncTabCentres places tabs, and appendPass emits one pass per depth from
 * ncPassDepths, splitting elements at tab stretches. The result replaces the store's elements and
 * comes with a parallel list of marks in nc.cutMarks. Counts and warnings collect in the report as
 * the paths are built.
 */
#include "nc/nccut.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <cstdio>
#include <map>
#include <span>

#include "nc/ncsort.h"
#include "nc/nncorder.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegToRad = Pi / 180.0;
// Tabs keep this far from the ends of the element they sit on (millimetres).
constexpr double TabMargin = 0.5;

bool isPath(const NElement& e) {
  const int t = e.typeCode();
  return t == static_cast<int>(LINE) || t == static_cast<int>(ARC) || t == static_cast<int>(CIRCLE);
}
bool isCircle(const NElement& e) { return e.typeCode() == static_cast<int>(CIRCLE); }

bool same(float ax, float ay, float bx, float by, float t) {
  return NMath::equalTol(ax, bx, t) && NMath::equalTol(ay, by, t);
}

// The signed sweep of an arc or circle in degrees (a circle always a full turn).
double sweepOf(const NElement& e) {
  const bool cw = e.flags & REVERSED;
  if (isCircle(e)) return cw ? -360.0 : 360.0;
  double sweep = static_cast<double>(e.a2) - e.a1;
  // Counter-clockwise sweeps become positive and clockwise ones negative: a1 = 350, a2 = 10 gives
  // -340 + 360 = 20, and reversed a1 = 10, a2 = 350 gives 340 - 360 = -20; a sweep of 0 stays 0.
  if (!cw && sweep < 0) sweep += 360.0;
  if (cw && sweep > 0) sweep -= 360.0;
  return sweep;
}

NcSeg segOf(const NElement& e) {
  if (e.typeCode() == static_cast<int>(LINE)) return NcSeg::line({e.x1, e.y1}, {e.x2, e.y2});
  const double sw = isCircle(e) ? ((e.flags & REVERSED) ? -2 * Pi : 2 * Pi) : sweepOf(e) * DegToRad;
  return NcSeg::arcOf({e.cx, e.cy}, e.cr, e.a1 * DegToRad, sw);
}

// The piece of element e between the fractions t0 < t1 of its length, starting at (sx, sy).
NElement pieceOf(const NElement& e, double t0, double t1, float sx, float sy) {
  NElement p;
  p.assign(e);
  if (e.typeCode() == static_cast<int>(LINE)) {
    const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
    // At t1 >= 1 the exact end is kept, so no rounding drift reaches the next element.
    p.x2 = t1 >= 1 ? e.x2 : static_cast<float>(e.x1 + dx * t1);
    p.y2 = t1 >= 1 ? e.y2 : static_cast<float>(e.y1 + dy * t1);
  } else {
    const double sweep = sweepOf(e);
    // Angles follow the signed sweep: for a1 = 0, a sweep of -90 and t0 = 0.5, t1 = 1, this gives
    // -45 and -90.
    const double a1 = e.a1 + sweep * t0, a2 = e.a1 + sweep * t1;
    p.setArc(e.cx, e.cy, e.cr, static_cast<float>(a1), static_cast<float>(a2), sweep < 0,
             e.Layernumber);
    // The contour begin and end flags of e are put back after setArc.
    p.flags |= e.flags & (CONTBEG | CONTEND);
    if (t1 >= 1) p.x2 = e.x2, p.y2 = e.y2;
  }
  // The start is taken from the caller, so consecutive pieces meet exactly; for lines t0 is not
  // used.
  p.x1 = sx, p.y1 = sy;
  p.Contour = e.Contour;
  return p;
}

std::string fixed3(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// "layer 'NAME': contour at (x, y), w x h mm" for a report line.
std::string contourName(const NGraphic& g, std::span<const NElement> c) {
  // The extent starts from ±32000 and shrinks to the elements' actual bounds.
  float x0 = 32000, y0 = 32000, x1 = -32000, y1 = -32000;
  for (const NElement& e : c) {
    float a, b, d, f;
    e.extent(a, b, d, f);
    x0 = std::min(x0, a), y0 = std::min(y0, b), x1 = std::max(x1, d), y1 = std::max(y1, f);
  }
  const char* layer = c.empty() ? nullptr : g.layerName(c.front().Layernumber);
  return std::string("layer '") + (layer ? layer : "?") + "': contour at (" + fixed3(c.front().x1) +
         ", " + fixed3(c.front().y1) + "), " + fixed3(x1 - x0) + " x " + fixed3(y1 - y0) + " mm";
}

// A run of visible elements in the store's order: one contour (connected elements of one
// contour number and layer), or a single text or point; first and count index the visible
// elements taken out of the store.
struct Group {
  std::size_t first = 0, count = 0;
  bool path = false;
  bool closed = false;
};

std::vector<Group> groupsOf(const std::vector<NElement>& els, float tol) {
  std::vector<Group> groups;
  for (std::size_t i = 0; i < els.size(); ++i) {
    const NElement& e = els[i];
    const bool path = isPath(e);
    // Groups are consecutive, so els[i - 1] is the last element of the previous path group.
    if (path && !groups.empty() && groups.back().path) {
      const NElement& last = els[i - 1];
      if (last.Contour == e.Contour && last.Layernumber == e.Layernumber &&
          same(e.x1, e.y1, last.x2, last.y2, tol)) {
        ++groups.back().count;
        continue;
      }
    }
    groups.push_back({i, 1, path, false});
  }
  for (Group& gr : groups) {
    if (!gr.path) continue;
    const NElement& a = els[gr.first];
    const NElement& b = els[gr.first + gr.count - 1];
    // A single circle is closed; a single line or arc never counts as closed, even when its ends
    // meet.
    gr.closed = (gr.count == 1 && isCircle(a)) || (gr.count > 1 && same(a.x1, a.y1, b.x2, b.y2, tol));
  }
  return groups;
}

// Appends one pass over a contour; with tabs, the stretches [centre -+ width / 2] are split off
// and marked to be lifted to zTab.
void appendPass(std::span<const NElement> contour, const std::vector<double>& centres,
                double width, float z, float zTab, std::vector<NElement>& out,
                std::vector<NcCutMark>& marks) {
  if (centres.empty()) {
    for (const NElement& e : contour) {
      out.push_back(e);
      marks.push_back({z, false});
    }
    return;
  }
  double at = 0;
  for (const NElement& e : contour) {
    const double len = segOf(e).length();
    // Tab boundaries strictly inside this element become fractions of its length, between 0 and 1.
    std::vector<double> cuts{0.0};
    for (double c : centres)
      for (double b : {c - width / 2, c + width / 2})
        if (b > at && b < at + len) cuts.push_back((b - at) / len);
    cuts.push_back(1.0);
    std::sort(cuts.begin(), cuts.end());
    // With no boundary inside, the element is kept whole.
    if (cuts.size() == 2) {
      out.push_back(e);
      marks.push_back({z, false});
      at += len;
      continue;
    }
    float sx = e.x1, sy = e.y1;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      // Each piece's midpoint decides whether it is lifted. Example: at = 0, len = 10, a centre at
      // 5 and width 2 give cuts 0, 0.4, 0.6 and 1, midpoints 2, 5 and 8, and only the middle piece
      // goes to zTab.
      const double mid = at + len * (cuts[k] + cuts[k + 1]) / 2;
      bool tab = false;
      for (double c : centres) tab = tab || std::fabs(mid - c) < width / 2;
      NElement p = pieceOf(e, cuts[k], cuts[k + 1], sx, sy);
      sx = p.x2, sy = p.y2;
      out.push_back(std::move(p));
      marks.push_back({tab ? zTab : z, tab});
    }
    at += len;
  }
}

// Whether some fragment of the generator writes the pass depth (value word z).
bool writesDepth(const NNcOrder& nc) {
  for (int b = 0; b < BlkCount; ++b)
    for (const NNcOrderLine& l : nc.block(b).lines)
      if (l.value == 'z') return true;
  return false;
}

// Offsets of the closed contours on layers with an offset side: slot[k] indexes the result of
// group k (-1: none).
struct Offsets {
  std::vector<int> slot;
  std::vector<NcOffsetResult> results;
  const NcOffsetResult* of(std::size_t k) const {
    return slot[k] < 0 ? nullptr : &results[static_cast<std::size_t>(slot[k])];
  }
};

Offsets offsetContours(const NNcOrder& nc, const std::vector<NElement>& els,
                       const std::vector<Group>& groups) {
  Offsets out;
  out.slot.assign(groups.size(), -1);
  // Part mode: nesting counts among the contours that share a side setting.
  for (char side : {NcCutLayer::Outside, NcCutLayer::Inside}) {
    std::vector<std::size_t> members;
    std::vector<NcLoop> loops;
    for (std::size_t k = 0; k < groups.size(); ++k) {
      const Group& gr = groups[k];
      if (!gr.closed) continue;
      const NcCutLayer c = nc.cutLayer(els[gr.first].Layernumber);
      if (!c.offset() || c.side != side) continue;
      members.push_back(k);
      loops.push_back(ncLoopOf(std::span<const NElement>(els).subspan(gr.first, gr.count)));
    }
    if (members.empty()) continue;
    const std::vector<int> depth = ncNestingDepths(loops);
    for (std::size_t m = 0; m < members.size(); ++m) {
      const Group& gr = groups[members[m]];
      const NcCutLayer c = nc.cutLayer(els[gr.first].Layernumber);
      // An odd nesting depth flips the side: an Outside contour at depth 1 is offset inward and an
      // Inside one at depth 1 outward.
      const bool outside = (side == NcCutLayer::Outside) != (depth[m] % 2 == 1);
      out.slot[members[m]] = static_cast<int>(out.results.size());
      out.results.push_back(ncOffsetLoop(loops[m], c.toolDiameter / 2.0, outside));
    }
  }
  return out;
}

}  // namespace

std::vector<float> ncPassDepths(const NcCutLayer& c) {
  // Without a depth there is one pass, at Z 0.
  if (!c.hasDepth()) return {0.0f};
  std::vector<float> z;
  if (c.stepDown > 0 && c.stepDown < c.depth) {
    for (int k = 1; k < MaxPasses; ++k) {
      const double d = static_cast<double>(c.stepDown) * k;
      // Example: depth 3 and stepDown 1 give -1 and -2, then break at 3; the final -3 follows, for
      // three passes.
      if (d >= c.depth - 1e-6) break;
      z.push_back(static_cast<float>(-d));
    }
  }
  z.push_back(-c.depth);
  return z;
}

NcLoop ncLoopOf(std::span<const NElement> contour) {
  NcLoop loop;
  loop.reserve(contour.size());
  for (const NElement& e : contour) loop.push_back(segOf(e));
  return loop;
}

void ncElementsOf(const NcLoop& loop, int layer, std::vector<NElement>& out) {
  const std::size_t first = out.size();
  for (const NcSeg& s : loop) {
    NElement e;
    const double swDeg = s.sw / DegToRad;
    const double a0Deg = s.a0 / DegToRad;
    // A sweep under 0.01 degrees is written as a straight line.
    if (!s.arc || std::fabs(swDeg) < 0.01) {
      e.setLine(static_cast<float>(s.p0.x), static_cast<float>(s.p0.y), static_cast<float>(s.p1.x),
                static_cast<float>(s.p1.y), layer);
    } else if (std::fabs(swDeg) > 360.0 - 1e-4) {
      e.setCircle(static_cast<float>(s.c.x), static_cast<float>(s.c.y), static_cast<float>(s.r),
                  static_cast<float>(a0Deg), static_cast<float>(a0Deg + (swDeg > 0 ? 360 : -360)),
                  swDeg < 0, layer);
    } else {
      e.setArc(static_cast<float>(s.c.x), static_cast<float>(s.c.y), static_cast<float>(s.r),
               static_cast<float>(a0Deg), static_cast<float>(a0Deg + swDeg), swDeg < 0, layer);
    }
    // The segment's exact end points override what setLine, setArc and setCircle computed.
    e.x1 = static_cast<float>(s.p0.x), e.y1 = static_cast<float>(s.p0.y);
    e.x2 = static_cast<float>(s.p1.x), e.y2 = static_cast<float>(s.p1.y);
    e.flags |= CONTBEG | CONTEND;
    out.push_back(std::move(e));
  }
  // Each element starts exactly where the one before ends.
  for (std::size_t k = first + 1; k < out.size(); ++k)
    out[k].x1 = out[k - 1].x2, out[k].y1 = out[k - 1].y2;
  if (out.size() > first) out.back().x2 = out[first].x1, out.back().y2 = out[first].y1;
}

std::vector<double> ncTabCentres(std::span<const NElement> contour, int n, double width) {
  std::vector<double> placed;
  // The !(width > 0) test also rejects NaN.
  if (n <= 0 || contour.empty() || !(width > 0)) return placed;
  // Where a tab's centre may go: on one element, its stretch away from the element's ends.
  std::vector<std::pair<double, double>> room;
  double total = 0;
  for (const NElement& e : contour) {
    const double len = segOf(e).length();
    // Example: width 4 on an element 10 long that starts at 0 gives room [2.5, 7.5]; elements
    // shorter than 5 give none.
    if (len >= width + 2 * TabMargin)
      room.emplace_back(total + width / 2 + TabMargin, total + len - width / 2 - TabMargin);
    total += len;
  }
  for (int k = 0; k < n; ++k) {
    // Targets are evenly spaced: n = 2 on a total of 100 aims at 25 and 75.
    const double want = (k + 0.5) * total / n;
    double best = -1, bestDist = INFINITY;
    for (auto [a, b] : room) {
      // The interval less the stretches near tabs already placed.
      std::vector<std::pair<double, double>> free{{a, b}};
      for (double p : placed) {
        std::vector<std::pair<double, double>> next;
        // Keeping width plus margin from each placed centre stops lifted stretches from
        // overlapping.
        const double lo = p - width - TabMargin, hi = p + width + TabMargin;
        for (auto [u, v] : free) {
          if (hi <= u || lo >= v) {
            next.emplace_back(u, v);
            continue;
          }
          if (u < lo) next.emplace_back(u, lo);
          if (hi < v) next.emplace_back(hi, v);
        }
        free.swap(next);
      }
      for (auto [u, v] : free) {
        const double c = std::clamp(want, u, v);
        // Strict < keeps the first candidate found when two are equally close.
        if (std::fabs(c - want) < bestDist) bestDist = std::fabs(c - want), best = c;
      }
    }
    // Once no free room is left, placing stops, with fewer than n centres.
    if (best < 0) break;
    placed.push_back(best);
  }
  std::sort(placed.begin(), placed.end());
  return placed;
}

namespace {

// The tool's paths for the visible elements els of the store g (in their order), with a mark
// per element.
void buildPaths(const NNcOrder& nc, const NGraphic& g, const std::vector<NElement>& els,
                NcCutReport& report, std::vector<NElement>& out, std::vector<NcCutMark>& marks) {
  NEnv& env = nc.env();
  auto warn = [&](const std::string& text) {
    report.warnings.push_back(text);
    env.ini.logText("NC: " + text);
  };
  // Tabs are placed only when the generator has both a TabUp and a TabDown block.
  const bool tabBlocks = !nc.block(BlkTabUp).empty() && !nc.block(BlkTabDown).empty();
  bool depthUsed = false, tabsNeedDepth = false, tabsWithoutBlocks = false;
  std::map<int, int> openByLayer;

  const std::vector<Group> groups = groupsOf(els, nc.tolerance);
  const Offsets offsets = offsetContours(nc, els, groups);
  std::size_t room = 16;
  for (const Group& gr : groups)
    room += gr.count * ncPassDepths(nc.cutLayer(els[gr.first].Layernumber)).size();
  out.reserve(room);
  marks.reserve(room);

  for (std::size_t k = 0; k < groups.size(); ++k) {
    const Group& gr = groups[k];
    const std::span<const NElement> contour = std::span<const NElement>(els).subspan(gr.first, gr.count);
    const int layer = contour.front().Layernumber;
    const NcCutLayer c = nc.cutLayer(layer);
    const std::vector<float> passes = ncPassDepths(c);
    depthUsed = depthUsed || c.hasDepth();
    if (!gr.path) {
      out.push_back(els[gr.first]);
      // Texts and points are copied once and marked with the final depth.
      marks.push_back({passes.back(), false});
      continue;
    }
    std::vector<std::vector<NElement>> moved;
    std::vector<std::span<const NElement>> paths;
    if (const NcOffsetResult* found = offsets.of(k)) {
      const NcOffsetResult& r = *found;
      if (r.status == NcOffsetStatus::Vanished) {
        ++report.vanished;
        warn(contourName(g, contour) + " vanishes inside a tool of " + fixed3(c.toolDiameter) +
             " mm; left out");
        // Vanished and failed contours produce no passes at all.
        continue;
      }
      if (r.status == NcOffsetStatus::Failed) {
        ++report.failed;
        warn(contourName(g, contour) + " could not be offset; left out");
        continue;
      }
      ++report.offsetContours;
      moved.resize(r.loops.size());
      for (std::size_t l = 0; l < r.loops.size(); ++l) {
        ncElementsOf(r.loops[l], layer, moved[l]);
        // Offset elements take the original contour number, so the writer still sees one contour.
        for (NElement& e : moved[l]) e.Contour = contour.front().Contour;
        paths.emplace_back(moved[l]);
      }
    } else {
      // Open contours on offset layers are counted per layer, for one warning per layer.
      if (!gr.closed && c.offset()) ++openByLayer[layer];
      paths.push_back(contour);
    }
    for (std::span<const NElement> p : paths) {
      std::vector<double> centres;
      double width = 0;
      float zTab = 0;
      if (gr.closed && c.tabs > 0) {
        // Missing conditions only set flags here; the warnings are given once, after the loop.
        if (!c.hasDepth()) tabsNeedDepth = true;
        else if (!tabBlocks) tabsWithoutBlocks = true;
        else {
          // The lifted stretch is the tab plus the tool's diameter, so the tool clears the whole
          // tab.
          width = static_cast<double>(c.tabWidth) + c.toolDiameter;
          centres = ncTabCentres(p, c.tabs, width);
          // Example: depth 5 and tab height 2 give zTab = -3.
          zTab = -(c.depth - c.tabHeight);
          report.tabs += static_cast<int>(centres.size());
          if (static_cast<int>(centres.size()) < c.tabs)
            warn(contourName(g, p) + ": room for " + std::to_string(centres.size()) + " of " +
                 std::to_string(c.tabs) + " tabs");
        }
      }
      ++report.contours;
      for (float z : passes) {
        ++report.passes;
        // Only passes deeper than zTab are lifted: with passes -1 to -5 and zTab = -3, only -4 and
        // -5 are.
        const bool lift = !centres.empty() && z < zTab - 1e-6f;
        appendPass(p, lift ? centres : std::vector<double>{}, width, z, zTab, out, marks);
      }
    }
  }

  // The map yields layers in ascending number, which fixes the order of the warnings.
  for (auto [layer, count] : openByLayer) {
    report.openOnLine += count;
    const char* name = g.layerName(layer);
    warn(std::string("layer '") + (name ? name : "?") + "': " + std::to_string(count) +
         " open contour" + (count == 1 ? "" : "s") + " cut on the line (only closed ones are offset)");
  }
  if (tabsNeedDepth) warn("tabs need a cut depth (--depth); none placed where it is missing");
  if (tabsWithoutBlocks)
    warn("the generator '" + nc.name + "' has no TabUp and TabDown blocks; no tabs placed");
  if (depthUsed && !writesDepth(nc))
    warn("the generator '" + nc.name + "' writes no pass depth (value word z): every pass is cut "
         "at the depth it writes by itself");
}

}  // namespace

bool PrepareCuts(NNcOrder& nc, NGraphic& g, NcCutReport& report) {
  report = NcCutReport{};
  nc.cutMarks.clear();
  // With no cut settings the store is left untouched and the marks stay empty.
  if (!nc.anyCutSettings()) return true;
  NEnv& env = nc.env();
  env.ini.logText("Nc: Prepare cuts");
  const bool chained = nc.optimization || nc.sorting == 'c' || nc.direction != 'n';
  // When the sort has not already chained the contours, SortByContours does it now; its failure
  // ends the run.
  if (!chained && !SortByContours(nc, g, nc.sorting == 'l')) return false;
  std::vector<NcCutMark> marks;
  try {
    std::vector<NElement> els;
    els.reserve(static_cast<std::size_t>(std::max(g.elCount, 0)));
    for (int i = 0; i < g.elCount; ++i)
      if (g.el(i).flags & VISIBLE) els.push_back(g.el(i));
    std::vector<NElement> out;
    buildPaths(nc, g, els, report, out, marks);
    // Sizes above INT_MAX / 2 are treated as memory failure, so the int counts below cannot
    // overflow.
    if (out.size() > static_cast<std::size_t>(INT_MAX / 2)) throw std::bad_alloc();
    for (NElement& e : out) e.graphic = &g;
    g.elements.swap(out);
  } catch (const std::bad_alloc&) {
    // The store is left as the sort made it.
    env.memoryError();
    return false;
  }
  g.elCapacity = g.elCount = static_cast<int>(g.elements.size());
  // An empty result still leaves elLast at 0.
  g.elLast = std::max(0, g.elCount - 1);
  // Marks are handed over only on success, one for each element now in the store.
  nc.cutMarks = std::move(marks);
  return true;
}
