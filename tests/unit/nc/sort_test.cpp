#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "nc/ncsort.h"
#include "nctest.h"

namespace {

// "x1,y1>x2,y2" of every element, with b for CONTBEG and e for CONTEND.
std::string describe(const NGraphic& g) {
  std::string s;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g,%g>%g,%g%s%s ", e.x1, e.y1, e.x2, e.y2,
                  (e.flags & CONTBEG) ? "b" : "", (e.flags & CONTEND) ? "e" : "");
    s += buf;
  }
  if (!s.empty()) s.pop_back();
  return s;
}

class Sort : public NcTest {
 protected:
  Sort() { nc.tolerance = 0.01f; }
  void square(float x, float y, float side, int layer = 0) {
    line(x, y, x + side, y, layer);
    line(x + side, y, x + side, y + side, layer);
    line(x + side, y + side, x, y + side, layer);
    line(x, y + side, x, y, layer);
  }
};

TEST_F(Sort, ScrambledSquareBecomesOneClosedContour) {
  line(10, 10, 0, 10);  // top, drawn leftwards
  line(10, 0, 0, 0);    // bottom, drawn leftwards
  line(0, 10, 0, 0);    // left
  line(10, 0, 10, 10);  // right
  ASSERT_TRUE(SortByContours(nc, store, false));
  EXPECT_EQ(nc.contourCount, 1);
  EXPECT_EQ(describe(store), "10,10>0,10be 0,10>0,0be 0,0>10,0be 10,0>10,10be");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(store.el(i).Contour, 0);
}

TEST_F(Sort, OpenChainSeededInTheMiddle) {
  line(10, 0, 20, 5);  // the middle element comes first
  line(30, 5, 20, 5);  // the last one, drawn backwards
  line(0, 0, 10, 0);
  ASSERT_TRUE(SortByContours(nc, store, false));
  EXPECT_EQ(nc.contourCount, 1);
  EXPECT_EQ(describe(store), "30,5>20,5b 20,5>10,0 10,0>0,0e");
}

TEST_F(Sort, ToleranceEdges) {
  struct Case {
    const char* name;
    float gap;
    int contours;
  } cases[] = {{"half a Tolerance apart: chained", 0.005f, 1},
               {"two Tolerances apart: not chained", 0.02f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.allocElements(0);
    line(0, 0, 10, 0);
    line(10 + c.gap, 0, 20, 0);
    ASSERT_TRUE(SortByContours(nc, store, false));
    EXPECT_EQ(nc.contourCount, c.contours);
  }
}

TEST_F(Sort, ByLayerNeverJoinsAcrossLayers) {
  line(0, 0, 10, 0, 2);
  line(5, 5, 6, 6, 1);
  line(10, 0, 20, 0, 1);
  ASSERT_TRUE(SortByContours(nc, store, false));
  EXPECT_EQ(nc.contourCount, 2);
  store.allocElements(0);
  line(0, 0, 10, 0, 2);
  line(5, 5, 6, 6, 1);
  line(10, 0, 20, 0, 1);
  ASSERT_TRUE(SortByContours(nc, store, true));
  EXPECT_EQ(nc.contourCount, 3);
  // Built layer number by layer number, layer 1 first; an open chain is turned round before it
  // grows on from its seed's start, so a lone element ends up reversed.
  EXPECT_EQ(describe(store), "6,6>5,5be 20,0>10,0be 10,0>0,0be");
}

TEST_F(Sort, ByWayEntersAtTheNearestPoint) {
  line(20, 20, 10, 20);  // a square that starts far from the origin
  line(10, 20, 10, 10);
  line(10, 10, 20, 10);
  line(20, 10, 20, 20);
  line(30, 0, 5, 0);  // an open line whose end is nearest to the origin
  ASSERT_TRUE(SortByContours(nc, store, false));
  ASSERT_TRUE(SortByWay(nc, store, false));
  // From (30, 0) the vertex (20, 10) is nearest: the end of the third square side and the start
  // of the fourth tie, and the earlier element wins, so the square is run backwards from there.
  EXPECT_EQ(describe(store),
            "5,0>30,0be 20,10>10,10be 10,10>10,20be 10,20>20,20be 20,20>20,10be");
  store.allocElements(0);
  line(20, 20, 10, 20);
  line(10, 20, 10, 10);
  line(10, 10, 20, 10);
  line(20, 10, 20, 20);
  ASSERT_TRUE(SortByContours(nc, store, false));
  ASSERT_TRUE(SortByWay(nc, store, false));
  EXPECT_EQ(describe(store), "10,10>10,20be 10,20>20,20be 20,20>20,10be 20,10>10,10be");
  // Chaining puts the element that ends at a vertex before the one that starts there, except at
  // the seed's start: drawn from (10, 10), the square is entered forwards there.
  store.allocElements(0);
  line(10, 10, 20, 10);
  line(20, 10, 20, 20);
  line(20, 20, 10, 20);
  line(10, 20, 10, 10);
  ASSERT_TRUE(SortByContours(nc, store, false));
  ASSERT_TRUE(SortByWay(nc, store, false));
  EXPECT_EQ(describe(store), "10,10>20,10be 20,10>20,20be 20,20>10,20be 10,20>10,10be");
  for (int i = 0; i < store.elCount; ++i) EXPECT_FALSE(store.el(i).flags & CONV);
}

TEST_F(Sort, BySizeCutsInnerContoursFirst) {
  square(0, 0, 100);
  square(40, 40, 10);
  square(200, 0, 10);
  ASSERT_TRUE(SortByContours(nc, store, false));
  ASSERT_TRUE(SortBySize(nc, store));
  // The small square inside comes first, then the big one; the lone square far away last.
  EXPECT_EQ(describe(store).substr(0, 24), "40,40>50,40be 50,40>50,5");
  EXPECT_EQ(store.el(4).x1, 0.0f);
  EXPECT_EQ(store.el(8).x1, 200.0f);
  ASSERT_EQ(nc.contours.size(), 3u);
  EXPECT_EQ(nc.contours[0].xmax, 100000);

  // Overlapping squares of which neither box holds the other: by distance alone.
  store.allocElements(0);
  square(50, 0, 100);
  square(0, 40, 100);
  ASSERT_TRUE(SortByContours(nc, store, false));
  ASSERT_TRUE(SortBySize(nc, store));
  EXPECT_EQ(store.el(0).x1, 0.0f);
  EXPECT_EQ(store.el(0).y1, 40.0f);
  EXPECT_EQ(store.el(4).x1, 50.0f);
}

TEST_F(Sort, ByLayersFollowsTheLayerTable) {
  int b = store.getLayer("b", true);
  int a = store.getLayer("a", true);
  line(0, 0, 1, 0, b);
  line(1, 0, 2, 0, a);
  line(2, 0, 3, 0, b);
  line(3, 0, 4, 0, a);
  ASSERT_TRUE(SortByLayers(nc, store));
  // Layer a stands first in the table; within a layer the elements keep their order.
  EXPECT_EQ(describe(store), "1,0>2,0 3,0>4,0 0,0>1,0 2,0>3,0");
}

TEST_F(Sort, DirectionOfContours) {
  struct Case {
    const char* name;
    char direction;
    bool counterClockwise;  // the square as drawn
    const char* expected;
  } cases[] = {
      {"ccw square made clockwise, same start", '2', true,
       "0,0>0,10be 0,10>10,10be 10,10>10,0be 10,0>0,0be"},
      {"ccw square left as it is", '3', true, "0,0>10,0be 10,0>10,10be 10,10>0,10be 0,10>0,0be"},
      {"cw square made counter-clockwise", '3', false,
       "0,0>10,0be 10,0>10,10be 10,10>0,10be 0,10>0,0be"},
      {"cw square left as it is", '2', false, "0,0>0,10be 0,10>10,10be 10,10>10,0be 10,0>0,0be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.allocElements(0);
    if (c.counterClockwise) {
      square(0, 0, 10);
    } else {
      line(0, 0, 0, 10);
      line(0, 10, 10, 10);
      line(10, 10, 10, 0);
      line(10, 0, 0, 0);
    }
    ASSERT_TRUE(SortByContours(nc, store, false));
    ASSERT_TRUE(SortByDirection(nc, store, c.direction));
    EXPECT_EQ(describe(store), c.expected);
  }
}

TEST_F(Sort, DirectionOfShortContours) {
  circle(0, 0, 5, false);
  ASSERT_TRUE(SortByContours(nc, store, false));
  ASSERT_TRUE(SortByDirection(nc, store, '2'));
  EXPECT_TRUE(store.el(0).flags & REVERSED);
  ASSERT_TRUE(SortByDirection(nc, store, '3'));
  EXPECT_FALSE(store.el(0).flags & REVERSED);

  // A line and an arc keep their sense.
  store.allocElements(0);
  line(0, 0, 10, 0);
  arc(15, 0, 5, 180, 0, true);
  ASSERT_TRUE(SortByContours(nc, store, false));
  std::string before = describe(store);
  ASSERT_TRUE(SortByDirection(nc, store, '3'));
  EXPECT_EQ(describe(store), before);

  // s: the longer end element first.
  store.allocElements(0);
  line(0, 0, 1, 0);
  line(1, 0, 11, 0);
  ASSERT_TRUE(SortByContours(nc, store, false));
  ASSERT_TRUE(SortByDirection(nc, store, 's'));
  EXPECT_EQ(describe(store), "11,0>1,0b 1,0>0,0e");
}

TEST_F(Sort, PipelineLeavesTheSourceAlone) {
  NGraphic source(t.env, NGraphic::RoleCad);
  source.allocElements(0);
  int b = source.getLayer("b", true);
  int a = source.getLayer("a", true);
  auto add = [&](float xa, float ya, float xb, float yb, int layer) {
    source.el(source.newElement()).setLine(xa, ya, xb, yb, layer);
  };
  add(50, 50, 60, 50, b);
  add(0, 0, 10, 0, a);
  add(60, 50, 50, 60, b);
  source.el(source.newElement()).setLine(5, 5, 6, 6, a);
  source.el(source.elCount - 1).flags &= ~VISIBLE;  // hidden: kept, not sorted in
  std::string original = describe(source);

  nc.optimization = true;
  nc.sorting = 'l';
  nc.direction = 'n';
  ASSERT_TRUE(SortGraphic(nc, source, store));
  EXPECT_EQ(describe(source), original);
  ASSERT_EQ(store.elCount, 4);
  EXPECT_EQ(store.el(0).graphic, &store);
  // Layer "a" comes first in the table, so its contour is cut first.
  EXPECT_EQ(describe(store), "0,0>10,0be 50,50>60,50b 60,50>50,60e 5,5>6,6");
}

// Elements on a layer that the table does not know are kept: nothing is lost or doubled.
TEST_F(Sort, ByWayKeepsElementsOfUnknownLayers) {
  store.getLayer("a", true);
  line(0, 0, 1, 0, 1);
  line(5, 0, 6, 0, 77);
  line(2, 0, 3, 0, 1);
  ASSERT_TRUE(SortByContours(nc, store, true));
  ASSERT_TRUE(SortByWay(nc, store, true));
  EXPECT_EQ(store.elCount, 3);
  EXPECT_EQ(describe(store), "0,0>1,0be 2,0>3,0be 6,0>5,0be");
}

TEST_F(Sort, EscapeCancelsWhenConfirmed) {
  square(0, 0, 10);
  square(20, 0, 10);
  t.port.escapeAfter = 0;
  t.port.boxAnswers.assign(50, NBox::AnsNo);
  ASSERT_TRUE(SortByContoursReference(nc, store, false));  // No: the pass goes on
  std::string sorted = describe(store);
  t.port.escapePolls = 0;
  t.port.boxAnswers = {NBox::AnsNo, NBox::AnsYes};
  t.port.boxes.clear();
  EXPECT_FALSE(SortByWayReference(nc, store, false));
  EXPECT_EQ(describe(store), sorted);  // the way pass leaves the array as it was
  ASSERT_EQ(t.port.boxes.size(), 2u);
  EXPECT_EQ(t.port.boxes[0].type, NBox::YesNo | NBox::IconQuestion);
}

// The indexed passes poll less often (every ncsort::EscapeEvery steps, from the first one), and
// a confirmed Escape stops them the same way: false, the way and size passes leaving the array as
// it was, the contour pass with every element still there.
TEST_F(Sort, IndexedPassesCancelWhenConfirmed) {
  for (int k = 0; k < 30; ++k) square(15.0f * static_cast<float>(k), 0, 10);
  t.port.escapeAfter = 0;
  t.port.boxAnswers = {NBox::AnsYes};
  EXPECT_FALSE(SortByContours(nc, store, false));
  EXPECT_EQ(t.port.boxes.size(), 1u);
  EXPECT_EQ(store.elCount, 120);
  std::vector<std::string> after;
  for (int i = 0; i < store.elCount; ++i) {
    const NElement& e = store.el(i);
    // Reversed or not, each element is one of the squares' sides.
    std::string a = std::to_string(e.x1) + "," + std::to_string(e.y1);
    std::string b = std::to_string(e.x2) + "," + std::to_string(e.y2);
    after.push_back(std::min(a, b) + " " + std::max(a, b));
  }
  std::sort(after.begin(), after.end());
  EXPECT_EQ(std::adjacent_find(after.begin(), after.end()), after.end());  // none doubled

  t.port.boxAnswers = {NBox::AnsNo};
  t.port.boxes.clear();
  ASSERT_TRUE(SortByContours(nc, store, false));
  ASSERT_EQ(nc.contourCount, 30);
  const std::string sorted = describe(store);
  for (bool size : {false, true}) {
    SCOPED_TRACE(size ? "size" : "way");
    t.port.escapePolls = 0;
    t.port.boxAnswers = {NBox::AnsYes};
    EXPECT_FALSE(size ? SortBySize(nc, store) : SortByWay(nc, store, false));
    EXPECT_EQ(describe(store), sorted);
    for (int i = 0; i < store.elCount; ++i) EXPECT_FALSE(store.el(i).flags & CONV);
  }
}

}  // namespace
