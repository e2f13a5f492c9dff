/*
 * Answers, for a point and a group, the lowest current array position of an untaken element with
 * an end strictly within the tolerance on both coordinates. The constructor sorts the given ends
 * by cell, groups them into cells and into buckets of equal coordinates, links each cell to the
 * occupied cells around it and each bucket to the buckets it meets, then frees its scratch data;
 * each step reads what the one before built. Queries go through bucketLowest, which scans small
 * buckets and drops stale entries from the heaps of large ones. Callers keep positions current
 * through remove and moved, which share the per-element items with the queries.
 */
#include "nc/ncendindex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

// Marks an end with no bucket; every home starts so and stays so when the ends were dropped
// because nothing can meet.
constexpr std::uint32_t NoBucket = ~0u;
// Decided once at build time: a bucket keeps a heap only when more than this many ends share its
// point.
constexpr std::uint32_t HeapFrom = 16;  // buckets with more ends keep a heap
// When the buckets of a cell and its occupied neighbours number more than this, the cell's buckets
// get no list and are marked Crowded.
constexpr std::uint32_t CrowdedFrom = 64;  // buckets around a cell beyond which it is crowded
// Cell numbers are kept within +-2^26 for the ends of the index, so that they fit 28 bits
// after the shift; a point far outside is clamped (it meets nothing then anyway).
constexpr double Span = 67108864.0;  // 2^26
// Each coordinate field of a key is 28 bits; cell numbers are offset by 2 * Span = 2^27 and
// clamped to 0 .. Mask.
constexpr std::uint64_t Mask = (1u << 28) - 1;

// Position in the high half and id in the low half, so std::greater on the packed value orders by
// position first, then by id.
std::uint64_t heapItem(std::int32_t pos, std::int32_t id) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pos)) << 32) |
         static_cast<std::uint32_t>(id);
}

// Group in the top 8 bits, then 28 bits of column and 28 of row, so comparing keys compares
// (group, column, row) in that order.
std::uint64_t pack(std::uint64_t group, std::uint64_t column, std::uint64_t row) {
  return (group << 56) | (column << 28) | row;
}

// With a tolerance above zero a point always meets itself, which the SelfOnly answer in lowestFrom
// relies on.
bool meet(float ax, float ay, float bx, float by, float tol) {
  // The tolerant comparison of the passes: -t < b - a < t on both coordinates.
  float dx = ax - bx, dy = ay - by;
  return -tol < dx && dx < tol && -tol < dy && dy < tol;
}

}  // namespace

// Items start with position equal to id, no home bucket and not taken. Example: tol 0.01 and ends
// at most 1000 from the origin give width max(0.04, 1000 / 2^26) = 0.04 and inv_ = 25.
NEndIndex::NEndIndex(NBigVector<End>&& ends, int count, float tol) : tol_(tol), meets_(tol > 0.0f) {
  const std::size_t n = static_cast<std::size_t>(count);
  items_.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    items_.push_back(Item{static_cast<std::int32_t>(i), {NoBucket, NoBucket}, 0});
  // With nothing able to meet no end is kept, so every home stays NoBucket and every query answers
  // None.
  if (!meets_) ends.clear();
  // Cells four tolerances wide, and wide enough that the ends span at most 2^27 of them. An
  // infinite tolerance makes one cell of everything: slow, but still the right answer.
  double extent = 0.0;
  for (const End& e : ends)
    extent = std::max({extent, std::fabs(static_cast<double>(e.x)), std::fabs(static_cast<double>(e.y))});
  const double width = std::max(4.0 * static_cast<double>(tol), extent / Span);
  inv_ = meets_ && std::isfinite(width) ? 1.0 / width : 0.0;

  // Order matters: addBuckets needs the ends sorted by rank, then x, then y; linkNeighbours needs
  // the ascending cellKey_ that addBuckets writes; linkBuckets needs cellNear_, freed afterwards
  // because queries use only cellKey_ and the bucket lists.
  sortEnds(ends);
  addBuckets(ends);
  NBigVector<End>().swap(ends);
  linkNeighbours();
  linkBuckets();
  NBigVector<std::uint32_t>().swap(cellNear_);
  cellNear_.shrink_to_fit();
}

std::uint64_t NEndIndex::keyOf(float x, float y, std::uint32_t group) const {
  auto unsignedCell = [&](float v) {
    double u = std::floor(static_cast<double>(v) * inv_) + 2.0 * Span;
    return static_cast<std::uint64_t>(std::clamp(u, 0.0, static_cast<double>(Mask)));
  };
  return pack(group, unsignedCell(x), unsignedCell(y));
}

// Sorts the ends by cell (group, column, row), then by coordinates, in place: the cells are
// ranked densely, the ranks spread over 2^16 bins by their top bits (an in-place counting
// sort), and each bin is sorted on its own.
void NEndIndex::sortEnds(NBigVector<End>& ends) const {
  if (ends.empty()) return;
  // First pass: each end's full key, held in rank for now, and the ranges of column, row and group
  // in use.
  std::uint64_t c0 = Mask, c1 = 0, r0 = Mask, r1 = 0, g0 = 255, g1 = 0;
  for (End& e : ends) {
    e.rank = keyOf(e.x, e.y, e.group);
    const std::uint64_t column = (e.rank >> 28) & Mask, row = e.rank & Mask;
    c0 = std::min(c0, column), c1 = std::max(c1, column);
    r0 = std::min(r0, row), r1 = std::max(r1, row);
    g0 = std::min<std::uint64_t>(g0, e.group), g1 = std::max<std::uint64_t>(g1, e.group);
  }
  const std::uint64_t columns = c1 - c0 + 1, rows = r1 - r0 + 1;
  for (End& e : ends) {
    const std::uint64_t column = (e.rank >> 28) & Mask, row = e.rank & Mask;
    // Dense rank: the cell's index within the box of groups, columns and rows in use, in the same
    // order as the key. Example: one group, columns 0..2, rows 0..1: column 1, row 1 gets rank 1 *
    // 2 + 1 = 3.
    e.rank = ((e.group - g0) * columns + (column - c0)) * rows + (row - r0);
  }
  const std::uint64_t top = ((g1 - g0 + 1) * columns * rows - 1);
  int bits = 0;
  while (bits < 64 && (top >> bits) != 0) ++bits;
  // Keeps bin numbers below 2^16: a top of 5 has 3 bits, so shift 0 and one rank per bin; a top of
  // 2^20 - 1 gives shift 4, sixteen ranks per bin.
  const int shift = std::max(bits - 16, 0);
  auto bin = [shift](const End& e) { return static_cast<std::size_t>(e.rank >> shift); };

  std::vector<std::uint32_t> start((std::size_t{1} << 16) + 1, 0);
  for (const End& e : ends) ++start[bin(e) + 1];
  for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
  // An end outside its bin's range is swapped to the next free place of its home bin and the end
  // swapped in is examined in turn; next[b] passes only ends that belong to b, so every bin ends
  // up filled exactly.
  for (std::size_t b = 0; b + 1 < start.size(); ++b) {
    while (next[b] < start[b + 1]) {
      End& e = ends[next[b]];
      const std::size_t home = bin(e);
      if (home == b) ++next[b];
      else std::swap(e, ends[next[home]++]);
    }
  }
  // Equal coordinates become adjacent within a cell, which addBuckets needs to form one bucket per
  // point.
  auto before = [](const End& a, const End& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  };
  for (std::size_t b = 0; b + 1 < start.size(); ++b)
    if (start[b + 1] - start[b] > 1)
      std::sort(ends.begin() + start[b], ends.begin() + start[b + 1], before);
}

// Cells are runs of one rank; within a cell, buckets of equal coordinates.
void NEndIndex::addBuckets(const NBigVector<End>& ends) {
  ends_.reserve(ends.size());
  for (std::size_t run = 0; run < ends.size();) {
    std::size_t end = run;
    while (end < ends.size() && ends[end].rank == ends[run].rank) ++end;
    cellKey_.push_back(keyOf(ends[run].x, ends[run].y, ends[run].group));
    cellFirst_.push_back(static_cast<std::uint32_t>(buckets_.size()));
    for (std::size_t it = run; it < end;) {
      const End& head = ends[it];
      Bucket b{head.x, head.y, static_cast<std::uint32_t>(ends_.size()), 0, -1, SelfOnly};
      for (; it < end && ends[it].x == head.x && ends[it].y == head.y; ++it) {
        const std::uint32_t id2 = ends[it].id2;
        // Both ends of one element can land in one bucket; it then holds the element twice, and
        // remove decrements live twice.
        items_[id2 >> 1].home[id2 & 1] = static_cast<std::uint32_t>(buckets_.size());
        ends_.push_back(id2);
        ++b.live;
      }
      if (b.live > HeapFrom) {
        std::vector<std::uint64_t> heap;
        heap.reserve(b.live);
        for (std::uint32_t k = b.begin; k < b.begin + b.live; ++k) {
          std::int32_t id = static_cast<std::int32_t>(ends_[k] >> 1);
          // At build time positions equal ids, so each entry is (id, id).
          heap.push_back(heapItem(id, id));
        }
        std::make_heap(heap.begin(), heap.end(), std::greater<>());
        b.heap = static_cast<std::int32_t>(heaps_.size());
        heaps_.push_back(std::move(heap));
      }
      buckets_.push_back(b);
    }
    run = end;
  }
  // Sentinels: one more cellFirst_ entry and one bucket whose begin is the total, so cellFirst_[c
  // + 1] and buckets_[bi + 1].begin also bound the last cell and bucket.
  cellFirst_.push_back(static_cast<std::uint32_t>(buckets_.size()));
  buckets_.push_back(Bucket{0, 0, static_cast<std::uint32_t>(ends_.size()), 0, -1, SelfOnly});
}

// The cells are sorted by (group, column, row); for each column beside and at a cell's own, the
// rows around its row are found with a pointer that only moves on.
void NEndIndex::linkNeighbours() {
  const std::size_t cells = cellKey_.size();
  cellNearFirst_.reserve(cells + 1);
  cellNear_.reserve(cells * 2);
  // One forward pointer per column offset -1, 0, +1; as cells come in ascending key order each
  // lower bound lo only grows, so no pointer moves back.
  std::array<std::size_t, 3> at{0, 0, 0};
  for (std::size_t c = 0; c < cells; ++c) {
    cellNearFirst_.push_back(static_cast<std::uint32_t>(cellNear_.size()));
    const std::uint64_t key = cellKey_[c];
    const std::uint64_t group = key >> 56, column = (key >> 28) & Mask, row = key & Mask;
    for (int dx = -1; dx <= 1; ++dx) {
      if ((dx < 0 && column == 0) || (dx > 0 && column == Mask)) continue;
      const std::uint64_t x = column + static_cast<std::uint64_t>(static_cast<std::int64_t>(dx));
      const std::uint64_t lo = pack(group, x, row > 0 ? row - 1 : 0);
      const std::uint64_t hi = pack(group, x, row < Mask ? row + 1 : Mask);
      std::size_t& p = at[static_cast<std::size_t>(dx + 1)];
      while (p < cells && cellKey_[p] < lo) ++p;
      // The list includes the cell itself and only cells of the same group, since the group is
      // part of lo and hi.
      for (std::size_t q = p; q < cells && cellKey_[q] <= hi; ++q)
        cellNear_.push_back(static_cast<std::uint32_t>(q));
    }
  }
  cellNearFirst_.push_back(static_cast<std::uint32_t>(cellNear_.size()));
}

void NEndIndex::linkBuckets() {
  std::vector<std::uint32_t> found;
  for (std::uint32_t c = 0; c + 1 < cellFirst_.size(); ++c) {
    std::uint32_t candidates = 0;
    for (std::uint32_t k = cellNearFirst_[c]; k < cellNearFirst_[c + 1]; ++k)
      candidates += cellFirst_[cellNear_[k] + 1] - cellFirst_[cellNear_[k]];
    for (std::uint32_t bi = cellFirst_[c]; bi < cellFirst_[c + 1]; ++bi) {
      Bucket& b = buckets_[bi];
      if (candidates > CrowdedFrom) {
        b.near = Crowded;
        continue;
      }
      found.clear();
      for (std::uint32_t k = cellNearFirst_[c]; k < cellNearFirst_[c + 1]; ++k)
        for (std::uint32_t other = cellFirst_[cellNear_[k]]; other < cellFirst_[cellNear_[k] + 1]; ++other)
          if (other != bi && meet(b.x, b.y, buckets_[other].x, buckets_[other].y, tol_))
            found.push_back(other);
      if (found.empty()) continue;  // SelfOnly
      b.near = static_cast<std::uint32_t>(near_.size());
      // Layout: the number of entries including the bucket itself, then the bucket, then those
      // that meet it; two neighbours a and b give [3, bi, a, b].
      near_.push_back(static_cast<std::uint32_t>(found.size()) + 1);
      near_.push_back(bi);
      near_.insert(near_.end(), found.begin(), found.end());
    }
  }
}

// A scanned bucket looks at all its ends, taken ones included, skipping taken items; live 0
// answers None without a scan.
std::int32_t NEndIndex::bucketLowest(std::uint32_t bi) const {
  const Bucket& b = buckets_[bi];
  if (b.live == 0) return None;
  if (b.heap < 0) {
    std::int32_t best = None;
    for (std::uint32_t k = b.begin; k < buckets_[bi + 1].begin; ++k) {
      const Item& item = items_[ends_[k] >> 1];
      if (!item.taken && (best == None || item.pos < best)) best = item.pos;
    }
    return best;
  }
  // Entries go stale when their element is taken or moves on; the valid ones are current.
  std::vector<std::uint64_t>& heap = heaps_[static_cast<std::size_t>(b.heap)];
  while (!heap.empty()) {
    std::uint64_t top = heap.front();
    std::int32_t p = static_cast<std::int32_t>(top >> 32);
    const Item& item = items_[static_cast<std::size_t>(top & 0xffffffffu)];
    // The top counts only while its element is untaken and still at that position; otherwise it is
    // left over from a move or removal and is popped for good.
    if (!item.taken && item.pos == p) return p;
    std::pop_heap(heap.begin(), heap.end(), std::greater<>());
    heap.pop_back();
  }
  return None;
}

void NEndIndex::lowestInCell(std::uint32_t c, float x, float y, std::int32_t& best) const {
  for (std::uint32_t bi = cellFirst_[c]; bi < cellFirst_[c + 1]; ++bi) {
    const Bucket& b = buckets_[bi];
    if (b.live == 0 || !meet(x, y, b.x, b.y, tol_)) continue;
    std::int32_t p = bucketLowest(bi);
    if (p != None && (best == None || p < best)) best = p;
  }
}

std::int32_t NEndIndex::lowestFrom(std::uint32_t id2, float x, float y, std::uint32_t group) const {
  // The home bucket stays recorded after the element is taken, so ends of taken elements still
  // reach their neighbours.
  const std::uint32_t b = items_[id2 >> 1].home[id2 & 1];
  if (b == NoBucket) return lowest(x, y, group);
  const std::uint32_t near = buckets_[b].near;
  // A lone bucket is its own answer; this holds because (x, y) is the end's own point, which meets
  // itself.
  if (near == SelfOnly) return bucketLowest(b);
  std::int32_t best = None;
  if (near == Crowded) {
    // The cell of bucket b is the last one whose first bucket is not after b.
    const std::uint32_t c = static_cast<std::uint32_t>(
        std::upper_bound(cellFirst_.begin(), cellFirst_.end(), b) - cellFirst_.begin() - 1);
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const std::uint64_t key = cellKey_[c];
        const std::int64_t column = static_cast<std::int64_t>((key >> 28) & Mask) + dx;
        const std::int64_t row = static_cast<std::int64_t>(key & Mask) + dy;
        if (column < 0 || row < 0 || column > static_cast<std::int64_t>(Mask) || row > static_cast<std::int64_t>(Mask)) continue;
        const std::uint64_t k = pack(key >> 56, static_cast<std::uint64_t>(column), static_cast<std::uint64_t>(row));
        auto it = std::lower_bound(cellKey_.begin(), cellKey_.end(), k);
        if (it != cellKey_.end() && *it == k)
          lowestInCell(static_cast<std::uint32_t>(it - cellKey_.begin()), x, y, best);
      }
    }
    return best;
  }
  for (std::uint32_t k = near + 1; k < near + 1 + near_[near]; ++k) {
    std::int32_t p = bucketLowest(near_[k]);
    if (p != None && (best == None || p < best)) best = p;
  }
  return best;
}

std::int32_t NEndIndex::lowest(float x, float y, std::uint32_t group) const {
  if (!meets_ || !std::isfinite(x) || !std::isfinite(y)) return None;
  const std::uint64_t key = keyOf(x, y, group);
  const std::uint64_t column = (key >> 28) & Mask, row = key & Mask;
  std::int32_t best = None;
  // The 3x3 block of cells around the point, clamped at the edges; only occupied cells are stored,
  // so each is found by binary search.
  for (std::uint64_t cx = column > 0 ? column - 1 : 0; cx <= std::min(column + 1, Mask); ++cx) {
    for (std::uint64_t cy = row > 0 ? row - 1 : 0; cy <= std::min(row + 1, Mask); ++cy) {
      const std::uint64_t k = pack(group, cx, cy);
      auto it = std::lower_bound(cellKey_.begin(), cellKey_.end(), k);
      if (it != cellKey_.end() && *it == k)
        lowestInCell(static_cast<std::uint32_t>(it - cellKey_.begin()), x, y, best);
    }
  }
  return best;
}

void NEndIndex::remove(std::int32_t id) {
  Item& item = items_[static_cast<std::size_t>(id)];
  // A second removal does nothing, so live counts drop only once per end.
  if (item.taken) return;
  item.taken = 1;
  for (std::uint32_t b : item.home)
    if (b != NoBucket) --buckets_[b].live;
}

void NEndIndex::moved(std::int32_t id, std::int32_t pos) {
  Item& item = items_[static_cast<std::size_t>(id)];
  // The position is updated even for a taken element so posOf stays right; heaps get a new entry
  // only while the element is indexed, leaving the old entry stale.
  item.pos = pos;
  if (item.taken) return;
  for (std::uint32_t b : item.home) {
    if (b == NoBucket || buckets_[b].heap < 0) continue;
    std::vector<std::uint64_t>& heap = heaps_[static_cast<std::size_t>(buckets_[b].heap)];
    heap.push_back(heapItem(pos, id));
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
  }
}
