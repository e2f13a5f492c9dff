// Improvement of the tool path after the greedy order: the sequence of contours and the entry of
// each contour are searched anew (ncsort_improve_search.cpp, ncsort_improve_exact.cpp), judged by
// the rapid travel between one contour's exit and the next one's entry.
//
// The array is cut into units: runs of visible elements with one contour number (and, with
// Sorting l, one layer). A unit is
//   - open: a chain of lines and arcs, first and last element free; it may run either way
//     (only when no direction is asked for);
//   - closed: a chain of lines and arcs whose every element carries both contour marks and
//     whose last element ends where the first begins; it may be entered at any of its vertices
//     and keeps its sense (not with direction s, which fixes the first element);
//   - fixed: anything else (circles, texts, points, chains with gaps); entered as it stands.
// Only the part of the array before the first hidden element takes part (the ordering passes
// leave hidden elements at the end). With Sorting l the units are improved within each run of
// one layer, and with Sorting c no unit passes a unit whose box lies inside its own box, or
// is passed by one whose box holds its own.
//
// A group of a few units is solved exactly; a larger one gets a share of the work that the size
// of the whole drawing allows (workFor). Coordinates are millimetres. The search works on a model
// of the travel; the array is rewritten at the end and kept only when its rapid travel as the
// program moves (RapidTravel with text ends) is shorter than before.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "fonts/ntext.h"
#include "nc/ncsort.h"
#include "nc/ncboxtree.h"
#include "nc/ncsort_improve.h"
#include "nc/ncsort_util.h"

namespace {

using ncimprove::Kind;
using ncimprove::Pt;

Pt startOf(const NElement& e) {
  Pt p{e.x1, e.y1};
  if (ncsort::isText(e)) TextStart(e, p.x, p.y);
  return p;
}
// A text is entered at its first stroke and left where its last stroke ends, as the program
// cuts it.
Pt endOf(const NElement& e) {
  Pt p{e.x2, e.y2};
  if (ncsort::isText(e)) TextEnd(e, p.x, p.y);
  return p;
}


struct Unit {
  std::int32_t first, last;  // its elements in the array
  Kind kind;
  NBoxTree::Box box;  // Sorting c: min x, min y, max x, max y times 1000
};

// The units of g's visible prefix.
void cutUnits(const NGraphic& g, const NNcOrder& nc, std::vector<Unit>& units, int& prefix) {
  const int count = std::max(g.elCount, 0);
  prefix = 0;
  while (prefix < count && (g.el(prefix).flags & VISIBLE)) ++prefix;
  const bool byLayer = nc.sorting == 'l';
  const float tol = nc.tolerance;
  for (int i = 0; i < prefix;) {
    const NElement& head = g.el(i);
    int j = i + 1;
    while (j < prefix && g.el(j).Contour == head.Contour && (!byLayer || g.el(j).Layernumber == head.Layernumber)) ++j;
    Unit u{i, j - 1, Kind::Fixed, {0, 0, 0, 0}};
    bool chain = true, bothMarks = true;
    for (int k = i; k < j && chain; ++k) {
      const NElement& e = g.el(k);
      const int t = e.typeCode();
      chain = t == static_cast<int>(LINE) || t == static_cast<int>(ARC);
      bothMarks = bothMarks && (e.flags & CONTBEG) && (e.flags & CONTEND);
      if (chain && k + 1 < j) {
        const NElement& n = g.el(k + 1);
        chain = ncsort::same(e.x2, e.y2, n.x1, n.y1, tol);
      }
    }
    const NElement& last = g.el(j - 1);
    if (chain) {
      const bool closed = bothMarks && j - i >= 2 && ncsort::same(last.x2, last.y2, head.x1, head.y1, tol);
      if (closed && nc.direction != 's') u.kind = Kind::Closed;
      else if (!closed && (head.flags & CONTBEG) && (last.flags & CONTEND) && nc.direction == 'n')
        u.kind = Kind::Open;
    }
    if (nc.sorting == 'c') {
      float x0 = 32000.0f, y0 = 32000.0f, x1 = -32000.0f, y1 = -32000.0f;
      for (int k = i; k < j; ++k) {
        float a, b, c, d;
        g.el(k).extent(a, b, c, d);
        x0 = std::min(x0, a), y0 = std::min(y0, b), x1 = std::max(x1, c), y1 = std::max(y1, d);
      }
      u.box = {ncsort::boxValue(x0), ncsort::boxValue(y0), ncsort::boxValue(x1), ncsort::boxValue(y1)};
    }
    units.push_back(u);
    i = j;
  }
}

// The travel problem of the units lo..hi-1 from the point `from`.
void buildProblem(const NGraphic& g, const std::vector<Unit>& units, std::size_t lo, std::size_t hi, Pt from,
                  bool nested, ncimprove::Problem& p) {
  const std::size_t n = hi - lo;
  p.from = from;
  p.kind.resize(n), p.in.resize(n), p.out.resize(n);
  p.vfirst.assign(n + 1, 0);
  for (std::size_t u = 0; u < n; ++u) {
    const Unit& unit = units[lo + u];
    p.kind[u] = unit.kind;
    p.in[u] = startOf(g.el(unit.first));
    p.out[u] = unit.kind == Kind::Closed ? p.in[u] : endOf(g.el(unit.last));
    p.vfirst[u] = static_cast<std::uint32_t>(p.vtx.size());
    if (unit.kind == Kind::Closed)
      for (std::int32_t k = unit.first; k <= unit.last; ++k) p.vtx.push_back(startOf(g.el(k)));
  }
  p.vfirst[n] = static_cast<std::uint32_t>(p.vtx.size());
  p.nested = nested;
  if (!nested) return;
  // Unit u comes before every unit whose box holds its box.
  std::vector<NBoxTree::Box> boxes(n);
  for (std::size_t u = 0; u < n; ++u) boxes[u] = units[lo + u].box;
  const NBoxTree tree(boxes);
  std::vector<std::int32_t> holders;
  p.ofirst.assign(n + 1, 0);
  std::vector<std::uint32_t> innerCount(n + 1, 0);
  for (std::size_t u = 0; u < n; ++u) {
    p.ofirst[u] = static_cast<std::uint32_t>(p.outer.size());
    holders.clear();
    tree.holders(boxes[u], holders);
    std::sort(holders.begin(), holders.end());
    for (std::int32_t h : holders) {
      p.outer.push_back(h);
      ++innerCount[static_cast<std::size_t>(h)];
    }
  }
  p.ofirst[n] = static_cast<std::uint32_t>(p.outer.size());
  p.ifirst.assign(n + 1, 0);
  for (std::size_t u = 0; u < n; ++u) p.ifirst[u + 1] = p.ifirst[u] + innerCount[u];
  p.inner.resize(p.outer.size());
  std::vector<std::uint32_t> fill(p.ifirst.begin(), p.ifirst.end() - 1);
  for (std::size_t u = 0; u < n; ++u)
    for (std::uint32_t k = p.ofirst[u]; k < p.ofirst[u + 1]; ++k)
      p.inner[fill[static_cast<std::size_t>(p.outer[k])]++] = static_cast<std::int32_t>(u);
}

// The work of an improvement of n units, in steps of the search (a step is a few nanoseconds on
// a desktop machine of 2020): 30 000 steps per unit up to 20 000 units, a second or so for 4 000
// units; beyond, the total grows more slowly (a billion steps at 50 000 units, 2.4 billion at a
// million, where the perturbation runs on several threads), since the descent from the greedy
// order takes a larger share of the time.
long long workFor(std::size_t n) {
  constexpr double PerUnit = 30000.0, Knee = 20000.0, Far = 50000.0, AtFar = 1.0e9;
  const double units = static_cast<double>(n);
  if (units <= Knee) return static_cast<long long>(PerUnit * units);
  if (units <= Far)
    return static_cast<long long>(PerUnit * Knee * std::pow(units / Knee, std::log(AtFar / (PerUnit * Knee)) / std::log(Far / Knee)));
  return static_cast<long long>(AtFar * std::pow(units / Far, 0.29));
}

// Moves the records so that slot s receives the record of slot from[s], reversed when flip[s];
// the undo step numbers stay with their slots.
void permute(NGraphic& g, const std::vector<std::int32_t>& from, const std::vector<std::uint8_t>& flip) {
  ncsort::moveRecords(g, from.data(), from.size());
  for (std::size_t i = 0; i < from.size(); ++i)
    if (flip[i]) g.el(static_cast<int>(i)).reverse();
  g.touch();
}

// Appends the elements of u in state s: a closed unit entered at vertex s, an open one run
// backwards when s is 1.
void emit(const Unit& u, std::int32_t s, std::vector<std::int32_t>& from, std::vector<std::uint8_t>& flip) {
  if (u.kind == Kind::Open && s == 1) {
    for (std::int32_t k = u.last; k >= u.first; --k) from.push_back(k), flip.push_back(1);
    return;
  }
  const std::int32_t m = u.last - u.first + 1;
  const std::int32_t rot = u.kind == Kind::Closed ? s : 0;
  for (std::int32_t r = 0; r < m; ++r) from.push_back(u.first + (rot + r) % m), flip.push_back(0);
}

}  // namespace

bool ImprovePath(NNcOrder& nc, NGraphic& g, double effort) {
  NEnv& env = nc.env();
  env.ini.logText("Nc: Improve tool path");
  ncsort::PassScope scope(env, 246);
  const int count = std::max(g.elCount, 0);
  std::vector<Unit> units;
  int prefix = 0;
  std::vector<std::int32_t> from;
  std::vector<std::uint8_t> flip;
  try {
    cutUnits(g, nc, units, prefix);
    if (units.size() < 2) return true;
    const float before = RapidTravel(g, true);
    const long long work = static_cast<long long>(static_cast<double>(workFor(units.size())) * std::max(effort, 0.0));
    ncimprove::Budget budget(env, scope, work);

    // Groups: runs of one layer with Sorting l, else everything.
    Pt at{0.0f, 0.0f};
    from.reserve(static_cast<std::size_t>(count));
    flip.reserve(static_cast<std::size_t>(count));
    for (std::size_t lo = 0; lo < units.size();) {
      std::size_t hi = lo + 1;
      if (nc.sorting == 'l') {
        const int layer = g.el(units[lo].first).Layernumber;
        while (hi < units.size() && g.el(units[hi].first).Layernumber == layer) ++hi;
      } else {
        hi = units.size();
      }
      ncimprove::Problem p;
      buildProblem(g, units, lo, hi, at, nc.sorting == 'c', p);
      ncimprove::Answer a;
      a.order.resize(hi - lo), a.state.assign(hi - lo, 0);
      for (std::size_t u = 0; u < hi - lo; ++u) a.order[u] = static_cast<std::int32_t>(u);
      // The group's share of the work.
      const long long share = work * static_cast<long long>(hi - lo) / static_cast<long long>(units.size());
      if (!ncimprove::solveExactly(p, a, budget) && !budget.cancelled()) ncimprove::improve(p, a, budget, share);
      if (budget.cancelled()) return false;
      for (std::int32_t u : a.order) emit(units[lo + static_cast<std::size_t>(u)], a.state[static_cast<std::size_t>(u)], from, flip);
      const std::int32_t last = a.order.back();
      at = p.exit(last, a.state[static_cast<std::size_t>(last)]);
      lo = hi;
    }
    for (int i = prefix; i < count; ++i) from.push_back(i), flip.push_back(0);

    permute(g, from, flip);
    const float after = RapidTravel(g, true);
    env.ini.logText("Nc: rapid travel before and after");
    env.ini.logFloat(before);
    env.ini.logFloat(after);
    if (after < before) return true;
    // Not shorter: the greedy order stays.
    std::vector<std::int32_t> back(from.size());
    for (std::size_t s = 0; s < from.size(); ++s) back[static_cast<std::size_t>(from[s])] = static_cast<std::int32_t>(s);
    for (std::size_t s = 0; s < from.size(); ++s)
      if (flip[s]) g.el(static_cast<int>(s)).reverse();
    std::vector<std::uint8_t> none(from.size(), 0);
    permute(g, back, none);
    return true;
  } catch (const std::bad_alloc&) {
    env.memoryError();
    return false;
  }
}
