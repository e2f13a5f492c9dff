// The sort pipeline of the automatic CAM run, and the rapid travel that judges an order.
#include <algorithm>
#include <string>

#include "fonts/ntext.h"
#include "nc/ncsort.h"
#include "nc/ncsort_util.h"

namespace {

// The passes of one run: the indexed ones, or the reference ones for diagnosis.
struct Passes {
  bool (*contours)(NNcOrder&, NGraphic&, bool);
  bool (*way)(NNcOrder&, NGraphic&, bool);
  bool (*layers)(NNcOrder&, NGraphic&);
  bool (*size)(NNcOrder&, NGraphic&);
  bool (*direction)(NNcOrder&, NGraphic&, char);
};

constexpr Passes Indexed{SortByContours, SortByWay, SortByLayers, SortBySize, SortByDirection};
constexpr Passes Reference{SortByContoursReference, SortByWayReference, SortByLayersReference,
                           SortBySizeReference, SortByDirectionReference};

}  // namespace

// Copies the elements of source into target and runs the sort passes on target in a fixed order:
// contours, then at most one of size, way or layers, then direction, then ImprovePath. Any pass
// that returns false ends the run with false; the result of the direction pass is not checked.
bool SortGraphic(NNcOrder& nc, const NGraphic& source, NGraphic& target) {
  NEnv& env = nc.env();
  env.ini.logText("Nc: Sort graphic");
  // A negative element count is taken as 0, so an empty copy is made and the passes still run.
  const int n = std::max(source.elCount, 0);
  if (!target.allocElements(n)) {
    std::string text = "Can't create " + std::to_string(n) + " elements.";
    env.port.messageBox(text, "", NBox::Ok | NBox::IconError);
    env.ini.logText(text);
    return false;
  }
  env.ini.logText("Nc: ");
  env.ini.logInt(n);
  env.ini.logText("...elements created");
  for (int i = 0; i < n; ++i) {
    target.el(i) = source.el(i);
    // The copies must point back to target, not to the source graphic they came from.
    target.el(i).graphic = &target;
  }
  target.elCount = n;
  target.touch();
  // The by-layer passes walk the layers in the order of the drawing's layer table.
  target.layerTable = source.layerTable;

  const Passes& pass = env.ini.SortReference == 1 ? Reference : Indexed;
  if (env.ini.SortReference == 1) env.ini.logText("Nc: reference passes");
  const bool byLayer = nc.sorting == 'l';
  // The contour pass runs first whenever optimization is on, sorting is 'c' or a direction is set;
  // its flag is true only for sorting 'l'.
  if (nc.optimization || nc.sorting == 'c' || nc.direction != 'n') {
    if (!pass.contours(nc, target, byLayer)) return false;
  }
  // Only one of these passes runs, and sorting 'c' wins over optimization, which wins over
  // by-layer: sorting 'l' with optimization on runs the way pass with byLayer true and never the
  // layers pass.
  if (nc.sorting == 'c') {
    if (!pass.size(nc, target)) return false;
  } else if (nc.optimization) {
    if (!pass.way(nc, target, byLayer)) return false;
  } else if (byLayer) {
    if (!pass.layers(nc, target)) return false;
  }
  if (nc.direction != 'n') pass.direction(nc, target, nc.direction);
  if (nc.optimization && nc.improvePath && !ImprovePath(nc, target)) return false;
  return true;
}

// Sums the straight jumps from the end of each visible element to the start of the next, starting
// from (0, 0). A TEXT starts at TextStart and ends there too, unless textEnds asks for TextEnd.
// Jumps within 0.0001 in both coordinates count as none. Example: lines (0,0)-(10,0),
// (10,0)-(10,5) and (20,5)-(30,5) give 0 + 0 + 10 = 10.
float RapidTravel(const NGraphic& g, bool textEnds) {
  double travel = 0.0;
  float px = 0.0f, py = 0.0f;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE)) continue;
    const bool text = ncsort::isText(e);
    float sx = e.x1, sy = e.y1;
    if (text) TextStart(e, sx, sy);
    if (!ncsort::same(sx, sy, px, py, 0.0001f)) travel += NMath::distance(px, py, sx, sy);
    px = text ? sx : e.x2;
    py = text ? sy : e.y2;
    if (text && textEnds) TextEnd(e, px, py);
  }
  return static_cast<float>(travel);
}
