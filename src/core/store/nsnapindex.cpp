/*
 * Builds and queries the snapping index over a store's elements. build records each element's
 * extent, grows it into a search box, and sets elements with non-finite boxes or unbounded picking
 * aside in always_. It orders the rest by the Morton code of their box centres and stacks bounding
 * boxes 16 to a node up to one root. query walks that tree with an explicit stack, sorts the hits
 * and merges always_ in, so callers get ascending indices. current compares the revision, count
 * and array pointer that build stored.
 */
#include "store/nsnapindex.h"

#include <algorithm>
#include <cmath>

#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

bool finite(const NSnapIndex::Box& b) {
  return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) &&
         std::isfinite(b.y1);
}

void widen(NSnapIndex::Box& b, float x, float y) {
  b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
  b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
}

void unite(NSnapIndex::Box& b, const NSnapIndex::Box& o) {
  widen(b, o.x0, o.y0);
  widen(b, o.x1, o.y1);
}

// Closed intervals: a box that only touches the query square still counts as meeting it.
bool meets(const NSnapIndex::Box& b, float x0, float y0, float x1, float y1) {
  return b.x0 <= x1 && x0 <= b.x1 && b.y0 <= y1 && y0 <= b.y1;
}

// Everything the searches measure of an element: extent, end points (a text has only its
// insertion point), the whole circle of an arc; grown by a margin well above the rounding of
// the single-precision picking distance.
NSnapIndex::Box searchBox(const NElement& e, const NSnapIndex::Box& extent) {
  NSnapIndex::Box b = extent;
  const int kind = e.typeCode();
  widen(b, e.x1, e.y1);
  if (kind != static_cast<int>(TEXT)) widen(b, e.x2, e.y2);
  if (kind == static_cast<int>(ARC) || kind == static_cast<int>(CIRCLE)) {
    const float r = std::fabs(e.cr);
    widen(b, e.cx - r, e.cy - r);
    widen(b, e.cx + r, e.cy + r);
  }
  // The margin grows with the magnitude of the coordinates; a box reaching 1000 gets 2e-5 * 1001 +
  // 2e-4, about 0.0202, on every side.
  const float size = std::max({std::fabs(b.x0), std::fabs(b.y0), std::fabs(b.x1), std::fabs(b.y1)});
  const float pad = 2e-5f * (1.0f + size) + 2e-4f;
  b.x0 -= pad, b.y0 -= pad, b.x1 += pad, b.y1 += pad;
  return b;
}

// Interleaves the bits of two 16-bit numbers.
std::uint32_t morton(std::uint32_t x, std::uint32_t y) {
  // Moves the low 16 bits of v to the even bit positions, so y's bits land on the odd ones: x = 3,
  // y = 0 gives 0b101 = 5.
  auto spread = [](std::uint32_t v) {
    v = (v | (v << 8)) & 0x00FF00FFu;
    v = (v | (v << 4)) & 0x0F0F0F0Fu;
    v = (v | (v << 2)) & 0x33333333u;
    v = (v | (v << 1)) & 0x55555555u;
    return v;
  };
  return spread(x) | (spread(y) << 1);
}

}  // namespace

// Ends within 0.0001 in x but exactly equal in y; a pair with distinct y is a normal line.
bool NSnapIndex::unboundedLine(const NElement& e) {
  return e.typeCode() == static_cast<int>(LINE) && NMath::equalTol(e.x1, e.x2, 0.0001f) &&
         e.y1 == e.y2;
}

void NSnapIndex::clear() {
  extents_.clear();
  items_.clear();
  levels_.clear();
  always_.clear();
  // count_ = -1 keeps current false after a clear for any store with elements, so the next index()
  // call rebuilds.
  count_ = -1;
  array_ = nullptr;
}

bool NSnapIndex::current(const NGraphic& g) const {
  return count_ == g.elCount && revision_ == g.revision() && array_ == g.elements.data();
}

void NSnapIndex::build(const NGraphic& g) {
  clear();
  const int n = std::max(g.elCount, 0);
  extents_.resize(static_cast<std::size_t>(n));
  // The extents, the bounds of all search boxes and the elements without bounds.
  Box all{0, 0, 0, 0};
  bool any = false;
  for (int i = 0; i < n; ++i) {
    const NElement& e = g.el(i);
    Box& x = extents_[static_cast<std::size_t>(i)];
    e.extent(x.x0, x.y0, x.x1, x.y1);
    const Box b = searchBox(e, x);
    // always_ receives indices in ascending order, which the skip walk below and the merge in
    // query both rely on.
    if (!finite(b) || unboundedLine(e)) {
      always_.push_back(i);
      continue;
    }
    if (!any)
      all = b;
    else
      unite(all, b);
    any = true;
  }

  // Keys: the Morton code of the box centre above the element index; sorted by the code with
  // two passes of a radix sort on 16-bit digits.
  const double w = std::max(static_cast<double>(all.x1) - all.x0, 1e-30);
  // The 1e-30 floor avoids a division by zero when every box shares one coordinate or no element
  // has a finite box.
  const double h = std::max(static_cast<double>(all.y1) - all.y0, 1e-30);
  // Maps a centre's fraction of the overall box onto 0 .. 65535 by truncation: 0.5 gives 32767.
  auto cell = [](double v) { return static_cast<std::uint32_t>(std::clamp(v * 65535.0, 0.0, 65535.0)); };
  keys_.clear();
  keys_.reserve(static_cast<std::size_t>(n) - always_.size());
  std::size_t skip = 0;
  for (int i = 0; i < n; ++i) {
    if (skip < always_.size() && always_[skip] == i) {
      ++skip;
      continue;
    }
    const Box b = searchBox(g.el(i), extents_[static_cast<std::size_t>(i)]);
    const double cx = (0.5 * b.x0 + 0.5 * b.x1 - all.x0) / w;
    const double cy = (0.5 * b.y0 + 0.5 * b.y1 - all.y0) / h;
    // The code sits in the high 32 bits and the index in the low 32, so sorting on the high bits
    // orders elements along the curve.
    keys_.push_back(static_cast<std::uint64_t>(morton(cell(cx), cell(cy))) << 32 |
                    static_cast<std::uint32_t>(i));
  }
  const std::size_t m = keys_.size();
  sorted_.resize(m);
  // Least-significant-digit radix sort: the low 16 bits of the code first, then the high 16. Each
  // pass is stable, so equal codes keep ascending index order.
  for (int shift : {32, 48}) {
    std::vector<std::uint32_t> start(65537, 0);
    // Counting at digit + 1 turns the prefix sums into each digit's first output slot.
    for (std::uint64_t k : keys_) ++start[((k >> shift) & 0xFFFFu) + 1];
    for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    for (std::uint64_t k : keys_) sorted_[start[(k >> shift) & 0xFFFFu]++] = k;
    keys_.swap(sorted_);
  }
  items_.resize(m);
  for (std::size_t k = 0; k < m; ++k) {
    const int i = static_cast<int>(keys_[k] & 0xFFFFFFFFu);
    items_[k] = {searchBox(g.el(i), extents_[static_cast<std::size_t>(i)]), i};
  }

  // The levels of the tree, leaves first.
  std::vector<Box> level;
  // A leaf box is the union of the search boxes of its up to 16 consecutive items; node k of a
  // level covers entries 16k .. 16k + 15 of the level below.
  for (std::size_t k = 0; k < m; k += Fanout) {
    Box b = items_[k].box;
    for (std::size_t j = k + 1; j < std::min(m, k + Fanout); ++j) unite(b, items_[j].box);
    level.push_back(b);
  }
  while (!level.empty()) {
    levels_.push_back(level);
    // The loop stops at a single box, so the last level holds exactly one root; with no items no
    // level is stored and query returns only always_.
    if (level.size() == 1) break;
    std::vector<Box> up;
    for (std::size_t k = 0; k < level.size(); k += Fanout) {
      Box b = level[k];
      for (std::size_t j = k + 1; j < std::min(level.size(), k + Fanout); ++j) unite(b, level[j]);
      up.push_back(b);
    }
    level.swap(up);
  }
  revision_ = g.revision();
  count_ = g.elCount;
  array_ = g.elements.data();
}

void NSnapIndex::query(float x0, float y0, float x1, float y1, std::vector<int>& out) const {
  out.clear();
  if (!levels_.empty()) {
    struct Node {
      std::size_t level, index;
    };
    // Depth-first: each pop pushes at most 16 children, so the stack holds about 15 entries per
    // tree level plus the root.
    Node stack[256];
    int top = 0;
    const std::size_t rootLevel = levels_.size() - 1;
    for (std::size_t j = 0; j < levels_[rootLevel].size(); ++j) stack[top++] = {rootLevel, j};
    while (top > 0) {
      const Node node = stack[--top];
      if (!meets(levels_[node.level][node.index], x0, y0, x1, y1)) continue;
      const std::size_t first = node.index * Fanout;
      if (node.level == 0) {
        const std::size_t last = std::min(items_.size(), first + Fanout);
        for (std::size_t k = first; k < last; ++k)
          if (meets(items_[k].box, x0, y0, x1, y1)) out.push_back(items_[k].index);
        continue;
      }
      const std::size_t last = std::min(levels_[node.level - 1].size(), first + Fanout);
      for (std::size_t k = first; k < last; ++k) stack[top++] = {node.level - 1, k};
    }
    // The tree yields hits in curve order; sorting restores ascending index order for the
    // searches.
    std::sort(out.begin(), out.end());
  }
  if (!always_.empty()) {
    const std::size_t mid = out.size();
    out.insert(out.end(), always_.begin(), always_.end());
    // Both halves are ascending and disjoint, since always_ elements never enter the tree, so the
    // merge keeps out ascending.
    std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(mid), out.end());
  }
}

std::size_t NSnapIndex::bytes() const {
  // Counts capacity, not size, so the reused keys_ and sorted_ buffers are included.
  std::size_t b = extents_.capacity() * sizeof(Box) + items_.capacity() * sizeof(Item) +
                  always_.capacity() * sizeof(std::int32_t) +
                  (keys_.capacity() + sorted_.capacity()) * sizeof(std::uint64_t);
  for (const auto& l : levels_) b += l.capacity() * sizeof(Box);
  return b;
}
