// Random sequences of editing operations, each closed as one undo step: undoing them all must
// give back the drawing of the start, redoing them all the drawing of the end. Reproducible: the
// master seed (MILLVANE_PROPERTY_SEED overrides it) and each sequence's seed are printed on
// failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "store/ngraphic.h"
#include "store/nmath.h"
#include "testhome.h"

namespace {

// One visible element as far as the drawing is concerned: kind, layer and geometry.
using Item = std::array<float, 11>;

// Reduces the store to the sorted rows of its visible elements, so two states compare equal
// whatever slots hold them. Hidden or deleted elements, tags, texts and undo numbers are left out.
std::vector<Item> drawing(const NGraphic& g) {
  std::vector<Item> v;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE)) continue;
    v.push_back({static_cast<float>(e.typeCode()), static_cast<float>(e.Layernumber), e.x1, e.y1,
                 e.x2, e.y2, e.cx, e.cy, e.cr, e.a1, e.a2});
  }
  std::sort(v.begin(), v.end());
  return v;
}

// Drives one seeded, replayable series of random edits on a shared store. Its tagging, drag and
// edit calls share dc_ and the base point bx_, by_.
class Sequence {
 public:
  Sequence(NGraphic& g, unsigned seed) : g_(g), rng_(seed) {}

  // A drawing as a reader leaves it: elements of step 0 on a few layers.
  void load() {
    // Empties the store left by the previous sequence.
    g_.init();
    int n = pick(3, 12);
    g_.allocElements(n);
    for (int i = 0; i < n; ++i) {
      add();
      NElement& e = g_.lastElement();
      // unumC 0 marks an element as loaded, so no undo step can hide it, while addElement had
      // stamped the open step.
      e.unumC = 0;
      e.Layernumber = static_cast<std::uint8_t>(g_.getLayer(layerName().c_str(), true));
    }
  }

  // One random operation; the caller closes the step.
  void step() {
    // Values 0 to 10 each pick one case and 11 falls to default. Edits on tagged elements first
    // tag about a third of the visible ones. They then call dragTagged before the operation, with
    // a random base point for moves and (0,0) otherwise.
    switch (pick(0, 11)) {
      case 0:
        add();
        break;
      case 1:
        tagSome();
        g_.deleteTagged(&dc_);
        break;
      case 2:
        tagSome();
        drag();
        g_.moveTagged(&dc_, pick(0, 2), coord(), coord(), bx_, by_);
        break;
      case 3:
        tagSome();
        g_.dragTagged(0, 0);
        g_.rotateTagged(&dc_, pick(0, 2), angle(), coord(), coord());
        break;
      case 4:
        tagSome();
        g_.dragTagged(0, 0);
        g_.scaleTagged(&dc_, pick(0, 1), real(0.5f, 2), coord(), coord());
        break;
      case 5:
        tagSome();
        g_.dragTagged(0, 0);
        g_.mirrorTagged(&dc_, pick(0, 3), coord(), coord(), coord(), coord());
        break;
      case 6:
        trim();
        break;
      case 7:
        split();
        break;
      case 8:
        tagSome();
        g_.dragTagged(0, 0);
        g_.changeLayerTagged(&dc_, layerName().c_str());
        break;
      case 9:
        stretch();
        break;
      case 10:
        joinTwo();
        break;
      default:
        tagAllVisible();
        drag();
        g_.moveOrigin(&dc_, bx_, by_);
        break;
    }
  }

 private:
  // Inclusive at both ends, whereas real draws from [lo, hi).
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  float real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  float coord() { return real(-50, 50); }
  float angle() { return real(0, 360); }
  // Only three names, so layers are often reused and created by getLayer.
  std::string layerName() { return "L" + std::to_string(pick(1, 3)); }

  void add() {
    g_.newElement();
    NElement e;
    switch (pick(0, 4)) {
      case 0:
        e.setPoint(coord(), coord(), 0);
        break;
      case 1:
        e.setArc(coord(), coord(), real(1, 20), angle(), angle(), pick(0, 1) == 1, 0);
        break;
      case 2:
        e.setCircle(coord(), coord(), real(1, 20), 0, 360, pick(0, 1) == 1, 0);
        break;
      case 3:
        e.setText(coord(), coord(), 0, "ab", 3, 0, 5, angle(), 0, 1, 3, 7, 0);
        break;
      default:
        e.setLine(coord(), coord(), coord(), coord(), 0);
        break;
    }
    g_.addElement(e, true);
  }

  // pathsOnly keeps lines, arcs and circles, the kinds given to trim, split, fillet and chamfer
  // here.
  std::vector<int> visible(bool pathsOnly) const {
    std::vector<int> v;
    for (int i = 0; i < g_.elCount; ++i) {
      const NElement& e = g_.el(i);
      int t = e.typeCode();
      bool path = t == static_cast<int>(LINE) || t == static_cast<int>(ARC) ||
                  t == static_cast<int>(CIRCLE);
      if ((e.flags & VISIBLE) && (path || !pathsOnly)) v.push_back(i);
    }
    return v;
  }
  int anyVisible(bool pathsOnly) {
    std::vector<int> v = visible(pathsOnly);
    // -1 when nothing qualifies, which makes the calling edit skip.
    return v.empty() ? -1 : v[static_cast<std::size_t>(pick(0, static_cast<int>(v.size()) - 1))];
  }

  void tagSome() {
    for (int i = 0; i < g_.elCount; ++i) {
      // Every element is untagged first, so marks from earlier steps never carry into this one.
      g_.el(i).untag();
      if ((g_.el(i).flags & VISIBLE) && pick(0, 2) == 0) g_.el(i).tag();
    }
  }
  void tagAllVisible() {
    for (int i = 0; i < g_.elCount; ++i)
      if (g_.el(i).flags & VISIBLE) g_.el(i).tag();
  }
  void drag() {
    bx_ = coord(), by_ = coord();
    g_.dragTagged(bx_, by_);
  }

  // A point on the element: along a line, on an arc at its middle, on a circle anywhere.
  void pointOn(const NElement& e, float& x, float& y) {
    if (e.typeCode() == static_cast<int>(LINE)) {
      // Staying within 0.1..0.9 keeps the point off both line ends.
      float f = real(0.1f, 0.9f);
      x = e.x1 + f * (e.x2 - e.x1), y = e.y1 + f * (e.y2 - e.y1);
    } else if (e.typeCode() == static_cast<int>(ARC)) {
      x = e.pathMidX(), y = e.pathMidY();
    } else {
      // angle() is in degrees; cos and sin need radians.
      double a = angle() * NMath::RadPerDeg;
      x = static_cast<float>(e.cx + e.cr * std::cos(a));
      y = static_cast<float>(e.cy + e.cr * std::sin(a));
    }
  }

  void trim() {
    int i = anyVisible(true);
    if (i < 0) return;
    NElement e = g_.el(i);
    float x, y, ox, oy;
    pointOn(e, x, y);
    // Two independent points on the same element serve as the trim point and the second point.
    pointOn(e, ox, oy);
    g_.trimElement(&dc_, i, pick(0, 1) == 1, x, y, ox, oy, angle());
  }

  void split() {
    int i = anyVisible(true);
    if (i < 0) return;
    NElement e = g_.el(i);
    float x, y;
    pointOn(e, x, y);
    g_.splitElement(&dc_, i, x, y);
  }

  void stretch() {
    float xa = coord(), ya = coord();
    bx_ = coord(), by_ = coord();
    // A window of sides 5 to 60 from a random corner; stretchTagged then uses the same base point
    // as dragStretch.
    g_.dragStretch(bx_, by_, xa, ya, xa + real(5, 60), ya + real(5, 60));
    g_.stretchTagged(&dc_, coord(), coord(), bx_, by_);
  }

  // A fillet or chamfer at a corner of two lines, or with arbitrary arguments.
  void joinTwo() {
    int a = anyVisible(true), b = anyVisible(true);
    // a and b are drawn independently and may coincide; skipping still leaves the caller to close
    // an empty step.
    if (a < 0 || b < 0 || a == b) return;
    bool side1 = pick(0, 1) == 1, side2 = pick(0, 1) == 1, trim = pick(0, 3) != 0;
    if (pick(0, 1) == 0) {
      float r = real(0.5f, 5);
      g_.filletElements(&dc_, r, a, b, side1, side2, coord(), coord(), trim);
    } else {
      NMath m(&g_);
      m.setEl1(g_.el(a));
      m.setEl2(g_.el(b));
      float px = 0, py = 0;
      // If the two paths have no meeting point, a random point is used instead.
      if (!m.meetPoint(px, py, 0, 0)) px = coord(), py = coord();
      g_.chamferElements(&dc_, real(0.5f, 5), real(0.5f, 5), a, b, side1, side2, px, py, trim);
    }
  }

  NGraphic& g_;
  std::mt19937 rng_;
  // A device context passed to every edit, so the edits draw nowhere.
  NNullDc dc_;
  // Base point of the last drag, reused by the edit that follows it.
  float bx_ = 0, by_ = 0;
};

TEST(UndoProperty, UndoAllGivesTheStartRedoAllTheEnd) {
  unsigned master = 20240611u;
  if (const char* s = std::getenv("MILLVANE_PROPERTY_SEED"))
    master = static_cast<unsigned>(std::strtoul(s, nullptr, 10));
  SCOPED_TRACE("master seed " + std::to_string(master));
  std::mt19937 seeds(master);
  TestEnv t;
  NGraphic g(t.env, NGraphic::RoleCad);
  // One store serves all 3000 sequences; load() resets it through init.
  for (int run = 0; run < 3000; ++run) {
    unsigned seed = seeds();
    SCOPED_TRACE("sequence " + std::to_string(run) + " seed " + std::to_string(seed));
    Sequence seq(g, seed);
    seq.load();
    std::vector<Item> start = drawing(g);
    std::mt19937 lengths(seed);
    // Seeding a second generator with the sequence seed fixes the length from the seed alone:
    // 0..14 plus 1 gives 1 to 15 steps.
    int steps = 1 + static_cast<int>(lengths() % 15);
    for (int k = 0; k < steps; ++k) {
      seq.step();
      // Each edit closes its own step, so exactly steps undos lead back to the loaded drawing.
      g.newUndoStep();
    }
    std::vector<Item> end = drawing(g);
    // A null device context: undo and redo change the store without drawing.
    for (int k = 0; k < steps; ++k) g.undo(nullptr);
    ASSERT_EQ(g.undoP, 0);
    ASSERT_EQ(drawing(g), start);
    for (int k = 0; k < steps; ++k) g.redo(nullptr);
    ASSERT_EQ(g.redoP, 0);
    ASSERT_EQ(drawing(g), end);
  }
}

}  // namespace
