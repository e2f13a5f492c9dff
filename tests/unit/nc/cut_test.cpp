// Cutting to size in the store the writer meets: depth passes, holding tabs, offsets in part
// mode and the report, and the generator words that write them.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "nc/nccut.h"
#include "nc/ncverify.h"
#include "nctest.h"

namespace {

// Blocks that show the Z of every plunge, tab lift and return, and of every cut.
const std::string kDepthBlocks =
    "ToolDown = {\n  `TD %.3f\n` z\n}\n"
    "TabUp = {\n  `UP %.3f\n` z\n}\n"
    "TabDown = {\n  `DN %.3f\n` z\n}\n"
    "Move = {\n  `M %.3f` x\n  ` %.3f` y\n  ` %.3f\n` z\n}\n"
    "Circular_move_counterclockwise_<180_deg = {\n  `A %.3f` x\n  ` %.3f` y\n  ` %.3f\n` z\n}\n";

// One line of a written program: its tag and its numbers.
struct Step {
  std::string tag;
  std::vector<double> v;
};

std::vector<Step> steps(const std::string& text) {
  std::vector<Step> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    Step s;
    words >> s.tag;
    double v;
    while (words >> v) s.v.push_back(v);
    out.push_back(s);
  }
  return out;
}

class Cut : public NcTest {
 protected:
  // A 40 x 40 square from (0, 0), counter-clockwise, on layer 0.
  void square() {
    line(0, 0, 40, 0);
    line(40, 0, 40, 40);
    line(40, 40, 0, 40);
    line(0, 40, 0, 0);
  }
  std::string prepareAndWrite() {
    NcCutReport report;
    EXPECT_TRUE(PrepareCuts(nc, store, report));
    report_ = report;
    return write();
  }
  NcCutReport report_;
};

TEST(CutPasses, DepthsOfThePasses) {
  struct Case {
    float depth, step;
    std::vector<float> z;
  } cases[] = {
      {0, 0, {0}},                      // no depth: one pass at the generator's depth
      {3, 0, {-3}},                     // no step: one pass
      {3, 1, {-1, -2, -3}},
      {3, 0.8f, {-0.8f, -1.6f, -2.4f, -3}},  // the last pass exactly at the final depth
      {3, 3, {-3}},
      {3, 5, {-3}},
  };
  for (const Case& c : cases) {
    NcCutLayer l;
    l.depth = c.depth;
    l.stepDown = c.step;
    std::vector<float> z = ncPassDepths(l);
    ASSERT_EQ(z.size(), c.z.size()) << c.depth << " / " << c.step;
    for (std::size_t k = 0; k < z.size(); ++k) EXPECT_NEAR(z[k], c.z[k], 1e-5);
  }
}

// A square cut in three passes with four tabs: the plunges at -1, -2, -3; the first two passes
// whole; on the last pass the tool lifts to the tabs' top (-2) over four stretches of the tab
// width, one in the middle of each side.
TEST_F(Cut, SquareInThreePassesWithFourTabs) {
  load(traceGenerator("", kDepthBlocks));
  square();
  NcCutLayer c;
  c.depth = 3, c.stepDown = 1, c.tabs = 4, c.tabWidth = 4, c.tabHeight = 1;
  nc.SetCutLayer(0, c);
  std::vector<Step> prog = steps(prepareAndWrite());
  EXPECT_EQ(report_.tabs, 4);
  EXPECT_EQ(report_.passes, 3);

  std::vector<double> plunges;
  std::vector<std::pair<std::vector<double>, std::vector<double>>> lifted;  // from, to
  std::vector<double> at{0, 0};
  double z = 0;
  bool up = false;
  for (const Step& s : prog) {
    if (s.tag == "TD") plunges.push_back(s.v[0]), z = s.v[0];
    if (s.tag == "UP") {
      EXPECT_NEAR(s.v[0], -2, 1e-9);
      EXPECT_NEAR(z, -3, 1e-9) << "only the last pass lifts";
      lifted.push_back({at, at});
      up = true;
      z = s.v[0];
    }
    if (s.tag == "DN") {
      EXPECT_TRUE(up);
      EXPECT_NEAR(s.v[0], -3, 1e-9);
      lifted.back().second = at;
      up = false;
      z = s.v[0];
    }
    if (s.tag == "M") {
      EXPECT_NEAR(s.v[2], z, 1e-9) << "every cut at the Z of its pass or tab";
      at = {s.v[0], s.v[1]};
    }
  }
  EXPECT_EQ(plunges, (std::vector<double>{-1, -2, -3}));
  const std::vector<std::pair<std::vector<double>, std::vector<double>>> want = {
      {{18, 0}, {22, 0}}, {{40, 18}, {40, 22}}, {{22, 40}, {18, 40}}, {{0, 22}, {0, 18}}};
  ASSERT_EQ(lifted.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k)
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(lifted[k].first[static_cast<std::size_t>(i)], want[k].first[static_cast<std::size_t>(i)], 1e-4) << k;
      EXPECT_NEAR(lifted[k].second[static_cast<std::size_t>(i)], want[k].second[static_cast<std::size_t>(i)], 1e-4) << k;
    }
  // The program ends where the last pass closes the square.
  EXPECT_EQ(at, (std::vector<double>{0, 0}));
}

TEST_F(Cut, TabsKeepOffCornersAndShortArcs) {
  // A rounded rectangle 60 x 20 with corners of radius 5 (arcs 7.85 long): tabs of width 4 and
  // a 6 mm tool lift over 10 mm, so they find room on the two long sides only (50 long), two
  // on each.
  std::vector<NElement> c(8);
  c[0].setLine(5, 0, 55, 0, 0);
  c[1].setArc(55, 5, 5, 270, 360, false, 0);
  c[2].setLine(60, 5, 60, 15, 0);
  c[3].setArc(55, 15, 5, 0, 90, false, 0);
  c[4].setLine(55, 20, 5, 20, 0);
  c[5].setArc(5, 15, 5, 90, 180, false, 0);
  c[6].setLine(0, 15, 0, 5, 0);
  c[7].setArc(5, 5, 5, 180, 270, false, 0);
  std::vector<double> centres = ncTabCentres(c, 4, 10);
  ASSERT_EQ(centres.size(), 4u);
  const double sides[][2] = {{0, 50}, {75.708, 125.708}};  // along the contour: the long lines
  int onSide[2] = {0, 0};
  for (double p : centres) {
    bool placed = false;
    for (int s = 0; s < 2; ++s)
      if (p - 5 >= sides[s][0] + 0.5 - 1e-3 && p + 5 <= sides[s][1] - 0.5 + 1e-3) ++onSide[s], placed = true;
    EXPECT_TRUE(placed) << p;
  }
  EXPECT_EQ(onSide[0], 2);
  EXPECT_EQ(onSide[1], 2);
  // Stretches never overlap, and a contour without room gets fewer tabs than asked.
  for (std::size_t k = 1; k < centres.size(); ++k) EXPECT_GE(centres[k] - centres[k - 1], 10.0);
  EXPECT_LT(ncTabCentres(c, 12, 10).size(), 12u);
  EXPECT_TRUE(ncTabCentres(c, 4, 60).empty());
}

TEST_F(Cut, TabsOnACircleAreArcs) {
  load(traceGenerator("", kDepthBlocks));
  circle(0, 0, 20, false);
  NcCutLayer c;
  c.depth = 2, c.tabs = 3, c.tabWidth = 3, c.tabHeight = 0.5f, c.toolDiameter = 2;
  nc.SetCutLayer(0, c);
  std::vector<Step> prog = steps(prepareAndWrite());
  int arcsOverTabs = 0;
  bool up = false;
  for (const Step& s : prog) {
    if (s.tag == "UP") up = true;
    if (s.tag == "DN") up = false;
    if (s.tag == "A" && up) {
      ++arcsOverTabs;
      EXPECT_NEAR(s.v[2], -1.5, 1e-9);
      EXPECT_NEAR(std::hypot(s.v[0], s.v[1]), 20, 1e-4);
    }
  }
  EXPECT_EQ(arcsOverTabs, 3);
}

// Layer 0: an outline 100 x 60; layer "holes": a 20 x 20 hole in it, a hole of radius 1
// (smaller than the tool) and an open line. Returns the number of the holes layer.
int drawPart(NcTest& f) {
  f.store.getLayer("outline", false);
  const int holes = f.store.getLayer("holes", false);
  f.line(0, 0, 100, 0, 0);
  f.line(100, 0, 100, 60, 0);
  f.line(100, 60, 0, 60, 0);
  f.line(0, 60, 0, 0, 0);
  f.line(20, 20, 40, 20, holes).Contour = 1;
  f.line(40, 20, 40, 40, holes).Contour = 1;
  f.line(40, 40, 20, 40, holes).Contour = 1;
  f.line(20, 40, 20, 20, holes).Contour = 1;
  f.circle(70, 30, 1, false, holes).Contour = 2;
  f.line(60, 50, 90, 50, holes).Contour = 3;
  return holes;
}

TEST_F(Cut, OffsetsInPartModeAndWhatIsLeftOut) {
  load(traceGenerator("", kDepthBlocks));
  const int holes = drawPart(*this);
  NcCutLayer c;
  c.side = NcCutLayer::Outside;
  c.toolDiameter = 4;
  nc.SetCutLayer(0, c);
  nc.SetCutLayer(holes, c);
  NcCutReport report;
  ASSERT_TRUE(PrepareCuts(nc, store, report));
  EXPECT_EQ(report.offsetContours, 2);
  EXPECT_EQ(report.vanished, 1);
  EXPECT_EQ(report.openOnLine, 1);
  ASSERT_EQ(report.warnings.size(), 2u);
  EXPECT_NE(report.warnings[0].find("layer 'holes': contour at (71.000, 30.000), 2.000 x 2.000 mm "
                                    "vanishes inside a tool of 4.000 mm"),
            std::string::npos)
      << report.warnings[0];
  EXPECT_NE(report.warnings[1].find("layer 'holes': 1 open contour cut on the line"), std::string::npos)
      << report.warnings[1];
  EXPECT_EQ(nc.cutMarks.size(), static_cast<std::size_t>(store.elCount));
  // The open line stays on its line.
  int open = 0;
  for (int i = 0; i < store.elCount; ++i)
    open += store.el(i).y1 == 50 && store.el(i).y2 == 50 && store.el(i).x1 == 60;
  EXPECT_EQ(open, 1);
}

// The side of a layer applies to its outermost contours; a contour inside another contour of the
// same side setting is a hole of that part and is cut on the other side.
TEST_F(Cut, PartModeCountsContoursOfTheSameSideSetting) {
  struct Case {
    char outline, holes;
    float x0, x1;    // extent of the outline's path
    float hx0, hx1;  // of the square hole's path
  } cases[] = {
      {'o', 'o', -2, 102, 22, 38},  // parts cut out: the hole inside
      {'n', 'i', 0, 100, 22, 38},
      {'o', 'i', -2, 102, 22, 38},  // different settings do not nest
      {'i', 'i', 2, 98, 18, 42},    // a pocket's island: the hole's contour outside
      {'n', 'o', 0, 100, 18, 42},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(1, k.outline) + k.holes);
    store.allocElements(0);
    nc.ResetAll();
    load(traceGenerator("", kDepthBlocks));
    const int holes = drawPart(*this);
    NcCutLayer c;
    c.toolDiameter = 4;
    c.side = k.outline;
    nc.SetCutLayer(0, c);
    c.side = k.holes;
    nc.SetCutLayer(holes, c);
    NcCutReport report;
    ASSERT_TRUE(PrepareCuts(nc, store, report));
    float x0 = 1e9, x1 = -1e9, hx0 = 1e9, hx1 = -1e9;
    for (int i = 0; i < store.elCount; ++i) {
      const NElement& e = store.el(i);
      if (!(e.flags & LINE) || e.y1 == 50) continue;
      float& lo = e.Layernumber == 0 ? x0 : hx0;
      float& hi = e.Layernumber == 0 ? x1 : hx1;
      lo = std::min({lo, e.x1, e.x2}), hi = std::max({hi, e.x1, e.x2});
    }
    EXPECT_FLOAT_EQ(x0, k.x0);
    EXPECT_FLOAT_EQ(x1, k.x1);
    EXPECT_FLOAT_EQ(hx0, k.hx0);
    EXPECT_FLOAT_EQ(hx1, k.hx1);
  }
}

TEST_F(Cut, NothingChangesWithoutCutSettings) {
  load(traceGenerator());
  square();
  const std::string plain = write();
  NcCutReport report;
  ASSERT_TRUE(PrepareCuts(nc, store, report));
  EXPECT_TRUE(nc.cutMarks.empty());
  EXPECT_EQ(store.elCount, 4);
  EXPECT_EQ(write(), plain);
}

// State words choose fragments by the layer's cut depth and by the tab; z writes the Z; a feed
// mark sets the feed rate that the moves written afterwards carry.
TEST_F(Cut, StateWordsAndFeedMarks) {
  const std::string blocks =
      "ToolDown = {\n  `G1 Z%.2f` z depth\n  `G1 Z-9` nodepth\n  ` F` \n  `150\n` feed\n}\n"
      "TabUp = {\n  `UP\n`\n}\nTabDown = {\n  `DN\n`\n}\n"
      "Move = {\n  `M%.0f` x notab\n  `T%.0f` x tab\n  `\n`\n}\n";
  load(traceGenerator("", blocks));
  square();
  nc.recordPath = true;
  std::string text = write();
  EXPECT_NE(text.find("G1 Z-9 F150\n"), std::string::npos) << text;
  ASSERT_FALSE(nc.path.empty());
  EXPECT_FLOAT_EQ(nc.path.back().feed, 150);
  EXPECT_FALSE(nc.path.back().zKnown);

  NcCutLayer c;
  c.depth = 2.5f, c.tabs = 1, c.tabWidth = 2, c.tabHeight = 1;
  nc.SetCutLayer(0, c);
  text = prepareAndWrite();
  EXPECT_NE(text.find("G1 Z-2.50 F150\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Z-9"), std::string::npos) << text;
  EXPECT_NE(text.find("UP\nT"), std::string::npos) << text;
  EXPECT_NE(text.find("DN\nM"), std::string::npos) << text;
}

// Two 40 mm squares 100 mm apart: 320 mm of cuts at 600 mm/min (32 s) and one rapid move of
// 100 mm at 1200 mm/min (5 s).
TEST_F(Cut, RunTimeFromTheFeedWordsAndTheRapidRate) {
  struct Case {
    const char* standards;
    const char* feed;
    const char* says;
  } cases[] = {
      {"RapidRate=1200\n", "`F600\n` feed", "run time about 0:00:37 (rapid moves at 1200 mm/min)"},
      {"RapidRate=$r\nFeedUnit=mm/s\n", "`F10\n` feed", "run time about 0:00:37"},
      {"", "`F600\n`", "run time not known"},
      {"", "`F600\n` feed", "run time about 0:00:34 (rapid moves at 3000 mm/min)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.standards);
    store.allocElements(0);
    nc.ResetAll();
    nc.AddParameterLetter('r');
    nc.SetParameter(0, "1200");
    load(traceGenerator(c.standards, std::string("ToolDown = {\n  ") + c.feed + "\n}\n"));
    square();
    line(100, 0, 140, 0);
    line(140, 0, 140, 40);
    line(140, 40, 100, 40);
    line(100, 40, 100, 0);
    nc.recordPath = true;
    write();
    const NcRunTime t = EstimateRunTime(nc);
    EXPECT_NEAR(t.feedLength, 320, 1e-4);
    EXPECT_NEAR(t.rapidLength, 100, 1e-4);
    const std::string text = ncRunTimeText(t, nc.rapidRate);
    EXPECT_NE(text.find("feed 320.000 mm, rapid 100.000 mm"), std::string::npos) << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
  }
}

}  // namespace
