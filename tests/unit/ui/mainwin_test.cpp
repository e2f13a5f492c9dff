// Start-up and shutdown of the main window: its windows, closing with a question, the file
// named on the command line, dropped files and the recent-files list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "dialogs/ndlgoptions.h"
#include "draw/ndrawwin.h"
#include "draw/ninputwin.h"
#include "draw/nsmallwins.h"
#include "draw/nstatewin.h"
#include "shell/nclientwin.h"
#include "shell/ncommandline.h"
#include "shell/nlayerwin.h"
#include "shell/nmainwin.h"
#include "shell/nrecent.h"
#include "uitest.h"

namespace {

// Runs pending events and then flushes deferred deletions, so widgets freed with deleteLater no
// longer count. The result is then the real number of top-level widgets. Tests compare it with a
// count taken before, so windows the environment already holds do not matter.
int windowCount() {
  pump();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return static_cast<int>(QApplication::topLevelWidgets().size());
}

// gtest builds a new fixture for each test, so every test gets a fresh UiEnv: its settings home,
// message catalog, port, queued answers and recorded boxes.
struct MainWinTest : ::testing::Test {
  UiEnv u;
};

TEST_F(MainWinTest, StartAndShutDownLeaveNoWindows) {
  const int before = windowCount();
  // A second round checks that starting again after a shutdown also leaves nothing behind.
  for (int round = 0; round < 2; ++round) {
    // The empty file name means no file waits to be opened, which is what lets the first paint
    // close the start-up picture.
    auto win = std::make_unique<NMainWin>(u.ui, NMainWin::Options{"", true});
    win->show();
    pump();
    NPointers& p = win->pointers();
    EXPECT_TRUE(p.cadWin->isVisible());
    // The CAM drawing stays hidden until CAM mode is switched on.
    EXPECT_FALSE(p.camWin->isVisible());
    EXPECT_TRUE(p.status->isVisible());
    EXPECT_TRUE(p.input->isVisible());
    EXPECT_TRUE(p.layerWin->isVisible());
    // While the window lives, the port's layer list is this window's layer window. After the
    // window is destroyed it is nullptr again.
    EXPECT_EQ(u.port.layerList(), p.layerWin);
    // The first paint of the CAD window closed the start-up picture (no file waits).
    EXPECT_EQ(win->splash(), nullptr);
    // Destroying the window must take every window it made with it: the count has to be back to
    // what it was before.
    win.reset();
    EXPECT_EQ(windowCount(), before);
    EXPECT_EQ(u.port.layerList(), nullptr);
  }
}

// The panels tile the client: none overlaps another, together they cover it, and the drawing
// gets what the panels leave. Checked for several sizes, with and without CAM mode and the
// layer window, and with the layer window widened.
TEST_F(MainWinTest, ThePanelsTileTheWindow) {
  NMainWin win(u.ui, NMainWin::Options{"", false});
  win.show();
  NClientWin& c = win.client();
  NPointers& p = win.pointers();
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    std::vector<QRect> parts;
    // Only widgets visible relative to the client count. Hidden ones drop out, such as the CAM
    // drawing outside CAM mode or the layer window when it is switched off.
    for (QWidget* w : std::initializer_list<QWidget*>{p.toolMenu1, p.toolMenu2, p.toolMenu4Cad,
                                                      p.toolMenu4Cam, p.status, p.input,
                                                      p.layerWin, p.cadWin, p.camWin,
                                                      &c.commandWin()})
      if (w->isVisibleTo(&c)) parts.push_back(w->geometry());
    // The area is summed in 64 bits, so the products of width and height cannot overflow.
    long long area = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      area += static_cast<long long>(parts[i].width()) * parts[i].height();
      EXPECT_TRUE(c.rect().contains(parts[i])) << i;
      // Each pair is tested once, since k starts after i.
      for (std::size_t k = i + 1; k < parts.size(); ++k)
        EXPECT_FALSE(parts[i].intersects(parts[k])) << i << " and " << k;
    }
    // Only the separator between the two drawings in CAM mode is not a panel.
    const long long separator = p.camShown ? 6LL * (c.height() - 75) : 0;
    // No overlaps, every part inside the client and an equal area together mean the parts cover
    // the client exactly.
    EXPECT_EQ(area + separator, static_cast<long long>(c.width()) * c.height());
    // The drawing is the biggest part, and the store knows its size.
    EXPECT_GT(p.cadWin->width(), c.width() / 4);
    // After every layout, the store's winWidth and winHeight must follow the CAD window, so
    // drawing code sees the real size.
    EXPECT_EQ(p.cadStore->winWidth, p.cadWin->width());
    EXPECT_EQ(p.cadStore->winHeight, p.cadWin->height());
  };
  // The third size, 700 x 500, is smaller than the first, so shrinking is checked as well as
  // growing.
  for (auto [w, h] : {std::pair{900, 640}, std::pair{1400, 900}, std::pair{700, 500}}) {
    win.resize(w, h);
    pump();
    check("plain");
    c.setLayerWindowShown(false);
    check("no layer window");
    c.setLayerWindowShown(true);
    c.setCamMode(true);
    check("CAM mode");
    // In CAM mode, the order from left to right is CAD drawing, layer window, CAM drawing.
    EXPECT_LT(p.cadWin->geometry().right(), p.layerWin->geometry().left());
    EXPECT_LT(p.layerWin->geometry().right(), p.camWin->geometry().left());
    // Switching CAM mode off again means the next size starts from the plain layout.
    c.setCamMode(false);
  }
  // The user widens the layer window; it stays between its limits.
  const int before = p.layerWin->width();
  // A width inside the limits is taken exactly: 150 more pixels give 150 more pixels.
  c.setLayerWindowWidth(before + 150);
  EXPECT_EQ(p.layerWin->width(), before + 150);
  check("wide layer window");
  // 5000 is clamped to at most half the client's width.
  c.setLayerWindowWidth(5000);
  EXPECT_LE(p.layerWin->width(), c.width() / 2);
  // 10 is raised to MinLayerWidth.
  c.setLayerWindowWidth(10);
  EXPECT_EQ(p.layerWin->width(), NClientWin::MinLayerWidth);
}

TEST_F(MainWinTest, TheWindowComesBackWhereItWas) {
  {
    // The first window lives in an inner scope, so it is destroyed, and its settings written,
    // before the ini file is read.
    NMainWin first(u.ui, NMainWin::Options{"", false});
    first.showInLastPlace();
    pump();
    // With no stored window section, the first start is maximized.
    EXPECT_TRUE(first.isMaximized());  // the first start fills the screen
    // showNormal comes before setGeometry, so the stored section carries the plain geometry and
    // Maximized=0.
    first.showNormal();
    first.setGeometry(40, 50, 800, 600);
    first.client().setLayerWindowWidth(180);
    pump();
    // The queued OK answers the quit question that close asks.
    u.answers = {NBox::AnsOk};
    EXPECT_TRUE(first.close());
  }
  const std::string ini = u.home.read("millvane.ini");
  // The six keys must stand together and in this order under [Window].
  EXPECT_NE(ini.find("[Window]\nX=40\nY=50\nWidth=800\nHeight=600\nMaximized=0\nLayerWidth=180\n"),
            std::string::npos)
      << ini;
  NMainWin again(u.ui, NMainWin::Options{"", false});
  again.showInLastPlace();
  pump();
  EXPECT_FALSE(again.isMaximized());
  // Only the size is compared, not the position.
  EXPECT_EQ(again.geometry().size(), QSize(800, 600));
  EXPECT_EQ(again.client().layerWindowWidth(), 180);
}

TEST_F(MainWinTest, MenusSpeakTheCatalogsLanguage) {
  // The language is set and the catalog loaded before the window is built, so its menus are built
  // from the German catalog.
  u.env.ini.Language = "deutsch";
  ASSERT_TRUE(u.env.msg.load());
  NMainWin win(u.ui, NMainWin::Options{"", false});
  QStringList titles;
  for (QAction* a : win.menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"),
                                 QStringLiteral("&Ansicht"), QStringLiteral("&Hilfe")}));
  // The usual keys of the desktop are there.
  QStringList keys;
  // Only the first menu's entries are searched. Entries without a shortcut are skipped.
  for (QAction* a : win.menuBar()->actions().first()->menu()->actions())
    if (!a->shortcut().isEmpty()) keys << a->shortcut().toString();
  EXPECT_TRUE(keys.contains(QStringLiteral("Ctrl+N")));
  EXPECT_TRUE(keys.contains(QStringLiteral("Ctrl+O")));
  EXPECT_TRUE(keys.contains(QStringLiteral("Ctrl+S")));
  EXPECT_TRUE(keys.contains(QStringLiteral("Ctrl+Q")));
}

TEST_F(MainWinTest, EscapeEndsTheRunningTool) {
  NMainWin win(u.ui, NMainWin::Options{"", false});
  win.resize(900, 600);
  win.show();
  NDrawWin& cad = *win.pointers().cadWin;
  // W starts the zoom-window tool in the CAD window.
  QTest::keyClick(&win.client(), Qt::Key_W);  // zoom window
  ASSERT_TRUE(cad.toolRunning());
  cad.mouseMovedTo(100, 100);
  cad.leftDown();
  // After the button goes down and the mouse moves, the tool is halfway through its rectangle when
  // Escape arrives.
  cad.mouseMovedTo(200, 150);  // half way through: the rectangle is on screen
  // Escape goes to the client, not to the CAD window, so the client must pass it on to end the
  // tool.
  QTest::keyClick(&win.client(), Qt::Key_Escape);
  EXPECT_FALSE(cad.toolRunning());
}

TEST_F(MainWinTest, TracesOnlyWhenTheLogAsksForThem) {
  const std::string cache = u.home.file("cache");
  // The cache directory is moved into the test home, so trace files land where the test can look
  // for them. It is unset at the end of the test.
  ASSERT_EQ(::setenv("XDG_CACHE_HOME", cache.c_str(), 1), 0);
  NMainWin win(u.ui, NMainWin::Options{"", false});
  // Builds and destroys the options dialog, then sends Q to the client. The expectations below
  // show this writes the traces only when LogFile is 1.
  auto dialogAndDump = [&] {
    { NDlgOptions dlg(u.ui, &win, 351); }
    QTest::keyClicks(&win.client(), QStringLiteral("Q"));
  };
  u.env.ini.LogFile = 0;
  dialogAndDump();
  // With LogFile 0, not even the program's cache directory is created.
  EXPECT_FALSE(std::filesystem::exists(cache + "/millvane"));
  u.env.ini.LogFile = 1;
  dialogAndDump();
  EXPECT_TRUE(std::filesystem::exists(cache + "/millvane/DEBUG.TXT"));
  EXPECT_TRUE(std::filesystem::exists(cache + "/millvane/debug.html"));
  ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(MainWinTest, HelpThatNoProgramOpensIsReported) {
  u.env.msg.set(395, "No program could open:");
  NMainWin win(u.ui, NMainWin::Options{"", false});
  // /bin/false exits with failure at once, so opening the help page fails.
  u.env.ini.BrowserPath = "/bin/false";  // an opener that finds nothing to open the page
  win.cmHelpContents();
  // The failure is reported through the event loop, so the test waits up to 100 * 20 ms = 2 s for
  // the box to appear.
  for (int i = 0; i < 100 && u.boxes.empty(); ++i) QTest::qWait(20);
  ASSERT_EQ(u.boxes.size(), 1u);
  // The text is the catalog message, a blank line, then the page's path. The path is u.home.path()
  // followed directly by help/index.html.
  EXPECT_EQ(u.boxes[0].text, "No program could open:\n\n" + u.home.path() + "help/index.html");
  // After the opener has ended it must be reaped: no program is left counted as running.
  EXPECT_EQ(u.port.runningPrograms(), 0u);  // reaped
}

TEST_F(MainWinTest, CloseAsksFirst) {
  NMainWin win(u.ui, NMainWin::Options{"", false});
  win.show();
  u.env.msg.set(333, "Quit Millvane?");
  u.answers = {NBox::AnsCancel};
  // With Cancel, close returns false and the window stays shown.
  EXPECT_FALSE(win.close());
  EXPECT_TRUE(win.isVisible());
  ASSERT_EQ(u.boxes.size(), 1u);
  EXPECT_EQ(u.boxes[0].text, "Quit Millvane?");
  // Exactly one question box, of type OkCancel, carrying the catalog's message 333.
  EXPECT_EQ(u.boxes[0].type, NBox::OkCancel);
  u.answers = {NBox::AnsOk};
  EXPECT_TRUE(win.close());
}

TEST_F(MainWinTest, CommandLineFileOpensAfterTheFirstPaint) {
  u.home.write("start.nc", "G1 X5 Y5\n");
  // The file is only remembered at construction; before the first paint the store has no file
  // name.
  NMainWin win(u.ui, NMainWin::Options{u.home.file("start.nc"), true});
  EXPECT_TRUE(win.pointers().cadStore->fileName.empty());
  win.show();
  pump();
  EXPECT_EQ(win.pointers().cadStore->fileName, u.home.file("start.nc"));
  // Once the file has opened, nothing is left pending in the client.
  EXPECT_TRUE(win.client().pendingFile().empty());
  // With a file waiting the picture stays a moment; it closes by itself.
  EXPECT_NE(win.splash(), nullptr);
  // With a file waiting, the picture closes by itself within 1.2 s.
  QTest::qWait(1200);
  EXPECT_EQ(win.splash(), nullptr);
}

TEST_F(MainWinTest, OnlyTheFirstDroppedFileOpens) {
  NMainWin win(u.ui, NMainWin::Options{"", false});
  for (const char* name : {"a.nc", "b.nc", "c.nc"}) u.home.write(name, "G1 X5 Y5\n");
  // Three files are dropped at once; only a.nc opens.
  win.dropFiles({fromPath(u.home.file("a.nc")), fromPath(u.home.file("b.nc")),
                 fromPath(u.home.file("c.nc"))});
  EXPECT_EQ(win.pointers().cadStore->fileName, u.home.file("a.nc"));
  // The single recent entry shows that b.nc and c.nc were neither opened nor recorded.
  ASSERT_EQ(win.recent().entries().size(), 1u);
}

TEST_F(MainWinTest, RecentFilesKeepEightInTheSettingsFile) {
  const std::string before = u.home.read("millvane.ini");
  {
    NMainWin win(u.ui, NMainWin::Options{"", false});
    for (int i = 1; i <= 10; ++i) u.home.write("f" + std::to_string(i) + ".nc", "G1 X5 Y5\n");
    // Ten openings push f1 and f2 out of the eight places. Reopening f5 then puts it first, ahead
    // of f10, the last of the ten.
    for (int i = 1; i <= 10; ++i)
      win.files().openFile(u.home.file("f" + std::to_string(i) + ".nc"), true);
    win.files().openFile(u.home.file("f5.nc"), true);
    // Files that did not open are not recorded: missing, unreadable, of no known kind.
    u.home.write("notes.xyz", "x");
    u.home.write("bad.dxf", "garbage");
    // None of these opens, so none is recorded: the count stays 8 and f5 stays first.
    for (const char* name : {"gone.nc", "notes.xyz", "bad.dxf", "--help"})
      win.files().openFile(u.home.file(name), true);
    ASSERT_EQ(win.recent().entries().size(), 8u);
    EXPECT_EQ(win.recent().entries()[0], u.home.file("f5.nc"));
    EXPECT_EQ(win.recent().entries()[1], u.home.file("f10.nc"));
    // The menu lists them.
    int listed = 0;
    // Every recent entry appears in the first menu as an action whose text contains .nc.
    for (QAction* a : win.menuBar()->actions().first()->menu()->actions())
      if (a->text().contains(QStringLiteral(".nc"))) ++listed;
    EXPECT_EQ(listed, 8);
    // Opening from the list makes that file the first entry again.
    win.cmMruFile(3);
    EXPECT_EQ(win.pointers().cadStore->fileName, win.recent().entries()[0]);
  }
  const std::string after = u.home.read("millvane.ini");
  // Leaving the scope saves the list. Everything the ini held before is kept unchanged as the
  // file's start, and the list follows it.
  EXPECT_EQ(after.substr(0, before.size()), before);
  // A separate NRecentFiles reads the saved list back from the file alone.
  NRecentFiles again;
  again.load(u.home.file("millvane.ini"));
  ASSERT_EQ(again.entries().size(), 8u);
  // A second save replaces the section instead of adding one.
  again.add("/x/y z.dxf");
  ASSERT_TRUE(again.save(u.home.file("millvane.ini")));
  const std::string twice = u.home.read("millvane.ini");
  // find and rfind agree, so the section header appears only once.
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
  // The line gives the drawing an extent, so zoom-all has something to fit.
  addLine(g, 0, 0, 500, 500);
  const float zoom = g.zoom;
  QTest::keyClick(&win.client(), Qt::Key_A);
  EXPECT_NE(g.zoom, zoom);
  const float all = g.zoom;
  QTest::keyClick(&win.client(), Qt::Key_Plus);
  // Plus zooms in by a factor of 1.5, within 0.02.
  EXPECT_NEAR(g.zoom / all, 1.5, 0.02);
}

// Undo and redo by the column's keys and by the desktop's shortcuts take back and bring back a
// whole step, on the screen as in the store.
TEST_F(MainWinTest, UndoAndRedoByKeysAndShortcuts) {
  NMainWin win(u.ui, NMainWin::Options{"", false});
  win.resize(900, 600);
  win.show();
  pump();
  NDrawWin* cad = win.pointers().cadWin;
  NGraphic& g = cad->store();
  addLine(g, 0, 0, 100, 0);
  addLine(g, 0, 50, 100, 50);
  // ZoomAll brings both lines on screen before the screen point is taken.
  cad->ZoomAll();
  // The screen point of (50, 50), the middle of the second line.
  const QPoint onSecond(g.worldToScreenX(50), g.worldToScreenY(50));
  // The line counts as drawn when the surface pixel under that point is not white.
  auto drawn = [&] { return cad->surface().pixel(onSecond.x(), onSecond.y()) != NColors::White; };
  auto visible = [&](int i) { return (g.el(i).flags & VISIBLE) != 0; };
  ASSERT_TRUE(drawn());
  // Undo steps opened before and after the delete make it one whole step, which a single undo
  // takes back.
  g.newUndoStep();
  g.el(1).tag();
  // Deleting through the window's device context also erases the line from the surface, which
  // drawn() checks.
  g.deleteTagged(&cad->dc());
  g.newUndoStep();
  ASSERT_FALSE(visible(1));
  ASSERT_FALSE(drawn());

  struct Way {
    const char* name;
    std::function<void()> undo, redo;
  } const ways[] = {
      {"keys u and U", [&] { QTest::keyClick(&win.client(), 'u'); },
       [&] { QTest::keyClick(&win.client(), 'U', Qt::ShiftModifier); }},
      {"Ctrl+Z and Ctrl+Shift+Z", [&] { QTest::keyClick(&win, Qt::Key_Z, Qt::ControlModifier); },
       [&] { QTest::keyClick(&win, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
      {"Ctrl+Z and Ctrl+Y", [&] { QTest::keyClick(&win, Qt::Key_Z, Qt::ControlModifier); },
       [&] { QTest::keyClick(&win, Qt::Key_Y, Qt::ControlModifier); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    w.undo();
    pump();
    EXPECT_TRUE(visible(0));
    EXPECT_TRUE(visible(1));
    EXPECT_TRUE(drawn());
    w.redo();
    pump();
    EXPECT_TRUE(visible(0));
    EXPECT_FALSE(visible(1));
    EXPECT_FALSE(drawn());
  }
}

}  // namespace
