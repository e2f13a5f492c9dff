#include "draw/npaintbridge.h"

#include <cmath>

#include "store/ngraphic.h"

// Until the store's full pass is available: the visible elements in black (tagged in light
// red) and the zero marker, and the lengths summed in element order.
void paintStore(NGraphic& g, NDc& dc, int from, int to, bool) {
  if (g.painting) return;
  g.painting = 1;
  dc.setRop(NRop::Copy);
  const int end = to == 0 ? g.elCount : to;
  for (int i = from; i < end && i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE) || !e.isOnScreen()) continue;
    g.selectPen(&dc, (e.flags & TAGGED) ? NColors::LightRed : NColors::Black);
    g.paintElement(&dc, e);
  }
  dc.setRop(NRop::NotXor);
  dc.selectPen(NColors::LightRed);
  dc.selectBrush(NColors::White);
  const int ox = g.offsetX, oy = g.offsetY;
  dc.ellipse(ox - 6, oy - 6, ox + 7, oy + 7);
  dc.moveTo(ox - 12, oy);
  dc.lineTo(ox + 13, oy);
  dc.moveTo(ox, oy - 12);
  dc.lineTo(ox, oy + 13);
  dc.setRop(NRop::Copy);
  g.painting = 0;
}

void measureStore(NGraphic& g) {
  g.rapidLength = g.cutLength = 0.0f;
  float px = 0, py = 0;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE)) continue;
    const float sx = e.startX(), sy = e.startY();
    if (std::fabs(sx - px) >= 0.0001f || std::fabs(sy - py) >= 0.0001f)
      g.rapidLength += std::hypot(sx - px, sy - py);
    g.cutLength += e.length();
    if (e.flags & TEXT) {
      px = sx;
      py = sy;
    } else {
      px = e.x2;
      py = e.y2;
    }
  }
}
