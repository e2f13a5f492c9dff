// "Convert text in elements": selected texts become their strokes in one undo step.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fonts/ntext.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

class Convert : public ::testing::Test {
 protected:
  TestEnv t;
  std::unique_ptr<NGraphic> store;
  NGraphic& g() { return *store; }

  void SetUp() override {
    // A: two strokes; E: a stroke and an item of an unknown kind.
    t.home.write("fonts/oFONT0.DAT", "test [A] 2 L 0,0,6,0 LT 6,9 [E] 2 Q L 0,0,1,0 [?] 1 Q");
    t.home.write("fonts/oFONT1.DAT", "other [A] 1 A 2,2,2,0,180");
    store = std::make_unique<NGraphic>(t.env, NGraphic::RoleCad);
  }

  // Adds a text on the named layer; returns its index.
  int addText(const std::string& s, const char* layer, bool tagged, int font = 0) {
    t.port.layers().setNameField(layer);
    g().layerDirty = 1;
    int i = g().newElement();
    g().addText(10, 20, font, s.c_str(), static_cast<int>(s.size()) + 1, 0, 9, 30, 0, 2, 3, 14);
    if (tagged) g().el(i).flags |= TAGGED;
    return i;
  }
  int visibleOn(int layer) {
    int n = 0;
    for (int i = 0; i < g().elCount; ++i)
      if ((g().el(i).flags & VISIBLE) && g().el(i).Layernumber == layer) ++n;
    return n;
  }
};

TEST_F(Convert, TaggedTextBecomesItsStrokesAndOneUndoBringsItBack) {
  int kept = addText("AA", "other", false);
  int text = addText("AAAAA", "engrave", true);
  const int layer = g().el(text).Layernumber;
  std::vector<NElement> expected = TextStrokes(g().el(text));
  ASSERT_EQ(expected.size(), 10u);
  // New elements would land on the current layer; the strokes must not.
  t.port.layers().setNameField("other");
  g().layerDirty = 1;
  g().newUndoStep();  // the texts were drawn in a step of their own
  const int before = g().elCount;
  const std::uint8_t step = g().nextP;

  ConvertTexts(g(), nullptr);
  g().newUndoStep();

  ASSERT_EQ(g().elCount, before + 10);
  for (int i = before; i < g().elCount; ++i) {
    SCOPED_TRACE(i);
    const NElement& e = g().el(i);
    EXPECT_EQ(e.flags, VISIBLE | LINE);
    EXPECT_EQ(e.Layernumber, layer);
    EXPECT_EQ(e.unumC, step);
    EXPECT_TRUE(e.equals(&expected[static_cast<std::size_t>(i - before)]));
  }
  const NElement& gone = g().el(text);
  EXPECT_EQ(gone.flags & (VISIBLE | TAGGED | UNDO), UNDO);
  EXPECT_EQ(gone.unumD, step);
  EXPECT_TRUE(g().el(kept).has(VISIBLE));
  EXPECT_EQ(visibleOn(layer), 10);

  g().undo(nullptr);
  EXPECT_EQ(g().el(text).flags & (VISIBLE | UNDO), VISIBLE);
  EXPECT_EQ(visibleOn(layer), 1);
  for (int i = before; i < g().elCount; ++i) EXPECT_TRUE(g().el(i).has(UNDO));
}

TEST_F(Convert, WhatIsLeftAlone) {
  int untagged = addText("AA", "a", false);
  int nothing = addText("xyz", "a", true);   // no glyphs
  int empty = addText("??", "a", true);      // glyphs of no kind only
  int hidden = addText("AA", "a", true);
  g().el(hidden).flags &= ~VISIBLE;
  int line = g().newElement();
  g().addLine(0, 0, 1, 1);
  g().el(line).flags |= TAGGED;
  const int before = g().elCount;

  ConvertTexts(g(), nullptr);

  EXPECT_EQ(g().elCount, before);
  for (int i : {untagged, nothing, empty, line}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(g().el(i).has(VISIBLE));
    EXPECT_FALSE(g().el(i).has(UNDO));
  }
  EXPECT_FALSE(g().el(hidden).has(UNDO));
}

TEST_F(Convert, RecordsOfNoKindAreNotAdded) {
  int text = addText("EAE", "a", true);
  const int before = g().elCount;
  ConvertTexts(g(), nullptr);
  // E's unknown item gives no element: 1 + 2 + 1 strokes.
  ASSERT_EQ(g().elCount, before + 4);
  for (int i = before; i < g().elCount; ++i) EXPECT_EQ(g().el(i).typeCode(), static_cast<int>(LINE));
  EXPECT_TRUE(g().el(text).has(UNDO));
}

TEST_F(Convert, ArcsOfTheSecondFontAndOneReservationForAllTexts) {
  addText(std::string(700, 'A'), "a", true, 1);
  addText(std::string(700, 'A'), "b", true, 1);
  ConvertTexts(g(), nullptr);
  // 1400 arcs behind the two texts, in an array grown once to exactly that size.
  EXPECT_EQ(g().elCount, 1402);
  EXPECT_EQ(g().elCapacity, 1402);
  EXPECT_EQ(g().el(2).typeCode(), static_cast<int>(ARC));
  EXPECT_EQ(g().el(1401).typeCode(), static_cast<int>(ARC));
}

TEST_F(Convert, StoreWithoutElements) {
  ConvertTexts(g(), nullptr);
  EXPECT_EQ(g().elCount, -1);
}

}  // namespace
