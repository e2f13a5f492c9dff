#include "draw/nview.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "store/ngraphic.h"

namespace NView {

namespace {
int trunc(double v) { return static_cast<int>(v); }

// Extent of the visible elements (tagged only when asked) grown into the box.
bool growExtent(const NGraphic& g, bool taggedOnly, float& x0, float& y0, float& x1, float& y1) {
  bool any = false;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE)) continue;
    if (taggedOnly && !(e.flags & TAGGED)) continue;
    float a, b, c, d;
    e.extent(a, b, c, d);
    x0 = std::min(x0, a);
    y0 = std::min(y0, b);
    x1 = std::max(x1, c);
    y1 = std::max(y1, d);
    any = true;
  }
  return any;
}

void widenFlat(float& x0, float& y0, float& x1, float& y1) {
  if (x1 - 0.0001f <= x0) {
    x0 -= 10.0f;
    x1 += 10.0f;
  }
  if (y1 - 0.0001f <= y0) {
    y0 -= 10.0f;
    y1 += 10.0f;
  }
}

void finish(NGraphic& g, float x0, float y0, float x1, float y1, int width, int height) {
  g.xmin = x0;
  g.ymin = y0;
  g.xmax = x1;
  g.ymax = y1;
  setView(g, x0, y0, x1, y1, 40, width, height);
}
}  // namespace

void setView(NGraphic& g, float x1, float y1, float x2, float y2, int border, int width,
             int height) {
  const int W = width, H = height;
  g.winWidth = W;
  g.winHeight = H;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const double sx = x2 - x1 == 0.0f ? 480.0 : static_cast<double>(W) / (x2 - x1);
  const double sy = y2 - y1 == 0.0f ? 640.0 : static_cast<double>(H) / (y2 - y1);
  double s = std::min(sx, sy);
  if (sy < sx) s = sy;
  if (std::fabs(s - sx) <= 0.001 && W != 0)
    s = s * (W - 2.0 * border) / W;
  else if (H != 0)
    s = s * (H - 2.0 * border) / H;
  if (s <= 0) s = -s;
  g.zoom = static_cast<float>(s);
  const int X1 = trunc(x1 * s), Y1 = trunc(y1 * s), X2 = trunc(x2 * s), Y2 = trunc(y2 * s);
  g.offsetX = trunc(-X1 + 0.5 * (W - X2 + X1));
  g.offsetY = trunc(H + Y1 - 0.5 * (H - Y2 + Y1));
}

void zoomAll(NGraphic& g, int width, int height) {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!growExtent(g, false, x0, y0, x1, y1)) {
    x0 = -20;
    y0 = -20;
    x1 = 300;
    y1 = 200;
  } else {
    widenFlat(x0, y0, x1, y1);
  }
  finish(g, x0, y0, x1, y1, width, height);
}

void zoomTagged(NGraphic& g, int width, int height) {
  float x0 = 32000, y0 = 32000, x1 = -32000, y1 = -32000;
  if (!growExtent(g, true, x0, y0, x1, y1)) {
    zoomAll(g, width, height);
    x0 = g.xmin;
    y0 = g.ymin;
    x1 = g.xmax;
    y1 = g.ymax;
  }
  widenFlat(x0, y0, x1, y1);
  finish(g, x0, y0, x1, y1, width, height);
}

namespace {
void zoomBy(NGraphic& g, double f, int W, int H) {
  const int w = trunc(W * f), h = trunc(H * f);
  const int mx = (W - w) / 2, my = (H - h) / 2;
  setView(g, g.screenToWorldX(mx), g.screenToWorldY(my), g.screenToWorldX(W - mx),
          g.screenToWorldY(H - my), 0, W, H);
}
}  // namespace

void zoomIn(NGraphic& g, int width, int height) { zoomBy(g, 2.0 / 3.0, width, height); }
void zoomOut(NGraphic& g, int width, int height) { zoomBy(g, 1.5, width, height); }

void zoomWindow(NGraphic& g, int px1, int py1, int px2, int py2, int width, int height) {
  setView(g, g.screenToWorldX(px1), g.screenToWorldY(py1), g.screenToWorldX(px2),
          g.screenToWorldY(py2), 0, width, height);
}

void zoomAbout(NGraphic& g, float factor, int px, int py, int width, int height) {
  if (factor <= 0 || width <= 0 || height <= 0) return;
  const float cx = g.screenToWorldX(px), cy = g.screenToWorldY(py);
  const float ax = g.screenToWorldX(0), ay = g.screenToWorldY(0);
  const float bx = g.screenToWorldX(width), by = g.screenToWorldY(height);
  setView(g, cx + (ax - cx) / factor, cy + (ay - cy) / factor, cx + (bx - cx) / factor,
          cy + (by - cy) / factor, 0, width, height);
}

void pan(NGraphic& g, int dx, int dy, int width, int height) {
  setView(g, g.screenToWorldX(-dx), g.screenToWorldY(-dy), g.screenToWorldX(width - dx),
          g.screenToWorldY(height - dy), 0, width, height);
}

void copyView(const NGraphic& from, NGraphic& to) {
  to.zoom = from.zoom;
  to.offsetX = from.offsetX;
  to.offsetY = from.offsetY;
}

}  // namespace NView
