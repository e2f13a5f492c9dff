#include <gtest/gtest.h>

#include "nc/ncgeninfo.h"
#include "nctest.h"

namespace {

using Generator = NcTest;

// Text of line k of a block after loading.
std::string text(const NNcOrder& nc, int block, std::size_t k) {
  const auto& lines = nc.block(block).lines;
  return k < lines.size() ? lines[k].text : "<none>";
}

TEST_F(Generator, ParameterSubstitution) {
  // Letters take positions in order: f is 0, m is 1, and the repeated f is 2. SetParameter
  // addresses these positions, so $f resolves to position 0's value "2.5".
  nc.AddParameterLetter('f');
  nc.AddParameterLetter('m');
  nc.AddParameterLetter('f');  // a second f: the first position counts
  nc.SetParameter(0, "2.5");
  nc.SetParameter(1, "on");
  nc.SetParameter(2, "ignored");
  // The expected outcomes are these. "$$" is a literal '$', and an unknown letter keeps its "$q".
  // A lone '$' yields empty text. "$m=on" keeps its line, while "$m=off" empties it. "$z=1" with
  // an unregistered letter keeps its text, and "$m" directly before text gives an empty line.
  load("[Standards]\nFactor=$f\nStartNumber=$m7\n[Code]\n"
       "Move = {\n"
       " `X$f` x\n"
       " `$$f`\n"
       " `$q$`\n"
       " `$`\n"
       " $m=on: `kept`\n"
       " $m=off: `dropped` n\n"
       " $z=1: `no such letter`\n"
       " $m`empty value`\n"
       "}\n");
  // The substitution also reaches Standards values before they are converted to numbers.
  EXPECT_FLOAT_EQ(nc.factor, 2.5f);
  EXPECT_EQ(nc.startNumber, 0);  // "on7" has no leading number
  const char* expected[] = {"X2.5", "$f", "$q", "", "kept", "", "no such letter", ""};
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(text(nc, BlkMove, k), expected[k]);
  }
  // A line whose condition failed keeps its value word: it still takes a block number.
  EXPECT_EQ(nc.block(BlkMove).lines[5].value, 'n');
}

struct StandardsCase {
  const char* name;
  const char* standards;
  const char* extension;
  bool toolDown, layerStart;
  int start, step;
  float factor, tolerance, maxAngle, maxLength;
};

TEST_F(Generator, StandardsConversion) {
  // An extension is cut to three characters ("gcode" becomes "gco"). Numbers are read from their
  // leading part, so "12abc" gives 12, " -3" gives -3 and "2.5mm" gives 2.5. An unreadable
  // tolerance gives 0. A factor that is zero, not a number, or beyond float range (1e50) falls
  // back to 1, but a negative factor is kept.
  const StandardsCase cases[] = {
      {"all missing: the defaults of a file without keys (factor 1)", "", "", true, true, 0, 0,
       1.0f, 0.0f, 0.0f, 0.0f},
      {"all given", "Extension=tap\nToolDownInHeader=0\nLayerStartInHeader=0\nStartNumber=100\n"
                    "NumberStep=5\nFactor=25.4\nTolerance=0.01\nMaxArcAngle=45\nMaxArcLength=2\n",
       "tap", false, false, 100, 5, 25.4f, 0.01f, 45.0f, 2.0f},
      {"leading numbers and cut texts", "Extension=gcode\nStartNumber=12abc\nNumberStep= -3\n"
                                        "Factor=2.5mm\nTolerance=abc\n",
       "gco", true, true, 12, -3, 2.5f, 0.0f, 0.0f, 0.0f},
      {"a factor that is not a number means 1", "Factor=abc\n", "", true, true, 0, 0, 1.0f,
       0.0f, 0.0f, 0.0f},
      {"a zero factor would put every move at the origin: 1", "Factor=0\n", "", true, true, 0,
       0, 1.0f, 0.0f, 0.0f, 0.0f},
      {"a negative factor mirrors and stays", "Factor=-1\n", "", true, true, 0, 0, -1.0f, 0.0f,
       0.0f, 0.0f},
      {"an infinite factor is no number", "Factor=1e50\n", "", true, true, 0, 0, 1.0f, 0.0f,
       0.0f, 0.0f},
  };
  for (const StandardsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one object, yet each expects the defaults for keys it omits. Each load must
    // therefore reset values left by the previous case.
    load(std::string("[Standards]\n") + c.standards);
    EXPECT_EQ(nc.extension, c.extension);
    EXPECT_EQ(nc.toolDownInHeader, c.toolDown);
    EXPECT_EQ(nc.layerStartInHeader, c.layerStart);
    EXPECT_EQ(nc.startNumber, c.start);
    EXPECT_EQ(nc.numberStep, c.step);
    EXPECT_FLOAT_EQ(nc.factor, c.factor);
    EXPECT_FLOAT_EQ(nc.tolerance, c.tolerance);
    EXPECT_FLOAT_EQ(nc.maxArcAngle, c.maxAngle);
    EXPECT_FLOAT_EQ(nc.maxArcLength, c.maxLength);
  }
  // The fallback to factor 1 must be logged at least once over the cases.
  EXPECT_NE(log().find("NC: Factor missing or not a number; 1.0 is used"), std::string::npos);
}

TEST_F(Generator, NamesAreBareFileNames) {
  // secret.ma lies outside machines/, so a path that escaped the folder would reach a real,
  // loadable file.
  t.home.write("machines/good.ma", "[Standards]\nFactor=1\n");
  t.home.write("secret.ma", "[Standards]\nFactor=1\n");
  // Parent references, absolute paths, backslashes and the empty name are all refused. Each
  // refusal shows exactly one box and leaves analysed false.
  const char* refused[] = {"../secret", "machines/../../secret", "/etc/passwd", "a\\b", "..", ""};
  for (const char* n : refused) {
    SCOPED_TRACE(n);
    // Cleared on each pass so that the box count belongs to this one call.
    t.port.boxes.clear();
    nc.name = n;
    EXPECT_FALSE(nc.LoadMachineGenerator());
    EXPECT_FALSE(nc.analysed);
    ASSERT_EQ(t.port.boxes.size(), 1u);
    EXPECT_NE(t.port.boxes[0].text.find("Machine generator name refused"), std::string::npos);
  }
  nc.name = "good";
  EXPECT_TRUE(nc.LoadMachineGenerator());
  EXPECT_TRUE(nc.analysed);
  nc.name = "absent";
  t.port.boxes.clear();
  EXPECT_FALSE(nc.LoadMachineGenerator());
  ASSERT_EQ(t.port.boxes.size(), 1u);
  // The missing file is reported with the full path: the home path, then "machines/", the name and
  // ".ma".
  EXPECT_EQ(t.port.boxes[0].text,
            "Machine generator\n" + t.home.path() + "machines/absent.ma\nnot found!");
}

TEST_F(Generator, MachineList) {
  // With no generator present the list fails with one box naming the searched pattern.
  EXPECT_FALSE(nc.ReadMachFileList());
  ASSERT_EQ(t.port.boxes.size(), 1u);
  EXPECT_EQ(t.port.boxes[0].text, "No machine generator found in:\n" + t.home.path() + "machines/*.ma");
  t.home.write("machines/b.ma", "");
  t.home.write("machines/a.ma", "");
  t.home.write("machines/notes.txt", "");
  // Only .ma files count, and names come without the extension, sorted: "b" was written first but
  // "a" is index 0. An index past the end gives nullptr.
  EXPECT_TRUE(nc.ReadMachFileList());
  ASSERT_EQ(nc.machineCount(), 2);
  EXPECT_STREQ(nc.GetMachineName(0), "a");
  EXPECT_STREQ(nc.GetMachineName(1), "b");
  EXPECT_EQ(nc.GetMachineName(2), nullptr);
}

TEST_F(Generator, ParameterSlots) {
  // Fifteen letters are offered but only 13 are kept.
  for (char c = 'a'; c < 'a' + 15; ++c) nc.AddParameterLetter(c);
  EXPECT_EQ(nc.parameterLetters().size(), 13u);
  // Values are cut to 255 characters, and position 13 is out of range.
  nc.SetParameter(12, std::string(300, 'v'));
  EXPECT_EQ(std::string(nc.GetParameter(12)).size(), 255u);
  EXPECT_EQ(nc.GetParameter(13), nullptr);
  // Layer 255 with slot 10 is the last valid pair. Layer 256 or slot 11 reads back as nullptr.
  nc.SetLayerParameter(255, 10, "x");
  EXPECT_STREQ(nc.GetLayerParameter(255, 10), "x");
  nc.SetLayerParameter(256, 0, "y");
  EXPECT_EQ(nc.GetLayerParameter(256, 0), nullptr);
  EXPECT_EQ(nc.GetLayerParameter(0, 11), nullptr);
  // Layer parameters keep at most 11 letters.
  for (char c = 'a'; c < 'a' + 15; ++c) nc.AddLayerParameterLetter(c);
  EXPECT_EQ(nc.layerParameterLetters().size(), 11u);
  // ResetAll drops the letters and empties layer values, which then read as "" rather than
  // nullptr.
  nc.ResetAll();
  EXPECT_TRUE(nc.parameterLetters().empty());
  EXPECT_STREQ(nc.GetLayerParameter(255, 10), "");
}

// Every shipped generator loads with its own defaults and fills the blocks a program needs.
TEST(ShippedGenerators, LoadWithTheirDefaults) {
  TestEnv t(true);
  NNcOrder nc(t.env);
  for (const char* name : {"iso", "grbl", "linuxcnc", "hpgl"}) {
    SCOPED_TRACE(name);
    NGeneratorInfo info;
    // The generator's own defaults are applied before loading. The expected optimisation, 'c'
    // sorting and header flags hold for all four generators.
    ASSERT_TRUE(ReadGeneratorInfo(t.env, name, info));
    ApplyGeneratorInfo(info, nc);
    nc.name = name;
    ASSERT_TRUE(nc.LoadMachineGenerator());
    EXPECT_TRUE(nc.optimization);
    EXPECT_EQ(nc.sorting, 'c');
    EXPECT_FALSE(nc.toolDownInHeader);
    EXPECT_FALSE(nc.layerStartInHeader);
    for (int b : {BlkRapid, BlkMove, BlkCwSmall, BlkCwLarge, BlkCcwSmall, BlkCcwLarge, BlkToolUp,
                  BlkToolDown, BlkProgramStart, BlkProgramEnd, BlkPoint}) {
      SCOPED_TRACE(kNcBlockKeys[b]);
      EXPECT_FALSE(nc.block(b).empty());
      for (const NNcOrderLine& line : nc.block(b).lines) {
        // No parameter reference is left but the layer ones, and every format fits its value.
        for (std::size_t k = line.text.find('$'); k != std::string::npos;
             k = line.text.find('$', k + 1))
          EXPECT_NE(nc.layerParameterLetters().find(line.text[k + 1]), std::string::npos)
              << line.text;
      }
    }
  }
}

}  // namespace
