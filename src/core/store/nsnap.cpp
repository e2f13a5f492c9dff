// Snapping: the pipeline of one Snap call (mode, typed coordinates, constraint, marker), the
// modes' points, picking with highlight, and the markers. The element searches live in
// nsnap_search.cpp.
#include "store/nsnap.h"

#include <algorithm>
#include <cmath>

#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

// Far stands for "no point" in the candidates and in a mode's result; Empty marks a typed field
// left blank.
constexpr float Far = NSnap::NoPoint;
constexpr float Empty = NSnapInput::Empty;

// Drawing steps do nothing with a null or invalid context.
bool usable(const NDc* dc) { return dc && dc->valid(); }

// Ids outside 1001..1010 snap freely.
bool elementMode(int mode) { return mode >= NSnap::EndPoint && mode <= NSnap::Candidate; }

}  // namespace

// Every candidate slot starts at Far; Reset then clears the snap state.
NSnap::NSnap(NGraphic& store) : firstElement(&store), store_(store) {
  candidateX.fill(Far);
  candidateY.fill(Far);
  Reset();
}

// Only resets state; nothing on screen is erased here.
void NSnap::Reset() {
  snapX = snapY = Nothing;
  drawnX = drawnY = Nothing;
  pickedIndex = highlightIndex = 0;
  candidateIndex = -1;
  markerDrawn = highlightDrawn = false;
  constraint = 0;
}

// Erases first, while markerDrawn and highlightDrawn still say what is on screen; after Reset they
// would be lost.
void NSnap::Cancel(NDc* dc) {
  EraseMarker(dc);
  EraseHighlight(dc);
  Reset();
}

// A new mode restarts the step, so TwoElements begins with its first element.
void NSnap::SetMode(int id) {
  mode = id;
  step = 0;
}

int NSnap::HelpMessage(int mode, int step) {
  static constexpr struct {
    int mode, message;
  } Table[] = {{EndPoint, 33},     {Centre, 34},     {Middle, 308},     {Grid, 35},
               {Intersection, 36}, {AtDistance, 45}, {Nearest, 49},     {EndOrMiddle, 309},
               {Candidate, 311}};
  // TwoElements is not in the table: its message depends on the step. Modes in neither get the
  // default.
  if (mode == TwoElements) return step == 1 ? 38 : 37;
  for (const auto& row : Table)
    if (row.mode == mode) return row.message;
  return 32;
}

void NSnap::ClearCandidates() {
  candidateX.fill(Far);
  candidateY.fill(Far);
  candidateCount = 0;
}

// A full list drops the point and returns false.
bool NSnap::AddCandidate(float x, float y) {
  if (candidateCount >= MaxCandidates) return false;
  candidateX[static_cast<std::size_t>(candidateCount)] = x;
  candidateY[static_cast<std::size_t>(candidateCount)] = y;
  ++candidateCount;
  return true;
}

// SnapRange pixels in world units: 10 pixels at zoom 2 is 5. A zoom that is not positive, or NaN,
// gives 0, so Candidate then finds nothing.
float NSnap::snapRange() const {
  if (!(store_.zoom > 0.0f)) return 0.0f;
  return static_cast<float>(store_.env().ini.SnapRange) / store_.zoom;
}

// ---- grid

double NSnap::gridValue(double v, double step) {
  // v 7, step 5: k 1, multiples 0, 5, 10, 15 at distances 7, 2, 3, 8 give 5. At v 7.5, 5 and 10
  // tie and 5 is kept.
  const double k = std::floor(v / step);
  // The neighbours of the quotient cover any rounding of the division; scanned upward with a
  // strict comparison, so that a tie goes to the lower multiple.
  double best = k * step, bestD = HUGE_VAL;
  for (int j = -1; j <= 2; ++j) {
    const double c = (k + j) * step;
    const double d = std::fabs(v - c);
    if (d < bestD) {
      bestD = d;
      best = c;
    }
  }
  return best;
}

void NSnap::gridPoint(float wx, float wy, float& x, float& y) const {
  x = wx;
  y = wy;
  if (!(store_.zoom > 0.0f)) return;
  auto snap = [&](float v, float base, float& out) {
    const double step = NGraphic::gridStep(base, store_.zoom);
    // An unusable step or a non-finite value leaves the mouse coordinate.
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(v)) return;
    // The grid ends where the drawing area ends.
    out = static_cast<float>(gridValue(std::clamp(static_cast<double>(v), -32000.0, 32000.0), step));
  };
  snap(wx, store_.gridX, x);
  snap(wy, store_.gridY, y);
}

// ---- typed coordinates and constraints

void NSnap::typedInput(const NSnapInput& in, float& x, float& y) const {
  const bool has1 = in.field1 != Empty, has2 = in.field2 != Empty;
  if (!has1 && !has2) return;
  // Typed values are relative to the store's relative zero unless absoluteInput is set.
  const float ox = in.absoluteInput ? 0.0f : store_.relZeroX;
  const float oy = in.absoluteInput ? 0.0f : store_.relZeroY;
  // Each field replaces one coordinate on its own; an empty one keeps the snapped value.
  if (in.cartesianInput) {
    if (has1) x = ox + in.field1;
    if (has2) y = oy + in.field2;
    return;
  }
  // A field left empty takes its value from the snapped point, which must then exist.
  if ((!has1 || !has2) && (x == Far || y == Far)) return;
  // field1 is an angle in degrees and field2 a distance from the origin. Origin (0, 0), snapped
  // (3, 4), field2 10 and field1 empty give (6, 8).
  const float a = has1 ? in.field1 : NMath::direction(ox, oy, x, y);
  const float d = has2 ? in.field2 : NMath::distance(ox, oy, x, y);
  const double t = a * NMath::RadPerDeg;
  x = static_cast<float>(ox + d * std::cos(t));
  y = static_cast<float>(oy + d * std::sin(t));
}

// Constraints 1 and 2 take an allowed angle c from NMath::snapAngle, then move one coordinate so
// the point lies on the ray from (refX, refY) at c.
void NSnap::constrain(float& x, float& y) const {
  if (constraint == 1 || constraint == 2) {
    const float a = NMath::direction(refX, refY, x, y);
    const float c = constraint == 1 ? NMath::snapAngle(a, angleStep, 0.0f)
                                    : NMath::snapAngle(a, 90.0f, 45.0f);
    // tan is unbounded here, so x goes to refX and y stays.
    if (c == 90.0f || c == 270.0f) {
      x = refX;
      return;
    }
    const float v = c < 180.0f ? 90.0f : 270.0f;
    const double t = std::tan(c * NMath::RadPerDeg);
    // At 0 or 180 degrees y simply becomes refY, and the division by tan is never reached.
    if (c == 0.0f || c == 180.0f || NMath::angleDiff(c, v) <= NMath::angleDiff(a, v))
      y = static_cast<float>(refY + (x - refX) * t);  // x kept
    else
      x = static_cast<float>(refX + (y - refY) / t);  // the cursor lies nearer the vertical
  } else if (constraint == 3) {
    // Constraint 3 projects onto the line through the reference point at fixedDirection: direction
    // 0, ref (1, 1), point (4, 5) gives along 3 and (4, 1).
    const double f = fixedDirection * NMath::RadPerDeg;
    const double ux = std::cos(f), uy = std::sin(f);
    const double along = (static_cast<double>(x) - refX) * ux + (static_cast<double>(y) - refY) * uy;
    x = static_cast<float>(refX + along * ux);
    y = static_cast<float>(refY + along * uy);
  }
}

// ---- Snap

bool NSnap::Snap(NDc* dc, const NSnapInput& in) {
  // Exact input gives world coordinates; otherwise the pixel is converted.
  const float wx = in.exact ? in.worldX : store_.screenToWorldX(in.px);
  const float wy = in.exact ? in.worldY : store_.screenToWorldY(in.py);
  float x = wx, y = wy;
  bool produced = true;
  // Order matters: typed fields override the mode's point, and the constraint acts on the result.
  modePoint(dc, in, wx, wy, x, y, produced);
  typedInput(in, x, y);
  const bool typed = in.field1 != Empty || in.field2 != Empty;
  // Ctrl applies the constraint only without typed fields; forceConstraint always; never to a
  // missing point.
  if ((forceConstraint || (!typed && in.ctrlHeld)) && x != Far && y != Far) constrain(x, y);
  snapX = x;
  snapY = y;
  // snapX and snapY keep Far, so later calls see there is no point.
  if (x == Far || y == Far) produced = false;
  // The Grid marker is always shown; element modes show none on an empty store.
  const bool shown =
      mode == Grid || (in.showMarker && (store_.elCount > 0 || !elementMode(mode)));
  placeMarker(dc, shown, in.arrowMarker, produced, x, y);
  return produced;
}

void NSnap::modePoint(NDc* dc, const NSnapInput& in, float wx, float wy, float& x, float& y,
                      bool& produced) {
  auto take = [&](float px, float py) {
    x = px;
    y = py;
  };
  switch (mode) {
    case EndPoint: {
      float ex, ey;
      int i;
      bool atEnd;
      // A failed search leaves x and y at the mouse's world point, with produced still true.
      if (!nearestEnd(wx, wy, in.onlyElement, ex, ey, i, atEnd)) break;
      take(ex, ey);
      if (in.arrowMarker) {
        // Along the element, pointing away from it: its direction at that end turned round.
        const NElement& e = store_.el(i);
        // e.g. an end direction of 30 gives an arrow at 210.
        markerDirection = NMath::normAngle((atEnd ? e.endDir() : e.startDir()) + 180.0f);
      }
      break;
    }
    case Centre:
    case Middle:
    case AtDistance:
    case Nearest: {
      const int i = nearestElement(wx, wy, in.onlyElement, AnyKind, NoSkip);
      if (i < 0) break;
      const NElement& e = store_.el(i);
      if (mode == Centre) {
        take(e.refX(), e.refY());
      } else if (mode == Middle) {
        take(e.pathMidX(), e.pathMidY());
      } else if (mode == AtDistance) {
        // From the end nearer to the mouse, the start on a tie.
        const bool fromStart =
            NMath::distance(e.x1, e.y1, wx, wy) <= NMath::distance(e.x2, e.y2, wx, wy);
        e.pointAtDistance(x, y, snapDistance, fromStart);
      } else {
        e.footPoint(x, y, wx, wy);
      }
      break;
    }
    case Grid:
      gridPoint(wx, wy, x, y);
      break;
    case Intersection: {
      // Captured before the search: the result of the previous call.
      const float prevX = snapX, prevY = snapY;
      float ix, iy;
      // Results other than 1 and 2 leave the mouse point.
      const int r = nearestIntersection(wx, wy, in, ix, iy);
      if (r == 1) {
        take(ix, iy);
      } else if (r == 2) {
        // Stopped for a newer mouse position: the last complete answer stands (the point found
        // so far when there is none).
        if (prevX != Nothing && prevY != Nothing)
          take(prevX, prevY);
        else
          take(ix, iy);
      }
      break;
    }
    case TwoElements:
      twoElements(dc, in, wx, wy, x, y, produced);
      break;
    case EndOrMiddle: {
      float ex, ey;
      int ie;
      bool atEnd;
      const bool end = nearestEnd(wx, wy, in.onlyElement, ex, ey, ie, atEnd);
      const int im = nearestElement(wx, wy, in.onlyElement, AnyKind, NoSkip);
      // Neither search found anything: the mouse point stays and pickedIndex is -1.
      if (!end && im < 0) {
        pickedIndex = -1;
        break;
      }
      // The 0 values are never used: with no element, end must hold.
      const float mx = im >= 0 ? store_.el(im).pathMidX() : 0.0f;
      const float my = im >= 0 ? store_.el(im).pathMidY() : 0.0f;
      // The end wins on a tie or when there is no element.
      if (end && (im < 0 || NMath::distance(ex, ey, wx, wy) <= NMath::distance(mx, my, wx, wy))) {
        take(ex, ey);
        pickedIndex = ie;
        if (in.arrowMarker) {
          const NElement& e = store_.el(ie);
          markerDirection = NMath::normAngle((atEnd ? e.endDir() : e.startDir()) + 180.0f);
        }
      } else {
        take(mx, my);
        pickedIndex = im;
      }
      break;
    }
    case Candidate: {
      // Starting at the snap range, only candidates strictly inside it count; the first of equally
      // near ones wins.
      float best = snapRange();
      candidateIndex = -1;
      for (int k = 0; k < candidateCount; ++k) {
        const float d = NMath::distance(candidateX[static_cast<std::size_t>(k)],
                                        candidateY[static_cast<std::size_t>(k)], wx, wy);
        if (d < best) {
          best = d;
          candidateIndex = k;
        }
      }
      if (candidateIndex >= 0)
        take(candidateX[static_cast<std::size_t>(candidateIndex)],
             candidateY[static_cast<std::size_t>(candidateIndex)]);
      break;
    }
    default:
      break;  // free: the mouse's world point
  }
}

void NSnap::twoElements(NDc* dc, const NSnapInput& in, float wx, float wy, float& x, float& y,
                        bool& produced) {
  // An empty store leaves the mouse point.
  if (store_.elCount <= 0) return;
  const bool found = PickElement(dc, in.px, in.py, true);
  if (!found) {
    // A click beside every element gives no point, never the one of an earlier call; the
    // machine keeps its step.
    if (in.click) produced = false;
    return;
  }
  // Step 0 never produces a point; a click stores a copy of the picked element, tied to this
  // store.
  if (step == 0) {
    produced = false;
    if (in.click) {
      firstElement = store_.el(pickedIndex);
      firstElement.graphic = &store_;
      SetStep(1);
    }
    return;
  }
  NMath m(&store_);
  m.setEl1(firstElement);
  m.setEl2(store_.el(pickedIndex));
  m.intersect(false);  // lines extended, arcs as full circles
  // Of two intersections the one nearer the mouse wins, the first on a tie; with none the mouse
  // point stays.
  if (m.found1 && m.found2) {
    const bool first = NMath::distance(m.ix1, m.iy1, wx, wy) <= NMath::distance(m.ix2, m.iy2, wx, wy);
    x = first ? m.ix1 : m.ix2;
    y = first ? m.iy1 : m.iy2;
  } else if (m.found1) {
    x = m.ix1, y = m.iy1;
  } else if (m.found2) {
    x = m.ix2, y = m.iy2;
  }
  // Only a click ends the pair; moving the mouse at step 1 just previews the point.
  if (in.click) SetStep(0);
}

// ---- picking and highlight

bool NSnap::PickElement(NDc* dc, int px, int py, bool highlight, int kindMask, int skipIndex) {
  const float wx = store_.screenToWorldX(px), wy = store_.screenToWorldY(py);
  pickedIndex = nearestElement(wx, wy, AllElements, kindMask, skipIndex);
  // Repaints only when the pick changed or nothing is highlighted, so the same highlight is not
  // painted again on each move.
  if (highlight && usable(dc) && (pickedIndex != highlightIndex || !highlightDrawn)) {
    EraseHighlight(dc);
    // With nothing picked the old highlight is erased and highlightIndex keeps its stale value,
    // with highlightDrawn false.
    if (pickedIndex >= 0) {
      store_.paintIndex(dc, pickedIndex, 1);
      highlightIndex = pickedIndex;
      highlightDrawn = true;
    }
  }
  return pickedIndex >= 0;
}

void NSnap::EraseHighlight(NDc* dc) {
  if (!usable(dc)) return;
  // An index out of range or a hidden element is not repainted; the flag is cleared in any case.
  if (highlightDrawn && highlightIndex >= 0 && highlightIndex < store_.elCount &&
      (store_.el(highlightIndex).flags & VISIBLE))
    store_.paintIndex(dc, highlightIndex, 4);
  highlightDrawn = false;
}

// ---- markers

void NSnap::drawMarker(NDc* dc, const DrawnMarker& m) {
  // NotXor: drawing the same marker twice restores the pixels, which is how EraseMarker removes
  // it.
  dc->setRop(NRop::NotXor);
  store_.selectPen(dc, NColors::LightRed);
  if (m.arrow) {
    dc->moveTo(m.ax, m.ay);
    dc->lineTo(m.bx, m.by);
    dc->lineTo(m.tx, m.ty);
    dc->lineTo(m.ax, m.ay);
    return;
  }
  constexpr int r = MarkerRadius;
  dc->selectBrush(NColors::White, true);
  // The extra pixel on the right and bottom edges gives a circle of MarkerRadius on each side of
  // the point.
  dc->ellipse(m.sx - r, m.sy - r, m.sx + r + 1, m.sy + r + 1);
  dc->selectBrush(NColors::White, false);
}

void NSnap::EraseMarker(NDc* dc, bool) {
  if (!usable(dc)) return;
  // Draws the stored marker again to cancel it; drawn_ must hold exactly what is on screen.
  if (markerDrawn) drawMarker(dc, drawn_);
  markerDrawn = false;
  drawnX = drawnY = Nothing;
}

void NSnap::placeMarker(NDc* dc, bool shown, bool arrow, bool produced, float x, float y) {
  // Not shown: an existing marker stays as it is.
  if (!usable(dc) || !shown) return;
  if (!produced) {
    EraseMarker(dc);
    return;
  }
  DrawnMarker m;
  m.sx = store_.worldToScreenX(x);
  m.sy = store_.worldToScreenY(y);
  if (arrow && store_.zoom > 0.0f) {
    // The painter's arrow: corners ArrowSize pixels from the point at d - 130, d + 130 and d.
    m.arrow = true;
    // The world length of ArrowSize pixels at this zoom.
    const double k = store_.env().ini.ArrowSize / static_cast<double>(store_.zoom);
    auto corner = [&](double deg, int& cx, int& cy) {
      const double t = deg * NMath::RadPerDeg;
      cx = store_.worldToScreenX(static_cast<float>(x + k * std::cos(t)));
      cy = store_.worldToScreenY(static_cast<float>(y + k * std::sin(t)));
    };
    corner(markerDirection - 130.0, m.ax, m.ay);
    corner(markerDirection + 130.0, m.bx, m.by);
    corner(markerDirection, m.tx, m.ty);
  }
  const bool same = markerDrawn && m.arrow == drawn_.arrow && m.sx == drawn_.sx &&
                    m.sy == drawn_.sy && m.ax == drawn_.ax && m.ay == drawn_.ay &&
                    m.bx == drawn_.bx && m.by == drawn_.by && m.tx == drawn_.tx &&
                    m.ty == drawn_.ty;
  // An identical marker would be erased and redrawn to the same pixels, so it is left alone.
  if (same) return;
  // The old marker goes first, while drawn_ still describes it; drawn_ is overwritten only after
  // the new one is drawn.
  EraseMarker(dc);
  drawMarker(dc, m);
  drawn_ = m;
  markerDrawn = true;
  drawnX = x;
  drawnY = y;
  drawnMarkerDirection = markerDirection;
}
