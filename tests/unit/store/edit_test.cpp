/*
 * Tests of the editing operations of a CAD store: tagged move, rotate, scale, mirror and their
 * combinations, delete, trim, split, fillet, chamfer, stretch, layer change and moving the origin.
 * Most edits change nothing in place; the originals are marked deleted in the current undo step
 * (flag UNDO, unumD) and the results are appended as new elements, so the tests read results at
 * indices past the originals and check that undo restores the visible set. Drawing goes to an
 * NRecordDc whose log the tests search. The usual order is add elements, newUndoStep, tag,
 * dragTagged, edit, newUndoStep, undo.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "store/ngraphic.h"
#include "store/nmath.h"
#include "testhome.h"

namespace {

class Edit : public ::testing::Test {
 protected:
  TestEnv t;
  NGraphic g{t.env, NGraphic::RoleCad};
  NRecordDc dc;

  // newElement returns the index that the following add fills, so the tests can refer to elements
  // by the numbers these helpers return.
  int addLine(float xa, float ya, float xb, float yb) {
    int i = g.newElement();
    g.addLine(xa, ya, xb, yb);
    return i;
  }
  int addArc(float cx, float cy, float r, float a1, float a2, bool reversed = false) {
    int i = g.newElement();
    // The arc is built as a separate element and then added, since the store offers no add call
    // for arcs here.
    NElement e;
    e.setArc(cx, cy, r, a1, a2, reversed, 0);
    g.addElement(e, true);
    return i;
  }
  int addCircle(float cx, float cy, float r) {
    int i = g.newElement();
    g.addCircle(cx, cy, r, 0, 360, false);
    return i;
  }
  // Makes new elements go to the layer of that name.
  void useLayer(const char* name) {
    // Raising layerDirty next to the new name makes the next added element take up that layer.
    t.port.layers().setNameField(name);
    g.layerDirty = 1;
  }
  // Indices of the visible elements, in order.
  std::vector<int> visible() const {
    std::vector<int> v;
    for (int i = 0; i < g.elCount; ++i)
      if (g.el(i).flags & VISIBLE) v.push_back(i);
    return v;
  }
  // Requires at least one element in the store.
  const NElement& last() const { return g.el(g.elCount - 1); }
  void tagAll() {
    for (int i = 0; i < g.elCount; ++i)
      if (g.el(i).flags & VISIBLE) g.el(i).tag();
  }
};

// A tolerance of 1e-4 absorbs the float error of rotations and arc end points.
void expectEnds(const NElement& e, float xa, float ya, float xb, float yb) {
  EXPECT_NEAR(e.x1, xa, 1e-4);
  EXPECT_NEAR(e.y1, ya, 1e-4);
  EXPECT_NEAR(e.x2, xb, 1e-4);
  EXPECT_NEAR(e.y2, yb, 1e-4);
}

// ---- tagged transforms

TEST_F(Edit, MoveInPlaceThenUndo) {
  int l = addLine(0, 0, 10, 0);
  // Closing the step before the edit lets one undo take back exactly the edit.
  g.newUndoStep();
  int base = g.layerNumber("default");
  useLayer("moved");
  g.el(l).tag();
  g.dragTagged(2, 3);
  // No copies means a move in place: (0,0)-(10,0) shifted by (5,0) becomes the new element
  // (5,0)-(15,0) at index 1, and the original is marked deleted.
  g.moveTagged(&dc, 0, 5, 0, 2, 3);
  ASSERT_EQ(g.elCount, 2);
  EXPECT_TRUE(g.el(l).flags & UNDO);
  // Deletion of the original and creation of the copy share the step number nextP, which is what
  // lets undo swap them back.
  EXPECT_EQ(g.el(l).unumD, g.nextP);
  const NElement& c = g.el(1);
  expectEnds(c, 5, 0, 15, 0);
  // Moved in place, the element keeps its own layer, whatever layer new elements go to.
  EXPECT_EQ(c.Layernumber, base);
  EXPECT_EQ(c.unumC, g.nextP);
  EXPECT_FALSE(c.flags & TAGGED);
  EXPECT_NE(dc.log().find("pen ffffff"), std::string::npos);
  g.newUndoStep();
  g.undo(&dc);
  EXPECT_EQ(visible(), std::vector<int>{l});
  EXPECT_EQ(g.el(l).Layernumber, base);
}

TEST_F(Edit, MoveCopies) {
  int l = addLine(0, 0, 10, 0);
  g.newUndoStep();
  g.el(l).tag();
  g.dragTagged(0, 0);
  // Three copies, copy i shifted by i times (5,1): copy 2 runs from (10,2) to (20,2); the original
  // stays visible.
  g.moveTagged(&dc, 3, 5, 1, 0, 0);
  EXPECT_EQ(visible(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(g.el(l).flags & TAGGED);  // the originals stay selected
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    expectEnds(g.el(i), 5.0f * i, 1.0f * i, 10 + 5.0f * i, 1.0f * i);
    EXPECT_FALSE(g.el(i).flags & TAGGED);
  }
}

TEST_F(Edit, TransformCopiesByKind) {
  struct Case {
    const char* name;
    int n;
    int copies;
  } cases[] = {{"rotate_two", 2, 2}, {"scale_two", 2, 2}, {"mirror_five_gives_one", 5, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestEnv te;
    // A fresh environment and store per case keep the element indices starting at 0.
    NGraphic s(te.env, NGraphic::RoleCad);
    s.newElement();
    s.addLine(1, 0, 2, 0);
    s.newUndoStep();
    s.el(0).tag();
    s.dragTagged(0, 0);
    std::string name = c.name;
    if (name == "rotate_two") {
      // Copy i turns by i times 90 about the origin: (1,0)-(2,0) goes to (0,1)-(0,2), then to
      // (-1,0)-(-2,0).
      s.rotateTagged(&dc, c.n, 90, 0, 0);
      expectEnds(s.el(1), 0, 1, 0, 2);
      expectEnds(s.el(2), -1, 0, -2, 0);
    } else if (name == "scale_two") {
      // Copy i scales by 2 to the power i from the origin: factor 2 then 4.
      s.scaleTagged(&dc, c.n, 2, 0, 0);
      expectEnds(s.el(1), 2, 0, 4, 0);
      expectEnds(s.el(2), 4, 0, 8, 0);
    } else {
      // The axis runs along y = 5, so the line on y = 0 lands on y = 10.
      s.mirrorTagged(&dc, c.n, 0, 5, 10, 5);
      expectEnds(s.el(1), 1, 10, 2, 10);
    }
    EXPECT_EQ(s.elCount, 1 + c.copies);
    EXPECT_TRUE(s.el(0).flags & VISIBLE);
  }
}

TEST_F(Edit, MoveRotateAndRotateRotate) {
  int l = addLine(0, 0, 1, 0);
  g.el(l).tag();
  g.dragTagged(0, 0);
  g.moveRotateTagged(&dc, 2, 90, 10, 0, 0, 0, 0, 0);
  expectEnds(g.el(1), 10, 0, 10, 1);  // moved 10, turned 90 about (10, 0)
  expectEnds(g.el(2), 20, 0, 19, 0);  // moved 20, turned 180 about (20, 0)

  NElement p;
  p.setPoint(11, 0, 0);
  g.newElement();
  g.addElement(p, true);
  for (int i = 0; i < g.elCount; ++i) g.el(i).untag();
  g.lastElement().tag();
  g.dragTagged(0, 0);
  g.rotateRotateTagged(&dc, 1, 90, 90, 0, 0, 10, 0);
  // (11, 0) about (0, 0) to (0, 11); Q carried to (0, 10); then about it to (-1, 10).
  EXPECT_NEAR(last().x1, -1, 1e-4);
  EXPECT_NEAR(last().y1, 10, 1e-4);
}

TEST_F(Edit, TransformsNeedAContextAndARecordForEveryTaggedElement) {
  int l = addLine(0, 0, 10, 0);
  g.el(l).tag();
  g.dragTagged(0, 0);
  // Without a drawing context the move is refused and nothing is appended.
  g.moveTagged(nullptr, 0, 5, 0, 0, 0);
  EXPECT_EQ(g.elCount, 1);
  g.clearDrag();
  g.moveTagged(&dc, 0, 5, 0, 0, 0);  // without records the originals would be lost
  EXPECT_EQ(visible(), std::vector<int>{l});
  EXPECT_EQ(g.elCount, 1);
  // A store built without a role keeps elCount at -1, and the move leaves it so.
  NGraphic empty(t.env);
  empty.moveTagged(&dc, 1, 1, 1, 0, 0);
  EXPECT_EQ(empty.elCount, -1);
}

// ---- delete, trim, split

TEST_F(Edit, DeleteTaggedAndUndo) {
  int a = addLine(0, 0, 1, 0);
  int b = addLine(0, 1, 1, 1);
  g.newUndoStep();
  g.el(b).tag();
  // The deleted line keeps its index; it is only hidden and stamped with the current step.
  g.deleteTagged(&dc);
  EXPECT_EQ(visible(), std::vector<int>{a});
  EXPECT_EQ(g.el(b).unumD, g.nextP);
  g.newUndoStep();
  g.undo(&dc);
  EXPECT_EQ(visible(), (std::vector<int>{a, b}));
  // With a null context nothing is deleted.
  g.deleteTagged(nullptr);
  EXPECT_EQ(visible(), (std::vector<int>{a, b}));
}

TEST_F(Edit, TrimLineBothWays) {
  int l = addLine(0, 0, 10, 0);
  g.newUndoStep();
  // Keeping the start of (0,0)-(10,0) at the cut (6,0) gives (0,0)-(6,0); the second trim then
  // keeps the end part of that piece, (4,0)-(6,0). Both trims fall in one step, so one undo
  // restores the original.
  g.trimElement(&dc, l, true, 6, 0, 0, 0, 0);
  EXPECT_EQ(visible(), std::vector<int>{1});
  expectEnds(g.el(1), 0, 0, 6, 0);
  g.trimElement(&dc, 1, false, 4, 0, 0, 0, 0);
  expectEnds(last(), 4, 0, 6, 0);
  g.newUndoStep();
  g.undo(&dc);
  EXPECT_EQ(visible(), std::vector<int>{l});
}

TEST_F(Edit, TrimToTheKeptEndDeletesWithoutCopy) {
  int l = addLine(0, 0, 10, 0);
  // Keeping the part before a cut at the start point leaves nothing, so the line is only deleted.
  g.trimElement(&dc, l, true, 0, 0, 0, 0, 0);
  EXPECT_EQ(g.elCount, 1);
  EXPECT_TRUE(g.el(l).flags & UNDO);
}

TEST_F(Edit, TrimArcAndCircle) {
  int a = addArc(0, 0, 5, 0, 90);
  float h = 5 / std::sqrt(2.0f);
  // Keeping the start of a 0 to 90 arc at its 45 degree point leaves an arc ending at 45.
  g.trimElement(&dc, a, true, h, h, 0, 0, 0);
  EXPECT_EQ(last().typeCode(), static_cast<int>(ARC));
  EXPECT_NEAR(last().a2, 45, 1e-3);

  // Cut at the circle's own start point: the circle still becomes the arc that holds angle.
  struct Case {
    const char* name;
    float angle;
    bool reversed;
  } cases[] = {{"short_part", 45, false}, {"long_part", 200, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int ci = addCircle(0, 0, 5);
    g.trimElement(&dc, ci, true, 5, 0, 0, 5, c.angle);
    const NElement& r = last();
    ASSERT_EQ(r.typeCode(), static_cast<int>(ARC));
    EXPECT_FLOAT_EQ(r.a1, 0);
    EXPECT_FLOAT_EQ(r.a2, 90);
    EXPECT_EQ((r.flags & REVERSED) != 0, c.reversed);
    EXPECT_TRUE(g.el(ci).flags & UNDO);
  }
  int ci = addCircle(0, 0, 5);
  int before = g.elCount;
  g.trimElement(&dc, ci, true, 0, 5, 0, 5, 0);  // one cut point: nothing to keep
  EXPECT_EQ(g.elCount, before);
  EXPECT_TRUE(g.el(ci).flags & VISIBLE);
}

TEST_F(Edit, TrimOfInvisibleOrMissingElementDoesNothing) {
  int l = addLine(0, 0, 10, 0);
  g.el(l).flags &= ~VISIBLE;
  g.trimElement(&dc, l, true, 5, 0, 0, 0, 0);
  // Indices past the end and below zero are ignored, and nothing is drawn.
  g.trimElement(&dc, 7, true, 5, 0, 0, 0, 0);
  g.trimElement(&dc, -1, true, 5, 0, 0, 0, 0);
  EXPECT_EQ(g.elCount, 1);
  EXPECT_EQ(dc.log(), "");
}

TEST_F(Edit, SplitLine) {
  int l = addLine(0, 0, 10, 0);
  g.newUndoStep();
  // Splitting at (4,0) replaces the line by two pieces meeting at the cut.
  g.splitElement(&dc, l, 4, 0);
  EXPECT_EQ(visible(), (std::vector<int>{1, 2}));
  expectEnds(g.el(1), 0, 0, 4, 0);
  expectEnds(g.el(2), 4, 0, 10, 0);
  g.newUndoStep();
  g.undo(&dc);
  EXPECT_EQ(visible(), std::vector<int>{l});
}

TEST_F(Edit, SplitRefusedAtEndsAndOffTheElement) {
  int l = addLine(0, 0, 10, 0);
  // Splits at either end, off the line and on a point element are all refused, so only the two
  // original elements exist.
  g.splitElement(&dc, l, 10, 0);
  g.splitElement(&dc, l, 0, 0);
  g.splitElement(&dc, l, 5, 1);
  NElement p;
  p.setPoint(3, 3, 0);
  g.newElement();
  g.addElement(p, true);
  g.splitElement(&dc, 1, 3, 3);
  EXPECT_EQ(g.elCount, 2);
  EXPECT_EQ(visible(), (std::vector<int>{0, 1}));
}

TEST_F(Edit, SplitCircleGivesTwoArcs) {
  int c = addCircle(0, 0, 5);
  // The two arcs meet at the split point (0,5) and together sweep the whole circle.
  g.splitElement(&dc, c, 0, 5);
  ASSERT_EQ(visible(), (std::vector<int>{1, 2}));
  const NElement& a = g.el(1);
  const NElement& b = g.el(2);
  EXPECT_EQ(a.typeCode(), static_cast<int>(ARC));
  EXPECT_EQ(b.typeCode(), static_cast<int>(ARC));
  EXPECT_NEAR(a.x2, 0, 1e-4);
  EXPECT_NEAR(a.y2, 5, 1e-4);
  EXPECT_NEAR(b.x1, 0, 1e-4);
  EXPECT_NEAR(b.y1, 5, 1e-4);
  EXPECT_NEAR(a.arcSweep() + b.arcSweep(), 360, 1e-3);
}

TEST_F(Edit, SplitReversedArc) {
  int a = addArc(0, 0, 5, 90, 0, true);
  float h = 5 / std::sqrt(2.0f);
  // Splitting the clockwise arc from 90 to 0 at its 45 degree point gives two 45 degree halves,
  // and the first keeps the REVERSED flag.
  g.splitElement(&dc, a, h, h);
  ASSERT_EQ(visible(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(g.el(1).flags & REVERSED);
  EXPECT_NEAR(g.el(1).arcSweep(), 45, 1e-3);
  EXPECT_NEAR(g.el(2).arcSweep(), 45, 1e-3);
}

// ---- fillet and chamfer

TEST_F(Edit, FilletTrimsBothLinesAndUndoes) {
  int l1 = addLine(0, 0, 10, 0);
  int l2 = addLine(0, 0, 0, 10);
  g.newUndoStep();
  // The arc's ends (2,0) and (0,2) with a 90 degree sweep put its centre at (2,2) with radius 2,
  // so its middle lies at x = 2 - 2 cos 45 = 2 - sqrt(2). The trimmed lines follow the arc at
  // indices 3 and 4.
  g.filletElements(&dc, 2, l1, l2, false, false, 2, 2, true);
  ASSERT_EQ(visible(), (std::vector<int>{2, 3, 4}));
  const NElement& arc = g.el(2);
  EXPECT_EQ(arc.typeCode(), static_cast<int>(ARC));
  expectEnds(arc, 2, 0, 0, 2);
  EXPECT_NEAR(arc.arcSweep(), 90, 1e-3);  // the short way round the corner
  EXPECT_NEAR(arc.pathMidX(), 2 - std::sqrt(2.0f), 1e-3);
  expectEnds(g.el(3), 2, 0, 10, 0);
  expectEnds(g.el(4), 0, 2, 0, 10);
  g.newUndoStep();
  g.undo(&dc);
  EXPECT_EQ(visible(), (std::vector<int>{l1, l2}));
}

TEST_F(Edit, FilletWithoutTrimAddsOnlyTheArc) {
  int l1 = addLine(0, 0, 10, 0);
  int l2 = addLine(0, 0, 0, 10);
  g.filletElements(&dc, 2, l1, l2, false, false, 2, 2, false);
  EXPECT_EQ(visible(), (std::vector<int>{0, 1, 2}));
}

TEST_F(Edit, FilletKeepsAnElementThatAlreadyEndsAtItsTouchingPoint) {
  int l1 = addLine(2, 0, 10, 0);
  int l2 = addLine(0, 0, 0, 10);
  // The first line already starts at the arc's touching point (2,0), so it stays as it is and only
  // the second is replaced.
  g.filletElements(&dc, 2, l1, l2, false, false, 2, 2, true);
  EXPECT_EQ(visible(), (std::vector<int>{l1, 2, 3}));
  expectEnds(g.el(3), 0, 2, 0, 10);
}

TEST_F(Edit, FilletWhoseCircleMissesChangesNothing) {
  int l1 = addLine(0, 0, 10, 0);
  int l2 = addLine(0, 0, 0, 10);
  // Nothing is appended or hidden when the fillet cannot be made.
  g.filletElements(&dc, 1, l1, l2, false, false, 5, 5, true);
  EXPECT_EQ(g.elCount, 2);
  EXPECT_EQ(visible(), (std::vector<int>{l1, l2}));
}

TEST_F(Edit, ChamferTrimsAndUndoes) {
  int l1 = addLine(-5, 0, 10, 0);  // runs past the corner
  int l2 = addLine(0, 0, 0, 10);
  g.newUndoStep();
  // Distances 2 and 3 from the corner give the chamfer (2,0)-(0,3); the first line loses its part
  // beyond the corner too, ending as (2,0)-(10,0).
  g.chamferElements(&dc, 2, 3, l1, l2, false, false, 0, 0, true);
  ASSERT_EQ(visible(), (std::vector<int>{2, 3, 4}));
  expectEnds(g.el(2), 2, 0, 0, 3);
  expectEnds(g.el(3), 2, 0, 10, 0);
  expectEnds(g.el(4), 0, 3, 0, 10);
  g.newUndoStep();
  g.undo(&dc);
  EXPECT_EQ(visible(), (std::vector<int>{l1, l2}));
}

TEST_F(Edit, ChamferWithoutTrimAndOfAnArc) {
  int l1 = addLine(0, 0, 10, 0);
  int a = addArc(0, 5, 5, 270, 180, true);  // from the corner (0, 0) clockwise up to (-5, 5)
  // The second distance, 5 pi / 2, is the length of the quarter arc of radius 5, so the chamfer
  // reaches the arc's far end (-5,5).
  g.chamferElements(&dc, 2, 3.1415927f * 5 / 2, l1, a, false, false, 0, 0, false);
  EXPECT_EQ(visible(), (std::vector<int>{0, 1, 2}));
  expectEnds(last(), 2, 0, -5, 5);
}

// ---- stretch, change layer, move origin

TEST_F(Edit, StretchMovesSelectedEnds) {
  int l = addLine(0, 0, 10, 0);
  int a = addArc(20, 0, 1, 0, 90);
  g.newUndoStep();
  g.dragStretch(9, 0, 8, -5, 25, 5);  // the line's end and the whole arc
  EXPECT_EQ(g.dragCount, 2);
  // The stretch by (0,5) moves only the selected line end, (10,0) to (10,5), and the whole arc,
  // centre (20,0) to (20,5); the copies lose the end-selection flags.
  g.stretchTagged(&dc, 0, 5, 9, 0);
  ASSERT_EQ(visible(), (std::vector<int>{2, 3}));
  expectEnds(g.el(2), 0, 0, 10, 5);
  EXPECT_FALSE(g.el(2).flags & (TAGGED1 | TAGGED2));
  EXPECT_FLOAT_EQ(g.el(3).cx, 20);
  EXPECT_FLOAT_EQ(g.el(3).cy, 5);
  EXPECT_NEAR(g.el(3).y1, 5, 1e-5);
  g.newUndoStep();
  g.undo(&dc);
  EXPECT_EQ(visible(), (std::vector<int>{l, a}));
}

TEST(EditText, StretchMovesATextWhole) {
  TestEnv t{true};  // with the shipped fonts, so that the text has an extent
  NGraphic g(t.env, NGraphic::RoleCad);
  NRecordDc dc;
  NElement text;
  text.setText(1, 1, 0, "ab", 3, 0, 5, 0, 0, 1.5f, 3, 7, 0);
  g.newElement();
  g.addElement(text, true);
  // The box holds the whole text, so both end flags are set; the drag record keeps x1 relative to
  // the point (10,10): 1 - 10 = -9.
  g.dragStretch(10, 10, -50, -50, 50, 50);
  ASSERT_EQ(g.el(0).flags & (TAGGED1 | TAGGED2), TAGGED1 | TAGGED2);
  ASSERT_EQ(g.dragCount, 1);
  EXPECT_FLOAT_EQ(g.dragEl(0).x1, -9);
  EXPECT_FLOAT_EQ(g.dragEl(0).x2, 1.5f);  // the spacing is no end point
  // A stretch by (4,2) moves the text from (1,1) to (5,3), while x2 and y2 keep the spacing and
  // height.
  g.stretchTagged(&dc, 4, 2, 10, 10);
  const NElement& moved = g.el(g.elCount - 1);
  EXPECT_FLOAT_EQ(moved.x1, 5);
  EXPECT_FLOAT_EQ(moved.y1, 3);
  EXPECT_FLOAT_EQ(moved.x2, 1.5f);  // spacing
  EXPECT_FLOAT_EQ(moved.y2, 5);     // height
  EXPECT_STREQ(moved.text.get(), "ab");
}

TEST_F(Edit, ChangeLayerAndUndo) {
  int a = addLine(0, 0, 1, 0);
  int b = addLine(0, 1, 1, 1);
  g.newUndoStep();
  int base = g.layerNumber("default");
  g.el(a).tag();
  g.dragTagged(0, 0);
  // The named layer is created, becomes the current layer, and the line's replacement is appended
  // on it.
  g.changeLayerTagged(&dc, "Holes");
  int holes = g.layerNumber("Holes");
  ASSERT_NE(holes, NoLayer);
  EXPECT_EQ(g.actualLayer, holes);
  ASSERT_EQ(visible(), (std::vector<int>{b, 2}));
  EXPECT_EQ(g.el(2).Layernumber, holes);
  expectEnds(g.el(2), 0, 0, 1, 0);
  g.newUndoStep();
  g.undo(&dc);
  EXPECT_EQ(visible(), (std::vector<int>{a, b}));
  EXPECT_EQ(g.el(a).Layernumber, base);
}

TEST_F(Edit, ChangeLayerWithoutLayerWindowDoesNothing) {
  int a = addLine(0, 0, 1, 0);
  g.el(a).tag();
  g.dragTagged(0, 0);
  // With no layer list the change is refused.
  g.setLayerList(nullptr);
  g.changeLayerTagged(&dc, "Holes");
  EXPECT_EQ(visible(), std::vector<int>{a});
  EXPECT_EQ(g.elCount, 1);
}

TEST_F(Edit, MoveOriginKeepsLayersAndThePicture) {
  useLayer("one");
  addLine(3, 4, 10, 4);
  useLayer("two");
  addLine(3, 4, 3, 9);
  g.newUndoStep();
  g.zoom = 2;
  g.offsetX = 100;
  g.offsetY = 50;
  // The pixel of world (10,4) before the move; after it, the same pixel must show the new
  // coordinate (6.5,0).
  int sx = g.worldToScreenX(10), sy = g.worldToScreenY(4);
  tagAll();
  g.dragTagged(3.5f, 4);
  // Every coordinate loses (3.5,4): (3,4)-(10,4) becomes (-0.5,0)-(6.5,0). With zoom 2 and y
  // upward the offsets become 100 + 3.5 * 2 = 107 and 50 - 4 * 2 = 42.
  g.moveOrigin(&dc, 3.5f, 4);
  ASSERT_EQ(visible(), (std::vector<int>{2, 3}));
  expectEnds(g.el(2), -0.5f, 0, 6.5f, 0);
  EXPECT_EQ(g.el(2).Layernumber, g.layerNumber("one"));
  EXPECT_EQ(g.el(3).Layernumber, g.layerNumber("two"));
  EXPECT_FALSE(g.el(2).flags & TAGGED);
  EXPECT_EQ(g.offsetX, 107);
  EXPECT_EQ(g.offsetY, 42);
  // The zero marker is erased at the old origin and drawn at the new one.
  EXPECT_NE(dc.log().find("ellipse 94 44 107 57"), std::string::npos) << dc.log();
  EXPECT_NE(dc.log().find("ellipse 101 36 114 49"), std::string::npos) << dc.log();
  EXPECT_EQ(dc.count("ellipse"), 2);
  EXPECT_EQ(g.worldToScreenX(6.5f), sx);
  EXPECT_EQ(g.worldToScreenY(0), sy);
  g.newUndoStep();
  g.undo(&dc);
  EXPECT_EQ(visible(), (std::vector<int>{0, 1}));
}

// ---- the layers of replaced elements, refused factors, the origin and hidden layers

// Every edit that replaces an element keeps the element's layer; only new copies and the
// joining fillet of elements of different layers go to the layer of new elements.
TEST_F(Edit, ReplacementsKeepTheirLayer) {
  useLayer("part");
  const int a = addLine(0, 0, 10, 0);
  const int b = addLine(10, 0, 10, 10);
  const int c = addLine(20, 0, 30, 0);
  g.newUndoStep();
  const int part = g.layerNumber("part");
  useLayer("other");
  // Layer of the most recently appended element.
  auto newest = [&] { return g.el(g.elCount - 1).Layernumber; };
  g.el(a).tag();
  g.dragTagged(0, 0);
  // A rotation without copies replaces the line, and the replacement keeps "part" although new
  // elements go to "other".
  g.rotateTagged(&dc, 0, 90, 0, 0);
  EXPECT_EQ(newest(), part);
  g.newUndoStep();
  g.trimElement(&dc, c, true, 25, 0, 25, 0, 0);
  EXPECT_EQ(newest(), part);
  g.newUndoStep();
  g.splitElement(&dc, b, 10, 4);
  // Both pieces of a split keep the layer of the split line.
  EXPECT_EQ(g.el(g.elCount - 2).Layernumber, part);
  EXPECT_EQ(newest(), part);
  g.newUndoStep();
  // A copy goes to the layer of new elements.
  g.el(g.elCount - 1).tag();
  g.dragTagged(0, 0);
  g.moveTagged(&dc, 1, 1, 1, 0, 0);
  EXPECT_EQ(newest(), g.layerNumber("other"));
}

TEST_F(Edit, FilletAndChamferOfOneLayerStayOnIt) {
  useLayer("part");
  const int a = addLine(0, 0, 10, 0);
  const int b = addLine(10, 0, 10, 10);
  g.newUndoStep();
  useLayer("other");
  const int before = g.elCount;
  // The fillet appends the arc and both trimmed lines, all on the lines' common layer.
  g.filletElements(&dc, 2, a, b, true, false, 8, 2, true);
  ASSERT_EQ(g.elCount, before + 3);
  for (int i = before; i < g.elCount; ++i) EXPECT_EQ(g.el(i).Layernumber, g.layerNumber("part"));
}

TEST_F(Edit, ScaleByZeroChangesNothing) {
  const int l = addLine(1, 1, 10, 0);
  g.newUndoStep();
  g.el(l).tag();
  g.dragTagged(0, 0);
  const auto rev = g.revision();
  // Factor 0 is refused both in place and with copies; the unchanged revision shows nothing was
  // touched.
  g.scaleTagged(&dc, 0, 0.0f, 5, 5);
  g.scaleTagged(&dc, 2, 0.0f, 5, 5);
  EXPECT_EQ(g.revision(), rev);
  EXPECT_EQ(g.elCount, 1);
  EXPECT_EQ(visible(), std::vector<int>{l});
}

// Moving the origin takes the elements of hidden layers along; they stay hidden and come back
// in place with their layer.
TEST_F(Edit, MoveOriginMovesHiddenLayersToo) {
  useLayer("shown");
  addLine(3, 4, 10, 4);
  useLayer("hidden");
  addLine(3, 4, 3, 9);
  g.newUndoStep();
  // Hide the layer "hidden" (the table is sorted by name: hidden, shown).
  t.port.layers().setTicked(0, false);
  g.applyLayerVisibility(false);
  ASSERT_EQ(visible(), std::vector<int>{0});
  // The hidden element moves with the rest of the drawing.
  g.moveOrigin(&dc, 3, 4);
  g.newUndoStep();
  ASSERT_EQ(g.elCount, 4);
  EXPECT_EQ(visible(), std::vector<int>{2});
  expectEnds(g.el(3), 0, 0, 0, 5);
  EXPECT_EQ(g.el(3).Layernumber, g.layerNumber("hidden"));
  // The moved hidden element is a live element, not a deleted one, so ticking its layer again
  // shows it.
  EXPECT_FALSE(g.el(3).flags & (VISIBLE | UNDO));
  t.port.layers().setTicked(0, true);
  g.applyLayerVisibility(false);
  EXPECT_EQ(visible(), (std::vector<int>{2, 3}));
  // One undo takes back the whole origin move, hidden layer included.
  g.undo(&dc);
  EXPECT_EQ(visible(), (std::vector<int>{0, 1}));
}

// A removed layer's number is not given to a new layer while its deleted elements can come
// back: undoing the deletion puts them on "default", not on the new layer.
TEST_F(Edit, RemovedLayersNumberWaitsForItsElements) {
  useLayer("old");
  const int l = addLine(0, 0, 1, 0);
  g.newUndoStep();
  const int old = g.layerNumber("old");
  g.deleteElement(g.el(l));
  g.newUndoStep();
  // The layer is removed while its deleted element can still be undone, so a new layer must get
  // another number.
  g.removeLayer(old);
  const int fresh = g.getLayer("fresh", true);
  EXPECT_NE(fresh, old);
  g.undo(&dc);
  // The element returns on "default", since its own layer no longer exists.
  EXPECT_EQ(g.el(l).Layernumber, g.layerNumber("default"));
  EXPECT_NE(g.el(l).Layernumber, fresh);
}

}  // namespace
