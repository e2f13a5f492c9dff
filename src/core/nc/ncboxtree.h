// Nesting of contour boxes: for a box, every box of a set that holds it. The inside-out order
// asks it for each contour, so that it does not compare every pair of contours.
//
// A box (x0, y0, x1, y1) holds box b when x0 <= b.x0, y0 <= b.y0, b.x1 <= x1 and b.y1 <= y1 and
// the two are not identical; as points (x0, y0, -x1, -y1) of four dimensions, the holders of b
// are the points that are nowhere larger than b's point, which a k-d tree finds without looking
// at most of the others.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

class NBoxTree {
 public:
  struct Box {
    std::int32_t x0, y0, x1, y1;
  };

  // Box i of the set is named i.
  explicit NBoxTree(const std::vector<Box>& boxes);

  // Appends to out the names of the boxes of the set that hold b (identical ones do not).
  void holders(const Box& b, std::vector<std::int32_t>& out) const;

 private:
  using Key = std::array<std::int64_t, 4>;
  struct Node {
    Key lo, hi;            // smallest and largest key below, per dimension
    std::uint32_t first, last;  // the keys below: keys_[first .. last)
    std::int32_t left = -1, right = -1;
  };
  static Key keyOf(const Box& b);

  std::vector<Key> keys_;
  std::vector<std::int32_t> names_;
  std::vector<Node> nodes_;
};
