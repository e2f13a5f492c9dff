// The stroke font reader and the placing of one glyph.
#include <gtest/gtest.h>

#include <string>

#include "fonts/nfont.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

class Font : public ::testing::Test {
 protected:
  TestEnv t;
  NGraphic g{t.env, NGraphic::RoleCad};
  NFont font;

  // The loops below call this repeatedly and expect each load to drop the glyphs of the one
  // before; the damaged-file cases that expect a count of 0 for A depend on that.
  void load(const std::string& bytes) { font.LoadBytes(bytes, &g); }
  // The out-of-range test expects a bad code or index to leave the target as it was.
  NElement record(int c, int i) {
    NElement r;
    font.GlyphRecord(c, i, r);
    return r;
  }
};

void expectLine(const NElement& r, float xa, float ya, float xb, float yb) {
  EXPECT_EQ(r.typeCode(), static_cast<int>(LINE));
  EXPECT_NEAR(r.x1, xa, 1e-4f);
  EXPECT_NEAR(r.y1, ya, 1e-4f);
  EXPECT_NEAR(r.x2, xb, 1e-4f);
  EXPECT_NEAR(r.y2, yb, 1e-4f);
}

// L gives a line from four numbers and LT a line from the last point to a new one; the width is
// the largest x reached, here 6.
TEST_F(Font, LineAndLineToMakeAGlyphOfWidthSix) {
  load("test [A] 2 L 0,0,6,0 LT 6,9");
  EXPECT_EQ(font.name(), "test");
  ASSERT_EQ(font.GlyphCount('A'), 2);
  EXPECT_FLOAT_EQ(font.GlyphWidth('A'), 6.0f);
  expectLine(record('A', 0), 0, 0, 6, 0);
  expectLine(record('A', 1), 6, 0, 6, 9);
  EXPECT_EQ(record('A', 1).flags, VISIBLE | LINE);
  EXPECT_EQ(record('A', 1).Layernumber, 0);
}

// Before any item the last point is the origin, so a's LT runs from (0,0) to (2,3).
TEST_F(Font, LastPointCarriesAcrossGlyphsAndStartsAtTheOrigin) {
  load("f [a] 1 LT 2,3 [b] 1 L 1,1,4,4 [c] 2 A 0,0,1,0,90 LT 5,5");
  expectLine(record('a', 0), 0, 0, 2, 3);
  // The arc does not move the last point: LT continues from the end of b's line.
  expectLine(record('c', 1), 4, 4, 5, 5);
}

// A sweep of 360 degrees is expected as a CIRCLE rather than an ARC, and AR as an arc marked
// REVERSED.
TEST_F(Font, ArcsCounterClockwiseAndClockwise) {
  load("f [o] 2 A 2,4.5,2,0,360 AR 10,0,1,90,0");
  ASSERT_EQ(font.GlyphCount('o'), 2);
  NElement circle = record('o', 0), arc = record('o', 1);
  EXPECT_EQ(circle.typeCode(), static_cast<int>(CIRCLE));
  EXPECT_FLOAT_EQ(circle.cr, 2.0f);
  EXPECT_EQ(arc.typeCode(), static_cast<int>(ARC));
  EXPECT_TRUE(arc.has(REVERSED));
  // Clockwise from 90 to 0 degrees: the quarter at the upper right, right edge at x = 11.
  EXPECT_FLOAT_EQ(font.GlyphWidth('o'), 11.0f);
}

// The largest x is -1 here, and the width does not go below 0.
TEST_F(Font, WidthIsZeroWhenEverythingLiesLeftOfTheOrigin) {
  load("f [x] 1 L -5,0,-1,3");
  EXPECT_EQ(font.GlyphCount('x'), 1);
  EXPECT_FLOAT_EQ(font.GlyphWidth('x'), 0.0f);
}

// The single byte between the brackets is the code, even a bracket, a blank, a byte above 127 or
// NUL; the NUL case passes an explicit length so the literal is not cut at its embedded zero.
TEST_F(Font, AnyByteIsACharacterCode) {
  struct Case {
    const char* name;
    std::string file;
    int code;
  };
  const Case cases[] = {
      {"closing bracket", "f []] 1 L 0,0,1,0", ']'},
      {"opening bracket", "f [[] 1 L 0,0,1,0", '['},
      {"Latin-1 a umlaut", "f [\xE4] 1 L 0,0,1,0", 0xE4},
      {"byte 255", "f [\xFF] 1 L 0,0,1,0", 0xFF},
      {"blank", "f [ ] 1 L 0,0,1,0", ' '},
      {"NUL", std::string("f [\0] 1 L 0,0,1,0", 18), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.file);
    EXPECT_EQ(font.GlyphCount(c.code), 1);
    EXPECT_FLOAT_EQ(font.GlyphWidth(c.code), 1.0f);
  }
}

// Only the first word names the font, and text outside a definition is skipped: the stray L
// 9,9,9,9 adds nothing, and B's count and item may sit on separate lines.
TEST_F(Font, TextBetweenDefinitionsIsIgnored) {
  load("name and a comment\n[A] 1 L 0,0,1,0\nsome words, 42 L 9,9,9,9\n[B] 1\nL 0,0,2,0\n");
  EXPECT_EQ(font.GlyphCount('A'), 1);
  EXPECT_EQ(font.GlyphCount('B'), 1);
  EXPECT_FLOAT_EQ(font.GlyphWidth('B'), 2.0f);
  EXPECT_EQ(font.name(), "name");
}

// A count that is zero, negative or not a number gives an empty glyph; an unknown keyword such as
// Q, or one glued to its numbers, still uses up a counted slot as an empty record with flags 0.
TEST_F(Font, CountsAndUnknownKeywords) {
  struct Case {
    const char* name;
    const char* file;
    int count;
  };
  const Case cases[] = {
      {"zero items", "f [A] 0 L 0,0,1,0", 0},
      {"negative count", "f [A] -3 L 0,0,1,0", 0},
      {"no count", "f [A] x L 0,0,1,0", 0},
      {"unknown keyword leaves an empty record", "f [A] 2 Q L 0,0,1,0", 2},
      {"keyword glued to its number", "f [A] 1 L0,0,1,0", 1},
      {"second definition wins", "f [A] 1 L 0,0,1,0 [A] 2 L 0,0,1,0 LT 2,2", 2},
      {"redefined by nothing", "f [A] 1 L 0,0,1,0 [A] 0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.file);
    EXPECT_EQ(font.GlyphCount('A'), c.count);
  }
  load("f [A] 2 Q L 0,0,1,0");
  EXPECT_EQ(record('A', 0).flags, 0u);
  expectLine(record('A', 1), 0, 0, 1, 0);
  load("f [A] 1 L0,0,1,0");
  EXPECT_EQ(record('A', 0).flags, 0u);
}

// Reading stops at the first fault but keeps what was finished: a cut or bad item leaves the items
// read so far (A keeps 1), and definitions after the fault are not read. NaN, infinity and 1e30
// count as bad numbers.
TEST_F(Font, DamagedFileKeepsWhatWasReadBefore) {
  struct Case {
    const char* name;
    const char* file;
    int countA, countB;
  };
  const Case cases[] = {
      {"ends inside an item", "f [B] 1 L 0,0,1,0 [A] 3 L 0,0,1,1 LT 2,", 1, 1},
      {"ends before the count", "f [B] 1 L 0,0,1,0 [A]", 0, 1},
      {"ends after the bracket", "f [B] 1 L 0,0,1,0 [", 0, 1},
      {"fewer items than counted", "f [B] 1 L 0,0,1,0 [A] 1000000000 L 0,0,1,1", 1, 1},
      {"a word where a number belongs", "f [A] 2 L 0,0,1,1 L 0,x,1,1 [B] 1 L 0,0,1,0", 1, 0},
      {"not a number", "f [A] 1 L 0,0,1,1 [B] 1 L nan,0,1,0", 1, 0},
      {"infinite", "f [A] 1 L 0,0,1,1 [B] 1 L 0,inf,1,0", 1, 0},
      {"absurdly far", "f [A] 1 L 0,0,1,1 [B] 1 L 0,1e30,1,0", 1, 0},
      {"empty file", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.file);
    EXPECT_EQ(font.GlyphCount('A'), c.countA);
    EXPECT_EQ(font.GlyphCount('B'), c.countB);
  }
}

// Leading blanks and line ends are skipped, and the 40-character first word is cut to 30.
TEST_F(Font, NameIsTheFirstWordCutTo30Characters) {
  load("  \n" + std::string(40, 'n') + " [A] 1 L 0,0,1,0");
  EXPECT_EQ(font.name(), std::string(30, 'n'));
  EXPECT_EQ(font.GlyphCount('A'), 1);
}

// Under the comma locale 0.5 and 6.25 must still read with a point, and CR LF ends count as
// whitespace.
TEST_F(Font, LoadFromFileLineEndsAndLocale) {
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  t.home.write("f.dat", "crlf\r\n[A] 2\r\nL 0.5,0,6.25,0\r\nLT 6.25,9\r\n");
  ASSERT_TRUE(font.Load(t.home.file("f.dat"), &g));
  EXPECT_TRUE(font.loaded());
  ASSERT_EQ(font.GlyphCount('A'), 2);
  EXPECT_FLOAT_EQ(font.GlyphWidth('A'), 6.25f);
  expectLine(record('A', 0), 0.5f, 0, 6.25f, 0);
}

// A failed Load empties the font loaded before it, so DrawGlyph then reports false for A.
TEST_F(Font, MissingFileLeavesTheFontEmpty) {
  load("f [A] 1 L 0,0,1,0");
  EXPECT_FALSE(font.Load(t.home.file("nothing.dat"), &g));
  EXPECT_EQ(font.GlyphCount('A'), 0);
  EXPECT_FLOAT_EQ(font.GlyphWidth('A'), 0.0f);
  int counter = 0;
  EXPECT_FALSE(font.DrawGlyph(nullptr, 'A', 9, 0, 0, 0, 'l', true, nullptr, counter, 0, false));
}

// Unloaded fonts, codes outside 0..255 and item indices outside a glyph all give nothing: counts
// and widths of 0, and out keeps the POINT set on it.
TEST_F(Font, NeverLoadedOrOutOfRange) {
  NFont fresh;
  EXPECT_FALSE(fresh.loaded());
  EXPECT_EQ(fresh.GlyphCount('A'), 0);
  NElement out;
  out.setPoint(1, 2, 0);
  fresh.GlyphRecord('A', 0, out);
  EXPECT_EQ(out.typeCode(), static_cast<int>(POINT));

  load("f [A] 1 L 0,0,1,0");
  for (int c : {-1, 256, 1000}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(font.GlyphCount(c), 0);
    EXPECT_FLOAT_EQ(font.GlyphWidth(c), 0.0f);
  }
  font.GlyphRecord('A', 1, out);
  font.GlyphRecord('A', -1, out);
  EXPECT_EQ(out.typeCode(), static_cast<int>(POINT));
}

class PlaceGlyph : public Font {
 protected:
  void SetUp() override { load("f [A] 2 L 0,0,6,0 LT 6,9 [o] 1 A 2,2,2,0,360"); }
  // counter starts at 0 and ends at the number of records written; the four-slot buffer is cut to
  // it.
  std::vector<NElement> place(int c, float h, float x, float y, float angle, char align) {
    std::vector<NElement> buf(4);
    int counter = 0;
    EXPECT_TRUE(font.DrawGlyph(nullptr, c, h, x, y, angle, align, true, buf.data(), counter, 4,
                               false));
    buf.resize(static_cast<std::size_t>(counter));
    return buf;
  }
};

// The height scales by h / 9, and the alignment moves the glyph left by half or all of its scaled
// width before the turn: in the last case 'c' gives (-3,0)-(3,0), 90 degrees turn it to
// (0,-3)-(0,3), and the position (1,1) moves it to (1,-2)-(1,4).
TEST_F(PlaceGlyph, HeightScalesAlignShiftsAngleTurns) {
  struct Case {
    const char* name;
    float h, x, y, angle;
    char align;
    float xa, ya, xb, yb;  // the first record placed
  };
  const Case cases[] = {
      {"height 18 doubles", 18, 0, 0, 0, 'l', 0, 0, 12, 0},
      {"moved", 9, 10, 20, 0, 'l', 10, 20, 16, 20},
      {"centred: half the width left", 9, 0, 0, 0, 'c', -3, 0, 3, 0},
      {"right: the whole width left", 9, 0, 0, 0, 'r', -6, 0, 0, 0},
      {"other align counts as left", 9, 0, 0, 0, 'x', 0, 0, 6, 0},
      {"centred at height 18", 18, 0, 0, 0, 'c', -6, 0, 6, 0},
      {"shift before the turn", 9, 1, 1, 90, 'c', 1, -2, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<NElement> r = place('A', c.h, c.x, c.y, c.angle, c.align);
    ASSERT_EQ(r.size(), 2u);
    expectLine(r[0], c.xa, c.ya, c.xb, c.yb);
    EXPECT_EQ(r[0].flags, VISIBLE | LINE);
  }
}

// Scale 18 / 9 = 2: centre (2,2) becomes (4,4), plus (5,5) gives (9,9), and radius 2 becomes 4.
TEST_F(PlaceGlyph, ArcsScaleAndMove) {
  std::vector<NElement> r = place('o', 18, 5, 5, 0, 'l');
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].typeCode(), static_cast<int>(CIRCLE));
  EXPECT_NEAR(r[0].cx, 9, 1e-4);
  EXPECT_NEAR(r[0].cy, 9, 1e-4);
  EXPECT_NEAR(r[0].cr, 4, 1e-4);
}

// counter is the first free slot and the capacity counts from the buffer's start, so counter 1 of
// 2 leaves room for one record; the last argument true keeps only the first record, and an
// undefined glyph or code 300 returns false.
TEST_F(PlaceGlyph, BufferCapacityAndFirstOnly) {
  std::vector<NElement> buf(2);
  int counter = 1;
  EXPECT_TRUE(font.DrawGlyph(nullptr, 'A', 9, 0, 0, 0, 'l', true, buf.data(), counter, 2, false));
  EXPECT_EQ(counter, 2);  // one slot was left: the second record is dropped
  counter = 0;
  EXPECT_TRUE(font.DrawGlyph(nullptr, 'A', 9, 0, 0, 0, 'l', true, buf.data(), counter, 2, true));
  EXPECT_EQ(counter, 1);
  EXPECT_FALSE(font.DrawGlyph(nullptr, 'B', 9, 0, 0, 0, 'l', true, buf.data(), counter, 2, false));
  EXPECT_FALSE(font.DrawGlyph(nullptr, 300, 9, 0, 0, 0, 'l', true, buf.data(), counter, 2, false));
}

// With no buffer and false where place() passes true, the glyph is painted on the recording dc and
// counter stays 0.
TEST_F(PlaceGlyph, PaintsThroughTheStore) {
  NRecordDc dc;
  int counter = 0;
  EXPECT_TRUE(font.DrawGlyph(&dc, 'A', 9, 10, -20, 0, 'l', false, nullptr, counter, 0, false));
  EXPECT_EQ(counter, 0);
  // Zoom 1, y down: (10, -20)-(16, -20) is the pixel line (10, 20)-(16, 20), then up to y 11.
  EXPECT_EQ(dc.count("line"), 2);
  EXPECT_NE(dc.log().find("move 10 20"), std::string::npos);
  EXPECT_NE(dc.log().find("line 16 11"), std::string::npos);
}

}  // namespace
