// Contour building (chaining) on an index of element ends. It makes the same swaps, reversals,
// marks and contour numbers as the reference pass, which scans the unplaced rest of the array
// for every element it appends: the index answers that scan's question, "the element at the
// lowest position whose start or end meets this point", and a heap answers "the first unplaced
// visible element" for the seeds.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>

#include "nc/ncendindex.h"
#include "nc/ncsort.h"
#include "nc/ncsort_util.h"

using ncsort::same;

namespace {

// The positions of the unplaced visible elements of one layer (all layers when not by layer):
// a lazy min-heap whose stale entries (taken, or moved on) are dropped when they come to the top.
class SeedHeap {
 public:
  void push(std::int32_t pos, std::int32_t id) {
    items_.push_back((static_cast<std::uint64_t>(pos) << 32) | static_cast<std::uint32_t>(id));
    std::push_heap(items_.begin(), items_.end(), std::greater<>());
  }
  // The lowest current position, or -1.
  std::int32_t lowest(const NEndIndex& index) {
    while (!items_.empty()) {
      std::int32_t pos = static_cast<std::int32_t>(items_.front() >> 32);
      std::int32_t id = static_cast<std::int32_t>(items_.front() & 0xffffffffu);
      if (!index.taken(id) && index.posOf(id) == pos) return pos;
      std::pop_heap(items_.begin(), items_.end(), std::greater<>());
      items_.pop_back();
    }
    return -1;
  }

 private:
  std::vector<std::uint64_t> items_;
};

class Chainer {
 public:
  Chainer(NGraphic& g, bool byLayer, float tol)
      : g_(g), byLayer_(byLayer), tol_(tol), count_(std::max(g.elCount, 0)),
        index_(ends(g, byLayer, count_), count_, tol), seeds_(byLayer ? 256 : 1) {
    idAt_.resize(static_cast<std::size_t>(count_));
    std::iota(idAt_.begin(), idAt_.end(), 0);
    for (int i = 0; i < count_; ++i)
      if (g.el(i).flags & VISIBLE) seedHeap(g.el(i)).push(i, i);
  }

  // The first unplaced visible element (on the layer, by layer); -1 when none.
  int seed(int layer) { return seeds_[byLayer_ ? static_cast<std::size_t>(layer) : 0].lowest(index_); }

  // The element from p on that the reference scan finds for a chain ending at (x, y).
  int next(float x, float y, int layer, bool& reversed) {
    std::int32_t i = index_.lowest(x, y, byLayer_ ? static_cast<std::uint8_t>(layer) : 0);
    if (i < 0) return -1;
    const NElement& e = g_.el(i);
    reversed = !same(e.x1, e.y1, x, y, tol_);
    return i;
  }

  // Moves element i to position p (swap), reversed when asked, and takes it into contour c.
  void take(int i, int p, bool reversed, int c) {
    std::int32_t moving = idAt_[static_cast<std::size_t>(p)];
    std::int32_t taken = idAt_[static_cast<std::size_t>(i)];
    g_.swapElements(p, i);
    NElement& e = g_.el(p);
    if (reversed) e.reverse();
    e.flags |= CONV;
    e.Contour = c;
    idAt_[static_cast<std::size_t>(p)] = taken;
    index_.remove(taken);
    index_.moved(taken, p);
    if (i != p) {
      idAt_[static_cast<std::size_t>(i)] = moving;
      index_.moved(moving, i);
      const NElement& m = g_.el(i);
      if (m.flags & VISIBLE) seedHeap(m).push(i, moving);
    }
  }

 private:
  static std::vector<NEndIndex::End> ends(const NGraphic& g, bool byLayer, int count) {
    std::vector<NEndIndex::End> out;
    out.reserve(2 * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const NElement& e = g.el(i);
      if (!(e.flags & VISIBLE) || ncsort::isText(e)) continue;
      std::uint8_t group = byLayer ? e.Layernumber : 0;
      std::uint32_t id2 = 2 * static_cast<std::uint32_t>(i);
      if (std::isfinite(e.x1) && std::isfinite(e.y1)) out.push_back({e.x1, e.y1, id2, group});
      if (std::isfinite(e.x2) && std::isfinite(e.y2)) out.push_back({e.x2, e.y2, id2 + 1, group});
    }
    return out;
  }
  SeedHeap& seedHeap(const NElement& e) { return seeds_[byLayer_ ? e.Layernumber : 0]; }

  NGraphic& g_;
  bool byLayer_;
  float tol_;
  int count_;
  NEndIndex index_;
  std::vector<SeedHeap> seeds_;
  std::vector<std::int32_t> idAt_;  // id of the element at each position
};

}  // namespace

bool SortByContours(NNcOrder& nc, NGraphic& g, bool byLayer) {
  NEnv& env = nc.env();
  env.ini.logText("Nc: Sort by contours");
  ncsort::PassScope scope(env, 245);
  const int count = std::max(g.elCount, 0);
  const float tol = nc.tolerance;
  for (int i = 0; i < count; ++i) g.el(i).flags &= ~(CONV | CONTBEG | CONTEND);
  std::unique_ptr<Chainer> chain;
  try {
    chain = std::make_unique<Chainer>(g, byLayer, tol);
  } catch (const std::bad_alloc&) {
    env.memoryError();
    return false;
  }

  int p = 0, c = 0, layer = 0;
  long long searches = 0;
  for (;;) {
    int seed = chain->seed(layer);
    while (seed < 0 && byLayer && layer < 255) seed = chain->seed(++layer);
    if (seed < 0) break;

    chain->take(seed, p, false, c);
    const NElement& s = g.el(p);
    const float sx = s.x1, sy = s.y1;
    float ex = ncsort::endX(s), ey = ncsort::endY(s);
    const int first = p;
    int last = p;
    ++p;

    // Forward from the seed's end until nothing joins or the contour closes.
    bool joined = false;
    do {
      bool reversed = false;
      int i = chain->next(ex, ey, layer, reversed);
      joined = i >= 0;
      if (joined) {
        chain->take(i, p, reversed, c);
        ex = g.el(p).x2, ey = g.el(p).y2;
        last = p++;
        scope.progressChanged(p, count);
      }
      if (searches++ % ncsort::EscapeEvery == 0 && ncsort::cancelled(env)) return false;
    } while (joined && !same(sx, sy, ex, ey, tol));

    if (same(sx, sy, ex, ey, tol)) {
      for (int k = first; k < p; ++k) g.el(k).flags |= CONTBEG | CONTEND;
    } else {
      // Open: turn the chain round, then grow it on from the seed's start.
      ncsort::reverseRange(g, first, last);
      g.el(first).flags |= CONTBEG;
      float bx = sx, by = sy;
      for (;;) {
        bool reversed = false;
        int i = chain->next(bx, by, layer, reversed);
        if (i < 0) break;
        chain->take(i, p, reversed, c);
        bx = g.el(p).x2, by = g.el(p).y2;
        ++p;
        scope.progressChanged(p, count);
      }
      g.el(p - 1).flags |= CONTEND;
    }
    ++c;
  }
  nc.contourCount = c;
  return true;
}
