#include "sortbound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "fonts/ntext.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

struct P {
  double x, y;
  std::int32_t node;
};

// One run of the path: node 0 is where it starts, nodes 1..n the contours.
struct Graph {
  std::vector<P> pts;
  std::int32_t nodes = 1;
  std::vector<std::pair<std::int32_t, std::int32_t>> joined;  // the two ends of a contour
  long long contours = 0;
};

double dist(const P& a, const P& b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool same(float ax, float ay, float bx, float by, float t) {
  return NMath::equalTol(ax, bx, t) && NMath::equalTol(ay, by, t);
}

bool isText(const NElement& e) { return e.typeCode() == static_cast<int>(TEXT); }

P startOf(const NElement& e) {
  float x = e.x1, y = e.y1;
  if (isText(e)) TextStart(e, x, y);
  return P{x, y, 0};
}
P endOf(const NElement& e) {
  if (!isText(e)) return P{e.x2, e.y2, 0};
  float x = 0, y = 0;
  TextEnd(e, x, y);
  return P{x, y, 0};
}

// The points of the contour first..last (visible elements): every vertex of a closed chain,
// else both ends; true for a closed chain.
bool contourPoints(const NGraphic& g, int first, int last, float tol, std::vector<P>& out) {
  bool closed = last > first;
  for (int k = first; k <= last && closed; ++k) {
    const NElement& e = g.el(k);
    const int t = e.typeCode();
    closed = (t == static_cast<int>(LINE) || t == static_cast<int>(ARC)) && (e.flags & CONTBEG) && (e.flags & CONTEND);
    const NElement& next = g.el(k < last ? k + 1 : first);
    closed = closed && same(e.x2, e.y2, next.x1, next.y1, tol);
  }
  if (closed) {
    for (int k = first; k <= last; ++k) out.push_back(startOf(g.el(k)));
  } else {
    out.push_back(startOf(g.el(first)));
    out.push_back(endOf(g.el(last)));
  }
  return closed;
}

std::vector<Graph> cutGraphs(const NGraphic& g, float tol, bool byLayer) {
  std::vector<Graph> graphs(1);
  graphs[0].pts.push_back(P{0.0, 0.0, 0});
  std::vector<int> visible;
  for (int i = 0; i < g.elCount; ++i)
    if (g.el(i).flags & VISIBLE) visible.push_back(i);
  std::vector<P> pts;
  for (std::size_t a = 0; a < visible.size();) {
    const NElement& head = g.el(visible[a]);
    std::size_t b = a + 1;
    while (b < visible.size() && visible[b] == visible[b - 1] + 1 && g.el(visible[b]).Contour == head.Contour &&
           (!byLayer || g.el(visible[b]).Layernumber == head.Layernumber))
      ++b;
    if (byLayer && a > 0 && g.el(visible[a - 1]).Layernumber != head.Layernumber) {
      // A new run of layers starts where the last one ended: at some point of it.
      Graph next;
      for (const P& p : graphs.back().pts)
        if (p.node > 0) next.pts.push_back(P{p.x, p.y, 0});
      graphs.push_back(std::move(next));
    }
    Graph& graph = graphs.back();
    pts.clear();
    const bool closed = contourPoints(g, visible[a], visible[b - 1], tol, pts);
    ++graph.contours;
    if (closed || (pts[0].x == pts[1].x && pts[0].y == pts[1].y)) {
      // One node: entered and left at the same point.
      const std::size_t m = closed ? pts.size() : 1;
      for (std::size_t k = 0; k < m; ++k) pts[k].node = graph.nodes, graph.pts.push_back(pts[k]);
      ++graph.nodes;
    } else {
      // Entered at one end and left at the other: a node for each, joined by a link of no cost
      // that every path takes.
      for (P& p : pts) p.node = graph.nodes++, graph.pts.push_back(p);
      graph.joined.emplace_back(graph.nodes - 2, graph.nodes - 1);
    }
    a = b;
  }
  return graphs;
}

class UnionFind {
 public:
  explicit UnionFind(std::size_t n) : up_(n) { std::iota(up_.begin(), up_.end(), 0); }
  std::int32_t find(std::int32_t a) {
    while (up_[static_cast<std::size_t>(a)] != a) {
      std::int32_t& u = up_[static_cast<std::size_t>(a)];
      u = up_[static_cast<std::size_t>(u)];
      a = u;
    }
    return a;
  }
  bool unite(std::int32_t a, std::int32_t b) {
    a = find(a), b = find(b);
    if (a == b) return false;
    up_[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    return true;
  }

 private:
  std::vector<std::int32_t> up_;
};

// A k-d tree of the points of one graph: the nearest other nodes of a point, and the nearest
// point of another component under penalised distances.
class Tree {
 public:
  explicit Tree(std::vector<P>& pts) : p_(pts) {
    nodes_.reserve(2 * pts.size() / Leaf + 2);
    build(0, static_cast<std::uint32_t>(pts.size()));
  }

  // The weight of a minimum spanning tree of the nodes under the distances
  // d(p, q) + pen[node p] + pen[node q] (Boruvka's method); each node's links counted in degree.
  //
  // Every point keeps the nearest point of another component that it found, with its value: as
  // the components only grow, the value stays a lower bound of what the point can offer, and
  // the point itself stays the answer while it lies in another component. So a round searches
  // only for points that lost their answer and may still beat their component's best link.
  double spanningTree(std::int32_t nodes, const std::vector<std::pair<std::int32_t, std::int32_t>>& joined,
                      const std::vector<double>& pen, std::vector<int>& degree) {
    pen_ = &pen;
    for (std::size_t n = nodes_.size(); n-- > 0;) {
      Node& t = nodes_[n];
      if (t.left < 0) {
        t.minPen = Inf;
        for (std::uint32_t i = t.lo; i < t.hi; ++i) t.minPen = std::min(t.minPen, pen[static_cast<std::size_t>(p_[i].node)]);
      } else {
        t.minPen = std::min(nodes_[static_cast<std::size_t>(t.left)].minPen, nodes_[static_cast<std::size_t>(t.right)].minPen);
      }
    }
    const std::size_t np = p_.size(), nn = static_cast<std::size_t>(nodes);
    UnionFind uf(nn);
    comp_.assign(nn, 0);
    std::vector<double> low(np, -Inf), bestValue(nn);
    std::vector<std::int32_t> answer(np, -1), bestA(nn), bestB(nn);
    double total = 0.0;
    std::int32_t parts = nodes;
    for (const auto& [a, b] : joined) {
      if (!uf.unite(a, b)) continue;
      total += pen[static_cast<std::size_t>(a)] + pen[static_cast<std::size_t>(b)];
      ++degree[static_cast<std::size_t>(a)], ++degree[static_cast<std::size_t>(b)];
      --parts;
    }
    while (parts > 1) {
      for (std::size_t v = 0; v < nn; ++v) comp_[v] = uf.find(static_cast<std::int32_t>(v));
      markComponents();
      std::fill(bestValue.begin(), bestValue.end(), Inf);
      std::fill(bestA.begin(), bestA.end(), -1);
      auto offer = [&](std::size_t i, double value, std::int32_t to) {
        const std::size_t c = static_cast<std::size_t>(comp_[static_cast<std::size_t>(p_[i].node)]);
        if (value < bestValue[c]) bestValue[c] = value, bestA[c] = p_[i].node, bestB[c] = to;
      };
      for (std::size_t i = 0; i < np; ++i) {
        const std::int32_t a = answer[i];
        if (a >= 0 && comp_[static_cast<std::size_t>(p_[static_cast<std::size_t>(a)].node)] != comp_[static_cast<std::size_t>(p_[i].node)])
          offer(i, low[i], p_[static_cast<std::size_t>(a)].node);
        else
          answer[i] = -1;
      }
      for (std::size_t i = 0; i < np; ++i) {
        const std::int32_t c = comp_[static_cast<std::size_t>(p_[i].node)];
        const double limit = bestValue[static_cast<std::size_t>(c)];
        if (answer[i] >= 0 || low[i] >= limit) continue;
        const double own = pen[static_cast<std::size_t>(p_[i].node)];
        double best = limit - own;
        std::int32_t to = -1;
        other(0, p_[i], c, best, to);
        if (to < 0) {
          low[i] = limit;  // nothing below the component's best
          continue;
        }
        low[i] = best + own, answer[i] = to;
        offer(i, low[i], p_[static_cast<std::size_t>(to)].node);
      }
      std::int32_t merged = 0;
      for (std::size_t c = 0; c < nn; ++c) {
        const std::int32_t a = bestA[c], b = bestB[c];
        if (a < 0 || !uf.unite(a, b)) continue;
        total += bestValue[c];
        ++degree[static_cast<std::size_t>(a)], ++degree[static_cast<std::size_t>(b)];
        ++merged;
      }
      if (merged == 0) break;
      parts -= merged;
    }
    return total;
  }

 private:
  static constexpr std::uint32_t Leaf = 8;
  struct Node {
    double x0, y0, x1, y1;
    std::uint32_t lo, hi;
    std::int32_t left = -1, right = -1;
    double minPen = 0.0;
    std::int32_t comp = -1;  // the component of every point below, or -1
  };

  std::int32_t build(std::uint32_t lo, std::uint32_t hi) {
    const std::int32_t at = static_cast<std::int32_t>(nodes_.size());
    nodes_.push_back(Node{Inf, Inf, -Inf, -Inf, lo, hi});
    Node box = nodes_.back();
    for (std::uint32_t i = lo; i < hi; ++i) {
      box.x0 = std::min(box.x0, p_[i].x), box.y0 = std::min(box.y0, p_[i].y);
      box.x1 = std::max(box.x1, p_[i].x), box.y1 = std::max(box.y1, p_[i].y);
    }
    if (hi - lo > Leaf) {
      const bool byY = box.y1 - box.y0 > box.x1 - box.x0;
      const std::uint32_t mid = lo + (hi - lo) / 2;
      std::nth_element(p_.begin() + lo, p_.begin() + mid, p_.begin() + hi,
                       [byY](const P& a, const P& b) { return byY ? a.y < b.y : a.x < b.x; });
      box.left = build(lo, mid);
      box.right = build(mid, hi);
    }
    nodes_[static_cast<std::size_t>(at)] = box;
    return at;
  }

  static double boxDistance(const Node& n, const P& q) {
    const double dx = std::max({n.x0 - q.x, 0.0, q.x - n.x1}), dy = std::max({n.y0 - q.y, 0.0, q.y - n.y1});
    return std::sqrt(dx * dx + dy * dy);
  }

  void markComponents() {
    for (std::size_t n = nodes_.size(); n-- > 0;) {
      Node& t = nodes_[n];
      if (t.left < 0) {
        t.comp = comp_[static_cast<std::size_t>(p_[t.lo].node)];
        for (std::uint32_t i = t.lo + 1; i < t.hi && t.comp >= 0; ++i)
          if (comp_[static_cast<std::size_t>(p_[i].node)] != t.comp) t.comp = -1;
      } else {
        const std::int32_t a = nodes_[static_cast<std::size_t>(t.left)].comp;
        t.comp = a == nodes_[static_cast<std::size_t>(t.right)].comp ? a : -1;
      }
    }
  }

  // The nearest point to q outside component c under d + the point's penalty, if below best:
  // its index in to.
  void other(std::int32_t at, const P& q, std::int32_t c, double& best, std::int32_t& to) const {
    const Node& n = nodes_[static_cast<std::size_t>(at)];
    if (n.comp == c || boxDistance(n, q) + n.minPen >= best) return;
    if (n.left < 0) {
      for (std::uint32_t i = n.lo; i < n.hi; ++i) {
        const P& p = p_[i];
        if (comp_[static_cast<std::size_t>(p.node)] == c) continue;
        const double v = dist(p, q) + (*pen_)[static_cast<std::size_t>(p.node)];
        if (v < best) best = v, to = static_cast<std::int32_t>(i);
      }
      return;
    }
    std::int32_t a = n.left, b = n.right;
    if (boxDistance(nodes_[static_cast<std::size_t>(b)], q) < boxDistance(nodes_[static_cast<std::size_t>(a)], q)) std::swap(a, b);
    other(a, q, c, best, to);
    other(b, q, c, best, to);
  }

  std::vector<P>& p_;
  std::vector<Node> nodes_;
  std::vector<std::int32_t> comp_;
  const std::vector<double>* pen_ = nullptr;
};

// The bound of a path from node 0 through every node under penalties pen, given the weight of
// a minimum spanning tree under them: every such path is a spanning tree, in which node 0 and the
// last node have one link and the others two.
double pathBound(double tree, const std::vector<double>& pen) {
  double sum = 0.0, least = Inf;
  for (std::size_t v = 0; v < pen.size(); ++v) {
    sum += pen[v];
    if (v > 0) least = std::min(least, pen[v]);
  }
  return tree - 2.0 * sum + pen[0] + (pen.size() > 1 ? least : 0.0);
}

// The bound of one graph after `iterations` subgradient steps; tree: the bound without penalties.
double graphBound(Graph& graph, int iterations, double& tree) {
  const std::size_t n = static_cast<std::size_t>(graph.nodes);
  if (n < 2) return tree = 0.0;
  Tree kd(graph.pts);
  std::vector<double> pen(n, 0.0);
  std::vector<int> degree(n);
  tree = kd.spanningTree(graph.nodes, graph.joined, pen, degree);
  // Subgradient steps: a node with more than two links in the tree gets a higher penalty.
  std::vector<double> g(n, 0.0), lastG(n, 0.0);
  double best = tree, lambda = 1.0;
  int stale = 0;
  for (int it = 0; it < iterations; ++it) {
    std::fill(degree.begin(), degree.end(), 0);
    const double value = pathBound(kd.spanningTree(graph.nodes, graph.joined, pen, degree), pen);
    if (value > best) best = value, stale = 0;
    else if (++stale >= 3) lambda /= 2, stale = 0;
    std::size_t least = 1;
    for (std::size_t v = 2; v < n; ++v)
      if (pen[v] < pen[least]) least = v;
    double norm = 0.0;
    for (std::size_t v = 0; v < n; ++v) {
      const int want = v == 0 || v == least ? 1 : 2;
      g[v] = 0.7 * (degree[v] - want) + 0.3 * lastG[v];
      lastG[v] = degree[v] - want;
      norm += g[v] * g[v];
    }
    if (norm == 0.0) break;
    // Steps towards a value a tenth above the best so far (Polyak's rule with a guessed target).
    const double target = 1.1 * best;
    const double step = lambda * std::max(target - value, 0.0) / norm;
    if (step <= 0.0) break;
    for (std::size_t v = 0; v < n; ++v) pen[v] += step * g[v];
  }
  return best;
}

}  // namespace

TravelBound travelLowerBound(const NGraphic& g, float tol, bool byLayer, int iterations) {
  TravelBound bound;
  std::vector<Graph> graphs = cutGraphs(g, tol, byLayer);
  for (Graph& graph : graphs) {
    bound.nodes += graph.contours;
    for (const P& q : graph.pts) bound.points += q.node > 0 ? 1 : 0;
    double tree = 0.0;
    bound.value += graphBound(graph, iterations, tree);
    bound.tree += tree;
  }
  return bound;
}
