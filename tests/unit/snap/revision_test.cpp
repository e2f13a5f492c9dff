// The store's revision: every operation that adds, deletes, moves, re-shows or replaces
// elements makes it grow, and it never goes back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formats/nelementsink.h"
#include "formats/nreaders.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

// Fixture whose fill gives every test the same small drawing. t must be declared before g, because
// g is built from t.env.
class Revision : public ::testing::Test {
 protected:
  Revision() {
    // Turns on the port's layer window, whose ticks the visibility test changes through
    // t.port.layers().
    t.port.setLayerWindow(true);
    fill();
  }
  // Two lines and an arc on layer "default", all tagged, in the drag buffer; one closed undo
  // step.
  void fill() {
    // init first, so fill can be called again before each case and start from the same three
    // elements.
    g.init();
    g.newElement();
    g.addLine(0, 0, 10, 0);
    g.newElement();
    g.addLine(10, 0, 10, 10);
    g.newElement();
    NElement arc;
    arc.setArc(0, 0, 10, 0, 90, false, 0);
    g.addElement(arc, true);
    g.newUndoStep();
    // All three elements are tagged and dragged, so every tagged operation below has work to do.
    for (int i = 0; i < g.elCount; ++i) g.el(i).tag();
    g.dragTagged(0, 0);
  }
  TestEnv t;
  NGraphic g{t.env, NGraphic::RoleCad};
  NRecordDc dc;
};

// Each operation runs on a freshly filled drawing and must leave a strictly larger revision.
TEST_F(Revision, EveryChangingOperationMakesItGrow) {
  struct Case {
    const char* name;
    std::function<void(NGraphic&, NRecordDc&)> op;
  } cases[] = {
      {"init", [](NGraphic& g, NRecordDc&) { g.init(); }},
      {"allocElements", [](NGraphic& g, NRecordDc&) { g.allocElements(10); }},
      {"reserve", [](NGraphic& g, NRecordDc&) { g.reserve(5000); }},
      {"newElement", [](NGraphic& g, NRecordDc&) { g.newElement(); }},
      {"addLine", [](NGraphic& g, NRecordDc&) { g.addLine(1, 2, 3, 4); }},
      {"addPoint", [](NGraphic& g, NRecordDc&) { g.addPoint(1, 2); }},
      {"addCircle", [](NGraphic& g, NRecordDc&) { g.addCircle(1, 2, 3, 0, 0, false); }},
      {"addText", [](NGraphic& g, NRecordDc&) { g.addText(1, 2, 0, "a", 2, 0, 5, 0, 0, 1, 3, 9); }},
      {"addElement", [](NGraphic& g, NRecordDc&) { g.addElement(g.el(0), true); }},
      {"swapElements", [](NGraphic& g, NRecordDc&) { g.swapElements(0, 1); }},
      {"deleteElement", [](NGraphic& g, NRecordDc&) { g.deleteElement(g.el(0)); }},
      {"deleteTagged", [](NGraphic& g, NRecordDc& dc) { g.deleteTagged(&dc); }},
      {"undo", [](NGraphic& g, NRecordDc& dc) { g.undo(&dc); }},
      {"moveTagged", [](NGraphic& g, NRecordDc& dc) { g.moveTagged(&dc, 0, 5, 5, 0, 0); }},
      {"rotateTagged", [](NGraphic& g, NRecordDc& dc) { g.rotateTagged(&dc, 2, 30, 0, 0); }},
      {"scaleTagged", [](NGraphic& g, NRecordDc& dc) { g.scaleTagged(&dc, 0, 2, 0, 0); }},
      {"mirrorTagged", [](NGraphic& g, NRecordDc& dc) { g.mirrorTagged(&dc, 0, 0, 0, 0, 1); }},
      {"moveRotateTagged", [](NGraphic& g, NRecordDc& dc) { g.moveRotateTagged(&dc, 1, 10, 1, 1, 0, 0, 0, 0); }},
      {"rotateRotateTagged", [](NGraphic& g, NRecordDc& dc) { g.rotateRotateTagged(&dc, 1, 10, 20, 0, 0, 5, 5); }},
      {"trimElement", [](NGraphic& g, NRecordDc& dc) { g.trimElement(&dc, 0, true, 5, 0, 0, 0, 0); }},
      {"splitElement", [](NGraphic& g, NRecordDc& dc) { g.splitElement(&dc, 0, 5, 0); }},
      {"filletElements", [](NGraphic& g, NRecordDc& dc) { g.filletElements(&dc, 2, 0, 1, true, false, 8, 2, true); }},
      {"chamferElements", [](NGraphic& g, NRecordDc& dc) { g.chamferElements(&dc, 2, 2, 0, 1, true, false, 10, 0, true); }},
      {"stretchTagged", [](NGraphic& g, NRecordDc& dc) {
         // The window from (-1,-1) to (11,1) takes in the endpoints on y = 0, giving stretchTagged
         // something to move.
         g.dragStretch(0, 0, -1, -1, 11, 1);
         g.stretchTagged(&dc, 0, 3, 0, 0);
       }},
      {"changeLayerTagged", [](NGraphic& g, NRecordDc& dc) { g.changeLayerTagged(&dc, "other"); }},
      {"moveOrigin", [](NGraphic& g, NRecordDc& dc) { g.moveOrigin(&dc, 1, 1); }},
  };
  for (const Case& c : cases) {
    fill();
    const std::uint64_t before = g.revision();
    c.op(g, dc);
    EXPECT_GT(g.revision(), before) << c.name;
  }
  // Redo after an undo.
  fill();
  g.undo(&dc);
  std::uint64_t before = g.revision();
  g.redo(&dc);
  EXPECT_GT(g.revision(), before) << "redo";
  // Operations that find nothing to do leave the elements and the revision alone.
  fill();
  before = g.revision();
  // Point (50,50) does not lie on element 0, and index 99 is past the three elements, so neither
  // call changes anything.
  g.splitElement(&dc, 0, 50, 50);  // not on the element
  g.trimElement(&dc, 99, true, 0, 0, 0, 0, 0);
  EXPECT_EQ(g.revision(), before);
}

TEST_F(Revision, LayerVisibilityAndTakingTheDrawingAway) {
  g.updateLayerList();
  std::uint64_t before = g.revision();
  t.port.layers().setTicked(0, false);
  // Unticking layer 0 hides its elements, so the call reports a change.
  EXPECT_TRUE(g.applyLayerVisibility(false));
  EXPECT_GT(g.revision(), before) << "hidden";
  before = g.revision();
  EXPECT_FALSE(g.applyLayerVisibility(false));  // nothing changed this time
  EXPECT_EQ(g.revision(), before);
  t.port.layers().setTicked(0, true);
  g.applyLayerVisibility(false);
  EXPECT_GT(g.revision(), before) << "shown";

  before = g.revision();
  // takeDrawing raises the revision itself. newElement and addLine raise it at least twice more,
  // and restoring must not go back to the value saved with the drawing.
  NGraphic::Saved saved = g.takeDrawing();
  const std::uint64_t taken = g.revision();
  EXPECT_GT(taken, before);
  g.newElement();
  g.addLine(5, 5, 6, 6);
  g.restoreDrawing(std::move(saved));
  EXPECT_GT(g.revision(), taken + 1) << "never back to an earlier value";
}

TEST_F(Revision, ReadersEndWithANewRevision) {
  struct Case {
    const char* file;
    const char* bytes;
  } cases[] = {
      {"a.dxf", "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n0\nEOF\n"},
      {"p.plt", "IN;SP1;PU0,0;PD400,0;"},
      {"b.ger", "%FSLAX24Y24*%\n%MOMM*%\n%ADD10C,0.1*%\nD10*\nX0Y0D02*\nX10000Y0D01*\nM02*\n"},
      {"n.txt", "hello\n"},
      {"m.nc", "G1 X1 Y1\nG1 X2 Y0\n"},
      {"missing.dxf", nullptr},
  };
  for (const Case& c : cases) {
    // missing.dxf is never written, so its case reads a file that does not exist.
    if (c.bytes) t.home.write(c.file, c.bytes);
    const std::uint64_t before = g.revision();
    readDrawing(t.env, t.home.file(c.file), g, nullptr);
    EXPECT_GT(g.revision(), before) << c.file;
  }
  // The sink's last step is what counts: its slots are written after the array was made.
  g.allocElements(4);
  NElementSink sink(t.env, g);
  sink.slot()->setLine(0, 0, 1, 1, 0);
  sink.commit();
  const std::uint64_t written = g.revision();
  sink.finish();
  EXPECT_GT(g.revision(), written);
  EXPECT_EQ(g.elCount, 1);
}

}  // namespace
