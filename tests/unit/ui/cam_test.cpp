// The CAM dialog and the CAM tools: the dialog's rows from a small generator, the layer-row
// rules, what OK puts into the NC object, and the runs' endings (a generator that does not load,
// a cancelled save dialog, the manual tools without a manual run, the proposed file name).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <optional>

#include "dialogs/ndlgcam.h"
#include "draw/ncam.h"
#include "draw/ncatch.h"
#include "draw/ndrawwin.h"
#include "draw/ndraw.h"
#include "draw/nmeasure.h"
#include "draw/nstatewin.h"
#include "draw/nzoom.h"
#include "nc/ncgeninfo.h"
#include "nc/nncorder.h"
#include "shell/nclientwin.h"
#include "shell/nfileops.h"
#include "shell/nlayerwin.h"
#include "shell/nmainwin.h"
#include "uitest.h"

namespace {

// Two small generators: the dialog's rows, options and defaults come from them.
const char kTiny[] =
    "[Standards]\nExtension=tap\nOptimization=2\nRectangleCenter=1\nSorting=l\nDirection=3\n"
    "[Pointing]\nPointing=0\nPointingAngle=45\nPointingDepth=-1.5\nPointingLimit=3\n"
    "PointingMaxLength=80\n"
    "[Parameter]\nParameter $f Feed 100 200 300\nParameter x skipped 1\n"
    "Parameter $d Depth 1.0 2.0\n"
    "[LayerParameter]\nLayerParameter $z Layer_depth 1.0 2.0 3.0\nLayerParameter $g Layer_feed 500\n"
    "[Code]\nProgramStart = {\n  `%\n`\n}\n";
const char kOther[] =
    "[Standards]\nExtension=nc\nOptimization=0\nSorting=x\n"
    "[Parameter]\nParameter $s Speed 9000\n"
    "[LayerParameter]\nLayerParameter $z Z 4.5 6\n"
    "[Code]\nProgramStart = {\n  `%\n`\n}\n";

struct CamDialogTest : ::testing::Test {
  CamDialogTest() : nc(u.env), cad(u.env, NGraphic::RoleCad) {
    u.home.write("machines/tiny.ma", kTiny);
    u.home.write("machines/zother.ma", kOther);
    cad.setLayerList(&layerList);
    for (const char* name : {"A", "B", "C"}) layer[name] = cad.getLayer(name, false);
    EXPECT_TRUE(nc.ReadMachFileList());
    nc.name = "tiny";
  }
  UiEnv u;
  NNcOrder nc;
  NHeadlessLayerList layerList;
  NGraphic cad;
  std::map<std::string, int> layer;
};

TEST_F(CamDialogTest, RowsAndOptionsComeFromTheGenerator) {
  NDlgCam dlg(u.ui, nullptr, 220, NDlgCam::Automatic, nc, cad);
  EXPECT_EQ(dlg.generators->currentText(), QStringLiteral("tiny"));
  // The line without '$' is skipped: two rows, labelled with blanks for underscores.
  EXPECT_EQ(dlg.shownParams(), 2);
  EXPECT_EQ(dlg.paramLabels[0]->text(), QStringLiteral("Feed"));
  EXPECT_EQ(dlg.params[0]->currentText(), QStringLiteral("100"));
  EXPECT_EQ(dlg.params[0]->entries(), QStringList({"100", "200", "300"}));
  EXPECT_EQ(dlg.paramLabels[1]->text(), QStringLiteral("Depth"));
  EXPECT_FALSE(dlg.params[2]->isVisibleTo(&dlg));
  EXPECT_EQ(dlg.shownLayerParams(), 2);
  EXPECT_EQ(dlg.layerLabels[0]->text(), QStringLiteral("Layer depth"));
  EXPECT_FALSE(dlg.layerParams[2]->isVisibleTo(&dlg));
  // The layers of the drawing, then "[All Layers]", which is selected: its rows start empty.
  EXPECT_EQ(dlg.layers->entries(), QStringList({"A", "B", "C", "[All Layers]"}));
  EXPECT_EQ(dlg.layers->currentText(), NDlgCam::allLayersText());
  EXPECT_EQ(dlg.layerParams[0]->currentText(), QString());
  EXPECT_TRUE(dlg.optimization->isChecked());
  EXPECT_TRUE(dlg.improve->isChecked());  // Optimization=2
  EXPECT_TRUE(dlg.centreLeadIn->isChecked());
  EXPECT_TRUE(dlg.sorting[1]->isChecked());
  EXPECT_FALSE(dlg.sorting[0]->isChecked());
  EXPECT_TRUE(dlg.direction[2]->isChecked());
  EXPECT_EQ(dlg.pointingFields[0]->text(), QStringLiteral("45"));
  EXPECT_EQ(dlg.pointingFields[1]->text(), QStringLiteral("-1.5"));
}

TEST_F(CamDialogTest, AnUnknownGeneratorSelectsTheFirst) {
  nc.name = "gone";
  NDlgCam dlg(u.ui, nullptr, 220, NDlgCam::Automatic, nc, cad);
  EXPECT_EQ(dlg.generators->currentIndex(), 0);
  EXPECT_EQ(dlg.generators->currentText().toStdString(), nc.GetMachineName(0));
}

TEST_F(CamDialogTest, PointingFieldsAreReadOnlyUnlessTicked) {
  NDlgCam dlg(u.ui, nullptr, 220, NDlgCam::Automatic, nc, cad);
  for (NInp* f : dlg.pointingFields) EXPECT_TRUE(f->isReadOnly());
  dlg.pointing->click();
  for (NInp* f : dlg.pointingFields) EXPECT_FALSE(f->isReadOnly());
  dlg.pointing->click();
  for (NInp* f : dlg.pointingFields) EXPECT_TRUE(f->isReadOnly());
}

// The layer-row rules, step by step: choose a layer ("" keeps the selection) and type into the
// first layer row (nullopt: leave it), then OK; the values each layer gets.
TEST_F(CamDialogTest, LayerRowRules) {
  struct Step {
    const char* select;
    std::optional<const char*> type;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char *a, *b, *c;
  };
  const char* all = "[All Layers]";
  const Case cases[] = {
      {"nothing typed: the defaults", {}, "1.0", "1.0", "1.0"},
      {"typed with All Layers, then OK: every layer", {{"", "7"}}, "7", "7", "7"},
      {"typed with All Layers, then a layer chosen: it shows the value", {{"", "7"}, {"B", {}}},
       "7", "7", "7"},
      {"cleared with All Layers: no layer changes", {{"", ""}, {"A", {}}}, "1.0", "1.0", "1.0"},
      {"typed for one layer: only that layer", {{"A", "2.5"}, {"B", {}}}, "2.5", "1.0", "1.0"},
      {"cleared for one layer: that layer is empty", {{"B", ""}}, "1.0", "", "1.0"},
      {"All Layers after one layer: the rows start empty and store nothing",
       {{"A", "2.5"}, {all, {}}}, "2.5", "1.0", "1.0"},
      {"All Layers over one layer's value", {{"A", "2.5"}, {all, "3.0"}}, "3.0", "3.0", "3.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NDlgCam dlg(u.ui, nullptr, 220, NDlgCam::Automatic, nc, cad);
    for (const Step& s : c.steps) {
      if (*s.select) {
        ASSERT_TRUE(dlg.chooseLayer(QString::fromLatin1(s.select)));
        if (std::string(s.select) == all) {
          EXPECT_EQ(dlg.layerParams[0]->currentText(), QString());
        }
      }
      if (s.type) dlg.layerParams[0]->setEditText(QString::fromLatin1(*s.type));
    }
    // A layer chosen last shows what it holds.
    if (!c.steps.empty() && *c.steps.back().select && !c.steps.back().type &&
        std::string(c.steps.back().select) != all) {
      const std::string shown = dlg.layerParams[0]->currentText().toStdString();
      const char* want = std::string(c.steps.back().select) == "A" ? c.a
                         : std::string(c.steps.back().select) == "B" ? c.b : c.c;
      EXPECT_EQ(shown, want);
    }
    dlg.buttons[0]->click();
    ASSERT_EQ(dlg.result(), NDlgWin::ResultOk);
    EXPECT_STREQ(nc.GetLayerParameter(layer["A"], 0), c.a);
    EXPECT_STREQ(nc.GetLayerParameter(layer["B"], 0), c.b);
    EXPECT_STREQ(nc.GetLayerParameter(layer["C"], 0), c.c);
    // The second row was not touched: the default everywhere.
    EXPECT_STREQ(nc.GetLayerParameter(layer["B"], 1), "500");
  }
}

TEST_F(CamDialogTest, AnotherGeneratorResetsTheLayerValues) {
  NDlgCam dlg(u.ui, nullptr, 220, NDlgCam::Automatic, nc, cad);
  dlg.chooseLayer("A");
  dlg.layerParams[0]->setEditText("9");
  dlg.chooseLayer("B");
  EXPECT_EQ(dlg.layerValue(layer["A"], 0), "9");
  dlg.chooseGenerator("zother");
  // Its rows and defaults; every layer back to its default.
  EXPECT_EQ(dlg.shownParams(), 1);
  EXPECT_EQ(dlg.shownLayerParams(), 1);
  EXPECT_FALSE(dlg.layerParams[1]->isVisibleTo(&dlg));
  EXPECT_EQ(dlg.layerValue(layer["A"], 0), "4.5");
  EXPECT_EQ(dlg.layerParams[0]->currentText(), QStringLiteral("4.5"));  // B is shown
  EXPECT_FALSE(dlg.optimization->isChecked());
  EXPECT_FALSE(dlg.improve->isChecked());
  EXPECT_TRUE(dlg.sorting[0]->isChecked());  // an unknown sorting selects none
  dlg.buttons[0]->click();
  EXPECT_EQ(nc.name, "zother");
  EXPECT_EQ(nc.parameterLetters(), "s");
  EXPECT_EQ(nc.layerParameterLetters(), "z");
  EXPECT_STREQ(nc.GetLayerParameter(layer["A"], 0), "4.5");
  EXPECT_STREQ(nc.GetParameter(0), "9000");
}

// OK with nothing changed fills the NC object as the command line's cam command does from the
// same generator; the changes made in the dialog then go over it.
TEST_F(CamDialogTest, OkPutsTheValuesIntoTheNcObject) {
  NGeneratorInfo info;
  ASSERT_TRUE(ReadGeneratorInfo(u.env, "tiny", info));
  NNcOrder want(u.env);
  ApplyGeneratorInfo(info, want);
  {
    NDlgCam dlg(u.ui, nullptr, 220, NDlgCam::Automatic, nc, cad);
    dlg.buttons[0]->click();
  }
  EXPECT_EQ(nc.name, "tiny");
  EXPECT_EQ(nc.extension, want.extension);
  EXPECT_EQ(nc.optimization, want.optimization);
  EXPECT_EQ(nc.improvePath, want.improvePath);
  EXPECT_EQ(nc.rectangleCenter, want.rectangleCenter);
  EXPECT_EQ(nc.sorting, want.sorting);
  EXPECT_EQ(nc.direction, want.direction);
  EXPECT_EQ(nc.pointing, want.pointing);
  EXPECT_EQ(nc.pointingAngle, want.pointingAngle);
  EXPECT_EQ(nc.pointingDepth, want.pointingDepth);
  EXPECT_EQ(nc.pointingLimit, want.pointingLimit);
  EXPECT_EQ(nc.pointingMaxLength, want.pointingMaxLength);
  EXPECT_EQ(nc.parameterLetters(), want.parameterLetters());
  EXPECT_EQ(nc.layerParameterLetters(), want.layerParameterLetters());
  for (int k = 0; k < 2; ++k) EXPECT_STREQ(nc.GetParameter(k), want.GetParameter(k));
  for (int n = 0; n < NNcOrder::LayerSlots; ++n)
    for (int k = 0; k < 2; ++k) EXPECT_STREQ(nc.GetLayerParameter(n, k), want.GetLayerParameter(n, k));

  NDlgCam dlg(u.ui, nullptr, 220, NDlgCam::Automatic, nc, cad);
  dlg.improve->click();          // off: optimisation without the improvement
  dlg.centreLeadIn->click();     // off
  dlg.sorting[2]->click();       // contours
  dlg.direction[3]->click();     // the longer end first
  dlg.pointing->click();
  dlg.pointingFields[2]->setText("4.25");
  dlg.params[1]->setEditText("2.0");
  dlg.buttons[0]->click();
  EXPECT_TRUE(nc.optimization);
  EXPECT_FALSE(nc.improvePath);
  EXPECT_FALSE(nc.rectangleCenter);
  EXPECT_EQ(nc.sorting, 'c');
  EXPECT_EQ(nc.direction, 's');
  EXPECT_TRUE(nc.pointing);
  EXPECT_FLOAT_EQ(nc.pointingLimit, 4.25f);
  EXPECT_STREQ(nc.GetParameter(1), "2.0");
  // Optimisation off takes the improvement with it.
  NDlgCam off(u.ui, nullptr, 220, NDlgCam::Automatic, nc, cad);
  off.optimization->click();
  EXPECT_FALSE(off.improve->isEnabled());
  off.buttons[0]->click();
  EXPECT_FALSE(nc.optimization);
  EXPECT_FALSE(nc.improvePath);
}

TEST_F(CamDialogTest, CancelLeavesTheNcObjectAlone) {
  nc.ResetAll();
  nc.name = "tiny";
  NDlgCam dlg(u.ui, nullptr, 220, NDlgCam::Automatic, nc, cad);
  dlg.params[0]->setEditText("999");
  dlg.buttons[1]->click();
  EXPECT_EQ(dlg.result(), NDlgWin::ResultCancel);
  EXPECT_EQ(nc.parameterLetters(), "");
}

TEST_F(CamDialogTest, ManualModeShowsOnlyGeneratorAndParameters) {
  NDlgCam automatic(u.ui, nullptr, 220, NDlgCam::Automatic, nc, cad);
  NDlgCam manual(u.ui, nullptr, 220, NDlgCam::Manual, nc, cad);
  EXPECT_EQ(automatic.width(), NDlgWin::clientWidth(NDlgCam::AutoWidth));
  EXPECT_EQ(manual.width(), NDlgWin::clientWidth(NDlgCam::ManualWidth));
  EXPECT_EQ(manual.height(), NDlgWin::clientHeight(NDlgCam::Height));
  EXPECT_EQ(automatic.helpName(), "dlg_cam_auto");
  EXPECT_EQ(manual.helpName(), "dlg_cam_manual");
  // The options lie left of the window; generator, parameters and layer rows inside it.
  EXPECT_LT(manual.optimization->geometry().right(), 0);
  EXPECT_LT(manual.direction[3]->geometry().right(), 0);
  for (QWidget* w : std::initializer_list<QWidget*>{manual.generators, manual.params[0],
                                                     manual.layers, manual.layerParams[1]})
    EXPECT_TRUE(manual.rect().contains(w->geometry())) << w->geometry().x();
  EXPECT_TRUE(automatic.rect().contains(automatic.optimization->geometry()));
  EXPECT_TRUE(automatic.rect().contains(automatic.layerParams[1]->geometry()));
}

TEST_F(CamDialogTest, ScriptWordsWorkTheControls) {
  u.port.scripted = true;
  u.port.answers.push_back({true, {"layer=B", "z=2.0", "f=300", "sorting=c", "optimize=off"}});
  NDlgCam dlg(u.ui, nullptr, 220, NDlgCam::Automatic, nc, cad);
  ASSERT_EQ(dlg.Execute(), NDlgWin::ResultOk);
  EXPECT_STREQ(nc.GetLayerParameter(layer["B"], 0), "2.0");
  EXPECT_STREQ(nc.GetLayerParameter(layer["A"], 0), "1.0");
  EXPECT_STREQ(nc.GetParameter(0), "300");
  EXPECT_EQ(nc.sorting, 'c');
  EXPECT_FALSE(nc.optimization);
  // A word the dialog cannot take leaves it unconfirmed.
  u.port.answers.push_back({true, {"q=1"}});
  NDlgCam bad(u.ui, nullptr, 220, NDlgCam::Automatic, nc, cad);
  EXPECT_EQ(bad.Execute(), NDlgWin::ResultCancel);
}

// ---- the tools

struct CamToolTest : ::testing::Test {
  CamToolTest() : win(u.ui, NMainWin::Options{"", false}) {
    win.show();
    pump();
    p = &win.pointers();
    addLine(p->cadWin->store(), 0, 0, 40, 0);
    addLine(p->cadWin->store(), 40, 0, 40, 20);
    u.port.scripted = true;
    win.files().saveDialogHook = [this] {
      ++saveDialogs;
      return saveAnswer;
    };
  }
  NCam& cam() { return static_cast<NCam&>(p->cadWin->family(5)); }
  int mainLineHelp() { return p->status->help(1).message(); }
  UiEnv u;
  NMainWin win;
  NPointers* p = nullptr;
  int saveDialogs = 0;
  QString saveAnswer;
};

TEST_F(CamToolTest, AGeneratorThatDoesNotLoadEndsTheRun) {
  // The generator goes away while the dialog is open; OK then loads nothing.
  u.home.write("machines/brief.ma", readFile(u.home.file("machines/grbl.ma")));
  u.env.ini.MachineGenerator = "brief";
  u.port.scripted = false;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* dlg = dynamic_cast<NDlgCam*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    shown = true;
    EXPECT_EQ(dlg->generators->currentText(), QStringLiteral("brief"));
    std::filesystem::remove(u.home.file("machines/brief.ma"));
    dlg->buttons[0]->click();
  });
  p->cadWin->SelectTool(NCam::AutoRun);
  EXPECT_TRUE(shown);
  // Its message, and nothing after it: no save dialog, no second error.
  EXPECT_EQ(saveDialogs, 0);
  ASSERT_EQ(u.boxes.size(), 1u);
  EXPECT_NE(u.boxes[0].text.find("brief.ma"), std::string::npos);
  EXPECT_FALSE(p->camShown);
}

TEST_F(CamToolTest, ACancelledSaveEndsTheManualRun) {
  u.port.answers.push_back({true, {"generator=grbl"}});
  saveAnswer.clear();
  p->cadWin->SelectTool(NCam::ManualRun);
  EXPECT_EQ(saveDialogs, 1);
  EXPECT_FALSE(p->camShown);
  EXPECT_TRUE(cam().manualPath().empty());
  // The write tool has no path: it says so and writes nothing.
  p->cadWin->SelectTool(NCam::WriteManual);
  EXPECT_EQ(mainLineHelp(), NCam::MsgManualOnly);
  EXPECT_TRUE(u.boxes.empty());
}

TEST_F(CamToolTest, AManualRunKeepsItsPathUntilAnAutomaticRun) {
  const std::string manual = u.home.file("manual.nc"), automatic = u.home.file("auto.nc");
  u.port.answers.push_back({true, {"generator=grbl"}});
  saveAnswer = QString::fromStdString(manual);
  p->cadWin->SelectTool(NCam::ManualRun);
  EXPECT_TRUE(p->camShown);
  EXPECT_EQ(p->toolMenu1->level, 13);
  EXPECT_EQ(cam().manualPath(), manual);
  // The path tool starts: pick a contour, with the lead settings in the top bar.
  p->cadWin->SelectTool(NCam::ManualPath);
  EXPECT_EQ(mainLineHelp(), 302);
  EXPECT_EQ(cam().toolId, NCam::ManualPath);
  EXPECT_EQ(p->toolMenu2->level, 8);
  // After an automatic run (which ends the path tool) the manual tools have nothing to act on.
  u.port.answers.push_back({true, {"generator=grbl"}});
  saveAnswer = QString::fromStdString(automatic);
  p->layerWin->setNameField("Cut");
  const int layersBefore = p->layerWin->list()->count();
  const std::string nameBefore = p->layerWin->nameField();
  ASSERT_GT(layersBefore, 0);
  p->cadWin->SelectTool(NCam::AutoRun);
  ASSERT_FALSE(u.home.read("auto.nc").empty());
  // The check of the written program reads it into a store of its own: the layer window still
  // lists the drawing's layers.
  EXPECT_EQ(p->layerWin->list()->count(), layersBefore);
  EXPECT_EQ(p->layerWin->nameField(), nameBefore);
  // The program read back into the CAM window, shown at the CAD window's view.
  EXPECT_TRUE(p->camShown);
  EXPECT_EQ(p->camWin->store().fileName, automatic);
  EXPECT_GT(p->camWin->store().countVisible(), 0);
  EXPECT_EQ(p->camWin->store().zoom, p->cadWin->store().zoom);
  EXPECT_EQ(p->camWin->store().offsetX, p->cadWin->store().offsetX);
  EXPECT_EQ(p->camWin->store().offsetY, p->cadWin->store().offsetY);
  EXPECT_TRUE(cam().manualPath().empty());
  for (int tool : {NCam::ManualPath, NCam::WriteManual}) {
    p->cadWin->SelectTool(tool);
    EXPECT_EQ(mainLineHelp(), NCam::MsgManualOnly) << tool;
  }
  EXPECT_FALSE(std::filesystem::exists(manual));
  EXPECT_TRUE(u.boxes.empty());
}

TEST_F(CamToolTest, TheProposedNameFollowsTheDrawing) {
  p->nc->extension = "tap";
  EXPECT_EQ(cam().proposedName(), "untitled.tap");
  p->cadWin->store().fileName = "/work/parts/part.dxf";
  EXPECT_EQ(cam().proposedName(), "part.tap");
  p->cadWin->store().fileName = "/work/parts/bracket.v2.dxf";
  EXPECT_EQ(cam().proposedName(), "bracket.v2.tap");
}

TEST_F(CamToolTest, NoVisibleElementGivesMessage255) {
  win.cmFileNew();
  p->cadWin->SelectTool(NCam::AutoRun);
  ASSERT_EQ(u.boxes.size(), 1u);
  EXPECT_EQ(u.boxes[0].text, u.env.msg.str(255));
  EXPECT_EQ(saveDialogs, 0);
}

// Scale and move: the values are kept for the next use; a factor of 0 or an empty one is
// refused and writes nothing; a failed conversion shows the error, not message 268.
TEST_F(CamToolTest, ScaleAndMoveKeepTheirValuesAndRefuseFactorZero) {
  u.home.write("prog.nc", "N10 G90\nN20 G0 X10 Y20\n");
  win.files().openDialogHook = [this] { return QString::fromStdString(u.home.file("prog.nc")); };
  saveAnswer = QString::fromStdString(u.home.file("scaled.nc"));
  u.port.answers.push_back({true, {"1", "2", "3", "1"}});
  p->cadWin->SelectTool(NCam::ScaleNc);
  EXPECT_EQ(u.home.read("scaled.nc"), "N10 G90\nN20 G0 X28.0 Y56.0\n");
  EXPECT_EQ(cam().scaleX, 1.0f);
  EXPECT_EQ(cam().scaleY, 2.0f);
  EXPECT_EQ(cam().scaleFactor, 3.0f);
  EXPECT_EQ(cam().decimals, 1);
  ASSERT_EQ(u.boxes.size(), 1u);
  EXPECT_EQ(u.boxes[0].text, u.env.msg.str(268));
  for (const char* factor : {"0", ""}) {
    SCOPED_TRACE(factor);
    u.boxes.clear();
    saveAnswer = QString::fromStdString(u.home.file("zero.nc"));
    u.port.answers.push_back({true, {"1", "2", factor, "1"}});
    p->cadWin->SelectTool(NCam::ScaleNc);
    EXPECT_FALSE(std::filesystem::exists(u.home.file("zero.nc")));
    ASSERT_EQ(u.boxes.size(), 1u);
    EXPECT_EQ(u.boxes[0].text, u.env.msg.str(NCam::MsgFactorZero));
    EXPECT_EQ(cam().scaleFactor, 3.0f);
  }
  u.boxes.clear();
  saveAnswer = QString::fromStdString(u.home.file("no/such/moved.nc"));
  u.port.answers.push_back({true, {"5", "", "3"}});
  p->cadWin->SelectTool(NCam::MoveNc);
  ASSERT_EQ(u.boxes.size(), 1u);
  EXPECT_NE(u.boxes[0].text, u.env.msg.str(268));
  EXPECT_NE(u.boxes[0].text.find(u.env.msg.str(27)), std::string::npos);
  EXPECT_EQ(cam().moveX, 5.0f);
  EXPECT_EQ(cam().moveY, 0.0f);  // an empty field reads as 0
  // A cancelled value dialog changes nothing.
  u.boxes.clear();
  saveAnswer = QString::fromStdString(u.home.file("moved.nc"));
  u.port.answers.push_back({false, {}});
  p->cadWin->SelectTool(NCam::MoveNc);
  EXPECT_TRUE(u.boxes.empty());
  EXPECT_FALSE(std::filesystem::exists(u.home.file("moved.nc")));
  EXPECT_EQ(cam().moveX, 5.0f);
}

}  // namespace

// The tool path tool on the workstation: it chains the drawing in place (same elements, other
// order), forgets the element indices other tools kept, steps back with the right button,
// appends a point at once, and gives the snap mode chosen before it back when it ends.
TEST_F(CamToolTest, ThePathToolStepsAndEndsCleanly) {
  NGraphic& g = p->cadWin->store();
  addLine(g, 0, 20, 40, 20);  // joins the second line at its end: the chain turns it round
  addPoint(g, 60, 10);
  auto ends = [&g] {
    std::vector<std::string> v;
    for (int i = 0; i < g.elCount; ++i) {
      const NElement& e = g.el(i);
      char a[48], b[48];
      std::snprintf(a, sizeof a, "%g,%g", e.x1, e.y1);
      std::snprintf(b, sizeof b, "%g,%g", e.x2, e.y2);
      v.push_back(std::min(std::string(a), std::string(b)) + " " + std::max(std::string(a), std::string(b)));
    }
    std::sort(v.begin(), v.end());
    return v;
  };
  const auto before = ends();
  auto& measure = static_cast<NMeasure&>(p->cadWin->family(4));
  measure.measured = 2;
  p->cadWin->SelectSnapMode(NSnap::EndPoint);
  u.port.answers.push_back({true, {"generator=grbl"}});
  saveAnswer = QString::fromStdString(u.home.file("manual.nc"));
  p->cadWin->SelectTool(NCam::ManualRun);
  p->cadWin->SelectTool(NCam::ManualPath);
  ASSERT_EQ(cam().state, 1);
  EXPECT_EQ(ends(), before);
  EXPECT_EQ(measure.measured, -1);

  auto click = [this, &g](float x, float y) {
    p->cadWin->setExactMouse(x, y);
    p->cadWin->mouseMovedTo(g.worldToScreenX(x), g.worldToScreenY(y));
    p->cadWin->leftDown();
    p->cadWin->leftUp();
  };
  NGraphic& path = p->camWin->store();
  click(60, 10);  // the point: appended at once
  EXPECT_EQ(cam().state, 1);
  ASSERT_EQ(path.elCount, 1);
  EXPECT_TRUE(path.el(0).flags & POINT);
  click(20, 0);
  EXPECT_EQ(cam().state, 2);
  EXPECT_EQ(p->cadWin->snapper().mode, NSnap::EndOrMiddle);
  EXPECT_EQ(mainLineHelp(), 303);
  p->cadWin->rightUp();  // drops the contour in hand
  EXPECT_EQ(cam().state, 1);
  EXPECT_EQ(cam().toolId, NCam::ManualPath);
  EXPECT_EQ(path.elCount, 1);
  p->cadWin->rightUp();  // ends the tool
  EXPECT_EQ(cam().toolId, 0);
  EXPECT_EQ(p->cadWin->snapper().mode, NSnap::EndPoint);
  EXPECT_FALSE(p->cadWin->snapper().forceConstraint);
  EXPECT_EQ(p->toolMenu2->level, 0);
  EXPECT_EQ(p->toolMenu1->level, 13);
}

// Writing the path ends the manual run: the tool path tool, which comes back from the tool
// history after the write, ends without a message; chosen again it says there is no run.
TEST_F(CamToolTest, WritingThePathEndsThePathToolQuietly) {
  u.port.answers.push_back({true, {"generator=grbl"}});
  const std::string manual = u.home.file("manual.nc");
  saveAnswer = QString::fromStdString(manual);
  p->cadWin->SelectTool(NCam::ManualRun);
  p->cadWin->SelectTool(NCam::ManualPath);
  NGraphic& g = p->cadWin->store();
  p->cadWin->setExactMouse(20, 0);
  p->cadWin->mouseMovedTo(g.worldToScreenX(20), g.worldToScreenY(0));
  p->cadWin->leftDown();
  p->cadWin->leftUp();
  p->cadWin->setExactMouse(0, 0);
  p->cadWin->mouseMovedTo(g.worldToScreenX(0), g.worldToScreenY(0));
  p->cadWin->leftDown();
  p->cadWin->leftUp();  // entry at the start, no lead: the side is next
  ASSERT_EQ(cam().state, 6);
  p->cadWin->leftDown();
  p->cadWin->leftUp();  // on the base point: no correction; appended
  EXPECT_EQ(cam().state, 1);
  EXPECT_GT(p->camWin->store().countVisible(), 0);
  p->cadWin->SelectTool(NCam::WriteManual);
  EXPECT_FALSE(u.home.read("manual.nc").empty());
  EXPECT_NE(mainLineHelp(), NCam::MsgManualOnly);
  EXPECT_EQ(cam().toolId, 0);
  p->cadWin->SelectTool(NCam::ManualPath);
  EXPECT_EQ(mainLineHelp(), NCam::MsgManualOnly);
}

namespace {

// The tool path tool brought to its side choice: the line from (0,0) picked and entered at
// (0,0) without leads, so that the cut runs towards +x: the left candidate stands 5 pixels
// above the entry on screen, the right one 5 pixels below.
struct PathSideTest : CamToolTest {
  PathSideTest() {
    EXPECT_TRUE(u.env.msg.load());  // the letters L and R
    u.port.answers.push_back({true, {"generator=grbl"}});
    saveAnswer = QString::fromStdString(u.home.file("manual.nc"));
    p->cadWin->SelectTool(NCam::ManualRun);
    p->cadWin->SelectTool(NCam::ManualPath);
    click(20, 0);
    click(0, 0);
  }
  NGraphic& g() { return p->cadWin->store(); }
  void moveTo(float x, float y) {
    p->cadWin->setExactMouse(x, y);
    p->cadWin->mouseMovedTo(g().worldToScreenX(x), g().worldToScreenY(y));
  }
  void click(float x, float y) {
    moveTo(x, y);
    p->cadWin->leftDown();
    p->cadWin->leftUp();
  }
  std::vector<NColor> pixels() {
    std::vector<NColor> out;
    NSurface& s = p->cadWin->surface();
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) out.push_back(s.pixel(x, y));
    return out;
  }
  // Whether a pixel of the box of half size r around (sx, sy) differs from the picture.
  bool marked(const std::vector<NColor>& picture, int sx, int sy, int r) {
    NSurface& s = p->cadWin->surface();
    for (int y = sy - r; y <= sy + r; ++y)
      for (int x = sx - r; x <= sx + r; ++x)
        if (x >= 0 && y >= 0 && x < s.width() && y < s.height() &&
            s.pixel(x, y) != picture[static_cast<std::size_t>(y * s.width() + x)])
          return true;
    return false;
  }
  // What a change of view takes off the screen: the previews and the snap marker.
  void eraseAll() {
    p->cadWin->EraseOverlays();
    p->cadWin->snapper().EraseHighlight(&p->cadWin->dc());
  }
};

}  // namespace

// The three side candidates are marked while the side is chosen (a ring at each, L and R
// beyond the side ones), drawn not-xor: taken off, the picture is as it was; a mouse move puts
// them back; the click that chooses the side takes them off.
TEST_F(PathSideTest, TheSideCandidatesAreMarked) {
  ASSERT_EQ(cam().state, 6);
  const int sx = g().worldToScreenX(0), sy = g().worldToScreenY(0);
  eraseAll();
  const std::vector<NColor> clean = pixels();
  // The mouse near the right candidate: the snap marker stands there, the marks everywhere.
  moveTo(0, -4.0f / g().zoom);
  EXPECT_TRUE(marked(clean, sx, sy, 2));
  EXPECT_TRUE(marked(clean, sx, sy - 5, 2));  // left
  EXPECT_TRUE(marked(clean, sx, sy + 5, 2));  // right
  EXPECT_TRUE(marked(clean, sx, sy - 20, 4));  // L
  EXPECT_TRUE(marked(clean, sx, sy + 20, 4));  // R
  EXPECT_FALSE(marked(clean, sx, sy - 35, 8));
  eraseAll();
  EXPECT_EQ(pixels(), clean);
  moveTo(0, -4.0f / g().zoom);
  EXPECT_TRUE(marked(clean, sx, sy - 20, 4));
  // The right candidate chosen (no lead: the contour is appended); the marks are gone.
  p->cadWin->leftDown();
  p->cadWin->leftUp();
  EXPECT_EQ(cam().state, 1);
  ASSERT_GT(p->camWin->store().elCount, 0);
  EXPECT_TRUE(p->camWin->store().el(0).flags & RADCORR);
  EXPECT_FALSE(marked(clean, sx, sy - 20, 4));
  EXPECT_FALSE(marked(clean, sx, sy + 20, 4));
}

// A view tool on top of the tool path tool: the tool resumes with the contour in hand, in the
// same state; the side candidates stand 5 pixels apart at the new view and are marked there.
// Another kind of tool ends it.
TEST_F(PathSideTest, AViewToolResumesTheContourInHand) {
  const float zoomBefore = g().zoom;
  p->cadWin->SelectTool(NZoom::ZoomIn);
  ASSERT_GT(g().zoom, zoomBefore);
  EXPECT_EQ(cam().toolId, NCam::ManualPath);
  EXPECT_EQ(cam().state, 6);
  EXPECT_EQ(p->cadWin->snapper().mode, NSnap::Candidate);
  EXPECT_EQ(mainLineHelp(), 310);
  const int sx = g().worldToScreenX(0), sy = g().worldToScreenY(0);
  eraseAll();
  const std::vector<NColor> clean = pixels();
  moveTo(0, -20.0f / g().zoom);
  EXPECT_TRUE(marked(clean, sx, sy - 5, 2));
  EXPECT_TRUE(marked(clean, sx, sy - 20, 4));  // L
  // 4 pixels above the entry at the new view: the left candidate. The contour is appended
  // whole, from the entry the picked element had before the zoom.
  click(0, 4.0f / g().zoom);
  EXPECT_EQ(cam().state, 1);
  NGraphic& path = p->camWin->store();
  ASSERT_EQ(path.elCount, 2);
  EXPECT_TRUE(path.el(0).flags & RADCORL);
  EXPECT_EQ(path.el(0).x1, 0.0f);
  EXPECT_EQ(path.el(1).x2, 40.0f);
  EXPECT_EQ(path.el(1).y2, 20.0f);

  // Picked again, then a drawing tool: the path tool ends, the contour is dropped.
  click(20, 0);
  ASSERT_EQ(cam().state, 2);
  p->cadWin->SelectTool(NDraw::Polyline);
  EXPECT_EQ(cam().state, 0);
  EXPECT_EQ(cam().toolId, 0);
}

// The kept lead-in stays in sight while the side is chosen, also after a change of view took
// it off (the wheel and the middle button erase the previews, repaint and move the mouse).
TEST_F(PathSideTest, TheKeptLeadInComesBackAfterAViewChange) {
  p->cadWin->rightUp();  // drops the contour in hand
  ASSERT_EQ(cam().state, 1);
  p->toolMenu2->Check(0);  // straight leads
  click(20, 0);
  click(0, 0);
  ASSERT_EQ(cam().state, 3);
  click(-10, 0);
  ASSERT_EQ(cam().state, 6);
  const int mx = g().worldToScreenX(-5), my = g().worldToScreenY(0);
  eraseAll();
  const std::vector<NColor> clean = pixels();
  moveTo(-10, -4.0f / g().zoom);
  EXPECT_TRUE(marked(clean, mx, my, 0));
}
