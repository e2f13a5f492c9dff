#include "formats/nelementsink.h"

#include <algorithm>
#include <cmath>
#include <cassert>
#include <cstring>

#include "settings/nenv.h"
#include "store/ngraphic.h"

namespace {

bool finiteRecord(const NElement& e) {
  const float v[] = {e.x1, e.y1, e.x2, e.y2, e.cx, e.cy, e.cr, e.a1, e.a2};
  return std::all_of(std::begin(v), std::end(v), [](float f) { return std::isfinite(f); });
}

// The array grows by at least 4096 slots and by half of what it holds, so that a file whose
// count fell far short still loads in linear time.
int growStep(const NGraphic& g) { return std::max(4096, g.elCapacity / 2); }

}  // namespace

NElementSink::NElementSink(NEnv& env, NGraphic& g) : env_(env), g_(g) {}

NElement* NElementSink::slot() {
  if (index_ >= g_.elCapacity) {
    g_.elCount = index_;
    g_.reserve(growStep(g_));
    if (index_ >= g_.elCapacity) return nullptr;
  }
  return &g_.el(index_);
}

bool NElementSink::commit() {
  assert(index_ < g_.elCapacity);
  NElement& e = g_.el(index_);
  if (!finiteRecord(e)) {
    e.clear();
    return false;
  }
  ++index_;
  return true;
}

void NElementSink::tick() {
  if (++counter_ < 1000) return;
  counter_ = 0;
  float factor = g_.elCapacity > 0 ? 75.0f / static_cast<float>(g_.elCapacity) : 100.0f;
  env_.progress(25 + static_cast<int>(static_cast<float>(index_) * factor));
}

void NElementSink::finish() {
  g_.elCount = index_;
  g_.touch();
}

void emptyStore(NGraphic& g) {
  g.allocElements(0);
  g.resetLayers();
}
