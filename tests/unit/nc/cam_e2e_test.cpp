// The road of the main product end to end: a DXF drawing with nested contours on two layers
// through millvane-cli cam with each shipped generator, and the program read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formats/nreaders.h"
#include "nc/nncorder.h"
#include "runprogram.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

const std::string kDrawing = std::string(MILLVANE_TEST_DATA) + "/nc/nested.dxf";

bool near(float a, float b) { return std::fabs(a - b) < 0.002f; }
bool nearPt(float ax, float ay, float bx, float by) { return near(ax, bx) && near(ay, by); }

// The same cut: a line with the same ends, an arc with the same centre, radius, ends and middle
// (whichever way round it runs), a circle with the same centre and radius.
bool sameCut(const NElement& a, const NElement& b) {
  int t = a.typeCode();
  if (t != b.typeCode()) return false;
  bool ends = (nearPt(a.x1, a.y1, b.x1, b.y1) && nearPt(a.x2, a.y2, b.x2, b.y2)) ||
              (nearPt(a.x1, a.y1, b.x2, b.y2) && nearPt(a.x2, a.y2, b.x1, b.y1));
  if (t == static_cast<int>(LINE)) return ends;
  if (!nearPt(a.cx, a.cy, b.cx, b.cy) || !near(a.cr, b.cr)) return false;
  if (t == static_cast<int>(CIRCLE)) return true;
  return ends && nearPt(a.pathMidX(), a.pathMidY(), b.pathMidX(), b.pathMidY());
}

class CamEndToEnd : public ::testing::Test {
 protected:
  CamEndToEnd() {
    std::string error;
    EXPECT_TRUE(readDrawing(t.env, kDrawing, drawing, &error)) << error;
  }
  ProgramRun cam(std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", home.path(), "cam", kDrawing, "-o", out});
    return runProgram(cliPath(), args, {{"MILLVANE_HOME", "", true}, {"LC_ALL", "de_DE.UTF-8"}});
  }
  // Reads the written program back with the NC reader and compares it with the drawing.
  void expectProgramTracesDrawing(const std::string& outlineLayer,
                                  const std::string& pocketsLayer) {
    NHeadlessLayerList layers;
    NGraphic back(t.env, NGraphic::RoleCam);
    back.setLayerList(&layers);
    NNcOrder nc(t.env);
    ASSERT_TRUE(nc.ReadFile(out, back));
    expectSameGeometry(back, outlineLayer, pocketsLayer);
  }
  // Every cut of the program read back, with the name of its layer, must be one element of the
  // drawing, and every element of the drawing must be cut once; depth[k] is the layer that the
  // cuts of drawing layer k lie on.
  void expectSameGeometry(const NGraphic& back, const std::string& outlineLayer,
                          const std::string& pocketsLayer) {
    std::vector<int> used(static_cast<std::size_t>(back.elCount), 0);
    for (int i = 0; i < drawing.elCount; ++i) {
      const NElement& d = drawing.el(i);
      std::string want = std::string(drawing.layerName(d.Layernumber)) == "Outline" ? outlineLayer
                                                                                   : pocketsLayer;
      int found = 0;
      for (int k = 0; k < back.elCount; ++k) {
        if (!sameCut(d, back.el(k))) continue;
        ++found;
        ++used[static_cast<std::size_t>(k)];
        EXPECT_EQ(back.layerName(back.el(k).Layernumber), want) << "drawing element " << i;
      }
      EXPECT_EQ(found, 1) << "drawing element " << i;
    }
    for (int k = 0; k < back.elCount; ++k) {
      if (back.el(k).flags & (LINE | ARC | CIRCLE)) {
        EXPECT_EQ(used[static_cast<std::size_t>(k)], 1) << "cut " << k << " is no drawing element";
      }
    }
  }

  TestEnv t;
  TestHome home{true};
  NGraphic drawing{t.env, NGraphic::RoleCad};
  std::string out = home.file("out.nc");
};

TEST_F(CamEndToEnd, GCodeGeneratorsTraceTheDrawing) {
  ASSERT_EQ(drawing.elCount, 18);
  for (const char* generator : {"iso", "grbl", "linuxcnc"}) {
    SCOPED_TRACE(generator);
    ProgramRun r = cam({"--generator", generator});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expectProgramTracesDrawing("Z-1.0", "Z-1.0");
    // Inner contours first: the circle inside the square is cut before the square, the
    // outline last.
    std::string text = home.read("out.nc");
    EXPECT_LT(text.find("I-5.0"), text.find("X20.000"));
    EXPECT_LT(text.find("X20.000"), text.find("X120.000"));
  }
}

TEST_F(CamEndToEnd, LayersAreCutAtTheirOwnDepths) {
  ProgramRun r = cam({"--param", "l=yes", "--layer-param", "Outline:z=3", "--layer-param",
                      "Pockets:z=1.5", "--sorting", "l", "--direction", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  expectProgramTracesDrawing("Z-3", "Z-1.5");
  // By layers, in the order of the drawing's layer table: Outline before Pockets.
  std::string text = home.read("out.nc");
  EXPECT_LT(text.find("Z-3"), text.find("Z-1.5"));
}

TEST_F(CamEndToEnd, ImprovedToolPathKeepsInsideBeforeOutside) {
  ProgramRun r = cam({"--generator", "iso", "--optimize", "improve", "--sorting", "c"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  expectProgramTracesDrawing("Z-1.0", "Z-1.0");
  std::string text = home.read("out.nc");
  EXPECT_LT(text.find("I-5.0"), text.find("X20.000"));
  EXPECT_LT(text.find("X20.000"), text.find("X120.000"));
}

TEST_F(CamEndToEnd, CentreLeadInsAreCutWithTheirContours) {
  const std::vector<std::string> options = {"--param", "l=yes", "--layer-param", "Outline:z=3",
                                            "--layer-param", "Pockets:z=1.5",
                                            "--center-lead-in", "on"};
  for (const char* generator : {"iso", "grbl", "linuxcnc"}) {
    SCOPED_TRACE(generator);
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--generator", generator});
    ProgramRun r = cam(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    NHeadlessLayerList layers;
    NGraphic back(t.env, NGraphic::RoleCam);
    back.setLayerList(&layers);
    NNcOrder nc(t.env);
    ASSERT_TRUE(nc.ReadFile(out, back));
    // Every contour keeps its layer's depth; each cut that is not part of the drawing is a
    // straight lead-in at the depth of the contour that it leads into.
    std::vector<int> leads;
    for (int k = 0; k < back.elCount; ++k) {
      const NElement& e = back.el(k);
      if (!(e.flags & (LINE | ARC | CIRCLE))) continue;
      bool drawn = false;
      for (int i = 0; i < drawing.elCount; ++i) drawn = drawn || sameCut(drawing.el(i), e);
      if (!drawn) leads.push_back(k);
    }
    EXPECT_EQ(leads.size(), 5u);  // five closed contours
    for (int k : leads) {
      ASSERT_LT(k + 1, back.elCount);
      const NElement& lead = back.el(k);
      const NElement& next = back.el(k + 1);
      EXPECT_EQ(lead.typeCode(), static_cast<int>(LINE));
      EXPECT_TRUE(nearPt(lead.x2, lead.y2, next.x1, next.y1)) << "lead-in " << k;
      EXPECT_EQ(std::string(back.layerName(lead.Layernumber)),
                std::string(back.layerName(next.Layernumber)))
          << "lead-in " << k;
    }
    // Without the lead-ins the program is the drawing, at the layers' depths.
    for (int k : leads) back.el(k).flags &= ~(LINE | ARC | CIRCLE);
    expectSameGeometry(back, "Z-3", "Z-1.5");
  }
}

TEST_F(CamEndToEnd, PlotterPensChangeOnlyWhileUp) {
  ProgramRun r = cam({"--generator", "hpgl", "--layer-param", "Outline:n=2", "--layer-param",
                      "Pockets:n=3", "--center-lead-in", "on"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string text = home.read("out.nc");
  bool down = false;
  int changes = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.rfind("PD", 0) == 0) down = true;
    if (line.rfind("PU", 0) == 0) down = false;
    if (line.rfind("SP", 0) == 0) {
      ++changes;
      EXPECT_FALSE(down) << "pen changed while down: " << line;
    }
  }
  EXPECT_GE(changes, 3);  // both layers' pens and the pen put away at the end
}

TEST_F(CamEndToEnd, HpglForPlotters) {
  out = home.file("out.plt");
  ProgramRun r = cam({"--generator", "hpgl", "--layer-param", "Pockets:n=2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string text = home.read("out.plt");
  EXPECT_EQ(text.rfind("IN;\n", 0), 0u);
  EXPECT_NE(text.find("SP2;\n"), std::string::npos);
  EXPECT_NE(text.find("AA1400,1400,360.000;\n"), std::string::npos) << text;  // the inner circle
  EXPECT_NE(text.find("PD4800,2800;\n"), std::string::npos);  // (120, 70) mm at 40 units per mm
  // The plotter file read back with the HPGL reader is the drawing, each layer on its pen.
  NHeadlessLayerList layers;
  NGraphic back(t.env, NGraphic::RoleCad);
  back.setLayerList(&layers);
  std::string error;
  ASSERT_TRUE(readDrawing(t.env, out, back, &error)) << error;
  expectSameGeometry(back, "1", "2");
}

TEST_F(CamEndToEnd, GeneratorOfTheSettings) {
  home.write("millvane.ini", "[CAM]\nMachineGenerator=linuxcnc\n");
  ProgramRun r = cam({});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(home.read("out.nc").rfind("%\n(made by millvane", 0), 0u);
  // A setting that names no generator takes the first of the list, as the dialog does.
  home.write("millvane.ini", "[CAM]\nMachineGenerator=gone\n");
  r = cam({"--layer-param", "*:z=", "--param", "l=yes"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("'grbl' is used"), std::string::npos) << r.err;
  std::string text = home.read("out.nc");
  EXPECT_EQ(text.rfind("G21\n", 0), 0u);
  EXPECT_NE(text.find("G1 Z-1.0 F300\n"), std::string::npos);  // an empty value for all changes none
}

TEST_F(CamEndToEnd, Failures) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit;
    const char* says;
  } cases[] = {
      {"a generator with a folder", {"--generator", "../iso"}, 1, "refused"},
      {"a generator that does not exist", {"--generator", "nope"}, 1, "not found"},
      {"an unknown parameter letter", {"--param", "q=1"}, 2, "--param q=1"},
      {"an unknown layer", {"--layer-param", "Nope:z=1"}, 2, "no layer 'Nope'"},
      {"a bad sorting", {"--sorting", "x"}, 2, "--sorting"},
      {"a bad optimisation", {"--optimize", "better"}, 2, "--optimize"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun r = cam(c.args);
    EXPECT_EQ(r.exitCode, c.exit);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  ProgramRun r = runProgram(cliPath(), {"--home", home.path(), "cam", home.file("none.dxf"), "-o", out},
                            {{"MILLVANE_HOME", "", true}});
  EXPECT_EQ(r.exitCode, 1);
  r = runProgram(cliPath(), {"--home", home.path(), "cam", kDrawing, "-o", home.file("no/dir/x.nc")},
                 {{"MILLVANE_HOME", "", true}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Can't write file"), std::string::npos) << r.err;
}

}  // namespace
