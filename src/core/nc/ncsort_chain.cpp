// Reference passes: contour building (chaining) and contour direction, scanning the array.
#include <algorithm>

#include "nc/ncsort.h"
#include "nc/ncsort_util.h"

using ncsort::same;

namespace {

// Moves element i to position p (swap), reversed when asked, and takes it into contour c.
void take(NGraphic& g, int i, int p, bool reversed, int c) {
  g.swapElements(p, i);
  NElement& e = g.el(p);
  if (reversed) e.reverse();
  e.flags |= CONV;
  e.Contour = c;
}

// The first element from p on that may join a chain ending at (x, y): its start meets the point
// (taken as it is) or its end does (taken reversed). -1 when there is none.
int findNext(const NGraphic& g, int p, float x, float y, bool byLayer, int layer, float tol,
             bool& reversed) {
  for (int i = p; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE) || (e.flags & CONV) || ncsort::isText(e)) continue;
    if (byLayer && e.Layernumber != layer) continue;
    if (same(e.x1, e.y1, x, y, tol)) {
      reversed = false;
      return i;
    }
    if (same(e.x2, e.y2, x, y, tol)) {
      reversed = true;
      return i;
    }
  }
  return -1;
}

// The first unplaced visible element from p on (on the layer, by layer); -1 when none.
int findSeed(const NGraphic& g, int p, bool byLayer, int layer) {
  for (int i = p; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if ((e.flags & VISIBLE) && !(e.flags & CONV) && (!byLayer || e.Layernumber == layer)) return i;
  }
  return -1;
}

}  // namespace

bool SortByContoursReference(NNcOrder& nc, NGraphic& g, bool byLayer) {
  NEnv& env = nc.env();
  env.ini.logText("Nc: Sort by contours");
  ncsort::PassScope scope(env, 245);
  const int count = std::max(g.elCount, 0);
  const float tol = nc.tolerance;
  for (int i = 0; i < count; ++i) g.el(i).flags &= ~(CONV | CONTBEG | CONTEND);

  int p = 0, c = 0, layer = 0;
  long long appended = 0;
  for (;;) {
    int seed = findSeed(g, p, byLayer, layer);
    while (seed < 0 && byLayer && layer < 256) seed = findSeed(g, p, byLayer, ++layer);
    if (seed < 0) break;

    take(g, seed, p, false, c);
    const NElement& s = g.el(p);
    const float sx = s.x1, sy = s.y1;
    float ex = ncsort::endX(s), ey = ncsort::endY(s);
    const int first = p;
    int last = p;
    ++p;

    // Forward from the seed's end until nothing joins or the contour closes.
    bool joined = false;
    do {
      bool reversed = false;
      int i = findNext(g, p, ex, ey, byLayer, layer, tol, reversed);
      joined = i >= 0;
      if (joined) {
        take(g, i, p, reversed, c);
        ex = g.el(p).x2, ey = g.el(p).y2;
        last = p++;
        if (++appended % 100 == 0) scope.progress(p, count);
      }
      if (ncsort::cancelled(env)) return false;
    } while (joined && !same(sx, sy, ex, ey, tol));

    if (same(sx, sy, ex, ey, tol)) {
      for (int k = first; k < p; ++k)
        if ((g.el(k).flags & (VISIBLE | CONV)) == (VISIBLE | CONV) && g.el(k).Contour == c)
          g.el(k).flags |= CONTBEG | CONTEND;
    } else {
      // Open: turn the chain round, then grow it on from the seed's start.
      ncsort::reverseRange(g, first, last);
      g.el(first).flags |= CONTBEG;
      float bx = sx, by = sy;
      for (;;) {
        bool reversed = false;
        int i = findNext(g, p, bx, by, byLayer, layer, tol, reversed);
        if (i < 0) break;
        take(g, i, p, reversed, c);
        bx = g.el(p).x2, by = g.el(p).y2;
        ++p;
        if (++appended % 100 == 0) scope.progress(p, count);
      }
      g.el(p - 1).flags |= CONTEND;
    }
    ++c;
  }
  nc.contourCount = c;
  return true;
}

namespace {

// The sense of a contour of two or more edges from its top-left vertex: true when clockwise.
bool runsClockwise(const NGraphic& g, int first, int last, int c) {
  float topY = -32000.0f, leftX = 32000.0f, best = 360.0f;
  bool backwards = false;
  auto look = [&](float px, float py, float angle, bool isEnd) {
    if (angle <= 0.01f) angle = 360.0f;
    if (!NMath::equalTol(py, topY, 0.001f)) {
      if (py > topY) topY = py, leftX = px, best = angle, backwards = isEnd;
    } else if (!NMath::equalTol(px, leftX, 0.001f)) {
      if (px < leftX) topY = py, leftX = px, best = angle, backwards = isEnd;
    } else if (angle < best && angle > 179.999f) {
      best = angle, backwards = isEnd;
    }
  };
  for (int k = first; k <= last; ++k) {
    const NElement& e = g.el(k);
    if (!(e.flags & VISIBLE) || e.Contour != c) continue;
    look(e.x1, e.y1, NMath::direction(e.x1, e.y1, e.x2, e.y2), false);
    look(e.x2, e.y2, NMath::direction(e.x2, e.y2, e.x1, e.y1), true);
  }
  return backwards;
}

}  // namespace

void ncsort::turnContour(NGraphic& g, int c, int first, int last, int n, char direction) {
  bool backwards = false;
  if (direction == '2' || direction == '3') backwards = runsClockwise(g, first, last, c);
  else if (direction == 's') backwards = g.el(first).length() < g.el(last).length();

  if (direction == 's' || n >= 3) {
    bool turn = (backwards && (direction == '3' || direction == 's')) ||
                (!backwards && direction == '2');
    if (first != last && turn) ncsort::reverseRange(g, first, last);
  } else if (direction == '2' || direction == '3') {
    int t1 = g.el(first).typeCode(), t2 = g.el(last).typeCode();
    bool arcs = t1 == t2 && (t1 == static_cast<int>(ARC) || t1 == static_cast<int>(CIRCLE));
    if (!arcs) return;
    for (int k : {first, last}) {
      NElement& e = g.el(k);
      bool cw = e.flags & REVERSED;
      if ((direction == '3' && cw) || (direction == '2' && !cw)) e.reverse();
      if (first == last) break;
    }
  }
}

bool SortByDirectionReference(NNcOrder& nc, NGraphic& g, char direction) {
  NEnv& env = nc.env();
  env.ini.logText("Nc: Sort by direction: ");
  env.ini.logInt(static_cast<unsigned char>(direction));
  ncsort::PassScope scope(env, 301);
  const int every = direction == 's' ? 100 : 1000;
  for (int c = 0; c < nc.contourCount; ++c) {
    if ((c + 1) % every == 0) scope.progress(c + 1, nc.contourCount);
    int first = -1, last = -1, n = 0;
    for (int i = 0; i < g.elCount; ++i) {
      if (!(g.el(i).flags & VISIBLE) || g.el(i).Contour != c) continue;
      if (first < 0) first = i;
      last = i;
      ++n;
    }
    if (first < 0) continue;
    ncsort::turnContour(g, c, first, last, n, direction);
  }
  return true;
}
