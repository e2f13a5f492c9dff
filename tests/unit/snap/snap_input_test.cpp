// Grid snapping, typed cartesian and polar coordinates, and the three constraints.
#include <cmath>

#include "snaptest.h"

namespace {

// Ties at exactly half a step go to the lower multiple, for negative values as well: 15 by 10
// gives 10 but -15 gives -20, and 0.25 by 0.5 gives 0.
TEST(SnapGrid, NearestMultipleTiesGoDown) {
  struct Case {
    double v, step, expected;
  } cases[] = {
      {14.9, 10, 10},  {15.0, 10, 10},   {15.1, 10, 20},   {-14.9, 10, -10},
      {-15.0, 10, -20}, {-15.1, 10, -20}, {0.0, 10, 0},     {4.99, 10, 0},
      {25.0, 10, 20},  {35.0, 10, 30},   {1e-9, 10, 0},    {-5.0, 10, -10},
      {0.25, 0.5, 0},  {0.75, 0.5, 0.5}, {31999, 1000, 32000},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(NSnap::gridValue(c.v, c.step), c.expected) << c.v << " by " << c.step;
}

TEST_F(SnapTest, GridStepFollowsThePainter) {
  // gridX 0.01 at zoom 1: 0.01, 0.1, 1 span fewer than 6 pixels, 10 spans 10: the step is 10.
  struct Case {
    float gridX, gridY, zoom, wx, wy, ex, ey;
  } cases[] = {
      {0.01f, 0.01f, 1, 14.9f, 15.1f, 10, 20},
      {0.01f, 0.01f, 1, 15.0f, -15.0f, 10, -20},
      {0.01f, 0.01f, 1, -14.9f, -15.1f, -10, -20},
      {0.01f, 0.01f, 20, 2.5f, 2.6f, 2, 3},         // 1 spans 20 pixels
      {0.01f, 0.5f, 1, 0.3f, 24.9f, 0, 0},          // y: 0.5, 5, 50
      {0.01f, 0.5f, 1, 0.3f, 25.1f, 0, 50},
      {0.01f, 0.01f, 1e-6f, 600, -499, 1000, 0},    // at most 100000 times the spacing
      {0.25f, 0.25f, 40, 0.13f, 0.12f, 0.25f, 0},
  };
  for (const Case& c : cases) {
    // Each case writes the spacing and zoom into the shared store before gridPoint reads them, and
    // the x and y steps are chosen separately from gridX and gridY.
    g.gridX = c.gridX, g.gridY = c.gridY, g.zoom = c.zoom;
    float x, y;
    s.gridPoint(c.wx, c.wy, x, y);
    EXPECT_FLOAT_EQ(x, c.ex) << c.wx << " at zoom " << c.zoom;
    EXPECT_FLOAT_EQ(y, c.ey) << c.wy << " at zoom " << c.zoom;
  }
}

// The fixture's spacing and zoom make the step 10 here, so the half-step ties at 15 and -15 go to
// 10 and -20.
TEST_F(SnapTest, GridModeSnapsTheMouse) {
  s.SetMode(NSnap::Grid);
  struct Case {
    float mx, my, ex, ey;
  } cases[] = {{15, 15, 10, 10}, {16, -15, 20, -20}, {-16, 4, -20, 0}, {-4, 6, 0, 10}};
  for (const Case& c : cases) {
    EXPECT_TRUE(s.Snap(nullptr, at(c.mx, c.my)));
    EXPECT_EQ(s.snapX, c.ex);
    EXPECT_EQ(s.snapY, c.ey);
  }
  // Without a usable spacing the point stays free.
  g.gridX = 0;
  EXPECT_TRUE(s.Snap(nullptr, at(15, 15)));
  EXPECT_EQ(s.snapX, 15.0f);
  // Only gridX was cleared, so y still snaps with its own spacing and 15 goes down to 10 by the
  // tie rule.
  EXPECT_EQ(s.snapY, 10.0f);
}

TEST_F(SnapTest, TypedCoordinates) {
  // Relative input is measured from this zero point, so relative x 10 gives 15 and relative y -2
  // gives 3.
  g.relZeroX = 5, g.relZeroY = 5;
  constexpr float E = NSnapInput::Empty;
  struct Case {
    const char* name;
    bool cartesian, absolute;
    float f1, f2, mx, my, ex, ey;
  } cases[] = {
      {"x only, relative", true, false, 10, E, 3, 4, 15, 4},
      {"y only, relative", true, false, E, -2, 3, 4, 3, 3},
      {"both, absolute", true, true, 10, 7, 3, 4, 10, 7},
      {"nothing typed", true, false, E, E, 3, 4, 3, 4},
      {"polar, both, absolute", false, true, 90, 10, 3, 4, 0, 10},
      {"polar, angle only", false, true, 90, E, 3, 4, 0, 5},
      {"polar, distance only", false, true, E, 10, 3, 4, 6, 8},
      {"polar, relative", false, false, 180, 2, 3, 4, 3, 5},
      {"polar, relative, angle only", false, false, 0, E, 8, 9, 10, 5},
  };
  // A field left Empty takes its value from the mouse. For polar input, angle 90 alone keeps the
  // mouse's distance 5 from the origin and gives (0, 5). Distance 10 alone keeps the direction of
  // (3, 4) and gives (6, 8). Relative 180 by 2 from (5, 5) gives (3, 5).
  for (const Case& c : cases) {
    NSnapInput in = at(c.mx, c.my);
    in.cartesianInput = c.cartesian;
    in.absoluteInput = c.absolute;
    in.field1 = c.f1;
    in.field2 = c.f2;
    EXPECT_TRUE(s.Snap(nullptr, in)) << c.name;
    EXPECT_NEAR(s.snapX, c.ex, 1e-4) << c.name;
    EXPECT_NEAR(s.snapY, c.ey, 1e-4) << c.name;
  }
}

TEST_F(SnapTest, TypedCoordinatesReplaceTheSnappedPoint) {
  line(0, 0, 10, 0);
  s.SetMode(NSnap::EndPoint);
  // The end point (10, 0) is found first; the typed absolute y then replaces only its y, giving
  // (10, 3) and not the mouse's x.
  NSnapInput in = at(9, 1);
  in.field2 = 3;
  in.absoluteInput = true;
  EXPECT_TRUE(s.Snap(nullptr, in));
  EXPECT_POINT(s, 10, 3);
}

TEST_F(SnapTest, AngleStepConstraint) {
  s.refX = 0, s.refY = 0;
  s.constraint = 1;
  struct Case {
    float step, mx, my, ex, ey;
  } cases[] = {
      {45, 10, 3, 10, 0},
      {45, 3, 10, 0, 10},
      {45, 10, 9, 10, 10},   // 45 degrees, x kept
      {45, 9, 10, 10, 10},   // the cursor lies nearer the vertical: y kept
      {45, -10, -3, -10, 0},
      {45, 2, -10, 0, -10},
      {30, 10, 5, 10, 5.7735f},  // 30 degrees: x kept, y = 10 tan 30
  };
  for (const Case& c : cases) {
    s.angleStep = c.step;
    NSnapInput in = at(c.mx, c.my);
    // The constraint acts only with Ctrl held. The angle from the reference to the cursor rounds
    // to a multiple of the step, and the coordinate along the nearer axis is kept.
    in.ctrlHeld = true;
    EXPECT_TRUE(s.Snap(nullptr, in));
    EXPECT_NEAR(s.snapX, c.ex, 1e-3) << c.mx << "," << c.my << " step " << c.step;
    EXPECT_NEAR(s.snapY, c.ey, 1e-3) << c.mx << "," << c.my << " step " << c.step;
  }
}

TEST_F(SnapTest, ConstraintsFromAReferencePoint) {
  struct Case {
    const char* name;
    int constraint;
    float rx, ry, fixed, mx, my, ex, ey;
  } cases[] = {
      {"diagonal, x kept", 2, 0, 0, 0, 10, 3, 10, 10},
      {"diagonal, y kept", 2, 0, 0, 0, 3, 10, 10, 10},
      {"diagonal down left", 2, 0, 0, 0, -10, -8, -10, -10},
      {"diagonal from elsewhere", 2, 5, 5, 0, 15, 6, 15, 15},
      {"angle steps from elsewhere", 1, 5, 5, 0, 15, 6, 15, 5},
      {"onto 30 degrees", 3, 0, 0, 30, 10, 0, 7.5f, 4.3301270f},
      {"onto 90 degrees", 3, 2, 3, 90, 7, 8, 2, 8},
      {"onto 0 degrees, below", 3, 2, 3, 0, 7, -8, 7, 3},
      {"none", 0, 0, 0, 0, 7, 8, 7, 8},
  };
  // Constraint 3 drops the mouse onto the line from the reference in fixedDirection. For (10, 0)
  // onto 30 degrees, the distance along is 10 cos 30 = 8.66, which gives (7.5, 4.33).
  for (const Case& c : cases) {
    s.constraint = c.constraint;
    s.refX = c.rx, s.refY = c.ry;
    s.fixedDirection = c.fixed;
    NSnapInput in = at(c.mx, c.my);
    in.ctrlHeld = true;
    EXPECT_TRUE(s.Snap(nullptr, in)) << c.name;
    EXPECT_NEAR(s.snapX, c.ex, 1e-3) << c.name;
    EXPECT_NEAR(s.snapY, c.ey, 1e-3) << c.name;
  }
}

TEST_F(SnapTest, ConstraintNeedsCtrlOrForceAndNoTypedValue) {
  s.refX = 0, s.refY = 0;
  s.constraint = 1;
  NSnapInput in = at(10, 3);
  EXPECT_TRUE(s.Snap(nullptr, in));
  EXPECT_POINT(s, 10, 3);  // no Ctrl
  in.ctrlHeld = true;
  in.field1 = 20;
  in.absoluteInput = true;
  EXPECT_TRUE(s.Snap(nullptr, in));
  EXPECT_POINT(s, 20, 3);  // a typed value turns the constraint off
  // The force flag stays set for the next call, so the point is still constrained after Ctrl is
  // released and gives (10, 0).
  s.forceConstraint = true;
  EXPECT_TRUE(s.Snap(nullptr, in));
  EXPECT_POINT(s, 20, 0);  // forced: applied to the typed point too
  in.ctrlHeld = false;
  in.field1 = NSnapInput::Empty;
  EXPECT_TRUE(s.Snap(nullptr, in));
  EXPECT_POINT(s, 10, 0);
  // A reset clears the constraint.
  s.forceConstraint = false;
  s.Reset();
  EXPECT_EQ(s.constraint, 0);
}

TEST_F(SnapTest, NoPointStaysNoPoint) {
  // A mode that finds no point is not turned into one by a half-typed polar value or a
  // constraint.
  point(0, 0);
  s.SetMode(NSnap::AtDistance);  // a point has no distance along it
  NSnapInput in = at(1, 1);
  EXPECT_FALSE(s.Snap(nullptr, in));
  in.cartesianInput = false;
  in.field1 = 45;
  EXPECT_FALSE(s.Snap(nullptr, in));
  in.field1 = NSnapInput::Empty;
  s.constraint = 1;
  s.forceConstraint = true;
  EXPECT_FALSE(s.Snap(nullptr, in));
  // A failed Snap leaves snapX at NoPoint, even with the constraint forced.
  EXPECT_EQ(s.snapX, NSnap::NoPoint);
  // Both polar values typed: a point.
  in.field1 = 0;
  in.field2 = 4;
  in.absoluteInput = true;
  s.forceConstraint = false;
  EXPECT_TRUE(s.Snap(nullptr, in));
  EXPECT_POINT(s, 4, 0);
}

}  // namespace
