// Start-up and shutdown of the main window: its windows, closing with a question, the file
// named on the command line, dropped files and the recent-files list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QTest>

#include "draw/ndrawwin.h"
#include "draw/ninputwin.h"
#include "draw/nsmallwins.h"
#include "draw/nstatewin.h"
#include "shell/nclientwin.h"
#include "shell/nlayerwin.h"
#include "shell/nmainwin.h"
#include "shell/nrecent.h"
#include "uitest.h"

namespace {

int windowCount() {
  pump();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return static_cast<int>(QApplication::topLevelWidgets().size());
}

struct MainWinTest : ::testing::Test {
  UiEnv u;
};

TEST_F(MainWinTest, StartAndShutDownLeaveNoWindows) {
  const int before = windowCount();
  for (int round = 0; round < 2; ++round) {
    auto win = std::make_unique<NMainWin>(u.ui, NMainWin::Options{"", true});
    win->show();
    pump();
    NPointers& p = win->pointers();
    EXPECT_TRUE(p.cadWin->isVisible());
    EXPECT_FALSE(p.camWin->isVisible());
    EXPECT_TRUE(p.status->isVisible());
    EXPECT_TRUE(p.input->isVisible());
    EXPECT_TRUE(p.layerWin->isVisible());
    EXPECT_EQ(u.port.layerList(), p.layerWin);
    // The first paint of the CAD window closed the start-up picture (no file waits).
    EXPECT_EQ(win->splash(), nullptr);
    win.reset();
    EXPECT_EQ(windowCount(), before);
    EXPECT_EQ(u.port.layerList(), nullptr);
  }
}

TEST_F(MainWinTest, LayoutOfTheChildren) {
  NMainWin win(u.ui, NMainWin::Options{"", false});
  win.resize(900, 640);
  win.show();
  pump();
  NClientWin& c = win.client();
  NPointers& p = win.pointers();
  const int W = c.width(), H = c.height();
  ASSERT_GT(W, 600);
  EXPECT_EQ(p.cadWin->geometry(), QRect(76, 35, W - 100 - 76, H - 130));
  EXPECT_EQ(p.layerWin->geometry(), QRect(W - 100, 35, 100, H - 130));
  EXPECT_EQ(p.status->geometry(), QRect(0, H - 40, W - 100, 40));
  EXPECT_EQ(p.input->geometry(), QRect(W - 100, H - 40, 100, 40));
  EXPECT_EQ(p.toolMenu1->geometry(), QRect(0, 0, 76, H - 40));
  EXPECT_EQ(p.toolMenu2->geometry(), QRect(76, 0, W - 76, 35));
  EXPECT_EQ(p.toolMenu4Cad->geometry(), QRect(76, H - 95, W - 76, 55));
  EXPECT_EQ(p.cadStore->winWidth, W - 176);
  c.setLayerWindowShown(false);
  EXPECT_EQ(p.cadWin->geometry().width(), W - 76);
  c.setLayerWindowShown(true);
  c.setCamMode(true);
  const int S = (W - 76) / 2, R = S + 73, L = S - 27;
  EXPECT_EQ(p.layerWin->geometry(), QRect(L, 35, R - L, H - 130));
  EXPECT_EQ(p.cadWin->geometry(), QRect(76, 35, L - 76, H - 130));
  EXPECT_EQ(p.camWin->geometry(), QRect(R + 6, 35, W - R - 6, H - 130));
  EXPECT_EQ(p.toolMenu4Cam->geometry(), QRect(R + 6, H - 95, W - R - 6, 55));
  EXPECT_FALSE(p.camWin->isHidden());
}

TEST_F(MainWinTest, CloseAsksFirst) {
  NMainWin win(u.ui, NMainWin::Options{"", false});
  win.show();
  u.env.msg.set(333, "Quit Millvane?");
  u.answers = {NBox::AnsCancel};
  EXPECT_FALSE(win.close());
  EXPECT_TRUE(win.isVisible());
  ASSERT_EQ(u.boxes.size(), 1u);
  EXPECT_EQ(u.boxes[0].text, "Quit Millvane?");
  EXPECT_EQ(u.boxes[0].type, NBox::OkCancel);
  u.answers = {NBox::AnsOk};
  EXPECT_TRUE(win.close());
}

TEST_F(MainWinTest, CommandLineFileOpensAfterTheFirstPaint) {
  u.home.write("start.nc", "G1 X5 Y5\n");
  NMainWin win(u.ui, NMainWin::Options{u.home.file("start.nc"), true});
  EXPECT_TRUE(win.pointers().cadStore->fileName.empty());
  win.show();
  pump();
  EXPECT_EQ(win.pointers().cadStore->fileName, u.home.file("start.nc"));
  EXPECT_TRUE(win.client().pendingFile().empty());
  // With a file waiting the picture stays a moment; it closes by itself.
  EXPECT_NE(win.splash(), nullptr);
  QTest::qWait(1200);
  EXPECT_EQ(win.splash(), nullptr);
}

TEST_F(MainWinTest, OnlyTheFirstDroppedFileOpens) {
  NMainWin win(u.ui, NMainWin::Options{"", false});
  for (const char* name : {"a.nc", "b.nc", "c.nc"}) u.home.write(name, "G1 X5 Y5\n");
  win.dropFiles({fromPath(u.home.file("a.nc")), fromPath(u.home.file("b.nc")),
                 fromPath(u.home.file("c.nc"))});
  EXPECT_EQ(win.pointers().cadStore->fileName, u.home.file("a.nc"));
  ASSERT_EQ(win.recent().entries().size(), 1u);
}

TEST_F(MainWinTest, RecentFilesKeepEightInTheSettingsFile) {
  const std::string before = u.home.read("millvane.ini");
  {
    NMainWin win(u.ui, NMainWin::Options{"", false});
    for (int i = 1; i <= 10; ++i) u.home.write("f" + std::to_string(i) + ".nc", "G1 X5 Y5\n");
    for (int i = 1; i <= 10; ++i)
      win.files().openFile(u.home.file("f" + std::to_string(i) + ".nc"), true);
    win.files().openFile(u.home.file("f5.nc"), true);
    // Files that did not open are not recorded: missing, unreadable, of no known kind.
    u.home.write("notes.xyz", "x");
    u.home.write("bad.dxf", "garbage");
    for (const char* name : {"gone.nc", "notes.xyz", "bad.dxf", "--help"})
      win.files().openFile(u.home.file(name), true);
    ASSERT_EQ(win.recent().entries().size(), 8u);
    EXPECT_EQ(win.recent().entries()[0], u.home.file("f5.nc"));
    EXPECT_EQ(win.recent().entries()[1], u.home.file("f10.nc"));
    // The menu lists them.
    int listed = 0;
    for (QAction* a : win.menuBar()->actions().first()->menu()->actions())
      if (a->text().contains(QStringLiteral(".nc"))) ++listed;
    EXPECT_EQ(listed, 8);
    win.cmMruFile(3);
    EXPECT_EQ(win.pointers().cadStore->fileName, win.recent().entries()[0]);
  }
  const std::string after = u.home.read("millvane.ini");
  EXPECT_EQ(after.substr(0, before.size()), before);
  NRecentFiles again;
  again.load(u.home.file("millvane.ini"));
  ASSERT_EQ(again.entries().size(), 8u);
  // A second save replaces the section instead of adding one.
  again.add("/x/y z.dxf");
  ASSERT_TRUE(again.save(u.home.file("millvane.ini")));
  const std::string twice = u.home.read("millvane.ini");
  EXPECT_EQ(twice.find("[Recent File List]"), twice.rfind("[Recent File List]"));
  NRecentFiles third;
  third.load(u.home.file("millvane.ini"));
  EXPECT_EQ(third.entries().front(), "/x/y z.dxf");
  EXPECT_EQ(third.entries().size(), 8u);
}

TEST_F(MainWinTest, ViewKeysReachTheCadWindow) {
  NMainWin win(u.ui, NMainWin::Options{"", false});
  win.resize(900, 600);
  NGraphic& g = *win.pointers().cadStore;
  addLine(g, 0, 0, 500, 500);
  const float zoom = g.zoom;
  QTest::keyClick(&win.client(), Qt::Key_A);
  EXPECT_NE(g.zoom, zoom);
  const float all = g.zoom;
  QTest::keyClick(&win.client(), Qt::Key_Plus);
  EXPECT_NEAR(g.zoom / all, 1.5, 0.02);
}

}  // namespace
