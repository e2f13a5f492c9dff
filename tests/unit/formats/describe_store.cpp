/*
 * Turns a store's elements into text lines that tests can compare, and checks that a store can
 * still be used. fmtNumber produces every number that describe prints, and layerOf and nums are
 * its private helpers. storeUsable changes the store it checks, because it adds a line at the end.
 */
#include "describe_store.h"

#include <charconv>
#include <cmath>

#include "store/ngraphic.h"

std::string fmtNumber(double v) {
  // Magnitudes that would print as 0.0000 become exactly 0, so a tiny negative value gives "0"
  // rather than "-0".
  if (std::fabs(v) < 0.00005) v = 0;
  char buf[64];
  // The output always has four decimals, so it always holds a point and the trims below stop
  // there: 2.5 gives "2.5000" and then "2.5", and 3 gives "3.0000" and then "3".
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
  std::string s(buf, r.ptr);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

namespace {

std::string layerOf(const NGraphic& g, const NElement& e) {
  const char* name = g.layerName(e.Layernumber);
  // A layer name is used when there is one; a layer without a name shows its number instead, for
  // example "@7".
  return "@" + (name ? std::string(name) : std::to_string(e.Layernumber));
}

std::string nums(std::initializer_list<float> v) {
  std::string s;
  // A blank goes before each number, so the result can be appended straight after the type word.
  for (float f : v) s += " " + fmtNumber(f);
  return s;
}

}  // namespace

std::vector<std::string> describe(const NGraphic& g) {
  std::vector<std::string> out;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    std::string s;
    switch (e.typeCode()) {
      case LINE: s = "LINE" + nums({e.x1, e.y1, e.x2, e.y2}); break;
      case ARC:
        s = "ARC" + nums({e.cx, e.cy, e.cr, e.a1, e.a2}) + (e.has(REVERSED) ? " cw" : "");
        break;
      case CIRCLE: s = "CIRCLE" + nums({e.cx, e.cy, e.cr}); break;
      case POINT: s = "POINT" + nums({e.x1, e.y1}); break;
      case TEXT: s = std::string("TEXT ") + (e.textPtr() ? e.textPtr() : ""); break;
      // Any other type code prints as "?", still followed by its layer.
      default: s = "?"; break;
    }
    out.push_back(s + " " + layerOf(g, e));
  }
  return out;
}

::testing::AssertionResult storeUsable(NGraphic& g) {
  if (g.elCount < 0 || g.elCount > g.elCapacity)
    return ::testing::AssertionFailure() << "elCount " << g.elCount << " capacity " << g.elCapacity;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    for (float f : {e.x1, e.y1, e.x2, e.y2, e.cx, e.cy, e.cr, e.a1, e.a2})
      if (!std::isfinite(f)) return ::testing::AssertionFailure() << "element " << i << " not finite";
    // Layer 255 passes without a name; every other layer number must have one.
    if (e.Layernumber != 255 && !g.layerName(e.Layernumber))
      return ::testing::AssertionFailure() << "element " << i << " on unknown layer";
  }
  int before = g.elCount;
  int k = g.newElement();
  if (k < 0) return ::testing::AssertionFailure() << "no new element";
  g.addLine(1, 2, 3, 4);
  // newElement and addLine together must add exactly one element, and the slot that newElement
  // returned must now hold a line.
  if (g.elCount != before + 1 || g.el(k).typeCode() != LINE)
    return ::testing::AssertionFailure() << "new line not added";
  return ::testing::AssertionSuccess();
}
