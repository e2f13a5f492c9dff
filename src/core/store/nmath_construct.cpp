// Constructions of the drawing tools on the scratch elements of NMath: parallel offsets, the arc
// through three points, tangents and the bisector of two lines. Results are LINE, ARC or CIRCLE
// records on layer 0; every construction returns false when there is no solution.
#include <cmath>
#include <utility>

#include "store/nmath.h"

namespace {

bool isArcKind(const NElement& e) {
  int t = e.typeCode();
  return t == static_cast<int>(ARC) || t == static_cast<int>(CIRCLE);
}

// A point at distance len from (x, y) in direction a (degrees).
void polar(float x, float y, double a, double len, float& ox, float& oy) {
  ox = static_cast<float>(x + len * std::cos(a * NMath::RadPerDeg));
  oy = static_cast<float>(y + len * std::sin(a * NMath::RadPerDeg));
}

void makeLine(NElement& out, float xa, float ya, float xb, float yb) {
  out.clear();
  out.setLine(xa, ya, xb, yb, 0);
}

// The perpendicular bisector of p1 p2: a 100-unit line from the midpoint.
void bisectorOf(NElement& out, float xa, float ya, float xb, float yb) {
  float mx = (xa + xb) / 2.0f, my = (ya + yb) / 2.0f;
  float ex, ey;
  polar(mx, my, NMath::direction(xa, ya, xb, yb) + 90.0f, 100.0, ex, ey);
  makeLine(out, mx, my, ex, ey);
}

}  // namespace

bool NMath::offset(NElement& out1, NElement& out2, float dist) {
  if (!(el1.flags & VISIBLE)) return false;
  int t = el1.typeCode();
  if (t == static_cast<int>(LINE)) {
    float dir = directionEl1();
    float sx, sy;
    polar(0.0f, 0.0f, dir + 90.0f, dist, sx, sy);
    makeLine(out1, el1.x1 + sx, el1.y1 + sy, el1.x2 + sx, el1.y2 + sy);
    polar(0.0f, 0.0f, dir - 90.0f, dist, sx, sy);
    makeLine(out2, el1.x1 + sx, el1.y1 + sy, el1.x2 + sx, el1.y2 + sy);
    return true;
  }
  if (!isArcKind(el1)) return false;
  bool rev = (el1.flags & REVERSED) != 0;
  // A full circle stays a full circle with its own angles; an arc keeps angles and direction.
  auto make = [&](NElement& out, float r) {
    out.clear();
    if (t == static_cast<int>(CIRCLE))
      out.setCircle(el1.cx, el1.cy, r, el1.a1, el1.a2, rev, 0);
    else
      out.setArc(el1.cx, el1.cy, r, el1.a1, el1.a2, rev, 0);
  };
  make(out1, el1.cr + dist);
  if (el1.cr - dist > 0.0f)
    make(out2, el1.cr - dist);
  else
    out2.clear();
  return true;
}

bool NMath::arcThrough(NElement& out, float p1x, float p1y, float p2x, float p2y, float p3x,
                       float p3y) {
  NElement b1, b2;
  bisectorOf(b1, p1x, p1y, p2x, p2y);
  bisectorOf(b2, p2x, p2y, p3x, p3y);
  float mx, my;
  if (!crossLines(b1, b2, mx, my)) return false;
  out.clear();
  out.flags = VISIBLE | ARC;
  out.cx = mx, out.cy = my;
  out.x1 = p1x, out.y1 = p1y;
  out.x2 = p3x, out.y2 = p3y;
  out.updateArcAngles();
  out.updateRadius();
  if (!isBetween(direction(mx, my, p2x, p2y), out.a1, out.a2)) out.flags |= REVERSED;
  return true;
}

bool NMath::tangentFromPoint(NElement& out, float px, float py) {
  if (!isArcKind(el1)) return false;
  float dist = distance(ax, ay, el1.cx, el1.cy);
  if (dist <= el1.cr) return false;
  double phi = direction(ax, ay, el1.cx, el1.cy);
  double alpha = std::asin(el1.cr / static_cast<double>(dist)) * DegPerRad;
  double len = std::cos(alpha * RadPerDeg) * dist;
  float t1x, t1y, t2x, t2y;
  polar(ax, ay, phi + alpha, len, t1x, t1y);
  polar(ax, ay, phi - alpha, len, t2x, t2y);
  float d1 = lineDistance(ax, ay, t1x, t1y, px, py);
  float d2 = lineDistance(ax, ay, t2x, t2y, px, py);
  if (d1 < d2)
    makeLine(out, ax, ay, t1x, t1y);
  else
    makeLine(out, ax, ay, t2x, t2y);
  return true;
}

bool NMath::tangentTwoCircles(NElement& out, float px, float py) {
  if (!isArcKind(el1) || !isArcKind(el2)) return false;
  double r1 = el1.cr, r2 = el2.cr;
  double d = centreDistance();
  if (!(r2 < d + r1 && r1 < d + r2)) return false;
  double phi = centreDirection();
  struct Candidate {
    float xa, ya, xb, yb;
  };
  Candidate cand[4];
  int count = 0;
  // The normal n of a common tangent satisfies n . (c2 - c1) = r1 - r2 (outer tangents) or
  // r1 + r2 (inner tangents, which exist only while the circles lie apart).
  auto build = [&](double beta, double sign2) {
    for (double a : {phi + beta, phi - beta}) {
      Candidate& c = cand[count++];
      polar(el1.cx, el1.cy, a, r1, c.xa, c.ya);
      polar(el2.cx, el2.cy, a, sign2 * r2, c.xb, c.yb);
    }
  };
  build(std::acos((r1 - r2) / d) * DegPerRad, 1.0);
  if (d > r1 + r2 + 0.0001) build(std::acos((r1 + r2) / d) * DegPerRad, -1.0);
  int best = 0;
  float bestD = lineDistance(cand[0].xa, cand[0].ya, cand[0].xb, cand[0].yb, px, py);
  for (int i = 1; i < count; ++i) {
    float di = lineDistance(cand[i].xa, cand[i].ya, cand[i].xb, cand[i].yb, px, py);
    if (di <= bestD) best = i, bestD = di;
  }
  makeLine(out, cand[best].xa, cand[best].ya, cand[best].xb, cand[best].yb);
  return true;
}

bool NMath::bisector(NElement& out, float px, float py, float length) {
  if (el1.typeCode() != static_cast<int>(LINE) || el2.typeCode() != static_cast<int>(LINE))
    return false;
  intersect(false);
  if (!found1) return false;
  float q = direction(ix1, iy1, px, py);
  float d1 = directionEl1(), d1r = reverseEl1(), d2 = directionEl2(), d2r = reverseEl2();
  // The four sectors between neighbouring directions of the two lines, each the side below
  // 180 degrees.
  const float pairs[4][2] = {{d1, d2}, {d2, d1r}, {d1r, d2r}, {d2r, d1}};
  for (const auto& pr : pairs) {
    float lo = pr[0], hi = pr[1];
    if (sweep(lo, hi) >= 180.0f) std::swap(lo, hi);
    if (!isBetween(q, lo, hi)) continue;
    float ex, ey;
    polar(ix1, iy1, normAngle(lo + sweep(lo, hi) / 2.0f), length, ex, ey);
    makeLine(out, ix1, iy1, ex, ey);
    return true;
  }
  return false;
}
