// The tool menus on a whole main window: the grid layout, the keys on every level, the repeat
// rules of the buttons, the level stack, the display bar's boxes and its simulation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "draw/ndrawwin.h"
#include "draw/ntools.h"
#include "shell/ndisplaybar.h"
#include "shell/nmainwin.h"
#include "shell/nscript.h"
#include "draw/nstatewin.h"
#include "shell/ntoolcolumn.h"
#include "uitest.h"

namespace {

struct ToolMenus : ::testing::Test {
  ToolMenus() {
    win.show();
    pump();
    column = static_cast<NMenu1*>(win.pointers().toolMenu1);
    cad = win.pointers().cadWin;
  }
  // The index of a tool's button on a level.
  static int indexOf(int level, int target) {
    const NLevelInfo* info = levelInfo(level);
    for (std::size_t i = 0; info && i < info->buttons.size(); ++i)
      if (info->buttons[i].target == target) return static_cast<int>(i);
    ADD_FAILURE() << "no button for " << target << " on level " << level;
    return -1;
  }

  UiEnv u;
  NMainWin win{u.ui, NMainWin::Options{"", true}};
  NMenu1* column = nullptr;
  NDrawWin* cad = nullptr;
};

// "BBBSBSBSBSBBB" in two columns: rows 0 to 2, then a gap before each of the rows 3 to 6, and
// the last 'B' repeats for the rows after.
TEST_F(ToolMenus, TheMainLevelIsLaidOutByItsLayoutString) {
  column->ShowLevel(0, true);
  ASSERT_EQ(column->layout, "BBBSBSBSBSBBB");
  const int gapsBefore[NMenu1::Rows] = {0, 0, 0, 1, 2, 3, 4, 4, 4, 4, 4};
  const int pitch = column->buttonSize + column->buttonGap;
  for (int r = 0; r < NMenu1::Rows; ++r)
    for (int c = 0; c < NMenu1::Columns; ++c) {
      SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
      const QRect g = column->gridButton(r * NMenu1::Columns + c)->geometry();
      EXPECT_EQ(g.x(), column->originX + c * pitch);
      EXPECT_EQ(g.y(), column->originY + r * pitch + gapsBefore[r] * column->separatorGap);
      EXPECT_EQ(g.width(), column->buttonSize);
    }
}

// A typed key chooses the same tool or snap mode whatever level the column shows, and the
// column stays on that level unless the tool asks for the snap modes.
TEST_F(ToolMenus, KeysChooseTheirToolOnEveryLevel) {
  struct Case {
    char key;
    int id;
  } const cases[] = {{'w', 301}, {'P', 303}, {'T', 207}, {'f', 1000}, {'g', 1004},
                     {'e', 1001}, {'m', 1002}, {'s', 1005}, {'l', 1008}};
  for (int level : {0, 3, 8, 10, 11}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string("level ") + std::to_string(level) + " key " + c.key);
      cad->SelectSnapMode(1000);
      cad->rightUp();
      column->ShowLevel(level, true);
      column->ResetPressed();
      EXPECT_TRUE(column->KeyPressed(QChar(c.key)));
      if (c.id >= 1000) {
        EXPECT_EQ(cad->currentSnap, c.id);
        EXPECT_EQ(cad->snapper().mode, c.id);
      } else {
        EXPECT_EQ(cad->currentTool, c.id);
      }
      EXPECT_EQ(column->level, level);
    }
  }
  EXPECT_FALSE(column->KeyPressed(QChar('Q')));
}

// A button, a key and the command line choose a tool alike: the same tool, level, history and
// help lines.
TEST_F(ToolMenus, ButtonKeyAndCommandLineGiveTheSameState) {
  struct State {
    int tool, snap, level, historyTop;
    QString help1, snapLine;
    bool operator==(const State&) const = default;
  };
  auto state = [&] {
    NStateWin* s = win.pointers().status;
    return State{cad->currentTool, cad->currentSnap, column->level, cad->historyTop,
                 s->help(1).text(), s->snapLine().text()};
  };
  auto fresh = [&] {
    cad->rightUp();
    cad->SelectSnapMode(1000);
    column->Reset();
    column->ShowLevel(10, true);
  };
  NScript script(win, ".");
  std::string error;
  for (auto [tool, name] : {std::pair{301, "zoom-window"}, std::pair{303, "pan"}}) {
    SCOPED_TRACE(name);
    fresh();
    column->PressButton(indexOf(10, tool));
    const State byButton = state();
    fresh();
    column->KeyPressed(QChar(toolById(tool)->key));
    const State byKey = state();
    fresh();
    ASSERT_TRUE(script.run(name, error)) << error;
    const State byCommand = state();
    EXPECT_EQ(byButton.tool, tool);
    EXPECT_TRUE(byKey == byButton);
    EXPECT_TRUE(byCommand == byButton);
  }
  for (auto [mode, name] : {std::pair{1001, "end"}, std::pair{1005, "intersection"}}) {
    SCOPED_TRACE(name);
    fresh();
    column->ShowLevel(11, true);
    column->PressButton(indexOf(11, mode));
    const State byButton = state();
    fresh();
    column->ShowLevel(11, true);
    column->KeyPressed(QChar(toolById(mode)->key));
    const State byKey = state();
    fresh();
    column->ShowLevel(11, true);
    ASSERT_TRUE(script.run(std::string("snap ") + name, error)) << error;
    EXPECT_EQ(byButton.snap, mode);
    EXPECT_TRUE(byKey == byButton);
    EXPECT_TRUE(state() == byButton);
  }
}

// Every button of the column shows its tool's tooltip, with the key where the tool has one.
TEST_F(ToolMenus, TooltipsNameTheToolAndItsKey) {
  ASSERT_TRUE(u.env.msg.load());
  for (const NLevelInfo& info : levels()) {
    column->ShowLevel(info.level, true);
    for (std::size_t i = 0; i < info.buttons.size(); ++i) {
      if (info.buttons[i].kind != NButtonKind::Tool) continue;
      const NToolInfo* t = toolById(info.buttons[i].target);
      ASSERT_NE(t, nullptr);
      SCOPED_TRACE(std::string(t->script));
      QString want = u.ui.msg(t->tip);
      ASSERT_FALSE(want.isEmpty());
      if (t->key) want += QStringLiteral(" (%1)").arg(QChar(t->key));
      EXPECT_EQ(column->gridButton(static_cast<int>(i))->toolTip(), want);
    }
  }
}

// Most buttons do nothing when pressed twice in a row; zoom all, in and out repeat.
TEST_F(ToolMenus, OnlyTheRepeatableButtonsActTwice) {
  column->ShowLevel(10, true);
  column->ResetPressed();
  column->PressButton(indexOf(10, 301));  // zoom window
  const int top = cad->historyTop;
  column->PressButton(indexOf(10, 301));
  EXPECT_EQ(cad->historyTop, top) << "a second press of zoom window selected it again";

  column->ResetPressed();
  const float before = cad->store().zoom;
  column->PressButton(indexOf(10, 305));  // zoom in
  const float once = cad->store().zoom;
  column->PressButton(indexOf(10, 305));
  EXPECT_GT(once, before);
  EXPECT_GT(cad->store().zoom, once) << "zoom in pressed twice zooms twice";
}

TEST_F(ToolMenus, BackWalksTheStackAndEndsOnTheMainLevel) {
  column->Reset();
  column->PressButton(indexOf(0, 10));  // the view level
  ASSERT_EQ(column->level, 10);
  column->Back();
  EXPECT_EQ(column->level, 0);
  column->Back();
  EXPECT_EQ(column->level, 0) << "Back on the main level does nothing";

  // A tool that takes points shows the snap modes; right clicks walk back to where it came from.
  column->Reset();
  column->ShowLevel(11, true);
  column->stackTop = 0;
  column->Back();
  EXPECT_EQ(column->level, 0) << "Back with an empty stack shows the main level";
}

TEST_F(ToolMenus, TheTextToolShowsTheSnapModesOnlyAfterItsDialogsOk) {
  // Cancelled: no tool runs, and the column stays on the main level.
  u.port.textHook = [](int, NTextSettings&) { return false; };
  column->Reset();
  column->PressButton(indexOf(0, 80));
  EXPECT_FALSE(cad->toolRunning());
  EXPECT_EQ(column->level, 0);
  // OK: the text follows the mouse, and the snap modes are offered for placing it.
  u.port.textHook = [](int, NTextSettings& s) {
    s.text = "A";
    return true;
  };
  column->Reset();
  column->PressButton(indexOf(0, 80));
  EXPECT_TRUE(cad->toolRunning());
  EXPECT_EQ(column->level, 11);
}

TEST_F(ToolMenus, DisplayBarBoxesFlipThePaintersBits) {
  auto* bar = static_cast<NMenu4*>(win.pointers().toolMenu4Cad);
  const NMenu4::Box boxes[] = {NMenu4::OpenContours, NMenu4::RapidMoves, NMenu4::Markers};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::uint32_t bit = NMenu4::BoxBits[i];
    const std::uint32_t before = cad->store().paintOptions;
    bar->flip(boxes[i]);
    EXPECT_EQ(cad->store().paintOptions, before ^ bit);
    EXPECT_EQ(bar->boxChecked(boxes[i]), (cad->store().paintOptions & bit) != 0);
    bar->flip(boxes[i]);
    EXPECT_EQ(cad->store().paintOptions, before);
  }
}

// The simulation button draws slowly at the slider's speed; Escape ends the slow drawing, the
// rest of the pass is drawn at once and the simulation bit is cleared.
TEST_F(ToolMenus, SimulationStartsFromTheBarAndEscapeStopsIt) {
  NGraphic& g = cad->store();
  for (int i = 0; i < 400; ++i) addLine(g, 0, static_cast<float>(i), 100, static_cast<float>(i));
  cad->ZoomAll();
  auto* bar = static_cast<NMenu4*>(win.pointers().toolMenu4Cad);
  bar->slider()->setValue(0);  // the slowest
  bool stillPainting = false;
  QTimer::singleShot(200, [&] {
    stillPainting = g.painting != 0 && (g.paintOptions & NMenu4::SimulateBit);
    QTest::keyClick(cad, Qt::Key_Escape);
  });
  QElapsedTimer t;
  t.start();
  bar->press(NMenu4::Simulate);
  EXPECT_TRUE(stillPainting) << "the simulation was not running after 200 ms";
  EXPECT_EQ(g.paintOptions & NMenu4::SimulateBit, 0u);
  EXPECT_EQ(g.painting, 0);
  // Every element is on screen in the end.
  EXPECT_NE(cad->surface().pixel(cad->store().worldToScreenX(50), cad->store().worldToScreenY(399)),
            NColors::White);
}

std::string sourceFile(const std::string& name) {
  std::ifstream in(std::string(MILLVANE_SOURCE_ROOT) + "/" + name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Scripts depend on the command names: the help page and the README list every one, and the
// help page marks the tools that are not built yet as coming (and only those).
TEST(ToolNames, HelpAndReadmeListEveryCommandName) {
  const std::string help = sourceFile("data/help/tools.html");
  const std::string readme = sourceFile("README.md");
  ASSERT_FALSE(help.empty());
  for (const NToolInfo& t : toolTable()) {
    if (t.script.empty()) continue;
    const std::string name = (t.family == NFamily::Snap ? "snap " : "") + std::string(t.script);
    SCOPED_TRACE(name);
    const std::size_t at = help.find("<code>" + name + "</code>");
    ASSERT_NE(at, std::string::npos);
    const std::string row = help.substr(at, help.find("</tr>", at) - at);
    EXPECT_EQ(row.find("coming") != std::string::npos, !t.built);
    EXPECT_NE(readme.find("`" + std::string(t.script) + "`"), std::string::npos);
  }
}

}  // namespace
