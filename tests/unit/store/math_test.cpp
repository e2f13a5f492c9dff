/*
 * Tests NMath: the static angle and distance helpers, pick distances, intersections of lines,
 * circles and arcs, gap and meeting points, and constructions such as offsets, three-point arcs,
 * tangents, bisectors and mirrored or rotated points. An NMath holds two scratch elements, el1 and
 * el2, and points set through setA and setB. Each query reads them and leaves its results in
 * fields such as found1, ix1, nx or nearFound. Most tests are tables run case by case, and
 * checkCross serves all the intersection tables.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "store/ngraphic.h"
#include "store/nmath.h"
#include "testhome.h"

namespace {

constexpr float Far = NMath::Far;

NElement line(float xa, float ya, float xb, float yb) {
  NElement e;
  e.setLine(xa, ya, xb, yb, 0);
  return e;
}

NElement arc(float cx, float cy, float r, float a1, float a2, bool reversed = false) {
  NElement e;
  e.setArc(cx, cy, r, a1, a2, reversed, 0);
  return e;
}

// Builds a full counter-clockwise circle from 0 to 360 on layer 0.
NElement circle(float cx, float cy, float r) {
  NElement e;
  e.setCircle(cx, cy, r, 0, 360, false, 0);
  return e;
}

// ---- scalar helpers

TEST(MathScalar, Direction) {
  // direction gives degrees in [0, 360), counter-clockwise from the positive x axis, and two equal
  // points give 90. The offset origin case has dx = sqrt(3) and dy = 1, so 30.
  struct Case {
    const char* name;
    float xa, ya, xb, yb, want;
  } cases[] = {
      {"up", 0, 0, 0, 5, 90},
      {"down", 0, 0, 0, -5, 270},
      {"left", 0, 0, -5, 0, 180},
      {"right", 0, 0, 5, 0, 0},
      {"nearly_vertical", 0, 0, 0.00005f, 3, 90},
      {"nearly_horizontal_left", 0, 0, -4, 0.00005f, 180},
      {"same_point", 2, 2, 2, 2, 90},
      {"q1", 0, 0, 1, 1, 45},
      {"q2", 0, 0, -1, 1, 135},
      {"q3", 0, 0, -1, -1, 225},
      {"q4", 0, 0, 1, -1, 315},
      {"offset_origin", 1, 1, 1 + std::sqrt(3.0f), 2, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(NMath::direction(c.xa, c.ya, c.xb, c.yb), c.want, 1e-3);
  }
}

TEST(MathScalar, SweepAngleDiffAndIsBetween) {
  // sweep counts counter-clockwise from the first angle to the second: 350 to 10 is 20, while 10
  // to 350 is 340.
  EXPECT_FLOAT_EQ(NMath::sweep(350, 10), 20);
  EXPECT_FLOAT_EQ(NMath::sweep(10, 350), 340);
  EXPECT_FLOAT_EQ(NMath::sweep(30, 30), 0);
  EXPECT_FLOAT_EQ(NMath::sweep(0, 360), 0);  // a full turn counts as none

  // angleDiff is the smaller gap either way round, so it is at most 180: 0 and 190 give 170.
  EXPECT_FLOAT_EQ(NMath::angleDiff(10, 350), 20);
  EXPECT_FLOAT_EQ(NMath::angleDiff(350, 10), 20);
  EXPECT_FLOAT_EQ(NMath::angleDiff(0, 180), 180);
  EXPECT_FLOAT_EQ(NMath::angleDiff(0, 190), 170);

  // isBetween includes both ends and wraps past 0 when lo exceeds hi. It does not normalise v, so
  // 370 is outside 0 to 10.
  struct Case {
    const char* name;
    float v, lo, hi;
    bool want;
  } cases[] = {
      {"wrapping_zero", 0, 350, 10, true},      {"wrapping_low_end", 350, 350, 10, true},
      {"wrapping_high_end", 10, 350, 10, true}, {"wrapping_outside", 180, 350, 10, false},
      {"plain_inside", 5, 0, 10, true},         {"plain_outside", 11, 0, 10, false},
      {"no_normalisation", 370, 0, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NMath::isBetween(c.v, c.lo, c.hi), c.want);
  }
}

TEST(MathScalar, SnapAngleNormAngleEqualTolDistance) {
  // The third argument shifts the grid: with step 90 and shift 30, the candidates near 100 are 30
  // and 120, and it snaps to 120.
  EXPECT_FLOAT_EQ(NMath::snapAngle(44, 45, 0), 45);
  EXPECT_FLOAT_EQ(NMath::snapAngle(22.5f, 45, 0), 0);  // tie: the first candidate
  EXPECT_FLOAT_EQ(NMath::snapAngle(350, 90, 0), 0);    // across zero
  EXPECT_FLOAT_EQ(NMath::snapAngle(100, 90, 30), 120);

  // normAngle folds into [0, 360); NAN and -INFINITY both give 0.
  EXPECT_FLOAT_EQ(NMath::normAngle(-30), 330);
  EXPECT_FLOAT_EQ(NMath::normAngle(360), 0);
  EXPECT_FLOAT_EQ(NMath::normAngle(720.5f), 0.5f);
  float huge = NMath::normAngle(1e30f);
  EXPECT_TRUE(huge >= 0 && huge < 360);
  EXPECT_EQ(NMath::normAngle(NAN), 0);
  EXPECT_EQ(NMath::normAngle(-INFINITY), 0);

  EXPECT_TRUE(NMath::equalTol(0, 0.25f, 0.5f));
  EXPECT_FALSE(NMath::equalTol(0, 0.5f, 0.5f));  // strict on both sides
  EXPECT_FALSE(NMath::equalTol(0.5f, 0, 0.5f));
  EXPECT_FLOAT_EQ(NMath::distance(1, 1, 4, 5), 5);
}

TEST(MathFields, MeasuresAndTurns) {
  NMath m;
  m.setEl1Line(0, 0, 10, 0);
  m.setEl2(circle(3, 4, 1));
  // el1's centre is set by hand so centreDistance runs from (0, 0) to the circle's centre (3, 4),
  // which is 5.
  m.el1.cx = 0, m.el1.cy = 0;
  EXPECT_FLOAT_EQ(m.lengthEl1(), 10);
  EXPECT_FLOAT_EQ(m.directionEl1(), 0);
  EXPECT_FLOAT_EQ(m.reverseEl1(), 180);
  EXPECT_FLOAT_EQ(m.centreDistance(), 5);
  m.setPoints(0, 0, 0, 2);
  EXPECT_FLOAT_EQ(m.distAB(), 2);
  EXPECT_FLOAT_EQ(m.directionAB(), 90);
  m.setB(5, 5);
  // With el1 along the x axis, B at (5, 5) gives +45 at the start and -45 at the end. Moving B
  // below the axis flips both signs.
  EXPECT_FLOAT_EQ(m.turnAtStart(), 45);
  EXPECT_FLOAT_EQ(m.turnAtEnd(), -45);
  m.setB(5, -5);
  EXPECT_FLOAT_EQ(m.turnAtStart(), -45);  // 315 folded into [-180, 180]
  EXPECT_FLOAT_EQ(m.turnAtEnd(), 45);
}

// ---- picking

TEST(MathPick, PickDistanceByKind) {
  NElement invisible = line(0, 0, 10, 0);
  invisible.flags &= ~VISIBLE;
  NElement crooked;  // an arc whose angles lie outside [0, 360)
  crooked.flags = VISIBLE | ARC;
  crooked.cr = 5, crooked.a1 = -90, crooked.a2 = 90;
  NElement pt;
  pt.setPoint(1, 1, 0);
  // A line counts only between its ends, so 0.3 past the end gives Far. A circle gives the gap to
  // its rim from either side: 8 - 5 = 3 and 5 - 1 = 4. An arc counts only within its sweep: (-7,
  // 0) at 180 is outside 0 to 90 but inside the reversed arc's long way round, 2 away. A point
  // gives the plain distance, (1, 1) to (4, 5) being 5.
  struct Case {
    const char* name;
    NElement el;
    float bx, by, want;
  } cases[] = {
      {"line_perpendicular", line(0, 0, 10, 0), 5, 3, 3},
      {"line_on_it", line(0, 0, 10, 0), 5, 0, 0},
      {"line_start_point", line(0, 0, 10, 0), 0, 0, 0},
      {"line_beyond_end_close", line(0, 0, 10, 0), 10.3f, 0.1f, Far},
      {"line_before_start", line(0, 0, 10, 0), -0.5f, 0, Far},
      {"line_slanted", line(0, 0, 10, 10), 0, 10, std::sqrt(50.0f)},
      {"invisible", invisible, 5, 0, Far},
      {"circle_outside", circle(0, 0, 5), 8, 0, 3},
      {"circle_inside", circle(0, 0, 5), 1, 0, 4},
      {"arc_within_sweep", arc(0, 0, 5, 0, 90), 0, 7, 2},
      {"arc_outside_sweep", arc(0, 0, 5, 0, 90), -7, 0, Far},
      {"reversed_arc_long_side", arc(0, 0, 5, 0, 90, true), -7, 0, 2},
      {"reversed_arc_gap", arc(0, 0, 5, 0, 90, true), 3, 3, Far},
      {"arc_angles_normalised", crooked, 7, 0, 2},
      {"point", pt, 4, 5, 5},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    NMath m;
    m.setEl1(c.el);
    m.setB(c.bx, c.by);
    EXPECT_NEAR(m.pickDistance(), c.want, 1e-4);
  }
  NMath m;
  m.setEl1(crooked);
  m.setB(7, 0);
  // Called only for its effect on el1.
  m.pickDistance();
  EXPECT_FLOAT_EQ(m.el1.a1, 270);  // the scratch record itself is normalised
}

TEST(MathPick, TextWithoutGlyphsIsNeverHit) {
  NElement t;
  // In the plain test environment the text has no glyphs, so even its own anchor is not hit.
  t.setText(0, 0, 0, "AB", 3, 0, 10, 0, 0, 1, 5, 14, 0);
  NMath m;
  m.setEl1(t);
  m.setB(0, 0);
  EXPECT_EQ(m.pickDistance(), Far);
}

TEST(MathPick, TextIsHitInsideItsExtentAtTenPixels) {
  TestEnv t{true};  // with the shipped fonts
  NGraphic g(t.env, NGraphic::RoleCad);
  g.zoom = 2;
  NElement text(&g);
  text.setText(0, 0, 0, "AB", 3, 0, 10, 0, 0, 1, 5, 14, 0);
  float xa, ya, xb, yb;
  text.extent(xa, ya, xb, yb);
  ASSERT_LT(xa, xb);
  NMath m(&g);
  m.setEl1(text);
  m.setB((xa + xb) / 2, (ya + yb) / 2);
  // The expected 5 is ten pixels at zoom 2.
  EXPECT_FLOAT_EQ(m.pickDistance(), 5);
  m.setB(xa, (ya + yb) / 2);  // on the edge: not strictly inside
  EXPECT_EQ(m.pickDistance(), Far);
}

TEST(MathPick, OnEl1AcceptsEndPointsBeyondTheSegment) {
  NMath m;
  m.setEl1(line(0, 0, 10, 0));
  m.setB(10.3f, 0.1f);
  EXPECT_EQ(m.pickDistance(), Far);
  // onEl1 takes a tolerance and also accepts B near an end point: (10.3, 0.1) is about 0.316 from
  // (10, 0), within 0.5 but not within 0.3.
  EXPECT_TRUE(m.onEl1(0.5f));
  EXPECT_FALSE(m.onEl1(0.3f));
  m.setB(5, 0.2f);
  EXPECT_TRUE(m.onEl1(0.3f));
}

// ---- intersections

struct CrossCase {
  const char* name;
  NElement a, b;
  bool limit;
  bool f1, f2, touching;
  float x1, y1, x2, y2;
};

void checkCross(const CrossCase& c) {
  SCOPED_TRACE(c.name);
  NMath m;
  m.setEl1(c.a);
  m.setEl2(c.b);
  // The results land in found1, found2, touching and ix1 to iy2.
  m.intersect(c.limit);
  EXPECT_EQ(m.found1, c.f1);
  EXPECT_EQ(m.found2, c.f2);
  EXPECT_EQ(m.touching, c.touching);
  if (c.f1) {
    EXPECT_NEAR(m.ix1, c.x1, 1e-3);
    EXPECT_NEAR(m.iy1, c.y1, 1e-3);
  }
  if (c.f2) {
    EXPECT_NEAR(m.ix2, c.x2, 1e-3);
    EXPECT_NEAR(m.iy2, c.y2, 1e-3);
  }
  if (!c.f1 && !c.f2 && !c.limit) {  // the limit test clears flags only
    EXPECT_EQ(m.ix1, Far);
    EXPECT_EQ(m.iy2, Far);
  }
}

TEST(MathIntersect, LineLine) {
  // Without limit, the infinite lines meet, so the short x-axis line and the vertical at x = 5
  // cross at (5, 0); with limit the same pair gives nothing. Parallel lines never meet in either
  // direction, and collinear lines report their shared end.
  const CrossCase cases[] = {
      {"crossing", line(0, 0, 10, 10), line(0, 10, 10, 0), false, true, false, false, 5, 5},
      {"shared_end_point_of_collinear_lines", line(0, 0, 10, 0), line(10, 0, 20, 0), false, true,
       false, false, 10, 0},
      {"shared_start_points", line(3, 4, 10, 0), line(3, 4, -5, 9), false, true, false, false, 3,
       4},
      {"parallel", line(0, 0, 10, 0), line(0, 1, 10, 1), false, false, false, false},
      {"antiparallel", line(0, 0, 10, 0), line(10, 1, 0, 1), false, false, false, false},
      {"infinite_lines_meet_outside", line(0, 0, 1, 0), line(5, -1, 5, -2), false, true, false,
       false, 5, 0},
      {"limit_boxes_apart", line(0, 0, 1, 0), line(5, -1, 5, -2), true, false, false, false},
      {"limit_point_off_one_segment", line(0, 0, 10, 0), line(12, -1, 12, 1), true, false, false,
       false},
  };
  for (const auto& c : cases) checkCross(c);
}

TEST(MathIntersect, LineCircle) {
  // About 3.536, where the 45 degree diagonal crosses radius 5.
  const float h = 5 / std::sqrt(2.0f);
  // A tangent gives one point with touching set. Of two crossings, point 1 is the one further
  // along the line's direction, even when the circle is given first. With limit, the arc from 0 to
  // 90 keeps only (5, 0), and a segment wholly inside the circle crosses nothing.
  const CrossCase cases[] = {
      {"tangent_line_touches", line(-10, 5, 10, 5), circle(0, 0, 5), false, true, false, true, 0,
       5},
      {"horizontal_secant", line(-10, 0, 10, 0), circle(0, 0, 5), false, true, true, false, 5, 0,
       -5, 0},
      {"vertical_secant", line(3, -10, 3, 10), circle(0, 0, 5), false, true, true, false, 3, 4, 3,
       -4},
      {"diagonal_secant", line(-10, -10, 10, 10), circle(0, 0, 5), false, true, true, false, h, h,
       -h, -h},
      {"shifted_circle", line(0, 1, 10, 1), circle(5, 4, 5), false, true, true, false, 9, 1, 1, 1},
      {"miss", line(-10, 6, 10, 6), circle(0, 0, 5), false, false, false, false},
      {"arc_first_is_swapped", circle(0, 0, 5), line(-10, 0, 10, 0), false, true, true, false, 5, 0,
       -5, 0},
      {"limit_keeps_point_on_arc", line(-10, 0, 10, 0), arc(0, 0, 5, 0, 90), true, true, false,
       false, 5, 0},
      {"limit_segment_inside_circle", line(0, 0, 3, 0), circle(0, 0, 5), true, false, false, false},
  };
  for (const auto& c : cases) checkCross(c);
}

TEST(MathIntersect, SwappedArcIsRestored) {
  NMath m;
  m.setEl1(arc(0, 0, 5, 10, 80, true));
  m.setEl2(line(-10, 0, 10, 0));
  m.intersect(false);
  // After intersect, el1 and el2 are expected to hold their original kinds and radius again.
  EXPECT_EQ(m.el1.typeCode(), static_cast<int>(ARC));
  EXPECT_EQ(m.el2.typeCode(), static_cast<int>(LINE));
  EXPECT_FLOAT_EQ(m.el1.cr, 5);
}

TEST(MathIntersect, CircleCircle) {
  // Radii 5 and 3 at distance 6: x^2 = 25 - y^2 and (x - 6)^2 = 9 - y^2 give x = 13/3.
  const float x = 13.0f / 3.0f, y = std::sqrt(25.0f - x * x);
  // For centres on the x axis the two crossings come as (x, y) then (x, -y); for centres on the y
  // axis they come as (y, x) then (-y, x). An outer touch is at the rim between the circles, (2,
  // 0). An inner touch lies on the side of the small circle away from the big centre, (5, 0) or
  // (-3, 0), whichever circle comes first.
  const CrossCase cases[] = {
      {"same_height", circle(0, 0, 5), circle(6, 0, 3), false, true, true, false, x, y, x, -y},
      {"radical_line", circle(0, 0, 5), circle(0, 6, 3), false, true, true, false, y, x, -y, x},
      {"outer_touch", circle(0, 0, 2), circle(5, 0, 3), false, true, false, true, 2, 0},
      {"inner_touch_big_first", circle(0, 0, 5), circle(2, 0, 3), false, true, false, true, 5, 0},
      {"inner_touch_small_first", circle(0, 0, 3), circle(2, 0, 5), false, true, false, true, -3,
       0},
      {"apart", circle(0, 0, 1), circle(10, 0, 2), false, false, false, false},
      {"nested", circle(0, 0, 10), circle(1, 0, 2), false, false, false, false},
      {"limit_arcs", arc(0, 0, 5, 0, 90), circle(6, 0, 3), true, true, false, false, x, y},
  };
  for (const auto& c : cases) checkCross(c);
}

TEST(MathIntersect, GeneralCirclesMeetOnBoth) {
  NMath m;
  m.setEl1(circle(1, 2, 5));
  m.setEl2(circle(4, 6, 4));
  m.intersect(false);
  ASSERT_TRUE(m.found1 && m.found2);
  // The order of the two points is not asserted, so each is checked against both radii instead.
  for (auto [px, py] : {std::pair{m.ix1, m.iy1}, std::pair{m.ix2, m.iy2}}) {
    EXPECT_NEAR(NMath::distance(1, 2, px, py), 5, 1e-3);
    EXPECT_NEAR(NMath::distance(4, 6, px, py), 4, 1e-3);
  }
}

TEST(MathIntersect, TextsAndPointsGiveNothing) {
  NElement t;
  t.setText(0, 0, 0, "A", 2, 0, 1, 0, 0, 0, 0, 0, 0);
  NElement p;
  p.setPoint(0, 0, 0);
  for (const NElement& other : {t, p}) {
    NMath m;
    m.setEl1(other);
    m.setEl2(line(-1, 0, 1, 0));
    m.intersect(false);
    // Texts and points have no curve to cross, so neither point is found.
    EXPECT_FALSE(m.found1 || m.found2);
  }
}

TEST(MathIntersect, Parallel) {
  NMath m;
  m.setEl1(line(0, 0, 10, 0));
  m.setEl2(line(5, 5, -5, 5));
  // Lines count as parallel in either direction, and circles with the same centre also count as
  // parallel.
  EXPECT_TRUE(m.parallel());
  m.setEl2(line(0, 0, 5, 5));
  EXPECT_FALSE(m.parallel());
  m.setEl1(circle(1, 1, 3));
  m.setEl2(circle(1, 1, 7));
  EXPECT_TRUE(m.parallel());
}

// ---- gap points and meeting points

TEST(MathNearest, GapPoints) {
  // nearest gives the middle of the shortest gap between elements that don't cross. The line at y
  // = 10 over the radius-4 circle leaves a gap from 4 to 10, with its middle at 7. The circles
  // reaching 1 and 8 give 4.5. Crossing elements and two lines give nothing.
  struct Case {
    const char* name;
    NElement a, b;
    bool found;
    float x, y;
  } cases[] = {
      {"line_above_circle", line(-10, 10, 10, 10), circle(0, 0, 4), true, 0, 7},
      {"reversed_line_above_circle", line(10, 10, -10, 10), circle(0, 0, 4), true, 0, 7},
      {"line_below_circle", line(-10, -10, 10, -10), circle(0, 0, 4), true, 0, -7},
      {"circle_first", circle(0, 0, 4), line(-10, 10, 10, 10), true, 0, 7},
      {"line_cuts_circle", line(-10, 1, 10, 1), circle(0, 0, 4), false},
      {"circles_apart", circle(0, 0, 1), circle(10, 0, 2), true, 4.5f, 0},
      {"circles_crossing", circle(0, 0, 5), circle(6, 0, 3), false},
      {"two_lines", line(0, 0, 1, 0), line(0, 1, 1, 1), false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    NMath m;
    m.setEl1(c.a);
    m.setEl2(c.b);
    m.nearest();
    EXPECT_EQ(m.nearFound, c.found);
    if (c.found) {
      EXPECT_NEAR(m.nx, c.x, 1e-3);
      EXPECT_NEAR(m.ny, c.y, 1e-3);
    }
  }
}

TEST(MathNearest, MeetPoint) {
  NMath m;
  float x = 0, y = 0;
  m.setEl1(line(0, 0, 10, 0));
  m.setEl2(line(0, 1, 10, 1));
  EXPECT_FALSE(m.meetPoint(x, y, 0, 0));  // parallel lines never meet

  m.setEl1(line(-10, 0, 10, 0));
  m.setEl2(circle(0, 0, 5));
  // Of the crossings (5, 0) and (-5, 0), meetPoint returns the one nearer the given point, so (-4,
  // 1) picks -5.
  ASSERT_TRUE(m.meetPoint(x, y, -4, 1));
  EXPECT_NEAR(x, -5, 1e-4);
  ASSERT_TRUE(m.meetPoint(x, y, 0, 3));  // a tie goes to point 2
  EXPECT_NEAR(x, -5, 1e-4);

  m.setEl1(line(-10, 10, 10, 10));
  m.setEl2(circle(0, 0, 4));
  ASSERT_TRUE(m.meetPoint(x, y, 0, 0));  // no crossing: the gap point
  EXPECT_NEAR(y, 7, 1e-4);

  m.setEl1(line(0, 0, 1, 0));
  m.setEl2(line(5, -1, 5, -2));
  ASSERT_TRUE(m.meetPoint(x, y, 0, 0));  // extension of both lines
  EXPECT_NEAR(x, 5, 1e-4);
  EXPECT_NEAR(y, 0, 1e-4);
}

// ---- constructions

void expectLine(const NElement& e, float xa, float ya, float xb, float yb) {
  EXPECT_EQ(e.typeCode(), static_cast<int>(LINE));
  EXPECT_NEAR(e.x1, xa, 1e-3);
  EXPECT_NEAR(e.y1, ya, 1e-3);
  EXPECT_NEAR(e.x2, xb, 1e-3);
  EXPECT_NEAR(e.y2, yb, 1e-3);
  EXPECT_EQ(e.Layernumber, 0);
}

TEST(MathConstruct, Offset) {
  NMath m;
  NElement o1, o2;
  m.setEl1(line(0, 0, 10, 0));
  // o1 lies to the left of the direction of travel (y = +2 here) and o2 to the right. For the
  // clockwise arc, left is outward, so o1 has radius 7 and o2 radius 3, and both keep the
  // direction and angles.
  ASSERT_TRUE(m.offset(o1, o2, 2));
  expectLine(o1, 0, 2, 10, 2);
  expectLine(o2, 0, -2, 10, -2);

  m.setEl1(arc(1, 1, 5, 0, 90, true));
  ASSERT_TRUE(m.offset(o1, o2, 2));
  EXPECT_EQ(o1.typeCode(), static_cast<int>(ARC));
  EXPECT_FLOAT_EQ(o1.cr, 7);
  EXPECT_FLOAT_EQ(o2.cr, 3);
  EXPECT_TRUE(o1.flags & REVERSED);
  EXPECT_FLOAT_EQ(o2.a2, 90);
  ASSERT_TRUE(m.offset(o1, o2, 5));  // no inner offset of radius 0
  EXPECT_FLOAT_EQ(o1.cr, 10);
  // The missing inner offset comes back with no kind.
  EXPECT_EQ(o2.typeCode(), -1);

  NElement rc;
  rc.setCircle(0, 0, 5, 0, 0, true, 0);  // clockwise circle: a1 360, a2 0
  m.setEl1(rc);
  // The full clockwise circle stays a circle at radius 6, with a length of about 37.70.
  ASSERT_TRUE(m.offset(o1, o2, 1));
  EXPECT_EQ(o1.typeCode(), static_cast<int>(CIRCLE));
  EXPECT_TRUE(o1.flags & REVERSED);
  EXPECT_NEAR(o1.length(), 2 * 3.1415927 * 6, 1e-3);

  NElement hidden = line(0, 0, 1, 0);
  hidden.flags &= ~VISIBLE;
  m.setEl1(hidden);
  // Hidden elements and points have no offset.
  EXPECT_FALSE(m.offset(o1, o2, 1));
  NElement p;
  p.setPoint(0, 0, 0);
  m.setEl1(p);
  EXPECT_FALSE(m.offset(o1, o2, 1));
}

TEST(MathConstruct, ArcThroughThreePoints) {
  NMath m;
  NElement a;
  // Through (5, 0), (0, 5) and (-5, 0): centre at the origin, radius 5, counter-clockwise from 0
  // to 180.
  ASSERT_TRUE(m.arcThrough(a, 5, 0, 0, 5, -5, 0));
  EXPECT_EQ(a.typeCode(), static_cast<int>(ARC));
  EXPECT_NEAR(a.cx, 0, 1e-4);
  EXPECT_NEAR(a.cy, 0, 1e-4);
  EXPECT_NEAR(a.cr, 5, 1e-4);
  EXPECT_FLOAT_EQ(a.a1, 0);
  EXPECT_FLOAT_EQ(a.a2, 180);
  EXPECT_FALSE(a.flags & REVERSED);

  ASSERT_TRUE(m.arcThrough(a, -5, 0, 0, 5, 5, 0));  // the same arc, drawn clockwise
  EXPECT_FLOAT_EQ(a.a1, 180);
  EXPECT_FLOAT_EQ(a.a2, 0);
  EXPECT_TRUE(a.flags & REVERSED);

  EXPECT_FALSE(m.arcThrough(a, 0, 0, 1, 1, 2, 2));  // collinear
}

TEST(MathConstruct, TangentFromPoint) {
  NMath m;
  NElement t;
  m.setEl1(circle(0, 0, 5));
  m.setA(10, 0);
  // The tangents from A = (10, 0) touch the radius-5 circle at (2.5, ±4.3301), 60 degrees either
  // side of the axis. The one nearer the given point is chosen, and the line runs from A to the
  // touch point.
  ASSERT_TRUE(m.tangentFromPoint(t, 0, 10));
  expectLine(t, 10, 0, 2.5f, 4.3301f);
  ASSERT_TRUE(m.tangentFromPoint(t, 0, -10));
  expectLine(t, 10, 0, 2.5f, -4.3301f);
  ASSERT_TRUE(m.tangentFromPoint(t, 10, 0));  // tie: the second tangent
  expectLine(t, 10, 0, 2.5f, 4.3301f);
  m.setA(3, 0);
  // A point inside the circle has no tangent, and a line as el1 is refused.
  EXPECT_FALSE(m.tangentFromPoint(t, 0, 10));
  m.setEl1(line(0, 0, 1, 1));
  m.setA(10, 0);
  EXPECT_FALSE(m.tangentFromPoint(t, 0, 10));
}

TEST(MathConstruct, TangentTwoCircles) {
  NMath m;
  NElement t;
  m.setEl1(circle(0, 0, 1));
  m.setEl2(circle(10, 0, 1));
  // The given point chooses among the tangents: (5, 3) picks the upper outer tangent at y = 1, (5,
  // -3) the lower one, and (5, 0) an inner tangent crossing between the circles.
  ASSERT_TRUE(m.tangentTwoCircles(t, 5, 3));
  expectLine(t, 0, 1, 10, 1);
  ASSERT_TRUE(m.tangentTwoCircles(t, 5, -3));
  expectLine(t, 0, -1, 10, -1);
  ASSERT_TRUE(m.tangentTwoCircles(t, 5, 0));  // an inner tangent through the middle
  EXPECT_NEAR(NMath::lineDistance(t.x1, t.y1, t.x2, t.y2, 5, 0), 0, 1e-3);
  EXPECT_NEAR(NMath::distance(0, 0, t.x1, t.y1), 1, 1e-4);
  EXPECT_NEAR(NMath::distance(10, 0, t.x2, t.y2), 1, 1e-4);

  m.setEl1(circle(0, 0, 2));
  m.setEl2(circle(3, 0, 2));  // overlapping: only the outer tangents exist
  // (1.5, 0.5) is nearest the upper outer tangent, y = 2.
  ASSERT_TRUE(m.tangentTwoCircles(t, 1.5f, 0.5f));
  expectLine(t, 0, 2, 3, 2);

  m.setEl1(circle(0, 0, 10));
  m.setEl2(circle(1, 0, 2));  // nested
  // A circle inside another has no common tangent.
  EXPECT_FALSE(m.tangentTwoCircles(t, 0, 0));
}

TEST(MathConstruct, Bisector) {
  // The given point chooses which of the four angle halves the bisector runs into. It starts at
  // the lines' crossing and has the requested length of 2.
  struct Case {
    const char* name;
    float px, py;
    float dir;
  } cases[] = {
      {"first_quadrant", 1, 1, 45},
      {"second_quadrant", -1, 1, 135},
      {"third_quadrant", -1, -1, 225},
      {"fourth_quadrant", 3, -1, 315},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NMath m;
    m.setEl1(line(0, 0, 10, 0));
    m.setEl2(line(0, 0, 0, 10));
    NElement b;
    ASSERT_TRUE(m.bisector(b, c.px, c.py, 2));
    EXPECT_NEAR(b.x1, 0, 1e-4);
    EXPECT_NEAR(b.y1, 0, 1e-4);
    EXPECT_NEAR(NMath::direction(b.x1, b.y1, b.x2, b.y2), c.dir, 1e-3);
    EXPECT_NEAR(b.length(), 2, 1e-4);
  }
  NMath m;
  NElement b;
  m.setEl1(line(0, 0, 10, 0));
  m.setEl2(line(0, 1, 10, 1));
  // Parallel lines have no crossing, so there is no bisector.
  EXPECT_FALSE(m.bisector(b, 1, 1, 2));
}

TEST(MathConstruct, MirrorAndRotatePoint) {
  NMath m;
  m.setEl1Line(0, 0, 10, 0);
  m.angle = 90;
  float x = 3, y = 4;
  // Reflects across el1's line: (3, 4) becomes (3, -4), and a second call restores it. Across the
  // diagonal, (4, 0) becomes (0, 4).
  m.mirrorPoint(x, y);
  EXPECT_NEAR(x, 3, 1e-4);
  EXPECT_NEAR(y, -4, 1e-4);
  m.mirrorPoint(x, y);
  EXPECT_NEAR(y, 4, 1e-4);

  m.setEl1Line(0, 0, 10, 10);
  m.angle = 135;
  x = 4, y = 0;
  m.mirrorPoint(x, y);
  EXPECT_NEAR(x, 0, 1e-4);
  EXPECT_NEAR(y, 4, 1e-4);

  m.setB(1, 1);
  m.angle = 90;
  x = 2, y = 1;
  // Turns about B by 90 degrees counter-clockwise: (2, 1) around (1, 1) goes to (1, 2).
  m.rotatePoint(x, y);
  EXPECT_NEAR(x, 1, 1e-4);
  EXPECT_NEAR(y, 2, 1e-4);
}

}  // namespace
