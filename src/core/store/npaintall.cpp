// The full pass of the painter over the store, and the open-contour check it can run first.
//
// paintOptions: bit 0 rapid connections (light blue lines from one element's end to the next
// one's start), bit 1 open contours in light green, bit 2 markers (end-point squares, an arrow
// on the first element of each chain, radius-correction circles, light magenta), bit 3 simulate
// this pass (cleared at its end).
#include <algorithm>

#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

constexpr std::uint32_t ShowRapid = 1, ShowOpen = 2, ShowMarkers = 4, Simulate = 8;
constexpr std::uint32_t Drawn = LINE | ARC | CIRCLE;

bool same(float xa, float ya, float xb, float yb, float tol) {
  return NMath::equalTol(xa, xb, tol) && NMath::equalTol(ya, yb, tol);
}

bool isKind(const NElement& e, NElementFlag kind) { return e.typeCode() == static_cast<int>(kind); }

}  // namespace

void NGraphic::markOpenContours() {
  const float t = env_.ini.BrkContTolerance;
  float cX = 0, cY = 0, fX = 0, fY = 0, lX = 0, lY = 0;  // chain start, first end, last end
  int k = 0;
  for (int i = 0; i < elCount; ++i) {
    NElement& e = el(i);
    if (!(e.flags & VISIBLE)) continue;
    if (e.flags & RAPID) {
      cX = fX = lX = e.x1;
      cY = fY = lY = e.y1;
      k = i;
      continue;
    }
    if (!(e.flags & Drawn)) continue;
    if (!same(e.x1, e.y1, lX, lY, t)) {
      cX = e.x1, cY = e.y1;
      fX = e.x2, fY = e.y2;
      k = i;
    }
    e.flags |= OPENCONT;
    if (same(e.x2, e.y2, cX, cY, t) || (same(e.x2, e.y2, fX, fY, t) && i != k)) {
      for (int j = k; j <= i; ++j) el(j).flags &= ~OPENCONT;
      cX = e.x2, cY = e.y2;
      k = i;
    }
    lX = e.x2, lY = e.y2;
  }
}

namespace {

// The pass's pen: selected only when the colour changes (connections excepted).
struct PassPen {
  NGraphic& g;
  NDc*& dc;
  bool known = false;
  NColor last = 0;
  void want(NColor c) {
    if (known && c == last) return;
    force(c);
  }
  void force(NColor c) {
    g.selectPen(dc, c);
    known = true;
    last = c;
  }
};

}  // namespace

void NGraphic::paintAll(NDc* dc, int yUpValue, int from, int to, bool pauseEach,
                        bool measureOnly) {
  if (painting) return;
  const bool drawing = !measureOnly;
  if (drawing && (!dc || !dc->valid())) return;
  yUp = static_cast<std::uint8_t>(yUpValue != 0);
  painting = 1;
  const int end = std::min(to == 0 ? elCount : to, elCount);
  const bool rapid = paintOptions & ShowRapid, open = paintOptions & ShowOpen,
             markers = paintOptions & ShowMarkers;
  if (open) markOpenContours();
  if (drawing) dc->setRop(NRop::Copy);
  else rapidLength = cutLength = 0.0f;
  PassPen pen{*this, dc};
  if (elCount >= 0) {
    env_.port.readPaintDelay(role, paintDelay);
    if (drawing) pen.force(NColors::Black);
  }
  // After a pause that handled a message the pass goes on in a fresh context of the window,
  // with the pen of penColor (paintSimulated has fetched it already).
  auto afterMessage = [&](bool fetch) {
    if (fetch) refreshDc(dc);
    pen.known = true;
    pen.last = penColor;
  };
  auto draw = [&](const NElement& e) {
    if (paintOptions & Simulate) {
      if (paintSimulated(dc, e)) afterMessage(false);
    } else {
      paintElement(dc, e);
    }
  };

  float pX = 0, pY = 0;  // end of the previous element
  NElement connection(this);
  for (int i = std::max(from, 0); i < end; ++i) {
    const NElement& e = el(i);
    if (!(e.flags & VISIBLE)) continue;
    const float sX = e.startX(), sY = e.startY();
    const bool point = isKind(e, POINT), text = isKind(e, TEXT);
    if ((rapid || measureOnly) && !same(sX, sY, pX, pY, 0.0001f)) {
      connection.setLine(pX, pY, sX, sY, 0);
      if (measureOnly) {
        rapidLength += connection.length();
      } else {
        pen.force(NColors::LightBlue);
        if (yUp || connection.isOnScreen()) draw(connection);
      }
    }
    bool on = false;
    if (drawing) {
      on = e.isOnScreen();
      if (yUp || on) {
        if (markers && !point) {
          pen.want(NColors::LightMagenta);
          drawEndpoint(dc, sX, sY);
        }
        pen.want((open && (e.flags & OPENCONT)) ? NColors::LightGreen
                 : (e.flags & TAGGED)           ? NColors::LightRed
                                                : NColors::Black);
        draw(e);
        if (!yUp && pauseEach && simulationPause(false)) afterMessage(true);
        if (markers && !point && !text) {
          // The arrow shows the direction of each chain on its first element.
          if (!same(e.x1, e.y1, pX, pY, 0.005f)) {
            pen.want(NColors::LightMagenta);
            drawArrow(dc, e.pathMidX(), e.pathMidY(), e.midDir());
          }
          if (e.flags & (RADCORL | RADCORR | RADCORO)) {
            pen.want(NColors::LightMagenta);
            if (e.flags & RADCORL)
              drawCorrectionMark(dc, sX, sY, 'l', e.startDir());
            else if (e.flags & RADCORR)
              drawCorrectionMark(dc, sX, sY, 'r', e.startDir());
            else
              drawCorrectionMark(dc, e.x2, e.y2, 'o', e.startDir());
          }
        }
      }
    }
    if (measureOnly) cutLength += e.length();
    if (text) {
      pX = sX, pY = sY;
    } else {
      pX = e.x2, pY = e.y2;
    }
    if (drawing && markers && !point && on) {
      pen.want(NColors::LightMagenta);
      drawEndpoint(dc, pX, pY);
    }
  }

  if (drawing) {
    const bool whole = yUp == 0 && to == 0;
    if (whole) drawGrid(dc);
    drawZeroMarker(dc);
    if (whole) drawRelZeroMarker(dc);
  }
  painting = 0;
  paintOptions &= ~Simulate;
}
