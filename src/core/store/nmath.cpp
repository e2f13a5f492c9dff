// NMath: scalar angle and distance helpers, measures on the scratch fields, picking, point
// operations. Intersections and constructions live in nmath_intersect.cpp and
// nmath_construct.cpp.
#include "store/nmath.h"

#include <cmath>

#include "fonts/ntext.h"
#include "store/ngraphic.h"

// Binds both scratch elements to the same store as graphic_ before reset runs. reset then clears
// points A and B, both elements and the intersection results.
NMath::NMath(NGraphic* graphic) : el1(graphic), el2(graphic), graphic_(graphic) { reset(); }

void NMath::reset() {
  ax = ay = bx = by = 0;
  el1.clear();
  el2.clear();
  // Far stands for "no point" until intersect fills these fields.
  ix1 = iy1 = ix2 = iy2 = Far;
  found1 = found2 = touching = false;
}

// ---- scalar helpers

bool NMath::equalTol(float a, float b, float tol) {
  float d = b - a;
  // Both bounds are strict, so a difference of exactly tol does not count as equal. With tol 0,
  // even a == b is false.
  return -tol < d && d < tol;
}

float NMath::normAngle(float a) {
  // NaN and infinities map to 0 rather than entering the loops. For example, 725 steps to 365 and
  // then to 5, and -30 steps once to 330.
  if (!std::isfinite(a)) return 0.0f;
  // Plain stepping for ordinary values keeps the results bit-identical to stepwise reduction;
  // far-off values are reduced first so that the loops always end.
  if (a < -3600.0f || a >= 3600.0f)
    a = static_cast<float>(std::fmod(static_cast<double>(a), 360.0));
  while (a < 0.0f) a += 360.0f;
  while (a >= 360.0f) a -= 360.0f;
  return a;
}

float NMath::sweep(float a1, float a2) {
  if (a1 >= a2) a2 += 360.0f;
  float d = a2 - a1;
  if (d >= 360.0f) return 0.0f;
  return d;
}

float NMath::angleDiff(float a1, float a2) {
  float d = sweep(a1, a2);
  // For example, angleDiff(10, 350) takes the sweep of 340 and returns 360 - 340 = 20.
  return d <= 180.0f ? d : 360.0f - d;
}

bool NMath::isBetween(float v, float lo, float hi) {
  // When lo > hi the range wraps through 0, so isBetween(5, 350, 10) is true. Both ends are
  // included in either case.
  if (lo <= hi) return lo <= v && v <= hi;
  return v >= lo || v <= hi;
}

float NMath::distance(float xa, float ya, float xb, float yb) {
  float dx = xb - xa;
  float dy = yb - ya;
  float s = dx * dx + dy * dy;
  return std::sqrt(std::fabs(s));
}

float NMath::direction(float xa, float ya, float xb, float yb) {
  // Near-vertical and near-horizontal cases are decided before the division dy / dx. Two identical
  // points fall into the first test and give 90.
  if (equalTol(xa, xb, 0.0001f)) return yb >= ya ? 90.0f : 270.0f;
  if (equalTol(ya, yb, 0.0001f)) return xb >= xa ? 0.0f : 180.0f;
  double dx = static_cast<double>(xb) - xa;
  double dy = static_cast<double>(yb) - ya;
  // t is the acute angle to the x axis, and the signs of dx and dy pick the quadrant. For example,
  // dx = -1, dy = 1 gives t = 45 and r = 135, while dx = 1, dy = -1 reaches the last branch and
  // gives 315.
  double t = std::fabs(std::atan(dy / dx) * DegPerRad);
  double r;
  if (dx > 0 && dy > 0)
    r = t;
  else if (dx < 0 && dy > 0)
    r = 180.0 - t;
  else if (dx < 0 && dy < 0)
    r = 180.0 + t;
  else
    r = 360.0 - t;
  float f = static_cast<float>(r);
  // Rounding to float can turn a value just below 360 into 360, which is folded to 0.
  return f >= 360.0f ? 0.0f : f;
}

float NMath::snapAngle(float a, float step, float start) {
  // A step that is zero, negative or NaN returns start. Otherwise the candidates are start,
  // start+step, and so on below 360, and the one nearest to a in either turning sense wins, the
  // earlier on a tie. For example, a = 359 with step 45 and start 0 picks 0, at a distance of 1.
  // The k limit bounds the loop for tiny steps.
  if (!(step > 0.0f)) return start;
  float best = start;
  float bestD = 1e30f;
  for (int k = 0;; ++k) {
    float c = start + static_cast<float>(k) * step;
    if (c >= 360.0f || k > 100000) break;
    float d = std::fmin(sweep(a, c), sweep(c, a));
    if (d < bestD) {
      bestD = d;
      best = c;
    }
  }
  return best;
}

float NMath::lineDistance(float xa, float ya, float xb, float yb, float px, float py) {
  float d = distance(xa, ya, px, py);
  float da = direction(xa, ya, xb, yb);
  float db = direction(xa, ya, px, py);
  // Equal directions mean the point lies on the ray from a. Otherwise the sine of the angle
  // between the two rays, times the distance from a, is the perpendicular distance.
  if (da == db) return 0.0f;
  return static_cast<float>(std::fabs(std::sin((da - db) * RadPerDeg) * d));
}

// ---- setters

void NMath::setPoints(float axv, float ayv, float bxv, float byv) {
  ax = axv;
  ay = ayv;
  bx = bxv;
  by = byv;
}

void NMath::setA(float x, float y) {
  ax = x;
  ay = y;
}

void NMath::setB(float x, float y) {
  bx = x;
  by = y;
}

void NMath::setEl1(const NElement& e) {
  // The copy is rebound to graphic_, whatever store e came from.
  el1.assign(e);
  el1.graphic = graphic_;
}

void NMath::setEl2(const NElement& e) {
  el2.assign(e);
  el2.graphic = graphic_;
}

void NMath::setEl1Line(float xa, float ya, float xb, float yb) { el1.setLine(xa, ya, xb, yb, 0); }

void NMath::setEl2Line(float xa, float ya, float xb, float yb) { el2.setLine(xa, ya, xb, yb, 0); }

// ---- point operations

void NMath::mirrorPoint(float& x, float& y) {
  // Perpendicular distance of the point from the axis el1 (its infinite line).
  double dx = static_cast<double>(el1.x2) - el1.x1, dy = static_cast<double>(el1.y2) - el1.y1;
  double len = std::sqrt(dx * dx + dy * dy);
  // A degenerate axis (both ends equal) falls back to the distance from its start point.
  double d = len > 0.0 ? std::fabs(dx * (y - el1.y1) - dy * (x - el1.x1)) / len
                       : distance(el1.x1, el1.y1, x, y);
  double t = angle * RadPerDeg;
  // The point is first moved 2d along the field angle. If that takes it to at least 1.9 d from the
  // axis, it moved away, so it goes the opposite way instead. For example, with the x axis as
  // mirror, point (0,3) and angle 90: d = 3, the trial point (0,9) has dc = 9 ≥ 5.7, so the result
  // is (0,-3).
  double cxv = x + 2.0 * d * std::cos(t), cyv = y + 2.0 * d * std::sin(t);
  double dc = len > 0.0 ? std::fabs(dx * (cyv - el1.y1) - dy * (cxv - el1.x1)) / len : d;
  if (dc >= 1.9 * d && d > 0.0) {
    cxv = x - 2.0 * d * std::cos(t);
    cyv = y - 2.0 * d * std::sin(t);
  }
  x = static_cast<float>(cxv);
  y = static_cast<float>(cyv);
}

void NMath::rotatePoint(float& x, float& y) {
  float r = distance(bx, by, x, y);
  // Turns the point about B by angle degrees counter-clockwise while keeping its distance. For
  // example, (1,0) about (0,0) by 90 becomes (0,1).
  double t = normAngle(direction(bx, by, x, y) + angle) * RadPerDeg;
  x = static_cast<float>(bx + r * std::cos(t));
  y = static_cast<float>(by + r * std::sin(t));
}

// ---- measures on the fields

float NMath::distAB() const { return distance(ax, ay, bx, by); }
float NMath::lengthEl1() const { return distance(el1.x1, el1.y1, el1.x2, el1.y2); }
float NMath::centreDistance() const { return distance(el1.cx, el1.cy, el2.cx, el2.cy); }
float NMath::directionAB() const { return direction(ax, ay, bx, by); }
float NMath::directionEl1() const { return direction(el1.x1, el1.y1, el1.x2, el1.y2); }
float NMath::directionEl2() const { return direction(el2.x1, el2.y1, el2.x2, el2.y2); }
float NMath::reverseEl1() const { return direction(el1.x2, el1.y2, el1.x1, el1.y1); }
float NMath::reverseEl2() const { return direction(el2.x2, el2.y2, el2.x1, el2.y1); }
float NMath::centreDirection() const { return direction(el1.cx, el1.cy, el2.cx, el2.cy); }

namespace {
// A difference of two angles in [0, 360) brought into [-180, 180].
float foldTurn(float t) {
  // For example, 350 - 10 = 340 folds to -20.
  if (t > 180.0f) t -= 360.0f;
  if (t < -180.0f) t += 360.0f;
  return t;
}
}  // namespace

float NMath::turnAtStart() const {
  // Signed angle at el1's start between el1's own direction and the ray to B. A value within ±90
  // means B lies ahead of the start.
  return foldTurn(direction(el1.x1, el1.y1, bx, by) - directionEl1());
}

float NMath::turnAtEnd() const {
  return foldTurn(direction(el1.x2, el1.y2, bx, by) - reverseEl1());
}

// ---- picking

float NMath::pickDistance() {
  // Hidden elements are never picked.
  if (!(el1.flags & VISIBLE)) return Far;
  switch (el1.typeCode()) {
    case LINE: {
      if ((equalTol(el1.x1, bx, 0.0001f) && equalTol(el1.y1, by, 0.0001f)) ||
          (equalTol(el1.x2, bx, 0.0001f) && equalTol(el1.y2, by, 0.0001f)))
        return 0.0f;
      // The foot of the perpendicular lies on the segment only when both turns stay within ±90.
      float ts = turnAtStart(), te = turnAtEnd();
      // The foot of the perpendicular falls outside the segment.
      if (ts < -90.0f || ts > 90.0f || te < -90.0f || te > 90.0f) return Far;
      // Side effect: point A is overwritten with el1's start.
      setA(el1.x1, el1.y1);
      float d = distAB();
      float da = directionEl1(), db = directionAB();
      if (da == db) return 0.0f;
      return static_cast<float>(std::fabs(std::sin((da - db) * RadPerDeg) * d));
    }
    case CIRCLE:
      return std::fabs(distance(el1.cx, el1.cy, bx, by) - el1.cr);
    case ARC: {
      // Side effect: el1's arc angles are stored back normalised. A REVERSED arc covers the span
      // from a2 to a1.
      el1.a1 = normAngle(el1.a1);
      el1.a2 = normAngle(el1.a2);
      float dir = direction(el1.cx, el1.cy, bx, by);
      bool on =
          (el1.flags & REVERSED) ? isBetween(dir, el1.a2, el1.a1) : isBetween(dir, el1.a1, el1.a2);
      return on ? std::fabs(distance(el1.cx, el1.cy, bx, by) - el1.cr) : Far;
    }
    case POINT:
      return distance(el1.x1, el1.y1, bx, by);
    case TEXT: {
      float xa, ya, xb, yb;
      el1.extent(xa, ya, xb, yb);
      // The box test is strict, so B on the border of the text misses. A hit gives a fixed 10
      // screen units in world units; for example, zoom 2 gives 5.
      if (bx > xa && bx < xb && by > ya && by < yb) {
        // Ten pixels of the CAD store's view.
        float z = graphic_ ? graphic_->zoom : 1.0f;
        return z > 0.0f ? 10.0f / z : 10.0f;
      }
      return Far;
    }
    default:
      return Far;
  }
}

bool NMath::onEl1(float tol) {
  // B within tol of either stored end point also counts, even when pickDistance returns Far, for
  // example for a hidden element.
  return pickDistance() < tol || distance(el1.x1, el1.y1, bx, by) < tol ||
         distance(el1.x2, el1.y2, bx, by) < tol;
}
