/*
 * Tests the layer table of an NGraphic: creating, finding, renaming and removing layers, the
 * cached actual layer, and hiding the elements whose layer is unticked in the layer list. The
 * fixture builds a TestEnv and a CAD-role NGraphic on it. listNames reads back the names in the
 * port's layer list, so a test can check that the table and the list stay in step.
 */
#include <gtest/gtest.h>

#include <string>

#include "store/ngraphic.h"
#include "testhome.h"

namespace {

class Layers : public ::testing::Test {
 protected:
  TestEnv t;
  // g is declared after t, so t is fully built before g is constructed from t.env.
  NGraphic g{t.env, NGraphic::RoleCad};
  std::vector<std::string> listNames() {
    std::vector<std::string> v;
    for (const auto& it : t.port.layers().items()) v.push_back(it.name);
    return v;
  }
};

TEST_F(Layers, NumbersStartAtOneAndNamesAreUnique) {
  g.resetLayers();
  // getLayer returns the existing number for a known name and hands out new numbers from 1.
  EXPECT_EQ(g.getLayer("A", true), 1);
  EXPECT_EQ(g.getLayer("B", true), 2);
  EXPECT_EQ(g.getLayer("A", true), 1);
  EXPECT_EQ(g.countLayers(), 2);
}

TEST_F(Layers, TableStaysSortedByNameWhileNumbersKeepCreationOrder) {
  // Numbers follow creation order while layerTable stays sorted by name, so "a", created second,
  // sits at index 0 with number 2.
  EXPECT_EQ(g.getLayer("b", true), 1);
  EXPECT_EQ(g.getLayer("a", true), 2);
  EXPECT_STREQ(g.layerTable[0].name, "a");
  EXPECT_EQ(g.layerTable[0].number, 2);
  EXPECT_STREQ(g.layerTable[1].name, "b");
  EXPECT_EQ(listNames(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Layers, EmptyOrMissingNameCreatesNothing) {
  EXPECT_EQ(g.getLayer("", true), NoLayer);
  EXPECT_EQ(g.getLayer(nullptr, true), NoLayer);
  EXPECT_EQ(g.countLayers(), 0);
  t.port.setLayerWindow(false);
  // An NGraphic built without the CAD role, with the layer window off, gets NoLayer even for a
  // valid name.
  NGraphic h(t.env);
  EXPECT_EQ(h.getLayer("A", true), NoLayer);
}

TEST_F(Layers, LongNamesAreCutTo16Characters) {
  const char* longName = "ABCDEFGHIJKLMNOPQRST";
  // The name is cut to 16 characters. Looking up the long name again finds the cut entry instead
  // of making a second one.
  int n = g.getLayer(longName, false);
  EXPECT_STREQ(g.layerName(n), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(g.getLayer(longName, false), n);
  EXPECT_EQ(g.layerNumber(longName), n);
  EXPECT_EQ(g.countLayers(), 1);
}

TEST_F(Layers, RemovingFreesTheNumberForReuse) {
  g.getLayer("A", true);
  g.getLayer("B", true);
  // Removing number 1 frees it: the table closes up, and the next new layer "C" takes number 1
  // again. Unknown numbers are refused.
  EXPECT_TRUE(g.removeLayer(1));
  EXPECT_STREQ(g.layerTable[0].name, "B");
  EXPECT_EQ(g.countLayers(), 1);
  EXPECT_EQ(g.getLayer("C", true), 1);
  EXPECT_FALSE(g.removeLayer(99));
  EXPECT_TRUE(g.removeLayerNamed("B"));
  EXPECT_EQ(g.layerNumber("B"), NoLayer);
}

TEST_F(Layers, RenameResorts) {
  g.getLayer("A", true);
  g.getLayer("B", true);
  // Renaming keeps the number but re-sorts the table, so "Z" moves after "B". renameLayerNamed
  // also cuts the new name to 16 characters.
  EXPECT_TRUE(g.renameLayer(1, "Z"));
  EXPECT_STREQ(g.layerTable[0].name, "B");
  EXPECT_STREQ(g.layerTable[1].name, "Z");
  EXPECT_EQ(g.layerNumber("Z"), 1);
  EXPECT_TRUE(g.renameLayerNamed("B", "0123456789abcdefXYZ"));
  EXPECT_STREQ(g.layerName(2), "0123456789abcdef");
  EXPECT_FALSE(g.renameLayer(50, "X"));
}

TEST_F(Layers, ShownQueriesAndUnknownNumbers) {
  int a = g.getLayer("A", true);
  EXPECT_TRUE(g.layerShown(a));
  // An unknown number is not shown and has no name.
  EXPECT_FALSE(g.layerShown(200));
  EXPECT_EQ(g.layerName(200), nullptr);
}

TEST_F(Layers, ActualLayerFollowsNameFieldOnlyWhenDirty) {
  // Without layerDirty no layer is made yet. Once layerDirty is set, the call with true creates a
  // layer named "default".
  EXPECT_EQ(g.actualLayerNumber(false), NoLayer);
  g.layerDirty = 1;
  int d = g.actualLayerNumber(true);
  EXPECT_STREQ(g.layerName(d), "default");
  t.port.layers().setNameField("0123456789abcdefgh");  // the field holds at most 15 characters
  EXPECT_EQ(g.actualLayerNumber(true), d);           // not dirty: cached
  g.layerDirty = 1;
  // Dirty again, the name field is read, and only its first 15 characters become the layer name.
  int f = g.actualLayerNumber(true);
  EXPECT_STREQ(g.layerName(f), "0123456789abcde");
}

TEST_F(Layers, VisibilityFollowsTheListTicks) {
  // The setup makes three elements: a tagged line on A, a line on B, and a line on B marked
  // deleted.
  g.allocElements(8);
  t.port.layers().setNameField("A");
  g.newElement();
  g.addLine(0, 0, 1, 1);
  g.lastElement().flags |= TAGGED;
  t.port.layers().setNameField("B");
  // Setting layerDirty makes the next element pick up the new name field, B.
  g.layerDirty = 1;
  g.newElement();
  g.addLine(0, 0, 2, 2);
  g.newElement();
  g.addLine(0, 0, 3, 3);
  g.lastElement().flags = (g.lastElement().flags & ~VISIBLE) | UNDO;  // deleted: never shown

  // Unchanged ticks: nothing happens.
  EXPECT_FALSE(g.applyLayerVisibility(false));

  t.port.layers().setTicked(0, false);  // layer A
  // Unticking A hides its element and clears its tag, while B's element stays visible.
  EXPECT_TRUE(g.applyLayerVisibility(false));
  EXPECT_FALSE(g.el(0).flags & (VISIBLE | TAGGED));
  EXPECT_TRUE(g.el(1).flags & VISIBLE);
  EXPECT_FALSE(g.layerShown(g.el(0).Layernumber));

  t.port.layers().setTicked(0, true);
  t.port.layers().setTicked(1, false);
  EXPECT_TRUE(g.applyLayerVisibility(false));
  EXPECT_TRUE(g.el(0).flags & VISIBLE);
  EXPECT_FALSE(g.el(0).flags & TAGGED);  // the tag is gone for good
  EXPECT_FALSE(g.el(1).flags & VISIBLE);
  EXPECT_FALSE(g.el(2).flags & VISIBLE);

  // A new element on a hidden layer is not visible.
  g.newElement();
  NElement e;
  e.setPoint(1, 1, 0);
  // The new point goes to the current layer B, which is unticked.
  g.addElement(e, true);
  EXPECT_FALSE(g.lastElement().flags & VISIBLE);
}

TEST_F(Layers, ResetEmptiesTableListAndNameField) {
  g.getLayer("A", true);
  t.port.layers().setNameField("A");
  // Resetting clears the table, the list and the name field, and leaves every table slot with
  // number 0.
  g.resetLayers();
  EXPECT_EQ(g.countLayers(), 0);
  EXPECT_TRUE(t.port.layers().items().empty());
  EXPECT_EQ(t.port.layers().nameField(), "");
  for (const NLayer& l : g.layerTable) EXPECT_EQ(l.number, 0);
}

TEST_F(Layers, At254LayersNoMoreAreCreated) {
  // Numbers run from 1 to 254; the 255th name is refused with NoLayer and the count stays at 254.
  for (int i = 0; i < 254; ++i) {
    std::string name = "L" + std::to_string(i);
    ASSERT_EQ(g.getLayer(name.c_str(), false), i + 1);
  }
  EXPECT_EQ(g.countLayers(), 254);
  EXPECT_EQ(g.getLayer("one too many", false), NoLayer);
  EXPECT_EQ(g.countLayers(), 254);
}

}  // namespace

