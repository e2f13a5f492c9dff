// The arc polyline of the painter, shared by the plain and the simulated drawing.
#pragma once
#include <cmath>

#include "store/nelement.h"
#include "store/nmath.h"

// Walks the polyline of an ARC or CIRCLE shifted by (dx, dy) world units: visit(x, y, first)
// gets the start point (first = true), the circle points at the angular steps and finally the
// end point, all in world units. step (radians) is the angle between two points; the caller
// derives it from the size of a pixel. Counter-clockwise arcs end at a2, plus a turn when a2
// lies less than 0.01 degrees above a1; clockwise ones likewise the other way round, so a
// CIRCLE is one full turn.
template <class Visit>
void walkArcPolyline(const NElement& e, float dx, float dy, double step, Visit&& visit) {
  const double r = e.cr, k = NMath::RadPerDeg;
  const double cxw = static_cast<double>(e.cx + dx), cyw = static_cast<double>(e.cy + dy);
  visit(e.x1 + dx, e.y1 + dy, true);
  auto at = [&](double t) {
    visit(static_cast<float>(cxw + r * std::cos(t)), static_cast<float>(cyw + r * std::sin(t)),
          false);
  };
  // Counted steps instead of a growing angle: an angle too large to change by one step, or
  // one that is not a number, cannot keep the walk going forever.
  const double start = e.a1 * k;
  double end = e.a2;
  if (!(e.flags & REVERSED)) {
    if (e.a2 - 0.01f < e.a1) end += 360.0;
  } else {
    if (e.a2 + 0.01f > e.a1) end -= 360.0;
    step = -step;
  }
  end *= k;
  double steps = std::floor((end - start) / step);
  if (steps > 0.0 && std::isfinite(steps)) {
    long long n = steps > 1.0e6 ? 1000000 : static_cast<long long>(steps);
    for (long long i = 1; i <= n; ++i) at(start + static_cast<double>(i) * step);
  }
  visit(e.x2 + dx, e.y2 + dy, false);
}
