// Plane geometry on single-precision records: distances, directions, intersections,
// constructions. Every caller makes its own NMath; nothing is shared.
#pragma once
#include "store/nelement.h"

class NMath {
 public:
  static constexpr float Far = 32000.0f;  // "no result" for points and distances
  static constexpr double DegPerRad = 57.29577951308232;
  static constexpr double RadPerDeg = 3.14159265358979323846 / 180.0;

  // graphic: the store that the scratch records belong to (the CAD store), may be null.
  explicit NMath(NGraphic* graphic = nullptr);
  void reset();

  // ---- scalar helpers
  static bool equalTol(float a, float b, float tol);
  static float normAngle(float a);            // [0, 360)
  static float sweep(float a1, float a2);      // counter-clockwise sweep, 0 for >= 360
  static float angleDiff(float a1, float a2);  // smaller angle between two directions
  static bool isBetween(float v, float lo, float hi);
  static float distance(float xa, float ya, float xb, float yb);
  static float direction(float xa, float ya, float xb, float yb);  // [0, 360)
  static float snapAngle(float a, float step, float start);
  // Perpendicular distance of (px, py) from the infinite line through a and b.
  static float lineDistance(float xa, float ya, float xb, float yb, float px, float py);
  // Meeting point of the infinite lines a and b (LINE records): a shared end point first, then
  // nothing for parallel lines, else the crossing. False when there is none.
  static bool crossLines(const NElement& a, const NElement& b, float& x, float& y);

  // ---- setters
  void setPoints(float axv, float ayv, float bxv, float byv);
  void setA(float x, float y);
  void setB(float x, float y);
  void setEl1(const NElement& e);
  void setEl2(const NElement& e);
  void setEl1Line(float xa, float ya, float xb, float yb);
  void setEl2Line(float xa, float ya, float xb, float yb);

  // ---- measures on the fields
  float distAB() const;
  float lengthEl1() const;
  float centreDistance() const;
  float directionAB() const;
  float directionEl1() const;
  float directionEl2() const;
  float reverseEl1() const;
  float reverseEl2() const;
  float centreDirection() const;
  float turnAtStart() const;
  float turnAtEnd() const;

  // Distance from B to el1, or 32000 (see pickDistance rules; arcs get normalised angles).
  float pickDistance();
  bool onEl1(float tol);
  // Two LINEs of (nearly) the same or opposite direction, or two arcs/circles on one centre.
  bool parallel() const;

  // ---- intersections
  void intersect(bool limit);
  void nearest();
  bool meetPoint(float& x, float& y, float px, float py);

  // ---- constructions (results on layer 0)
  bool offset(NElement& out1, NElement& out2, float dist);
  bool arcThrough(NElement& out, float p1x, float p1y, float p2x, float p2y, float p3x, float p3y);
  bool tangentFromPoint(NElement& out, float px, float py);
  bool tangentTwoCircles(NElement& out, float px, float py);
  bool bisector(NElement& out, float px, float py, float length);
  void mirrorPoint(float& x, float& y);
  void rotatePoint(float& x, float& y);

  // ---- fields
  NElement el1, el2;
  float ax = 0, ay = 0;
  float bx = 0, by = 0;
  float angle = 0;
  bool found1 = false, found2 = false, touching = false;
  float ix1 = Far, iy1 = Far, ix2 = Far, iy2 = Far;
  bool nearFound = false;
  float nx = 0, ny = 0;

 private:
  void lineLine();
  void lineCircle();
  void circleCircle();
  void gapLineCircle();
  void gapCircles();
  NGraphic* graphic_ = nullptr;
};
