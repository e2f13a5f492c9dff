#include "nc/ncendindex.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace {

constexpr std::uint32_t NoBucket = ~0u;
constexpr std::uint32_t HeapFrom = 16;  // buckets with more ends keep a heap
constexpr double CellLimit = 1152921504606846976.0;  // 2^60: cell numbers stay far from overflow

std::uint64_t mix(std::uint64_t v) {
  v ^= v >> 33;
  v *= 0xff51afd7ed558ccdULL;
  v ^= v >> 33;
  v *= 0xc4ceb9fe1a85ec53ULL;
  v ^= v >> 33;
  return v;
}

std::uint64_t heapItem(std::int32_t pos, std::int32_t id) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pos)) << 32) |
         static_cast<std::uint32_t>(id);
}

}  // namespace

NEndIndex::NEndIndex(std::vector<End> ends, int count, float tol) : tol_(tol), meets_(tol > 0.0f) {
  // An infinite tolerance makes one cell of everything: slow, but still the right answer.
  inv_ = meets_ ? 1.0 / (2.0 * static_cast<double>(tol)) : 0.0;
  if (!meets_) ends.clear();
  const std::size_t n = static_cast<std::size_t>(count);
  pos_.resize(n);
  std::iota(pos_.begin(), pos_.end(), 0);
  taken_.assign(n, 0);
  slot_.assign(2 * n, 0);
  bucketOf_.assign(2 * n, NoBucket);

  std::size_t cap = 16;
  while (cap < 2 * ends.size() + 16) cap *= 2;
  table_.assign(cap, -1);
  std::vector<std::int32_t> cellOfEnd(ends.size());
  for (std::size_t i = 0; i < ends.size(); ++i) {
    CellKey k = keyOf(ends[i].x, ends[i].y, ends[i].group);
    std::int32_t c = findCell(k);
    cellOfEnd[i] = c >= 0 ? c : insertCell(k);
  }

  // The ends cell by cell (a counting sort), then bucket by bucket within each cell.
  const std::size_t cells = keys_.size();
  std::vector<std::uint32_t> start(cells + 1, 0);
  for (std::int32_t c : cellOfEnd) ++start[static_cast<std::size_t>(c) + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<std::uint32_t> order(ends.size());
  {
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < ends.size(); ++i)
      order[fill[static_cast<std::size_t>(cellOfEnd[i])]++] = static_cast<std::uint32_t>(i);
  }
  ends_.reserve(ends.size());
  cellFirst_.reserve(cells + 1);
  auto before = [&](std::uint32_t a, std::uint32_t b) {
    const End &ea = ends[a], &eb = ends[b];
    return ea.x < eb.x || (ea.x == eb.x && ea.y < eb.y);
  };
  for (std::size_t c = 0; c < cells; ++c) {
    cellFirst_.push_back(static_cast<std::uint32_t>(buckets_.size()));
    auto first = order.begin() + start[c], last = order.begin() + start[c + 1];
    std::sort(first, last, before);
    for (auto it = first; it != last;) {
      const End& head = ends[*it];
      Bucket b{head.x, head.y, static_cast<std::uint32_t>(ends_.size()), 0, -1};
      for (; it != last && ends[*it].x == head.x && ends[*it].y == head.y; ++it) {
        std::uint32_t id2 = ends[*it].id2;
        slot_[id2] = static_cast<std::uint32_t>(ends_.size());
        bucketOf_[id2] = static_cast<std::uint32_t>(buckets_.size());
        ends_.push_back(id2);
        ++b.count;
      }
      if (b.count > HeapFrom) {
        std::vector<std::uint64_t> heap;
        heap.reserve(b.count);
        for (std::uint32_t k = b.begin; k < b.begin + b.count; ++k) {
          std::int32_t id = static_cast<std::int32_t>(ends_[k] >> 1);
          heap.push_back(heapItem(id, id));
        }
        std::make_heap(heap.begin(), heap.end(), std::greater<>());
        b.heap = static_cast<std::int32_t>(heaps_.size());
        heaps_.push_back(std::move(heap));
      }
      buckets_.push_back(b);
    }
  }
  cellFirst_.push_back(static_cast<std::uint32_t>(buckets_.size()));
}

std::int64_t NEndIndex::cellOf(float v) const {
  double q = std::floor(static_cast<double>(v) * inv_);
  return static_cast<std::int64_t>(std::clamp(q, -CellLimit, CellLimit));
}

NEndIndex::CellKey NEndIndex::keyOf(float x, float y, std::uint8_t group) const {
  return CellKey{cellOf(x), cellOf(y), group};
}

std::size_t NEndIndex::hashOf(const CellKey& k) {
  std::uint64_t h = mix(static_cast<std::uint64_t>(k.cx) * 0x9e3779b97f4a7c15ULL ^
                        static_cast<std::uint64_t>(k.cy) ^
                        (static_cast<std::uint64_t>(k.group) << 56));
  return static_cast<std::size_t>(h);
}

std::int32_t NEndIndex::findCell(const CellKey& k) const {
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = hashOf(k) & mask;; i = (i + 1) & mask) {
    std::int32_t c = table_[i];
    if (c < 0) return -1;
    if (keys_[static_cast<std::size_t>(c)] == k) return c;
  }
}

std::int32_t NEndIndex::insertCell(const CellKey& k) {
  const std::size_t mask = table_.size() - 1;
  std::size_t i = hashOf(k) & mask;
  while (table_[i] >= 0) i = (i + 1) & mask;
  table_[i] = static_cast<std::int32_t>(keys_.size());
  keys_.push_back(k);
  return table_[i];
}

std::int32_t NEndIndex::bucketLowest(const Bucket& b) {
  if (b.heap < 0) {
    std::int32_t best = None;
    for (std::uint32_t k = b.begin; k < b.begin + b.count; ++k) {
      std::int32_t p = pos_[ends_[k] >> 1];
      if (best == None || p < best) best = p;
    }
    return best;
  }
  // Entries go stale when their element is taken or moves on; the valid ones are current.
  std::vector<std::uint64_t>& heap = heaps_[static_cast<std::size_t>(b.heap)];
  while (!heap.empty()) {
    std::uint64_t top = heap.front();
    std::int32_t p = static_cast<std::int32_t>(top >> 32);
    std::int32_t id = static_cast<std::int32_t>(top & 0xffffffffu);
    if (!taken_[static_cast<std::size_t>(id)] && pos_[static_cast<std::size_t>(id)] == p) return p;
    std::pop_heap(heap.begin(), heap.end(), std::greater<>());
    heap.pop_back();
  }
  return None;
}

std::int32_t NEndIndex::lowest(float x, float y, std::uint8_t group) {
  if (!meets_ || !std::isfinite(x) || !std::isfinite(y)) return None;
  const CellKey k = keyOf(x, y, group);
  std::int32_t best = None;
  for (std::int64_t dx = -1; dx <= 1; ++dx) {
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
      std::int32_t c = findCell(CellKey{k.cx + dx, k.cy + dy, group});
      if (c < 0) continue;
      for (std::uint32_t bi = cellFirst_[static_cast<std::size_t>(c)];
           bi < cellFirst_[static_cast<std::size_t>(c) + 1]; ++bi) {
        const Bucket& b = buckets_[bi];
        if (b.count == 0) continue;
        // The tolerant comparison of the passes: -t < b - a < t on both coordinates.
        float ddx = x - b.x, ddy = y - b.y;
        if (!(-tol_ < ddx && ddx < tol_ && -tol_ < ddy && ddy < tol_)) continue;
        std::int32_t p = bucketLowest(b);
        if (p != None && (best == None || p < best)) best = p;
      }
    }
  }
  return best;
}

void NEndIndex::remove(std::int32_t id) {
  taken_[static_cast<std::size_t>(id)] = 1;
  for (std::uint32_t id2 = 2 * static_cast<std::uint32_t>(id); id2 <= 2 * static_cast<std::uint32_t>(id) + 1; ++id2) {
    std::uint32_t bi = bucketOf_[id2];
    if (bi == NoBucket) continue;
    bucketOf_[id2] = NoBucket;
    Bucket& b = buckets_[bi];
    --b.count;
    if (b.heap >= 0) continue;  // its heap entries go stale
    std::uint32_t s = slot_[id2], last = b.begin + b.count;
    ends_[s] = ends_[last];
    slot_[ends_[s]] = s;
  }
}

void NEndIndex::moved(std::int32_t id, std::int32_t pos) {
  pos_[static_cast<std::size_t>(id)] = pos;
  if (taken_[static_cast<std::size_t>(id)]) return;
  for (std::uint32_t id2 = 2 * static_cast<std::uint32_t>(id); id2 <= 2 * static_cast<std::uint32_t>(id) + 1; ++id2) {
    std::uint32_t bi = bucketOf_[id2];
    if (bi == NoBucket || buckets_[bi].heap < 0) continue;
    std::vector<std::uint64_t>& heap = heaps_[static_cast<std::size_t>(buckets_[bi].heap)];
    heap.push_back(heapItem(pos, id));
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
  }
}
