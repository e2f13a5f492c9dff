// Markers of the painter: grid, zero markers, end points, direction arrows, correction marks.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

bool usable(const NDc* dc) { return dc && dc->valid(); }

constexpr double Limit = 32000.0;

// The decimal value that a spacing stored as a float stands for (0.01f is 0.01), so that its
// multiples by ten are exact: grid dots fall on exact multiples of the step.
double decimalOf(float v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  double d = v;
  std::from_chars(buf, res.ptr, d);
  return d;
}

// First and last grid value for the world range lo..hi, walked in blocks of 10 steps from 0.
// False when a walk does not end within a few million blocks.
bool gridRange(double lo, double hi, double step, double& first, double& last) {
  const double block = 10.0 * step;
  auto walk = [](double& v, double delta, auto goOn) {
    constexpr int MaxBlocks = 4000000;
    for (int n = 0; goOn(v); ++n) {
      if (n == MaxBlocks) return false;
      v += delta;
    }
    return true;
  };
  first = 0.0;
  if (lo < 0.0) {
    if (!walk(first, -block, [&](double v) { return v >= lo && v >= -Limit; })) return false;
  } else {
    if (!walk(first, block, [&](double v) { return v <= lo && v <= Limit; })) return false;
    first -= block;
  }
  last = lo;
  return walk(last, block, [&](double v) { return v <= hi && v <= Limit; });
}

}  // namespace

double NGraphic::gridStep(float base, float zoom) {
  const double b = decimalOf(base);
  double step = b;
  while (step * zoom < 6.0 && step < b * 100000.0) step *= 10.0;
  return step;
}

void NGraphic::drawGrid(NDc* dc) {
  // A grid needs positive spacings and a scale; without them there is nothing to mark.
  if (!usable(dc) || !(gridX > 0.0f) || !(gridY > 0.0f) || !(zoom > 0.0f)) return;
  auto clampWorld = [](float v) { return std::clamp(static_cast<double>(v), -Limit, Limit); };
  double left = clampWorld(screenToWorldX(0)), right = clampWorld(screenToWorldX(winWidth));
  double ya = clampWorld(screenToWorldY(0)), yb = clampWorld(screenToWorldY(winHeight));
  double bottom = std::min(ya, yb), top = std::max(ya, yb);
  double stepX = gridStep(gridX, zoom), stepY = gridStep(gridY, zoom);
  double firstX, lastX, firstY, lastY;
  bool walkable = gridRange(left, right, stepX, firstX, lastX) &&
                  gridRange(bottom, top, stepY, firstY, lastY);
  // Steps finer than a quarter pixel would only blacken the window at great cost.
  const double maxColumns = 4.0 * (winWidth + 2.0), maxRows = 4.0 * (winHeight + 2.0);
  const double columns = std::floor((lastX - firstX) / stepX + 1e-9);
  const double rows = std::floor((lastY - firstY) / stepY + 1e-9);
  if (walkable && columns <= maxColumns && rows <= maxRows) {
    for (int i = 0; i <= columns; ++i) {
      int sx = worldToScreenX(static_cast<float>(firstX + i * stepX));
      for (int j = 0; j <= rows; ++j)
        dc->setPixel(sx, worldToScreenY(static_cast<float>(firstY + j * stepY)), NColors::Black);
    }
  }
  char label[64];
  auto res = std::to_chars(label, label + sizeof label, static_cast<double>(stepX),
                           std::chars_format::fixed, 2);
  std::string_view text(label, res.ec == std::errc() ? static_cast<std::size_t>(res.ptr - label)
                                                     : 0);
  dc->text(winWidth - 3, winHeight, text, AlignRight | AlignBottom, 10, NColors::Black);
}

void NGraphic::drawZeroMarker(NDc* dc) {
  if (!usable(dc)) return;
  dc->setRop(NRop::NotXor);
  selectPen(dc, NColors::LightRed);
  const int r = yUp ? 12 : 6, c = yUp ? 24 : 12;
  const int ox = offsetX, oy = offsetY;
  dc->ellipse(ox - r, oy - r, ox + r + 1, oy + r + 1);
  dc->moveTo(ox - c, oy);
  dc->lineTo(ox + c + 1, oy);
  dc->moveTo(ox, oy - c);
  dc->lineTo(ox, oy + c + 1);
  if (ox == 0 && oy == 0) env_.ini.logText("Zero drawn by 0/0");
}

void NGraphic::drawRelZeroMarker(NDc* dc) {
  if (!usable(dc) || (relZeroX == 0.0f && relZeroY == 0.0f)) return;
  dc->setRop(NRop::NotXor);
  selectPen(dc, NColors::LightRed);
  const int sx = worldToScreenX(relZeroX), sy = worldToScreenY(relZeroY);
  dc->ellipse(sx - 4, sy - 4, sx + 5, sy + 5);
  dc->moveTo(sx - 3, sy);
  dc->lineTo(sx + 4, sy);
  dc->moveTo(sx, sy - 3);
  dc->lineTo(sx, sy + 4);
}

void NGraphic::drawEndpoint(NDc* dc, float x, float y) {
  if (!usable(dc)) return;
  const int e = env_.ini.EndpointSize;
  const int sx = worldToScreenX(x), sy = worldToScreenY(y);
  dc->rectangle(sx - e, sy - e, sx + e + 1, sy + e + 1);
}

void NGraphic::drawArrow(NDc* dc, float x, float y, float angle) {
  if (!usable(dc) || !(zoom > 0.0f)) return;
  const double a = env_.ini.ArrowSize * (yUp ? 4.0 : 1.0);
  const double k = a / zoom, rad = NMath::RadPerDeg;
  auto px = [&](double deg) { return worldToScreenX(static_cast<float>(x + k * std::cos(deg * rad))); };
  auto py = [&](double deg) { return worldToScreenY(static_cast<float>(y + k * std::sin(deg * rad))); };
  const int ax = px(angle - 130.0), ay = py(angle - 130.0);
  dc->moveTo(ax, ay);
  dc->lineTo(px(angle + 130.0), py(angle + 130.0));
  dc->lineTo(px(angle), py(angle));
  dc->lineTo(ax, ay);
}

void NGraphic::drawCorrectionMark(NDc* dc, float x, float y, char which, float direction) {
  if (!usable(dc) || !(zoom > 0.0f)) return;
  const float r = 4.0f / zoom;
  float cx = x, cy = y;
  if (which == 'l' || which == 'r') {
    double toward = (direction + (which == 'l' ? 90.0 : -90.0)) * NMath::RadPerDeg;
    cx = static_cast<float>(x + r * std::cos(toward));
    cy = static_cast<float>(y + r * std::sin(toward));
  }
  NElement mark(this);
  mark.setCircle(cx, cy, r, 0.0f, 0.0f, false, 0);
  paintElement(dc, mark);
}
