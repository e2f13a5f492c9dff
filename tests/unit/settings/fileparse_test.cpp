#include <gtest/gtest.h>

#include <cmath>

#include "nc/nfileparse.h"
#include "testhome.h"

namespace {

NFileParse parser(const std::string& text) {
  NFileParse p;
  p.OpenText(text);
  return p;
}

TEST(FileParse, SectionsAndKeys) {
  auto p = parser(
      "[CAD]\nSnapRange=40\nEndpointSize = 7\nArrowSize\t=9\n[View]\nSnapRange=50\n"
      "[cad]\nPreviewElements=3\n");
  int v = 0;
  EXPECT_TRUE(p.ReadInt(v, "SnapRange", "CAD"));
  EXPECT_EQ(v, 40);
  EXPECT_TRUE(p.ReadInt(v, "SnapRange", "View"));  // the key is looked for in its section only
  EXPECT_EQ(v, 50);
  EXPECT_TRUE(p.ReadInt(v, "EndpointSize", "[CAD]"));  // blanks round '=' are fine
  EXPECT_EQ(v, 7);
  v = -1;
  EXPECT_FALSE(p.ReadInt(v, "ArrowSize", "CAD"));  // a tab hides the key
  EXPECT_FALSE(p.ReadInt(v, "PreviewElements", "CAD"));  // behind the next section header
  EXPECT_FALSE(p.ReadInt(v, "snaprange", "CAD"));        // case matters
  EXPECT_FALSE(p.ReadInt(v, "SnapRange", "Nope"));
  EXPECT_EQ(v, -1);
}

TEST(FileParse, NonNumericValueKeepsDefaultButSucceeds) {
  auto p = parser("[A]\nI=abc\nF=x1\n");
  int i = 5;
  float f = 2.5f;
  EXPECT_TRUE(p.ReadInt(i, "I", "A"));
  EXPECT_EQ(i, 5);
  EXPECT_TRUE(p.ReadFloat(f, "F", "A"));
  EXPECT_FLOAT_EQ(f, 2.5f);
}

TEST(FileParse, EmptyValueTakesTheNextLinesWord) {
  auto p = parser("[A]\nEmpty=\nNext=3\n");
  std::string s;
  EXPECT_TRUE(p.ReadString(s, 255, "Empty", "A"));
  EXPECT_EQ(s, "Next=3");
}

TEST(FileParse, LastLineWithoutLineBreakAndCrLf) {
  auto p = parser("[A]\r\nX=1\r\n[B]\r\nY=2.75");
  float y = 0;
  int x = 0;
  EXPECT_TRUE(p.ReadFloat(y, "Y", "B"));
  EXPECT_FLOAT_EQ(y, 2.75f);
  EXPECT_TRUE(p.ReadInt(x, "X", "A"));
  EXPECT_EQ(x, 1);
}

TEST(FileParse, LineStartingWithEqualsIsSkipped) {
  auto p = parser("[A]\n=junk\nK=4\n");
  int k = 0;
  EXPECT_TRUE(p.ReadInt(k, "K", "A"));
  EXPECT_EQ(k, 4);
}

TEST(FileParse, WordsAreCutAndCharsTaken) {
  auto p = parser("[A]\nW=abcdefgh rest\nC=  xyz\n");
  std::string w;
  char c = 0;
  EXPECT_TRUE(p.ReadString(w, 3, "W", "A"));
  EXPECT_EQ(w, "abc");
  EXPECT_TRUE(p.ReadChar(c, "C", "A"));
  EXPECT_EQ(c, 'x');
}

TEST(FileParse, ReadWordOnLineReportsLineEndOnce) {
  auto p = parser("one two\n\nthree");
  std::string w;
  ASSERT_TRUE(p.word(w, 255));
  EXPECT_EQ(w, "one");
  EXPECT_TRUE(p.ReadWordOnLine(w, 255));
  EXPECT_EQ(w, "two");
  EXPECT_FALSE(p.ReadWordOnLine(w, 255));
  EXPECT_TRUE(p.ReadWordOnLine(w, 255));
  EXPECT_EQ(w, "three");
}

TEST(FileParse, EmptyRunLeavesDestinationUntouched) {
  auto p = parser("=x");
  std::string d = "keep";
  EXPECT_FALSE(p.run(d, "= \n", true, 255));
  EXPECT_EQ(d, "keep");
  EXPECT_EQ(p.pos(), 0u);
}

TEST(FileParse, NumbersIgnoreTheLocale) {
  GermanLocale de;
  if (!de.available()) GTEST_SKIP() << "de_DE.UTF-8 missing (scripts/install-deps.sh creates it)";
  auto p = parser("[A]\nF=1.5\nG=-2e3\nH=.25\n");
  float f = 0;
  EXPECT_TRUE(p.ReadFloat(f, "F", "A"));
  EXPECT_FLOAT_EQ(f, 1.5f);
  EXPECT_TRUE(p.ReadFloat(f, "G", "A"));
  EXPECT_FLOAT_EQ(f, -2000.0f);
  EXPECT_TRUE(p.ReadFloat(f, "H", "A"));
  EXPECT_FLOAT_EQ(f, 0.25f);
}

TEST(FileParse, ScanLeadingNumbers) {
  double d = 0;
  long long i = 0;
  EXPECT_EQ(scanLeadingFloat("12.5X", d), 4u);
  EXPECT_DOUBLE_EQ(d, 12.5);
  EXPECT_EQ(scanLeadingFloat("5.", d), 2u);
  EXPECT_DOUBLE_EQ(d, 5.0);
  EXPECT_EQ(scanLeadingFloat("-.5e1", d), 5u);
  EXPECT_DOUBLE_EQ(d, -5.0);
  EXPECT_EQ(scanLeadingFloat("1e", d), 1u);
  EXPECT_EQ(scanLeadingFloat("x", d), 0u);
  EXPECT_EQ(scanLeadingFloat("1e999", d), 5u);
  EXPECT_TRUE(std::isinf(d));
  EXPECT_EQ(scanLeadingInt("+42abc", i), 3u);
  EXPECT_EQ(i, 42);
  EXPECT_EQ(scanLeadingInt("-", i), 0u);
}

TEST(FileParse, MissingFileFailsEveryRead) {
  NFileParse p("/nonexistent/millvane.ini");
  int v = 3;
  EXPECT_FALSE(p.ReadInt(v, "K", "A"));
  EXPECT_EQ(v, 3);
}

}  // namespace
