// The CAM run routine: how a run ends. A sort the user cancels with Escape (and confirms) writes
// nothing and says nothing more; Escape answered No goes on; a program that cannot be written
// leaves the file that was there; a drawing without visible elements does nothing.
#include <gtest/gtest.h>

#include <string>

#include "fonts/ntext.h"
#include "formats/nreaders.h"
#include "nc/ncgeninfo.h"
#include "nc/ncrun.h"
#include "nc/nncorder.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

class CamRun : public ::testing::Test {
 protected:
  CamRun() {
    cad.setLayerList(&cadLayers);
    cam.setLayerList(&camLayers);
    std::string error;
    EXPECT_TRUE(readDrawing(t.env, std::string(MILLVANE_TEST_DATA) + "/nc/nested.dxf", cad, &error))
        << error;
    NGeneratorInfo info;
    EXPECT_TRUE(ReadGeneratorInfo(t.env, "grbl", info));
    ApplyGeneratorInfo(info, nc);
    nc.name = "grbl";
  }
  TestEnv t{true};
  NHeadlessLayerList cadLayers, camLayers;
  NGraphic cad{t.env, NGraphic::RoleCad};
  NGraphic cam{t.env, NGraphic::RoleCam};
  NNcOrder nc{t.env};
  std::string out = t.home.file("out.nc");
};

TEST_F(CamRun, WritesChecksAndMeasures) {
  const NcRunResult r = RunCam(nc, cad, cam, out);
  ASSERT_EQ(r.status, NcRunResult::Written);
  EXPECT_TRUE(r.verified);
  EXPECT_TRUE(r.check.ok) << r.check.difference;
  EXPECT_GT(r.check.cuts, 0);
  // The drawing's cut length (the same figure the golden case prints for this drawing).
  EXPECT_NEAR(r.time.feedLength, 663.363, 0.001);
  EXPECT_FALSE(readFile(out).empty());
  EXPECT_TRUE(t.port.boxes.empty());
  EXPECT_TRUE(r.error().empty());
}

TEST_F(CamRun, EscapeConfirmedEndsQuietly) {
  t.home.write("out.nc", "kept\n");
  t.port.escapeAfter = 0;
  t.port.boxAnswers = {NBox::AnsYes};
  const NcRunResult r = RunCam(nc, cad, cam, out);
  EXPECT_EQ(r.status, NcRunResult::Cancelled);
  EXPECT_TRUE(r.error().empty());
  // Only the question that was answered; the file that was there is untouched.
  ASSERT_EQ(t.port.boxes.size(), 1u);
  EXPECT_EQ(t.port.boxes[0].text, t.env.msg.str(286));
  EXPECT_EQ(readFile(out), "kept\n");
  EXPECT_FALSE(t.env.userCancelled);
}

TEST_F(CamRun, EscapeAnsweredNoGoesOn) {
  t.port.escapeAfter = 0;
  t.port.boxAnswers = std::vector<int>(100, NBox::AnsNo);
  const NcRunResult r = RunCam(nc, cad, cam, out);
  EXPECT_EQ(r.status, NcRunResult::Written);
  EXPECT_FALSE(t.port.boxes.empty());
  EXPECT_FALSE(readFile(out).empty());
}

TEST_F(CamRun, AProgramThatCannotBeWrittenIsAFailure) {
  const std::string nowhere = t.home.file("no/such/folder/out.nc");
  const NcRunResult r = RunCam(nc, cad, cam, nowhere);
  EXPECT_EQ(r.status, NcRunResult::WriteFailed);
  EXPECT_EQ(r.error(), "Can't write file\n" + nowhere + "!");
}

TEST_F(CamRun, NoVisibleElementDoesNothing) {
  NGraphic empty(t.env, NGraphic::RoleCad);
  const NcRunResult r = RunCam(nc, empty, cam, out);
  EXPECT_EQ(r.status, NcRunResult::NoElements);
  EXPECT_TRUE(readFile(out).empty());
}

TEST_F(CamRun, AGeneratorThatDoesNotLoadEndsTheRun) {
  nc.name = "missing";
  const NcRunResult r = RunCam(nc, cad, cam, out);
  EXPECT_EQ(r.status, NcRunResult::GeneratorFailed);
  EXPECT_EQ(t.port.boxes.size(), 1u);
  EXPECT_TRUE(readFile(out).empty());
}

// The program cuts a text stroke by stroke and leaves the tool where its last stroke ends; the
// improved order must count from there, not from the text's start as the painter does (it did,
// and made such programs longer than the nearest-first order). A long text with one short line
// beyond its end and one near its start.
TEST_F(CamRun, TheImprovedOrderLeavesATextAtItsEnd) {
  NGraphic drawing(t.env, NGraphic::RoleCad);
  drawing.setLayerList(&cadLayers);
  const char text[] = "MMMMMMMMMMMMMMMMMMMM";
  drawing.newElement();
  drawing.addText(10, 0, 0, text, sizeof text, 0, 10, 0, 0, 1, 6, 14);
  float endX = 0, endY = 0;
  TextEnd(drawing.el(0), endX, endY);
  ASSERT_GT(endX, 150.0f);  // the text runs far to the right
  drawing.newElement();
  drawing.addLine(5, 15, 5, 20);
  drawing.newElement();
  drawing.addLine(endX + 5, 15, endX + 5, 20);
  double rapid[2] = {0, 0};
  for (int improve = 0; improve < 2; ++improve) {
    nc.optimization = true;
    nc.improvePath = improve == 1;
    nc.sorting = 'n';
    const NcRunResult r = RunCam(nc, drawing, cam, out);
    ASSERT_EQ(r.status, NcRunResult::Written);
    EXPECT_TRUE(r.check.ok) << r.check.difference;
    rapid[improve] = r.time.rapidLength;
  }
  // Nearest first runs back from the text's end to the line near its start; the improved order
  // cuts that line first and the one beyond the text last.
  EXPECT_LT(rapid[1], rapid[0] - 100.0);
}

}  // namespace
