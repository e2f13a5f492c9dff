/*
 * Exercises the painter's whole-drawing pass, g.paintAll, through a fixture that adds elements,
 * sets option bits in paintOptions and paints into a pixel image or a recording context. Results
 * are judged by pixel colours inside chosen windows or by the recorded call log. A true last
 * argument selects a measuring pass that only sets rapidLength and cutLength. A count of zero
 * gives a full pass with grid and markers, while a count of elCount gives a range pass. The case
 * tables call reset() for each case, and several tests check that the painting guard is back to
 * zero afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fonts/ntext.h"
#include "paint_support.h"
#include "store/nmath.h"
#include "port/ndc.h"
#include "store/ngraphic.h"

namespace {

// Bits for paintOptions, each a separate power of two so they can be or-ed together; the tests
// expect a completed pass to leave paintOptions at zero when only Simulate was set.
constexpr std::uint32_t ShowRapid = 1, ShowOpen = 2, ShowMarkers = 4, Simulate = 8;

class PaintAll : public PainterTest {
 public:
  explicit PaintAll(bool withData = false) : PainterTest(withData) {}
  // The elements only: a range pass draws no grid and no relative zero marker.
  void paintRange(NDc* dc) { g.paintAll(dc, 0, 0, g.elCount, false, false); }
  // A count of zero paints everything, including the grid, its label and the relative zero marker.
  void paintFull(NDc* dc) { g.paintAll(dc, 0, 0, 0, false, false); }
  // No context and a true last argument: only the two length sums are computed, and the pass draws
  // nothing even when a context is given.
  void measure() { g.paintAll(nullptr, 0, 0, 0, false, true); }
  // Light magenta pixels within 8 pixels of a world point.
  int magentaNear(float x, float y) const {
    return countColorIn(img, NColors::LightMagenta, px(x) - 8, py(y) - 8, px(x) + 9, py(y) + 9);
  }
};

TEST_F(PaintAll, RapidConnectionIsOneLightBlueLine) {
  // At zoom 4 each world unit spans four pixels, so the second line runs from pixel 100 to 140,
  // ten units further on.
  g.zoom = 4.0f;
  line(0, 0, 10, 0);
  line(20, 0, 30, 0);
  g.paintOptions = ShowRapid;
  paintRange(&img);
  // From the first line's end pixel (60) to the second line's start pixel (100), which the
  // second line then draws black; the first line starts at the origin and gets none.
  std::set<std::pair<int, int>> expected;
  // Row 100 from 60 to 99 only: pixel 100 is the second line's first pixel and is checked black
  // below.
  for (int x = 60; x < 100; ++x) expected.insert({x, 100});
  EXPECT_EQ(pixelsOf(img, NColors::LightBlue), expected);
  EXPECT_EQ(img.pixel(100, 100), NColors::Black);
  EXPECT_EQ(img.pixel(140, 100), NColors::Black);

  img.fill(NColors::White);
  g.paintOptions = 0;
  paintRange(&img);
  EXPECT_EQ(countColor(img, NColors::LightBlue), 0);
}

TEST_F(PaintAll, MeasuringPass) {
  struct Case {
    const char* name;
    void (*fill)(PaintAll&);
    // Expected rapid and cut lengths in world units.
    float rapid, cut;
  };
  // The circle of radius 1 around (10,0) is reached from the origin at its start point, 11 away,
  // and cuts its circumference 2π; with no elements both sums come out 0.
  const Case cases[] = {
      {"gap between two lines",
       [](PaintAll& p) {
         // The 10-unit gap from (10,0) to (20,0) is the only rapid, because the first line starts
         // at the origin; the cuts are 10 + 10 = 20.
         p.line(0, 0, 10, 0);
         p.line(20, 0, 30, 0);
       },
       10, 20},
      {"first line away from the origin",
       [](PaintAll& p) {
         // A rapid of 5 from the origin to (5,0) plus the 10-unit gap gives 15; the cuts are 5 +
         // 10 = 15.
         p.line(5, 0, 10, 0);
         p.line(20, 0, 30, 0);
       },
       15, 15},
      {"hidden elements do not count",
       [](PaintAll& p) {
         p.line(0, 0, 10, 0);
         // The hidden 490-unit line adds neither cut nor rapid, and the next line starts where the
         // first ended: cut 10 + 4 = 14, rapid 0.
         p.g.el(p.line(10, 0, 500, 0)).flags &= ~VISIBLE;
         p.line(10, 0, 10, 4);
       },
       0, 14},
      {"circle from its start point",
       [](PaintAll& p) { p.circle(10, 0, 1); },
       11, 2 * 3.1415927f},
      {"rapid positions only move",
       [](PaintAll& p) {
         // A rapid position adds its 30-unit move from the origin to rapidLength and no cut; the
         // line then starts from there.
         p.rapid(0, 30);
         p.line(0, 30, 40, 30);
       },
       30, 40},
      {"no elements", [](PaintAll&) {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    // Both sums start at 99 so that each case shows the pass overwrites them; the empty case must
    // bring them down to 0.
    g.rapidLength = g.cutLength = 99;
    c.fill(*this);
    measure();
    EXPECT_FLOAT_EQ(g.rapidLength, c.rapid);
    // A tolerance is needed because the circle's 2π is summed in float.
    EXPECT_NEAR(g.cutLength, c.cut, 1e-4);
    EXPECT_EQ(g.painting, 0);
  }
}

TEST_F(PaintAll, MeasuringDrawsNothingAndDrawingDoesNotMeasure) {
  line(5, 0, 10, 0);
  NRecordDc rec;
  // Even a recording context receives no drawing calls when the measuring flag is set.
  g.paintAll(&rec, 0, 0, 0, false, true);
  EXPECT_EQ(rec.log(), "");
  g.rapidLength = g.cutLength = -1;
  paintFull(&img);
  EXPECT_EQ(g.rapidLength, -1);
  EXPECT_EQ(g.cutLength, -1);
}

TEST_F(PaintAll, WithoutAContextNothingHappens) {
  line(0, 0, 10, 0);
  g.paintOptions = Simulate;
  NNullDc gone;
  gone.setValid(false);
  // A null context and one marked invalid both make the pass return before it touches any state:
  // yUp stays 0 although the print argument is 1, the guard stays 0 and Simulate remains set.
  for (NDc* dc : {static_cast<NDc*>(nullptr), static_cast<NDc*>(&gone)}) {
    g.paintAll(dc, 1, 0, 0, false, false);
    EXPECT_EQ(g.painting, 0);
    EXPECT_EQ(g.yUp, 0);
    EXPECT_EQ(g.paintOptions, Simulate);
  }
}

TEST_F(PaintAll, PaintingFlagBlocksASecondPass) {
  line(0, 0, 10, 0);
  // A set painting guard makes the pass return at once: the 200 x 120 image stays white, and
  // neither the guard nor paintOptions changes.
  g.painting = 1;
  g.paintOptions = Simulate;
  paintFull(&img);
  EXPECT_EQ(countColor(img, NColors::White), 200 * 120);
  EXPECT_EQ(g.painting, 1);
  EXPECT_EQ(g.paintOptions, Simulate);
  g.painting = 0;
  paintFull(&img);
  EXPECT_EQ(g.paintOptions, 0u);
  EXPECT_EQ(g.painting, 0);
}

TEST_F(PaintAll, MarkOpenContours) {
  struct Case {
    const char* name;
    void (*fill)(PaintAll&);
    std::vector<int> open;  // indices expected with OPENCONT
  };
  const Case cases[] = {
      {"closed triangle",
       [](PaintAll& p) {
         p.line(0, 0, 10, 0);
         p.line(10, 0, 5, 8);
         p.line(5, 8, 0, 0);
       },
       {}},
      {"one side removed",
       [](PaintAll& p) {
         p.line(0, 0, 10, 0);
         p.line(10, 0, 5, 8);
       },
       {0, 1}},
      {"gap just below the tolerance",
       [](PaintAll& p) {
         // Ends 0.0015 apart still join while ends 0.0025 apart do not, so the joining tolerance
         // lies between these two values.
         p.line(0, 0, 10, 0);
         p.line(10.0015f, 0, 5, 8);
         p.line(5, 8, 0.0015f, 0);
       },
       {}},
      {"gap just above the tolerance",
       [](PaintAll& p) {
         p.line(0, 0, 10, 0);
         p.line(10, 0, 5, 8);
         p.line(5, 8, 0.0025f, 0);
       },
       {0, 1, 2}},
      {"lead-in before a closed loop",
       [](PaintAll& p) {
         // A lead-in line that ends on a closed loop is not marked open either.
         p.line(-5, 0, 0, 0);
         p.line(0, 0, 10, 0);
         p.line(10, 0, 5, 8);
         p.line(5, 8, 0, 0);
       },
       {}},
      {"full circle alone", [](PaintAll& p) { p.circle(20, 20, 5); }, {}},
      {"rapid position starts the chain",
       [](PaintAll& p) {
         // The rapid position at (50,50) starts the chain that the out-and-back pair closes; the
         // separate line at index 3 is the only open one.
         p.rapid(50, 50);
         p.line(50, 50, 60, 50);
         p.line(60, 50, 50, 50);
         p.line(70, 70, 80, 70);
       },
       {3}},
      {"points and hidden elements are passed over",
       [](PaintAll& p) {
         // The point at index 1 and the hidden line at index 2 do not break the triangle, and
         // their marks are cleared before the call.
         p.line(0, 0, 10, 0);
         p.point(40, 40);
         p.g.el(p.line(3, 3, 4, 4)).flags &= ~VISIBLE;
         p.line(10, 0, 5, 8);
         p.line(5, 8, 0, 0);
       },
       {}},
      {"a hidden side opens the chain",
       [](PaintAll& p) {
         p.line(0, 0, 10, 0);
         p.g.el(p.line(10, 0, 5, 8)).flags &= ~VISIBLE;
         p.line(5, 8, 0, 0);
       },
       {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    c.fill(*this);
    for (int i = 0; i < g.elCount; ++i) g.el(i).flags |= OPENCONT;  // stale marks go
    // Hidden elements and points are unmarked here because no case expects them in the result;
    // markOpenContours must then clear the mark of every visible element on a closed chain.
    for (int i = 0; i < g.elCount; ++i)
      if (!(g.el(i).flags & VISIBLE) || g.el(i).typeCode() == static_cast<int>(POINT))
        g.el(i).flags &= ~OPENCONT;
    g.markOpenContours();
    std::vector<int> open;
    for (int i = 0; i < g.elCount; ++i)
      if (g.el(i).flags & OPENCONT) open.push_back(i);
    EXPECT_EQ(open, c.open);
  }
}

TEST_F(PaintAll, ElementColours) {
  struct Case {
    const char* name;
    std::uint32_t options;
    bool tagged, closed;
    NColor color;
  };
  const Case cases[] = {
      {"plain", 0, false, false, NColors::Black},
      {"tagged", 0, true, false, NColors::LightRed},
      {"open contour", ShowOpen, false, false, NColors::LightGreen},
      {"open contour wins over tagged", ShowOpen, true, false, NColors::LightGreen},
      {"tagged on a closed contour", ShowOpen, true, true, NColors::LightRed},
      {"closed contour", ShowOpen, false, true, NColors::Black},
      {"open marks shown only with the option", 0, false, false, NColors::Black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    int first = line(10, 10, 60, 10);
    line(60, 10, 60, 50);
    // The third side closes the triangle, so with ShowOpen the pass must drop the stale mark: the
    // closed case paints black and the tagged closed case light red.
    if (c.closed) line(60, 50, 10, 10);
    if (c.tagged) g.el(first).tag();
    g.el(first).flags |= OPENCONT;  // left from an earlier pass
    // The cases fix the colour order: an open mark shown by ShowOpen wins over a tag, a tag wins
    // over black, and without ShowOpen a left-over mark has no effect.
    g.paintOptions = c.options;
    img.fill(NColors::White);
    paintRange(&img);
    EXPECT_EQ(img.pixel(px(35), py(10)), c.color);
  }
}

TEST_F(PaintAll, TwoOpenSidesAreDrawnLightGreen) {
  line(10, 10, 60, 10);
  line(60, 10, 35, 50);
  g.paintOptions = ShowOpen;
  paintRange(&img);
  EXPECT_GT(countColor(img, NColors::LightGreen), 70);
  EXPECT_EQ(countColor(img, NColors::Black), 0);
}

TEST_F(PaintAll, ArrowsOnlyOnChainStarts) {
  t.env.ini.ArrowSize = 6;
  line(0, 0, 40, 0);           // starts at the origin: no arrow
  line(40, 0, 40, 40);         // continues the chain: no arrow
  line(60, 0, 100, 0);         // a new chain: arrow
  // A start 0.003 from the previous end still counts as joined for arrows.
  line(100.003f, 0, 140, 0);   // within 0.005 of the previous end: no arrow
  point(150, 60);
  g.paintOptions = ShowMarkers;
  paintRange(&img);
  EXPECT_EQ(magentaNear(20, 0), 0);
  EXPECT_EQ(magentaNear(40, 20), 0);
  EXPECT_GT(magentaNear(80, 0), 0);
  EXPECT_EQ(magentaNear(120, 0), 0);
  EXPECT_EQ(magentaNear(150, 60), 0);  // points get no markers
}

TEST_F(PaintAll, EndPointSquaresAroundEachElement) {
  t.env.ini.EndpointSize = 2;
  line(10, 10, 50, 10);
  g.paintOptions = ShowMarkers;
  paintRange(&img);
  // Start square drawn before the line, end square after it (its white inside covers the
  // line's last pixels).
  EXPECT_EQ(picture(img, 27, 87, 34, 94),
            ".......\n"
            ".MMMMM.\n"
            ".M...M.\n"
            ".M.KKKK\n"
            ".M...M.\n"
            ".MMMMM.\n"
            ".......\n");
  EXPECT_EQ(picture(img, 67, 87, 74, 94),
            ".......\n"
            ".MMMMM.\n"
            ".M...M.\n"
            "KM...M.\n"
            ".M...M.\n"
            ".MMMMM.\n"
            ".......\n");
}

TEST_F(PaintAll, CorrectionMarks) {
  struct Case {
    const char* name;
    std::uint32_t flag;
    float x, y;  // world centre of the circle
  };
  const Case cases[] = {
      {"left of the start", RADCORL, 40, 14},
      {"right of the start", RADCORR, 40, 6},
      {"off at the end", RADCORO, 90, 10},
  };
  t.env.ini.EndpointSize = 0;  // one-pixel end points, so that only the circles count
  auto magentaAround = [&](float x, float y) {
    return countColorIn(img, NColors::LightMagenta, px(x) - 5, py(y) - 5, px(x) + 6, py(y) + 6);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    // The path runs in +x from (40,10), so left of its start is at the larger y, world (40,14),
    // and right of it at (40,6).
    line(40, 10, 90, 10);
    g.el(0).flags |= c.flag;
    g.paintOptions = ShowMarkers;
    img.fill(NColors::White);
    paintRange(&img);
    // A circle of radius 4 pixels around the centre.
    EXPECT_GT(magentaAround(c.x, c.y), 14);
    // Nothing on the other side of the path (row 90) before the direction arrow (x = 85).
    const int below = countColorIn(img, NColors::LightMagenta, 0, 91, 75, 120);
    const int above = countColorIn(img, NColors::LightMagenta, 0, 0, 75, 90);
    // A left mark must leave the region below the path empty and a right mark the region above it;
    // for RADCORO the selected value is the constant 0, so only the circle count is checked.
    EXPECT_EQ(c.flag == RADCORL ? below : c.flag == RADCORR ? above : 0, 0);
  }
  // Without the marker option nothing is marked.
  img.fill(NColors::White);
  g.paintOptions = 0;
  paintRange(&img);
  EXPECT_EQ(countColor(img, NColors::LightMagenta), 0);
}

TEST_F(PaintAll, RangeDrawsNoGridNorRelativeZeroButTheZeroMarker) {
  g.zoom = 4.0f;
  line(30, 20, 40, 20);
  g.relZeroX = 25, g.relZeroY = 10;
  paintFull(&img);
  // A full pass draws a grid dot, the relative zero marker at (25,10), the zero marker and the
  // grid label at the lower right.
  EXPECT_EQ(img.pixel(60, 60), NColors::Black);                        // a grid dot
  EXPECT_EQ(img.pixel(px(25) - 3, py(10)), NColors::LightRed);         // relative zero marker
  EXPECT_EQ(img.pixel(8, 100), NColors::LightRed);                     // zero marker
  EXPECT_GT(countColorIn(img, NColors::Black, 160, 105, 200, 120), 0);  // grid label

  img.fill(NColors::White);
  paintRange(&img);
  EXPECT_EQ(img.pixel(60, 60), NColors::White);
  // Every light red pixel of a range pass lies in the zero marker's corner, so the relative zero
  // marker is not drawn.
  EXPECT_EQ(countColor(img, NColors::LightRed), countColorIn(img, NColors::LightRed, 0, 80, 40, 120));
  EXPECT_EQ(img.pixel(8, 100), NColors::LightRed);
  EXPECT_EQ(countColorIn(img, NColors::Black, 160, 105, 200, 120), 0);
}

TEST_F(PaintAll, EmptyStoreStillDrawsGridAndZeroMarker) {
  g.zoom = 4.0f;
  paintFull(&img);
  EXPECT_EQ(img.pixel(60, 60), NColors::Black);
  EXPECT_EQ(img.pixel(8, 100), NColors::LightRed);
  EXPECT_EQ(g.painting, 0);
}

TEST_F(PaintAll, PensAreSelectedOnlyWhenTheColourChanges) {
  line(0, 0, 10, 0);
  line(20, 0, 30, 0);
  // The second and third lines join and share black, so no pen is selected between them; the gap
  // before the second line draws a light blue connection.
  line(30, 0, 40, 0);
  g.el(line(40, 0, 50, 0)).tag();
  line(50, 0, 60, 0);
  NRecordDc rec;
  g.paintOptions = ShowRapid;
  paintRange(&rec);
  // Black at the start, light blue for the connection, black, light red (tagged), black, and
  // light red for the zero marker.
  EXPECT_EQ(rec.count("pen"), 6) << rec.log();
  EXPECT_EQ(rec.count("rop"), 2);
}

TEST_F(PaintAll, OffScreenElementsAreSkippedUnlessPrinting) {
  // A line far outside the view is skipped on screen but drawn when the print argument is 1, which
  // also sets yUp.
  line(1000, 1000, 1010, 1000);
  NRecordDc rec;
  paintRange(&rec);
  EXPECT_EQ(rec.log().find("line 1020"), std::string::npos);
  rec.clear();
  g.paintAll(&rec, 1, 0, g.elCount, false, false);
  EXPECT_EQ(g.yUp, 1);
  EXPECT_NE(rec.log().find("move 1020 1100\nline 1030 1100\n"), std::string::npos) << rec.log();
  // The zero marker of a print is twice as large.
  EXPECT_NE(rec.log().find("ellipse 8 88 33 113"), std::string::npos);
}

// With the shipped stroke fonts.
class PaintTexts : public PaintAll {
 public:
  PaintTexts() : PaintAll(true) {}
  int text(float x, float y, const char* s) {
    g.newElement();
    // The stored length counts the terminating zero, strlen + 1; the returned index is elLast
    // after newElement and addText.
    g.addText(x, y, 0, s, static_cast<int>(std::strlen(s)) + 1, 0, 20, 0, 0, 4, 12, 28);
    return g.elLast;
  }
};

TEST_F(PaintTexts, TextsArePaintedThroughTheLayout) {
  int i = text(30, 30, "H");
  paintRange(&img);
  EXPECT_GT(countColorIn(img, NColors::Black, px(30), py(50), px(50), py(29)), 20);
  img.fill(NColors::White);
  // Tagging turns every stroke of the text light red, and no black remains in the window.
  g.el(i).tag();
  paintRange(&img);
  EXPECT_GT(countColorIn(img, NColors::LightRed, px(30), py(50), px(50), py(29)), 20);
  EXPECT_EQ(countColorIn(img, NColors::Black, px(30), py(50), px(50), py(29)), 0);
}

TEST_F(PaintTexts, TheNextElementContinuesFromTheTextsStart) {
  int i = text(30, 30, "H");
  float sx, sy;
  TextStart(g.el(i), sx, sy);
  line(sx, sy, sx + 10, sy);
  measure();
  // rapidLength is only the move from the origin to the text's start, so the text adds no cut and
  // the line needs no further rapid; cutLength is just the line's 10.
  EXPECT_FLOAT_EQ(g.rapidLength, NMath::distance(0, 0, sx, sy));
  EXPECT_FLOAT_EQ(g.cutLength, 10);
}

}  // namespace
