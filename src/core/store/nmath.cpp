#include "store/nmath.h"

#include <cmath>

NMath::NMath(NGraphic* graphic) : el1(graphic), el2(graphic), graphic_(graphic) { reset(); }

void NMath::reset() {
  ax = ay = bx = by = 0;
  el1.clear();
  el2.clear();
  ix1 = iy1 = ix2 = iy2 = Far;
  found1 = found2 = touching = false;
}

// ---- scalar helpers

bool NMath::equalTol(float a, float b, float tol) {
  float d = b - a;
  return -tol < d && d < tol;
}

float NMath::normAngle(float a) {
  if (!std::isfinite(a)) return 0.0f;
  // Plain stepping for ordinary values keeps the results bit-identical to stepwise reduction;
  // far-off values are reduced first so that the loops always end.
  if (a < -3600.0f || a >= 3600.0f) a = static_cast<float>(std::fmod(static_cast<double>(a), 360.0));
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
  return d <= 180.0f ? d : 360.0f - d;
}

bool NMath::isBetween(float v, float lo, float hi) {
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
  if (equalTol(xa, xb, 0.0001f)) return yb >= ya ? 90.0f : 270.0f;
  if (equalTol(ya, yb, 0.0001f)) return xb >= xa ? 0.0f : 180.0f;
  double dx = static_cast<double>(xb) - xa;
  double dy = static_cast<double>(yb) - ya;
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
  return f >= 360.0f ? 0.0f : f;
}

float NMath::snapAngle(float a, float step, float start) {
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
  double d = len > 0.0 ? std::fabs(dx * (y - el1.y1) - dy * (x - el1.x1)) / len
                       : distance(el1.x1, el1.y1, x, y);
  double t = angle * RadPerDeg;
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
  double t = normAngle(direction(bx, by, x, y) + angle) * RadPerDeg;
  x = static_cast<float>(bx + r * std::cos(t));
  y = static_cast<float>(by + r * std::sin(t));
}
