// Repainting large drawings into an image: the whole store zoomed to fit 1600 x 1000 pixels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "port/nimagedc.h"
#include "port/nport.h"
#include "port/npng.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"

namespace {

constexpr int Width = 1600, Height = 1000;

// A drawing of chains like a CAM job's: rows of closed outlines, each made of lines and arcs,
// count elements in all (about two thirds lines, one third arcs).
struct Drawing {
  explicit Drawing(int count) : env(port, "/nonexistent/") {
    g = std::make_unique<NGraphic>(env, NGraphic::RoleCad);
    g->allocElements(count);
    const int perRow = 1000;
    for (int i = 0; i < count; ++i) {
      const float x = static_cast<float>(i % perRow) * 3.0f, y = static_cast<float>(i / perRow) * 2.0f;
      NElement& e = g->el(g->newElement());
      switch (i % 3) {
        case 0:
          e.setLine(x, y, x + 2.5f, y + 0.5f, 0);
          break;
        case 1:
          e.setLine(x + 2.5f, y + 0.5f, x + 2.0f, y + 1.5f, 0);
          break;
        default:
          e.setArc(x + 1.0f, y + 1.5f, 1.0f, 0.0f, 180.0f, false, 0);
          break;
      }
      e.unumC = 1;
    }
    g->zoomAll(Width, Height);
  }
  NScriptPort port;
  NEnv env;
  std::unique_ptr<NGraphic> g;
};

void BM_RepaintZoomedToFit(benchmark::State& state) {
  Drawing d(static_cast<int>(state.range(0)));
  d.g->paintOptions = static_cast<std::uint32_t>(state.range(1));
  NImageDc img(Width, Height);
  for (auto _ : state) {
    img.fill(NColors::White);
    d.g->paintAll(&img, 0, 0, 0, false, false);
    benchmark::DoNotOptimize(img.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Plain repaint, then with rapid connections, open contours and markers.
BENCHMARK(BM_RepaintZoomedToFit)
    ->Args({1000000, 0})
    ->Args({1000000, 7})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_MeasuringPass(benchmark::State& state) {
  Drawing d(1000000);
  for (auto _ : state) {
    d.g->paintAll(nullptr, 0, 0, 0, false, true);
    benchmark::DoNotOptimize(d.g->cutLength);
  }
}
BENCHMARK(BM_MeasuringPass)->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& state) {
  Drawing d(1000000);
  NImageDc img(Width, Height);
  d.g->paintAll(&img, 0, 0, 0, false, false);
  for (auto _ : state) {
    auto png = NPng::encode(img.data(), img.width(), img.height(), img.width());
    benchmark::DoNotOptimize(png.data());
    state.counters["bytes"] = static_cast<double>(png.size());
  }
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
