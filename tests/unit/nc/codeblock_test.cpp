/*
 * Tests how NFileParse reads a generator's code block into NNcOrderLine entries. A code block is a
 * key in an ini section whose braces hold backquoted text fragments, each followed by words that
 * set a value letter and flag bits, and each optionally preceded by a $letter=value: condition. A
 * further test covers how ParseGeneratorInfo fills NGeneratorInfo from the Standards, Pointing,
 * Parameter and LayerParameter sections. Each case loads its text with OpenText and compares every
 * field of every line that is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nc/ncblock.h"
#include "nc/ncgeninfo.h"
#include "nc/nfileparse.h"

namespace {

// The expected fields of one read line: a value of 0 means no value word, and a cond of 0 means no
// condition.
struct Line {
  std::string text;
  char value = 0;
  int flags = 0;
  char cond = 0;
  std::string condValue;
};

// The code is placed under a [Code] header, and found is what ReadCodeBlock must return.
struct BlockCase {
  const char* name;
  std::string code;  // the section Code; the block of key K is read
  bool found;
  std::vector<Line> lines;
};

// Short names for the flag bits, which combine with | just as "rel mod" does.
constexpr int Rel = NNcOrderLine::Rel, Mod = NNcOrderLine::Mod, Zero = NNcOrderLine::Zero;

TEST(CodeBlock, Grammar) {
  // Several cases fix the reader's behaviour at the edges: words after a fragment set its fields
  // even when they look like prose ('day' gives 'D'); a condition value with no ':' runs to the
  // end of its line and goes to the next fragment; some inputs leave an extra empty line.
  const BlockCase cases[] = {
      {"fragments with value words", "K = {\n  `G0 X%.3f` x\n  ` Y%.3f` y rel mod\n}\n", true,
       {{"G0 X%.3f", 'x'}, {" Y%.3f", 'y', Rel | Mod}}},
      {"a line break as a fragment of its own", "K = {\n  `A`\n  `\n`\n}\n", true,
       {{"A"}, {"\n"}}},
      {"a fragment spanning lines holds $ and {", "K = {\n  `a{b$c\nd` n\n}\n", true,
       {{"a{b$c\nd", 'n'}}},
      {"comment text between fragments is ignored", "K = { first `A` day\n note\n `B` }\n",
       true, {{"A", 'D'}, {"B"}}},
      {"a later value word wins, 0 and unknown words", "K = {\n `X` x y 0 foo\n}\n", true,
       {{"X", 'y', Zero}}},
      {"date words and a1 a2", "K = {\n `D` day\n `M` month\n `Y` year\n `P` a1\n `Q` a2\n}",
       true, {{"D", 'D'}, {"M", 'M'}, {"Y", 'Y'}, {"P", '1'}, {"Q", '2'}}},
      {"the pass depth, state words and the feed mark",
       "K = {\n `Z%.3f` z depth\n `Z-1` nodepth\n `PU` tab\n `PD` notab\n $f=1: `F9` feed\n}",
       true,
       {{"Z%.3f", 'z', NNcOrderLine::Depth}, {"Z-1", 0, NNcOrderLine::NoDepth},
        {"PU", 0, NNcOrderLine::Tab}, {"PD", 0, NNcOrderLine::NoTab},
        {"F9", 0, NNcOrderLine::Feed, 'f', "1"}}},
      {"condition with a value", "K = {\n $f=2: `F` n\n}\n", true, {{"F", 'n', 0, 'f', "2"}}},
      {"condition value after blanks, with blanks", "K = {\n $m=  on top: `T`\n}\n", true,
       {{"T", 0, 0, 'm', "on top"}}},
      {"runs of $, = and :", "K = {\n $$f==3:: `F`\n}\n", true, {{"F", 0, 0, 'f', "3"}}},
      {"letter right before the backquote: empty value", "K = {\n $f`F`\n}\n", true,
       {{"F", 0, 0, 'f', ""}}},
      {"letter not followed by = or backquote is dropped", "K = {\n $f `F`\n}\n", true,
       {{"F"}}},
      {"a value without ':' swallows its line", "K = {\n $f=1 `A` x\n `B` y\n}\n", true,
       {{"B", 'y', 0, 'f', "1 `A` x"}, {""}}},
      {"no closing brace: the block runs to the end", "K = {\n `A`\n `B`", true,
       {{"A"}, {"B"}}},
      {"a key without braces takes the next block", "K =\nOther = { `X` x }\n", true,
       {{"X", 'x'}}},
      {"a '}' before any '{': missing", "K = }\nOther = { `X` }\n", false, {}},
      {"no brace at all: missing", "K = `X`\n", false, {}},
      {"a fragment cut by '}' is dropped and ends the block", "K = { `A` `B }\n `C` }", true,
       {{"A"}}},
      {"a '}' glued to a value word ends the block", "K = { `A` x}\n `B` }\n", true,
       {{"A"}}},
      {"a second fragment on a line is lost", "K = {\n `A` `B` x\n}\n", true,
       {{"A", 'x'}, {""}}},
      {"a long value word is taken in pieces of 30",
       "K = {\n `A` " + std::string(30, 'q') + "y\n}\n", true, {{"A", 'y'}}},
      {"a run of braces counts as one", "K = {{ `A` }\n", true, {{"A"}}},
      {"an empty block", "K = { }\n", true, {}},
      {"a run of backquotes opens and closes", "K = { ``A`` x }\n", true, {{"A", 'x'}, {""}}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    NFileParse p;
    p.OpenText("[Code]\n" + c.code);
    NNcOrderBlock block;
    // The three lines placed here beforehand would make the size check fail if a read kept them,
    // including in the cases that expect no lines at all.
    block.lines.resize(3);  // a read starts from an empty block
    EXPECT_EQ(p.ReadCodeBlock(block, "K", "Code"), c.found);
    ASSERT_EQ(block.lines.size(), c.lines.size());
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
      SCOPED_TRACE(k);
      const NNcOrderLine& got = block.lines[k];
      EXPECT_EQ(got.text, c.lines[k].text);
      EXPECT_EQ(got.value, c.lines[k].value);
      EXPECT_EQ(got.flags, c.lines[k].flags);
      EXPECT_EQ(got.condLetter, c.lines[k].cond);
      EXPECT_EQ(got.condValue, c.lines[k].condValue);
    }
  }
}

// K, which sits only under [Other], is not found and leaves the block empty; a section that does
// not exist also fails, and the same parser then still reads J from [Code].
TEST(CodeBlock, KeyOnlyInItsSectionAndMissingSection) {
  NFileParse p;
  p.OpenText("[Other]\nK = { `A` }\n[Code]\nJ = { `B` }\n");
  NNcOrderBlock block;
  EXPECT_FALSE(p.ReadCodeBlock(block, "K", "Code"));
  EXPECT_TRUE(block.empty());
  EXPECT_FALSE(p.ReadCodeBlock(block, "J", "Nope"));
  EXPECT_TRUE(p.ReadCodeBlock(block, "J", "Code"));
  ASSERT_EQ(block.lines.size(), 1u);
  EXPECT_EQ(block.lines[0].text, "B");
}

// A fragment of 70000 characters is cut to TextRoom - 1 characters, but its value word x is still
// taken and the next fragment B is read.
TEST(CodeBlock, OverlongFragmentIsCut) {
  NFileParse p;
  p.OpenText("[Code]\nK = { `" + std::string(70000, 'a') + "` x\n `B` }\n");
  NNcOrderBlock block;
  ASSERT_TRUE(p.ReadCodeBlock(block, "K", "Code"));
  ASSERT_EQ(block.lines.size(), 2u);
  EXPECT_EQ(block.lines[0].text.size(), NNcOrderLine::TextRoom - 1);
  EXPECT_EQ(block.lines[0].value, 'x');
  EXPECT_EQ(block.lines[1].text, "B");
}

// Only the value 1 ticks an option, so RectangleCenter=2 stays off; the pointing depth is not
// given and keeps its default; underscores in labels become spaces, and the first number after the
// label is the value as well as the first choice.
TEST(GeneratorInfo, ParameterLinesAndOptions) {
  std::string text =
      "[Standards]\nExtension=tapx\nOptimization=1\nRectangleCenter=2\nSorting=c\nDirection=s\n"
      "[Pointing]\nPointing=1\nPointingAngle=45\n"
      "[Parameter]\n"
      "Parameter feed_without_dollar 1\n"
      "Parameter $f Feed_rate 500 300 800\n"
      "Parameter $d Depth\n";
  // Adds $a through $l; these include a second $d and a second $f.
  for (char c = 'a'; c < 'a' + 12; ++c) text += std::string("Parameter $") + c + " P 1\n";
  text += "[LayerParameter]\nLayerParameter $z Layer_depth -1.5\n";
  NFileParse p;
  p.OpenText(text);
  NGeneratorInfo info;
  ParseGeneratorInfo(p, info);
  // "tapx" is cut to the three characters "tap".
  EXPECT_EQ(info.extension, "tap");
  EXPECT_TRUE(info.optimization);
  EXPECT_FALSE(info.rectangleCenter);  // only 1 ticks an option
  EXPECT_EQ(info.sorting, 'c');
  EXPECT_EQ(info.direction, 's');
  EXPECT_TRUE(info.pointing);
  EXPECT_FLOAT_EQ(info.pointingAngle, 45.0f);
  EXPECT_FLOAT_EQ(info.pointingDepth, 2.2f);  // the dialog's default
  // Thirteen $ lines: the first twelve count; the line without '$' does not.
  ASSERT_EQ(info.parameters.size(), 12u);
  EXPECT_EQ(info.parameters[0].letter, 'f');
  EXPECT_EQ(info.parameters[0].label, "Feed rate");
  EXPECT_EQ(info.parameters[0].value, "500");
  EXPECT_EQ(info.parameters[0].choices, (std::vector<std::string>{"500", "300", "800"}));
  EXPECT_EQ(info.parameters[1].letter, 'd');
  EXPECT_EQ(info.parameters[1].value, "");
  // Index 11 being 'j' shows that the repeated $d and $f count as entries of their own (f, d, a,
  // b, c, d, e, f, g, h, i, j), while the first $d keeps its empty value.
  EXPECT_EQ(info.parameters[11].letter, 'j');
  ASSERT_EQ(info.layerParameters.size(), 1u);
  // The layer parameter's value stays text, sign included.
  EXPECT_EQ(info.layerParameters[0].value, "-1.5");
}

}  // namespace
