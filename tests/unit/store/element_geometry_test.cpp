/*
 * Tests NElement's measuring and transforming methods: bounding extent, length, arc sweep,
 * directions at the start, end and middle, the pieces of a way, points along an element and feet
 * dropped onto it, direction checks, and move, rotate, scale and mirror. Most tests are tables of
 * cases built with the local line and arc helpers. Each case runs under SCOPED_TRACE, so a failure
 * names its case, and floats are compared within a tolerance. Where no setter is used here, such
 * as for a way, the test writes flags and fields directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "store/nmath.h"

namespace {

constexpr float Pi = 3.1415927f;

// Builds a line from (xa, ya) to (xb, yb) on layer 0 through setLine, so cases can be written
// inline.
NElement line(float xa, float ya, float xb, float yb) {
  NElement e;
  e.setLine(xa, ya, xb, yb, 0);
  return e;
}

// Builds an arc around (cx, cy) from a1 to a2 degrees on layer 0; reversed asks setArc for the
// clockwise direction.
NElement arc(float cx, float cy, float r, float a1, float a2, bool reversed = false) {
  NElement e;
  e.setArc(cx, cy, r, a1, a2, reversed, 0);
  return e;
}

// Expected bounding box, in the same min/max order in which extent fills its four out parameters.
struct Box {
  float xmin, ymin, xmax, ymax;
};

TEST(ElementMeasure, Extent) {
  // End point offsets of a radius-10 arc at 80 degrees: c80 is about 1.736 and s80 about 9.848.
  // The 350-to-10 arc has its ends at (s80, -c80) and (s80, c80).
  const float c80 = 10 * std::cos(80 * Pi / 180), s80 = 10 * std::sin(80 * Pi / 180);
  // none keeps the default state with no kind flag, and its extent is expected to be all zeros.
  NElement pt, circ, none;
  pt.setPoint(2, 3, 0);
  circ.setCircle(1, 1, 2, 0, 360, false, 0);
  // The counter-clockwise 80-to-100 arc passes 90 degrees and so reaches y = 10. Its reversed twin
  // runs the long way past 180, 270 and 0, so it spans the full width and the bottom, but rises
  // only to its end points' s80.
  struct Case {
    const char* name;
    NElement e;
    Box want;
  } cases[] = {
      {"ccw_arc_over_the_top", arc(0, 0, 10, 80, 100), {-c80, s80, c80, 10}},
      {"cw_arc_round_the_bottom", arc(0, 0, 10, 80, 100, true), {-10, -10, 10, s80}},
      {"quarter_ends_on_axes", arc(0, 0, 10, 0, 90), {0, 0, 10, 10}},
      {"ccw_arc_across_zero", arc(0, 0, 10, 350, 10), {s80, -c80, 10, c80}},
      {"circle", circ, {-1, -1, 3, 3}},
      {"line", line(5, -1, 2, 4), {2, -1, 5, 4}},
      {"point", pt, {2, 3, 2, 3}},
      {"no_kind", none, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Labels every failure raised inside this loop with the case name.
    SCOPED_TRACE(c.name);
    Box b;
    c.e.extent(b.xmin, b.ymin, b.xmax, b.ymax);
    EXPECT_NEAR(b.xmin, c.want.xmin, 1e-4);
    EXPECT_NEAR(b.ymin, c.want.ymin, 1e-4);
    EXPECT_NEAR(b.xmax, c.want.xmax, 1e-4);
    EXPECT_NEAR(b.ymax, c.want.ymax, 1e-4);
  }
}

TEST(ElementMeasure, LengthAndSweep) {
  NElement circ, pt, way;
  circ.setCircle(0, 0, 1, 0, 360, false, 0);
  pt.setPoint(1, 1, 0);
  way.flags = VISIBLE | STARTWAY | ARC;  // straight piece from (-10, 0) to the arc start (-5, 0)
  // Although ARC is set, length() is expected to be 5, the straight part alone, and arcSweep 0.
  way.x1 = -10, way.cr = 5, way.a1 = 180, way.a2 = 90;
  NElement lineWay = line(0, 0, 3, 4);
  lineWay.flags |= ENDWAY;
  // The clockwise 0-to-90 arc goes the long way round, so its sweep is 270 and its length three
  // quarters of 2*pi*10, about 47.12. The 350-to-10 arcs, in either direction, both sweep 20
  // degrees over a length of about 0.349.
  struct Case {
    const char* name;
    NElement e;
    float length, sweep;
  } cases[] = {
      {"line", line(0, 0, 3, 4), 5, 0},
      {"quarter_arc", arc(0, 0, 10, 0, 90), 2 * Pi * 10 / 4, 90},
      {"three_quarter_cw_arc", arc(0, 0, 10, 0, 90, true), 2 * Pi * 10 * 3 / 4, 270},
      {"ccw_across_zero", arc(0, 0, 1, 350, 10), 2 * Pi * 20 / 360, 20},
      {"cw_across_zero", arc(0, 0, 1, 10, 350, true), 2 * Pi * 20 / 360, 20},
      {"circle", circ, 2 * 3.1415927f, 360},
      {"point", pt, 0, 0},
      {"arc_way_counts_its_straight_piece", way, 5, 0},
      {"line_way", lineWay, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.e.length(), c.length, 1e-4);
    EXPECT_NEAR(c.e.arcSweep(), c.sweep, 1e-4);
  }
}

TEST(ElementMeasure, DirectionsAndMiddles) {
  NElement text;
  text.setText(1, 2, 0, "a", 2, 0, 5, 30, 0, 0, 0, 0, 0);
  NElement pt;
  pt.setPoint(4, 5, 0);
  // endDir points back into the element from its end: the upward line gives 270, and the
  // counter-clockwise quarter gives 0 at (0, 10). The clockwise quarter's midDir is expected as
  // -45, not 315, so this value is not folded into [0, 360). For a text, all three directions
  // follow its angle of 30, and the middle is its anchor.
  struct Case {
    const char* name;
    NElement e;
    float start, end, mid, midX, midY;
  } cases[] = {
      {"line_up", line(0, 0, 0, 5), 90, 270, 90, 0, 2.5f},
      {"ccw_quarter", arc(0, 0, 10, 0, 90), 90, 0, 135, 7.0711f, 7.0711f},
      {"cw_quarter", arc(0, 0, 10, 90, 0, true), 0, 90, -45, 7.0711f, 7.0711f},
      {"text", text, 30, 210, 30, 1, 2},
      {"point", pt, 0, 0, 0, 4, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.e.startDir(), c.start, 1e-3);
    EXPECT_NEAR(c.e.endDir(), c.end, 1e-3);
    EXPECT_NEAR(c.e.midDir(), c.mid, 1e-3);
    EXPECT_NEAR(c.e.pathMidX(), c.midX, 1e-3);
    EXPECT_NEAR(c.e.pathMidY(), c.midY, 1e-3);
  }
  // refX of a line is expected at its middle, (0 + 4) / 2 = 2, while refY of an arc is its
  // centre's y.
  EXPECT_FLOAT_EQ(line(0, 0, 4, 2).refX(), 2);
  EXPECT_FLOAT_EQ(arc(3, 4, 1, 0, 90).refY(), 4);
}

TEST(ElementMeasure, WayPieces) {
  NElement way;
  way.flags = VISIBLE | STARTWAY | ARC | REVERSED | RADCORL;
  way.Layernumber = 7;
  way.x1 = -10, way.y1 = 1, way.cr = 5, way.a1 = 180, way.a2 = 90;
  NElement out;
  // Piece 1 of a STARTWAY is the straight part. It keeps VISIBLE, RADCORL and the layer, drops
  // STARTWAY, ARC and REVERSED, and ends at the arc start, angle 180 on radius 5.
  ASSERT_TRUE(way.wayPart(1, out));
  EXPECT_EQ(out.flags, VISIBLE | LINE | RADCORL);
  EXPECT_EQ(out.Layernumber, 7);
  EXPECT_NEAR(out.x2, -5, 1e-5);
  EXPECT_NEAR(out.y2, 0, 1e-5);
  // Piece 2 is the arc itself. It keeps REVERSED but not the radius correction flag, and runs
  // clockwise from (-5, 0) to angle 90, at (0, 5).
  ASSERT_TRUE(way.wayPart(2, out));
  EXPECT_EQ(out.flags, VISIBLE | ARC | REVERSED);
  EXPECT_NEAR(out.x1, -5, 1e-5);
  EXPECT_NEAR(out.y2, 5, 1e-5);
  // A way has only two pieces, so piece 3 is refused.
  EXPECT_FALSE(way.wayPart(3, out));
  EXPECT_FLOAT_EQ(way.startDir(), 90);  // a2 for an arc way
  EXPECT_FLOAT_EQ(way.endDir(), 180);   // a1

  // As an ENDWAY the arc comes first. The straight piece follows from the arc end at angle 90, (0,
  // 5), to (x2, y2) = (0, 12).
  way.flags = VISIBLE | ENDWAY | ARC | RADCORO;
  way.x2 = 0, way.y2 = 12;
  ASSERT_TRUE(way.wayPart(1, out));
  EXPECT_EQ(out.typeCode(), static_cast<int>(ARC));
  ASSERT_TRUE(way.wayPart(2, out));
  EXPECT_EQ(out.flags, VISIBLE | LINE | RADCORO);
  EXPECT_NEAR(out.x1, 0, 1e-5);
  EXPECT_NEAR(out.y1, 5, 1e-5);
  EXPECT_FLOAT_EQ(out.y2, 12);
  // length() again counts only the straight part: 12 - 5 = 7.
  EXPECT_NEAR(way.length(), 7, 1e-5);

  // A plain line marked STARTWAY yields itself as piece 1 and no piece 2; an unmarked line yields
  // no pieces at all.
  NElement straight = line(0, 0, 1, 0);
  straight.flags |= STARTWAY;
  EXPECT_TRUE(straight.wayPart(1, out));
  EXPECT_FALSE(straight.wayPart(2, out));
  EXPECT_FALSE(line(0, 0, 1, 0).wayPart(1, out));
}

TEST(ElementMeasure, PointsOnElements) {
  float x, y;
  NElement l = line(0, 0, 10, 0);
  // The last argument picks which end the distance is measured from: true counts 3 from x = 0,
  // false counts 3 back from x = 10, giving 7.
  l.pointAtDistance(x, y, 3, true);
  EXPECT_NEAR(x, 3, 1e-5);
  l.pointAtDistance(x, y, 3, false);
  EXPECT_NEAR(x, 7, 1e-5);

  float quarter = 2 * Pi * 10 / 8;  // 45 degrees of arc
  NElement a = arc(0, 0, 10, 0, 90);
  // About 7.854 along radius 10 is 45 degrees, landing at (7.0711, 7.0711) from the start of
  // either quarter arc.
  a.pointAtDistance(x, y, quarter, true);
  EXPECT_NEAR(x, 7.0711f, 1e-3);
  EXPECT_NEAR(y, 7.0711f, 1e-3);
  NElement cw = arc(0, 0, 10, 90, 0, true);
  cw.pointAtDistance(x, y, quarter, true);
  EXPECT_NEAR(x, 7.0711f, 1e-3);
  // Counting a full quarter circumference back from the clockwise arc's end at angle 0 reaches its
  // start, (0, 10).
  cw.pointAtDistance(x, y, 2 * Pi * 10 / 4, false);
  EXPECT_NEAR(x, 0, 1e-3);
  EXPECT_NEAR(y, 10, 1e-3);

  NElement pt;
  pt.setPoint(1, 1, 0);
  pt.pointAtDistance(x, y, 1, true);
  // A point has no length to walk along, so the result is NMath::Far.
  EXPECT_EQ(x, NMath::Far);

  l.footPoint(x, y, 15, 5);  // the infinite line
  EXPECT_NEAR(x, 15, 1e-4);
  EXPECT_NEAR(y, 0, 1e-4);
  // The foot of (0, 10) on the diagonal through the origin is (5, 5).
  line(0, 0, 10, 10).footPoint(x, y, 0, 10);
  EXPECT_NEAR(x, 5, 1e-4);
  EXPECT_NEAR(y, 5, 1e-4);
  a.footPoint(x, y, -20, 0);  // the full circle
  EXPECT_NEAR(x, -10, 1e-4);
  pt.footPoint(x, y, 9, 9);
  // A point's foot is the point itself, whatever point is asked about.
  EXPECT_EQ(x, 1);
  NElement text;
  text.setText(0, 0, 0, "a", 2, 0, 1, 0, 0, 0, 0, 0, 0);
  text.footPoint(x, y, 9, 9);
  // A text has no foot, so x comes back as NMath::Far.
  EXPECT_EQ(x, NMath::Far);
}

TEST(ElementMeasure, RunsForward) {
  NElement l = line(0, 0, 10, 0);
  // runsForward is true when the first given point comes before the second along the element. On
  // the counter-clockwise arc, 0.2 comes before 0.4 radians, and REVERSED flips both answers. A
  // point has no direction and gives false.
  EXPECT_TRUE(l.runsForward(1, 0, 2, 0));
  EXPECT_FALSE(l.runsForward(2, 0, 1, 0));
  NElement a = arc(0, 0, 5, 0, 180);
  float p1x = 5 * std::cos(0.2f), p1y = 5 * std::sin(0.2f);
  float p2x = 5 * std::cos(0.4f), p2y = 5 * std::sin(0.4f);
  EXPECT_TRUE(a.runsForward(p1x, p1y, p2x, p2y));
  EXPECT_FALSE(a.runsForward(p2x, p2y, p1x, p1y));
  a.flags |= REVERSED;
  EXPECT_FALSE(a.runsForward(p1x, p1y, p2x, p2y));
  EXPECT_TRUE(a.runsForward(p2x, p2y, p1x, p1y));
  NElement pt;
  pt.setPoint(0, 0, 0);
  EXPECT_FALSE(pt.runsForward(0, 0, 1, 1));
}

// ---- transforms

TEST(ElementTransform, Move) {
  NElement t;
  t.setText(1, 2, 0, "a", 2, 0, 5, 0, 0, 1.5f, 3, 7, 0);
  // Only the anchor x1, y1 takes the shift.
  t.move(10, 20);
  EXPECT_FLOAT_EQ(t.x1, 11);
  EXPECT_FLOAT_EQ(t.y1, 22);
  EXPECT_FLOAT_EQ(t.x2, 1.5f);  // spacing and height are not coordinates
  EXPECT_FLOAT_EQ(t.y2, 5);
  EXPECT_FLOAT_EQ(t.cx, 3);
  // For an arc the centre and both ends move: the start (1, 0) goes to (2, 1) and the end (0, 1)
  // goes to (1, 2).
  NElement a = arc(0, 0, 1, 0, 90);
  a.move(1, 1);
  EXPECT_FLOAT_EQ(a.cx, 1);
  EXPECT_FLOAT_EQ(a.x1, 2);
  EXPECT_NEAR(a.y2, 2, 1e-6);
}

TEST(ElementTransform, Rotate) {
  struct Case {
    const char* name;
    float angle;
    // Angles are in degrees: 450 acts as 90, 720 as a full identity turn, -90 turns clockwise, and
    // NAN leaves the line unchanged.
    float x1, y1, x2, y2;
  } cases[] = {
      {"quarter", 90, 0, 1, 0, 2},       {"above_a_turn", 450, 0, 1, 0, 2},
      {"two_turns", 720, 1, 0, 2, 0},    {"negative", -90, 0, -1, 0, -2},
      {"not_a_number", NAN, 1, 0, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NElement l = line(1, 0, 2, 0);
    l.rotate(c.angle, 0, 0);
    EXPECT_NEAR(l.x1, c.x1, 1e-4);
    EXPECT_NEAR(l.y1, c.y1, 1e-4);
    EXPECT_NEAR(l.x2, c.x2, 1e-4);
    EXPECT_NEAR(l.y2, c.y2, 1e-4);
  }
  NElement far = line(1, 0, 2, 0);
  far.rotate(1e30f, 0, 0);  // reduced in one step, the loop ends
  // Only the distance of (x2, y2) from the pivot is checked, since the reduced angle is not pinned
  // down; 2 shows the length from the origin was kept.
  EXPECT_NEAR(NMath::distance(0, 0, far.x2, far.y2), 2, 1e-4);

  NElement a = arc(5, 0, 1, 0, 90);
  // A 90 degree turn about the origin takes the centre (5, 0) to (0, 5) and the start (6, 0) to
  // (0, 6), and adds 90 to both angles.
  a.rotate(90, 0, 0);
  EXPECT_NEAR(a.cx, 0, 1e-4);
  EXPECT_NEAR(a.cy, 5, 1e-4);
  EXPECT_FLOAT_EQ(a.a1, 90);
  EXPECT_FLOAT_EQ(a.a2, 180);
  EXPECT_NEAR(a.x1, 0, 1e-4);
  EXPECT_NEAR(a.y1, 6, 1e-4);

  NElement t;
  t.setText(10, 0, 0, "a", 2, 0, 5, 30, 0, 1, 3, 7, 0);
  // The anchor (10, 0) goes to (0, 10), and the text angle 30 gains the turn to become 120.
  t.rotate(90, 0, 0);
  EXPECT_NEAR(t.x1, 0, 1e-4);
  EXPECT_NEAR(t.y1, 10, 1e-4);
  EXPECT_FLOAT_EQ(t.a1, 120);
  EXPECT_FLOAT_EQ(t.y2, 5);  // the height stays
}

TEST(ElementTransform, Scale) {
  NElement l = line(1, 1, 2, 2);
  // Scaling by 2 about (1, 1) keeps (1, 1) fixed and sends (2, 2) to (3, 3).
  l.scale(2, 1, 1);
  EXPECT_FLOAT_EQ(l.x1, 1);
  EXPECT_FLOAT_EQ(l.x2, 3);
  EXPECT_FLOAT_EQ(l.y2, 3);
  NElement a = arc(1, 0, 5, 0, 90);
  // Scaling by 2 about the origin doubles the centre and the radius, so the start point (6, 0)
  // becomes (12, 0).
  a.scale(2, 0, 0);
  EXPECT_FLOAT_EQ(a.cx, 2);
  EXPECT_FLOAT_EQ(a.cr, 10);
  EXPECT_NEAR(a.x1, 12, 1e-4);
  NElement t;
  t.setText(2, 2, 0, "a", 2, 0, 5, 0, 4, 1, 3, 7, 0);
  // The anchor (2, 2) moves to (4, 4) about (1, 1), and each size field is multiplied by 3: 1 to
  // 3, 5 to 15, 3 to 9, 7 to 21 and 4 to 12.
  t.scale(3, 1, 1);
  EXPECT_FLOAT_EQ(t.x1, 4);
  EXPECT_FLOAT_EQ(t.y2, 15);
  EXPECT_FLOAT_EQ(t.x2, 3);
  EXPECT_FLOAT_EQ(t.cx, 9);
  EXPECT_FLOAT_EQ(t.cy, 21);
  EXPECT_FLOAT_EQ(t.cr, 12);
}

TEST(ElementTransform, Mirror) {
  NElement l = line(1, 1, 2, 3);
  // Mirroring about the x axis negates the y values and leaves x as it is.
  l.mirror(0, 0, 10, 0);
  EXPECT_NEAR(l.y1, -1, 1e-4);
  EXPECT_NEAR(l.x2, 2, 1e-4);
  EXPECT_NEAR(l.y2, -3, 1e-4);

  // The same arc geometry on the other side, running the other way.
  NElement a = arc(0, 5, 2, 0, 90);
  float before = a.length();
  // The centre (0, 5) goes to (0, -5). The arc now runs clockwise from angle 0 at (2, -5) to angle
  // 270 at (0, -7), so REVERSED is set and the length stays the same.
  a.mirror(-1, 0, 1, 0);
  EXPECT_TRUE(a.flags & REVERSED);
  EXPECT_NEAR(a.cy, -5, 1e-4);
  EXPECT_NEAR(a.x1, 2, 1e-4);
  EXPECT_NEAR(a.y1, -5, 1e-4);
  EXPECT_NEAR(a.y2, -7, 1e-4);
  EXPECT_FLOAT_EQ(a.a1, 0);
  EXPECT_FLOAT_EQ(a.a2, 270);
  EXPECT_NEAR(a.length(), before, 1e-4);

  NElement t;
  t.setText(3, 4, 0, "a", 2, 0, 5, 30, 0, 1, 3, 7, 0);
  // Mirroring a text across the y axis moves its anchor (3, 4) to (-3, 4), keeps its angle of 30
  // and sets REVERSED.
  t.mirror(0, 0, 0, 10);
  EXPECT_NEAR(t.x1, -3, 1e-4);
  EXPECT_FLOAT_EQ(t.a1, 30);
  EXPECT_TRUE(t.flags & REVERSED);
}

}  // namespace
