/*
 * The zoom in and out, zoom window, wheel and pan operations each map pixel corners through
 * screenToWorldX/Y to get the world rectangle that should fill the window, and hand it to setView
 * with no border.
 */
#include "draw/nview.h"

#include "store/ngraphic.h"

namespace NView {

namespace {
int trunc(double v) { return static_cast<int>(v); }
}  // namespace

void setView(NGraphic& g, float x1, float y1, float x2, float y2, int border, int width,
             int height) {
  g.setView(x1, y1, x2, y2, border, width, height);
}

void zoomAll(NGraphic& g, int width, int height) { g.zoomAll(width, height); }

void zoomTagged(NGraphic& g, int width, int height) { g.zoomTagged(width, height); }

namespace {
// Fits a centred pixel rectangle f times the window's size: for W = 900 and f = 1.5, w = 1350 and
// mx = -225, so the view reaches 225 px past each side and the picture shrinks by 1.5.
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
  // A non-positive factor or an empty window changes nothing. Each window corner is pulled toward
  // the world point c by 1/factor, so factor 2 halves the visible span while c stays under (px,
  // py).
  if (factor <= 0 || width <= 0 || height <= 0) return;
  const float cx = g.screenToWorldX(px), cy = g.screenToWorldY(py);
  const float ax = g.screenToWorldX(0), ay = g.screenToWorldY(0);
  const float bx = g.screenToWorldX(width), by = g.screenToWorldY(height);
  setView(g, cx + (ax - cx) / factor, cy + (ay - cy) / factor, cx + (bx - cx) / factor,
          cy + (by - cy) / factor, 0, width, height);
}

void pan(NGraphic& g, int dx, int dy, int width, int height) {
  // The pixel window shifted by (-dx, -dy) becomes the view, so dx = 50 moves the picture 50 px to
  // the right.
  setView(g, g.screenToWorldX(-dx), g.screenToWorldY(-dy), g.screenToWorldX(width - dx),
          g.screenToWorldY(height - dy), 0, width, height);
}

void copyView(const NGraphic& from, NGraphic& to) {
  // Only the transform is copied; the target keeps its own winWidth and winHeight.
  to.zoom = from.zoom;
  to.offsetX = from.offsetX;
  to.offsetY = from.offsetY;
}

}  // namespace NView
