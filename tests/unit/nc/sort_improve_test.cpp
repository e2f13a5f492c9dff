// The improved tool path against the greedy order it starts from: never a longer rapid travel,
// every contour whole and run as the options allow, inside before outside with Sorting c,
// layers kept in their runs with Sorting l.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "nc/ncsort.h"
#include "nc/nncorder.h"
#include "sortdrawings.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

// The part of a record that a reorder may change only by reversing the element.
struct Cut {
  int type;
  float x1, y1, x2, y2, a1, a2;
  std::uint32_t flags;
  int layer;
  bool operator==(const Cut&) const = default;
};

Cut cutOf(const NElement& e) {
  return Cut{e.typeCode(), e.x1, e.y1, e.x2, e.y2, e.a1, e.a2, e.flags, e.Layernumber};
}
Cut reversed(const NElement& e) {
  NElement copy = e;
  copy.reverse();
  return cutOf(copy);
}

// The elements of every contour, in array order; and the order of the contours.
struct Contours {
  std::map<int, std::vector<const NElement*>> of;
  std::vector<int> order;
  std::string error;
};

Contours contoursOf(const NGraphic& g) {
  Contours c;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE)) continue;
    if (c.order.empty() || c.order.back() != e.Contour) {
      if (c.of.count(e.Contour)) c.error = "contour " + std::to_string(e.Contour) + " split at " + std::to_string(i);
      c.order.push_back(e.Contour);
    }
    c.of[e.Contour].push_back(&e);
  }
  return c;
}

// Whether `now` is `was` as it stands, rotated (closed contours: every element carries both
// marks), or reversed element by element (open contours, when the direction allows).
bool sameContour(const std::vector<const NElement*>& was, const std::vector<const NElement*>& now,
                 bool mayReverse) {
  const std::size_t n = was.size();
  if (now.size() != n) return false;
  bool closed = true;
  for (const NElement* e : was) closed = closed && (e->flags & CONTBEG) && (e->flags & CONTEND);
  for (std::size_t r = 0; r < (closed ? n : 1); ++r) {
    bool same = true;
    for (std::size_t k = 0; k < n && same; ++k) same = cutOf(*now[k]) == cutOf(*was[(r + k) % n]);
    if (same) return true;
  }
  if (!mayReverse) return false;
  for (std::size_t k = 0; k < n; ++k)
    if (!(cutOf(*now[k]) == reversed(*was[n - 1 - k]))) return false;
  return true;
}

struct Box {
  float x0 = 32000, y0 = 32000, x1 = -32000, y1 = -32000;
};

// Greedy and improved orders of one drawing through the CAM run's pipeline.
struct Orders {
  Orders(std::uint32_t seed, int elements, bool sheet, char sorting, char direction) {
    if (sheet) makeSheetDrawing(source, seed, elements);
    else makeMixedDrawing(source, seed, elements, 0.01f);
    for (NNcOrder* n : {&greedyNc, &improvedNc}) {
      n->tolerance = 0.01f;
      n->optimization = true;
      n->sorting = sorting;
      n->direction = direction;
    }
    improvedNc.improvePath = true;
  }
  TestEnv t;
  NGraphic source{t.env, NGraphic::RoleCad};
  NNcOrder greedyNc{t.env}, improvedNc{t.env};
  NGraphic greedy{t.env, NGraphic::RoleCam}, improved{t.env, NGraphic::RoleCam};
};

void expectValidImprovement(Orders& r, char sorting, char direction) {
  ASSERT_TRUE(SortGraphic(r.greedyNc, r.source, r.greedy));
  ASSERT_TRUE(SortGraphic(r.improvedNc, r.source, r.improved));
  ASSERT_EQ(r.greedy.elCount, r.improved.elCount);
  EXPECT_LE(RapidTravel(r.improved), RapidTravel(r.greedy));

  const Contours was = contoursOf(r.greedy), now = contoursOf(r.improved);
  ASSERT_EQ(now.error, "");
  ASSERT_EQ(now.of.size(), was.of.size());
  for (const auto& [c, elements] : was.of) {
    ASSERT_TRUE(now.of.count(c)) << "contour " << c;
    EXPECT_TRUE(sameContour(elements, now.of.at(c), direction == 'n')) << "contour " << c;
  }
  // Hidden elements stay at the end as they were.
  for (int i = 0; i < r.greedy.elCount; ++i) {
    if (r.greedy.el(i).flags & VISIBLE) continue;
    EXPECT_TRUE(cutOf(r.greedy.el(i)) == cutOf(r.improved.el(i))) << "hidden element " << i;
  }
  if (sorting == 'l') {
    for (int i = 0; i < r.greedy.elCount; ++i)
      ASSERT_EQ(r.greedy.el(i).Layernumber, r.improved.el(i).Layernumber) << "element " << i;
  }
  if (sorting == 'c') {
    std::map<int, Box> boxes;
    for (const auto& [c, elements] : now.of) {
      Box& b = boxes[c];
      for (const NElement* e : elements) {
        float a, bb, cc, d;
        e->extent(a, bb, cc, d);
        b.x0 = std::min(b.x0, a), b.y0 = std::min(b.y0, bb), b.x1 = std::max(b.x1, cc), b.y1 = std::max(b.y1, d);
      }
    }
    auto key = [](float v) { return static_cast<long long>(static_cast<double>(v) * 1000.0); };
    auto inside = [&](const Box& a, const Box& b) {
      const bool in = key(b.x0) <= key(a.x0) && key(b.y0) <= key(a.y0) && key(a.x1) <= key(b.x1) &&
                      key(a.y1) <= key(b.y1);
      const bool same = key(a.x0) == key(b.x0) && key(a.y0) == key(b.y0) && key(a.x1) == key(b.x1) &&
                        key(a.y1) == key(b.y1);
      return in && !same;
    };
    // Whatever the greedy order had inside before outside, the improved one keeps.
    std::map<int, std::size_t> at, wasAt;
    for (std::size_t k = 0; k < now.order.size(); ++k) at[now.order[k]] = k;
    for (std::size_t k = 0; k < was.order.size(); ++k) wasAt[was.order[k]] = k;
    for (const auto& [a, boxA] : boxes)
      for (const auto& [b, boxB] : boxes)
        if (inside(boxA, boxB) && wasAt[a] < wasAt[b]) {
          EXPECT_LT(at[a], at[b]) << "contour " << a << " inside contour " << b;
        }
  }
}

TEST(ImprovePath, ValidAndNeverLongerOnRandomDrawings) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    std::mt19937 r(seed);
    const char sorting = "nlc"[r() % 3];
    const char direction = "nn2s"[r() % 4];
    const bool sheet = r() & 1;
    const int elements = 2 + static_cast<int>(r() % 800);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", sorting " + sorting + ", direction " + direction +
                 (sheet ? ", sheet" : ", mixed"));
    Orders run(seed, elements, sheet, sorting, direction);
    expectValidImprovement(run, sorting, direction);
    if (HasFatalFailure()) return;
  }
}

// On a sheet of parts the nearest-first order leaves travel that the improvement finds.
TEST(ImprovePath, ShortensTheTravelOfASheet) {
  for (char sorting : {'n', 'c', 'l'}) {
    SCOPED_TRACE(std::string("sorting ") + sorting);
    Orders run(11, 3000, true, sorting, 'n');
    ASSERT_TRUE(SortGraphic(run.greedyNc, run.source, run.greedy));
    ASSERT_TRUE(SortGraphic(run.improvedNc, run.source, run.improved));
    EXPECT_LT(RapidTravel(run.improved), 0.97f * RapidTravel(run.greedy));
  }
}

// Cases the greedy order already gets right, or that leave nothing to choose.
TEST(ImprovePath, NothingToGain) {
  TestEnv t;
  NNcOrder nc(t.env);
  nc.tolerance = 0.01f;
  NGraphic g(t.env, NGraphic::RoleCam);
  ASSERT_TRUE(g.allocElements(4));
  EXPECT_TRUE(ImprovePath(nc, g));  // empty
  g.el(g.newElement()).setLine(1, 0, 2, 0, 0);
  g.el(g.newElement()).setLine(3, 0, 4, 0, 0);
  ASSERT_TRUE(SortByContours(nc, g, false));
  ASSERT_TRUE(SortByWay(nc, g, false));
  const Cut first = cutOf(g.el(0)), second = cutOf(g.el(1));
  ASSERT_TRUE(ImprovePath(nc, g));
  EXPECT_TRUE(cutOf(g.el(0)) == first);
  EXPECT_TRUE(cutOf(g.el(1)) == second);
}

TEST(ImprovePath, EscapeLeavesTheGreedyOrder) {
  Orders run(5, 2000, true, 'n', 'n');
  ASSERT_TRUE(SortGraphic(run.greedyNc, run.source, run.greedy));
  std::vector<Cut> before;
  for (int i = 0; i < run.greedy.elCount; ++i) before.push_back(cutOf(run.greedy.el(i)));
  run.t.port.escapeAfter = 0;
  run.t.port.boxAnswers = {NBox::AnsYes};
  EXPECT_FALSE(ImprovePath(run.greedyNc, run.greedy));
  EXPECT_EQ(run.t.port.boxes.size(), 1u);
  for (int i = 0; i < run.greedy.elCount; ++i)
    ASSERT_TRUE(cutOf(run.greedy.el(i)) == before[static_cast<std::size_t>(i)]) << "element " << i;
}

}  // namespace
