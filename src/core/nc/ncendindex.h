// The index of element ends that the chaining pass asks "which unplaced element, at the lowest
// array position, has an end within Tolerance of this point?".
//
// Ends are kept in buckets of exactly equal coordinates, and buckets in square cells at least
// four tolerances wide, so that every end within the tolerance of a point lies in the point's
// cell or in one of its eight neighbours. The cells are sorted by their number (no hashing);
// each cell knows its neighbours that hold ends, and each bucket the buckets within the
// tolerance, so that a question asked from an end of the index (nearly every question of the
// pass) goes straight to them.
//
// The answer depends on array positions, which change while the pass swaps elements to the
// front: the index holds element ids (the index at the start of the pass) and the caller
// reports every move. Small buckets are scanned; a bucket with many ends on one point (a star
// of lines, a pile of points) keeps a lazy min-heap of positions instead.
//
// Memory is kept small on purpose: fresh pages cost more than the work done in them.
#pragma once
#include <cstdint>
#include <vector>

#include "store/nbigvector.h"

class NEndIndex {
 public:
  static constexpr std::int32_t None = -1;

  // One end of an element: the element's id and which end (0 start, 1 end), its point and its
  // group (the layer, in the by-layer mode; 0 otherwise); rank is the index's own. Ends whose
  // coordinates are not finite never meet anything and must not be given.
  struct End {
    std::uint64_t rank;
    float x, y;
    std::uint32_t id2;  // id * 2 + which end
    std::uint32_t group;
  };

  // ids: elements 0..count-1 (positions equal ids at the start). With a tolerance that is not
  // positive (or not a number) nothing ever meets. The ends are sorted in place and dropped.
  NEndIndex(NBigVector<End>&& ends, int count, float tol);

  // The lowest position of an element in group with an end within tol of (x, y) (both
  // coordinates strictly within, as the tolerant comparison says); None when there is none.
  std::int32_t lowest(float x, float y, std::uint32_t group) const;
  // The same for the point (x, y) of end id2 and its group; the end need not be in the index
  // any more (its element may have been taken), but it must have been given, or have
  // coordinates that are not finite.
  std::int32_t lowestFrom(std::uint32_t id2, float x, float y, std::uint32_t group) const;
  // Element id was taken: its ends leave the index.
  void remove(std::int32_t id);
  // Element id now stands at position pos.
  void moved(std::int32_t id, std::int32_t pos);
  std::int32_t posOf(std::int32_t id) const { return items_[static_cast<std::size_t>(id)].pos; }
  bool taken(std::int32_t id) const { return items_[static_cast<std::size_t>(id)].taken != 0; }

 private:
  struct Bucket {
    float x, y;
    std::uint32_t begin;  // its ends: ends_[begin .. next bucket's begin), taken ones too
    std::uint32_t live;   // how many of them are not taken
    std::int32_t heap;    // index into heaps_, or -1 while the bucket is scanned
    // The buckets within the tolerance: near_[near] holds their number, then them; SelfOnly
    // when it is alone, Crowded when the cells around hold too many buckets (then the
    // question goes to the cells).
    std::uint32_t near;
  };
  static constexpr std::uint32_t SelfOnly = 0xfffffffeu, Crowded = 0xffffffffu;
  // What the index knows of an element.
  struct Item {
    std::int32_t pos;       // its position in the array
    std::uint32_t home[2];  // bucket of its start and end; ~0u when not indexed
    std::uint32_t taken;    // 1 once it has left the index
  };

  std::uint64_t keyOf(float x, float y, std::uint32_t group) const;
  void sortEnds(NBigVector<End>& ends) const;
  void addBuckets(const NBigVector<End>& ends);
  void linkNeighbours();
  void linkBuckets();
  std::int32_t bucketLowest(std::uint32_t b) const;
  // The lowest position among the buckets of cell c that meet (x, y).
  void lowestInCell(std::uint32_t c, float x, float y, std::int32_t& best) const;

  float tol_;
  bool meets_;    // false when nothing can meet
  double inv_;    // 1 / cell width
  NBigVector<Item> items_;               // by element id
  NBigVector<std::uint32_t> ends_;       // id2 of the ends, bucket by bucket
  NBigVector<Bucket> buckets_;           // cell by cell, and one more that ends the last
  NBigVector<std::uint64_t> cellKey_;    // group, column and row of each cell, ascending
  NBigVector<std::uint32_t> cellFirst_;  // first bucket of each cell; one more at the end
  NBigVector<std::uint32_t> cellNearFirst_;  // neighbours of each cell that hold ends
  NBigVector<std::uint32_t> cellNear_;
  NBigVector<std::uint32_t> near_;
  // (position << 32 | id), smallest on top; mutable: stale entries are dropped when asked.
  mutable std::vector<std::vector<std::uint64_t>> heaps_;
};
