// Contour building and sorting at size, on drawings generated in code (seeded):
//   Chain, ChainWay, ChainSize: a sheet drawing (parts with holes and slots, engraved strokes, boards
//     with pads; about 2.2 elements per contour) of 100 000 and one million elements chained,
//     and ordered nearest first or inside out, by the indexed passes.
//   Identity: a mixed drawing of 100 000 elements chained and ordered by the reference passes
//     and by the indexed passes; fails unless the arrays are identical. Slow (the reference is
//     quadratic): about a minute.
// The improved tool path has its own cases (bench_sort_improve.cpp).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "nc/ncsort.h"
#include "nc/nncorder.h"
#include "port/nport.h"
#include "settings/nenv.h"
#include "sortdrawings.h"
#include "store/ngraphic.h"

namespace {

struct Setup {
  NScriptPort port;
  NEnv env{port, "/nonexistent/"};
  NNcOrder nc{env};
  NGraphic g{env, NGraphic::RoleCam};
  Setup() { nc.tolerance = 0.001f; }
};

void BM_Chain(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Setup s;
    makeSheetDrawing(s.g, 42, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    if (!SortByContours(s.nc, s.g, false)) state.SkipWithError("sort failed");
    state.counters["contours"] = s.nc.contourCount;
  }
}
BENCHMARK(BM_Chain)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ChainWay(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Setup s;
    makeSheetDrawing(s.g, 42, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    if (!SortByContours(s.nc, s.g, false) || !SortByWay(s.nc, s.g, false))
      state.SkipWithError("sort failed");
    state.counters["contours"] = s.nc.contourCount;
  }
}
BENCHMARK(BM_ChainWay)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ChainSize(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Setup s;
    makeSheetDrawing(s.g, 42, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    if (!SortByContours(s.nc, s.g, false) || !SortBySize(s.nc, s.g))
      state.SkipWithError("sort failed");
    state.counters["contours"] = s.nc.contourCount;
  }
}
BENCHMARK(BM_ChainSize)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Identity(benchmark::State& state) {
  for (auto _ : state) {
    Setup ref, fast;
    makeMixedDrawing(ref.g, 7, 100000, 0.01f);
    makeMixedDrawing(fast.g, 7, 100000, 0.01f);
    ref.nc.tolerance = fast.nc.tolerance = 0.01f;
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    SortByContoursReference(ref.nc, ref.g, false);
    SortByWayReference(ref.nc, ref.g, false);
    const auto t1 = Clock::now();
    SortByContours(fast.nc, fast.g, false);
    SortByWay(fast.nc, fast.g, false);
    const auto t2 = Clock::now();
    state.counters["reference_s"] = std::chrono::duration<double>(t1 - t0).count();
    state.counters["indexed_s"] = std::chrono::duration<double>(t2 - t1).count();
    std::string d = firstDifference(ref.g, fast.g);
    if (ref.nc.contourCount != fast.nc.contourCount) d = "contour count";
    if (!d.empty()) state.SkipWithError(("not identical: " + d).c_str());
    state.counters["contours"] = fast.nc.contourCount;
  }
}
BENCHMARK(BM_Identity)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
