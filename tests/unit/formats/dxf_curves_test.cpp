/*
 * Checks how the DXF reader turns polylines with bulges, ellipses, splines and mirrored planes
 * into lines, arcs and circles, and that curvefit::fit stays bounded on hopeless curves. Each test
 * builds DXF text with dxfLines and the small builders here, then reads it through a fresh
 * DxfFixture into f.g. It then compares either the describeAll lines or element coordinates
 * directly. Several tests also check that consecutive pieces share their end points exactly, which
 * shows the reader emits one unbroken chain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dxftest.h"
#include "formats/ncurvefit.h"

namespace {

using Lines = std::vector<std::string>;

std::string vertex(const char* x, const char* y, const char* bulge = nullptr) {
  std::string s = dxfLines({"0", "VERTEX", "10", x, "20", y});
  // Group 42 is written only when a bulge is given, so a vertex without one carries no bulge at
  // all.
  if (bulge) s += dxfLines({"42", bulge});
  return s;
}

std::string polyline(bool closed, const std::vector<std::string>& vertices) {
  // Every polyline is on layer P, and flag 1 closes it. The SEQEND and EOF appended below make
  // each result a complete file on its own.
  std::string s = dxfLines({"0", "POLYLINE", "8", "P", "70", closed ? "1" : "0"});
  for (const std::string& v : vertices) s += v;
  return s + dxfLines({"0", "SEQEND", "0", "EOF"});
}

// The bulge is tan(angle/4), so bulge 1 gives a half circle. Bulge 2 gives 4·atan 2 ≈ 253.7°, so
// the radius is 10 / (2·sin 126.87°) = 6.25, and the centre lies sqrt(6.25² − 5²) = 3.75 off the
// chord, giving the case's 5,-3.75.
TEST(DxfCurves, Polylines) {
  struct Case {
    const char* name;
    std::string dxf;
    Lines want;
  } cases[] = {
      {"closed_square",
       polyline(true, {vertex("0", "0"), vertex("10", "0"), vertex("10", "10"), vertex("0", "10")}),
       {"LINE 0,0 10,0 @P", "LINE 10,0 10,10 @P", "LINE 10,10 0,10 @P", "LINE 0,10 0,0 @P"}},
      {"open_seqend_makes_nothing", polyline(false, {vertex("0", "0"), vertex("10", "0")}),
       {"LINE 0,0 10,0 @P"}},
      {"bulge_1_half_circle_below", polyline(false, {vertex("0", "0", "1"), vertex("10", "0")}),
       {"ARC 5,0 r5 180>0 @P"}},
      {"bulge_minus_1_half_circle_above_clockwise",
       polyline(false, {vertex("0", "0", "-1"), vertex("10", "0")}), {"ARC-CW 5,0 r5 180>0 @P"}},
      {"bulge_2_centre_beyond_chord", polyline(false, {vertex("0", "0", "2"), vertex("10", "0")}),
       {"ARC 5,-3.75 r6.25 143.1>36.87 @P"}},
      {"bulge_on_closing_segment", polyline(true, {vertex("0", "0"), vertex("10", "0", "1")}),
       {"LINE 0,0 10,0 @P", "ARC 5,0 r5 0>180 @P"}},
      {"equal_vertices_make_nothing_whatever_the_bulge",
       polyline(false, {vertex("1", "1"), vertex("1", "1", "0.5"), vertex("1", "1")}), {}},
      {"tiny_bulge_is_a_line", polyline(false, {vertex("0", "0", "1e-9"), vertex("10", "0")}),
       {"LINE 0,0 10,0 @P"}},
      {"attribute_seqend_does_not_close_again",
       polyline(true, {vertex("0", "0"), vertex("10", "0"), vertex("10", "10")}) +
           dxfLines({"0", "INSERT", "66", "1", "0", "ATTRIB", "0", "SEQEND", "0", "EOF"}),
       {"LINE 0,0 10,0 @P", "LINE 10,0 10,10 @P", "LINE 10,10 0,0 @P"}},
      {"lwpolyline_closed_with_bulges",
       dxfLines({"0", "LWPOLYLINE", "8", "L", "90", "3", "70", "1", "10", "0", "20", "0", "42", "1", "10",
                 "10", "20", "0", "10", "10", "20", "10", "40", "0.5", "41", "0.5", "42", "-1", "0", "EOF"}),
       {"ARC 5,0 r5 180>0 @L", "LINE 10,0 10,10 @L", "ARC-CW 5,5 r7.071 45>225 @L"}},
      {"lwpolyline_open_skips_repeated_vertex",
       dxfLines({"0", "LWPOLYLINE", "90", "3", "10", "0", "20", "0", "10", "0", "20", "0", "10", "3", "20", "4", "0",
                 "EOF"}),
       {"LINE 0,0 3,4 @default"}},
      {"lwpolyline_without_vertices", dxfLines({"0", "LWPOLYLINE", "70", "1", "0", "EOF"}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfFixture f;
    ASSERT_TRUE(f.read(c.dxf));
    EXPECT_EQ(describeAll(f.g), c.want);
  }
}

TEST(DxfCurves, BulgeArcKeepsItsEndPoints) {
  DxfFixture f;
  ASSERT_TRUE(f.read(polyline(false, {vertex("1", "2", "0.4"), vertex("7", "-3")})));
  ASSERT_EQ(f.g.elCount, 1);
  const NElement& e = f.g.el(0);
  // The first end keeps the vertex exactly. With bulge 0.4 the arc spans 4·atan 0.4 ≈ 87.2°
  // between (1,2) and (7,-3).
  EXPECT_FLOAT_EQ(e.x1, 1.0f);
  EXPECT_FLOAT_EQ(e.y2, -3.0f);
  // Both ends lie on the circle at the stored angles.
  for (auto [x, y, a] : {std::tuple{e.x1, e.y1, e.a1}, std::tuple{e.x2, e.y2, e.a2}}) {
    double rad = a * 3.14159265358979 / 180.0;
    EXPECT_NEAR(e.cx + e.cr * std::cos(rad), x, 1e-3);
    EXPECT_NEAR(e.cy + e.cr * std::sin(rad), y, 1e-3);
  }
}

std::string ellipse(const char* start, const char* end, bool mirrored = false) {
  // The centre is the origin, the major axis ends at (10,0) and the ratio is 0.5, so the half axes
  // are 10 and 5. start and end are parameters in radians.
  std::string s = dxfLines({"0", "ELLIPSE", "10", "0", "20", "0", "11", "10", "21", "0", "40", "0.5", "41",
                            start, "42", end});
  // Extrusion z = -1 puts the ellipse in a plane seen from below.
  if (mirrored) s += dxfLines({"230", "-1.0"});
  return s + dxfLines({"0", "EOF"});
}

// Signed area of the chain of lines: positive when it runs counter-clockwise.
double chainArea(const NGraphic& g) {
  double a = 0;
  // This is the shoelace sum over each line's two end points. It is meaningful only when every
  // element is a line forming a closed chain.
  for (int i = 0; i < g.elCount; ++i) a += g.el(i).x1 * g.el(i).y2 - g.el(i).x2 * g.el(i).y1;
  return a / 2;
}

TEST(DxfCurves, FullEllipseGives72LinesAndCloses) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "plain");
    DxfFixture f;
    ASSERT_TRUE(f.read(ellipse("0", "6.283185307179586", mirrored)));
    // 72 pieces over a full turn means 5° of parameter each with the default step; 606 shows the
    // step setting drives the count.
    ASSERT_EQ(f.g.elCount, 72);
    EXPECT_FLOAT_EQ(f.g.el(0).x1, 10.0f);
    EXPECT_NEAR(f.g.el(71).x2, 10.0f, 1e-4);
    EXPECT_NEAR(f.g.el(71).y2, 0.0f, 1e-4);
    // Exact float equality: each piece must start precisely where the previous one ended.
    for (int i = 1; i < 72; ++i) ASSERT_EQ(f.g.el(i).x1, f.g.el(i - 1).x2);
    // The area of the full ellipse is π·10·5 ≈ 157.1; the polygon of chords falls a little short
    // of it, well within 1.
    EXPECT_NEAR(std::fabs(chainArea(f.g)), 3.14159 * 10 * 5, 1.0);
    EXPECT_EQ(chainArea(f.g) > 0, !mirrored);  // mirrored: traced clockwise
  }
}

TEST(DxfCurves, EllipseEndBeforeStartRunsAcrossZero) {
  DxfFixture f;
  // From 270 degrees to 90 degrees: the right half, through parameter 0.
  ASSERT_TRUE(f.read(ellipse("4.71238898038469", "1.5707963267948966")));
  // From 270° to 90° across zero is 180°, which gives 36 pieces of 5°.
  ASSERT_EQ(f.g.elCount, 36);
  for (int i = 0; i < f.g.elCount; ++i) EXPECT_GE(f.g.el(i).x1, -1e-4);
  // Parameter 270° puts the start at (10·cos 270°, 5·sin 270°) = (0,-5).
  EXPECT_NEAR(f.g.el(0).y1, -5.0f, 1e-4);
  EXPECT_NEAR(f.g.el(35).y2, 5.0f, 1e-4);
}

TEST(DxfCurves, RotatedEllipseAndSettings) {
  DxfFixture f;
  f.t.env.ini.DxfEllipseSegmentAngle = 90.0f;
  // The centre is (1,1), the major axis is (0,4) and the ratio is 0.5, so the minor axis is
  // (-2,0). Steps of 90° give the parameter points (1,5), (-1,1), (1,-3) and (3,1), which are the
  // four expected lines.
  ASSERT_TRUE(f.read(dxfLines({"0", "ELLIPSE", "10", "1", "20", "1", "11", "0", "21", "4", "40", "0.5",
                               "41", "0", "42", "6.283185307179586", "0", "EOF"})));
  EXPECT_EQ(describeAll(f.g), (Lines{"LINE 1,5 -1,1 @default", "LINE -1,1 1,-3 @default",
                                     "LINE 1,-3 3,1 @default", "LINE 3,1 1,5 @default"}));
  // A step of 0 or less would never finish; the reader takes the default instead.
  f.t.env.ini.DxfEllipseSegmentAngle = 0.0f;
  ASSERT_TRUE(f.read(ellipse("0", "6.283185307179586")));
  EXPECT_EQ(f.g.elCount, 72);
}

std::string spline(const char* flags, const char* declared, const std::vector<std::pair<int, int>>& pts,
                   const std::string& extra = "") {
  // Group 73 declares the number of control points; extra groups go before the points, so knots or
  // a degree are read first.
  std::string s = dxfLines({"0", "SPLINE", "70", flags, "73", declared});
  s += extra;
  // Points are written as integer strings with z = 0.
  for (auto [x, y] : pts) s += "10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n30\n0\n";
  return s + dxfLines({"0", "EOF"});
}

TEST(DxfCurves, UniformSplines) {
  struct Case {
    const char* name;
    std::string dxf;
    int minLines, maxLines;
    float endX, endY;
  } cases[] = {
      {"four_points", spline("8", "4", {{0, 0}, {10, 10}, {20, 0}, {30, 10}}), 40, 4 * 17 + 1, 30, 10},
      {"closed_repeats_first_point", spline("1", "4", {{0, 0}, {10, 10}, {20, 0}, {30, 10}}), 40, 5 * 17 + 1, 0, 0},
      {"fewer_points_than_declared", spline("0", "9", {{0, 0}, {10, 0}}), 1, 2 * 17 + 1, 10, 0},
      {"more_points_than_declared_replace_the_last", spline("0", "2", {{0, 0}, {5, 5}, {10, 0}}), 1, 35, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfFixture f;
    ASSERT_TRUE(f.read(c.dxf));
    // Each case gives only a range for the number of pieces; the first and last points are checked
    // exactly.
    EXPECT_GE(f.g.elCount, c.minLines);
    EXPECT_LE(f.g.elCount, c.maxLines);
    ASSERT_GT(f.g.elCount, 0);
    EXPECT_FLOAT_EQ(f.g.el(0).x1, 0.0f);
    EXPECT_NEAR(f.g.el(f.g.elCount - 1).x2, c.endX, 1e-4);
    EXPECT_NEAR(f.g.el(f.g.elCount - 1).y2, c.endY, 1e-4);
    for (int i = 1; i < f.g.elCount; ++i) ASSERT_EQ(f.g.el(i).x1, f.g.el(i - 1).x2);
  }
}

TEST(DxfCurves, SplinesWithoutPointsMakeNothing) {
  // No spline here makes anything. The inputs are a declared count of 4 with no points, a declared
  // count of 0 with two points, a negative count, and no group 73 at all. So points beyond a count
  // of zero or less are not drawn.
  for (const std::string& s : {spline("0", "4", {}), spline("0", "0", {{1, 1}, {2, 2}}),
                               spline("0", "-3", {{1, 1}}), dxfLines({"0", "SPLINE", "10", "1", "20", "1", "0", "EOF"})}) {
    DxfFixture f;
    ASSERT_TRUE(f.read(s));
    EXPECT_EQ(f.g.elCount, 0);
  }
}

TEST(DxfCurves, SplineLayerBeforeItsPointCount) {
  DxfFixture f;
  ASSERT_TRUE(f.read(dxfLines({"0", "SPLINE", "8", "S", "73", "2", "10", "0", "20", "0", "10", "10", "20",
                               "0", "0", "EOF"})));
  ASSERT_GT(f.g.elCount, 0);
  // Layer group 8 comes before the count 73, yet the pieces still land on layer S.
  EXPECT_STREQ(f.g.layerName(f.g.el(0).Layernumber), "S");
}

// A spline with knots follows the curve they define: a quadratic Bezier arc (0,0) (5,10) (10,0)
// peaks at (5,5); with weights 1, sqrt(1/2), 1 on (1,0) (1,1) (0,1) it is the quarter circle.
TEST(DxfCurves, SplinesWithKnotsAreEvaluatedExactly) {
  auto knots = [](std::initializer_list<const char*> k) {
    std::string s;
    // Each knot value is written as its own group 40.
    for (const char* v : k) s += std::string("40\n") + v + "\n";
    return s;
  };
  {
    DxfFixture f;
    ASSERT_TRUE(f.read(spline("8", "3", {{0, 0}, {5, 10}, {10, 0}},
                              dxfLines({"71", "2"}) + knots({"0", "0", "0", "1", "1", "1"}))));
    // With knots 0 0 0 1 1 1 and degree 2, the curve is one Bezier span drawn as 16 pieces, so the
    // end of piece 7 is parameter 0.5. There 0.25·(0,0) + 0.5·(5,10) + 0.25·(10,0) = (5,5).
    ASSERT_EQ(f.g.elCount, 16);
    EXPECT_FLOAT_EQ(f.g.el(7).x2, 5.0f);
    EXPECT_FLOAT_EQ(f.g.el(7).y2, 5.0f);
    EXPECT_FLOAT_EQ(f.g.el(15).x2, 10.0f);
  }
  {
    DxfFixture f;
    std::string dxf = dxfLines({"0", "SPLINE", "71", "2", "73", "3"}) + knots({"0", "0", "0", "1", "1", "1"}) +
                      dxfLines({"41", "1", "41", "0.7071067811865476", "41", "1", "10", "1", "20", "0", "10",
                                "1", "20", "1", "10", "0", "20", "1", "0", "EOF"});
    ASSERT_TRUE(f.read(dxf));
    ASSERT_EQ(f.g.elCount, 16);
    // Every piece end lies on the unit circle to within 1e-5, which only the weighted evaluation
    // gives.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(std::hypot(f.g.el(i).x2, f.g.el(i).y2), 1.0, 1e-5) << i;
    EXPECT_NEAR(f.g.el(15).x2, 0.0f, 1e-6);
  }
  {
    // Knots that do not fit the points: drawn by the uniform scheme instead.
    DxfFixture f;
    // Three points of degree 2 need 6 knots; two knots do not fit, so the reader falls back to the
    // uniform scheme, which gives more than 16 pieces.
    ASSERT_TRUE(f.read(spline("8", "3", {{0, 0}, {5, 10}, {10, 0}}, dxfLines({"71", "2"}) + knots({"0", "1"}))));
    EXPECT_GT(f.g.elCount, 16);
    EXPECT_FLOAT_EQ(f.g.el(f.g.elCount - 1).x2, 10.0f);
  }
}

}  // namespace

namespace {

// Some programs write a spline by the points it passes through, without control points.
TEST(DxfCurves, SplinesThroughFitPoints) {
  DxfFixture f;
  // The spline has zero knots and zero control points (72, 73) but three fit points (74, written
  // as 11/21/31): (0,0), (10,10) and (20,0).
  ASSERT_TRUE(f.read(dxfLines({"0", "SPLINE", "8", "F", "70", "8", "71", "3", "72", "0", "73", "0", "74", "3",
                               "11", "0", "21", "0", "31", "0", "11", "10", "21", "10", "31", "0", "11", "20",
                               "21", "0", "31", "0", "0", "EOF"})));
  // 32 pieces, so the end of piece 15 is the middle fit point, which the curve must pass through
  // exactly.
  ASSERT_EQ(f.g.elCount, 32);
  EXPECT_FLOAT_EQ(f.g.el(15).x2, 10.0f);  // through the middle point
  EXPECT_FLOAT_EQ(f.g.el(15).y2, 10.0f);
  EXPECT_FLOAT_EQ(f.g.el(31).x2, 20.0f);
  EXPECT_GT(f.g.el(7).y2, 5.0f);  // bulging out, not a chord
  for (int i = 1; i < 32; ++i) ASSERT_EQ(f.g.el(i).x1, f.g.el(i - 1).x2);
  EXPECT_STREQ(f.g.layerName(f.g.el(0).Layernumber), "F");
}

}  // namespace

namespace {

// Entities whose plane is seen from below (extrusion 0, 0, -1), as mirrored drawings are written.
TEST(DxfCurves, PlaneSeenFromBelow) {
  struct Case {
    const char* name;
    std::string dxf;
    std::vector<std::string> want;
  } cases[] = {
      {"arc", dxfLines({"0", "ARC", "10", "10", "20", "1", "40", "5", "210", "0", "220", "0", "230", "-1", "50",
                        "0", "51", "90", "0", "EOF"}),
       {"ARC -10,1 r5 90>180 @default"}},
      {"circle", dxfLines({"0", "CIRCLE", "10", "3", "20", "4", "40", "1", "230", "-1.0", "0", "EOF"}),
       {"CIRCLE -3,4 r1 0>360 @default"}},
      {"lwpolyline", dxfLines({"0", "LWPOLYLINE", "90", "2", "10", "0", "20", "0", "42", "1", "10", "10", "20",
                               "0", "230", "-1", "0", "EOF"}),
       {"ARC-CW -5,0 r5 0>180 @default"}},
      {"polyline", dxfLines({"0", "POLYLINE", "230", "-1", "0", "VERTEX", "10", "1", "20", "1", "0", "VERTEX",
                             "10", "4", "20", "5", "0", "SEQEND", "0", "EOF"}),
       {"LINE -1,1 -4,5 @default"}},
      {"upright_plane_as_it_stands", dxfLines({"0", "CIRCLE", "10", "3", "20", "4", "40", "1", "230", "1", "0",
                                               "EOF"}),
       {"CIRCLE 3,4 r1 0>360 @default"}},
  };
  // Extrusion (0,0,-1) makes the object x axis (-1,0,0), so x is negated. The arc from 0° to 90°
  // about (10,1) becomes the one from 90° to 180° about (-10,1), and a counter-clockwise bulge
  // becomes a clockwise arc.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfFixture f;
    ASSERT_TRUE(f.read(c.dxf));
    EXPECT_EQ(describeAll(f.g), c.want);
  }
}

}  // namespace

// Curves the tolerance cannot be met on, or that stand still, cost a bounded number of points:
// a damaged file must not keep the reader busy for seconds.
TEST(DxfCurves, HopelessCurvesCostBoundedWork) {
  // The counter only tallies how many lines and arcs fit emits, keeping nothing else.
  struct Count : curvefit::Sink {
    long long lines = 0, arcs = 0;
    void line(curvefit::Pt, curvefit::Pt) override { ++lines; }
    void arc(curvefit::Pt, double, curvefit::Pt, curvefit::Pt, bool) override { ++arcs; }
  };
  for (bool arcs : {false, true}) {
    SCOPED_TRACE(arcs ? "arcs" : "lines");
    long long evaluations = 0;
    Count still;
    // The curve stands still at (5,5) over [0,1]. It must take fewer than 1000 evaluations and
    // produce no arcs.
    curvefit::fit([&](double) { ++evaluations; return curvefit::Pt{5, 5}; }, {0, 1}, 0.01, arcs, still);
    EXPECT_LT(evaluations, 1000);
    EXPECT_EQ(still.arcs, 0);
    // A curve that jumps about far more finely than any chord can follow.
    evaluations = 0;
    Count wild;
    // sin(t·1e9) swings faster than any chord can follow, so the tolerance of 0.01 cannot be met.
    // Work must still stop below three million evaluations with some output.
    curvefit::fit([&](double t) { ++evaluations; return curvefit::Pt{t * 100, std::sin(t * 1e9) * 50}; },
                  {0, 1}, 0.01, arcs, wild);
    EXPECT_LT(evaluations, 3000000);
    EXPECT_GT(wild.lines + wild.arcs, 0);
  }
  // The damaged ellipse of a fuzzed file: no major axis.
  DxfFixture f;
  // The major axis (11/21) is zero here. The ellipse yields nothing, but reading goes on, so the
  // POINT after it is the one element stored.
  ASSERT_TRUE(f.read(dxfLines({"0", "ELLIPSE", "10", "0", "20", "0", "11", "0", "21", "0", "40", "1", "41", "2.5",
                               "42", "0.625", "0", "POINT", "0", "EOF"})));
  EXPECT_EQ(f.g.elCount, 1);
}
