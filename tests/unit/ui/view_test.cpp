// The view operations: fitting, the extent rules of zoom all, zooming in and out.
#include <gtest/gtest.h>

#include "draw/nview.h"
#include "uitest.h"

namespace {

struct ViewTest : ::testing::Test {
  TestEnv t;
  NGraphic g{t.env, NGraphic::RoleCad};
};

TEST_F(ViewTest, ZoomAllExtents) {
  struct Case {
    const char* name;
    std::vector<std::array<float, 4>> lines;  // a line, or a point when both ends are equal
    float xmin, ymin, xmax, ymax;
  };
  const Case cases[] = {
      {"empty store", {}, -20, -20, 300, 200},
      {"origin always included", {{100, 100, 100, 100}}, 0, 0, 100, 100},
      {"vertical line widened by the origin", {{5, 0, 5, 50}}, 0, 0, 5, 50},
      {"point at the origin is flat both ways", {{0, 0, 0, 0}}, -10, -10, 10, 10},
      {"horizontal line through the origin", {{-30, 0, 40, 0}}, -30, -10, 40, 10},
      {"negative drawing", {{-50, -40, -10, -20}}, -50, -40, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.init();
    for (const auto& l : c.lines) {
      if (l[0] == l[2] && l[1] == l[3])
        addPoint(g, l[0], l[1]);
      else
        addLine(g, l[0], l[1], l[2], l[3]);
    }
    NView::zoomAll(g, 800, 600);
    EXPECT_FLOAT_EQ(g.xmin, c.xmin);
    EXPECT_FLOAT_EQ(g.ymin, c.ymin);
    EXPECT_FLOAT_EQ(g.xmax, c.xmax);
    EXPECT_FLOAT_EQ(g.ymax, c.ymax);
    EXPECT_GT(g.zoom, 0.0f);
  }
}

TEST_F(ViewTest, EmptyStoreFitsWithBorder) {
  NView::zoomAll(g, 800, 600);
  // 320 x 220 units: x limits (800 / 320 = 2.5 < 600 / 220), shrunk by the 40-pixel border.
  EXPECT_NEAR(g.zoom, 2.5 * (800 - 80) / 800.0, 1e-5);
  // The extent is centred: its middle maps to the window's middle.
  EXPECT_NEAR(g.worldToScreenX(140), 400, 1);
  EXPECT_NEAR(g.worldToScreenY(90), 300, 1);
  EXPECT_EQ(g.winWidth, 800);
  EXPECT_EQ(g.winHeight, 600);
}

TEST_F(ViewTest, SetViewOfADegenerateRectangleDoesNotDivideByZero) {
  NView::setView(g, 5, 5, 5, 5, 0, 400, 300);
  EXPECT_FLOAT_EQ(g.zoom, 480.0f);  // both candidates fixed, x wins
  NView::setView(g, 0, 5, 10, 5, 0, 400, 300);
  EXPECT_FLOAT_EQ(g.zoom, 40.0f);  // 400 / 10 against 640
  NView::setView(g, 0, 0, 10, 10, 0, 0, 0);
  EXPECT_FLOAT_EQ(g.zoom, 0.0f);
}

TEST_F(ViewTest, CornersInAnyOrderGiveTheSameView) {
  NView::setView(g, 0, 0, 100, 50, 10, 640, 480);
  const float z = g.zoom;
  const int ox = g.offsetX, oy = g.offsetY;
  NView::setView(g, 100, 50, 0, 0, 10, 640, 480);
  EXPECT_EQ(g.zoom, z);
  EXPECT_EQ(g.offsetX, ox);
  EXPECT_EQ(g.offsetY, oy);
  // World y grows upwards: the upper edge lies above the lower one.
  EXPECT_LT(g.worldToScreenY(50), g.worldToScreenY(0));
}

TEST_F(ViewTest, ZoomInThenOutKeepsTheScale) {
  addLine(g, 0, 0, 200, 120);
  NView::zoomAll(g, 801, 599);
  const float z = g.zoom;
  const float cx = g.screenToWorldX(400), cy = g.screenToWorldY(299);
  NView::zoomIn(g, 801, 599);
  EXPECT_NEAR(g.zoom / z, 1.5, 0.01);
  NView::zoomOut(g, 801, 599);
  EXPECT_NEAR(g.zoom / z, 1.0, 0.01);
  // The window centre stays where it was, up to a few pixels of truncation.
  EXPECT_NEAR(g.worldToScreenX(cx), 400, 3);
  EXPECT_NEAR(g.worldToScreenY(cy), 299, 3);
}

TEST_F(ViewTest, ZoomTaggedFallsBackToAll) {
  addLine(g, 0, 0, 10, 10);
  addLine(g, 50, 50, 60, 70);
  NView::zoomTagged(g, 500, 500);
  EXPECT_FLOAT_EQ(g.xmax, 60);
  EXPECT_FLOAT_EQ(g.ymax, 70);
  g.el(1).tag();
  NView::zoomTagged(g, 500, 500);
  EXPECT_FLOAT_EQ(g.xmin, 50);  // the origin is not added for tagged elements
  EXPECT_FLOAT_EQ(g.ymin, 50);
  EXPECT_FLOAT_EQ(g.xmax, 60);
}

TEST_F(ViewTest, ZoomAboutKeepsThePointUnderTheMouse) {
  addLine(g, 0, 0, 100, 100);
  NView::zoomAll(g, 600, 400);
  const float wx = g.screenToWorldX(150), wy = g.screenToWorldY(100);
  NView::zoomAbout(g, 2.0f, 150, 100, 600, 400);
  EXPECT_NEAR(g.worldToScreenX(wx), 150, 2);
  EXPECT_NEAR(g.worldToScreenY(wy), 100, 2);
  const float z = g.zoom;
  NView::pan(g, 30, -20, 600, 400);
  EXPECT_NEAR(g.zoom, z, z * 1e-4);
  EXPECT_NEAR(g.worldToScreenX(wx), 180, 2);
  EXPECT_NEAR(g.worldToScreenY(wy), 80, 2);
}

}  // namespace
