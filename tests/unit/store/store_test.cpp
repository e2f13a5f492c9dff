/*
 * Unit tests of the NGraphic element store, each run on a fresh TestEnv and a CAD-role NGraphic
 * from the Store fixture. They cover the element array's life: unallocated, first allocation,
 * growth, reserve and failed growth. They check adding elements onto layers, the count and
 * visibility queries, swapping and duplicate checks, and noticing changes to a remembered file.
 * They also cover drag and stretch marking, the world-to-screen transform and resetting with init.
 * Most checks read the store's public fields directly after a call.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "store/ngraphic.h"
#include "testhome.h"

namespace {

// gtest builds a new fixture for every test, so no test sees elements, layers or message boxes
// left by another.
class Store : public ::testing::Test {
 protected:
  TestEnv t;
  // Built from t.env, so it must be declared after t, which is constructed first.
  NGraphic g{t.env, NGraphic::RoleCad};
};

TEST_F(Store, FreshStoreHasNoArray) {
  // -1 in both fields means no array exists yet; ReserveOnlyGrowsWhenNeeded shows that an
  // allocated but empty array has elCount 0.
  EXPECT_EQ(g.elCount, -1);
  EXPECT_EQ(g.elCapacity, -1);
  EXPECT_EQ(g.nextP, 1);
  EXPECT_EQ(g.undoP, 0);
  EXPECT_EQ(g.redoP, 0);
  for (char c : g.undoReg) EXPECT_EQ(c, '0');
  EXPECT_FLOAT_EQ(g.gridX, 0.01f);
  EXPECT_EQ(g.countLayers(), 0);
}

TEST_F(Store, FirstNewElementCreates1024Slots) {
  // newElement returns the index of the new slot; with no array it first allocates 1024 slots.
  EXPECT_EQ(g.newElement(), 0);
  EXPECT_EQ(g.elCount, 1);
  EXPECT_EQ(g.elCapacity, 1024);
  // Even the last, unused slot carries the back-pointer to its store.
  EXPECT_EQ(g.el(1023).graphic, &g);
}

// Filling all 1024 slots makes the 1025th newElement double the array to 2048. Then every
// coordinate, undo number and owned text must have moved with it. The moduli 200 and 250 keep
// values within uint8_t and differ, so swapped unumD and unumC would show.
TEST_F(Store, GrowthKeepsElementsAndUndoNumbers) {
  for (int i = 0; i < 1024; ++i) {
    g.newElement();
    g.addLine(static_cast<float>(i), 0, static_cast<float>(i), 1);
    g.lastElement().unumD = static_cast<std::uint8_t>(i % 200);
    g.lastElement().unumC = static_cast<std::uint8_t>(i % 250);
  }
  g.el(5).setString("five", 5);
  ASSERT_EQ(g.elCapacity, 1024);
  EXPECT_EQ(g.newElement(), 1024);
  EXPECT_EQ(g.elCapacity, 2048);
  for (int i = 0; i < 1024; ++i) {
    ASSERT_EQ(g.el(i).x1, static_cast<float>(i));
    ASSERT_EQ(g.el(i).unumD, i % 200);
    ASSERT_EQ(g.el(i).unumC, i % 250);
  }
  EXPECT_STREQ(g.el(5).text.get(), "five");
  for (int i = 0; i < g.elCapacity; ++i) ASSERT_EQ(g.el(i).graphic, &g);
}

// reserve(n) makes room for n elements beyond elCount and returns the capacity. With one element,
// 9 more need 10 slots, which exist; 20 more need 21.
TEST_F(Store, ReserveOnlyGrowsWhenNeeded) {
  EXPECT_EQ(g.reserve(10), 10);
  EXPECT_EQ(g.elCount, 0);
  g.newElement();
  EXPECT_EQ(g.reserve(9), 10);
  EXPECT_EQ(g.reserve(20), 21);
  EXPECT_EQ(g.elCount, 1);
}

TEST_F(Store, FailedGrowthKeepsArrayAndShowsMemoryError) {
  g.allocElements(4);
  for (int i = 0; i < 4; ++i) {
    g.newElement();
    g.addPoint(static_cast<float>(i), 0);
  }
  // A failed growth returns the old capacity, keeps the contents and raises exactly one message
  // box through the test port.
  EXPECT_EQ(g.reserve(2000000000), 4);  // far beyond what an int index can address
  EXPECT_EQ(g.elCapacity, 4);
  ASSERT_EQ(t.port.boxes.size(), 1u);
  EXPECT_EQ(t.port.boxes[0].text, "Memory error");
  EXPECT_EQ(g.el(3).x1, 3);
}

TEST_F(Store, AddElementUsesActualLayerAndHiddenLayers) {
  g.newElement();
  NElement e;
  e.setLine(0, 0, 1, 1, 77);
  g.addElement(e, true);
  EXPECT_STREQ(g.layerName(g.lastElement().Layernumber), "default");
  // The added element is stamped with the step still open, nextP.
  EXPECT_EQ(g.lastElement().unumC, g.nextP);
  EXPECT_TRUE(g.lastElement().flags & VISIBLE);

  // Without a layer window no layer exists: the actual layer stays 0, which has no entry, so
  // the element is not shown.
  TestEnv t2;
  // Turned off before h is built, so h starts without any layer.
  t2.port.setLayerWindow(false);
  NGraphic h(t2.env);
  h.newElement();
  h.addElement(e, true);
  EXPECT_EQ(h.lastElement().Layernumber, 0);
  EXPECT_FALSE(h.lastElement().flags & VISIBLE);
}

TEST_F(Store, AddOperationsTakeTheNameField) {
  // The layer window's name field decides the layer of every add operation, so both the circle and
  // the text below land on "cut" and only one layer exists.
  t.port.layers().setNameField("cut");
  g.newElement();
  g.addCircle(0, 0, 2, 0, 0, false);
  EXPECT_STREQ(g.layerName(g.lastElement().Layernumber), "cut");
  EXPECT_EQ(g.lastElement().typeCode(), static_cast<int>(CIRCLE));
  g.newElement();
  g.addText(1, 1, 0, "hi", 3, 0, 5, 0, 0, 1, 3, 7);
  EXPECT_STREQ(g.lastElement().text.get(), "hi");
  EXPECT_EQ(g.countLayers(), 1);
}

// Four points on one layer. Element 0 is hidden but tagged, element 1 is visible and tagged, and
// element 3 gets the UNDO flag while still visible.
TEST_F(Store, CountsAndFirstVisible) {
  g.allocElements(8);
  for (int i = 0; i < 4; ++i) {
    g.newElement();
    g.addPoint(static_cast<float>(i), 0);
  }
  EXPECT_EQ(g.firstVisible(), 0);
  g.el(0).flags &= ~VISIBLE;
  EXPECT_EQ(g.firstVisible(), 1);
  g.el(1).flags |= TAGGED;
  g.el(0).flags |= TAGGED;  // tagged but hidden
  EXPECT_EQ(g.countVisible(), 3);
  EXPECT_EQ(g.countTagged(), 1);
  int layer = g.el(2).Layernumber;
  g.el(3).flags |= UNDO;
  EXPECT_EQ(g.countOnLayer(layer), 3);
  for (int i = 1; i < 4; ++i) g.el(i).flags &= ~VISIBLE;
  // firstVisible gives 0 both when element 0 is visible and when none is, so 0 alone does not
  // prove a visible element.
  EXPECT_EQ(g.firstVisible(), 0);  // none visible: 0 as well
}

TEST_F(Store, SwapElementsMovesTextsAndKeepsUndoNumbersWithSlots) {
  g.allocElements(4);
  g.newElement();
  g.addText(0, 0, 0, "abc", 4, 0, 1, 0, 0, 0, 0, 0);
  g.lastElement().unumC = 3;
  g.newElement();
  g.addLine(1, 2, 3, 4);
  g.lastElement().unumC = 5;
  // Contents, text included, change slots, but each unumC stays with its slot: slot 0 keeps 3
  // although it now holds the line.
  g.swapElements(0, 1);
  EXPECT_EQ(g.el(0).typeCode(), static_cast<int>(LINE));
  EXPECT_EQ(g.el(0).text, nullptr);
  EXPECT_EQ(g.el(0).unumC, 3);
  EXPECT_STREQ(g.el(1).text.get(), "abc");
  EXPECT_EQ(g.el(1).unumC, 5);
  g.swapElements(0, 7);  // out of range: nothing
  EXPECT_EQ(g.el(0).typeCode(), static_cast<int>(LINE));
}

TEST_F(Store, SameAsDetectsDuplicates) {
  g.newElement();
  g.addLine(0, 0, 5, 5);
  NElement e;
  e.setLine(0, 0, 5, 5, 0);
  EXPECT_TRUE(g.sameAs(0, e));
  e.x1 = 1;
  EXPECT_FALSE(g.sameAs(0, e));
  // Index 3 lies beyond the one stored element and yields false.
  EXPECT_FALSE(g.sameAs(3, e));
}

TEST_F(Store, RememberFileAndNoticeChanges) {
  t.home.write("a.dxf", "x");
  std::string path = t.home.file("a.dxf");
  EXPECT_FALSE(g.rememberFile(t.home.file("missing.dxf").c_str()));
  EXPECT_TRUE(g.fileName.empty());
  EXPECT_TRUE(g.fileUnchanged());  // no file remembered
  ASSERT_TRUE(g.rememberFile(path.c_str()));
  EXPECT_EQ(g.fileName, path);
  EXPECT_TRUE(g.fileUnchanged());
  // Moving the remembered mtime back one second (1e9 ns) makes the stored stat differ from the
  // file on disk.
  g.fileStat.mtimeNs -= 1000000000;  // as if the file had been written since
  EXPECT_FALSE(g.fileUnchanged());
}

TEST_F(Store, DragStretchMarksEndsInsideWindow) {
  g.allocElements(8);
  g.newElement();
  g.addLine(0, 0, 10, 0);  // start inside
  g.newElement();
  g.addLine(1, 1, 2, 2);  // both ends inside
  g.newElement();
  g.addCircle(50, 50, 1, 0, 360, false);  // outside
  g.newElement();
  g.addCircle(2, 2, 1, 0, 360, false);  // wholly inside
  // Base point (1,1) first, then the window corners (5,5) and (-1,-1). TAGGED1 marks a start
  // inside the window and TAGGED2 an end inside.
  g.dragStretch(1, 1, 5, 5, -1, -1);  // corners given the wrong way round
  EXPECT_EQ(g.el(0).flags & (TAGGED1 | TAGGED2), TAGGED1);
  EXPECT_EQ(g.el(1).flags & (TAGGED1 | TAGGED2), TAGGED1 | TAGGED2);
  EXPECT_EQ(g.el(2).flags & (TAGGED1 | TAGGED2), 0u);
  EXPECT_EQ(g.el(3).flags & (TAGGED1 | TAGGED2), TAGGED1 | TAGGED2);
  // Only the three marked elements get a drag copy, shifted by the base point: (0,0) becomes
  // (-1,-1) and circle centre x 2 becomes 1.
  ASSERT_EQ(g.dragCount, 3);
  EXPECT_EQ(g.dragEl(0).x1, -1);  // start moved by (-x0, -y0)
  EXPECT_EQ(g.dragEl(0).x2, 10);  // end stays
  EXPECT_EQ(g.dragEl(1).x1, 0);
  EXPECT_EQ(g.dragEl(1).x2, 1);  // both ends move: the copy moves as a whole
  EXPECT_EQ(g.dragEl(2).cx, 1);

  // A second window starts afresh: marks of the first do not carry over.
  g.dragStretch(0, 0, 49, 49, 51, 51);
  EXPECT_EQ(g.el(0).flags & (TAGGED1 | TAGGED2), 0u);
  EXPECT_EQ(g.dragCount, 1);
}

TEST_F(Store, ClearDragAndDragBox) {
  // Corners come in any order and are stored as minimum and maximum: x -2..5, y 1..7.
  g.setDragBox(5, 1, -2, 7);
  EXPECT_EQ(g.dragBox.x1, -2);
  EXPECT_EQ(g.dragBox.y1, 1);
  EXPECT_EQ(g.dragBox.x2, 5);
  EXPECT_EQ(g.dragBox.y2, 7);
  EXPECT_TRUE(g.dragBox.flags & VISIBLE);
  g.clearDrag();
  EXPECT_EQ(g.dragCount, -1);
  EXPECT_EQ(g.dragCapacity, 0);
  EXPECT_FALSE(g.dragBox.flags & VISIBLE);
}

TEST_F(Store, WorldToScreenTransform) {
  g.zoom = 2;
  g.offsetX = 100;
  g.offsetY = 50;
  // 10.9*2+100 = 121.8 lands on pixel 121.
  EXPECT_EQ(g.worldToScreenX(10.9f), 121);
  // With yUp 0, 50-2*10 = 30; with yUp 1, 50+2*10 = 70.
  EXPECT_EQ(g.worldToScreenY(10), 30);  // y negated on screen
  g.yUp = 1;
  EXPECT_EQ(g.worldToScreenY(10), 70);
  g.yUp = 0;
  EXPECT_EQ(g.worldToScreenX(3e30f), 1000000000);  // pinned, never overflowing
  EXPECT_NEAR(g.screenToWorldX(g.worldToScreenX(7)), 7, 1e-6);
}

TEST_F(Store, InitEmptiesTheStore) {
  g.newElement();
  g.addLine(0, 0, 1, 1);
  g.fileName = "x.dxf";
  g.nextP = 7;
  g.init();
  EXPECT_EQ(g.elCount, -1);
  EXPECT_EQ(g.countLayers(), 0);
  EXPECT_TRUE(g.fileName.empty());
  EXPECT_EQ(g.nextP, 1);
  // After init watchFile reads 1, a value the fresh-store test does not check.
  EXPECT_EQ(g.watchFile, 1);
}

}  // namespace
