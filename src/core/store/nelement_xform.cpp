// Transforms of one element: move, rotate, scale, mirror (texts move by their insertion point).
#include <cmath>

#include "store/nelement.h"
#include "store/nmath.h"

namespace {

// Turns the point into distance and direction in degrees from the pivot, adds a, and converts
// back: (2, 0) about (0, 0) by 90 ends near (0, 2).
void rotateAbout(float& x, float& y, float a, float px, float py) {
  float r = NMath::distance(px, py, x, y);
  double t = NMath::normAngle(NMath::direction(px, py, x, y) + a) * NMath::RadPerDeg;
  x = static_cast<float>(px + r * std::cos(t));
  y = static_cast<float>(py + r * std::sin(t));
}

}  // namespace

// Texts shift only their insertion point, since x2 and y2 of a text hold sizes; ways and records
// of no kind stay put.
void NElement::move(float dx, float dy) {
  switch (typeCode()) {
    case POINT:
    case LINE:
      x1 += dx, y1 += dy, x2 += dx, y2 += dy;
      break;
    case ARC:
    case CIRCLE:
      x1 += dx, y1 += dy, x2 += dx, y2 += dy, cx += dx, cy += dy;
      break;
    case TEXT:
      x1 += dx, y1 += dy;
      break;
    default:
      break;
  }
}

// A non-finite angle changes nothing; 3700 is cut by fmod to 100, while negative angles are left
// for normAngle.
void NElement::rotate(float a, float px, float py) {
  if (!std::isfinite(a)) return;
  // Far-off angles are reduced in one step so that the loop always ends.
  if (a > 3600.0f) a = static_cast<float>(std::fmod(static_cast<double>(a), 360.0));
  while (a > 360.0f) a -= 360.0f;
  switch (typeCode()) {
    case POINT:
    case LINE:
      rotateAbout(x1, y1, a, px, py);
      rotateAbout(x2, y2, a, px, py);
      break;
    case ARC:
    case CIRCLE:
      a1 = NMath::normAngle(a1 + a);
      a2 = NMath::normAngle(a2 + a);
      rotateAbout(cx, cy, a, px, py);
      // The end points are rebuilt from the rotated centre and the shifted angles.
      updateArcPoints();
      break;
    case TEXT:
      rotateAbout(x1, y1, a, px, py);
      a1 = NMath::normAngle(a1 + a);
      break;
    default:
      break;
  }
}

// Scales about (px, py) by moving the pivot to the origin and back: a line (1, 1)-(3, 1) by 2
// about (1, 1) becomes (1, 1)-(5, 1).
void NElement::scale(float f, float px, float py) {
  int t = typeCode();
  if (t != static_cast<int>(POINT) && t != static_cast<int>(LINE) && t != static_cast<int>(ARC) &&
      t != static_cast<int>(CIRCLE) && t != static_cast<int>(TEXT))
    return;
  move(-px, -py);
  x1 *= f, y1 *= f, x2 *= f, y2 *= f;
  if (t == static_cast<int>(ARC) || t == static_cast<int>(CIRCLE) || t == static_cast<int>(TEXT))
    cx *= f, cy *= f, cr *= f;
  move(px, py);
}

void NElement::mirror(float xa, float ya, float xb, float yb) {
  NMath m(graphic);
  m.setEl1Line(xa, ya, xb, yb);
  m.angle = NMath::normAngle(NMath::direction(xa, ya, xb, yb) + 90.0f);
  switch (typeCode()) {
    case POINT:
    case LINE:
      m.mirrorPoint(x1, y1);
      m.mirrorPoint(x2, y2);
      break;
    case ARC:
    case CIRCLE:
      // A reflection reverses the direction of travel, and arc angles are read back from the
      // mirrored points.
      flags ^= REVERSED;
      m.mirrorPoint(x1, y1);
      m.mirrorPoint(x2, y2);
      m.mirrorPoint(cx, cy);
      updateArcAngles();
      break;
    case TEXT:
      flags ^= REVERSED;
      m.mirrorPoint(x1, y1);
      break;
    default:
      break;
  }
}
