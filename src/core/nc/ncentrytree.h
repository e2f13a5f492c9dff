// A k-d tree over the entry points of the ordering passes: "which live entry point is nearest
// to P?", with points switched on and off as contours become candidates or are placed.
//
// Distances are those of the reference scans, NMath::distance in single precision, and ties go
// to the smaller key, so that the answer is the one a scan in key order with a strict "closer
// than" keeps. Subtrees are skipped only when the distance to their box is larger than the best
// distance found (the float distance grows with each coordinate difference, so the box gives a
// true lower bound). Coordinates must be finite.
#pragma once
#include <cstdint>
#include <vector>

#include "store/nbigvector.h"

class NEntryTree {
 public:
  struct Point {
    float x, y;
    std::uint32_t key;  // order of the reference scan
  };

  // Every point starts live or not as `live` says. The tree keeps the points in an order of its
  // own: slots 0 .. size() - 1 name them from then on (point(slot).key says which is which).
  NEntryTree(NBigVector<Point> points, bool live);

  std::uint32_t size() const { return static_cast<std::uint32_t>(points_.size()); }
  const Point& point(std::uint32_t slot) const { return points_[slot]; }
  bool live(std::uint32_t slot) const { return live_[slot] != 0; }
  void setLive(std::uint32_t slot, bool on);
  std::size_t liveCount() const { return nodes_.empty() ? 0 : static_cast<std::size_t>(nodes_[0].alive); }

  // The nearest live point to (px, py); false when no point is live.
  bool nearest(float px, float py, std::uint32_t& slot) const;

 private:
  struct Node {
    float x0, y0, x1, y1;  // box of the points below
    std::uint32_t lo, hi;  // their slots
    std::int32_t left = -1, right = -1, parent = -1;
    std::int32_t alive = 0;
  };
  std::int32_t build(std::uint32_t lo, std::uint32_t hi, std::int32_t parent);
  float boxDistance(const Node& n, float px, float py) const;

  NBigVector<Point> points_;
  NBigVector<std::uint8_t> live_;
  NBigVector<std::int32_t> leafOf_;
  NBigVector<Node> nodes_;
};
