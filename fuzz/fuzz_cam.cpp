// The contour building, the orders and the improvement of the tool path on the drawing of
// arbitrary HP-GL (lines, arcs, circles, labels, in any order and with any gaps). The first four
// bytes choose the options: nearest first or not, the improvement, the sorting, the direction
// and the tolerance; the rest is the plot file. Whatever the drawing, the CAM store must hold
// the drawing's elements afterwards, each as it was or reversed, and the improved order must
// not have more rapid travel than the greedy one.
#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

#include "formats/nplt.h"
#include "fuzz_support.h"
#include "nc/ncsort.h"
#include "nc/nncorder.h"

namespace {

// An element as a key that reversing does not change: its kind and its two end points in order.
using Key = std::tuple<int, float, float, float, float>;

std::vector<Key> keys(const NGraphic& g) {
  std::vector<Key> out;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE)) continue;
    std::pair<float, float> a{e.x1, e.y1}, b{e.x2, e.y2};
    if (b < a) std::swap(a, b);
    out.emplace_back(e.typeCode(), a.first, a.second, b.first, b.second);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  FuzzWorld w;
  NPlt plt(w.env);
  if (!plt.ReadBytes(fuzzBytes(data + 4, size - 4), w.g)) return 0;
  // Large drawings make slow runs without reaching other code.
  if (w.g.countVisible() > 3000) return 0;

  NNcOrder nc(w.env);
  nc.optimization = data[0] & 1;
  const bool improve = nc.optimization && (data[0] & 2);
  nc.sorting = "nlc"[data[1] % 3];
  nc.direction = "n23s"[data[2] % 4];
  static constexpr std::array<float, 4> tolerances{0.001f, 0.01f, 0.1f, 1.0f};
  nc.tolerance = tolerances[data[3] % 4];
  nc.improvePath = false;

  NGraphic cam(w.env, NGraphic::RoleCam);
  const bool sorted = SortGraphic(nc, w.g, cam);
  fuzzCheck(sorted, "the sort of a drawing that was read succeeds");
  fuzzCheck(w.port.busyDepth == 0, "cursor back to the arrow");
  const std::vector<Key> drawn = keys(w.g);
  fuzzCheck(keys(cam) == drawn, "the sort keeps every element, as it was or reversed");
  if (!improve) return 0;

  const float greedy = RapidTravel(cam, true);
  // A small share of the work still runs every part of the search on such drawings.
  fuzzCheck(ImprovePath(nc, cam, 0.02), "the improvement runs to its end");
  fuzzCheck(keys(cam) == drawn, "the improvement keeps every element, as it was or reversed");
  const float improved = RapidTravel(cam, true);
  fuzzCheck(!(improved > greedy), "the improved order is never longer than the greedy one");
  return 0;
}
