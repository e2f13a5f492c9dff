// The spatial index gives the answers of the plain scan: two snapping objects on one store,
// one searching the index and one every element, fed the same calls on seeded random drawings
// (shared end points, duplicates, stars of lines through one point, texts, hidden elements, a
// half-unit lattice that makes ties common), at many mouse positions and zooms, in every mode.
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "snaptest.h"
#include "sortdrawings.h"

namespace {

class SnapIndexTest : public SnapTest {
 protected:
  SnapIndexTest() { slow.useIndex = false; }

  // Elements that the generator does not make: lines of no length (their picking distance is
  // unbounded), a line of length below the tolerance, a circle of radius 0, far-off elements,
  // texts, reversed arcs.
  void addOddElements(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-50, 250);
    auto lattice = [&] { return std::round(u(rng) * 2) / 2; };
    auto add = [&](const NElement& e) {
      const int i = g.newElement();
      g.el(i) = e;
      g.el(i).graphic = &g;
    };
    for (int k = 0; k < 6; ++k) {
      NElement e;
      const float x = lattice(), y = lattice();
      e.setLine(x, y, x, y, 0);
      add(e);
      e.setLine(x + 3, y, x + 3.00005f, y, 0);
      add(e);
      e.setCircle(lattice(), lattice(), 0, 0, 360, false, 0);
      add(e);
      e.setArc(lattice(), lattice(), 7, 300, 20, true, 0);
      add(e);
      e.setText(lattice(), lattice(), 0, "Wz", 3, k % 2 ? static_cast<std::uint32_t>(CENTER) : 0u, 4, 15.0f * k, 0, 1, 3, 9, 0);
      add(e);
      e.setLine(1e6f, 1e6f, 1e6f + 5, 1e6f, 0);
      add(e);
    }
    g.touch();
  }

  void expectSame(const std::string& what) {
    ASSERT_EQ(std::bit_cast<std::uint32_t>(fast().snapX), std::bit_cast<std::uint32_t>(slow.snapX))
        << what << ": x " << fast().snapX << " / " << slow.snapX;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(fast().snapY), std::bit_cast<std::uint32_t>(slow.snapY))
        << what << ": y " << fast().snapY << " / " << slow.snapY;
    ASSERT_EQ(fast().pickedIndex, slow.pickedIndex) << what;
    ASSERT_EQ(fast().candidateIndex, slow.candidateIndex) << what;
    ASSERT_EQ(fast().step, slow.step) << what;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(fast().markerDirection),
              std::bit_cast<std::uint32_t>(slow.markerDirection))
        << what;
  }
  NSnap& fast() { return s; }

  // One call of every mode and a few picks at each of n mouse positions.
  void compareAt(std::mt19937& rng, int n, bool intersections, const std::string& where) {
    std::uniform_int_distribution<int> pixel(-60, 460), jitter(-3, 3), coin(0, 9);
    std::uniform_int_distribution<int> element(0, std::max(g.elCount - 1, 0));
    const int masks[] = {NSnap::AnyKind, LINE, ARC | CIRCLE, POINT, TEXT, LINE | POINT};
    for (int k = 0; k < n; ++k) {
      NSnapInput in;
      if (k % 2 == 0 && g.elCount > 0) {
        // Near an end point or the middle of an element: where the searches find something.
        const NElement& e = g.el(element(rng));
        const float x = coin(rng) < 5 ? e.x1 : (e.x1 + e.x2) / 2, y = coin(rng) < 5 ? e.y1 : e.y2;
        in.px = g.worldToScreenX(x) + jitter(rng);
        in.py = g.worldToScreenY(y) + jitter(rng);
      } else {
        in.px = pixel(rng);
        in.py = pixel(rng);
      }
      in.arrowMarker = coin(rng) < 3;
      const std::string at = where + " pixel " + std::to_string(in.px) + "," + std::to_string(in.py);
      for (int mode = NSnap::EndPoint; mode <= NSnap::Candidate; ++mode) {
        if (mode == NSnap::Grid || (mode == NSnap::Intersection && !intersections)) continue;
        s.SetMode(mode);
        slow.SetMode(mode);
        if (mode == NSnap::Candidate) {
          s.ClearCandidates(), slow.ClearCandidates();
          for (int c = 0; c < 5; ++c) {
            const float cx = g.screenToWorldX(in.px + 8 * (c - 2)), cy = g.screenToWorldY(in.py + 4 * c);
            s.AddCandidate(cx, cy), slow.AddCandidate(cx, cy);
          }
        }
        NSnapInput call = in;
        call.onlyElement = coin(rng) == 0 ? element(rng) : NSnap::AllElements;
        // Mode 1006 is driven through its steps: a click, then moves, then a click.
        const int steps = mode == NSnap::TwoElements ? 3 : 1;
        for (int st = 0; st < steps; ++st) {
          call.click = mode == NSnap::TwoElements && st != 1;
          const std::string what = at + " mode " + std::to_string(mode) + " call " + std::to_string(st);
          const bool got = s.Snap(nullptr, call);
          ASSERT_EQ(got, slow.Snap(nullptr, call)) << what;
          expectSame(what);
          if (s.pickedIndex >= 0 || s.candidateIndex >= 0) ++found;
          if (mode == NSnap::Intersection && (s.snapX != g.screenToWorldX(call.px) ||
                                              s.snapY != g.screenToWorldY(call.py)))
            ++crossings;
          ++calls;
          if (mode == NSnap::TwoElements && st == 0) {
            call.px += jitter(rng) * 4;
            call.py += jitter(rng) * 4;
          }
        }
      }
      for (int m : masks) {
        const int skip = coin(rng) < 3 ? element(rng) : NSnap::NoSkip;
        ASSERT_EQ(s.PickElement(nullptr, in.px, in.py, false, m, skip),
                  slow.PickElement(nullptr, in.px, in.py, false, m, skip))
            << at << " mask " << m;
        ASSERT_EQ(s.pickedIndex, slow.pickedIndex) << at << " mask " << m;
      }
    }
  }

  NSnap slow{g};
  int calls = 0, found = 0, crossings = 0;
};

TEST_F(SnapIndexTest, SameAnswersAsThePlainScan) {
  for (std::uint32_t seed : {7u, 2024u}) {
    g.init();
    makeMixedDrawing(g, seed, 700, 0.01f);
    std::mt19937 rng(seed);
    addOddElements(rng);
    struct View {
      float zoom;
      int ox, oy;
      bool intersections;
    } views[] = {{2, 150, 350, true}, {0.8f, 90, 330, true}, {8, -300, 900, true}, {0.1f, 200, 200, false}};
    for (const View& v : views) {
      g.zoom = v.zoom, g.offsetX = v.ox, g.offsetY = v.oy;
      compareAt(rng, 40, v.intersections,
                "seed " + std::to_string(seed) + " zoom " + std::to_string(v.zoom));
      if (HasFatalFailure()) return;
    }
    EXPECT_GT(s.index().unbounded(), 0);
  }
  // The positions are chosen so that the searches mostly find something.
  EXPECT_GT(found, calls / 3) << found << " of " << calls;
  EXPECT_GT(crossings, 40);
}

TEST_F(SnapIndexTest, IntersectionsWithEveryElementInRange) {
  // At a small zoom the range reaches every element: the search must still find the same
  // point as the scan of all pairs.
  for (std::uint32_t seed : {3u, 4u, 5u}) {
    g.init();
    makeMixedDrawing(g, seed, 90, 0.01f);
    std::mt19937 rng(seed);
    g.zoom = 0.25f, g.offsetX = 150, g.offsetY = 300;
    s.SetMode(NSnap::Intersection);
    slow.SetMode(NSnap::Intersection);
    std::uniform_int_distribution<int> pixel(0, 400);
    for (int k = 0; k < 30; ++k) {
      NSnapInput in;
      in.px = pixel(rng), in.py = pixel(rng);
      const std::string what = "seed " + std::to_string(seed) + " pixel " + std::to_string(in.px) +
                               "," + std::to_string(in.py);
      ASSERT_EQ(s.Snap(nullptr, in), slow.Snap(nullptr, in)) << what;
      expectSame(what);
    }
  }
}

TEST_F(SnapIndexTest, ALineOfNoLengthIsPickedFromFarAbove) {
  // Its picking distance from a point above it is the x distance alone: the index must offer
  // it wherever the scan finds it.
  line(0, 0, 0, 0);
  line(100, -100, 140, -100);
  for (NSnap* snap : {&s, &slow}) {
    NSnapInput in = at(3, 150);
    EXPECT_TRUE(snap->PickElement(nullptr, in.px, in.py, false));
    EXPECT_EQ(snap->pickedIndex, 0);
  }
  EXPECT_EQ(s.index().unbounded(), 1);
}

TEST_F(SnapIndexTest, IndexFollowsTheStore) {
  t.port.setLayerWindow(true);
  makeMixedDrawing(g, 11, 300, 0.01f);
  g.zoom = 1.5f, g.offsetX = 120, g.offsetY = 380;
  std::mt19937 rng(11);
  compareAt(rng, 10, true, "first");
  std::uint64_t built = g.revision();
  auto again = [&](const std::string& what) {
    EXPECT_GT(g.revision(), built) << what;
    built = g.revision();
    compareAt(rng, 10, true, what);
  };
  // New elements right where the mouse goes, an edit, undo and redo.
  g.newUndoStep();
  for (int k = 0; k < 20; ++k) {
    g.newElement();
    g.addLine(k * 5.0f, 0, 100 - k * 5.0f, 80);
  }
  again("added");
  NRecordDc dc;
  for (int i = 0; i < g.elCount; i += 7)
    if (g.el(i).flags & VISIBLE) g.el(i).tag();
  g.dragTagged(0, 0);
  g.moveTagged(&dc, 0, 13, -4, 0, 0);
  again("moved");
  g.undo(&dc);
  again("undone");
  g.redo(&dc);
  again("redone");
}

}  // namespace
