// The improved tool path on kinds of sheet drawing (see SheetKind), at 10 000, 100 000 and one
// million elements: Improve/KIND[/SORTING]/ELEMENTS. Each case chains and orders the drawing
// nearest first (Sorting n; job by layers; parts also inside out), then times ImprovePath alone.
// Counters, rapid travel in metres:
//   greedy_m     the nearest-first order
//   improved_m   after the improvement
//   bound_m      a lower bound of every path the improvement may make (sortbound.h)
//   tree_m       the bound's spanning tree without penalties, for comparison
//   imp/greedy   improved over greedy (the goals: 0.75 at 10 000, 0.80 at 100 000, 0.85 at one
//                million elements)
//   imp/bound    improved over the bound
// Time and CPU are the improvement's alone. A filter picks cases, e.g.
// --benchmark_filter='Improve/.*/10000$'.
#include <benchmark/benchmark.h>

#include <string>

#include "nc/ncsort.h"
#include "nc/nncorder.h"
#include "port/nport.h"
#include "settings/nenv.h"
#include "sortbound.h"
#include "sortdrawings.h"
#include "store/ngraphic.h"

namespace {

struct Setup {
  NScriptPort port;
  NEnv env{port, "/nonexistent/"};
  NNcOrder nc{env};
  NGraphic source{env, NGraphic::RoleCad};
  NGraphic g{env, NGraphic::RoleCam};
};

void improveCase(benchmark::State& state, SheetKind kind, char sorting, int elements) {
  for (auto _ : state) {
    state.PauseTiming();
    Setup s;
    makeSheetKind(s.source, kind, 42, elements);
    s.nc.tolerance = 0.001f;
    s.nc.optimization = true;
    s.nc.sorting = sorting;
    if (!SortGraphic(s.nc, s.source, s.g)) state.SkipWithError("sort failed");
    const double greedy = RapidTravel(s.g);
    state.ResumeTiming();
    if (!ImprovePath(s.nc, s.g)) state.SkipWithError("improvement failed");
    state.PauseTiming();
    const double improved = RapidTravel(s.g);
    const TravelBound bound =
        travelLowerBound(s.g, s.nc.tolerance, sorting == 'l', elements > 300000 ? 20 : 50);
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

const bool registered = [] {
  struct Case {
    SheetKind kind;
    char sorting;
  };
  const Case cases[] = {{SheetKind::Grid, 'n'},  {SheetKind::Parts, 'n'}, {SheetKind::Engraving, 'n'},
                        {SheetKind::Marks, 'n'}, {SheetKind::Job, 'l'},   {SheetKind::Parts, 'c'}};
  for (int elements : {10000, 100000, 1000000})
    for (const Case& c : cases) {
      std::string name = std::string("Improve/") + sheetKindName(c.kind);
      if (c.sorting != 'n') name += std::string("/") + c.sorting;
      name += "/" + std::to_string(elements);
      benchmark::RegisterBenchmark(name.c_str(), improveCase, c.kind, c.sorting, elements)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
    }
  return true;
}();

}  // namespace
