// Ordering of whole contours on k-d trees over their entry points (nearest first, inside out),
// grouping by layer with one stable sort, and the direction pass with one walk over the array.
// Each pass leaves the array of its reference pass (ncsort_order.cpp, ncsort_chain.cpp).
//
// The trees are exact only while no distance overflows: a drawing with a coordinate that is not
// finite or lies beyond 1e18 mm is ordered by the reference passes instead.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>

#include "nc/ncboxtree.h"
#include "nc/ncentrytree.h"
#include "nc/ncsort.h"
#include "nc/ncsort_util.h"

namespace {

constexpr std::uint32_t NoSlot = ~0u;

bool orderable(const NGraphic& g) {
  constexpr float Limit = 1e18f;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    // Written so that a NaN fails as well.
    if (!(std::fabs(e.x1) <= Limit && std::fabs(e.y1) <= Limit && std::fabs(e.x2) <= Limit &&
          std::fabs(e.y2) <= Limit))
      return false;
  }
  return true;
}

// The new order that a pass builds: elements taken one by one, each maybe reversed.
struct Order {
  NBigVector<std::int32_t> index;
  NBigVector<std::uint8_t> reversed;
  NBigVector<std::uint8_t> taken;  // per element of the array

  // Room for count elements; false (reported as the reference passes do) without memory.
  bool reserve(NEnv& env, int count, const char* function) {
    try {
      index.reserve(static_cast<std::size_t>(count));
      reversed.reserve(static_cast<std::size_t>(count));
      taken.assign(static_cast<std::size_t>(count), 0);
      return true;
    } catch (const std::bad_alloc&) {
      ncsort::reportNoMemory(env,
                             "Can't create " + std::to_string(count) +
                                 " temporary elements!\nFunction: " + function,
                             count);
      return false;
    }
  }

  // The elements lo..hi of a contour entered at k, as the reference's appendContour takes
  // them; onTake(i) hears of every element taken.
  template <class OnTake>
  void append(const NGraphic& g, int k, int lo, int hi, bool backward, int layer, OnTake onTake) {
    auto put = [&](int i) {
      if (taken[static_cast<std::size_t>(i)] || (layer >= 0 && g.el(i).Layernumber != layer)) return;
      taken[static_cast<std::size_t>(i)] = 1;
      index.push_back(i);
      reversed.push_back(backward ? 1 : 0);
      onTake(i);
    };
    if (!backward) {
      for (int i = k; i <= hi; ++i) put(i);
      for (int i = lo; i < k; ++i) put(i);
    } else {
      for (int i = k; i >= lo; --i) put(i);
      for (int i = hi; i > k; --i) put(i);
    }
  }

  // The end of the last element taken (the start of a text): where the tool stands.
  void current(const NGraphic& g, float& px, float& py) const {
    if (index.empty()) return;
    const NElement& e = g.el(index.back());
    bool atStart = ncsort::isText(e) || reversed.back();
    px = atStart ? e.x1 : e.x2;
    py = atStart ? e.y1 : e.y2;
  }

  // Puts the elements over the array in the new order, the untaken ones after them in their
  // order; the undo step numbers stay with their slots, CONV is cleared.
  void apply(NGraphic& g) {
    const std::size_t count = static_cast<std::size_t>(std::max(g.elCount, 0));
    for (std::size_t i = 0; i < count; ++i)
      if (!taken[i]) index.push_back(static_cast<std::int32_t>(i));
    reversed.resize(count, 0);
    ncsort::moveRecords(g, index.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
      NElement& e = g.el(static_cast<int>(i));
      if (reversed[i]) e.reverse();
      e.flags &= ~CONV;
    }
  }
};

// The entry points of the candidates: forward at the start of an element with CONTBEG,
// backward at the end of a non-text element with CONTEND; key 2 i (+ 1 backward), the order of
// the reference scan. Points go to the tree of group(e) (-1: none).
struct Entries {
  std::vector<std::unique_ptr<NEntryTree>> trees;
  NBigVector<std::uint32_t> forward, backward;  // slot of each element's entry, or NoSlot
  NBigVector<std::int32_t> group;               // tree of each element, or -1

  template <class GroupOf>
  Entries(const NGraphic& g, std::size_t groups, bool live, GroupOf groupOf) : trees(groups) {
    const int count = std::max(g.elCount, 0);
    forward.assign(static_cast<std::size_t>(count), NoSlot);
    backward.assign(static_cast<std::size_t>(count), NoSlot);
    group.assign(static_cast<std::size_t>(count), -1);
    std::vector<NBigVector<NEntryTree::Point>> points(groups);
    for (int i = 0; i < count; ++i) {
      const NElement& e = g.el(i);
      if (!(e.flags & VISIBLE) || !(e.flags & (CONTBEG | CONTEND))) continue;
      int t = groupOf(e);
      if (t < 0) continue;
      group[static_cast<std::size_t>(i)] = t;
      auto& pts = points[static_cast<std::size_t>(t)];
      std::uint32_t key = 2 * static_cast<std::uint32_t>(i);
      if (e.flags & CONTBEG) pts.push_back({e.x1, e.y1, key});
      if ((e.flags & CONTEND) && !ncsort::isText(e)) pts.push_back({e.x2, e.y2, key + 1});
    }
    for (std::size_t t = 0; t < groups; ++t) {
      if (points[t].empty()) continue;
      trees[t] = std::make_unique<NEntryTree>(std::move(points[t]), live);
      const NEntryTree& tree = *trees[t];
      for (std::uint32_t s = 0; s < tree.size(); ++s) {
        std::uint32_t key = tree.point(s).key;
        (key & 1 ? backward : forward)[key >> 1] = s;
      }
    }
  }

  NEntryTree* tree(int t) { return t >= 0 && static_cast<std::size_t>(t) < trees.size() ? trees[static_cast<std::size_t>(t)].get() : nullptr; }

  // Both entries of element i on or off.
  void set(int i, bool on) {
    std::int32_t t = group[static_cast<std::size_t>(i)];
    if (t < 0) return;
    NEntryTree& tr = *trees[static_cast<std::size_t>(t)];
    if (forward[static_cast<std::size_t>(i)] != NoSlot) tr.setLive(forward[static_cast<std::size_t>(i)], on);
    if (backward[static_cast<std::size_t>(i)] != NoSlot) tr.setLive(backward[static_cast<std::size_t>(i)], on);
  }
};

}  // namespace

bool SortByWay(NNcOrder& nc, NGraphic& g, bool byLayer) {
  if (!orderable(g)) return SortByWayReference(nc, g, byLayer);
  NEnv& env = nc.env();
  env.ini.logText("Nc: Sort by way");
  ncsort::PassScope scope(env, 246);
  const int count = std::max(g.elCount, 0);
  Order order;
  if (!order.reserve(env, count, "Sort by way")) return false;
  ncsort::clearConv(g);
  Entries entries(g, byLayer ? 256 : 1, true,
                  [&](const NElement& e) { return byLayer ? static_cast<int>(e.Layernumber) : 0; });

  float px = 0.0f, py = 0.0f;
  std::size_t entry = 0;  // index into the layer table
  long long steps = 0;
  for (;;) {
    const int layer = g.layerTable[entry].number;
    NEntryTree* tree = entries.tree(byLayer ? layer : 0);
    std::uint32_t slot = 0;
    if (!tree || !tree->nearest(px, py, slot)) {
      if (byLayer && entry + 1 < g.layerTable.size()) {
        ++entry;
        continue;
      }
      break;
    }
    const std::uint32_t key = tree->point(slot).key;
    const int k = static_cast<int>(key >> 1);
    const bool backward = key & 1;
    // The contour's range, walked as the reference does.
    const int c = g.el(k).Contour, kl = g.el(k).Layernumber;
    int lo = k, hi = k;
    for (int j = k - 1; j >= 0; --j) {
      if (byLayer && g.el(j).Layernumber != kl) continue;
      if (g.el(j).Contour != c) break;
      lo = j;
    }
    for (int j = k + 1; j < count; ++j) {
      if (byLayer && g.el(j).Layernumber != kl) continue;
      if (g.el(j).Contour != c) break;
      hi = j;
    }
    order.append(g, k, lo, hi, backward, byLayer ? kl : -1, [&](int i) { entries.set(i, false); });
    order.current(g, px, py);
    scope.progressChanged(static_cast<long long>(order.index.size()), count);
    if (steps++ % ncsort::EscapeEvery == 0 && ncsort::cancelled(env)) return false;
  }
  order.apply(g);
  return true;
}

bool SortBySize(NNcOrder& nc, NGraphic& g) {
  if (!orderable(g)) return SortBySizeReference(nc, g);
  NEnv& env = nc.env();
  env.ini.logText("Nc: Sort by size");
  ncsort::PassScope scope(env, 247);
  const int count = std::max(g.elCount, 0);
  Order order;
  if (!order.reserve(env, count, "Sort by size")) return false;
  if (!ncsort::allocContourTable(nc)) return false;
  ncsort::clearConv(g);
  std::vector<NContourRecord>& table = nc.contours;
  ncsort::buildContourTable(g, table);
  const int n = static_cast<int>(table.size());

  // has inner: the number of unfinished contours whose box lies inside, not identical.
  std::vector<NBoxTree::Box> boxes;
  std::vector<std::int32_t> contourOf, boxOf(static_cast<std::size_t>(n), -1);
  for (int c = 0; c < n; ++c) {
    const NContourRecord& r = table[static_cast<std::size_t>(c)];
    if (r.done) continue;
    boxOf[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(boxes.size());
    boxes.push_back({r.xmin, r.ymin, r.xmax, r.ymax});
    contourOf.push_back(c);
  }
  const NBoxTree nesting(boxes);
  std::vector<int> innerCount(static_cast<std::size_t>(n), 0);
  std::vector<std::int32_t> holders;
  for (const NBoxTree::Box& b : boxes) {
    holders.clear();
    nesting.holders(b, holders);
    for (std::int32_t h : holders) ++innerCount[static_cast<std::size_t>(contourOf[static_cast<std::size_t>(h)])];
  }

  // Entry points, grouped by contour; a contour's points are live while it is a candidate.
  Entries entries(g, 1, false, [&](const NElement& e) { return e.Contour >= 0 && e.Contour < n ? 0 : -1; });
  std::vector<std::uint32_t> first(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 0; i < count; ++i)
    if (entries.group[static_cast<std::size_t>(i)] >= 0) ++first[static_cast<std::size_t>(g.el(i).Contour) + 1];
  for (int c = 0; c < n; ++c) first[static_cast<std::size_t>(c) + 1] += first[static_cast<std::size_t>(c)];
  std::vector<std::int32_t> members(first.back());
  {
    std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
    for (int i = 0; i < count; ++i)
      if (entries.group[static_cast<std::size_t>(i)] >= 0) members[fill[static_cast<std::size_t>(g.el(i).Contour)]++] = i;
  }
  std::vector<std::uint8_t> taken(static_cast<std::size_t>(count), 0);
  auto setContour = [&](int c, bool on) {
    for (std::uint32_t m = first[static_cast<std::size_t>(c)]; m < first[static_cast<std::size_t>(c) + 1]; ++m)
      if (!taken[static_cast<std::size_t>(members[m])]) entries.set(members[m], on);
  };
  for (int c = 0; c < n; ++c)
    if (!table[static_cast<std::size_t>(c)].done && innerCount[static_cast<std::size_t>(c)] == 0) setContour(c, true);

  float px = 0.0f, py = 0.0f;
  long long steps = 0;
  NEntryTree* tree = entries.tree(0);
  for (;;) {
    std::uint32_t slot = 0;
    if (!tree || !tree->nearest(px, py, slot)) break;
    const std::uint32_t key = tree->point(slot).key;
    const int k = static_cast<int>(key >> 1);
    const bool backward = key & 1;
    const int c = g.el(k).Contour;
    NContourRecord& r = table[static_cast<std::size_t>(c)];
    r.done = true;
    setContour(c, false);
    holders.clear();
    nesting.holders(boxes[static_cast<std::size_t>(boxOf[static_cast<std::size_t>(c)])], holders);
    for (std::int32_t h : holders) {
      const int outer = contourOf[static_cast<std::size_t>(h)];
      if (--innerCount[static_cast<std::size_t>(outer)] == 0 && !table[static_cast<std::size_t>(outer)].done)
        setContour(outer, true);
    }
    order.append(g, k, r.first, r.last, backward, -1, [&](int i) {
      taken[static_cast<std::size_t>(i)] = 1;
      entries.set(i, false);
    });
    order.current(g, px, py);
    scope.progressChanged(static_cast<long long>(order.index.size()), count);
    if (steps++ % ncsort::EscapeEvery == 0 && ncsort::cancelled(env)) return false;
  }
  for (int c = 0; c < n; ++c) {
    NContourRecord& rc = table[static_cast<std::size_t>(c)];
    rc.hasInner = !rc.done && innerCount[static_cast<std::size_t>(c)] > 0;
  }
  order.apply(g);
  return true;
}

bool SortByLayers(NNcOrder& nc, NGraphic& g) {
  NEnv& env = nc.env();
  env.ini.logText("Nc: Sort by layers");
  ncsort::PassScope scope(env, 245);
  const int count = std::max(g.elCount, 0);
  for (int i = 0; i < count; ++i) g.el(i).flags &= ~(CONV | CONTBEG | CONTEND);
  if (ncsort::cancelled(env)) return false;
  // The rank of a layer number: its first entry in the table; elements of no entry (and hidden
  // ones) come last, all in their order.
  constexpr int Last = 256;
  std::array<int, 256> rank;
  rank.fill(Last);
  for (int k = 255; k >= 0; --k) {
    int number = g.layerTable[static_cast<std::size_t>(k)].number;
    if (number >= 0 && number < 256) rank[static_cast<std::size_t>(number)] = k;
  }
  std::vector<int> key(static_cast<std::size_t>(count));
  std::array<std::size_t, Last + 2> start{};
  for (int i = 0; i < count; ++i) {
    const NElement& e = g.el(i);
    int r = (e.flags & VISIBLE) ? rank[e.Layernumber] : Last;
    key[static_cast<std::size_t>(i)] = r;
    ++start[static_cast<std::size_t>(r) + 1];
  }
  for (int r = 0; r <= Last; ++r) start[static_cast<std::size_t>(r) + 1] += start[static_cast<std::size_t>(r)];
  std::vector<NElement> sorted;
  try {
    sorted.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    env.memoryError();
    return false;
  }
  for (int i = 0; i < count; ++i) {
    int r = key[static_cast<std::size_t>(i)];
    NElement& e = sorted[start[static_cast<std::size_t>(r)]++] = std::move(g.el(i));
    if (r != Last) e.flags |= CONV;
  }
  for (int i = 0; i < count; ++i) {
    NElement& slot = g.el(i);
    std::uint8_t d = slot.unumD, c = slot.unumC;
    slot = std::move(sorted[static_cast<std::size_t>(i)]);
    slot.graphic = &g;
    slot.unumD = d, slot.unumC = c;
  }
  scope.progress(count, count);
  return true;
}

bool SortByDirection(NNcOrder& nc, NGraphic& g, char direction) {
  // Every contour's elements, found in one walk. Turning a contour moves the elements between
  // its first and last; when another contour has elements there, the order of turning matters
  // and the reference pass, which looks anew for every contour, decides.
  const int n = std::max(nc.contourCount, 0);
  std::vector<std::int32_t> first(static_cast<std::size_t>(n), -1), last(static_cast<std::size_t>(n), -1), size(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE) || e.Contour < 0 || e.Contour >= n) continue;
    std::size_t c = static_cast<std::size_t>(e.Contour);
    if (first[c] < 0) first[c] = i;
    last[c] = i;
    ++size[c];
  }
  {
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
    for (int c = 0; c < n; ++c)
      if (first[static_cast<std::size_t>(c)] >= 0) ranges.emplace_back(first[static_cast<std::size_t>(c)], last[static_cast<std::size_t>(c)]);
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t k = 1; k < ranges.size(); ++k)
      if (ranges[k].first <= ranges[k - 1].second) return SortByDirectionReference(nc, g, direction);
  }
  NEnv& env = nc.env();
  env.ini.logText("Nc: Sort by direction: ");
  env.ini.logInt(static_cast<unsigned char>(direction));
  ncsort::PassScope scope(env, 301);
  for (int c = 0; c < n; ++c) {
    scope.progressChanged(c + 1, n);
    std::size_t k = static_cast<std::size_t>(c);
    if (first[k] < 0) continue;
    ncsort::turnContour(g, c, first[k], last[k], size[k], direction);
  }
  return true;
}
