/*
 * Builds seeded test drawings in code and compares two stores field by field. A Builder owns a
 * Mersenne Twister and a growing vector of NElement; the shape helpers append elements to it, and
 * finish shuffles them, reverses every third, copies them into an NGraphic and gives each random
 * undo step numbers. makeMixedDrawing, makeSheetDrawing and makeSheetKind each reset the layer
 * table, add shapes until the builder holds at least the requested count, trim to that count, then
 * call finish. Every draw comes from the one generator seeded per call, so a drawing repeats only
 * while the order of draws stays unchanged.
 */
#include "sortdrawings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "store/ngraphic.h"

namespace {

// Single-precision pi, used to turn degree angles into radians for std::cos and std::sin.
constexpr float Pi = 3.14159265f;

// Accumulates elements and the random source shared by all drawing functions; the order of calls
// on it fixes the drawing.
class Builder {
 public:
  Builder(std::uint32_t seed) : rng(seed) {}

  // Returns a float in [a, b); each call consumes the generator, so adding or reordering any draw
  // changes everything drawn after it.
  float uni(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  // Returns 0 to n - 1, so n must be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng); }

  // The returned reference is invalidated by the next append, which is why each caller fills the
  // element at once.
  NElement& add() {
    els.emplace_back();
    return els.back();
  }
  void line(float xa, float ya, float xb, float yb, int layer) { add().setLine(xa, ya, xb, yb, layer); }
  void arc(float cx, float cy, float r, float a1, float a2, int layer) {
    add().setArc(cx, cy, r, a1, a2, false, layer);
  }
  // A circle is a 0 to 360 degree arc.
  void circle(float cx, float cy, float r, int layer) { add().setCircle(cx, cy, r, 0, 360, false, layer); }
  // An outline with rounded corners: four lines and four quarter arcs, counter-clockwise.
  void rounded(float x, float y, float w, float h, float r, int layer) {
    // Each piece starts where the previous one ends: this line ends at (x + w - r, y), which is
    // the 270 degree point of the arc centred at (x + w - r, y + r).
    line(x + r, y, x + w - r, y, layer);
    arc(x + w - r, y + r, r, 270, 360, layer);
    line(x + w, y + r, x + w, y + h - r, layer);
    arc(x + w - r, y + h - r, r, 0, 90, layer);
    line(x + w - r, y + h, x + r, y + h, layer);
    arc(x + r, y + h - r, r, 90, 180, layer);
    line(x, y + h - r, x, y + r, layer);
    arc(x + r, y + r, r, 180, 270, layer);
  }
  // Four lines head to tail from (x, y), so every corner joins two end points exactly.
  void rectangle(float x, float y, float w, float h, int layer) {
    line(x, y, x + w, y, layer);
    line(x + w, y, x + w, y + h, layer);
    line(x + w, y + h, x, y + h, layer);
    line(x, y + h, x, y, layer);
  }
  // A slot of length l and half width r from (x, y) along x: two lines and two half circles.
  void slot(float x, float y, float l, float r, int layer) {
    line(x, y - r, x + l, y - r, layer);
    // The start angle 270 lies at (x + l, y - r), the end of the first line, and the end angle 90
    // at (x + l, y + r), the start of the second.
    arc(x + l, y, r, 270, 90, layer);
    line(x + l, y + r, x, y + r, layer);
    arc(x, y, r, 90, 270, layer);
  }
  void text(float x, float y, int layer) {
    // Only position and layer vary; the text and its other parameters are the same for every text
    // element.
    add().setText(x, y, 0, "Ab", 3, 0, 5.0f, 0.0f, 0.0f, 1.0f, 3.0f, 12.0f, layer);
  }

  // Shuffles, reverses a third, and puts the elements into g.
  void finish(NGraphic& g) {
    // The shuffle uses the same generator, so the order also follows from the seed.
    std::shuffle(els.begin(), els.end(), rng);
    // Indices 0, 3, 6, ... after the shuffle; with 7 elements, 3 are reversed.
    for (std::size_t i = 0; i < els.size(); i += 3) els[i].reverse();
    g.allocElements(static_cast<int>(els.size()));
    for (NElement& e : els) {
      // The move overwrites the whole slot, so the owner pointer must be set after it.
      NElement& slot = g.el(g.newElement());
      slot = std::move(e);
      slot.graphic = &g;
      // Undo step numbers are drawn per element in the final order, 0 to 255 each.
      slot.unumD = static_cast<std::uint8_t>(pick(256));
      slot.unumC = static_cast<std::uint8_t>(pick(256));
    }
  }

  // Public so that mixedLayers and marks can shuffle with it or feed it to other distributions.
  std::mt19937 rng;
  // Shape helpers read els.back() to continue from the element just added.
  std::vector<NElement> els;
};

// Layer numbers used by the mixed drawing, placed at random entries of the table; the other
// entries are unused (number 0, as after resetLayers, or -1).
std::vector<int> mixedLayers(Builder& b, NGraphic& g) {
  // Distinct layer numbers; a draw that repeats an earlier one is redrawn.
  std::vector<int> numbers;
  int count = 1 + b.pick(5);
  while (static_cast<int>(numbers.size()) < count) {
    // Numbers run from 0 to 254, so a used layer may carry number 0, the same as some unused
    // entries.
    int n = b.pick(255);
    if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
  }
  // Every entry is cleared first; unused ones then get number 0 or -1 with even odds.
  for (NLayer& l : g.layerTable) {
    l = NLayer{};
    l.number = static_cast<std::int16_t>(b.chance(0.5) ? 0 : -1);
  }
  // A shuffled permutation of 0 to 255: its first count values are distinct entries, so used
  // layers land at random places in the table.
  std::vector<int> entries(256);
  for (int k = 0; k < 256; ++k) entries[static_cast<std::size_t>(k)] = k;
  std::shuffle(entries.begin(), entries.end(), b.rng);
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    NLayer& l = g.layerTable[static_cast<std::size_t>(entries[k])];
    l.flags = NLayer::InUse | NLayer::Shown;
    std::string name = "L" + std::to_string(numbers[k]);
    // Copies the terminating null too; the longest name is "L254", five bytes.
    std::memcpy(l.name, name.c_str(), name.size() + 1);
    l.number = static_cast<std::int16_t>(numbers[k]);
  }
  return numbers;
}

}  // namespace

// Layers are chosen before any geometry, so the layer table uses the first draws of the seed.
void makeMixedDrawing(NGraphic& g, std::uint32_t seed, int elements, float tol) {
  Builder b(seed);
  std::vector<int> layers = mixedLayers(b, g);
  // Picks uniformly among the used layer numbers only.
  auto layer = [&] { return layers[static_cast<std::size_t>(b.pick(static_cast<int>(layers.size())))]; };
  // For 100 elements, side is 100 and fresh points fall in [-25, 100) on both axes; at least 1 is
  // used so that zero or negative counts still give a valid range.
  const float side = 10.0f * std::sqrt(static_cast<float>(std::max(elements, 1)));
  std::vector<std::pair<float, float>> ends;  // end points to grow from
  // A fresh point, every other one on a half-unit grid so that shapes meet exactly.
  auto fresh = [&] {
    float x = b.uni(-side / 4, side), y = b.uni(-side / 4, side);
    // Rounds to the nearest half: 3.26 becomes round(6.52) / 2 = 3.5.
    if (b.chance(0.5)) x = std::round(x * 2) / 2, y = std::round(y * 2) / 2;
    return std::pair{x, y};
  };
  // With any recorded end, 40 percent of starts reuse one exactly, which makes shared end points;
  // ends are never removed.
  auto start = [&] { return !ends.empty() && b.chance(0.4) ? ends[static_cast<std::size_t>(b.pick(static_cast<int>(ends.size())))] : fresh(); };
  // Gaps just inside and just outside the tolerance, and none.
  auto gap = [&] {
    // Three of the eight factors are zero, so 3 in 8 shapes join exactly; 0.99 and 1.01 bracket
    // tol, e.g. tol 0.01 gives gaps of 0.0099 and 0.0101, with a random sign.
    const float f[] = {0, 0, 0, 0.3f, 0.5f, 0.99f, 1.01f, 2.0f};
    return f[b.pick(8)] * tol * (b.chance(0.5) ? 1.0f : -1.0f);
  };
  // A shape may add several elements and overshoot the count; the extra ones are cut off after the
  // loop.
  while (static_cast<int>(b.els.size()) < elements) {
    const int l = layer();
    // Eleven outcomes: cases 0 to 9, and the default only for pick value 10.
    switch (b.pick(11)) {
      case 0: {  // rectangle, maybe with one corner off by a gap
        auto [x, y] = start();
        float w = b.uni(1, 30), h = b.uni(1, 30), d = gap();
        b.line(x, y, x + w, y, l);
        // This edge starts at (x + w, y) but ends at (x + w + d, y + h), while the next starts at
        // (x + w, y + h), so this corner is off by d along x.
        b.line(x + w, y, x + w + d, y + h, l);
        b.line(x + w, y + h, x, y + h, l);
        b.line(x, y + h, x, y, l);
        ends.emplace_back(x + w, y + h);
        break;
      }
      case 1: {  // polygon
        auto [x, y] = fresh();
        // Three to eight corners.
        int k = 3 + b.pick(6);
        float r = b.uni(1, 20), a0 = b.uni(0, 360);
        std::vector<std::pair<float, float>> v;
        for (int i = 0; i < k; ++i) {
          // Evenly spaced angles in degrees from a random start, converted to radians.
          float a = (a0 + 360.0f * static_cast<float>(i) / static_cast<float>(k)) * Pi / 180.0f;
          v.emplace_back(x + r * std::cos(a), y + r * std::sin(a));
        }
        for (int i = 0; i < k; ++i) {
          auto [xa, ya] = v[static_cast<std::size_t>(i)];
          auto [xb, yb] = v[static_cast<std::size_t>((i + 1) % k)];
          b.line(xa, ya, xb, yb, l);
        }
        // The first corner is offered as a start for later shapes.
        ends.push_back(v[0]);
        break;
      }
      case 2: {  // slot
        auto [x, y] = fresh();
        b.slot(x, y, b.uni(1, 20), b.uni(0.5f, 5), l);
        break;
      }
      case 3: {  // open polyline of lines and arcs
        auto [x, y] = start();
        // One to six segments.
        int k = 1 + b.pick(6);
        for (int i = 0; i < k; ++i) {
          if (b.chance(0.3)) {
            float r = b.uni(0.5f, 10), a = b.uni(0, 360), sweep = b.uni(10, 300);
            // Puts the centre so that the arc's start angle a lands on (x, y): for a = 0 the
            // centre is (x - r, y).
            float cx = x - r * std::cos(a * Pi / 180.0f), cy = y - r * std::sin(a * Pi / 180.0f);
            b.arc(cx, cy, r, a, a + sweep, l);
            // Continues from the end point the arc element stores.
            x = b.els.back().x2, y = b.els.back().y2;
          } else {
            float nx = x + b.uni(-15, 15), ny = y + b.uni(-15, 15);
            b.line(x, y, nx, ny, l);
            // The gap moves only x, so the next segment may start up to 2 tol away from this
            // line's end.
            x = nx + gap(), y = ny;
          }
        }
        ends.emplace_back(x, y);
        break;
      }
      case 4: {
        auto [x, y] = fresh();
        b.circle(x, y, b.uni(0.5f, 10), l);
        break;
      }
      case 5: {
        auto [x, y] = start();
        b.add().setPoint(x, y, l);
        break;
      }
      case 6: {
        auto [x, y] = start();
        b.text(x, y, l);
        break;
      }
      case 7: {  // a star of lines on one point, enough for a crowded bucket
        auto [x, y] = start();
        // Three to forty lines, each with one end exactly at (x, y); which end is random.
        int k = 3 + b.pick(38);
        for (int i = 0; i < k; ++i) {
          // Angles here are drawn in radians, unlike the degree angles elsewhere.
          float a = b.uni(0, 2 * Pi), r = b.uni(1, 20);
          if (b.chance(0.5)) b.line(x, y, x + r * std::cos(a), y + r * std::sin(a), l);
          else b.line(x + r * std::cos(a), y + r * std::sin(a), x, y, l);
        }
        break;
      }
      case 8:  // a duplicate of an earlier element
        if (!b.els.empty()) {
          // Copied before push_back because push_back may reallocate and a reference into els
          // would then dangle; with no elements yet this case adds nothing.
          NElement copy = b.els[static_cast<std::size_t>(b.pick(static_cast<int>(b.els.size())))];
          b.els.push_back(std::move(copy));
        }
        break;
      case 9: {  // squares sharing their edges: junctions of four ends
        auto [x, y] = fresh();
        // An m by m grid: row i and column i each get m segments, 2 m (m + 1) lines in all, 12 for
        // m = 2; every inner node is the end of four lines.
        int m = 1 + b.pick(4);
        float s = b.uni(1, 8);
        for (int i = 0; i <= m; ++i)
          for (int j = 0; j < m; ++j) {
            b.line(x + s * j, y + s * i, x + s * (j + 1), y + s * i, l);
            b.line(x + s * i, y + s * j, x + s * i, y + s * (j + 1), l);
          }
        break;
      }
      default: {  // a line from an end of an earlier shape
        auto [x, y] = start();
        // Only the start is shifted by the gap, so it may miss the recorded end by up to 2 tol.
        b.line(x + gap(), y, x + b.uni(-10, 10), y + b.uni(-10, 10), l);
        break;
      }
    }
  }
  // Cuts the overshoot from the end before shuffling, so the last shape may be incomplete; a
  // negative count gives an empty drawing.
  b.els.resize(static_cast<std::size_t>(std::max(elements, 0)));
  for (NElement& e : b.els) {
    // About 4 percent of elements lose VISIBLE.
    if (b.chance(0.04)) e.flags &= ~VISIBLE;
    e.Contour = b.pick(4);  // left over from an earlier run
  }
  b.finish(g);
}

// Layer entries 0 to 2 are cut, holes and engrave with numbers equal to their index, matching the
// layer arguments 0, 1 and 2 used below.
void makeSheetDrawing(NGraphic& g, std::uint32_t seed, int elements) {
  Builder b(seed);
  for (NLayer& l : g.layerTable) l = NLayer{};
  const char* names[] = {"cut", "holes", "engrave"};
  for (int k = 0; k < 3; ++k) {
    NLayer& l = g.layerTable[static_cast<std::size_t>(k)];
    l.flags = NLayer::InUse | NLayer::Shown;
    std::memcpy(l.name, names[k], std::strlen(names[k]) + 1);
    l.number = static_cast<std::int16_t>(k);
  }
  // Parts in the cells of a jittered grid, boards now and then.
  const int columns = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(elements) / 22.0)));
  // Cells are taken in row order; the loop ends once the count is reached.
  for (int cell = 0; static_cast<int>(b.els.size()) < elements; ++cell) {
    // Cells are 100 by 80; a part is at most 80 + 15 wide and 65 + 10 high from the cell corner,
    // so parts of neighbouring cells never overlap.
    const float x = 100.0f * static_cast<float>(cell % columns) + b.uni(0, 15);
    const float y = 80.0f * static_cast<float>(cell / columns) + b.uni(0, 10);
    const float w = b.uni(30, 80), h = b.uni(25, 65);
    if (b.chance(0.15)) {  // a board: outline, pads, traces
      b.rectangle(x, y, w, h, 0);
      // Pads of radius 0.8 at least 3 inside the outline.
      for (int k = 0; k < 8; ++k) b.circle(x + b.uni(3, w - 3), y + b.uni(3, h - 3), 0.8f, 1);
      for (int k = 0; k < 3; ++k) {
        float px = x + b.uni(3, w - 3), py = y + b.uni(3, h - 3);
        for (int s = 0; s < 3; ++s) {
          // Clamping keeps each of the three connected trace segments at least 1 inside the board.
          float nx = std::clamp(px + b.uni(-10, 10), x + 1, x + w - 1);
          float ny = std::clamp(py + b.uni(-10, 10), y + 1, y + h - 1);
          b.line(px, py, nx, ny, 2);
          px = nx, py = ny;
        }
      }
      // A board replaces the part in this cell.
      continue;
    }
    b.rounded(x, y, w, h, b.uni(2, 5), 0);
    // Hole centres lie at least 6 inside the outline.
    for (int k = 0; k < 4; ++k) b.circle(x + b.uni(6, w - 6), y + b.uni(6, h - 6), b.uni(1, 3), 1);
    // The length has a floor of 2, as w - 24 is only 6 for the narrowest part.
    b.slot(x + 8, y + h / 2, std::max(w - 24, 2.0f), 2.5f, 1);
    if (b.chance(0.3)) b.rectangle(x + w / 3, y + 4, w / 3, h / 5, 1);
    // Engraved marks: short strokes of one or two segments.
    for (int k = 0; k < 5; ++k) {
      float px = x + b.uni(5, w - 5), py = y + b.uni(5, h - 5);
      // One or two segments joined end to end.
      int segments = 1 + b.pick(2);
      for (int s = 0; s < segments; ++s) {
        float nx = px + b.uni(-3, 3), ny = py + b.uni(-3, 3);
        b.line(px, py, nx, ny, 2);
        px = nx, py = ny;
      }
    }
  }
  // Trims the overshoot before the shuffle.
  b.els.resize(static_cast<std::size_t>(elements));
  b.finish(g);
}

namespace {

// Places boxes in rows across a sheet of the given width, left to right, a row at a time.
class Rows {
 public:
  // The first row's height is drawn at construction, so creating a Rows consumes one draw.
  Rows(Builder& b, float width, float minRow, float maxRow) : b_(b), width_(width), min_(minRow), max_(maxRow) {
    height_ = b_.uni(min_, max_);
  }
  // The lower left corner of a box of w x h (h at most the row's height), gap mm apart.
  std::pair<float, float> place(float w, float gap) {
    // Wraps only when the row already holds a box, so a box wider than the sheet still starts a
    // row of its own. E.g. width 100, x at 80, w 30: the box moves to x 0 of the next row.
    if (x_ > 0 && x_ + w > width_) {
      // The new row sits above the old one by its height plus the gap of the box that caused the
      // wrap.
      x_ = 0, y_ += height_ + gap;
      height_ = b_.uni(min_, max_);
    }
    std::pair<float, float> at{x_, y_};
    x_ += w + gap;
    return at;
  }
  float rowHeight() const { return height_; }

 private:
  Builder& b_;
  float width_, min_, max_;
  float x_ = 0, y_ = 0, height_ = 0;
};

// Clears every entry, then gives the k-th name entry k, number k, in use and shown; callers pass
// these indices as layers.
void setLayers(NGraphic& g, std::initializer_list<const char*> names) {
  for (NLayer& l : g.layerTable) l = NLayer{};
  int k = 0;
  for (const char* name : names) {
    NLayer& l = g.layerTable[static_cast<std::size_t>(k)];
    l.flags = NLayer::InUse | NLayer::Shown;
    std::memcpy(l.name, name, std::strlen(name) + 1);
    l.number = static_cast<std::int16_t>(k);
    ++k;
  }
}

// The modulo joins the last vertex back to the first, so the outline is closed; an empty list
// draws nothing.
void polygon(Builder& b, const std::vector<std::pair<float, float>>& v, int layer) {
  for (std::size_t i = 0; i < v.size(); ++i) {
    auto [xa, ya] = v[i];
    auto [xb, yb] = v[(i + 1) % v.size()];
    b.line(xa, ya, xb, yb, layer);
  }
}

// A regular polygon of k corners about (x, y).
void regular(Builder& b, float x, float y, float r, int k, int layer) {
  std::vector<std::pair<float, float>> v;
  // A random rotation in degrees.
  const float a0 = b.uni(0, 360);
  for (int i = 0; i < k; ++i) {
    const float a = (a0 + 360.0f * static_cast<float>(i) / static_cast<float>(k)) * Pi / 180.0f;
    v.emplace_back(x + r * std::cos(a), y + r * std::sin(a));
  }
  polygon(b, v, layer);
}

// The outline of a part in the box (x, y, w, h).
void outline(Builder& b, float x, float y, float w, float h, int layer) {
  // Six outcomes: a rounded rectangle for two of them, each other outline for one.
  switch (b.pick(6)) {
    case 0:
    case 1:
      b.rounded(x, y, w, h, b.uni(1, std::min(w, h) / 4), layer);
      break;
    case 2: {  // a convex polygon with corners on an ellipse
      const int k = 5 + b.pick(10);
      std::vector<float> angles;
      // Sorting the angles puts the corners in order around the ellipse, so the edges form a
      // convex outline instead of crossing.
      for (int i = 0; i < k; ++i) angles.push_back(b.uni(0, 2 * Pi));
      std::sort(angles.begin(), angles.end());
      std::vector<std::pair<float, float>> v;
      for (float a : angles) v.emplace_back(x + w / 2 + w / 2 * std::cos(a), y + h / 2 + h / 2 * std::sin(a));
      polygon(b, v, layer);
      break;
    }
    case 3: {  // an L
      const float cw = w * b.uni(0.3f, 0.7f), ch = h * b.uni(0.3f, 0.7f);
      // The box with its upper right rectangle of (w - cw) by (h - ch) cut away, corners
      // counter-clockwise.
      polygon(b, {{x, y}, {x + w, y}, {x + w, y + ch}, {x + cw, y + ch}, {x + cw, y + h}, {x, y + h}}, layer);
      break;
    }
    case 4: {  // chamfered corners
      const float c = b.uni(1, std::min(w, h) / 4);
      // Cuts c off each corner, giving eight corners.
      polygon(b, {{x + c, y}, {x + w - c, y}, {x + w, y + c}, {x + w, y + h - c}, {x + w - c, y + h},
                  {x + c, y + h}, {x, y + h - c}, {x, y + c}},
              layer);
      break;
    }
    default:  // a disc
      // Diameter equals the shorter side, centred in the box.
      b.circle(x + w / 2, y + h / 2, std::min(w, h) / 2, layer);
      break;
  }
}

// Holes, slots, cut-outs and bolt circles inside the box (x, y, w, h).
void holes(Builder& b, float x, float y, float w, float h, int count, int layer) {
  // Margin: for w 40 and h 20, m is min(6, 10, 5) = 5, and hole centres fall in the box shrunk by
  // 5 on every side.
  const float m = std::min({6.0f, w / 4, h / 4});
  auto at = [&] { return std::pair{x + m + b.uni(0, w - 2 * m), y + m + b.uni(0, h - 2 * m)}; };
  // Half the shorter side less the margin, at least 1; it bounds hole radii.
  const float room = std::max(std::min(w, h) / 2 - m, 1.0f);
  for (int k = 0; k < count; ++k) {
    auto [hx, hy] = at();
    // Of twenty outcomes: 9 circles, 3 slots, 2 rectangles, 2 hexagons, 2 bolt circles, 2 rounded
    // pockets.
    const int what = b.pick(20);
    if (what < 9) {
      b.circle(hx, hy, b.uni(0.5f, std::min(6.0f, room)), layer);
    } else if (what < 12) {
      b.slot(hx, hy, b.uni(2, std::max(w / 3, 3.0f)), b.uni(0.5f, 3), layer);
    } else if (what < 14) {
      b.rectangle(hx, hy, b.uni(2, std::max(w / 4, 3.0f)), b.uni(2, std::max(h / 4, 3.0f)), layer);
    } else if (what < 16) {
      regular(b, hx, hy, b.uni(1, std::min(5.0f, room)), 6, layer);
    } else if (what < 18) {  // a bolt circle
      const int n = 3 + b.pick(8);
      const float r = b.uni(3, std::max(room, 4.0f)), a0 = b.uni(0, 360);
      for (int i = 0; i < n; ++i) {
        const float a = (a0 + 360.0f * static_cast<float>(i) / static_cast<float>(n)) * Pi / 180.0f;
        b.circle(hx + r * std::cos(a), hy + r * std::sin(a), b.uni(0.5f, 1.5f), layer);
      }
      // A bolt circle of n holes counts as 1 + n / 2 of count: 6 holes use 4.
      k += n / 2;
    } else {
      b.rounded(hx, hy, b.uni(4, std::max(w / 3, 5.0f)), b.uni(4, std::max(h / 3, 5.0f)), 1, layer);
    }
  }
}

// A single-stroke alphabet: 24 glyphs of one to four strokes on a grid of 3 x 5 points in a
// unit box, so that strokes meet at their ends as in such fonts; some glyphs are rings.
struct Alphabet {
  // glyphs[g][s] is the point list of stroke s of glyph g; consecutive points are joined.
  std::vector<std::vector<std::vector<std::pair<float, float>>>> glyphs;  // glyph, stroke, points

  explicit Alphabet(Builder& b) {
    for (int g = 0; g < 24; ++g) {
      std::vector<std::vector<std::pair<float, float>>> glyph;
      if (b.chance(0.15)) {  // a ring: closed
        std::vector<std::pair<float, float>> ring;
        const int k = 6 + b.pick(5);
        for (int i = 0; i <= k; ++i) {
          // i % k makes the last point the first one bit for bit, so the ring closes exactly
          // instead of by a rounded cos and sin of 2 pi.
          const float a = 2 * Pi * static_cast<float>(i % k) / static_cast<float>(k);
          ring.emplace_back(0.5f + 0.45f * std::cos(a), 0.35f + 0.35f * std::sin(a));
        }
        glyph.push_back(ring);
      }
      const int strokes = 1 + b.pick(3);
      for (int s = 0; s < strokes; ++s) {
        std::vector<std::pair<float, float>> stroke;
        const int points = 2 + b.pick(3);
        for (int i = 0; i < points; ++i)
          stroke.emplace_back(0.5f * static_cast<float>(b.pick(3)), 0.25f * static_cast<float>(b.pick(5)));
        glyph.push_back(stroke);
      }
      glyphs.push_back(glyph);
    }
  }
};

// A block of lettering from (x, y) up: `lines` lines of `chars` characters of height hc.
void lettering(Builder& b, const Alphabet& font, float x, float y, float hc, int lines, int chars, int layer) {
  for (int l = 0; l < lines; ++l) {
    float cx = x;
    const float cy = y + 1.6f * hc * static_cast<float>(lines - 1 - l);
    for (int c = 0; c < chars; ++c) {
      if (b.chance(0.15)) {  // a blank between words
        // A blank advances 0.6 hc, less than a glyph.
        cx += 0.6f * hc;
        continue;
      }
      const auto& glyph = font.glyphs[static_cast<std::size_t>(b.pick(static_cast<int>(font.glyphs.size())))];
      for (const auto& stroke : glyph)
        for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
          // A glyph is 0.7 hc wide and hc high; the advance of 0.9 hc leaves 0.2 hc between
          // glyphs.
          const float xa = cx + 0.7f * hc * stroke[i].first, ya = cy + hc * stroke[i].second;
          const float xb = cx + 0.7f * hc * stroke[i + 1].first, yb = cy + hc * stroke[i + 1].second;
          // Skips zero-length strokes from repeated grid points.
          if (xa != xb || ya != yb) b.line(xa, ya, xb, yb, layer);
        }
      cx += 0.9f * hc;
    }
  }
}

// Marks in the box (x, y, w, h): one pattern of drill holes, punches, crosses or ticks.
void marks(Builder& b, float x, float y, float w, float h, int pointLayer, int holeLayer) {
  // Six outcomes: grids for two of them, each other pattern for one.
  switch (b.pick(6)) {
    case 0:
    case 1: {  // a grid of holes or punches, every other row staggered now and then
      const float pitch = b.uni(3, 15);
      const bool staggered = b.chance(0.4), points = b.chance(0.3);
      // The radius stays at most pitch / 3, so circles on neighbouring grid points never touch.
      const float r = b.uni(0.4f, std::min(2.0f, pitch / 3));
      // Truncated, with at least one row and column.
      const int rows = std::max(1, static_cast<int>(h / pitch)), cols = std::max(1, static_cast<int>(w / pitch));
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
          const float px = x + pitch * (static_cast<float>(j) + (staggered && (i & 1) ? 0.5f : 0.0f));
          const float py = y + pitch * static_cast<float>(i);
          // Points go to pointLayer, circles to holeLayer.
          if (points) b.add().setPoint(px, py, pointLayer);
          else b.circle(px, py, r, holeLayer);
        }
      break;
    }
    case 2: {  // bolt circles
      const int n = 1 + b.pick(3);
      for (int k = 0; k < n; ++k) {
        const int m = 4 + b.pick(9);
        // Pattern radius at least 3.
        const float rr = b.uni(3, std::max(std::min(w, h) / 2 - 2, 4.0f)), a0 = b.uni(0, 360);
        const float cx = x + w / 2 + b.uni(-2, 2), cy = y + h / 2 + b.uni(-2, 2), r = b.uni(0.5f, 2);
        for (int i = 0; i < m; ++i) {
          const float a = (a0 + 360.0f * static_cast<float>(i) / static_cast<float>(m)) * Pi / 180.0f;
          b.circle(cx + rr * std::cos(a), cy + rr * std::sin(a), r, holeLayer);
        }
      }
      break;
    }
    case 3: {  // scattered punch points about a few centres
      const int n = 5 + b.pick(60);
      // All points spread normally about the box centre, with a deviation of a quarter of the
      // shorter side, at least 1; they may fall outside the box.
      std::normal_distribution<float> spread(0.0f, std::max(std::min(w, h) / 4, 1.0f));
      for (int i = 0; i < n; ++i)
        b.add().setPoint(x + w / 2 + spread(b.rng), y + h / 2 + spread(b.rng), pointLayer);
      break;
    }
    case 4: {  // crosses: two lines each
      const int n = 2 + b.pick(12);
      for (int i = 0; i < n; ++i) {
        const float px = x + b.uni(0, w), py = y + b.uni(0, h), s = b.uni(1, 4);
        // Arms of half length 1 to 4 crossing at (px, py).
        b.line(px - s, py, px + s, py, pointLayer);
        b.line(px, py - s, px, py + s, pointLayer);
      }
      break;
    }
    default: {  // a scale of ticks, every fifth one longer
      const float pitch = b.uni(1, 5);
      const int n = std::max(2, static_cast<int>(w / pitch));
      for (int i = 0; i < n; ++i) {
        const float px = x + pitch * static_cast<float>(i);
        // Ticks with i % 5 == 0 are 5 long, the others 2.5.
        b.line(px, y, px, y + (i % 5 == 0 ? 5.0f : 2.5f), pointLayer);
      }
      break;
    }
  }
}

void partsDrawing(Builder& b, NGraphic& g, std::size_t elements) {
  setLayers(g, {"cut", "holes"});
  // Sheet width grows with the square root of the count: 10000 elements give 2000; rows are 40 to
  // 160 high.
  Rows rows(b, 20.0f * std::sqrt(static_cast<float>(elements)), 40, 160);
  while (b.els.size() < elements) {
    // A fraction of the row height, so the part fits its row.
    const float h = rows.rowHeight() * b.uni(0.3f, 1.0f), w = b.uni(20, 200);
    auto [x, y] = rows.place(w, b.uni(3, 8));
    outline(b, x, y, w, h, 0);
    // E.g. w 100 and h 60 give pick(12), 0 to 11 holes, at most 20.
    const int count = std::min(20, b.pick(2 + static_cast<int>(w * h / 600)));
    // Holes go in the middle 70 percent of the part.
    holes(b, x + w * 0.15f, y + h * 0.15f, w * 0.7f, h * 0.7f, count, 1);
  }
}

void engravingDrawing(Builder& b, NGraphic& g, std::size_t elements) {
  setLayers(g, {"engrave"});
  // The font is drawn before the rows, so its shapes use the first draws.
  const Alphabet font(b);
  Rows rows(b, 14.0f * std::sqrt(static_cast<float>(elements)), 10, 90);
  while (b.els.size() < elements) {
    const float hc = b.uni(2, 10);
    // Limits the lines to what the row holds: a 40 high row with hc 5 takes at most 40 / 8 = 5.
    const int lines = std::max(1, std::min(1 + b.pick(6), static_cast<int>(rows.rowHeight() / (1.6f * hc))));
    const int chars = 4 + b.pick(36);
    // The box width is the advance of chars glyphs; blanks are narrower, so a block never grows
    // past it.
    auto [x, y] = rows.place(0.9f * hc * static_cast<float>(chars), b.uni(10, 60));
    lettering(b, font, x, y, hc, lines, chars, 0);
  }
}

void marksDrawing(Builder& b, NGraphic& g, std::size_t elements) {
  setLayers(g, {"marks", "drill"});
  Rows rows(b, 18.0f * std::sqrt(static_cast<float>(elements)), 20, 120);
  while (b.els.size() < elements) {
    const float w = b.uni(15, 150), h = rows.rowHeight() * b.uni(0.4f, 1.0f);
    auto [x, y] = rows.place(w, b.uni(5, 40));
    marks(b, x, y, w, h, 0, 1);
  }
}

void jobDrawing(Builder& b, NGraphic& g, std::size_t elements) {
  // Layers marks, engrave, holes, cut are 0 to 3, the indices passed below.
  setLayers(g, {"marks", "engrave", "holes", "cut"});
  const Alphabet font(b);
  Rows rows(b, 20.0f * std::sqrt(static_cast<float>(elements)), 50, 160);
  while (b.els.size() < elements) {
    const float h = rows.rowHeight() * b.uni(0.4f, 1.0f), w = b.uni(40, 200);
    auto [x, y] = rows.place(w, b.uni(3, 8));
    outline(b, x, y, w, h, 3);
    // Holes in a band from 0.35 h to 0.85 h, above the lettering.
    holes(b, x + w * 0.15f, y + h * 0.35f, w * 0.7f, h * 0.5f, b.pick(2 + static_cast<int>(w * h / 1500)), 2);
    // Character height at most h / 8.
    const float hc = std::min(b.uni(2, 5), h / 8);
    // As many characters as span about 0.6 w, at least two.
    lettering(b, font, x + w * 0.2f, y + h * 0.15f, hc, 1, std::max(2, static_cast<int>(w * 0.6f / (0.9f * hc))), 1);
    // Marks in the lower left fifth, both points and holes on layer 0.
    marks(b, x + w * 0.1f, y + h * 0.1f, w * 0.2f, h * 0.2f, 0, 0);
  }
}

// One layer; circles of radius 0.5 to 2 at least 3 inside a square of side 10 sqrt(n).
void holesDrawing(Builder& b, NGraphic& g, std::size_t elements) {
  setLayers(g, {"holes"});
  // About one hole per square centimetre.
  const float side = 10.0f * std::sqrt(static_cast<float>(elements));
  while (b.els.size() < elements) b.circle(b.uni(3, side - 3), b.uni(3, side - 3), b.uni(0.5f, 2.0f), 0);
}

}  // namespace

// Grid delegates to makeSheetDrawing with its own Builder; the other kinds share one here.
void makeSheetKind(NGraphic& g, SheetKind kind, std::uint32_t seed, int elements) {
  if (kind == SheetKind::Grid) {
    makeSheetDrawing(g, seed, elements);
    return;
  }
  Builder b(seed);
  // Negative counts become 0.
  const std::size_t n = static_cast<std::size_t>(std::max(elements, 0));
  switch (kind) {
    case SheetKind::Parts: partsDrawing(b, g, n); break;
    case SheetKind::Engraving: engravingDrawing(b, g, n); break;
    case SheetKind::Marks: marksDrawing(b, g, n); break;
    case SheetKind::Holes: holesDrawing(b, g, n); break;
    // Job takes the default branch.
    default: jobDrawing(b, g, n); break;
  }
  // Trims the overshoot of the last shape before the shuffle.
  b.els.resize(n);
  b.finish(g);
}

// Job is the default branch, so any value outside the other five also reads "job".
const char* sheetKindName(SheetKind kind) {
  switch (kind) {
    case SheetKind::Grid: return "grid";
    case SheetKind::Parts: return "parts";
    case SheetKind::Engraving: return "engraving";
    case SheetKind::Marks: return "marks";
    case SheetKind::Holes: return "holes";
    default: return "job";
  }
}

// Checks the count first, then for each element in order: flags, owner, layer, Contour, undo
// numbers, geometry, text; the first mismatch ends the search.
std::string firstDifference(const NGraphic& a, const NGraphic& b) {
  if (a.elCount != b.elCount)
    return "element count " + std::to_string(a.elCount) + " / " + std::to_string(b.elCount);
  for (int i = 0; i < a.elCount; ++i) {
    const NElement& x = a.el(i);
    const NElement& y = b.el(i);
    auto at = [&](const std::string& field, const std::string& va, const std::string& vb) {
      return "element " + std::to_string(i) + ": " + field + " " + va + " / " + vb;
    };
    if (x.flags != y.flags) return at("flags", std::to_string(x.flags), std::to_string(y.flags));
    // Compares whether each element points to its own store, as the pointers of two stores always
    // differ.
    if ((x.graphic == &a) != (y.graphic == &b)) return at("owner", "", "");
    if (x.Layernumber != y.Layernumber)
      return at("Layernumber", std::to_string(x.Layernumber), std::to_string(y.Layernumber));
    if (x.Contour != y.Contour) return at("Contour", std::to_string(x.Contour), std::to_string(y.Contour));
    // Both undo numbers are reported together, without values.
    if (x.unumD != y.unumD || x.unumC != y.unumC) return at("undo step numbers", "", "");
    // Pointers to members, parallel to names below, so one loop checks all nine floats.
    const float NElement::*fields[] = {&NElement::x1, &NElement::y1, &NElement::x2, &NElement::y2,
                                       &NElement::cx, &NElement::cy, &NElement::cr, &NElement::a1,
                                       &NElement::a2};
    const char* names[] = {"x1", "y1", "x2", "y2", "cx", "cy", "cr", "a1", "a2"};
    // Comparing bits makes 0 and -0 differ and identical NaNs equal.
    for (int f = 0; f < 9; ++f)
      if (std::bit_cast<std::uint32_t>(x.*fields[f]) != std::bit_cast<std::uint32_t>(y.*fields[f]))
        return at(names[f], std::to_string(x.*fields[f]), std::to_string(y.*fields[f]));
    // Lengths are equal before memcmp, so it reads len bytes of each text.
    if (x.len != y.len) return at("text size", std::to_string(x.len), std::to_string(y.len));
    // A null text on one side only differs; bytes are compared only when len is positive.
    if ((x.text == nullptr) != (y.text == nullptr) ||
        (x.text && x.len > 0 && std::memcmp(x.text.get(), y.text.get(), static_cast<std::size_t>(x.len)) != 0))
      return at("text", "", "");
  }
  // An empty string means the stores match.
  return {};
}
