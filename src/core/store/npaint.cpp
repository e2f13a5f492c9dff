// Painting single elements through the device context.
#include <cmath>

#include "fonts/ntext.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

void NGraphic::paintArc(NDc* dc, const NElement& e, float dx, float dy) {
  if (!dc || !dc->valid()) return;
  double r = e.cr, z = zoom;
  float cxw = e.cx + dx, cyw = e.cy + dy;
  if (r * z <= 1.0) {
    dc->setPixel(worldToScreenX(cxw), worldToScreenY(cyw), penColor);
    return;
  }
  // About one pixel of chord per step, but never more than 2 pi / 0.01 steps a turn.
  double s = std::asin(1.0 / (r * z));
  if (s < 0.01) s = 0.01;
  const double k = NMath::RadPerDeg;
  dc->moveTo(worldToScreenX(e.x1 + dx), worldToScreenY(e.y1 + dy));
  auto lineAt = [&](double t) {
    dc->lineTo(worldToScreenX(static_cast<float>(cxw + r * std::cos(t))),
               worldToScreenY(static_cast<float>(cyw + r * std::sin(t))));
  };
  if (!(e.flags & REVERSED)) {
    double end = e.a2;
    if (e.a2 - 0.01f < e.a1) end += 360.0;
    end *= k;
    for (double t = e.a1 * k + s; t <= end; t += s) lineAt(t);
  } else {
    double end = e.a2;
    if (e.a2 + 0.01f > e.a1) end -= 360.0;
    end *= k;
    for (double t = e.a1 * k - s; t >= end; t -= s) lineAt(t);
  }
  dc->lineTo(worldToScreenX(e.x2 + dx), worldToScreenY(e.y2 + dy));
}

void NGraphic::paintCross(NDc* dc, int sx, int sy, int arm) {
  if (!dc || !dc->valid()) return;
  if (arm <= 2) {
    dc->moveTo(sx - 2, sy);
    dc->lineTo(sx + 3, sy);
    dc->moveTo(sx, sy - 2);
    dc->lineTo(sx, sy + 3);
  } else {
    dc->moveTo(sx - arm, sy);
    dc->lineTo(sx + arm, sy);
    dc->moveTo(sx, sy - arm);
    dc->lineTo(sx, sy + arm);
  }
}

void NGraphic::paintElement(NDc* dc, const NElement& e) {
  if (!dc || !dc->valid() || !e.graphic || !(e.flags & VISIBLE)) return;
  switch (e.typeCode()) {
    case POINT:
      paintCross(dc, worldToScreenX(e.x1), worldToScreenY(e.y1), yUp ? 20 : 2);
      break;
    case LINE: {
      int ex = worldToScreenX(e.x2), ey = worldToScreenY(e.y2);
      dc->moveTo(worldToScreenX(e.x1), worldToScreenY(e.y1));
      dc->lineTo(ex, ey);
      dc->setPixel(ex, ey, penColor);
      break;
    }
    case ARC:
    case CIRCLE:
      paintArc(dc, e, 0.0f, 0.0f);
      break;
    case TEXT:
      DrawText(e, dc, 0.0f, 0.0f, false, false, nullptr, false);
      break;
    default:
      break;
  }
}
