#include "nc/ncoffset.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

#include "nc/ncboxtree.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

struct Box {
  double x0, y0, x1, y1;
};

Box boxOf(const NcSeg& s) {
  Box b;
  s.box(b.x0, b.y0, b.x1, b.y1);
  return b;
}

// Answers "does any segment of the loop come closer to p than limit?": by looking at every
// segment for small loops, through a grid of cells for large ones.
class NearIndex {
 public:
  NearIndex(const NcLoop& loop, double reach) : loop_(loop) {
    const int n = static_cast<int>(loop.size());
    if (n <= 48) return;
    grid_ = true;
    std::vector<Box> boxes(loop.size());
    Box all{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (std::size_t k = 0; k < loop.size(); ++k) {
      boxes[k] = boxOf(loop[k]);
      all.x0 = std::min(all.x0, boxes[k].x0), all.y0 = std::min(all.y0, boxes[k].y0);
      all.x1 = std::max(all.x1, boxes[k].x1), all.y1 = std::max(all.y1, boxes[k].y1);
    }
    const double w = all.x1 - all.x0 + 1e-9, h = all.y1 - all.y0 + 1e-9;
    cell_ = std::max({reach, std::sqrt(w * h / n), (w + h) / 2048.0});
    x0_ = all.x0, y0_ = all.y0;
    nx_ = std::max(1, static_cast<int>(w / cell_) + 1);
    ny_ = std::max(1, static_cast<int>(h / cell_) + 1);
    start_.assign(static_cast<std::size_t>(nx_) * ny_ + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
      for (int k = 0; k < n; ++k) {
        int i0, i1, j0, j1;
        cells(boxes[static_cast<std::size_t>(k)], i0, i1, j0, j1);
        for (int j = j0; j <= j1; ++j)
          for (int i = i0; i <= i1; ++i) {
            std::size_t c = static_cast<std::size_t>(j) * nx_ + i;
            if (pass == 0) ++start_[c + 1];
            else items_[static_cast<std::size_t>(fill_[c]++)] = k;
          }
      }
      if (pass == 0) {
        std::partial_sum(start_.begin(), start_.end(), start_.begin());
        items_.resize(static_cast<std::size_t>(start_.back()));
        fill_.assign(start_.begin(), start_.end() - 1);
      }
    }
    stamp_.assign(loop.size(), 0);
  }

  bool closer(NcPt p, double limit) {
    if (!grid_) {
      for (const NcSeg& s : loop_)
        if (s.distance(p) < limit) return true;
      return false;
    }
    int i0, i1, j0, j1;
    if (!cells({p.x - limit, p.y - limit, p.x + limit, p.y + limit}, i0, i1, j0, j1)) return false;
    ++round_;
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) {
        std::size_t c = static_cast<std::size_t>(j) * nx_ + i;
        for (int q = start_[c]; q < start_[c + 1]; ++q) {
          const std::size_t k = static_cast<std::size_t>(items_[static_cast<std::size_t>(q)]);
          if (stamp_[k] == round_) continue;
          stamp_[k] = round_;
          if (loop_[k].distance(p) < limit) return true;
        }
      }
    return false;
  }

 private:
  // The cell range that box b covers; false when it lies outside the grid.
  bool cells(const Box& b, int& i0, int& i1, int& j0, int& j1) const {
    i0 = static_cast<int>(std::floor((b.x0 - x0_) / cell_));
    i1 = static_cast<int>(std::floor((b.x1 - x0_) / cell_));
    j0 = static_cast<int>(std::floor((b.y0 - y0_) / cell_));
    j1 = static_cast<int>(std::floor((b.y1 - y0_) / cell_));
    if (i1 < 0 || j1 < 0 || i0 >= nx_ || j0 >= ny_) return false;
    i0 = std::max(i0, 0), j0 = std::max(j0, 0);
    i1 = std::min(i1, nx_ - 1), j1 = std::min(j1, ny_ - 1);
    return true;
  }

  const NcLoop& loop_;
  bool grid_ = false;
  double x0_ = 0, y0_ = 0, cell_ = 1;
  int nx_ = 1, ny_ = 1;
  std::vector<int> start_, fill_, items_, stamp_;
  int round_ = 0;
};

// Union-find over the nodes where pieces of the moved path meet.
struct Nodes {
  std::vector<int> parent;
  int add() {
    parent.push_back(static_cast<int>(parent.size()));
    return parent.back();
  }
  int find(int a) {
    while (parent[static_cast<std::size_t>(a)] != a) {
      int& p = parent[static_cast<std::size_t>(a)];
      p = parent[static_cast<std::size_t>(p)];
      a = p;
    }
    return a;
  }
  void unite(int a, int b) { parent[static_cast<std::size_t>(find(a))] = find(b); }
};

struct Split {
  int seg;
  double t;
  NcPt p;
  int node;
};

struct Piece {
  NcSeg s;
  int src;        // index of the moved segment it is cut from
  double t0, t1;  // its fractions of that segment
  int from, to;   // nodes
};

// The loop with its joints made exact where a line meets something; the largest gap left
// between two arcs.
double snapJoints(NcLoop& loop) {
  double gap = 0;
  const std::size_t n = loop.size();
  if (n < 2) return 0;
  for (std::size_t i = 0; i < n; ++i) {
    NcSeg& a = loop[i];
    NcSeg& b = loop[(i + 1) % n];
    if (!a.arc && !b.arc) {
      NcPt m = (a.p1 + b.p0) * 0.5;
      a.p1 = b.p0 = m;
    } else if (!a.arc) {
      a.p1 = b.p0;
    } else if (!b.arc) {
      b.p0 = a.p1;
    }
    gap = std::max(gap, ncDist(a.p1, b.p0));
  }
  return gap;
}

NcPt leftNormal(NcPt t) { return {-t.y, t.x}; }

// The path of every segment moved sideways by delta (to the left when positive), joined at each
// corner by an arc of radius |delta| about the corner. Consecutive segments meet exactly.
std::vector<NcSeg> movedPath(const NcLoop& loop, double delta, double tiny) {
  const double d = std::fabs(delta);
  std::vector<NcSeg> raw;
  raw.reserve(loop.size() * 2);
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < n; ++i) {
    const NcSeg& s = loop[i];
    const NcPt a = s.p0 + leftNormal(s.tangent(0)) * delta;
    const NcPt b = s.p1 + leftNormal(s.tangent(1)) * delta;
    if (!s.arc) {
      raw.push_back(NcSeg::line(a, b));
    } else {
      // An arc turning left has its centre on the left: moving left shrinks it. Past its centre
      // it comes out on the far side, turned half round; such pieces are dropped later.
      const double rr = s.sw > 0 ? s.r - delta : s.r + delta;
      if (std::fabs(rr) > tiny) {
        NcSeg o = rr > 0 ? NcSeg::arcOf(s.c, rr, s.a0, s.sw) : NcSeg::arcOf(s.c, -rr, s.a0 + Pi, s.sw);
        o.p0 = a;
        o.p1 = o.fullCircle() ? a : b;
        raw.push_back(o);
      }
    }
    const NcSeg& next = loop[(i + 1) % n];
    const NcPt corner = (s.p1 + next.p0) * 0.5;
    const NcPt t1 = s.tangent(1), t2 = next.tangent(0);
    const NcPt c = next.p0 + leftNormal(t2) * delta;
    if (ncDist(b, c) <= tiny) continue;
    double turn = std::atan2(ncCross(t1, t2), ncDot(t1, t2));
    if (std::fabs(turn) < 1e-12) {
      raw.push_back(NcSeg::line(b, c));
      continue;
    }
    // A reversal goes round the corner on the side away from the offset.
    if (std::fabs(turn) > Pi - 1e-9) turn = delta > 0 ? -Pi : Pi;
    NcSeg j = NcSeg::arcOf(corner, d, ncAngle(corner, b), turn);
    j.p0 = b;
    j.p1 = c;
    raw.push_back(j);
  }
  for (std::size_t k = 0; k + 1 < raw.size(); ++k) raw[k + 1].p0 = raw[k].p1;
  if (!raw.empty()) raw.front().p0 = raw.back().p1;
  return raw;
}

// Where the moved path crosses itself, away from the joints of neighbours (which touch there by
// construction).
std::vector<Split> selfCrossings(const std::vector<NcSeg>& raw, double eps, double joint,
                                 Nodes& nodes) {
  const int m = static_cast<int>(raw.size());
  std::vector<Box> boxes(raw.size());
  for (std::size_t k = 0; k < raw.size(); ++k) boxes[k] = boxOf(raw[k]);
  std::vector<int> order(raw.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return boxes[static_cast<std::size_t>(a)].x0 < boxes[static_cast<std::size_t>(b)].x0;
  });
  std::vector<Split> splits;
  std::vector<NcCrossing> found;
  for (std::size_t u = 0; u < order.size(); ++u) {
    const int ia = order[u];
    const Box& ba = boxes[static_cast<std::size_t>(ia)];
    for (std::size_t v = u + 1; v < order.size(); ++v) {
      const int ib = order[v];
      const Box& bb = boxes[static_cast<std::size_t>(ib)];
      if (bb.x0 > ba.x1 + eps) break;
      if (bb.y0 > ba.y1 + eps || bb.y1 < ba.y0 - eps) continue;
      const int i = std::min(ia, ib), j = std::max(ia, ib);
      found.clear();
      ncCrossings(raw[static_cast<std::size_t>(i)], raw[static_cast<std::size_t>(j)], eps, found);
      for (const NcCrossing& c : found) {
        if (j == i + 1 && ncDist(c.p, raw[static_cast<std::size_t>(j)].p0) < joint) continue;
        if (i == 0 && j == m - 1 && ncDist(c.p, raw[0].p0) < joint) continue;
        const int node = nodes.add();
        splits.push_back({i, c.ta, c.p, node});
        splits.push_back({j, c.tb, c.p, node});
      }
    }
  }
  return splits;
}

// The pieces between the crossings, each knowing the nodes at its ends.
std::vector<Piece> cutAtCrossings(const std::vector<NcSeg>& raw, std::vector<Split>& splits,
                                  double merge, Nodes& nodes) {
  const int m = static_cast<int>(raw.size());
  for (const Split& s : splits) {
    const NcSeg& seg = raw[static_cast<std::size_t>(s.seg)];
    if (ncDist(s.p, seg.p0) < merge) nodes.unite(s.node, s.seg);
    if (ncDist(s.p, seg.p1) < merge) nodes.unite(s.node, (s.seg + 1) % m);
  }
  std::sort(splits.begin(), splits.end(), [](const Split& a, const Split& b) {
    return a.seg != b.seg ? a.seg < b.seg : a.t < b.t;
  });
  for (std::size_t k = 0; k + 1 < splits.size(); ++k)
    if (splits[k].seg == splits[k + 1].seg && ncDist(splits[k].p, splits[k + 1].p) < merge)
      nodes.unite(splits[k].node, splits[k + 1].node);

  std::vector<Piece> pieces;
  std::vector<Split> bounds;
  std::size_t next = 0;
  for (int i = 0; i < m; ++i) {
    const NcSeg& seg = raw[static_cast<std::size_t>(i)];
    bounds.clear();
    bounds.push_back({i, 0.0, seg.p0, i});
    while (next < splits.size() && splits[next].seg == i) bounds.push_back(splits[next++]);
    bounds.push_back({i, 1.0, seg.p1, (i + 1) % m});
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
      const Split& a = bounds[k];
      const Split& b = bounds[k + 1];
      const int from = nodes.find(a.node), to = nodes.find(b.node);
      // Nothing between two crossings at one point.
      if (from == to && (b.t - a.t) * seg.length() < merge) continue;
      pieces.push_back({seg.piece(a.t, b.t, a.p, b.p), i, a.t, b.t, from, to});
    }
  }
  return pieces;
}

// Joins the pieces end to start into closed loops. Where a chain comes back to a node it passed,
// the cycle since then is a loop of its own and the chain goes on from there; at a dead end it
// goes back to try another way, leaving over the pieces that lead nowhere (slivers at crossings
// that rounding made ambiguous).
void joinPieces(const std::vector<Piece>& pieces, int nodeCount,
                std::vector<std::vector<int>>& loops, bool& leftOver) {
  std::vector<int> order(pieces.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return pieces[static_cast<std::size_t>(a)].from < pieces[static_cast<std::size_t>(b)].from;
  });
  std::vector<char> used(pieces.size(), 0);
  auto outgoing = [&](int node) -> int {
    auto it = std::lower_bound(order.begin(), order.end(), node, [&](int p, int n) {
      return pieces[static_cast<std::size_t>(p)].from < n;
    });
    for (; it != order.end() && pieces[static_cast<std::size_t>(*it)].from == node; ++it)
      if (!used[static_cast<std::size_t>(*it)]) return *it;
    return -1;
  };
  auto from = [&](int piece) { return pieces[static_cast<std::size_t>(piece)].from; };
  // node -> index in the chain of the piece that leaves it
  std::vector<int> leaves(static_cast<std::size_t>(nodeCount), -1);
  leftOver = false;
  std::vector<int> chain;
  for (std::size_t first = 0; first < pieces.size(); ++first) {
    if (used[first]) continue;
    chain.assign(1, static_cast<int>(first));
    used[first] = 1;
    leaves[static_cast<std::size_t>(pieces[first].from)] = 0;
    int at = pieces[first].to;
    while (!chain.empty()) {
      const int back = leaves[static_cast<std::size_t>(at)];
      if (back >= 0) {
        loops.emplace_back(chain.begin() + back, chain.end());
        for (std::size_t k = static_cast<std::size_t>(back); k < chain.size(); ++k)
          leaves[static_cast<std::size_t>(from(chain[k]))] = -1;
        chain.resize(static_cast<std::size_t>(back));
        continue;
      }
      const int q = outgoing(at);
      if (q < 0) {
        // A dead end: the last piece is a sliver; go back and try another way.
        leftOver = true;
        at = from(chain.back());
        leaves[static_cast<std::size_t>(at)] = -1;
        chain.pop_back();
        continue;
      }
      leaves[static_cast<std::size_t>(at)] = static_cast<int>(chain.size());
      used[static_cast<std::size_t>(q)] = 1;
      chain.push_back(q);
      at = pieces[static_cast<std::size_t>(q)].to;
    }
  }
}

// A chain of pieces as a loop: neighbouring pieces of one moved segment become one segment
// again, and the loop starts at the joint nearest to `start`.
NcLoop loopOf(const std::vector<Piece>& pieces, const std::vector<int>& chain,
              const std::vector<NcSeg>& raw, NcPt start, double& startDistance) {
  std::vector<Piece> merged;
  for (int k : chain) {
    const Piece& p = pieces[static_cast<std::size_t>(k)];
    if (!merged.empty() && merged.back().src == p.src && merged.back().to == p.from &&
        p.t0 >= merged.back().t1 - 1e-9) {
      Piece& b = merged.back();
      b.s = raw[static_cast<std::size_t>(p.src)].piece(b.t0, p.t1, b.s.p0, p.s.p1);
      b.t1 = p.t1;
      b.to = p.to;
    } else {
      merged.push_back(p);
    }
  }
  NcLoop loop;
  loop.reserve(merged.size());
  for (const Piece& p : merged) loop.push_back(p.s);
  // Pieces meet at nodes that may join crossings found a rounding apart: a line takes the point
  // of its neighbour, two arcs meet half way (both points lie on the path, so the middle does).
  for (std::size_t k = 0; k < loop.size(); ++k) {
    NcSeg& a = loop[k];
    NcSeg& b = loop[(k + 1) % loop.size()];
    if (!b.arc) b.p0 = a.p1;
    else if (!a.arc) a.p1 = b.p0;
    else a.p1 = b.p0 = (a.p1 + b.p0) * 0.5;
  }
  std::size_t best = 0;
  startDistance = INFINITY;
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const double dk = ncDist(loop[k].p0, start);
    if (dk < startDistance) startDistance = dk, best = k;
  }
  std::rotate(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(best), loop.end());
  return loop;
}

double loopScale(const NcLoop& loop) {
  double s = 1;
  for (const NcSeg& seg : loop) {
    double x0, y0, x1, y1;
    seg.box(x0, y0, x1, y1);
    s = std::max({s, std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)});
  }
  return s;
}

}  // namespace

NcOffsetResult ncOffsetLoop(const NcLoop& input, double d, bool outside) {
  NcOffsetResult res;
  NcLoop loop;
  loop.reserve(input.size());
  for (const NcSeg& s : input)
    if (s.length() > 1e-12) loop.push_back(s);
  if (!(d > 0)) {
    res.status = NcOffsetStatus::Done;
    res.loops.push_back(input);
    return res;
  }
  const double area = ncArea(loop);
  if (loop.empty() || !(std::fabs(area) > 1e-12)) return res;
  const bool ccw = area > 0;
  // Outside of a counter-clockwise loop is on its right.
  const double delta = outside == ccw ? -d : d;
  const double scale = loopScale(loop);
  const double tiny = 1e-12 * scale;

  if (loop.size() == 1 && loop[0].fullCircle()) {
    const NcSeg& s = loop[0];
    const double rr = s.sw > 0 ? s.r - delta : s.r + delta;
    if (rr <= 1e-9 * scale) return res;
    res.status = NcOffsetStatus::Done;
    res.loops.push_back({NcSeg::arcOf(s.c, rr, s.a0, s.sw)});
    return res;
  }

  const double gap = snapJoints(loop);
  const double eps = 1e-9 * scale;
  // Neighbouring moved segments touch at their joint; a crossing found that near it is that
  // touch, blurred by rounding.
  const double joint = 1e-4 * std::max(1.0, scale / 1000.0);
  // Crossings closer than this are one node of the path.
  const double merge = 1e-8 * scale;
  const double keep = d - (1e-9 * scale + 2 * gap);

  std::vector<NcSeg> raw = movedPath(loop, delta, tiny);
  if (raw.empty()) return res;
  Nodes nodes;
  for (std::size_t k = 0; k < raw.size(); ++k) nodes.add();
  std::vector<Split> splits = selfCrossings(raw, eps, joint, nodes);
  std::vector<Piece> pieces = cutAtCrossings(raw, splits, merge, nodes);

  NearIndex near(loop, d);
  std::vector<Piece> valid;
  valid.reserve(pieces.size());
  for (Piece& p : pieces)
    if (!near.closer(p.s.at(0.5), keep)) valid.push_back(p);
  if (valid.empty()) return res;

  std::vector<std::vector<int>> chains;
  bool leftOver = false;
  joinPieces(valid, static_cast<int>(nodes.parent.size()), chains, leftOver);
  const NcPt start = raw.front().p0;
  std::vector<std::pair<double, NcLoop>> kept;
  for (const std::vector<int>& chain : chains) {
    double dist = 0;
    NcLoop l = loopOf(valid, chain, raw, start, dist);
    const double a = ncArea(l);
    // A loop that runs the other way round encloses what the tool cannot reach (the inside of
    // a cavity whose mouth is narrower than the tool).
    if ((a > 0) != ccw || std::fabs(a) <= 1e-9 * scale) continue;
    kept.emplace_back(dist, std::move(l));
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& k : kept) res.loops.push_back(std::move(k.second));
  if (!res.loops.empty()) res.status = NcOffsetStatus::Done;
  else if (leftOver) res.status = NcOffsetStatus::Failed;
  return res;
}

std::vector<int> ncNestingDepths(const std::vector<NcLoop>& loops) {
  auto scaled = [](double v, bool up) {
    double s = up ? std::ceil(v * 1000.0) : std::floor(v * 1000.0);
    return static_cast<std::int32_t>(std::clamp(s, static_cast<double>(INT_MIN + 1),
                                                static_cast<double>(INT_MAX - 1)));
  };
  std::vector<NBoxTree::Box> boxes(loops.size());
  for (std::size_t k = 0; k < loops.size(); ++k) {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const NcSeg& s : loops[k]) {
      double a, b, c, d;
      s.box(a, b, c, d);
      x0 = std::min(x0, a), y0 = std::min(y0, b), x1 = std::max(x1, c), y1 = std::max(y1, d);
    }
    if (loops[k].empty()) x0 = y0 = x1 = y1 = 0;
    boxes[k] = {scaled(x0, false), scaled(y0, false), scaled(x1, true), scaled(y1, true)};
  }
  NBoxTree tree(boxes);
  std::vector<int> depth(loops.size(), 0);
  std::vector<std::int32_t> holders;
  for (std::size_t k = 0; k < loops.size(); ++k) {
    if (loops[k].empty()) continue;
    holders.clear();
    tree.holders(boxes[k], holders);
    const NcPt p = loops[k].front().at(0.5);
    for (std::int32_t h : holders) {
      if (static_cast<std::size_t>(h) == k || loops[static_cast<std::size_t>(h)].empty()) continue;
      if (ncInside(loops[static_cast<std::size_t>(h)], p)) ++depth[k];
    }
  }
  return depth;
}
