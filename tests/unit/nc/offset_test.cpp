// Tool offsets of closed contours, checked geometrically: every point of the result lies at the
// tool radius from the contour (to 1e-6 mm) and on the side asked for, lines stay lines and arcs
// stay arcs, and the lengths are those of the worked geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "nc/ncoffset.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// ---- an independent measure of the contour: distance and inside, by plain formulas

double segDistance(const NcSeg& s, NcPt p) {
  if (!s.arc) {
    double dx = s.p1.x - s.p0.x, dy = s.p1.y - s.p0.y;
    double t = ((p.x - s.p0.x) * dx + (p.y - s.p0.y) * dy) / (dx * dx + dy * dy);
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(p.x - (s.p0.x + t * dx), p.y - (s.p0.y + t * dy));
  }
  // On the arc's angular range: the radial distance; otherwise the nearer end.
  double a = std::atan2(p.y - s.c.y, p.x - s.c.x);
  double from = s.sw > 0 ? a - s.a0 : s.a0 - a;
  from = std::fmod(std::fmod(from, 2 * Pi) + 2 * Pi, 2 * Pi);
  if (from <= std::fabs(s.sw) + 1e-12)
    return std::fabs(std::hypot(p.x - s.c.x, p.y - s.c.y) - s.r);
  return std::fmin(std::hypot(p.x - s.p0.x, p.y - s.p0.y), std::hypot(p.x - s.p1.x, p.y - s.p1.y));
}

double contourDistance(const NcLoop& loop, NcPt p) {
  double best = 1e300;
  for (const NcSeg& s : loop) best = std::fmin(best, segDistance(s, p));
  return best;
}

// The contour flattened into chords of 0.1 degree, for the crossing rule; the points tested lie
// a tool radius away, far beyond the chords' error.
std::vector<NcPt> flattened(const NcLoop& loop) {
  std::vector<NcPt> poly;
  for (const NcSeg& s : loop) {
    if (!s.arc) {
      poly.push_back(s.p0);
      continue;
    }
    int n = static_cast<int>(std::fabs(s.sw) / (Pi / 1800)) + 1;
    for (int k = 0; k < n; ++k) {
      double a = s.a0 + s.sw * k / n;
      poly.push_back({s.c.x + s.r * std::cos(a), s.c.y + s.r * std::sin(a)});
    }
  }
  return poly;
}

bool insidePolygon(const std::vector<NcPt>& poly, NcPt p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const NcPt& a = poly[i];
    const NcPt& b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// ---- contours

NcLoop polygon(const std::vector<NcPt>& v) {
  NcLoop l;
  for (std::size_t i = 0; i < v.size(); ++i) l.push_back(NcSeg::line(v[i], v[(i + 1) % v.size()]));
  return l;
}

NcLoop square(double x, double y, double s) { return polygon({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}); }

// A 60 x 40 rectangle with a notch of the given width, 15 deep, in the middle of its top side.
NcLoop notched(double width) {
  double a = 30 - width / 2, b = 30 + width / 2;
  return polygon({{0, 0}, {60, 0}, {60, 40}, {b, 40}, {b, 25}, {a, 25}, {a, 40}, {0, 40}});
}

// A slot from (0, 0) to (30, 0), 10 wide: two lines and two half circles, counter-clockwise.
NcLoop slot() {
  NcLoop l;
  l.push_back(NcSeg::line({0, -5}, {30, -5}));
  l.push_back(NcSeg::arcOf({30, 0}, 5, -Pi / 2, Pi));
  l.push_back(NcSeg::line({30, 5}, {0, 5}));
  l.push_back(NcSeg::arcOf({0, 0}, 5, Pi / 2, Pi));
  l[1].p0 = l[0].p1, l[2].p0 = l[1].p1, l[3].p0 = l[2].p1, l[3].p1 = l[0].p0;
  return l;
}

NcLoop circle(double x, double y, double r) { return {NcSeg::arcOf({x, y}, r, 0, 2 * Pi)}; }

NcLoop reversedLoop(const NcLoop& l) {
  NcLoop out;
  for (auto it = l.rbegin(); it != l.rend(); ++it) out.push_back(it->reversed());
  return out;
}

// Checks one result loop against its contour: closed, every point at d on the right side, the
// same sense as the contour.
void expectOffsetOf(const NcLoop& contour, const NcLoop& result, double d, bool outside) {
  ASSERT_FALSE(result.empty());
  const std::vector<NcPt> poly = flattened(contour);
  for (std::size_t k = 0; k < result.size(); ++k) {
    const NcSeg& s = result[k];
    const NcSeg& next = result[(k + 1) % result.size()];
    EXPECT_LT(std::hypot(s.p1.x - next.p0.x, s.p1.y - next.p0.y), 1e-9) << "gap after " << k;
    if (s.arc) {
      // The stored end points lie on the arc (as far as the crossings found are exact).
      EXPECT_NEAR(std::hypot(s.p0.x - s.c.x, s.p0.y - s.c.y), s.r, 1e-6);
      EXPECT_NEAR(std::hypot(s.p1.x - s.c.x, s.p1.y - s.c.y), s.r, 1e-6);
    }
    for (int i = 0; i <= 20; ++i) {
      NcPt p = s.at(i / 20.0);
      EXPECT_NEAR(contourDistance(contour, p), d, 1e-6) << "segment " << k << " at " << i / 20.0;
      EXPECT_EQ(insidePolygon(poly, p), !outside) << "segment " << k << " at " << i / 20.0;
    }
  }
  EXPECT_EQ(ncArea(result) > 0, ncArea(contour) > 0);
}

int countArcs(const NcLoop& l) {
  int n = 0;
  for (const NcSeg& s : l) n += s.arc;
  return n;
}

struct OffsetCase {
  const char* name;
  NcLoop contour;
  double d;
  bool outside;
  int loops;      // expected number of result loops (0: vanishes)
  int lines, arcs;  // of the first loop
  double length;  // of the first loop, from the worked geometry
};

TEST(Offset, ByTable) {
  const double q = 2 * Pi * 3;  // a full turn of corner arcs of radius 3
  const OffsetCase cases[] = {
      {"square outside", square(0, 0, 40), 3, true, 1, 4, 4, 160 + q},
      {"square inside", square(0, 0, 40), 3, false, 1, 4, 0, 4 * 34},
      {"square drawn clockwise, outside", reversedLoop(square(0, 0, 40)), 3, true, 1, 4, 4, 160 + q},
      // The two notch bottom corners are concave from outside: trimmed; the others get arcs.
      {"notched rectangle outside", notched(20), 3, true, 1, 8, 6, 218 + 9 * Pi},
      {"notched rectangle inside", notched(20), 3, false, 1, 8, 2, 194 + 3 * Pi},
      // A notch narrower than the tool: bridged over, its sides keep the distance at the top.
      {"narrow notch outside", notched(4), 3, true, 1, 5, 6, 0},
      {"slot outside", slot(), 3, true, 1, 2, 2, 60 + 2 * Pi * 8},
      {"slot inside", slot(), 3, false, 1, 2, 2, 60 + 2 * Pi * 2},
      {"slot narrower than the tool", slot(), 6, false, 0, 0, 0, 0},
      {"circle outside", circle(5, 5, 10), 3, true, 1, 0, 1, 2 * Pi * 13},
      {"circle inside", circle(5, 5, 10), 3, false, 1, 0, 1, 2 * Pi * 7},
      {"hole smaller than the tool", circle(5, 5, 2), 3, false, 0, 0, 0, 0},
      {"square hole smaller than the tool", square(0, 0, 5), 3, false, 0, 0, 0, 0},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    NcOffsetResult r = ncOffsetLoop(c.contour, c.d, c.outside);
    ASSERT_EQ(static_cast<int>(r.loops.size()), c.loops);
    if (c.loops == 0) {
      EXPECT_EQ(r.status, NcOffsetStatus::Vanished);
      continue;
    }
    EXPECT_EQ(r.status, NcOffsetStatus::Done);
    for (const NcLoop& l : r.loops) expectOffsetOf(c.contour, l, c.d, c.outside);
    const NcLoop& first = r.loops.front();
    if (c.arcs >= 0) {
      EXPECT_EQ(countArcs(first), c.arcs);
      EXPECT_EQ(static_cast<int>(first.size()) - countArcs(first), c.lines);
    }
    if (c.length > 0) {
      EXPECT_NEAR(ncLoopLength(first), c.length, 1e-6);
    }
  }
}

TEST(Offset, StartsNearTheContourStart) {
  // The square starts at (40, 0) going up; the offset starts beside it, at (43, 0).
  NcLoop l = polygon({{40, 0}, {40, 40}, {0, 40}, {0, 0}});
  NcOffsetResult r = ncOffsetLoop(l, 3, true);
  ASSERT_EQ(r.loops.size(), 1u);
  EXPECT_NEAR(r.loops[0].front().p0.x, 43, 1e-9);
  EXPECT_NEAR(r.loops[0].front().p0.y, 0, 1e-9);
  EXPECT_FALSE(r.loops[0].front().arc);
}

TEST(Offset, NeckNarrowerThanTheToolSplitsTheInside) {
  // Two 30 x 30 rooms joined by a corridor 4 wide: inside a 6 mm tool, each room keeps its own
  // loop (reaching into the corridor's mouth) and the middle of the corridor is left out.
  NcLoop l = polygon({{0, 0}, {30, 0}, {30, 13}, {50, 13}, {50, 0}, {80, 0}, {80, 30}, {50, 30},
                      {50, 17}, {30, 17}, {30, 30}, {0, 30}});
  NcOffsetResult r = ncOffsetLoop(l, 3, false);
  ASSERT_EQ(r.loops.size(), 2u);
  for (const NcLoop& loop : r.loops) {
    expectOffsetOf(l, loop, 3, false);
    for (const NcSeg& s : loop)
      for (int i = 0; i <= 10; ++i) EXPECT_TRUE(s.at(i / 10.0).x < 33 || s.at(i / 10.0).x > 47);
  }
  EXPECT_NEAR(ncArea(r.loops[0]), ncArea(r.loops[1]), 1e-9);
}

TEST(Offset, CavityBehindANarrowMouthIsNotCut) {
  // A C-shaped part whose cavity opens by 4 mm: outside with a 6 mm tool, only the outer loop.
  NcLoop l = polygon({{0, 0}, {40, 0}, {40, 18}, {30, 18}, {30, 8}, {10, 8}, {10, 32}, {30, 32},
                      {30, 22}, {40, 22}, {40, 40}, {0, 40}});
  NcOffsetResult r = ncOffsetLoop(l, 3, true);
  ASSERT_EQ(r.loops.size(), 1u);
  expectOffsetOf(l, r.loops[0], 3, true);
}

TEST(Offset, NestedContoursInPartMode) {
  // An outline holding a hole holding an island: cut outside, inside, outside.
  std::vector<NcLoop> loops = {square(0, 0, 100), reversedLoop(square(30, 30, 40)), circle(50, 50, 5)};
  std::vector<int> depth = ncNestingDepths(loops);
  ASSERT_EQ(depth, (std::vector<int>{0, 1, 2}));
  const double d = 3;
  for (std::size_t k = 0; k < loops.size(); ++k) {
    SCOPED_TRACE(k);
    const bool outside = depth[k] % 2 == 0;
    NcOffsetResult r = ncOffsetLoop(loops[k], d, outside);
    ASSERT_EQ(r.loops.size(), 1u);
    expectOffsetOf(loops[k], r.loops[0], d, outside);
  }
  // Boxes alone do not nest: a square beside a circle whose box it holds is not its holder.
  std::vector<NcLoop> apart = {polygon({{0, 0}, {100, 0}, {0, 100}}), circle(80, 80, 5)};
  EXPECT_EQ(ncNestingDepths(apart), (std::vector<int>{0, 0}));
}

// Whether a contour is simple: no two segments meet but neighbours at their joint.
bool simple(const NcLoop& l) {
  std::vector<NcCrossing> found;
  for (std::size_t i = 0; i < l.size(); ++i)
    for (std::size_t j = i + 1; j < l.size(); ++j) {
      found.clear();
      ncCrossings(l[i], l[j], 1e-9, found);
      for (const NcCrossing& c : found) {
        const bool joint = (j == i + 1 && ncDist(c.p, l[j].p0) < 1e-6) ||
                           (i == 0 && j == l.size() - 1 && ncDist(c.p, l[0].p0) < 1e-6);
        if (!joint) return false;
      }
    }
  return true;
}

// Star-shaped contours with spikes, notches and bulging arcs, seeded: whatever the tool, the
// offset keeps the distance everywhere and joins into loops.
TEST(Offset, RandomContoursKeepTheDistance) {
  std::mt19937 rng(20);
  std::uniform_real_distribution<double> u(0, 1);
  int contours = 0, loops = 0, vanished = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int n = 3 + static_cast<int>(u(rng) * 14);
    std::vector<NcPt> v;
    for (int k = 0; k < n; ++k) {
      double a = 2 * Pi * (k + 0.8 * u(rng)) / n;
      double r = 5 + 30 * u(rng);
      v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    NcLoop l;
    for (int k = 0; k < n; ++k) {
      NcPt a = v[static_cast<std::size_t>(k)], b = v[static_cast<std::size_t>((k + 1) % n)];
      if (u(rng) < 0.35) {
        // An arc through both ends, bulging in (h > 0, to the left) or out by up to a fifth of
        // the chord.
        double chord = ncDist(a, b), h = (u(rng) - 0.5) * 0.4 * chord;
        double r = (chord * chord / 4 + h * h) / (2 * std::fabs(h));
        NcPt m = (a + b) * 0.5, dir = (b - a) * (1 / chord), left{-dir.y, dir.x};
        // The centre lies on the side away from the bulge (left of the chord for h > 0).
        NcPt c = m - left * ((h > 0 ? 1 : -1) * (r - std::fabs(h)));
        double a0 = std::atan2(a.y - c.y, a.x - c.x), a1 = std::atan2(b.y - c.y, b.x - c.x);
        double sw = a1 - a0;
        // Bulging to the left, the arc turns clockwise.
        if (h > 0) { while (sw > 0) sw -= 2 * Pi; } else { while (sw < 0) sw += 2 * Pi; }
        NcSeg s = NcSeg::arcOf(c, r, a0, sw);
        s.p0 = a, s.p1 = b;
        l.push_back(s);
      } else {
        l.push_back(NcSeg::line(a, b));
      }
    }
    const double d = 0.3 + 6 * u(rng);
    if (!simple(l)) continue;  // an arc bulging across a sharp corner
    ++contours;
    for (bool outside : {true, false}) {
      NcOffsetResult r = ncOffsetLoop(l, d, outside);
      ASSERT_NE(r.status, NcOffsetStatus::Failed) << (outside ? "outside" : "inside") << " d " << d;
      if (r.loops.empty()) ++vanished;
      for (const NcLoop& loop : r.loops) {
        expectOffsetOf(l, loop, d, outside);
        ++loops;
      }
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(contours, 200);
  EXPECT_GT(loops, 400);
  EXPECT_GT(vanished, 0);
}

}  // namespace
