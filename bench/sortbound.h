// A lower bound of the rapid travel of any tool path that the improvement may make of an
// ordered array: the Held-Karp bound of the contours' entry points, for the benchmarks.
//
// Each run of visible elements with one contour number (and, by layer, one layer) is a node; its
// points are the places where a path may enter or leave it: every vertex of a closed chain of
// lines and arcs, else the start of its first and the end of its last element. The travel
// between two nodes is at least the least distance between their points, so a path through the
// nodes from the origin (by layer: each layer's run from some point of the run before) is at
// least as long as the Held-Karp bound of that graph: a spanning tree with node penalties
// raised by subgradient steps, each on an exact minimum spanning tree of the penalised distances
// (Boruvka's method on a k-d tree of the points), so every step gives a true lower bound.
#pragma once

class NGraphic;

struct TravelBound {
  double value = 0.0;   // mm
  double tree = 0.0;    // the bound without penalties: the minimum spanning tree, mm
  long long nodes = 0;  // contours
  long long points = 0;  // their entry points
};

// g: an array after the ordering passes; tol: the generator's tolerance; byLayer: the runs of
// one layer stay in their order (Sorting l); iterations: subgradient steps (each one a spanning
// tree of all points: about half a second at 100 000 elements).
TravelBound travelLowerBound(const NGraphic& g, float tol, bool byLayer, int iterations);
