#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/ngraphic.h"
#include "testhome.h"

namespace {

class Undo : public ::testing::Test {
 protected:
  TestEnv t;
  NGraphic g{t.env, NGraphic::RoleCad};
  NRecordDc dc;

  // Adds a line in the open step and returns its index.
  int addLine(float y) {
    int i = g.newElement();
    g.addLine(0, y, 10, y);
    return i;
  }
  void erase(int i) { g.deleteElement(g.el(i)); }
  bool visible(int i) const { return (g.el(i).flags & VISIBLE) != 0; }
  bool deleted(int i) const { return (g.el(i).flags & UNDO) != 0; }
  std::string reg(int from, int to) const { return std::string(g.undoReg + from, g.undoReg + to); }
};

TEST_F(Undo, LineUndoneAndRedone) {
  int l = addLine(0);
  g.newUndoStep();
  EXPECT_EQ(g.undoP, 1);
  EXPECT_EQ(g.nextP, 2);
  EXPECT_EQ(g.undoReg[1], 'u');

  g.undo(&dc);
  EXPECT_FALSE(visible(l));
  EXPECT_TRUE(deleted(l));
  EXPECT_EQ(g.undoP, 0);
  EXPECT_EQ(g.redoP, 1);
  EXPECT_EQ(g.undoReg[1], 'r');
  // Erased in white in copy mode.
  EXPECT_NE(dc.log().find("pen ffffff\nmove 0 0\nline 10 0"), std::string::npos) << dc.log();

  dc.clear();
  g.redo(&dc);
  EXPECT_TRUE(visible(l));
  EXPECT_FALSE(deleted(l));
  EXPECT_EQ(g.undoP, 1);
  EXPECT_EQ(g.redoP, 0);
  EXPECT_EQ(g.undoReg[1], 'u');
  EXPECT_NE(dc.log().find("pen 000000\nmove 0 0\nline 10 0"), std::string::npos) << dc.log();
}

TEST_F(Undo, DeletionUndoneThenCreationUndone) {
  int l = addLine(0);
  g.newUndoStep();
  erase(l);
  g.newUndoStep();
  EXPECT_FALSE(visible(l));
  EXPECT_EQ(g.el(l).unumD, 2);
  g.undo(&dc);
  EXPECT_TRUE(visible(l));
  g.undo(&dc);
  EXPECT_FALSE(visible(l));
  g.redo(&dc);
  EXPECT_TRUE(visible(l));
  g.redo(&dc);
  EXPECT_FALSE(visible(l));
}

TEST_F(Undo, NothingToDoWithBothPointersZero) {
  int l = addLine(0);
  g.el(l).unumC = 0;  // a loaded element: no step can hide it
  g.undo(&dc);
  g.redo(&dc);
  EXPECT_TRUE(visible(l));
  EXPECT_EQ(dc.log(), "");
  EXPECT_EQ(g.nextP, 1);
}

TEST_F(Undo, WorksWithoutDeviceContext) {
  int l = addLine(0);
  g.newUndoStep();
  g.undo(nullptr);
  EXPECT_FALSE(visible(l));
  g.redo(nullptr);
  EXPECT_TRUE(visible(l));
}

TEST_F(Undo, RestoredElementOfRemovedLayerLandsOnDefault) {
  t.port.layers().setNameField("wood");
  g.layerDirty = 1;
  int l = addLine(0);
  int wood = g.layerNumber("wood");
  ASSERT_EQ(g.el(l).Layernumber, wood);
  g.newUndoStep();
  erase(l);
  g.newUndoStep();
  ASSERT_TRUE(g.removeLayer(wood));
  g.undo(&dc);
  EXPECT_TRUE(visible(l));
  ASSERT_NE(g.layerNumber("default"), NoLayer);
  EXPECT_EQ(g.el(l).Layernumber, g.layerNumber("default"));
}

TEST_F(Undo, RestoredElementOnHiddenLayerStaysHidden) {
  int l = addLine(0);
  g.newUndoStep();
  erase(l);
  g.newUndoStep();
  g.updateLayerList();
  t.port.layers().setTicked(0, false);  // "default", the only layer
  g.undo(&dc);
  EXPECT_FALSE(visible(l));
  EXPECT_FALSE(deleted(l));
}

TEST_F(Undo, TheShiftAtStep249) {
  int early = addLine(1);  // step 1
  g.newUndoStep();
  for (int s = 2; s <= 59; ++s) g.newUndoStep();
  int middle = addLine(2);  // step 60
  g.newUndoStep();
  for (int s = 61; s <= 248; ++s) g.newUndoStep();
  EXPECT_EQ(g.nextP, 249);
  int last = addLine(3);  // step 249
  g.newUndoStep();
  EXPECT_EQ(g.nextP, 200);
  EXPECT_EQ(g.undoP, 199);
  EXPECT_EQ(g.el(early).unumC, 0);  // forgotten: can no longer be undone
  EXPECT_EQ(g.el(middle).unumC, 10);
  EXPECT_EQ(g.el(last).unumC, 199);
  EXPECT_EQ(reg(1, 200), std::string(199, 'u'));
  EXPECT_EQ(reg(200, 250), std::string(50, '0'));

  g.undo(&dc);
  EXPECT_FALSE(visible(last));
  EXPECT_EQ(g.undoP, 198);
  for (int s = 0; s < 198; ++s) g.undo(&dc);
  EXPECT_EQ(g.undoP, 0);
  EXPECT_FALSE(visible(middle));
  EXPECT_TRUE(visible(early));
}

TEST_F(Undo, TheOldestStepsAreForgottenWhenTheNumbersRunOut) {
  // Step 1 creates a line, step 2 deletes it, then one line per step, far beyond the step
  // numbers there are.
  const int first = addLine(-1);
  g.newUndoStep();
  erase(first);
  g.newUndoStep();
  std::vector<int> lines;
  for (int k = 0; k < 400; ++k) {
    lines.push_back(addLine(static_cast<float>(k)));
    g.newUndoStep();
  }
  // Undo as far as it goes: only the newest steps come undone; the oldest are forgotten, so
  // their lines stay, and so does the deletion of the first line.
  int undone = 0;
  while (g.undoP != 0 && undone < 1000) {
    g.undo(&dc);
    ++undone;
  }
  EXPECT_GT(undone, 150);
  EXPECT_LT(undone, 250);
  EXPECT_FALSE(visible(first));
  EXPECT_TRUE(deleted(first));
  int gone = 0;
  for (int i : lines) gone += visible(i) ? 0 : 1;
  EXPECT_EQ(gone, undone);  // one line per step undone
  for (int k = 0; k < 400 - undone; ++k) EXPECT_TRUE(visible(lines[static_cast<std::size_t>(k)]));
  for (int k = 400 - undone; k < 400; ++k)
    EXPECT_FALSE(visible(lines[static_cast<std::size_t>(k)])) << k;
  // Redo brings every one of them back, and nothing more.
  int redone = 0;
  while (g.redoP != 0 && redone < 1000) {
    g.redo(&dc);
    ++redone;
  }
  EXPECT_EQ(redone, undone);
  for (int i : lines) EXPECT_TRUE(visible(i));
  EXPECT_FALSE(visible(first));
}

TEST_F(Undo, TaggedSurvivesRedoButNotUndo) {
  int l = addLine(0);
  g.newUndoStep();  // step 1 creates
  g.el(l).tag();
  erase(l);
  g.newUndoStep();  // step 2 deletes
  g.undo(&dc);      // back, untagged (deletion clears the mark)
  ASSERT_TRUE(visible(l));
  g.el(l).tag();
  g.redo(&dc);  // deleted again by redo: the mark stays
  EXPECT_FALSE(visible(l));
  EXPECT_TRUE(g.el(l).flags & TAGGED);
  g.undo(&dc);  // and comes back still tagged
  EXPECT_TRUE(visible(l));
  EXPECT_TRUE(g.el(l).flags & TAGGED);
  EXPECT_EQ(g.countTagged(), 1);
  g.undo(&dc);  // hidden by undo of its creation: the mark goes
  EXPECT_FALSE(visible(l));
  EXPECT_FALSE(g.el(l).flags & TAGGED);
}

TEST_F(Undo, RedoCanBringBackAnOlderUndoneStep) {
  int a = addLine(0);
  g.newUndoStep();  // 1
  int b = addLine(1);
  g.newUndoStep();  // 2
  g.undo(&dc);      // 2 undone
  EXPECT_FALSE(visible(b));
  int c = addLine(2);
  g.newUndoStep();  // 3
  EXPECT_EQ(g.undoReg[2], 'r');
  g.undo(&dc);  // 3 undone
  EXPECT_FALSE(visible(c));
  EXPECT_EQ(g.undoP, 1);
  g.redo(&dc);  // 3 again
  EXPECT_TRUE(visible(c));
  EXPECT_EQ(g.redoP, 2);
  g.redo(&dc);  // and the older step 2 as well
  EXPECT_TRUE(visible(b));
  EXPECT_TRUE(visible(a));
  EXPECT_EQ(g.redoP, 0);
}

TEST_F(Undo, ElementCreatedAndDeletedInOneStepStaysHidden) {
  int keep = addLine(0);
  int brief = addLine(1);
  erase(brief);
  g.newUndoStep();
  g.undo(&dc);
  EXPECT_FALSE(visible(keep));
  EXPECT_FALSE(visible(brief));
  g.redo(&dc);
  EXPECT_TRUE(visible(keep));
  EXPECT_FALSE(visible(brief));
}

TEST_F(Undo, EmptyStepOnlyMovesPointers) {
  int l = addLine(0);
  g.newUndoStep();
  g.newUndoStep();  // nothing recorded
  g.undo(&dc);
  EXPECT_TRUE(visible(l));
  EXPECT_EQ(g.undoP, 1);
  EXPECT_EQ(g.redoP, 2);
}

}  // namespace
