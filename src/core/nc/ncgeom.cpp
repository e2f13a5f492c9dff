/*
 * Implements the plane geometry declared in the header: vector helpers, building and querying
 * NcSeg, crossings of two segments, and the area, length, containment test and distance of loops.
 * Arc queries rest on along, which measures the angle from an arc's start in the sense of its
 * sweep; arcFraction and fractionOf turn that angle into a fraction of the way. ncCrossings picks
 * lineLine, lineArc or arcArc by segment kind, and each of them appends its points through
 * addCrossing.
 */
#include "nc/ncgeom.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;

NcPt unit(double a) { return {std::cos(a), std::sin(a)}; }

// The angle from a0 to a in the sense of the sweep sw, in [0, 2 pi).
double along(double a0, double a, double sw) {
  // For a0 = 0 and a = -pi/2, a positive sweep gives -pi/2 + 2 pi = 3 pi/2, while a negative sweep
  // gives pi/2.
  double d = sw >= 0 ? a - a0 : a0 - a;
  d = std::fmod(d, TwoPi);
  if (d < 0) d += TwoPi;
  return d;
}

// Where the point at angle a lies on arc s: its fraction of the way, when it lies on the arc
// within the angle tolerance tol (radians); -1 otherwise.
double arcFraction(const NcSeg& s, double a, double tol) {
  const double span = std::fabs(s.sw);
  if (s.fullCircle()) return along(s.a0, a, s.sw) / TwoPi;
  double d = along(s.a0, a, s.sw);
  // With span pi/2 and tol 0.01, d = 1.575 gives 1.0; d = 6.28 lies just before the start and
  // gives 0.
  if (d <= span + tol) return std::min(d / span, 1.0);
  if (d >= TwoPi - tol) return 0.0;
  return -1.0;
}

void addCrossing(std::vector<NcCrossing>& out, NcPt p, double ta, double tb) {
  // Only the fractions are clamped; the point itself is kept as computed.
  out.push_back({p, std::clamp(ta, 0.0, 1.0), std::clamp(tb, 0.0, 1.0)});
}

void lineLine(const NcSeg& a, const NcSeg& b, double eps, std::vector<NcCrossing>& out) {
  const NcPt d1 = a.p1 - a.p0, d2 = b.p1 - b.p0;
  const double la = ncLen(d1), lb = ncLen(d2);
  if (la <= 0 || lb <= 0) return;
  const double denom = ncCross(d1, d2);
  const NcPt w = b.p0 - a.p0;
  // The test is relative to both lengths, so it behaves the same at any scale.
  if (std::fabs(denom) <= 1e-12 * la * lb) {
    // Parallel: they meet only when they lie on one line; then at the ends of the overlap.
    if (std::fabs(ncCross(d1, w)) / la > eps) return;
    for (NcPt p : {b.p0, b.p1}) {
      double ta = ncDot(p - a.p0, d1) / (la * la);
      // eps / la turns millimetres into a fraction of a; la = 10 and eps = 0.01 allow 0.001 beyond
      // either end.
      if (ta >= -eps / la && ta <= 1 + eps / la) addCrossing(out, p, ta, b.fractionOf(p));
    }
    for (NcPt p : {a.p0, a.p1}) {
      double tb = ncDot(p - b.p0, d2) / (lb * lb);
      if (tb >= -eps / lb && tb <= 1 + eps / lb) addCrossing(out, p, a.fractionOf(p), tb);
    }
    return;
  }
  // This solves a.p0 + ta d1 = b.p0 + tb d2; for a from (0,0) to (2,0) and b from (1,-1) to (1,1),
  // denom = 4, w = (1,-1), so ta = tb = 2/4 = 0.5, the point (1,0).
  const double ta = ncCross(w, d2) / denom;
  const double tb = ncCross(w, d1) / denom;
  if (ta < -eps / la || ta > 1 + eps / la || tb < -eps / lb || tb > 1 + eps / lb) return;
  addCrossing(out, a.p0 + d1 * std::clamp(ta, 0.0, 1.0), ta, tb);
}

// Line l against arc c; swap tells which of the two is a in the caller's crossing.
void lineArc(const NcSeg& l, const NcSeg& c, double eps, bool swap, std::vector<NcCrossing>& out) {
  const NcPt d = l.p1 - l.p0;
  const double len = ncLen(d);
  if (len <= 0 || c.r <= 0) return;
  const NcPt u = d * (1.0 / len);
  const NcPt w = c.c - l.p0;
  // proj is the centre's position along the line, h its signed distance from it, and foot the
  // line's point nearest the centre.
  const double proj = ncDot(w, u);
  const double h = ncCross(u, w);
  const NcPt foot = l.p0 + u * proj;
  NcPt pts[2];
  int n = 0;
  const double ah = std::fabs(h);
  if (ah > c.r) {
    // A line that misses the circle by no more than eps is taken to touch it at the foot.
    if (ah - c.r > eps) return;
    pts[n++] = foot;
  } else {
    const double s = std::sqrt(std::max(0.0, c.r * c.r - h * h));
    pts[n++] = foot - u * s;
    // When s is 0 the line is tangent and only one point is kept.
    if (s > 0) pts[n++] = foot + u * s;
  }
  for (int k = 0; k < n; ++k) {
    const double tl = ncDot(pts[k] - l.p0, u) / len;
    if (tl < -eps / len || tl > 1 + eps / len) continue;
    // eps / c.r turns the millimetre tolerance into radians on the arc.
    const double tc = arcFraction(c, ncAngle(c.c, pts[k]), eps / c.r);
    if (tc < 0) continue;
    // With swap the arc was the caller's a, so its fraction goes first.
    if (swap) addCrossing(out, pts[k], tc, tl);
    else addCrossing(out, pts[k], tl, tc);
  }
}

void arcArc(const NcSeg& a, const NcSeg& b, double eps, std::vector<NcCrossing>& out) {
  if (a.r <= 0 || b.r <= 0) return;
  const NcPt dc = b.c - a.c;
  const double dist = ncLen(dc);
  if (dist <= eps && std::fabs(a.r - b.r) <= eps) {
    // One circle: they meet at the ends of their overlap.
    for (NcPt p : {b.p0, b.p1}) {
      double ta = arcFraction(a, ncAngle(a.c, p), eps / a.r);
      if (ta >= 0) addCrossing(out, p, ta, b.fractionOf(p));
    }
    for (NcPt p : {a.p0, a.p1}) {
      double tb = arcFraction(b, ncAngle(b.c, p), eps / b.r);
      if (tb >= 0) addCrossing(out, p, a.fractionOf(p), tb);
    }
    return;
  }
  // Circles that are concentric with different radii, too far apart, or one within the other
  // beyond eps do not meet.
  if (dist <= 0 || dist > a.r + b.r + eps || dist < std::fabs(a.r - b.r) - eps) return;
  const NcPt e = dc * (1.0 / dist);
  const NcPt n{-e.y, e.x};
  // x is the distance from a.c to the common chord along e, h is half the chord; for radii 5 and 5
  // at distance 6, x = 3 and h = 4.
  const double x = (dist * dist + a.r * a.r - b.r * b.r) / (2 * dist);
  // max keeps the root defined when the circles only meet within eps and x slightly exceeds a.r.
  const double h = std::sqrt(std::max(0.0, a.r * a.r - x * x));
  NcPt pts[2] = {a.c + e * x + n * h, a.c + e * x - n * h};
  const int count = h > 0 ? 2 : 1;
  for (int k = 0; k < count; ++k) {
    const double ta = arcFraction(a, ncAngle(a.c, pts[k]), eps / a.r);
    const double tb = arcFraction(b, ncAngle(b.c, pts[k]), eps / b.r);
    if (ta >= 0 && tb >= 0) addCrossing(out, pts[k], ta, tb);
  }
}

}  // namespace

double ncDot(NcPt a, NcPt b) { return a.x * b.x + a.y * b.y; }
double ncCross(NcPt a, NcPt b) { return a.x * b.y - a.y * b.x; }
double ncLen(NcPt a) { return std::hypot(a.x, a.y); }
double ncDist(NcPt a, NcPt b) { return std::hypot(a.x - b.x, a.y - b.y); }
double ncAngle(NcPt c, NcPt p) { return std::atan2(p.y - c.y, p.x - c.x); }

NcSeg NcSeg::line(NcPt a, NcPt b) {
  NcSeg s;
  s.p0 = a;
  s.p1 = b;
  return s;
}

NcSeg NcSeg::arcOf(NcPt c, double r, double a0, double sw) {
  NcSeg s;
  s.arc = true;
  s.c = c;
  s.r = r;
  s.a0 = a0;
  s.sw = sw;
  s.p0 = c + unit(a0) * r;
  // A whole turn sets p1 to p0 exactly, so the circle closes without rounding error.
  s.p1 = std::fabs(std::fabs(sw) - TwoPi) < 1e-15 ? s.p0 : c + unit(a0 + sw) * r;
  return s;
}

bool NcSeg::fullCircle() const { return arc && std::fabs(sw) >= TwoPi - 1e-12; }

double NcSeg::length() const { return arc ? r * std::fabs(sw) : ncDist(p0, p1); }

NcPt NcSeg::at(double t) const {
  if (!arc) return p0 + (p1 - p0) * t;
  // Arcs return their stored end points at and beyond the ends, so the ends match the neighbours
  // they were joined to.
  if (t <= 0) return p0;
  if (t >= 1) return p1;
  return c + unit(a0 + sw * t) * r;
}

NcPt NcSeg::tangent(double t) const {
  if (!arc) {
    const double l = ncDist(p0, p1);
    return l > 0 ? (p1 - p0) * (1.0 / l) : NcPt{1, 0};
  }
  const NcPt u = unit(a0 + sw * t);
  // The tangent is the radius direction turned left for a counter-clockwise sweep and right for a
  // clockwise one.
  return sw >= 0 ? NcPt{-u.y, u.x} : NcPt{u.y, -u.x};
}

NcSeg NcSeg::piece(double t0, double t1, NcPt a, NcPt b) const {
  // An arc piece gets its centre, radius and sub-sweep from arcOf, then the computed ends are
  // replaced by a and b; a line piece is only a and b.
  NcSeg s = arc ? arcOf(c, r, a0 + sw * t0, sw * (t1 - t0)) : NcSeg{};
  s.arc = arc;
  s.p0 = a;
  s.p1 = b;
  return s;
}

NcSeg NcSeg::reversed() const {
  NcSeg s = *this;
  std::swap(s.p0, s.p1);
  if (arc) {
    // The reversed arc starts at the old end angle and sweeps back, covering the same points.
    s.a0 = a0 + sw;
    s.sw = -sw;
  }
  return s;
}

void NcSeg::box(double& x0, double& y0, double& x1, double& y1) const {
  x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x);
  y0 = std::min(p0.y, p1.y), y1 = std::max(p0.y, p1.y);
  if (!arc) return;
  // The extreme points of the circle that the arc passes.
  for (int k = 0; k < 4; ++k) {
    const double a = k * Pi / 2;
    if (!fullCircle() && along(a0, a, sw) > std::fabs(sw)) continue;
    const NcPt p = c + unit(a) * r;
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
}

double NcSeg::fractionOf(NcPt p) const {
  if (!arc) {
    const NcPt d = p1 - p0;
    const double l2 = ncDot(d, d);
    return l2 > 0 ? std::clamp(ncDot(p - p0, d) / l2, 0.0, 1.0) : 0.0;
  }
  const double a = ncAngle(c, p);
  if (fullCircle()) return along(a0, a, sw) / TwoPi;
  const double d = along(a0, a, sw), span = std::fabs(sw);
  if (d <= span) return d / span;
  // An angle off the arc goes to the nearer end by angle: just past the end gives 1, just before
  // the start 0.
  return (d - span) < (TwoPi - d) ? 1.0 : 0.0;
}

double NcSeg::distance(NcPt p) const {
  if (!arc) return ncDist(p, at(fractionOf(p)));
  const double dc = ncDist(p, c);
  // From the centre every point of the arc is r away.
  if (dc == 0) return r;
  // When p's angle lies within the sweep the radial gap is the distance; otherwise the nearer end
  // is.
  if (fullCircle() || along(a0, ncAngle(c, p), sw) <= std::fabs(sw)) return std::fabs(dc - r);
  return std::min(ncDist(p, p0), ncDist(p, p1));
}

void ncCrossings(const NcSeg& a, const NcSeg& b, double eps, std::vector<NcCrossing>& out) {
  if (!a.arc && !b.arc) lineLine(a, b, eps, out);
  else if (!a.arc) lineArc(a, b, eps, false, out);
  else if (!b.arc) lineArc(b, a, eps, true, out);
  else arcArc(a, b, eps, out);
}

double ncArea(const NcLoop& loop) {
  double twice = 0;
  for (const NcSeg& s : loop) {
    twice += ncCross(s.p0, s.p1);
    // Besides the chord's shoelace term, an arc adds r²(sw - sin sw), twice the signed area
    // between chord and arc; a counter-clockwise half circle of radius 1 closed by its diameter
    // gives pi, an area of pi/2.
    if (s.arc) twice += s.r * s.r * (s.sw - std::sin(s.sw));
  }
  return twice / 2;
}

double ncLoopLength(const NcLoop& loop) {
  double l = 0;
  for (const NcSeg& s : loop) l += s.length();
  return l;
}

bool ncInside(const NcLoop& loop, NcPt p) {
  // A ray in a direction that no drawing favours, so that it hardly ever meets a vertex or runs
  // along a segment; each crossing toggles.
  const NcPt dir{std::cos(0.5813), std::sin(0.5813)};
  bool inside = false;
  for (const NcSeg& s : loop) {
    if (!s.arc) {
      const NcPt d = s.p1 - s.p0;
      const double denom = ncCross(dir, d);
      if (denom == 0) continue;
      const NcPt w = s.p0 - p;
      const double t = ncCross(w, d) / denom;    // along the ray
      const double u = ncCross(w, dir) / denom;  // along the segment
      // u < 1 counts a vertex shared by two consecutive segments only once; t > 0 keeps only
      // crossings ahead of p.
      if (t > 0 && u >= 0 && u < 1) inside = !inside;
      continue;
    }
    const NcPt w = s.c - p;
    const double proj = ncDot(w, dir);
    const double h = ncCross(dir, w);
    // A ray line that misses or only touches the circle changes nothing.
    if (std::fabs(h) >= s.r) continue;
    const double k = std::sqrt(s.r * s.r - h * h);
    for (double t : {proj - k, proj + k}) {
      if (t <= 0) continue;
      const NcPt q = p + dir * t;
      if (s.fullCircle()) {
        inside = !inside;
        continue;
      }
      const double d = along(s.a0, ncAngle(s.c, q), s.sw);
      // Only points within the arc's sweep toggle; a full circle toggles at each forward point.
      if (d < std::fabs(s.sw)) inside = !inside;
    }
  }
  return inside;
}

double ncLoopDistance(const NcLoop& loop, NcPt p) {
  // An empty loop gives infinity.
  double best = INFINITY;
  for (const NcSeg& s : loop) best = std::min(best, s.distance(p));
  return best;
}
