/*
 * Tests NFileParse, a reader of ini-style text opened from memory with OpenText or from a path.
 * ReadInt, ReadFloat, ReadString and ReadChar each find a [section] and a key, starting from the
 * top of the text every time, and return whether the key was found, changing the destination only
 * when a value could be read. The lower-level calls FindSection, FindKey, word, run, SkipPast,
 * skipLine and ReadWordOnLine move one cursor through the text. scanLeadingFloat and
 * scanLeadingInt read a number at the front of a string and report how many characters it took,
 * independent of the locale.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/nnumber.h"
#include "nc/nfileparse.h"
#include "testhome.h"

namespace {

// Builds a parser over in-memory text, so that no file is needed.
NFileParse parser(const std::string& text) {
  NFileParse p;
  p.OpenText(text);
  return p;
}

// One integer lookup: what the file holds, what is asked, what comes back.
struct IntCase {
  const char* name;
  const char* text;
  const char* section;
  const char* key;
  // The return value of ReadInt; it can be true while the value stays at -1, when the key exists
  // but its value is not a number.
  bool found;
  int value;  // the destination starts at -1
};

TEST(FileParse, IntegerLookups) {
  // The key must begin its line and be followed by blanks or '=', possibly on later lines, and
  // only the first section with the wanted name is searched. Section names compare case by case,
  // so "[cad]" is a header of its own and ends "[CAD]".
  const IntCase cases[] = {
      {"plain", "[CAD]\nSnapRange=40\n", "CAD", "SnapRange", true, 40},
      {"section with brackets", "[CAD]\nSnapRange=40\n", "[CAD]", "SnapRange", true, 40},
      {"blanks round equals", "[CAD]\nEndpointSize = 7\n", "CAD", "EndpointSize", true, 7},
      {"equals on a later line", "[A]\nK\n  = 5\n", "A", "K", true, 5},
      {"value on the next line", "[A]\nK=\n\n 12\n", "A", "K", true, 12},
      {"tab before equals hides the key", "[CAD]\nArrowSize\t=9\n", "CAD", "ArrowSize", false, -1},
      {"key in another section", "[View]\nSnapRange=50\n[CAD]\nArrowSize=3\n", "CAD", "SnapRange",
       false, -1},
      {"same key in two sections", "[View]\nSnapRange=50\n[CAD]\nSnapRange=40\n", "CAD",
       "SnapRange", true, 40},
      {"key behind the next header", "[CAD]\nA=1\n[cad]\nB=3\n", "CAD", "B", false, -1},
      {"section case matters", "[cad]\nSnapRange=40\n", "CAD", "SnapRange", false, -1},
      {"key case matters", "[CAD]\nsnaprange=40\n", "CAD", "SnapRange", false, -1},
      {"missing section", "[CAD]\nSnapRange=40\n", "Nope", "SnapRange", false, -1},
      {"only the first section of a name", "[A]\nX=1\n[A]\nY=2\n", "A", "Y", false, -1},
      {"text after the header", "[A] ; comment\nK=8\n", "A", "K", true, 8},
      {"header as the last line", "[A]", "A", "K", false, -1},
      {"line beginning with equals", "[A]\n=junk\nK=4\n", "A", "K", true, 4},
      {"key as a prefix is not the key", "[A]\nKey2=1\nKey=2\n", "A", "Key", true, 2},
      {"last line without a line break", "[A]\nX=1\n[B]\nY=275", "B", "Y", true, 275},
      {"CR LF line ends", "[A]\r\nX=1\r\n[B]\r\nY=2\r\n", "A", "X", true, 1},
      {"CR line ends", "[A]\rX=1\r[B]\rY=2\r", "B", "Y", true, 2},
      {"non-numeric value keeps the default", "[A]\nI=abc\n", "A", "I", true, -1},
      {"sign and trailing text", "[A]\nI=-12mm\n", "A", "I", true, -12},
      {"empty file", "", "A", "I", false, -1},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = parser(c.text);
    int v = -1;
    EXPECT_EQ(p.ReadInt(v, c.key, c.section), c.found);
    EXPECT_EQ(v, c.value);
  }
}

// The second lookup goes back to an earlier section, which works only because each lookup starts
// from the start of the text.
TEST(FileParse, EveryLookupStartsAtTheTop) {
  auto p = parser("[CAD]\nSnapRange=40\nEndpointSize=7\n[View]\nSnapRange=50\n");
  int v = 0;
  EXPECT_TRUE(p.ReadInt(v, "SnapRange", "View"));
  EXPECT_EQ(v, 50);
  EXPECT_TRUE(p.ReadInt(v, "EndpointSize", "CAD"));
  EXPECT_EQ(v, 7);
  EXPECT_TRUE(p.ReadInt(v, "SnapRange", "CAD"));
  EXPECT_EQ(v, 40);
}

TEST(FileParse, NonNumericValueKeepsDefaultButSucceeds) {
  auto p = parser("[A]\nI=abc\nF=x1\nG=\n");
  int i = 5;
  float f = 2.5f;
  EXPECT_TRUE(p.ReadInt(i, "I", "A"));
  EXPECT_EQ(i, 5);
  EXPECT_TRUE(p.ReadFloat(f, "F", "A"));
  EXPECT_FLOAT_EQ(f, 2.5f);
  EXPECT_TRUE(p.ReadFloat(f, "G", "A"));  // nothing follows at all
  EXPECT_FLOAT_EQ(f, 2.5f);
}

// An empty value reads the first word of the next line, and here that is the whole "Next=3",
// because a word ends only at a blank or a line end.
TEST(FileParse, EmptyValueTakesTheNextLinesWord) {
  auto p = parser("[A]\nEmpty=\nNext=3\nLast=");
  std::string s = "keep";
  EXPECT_TRUE(p.ReadString(s, 255, "Empty", "A"));
  EXPECT_EQ(s, "Next=3");
  s = "keep";
  EXPECT_TRUE(p.ReadString(s, 255, "Last", "A"));  // nothing left: unchanged, still found
  EXPECT_EQ(s, "keep");
}

// The length 3 cuts "abcdefgh" to "abc"; ReadChar skips the two blanks before 'x'.
TEST(FileParse, WordsAreCutAndCharsTaken) {
  auto p = parser("[A]\nW=abcdefgh rest\nC=  xyz\nT=\tx\n");
  std::string w;
  char c = 0;
  EXPECT_TRUE(p.ReadString(w, 3, "W", "A"));
  EXPECT_EQ(w, "abc");
  EXPECT_TRUE(p.ReadChar(c, "C", "A"));
  EXPECT_EQ(c, 'x');
  EXPECT_TRUE(p.ReadChar(c, "T", "A"));  // only blanks are skipped: the tab is the character
  EXPECT_EQ(c, '\t');
}

// After the header the cursor skips the empty line and the leading blanks, so the next word read
// is "first".
TEST(FileParse, FindSectionStopsAtTheFirstWordOfTheNextLine) {
  auto p = parser("[A]\n\n   first second\n");
  ASSERT_TRUE(p.FindSection("A"));
  std::string w;
  ASSERT_TRUE(p.word(w, 255));
  EXPECT_EQ(w, "first");
}

// Key K exists only under [B], and the search from [A] ends at that header.
TEST(FileParse, FindKeyStopsAtTheNextSection) {
  auto p = parser("[A]\nX=1\n[B]\nK=2\n");
  ASSERT_TRUE(p.FindSection("A"));
  EXPECT_FALSE(p.FindKey("K"));
}

// The first SkipPast crosses the line break and leaves the cursor just after ';'; the second finds
// no ';' and stops at the end.
TEST(FileParse, SkipPastCrossesLinesAndReportsTheEnd) {
  auto p = parser("ab\ncd;ef");
  EXPECT_TRUE(p.SkipPast(';'));
  EXPECT_EQ(p.peek(), 'e');
  EXPECT_FALSE(p.SkipPast(';'));
  EXPECT_TRUE(p.atEnd());
}

// After "two" the call meets the line end and returns false once, eating the blank line too, so
// the next call starts on "three".
TEST(FileParse, ReadWordOnLineReportsLineEndOnce) {
  auto p = parser("one two  \n\nthree four");
  std::string w;
  ASSERT_TRUE(p.word(w, 255));
  EXPECT_EQ(w, "one");
  EXPECT_TRUE(p.ReadWordOnLine(w, 255));
  EXPECT_EQ(w, "two");
  EXPECT_FALSE(p.ReadWordOnLine(w, 255));  // trailing blanks, then both line feeds
  EXPECT_TRUE(p.ReadWordOnLine(w, 255));
  EXPECT_EQ(w, "three");
  EXPECT_TRUE(p.ReadWordOnLine(w, 255));
  EXPECT_EQ(w, "four");
  // The end of the file ends the last line, which has no line break.
  EXPECT_FALSE(p.ReadWordOnLine(w, 255));
  EXPECT_FALSE(p.ReadWordOnLine(w, 255));
}

// '=' is in the stop set, so the run is empty: it returns false, leaves the destination and does
// not move the cursor.
TEST(FileParse, EmptyRunLeavesDestinationUntouched) {
  auto p = parser("=x");
  std::string d = "keep";
  EXPECT_FALSE(p.run(d, "= \n", true, 255));
  EXPECT_EQ(d, "keep");
  EXPECT_EQ(p.pos(), 0u);
}

// skipLine consumes the rest of the line, the empty line, and the blank and tab before "next".
TEST(FileParse, SkipLineTakesBlankLinesAndLeadingBlanks) {
  auto p = parser("rest of line\n\n \t next");
  p.skipLine();
  EXPECT_EQ(p.peek(), 'n');
}

// Under a German locale "1,5" still reads as 1, since only the digits before the comma form a
// number.
TEST(FileParse, NumbersIgnoreTheLocale) {
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  auto p = parser("[A]\nF=1.5\nG=-2e3\nH=.25\nC=1,5\n");
  float f = 0;
  EXPECT_TRUE(p.ReadFloat(f, "F", "A"));
  EXPECT_FLOAT_EQ(f, 1.5f);
  EXPECT_TRUE(p.ReadFloat(f, "G", "A"));
  EXPECT_FLOAT_EQ(f, -2000.0f);
  EXPECT_TRUE(p.ReadFloat(f, "H", "A"));
  EXPECT_FLOAT_EQ(f, 0.25f);
  EXPECT_TRUE(p.ReadFloat(f, "C", "A"));  // a comma is no decimal point in a file
  EXPECT_FLOAT_EQ(f, 1.0f);
}

// The count is the characters taken: "1e" takes only the 1 because an exponent needs digits,
// "1e999" takes all 5 and gives infinity, "-" alone is no integer.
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

// A file with CR LF line ends, blanks round '=' and a last line without a break.
TEST(FileParse, ReadsFromAFile) {
  TestHome home;
  home.write("g.ma", "[Header]\r\nName = mill\r\nSteps=4");
  NFileParse p(home.file("g.ma"));
  std::string name;
  int steps = 0;
  EXPECT_TRUE(p.ReadString(name, 255, "Name", "Header"));
  EXPECT_EQ(name, "mill");
  EXPECT_TRUE(p.ReadInt(steps, "Steps", "Header"));
  EXPECT_EQ(steps, 4);
}

// A path that does not exist and a path to a folder both fail to open, and every read then fails
// without touching its destination.
TEST(FileParse, MissingFileOrFolderFailsEveryRead) {
  TestHome home;
  for (const std::string& path : {std::string("/nonexistent/millvane.ini"), home.path()}) {
    SCOPED_TRACE(path);
    NFileParse p(path);
    int v = 3;
    std::string s = "keep";
    EXPECT_FALSE(p.Open());
    EXPECT_FALSE(p.ReadInt(v, "K", "A"));
    EXPECT_FALSE(p.ReadString(s, 10, "K", "A"));
    EXPECT_FALSE(p.SkipPast('='));
    EXPECT_EQ(v, 3);
    EXPECT_EQ(s, "keep");
  }
}

}  // namespace
