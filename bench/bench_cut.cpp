// Cutting to size at scale: the sheet drawing of the sort benchmark (one million elements:
// parts with rounded outlines, holes and slots, engraved strokes, boards with pads) through the
// automatic CAM run with the iso generator, plain (chain, sort inside out, write) and cut to size
// (every layer cut outside with a 2 mm tool, 3 mm deep in three passes, and the written program
// read back and checked). The cut run must stay under three times the plain run; the counters
// give both times, the ratio and the sizes. About a minute.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "nc/nccut.h"
#include "nc/ncgeninfo.h"
#include "nc/ncsort.h"
#include "nc/ncverify.h"
#include "nc/nncorder.h"
#include "port/nport.h"
#include "settings/nenv.h"
#include "sortdrawings.h"
#include "store/ngraphic.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Elements = 1000000;

// A temporary program folder with the shipped machines, removed at the end.
struct Workspace {
  std::string dir;
  Workspace() {
    std::string tmpl = (fs::temp_directory_path() / "millvane-bench-cut-XXXXXX").string();
    dir = std::string(mkdtemp(tmpl.data())) + "/";
    fs::copy(std::string(MILLVANE_DATA_DIR) + "machines", dir + "machines");
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

struct Run {
  NScriptPort port;
  NEnv env;
  NHeadlessLayerList layers;
  NGraphic cad{env, NGraphic::RoleCad};
  NGraphic cam{env, NGraphic::RoleCam};
  NNcOrder nc{env};
  explicit Run(const std::string& dir) : env(port, dir) {
    cam.setLayerList(&layers);
    NGeneratorInfo info;
    ReadGeneratorInfo(env, "iso", info);
    ApplyGeneratorInfo(info, nc);
    nc.name = "iso";
    makeSheetDrawing(cad, 42, Elements);
  }
};

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_CutToSize(benchmark::State& state) {
  Workspace w;
  for (auto _ : state) {
    // Each run alone in memory: the plain one is gone before the cut one starts.
    state.PauseTiming();
    auto plain = std::make_unique<Run>(w.dir);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    bool ok = plain->nc.LoadMachineGenerator() && SortGraphic(plain->nc, plain->cad, plain->cam) &&
              plain->nc.WriteNcFile(w.dir + "plain.nc", plain->cam);
    const auto t1 = Clock::now();

    state.PauseTiming();
    plain.reset();
    auto cut = std::make_unique<Run>(w.dir);
    NcCutLayer c;
    c.side = NcCutLayer::Outside;
    c.toolDiameter = 2;
    c.depth = 3;
    c.stepDown = 1;
    for (int layer = 0; layer < NNcOrder::LayerSlots; ++layer) cut->nc.SetCutLayer(layer, c);
    state.ResumeTiming();
    const auto t2 = Clock::now();
    NcCutReport report;
    ok = ok && cut->nc.LoadMachineGenerator() && SortGraphic(cut->nc, cut->cad, cut->cam);
    const auto t3 = Clock::now();
    ok = ok && PrepareCuts(cut->nc, cut->cam, report);
    const auto t4 = Clock::now();
    cut->nc.recordPath = true;
    ok = ok && cut->nc.WriteNcFile(w.dir + "cut.nc", cut->cam);
    const auto t5 = Clock::now();
    const NcRunTime time = EstimateRunTime(cut->nc);
    const NcVerifyResult check = VerifyProgram(cut->nc, w.dir + "cut.nc");
    const auto t6 = Clock::now();

    state.PauseTiming();
    std::string error;
    if (!ok) error = "the CAM run failed";
    else if (!check.ok) error = "check: " + check.difference;
    const double plainS = seconds(t0, t1), cutS = seconds(t2, t6);
    state.counters["plain_s"] = plainS;
    state.counters["cut_s"] = cutS;
    state.counters["sort_s"] = seconds(t2, t3);
    state.counters["prepare_s"] = seconds(t3, t4);
    state.counters["write_s"] = seconds(t4, t5);
    state.counters["check_s"] = seconds(t5, t6);
    state.counters["ratio"] = cutS / plainS;
    state.counters["plain_MB"] = static_cast<double>(fs::file_size(w.dir + "plain.nc")) / 1e6;
    state.counters["cut_MB"] = static_cast<double>(fs::file_size(w.dir + "cut.nc")) / 1e6;
    state.counters["offset_contours"] = report.offsetContours;
    state.counters["vanished"] = report.vanished;
    state.counters["checked_cuts"] = check.cuts;
    state.counters["run_h"] = time.minutes() / 60;
    if (error.empty() && cutS >= 3 * plainS)
      error = "cut to size takes 3 times the plain run or more: " + std::to_string(cutS) +
              " s (sort " + std::to_string(seconds(t2, t3)) + ", prepare " +
              std::to_string(seconds(t3, t4)) + ", write " + std::to_string(seconds(t4, t5)) +
              ", check " + std::to_string(seconds(t5, t6)) + ") against " + std::to_string(plainS) + " s";
    cut.reset();
    state.ResumeTiming();
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_CutToSize)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
