// The element searches of snapping, on the spatial index or (useIndex false) over the whole
// array. Both apply the same tests with the same single-precision arithmetic to the elements
// in ascending index order (the intersection search on the index ranks its points by their
// place in that order instead), so that they take the same element and the same point.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "store/ngraphic.h"
#include "store/nmath.h"
#include "store/nsnap.h"

namespace {

constexpr float Tol = 0.0001f;

bool isText(const NElement& e) { return e.typeCode() == static_cast<int>(TEXT); }

// Pairs of the intersection search: visible elements other than points whose extent, grown by
// the range, holds the mouse (strictly).
bool pairable(const NElement& e, const NSnapIndex::Box& x, float r, float wx, float wy) {
  return (e.flags & VISIBLE) && !(e.flags & POINT) && x.x0 - r < wx && wx < x.x1 + r &&
         x.y0 - r < wy && wy < x.y1 + r;
}

// The extent test that NMath::intersect makes before it limits the points to both elements.
bool extentsMeet(const NSnapIndex::Box& a, const NSnapIndex::Box& b) {
  return a.x0 <= b.x1 + Tol && a.y0 <= b.y1 + Tol && b.x0 - Tol <= a.x1 && b.y0 - Tol <= a.y1;
}

// The nearest of the intersection points offered so far; ties go to the smaller key, the
// place of the point in the plain scan (first element, second element, point 1 before 2).
struct Best {
  bool found = false;
  float d = 0, x = 0, y = 0;
  int i = 0, j = 0, k = 0;
  void offer(float px, float py, float wx, float wy, int ki, int kj, int kk) {
    const float dist = NMath::distance(px, py, wx, wy);
    if (!std::isfinite(dist)) return;
    bool better = !found || dist < d;
    if (!better && dist == d) better = ki < i || (ki == i && (kj < j || (kj == j && kk < k)));
    if (!better) return;
    found = true;
    d = dist, x = px, y = py, i = ki, j = kj, k = kk;
  }
};

// A lower bound of the distance from the mouse to any point of a line, arc or circle that passes
// the test "on the element" of the intersection (0.001): the distance to the box of its ends,
// or of its whole circle, less that tolerance and the rounding of single precision. A line
// whose picking distance is unbounded (see nsnapindex.h) has none.
double lowerDistance(const NElement& e, float wx, float wy) {
  if (NSnapIndex::unboundedLine(e)) return -HUGE_VAL;
  double x0 = std::min(e.x1, e.x2), y0 = std::min(e.y1, e.y2);
  double x1 = std::max(e.x1, e.x2), y1 = std::max(e.y1, e.y2);
  if (e.typeCode() != static_cast<int>(LINE)) {
    const double r = std::fabs(e.cr);
    x0 = std::min(x0, e.cx - r), y0 = std::min(y0, e.cy - r);
    x1 = std::max(x1, e.cx + r), y1 = std::max(y1, e.cy + r);
  }
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
    return -HUGE_VAL;
  const double dx = std::max({x0 - wx, 0.0, wx - x1}), dy = std::max({y0 - wy, 0.0, wy - y1});
  const double size = std::max({std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1),
                                std::fabs(static_cast<double>(wx)), std::fabs(static_cast<double>(wy))});
  return std::sqrt(dx * dx + dy * dy) - (0.002 + 2e-5 * (1.0 + size));
}

}  // namespace

const NSnapIndex& NSnap::index() {
  if (!index_.current(store_)) index_.build(store_);
  return index_;
}

template <class Visit>
void NSnap::forEachNear(float wx, float wy, float half, Visit visit) {
  if (!useIndex) {
    const int n = std::max(store_.elCount, 0);
    for (int i = 0; i < n; ++i) visit(i);
    return;
  }
  const NSnapIndex& ix = index();
  // A little more than the range, for the rounding of the distances.
  const float q = half * 1.0001f + 1e-4f;
  ix.query(wx - q, wy - q, wx + q, wy + q, near_);
  for (int i : near_) visit(i);
}

template <class Pass>
void NSnap::growing(float range, Pass pass) {
  if (!useIndex) {
    pass(range);
    return;
  }
  // Squares of a sixteenth and a quarter of the range first: a point found within the square
  // searched is the nearest of all, since every nearer element or point meets that square.
  for (float f : {0.0625f, 0.25f}) {
    const float r = range * f;
    if (pass(r) <= r) return;
  }
  pass(range);
}

int NSnap::nearestElement(float wx, float wy, int onlyElement, int kindMask, int skipIndex) {
  const float range = snapRange();
  float best = range;
  int found = -1;
  NMath m(&store_);
  m.setB(wx, wy);
  auto test = [&](int i) {
    const NElement& e = store_.el(i);
    if (!(e.flags & VISIBLE) || i == skipIndex) return;
    if (kindMask != AnyKind && !(e.flags & static_cast<std::uint32_t>(kindMask))) return;
    m.setEl1(e);
    const float d = m.pickDistance();
    if (d < best) {
      best = d;
      found = i;
    }
  };
  if (onlyElement != AllElements) {
    if (onlyElement >= 0 && onlyElement < store_.elCount) test(onlyElement);
  } else {
    growing(range, [&](float r) {
      best = range;
      found = -1;
      forEachNear(wx, wy, r, test);
      return found >= 0 ? best : HUGE_VALF;
    });
  }
  pickedIndex = found;
  return found;
}

bool NSnap::nearestEnd(float wx, float wy, int onlyElement, float& x, float& y, int& index,
                       bool& atEnd) {
  const float range = snapRange();
  float best = range;
  index = -1;
  atEnd = false;
  auto test = [&](int i) {
    const NElement& e = store_.el(i);
    if (!(e.flags & VISIBLE)) return;
    float d = NMath::distance(e.x1, e.y1, wx, wy);
    if (d < best) {
      best = d, index = i, atEnd = false, x = e.x1, y = e.y1;
    }
    if (isText(e)) return;  // a text offers its insertion point only
    d = NMath::distance(e.x2, e.y2, wx, wy);
    if (d < best) {
      best = d, index = i, atEnd = true, x = e.x2, y = e.y2;
    }
  };
  if (onlyElement != AllElements) {
    if (onlyElement >= 0 && onlyElement < store_.elCount) test(onlyElement);
  } else {
    growing(range, [&](float r) {
      best = range;
      index = -1;
      forEachNear(wx, wy, r, test);
      return index >= 0 ? best : HUGE_VALF;
    });
  }
  pickedIndex = index;
  return index >= 0;
}

int NSnap::nearestIntersection(float wx, float wy, const NSnapInput& in, float& x, float& y) {
  return useIndex ? indexedIntersection(wx, wy, in, x, y) : linearIntersection(wx, wy, in, x, y);
}

// Every element i, every other element j, both meeting the conditions, in index order; the
// first nearest point wins.
int NSnap::linearIntersection(float wx, float wy, const NSnapInput& in, float& x, float& y) {
  const float r = snapRange();
  const int n = std::max(store_.elCount, 0);
  std::vector<int> pairs;
  for (int i = 0; i < n; ++i) {
    const NElement& e = store_.el(i);
    NSnapIndex::Box b;
    e.extent(b.x0, b.y0, b.x1, b.y1);
    if (pairable(e, b, r, wx, wy)) pairs.push_back(i);
  }
  NMath m(&store_);
  bool found = false;
  float best = 0;
  for (int i : pairs) {
    if (in.onlyElement != AllElements && i != in.onlyElement) continue;
    if (!in.click && in.interrupted && in.interrupted()) return found ? 2 : 3;
    for (int j : pairs) {
      if (j == i) continue;
      m.setEl1(store_.el(i));
      m.setEl2(store_.el(j));
      m.intersect(true);
      const bool got[2] = {m.found1, m.found2};
      const float px[2] = {m.ix1, m.ix2}, py[2] = {m.iy1, m.iy2};
      for (int k = 0; k < 2; ++k) {
        if (!got[k]) continue;
        const float d = NMath::distance(px[k], py[k], wx, wy);
        if (!std::isfinite(d) || (found && !(d < best))) continue;
        found = true;
        best = d, x = px[k], y = py[k];
      }
    }
  }
  return found ? 1 : 0;
}

// The elements near the mouse from the index, taken by their distance from the mouse: every
// intersection point of a pair lies on both elements, so no pair of which one element lies
// farther away than the nearest point found so far can win, and the search ends there. The
// same points and the same tie rule as the plain scan.
int NSnap::indexedIntersection(float wx, float wy, const NSnapInput& in, float& x, float& y) {
  const float r = snapRange();
  const NSnapIndex& ix = index();
  struct Cand {
    int i;
    double lower;  // no intersection point on the element lies nearer to the mouse
  };
  std::vector<Cand> cand;
  forEachNear(wx, wy, r, [&](int i) {
    const NElement& e = store_.el(i);
    const int kind = e.typeCode();
    // Only lines, arcs and circles have intersection points.
    if (kind != static_cast<int>(LINE) && kind != static_cast<int>(ARC) &&
        kind != static_cast<int>(CIRCLE))
      return;
    if (!pairable(e, ix.extent(i), r, wx, wy)) return;
    cand.push_back({i, lowerDistance(e, wx, wy)});
  });
  NMath m(&store_);
  Best best;
  auto pair = [&](int i, int j) {
    if (!extentsMeet(ix.extent(i), ix.extent(j))) return;
    m.setEl1(store_.el(i));
    m.setEl2(store_.el(j));
    m.intersect(true);
    if (m.found1) best.offer(m.ix1, m.iy1, wx, wy, i, j, 1);
    if (m.found2) best.offer(m.ix2, m.iy2, wx, wy, i, j, 2);
  };
  auto stop = [&]() { return !in.click && in.interrupted && in.interrupted(); };
  auto finish = [&](int result) {
    if (best.found) x = best.x, y = best.y;
    return result;
  };

  if (in.onlyElement != AllElements) {
    auto only = std::find_if(cand.begin(), cand.end(), [&](const Cand& c) { return c.i == in.onlyElement; });
    if (only == cand.end()) return 0;
    if (stop()) return 3;
    for (const Cand& c : cand)
      if (c.i != in.onlyElement) pair(in.onlyElement, c.i);
    return finish(best.found ? 1 : 0);
  }

  std::sort(cand.begin(), cand.end(), [](const Cand& a, const Cand& b) {
    return a.lower < b.lower || (a.lower == b.lower && a.i < b.i);
  });
  auto slack = [](float v) { return 1e-3 + 1e-6 * std::fabs(static_cast<double>(v)); };
  auto mayMeet = [&](const NSnapIndex::Box& a, const NSnapIndex::Box& b) {
    return static_cast<double>(a.x0) <= b.x1 + slack(b.x1) &&
           static_cast<double>(b.x0) <= a.x1 + slack(a.x1) &&
           static_cast<double>(a.y0) <= b.y1 + slack(b.y1) &&
           static_cast<double>(b.y0) <= a.y1 + slack(a.y1);
  };
  std::vector<int> done;
  for (const Cand& c : cand) {
    if (best.found && c.lower > static_cast<double>(best.d) * 1.0001 + 1e-4) break;
    if (stop()) return finish(best.found ? 2 : 3);
    const NSnapIndex::Box& a = ix.extent(c.i);
    for (int j : done) {
      if (!mayMeet(a, ix.extent(j))) continue;
      pair(c.i, j);
      pair(j, c.i);
    }
    done.push_back(c.i);
  }
  return finish(best.found ? 1 : 0);
}
