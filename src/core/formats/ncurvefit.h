// Plane curves (ellipses, splines) turned into the store's lines or arcs so that the result
// stays within a chord tolerance of the true curve everywhere.
#pragma once
#include <functional>
#include <vector>

namespace curvefit {

struct Pt {
  double x = 0, y = 0;
};

// Receives the pieces, in the drawing's coordinates, in the order of the curve.
struct Sink {
  virtual ~Sink() = default;
  virtual void line(Pt a, Pt b) = 0;
  // The arc from a to b about c with radius r; counter-clockwise when ccw.
  virtual void arc(Pt c, double r, Pt a, Pt b, bool ccw) = 0;
};

// The curve's point at a parameter.
using Curve = std::function<Pt(double)>;

// Lines whose every point lies within tol of the curve, over the parameter from breaks.front()
// to breaks.back(); each interval between breaks (knot spans, quarter turns) is split at least
// in two. With arcs, circular arcs (biarcs: two arcs meeting with a common tangent) within tol
// instead where the curve is smooth, lines where it is not. Returns the number of pieces.
long long fit(const Curve& f, const std::vector<double>& breaks, double tol, bool arcs, Sink& out);

// Largest distance from the point p to the segment a-b.
double segmentDistance(Pt p, Pt a, Pt b);

}  // namespace curvefit
