/*
 * Tests that the NC writer turns element arrays into program text. Each case builds elements with
 * the fixture's line, arc, circle and point helpers and loads a trace generator through
 * load(traceGenerator(standards, code)). It then compares write() with a whole expected program,
 * whose short tags (PS, LS, CS, TD, M, R, TU, CE, LE, PE and the arc blocks) show which blocks
 * were chosen and in what order. Further tests cover block numbers and dates, centre lead-ins,
 * format fragments that are not allowed, the German locale, failures that must leave no file, and
 * texts, which must come out exactly like their strokes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "fonts/ntext.h"
#include "nctest.h"

namespace {

// Adds the layer parameter letter 'q' and names layers 0 to 3 "zero" to "three", so every LS and
// LE block in the expected text names its layer, e.g. "LS one" for layer 1.
class Writer : public NcTest {
 protected:
  Writer() {
    nc.AddLayerParameterLetter('q');
    const char* names[] = {"zero", "one", "two", "three"};
    for (int l = 0; l < 4; ++l) nc.SetLayerParameter(l, 0, names[l]);
  }
};

// One table row: standards and code go to traceGenerator, build fills the store, and expected is
// the complete program text.
struct WriteCase {
  const char* name;
  std::string standards;  // extra Standards lines
  std::string code;       // blocks that replace trace blocks
  std::function<void(NcTest&)> build;
  std::string expected;
};

// The text between the header and the program end, for cases where only the body matters.
const char* kEnd = "TU\nCE\nLE zero\nPE\n";

TEST_F(Writer, BlockDecisions) {
  const WriteCase cases[] = {
      {"joined elements: no rapid move, one tool down", "", "",
       [](NcTest& f) {
         f.line(0, 0, 10, 0);
         f.line(10, 0, 10, 10);
       },
       std::string("PS 0.000 0.000\nLS zero\nCS\nTD\nM 10.000 0.000\nM 10.000 10.000\n") + kEnd},
      {"two separate lines", "", "",
       [](NcTest& f) {
         f.line(0, 0, 10, 0);
         f.line(20, 0, 30, 0);
       },
       std::string("PS 0.000 0.000\nLS zero\nCS\nTD\nM 10.000 0.000\nTU\nCE\nR 20.000 0.000\n"
                   "CS\nTD\nM 30.000 0.000\n") + kEnd},
      {"gap below Tolerance, above 0.001: a closing move", "", "",
       [](NcTest& f) {
         // The 0.005 gap lies between 0.001 and the Tolerance, so the tool stays down and an extra
         // M 10.005 move closes the gap instead of a rapid move.
         f.line(0, 0, 10, 0);
         f.line(10.005f, 0, 20, 0);
       },
       std::string("PS 0.000 0.000\nLS zero\nCS\nTD\nM 10.000 0.000\nM 10.005 0.000\n"
                   "M 20.000 0.000\n") + kEnd},
      {"gap below 0.001: nothing extra", "", "",
       [](NcTest& f) {
         f.line(0, 0, 10, 0);
         // A 0.0005 gap is under 0.001, so it is dropped and the next move goes straight to 20.
         f.line(10.0005f, 0, 20, 0);
       },
       std::string("PS 0.000 0.000\nLS zero\nCS\nTD\nM 10.000 0.000\nM 20.000 0.000\n") + kEnd},
      {"gap above Tolerance: a new contour", "", "",
       [](NcTest& f) {
         f.line(0, 0, 10, 0);
         // A 0.02 gap is beyond the Tolerance, so the tool goes up (TU, CE) and a rapid move R
         // starts a new contour.
         f.line(10.02f, 0, 20, 0);
       },
       std::string("PS 0.000 0.000\nLS zero\nCS\nTD\nM 10.000 0.000\nTU\nCE\nR 10.020 0.000\n"
                   "CS\nTD\nM 20.000 0.000\n") + kEnd},
      {"a line shorter than Tolerance writes nothing", "", "",
       [](NcTest& f) {
         // The middle line is only 0.005 long, shorter than the Tolerance; it writes no block, yet
         // the chain still continues without a rapid move.
         f.line(0, 0, 10, 0);
         f.line(10, 0, 10.005f, 0);
         f.line(10.005f, 0, 20, 0);
       },
       std::string("PS 0.000 0.000\nLS zero\nCS\nTD\nM 10.000 0.000\nM 20.000 0.000\n") + kEnd},
      {"layers: LayerEnd before the rapid move, LayerStart after it", "", "",
       [](NcTest& f) {
         // Layers 1 and 2 are apart, so LE one comes before R and LS two after it. Layers 2 and 3
         // are joined, so only LE two and LS three appear, with no tool up.
         f.line(0, 0, 10, 0, 1);
         f.line(20, 0, 30, 0, 2);
         f.line(30, 0, 30, 10, 3);
       },
       "PS 0.000 0.000\nLS one\nCS\nTD\nM 10.000 0.000\nTU\nCE\nLE one\nR 20.000 0.000\n"
       "LS two\nCS\nTD\nM 30.000 0.000\nLE two\nLS three\nM 30.000 10.000\nTU\nCE\nLE three\n"
       "PE\n"},
      {"radius correction flags choose the move block", "", "",
       [](NcTest& f) {
         // line() returns the element, so its flags can be set; RADCORL, RADCORR and RADCORO pick
         // the ML, MR and MO blocks.
         f.line(0, 0, 1, 0).flags |= RADCORL;
         f.line(1, 0, 2, 0).flags |= RADCORR;
         f.line(2, 0, 3, 0).flags |= RADCORO;
       },
       std::string("PS 0.000 0.000\nLS zero\nCS\nTD\nML 1.000 0.000\nMR 2.000 0.000\n"
                   "MO 3.000 0.000\n") + kEnd},
      {"a point first, then a line (with a Point block)", "", "",
       [](NcTest& f) {
         // A point as the first element sets the program start PS to its position, and a rapid
         // move R 0,0 then leads to the line.
         f.point(5, 5);
         f.line(0, 0, 10, 0);
         f.point(20, 20);
       },
       "PS 5.000 5.000\nLS zero\nP 5.000 5.000\nR 0.000 0.000\nCS\nTD\nM 10.000 0.000\nTU\nCE\n"
       "P 20.000 20.000\nLE zero\nPE\n"},
      {"points without a Point block are not written", "", "Point = { }\n",
       [](NcTest& f) {
         // With an empty Point block no P lines appear; the first point's layer is still opened
         // and closed, while the last point leaves nothing.
         f.point(5, 5, 1);
         f.line(0, 0, 10, 0);
         f.point(20, 20, 2);
       },
       "PS 5.000 5.000\nLS one\nTU\nCE\nLE one\nR 0.000 0.000\nLS zero\nCS\nTD\nM 10.000 0.000\n"
       "TU\nCE\nLE zero\nPE\n"},
      {"counter-clockwise arc split by angle", "MaxArcAngle=30\n", "",
       [](NcTest& f) { f.arc(0, 0, 10, 0, 100, false); },
       "PS 10.000 0.000\nLS zero\nCS\nTD\n"
       "CCW 8.660 5.000 0.000 0.000 30.0\nCCW 5.000 8.660 0.000 0.000 30.0\n"
       "CCW 0.000 10.000 0.000 0.000 30.0\nCCW -1.736 9.848 0.000 0.000 10.0\n" +
           std::string(kEnd)},
      {"clockwise arc split by length", "MaxArcLength=5\n", "",
       [](NcTest& f) { f.arc(0, 0, 10, 90, 0, true); },
       "PS 0.000 10.000\nLS zero\nCS\nTD\n"
       "CW 4.794 8.776 0.000 0.000 -28.6\nCW 8.415 5.403 0.000 0.000 -28.6\n"
       "CW 9.975 0.707 0.000 0.000 -28.6\nCW 10.000 0.000 0.000 0.000 -4.1\n" +
           std::string(kEnd)},
      {"the smaller of both limits wins", "MaxArcLength=5\nMaxArcAngle=20\n", "",
       [](NcTest& f) { f.arc(0, 0, 10, 0, 40, false); },
       "PS 10.000 0.000\nLS zero\nCS\nTD\nCCW 9.397 3.420 0.000 0.000 20.0\n"
       "CCW 7.660 6.428 0.000 0.000 20.0\n" + std::string(kEnd)},
      {"an arc below the step is written whole", "MaxArcAngle=30\n", "",
       [](NcTest& f) { f.arc(0, 0, 10, 0, 20, false); },
       "PS 10.000 0.000\nLS zero\nCS\nTD\nCCW 9.397 3.420 0.000 0.000 20.0\n" +
           std::string(kEnd)},
      {"half circles use the <180 blocks, longer arcs the >180 ones", "", "",
       [](NcTest& f) {
         // Exactly 180 degrees still uses the <180 blocks (CCW, CW), while 270 degrees uses the
         // >180 ones (CCWL, CWL).
         f.arc(0, 0, 10, 0, 180, false);
         f.arc(0, 0, 10, 180, 0, true);
         f.arc(0, 0, 10, 0, 270, false);
         f.arc(0, 0, 10, 270, 0, true);
       },
       "PS 10.000 0.000\nLS zero\nCS\nTD\nCCW -10.000 0.000 0.000 0.000 180.0\n"
       "CW 10.000 0.000 0.000 0.000 -180.0\nCCWL -0.000 -10.000 0.000 0.000 270.0\n"
       "CWL 10.000 0.000 0.000 0.000 -270.0\n" + std::string(kEnd)},
      {"full circles", "", "",
       [](NcTest& f) {
         // A full circle is one >180 block ending where it starts, with a sweep of +360 or -360.
         f.circle(0, 0, 5, false);
         f.circle(0, 0, 5, true);
       },
       "PS 5.000 0.000\nLS zero\nCS\nTD\nCCWL 5.000 -0.000 0.000 0.000 360.0\n"
       "CWL 5.000 0.000 0.000 0.000 -360.0\n" + std::string(kEnd)},
      {"rel and mod", "",
       "Move = {\n `M`\n ` %.3f` x rel\n ` %.3f` y mod\n `\n`\n}\n"
       "Circular_move_counterclockwise_<180_deg = {\n `A`\n ` %.3f` i rel\n ` %.3f` j rel mod\n"
       " `\n`\n}\n",
       [](NcTest& f) {
         // x rel prints the change from the last x (12 - 2 = 10), and y mod prints only a changed
         // y, so the first M has no y. i and j rel give the arc centre from its start: (2,8) minus
         // (12,8) is -10, 0.
         f.line(2, 3, 12, 3);
         f.line(12, 3, 12, 8);
         f.arc(2, 8, 10, 0, 90, false);
       },
       "PS 2.000 3.000\nLS zero\nCS\nTD\nM 10.000\nM 0.000 8.000\nA -10.000 0.000\n" +
           std::string(kEnd)},
      {"x with the word 0", "", "Move = {\n `M`\n ` %.3f` x 0\n ` %.3f` y 0 rel\n `\n`\n}\n",
       [](NcTest& f) { f.line(2, 3, 12, 4); },
       "PS 2.000 3.000\nLS zero\nCS\nTD\nM 0.000 -3.000\n" + std::string(kEnd)},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    store.allocElements(0);
    c.build(*this);
    load(traceGenerator(c.standards, c.code));
    EXPECT_EQ(write(), c.expected);
  }
}

// StartNumber 5 with NumberStep 5 numbers the blocks N5, N10, N15 and N20. The failed $u=inch
// condition uses up N10, which is why N15 follows.
TEST_F(Writer, BlockNumbersDatesAndSkippedLines) {
  nc.AddParameterLetter('u');
  nc.SetParameter(0, "mm");
  load(traceGenerator(
      "StartNumber=5\nNumberStep=5\n",
      "ProgramStart = {\n `N%d ` n\n `%02d.` day\n `%02d.` month\n `%d\n` year\n"
      " $u=inch: `N%d inch\n` n\n `N%d` n\n `(a1)` a1\n `(a2)` a2\n `\n`\n}\n"
      "ProgramEnd = {\n `N%d end\n` n\n}\n"));
  line(0, 0, 1, 0);
  // The port's date is fixed, so day, month and year print as 03.04.2027.
  t.port.date = NDate{3, 4, 2027};
  // The failed condition empties its text but still takes its block number.
  EXPECT_EQ(write(), "N5 03.04.2027\nN15\nLS zero\nCS\nTD\nM 1.000 0.000\nTU\nCE\nLE zero\n"
                     "N20 end\n");
}

// With rectangleCenter the closed square starts at its centre (PS 5,5) and moves to 0,0 with the
// tool down. The circle gets a rapid move to its centre 30,0 and then a feed move to 35,0 on its
// edge.
TEST_F(Writer, CentreLeadIn) {
  // Every lead-in runs on its contour's layer: the tool goes down once per contour, and no layer
  // block (a depth or pen change) comes between the lead-in and its contour.
  load(traceGenerator());
  nc.rectangleCenter = true;
  line(0, 0, 10, 0, 1);
  line(10, 0, 10, 10, 1);
  line(10, 10, 0, 10, 1);
  line(0, 10, 0, 0, 1);
  circle(30, 0, 5, false, 2);
  line(50, 0, 60, 0, 2);  // an open chain gets no lead-in
  EXPECT_EQ(write(),
            "PS 5.000 5.000\nLS one\nCS\nTD\nM 0.000 0.000\n"
            "M 10.000 0.000\nM 10.000 10.000\nM 0.000 10.000\nM 0.000 0.000\n"
            "TU\nCE\nLE one\nR 30.000 0.000\nLS two\nCS\nTD\nM 35.000 0.000\n"
            "CCWL 35.000 -0.000 30.000 0.000 360.0\n"
            "TU\nCE\nR 50.000 0.000\nCS\nTD\nM 60.000 0.000\nTU\nCE\nLE two\nPE\n");
}

// The conversions %s and %n, and %d or %x for a floating value, make a fragment print verbatim,
// with a note in the log; %.1f of x prints 1.5 and %% prints %.
TEST_F(Writer, UnsafeFragmentsAreWrittenAsText) {
  load(traceGenerator("", "Move = {\n `M %s%n %.3f %.3f` x\n `|%d` y\n `|%.1f %%` x\n `\n`\n}\n"
                          "ProgramEnd = {\n `E %d %x\n`\n}\n"));
  line(0, 0, 1.5f, 2);
  std::string text = write();
  EXPECT_NE(text.find("M %s%n %.3f %.3f|%d|1.5 %\n"), std::string::npos) << text;
  EXPECT_NE(text.find("E %d %x\n"), std::string::npos) << text;
  std::string logText = log();
  EXPECT_NE(logText.find("written as plain text (conversion '%s' is not allowed)"),
            std::string::npos);
  EXPECT_NE(logText.find("written as plain text (an integer conversion for a floating value)"),
            std::string::npos);
}

TEST_F(Writer, GermanLocaleStillWritesPoints) {
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  // Factor 2.5 scales 0.5 to 1.25 and 1.25 to 3.125, and the text must keep decimal points under
  // the German locale.
  load(traceGenerator("Factor=2.5\n"));
  line(0.5f, 0, 1.25f, 0);
  EXPECT_EQ(write(), "PS 1.250 0.000\nLS zero\nCS\nTD\nM 3.125 0.000\nTU\nCE\nLE zero\nPE\n");
}

TEST_F(Writer, FailuresLeaveNoFile) {
  load(traceGenerator());
  // No element array at all.
  NGraphic empty(t.env, NGraphic::RoleCam);
  // Both the missing array and the empty one return false, each with its own message box.
  EXPECT_FALSE(nc.WriteNcFile(outPath(), empty));
  // An array without elements.
  EXPECT_FALSE(nc.WriteNcFile(outPath(), store));
  ASSERT_EQ(t.port.boxes.size(), 2u);
  EXPECT_EQ(t.port.boxes[0].text, "No elements were created.");
  EXPECT_EQ(t.port.boxes[1].text, "No elements found in memory!\nElements: 0\n");
  EXPECT_FALSE(std::filesystem::exists(outPath()));
  // A folder that does not exist.
  line(0, 0, 1, 1);
  // A folder that cannot be opened gives a box naming the full path.
  EXPECT_FALSE(nc.WriteNcFile(t.home.file("no/such/folder/out.nc"), store));
  EXPECT_EQ(t.port.boxes.back().text, "Can't open file:\n" + t.home.file("no/such/folder/out.nc"));
  // An existing program is replaced only by a complete one, and nothing else is left beside it.
  writeFile(outPath(), "old program");
  EXPECT_EQ(write(), "PS 0.000 0.000\nLS zero\nCS\nTD\nM 1.000 1.000\nTU\nCE\nLE zero\nPE\n");
  int files = 0;
  // Exactly two regular files, out.nc and the log, means nothing was left beside the replaced
  // program.
  for (auto& entry : std::filesystem::directory_iterator(t.home.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2);  // out.nc and the log
}

TEST_F(Writer, MissingGeneratorWritesNothing) {
  nc.name = "missing";
  line(0, 0, 1, 1);
  writeFile(outPath(), "old program");
  // The missing generator stops the write before the file is touched, so the old content stays.
  EXPECT_FALSE(nc.WriteNcFile(outPath(), store));
  EXPECT_EQ(readFile(outPath()), "old program");
  ASSERT_FALSE(t.port.boxes.empty());
  EXPECT_EQ(t.port.boxes[0].text,
            "Machine generator\n" + t.home.path() + "machines/missing.ma\nnot found!");
}

TEST_F(Writer, GeneratorWithoutCodeWritesAnEmptyProgram) {
  // A generator with only Standards has no blocks, so the program is empty.
  load("[Standards]\nFactor=1\n");
  line(0, 0, 1, 1);
  EXPECT_EQ(write(), "");
}

}  // namespace

namespace {

// A text is written stroke by stroke, exactly as its strokes would be, on the text's layer.
TEST(WriterText, TextsAreWrittenStrokeByStroke) {
  TestEnv t(true);
  NNcOrder nc(t.env);
  nc.AddLayerParameterLetter('q');
  nc.SetLayerParameter(2, 0, "two");
  // The generator is set up by hand: analysed, its parameters inserted, and then marked analysed
  // before writing.
  ASSERT_TRUE(nc.AnalizeGeneratorText(traceGenerator()));
  nc.InsertParameters();
  nc.analysed = true;

  NGraphic text(t.env, NGraphic::RoleCam);
  text.allocElements(0);
  NElement& e = text.el(text.newElement());
  e.setText(10, 20, 0, "Ab", 3, 0, 9.0f, 0.0f, 0.0f, 1.0f, 5.0f, 12.0f, 2);
  std::vector<NElement> strokes = TextStrokes(e);
  // "Ab" must give more than three strokes, so the comparison covers a real stroke list.
  ASSERT_GT(strokes.size(), 3u);

  NGraphic same(t.env, NGraphic::RoleCam);
  same.allocElements(0);
  for (NElement s : strokes) {
    // Each stroke is put on layer 2 ("two"). Both files must then match byte for byte, and the
    // missing "LS zero" shows nothing ran on layer 0.
    s.Layernumber = 2;
    same.el(same.newElement()) = s;
  }
  std::string a = t.home.file("text.nc"), b = t.home.file("strokes.nc");
  ASSERT_TRUE(nc.WriteNcFile(a, text));
  ASSERT_TRUE(nc.WriteNcFile(b, same));
  std::string written = readFile(a);
  EXPECT_EQ(written, readFile(b));
  EXPECT_NE(written.find("LS two\n"), std::string::npos);
  EXPECT_EQ(written.find("LS zero"), std::string::npos);
}

}  // namespace
