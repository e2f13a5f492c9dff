// The simulation: elements traced slowly, the way the tool travels, with pauses whose length
// follows the speed control (paintDelay) and the DelayFactor setting.
#include <cmath>

#include "fonts/ntext.h"
#include "settings/nenv.h"
#include "store/narcpath.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {
// One count of paintDelay x DelayFactor waits this long: the default factor 30000 with the
// speed control in the middle (paintDelay 50) pauses 1.5 ms per pixel and 30 ms per element.
constexpr std::int64_t NanosecondsPerCount = 1;
}  // namespace

bool NGraphic::simulationPause(bool shortPause) {
  std::int64_t n = static_cast<std::int64_t>(paintDelay) * env_.ini.DelayFactor;
  if (!shortPause) n *= 20;
  if (n > 0) env_.port.simulationWait(n * NanosecondsPerCount);
  return env_.port.simulationPoll(role, paintDelay);
}

void NGraphic::refreshDc(NDc*& dc) {
  if (NDc* fresh = env_.port.windowDc(role)) dc = fresh;
  if (!dc || !dc->valid()) return;
  dc->setRop(NRop::Copy);
  selectPen(dc, penColor);
}

// The line is traced from its start pixel toward its end pixel: one pixel per step along the
// axis it spans more of, the other coordinate following the line's world direction.
void NGraphic::simulateLine(NDc*& dc, const NElement& e, bool& handled) {
  const int sx = worldToScreenX(e.x1), sy = worldToScreenY(e.y1);
  const int ex = worldToScreenX(e.x2), ey = worldToScreenY(e.y2);
  const double d = NMath::direction(e.x1, e.y1, e.x2, e.y2);
  // Screen y grows downward unless the store prints with y up.
  const double ySign = yUp ? 1.0 : -1.0;
  double stepX, stepY;
  bool xLeads;
  auto near = [&](double a) { return NMath::equalTol(static_cast<float>(d), static_cast<float>(a), 0.0001f); };
  if (near(0.0)) {
    stepX = 1, stepY = 0, xLeads = true;
  } else if (near(90.0)) {
    stepX = 0, stepY = ySign, xLeads = false;
  } else if (near(180.0)) {
    stepX = -1, stepY = 0, xLeads = true;
  } else if (near(270.0)) {
    stepX = 0, stepY = -ySign, xLeads = false;
  } else {
    const double tn = std::tan(d * NMath::RadPerDeg);
    xLeads = std::llabs(static_cast<long long>(ex) - sx) > std::llabs(static_cast<long long>(ey) - sy);
    if (xLeads) {
      stepX = ex >= sx ? 1 : -1;
      stepY = ySign * tn * stepX;
    } else {
      stepY = ey >= sy ? 1 : -1;
      stepX = ySign * stepY / tn;
    }
  }
  // Steps k whose leading coordinate lies between the start and end values and inside the
  // window: the others set no pixel and need no pause.
  const long long lead0 = xLeads ? sx : sy, leadEnd = xLeads ? ex : ey;
  const double leadStep = xLeads ? stepX : stepY;
  const long long span = std::llabs(leadEnd - lead0);
  if (leadStep == 0.0 || (leadEnd - lead0) * leadStep < 0) {
    // Only the start pixel lies between the start and end values.
    if (pixelInWindow(sx, sy)) {
      dc->setPixel(sx, sy, penColor);
      if (simulationPause(true)) handled = true, refreshDc(dc);
    }
    return;
  }
  const long long limit = xLeads ? winWidth : winHeight;
  long long kFirst = 0, kLast = span;
  if (leadStep > 0) {
    kFirst = std::max(kFirst, -lead0);
    kLast = std::min(kLast, limit - 1 - lead0);
  } else {
    kFirst = std::max(kFirst, lead0 - (limit - 1));
    kLast = std::min(kLast, lead0);
  }
  for (long long k = kFirst; k <= kLast; ++k) {
    const double x = sx + static_cast<double>(k) * stepX, y = sy + static_cast<double>(k) * stepY;
    if (!(std::fabs(x) < 2.0e9 && std::fabs(y) < 2.0e9)) continue;
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    if (!pixelInWindow(px, py)) continue;
    dc->setPixel(px, py, penColor);
    if (simulationPause(true)) handled = true, refreshDc(dc);
  }
}

void NGraphic::simulateArc(NDc*& dc, const NElement& e, bool& handled) {
  const double r = e.cr, z = zoom;
  if (r * z <= 1.0) {
    dc->setPixel(worldToScreenX(e.cx), worldToScreenY(e.cy), penColor);
    return;
  }
  double s = std::asin(1.0 / (r * z));
  if (yUp) s = std::max(10.0 * s, 0.1);
  s = std::max(s, 0.01);
  int lastX = 0, lastY = 0;
  walkArcPolyline(e, 0.0f, 0.0f, s, [&](float x, float y, bool first) {
    lastX = worldToScreenX(x), lastY = worldToScreenY(y);
    if (first) {
      dc->moveTo(lastX, lastY);
      return;
    }
    dc->lineTo(lastX, lastY);
    if (simulationPause(true)) {
      handled = true;
      refreshDc(dc);
      dc->moveTo(lastX, lastY);
    }
  });
}

bool NGraphic::paintSimulated(NDc*& dc, const NElement& e) {
  if (!dc || !dc->valid() || !e.graphic || !(e.flags & VISIBLE)) return false;
  bool handled = false;
  switch (e.typeCode()) {
    case static_cast<int>(POINT):
      paintCross(dc, worldToScreenX(e.x1), worldToScreenY(e.y1), yUp ? 200 : 2);
      break;
    case static_cast<int>(LINE):
      simulateLine(dc, e, handled);
      break;
    case static_cast<int>(ARC):
    case static_cast<int>(CIRCLE):
      simulateArc(dc, e, handled);
      break;
    case static_cast<int>(TEXT):
      DrawText(e, dc, 0.0f, 0.0f, false, false, nullptr, false);
      break;
    default:
      break;
  }
  return handled;
}
