// Snapping on a drawing of one million elements (the sheet drawing of the sorting benchmarks:
// parts with holes and slots, engraved strokes, boards with pads), in a window of 1600 x 1000
// pixels, at two views: the whole drawing ("all", about 0.07 pixels per millimetre: the snap
// range of 32 pixels spans some 450 mm and thousands of elements) and a working view ("work",
// 4 pixels per millimetre, a few parts on screen).
//
//   FirstBuild: building the spatial index; Build: building it again after the store changed.
//   Snap/<mode>/<view>/<indexed|linear>: one mouse move (Snap without a click) at positions
//     that cycle through 1024 seeded ones inside the window. The linear rows scan the whole
//     array, as a reference; they run a few iterations only.
//   Pick/<view>/<indexed|linear>: PickElement (any kind, no highlight).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "port/nport.h"
#include "settings/nenv.h"
#include "sortdrawings.h"
#include "store/ngraphic.h"
#include "store/nsnap.h"

namespace {

constexpr int Elements = 1000000;
constexpr int Width = 1600, Height = 1000;

struct Drawing {
  NScriptPort port;
  NEnv env{port, "/nonexistent/"};
  NGraphic g{env, NGraphic::RoleCad};
  std::vector<std::pair<int, int>> mouse;
  Drawing() {
    makeSheetDrawing(g, 42, Elements);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, Width - 1), y(0, Height - 1);
    for (int k = 0; k < 1024; ++k) mouse.emplace_back(x(rng), y(rng));
  }
  void view(bool all) {
    g.zoomAll(Width, Height);
    if (all) return;
    // 4 pixels per millimetre about the middle of the drawing.
    const float cx = (g.xmin + g.xmax) / 2, cy = (g.ymin + g.ymax) / 2;
    g.setView(cx - Width / 8.0f, cy - Height / 8.0f, cx + Width / 8.0f, cy + Height / 8.0f, 0,
              Width, Height);
  }
};

Drawing& drawing() {
  static std::unique_ptr<Drawing> d;
  if (!d) d = std::make_unique<Drawing>();
  return *d;
}

// Building again after a change of the store, as the workstation does: the same snapping
// object, whose arrays keep their memory.
void BM_Build(benchmark::State& state) {
  Drawing& d = drawing();
  NSnap s(d.g);
  s.index();
  for (auto _ : state) {
    d.g.touch();
    benchmark::DoNotOptimize(s.index().elements());
  }
  state.counters["MB"] = static_cast<double>(s.index().bytes()) / 1e6;
}

// The first build, arrays allocated.
void BM_FirstBuild(benchmark::State& state) {
  Drawing& d = drawing();
  for (auto _ : state) {
    NSnap s(d.g);
    benchmark::DoNotOptimize(s.index().elements());
  }
}

void BM_Snap(benchmark::State& state, int mode, bool all, bool indexed) {
  Drawing& d = drawing();
  d.view(all);
  NSnap s(d.g);
  s.useIndex = indexed;
  s.SetMode(mode);
  if (indexed) s.index();
  std::size_t k = 0;
  int found = 0, calls = 0;
  for (auto _ : state) {
    NSnapInput in;
    in.px = d.mouse[k % d.mouse.size()].first;
    in.py = d.mouse[k % d.mouse.size()].second;
    ++k;
    s.Snap(nullptr, in);
    ++calls;
    if (s.snapX != d.g.screenToWorldX(in.px) || s.snapY != d.g.screenToWorldY(in.py)) ++found;
  }
  state.counters["snapped"] = calls ? static_cast<double>(found) / calls : 0.0;
  state.counters["range_mm"] = s.snapRange();
}

void BM_Pick(benchmark::State& state, bool all, bool indexed) {
  Drawing& d = drawing();
  d.view(all);
  NSnap s(d.g);
  s.useIndex = indexed;
  if (indexed) s.index();
  std::size_t k = 0;
  int found = 0, calls = 0;
  for (auto _ : state) {
    const auto [px, py] = d.mouse[k++ % d.mouse.size()];
    found += s.PickElement(nullptr, px, py, false) ? 1 : 0;
    ++calls;
  }
  state.counters["picked"] = calls ? static_cast<double>(found) / calls : 0.0;
}

int registerAll() {
  benchmark::RegisterBenchmark("FirstBuild", BM_FirstBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("Build", BM_Build)->Unit(benchmark::kMillisecond)->Iterations(5);
  const struct {
    const char* name;
    int mode;
  } modes[] = {{"end", NSnap::EndPoint},     {"centre", NSnap::Centre},
               {"nearest", NSnap::Nearest},  {"end-or-middle", NSnap::EndOrMiddle},
               {"intersection", NSnap::Intersection}};
  for (const auto& m : modes)
    for (bool all : {false, true})
      for (bool indexed : {true, false}) {
        const std::string name = std::string("Snap/") + m.name + (all ? "/all" : "/work") +
                                 (indexed ? "/indexed" : "/linear");
        auto* b = benchmark::RegisterBenchmark(name.c_str(), BM_Snap, m.mode, all, indexed);
        b->Unit(benchmark::kMicrosecond);
        if (!indexed) b->Iterations(m.mode == NSnap::Intersection && all ? 2 : 20);
      }
  for (bool all : {false, true})
    for (bool indexed : {true, false}) {
      const std::string name =
          std::string("Pick") + (all ? "/all" : "/work") + (indexed ? "/indexed" : "/linear");
      auto* b = benchmark::RegisterBenchmark(name.c_str(), BM_Pick, all, indexed);
      b->Unit(benchmark::kMicrosecond);
      if (!indexed) b->Iterations(20);
    }
  return 0;
}

const int registered = registerAll();

}  // namespace

BENCHMARK_MAIN();
