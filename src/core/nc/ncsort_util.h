// Helpers shared by the sorting passes (ncsort_*.cpp only).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "nc/nncorder.h"
#include "port/nport.h"
#include "settings/nenv.h"
#include "store/nbigvector.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace ncsort {

// Both coordinates equal within t (strictly).
inline bool same(float ax, float ay, float bx, float by, float t) {
  return NMath::equalTol(ax, bx, t) && NMath::equalTol(ay, by, t);
}

inline bool isText(const NElement& e) { return e.typeCode() == static_cast<int>(TEXT); }
// End point of an element as the passes see it: the start point for a TEXT.
inline float endX(const NElement& e) { return isText(e) ? e.x1 : e.x2; }
inline float endY(const NElement& e) { return isText(e) ? e.y1 : e.y2; }

// Wait cursor and progress bar with a catalog message while a pass runs.
class PassScope {
 public:
  PassScope(NEnv& env, int message) : env_(env), busy_(env.port) { env_.progress(0, message); }
  ~PassScope() { env_.endProgress(); }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;
  void progress(long long done, long long total) {
    env_.progress(total > 0 ? static_cast<int>(done * 100 / total) : 100);
  }
  // The same, but only when the percentage has changed since the last report of this kind.
  void progressChanged(long long done, long long total) {
    int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    env_.progress(percent);
  }

 private:
  NEnv& env_;
  NBusyCursor busy_;
  int lastPercent_ = 0;
};

// The indexed passes ask the port for Escape once in this many steps (a poll may be costly:
// the desktop handles its pending events).
constexpr long long EscapeEvery = 1024;

// The Escape check: true when the user pressed Escape and confirms cancelling.
inline bool cancelled(NEnv& env) {
  if (!env.port.escapePressed()) return false;
  if (env.msg.box(286, 276, NBox::YesNo | NBox::IconQuestion) != NBox::AnsYes) return false;
  env.userCancelled = true;
  return true;
}

// Reverses the order of the elements first..last and each element itself.
inline void reverseRange(NGraphic& g, int first, int last) {
  for (int k = first; k <= first + (last - first) / 2; ++k) {
    int j = last - (k - first);
    if (j != k) {
      g.swapElements(k, j);
      g.el(j).reverse();
    }
    g.el(k).reverse();
  }
  g.touch();
}

// Moves the records so that slot s receives the record of slot from[s] (from: a permutation of
// 0..n-1); the undo step numbers stay with their slots. The records move along the cycles of the
// permutation, so no second array of records is needed.
template <class Index>
void moveRecords(NGraphic& g, const Index* from, std::size_t n) {
  NBigVector<std::uint16_t> unums(n);
  for (std::size_t i = 0; i < n; ++i) {
    const NElement& e = g.el(static_cast<int>(i));
    unums[i] = static_cast<std::uint16_t>(e.unumD << 8 | e.unumC);
  }
  NBigVector<std::uint8_t> done(n, 0);
  for (std::size_t first = 0; first < n; ++first) {
    if (done[first]) continue;
    NElement held = std::move(g.el(static_cast<int>(first)));
    for (std::size_t slot = first;;) {
      done[slot] = 1;
      const std::size_t source = static_cast<std::size_t>(from[slot]);
      if (source == first) {
        g.el(static_cast<int>(slot)) = std::move(held);
        break;
      }
      g.el(static_cast<int>(slot)) = std::move(g.el(static_cast<int>(source)));
      slot = source;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    NElement& e = g.el(static_cast<int>(i));
    e.graphic = &g;
    e.unumD = static_cast<std::uint8_t>(unums[i] >> 8);
    e.unumC = static_cast<std::uint8_t>(unums[i] & 0xff);
  }
  g.touch();
}

// Turns contour c, whose visible elements (n of them) lie between first and last, as the
// direction pass says: '2' clockwise, '3' counter-clockwise, 's' the longer end element first.
void turnContour(NGraphic& g, int c, int first, int last, int n, char direction);

// Shows and logs a failed allocation of the temporary array of a pass.
inline void reportNoMemory(NEnv& env, const std::string& text, long long n) {
  env.port.messageBox(text, "", NBox::Ok | NBox::IconError);
  env.ini.logText("Can't create:");
  env.ini.logInt(n);
  env.ini.logText("Elements");
  env.ini.logText("");
}

// Appends the elements lo..hi of a contour to out, entered at k: forward k..hi then lo..k-1,
// backward k down to lo then hi down to k+1, each reversed. Every element taken is marked CONV
// in g; elements already taken, and with layer >= 0 elements of other layers, are left out.
void appendContour(NGraphic& g, std::vector<NElement>& out, int k, int lo, int hi,
                   bool backward, int layer);

// Puts the records of out back over the array from index 0. Elements that no pass took (none,
// when every element of the array was reachable) follow in their order, so that no element is
// lost or doubled. Clears CONV.
void copyBack(NGraphic& g, std::vector<NElement>& out);

// Reserves room for count records in temp; false (shown and logged with the function's name)
// when there is no memory for it.
bool reserveTemp(NEnv& env, std::vector<NElement>& temp, int count, const char* function);
void clearConv(NGraphic& g);

// A coordinate of a contour box: times 1000, cut toward zero, kept inside 32 bits.
std::int32_t boxValue(float v);
// The box of inner lies inside the box of outer and the two are not identical.
bool strictlyInside(const NContourRecord& inner, const NContourRecord& outer);
// First and last index and box of every contour of the table (its visible elements); a number
// without elements is done from the start.
void buildContourTable(NGraphic& g, std::vector<NContourRecord>& table);
// Frees the contour table of nc and allocates one record per contour; false (shown and logged)
// when there is no memory for it.
bool allocContourTable(NNcOrder& nc);

}  // namespace ncsort
