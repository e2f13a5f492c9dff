#include "store/nchain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "store/ngraphic.h"

namespace {

constexpr float Tol = 0.001f;

bool near(float a, float b) { return std::fabs(a - b) < Tol; }

struct Ends {
  float x[2], y[2];
};

// The element meets an open end: which open end (0, 1) and the element's end that stays open
// afterwards (its other end); false when it meets neither.
bool meets(const NElement& e, const Ends& open, int& which, float& nx, float& ny) {
  for (int k = 0; k < 2; ++k) {
    if (near(e.x1, open.x[k]) && near(e.y1, open.y[k])) {
      which = k, nx = e.x2, ny = e.y2;
      return true;
    }
    if (near(e.x2, open.x[k]) && near(e.y2, open.y[k])) {
      which = k, nx = e.x1, ny = e.y1;
      return true;
    }
  }
  return false;
}

bool eligible(const NElement& e, bool t) {
  return (e.flags & VISIBLE) && ((e.flags & TAGGED) != 0) != t;
}

void setTag(NElement& e, bool t) {
  if (t)
    e.flags |= TAGGED;
  else
    e.flags &= ~TAGGED;
}

// Element ends in square cells four tolerances wide: every end within the tolerance of a point
// lies in the point's cell or one of its eight neighbours. Each cell lists its elements in
// ascending order.
class EndGrid {
 public:
  explicit EndGrid(const NGraphic& g) {
    for (int i = 0; i < g.elCount; ++i) {
      const NElement& e = g.el(i);
      if (!(e.flags & VISIBLE)) continue;
      add(e.x1, e.y1, i);
      if (e.x2 != e.x1 || e.y2 != e.y1) add(e.x2, e.y2, i);
    }
  }
  // Calls f(index) for every element with an end in the cells around (x, y), possibly twice.
  template <class F>
  void around(float x, float y, F f) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const std::int64_t cx = cell(x), cy = cell(y);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        auto it = cells_.find(key(cx + dx, cy + dy));
        if (it == cells_.end()) continue;
        for (int i : it->second) f(i);
      }
  }

 private:
  static constexpr double Width = 4.0 * Tol;
  static std::int64_t cell(float v) { return static_cast<std::int64_t>(std::floor(v / Width)); }
  static std::uint64_t key(std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xffffffffu);
  }
  void add(float x, float y, int i) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    std::vector<int>& v = cells_[key(cell(x), cell(y))];
    if (v.empty() || v.back() != i) v.push_back(i);
  }
  std::unordered_map<std::uint64_t, std::vector<int>> cells_;
};

bool start(NGraphic& g, int index, bool& t, Ends& open, std::vector<int>& changed) {
  if (!g.hasArray() || index < 0 || index >= g.elCount) return false;
  NElement& e = g.el(index);
  if (!(e.flags & VISIBLE)) return false;
  t = (e.flags & TAGGED) == 0;
  setTag(e, t);
  changed.push_back(index);
  open = Ends{{e.x1, e.x2}, {e.y1, e.y2}};
  return true;
}

}  // namespace

std::vector<int> toggleChainPasses(NGraphic& g, int index) {
  std::vector<int> changed;
  bool t = false;
  Ends open{};
  if (!start(g, index, t, open, changed)) return changed;
  for (bool again = true; again;) {
    again = false;
    for (int i = 0; i < g.elCount; ++i) {
      NElement& e = g.el(i);
      int which = 0;
      float nx, ny;
      if (!eligible(e, t) || !meets(e, open, which, nx, ny)) continue;
      setTag(e, t);
      changed.push_back(i);
      open.x[which] = nx, open.y[which] = ny;
      again = true;
    }
  }
  return changed;
}

std::vector<int> toggleChain(NGraphic& g, int index) {
  std::vector<int> changed;
  bool t = false;
  Ends open{};
  if (!start(g, index, t, open, changed)) return changed;
  const EndGrid grid(g);
  int scan = 0;  // where the pass that runs has come to
  for (;;) {
    // The lowest element at or after the scan's place that meets an open end, else the lowest
    // before it (the next pass finds that one first).
    int after = -1, before = -1;
    for (int k = 0; k < 2; ++k)
      grid.around(open.x[k], open.y[k], [&](int i) {
        const NElement& e = g.el(i);
        int which;
        float nx, ny;
        if (i >= scan ? (after >= 0 && i >= after) : (before >= 0 && i >= before)) return;
        if (!eligible(e, t) || !meets(e, open, which, nx, ny)) return;
        (i >= scan ? after : before) = i;
      });
    const int next = after >= 0 ? after : before;
    if (next < 0) break;
    NElement& e = g.el(next);
    int which = 0;
    float nx = 0, ny = 0;
    meets(e, open, which, nx, ny);
    setTag(e, t);
    changed.push_back(next);
    open.x[which] = nx, open.y[which] = ny;
    scan = next + 1;
  }
  return changed;
}
