/*
 * Tests how NGraphic paints the elements of a CAD store onto NImageDc and NRecordDc surfaces. The
 * PainterTest fixture sets zoom 1 and the origin pixel to (20, 100), with world y upward, so world
 * (x, y) lands on pixel (20 + x, 100 - y). Fixture helpers append an element and return its index.
 * The tests then paint that element through paintElement, paintStyled, paintIndex, xorLine, the
 * drag preview or the markers, and inspect pixels, penColor and the dc's raster operation. The
 * Drag fixture fills the drag buffer with vertical line records, and several tests check that
 * not-xor drawing done twice restores a noisy picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "paint_support.h"
#include "port/ndc.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;
using Painter = PainterTest;

TEST_F(Painter, SelectPenKeepsPenColorAndMapsToTheEightPens) {
  NRecordDc rec;
  struct Case {
    const char* name;
    NColor wanted, pen;
  };
  const Case cases[] = {
      {"black", NColors::Black, NColors::Black},
      {"light red", NColors::LightRed, NColors::LightRed},
      {"light magenta", NColors::LightMagenta, NColors::LightMagenta},
      {"grey draws with the light grey pen", NColors::Grey, NColors::LightGrey},
      {"light grey has its own pen", NColors::LightGrey, NColors::LightGrey},
      {"yellow has no pen: the previous one stays", NColors::LightYellow, NColors::LightGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // penColor keeps exactly the requested colour, while the dc gets a matching pen. Grey is drawn
    // with the light grey pen, and light yellow has no pen, so the light grey pen selected before
    // it stays.
    g.selectPen(&rec, c.wanted);
    EXPECT_EQ(g.penColor, c.wanted);
    EXPECT_EQ(rec.pen(), c.pen);
  }
  // With a null dc, penColor is still updated.
  g.selectPen(nullptr, NColors::LightCyan);
  EXPECT_EQ(g.penColor, NColors::LightCyan);
}

TEST_F(Painter, ElementsOnTheImage) {
  struct Case {
    const char* name;
    int (*add)(Painter&);
    Pixels expected;
  };
  // Unlike NImageDc::lineTo, a painted line element includes its end pixel: world x 0..4 becomes
  // pixels 20..24 on row 90. A point at (10, 10) is a cross with 2-pixel arms around (30, 90).
  // Circles of radius 0.5 and 1 at zoom 1 both shrink to the single pixel (70, 50).
  const Case cases[] = {
      {"line with its end pixel", [](Painter& p) { return p.line(0, 10, 4, 10); },
       {{20, 90}, {21, 90}, {22, 90}, {23, 90}, {24, 90}}},
      {"point: small cross", [](Painter& p) { return p.point(10, 10); },
       {{28, 90}, {29, 90}, {30, 90}, {31, 90}, {32, 90}, {30, 88}, {30, 89}, {30, 91}, {30, 92}}},
      {"circle of radius 0.5 at zoom 1 is one pixel", [](Painter& p) { return p.circle(50, 50, 0.5f); },
       {{70, 50}}},
      {"circle of radius 1 is one pixel as well", [](Painter& p) { return p.circle(50, 50, 1.0f); },
       {{70, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store keeps the elements of earlier cases, but only element i is painted, so only the
    // image needs resetting.
    img.fill(NColors::White);
    int i = c.add(*this);
    g.selectPen(&img, NColors::Black);
    g.paintElement(&img, g.el(i));
    EXPECT_EQ(pixelsOf(img, NColors::Black), c.expected);
  }
}

TEST_F(Painter, ArcPolylineFollowsTheCircle) {
  // Angles are in degrees. Centred at (50, 0) with radius 30, the arc from 0 to 90 runs from world
  // (80, 0) to (50, 30). The reversed arc runs from 90 back to 0 between the same points.
  const int ccw = arc(50, 0, 30, 0, 90);
  const int cw = arc(50, 0, 30, 90, 0, true);
  for (int i : {ccw, cw}) {
    SCOPED_TRACE(i == ccw ? "counter-clockwise" : "clockwise");
    img.fill(NColors::White);
    g.selectPen(&img, NColors::Black);
    g.paintElement(&img, g.el(i));
    Pixels drawn = pixelsOf(img, NColors::Black);
    // The start pixel is drawn; the polyline ends next to the end point.
    if (i == ccw) {
      EXPECT_TRUE(drawn.count({px(80), py(0)}));
      EXPECT_GT(countColorIn(img, NColors::Black, px(50) - 1, py(30) - 1, px(50) + 2, py(30) + 2), 0);
    } else {
      EXPECT_TRUE(drawn.count({px(50), py(30)}));
      EXPECT_GT(countColorIn(img, NColors::Black, px(80) - 1, py(0) - 1, px(80) + 2, py(0) + 2), 0);
    }
    // Each drawn pixel must lie within 1.5 of radius 30 and in the upper-right quadrant. Screen y
    // shrinks as world y grows, hence y <= py(0).
    for (auto [x, y] : drawn) {
      double r = std::hypot(x - px(50), y - py(0));
      EXPECT_NEAR(r, 30.0, 1.5) << x << "," << y;
      EXPECT_GE(x, px(50));  // only the first quadrant
      EXPECT_LE(y, py(0));
    }
    // A quarter circle of radius 30 is about 47 pixels long, so requiring at least 40 rules out a
    // sparse or partial polyline.
    EXPECT_GE(drawn.size(), 40u);
  }
  // The same arc drawn the other way round is not the quarter but the other three.
  g.el(cw).flags &= ~REVERSED;
  img.fill(NColors::White);
  g.paintElement(&img, g.el(cw));
  EXPECT_GT(countColorIn(img, NColors::Black, px(20) - 2, py(0) - 2, px(20) + 3, py(0) + 3), 0);
}

TEST_F(Painter, PaintElementSkipsHiddenAndWays) {
  int i = line(0, 0, 10, 0);
  // Clearing VISIBLE hides the element from paintElement.
  g.el(i).flags &= ~VISIBLE;
  g.paintElement(&img, g.el(i));
  NElement way(&g);
  way.setLine(0, 0, 10, 0, 0);
  // An element flagged STARTWAY draws nothing in paintElement, even when visible.
  way.flags = VISIBLE | STARTWAY | LINE;
  g.paintElement(&img, way);
  // An element constructed without a graphic draws nothing either.
  NElement orphan;
  orphan.setLine(0, 0, 10, 0, 0);
  g.paintElement(&img, orphan);
  EXPECT_EQ(countColor(img, NColors::White), 200 * 120);
}

TEST_F(Painter, PaintStyledStylesAndOffset) {
  struct Case {
    const char* name;
    int style;
    bool tagged;
    NColor color;
    NRop rop;
  };
  // The style picks the colour and raster operation; style 4 follows the element's tag, acting as
  // 0 when untagged and 3 when tagged. The offset (10, -20) moves world (0..4, 10) to (10..14,
  // -10), which is pixels 30..34 on row 110.
  const Case cases[] = {
      {"0 black", 0, false, NColors::Black, NRop::Copy},
      {"1 light grey", 1, false, NColors::LightGrey, NRop::Copy},
      {"2 not-xor light red", 2, false, NColors::LightRed, NRop::NotXor},
      {"3 light red", 3, false, NColors::LightRed, NRop::Copy},
      {"4 untagged is 0", 4, false, NColors::Black, NRop::Copy},
      {"4 tagged is 3", 4, true, NColors::LightRed, NRop::Copy},
  };
  int i = line(0, 10, 4, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    img.fill(NColors::White);
    // The tag persists on the element across cases, so each case sets it explicitly.
    if (c.tagged) g.el(i).tag(); else g.el(i).untag();
    g.paintStyled(&img, g.el(i), c.style, 10.0f, -20.0f);
    EXPECT_EQ(img.rop(), c.rop);
    EXPECT_EQ(g.penColor, c.color);
    EXPECT_EQ(pixelsOf(img, c.color), (Pixels{{30, 110}, {31, 110}, {32, 110}, {33, 110}, {34, 110}}));
  }
}

TEST_F(Painter, PaintStyledDrawsWaysPieceByPiece) {
  NElement way(&g);
  // Only x1, y1 and the arc fields are set. The arc's start (40, 50) follows from centre (40, 40),
  // radius 10 and a1 = 90.
  way.flags = VISIBLE | STARTWAY | ARC;
  way.x1 = 0, way.y1 = 50;
  way.cx = 40, way.cy = 40, way.cr = 10, way.a1 = 90, way.a2 = 180;
  g.paintStyled(&img, way, 0, 0.0f, 0.0f);
  Pixels drawn = pixelsOf(img, NColors::Black);
  // The straight piece to the arc's start (40, 50), then the arc to (30, 40).
  for (int x = 0; x <= 40; ++x) EXPECT_TRUE(drawn.count({px(static_cast<float>(x)), py(50)})) << x;
  EXPECT_GT(countColorIn(img, NColors::Black, px(30) - 1, py(40) - 2, px(30) + 2, py(40) + 1), 0);
  // World (50, 40) lies at angle 0, outside the 90-to-180 arc, so no pixel may appear there.
  EXPECT_FALSE(drawn.count({px(50), py(40)}));
}

TEST_F(Painter, PaintIndexAndRecordXor) {
  line(0, 10, 4, 10);
  line(0, 20, 4, 20);
  g.paintIndex(&img, -1, 3);  // elLast
  EXPECT_EQ(countColor(img, NColors::LightRed), 5);
  EXPECT_EQ(img.pixel(20, 80), NColors::LightRed);
  // Indices 2 and -2, and index 0 of an empty store, paint nothing: the count stays at 5.
  g.paintIndex(&img, 2, 3);
  g.paintIndex(&img, -2, 3);
  NGraphic empty(t.env);
  empty.paintIndex(&img, 0, 3);
  EXPECT_EQ(countColor(img, NColors::LightRed), 5);

  img.fill(NColors::White);
  NElement rec;
  rec.setLine(0, 30, 4, 30, 0);
  // paintRecordXor points the record at this graphic and draws it light red under not-xor, so
  // drawing it a second time erases it.
  g.paintRecordXor(&img, rec);
  EXPECT_EQ(rec.graphic, &g);
  EXPECT_EQ(countColor(img, NColors::LightRed), 5);
  g.paintRecordXor(&img, rec);
  EXPECT_EQ(countColor(img, NColors::White), 200 * 120);
}

TEST_F(Painter, XorLineForms) {
  // The int form takes screen pixels and, like NImageDc::lineTo, leaves out the last pixel.
  g.xorLine(&img, 10, 10, 14, 10);
  EXPECT_EQ(pixelsOf(img, NColors::LightRed), (Pixels{{10, 10}, {11, 10}, {12, 10}, {13, 10}}));
  EXPECT_EQ(img.rop(), NRop::NotXor);
  g.xorLine(&img, 10, 10, 14, 10);
  // The float form takes world coordinates. (0, 0) to (3, 0) gives pixels 20..22 on row 100, again
  // without the end pixel.
  g.xorLine(&img, 0.0f, 0.0f, 3.0f, 0.0f);
  EXPECT_EQ(pixelsOf(img, NColors::LightRed), (Pixels{{20, 100}, {21, 100}, {22, 100}}));
  NElement rec;
  rec.setLine(0, 0, 3, 0, 0);
  // The record form draws the same world line again, erasing it, so the image is white once more.
  g.xorLine(&img, rec);
  EXPECT_EQ(countColor(img, NColors::White), 200 * 120);
}

class Drag : public PainterTest {
 protected:
  // count vertical records at x = 0, 1, 2, ... from y = 10 to 12, tagged as given.
  void fill(int count, std::uint32_t tags) {
    // Room is allocated before dragEl is used, and dragCount is set only after all records are
    // filled.
    g.allocDrag(count);
    for (int i = 0; i < count; ++i) {
      // Record i lies in pixel column 20 + i, rows 88..90, which is what column() inspects.
      g.dragEl(i).setLine(static_cast<float>(i), 10, static_cast<float>(i), 12, 0);
      g.dragEl(i).flags |= tags;
    }
    g.dragCount = count;
  }
  // Whether column x of the records' rows holds light red.
  bool column(int x) const { return countColorIn(img, NColors::LightRed, x, 88, x + 1, 91) > 0; }
};

TEST_F(Drag, PreviewStopsAtPreviewElementsAndSkipsArcs) {
  // With PreviewElements = 100, only the first 100 of the 150 tagged records are drawn. The arc
  // and circle at 3 and 4 are skipped, leaving 98 lines of 3 pixels each.
  t.env.ini.PreviewElements = 100;
  fill(150, TAGGED);
  g.dragEl(3).setArc(3, 40, 5, 0, 90, false, 0);
  g.dragEl(3).flags |= TAGGED;
  g.dragEl(4).setCircle(4, 40, 5, 0, 0, false, 0);
  g.dragEl(4).flags |= TAGGED;
  EXPECT_FALSE(g.paintDrag(&img, 0, 0));  // no box
  for (int i = 0; i < 150; ++i) {
    bool expected = i < 100 && i != 3 && i != 4;
    EXPECT_EQ(column(20 + i), expected) << i;
  }
  EXPECT_EQ(countColorIn(img, NColors::LightRed, 0, 0, 200, 80), 0);  // no arc pixels
  EXPECT_EQ(countColor(img, NColors::LightRed), 98 * 3);
}

TEST_F(Drag, WhichEndMoves) {
  fill(4, 0);
  g.dragEl(0).flags |= TAGGED1;            // start moves
  g.dragEl(1).flags |= TAGGED2;            // end moves
  g.dragEl(2).flags |= TAGGED1 | TAGGED2;  // both move
  // record 3 has no tag: not drawn
  g.paintDrag(&img, 0, 5);
  // Counts light red pixels over the full height of column x.
  auto reds = [&](int x) { return countColorIn(img, NColors::LightRed, x, 0, x + 1, 120); };
  // Each record spans from y = 10 or 15 to 12 or 17.
  EXPECT_EQ(reds(20), 4);  // from 15 to 12: pixels 85..88
  EXPECT_EQ(img.pixel(20, 85), NColors::LightRed);
  EXPECT_EQ(img.pixel(20, 88), NColors::LightRed);
  EXPECT_EQ(reds(21), 8);  // from 10 to 17: pixels 83..90
  // Record 2 moves as a whole: y 15 to 17 is pixels 85 down to 83, three pixels.
  EXPECT_EQ(reds(22), 3);
  EXPECT_EQ(img.pixel(22, 83), NColors::LightRed);
  EXPECT_EQ(reds(23), 0);
}

TEST_F(Drag, BoxAndErase) {
  paintNoise(img);
  auto before = snapshot();
  fill(3, TAGGED);
  // The box is drawn under not-xor together with the records, so a second paintDrag with the same
  // offset erases both.
  g.setDragBox(0, 50, 10, 60);
  EXPECT_TRUE(g.paintDrag(&img, 2, 0));
  EXPECT_NE(snapshot(), before);
  EXPECT_TRUE(g.paintDrag(&img, 2, 0));
  EXPECT_EQ(snapshot(), before);
  // After clearDrag, paintDrag reports false and leaves the picture as it was.
  g.clearDrag();
  EXPECT_FALSE(g.paintDrag(&img, 0, 0));
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Drag, BoxPixels) {
  // The outline of the box from world (0, 50) to (10, 60) covers columns 19..29 and rows 39..49.
  g.setDragBox(0, 50, 10, 60);
  EXPECT_TRUE(g.paintDrag(&img, 0, 0));
  EXPECT_EQ(img.pixel(19, 39), NColors::LightRed);
  EXPECT_EQ(img.pixel(29, 49), NColors::LightRed);
  EXPECT_EQ(img.pixel(30, 45), NColors::White);
  EXPECT_EQ(img.pixel(19, 50), NColors::White);
  EXPECT_EQ(img.pixel(24, 45), NColors::White);  // white brush: the inside stays
}

// Every figure that the tools draw with not-xor disappears when drawn a second time.
TEST_F(Painter, NotXorFiguresDrawnTwiceRestoreThePicture) {
  const int l = line(10, 10, 60, 45);
  const int a = arc(80, 40, 25, 30, 250);
  const int ar = arc(80, 40, 12, 30, 250, true);
  const int c = circle(120, 60, 18);
  const int p = point(150, 10);
  NElement way(&g);
  way.flags = VISIBLE | ENDWAY | ARC;
  way.cx = 100, way.cy = 20, way.cr = 8, way.a1 = 0, way.a2 = 120, way.x2 = 150, way.y2 = 0;
  // A relative zero away from the origin, because at the origin its marker is not drawn.
  g.relZeroX = 70, g.relZeroY = 70;
  // At most two preview elements are drawn; l and p are tagged and then dragged by (5, 5), so the
  // preview has them to draw.
  t.env.ini.PreviewElements = 2;
  struct Case {
    const char* name;
    std::function<void()> draw;
  };
  g.el(l).tag();
  g.el(p).tag();
  g.dragTagged(5, 5);
  const Case cases[] = {
      {"line", [&] { g.paintStyled(&img, g.el(l), 2, 1.5f, -2.0f); }},
      {"arc", [&] { g.paintStyled(&img, g.el(a), 2, 0, 0); }},
      {"clockwise arc", [&] { g.paintStyled(&img, g.el(ar), 2, 0, 0); }},
      {"circle", [&] { g.paintStyled(&img, g.el(c), 2, -3, 4); }},
      {"point", [&] { g.paintIndex(&img, p, 2); }},
      {"departure way", [&] { g.paintStyled(&img, way, 2, 0, 0); }},
      {"record", [&] {
         NElement r;
         r.setLine(5, 5, 100, 90, 0);
         g.paintRecordXor(&img, r);
       }},
      {"pixel line", [&] { g.xorLine(&img, -10, 3, 250, 77); }},
      {"world line", [&] { g.xorLine(&img, 0.0f, 0.0f, 170.0f, 15.0f); }},
      {"drag preview", [&] { g.paintDrag(&img, 7, -3); }},
      {"zero marker", [&] { g.drawZeroMarker(&img); }},
      {"relative zero marker", [&] { g.drawRelZeroMarker(&img); }},
  };
  // Each case starts from fresh noise, so a figure that is not exactly erased cannot be hidden by
  // an earlier case.
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    paintNoise(img);
    auto before = snapshot();
    cs.draw();
    EXPECT_NE(snapshot(), before);
    cs.draw();
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(Painter, EndpointSquare) {
  t.env.ini.EndpointSize = 2;
  g.selectPen(&img, NColors::LightMagenta);
  // With EndpointSize 2, the endpoint at world (10, 10), pixel (30, 90), is a hollow 5 x 5 square
  // from 28 to 32 in each direction.
  g.drawEndpoint(&img, 10, 10);
  EXPECT_EQ(picture(img, 27, 87, 34, 94),
            ".......\n"
            ".MMMMM.\n"
            ".M...M.\n"
            ".M...M.\n"
            ".M...M.\n"
            ".MMMMM.\n"
            ".......\n");
}

TEST_F(Painter, ArrowOutline) {
  t.env.ini.ArrowSize = 10;
  g.selectPen(&img, NColors::LightMagenta);
  g.drawArrow(&img, 50, 50, 0);
  // Corners at 10 pixels from (70, 50): behind at -130 and +130 degrees, the tip ahead.
  for (auto [x, y] : Pixels{{63, 57}, {63, 42}, {80, 50}})
    EXPECT_EQ(img.pixel(x, y), NColors::LightMagenta) << x << "," << y;
  // No pixel lies behind the back corners (x 63) or beyond the tip (x 80).
  Pixels drawn = pixelsOf(img, NColors::LightMagenta);
  for (auto [x, y] : drawn) {
    EXPECT_GE(x, 63);
    EXPECT_LE(x, 80);
  }
  // Printing makes the arrow four times larger (and world y maps without negation).
  img.fill(NColors::White);
  // With yUp set, world (100, -60) maps to pixel (120, 40). The arrow is 40 pixels long, so the
  // tip is at 160 and the back corners at 120 + 40 cos 130, about 94, and 40 ± 31 in y.
  g.yUp = 1;
  g.drawArrow(&img, 100, -60, 0);
  for (auto [x, y] : Pixels{{94, 9}, {94, 70}, {160, 40}})
    EXPECT_EQ(img.pixel(x, y), NColors::LightMagenta) << x << "," << y;
}

TEST_F(Painter, CorrectionMarksLieBesideThePath) {
  struct Case {
    char which;
    int cx, cy;
  };
  // At direction 0 from the path point (70, 50), mark 'l' is centred 4 pixels above the path, 'r'
  // 4 below and 'o' on it, each about 8 pixels wide.
  for (const Case& c : {Case{'l', 70, 46}, Case{'r', 70, 54}, Case{'o', 70, 50}}) {
    SCOPED_TRACE(c.which);
    img.fill(NColors::White);
    g.selectPen(&img, NColors::LightMagenta);
    g.drawCorrectionMark(&img, 50, 50, c.which, 0.0f);
    Pixels drawn = pixelsOf(img, NColors::LightMagenta);
    ASSERT_FALSE(drawn.empty());
    int x0 = INT_MAX, x1 = INT_MIN, y0 = INT_MAX, y1 = INT_MIN;
    for (auto [x, y] : drawn) {
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    EXPECT_NEAR((x0 + x1) / 2.0, c.cx, 1.0);
    EXPECT_NEAR((y0 + y1) / 2.0, c.cy, 1.0);
    EXPECT_NEAR(x1 - x0, 8, 1);
  }
}

TEST_F(Painter, ZeroMarkerPixels) {
  // The marker at origin pixel (20, 100) has arms of ±12 and a circle of radius 6, all under
  // not-xor, so pixels drawn twice turn white again.
  g.drawZeroMarker(&img);
  EXPECT_EQ(img.rop(), NRop::NotXor);
  EXPECT_EQ(img.pixel(8, 100), NColors::LightRed);    // arm from -12 ...
  EXPECT_EQ(img.pixel(32, 100), NColors::LightRed);   // ... to +12
  EXPECT_EQ(img.pixel(33, 100), NColors::White);
  EXPECT_EQ(img.pixel(20, 88), NColors::LightRed);
  EXPECT_EQ(img.pixel(20, 112), NColors::LightRed);
  EXPECT_EQ(img.pixel(15, 97), NColors::LightRed);
  EXPECT_EQ(img.pixel(16, 97), NColors::White);       // inside the circle
  EXPECT_EQ(img.pixel(20, 94), NColors::White);       // circle and arm cross: drawn twice
  EXPECT_EQ(img.pixel(23, 95), NColors::LightRed);    // circle of radius 6
  EXPECT_EQ(img.pixel(20, 100), NColors::White);      // the arms cross
}

TEST_F(Painter, ZeroMarkerAtTheWindowCornerIsLogged) {
  t.env.ini.LogFile = 1;
  // At offset (20, 100) nothing is logged; at offset (0, 0) one line is written.
  g.drawZeroMarker(&img);
  EXPECT_EQ(readFile(t.env.ini.logPath()), "");
  g.offsetX = g.offsetY = 0;
  g.drawZeroMarker(&img);
  EXPECT_EQ(readFile(t.env.ini.logPath()), "\nZero drawn by 0/0");
}

TEST_F(Painter, RelativeZeroMarker) {
  g.drawRelZeroMarker(&img);
  EXPECT_EQ(countColor(img, NColors::White), 200 * 120);  // at the origin: not drawn
  // relZeroX = 30 moves the marker to pixel (50, 100). Its arms span 47..53 and its circle reaches
  // x = 54.
  g.relZeroX = 30;
  g.drawRelZeroMarker(&img);
  EXPECT_EQ(img.pixel(47, 100), NColors::LightRed);
  EXPECT_EQ(img.pixel(53, 100), NColors::LightRed);
  EXPECT_EQ(img.pixel(54, 100), NColors::LightRed);  // the circle's edge
  EXPECT_EQ(img.pixel(55, 100), NColors::White);
  EXPECT_EQ(img.pixel(50, 97), NColors::LightRed);
  EXPECT_EQ(img.pixel(50, 103), NColors::LightRed);
}

TEST_F(Painter, GridDotsEveryStep) {
  g.zoom = 4.0f;  // 0.01 grows to 10 units = 40 pixels
  g.drawGrid(&img);
  // Dots fall every 40 pixels from the origin: x = 20 + 40k and y = 100 - 40k. Above row 90 that
  // gives 5 x 2 dots, on rows 20 and 60.
  for (int x : {20, 60, 100, 140, 180})
    for (int y : {20, 60, 100}) EXPECT_EQ(img.pixel(x, y), NColors::Black) << x << "," << y;
  EXPECT_EQ(countColorIn(img, NColors::Black, 0, 0, 200, 90), 5 * 2);
  EXPECT_GT(countColorIn(img, NColors::Black, 160, 105, 200, 120), 0);  // the step label
}

TEST_F(Painter, GridLabelIsLocaleFree) {
  GermanLocale de;
  // Under a German locale the step label must still use a decimal point.
  REQUIRE_GERMAN_LOCALE(de);
  NRecordDc rec;
  g.zoom = 4.0f;
  g.drawGrid(&rec);
  EXPECT_NE(rec.log().find("text 197 120 10 10 000000 10.00\n"), std::string::npos) << rec.log();
  rec.clear();
  g.gridX = 0.25f;
  g.zoom = 100.0f;
  g.drawGrid(&rec);
  EXPECT_NE(rec.log().find(" 0.25\n"), std::string::npos);
}

TEST_F(Painter, GridWithoutUsableSpacingDrawsNoDots) {
  struct Case {
    const char* name;
    float grid, zoom;
  };
  for (const Case& c : {Case{"zero spacing", 0.0f, 1.0f}, Case{"negative spacing", -1.0f, 1.0f},
                        Case{"spacing too fine for the scale", 1e-9f, 1e-5f},
                        Case{"no scale", 0.01f, 0.0f}}) {
    SCOPED_TRACE(c.name);
    img.fill(NColors::White);
    g.gridX = g.gridY = c.grid;
    g.zoom = c.zoom;
    g.drawGrid(&img);
    // Only rows above 100 are checked, because the step label lies below them.
    EXPECT_EQ(countColorIn(img, NColors::Black, 0, 0, 200, 100), 0);
  }
}

}  // namespace
