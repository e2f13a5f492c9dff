// NC generation at size.
//   ReadNc: an NC program of one million lines (G0/G1/G2/G3 with X, Y, I, J and Z words, about
//     20 MB) read into a store; beside it the two floors it is measured against: the same lines
//     scanned with the C library's sscanf, and a bare hand-written word scan.
//   Chain, SortWay, SortSize, Write: a generated drawing of 100 000 elements (squares, circles
//     and rounded slots, shuffled, a third of them drawn backwards) chained into contours,
//     ordered nearest first or inside out, and written through the iso generator.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "nc/ncgeninfo.h"
#include "nc/ncsort.h"
#include "nc/nncorder.h"
#include "port/nport.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"

namespace {

namespace fs = std::filesystem;

constexpr int ProgramLines = 1000000;
constexpr int DrawingElements = 100000;

// A temporary folder with the program folder's machines, removed at exit.
struct Workspace {
  std::string dir;
  Workspace() {
    std::string tmpl = (fs::temp_directory_path() / "millvane-bench-XXXXXX").string();
    dir = std::string(mkdtemp(tmpl.data())) + "/";
    fs::copy(std::string(MILLVANE_DATA_DIR) + "machines", dir + "machines");
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

void fixed3(std::string& out, double v) {
  char buf[32];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3).ptr);
}

// One million lines: contours at three depths, reached by rapid moves, cut by lines and arcs.
const std::string& programPath() {
  static std::string path = [] {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> c(0.0, 100.0), d(-5.0, 5.0);
    std::string text;
    text.reserve(20u * ProgramLines);
    double x = 50, y = 50;
    // Keeps a coordinate on the sheet (two digits before the point).
    auto wrap = [](double v) { return v < 0 ? v + 100 : v >= 100 ? v - 100 : v; };
    for (int n = 0; n < ProgramLines; ++n) {
      int k = n % 20;
      if (k == 0) {
        text += "G0 Z5.000\n";
      } else if (k == 1) {
        x = c(rng), y = c(rng);
        text += "G0 X", fixed3(text, x), text += " Y", fixed3(text, y), text += '\n';
      } else if (k == 2) {
        text += "G1 Z-", fixed3(text, 1.0 + (n / 20) % 3), text += '\n';
      } else if (k == 7 || k == 15) {
        double i = d(rng), j = d(rng);
        double cx = x + i, cy = y + j;
        x = cx - j, y = cy + i;  // a quarter turn about the centre
        text += k == 7 ? "G3 X" : "G2 X";
        fixed3(text, x), text += " Y", fixed3(text, y), text += " I", fixed3(text, i);
        text += " J", fixed3(text, j), text += '\n';
      } else {
        x = wrap(x + d(rng)), y = wrap(y + d(rng));
        text += "G1 X", fixed3(text, x), text += " Y", fixed3(text, y), text += '\n';
      }
    }
    std::string p = workspace().dir + "million.nc";
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

void BM_ReadNc(benchmark::State& state) {
  const std::string& path = programPath();
  NScriptPort port;
  NEnv env(port, workspace().dir);
  NHeadlessLayerList layers;
  NGraphic g(env, NGraphic::RoleCam);
  g.setLayerList(&layers);
  for (auto _ : state) {
    NNcOrder nc(env);
    if (!nc.ReadFile(path, g)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(g.elCount);
  }
  state.counters["elements"] = g.elCount;
  state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
BENCHMARK(BM_ReadNc)->Unit(benchmark::kMillisecond)->MinTime(2.0);

std::string loadFile(const std::string& path) {
  std::string s(fs::file_size(path), '\0');
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::size_t got = std::fread(s.data(), 1, s.size(), f);
  std::fclose(f);
  s.resize(got);
  return s;
}

// The floor with the C library: every line split off and its X and Y words scanned by sscanf.
void BM_ScanSscanf(benchmark::State& state) {
  const std::string& path = programPath();
  for (auto _ : state) {
    std::string buf = loadFile(path);
    for (char& c : buf)
      if (c == '\n') c = 0;
    double sum = 0;
    for (std::size_t p = 0; p < buf.size(); p += std::strlen(buf.data() + p) + 1) {
      const char* line = buf.data() + p;
      float v = 0;
      if (const char* xw = std::strchr(line, 'X'); xw && std::sscanf(xw + 1, "%f", &v) == 1) sum += v;
      if (const char* yw = std::strchr(line, 'Y'); yw && std::sscanf(yw + 1, "%f", &v) == 1) sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ScanSscanf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor of a bare word scan: every letter followed by a number converted with from_chars.
void BM_ScanWords(benchmark::State& state) {
  const std::string& path = programPath();
  for (auto _ : state) {
    std::string buf = loadFile(path);
    double sum = 0;
    const char* p = buf.data();
    const char* end = p + buf.size();
    while (p < end) {
      if (*p >= 'A' && *p <= 'Z') {
        float v = 0;
        auto r = std::from_chars(p + 1, end, v);
        if (r.ec == std::errc()) {
          sum += v;
          p = r.ptr;
          continue;
        }
      }
      ++p;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ScanWords)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The drawing: shapes on a grid, shuffled, a third of the elements drawn backwards.
void makeDrawing(NGraphic& g) {
  std::mt19937 rng(7);
  std::vector<NElement> els;
  els.reserve(DrawingElements);
  for (int cell = 0; static_cast<int>(els.size()) < DrawingElements; ++cell) {
    float x = static_cast<float>((cell % 200) * 20), y = static_cast<float>((cell / 200) * 20);
    int layer = 1 + cell % 3;
    NElement e;
    switch (cell % 4) {
      case 0:
      case 1: {  // a square, every other one with a smaller square inside
        float s = cell % 4 == 0 ? 16.0f : 8.0f, o = cell % 4 == 0 ? 2.0f : 6.0f;
        float px[] = {x + o, x + o + s, x + o + s, x + o}, py[] = {y + o, y + o, y + o + s, y + o + s};
        for (int k = 0; k < 4; ++k) {
          e.setLine(px[k], py[k], px[(k + 1) % 4], py[(k + 1) % 4], layer);
          els.push_back(e);
        }
        break;
      }
      case 2:  // a circle
        e.setCircle(x + 10, y + 10, 6, 0, 360, false, layer);
        els.push_back(e);
        break;
      default:  // a slot: two lines and two half circles
        e.setLine(x + 6, y + 6, x + 14, y + 6, layer);
        els.push_back(e);
        e.setArc(x + 14, y + 10, 4, 270, 90, false, layer);
        els.push_back(e);
        e.setLine(x + 14, y + 14, x + 6, y + 14, layer);
        els.push_back(e);
        e.setArc(x + 6, y + 10, 4, 90, 270, false, layer);
        els.push_back(e);
        break;
    }
  }
  els.resize(DrawingElements);
  std::shuffle(els.begin(), els.end(), rng);
  for (std::size_t i = 0; i < els.size(); i += 3) els[i].reverse();
  g.allocElements(DrawingElements);
  for (const NElement& src : els) g.el(g.newElement()) = src;
  for (int i = 0; i < g.elCount; ++i) g.el(i).graphic = &g;
}

struct CamSetup {
  NScriptPort port;
  NEnv env{port, workspace().dir};
  NHeadlessLayerList layers;
  NGraphic g{env, NGraphic::RoleCam};
  NNcOrder nc{env};
  CamSetup() {
    g.setLayerList(&layers);
    NGeneratorInfo info;
    ReadGeneratorInfo(env, "iso", info);
    ApplyGeneratorInfo(info, nc);
    nc.name = "iso";
    nc.LoadMachineGenerator();
    makeDrawing(g);
  }
};

void BM_Chain(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    CamSetup s;
    state.ResumeTiming();
    SortByContours(s.nc, s.g, false);
    state.counters["contours"] = s.nc.contourCount;
  }
}
BENCHMARK(BM_Chain)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SortWay(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    CamSetup s;
    SortByContours(s.nc, s.g, false);
    state.ResumeTiming();
    SortByWay(s.nc, s.g, false);
  }
}
BENCHMARK(BM_SortWay)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SortSize(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    CamSetup s;
    SortByContours(s.nc, s.g, false);
    state.ResumeTiming();
    SortBySize(s.nc, s.g);
  }
}
BENCHMARK(BM_SortSize)->Unit(benchmark::kSecond)->Iterations(1);

void BM_Write(benchmark::State& state) {
  CamSetup s;
  SortByContours(s.nc, s.g, false);
  for (auto _ : state) {
    s.nc.WriteNcFile(workspace().dir + "out.nc", s.g);
    state.counters["MB"] = static_cast<double>(fs::file_size(workspace().dir + "out.nc")) / 1e6;
  }
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
