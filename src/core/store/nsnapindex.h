// A spatial index of a store's elements for snapping: which elements can lie near a point?
//
// Every element of the array is indexed, shown or not (the searches test VISIBLE themselves,
// so hiding and showing need no new index), by a search box that holds everything a snap
// search measures: its extent, its end points, for arcs and circles the whole circle, grown by
// a margin far above the rounding of the single-precision geometry. A search asks for the
// elements whose box meets a square around the mouse; it gets a superset of the elements that
// the plain scan over the array would take, in ascending index order, and applies the same
// tests to them, so both give the same answers.
//
// Elements whose picking distance is not bounded by their geometry go into a list that every
// query returns: a LINE whose ends agree in y and lie less than 0.0001 apart in x has the
// direction 90 both ways, and its picking distance is then the x distance from any point above
// it. Elements with coordinates that are not finite go there too.
//
// The boxes are packed into a tree: sorted along a Morton curve of their centres, 16 to a leaf,
// 16 nodes to each node above. The index knows the store's revision, element count and array it
// was built for; the snapping object builds it again when they differ.
#pragma once
#include <cstdint>
#include <vector>

class NGraphic;
class NElement;

class NSnapIndex {
 public:
  struct Box {
    float x0, y0, x1, y1;
  };

  // Builds over elements 0 .. elCount - 1 of the store.
  void build(const NGraphic& g);
  // Whether the index describes the store as it is now.
  bool current(const NGraphic& g) const;
  void clear();

  // Appends the elements whose search box meets [x0, x1] x [y0, y1], and those of the list that
  // every query returns, to out (which is cleared first), in ascending index order.
  void query(float x0, float y0, float x1, float y1, std::vector<int>& out) const;

  // NElement::extent of element i as it was at build time (the intersection search's test).
  const Box& extent(int i) const { return extents_[static_cast<std::size_t>(i)]; }

  // The LINEs whose picking distance is not bounded by their ends (see above).
  static bool unboundedLine(const NElement& e);

  int elements() const { return count_; }
  int unbounded() const { return static_cast<int>(always_.size()); }
  std::size_t bytes() const;

 private:
  struct Item {
    Box box;
    std::int32_t index;
  };
  static constexpr int Fanout = 16;

  std::vector<Box> extents_;             // by element index
  std::vector<Item> items_;              // leaves' entries, along the curve
  std::vector<std::vector<Box>> levels_;  // levels_[0]: leaf boxes; the last holds the root
  std::vector<std::int32_t> always_;      // ascending
  std::vector<std::uint64_t> keys_, sorted_;  // kept from build to build, to save allocations
  std::uint64_t revision_ = 0;
  int count_ = -1;
  const void* array_ = nullptr;
};
