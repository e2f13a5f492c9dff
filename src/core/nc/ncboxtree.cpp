/*
 * A static k-d tree over four-dimensional keys built from boxes, used to answer "which boxes hold
 * this one". The constructor reorders a permutation in place with nth_element, splitting every
 * range longer than LeafSize at its median along the widest dimension. Each node records the
 * per-dimension minimum and maximum of its keys. holders walks the nodes with an explicit stack:
 * it drops subtrees that cannot contain a match and scans the keys of a node once it is a leaf or
 * lies entirely within the query.
 */
#include "nc/ncboxtree.h"

#include <algorithm>
#include <numeric>

namespace {
constexpr std::uint32_t LeafSize = 8;
}

NBoxTree::Key NBoxTree::keyOf(const Box& b) {
  // 64-bit keys keep the negation of INT32_MIN from overflowing; negating x1 and y1 turns "holds"
  // into "every component is at most".
  return {b.x0, b.y0, -static_cast<std::int64_t>(b.x1), -static_cast<std::int64_t>(b.y1)};
}

NBoxTree::NBoxTree(const std::vector<Box>& boxes) {
  const std::size_t n = boxes.size();
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::vector<Key> keys(n);
  for (std::size_t i = 0; i < n; ++i) keys[i] = keyOf(boxes[i]);

  struct Frame {
    std::uint32_t first, last;
    std::int32_t parent;
    bool leftChild;
  };
  std::vector<Frame> stack;
  // An empty set builds no nodes, and holders then returns at once.
  if (n > 0) stack.push_back({0, static_cast<std::uint32_t>(n), -1, false});
  nodes_.reserve(2 * n / LeafSize + 2);
  while (!stack.empty()) {
    Frame f = stack.back();
    stack.pop_back();
    Node node;
    node.first = f.first, node.last = f.last;
    node.lo = node.hi = keys[order[f.first]];
    for (std::uint32_t k = f.first + 1; k < f.last; ++k) {
      const Key& key = keys[order[k]];
      for (int d = 0; d < 4; ++d) {
        node.lo[d] = std::min(node.lo[d], key[d]);
        node.hi[d] = std::max(node.hi[d], key[d]);
      }
    }
    const std::int32_t self = static_cast<std::int32_t>(nodes_.size());
    nodes_.push_back(node);
    if (f.parent >= 0) {
      // Taken after the push_back, so a reallocation of nodes_ cannot leave this reference
      // dangling.
      Node& parent = nodes_[static_cast<std::size_t>(f.parent)];
      (f.leftChild ? parent.left : parent.right) = self;
    }
    if (f.last - f.first <= LeafSize) continue;
    int axis = 0;
    // The split uses the dimension with the widest spread of keys in the range.
    for (int d = 1; d < 4; ++d)
      if (node.hi[d] - node.lo[d] > node.hi[axis] - node.lo[axis]) axis = d;
    const std::uint32_t mid = f.first + (f.last - f.first) / 2;
    std::nth_element(order.begin() + f.first, order.begin() + mid, order.begin() + f.last,
                     [&](std::uint32_t a, std::uint32_t b) { return keys[a][axis] < keys[b][axis]; });
    stack.push_back({mid, f.last, self, false});
    // The left half is pushed last so it is built next; each child links itself into its parent by
    // index.
    stack.push_back({f.first, mid, self, true});
  }
  // Keys and names are stored in the permuted order, so every node's [first, last) is one
  // contiguous run.
  keys_.resize(n);
  names_.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    keys_[k] = keys[order[k]];
    names_[k] = static_cast<std::int32_t>(order[k]);
  }
}

void NBoxTree::holders(const Box& b, std::vector<std::int32_t>& out) const {
  if (nodes_.empty()) return;
  const Key q = keyOf(b);
  auto within = [&](const Key& k) {
    return k[0] <= q[0] && k[1] <= q[1] && k[2] <= q[2] && k[3] <= q[3];
  };
  std::vector<std::int32_t> stack{0};
  while (!stack.empty()) {
    const Node& node = nodes_[static_cast<std::size_t>(stack.back())];
    stack.pop_back();
    // lo is the smallest key below in each dimension; if it already exceeds q somewhere, no key
    // below can fit.
    if (!within(node.lo)) continue;
    if (node.left < 0 || within(node.hi)) {
      for (std::uint32_t k = node.first; k < node.last; ++k)
        if (within(keys_[k]) && keys_[k] != q) out.push_back(names_[k]);
      continue;
    }
    stack.push_back(node.left);
    stack.push_back(node.right);
  }
}
