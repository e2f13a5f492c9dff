// A start for the search: the shortest links first (greedy matching).
//
// The nearest-first order walks into dead ends and leaves long jumps back across the drawing;
// the local search mends them only with long reversals. Taking the links between neighbouring
// units shortest first, as long as no unit gets more than a way in and a way out and no loop
// closes, gives chains whose links are nearly all short. The chains are then joined the same
// way, shortest link first, each free end of a chain looking for the nearest free end of another
// in a tree; the start point is an end that takes one link, so the path begins there. The states
// are chosen along the whole.
//
// An open unit (or one that keeps its sense) has two ends, each of which takes one link; a
// closed unit, or one whose entry is its exit, is one point that takes two.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "nc/ncentrytree.h"
#include "nc/ncsort_improve.h"
#include "nc/ncsort_improve_near.h"

namespace ncimprove {
namespace {

// The links looked at first: to this many of each unit's nearest (more let the chains take
// long links early, on drawings of evenly spaced marks a worse start).
constexpr int Candidates = 5;

}  // namespace

Answer matchedOrder(const Problem& p, const Neighbours& near, const Answer& given) {
  const std::int32_t n = p.size();
  auto single = [&](std::int32_t u) {
    return u < n && (p.kind[u] == Kind::Closed || (p.in[u].x == p.out[u].x && p.in[u].y == p.out[u].y));
  };
  // End e of unit u is 2u + side (side 0: in, 1: out); a single unit has only side 0.
  // A small closed unit stands for the middle of its vertices: it is entered and left at one
  // vertex, so the way through it from one neighbour to the next is about the way through its
  // middle. A closed unit larger than the distance to its nearest unit (an outline about its
  // holes) stands for the vertex where the given order enters it, which that order chose to
  // suit a neighbour.
  std::vector<Pt> middle(static_cast<std::size_t>(n));
  for (std::int32_t u = 0; u < n; ++u) {
    middle[u] = p.in[u];
    const std::int32_t m = p.vertices(u);
    if (p.kind[u] != Kind::Closed || m == 0) continue;
    double x = 0.0, y = 0.0, radius = 0.0;
    for (std::int32_t s = 0; s < m; ++s) x += p.entry(u, s).x, y += p.entry(u, s).y;
    middle[u] = Pt{static_cast<float>(x / m), static_cast<float>(y / m)};
    for (std::int32_t s = 0; s < m; ++s) radius = std::max(radius, dist(middle[u], p.entry(u, s)));
    if (near.at(u, 0) >= 0 && radius > near.distance(u, 0)) middle[u] = p.entry(u, given.state[u]);
  }
  // A point that is no number would upset the trees: such a group keeps its order.
  for (std::int32_t u = 0; u < n; ++u)
    if (!std::isfinite(middle[u].x) || !std::isfinite(middle[u].y) || !std::isfinite(p.out[u].x) || !std::isfinite(p.out[u].y))
      return Answer{};
  if (!std::isfinite(p.from.x) || !std::isfinite(p.from.y)) return Answer{};
  auto endPt = [&](std::int32_t e) {
    const std::int32_t u = e >> 1;
    return e == 2 * n ? p.from : single(u) ? middle[u] : (e & 1) ? p.out[u] : p.in[u];
  };

  // The candidate links, shortest first: per pair of units the best pair of their ends.
  struct Edge {
    float d;
    std::int32_t a, b;  // the ends, a < b
    bool operator<(const Edge& o) const { return d != o.d ? d < o.d : a != o.a ? a < o.a : b < o.b; }
  };
  std::vector<Edge> edges;
  const int k = std::min(Candidates, near.k());
  auto reach = [&](std::int32_t u) {
    const std::int32_t last = near.at(u, k - 1);
    return last < 0 ? INFINITY : static_cast<double>(near.distance(u, k - 1));
  };
  edges.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(k));
  for (std::int32_t u = 0; u < n; ++u) {
    for (int x = 0; x < k; ++x) {
      const std::int32_t c = near.at(u, x);
      if (c < 0) break;
      if (c < u) {
        // Listed from c's side already?
        bool listed = false;
        for (int y = 0; y < k && !listed; ++y) listed = near.at(c, y) == u;
        if (listed) continue;
      }
      const bool su = single(u), sc = single(c);
      double best = INFINITY;
      std::int32_t eu = 2 * u, ec = 2 * c;
      if (su && sc) {
        best = dist(middle[u], middle[c]);
      } else if (su || sc) {
        const std::int32_t s = su ? u : c, o = su ? c : u;
        for (std::int32_t side = 0; side < 2; ++side) {
          const double d = dist(middle[s], endPt(2 * o + side));
          if (d < best) best = d, (su ? ec : eu) = 2 * o + side;
        }
      } else {
        for (std::int32_t i = 0; i < 2; ++i)
          for (std::int32_t j = 0; j < 2; ++j) {
            const double d = dist(endPt(2 * u + i), endPt(2 * c + j));
            if (d < best) best = d, eu = 2 * u + i, ec = 2 * c + j;
          }
      }
      // Beyond the last listed neighbour of either unit, a nearer pair of ends may be missing
      // from the lists: such a link is left to the joining of the chains, which misses none.
      if (!std::isfinite(best) || best > reach(u) || best > reach(c)) continue;
      edges.push_back(Edge{static_cast<float>(best), std::min(eu, ec), std::max(eu, ec)});
    }
  }
  std::sort(edges.begin(), edges.end());

  // Each end's links (a single unit's two at 4u, 4u + 1; an end's one at 2e).
  std::vector<std::int32_t> links(4 * static_cast<std::size_t>(n) + 2, -1);
  auto slot = [&](std::int32_t e) -> std::int32_t* {
    std::int32_t* s = &links[2 * static_cast<std::size_t>(e)];
    if (single(e >> 1)) return s[0] < 0 ? s : s[1] < 0 ? s + 1 : nullptr;
    return s[0] < 0 ? s : nullptr;
  };
  std::vector<std::int32_t> root(static_cast<std::size_t>(n));
  for (std::int32_t u = 0; u < n; ++u) root[u] = u;
  auto find = [&](std::int32_t u) {
    while (root[u] != u) u = root[u] = root[root[u]];
    return u;
  };
  for (const Edge& edge : edges) {
    const std::int32_t eu = edge.a, ec = edge.b;
    std::int32_t* su = slot(eu);
    std::int32_t* sc = slot(ec);
    if (!su || !sc) continue;
    const std::int32_t ru = find(eu >> 1), rc = find(ec >> 1);
    if (ru == rc) continue;
    root[ru] = rc;
    *su = ec, *sc = eu;
  }
  edges = {}, root = {};

  // Walks the chain entered at end e (coming from end `came`, -1 at a free end), calling
  // visit(u, e) for each unit and the end it is entered at; returns the end it is left at.
  auto walk = [&](std::int32_t e, std::int32_t came, auto&& visit) {
    for (;;) {
      const std::int32_t u = e >> 1;
      visit(u, e);
      std::int32_t out = e, next = -1;
      if (single(u)) {
        const std::int32_t* l = &links[2 * static_cast<std::size_t>(e)];
        next = l[0] >= 0 && l[0] != came ? l[0] : l[1] != came ? l[1] : -1;
      } else {
        out = e ^ 1;
        next = links[2 * static_cast<std::size_t>(out)];
      }
      if (next < 0) return out;
      came = out, e = next;
    }
  };

  // The chains are joined shortest first too: each free end looks for the nearest free end of
  // another chain (in a tree of the free ends), and the shortest such link is made first. The
  // start point is an end of its own that takes one link, so the path begins there.
  const std::int32_t start = 2 * n;
  std::vector<std::int32_t> otherEnd(2 * static_cast<std::size_t>(n) + 1, -1);
  NBigVector<NEntryTree::Point> ends;
  for (std::int32_t u = 0; u < n; ++u)
    for (std::int32_t side = 0; side < (single(u) ? 1 : 2); ++side) {
      const std::int32_t e = 2 * u + side;
      if (otherEnd[e] >= 0 || !slot(e)) continue;
      const std::int32_t o = walk(e, -1, [](std::int32_t, std::int32_t) {});
      otherEnd[e] = o, otherEnd[o] = e;
      ends.push_back(NEntryTree::Point{endPt(e).x, endPt(e).y, static_cast<std::uint32_t>(e)});
      if (o != e) ends.push_back(NEntryTree::Point{endPt(o).x, endPt(o).y, static_cast<std::uint32_t>(o)});
    }
  otherEnd[start] = start;
  ends.push_back(NEntryTree::Point{p.from.x, p.from.y, static_cast<std::uint32_t>(start)});
  NEntryTree tree(std::move(ends), true);
  std::vector<std::int32_t> slotOf(2 * static_cast<std::size_t>(n) + 1, -1);
  for (std::uint32_t s = 0; s < tree.size(); ++s) slotOf[tree.point(s).key] = static_cast<std::int32_t>(s);
  struct Link {
    float d;
    std::int32_t e, t;
    bool operator>(const Link& o) const { return d != o.d ? d > o.d : e != o.e ? e > o.e : t > o.t; }
  };
  std::priority_queue<Link, std::vector<Link>, std::greater<Link>> queue;
  // The nearest free end of another chain than e's.
  auto look = [&](std::int32_t e) {
    const std::uint32_t self = static_cast<std::uint32_t>(slotOf[e]), other = static_cast<std::uint32_t>(slotOf[otherEnd[e]]);
    const bool otherLive = tree.live(other);
    tree.setLive(self, false), tree.setLive(other, false);
    std::uint32_t s = 0;
    if (tree.nearest(endPt(e).x, endPt(e).y, s)) {
      const std::int32_t t = static_cast<std::int32_t>(tree.point(s).key);
      queue.push(Link{static_cast<float>(dist(endPt(e), endPt(t))), e, t});
    }
    tree.setLive(self, true), tree.setLive(other, otherLive);
  };
  for (std::uint32_t s = 0; s < tree.size(); ++s) look(static_cast<std::int32_t>(tree.point(s).key));
  while (!queue.empty()) {
    const Link l = queue.top();
    queue.pop();
    if (!slot(l.e)) continue;
    if (!slot(l.t) || otherEnd[l.e] == l.t) {
      look(l.e);
      continue;
    }
    *slot(l.e) = l.t, *slot(l.t) = l.e;
    const std::int32_t a = otherEnd[l.e], b = otherEnd[l.t];
    otherEnd[a] = b, otherEnd[b] = a;
    for (const std::int32_t e : {l.e, l.t})
      if (!slot(e)) tree.setLive(static_cast<std::uint32_t>(slotOf[e]), false);
    if (slot(l.e)) look(l.e);
  }

  Answer made;
  made.order.reserve(static_cast<std::size_t>(n));
  made.state.assign(static_cast<std::size_t>(n), 0);
  const std::int32_t first = links[2 * static_cast<std::size_t>(start)];
  if (first < 0) return Answer{};
  walk(first, start, [&](std::int32_t u, std::int32_t e) {
    made.order.push_back(u);
    if (p.kind[u] == Kind::Open) made.state[u] = e & 1;
  });
  if (made.order.size() != static_cast<std::size_t>(n)) return Answer{};
  chooseStates(p, made);
  return made;
}

}  // namespace ncimprove
