/*
 * Holds the two shared checks: fuzzCheck aborts with a message so the fuzzer records a finding,
 * and checkStore runs it on each invariant of the store and ends by adding one element.
 */
#include "fuzz_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

void fuzzCheck(bool cond, const char* what) {
  if (cond) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

void checkStore(NGraphic& g, bool readOk) {
  fuzzCheck(g.elCount >= 0 && g.elCount <= g.elCapacity, "elCount within the array");
  fuzzCheck(static_cast<std::size_t>(g.elCapacity) == g.elements.size(), "capacity = slots");
  // Only a failed read must leave both the elements and the layers empty.
  if (!readOk) fuzzCheck(g.elCount == 0 && g.countLayers() == 0, "failed read leaves it empty");
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    for (float f : {e.x1, e.y1, e.x2, e.y2, e.cx, e.cy, e.cr, e.a1, e.a2})
      fuzzCheck(std::isfinite(f), "finite element numbers");
    fuzzCheck(e.Layernumber == NoLayer || g.layerName(e.Layernumber) != nullptr, "known layer");
    fuzzCheck(e.graphic == &g, "slot owned by the store");
  }
  int before = g.elCount;
  // This grows the store, so callers run it after their checks of the read elements.
  int k = g.newElement();
  fuzzCheck(k == before, "new element after the read ones");
  g.addLine(0, 0, 1, 1);
  fuzzCheck(g.elCount == before + 1, "store takes a new element");
}
