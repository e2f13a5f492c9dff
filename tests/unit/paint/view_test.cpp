#include <gtest/gtest.h>

#include "store/ngraphic.h"
#include "testhome.h"

namespace {

class View : public ::testing::Test {
 public:
  void line(float xa, float ya, float xb, float yb) {
    g.newElement();
    g.addLine(xa, ya, xb, yb);
  }
  void point(float x, float y) {
    g.newElement();
    g.addPoint(x, y);
  }
  void expectExtent(float xa, float ya, float xb, float yb) {
    EXPECT_FLOAT_EQ(g.xmin, xa);
    EXPECT_FLOAT_EQ(g.ymin, ya);
    EXPECT_FLOAT_EQ(g.xmax, xb);
    EXPECT_FLOAT_EQ(g.ymax, yb);
  }
  TestEnv t;
  NGraphic g{t.env, NGraphic::RoleCad};
};

TEST_F(View, SetViewFitsAndCentres) {
  // x allows 8 px per unit, y 6: y limits; 6 x (600 - 2 x 50) / 600 = 5.
  g.setView(0, 0, 100, 100, 50, 800, 600);
  EXPECT_FLOAT_EQ(g.zoom, 5.0f);
  EXPECT_EQ(g.winWidth, 800);
  EXPECT_EQ(g.winHeight, 600);
  EXPECT_EQ(g.offsetX, 150);
  EXPECT_EQ(g.offsetY, 550);
  EXPECT_EQ(g.worldToScreenX(100), 650);
  EXPECT_EQ(g.worldToScreenY(100), 50);

  // Pixel sizes are truncated: 5.2 px per unit is 5.1999998 as a float, 100 units 519 pixels.
  g.setView(0, 0, 100, 100, 40, 800, 600);
  EXPECT_FLOAT_EQ(g.zoom, 5.2f);
  EXPECT_EQ(g.offsetX, 140);
  EXPECT_EQ(g.offsetY, 559);

  // Corners in any order; x limits here: 10 x (800 - 80) / 800 = 9.
  g.setView(80, 20, 0, -10, 40, 800, 600);
  EXPECT_FLOAT_EQ(g.zoom, 9.0f);
  EXPECT_EQ(g.offsetX, 40);
  EXPECT_EQ(g.offsetY, 300 + 45);
}

TEST_F(View, SetViewDegenerateInputs) {
  // A zero-width rectangle uses 480 for x; y (H / 0 ... 640) then limits whatever is smaller.
  g.setView(5, 0, 5, 10, 0, 100, 100);
  EXPECT_FLOAT_EQ(g.zoom, 10.0f);
  g.setView(5, 5, 5, 5, 0, 1000, 1000);
  EXPECT_FLOAT_EQ(g.zoom, 480.0f);
  // A border wider than the window gives a negative scale, turned positive.
  g.setView(0, 0, 10, 10, 40, 50, 50);
  EXPECT_FLOAT_EQ(g.zoom, 5.0f * 30.0f / 50.0f);
  // A window of no size: no division by zero.
  g.setView(0, 0, 10, 10, 40, 0, 0);
  EXPECT_FLOAT_EQ(g.zoom, 0.0f);
}

TEST_F(View, ZoomAllExtentRules) {
  struct Case {
    const char* name;
    void (*fill)(View&);
    float xa, ya, xb, yb;
  };
  const Case cases[] = {
      {"empty store", [](View&) {}, -20, -20, 300, 200},
      {"origin always inside", [](View& v) { v.point(100, 100); }, 0, 0, 100, 100},
      {"vertical line keeps the origin's width", [](View& v) { v.line(5, 0, 5, 50); }, 0, 0, 5, 50},
      {"point at the origin is widened", [](View& v) { v.point(0, 0); }, -10, -10, 10, 10},
      {"flat in y only", [](View& v) { v.line(0, 0, 40, 0); }, 0, -10, 40, 10},
      {"negative side", [](View& v) { v.line(-30, -20, -10, -5); }, -30, -20, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.init();
    c.fill(*this);
    g.zoomAll(800, 600);
    expectExtent(c.xa, c.ya, c.xb, c.yb);
  }
}

TEST_F(View, ZoomAllSkipsHiddenElementsAndUsesTheGivenSize) {
  line(0, 0, 10, 10);
  line(0, 0, 500, 500);
  g.el(1).flags &= ~VISIBLE;
  g.zoomAll(400, 300);
  expectExtent(0, 0, 10, 10);
  EXPECT_EQ(g.winWidth, 400);
  EXPECT_EQ(g.winHeight, 300);
  // 300 / 10 x (300 - 80) / 300 = 22
  EXPECT_FLOAT_EQ(g.zoom, 22.0f);
  g.winWidth = 800, g.winHeight = 600;
  g.zoomAll();
  EXPECT_EQ(g.winWidth, 800);
}

TEST_F(View, ZoomTagged) {
  line(0, 0, 10, 10);
  line(50, 60, 70, 65);
  g.el(1).tag();
  g.zoomTagged(800, 600);
  expectExtent(50, 60, 70, 65);  // without the origin
  g.el(1).untag();
  g.zoomTagged(800, 600);
  expectExtent(0, 0, 70, 65);    // nothing tagged: zoom to all
}

}  // namespace
