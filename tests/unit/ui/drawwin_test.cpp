// The drawing window: tool selection and history, the right button, the view tools' state
// machines with their inverted rectangles, wheel and middle-button view changes.
#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>
#include <cstdio>
#include <memory>

#include "dialogs/nmenuwin.h"
#include "draw/ndrawwin.h"
#include "draw/nstatewin.h"
#include "draw/nview.h"
#include "draw/nzoom.h"
#include "shell/npointers.h"
#include "uitest.h"

namespace {

// A tool column that counts how often it goes back.
class FakeColumn : public NMenuWin {
 public:
  using NMenuWin::NMenuWin;
  void Back() override { ++backs; }
  int backs = 0;
};

struct DrawWinTest : ::testing::Test {
  DrawWinTest() {
    ptr.status = new NStateWin(u.ui, &top);
    ptr.toolMenu1 = column = new FakeColumn(u.ui, &top, 0);
    ptr.cadWin = cad = new NDrawWin(ptr, &top, NDrawWin::Cad);
    ptr.camWin = cam = new NDrawWin(ptr, &top, NDrawWin::Cam);
    ptr.cadStore = &cad->store();
    ptr.camStore = &cam->store();
    cad->zoomTool().linkCam(cam);
    auto d = std::make_unique<RecordingFamily>(*cad, 10, 100);
    draw = d.get();
    cad->setFamily(0, std::move(d));
    top.resize(700, 500);
    top.show();
    cad->setPosition(0, 0, 400, 300);
    cam->setPosition(400, 0, 300, 300);
    addLine(cad->store(), 0, 0, 100, 50);
    cad->ZoomAll();
  }
  std::vector<NColor> pixels(NDrawWin& w) {
    std::vector<NColor> out;
    for (int y = 0; y < w.surface().height(); ++y)
      for (int x = 0; x < w.surface().width(); ++x) out.push_back(w.surface().pixel(x, y));
    return out;
  }

  UiEnv u;
  NPointers ptr{u.ui};
  QWidget top;
  FakeColumn* column;
  NDrawWin* cad;
  NDrawWin* cam;
  RecordingFamily* draw;
};

TEST_F(DrawWinTest, SelectingTheSameToolTwiceReselects) {
  cad->SelectTool(30);
  cad->SelectTool(30);
  // The active tool is asked to erase its preview before the second selection.
  EXPECT_EQ(draw->events, (std::vector<int>{NEv::Select, NEv::Erase, NEv::Reselect}));
  EXPECT_EQ(cad->currentTool, 30);
  EXPECT_EQ(draw->toolId, 30);
}

TEST_F(DrawWinTest, ZoomAllResumesTheHalfDrawnTool) {
  cad->SelectTool(30);
  draw->events.clear();
  const float zoom = cad->store().zoom;
  addLine(cad->store(), 0, 0, 1000, 800);
  cad->SelectTool(300);
  EXPECT_NE(cad->store().zoom, zoom);
  // The polyline was erased for the zoom, then resumed with its state kept.
  ASSERT_FALSE(draw->events.empty());
  EXPECT_EQ(draw->events.back(), NEv::Reselect);
  EXPECT_EQ(draw->toolId, 30);
  EXPECT_EQ(cad->currentTool, 30);
  EXPECT_EQ(cad->zoomTool().toolId, 0);
  // The CAM window shares the view.
  EXPECT_EQ(cam->store().zoom, cad->store().zoom);
  EXPECT_EQ(cam->store().offsetX, cad->store().offsetX);
}

TEST_F(DrawWinTest, HistoryKeepsThirtyTwoEntries) {
  for (int i = 0; i < 33; ++i) cad->PushTool(10 + i);
  EXPECT_EQ(cad->toolHistory[static_cast<std::size_t>(cad->historyTop)], 42);
  // The 33rd entry overwrote the oldest one (10): popping walks back to 11, then finds the
  // emptied slot.
  for (int expect = 41; expect >= 11; --expect) EXPECT_EQ(cad->PopTool(), expect);
  EXPECT_EQ(cad->PopTool(), -1);
  cad->ResetTools();
  EXPECT_EQ(cad->PopTool(), -1);
  EXPECT_EQ(cad->currentTool, -1);
}

TEST_F(DrawWinTest, HistoryOrderAndEmptyPop) {
  cad->SelectTool(30);
  cad->SelectTool(31);
  EXPECT_EQ(cad->PopTool(), 30);
  EXPECT_EQ(cad->PopTool(), -1);
  EXPECT_EQ(cad->PopTool(), -1);
  // Deleting and the other selection-bound edits are not remembered.
  cad->ResetTools();
  // Change layer asks for the layer: the dialog closes without a person (cancelled).
  u.port.scripted = true;
  for (int id : {200, 212, 215, -1}) cad->SelectTool(id);
  EXPECT_EQ(cad->toolHistory[static_cast<std::size_t>(cad->historyTop)], -1);
}

TEST_F(DrawWinTest, RightClickWithoutToolGoesBack) {
  column->level = 3;
  cad->rightUp();
  EXPECT_EQ(column->backs, 1);
  column->level = 13;
  cad->rightUp();
  EXPECT_EQ(column->backs, 1);
  // The CAM window passes it on to the CAD window.
  column->level = 0;
  cam->rightUp();
  EXPECT_EQ(column->backs, 2);
}

TEST_F(DrawWinTest, RightClickEndsToolAndResumesThePreviousOne) {
  cad->SelectTool(30);
  cad->SelectTool(31);
  draw->events.clear();
  cad->rightUp();
  EXPECT_EQ(column->backs, 0);
  EXPECT_EQ(cad->currentTool, 30);
  ASSERT_FALSE(draw->events.empty());
  EXPECT_EQ(draw->events.back(), NEv::Reselect);
  draw->answerRightUp = 'R';
  cad->rightUp();
  EXPECT_EQ(column->backs, 1);
}

TEST_F(DrawWinTest, AnIdOfNoFamilySelectsNothing) {
  cad->SelectTool(30);
  cad->SelectTool(999);
  for (int i = 0; i < NDrawWin::Families; ++i) EXPECT_EQ(cad->family(i).toolId, 0);
  EXPECT_EQ(cad->currentTool, 999);
}

TEST_F(DrawWinTest, ZoomWindowDrawsAndErasesItsRectangle) {
  const auto before = pixels(*cad);
  cad->SelectTool(301);
  EXPECT_EQ(cad->zoomTool().state, 1);
  cad->mouseMovedTo(50, 40);
  cad->leftDown();
  cad->mouseMovedTo(150, 120);
  EXPECT_EQ(cad->zoomTool().state, 3);
  EXPECT_NE(pixels(*cad), before);
  EXPECT_NE(cad->surface().pixel(100, 40), before[static_cast<std::size_t>(40 * 400 + 100)]);
  // Another move erases the old rectangle before drawing the new one.
  cad->mouseMovedTo(160, 130);
  cad->zoomTool().Action(NEv::Erase);
  EXPECT_EQ(cad->zoomTool().state, 2);
  EXPECT_EQ(pixels(*cad), before);
  cad->mouseMovedTo(150, 120);
  const float zoom = cad->store().zoom;
  cad->leftUp();
  EXPECT_GT(cad->store().zoom, zoom);
  EXPECT_EQ(cad->zoomTool().state, 1);
  EXPECT_EQ(cam->store().zoom, cad->store().zoom);
  // The tool stays until the right button.
  EXPECT_EQ(cad->zoomTool().toolId, 301);
  cad->rightUp();
  EXPECT_EQ(cad->zoomTool().toolId, 0);
  EXPECT_EQ(cad->zoomTool().state, 0);
}

TEST_F(DrawWinTest, PanMovesTheClickedPointToTheCentre) {
  cad->SelectTool(303);
  cad->mouseMovedTo(100, 80);
  EXPECT_EQ(cad->zoomTool().state, 2);
  const float wx = cad->store().screenToWorldX(100), wy = cad->store().screenToWorldY(80);
  const float zoom = cad->store().zoom;
  cad->leftUp();
  EXPECT_NEAR(cad->store().zoom, zoom, zoom * 1e-3);
  EXPECT_NEAR(cad->store().worldToScreenX(wx), 200, 2);
  EXPECT_NEAR(cad->store().worldToScreenY(wy), 150, 2);
  // A new rectangle is on screen around the mouse; erasing it leaves a clean picture.
  EXPECT_EQ(cad->zoomTool().state, 2);
  cad->zoomTool().Action(NEv::Erase);
  auto clean = pixels(*cad);
  cad->Repaint();
  EXPECT_EQ(pixels(*cad), clean);
}

TEST_F(DrawWinTest, WheelZoomsAboutTheMouse) {
  const QPointF at(120, 90);
  const float wx = cad->store().screenToWorldX(120), wy = cad->store().screenToWorldY(90);
  const float zoom = cad->store().zoom;
  QWheelEvent wheel(at, cad->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(cad, &wheel);
  EXPECT_NEAR(cad->store().zoom / zoom, 1.25, 0.01);
  EXPECT_NEAR(cad->store().worldToScreenX(wx), 120, 2);
  EXPECT_NEAR(cad->store().worldToScreenY(wy), 90, 2);
  EXPECT_EQ(cam->store().zoom, cad->store().zoom);
}

TEST_F(DrawWinTest, MiddleButtonDragsTheView) {
  const float wx = cad->store().screenToWorldX(100), wy = cad->store().screenToWorldY(100);
  QTest::mousePress(cad, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 80), cad->mapToGlobal(QPointF(130, 80)),
                   Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
  QCoreApplication::sendEvent(cad, &move);
  QTest::mouseRelease(cad, Qt::MiddleButton, Qt::NoModifier, QPoint(130, 80));
  EXPECT_NEAR(cad->store().worldToScreenX(wx), 130, 2);
  EXPECT_NEAR(cad->store().worldToScreenY(wy), 80, 2);
  EXPECT_EQ(cam->store().offsetX, cad->store().offsetX);
}

TEST_F(DrawWinTest, CamWindowPassesMouseToTheCadWindow) {
  cad->SelectTool(30);
  draw->events.clear();
  cam->mouseMovedTo(33, 44);
  EXPECT_EQ(cad->mouseX, 33);
  EXPECT_EQ(cad->mouseY, 44);
  cam->leftDown();
  cam->leftUp();
  EXPECT_EQ(draw->events, (std::vector<int>{NEv::MouseMove, NEv::LeftDown, NEv::LeftUp}));
}

TEST_F(DrawWinTest, TypedCharacterTellsTheOwnerWithCodeZero) {
  std::vector<int> codes;
  cad->onChar = [&](int c) { codes.push_back(c); };
  QTest::keyClick(cad, Qt::Key_A);
  EXPECT_EQ(codes, (std::vector<int>{0}));
}

TEST_F(DrawWinTest, InputLockedIgnoresMouseMoves) {
  cad->inputLocked = true;
  cad->mouseMovedTo(77, 66);
  EXPECT_NE(cad->mouseX, 77);
}

TEST_F(DrawWinTest, ResizeKeepsTheScaleAndTheCentre) {
  NGraphic& g = cad->store();
  const float zoom = g.zoom;
  const float cx = g.screenToWorldX(200), cy = g.screenToWorldY(150);
  for (auto [w, h] : {std::pair{250, 200}, std::pair{600, 450}, std::pair{401, 301}}) {
    SCOPED_TRACE(w);
    cad->setPosition(0, 0, w, h);
    EXPECT_EQ(g.zoom, zoom);
    EXPECT_EQ(g.winWidth, w);
    EXPECT_EQ(cad->surface().width(), w);
    // The world point at the middle stays at the middle (to a pixel).
    EXPECT_NEAR(g.worldToScreenX(cx), w / 2, 1.0);
    EXPECT_NEAR(g.worldToScreenY(cy), h / 2, 1.0);
  }
}

TEST_F(DrawWinTest, TheStatusLineShowsWhereTheMouseIs) {
  NGraphic& g = cad->store();
  cad->mouseMovedTo(120, 80);
  char want[64];
  std::snprintf(want, sizeof want, "X:%.3f Y:%.3f", g.screenToWorldX(120), g.screenToWorldY(80));
  EXPECT_EQ(ptr.status->mainLine().text(), QString::fromLatin1(want));
  // Over the CAM window too (its view follows the CAD window's).
  cam->mouseMovedTo(10, 20);
  std::snprintf(want, sizeof want, "X:%.3f Y:%.3f", g.screenToWorldX(10), g.screenToWorldY(20));
  EXPECT_EQ(ptr.status->mainLine().text(), QString::fromLatin1(want));
  // A tool that writes its own line keeps it.
  struct Writer : RecordingFamily {
    Writer(NDrawWin& w, NStateWin* s) : RecordingFamily(w, 10, 100), status(s) {}
    char Action(int event) override {
      if (toolId != 0 && event == NEv::MouseMove) status->SetMainText(QStringLiteral("mine"));
      return RecordingFamily::Action(event);
    }
    NStateWin* status;
  };
  cad->setFamily(0, std::make_unique<Writer>(*cad, ptr.status));
  cad->SelectTool(12);
  cad->mouseMovedTo(30, 40);
  EXPECT_EQ(ptr.status->mainLine().text(), QStringLiteral("mine"));
}

// Without a tool the snap marker follows the mouse and the status line gives the snapped
// point; the marker is drawn not-xor, so taking it off restores every pixel.
TEST_F(DrawWinTest, TheSnapMarkerFollowsTheMouseWithoutATrace) {
  NGraphic& g = cad->store();
  const std::vector<NColor> clean = pixels(*cad);
  cad->SelectSnapMode(1001);
  EXPECT_EQ(ptr.status->snapLine().text(), QString::fromUtf8(u.ui.env.msg.text(33)));
  cad->mouseMovedTo(g.worldToScreenX(2), g.worldToScreenY(1));
  EXPECT_EQ(ptr.status->mainLine().text(), QStringLiteral("X:0.000 Y:0.000"));
  EXPECT_TRUE(cad->snapper().markerDrawn);
  EXPECT_NE(pixels(*cad), clean);
  cad->mouseMovedTo(g.worldToScreenX(97), g.worldToScreenY(49));
  EXPECT_EQ(ptr.status->mainLine().text(), QStringLiteral("X:100.000 Y:50.000"));
  cad->EraseOverlays();
  EXPECT_FALSE(cad->snapper().markerDrawn);
  EXPECT_EQ(pixels(*cad), clean);
  // A repaint takes the marker with the old image; the next move draws it afresh.
  cad->mouseMovedTo(g.worldToScreenX(2), g.worldToScreenY(1));
  cad->Repaint();
  EXPECT_EQ(pixels(*cad), clean);
  cad->mouseMovedTo(g.worldToScreenX(97), g.worldToScreenY(49));
  cad->EraseOverlays();
  EXPECT_EQ(pixels(*cad), clean);
}

TEST_F(DrawWinTest, ClicksNeverTakeTheKeyboard) {
  // The keys belong to the main window whatever button was used in the drawing.
  top.setFocus();
  for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    QTest::mouseClick(cad, b, Qt::NoModifier, QPoint(50, 50));
    EXPECT_FALSE(cad->hasFocus());
  }
  EXPECT_EQ(cad->focusPolicy(), Qt::NoFocus);
}

}  // namespace
