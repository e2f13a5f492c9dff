// The neighbour lists of the search behind the improved tool path (ncsort_improve*.cpp and
// their tests only).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "nc/ncsort_improve.h"

namespace ncimprove {

// The nearest other units of every unit, by the least distance between their points (entry and
// exit, every vertex of a closed unit), found in a k-d tree of those points. Of units equally
// far, the one with the lower number counts as nearer, so the lists do not depend on the order
// in which the tree is searched.
class Neighbours {
 public:
  // The k nearest units, and the `perQuadrant` nearest in each quadrant about the unit's entry
  // (so that a unit in a crowd still sees the units beyond it). The searches run on `threads`
  // threads (0: as many as the machine has for a large group, else one).
  Neighbours(const Problem& p, int k, int perQuadrant, std::size_t threads = 0) : k_(k + 4 * perQuadrant) {
    const std::size_t n = static_cast<std::size_t>(p.size());
    const std::size_t stride = static_cast<std::size_t>(k_);
    list_.assign(n * stride, -1);
    dist_.assign(n * stride, 0.0f);
    if (n < 2) return;
    std::vector<std::uint32_t> firstPt;
    pts_.reserve(2 * n), owner_.reserve(2 * n), firstPt.reserve(n + 1);
    auto add = [&](Pt q, std::size_t u) {
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
      if (!pts_.empty() && owner_.back() == static_cast<std::int32_t>(u) && pts_.back().x == q.x && pts_.back().y == q.y)
        return;
      pts_.push_back(q), owner_.push_back(static_cast<std::int32_t>(u));
    };
    for (std::size_t u = 0; u < n; ++u) {
      firstPt.push_back(static_cast<std::uint32_t>(pts_.size()));
      const std::int32_t v = static_cast<std::int32_t>(u);
      if (p.kind[u] == Kind::Closed) {
        for (std::int32_t s = 0; s < p.vertices(v); ++s) add(p.entry(v, s), u);
      } else {
        add(p.in[u], u), add(p.out[u], u);
      }
    }
    firstPt.push_back(static_cast<std::uint32_t>(pts_.size()));
    if (pts_.empty()) return;
    order_.resize(pts_.size());
    for (std::uint32_t i = 0; i < pts_.size(); ++i) order_[i] = i;
    split_.assign(pts_.size(), 0);
    value_.assign(pts_.size(), 0.0f);
    build(0, static_cast<std::uint32_t>(pts_.size()));
    // The searches walk the tree's points in its own order, where a leaf's points lie together.
    tree_.resize(pts_.size()), treeOwner_.resize(pts_.size());
    for (std::size_t i = 0; i < pts_.size(); ++i) tree_[i] = pts_[order_[i]], treeOwner_[i] = owner_[order_[i]];
    order_ = {};
    // The units' searches only read the tree: large groups share them out among threads (the
    // lists do not depend on who searched them).
    if (threads == 0)
      threads = n < ParallelUnits ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, MaxThreads);
    std::vector<Searcher> searchers(threads);
    for (Searcher& w : searchers) {
      w.listed.assign(n, 0);
      // Room enough that the threads allocate nothing.
      w.best.reserve(static_cast<std::size_t>(std::max(k, perQuadrant)) + 1);
      w.all.reserve(static_cast<std::size_t>(k + 4 * perQuadrant) + 1);
    }
    auto work = [&](std::size_t t) {
      for (std::size_t u = n * t / threads; u < n * (t + 1) / threads; ++u) lists(searchers[t], u, firstPt, k, perQuadrant);
    };
    sideBySide(threads, work);
    pts_ = {}, owner_ = {}, split_ = {}, value_ = {}, tree_ = {}, treeOwner_ = {};
  }

  // The lists of `all` cut down to the units of one piece of a group: unit v of the piece is unit
  // units[v] of the group, and a unit u of the group belongs to the piece when pieceOf[u] is
  // `piece`, as its unit localOf[u].
  Neighbours(const Neighbours& all, const std::vector<std::int32_t>& units, const std::vector<std::int32_t>& pieceOf,
             std::int32_t piece, const std::vector<std::int32_t>& localOf)
      : k_(all.k_) {
    const std::size_t n = units.size(), stride = static_cast<std::size_t>(k_);
    list_.assign(n * stride, -1);
    dist_.assign(n * stride, 0.0f);
    for (std::size_t v = 0; v < n; ++v) {
      std::size_t put = v * stride;
      for (int i = 0; i < k_; ++i) {
        const std::int32_t c = all.at(units[v], i);
        if (c < 0) break;
        if (pieceOf[static_cast<std::size_t>(c)] != piece) continue;
        list_[put] = localOf[static_cast<std::size_t>(c)];
        dist_[put++] = all.distance(units[v], i);
      }
    }
  }

  int k() const { return k_; }
  // Neighbour i of unit u, nearest first, or -1.
  std::int32_t at(std::int32_t u, int i) const { return list_[static_cast<std::size_t>(u) * static_cast<std::size_t>(k_) + static_cast<std::size_t>(i)]; }
  float distance(std::int32_t u, int i) const { return dist_[static_cast<std::size_t>(u) * static_cast<std::size_t>(k_) + static_cast<std::size_t>(i)]; }

 private:
  struct Best {
    double d;  // squared while the lists are made
    std::int32_t unit;
    std::uint32_t pt;  // the unit's point that is nearest (its place in the tree)
  };
  static bool nearer(const Best& a, const Best& b) { return a.d < b.d || (a.d == b.d && a.unit < b.unit); }

  // What one thread's searches keep: the lists being made, and per unit the stamp of the search
  // whose list holds it.
  struct Searcher {
    std::vector<Best> best, all;
    std::vector<std::uint32_t> listed;
    std::uint32_t stamp = 0;
  };

  // Groups of at least this many units are searched by several threads, at most MaxThreads.
  static constexpr std::size_t ParallelUnits = 20000;
  static constexpr std::size_t MaxThreads = 8;

  // The list of unit u.
  void lists(Searcher& w, std::size_t u, const std::vector<std::uint32_t>& firstPt, int k, int perQuadrant) {
    const std::uint32_t size = static_cast<std::uint32_t>(pts_.size());
    const std::size_t stride = static_cast<std::size_t>(k_);
    const std::int32_t self = static_cast<std::int32_t>(u);
    std::vector<Best>& best = w.best;
    std::vector<Best>& all = w.all;
    fresh(w);
    for (std::uint32_t qi = firstPt[u]; qi < firstPt[u + 1]; ++qi) search(w, pts_[qi], self, -1, k, 0, size);
    all = best;
    if (firstPt[u] < firstPt[u + 1]) {
      // A quadrant that holds enough of the nearest units already needs no search of its own.
      const Pt q0 = pts_[firstPt[u]];
      int held[4] = {0, 0, 0, 0};
      for (const Best& b : all)
        for (int quadrant = 0; quadrant < 4; ++quadrant)
          if (inQuadrant(q0, tree_[b.pt], quadrant)) ++held[quadrant];
      for (int quadrant = 0; quadrant < 4 && perQuadrant > 0; ++quadrant) {
        if (held[quadrant] >= perQuadrant) continue;
        fresh(w);
        search(w, pts_[firstPt[u]], self, quadrant, perQuadrant, 0, size);
        for (const Best& b : best)
          if (std::none_of(all.begin(), all.end(), [&](const Best& a) { return a.unit == b.unit; })) all.push_back(b);
      }
    }
    std::sort(all.begin(), all.end(), nearer);
    for (std::size_t i = 0; i < all.size(); ++i) {
      list_[u * stride + i] = all[i].unit;
      dist_[u * stride + i] = static_cast<float>(std::sqrt(all[i].d));
    }
  }

  static float coord(Pt q, std::uint8_t axis) { return axis ? q.y : q.x; }

  // The tree's leaves: ranges of at most this many points, looked at in turn.
  static constexpr std::uint32_t Leaf = 4;

  // A k-d tree laid out in the array itself: a range of more than Leaf points is split at its
  // middle on the wider side of its box, the points before the middle lying at or below the
  // split value (value_), the others at or above it.
  void build(std::uint32_t lo, std::uint32_t hi) {
    while (hi - lo > Leaf) {
      float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
      for (std::uint32_t i = lo; i < hi; ++i) {
        const Pt q = pts_[order_[i]];
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
      }
      const std::uint8_t axis = static_cast<double>(y1) - y0 > static_cast<double>(x1) - x0 ? 1 : 0;
      const std::uint32_t mid = lo + (hi - lo) / 2;
      std::nth_element(order_.begin() + lo, order_.begin() + mid, order_.begin() + hi,
                       [&](std::uint32_t a, std::uint32_t b) { return coord(pts_[a], axis) < coord(pts_[b], axis); });
      split_[mid] = axis;
      value_[mid] = coord(pts_[order_[mid]], axis);
      build(lo, mid);
      lo = mid;
    }
  }

  // Quadrant 0 .. 3: points with x >= q.x (0, 3) or x < q.x (1, 2), y >= q.y (0, 1) or y < q.y
  // (2, 3); -1: all points.
  static bool inQuadrant(Pt q, Pt a, int quadrant) {
    if (quadrant < 0) return true;
    const bool right = a.x >= q.x, up = a.y >= q.y;
    return (quadrant == 0 && right && up) || (quadrant == 1 && !right && up) || (quadrant == 2 && !right && !up) ||
           (quadrant == 3 && right && !up);
  }

  // Whether the side of a split at value v (below: coordinates <= v) can hold points of the quadrant.
  static bool mayHold(Pt q, std::uint8_t axis, float v, bool below, int quadrant) {
    if (quadrant < 0) return true;
    const bool wantHigh = axis ? quadrant <= 1 : (quadrant == 0 || quadrant == 3);
    const float c = coord(q, axis);
    return below ? !(wantHigh && v < c) : !(!wantHigh && v >= c);
  }

  void search(Searcher& w, Pt q, std::int32_t self, int quadrant, int k, std::uint32_t lo, std::uint32_t hi) {
    std::vector<Best>& best = w.best;
    while (hi - lo > Leaf) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      const std::uint8_t axis = split_[mid];
      const float v = value_[mid];
      const double d = static_cast<double>(coord(q, axis)) - v;
      // Before mid: coordinates <= v; from mid on: >= v.
      std::uint32_t nearLo = lo, nearHi = mid, farLo = mid, farHi = hi;
      bool nearBelow = true;
      if (d >= 0) std::swap(nearLo, farLo), std::swap(nearHi, farHi), nearBelow = false;
      if (mayHold(q, axis, v, nearBelow, quadrant)) search(w, q, self, quadrant, k, nearLo, nearHi);
      // Equally far points beyond may still come first by their unit's number.
      if (best.size() >= static_cast<std::size_t>(k) && d * d > best.back().d) return;
      if (!mayHold(q, axis, v, !nearBelow, quadrant)) return;
      lo = farLo, hi = farHi;
    }
    const bool full = best.size() >= static_cast<std::size_t>(k);
    const double worst = full ? best.back().d : INFINITY;
    for (std::uint32_t i = lo; i < hi; ++i) {
      const Pt at = tree_[i];
      const double dx = static_cast<double>(q.x) - at.x, dy = static_cast<double>(q.y) - at.y;
      const double d = dx * dx + dy * dy;
      // Farther than the last of a full list: no use (equally far ones may still count).
      if (d > worst || !inQuadrant(q, at, quadrant)) continue;
      offer(w, Best{d, treeOwner_[i], i}, self, k);
    }
  }

  // An empty list for a new search.
  static void fresh(Searcher& w) {
    w.best.clear();
    if (++w.stamp == 0) std::fill(w.listed.begin(), w.listed.end(), 0), w.stamp = 1;
  }

  // A point of unit c.unit for the list of the k nearest units, nearest first; a unit is listed
  // once, at its nearest point (w.listed tells whether it is in the list).
  static void offer(Searcher& w, const Best& c, std::int32_t self, int k) {
    std::vector<Best>& best = w.best;
    if (c.unit == self || !(c.d == c.d)) return;
    if (best.size() >= static_cast<std::size_t>(k) && !nearer(c, best.back())) return;
    std::uint32_t& listed = w.listed[static_cast<std::size_t>(c.unit)];
    if (listed == w.stamp) {
      auto it = std::find_if(best.begin(), best.end(), [&c](const Best& b) { return b.unit == c.unit; });
      if (!(c.d < it->d)) return;
      best.erase(it);
    }
    listed = w.stamp;
    best.insert(std::upper_bound(best.begin(), best.end(), c, nearer), c);
    if (best.size() > static_cast<std::size_t>(k)) {
      w.listed[static_cast<std::size_t>(best.back().unit)] = 0;
      best.pop_back();
    }
  }

  int k_;
  std::vector<Pt> pts_;
  std::vector<std::int32_t> owner_;
  std::vector<std::uint32_t> order_;
  std::vector<std::uint8_t> split_;
  std::vector<float> value_;
  std::vector<Pt> tree_;  // the points in the tree's order, and their units
  std::vector<std::int32_t> treeOwner_;
  std::vector<std::int32_t> list_;
  std::vector<float> dist_;
};

// An order of all units from the start point made of the links between neighbouring units,
// shortest first, with the states chosen along it (empty when there are no units, or a point is
// no number). `given`, a valid answer, says where large closed units are entered.
Answer matchedOrder(const Problem& p, const Neighbours& near, const Answer& given);

}  // namespace ncimprove
