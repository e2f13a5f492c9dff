// The layer window as the CAD store's layer list; the CAM store keeps its own.
#include <gtest/gtest.h>

#include <QTest>

#include "draw/ndrawwin.h"
#include "shell/nlayerwin.h"
#include "shell/npointers.h"
#include "uitest.h"

namespace {

// Builds a layer window and a CAD and a CAM drawing window under one top widget, links them
// through a shared NPointers, and registers the layer window as the port's layer list so that
// changes to a store reach it. The tests either change a store and read the list, or change the
// list and read the element flags and the store's layerDirty mark. The destructor unregisters the
// list in its body, which runs before any member is destroyed.
struct LayerWinTest : ::testing::Test {
  LayerWinTest() {
    ptr.layerWin = win = new NLayerWin(u.ui, ptr, &top);
    win->setGeometry(0, 0, 100, 300);
    u.port.setLayerList(win);
    ptr.cadWin = cad = new NDrawWin(ptr, &top, NDrawWin::Cad);
    ptr.camWin = cam = new NDrawWin(ptr, &top, NDrawWin::Cam);
    ptr.cadStore = &cad->store();
    ptr.camStore = &cam->store();
    cad->setPosition(100, 0, 300, 300);
  }
  ~LayerWinTest() override { u.port.setLayerList(nullptr); }
  UiEnv u;
  // ptr is initialised from u.ui, so it must stay declared after u.
  NPointers ptr{u.ui};
  QWidget top;
  NLayerWin* win;
  NDrawWin* cad;
  NDrawWin* cam;
};

TEST_F(LayerWinTest, ListMirrorsTheTable) {
  NGraphic& g = cad->store();
  EXPECT_EQ(g.getLayer("walls", true), 1);
  EXPECT_EQ(g.getLayer("doors", true), 2);
  ASSERT_EQ(win->list()->count(), 2);
  // Rows are sorted by name, not by layer number, so doors (layer 2) comes before walls (layer 1).
  EXPECT_EQ(win->list()->item(0)->text(), QStringLiteral("doors"));
  EXPECT_EQ(win->list()->item(1)->text(), QStringLiteral("walls"));
  EXPECT_EQ(win->list()->item(0)->checkState(), Qt::Checked);
  g.resetLayers();
  EXPECT_EQ(win->list()->count(), 0);
  EXPECT_TRUE(win->nameEdit()->text().isEmpty());
}

TEST_F(LayerWinTest, UntickingHidesTheLayersElements) {
  NGraphic& g = cad->store();
  win->setNameField("walls");
  addLine(g, 0, 0, 10, 0);
  win->setNameField("doors");
  addLine(g, 0, 5, 10, 5);
  ASSERT_EQ(win->list()->count(), 2);
  // Tagging element 0 and clearing layerDirty first shows that unticking does three things: it
  // hides the walls element, untags it, and marks the store exactly once.
  g.el(0).tag();
  g.layerDirty = 0;
  win->list()->item(1)->setCheckState(Qt::Unchecked);  // walls
  EXPECT_FALSE(g.el(0).flags & VISIBLE);
  EXPECT_FALSE(g.el(0).flags & TAGGED);
  EXPECT_TRUE(g.el(1).flags & VISIBLE);
  EXPECT_EQ(g.layerDirty, 1);
  EXPECT_FALSE(win->ticked(1));
  win->list()->item(1)->setCheckState(Qt::Checked);
  EXPECT_TRUE(g.el(0).flags & VISIBLE);
}

TEST_F(LayerWinTest, NameFieldMarksTheStore) {
  NGraphic& g = cad->store();
  g.layerDirty = 0;
  QTest::keyClicks(win->nameEdit(), "cut");
  EXPECT_EQ(g.layerDirty, 1);
  const int actual = g.actualLayerNumber(true);
  EXPECT_EQ(actual, g.layerNumber("cut"));
  EXPECT_NE(actual, NoLayer);
  EXPECT_EQ(win->nameField(), "cut");
  // Selecting a row copies its name into the field.
  g.getLayer("engrave", true);
  g.layerDirty = 0;
  win->list()->setCurrentRow(1);
  // The expected name is read from the store's table entry at the same index as the selected row,
  // so the list rows and the table entries must share one order.
  EXPECT_EQ(win->nameField(), g.layerName(g.layerTable[1].number));
  EXPECT_EQ(g.layerDirty, 1);
  // At most 15 characters.
  win->nameEdit()->clear();
  QTest::keyClicks(win->nameEdit(), "abcdefghijklmnopqrst");
  EXPECT_EQ(win->nameField(), "abcdefghijklmno");
}

TEST_F(LayerWinTest, LatinOneNames) {
  NGraphic& g = cad->store();
  g.getLayer("Fr\xe4sen", true);
  // The Latin-1 byte 0xE4 in the stored name shows as U+00E4 in the list, and selecting the row
  // turns it back into the same byte in the name field.
  EXPECT_EQ(win->list()->item(0)->text(), QStringLiteral("Fr\u00e4sen"));
  win->list()->setCurrentRow(0);
  EXPECT_EQ(win->nameField(), "Fr\xe4sen");
}

TEST_F(LayerWinTest, CamStoreKeepsItsOwnLayers) {
  NGraphic& cadStore = cad->store();
  cadStore.getLayer("drawing", true);
  // The CAM store numbers its first layer 1 even though the CAD store already has one, and the
  // list shows only the CAD layer.
  EXPECT_EQ(cam->store().getLayer("nc", true), 1);
  ASSERT_EQ(win->list()->count(), 1);
  EXPECT_EQ(win->list()->item(0)->text(), QStringLiteral("drawing"));
  EXPECT_EQ(cam->store().countLayers(), 1);
}

}  // namespace
