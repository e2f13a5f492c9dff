// Improvement of the tool path after the greedy order: local search over the sequence of
// contours (2-opt reversals, Or-opt moves of one to three contours, each contour's entry chosen
// anew), judged by the rapid travel between one contour's exit and the next one's entry.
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
// Coordinates are millimetres. The search works on a model of the travel; the array is
// rewritten at the end and kept only when RapidTravel says it is shorter than before.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <new>
#include <vector>

#include "fonts/ntext.h"
#include "nc/ncsort.h"
#include "nc/ncsort_util.h"

namespace {

struct Pt {
  float x, y;
};

double dist(Pt a, Pt b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

Pt startOf(const NElement& e) {
  Pt p{e.x1, e.y1};
  if (ncsort::isText(e)) TextStart(e, p.x, p.y);
  return p;
}
// A text is left where it was entered: at its first stroke.
Pt endOf(const NElement& e) { return ncsort::isText(e) ? startOf(e) : Pt{e.x2, e.y2}; }

enum class Kind : std::uint8_t { Fixed, Open, Closed };

struct Unit {
  std::int32_t first, last;  // its elements in the array
  Kind kind;
  bool flipped;       // an open unit run backwards
  std::int32_t rot;   // a closed unit entered at element first + rot
  Pt in, out;         // entry and exit as chosen now (a closed unit: both at the entry)
  bool symmetric;     // may stand in a reversed run: open, closed, or entered where it is left
  std::int32_t box[4];  // Sorting c: min x, min y, max x, max y times 1000
};

// The units of g's visible prefix; false when there is no memory for them.
bool cutUnits(const NGraphic& g, const NNcOrder& nc, std::vector<Unit>& units, int& prefix) {
  const int count = std::max(g.elCount, 0);
  prefix = 0;
  while (prefix < count && (g.el(prefix).flags & VISIBLE)) ++prefix;
  const bool byLayer = nc.sorting == 'l';
  const float tol = nc.tolerance;
  try {
    for (int i = 0; i < prefix;) {
      const NElement& head = g.el(i);
      int j = i + 1;
      while (j < prefix && g.el(j).Contour == head.Contour &&
             (!byLayer || g.el(j).Layernumber == head.Layernumber))
        ++j;
      Unit u{i, j - 1, Kind::Fixed, false, 0, {}, {}, false, {0, 0, 0, 0}};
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
      u.in = startOf(head);
      u.out = u.kind == Kind::Closed ? u.in : endOf(last);
      u.symmetric = u.kind != Kind::Fixed || (u.in.x == u.out.x && u.in.y == u.out.y);
      if (nc.sorting == 'c') {
        float x0 = 32000.0f, y0 = 32000.0f, x1 = -32000.0f, y1 = -32000.0f;
        for (int k = i; k < j; ++k) {
          float a, b, c, d;
          g.el(k).extent(a, b, c, d);
          x0 = std::min(x0, a), y0 = std::min(y0, b), x1 = std::max(x1, c), y1 = std::max(y1, d);
        }
        u.box[0] = ncsort::boxValue(x0), u.box[1] = ncsort::boxValue(y0);
        u.box[2] = ncsort::boxValue(x1), u.box[3] = ncsort::boxValue(y1);
      }
      units.push_back(u);
      i = j;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Box of a lies inside box of b, and they are not identical: a must be cut before b.
bool inside(const Unit& a, const Unit& b) {
  return b.box[0] <= a.box[0] && b.box[1] <= a.box[1] && a.box[2] <= b.box[2] &&
         a.box[3] <= b.box[3] &&
         !(a.box[0] == b.box[0] && a.box[1] == b.box[1] && a.box[2] == b.box[2] && a.box[3] == b.box[3]);
}

// The K nearest other units of every unit, by their entry and exit points (every vertex of a
// closed unit), found in a k-d tree of those points.
class Neighbours {
 public:
  static constexpr int K = 32;

  Neighbours(const NGraphic& g, const std::vector<Unit>& units, std::size_t lo, std::size_t hi) {
    const std::size_t n = hi - lo;
    list_.assign(n * K, -1);
    dist_.assign(n * K, 0.0f);
    if (n < 2) return;
    // The points of a unit: its entry and exit, every vertex of a closed one.
    std::vector<Pt> pts;
    std::vector<std::int32_t> owner;
    std::vector<std::uint32_t> firstPt;
    pts.reserve(2 * n), owner.reserve(2 * n), firstPt.reserve(n + 1);
    auto add = [&](Pt p, std::size_t u) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
      if (!pts.empty() && owner.back() == static_cast<std::int32_t>(u) && pts.back().x == p.x && pts.back().y == p.y)
        return;
      pts.push_back(p), owner.push_back(static_cast<std::int32_t>(u));
    };
    for (std::size_t u = lo; u < hi; ++u) {
      firstPt.push_back(static_cast<std::uint32_t>(pts.size()));
      const Unit& unit = units[u];
      if (unit.kind == Kind::Closed) {
        for (std::int32_t k = unit.first; k <= unit.last; ++k) add(startOf(g.el(k)), u - lo);
      } else {
        add(unit.in, u - lo), add(unit.out, u - lo);
      }
    }
    firstPt.push_back(static_cast<std::uint32_t>(pts.size()));
    if (pts.empty()) return;
    // A k-d tree laid out in the array itself: the middle point of a range splits it on the
    // wider side of the range's box.
    order_.resize(pts.size());
    for (std::uint32_t k = 0; k < pts.size(); ++k) order_[k] = k;
    split_.assign(pts.size(), 0);
    build(pts, 0, static_cast<std::uint32_t>(pts.size()));

    std::vector<Best> best;
    for (std::size_t u = 0; u < n; ++u) {
      best.clear();
      for (std::uint32_t qi = firstPt[u]; qi < firstPt[u + 1]; ++qi)
        search(pts, owner, pts[qi], static_cast<std::int32_t>(u), 0, static_cast<std::uint32_t>(pts.size()), best);
      for (std::size_t k = 0; k < best.size(); ++k) {
        list_[u * K + k] = best[k].unit;
        dist_[u * K + k] = static_cast<float>(best[k].d);
      }
    }
  }

  // Neighbour k of unit u (group-local numbers), or -1.
  std::int32_t at(std::size_t u, int k) const { return list_[u * K + static_cast<std::size_t>(k)]; }
  // Its distance (the nearer of the two units' points), ascending with k.
  float distance(std::size_t u, int k) const { return dist_[u * K + static_cast<std::size_t>(k)]; }

 private:
  struct Best {
    double d;
    std::int32_t unit;
  };

  static float coord(Pt p, std::uint8_t axis) { return axis ? p.y : p.x; }

  void build(const std::vector<Pt>& pts, std::uint32_t lo, std::uint32_t hi) {
    while (hi - lo > 1) {
      float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
      for (std::uint32_t k = lo; k < hi; ++k) {
        const Pt p = pts[order_[k]];
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      const std::uint8_t axis = static_cast<double>(y1) - y0 > static_cast<double>(x1) - x0 ? 1 : 0;
      const std::uint32_t mid = lo + (hi - lo) / 2;
      std::nth_element(order_.begin() + lo, order_.begin() + mid, order_.begin() + hi,
                       [&](std::uint32_t a, std::uint32_t b) { return coord(pts[a], axis) < coord(pts[b], axis); });
      split_[mid] = axis;
      build(pts, lo, mid);
      lo = mid + 1;
    }
  }

  // Offers the points of lo..hi to best: the K nearest units other than self, nearest first.
  void search(const std::vector<Pt>& pts, const std::vector<std::int32_t>& owner, Pt q, std::int32_t self,
              std::uint32_t lo, std::uint32_t hi, std::vector<Best>& best) const {
    while (hi > lo) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      const std::uint32_t k = order_[mid];
      offer(dist(q, pts[k]), owner[k], self, best);
      const double d = static_cast<double>(coord(q, split_[mid])) - coord(pts[k], split_[mid]);
      std::uint32_t nearLo = lo, nearHi = mid, farLo = mid + 1, farHi = hi;
      if (d >= 0) std::swap(nearLo, farLo), std::swap(nearHi, farHi);
      search(pts, owner, q, self, nearLo, nearHi, best);
      if (best.size() >= static_cast<std::size_t>(K) && std::fabs(d) >= best.back().d) return;
      lo = farLo, hi = farHi;
    }
  }

  static void offer(double d, std::int32_t o, std::int32_t self, std::vector<Best>& best) {
    if (o == self || !(d == d)) return;
    if (best.size() >= static_cast<std::size_t>(K) && d >= best.back().d) return;
    auto it = std::find_if(best.begin(), best.end(), [o](const Best& b) { return b.unit == o; });
    if (it != best.end()) {
      if (d >= it->d) return;
      best.erase(it);
    }
    auto at = std::upper_bound(best.begin(), best.end(), d, [](double v, const Best& b) { return v < b.d; });
    best.insert(at, Best{d, o});
    if (best.size() > static_cast<std::size_t>(K)) best.pop_back();
  }

  std::vector<std::uint32_t> order_;  // points in tree order
  std::vector<std::uint8_t> split_;   // axis of the split at each middle (0 x, 1 y)
  std::vector<std::int32_t> list_;
  std::vector<float> dist_;
};

// Local search over one group of units (positions 0..n-1), started from the point `from`.
class Search {
 public:
  Search(NGraphic& g, std::vector<Unit>& units, std::size_t lo, std::size_t hi, Pt from, bool nested)
      : g_(g), units_(units), lo_(lo), n_(static_cast<int>(hi - lo)), from_(from), nested_(nested) {
    tour_.resize(static_cast<std::size_t>(n_));
    pos_.resize(static_cast<std::size_t>(n_));
    for (int p = 0; p < n_; ++p) tour_[static_cast<std::size_t>(p)] = pos_[static_cast<std::size_t>(p)] = p;
  }

  // Runs until no move helps; false when the user cancels.
  bool run(NEnv& env, long long& steps) {
    // The neighbours of the greedy order's entries serve all rounds: entries move within their
    // contours only.
    Neighbours near(g_, units_, lo_, lo_ + static_cast<std::size_t>(n_));
    for (int round = 0; round < 4; ++round) {
      std::deque<std::int32_t> queue;
      std::vector<std::uint8_t> queued(static_cast<std::size_t>(n_), 1);
      for (int p = 0; p < n_; ++p) queue.push_back(tour_[static_cast<std::size_t>(p)]);
      long long budget = 50LL * n_ + 1000;
      while (!queue.empty() && budget-- > 0) {
        const std::int32_t u = queue.front();
        queue.pop_front();
        queued[static_cast<std::size_t>(u)] = 0;
        if (steps++ % ncsort::EscapeEvery == 0 && ncsort::cancelled(env)) return false;
        touched_.clear();
        if (!improve(u, near)) continue;
        for (std::int32_t t : touched_) {
          for (int d = -1; d <= 1; ++d) {
            const int p = pos_[static_cast<std::size_t>(t)] + d;
            if (p < 0 || p >= n_) continue;
            const std::int32_t v = tour_[static_cast<std::size_t>(p)];
            if (!queued[static_cast<std::size_t>(v)]) {
              queued[static_cast<std::size_t>(v)] = 1;
              queue.push_back(v);
            }
          }
        }
      }
      if (!chooseEntries()) break;
    }
    return true;
  }

  // The point where the last unit is left.
  Pt end() const { return n_ > 0 ? unit(tour_.back()).out : from_; }
  std::int32_t unitAt(int p) const { return static_cast<std::int32_t>(lo_) + tour_[static_cast<std::size_t>(p)]; }
  int size() const { return n_; }

 private:
  // A move that shortens the travel by less than this (mm) is no gain: rounding cannot cycle.
  static constexpr double Gain = 1e-4;
  // Moves shift at most this many units of the sequence.
  static constexpr int MaxSpan = 200000;
  // With Sorting c, reversed runs are checked pair by pair up to this length.
  static constexpr int MaxNestedRun = 64;
  // With Sorting c, a run moves past at most this many units (each pair is checked).
  static constexpr int MaxNestedPass = 2000;
  // A closed unit moved alone is tried at each vertex when it has fewer.
  static constexpr int MaxVertices = 64;

  Unit& unit(std::int32_t u) { return units_[lo_ + static_cast<std::size_t>(u)]; }
  const Unit& unit(std::int32_t u) const { return units_[lo_ + static_cast<std::size_t>(u)]; }
  std::int32_t at(int p) const { return tour_[static_cast<std::size_t>(p)]; }
  Pt outAt(int p) const { return p < 0 ? from_ : unit(at(p)).out; }
  Pt inAt(int p) const { return unit(at(p)).in; }
  // Entry and exit of the unit when its run is reversed.
  Pt revIn(int p) const { const Unit& u = unit(at(p)); return u.kind == Kind::Open ? u.out : u.in; }
  Pt revOut(int p) const { const Unit& u = unit(at(p)); return u.kind == Kind::Open ? u.in : u.out; }
  // The travel into position p (nothing after the last unit).
  double link(int p) const { return p >= n_ ? 0.0 : dist(outAt(p - 1), inAt(p)); }
  double to(Pt a, int p) const { return p >= n_ ? 0.0 : dist(a, inAt(p)); }

  bool reversible(int i, int j) const {
    if (j - i > MaxSpan) return false;
    for (int p = i; p <= j; ++p)
      if (!unit(at(p)).symmetric) return false;
    if (!nested_) return true;
    if (j - i > MaxNestedRun) return false;
    for (int p = i; p <= j; ++p)
      for (int q = p + 1; q <= j; ++q)
        if (inside(unit(at(p)), unit(at(q)))) return false;
    return true;
  }

  // The units i..j move past the units a..b (a run after them, or before).
  bool mayPass(int i, int j, int a, int b) const {
    if (!nested_) return true;
    if (b - a > MaxNestedPass) return false;
    const bool forward = a > j;
    for (int p = i; p <= j; ++p)
      for (int q = a; q <= b; ++q)
        if (forward ? inside(unit(at(p)), unit(at(q))) : inside(unit(at(q)), unit(at(p)))) return false;
    return true;
  }

  // Reverses positions i..j: their order and each open unit's sense.
  void reverse(int i, int j) {
    std::reverse(tour_.begin() + i, tour_.begin() + j + 1);
    for (int p = i; p <= j; ++p) {
      Unit& u = unit(at(p));
      pos_[static_cast<std::size_t>(at(p))] = p;
      if (u.kind == Kind::Open) {
        u.flipped = !u.flipped;
        std::swap(u.in, u.out);
      }
    }
    touched_.push_back(at(i));
    touched_.push_back(at(j));
  }

  // Moves positions i..i+k-1 to stand after position j (outside them), reversed when asked.
  void move(int i, int k, int j, bool reversed) {
    int first = 0;
    if (j >= i + k) {
      std::rotate(tour_.begin() + i, tour_.begin() + i + k, tour_.begin() + j + 1);
      for (int p = i; p <= j; ++p) pos_[static_cast<std::size_t>(at(p))] = p;
      first = j - k + 1;
      touched_.push_back(at(i));
    } else {
      std::rotate(tour_.begin() + j + 1, tour_.begin() + i, tour_.begin() + i + k);
      for (int p = j + 1; p < i + k; ++p) pos_[static_cast<std::size_t>(at(p))] = p;
      first = j + 1;
      if (i + k < n_) touched_.push_back(at(i + k));
    }
    if (reversed) reverse(first, first + k - 1);
    touched_.push_back(at(first));
    touched_.push_back(at(first + k - 1));
  }

  struct Best {
    double delta = -Gain;
    int kind = 0;  // 0 none, 1 reverse i..j, 2 move i, k after j
    int i = 0, j = 0, k = 0;
    bool reversed = false;
    int rot = -1;  // a closed unit moved alone: its new entry, or -1
  };

  void tryReverse(int i, int j, Best& best) const {
    if (i < 0 || j >= n_ || i > j) return;
    const double delta = dist(outAt(i - 1), revIn(j)) + to(revOut(i), j + 1) - link(i) - link(j + 1);
    if (delta < best.delta && reversible(i, j)) best = Best{delta, 1, i, j, 0, false};
  }

  // Positions i..i+k-1 to stand between j and j + 1.
  void tryMove(int i, int k, int j, Best& best) const {
    if (i < 0 || i + k > n_ || (j >= i - 1 && j < i + k)) return;
    if (j < -1 || j >= n_) return;
    if (std::abs(j - i) > MaxSpan) return;
    const int last = i + k - 1;
    const double cut = link(i) + link(last + 1) - to(outAt(i - 1), last + 1);
    const double gap = to(outAt(j), j + 1);
    double forward = dist(outAt(j), inAt(i)) + to(unit(at(last)).out, j + 1) - gap - cut;
    int rot = -1;
    const Unit& u = unit(at(i));
    if (k == 1 && u.kind == Kind::Closed && u.last - u.first < MaxVertices) {
      // A closed contour goes in at the vertex that suits its new place.
      for (std::int32_t r = 0; r <= u.last - u.first; ++r) {
        const Pt v = startOf(g_.el(u.first + r));
        const double d = dist(outAt(j), v) + to(v, j + 1) - gap - cut;
        if (d < forward) forward = d, rot = r;
      }
    }
    if (forward < best.delta) {
      const bool ok = j > last ? mayPass(i, last, last + 1, j) : mayPass(i, last, j + 1, i - 1);
      if (ok) best = Best{forward, 2, i, j, k, false, rot};
    }
    const double backward = dist(outAt(j), revIn(last)) + to(revOut(i), j + 1) - gap - cut;
    if (backward < best.delta && reversible(i, last)) {
      const bool ok = j > last ? mayPass(i, last, last + 1, j) : mayPass(i, last, j + 1, i - 1);
      if (ok) best = Best{backward, 2, i, j, k, true};
    }
  }

  // Tries the moves around unit u; true when one was made.
  bool improve(std::int32_t u, const Neighbours& near) {
    const int i = pos_[static_cast<std::size_t>(u)];
    Best best;
    tryReverse(i, i, best);
    // A move that helps adds a link shorter than one it removes; the links it removes lie
    // around u, and the neighbours come nearest first.
    double reach = 0.0;
    for (int p = std::max(i - 2, 0); p <= std::min(i + 3, n_ - 1); ++p) reach = std::max(reach, link(p));
    for (int nb = 0; nb < Neighbours::K; ++nb) {
      const std::int32_t c = near.at(static_cast<std::size_t>(u), nb);
      if (c < 0 || near.distance(static_cast<std::size_t>(u), nb) > reach) break;
      const int j = pos_[static_cast<std::size_t>(c)];
      // 2-opt: u and c become neighbours in the sequence.
      if (j > i) {
        tryReverse(i + 1, j, best);
        tryReverse(i, j - 1, best);
      } else {
        tryReverse(j + 1, i, best);
        tryReverse(j, i - 1, best);
      }
      // Or-opt: runs that begin or end at u go next to c, and u goes next to runs at c.
      for (int k = 1; k <= 3; ++k) {
        for (int s : {i, i - k + 1}) {
          tryMove(s, k, j, best);
          tryMove(s, k, j - 1, best);
        }
      }
    }
    if (best.kind == 0) return false;
    if (best.kind == 1) reverse(best.i, best.j);
    else {
      if (best.rot >= 0) enter(unit(at(best.i)), best.rot);
      move(best.i, best.k, best.j, best.reversed);
    }
    return true;
  }

  void enter(Unit& u, int rot) const {
    u.rot = rot;
    u.in = u.out = startOf(g_.el(u.first + rot));
  }

  // Enters every closed unit at the vertex nearest the way from its predecessor to its
  // successor; true when one changed.
  bool chooseEntries() {
    bool changed = false;
    for (int p = 0; p < n_; ++p) {
      Unit& u = unit(at(p));
      if (u.kind != Kind::Closed) continue;
      const Pt a = outAt(p - 1);
      const int m = u.last - u.first + 1;
      int bestRot = u.rot;
      double best = dist(a, u.in) + to(u.in, p + 1);
      for (int r = 0; r < m; ++r) {
        const Pt v = startOf(g_.el(u.first + r));
        const double d = dist(a, v) + to(v, p + 1);
        if (d < best - Gain) best = d, bestRot = r;
      }
      if (bestRot != u.rot) {
        enter(u, bestRot);
        changed = true;
      }
    }
    return changed;
  }

  NGraphic& g_;
  std::vector<Unit>& units_;
  std::size_t lo_;
  int n_;
  Pt from_;
  bool nested_;
  std::vector<std::int32_t> tour_, pos_;  // unit at each position, position of each unit
  std::vector<std::int32_t> touched_;
};

// Moves the records so that slot s receives the record of slot from[s], reversed when flip[s];
// the undo step numbers stay with their slots.
void permute(NGraphic& g, const std::vector<std::int32_t>& from, const std::vector<std::uint8_t>& flip) {
  ncsort::moveRecords(g, from.data(), from.size());
  for (std::size_t i = 0; i < from.size(); ++i)
    if (flip[i]) g.el(static_cast<int>(i)).reverse();
}

// Appends the elements of u in the order and sense chosen for it.
void emit(const Unit& u, std::vector<std::int32_t>& from, std::vector<std::uint8_t>& flip) {
  if (u.kind == Kind::Open && u.flipped) {
    for (std::int32_t k = u.last; k >= u.first; --k) from.push_back(k), flip.push_back(1);
    return;
  }
  const std::int32_t m = u.last - u.first + 1;
  for (std::int32_t r = 0; r < m; ++r) from.push_back(u.first + (u.rot + r) % m), flip.push_back(0);
}

}  // namespace

bool ImprovePath(NNcOrder& nc, NGraphic& g) {
  NEnv& env = nc.env();
  env.ini.logText("Nc: Improve tool path");
  ncsort::PassScope scope(env, 246);
  const int count = std::max(g.elCount, 0);
  std::vector<Unit> units;
  int prefix = 0;
  std::vector<std::int32_t> from;
  std::vector<std::uint8_t> flip;
  try {
    if (!cutUnits(g, nc, units, prefix)) throw std::bad_alloc();
    if (units.size() < 2) return true;
    const float before = RapidTravel(g);

    // Groups: runs of one layer with Sorting l, else everything.
    Pt at{0.0f, 0.0f};
    long long steps = 0;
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
      Search search(g, units, lo, hi, at, nc.sorting == 'c');
      if (!search.run(env, steps)) return false;
      for (int p = 0; p < search.size(); ++p) emit(units[static_cast<std::size_t>(search.unitAt(p))], from, flip);
      at = search.end();
      scope.progressChanged(static_cast<long long>(hi), static_cast<long long>(units.size()));
      lo = hi;
    }
    for (int i = prefix; i < count; ++i) from.push_back(i), flip.push_back(0);

    permute(g, from, flip);
    const float after = RapidTravel(g);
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
