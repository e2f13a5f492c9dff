// The indexed sorting passes against the reference passes on seeded random drawings: the same
// array record for record and bit for bit, the same contour count and the same contour table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "nc/ncsort.h"
#include "nc/nncorder.h"
#include "sortdrawings.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

// One drawing twice: the reference passes run on one copy, the indexed passes on the other.
struct Twin {
  Twin(std::uint32_t seed, int elements, float tol) {
    makeMixedDrawing(ref, seed, elements, tol);
    makeMixedDrawing(fast, seed, elements, tol);
    refNc.tolerance = fastNc.tolerance = tol;
  }
  TestEnv t;
  NNcOrder refNc{t.env}, fastNc{t.env};
  NGraphic ref{t.env, NGraphic::RoleCam}, fast{t.env, NGraphic::RoleCam};
};

std::string contourDifference(const NNcOrder& a, const NNcOrder& b) {
  if (a.contourCount != b.contourCount)
    return "contour count " + std::to_string(a.contourCount) + " / " + std::to_string(b.contourCount);
  if (a.contours.size() != b.contours.size()) return "contour table size";
  for (std::size_t c = 0; c < a.contours.size(); ++c) {
    const NContourRecord &x = a.contours[c], &y = b.contours[c];
    if (x.xmin != y.xmin || x.ymin != y.ymin || x.xmax != y.xmax || x.ymax != y.ymax ||
        x.first != y.first || x.last != y.last || x.hasInner != y.hasInner || x.done != y.done)
      return "contour table record " + std::to_string(c);
  }
  return {};
}

// Both arrays and contour records equal; otherwise the first difference, with the seed.
::testing::AssertionResult identical(const Twin& w, std::uint32_t seed, const char* after) {
  std::string d = firstDifference(w.ref, w.fast);
  if (d.empty()) d = contourDifference(w.refNc, w.fastNc);
  if (d.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "seed " << seed << ", after " << after << ": " << d;
}

constexpr float Tolerances[] = {0.001f, 0.01f, 0.1f, 0.5f};

// Contours, then way, size or layers, then (sometimes) direction, as the CAM run chains them.
void runPipeline(Twin& w, std::uint32_t seed, bool byLayer, int order, char direction) {
  ASSERT_EQ(SortByContoursReference(w.refNc, w.ref, byLayer), SortByContours(w.fastNc, w.fast, byLayer));
  ASSERT_TRUE(identical(w, seed, byLayer ? "contours by layer" : "contours"));
  bool a = true, b = true;
  const char* name = "";
  switch (order) {
    case 0:
      a = SortByWayReference(w.refNc, w.ref, byLayer), b = SortByWay(w.fastNc, w.fast, byLayer);
      name = byLayer ? "way by layer" : "way";
      break;
    case 1:
      a = SortBySizeReference(w.refNc, w.ref), b = SortBySize(w.fastNc, w.fast);
      name = "size";
      break;
    default:
      a = SortByLayersReference(w.refNc, w.ref), b = SortByLayers(w.fastNc, w.fast);
      name = "layers";
      break;
  }
  ASSERT_EQ(a, b);
  ASSERT_TRUE(identical(w, seed, name));
  if (direction == 'n') return;
  ASSERT_EQ(SortByDirectionReference(w.refNc, w.ref, direction), SortByDirection(w.fastNc, w.fast, direction));
  ASSERT_TRUE(identical(w, seed, "direction"));
}

TEST(SortIdentity, PipelineOnRandomDrawings) {
  for (std::uint32_t seed = 1; seed <= 240; ++seed) {
    std::mt19937 r(seed);
    const int elements = seed % 40 == 0 ? 2500 : 1 + static_cast<int>(r() % 300);
    Twin w(seed, elements, Tolerances[r() % 4]);
    const bool byLayer = r() & 1;
    const int order = static_cast<int>(r() % 3);
    const char direction = "n23s"[r() % 4];
    runPipeline(w, seed, byLayer, order, direction);
    if (HasFatalFailure()) return;
  }
}

TEST(SortIdentity, LargeDrawings) {
  struct Case {
    std::uint32_t seed;
    bool byLayer;
    int order;
    char direction;
  } cases[] = {{9001, false, 0, 'n'}, {9002, true, 0, '2'}, {9003, false, 1, 's'}};
  for (const Case& c : cases) {
    Twin w(c.seed, 10000, 0.01f);
    runPipeline(w, c.seed, c.byLayer, c.order, c.direction);
    if (HasFatalFailure()) return;
  }
}

// The ordering passes on arrays that no contour pass made: marks and contour numbers at random,
// contours split and interleaved, numbers out of range.
TEST(SortIdentity, OrderingOfArbitraryMarks) {
  for (std::uint32_t seed = 500; seed < 620; ++seed) {
    std::mt19937 r(seed);
    Twin w(seed, 1 + static_cast<int>(r() % 200), 0.01f);
    const int contours = 1 + static_cast<int>(r() % 40);
    for (NGraphic* g : {&w.ref, &w.fast}) {
      std::mt19937 m(seed * 7);
      for (int i = 0; i < g->elCount; ++i) {
        NElement& e = g->el(i);
        e.flags &= ~(CONTBEG | CONTEND);
        e.flags |= (m() % 3 ? CONTBEG : 0u) | (m() % 3 ? CONTEND : 0u);
        // Runs of one number, now and then a stray one (or none at all).
        e.Contour = m() % 5 ? (i * contours) / std::max(g->elCount, 1) : static_cast<int>(m() % (contours + 2)) - 1;
      }
    }
    w.refNc.contourCount = w.fastNc.contourCount = contours;
    const bool byLayer = r() & 1;
    SCOPED_TRACE(seed);
    switch (r() % 3) {
      case 0:
        ASSERT_EQ(SortByWayReference(w.refNc, w.ref, byLayer), SortByWay(w.fastNc, w.fast, byLayer));
        break;
      case 1:
        ASSERT_EQ(SortBySizeReference(w.refNc, w.ref), SortBySize(w.fastNc, w.fast));
        break;
      default: {
        const char direction = "23s"[r() % 3];
        ASSERT_EQ(SortByDirectionReference(w.refNc, w.ref, direction),
                  SortByDirection(w.fastNc, w.fast, direction));
        break;
      }
    }
    ASSERT_TRUE(identical(w, seed, "ordering"));
  }
}

// Tolerances that meet nothing or everything, and coordinates that are not finite or beyond
// what a distance can hold: still the reference's array.
TEST(SortIdentity, OddTolerancesAndCoordinates) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float tol;
    float odd;  // put into a few coordinates; 0: none
  } cases[] = {{"tolerance 0", 0.0f, 0}, {"negative tolerance", -1.0f, 0},
               {"tolerance NaN", nan, 0}, {"infinite tolerance", inf, 0},
               {"huge tolerance", 1e30f, 0}, {"NaN coordinates", 0.01f, nan},
               {"infinite coordinates", 0.01f, inf}, {"huge coordinates", 0.01f, 3e38f}};
  std::uint32_t seed = 700;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int order = 0; order < 3; ++order, ++seed) {
      Twin w(seed, 150, c.tol);
      if (c.odd != 0) {
        for (NGraphic* g : {&w.ref, &w.fast}) {
          g->el(3).x1 = c.odd;
          g->el(40).y2 = -c.odd;
          g->el(77).x2 = c.odd;
        }
      }
      runPipeline(w, seed, order == 2, order, order == 1 ? '3' : 'n');
      if (HasFatalFailure()) return;
    }
  }
}

// The CAM run's pipeline with either setting gives one array.
TEST(SortIdentity, SortGraphicWithEitherSetting) {
  std::uint32_t seed = 800;
  for (char sorting : {'n', 'l', 'c'}) {
    for (char direction : {'n', '2', 's'}) {
      SCOPED_TRACE(std::string("sorting ") + sorting + ", direction " + direction);
      TestEnv t;
      NGraphic source(t.env, NGraphic::RoleCad);
      makeMixedDrawing(source, ++seed, 600, 0.01f);
      NNcOrder refNc(t.env), fastNc(t.env);
      for (NNcOrder* nc : {&refNc, &fastNc}) {
        nc->tolerance = 0.01f;
        nc->sorting = sorting;
        nc->direction = direction;
        nc->optimization = true;
      }
      NGraphic ref(t.env, NGraphic::RoleCam), fast(t.env, NGraphic::RoleCam);
      t.env.ini.SortReference = 1;
      ASSERT_TRUE(SortGraphic(refNc, source, ref));
      t.env.ini.SortReference = 0;
      ASSERT_TRUE(SortGraphic(fastNc, source, fast));
      EXPECT_EQ(firstDifference(ref, fast), "");
      EXPECT_EQ(contourDifference(refNc, fastNc), "");
    }
  }
}

}  // namespace
