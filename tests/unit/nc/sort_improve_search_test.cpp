// The search behind the improved tool path on travel problems made up here. Its neighbour lists
// hold the nearest units, as a search of all pairs finds them. Whatever moves it
// makes, its own running count of the travel agrees with the travel measured afresh (a move
// whose gain is reckoned wrongly shows here even when the result stays valid), the answer is an
// order of all units with a state each unit has, never longer than where it started, and with
// nesting every unit still comes before its outer ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "nc/ncsort_improve.h"
#include "nc/ncsort_improve_near.h"
#include "nc/ncsort_util.h"
#include "testhome.h"

namespace {

using ncimprove::Kind;
using ncimprove::Pt;

// Units in clusters: points, fixed chains (entry and exit apart), open chains and closed
// polygons of three to twelve vertices. With nesting, every closed unit of a cluster holds the
// units placed before it in the cluster.
ncimprove::Problem makeProblem(std::mt19937& r, int n, bool nested) {
  std::uniform_real_distribution<float> uni(0.0f, 1.0f);
  ncimprove::Problem p;
  p.from = Pt{0.0f, 0.0f};
  p.nested = nested;
  std::vector<std::vector<std::int32_t>> holds(static_cast<std::size_t>(n));
  std::vector<std::int32_t> cluster;
  float cx = 0.0f, cy = 0.0f;
  for (std::int32_t u = 0; u < n; ++u) {
    if (u % 7 == 0) cx = 400.0f * uni(r), cy = 300.0f * uni(r), cluster.clear();
    const Pt at{cx + 30.0f * uni(r), cy + 30.0f * uni(r)};
    const int pick = static_cast<int>(r() % 4);
    p.vfirst.push_back(static_cast<std::uint32_t>(p.vtx.size()));
    if (pick == 3 || (nested && cluster.size() >= 3)) {
      p.kind.push_back(Kind::Closed);
      const int m = 3 + static_cast<int>(r() % 10);
      const float radius = nested ? 40.0f : 2.0f + 8.0f * uni(r);
      for (int s = 0; s < m; ++s) {
        const float a = 6.2831853f * static_cast<float>(s) / static_cast<float>(m);
        p.vtx.push_back(Pt{at.x + radius * std::cos(a), at.y + radius * std::sin(a)});
      }
      p.in.push_back(p.vtx[p.vfirst.back()]), p.out.push_back(p.vtx[p.vfirst.back()]);
      if (nested) holds[static_cast<std::size_t>(u)] = cluster;
      cluster.clear();
      continue;
    }
    p.kind.push_back(pick == 2 ? Kind::Open : Kind::Fixed);
    const Pt end = pick == 0 ? at : Pt{at.x + 10.0f * uni(r) - 5.0f, at.y + 10.0f * uni(r) - 5.0f};
    p.in.push_back(at), p.out.push_back(end);
    cluster.push_back(u);
  }
  p.vfirst.push_back(static_cast<std::uint32_t>(p.vtx.size()));
  if (!nested) return p;
  // outer of each unit, inner of each unit.
  std::vector<std::vector<std::int32_t>> outerOf(static_cast<std::size_t>(n));
  for (std::int32_t o = 0; o < n; ++o)
    for (std::int32_t i : holds[static_cast<std::size_t>(o)]) outerOf[static_cast<std::size_t>(i)].push_back(o);
  for (std::int32_t u = 0; u < n; ++u) {
    p.ofirst.push_back(static_cast<std::uint32_t>(p.outer.size()));
    for (std::int32_t o : outerOf[static_cast<std::size_t>(u)]) p.outer.push_back(o);
    p.ifirst.push_back(static_cast<std::uint32_t>(p.inner.size()));
    for (std::int32_t i : holds[static_cast<std::size_t>(u)]) p.inner.push_back(i);
  }
  p.ofirst.push_back(static_cast<std::uint32_t>(p.outer.size()));
  p.ifirst.push_back(static_cast<std::uint32_t>(p.inner.size()));
  return p;
}

// The points where unit u may be entered or left.
std::vector<Pt> pointsOf(const ncimprove::Problem& p, std::int32_t u) {
  if (p.kind[static_cast<std::size_t>(u)] != Kind::Closed) return {p.in[static_cast<std::size_t>(u)], p.out[static_cast<std::size_t>(u)]};
  std::vector<Pt> v;
  for (std::int32_t s = 0; s < p.vertices(u); ++s) v.push_back(p.entry(u, s));
  return v;
}

double squared(Pt a, Pt b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return dx * dx + dy * dy;
}

// Points on a lattice, where many units lie equally far from a unit: single points, or short
// open chains across the lattice.
ncimprove::Problem latticeProblem(int n, bool chains) {
  ncimprove::Problem p;
  for (int u = 0; u < n; ++u) {
    const Pt at{static_cast<float>(u % 23), static_cast<float>(u / 23)};
    const bool chain = chains && u % 3 == 0;
    p.kind.push_back(chain ? Kind::Open : Kind::Fixed);
    p.in.push_back(at), p.out.push_back(chain ? Pt{at.x + 0.5f, at.y + 0.5f} : at);
    p.vfirst.push_back(0);
  }
  p.vfirst.push_back(0);
  return p;
}

// A unit's list holds first the k units nearest to it by the least distance between their
// points, nearest first and of equally far ones the lower number first, then the nearest units
// of each quadrant about its first point that too few of those lie in (checked where each unit
// is one point); and the lists do not depend on how many threads made them.
TEST(ImproveSearch, NeighbourListsHoldTheNearestUnits) {
  constexpr int K = 8, PerQuadrant = 2;
  std::mt19937 r(5);
  const struct {
    const char* name;
    ncimprove::Problem p;
    bool points;
  } cases[] = {{"clusters", makeProblem(r, 300, false), false},
               {"lattice of points", latticeProblem(400, false), true},
               {"lattice with chains", latticeProblem(400, true), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ncimprove::Problem& p = c.p;
    const std::int32_t n = p.size();
    // Searched by three threads, each its share of the units; by one, the lists are the same.
    const ncimprove::Neighbours near(p, K, PerQuadrant, 3);
    const ncimprove::Neighbours alone(p, K, PerQuadrant, 1);
    for (std::int32_t u = 0; u < n; ++u) {
      SCOPED_TRACE("unit " + std::to_string(u));
      for (int i = 0; i < near.k(); ++i) {
        ASSERT_EQ(near.at(u, i), alone.at(u, i)) << "place " << i;
        ASSERT_EQ(near.distance(u, i), alone.distance(u, i)) << "place " << i;
      }
      const std::vector<Pt> mine = pointsOf(p, u);
      std::vector<std::pair<double, std::int32_t>> all;
      for (std::int32_t v = 0; v < n; ++v) {
        if (v == u) continue;
        double least = INFINITY;
        for (Pt a : mine)
          for (Pt b : pointsOf(p, v)) least = std::min(least, squared(a, b));
        all.emplace_back(least, v);
      }
      std::sort(all.begin(), all.end());
      for (int i = 0; i < K; ++i) ASSERT_EQ(near.at(u, i), all[static_cast<std::size_t>(i)].second) << "place " << i;
      std::vector<std::int32_t> listed;
      for (int i = 0; i < near.k() && near.at(u, i) >= 0; ++i) listed.push_back(near.at(u, i));
      std::vector<std::int32_t> once = listed;
      std::sort(once.begin(), once.end());
      EXPECT_EQ(std::adjacent_find(once.begin(), once.end()), once.end()) << "a unit listed twice";
      if (!c.points) continue;
      const Pt at = p.in[static_cast<std::size_t>(u)];
      for (int quadrant = 0; quadrant < 4; ++quadrant) {
        auto inside = [&](std::int32_t v) {
          const Pt b = p.in[static_cast<std::size_t>(v)];
          const bool right = b.x >= at.x, up = b.y >= at.y;
          return quadrant == 0 ? right && up : quadrant == 1 ? !right && up : quadrant == 2 ? !right && !up : right && !up;
        };
        int held = 0;
        for (int i = 0; i < K; ++i) held += inside(near.at(u, i));
        if (held >= PerQuadrant) continue;
        int found = 0;
        for (const auto& [d, v] : all) {
          if (!inside(v) || found == PerQuadrant) continue;
          ++found;
          EXPECT_NE(std::find(listed.begin(), listed.end(), v), listed.end()) << "quadrant " << quadrant << " lacks unit " << v;
        }
      }
    }
  }
}

// The units in the order made, each in its first state.
ncimprove::Answer asMade(const ncimprove::Problem& p) {
  ncimprove::Answer a;
  for (std::int32_t u = 0; u < p.size(); ++u) a.order.push_back(u), a.state.push_back(0);
  return a;
}

// The start made of the shortest links visits every unit once, in a state it has, also where
// many links are equally long, points lie on top of each other, a unit lies at the start point
// or large outlines hold other units; on a lattice of points it follows the lattice's rows and
// columns.
TEST(ImproveSearch, MatchedOrderVisitsEveryUnitOnce) {
  std::mt19937 r(7);
  ncimprove::Problem stacked = latticeProblem(60, true);
  for (Pt& q : stacked.in) q = Pt{3.0f, 3.0f};
  for (std::size_t u = 0; u < stacked.out.size(); ++u)
    if (stacked.kind[u] != Kind::Open) stacked.out[u] = stacked.in[u];
  ncimprove::Problem atStart = makeProblem(r, 40, false);
  atStart.from = atStart.in[5];
  const struct {
    const char* name;
    ncimprove::Problem p;
  } cases[] = {{"clusters", makeProblem(r, 300, false)}, {"two units", makeProblem(r, 2, false)},
               {"three units", makeProblem(r, 3, false)}, {"lattice of points", latticeProblem(400, false)},
               {"lattice with chains", latticeProblem(400, true)}, {"points on top of each other", stacked},
               {"a unit at the start", atStart}, {"outlines about their units", makeProblem(r, 200, true)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ncimprove::Problem& p = c.p;
    const ncimprove::Neighbours near(p, 8, 2);
    const ncimprove::Answer a = ncimprove::matchedOrder(p, near, asMade(p));
    ASSERT_EQ(a.order.size(), static_cast<std::size_t>(p.size()));
    ASSERT_EQ(a.state.size(), static_cast<std::size_t>(p.size()));
    std::vector<std::int32_t> sorted = a.order;
    std::sort(sorted.begin(), sorted.end());
    for (std::int32_t u = 0; u < p.size(); ++u) {
      ASSERT_EQ(sorted[static_cast<std::size_t>(u)], u);
      EXPECT_TRUE(a.state[static_cast<std::size_t>(u)] >= 0 && a.state[static_cast<std::size_t>(u)] < p.states(u));
    }
  }
  // A point that is no number: no order is made, and the search keeps the one it was given.
  ncimprove::Problem broken = makeProblem(r, 50, false);
  broken.in[7] = broken.out[7] = Pt{NAN, 1.0f};
  EXPECT_TRUE(ncimprove::matchedOrder(broken, ncimprove::Neighbours(broken, 8, 2), asMade(broken)).order.empty());
  // 400 points a unit apart: the path steps from point to point but where a row is left.
  const ncimprove::Problem lattice = latticeProblem(400, false);
  const ncimprove::Answer a = ncimprove::matchedOrder(lattice, ncimprove::Neighbours(lattice, 8, 2), asMade(lattice));
  EXPECT_LT(ncimprove::travel(lattice, a), 1.1 * 399);
}

TEST(ImproveSearch, CountsWhatItMeasuresAndKeepsTheRules) {
  TestEnv t;
  for (std::uint32_t seed = 1; seed <= 16; ++seed) {
    std::mt19937 r(seed);
    const bool nested = seed % 2 == 0, anchored = seed % 4 == 1;
    const int n = 30 + static_cast<int>(r() % 400);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(n) + " units" + (nested ? ", nested" : "") +
                 (anchored ? ", anchored" : ""));
    ncimprove::Problem p = makeProblem(r, n, nested);
    // A piece of a longer path: it goes on to a point far off.
    if (anchored) p.anchored = true, p.to = Pt{500.0f, 100.0f * static_cast<float>(seed % 3)};
    // A valid start: the units as made (inner ones come first), in random states.
    ncimprove::Answer a;
    for (std::int32_t u = 0; u < n; ++u) {
      a.order.push_back(u);
      a.state.push_back(static_cast<std::int32_t>(r() % static_cast<std::uint32_t>(p.states(u))));
    }
    const double start = ncimprove::travel(p, a);
    ncsort::PassScope scope(t.env, 246);
    ncimprove::Budget budget(t.env, scope, 1LL << 40);
    ASSERT_TRUE(ncimprove::improve(p, a, budget, 4000LL * n));
    const double measured = ncimprove::travel(p, a);
    EXPECT_LT(a.drift, 1e-6 * measured);
    EXPECT_LT(measured, start);
    std::vector<std::int32_t> sorted = a.order;
    std::sort(sorted.begin(), sorted.end());
    for (std::int32_t u = 0; u < n; ++u) ASSERT_EQ(sorted[static_cast<std::size_t>(u)], u);
    std::vector<std::int32_t> at(static_cast<std::size_t>(n));
    for (std::int32_t q = 0; q < n; ++q) at[static_cast<std::size_t>(a.order[static_cast<std::size_t>(q)])] = q;
    for (std::int32_t u = 0; u < n; ++u) {
      const std::int32_t s = a.state[static_cast<std::size_t>(u)];
      EXPECT_TRUE(s >= 0 && s < p.states(u)) << "unit " << u << " state " << s;
      if (!nested) continue;
      for (std::uint32_t k = p.ofirst[static_cast<std::size_t>(u)]; k < p.ofirst[static_cast<std::size_t>(u) + 1]; ++k)
        EXPECT_LT(at[static_cast<std::size_t>(u)], at[static_cast<std::size_t>(p.outer[k])]) << "unit " << u;
    }
  }
}

// A large group is perturbed in pieces side by side: the answer is a valid order, shorter, its
// travel counted right, and the same on one thread as on three; the progress moves on while the
// pieces run; Escape while the pieces run cancels it.
TEST(ImproveSearch, PiecesSideBySideGiveOneAnswer) {
  TestEnv t;
  std::mt19937 r(11);
  const ncimprove::Problem p = makeProblem(r, 2000, false);
  ncimprove::Answer start;
  for (std::int32_t u = 0; u < p.size(); ++u) start.order.push_back(u), start.state.push_back(0);
  const double before = ncimprove::travel(p, start);
  ncimprove::Answer answers[2];
  const std::size_t threads[2] = {1, 3};
  for (int i = 0; i < 2; ++i) {
    answers[i] = start;
    ncsort::PassScope scope(t.env, 246);
    ncimprove::Budget budget(t.env, scope, 1LL << 40);
    ASSERT_TRUE(ncimprove::improve(p, answers[i], budget, 10000LL * p.size(), ncimprove::Pieces{300, threads[i]}));
    const double after = ncimprove::travel(p, answers[i]);
    EXPECT_LT(after, 0.8 * before);
    EXPECT_LT(answers[i].drift, 1e-6 * after);
    std::vector<std::int32_t> sorted = answers[i].order;
    std::sort(sorted.begin(), sorted.end());
    for (std::int32_t u = 0; u < p.size(); ++u) ASSERT_EQ(sorted[static_cast<std::size_t>(u)], u);
  }
  EXPECT_EQ(answers[0].order, answers[1].order);
  EXPECT_EQ(answers[0].state, answers[1].state);
  // Escape is polled by the pieces on the caller's thread and between the rounds (the last
  // polls of a run): confirmed there, the search stops and says it was cancelled.
  auto run = [&](ncimprove::Answer& answer, ncimprove::Budget& budget) {
    return ncimprove::improve(p, answer, budget, 10000LL * p.size(), ncimprove::Pieces{300, 2});
  };
  ncsort::PassScope scope(t.env, 246);
  {
    t.port.escapePolls = 0;
    t.port.progressValues.clear();
    ncimprove::Answer counted = start;
    ncimprove::Budget budget(t.env, scope, 10000LL * p.size());
    ASSERT_TRUE(run(counted, budget));
    // The progress moves on while the pieces run, never back, up to about the whole.
    const std::vector<int>& shown = t.port.progressValues;
    ASSERT_FALSE(shown.empty());
    for (std::size_t i = 1; i < shown.size(); ++i) {
      EXPECT_GT(shown[i], shown[i - 1]) << "at " << i;
      EXPECT_LE(shown[i], shown[i - 1] + 5) << "at " << i;
    }
    EXPECT_GE(shown.back(), 95);
  }
  t.port.escapeAfter = t.port.escapePolls - 3;
  t.port.escapePolls = 0;
  t.port.boxAnswers = {NBox::AnsYes};
  ncimprove::Answer cancelled = start;
  ncimprove::Budget budget(t.env, scope, 1LL << 40);
  EXPECT_FALSE(run(cancelled, budget));
  EXPECT_EQ(t.port.boxes.size(), 1u);
  EXPECT_TRUE(budget.cancelled());
}

}  // namespace
