// Editing operations on the store. None changes an element in place: each creates new elements
// (unumC = nextP) and deletes the old ones (UNDO, unumD = nextP), so that the undo step the
// calling tool closes afterwards reverts the whole edit. What changes is painted on the drawing
// window's context: removed elements with the white pen (the background), new ones in black.
// A missing device context, element array or element makes an operation do nothing.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

constexpr float Tol = 0.0001f;

bool samePoint(float xa, float ya, float xb, float yb) {
  return NMath::equalTol(xa, xb, Tol) && NMath::equalTol(ya, yb, Tol);
}

bool visibleTagged(const NElement& e) {
  return (e.flags & (VISIBLE | TAGGED)) == (VISIBLE | TAGGED);
}

bool stretchMarked(const NElement& e) {
  return (e.flags & VISIBLE) && (e.flags & (TAGGED1 | TAGGED2));
}

bool isKind(const NElement& e, std::uint32_t kind) {
  return e.typeCode() == static_cast<int>(kind);
}

// Lines, arcs and circles: the elements that have ends to trim, split, fillet and chamfer.
bool isPath(const NElement& e) { return isKind(e, LINE) || isKind(e, ARC) || isKind(e, CIRCLE); }

void plainCopy(NDc* dc) {
  if (dc->rop() != NRop::Copy) dc->setRop(NRop::Copy);
}

// Moves the start (atEnd false) or the end of a line or arc to (x, y); arcs follow with their
// angles. Circles and other kinds stay unchanged.
void moveEndTo(NElement& e, bool atEnd, float x, float y) {
  if (!isKind(e, LINE) && !isKind(e, ARC)) return;
  if (atEnd)
    e.x2 = x, e.y2 = y;
  else
    e.x1 = x, e.y1 = y;
  e.updateArcAngles();
}

// A view offset truncated to whole pixels; far-off values are pinned instead of overflowing.
int clampOffset(double v) {
  if (!(v > -1.0e9)) return -1000000000;
  if (v > 1.0e9) return 1000000000;
  return static_cast<int>(v);
}

bool endAt(const NElement& e, bool atEnd, float x, float y) {
  return atEnd ? samePoint(e.x2, e.y2, x, y) : samePoint(e.x1, e.y1, x, y);
}

// Adds a copy of record as a new element of the step being recorded, on the record's own layer
// (a replacement of an element keeps its place in the drawing's layers, and so its NC
// parameters); false when the array could not grow.
bool addOnOwnLayer(NGraphic& g, const NElement& record) {
  if (g.newElement() < 0) return false;
  NElement& slot = g.lastElement();
  slot.assign(record);
  if (!g.layerShown(slot.Layernumber)) slot.flags &= ~VISIBLE;
  slot.unumC = g.nextP;
  g.touch();
  return true;
}

// The layer of new elements that join two picked ones (fillet, chamfer): theirs when they share
// one, else the actual layer.
void joinLayer(NGraphic& g, const NElement& a, const NElement& b) {
  if (a.Layernumber != b.Layernumber || !g.layerName(a.Layernumber)) return;
  NElement& slot = g.lastElement();
  slot.Layernumber = a.Layernumber;
  if (g.layerShown(slot.Layernumber)) slot.flags |= VISIBLE;
}

// The common skeleton of the tagged transforms: n copies of the drag buffer, the i-th one
// transformed by xf(copy, i); n = 0 transforms the tagged elements in place.
template <class Transform>
void transformTagged(NGraphic& g, NDc* dc, int n, Transform xf) {
  if (!dc || !g.hasArray() || g.elCount < 0 || n < 0) return;
  bool inPlace = n == 0;
  // In place, every tagged element must have its record in the drag buffer, or it would be
  // deleted without a replacement.
  if (inPlace && g.dragCount < g.countTagged()) return;
  plainCopy(dc);
  if (inPlace) {
    n = 1;
    g.selectPen(dc, NColors::White);
    for (int k = 0; k < g.elCount; ++k)
      if (visibleTagged(g.el(k))) g.paintElement(dc, g.el(k));
  }
  g.selectPen(dc, NColors::Black);
  long long need = static_cast<long long>(n) * std::max(g.dragCount, 0);
  g.reserve(need > INT_MAX / 2 ? INT_MAX / 2 : static_cast<int>(need));
  bool complete = true;
  for (int i = 1; i <= n && complete; ++i) {
    for (int k = 0; k < g.dragCount; ++k) {
      // In place, each element keeps its own layer; new copies go to the actual layer.
      if (inPlace) {
        if (!addOnOwnLayer(g, g.dragEl(k))) {
          complete = false;
          break;
        }
      } else {
        if (g.newElement() < 0) {
          complete = false;
          break;
        }
        g.addElement(g.dragEl(k), true);
      }
      NElement& c = g.lastElement();
      xf(c, i);
      g.paintElement(dc, c);
      c.flags &= ~TAGGED;
    }
  }
  if (!inPlace) return;
  for (int k = 0; k < g.elCount; ++k) {
    NElement& e = g.el(k);
    if (!visibleTagged(e)) continue;
    if (complete)
      g.deleteElement(e);
    else
      g.paintElement(dc, e);  // the move could not be finished: the originals stay
  }
}

}  // namespace

bool NGraphic::roomFor(int k) {
  reserve(k);
  return hasArray() && elCount >= 0 && static_cast<long long>(elCount) + k <= elCapacity;
}

// ---- tagged transforms

void NGraphic::moveTagged(NDc* dc, int n, float dx, float dy, float bx, float by) {
  transformTagged(*this, dc, n, [&](NElement& e, int i) {
    e.move(static_cast<float>(i) * dx + bx, static_cast<float>(i) * dy + by);
  });
}

void NGraphic::rotateTagged(NDc* dc, int n, float a, float px, float py) {
  transformTagged(*this, dc, n,
                  [&](NElement& e, int i) { e.rotate(static_cast<float>(i) * a, px, py); });
}

void NGraphic::scaleTagged(NDc* dc, int n, float f, float px, float py) {
  // A factor of 0 would collapse the elements onto the centre (and, in place, delete them).
  if (!(f != 0.0f) || !std::isfinite(f)) return;
  transformTagged(*this, dc, n, [&](NElement& e, int i) {
    e.scale(static_cast<float>(std::pow(static_cast<double>(f), i)), px, py);
  });
}

void NGraphic::mirrorTagged(NDc* dc, int n, float xa, float ya, float xb, float yb) {
  // A second mirror image would lie on the original.
  if (n > 1) n = 1;
  transformTagged(*this, dc, n, [&](NElement& e, int) { e.mirror(xa, ya, xb, yb); });
}

void NGraphic::moveRotateTagged(NDc* dc, int n, float a, float dx, float dy, float bx, float by,
                                float cx, float cy) {
  transformTagged(*this, dc, n, [&](NElement& e, int i) {
    float fi = static_cast<float>(i);
    e.move(fi * dx + bx, fi * dy + by);
    // The centre of rotation travels with the copies.
    e.rotate(fi * a, cx + fi * dx, cy + fi * dy);
  });
}

void NGraphic::rotateRotateTagged(NDc* dc, int n, float a, float b, float px, float py, float qx,
                                  float qy) {
  float r = NMath::distance(px, py, qx, qy);
  float phi = NMath::direction(px, py, qx, qy);
  transformTagged(*this, dc, n, [&](NElement& e, int i) {
    float fi = static_cast<float>(i);
    e.rotate(fi * a, px, py);
    // The second centre is first carried about the first one.
    double t = (phi + fi * a) * NMath::RadPerDeg;
    e.rotate(fi * b, static_cast<float>(px + r * std::cos(t)),
             static_cast<float>(py + r * std::sin(t)));
  });
}

// ---- single elements

void NGraphic::deleteTagged(NDc* dc) {
  if (!dc || !hasArray() || elCount < 0) return;
  plainCopy(dc);
  selectPen(dc, NColors::White);
  for (int k = 0; k < elCount; ++k) {
    NElement& e = el(k);
    if (!visibleTagged(e)) continue;
    paintElement(dc, e);
    deleteElement(e);
  }
}

void NGraphic::trimElement(NDc* dc, int index, bool moveEnd, float x, float y, float ox, float oy,
                           float angle) {
  if (!dc || !hasArray() || index < 0 || index >= elCount) return;
  const NElement src = el(index);
  if (!(src.flags & VISIBLE)) return;
  bool circle = isKind(src, CIRCLE);
  // A circle cut at one point only has no part to keep.
  if (circle && samePoint(x, y, ox, oy)) return;
  // The kept end already at (x, y): the element would shrink to nothing and goes without a
  // copy. A circle has no kept end; it always becomes the arc that contains angle.
  bool copy = circle || !endAt(src, !moveEnd, x, y);
  if (copy && !roomFor(1)) return;
  plainCopy(dc);
  selectPen(dc, NColors::White);
  paintElement(dc, el(index));
  selectPen(dc, NColors::Black);
  if (copy) {
    addOnOwnLayer(*this, src);
    NElement& c = lastElement();
    if (circle) {
      c.flags = (c.flags & ~(CIRCLE | REVERSED)) | ARC;
      c.x1 = x, c.y1 = y;
      c.x2 = ox, c.y2 = oy;
      c.updateArcAngles();
      if (!NMath::isBetween(angle, c.a1, c.a2)) c.flags |= REVERSED;
    } else {
      moveEndTo(c, moveEnd, x, y);
    }
    paintElement(dc, c);
  }
  deleteElement(el(index));
}

void NGraphic::splitElement(NDc* dc, int index, float x, float y) {
  if (!dc || !hasArray() || index < 0 || index >= elCount) return;
  const NElement src = el(index);
  if (!(src.flags & VISIBLE) || !isPath(src)) return;
  NMath m(this);
  m.setEl1(src);
  m.setB(x, y);
  if (!m.onEl1(0.001f)) return;
  if (samePoint(src.x1, src.y1, x, y) || samePoint(src.x2, src.y2, x, y)) return;
  if (!roomFor(2)) return;
  plainCopy(dc);
  selectPen(dc, NColors::White);
  paintElement(dc, el(index));
  selectPen(dc, NColors::Black);
  for (bool second : {false, true}) {
    addOnOwnLayer(*this, src);
    NElement& c = lastElement();
    if (isKind(c, CIRCLE)) c.flags = (c.flags & ~CIRCLE) | ARC;
    if (second)
      c.x1 = x, c.y1 = y;
    else
      c.x2 = x, c.y2 = y;
    c.updateArcAngles();
    paintElement(dc, c);
  }
  deleteElement(el(index));
}

void NGraphic::filletElements(NDc* dc, float r, int i1, int i2, bool side1, bool side2, float cx,
                              float cy, bool trim) {
  if (!dc || !hasArray() || i1 < 0 || i2 < 0 || i1 >= elCount || i2 >= elCount) return;
  const NElement e1 = el(i1), e2 = el(i2);
  if (!(e1.flags & VISIBLE) || !(e2.flags & VISIBLE) || !isPath(e1) || !isPath(e2)) return;
  // Both touching points first: a fillet whose circle misses either element changes nothing.
  NElement circle(this);
  circle.setCircle(cx, cy, r, 0.0f, 360.0f, false, 0);
  NMath m(this);
  auto touchPoint = [&](const NElement& e, float& tx, float& ty) {
    m.setEl1(circle);
    m.setEl2(e);
    m.intersect(false);
    tx = m.ix1, ty = m.iy1;
    return m.found1;
  };
  float t1x, t1y, t2x, t2y;
  if (!touchPoint(e1, t1x, t1y) || !touchPoint(e2, t2x, t2y)) return;
  // An element whose end already lies at its touching point keeps its place unchanged.
  bool copy1 = trim && !endAt(e1, side1, t1x, t1y);
  bool copy2 = trim && !endAt(e2, side2, t2x, t2y);
  if (!roomFor(1 + (copy1 ? 1 : 0) + (copy2 ? 1 : 0))) return;
  plainCopy(dc);
  if (trim) {
    selectPen(dc, NColors::White);
    paintElement(dc, el(i1));
    paintElement(dc, el(i2));
  }
  selectPen(dc, NColors::Black);
  newElement();
  addCircle(cx, cy, r, 0.0f, 360.0f, false);
  joinLayer(*this, e1, e2);
  int arcIndex = elLast;
  auto addTrimmed = [&](const NElement& e, bool side, float tx, float ty) {
    addOnOwnLayer(*this, e);
    moveEndTo(lastElement(), side, tx, ty);
    paintElement(dc, lastElement());
  };
  if (copy1) addTrimmed(e1, side1, t1x, t1y);
  if (copy2) addTrimmed(e2, side2, t2x, t2y);
  NElement& arc = el(arcIndex);
  arc.flags = (arc.flags & ~CIRCLE) | ARC;
  arc.x1 = t1x, arc.y1 = t1y;
  arc.x2 = t2x, arc.y2 = t2y;
  arc.updateArcAngles();
  // The fillet takes the shorter way round.
  if (NMath::sweep(arc.a1, arc.a2) > 180.0f) arc.flags ^= REVERSED;
  paintElement(dc, arc);
  if (!trim) return;
  if (copy1) deleteElement(el(i1));
  if (copy2) deleteElement(el(i2));
  // Erased above but kept: draw them again.
  for (int k : {i1, i2})
    if (el(k).flags & VISIBLE) paintElement(dc, el(k));
}

void NGraphic::chamferElements(NDc* dc, float d1, float d2, int i1, int i2, bool side1, bool side2,
                               float px, float py, bool trim) {
  if (!dc || !hasArray() || i1 < 0 || i2 < 0 || i1 >= elCount || i2 >= elCount) return;
  NElement a = el(i1), b = el(i2);
  if (!(a.flags & VISIBLE) || !(b.flags & VISIBLE) || !isPath(a) || !isPath(b)) return;
  // The work copies start at the corner.
  if (!endAt(a, side1, px, py)) moveEndTo(a, side1, px, py);
  if (!endAt(b, side2, px, py)) moveEndTo(b, side2, px, py);
  float q1x, q1y, q2x, q2y;
  a.pointAtDistance(q1x, q1y, d1, !side1);
  b.pointAtDistance(q2x, q2y, d2, !side2);
  if (q1x == NMath::Far || q2x == NMath::Far) return;
  if (!roomFor(trim ? 3 : 1)) return;
  plainCopy(dc);
  if (trim) {
    selectPen(dc, NColors::White);
    paintElement(dc, el(i1));
    paintElement(dc, el(i2));
  }
  selectPen(dc, NColors::Black);
  newElement();
  addLine(q1x, q1y, q2x, q2y);
  joinLayer(*this, el(i1), el(i2));
  int lineIndex = elLast;
  if (trim) {
    moveEndTo(a, side1, q1x, q1y);
    moveEndTo(b, side2, q2x, q2y);
    for (const NElement* w : {&a, &b}) {
      addOnOwnLayer(*this, *w);
      paintElement(dc, lastElement());
    }
    deleteElement(el(i1));
    deleteElement(el(i2));
  }
  paintElement(dc, el(lineIndex));
}

// ---- stretch, layer, origin

void NGraphic::stretchTagged(NDc* dc, float dx, float dy, float bx, float by) {
  if (!dc || !hasArray() || elCount < 0) return;
  int marked = 0;
  for (int k = 0; k < elCount; ++k)
    if (stretchMarked(el(k))) ++marked;
  if (dragCount < marked) return;  // the buffer does not hold every marked element
  plainCopy(dc);
  selectPen(dc, NColors::White);
  for (int k = 0; k < elCount; ++k)
    if (stretchMarked(el(k))) paintElement(dc, el(k));
  selectPen(dc, NColors::Black);
  if (!roomFor(dragCount)) {
    for (int k = 0; k < elCount; ++k)
      if (stretchMarked(el(k))) paintElement(dc, el(k));
    return;
  }
  const float mx = dx + bx, my = dy + by;
  for (int k = 0; k < dragCount; ++k) {
    addOnOwnLayer(*this, dragEl(k));
    NElement& c = lastElement();
    if (isKind(c, TEXT)) {
      // A text moves by its insertion point; x2 and y2 are its spacing and height.
      if (c.flags & (TAGGED1 | TAGGED2)) c.move(mx, my);
      c.flags &= ~(TAGGED1 | TAGGED2);
    } else {
      if (c.flags & TAGGED1) c.x1 += mx, c.y1 += my, c.flags &= ~TAGGED1;
      if (c.flags & TAGGED2) c.x2 += mx, c.y2 += my, c.flags &= ~TAGGED2;
      if (isKind(c, ARC) || isKind(c, CIRCLE)) c.cx += mx, c.cy += my;
    }
    paintElement(dc, c);
  }
  for (int k = 0; k < elCount; ++k) {
    NElement& e = el(k);
    if (!stretchMarked(e)) continue;
    e.flags &= ~(TAGGED1 | TAGGED2);
    deleteElement(e);
  }
}

void NGraphic::changeLayerTagged(NDc* dc, const char* name) {
  if (!dc || !hasArray() || elCount < 0) return;
  env_.ini.logText(std::string("Change Layer:") + (name ? name : ""));
  int number = getLayer(name, false);
  env_.ini.logText("actualLayer:");
  env_.ini.logInt(number);
  // Without a layer window or a name no layer exists to move to.
  if (number == NoLayer) return;
  if (dragCount < countTagged()) return;
  if (!roomFor(dragCount)) return;
  actualLayer = static_cast<std::uint8_t>(number);
  plainCopy(dc);
  selectPen(dc, NColors::White);
  for (int k = 0; k < elCount; ++k)
    if (visibleTagged(el(k))) paintElement(dc, el(k));
  selectPen(dc, NColors::Black);
  for (int k = 0; k < dragCount; ++k) {
    newElement();
    NElement& c = lastElement();
    c.assign(dragEl(k));
    c.unumC = nextP;
    paintElement(dc, c);
    c.flags &= ~TAGGED;
    c.Layernumber = static_cast<std::uint8_t>(number);
  }
  // The copies lie where the old elements were drawn: delete without erasing them again.
  for (int k = 0; k < elCount; ++k)
    if (visibleTagged(el(k))) deleteElement(el(k));
}

void NGraphic::moveOrigin(NDc* dc, float x, float y) {
  if (!dc || !hasArray() || elCount < 0) return;
  // Every element of the drawing moves, those of hidden layers too (they would stay behind and
  // the drawing would fall apart when their layer is shown again); each keeps its layer and
  // its visibility. The tags go.
  const auto hidden = hiddenLayers();
  const int count = elCount;
  int moving = 0;
  for (int k = 0; k < count; ++k)
    if (inDrawing(el(k), hidden)) ++moving;
  if (!roomFor(moving)) return;
  for (int k = 0; k < count; ++k) {
    if (!inDrawing(el(k), hidden)) continue;
    const NElement src = el(k);
    addOnOwnLayer(*this, src);
    NElement& c = lastElement();
    c.move(-x, -y);
    c.flags &= ~TAGGED;
    c.flags = (c.flags & ~VISIBLE) | (src.flags & VISIBLE);
    deleteElement(el(k));
  }
  // The view follows so that the picture stays where it was on the screen; the zero marker
  // (not-xor) is erased at the old origin and drawn at the new one.
  drawZeroMarker(dc);
  offsetX = clampOffset(static_cast<double>(offsetX) + static_cast<double>(x) * zoom);
  offsetY = clampOffset(static_cast<double>(offsetY) - static_cast<double>(y) * zoom);
  drawZeroMarker(dc);
}
