// The improved tool path on kinds of sheet drawing (SheetKind in sortdrawings.h).
//
// Improve/KIND[/SORTING]/ELEMENTS, at 2 000, 10 000, 100 000 and a million elements: the drawing is
// chained and ordered nearest first (Sorting n; the job by layers; the parts also inside out),
// then ImprovePath alone is timed (Time and CPU). Counters, rapid travel in metres:
//   greedy_m     the nearest-first order
//   improved_m   after the improvement
//   bound_m      a lower bound of every path the improvement may make (sortbound.h)
//   tree_m       the bound's spanning tree without penalties, for comparison
//   imp/greedy   improved over greedy
//   imp/bound    improved over the bound
// The bound costs more time than the improvement (Boruvka trees, about a minute per case at
// one million elements); pick cases with a filter, e.g. --benchmark_filter='Improve/.*/10000/'.
// Environment variables change a run of the Improve cases:
//   BENCH_SORT_SEED=N    the seed of the drawings (42)
//   BENCH_SORT_BOUND=N   subgradient steps of the bound (50, 20 at one million elements; 0: the
//                        spanning tree alone, in seconds, when only the improvement matters)
//   BENCH_SORT_EFFORT=X  the effort passed to ImprovePath (1)
//
// Exact/KIND[/SORTING]: 200 tiny drawings of the kind (four to nine contours), which the
// improvement solves exactly: opt/bound says how far the bound lies below the best path on such
// drawings (a closed contour is entered and left at one vertex, which the bound does not know),
// opt/greedy what the best order saves there.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "nc/ncsort.h"
#include "nc/nncorder.h"
#include "port/nport.h"
#include "settings/nenv.h"
#include "sortbound.h"
#include "sortdrawings.h"
#include "store/ngraphic.h"

namespace {

// The value of the environment variable `name`, or `otherwise` when it is not set.
double option(const char* name, double otherwise) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtod(text, nullptr) : otherwise;
}

struct Setup {
  NScriptPort port;
  NEnv env{port, "/nonexistent/"};
  NNcOrder nc{env};
  NGraphic source{env, NGraphic::RoleCad};
  NGraphic g{env, NGraphic::RoleCam};

  // The greedy order of a drawing of the kind.
  bool order(SheetKind kind, char sorting, std::uint32_t seed, int elements) {
    makeSheetKind(source, kind, seed, elements);
    nc.tolerance = 0.001f;
    nc.optimization = true;
    nc.sorting = sorting;
    return SortGraphic(nc, source, g);
  }
};

void improveCase(benchmark::State& state, SheetKind kind, char sorting, int elements) {
  for (auto _ : state) {
    state.PauseTiming();
    Setup s;
    const auto seed = static_cast<std::uint32_t>(option("BENCH_SORT_SEED", 42));
    if (!s.order(kind, sorting, seed, elements)) state.SkipWithError("sort failed");
    const double greedy = RapidTravel(s.g, true);
    state.ResumeTiming();
    if (!ImprovePath(s.nc, s.g, option("BENCH_SORT_EFFORT", 1.0))) state.SkipWithError("improvement failed");
    state.PauseTiming();
    const double improved = RapidTravel(s.g, true);
    const int steps = static_cast<int>(option("BENCH_SORT_BOUND", elements > 300000 ? 20 : 50));
    const TravelBound bound = travelLowerBound(s.g, s.nc.tolerance, sorting == 'l', steps);
    state.counters["contours"] = static_cast<double>(bound.nodes);
    state.counters["greedy_m"] = greedy / 1000.0;
    state.counters["improved_m"] = improved / 1000.0;
    state.counters["bound_m"] = bound.value / 1000.0;
    state.counters["tree_m"] = bound.tree / 1000.0;
    state.counters["imp/greedy"] = improved / greedy;
    state.counters["imp/bound"] = bound.value > 0 ? improved / bound.value : 0.0;
    state.ResumeTiming();
  }
}

void exactCase(benchmark::State& state, SheetKind kind, char sorting) {
  for (auto _ : state) {
    double greedy = 0, optimum = 0, bound = 0;
    int drawings = 0;
    for (std::uint32_t seed = 1; drawings < 200 && seed < 5000; ++seed) {
      Setup s;
      if (!s.order(kind, sorting, seed, 5 + static_cast<int>(seed % 20))) continue;
      // Few enough contours and entry points for the exact solution.
      const TravelBound size = travelLowerBound(s.g, s.nc.tolerance, sorting == 'l', 0);
      if (size.nodes < 4 || size.nodes > 9 || size.points > 80) continue;
      const double before = RapidTravel(s.g, true);
      if (!ImprovePath(s.nc, s.g)) continue;
      greedy += before;
      optimum += RapidTravel(s.g, true);
      bound += travelLowerBound(s.g, s.nc.tolerance, sorting == 'l', 300).value;
      ++drawings;
    }
    state.counters["drawings"] = drawings;
    state.counters["opt/greedy"] = greedy > 0 ? optimum / greedy : 0.0;
    state.counters["opt/bound"] = bound > 0 ? optimum / bound : 0.0;
  }
}

const bool registered = [] {
  struct Case {
    SheetKind kind;
    char sorting;
  };
  const Case cases[] = {{SheetKind::Grid, 'n'},  {SheetKind::Parts, 'n'}, {SheetKind::Engraving, 'n'},
                        {SheetKind::Marks, 'n'}, {SheetKind::Job, 'l'},   {SheetKind::Parts, 'c'},
                        {SheetKind::Holes, 'n'}};
  auto nameOf = [](const char* what, const Case& c) {
    std::string name = std::string(what) + "/" + sheetKindName(c.kind);
    if (c.sorting != 'n') name += std::string("/") + c.sorting;
    return name;
  };
  for (const Case& c : cases)
    benchmark::RegisterBenchmark(nameOf("Exact", c).c_str(), exactCase, c.kind, c.sorting)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  for (int elements : {2000, 10000, 100000, 1000000})
    for (const Case& c : cases)
      benchmark::RegisterBenchmark((nameOf("Improve", c) + "/" + std::to_string(elements)).c_str(), improveCase,
                                   c.kind, c.sorting, elements)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
  return true;
}();

}  // namespace
