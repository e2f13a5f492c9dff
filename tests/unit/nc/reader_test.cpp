#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "nctest.h"

namespace {

// A coordinate rounded to 4 decimals, written without the locale.
std::string num(float v) {
  double r = std::round(static_cast<double>(v) * 10000.0) / 10000.0 + 0.0;
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, r).ptr);
}

class Reader : public NcTest {
 protected:
  // Reads NC text with the given extension; every element as "kind x1,y1>x2,y2 [layer]".
  std::string read(const std::string& text, const char* ext = "nc", bool expectOk = true) {
    EXPECT_EQ(nc.ReadBytes(text, ext, store), expectOk);
    std::string s;
    for (int i = 0; i < store.elCount; ++i) {
      const NElement& e = store.el(i);
      const char* kind = (e.flags & LINE)     ? "L"
                         : (e.flags & ARC)    ? "A"
                         : (e.flags & CIRCLE) ? "C"
                         : (e.flags & RAPID)  ? "R"
                                              : "?";
      s += std::string(kind) + " " + num(e.x1) + "," + num(e.y1) + ">" + num(e.x2) + "," +
           num(e.y2);
      if (e.flags & (ARC | CIRCLE)) {
        s += " c" + num(e.cx) + "," + num(e.cy) + " r" + num(e.cr);
        if (e.flags & REVERSED) s += " cw";
      }
      if (e.flags & RADCORL) s += " l";
      if (e.flags & RADCORR) s += " r";
      if (e.flags & RADCORO) s += " o";
      const char* layer = store.layerName(e.Layernumber);
      if (layer && std::string(layer) != "default")
        s += std::string(" [") + layer + "]";
      s += "; ";
    }
    return s;
  }
};

struct ReadCase {
  const char* name;
  const char* ext;
  const char* text;
  const char* expected;
};

TEST_F(Reader, Programs) {
  const ReadCase cases[] = {
      {"G0 only: a marker where one G0 arrives and the next leaves, and at the end", "nc",
       "G0 X0 Y0\nG0 X10 Y0\nG0 X10 Y10\n", "R 0,0>0,0; R 10,0>10,0; R 10,10>10,10; "},
      {"a first move with X only goes to y 32000", "nc", "G1 X5\n", "L 0,0>5,32000; "},
      {"numbers right behind the letter, default motion 1, then G91", "nc",
       "X10 Y10\nG91 X5\nG90 X12.5Y-2.25\n", "L 0,0>10,10; L 10,10>15,10; L 15,10>12.5,-2.25; "},
      {"arcs by R: G2 and G12 give the same half circle", "nc",
       "G0 X0 Y0\nG2 X2 Y0 R1\nG0 X0 Y0\nG12 X2 Y0 R1\nG0 X0 Y0\nG3 X2 Y0 R1\n",
       "A 0,0>2,0 c1,0 r1 cw; A 0,0>2,0 c1,0 r1 cw; A 0,0>2,0 c1,0 r1; "},
      {"arcs by I and J relative to the start", "nc", "G1 X10 Y0\nG3 X0 Y10 I-10 J0\n",
       "L 0,0>10,0; A 10,0>0,10 c0,0 r10; "},
      {"the same end point makes a circle; no centre word repeats the last", "nc",
       "G1 X10 Y0\nG2 X10 Y0 I-5 J0\nG3 X0 Y0\n",
       "L 0,0>10,0; C 10,0>10,0 c5,0 r5 cw; A 10,0>0,0 c5,0 r5; "},
      {"Z values become layers, rest positions lie on theirs", "nc",
       "G0 Z5\nG0 X1 Y1\nG0 X2 Y2\nG1 Z-1.5\nG1 X2 Y1\nG1 Z-1.5 X3\n",
       "R 1,1>1,1 [Z5]; L 2,2>2,1 [Z-1.5]; L 2,1>3,1 [Z-1.5]; "},
      {"radius correction of the line", "nc", "G41 G1 X1 Y0\nG42 X2\nG40 X3\nX4\n",
       "L 0,0>1,0 l; L 1,0>2,0 r; L 2,0>3,0 o; L 3,0>4,0; "},
      {"CR LF and CR line ends", "nc", "G1 X1 Y1\r\nG1 X2 Y2\rG1 X3 Y3",
       "L 0,0>1,1; L 1,1>2,2; L 2,2>3,3; "},
      {"an X inside a comment counts in an NC file", "nc", "G1 X1 Y1\nN1 (X99) Y5\n",
       "L 0,0>1,1; L 1,1>99,5; "},
      {"comments are blanked in a D file", "d", "G1 X1 Y1\nN1 (X99) Y5\n",
       "L 0,0>1,1; L 1,1>1,5; "},
      {"I and J of a D file are absolute unless marked with ':'", "D",
       "G1 X10 Y0\nG3 X0 Y10 I0 J0\nG2 X10 Y0 I:0 J:-10\n",
       "L 0,0>10,0; A 10,0>0,10 c0,0 r10; A 0,10>10,0 c0,0 r10 cw; "},
      {"X: adds the last point", "nc", "G1 X5 Y5\nX:1 Y:-1\n", "L 0,0>5,5; L 5,5>6,4; "},
      {"numbers that are not finite leave the last value", "nc", "G1 X5 Y1\nG1 X1e50 Y2\n",
       "L 0,0>5,1; L 5,1>5,2; "},
      {"elements with numbers beyond a float are left out", "nc",
       "G91 G1 X3e38 Y0\nX3e38\nG90 X1 Y1\nG2 X-3e38 Y3e38 I3e38 J3e38\nG1 X2 Y2\n",
       "L 0,0>3.0000000054977558e+38,0; L -3.0000000054977558e+38,3.0000000054977558e+38>2,2; "},
      {"a letter without a number is ignored", "nc", "G1 X5 Y1\nG1 X+7 Y2\nG1 XY3\n",
       "L 0,0>5,1; L 5,1>5,2; L 5,2>5,3; "},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.text, c.ext), c.expected);
  }
}

TEST_F(Reader, Subroutines) {
  const char* program =
      "G1 X1 Y0\nG71 L100\nG1 X3 Y0\nM2\nN100 G1 X2 Y2\nG72\n";
  // Off (the default setting): G71 and G72 mean nothing.
  EXPECT_EQ(read(program, "d"), "L 0,0>1,0; L 1,0>3,0; L 3,0>2,2; ");
  t.env.ini.SupportSubroutines = 1;
  EXPECT_EQ(read(program, "d"), "L 0,0>1,0; L 1,0>2,2; L 2,2>3,0; ");
  // Only D files have subroutines.
  EXPECT_EQ(read(program, "nc"), "L 0,0>1,0; L 1,0>3,0; L 3,0>2,2; ");
  // A call of a block that does not exist ends the program.
  EXPECT_EQ(read("G1 X1 Y0\nG71 L7\nG1 X3 Y0\n", "d"), "L 0,0>1,0; ");
}

TEST_F(Reader, RunawaySubroutinesEnd) {
  t.env.ini.SupportSubroutines = 1;
  // Every call calls twice more: without a limit this would run for ever.
  ASSERT_TRUE(nc.ReadBytes("N1 G1 X1 Y1\nG1 X0 Y0\nG71 L1\nG71 L1\nG72\n", "d", store));
  EXPECT_GT(store.elCount, 1000);
  EXPECT_LT(store.elCount, 3000000);
  EXPECT_NE(log().find("calls ignored"), std::string::npos);
}

TEST_F(Reader, NothingToReadLeavesAnEmptyStore) {
  line(0, 0, 1, 1);
  EXPECT_EQ(read("%\n(no moves)\nG0 Z5\nM30\n", "nc", false), "");
  EXPECT_TRUE(store.hasArray());
  EXPECT_EQ(store.elCount, 0);
  EXPECT_FALSE(nc.ReadFile(t.home.file("missing.nc"), store));
  EXPECT_EQ(store.elCount, 0);
  EXPECT_EQ(read("", "nc", false), "");
}

TEST_F(Reader, ExtensionAndFile) {
  t.home.write("part.Nc", "G1 X1.5 Y2.25\n");
  ASSERT_TRUE(nc.ReadFile(t.home.file("part.Nc"), store));
  EXPECT_EQ(nc.extension, "NC");
  ASSERT_EQ(store.elCount, 1);
  EXPECT_EQ(store.el(0).x2, 1.5f);
  t.home.write("dir.d/plain", "G1 X1 Y1\n");
  ASSERT_TRUE(nc.ReadFile(t.home.file("dir.d/plain"), store));
  EXPECT_EQ(nc.extension, "");
}

TEST_F(Reader, GermanLocale) {
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  EXPECT_EQ(read("G1 X1.5 Y2.25\nG1 Z-0.5\nG1 X3\n"), "L 0,0>1.5,2.25; L 1.5,2.25>3,2.25 [Z-0.5]; ");
}

}  // namespace
