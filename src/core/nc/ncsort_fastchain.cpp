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

// The positions of the unplaced visible elements, per layer (all in one when not by layer): an
// indexed min-heap per group, so that the first one is at the top. Only two things change:
// an element is taken (it leaves), and the element at the front of the unplaced ones moves
// further back (its position grows). When every element is visible and layers do not count,
// the first unplaced one is simply the one at the front, and no heap is kept.
class Seeds {
 public:
  Seeds(const NGraphic& g, bool byLayer, int count)
      : byLayer_(byLayer), count_(count), at_(static_cast<std::size_t>(count), -1) {
    bool allVisible = true;
    for (int i = 0; i < count && allVisible; ++i) allVisible = (g.el(i).flags & VISIBLE) != 0;
    trivial_ = allVisible && !byLayer;
    if (trivial_) return;
    heaps_.resize(byLayer ? 256 : 1);
    for (int i = 0; i < count; ++i) {
      const NElement& e = g.el(i);
      if (!(e.flags & VISIBLE)) continue;
      std::vector<Entry>& h = heaps_[group(e.Layernumber)];
      // Pushed in ascending position: already a heap.
      at_[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(h.size());
      h.push_back({i, i});
    }
  }
  // The lowest position of an unplaced visible element of the layer; -1 when none. front: the
  // first unplaced position.
  std::int32_t lowest(int layer, int front) const {
    if (trivial_) return front < count_ ? front : -1;
    const std::vector<Entry>& h = heaps_[byLayer_ ? static_cast<std::size_t>(layer) : 0];
    return h.empty() ? -1 : h.front().pos;
  }
  void taken(std::int32_t id, std::uint8_t layer) {
    if (trivial_) return;
    std::int32_t k = at_[static_cast<std::size_t>(id)];
    if (k < 0) return;
    std::vector<Entry>& h = heaps_[group(layer)];
    at_[static_cast<std::size_t>(id)] = -1;
    Entry last = h.back();
    h.pop_back();
    if (last.id == id) return;
    place(h, static_cast<std::size_t>(k), last);
    up(h, static_cast<std::size_t>(k));
    down(h, static_cast<std::size_t>(at_[static_cast<std::size_t>(last.id)]));
  }
  void moved(std::int32_t id, std::uint8_t layer, std::int32_t pos) {
    if (trivial_) return;
    std::int32_t k = at_[static_cast<std::size_t>(id)];
    if (k < 0) return;
    std::vector<Entry>& h = heaps_[group(layer)];
    h[static_cast<std::size_t>(k)].pos = pos;
    down(h, static_cast<std::size_t>(k));  // positions only grow
  }

 private:
  struct Entry {
    std::int32_t pos, id;
  };
  std::size_t group(std::uint8_t layer) const { return byLayer_ ? layer : 0; }
  void place(std::vector<Entry>& h, std::size_t k, Entry v) {
    h[k] = v;
    at_[static_cast<std::size_t>(v.id)] = static_cast<std::int32_t>(k);
  }
  void up(std::vector<Entry>& h, std::size_t k) {
    const Entry v = h[k];
    while (k > 0 && h[(k - 1) / 2].pos > v.pos) {
      place(h, k, h[(k - 1) / 2]);
      k = (k - 1) / 2;
    }
    place(h, k, v);
  }
  void down(std::vector<Entry>& h, std::size_t k) {
    const Entry v = h[k];
    for (;;) {
      std::size_t c = 2 * k + 1;
      if (c >= h.size()) break;
      if (c + 1 < h.size() && h[c + 1].pos < h[c].pos) ++c;
      if (h[c].pos >= v.pos) break;
      place(h, k, h[c]);
      k = c;
    }
    place(h, k, v);
  }

  bool byLayer_;
  bool trivial_ = false;
  int count_;
  std::vector<std::vector<Entry>> heaps_;
  std::vector<std::int32_t> at_;  // index of each element in its heap, or -1
};

// The chaining on a model of the array: the pass moves element ids and flips bits instead of
// records, and the records are put in place once at the end (apply). The swaps, reversals,
// marks and numbers are those of the reference pass, step by step.
class Chainer {
 public:
  Chainer(const NGraphic& g, bool byLayer, float tol)
      : byLayer_(byLayer), tol_(tol), count_(std::max(g.elCount, 0)),
        index_(ends(g, byLayer, count_), count_, tol), seeds_(g, byLayer, count_) {
    idAt_.resize(static_cast<std::size_t>(count_));
    std::iota(idAt_.begin(), idAt_.end(), 0);
    elems_.resize(static_cast<std::size_t>(count_));
    for (int i = 0; i < count_; ++i) {
      const NElement& e = g.el(i);
      elems_[static_cast<std::size_t>(i)] =
          Elem{e.x1, e.y1, e.x2, e.y2, 0, 0, 0, static_cast<std::uint8_t>(ncsort::isText(e)), 0, e.Layernumber};
    }
  }

  // The first unplaced visible element from p on (on the layer, by layer); -1 when none.
  int seed(int layer, int p) const { return seeds_.lowest(layer, p); }

  // The element from p on that the reference scan finds for a chain ending at (x, y), which is
  // the point of end `from` (id * 2 + which end) of an element, or of a text (from < 0).
  int next(float x, float y, int layer, std::int64_t from, bool& reversed) const {
    const std::uint32_t group = byLayer_ ? static_cast<std::uint32_t>(layer) : 0;
    std::int32_t i = from < 0 ? index_.lowest(x, y, group)
                              : index_.lowestFrom(static_cast<std::uint32_t>(from), x, y, group);
    if (i < 0) return -1;
    const Elem& e = at(i);  // unplaced, so not flipped
    reversed = !same(e.x1, e.y1, x, y, tol_);
    return i;
  }

  // The start and end of the element at position p as it runs now (a text ends at its start).
  void start(int p, float& x, float& y) const {
    const Elem& e = at(p);
    x = e.flipped ? e.x2 : e.x1, y = e.flipped ? e.y2 : e.y1;
  }
  void end(int p, float& x, float& y) const {
    const Elem& e = at(p);
    bool atStart = e.text || e.flipped;
    x = atStart ? e.x1 : e.x2, y = atStart ? e.y1 : e.y2;
  }
  // The end of the index on which the element at position p starts (which 0) or ends (which
  // 1) now; -1 for a text (not in the index).
  std::int64_t endAt(int p, int which) const {
    const Elem& e = at(p);
    if (e.text) return -1;
    return 2 * static_cast<std::int64_t>(idAt_[static_cast<std::size_t>(p)]) + (which ^ e.flipped);
  }

  // Moves element i to position p (swap), reversed when asked, and takes it into contour c.
  void take(int i, int p, bool reversed, int c) {
    const std::int32_t moving = idAt_[static_cast<std::size_t>(p)];
    const std::int32_t taken = idAt_[static_cast<std::size_t>(i)];
    Elem& e = elems_[static_cast<std::size_t>(taken)];
    e.flipped ^= reversed ? 1 : 0;
    e.taken = 1;
    e.contour = c;
    idAt_[static_cast<std::size_t>(p)] = taken;
    index_.remove(taken);
    index_.moved(taken, p);
    seeds_.taken(taken, layerOf(taken));
    if (i != p) {
      idAt_[static_cast<std::size_t>(i)] = moving;
      index_.moved(moving, i);
      seeds_.moved(moving, layerOf(moving), i);
    }
  }

  // ncsort::reverseRange on the model: the order of first..last and every element turned.
  void reverseRange(int first, int last) {
    std::reverse(idAt_.begin() + first, idAt_.begin() + last + 1);
    for (int k = first; k <= last; ++k) at(k).flipped ^= 1;
  }
  void mark(int p, std::uint32_t bits) { at(p).marks |= static_cast<std::uint8_t>(bits >> 21); }

  // Puts the records where the model says, turned and marked as it says; the undo step
  // numbers stay with their slots.
  void apply(NGraphic& g) {
    const std::size_t n = static_cast<std::size_t>(count_);
    ncsort::moveRecords(g, idAt_.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      NElement& e = g.el(static_cast<int>(i));
      const Elem& m = elems_[static_cast<std::size_t>(idAt_[i])];
      if (m.flipped) e.reverse();
      if (m.taken) {
        e.flags |= CONV | (static_cast<std::uint32_t>(m.marks) << 21);
        e.Contour = m.contour;
      }
    }
  }

 private:
  // What the pass needs of an element: its ends as they were, and what has become of it.
  struct Elem {
    float x1, y1, x2, y2;
    std::int32_t contour;
    std::uint8_t flipped, taken, text;
    std::uint8_t marks;  // CONTBEG and CONTEND, shifted down
    std::uint8_t layer;
  };
  static_assert(CONTBEG == 1u << 21 && CONTEND == 1u << 22);

  Elem& at(int p) { return elems_[static_cast<std::size_t>(idAt_[static_cast<std::size_t>(p)])]; }
  const Elem& at(int p) const { return elems_[static_cast<std::size_t>(idAt_[static_cast<std::size_t>(p)])]; }
  std::uint8_t layerOf(std::int32_t id) const { return elems_[static_cast<std::size_t>(id)].layer; }

  static NBigVector<NEndIndex::End> ends(const NGraphic& g, bool byLayer, int count) {
    NBigVector<NEndIndex::End> out;
    out.reserve(2 * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const NElement& e = g.el(i);
      if (!(e.flags & VISIBLE) || ncsort::isText(e)) continue;
      const std::uint32_t group = byLayer ? e.Layernumber : 0;
      const std::uint32_t id2 = 2 * static_cast<std::uint32_t>(i);
      if (std::isfinite(e.x1) && std::isfinite(e.y1)) out.push_back({0, e.x1, e.y1, id2, group});
      if (std::isfinite(e.x2) && std::isfinite(e.y2)) out.push_back({0, e.x2, e.y2, id2 + 1, group});
    }
    return out;
  }

  bool byLayer_;
  float tol_;
  int count_;
  NEndIndex index_;
  Seeds seeds_;
  NBigVector<std::int32_t> idAt_;  // id of the element at each position
  NBigVector<Elem> elems_;         // by id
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
    int seed = chain->seed(layer, p);
    while (seed < 0 && byLayer && layer < 255) seed = chain->seed(++layer, p);
    if (seed < 0) break;

    chain->take(seed, p, false, c);
    float sx, sy, ex, ey;
    chain->start(p, sx, sy);
    chain->end(p, ex, ey);
    const std::int64_t seedStart = chain->endAt(p, 0);
    std::int64_t at = chain->endAt(p, 1);  // the end the chain stands on
    const int first = p;
    int last = p;
    ++p;

    // Forward from the seed's end until nothing joins or the contour closes.
    bool joined = false;
    do {
      bool reversed = false;
      int i = chain->next(ex, ey, layer, at, reversed);
      joined = i >= 0;
      if (joined) {
        chain->take(i, p, reversed, c);
        chain->end(p, ex, ey);
        at = chain->endAt(p, 1);
        last = p++;
        scope.progressChanged(p, count);
      }
      if (searches++ % ncsort::EscapeEvery == 0 && ncsort::cancelled(env)) {
        chain->apply(g);  // as far as it got
        return false;
      }
    } while (joined && !same(sx, sy, ex, ey, tol));

    if (same(sx, sy, ex, ey, tol)) {
      for (int k = first; k < p; ++k) chain->mark(k, CONTBEG | CONTEND);
    } else {
      // Open: turn the chain round, then grow it on from the seed's start.
      chain->reverseRange(first, last);
      chain->mark(first, CONTBEG);
      float bx = sx, by = sy;
      at = seedStart;
      for (;;) {
        bool reversed = false;
        int i = chain->next(bx, by, layer, at, reversed);
        if (i < 0) break;
        chain->take(i, p, reversed, c);
        chain->end(p, bx, by);
        at = chain->endAt(p, 1);
        ++p;
        scope.progressChanged(p, count);
      }
      chain->mark(p - 1, CONTEND);
    }
    ++c;
  }
  chain->apply(g);
  nc.contourCount = c;
  return true;
}
