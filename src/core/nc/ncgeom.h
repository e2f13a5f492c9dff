// Plane geometry of tool paths in double precision: straight and circular segments, their
// lengths, points, distances and crossings, and closed loops of them (area, containment).
//
// Units: millimetres; angles in radians, counter-clockwise from +x. An arc runs from its start
// angle a0 through the signed sweep sw (positive counter-clockwise); a full circle has a sweep of
// +-2 pi and equal start and end points. Every segment keeps its end points explicitly, so that
// segments of a path meet exactly where they were joined.
#pragma once
#include <vector>

struct NcPt {
  double x = 0, y = 0;
};

inline NcPt operator+(NcPt a, NcPt b) { return {a.x + b.x, a.y + b.y}; }
inline NcPt operator-(NcPt a, NcPt b) { return {a.x - b.x, a.y - b.y}; }
inline NcPt operator*(NcPt a, double f) { return {a.x * f, a.y * f}; }
double ncDot(NcPt a, NcPt b);
double ncCross(NcPt a, NcPt b);
double ncLen(NcPt a);
double ncDist(NcPt a, NcPt b);

struct NcSeg {
  bool arc = false;
  NcPt p0, p1;         // start and end
  NcPt c;              // arc: centre
  double r = 0;        // arc: radius
  double a0 = 0;       // arc: start angle
  double sw = 0;       // arc: signed sweep

  static NcSeg line(NcPt a, NcPt b);
  // An arc from its centre, radius, start angle and signed sweep; the end points are computed.
  static NcSeg arcOf(NcPt c, double r, double a0, double sw);

  double length() const;
  // The point at the fraction t (0..1) of the way (by length).
  NcPt at(double t) const;
  // Unit direction of travel at the fraction t.
  NcPt tangent(double t) const;
  // The piece between the fractions t0 < t1, with the given end points (which lie on it).
  NcSeg piece(double t0, double t1, NcPt a, NcPt b) const;
  NcSeg reversed() const;
  void box(double& x0, double& y0, double& x1, double& y1) const;
  // Distance of p from the segment.
  double distance(NcPt p) const;
  // The fraction of the way at which the point p (on or near the segment) lies, clamped to 0..1.
  double fractionOf(NcPt p) const;
  bool fullCircle() const;
};

// Angle of the direction from c to p.
double ncAngle(NcPt c, NcPt p);

// A crossing of two segments: the point and the fraction of the way on each.
struct NcCrossing {
  NcPt p;
  double ta = 0, tb = 0;
};

// Appends the points where a and b meet (fractions within [-eps, 1 + eps] of the way on both,
// eps in millimetres along the segment); for segments that overlap on one line or circle, the
// ends of the overlap. At most a handful of points.
void ncCrossings(const NcSeg& a, const NcSeg& b, double eps, std::vector<NcCrossing>& out);

// A closed loop: each segment starts where the one before ends, the last ends at the first's
// start.
using NcLoop = std::vector<NcSeg>;

// Signed area (positive when the loop runs counter-clockwise).
double ncArea(const NcLoop& loop);
double ncLoopLength(const NcLoop& loop);
// Whether p lies inside the loop (even-odd rule); points on the loop itself give either answer.
bool ncInside(const NcLoop& loop, NcPt p);
// Distance of p from the nearest segment of the loop.
double ncLoopDistance(const NcLoop& loop, NcPt p);
