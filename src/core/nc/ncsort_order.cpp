// Reference passes: ordering of whole contours (nearest first, inside out, or grouped by
// layer), scanning the array.
#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <tuple>
#include <utility>

#include "nc/ncsort.h"
#include "nc/ncsort_util.h"

namespace ncsort {

void appendContour(NGraphic& g, std::vector<NElement>& out, int k, int lo, int hi, bool backward,
                   int layer) {
  auto put = [&](int i) {
    NElement& e = g.el(i);
    if ((e.flags & CONV) || (layer >= 0 && e.Layernumber != layer)) return;
    e.flags |= CONV;
    out.push_back(e);
    if (backward) out.back().reverse();
  };
  if (!backward) {
    for (int i = k; i <= hi; ++i) put(i);
    for (int i = lo; i < k; ++i) put(i);
  } else {
    for (int i = k; i >= lo; --i) put(i);
    for (int i = hi; i > k; --i) put(i);
  }
}

void copyBack(NGraphic& g, std::vector<NElement>& out) {
  for (int i = 0; i < g.elCount; ++i)
    if (!(g.el(i).flags & CONV)) out.push_back(g.el(i));
  for (std::size_t i = 0; i < out.size() && static_cast<int>(i) < g.elCount; ++i) {
    NElement& slot = g.el(static_cast<int>(i));
    std::uint8_t d = slot.unumD, c = slot.unumC;
    slot = std::move(out[i]);
    slot.graphic = &g;
    slot.unumD = d, slot.unumC = c;
    slot.flags &= ~CONV;
  }
}

// A temporary array for count records; false (reported) when there is no memory for it.
bool reserveTemp(NEnv& env, std::vector<NElement>& temp, int count, const char* function) {
  try {
    temp.reserve(static_cast<std::size_t>(count));
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  ncsort::reportNoMemory(env,
                         "Can't create " + std::to_string(count) +
                             " temporary elements!\nFunction: " + function,
                         count);
  return false;
}

// The nearest entry among the candidates from (px, py): forward at the start of an element with
// CONTBEG, backward at the end of a non-text element with CONTEND. accept(e) says whether the
// element is a candidate at all. Ties keep the earlier element and the forward entry.
template <class Accept>
int nearestEntry(const NGraphic& g, float px, float py, Accept accept, bool& backward) {
  int best = -1;
  float bestD = 0.0f;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE) || (e.flags & CONV) || !(e.flags & (CONTBEG | CONTEND))) continue;
    if (!accept(e)) continue;
    if (e.flags & CONTBEG) {
      float d = NMath::distance(px, py, e.x1, e.y1);
      if (best < 0 || d < bestD) best = i, bestD = d, backward = false;
    }
    if ((e.flags & CONTEND) && !ncsort::isText(e)) {
      float d = NMath::distance(px, py, e.x2, e.y2);
      if (best < 0 || d < bestD) best = i, bestD = d, backward = true;
    }
  }
  return best;
}

void clearConv(NGraphic& g) {
  for (int i = 0; i < g.elCount; ++i) g.el(i).flags &= ~CONV;
}

// The current point after appending: the end of the last record (the start of a text).
void advance(const std::vector<NElement>& temp, float& px, float& py) {
  if (temp.empty()) return;
  px = ncsort::endX(temp.back());
  py = ncsort::endY(temp.back());
}

}  // namespace ncsort

using ncsort::advance;
using ncsort::clearConv;
using ncsort::nearestEntry;
using ncsort::reserveTemp;

bool SortByWayReference(NNcOrder& nc, NGraphic& g, bool byLayer) {
  NEnv& env = nc.env();
  env.ini.logText("Nc: Sort by way");
  ncsort::PassScope scope(env, 246);
  const int count = std::max(g.elCount, 0);
  std::vector<NElement> temp;
  if (!reserveTemp(env, temp, count, "Sort by way")) return false;
  float px = 0.0f, py = 0.0f;
  clearConv(g);

  std::size_t entry = 0;  // index into the layer table
  std::size_t reported = 0;
  for (;;) {
    const int layer = g.layerTable[entry].number;
    bool backward = false;
    int k = nearestEntry(g, px, py,
                         [&](const NElement& e) { return !byLayer || e.Layernumber == layer; },
                         backward);
    if (k < 0) {
      if (byLayer && entry + 1 < g.layerTable.size()) {
        ++entry;
        continue;
      }
      break;
    }
    // The contour's range: neighbours with the same contour number (by layer, elements of
    // other layers are stepped over).
    const int c = g.el(k).Contour, kl = g.el(k).Layernumber;
    int lo = k, hi = k;
    for (int j = k - 1; j >= 0; --j) {
      if (byLayer && g.el(j).Layernumber != kl) continue;
      if (g.el(j).Contour != c) break;
      lo = j;
    }
    for (int j = k + 1; j < count; ++j) {
      if (byLayer && g.el(j).Layernumber != kl) continue;
      if (g.el(j).Contour != c) break;
      hi = j;
    }
    ncsort::appendContour(g, temp, k, lo, hi, backward, byLayer ? kl : -1);
    advance(temp, px, py);
    if (temp.size() / 500 != reported) {
      reported = temp.size() / 500;
      scope.progress(static_cast<long long>(temp.size()), count);
    }
    if (ncsort::cancelled(env)) {
      clearConv(g);
      return false;
    }
  }
  ncsort::copyBack(g, temp);
  return true;
}

bool SortByLayersReference(NNcOrder& nc, NGraphic& g) {
  NEnv& env = nc.env();
  env.ini.logText("Nc: Sort by layers");
  ncsort::PassScope scope(env, 245);
  const int count = std::max(g.elCount, 0);
  for (int i = 0; i < count; ++i) g.el(i).flags &= ~(CONV | CONTBEG | CONTEND);
  // The undo step numbers stay with their slots, as with swapElements.
  std::vector<std::pair<std::uint8_t, std::uint8_t>> unums(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) unums[static_cast<std::size_t>(i)] = {g.el(i).unumD, g.el(i).unumC};
  int p = 0;
  long long examined = 0;
  bool cancelled = false;
  for (const NLayer& entry : g.layerTable) {
    if (p >= count) break;
    // Every unplaced visible element of this layer moves up to p. The move is stable, so that
    // within a layer the elements keep their order (a swap would throw the others about).
    auto first = g.elements.begin() + p, last = g.elements.begin() + count;
    auto mid = std::stable_partition(first, last, [&](const NElement& e) {
      return (e.flags & VISIBLE) && !(e.flags & CONV) && e.Layernumber == entry.number;
    });
    int moved = static_cast<int>(mid - first);
    for (int i = p; i < p + moved; ++i) g.el(i).flags |= CONV;
    examined += count - p;
    p += moved;
    if (examined >= 100) scope.progress(p, count);
    if (ncsort::cancelled(env)) {
      cancelled = true;
      break;
    }
  }
  for (int i = 0; i < count; ++i) {
    g.el(i).graphic = &g;
    std::tie(g.el(i).unumD, g.el(i).unumC) = unums[static_cast<std::size_t>(i)];
  }
  return !cancelled;
}

namespace ncsort {

// A coordinate of a contour box: times 1000, cut toward zero, kept inside 32 bits.
std::int32_t boxValue(float v) {
  double s = static_cast<double>(v) * 1000.0;
  if (std::isnan(s)) return 0;
  s = std::clamp(s, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
  return static_cast<std::int32_t>(s);
}

bool strictlyInside(const NContourRecord& inner, const NContourRecord& outer) {
  bool inside = outer.xmin <= inner.xmin && inner.xmax <= outer.xmax && outer.ymin <= inner.ymin &&
                inner.ymax <= outer.ymax;
  bool identical = inner.xmin == outer.xmin && inner.xmax == outer.xmax &&
                   inner.ymin == outer.ymin && inner.ymax == outer.ymax;
  return inside && !identical;
}

// First and last index and box of every contour (its visible elements).
void buildContourTable(NGraphic& g, std::vector<NContourRecord>& table) {
  std::vector<float> box(table.size() * 4);
  for (std::size_t c = 0; c < table.size(); ++c) {
    box[4 * c] = box[4 * c + 1] = 32000.0f;
    box[4 * c + 2] = box[4 * c + 3] = -32000.0f;
    table[c].first = table[c].last = -1;
  }
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE) || e.Contour < 0 || e.Contour >= static_cast<int>(table.size()))
      continue;
    NContourRecord& r = table[static_cast<std::size_t>(e.Contour)];
    if (r.first < 0) r.first = i;
    r.last = i;
    float x0, y0, x1, y1;
    e.extent(x0, y0, x1, y1);
    float* b = &box[4 * static_cast<std::size_t>(e.Contour)];
    b[0] = std::min(b[0], x0), b[1] = std::min(b[1], y0);
    b[2] = std::max(b[2], x1), b[3] = std::max(b[3], y1);
  }
  for (std::size_t c = 0; c < table.size(); ++c) {
    NContourRecord& r = table[c];
    r.xmin = boxValue(box[4 * c]), r.ymin = boxValue(box[4 * c + 1]);
    r.xmax = boxValue(box[4 * c + 2]), r.ymax = boxValue(box[4 * c + 3]);
    r.hasInner = false;
    r.done = r.first < 0;  // a number without elements takes no part
  }
}

bool allocContourTable(NNcOrder& nc) {
  NEnv& env = nc.env();
  env.ini.logText("Nc: Delete contours...");
  nc.contours.clear();
  nc.contours.shrink_to_fit();
  if (nc.contourCount > 0) {
    env.ini.logText("Nc: Allocate memory for contours");
    try {
      nc.contours.resize(static_cast<std::size_t>(nc.contourCount));
    } catch (const std::exception&) {
      std::string text = "Can't create " + std::to_string(nc.contourCount) +
                         " contours!\nFunction: Sort by size";
      env.port.messageBox(text, "", NBox::Ok | NBox::IconError);
      env.ini.logText(text);
      return false;
    }
  }
  return true;
}

}  // namespace ncsort

using ncsort::buildContourTable;
using ncsort::strictlyInside;

bool SortBySizeReference(NNcOrder& nc, NGraphic& g) {
  NEnv& env = nc.env();
  env.ini.logText("Nc: Sort by size");
  ncsort::PassScope scope(env, 247);
  const int count = std::max(g.elCount, 0);
  std::vector<NElement> temp;
  if (!reserveTemp(env, temp, count, "Sort by size")) return false;

  if (!ncsort::allocContourTable(nc)) return false;
  clearConv(g);
  std::vector<NContourRecord>& table = nc.contours;
  buildContourTable(g, table);

  // has inner: another unfinished contour whose box lies inside, not identical. Kept as a count
  // that drops whenever an inner contour is finished (the same answer as asking anew each round).
  const std::size_t n = table.size();
  std::vector<int> innerCount(n, 0);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      if (i != j && !table[i].done && !table[j].done && strictlyInside(table[j], table[i]))
        ++innerCount[i];

  float px = 0.0f, py = 0.0f;
  for (;;) {
    for (std::size_t i = 0; i < n; ++i) table[i].hasInner = !table[i].done && innerCount[i] > 0;
    bool backward = false;
    int k = nearestEntry(g, px, py,
                         [&](const NElement& e) {
                           if (e.Contour < 0 || e.Contour >= static_cast<int>(n)) return false;
                           const NContourRecord& r = table[static_cast<std::size_t>(e.Contour)];
                           return !r.done && !r.hasInner;
                         },
                         backward);
    if (k < 0) break;
    const std::size_t c = static_cast<std::size_t>(g.el(k).Contour);
    table[c].done = true;
    for (std::size_t i = 0; i < n; ++i)
      if (i != c && strictlyInside(table[c], table[i])) --innerCount[i];
    std::size_t before = temp.size();
    ncsort::appendContour(g, temp, k, table[c].first, table[c].last, backward, -1);
    advance(temp, px, py);
    if (temp.size() / 2 != before / 2) scope.progress(static_cast<long long>(temp.size()), count);
    if (ncsort::cancelled(env)) {
      clearConv(g);
      return false;
    }
  }
  ncsort::copyBack(g, temp);
  return true;
}
