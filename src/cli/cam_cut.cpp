// The cut options of millvane-cli cam: --offset, --tool-diameter, --depth, --step-down, --tabs,
// --tab-width and --tab-height, each for every layer or, with a LAYER: prefix, for one layer;
// applied in the order given, so a later option wins.
#include "cam_cut.h"

#include <charconv>
#include <cmath>

#include "nc/nncorder.h"
#include "store/ngraphic.h"

namespace {

// One setting of NcCutLayer: its option, how its value is read and where it goes.
struct CutField {
  // Compared exactly with the option word by fieldOf, so "--offset=outside" is not recognised.
  const char* option;
  // Writes the parsed value into c and returns true, or returns false and leaves that field
  // unchanged. The caller then reports the expects text.
  bool (*apply)(const std::string& value, NcCutLayer& c);
  // Follows "expected " in the usage error that applyCutOptions returns.
  const char* expects;
};

// The whole string must be a finite number: "2.5mm", "inf" and " 3" fail. It must lie in [lo, hi],
// and lo itself is excluded when loOpen is set. out is written only on success, narrowed to float.
bool number(const std::string& s, double lo, double hi, bool loOpen, float& out) {
  double v = 0;
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
  // With lo 0 and loOpen true, "0" fails and "0.001" passes. With loOpen false, "0" is accepted.
  if (v < lo || (loOpen && v == lo) || v > hi) return false;
  out = static_cast<float>(v);
  return true;
}

// Each option appears once; fieldOf returns the first entry whose name matches.
const CutField kFields[] = {
    {"--offset",
     [](const std::string& v, NcCutLayer& c) {
       // Anything but these three words, such as "Outside", is refused.
       if (v == "on") c.side = NcCutLayer::On;
       else if (v == "outside") c.side = NcCutLayer::Outside;
       else if (v == "inside") c.side = NcCutLayer::Inside;
       else return false;
       return true;
     },
     "on, outside or inside"},
    {"--tool-diameter",
     [](const std::string& v, NcCutLayer& c) { return number(v, 0, 1000, true, c.toolDiameter); },
     "a diameter above 0 and up to 1000 mm"},
    {"--depth", [](const std::string& v, NcCutLayer& c) { return number(v, 0, 10000, false, c.depth); },
     "a depth from 0 to 10000 mm"},
    {"--step-down",
     [](const std::string& v, NcCutLayer& c) { return number(v, 0, 10000, false, c.stepDown); },
     "a step from 0 to 10000 mm"},
    {"--tabs",
     [](const std::string& v, NcCutLayer& c) {
       // Read as a whole number, so "2.5" fails because the parse stops at the point.
       int n = 0;
       const char* end = v.data() + v.size();
       auto r = std::from_chars(v.data(), end, n);
       if (r.ec != std::errc() || r.ptr != end || n < 0 || n > 100) return false;
       c.tabs = n;
       return true;
     },
     "a count from 0 to 100"},
    {"--tab-width",
     [](const std::string& v, NcCutLayer& c) { return number(v, 0, 1000, true, c.tabWidth); },
     "a width above 0 and up to 1000 mm"},
    {"--tab-height",
     [](const std::string& v, NcCutLayer& c) { return number(v, 0, 1000, false, c.tabHeight); },
     "a height from 0 to 1000 mm"},
};

// Linear search; nullptr for any option not in the table.
const CutField* fieldOf(const std::string& option) {
  for (const CutField& f : kFields)
    if (option == f.option) return &f;
  return nullptr;
}

}  // namespace

bool isCutOption(const std::string& option) { return fieldOf(option) != nullptr; }

std::string applyCutOptions(const std::vector<CutOption>& options, const NGraphic& cad,
                            NNcOrder& nc) {
  for (const CutOption& o : options) {
    const CutField* f = fieldOf(o.option);
    if (!f) return "unknown option '" + o.option + "'";
    std::string value = o.value;
    int layer = -1;  // every layer
    // The last colon splits off the layer, so "A:B:outside" means layer "A:B" and value "outside".
    // A prefix of "*" means every layer, the same as no prefix.
    const std::size_t colon = value.rfind(':');
    if (colon != std::string::npos) {
      const std::string name = value.substr(0, colon);
      value = value.substr(colon + 1);
      if (name != "*") {
        layer = cad.layerNumber(name.c_str());
        if (layer == NoLayer) return o.option + " " + o.value + ": the drawing has no layer '" + name + "'";
      }
    }
    // Without a layer, every slot up to LayerSlots is set, including slots the drawing has no
    // layer for. Each slot is read, changed and written back, so its other settings stay as they
    // were.
    for (int n = layer < 0 ? 0 : layer; n < (layer < 0 ? NNcOrder::LayerSlots : layer + 1); ++n) {
      NcCutLayer c = nc.cutLayer(n);
      // The value is the same for every slot, so a bad value fails at the first slot before any
      // slot changes. Options applied earlier in the list stay applied.
      if (!f->apply(value, c))
        return o.option + " " + o.value + ": expected " + f->expects + ", optionally after LAYER:";
      nc.SetCutLayer(n, c);
    }
  }
  // What cannot be cut as asked, for the layers of the drawing.
  bool depth = false, needDepth = false;
  // Only slots with a layer name in the drawing are checked.
  for (int n = 0; n < NNcOrder::LayerSlots; ++n) {
    if (!cad.layerName(n)) continue;
    const NcCutLayer c = nc.cutLayer(n);
    // An outside or inside offset needs a tool diameter greater than 0.
    if (c.side != NcCutLayer::On && !(c.toolDiameter > 0))
      return std::string("--offset on layer '") + cad.layerName(n) + "' needs --tool-diameter";
    // Both flags span all layers: a depth on layer A satisfies tabs on layer B.
    depth = depth || c.hasDepth();
    needDepth = needDepth || c.stepDown > 0 || c.tabs > 0;
  }
  if (needDepth && !depth) return "--step-down and --tabs need --depth";
  // An empty string means success.
  return {};
}
