// The view transform of a store: fitting a world rectangle into the window, zoom to all.
#include <algorithm>
#include <cmath>

#include "store/ngraphic.h"

namespace {

// trunc toward zero, pinned to the int range for far-off coordinates.
int truncPixel(double v) {
  if (!(v > -2.0e9)) return -2000000000;
  if (v > 2.0e9) return 2000000000;
  return static_cast<int>(v);
}

constexpr float NoExtentMin = 32000.0f, NoExtentMax = -32000.0f;

}  // namespace

void NGraphic::setView(float xa, float ya, float xb, float yb, int border, int width,
                       int height) {
  winWidth = width;
  winHeight = height;
  const double w = width, h = height;
  if (xa > xb) std::swap(xa, xb);
  if (ya > yb) std::swap(ya, yb);
  double sx = xb - xa != 0.0f ? w / (static_cast<double>(xb) - xa) : 480.0;
  double sy = yb - ya != 0.0f ? h / (static_cast<double>(yb) - ya) : 640.0;
  double s = sy < sx ? sy : sx;
  if (std::fabs(s - sx) < 0.001 && width != 0)
    s = s * (w - 2.0 * border) / w;
  else if (height != 0)
    s = s * (h - 2.0 * border) / h;
  if (s <= 0.0) s = -s;
  zoom = static_cast<float>(s);
  const double z = zoom;
  int X1 = truncPixel(xa * z), Y1 = truncPixel(ya * z);
  int X2 = truncPixel(xb * z), Y2 = truncPixel(yb * z);
  offsetX = truncPixel(-static_cast<double>(X1) + 0.5 * (w - X2 + X1));
  offsetY = truncPixel(h + Y1 - 0.5 * (h - Y2 + Y1));
}

namespace {

// Widens a flat extent by 10 units on each side, stores it and fits it with a 40-pixel border.
void fitExtent(NGraphic& g, float xa, float ya, float xb, float yb, int width, int height) {
  if (xb - 0.0001f <= xa) xa -= 10.0f, xb += 10.0f;
  if (yb - 0.0001f <= ya) ya -= 10.0f, yb += 10.0f;
  g.xmin = xa, g.ymin = ya, g.xmax = xb, g.ymax = yb;
  g.setView(xa, ya, xb, yb, 40, width, height);
}

// Grows the box by the extent of every visible element (only the tagged ones when asked);
// false when none counted.
bool growByElements(const NGraphic& g, bool taggedOnly, float& xa, float& ya, float& xb,
                    float& yb) {
  bool any = false;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE) || (taggedOnly && !(e.flags & TAGGED))) continue;
    float exa, eya, exb, eyb;
    e.extent(exa, eya, exb, eyb);
    xa = std::min(xa, exa), ya = std::min(ya, eya);
    xb = std::max(xb, exb), yb = std::max(yb, eyb);
    any = true;
  }
  return any;
}

}  // namespace

void NGraphic::zoomAll(int width, int height) {
  // The origin is always part of the view.
  float xa = 0, ya = 0, xb = 0, yb = 0;
  if (!growByElements(*this, false, xa, ya, xb, yb)) xa = -20, ya = -20, xb = 300, yb = 200;
  fitExtent(*this, xa, ya, xb, yb, width, height);
}

void NGraphic::zoomTagged(int width, int height) {
  float xa = NoExtentMin, ya = NoExtentMin, xb = NoExtentMax, yb = NoExtentMax;
  if (!growByElements(*this, true, xa, ya, xb, yb)) {
    zoomAll(width, height);
    xa = xmin, ya = ymin, xb = xmax, yb = ymax;
  }
  fitExtent(*this, xa, ya, xb, yb, width, height);
}
