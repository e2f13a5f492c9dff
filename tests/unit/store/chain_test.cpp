// Toggle chain: the indexed walk gives exactly what the plain passes give (the same elements in
// the same order), on hand-made cases and on seeded random drawings full of branches.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "store/nchain.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

class Chain : public ::testing::Test {
 protected:
  TestEnv t;
  NGraphic g{t.env, NGraphic::RoleCad};
  void line(float xa, float ya, float xb, float yb) {
    g.newElement();
    g.addLine(xa, ya, xb, yb);
  }
  std::vector<int> tagged() const {
    std::vector<int> v;
    for (int i = 0; i < g.elCount; ++i)
      if (g.el(i).flags & TAGGED) v.push_back(i);
    return v;
  }
};

TEST_F(Chain, SquareAndItsNeighbours) {
  // A square drawn out of order, a line leaving a corner, a line touching nothing.
  line(10, 10, 0, 10);   // 0
  line(20, 20, 30, 30);  // 1
  line(0, 0, 10, 0);     // 2
  line(0, 10, 0, 0);     // 3
  line(10, 0, 10, 10);   // 4
  line(10, 10, 15, 15);  // 5 leaves the corner (10, 10)
  // Worked pass by pass: from (0,0)-(10,0) the first pass takes 3 (its end meets (0,0)), 4 and
  // 5 (the open end moves along 4 to (10,10), then along 5); the second pass takes 0.
  EXPECT_EQ(toggleChain(g, 2), (std::vector<int>{2, 3, 4, 5, 0}));
  EXPECT_EQ(tagged(), (std::vector<int>{0, 2, 3, 4, 5}));
  // Untagging from 3: 0, 2 and 4 follow; both open ends then stand at (10,0), so the branch 5
  // stays tagged.
  EXPECT_EQ(toggleChain(g, 3), (std::vector<int>{3, 0, 2, 4}));
  EXPECT_EQ(tagged(), std::vector<int>{5});
  // On an untagged element next to tagged ones only the untagged part is taken.
  for (int i = 0; i < g.elCount; ++i) g.el(i).flags &= ~TAGGED;
  g.el(0).flags |= TAGGED;
  g.el(3).flags |= TAGGED;
  EXPECT_EQ(toggleChain(g, 4), (std::vector<int>{4, 2, 5}));
  EXPECT_EQ(tagged(), (std::vector<int>{0, 2, 3, 4, 5}));
  // A hidden element is no start.
  g.el(1).flags &= ~VISIBLE;
  EXPECT_TRUE(toggleChain(g, 1).empty());
}

TEST_F(Chain, SameAsThePassesOnRandomDrawings) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    g.init();
    std::mt19937 rng(seed);
    // Points on a small lattice, so that ends meet often and chains branch.
    std::uniform_int_distribution<int> coord(0, 6), count(5, 120), pick(0, 3);
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
      const float xa = static_cast<float>(coord(rng)), ya = static_cast<float>(coord(rng));
      // Ends off by less than the tolerance still meet.
      const float jitter = pick(rng) == 0 ? 0.0004f : 0.0f;
      line(xa + jitter, ya, static_cast<float>(coord(rng)), static_cast<float>(coord(rng)));
      if (pick(rng) == 0) g.el(i).flags |= TAGGED;
    }
    std::vector<std::uint32_t> flags;
    for (int i = 0; i < g.elCount; ++i) flags.push_back(g.el(i).flags);
    const int start = std::uniform_int_distribution<int>(0, n - 1)(rng);
    const std::vector<int> fast = toggleChain(g, start);
    const std::vector<int> fastTags = tagged();
    for (int i = 0; i < g.elCount; ++i) g.el(i).flags = flags[static_cast<std::size_t>(i)];
    const std::vector<int> plain = toggleChainPasses(g, start);
    EXPECT_EQ(fast, plain);
    EXPECT_EQ(fastTags, tagged());
  }
}

}  // namespace
