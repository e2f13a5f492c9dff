// The snap modes on small drawings: which point each mode takes, the range edge, ties, start
// before end, texts, the intersection searches and the two-step machine of mode 1006.
#include <cmath>
#include <vector>

#include "fonts/ntext.h"
#include "snaptest.h"

namespace {

constexpr float R2 = 0.70710678f;

TEST_F(SnapTest, FreeModeAndUnknownIdsGiveTheMousePoint) {
  line(0, 0, 10, 0);
  for (int id : {1000, 1, 999, 1011, 1500}) {
    s.SetMode(id);
    EXPECT_TRUE(s.Snap(nullptr, at(7, -3))) << id;
    EXPECT_EQ(s.snapX, 7.0f);
    EXPECT_EQ(s.snapY, -3.0f);
  }
}

TEST_F(SnapTest, EndPointRangeIsStrict) {
  // SnapRange 32 at zoom 2 is 16 units: an end point 16 units away is not taken.
  setZoom(2.0f);
  line(0, 0, 100, 0);
  s.SetMode(NSnap::EndPoint);
  EXPECT_FLOAT_EQ(s.snapRange(), 16.0f);
  struct Case {
    float mx, my, ex, ey;
    int picked;
  } cases[] = {
      {-16.0f, 0.0f, -16.0f, 0.0f, -1}, {-15.5f, 0.0f, 0.0f, 0.0f, 0},
      {0.0f, 16.0f, 0.0f, 16.0f, -1},   {0.0f, 15.5f, 0.0f, 0.0f, 0},
      {116.0f, 0.0f, 116.0f, 0.0f, -1}, {115.5f, 0.0f, 100.0f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(s.Snap(nullptr, at(c.mx, c.my)));
    EXPECT_EQ(s.snapX, c.ex) << c.mx << "," << c.my;
    EXPECT_EQ(s.snapY, c.ey) << c.mx << "," << c.my;
    EXPECT_EQ(s.pickedIndex, c.picked);
  }
}

TEST_F(SnapTest, EndPointTiesGoToTheLowerIndexThenToTheStart) {
  struct Line {
    float xa, ya, xb, yb;
    bool hidden;
  };
  struct Case {
    const char* name;
    std::vector<Line> lines;
    float mx, my, ex, ey;
  } cases[] = {
      {"lower index wins", {{10, 0, 50, 0, false}, {-50, 0, -10, 0, false}}, 0, 0, 10, 0},
      {"order swapped", {{-50, 0, -10, 0, false}, {10, 0, 50, 0, false}}, 0, 0, -10, 0},
      {"start before end", {{-5, 0, 5, 0, false}}, 0, 3, -5, 0},
      {"start before end, reversed", {{5, 0, -5, 0, false}}, 0, 3, 5, 0},
      {"nearer beats lower index", {{20, 0, 60, 0, false}, {3, 0, 3, 40, false}}, 0, 0, 3, 0},
      {"hidden elements are passed over", {{1, 0, 40, 40, true}, {5, 0, 60, 0, false}}, 0, 0, 5, 0},
  };
  s.SetMode(NSnap::EndPoint);
  for (const Case& c : cases) {
    g.init();
    setZoom(1.0f);
    for (const Line& l : c.lines) {
      int i = line(l.xa, l.ya, l.xb, l.yb);
      if (l.hidden) g.el(i).flags &= ~VISIBLE;
    }
    EXPECT_TRUE(s.Snap(nullptr, at(c.mx, c.my))) << c.name;
    EXPECT_EQ(s.snapX, c.ex) << c.name;
    EXPECT_EQ(s.snapY, c.ey) << c.name;
  }
}

TEST_F(SnapTest, TextsOfferOnlyTheirInsertionPoint) {
  text(50, 50);
  s.SetMode(NSnap::EndPoint);
  EXPECT_TRUE(s.Snap(nullptr, at(52, 53)));
  EXPECT_POINT(s, 50, 50);
  // x2, y2 of a text are its spacing and height (1, 5): no point there.
  EXPECT_TRUE(s.Snap(nullptr, at(3, 7)));
  EXPECT_POINT(s, 3, 7);
}

TEST_F(SnapTest, ArrowMarkerPointsAwayFromTheElementAtTheSnappedEnd) {
  line(0, 0, 10, 0);
  arc(100, 0, 10, 0, 90);        // counter-clockwise from (110, 0) to (100, 10)
  arc(200, 0, 10, 90, 0, true);  // clockwise from (200, 10) to (210, 0)
  s.SetMode(NSnap::EndPoint);
  struct Case {
    float mx, my, ex, ey, direction;
  } cases[] = {
      {-1, 0, 0, 0, 180},     {11, 0, 10, 0, 0},        // the line runs along +x
      {111, 0, 110, 0, 270},  {100, 11, 100, 10, 180},  // ccw: up at the start, left at the end
      {200, 11, 200, 10, 180}, {211, 0, 210, 0, 270},   // cw: right at the start, down at the end
  };
  for (const Case& c : cases) {
    NSnapInput in = at(c.mx, c.my);
    in.arrowMarker = true;
    EXPECT_TRUE(s.Snap(nullptr, in));
    EXPECT_POINT(s, c.ex, c.ey);
    EXPECT_NEAR(s.markerDirection, c.direction, 1e-3) << c.mx << "," << c.my;
  }
}

// The text's extent, and a pixel's world point strictly inside it near its middle.
struct TextBox {
  float xa, ya, xb, yb, mx, my;
};
TextBox textBox(const NGraphic& g, int index) {
  TextBox b;
  TextExtent(g.el(index), b.xa, b.ya, b.xb, b.yb);
  b.mx = g.screenToWorldX(g.worldToScreenX((b.xa + b.xb) / 2));
  b.my = g.screenToWorldY(g.worldToScreenY((b.ya + b.yb) / 2));
  return b;
}

TEST_F(SnapTest, CentreOfEveryKind) {
  struct Case {
    const char* name;
    int kind;  // 0 line, 1 circle, 2 arc, 3 point
    float mx, my, ex, ey;
  } cases[] = {
      {"line: its middle", 0, 2, 1, 5, 2},
      {"circle: its centre", 1, 0, 11, 0, 0},
      {"arc: its centre", 2, 8, 7, 0, 0},
      {"point: itself", 3, 5, 5, 3, 4},
  };
  s.SetMode(NSnap::Centre);
  for (const Case& c : cases) {
    g.init();
    setZoom(1.0f);
    if (c.kind == 0) line(0, 0, 10, 4);
    if (c.kind == 1) circle(0, 0, 10);
    if (c.kind == 2) arc(0, 0, 10, 0, 90);
    if (c.kind == 3) point(3, 4);
    EXPECT_TRUE(s.Snap(nullptr, at(c.mx, c.my))) << c.name;
    EXPECT_POINT(s, c.ex, c.ey);
  }
  // A text: the middle of its extent; centred or round texts: the insertion point.
  g.init();
  setZoom(4.0f);
  const int plain = text(50, 50);
  TextBox b = textBox(g, plain);
  EXPECT_TRUE(s.Snap(nullptr, at(b.mx, b.my)));
  EXPECT_POINT(s, (b.xa + b.xb) / 2, (b.ya + b.yb) / 2);
  g.el(plain).flags |= CENTER;
  b = textBox(g, plain);
  EXPECT_TRUE(s.Snap(nullptr, at(b.mx, b.my)));
  EXPECT_POINT(s, 50, 50);
}

TEST_F(SnapTest, MiddleAlongThePath) {
  struct Case {
    const char* name;
    int kind;  // 0 line, 1 circle, 2 ccw arc 0..90, 3 cw arc 90..0, 4 ccw arc 90..0, 5 point
    float mx, my, ex, ey;
  } cases[] = {
      {"line", 0, 2, 1, 5, 2},
      {"circle: half a turn from 0", 1, 0, 11, -10, 0},
      {"quarter arc", 2, 8, 7, 10 * R2, 10 * R2},
      {"the same quarter clockwise", 3, 8, 7, 10 * R2, 10 * R2},
      {"three quarters from 90", 4, -7, -8, -10 * R2, -10 * R2},
      {"point", 5, 5, 5, 3, 4},
  };
  s.SetMode(NSnap::Middle);
  for (const Case& c : cases) {
    g.init();
    setZoom(1.0f);
    if (c.kind == 0) line(0, 0, 10, 4);
    if (c.kind == 1) circle(0, 0, 10);
    if (c.kind == 2) arc(0, 0, 10, 0, 90);
    if (c.kind == 3) arc(0, 0, 10, 90, 0, true);
    if (c.kind == 4) arc(0, 0, 10, 90, 0);
    if (c.kind == 5) point(3, 4);
    EXPECT_TRUE(s.Snap(nullptr, at(c.mx, c.my))) << c.name;
    EXPECT_POINT(s, c.ex, c.ey);
  }
  g.init();
  setZoom(4.0f);
  TextBox b = textBox(g, text(50, 50));
  EXPECT_TRUE(s.Snap(nullptr, at(b.mx, b.my)));
  EXPECT_POINT(s, 50, 50);
}

TEST_F(SnapTest, AtADistanceFromTheNearerEnd) {
  line(0, 0, 10, 0);
  const int arcIndex = arc(100, 0, 10, 0, 90);
  point(200, 0);
  s.SetMode(NSnap::AtDistance);
  s.snapDistance = 2.0f;
  struct Case {
    float mx, my;
    bool ok;
    float ex, ey;
  } cases[] = {
      {3, 1, true, 2, 0},
      {8, 1, true, 8, 0},
      {5, 1, true, 2, 0},            // both ends as near: from the start
      {201, 1, false, 32000, 32000},  // a point has no distance along it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.Snap(nullptr, at(c.mx, c.my)), c.ok) << c.mx;
    EXPECT_POINT(s, c.ex, c.ey);
  }
  // Along an arc of radius 10: 10 pi / 18 is 10 degrees.
  s.snapDistance = 10.0f * 3.14159265f / 18.0f;
  EXPECT_TRUE(s.Snap(nullptr, at(109, 3)));
  EXPECT_EQ(s.pickedIndex, arcIndex);
  EXPECT_POINT(s, 100 + 10 * std::cos(0.17453293f), 10 * std::sin(0.17453293f));
}

TEST_F(SnapTest, NearestPointOnTheElement) {
  struct Case {
    const char* name;
    int kind;  // 0 line, 1 circle, 2 arc
    float mx, my, ex, ey;
  } cases[] = {
      {"foot on a line", 0, 4, 3, 4, 0},
      {"beyond the line's end nothing is near", 0, 13, 1, 13, 1},
      {"on a circle", 1, 0, 12, 0, 10},
      {"on an arc", 2, 12, 12, 10 * R2, 10 * R2},
  };
  s.SetMode(NSnap::Nearest);
  for (const Case& c : cases) {
    g.init();
    setZoom(1.0f);
    if (c.kind == 0) line(0, 0, 10, 0);
    if (c.kind == 1) circle(0, 0, 10);
    if (c.kind == 2) arc(0, 0, 10, 0, 90);
    EXPECT_TRUE(s.Snap(nullptr, at(c.mx, c.my))) << c.name;
    EXPECT_POINT(s, c.ex, c.ey);
  }
}

TEST_F(SnapTest, EndOrMiddleTakesTheNearerEndOnATie) {
  setZoom(2.0f);
  line(0, 0, 10, 0);
  s.SetMode(NSnap::EndOrMiddle);
  struct Case {
    float mx, my, ex, ey;
  } cases[] = {{6, 1, 5, 0}, {9, 1, 10, 0}, {7.5f, 2, 10, 0}, {-1, -1, 0, 0}, {100, 100, 100, 100}};
  for (const Case& c : cases) {
    EXPECT_TRUE(s.Snap(nullptr, at(c.mx, c.my)));
    EXPECT_POINT(s, c.ex, c.ey);
  }
}

TEST_F(SnapTest, CandidatePoints) {
  s.SetMode(NSnap::Candidate);
  EXPECT_TRUE(s.AddCandidate(0, 0));
  EXPECT_TRUE(s.AddCandidate(5, 0));
  EXPECT_TRUE(s.AddCandidate(0, 5));
  struct Case {
    float mx, my;
    int index;
    float ex, ey;
  } cases[] = {{4, 1, 1, 5, 0}, {1, 4, 2, 0, 5}, {0, 2, 0, 0, 0}, {100, 100, -1, 100, 100}};
  for (const Case& c : cases) {
    EXPECT_TRUE(s.Snap(nullptr, at(c.mx, c.my)));
    EXPECT_EQ(s.candidateIndex, c.index) << c.mx << "," << c.my;
    EXPECT_POINT(s, c.ex, c.ey);
  }
  // Three candidates equally near: the first one.
  s.ClearCandidates();
  s.AddCandidate(2, 0);
  s.AddCandidate(0, 2);
  s.AddCandidate(-2, 0);
  EXPECT_TRUE(s.Snap(nullptr, at(0, 0)));
  EXPECT_EQ(s.candidateIndex, 0);
  s.ClearCandidates();
  for (int k = 0; k < NSnap::MaxCandidates; ++k) EXPECT_TRUE(s.AddCandidate(k, 0));
  EXPECT_FALSE(s.AddCandidate(99, 0));
  EXPECT_EQ(s.candidateCount, 16);
}

TEST_F(SnapTest, ElementModesOnAnEmptyStoreGiveTheFreePoint) {
  for (int id = NSnap::EndPoint; id <= NSnap::Candidate; ++id) {
    if (id == NSnap::Grid) continue;
    s.SetMode(id);
    EXPECT_TRUE(s.Snap(nullptr, at(7, 3))) << id;
    EXPECT_POINT(s, 7, 3);
  }
}

TEST_F(SnapTest, PickElementHonoursKindsSkipAndRange) {
  setZoom(2.0f);  // the range is 16 units
  const int l = line(60, 0, 160, 0);
  const int c = circle(-10, 0, 5);
  const int p = point(2, -1);
  auto pick = [&](float x, float y, int mask, int skip) {
    NSnapInput in = at(x, y);
    const bool found = s.PickElement(nullptr, in.px, in.py, false, mask, skip);
    EXPECT_EQ(found, s.pickedIndex >= 0);
    return s.pickedIndex;
  };
  EXPECT_EQ(pick(2, -1, NSnap::AnyKind, NSnap::NoSkip), p);   // distance 0
  EXPECT_EQ(pick(2, -1, LINE | CIRCLE, NSnap::NoSkip), c);    // the circle 7.04 away
  EXPECT_EQ(pick(2, -1, NSnap::AnyKind, p), c);
  EXPECT_EQ(pick(2, -1, LINE, NSnap::NoSkip), -1);  // beyond the line's start: not near it
  EXPECT_EQ(pick(60, 15.5f, NSnap::AnyKind, NSnap::NoSkip), l);
  EXPECT_EQ(pick(60, 16, NSnap::AnyKind, NSnap::NoSkip), -1);  // exactly the range: not taken
  EXPECT_EQ(pick(-10, 5.5f, NSnap::AnyKind, NSnap::NoSkip), c);
  EXPECT_EQ(pick(-10, 5.5f, TEXT, NSnap::NoSkip), -1);
}

TEST_F(SnapTest, HelpMessages) {
  struct Case {
    int mode, step, message;
  } cases[] = {{1000, 0, 32}, {1001, 0, 33}, {1002, 0, 34}, {1003, 0, 308}, {1004, 0, 35},
               {1005, 0, 36}, {1006, 0, 37}, {1006, 1, 38}, {1007, 0, 45},  {1008, 0, 49},
               {1009, 0, 309}, {1010, 0, 311}, {7, 0, 32}};
  for (const Case& c : cases) EXPECT_EQ(NSnap::HelpMessage(c.mode, c.step), c.message) << c.mode;
  s.SetMode(NSnap::TwoElements);
  s.SetStep(1);
  EXPECT_EQ(s.HelpMessage(), 38);
  s.SetMode(NSnap::TwoElements);  // choosing a mode always starts at step 0
  EXPECT_EQ(s.step, 0);
  EXPECT_EQ(s.HelpMessage(), 37);
}

// ---- intersections

TEST_F(SnapTest, IntersectionNearestToTheMouseWithinTheElementsReach) {
  line(0, 0, 100, 100);
  line(0, 100, 100, 0);
  line(0, 40, 100, 40);  // crosses both at (40, 40) and (60, 40)
  point(50, 50);
  s.SetMode(NSnap::Intersection);
  struct Case {
    float mx, my, ex, ey;
  } cases[] = {
      {52, 53, 50, 50},
      {45, 41, 40, 40},
      {57, 41, 60, 40},
      {80, 70, 50, 50},    // the point found lies farther than the range: not limited
      {150, 40, 150, 40},  // beyond every extent grown by the range: free
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(s.Snap(nullptr, at(c.mx, c.my)));
    EXPECT_POINT(s, c.ex, c.ey);
  }
}

TEST_F(SnapTest, IntersectionTieGoesToTheFirstPointFound) {
  // A circle and a line through its centre meet at (10, 0) (point 1 of the line-circle
  // construction) and (-10, 0), both as far from (0, 5).
  circle(0, 0, 10);
  line(-20, 0, 20, 0);
  s.SetMode(NSnap::Intersection);
  EXPECT_TRUE(s.Snap(nullptr, at(0, 5)));
  EXPECT_POINT(s, 10, 0);
}

TEST_F(SnapTest, IntersectionGivesWayToANewerMouseMove) {
  // A star of four lines through (50, 50): every pair meets there.
  line(0, 50, 100, 50);
  line(50, 0, 50, 100);
  line(0, 0, 100, 100);
  line(0, 100, 100, 0);
  s.SetMode(NSnap::Intersection);
  for (bool indexed : {true, false}) {
    s.useIndex = indexed;
    // Stopped before anything was found: the free point.
    s.snapX = 30, s.snapY = 30;
    NSnapInput in = at(51, 52);
    in.interrupted = [] { return true; };
    EXPECT_TRUE(s.Snap(nullptr, in));
    EXPECT_POINT(s, 51, 52);
    // Stopped after two elements, when their crossing has been found: the previous call's
    // point stands.
    int polls = 0;
    s.snapX = 30, s.snapY = 30;
    in.interrupted = [&] { return ++polls > 2; };
    EXPECT_TRUE(s.Snap(nullptr, in));
    EXPECT_POINT(s, 30, 30);
    // After a reset there is no previous point: the crossing found so far.
    s.Reset();
    polls = 0;
    EXPECT_TRUE(s.Snap(nullptr, in));
    EXPECT_POINT(s, 50, 50);
    // A click is never interrupted.
    in.click = true;
    polls = 0;
    s.snapX = 30, s.snapY = 30;
    EXPECT_TRUE(s.Snap(nullptr, in));
    EXPECT_POINT(s, 50, 50);
    EXPECT_EQ(polls, 0);
  }
}

TEST_F(SnapTest, IntersectionOnOneElementOnly) {
  line(0, 0, 100, 100);
  const int b = line(0, 100, 100, 0);
  line(0, 40, 100, 40);
  s.SetMode(NSnap::Intersection);
  NSnapInput in = at(52, 53);
  in.onlyElement = 2;  // the horizontal line: its crossings only
  EXPECT_TRUE(s.Snap(nullptr, in));
  EXPECT_POINT(s, 60, 40);
  in.onlyElement = b;
  EXPECT_TRUE(s.Snap(nullptr, in));
  EXPECT_POINT(s, 50, 50);
}

// ---- two picked elements

TEST_F(SnapTest, TwoElementsMachine) {
  const int a = line(0, 0, 10, 0);    // extended, meets b's extension at (20, 0)
  const int b = line(20, 5, 20, 40);
  s.SetMode(NSnap::TwoElements);
  EXPECT_FALSE(s.Snap(nullptr, at(5, 1)));  // hovering over the first element: no point
  EXPECT_EQ(s.step, 0);
  EXPECT_FALSE(s.Snap(nullptr, click(5, 1)));
  EXPECT_EQ(s.step, 1);
  EXPECT_EQ(s.HelpMessage(), 38);
  EXPECT_TRUE(s.firstElement.equals(&g.el(a)));
  EXPECT_TRUE(s.Snap(nullptr, at(21, 20)));  // the elements do not touch
  EXPECT_POINT(s, 20, 0);
  EXPECT_EQ(s.pickedIndex, b);
  EXPECT_TRUE(s.Snap(nullptr, click(21, 20)));
  EXPECT_POINT(s, 20, 0);
  EXPECT_EQ(s.step, 0);
}

TEST_F(SnapTest, TwoElementsAClickBesideEveryElementGivesNoPoint) {
  line(0, 0, 10, 0);
  line(20, 5, 20, 40);
  s.SetMode(NSnap::TwoElements);
  // An earlier call left a point behind; the click must not hand it out again.
  EXPECT_TRUE(s.Snap(nullptr, at(100, 100)));  // a move beside everything: the free point
  EXPECT_POINT(s, 100, 100);
  EXPECT_FALSE(s.Snap(nullptr, click(100, 100)));
  EXPECT_EQ(s.step, 0);
  // In step 1 as well; the first element stays picked.
  EXPECT_FALSE(s.Snap(nullptr, click(5, 1)));
  EXPECT_FALSE(s.Snap(nullptr, click(100, 100)));
  EXPECT_EQ(s.step, 1);
  EXPECT_TRUE(s.Snap(nullptr, click(21, 20)));
  EXPECT_POINT(s, 20, 0);
}

TEST_F(SnapTest, TwoElementsOtherCases) {
  line(0, 0, 10, 0);
  line(0, 5, 10, 5);  // parallel to the first
  circle(50, 0, 10);
  s.SetMode(NSnap::TwoElements);
  s.Snap(nullptr, click(5, 1));
  EXPECT_TRUE(s.Snap(nullptr, at(5, 6)));  // parallel lines: the free point
  EXPECT_POINT(s, 5, 6);
  // The first line meets the circle at (40, 0) and (60, 0): the one nearer to the mouse.
  EXPECT_TRUE(s.Snap(nullptr, at(58, 9)));
  EXPECT_POINT(s, 60, 0);
  EXPECT_TRUE(s.Snap(nullptr, at(42, 9)));
  EXPECT_POINT(s, 40, 0);
  // Picking another mode starts again at step 0.
  s.SetMode(NSnap::TwoElements);
  EXPECT_EQ(s.step, 0);
}

}  // namespace
