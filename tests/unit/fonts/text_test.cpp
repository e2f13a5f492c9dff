// Layout of TEXT elements with small hand-made fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fonts/nfont.h"
#include "fonts/ntext.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

constexpr double Rad = 3.14159265358979323846 / 180.0;

// Font 0: A is a baseline and a rise (width 6), B a baseline (width 5), I a stem (width 0),
// O a circle (width 4). Font 1: A is three strokes.
const char* const Font0 =
    "test\n[A] 2 L 0,0,6,0 LT 6,9\n[B] 1 L 0,0,5,0\n[I] 1 L 0,0,0,9\n[O] 1 A 2,4.5,2,0,360\n"
    "[?] 2 Q L 0,0,1,0\n";
const char* const Font1 = "other\n[A] 3 L 0,0,1,0 L 0,1,1,1 L 0,2,1,2\n";

class Text : public ::testing::Test {
 protected:
  TestEnv t;
  std::unique_ptr<NGraphic> store;
  NGraphic& g() { return *store; }

  void SetUp() override {
    t.home.write("fonts/oFONT0.DAT", Font0);
    t.home.write("fonts/oFONT1.DAT", Font1);
    store = std::make_unique<NGraphic>(t.env, NGraphic::RoleCad);
  }

  // A text of height h with character spacing x2, blank width cx and line spacing cy.
  NElement text(const std::string& s, std::uint32_t style = 0, float h = 9, float angle = 0,
                float x2 = 2, float cx = 3, float cy = 14, float radius = 0, float x = 0,
                float y = 0, int font = 0) {
    NElement e(store.get());
    e.setText(x, y, font, s.c_str(), static_cast<int>(s.size()) + 1, style, h, angle, radius, x2,
              cx, cy, 0);
    return e;
  }
  std::vector<NElement> strokes(const NElement& e) {
    std::vector<NElement> buf(static_cast<std::size_t>(TextElementCount(e)));
    int n = DrawText(e, nullptr, 0, 0, false, true, buf.data(), false);
    buf.resize(static_cast<std::size_t>(n));
    return buf;
  }
};

void expectPoint(float x, float y, double ex, double ey) {
  EXPECT_NEAR(x, ex, 1e-3);
  EXPECT_NEAR(y, ey, 1e-3);
}

TEST_F(Text, StoreLoadsBothFontsFromTheProgramFolder) {
  EXPECT_EQ(g().fonts[0].name(), "test");
  EXPECT_EQ(g().fonts[1].name(), "other");
  EXPECT_EQ(TextElementCount(text("A", 0, 9, 0, 2, 3, 14, 0, 0, 0, 1)), 3);
}

TEST_F(Text, LineWidth) {
  struct Case {
    const char* name;
    std::string s;
    int i;
    float h, x2, cx;
    float width;
  };
  const Case cases[] = {
      {"two glyphs with spacing", "AB", 0, 9, 2, 3, 13},
      {"scaled by height", "AB", 0, 18, 2, 3, 24},
      {"from the second glyph", "AB", 1, 9, 2, 3, 5},
      {"blank adds cx", "A B", 0, 9, 2, 3, 6 + 2 + 3 + 5},
      {"trailing blank keeps the spacing", "A ", 0, 9, 2, 3, 6 + 2 + 3},
      {"stops at LF", "AB\nBBBB", 0, 9, 2, 3, 13},
      {"stops at CR", "AB\r\nBBBB", 0, 9, 2, 3, 13},
      {"second line", "AB\r\nBB", 4, 9, 2, 3, 12},
      {"undefined glyph adds spacing", "AxB", 0, 9, 2, 3, 6 + 2 + 0 + 2 + 5},
      {"zero-width glyph", "I", 0, 9, 2, 3, 0},
      {"negative comes out 0", "II", 0, 9, -5, 3, 0},
      {"index at the end", "AB", 2, 9, 2, 3, 0},
      {"negative index", "AB", -1, 9, 2, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(LineWidth(text(c.s, 0, c.h, 0, c.x2, c.cx), c.i), c.width, 1e-4);
  }
}

TEST_F(Text, AlignmentShiftsTheFirstGlyph) {
  struct Case {
    const char* name;
    std::uint32_t style;
    float angle;
    double x, y;  // start of A's first stroke
  };
  const Case cases[] = {
      {"left", 0, 0, 10, 20},
      {"centre: half of 13", CENTER, 0, 3.5, 20},
      {"right", RIGHT, 0, -3, 20},
      {"centre wins over right", CENTER | RIGHT, 0, 3.5, 20},
      {"centre along 90 degrees", CENTER, 90, 10, 13.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<NElement> r = strokes(text("AB", c.style, 9, c.angle, 2, 3, 14, 0, 10, 20));
    ASSERT_EQ(r.size(), 3u);
    expectPoint(r[0].x1, r[0].y1, c.x, c.y);
  }
}

TEST_F(Text, GlyphsAdvanceByWidthSpacingAndBlank) {
  std::vector<NElement> r = strokes(text("A BxB", 0, 18, 0, 2, 3));
  ASSERT_EQ(r.size(), 4u);
  expectPoint(r[0].x1, r[0].y1, 0, 0);
  expectPoint(r[1].x2, r[1].y2, 12, 18);  // A at height 18 is 12 wide and 18 high
  // A's width 12 and the spacing 2, then the blank 3.
  expectPoint(r[2].x1, r[2].y1, 17, 0);
  // B (10 wide) and spacing, then the undefined x adds only its spacing.
  expectPoint(r[3].x1, r[3].y1, 17 + 12 + 2, 0);
}

TEST_F(Text, LinesStepAcrossTheTextDirection) {
  struct Case {
    const char* name;
    std::string s;
    float angle;
    double bx, by;
  };
  const Case cases[] = {
      {"LF at 0 degrees", "A\nB", 0, 0, -14},
      {"LF at 90 degrees", "A\nB", 90, 14, 0},
      {"CR LF", "A\r\nB", 0, 0, -14},
      {"lone CR is ignored", "A\rB", 0, 8, 0},
      {"empty line", "A\n\nB", 0, 0, -28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<NElement> r = strokes(text(c.s, 0, 9, c.angle));
    ASSERT_EQ(r.size(), 3u);
    expectPoint(r[2].x1, r[2].y1, c.bx, c.by);
  }
}

TEST_F(Text, CrLfLaysOutLikeLf) {
  for (std::uint32_t style : {0u, std::uint32_t{CENTER}, std::uint32_t{RIGHT}, std::uint32_t{ROUNDIN}, ROUNDOUT | CENTER}) {
    SCOPED_TRACE(style);
    std::vector<NElement> lf = strokes(text("AB\nBA\nA B", style, 9, 30, 2, 3, 14, 40));
    std::vector<NElement> crlf = strokes(text("AB\r\nBA\r\nA B", style, 9, 30, 2, 3, 14, 40));
    ASSERT_EQ(lf.size(), crlf.size());
    for (std::size_t i = 0; i < lf.size(); ++i) EXPECT_TRUE(lf[i].equals(&crlf[i])) << i;
  }
}

TEST_F(Text, RoundOutPlacesTheGlyphMiddleOnTheCircle) {
  // One glyph of width 6 at radius 20: angular width 6 / 20 radians.
  const double a1 = 30, dphi = 6.0 / 20.0 / Rad, m = a1 + dphi / 2;
  std::vector<NElement> r = strokes(text("A", ROUNDOUT, 9, a1, 2, 3, 14, 20, 5, 5));
  ASSERT_EQ(r.size(), 2u);
  // The baseline stroke, centred on the circle point at m, runs along m + 90.
  double cx = 5 + 20 * std::cos(m * Rad), cy = 5 + 20 * std::sin(m * Rad);
  double dx = std::cos((m + 90) * Rad), dy = std::sin((m + 90) * Rad);
  expectPoint(r[0].x1, r[0].y1, cx - 3 * dx, cy - 3 * dy);
  expectPoint(r[0].x2, r[0].y2, cx + 3 * dx, cy + 3 * dy);
  // The letter stands inside the circle: its rise points to the centre.
  EXPECT_LT(std::hypot(r[1].x2 - 5, r[1].y2 - 5), 12);
}

TEST_F(Text, RoundInRunsClockwiseOutside) {
  const double a1 = 90, dphi = 6.0 / 20.0 / Rad, m = a1 - dphi / 2;
  std::vector<NElement> r = strokes(text("AB", ROUNDIN, 9, a1, 2, 3, 14, 20));
  ASSERT_EQ(r.size(), 3u);
  double cx = 20 * std::cos(m * Rad), cy = 20 * std::sin(m * Rad);
  double dx = std::cos((m - 90) * Rad), dy = std::sin((m - 90) * Rad);
  expectPoint(r[0].x1, r[0].y1, cx - 3 * dx, cy - 3 * dy);
  EXPECT_GT(std::hypot(r[1].x2, r[1].y2), 28);
  // B follows clockwise after A's angle and the spacing: its middle at 90 - (6 + 2 + 2.5) / 20.
  double mb = 90 - (6 + 2 + 2.5) / 20 / Rad;
  double bx = 20 * std::cos(mb * Rad), by = 20 * std::sin(mb * Rad);
  double ex = std::cos((mb - 90) * Rad), ey = std::sin((mb - 90) * Rad);
  expectPoint(r[2].x1, r[2].y1, bx - 2.5 * ex, by - 2.5 * ey);
}

TEST_F(Text, CircularLinesChangeTheRadiusAndAlign) {
  struct Case {
    const char* name;
    std::uint32_t style;
    double radius, middle;  // of the second line's glyph
  };
  const double w = 6.0;
  const Case cases[] = {
      {"round in, left", ROUNDIN, 20 - 14, 90 - w / 2 / 6 / Rad},
      {"round out, left", ROUNDOUT, 20 + 14, 90 + w / 2 / 34 / Rad},
      {"round in, centred", ROUNDIN | CENTER, 6, 90},
      {"round out, right", ROUNDOUT | RIGHT, 34, 90 - w / 2 / 34 / Rad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<NElement> r = strokes(text("B\nA", c.style, 9, 90, 2, 3, 14, 20));
    ASSERT_EQ(r.size(), 3u);
    double mx = (r[1].x1 + r[1].x2) / 2, my = (r[1].y1 + r[1].y2) / 2;
    EXPECT_NEAR(std::hypot(mx, my), c.radius, 1e-3);
    EXPECT_NEAR(std::atan2(my, mx) / Rad, c.middle, 1e-3);
  }
}

TEST_F(Text, RadiusZeroKeepsTheGlyphsFinite) {
  for (std::uint32_t style : {std::uint32_t{ROUNDIN}, std::uint32_t{ROUNDOUT}}) {
    std::vector<NElement> r = strokes(text("A B", style, 9, 0, 2, 3, 14, 0, 4, 4));
    ASSERT_EQ(r.size(), 3u);
    for (const NElement& e : r) {
      EXPECT_TRUE(std::isfinite(e.x1) && std::isfinite(e.y1));
      EXPECT_TRUE(std::isfinite(e.x2) && std::isfinite(e.y2));
    }
    float xa, ya, xb, yb;
    TextExtent(text("A B", style, 9, 0, 2, 3, 14, 0, 4, 4), xa, ya, xb, yb);
    EXPECT_TRUE(std::isfinite(xa) && std::isfinite(yb));
  }
}

TEST_F(Text, ElementCount) {
  struct Case {
    const char* name;
    std::string s;
    int font, count;
  };
  const Case cases[] = {
      {"glyph records", "AB", 0, 3},
      {"blank, LF and CR count nothing", "A \r\nB", 0, 3},
      {"undefined glyphs count nothing", "xyz", 0, 0},
      {"empty records count", "?", 0, 2},
      {"font 1", "AA", 1, 6},
      {"empty text", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextElementCount(text(c.s, 0, 9, 0, 2, 3, 14, 0, 0, 0, c.font)), c.count);
  }
}

TEST_F(Text, NotATextOrNoFont) {
  NElement line(store.get());
  line.setLine(0, 0, 1, 1, 0);
  NElement hidden = text("AB");
  hidden.a2 = -1;
  NElement font7 = text("AB");
  font7.a2 = 7;
  NElement orphan = text("AB");
  orphan.graphic = nullptr;
  for (const NElement* e : {&line, &hidden, &font7, &orphan}) {
    EXPECT_EQ(TextElementCount(*e), 0);
    std::vector<NElement> buf(4);
    EXPECT_EQ(DrawText(*e, nullptr, 0, 0, false, true, buf.data(), false, 4), 0);
    float xa, ya, xb, yb;
    TextExtent(*e, xa, ya, xb, yb);
    EXPECT_EQ(xa, 32000.0f);
    EXPECT_EQ(yb, -32000.0f);
  }
  EXPECT_EQ(LineWidth(line, 0), 0.0f);
  EXPECT_EQ(LineWidth(hidden, 0), 0.0f);
  EXPECT_EQ(LineCount(line), 0);
  EXPECT_EQ(GetLine(hidden, 0), "");
}

TEST_F(Text, CollectingNeverWritesBeyondTheBuffer) {
  NElement e = text("ABAB");
  std::vector<NElement> buf(3);
  EXPECT_EQ(DrawText(e, nullptr, 0, 0, false, true, buf.data(), false, 3), 3);
  EXPECT_EQ(DrawText(e, nullptr, 0, 0, false, true, nullptr, false), 0);
}

TEST_F(Text, ExtentOfStraightText) {
  float xa, ya, xb, yb;
  // A (width 6) and B (width 5) at 9 high: middles at (3, 4.5) and (10.5, 4.5).
  TextExtent(text("AB"), xa, ya, xb, yb);
  EXPECT_NEAR(xa, 3 - 4.5, 1e-4);
  EXPECT_NEAR(ya, 0, 1e-4);
  EXPECT_NEAR(xb, 10.5 + 4.5, 1e-4);
  EXPECT_NEAR(yb, 9, 1e-4);
  // Turned by 90 degrees: the glyphs run up, the text lies left of the baseline.
  TextExtent(text("AB", 0, 9, 90), xa, ya, xb, yb);
  EXPECT_NEAR(xa, -9, 1e-4);
  EXPECT_NEAR(xb, 0, 1e-4);
  EXPECT_NEAR(ya, -1.5, 1e-4);
  EXPECT_NEAR(yb, 15, 1e-4);
  // Two lines: the second reaches 14 lower; undefined glyphs and blanks add nothing.
  TextExtent(text("A\nx B"), xa, ya, xb, yb);
  EXPECT_NEAR(ya, -14, 1e-4);
  EXPECT_NEAR(xb, 2 + 3 + 2.5 + 4.5, 1e-4);
  TextExtent(text("xy \n"), xa, ya, xb, yb);
  EXPECT_EQ(xa, 32000.0f);
  EXPECT_EQ(yb, -32000.0f);
}

TEST_F(Text, ExtentOfCircularText) {
  float xa, ya, xb, yb;
  // One glyph of width 6 centred at the top of a circle of radius 20 around (1, 2).
  TextExtent(text("A", ROUNDIN | CENTER, 9, 90, 2, 3, 14, 20, 1, 2), xa, ya, xb, yb);
  EXPECT_NEAR(xa, 1 - 4.5, 1e-3);
  EXPECT_NEAR(xb, 1 + 4.5, 1e-3);
  EXPECT_NEAR(ya, 2 + 20, 1e-3);
  EXPECT_NEAR(yb, 2 + 29, 1e-3);
  TextExtent(text("A", ROUNDOUT | CENTER, 9, 90, 2, 3, 14, 20, 1, 2), xa, ya, xb, yb);
  EXPECT_NEAR(ya, 2 + 11, 1e-3);
  EXPECT_NEAR(yb, 2 + 20, 1e-3);
  // The element's extent is the text's.
  float ea, eb, ec, ed;
  text("A", ROUNDOUT | CENTER, 9, 90, 2, 3, 14, 20, 1, 2).extent(ea, eb, ec, ed);
  EXPECT_EQ(ea, xa);
  EXPECT_EQ(ed, yb);
}

TEST_F(Text, StartIsTheFirstStroke) {
  float x, y;
  TextStart(text("  AB", 0, 9, 0, 2, 3, 14, 0, 1, 1), x, y);
  expectPoint(x, y, 7, 1);
  NElement e = text("xB", 0, 9, 0, 2, 3, 14, 0, 1, 1);
  EXPECT_NEAR(e.startX(), 3, 1e-4);
  TextStart(text("x y", 0, 9, 0, 2, 3, 14, 0, 1, 1), x, y);
  expectPoint(x, y, 1, 1);
  // A first record of no kind (an unknown font item) is no stroke to start from.
  TextStart(text(" ?", 0, 9, 0, 2, 3, 14, 0, 1, 1), x, y);
  expectPoint(x, y, 4, 1);
}

TEST_F(Text, LinesForWriters) {
  struct Case {
    const char* name;
    std::string s;
    int count;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one line", "AB", 1, {"AB"}},
      {"empty line counts", "A\n\nB", 3, {"A", "", "B"}},
      {"CR LF", "A\r\n\r\nB", 3, {"A", "", "B"}},
      {"LF CR", "A\n\rB", 2, {"A", "B"}},
      {"trailing LF", "A\n", 2, {"A", ""}},
      {"empty text", "", 1, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NElement e = text(c.s);
    EXPECT_EQ(LineCount(e), c.count);
    for (std::size_t k = 0; k < c.lines.size(); ++k)
      EXPECT_EQ(GetLine(e, static_cast<int>(k)), c.lines[k]) << k;
    EXPECT_EQ(GetLine(e, c.count), "");
    EXPECT_EQ(GetLine(e, 1000), "");
  }
  char dest[4];
  std::memset(dest, 'z', sizeof dest);
  GetLine(text("ABCDEF\nG"), 0, dest, 4);
  EXPECT_STREQ(dest, "ABC");
  GetLine(text("ABCDEF\nG"), 1, dest, 4);
  EXPECT_STREQ(dest, "G");
}

// ---- painting

class Paint : public Text {
 protected:
  void SetUp() override {
    Text::SetUp();
    g().zoom = 1;
    g().offsetX = 0;
    g().offsetY = 100;  // world (0..200, 0..100) fills the window
    g().winWidth = 200;
    g().winHeight = 100;
  }
  // Number of glyph strokes and box lines painted.
  int painted(const NElement& e, bool draft = false) {
    NRecordDc dc;
    DrawText(e, &dc, 0, 0, draft, false, nullptr, false);
    return dc.count("move");
  }
};

TEST_F(Paint, GlyphsOutsideTheWindowAreSkipped) {
  // "BBBB" with cx 3: B glyphs every 7 units; the window ends at x = 200 plus the margin.
  EXPECT_EQ(painted(text("BBBB", 0, 9, 0, 2, 3, 14, 0, 10, 10)), 4);
  EXPECT_EQ(painted(text("BBBB", 0, 9, 0, 2, 3, 14, 0, 1000, 10)), 0);
  EXPECT_EQ(painted(text("BBBB", 0, 9, 0, 2, 3, 14, 0, 10, -500)), 0);
  // Glyphs just outside still reach in: the margin keeps them.
  EXPECT_EQ(painted(text("B", 0, 9, 0, 2, 3, 14, 0, -3, 10)), 1);
  EXPECT_EQ(painted(text("B", 0, 9, 0, 2, 3, 14, 0, 10, 103)), 1);
}

TEST_F(Paint, NoCullingWithoutAWindowOrWhenPrinting) {
  NElement far = text("BBBB", 0, 9, 0, 2, 3, 14, 0, 1000, 10);
  g().winWidth = 0;
  EXPECT_EQ(painted(far), 4);
  g().winWidth = 200;
  g().yUp = 1;
  EXPECT_EQ(painted(far), 4);
}

TEST_F(Paint, OffsetMovesTheText) {
  NRecordDc dc;
  DrawText(text("B", 0, 9, 0, 2, 3, 14, 0, 10, 10), &dc, 5, -5, false, false, nullptr, false);
  EXPECT_NE(dc.log().find("move 15 95"), std::string::npos);
}

TEST_F(Paint, DraftDrawsBoxesAndLeavesOutLateLines) {
  // Line 1 starts at 0, line 2 at 3, line 3 at 10: its glyphs are left out.
  NElement e = text("BB\nBBBBBB\nBB", 0, 9, 0, 2, 3, 14, 0, 10, 80);
  EXPECT_EQ(painted(e), 10);
  EXPECT_EQ(painted(e, true), 2 + 6 + 3 * 4);
  // Lines from the 32nd on are not drawn at all, not even their box.
  std::string many;
  for (int i = 0; i < 40; ++i) many += "\n";
  NElement tall = text("B" + many + "B", 0, 1, 0, 2, 3, 1, 0, 10, 80);
  EXPECT_EQ(painted(tall), 2);
  EXPECT_EQ(painted(tall, true), 1 + 4);
}

TEST_F(Paint, DraftBoxOfACircularLine) {
  NElement e = text("BB", ROUNDOUT, 9, 0, 2, 3, 14, 50, 100, 0);
  // Two glyph strokes, two bounding arcs and two ends.
  NRecordDc dc;
  DrawText(e, &dc, 0, 0, true, false, nullptr, false);
  EXPECT_EQ(dc.count("move"), 2 + 2 + 2);
}

}  // namespace
