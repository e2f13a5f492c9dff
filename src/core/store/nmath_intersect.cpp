// Intersections of the two scratch elements of NMath: line-line, line-circle, circle-circle
// (arcs count as their full circles, then optionally limited to the elements), the gap point
// between elements that do not meet, and the meeting point used by snapping, trim and extend.
#include <cmath>
#include <utility>

#include "store/nmath.h"

namespace {

// Shared tolerance for coordinates and angles in degrees.
constexpr float Tol = 0.0001f;

bool samePoint(float xa, float ya, float xb, float yb) {
  return NMath::equalTol(xa, xb, Tol) && NMath::equalTol(ya, yb, Tol);
}

bool isArcKind(int t) { return t == static_cast<int>(ARC) || t == static_cast<int>(CIRCLE); }

bool linesParallel(const NElement& a, const NElement& b) {
  float da = NMath::direction(a.x1, a.y1, a.x2, a.y2);
  float db = NMath::direction(b.x1, b.y1, b.x2, b.y2);
  // Lines of the same or opposite direction both count as parallel.
  return NMath::equalTol(da, db, Tol) || NMath::equalTol(da, NMath::normAngle(db + 180.0f), Tol);
}

}  // namespace

bool NMath::crossLines(const NElement& a, const NElement& b, float& x, float& y) {
  // Shared end points are tested first, so lines that meet at an end return that end's exact
  // stored coordinates.
  if (samePoint(a.x1, a.y1, b.x1, b.y1) || samePoint(a.x1, a.y1, b.x2, b.y2)) {
    x = a.x1, y = a.y1;
    return true;
  }
  if (samePoint(a.x2, a.y2, b.x1, b.y1) || samePoint(a.x2, a.y2, b.x2, b.y2)) {
    x = a.x2, y = a.y2;
    return true;
  }
  if (linesParallel(a, b)) return false;
  // P, Q the ends of a; R, S the ends of b; the crossing is R + t (S - R).
  double px = a.x1, py = a.y1, qx = a.x2, qy = a.y2;
  double rx = b.x1, ry = b.y1, sx = b.x2, sy = b.y2;
  double den = (qy - py) * (sx - rx) - (qx - px) * (sy - ry);
  // For example, a from (0,0) to (2,2) and b from (0,2) to (2,0) give den = 8 and a numerator of
  // 4, so t = 0.5 and the crossing is (1,1).
  double t = den != 0.0 ? ((px * qy - py * qx) + (qx - px) * ry - (qy - py) * rx) / den : 0.0;
  x = static_cast<float>(rx + t * (sx - rx));
  y = static_cast<float>(ry + t * (sy - ry));
  return true;
}

bool NMath::parallel() const {
  int t1 = el1.typeCode(), t2 = el2.typeCode();
  if (t1 == static_cast<int>(LINE) && t2 == static_cast<int>(LINE)) return linesParallel(el1, el2);
  if (isArcKind(t1) && isArcKind(t2))
    return equalTol(el1.cx, el2.cx, Tol) && equalTol(el1.cy, el2.cy, Tol);
  return false;
}

void NMath::intersect(bool limit) {
  // Results are cleared first, so every early return means "no point".
  ix1 = iy1 = ix2 = iy2 = Far;
  found1 = found2 = touching = false;
  int t1 = el1.typeCode(), t2 = el2.typeCode();
  if (t1 == static_cast<int>(TEXT) || t2 == static_cast<int>(TEXT)) return;
  if (limit) {
    float a0, b0, a1v, b1v, c0, d0, c1, d1;
    el1.extent(a0, b0, a1v, b1v);
    el2.extent(c0, d0, c1, d1);
    // With limit, the extents grown by Tol must overlap, or there is no result.
    if (!(a0 <= c1 + Tol && b0 <= d1 + Tol && c0 - Tol <= a1v && d0 - Tol <= b1v)) return;
  }
  const int line = static_cast<int>(LINE);
  if (t1 == line && t2 == line) {
    lineLine();
  } else if (t1 == line && isArcKind(t2)) {
    lineCircle();
  } else if (isArcKind(t1) && t2 == line) {
    // Swapping lets lineCircle always see the line in el1. The swap back restores the order, and
    // the circle keeps any change lineCircle makes to it.
    std::swap(el1, el2);
    lineCircle();
    std::swap(el1, el2);
  } else if (isArcKind(t1) && isArcKind(t2)) {
    circleCircle();
  } else {
    // Other pairs, such as points or ways, give no result.
    return;
  }
  if (!limit) return;
  // Keep only the points that lie on both elements.
  auto onBoth = [this](float x, float y) {
    // Side effects: B is left at the last point checked, and each onEl1 call sets A and normalises
    // arc angles. The 0.001 tolerance applies on both elements.
    setB(x, y);
    if (!onEl1(0.001f)) return false;
    std::swap(el1, el2);
    bool ok = onEl1(0.001f);
    std::swap(el1, el2);
    return ok;
  };
  if (found1 && !onBoth(ix1, iy1)) found1 = false;
  if (found2 && !onBoth(ix2, iy2)) found2 = false;
}

void NMath::lineLine() {
  found1 = found2 = touching = false;
  float x, y;
  if (crossLines(el1, el2, x, y)) {
    ix1 = x, iy1 = y;
    found1 = true;
  }
}

void NMath::lineCircle() {
  found1 = found2 = true;
  touching = false;
  el2.setDirection(true);
  const double cx = el2.cx, cy = el2.cy, r = el2.cr;
  float dist = lineDistance(el1.x1, el1.y1, el1.x2, el1.y2, el2.cx, el2.cy);
  // A line within 0.001 of the radius counts as a tangent. The single point is the foot of the
  // perpendicular from the centre, found by crossing el1 with a 100-unit line at right angles.
  if (equalTol(dist, el2.cr, 0.001f)) {
    // The line touches: the foot of the perpendicular from the centre.
    double a = (directionEl1() + 90.0f) * RadPerDeg;
    NElement perp;
    perp.setLine(el2.cx, el2.cy, static_cast<float>(cx + 100.0 * std::cos(a)),
                 static_cast<float>(cy + 100.0 * std::sin(a)), 0);
    float x, y;
    found1 = crossLines(el1, perp, x, y);
    if (found1) ix1 = x, iy1 = y;
    touching = found1;
    found2 = false;
    return;
  }
  if (dist > el2.cr) {
    found1 = found2 = false;
    return;
  }
  // With the centre at the origin the line is y = m x + b.
  double px = el1.x1 - cx, py = el1.y1 - cy, qx = el1.x2 - cx, qy = el1.y2 - cy;
  double dx = qx - px, dy = qy - py;
  double m = dx != 0.0 ? dy / dx : 0.0;
  NElement moved, axis;
  moved.setLine(static_cast<float>(px), static_cast<float>(py), static_cast<float>(qx),
                static_cast<float>(qy), 0);
  axis.setLine(0.0f, -1000.0f, 0.0f, 1000.0f, 0);
  float bxv = 0.0f, byv = 0.0f;
  double b = crossLines(moved, axis, bxv, byv) ? byv : 0.0;
  double p = 2.0 * m * b / (1.0 + m * m);
  double q = (b * b - r * r) / (1.0 + m * m);
  // fabs keeps sqrt defined when rounding leaves the discriminant slightly negative.
  double s = std::sqrt(std::fabs(p * p / 4.0 - q));
  double xa = -p / 2.0 + s + cx, xb = -p / 2.0 - s + cx;
  bool vertical = equalTol(el1.x1, el1.x2, Tol);
  bool horizontal = equalTol(el1.y1, el1.y2, Tol);
  // A vertical line has no usable slope, so x is taken from the line and y from the circle
  // equation.
  if (vertical) xa = xb = el1.x1;
  double ya, yb;
  if (horizontal) {
    ya = yb = el1.y1;
  } else if (vertical) {
    double h = std::sqrt(std::fabs(r * r - (xa - cx) * (xa - cx)));
    ya = cy + h;
    yb = cy - h;
  } else {
    ya = (xa - cx) * m + b + cy;
    yb = (xb - cx) * m + b + cy;
  }
  ix1 = static_cast<float>(xa), iy1 = static_cast<float>(ya);
  ix2 = static_cast<float>(xb), iy2 = static_cast<float>(yb);
}

void NMath::circleCircle() {
  found1 = found2 = true;
  touching = false;
  const double r1 = el1.cr, r2 = el2.cr;
  const double c1x = el1.cx, c1y = el1.cy, c2x = el2.cx, c2y = el2.cy;
  float d = centreDistance();
  double phi = centreDirection() * RadPerDeg;
  // This is external contact, or internal contact with circle 1 the larger. The point lies r1 from
  // c1 towards c2. For example, c1 (0,0) r1 3 and c2 (5,0) r2 2 give (3,0).
  if (equalTol(d, el1.cr + el2.cr, 0.001f) || equalTol(d, el1.cr - el2.cr, 0.001f)) {
    ix1 = static_cast<float>(c1x + r1 * std::cos(phi));
    iy1 = static_cast<float>(c1y + r1 * std::sin(phi));
    touching = true;
    found2 = false;
    return;
  }
  // Internal contact with circle 2 the larger puts the point on the far side of c1. For example,
  // c1 (0,0) r1 2 and c2 (1,0) r2 3 give (-2,0).
  if (equalTol(d, el2.cr - el1.cr, 0.001f)) {
    ix1 = static_cast<float>(c1x - r1 * std::cos(phi));
    iy1 = static_cast<float>(c1y - r1 * std::sin(phi));
    touching = true;
    found2 = false;
    return;
  }
  // Circles that lie apart, or one inside the other without contact, have no points.
  if (!(d <= el1.cr + el2.cr + Tol && el1.cr - d <= el2.cr + Tol && el2.cr - d <= el1.cr + Tol)) {
    found1 = found2 = false;
    return;
  }
  if (el1.cy == el2.cy) {
    // Equal y makes the radical line vertical. For example, c1 (0,0) and c2 (8,0), both of radius
    // 5, give x = 4, h = 3 and the points (4,±3).
    double x = (c1x + c2x) / 2.0 + (r1 * r1 - r2 * r2) / (2.0 * (c2x - c1x));
    double h = std::sqrt(std::fabs(r1 * r1 - (x - c1x) * (x - c1x)));
    ix1 = ix2 = static_cast<float>(x);
    iy1 = static_cast<float>(c1y + h);
    iy2 = static_cast<float>(c1y - h);
    return;
  }
  // The points lie on the radical line y = alpha - beta x; put it into circle 2.
  double k = c1x * c1x + c1y * c1y - c2x * c2x - c2y * c2y - r1 * r1 + r2 * r2;
  double alpha = k / (2.0 * (c1y - c2y));
  double beta = (c1x - c2x) / (c1y - c2y);
  double e = alpha - c2y;
  double n = 1.0 + beta * beta;
  double p = (-2.0 * c2x - 2.0 * beta * e) / n;
  double q = (c2x * c2x + e * e - r2 * r2) / n;
  double s = std::sqrt(std::fabs(p * p / 4.0 - q));
  double xa = -p / 2.0 + s, xb = -p / 2.0 - s;
  ix1 = static_cast<float>(xa), iy1 = static_cast<float>(alpha - beta * xa);
  ix2 = static_cast<float>(xb), iy2 = static_cast<float>(alpha - beta * xb);
}

// ---- gap points

void NMath::gapLineCircle() {
  el2.setDirection(true);
  float h = lineDistance(el1.x1, el1.y1, el1.x2, el1.y2, el2.cx, el2.cy);
  // A gap point exists only when the line misses the circle.
  if (h <= el2.cr) return;
  float dir = directionEl1();
  float toCentre = direction(el1.x1, el1.y1, el2.cx, el2.cy);
  // From the centre towards the line.
  float perp = sweep(dir, toCentre) >= 180.0f ? normAngle(dir + 90.0f) : normAngle(dir - 90.0f);
  // The point lies halfway between the circle and the line, along the perpendicular through the
  // centre. For example, r = 2 and h = 6 give len = 4.
  double len = (static_cast<double>(h) - el2.cr) / 2.0 + el2.cr;
  nx = static_cast<float>(el2.cx + len * std::cos(perp * RadPerDeg));
  ny = static_cast<float>(el2.cy + len * std::sin(perp * RadPerDeg));
  nearFound = true;
}

void NMath::gapCircles() {
  float d = centreDistance();
  float r1 = el1.cr, r2 = el2.cr;
  // There is no gap point when the circles cross or touch. For example, c1 (0,0) r1 1 and c2
  // (10,0) r2 3 give len = 3 + 1 = 4, which is (4,0), midway between (1,0) and (7,0).
  if (!(d > r1 + r2 + Tol || r1 - d > r2 + Tol || r2 - d > r1 + Tol)) return;
  double len = (static_cast<double>(d) - r1 - r2) / 2.0 + r1;
  double phi = centreDirection() * RadPerDeg;
  nx = static_cast<float>(el1.cx + len * std::cos(phi));
  ny = static_cast<float>(el1.cy + len * std::sin(phi));
  nearFound = true;
}

void NMath::nearest() {
  // Line-line, point and text pairs leave nearFound false.
  nearFound = false;
  int t1 = el1.typeCode(), t2 = el2.typeCode();
  const int line = static_cast<int>(LINE);
  if (t1 == line && isArcKind(t2)) {
    gapLineCircle();
  } else if (isArcKind(t1) && t2 == line) {
    std::swap(el1, el2);
    gapLineCircle();
    std::swap(el1, el2);
  } else if (isArcKind(t1) && isArcKind(t2)) {
    gapCircles();
  }
}

bool NMath::meetPoint(float& x, float& y, float px, float py) {
  nearFound = false;
  // The unlimited intersection comes first, and the gap point is used only when it finds nothing.
  intersect(false);
  if (!found1 && !found2) nearest();
  if (found1 && found2) {
    // With two points the one nearer (px, py) wins, and a tie picks the second.
    bool first = distance(ix1, iy1, px, py) < distance(ix2, iy2, px, py);
    x = first ? ix1 : ix2;
    y = first ? iy1 : iy2;
  } else if (found1) {
    x = ix1, y = iy1;
  } else if (found2) {
    x = ix2, y = iy2;
  } else if (nearFound) {
    x = nx, y = ny;
  } else {
    // When there is no point at all, both outputs are set to Far.
    x = y = Far;
    return false;
  }
  return true;
}
