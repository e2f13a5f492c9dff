// The fixture of the snapping tests: a CAD store in a 400 x 400 window whose origin pixel is
// (200, 200), world y upward, and a snapping object on it.
#pragma once
#include <gtest/gtest.h>

#include "port/nimagedc.h"
#include "store/ngraphic.h"
#include "store/nsnap.h"
#include "testhome.h"

class SnapTest : public ::testing::Test {
 protected:
  SnapTest() : t(true) {
    t.env.ini.SnapRange = 32;
    t.env.ini.ArrowSize = 3;
    setZoom(1.0f);
  }

  void setZoom(float zoom) {
    g.zoom = zoom;
    g.offsetX = 200;
    g.offsetY = 200;
    g.winWidth = 400;
    g.winHeight = 400;
  }

  // The input of a mouse standing on a world point; the point must be a pixel's world point.
  NSnapInput at(float x, float y) {
    NSnapInput in;
    in.px = g.worldToScreenX(x);
    in.py = g.worldToScreenY(y);
    EXPECT_EQ(g.screenToWorldX(in.px), x) << "no pixel stands on x " << x;
    EXPECT_EQ(g.screenToWorldY(in.py), y) << "no pixel stands on y " << y;
    return in;
  }
  NSnapInput click(float x, float y) {
    NSnapInput in = at(x, y);
    in.click = true;
    return in;
  }

  int line(float xa, float ya, float xb, float yb) {
    g.newElement();
    g.addLine(xa, ya, xb, yb);
    return g.elLast;
  }
  int circle(float cx, float cy, float r) {
    g.newElement();
    g.addCircle(cx, cy, r, 0.0f, 0.0f, false);
    return g.elLast;
  }
  int arc(float cx, float cy, float r, float a1, float a2, bool reversed = false) {
    g.newElement();
    NElement e(&g);
    e.setArc(cx, cy, r, a1, a2, reversed, 0);
    g.addElement(e, true);
    return g.elLast;
  }
  int point(float x, float y) {
    g.newElement();
    g.addPoint(x, y);
    return g.elLast;
  }
  // "AB" in the normal font, 5 high, at (x, y); x2 and y2 of a text hold its spacing and
  // height (1 and 5), never a point of it.
  int text(float x, float y, std::uint32_t style = 0) {
    g.newElement();
    g.addText(x, y, 0, "AB", 3, style, 5.0f, 0.0f, 0.0f, 1.0f, 3.0f, 12.0f);
    return g.elLast;
  }

  TestEnv t;
  NGraphic g{t.env, NGraphic::RoleCad};
  NSnap s{g};
};

#define EXPECT_POINT(snap, ex, ey)          \
  do {                                      \
    EXPECT_NEAR((snap).snapX, (ex), 1e-3f); \
    EXPECT_NEAR((snap).snapY, (ey), 1e-3f); \
  } while (0)
