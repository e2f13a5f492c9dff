/*
 * Tests NcTest's ScaleMoveNcFile, which rewrites the coordinate words of an NC or D file by moving
 * them (mode 'm') or scaling them about the point x, y by a factor (mode 's'). Each number is
 * written with the given number of decimals. One helper writes the input, converts it into out.txt
 * and returns that text. A table of cases drives the helper, and further tests cover a German
 * locale and files that cannot be opened.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "nctest.h"

namespace {

class ScaleMove : public NcTest {
 protected:
  std::string run(const std::string& input, const char* name, char mode, float x, float y,
                  float f, int decimals) {
    t.home.write(name, input);
    EXPECT_TRUE(nc.ScaleMoveNcFile(t.home.file(name), t.home.file("out.txt"), mode, x, y, f,
                                   decimals));
    return t.home.read("out.txt");
  }
};

// One conversion: name labels the trace, file is the input's name, and expected is the whole
// output text.
struct Case {
  const char* name;
  const char* file;
  const char* input;
  char mode;
  float x, y, factor;
  int decimals;
  const char* expected;
};

// For example, the scale row maps X10 about centre 5 with factor 2 to 5 + (10 - 5) * 2 = 15, while
// R2.5 just doubles to 5.
TEST_F(ScaleMove, Conversions) {
  const Case cases[] = {
      {"move absolute words, keep G and N words", "a.nc", "N10 G01 X10 Y20\n", 'm', 5, -5, 1, 3,
       "N10 G01 X15.000 Y15.000\n"},
      {"incremental words are not moved", "a.nc", "G91 X10\nG90 X10\n", 'm', 5, 5, 1, 3,
       "G91 X10.000\nG90 X15.000\n"},
      {"scale about a centre; R scales", "a.nc", "X10 R2.5\n", 's', 5, 0, 2, 3,
       "X15.000 R5.000\n"},
      {"I and J of an NC file are relative", "a.nc", "I2 J0\n", 's', 5, 5, 2, 3,
       "I4.000 J0.000\n"},
      {"I and J of an NC file do not move", "a.nc", "I2 J0\n", 'm', 5, 5, 1, 3,
       "I2.000 J0.000\n"},
      {"I of a D file moves with the part, I: stays", "a.d", "I2 I:2\n", 'm', 5, 5, 1, 3,
       "I7.000 I:2.000\n"},
      {"0 decimals round", "a.nc", "X10.6\n", 'm', 0, 0, 1, 0, "X11\n"},
      {"a colon is kept and makes the word relative", "a.nc", "X:5\n", 'm', 1, 1, 1, 3,
       "X:5.000\n"},
      {"a plus sign is not a number", "a.nc", "X+5 R+1\n", 'm', 1, 1, 1, 3, "X+5 R+1\n"},
      {"a comment of a D file is copied", "a.D", "(X5) X5\n", 'm', 1, 1, 1, 1, "(X5) X6.0\n"},
      {"comments of other files are not special", "a.nc", "(X5)\n", 'm', 1, 1, 1, 1,
       "(X6.0)\n"},
      {"every line end gives one line end", "a.nc", "X1\r\nX2\nX3\rX4", 'm', 1, 0, 1, 0,
       "X2\nX3\nX4\nX5"},
      {"empty lines stay", "a.nc", "X1\n\n\r\n\rX2\n", 'm', 0, 0, 1, 0, "X1\n\n\n\nX2\n"},
      {"a letter without number and other text pass", "a.nc", "%\nX Y- G\n", 'm', 1, 1, 1, 3,
       "%\nX Y- G\n"},
  };
  for (const Case& c : cases) {
    // Every row runs in one test, so the trace names the row that failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.input, c.file, c.mode, c.x, c.y, c.factor, c.decimals), c.expected);
  }
}

TEST_F(ScaleMove, GermanLocale) {
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  // The output keeps a decimal point even under a locale whose separator is a comma.
  EXPECT_EQ(run("X1.5 Y2.25\n", "a.nc", 's', 0, 0, 2, 2), "X3.00 Y4.50\n");
}

TEST_F(ScaleMove, Failures) {
  // A missing input fails before any output file is created.
  EXPECT_FALSE(nc.ScaleMoveNcFile(t.home.file("missing.nc"), t.home.file("out.nc"), 'm', 0, 0, 1, 3));
  EXPECT_FALSE(std::filesystem::exists(t.home.file("out.nc")));
  t.home.write("in.nc", "X1\n");
  EXPECT_FALSE(nc.ScaleMoveNcFile(t.home.file("in.nc"), t.home.file("no/dir/out.nc"), 'm', 0, 0, 1, 3));
  EXPECT_NE(log().find("Error: Opening OutputFile or InputFile"), std::string::npos);
  // The input may be the output: it is read whole first.
  EXPECT_TRUE(nc.ScaleMoveNcFile(t.home.file("in.nc"), t.home.file("in.nc"), 'm', 1, 0, 1, 1));
  EXPECT_EQ(t.home.read("in.nc"), "X2.0\n");
}

}  // namespace
