// The improved tool path against the greedy order it starts from: never a longer rapid travel,
// every contour whole and run as the options allow, inside before outside with Sorting c,
// layers kept in their runs with Sorting l, the same result every time, Escape keeping the
// greedy order; and on tiny drawings the optimum, found here by trying every order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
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

Box boxOf(const std::vector<const NElement*>& elements) {
  Box b;
  for (const NElement* e : elements) {
    float a, bb, c, d;
    e->extent(a, bb, c, d);
    b.x0 = std::min(b.x0, a), b.y0 = std::min(b.y0, bb), b.x1 = std::max(b.x1, c), b.y1 = std::max(b.y1, d);
  }
  return b;
}

// Box a lies inside box b and they are not the same, both counted in thousandths.
bool inside(const Box& a, const Box& b) {
  auto key = [](float v) { return static_cast<long long>(static_cast<double>(v) * 1000.0); };
  const bool in = key(b.x0) <= key(a.x0) && key(b.y0) <= key(a.y0) && key(a.x1) <= key(b.x1) && key(a.y1) <= key(b.y1);
  const bool same = key(a.x0) == key(b.x0) && key(a.y0) == key(b.y0) && key(a.x1) == key(b.x1) && key(a.y1) == key(b.y1);
  return in && !same;
}

// Greedy and improved orders of one drawing: the CAM run's pipeline, then the improvement with
// the given effort.
struct Orders {
  Orders(char sorting, char direction) {
    for (NNcOrder* n : {&greedyNc, &improvedNc}) {
      n->tolerance = 0.01f;
      n->optimization = true;
      n->sorting = sorting;
      n->direction = direction;
    }
  }
  Orders(std::uint32_t seed, int elements, bool sheet, char sorting, char direction) : Orders(sorting, direction) {
    if (sheet) makeSheetKind(source, static_cast<SheetKind>(seed % 5), seed, elements);
    else makeMixedDrawing(source, seed, elements, 0.01f);
  }
  // The greedy order in greedy, the improved one in improved; false when the improvement was
  // cancelled.
  bool run(double effort) {
    EXPECT_TRUE(SortGraphic(greedyNc, source, greedy));
    EXPECT_TRUE(SortGraphic(improvedNc, source, improved));
    return ImprovePath(improvedNc, improved, effort);
  }
  TestEnv t;
  NGraphic source{t.env, NGraphic::RoleCad};
  NNcOrder greedyNc{t.env}, improvedNc{t.env};
  NGraphic greedy{t.env, NGraphic::RoleCam}, improved{t.env, NGraphic::RoleCam};
};

void expectValidImprovement(const Orders& r, char sorting, char direction) {
  ASSERT_EQ(r.greedy.elCount, r.improved.elCount);
  EXPECT_LE(RapidTravel(r.improved, true), RapidTravel(r.greedy, true));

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
    for (const auto& [c, elements] : now.of) boxes[c] = boxOf(elements);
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
    ASSERT_TRUE(run.run(0.2));
    expectValidImprovement(run, sorting, direction);
    if (HasFatalFailure()) return;
  }
}

// On sheets of parts, lettering and marks the nearest-first order leaves travel that the
// improvement finds, through the CAM run's own call.
TEST(ImprovePath, ShortensTheTravelOfSheets) {
  const struct {
    SheetKind kind;
    char sorting;
    float most;  // improved over greedy at most
  } cases[] = {{SheetKind::Grid, 'n', 0.8f},   {SheetKind::Parts, 'n', 0.85f}, {SheetKind::Engraving, 'n', 0.72f},
               {SheetKind::Marks, 'n', 0.85f}, {SheetKind::Job, 'l', 0.78f},   {SheetKind::Parts, 'c', 0.8f},
               {SheetKind::Grid, 'l', 0.86f},  {SheetKind::Engraving, 'c', 0.74f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(sheetKindName(c.kind)) + ", sorting " + c.sorting);
    Orders run(c.sorting, 'n');
    makeSheetKind(run.source, c.kind, 11, 2000);
    run.improvedNc.improvePath = true;
    ASSERT_TRUE(SortGraphic(run.greedyNc, run.source, run.greedy));
    ASSERT_TRUE(SortGraphic(run.improvedNc, run.source, run.improved));
    expectValidImprovement(run, c.sorting, 'n');
    EXPECT_LT(RapidTravel(run.improved), c.most * RapidTravel(run.greedy));
  }
}

// The same drawing gives the same array, record for record.
TEST(ImprovePath, SameResultEveryTime) {
  for (char sorting : {'n', 'c'}) {
    Orders first(3, 1500, true, sorting, 'n'), second(3, 1500, true, sorting, 'n');
    ASSERT_TRUE(first.run(0.3));
    ASSERT_TRUE(second.run(0.3));
    EXPECT_EQ(firstDifference(first.improved, second.improved), "") << "sorting " << sorting;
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

// Escape, confirmed, at the first poll or in the middle of the search: false, and the greedy
// order stays as it was. With Sorting c also while the search runs without the rule of nesting
// and after it has been restored.
TEST(ImprovePath, EscapeLeavesTheGreedyOrder) {
  const struct {
    char sorting;
    int polls;
  } cases[] = {{'n', 0}, {'n', 5}, {'n', 40}, {'c', 5}, {'c', 250}};
  for (const auto& [sorting, polls] : cases) {
    SCOPED_TRACE("sorting " + std::string(1, sorting) + ", escape after " + std::to_string(polls) + " polls");
    Orders run(5, 3000, true, sorting, 'n');
    ASSERT_TRUE(SortGraphic(run.greedyNc, run.source, run.greedy));
    std::vector<Cut> before;
    for (int i = 0; i < run.greedy.elCount; ++i) before.push_back(cutOf(run.greedy.el(i)));
    run.t.port.escapeAfter = polls;
    run.t.port.boxAnswers = {NBox::AnsYes};
    EXPECT_FALSE(ImprovePath(run.greedyNc, run.greedy));
    EXPECT_EQ(run.t.port.boxes.size(), 1u);
    for (int i = 0; i < run.greedy.elCount; ++i)
      ASSERT_TRUE(cutOf(run.greedy.el(i)) == before[static_cast<std::size_t>(i)]) << "element " << i;
  }
}

// ---- the optimum of tiny drawings, by trying every order

struct Pt {
  double x, y;
};
double dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A contour of the greedy array with the ways it may be run: (entry, exit) pairs.
struct Way {
  int layer;
  Box box;
  std::vector<std::pair<Pt, Pt>> states;
};

bool meets(float ax, float ay, float bx, float by) { return std::fabs(ax - bx) < 0.01f && std::fabs(ay - by) < 0.01f; }

// The contours of an ordered array and how the rules let each be run: a closed chain of lines
// and arcs from any vertex (not with direction s), an open chain from either end (direction n
// only), anything else as it stands.
std::vector<Way> waysOf(const NGraphic& g, char sorting, char direction) {
  std::vector<Way> ways;
  for (int i = 0; i < g.elCount;) {
    const NElement& head = g.el(i);
    int j = i + 1;
    while (j < g.elCount && g.el(j).Contour == head.Contour && (sorting != 'l' || g.el(j).Layernumber == head.Layernumber)) ++j;
    const NElement& last = g.el(j - 1);
    bool chain = true, closed = j - i >= 2;
    for (int k = i; k < j; ++k) {
      const NElement& e = g.el(k);
      chain = chain && (e.typeCode() == static_cast<int>(LINE) || e.typeCode() == static_cast<int>(ARC));
      closed = closed && (e.flags & CONTBEG) && (e.flags & CONTEND);
      if (k + 1 < j) chain = chain && meets(e.x2, e.y2, g.el(k + 1).x1, g.el(k + 1).y1);
    }
    closed = closed && chain && meets(last.x2, last.y2, head.x1, head.y1);
    Way w;
    w.layer = head.Layernumber;
    std::vector<const NElement*> elements;
    for (int k = i; k < j; ++k) elements.push_back(&g.el(k));
    w.box = boxOf(elements);
    const Pt in{head.x1, head.y1}, out{last.x2, last.y2};
    if (closed && direction != 's') {
      for (int k = i; k < j; ++k) w.states.push_back({{g.el(k).x1, g.el(k).y1}, {g.el(k).x1, g.el(k).y1}});
    } else {
      w.states.push_back({in, out});
      if (chain && !closed && (head.flags & CONTBEG) && (last.flags & CONTEND) && direction == 'n')
        w.states.push_back({out, in});
    }
    ways.push_back(w);
    i = j;
  }
  return ways;
}

// The shortest travel through ways[first..last) from `from` in any order the rules allow (inner
// boxes first with Sorting c); where it ends in `end`.
double bestTravel(const std::vector<Way>& ways, std::size_t first, std::size_t last, Pt from, bool nested, Pt& end) {
  std::vector<std::size_t> order;
  for (std::size_t k = first; k < last; ++k) order.push_back(k);
  double best = std::numeric_limits<double>::infinity();
  do {
    bool allowed = true;
    for (std::size_t a = 0; a < order.size() && allowed && nested; ++a)
      for (std::size_t b = a + 1; b < order.size() && allowed; ++b)
        allowed = !inside(ways[order[b]].box, ways[order[a]].box);
    if (!allowed) continue;
    // The best states along this order: shortest path through the layers of states.
    std::vector<double> cost{0.0};
    std::vector<Pt> at{from};
    for (std::size_t u : order) {
      std::vector<double> next;
      std::vector<Pt> exits;
      for (const auto& [in, out] : ways[u].states) {
        double c = std::numeric_limits<double>::infinity();
        for (std::size_t s = 0; s < cost.size(); ++s) c = std::min(c, cost[s] + dist(at[s], in));
        next.push_back(c), exits.push_back(out);
      }
      cost.swap(next), at.swap(exits);
    }
    for (std::size_t s = 0; s < cost.size(); ++s)
      if (cost[s] < best) best = cost[s], end = at[s];
  } while (std::next_permutation(order.begin(), order.end()));
  return best;
}

// A tiny drawing: squares and triangles (closed), open polylines, circles and points, with some
// squares round others, on up to three layers.
void tinyDrawing(NGraphic& g, std::mt19937& r, int contours) {
  std::uniform_real_distribution<float> pos(2.0f, 60.0f), size(1.0f, 8.0f);
  g.allocElements(4 * contours + 4);
  for (NLayer& l : g.layerTable) l = NLayer{};
  for (int k = 0; k < 3; ++k) {
    g.layerTable[static_cast<std::size_t>(k)].flags = NLayer::InUse | NLayer::Shown;
    g.layerTable[static_cast<std::size_t>(k)].number = static_cast<std::int16_t>(2 - k);
  }
  auto add = [&](int layer) -> NElement& {
    NElement& e = g.el(g.newElement());
    e.Layernumber = static_cast<std::uint8_t>(layer);
    return e;
  };
  for (int c = 0; c < contours; ++c) {
    const int layer = static_cast<int>(r() % 3);
    const float x = pos(r), y = pos(r), s = size(r);
    switch (r() % 6) {
      case 0:
      case 1: {  // a square, now and then round the contour before it
        const float h = c > 0 && r() % 2 ? 12.0f : s;
        const float x0 = h > s ? g.el(g.elCount - 1).x1 - h / 2 : x, y0 = h > s ? g.el(g.elCount - 1).y1 - h / 2 : y;
        add(layer).setLine(x0, y0, x0 + h, y0, layer);
        add(layer).setLine(x0 + h, y0, x0 + h, y0 + h, layer);
        add(layer).setLine(x0 + h, y0 + h, x0, y0 + h, layer);
        add(layer).setLine(x0, y0 + h, x0, y0, layer);
        break;
      }
      case 2:
        add(layer).setLine(x, y, x + s, y, layer);
        add(layer).setLine(x + s, y, x, y + s, layer);
        add(layer).setLine(x, y + s, x, y, layer);
        break;
      case 3: {
        const float mx = x + size(r), my = y + size(r) - 4.0f;
        add(layer).setLine(x, y, mx, my, layer);
        if (r() % 2) add(layer).setLine(mx, my, mx + size(r), my + 2.0f, layer);
        break;
      }
      case 4:
        add(layer).setCircle(x, y, s / 2, 0, 360, false, layer);
        break;
      default:
        add(layer).setPoint(x, y, layer);
        break;
    }
  }
  for (int i = 0; i < g.elCount; ++i) g.el(i).graphic = &g;
}

TEST(ImprovePath, ReachesTheOptimumOfTinyDrawings) {
  int cases = 0;
  for (char sorting : {'n', 'l', 'c'})
    for (char direction : {'n', '2', 's'})
      for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 r(seed * 31 + static_cast<std::uint32_t>(sorting) * 7 + static_cast<std::uint32_t>(direction));
        Orders run(sorting, direction);
        tinyDrawing(run.source, r, 3 + static_cast<int>(seed % 5));
        ASSERT_TRUE(run.run(1.0));
        SCOPED_TRACE("sorting " + std::string(1, sorting) + ", direction " + direction + ", seed " +
                     std::to_string(seed));
        expectValidImprovement(run, sorting, direction);
        // The optimum, layer run by layer run (each from where the last one ended) with Sorting l.
        const std::vector<Way> ways = waysOf(run.greedy, sorting, direction);
        double optimum = 0.0;
        Pt at{0.0, 0.0};
        for (std::size_t first = 0; first < ways.size();) {
          std::size_t last = first + 1;
          while (last < ways.size() && (sorting != 'l' || ways[last].layer == ways[first].layer)) ++last;
          Pt end{};
          optimum += bestTravel(ways, first, last, at, sorting == 'c', end);
          at = end;
          first = last;
        }
        // The greedy order stays when it is already the best.
        EXPECT_NEAR(RapidTravel(run.improved), std::min<double>(optimum, RapidTravel(run.greedy)), 2e-3);
        ++cases;
      }
  EXPECT_EQ(cases, 108);
}

// The shortest travel through all ways from `from` by dynamic programming over the sets of
// contours visited (for more contours than every order can be tried for).
double bestTravelBySets(const std::vector<Way>& ways, Pt from, bool nested) {
  const std::size_t n = ways.size();
  std::vector<std::size_t> firstState(n + 1, 0);
  for (std::size_t u = 0; u < n; ++u) firstState[u + 1] = firstState[u] + ways[u].states.size();
  const std::size_t places = firstState[n], sets = std::size_t{1} << n;
  std::vector<std::uint32_t> needs(n, 0);  // the contours that must come before each one
  for (std::size_t a = 0; a < n && nested; ++a)
    for (std::size_t b = 0; b < n; ++b)
      if (inside(ways[b].box, ways[a].box)) needs[a] |= 1u << b;
  const double none = std::numeric_limits<double>::infinity();
  std::vector<double> cost(sets * places, none);
  for (std::size_t u = 0; u < n; ++u)
    if (needs[u] == 0)
      for (std::size_t s = 0; s < ways[u].states.size(); ++s)
        cost[(std::size_t{1} << u) * places + firstState[u] + s] = dist(from, ways[u].states[s].first);
  for (std::size_t set = 1; set < sets; ++set)
    for (std::size_t u = 0; u < n; ++u)
      for (std::size_t s = 0; s < ways[u].states.size() && (set >> u & 1); ++s) {
        const double c = cost[set * places + firstState[u] + s];
        if (c == none) continue;
        for (std::size_t v = 0; v < n; ++v) {
          if (set >> v & 1 || (needs[v] & set) != needs[v]) continue;
          const std::size_t to = (set | std::size_t{1} << v) * places + firstState[v];
          for (std::size_t t = 0; t < ways[v].states.size(); ++t)
            cost[to + t] = std::min(cost[to + t], c + dist(ways[u].states[s].second, ways[v].states[t].first));
        }
      }
  return *std::min_element(cost.begin() + static_cast<std::ptrdiff_t>((sets - 1) * places), cost.end());
}

// A dozen contours are too many for the exact solution: the search finds the optimum of nearly
// every such drawing and comes close on the rest.
TEST(ImprovePath, NearTheOptimumOfSmallDrawings) {
  int reached = 0, cases = 0;
  double sum = 0.0, best = 0.0;
  for (char sorting : {'n', 'c'})
    for (char direction : {'n', '2'})
      for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        std::mt19937 r(seed * 131 + static_cast<std::uint32_t>(sorting) * 7 + static_cast<std::uint32_t>(direction));
        Orders run(sorting, direction);
        tinyDrawing(run.source, r, 11 + static_cast<int>(seed % 2));
        ASSERT_TRUE(run.run(1.0));
        SCOPED_TRACE("sorting " + std::string(1, sorting) + ", direction " + direction + ", seed " +
                     std::to_string(seed));
        expectValidImprovement(run, sorting, direction);
        const double optimum =
            std::min<double>(bestTravelBySets(waysOf(run.greedy, sorting, direction), Pt{0, 0}, sorting == 'c'),
                             RapidTravel(run.greedy));
        const double got = RapidTravel(run.improved);
        EXPECT_GT(got, optimum - 2e-3);
        reached += got < optimum + 2e-3;
        sum += got, best += optimum;
        ++cases;
      }
  EXPECT_GE(reached, cases * 9 / 10);
  EXPECT_LT(sum, 1.005 * best);
}

}  // namespace
