// The index of element ends that the chaining pass asks "which unplaced element, at the lowest
// array position, has an end within Tolerance of this point?".
//
// Ends are kept in buckets of exactly equal coordinates; buckets lie in a hash of square cells
// twice the tolerance wide, so that every end within the tolerance of a point lies in the 3 x 3
// cells around it. The answer depends on array positions, which change while the pass swaps
// elements to the front: the index holds element ids (the index at the start of the pass) and
// the caller reports every move. Small buckets are scanned; a bucket with many ends on one
// point (a star of lines, a pile of points) keeps a lazy min-heap of positions instead.
#pragma once
#include <cstdint>
#include <vector>

class NEndIndex {
 public:
  static constexpr std::int32_t None = -1;

  // One end of an element: the element's id and which end (0 start, 1 end), its point and its
  // group (the layer, in the by-layer mode; 0 otherwise). Ends whose coordinates are not finite
  // never meet anything and must not be added.
  struct End {
    float x, y;
    std::uint32_t id2;  // id * 2 + which end
    std::uint8_t group;
  };

  // ids: elements 0..count-1 (positions equal ids at the start). With a tolerance that is not
  // positive (or not a number) nothing ever meets.
  NEndIndex(std::vector<End> ends, int count, float tol);

  // The lowest position of an element in group with an end within tol of (x, y) (both
  // coordinates strictly within, as the tolerant comparison says); None when there is none.
  std::int32_t lowest(float x, float y, std::uint8_t group);
  // Element id was taken: its ends leave the index.
  void remove(std::int32_t id);
  // Element id now stands at position pos.
  void moved(std::int32_t id, std::int32_t pos);
  std::int32_t posOf(std::int32_t id) const { return pos_[static_cast<std::size_t>(id)]; }
  bool taken(std::int32_t id) const { return taken_[static_cast<std::size_t>(id)] != 0; }

 private:
  struct Bucket {
    float x, y;
    std::uint32_t begin, count;  // its live ends: ends_[begin .. begin + count)
    std::int32_t heap;           // index into heaps_, or -1 while the bucket is scanned
  };
  struct CellKey {
    std::int64_t cx, cy;
    std::uint32_t group;
    bool operator==(const CellKey&) const = default;
  };
  CellKey keyOf(float x, float y, std::uint8_t group) const;
  std::int64_t cellOf(float v) const;
  // The cell's index, or -1 when no end lies in it.
  std::int32_t findCell(const CellKey& k) const;
  std::int32_t insertCell(const CellKey& k);
  static std::size_t hashOf(const CellKey& k);
  std::int32_t bucketLowest(const Bucket& b);

  float tol_;
  bool meets_;  // false when nothing can meet
  double inv_;  // 1 / cell width
  std::vector<std::int32_t> pos_;         // position of each element id
  std::vector<std::uint8_t> taken_;       // 1 once an element has left the index
  std::vector<std::uint32_t> ends_;       // id2 of the ends, bucket by bucket
  std::vector<std::uint32_t> slot_;       // index into ends_ of each id2 (scanned buckets)
  std::vector<std::uint32_t> bucketOf_;   // bucket of each id2; ~0u when the end is not indexed
  std::vector<Bucket> buckets_;           // cell by cell
  std::vector<std::uint32_t> cellFirst_;  // first bucket of each cell; one more at the end
  std::vector<CellKey> keys_;             // key of each cell
  std::vector<std::int32_t> table_;       // open addressing: cell index or -1
  std::vector<std::vector<std::uint64_t>> heaps_;  // (position << 32 | id), smallest on top
};
