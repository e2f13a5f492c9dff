// Reading a large DXF: about one million entities (lines, arcs, circles and a few polylines on
// five layers, shuffled, written the way R2000 programs write them), generated once into a
// temporary folder. Beside the reader runs the bare scan: the file loaded into a fresh buffer
// and every line converted with std::from_chars, the floor that the reader is measured against.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "formats/ndxf.h"
#include "port/nport.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"

namespace {

// The number of entities written; the ten-letter kind pattern below repeats over this count, so
// each kind keeps its exact share.
constexpr int Entities = 1000000;

// Builds the DXF text as pairs of lines, a group code and then its value, all appended to one
// string; head writes the header that every entity starts with.
class Generator {
 public:
  std::string text;
  void pair(const char* code, std::string_view v) {
    text += code;
    text += '\n';
    text += v;
    text += '\n';
  }
  void num(const char* code, double v) {
    char buf[64];
    // Fixed notation with six decimals writes 12.5 as "12.500000", so every number in the file has
    // the same shape for the reader and the bare scan.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    pair(code, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  }
  void head(const char* name, const char* subclass, int layer) {
    char handle[16];
    // The counter is incremented before it is printed in upper-case hexadecimal, so every entity
    // gets a different handle.
    std::snprintf(handle, sizeof handle, "%X", ++handle_);
    pair("  0", name);
    pair("  5", handle);
    pair("330", "1F");
    pair("100", "AcDbEntity");
    pair("  8", layers_[layer]);
    pair("100", subclass);
  }

 private:
  int handle_ = 0x100;
  const char* layers_[5] = {"Outline", "Holes", "Engrave", "Pocket", "Construction"};
};

std::string makeDrawing() {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> coord(0.0, 1000.0), radius(0.5, 50.0), angle(0.0, 360.0);
  std::vector<char> kinds(Entities);
  // Per ten entities: four lines, three arcs, two circles and one polyline; for one million that
  // makes 400 000, 300 000, 200 000 and 100 000, put in a random order by the seeded generator, so
  // every run gets the same file.
  for (int i = 0; i < Entities; ++i) kinds[static_cast<std::size_t>(i)] = "LLLLAAACCP"[i % 10];
  std::shuffle(kinds.begin(), kinds.end(), rng);
  Generator g;
  // About 180 bytes per entity, reserved up front so the string rarely has to grow while it is
  // appended to.
  g.text.reserve(180u * Entities);
  g.text += "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n";
  g.text += "  0\nSECTION\n  2\nENTITIES\n";
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // The layer is drawn from the same generator after the shuffle, so the layer does not depend
    // on the kind.
    int layer = static_cast<int>(rng() % 5);
    switch (kinds[i]) {
      case 'L':
        g.head("LINE", "AcDbLine", layer);
        g.num(" 10", coord(rng)), g.num(" 20", coord(rng)), g.num(" 30", 0.0);
        g.num(" 11", coord(rng)), g.num(" 21", coord(rng)), g.num(" 31", 0.0);
        break;
      case 'A':
        g.head("ARC", "AcDbCircle", layer);
        g.num(" 10", coord(rng)), g.num(" 20", coord(rng)), g.num(" 30", 0.0);
        g.num(" 40", radius(rng));
        g.pair("100", "AcDbArc");
        g.num(" 50", angle(rng)), g.num(" 51", angle(rng));
        break;
      case 'C':
        g.head("CIRCLE", "AcDbCircle", layer);
        g.num(" 10", coord(rng)), g.num(" 20", coord(rng)), g.num(" 30", 0.0);
        g.num(" 40", radius(rng));
        break;
      default: {
        g.head("LWPOLYLINE", "AcDbPolyline", layer);
        // The count and the flag are written padded with spaces, as the header comment describes
        // for R2000 programs.
        g.pair(" 90", "        4");
        g.pair(" 70", "     1");
        g.num(" 43", 0.0);
        double x = coord(rng), y = coord(rng);
        for (int k = 0; k < 4; ++k) {
          // The four vertices trace a 10 by 5 rectangle: (x, y), (x+10, y), (x+10, y+5), (x, y+5);
          // the bulge after the last one bends the closing edge back to the first vertex into an
          // arc.
          g.num(" 10", x + (k == 1 || k == 2 ? 10.0 : 0.0));
          g.num(" 20", y + (k >= 2 ? 5.0 : 0.0));
          if (k == 3) g.num(" 42", 0.5);
        }
        break;
      }
    }
  }
  g.text += "  0\nENDSEC\n  0\nEOF\n";
  return g.text;
}

// The drawing, written once per run into a temporary folder and removed at the end.
struct BigFile {
  std::string folder;
  std::string path;
  std::size_t size = 0;
  BigFile() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "millvane-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    folder = tmpl;
    path = folder + "/big.dxf";
    std::string text = makeDrawing();
    size = text.size();
    // Binary mode keeps each line end a single '\n' byte, so the file on disk matches the size
    // kept in size, which BM_BareScan reads by.
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  ~BigFile() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

// The drawing is built on the first call by either benchmark and then shared; the static is
// destroyed at exit, which removes the folder.
BigFile& bigFile() {
  static BigFile file;
  return file;
}

// Peak resident memory of the process in bytes; resetPeak() starts a new measurement.
long long peakBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
  return 0;
}
long long currentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
  return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_BareScan(benchmark::State& state) {
  const BigFile& f = bigFile();
  for (auto _ : state) {
    std::FILE* in = std::fopen(f.path.c_str(), "rb");
    std::vector<char> buffer(f.size + 16);
    std::size_t got = std::fread(buffer.data(), 1, f.size, in);
    std::fclose(in);
    const char* p = buffer.data();
    const char* end = p + got;
    double sum = 0;
    while (p < end) {
      const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (!eol) eol = end;
      const char* q = p;
      while (q < eol && *q == ' ') ++q;
      double v = 0;
      std::from_chars(q, eol, v);
      sum += v;
      // The text ends with a newline, so the last step puts p exactly at end.
      p = eol + 1;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["file_MB"] = static_cast<double>(f.size) / 1e6;
}

void BM_DxfRead(benchmark::State& state) {
  const BigFile& f = bigFile();
  NConsolePort port;
  port.setQuiet(true);
  NEnv env(port, "/nonexistent/millvane-bench/");
  NGraphic g(env, NGraphic::RoleCad);
  NDxf dxf(env);
  long long peak = 0;
  for (auto _ : state) {
    // Emptying the store and the reader and taking the baseline memory stay outside the timed
    // part.
    state.PauseTiming();
    g.init();
    dxf.Clear();
    long long before = currentBytes();
    resetPeak();
    state.ResumeTiming();
    if (!dxf.ReadFile(f.path, g)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(g.elCount);
    state.PauseTiming();
    // The growth of the peak above the memory in use before the read; the largest growth over all
    // iterations is kept.
    peak = std::max(peak, peakBytes() - before);
    state.ResumeTiming();
  }
  double array = static_cast<double>(g.elCapacity) * sizeof(NElement);
  state.counters["elements"] = g.elCount;
  state.counters["file_MB"] = static_cast<double>(f.size) / 1e6;
  state.counters["array_MB"] = array / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  // A ratio of 1 means the peak during the read was as large as the file text plus the final
  // element array together.
  state.counters["peak_ratio"] = static_cast<double>(peak) / (static_cast<double>(f.size) + array);
}

// Each benchmark runs for at least five seconds, so it makes several full passes over the file.
BENCHMARK(BM_BareScan)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_DxfRead)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
