/*
 * Builds a k-d tree once over a fixed set of points and then answers nearest-live-point queries
 * while points are switched on and off. Construction reorders the points into leaf ranges of at
 * most eight slots and records each slot's leaf, so setLive can walk from that leaf to the root
 * adjusting the live counts that nearest uses to skip subtrees with nothing live.
 */
#include "nc/ncentrytree.h"

#include <algorithm>
#include <utility>

#include "store/nmath.h"

namespace {
constexpr std::uint32_t LeafSize = 8;
}

NEntryTree::NEntryTree(NBigVector<Point> points, bool live) : points_(std::move(points)) {
  const std::uint32_t n = static_cast<std::uint32_t>(points_.size());
  live_.assign(n, live ? 1 : 0);
  leafOf_.assign(n, -1);
  // With no points there are no nodes; nearest then returns false and liveCount 0.
  if (n == 0) return;
  nodes_.reserve(2 * n / LeafSize + 2);
  // Top down: each node splits its points at the median of the wider side of its region (the
  // parent's region cut at the parent's median). The tight boxes follow bottom up.
  struct Frame {
    std::uint32_t lo, hi;
    std::int32_t parent;
    bool leftChild;
    float x0, y0, x1, y1;
  };
  float x0 = points_[0].x, x1 = x0, y0 = points_[0].y, y1 = y0;
  for (const Point& p : points_) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  // Frames are pushed right then left, so left subtrees are built first and every child gets a
  // larger node index than its parent.
  std::vector<Frame> stack{{0, n, -1, false, x0, y0, x1, y1}};
  while (!stack.empty()) {
    Frame f = stack.back();
    stack.pop_back();
    Node node;
    node.lo = f.lo, node.hi = f.hi, node.parent = f.parent;
    node.x0 = node.y0 = node.x1 = node.y1 = 0;
    node.alive = live ? static_cast<std::int32_t>(f.hi - f.lo) : 0;
    const std::int32_t self = static_cast<std::int32_t>(nodes_.size());
    nodes_.push_back(node);
    if (f.parent >= 0) {
      Node& parent = nodes_[static_cast<std::size_t>(f.parent)];
      (f.leftChild ? parent.left : parent.right) = self;
    }
    if (f.hi - f.lo <= LeafSize) {
      for (std::uint32_t k = f.lo; k < f.hi; ++k) leafOf_[k] = self;
      continue;
    }
    // The split follows the wider side of the frame's region, not of the tight box: a region 0..10
    // by 0..4 splits along x at the median point's x, left taking slots lo..mid and right mid..hi.
    const bool alongX = f.x1 - f.x0 >= f.y1 - f.y0;
    const std::uint32_t mid = f.lo + (f.hi - f.lo) / 2;
    std::nth_element(points_.begin() + f.lo, points_.begin() + mid, points_.begin() + f.hi,
                     [alongX](const Point& a, const Point& b) { return alongX ? a.x < b.x : a.y < b.y; });
    const float cut = alongX ? points_[mid].x : points_[mid].y;
    Frame left{f.lo, mid, self, true, f.x0, f.y0, f.x1, f.y1};
    Frame right{mid, f.hi, self, false, f.x0, f.y0, f.x1, f.y1};
    (alongX ? left.x1 : left.y1) = cut;
    (alongX ? right.x0 : right.y0) = cut;
    stack.push_back(right);
    stack.push_back(left);
  }
  // Children stand after their parents.
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    Node& node = nodes_[i];
    if (node.left < 0) {
      const Point& p = points_[node.lo];
      node.x0 = node.x1 = p.x, node.y0 = node.y1 = p.y;
      for (std::uint32_t k = node.lo + 1; k < node.hi; ++k) {
        const Point& q = points_[k];
        node.x0 = std::min(node.x0, q.x), node.x1 = std::max(node.x1, q.x);
        node.y0 = std::min(node.y0, q.y), node.y1 = std::max(node.y1, q.y);
      }
      continue;
    }
    const Node& a = nodes_[static_cast<std::size_t>(node.left)];
    const Node& b = nodes_[static_cast<std::size_t>(node.right)];
    node.x0 = std::min(a.x0, b.x0), node.x1 = std::max(a.x1, b.x1);
    node.y0 = std::min(a.y0, b.y0), node.y1 = std::max(a.y1, b.y1);
  }
}

void NEntryTree::setLive(std::uint32_t slot, bool on) {
  if ((live_[slot] != 0) == on) return;
  live_[slot] = on ? 1 : 0;
  // Every node on the path from the leaf to the root changes by one; the early return for an
  // unchanged state keeps these counts exact.
  for (std::int32_t i = leafOf_[slot]; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent)
    nodes_[static_cast<std::size_t>(i)].alive += on ? 1 : -1;
}

float NEntryTree::boxDistance(const Node& n, float px, float py) const {
  // Zero inside the box, otherwise the distance to the nearest point of the box, measured with the
  // same NMath::distance as the points.
  float qx = std::clamp(px, n.x0, n.x1), qy = std::clamp(py, n.y0, n.y1);
  return NMath::distance(px, py, qx, qy);
}

bool NEntryTree::nearest(float px, float py, std::uint32_t& slot) const {
  if (nodes_.empty() || nodes_[0].alive == 0) return false;
  bool found = false;
  float bestD = 0.0f;
  std::uint32_t bestKey = 0;
  // Each expanded node pops one entry and pushes at most two, so the stack holds at most one
  // waiting sibling per level plus one.
  std::pair<std::int32_t, float> stack[128];
  int top = 0;
  stack[top++] = {0, boxDistance(nodes_[0], px, py)};
  while (top > 0) {
    auto [i, lb] = stack[--top];
    const Node& node = nodes_[static_cast<std::size_t>(i)];
    // Pruning is strict: a box exactly at the best distance is still searched, since a point there
    // with a smaller key must win the tie.
    if (node.alive == 0 || (found && lb > bestD)) continue;
    if (node.left < 0) {
      for (std::uint32_t k = node.lo; k < node.hi; ++k) {
        if (!live_[k]) continue;
        const Point& p = points_[k];
        float d = NMath::distance(px, py, p.x, p.y);
        if (!found || d < bestD || (d == bestD && p.key < bestKey)) {
          found = true, bestD = d, bestKey = p.key, slot = k;
        }
      }
      continue;
    }
    const Node& a = nodes_[static_cast<std::size_t>(node.left)];
    const Node& b = nodes_[static_cast<std::size_t>(node.right)];
    // A child with no live point is not pushed, so its distance is never needed.
    float da = a.alive ? boxDistance(a, px, py) : 0.0f;
    float db = b.alive ? boxDistance(b, px, py) : 0.0f;
    // The nearer child goes on top of the stack, so it is searched first.
    if (da <= db) {
      if (b.alive) stack[top++] = {node.right, db};
      if (a.alive) stack[top++] = {node.left, da};
    } else {
      if (a.alive) stack[top++] = {node.left, da};
      if (b.alive) stack[top++] = {node.right, db};
    }
  }
  return found;
}
