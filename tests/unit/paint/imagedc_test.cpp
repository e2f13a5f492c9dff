/*
 * Tests NImageDc, an in-memory drawing surface of 32-bit pixels. Each test builds its own buffer,
 * draws lines, rectangles, ellipses, text or single pixels with chosen pens, brushes and raster
 * operations, and then checks the pixels through the paint_support helpers pixelsOf, countColor
 * and picture. The cases fix the conventions the painter relies on. Lines and rectangles leave out
 * their last column and row, and a clipped figure keeps exactly the pixels of the unclipped one.
 * Writes outside the buffer are ignored, and under NotXor every primitive drawn twice gives back
 * the picture it started from.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "paint_support.h"
#include "port/nimagedc.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pen and brush colours of the tests. They differ from the white background, so pixelsOf picks
// out exactly what was drawn.
constexpr NColor Red = NColors::LightRed;
constexpr NColor Green = NColors::LightGreen;

TEST(ImageDc, FreshBufferIsWhiteWithWhiteBrush) {
  NImageDc dc(4, 3);
  EXPECT_EQ(dc.width(), 4);
  EXPECT_EQ(dc.height(), 3);
  // 16 is 4 pixels times 4 bytes, so the stride counts bytes, not pixels.
  EXPECT_EQ(dc.stride(), 16);
  // All 12 pixels (4 x 3) read 0xFFFFFFFF: white in the colour bytes plus a set top byte, which
  // RasterOperations checks is kept.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(dc.data()[i], 0xFFFFFFFFu);
  EXPECT_EQ(dc.brush(), NColors::White);
  EXPECT_FALSE(dc.brushHollow());
  // Reads just outside the buffer, on either side, return white rather than failing.
  EXPECT_EQ(dc.pixel(-1, 0), NColors::White);
  EXPECT_EQ(dc.pixel(4, 0), NColors::White);
}

TEST(ImageDc, LinesExcludeTheirLastPixel) {
  struct Case {
    const char* name;
    int xa, ya, xb, yb;
    Pixels expected;
  };
  // Each expected set lists the pixels from the start up to, but not including, (xb, yb). In the
  // 0,0 to 4,2 case the exact y at x = 1 and x = 3 is 0.5 and 1.5, and the pixel goes to the row
  // farther from the start (1 and 2). The backwards case mirrors this and gives rows 1 and 0.
  const Case cases[] = {
      {"horizontal", 1, 1, 5, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {"leftward", 5, 2, 2, 2, {{5, 2}, {4, 2}, {3, 2}}},
      {"upward", 3, 4, 3, 1, {{3, 4}, {3, 3}, {3, 2}}},
      {"shallow, ties round away from the start", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {"shallow backwards", 4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
      {"steep", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}}},
      {"diagonal", 0, 5, 3, 2, {{0, 5}, {1, 4}, {2, 3}}},
      {"single point draws nothing", 2, 2, 2, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh 8 x 8 buffer, so pixels from earlier cases cannot leak into the
    // comparison.
    NImageDc dc(8, 8);
    dc.selectPen(Red);
    dc.moveTo(c.xa, c.ya);
    dc.lineTo(c.xb, c.yb);
    EXPECT_EQ(pixelsOf(dc, Red), c.expected);
  }
}

TEST(ImageDc, PolylineMovesTheCurrentPosition) {
  NImageDc dc(6, 6);
  dc.selectPen(Red);
  dc.moveTo(1, 1);
  // lineTo leaves the current position at its end point, so the next segment starts there without
  // a moveTo.
  dc.lineTo(4, 1);
  dc.lineTo(4, 4);
  dc.lineTo(1, 1);
  // Every corner is drawn once, by the segment that starts there.
  EXPECT_EQ(pixelsOf(dc, Red), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {4, 4},
                                       {3, 3}, {2, 2}}));
}

// A clipped line sets exactly the pixels that the unclipped line sets inside the buffer.
TEST(ImageDc, ClippingKeepsThePixelsOfTheWholeLine) {
  // Each line has at least one end far outside the 40 x 30 buffer. Shifted by 400 into a 1000 x
  // 1000 buffer, the whole line fits (for example -200..300 becomes 200..700) and gives the
  // reference pixels.
  const int lines[][4] = {{-50, -30, 150, 120}, {140, -7, -33, 61}, {-20, 5, 90, 9},
                          {37, -200, 12, 300},  {-1, -1, 20, 20},   {25, 25, -5, 25}};
  for (const auto& l : lines) {
    SCOPED_TRACE(::testing::Message() << l[0] << "," << l[1] << " to " << l[2] << "," << l[3]);
    const int shift = 400;
    NImageDc big(1000, 1000), small(40, 30);
    big.moveTo(l[0] + shift, l[1] + shift);
    big.lineTo(l[2] + shift, l[3] + shift);
    small.moveTo(l[0], l[1]);
    small.lineTo(l[2], l[3]);
    // ASSERT ends the test at the first differing pixel, so a bad line yields one message instead
    // of up to 1200.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(small.pixel(x, y), big.pixel(x + shift, y + shift)) << x << "," << y;
  }
}

// The differences between these end points, up to 2^32 - 1, do not fit in an int, and stepping
// over billions of off-screen pixels would make the test crawl.
TEST(ImageDc, HugeLinesCostOnlyTheirVisiblePart) {
  NImageDc dc(20, 10);
  dc.moveTo(-2000000000, 5);
  dc.lineTo(2000000000, 5);
  dc.moveTo(2147483647, -2147483647 - 1);
  dc.lineTo(-2147483647 - 1, 2147483647);
  // Lines drawn without selectPen come out black. The horizontal line alone covers the 20 pixels
  // of row 5 and the diagonal may add more, hence at least 20.
  int black = countColor(dc, NColors::Black);
  EXPECT_GE(black, 20);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(dc.pixel(x, 5), NColors::Black);
}

TEST(ImageDc, RasterOperations) {
  NImageDc dc(2, 1);
  dc.setPixel(0, 0, 0x123456);
  EXPECT_EQ(dc.pixel(0, 0), 0x123456u);
  dc.setRop(NRop::NotXor);
  dc.setPixel(0, 0, 0x0000FF);
  // NotXor writes the inverted XOR of the old and new colour in the low 24 bits. Here 0x123456 ^
  // 0x0000FF is 0x1234A9, and inverted and masked it becomes 0xEDCB56.
  EXPECT_EQ(dc.pixel(0, 0), (~(0x123456u ^ 0x0000FFu)) & 0xFFFFFF);
  dc.setPixel(1, 0, NColors::LightRed);  // on white, not-xor shows the colour itself
  EXPECT_EQ(dc.pixel(1, 0), NColors::LightRed);
  // A second identical not-xor write restores the white, which is what lets a figure be erased by
  // drawing it again.
  dc.setPixel(1, 0, NColors::LightRed);
  EXPECT_EQ(dc.pixel(1, 0), NColors::White);
  EXPECT_EQ(dc.data()[0] >> 24, 0xFFu);  // the padding byte stays opaque
  dc.setPixel(5, 5, NColors::Black);     // outside: ignored
}

TEST(ImageDc, RectangleExcludesRightAndBottomEdges) {
  NImageDc dc(8, 8);
  dc.selectPen(Red);
  dc.selectBrush(Green);
  // The pen outlines columns 1..4 and rows 1..3. The brush fills only the inside of that outline,
  // here just (2, 2) and (3, 2).
  dc.rectangle(1, 1, 5, 4);
  EXPECT_EQ(pixelsOf(dc, Red), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {4, 2}, {1, 3},
                                       {2, 3}, {3, 3}, {4, 3}}));
  EXPECT_EQ(pixelsOf(dc, Green), (Pixels{{2, 2}, {3, 2}}));

  NImageDc swapped(8, 8);
  swapped.selectPen(Red);
  swapped.selectBrush(Green);
  // Corners given in reverse order draw the same rectangle.
  swapped.rectangle(5, 4, 1, 1);
  EXPECT_EQ(pixelsOf(swapped, Red), pixelsOf(dc, Red));

  NImageDc hollow(8, 8);
  hollow.selectPen(Red);
  // With true as the second argument, the brush is hollow and fills nothing.
  hollow.selectBrush(Green, true);
  hollow.rectangle(1, 1, 5, 4);
  EXPECT_EQ(countColor(hollow, Green), 0);

  NImageDc empty(8, 8);
  // A zero-width rectangle draws nothing at all, not even a column of black pen pixels, so all 64
  // pixels stay white.
  empty.rectangle(2, 2, 2, 6);
  EXPECT_EQ(countColor(empty, NColors::White), 64);
}

TEST(ImageDc, EllipseOutlineAndFill) {
  NImageDc dc(8, 8);
  dc.selectPen(Red);
  dc.selectBrush(Green);
  // The box [1, 6) x [1, 6) gives a figure in rows and columns 1..5; as with rectangle, the right
  // and bottom bounds are left out.
  dc.ellipse(1, 1, 6, 6);
  EXPECT_EQ(picture(dc, 0, 0, 7, 7),
            ".......\n"
            "..RRR..\n"
            ".RGGGR.\n"
            ".RGGGR.\n"
            ".RGGGR.\n"
            "..RRR..\n"
            ".......\n");

  // The zero marker's circle: 13 pixels across, symmetric about its centre.
  NImageDc marker(15, 15);
  marker.selectPen(Red);
  marker.ellipse(1, 1, 14, 14);
  EXPECT_EQ(picture(marker, 0, 0, 15, 15),
            "...............\n"
            ".....RRRRR.....\n"
            "...RR.....RR...\n"
            "..R.........R..\n"
            "..R.........R..\n"
            ".R...........R.\n"
            ".R...........R.\n"
            ".R...........R.\n"
            ".R...........R.\n"
            ".R...........R.\n"
            "..R.........R..\n"
            "..R.........R..\n"
            "...RR.....RR...\n"
            ".....RRRRR.....\n"
            "...............\n");

  NImageDc thin(5, 3);
  thin.selectPen(Red);
  // A box only one pixel high (y from 1 to 2) collapses to a single pen row across the whole
  // width.
  thin.ellipse(0, 1, 5, 2);
  EXPECT_EQ(picture(thin, 0, 0, 5, 3), ".....\nRRRRR\n.....\n");
}

TEST(ImageDc, TextInTheBitmapFont) {
  NImageDc dc(40, 30);
  // At size 10 with top-left alignment, the minus glyph is a 5-pixel bar three rows below the
  // anchor, at y = 23.
  dc.text(10, 20, "-", AlignLeft | AlignTop, 10, NColors::Black);
  EXPECT_EQ(pixelsOf(dc, NColors::Black),
            (Pixels{{10, 23}, {11, 23}, {12, 23}, {13, 23}, {14, 23}}));

  NImageDc right(40, 30);
  // Right-bottom alignment puts the same bar at x 24..28 on row 14, left of x = 30 and above y =
  // 20.
  right.text(30, 20, "-", AlignRight | AlignBottom, 10, NColors::Black);
  EXPECT_EQ(pixelsOf(right, NColors::Black),
            (Pixels{{24, 14}, {25, 14}, {26, 14}, {27, 14}, {28, 14}}));

  NImageDc twice(40, 30);
  twice.text(0, 0, "-", AlignLeft | AlignTop, 18, NColors::Black);
  // At size 18 the glyph is drawn at double scale, so each font pixel becomes a 2 x 2 block and
  // the 5-pixel bar covers 20.
  EXPECT_EQ(countColor(twice, NColors::Black), 5 * 2 * 2);

  // Five characters measure 30 pixels at size 10, and a line of text is 9 pixels high.
  EXPECT_EQ(NImageDc::textWidth("12.50", 10), 30);
  EXPECT_EQ(NImageDc::textHeight(10), 9);
}

// Under not-xor every figure drawn twice leaves the picture as it was, pixel for pixel.
TEST(ImageDc, NotXorTwiceRestoresEveryPrimitive) {
  struct Case {
    const char* name;
    void (*draw)(NImageDc&);
  };
  const Case cases[] = {
      {"pixel", [](NImageDc& d) { d.setPixel(7, 9, 0x3366CC); }},
      {"polyline",
       [](NImageDc& d) {
         d.moveTo(-5, 3);
         d.lineTo(30, 17);
         d.lineTo(12, 28);
         // Repeating the same end point is a zero-length segment, which must not toggle any pixel.
         d.lineTo(12, 28);
         d.lineTo(-5, 3);
       }},
      {"rectangle with brush", [](NImageDc& d) { d.rectangle(3, 4, 25, 19); }},
      {"rectangle over the edge", [](NImageDc& d) { d.rectangle(-4, 20, 50, 40); }},
      {"ellipse", [](NImageDc& d) { d.ellipse(2, 2, 29, 21); }},
      {"ellipse hollow",
       [](NImageDc& d) {
         d.selectBrush(0x00FF00, true);
         d.ellipse(-10, -3, 12, 33);
       }},
      {"text", [](NImageDc& d) { d.text(2, 2, "Millvane 1.25", AlignLeft, 10, 0xFF00FF); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NImageDc dc(32, 24);
    // The noise gives pixels many different colours, so a pixel toggled an odd number of times
    // shows up in the vector comparison.
    paintNoise(dc);
    std::vector<std::uint32_t> before(dc.data(), dc.data() + 32 * 24);
    dc.setRop(NRop::NotXor);
    dc.selectPen(NColors::LightRed);
    dc.selectBrush(0x00FF00);
    c.draw(dc);
    std::vector<std::uint32_t> once(dc.data(), dc.data() + 32 * 24);
    // The first pass must change something, or the restore check would pass without testing
    // anything.
    EXPECT_NE(once, before);
    // Selecting the brush again gives the second pass the same starting state as the first.
    dc.selectBrush(0x00FF00);
    c.draw(dc);
    std::vector<std::uint32_t> after(dc.data(), dc.data() + 32 * 24);
    EXPECT_EQ(after, before);
  }
}

TEST(ImageDc, WhiteBrushUnderNotXorLeavesTheInside) {
  NImageDc dc(10, 10);
  paintNoise(dc);
  NColor inside = dc.pixel(4, 4);
  dc.setRop(NRop::NotXor);
  // The default white brush fills with not-xor. Since ~(old ^ 0xFFFFFF) masked to 24 bits is old
  // itself, the inside keeps its colour.
  dc.rectangle(1, 1, 9, 9);
  EXPECT_EQ(dc.pixel(4, 4), inside);
}

TEST(ImageDc, ResizeAndFill) {
  // A default-constructed dc has no pixels, and every drawing call on it must do nothing.
  NImageDc dc;
  EXPECT_EQ(dc.width(), 0);
  dc.moveTo(0, 0);
  dc.lineTo(5, 5);  // nothing to draw on
  dc.rectangle(0, 0, 4, 4);
  dc.ellipse(0, 0, 4, 4);
  // resize fills the new 3 x 2 = 6 pixels with the given colour.
  dc.resize(3, 2, NColors::Black);
  EXPECT_EQ(countColor(dc, NColors::Black), 6);
  dc.fill(NColors::LightCyan);
  EXPECT_EQ(countColor(dc, NColors::LightCyan), 6);
  // A negative width leaves an empty buffer of width 0.
  dc.resize(-3, 2);
  EXPECT_EQ(dc.width(), 0);
}

}  // namespace
