#include "nc/ncentrytree.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "store/nmath.h"

namespace {
constexpr std::uint32_t LeafSize = 8;
}

NEntryTree::NEntryTree(std::vector<Point> points, bool live) {
  const std::size_t n = points.size();
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  points_ = std::move(points);
  // Build on an index permutation, then lay the points out in tree order.
  std::vector<Point> original = points_;
  slotOf_.assign(n, 0);
  live_.assign(n, live ? 1 : 0);
  leafOf_.assign(n, -1);
  nodes_.reserve(2 * n / LeafSize + 2);
  // The recursive build sorts `order` in place; points_ follows it.
  struct Frame {
    std::uint32_t lo, hi;
    std::int32_t parent;
    bool leftChild;
  };
  std::vector<Frame> stack;
  if (n > 0) stack.push_back({0, static_cast<std::uint32_t>(n), -1, false});
  while (!stack.empty()) {
    Frame f = stack.back();
    stack.pop_back();
    Node node;
    node.lo = f.lo, node.hi = f.hi, node.parent = f.parent;
    node.x0 = node.y0 = 0, node.x1 = node.y1 = 0;
    bool firstPoint = true;
    for (std::uint32_t k = f.lo; k < f.hi; ++k) {
      const Point& p = original[order[k]];
      if (firstPoint) {
        node.x0 = node.x1 = p.x, node.y0 = node.y1 = p.y;
        firstPoint = false;
      }
      node.x0 = std::min(node.x0, p.x), node.x1 = std::max(node.x1, p.x);
      node.y0 = std::min(node.y0, p.y), node.y1 = std::max(node.y1, p.y);
    }
    node.alive = live ? static_cast<std::int32_t>(f.hi - f.lo) : 0;
    const std::int32_t self = static_cast<std::int32_t>(nodes_.size());
    nodes_.push_back(node);
    if (f.parent >= 0) {
      Node& parent = nodes_[static_cast<std::size_t>(f.parent)];
      (f.leftChild ? parent.left : parent.right) = self;
    }
    if (f.hi - f.lo <= LeafSize) continue;
    // Split at the median of the wider side.
    const bool alongX = node.x1 - node.x0 >= node.y1 - node.y0;
    const std::uint32_t mid = f.lo + (f.hi - f.lo) / 2;
    std::nth_element(order.begin() + f.lo, order.begin() + mid, order.begin() + f.hi,
                     [&](std::uint32_t a, std::uint32_t b) {
                       return alongX ? original[a].x < original[b].x : original[a].y < original[b].y;
                     });
    stack.push_back({mid, f.hi, self, false});
    stack.push_back({f.lo, mid, self, true});
  }
  for (std::uint32_t k = 0; k < n; ++k) {
    points_[k] = original[order[k]];
    slotOf_[order[k]] = k;
  }
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node& node = nodes_[i];
    if (node.left >= 0) continue;
    for (std::uint32_t k = node.lo; k < node.hi; ++k) leafOf_[k] = static_cast<std::int32_t>(i);
  }
}

void NEntryTree::setLive(std::uint32_t slot, bool on) {
  if ((live_[slot] != 0) == on) return;
  live_[slot] = on ? 1 : 0;
  for (std::int32_t i = leafOf_[slot]; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent)
    nodes_[static_cast<std::size_t>(i)].alive += on ? 1 : -1;
}

float NEntryTree::boxDistance(const Node& n, float px, float py) const {
  float qx = std::clamp(px, n.x0, n.x1), qy = std::clamp(py, n.y0, n.y1);
  return NMath::distance(px, py, qx, qy);
}

bool NEntryTree::nearest(float px, float py, std::uint32_t& slot) const {
  if (nodes_.empty() || nodes_[0].alive == 0) return false;
  bool found = false;
  float bestD = 0.0f;
  std::uint32_t bestKey = 0;
  std::vector<std::pair<std::int32_t, float>> stack;
  stack.reserve(64);
  stack.emplace_back(0, boxDistance(nodes_[0], px, py));
  while (!stack.empty()) {
    auto [i, lb] = stack.back();
    stack.pop_back();
    const Node& node = nodes_[static_cast<std::size_t>(i)];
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
    float da = a.alive ? boxDistance(a, px, py) : 0.0f;
    float db = b.alive ? boxDistance(b, px, py) : 0.0f;
    // The nearer child goes on top of the stack, so it is searched first.
    if (da <= db) {
      if (b.alive) stack.emplace_back(node.right, db);
      if (a.alive) stack.emplace_back(node.left, da);
    } else {
      if (a.alive) stack.emplace_back(node.left, da);
      if (b.alive) stack.emplace_back(node.right, db);
    }
  }
  return found;
}
