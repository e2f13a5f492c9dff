// Cutting to size end to end through millvane-cli cam: every shipped generator writes programs
// that read back as meant, the tool keeps its radius from the drawing at the final depth, and
// the check finds generators that write something else (exit status 3, the program written).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "formats/nreaders.h"
#include "nc/nncorder.h"
#include "runprogram.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

const std::string kData = std::string(MILLVANE_TEST_DATA) + "/nc/";
const std::string kDrawing = kData + "nested.dxf";
const std::vector<std::string> kCutToSize = {"--offset", "outside", "--tool-diameter", "6",
                                            "--depth", "3", "--step-down", "1", "--tabs", "4"};

class Verify : public ::testing::Test {
 protected:
  ProgramRun cam(const std::string& generator, std::vector<std::string> more = {},
                 const std::string& drawing = kDrawing) {
    std::vector<std::string> args = {"--home", home.path(), "cam", drawing, "-o", out, "--generator",
                                     generator};
    args.insert(args.end(), more.begin(), more.end());
    return runProgram(cliPath(), args, {{"MILLVANE_HOME", "", true}, {"LC_ALL", "de_DE.UTF-8"}});
  }
  // A generator made from a shipped one with one piece of its text replaced.
  void variant(const std::string& name, const std::string& base, const std::string& from,
               const std::string& to) {
    std::string text = home.read("machines/" + base + ".ma");
    std::size_t k = text.find(from);
    ASSERT_NE(k, std::string::npos) << from;
    text.replace(k, from.size(), to);
    home.write("machines/" + name + ".ma", text);
  }

  TestEnv t;
  TestHome home{true};
  std::string out = home.file("out.nc");
};

TEST_F(Verify, EveryShippedGeneratorReadsBackAsMeant) {
  // The end-to-end drawing, and one with points (drilled in canned cycles by linuxcnc) and text.
  const std::string mixed = std::string(MILLVANE_TEST_DATA) + "/dxf/r12_mixed.dxf";
  for (const char* g : {"iso", "grbl", "linuxcnc", "hpgl"}) {
    for (int run = 0; run < 3; ++run) {
      const bool cut = run == 1;
      SCOPED_TRACE(std::string(g) + (run == 0 ? " on the line" : run == 1 ? " cut to size" : " points"));
      ProgramRun r = cam(g, cut ? kCutToSize : std::vector<std::string>{}, run == 2 ? mixed : kDrawing);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_NE(r.out.find("cuts as meant"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("run time about"), std::string::npos) << r.out;
    }
  }
}

constexpr double Pi = 3.14159265358979323846;

// The sweep of an arc or circle record in radians, counter-clockwise positive.
double sweepOf(const NElement& e) {
  const bool cw = e.flags & REVERSED;
  if (e.flags & CIRCLE) return cw ? -2 * Pi : 2 * Pi;
  double s = (static_cast<double>(e.a2) - e.a1) * Pi / 180;
  if (!cw && s < 0) s += 2 * Pi;
  if (cw && s > 0) s -= 2 * Pi;
  return s;
}

// The point at the fraction t of an element's way.
void pointOf(const NElement& e, double t, double& x, double& y) {
  if (e.flags & LINE) {
    x = e.x1 + (e.x2 - e.x1) * t, y = e.y1 + (e.y2 - e.y1) * t;
    return;
  }
  const double a = e.a1 * Pi / 180 + sweepOf(e) * t;
  x = e.cx + e.cr * std::cos(a), y = e.cy + e.cr * std::sin(a);
}

// Distance of (x, y) from a drawing element.
double distanceTo(const NElement& e, double x, double y) {
  if (e.flags & LINE) {
    const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
    double t = ((x - e.x1) * dx + (y - e.y1) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - e.x1 - t * dx, y - e.y1 - t * dy);
  }
  const double sweep = sweepOf(e);
  double from = std::atan2(y - e.cy, x - e.cx) - e.a1 * Pi / 180;
  if (sweep < 0) from = -from;
  from = std::fmod(std::fmod(from, 2 * Pi) + 2 * Pi, 2 * Pi);
  if (from <= std::fabs(sweep)) return std::fabs(std::hypot(x - e.cx, y - e.cy) - e.cr);
  double ex = 0, ey = 0;
  pointOf(e, 1, ex, ey);
  return std::min(std::hypot(x - e.x1, y - e.y1), std::hypot(x - ex, y - ey));
}

// Read back with the NC reader, every cut at the final depth keeps 3 mm (the radius of the
// 6 mm tool) from the drawing: the program cuts the parts to size.
TEST_F(Verify, FinalDepthCutsKeepTheToolRadiusFromTheDrawing) {
  NGraphic drawing(t.env, NGraphic::RoleCad);
  std::string error;
  ASSERT_TRUE(readDrawing(t.env, kDrawing, drawing, &error)) << error;
  for (const char* g : {"grbl", "linuxcnc"}) {
    SCOPED_TRACE(g);
    ProgramRun r = cam(g, kCutToSize);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    NHeadlessLayerList layers;
    NGraphic back(t.env, NGraphic::RoleCam);
    back.setLayerList(&layers);
    NNcOrder reader(t.env);
    ASSERT_TRUE(reader.ReadFile(out, back));
    int points = 0;
    for (int i = 0; i < back.elCount; ++i) {
      const NElement& e = back.el(i);
      const char* layer = back.layerName(e.Layernumber);
      if (!(e.flags & (LINE | ARC | CIRCLE)) || std::string(layer).rfind("Z-3.000", 0) != 0) continue;
      for (int k = 0; k <= 8; ++k) {
        double x = 0, y = 0;
        pointOf(e, k / 8.0, x, y);
        double d = 1e9;
        for (int j = 0; j < drawing.elCount; ++j) d = std::min(d, distanceTo(drawing.el(j), x, y));
        EXPECT_NEAR(d, 3.0, 2e-3) << "element " << i << " at " << x << ", " << y;
        ++points;
      }
    }
    EXPECT_GT(points, 200);
  }
}

TEST_F(Verify, ArcCentresWrittenAbsoluteAreCaught) {
  home.write("machines/absolute_arcs.ma", readFile(kData + "absolute_arcs.ma"));
  ProgramRun r = cam("absolute_arcs");
  EXPECT_EQ(r.exitCode, 3) << r.err;
  // The program is written all the same, and the message names its first wrong block.
  EXPECT_NE(home.read("out.nc").find("G3 X40.000 Y35.000 I35.000 J35.000\n"), std::string::npos);
  EXPECT_NE(r.err.find("line 5 \"G3 X40.000 Y35.000 I35.000 J35.000\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("where the path has a counter-clockwise circle about (35.000, 35.000)"),
            std::string::npos)
      << r.err;
  // --verify off writes it without asking.
  EXPECT_EQ(cam("absolute_arcs", {"--verify", "off"}).exitCode, 0);
}

TEST_F(Verify, WhatTheCheckFinds) {
  struct Case {
    const char* name;
    const char* base;
    std::string from, to;
    bool cut;
    const char* says;
  } cases[] = {
      {"a tool that is never lifted", "grbl", "ToolUp = {\n  `G0 Z$h\n`\n}", "ToolUp = { }", false,
       "below the safe height 5.000"},
      {"rapid moves written as feed moves", "grbl", "Rapid_move = {\n  `G0 X", "Rapid_move = {\n  `G1 X",
       false, "a feed move that is not in the path"},
      {"a move without its Y", "iso", "Move = {\n  `N%d ` n\n  `G1 X%.3f` x\n  ` Y%.3f` y",
       "Move = {\n  `N%d ` n\n  `G1 X%.3f` x", false, "where the path has a line"},
      {"passes all at one depth", "linuxcnc", "`G1 Z%.4f` z depth", "`G1 Z-1` depth", true,
       "where the path has Z -2.000"},
      {"tabs not lifted", "iso", "TabUp = {\n  `N%d ` n\n  `G1 Z%.3f\n` z\n}", "TabUp = {\n  `(tab)\n`\n}",
       true, "where the path has Z -2.000"},
      {"a plotter cutting through its tabs", "hpgl", "`PU%.0f` x tab\n  `,%.0f;\n` y\n}",
       "`PD%.0f` x tab\n  `,%.0f;\n` y\n}", true, "cuts through a holding tab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    variant("broken", c.base, c.from, c.to);
    ProgramRun r = cam("broken", c.cut ? kCutToSize : std::vector<std::string>{});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST_F(Verify, CutOptionsOnTheCommandLine) {
  // Per layer: the outline cut outside, the pockets on their line; a hole's layer alone inside.
  ProgramRun r = cam("grbl", {"--offset", "Outline:outside", "--tool-diameter", "6", "--depth", "3",
                              "--depth", "Pockets:1.5"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string text = home.read("out.nc");
  EXPECT_NE(text.find("G1 X110.000 Y-3.000\n"), std::string::npos);  // the outline's bottom, 3 below
  EXPECT_NE(text.find("G1 X50.000 Y50.000\n"), std::string::npos);   // the square pocket on its line
  EXPECT_NE(text.find("G1 Z-1.500 F300\n"), std::string::npos);
  EXPECT_NE(text.find("G1 Z-3.000 F300\n"), std::string::npos);

  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--offset", "outside"}, "needs --tool-diameter"},
      {{"--offset", "around", "--tool-diameter", "6"}, "expected on, outside or inside"},
      {{"--tool-diameter", "0"}, "expected a diameter above 0"},
      {{"--depth", "1,5"}, "--depth 1,5"},
      {{"--tabs", "4"}, "need --depth"},
      {{"--tabs", "Nope:4", "--depth", "3"}, "no layer 'Nope'"},
      {{"--verify", "maybe"}, "--verify"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    r = cam("grbl", c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

}  // namespace
